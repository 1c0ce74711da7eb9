#include "tools/volt_csr_dlg.h"

#include "tools/cursor_field.h"
#include "tools/cursor_field_text.h"

#include "common/file_path.h"
#include "common/profile.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/system_helpers.h"
#include "tools/core/cursor_texts.h"
#include "tools/cursor_spin.h"
#include "views/core/wave_view_services.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <cstdlib>

namespace quon {
namespace {

constexpr const char* kSection = "VoltCsrDlg";
constexpr int kTemplateId = 262;
constexpr int kPulseFlag = 0x10000;

struct VoltChannel {
    int block;
    int channel;
    bool pulse;
};

VoltChannel Unpack(int packed)
{
    return {(packed >> 24) & 0xFF, packed & 0xFFFF, (packed & kPulseFlag) != 0};
}

}  // namespace

CVoltCsrDlg::CVoltCsrDlg(IFloatDlgHost& host, QWidget* parent)
    : CFloatDlg(host, kTemplateId, kSection, QStringLiteral("Volt Cursor"), parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(2);
    const auto label = [this](int id, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::number(id));
        return l;
    };
    // Hidden: only the copy reads them.
    m_titleLabel = label(IDC_LABEL_TITLE, "Voltage");
    m_voltageLabel = label(IDC_LABEL_VOLTAGE, "Voltage");
    m_chLabel = label(IDC_LABEL_CH, "CH");
    m_emptyLabel = label(IDC_LABEL_EMPTY, "");
    for (QLabel* hidden : {m_titleLabel, m_voltageLabel, m_chLabel, m_emptyLabel})
        hidden->hide();
    const char* texts[3] = {"A cursor", "B cursor", "B-A"};
    const int labelIds[3] = {IDC_LABEL_A, IDC_LABEL_B, IDC_LABEL_BA};
    const int fieldIds[3] = {IDC_FIELD_A, IDC_FIELD_B, IDC_FIELD_BA};
    const int spinIds[3] = {IDC_SPIN_A, IDC_SPIN_B, IDC_SPIN_BA};
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = label(labelIds[i], texts[i]);
        grid->addWidget(m_labels[i], 0, 2 * i, 1, 2);
        auto* field = NewCursorField(this, fieldIds[i], 110);
        m_fields[i] = field;
        grid->addWidget(field, 1, 2 * i);
        m_spins[i] = new CCursorSpin(spinIds[i], this);
        connect(m_spins[i], &CCursorSpin::deltaPos, this, [this](int id, int delta) { OnSpinDelta(id, delta); });
        grid->addWidget(m_spins[i], 1, 2 * i + 1);
    }
    const int listIds[2] = {IDC_CHANNEL_A, IDC_CHANNEL_B};
    for (int i = 0; i < 2; ++i) {
        m_channels[i] = new QComboBox(this);
        m_channels[i]->setObjectName(QString::number(listIds[i]));
        connect(m_channels[i], &QComboBox::activated, this, [this, i](int index) { OnChannelSelected(i, index); });
        grid->addWidget(m_channels[i], 2, 2 * i);
    }
    setFixedSize(sizeHint());
}

void CVoltCsrDlg::OnCreateWindow()
{
    Profile& profile = Host().GetToolDlgProfile();
    m_valueFormat = profile.GetInt(kSection, "ValFormat", 0);
    m_showUnit = profile.GetInt(kSection, "ShowUnit", 0);
    m_cleared = false;
}

void CVoltCsrDlg::OnCloseWindow()
{
    Profile& profile = Host().GetToolDlgProfile();
    profile.WriteInt(kSection, "ValFormat", m_valueFormat);
    profile.WriteInt(kSection, "ShowUnit", m_showUnit);
}

IWaveView* CVoltCsrDlg::ActiveView() const
{
    IWaveView* view = const_cast<CVoltCsrDlg*>(this)->Host().GetActiveWaveView();
    return view && view->GetDocument() ? view : nullptr;
}

