// The time-axis window's resize frames over a real recording: dragging a handle stores the band's size in
// "Wave" and lays the view out, a drag back to the old size or a press elsewhere decides otherwise, and
// Esc or a resize takes a frame down; the current comment's frame in comment mode.
#include "wave_frame_fixture.h"
#include "wave_part_points.h"

#include "support/context_menu_probe.h"

#include "views/common/core/wave_resize_tracker.h"
#include "views/wave/wave_view.h"
#include "views/common/core/wave_gestures.h"
#include "views/common/core/wave_hit_test.h"
#include "views/common/core/wave_layout.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace quon {
namespace {

// Sends simulated mouse and key events to the view and reads the result from its settings, layout,
// profile and grabbed picture. Points are kept in image pixels, as the layout gives them, and
// become widget positions only when an event is sent. A band's frame has to be armed before a
// handle is looked up, because the handle's place comes from the armed frame. Dragging it then
// runs through the view's own mouse handling, which decides whether the size is stored and the
// frame dropped. The comment's frame is not armed: a click in comment mode selects the comment,
// and the same drag helper works on it.
class WaveTrackerTest : public test::WaveFrameTest {
protected:
    // Layout rects and handles are in image pixels, while QTest expects widget positions; without
    // this shift a press would miss its target by the image's offset.
    static QPoint At(int x, int y) { return QPoint(x, y) + CWaveView::ImageOrigin(); }
    static QPoint Middle(const Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // The middle of a handle of the armed frame, in image pixels.
    QPoint HandleOf(int which, int handle) const { return Middle(view->GetResizeTracker(which).HandleRect(handle)); }
    // The point near is in image pixels and is given where a gauge frame is wanted; otherwise 0, 0
    // is asked for. The assertion leaves only this helper, so after a failure the calling test
    // still runs on.
    void Arm(int which, QPoint near = {})
    {
        view->ArmResizeTracker(which, view->ResizeTrackerRect(which, At(near.x(), near.y())));
        ASSERT_TRUE(view->GetResizeTracker(which).armed) << which;
    }
    // The move goes only halfway and the release is at the full distance. For a drag by -15 the
    // move is at -7, yet the tests expect 15 pixels of change, so the release position has to
    // count and not the last move.
    void Drag(QPoint from, QPoint by)
    {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(from.x(), from.y()));
        QTest::mouseMove(view, At(from.x() + by.x() / 2, from.y() + by.y() / 2));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(from.x() + by.x(), from.y() + by.y()));
    }
};

// One row of the drag test: which frame to arm, which handle to pull and how far, and where the
// new size has to appear.
struct TrackerCase {
    const char* name;
    int which;
    int gaugeType;
    int handle;
    QPoint by;
    // The profile key in section "Wave" under which the size is saved.
    const char* key;
    // Returns a reference, so that the test can read the setting and also put the old value back
    // after the row.
    std::function<int&(WaveViewSettings&)> setting;
    std::function<int(const WaveLayout&)> shown;  // the band's size as laid out
    // The growth of the setting, positive also where by is negative: pulling a left handle by -15
    // makes the band 15 wider.
    int grows;
};

