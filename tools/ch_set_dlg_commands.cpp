// The Waveform Control's context menus and their commands: copying one channel's display settings onto
// another, the in-place comment edit, moving a channel, logic unit or XY pair to another graph, a logic
// unit's stacking position, an XY axis's source channel, the number format, and bringing a waveform or XY
// pair to the top by a double click.
#include "tools/ch_set_dlg.h"

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/code_page_edit.h"
#include "platform/color_list_ctrl.h"
#include "platform/text_codec.h"
#include "ports/tool_view_host.h"
#include "ports/xy_view_services.h"
#include "resources/string_table.h"
#include "tools/ch_set_wave_page.h"
#include "tools/core/ch_set_rows.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace quon {
namespace {

// Builds the context menus of the two lists and carries out their commands on the list's first
// selected row. A build starts from one full template menu, removes what does not apply to the
// row, and marks the current choices. A triggered item passes its id to OnListCommand, and the
// handler it picks looks up view, row and channel again, so it does not depend on the state at the
// time the menu was built. Handlers that change a view refresh it first and rewrite the affected
// list rows last. Copy and Paste share m_pasteSource and m_pasteKind, where a source of -1 means
// nothing has been copied.
constexpr int kGraphItems = 16;
// Both counts are what the template menu is created with. CheckAndCut later trims the popups to
// the counts the view reports, so a view with 4 graphs shows Graph 1 to Graph 4.
constexpr int kLogicPositionItems = 8;
// Positions of the items of "_INFO_CH_SET_LIST_".
constexpr int kPosCopy = 0;
constexpr int kPosPaste = 1;
// Position 2 is the separator and position 4 the Graph submenu, which the code below addresses
// with a literal 4. These numbers hold for the untouched template; removing an item moves the
// later ones down by one.
constexpr int kPosEditComment = 3;
constexpr int kPosLogicPosition = 5;
constexpr int kPosChSelect = 6;

// Keys of XY axis sources and paste sources: kind (0 analog, 2 pulse) << 16 | channel.
constexpr int KeyKind(int key) { return key >> 16; }
// Pulse channel 3 has the key 2 << 16 | 3 = 131075, which splits back into 2 and 3. Analog has
// kind 0, so an analog key equals the plain channel number.
constexpr int KeyChannel(int key) { return key & 0xFFFF; }

// Takes a zero-based graph and gives the sixteen items distinct mnemonics: 1 to 9, then 0, then
// letters. So g = 0 gives "Graph &1", g = 9 "Graph 1&0", g = 10 "Graph 11(&A)" and g = 15 "Graph
// 16(&F)".
QString GraphItemText(int g)
{
    if (g < 9)
        return QStringLiteral("Graph &%1").arg(g + 1);
    if (g == 9)
        return QStringLiteral("Graph 1&0");
    return QStringLiteral("Graph %1(&%2)").arg(g + 1).arg(QChar(u'A' + (g - 10)));
}

// Separators and submenu entries count as positions too, because QMenu::actions() includes them. A
// position out of range gives null.
QAction* ItemAt(QMenu* menu, int position)
{
    const QList<QAction*> items = menu->actions();
    return position >= 0 && position < items.size() ? items[position] : nullptr;
}

void RemoveAt(QMenu* menu, int position)
{
    if (QAction* a = ItemAt(menu, position))
        menu->removeAction(a);
}

// Looks at the menu's direct items and does not descend into submenus. Submenu entries are skipped
// because they carry no id of their own.
QAction* FindItem(QMenu* menu, int id)
{
    for (QAction* a : menu->actions())
        if (a->data().toInt() == id && !a->menu())
            return a;
    return nullptr;
}

// Null both for a missing position and for a plain item; CheckAndCut accepts null, so callers can
// pass the result straight on.
QMenu* SubMenuAt(QMenu* menu, int position)
{
    QAction* a = ItemAt(menu, position);
    return a ? a->menu() : nullptr;
}

// Marks item `checked` of a popup and deletes its items from `count` on.
void CheckAndCut(QMenu* popup, int checked, int count)
{
    if (!popup)
        return;
    // The list is a copy, so removing actions from the popup does not disturb the indices of the
    // loop. A `checked` of -1 leaves every remaining item unmarked.
    const QList<QAction*> items = popup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (i >= count) {
            // removeAction takes the item off the popup but does not destroy it; the action is a
            // child of the popup and is freed with it.
            popup->removeAction(items[i]);
            continue;
        }
        items[i]->setChecked(i == checked);
    }
}

