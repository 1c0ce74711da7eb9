#include "views/xy/xy_view_menus.h"

#include "common/color_menu_colors.h"
#include "platform/color_menu.h"
#include "resources/icons/command_icons.h"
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

// One row of a menu table: a command with its item text, a separator (id 0), or a submenu (kPopup, the
// text its title) up to its kEndPopup. kPairGraphs stands for "Graph &n" items made as the popup opens.
struct MenuRow {
    int id;
    const char* text = nullptr;
};
using Rows = std::span<const MenuRow>;
constexpr int kPopup = -1;
constexpr int kEndPopup = -2;
constexpr int kPairGraphs = -3;

constexpr const char* kBuiltItem = "quonBuiltItem";
constexpr const char* kBuiltKind = "quonBuiltKind";

// Commands of the application: posted through the frame.
constexpr int kAppCommands[] = {kCmdCapture, 33729, kCmdScreenPrint, kCmdScreenPrintPreview, 33409, 33410};
constexpr int kSynthesisRange = 33460;
constexpr int kGraphSettings = 33579;

constexpr MenuRow kGridRows[] = {
    {kPopup, "&Grid"},
    {33100, "&Horizontal"},
    {33101, "Horizontal &Aux"},
    {33104, "&Vertical"},
    {33105, "Vertical Au&x"},
    {33106, "&Detail Dot"},
    {0},
    {kPopup, "Line &Style"},
    {33811, "&Dot"},
    {33812, "&Solid"},
    {kEndPopup},
    {kPopup, "&Color"},
    {32871, "&Background..."},
    {32877, "Grid Lin&e..."},
    {32870, "&Aux Line..."},
    {33759, "De&tail Dot..."},
    {kEndPopup},
    {kEndPopup},
    {kPopup, "&Style"},
    {33489, "&Dot"},
    {33490, "&Line"},
    {kEndPopup},
};

constexpr MenuRow kSchemeRows[] = {
    {kPopup, "Color &Scheme"},
    {33808, "&Black Background"},
    {33809, "&White Background"},
    {kEndPopup},
};

constexpr MenuRow kGeneralRows[] = {
    {kPopup, "Screen &Format"},
    {33473, "1x1\tCtrl+Num 1"},
    {33474, "2x1\tCtrl+Num 2"},
    {33477, "1x2\tCtrl+Num 5"},
    {33478, "2x2\tCtrl+Num 6"},
    {kEndPopup},
    {kPopup, "&Cursor"},
    {33444, "&Volt Cursors"},
    {33443, "&Trace Cursors"},
    {33442, "&Hide All Cursors"},
    {kEndPopup},
    {0},
    {33161, "&Show All\tAlt+A"},
    {33162, "&Hide All\tAlt+H"},
    {33824, "&Pen Change"},
    {0},
    {kSynthesisRange, "S&ynthesis Range..."},
    {kGraphSettings, "&Graph Settings...\tCtrl+G"},
    {kPopup, "Temp&late"},
    {33704, "&Load..."},
    {33705, "&Save..."},
    {33754, "&Automatically Load"},
    {kEndPopup},
    {0},
    {kCmdCapture, "&Capture XY Screen\tCtrl+C"},
    {32878, "&Refresh\tF5"},
    {kPopup, "Screen &Print"},
    {kCmdScreenPrint, "&Print...\tCtrl+P"},
    {kCmdScreenPrintPreview, "Pre&view\tCtrl+V"},
    {kEndPopup},
    {kPopup, "Waveform &Detail Print"},
    {33409, "&Print...\tCtrl+Shift+P"},
    {33410, "Pre&view\tCtrl+Shift+V"},
    {kEndPopup},
};

constexpr MenuRow kCursorStyleRows[] = {
    {kPopup, "St&yle"},
    {33736, "&Normal"},
    {33737, "Custo&m"},
    {0},
    {kPopup, "&Line"},
    {33739, "&Dot"},
    {33740, "&Solid"},
    {kEndPopup},
    {kPopup, "&Width"},
    {33743, "&1"},
    {33744, "&2"},
    {33745, "&3"},
    {kEndPopup},
    {33758, "&Color..."},
    {kEndPopup},
};
constexpr MenuRow kXCursorRows[] = {{33438, "Cursor &A"}, {33439, "Cursor &B"}, {0}};
constexpr MenuRow kYCursorRows[] = {{33440, "Cursor &A"}, {33441, "Cursor &B"}, {0}};
constexpr MenuRow kUpperMarkerRows[] = {{0}, {32969, "&Jump Marker"}, {32970, "Sea&rch Marker"}};
constexpr MenuRow kSideMarkerRows[] = {{0}, {32968, "&Zero Position Marker"}};