TEST_F(WaveTrackerTest, DraggingAHandleStoresTheBandSizeAndLaysTheViewOut)
{
    // In the multiple gauge row the setting is compared with half the band's width, because
    // multiNum is 2 there: a drag of 6 pixels adds 6 to the setting and so about 12 to the whole
    // band.
    const TrackerCase cases[] = {
        {"remark", kTrackerRemark, 1, kTrackerHandleRight, {20, 0}, "RemarkRegionWidth",
         [](WaveViewSettings& s) -> int& { return s.remarkRegionWidth; },
         [](const WaveLayout& l) { return l.remarkBand.Width(); }, 20},
        {"CH marker", kTrackerChMarker, 1, kTrackerHandleLeft, {-15, 0}, "ChMarkerRegionWidth",
         [](WaveViewSettings& s) -> int& { return s.chMarkerRegionWidth; },
         [](const WaveLayout& l) { return l.chMarkerColumn[0].Width(); }, 15},
        {"time axis", kTrackerTimeAxis, 1, kTrackerHandleBottom, {0, 10}, "TimeHeight",
         [](WaveViewSettings& s) -> int& { return s.timeHeight; },
         [](const WaveLayout& l) { return l.timeAxisBand.Height(); }, 10},
        {"gauge", kTrackerGauge, 1, kTrackerHandleLeft, {-12, 0}, "GageRegionWidth",
         [](WaveViewSettings& s) -> int& { return s.gageRegionWidth; },
         [](const WaveLayout& l) { return l.gaugeBand[0].Width(); }, 12},
        {"multiple gauge", kTrackerGauge, 3, kTrackerHandleLeft, {-6, 0}, "GageMultiWidth",
         [](WaveViewSettings& s) -> int& { return s.gageMultiWidth; },
         [](const WaveLayout& l) { return l.gaugeBand[0].Width() / 2; }, 6},
        {"title", kTrackerTitle, 1, kTrackerHandleTop, {0, -8}, "TitleHeight",
         [](WaveViewSettings& s) -> int& { return s.titleHeight; },
         [](const WaveLayout& l) { return l.titleBand.Height(); }, 8},
    };
    Open(3000);
    for (const TrackerCase& c : cases) {
        SCOPED_TRACE(c.name);
        view->SetGaugeType(c.gaugeType, true);
        if (c.gaugeType == 3)
            view->Settings().gauges[0].multiNum = 2;
        // The settings may have been written directly, by multiNum above or by the restore at the
        // end of the previous row, so the view is laid out again before its bands are read.
        view->UpdateLayout(true, true);
        Settle();
        const int before = c.setting(view->Settings());
        const Rect gauge = view->Layout().gaugeBand[0];
        Arm(c.which, QPoint(gauge.right - 3, gauge.top + 5));
        Drag(HandleOf(c.which, c.handle), c.by);
        EXPECT_EQ(c.setting(view->Settings()), before + c.grows);
        EXPECT_FALSE(view->GetResizeTracker(c.which).armed) << "a changed size takes the frame down";
        EXPECT_EQ(c.shown(view->Layout()), before + c.grows) << "laid out with the new size";
        // The default -1 marks a key that was not written; it cannot be mistaken for a band size.
        EXPECT_EQ(host.profile.GetInt("Wave", c.key, -1), before + c.grows) << "saved";
        // A grab kept after the release would send the mouse events of later rows to the wrong
        // place.
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // Only the setting goes back here; the layout follows with UpdateLayout at the start of
        // the next row.
        c.setting(view->Settings()) = before;
    }
}

TEST_F(WaveTrackerTest, ADragBackToTheOldSizeKeepsTheFrameAndAPressElsewhereDropsIt)
{
    Open(3000);
    const int height = view->Settings().timeHeight;
    Arm(kTrackerTimeAxis);
    // Copied before the press, since the tracker's own rect moves during the drag.
    const Rect armed = view->GetResizeTracker(kTrackerTimeAxis).rect;
    const QPoint bottom = HandleOf(kTrackerTimeAxis, kTrackerHandleBottom);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(bottom.x(), bottom.y()));
    QTest::mouseMove(view, At(bottom.x(), bottom.y() + 12));
    EXPECT_EQ(view->GetResizeTracker(kTrackerTimeAxis).rect.bottom, armed.bottom + 12) << "the frame follows";
    // Released where it was pressed: 12 pixels down and 12 back leave a change of 0. With no new
    // size to store, the frame returns to its old rect and stays armed.
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(bottom.x(), bottom.y()));
    EXPECT_TRUE(view->GetResizeTracker(kTrackerTimeAxis).armed);
    EXPECT_EQ(view->GetResizeTracker(kTrackerTimeAxis).rect, armed);
    EXPECT_EQ(view->Settings().timeHeight, height);

    // The frame is drawn over the window: the handle is black.
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(At(bottom.x(), bottom.y())), QColor(Qt::black));

    // A press inside the band but off the handles keeps the frame; a press on the graphs only drops it.
    const Rect axis = view->Layout().timeAxisBand;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(axis.left + 40, (axis.top + axis.bottom) / 2));
    EXPECT_TRUE(view->GetResizeTracker(kTrackerTimeAxis).armed);
    // Cursor A mode gives the press on the graph something to do, so the unchanged cursor shows
    // that the press was used up by dropping the frame.
    view->SetOperationMode(kModeCursorA, 0);
    const std::int64_t cursor = view->GetTimeCursor(0);
    const Rect g = view->Layout().graph[0];
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 300, g.top + 30));
    EXPECT_FALSE(view->GetResizeTracker(kTrackerTimeAxis).armed);
    EXPECT_EQ(view->GetTimeCursor(0), cursor) << "the press that drops the frame does nothing else";
    EXPECT_EQ(view->Settings().timeHeight, height);
}

