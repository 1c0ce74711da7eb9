/*
 * Shows the two time cursors and the search point of the active wave view as position texts in
 * four fields, and the values at them as a list with one or more rows per displayed channel.
 * UpdateContents rebuilds the rows when the view changes or a rebuild is forced, then fills fields
 * and cells; UpdateValues fills them alone and counts on the rows already there. The view holds
 * the cursor positions: typed text, spin steps and the search commands go through
 * SetCursorPosition, which writes to the view and then refreshes from it. Kind, channel and value
 * mode are kept in the list's rows, from which cells, colours and labels are later worked out.
 */
#include "tools/csr_dlg.h"

#include "tools/cursor_field_text.h"

#include "common/file_path.h"
#include "common/profile.h"
#include "common/profile_values.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "ports/wave_view_services.h"
#include "print/core/prt_graph.h"
#include "tools/core/cursor_texts.h"
#include "tools/cursor_spin.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace quon {
namespace {

constexpr const char* kCsrSection = "CsrDlg";
constexpr int kCsrTemplateId = 183;
// RebuildRows stores one of these in each row. The switches in RowLabel and UpdateRowColors take
// whatever is neither analog nor pulse as logic, so a new kind needs its own case in both, and in
// UpdateCells as well.
constexpr int kKindAnalog = 0, kKindLogic = 1, kKindPulse = 2;
constexpr const char* kColumnTitles[5] = {"CH", "A", "B", "B-A", "Search"};
// Room a value cell keeps beside its text: the cell's margins and the list's spare pixels.
constexpr int kValueCellReserve = 16;
// The order is that of m_fields and m_labels: 0 for A, 1 for B, 2 for B-A, 3 for Search. Indices 0
// and 1 are also the view's cursor numbers, which lets eventFilter and ApplyTypedField use one
// number for the field and its cursor.
constexpr int kFieldIds[4] = {CCsrDlg::IDC_FIELD_A, CCsrDlg::IDC_FIELD_B, CCsrDlg::IDC_FIELD_BA,
                              CCsrDlg::IDC_FIELD_SEARCH};

// Qt numbers the digit keys without a gap, so two comparisons suffice. Digits of the numeric
// keypad come with the same key codes and pass as well.
bool IsDigitKey(int key) { return key >= Qt::Key_0 && key <= Qt::Key_9; }

}  // namespace

