// The time-axis window's Shift and Ctrl clicks that open tool windows, Ctrl drags of channels by their CH
// markers, and the pointer shapes, over a real recording in a real frame.
#include "wave_frame_fixture.h"

#include "document/tool_dlg_services.h"
#include "resources/wave_cursor_images.h"
#include "views/common/core/wave_hit_test.h"
#include "views/wave/wave_view.h"
#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_gestures.h"
#include "views/common/core/wave_layout.h"
#include "views/common/core/wave_view_state.h"

#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace quon {
namespace {

// Drives a real view with synthetic mouse and key events, then checks the view's state, the host's
// list of opened windows and the painted panes. Rectangles come from Layout(), Markers() or the
// marker getters in image coordinates, and At() turns them into the widget points the events need.
// They follow the current layout, so a test opens the recording and shows its cursors or logic
// channels before reading them. Where no rectangle is used, FindPart() asks the view's own hit
// test.
class WaveGestureTest : public test::WaveFrameTest {
protected:
    // Rectangles of the layout are relative to the image, mouse events to the widget. A point must
    // pass through here exactly once, or it is off by the image's origin.
    static QPoint At(int x, int y) { return QPoint(x, y) + CWaveView::ImageOrigin(); }
    // The recording's logic unit is stored hidden; these tests drag and click its CH markers.
    void ShowLogic()
    {
        WaveGroup& group = view->CurrentGroup();
        for (std::uint32_t i = 0; i < group.logicCount; ++i)
            group.logic[i].show = 1;
        // The show flags were written straight into the group, so the layout has to be updated
        // before a test reads marker or graph rectangles.
        view->UpdateLayout(true, true);
        Settle();
    }
    // Integer halves drop the fraction: edges at 10 and 15 give 12.
    static QPoint Middle(const Rect& r) { return At((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // The first client point of a part (and sub-kind, -1 any) inside `r`.
    QPoint FindPart(const Rect& r, int part, int subKind = -1, int index = -1)
    {
        // Scans row by row with right and bottom left out, so the result is the leftmost match in
        // the topmost row that has one.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                // A fresh record for each point keeps the sub-kind and index of an earlier point
                // out of the comparison.
                WaveHitRecord hit;
                hit.x = At(x, y).x();
                hit.y = At(x, y).y();
                // The hit test has to come first in the condition, since it fills the sub-kind and
                // index compared after it.
                if (view->HitTestPart(&hit) == part && (subKind < 0 || hit.subKind == subKind) &&
                    (index < 0 || hit.index == index))
                    return At(x, y);
            }
        // ADD_FAILURE() records the failure but does not leave the test, so the caller goes on
        // with the null point (0, 0).
        ADD_FAILURE() << "part " << part << " not found";
        return {};
    }
};

using Opened = std::tuple<int, int, int>;
// The fields are tool window index, row kind and channel. A value of -1 fills the ones that do not
// apply, here the last two and in ChSet() the first.
Opened Tool(int index) { return {index, -1, -1}; }
Opened ChSet(int kind, int channel) { return {-1, kind, channel}; }

TEST_F(WaveGestureTest, ShiftAndCtrlClicksOpenTheToolWindows)
{
    Open(3000, 1000);
    view->ShowCursor(0, true, true, true, true);
    view->ShowCursor(1, true, true, true, true);
    view->SetTimeCursor(0, 600, true, true);
    view->SetTimeCursor(1, 1800, true, true);
    view->Settings().saveMarker = true;
    view->SetSectionCursor(200, 2600, true, true);
    view->ShowVoltCursor(0, true, true, true, true);
    view->SetSearchPoint(1400, true, true);
    view->State().searchShown = true;
    ShowLogic();
    const WaveMarkerState& m = view->Markers();
    const WaveLayout& l = view->Layout();
    struct Case {
        const char* part;
        std::function<QPoint()> at;
        Qt::KeyboardModifiers keys;
        Opened opened;
    };
    // The points are lambdas, so each is worked out just before its own click and not while the
    // table is built.
    const Case cases[] = {
        {"trigger", [&] { return Middle(m.triggerRect); }, Qt::ShiftModifier, Tool(ToolDlgInfo)},
        {"section marker", [&] { return Middle(m.sectionStartRect); }, Qt::ShiftModifier, Tool(ToolDlgRngCsr)},
        {"cursor flag", [&] { return Middle(m.timeFlagRect[1]); }, Qt::ShiftModifier, Tool(ToolDlgCsr)},
        {"search marker", [&] { return Middle(m.searchRect); }, Qt::ControlModifier, Tool(ToolDlgSrch)},
        {"volt-cursor flag", [&] { return Middle(m.voltFlagRect[0][0]); }, Qt::ShiftModifier, Tool(ToolDlgVoltCsr)},
        {"cursor status box", [&] { return Middle(view->StatusBarRectOf(0)); }, Qt::ShiftModifier, Tool(ToolDlgCsr)},
        {"section status box", [&] { return Middle(view->StatusBarRectOf(1)); }, Qt::ShiftModifier,
         Tool(ToolDlgRngCsr)},
        {"vertical cursor line", [&] { return Middle(m.timeLineRect[0][0]); }, Qt::ShiftModifier, Tool(ToolDlgCsr)},
        {"horizontal cursor line", [&] {
             const Rect& r = m.voltLineRect[0][0];
             return At(r.left + 5, (r.top + r.bottom) / 2);
         }, Qt::ShiftModifier,
         Tool(ToolDlgVoltCsr)},
        {"analog CH marker", [&] { return Middle(view->AnalogChMarkerRect(1)); }, Qt::ShiftModifier,
         ChSet(ChSetRowAnalog, 1)},
        {"logic CH marker", [&] { return Middle(view->LogicChMarkerRect(2)); }, Qt::ShiftModifier,
         ChSet(ChSetRowLogic, 2)},
        {"analog gauge", [&] { return Middle(l.gaugeBand[0]); }, Qt::ShiftModifier, ChSet(ChSetRowAnalog, 0)},
        {"remark row", [&] { return FindPart(l.remarkBand, kHitRemark, 0, 1); }, Qt::ShiftModifier,
         ChSet(ChSetRowAnalog, 1)},
    };
    // All cases share one view, so each starts from whatever the clicks before it left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        // Emptied for each case, so the count below covers this click alone.
        host.opened.clear();
        // Worked out once and used for both clicks, so the modifier is their only difference.
        const QPoint p = c.at();
        QTest::mouseClick(view, Qt::LeftButton, c.keys, p);
        // Anything but one entry ends the test here, which keeps opened[0] in range.
        ASSERT_EQ(host.opened.size(), 1u);
        EXPECT_EQ(host.opened[0], c.opened);
        EXPECT_EQ(view->Markers().dragKind, kDragNone) << "the click started no drag";
        // Without a modifier the same click opens nothing.
        host.opened.clear();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, p);
        EXPECT_TRUE(host.opened.empty());
    }
}

TEST_F(WaveGestureTest, LogicChannelDropTakesTheRowUnderThePointer)
{
    Open(3000);
    view->SetGraphCount(2, true);
    ShowLogic();
    const int k = view->GetLogicPositionCount();
    // With a single row the expected last row would also be row 0, and the position check would
    // say little.
    ASSERT_GT(k, 1);
    const Rect marker = view->LogicChMarkerRect(0);
    ASSERT_FALSE(marker.IsEmpty());
    const Rect g1 = view->Layout().graph[1];
    // Ctrl on a CH marker picks the channel up, where Shift on the same marker opens its settings.
    QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, Middle(marker));
    ASSERT_EQ(view->Markers().dragKind, kDragChannel);
    // Two pixels above the bottom of the second graph lies in its last logic row, so with k = 8
    // rows the channel should land in row 7.
    QTest::mouseMove(view, At(g1.left + 50, g1.bottom - 2));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, At(g1.left + 50, g1.bottom - 2));
    EXPECT_EQ(view->GetLogicGraph(0, 0), 1);
    EXPECT_EQ(view->GetLogicPosition(0, 0), k - 1);
    EXPECT_EQ(view->Markers().dragKind, kDragNone);
}

