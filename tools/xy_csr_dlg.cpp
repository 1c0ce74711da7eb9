/*
 * Shows two cursors and their difference in three rows, Time, X-axis and Y-axis, for the active XY
 * view, which owns cursor positions and graph pairs. The view's cursor mode decides the rest: in
 * trace mode cursors sit on samples and the Time row moves them, in volt mode they sit on axis
 * values and the X and Y rows do. UpdateFromActiveView rebuilds the whole state, while
 * RefreshValues redoes controls and lists when the mode differs from m_lastMode and otherwise
 * rewrites the values. User input changes the view first and then ends in RefreshValues.
 */
#include "tools/xy_csr_dlg.h"

#include "tools/cursor_field.h"

#include "common/clock.h"
#include "common/profile.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "ports/tool_view_host.h"
#include "ports/xy_view_services.h"
#include "tools/core/cursor_texts.h"
#include "tools/cursor_spin.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace quon {
namespace {

constexpr const char* kXySection = "XyCsrDlg";
constexpr int kXyTemplateId = 263;
constexpr int kPairCount = 16;
constexpr int kModeVolt = 0;
constexpr int kModeTrace = 1;

// The Time spins speed up the longer they are held.
const std::vector<SpinAccel> kTimeAccel = {{0, 1},   {2, 5},    {4, 10},   {6, 100},
                                           {7, 500}, {8, 1000}, {10, 5000}, {12, 10000}};

// Control numbers by [row][column], with rows Time, X, Y and columns A, B, B-A. StepSpin searches
// kSpinIds to turn a number back into its row and column, so each number may occur once.
constexpr int kFieldIds[3][3] = {{1221, 1222, 1223}, {1212, 1213, 1214}, {1203, 1204, 1205}};
constexpr int kSpinIds[3][3] = {{1224, 1225, 1226}, {1218, 1219, 1220}, {1209, 1210, 1211}};
constexpr int kPairIds[3][2] = {{1083, 1092}, {1084, 1093}, {1085, 1094}};
// The Time row has no channel labels, so row 0 here is the X-axis; code that starts from a window
// row uses r - 1.
constexpr int kChannelIds[2][2] = {{1309, 1310}, {1311, 1312}};

struct ChannelKey {
    int unit;
    int kind;  // 0 analog, 1 pulse
    int channel;
};

// Unit in bits 24 to 31, kind in bits 16 to 23, channel in the low 16 bits. For example 0x01010003
// gives unit 1, kind 1 (pulse), channel 3.
ChannelKey UnpackXyKey(int key) { return {(key >> 24) & 0xFF, (key >> 16) & 0xFF, key & 0xFFFF}; }

// The notation of the time cells: Date, Trigger Time, Second, Data Number.
int PositionNotationOf(int timeNotation)
{
    // Values outside 1 to 3, such as an unexpected number read from the profile, fall back to the
    // date form.
    switch (timeNotation) {
    case 1: return PositionRelativeTime;
    case 2: return PositionSeconds;
    case 3: return PositionSampleNumber;
    default: return PositionDateTime;
    }
}

}  // namespace

CXyCsrDlg::CXyCsrDlg(IFloatDlgHost& host, QWidget* parent)
    : CCursorDlg(host, kXyTemplateId, kXySection, QStringLiteral("XY Cursor"), true, parent)
{
    QGridLayout* grid = Grid();
    const auto label = [this](int id, const char* text) { return NewLabel(id, text); };
    // Hidden: only the copy reads them.
    m_emptyLabel = label(IDC_EMPTY_LABEL, "");
    m_graphLabel = label(IDC_GRAPH_LABEL, "Graph");
    m_chLabel = label(IDC_CH_LABEL, "[CH]");
    for (QLabel* hidden : {m_emptyLabel, m_graphLabel, m_chLabel})
        hidden->hide();
    const char* captions[3] = {"A cursor", "B cursor", "B-A"};
    for (int c = 0; c < 3; ++c) {
        m_captions[c] = label(IDC_CAPTION_A + c, captions[c]);
        grid->addWidget(m_captions[c], 0, 1 + 2 * c, 1, 2);
    }
    const int rowLabelIds[3] = {IDC_TIME_LABEL, IDC_X_LABEL, IDC_Y_LABEL};
    const char* rowTexts[3] = {"Time", "X-axis", "Y-axis"};
    for (int r = 0; r < 3; ++r) {
        const int line = 1 + 2 * r;
        m_rowLabels[r] = label(rowLabelIds[r], rowTexts[r]);
        grid->addWidget(m_rowLabels[r], line, 0);
        for (int c = 0; c < 3; ++c) {
            m_fields[r][c] = NewCell(kFieldIds[r][c], kSpinIds[r][c], 120, line, 1 + 2 * c, 1, &m_spins[r][c]);
            UseCursorFieldColors(m_fields[r][c]);
        }
        for (int c = 0; c < 2; ++c) {
            auto* list = new QComboBox(this);
            list->setObjectName(QString::number(kPairIds[r][c]));
            for (int p = 0; p < kPairCount; ++p)
                list->addItem(QStringLiteral("XY%1").arg(p + 1), p);
            // The lambda captures r and c by value, since the loop variables are gone when the
            // user makes a choice.
            connect(list, &QComboBox::activated, this, [this, r, c](int index) { OnPairSelected(r, c, index); });
            m_pairs[r][c] = list;
            auto* cell = new QHBoxLayout;
            cell->addWidget(list);
            if (r > 0) {
                m_channels[r - 1][c] = label(kChannelIds[r - 1][c], "");
                cell->addWidget(m_channels[r - 1][c], 1);
            }
            grid->addLayout(cell, line + 1, 1 + 2 * c, 1, 2);
        }
    }
    for (CCursorSpin* spin : m_spins[RowTime])
        spin->SetAcceleration(kTimeAccel, nullptr);
    setFixedSize(sizeHint());
}