CCsrDlg::CCsrDlg(IFloatDlgHost& host, QWidget* parent)
    : CCursorDlg(host, kCsrTemplateId, kCsrSection, QStringLiteral("Time-Axis Cursor"), true, parent)
{
    QGridLayout* grid = Grid();
    const char* labelTexts[4] = {"A cursor", "B cursor", "B-A", "Search"};
    const int labelIds[4] = {IDC_LABEL_A, IDC_LABEL_B, IDC_LABEL_BA, IDC_LABEL_SEARCH};
    const int spinIds[3] = {IDC_SPIN_A, IDC_SPIN_B, IDC_SPIN_BA};
    // Each position takes two of the eight grid columns: for i = 1 the label spans columns 2 and
    // 3, the field stands in column 2 and its spin in column 3. Search (i = 3) has no spin, as no
    // step moves it.
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = NewLabel(labelIds[i], labelTexts[i]);
        grid->addWidget(m_labels[i], 0, 2 * i, 1, 2);
        auto* field = new QPlainTextEdit(this);
        field->setObjectName(QString::number(kFieldIds[i]));
        field->document()->setDefaultTextOption(QTextOption(Qt::AlignRight));
        field->setLineWrapMode(QPlainTextEdit::NoWrap);
        field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab must leave the field instead of entering a tab character: eventFilter applies the
        // typed text on Tab and then lets the key through to move the focus.
        field->setTabChangesFocus(true);
        field->setFixedHeight(field->fontMetrics().lineSpacing() * 3 + 8);
        field->setMinimumWidth(96);
        // B-A and Search are results and stay read-only. A and B accept typing, but eventFilter
        // decides key by key whether the notation in use allows it.
        field->setReadOnly(i >= 2);
        field->setPlainText(QString::fromLatin1(kNoValueText.data(), int(kNoValueText.size())));
        field->installEventFilter(this);
        m_fields[i] = field;
        grid->addWidget(field, 1, 2 * i);
        if (i < 3)
            m_spins[i] = NewSpin(spinIds[i], 1, 2 * i + 1);
    }
    m_list = new CColorListCtrl(this);
    m_list->setObjectName(QString::number(IDC_LIST));
    grid->addWidget(m_list, 2, 0, 1, 8);
    grid->setRowStretch(2, 1);
    connect(m_list, &CColorListCtrl::columnClicked, this, [this](int column) {
        // The format is looked up at the click, not when the connection is made, so the sort
        // follows the format now shown. Numbers with SI prefixes need their own method: by digits
        // alone 1.5k would come before 200.
        const int method = column == 0 ? CColorListCtrl::SortText
                           : m_valueFormat == CsrFormatSiPrefix ? CColorListCtrl::SortSiNumber
                                                                : CColorListCtrl::SortNumber;
        m_list->SortByColumn(method, column);
    });
    SetViewControls({m_labels[0], m_labels[1], m_labels[2], m_labels[3], m_fields[0], m_fields[1], m_fields[2],
                     m_fields[3], m_spins[0], m_spins[1], m_spins[2]});
    resize(440, 260);
}

// ---- Window lifetime ----

