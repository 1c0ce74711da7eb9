/*
 * Fills the waveform information window: tabbed lists for status, analog channels, logic channels
 * and joined files, plus a pulse list without a tab. UpdateContents is the main path: FindSource
 * picks the active view and its document, then the Fill methods rebuild the lists from that
 * document; without a source, ClearContents empties the status list and disables the tabs. Column
 * widths and the selected tab are read from the profile in OnCreateWindow and written back in
 * OnCloseWindow. Channel rows carry their channel number as row id, which UpdateComments relies on
 * to refresh comments without a rebuild.
 */
#include "tools/info_dlg.h"

#include "common/file_path.h"
#include "common/profile.h"
#include "common/profile_values.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "ports/tool_view_host.h"
#include "ports/wave_view_services.h"
#include "ports/xy_view_services.h"
#include "tools/core/info_rows.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <span>

namespace quon {
namespace {

constexpr const char* kSection = "InfoDlg";
constexpr int kTemplateId = 187;
// Kind of the rows that stand for no channel. Analog rows pass 0, logic rows 1 and pulse rows 2.
constexpr int kKindNone = -1;

// Stored widths above 1000 or below 0 come back as 100.
int SaneWidth(int w) { return w > 1000 || w < 0 ? 100 : w; }

// When the profile call fails, `firsts` sets the leading columns and the later ones keep what the
// array holds after that call. `firsts` must not be longer than `widths`, as the index is not
// checked.
void ReadWidths(const Profile& profile, const char* entry, std::span<int> widths, std::initializer_list<int> firsts)
{
    if (!GetProfileColumnWidths(profile, kSection, entry, widths, 100)) {
        std::size_t i = 0;
        for (const int w : firsts)
            widths[i++] = w;
    }
}

// Takes the widths the user has dragged from the live header into `widths`, then stores them. The
// list needs at least as many columns as `widths` has entries.
void WriteWidths(Profile& profile, const char* entry, const CColorListCtrl& list, std::span<int> widths)
{
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = list.header()->sectionSize(static_cast<int>(i));
    WriteProfileIntArray(profile, kSection, entry, widths);
}

// Rows are rebuilt keeping the list's scroll position.
class ListRefill {
public:
    // The scroll positions are read in the initializer list, before the body deletes the rows;
    // read afterwards, they would be those of an empty list.
    explicit ListRefill(CColorListCtrl& list)
        : m_list(list), m_h(list.horizontalScrollBar()->value()), m_v(list.verticalScrollBar()->value())
    {
        m_list.setUpdatesEnabled(false);
        m_list.DeleteAllRows();
    }
    // Runs when the Fill method returns, so the new rows are in place before the old position is
    // set. A scroll bar limits the value to its range, so a list that became shorter ends at its
    // last rows.
    ~ListRefill()
    {
        m_list.setUpdatesEnabled(true);
        m_list.horizontalScrollBar()->setValue(m_h);
        m_list.verticalScrollBar()->setValue(m_v);
    }

private:
    CColorListCtrl& m_list;
    int m_h, m_v;
};

// The recording's texts, in its code page.
void SetCells(CColorListCtrl& list, int row, std::initializer_list<std::string> cells)
{
    // Column 0 was already set by InsertRow, so the cells start at column 1.
    int column = 1;
    for (const std::string& text : cells)
        list.SetRowText(row, column++, DecodeText(text));
}

}  // namespace

CInfoDlg::CInfoDlg(IFloatDlgHost& host, QWidget* parent)
    : CFloatDlg(host, kTemplateId, kSection, QStringLiteral("Waveform Information"), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QString::number(IDC_TAB));
    layout->addWidget(m_tabs);
    // The order fixes the indexes used throughout: 0 status, 1 analog, 2 logic, 3 files, 4 pulse.
    // For the first four the index is also the tab number.
    const int ids[5] = {IDC_STATUS_LIST, IDC_ANALOG_LIST, IDC_LOGIC_LIST, IDC_FILE_LIST, IDC_PULSE_LIST};
    const char* texts[4] = {"Status", "Analog", "Logic", "File"};
    for (int i = 0; i < 5; ++i) {
        m_lists[i] = new CColorListCtrl(i < 4 ? static_cast<QWidget*>(m_tabs) : this);
        m_lists[i]->setObjectName(QString::number(ids[i]));
        m_lists[i]->setContextMenuPolicy(Qt::NoContextMenu);
        // Mouse events of an item view arrive at its viewport, so the filter sits there and not on
        // the list itself.
        m_lists[i]->viewport()->installEventFilter(this);
        // The status and file rows draw their first cell as a raised button.
        if (ids[i] == IDC_STATUS_LIST || ids[i] == IDC_FILE_LIST)
            m_lists[i]->SetSwatchClickMode(true);
        if (i < 4)
            m_tabs->addTab(m_lists[i], QString::fromLatin1(texts[i]));
        else
            m_lists[i]->hide();
    }
    setMinimumSize(150, 150);
    resize(420, 320);
    BuildColumns();
}

