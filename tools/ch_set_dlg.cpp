/*
 * Keeps two stacked lists, one with the channels of the active time-axis view and one with two
 * rows for each pair of the active XY view, beside a page that edits the selected row.
 * UpdateChannelList picks the list and rebuilds its rows, while the Refresh and Update methods
 * rewrite cells in place. Each row carries an id and a kind, through which the list handlers find
 * what to change. Changes go straight to the view, with no OK step. m_cleared marks the emptied
 * window, and m_checkNotify mutes check signals that the dialog causes itself.
 */
#include "tools/ch_set_dlg.h"

#include "common/profile.h"
#include "common/profile_values.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "ports/tool_view_host.h"
#include "ports/xy_view_services.h"
#include "resources/string_table.h"
#include "tools/ch_set_wave_page.h"
#include "tools/core/ch_set_rows.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace quon {
namespace {

constexpr const char* kSection = "ChSetDlg";
constexpr int kDefaultWidth = 100;
// Serves as the smallest width the user can drag to and as the floor for stored widths.
constexpr int kMinWidth = 10;

// The XY list's columns after "XY No.": Graph, CH, then the scale cells.
constexpr int kXyGraphColumn = 1;
constexpr int kXyChannelColumn = 2;

// A pair's key holds the kind in bits 16 to 23 and the channel number in the low 16 bits: 0x10003
// is pulse channel 3 and 0x00003 is analog channel 3. Every kind byte other than 1 counts as
// analog.
int PairKind(int key)
{
    return ((key >> 16) & 0xFF) == 1 ? ChannelKindPulse : ChannelKindAnalog;
}

}  // namespace

// m_views is null when the host does not also offer IToolViewHost; XyView and ShowMessage test for
// that.
CChSetDlg::CChSetDlg(IFloatDlgHost& host, QWidget* parent)
    : CFloatDlg(host, 200, kSection, QStringLiteral("Waveform Control"), parent),
      m_views(dynamic_cast<IToolViewHost*>(&host))
{
    pickColor = [](ColorRef& colour, QWidget* owner) {
        // Static, so the sixteen custom colours last from one use of the picker to the next until
        // the program ends.
        static std::array<ColorRef, 16> custom{};
        return PickColor(colour, &custom, owner);
    };
    m_widths.fill(kDefaultWidth);
    m_xyWidths.fill(kDefaultWidth);

    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);
    m_lists = new QStackedLayout;
    // Both lists share the same handlers. Each connection carries its list along, and the handler
    // compares it with m_channelList to know which kind of view it serves.
    const auto makeList = [this](int id) {
        auto* list = new CColorListCtrl(this);
        list->setObjectName(QString::number(id));
        list->SetCheckBoxes(true);
        list->SetFullRowSel(true);
        list->SetSwatchClickMode(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->header()->setMinimumSectionSize(kMinWidth);
        connect(list, &CColorListCtrl::checkChanged, this, [this, list](int row) { OnListCheckChanged(list, row); });
        connect(list, &CColorListCtrl::stateChanged, this, [this, list](int row) { OnListSwatchClicked(list, row); });
        connect(list, &CColorListCtrl::rowSelected, this, [this, list](int row) { OnListRowSelected(list, row); });
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
            QMenu* menu = list == m_channelList ? BuildChannelListMenu() : BuildXyListMenu();
            if (!menu)
                return;
            activateWindow();
            menu->popup(list->viewport()->mapToGlobal(pos));
        });
        connect(list, &QAbstractItemView::doubleClicked, this, [this, list] { OnListDoubleClicked(list); });
        return list;
    };
    m_channelList = makeList(IDC_CHANNEL_LIST);
    m_xyList = makeList(IDC_XY_LIST);
    connect(m_channelList, &CColorListCtrl::labelEditEnded, this, &CChSetDlg::OnLabelEditEnded);
    // String table ids in column order: the name first, then one title for each of the six cells
    // that WriteWaveRow fills.
    const int channelTitles[kChannelColumns] = {15049, 15068, 15225, 15228, 15055, 15065, 15066};
    for (int c = 0; c < kChannelColumns; ++c)
        m_channelList->InsertColumn(QString::fromStdString(LoadString(channelTitles[c])), c, kDefaultWidth,
                                    Qt::AlignRight);
    const int xyTitles[kXyColumns] = {15170, 15068, 15049, 15225, 15228, 15055, 15065, 15066};
    for (int c = 0; c < kXyColumns; ++c)
        m_xyList->InsertColumn(QString::fromStdString(LoadString(xyTitles[c])), c, kDefaultWidth, Qt::AlignRight);
    m_lists->addWidget(m_channelList);
    m_lists->addWidget(m_xyList);
    top->addLayout(m_lists, 1);

    m_group = new QGroupBox(this);
    m_group->setObjectName(QString::number(IDC_GROUP));
    auto* groupLayout = new QVBoxLayout(m_group);
    m_page = new CChSetWavePage(*this, m_group);
    groupLayout->addWidget(m_page);
    groupLayout->addStretch(1);
    top->addWidget(m_group, 0);
    ShowList(m_channelList);
    resize(760, 340);
}

