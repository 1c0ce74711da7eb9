#include "views/wave/wave_view_menus.h"

#include "platform/color_menu.h"
#include "views/wave/view_menu_table.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <initializer_list>
#include <span>

namespace quon {
namespace {

constexpr int kTimeSteps = -5;   // "%s/DIV", 33128 + step, lowest to highest
constexpr int kGraphItems = -6;  // "Graph &%d", 33553 + k for k = 1 .. graph count
constexpr int kPosnItems = -7;   // "Posn &%d", 33622 + k for k = 1 .. logic positions
constexpr int kNoHandler = -9;   // an item nobody answers: always disabled

// Commands the view leaves to others: its frame's, and the application's (posted through the frame).
constexpr int kFrameCommands[] = {32823, 33112, 33113};
constexpr int kAppCommands[] = {33768, 33077, 33729, 32959};
constexpr int kSyncMode = 33768;
constexpr int kOverwrite = 33077;
constexpr int kTemplateAutoLoad = 33754;

constexpr MenuRow kGeneralRows[] = {
    {33551, "Set Display Ran&ge...\tCtrl+Z"},
    {33107, "Zoom &In\tCtrl+E"},
    {33108, "Zoom &Out\tCtrl+D"},
    {0},
    {32878, "&Refresh\tF5"},
    {0},
    {kMenuPopup, "&Show"},
    {33177, "&Title Comment"},
    {33592, "&Graph Name"},
    {32919, "&Legend"},
    {33173, "&CH Marker"},
    {33492, "Ti&me Value"},
    {33508, "&Scroll Bar"},
    {33509, "Sub Ca&ption"},
    {33765, "&Voltage Tooltip"},
    {0},
    {33112, "&Tool Bar"},
    {33113, "&Status Bar"},
    {kMenuEndPopup},
    {32823, "S&plit Window"},
    {0},
    {kMenuPopup, "Temp&late"},
    {33704, "&Load..."},
    {33705, "&Save..."},
    {33754, "&Automatically Load"},
    {kMenuEndPopup},
    {32959, "&Capture\tCtrl+C"},
    {kMenuPopup, "&Settings"},
    {33579, "&Graph Settings...\tCtrl+G"},
    {kMenuEndPopup},
};

constexpr MenuRow kJumpRows[] = {
    {kMenuPopup, "&Jump"},
    {33118, "Cursor &A"},
    {33119, "Cursor &B"},
    {0},
    {33122, "Section &Start"},
    {33123, "Section &End"},
    {0},
    {33124, "Sea&rch Point"},
    {33125, "&Trigger Point"},
    {33126, "To &Post Trigger"},
    {0},
    {33760, "0%"},
    {33761, "25%"},
    {33762, "50%"},
    {33763, "75%"},
    {33764, "100%"},
    {kMenuEndPopup},
};

constexpr MenuRow kWaveformRows[] = {
    {kMenuPopup, "Time &Axis"},
    {33175, "&Whole\tAlt+D"},
    {0},
    {kTimeSteps},
    {kMenuEndPopup},
    {kMenuPopup, "&Volt Axis Zoom"},
    {32881, "1/20"},
    {32882, "1/15"},
    {32883, "1/10"},
    {32884, "1/5"},
    {32885, "1/4"},
    {32886, "1/3"},
    {32887, "1/2"},
    {32888, "x1"},
    {32889, "x2"},
    {32890, "x5"},
    {kMenuEndPopup},
    {kMenuPopup, "&Show"},
    {33161, "&Show All\tAlt+A"},
    {33162, "&Hide All\tAlt+H"},
    {0},
    {33163, "Show All &Analog"},
    {33164, "Hide All A&nalog"},
    {33165, "Show All &Pulse"},
    {33166, "Hide All P&ulse"},
    {33167, "Show All &Logic"},
    {33168, "Hide All L&ogic"},
    {kMenuEndPopup},
    {kMenuPopup, "&Divide Graph"},
    {33473, "1Graph\tCtrl+Num 1"},
    {33474, "2Graphs\tCtrl+Num 2"},
    {33475, "3Graphs\tCtrl+Num 3"},
    {33476, "4Graphs\tCtrl+Num 4"},
    {33477, "5Graphs\tCtrl+Num 5"},
    {33478, "6Graphs\tCtrl+Num 6"},
    {33479, "7Graphs\tCtrl+Num 7"},
    {33480, "8Graphs\tCtrl+Num 8"},
    {kMenuEndPopup},
    {kMenuPopup, "&Grid"},
    {33100, "&Horizontal"},
    {33101, "Horizontal &Aux"},
    {33104, "&Vertical"},
    {33105, "Vertical Au&x"},
    {kMenuEndPopup},
};

constexpr MenuRow kWaveformColorRows[] = {
    {kMenuPopup, "&Color"},
    {32871, "&Background..."},
    {32877, "Grid Lin&e..."},
    {32870, "&Aux Line..."},
    {kMenuEndPopup},
};

constexpr MenuRow kWaveformSecretRows[] = {
    {33769, "&Zoom Mode"},
    {33768, "&Sync Mode"},
    {33077, "Over&write"},
    {0},
    {kMenuPopup, "&Grid"},
    {33106, "&Detail Dot"},
    {kMenuEndPopup},
    {kMenuPopup, "&Color"},
    {33759, "De&tail Dot..."},
    {kMenuEndPopup},
    {kMenuPopup, "&Line Style"},
    {33811, "&Dot"},
    {33812, "&Solid"},
    {kMenuEndPopup},
    {kMenuPopup, "&Auto Scroll"},
    {33766, "<<"},
    {33767, ">>"},
    {kMenuEndPopup},
    {kMenuPopup, "&Color Scheme"},
    {33808, "&Black Background"},
    {33809, "&White Background"},
    {kMenuEndPopup},
};

constexpr MenuRow kChMarkerRows[] = {
    {kMenuPopup, "&Type"},
    {33511, "C&H Number"},
    {33512, "CH &Comment"},
    {33513, "C&omment+Number"},
    {kMenuEndPopup},
    {0},
    {32973, "&Analog CH Marker"},
    {32974, "&Pulse CH Marker"},
    {32975, "&Logic CH Marker"},
    {0},
    {33510, "&Resize..."},
    {33114, "Text &Color..."},
    {33172, "&Font..."},
};

constexpr MenuRow kTimeMarkerRows[] = {
    {32962, "Cursor &A"},
    {32963, "Cursor &B"},
    {0},
    {32965, "&Trigger Marker"},
    {32966, "&Section Cursor"},
    {32967, "&Event Marker"},
    {32969, "&Jump Marker"},
    {32970, "Sea&rch Marker"},
};

constexpr MenuRow kVoltMarkerRows[] = {
    {33436, "Volt Cursor &A"},
    {33437, "Volt Cursor &B"},
    {0},
    {32968, "&Zero Position Marker"},
};

// Under "__HORIZONTAL__" the volt cursors are the cursors.
constexpr MenuRow kHorizontalCursorRows[] = {
    {33436, "Cursor &A"},
    {33437, "Cursor &B"},
};

constexpr MenuRow kCursorStyleRows[] = {
    {0},
    {kMenuPopup, "&Style"},
    {33736, "&Normal"},
    {33737, "Custo&m"},
    {kMenuEndPopup},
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
};

constexpr MenuRow kEventMarkRows[] = {
    {0},
    {33082, "&Remove Event Marker"},
};

constexpr MenuRow kSeparatorRows[] = {{0}};

constexpr MenuRow kTimeDivRows[] = {
    {kMenuPopup, "&Type"},
    {32854, "&None"},
    {32855, "&Detail"},
    {32856, "&Upper/Lower"},
    {kMenuEndPopup},
    {kMenuPopup, "Time &Notation"},
    {32837, "&Date"},
    {32838, "&Trigger Time"},
    {32839, "&Second"},
    {32840, "&Div"},
    {32841, "Data &Number"},
    {kMenuEndPopup},
    {0},
    {33494, "&Resize..."},
    {32872, "Text &Color..."},
    {32873, "&Font..."},
};

constexpr MenuRow kTimeDivSecretRows[] = {
    {0},
    {33822, "&Enhanced Date Expression"},
};

constexpr MenuRow kGaugeRows[] = {
    {kMenuPopup, "Gauge &Type"},
    {32954, "&None"},
    {32955, "&Upper/Lower"},
    {32956, "&Detail"},
    {32957, "&Multiple"},
    {kMenuEndPopup},
    {33706, "Show &Zero Position"},
    {33081, "&Gauge Counts..."},
    {kMenuPopup, "C&hannel"},
    {33731, "&CH Number"},
    {33732, "&Comment"},
    {33733, "&EU"},
    {33734, "/&DIV"},
    {kMenuEndPopup},
    {kMenuPopup, "&Numeric Format"},
    {33712, "&Auxiliary Unit"},
    {33713, "&Floating-point"},
    {33714, "&Exponential"},
    {kMenuEndPopup},
    {0},
    {33715, "&Resize..."},
    {32869, "Text &Color..."},
    {32868, "&Line Color..."},
    {32874, "&Font..."},
    {32875, "&Vertical Font..."},
};

constexpr MenuRow kWaveStatusRows[] = {
    {33406, "&Show Cursor Status"},
    {33407, "&AB Cursor Status Color..."},
    {33408, "S&ection Cursor Status Color..."},
};

constexpr MenuRow kScrollTimeRows[] = {{33828, "&Scroll Here"}};
constexpr MenuRow kScrollVoltRows[] = {{kNoHandler, "T&o Center"}};

constexpr MenuRow kTabRows[] = {
    {kMenuPopup, "Waveform &Group"},
    {32893, "S1"},  {32894, "S2"},  {32895, "S3"},  {32896, "S4"},  {32897, "S5"},  {32898, "S6"},
    {32899, "S7"},  {32900, "S8"},  {32901, "S9"},  {32902, "S10"}, {32903, "S11"}, {32904, "S12"},
    {32905, "S13"}, {32906, "S14"}, {32907, "S15"}, {32908, "S16"},
    {kMenuEndPopup},
    {33176, "&Edit Group Name..."},
};

constexpr MenuRow kGeneralSecretRows[] = {{33729, "Load Waveform Setting File..."}};

constexpr MenuRow kRangeRows[] = {
    {33751, "Between &AB Cursor"},
    {33752, "Between Range Cur&sor"},
    {33753, "&Reset"},
};

constexpr MenuRow kTempRows[] = {
    {32857, "&Marker"},
    {0},
    {33662, "x0.5"},
    {33663, "x1"},
    {33664, "x1.5"},
    {33665, "x2"},
    {0},
    {33120, "&C cursor"},
    {33121, "&D cursor"},
};

// Menu 276.
constexpr MenuRow kChannelHeadRows[] = {
    {33622, "Waveform Cont&rol..."},
    {0},
    {33575, "&Show Waveform"},
};
constexpr MenuRow kScaledChannelRows[] = {
    {33553, "Show &Gauge"},
    {33576, "Waveform &Color..."},
    {kMenuPopup, "Gra&ph"},
    {kGraphItems},
    {kMenuEndPopup},
    {kMenuPopup, "Line &Width"},
    {33570, "&1"},
    {33571, "&2"},
    {33572, "&3"},
    {33573, "&4"},
    {33574, "&5"},
    {kMenuEndPopup},
};
constexpr MenuRow kTopRows[] = {{0}, {33659, "&Top"}};
constexpr MenuRow kLogicChannelRows[] = {
    {33539, "Waveform &Color..."},
    {kMenuPopup, "Gra&ph"},
    {kGraphItems},
    {kMenuEndPopup},
    {kMenuPopup, "&Position"},
    {kPosnItems},
    {kMenuEndPopup},
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------

CWaveViewMenus::CWaveViewMenus(CWaveView& view) : CViewMenuTable(view), view_(view)
{
    const auto popup = [this](const char* name, QObject* parent, std::initializer_list<MenuRows> tables) {
        return AddPopup(name, parent, tables);
    };
    // Menu 62 in popup order; the sub-popups the parts open belong to their popup without being items of it.
    QWidget* owner = &view_;
    popup("__GENERAL__", owner, {kGeneralRows});
    popup("__WAVEFORM__", owner, {kWaveformRows, kJumpRows, kWaveformColorRows});
    popup("__CH_MARKER__", owner, {kChMarkerRows});
    QMenu* upper = popup("__UPPER_MARKER__", owner, {kTimeMarkerRows, kJumpRows});
    for (const char* name : {"__TRIG__", "__SAVE__", "__JUNP__", "__SEARCH__"})
        popup(name, upper, {kTimeMarkerRows, kJumpRows});
    for (const char* name : {"__ACSR__", "__BCSR__"})
        popup(name, upper, {kTimeMarkerRows, kCursorStyleRows, kJumpRows});
    popup("__EVNETMARK__", upper, {kTimeMarkerRows, kEventMarkRows, kJumpRows});
    QMenu* side = popup("__SIDE_MARKER__", owner, {kVoltMarkerRows, kJumpRows});
    for (const char* name : {"__ACSR__", "__BCSR__"})
        popup(name, side, {kVoltMarkerRows, kCursorStyleRows, kJumpRows});
    popup("__ZEROPOS__", side, {kVoltMarkerRows, kJumpRows});
    popup("__TIMEDIV__", owner, {kTimeDivRows});
    popup("__GAGE__", owner, {kGaugeRows});
    QMenu* logo = popup("__LOGO__", owner, {kGeneralRows});
    popup("__IDLE__", logo, {kGeneralRows});
    popup("__WAVESTATUS__", owner, {kWaveStatusRows});
    QMenu* line = popup("__CSRLINE__", owner, {kTimeMarkerRows, kSeparatorRows, kVoltMarkerRows, kCursorStyleRows, kJumpRows});
    QMenu* vertical = popup("__VERTICAL__", line, {kTimeMarkerRows, kCursorStyleRows, kJumpRows});
    QMenu* horizontal = popup("__HORIZONTAL__", line, {kHorizontalCursorRows, kCursorStyleRows, kJumpRows});
    for (const char* name : {"__ACSR__", "__BCSR__"}) {
        popup(name, vertical, {kTimeMarkerRows, kCursorStyleRows, kJumpRows});
        popup(name, horizontal, {kHorizontalCursorRows, kCursorStyleRows, kJumpRows});
    }
    AddCommonPopups();
    QMenu* bar = popup("__SCROLLBAR__", owner, {kScrollTimeRows});
    popup("__VOLT__", bar, {kScrollVoltRows});
    popup("__TIME__", bar, {kScrollTimeRows});
    popup("_TAB_", owner, {kTabRows});
    popup("__GENERAL_SECRET__", owner, {kGeneralSecretRows});
    popup("__STATUSBAR_RANGE__", owner, {kRangeRows});
    popup("__WAVEFORM_SECRET__", owner, {kWaveformSecretRows});
    popup("__TIMEDIV_SECRET__", owner, {kTimeDivRows, kTimeDivSecretRows});
    popup("__TEMP__", owner, {kTempRows});

    channelPopups_ = {popup("__Analog__", owner, {kChannelHeadRows, kScaledChannelRows, kTopRows}),
                      popup("__Logic__", owner, {kChannelHeadRows, kLogicChannelRows}),
                      popup("__Pulse__", owner, {kChannelHeadRows, kScaledChannelRows})};
    const auto& palette = ChannelColorPalette();
    colorMenu_ = new CColorMenu(33519, std::span<const ColorRef>(palette.data(), palette.size()), owner);
    colorMenu_->setObjectName(QStringLiteral("__COLOR__"));
    connect(colorMenu_, &QMenu::aboutToShow, this, [this] { Prepare(colorMenu_); });
    connect(colorMenu_, &CColorMenu::Command, this, [this](int id) { Run(id); });
}

QMenu* CWaveViewMenus::ChannelPopup(int kind) const
{
    return kind >= 0 && kind < static_cast<int>(channelPopups_.size()) ? channelPopups_[static_cast<std::size_t>(kind)]
                                                                       : nullptr;
}

void CWaveViewMenus::FillBuiltItems(QMenu* menu, int kind)
{
    CViewMenuTable::ClearBuiltItems(menu);
    const auto add = [this, menu](int id, const QString& text) { AddBuiltItem(menu, id, text); };
    switch (kind) {
    case kTimeSteps: {
        const WaveViewState& state = view_.State();
        for (int step = state.time.lowest; step <= state.time.highest && step < kTimeStepMax; ++step)
            add(33128 + step, QString::fromStdString(state.time.label[static_cast<std::size_t>(step)]) +
                                  QStringLiteral("/DIV"));
        break;
    }
    case kGraphItems:
        for (int k = 1; k <= view_.GetGraphCount(); ++k)
            add(33553 + k, QStringLiteral("Graph &%1").arg(k));
        break;
    case kPosnItems:
        for (int k = 1; k <= view_.GetLogicPositionCount() && k <= 16; ++k)
            add(33622 + k, QStringLiteral("Posn &%1").arg(k));
        break;
    default: break;
    }
}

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
        QAction* a = frame ? frame->Action(id) : nullptr;
        enabled = a && a->isEnabled();
        checkable = a && a->isCheckable();
        checked = a && a->isChecked();
        return;
    }
    if (Contains(kAppCommands, id)) {
        enabled = frame != nullptr;
        if (id == kSyncMode) {
            checkable = true;
            checked = view_.GetScrollSync() && view_.GetScrollSync()->IsSyncMode();
        }
        if (id == kOverwrite)
            enabled = enabled && view_.Document() && !view_.Document()->Synthesized;
        return;
    }
    if (id == kCmdTemplateLoad || id == kCmdTemplateSave)
        return;
    if (id == kTemplateAutoLoad) {
        const auto s = view_.TemplateAutoLoadState();
        enabled = s.enabled;
        checkable = true;
        checked = s.checked;
        return;
    }
    CWaveView::CommandState s;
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
    StateOf(id, enabled, checkable, checked);
    if (!enabled)
        return;
    CWaveChildFrame* frame = view_.ParentFrame();
    if (Contains(kFrameCommands, id)) {
        if (QAction* a = frame ? frame->Action(id) : nullptr)
            a->trigger();
        return;
    }
    if (Contains(kAppCommands, id)) {
        if (frame)
            emit frame->commandPosted(id);
        return;
    }
    if (id == kCmdTemplateLoad)
        view_.OnTemplateLoad();
    else if (id == kCmdTemplateSave)
        view_.OnTemplateSave();
    else if (id == kTemplateAutoLoad)
        view_.OnTemplateAutoLoad();
    else
        view_.OnViewCommand(id);
    if (frame)
        frame->UpdateCommandUI();
}

// ---------------------------------------------------------------------------------------------------------
// The view's side: which popup, and showing it.

namespace {

// Right-button releases on the time scroll bar open the view's popups in place of the bar's own menu.
class ScrollBarMenuFilter final : public QObject {
public:
    ScrollBarMenuFilter(CWaveView& view, QScrollBar& bar) : QObject(&bar), view_(view), bar_(bar) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::RightButton)
            return false;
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
    timeBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    timeBar_->installEventFilter(new ScrollBarMenuFilter(*this, *timeBar_));
}

CWaveViewMenus& CWaveView::Menus()
{
    if (!menus_)
        menus_ = new CWaveViewMenus(*this);
    return *menus_;
}

void CWaveView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The mouse's popups open at the button's release; the Menu key opens the general popup.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    OnContextMenu(QPoint(5, 5), Qt::NoModifier, Qt::NoButton, true);
}

