/*
 * Builds the time-axis view's popup menus from constant row tables, works out the state of their
 * commands, runs them and picks the popup for a right click. A click is hit-tested, and the result
 * leads either to a popup found by its path or to the menu of the channel under the pointer. The
 * part, the point and the channel are noted in the view's context record before the menu opens.
 * StateOf and Run sort a command by the same groups, namely the frame's actions, commands posted
 * through the frame, template commands and the view's own, so a command that changes group must
 * change in both.
 */
#include "views/wave/wave_view_menus.h"

#include "platform/color_menu.h"
#include "views/common/view_menu_table.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view_p.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <initializer_list>
#include <span>

namespace quon {
namespace {

// Placeholders in the row tables: FillBuiltItems gives the first three their items, one per time
// step, graph or logic position. They share the id field with commands, separators and popup
// markers, so their values must differ from all of those.
constexpr int kTimeSteps = -5;   // "%s/DIV", ID_TIME_STEP_FIRST + step, lowest to highest
constexpr int kGraphItems = -6;  // "Graph &%d", ID_TO_GRAPH_FIRST + k - 1 for k = 1 .. graph count
constexpr int kPosnItems = -7;   // "Posn &%d", ID_POSITION_FIRST + k - 1 for k = 1 .. logic positions
constexpr int kNoHandler = -9;   // an item nobody answers: always disabled

// Commands the view leaves to others: its frame's, and the application's (posted through the frame).
constexpr int kFrameCommands[] = {ID_SPLIT_WINDOW, ID_WAVE_TOOL_BAR, ID_WAVE_STATUS_BAR};
// These need a frame to go through, so without one they are disabled. Run emits the id and leaves
// the work to whoever is connected.
constexpr int kAppCommands[] = {ID_SYNC_MODE, ID_OVERWRITE, ID_LOAD_WAVE_SETTING, ID_CAPTURE};

// In these tables id 0 is a separator, and kMenuPopup opens a submenu that lasts until
// kMenuEndPopup. Several tables are strung together into one popup, so each must close the
// submenus it opens. The text after a tab is shown in the shortcut column and binds no key by
// itself.
constexpr MenuRow kGeneralRows[] = {
    {ID_SET_DISPLAY_RANGE, "Set Display Ran&ge...\tCtrl+Z"},
    {ID_ZOOM_IN, "Zoom &In\tCtrl+E"},
    {ID_ZOOM_OUT, "Zoom &Out\tCtrl+D"},
    {0},
    {ID_REFRESH, "&Refresh\tF5"},
    {0},
    {kMenuPopup, "&Show"},
    {ID_TITLE_COMMENT, "&Title Comment"},
    {ID_GRAPH_NAME, "&Graph Name"},
    {ID_LEGEND, "&Legend"},
    {ID_CH_MARKER, "&CH Marker"},
    {ID_TIME_VALUE, "Ti&me Value"},
    {ID_TIME_SCROLL_BAR, "&Scroll Bar"},
    {ID_SUB_CAPTION, "Sub Ca&ption"},
    {ID_VOLTAGE_TOOLTIP, "&Voltage Tooltip"},
    {0},
    {ID_WAVE_TOOL_BAR, "&Tool Bar"},
    {ID_WAVE_STATUS_BAR, "&Status Bar"},
    {kMenuEndPopup},
    {ID_SPLIT_WINDOW, "S&plit Window"},
    {0},
    {kMenuPopup, "Temp&late"},
    {ID_TEMPLATE_LOAD, "&Load..."},
    {ID_TEMPLATE_SAVE, "&Save..."},
    {ID_TEMPLATE_AUTO_LOAD, "&Automatically Load"},
    {kMenuEndPopup},
    {ID_CAPTURE, "&Capture\tCtrl+C"},
    {kMenuPopup, "&Settings"},
    {ID_GRAPH_SETTINGS, "&Graph Settings...\tCtrl+G"},
    {kMenuEndPopup},
};

// One complete submenu, so that it can be put after the rows of the waveform, marker and cursor
// popups alike.
constexpr MenuRow kJumpRows[] = {
    {kMenuPopup, "&Jump"},
    {ID_JUMP_CURSOR_A, "Cursor &A"},
    {ID_JUMP_CURSOR_B, "Cursor &B"},
    {0},
    {ID_JUMP_SECTION_START, "Section &Start"},
    {ID_JUMP_SECTION_END, "Section &End"},
    {0},
    {ID_JUMP_SEARCH_POINT, "Sea&rch Point"},
    {ID_JUMP_TRIGGER, "&Trigger Point"},
    {ID_JUMP_POST_TRIGGER, "To &Post Trigger"},
    {0},
    {ID_JUMP_0_PERCENT, "0%"},
    {ID_JUMP_25_PERCENT, "25%"},
    {ID_JUMP_50_PERCENT, "50%"},
    {ID_JUMP_75_PERCENT, "75%"},
    {ID_JUMP_100_PERCENT, "100%"},
    {kMenuEndPopup},
};

// The time steps are a placeholder because their range and labels come from the view's state; the
// volt zoom factors are fixed rows.
constexpr MenuRow kWaveformRows[] = {
    {kMenuPopup, "Time &Axis"},
    {ID_TIME_WHOLE, "&Whole\tAlt+D"},
    {0},
    {kTimeSteps},
    {kMenuEndPopup},
    {kMenuPopup, "&Volt Axis Zoom"},
    {ID_VOLT_ZOOM_1_20, "1/20"},
    {ID_VOLT_ZOOM_1_15, "1/15"},
    {ID_VOLT_ZOOM_1_10, "1/10"},
    {ID_VOLT_ZOOM_1_5, "1/5"},
    {ID_VOLT_ZOOM_1_4, "1/4"},
    {ID_VOLT_ZOOM_1_3, "1/3"},
    {ID_VOLT_ZOOM_1_2, "1/2"},
    {ID_VOLT_ZOOM_X1, "x1"},
    {ID_VOLT_ZOOM_X2, "x2"},
    {ID_VOLT_ZOOM_X5, "x5"},
    {kMenuEndPopup},
    {kMenuPopup, "&Show"},
    {ID_SHOW_ALL_CH, "&Show All\tAlt+A"},
    {ID_HIDE_ALL_CH, "&Hide All\tAlt+H"},
    {0},
    {ID_SHOW_ANALOG_CH, "Show All &Analog"},
    {ID_HIDE_ANALOG_CH, "Hide All A&nalog"},
    {ID_SHOW_PULSE_CH, "Show All &Pulse"},
    {ID_HIDE_PULSE_CH, "Hide All P&ulse"},
    {ID_SHOW_LOGIC_CH, "Show All &Logic"},
    {ID_HIDE_LOGIC_CH, "Hide All L&ogic"},
    {kMenuEndPopup},
    {kMenuPopup, "&Divide Graph"},
    {ID_DIVIDE_1, "1Graph\tCtrl+Num 1"},
    {ID_DIVIDE_2, "2Graphs\tCtrl+Num 2"},
    {ID_DIVIDE_3, "3Graphs\tCtrl+Num 3"},
    {ID_DIVIDE_4, "4Graphs\tCtrl+Num 4"},
    {ID_DIVIDE_5, "5Graphs\tCtrl+Num 5"},
    {ID_DIVIDE_6, "6Graphs\tCtrl+Num 6"},
    {ID_DIVIDE_7, "7Graphs\tCtrl+Num 7"},
    {ID_DIVIDE_8, "8Graphs\tCtrl+Num 8"},
    {kMenuEndPopup},
    {kMenuPopup, "&Grid"},
    {ID_GRID_HORZ, "&Horizontal"},
    {ID_GRID_HORZ_AUX, "Horizontal &Aux"},
    {ID_GRID_VERT, "&Vertical"},
    {ID_GRID_VERT_AUX, "Vertical Au&x"},
    {kMenuEndPopup},
};

// A table of its own because the waveform popup places it after the jump submenu.
constexpr MenuRow kWaveformColorRows[] = {
    {kMenuPopup, "&Color"},
    {ID_BKG_COLOR, "&Background..."},
    {ID_GRID_EMP_COLOR, "Grid Lin&e..."},
    {ID_GRID_AUX_COLOR, "&Aux Line..."},
    {kMenuEndPopup},
};

// Has its own Grid and Color submenus with only the detail dot entries; the ordinary ones stay in
// the waveform popup.
constexpr MenuRow kWaveformSecretRows[] = {
    {ID_ZOOM_MODE, "&Zoom Mode"},
    {ID_SYNC_MODE, "&Sync Mode"},
    {ID_OVERWRITE, "Over&write"},
    {0},
    {kMenuPopup, "&Grid"},
    {ID_GRID_DETAIL_DOT, "&Detail Dot"},
    {kMenuEndPopup},
    {kMenuPopup, "&Color"},
    {ID_GRID_DOT_COLOR, "De&tail Dot..."},
    {kMenuEndPopup},
    {kMenuPopup, "&Line Style"},
    {ID_GRID_LINE_DOT, "&Dot"},
    {ID_GRID_LINE_SOLID, "&Solid"},
    {kMenuEndPopup},
    {kMenuPopup, "&Auto Scroll"},
    {ID_AUTO_SCROLL_BACK, "<<"},
    {ID_AUTO_SCROLL_FORWARD, ">>"},
    {kMenuEndPopup},
    {kMenuPopup, "&Color Scheme"},
    {ID_SCHEME_BLACK, "&Black Background"},
    {ID_SCHEME_WHITE, "&White Background"},
    {kMenuEndPopup},
};

constexpr MenuRow kChMarkerRows[] = {
    {kMenuPopup, "&Type"},
    {ID_CH_MARKER_NUMBER, "C&H Number"},
    {ID_CH_MARKER_COMMENT, "CH &Comment"},
    {ID_CH_MARKER_COMMENT_NUMBER, "C&omment+Number"},
    {kMenuEndPopup},
    {0},
    {ID_CH_MARKER_ANALOG, "&Analog CH Marker"},
    {ID_CH_MARKER_PULSE, "&Pulse CH Marker"},
    {ID_CH_MARKER_LOGIC, "&Logic CH Marker"},
    {0},
    {ID_CH_MARKER_RESIZE, "&Resize..."},
    {ID_CH_MARKER_TEXT_COLOR, "Text &Color..."},
    {ID_CH_MARKER_FONT, "&Font..."},
};

// Leads the upper marker popup and its sub-popups, and also the cursor line popup and its vertical
// branch, so a row added here shows up in all of them.
constexpr MenuRow kTimeMarkerRows[] = {
    {ID_SHOW_CURSOR_A, "Cursor &A"},
    {ID_SHOW_CURSOR_B, "Cursor &B"},
    {0},
    {ID_TRIG_MARKER, "&Trigger Marker"},
    {ID_SAVE_MARKER, "&Section Cursor"},
    {ID_EVENT_MARKER, "&Event Marker"},
    {ID_JUMP_MARKER, "&Jump Marker"},
    {ID_SEARCH_MARKER, "Sea&rch Marker"},
};

constexpr MenuRow kVoltMarkerRows[] = {
    {ID_SHOW_VOLT_CURSOR_A, "Volt Cursor &A"},
    {ID_SHOW_VOLT_CURSOR_B, "Volt Cursor &B"},
    {0},
    {ID_ZERO_MARKER, "&Zero Position Marker"},
};

// Under "__HORIZONTAL__" the volt cursors are the cursors.
constexpr MenuRow kHorizontalCursorRows[] = {
    {ID_SHOW_VOLT_CURSOR_A, "Cursor &A"},
    {ID_SHOW_VOLT_CURSOR_B, "Cursor &B"},
};

// Opens with a separator because it always follows a block of marker or cursor rows.
constexpr MenuRow kCursorStyleHeadRows[] = {
    {0},
    {kMenuPopup, "&Style"},
    {ID_CSR_STYLE_NORMAL, "&Normal"},
    {ID_CSR_STYLE_CUSTOM, "Custo&m"},
    {kMenuEndPopup},
};
// Joined at compile time, so the popups below can take the style submenu and the line rows as one
// table.
constexpr auto kCursorStyleRows = JoinRows(kCursorStyleHeadRows, kCursorLineRows);

// The leading separator sets the command off from the time marker rows in front of it.
constexpr MenuRow kEventMarkRows[] = {
    {0},
    {ID_REMOVE_EVENT_MARKER, "&Remove Event Marker"},
};

// Divides two tables that bring no separator of their own, as between the time and volt markers of
// the cursor line popup.
constexpr MenuRow kSeparatorRows[] = {{0}};

constexpr MenuRow kTimeDivRows[] = {
    {kMenuPopup, "&Type"},
    {ID_TIME_TYPE_NONE, "&None"},
    {ID_TIME_TYPE_DETAIL, "&Detail"},
    {ID_TIME_TYPE_UPPER_LOWER, "&Upper/Lower"},
    {kMenuEndPopup},
    {kMenuPopup, "Time &Notation"},
    {ID_TIME_NOTATION_DATE, "&Date"},
    {ID_TIME_NOTATION_TRIGGER, "&Trigger Time"},
    {ID_TIME_NOTATION_SECOND, "&Second"},
    {ID_TIME_NOTATION_DIV, "&Div"},
    {ID_TIME_NOTATION_NUMBER, "Data &Number"},
    {kMenuEndPopup},
    {0},
    {ID_TIME_RESIZE, "&Resize..."},
    {ID_TIME_TEXT_COLOR, "Text &Color..."},
    {ID_TIME_FONT, "&Font..."},
};

// Added after the complete kTimeDivRows, so this popup is the ordinary one with one more command.
constexpr MenuRow kTimeDivSecretRows[] = {
    {0},
    {ID_ENHANCED_DATE, "&Enhanced Date Expression"},
};

constexpr MenuRow kGaugeRows[] = {
    {kMenuPopup, "Gauge &Type"},
    {ID_GAUGE_TYPE_NONE, "&None"},
    {ID_GAUGE_TYPE_UPPER_LOWER, "&Upper/Lower"},
    {ID_GAUGE_TYPE_DETAIL, "&Detail"},
    {ID_GAUGE_TYPE_MULTIPLE, "&Multiple"},
    {kMenuEndPopup},
    {ID_GAUGE_ZERO, "Show &Zero Position"},
    {ID_GAUGE_COUNTS, "&Gauge Counts..."},
    {kMenuPopup, "C&hannel"},
    {ID_GAUGE_INFO_CH_NUMBER, "&CH Number"},
    {ID_GAUGE_INFO_COMMENT, "&Comment"},
    {ID_GAUGE_INFO_EU, "&EU"},
    {ID_GAUGE_INFO_DIV, "/&DIV"},
    {kMenuEndPopup},
    {kMenuPopup, "&Numeric Format"},
    {ID_GAUGE_NUM_AUX_UNIT, "&Auxiliary Unit"},
    {ID_GAUGE_NUM_FIXED, "&Floating-point"},
    {ID_GAUGE_NUM_EXPONENT, "&Exponential"},
    {kMenuEndPopup},
    {0},
    {ID_GAUGE_RESIZE, "&Resize..."},
    {ID_GAUGE_TEXT_COLOR, "Text &Color..."},
    {ID_GAUGE_LINE_COLOR, "&Line Color..."},
    {ID_GAUGE_FONT, "&Font..."},
    {ID_GAUGE_VERT_FONT, "&Vertical Font..."},
};

constexpr MenuRow kWaveStatusRows[] = {
    {ID_WAVE_STATUS, "&Show Cursor Status"},
    {ID_CSR_RANGE_COLOR, "&AB Cursor Status Color..."},
    {ID_SAVE_RANGE_COLOR, "S&ection Cursor Status Color..."},
};

constexpr MenuRow kScrollTimeRows[] = {{ID_SCROLL_HERE, "&Scroll Here"}};
// No command stands behind this row; StateOf answers kNoHandler with disabled, and Run then does
// nothing.
constexpr MenuRow kScrollVoltRows[] = {{kNoHandler, "T&o Center"}};

constexpr MenuRow kTabRows[] = {
    {kMenuPopup, "Waveform &Group"},
    {ID_GROUP_S1, "S1"},   {ID_GROUP_S2, "S2"},   {ID_GROUP_S3, "S3"},   {ID_GROUP_S4, "S4"},
    {ID_GROUP_S5, "S5"},   {ID_GROUP_S6, "S6"},   {ID_GROUP_S7, "S7"},   {ID_GROUP_S8, "S8"},
    {ID_GROUP_S9, "S9"},   {ID_GROUP_S10, "S10"}, {ID_GROUP_S11, "S11"}, {ID_GROUP_S12, "S12"},
    {ID_GROUP_S13, "S13"}, {ID_GROUP_S14, "S14"}, {ID_GROUP_S15, "S15"}, {ID_GROUP_S16, "S16"},
    {kMenuEndPopup},
    {ID_EDIT_GROUP_NAME, "&Edit Group Name..."},
};

constexpr MenuRow kRangeRows[] = {
    {ID_RANGE_BETWEEN_AB, "Between &AB Cursor"},
    {ID_RANGE_BETWEEN_SECTION, "Between Range Cur&sor"},
    {ID_RANGE_RESET, "&Reset"},
};

constexpr MenuRow kTempRows[] = {
    {ID_TIME_TYPE_MARKER, "&Marker"},
    {0},
    {ID_TEMP_MAG_X0_5, "x0.5"},
    {ID_TEMP_MAG_X1, "x1"},
    {ID_TEMP_MAG_X1_5, "x1.5"},
    {ID_TEMP_MAG_X2, "x2"},
    {0},
    {ID_JUMP_CURSOR_C, "&C cursor"},
    {ID_JUMP_CURSOR_D, "&D cursor"},
};

// Menu 276.
constexpr MenuRow kScaledChannelRows[] = {
    {ID_SHOW_GAUGE, "Show &Gauge"},
    {ID_WAVEFORM_COLOR, "Waveform &Color..."},
    {kMenuPopup, "Gra&ph"},
    {kGraphItems},
    {kMenuEndPopup},
};
// Only the analog channel popup ends with this block; the pulse popup is otherwise made of the
// same tables.
constexpr MenuRow kTopRows[] = {{0}, {ID_TOP, "&Top"}};
// Differs from the scaled channels: there is no gauge row, and a submenu offers the logic
// positions, which are filled in from the view.
constexpr MenuRow kLogicChannelRows[] = {
    {ID_COLOR_ETC, "Waveform &Color..."},
    {kMenuPopup, "Gra&ph"},
    {kGraphItems},
    {kMenuEndPopup},
    {kMenuPopup, "&Position"},
    {kPosnItems},
    {kMenuEndPopup},
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------

CWaveViewMenus::CWaveViewMenus(CWaveView& view) : CViewMenusOf(view)
{
    // Menu 62 in popup order; the sub-popups the parts open belong to their popup without being items of it.
    QWidget* owner = &view_;
    // The names are keys: OnContextMenu looks a popup up by the path ChooseContextPopup returns,
    // so the spelling here has to agree with those paths, odd spellings included.
    AddPopup("__GENERAL__", owner, {kGeneralRows});
    AddPopup("__WAVEFORM__", owner, {kWaveformRows, kJumpRows, kWaveformColorRows});
    AddPopup("__CH_MARKER__", owner, {kChMarkerRows});
    // Kept as the parent of the popups that follow. The parent belongs to a popup's identity, as
    // names such as "__ACSR__" occur under several parents with different rows.
    QMenu* upper = AddPopup("__UPPER_MARKER__", owner, {kTimeMarkerRows, kJumpRows});
    for (const char* name : {"__TRIG__", "__SAVE__", "__JUNP__", "__SEARCH__"})
        AddPopup(name, upper, {kTimeMarkerRows, kJumpRows});
    for (const char* name : {"__ACSR__", "__BCSR__"})
        AddPopup(name, upper, {kTimeMarkerRows, kCursorStyleRows, kJumpRows});
    AddPopup("__EVNETMARK__", upper, {kTimeMarkerRows, kEventMarkRows, kJumpRows});
    QMenu* side = AddPopup("__SIDE_MARKER__", owner, {kVoltMarkerRows, kJumpRows});
    for (const char* name : {"__ACSR__", "__BCSR__"})
        AddPopup(name, side, {kVoltMarkerRows, kCursorStyleRows, kJumpRows});
    AddPopup("__ZEROPOS__", side, {kVoltMarkerRows, kJumpRows});
    AddPopup("__TIMEDIV__", owner, {kTimeDivRows});
    AddPopup("__GAGE__", owner, {kGaugeRows});
    QMenu* logo = AddPopup("__LOGO__", owner, {kGeneralRows});
    AddPopup("__IDLE__", logo, {kGeneralRows});
    AddPopup("__WAVESTATUS__", owner, {kWaveStatusRows});
    // Offers the time and volt markers together. The two branches below narrow this to the cursors
    // of one direction, and each branch then has a popup per cursor.
    QMenu* line = AddPopup("__CSRLINE__", owner,
                           {kTimeMarkerRows, kSeparatorRows, kVoltMarkerRows, kCursorStyleRows, kJumpRows});
    QMenu* vertical = AddPopup("__VERTICAL__", line, {kTimeMarkerRows, kCursorStyleRows, kJumpRows});
    QMenu* horizontal = AddPopup("__HORIZONTAL__", line, {kHorizontalCursorRows, kCursorStyleRows, kJumpRows});
    for (const char* name : {"__ACSR__", "__BCSR__"}) {
        AddPopup(name, vertical, {kTimeMarkerRows, kCursorStyleRows, kJumpRows});
        AddPopup(name, horizontal, {kHorizontalCursorRows, kCursorStyleRows, kJumpRows});
    }
    AddCommonPopups();
    QMenu* bar = AddPopup("__SCROLLBAR__", owner, {kScrollTimeRows});
    AddPopup("__VOLT__", bar, {kScrollVoltRows});
    AddPopup("__TIME__", bar, {kScrollTimeRows});
    AddPopup("_TAB_", owner, {kTabRows});
    AddPopup("__GENERAL_SECRET__", owner, {kGeneralSecretRows});
    AddPopup("__STATUSBAR_RANGE__", owner, {kRangeRows});
    AddPopup("__WAVEFORM_SECRET__", owner, {kWaveformSecretRows});
    AddPopup("__TIMEDIV_SECRET__", owner, {kTimeDivRows, kTimeDivSecretRows});
    AddPopup("__TEMP__", owner, {kTempRows});

    // The order is the channel kind: 0 analog, 1 logic, 2 pulse. ChannelPopup uses the kind as an
    // index, so the entries must not be rearranged.
    channelPopups_ = {AddPopup("__Analog__", owner, {kWaveformHeadRows, kScaledChannelRows, kLineWidthRows, kTopRows}),
                      AddPopup("__Logic__", owner, {kWaveformHeadRows, kLogicChannelRows}),
                      AddPopup("__Pulse__", owner, {kWaveformHeadRows, kScaledChannelRows, kLineWidthRows})};
    AddColorMenu(ChannelColorPalette());
}

// A kind outside the array gives null, and OnContextMenu then opens nothing.
QMenu* CWaveViewMenus::ChannelPopup(int kind) const
{
    return kind >= 0 && kind < static_cast<int>(channelPopups_.size()) ? channelPopups_[static_cast<std::size_t>(kind)]
                                                                       : nullptr;
}

void CWaveViewMenus::FillBuiltItems(QMenu* menu, int kind)
{
    // Items from an earlier fill are removed first; otherwise they would pile up, and steps or
    // graphs that no longer exist would stay in the menu.
    CViewMenuTable::ClearBuiltItems(menu);
    const auto add = [this, menu](int id, const QString& text) { AddBuiltItem(menu, id, text); };
    switch (kind) {
    case kTimeSteps: {
        const WaveViewState& state = view_.State();
        // The highest step is included, but kTimeStepMax bounds the walk so that the label array
        // is not read past its end. Lowest 3 and highest 5 give three items, with ids
        // ID_TIME_STEP_FIRST + 3 to + 5.
        for (int step = state.time.lowest; step <= state.time.highest && step < kTimeStepMax; ++step)
            add(ID_TIME_STEP_FIRST + step, QString::fromStdString(state.time.label[static_cast<std::size_t>(step)]) +
                                  QStringLiteral("/DIV"));
        break;
    }
    case kGraphItems:
        // Labels count from 1 and ids from 0: three graphs give "Graph 1" to "Graph 3" with ids
        // ID_TO_GRAPH_FIRST to ID_TO_GRAPH_FIRST + 2.
        for (int k = 1; k <= view_.GetGraphCount(); ++k)
            add(ID_TO_GRAPH_FIRST + k - 1, QStringLiteral("Graph &%1").arg(k));
        break;
    case kPosnItems:
        // Stops at 16 positions even if the view reports more, which keeps the ids within a fixed
        // block.
        for (int k = 1; k <= view_.GetLogicPositionCount() && k <= 16; ++k)
            add(ID_POSITION_FIRST + k - 1, QStringLiteral("Posn &%1").arg(k));
        break;
    default: break;
    }
}

// Sets all three results on every path, starting from enabled and not checkable, so a branch only
// writes what differs. The groups are tested before the view is asked, because the view is the
// last resort for ids that belong to nobody else.
void CWaveViewMenus::StateOf(int id, bool& enabled, bool& checkable, bool& checked) const
{
    checkable = checked = false;
    enabled = true;
    if (id == kNoHandler) {
        enabled = false;
        return;
    }
    CWaveChildFrame* frame = view_.ParentFrame();
    if (Contains(kFrameCommands, id)) {
        // The frame's action is the one source for this state, so the popup agrees with the
        // frame's own menus. Without a frame or an action the item is disabled.
        QAction* a = frame ? frame->Action(id) : nullptr;
        enabled = a && a->isEnabled();
        checkable = a && a->isCheckable();
        checked = a && a->isChecked();
        return;
    }
    if (Contains(kAppCommands, id)) {
        enabled = frame != nullptr;
        if (id == ID_SYNC_MODE) {
            checkable = true;
            // Without a scroll sync object the item stays checkable but unchecked.
            checked = view_.GetScrollSync() && view_.GetScrollSync()->IsSyncMode();
        }
        // Overwriting also needs a document, and one that is not synthesized.
        if (id == ID_OVERWRITE)
            enabled = enabled && view_.Document() && !view_.Document()->Synthesized;
        return;
    }
    // Loading and saving keep the defaults set above: always enabled, never checkable.
    if (id == ID_TEMPLATE_LOAD || id == ID_TEMPLATE_SAVE)
        return;
    if (id == ID_TEMPLATE_AUTO_LOAD) {
        const auto s = view_.TemplateAutoLoadState();
        enabled = s.enabled;
        checkable = true;
        checked = s.checked;
        return;
    }
    CWaveView::CommandState s;
    // False means the view does not know the command, which is shown as a disabled item.
    if (!view_.OnUpdateViewCommand(id, s)) {
        enabled = false;
        return;
    }
    enabled = s.enabled;
    checkable = s.checkable;
    checked = s.checked;
}

void CWaveViewMenus::Run(int id)
{
    bool enabled = false, checkable = false, checked = false;
    // Asks for the state again at the moment of running, so a command that is disabled by now does
    // nothing, however it was called.
    StateOf(id, enabled, checkable, checked);
    if (!enabled)
        return;
    CWaveChildFrame* frame = view_.ParentFrame();
    if (Contains(kFrameCommands, id)) {
        // Triggering the action, rather than doing the work here, gives the same result as
        // choosing it in the frame, including the toggle of a checkable action.
        if (QAction* a = frame ? frame->Action(id) : nullptr)
            a->trigger();
        return;
    }
    if (Contains(kAppCommands, id)) {
        if (frame)
            emit frame->commandPosted(id);
        return;
    }
    if (id == ID_TEMPLATE_LOAD)
        view_.OnTemplateLoad();
    else if (id == ID_TEMPLATE_SAVE)
        view_.OnTemplateSave();
    else if (id == ID_TEMPLATE_AUTO_LOAD)
        view_.OnTemplateAutoLoad();
    else
        view_.OnViewCommand(id);
    // Reached only by the template commands and the view's own, whose effects can change what the
    // frame's buttons should show. The two groups above return earlier.
    if (frame)
        frame->UpdateCommandUI();
}

// ---------------------------------------------------------------------------------------------------------
// The view's side: which popup, and showing it.

namespace {

// Right-button releases on the time scroll bar open the view's popups in place of the bar's own menu.
class ScrollBarMenuFilter final : public QObject {
public:
    // The bar is the filter's QObject parent, so Qt deletes the filter together with the bar and
    // nobody has to keep the pointer.
    ScrollBarMenuFilter(CWaveView& view, QScrollBar& bar) : QObject(&bar), view_(view), bar_(bar) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::RightButton)
            return false;
        // The event's position is relative to the bar, while the hit test works in view
        // coordinates. mapTo needs the view to be an ancestor of the bar.
        view_.OnContextMenu(bar_.mapTo(&view_, e->position().toPoint()), e->modifiers(), e->buttons(), false);
        return true;
    }

private:
    CWaveView& view_;
    QScrollBar& bar_;
};

}  // namespace

void CWaveView::InitContextMenus()
{
    // With this policy Qt delivers right clicks to the bar as plain mouse events instead of
    // opening a context menu, and the filter needs the release.
    d_->timeBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    d_->timeBar_->installEventFilter(new ScrollBarMenuFilter(*this, *d_->timeBar_));
}

CWaveViewMenus& CWaveView::Menus()
{
    return MenusOf(d_->menus_, *this);
}

void CWaveView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The mouse's popups open at the button's release; the Menu key opens the general popup.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    // The Menu key has no pointer position, so the popup opens near the view's top left corner and
    // the hit test is left out.
    OnContextMenu(QPoint(5, 5), Qt::NoModifier, Qt::NoButton, true);
}