void CCsrDlg::OnCreateWindow()
{
    Profile& profile = Host().GetToolDlgProfile();
    // The key has to stay spelled exactly as OnCloseWindow writes it; a change on one side alone
    // would lose the stored setting.
    m_timeNotation = profile.GetInt(kCsrSection, "TimeNotaion", 0);
    m_recState = profile.GetInt(kCsrSection, "RecState", 0);
    CCursorDlg::OnCreateWindow();
    if (!GetProfileColumnWidths(profile, kCsrSection, "Col", m_columnWidths, 60)) {
        // Without stored widths the value columns fit a whole value in exponent form at the list's font.
        const int valueWidth = m_list->fontMetrics().horizontalAdvance(QStringLiteral("-8.888888e+88")) + kValueCellReserve;
        for (int i = 1; i < 5; ++i)
            m_columnWidths[i] = std::max(m_columnWidths[i], valueWidth);
    }
    m_list->DeleteAllRows();
    // The columns outlive a close and reopen of the window, so they are inserted the first time
    // only. The widths are therefore set again below for columns that already exist.
    if (m_list->GetColumnCount() == 0)
        for (int i = 0; i < 5; ++i)
            m_list->InsertColumn(QString::fromLatin1(kColumnTitles[i]), i, m_columnWidths[i],
                                 i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    for (int i = 0; i < 5; ++i)
        m_list->header()->resizeSection(i, m_columnWidths[i]);
    // The rows were just deleted. With no source view remembered, the next UpdateContents takes
    // any view as a new one and builds them again, without needing `force`.
    m_sourceView = nullptr;
}

void CCsrDlg::OnCloseWindow()
{
    Profile& profile = Host().GetToolDlgProfile();
    profile.WriteInt(kCsrSection, "TimeNotaion", m_timeNotation);
    profile.WriteInt(kCsrSection, "RecState", m_recState);
    CCursorDlg::OnCloseWindow();
    // Widths are taken from the header as the user left them. If the columns were never inserted,
    // the loop does nothing and the widths held so far are written back.
    for (int i = 0; i < 5 && i < m_list->GetColumnCount(); ++i)
        m_columnWidths[i] = m_list->header()->sectionSize(i);
    WriteProfileIntArray(profile, kCsrSection, "Col", m_columnWidths);
}

// ---- The cursor view ----

// ---- Refresh ----

void CCsrDlg::UpdateContents(bool force)
{
    // Without a view the remembered one is dropped before BeginRefresh can end the call, so that
    // the same view coming back later still counts as new and gets its rows rebuilt.
    IWaveView* view = ActiveWaveView();
    if (!view)
        m_sourceView = nullptr;
    if (!BeginRefresh(view))
        return;
    const bool same = m_sourceView == view;
    m_sourceView = view;
    const CQuonDoc& doc = *view->GetDocument();
    // Rebuilding replaces every row, so it is kept for a new view or a forced refresh. A moved
    // cursor changes texts only, and those are filled in either way.
    if (!same || force)
        RebuildRows(*view, doc);
    UpdateFields(*view, doc);
    UpdateCells(*view, doc);
}

void CCsrDlg::UpdateValues()
{
    IWaveView* view = CreatedWaveView();
    if (!view)
        return;
    const CQuonDoc& doc = *view->GetDocument();
    UpdateFields(*view, doc);
    UpdateCells(*view, doc);
}

// Leaves the list empty and disabled, and the four fields at the no-value text. RebuildRows is
// what enables the list again.
void CCsrDlg::ClearCells()
{
    m_list->DeleteAllRows();
    m_list->setEnabled(false);
    for (int i = 0; i < 4; ++i)
        SetField(i, std::string(kNoValueText));
}

std::string CCsrDlg::RowLabel(const CQuonDoc& doc, int kind, int channel, int mode) const
{
    const CWaveHeadInfo& head = doc.Header(0);
    switch (kind) {
    case kKindAnalog:
        return CsrRowLabel(false, mode, head.GetAnalogChannelName(0, channel, 0), head.GetChannelUnit(0, channel),
                           head.GetChannelComment(0, channel, true));
    case kKindPulse:
        return CsrRowLabel(false, mode, head.GetPulseChannelName(0, channel, 0), head.GetPulseUnit(0, channel),
                           head.GetPulseComment(0, channel));
    default: {
        // Undoes the numbering of RebuildRows, where channel = unit x kLogicBitsPerUnit + bit: the
        // quotient gives the unit back and the remainder the bit. Both places must keep the same
        // formula. Logic rows pass an empty unit text.
        const int unit = channel / kLogicBitsPerUnit, bit = channel % kLogicBitsPerUnit;
        return CsrRowLabel(true, mode, head.GetLogicChannelName(0, unit, bit, 0), {},
                           head.GetLogicComment(0, unit, bit));
    }
    }
}

void CCsrDlg::RebuildRows(IWaveView& view, const CQuonDoc& doc)
{
    m_list->setEnabled(true);
    // The scroll positions have to be read before the rows go, since an emptied list has nothing
    // to scroll and would lose them. They are put back once the new rows are in, so a forced
    // rebuild does not throw the user back to the top.
    const int hScroll = m_list->horizontalScrollBar()->value();
    const int vScroll = m_list->verticalScrollBar()->value();
    m_list->setUpdatesEnabled(false);
    m_list->DeleteAllRows();

    const CWaveHeadInfo& head = doc.Header(0);
    const bool pairs = doc.HasMaxMinPairs();
    const int rows = CsrRowsPerChannel(pairs, m_recState);
    // Adds the rows of one channel, their number depending on whether the recording holds max/min
    // pairs and on m_recState. The mode of each row goes into its user value; UpdateCells and
    // UpdateRowLabels read it there instead of working it out again.
    const auto append = [&](int kind, int channel, ColorRef colour) {
        for (int member = 0; member < rows; ++member) {
            const int mode = CsrRowValueMode(pairs, m_recState, member);
            const int row = m_list->InsertRow(m_list->GetRowCount(),
                                              DecodeText(RowLabel(doc, kind, channel, mode)), channel,
                                              colour, kind, 0);
            m_list->SetRowUserValue(row, mode);
        }
    };
    for (int ch = 0; ch < head.GetAnalogChannelCount(); ++ch) {
        const AnalogChInfo* r = head.Analog(ch);
        if (r && r->Saved && view.GetAnalogShow(0, ch))
            append(kKindAnalog, ch, view.GetAnalogColor(0, ch));
    }
    for (int p = 0; p < kPulseChannelCount; ++p) {
        const PulseChInfo* r = head.Pulse(p);
        if (r && r->Saved && view.GetPulseShow(0, p))
            append(kKindPulse, p, view.GetPulseColor(0, p));
    }
    for (int unit = 0; unit < head.GetLogicUnitCount(); ++unit) {
        const LogicUnitInfo* u = head.Logic(unit);
        if (!u || !u->Saved)
            continue;
        for (int bit = 0; bit < kLogicBitsPerUnit; ++bit) {
            const int channel = unit * kLogicBitsPerUnit + bit;
            // A logic bit needs three consents: its unit was saved, the header has the bit
            // switched on for display, and the view shows it. Analog and pulse channels need only
            // the saved mark and the view.
            if (u->LogicCh[static_cast<std::size_t>(bit)].DisplayOn && view.GetLogicShow(0, channel))
                append(kKindLogic, channel, view.GetLogicColor(0, channel));
        }
    }

    m_list->setUpdatesEnabled(true);
    m_list->horizontalScrollBar()->setValue(hScroll);
    m_list->verticalScrollBar()->setValue(vScroll);
}

std::string CCsrDlg::PositionField(const IWaveView& view, const CQuonDoc& doc, std::int64_t index) const
{
    const int notation = view.GetTimeNotation();
    // The date and time text takes an unsigned index, so a position before the first sample is
    // raised to 0; cast directly, -1 would become 4294967295. The other notations take the signed
    // index as it is.
    std::string text = notation == PositionDateTime
                           ? doc.FormatDateTimeText(static_cast<std::uint32_t>(std::max<std::int64_t>(0, index)), 0)
                           : doc.FormatPositionText(index, notation, false, true, 0);
    // The second line is worked out from the distance to the trigger, not from the start of the
    // recording: with the trigger at 1000, index 1500 gives 500 samples and index 400 gives -600.
    const auto trigger = static_cast<std::int64_t>(doc.Header(0).GetStoredTriggerPosition());
    return text + "\r\n" + CsrFrequencyLine(index - trigger, doc.Header(0).GetSamplingPeriod());
}

void CCsrDlg::UpdateFields(IWaveView& view, const CQuonDoc& doc)
{
    const std::string none(kNoValueText);
    const bool a = view.IsCursorShown(0), b = view.IsCursorShown(1);
    SetField(0, a ? PositionField(view, doc, view.GetTimeCursor(0)) : none);
    SetField(1, b ? PositionField(view, doc, view.GetTimeCursor(1)) : none);
    if (a && b) {
        // The difference is signed: A at 800 and B at 300 give -500. A distance has no calendar
        // date, so the date notation is replaced by relative time here, while A, B and Search keep
        // it.
        const std::int64_t d = view.GetTimeCursor(1) - view.GetTimeCursor(0);
        const int notation = view.GetTimeNotation() == PositionDateTime ? PositionRelativeTime : view.GetTimeNotation();
        SetField(2, doc.FormatPositionText(d, notation, true, true, 0) + "\r\n" +
                        CsrFrequencyLine(d, doc.Header(0).GetSamplingPeriod()));
    } else {
        SetField(2, none);
    }
    SetField(3, view.IsSearchPointShown() ? PositionField(view, doc, view.GetSearchPoint()) : none);
}

void CCsrDlg::UpdateCells(IWaveView& view, const CQuonDoc& doc)
{
    const CWaveHeadInfo& head = doc.Header(0);
    // `shown` follows the value columns A, B, B-A and Search, whereas `at` has three entries,
    // because B-A is computed from the first two and never read. Values are also read at hidden
    // cursors; `shown` replaces their texts with dashes at the end.
    const bool shown[4] = {view.IsCursorShown(0), view.IsCursorShown(1),
                           view.IsCursorShown(0) && view.IsCursorShown(1), view.IsSearchPointShown()};
    const std::int64_t at[3] = {view.GetTimeCursor(0), view.GetTimeCursor(1), view.GetSearchPoint()};
    std::vector<std::array<std::string, 4>> rows(static_cast<std::size_t>(std::max(0, m_list->GetRowCount())));
    // Nothing is read of a file whose file system does not answer: the read would wait for it.
    const bool answering = doc.FileKnown() != CMappedFile::Known::NotAnswering;
    for (int row = 0; answering && row < m_list->GetRowCount(); ++row) {
        // What a row stands for is asked of the list, row by row, and not derived from the order
        // RebuildRows used, since a click on a column title sorts the rows.
        const int kind = m_list->GetRowKind(row), channel = m_list->GetRowId(row), mode = m_list->GetRowUserValue(row);
        std::array<std::string, 4>& texts = rows[static_cast<std::size_t>(row)];
        if (kind == kKindLogic) {
            int bits[3];
            for (int i = 0; i < 3; ++i)
                bits[i] = doc.GetLogicValueByRecState(channel, at[i], mode) ? 1 : 0;
            texts[0] = bits[0] ? "1" : "0";
            texts[1] = bits[1] ? "1" : "0";
            // For logic, B-A tells whether the two cursors see different levels: 1 and 0 give 1,
            // two equal levels give 0.
            texts[2] = (bits[0] ^ bits[1]) ? "1" : "0";
            texts[3] = bits[2] ? "1" : "0";
        } else {
            const bool pulse = kind == kKindPulse;
            const bool fv = !pulse && doc.IsFvPulseChannel(channel);
            const std::string unit = !m_showUnit ? std::string()
                                     : pulse     ? head.GetPulseUnit(0, channel)
                                                 : head.GetChannelUnit(0, channel);
            double v[3];
            for (int i = 0; i < 3; ++i)
                v[i] = pulse ? doc.GetPulseChValueByRecState(channel, at[i], mode)
                             : doc.GetAnalogValueByRecState(channel, at[i], mode);
            const auto text = [&](double value) { return CsrValueText(value, m_valueFormat) + unit; };
            // A frequency/voltage channel reads nothing meaningful at or below 0.
            const auto cell = [&](double value) { return fv && !(value > 0) ? std::string("Under") : text(value); };
            const auto counted = [&](double value) { return fv && !(value > 0) ? 0.0 : value; };
            texts[0] = cell(v[0]);
            texts[1] = cell(v[1]);
            // A reading shown as "Under" enters the difference as 0: with A at -0.2 and B at 5 the
            // cells read "Under" and 5, and B-A is 5, not 5.2. The difference goes through `text`,
            // not `cell`, because a negative or zero difference is a proper result.
            texts[2] = text(counted(v[1]) - counted(v[0]));
            texts[3] = cell(v[2]);
        }
    }
    // Values read from a recording changed or lost under the program are not its values: none is shown,
    // also in the moment before its windows close.
    const bool intact = answering && !doc.RecordingLost();
    for (int row = 0; row < m_list->GetRowCount(); ++row)
        for (int i = 0; i < 4; ++i) {
            const QString text = shown[i] && intact ? DecodeText(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(i)])
                                                    : QStringLiteral("---");
            if (m_list->GetRowText(row, i + 1) != text)
                m_list->SetRowText(row, i + 1, text);
        }
}

