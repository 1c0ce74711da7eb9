// The time-axis view's context menus as a user meets them: a right-click on a part of the view opens its
// popup, and the items chosen in the popup change the view's settings, channels and markers.
#include "wave_frame_fixture.h"

#include "support/context_menu_probe.h"
#include "views/wave/wave_part_points.h"

#include "platform/color_menu.h"
#include "platform/input_num_dlg.h"
#include "platform/int_spin_edit.h"
#include "views/wave/caption_strip_pane.h"
#include "views/wave/wave_view_menus.h"
#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_gestures.h"
#include "views/common/core/wave_hit_test.h"
#include "views/common/core/wave_time_scroll.h"
#include "views/common/core/wave_view_state.h"
#include "views/common/core/wave_layout.h"
#include "views/wave/core/wave_context_menu.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <functional>
#include <optional>

namespace quon {
namespace {

using test::Recording6121;

using test::FindMenuItem;
using test::ShownPopup;
using Shown = ShownPopup;

// Works the view's popups on two routes. RightClick sends a real click and can pick an item from
// the popup that opens; ItemOf prepares a popup without showing it and hands back an item to
// inspect or trigger. Pickers, dialogs and held keys are answered by hooks installed on the view,
// which read this fixture's fields when they are called, so a test can change an answer between
// two picks. The hooks sit on one view: after a split, a test that turns to another pane has to
// see to the hooks it needs there.
class WaveMenusTest : public test::WaveFrameTest {
protected:
    // The fixture's recording, with the pickers and the keys held answered by the test.
    void OpenRecording(int samples, long long trigger = 0)
    {
        Open(samples, trigger);
        // Without an answer the picker counts as cancelled and the colour passed in stays
        // untouched.
        view->pickColor = [this](ColorRef& c) {
            if (!colorAnswer)
                return false;
            c = *colorAnswer;
            return true;
        };
        // The keys held while a command runs are separate from the modifiers of the click that
        // opened the popup, and a test sets the two on their own.
        view->keyState = [this] { return heldKeys; };
    }

    // Counts the calls of the colour, font and dialog pickers: the colour picker answers green, the font
    // picker and every dialog are cancelled.
    struct PickerCounts {
        int colours = 0, fonts = 0, dialogs = 0;
    };
    // A member rather than a local, because the hooks go on counting after CountPickers has
    // returned.
    PickerCounts pickerCounts;
    // Starts the counts at zero and returns a reference, so a caller that binds to its fields sees
    // them grow with later picks. It replaces the colour picker of OpenRecording, so `colorAnswer`
    // has no effect afterwards.
    const PickerCounts& CountPickers()
    {
        pickerCounts = {};
        view->pickColor = [this](ColorRef& c) {
            ++pickerCounts.colours;
            c = Rgb(0, 255, 0);
            return true;
        };
        view->pickFont = [this](LogFont&) {
            ++pickerCounts.fonts;
            return false;
        };
        // The dialog is counted and not run, so a command that opens one returns at once, as if it
        // had been cancelled.
        view->runDialog = [this](QDialog&) {
            ++pickerCounts.dialogs;
            return false;
        };
        return pickerCounts;
    }

    // Finds a place on the view where the hit test gives `part` and `accept` agrees. The result is
    // empty when there is none, which also serves as proof that a part is not shown. It holds for
    // the present layout only.
    std::optional<QPoint> PointOf(int part, const std::function<bool(const WaveHitRecord&)>& accept = {}) const
    {
        return test::PointOfPart(*view, part, accept);
    }

    // Right-clicks at `p` with the keys; picks `item` in the popup that opens, when asked.
    Shown RightClick(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier, const QString& item = {},
                     const std::function<void(QMenu*)>& inspect = {}, test::Popup expect = test::Popup::Expected)
    {
        // With no `item` the call picks nothing and just tells which popup opened. `expect` is set
        // to Unwanted where the click must open none.
        return test::RightClick(view, p, keys, item, inspect, expect);
    }

    // The item's state in a popup as it is about to show.
    QAction* ItemOf(const std::vector<std::string>& popup, const QString& item)
    {
        QMenu* menu = view->Menus().Popup(popup);
        if (!menu)
            return nullptr;
        // Brings the enabled and ticked states up to date, as they would be for a popup about to
        // show. The action returned is the menu's own, so triggering it runs the command.
        view->Menus().Prepare(menu);
        return FindMenuItem(menu, item);
    }

    // A point near the first graph's upper left corner, already in view coordinates.
    QPoint GraphPoint() const
    {
        const Rect& g = view->Layout().graph[0];
        return QPoint(g.left + 30, g.top + 10) + CWaveView::ImageOrigin();
    }

    // The default of -99 is a value that no test expects, so an entry that was never written
    // cannot pass for a stored 0.
    int WaveInt(const char* key) const { return host.profile.GetInt("Wave", key, -99); }