// Counts the full refreshes the time-axis cursor window gets.
class CountingCsrDlg final : public ICsrDlg {
public:
    // Only forced refreshes are counted; a call with false leaves the total as it is.
    void UpdateContents(bool force) override { forced += force ? 1 : 0; }
    void UpdateValues() override {}
    void UpdateRowColors() override {}
    void UpdateRowLabels() override {}
    int forced = 0;
};
class CsrOnlyToolDlgs final : public IToolDlgSet {
public:
    // Points into this object, so the set has to outlive its use through the host.
    ICsrDlg* GetCsrDlg() override { return &csr; }
    IVoltCsrDlg* GetVoltCsrDlg() override { return nullptr; }
    IRngCsrDlg* GetRngCsrDlg() override { return nullptr; }
    IInfoDlg* GetInfoDlg() override { return nullptr; }
    ISrchDlg* GetSrchDlg() override { return nullptr; }
    ICalcDlg* GetCalcDlg() override { return nullptr; }
    IChSetDlg* GetChSetDlg() override { return nullptr; }
    IXyCsrDlg* GetXyCsrDlg() override { return nullptr; }
    CountingCsrDlg csr;
};

TEST_F(WaveGestureTest, AnalogDropElsewhereRefreshesEverythingADropAtTheStartNothing)
{
    CsrOnlyToolDlgs tools;
    // The host belongs to the fixture and outlives this local, which is why the body ends by
    // setting the pointer back to nullptr.
    host.toolDlgs = &tools;
    Open(3000);
    Split();
    CWaveView* other = frame->GetPaneView(1);
    ASSERT_NE(other, nullptr);
    const Rect marker = view->AnalogChMarkerRect(0);
    ASSERT_FALSE(marker.IsEmpty());
    const double start = view->GetAnalogPositionAt(0);

    // Dropped where it was picked up: nothing changes.
    tools.csr.forced = 0;
    QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, Middle(marker));
    // Read after the press, which sets the drag row. Releasing on that row is a net move of zero,
    // although the pointer goes 40 pixels down in between.
    const QPoint from = At(marker.left + 3, view->Markers().dragRow);
    QTest::mouseMove(view, from + QPoint(0, 40));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, from);
    EXPECT_EQ(view->GetAnalogPositionAt(0), start);
    EXPECT_EQ(other->GetAnalogPositionAt(0), start);
    EXPECT_EQ(tools.csr.forced, 0) << "no tool window refresh for a drop at the start";

    // Dropped 40 rows lower: the position, its percent and the other pane follow.
    const int percent = view->CurrentGroup().analog[0].positionPercent;
    const QImage otherBefore = other->grab().toImage();
    // The marker rectangle read at the start still holds, because the first drag left the channel
    // where it was.
    QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, Middle(marker));
    QTest::mouseMove(view, from + QPoint(0, 20));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, from + QPoint(0, 40));
    // Rows count downward while positions count upward, so a lower drop gives a smaller position.
    EXPECT_LT(view->GetAnalogPositionAt(0), start);
    EXPECT_EQ(other->GetAnalogPositionAt(0), view->GetAnalogPositionAt(0));
    EXPECT_NE(view->CurrentGroup().analog[0].positionPercent, percent) << "derived settings follow";
    // The whole gesture, with its intermediate move, makes one forced refresh.
    EXPECT_EQ(tools.csr.forced, 1);
    EXPECT_NE(other->grab().toImage(), otherBefore) << "the other pane drew its waveforms again";
    host.toolDlgs = nullptr;
}

