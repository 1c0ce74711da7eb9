// Magnifications, graph count, band widths and the view's profile section.
#include "views/wave/wave_view_p.h"

#include "views/common/core/wave_layout.h"

namespace quon {

// The state takes the step first, and a refusal leaves bar, picture and title untouched.
// Everything after that is derived from the new state, so the order matters. With sync false the
// other views are not told.
void CWaveView::SetTimeMagnification(int step, std::int64_t centreSample, bool sync)
{
    if (!d_->state_.SetTimeMagnification(step, centreSample))
        return;
    // The bar is rebuilt from the new scroll frame before its value is set, because PositionToBar
    // converts by the bar's own scale.
    d_->scrollBar_ = TimeScrollBarFor(d_->state_.ScrollFrame(), d_->state_.scrollPosition, d_->settings_.showTimeScrollBar);
    d_->scrollBar_.value = d_->scrollBar_.PositionToBar(d_->state_.scrollPosition);
    // The bar's range, page and thumb follow the new step; a bar left at the old one stops short of the end.
    PlaceTimeScrollBar();
    DrawParts(0x34E, 0x34E);
    if (sync && d_->scrollSync_)
        d_->scrollSync_->SyncScrollAllViews(d_->state_.scrollPosition, d_->state_.time.step, d_->state_.time.ratio[0].numerator);
    UpdateFrameTitle();
}

// The title follows even when redraw is false; the caller then has to lay out the view itself. The
// second argument is ignored.
void CWaveView::SetVoltMagnification(int step, int, bool redraw)
{
    if (!d_->state_.SetVoltMagnification(step, *this))
        return;
    UpdateFrameTitle();
    if (redraw)
        UpdateLayout(true, true);
}

void CWaveView::SetGraphCount(unsigned count, bool refresh)
{
    // Compared while still unsigned, so a huge count is refused instead of turning negative in the
    // cast. The present count is also ignored, with or without refresh.
    if (count == 0 || count > static_cast<unsigned>(kGraphCountLimit) || static_cast<int>(count) == d_->state_.graphCount)
        return;
    if (refresh) {
        d_->state_.SetGraphCount(static_cast<int>(count), *this);
        UpdateLayout(true, true);
        // The Waveform Control's Graph cells follow.
        if (d_->doc_)
            d_->doc_->RebuildChSetDlgList();
        return;
    }
    // Only the count and its volt step; the channels keep their graphs until assigned.
    d_->state_.SelectGraphCount(static_cast<int>(count));
    // The records get the count too, and the mapping is read only after the state has changed, so
    // the layout works with the new count. Nothing is drawn on this path.
    WaveDisplayRecords::SetGraphCount(static_cast<int>(count));
    const GraphMappingInput mapping = d_->state_.MappingInput();
    SetVerticalLayout(mapping.voltDivisions, mapping.scaleRatio);
    LayoutGraphs(*this, mapping);
}

void CWaveView::ApplyGraphCountAssignments()
{
    quon::ApplyGraphCountAssignments(*this, d_->state_.graphCount);
    LayoutGraphs(*this, d_->state_.MappingInput());
}

// Tells whether the width changed. A new width moves the neighbouring bands and needs a full
// layout; otherwise redrawing the gauges is enough. With redraw false, a caller that gets true
// must lay out the view.
bool CWaveView::RecalcGaugeWidth(bool redraw)
{
    const bool changed = d_->state_.RecalcGaugeWidth(d_->settings_);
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
    // Compared before the member is overwritten on the next line; the other way round no change
    // would ever be seen.
    const bool changed = TimeLabelMargin(d_->settings_) != d_->timeLabelMargin_;
    d_->timeLabelMargin_ = TimeLabelMargin(d_->settings_);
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
    return DisplayEndIndex(d_->state_.ScrollFrame(), d_->state_.scrollPosition);
}

bool CWaveView::IsIndexOnScreen(unsigned index, int, int)
{
    return quon::IsIndexOnScreen(d_->state_.ScrollFrame(), d_->state_.scrollPosition, index);
}

QPoint CWaveView::GetCommentAnchorPoint(int, int)
{
    // A fixed offset into the first graph, whatever the arguments: with its corner at (60, 20) the
    // anchor is (70, 120).
    return QPoint(d_->layout_.graph[0].left + 10, d_->layout_.graph[0].top + 100);
}

bool CWaveView::IsPointInGraph(QPoint pt) { return d_->layout_.IsPointInGraph(pt.x(), pt.y()); }

void CWaveView::SaveViewSettings()
{
    if (!d_->profile_)
        return;
    // Steps and background colour live outside the settings while the view runs, so they are
    // copied in just before saving. Without a profile the settings stay as they were.
    d_->settings_.timeMag = d_->state_.time.step;
    d_->settings_.voltMag = d_->state_.volt.step;
    d_->settings_.wndBkgColor = Pens().WindowBkgColor();
    d_->settings_.Save(*d_->profile_);
}

}  // namespace quon
