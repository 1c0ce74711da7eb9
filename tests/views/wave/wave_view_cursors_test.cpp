// The time-axis window's cursors, markers, zoom, jumps and display range over a real recording: what the
// setters store and draw, what the commands on the toolbar and the status bar do in every pane.
#include "wave_frame_fixture.h"

#include "document/quon_doc.h"
#include "support/recording_builder.h"
#include "support/recording_messages.h"
#include "views/wave/wave_splitter_wnd.h"
#include "views/common/wave_status_bar.h"
#include "views/common/wave_tool_bar.h"
#include "views/common/core/wave_frame_texts.h"
#include "views/wave/wave_view.h"
#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_layout.h"
#include "views/common/core/wave_view_state.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

namespace quon {
namespace {

using test::Recording6121;

// The cases open a recording of a given length and drive it through `view` and `frame`. Open(3000)
// gives samples 0 to 2999. Run carries out a command by its id, and StateOf reads whether that
// command is enabled or ticked.
class WaveCursorTest : public test::WaveFrameTest {};

TEST_F(WaveCursorTest, CursorsAreClampedAndTheirLinesLeaveNothingBehind)
{
    Open(3000);
    // Both styles run on the same view, so a pass has to end with the cursors hidden again; a mark
    // left over from style 0 would be part of the baseline of style 1.
    for (const int style : {0, 1}) {
        SCOPED_TRACE(style);
        view->Settings().timeCursor.style = style;
        view->Settings().timeCursor.type = 2;
        view->Settings().timeCursor.width = 3;
        view->Settings().voltCursor.style = style;
        view->DrawParts(kPartAll, kPartAll);
        const QImage before = view->WaveImage().copy();

        view->ShowCursor(0, true, true, false, true);
        view->ShowVoltCursor(1, true, true, false, true);
        EXPECT_NE(view->WaveImage(), before);
        // The time cursor goes through three places in turn: where it first showed, 2999 and 120.
        // Each move has to restore the pixels under the old line, or the comparison after hiding
        // fails.
        view->SetTimeCursor(0, 99999, true, false);
        EXPECT_EQ(view->GetTimeCursor(0), 2999) << "past the record: its last sample";
        view->SetTimeCursor(0, 120, true, false);
        view->SetVoltCursor(1, -100000, true, false);
        EXPECT_LT(view->GetVoltCursor(1), 0);
        EXPECT_GT(view->GetVoltCursor(1), -100000);
        EXPECT_FALSE(view->Markers().timeFlagRect[0].IsEmpty());
        EXPECT_FALSE(view->Markers().timeLineRect[0][0].IsEmpty());
        view->ShowCursor(0, false, true, false, true);
        view->ShowVoltCursor(1, false, true, false, true);
        EXPECT_EQ(view->WaveImage(), before) << "a stale line or flag stayed";
        EXPECT_TRUE(view->Markers().timeFlagRect[0].IsEmpty());
        view->SetVoltCursor(1, -400, false, false);
    }
}

TEST_F(WaveCursorTest, ToolbarShowsTheCursorsInEveryPane)
{
    Open(3000);
    Split();
    ASSERT_EQ(frame->GetPaneCount(), 4);
    // Splitting leaves four panes, and the toolbar works on the active one, so `view` has to be
    // fetched again before its state is compared.
    view = frame->ActivePaneView();
    ASSERT_NE(view, nullptr);
    // These are toggles: a trigger from the unticked state ticks the button and shows the cursor
    // in all four panes. A second trigger of 32963 below clears time cursor 1, checked in pane 3,
    // and its tick.
    for (const int id : {32962, 32963, 33436, 33437}) {
        QAction* a = frame->Action(id);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled()) << id;
        EXPECT_FALSE(a->isChecked()) << id;
        a->trigger();
        EXPECT_TRUE(a->isChecked()) << id;
    }
    for (int i = 0; i < 4; ++i) {
        CWaveView* pane = frame->GetPaneView(i);
        EXPECT_TRUE(pane->IsCursorShown(0) && pane->IsCursorShown(1)) << i;
        EXPECT_TRUE(pane->IsVoltCursorShown(0) && pane->IsVoltCursorShown(1)) << i;
    }
    frame->Action(32963)->trigger();
    EXPECT_FALSE(frame->GetPaneView(3)->IsCursorShown(1));
    EXPECT_FALSE(frame->Action(32963)->isChecked());