CChSetDlg::~CChSetDlg() = default;

// ---- Window life ----

void CChSetDlg::OnCreateWindow()
{
    Profile& profile = Host().GetToolDlgProfile();
    // 1 selects the exponent format, which is also the default when nothing is stored.
    m_exp = profile.GetInt(kSection, "Exp", 1);
    GetProfileColumnWidths(profile, kSection, "ColWidth", m_widths, kDefaultWidth);
    GetProfileColumnWidths(profile, kSection, "ColXyWidth", m_xyWidths, kDefaultWidth);
    ApplyColumnWidths();
    m_cleared = false;
}

void CChSetDlg::OnCloseWindow()
{
    // Done first, so that a view update the page still holds back goes out before the window
    // closes.
    m_page->FlushViewUpdate();
    Profile& profile = Host().GetToolDlgProfile();
    profile.WriteInt(kSection, "Exp", m_exp);
    // The widths are taken from the headers, because m_widths and m_xyWidths still hold what was
    // read when the window opened.
    WriteProfileColumnWidths(profile, kSection, "ColWidth", m_channelList->header(), kChannelColumns);
    WriteProfileColumnWidths(profile, kSection, "ColXyWidth", m_xyList->header(), kXyColumns);
}

void CChSetDlg::ApplyColumnWidths()
{
    // A stored width below the minimum is raised, so a 3 in the profile gives a column of 10.
    for (int c = 0; c < kChannelColumns; ++c)
        m_channelList->setColumnWidth(c, std::max(m_widths[static_cast<std::size_t>(c)], kMinWidth));
    for (int c = 0; c < kXyColumns; ++c)
        m_xyList->setColumnWidth(c, std::max(m_xyWidths[static_cast<std::size_t>(c)], kMinWidth));
}

bool CChSetDlg::event(QEvent* event)
{
    const bool deactivate = event->type() == QEvent::WindowDeactivate;
    // The focus is noted before the base class handles the deactivation, and the held-back view
    // update is sent after it.
    if (deactivate)
        m_page->RememberFocus();
    const bool result = CFloatDlg::event(event);
    if (deactivate)
        m_page->FlushViewUpdate();
    return result;
}

void CChSetDlg::RestoreFocus()
{
    m_page->RestoreFocus();
    CFloatDlg::RestoreFocus();
}

// Only stores the flag, turning any nonzero number into 1. The caller has to rewrite the rows, as
// OnNumberFormat does.
void CChSetDlg::SetExp(int exp)
{
    m_exp = exp ? 1 : 0;
}

void CChSetDlg::OnNumberFormat(int id)
{
    SetExp(id == ID_CH_FORMAT_EXPONENT ? 1 : 0);
    if (WaveView()) {
        RefreshWaveRows();
        // The page shows the channel of the selected row, so without a selection there is nothing
        // to reload.
        if (m_channelList->GetSelectedRow(0) >= 0)
            m_page->Reload();
    } else if (XyView()) {
        if (m_xyList->GetSelectedRow(0) >= 0)
            m_page->Reload();
        RefreshXyRows();
    }
}

// ---- Views ----

IWaveView* CChSetDlg::WaveView() const
{
    IWaveView* view = const_cast<CChSetDlg*>(this)->Host().GetActiveWaveView();
    // A view without a document counts as no view. Callers depend on this and use GetDocument
    // without testing it.
    return view && view->GetDocument() ? view : nullptr;
}

IXyView* CChSetDlg::XyView() const
{
    // An active time-axis view takes precedence, so this and WaveView never both return a view.
    // ActiveView and the either-or branches of this dialog count on that.
    if (WaveView() || !m_views)
        return nullptr;
    IXyView* view = m_views->GetActiveXyView();
    return view && view->GetDocument() ? view : nullptr;
}

