// The time-axis view's keys and its in-place edits of a gauge limit and of the time-axis caption: the scroll
// keys, Esc and Delete, the keys that only stop auto-scroll, and what a resize does to open edits.
#include "views/wave/wave_view_p.h"

#include "common/number_text.h"
#include "document/quon_doc.h"
#include "platform/code_page_edit.h"
#include "platform/screen_font.h"
#include "platform/text_codec.h"
#include "views/common/core/wave_gauges.h"
#include "views/common/core/wave_hit_test.h"
#include "views/wave/core/wave_scroll_action.h"
#include "views/wave/wave_child_frame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace quon {

namespace {

constexpr int kCaptionEditLength = 20;

// Returns -1 for a key that does not scroll. keyPressEvent takes a code of 0 or more as a scroll
// key, so the scroll codes must not be negative.
int ScrollCodeOfKey(int key)
{
    switch (key) {
    case Qt::Key_Left: return kScrollLineLeft;
    case Qt::Key_Right: return kScrollLineRight;
    case Qt::Key_Home: return kScrollLeft;
    case Qt::Key_End: return kScrollRight;
    case Qt::Key_PageUp: return kScrollPageLeft;
    case Qt::Key_PageDown: return kScrollPageRight;
    default: return -1;
    }
}

// The widget under a screen point: the top-level windows are asked themselves, since not every platform
// tells which window lies at a point.
QWidget* WidgetAt(QPoint globalPos)
{
    if (QWidget* w = QApplication::widgetAt(globalPos))
        return w;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !top->geometry().contains(globalPos))
            continue;
        const QPoint local = top->mapFromGlobal(globalPos);
        // childAt gives null where the point lies on the window's own surface; the window itself
        // is then the answer, and a caller can still climb from it.
        QWidget* child = top->childAt(local);
        return child ? child : top;
    }
    return nullptr;
}

}  // namespace

// Tests the keys in order of precedence. A key handled here returns without reaching the base
// class, even when it had nothing to act on, such as Delete with no current comment or a scroll
// key while the scroll bar is inactive.
void CWaveView::keyPressEvent(QKeyEvent* event)
{
    if (d_->autoScroll_) {
        // While auto-scroll runs a key only stops it.
        StopAutoScroll();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // Esc undoes one thing at a time: while a tracker is armed it only disarms that, and the
        // operation mode is left at the next press.
        if (!DisarmFirstTracker())
            SetOperationMode(kModeNone, 0);
        return;
    }
    if (key == Qt::Key_Delete) {
        if (d_->opMode_.mode == kModeComment && CurrentComment()) {
            DeleteComment(CurrentComment());
            // The current comment is cleared right after the deletion so that nothing goes on
            // using the deleted one.
            SetCurrentComment(nullptr);
            update();
        }
        return;
    }
    const int code = ScrollCodeOfKey(key);
    if (code >= 0) {
        if (d_->scrollBar_.active)
            OnHScroll(code);
        return;
    }
    // Up and Down have no effect in this view, and the base class does not get them either.
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        return;
    // Platforms differ in whether a Shift key's own event counts Shift as held.
    if (key == Qt::Key_Shift)
        UpdatePointerShape(d_->hoverPoint_, event->modifiers() | Qt::ShiftModifier);
    CWaveBaseView::keyPressEvent(event);
}

void CWaveView::keyReleaseEvent(QKeyEvent* event)
{
    // Shift turns the time-cursor pointer into the volt-cursor pointer while it is held.
    if (event->key() == Qt::Key_Shift)
        UpdatePointerShape(d_->hoverPoint_, event->modifiers() & ~Qt::ShiftModifier);
    CWaveBaseView::keyReleaseEvent(event);
}

// Every open in-place edit is committed as if Enter had been pressed.
void CWaveView::CommitOpenEdits()
{
    if (TitleEdit())
        CommitTitleEdit();
    if (d_->captionEdit_)
        CommitTimeCaptionEdit();
    if (ValueEdit())
        CommitValueEdit();
    CommitRunningCommentEdit();
}

void CWaveView::resizeEvent(QResizeEvent* event)
{
    CWaveBaseView::resizeEvent(event);
    // Open edits were placed by the old layout, so they are closed before a new one is made. This
    // comes ahead of the early return below, which therefore commits them too.
    CommitOpenEdits();
    HideResizeTrackers();
    // The resize a view gets when it is first shown, at the size it was laid out and drawn for, changes
    // nothing: a picture drawn while it was hidden (a zoom given before it showed) is not drawn again.
    if (d_->laidOut_ && d_->imageValid_ && event->size() == d_->laidOutSize_)
        return;
    UpdateLayout(true, false);
}

// ---------------------------------------------------------------------------------------------------------
// Gauge limits

