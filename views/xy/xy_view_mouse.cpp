// How the user works the XY view with mouse and keys: the A and B cursors placed and dragged, the remark
// band scrolled and clicked, the title and a gauge's Variable limit edited in place, tooltips and focus.
#include "views/xy/xy_view.h"

#include "common/number_text.h"
#include "document/tool_dlg_services.h"
#include "platform/text_codec.h"
#include "ports/tool_dlg_opener.h"
#include "resources/wave_cursor_images.h"
#include "views/common/core/wave_gestures.h"
#include "views/xy/xy_child_frame.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace quon {
namespace {

// A drag target is axis * 2 + cursor: 0 and 1 are the X cursors A and B, 2 and 3 the Y cursors A
// and B. The value for no drag has to stay outside 0 to 3, or it would be taken for a cursor.
constexpr int kDragNone = kXyOperationNone;
// Graphs, gauges, cursor lines and remark.
constexpr unsigned kPairShownParts = kXyPartGraphs | kXyPartXGauges | kXyPartYGauges | kXyPartCursorLines | kXyPartRemark;

}  // namespace

Qt::KeyboardModifiers CXyView::Keys() const { return QGuiApplication::keyboardModifiers(); }

// Null without a parent frame and also when the frame's host does not implement the opener, so
// callers test the result before using it.
IToolDlgOpener* CXyView::ToolDlgOpener() const
{
    CXyChildFrame* frame = ParentFrame();
    return frame ? dynamic_cast<IToolDlgOpener*>(&frame->FrameHost()) : nullptr;
}

// Turns a window position into hundredths of a division from the centre of the given graph, to the
// right for axis 0 and upward for axis 1. With 40 pixels a division, 30 pixels right of the centre
// give 75; CursorOffset turns 75 back into 30 pixels.
int CXyView::PixelToCursorPos(int axis, int x, int y, int graph) const
{
    const XyGraphRects& r = layout_.graphs[static_cast<std::size_t>(std::clamp(graph, 0, kXyGraphMax - 1))];
    const QPoint origin = ImageOrigin();
    const double p = std::max(1, layout_.pixelsPerDiv);
    const double value = axis == 0 ? (x - origin.x() - r.graph.left - r.centreX) / p * 100.0
                                   : (r.graph.top + r.centreY - (y - origin.y())) / p * 100.0;
    // The division by 2 comes first and drops a remainder: 10 divisions bound the position at 500
    // either way, 9 at 400.
    const int bound = state_.divisions / 2 * 100;
    // Clamped while still a double, so the cast to int gets a value within the bound.
    const double clamped = std::clamp(std::trunc(value), double(-bound), double(bound));
    return static_cast<int>(clamped);
}

// Keeps target and graph for the whole drag: later moves are measured from the centre of the graph
// where the press fell, even when the pointer has gone over another one. A cursor still hidden is
// shown first and then put under the pointer.
void CXyView::BeginCursorDrag(int target, int graph, QPoint pos)
{
    dragTarget_ = target;
    dragGraph_ = graph;
    const int axis = target / 2, cursor = target % 2;
    if (!IsCursorShown(axis, cursor))
        ShowCursor(axis, cursor, true, true, true);
    DragCursorTo(pos);
}

void CXyView::DragCursorTo(QPoint pos)
{
    if (dragTarget_ == kDragNone)
        return;
    const int axis = dragTarget_ / 2, cursor = dragTarget_ % 2;
    const int value = PixelToCursorPos(axis, pos.x(), pos.y(), dragGraph_);
    // Movement within the same hundredth of a division ends here, so neither the picture nor the
    // cursor dialog is updated for it.
    if (value == GetCursorPosition(axis, cursor))
        return;
    SetCursorPosition(axis, cursor, value, true);
    if (doc_)
        doc_->UpdateXyCsrDlg();
}