// Only the Time spins get the clock, as they are the ones given an acceleration table.
void CXyCsrDlg::SetClock(const IClock* clock)
{
    for (CCursorSpin* spin : m_spins[RowTime])
        spin->SetClock(clock);
}

QPlainTextEdit* CXyCsrDlg::Field(int row, int column) const { return m_fields[row][column]; }
QComboBox* CXyCsrDlg::PairList(int row, int column) const { return m_pairs[row][column]; }
CCursorSpin* CXyCsrDlg::Spin(int row, int column) const { return m_spins[row][column]; }

QLabel* CXyCsrDlg::ChannelLabel(int row, int column) const
{
    return row == RowX || row == RowY ? m_channels[row - 1][column] : nullptr;
}

// The notation must be loaded before the first values are written. A last mode of -1 matches
// neither cursor mode, so a RefreshValues that comes first also sets up the controls and the pair
// lists.
void CXyCsrDlg::OnCreateWindow()
{
    CCursorDlg::OnCreateWindow();
    m_timeNotation = Host().GetToolDlgProfile().GetInt(kXySection, "TimeNotation", 0);
    m_lastMode = -1;
}

void CXyCsrDlg::OnCloseWindow()
{
    CCursorDlg::OnCloseWindow();
    Host().GetToolDlgProfile().WriteInt(kXySection, "TimeNotation", m_timeNotation);
}

// The host is asked at run time whether it also offers IToolViewHost; if not, there is no XY view.
// A view without a document counts as none, which lets the other methods use GetDocument() without
// a test. The const_cast is there to reach Host() from a const method.
IXyView* CXyCsrDlg::ActiveView() const
{
    auto* views = dynamic_cast<IToolViewHost*>(&const_cast<CXyCsrDlg*>(this)->Host());
    IXyView* view = views ? views->GetActiveXyView() : nullptr;
    return view && view->GetDocument() ? view : nullptr;
}

void CXyCsrDlg::EnableControls(bool enable) { EnableForView(enable ? ActiveView() : nullptr); }

// The Time row works in trace mode alone. The X and Y cells stay readable with either mode, but
// their spins and lists work in volt mode only, because in trace mode the cursors are moved and
// paired through the Time row. A null view gives mode -1 and turns everything handled here off.
void CXyCsrDlg::EnableForView(const IXyView* view)
{
    const int mode = view ? view->GetCursorMode() : -1;
    const bool trace = view && mode == kModeTrace;
    const bool volt = view && mode == kModeVolt;
    for (QLabel* l : m_captions)
        l->setEnabled(view != nullptr);
    for (const auto& row : m_channels)
        for (QLabel* l : row)
            l->setEnabled(view != nullptr);
    for (int r = 0; r < 3; ++r) {
        const bool rowOn = r == RowTime ? trace : volt;
        m_rowLabels[r]->setEnabled(r == RowTime ? trace : view != nullptr);
        for (int c = 0; c < 3; ++c) {
            m_fields[r][c]->setEnabled(r == RowTime ? trace : view != nullptr);
            m_spins[r][c]->setEnabled(rowOn);
        }
        for (QComboBox* list : m_pairs[r])
            list->setEnabled(rowOn);
    }
}

