/*
 * Builds the XY view's context menus from row tables, picks one for the point clicked, and carries
 * out the chosen command. A request runs from contextMenuEvent to OnContextMenu, which asks
 * HitTestPart what lies there and looks up a popup by a path of names set in the CXyViewMenus
 * constructor. The pair or graph concerned is stored in the view before the menu opens. StateOf
 * decides how an item looks, and Run sends its command either to the frame or to the view.
 */
#include "views/xy/xy_view_menus.h"

#include "common/color_menu_colors.h"
#include "platform/color_menu.h"
#include "ports/capture_services.h"
#include "views/xy/xy_child_frame.h"
#include "views/xy/xy_view.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>
#include <initializer_list>
#include <span>

namespace quon {
namespace {

// "Graph &n" items made as the pair popup's Graph submenu opens.
constexpr int kPairGraphs = -3;

// Commands of the application: posted through the frame.
constexpr int kAppCommands[] = {ID_CAPTURE,      ID_LOAD_WAVE_SETTING, ID_SCREEN_PRINT, ID_SCREEN_PRINT_PREVIEW,
                                 ID_DETAIL_PRINT, ID_DETAIL_PRINT_PREVIEW};

// The tables are flat: a kMenuPopup row opens a submenu and the matching kMenuEndPopup closes it,
// so the two must balance. Here "Line &Style" and "&Color" lie inside "&Grid", while "&Style"
// follows beside it.
constexpr MenuRow kGridRows[] = {
    {kMenuPopup, "&Grid"},
    {ID_GRID_HORZ, "&Horizontal"},
    {ID_GRID_HORZ_AUX, "Horizontal &Aux"},
    {ID_GRID_VERT, "&Vertical"},
    {ID_GRID_VERT_AUX, "Vertical Au&x"},
    {ID_GRID_DETAIL_DOT, "&Detail Dot"},
    {0},
    {kMenuPopup, "Line &Style"},
    {ID_GRID_LINE_DOT, "&Dot"},
    {ID_GRID_LINE_SOLID, "&Solid"},
    {kMenuEndPopup},
    {kMenuPopup, "&Color"},
    {ID_BKG_COLOR, "&Background..."},
    {ID_GRID_EMP_COLOR, "Grid Lin&e..."},
    {ID_GRID_AUX_COLOR, "&Aux Line..."},
    {ID_GRID_DOT_COLOR, "De&tail Dot..."},
    {kMenuEndPopup},
    {kMenuEndPopup},
    {kMenuPopup, "&Style"},
    {ID_XY_ALL_DOT, "&Dot"},
    {ID_XY_ALL_LINE, "&Line"},
    {kMenuEndPopup},
};

// Used only in __WAVEFORM_SECRET__, which OnContextMenu opens for a graph with Shift held and Ctrl
// up.
constexpr MenuRow kSchemeRows[] = {
    {kMenuPopup, "Color &Scheme"},
    {ID_SCHEME_BLACK, "&Black Background"},
    {ID_SCHEME_WHITE, "&White Background"},
    {kMenuEndPopup},
};

constexpr MenuRow kGeneralRows[] = {
    {kMenuPopup, "Screen &Format"},
    {ID_DIVIDE_1, "1x1\tCtrl+Num 1"},
    {ID_DIVIDE_2, "2x1\tCtrl+Num 2"},
    {ID_DIVIDE_5, "1x2\tCtrl+Num 5"},
    {ID_DIVIDE_6, "2x2\tCtrl+Num 6"},
    {kMenuEndPopup},
    {kMenuPopup, "&Cursor"},
    {ID_XY_VOLT_CURSORS, "&Volt Cursors"},
    {ID_XY_TRACE_CURSORS, "&Trace Cursors"},
    {ID_XY_HIDE_CURSORS, "&Hide All Cursors"},
    {kMenuEndPopup},
    {kMenuPopup, "Co&mment"},
    {ID_MODE_COMMENT, "&Comment"},
    {ID_MODE_ARROW_COMMENT, "&Arrow Comment"},
    {ID_MODE_PLAIN_COMMENT, "Comment &without Font"},
    {kMenuEndPopup},
    {0},
    {ID_SHOW_ALL_CH, "&Show All\tAlt+A"},
    {ID_HIDE_ALL_CH, "&Hide All\tAlt+H"},
    {ID_PEN_CHANGE, "&Pen Change"},
    {0},
    {ID_SYNTHESIS_RANGE, "S&ynthesis Range..."},
    {ID_GRAPH_SETTINGS, "&Graph Settings...\tCtrl+G"},
    {kMenuPopup, "Temp&late"},
    {ID_TEMPLATE_LOAD, "&Load..."},
    {ID_TEMPLATE_SAVE, "&Save..."},
    {ID_TEMPLATE_AUTO_LOAD, "&Automatically Load"},
    {kMenuEndPopup},
    {0},
    {ID_CAPTURE, "&Capture XY Screen\tCtrl+C"},
    {ID_REFRESH, "&Refresh\tF5"},
    {kMenuPopup, "Screen &Print"},
    {ID_SCREEN_PRINT, "&Print...\tCtrl+P"},
    {ID_SCREEN_PRINT_PREVIEW, "Pre&view\tCtrl+V"},
    {kMenuEndPopup},
    {kMenuPopup, "Waveform &Detail Print"},
    {ID_DETAIL_PRINT, "&Print...\tCtrl+Shift+P"},
    {ID_DETAIL_PRINT_PREVIEW, "Pre&view\tCtrl+Shift+V"},
    {kMenuEndPopup},
};

// One "Style" submenu holds the style, line, width and colour.
constexpr MenuRow kCursorStyleHeadRows[] = {
    {kMenuPopup, "St&yle"},
    {ID_CSR_STYLE_NORMAL, "&Normal"},
    {ID_CSR_STYLE_CUSTOM, "Custo&m"},
    {0},
};
// Closes the "St&yle" submenu that kCursorStyleHeadRows leaves open.
constexpr MenuRow kEndPopupRows[] = {{kMenuEndPopup}};
// The order matters: the head opens the submenu, the line rows fill it and the last row closes it.
// Without that last row, the marker rows that follow in the cursor popups would end up inside the
// submenu.
constexpr auto kCursorStyleRows = JoinRows(kCursorStyleHeadRows, kCursorLineRows, kEndPopupRows);
// The 0 row at the end divides the cursor items from the style rows that follow in every popup
// using this table.
constexpr MenuRow kXCursorRows[] = {{ID_XY_X_CURSOR_A, "Cursor &A"}, {ID_XY_X_CURSOR_B, "Cursor &B"}, {0}};
constexpr MenuRow kYCursorRows[] = {{ID_XY_Y_CURSOR_A, "Cursor &A"}, {ID_XY_Y_CURSOR_B, "Cursor &B"}, {0}};
// Starts with its own 0 row because it follows the style rows in the cursor popups. It is also the
// whole content of the jump and search popups.
constexpr MenuRow kUpperMarkerRows[] = {{0}, {ID_JUMP_MARKER, "&Jump Marker"}, {ID_SEARCH_MARKER, "Sea&rch Marker"}};
constexpr MenuRow kSideMarkerRows[] = {{0}, {ID_ZERO_MARKER, "&Zero Position Marker"}};

// Follows the type rows in both gauge popups, so these command ids are the same for the X and Y
// gauges.
constexpr MenuRow kGaugeCommonRows[] = {
    {kMenuPopup, "&Number"},
    {ID_GAUGE_NUM_AUX_UNIT, "&Auxiliary Unit"},
    {ID_GAUGE_NUM_FIXED, "&Floating-point"},
    {ID_GAUGE_NUM_EXPONENT, "&Exponential"},
    {kMenuEndPopup},
    {kMenuPopup, "C&hannel"},
    {ID_GAUGE_INFO_CH_NUMBER, "&CH Number"},
    {ID_GAUGE_INFO_COMMENT, "Co&mment"},
    {ID_GAUGE_INFO_EU, "&EU"},
    {ID_GAUGE_INFO_DIV, "/&DIV"},
    {kMenuEndPopup},
    {0},
    {ID_GAUGE_TEXT_COLOR, "Text &Color..."},
    {ID_GAUGE_FONT, "&Font..."},
};
constexpr MenuRow kXGaugeRows[] = {
    {kMenuPopup, "&Type"},
    {ID_X_GAUGE_NONE, "&None"},
    {ID_X_GAUGE_UPPER_LOWER, "&Upper/Lower"},
    {ID_X_GAUGE_DETAIL, "&Detail"},
    {ID_X_GAUGE_MULTIPLE, "&Multiple"},
    {kMenuEndPopup},
    {ID_X_GAUGE_COUNTS, "&Gauge Counts..."},
    {ID_X_GAUGE_RESIZE, "&Resize..."},
};
constexpr MenuRow kYGaugeRows[] = {
    {kMenuPopup, "&Type"},
    {ID_Y_GAUGE_NONE, "&None"},
    {ID_Y_GAUGE_UPPER_LOWER, "&Upper/Lower"},
    {ID_Y_GAUGE_DETAIL, "De&tail"},
    {ID_Y_GAUGE_MULTIPLE, "&Multiple"},
    {kMenuEndPopup},
    {ID_Y_GAUGE_DUAL, "&Dual"},
    {ID_Y_GAUGE_COUNTS, "&Gauge Counts..."},
    {ID_Y_GAUGE_RESIZE, "&Resize..."},
    {ID_GAUGE_ZERO, "Show &Zero Position"},
    {ID_GAUGE_VERT_FONT, "&Vertical Font..."},
};

// Menu 291.
constexpr MenuRow kPairRows[] = {
    {ID_PAIR_X_GAUGE, "Show &X Gauge"},
    {ID_PAIR_Y_GAUGE, "Show &Y Gauge"},
    {ID_WAVEFORM_COLOR, "Waveform &Color..."},
    {kMenuPopup, "Gra&ph"},
    {kPairGraphs},
    {kMenuEndPopup},
};
// Comes after kLineWidthRows in the pair popup, and its 0 row sets "&Top" apart from the style
// submenu.
constexpr MenuRow kPairStyleRows[] = {
    {kMenuPopup, "St&yle"},
    {ID_PAIR_STYLE_DOT, "&Dot"},
    {ID_PAIR_STYLE_LINE, "&Line"},
    {ID_PAIR_STYLE_MARKER_1, "Marker &1"},
    {ID_PAIR_STYLE_MARKER_2, "Marker &2"},
    {ID_PAIR_STYLE_MARKER_3, "Marker &3"},
    {ID_PAIR_STYLE_MARKER_4, "Marker &4"},
    {ID_PAIR_STYLE_MARKER_5, "Marker &5"},
    {ID_PAIR_STYLE_MARKER_6, "Marker &6"},
    {ID_PAIR_STYLE_MARKER_7, "Marker &7"},
    {ID_PAIR_STYLE_MARKER_8, "Marker &8"},
    {kMenuEndPopup},
    {0},
    {ID_TOP, "&Top"},
};

}  // namespace

// Each popup has a name under its parent, and OnContextMenu finds it by the path from the top, so
// a renamed popup must be renamed there too. Parents are added first because their menu pointers
// are needed for the children. A name may repeat under different parents: __ACSR__ exists below
// both marker popups and both line directions.
CXyViewMenus::CXyViewMenus(CXyView& view) : CViewMenusOf(view)
{
    QWidget* owner = &view_;
    AddPopup("__GENERAL__", owner, {kGeneralRows});
    AddPopup("__WAVEFORM__", owner, {kGeneralRows, kGridRows});
    QMenu* upper = AddPopup("__UPPER_MARKER__", owner, {kGeneralRows});
    AddPopup("__ACSR__", upper, {kXCursorRows, kCursorStyleRows, kUpperMarkerRows});
    AddPopup("__BCSR__", upper, {kXCursorRows, kCursorStyleRows, kUpperMarkerRows});
    AddPopup("__JUMP__", upper, {kUpperMarkerRows});
    AddPopup("__SEARCH__", upper, {kUpperMarkerRows});
    QMenu* side = AddPopup("__SIDE_MARKER__", owner, {kGeneralRows});
    AddPopup("__ACSR__", side, {kYCursorRows, kCursorStyleRows, kSideMarkerRows});
    AddPopup("__BCSR__", side, {kYCursorRows, kCursorStyleRows, kSideMarkerRows});
    AddPopup("__ZEROPOS__", side, {kSideMarkerRows});
    AddPopup("__GAGE_X__", owner, {kXGaugeRows, kGaugeCommonRows});
    AddPopup("__GAGE_Y__", owner, {kYGaugeRows, kGaugeCommonRows});
    QMenu* logo = AddPopup("__LOGO__", owner, {kGeneralRows});
    AddPopup("__IDLE__", logo, {kGeneralRows});
    QMenu* line = AddPopup("__CSRLINE__", owner, {kCursorStyleRows});
    QMenu* vertical = AddPopup("__VERTICAL__", line, {kXCursorRows, kCursorStyleRows});
    QMenu* horizontal = AddPopup("__HORIZONTAL__", line, {kYCursorRows, kCursorStyleRows});
    // Vertical lines belong to the X cursors and horizontal ones to the Y cursors, matching the
    // axis in a cursor line hit. Cursors A and B get the same rows under separate names.
    for (const char* name : {"__ACSR__", "__BCSR__"}) {
        AddPopup(name, vertical, {kXCursorRows, kCursorStyleRows});
        AddPopup(name, horizontal, {kYCursorRows, kCursorStyleRows});
    }
    AddCommonPopups();
    AddPopup("__GENERAL_SECRET__", owner, {kGeneralSecretRows});
    AddPopup("__WAVEFORM_SECRET__", owner, {kGridRows, kSchemeRows});
    // The pointer is kept because OnContextMenu fetches this popup through PairPopup() instead of
    // by name.
    pairPopup_ = AddPopup("__XY__", owner, {kWaveformHeadRows, kPairRows, kLineWidthRows, kPairStyleRows});
    AddColorMenu(ColorMenuColors);
}

// Fills the "Gra&ph" submenu for the kPairGraphs row and ignores other kinds. The ids run on from
// ID_TO_GRAPH_FIRST, so with 4 graphs "Graph &4" has that id plus 3. At most 16 items are made.
void CXyViewMenus::FillBuiltItems(QMenu* menu, int kind)
{
    if (kind != kPairGraphs)
        return;
    // The earlier items go first; otherwise each opening would add the graphs again.
    CViewMenuTable::ClearBuiltItems(menu);
    for (int k = 0; k < std::min(view_.GetPairGraphCount(), 16); ++k)
        AddBuiltItem(menu, ID_TO_GRAPH_FIRST + k, QStringLiteral("Graph &%1").arg(k + 1));
}

// Overwrites all three results. The application commands, the two settings dialogs and template
// load and save keep the defaults: enabled, with no check mark. For the rest the view supplies the
// enabled and checked states, while whether an item can be checked depends on its id alone.
void CXyViewMenus::StateOf(int id, bool& enabled, bool& checkable, bool& checked) const
{
    enabled = true;
    checkable = checked = false;
    if (id == ID_TEMPLATE_AUTO_LOAD) {
        const CommandState s = view_.TemplateAutoLoadState();
        enabled = s.enabled;
        checkable = true;
        checked = s.checked;
    } else if (!Contains(kAppCommands, id) && id != ID_SYNTHESIS_RANGE && id != ID_GRAPH_SETTINGS &&
               id != ID_TEMPLATE_LOAD && id != ID_TEMPLATE_SAVE) {
        CommandState s;
        view_.OnUpdateXyCommand(id, s);
        enabled = s.enabled;
        checkable = CXyView::IsXyCheckedCommand(id);
        checked = s.checked;
    }
}

// Commands in kAppCommands are only emitted as a signal of the frame, and are dropped if there is
// none. All others are carried out by the view, with OnXyCommand taking those that have no case
// here.
void CXyViewMenus::Run(int id)
{
    CXyChildFrame* frame = view_.ParentFrame();
    if (Contains(kAppCommands, id)) {
        if (frame)
            emit frame->commandPosted(id);
        return;
    }
    switch (id) {
    case ID_SYNTHESIS_RANGE: view_.OnSynthRangeSettings(); break;
    case ID_GRAPH_SETTINGS: view_.OnGraphSettings(); break;
    case ID_TEMPLATE_LOAD: view_.OnTemplateLoad(); break;
    case ID_TEMPLATE_SAVE: view_.OnTemplateSave(); break;
    case ID_TEMPLATE_AUTO_LOAD: view_.OnTemplateAutoLoad(); break;
    default: view_.OnXyCommand(id); break;
    }
    // Runs after the command so that the frame's command display is refreshed from the new state.
    if (frame)
        frame->UpdateCommandUI();
}

// ---------------------------------------------------------------------------------------------------------
// The view's side: which popup, and showing it.

CXyViewMenus& CXyView::Menus()
{
    return MenusOf(menus_, *this);
}

// Accepting the event stops it from going on to the parent widget. A menu not requested with the
// mouse has no useful position, so it opens at (5, 5). The event carries no mouse buttons, so they
// are read from the application.
void CXyView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const bool keyboard = event->reason() != QContextMenuEvent::Mouse;
    OnContextMenu(keyboard ? QPoint(5, 5) : event->pos(), event->modifiers(), QGuiApplication::mouseButtons(), keyboard);
}