// Paste stays greyed, or becomes "<name> &Paste" at position 1 with the same command.
void SetPasteItem(QMenu* menu, bool enabled, const std::string& name)
{
    QAction* paste = ItemAt(menu, kPosPaste);
    if (!paste)
        return;
    if (!enabled) {
        // The template's plain "&Paste CH Settings" text stays in this case, so callers may pass
        // an empty name when pasting is not possible.
        paste->setEnabled(false);
        return;
    }
    paste->setText(QString::fromStdString(FormatString(15255, name)));
    paste->setEnabled(true);
}

}  // namespace

// ---- Menus ----

QMenu* CChSetDlg::NewListMenu()
{
    // The menu deletes itself when it closes, so whoever pops it up must not delete it or keep the
    // pointer. One that is built but not shown lives on as a child of this window until the window
    // is destroyed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The id is stored as the action's data, for FindItem, and also captured by value for the
    // triggered handler, so changing an item's text or position later does not affect its command.
    const auto add = [this](QMenu* m, int id, const QString& text, bool checkable = false) {
        QAction* a = m->addAction(text);
        a->setData(id);
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, [this, id] { OnListCommand(id); });
        return a;
    };
    add(menu, ID_COPY_CH_SETTINGS, QStringLiteral("&Copy CH Settings"));
    add(menu, ID_PASTE_CH_SETTINGS, QStringLiteral("&Paste CH Settings"));
    menu->addSeparator();
    add(menu, ID_CH_EDIT_COMMENT, QStringLiteral("&Edit Comment"));
    QMenu* graphs = menu->addMenu(QStringLiteral("&Graph"));
    for (int g = 0; g < kGraphItems; ++g)
        add(graphs, ID_CH_GRAPH_FIRST + g, GraphItemText(g), true);
    QMenu* positions = menu->addMenu(QStringLiteral("&Logic Position"));
    for (int k = 0; k < kLogicPositionItems; ++k)
        add(positions, ID_CH_LOGIC_POSITION_FIRST + k, QStringLiteral("Posn &%1").arg(k + 1), true);
    QMenu* sources = menu->addMenu(QStringLiteral("C&H Select"));
    // A placeholder that marks where BuildXyListMenu inserts the source channels; it is removed
    // once they are in.
    add(sources, ID_CH_DUMMY_BEGIN, QStringLiteral("Dummy Begin"));
    return menu;
}

