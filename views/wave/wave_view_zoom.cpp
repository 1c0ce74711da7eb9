// Zoom, scrolling, jumps, the display range and the waveform groups of the time-axis view, with the
// commands that drive them and the cursor show commands.
#include "views/wave/wave_view.h"

#include "views/wave/core/wave_cursors.h"
#include "views/wave/wave_status_bar.h"
#include "document/quon_doc.h"
#include "settings/wave_disp_range_dlg.h"
#include "settings/wave_graph_set_dlg.h"

#include <QScrollBar>

#include <algorithm>

namespace quon {

namespace {

// Command ids.
constexpr int kZoomIn = 33107;
constexpr int kZoomOut = 33108;
constexpr int kVoltZoomIn = 33109;
constexpr int kVoltZoomOut = 33110;
constexpr int kTimeStepFirst = 33128;
constexpr int kTimeStepLast = 33159;
constexpr int kWhole = 33175;
constexpr int kVoltStepFirst = 32881;
constexpr int kVoltStepLast = 32890;
constexpr int kJumpCursorA = 33118;
constexpr int kJumpCursorB = 33119;
constexpr int kJumpUnusedFirst = 33120;
constexpr int kJumpUnusedLast = 33121;
constexpr int kJumpSectionStart = 33122;
constexpr int kJumpSectionEnd = 33123;
constexpr int kJumpSearchPoint = 33124;
constexpr int kJumpTrigger = 33125;
constexpr int kJumpPostTrigger = 33126;
constexpr int kJumpPercentFirst = 33760;
constexpr int kJumpPercentLast = 33764;
constexpr int kZoomMode = 33769;
constexpr int kRangeBetweenAb = 33751;
constexpr int kRangeBetweenSection = 33752;
constexpr int kRangeReset = 33753;
constexpr int kGroupFirst = 32893;
constexpr int kGroupLast = 32908;
constexpr int kEditGroupName = 33176;
constexpr int kShowCursorA = 32962;
constexpr int kShowCursorB = 32963;
constexpr int kShowVoltCursorA = 33436;
constexpr int kShowVoltCursorB = 33437;

constexpr double kJumpFractions[] = {0.0, 0.25, 0.5, 0.75, 1.0};

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Steps and scrolling

bool CWaveView::FindWholeStep(int* step) const
{
    const std::int64_t pixels = std::int64_t{layout_.pixelsPerTimeDiv} * layout_.timeDivisions;
    return quon::FindWholeStep(state_.time, pixels, state_.SampleCount(), step);
}

bool CWaveView::ScrollTimeAxis(int pixels)
{
    // A record that fits the screen has nothing to scroll.
    if (pixels == 0 || !scrollBar_.active)
        return false;
    const std::int64_t factor = std::max<std::int64_t>(1, scrollBar_.factor);
    const ScrollBarSpan span{scrollBar_.minimum, static_cast<int>(std::min<std::int64_t>(scrollBar_.maximum * factor, 0x7fffffff)),
                             static_cast<int>(std::min<std::int64_t>(scrollBar_.page * factor, 0x7fffffff))};
    const std::int64_t p = state_.scrollPosition;
    const StepRatio ratio = state_.time.Current();
    const std::int64_t q = ScrollByPixelsTarget(span, p, pixels, ratio);
    if (q == p || rendering_)
        return false;
    DrawParts(kPartCursorLines, 0);
    scrollBar_.value = scrollBar_.PositionToBar(q);
    PlaceTimeScrollBar();
    state_.scrollPosition = q;
    const std::int64_t dx = (p - q) / std::max(1, ratio.numerator) * std::max(1, ratio.denominator);
    ScrollWaveImage(static_cast<int>(std::clamp<std::int64_t>(dx, -0x40000000, 0x40000000)), true);
    CentreZoomPanes();
    return true;
}

void CWaveView::CentreZoomPanes()
{
    if (!settings_.zoomMode || (scrollSync_ && scrollSync_->IsSyncMode()) || state_.SampleCount() == 0)
        return;
    const std::int64_t centre =
        std::int64_t{state_.displayFirst} + state_.scrollPosition + state_.ScrollFrame().SamplesPerScreen() / 2;
    const auto sample = static_cast<std::uint32_t>(std::min<std::int64_t>(centre, state_.displayLast));
    for (CWaveView* pane : SiblingPanes())
        pane->JumpTo(sample, 0);
}

void CWaveView::JumpTo(std::uint32_t sample, int type)
{
    if (sample >= state_.facts.dataCount)
        return;
    const std::int64_t position = JumpScrollPosition(state_.ScrollFrame(), sample, state_.scrollPosition);
    if (position != state_.scrollPosition) {
        state_.scrollPosition = position;
        scrollBar_.value = scrollBar_.PositionToBar(position);
        PlaceTimeScrollBar();
    }
    if (type == 1) {
        state_.searchShown = true;
        SetSearchPoint(sample, false, true);
    } else if (type == 2) {
        markers_.jumpShown = true;
        SetJumpMarker(sample, false, true);
    }
    DrawParts(0x34E, 0x34E);
    if (scrollSync_)
        scrollSync_->SyncScrollAllViews(state_.scrollPosition, state_.time.step, state_.time.ratio[0].numerator);
}

// ---------------------------------------------------------------------------------------------------------
// Display range

void CWaveView::SetDisplayRange(std::uint32_t first, std::uint32_t last, bool redraw, bool propagate)
{
    std::uint32_t f = 0, l = 0;
    if (!NormaliseDisplayRange(first, last, state_.facts.dataCount, &f, &l))
        return;
    if (f == state_.displayFirst && l == state_.displayLast)
        return;
    state_.SetDisplayRange(f, l);
    ClampCursors();
    // The old position may lie past the end of a shorter range.
    state_.scrollPosition = ClampScrollPosition(state_.ScrollFrame(), state_.scrollPosition, false);
    markers_.searchValid = state_.searchPoint >= f && state_.searchPoint <= l;
    if (redraw) {
        UpdateLayout(true, true);
        UpdateRangeText();
    }
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetDisplayRange(f, l, redraw, false);
    if (doc_)
        doc_->UpdateToolDlgs(9);
}

void CWaveView::OnSetDisplayRange()
{
    const std::uint32_t total = state_.facts.dataCount;
    if (total == 0)
        return;
    CWaveDispRangeDlg dlg(this);
    SampleRangeEdit& r = dlg.range;
    const auto index = [total](std::int64_t p) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(p, 0, std::int64_t{total} - 1));
    };
    r.start = index(state_.sectionStart);
    r.end = index(state_.sectionEnd);
    r.minimum = 0;
    r.maximum = index(std::int64_t{total} - 1);
    r.base = -static_cast<std::int64_t>(state_.facts.startTrigger);
    r.noTime = state_.facts.externalSampling;
    const double interval = doc_ ? doc_->Header(0).GetSamplingInterval() : 0.0;
    r.secondsPerSample = interval > 0.0 ? interval : 1.0;
    dlg.SetMessageSink(messages_);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const auto first = static_cast<std::uint32_t>(r.start);
    const auto last = static_cast<std::uint32_t>(r.end);
    if (first != state_.displayFirst || last != state_.displayLast)
        SetDisplayRange(first, last, true, true);
}