// Index 4, the pulse list, gives null like any other number that is not a tab.
CColorListCtrl* CInfoDlg::List(int tab) const { return tab >= 0 && tab < 4 ? m_lists[tab] : nullptr; }
int CInfoDlg::CurrentTab() const { return m_tabs->currentIndex(); }
void CInfoDlg::SelectTab(int tab) { m_tabs->setCurrentIndex(tab); }

// The widths must be read before BuildColumns, which applies them. Forgetting the source view
// makes the next UpdateContents fill the lists even if the same view is still active.
void CInfoDlg::OnCreateWindow()
{
    const Profile& profile = Host().GetToolDlgProfile();
    ReadWidths(profile, "AnalogWidth", m_analogWidths, {80, 120});
    ReadWidths(profile, "PulseWidth", m_pulseWidths, {80, 120});
    ReadWidths(profile, "LogicWidth", m_logicWidths, {60, 120});
    ReadWidths(profile, "WaveWidth", m_statusWidths, {110, 130});
    ReadWidths(profile, "FileWidth", m_fileWidths, {30, 150, 120});
    const int page = profile.GetInt(kSection, "SelectPage", 0);
    // A stored page outside 0 to 3 opens the status tab.
    SelectTab(page >= 0 && page < 4 ? page : 0);
    BuildColumns();
    m_cleared = false;
    m_doc = nullptr;
    SetSourceView(nullptr);
}

// Close calls this while the lists still have their columns, so the header sizes are the ones the
// user last saw.
void CInfoDlg::OnCloseWindow()
{
    Profile& profile = Host().GetToolDlgProfile();
    WriteWidths(profile, "AnalogWidth", *m_lists[1], m_analogWidths);
    WriteWidths(profile, "PulseWidth", *m_lists[4], m_pulseWidths);
    WriteWidths(profile, "LogicWidth", *m_lists[2], m_logicWidths);
    WriteWidths(profile, "WaveWidth", *m_lists[0], m_statusWidths);
    WriteWidths(profile, "FileWidth", *m_lists[3], m_fileWidths);
    profile.WriteInt(kSection, "SelectPage", CurrentTab());
}

void CInfoDlg::BuildColumns()
{
    // Columns are replaced as a whole, so this can run again each time the window is created. Each
    // width array needs at least as many entries as there are titles. A width of 1200 becomes 100
    // here.
    const auto build = [](CColorListCtrl& list, std::initializer_list<const char*> titles, std::span<const int> widths) {
        list.DeleteAllColumns();
        int i = 0;
        for (const char* title : titles) {
            list.InsertColumn(QString::fromLatin1(title), i, SaneWidth(widths[static_cast<std::size_t>(i)]));
            ++i;
        }
    };
    build(*m_lists[1], {"CH", "Comment", "Unit", "Mode", "Range", "LPF", "AAF", "Coupling"}, m_analogWidths);
    build(*m_lists[4], {"CH", "Comment", "Mode", "Range", "LPF", "Division", "Slope"}, m_pulseWidths);
    build(*m_lists[2], {"CH", "Comment"}, m_logicWidths);
    build(*m_lists[0], {"Item", "Contents"}, m_statusWidths);
    build(*m_lists[3], {"No.", "File Name", "Trigger Time"}, m_fileWidths);
}