// Offers a left press in a fixed order: an open title or value edit, then the trackers, then
// comment mode, and last the part under the pointer. The first that takes it ends the method, so a
// click that closes an edit places no cursor.
void CXyView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CWaveBaseView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (TitleEdit()) {
        CommitTitleEdit();
        return;
    }
    if (ValueEdit()) {
        CommitValueEdit();
        return;
    }
    const QPoint pos = event->position().toPoint();
    const Qt::KeyboardModifiers keys = event->modifiers();
    const bool shift = keys & Qt::ShiftModifier, ctrl = keys & Qt::ControlModifier;
    const bool volt = GetCursorMode() == kXyModeVolt;
    XyHitInfo hit;
    hit.x = pos.x();
    hit.y = pos.y();
    HitTestPart(hit);
    // HitTestPart is given window coordinates; the trackers and comments work in those of the
    // image.
    const QPoint image = pos - ImageOrigin();
    if (OnTrackerPress(hit, image))
        return;
    if (state_.operationMode == kXyOperationComment) {
        // hit.b is a comment's index only when the hit is a comment; -1 stands for a press beside
        // them.
        OnCommentPress(hit.part == kXyHitComment ? hit.b : -1, image.x(), image.y(), commentKind_);
        return;
    }
    switch (hit.part) {
    case kXyHitGraph: {
        if (!volt)
            return;
        int target = kDragNone;
        // An armed mode 0 or 1 is itself the target for X, and Shift adds 2 for the Y cursor: mode
        // 1 with Shift gives 3, Y cursor B.
        if (state_.operationMode == 0 || state_.operationMode == 1)
            target = state_.operationMode + (shift ? 2 : 0);
        else if (shift)
            target = 0;  // left and right keys are one here: Shift places X cursor A, Ctrl X cursor B
        else if (ctrl)
            target = 1;
        if (target != kDragNone)
            BeginCursorDrag(target, hit.b, pos);
        return;
    }
    case kXyHitUpperBand: {
        if (hit.a != 1 && hit.a != 2)
            return;
        if (shift) {
            if (GetCursorMode() != kXyModeHidden)
                if (IToolDlgOpener* opener = ToolDlgOpener())
                    opener->OpenToolDlg(ToolDlgXyCsr);
            return;
        }
        if (ctrl) {
            if (GetCursorMode() == kXyModeTrace)
                if (IToolDlgOpener* opener = ToolDlgOpener())
                    opener->OpenToolDlg(ToolDlgSrch);
            return;
        }
        // In this band hit.a tells the axis, hit.b the cursor and hit.c the graph: a = 2 with b =
        // 1 makes target 3.
        if (volt)
            BeginCursorDrag(hit.b + (hit.a == 2 ? 2 : 0), hit.c, pos);
        return;
    }
    case kXyHitCursorLine:
        if (shift) {
            if (IToolDlgOpener* opener = ToolDlgOpener())
                opener->OpenToolDlg(ToolDlgXyCsr);
            return;
        }
        // For a line the fields have another order: hit.a is the graph, hit.b the cursor and hit.c
        // the axis.
        if (volt)
            BeginCursorDrag(hit.b + 2 * hit.c, hit.a, pos);
        return;
    case kXyHitXGauge:
    case kXyHitYGauge:
        if (shift) {
            const int pair = GaugeRowPair(hit.b, hit.a, hit.c);
            if (pair >= 0)
                if (IToolDlgOpener* opener = ToolDlgOpener())
                    opener->OpenChSetDlg(ChSetRowXy, pair);
        }
        return;
    case kXyHitRemark: OnRemarkClick(hit, keys); return;
    default: return;
    }
}

// A comment gesture or tracker drag under way takes the move and returns before the base sees it;
// a cursor drag and plain movement go on to the base.
void CXyView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint image = event->position().toPoint() - ImageOrigin();
    if (TrackCommentGesture(image, commentKind_))
        return;
    if (trackerDrag_.active) {
        TrackTrackerDrag(image);
        return;
    }
    // The button is tested besides the target, so a target left over without the button held moves
    // no cursor.
    if (dragTarget_ != kDragNone && (event->buttons() & Qt::LeftButton))
        DragCursorTo(event->position().toPoint());
    else
        UpdatePointerShape(event->position().toPoint(), event->modifiers());
    CWaveBaseView::mouseMoveEvent(event);
}

// Leaves the pointer alone during a comment gesture or tracker drag and where SetTrackerPointer
// takes it. In comment mode a comment's frame goes before the mode's own pointer; otherwise the
// shape tells what a press here would drag or place.
void CXyView::UpdatePointerShape(QPoint pos, Qt::KeyboardModifiers keys)
{
    const QPoint image = pos - ImageOrigin();
    if (IsCommentGestureActive() || trackerDrag_.active || SetTrackerPointer(image))
        return;
    if (state_.operationMode == kXyOperationComment) {
        if (!SetCommentFramePointer(image))
            setCursor(PointerOf(commentKind_ == kCommentModeArrow ? kPointerArrowComment : kPointerComment));
        return;
    }
    XyHitInfo hit;
    hit.x = pos.x();
    hit.y = pos.y();
    HitTestPart(hit);
    const bool volt = GetCursorMode() == kXyModeVolt;
    Qt::CursorShape shape = Qt::ArrowCursor;
    // hit.c is the axis: an X cursor's line moves sideways, a Y cursor's up and down.
    if (volt && hit.part == kXyHitCursorLine)
        shape = hit.c == 0 ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    else if (volt && hit.part == kXyHitGraph && (state_.operationMode == 0 || state_.operationMode == 1))
        shape = keys & Qt::ShiftModifier ? Qt::SplitVCursor : Qt::CrossCursor;
    // Unsetting gives the widget its parent's pointer again instead of forcing an arrow.
    if (shape == Qt::ArrowCursor)
        unsetCursor();
    else
        setCursor(shape);
}