void CWaveView::OnGraphSettings()
{
    if (!doc_)
        return;
    CWaveGraphSetDlg dlg(*this, this);
    dlg.SetMessageSink(messages_);
    dlg.exec();
}

// ---------------------------------------------------------------------------------------------------------
// Commands

const std::vector<int>& CWaveView::CursorZoomCommandIds()
{
    static const std::vector<int> ids = [] {
        std::vector<int> v = {kZoomIn, kZoomOut, kVoltZoomIn, kVoltZoomOut, kWhole, kZoomMode, kRangeBetweenAb,
                              kRangeBetweenSection, kRangeReset, kEditGroupName, kShowCursorA, kShowCursorB,
                              kShowVoltCursorA, kShowVoltCursorB, kCmdSetDisplayRange, kCmdGraphSettings};
        for (int id = kTimeStepFirst; id <= kTimeStepLast; ++id)
            v.push_back(id);
        for (int id = kVoltStepFirst; id <= kVoltStepLast; ++id)
            v.push_back(id);
        for (int id = kJumpCursorA; id <= kJumpPostTrigger; ++id)
            v.push_back(id);
        for (int id = kJumpPercentFirst; id <= kJumpPercentLast; ++id)
            v.push_back(id);
        for (int id = kGroupFirst; id <= kGroupLast; ++id)
            v.push_back(id);
        for (int id = kCmdModeFirst; id <= kCmdModeLast; ++id)
            v.push_back(id);
        return v;
    }();
    return ids;
}

