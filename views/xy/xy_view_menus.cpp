#include "views/xy/xy_view_menus.h"

#include "common/color_menu_colors.h"
#include "platform/color_menu.h"
#include "views/core/capture_services.h"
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
constexpr int kAppCommands[] = {kCmdCapture, 33729, kCmdScreenPrint, kCmdScreenPrintPreview, 33409, 33410};
constexpr int kSynthesisRange = 33460;
constexpr int kGraphSettings = 33579;

constexpr MenuRow kGridRows[] = {
    {kMenuPopup, "&Grid"},
    {33100, "&Horizontal"},
    {33101, "Horizontal &Aux"},
    {33104, "&Vertical"},
    {33105, "Vertical Au&x"},
    {33106, "&Detail Dot"},
    {0},
    {kMenuPopup, "Line &Style"},
    {33811, "&Dot"},
    {33812, "&Solid"},
    {kMenuEndPopup},
    {kMenuPopup, "&Color"},
    {32871, "&Background..."},
    {32877, "Grid Lin&e..."},
    {32870, "&Aux Line..."},
    {33759, "De&tail Dot..."},
    {kMenuEndPopup},
    {kMenuEndPopup},
    {kMenuPopup, "&Style"},
    {33489, "&Dot"},
    {33490, "&Line"},
    {kMenuEndPopup},
};

constexpr MenuRow kSchemeRows[] = {
    {kMenuPopup, "Color &Scheme"},
    {33808, "&Black Background"},
    {33809, "&White Background"},
    {kMenuEndPopup},
};

constexpr MenuRow kGeneralRows[] = {
    {kMenuPopup, "Screen &Format"},
    {33473, "1x1\tCtrl+Num 1"},
    {33474, "2x1\tCtrl+Num 2"},
    {33477, "1x2\tCtrl+Num 5"},
    {33478, "2x2\tCtrl+Num 6"},
    {kMenuEndPopup},
    {kMenuPopup, "&Cursor"},
    {33444, "&Volt Cursors"},
    {33443, "&Trace Cursors"},
    {33442, "&Hide All Cursors"},
    {kMenuEndPopup},
    {kMenuPopup, "Co&mment"},
    {32831, "&Comment"},
    {32834, "&Arrow Comment"},
    {32836, "Comment &without Font"},
    {kMenuEndPopup},
    {0},
    {33161, "&Show All\tAlt+A"},
    {33162, "&Hide All\tAlt+H"},
    {33824, "&Pen Change"},
    {0},
    {kSynthesisRange, "S&ynthesis Range..."},
    {kGraphSettings, "&Graph Settings...\tCtrl+G"},
    {kMenuPopup, "Temp&late"},
    {33704, "&Load..."},
    {33705, "&Save..."},
    {33754, "&Automatically Load"},
    {kMenuEndPopup},
    {0},
    {kCmdCapture, "&Capture XY Screen\tCtrl+C"},
    {32878, "&Refresh\tF5"},
    {kMenuPopup, "Screen &Print"},
    {kCmdScreenPrint, "&Print...\tCtrl+P"},
    {kCmdScreenPrintPreview, "Pre&view\tCtrl+V"},
    {kMenuEndPopup},
    {kMenuPopup, "Waveform &Detail Print"},
    {33409, "&Print...\tCtrl+Shift+P"},
    {33410, "Pre&view\tCtrl+Shift+V"},
    {kMenuEndPopup},
};

constexpr MenuRow kCursorStyleRows[] = {
    {kMenuPopup, "St&yle"},
    {33736, "&Normal"},
    {33737, "Custo&m"},
    {0},
    {kMenuPopup, "&Line"},
    {33739, "&Dot"},
    {33740, "&Solid"},
    {kMenuEndPopup},
    {kMenuPopup, "&Width"},
    {33743, "&1"},
    {33744, "&2"},
    {33745, "&3"},
    {kMenuEndPopup},
    {33758, "&Color..."},
    {kMenuEndPopup},
};
constexpr MenuRow kXCursorRows[] = {{33438, "Cursor &A"}, {33439, "Cursor &B"}, {0}};
constexpr MenuRow kYCursorRows[] = {{33440, "Cursor &A"}, {33441, "Cursor &B"}, {0}};
constexpr MenuRow kUpperMarkerRows[] = {{0}, {32969, "&Jump Marker"}, {32970, "Sea&rch Marker"}};
constexpr MenuRow kSideMarkerRows[] = {{0}, {32968, "&Zero Position Marker"}};