void CXyView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint image = event->position().toPoint() - ImageOrigin();
        if (EndCommentGesture(image, commentKind_))
            return;
        if (trackerDrag_.active) {
            EndTrackerDrag(image);
            return;
        }
        // Ends the repeat that OnRemarkClick started; otherwise the timer would go on scrolling
        // after the button is up.
        if (arrowHeld_) {
            remarkTimer_.stop();
            arrowHeld_ = false;
        }
        // The last placement needs volt mode still to be on, but the target is dropped in any
        // mode, so the next move does not continue the drag.
        if (dragTarget_ != kDragNone) {
            if (GetCursorMode() == kXyModeVolt)
                DragCursorTo(event->position().toPoint());
            dragTarget_ = kDragNone;
        }
    }
    CWaveBaseView::mouseReleaseEvent(event);
}

// Qt sends the first press to mousePressEvent and the second one here, and this method does not
// pass it on: a double click on a remark row toggles its pair once, not twice.
void CXyView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers keys = event->modifiers();
    const bool shift = keys & Qt::ShiftModifier, ctrl = keys & Qt::ControlModifier;
    XyHitInfo hit;
    hit.x = event->position().toPoint().x();
    hit.y = event->position().toPoint().y();
    HitTestPart(hit);
    if (state_.operationMode == kXyOperationComment) {
        // Text editing starts only on the comment that is already the current one.
        if (hit.part == kXyHitComment && CurrentComment() && GetCommentAt(hit.b) == CurrentComment())
            BeginCommentEdit(CurrentComment());
        return;
    }
    switch (hit.part) {
    case kXyHitXGauge:
    case kXyHitYGauge:
        if (!(shift && ctrl))
            BeginLimitEdit(hit);
        return;
    case kXyHitRemark:
        if (shift && ctrl) {
            // Cycles 0, 1, 2 and back to 0, and is saved at once with the view's settings.
            settings_.remarkType = (settings_.remarkType + 1) % 3;
            DrawParts(kXyPartRemark, kXyPartRemark);
            SaveViewSettings();
        }
        return;
    case kXyHitTitle:
        if (!doc_ || (ctrl && !shift))
            return;
        if (shift) {
            // The dialog edits a copy, so a cancelled edit leaves the header's title untouched.
            std::string title = doc_->Header(0).GetTitle();
            if (EditTitleComment(&title, doc_->Header(0).GetTitleMaxLength()))
                SetTitle(title, true, true);
        } else {
            OnXyCommand(ID_TITLE_EDIT);
        }
        return;
    default: return;
    }
}

// Escape works in two steps: with a tracker armed it only disarms that, and the next Escape ends
// the operation mode. Delete is used up here even when there is no comment to delete.
void CXyView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (!DisarmFirstTracker())
            SetOperationMode(kXyOperationNone, 0);
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        if (state_.operationMode == kXyOperationComment && CurrentComment()) {
            DeleteComment(CurrentComment());
            // Cleared right after the deletion, since Delete and the double click both go by the
            // current comment.
            SetCurrentComment(nullptr);
            update();
        }
        return;
    }
    CWaveBaseView::keyPressEvent(event);
}

void CXyView::focusInEvent(QFocusEvent* event)
{
    CWaveBaseView::focusInEvent(event);
    // The tool dialogs are told only when the active pane changes, not each time the focus returns
    // to this one.
    if (!IsActivePane()) {
        SetActivePane(true);
        if (doc_)
            doc_->UpdateToolDlgs(8);
    }
}

