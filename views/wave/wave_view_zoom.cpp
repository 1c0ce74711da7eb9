// Zoom, scrolling, jumps, the display range and the waveform groups of the time-axis view, with the
// commands that drive them and the cursor show commands.
#include "views/wave/wave_view_p.h"

#include "views/common/core/wave_cursors.h"
#include "views/common/wave_status_bar.h"
#include "document/quon_doc.h"
#include "settings/wave_disp_range_dlg.h"
#include "settings/wave_graph_set_dlg.h"

#include <QScrollBar>

#include <algorithm>

namespace quon {

namespace {

// Indexed by id - ID_JUMP_0_PERCENT, so the order must match the five percent commands; the 50
// percent command, at offset 2, reads 0.5.
constexpr double kJumpFractions[] = {0.0, 0.25, 0.5, 0.75, 1.0};

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Steps and scrolling

bool CWaveView::FindWholeStep(int* step) const
{
    // The screen width in pixels, widened to 64 bits before the multiplication so that the product
    // cannot overflow an int.
    const std::int64_t pixels = std::int64_t{d_->layout_.pixelsPerTimeDiv} * d_->layout_.timeDivisions;
    return quon::FindWholeStep(d_->state_.time, pixels, d_->state_.SampleCount(), step);
}

// Moves the view by a distance in pixels and returns true only when the position really changed.
// The target comes from ScrollByPixelsTarget in samples; the scroll bar, the stored position, the
// image and the sibling panes then follow in that order.
bool CWaveView::ScrollTimeAxis(int pixels)
{
    // A record that fits the screen has nothing to scroll.
    if (pixels == 0 || !d_->scrollBar_.active)
        return false;
    // The bar's maximum and page are multiplied by this factor to get back to samples: a maximum
    // of 1000 with factor 4 spans 4000. A factor of 0 counts as 1, since it would otherwise
    // collapse the span.
    const std::int64_t factor = std::max<std::int64_t>(1, d_->scrollBar_.factor);
    // The products are formed in 64 bits and capped at the largest int before they are narrowed,
    // so a long record cannot turn the span negative.
    const ScrollBarSpan span{d_->scrollBar_.minimum, static_cast<int>(std::min<std::int64_t>(d_->scrollBar_.maximum * factor, 0x7fffffff)),
                             static_cast<int>(std::min<std::int64_t>(d_->scrollBar_.page * factor, 0x7fffffff))};
    const std::int64_t p = d_->state_.scrollPosition;
    const StepRatio ratio = d_->state_.time.Current();
    const std::int64_t q = ScrollByPixelsTarget(span, p, pixels, ratio);
    // Nothing has been changed up to here, so a scroll that hits the end of the range or arrives
    // during rendering leaves the view as it was.
    if (q == p || d_->rendering_)
        return false;
    // This has to run while scrollPosition still holds the old value, because the picture on
    // screen was drawn with it.
    DrawParts(kPartCursorLines, 0);
    d_->scrollBar_.value = d_->scrollBar_.PositionToBar(q);
    PlaceTimeScrollBar();
    d_->state_.scrollPosition = q;
    // Samples become pixels, positive when the view moves back towards the start. With ratio 10:1,
    // going from 100 to 130 gives -30 / 10 * 1 = -3 pixels. The lower bound of 1 prevents a
    // division by zero.
    const std::int64_t dx = (p - q) / std::max(1, ratio.numerator) * std::max(1, ratio.denominator);
    // The limits keep the cast to int in range and leave headroom for adding coordinates to the
    // result.
    ScrollWaveImage(static_cast<int>(std::clamp<std::int64_t>(dx, -0x40000000, 0x40000000)), true);
    // Comes last because the centre is computed from the new scrollPosition.
    CentreZoomPanes();
    return true;
}

// In zoom mode, brings the sample at the middle of this pane into view in the sibling panes.
// JumpTo does not call this method itself, so the siblings do not answer with jumps of their own.
void CWaveView::CentreZoomPanes()
{
    if (!d_->settings_.zoomMode || (d_->scrollSync_ && d_->scrollSync_->IsSyncMode()) || d_->state_.SampleCount() == 0)
        return;
    // scrollPosition counts from displayFirst, so both are added to get an index into the record:
    // 1000 + 200 + 800 / 2 = 1600 for a screen of 800 samples.
    const std::int64_t centre =
        std::int64_t{d_->state_.displayFirst} + d_->state_.scrollPosition + d_->state_.ScrollFrame().SamplesPerScreen() / 2;
    // On a range shorter than the screen the middle may lie past the last displayed sample, so
    // that sample is used instead.
    const auto sample = static_cast<std::uint32_t>(std::min<std::int64_t>(centre, d_->state_.displayLast));
    for (CWaveView* pane : SiblingPanes())
        pane->JumpTo(sample, 0);
}

// Scrolls to a sample given as an index into the whole record. Type 0 only scrolls, type 1 also
// puts the search point there and type 2 the jump marker.
void CWaveView::JumpTo(std::uint32_t sample, int type)
{
    // Also stops callers that cast a negative index to unsigned: -1 arrives as 4294967295.
    if (sample >= d_->state_.facts.dataCount)
        return;
    const std::int64_t position = JumpScrollPosition(d_->state_.ScrollFrame(), sample, d_->state_.scrollPosition);
    if (position != d_->state_.scrollPosition) {
        d_->state_.scrollPosition = position;
        d_->scrollBar_.value = d_->scrollBar_.PositionToBar(position);
        PlaceTimeScrollBar();
    }
    if (type == 1) {
        d_->state_.searchShown = true;
        SetSearchPoint(sample, false, true);
    } else if (type == 2) {
        d_->markers_.jumpShown = true;
        SetJumpMarker(sample, false, true);
    }
    // Redrawn even when the position stayed the same, because the search point or jump marker may
    // have moved within the visible part.
    DrawParts(0x34E, 0x34E);
    if (d_->scrollSync_)
        d_->scrollSync_->SyncScrollAllViews(d_->state_.scrollPosition, d_->state_.time.step, d_->state_.time.ratio[0].numerator);
}

// ---------------------------------------------------------------------------------------------------------
// Display range

void CWaveView::SetDisplayRange(std::uint32_t first, std::uint32_t last, bool redraw, bool propagate)
{
    // The requested bounds go through NormaliseDisplayRange, and if it refuses them the current
    // range stays in force.
    std::uint32_t f = 0, l = 0;
    if (!NormaliseDisplayRange(first, last, d_->state_.facts.dataCount, &f, &l))
        return;
    // An unchanged range ends here, before any redraw, propagation or dialog update.
    if (f == d_->state_.displayFirst && l == d_->state_.displayLast)
        return;
    // The new range must be stored first: ScrollFrame is read from the state below and has to
    // describe the new range when the scroll position is clamped.
    d_->state_.SetDisplayRange(f, l);
    ClampCursors();
    // The old position may lie past the end of a shorter range.
    d_->state_.scrollPosition = ClampScrollPosition(d_->state_.ScrollFrame(), d_->state_.scrollPosition, false);
    // Recomputed on each range change rather than cleared for good, so the flag can become true
    // again with a later range.
    d_->markers_.searchValid = d_->state_.searchPoint >= f && d_->state_.searchPoint <= l;
    if (redraw) {
        UpdateLayout(true, true);
        UpdateRangeText();
    }
    // The siblings are called with propagate false; otherwise the panes would keep passing the
    // range to each other. Each one checks it against its own sample count.
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetDisplayRange(f, l, redraw, false);
    if (d_->doc_)
        d_->doc_->UpdateToolDlgs(9);
}

void CWaveView::OnSetDisplayRange()
{
    // An empty record has to leave here, since the clamp below would otherwise get an upper bound
    // of -1 under a lower bound of 0.
    const std::uint32_t total = d_->state_.facts.dataCount;
    if (total == 0)
        return;
    CWaveDispRangeDlg dlg(this);
    SampleRangeEdit& r = dlg.range;
    // Fits a 64-bit position into the dialog's valid indices: with 1000 samples, -1 becomes 0 and
    // 1200 becomes 999.
    const auto index = [total](std::int64_t p) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(p, 0, std::int64_t{total} - 1));
    };
    // The dialog opens with the section cursors as its proposal, not with the range now displayed.
    r.start = index(d_->state_.sectionStart);
    r.end = index(d_->state_.sectionEnd);
    r.minimum = 0;
    r.maximum = index(std::int64_t{total} - 1);
    // Widened before the sign is changed, so a trigger at 3000 gives -3000 whatever the width of
    // the stored index.
    r.base = -static_cast<std::int64_t>(d_->state_.facts.startTrigger);
    r.noTime = d_->state_.facts.externalSampling;
    // Without a document, or with an interval that is not positive, one second per sample is used,
    // so the dialog never gets a zero or negative scale.
    const double interval = d_->doc_ ? d_->doc_->Header(0).GetSamplingInterval() : 0.0;
    r.secondsPerSample = interval > 0.0 ? interval : 1.0;
    dlg.SetMessageSink(d_->messages_);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const auto first = static_cast<std::uint32_t>(r.start);
    const auto last = static_cast<std::uint32_t>(r.end);
    // Compared with the displayed range, not with the proposal, so accepting the dialog unedited
    // can still change the view to the section.
    if (first != d_->state_.displayFirst || last != d_->state_.displayLast)
        SetDisplayRange(first, last, true, true);
}