    // Zoom buttons act on the active pane and follow its limits.
    const int step = view->State().time.step;
    ASSERT_TRUE(frame->Action(33107)->isEnabled());
    frame->Action(33107)->trigger();
    EXPECT_EQ(view->State().time.step, step + 1);
    frame->Action(33108)->trigger();
    EXPECT_EQ(view->State().time.step, step);
}

TEST_F(WaveCursorTest, SettersAndZoomModeReachTheSiblingPanes)
{
    Open(20000);
    Split();
    view = frame->ActivePaneView();
    // 33128 + n selects magnification step n. The highest one makes 20000 samples longer than the
    // screen, which leaves room for the scrolling further down.
    ASSERT_TRUE(Run(33128 + view->State().time.highest));
    // The last argument carries a setter to the sibling panes. With true, all four panes hold
    // 1234; with false, as in the later call with 99, the siblings keep 1234.
    view->SetTimeCursor(1, 1234, true, true);
    view->SetSearchPoint(4321, true, true);
    view->SetDisplayRange(100, 15000, true, true);
    for (int i = 0; i < 4; ++i) {
        CWaveView* pane = frame->GetPaneView(i);
        EXPECT_EQ(pane->GetTimeCursor(1), 1234) << i;
        EXPECT_EQ(pane->GetSearchPoint(), 4321) << i;
        EXPECT_EQ(pane->State().displayFirst, 100u) << i;
        EXPECT_EQ(pane->State().displayLast, 15000u) << i;
    }
    // 99 lies one sample before the range 100 to 15000 and is raised to 100. The sibling looked at
    // is pane 1 when `view` is pane 0, otherwise pane 0.
    view->SetTimeCursor(1, 99, false, false);
    EXPECT_EQ(view->GetTimeCursor(1), 100) << "inside the new range";
    EXPECT_EQ(frame->GetPaneView(view == frame->GetPaneView(0) ? 1 : 0)->GetTimeCursor(1), 1234);

    // Zoom Mode: switched in every pane; a scrolled pane has the others centred on its middle sample.
    ASSERT_TRUE(Run(33769));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(frame->GetPaneView(i)->Settings().zoomMode) << i;
    EXPECT_TRUE(StateOf(33769).checked);
    view->JumpTo(8000, 0);
    ASSERT_TRUE(view->ScrollTimeAxis(40));
    const TimeScrollFrame f = view->State().ScrollFrame();
    // The scroll position counts from the first sample of the frame. With a first sample of 100, a
    // position of 7700 and 400 samples per screen the middle is 100 + 7700 + 200 = 8000. Siblings
    // are checked with their own screen width, since panes may differ in size.
    const std::int64_t centre = f.firstSample + view->State().scrollPosition + f.SamplesPerScreen() / 2;
    for (int i = 0; i < 4; ++i) {
        CWaveView* pane = frame->GetPaneView(i);
        if (pane == view)
            continue;
        const TimeScrollFrame pf = pane->State().ScrollFrame();
        EXPECT_EQ(pf.firstSample + pane->State().scrollPosition + pf.SamplesPerScreen() / 2, centre) << i;
    }
    ASSERT_TRUE(Run(33769));
    EXPECT_FALSE(frame->GetPaneView(3)->Settings().zoomMode);
}

TEST_F(WaveCursorTest, ChannelDragStartsOnTheChannelsZeroRow)
{
    Open(3000);
    EXPECT_FALSE(view->BeginChannelDrag(0, 0, 1, 100, 100)) << "moving the graph needs two graphs";
    EXPECT_EQ(view->Markers().dragKind, kDragNone);
    view->SetAnalogPositionAt(0, 0.5);
    const int gaugeMode = view->Settings().gauges[0].mode;
    ASSERT_TRUE(view->BeginChannelDrag(0, 0, 3, 100, 100));
    const Rect g = view->Layout().graph[static_cast<std::size_t>(view->GetAnalogGraphAt(0))];
    // A position of 0.5 lifts the zero row by half of the half height. For a graph from 20 to 221
    // the middle is 120, the lift is 200 / 2.0 * 0.5 = 50, and the drag row is 70.
    EXPECT_EQ(view->Markers().dragRow, static_cast<int>((g.top + g.bottom) / 2 - (g.bottom - g.top - 1) / 2.0 * 0.5));
    EXPECT_EQ(view->Markers().dragSavedPosition, 0.5);
    EXPECT_EQ(view->Markers().dragKind, kDragChannel);
    EXPECT_EQ(view->Markers().dragValue, 3);
    EXPECT_EQ(view->Markers().savedGaugeMode, gaugeMode);
    view->SetDragState(kDragNone, 0);
    EXPECT_EQ(view->Markers().dragKind, kDragNone);
}

TEST_F(WaveCursorTest, ZoomStepsStopAtTheirLimits)
{
    Open(3000);
    TimeMagnification& t = view->State().time;
    ASSERT_TRUE(Run(33128 + t.highest));
    EXPECT_EQ(t.step, t.highest);
    EXPECT_TRUE(StateOf(33128 + t.highest).checked);
    EXPECT_FALSE(StateOf(33107).enabled);
    // Calls the handler directly, past the disabled menu state, to show that the handler keeps the
    // limit by itself.
    view->OnCursorZoomCommand(33107);
    EXPECT_EQ(t.step, t.highest);
    ASSERT_TRUE(Run(33128 + t.lowest));
    EXPECT_FALSE(StateOf(33108).enabled);
    EXPECT_TRUE(StateOf(33107).enabled);
    EXPECT_FALSE(StateOf(33128 + t.highest + 1).enabled) << "steps past the table";

    // Whole: the step that shows all 3000 samples, ticked once it is current.
    int whole = -1;
    ASSERT_TRUE(view->FindWholeStep(&whole));
    ASSERT_TRUE(Run(33175));
    EXPECT_EQ(t.step, whole);
    EXPECT_TRUE(StateOf(33175).checked);
    const std::int64_t columns = std::int64_t{view->Layout().pixelsPerTimeDiv} * view->Layout().timeDivisions;
    const StepRatio r = t.ratio[static_cast<std::size_t>(whole)];
    // numerator / denominator is samples per column. At 5 to 1 the 3000 samples take 3000 / 5 * 1
    // = 600 columns, at 1 to 2 they take 6000. The whole step has to fit the graph's columns while
    // the next finer one, if there is one, does not.
    EXPECT_LE(3000 / r.numerator * r.denominator, columns);
    if (whole < t.highest) {
        const StepRatio next = t.ratio[static_cast<std::size_t>(whole + 1)];
        EXPECT_GT(3000 / next.numerator * next.denominator, columns);
    }

    // Volt steps, and the group commands that change nothing but keep S1 ticked.
    ASSERT_TRUE(Run(32881 + 3));
    EXPECT_EQ(view->State().volt.step, 3);
    EXPECT_TRUE(StateOf(32884).checked);
    EXPECT_TRUE(Run(32893 + 4));
    EXPECT_EQ(view->GetWaveGroup(), 0);
    EXPECT_TRUE(StateOf(32893).checked);
    EXPECT_FALSE(StateOf(32897).checked);
}

TEST_F(WaveCursorTest, JumpsCentreTheSampleAndSetTheirMarkers)
{
    Open(20000);
    ASSERT_TRUE(Run(33128 + view->State().time.highest));  // a long record at the largest magnification
    const std::int64_t perScreen = view->State().ScrollFrame().SamplesPerScreen();
    ASSERT_LT(perScreen, 20000);

    // The second argument picks the marker: 2 sets the jump marker, 1 the search point, and 0
    // leaves the jump marker alone. With 400 samples per screen, sample 10000 is centred by
    // scrolling to 9800.
    view->JumpTo(10000, 2);
    EXPECT_EQ(view->State().scrollPosition, 10000 - perScreen / 2);
    EXPECT_EQ(view->Markers().jumpMarker, 10000);
    EXPECT_TRUE(view->Markers().jumpShown);
    EXPECT_FALSE(view->Markers().jumpRect.IsEmpty());
    view->JumpTo(static_cast<std::uint32_t>(perScreen / 2), 1);
    EXPECT_EQ(view->State().scrollPosition, 0);
    EXPECT_EQ(view->GetSearchPoint(), perScreen / 2);
    // Centring 19990 would run past the end, so the position stops at 20000 - perScreen - 1, which
    // is 19599 for 400 samples per screen.
    view->JumpTo(19990, 0);
    EXPECT_EQ(view->State().scrollPosition, 20000 - perScreen - 1);
    view->JumpTo(20000, 2);
    EXPECT_EQ(view->State().scrollPosition, 20000 - perScreen - 1) << "past the record: nothing";
    EXPECT_FALSE(view->SetJumpMarker(20000, false, false));
    EXPECT_EQ(view->Markers().jumpMarker, 10000);

    // Jump commands: cursor A only while shown, the percentages of the display range.
    EXPECT_FALSE(StateOf(33118).enabled);
    view->ShowCursor(0, true, false, false, false);
    view->SetTimeCursor(0, 8000, false, false);
    ASSERT_TRUE(Run(33118));
    EXPECT_EQ(view->State().scrollPosition, 8000 - perScreen / 2);
    // 33760 and 33764 are the two ends of the percentage jumps; neither end can be centred, so the
    // scroll position stops at 0 and at its maximum.
    ASSERT_TRUE(Run(33760));
    EXPECT_EQ(view->State().scrollPosition, 0);
    ASSERT_TRUE(Run(33764));
    EXPECT_EQ(view->State().scrollPosition, 20000 - perScreen - 1);

    // Scrolling by pixels keeps to the last full screen.
    EXPECT_FALSE(view->ScrollTimeAxis(50));
    EXPECT_TRUE(view->ScrollTimeAxis(-50));
    EXPECT_LT(view->State().scrollPosition, 20000 - perScreen - 1);
}

TEST_F(WaveCursorTest, DisplayRangeFromSettersAndStatusBarCommands)
{
    Open(3000);
    view->ShowCursor(0, true, false, false, false);
    view->SetTimeCursor(0, 2500, false, false);
    view->SetDisplayRange(1500, 500, true, false);
    EXPECT_EQ(view->State().displayFirst, 500u);
    EXPECT_EQ(view->State().displayLast, 1500u);
    EXPECT_EQ(view->GetTimeCursor(0), 1500) << "cursors stay inside the new range";
    EXPECT_TRUE(StateOf(33753).enabled);
    // Reset from the status bar's range menu reaches the active pane.
    emit frame->StatusBar()->commandPosted(33753);
    EXPECT_EQ(view->State().displayLast, 2999u);
    EXPECT_FALSE(StateOf(33753).enabled);

    // Between AB: from A to the record's end while B is hidden.
    view->SetTimeCursor(0, 700, false, false);
    ASSERT_TRUE(Run(33751));
    EXPECT_EQ(view->State().displayFirst, 700u);
    EXPECT_EQ(view->State().displayLast, 2999u);
    // The largest 32-bit value as the first sample is not swapped with 5 like an ordinary reversed
    // pair: the whole record is stored instead.
    view->SetDisplayRange(0xFFFFFFFFu, 5, true, false);
    EXPECT_EQ(view->State().displayFirst, 0u);
    EXPECT_EQ(view->State().displayLast, 2999u);
    view->ShowCursor(0, false, false, false, false);
    EXPECT_FALSE(StateOf(33751).enabled);
}

// Fault: the status bar's range popup offered "Between AB Cursor" and "Reset" with both cursors hidden
// and the whole record shown, where they do nothing.
TEST_F(WaveCursorTest, StatusBarRangePopupEnablesOnlyWhatChangesTheRange)
{
    Open(3000);
    // Right click on the range pane; `pick` (when given) is chosen from the popup, else it is closed.
    const auto popup = [&](const QString& pick = {}) {
        std::map<QString, bool> items;
        // The items are read as soon as the click returns, so the click runs the menu's own event
        // loop until it closes. The timer therefore has to be started before the click, and
        // answers from inside that loop.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before the menu is touched, so that events handled while closing or
            // triggering cannot run this a second time.
            poll.stop();
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) {
                    items[a->text()] = a->isEnabled();
                    if (a->text() == pick)
                        chosen = a;
                }
            menu->close();
            if (chosen && chosen->isEnabled())
                chosen->trigger();
        });
        poll.start();
        CWaveStatusBar* bar = frame->StatusBar();
        QTest::mouseClick(bar, Qt::RightButton, {}, bar->PaneRect(kWaveStatusRangePane).center());
        return items;
    };
    struct Case {
        const char* what;
        bool cursorA;
        bool partRange;
        // Expected enabled states: `ab` follows cursor A, `reset` follows a range shorter than the
        // record.
        bool ab;
        bool reset;
    };
    const Case cases[] = {
        {"cursors hidden, whole record", false, false, false, false},
        {"cursor A shown, whole record", true, false, true, false},
        {"cursors hidden, part of the record", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->ShowCursor(0, c.cursorA, false, false, false);
        view->SetDisplayRange(c.partRange ? 500 : 0, c.partRange ? 1500 : 2999, true, true);
        const std::map<QString, bool> items = popup();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items.at("Between &AB Cursor"), c.ab);
        EXPECT_TRUE(items.at("Between Range Cur&sor"));
        EXPECT_EQ(items.at("&Reset"), c.reset);
    }
    // Depends on the last case, which left the range at 500 to 1500; with the whole record shown
    // the item would be disabled and not triggered.
    popup("&Reset");
    QCoreApplication::processEvents();
    EXPECT_EQ(view->State().displayFirst, 0u);
    EXPECT_EQ(view->State().displayLast, 2999u);
}

