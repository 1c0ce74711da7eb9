// Magnifications, graph count, band widths and the view's profile section.
#include "views/wave/wave_view.h"

#include "views/common/core/wave_layout.h"

namespace quon {

void CWaveView::SetTimeMagnification(int step, std::int64_t centreSample, bool sync)
{
    if (!state_.SetTimeMagnification(step, centreSample))
        return;
    scrollBar_ = TimeScrollBarFor(state_.ScrollFrame(), state_.scrollPosition, settings_.showTimeScrollBar);
    scrollBar_.value = scrollBar_.PositionToBar(state_.scrollPosition);
    // The bar's range, page and thumb follow the new step; a bar left at the old one stops short of the end.
    PlaceTimeScrollBar();
    DrawParts(0x34E, 0x34E);
    if (sync && scrollSync_)
        scrollSync_->SyncScrollAllViews(state_.scrollPosition, state_.time.step, state_.time.ratio[0].numerator);
    UpdateFrameTitle();
}

void CWaveView::SetVoltMagnification(int step, int, bool redraw)
{
    if (!state_.SetVoltMagnification(step, *this))
        return;
    UpdateFrameTitle();
    if (redraw)
        UpdateLayout(true, true);
}

void CWaveView::SetGraphCount(unsigned count, bool refresh)
{
    if (count == 0 || count > static_cast<unsigned>(kGraphCountLimit) || static_cast<int>(count) == state_.graphCount)
        return;
    if (refresh) {
        state_.SetGraphCount(static_cast<int>(count), *this);
        UpdateLayout(true, true);
        // The Waveform Control's Graph cells follow.
        if (doc_)
            doc_->RebuildChSetDlgList();
        return;
    }
    // Only the count and its volt step; the channels keep their graphs until assigned.
    state_.SelectGraphCount(static_cast<int>(count));
    WaveDisplayRecords::SetGraphCount(static_cast<int>(count));
    const GraphMappingInput mapping = state_.MappingInput();
    SetVerticalLayout(mapping.voltDivisions, mapping.scaleRatio);
    LayoutGraphs(*this, mapping);
}

void CWaveView::ApplyGraphCountAssignments()
{
    quon::ApplyGraphCountAssignments(*this, state_.graphCount);
    LayoutGraphs(*this, state_.MappingInput());
}

bool CWaveView::RecalcGaugeWidth(bool redraw)
{
    const bool changed = state_.RecalcGaugeWidth(settings_);
    if (redraw) {
        if (changed)
            UpdateLayout(true, true);
        else
            DrawParts(kPartGauges, kPartGauges);
    }
    return changed;
}

bool CWaveView::RecalcTimeAxisMargin(bool redraw)
{
    const bool changed = TimeLabelMargin(settings_) != timeLabelMargin_;
    timeLabelMargin_ = TimeLabelMargin(settings_);
    if (redraw) {
        if (changed)
            UpdateLayout(true, true);
        else
            DrawParts(kPartTimeAxis, kPartTimeAxis);
    }
    return changed;
}

std::uint32_t CWaveView::GetDisplayEndIndex() const
{
    return DisplayEndIndex(state_.ScrollFrame(), state_.scrollPosition);
}

bool CWaveView::IsIndexOnScreen(unsigned index, int, int)
{
    return quon::IsIndexOnScreen(state_.ScrollFrame(), state_.scrollPosition, index);
}

QPoint CWaveView::GetCommentAnchorPoint(int, int)
{
    return QPoint(layout_.graph[0].left + 10, layout_.graph[0].top + 100);
}

bool CWaveView::IsPointInGraph(QPoint pt) { return layout_.IsPointInGraph(pt.x(), pt.y()); }

void CWaveView::SaveViewSettings()
{
    if (!profile_)
        return;
    settings_.timeMag = state_.time.step;
    settings_.voltMag = state_.volt.step;
    settings_.wndBkgColor = Pens().WindowBkgColor();
    settings_.Save(*profile_);
}

}  // namespace quon