void CVoltCsrDlg::EnableControls(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_labels[0], m_labels[1], m_labels[2], m_chLabel, m_voltageLabel,
                                                      m_fields[0], m_fields[1], m_fields[2], m_spins[0], m_spins[1],
                                                      m_spins[2], m_channels[0], m_channels[1], m_emptyLabel})
        w->setEnabled(enable);
}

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
    if (!IsCreated())
        return;
    IWaveView* view = ActiveView();
    if (!view) {
        UpdateTitle(false);
        EnableControls(false);
        ClearContents();
        return;
    }
    UpdateTitle(true);
    EnableControls(true);
    m_cleared = false;
    for (QComboBox* list : m_channels)
        FillChannelList(list, *view);
    if (m_channels[0]->count() == 0) {
        EnableControls(false);
        return;
    }
    for (const int which : {1, 0}) {
        QComboBox* list = m_channels[which];
        const QSignalBlocker block(list);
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

void CVoltCsrDlg::UpdateValues()
{
    if (!IsCreated())
        return;
    IWaveView* view = ActiveView();
    if (!view)
        return;
    const CWaveHeadInfo& head = view->GetDocument()->Header(0);
    bool available[2];
    double values[2];
    std::string units[2];
    for (int which = 0; which < 2; ++which) {
        const VoltChannel ch = Unpack(view->GetVoltCursorChannel(which));
        available[which] = view->IsVoltCursorShown(which) &&
                           (ch.pulse ? view->GetPulseShow(ch.block, ch.channel) : view->GetAnalogShow(ch.block, ch.channel));
        values[which] = view->GetVoltCursorValue(which);
        units[which] = ch.pulse ? head.GetPulseUnit(ch.block, ch.channel) : head.GetChannelUnit(ch.block, ch.channel);
        std::string text = available[which] ? VoltCsrValueText(values[which], m_valueFormat) : std::string(kNoValueText);
        if (m_showUnit)
            text += "\r\n" + units[which];
        SetField(which, text);
    }
    std::string difference = available[0] && available[1] ? VoltCsrValueText(values[1] - values[0], m_valueFormat)
                                                          : std::string(kNoValueText);
    if (m_showUnit && units[0] == units[1])
        difference += "\r\n" + units[0];
    SetField(2, difference);
}

void CVoltCsrDlg::ClearContents()
{
    if (m_cleared)
        return;
    m_cleared = true;
    for (int i = 0; i < 3; ++i)
        SetField(i, std::string(kNoValueText));
    for (QComboBox* list : m_channels) {
        const QSignalBlocker block(list);
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    }
    CFloatDlg::ClearContents();
}

void CVoltCsrDlg::SetField(int field, const std::string& text)
{
    const QString shown = FieldTextToDisplay(text);
    if (m_fields[field]->toPlainText() != shown)
        m_fields[field]->setPlainText(shown);
}

std::string CVoltCsrDlg::FieldText(int field) const
{
    return FieldTextFromDisplay(m_fields[field]->toPlainText());
}

void CVoltCsrDlg::OnChannelSelected(int which, int index)
{
    IWaveView* view = ActiveView();
    if (!view || index < 0 || index >= m_channels[which]->count())
        return;
    view->SetVoltCursorChannel(which, m_channels[which]->itemData(index).toInt());
    view->RefreshView(12);
    view->RefreshSiblingViews(12);
    UpdateValues();
}

void CVoltCsrDlg::OnSpinDelta(int id, int delta)
{
    IWaveView* view = ActiveView();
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
    if (view->IsVoltCursorShown(0) && view->IsVoltCursorShown(1)) {
        const std::int64_t a = view->GetVoltCursor(0), b = view->GetVoltCursor(1);
        const std::int64_t d = std::llabs(a - b);
        const int lead = LeadingCursor(a, b, delta);
        const int follow = 1 - lead;
        view->SetVoltCursor(lead, view->GetVoltCursor(lead) - delta, true, true);
        UpdateValues();
        const std::int64_t held = view->GetVoltCursor(lead);
        view->SetVoltCursor(follow, delta < 0 ? held - d : held + d, true, true);
        UpdateValues();
    }
    m_fields[2]->setFocus(Qt::OtherFocusReason);
}

QMenu* CVoltCsrDlg::BuildContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool active = ActiveView() != nullptr;
    const auto add = [this, menu, active](int id, const char* text, bool checked) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        action->setCheckable(true);
        action->setChecked(active && checked);
        action->setEnabled(active);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    add(ID_VOLT_COPY, "&Copy", false);
    menu->actions().back()->setCheckable(false);
    menu->addSeparator();
    add(ID_VOLT_FORMAT_EXPONENT, "&Exponential", m_valueFormat == 0);
    add(ID_VOLT_FORMAT_FIXED, "&Floating-point", m_valueFormat == 1);
    add(ID_VOLT_FORMAT_SI, "&Auxiliary Unit", m_valueFormat == 2);
    menu->addSeparator();
    add(ID_VOLT_SHOW_UNIT, "Show &Unit", m_showUnit != 0);
    return menu;
}

void CVoltCsrDlg::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint global = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    BuildContextMenu()->popup(global);
}

void CVoltCsrDlg::OnCommand(int id)
{
    if (!ActiveView())
        return;
    switch (id) {
    case ID_VOLT_COPY: {
        const auto strip = [](QString s) { return s.remove(QLatin1Char('\n')); };
        QString text = m_titleLabel->text() + '\t' + m_labels[0]->text() + '\t' + m_labels[1]->text() + '\t' +
                       m_labels[2]->text() + "\r\n";
        text += m_voltageLabel->text();
        for (QPlainTextEdit* field : m_fields)
            text += '\t' + strip(field->toPlainText());
        text += "\r\n" + m_chLabel->text() + '\t' + m_channels[0]->currentText() + '\t' + m_channels[1]->currentText() +
                "\r\n";
        m_lastCopied = text;
        CopyTextToClipboard(text);
        break;
    }
    case ID_VOLT_FORMAT_EXPONENT:
    case ID_VOLT_FORMAT_FIXED:
    case ID_VOLT_FORMAT_SI:
        m_valueFormat = id - ID_VOLT_FORMAT_EXPONENT;
        UpdateValues();
        break;
    case ID_VOLT_SHOW_UNIT:
        m_showUnit = !m_showUnit;
        UpdateValues();
        break;
    default: break;
    }
}

}  // namespace quon
