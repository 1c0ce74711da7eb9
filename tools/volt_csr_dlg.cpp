/*
 * Connects two channel lists and three value cells with spins to the active waveform view, which
 * holds the cursors' channels and positions. UpdateContents refills the lists and matches them to
 * the view's cursors, then UpdateValues turns each cursor into a reading and writes the cells. A
 * list choice or a spin step goes the other way: it changes the view first and then reads the
 * values back. Channels travel as one packed integer, both in the view calls and as item data of
 * the lists.
 */
#include "tools/volt_csr_dlg.h"

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "ports/wave_view_services.h"
#include "tools/core/cursor_texts.h"
#include "tools/cursor_spin.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace quon {
namespace {

constexpr const char* kVoltSection = "VoltCsrDlg";
constexpr int kVoltTemplateId = 262;
constexpr int kPulseFlag = 0x10000;

struct VoltChannel {
    int block;
    int channel;
    bool pulse;
};

// Splits a packed channel: block in bits 24 to 31, pulse flag in bit 16, channel in the low 16
// bits. For example 0x10003 is pulse channel 3 of block 0, and 0x02000005 is analog channel 5 of
// block 2.
VoltChannel UnpackVoltChannel(int packed)
{
    return {(packed >> 24) & 0xFF, packed & 0xFFFF, (packed & kPulseFlag) != 0};
}

}  // namespace

CVoltCsrDlg::CVoltCsrDlg(IFloatDlgHost& host, QWidget* parent)
    : CCursorDlg(host, kVoltTemplateId, kVoltSection, QStringLiteral("Volt Cursor"), true, parent)
{
    // Hidden: only the copy reads them.
    m_titleLabel = NewLabel(IDC_LABEL_TITLE, "Voltage");
    m_voltageLabel = NewLabel(IDC_LABEL_VOLTAGE, "Voltage");
    m_chLabel = NewLabel(IDC_LABEL_CH, "CH");
    m_emptyLabel = NewLabel(IDC_LABEL_EMPTY, "");
    for (QLabel* hidden : {m_titleLabel, m_voltageLabel, m_chLabel, m_emptyLabel})
        hidden->hide();
    const char* texts[3] = {"A cursor", "B cursor", "B-A"};
    const int labelIds[3] = {IDC_LABEL_A, IDC_LABEL_B, IDC_LABEL_BA};
    const int fieldIds[3] = {IDC_FIELD_A, IDC_FIELD_B, IDC_FIELD_BA};
    const int spinIds[3] = {IDC_SPIN_A, IDC_SPIN_B, IDC_SPIN_BA};
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = NewLabel(labelIds[i], texts[i]);
        // Each cursor takes two grid columns, so caption i starts at column 2 * i: A at 0, B at 2,
        // B-A at 4.
        Grid()->addWidget(m_labels[i], 0, 2 * i, 1, 2);
        m_fields[i] = NewCell(fieldIds[i], spinIds[i], 110, 1, 2 * i, 1, &m_spins[i]);
    }
    const int listIds[2] = {IDC_CHANNEL_A, IDC_CHANNEL_B};
    for (int i = 0; i < 2; ++i) {
        m_channels[i] = new QComboBox(this);
        m_channels[i]->setObjectName(QString::number(listIds[i]));
        connect(m_channels[i], &QComboBox::activated, this, [this, i](int index) { OnChannelSelected(i, index); });
        Grid()->addWidget(m_channels[i], 2, 2 * i);
    }
    SetViewControls({m_labels[0], m_labels[1], m_labels[2], m_chLabel, m_voltageLabel, m_fields[0], m_fields[1],
                     m_fields[2], m_spins[0], m_spins[1], m_spins[2], m_channels[0], m_channels[1], m_emptyLabel});
    setFixedSize(sizeHint());
}