void CWaveView::OnGraphSettings()
{
    if (!d_->doc_)
        return;
    CWaveGraphSetDlg dlg(*this, this);
    dlg.SetMessageSink(d_->messages_);
    // The result is not looked at; the dialog was given the view itself to work on.
    dlg.exec();
}

// ---------------------------------------------------------------------------------------------------------
// Commands

const std::vector<int>& CWaveView::CursorZoomCommandIds()
{
    // Built once, on the first call, and shared afterwards. The loops rely on consecutive ids
    // within each block, so a new id placed inside a block is picked up automatically, while one
    // outside must be added by hand.
    static const std::vector<int> ids = [] {
        std::vector<int> v = {ID_ZOOM_IN, ID_ZOOM_OUT, ID_VOLT_ZOOM_IN, ID_VOLT_ZOOM_OUT, ID_TIME_WHOLE, ID_ZOOM_MODE,
                              ID_RANGE_BETWEEN_AB, ID_RANGE_BETWEEN_SECTION, ID_RANGE_RESET, ID_EDIT_GROUP_NAME,
                              ID_SHOW_CURSOR_A, ID_SHOW_CURSOR_B, ID_SHOW_VOLT_CURSOR_A, ID_SHOW_VOLT_CURSOR_B,
                              ID_SET_DISPLAY_RANGE, ID_GRAPH_SETTINGS};
        for (int id = ID_TIME_STEP_FIRST; id <= ID_TIME_STEP_LAST; ++id)
            v.push_back(id);
        for (int id = ID_VOLT_ZOOM_1_20; id <= ID_VOLT_ZOOM_X5; ++id)
            v.push_back(id);
        for (int id = ID_JUMP_CURSOR_A; id <= ID_JUMP_POST_TRIGGER; ++id)
            v.push_back(id);
        for (int id = ID_JUMP_0_PERCENT; id <= ID_JUMP_100_PERCENT; ++id)
            v.push_back(id);
        for (int id = ID_GROUP_S1; id <= ID_GROUP_S16; ++id)
            v.push_back(id);
        for (int id = ID_MODE_CURSOR_A; id <= ID_MODE_PLAIN_COMMENT; ++id)
            v.push_back(id);
        return v;
    }();
    return ids;
}