    // Empty means that the colour picker is cancelled.
    std::optional<ColorRef> colorAnswer;
    Qt::KeyboardModifiers heldKeys = Qt::NoModifier;
};

// ---------------------------------------------------------------------------------------------------------

TEST_F(WaveMenusTest, RightClickOpensThePopupOfThePartUnderThePointer)
{
    // The length makes the scroll bar active, and the trigger at 400 and the cursors shown next
    // put their markers on the screen. Each part the table clicks has to exist before its point is
    // looked up.
    OpenRecording(30000, 400);
    view->ShowCursor(0, true, true, false, true);
    view->SetTimeCursor(0, 200, true, false);
    view->ShowVoltCursor(1, true, true, false, true);
    ASSERT_TRUE(view->ScrollBar().active) << "the record must be longer than the screen";

    const auto none = PointOf(kHitNone);
    const auto graph = PointOf(kHitGraph);
    const auto axis = PointOf(kHitTimeAxis);
    // Trigger and cursor flags share one part, so the sub-kind tells them apart, and the index
    // tells cursor A from B.
    const auto trigger = PointOf(kHitUpperMarker, [](const WaveHitRecord& h) { return h.subKind == kMarkerTrigger; });
    const auto flagA = PointOf(kHitUpperMarker,
                               [](const WaveHitRecord& h) { return h.subKind == kMarkerTimeCursor && h.index == 0; });
    // Cursor lines of both kinds share one part too; `extra` picks the voltage cursor's line here.
    const auto voltLineB = PointOf(kHitCursorLine, [](const WaveHitRecord& h) { return h.extra == 1 && h.index == 1; });
    const auto bar = PointOf(kHitScrollBar);
    const auto gauge = PointOf(kHitGauge);
    const auto analogMarker = PointOf(kHitChMarker, [](const WaveHitRecord& h) { return h.subKind == 0; });
    const auto chMarker = PointOf(kHitChMarker);
    const std::size_t channelRows = view->RemarkRowTable().size();
    // Looks for a remark row whose index lies beyond the channel rows. The layout may have no such
    // row, so this point is left out of the assertion below and its check is skipped when it is
    // missing.
    const auto pastRows = PointOf(kHitRemark, [channelRows](const WaveHitRecord& h) {
        return h.subKind == 0 && h.index >= 0 && static_cast<std::size_t>(h.index) >= channelRows;
    });
    for (const auto& p : {none, graph, axis, trigger, flagA, voltLineB, bar, gauge, analogMarker, chMarker})
        ASSERT_TRUE(p.has_value());

    // An empty popup name means that the click must open nothing. An empty parent means that the
    // parent is not checked, not that there is none.
    const struct {
        const char* what;
        std::optional<QPoint> at;
        Qt::KeyboardModifiers keys;
        const char* popup;
        const char* parent;
    } cases[] = {
        {"nothing", none, Qt::NoModifier, "__GENERAL__", ""},
        {"graph", graph, Qt::NoModifier, "__WAVEFORM__", ""},
        {"Shift+graph", graph, Qt::ShiftModifier, "__WAVEFORM_SECRET__", ""},
        {"Shift+time axis", axis, Qt::ShiftModifier, "__TIMEDIV_SECRET__", ""},
        {"Ctrl+graph", graph, Qt::ControlModifier, "", ""},
        {"Ctrl+Shift on nothing", none, Qt::ControlModifier | Qt::ShiftModifier, "__GENERAL_SECRET__", ""},
        {"Ctrl+Shift on a graph", graph, Qt::ControlModifier | Qt::ShiftModifier, "", ""},
        {"trigger", trigger, Qt::NoModifier, "__TRIG__", "__UPPER_MARKER__"},
        {"cursor A flag", flagA, Qt::NoModifier, "__ACSR__", "__UPPER_MARKER__"},
        {"volt-cursor line B", voltLineB, Qt::NoModifier, "__BCSR__", "__HORIZONTAL__"},
        {"scroll bar", bar, Qt::NoModifier, "__TIME__", "__SCROLLBAR__"},
        {"gauge", gauge, Qt::NoModifier, "__GAGE__", ""},
        {"CH marker", chMarker, Qt::NoModifier, "__CH_MARKER__", ""},
        {"Shift+analog CH marker", analogMarker, Qt::ShiftModifier, "__Analog__", ""},
        {"Ctrl+CH marker", analogMarker, Qt::ControlModifier, "__COLOR__", ""},
    };
    for (const auto& c : cases) {
        // The expectation passed to the helper follows from the table: a row without a popup name
        // asks for no popup.
        const Shown shown = RightClick(*c.at, c.keys, {}, {}, *c.popup ? test::Popup::Expected : test::Popup::Unwanted);
        EXPECT_EQ(shown.opened, *c.popup != '\0') << c.what;
        EXPECT_EQ(shown.name.toStdString(), c.popup) << c.what;
        if (*c.parent) {
            EXPECT_EQ(shown.parent.toStdString(), c.parent) << c.what;
        }
    }
    // Counts the colour actions with ids 33519 to 33538, which is 33538 - 33519 + 1 = 20. The
    // assertion inside the callback leaves just the callback; the count then stays 0 and the check
    // below fails.
    int swatches = 0;
    ASSERT_TRUE(RightClick(*analogMarker, Qt::ControlModifier, {}, [&swatches](QMenu* menu) {
        auto* colors = qobject_cast<CColorMenu*>(menu);
        ASSERT_NE(colors, nullptr);
        for (int id = 33519; id <= 33538; ++id)
            swatches += colors->ActionForId(id) != nullptr;
    }).opened);
    EXPECT_EQ(swatches, 20);
    if (pastRows) {
        EXPECT_FALSE(RightClick(*pastRows, Qt::ShiftModifier, {}, {}, test::Popup::Unwanted).opened)
            << "a row past the channels";
    }

    // The Menu key: the general popup at the client's top-left + (5, 5).
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), view->mapToGlobal(QPoint(0, 0)));
    const Shown keyed = test::WorkPopup([&] { QApplication::sendEvent(view, &key); }, {}, {});
    EXPECT_EQ(keyed.name.toStdString(), "__GENERAL__");
    EXPECT_EQ(view->ContextState().part, kHitNone);
}