// Lists the saved channels of block 0, analog before pulse, with the packed channel as item data;
// pulse 3 is stored as 0x10003. Positions in the list therefore differ from channel numbers as
// soon as one channel is not saved, and callers must go through the item data.
void CVoltCsrDlg::FillChannelList(QComboBox* list, const IWaveView& view)
{
    const QSignalBlocker block(list);
    list->clear();
    const CWaveHeadInfo& head = view.GetDocument()->Header(0);
    for (int ch = 0; ch < head.GetAnalogChannelCount(); ++ch)
        if (const AnalogChInfo* r = head.Analog(ch); r && r->Saved)
            list->addItem(QString::fromStdString(head.GetAnalogChannelName(0, ch, 0)), ch);
    for (int p = 0; p < kPulseChannelCount; ++p)
        if (const PulseChInfo* r = head.Pulse(p); r && r->Saved)
            list->addItem(QString::fromStdString(head.GetPulseChannelName(0, p, 0)), p + kPulseFlag);
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

void CVoltCsrDlg::UpdateContents()
{
    IWaveView* view = ActiveWaveView();
    if (!BeginRefresh(view))
        return;
    for (QComboBox* list : m_channels)
        FillChannelList(list, *view);
    // Both lists are filled from the same header, so testing the first is enough. Without this
    // exit the fallback below would select item 0 of an empty list and send the view a channel
    // made from missing data.
    if (m_channels[0]->count() == 0) {
        EnableControls(false);
        return;
    }
    for (const int which : {1, 0}) {
        QComboBox* list = m_channels[which];
        const QSignalBlocker block(list);
        // findData gives -1 for a channel that is not listed. The items carry block 0, so a cursor
        // on another block is not found either and falls back to the first item.
        const int at = list->findData(view->GetVoltCursorChannel(which));
        if (at >= 0) {
            list->setCurrentIndex(at);
        } else {
            // A channel that is gone: the cursor moves to the first one listed.
            list->setCurrentIndex(0);
            view->SetVoltCursorChannel(which, list->itemData(0).toInt());
        }
    }
    UpdateValues();
}

// A reading counts as available when the cursor is shown and its channel is shown too. Value and
// unit are filled in either case, so a user of the result has to test available first.
CursorReading CVoltCsrDlg::Read(const IWaveView& view, int which) const
{
    const CWaveHeadInfo& head = view.GetDocument()->Header(0);
    const VoltChannel ch = UnpackVoltChannel(view.GetVoltCursorChannel(which));
    CursorReading r;
    r.available = view.IsVoltCursorShown(which) &&
                  (ch.pulse ? view.GetPulseShow(ch.block, ch.channel) : view.GetAnalogShow(ch.block, ch.channel));
    r.value = view.GetVoltCursorValue(which);
    r.unit = ch.pulse ? head.GetPulseUnit(ch.block, ch.channel) : head.GetChannelUnit(ch.block, ch.channel);
    return r;
}

void CVoltCsrDlg::UpdateValues()
{
    if (const IWaveView* view = CreatedWaveView())
        ShowReadings(m_fields, Read(*view, 0), Read(*view, 1));
}

void CVoltCsrDlg::ClearCells()
{
    for (QPlainTextEdit* field : m_fields)
        SetCellText(field, std::string(kNoValueText));
    for (QComboBox* list : m_channels) {
        const QSignalBlocker block(list);
        // Index -1 means no selection, the one valid choice for an empty list.
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    }
}

std::string CVoltCsrDlg::FieldText(int field) const { return CellText(m_fields[field]); }

void CVoltCsrDlg::OnChannelSelected(int which, int index)
{
    IWaveView* view = ActiveWaveView();
    if (!view || index < 0 || index >= m_channels[which]->count())
        return;
    // The cursor's channel has to be set before the views are refreshed and the values read, since
    // both take it from the view.
    view->SetVoltCursorChannel(which, m_channels[which]->itemData(index).toInt());
    view->RefreshView(12);
    view->RefreshSiblingViews(12);
    UpdateValues();
}

// A single spin moves its own cursor, and the B-A spin moves the pair through StepBoth, provided
// both are shown. The step is subtracted: from position 200 a delta of 1 leads to 199. The field
// beside the spin gets the focus even when a hidden cursor kept the step from doing anything.
void CVoltCsrDlg::StepSpin(int id, int delta)
{
    IWaveView* view = ActiveWaveView();
    if (!view)
        return;
    if (id == IDC_SPIN_A || id == IDC_SPIN_B) {
        const int which = id == IDC_SPIN_A ? 0 : 1;
        if (view->IsVoltCursorShown(which)) {
            view->SetVoltCursor(which, view->GetVoltCursor(which) - delta, true, true);
            UpdateValues();
        }
        m_fields[which]->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (id != IDC_SPIN_BA)
        return;
    if (view->IsVoltCursorShown(0) && view->IsVoltCursorShown(1))
        StepBoth(
            delta, [view](int which) { return std::int64_t{view->GetVoltCursor(which)}; },
            [this, view](int which, std::int64_t to) {
                view->SetVoltCursor(which, to, true, true);
                UpdateValues();
            });
    m_fields[2]->setFocus(Qt::OtherFocusReason);
}

QMenu* CVoltCsrDlg::WindowMenu(QPoint)
{
    QMenu* menu = NewMenu();
    const bool active = ActiveWaveView() != nullptr;
    AddCommand(menu, ID_VOLT_COPY, "&Copy");
    EndValueMenu(menu, ID_VOLT_FORMAT_EXPONENT, ID_VOLT_SHOW_UNIT, active);
    return menu;
}

void CVoltCsrDlg::RunCommand(int id)
{
    if (!ActiveWaveView())
        return;
    if (ApplyValueCommand(id, ID_VOLT_FORMAT_EXPONENT, ID_VOLT_SHOW_UNIT)) {
        UpdateValues();
        return;
    }
    if (id != ID_VOLT_COPY)
        return;
    // A cell can hold several lines; its line feeds are removed so that each value stays in one
    // tab-separated column of the copy.
    const auto strip = [](QString s) { return s.remove(QLatin1Char('\n')); };
    QString text = m_titleLabel->text() + '\t' + m_labels[0]->text() + '\t' + m_labels[1]->text() + '\t' +
                   m_labels[2]->text() + "\r\n";
    text += m_voltageLabel->text();
    for (QPlainTextEdit* field : m_fields)
        text += '\t' + strip(field->toPlainText());
    // The channel row ends after B, because the difference has no channel of its own.
    text += "\r\n" + m_chLabel->text() + '\t' + m_channels[0]->currentText() + '\t' + m_channels[1]->currentText() +
            "\r\n";
    CopyText(text);
}

}  // namespace quon