TEST_F(WaveTrackerTest, WithoutGaugesAGaugeFrameChangesNothingAndStays)
{
    Open(3000);
    const Rect gauge = view->Layout().gaugeBand[0];
    // The frame has to be armed while the view still has gauges; with type 0 the rect offered is
    // empty, as the last check shows.
    Arm(kTrackerGauge, QPoint(gauge.left + 5, gauge.top + 5));
    // Written directly and without a new layout, so the armed frame and its handles stay in place
    // although there is no gauge left to size.
    view->Settings().gauges[0].type = 0;  // the band is still where the frame is
    const int width = view->Settings().gageRegionWidth;
    // Both widths are watched, because the gauge type decides which one a drag changes:
    // gageRegionWidth for type 1, gageMultiWidth for type 3.
    const int multi = view->Settings().gageMultiWidth;
    Drag(HandleOf(kTrackerGauge, kTrackerHandleLeft), QPoint(-15, 0));
    EXPECT_TRUE(view->GetResizeTracker(kTrackerGauge).armed);
    EXPECT_EQ(view->Settings().gageRegionWidth, width);
    EXPECT_EQ(view->Settings().gageMultiWidth, multi);
    EXPECT_TRUE(view->ResizeTrackerRect(kTrackerGauge, At(gauge.left + 5, gauge.top + 5)).IsEmpty())
        << "no gauges: an empty frame to arm";
}

TEST_F(WaveTrackerTest, EscAndAResizeTakeFramesDown)
{
    Open(3000);
    view->SetOperationMode(kModeCursorA, 0);
    // Two frames can be armed at once, and each Esc takes down one: first the remark's, then the
    // title's. Only the third Esc, with no frame left, reaches the cursor mode and ends it.
    Arm(kTrackerTitle);
    Arm(kTrackerRemark);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->GetResizeTracker(kTrackerRemark).armed) << "the first in order goes first";
    EXPECT_TRUE(view->GetResizeTracker(kTrackerTitle).armed);
    EXPECT_EQ(view->GetOperationMode(), kModeCursorA) << "Esc only took a frame down";
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->GetResizeTracker(kTrackerTitle).armed);
    EXPECT_EQ(view->GetOperationMode(), kModeCursorA);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->GetOperationMode(), kModeNone);

    Arm(kTrackerTimeAxis);
    Arm(kTrackerChMarker);
    // The frame window is resized, not the view, so the view gets its new size through its
    // parent's layout. The check therefore waits for that instead of reading at once. Unlike Esc,
    // one resize has to take down both frames.
    frame->resize(frame->width() - 40, frame->height() - 30);
    EXPECT_TRUE(QTest::qWaitFor([this] {
        for (int k = 0; k < kResizeTrackerCount; ++k)
            if (view->GetResizeTracker(k).armed)
                return false;
        return true;
    }));
    // Goes through the trackers once more, so that after a timeout the message names the one still
    // armed.
    for (int k = 0; k < kResizeTrackerCount; ++k)
        EXPECT_FALSE(view->GetResizeTracker(k).armed) << k;
}

// The "&Resize..." item of a band's context menu arms that band's frame; a drag of its handle then sizes
// the band. Without gauges the gauge band's item is greyed.
TEST_F(WaveTrackerTest, TheResizeItemOfABandsMenuArmsItsFrame)
{
    Open(3000);
    view->SetGaugeType(1, true);
    view->UpdateLayout(true, true);
    Settle();
    const std::optional<QPoint> axis = test::PointOfPart(*view, kHitTimeAxis);
    // Checked before it is dereferenced below; an empty optional means that no point of the time
    // axis was found.
    ASSERT_TRUE(axis.has_value());
    const test::ShownPopup shown = test::RightClick(view, *axis, Qt::NoModifier, QStringLiteral("&Resize..."));
    ASSERT_TRUE(shown.picked) << shown.name.toStdString();
    ASSERT_TRUE(view->GetResizeTracker(kTrackerTimeAxis).armed);
    // Read from the layout before the drag; pulling the bottom handle 10 pixels down has to make
    // the band exactly 10 higher.
    const int before = view->Layout().timeAxisBand.Height();
    Drag(HandleOf(kTrackerTimeAxis, kTrackerHandleBottom), {0, 10});
    EXPECT_EQ(view->Layout().timeAxisBand.Height(), before + 10);
    EXPECT_FALSE(view->GetResizeTracker(kTrackerTimeAxis).armed);

    view->SetGaugeType(0, true);
    Settle();
    CWaveView::CommandState state;
    ASSERT_TRUE(view->OnUpdateViewCommand(33715, state));
    EXPECT_FALSE(state.enabled) << "no gauge band to size";
    // The same state object is passed again with enabled still false, so this call has to set it
    // to true itself for the last check to hold.
    ASSERT_TRUE(view->OnUpdateViewCommand(33716, state));
    EXPECT_TRUE(state.enabled);
}