// Opens the popup that fits the point, which is given in view coordinates. Everything the chosen
// command may need is recorded or selected before the menu is shown.
void CWaveView::OnContextMenu(QPoint pos, Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool keyboard)
{
    WaveHitRecord hit;
    hit.x = pos.x();
    hit.y = pos.y();
    const int part = keyboard ? kHitNone : HitTestPart(&hit);
    // Recorded even if no popup opens in the end, so the record always describes the latest click.
    d_->context_.part = part;
    d_->context_.x = pos.x();
    d_->context_.y = pos.y();
    // The held keys and a pressed left button take part in the choice, so the same part can lead
    // to different popups.
    const ContextPopupChoice choice = ChooseContextPopup(part, hit, keys & Qt::ControlModifier,
                                                         keys & Qt::ShiftModifier, buttons & Qt::LeftButton);
    if (!choice.Opens())
        return;
    CWaveViewMenus& menus = Menus();
    QMenu* menu = nullptr;
    if (choice.channelMenu) {
        // The channel under the pointer: a CH marker names it, a gauge slot or a remark row hold its code.
        int kind = -1, position = -1;
        if (part == kHitChMarker) {
            kind = hit.subKind;
            position = hit.index;
        } else if (part == kHitGauge) {
            const int code = d_->settings_.gauges[0].type != 0 ? GaugeSlotCodeAt(hit) : -1;
            if (code >= 0) {
                // The same packing as for the gauge limit edit: 0x20005 is pulse position 5. A
                // kind other than 0 or 2 becomes -1 and opens nothing.
                const int k = code >> 16;
                kind = k == 0 ? 0 : k == 2 ? 2 : -1;
                position = code & 0xFFFF;
            }
        } else if (part == kHitRemark && hit.subKind == 0 && hit.index >= 0 &&
                   static_cast<std::size_t>(hit.index) < d_->remarkRows_.size()) {
            // A remark row keeps its kind in flags above the position's 16 bits; without either
            // flag the channel is analog.
            const int code = d_->remarkRows_[static_cast<std::size_t>(hit.index)];
            kind = code & kRemarkRowLogic ? 1 : code & kRemarkRowPulse ? 2 : 0;
            position = code & 0xFFFF;
        }
        const WaveGroup& g = CurrentGroup();
        // Checks the position against the current group's count. A kind of -1 gives count 0 and is
        // refused as well.
        const std::uint32_t count = kind == 0 ? g.analogCount : kind == 1 ? g.logicCount : kind == 2 ? g.pulseCount : 0;
        if (kind < 0 || position < 0 || static_cast<std::uint32_t>(position) >= count) {
            // Clears the previous channel, so no later command can take it for the one just
            // clicked.
            d_->context_.channelKind = d_->context_.channelPosition = -1;
            return;
        }
        d_->context_.channelKind = kind;
        d_->context_.channelPosition = position;
        // Ctrl opens the colour menu instead of the channel popup. The cast gives both branches of
        // the conditional the same pointer type.
        menu = keys & Qt::ControlModifier ? static_cast<QMenu*>(menus.ColorMenu()) : menus.ChannelPopup(kind);
    } else {
        if (part == kHitUpperMarker && hit.subKind == kMarkerEvent) {
            d_->context_.eventMark = hit.index;
            if (d_->doc_)
                if (const EventMark* mark = d_->doc_->Header(0).GetEventMark(hit.index, true))
                    SetSelectedEventMark(mark->Id, true);
        } else if (part == kHitGauge) {
            // Clamped to the graphs shown: with 3 graphs, index 5 becomes 2 and -1 becomes 0. The
            // outer bound also gives 0 when there are no graphs.
            d_->context_.selectedGauge = std::max(0, std::min(d_->state_.graphCount - 1, hit.index));
        } else if (part == kHitComment) {
            CWaveComment* comment = GetCommentAt(hit.index);
            if (comment && comment != CurrentComment()) {
                // Text still being edited belongs to the old current comment. It is committed
                // there before the switch, or it would be lost or end up in the wrong comment.
                if (CommentEdit()) {
                    CommitCommentEdit(CurrentComment());
                    EndCommentEdit();
                }
                SetCurrentComment(comment);
                update();
            }
        }
        menu = menus.Popup(choice.path);
    }
    if (!menu)
        return;
    // Prepared just before showing, when the context, the selected mark and the current comment
    // are settled. exec then blocks until the menu is closed.
    menus.Prepare(menu);
    menu->exec(mapToGlobal(pos));
}

}  // namespace quon