// A row whose id is -1 gets the template without the source submenu and nothing more. Otherwise
// the row's kind decides: logic rows are given their unit's graph and stacking position, analog
// and pulse rows their own graph and a Paste item.
QMenu* CChSetDlg::BuildChannelListMenu()
{
    IWaveView* view = WaveView();
    const int row = m_channelList->GetSelectedRow(0);
    if (!view || row < 0)
        return nullptr;
    const CWaveHeadInfo& head = view->GetDocument()->Header(0);
    QMenu* menu = NewListMenu();
    // The last entry goes first, so the positions of the other items stay valid for the calls
    // below.
    RemoveAt(menu, kPosChSelect);
    const int id = m_channelList->GetRowId(row);
    if (id == -1)
        return menu;
    const int kind = m_channelList->GetRowKind(row);
    const int graphs = view->GetGraphCount();
    QAction* edit = FindItem(menu, ID_CH_EDIT_COMMENT);
    edit->setEnabled(CanEditComment(row, nullptr, nullptr));
    if (kind == ChannelKindLogic) {
        const int unit = id / kLogicBitsPerUnit;
        CheckAndCut(SubMenuAt(menu, 4), view->GetLogicUnitGraph(unit), graphs);
        // With positions kept in percent, the stored value is no slot index and cannot be matched
        // to an item, so -1 leaves the popup unmarked.
        CheckAndCut(SubMenuAt(menu, kPosLogicPosition),
                    view->IsLogicPositionPercent() ? -1 : view->GetLogicUnitPosition(unit), view->GetLogicPositionCount());
        RemoveAt(menu, kPosCopy);
        RemoveAt(menu, kPosCopy);  // the separator that moved up
        menu->removeAction(FindItem(menu, ID_PASTE_CH_SETTINGS));
        return menu;
    }
    RemoveAt(menu, kPosLogicPosition);
    // Logic rows have already returned, so what is not pulse here is treated as analog.
    const int pasteKind = kind == ChannelKindPulse ? ChannelKindPulse : ChannelKindAnalog;
    // The source must exist, differ from this row and be of the same kind. After copying analog
    // channel 3, Paste is enabled on analog 5 but not on analog 3 or on pulse 5.
    const bool canPaste = m_pasteSource >= 0 && m_pasteSource != id && m_pasteKind == pasteKind;
    SetPasteItem(menu, canPaste,
                 !canPaste ? std::string()
                 : pasteKind == ChannelKindPulse ? head.GetPulseChannelName(0, m_pasteSource, 0)
                                                 : head.GetAnalogChannelName(0, m_pasteSource, 0));
    ChDisplayValues d;
    view->GetChannelDisplay(kind, id, d);
    CheckAndCut(SubMenuAt(menu, 4), d.graph, graphs);
    return menu;
}

// Translates the view's source code into the key form used here. The view marks a pulse channel
// with 1 in bits 16 to 23, while the key uses 2, so a view value of 0x10003 becomes 0x20003. Both
// rows of a pair hold the pair as their id, and row % 2 tells the axis: 0 for the first row, 1 for
// the second. The row must be a valid one holding a pair.
int CChSetDlg::XyAxisKey(IXyView& view, int row) const
{
    const int key = view.GetPairChannel(m_xyList->GetRowId(row), row % 2);
    const int kind = ((key >> 16) & 0xFF) == 1 ? ChannelKindPulse : ChannelKindAnalog;
    return kind << 16 | (key & 0xFFFF);
}

QMenu* CChSetDlg::BuildXyListMenu()
{
    IXyView* view = XyView();
    const int row = m_xyList->GetSelectedRow(0);
    if (!view || row < 0)
        return nullptr;
    const CWaveHeadInfo& head = view->GetDocument()->Header(0);
    QMenu* menu = NewListMenu();
    // After this and the next removal Copy and Paste still stand at 0 and 1, as SetPasteItem
    // needs, but Graph and the source submenu have moved up.
    RemoveAt(menu, kPosLogicPosition);
    menu->removeAction(FindItem(menu, ID_CH_EDIT_COMMENT));
    const int pair = m_xyList->GetRowId(row);
    if (pair == -1)
        return menu;
    const int key = XyAxisKey(*view, row);
    const bool canPaste = m_pasteSource != -1 && m_pasteSource != key && KeyKind(key) == m_pasteKind;
    SetPasteItem(menu, canPaste,
                 !canPaste ? std::string()
                 : KeyKind(m_pasteSource) == ChannelKindPulse ? head.GetPulseChannelName(0, KeyChannel(m_pasteSource), 0)
                                                              : head.GetAnalogChannelName(0, KeyChannel(m_pasteSource), 0));
    QMenu* graphs = nullptr;
    QMenu* sources = nullptr;
    // The submenus are told apart by title because their positions have shifted. With Logic
    // Position gone two are left, so the one that is not "&Graph" is the source list.
    for (QAction* a : menu->actions())
        if (a->menu())
            (a->menu()->title() == QStringLiteral("&Graph") ? graphs : sources) = a->menu();
    CheckAndCut(graphs, view->GetPairGraph(pair), view->GetPairGraphCount());
    if (sources) {
        QAction* dummy = FindItem(sources, ID_CH_DUMMY_BEGIN);
        // Inserting before the placeholder keeps the order of the calls: analog channels first,
        // then pulse channels, both ascending. The new actions belong to the submenu and are freed
        // with it.
        const auto insert = [&](int id, const std::string& name, bool checked) {
            auto* a = new QAction(QString::fromStdString(name), sources);
            a->setData(id);
            a->setCheckable(true);
            a->setChecked(checked);
            connect(a, &QAction::triggered, this, [this, id] { OnListCommand(id); });
            sources->insertAction(dummy, a);
        };
        // Analog channels must be both saved and wave-listed to be offered, pulse channels just
        // saved. Comparing the bare channel number with the key is enough here because an analog
        // key has kind 0.
        for (int ch = 0; ch < kAnalogSlotCount; ++ch)
            if (const AnalogChInfo* r = head.Analog(ch); r && r->Saved && r->WaveListed)
                insert(ID_CH_XY_ANALOG_FIRST + ch, head.GetAnalogChannelName(0, ch, 0), key == ch);
        for (int p = 0; p < kPulseChannelCount; ++p)
            if (const PulseChInfo* r = head.Pulse(p); r && r->Saved)
                insert(ID_CH_XY_PULSE_FIRST + p, head.GetPulseChannelName(0, p, 0), key == (ChannelKindPulse << 16 | p));
        sources->removeAction(dummy);
    }
    return menu;
}

void CChSetDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // Over the window's own area: the number format of a Variable-mode channel.
    const QPoint global = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    // A point inside the visible channel list is left alone, since that list has a menu of its
    // own. Elsewhere the page decides, and a null menu from it means none is shown.
    if (m_channelList->isVisible() && m_channelList->rect().contains(m_channelList->mapFromGlobal(global)))
        return;
    if (QMenu* menu = m_page->BuildContextMenu())
        menu->popup(global);
}

// ---- Commands ----

bool CChSetDlg::OnListCommand(int id)
{
    if (id == ID_COPY_CH_SETTINGS)
        OnCopyChSettings();
    else if (id == ID_PASTE_CH_SETTINGS)
        OnPasteChSettings();
    else if (id == ID_CH_EDIT_COMMENT)
        OnEditComment();
    else if (id >= ID_CH_GRAPH_FIRST && id <= ID_CH_GRAPH_LAST)
        SetGraphOfSelection(id - ID_CH_GRAPH_FIRST);
    else if (id >= ID_CH_LOGIC_POSITION_FIRST && id <= ID_CH_LOGIC_POSITION_LAST)
        SetLogicPosition(id - ID_CH_LOGIC_POSITION_FIRST);
    else if (id >= ID_CH_XY_ANALOG_FIRST && id <= ID_CH_XY_ANALOG_LAST)
        OnXySourceAnalog(id - ID_CH_XY_ANALOG_FIRST);
    else if (id >= ID_CH_XY_PULSE_FIRST && id <= ID_CH_XY_PULSE_LAST)
        OnXySourcePulse(id - ID_CH_XY_PULSE_FIRST);
    else if (id == ID_CH_FORMAT_FIXED || id == ID_CH_FORMAT_EXPONENT)
        OnNumberFormat(id);
    else
        return false;
    return true;
}

// Remembers which channel was copied, not its values: they are read at paste time, so changes made
// to the source in between are pasted too. A time-axis view stores the plain channel number, an XY
// view the combined key; for analog channels the two are equal. Logic rows are ignored and leave
// an earlier copy in place.
void CChSetDlg::OnCopyChSettings()
{
    if (WaveView()) {
        const int row = m_channelList->GetSelectedRow(0);
        const int kind = m_channelList->GetRowKind(row);
        if (row < 0 || kind == ChannelKindLogic)
            return;
        m_pasteSource = m_channelList->GetRowId(row);
        m_pasteKind = kind;
    } else if (IXyView* xy = XyView()) {
        const int row = m_xyList->GetSelectedRow(0);
        if (row < 0 || m_xyList->GetRowId(row) < 0)
            return;
        m_pasteSource = XyAxisKey(*xy, row);
        m_pasteKind = KeyKind(m_pasteSource);
    }
}