bool CWaveView::IsCheckedCommand(int id)
{
    return id == kWhole || id == kZoomMode || IsOperationModeCommand(id) || InRange(id, kShowCursorA, kShowCursorB) ||
           InRange(id, kShowVoltCursorA, kShowVoltCursorB) || InRange(id, kTimeStepFirst, kTimeStepLast) ||
           InRange(id, kVoltStepFirst, kVoltStepLast) || InRange(id, kGroupFirst, kGroupLast);
}

bool CWaveView::OnCursorZoomCommand(int id)
{
    if (IsOperationModeCommand(id))
        return OnOperationModeCommand(id);
    TimeMagnification& t = state_.time;
    VoltMagnification& v = state_.volt;
    const std::uint32_t total = state_.facts.dataCount;
    switch (id) {
    case kZoomIn:
        if (t.step < t.highest)
            SetTimeMagnification(t.step + 1, -1, true);
        return true;
    case kZoomOut:
        if (t.step > t.lowest)
            SetTimeMagnification(t.step - 1, -1, true);
        return true;
    case kWhole: {
        int step = 0;
        FindWholeStep(&step);
        if (step != t.step) {
            t.step = step;
            UpdateLayout(true, true);
            UpdateFrameTitle();
        }
        return true;
    }
    case kVoltZoomIn:
        if (v.step < v.highest)
            SetVoltMagnification(v.step + 1, -1, true);
        return true;
    case kVoltZoomOut:
        if (v.step > v.lowest)
            SetVoltMagnification(v.step - 1, -1, true);
        return true;
    case kJumpCursorA:
    case kJumpCursorB: {
        const std::int64_t p = GetTimeCursor(id - kJumpCursorA);
        if (p >= 0)
            JumpTo(static_cast<std::uint32_t>(p), 0);
        return true;
    }
    case kJumpSectionStart:
    case kJumpSectionEnd: {
        const std::int64_t p = id == kJumpSectionStart ? state_.sectionStart : state_.sectionEnd;
        if (p >= 0)
            JumpTo(static_cast<std::uint32_t>(p), 0);
        return true;
    }
    case kJumpSearchPoint:
        if (state_.searchPoint >= 0)
            JumpTo(static_cast<std::uint32_t>(state_.searchPoint), 0);
        return true;
    case kJumpTrigger:
        JumpTo(static_cast<std::uint32_t>(state_.facts.startTrigger), 0);
        return true;
    case kJumpPostTrigger:
        JumpTo(static_cast<std::uint32_t>(state_.facts.postTrigger), 0);
        return true;
    case kZoomMode: {
        const bool on = !settings_.zoomMode;
        settings_.zoomMode = on;
        for (CWaveView* pane : SiblingPanes())
            pane->settings_.zoomMode = on;
        return true;
    }
    case kRangeBetweenAb: {
        std::uint32_t first = 0, last = 0;
        const WaveCursor& a = state_.timeCursors[0];
        const WaveCursor& b = state_.timeCursors[1];
        if (RangeBetweenCursors(a.shown, a.position, b.shown, b.position, total, &first, &last) &&
            !(first == state_.displayFirst && last == state_.displayLast))
            SetDisplayRange(first, last, true, true);
        return true;
    }
    case kRangeBetweenSection: {
        const auto first = static_cast<std::uint32_t>(std::max<std::int64_t>(0, state_.sectionStart));
        const auto last = static_cast<std::uint32_t>(std::max<std::int64_t>(0, state_.sectionEnd));
        if (!(first == state_.displayFirst && last == state_.displayLast))
            SetDisplayRange(first, last, true, true);
        return true;
    }
    case kRangeReset:
        if (total > 0 && !(state_.displayFirst == 0 && state_.displayLast == total - 1))
            SetDisplayRange(0, total - 1, true, true);
        return true;
    case kEditGroupName: return true;
    case kCmdSetDisplayRange: OnSetDisplayRange(); return true;
    case kCmdGraphSettings: OnGraphSettings(); return true;
    case kShowCursorA:
    case kShowCursorB: {
        const int k = id - kShowCursorA;
        ShowCursor(k, !IsCursorShown(k), true, true, true);
        if (doc_)
            doc_->UpdateTimeCursorDisplays(k);
        return true;
    }
    case kShowVoltCursorA:
    case kShowVoltCursorB: {
        const int k = id - kShowVoltCursorA;
        ShowVoltCursor(k, !IsVoltCursorShown(k), true, true, true);
        return true;
    }
    default: break;
    }
    if (InRange(id, kTimeStepFirst, kTimeStepLast)) {
        const int step = id - kTimeStepFirst;
        if (step >= t.lowest && step <= t.highest)
            SetTimeMagnification(step, -1, true);
        return true;
    }
    if (InRange(id, kVoltStepFirst, kVoltStepLast)) {
        SetVoltMagnification(id - kVoltStepFirst, -1, true);
        return true;
    }
    if (InRange(id, kJumpPercentFirst, kJumpPercentLast)) {
        if (state_.SampleCount() > 0)
            JumpTo(RangeFractionSample(state_.displayFirst, state_.SampleCount(),
                                       kJumpFractions[id - kJumpPercentFirst]),
                   0);
        return true;
    }
    // Only group S1 is ever shown; the group commands and the unused jumps are accepted and do nothing.
    return InRange(id, kGroupFirst, kGroupLast) || InRange(id, kJumpUnusedFirst, kJumpUnusedLast);
}