// The order decides when several views are on offer: time-axis first, then XY, then logging. Just
// the time-axis view is also returned as the source of channel colours; for the others `colours`
// is null. The const_cast is there because Host() is not const.
CInfoDlg::Source CInfoDlg::FindSource() const
{
    IFloatDlgHost& host = const_cast<CInfoDlg*>(this)->Host();
    if (IWaveView* wave = host.GetActiveWaveView())
        return {wave, wave->GetDocument(), wave};
    if (auto* views = dynamic_cast<IToolViewHost*>(&host)) {
        if (IXyView* xy = views->GetActiveXyView())
            return {xy, xy->GetDocument(), nullptr};
        if (ILoggingView* logging = views->GetActiveLoggingView())
            return {logging, logging->GetDocument(), nullptr};
    }
    return {};
}

void CInfoDlg::SetCaption(const QString& caption)
{
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

// Does nothing until the window is created. `force` refills the lists when the view is unchanged
// but its data may not be.
void CInfoDlg::UpdateContents(bool force)
{
    if (!IsCreated())
        return;
    const Source source = FindSource();
    if (!source.view || !source.doc) {
        // Forgetting the view makes its return count as a change, so the lists are filled and
        // enabled again.
        SetSourceView(nullptr);
        SetCaption(QStringLiteral("Waveform Info."));
        ClearContents();
        return;
    }
    const bool same = SetSourceView(source.view);
    m_cleared = false;
    const CQuonDoc& doc = *source.doc;
    // Set before the early return, so UpdateComments reads the current document even when the
    // lists are left alone.
    m_doc = &doc;
    if (same && !force)
        return;
    // Undoes the disabling done by ClearContents. The file list is enabled or disabled by
    // FillFiles.
    m_tabs->setEnabled(true);
    m_lists[0]->setEnabled(true);
    SetCaption(QStringLiteral("Waveform Info. <") + QString::fromStdString(GetPathFileName(doc.GetPathName())) +
               QLatin1Char('>'));
    FillAnalog(doc, source.colours);
    FillPulse(doc, source.colours);
    FillLogic(doc, source.colours);
    FillStatus(doc);
    FillFiles(doc);
}

void CInfoDlg::FillAnalog(const CQuonDoc& doc, const IWaveView* colours)
{
    const CWaveHeadInfo& head = doc.Header(0);
    CColorListCtrl& list = *m_lists[1];
    ListRefill refill(list);
    for (int ch = 0; ch < head.GetAnalogChannelCount(); ++ch) {
        const AnalogChInfo* r = head.Analog(ch);
        // Skipped channels make row and channel number differ: with channels 0 and 2 saved, row 1
        // has id 2. That is why the channel is passed as row id.
        if (!r || !r->Saved)
            continue;
        const std::string name = head.GetAnalogChannelName(0, ch, 0) + "[" + head.GetChannelUnit(0, ch) + "]";
        // Without a view that supplies colours, the row takes the list's background colour.
        const int row = list.InsertRow(list.GetRowCount(), DecodeText(name), ch,
                                       colours ? colours->GetAnalogColor(0, ch) : list.GetBkColor(), 0, 0);
        SetCells(list, row,
                 {head.GetChannelComment(0, ch, true), head.GetInputUnitText(0, ch, false),
                  head.GetChannelModeText(0, ch, false), head.GetChannelRangeText(0, ch, false),
                  head.GetChannelFilterText(0, ch), head.GetChannelAafText(0, ch),
                  head.GetChannelCouplingText(0, ch)});
    }
}

void CInfoDlg::FillPulse(const CQuonDoc& doc, const IWaveView* colours)
{
    const CWaveHeadInfo& head = doc.Header(0);
    CColorListCtrl& list = *m_lists[4];
    ListRefill refill(list);
    for (int p = 0; p < kPulseChannelCount; ++p) {
        const PulseChInfo* r = head.Pulse(p);
        if (!r || !r->Saved)
            continue;
        // The first cell joins name and unit, as in "name[unit]".
        const std::string name = head.GetPulseChannelName(0, p, 0) + "[" + head.GetPulseUnit(0, p) + "]";
        list.InsertRow(list.GetRowCount(), DecodeText(name), p,
                       colours ? colours->GetPulseColor(0, p) : list.GetBkColor(), 2, 0);
    }
}

void CInfoDlg::FillLogic(const CQuonDoc& doc, const IWaveView* colours)
{
    const CWaveHeadInfo& head = doc.Header(0);
    CColorListCtrl& list = *m_lists[2];
    ListRefill refill(list);
    for (int unit = 0; unit < head.GetLogicUnitCount(); ++unit) {
        const LogicUnitInfo* u = head.Logic(unit);
        if (!u || !u->Saved)
            continue;
        for (int bit = 0; bit < 4; ++bit) {
            if (!u->LogicCh[static_cast<std::size_t>(bit)].DisplayOn)
                continue;
            // Unit and bit are packed into one id: unit 2, bit 3 gives 11. UpdateComments unpacks
            // it with 11 / 4 = 2 and 11 % 4 = 3, so both places must keep the factor 4.
            const int channel = unit * 4 + bit;
            const int row = list.InsertRow(list.GetRowCount(),
                                           QString::fromStdString(head.GetLogicChannelName(0, unit, bit, 0)), channel,
                                           colours ? colours->GetLogicColor(0, channel) : list.GetBkColor(), 1, 0);
            SetCells(list, row, {head.GetLogicComment(0, unit, bit)});
        }
    }
}

void CInfoDlg::FillStatus(const CQuonDoc& doc)
{
    CColorListCtrl& list = *m_lists[0];
    ListRefill refill(list);
    // The texts are worked out from the header by the two helper functions; this method just lays
    // them out, using the row index as id.
    const auto rows = BuildInfoStatusRows(ReadInfoStatusSource(doc.Header(0)));
    for (const auto& [item, contents] : rows) {
        const int row = list.GetRowCount();
        list.InsertRow(row, QString::fromStdString(item), row, list.GetBkColor(), kKindNone, 0);
        list.SetRowText(row, 1, DecodeText(contents));
    }
}

void CInfoDlg::FillFiles(const CQuonDoc& doc)
{
    CColorListCtrl& list = *m_lists[3];
    ListRefill refill(list);
    std::array<ComposeFileEntry, 8> entries;
    // A document that is not synthesized has no joined files, so its list stays empty and
    // disabled.
    const int count = doc.Synthesized ? doc.GetComposeFiles(entries) : 0;
    list.setEnabled(count > 0);
    const CWaveHeadInfo& head = doc.Header(0);
    // The second bound keeps the index within `entries`, whatever count was returned.
    for (int g = 0; g < count && g < 8; ++g) {
        const ComposeFileEntry& e = entries[static_cast<std::size_t>(g)];
        std::string name = GetPathFileName(e.Path);
        // A nonzero offset is shown after the file name, as in "name (5)"; an offset of 0 is left
        // out.
        if (e.Offset != 0)
            name += " (" + std::to_string(e.Offset) + ")";
        const int row = list.InsertRow(g, QString::number(g + 1), g, list.GetBkColor(), kKindNone, 0);
        list.SetRowText(row, 1, QString::fromStdString(name));
        list.SetRowText(row, 2, DecodeText(head.GetJoinedFileTriggerDate(g) + " " + head.GetJoinedFileTriggerTime(g)));
    }
}

// Rewrites column 1 of the analog and logic rows in place, so rows, selection and scroll position
// stay. It finds each channel through the row id and needs lists filled from the document in
// m_doc.
void CInfoDlg::UpdateComments()
{
    if (!IsCreated() || !m_doc)
        return;
    const CWaveHeadInfo& head = m_doc->Header(0);
    // Painting is held back for both lists until the texts are complete.
    for (CColorListCtrl* list : {m_lists[1], m_lists[2]})
        list->setUpdatesEnabled(false);
    for (int row = 0; row < m_lists[1]->GetRowCount(); ++row)
        m_lists[1]->SetRowText(row, 1,
                               DecodeText(head.GetChannelComment(0, m_lists[1]->GetRowId(row), true)));
    for (int row = 0; row < m_lists[2]->GetRowCount(); ++row) {
        const int id = m_lists[2]->GetRowId(row);
        m_lists[2]->SetRowText(row, 1, DecodeText(head.GetLogicComment(0, id / 4, id % 4)));
    }
    for (CColorListCtrl* list : {m_lists[1], m_lists[2]})
        list->setUpdatesEnabled(true);
}

void CInfoDlg::ClearContents()
{
    // UpdateContents calls this each time it finds no source. The flag lets the first call through
    // alone, so the focus is not handed to the main window again and again.
    if (m_cleared)
        return;
    m_cleared = true;
    SelectTab(TabStatus);
    m_tabs->setEnabled(false);
    // The other lists keep their rows behind the disabled tabs until the next fill replaces them.
    m_lists[0]->DeleteAllRows();
    m_lists[0]->setEnabled(false);
    CFloatDlg::ClearContents();
}

bool CInfoDlg::StepTab(bool forward)
{
    if (m_cleared)
        return false;
    // Adding 3 modulo 4 is one step back without a negative remainder: from tab 0 it gives 3, and
    // forward from tab 3 gives 0.
    SelectTab((CurrentTab() + (forward ? 1 : 3)) % 4);
    return true;
}

void CInfoDlg::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier)) {
        // Qt reports Shift+Tab as Key_Backtab on many systems, so both that key and Tab with Shift
        // count as backward.
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        if (StepTab(!back))
            return;
    }
    CFloatDlg::keyPressEvent(event);
}

