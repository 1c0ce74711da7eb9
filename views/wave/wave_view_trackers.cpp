// The time-axis view's resize frames: armed by the "&Resize..." commands over a band, dragged by their
// handles, and stored as the band's size in the "Wave" settings. A frame stays up until a press decides it,
// Esc takes it down or the window is resized.
#include "views/wave/wave_view_p.h"

#include "views/common/core/wave_hit_test.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace quon {

namespace {

// The part a press must be on for a frame to be dragged; the CH-marker frame is tested by its rectangle.
int TrackerPart(int which)
{
    switch (which) {
    case kTrackerRemark: return kHitRemark;
    case kTrackerTimeAxis: return kHitTimeAxis;
    case kTrackerGauge: return kHitGauge;
    case kTrackerTitle: return kHitTitle;
    default: return kHitNone;
    }
}

}  // namespace

// The index is not checked here, unlike in GetResizeTracker, which clamps it; callers pass only a
// valid one.
ResizeTracker& CWaveView::Tracker(int which) { return d_->trackers_[static_cast<std::size_t>(which)]; }

const ResizeTracker& CWaveView::GetResizeTracker(int which) const
{
    return d_->trackers_[static_cast<std::size_t>(std::clamp(which, 0, kResizeTrackerCount - 1))];
}

void CWaveView::ArmResizeTracker(int which, const Rect& rect)
{
    if (which < 0 || which >= kResizeTrackerCount)
        return;
    ResizeTracker& t = Tracker(which);
    t.armed = true;
    t.rect = rect;
    // The starting rectangle is kept apart from the one being dragged, so that a press off the
    // handles or a drag without effect can put the frame back.
    d_->trackerArmRects_[static_cast<std::size_t>(which)] = rect;
    update();
}

// The point is in view coordinates and matters only for the gauges, where it picks the graph and,
// for type 3, the side. An empty rectangle means there is nothing to frame.
Rect CWaveView::ResizeTrackerRect(int which, QPoint point) const
{
    const int graphs = std::clamp(d_->layout_.graphCount, 1, kGraphCountLimit);
    switch (which) {
    case kTrackerRemark: return d_->layout_.remarkBand;
    // One frame spans the columns of all graphs: with three graphs it runs from the top left of
    // column 0 to the bottom right of column 2.
    case kTrackerChMarker: {
        const Rect& first = d_->layout_.chMarkerColumn[0];
        const Rect& last = d_->layout_.chMarkerColumn[static_cast<std::size_t>(graphs - 1)];
        return {first.left, first.top, last.right, last.bottom};
    }
    case kTrackerTimeAxis: return d_->layout_.timeAxisBand;
    case kTrackerTitle: return d_->layout_.titleBand;
    case kTrackerGauge: break;
    default: return {};
    }
    WaveHitRecord hit;
    hit.x = point.x();
    hit.y = point.y();
    // A point off the gauges takes the first graph's band.
    const int graph = HitTestPart(&hit) == kHitGauge ? std::clamp(hit.index, 0, graphs - 1) : 0;
    const Rect& band = d_->layout_.gaugeBand[static_cast<std::size_t>(graph)];
    switch (GetGaugeType()) {
    case 1:
    case 2: return {band.left, band.top, band.left + d_->settings_.gageRegionWidth, band.bottom};
    // Gauges of this type can be framed at either edge. With a width of 40 and a band ending at
    // 600, a point from x 560 to 599 inside the band's height gets the right strip; any other gets
    // the left strip, which starts at 0 and not at band.left.
    case 3: {
        const int w = d_->settings_.gageMultiWidth;
        const Rect atRight{band.right - w, band.top, band.right, band.bottom};
        const QPoint p = point - ImageOrigin();
        if (p.x() >= atRight.left && p.x() < atRight.right && p.y() >= atRight.top && p.y() < atRight.bottom)
            return atRight;
        return {0, band.top, w, band.bottom};
    }
    default: return {};
    }
}

bool CWaveView::DisarmFirstTracker() { return DisarmFirstOf(d_->trackers_); }

void CWaveView::HideResizeTrackers()
{
    d_->trackerDrag_.active = false;
    for (ResizeTracker& t : d_->trackers_)
        t.armed = false;
    update();
}