// One kind serves both channels, so source and target must be of the same kind. If either cannot
// be read, nothing is written. The target's own values are loaded first and overwritten field by
// field, because SetChannelScale receives the whole structure.
void CChSetDlg::PasteDisplaySettings(IWaveBaseView& view, int kind, int from, int to)
{
    ChDisplayValues source, target;
    if (!view.GetChannelDisplay(kind, from, source) || !view.GetChannelDisplay(kind, to, target))
        return;
    // The scale only: colour, graph, show, invert and gauge stay the target's.
    target.zoom = source.zoom;
    target.position = source.position;
    target.positionPercent = source.positionPercent;
    target.zoomIndex = source.zoomIndex;
    target.variable = source.variable;
    target.variableZoom = source.variableZoom;
    target.variablePosition = source.variablePosition;
    target.upper = source.upper;
    target.lower = source.lower;
    view.SetChannelScale(kind, to, target);
}

void CChSetDlg::OnPasteChSettings()
{
    if (IWaveView* view = WaveView()) {
        const int row = m_channelList->GetSelectedRow(0);
        const int id = m_channelList->GetRowId(row);
        const int kind = m_channelList->GetRowKind(row);
        // Repeats the conditions under which the menu enables Paste, as the command may arrive
        // when the selection or copied channel no longer fits. Limiting the kind to analog and
        // pulse also keeps logic rows out.
        if (m_pasteSource < 0 || (m_pasteKind != ChannelKindAnalog && m_pasteKind != ChannelKindPulse) || id == -1 ||
            id == m_pasteSource || kind != m_pasteKind)
            return;
        PasteDisplaySettings(*view, kind, m_pasteSource, id);
        UpdateTargetView(8);
        RefreshCursorWindows();
        m_page->Reload();
        UpdateChannelRow(kind, id);
    } else if (IXyView* xy = XyView()) {
        const int row = m_xyList->GetSelectedRow(0);
        if (row < 0 || m_xyList->GetRowId(row) < 0 || m_pasteSource == -1)
            return;
        const int key = XyAxisKey(*xy, row);
        if (key == m_pasteSource || KeyKind(key) != KeyKind(m_pasteSource))
            return;
        PasteDisplaySettings(*xy, KeyKind(key), KeyChannel(m_pasteSource), KeyChannel(key));
        UpdateTargetView(8);
        RefreshCursorWindows();
        m_page->Reload();
        // The scale belongs to the channel, not to the pair, and one channel may feed several
        // axes. So the rows of every pair using it are rewritten, not just the selected one.
        UpdateXyRowsOfChannel(KeyKind(key), KeyChannel(key));
    }
}

// The menu passes null for both outputs because it just needs the answer; OnEditComment takes kind
// and id, which are written on success alone. Logic ids number the bits across units: id /
// kLogicBitsPerUnit is the unit and the remainder the bit. Pulse rows need no more than a view and
// a valid row and id.
bool CChSetDlg::CanEditComment(int row, int* kindOut, int* idOut) const
{
    IWaveView* view = WaveView();
    const int id = m_channelList->GetRowId(row);
    const int kind = m_channelList->GetRowKind(row);
    if (!view || row < 0 || id < 0)
        return false;
    const CWaveHeadInfo& head = view->GetDocument()->Header(0);
    const int format = head.GetDataFormat();
    if (kind == ChannelKindLogic) {
        const LogicUnitInfo* unit = head.Logic(id / kLogicBitsPerUnit);
        if (!unit || !unit->Saved || !unit->LogicCh[static_cast<std::size_t>(id % kLogicBitsPerUnit)].DisplayOn)
            return false;
        // Data format 14 accepts comment edits for logic ids 0 to 15; later ones are refused.
        if (format == 14 && id >= 16)
            return false;
    } else if (kind == ChannelKindAnalog) {
        const AnalogChInfo* r = head.Analog(id);
        // Whether an analog comment is editable depends on data format and channel kind together:
        // format 11 refuses kind 2, format 14 refuses kinds 4 and 5.
        if (!r || (format == 11 && r->Kind == 2) || (format == 14 && (r->Kind == 4 || r->Kind == 5)))
            return false;
    }
    if (kindOut)
        *kindOut = kind;
    if (idOut)
        *idOut = id;
    return true;
}