constexpr MenuRow kGaugeCommonRows[] = {
    {kMenuPopup, "&Number"},
    {33712, "&Auxiliary Unit"},
    {33713, "&Floating-point"},
    {33714, "&Exponential"},
    {kMenuEndPopup},
    {kMenuPopup, "C&hannel"},
    {33731, "&CH Number"},
    {33732, "Co&mment"},
    {33733, "&EU"},
    {33734, "/&DIV"},
    {kMenuEndPopup},
    {0},
    {32869, "Text &Color..."},
    {32874, "&Font..."},
};
constexpr MenuRow kXGaugeRows[] = {
    {kMenuPopup, "&Type"},
    {33461, "&None"},
    {33462, "&Upper/Lower"},
    {33463, "&Detail"},
    {33464, "&Multiple"},
    {kMenuEndPopup},
    {33465, "&Gauge Counts..."},
    {33717, "&Resize..."},
};
constexpr MenuRow kYGaugeRows[] = {
    {kMenuPopup, "&Type"},
    {33466, "&None"},
    {33467, "&Upper/Lower"},
    {33468, "De&tail"},
    {33469, "&Multiple"},
    {kMenuEndPopup},
    {33471, "&Dual"},
    {33470, "&Gauge Counts..."},
    {33718, "&Resize..."},
    {33706, "Show &Zero Position"},
    {32875, "&Vertical Font..."},
};

constexpr MenuRow kGeneralSecretRows[] = {{33729, "Load Waveform Setting File..."}};

// Menu 291.
constexpr MenuRow kPairRows[] = {
    {33622, "Waveform Cont&rol..."},
    {0},
    {33575, "&Show Waveform"},
    {33620, "Show &X Gauge"},
    {33621, "Show &Y Gauge"},
    {33576, "Waveform &Color..."},
    {kMenuPopup, "Gra&ph"},
    {kPairGraphs},
    {kMenuEndPopup},
    {kMenuPopup, "Line &Width"},
    {33570, "&1"},
    {33571, "&2"},
    {33572, "&3"},
    {33573, "&4"},
    {33574, "&5"},
    {kMenuEndPopup},
    {kMenuPopup, "St&yle"},
    {33610, "&Dot"},
    {33611, "&Line"},
    {33612, "Marker &1"},
    {33613, "Marker &2"},
    {33614, "Marker &3"},
    {33615, "Marker &4"},
    {33616, "Marker &5"},
    {33617, "Marker &6"},
    {33618, "Marker &7"},
    {33619, "Marker &8"},
    {kMenuEndPopup},
    {0},
    {33659, "&Top"},
};

}  // namespace

CXyViewMenus::CXyViewMenus(CXyView& view) : CViewMenuTable(view), view_(view)
{
    const auto popup = [this](const char* name, QObject* parent, std::initializer_list<MenuRows> tables) {
        return AddPopup(name, parent, tables);
    };
    QWidget* owner = &view_;
    popup("__GENERAL__", owner, {kGeneralRows});
    popup("__WAVEFORM__", owner, {kGeneralRows, kGridRows});
    QMenu* upper = popup("__UPPER_MARKER__", owner, {kGeneralRows});
    popup("__ACSR__", upper, {kXCursorRows, kCursorStyleRows, kUpperMarkerRows});
    popup("__BCSR__", upper, {kXCursorRows, kCursorStyleRows, kUpperMarkerRows});
    popup("__JUMP__", upper, {kUpperMarkerRows});
    popup("__SEARCH__", upper, {kUpperMarkerRows});
    QMenu* side = popup("__SIDE_MARKER__", owner, {kGeneralRows});
    popup("__ACSR__", side, {kYCursorRows, kCursorStyleRows, kSideMarkerRows});
    popup("__BCSR__", side, {kYCursorRows, kCursorStyleRows, kSideMarkerRows});
    popup("__ZEROPOS__", side, {kSideMarkerRows});
    popup("__GAGE_X__", owner, {kXGaugeRows, kGaugeCommonRows});
    popup("__GAGE_Y__", owner, {kYGaugeRows, kGaugeCommonRows});
    QMenu* logo = popup("__LOGO__", owner, {kGeneralRows});
    popup("__IDLE__", logo, {kGeneralRows});
    QMenu* line = popup("__CSRLINE__", owner, {kCursorStyleRows});
    QMenu* vertical = popup("__VERTICAL__", line, {kXCursorRows, kCursorStyleRows});
    QMenu* horizontal = popup("__HORIZONTAL__", line, {kYCursorRows, kCursorStyleRows});
    for (const char* name : {"__ACSR__", "__BCSR__"}) {
        popup(name, vertical, {kXCursorRows, kCursorStyleRows});
        popup(name, horizontal, {kYCursorRows, kCursorStyleRows});
    }
    AddCommonPopups();
    popup("__GENERAL_SECRET__", owner, {kGeneralSecretRows});
    popup("__WAVEFORM_SECRET__", owner, {kGridRows, kSchemeRows});
    pairPopup_ = popup("__XY__", owner, {kPairRows});
    colorMenu_ = new CColorMenu(33519, std::span<const ColorRef>(ColorMenuColors.data(), ColorMenuColors.size()), owner);
    colorMenu_->setObjectName(QStringLiteral("__COLOR__"));
    connect(colorMenu_, &QMenu::aboutToShow, this, [this] { Prepare(colorMenu_); });
    connect(colorMenu_, &CColorMenu::Command, this, [this](int id) { Run(id); });
}