// Names the commands that carry a check mark. Keep it in step with OnUpdateCursorZoomCommand,
// which calls check for the same ids and leaves the operation modes to their own handler.
bool CWaveView::IsCheckedCommand(int id)
{
    return id == ID_TIME_WHOLE || id == ID_ZOOM_MODE || IsOperationModeCommand(id) ||
           InRange(id, ID_SHOW_CURSOR_A, ID_SHOW_CURSOR_B) ||
           InRange(id, ID_SHOW_VOLT_CURSOR_A, ID_SHOW_VOLT_CURSOR_B) ||
           InRange(id, ID_TIME_STEP_FIRST, ID_TIME_STEP_LAST) || InRange(id, ID_VOLT_ZOOM_1_20, ID_VOLT_ZOOM_X5) ||
           InRange(id, ID_GROUP_S1, ID_GROUP_S16);
}

// Returns true for each command that belongs here, even when a limit or a missing position means
// that nothing happens; false tells the caller that the id is unknown. Limits are tested again
// here, so the method does not depend on the menu state being current.
bool CWaveView::OnCursorZoomCommand(int id)
{
    if (IsOperationModeCommand(id))
        return OnOperationModeCommand(id);
    TimeMagnification& t = d_->state_.time;
    VoltMagnification& v = d_->state_.volt;
    const std::uint32_t total = d_->state_.facts.dataCount;
    switch (id) {
    case ID_ZOOM_IN:
        if (t.step < t.highest)
            SetTimeMagnification(t.step + 1, -1, true);
        return true;
    case ID_ZOOM_OUT:
        if (t.step > t.lowest)
            SetTimeMagnification(t.step - 1, -1, true);
        return true;
    case ID_TIME_WHOLE: {
        int step = 0;
        FindWholeStep(&step);
        if (step != t.step) {
            // The step is written directly instead of through SetTimeMagnification, so this path
            // has to refresh the layout and the frame title itself.
            t.step = step;
            UpdateLayout(true, true);
            UpdateFrameTitle();
        }
        return true;
    }
    case ID_VOLT_ZOOM_IN:
        if (v.step < v.highest)
            SetVoltMagnification(v.step + 1, -1, true);
        return true;
    case ID_VOLT_ZOOM_OUT:
        if (v.step > v.lowest)
            SetVoltMagnification(v.step - 1, -1, true);
        return true;
    case ID_JUMP_CURSOR_A:
    case ID_JUMP_CURSOR_B: {
        // The offset of the id is the cursor number, 0 for A and 1 for B. A negative position
        // means there is nowhere to jump and must be caught before the cast to unsigned.
        const std::int64_t p = GetTimeCursor(id - ID_JUMP_CURSOR_A);
        if (p >= 0)
            JumpTo(static_cast<std::uint32_t>(p), 0);
        return true;
    }
    case ID_JUMP_SECTION_START:
    case ID_JUMP_SECTION_END: {
        const std::int64_t p = id == ID_JUMP_SECTION_START ? d_->state_.sectionStart : d_->state_.sectionEnd;
        if (p >= 0)
            JumpTo(static_cast<std::uint32_t>(p), 0);
        return true;
    }
    case ID_JUMP_SEARCH_POINT:
        if (d_->state_.searchPoint >= 0)
            JumpTo(static_cast<std::uint32_t>(d_->state_.searchPoint), 0);
        return true;
    // The index is passed on unchecked; JumpTo ignores it when it lies outside the record.
    case ID_JUMP_TRIGGER:
        JumpTo(static_cast<std::uint32_t>(d_->state_.facts.startTrigger), 0);
        return true;
    case ID_JUMP_POST_TRIGGER:
        JumpTo(static_cast<std::uint32_t>(d_->state_.facts.postTrigger), 0);
        return true;
    case ID_ZOOM_MODE: {
        // The new value is worked out once and copied to the siblings. Toggling each pane
        // separately would keep panes apart that had come to differ.
        const bool on = !d_->settings_.zoomMode;
        d_->settings_.zoomMode = on;
        for (CWaveView* pane : SiblingPanes())
            pane->d_->settings_.zoomMode = on;
        return true;
    }
    case ID_RANGE_BETWEEN_AB: {
        std::uint32_t first = 0, last = 0;
        const WaveCursor& a = d_->state_.timeCursors[0];
        const WaveCursor& b = d_->state_.timeCursors[1];
        if (RangeBetweenCursors(a.shown, a.position, b.shown, b.position, total, &first, &last) &&
            !(first == d_->state_.displayFirst && last == d_->state_.displayLast))
            SetDisplayRange(first, last, true, true);
        return true;
    }
    case ID_RANGE_BETWEEN_SECTION: {
        // A negative section position counts as sample 0, since the cast would otherwise make it a
        // huge index.
        const auto first = static_cast<std::uint32_t>(std::max<std::int64_t>(0, d_->state_.sectionStart));
        const auto last = static_cast<std::uint32_t>(std::max<std::int64_t>(0, d_->state_.sectionEnd));
        if (!(first == d_->state_.displayFirst && last == d_->state_.displayLast))
            SetDisplayRange(first, last, true, true);
        return true;
    }
    case ID_RANGE_RESET:
        // The test for samples comes first because total - 1 wraps to 4294967295 when total is 0.
        if (total > 0 && !(d_->state_.displayFirst == 0 && d_->state_.displayLast == total - 1))
            SetDisplayRange(0, total - 1, true, true);
        return true;
    case ID_EDIT_GROUP_NAME: return true;
    case ID_SET_DISPLAY_RANGE: OnSetDisplayRange(); return true;
    case ID_GRAPH_SETTINGS: OnGraphSettings(); return true;
    case ID_SHOW_CURSOR_A:
    case ID_SHOW_CURSOR_B: {
        const int k = id - ID_SHOW_CURSOR_A;
        // Toggles the cursor, then lets the document refresh its displays of that cursor; the
        // refresh has to come second to see the new state.
        ShowCursor(k, !IsCursorShown(k), true, true, true);
        if (d_->doc_)
            d_->doc_->UpdateTimeCursorDisplays(k);
        return true;
    }
    case ID_SHOW_VOLT_CURSOR_A:
    case ID_SHOW_VOLT_CURSOR_B: {
        const int k = id - ID_SHOW_VOLT_CURSOR_A;
        ShowVoltCursor(k, !IsVoltCursorShown(k), true, true, true);
        return true;
    }
    default: break;
    }
    // A step outside the current lowest and highest is accepted as a command but changes nothing.
    if (InRange(id, ID_TIME_STEP_FIRST, ID_TIME_STEP_LAST)) {
        const int step = id - ID_TIME_STEP_FIRST;
        if (step >= t.lowest && step <= t.highest)
            SetTimeMagnification(step, -1, true);
        return true;
    }
    // The offset from the first id is the volt step itself, so these ids must stay in the order of
    // the steps.
    if (InRange(id, ID_VOLT_ZOOM_1_20, ID_VOLT_ZOOM_X5)) {
        SetVoltMagnification(id - ID_VOLT_ZOOM_1_20, -1, true);
        return true;
    }
    // The fraction applies to the displayed range, not to the whole record, and an empty range has
    // no sample to go to.
    if (InRange(id, ID_JUMP_0_PERCENT, ID_JUMP_100_PERCENT)) {
        if (d_->state_.SampleCount() > 0)
            JumpTo(RangeFractionSample(d_->state_.displayFirst, d_->state_.SampleCount(),
                                       kJumpFractions[id - ID_JUMP_0_PERCENT]),
                   0);
        return true;
    }
    // Only group S1 is ever shown; the group commands and the unused jumps are accepted and do nothing.
    return InRange(id, ID_GROUP_S1, ID_GROUP_S16) || InRange(id, ID_JUMP_CURSOR_C, ID_JUMP_CURSOR_D);
}