// Recolours the rows in place from the stored kind and channel, so that sort order and scroll
// position survive a change of colour.
void CCsrDlg::UpdateRowColors()
{
    IWaveView* view = CreatedWaveView();
    if (!view)
        return;
    m_list->setUpdatesEnabled(false);
    for (int row = 0; row < m_list->GetRowCount(); ++row) {
        const int channel = m_list->GetRowId(row);
        switch (m_list->GetRowKind(row)) {
        case kKindAnalog: m_list->SetRowColor(row, view->GetAnalogColor(0, channel)); break;
        case kKindPulse: m_list->SetRowColor(row, view->GetPulseColor(0, channel)); break;
        default: m_list->SetRowColor(row, view->GetLogicColor(0, channel)); break;
        }
    }
    m_list->setUpdatesEnabled(true);
}

void CCsrDlg::UpdateRowLabels()
{
    IWaveView* view = CreatedWaveView();
    if (!view)
        return;
    for (int row = 0; row < m_list->GetRowCount(); ++row) {
        const QString label = DecodeText(
            RowLabel(*view->GetDocument(), m_list->GetRowKind(row), m_list->GetRowId(row), m_list->GetRowUserValue(row)));
        if (m_list->GetRowText(row, 0) != label)
            m_list->SetRowText(row, 0, label);
    }
}