bool CInfoDlg::eventFilter(QObject* watched, QEvent* event)
{
    // QTabWidget takes Ctrl+Tab itself; the window steps its tabs the same way, but not while cleared.
    if (event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        const bool cell = (e->modifiers() & Qt::ControlModifier) && !(e->modifiers() & Qt::ShiftModifier);
        // BuildContextMenu expects window coordinates, while the event belongs to a viewport, so
        // the point goes through the screen position. Returning true keeps the list from handling
        // the event as well.
        BuildContextMenu(cell, mapFromGlobal(e->globalPos()))->popup(e->globalPos());
        return true;
    }
    return CFloatDlg::eventFilter(watched, event);
}

void CInfoDlg::contextMenuEvent(QContextMenuEvent* event)
{
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    // A menu opened from the keyboard has no meaningful mouse position, so it appears near the
    // window's top left corner.
    const QPoint local = keyboard ? QPoint(5, 5) : event->pos();
    const bool cell = (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::ShiftModifier);
    BuildContextMenu(cell, local)->popup(mapToGlobal(local));
}

// Ctrl without Shift asks for the cell menu, otherwise the row menu is built. `at` is in this
// window's coordinates. The menu deletes itself on closing, so callers show it and keep no
// pointer.
QMenu* CInfoDlg::BuildContextMenu(bool cellCopy, QPoint at)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](int id, const char* text, bool enabled) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    if (cellCopy) {
        CColorListCtrl* list = List(CurrentTab());
        const QModelIndex index = list->indexAt(list->viewport()->mapFrom(this, at));
        // popup returns before the user chooses, so the cell is remembered for OnCommand. A point
        // outside the cells stores -1 and disables the entry.
        m_menuRow = index.isValid() ? index.row() : -1;
        m_menuColumn = index.isValid() ? index.column() : -1;
        add(ID_COPY_CELL, "&Copy Cell", m_menuRow >= 0);
    } else {
        add(ID_INFO_COPY, "&Copy", true);
        add(ID_INFO_COPY_ALL, "Copy &All", true);
    }
    return menu;
}

// Works on the tab that is current when the command runs. An unknown id, or a cell copy without a
// cell, returns early and leaves both the clipboard and m_lastCopied as they were.
void CInfoDlg::OnCommand(int id)
{
    CColorListCtrl* list = List(CurrentTab());
    if (!list)
        return;
    QString text;
    switch (id) {
    case ID_INFO_COPY: text = list->GetRowsAsText(CColorListCtrl::SelectedRows, CColorListCtrl::TabSeparator); break;
    case ID_INFO_COPY_ALL: text = list->GetRowsAsText(CColorListCtrl::AllRows, CColorListCtrl::TabSeparator); break;
    case ID_COPY_CELL:
        if (m_menuRow < 0)
            return;
        text = list->GetRowText(m_menuRow, m_menuColumn);
        break;
    default: return;
    }
    m_lastCopied = text;
    CopyTextToClipboard(text);
}

}  // namespace quon