void CWaveView::OnContextMenu(QPoint pos, Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool keyboard)
{
    WaveHitRecord hit;
    hit.x = pos.x();
    hit.y = pos.y();
    const int part = keyboard ? kHitNone : HitTestPart(&hit);
    context_.part = part;
    context_.x = pos.x();
    context_.y = pos.y();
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
            const int code = settings_.gauges[0].type != 0 ? GaugeSlotCodeAt(hit) : -1;
            if (code >= 0) {
                const int k = code >> 16;
                kind = k == 0 ? 0 : k == 2 ? 2 : -1;
                position = code & 0xFFFF;
            }
        } else if (part == kHitRemark && hit.subKind == 0 && hit.index >= 0 &&
                   static_cast<std::size_t>(hit.index) < remarkRows_.size()) {
            const int code = remarkRows_[static_cast<std::size_t>(hit.index)];
            kind = code & kRemarkRowLogic ? 1 : code & kRemarkRowPulse ? 2 : 0;
            position = code & 0xFFFF;
        }
        const WaveGroup& g = CurrentGroup();
        const std::uint32_t count = kind == 0 ? g.analogCount : kind == 1 ? g.logicCount : kind == 2 ? g.pulseCount : 0;
        if (kind < 0 || position < 0 || static_cast<std::uint32_t>(position) >= count) {
            context_.channelKind = context_.channelPosition = -1;
            return;
        }
        context_.channelKind = kind;
        context_.channelPosition = position;
        menu = keys & Qt::ControlModifier ? static_cast<QMenu*>(menus.ColorMenu()) : menus.ChannelPopup(kind);
    } else {
        if (part == kHitUpperMarker && hit.subKind == kMarkerEvent) {
            context_.eventMark = hit.index;
            if (doc_)
                if (const EventMark* mark = doc_->Header(0).GetEventMark(hit.index, true))
                    SetSelectedEventMark(mark->Id, true);
        } else if (part == kHitGauge) {
            context_.selectedGauge = std::max(0, std::min(state_.graphCount - 1, hit.index));
        } else if (part == kHitComment) {
            CWaveComment* comment = GetCommentAt(hit.index);
            if (comment && comment != CurrentComment()) {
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
    menus.Prepare(menu);
    menu->exec(mapToGlobal(pos));
}

}  // namespace quon