// The current comment in comment mode: a hatched frame just outside it and eight handles inside, each with
// its resize pointer; a drag of a handle sizes the comment (never below 20 x 20), a drag inside moves it.
TEST_F(WaveTrackerTest, TheCurrentCommentShowsItsFrameAndItsHandlesSizeIt)
{
    Open(3000);
    QAction* commentMode = frame->Action(32831);
    ASSERT_TRUE(commentMode);
    commentMode->trigger();
    ASSERT_EQ(view->GetOperationMode(), kModeComment);
    const Rect g = view->Layout().graph[0];
    const QPoint corner(g.left + 60, g.top + 40);
    // In comment mode a drag that starts on an empty part of the graph makes a new comment, hence
    // the count of one below.
    Drag(corner, {120, 60});
    ASSERT_EQ(view->Comments().size(), 1u);
    // This pointer is used up to the end of the test; nothing below adds or deletes a comment.
    CWaveComment* c = view->GetCommentAt(0);
    // Clear of the new comment, which was drawn from 60 to 180 across and from 40 to 100 down, so
    // a click here cannot select it again.
    const QPoint elsewhere(g.left + 400, g.top + 150);
    // Two clicks are needed: after the first the text edit has to be closed, after the second the
    // comment must no longer be current.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(elsewhere.x(), elsewhere.y()));
    ASSERT_EQ(view->CommentEdit(), nullptr);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(elsewhere.x(), elsewhere.y()));
    ASSERT_EQ(view->CurrentComment(), nullptr);
    // The reference picture: the comment is there but not current, so what differs in the later
    // picture comes from selecting it.
    const QImage plain = view->grab().toImage();

    // A click selects it: the ring around it is hatched black on white, the handles are black.
    const QPoint inside = Middle(c->rect);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(inside.x(), inside.y()));
    ASSERT_EQ(view->CurrentComment(), c);
    const QImage framed = view->grab().toImage();
    const QRect box(c->rect.left, c->rect.top, c->rect.Width(), c->rect.Height());
    const QRect ring = box.adjusted(-CommentFrame::kBorder, -CommentFrame::kBorder, CommentFrame::kBorder,
                                    CommentFrame::kBorder);
    int black = 0, white = 0, changed = 0, total = 0;
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        for (int x = ring.left(); x <= ring.right(); ++x) {
            // Skips the comment itself, so that only the border strip of kBorder pixels around it
            // is counted.
            if (box.contains(x, y))
                continue;
            ++total;
            const QRgb p = framed.pixel(x, y);
            black += qGray(p) < 64;
            white += qGray(p) > 192;
            // Counted as well, because dark and light pixels alone could come from the graph
            // underneath.
            changed += p != plain.pixel(x, y);
        }
    // The limits are loose shares of the strip, not an exact pattern: a hatch needs both colours,
    // while where its lines fall may change with the comment's place.
    EXPECT_GT(black, total / 16);
    EXPECT_GT(white, total / 8);
    EXPECT_GT(changed, total / 4);
    for (int h = 0; h < kCommentFrameHandleCount; ++h) {
        const QPoint m = Middle(CommentFrame{c->rect}.HandleRect(h));
        EXPECT_LT(qGray(framed.pixel(m)), 64) << "handle " << h;
        // The same spot must be lighter without the frame; otherwise a dark background would pass
        // for a handle.
        EXPECT_GT(qGray(plain.pixel(m)), 64) << "handle " << h;
    }

    // Sends a move with no button held, so it hovers and starts no drag. sendEvent returns after
    // the view has handled it, so the cursor read next is already the one for this point.
    const auto shapeAt = [this](QPoint image) {
        const QPoint p = At(image.x(), image.y());
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(view->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        return view->cursor().shape();
    };
    // A row gives the part to grab, the pointer expected over it, the drag, and a function that
    // works out the new rect from the old one.
    struct HandleCase {
        int hit;
        Qt::CursorShape shape;
        QPoint by;
        Rect (*expected)(const Rect&);
    };
    // The edge rows also move along the other axis, which must have no effect: the top handle
    // dragged by 15, -7 moves only the top edge by 7. The last two rows overshoot: 500 to the left
    // leaves a width of 20 with the left edge fixed, and 400 down leaves a height of 20 with the
    // bottom fixed.
    const HandleCase cases[] = {
        {kCommentFrameTopLeft, Qt::SizeFDiagCursor, {-10, -8}, [](const Rect& r) { return Rect{r.left - 10, r.top - 8, r.right, r.bottom}; }},
        {kCommentFrameTopRight, Qt::SizeBDiagCursor, {12, -6}, [](const Rect& r) { return Rect{r.left, r.top - 6, r.right + 12, r.bottom}; }},
        {kCommentFrameBottomRight, Qt::SizeFDiagCursor, {30, 20}, [](const Rect& r) { return Rect{r.left, r.top, r.right + 30, r.bottom + 20}; }},
        {kCommentFrameBottomLeft, Qt::SizeBDiagCursor, {-9, 11}, [](const Rect& r) { return Rect{r.left - 9, r.top, r.right, r.bottom + 11}; }},
        {kCommentFrameTop, Qt::SizeVerCursor, {15, -7}, [](const Rect& r) { return Rect{r.left, r.top - 7, r.right, r.bottom}; }},
        {kCommentFrameRight, Qt::SizeHorCursor, {14, 9}, [](const Rect& r) { return Rect{r.left, r.top, r.right + 14, r.bottom}; }},
        {kCommentFrameBottom, Qt::SizeVerCursor, {-5, 13}, [](const Rect& r) { return Rect{r.left, r.top, r.right, r.bottom + 13}; }},
        {kCommentFrameLeft, Qt::SizeHorCursor, {-16, 4}, [](const Rect& r) { return Rect{r.left - 16, r.top, r.right, r.bottom}; }},
        {kCommentFrameMiddle, Qt::SizeAllCursor, {25, 10}, [](const Rect& r) { return Rect{r.left + 25, r.top + 10, r.right + 25, r.bottom + 10}; }},
        // Dragged past the opposite edge, the comment keeps its minimum size.
        {kCommentFrameRight, Qt::SizeHorCursor, {-500, 0}, [](const Rect& r) { return Rect{r.left, r.top, r.left + 20, r.bottom}; }},
        {kCommentFrameTop, Qt::SizeVerCursor, {0, 400}, [](const Rect& r) { return Rect{r.left, r.bottom - 20, r.right, r.bottom}; }},
    };
    for (const HandleCase& k : cases) {
        // Rows build on each other: each starts from the rect the previous drag left, so the last
        // one starts with a comment only 20 wide. A new row has to fit in at its place.
        const Rect before = c->rect;
        // The middle is no handle and has no handle rect, so that drag starts from the centre of
        // the comment.
        const QPoint from = k.hit == kCommentFrameMiddle ? Middle(before) : Middle(CommentFrame{before}.HandleRect(k.hit));
        // Checked before the drag, while the pointer is over the part at its old place.
        EXPECT_EQ(shapeAt(from), k.shape) << "handle " << k.hit;
        Drag(from, k.by);
        EXPECT_EQ(c->rect, k.expected(before)) << "handle " << k.hit;
        EXPECT_EQ(view->CurrentComment(), c);
    }
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // Outside comment mode the frame is gone though the comment stays current.
    commentMode->trigger();
    // The same action that entered comment mode leaves it when triggered again.
    ASSERT_EQ(view->GetOperationMode(), kModeNone);
    const QImage after = view->grab().toImage();
    // The handle places are worked out from the rect after all drags, by now 20 x 20; two opposite
    // corners stand for the whole frame.
    for (const int h : {kCommentFrameTopLeft, kCommentFrameBottomRight})
        EXPECT_GT(qGray(after.pixel(Middle(CommentFrame{c->rect}.HandleRect(h)))), 64) << "handle " << h;
}

}  // namespace
}  // namespace quon