bool CXyView::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        XyHitInfo hit;
        hit.x = help->pos().x();
        hit.y = help->pos().y();
        const int part = HitTestPart(hit);
        const std::string text = part == kXyHitNone ? std::string() : GetPartToolTipText(hit);
        // The title, the gauges' and the remark's labels are the recording's texts; the cursors' positions
        // and the files' paths are not.
        const bool recordingText = part == kXyHitTitle || part == kXyHitXGauge || part == kXyHitYGauge || part == kXyHitRemark;
        // The tip is cut to 4095 characters and tied to a 3 by 3 pixel square around the pointer;
        // Qt hides it once the pointer leaves the square, so the next tip fits the new place.
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), (recordingText ? DecodeText(text) : QString::fromStdString(text)).left(4095), this,
                               QRect(help->pos() - QPoint(1, 1), QSize(3, 3)));
        return true;
    }
    return CWaveBaseView::event(e);
}

// ---------------------------------------------------------------------------------------------------------
// Remark band

void CXyView::OnRemarkClick(const XyHitInfo& hit, Qt::KeyboardModifiers keys)
{
    const bool shift = keys & Qt::ShiftModifier;
    // On an arrow hit.a is also the scroll direction, 1 up and 2 down. The first step is made at
    // once with the keys' step size, the repeat begins after 400 ms and OnRemarkTimer then
    // shortens the interval to 100 ms.
    if (hit.a == 1 || hit.a == 2) {
        ScrollRemark(hit.a, shift, keys & Qt::ControlModifier);
        arrowHeld_ = true;
        remarkInterval_ = 400;
        remarkTimer_.start(remarkInterval_, this);
        return;
    }
    // hit.b counts from the first visible row: with firstRow 4, row 2 of the band is pair 6.
    // Clicks below the last pair are dropped.
    const int row = remarkRows_.firstRow + hit.b;
    if (hit.b >= remarkRows_.visibleRows || row >= GetPairCount())
        return;
    if (shift) {
        if (IToolDlgOpener* opener = ToolDlgOpener())
            opener->OpenChSetDlg(ChSetRowXy, row);
        return;
    }
    TogglePairShown(row);
}

void CXyView::TogglePairShown(int pair)
{
    SetPairShown(pair, !IsPairShown(pair));
    // The cursor lines belong to the redraw because CursorOffset gives no line for a hidden pair.
    DrawParts(kPairShownParts, kPairShownParts);
    if (doc_)
        doc_->UpdateToolDlgs(2);
}

// One row a step, a bandful with Shift, the end with Ctrl. With 16 pairs and 5 visible rows the
// last first row is 11, so Shift down from 9 stops at 11 and not at 14.
void CXyView::ScrollRemark(int direction, bool shift, bool ctrl)
{
    XyRemarkRows& m = remarkRows_;
    const int lastFirst = m.scrolls ? std::max(0, GetPairCount() - m.visibleRows) : 0;
    int first = m.firstRow;
    if (direction == 1)
        first = ctrl ? 0 : std::max(0, first - (shift ? m.visibleRows : 1));
    else if (direction == 2)
        first = ctrl ? lastFirst : std::min(lastFirst, first + (shift ? m.visibleRows : 1));
    // Kept even when nothing moves, since the timer repeats in this direction.
    remarkDirection_ = direction;
    if (first == m.firstRow)
        return;
    m.firstRow = first;
    LayoutRemarkRows();
    DrawParts(kXyPartRemark, kXyPartRemark);
}

void CXyView::OnRemarkTimer()
{
    // Repeats go row by row, whatever keys were down at the press.
    ScrollRemark(remarkDirection_, false, false);
    remarkInterval_ = 100;
    remarkTimer_.start(remarkInterval_, this);
}

bool CXyView::IsRemarkTimerActive() const { return remarkTimer_.isActive(); }

int CXyView::RemarkTimerInterval() const { return remarkTimer_.isActive() ? remarkInterval_ : 0; }

void CXyView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == remarkTimer_.timerId()) {
        OnRemarkTimer();
        return;
    }
    CWaveBaseView::timerEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// In-place edits

void CXyView::CommitTitleEdit()
{
    // The text is taken while the edit is still open, then the edit is closed, and only then is
    // the title set.
    const QString text = GetTitleEditText();
    EndTitleEdit();
    SetTitle(EncodeText(text), true, true);
}