IWaveBaseView* CChSetDlg::ActiveView() const
{
    if (IWaveView* wave = WaveView())
        return wave;
    return XyView();
}

CQuonDoc* CChSetDlg::Document() const
{
    const IWaveBaseView* view = ActiveView();
    return view ? view->GetDocument() : nullptr;
}

// The siblings get the same hint as the active view; without a view nothing happens.
void CChSetDlg::UpdateTargetView(int hint)
{
    if (IWaveBaseView* view = ActiveView()) {
        view->RefreshView(hint);
        view->RefreshSiblingViews(hint);
    }
}

void CChSetDlg::RefreshCursorWindows()
{
    if (CQuonDoc* doc = Document()) {
        doc->UpdateVoltCsrDlg();
        doc->UpdateXyCsrDlg();
    }
}

void CChSetDlg::ShowMessage(const std::string& text)
{
    if (m_views)
        m_views->GetToolDlgMessages().Show(text, MsgIcon::Warning);
}

void CChSetDlg::RefreshWindowsAfterInvert()
{
    RefreshCursorWindows();
    if (CQuonDoc* doc = Document())
        doc->UpdateCsrDlg();
    // The info window is reached through another interface that the host may not offer, and the
    // window itself may be absent, so each step is tested.
    if (auto* tools = dynamic_cast<IToolDlgSet*>(&Host()))
        if (IInfoDlg* info = tools->GetInfoDlg())
            info->UpdateContents(true);
}

// ---- The lists ----

void CChSetDlg::UpdateChannelList(bool rebuild)
{
    if (!IsCreated())
        return;
    UpdateTitle(true);
    IWaveView* wave = WaveView();
    IXyView* xy = wave ? nullptr : XyView();
    if (!wave && !xy) {
        // The page and the source view are reset here because ClearContents returns early when the
        // window is already cleared.
        m_page->ResetPage();
        SetSourceView(nullptr);
        ClearContents();
        return;
    }
    IWaveBaseView* view = wave ? static_cast<IWaveBaseView*>(wave) : xy;
    const bool same = SetSourceView(view);
    // Read before the flag is lowered: after ClearContents the channel list is empty, so even an
    // unchanged view needs its rows built again.
    const bool wasCleared = m_cleared;
    m_cleared = false;
    if (same && !rebuild && !wasCleared)
        return;
    m_group->setEnabled(true);
    m_channelList->setEnabled(true);
    ShowList(wave ? m_channelList : m_xyList);
    if (wave)
        RebuildWaveRows(*wave);
    else
        RebuildXyRows(*xy);
    // A paste source taken from the old rows must not outlive them.
    m_pasteSource = -1;
    m_pasteKind = 0;
}

void CChSetDlg::RebuildWaveRows(IWaveView& view)
{
    const CWaveHeadInfo& head = view.GetDocument()->Header(0);
    // An open label edit belongs to a row that is about to be deleted, so it is ended first.
    m_channelList->EndLabelEdit(false);
    m_channelList->setUpdatesEnabled(false);
    m_channelList->DeleteAllRows();
    for (const ChSetRow& r : BuildChannelRows(head)) {
        ChDisplayValues d;
        view.GetChannelDisplay(r.kind, r.id, d);
        // The id and kind stored here are what later calls use to find the channel; the row number
        // is only a position.
        const int row = m_channelList->InsertRow(m_channelList->GetRowCount(), {}, r.id, d.color, r.kind, 1);
        WriteWaveRow(row, view, head);
    }
    m_channelList->setUpdatesEnabled(true);
    // The view remembers the row last selected for it. A number that does not fit the new rows,
    // such as 12 in a list of 8, falls back to 0, and SelectRow ignores even that when the list is
    // empty.
    int row = view.GetChSetRow();
    if (row < 0 || row >= m_channelList->GetRowCount())
        row = 0;
    SelectRow(m_channelList, row);
}