bool CWaveView::BeginGaugeLimitEdit(const WaveHitRecord& hit, Qt::KeyboardModifiers keys)
{
    if ((keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier))
        return false;
    // Zone 1 is the upper limit and zone 2 the lower. The index is checked here because it picks
    // the gauge band and the graph rectangle further down.
    if (hit.type != kHitGauge || (hit.zone != 1 && hit.zone != 2) || hit.index < 0 || hit.index >= kGraphCountLimit)
        return false;
    const int code = GaugeSlotCodeAt(hit);
    if (code < 0)
        return false;
    const int column = std::max(0, hit.extra);
    // The code packs the kind above bit 15 and the position in the low 16 bits: 0x20003 gives kind
    // 2 and position 3, the fourth pulse record.
    const int kind = code >> 16;  // 0 analog, 2 pulse
    const auto position = static_cast<unsigned>(code & 0xFFFF);
    const WaveGroup& group = CurrentGroup();
    const CChDispInfo* record = nullptr;
    // The position must lie below both the group's count and the array's capacity, so a count
    // larger than the array cannot lead past its end.
    if (kind == 0 && position < std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords))
        record = &group.analog[position];
    else if (kind == 2 && position < std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords))
        record = &group.pulse[position];
    if (!record || !record->variable)
        return false;
    double top = 0.0;
    double bottom = 0.0;
    GetScreenValueRange(position, &top, &bottom, kind == 0 ? kKindAnalog : kKindPulse);
    // A font height may be negative, as in a LOGFONT, where the sign only tells how the height is
    // measured. The size is used, and at least 1 so that the edit never has an empty rectangle.
    const int h = std::max(1, std::abs(d_->settings_.gageFont.height));
    const Rect& band = d_->layout_.gaugeBand[static_cast<std::size_t>(hit.index)];
    const Rect& graph = d_->layout_.graph[static_cast<std::size_t>(hit.index)];
    // Further gauge columns lie to the left, one column width each: with band.right 200, width 60
    // and column 2 the edit starts at 200 + 5 - 120 = 85.
    const int left = band.right + 5 - column * d_->settings_.gageMultiWidth;
    // The edit is 2h high and stays inside the graph at the limit it changes: with h 12 and the
    // graph's bottom at 300, the lower one starts at 276.
    const int editTop = hit.zone == 1 ? graph.top : graph.bottom - 2 * h;
    const QRect r(QPoint(left, editTop) + ImageOrigin(), QSize(10 * h, 2 * h));
    // Remembers what the edit is for. CommitGaugeLimitEdit gets only a number and finds the record
    // and the limit from here.
    d_->limitEdit_ = {kind, static_cast<int>(position), hit.zone};
    const double value = hit.zone == 1 ? top : bottom;
    return BeginValueEdit(r, QString::fromStdString(FormatWithSiPrefixRounded(value, false, true, 6, true)));
}

void CWaveView::CommitValueEdit()
{
    double value = 0.0;
    // The number has to be read before EndValueEdit closes the edit. Text that is not a number
    // closes the edit and changes nothing.
    const bool parsed = GetValueEditNumber(&value);
    EndValueEdit();
    if (parsed)
        CommitGaugeLimitEdit(value);
}