constexpr MenuRow kGaugeCommonRows[] = {
    {kPopup, "&Number"},
    {33712, "&Auxiliary Unit"},
    {33713, "&Floating-point"},
    {33714, "&Exponential"},
    {kEndPopup},
    {kPopup, "C&hannel"},
    {33731, "&CH Number"},
    {33732, "Co&mment"},
    {33733, "&EU"},
    {33734, "/&DIV"},
    {kEndPopup},
    {0},
    {32869, "Text &Color..."},
    {32874, "&Font..."},
};
constexpr MenuRow kXGaugeRows[] = {
    {kPopup, "&Type"},
    {33461, "&None"},
    {33462, "&Upper/Lower"},
    {33463, "&Detail"},
    {33464, "&Multiple"},
    {kEndPopup},
    {33465, "&Gauge Counts..."},
};
constexpr MenuRow kYGaugeRows[] = {
    {kPopup, "&Type"},
    {33466, "&None"},
    {33467, "&Upper/Lower"},
    {33468, "De&tail"},
    {33469, "&Multiple"},
    {kEndPopup},
    {33471, "&Dual"},
    {33470, "&Gauge Counts..."},
    {33706, "Show &Zero Position"},
    {32875, "&Vertical Font..."},
};

constexpr MenuRow kRemarkRows[] = {
    {kPopup, "&Channel"},
    {33053, "&Comment"},
    {33054, "&Number"},
    {33055, "&Settings"},
    {kEndPopup},
};
constexpr MenuRow kTitleRows[] = {
    {32972, "&Edit..."},
    {33080, "&Property..."},
    {0},
    {kCmdTitleTransparent, "&Transparent"},
    {kCmdTitleBorder, "&Border"},
    {kCmdTitleFont, "&Font..."},
    {kCmdTitleTextColor, "Text &Color..."},
    {kCmdTitleBkgColor, "Back&ground Color..."},
};
constexpr MenuRow kCommentRows[] = {
    {kCmdCommentEdit, "&Edit"},
    {kCmdCommentProperty, "&Property..."},
    {kCmdCommentDelete, "&Delete"},
};
constexpr MenuRow kPathRows[] = {{33591, "Copy &File Name"}, {33590, "Copy File &Path"}};
constexpr MenuRow kGeneralSecretRows[] = {{33729, "Load Waveform Setting File..."}};

// Menu 291.
constexpr MenuRow kPairRows[] = {
    {33622, "Waveform Cont&rol..."},
    {0},
    {33575, "&Show Waveform"},
    {33620, "Show &X Gauge"},
    {33621, "Show &Y Gauge"},
    {33576, "Waveform &Color..."},
    {kPopup, "Gra&ph"},
    {kPairGraphs},
    {kEndPopup},
    {kPopup, "Line &Width"},
    {33570, "&1"},
    {33571, "&2"},
    {33572, "&3"},
    {33573, "&4"},
    {33574, "&5"},
    {kEndPopup},
    {kPopup, "St&yle"},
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
    {kEndPopup},
    {0},
    {33659, "&Top"},
};