void CChSetDlg::RebuildXyRows(IXyView& view)
{
    const CWaveHeadInfo& head = view.GetDocument()->Header(0);
    m_xyList->setUpdatesEnabled(false);
    m_xyList->DeleteAllRows();
    // Each pair gets two neighbouring rows, axis 0 and then axis 1, and both carry the pair number
    // as id. The rest of the dialog relies on row = 2 * pair + axis, so this list must keep its
    // order.
    for (int pair = 0; pair < kXyPairCount; ++pair)
        for (int axis = 0; axis < 2; ++axis) {
            const std::string text = FormatString(axis ? 15220 : 15219, pair + 1, 0);
            const int row = m_xyList->InsertRow(m_xyList->GetRowCount(), QString::fromStdString(text), pair,
                                                view.GetPairColor(pair), kChSetKindXy, 1);
            WriteXyRow(row, view, head);
        }
    m_xyList->setUpdatesEnabled(true);
    int row = view.GetChSetRow();
    if (row < 0 || row >= m_xyList->GetRowCount())
        row = 0;
    SelectRow(m_xyList, row);
}

// Writes only text that differs, so a refresh without changes leaves the list alone.
void CChSetDlg::SetCell(CColorListCtrl* list, int row, int column, const std::string& text)
{
    const QString q = DecodeText(text);
    if (list->GetRowText(row, column) != q)
        list->SetRowText(row, column, q);
}

void CChSetDlg::SetCheck(CColorListCtrl* list, int row, bool checked)
{
    if (list->GetRowCheck(row) == checked)
        return;
    // The list reports this write through the same signal as a click. Without the mute, showing
    // the view's state would send it back to the view and refresh the other windows again.
    m_checkNotify = false;
    list->SetRowCheck(row, checked);
    m_checkNotify = true;
}

void CChSetDlg::SetColor(CColorListCtrl* list, int row, ColorRef colour)
{
    if (const CColorListItem* item = list->GetRowItem(row); item && item->colour != colour)
        list->SetRowColor(row, colour);
}

void CChSetDlg::WriteWaveRow(int row, IWaveView& view, const CWaveHeadInfo& head)
{
    const int id = m_channelList->GetRowId(row);
    const int kind = m_channelList->GetRowKind(row);
    ChDisplayValues d;
    view.GetChannelDisplay(kind, id, d);
    SetCheck(m_channelList, row, d.show != 0);
    SetCell(m_channelList, row, 0, ChannelRowName(head, kind, id));
    SetColor(m_channelList, row, d.color);
    ChSetCells cells;
    if (kind == ChannelKindLogic) {
        // A logic id counts bits across all units, so the division gives the unit. Graph and
        // position belong to the unit, and all of its bits show the same ones.
        const int unit = id / kLogicBitsPerUnit;
        cells = LogicCells(view.GetLogicUnitGraph(unit), view.GetLogicUnitPosition(unit), view.IsLogicPositionPercent());
    } else {
        const double span = view.GetVerticalSpan();
        const ChannelScale scale = kind == ChannelKindPulse ? PulseChannelScale(head, id, span)
                                                            : AnalogChannelScale(head, id, span);
        cells = ScaleCells(scale, d, kind, m_exp != 0);
    }
    // Column 0 holds the name, so cells 0 to 5 go to columns 1 to 6.
    for (int c = 0; c < 6; ++c)
        SetCell(m_channelList, row, c + 1, cells[static_cast<std::size_t>(c)]);
}

void CChSetDlg::WriteXyRow(int row, IXyView& view, const CWaveHeadInfo& head)
{
    // Reverses row = 2 * pair + axis: row 5 is pair 2, axis 1.
    const int pair = row / 2;
    const int axis = row % 2;
    const int key = view.GetPairChannel(pair, axis);
    const int kind = PairKind(key);
    const int channel = key & 0xFFFF;
    // The check box and the graph text belong to the pair as a whole, so only its first row shows
    // them.
    if (axis == 0)
        SetCheck(m_xyList, row, view.IsPairShown(pair));
    SetColor(m_xyList, row, view.GetPairColor(pair));
    SetCell(m_xyList, row, kXyGraphColumn, axis == 0 ? GraphCellText(view.GetPairGraph(pair)) : std::string());
    SetCell(m_xyList, row, kXyChannelColumn, ChannelNameWithUnit(head, kind, channel));
    ChDisplayValues d;
    view.GetChannelDisplay(kind, channel, d);
    const double span = view.GetVerticalSpan();
    const ChannelScale scale =
        kind == ChannelKindPulse ? PulseChannelScale(head, channel, span) : AnalogChannelScale(head, channel, span);
    const ChSetCells cells = ScaleCells(scale, d, kind, m_exp != 0);
    // Cell 0 is left out because the graph column was filled from the pair above. Cells 1 to 5 go
    // to columns 3 to 7, behind the pair name, graph and channel.
    for (int c = 1; c < 6; ++c)
        SetCell(m_xyList, row, c + 2, cells[static_cast<std::size_t>(c)]);
}