void CChSetDlg::OnEditComment()
{
    const int row = m_channelList->GetSelectedRow(0);
    int kind = 0, id = 0;
    if (!CanEditComment(row, &kind, &id))
        return;
    // WaveView() is used without a null check because CanEditComment has just returned false for a
    // missing view.
    const CWaveHeadInfo& head = WaveView()->GetDocument()->Header(0);
    std::string comment;
    if (kind == ChannelKindAnalog)
        comment = head.GetChannelComment(0, id, false);
    else if (kind == ChannelKindPulse)
        comment = head.GetPulseComment(0, id);
    else
        comment = head.GetLogicComment(0, id / kLogicBitsPerUnit, id % kLogicBitsPerUnit);
    // The edit starts from the comment held in the header rather than from the cell's text, and is
    // limited to the header's maximum length.
    if (m_channelList->EditLabel(row, DecodeText(comment), head.GetCommentMaxLength())) {
        // This has to follow a successful EditLabel, which is what provides the edit it works on.
        KeepToCodePage(m_channelList->LabelEdit());
        // Blanks the cell while the edit is open. OnLabelEditEnded rewrites the row afterwards,
        // whether the edit was confirmed or cancelled.
        SetCell(m_channelList, row, 0, {});
    }
}

void CChSetDlg::OnLabelEditEnded(int row, const QString& text, bool confirmed)
{
    IWaveView* view = WaveView();
    // Kind and id are read from the row again, not carried over from OnEditComment, so the row
    // must still stand for the same channel when the edit ends.
    const int id = m_channelList->GetRowId(row);
    const int kind = m_channelList->GetRowKind(row);
    if (!view || id < 0)
        return;
    CQuonDoc* doc = view->GetDocument();
    if (confirmed) {
        // The header model only: the document's Overwrite writes it to the file.
        CWaveHeadInfo& head = doc->Header(0);
        const std::string comment = EncodeText(text);
        if (kind == ChannelKindAnalog)
            head.SetChannelComment(0, id, comment);
        else if (kind == ChannelKindPulse)
            head.SetPulseComment(0, id, comment);
        else
            head.SetLogicComment(0, id / kLogicBitsPerUnit, id % kLogicBitsPerUnit, comment);
    }
    // Runs after a cancel as well, since the cell was blanked when the edit opened. The document
    // is told afterwards, and just for a confirmed text.
    UpdateChannelRow(kind, id);
    if (confirmed)
        doc->OnChannelScalingChanged();
}

void CChSetDlg::SetGraphOfSelection(int graph)
{
    if (IWaveView* view = WaveView()) {
        const int row = m_channelList->GetSelectedRow(0);
        const int id = m_channelList->GetRowId(row);
        const int kind = m_channelList->GetRowKind(row);
        // The graph must be checked against the view's current count, because the command ids
        // cover more graphs than a view may have.
        if (id < 0 || graph < 0 || graph >= view->GetGraphCount())
            return;
        if (kind == ChannelKindLogic) {
            const int unit = id / kLogicBitsPerUnit;
            if (view->GetLogicUnitGraph(unit) == graph)
                return;
            view->SetLogicUnitGraph(unit, graph);
            UpdateTargetView(12);
            // The graph belongs to the whole logic unit, so the rows of all its bits are
            // rewritten, from unit * kLogicBitsPerUnit upwards, not just the selected one.
            for (int bit = 0; bit < kLogicBitsPerUnit; ++bit)
                UpdateChannelRow(kind, unit * kLogicBitsPerUnit + bit);
            return;
        }
        ChDisplayValues d;
        if (!view->GetChannelDisplay(kind, id, d) || d.graph == graph)
            return;
        view->SetChannelGraph(kind, id, graph);
        UpdateTargetView(12);
        UpdateChannelRow(kind, id);
    } else if (IXyView* xy = XyView()) {
        const int row = m_xyList->GetSelectedRow(0);
        const int pair = m_xyList->GetRowId(row);
        if (pair < 0 || graph < 0 || graph >= xy->GetPairGraphCount() || xy->GetPairGraph(pair) == graph)
            return;
        xy->SetPairGraph(pair, graph);
        UpdateTargetView(12);
        // A pair has one graph for both axes, so both of its rows change.
        UpdateXyRow(pair, 0);
        UpdateXyRow(pair, 1);
    }
}