bool Contains(std::span<const int> ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

CXyViewMenus::CXyViewMenus(CXyView& view) : QObject(&view), view_(view)
{
    const auto add = [this](QMenu* menu, int id, const char* text) {
        auto* action = new QAction(QString::fromLatin1(text), menu);
        action->setObjectName(QString::number(id));
        action->setData(id);
        ApplyCommandIcon(*action, id);
        menu->addAction(action);
        connect(action, &QAction::triggered, this, [this, id] { Run(id); });
        return action;
    };
    const auto popup = [this, add](const char* name, QObject* parent, std::initializer_list<Rows> tables) {
        QMenu* top = NewPopup(name, parent);
        std::vector<QMenu*> open{top};
        for (const Rows rows : tables)
            for (const MenuRow& row : rows) {
                QMenu* menu = open.back();
                switch (row.id) {
                case 0: menu->addSeparator(); break;
                case kPopup: {
                    auto* sub = new QMenu(QString::fromLatin1(row.text), menu);
                    sub->setObjectName(QString::fromLatin1(row.text));
                    menu->addMenu(sub);
                    open.push_back(sub);
                    break;
                }
                case kEndPopup: open.pop_back(); break;
                case kPairGraphs: menu->setProperty(kBuiltKind, row.id); break;
                default: add(menu, row.id, row.text); break;
                }
            }
        return top;
    };
    QWidget* owner = &view_;
    popups_.push_back(popup("__GENERAL__", owner, {kGeneralRows}));
    popups_.push_back(popup("__WAVEFORM__", owner, {kGeneralRows, kGridRows}));
    QMenu* upper = popup("__UPPER_MARKER__", owner, {kGeneralRows});
    popup("__ACSR__", upper, {kXCursorRows, kCursorStyleRows, kUpperMarkerRows});
    popup("__BCSR__", upper, {kXCursorRows, kCursorStyleRows, kUpperMarkerRows});
    popup("__JUMP__", upper, {kUpperMarkerRows});
    popup("__SEARCH__", upper, {kUpperMarkerRows});
    popups_.push_back(upper);
    QMenu* side = popup("__SIDE_MARKER__", owner, {kGeneralRows});
    popup("__ACSR__", side, {kYCursorRows, kCursorStyleRows, kSideMarkerRows});
    popup("__BCSR__", side, {kYCursorRows, kCursorStyleRows, kSideMarkerRows});
    popup("__ZEROPOS__", side, {kSideMarkerRows});
    popups_.push_back(side);
    popups_.push_back(popup("__GAGE_X__", owner, {kXGaugeRows, kGaugeCommonRows}));
    popups_.push_back(popup("__GAGE_Y__", owner, {kYGaugeRows, kGaugeCommonRows}));
    QMenu* logo = popup("__LOGO__", owner, {kGeneralRows});
    popup("__IDLE__", logo, {kGeneralRows});
    popups_.push_back(logo);
    QMenu* line = popup("__CSRLINE__", owner, {kCursorStyleRows});
    QMenu* vertical = popup("__VERTICAL__", line, {kXCursorRows, kCursorStyleRows});
    QMenu* horizontal = popup("__HORIZONTAL__", line, {kYCursorRows, kCursorStyleRows});
    for (const char* name : {"__ACSR__", "__BCSR__"}) {
        popup(name, vertical, {kXCursorRows, kCursorStyleRows});
        popup(name, horizontal, {kYCursorRows, kCursorStyleRows});
    }
    popups_.push_back(line);
    popups_.push_back(popup("__REMARK__", owner, {kRemarkRows}));
    popups_.push_back(popup("__TITLE__", owner, {kTitleRows}));
    popups_.push_back(popup("__COMMENT__", owner, {kCommentRows}));
    popups_.push_back(popup("__PATH_NAME__", owner, {kPathRows}));
    popups_.push_back(popup("__GRAPH_NAME__", owner, {kGeneralRows}));
    popups_.push_back(popup("__GENERAL_SECRET__", owner, {kGeneralSecretRows}));
    popups_.push_back(popup("__WAVEFORM_SECRET__", owner, {kGridRows, kSchemeRows}));
    pairPopup_ = popup("__XY__", owner, {kPairRows});
    colorMenu_ = new CColorMenu(33519, std::span<const ColorRef>(ColorMenuColors.data(), ColorMenuColors.size()), owner);
    colorMenu_->setObjectName(QStringLiteral("__COLOR__"));
    connect(colorMenu_, &QMenu::aboutToShow, this, [this] { Prepare(colorMenu_); });
    connect(colorMenu_, &CColorMenu::Command, this, [this](int id) { Run(id); });
}

QMenu* CXyViewMenus::NewPopup(const char* name, QObject* parent)
{
    auto* menu = new QMenu(qobject_cast<QWidget*>(parent));
    menu->setObjectName(QString::fromLatin1(name));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { Prepare(menu); });
    return menu;
}

QMenu* CXyViewMenus::Popup(const std::vector<std::string>& path) const
{
    if (path.empty())
        return nullptr;
    QMenu* menu = nullptr;
    const QString first = QString::fromStdString(path[0]);
    if (first == QLatin1String("__XY__"))
        menu = pairPopup_;
    for (QMenu* top : popups_)
        if (top->objectName() == first)
            menu = top;
    for (std::size_t i = 1; menu && i < path.size(); ++i)
        menu = menu->findChild<QMenu*>(QString::fromStdString(path[i]), Qt::FindDirectChildrenOnly);
    return menu;
}

void CXyViewMenus::Prepare(QMenu* menu)
{
    if (!menu)
        return;
    if (menu->property(kBuiltKind).toInt() == kPairGraphs) {
        for (QAction* a : menu->actions())
            if (a->property(kBuiltItem).toBool()) {
                menu->removeAction(a);
                a->deleteLater();
            }
        for (int k = 0; k < std::min(view_.GetPairGraphCount(), 16); ++k) {
            auto* action = new QAction(QStringLiteral("Graph &%1").arg(k + 1), menu);
            const int id = 33554 + k;
            action->setData(id);
            action->setObjectName(QString::number(id));
            action->setProperty(kBuiltItem, true);
            menu->addAction(action);
            connect(action, &QAction::triggered, this, [this, id] { Run(id); });
        }
    }
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
            Prepare(sub);
            continue;
        }
        if (a->isSeparator() || !a->data().isValid())
            continue;
        const int id = a->data().toInt();
        bool enabled = true, checkable = false, checked = false;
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
        a->setEnabled(enabled);
        a->setCheckable(checkable);
        a->setChecked(checked);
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
            case kXyHitComment: menu = menus.Popup({"__COMMENT__"}); break;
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