void CXyCsrDlg::UpdateFromActiveView()
{
    IXyView* view = ActiveView();
    if (!BeginRefresh(view))
        return;
    // Remembered here so that the next RefreshValues does not take the mode as changed and repeat
    // the work.
    m_lastMode = view->GetCursorMode();
    SelectCursorPairs(*view);
    ShowValues(*view);
    // Focus is moved only while this window is the active one. In volt mode the Time field is
    // disabled and cannot take the focus, so the X field of cursor A gets it.
    if (isActiveWindow()) {
        QPlainTextEdit* first = m_fields[RowTime][ColA]->isEnabled() ? m_fields[RowTime][ColA] : m_fields[RowX][ColA];
        first->setFocus(Qt::OtherFocusReason);
    }
}

void CXyCsrDlg::RefreshValues()
{
    IXyView* view = IsCreated() ? ActiveView() : nullptr;
    if (!view)
        return;
    // The mode can change in the view without a call to UpdateFromActiveView. Enabled states and
    // pair lists depend on it, so they are brought in line before the values are written.
    if (view->GetCursorMode() != m_lastMode) {
        m_lastMode = view->GetCursorMode();
        EnableForView(view);
        SelectCursorPairs(*view);
    }
    ResetEmptyState();
    ShowValues(*view);
}

void CXyCsrDlg::ShowValues(const IXyView& view)
{
    UpdatePairLabels(view);
    UpdateTimeValues(view);
    for (int axis = 0; axis < 2; ++axis)
        ShowReadings(m_fields[axis == 0 ? RowX : RowY], ReadAxis(view, axis, ColA), ReadAxis(view, axis, ColB));
}

void CXyCsrDlg::ClearCells()
{
    for (const auto& row : m_fields)
        for (QPlainTextEdit* field : row)
            SetCellText(field, std::string(kNoValueText));
    for (const auto& row : m_channels)
        for (QLabel* l : row)
            l->clear();
    for (const auto& row : m_pairs)
        for (QComboBox* list : row) {
            // Keeps these resets from being signalled as selection changes; clearing the window
            // must not alter the pairs held by the view.
            const QSignalBlocker block(list);
            list->setCurrentIndex(0);
        }
}

// Copies the view's pairs into the lists without signals. Time and X both show axis 0, so they
// agree in trace mode; in volt mode the Time lists get index -1, no selection.
void CXyCsrDlg::SelectCursorPairs(const IXyView& view)
{
    const int mode = view.GetCursorMode();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            QComboBox* list = m_pairs[r][c];
            const QSignalBlocker block(list);
            // The Time lists follow the X trace cursors; in volt mode they show nothing.
            const int axis = r == RowY ? 1 : 0;
            const bool shown = r != RowTime || mode == kModeTrace;
            list->setCurrentIndex(shown ? list->findData(view.GetCursorPair(axis, c)) : -1);
        }
}

std::string CXyCsrDlg::ChannelLabelText(const IXyView& view, int key) const
{
    const CWaveHeadInfo& head = view.GetDocument()->Header(0);
    const ChannelKey k = UnpackXyKey(key);
    return k.kind == 1 ? head.GetPulseChannelName(k.unit, k.channel, 0) : head.GetAnalogChannelName(k.unit, k.channel, 0);
}

void CXyCsrDlg::UpdatePairLabels(const IXyView& view)
{
    for (int axis = 0; axis < 2; ++axis)
        for (int c = 0; c < 2; ++c) {
            // The key is looked up in two steps, cursor to pair and then pair to channel, because
            // the X and Y channels belong to the pair and not to the cursor.
            const int key = view.GetPairChannel(view.GetCursorPair(axis, c), axis);
            SetLabel(m_channels[axis][c], QString::fromStdString("[" + ChannelLabelText(view, key) + "]"));
        }
}