// True means the press was used up by a frame and must not act on the part below. The coordinates
// are those of the frame rectangles. When several frames are armed, the first in the array
// decides.
bool CWaveView::OnTrackerPress(int part, const WaveHitRecord& hit, int x, int y)
{
    const auto armed = std::find_if(d_->trackers_.begin(), d_->trackers_.end(), [](const ResizeTracker& t) { return t.armed; });
    if (armed == d_->trackers_.end())
        return false;
    const int which = static_cast<int>(armed - d_->trackers_.begin());
    ResizeTracker& t = *armed;
    const bool onPart = which == kTrackerChMarker
                            ? x >= t.rect.left && x < t.rect.right && y >= t.rect.top && y < t.rect.bottom
                            : part == TrackerPart(which);
    // A press elsewhere only takes the frame down; it is still used up.
    if (!onPart) {
        t.armed = false;
        update();
        return true;
    }
    const int handle = t.HandleAt(x, y);
    if (handle == kTrackerHandleNone) {
        // Not on a handle: the frame keeps its size and stays.
        t.rect = d_->trackerArmRects_[static_cast<std::size_t>(which)];
        update();
        return true;
    }
    // The press point and the frame as it was are stored with the drag for FrameAt. The mouse is
    // grabbed so that moves outside the window still arrive, until EndResizeFrameDrag releases it.
    d_->trackerDrag_ = {true, which, handle, QPoint(x, y), t.rect};
    grabMouse();
    return true;
}

void CWaveView::TrackResizeFrame(QPoint p)
{
    ResizeTracker& t = Tracker(d_->trackerDrag_.which);
    t.rect = d_->trackerDrag_.FrameAt(t, p);
    update();
}

// The setting that a frame's size is stored in, or null when there is none. For the gauges it
// depends on the gauge type and has to match the width ResizeTrackerRect used, or an untouched
// frame would count as resized.
int* CWaveView::TrackedSetting(int which)
{
    switch (which) {
    case kTrackerRemark: return &d_->settings_.remarkRegionWidth;
    case kTrackerChMarker: return &d_->settings_.chMarkerRegionWidth;
    case kTrackerTimeAxis: return &d_->settings_.timeHeight;
    case kTrackerTitle: return &d_->settings_.titleHeight;
    case kTrackerGauge:
        switch (GetGaugeType()) {
        case 1:
        case 2: return &d_->settings_.gageRegionWidth;
        case 3: return &d_->settings_.gageMultiWidth;
        default: return nullptr;  // no gauges: nothing to size
        }
    default: return nullptr;
    }
}

void CWaveView::EndResizeFrameDrag(QPoint p)
{
    // The release point counts as the last move, so the size below is final.
    TrackResizeFrame(p);
    d_->trackerDrag_.active = false;
    releaseMouse();
    const int which = d_->trackerDrag_.which;
    ResizeTracker& t = Tracker(which);
    int* setting = TrackedSetting(which);
    // With a setting of 120, a drag ending at 150 stores 150 and takes the frame down, while one
    // ending at 120 again puts the frame back and leaves it armed for another try.
    if (!setting || t.Size() == *setting) {
        t.rect = d_->trackerArmRects_[static_cast<std::size_t>(which)];
        update();
        return;
    }
    *setting = t.Size();
    t.armed = false;
    // Marker metrics and gauge width are derived from the setting just stored, so they are renewed
    // before the layout that uses them. Saving comes last, once the new size is in place.
    if (which == kTrackerChMarker)
        CalcChMarkerMetrics();
    if (which == kTrackerGauge)
        RecalcGaugeWidth(true);
    UpdateLayout(true, true);
    SaveViewSettings();
}

void CWaveView::DrawTrackers(QPainter& painter)
{
    // Frames are kept in image coordinates, so the painter is shifted for them and restored before
    // the comment frame is drawn.
    painter.save();
    painter.translate(ImageOrigin());
    for (const ResizeTracker& t : d_->trackers_)
        DrawResizeTracker(painter, t);
    painter.restore();
    // The comments themselves are drawn untranslated; their frame goes where they are.
    if (d_->opMode_.mode == kModeComment)
        DrawCommentTracker(painter);
}

}  // namespace quon