void CXyViewMenus::FillBuiltItems(QMenu* menu, int kind)
{
    if (kind != kPairGraphs)
        return;
    CViewMenuTable::ClearBuiltItems(menu);
    for (int k = 0; k < std::min(view_.GetPairGraphCount(), 16); ++k)
        AddBuiltItem(menu, 33554 + k, QStringLiteral("Graph &%1").arg(k + 1));
}

void CXyViewMenus::StateOf(int id, bool& enabled, bool& checkable, bool& checked) const
{
    enabled = true;
    checkable = checked = false;
    if (id == 33754) {
        const CommandState s = view_.TemplateAutoLoadState();
        enabled = s.enabled;
        checkable = true;
        checked = s.checked;
    } else if (!Contains(kAppCommands, id) && id != kSynthesisRange && id != kGraphSettings && id != 33704 &&
               id != 33705) {
        CommandState s;
        view_.OnUpdateXyCommand(id, s);
        enabled = s.enabled;
        checkable = CXyView::IsXyCheckedCommand(id);
        checked = s.checked;
    }
}

void CXyViewMenus::Run(int id)
{
    CXyChildFrame* frame = view_.ParentFrame();
    if (Contains(kAppCommands, id)) {
        if (frame)
            emit frame->commandPosted(id);
        return;
    }
    switch (id) {
    case kSynthesisRange: view_.OnSynthRangeSettings(); break;
    case kGraphSettings: view_.OnGraphSettings(); break;
    case 33704: view_.OnTemplateLoad(); break;
    case 33705: view_.OnTemplateSave(); break;
    case 33754: view_.OnTemplateAutoLoad(); break;
    default: view_.OnXyCommand(id); break;
    }
    if (frame)
        frame->UpdateCommandUI();
}

// ---------------------------------------------------------------------------------------------------------
// The view's side: which popup, and showing it.

CXyViewMenus& CXyView::Menus()
{
    if (!menus_)
        menus_ = new CXyViewMenus(*this);
    return *menus_;
}

void CXyView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const bool keyboard = event->reason() != QContextMenuEvent::Mouse;
    OnContextMenu(keyboard ? QPoint(5, 5) : event->pos(), event->modifiers(), QGuiApplication::mouseButtons(), keyboard);
}

void CXyView::OnContextMenu(QPoint pos, Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool keyboard)
{
    lastMenu_ = nullptr;
    XyHitInfo hit;
    hit.x = pos.x();
    hit.y = pos.y();
    const int part = keyboard ? kXyHitNone : HitTestPart(hit);
    const bool ctrl = keys & Qt::ControlModifier, shift = keys & Qt::ShiftModifier;
    CXyViewMenus& menus = Menus();
    QMenu* menu = nullptr;
    const auto name = [](int cursor) { return cursor == 1 ? "__BCSR__" : "__ACSR__"; };
    if (ctrl && shift) {
        if (part == kXyHitNone)
            menu = menus.Popup({"__GENERAL_SECRET__"});
    } else {
        const bool held = ctrl || shift || (buttons & Qt::LeftButton);
        const bool gauge = (part == kXyHitXGauge && settings_.gauges[kXyGaugeX].type != kXyGaugeNone) ||
                           (part == kXyHitYGauge && settings_.gauges[kXyGaugeY].type != kXyGaugeNone);
        if (held && shift && part == kXyHitGraph) {
            menu = menus.Popup({"__WAVEFORM_SECRET__"});
        } else if (held && (gauge || (part == kXyHitRemark && hit.a == 0))) {
            const int pair = gauge ? GaugeRowPair(hit.b, hit.a, hit.c) : remarkRows_.firstRow + hit.b;
            if (pair < 0 || pair >= GetPairCount()) {
                menuKind_ = menuPair_ = -1;
                return;
            }
            menuKind_ = 3;
            menuPair_ = pair;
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
            case kXyHitSideBand:
                menu = hit.part == kXyHitUpperBand && hit.a == 2 ? menus.Popup({"__SIDE_MARKER__", name(hit.b)})
                       : hit.part == kXyHitSideBand && hit.a == 3 ? menus.Popup({"__SIDE_MARKER__", "__ZEROPOS__"})
                                                                  : menus.Popup({"__GENERAL__"});
                break;
            case kXyHitXGauge:
            case kXyHitYGauge:
                gaugeGraph_ = std::max(0, std::min(layout_.graphCount - 1, hit.b));
                menu = menus.Popup({part == kXyHitXGauge ? "__GAGE_X__" : "__GAGE_Y__"});
                break;
            case kXyHitLogo: menu = menus.Popup({"__LOGO__", "__IDLE__"}); break;
            case kXyHitCursorLine:
                menu = menus.Popup({"__CSRLINE__", hit.c == 0 ? "__VERTICAL__" : "__HORIZONTAL__", name(hit.b)});
                break;
            case kXyHitRemark: menu = menus.Popup({"__REMARK__"}); break;
            case kXyHitTitle: menu = menus.Popup({"__TITLE__"}); break;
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
    lastMenu_ = menu;
    menus.Prepare(menu);
    const QPoint global = mapToGlobal(pos);
    if (execMenu)
        execMenu(menu, global);
    else
        menu->exec(global);
}

}  // namespace quon