// Takes a zero-based slot, so "Posn &1" arrives as 0. As with graphs, the position applies to the
// unit and the rows of all its bits are rewritten.
void CChSetDlg::SetLogicPosition(int position)
{
    IWaveView* view = WaveView();
    const int row = m_channelList->GetSelectedRow(0);
    const int id = m_channelList->GetRowId(row);
    if (!view || id < 0 || m_channelList->GetRowKind(row) != ChannelKindLogic)
        return;
    const int count = view->GetLogicPositionCount();
    if (position < 0 || position >= count)
        return;
    // Views that keep logic positions in percent take the stacked zero position of the slot.
    if (view->IsLogicPositionPercent())
        position = CWaveHeadInfo::GetStackedZeroPosition(static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(position));
    const int unit = id / kLogicBitsPerUnit;
    // Compared after the conversion above, so that both sides are in the unit the view stores:
    // percent or slot.
    if (view->GetLogicUnitPosition(unit) == position)
        return;
    view->SetLogicUnitPosition(unit, position);
    UpdateTargetView(0);
    for (int bit = 0; bit < kLogicBitsPerUnit; ++bit)
        UpdateChannelRow(ChannelKindLogic, unit * kLogicBitsPerUnit + bit);
}

void CChSetDlg::OnXySourceAnalog(int channel)
{
    IXyView* view = XyView();
    const int row = m_xyList->GetSelectedRow(0);
    const int pair = m_xyList->GetRowId(row);
    if (!view || pair < 0)
        return;
    const int axis = row % 2;
    // The key of an analog source is the bare channel number, so this is true just when the axis
    // already shows that analog channel. A pulse source of the same number has a larger key and
    // does not match.
    if (XyAxisKey(*view, row) == channel)
        return;
    view->SetPairChannel(pair, axis, 0, channel, 0);
    UpdateTargetView(12);
    RefreshCursorWindows();
    // The selection has not moved although its source channel has changed, so the row handler is
    // called directly here.
    OnListRowSelected(m_xyList, row);
    UpdateXyRow(pair, axis);
}

void CChSetDlg::OnXySourcePulse(int channel)
{
    IXyView* view = XyView();
    const int row = m_xyList->GetSelectedRow(0);
    const int pair = m_xyList->GetRowId(row);
    if (!view || pair < 0)
        return;
    const int axis = row % 2;
    if (XyAxisKey(*view, row) == (ChannelKindPulse << 16 | channel))
        return;
    // The last argument, 1, marks a pulse channel, where OnXySourceAnalog passes 0. XyAxisKey
    // reads this mark back and turns it into kind 2, so pulse 3 is passed as 3 with 1 and compared
    // above as 131075.
    view->SetPairChannel(pair, axis, 0, channel, 1);
    UpdateTargetView(12);
    RefreshCursorWindows();
    OnListRowSelected(m_xyList, row);
    UpdateXyRow(pair, axis);
}

void CChSetDlg::OnListDoubleClicked(CColorListCtrl* list)
{
    // Works on the first selected row, not on a clicked position. In the XY list both rows of a
    // pair carry the same id, so either one raises the whole pair.
    const int row = list->GetSelectedRow(0);
    const int id = list->GetRowId(row);
    if (list == m_channelList) {
        // Logic rows, and pulse rows (the drawing order holds analog channels only), do nothing.
        IWaveView* view = WaveView();
        if (view && id >= 0 && list->GetRowKind(row) == ChannelKindAnalog)
            view->BringAnalogToFront(id, true);
    } else if (IXyView* view = XyView(); view && id >= 0) {
        view->BringPairToTop(id, true);
    }
}

}  // namespace quon