TEST_F(WaveGestureTest, ThePointerShowsWhatTheButtonWouldDo)
{
    Open(3000);
    view->ShowCursor(0, true, true, true, true);
    view->SetTimeCursor(0, 500, true, true);
    const Rect g = view->Layout().graph[0];
    const QPoint inGraph = At(g.left + 300, g.top + 40);
    const auto shapeAt = [&](QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // Built by hand so that the move carries the wanted modifiers. sendEvent() returns after
        // the handler has run, so the cursor can be read at once.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(view->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                         keys);
        QApplication::sendEvent(view, &move);
        return view->cursor();
    };
    const auto image = [](int id) {
        const PointerImage p = GetWavePointerImage(id);
        return QPixmap(p.xpm).toImage();
    };
    view->SetOperationMode(kModeCursorA, 0);
    // Pointers made from pixmaps all report the same bitmap shape, so only their images tell them
    // apart.
    EXPECT_EQ(shapeAt(inGraph).pixmap().toImage(), image(kPointerTimeCursorA));
    EXPECT_EQ(shapeAt(inGraph, Qt::ShiftModifier).pixmap().toImage(), image(kPointerVoltCursorA));
    // Shift pressed and let go over a graph, without moving.
    shapeAt(inGraph);
    // A key event carries no position; the plain move just before it has put the pointer over the
    // graph.
    QTest::keyPress(view, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(view->cursor().pixmap().toImage(), image(kPointerVoltCursorA));
    QTest::keyRelease(view, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(view->cursor().pixmap().toImage(), image(kPointerTimeCursorA));
    view->SetOperationMode(kModePan, 0);
    EXPECT_EQ(shapeAt(inGraph).pixmap().toImage(), image(kPointerHand));
    EXPECT_EQ(shapeAt(Middle(view->Markers().timeLineRect[0][0])).pixmap().toImage(), image(kPointerVerticalLine))
        << "a cursor line shows its own pointer in every mode";
    view->SetOperationMode(kModeFigure, 0);
    // The arrow is a standard shape without a pixmap, so here the shape is compared.
    EXPECT_EQ(shapeAt(inGraph).shape(), Qt::ArrowCursor);
    view->SetOperationMode(kModeNone, 0);
    EXPECT_EQ(shapeAt(inGraph).shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace quon