// Writes the Time row from the axis 0 cursor positions. A cell shows a time when the mode is
// trace, the cursor is shown and its pair is shown; the difference needs this for both cursors.
// Without it the cell gets the no-value text.
void CXyCsrDlg::UpdateTimeValues(const IXyView& view)
{
    const CQuonDoc& doc = *view.GetDocument();
    const bool trace = view.GetCursorMode() == kModeTrace;
    bool available[2];
    std::int64_t samples[2];
    const int notation = PositionNotationOf(m_timeNotation);
    for (int c = 0; c < 2; ++c) {
        available[c] = trace && view.IsCursorShown(0, c) && view.IsPairShown(view.GetCursorPair(0, c));
        samples[c] = view.GetCursorPosition(0, c);
        std::string text(kNoValueText);
        if (available[c])
            text = notation == PositionDateTime
                       ? doc.FormatDateTimeText(static_cast<std::uint32_t>(std::max<std::int64_t>(0, samples[c])), 0)
                       : doc.FormatPositionText(samples[c], notation, false, true, 0);
        SetCellText(m_fields[RowTime][c], text);
    }
    std::string difference(kNoValueText);
    // A difference has no calendar date, so the date notation switches to relative time here. With
    // A at sample 1000 and B at 1500 the text is made from 500; with B before A the number is
    // negative.
    if (available[0] && available[1])
        difference = doc.FormatPositionText(samples[1] - samples[0],
                                            notation == PositionDateTime ? PositionRelativeTime : notation, true, true, 0);
    SetCellText(m_fields[RowTime][ColBA], difference);
}

// Makes the reading of one cursor on one axis. In volt mode the view supplies the value directly;
// in trace mode it is read from the document, by pulse or analog channel, at the cursor's sample.
// The unit comes from the header and is set even when no value is available.
CursorReading CXyCsrDlg::ReadAxis(const IXyView& view, int axis, int column) const
{
    const CQuonDoc& doc = *view.GetDocument();
    const CWaveHeadInfo& head = doc.Header(0);
    const int mode = view.GetCursorMode();
    const int pair = view.GetCursorPair(axis, column);
    const ChannelKey k = UnpackXyKey(view.GetPairChannel(pair, axis));
    CursorReading r;
    r.available = (mode == kModeVolt || mode == kModeTrace) && view.IsCursorShown(axis, column) && view.IsPairShown(pair);
    // Nothing is read of a file whose file system does not answer: the read would wait for it.
    if (mode == kModeTrace && doc.FileKnown() == CMappedFile::Known::NotAnswering)
        r.available = false;
    if (r.available) {
        if (mode == kModeVolt)
            r.value = view.GetVoltCursorValue(axis, column);
        else if (k.kind == 1)
            r.value = doc.GetPulseChValueByRecState(k.channel, view.GetCursorPosition(axis, column), 0);
        else
            r.value = doc.GetAnalogValueByRecState(k.channel, view.GetCursorPosition(axis, column), 0);
        // A value read from a recording changed or lost under the program is not its value.
        if (mode == kModeTrace && doc.RecordingLost())
            r.available = false;
    }
    r.unit = k.kind == 1 ? head.GetPulseUnit(k.unit, k.channel) : head.GetChannelUnit(k.unit, k.channel);
    return r;
}