void CCsrDlg::SetField(int field, const std::string& text)
{
    QPlainTextEdit* edit = m_fields[field];
    if (!SetCellText(edit, text))
        return;
    const QString shown = FieldTextToDisplay(text);
    // The field grows to its widest line; it never shrinks, so that the window does not jump.
    const QFontMetrics metrics(edit->font());
    int widest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int margins = 2 * static_cast<int>(std::ceil(edit->document()->documentMargin())) + 2 * edit->frameWidth() + 2;
    if (widest + margins > edit->minimumWidth())
        edit->setMinimumWidth(widest + margins);
}

std::string CCsrDlg::FieldText(int field) const { return CellText(m_fields[field]); }

// ---- Moving the cursors ----

void CCsrDlg::SetCursorPosition(int which, std::int64_t position, bool update)
{
    IWaveView* view = ActiveWaveView();
    if (!view || !view->IsCursorShown(which))
        return;
    view->SetTimeCursor(which, position, true, true);
    // Shift held during the move also brings the view to the new position. JumpTo takes an
    // unsigned index, hence the floor at 0. With `update` false there is neither jump nor refresh,
    // which suits the first half of a paired move.
    if (update && QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier))
        view->JumpTo(static_cast<std::uint32_t>(std::max<std::int64_t>(0, position)), 0);
    if (update)
        UpdateValues();
}