void CWaveView::CommitGaugeLimitEdit(double value)
{
    // Takes the target and resets it in one step, so that a later commit cannot apply to this
    // record again.
    const Private::GaugeLimitEdit edit = std::exchange(d_->limitEdit_, Private::GaugeLimitEdit{});
    if (edit.kind != 0 && edit.kind != 2)
        return;
    WaveGroup& group = CurrentGroup();
    const auto position = static_cast<unsigned>(edit.position);
    CChDispInfo* record = nullptr;
    // The record is looked up afresh in the current group, with the same bounds as at the start of
    // the edit, since the group or its counts may differ by now.
    if (edit.kind == 0 && position < std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords))
        record = &group.analog[position];
    else if (edit.kind == 2 && position < std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords))
        record = &group.pulse[position];
    if (!record || !record->variable || !std::isfinite(value))
        return;
    double upper = record->upper[0];
    double lower = record->lower[0];
    (edit.edge == 1 ? upper : lower) = value;
    // Equal limits would leave a range of zero height, so they are refused.
    if (upper == lower)
        return;
    // A limit typed beyond the other one swaps the two: with 5 and -5, entering -10 as the upper
    // limit gives upper -5 and lower -10.
    if (upper < lower)
        std::swap(upper, lower);
    // Nothing has changed, so the redraw and the copy to the other panes are spared.
    if (upper == record->upper[0] && lower == record->lower[0])
        return;
    record->upper[0] = upper;
    record->lower[0] = lower;
    const int kind = edit.kind == 0 ? kKindAnalog : kKindPulse;
    ApplyUpperLowerLimits(position, kind);
    LayoutGraphs(*this, d_->state_.MappingInput());
    DrawParts(0x236, 0x236);
    if (d_->doc_)
        d_->doc_->UpdateToolDlgs(0);
    // The other panes take over the scale of this channel before they draw, or they would still
    // show the old limits.
    for (CWaveView* pane : SiblingPanes()) {
        CopyChannelScale(pane, position);
        pane->DrawParts(0x236, 0x236);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The time-axis caption (shown with "TimeType" 2)

bool CWaveView::BeginTimeCaptionEdit()
{
    // Refuses a second edit while one is open, and needs the caption's drawn rectangle, which
    // gives the edit its place.
    if (d_->settings_.timeType != 2 || d_->captionEdit_ || !d_->doc_ || d_->timeAxisTextRect_.IsEmpty())
        return false;
    const Rect& box = d_->timeAxisTextRect_;
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(kIdTimeCaptionEdit));
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(kCaptionEditLength);
    edit->setText(DecodeText(d_->doc_->ViewState().GetInPlaceEditText()));
    KeepToCodePage(edit);
    edit->setFont(FontFromLogFont(d_->settings_.timeFont));
    const QFontMetrics metrics(edit->font());
    // The edit covers the caption but never gets too small to type in: a box of 30 by 14 with a
    // font 16 high gives an edit of 40 by 22.
    const int height = std::max(box.Height(), metrics.height() + 6);
    edit->setGeometry(QRect(QPoint(box.left, box.top) + ImageOrigin(), QSize(std::max(box.Width(), 40), height)));
    // Enter and Esc reach the view through eventFilter, which compares the sender with
    // captionEdit_.
    edit->installEventFilter(this);
    d_->captionEdit_ = edit;
    edit->show();
    edit->setFocus();
    return true;
}

// Stores the text, then closes the edit the same way Esc does; the store is the only difference
// between the two.
void CWaveView::CommitTimeCaptionEdit()
{
    if (!d_->captionEdit_)
        return;
    if (d_->doc_)
        d_->doc_->ViewState().SetInPlaceEditText(EncodeText(d_->captionEdit_->text()));
    EndTimeCaptionEdit(true);
}

void CWaveView::EndTimeCaptionEdit(bool redraw)
{
    if (!d_->captionEdit_)
        return;
    // The member is cleared before the widget is discarded, so code that runs while the widget
    // goes away finds no open edit.
    DiscardEdit(std::exchange(d_->captionEdit_, nullptr));
    if (!redraw)
        return;
    DrawParts(kPartTimeAxis, kPartTimeAxis);
    for (CWaveView* pane : SiblingPanes())
        pane->DrawParts(kPartTimeAxis, kPartTimeAxis);
}

bool CWaveView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d_->captionEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CommitTimeCaptionEdit();
            // Returning true ends the key here. Passed on, Esc could also reach keyPressEvent and
            // disarm a tracker or leave the operation mode.
            return true;
        }
        if (key == Qt::Key_Escape) {
            EndTimeCaptionEdit(true);
            return true;
        }
    }
    return CWaveBaseView::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------
// The Alt drag of the window's document onto another document's window

void CWaveView::BeginDocumentDrag()
{
    if (!d_->doc_)
        return;
    // Notes the last composed file, the one a drop outside the windows takes away: a ComposeCount
    // of 3 gives index 2. Without composed files it is -1, and such a drop does nothing.
    d_->composeIndex_ = d_->doc_->Synthesized && d_->doc_->ComposeCount > 0 ? d_->doc_->ComposeCount - 1 : -1;
    SetDragState(kDragDocument, 0);
}

// A drop on another document's window composes this document into that one; a drop where no
// suitable window lies removes the file noted by BeginDocumentDrag. A drop on a window of the same
// document does neither, because a target was found. Returns true only when the host carried the
// change out.
bool CWaveView::EndDocumentDrag(QPoint globalPos)
{
    CWaveChildFrame* own = ParentFrame();
    if (!d_->doc_ || !own)
        return false;
    IFrameHost& host = own->FrameHost();
    IChildFrame* target = nullptr;
    // Climbs from the widget under the pointer to the nearest frame that has a document. An FFT
    // frame does not count, and the climb goes on past it.
    for (QWidget* w = WidgetAt(globalPos); w && !target; w = w->parentWidget()) {
        auto* frame = dynamic_cast<IChildFrame*>(w);
        if (frame && frame->GetFrameKind() != FrameFft && frame->GetFrameDocument())
            target = frame;
    }
    CQuonDoc* source = d_->doc_;
    if (target) {
        CQuonDoc* other = target->GetFrameDocument();
        if (other != source && host.ComposeDocuments(other, source))
            return true;
    } else if (d_->composeIndex_ != -1 && host.RemoveComposeFile(source, d_->composeIndex_)) {
        return true;
    }
    return false;
}

}  // namespace quon
