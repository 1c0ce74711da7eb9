// The time-axis view's pointer shapes: what the left button would do at the pointer (by operation mode,
// part and Shift), the resize pointers of the comment and band frames, and the pointer of each drag.
#include "views/wave/wave_view_p.h"

#include "resources/wave_cursor_images.h"
#include "views/common/core/wave_hit_test.h"

#include <QApplication>
#include <QCursor>

#include <array>
#include <optional>

namespace quon {

namespace {

// An empty result means the mode has no pointer of its own over a graph, and UpdatePointerShape
// then falls back to the plain arrow. Shift matters only in the two cursor modes, where it turns
// the time cursor into the volt cursor of the same letter.
std::optional<int> GraphPointer(int mode, bool shift)
{
    switch (mode) {
    case kModeCursorA: return shift ? kPointerVoltCursorA : kPointerTimeCursorA;
    case kModeCursorB: return shift ? kPointerVoltCursorB : kPointerTimeCursorB;
    case kModeSectionStart: return kPointerSectionStart;
    case kModeSectionEnd: return kPointerSectionEnd;
    case kModeEventMarker: return kPointerEventMarker;
    case kModeZoom: return kPointerZoom;
    case kModePan: return kPointerHand;
    default: return std::nullopt;
    }
}

}  // namespace

// A kind without a case goes back to the hover pointer, worked out from the last hover point and
// the keys held now. That only takes effect once dragKind is kDragNone again, since
// UpdatePointerShape returns early during a drag.
void CWaveView::ApplyDragPointer(int kind)
{
    switch (kind) {
    case kDragTimeCursorA: setCursor(PointerOf(kPointerTimeCursorA)); break;
    case kDragTimeCursorB: setCursor(PointerOf(kPointerTimeCursorB)); break;
    case kDragSectionStart: setCursor(PointerOf(kPointerSectionStart)); break;
    case kDragSectionEnd: setCursor(PointerOf(kPointerSectionEnd)); break;
    case kDragPan: setCursor(PointerOf(kPointerGrabbingHand)); break;
    case kDragVoltCursorA: setCursor(PointerOf(kPointerVoltCursorA)); break;
    case kDragVoltCursorB: setCursor(PointerOf(kPointerVoltCursorB)); break;
    case kDragChannel: setCursor(PointerOf(kPointerChannelMove)); break;
    case kDragDocument: setCursor(PointerOf(kPointerDocumentDrag)); break;
    default: UpdatePointerShape(d_->hoverPoint_, QApplication::keyboardModifiers()); break;
    }
}

void CWaveView::UpdatePointerShape(QPoint point, Qt::KeyboardModifiers keys)
{
    // A drag keeps the pointer it was given, even while it passes over other parts.
    if (d_->markers_.dragKind != kDragNone || d_->trackerDrag_.active || IsCommentGestureActive())
        return;
    // The comment and band frames lie in image coordinates, so they are tested with p; the hit
    // test below takes the untranslated point.
    const QPoint p = point - ImageOrigin();
    if (d_->opMode_.mode == kModeComment && SetCommentFramePointer(p))
        return;
    // Frames come before the parts beneath them: on a handle of an armed frame a press resizes,
    // whatever the band there would do.
    for (const ResizeTracker& t : d_->trackers_) {
        if (!t.armed)
            continue;
        if (t.HandleAt(p.x(), p.y()) != kTrackerHandleNone) {
            setCursor(t.horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
            return;
        }
    }
    WaveHitRecord hit;
    hit.x = point.x();
    hit.y = point.y();
    const int part = HitTestPart(&hit);
    // In comment mode the pointer is the same over all parts, so this precedes the cursor-line and
    // graph tests.
    if (d_->opMode_.mode == kModeComment) {
        setCursor(PointerOf(d_->opMode_.commentKind == kCommentModeArrow ? kPointerArrowComment : kPointerComment));
        return;
    }
    if (part == kHitCursorLine) {
        setCursor(PointerOf(hit.extra == 1 ? kPointerHorizontalLine : kPointerVerticalLine));
        return;
    }
    const std::optional<int> image =
        part == kHitGraph ? GraphPointer(d_->opMode_.mode, keys & Qt::ShiftModifier) : std::nullopt;
    if (image)
        setCursor(PointerOf(*image));
    else
        unsetCursor();  // the arrow, also over the graphs of the figure mode
}

}  // namespace quon