void CCsrDlg::ApplyTypedField(int which)
{
    IWaveView* view = ActiveWaveView();
    if (!view)
        return;
    const auto trigger = static_cast<std::int64_t>(view->GetDocument()->Header(0).GetStoredTriggerPosition());
    const std::int64_t position = ParseTypedCursorPosition(m_fields[which]->toPlainText().toStdString(), trigger);
    // The cursor has to be shown first, because SetCursorPosition ignores a hidden one and the
    // typed position would be dropped.
    if (!view->IsCursorShown(which))
        view->ShowCursor(which, true, true, true, true);
    SetCursorPosition(which, position, true);
}

void CCsrDlg::StepSpin(int id, int delta)
{
    OnSpinDelta(id, delta, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
}

void CCsrDlg::OnSpinDelta(int id, int delta, bool ctrl)
{
    IWaveView* view = ActiveWaveView();
    if (!view)
        return;
    const ViewRecordRange range = view->GetRecordRange();
    if (id == IDC_SPIN_A || id == IDC_SPIN_B) {
        const int which = id == IDC_SPIN_A ? 0 : 1;
        const std::int64_t old = view->GetTimeCursor(which);
        // A positive delta moves towards the start: from 500, a delta of 1 gives 499. std::clamp
        // requires its upper bound not to lie below the lower one, so a range whose last is before
        // its first shrinks to `first`.
        const std::int64_t moved = std::clamp(old - delta, range.first, std::max(range.first, range.last));
        if (moved != old)
            SetCursorPosition(which, moved, true);
        m_fields[which]->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (id != IDC_SPIN_BA)
        return;
    const CursorPair old{view->GetTimeCursor(0), view->GetTimeCursor(1)};
    const CursorPair moved = StepCursorPair(old, delta, ctrl, range.first, range.last);
    if (moved != old) {
        // A is moved without a refresh and B with one, so the window never shows the new A beside
        // the old B, and with Shift held the view jumps once, to B.
        SetCursorPosition(0, moved.a, false);
        SetCursorPosition(1, moved.b, true);
    }
    m_fields[2]->setFocus(Qt::OtherFocusReason);
}

// For the A and B fields, true swallows a key and false hands it on to the field. Navigation keys
// pass whatever the state, so that the caret and the focus can still move; other events and the
// other fields go to the base class.
bool CCsrDlg::eventFilter(QObject* watched, QEvent* event)
{
    const int which = watched == m_fields[0] ? 0 : watched == m_fields[1] ? 1 : -1;
    if (which < 0 || event->type() != QEvent::KeyPress)
        return CFloatDlg::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    const bool navigation = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down ||
                            k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_Tab || k == Qt::Key_Backtab ||
                            k == Qt::Key_Escape;
    IWaveView* view = ActiveWaveView();
    if (!view)
        return !navigation && k != Qt::Key_Backspace && !IsDigitKey(k) && k != Qt::Key_Plus && k != Qt::Key_Minus;
    // Only the data-number notation lets the user type a position; otherwise the fields only show.
    if (view->GetTimeNotation() != PositionSampleNumber)
        return !navigation;
    const bool editing = IsDigitKey(k) || k == Qt::Key_Delete || k == Qt::Key_Backspace || k == Qt::Key_Plus ||
                         k == Qt::Key_Minus;
    // Return is swallowed once the text is applied, as the field would otherwise insert a line
    // break. Tab applies the text too but counts as navigation in the last line, so it passes and
    // the focus moves on.
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        ApplyTypedField(which);
        return true;
    }
    if (k == Qt::Key_Tab)
        ApplyTypedField(which);
    return !(navigation || editing);
}

// ---- Commands ----

QMenu* CCsrDlg::BuildContextMenu(bool cellMenu, QPoint listPos)
{
    QMenu* menu = NewMenu();
    const auto add = [this](QMenu* to, int id, const char* text) { return AddCommand(to, id, text); };
    if (cellMenu) {
        const QModelIndex index = m_list->indexAt(listPos);
        // The cell under the pointer is remembered for Copy, which runs later, when the pointer
        // has moved to the menu. Off the cells both are -1 and the command is disabled.
        m_menuRow = index.isValid() ? index.row() : -1;
        m_menuColumn = index.isValid() ? index.column() : -1;
        add(menu, ID_COPY_CELL, "&Copy Cell")->setEnabled(m_menuRow >= 0);
        return menu;
    }
    IWaveView* view = ActiveWaveView();
    add(menu, ID_CSR_COPY_TIME, "&Copy Time Value");
    add(menu, ID_CSR_COPY_SELECT, "Copy &Select CH");
    add(menu, ID_CSR_COPY_ALL, "Copy &All");
    menu->addSeparator();
    AddFormatToggles(menu->addMenu(QStringLiteral("&Numeric Format")), ID_CSR_FORMAT_EXPONENT, view != nullptr);
    AddToggle(menu, ID_CSR_SHOW_UNIT, "Show &Unit", view && m_showUnit);
    QMenu* search = menu->addMenu(QStringLiteral("&Move to Search Position"));
    add(search, ID_CSR_SEARCH_TO_A, "Cursor &A");
    add(search, ID_CSR_SEARCH_TO_B, "Cursor &B");
    search->setEnabled(view && view->IsSearchPointShown());
    if (!view)
        for (QAction* a : menu->actions())
            a->setEnabled(false);
    return menu;
}

QMenu* CCsrDlg::WindowMenu(QPoint global)
{
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    // Ctrl without Shift asks for the menu of a single cell; any other combination gives the full
    // menu. The point is mapped to the list's viewport because indexAt expects viewport
    // coordinates.
    const bool cell = mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::ShiftModifier);
    return BuildContextMenu(cell, m_list->viewport()->mapFromGlobal(global));
}