TEST_F(WaveMenusTest, CommentModeRightClickMakesTheCommentCurrent)
{
    OpenRecording(3000);
    // The mode is set and the comments are placed by direct calls, so no edit has to be closed
    // before the right-click.
    view->SetOperationMode(kModeComment, 0);
    const Rect& g = view->Layout().graph[0];
    ASSERT_TRUE(view->PlaceNewComment(g.left + 20, g.top + 20, g.left + 120, g.top + 60, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(view->PlaceNewComment(g.left + 200, g.top + 20, g.left + 300, g.top + 60, 0, 0, 0, 0, 0, 0));
    CWaveComment* first = view->GetCommentAt(0);
    // The comment placed last is not the first one, so the click has something to change.
    ASSERT_NE(view->CurrentComment(), first);
    // The point (60, 40) lies inside the first comment, which spans (20, 20) to (120, 60), and
    // outside the second, which starts at column 200.
    const Shown shown = RightClick(QPoint(g.left + 60, g.top + 40) + CWaveView::ImageOrigin());
    EXPECT_EQ(shown.name.toStdString(), "__COMMENT__");
    EXPECT_EQ(view->CurrentComment(), first);
}

// Every command that changes a setting of section "Wave" writes the section and ticks its item.
TEST_F(WaveMenusTest, SettingCommandsSaveTheWaveSectionAndTickTheirItem)
{
    // One view runs through the whole table, so the settings add up from row to row. Rows that
    // hide a part come after the rows that need to click it, and the scroll bar goes last, because
    // its absence is checked at the end.
    OpenRecording(30000, 400);
    view->ShowCursor(0, true, true, false, true);
    view->SetTimeCursor(0, 200, true, false);
    // The places are functions and not points, because a command can change the layout and the
    // next click has to look its part up again.
    const auto graph = [this] { return PointOf(kHitGraph); };
    const auto none = [this] { return PointOf(kHitNone); };
    const auto marker = [this] { return PointOf(kHitChMarker); };
    const auto axis = [this] { return PointOf(kHitTimeAxis); };
    const auto gauge = [this] { return PointOf(kHitGauge); };
    const auto flagA = [this] {
        return PointOf(kHitUpperMarker, [](const WaveHitRecord& h) { return h.subKind == kMarkerTimeCursor; });
    };
    // `after` is the value expected in the section, `ticked` the item's state when the popup is
    // opened again. The grid type is a sum of flags: from 14, the second row takes away 8 and
    // leaves 6, and the third adds 16 and gives 22.
    const struct {
        std::function<std::optional<QPoint>()> at;
        Qt::KeyboardModifiers keys;
        const char* item;
        const char* key;
        int after;
        bool ticked;
    } cases[] = {
        {graph, Qt::NoModifier, "&Grid > &Horizontal", "GridType", 14, false},
        {graph, Qt::NoModifier, "&Grid > Vertical Au&x", "GridType", 6, false},
        {graph, Qt::ShiftModifier, "&Grid > &Detail Dot", "GridType", 22, true},
        {graph, Qt::ShiftModifier, "&Line Style > &Solid", "GridAuxLineType", 1, true},
        {marker, Qt::NoModifier, "&Type > CH &Comment", "ChMarkerType", 1, true},
        {marker, Qt::NoModifier, "&Pulse CH Marker", "ChMarkerPulse", 0, false},
        {axis, Qt::NoModifier, "&Type > &Upper/Lower", "TimeType", 2, true},
        {axis, Qt::NoModifier, "Time &Notation > &Div", "TimeNotation", 3, true},
        {axis, Qt::ShiftModifier, "&Enhanced Date Expression", "TimeMilliSec", 1, true},
        {gauge, Qt::NoModifier, "Show &Zero Position", "GageZeroPosY", 1, true},
        {gauge, Qt::NoModifier, "C&hannel > &EU", "GageDrawInfo", 11, false},
        {gauge, Qt::NoModifier, "&Numeric Format > &Exponential", "GageNumStyle", 2, true},
        {gauge, Qt::NoModifier, "Gauge &Type > &Multiple", "GageType", 3, true},
        {flagA, Qt::NoModifier, "&Style > Custo&m", "CsrLineStyle", 1, true},
        {flagA, Qt::NoModifier, "&Width > &3", "CsrLineWidth", 3, true},
        {flagA, Qt::NoModifier, "&Section Cursor", "SaveMarker", 0, false},
        {flagA, Qt::NoModifier, "&Trigger Marker", "TrigMarker", 0, false},
        {none, Qt::NoModifier, "&Show > &CH Marker", "ChMarker", 0, false},
        {none, Qt::NoModifier, "&Show > Ti&me Value", "Time", 0, false},
        {none, Qt::NoModifier, "&Show > Sub Ca&ption", "ShowSubTitle", 0, false},
        {none, Qt::NoModifier, "&Show > &Legend", "Remark", 0, false},
        {none, Qt::NoModifier, "&Show > &Voltage Tooltip", "EnableWaveToolTip", 1, true},
        {none, Qt::NoModifier, "&Show > &Scroll Bar", "ShowTimeScrollBar", 0, false},
    };
    for (const auto& c : cases) {
        const std::optional<QPoint> at = c.at();
        ASSERT_TRUE(at.has_value()) << c.item;
        const Shown shown = RightClick(*at, c.keys, QString::fromLatin1(c.item));
        ASSERT_TRUE(shown.picked) << c.item << " in " << shown.name.toStdString();
        // Read from the profile and not from the view's settings, so the check covers the saving
        // as well as the change.
        EXPECT_EQ(WaveInt(c.key), c.after) << c.item;
        // Starts at the wrong answer, so an item that is not found in the popup fails the check
        // below.
        bool ticked = !c.ticked;
        // The popup is opened a second time to read the tick, at a place looked up again after the
        // command.
        ASSERT_TRUE(RightClick(*c.at(), c.keys, {}, [&](QMenu* menu) {
            if (QAction* a = FindMenuItem(menu, QString::fromLatin1(c.item)))
                ticked = a->isChecked();
        }).opened);
        EXPECT_EQ(ticked, c.ticked) << c.item;
        // Lets the new layout finish before the next row looks for its part.
        Settle();
    }
    EXPECT_FALSE(view->TimeScrollBar()->isVisible()) << "\"&Scroll Bar\" lays the view out without the bar";
}

TEST_F(WaveMenusTest, UpdateRulesOfThePopups)
{
    // Most states here are read through ItemOf without a click. Steps that change the view's facts
    // or the host's synchronising put them back, so that later checks do not inherit them.
    OpenRecording(30000, 400);
    const QString whole = QStringLiteral("Time &Axis > &Whole");
    int step = 0;
    // The item is open exactly when the view can find a step that shows the whole record, so the
    // two answers are compared and no fixed value is expected.
    EXPECT_EQ(ItemOf({"__WAVEFORM__"}, whole)->isEnabled(), view->FindWholeStep(&step));
    // The time steps are built from the view, lowest to highest, the current one ticked.
    QMenu* steps = FindMenuItem(view->Menus().Popup({"__WAVEFORM__"}), QStringLiteral("Time &Axis"))->menu();
    const WaveViewState& s = view->State();
    // The submenu has two entries besides the time steps. With steps 3 to 20, for example, there
    // are 2 + 20 - 3 + 1 = 20 entries.
    EXPECT_EQ(static_cast<int>(steps->actions().size()), 2 + s.time.highest - s.time.lowest + 1);
    // The current step is recognised by its text, so a tick on another step would leave the item
    // found here unticked.
    const QString currentText = QString::fromStdString(s.time.label[static_cast<std::size_t>(s.time.step)]) + "/DIV";
    QAction* current = nullptr;
    for (QAction* a : steps->actions())
        if (a->text() == currentText)
            current = a;
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->isChecked());

    // The body is empty on purpose: the command is repeated until Run reports false, which is the
    // sign that no further step exists.
    while (Run(33107)) {
    }
    EXPECT_FALSE(ItemOf({"__GENERAL__"}, "Zoom &In")->isEnabled()) << "at the highest step";
    EXPECT_TRUE(ItemOf({"__GENERAL__"}, "Zoom &Out")->isEnabled());
    while (Run(33108)) {
    }
    EXPECT_FALSE(ItemOf({"__GENERAL__"}, "Zoom &Out")->isEnabled()) << "at the lowest step";

    // Notations: only the data number without a time base.
    view->State().facts.externalSampling = true;
    for (const char* n : {"&Date", "&Trigger Time", "&Second", "&Div"})
        EXPECT_FALSE(ItemOf({"__TIMEDIV__"}, QStringLiteral("Time &Notation > ") + n)->isEnabled()) << n;
    EXPECT_TRUE(ItemOf({"__TIMEDIV__"}, "Time &Notation > Data &Number")->isEnabled());
    view->State().facts.externalSampling = false;

    // S5 is accepted and changes nothing.
    ItemOf({"_TAB_"}, "Waveform &Group > S5")->trigger();
    EXPECT_TRUE(ItemOf({"_TAB_"}, "Waveform &Group > S1")->isChecked());
    EXPECT_FALSE(ItemOf({"_TAB_"}, "Waveform &Group > S5")->isChecked());

    // Zoom Mode follows the panes only while the application does not synchronise every view.
    EXPECT_TRUE(ItemOf({"__WAVEFORM_SECRET__"}, "&Zoom Mode")->isEnabled());
    // The application-wide mode closes Zoom Mode and ticks Sync Mode in the same popup. It is
    // turned off again before the next checks.
    host.sync.SetSyncMode(true);
    EXPECT_FALSE(ItemOf({"__WAVEFORM_SECRET__"}, "&Zoom Mode")->isEnabled());
    EXPECT_TRUE(ItemOf({"__WAVEFORM_SECRET__"}, "&Sync Mode")->isChecked());
    host.sync.SetSyncMode(false);

    // The trigger marker needs a trigger inside the displayed range.
    EXPECT_TRUE(ItemOf({"__UPPER_MARKER__"}, "&Trigger Marker")->isEnabled());
    // The trigger was placed at 400, which lies outside 1000 to 2000.
    view->SetDisplayRange(1000, 2000, true, true);
    EXPECT_FALSE(ItemOf({"__UPPER_MARKER__"}, "&Trigger Marker")->isEnabled());

    // The cursor line's looks are open only to the Custom style.
    EXPECT_FALSE(ItemOf({"__CSRLINE__"}, "&Line > &Dot")->isEnabled());
    EXPECT_TRUE(ItemOf({"__GENERAL__"}, "&Settings > &Graph Settings...")->isEnabled());
    // Two names form a path: the popup of the second name inside the one of the first.
    EXPECT_FALSE(ItemOf({"__SCROLLBAR__", "__VOLT__"}, "T&o Center")->isEnabled());
    // The bands' resize items carry their commands; the gauge band's is open while gauges are drawn.
    const struct {
        const char* popup;
        int id;
    } resizes[] = {{"__CH_MARKER__", 33510}, {"__TIMEDIV__", 33494}, {"__GAGE__", 33715},
                   {"__TITLE__", 33716}, {"__REMARK__", 33078}};
    for (const auto& r : resizes) {
        QAction* item = ItemOf({r.popup}, "&Resize...");
        // The resize item has the same text in all five popups, so the command id it carries is
        // what tells them apart.
        ASSERT_NE(item, nullptr) << r.popup;
        EXPECT_EQ(item->data().toInt(), r.id) << r.popup;
        EXPECT_EQ(item->isEnabled(), r.id != 33715 || view->Settings().gauges[0].type != 0) << r.popup;
    }
}

TEST_F(WaveMenusTest, GaugeCountsTakeOnlyTwoToSixteen)
{
    // Starts with an item that is closed, opens it by choosing the gauge type it depends on, and
    // then feeds it counts inside and outside the range.
    OpenRecording(3000);
    EXPECT_FALSE(ItemOf({"__GAGE__"}, "&Gauge Counts...")->isEnabled()) << "only for Multiple gauges";
    ItemOf({"__GAGE__"}, "Gauge &Type > &Multiple")->trigger();
    int answer = 0;
    // Plays the user in the number dialog: enters the current `answer` and confirms. The answer is
    // captured by reference, so the loop below changes it without installing the hook again. A
    // dialog of another kind makes the cast throw.
    view->runDialog = [&answer](QDialog& d) {
        auto& dlg = dynamic_cast<CInputNumDlg&>(d);
        EXPECT_EQ(dlg.caption.toStdString(), "Gauge Counts.");
        dlg.Edit()->SetValue(answer);
        dlg.accept();
        return d.result() == QDialog::Accepted;
    };
    // The rows build on each other. 17 and 1 lie just outside the range and leave the 5 stored
    // before; 16 and 2 are the bounds and are taken.
    const struct {
        int answer;
        int stored;
    } cases[] = {{5, 5}, {17, 5}, {1, 5}, {16, 16}, {2, 2}};
    for (const auto& c : cases) {
        answer = c.answer;
        // Looked up for each row, because a new count of gauges can change the layout.
        const auto gauge = PointOf(kHitGauge);
        ASSERT_TRUE(gauge.has_value());
        ASSERT_TRUE(RightClick(*gauge, Qt::NoModifier, "&Gauge Counts...").picked);
        EXPECT_EQ(view->Settings().gauges[0].multiNum, c.stored) << c.answer;
    }
    // The last accepted count is also the one in the profile.
    EXPECT_EQ(WaveInt("GageMultiNum"), 2);
}

TEST_F(WaveMenusTest, ColorSchemeReadsTheSchemeSectionAndSavesNothing)
{
    OpenRecording(3000);
    // The section may or may not hold the colour already. Remembering which lets the test show
    // that the scheme changes nothing there, in either case.
    const bool waveWritten = host.profile.HasEntry("Wave", "WaveBkgColor");
    // Each scheme sets one background and gives all three grid colours the opposite, so the grid
    // stays visible.
    const struct {
        const char* item;
        ColorRef background;
        ColorRef lines;
    } cases[] = {{"&Color Scheme > &Black Background", Rgb(0, 0, 0), Rgb(255, 255, 255)},
                 {"&Color Scheme > &White Background", Rgb(255, 255, 255), Rgb(0, 0, 0)}};
    for (const auto& c : cases) {
        ASSERT_TRUE(RightClick(*PointOf(kHitGraph), Qt::ShiftModifier, c.item).picked) << c.item;
        const WaveViewSettings& s = view->Settings();
        EXPECT_EQ(s.waveBkgColor, c.background) << c.item;
        EXPECT_EQ(s.gridEmpLineColor, c.lines);
        EXPECT_EQ(s.gridAuxLineColor, c.lines);
        EXPECT_EQ(s.gridDotColor, c.lines);
        Settle();
    }
    // Neither scheme was stored, so the colours above came from defaults. Looking them up must not
    // write those defaults into the section.
    for (const char* key : {"Bkg1", "GridEmp1", "GridAux1", "GridDot1", "Bkg2"})
        EXPECT_FALSE(host.profile.HasEntry("Scheme", key)) << key;
    EXPECT_EQ(host.profile.HasEntry("Wave", "WaveBkgColor"), waveWritten);
    // A stored scheme wins over the defaults.
    host.profile.WriteString("Scheme", "Bkg2", "10 20 30");
    ASSERT_TRUE(RightClick(*PointOf(kHitGraph), Qt::ShiftModifier, "&Color Scheme > &White Background").picked);
    EXPECT_EQ(view->Settings().waveBkgColor, Rgb(10, 20, 30));
}

TEST_F(WaveMenusTest, ChannelMenusActOnTheChannelUnderThePointer)
{
    OpenRecording(3000);
    // Four logic channels are shown before the split, so that both panes have markers for them.
    for (unsigned p = 0; p < 4; ++p)
        view->SetLogicShowAt(p, 1);
    Split();
    view = frame->ActivePaneView();
    // The active pane can be either of the two, so the other one is found by comparison. Some
    // commands must reach both panes and others must stay in one.
    CWaveView* other = frame->GetPaneView(0) == view ? frame->GetPaneView(1) : frame->GetPaneView(0);
    ASSERT_NE(other, nullptr);
    // The pane under test gets the hook for the held keys, because one step below depends on it.
    view->keyState = [this] { return heldKeys; };
    // Finds the marker of a channel by kind, 0 for analog and 1 for logic, and by position. It is
    // called again after steps that move markers, since an older point may then hit something
    // else.
    const auto markerOf = [this](int kind, int position) {
        return PointOf(kHitChMarker,
                       [kind, position](const WaveHitRecord& h) { return h.subKind == kind && h.index == position; });
    };
    // A palette colour of the Ctrl menu reaches the analog channel in both panes.
    auto analog0 = markerOf(0, 0);
    ASSERT_TRUE(analog0.has_value());
    // The colour is picked from inside the callback, while the popup is open, because a swatch is
    // reached by its id and not by a text.
    ASSERT_TRUE(RightClick(*analog0, Qt::ControlModifier, {}, [](QMenu* menu) {
        qobject_cast<CColorMenu*>(menu)->ActionForId(33521)->trigger();
    }).opened);
    EXPECT_EQ(view->GetAnalogColorAt(0), Rgb(255, 0, 0));
    EXPECT_EQ(other->GetAnalogColorAt(0), Rgb(255, 0, 0));

    // A logic channel with Ctrl still held when the colour arrives: all four channels of its unit.
    auto logic1 = markerOf(1, 1);
    ASSERT_TRUE(logic1.has_value());
    // The click's Ctrl opens the colour popup; this one is what the view finds held when the
    // colour is applied. It is released afterwards so that the next colour goes to a single
    // channel.
    heldKeys = Qt::ControlModifier;
    ASSERT_TRUE(RightClick(*logic1, Qt::ControlModifier, {}, [](QMenu* menu) {
        qobject_cast<CColorMenu*>(menu)->ActionForId(33523)->trigger();
    }).opened);
    heldKeys = Qt::NoModifier;
    for (unsigned p = 0; p < 4; ++p) {
        EXPECT_EQ(view->GetLogicColorAt(p), Rgb(255, 0, 255)) << p;
        EXPECT_EQ(other->GetLogicColorAt(p), Rgb(255, 0, 255)) << p;
    }
    // Without Ctrl only that channel, through the picker.
    colorAnswer = Rgb(1, 2, 3);
    logic1 = markerOf(1, 1);
    EXPECT_TRUE(RightClick(*logic1, Qt::ShiftModifier, "Waveform &Color...").picked);
    EXPECT_EQ(view->GetLogicColorAt(1), Rgb(1, 2, 3));
    EXPECT_EQ(view->GetLogicColorAt(0), Rgb(255, 0, 255));

    // "Graph &2" moves the channel in this pane only.
    view->OnViewCommand(33474);
    Settle();
    analog0 = markerOf(0, 0);
    ASSERT_TRUE(analog0.has_value());
    // The other pane's graph is remembered, because its value has to stay the same, whatever it
    // is.
    const int otherGraph = other->GetAnalogGraphAt(0);
    const Shown graph2 = RightClick(*analog0, Qt::ShiftModifier, "Gra&ph > Graph &2");
    ASSERT_TRUE(graph2.picked);
    // Graphs are counted from 0, so the item "Graph 2" stores 1. Positions follow the same rule
    // below, where "Posn 3" stores 2.
    EXPECT_EQ(view->GetAnalogGraphAt(0), 1);
    EXPECT_EQ(other->GetAnalogGraphAt(0), otherGraph);
    Settle();

    // "Posn &3" stacks the logic unit at position 2.
    logic1 = markerOf(1, 0);
    ASSERT_TRUE(logic1.has_value());
    ASSERT_TRUE(RightClick(*logic1, Qt::ShiftModifier, "&Position > Posn &3").picked);
    EXPECT_EQ(view->GetLogicPosition(0, 0), 2);
    Settle();

    // "&Top" draws the channel last.
    const auto analog1 = markerOf(0, 1);
    ASSERT_TRUE(analog1.has_value());
    ASSERT_TRUE(RightClick(*analog1, Qt::ShiftModifier, "&Top").picked);
    // What is drawn last lies over everything drawn before it, so the top channel is the last
    // entry of the order.
    EXPECT_EQ(BuildDrawOrder(view->CurrentGroup()).back().index, 1);
    Settle();

    // A context channel past its kind's count disables every item of the channel menus.
    analog0 = markerOf(0, 0);
    ASSERT_TRUE(analog0.has_value());
    // Starts at -1, so the final check for 0 also fails when the callback never ran.
    int enabled = -1;
    ASSERT_TRUE(RightClick(*analog0, Qt::ShiftModifier, {}, [&](QMenu* menu) {
        // With the popup open the analog count drops to 0, which puts the clicked channel 0 past
        // the end, and the menu is prepared once more. The count is restored before the callback
        // returns, so the view never goes on with a wrong one.
        const std::uint32_t saved = view->CurrentGroup().analogCount;
        view->CurrentGroup().analogCount = 0;
        view->Menus().Prepare(menu);
        enabled = 0;
        // Separators and the headings of submenus are left out of the count.
        for (QAction* a : menu->actions())
            enabled += a->isEnabled() && !a->isSeparator() && !a->menu();
        view->CurrentGroup().analogCount = saved;
    }).opened);
    EXPECT_EQ(enabled, 0);
}

TEST_F(WaveMenusTest, BaseCommandsActOnThisView)
{
    OpenRecording(3000);
    // "&Legend" hides the remark band.
    ASSERT_TRUE(RightClick(*PointOf(kHitNone), Qt::NoModifier, "&Show > &Legend").picked);
    EXPECT_FALSE(view->Settings().remark);
    EXPECT_EQ(WaveInt("Remark"), 0);
    Settle();
    EXPECT_FALSE(PointOf(kHitRemark).has_value()) << "the band is gone";

    // "&Voltage Tooltip" makes the graph's tooltip appear.
    const QPoint g = GraphPoint();
    QHelpEvent before(QEvent::ToolTip, g, view->mapToGlobal(g));
    QApplication::sendEvent(view, &before);
    // The state is noted and the tooltip hidden, so that the second check can be met only by a
    // tooltip that appears after the command.
    const bool shownBefore = QToolTip::isVisible();
    QToolTip::hideText();
    ASSERT_TRUE(RightClick(*PointOf(kHitNone), Qt::NoModifier, "&Show > &Voltage Tooltip").picked);
    QHelpEvent after(QEvent::ToolTip, g, view->mapToGlobal(g));
    QApplication::sendEvent(view, &after);
    EXPECT_FALSE(shownBefore);
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();

    // "Copy &File Name" of a joined document copies its sources' names.
    doc->Synthesized = 1;
    // Two sources are entered by hand in different directories, so that the name and the path give
    // different texts.
    doc->ComposeCount = 2;
    doc->ComposeFiles[0] = ComposeFileEntry{"/data/x/a.MEM", 0};
    doc->ComposeFiles[1] = ComposeFileEntry{"/data/y/b.MEM", 0};
    ASSERT_TRUE(view->Menus().Popup({"__PATH_NAME__"}));
    ItemOf({"__PATH_NAME__"}, "Copy &File Name")->trigger();
    // The sources are numbered from 1 and parted by line feeds, with none after the last.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1 : a.MEM\n2 : b.MEM");
    ItemOf({"__PATH_NAME__"}, "Copy File &Path")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1 : /data/x/a.MEM\n2 : /data/y/b.MEM");
    // The document goes back to being a plain one before the title is edited.
    doc->Synthesized = 0;
    doc->ComposeCount = 0;

    // The title's "&Edit..." edits the header's title.
    doc->Header(0).SetTitle("Pump 3");
    // Triggered without a click, so the edit must open without a place on the title having been
    // hit.
    ItemOf({"__TITLE__"}, "&Edit...")->trigger();
    ASSERT_NE(view->TitleEdit(), nullptr);
    EXPECT_EQ(view->TitleEdit()->text().toStdString(), "Pump 3");
    view->EndTitleEdit();
}

TEST_F(WaveMenusTest, RemovingTheEventMarkerClearsTheSelectionInBothColumns)
{
    OpenRecording(3000);
    // A result below 0 would mean that no mark was added.
    ASSERT_GE(doc->Header(0).AddEventMark(300, 0, std::string_view()), 0);
    // The mark was written straight into the header, so the view has to take it over and be drawn
    // again before its marker can be hit.
    view->RefreshEventMarks();
    view->DrawParts(kPartAll, kPartAll);
    Split();
    view = frame->GetPaneView(0);
    CWaveView* other = frame->GetOtherPaneView(view);
    ASSERT_NE(other, nullptr);
    const int id = doc->Header(0).GetEventMark(0, true)->Id;
    // The mark is selected in the other pane but removed through this one. That shows that the
    // removal clears the selection across both panes.
    other->SetSelectedEventMark(id, true);
    const auto mark = PointOf(kHitUpperMarker, [](const WaveHitRecord& h) { return h.subKind == kMarkerEvent; });
    ASSERT_TRUE(mark.has_value());
    const Shown shown = RightClick(*mark, Qt::NoModifier, "&Remove Event Marker");
    EXPECT_EQ(shown.name.toStdString(), "__EVNETMARK__");
    ASSERT_TRUE(shown.picked);
    EXPECT_EQ(doc->Header(0).GetEventMarkCount(), 0);
    // -1 stands for no selected mark.
    EXPECT_EQ(view->GetSelectedEventMark(), -1);
    EXPECT_EQ(other->GetSelectedEventMark(), -1);
}

TEST_F(WaveMenusTest, ScrollHereJumpsToThePlaceOnTheBar)
{
    OpenRecording(60000);
    ASSERT_TRUE(view->ScrollBar().active);
    QScrollBar* bar = view->TimeScrollBar();
    // The style's bar extent is taken as the length of the arrow button at each end. The track is
    // what lies between the two buttons.
    const int t = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    const int left = bar->geometry().left();
    const int right = left + bar->geometry().width();
    const std::int64_t first = view->State().displayFirst;
    const std::int64_t last = view->State().displayLast;
    const int y = bar->geometry().center().y();
    // A click on an arrow button counts as the nearest end of the range. In between, the sample
    // grows evenly along the track: on a bar 340 wide with buttons of 20, column 113 is 93 of 300
    // along, and in a range of 0 to 59999 that is sample 18599.
    const struct {
        int x;
        std::int64_t sample;
    } cases[] = {
        {left + t / 2, first},
        {right - t / 2, last},
        {left + (right - left) / 3, first + (last - first) * (left + (right - left) / 3 - left - t) / (right - left - 2 * t)},
    };
    for (const auto& c : cases) {
        // Each case begins at the end of the range, so all start from a known position and the
        // jump to the first sample has a long way to go.
        view->JumpTo(static_cast<std::uint32_t>(last), 0);
        // Worked out after the jump and before the click, because the current position is one of
        // the inputs.
        const std::int64_t expected = JumpScrollPosition(view->State().ScrollFrame(), static_cast<std::uint32_t>(c.sample),
                                                         view->State().scrollPosition);
        const Shown shown = RightClick(QPoint(c.x, y), Qt::NoModifier, "&Scroll Here");
        EXPECT_EQ(shown.name.toStdString(), "__TIME__");
        ASSERT_TRUE(shown.picked) << c.x;
        EXPECT_EQ(view->State().scrollPosition, expected) << c.x;
    }
}

// The toolbar's Refresh and the general popup's "&Refresh" lay the view out and draw it again.
TEST_F(WaveMenusTest, RefreshRedrawsTheView)
{
    OpenRecording(3000);
    QAction* button = frame->Action(32878);
    // The button's enabled state is brought up to date before it is read.
    frame->UpdateCommandUI();
    ASSERT_TRUE(button->isEnabled());
    // Counts the graph's pixels in the test's background colour, which is absent from the picture
    // until a redraw uses it.
    const auto redCount = [this] { return test::GraphPixelsOf(*view, qRgb(200, 0, 0)); };
    // Two ways to the same command, the toolbar button and the popup item; both go through the
    // same checks.
    const std::function<void()> refreshes[] = {
        [button] { button->trigger(); },
        [this] { ASSERT_TRUE(RightClick(*PointOf(kHitNone), Qt::NoModifier, "&Refresh").picked); },
    };
    for (const auto& refresh : refreshes) {
        // The new background goes into the brush only; the picture shows it once the view is drawn again.
        view->Settings().waveBkgColor = Rgb(200, 0, 0);
        view->ApplySettings();
        // No red yet shows that applying the settings does not paint. Without this check a redraw
        // at this point would hide a refresh that does nothing.
        EXPECT_EQ(redCount(), 0);
        refresh();
        Settle();
        EXPECT_GT(redCount(), 0);
        // Black is put back and drawn, so the second round starts without red pixels left by the
        // first.
        view->Settings().waveBkgColor = Rgb(0, 0, 0);
        view->ApplySettings();
        view->RefreshView(1);
        Settle();
    }
}

// Every item of a comment's popup in comment mode, reached as a user does: a right-click on the comment,
// then the item. Before each pick the comment has a border, a figure and no transparency, so that every
// colour item is enabled.
TEST_F(WaveMenusTest, EachItemOfACommentsPopupIsReachedByARightClickOnIt)
{
    OpenRecording(3000);
    // These names refer to the fixture's own counters, so they follow every later pick without
    // being read again.
    const auto& [colours, fonts, dialogs] = CountPickers();
    view->SetOperationMode(kModeComment, 0);
    const Rect& g = view->Layout().graph[0];
    ASSERT_TRUE(view->PlaceNewComment(g.left + 20, g.top + 20, g.left + 160, g.top + 70, 0, 0, 0, 0, 0, 0));
    CWaveComment* c = view->CurrentComment();
    ASSERT_NE(c, nullptr);
    // The middle of the comment, which spans columns 20 to 160 and rows 20 to 70 of the graph.
    const QPoint on = QPoint(g.left + 90, g.top + 45) + CWaveView::ImageOrigin();

    // What an item must bring about, and so which check applies: a changed tick, one more call of
    // a picker or dialog, or an open edit.
    enum Effect { Toggle, Colour, Font, Dialog, Edit };
    const struct {
        const char* item;
        int id;
        Effect effect;
    } cases[] = {
        {"&Edit...", ID_COMMENT_EDIT, Edit},
        {"P&roperty...", ID_COMMENT_PROPERTY, Dialog},
        {"&Border", ID_COMMENT_BORDER, Toggle},
        {"&Multiline", ID_COMMENT_MULTILINE, Toggle},
        {"&Transparent", ID_COMMENT_TRANSPARENT, Toggle},
        {"&Font...", ID_COMMENT_FONT, Font},
        {"Text &Color...", ID_COMMENT_TEXT_COLOR, Colour},
        {"Bac&kground Color...", ID_COMMENT_BKG_COLOR, Colour},
        {"Border Color &1...", ID_COMMENT_BORDER_COLOR1, Colour},
        {"Border Color &2...", ID_COMMENT_BORDER_COLOR2, Colour},
        {"Li&ne Color...", ID_COMMENT_LINE_COLOR, Colour},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.item);
        // The row that edits leaves its edit open. It is committed and closed here, so that the
        // next right-click meets the comment and not a running edit.
        if (view->CommentEdit()) {
            view->CommitCommentEdit(c);
            view->EndCommentEdit();
        }
        // Clears one flag, sets the other and leaves the rest as they are. The rows that toggle
        // border and transparency would otherwise close colour items for the rows after them.
        c->style = (c->style & ~std::uint32_t{kCommentTransparent}) | kCommentBorder;
        c->figureKind = kFigureCross;
        // Read after the style has been prepared, so the toggle is measured against the state the
        // command really starts from.
        const bool checked = view->CommentCommandState(k.id).checked;
        const int coloursBefore = colours, fontsBefore = fonts, dialogsBefore = dialogs;
        const Shown shown = RightClick(on, Qt::NoModifier, QString::fromLatin1(k.item));
        ASSERT_EQ(shown.name.toStdString(), "__COMMENT__");
        ASSERT_TRUE(shown.picked);
        switch (k.effect) {
        case Toggle: EXPECT_NE(view->CommentCommandState(k.id).checked, checked); break;
        // Exactly one more call: a command that asked twice would fail as well as one that did not
        // ask.
        case Colour: EXPECT_EQ(colours, coloursBefore + 1); break;
        case Font: EXPECT_EQ(fonts, fontsBefore + 1); break;
        case Dialog: EXPECT_EQ(dialogs, dialogsBefore + 1); break;
        case Edit: EXPECT_NE(view->CommentEdit(), nullptr); break;
        }
    }
    if (view->CommentEdit()) {
        view->CommitCommentEdit(c);
        view->EndCommentEdit();
    }
    // Delete stands outside the table because it removes the comment that the rows click.
    const std::size_t before = view->Comments().size();
    ASSERT_TRUE(RightClick(on, Qt::NoModifier, QStringLiteral("&Delete")).picked);
    EXPECT_EQ(view->Comments().size(), before - 1);
}

