// The XY view's comment mode and its resize frames: the remark band's width, a gauge's size and the
// title's height, each armed by its "&Resize..." command, dragged by its handles and kept in "Xy".
#include "views/xy/xy_view.h"

#include "views/common/core/wave_hit_test.h"
#include "views/xy/xy_child_frame.h"

#include <QPainter>

#include <algorithm>

namespace quon {
namespace {

// Sizes of one Multiple gauge row or column, as the settings keep them.
constexpr int kMultiMin = 5;
constexpr int kMultiMax = 200;

}  // namespace

// The old mode is read before it is overwritten, because leaving comment mode is recognised by
// comparing the two. A call that stays in comment mode, for instance to change only commentKind,
// neither cancels the gesture nor commits the running edit.
void CXyView::SetOperationMode(int mode, int commentKind)
{
    const int old = state_.operationMode;
    state_.operationMode = mode;
    commentKind_ = commentKind;
    if (old == kXyOperationComment && mode != kXyOperationComment) {
        CancelCommentGesture();
        CommitRunningCommentEdit();
    }
    // The current comment's frame shows in comment mode only.
    if ((old == kXyOperationComment) != (mode == kXyOperationComment))
        update();
    if (CXyChildFrame* frame = ParentFrame())
        frame->UpdateCommandUI();
}

// ---------------------------------------------------------------------------------------------------------
// Resize frames

Rect CXyView::TrackerRect(int which, bool yGauge) const
{
    switch (which) {
    case kXyTrackerRemark: return settings_.remark ? layout_.remark : Rect{};
    case kXyTrackerTitle: return settings_.title ? layout_.title : Rect{};
    case kXyTrackerGauge: break;
    default: return {};
    }
    // The clamp keeps the index inside layout_.graphs, so a gaugeGraph_ of -1 reads graph 0.
    const XyGraphRects& g = layout_.graphs[static_cast<std::size_t>(std::clamp(gaugeGraph_, 0, kXyGraphMax - 1))];
    if (!yGauge) {
        const XyGaugeSlot& x = settings_.gauges[kXyGaugeX];
        const Rect& band = g.xGauge;
        switch (x.type) {
        case kXyGaugeUpperLower:
        case kXyGaugeDetail: return {band.left, band.top, band.right, band.top + settings_.gageRegionHeight};
        case kXyGaugeMultiple: return {band.left, band.top, band.right, band.top + x.multiHeight};
        default: return {};
        }
    }
    const XyGaugeSlot& y = settings_.gauges[kXyGaugeY];
    const Rect& band = g.yGauge;
    switch (y.type) {
    case kXyGaugeUpperLower:
    case kXyGaugeDetail: return {band.left, band.top, band.left + settings_.gageRegionWidth, band.bottom};
    case kXyGaugeMultiple: {
        // The column is measured back from the band's right edge: with band.right 100 and
        // multiWidth 60 it spans 40 to 100. In a window only 90 wide, the test below moves it to 0
        // to 60.
        Rect r{band.right - y.multiWidth, band.top, band.right, band.bottom};
        // A column whose lower-right corner lies outside the window starts at the window's left edge.
        if (r.right > width() || r.bottom > height())
            r = {0, r.top, y.multiWidth, r.bottom};
        return r;
    }
    default: return {};
    }
}

// Arming takes a snapshot of the frame. If the index is out of range or the rectangle is empty, it
// returns early and any frame already armed stays as it was.
void CXyView::ArmTracker(int which, bool yGauge)
{
    if (which < 0 || which >= kXyTrackerCount)
        return;
    const Rect rect = TrackerRect(which, yGauge);
    if (rect.IsEmpty())
        return;
    ResizeTracker& t = trackers_[static_cast<std::size_t>(which)];
    // The remark band and a Y gauge are sized by width, the title and an X gauge by height.
    // SetTrackerPointer picks its cursor from this flag.
    t.horizontal = which == kXyTrackerRemark || (which == kXyTrackerGauge && yGauge);
    t.minWidth = which == kXyTrackerRemark ? 50 : 20;
    t.minHeight = which == kXyTrackerTitle ? 5 : 20;
    t.armed = true;
    t.rect = rect;
    // This copy survives the drag, so OnTrackerPress and EndTrackerDrag can put the frame back
    // where it was armed.
    trackerArmRects_[static_cast<std::size_t>(which)] = rect;
    // The tracker index alone doesn't tell X from Y, so the axis is kept for the press, the drag's
    // end and TrackedSetting.
    if (which == kXyTrackerGauge)
        gaugeTrackerY_ = yGauge;
    update();
}

void CXyView::HideTrackers()
{
    // The mouse is grabbed only while a drag runs, so it is released only then.
    if (trackerDrag_.active)
        releaseMouse();
    trackerDrag_.active = false;
    for (ResizeTracker& t : trackers_)
        t.armed = false;
    update();
}

// Returns true when an armed frame has used up the press, even if no drag starts. A press off the
// part disarms the frame, one on the part but off the handles resets it, and one on a handle
// starts the drag.
bool CXyView::OnTrackerPress(const XyHitInfo& hit, QPoint p)
{
    const auto armed = std::find_if(trackers_.begin(), trackers_.end(), [](const ResizeTracker& t) { return t.armed; });
    if (armed == trackers_.end())
        return false;
    // Trackers are stored by their kXyTracker index, so the position in the array is the kind.
    const int which = static_cast<int>(armed - trackers_.begin());
    const int part = which == kXyTrackerRemark ? kXyHitRemark
                     : which == kXyTrackerTitle ? kXyHitTitle
                     : gaugeTrackerY_           ? kXyHitYGauge
                                                : kXyHitXGauge;
    // A Multiple column moved to the window's edge is pressed on its own rectangle.
    const bool onPart = hit.part == part || (which == kXyTrackerGauge && PointInRect(armed->rect, p.x(), p.y()));
    if (!onPart) {
        armed->armed = false;
        update();
        return true;
    }
    const int handle = armed->HandleAt(p.x(), p.y());
    if (handle == kTrackerHandleNone) {
        armed->rect = trackerArmRects_[static_cast<std::size_t>(which)];
        update();
        return true;
    }
    trackerDrag_ = {true, which, handle, p, armed->rect};
    // With the mouse grabbed, moves and the release still arrive here when the pointer leaves the
    // view.
    grabMouse();
    return true;
}

// Returns a pointer into settings_, so writing through it changes the live setting. The gauge
// cases must match those in TrackerRect, or a drag would store its size in a different setting
// from the one that shaped the frame.
int* CXyView::TrackedSetting(int which, int* second)
{
    if (second)
        *second = -1;
    switch (which) {
    case kXyTrackerRemark: return &settings_.remarkRegionWidth;
    case kXyTrackerTitle: return &settings_.titleHeight;
    case kXyTrackerGauge: break;
    default: return nullptr;
    }
    XyGaugeSlot& g = settings_.gauges[gaugeTrackerY_ ? kXyGaugeY : kXyGaugeX];
    switch (g.type) {
    case kXyGaugeUpperLower:
    case kXyGaugeDetail: return gaugeTrackerY_ ? &settings_.gageRegionWidth : &settings_.gageRegionHeight;
    case kXyGaugeMultiple: return gaugeTrackerY_ ? &g.multiWidth : &g.multiHeight;
    default: return nullptr;  // no gauge drawn: nothing to size
    }
}

// Only the frame moves during a drag; settings and layout wait for EndTrackerDrag.
void CXyView::TrackTrackerDrag(QPoint p)
{
    ResizeTracker& t = trackers_[static_cast<std::size_t>(trackerDrag_.which)];
    t.rect = trackerDrag_.FrameAt(t, p);
    update();
}

void CXyView::EndTrackerDrag(QPoint p)
{
    // The release point counts as the last move, so the final size includes it.
    TrackTrackerDrag(p);
    trackerDrag_.active = false;
    releaseMouse();
    const int which = trackerDrag_.which;
    ResizeTracker& t = trackers_[static_cast<std::size_t>(which)];
    int* setting = TrackedSetting(which, nullptr);
    const bool multiple = which == kXyTrackerGauge &&
                          settings_.gauges[gaugeTrackerY_ ? kXyGaugeY : kXyGaugeX].type == kXyGaugeMultiple;
    // Only Multiple sizes are limited here: a column dragged to 260 is stored as 200.
    const int size = multiple ? std::clamp(t.Size(), kMultiMin, kMultiMax) : t.Size();
    // The comparison uses the limited size. If the setting is already 200, dragging to 260 changes
    // nothing, so the frame returns to its armed place and stays armed for another try.
    if (!setting || size == *setting) {
        t.rect = trackerArmRects_[static_cast<std::size_t>(which)];
        update();
        return;
    }
    *setting = size;
    // Both Y gauges have the one column width.
    if (multiple && gaugeTrackerY_)
        settings_.gauges[kXyGaugeY2].multiWidth = size;
    // The armed rectangle belongs to the old layout, so the frame goes away before the layout is
    // rebuilt with the new size.
    t.armed = false;
    UpdateLayout(true, true);
    SaveViewSettings();
}

// Returns false without touching the cursor when no armed frame has a handle under the point,
// which leaves the choice of pointer to the caller.
bool CXyView::SetTrackerPointer(QPoint p)
{
    for (const ResizeTracker& t : trackers_)
        if (t.armed && t.HandleAt(p.x(), p.y()) != kTrackerHandleNone) {
            setCursor(t.horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
            return true;
        }
    return false;
}

void CXyView::DrawOverlays(QPainter& painter) const
{
    painter.save();
    // The frames come from layout rectangles, which are relative to the image origin, so the
    // painter is shifted there for them alone.
    painter.translate(ImageOrigin());
    for (const ResizeTracker& t : trackers_)
        DrawResizeTracker(painter, t);
    painter.restore();
    // The comments themselves are drawn untranslated; their frame goes where they are.
    if (state_.operationMode == kXyOperationComment)
        DrawCommentTracker(painter);
}

}  // namespace quon