void CCsrDlg::Copy(int id)
{
    QString text;
    // "Copy All" passes both this test and the next, so its text is the position block followed by
    // all rows; the other two commands take one part each.
    if (id == ID_CSR_COPY_TIME || id == ID_CSR_COPY_ALL) {
        std::array<std::string, 4> titles, fields;
        for (int i = 0; i < 4; ++i) {
            titles[i] = m_labels[i]->text().toStdString();
            fields[i] = FieldText(i);
        }
        text = QString::fromStdString(CsrPositionBlock(titles, fields));
    }
    if (id == ID_CSR_COPY_ALL || id == ID_CSR_COPY_SELECT)
        text += m_list->GetRowsAsText(id == ID_CSR_COPY_ALL ? CColorListCtrl::AllRows : CColorListCtrl::SelectedRows,
                                      CColorListCtrl::TabSeparator);
    if (id == ID_COPY_CELL)
        text = m_list->GetRowText(m_menuRow, m_menuColumn);
    CopyText(text);
}

void CCsrDlg::PassValueSettings()
{
    // Printed cursor values take the form the window shows.
    if (ICursorValuePrint* print = Host().GetCursorValuePrint()) {
        print->SetValFormat(m_valueFormat);
        print->SetRecState(m_recState);
        print->SetShowUnit(m_showUnit ? 1 : 0);
    }
}