// Every item of the title's popup and of a graph name's popup, reached as a user does: a right-click on the
// title band or on a graph name, then the item. Before each pick the title is framed and opaque, so that
// every colour item is enabled.
TEST_F(WaveMenusTest, EachItemOfTheTitleAndGraphNamePopupsIsReachedByARightClick)
{
    OpenRecording(3000);
    // Installed before the first pick and bound by reference, so the counts can be compared before
    // and after each one.
    const auto& [colours, fonts, dialogs] = CountPickers();
    // Two graphs, so that each carries its name.
    view->OnViewCommand(ID_DIVIDE_2);
    Settle();

    // Adds two effects to those of the comment's popup: an armed resize tracker and a new position
    // of the graph names.
    enum Effect { Toggle, Colour, Font, Dialog, Edit, Resize, Position };
    const struct {
        int part;
        const char* popup;
        const char* item;
        int id;
        Effect effect;
    } cases[] = {
        {kHitTitle, "__TITLE__", "&Edit...", ID_TITLE_EDIT, Edit},
        {kHitTitle, "__TITLE__", "&Property...", ID_TITLE_PROPERTY, Dialog},
        {kHitTitle, "__TITLE__", "&Transparent", ID_TITLE_TRANSPARENT, Toggle},
        {kHitTitle, "__TITLE__", "&Border", ID_TITLE_BORDER, Toggle},
        {kHitTitle, "__TITLE__", "Text &Color...", ID_TITLE_TEXT_COLOR, Colour},
        {kHitTitle, "__TITLE__", "Bac&kground Color...", ID_TITLE_BKG_COLOR, Colour},
        {kHitTitle, "__TITLE__", "Border Color &1...", ID_TITLE_BORDER_COLOR1, Colour},
        {kHitTitle, "__TITLE__", "Border Color &2...", ID_TITLE_BORDER_COLOR2, Colour},
        {kHitTitle, "__TITLE__", "&Font...", ID_TITLE_FONT, Font},
        {kHitTitle, "__TITLE__", "&Resize...", ID_TITLE_RESIZE, Resize},
        {kHitGraphName, "__GRAPH_NAME__", "&Transparent", ID_GRAPH_NAME_TRANSPARENT, Toggle},
        {kHitGraphName, "__GRAPH_NAME__", "&Border", ID_GRAPH_NAME_BORDER, Toggle},
        {kHitGraphName, "__GRAPH_NAME__", "Text &Color...", ID_GRAPH_NAME_TEXT_COLOR, Colour},
        {kHitGraphName, "__GRAPH_NAME__", "Bac&kground Color...", ID_GRAPH_NAME_BKG_COLOR, Colour},
        {kHitGraphName, "__GRAPH_NAME__", "B&order Color 1...", ID_GRAPH_NAME_BORDER_COLOR1, Colour},
        {kHitGraphName, "__GRAPH_NAME__", "Bo&rder Color 2...", ID_GRAPH_NAME_BORDER_COLOR2, Colour},
        {kHitGraphName, "__GRAPH_NAME__", "&Font...", ID_GRAPH_NAME_FONT, Font},
        {kHitGraphName, "__GRAPH_NAME__", "&Position > Left-Bottom(&B)", ID_GRAPH_NAME_LEFT_BOTTOM, Position},
        {kHitGraphName, "__GRAPH_NAME__", "&Position > Right-Top(&C)", ID_GRAPH_NAME_RIGHT_TOP, Position},
        {kHitGraphName, "__GRAPH_NAME__", "&Position > Right-Bottom(&D)", ID_GRAPH_NAME_RIGHT_BOTTOM, Position},
        {kHitGraphName, "__GRAPH_NAME__", "&Position > Upper Center(&E)", ID_GRAPH_NAME_UPPER_CENTER, Position},
        {kHitGraphName, "__GRAPH_NAME__", "&Position > Lower Center(&F)", ID_GRAPH_NAME_LOWER_CENTER, Position},
        {kHitGraphName, "__GRAPH_NAME__", "&Position > Left-Top(&A)", ID_GRAPH_NAME_LEFT_TOP, Position},
        // Last: the names it hides can be clicked no more.
        {kHitGraphName, "__GRAPH_NAME__", "&Graph Name", ID_GRAPH_NAME, Toggle},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.item);
        // Closes the edit opened by the title's edit item, so that it does not take the next
        // click.
        if (view->TitleEdit())
            view->EndTitleEdit();
        view->Settings().titleTransparent = false;
        view->Settings().titleBorder = true;
        // Looked up for each row, because the position items move the graph names away from the
        // last point.
        const std::optional<QPoint> at = PointOf(k.part);
        ASSERT_TRUE(at.has_value());
        // The state query answers for title and graph name commands as well, in spite of its name.
        const bool checked = view->CommentCommandState(k.id).checked;
        const int coloursBefore = colours, fontsBefore = fonts, dialogsBefore = dialogs;
        const Shown shown = RightClick(*at, Qt::NoModifier, QString::fromLatin1(k.item));
        ASSERT_EQ(shown.name.toStdString(), k.popup);
        ASSERT_TRUE(shown.picked);
        switch (k.effect) {
        case Toggle: EXPECT_NE(view->CommentCommandState(k.id).checked, checked); break;
        case Colour: EXPECT_EQ(colours, coloursBefore + 1); break;
        case Font: EXPECT_EQ(fonts, fontsBefore + 1); break;
        case Dialog: EXPECT_EQ(dialogs, dialogsBefore + 1); break;
        case Edit: EXPECT_NE(view->TitleEdit(), nullptr); break;
        // The item does not resize anything by itself; it makes the title band's tracker ready for
        // a drag.
        case Resize: EXPECT_TRUE(view->GetResizeTracker(kTrackerTitle).armed); break;
        // The stored position is the distance of the command id from that of Left-Top, so an id
        // two above it stores 2. Left-Top comes after the other positions in the table, so it has
        // to bring the value back to 0.
        case Position: EXPECT_EQ(view->Settings().graphNamePos, k.id - ID_GRAPH_NAME_LEFT_TOP); break;
        }
    }
    // The last row switched the names off, and the setting itself confirms it.
    EXPECT_FALSE(view->Settings().graphName);
}

}  // namespace
}  // namespace quon