TEST_F(WaveCursorTest, TriggerMarkerAtTheScreensEdge)
{
    Open(20000);
    ASSERT_TRUE(Run(33128 + view->State().time.highest));
    view->JumpTo(0, 0);
    const TimeScrollFrame f = view->State().ScrollFrame();
    WaveFileFacts& facts = view->State().facts;
    facts.hasStartTrigger = true;
    view->Settings().trigMarker = true;
    // With the view at sample 0 and 400 samples per screen, a trigger at 400 still gets a mark and
    // one at 401 gets none. The facts are changed directly in the view's state, which draws
    // nothing, so each change needs its own DrawParts.
    facts.startTrigger = static_cast<std::uint64_t>(f.SamplesPerScreen());
    view->DrawParts(kPartUpperMarkers, kPartUpperMarkers);
    EXPECT_FALSE(view->Markers().triggerRect.IsEmpty()) << "the last visible sample still draws";
    facts.startTrigger += 1;
    view->DrawParts(kPartUpperMarkers, kPartUpperMarkers);
    EXPECT_TRUE(view->Markers().triggerRect.IsEmpty());
}

TEST_F(WaveCursorTest, VoltCursorValueReadsTheAttachedChannel)
{
    Open(3000);
    const CChDispInfo& r = view->CurrentGroup().analog[0];
    // The block sits above bit 24 and the channel below it: block 1, channel 2 gives 0x01000002.
    view->SetVoltCursorChannel(0, r.block << 24 | r.channel);
    view->SetVoltCursor(0, 200, false, false);
    const double ratio = view->State().MappingInput().scaleRatio;
    // The cursor counts hundredths of a division. With ratio 1, ten divisions, position 0.5 and
    // zoom 1, 200 becomes (2 - 10 * 0.5 / 2) / 1 = -0.5 divisions, which the document turns into
    // the physical value.
    const double x = (200 * ratio / 100 - view->State().volt.Current().divisions * r.position / 2) / (ratio * r.zoom);
    EXPECT_DOUBLE_EQ(view->GetVoltCursorValue(0), doc->DivToPhysical(r.block, r.channel, x, 0));
    view->SetVoltCursorChannel(0, 0x00000077);  // a channel the group does not hold
    EXPECT_EQ(view->GetVoltCursorValue(0), 0.0);
    // True reports that a cursor had to be moved: the unknown channel is replaced by the group's
    // first analog channel.
    EXPECT_TRUE(view->ValidateVoltCursorChannels());
    EXPECT_EQ(view->GetVoltCursorChannel(0), r.block << 24 | r.channel);
}

TEST_F(WaveCursorTest, PrintedMarksAreGlyphsAndTheJumpMarkerHasNone)
{
    Open(3000);
    QImage image(view->WaveImage().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage blank = image.copy();
    {
        QPainter p(&image);
        view->DrawUpperMarkGlyph(&p, 10, kMarkerJump, 0, 0);
    }
    EXPECT_EQ(image, blank);
    {
        QPainter p(&image);
        view->DrawUpperMarkGlyph(&p, 10, kMarkerTimeCursor, 1, 0);
        view->DrawSideMarkGlyph(&p, 0.0, kMarkerVoltCursor, 0, 0);
    }
    EXPECT_NE(image, blank);
    // A null painter must be tolerated; there is nothing to compare, the call only has to return.
    view->DrawUpperMarkGlyph(nullptr, 10, kMarkerTrigger, 0, 0);
}

}  // namespace
}  // namespace quon