// Fills in the enabled and checked state for one command and returns false for ids that do not
// belong here. Its conditions mirror those of OnCursorZoomCommand, so a command added there needs
// a branch here too.
bool CWaveView::OnUpdateCursorZoomCommand(int id, CommandState& ui) const
{
    const TimeMagnification& t = d_->state_.time;
    const VoltMagnification& v = d_->state_.volt;
    // The count is tested first because an empty range with both bounds at 0 would otherwise
    // accept index 0.
    const auto inDisplay = [this](std::int64_t p) {
        return d_->state_.SampleCount() > 0 && p >= d_->state_.displayFirst && p <= d_->state_.displayLast;
    };
    // Sets checkable in the off state as well, so that the command shows as an unchecked toggle
    // and not as a plain entry.
    const auto check = [&ui](bool on) {
        ui.checkable = true;
        ui.checked = on;
    };
    // Starts from the defaults; a branch that returns without setting a field leaves its default
    // in force.
    ui = {};
    if (IsOperationModeCommand(id)) {
        OnUpdateOperationModeCommand(id, ui);
        return true;
    }
    switch (id) {
    case ID_ZOOM_IN: ui.enabled = t.step < t.highest; return true;
    case ID_ZOOM_OUT: ui.enabled = t.step > t.lowest; return true;
    case ID_TIME_WHOLE: {
        int step = 0;
        ui.enabled = FindWholeStep(&step);
        // Checked only if a whole-record step was found, because step means nothing otherwise.
        check(ui.enabled && step == t.step);
        return true;
    }
    case ID_VOLT_ZOOM_IN: ui.enabled = v.step != v.highest; return true;
    case ID_VOLT_ZOOM_OUT: ui.enabled = v.step != v.lowest; return true;
    case ID_JUMP_CURSOR_A:
    case ID_JUMP_CURSOR_B: ui.enabled = IsCursorShown(id - ID_JUMP_CURSOR_A); return true;
    case ID_JUMP_SECTION_START:
    case ID_JUMP_SECTION_END: ui.enabled = d_->settings_.saveMarker; return true;
    case ID_JUMP_SEARCH_POINT: ui.enabled = d_->state_.searchShown && inDisplay(d_->state_.searchPoint); return true;
    case ID_JUMP_TRIGGER:
        // Uses the same cast to unsigned as the jump command, so a negative index is judged as the
        // huge value that the jump would receive.
        ui.enabled = d_->settings_.trigMarker && d_->state_.facts.hasStartTrigger &&
                     inDisplay(static_cast<std::int64_t>(static_cast<std::uint32_t>(d_->state_.facts.startTrigger)));
        return true;
    case ID_JUMP_POST_TRIGGER:
        ui.enabled = d_->settings_.trigMarker && d_->state_.facts.hasPostTrigger &&
                     inDisplay(static_cast<std::int64_t>(static_cast<std::uint32_t>(d_->state_.facts.postTrigger)));
        return true;
    case ID_ZOOM_MODE: check(d_->settings_.zoomMode); return true;
    // One shown cursor is enough to enable the command; RangeBetweenCursors decides what range
    // results.
    case ID_RANGE_BETWEEN_AB: ui.enabled = IsCursorShown(0) || IsCursorShown(1); return true;
    case ID_RANGE_BETWEEN_SECTION: return true;
    case ID_SET_DISPLAY_RANGE: ui.enabled = d_->state_.facts.dataCount > 0; return true;
    case ID_GRAPH_SETTINGS: ui.enabled = d_->doc_ != nullptr; return true;
    case ID_RANGE_RESET:
        ui.enabled = !(d_->state_.displayFirst == 0 && d_->state_.displayLast == d_->state_.facts.dataCount - 1);
        return true;
    case ID_EDIT_GROUP_NAME: return true;
    case ID_SHOW_CURSOR_A:
    case ID_SHOW_CURSOR_B: check(IsCursorShown(id - ID_SHOW_CURSOR_A)); return true;
    case ID_SHOW_VOLT_CURSOR_A:
    case ID_SHOW_VOLT_CURSOR_B: check(IsVoltCursorShown(id - ID_SHOW_VOLT_CURSOR_A)); return true;
    default: break;
    }
    if (InRange(id, ID_TIME_STEP_FIRST, ID_TIME_STEP_LAST)) {
        const int step = id - ID_TIME_STEP_FIRST;
        ui.enabled = step >= t.lowest && step <= t.highest;
        check(step == t.step);
        return true;
    }
    if (InRange(id, ID_VOLT_ZOOM_1_20, ID_VOLT_ZOOM_X5)) {
        check(id - ID_VOLT_ZOOM_1_20 == v.step);
        return true;
    }
    if (InRange(id, ID_JUMP_0_PERCENT, ID_JUMP_100_PERCENT))
        return true;
    if (InRange(id, ID_GROUP_S1, ID_GROUP_S16)) {
        check(id - ID_GROUP_S1 == GetWaveGroup());
        return true;
    }
    // The jumps to cursors C and D are recognised and keep the default state; any other id is
    // reported as unknown.
    return InRange(id, ID_JUMP_CURSOR_C, ID_JUMP_CURSOR_D);
}

}  // namespace quon