void CCsrDlg::RunCommand(int id)
{
    IWaveView* view = ActiveWaveView();
    if (!view)
        return;
    switch (id) {
    case ID_CSR_COPY_TIME:
    case ID_CSR_COPY_SELECT:
    case ID_CSR_COPY_ALL:
    case ID_COPY_CELL: Copy(id); break;
    case ID_CSR_NOTATION_DATE:
    case ID_CSR_NOTATION_SECOND:
    case ID_CSR_NOTATION_NUMBER:
        // Kept and stored only: no text of the window depends on it.
        m_timeNotation = id == ID_CSR_NOTATION_DATE ? 0 : id == ID_CSR_NOTATION_SECOND ? 2 : 3;
        UpdateValues();
        break;
    case ID_CSR_FORMAT_EXPONENT:
    case ID_CSR_FORMAT_FIXED:
    case ID_CSR_FORMAT_SI:
    case ID_CSR_SHOW_UNIT:
        ApplyValueCommand(id, ID_CSR_FORMAT_EXPONENT, ID_CSR_SHOW_UNIT);
        PassValueSettings();
        UpdateValues();
        break;
    case ID_CSR_REC_MAXMIN:
    case ID_CSR_REC_AVERAGE:
        m_recState = id == ID_CSR_REC_AVERAGE ? 1 : 0;
        PassValueSettings();
        // The record state decides how many rows a channel has and which mode each carries, so new
        // values alone are not enough. The view is still the same one, hence the forced rebuild.
        UpdateContents(true);
        break;
    case ID_CSR_SEARCH_TO_A:
    case ID_CSR_SEARCH_TO_B: {
        if (!view->IsSearchPointShown())
            break;
        const int which = id == ID_CSR_SEARCH_TO_A ? 0 : 1;
        if (!view->IsCursorShown(which))
            view->ShowCursor(which, true, true, true, true);
        SetCursorPosition(which, view->GetSearchPoint(), true);
        break;
    }
    default: break;
    }
}

}  // namespace quon