// Rewrites cells without replacing rows, so the selection stays. With an XY view active it does
// nothing, and RefreshXyRows is its counterpart there.
void CChSetDlg::RefreshWaveRows()
{
    if (!IsCreated())
        return;
    IWaveView* view = WaveView();
    if (!view)
        return;
    const CWaveHeadInfo& head = view->GetDocument()->Header(0);
    for (int row = 0; row < m_channelList->GetRowCount(); ++row)
        WriteWaveRow(row, *view, head);
}

void CChSetDlg::RefreshXyRows()
{
    if (!IsCreated())
        return;
    IXyView* view = XyView();
    if (!view)
        return;
    const CWaveHeadInfo& head = view->GetDocument()->Header(0);
    for (int row = 0; row < m_xyList->GetRowCount(); ++row)
        WriteXyRow(row, *view, head);
}

// Reloads the page and then the rows that show the same channel. A time-axis view has one such
// row, but in an XY view several pairs may use the channel, so all matching rows are rewritten.
void CChSetDlg::RefreshWavePage()
{
    if (!IsCreated())
        return;
    m_page->Reload();
    if (WaveView())
        UpdateChannelRow(m_page->GetKind(), m_page->GetChannel());
    else
        UpdateXyRowsOfChannel(m_page->GetKind(), m_page->GetChannel());
}

void CChSetDlg::UpdateChannelRow(int kind, int channel)
{
    IWaveView* view = WaveView();
    const int row = FindChannelRow(kind, channel);
    if (!IsCreated() || !view || row < 0)
        return;
    WriteWaveRow(row, *view, view->GetDocument()->Header(0));
}

void CChSetDlg::UpdateXyRow(int pair, int axis)
{
    IXyView* view = XyView();
    const int row = 2 * pair + axis;
    // The list may hold no rows yet, so the computed row is checked against the count.
    if (!IsCreated() || !view || row < 0 || row >= m_xyList->GetRowCount())
        return;
    WriteXyRow(row, *view, view->GetDocument()->Header(0));
}

void CChSetDlg::UpdateXyRowsOfChannel(int kind, int channel)
{
    IXyView* view = XyView();
    if (!view)
        return;
    for (int pair = 0; pair < kXyPairCount; ++pair)
        for (int axis = 0; axis < 2; ++axis) {
            const int key = view->GetPairChannel(pair, axis);
            // Kind and number must both match, since analog channel 3 and pulse channel 3 have the
            // same low 16 bits.
            if (PairKind(key) == kind && (key & 0xFFFF) == channel)
                UpdateXyRow(pair, axis);
        }
}

int CChSetDlg::FindChannelRow(int kind, int channel) const
{
    for (int row = 0; row < m_channelList->GetRowCount(); ++row)
        if (m_channelList->GetRowKind(row) == kind && m_channelList->GetRowId(row) == channel)
            return row;
    return -1;
}

void CChSetDlg::ShowList(CColorListCtrl* list)
{
    // The stacked layout lays out only its current widget: a list merely made visible keeps the size it
    // had before it was ever laid out.
    m_lists->setCurrentWidget(list);
}

void CChSetDlg::SelectRow(CColorListCtrl* list, int row)
{
    // Also takes the -1 that FindChannelRow returns for a channel not listed, so callers pass its
    // result on untested.
    if (row < 0 || row >= list->GetRowCount())
        return;
    const QModelIndex index = list->model()->index(row, 0);
    // The first call selects the whole row and drops any other selection. The current index then
    // moves with NoUpdate so that it does not change the selection a second time.
    list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    list->scrollTo(index);
}

void CChSetDlg::SelectChannelRow(int kind, int channel)
{
    if (IsCreated())
        SelectRow(m_channelList, FindChannelRow(kind, channel));
}

void CChSetDlg::SelectXyRow(int pair)
{
    if (IsCreated())
        SelectRow(m_xyList, 2 * pair);
}