bool CWaveView::OnUpdateCursorZoomCommand(int id, CommandState& ui) const
{
    const TimeMagnification& t = state_.time;
    const VoltMagnification& v = state_.volt;
    const auto inDisplay = [this](std::int64_t p) {
        return state_.SampleCount() > 0 && p >= state_.displayFirst && p <= state_.displayLast;
    };
    const auto check = [&ui](bool on) {
        ui.checkable = true;
        ui.checked = on;
    };
    ui = {};
    if (IsOperationModeCommand(id)) {
        OnUpdateOperationModeCommand(id, ui);
        return true;
    }
    switch (id) {
    case kZoomIn: ui.enabled = t.step < t.highest; return true;
    case kZoomOut: ui.enabled = t.step > t.lowest; return true;
    case kWhole: {
        int step = 0;
        ui.enabled = FindWholeStep(&step);
        check(ui.enabled && step == t.step);
        return true;
    }
    case kVoltZoomIn: ui.enabled = v.step != v.highest; return true;
    case kVoltZoomOut: ui.enabled = v.step != v.lowest; return true;
    case kJumpCursorA:
    case kJumpCursorB: ui.enabled = IsCursorShown(id - kJumpCursorA); return true;
    case kJumpSectionStart:
    case kJumpSectionEnd: ui.enabled = settings_.saveMarker; return true;
    case kJumpSearchPoint: ui.enabled = state_.searchShown && inDisplay(state_.searchPoint); return true;
    case kJumpTrigger:
        ui.enabled = settings_.trigMarker && state_.facts.hasStartTrigger &&
                     inDisplay(static_cast<std::int64_t>(static_cast<std::uint32_t>(state_.facts.startTrigger)));
        return true;
    case kJumpPostTrigger:
        ui.enabled = settings_.trigMarker && state_.facts.hasPostTrigger &&
                     inDisplay(static_cast<std::int64_t>(static_cast<std::uint32_t>(state_.facts.postTrigger)));
        return true;
    case kZoomMode: check(settings_.zoomMode); return true;
    case kRangeBetweenAb: ui.enabled = IsCursorShown(0) || IsCursorShown(1); return true;
    case kRangeBetweenSection: return true;
    case kCmdSetDisplayRange: ui.enabled = state_.facts.dataCount > 0; return true;
    case kCmdGraphSettings: ui.enabled = doc_ != nullptr; return true;
    case kRangeReset:
        ui.enabled = !(state_.displayFirst == 0 && state_.displayLast == state_.facts.dataCount - 1);
        return true;
    case kEditGroupName: return true;
    case kShowCursorA:
    case kShowCursorB: check(IsCursorShown(id - kShowCursorA)); return true;
    case kShowVoltCursorA:
    case kShowVoltCursorB: check(IsVoltCursorShown(id - kShowVoltCursorA)); return true;
    default: break;
    }
    if (InRange(id, kTimeStepFirst, kTimeStepLast)) {
        const int step = id - kTimeStepFirst;
        ui.enabled = step >= t.lowest && step <= t.highest;
        check(step == t.step);
        return true;
    }
    if (InRange(id, kVoltStepFirst, kVoltStepLast)) {
        check(id - kVoltStepFirst == v.step);
        return true;
    }
    if (InRange(id, kJumpPercentFirst, kJumpPercentLast))
        return true;
    if (InRange(id, kGroupFirst, kGroupLast)) {
        check(id - kGroupFirst == GetWaveGroup());
        return true;
    }
    return InRange(id, kJumpUnusedFirst, kJumpUnusedLast);
}

}  // namespace quon