// Chooses the menu from the part under pos and the keys and buttons held, records what it refers
// to, then shows it. lastMenu_ is cleared first, so it stays null when no menu opens.
void CXyView::OnContextMenu(QPoint pos, Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool keyboard)
{
    lastMenu_ = nullptr;
    XyHitInfo hit;
    hit.x = pos.x();
    hit.y = pos.y();
    // A keyboard request skips the hit test and counts as empty space. For a mouse request both
    // part and hit.part are needed below, since they differ inside the bands.
    const int part = keyboard ? kXyHitNone : HitTestPart(hit);
    const bool ctrl = keys & Qt::ControlModifier, shift = keys & Qt::ShiftModifier;
    CXyViewMenus& menus = Menus();
    QMenu* menu = nullptr;
    const auto name = [](int cursor) { return cursor == 1 ? "__BCSR__" : "__ACSR__"; };
    // Ctrl and Shift together open a menu only over empty space; over any other part the pointer
    // stays null and nothing is shown.
    if (ctrl && shift) {
        if (part == kXyHitNone)
            menu = menus.Popup({"__GENERAL_SECRET__"});
    } else {
        const bool held = ctrl || shift || (buttons & Qt::LeftButton);
        // A gauge whose type is none does not count here, so a held click on it falls through to
        // the switch and still opens the gauge menu, where a type can be chosen.
        const bool gauge = (part == kXyHitXGauge && settings_.gauges[kXyGaugeX].type != kXyGaugeNone) ||
                           (part == kXyHitYGauge && settings_.gauges[kXyGaugeY].type != kXyGaugeNone);
        if (held && shift && part == kXyHitGraph) {
            menu = menus.Popup({"__WAVEFORM_SECRET__"});
        } else if (held && (gauge || (part == kXyHitRemark && hit.a == 0))) {
            // A gauge hit finds its pair from graph, slot and row. A remark hit adds the first
            // visible row: with firstRow 4, a click on row 2 means pair 6.
            const int pair = gauge ? GaugeRowPair(hit.b, hit.a, hit.c) : remarkRows_.firstRow + hit.b;
            // Beyond the last pair the recorded target is reset, so no earlier pair stays behind,
            // and no menu opens.
            if (pair < 0 || pair >= GetPairCount()) {
                menuKind_ = menuPair_ = -1;
                return;
            }
            menuKind_ = 3;
            menuPair_ = pair;
            // Ctrl opens the colour menu; Shift or a held left button opens the pair popup. The
            // cast gives both arms of the conditional the same pointer type.
            menu = ctrl ? static_cast<QMenu*>(menus.ColorMenu()) : menus.PairPopup();
        } else {
            switch (part) {
            case kXyHitGraph: menu = menus.Popup({"__WAVEFORM__"}); break;
            case kXyHitUpperBand:
                menu = hit.part != kXyHitUpperBand ? menus.Popup({"__GENERAL__"})
                       : hit.a == 1                ? menus.Popup({"__UPPER_MARKER__", name(hit.b)})
                       : hit.a == 4                ? menus.Popup({"__UPPER_MARKER__", "__JUMP__"})
                       : hit.a == 5                ? menus.Popup({"__UPPER_MARKER__", "__SEARCH__"})
                                                   : menus.Popup({"__GENERAL__"});
                break;
            // HitTestPart marks a cursor marker here with hit.part kXyHitUpperBand and a = 2, but
            // the zero marker with kXyHitSideBand and a = 3. The bare band has hit.part -1 and
            // gets the general menu.
            case kXyHitSideBand:
                menu = hit.part == kXyHitUpperBand && hit.a == 2 ? menus.Popup({"__SIDE_MARKER__", name(hit.b)})
                       : hit.part == kXyHitSideBand && hit.a == 3 ? menus.Popup({"__SIDE_MARKER__", "__ZEROPOS__"})
                                                                  : menus.Popup({"__GENERAL__"});
                break;
            case kXyHitXGauge:
            case kXyHitYGauge:
                // Remembers which graph's gauge was clicked. The outer max comes last so that a
                // graph count of 0 gives 0 and not -1.
                gaugeGraph_ = std::max(0, std::min(layout_.graphCount - 1, hit.b));
                menu = menus.Popup({part == kXyHitXGauge ? "__GAGE_X__" : "__GAGE_Y__"});
                break;
            case kXyHitLogo: menu = menus.Popup({"__LOGO__", "__IDLE__"}); break;
            // The path has three levels: line, direction by axis, then cursor. Cursor B of axis 0
            // leads to __CSRLINE__, __VERTICAL__, __BCSR__.
            case kXyHitCursorLine:
                menu = menus.Popup({"__CSRLINE__", hit.c == 0 ? "__VERTICAL__" : "__HORIZONTAL__", name(hit.b)});
                break;
            case kXyHitRemark: menu = menus.Popup({"__REMARK__"}); break;
            case kXyHitTitle: menu = menus.Popup({"__TITLE__"}); break;
            // HitTestPart reports comments only in comment mode, with the comment's index in b. A
            // click on the comment that is already current skips this block, so an edit running in
            // it is not interrupted.
            case kXyHitComment:
                // The comment becomes the current one, with a running edit taken into its own comment first.
                if (CWaveComment* c = GetCommentAt(hit.b); c && c != CurrentComment()) {
                    CommitRunningCommentEdit();
                    SetCurrentComment(c);
                    update();
                }
                menu = menus.Popup({"__COMMENT__"});
                break;
            case kXyHitCorner: menu = menus.Popup({"__PATH_NAME__"}); break;
            case kXyHitGraphName: menu = menus.Popup({"__GRAPH_NAME__"}); break;
            default: menu = menus.Popup({"__GENERAL__"}); break;
            }
        }
    }
    if (!menu)
        return;
    // Set before the menu is shown because exec returns only after the menu closes; code that runs
    // meanwhile can already read it.
    lastMenu_ = menu;
    menus.Prepare(menu);
    const QPoint global = mapToGlobal(pos);
    // When execMenu is set it is called in place of QMenu::exec, with the same prepared menu and
    // screen position.
    if (execMenu)
        execMenu(menu, global);
    else
        menu->exec(global);
}

}  // namespace quon