// Does its work once; later calls return until UpdateChannelList or a new window lowers m_cleared.
// Rows of the XY list may remain behind the channel list, and RebuildXyRows replaces them before
// that list is used again.
void CChSetDlg::ClearContents()
{
    if (m_cleared)
        return;
    m_cleared = true;
    m_group->setTitle({});
    m_group->setEnabled(false);
    m_channelList->DeleteAllRows();
    ShowList(m_channelList);
    m_channelList->setEnabled(false);
    m_page->ResetPage();
    CFloatDlg::ClearContents();
}

// ---- Notifications of the lists ----

void CChSetDlg::OnListCheckChanged(CColorListCtrl* list, int row)
{
    if (!m_checkNotify)
        return;
    const int id = list->GetRowId(row);
    const bool checked = list->GetRowCheck(row);
    if (list == m_channelList) {
        IWaveView* view = WaveView();
        if (!view)
            return;
        view->SetChannelShow(list->GetRowKind(row), id, checked ? 1 : 0);
        UpdateTargetView(6);
        view->GetDocument()->UpdateToolDlgs(DlgUpdateChannels);
    } else {
        IXyView* view = XyView();
        // The shown state of a pair sits on its first row, so a check change on the second row,
        // which has an odd number, is ignored.
        if (!view || row % 2 != 0)
            return;
        view->SetPairShown(id, checked);
        UpdateTargetView(6);
        view->GetDocument()->UpdateToolDlgs(DlgUpdateXyPairs);
    }
}

void CChSetDlg::OnListSwatchClicked(CColorListCtrl* list, int row)
{
    const int id = list->GetRowId(row);
    if (list == m_channelList) {
        IWaveView* view = WaveView();
        const int kind = list->GetRowKind(row);
        ChDisplayValues d;
        if (!view || !view->GetChannelDisplay(kind, id, d))
            return;
        // The picker works on a local copy, so cancelling it leaves view and list as they were.
        ColorRef colour = d.color;
        if (!pickColor(colour, this))
            return;
        view->SetChannelColor(kind, id, colour);
        list->SetRowColor(row, colour);
        UpdateTargetView(6);
    } else {
        IXyView* view = XyView();
        if (!view)
            return;
        ColorRef colour = view->GetPairColor(id);
        if (!pickColor(colour, this))
            return;
        view->SetPairColor(id, colour);
        // Both rows of a pair share its colour, so both swatches change: pair 3 has rows 6 and 7.
        list->SetRowColor(2 * id, colour);
        list->SetRowColor(2 * id + 1, colour);
        UpdateTargetView(6);
    }
}

void CChSetDlg::OnListRowSelected(CColorListCtrl* list, int)
{
    // The row passed in is not used. With several rows selected, the page follows the first of
    // them; with none, it stays on the channel it had.
    const int first = list->GetSelectedRow(0);
    if (first < 0)
        return;
    const CQuonDoc* doc = Document();
    int kind = -1, channel = -1;
    if (list == m_channelList) {
        IWaveView* view = WaveView();
        if (!view)
            return;
        kind = list->GetRowKind(first);
        channel = list->GetRowId(first);
        if (kind == ChannelKindLogic)
            m_page->LoadLogicChannel(channel);
        else if (kind == ChannelKindPulse)
            m_page->LoadPulseChannel(channel);
        else
            m_page->LoadAnalogChannel(channel);
        // Stored in the view, so each view gets its own row back when RebuildWaveRows runs for it.
        view->SetChSetRow(first);
    } else {
        IXyView* view = XyView();
        if (!view)
            return;
        // The id of an XY row is its pair and the parity of the row number is its axis, so the row
        // leads to a channel key, which is split as in WriteXyRow.
        const int key = view->GetPairChannel(list->GetRowId(first), first % 2);
        kind = PairKind(key);
        channel = key & 0xFFFF;
        if (kind == ChannelKindPulse)
            m_page->LoadPulseChannel(channel);
        else
            m_page->LoadAnalogChannel(channel);
        view->SetChSetRow(first);
    }
    if (!doc)
        return;
    const CWaveHeadInfo& head = doc->Header(0);
    std::string caption;
    // The logic id is split into unit and bit: with eight bits per unit, id 11 would be bit 3 of
    // unit 1.
    if (kind == ChannelKindLogic)
        caption = head.GetLogicChannelName(0, channel / kLogicBitsPerUnit, channel % kLogicBitsPerUnit, 0);
    else
        caption = ChannelNameWithUnit(head, kind, channel);
    m_group->setTitle(DecodeText(caption));
}

}  // namespace quon