void CXyCsrDlg::SetLabel(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

std::string CXyCsrDlg::FieldText(int row, int column) const { return CellText(m_fields[row][column]); }

void CXyCsrDlg::OnPairSelected(int row, int column, int index)
{
    IXyView* view = ActiveView();
    if (!view || index < 0 || index >= kPairCount)
        return;
    // Time and X both stand for axis 0, so a choice in either sets the same pair.
    view->SetCursorPair(row == RowY ? 1 : 0, column, m_pairs[row][column]->itemData(index).toInt(), true);
    // Brings the other lists in line: a pair chosen in the Time row has to appear in the X row
    // too, and RefreshValues alone would not do that while the mode is unchanged.
    SelectCursorPairs(*view);
    RefreshValues();
}

// Finds the row and column of the spin, moves the cursors the view shows and refreshes the values.
// As the step is subtracted, a negative delta raises the position. Time steps are held within the
// record range, while X and Y positions go to the view without a limit applied here.
void CXyCsrDlg::StepSpin(int id, int delta)
{
    IXyView* view = ActiveView();
    if (!view)
        return;
    int row = -1, column = -1;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (kSpinIds[r][c] == id) {
                row = r;
                column = c;
            }
    if (row < 0)
        return;
    if (row == RowTime) {
        const ViewRecordRange range = view->GetRecordRange();
        if (column == ColBA) {
            // Both new positions are worked out together, before either is written, so moving A
            // cannot influence the result for B. Each is then written only if its cursor is shown.
            const CursorPair moved = StepCursorPair({view->GetCursorPosition(0, 0), view->GetCursorPosition(0, 1)},
                                                    delta, false, range.first, range.last);
            if (view->IsCursorShown(0, 0))
                view->SetCursorPosition(0, 0, static_cast<int>(moved.a), true);
            if (view->IsCursorShown(0, 1))
                view->SetCursorPosition(0, 1, static_cast<int>(moved.b), true);
        } else if (view->IsCursorShown(0, column)) {
            // The sum is done in 64 bits and limited before it is narrowed to int. With a range of
            // 0 to 999, position 998 and delta -5 give 1003, which becomes 999.
            const std::int64_t to =
                std::clamp<std::int64_t>(std::int64_t{view->GetCursorPosition(0, column)} - delta, range.first, range.last);
            view->SetCursorPosition(0, column, static_cast<int>(to), true);
        }
    } else {
        const int axis = row == RowX ? 0 : 1;
        if (column != ColBA) {
            if (view->IsCursorShown(axis, column))
                view->SetCursorPosition(axis, column, view->GetCursorPosition(axis, column) - delta, true);
        } else if (view->IsCursorShown(axis, 0) && view->IsCursorShown(axis, 1)) {
            StepBoth(
                delta, [view, axis](int which) { return std::int64_t{view->GetCursorPosition(axis, which)}; },
                [view, axis](int which, std::int64_t to) {
                    view->SetCursorPosition(axis, which, static_cast<int>(to), true);
                });
        }
    }
    RefreshValues();
}

QMenu* CXyCsrDlg::WindowMenu(QPoint)
{
    QMenu* menu = NewMenu();
    const bool active = ActiveView() != nullptr;
    AddCommand(menu, ID_XY_COPY_ALL, "&Copy All");
    menu->addSeparator();
    // The on state compares with m_timeNotation, so at most one of the four is set, and none
    // without an XY view.
    AddToggle(menu, ID_XY_DATE, "&Date", active && m_timeNotation == 0);
    AddToggle(menu, ID_XY_TRIGGER, "&Trigger Time", active && m_timeNotation == 1);
    AddToggle(menu, ID_XY_SECOND, "&Second", active && m_timeNotation == 2);
    AddToggle(menu, ID_XY_NUMBER, "Data &Number", active && m_timeNotation == 3);
    EndValueMenu(menu, ID_XY_EXPONENT, ID_XY_SHOW_UNIT, active);
    return menu;
}

// Builds tab-separated lines ending in "\r\n": captions, the Time row in trace mode, then values
// and graph names for X and for Y. Line feeds inside a cell become spaces, so a value of several
// lines cannot break the table.
QString CXyCsrDlg::CopyAllText() const
{
    QString text;
    const auto cell = [](QString s) { return s.replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    const auto row = [&text, &cell](std::initializer_list<QString> cells) {
        QStringList joined;
        for (const QString& c : cells)
            joined << cell(c);
        text += joined.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    };
    const auto values = [this, &row](int r) {
        row({m_rowLabels[r]->text(), m_fields[r][0]->toPlainText(), m_fields[r][1]->toPlainText(),
             m_fields[r][2]->toPlainText()});
    };
    // Valid for X and Y only, because it reads m_channels[r - 1]. A cell joins the pair and its
    // channel label, such as "XY1" followed by the name in brackets.
    const auto pairs = [this, &row](int r) {
        row({m_graphLabel->text() + m_chLabel->text(), m_pairs[r][0]->currentText() + m_channels[r - 1][0]->text(),
             m_pairs[r][1]->currentText() + m_channels[r - 1][1]->text()});
    };
    row({m_emptyLabel->text(), m_captions[0]->text(), m_captions[1]->text(), m_captions[2]->text()});
    // Uses the mode of the last refresh, so the copy matches what the cells were filled with.
    if (m_lastMode == kModeTrace)
        values(RowTime);
    values(RowX);
    pairs(RowX);
    values(RowY);
    pairs(RowY);
    return text;
}

// Copying changes nothing and returns at once. The notation commands store their choice, which
// OnCloseWindow later writes to the profile, and then redraw; an id that ApplyValueCommand does
// not accept leaves without a refresh.
void CXyCsrDlg::RunCommand(int id)
{
    IXyView* view = ActiveView();
    if (!view)
        return;
    switch (id) {
    case ID_XY_COPY_ALL: CopyText(CopyAllText()); return;
    case ID_XY_DATE: m_timeNotation = 0; break;
    case ID_XY_TRIGGER: m_timeNotation = 1; break;
    case ID_XY_SECOND: m_timeNotation = 2; break;
    case ID_XY_NUMBER: m_timeNotation = 3; break;
    default:
        if (!ApplyValueCommand(id, ID_XY_EXPONENT, ID_XY_SHOW_UNIT))
            return;
        break;
    }
    RefreshValues();
}

}  // namespace quon