// Opens a number field on the end of a gauge that was hit. It needs an existing pair, an analog
// channel and a record whose variable is not 0; anything else returns without a field. The box is
// worked out in image coordinates and moved by ImageOrigin at the end.
void CXyView::BeginLimitEdit(const XyHitInfo& hit)
{
    if (hit.end != 1 && hit.end != 2)
        return;
    const int pair = GaugeRowPair(hit.b, hit.a, hit.c);
    if (pair < 0 || pair >= GetPairCount())
        return;
    const WaveGroup& page = CurrentGroup();
    const XyPairInfo& p = page.xyPairs[static_cast<std::size_t>(pair)];
    const bool xGauge = hit.part == kXyHitXGauge;
    const int kind = xGauge ? p.xKind : p.yKind;
    if (kind != 0)
        return;
    const int record = FindPageRecord(page, 0, xGauge ? p.xUnit : p.yUnit, xGauge ? p.xChannel : p.yChannel);
    if (record < 0 || page.analog[static_cast<std::size_t>(record)].variable == 0)
        return;
    const XyGraphRects& r = layout_.graphs[static_cast<std::size_t>(std::clamp(hit.b, 0, kXyGraphMax - 1))];
    // A font height may be negative, so its size counts, with 8 as the least: a height of -12
    // gives a box of 120 by 24.
    const int h = std::max(8, std::abs(settings_.gageFont.height));
    const int w = 10 * h, ht = 2 * h;
    QRect box;
    if (xGauge) {
        const Rect& band = r.xGauge;
        const int top = band.top + (settings_.gauges[kXyGaugeX].type == kXyGaugeMultiple ? hit.c * settings_.gauges[kXyGaugeX].multiHeight : 0);
        box = QRect(hit.end == 1 ? band.right - w : band.left, top, w, ht);
    } else {
        const Rect& band = hit.a == 0 ? r.yGauge : r.y2Gauge;
        const XyGaugeSlot& g = settings_.gauges[static_cast<std::size_t>(hit.a == 0 ? kXyGaugeY : kXyGaugeY2)];
        int left = band.left;
        // Multiple Y gauges are counted from the band's right edge leftward, Y2 gauges from the
        // left edge rightward: row 1 at a width of 50 starts 100 left of the Y band's right edge
        // or 50 right of the Y2 band's left edge.
        if (g.type == kXyGaugeMultiple)
            left = hit.a == 0 ? band.right - (hit.c + 1) * g.multiWidth : band.left + hit.c * g.multiWidth;
        box = QRect(left, hit.end == 1 ? band.top : band.bottom - ht, w, ht);
    }
    double top = 0.0, bottom = 0.0;
    GetScreenValueRange(static_cast<unsigned>(record), &top, &bottom, kKindAnalog);
    const double value = hit.end == 1 ? top : bottom;
    if (!BeginValueEdit(box.translated(ImageOrigin()), QString::fromStdString(FormatWithSiPrefixRounded(value, false, true, 6, true))))
        return;
    // Set only once the field is open. menuPair_ holds the analog record's index here, not a pair,
    // and ApplyLimitEdit reads it as such.
    menuKind_ = 0;
    menuPair_ = record;
    limitEnd_ = hit.end;
}

void CXyView::CommitValueEdit()
{
    double value = 0.0;
    const bool ok = GetValueEditNumber(&value);
    EndValueEdit();
    if (ok)
        ApplyLimitEdit(value);
    // Reset after the limit is applied, because ApplyLimitEdit does nothing unless the kind is 0.
    menuKind_ = -1;
}

// Checks the record again, as the page is fetched anew when the edit ends. Equal limits are
// refused, since they would leave no range to scale by, and crossed ones are swapped: with limits
// 0 and 10, an upper limit typed as -5 gives -5 to 0.
void CXyView::ApplyLimitEdit(double value)
{
    WaveGroup& page = CurrentGroup();
    if (menuKind_ != 0 || menuPair_ < 0 || static_cast<std::uint32_t>(menuPair_) >= page.analogCount)
        return;
    CChDispInfo& r = page.analog[static_cast<std::size_t>(menuPair_)];
    if (r.variable == 0)
        return;
    double upper = r.upper[0], lower = r.lower[0];
    (limitEnd_ == 1 ? upper : lower) = value;
    if (upper == lower)
        return;
    if (upper < lower)
        std::swap(upper, lower);
    if (upper == r.upper[0] && lower == r.lower[0])
        return;
    r.upper[0] = upper;
    r.lower[0] = lower;
    // Limits first, then the scales, then the drawing, so that plots and gauges are drawn with the
    // new range.
    ApplyUpperLowerLimits(static_cast<unsigned>(menuPair_), kKindAnalog);
    RecomputeChannelScales();
    constexpr unsigned parts = kXyPartGraphs | kXyPartXGauges | kXyPartYGauges | kXyPartSideMarkers | kXyPartCursorLines;
    DrawParts(parts, parts);
    if (doc_)
        doc_->UpdateToolDlgs(0);
}

}  // namespace quon
