// The view's small accessors, out of line so that wave_view.h needs only forward declarations of the
// types its state is made of.
#include "views/wave/wave_view_p.h"

namespace quon {

// Only the pointer is kept. OnCapture tests it before showing the failure text, so with a null
// sink a failed capture ends without a message.
void CWaveView::SetMessageSink(IMessageSink* sink) { d_->messages_ = sink; }

void CWaveView::SetScrollSync(CScrollSync* sync) { d_->scrollSync_ = sync; }

CScrollSync* CWaveView::GetScrollSync() const { return d_->scrollSync_; }

// Hands out the live state, not a copy. A write through it is seen at once by getters such as
// GetGraphCount and GetSearchPoint, but nothing here recalculates or repaints after it.
WaveViewState& CWaveView::State() { return d_->state_; }

const WaveViewState& CWaveView::State() const { return d_->state_; }

// Gives direct write access to the settings that the look, gauge and notation getters read. A
// change made this way skips the follow-up work that ChangeGaugeNumber does, namely recalculating
// the gauge width and saving.
WaveViewSettings& CWaveView::Settings() { return d_->settings_; }

const WaveViewSettings& CWaveView::Settings() const { return d_->settings_; }

const WaveLayout& CWaveView::Layout() const { return d_->layout_; }

const TimeScrollBarState& CWaveView::ScrollBar() const { return d_->scrollBar_; }

void CWaveView::SetProfile(Profile* profile) { d_->profile_ = profile; }

bool CWaveView::IsImageValid() const { return d_->imageValid_; }

bool CWaveView::IsRendering() const { return d_->rendering_; }

void CWaveView::SetSizing(bool sizing) { d_->sizing_ = sizing; }

bool CWaveView::IsSizing() const { return d_->sizing_; }

bool CWaveView::IsEnvelopeDue() const { return d_->envelopeDue_; }

// Any nonzero row selects the second rectangle: 0 gives index 0, while 1, 5 and -1 all give index
// 1. The index therefore cannot leave that pair, whatever the caller passes.
Rect CWaveView::StatusBarRectOf(int row) const { return d_->statusBars_[row ? 1 : 0]; }

CQuonDoc* CWaveView::Document() const { return d_->doc_; }

QScrollBar* CWaveView::TimeScrollBar() const { return d_->timeBar_; }

int CWaveView::GetTimeNotation() const { return d_->settings_.timeNotation; }

int CWaveView::GetTimeType() const { return d_->settings_.timeType; }

int CWaveView::GetRemarkType() const { return d_->settings_.remarkType; }

int CWaveView::GetSelectedEventMark() const { return d_->selectedEventMark_; }

const QString& CWaveView::CaptionText() const { return d_->captionText_; }

void CWaveView::SetOverlaySource(const IWaveOverlaySource* source) { d_->overlay_ = source; }

const ChMarkerMetrics& CWaveView::ChMarkerSizes() const { return d_->chMarkerMetrics_; }

// Reads entry 0 of the gauges, the same entry that GetGaugeNumber reads and ChangeGaugeNumber
// writes.
int CWaveView::GetGaugeType() const { return d_->settings_.gauges[0].type; }

// Returns the view's own vector. References or iterators into it stop being valid if the view
// refills it, so copy what must outlive the call.
const std::vector<int>& CWaveView::RemarkRowTable() const { return d_->remarkRows_; }

const std::vector<QString>& CWaveView::RemarkRowTexts() const { return d_->remarkTexts_; }

const Rect& CWaveView::TimeAxisTextRect() const { return d_->timeAxisTextRect_; }

int CWaveView::GetTimeMagnification() const { return d_->state_.time.step; }

int CWaveView::GetMinRatioIndex() const { return d_->state_.time.lowest; }

int CWaveView::GetMaxRatioIndex() const { return d_->state_.time.highest; }

int CWaveView::GetGraphCount() const { return d_->state_.graphCount; }

CQuonDoc* CWaveView::GetDocument() const { return d_->doc_; }

// Asks volt for its current entry on each call, so the result follows a change of that entry.
double CWaveView::GetVerticalSpan() const { return d_->state_.volt.Current().divisions; }

int CWaveView::GetChSetRow() const { return d_->chSetRow_; }

void CWaveView::SetChSetRow(int row) { d_->chSetRow_ = row; }

int CWaveView::GetGaugeNumber() const { return d_->settings_.gauges[0].multiNum; }

bool CWaveView::IsLogicPositionPercent() const { return d_->state_.facts.CalcFormat(); }

int CWaveView::GetSrchLevelRow() const { return d_->srchLevelRow_; }

void CWaveView::SetSrchLevelRow(int row) { d_->srchLevelRow_ = row; }

// Builds a separate value from the settings. Editing it changes nothing in the view until it is
// handed back through SetTitleLook.
TitleCommentLook CWaveView::GetTitleLook() const { return TitleCommentLook::FromSettings(d_->settings_); }

// Writes the look into the settings in memory. Saving and redrawing are not started here, so they
// are left to the caller.
void CWaveView::SetTitleLook(const TitleCommentLook& look) { look.StoreTo(d_->settings_); }

GraphNameLook CWaveView::GetGraphNameLook() const { return GraphNameLook::FromSettings(d_->settings_); }

void CWaveView::SetGraphNameLook(const GraphNameLook& look) { look.StoreTo(d_->settings_); }

// The braces fill the result by position, text colour first and font second, so this line must
// follow any reordering in LegendLook.
LegendLook CWaveView::GetLegendLook() const { return {d_->settings_.remarkTextColor, d_->settings_.remarkFont}; }

CommentDefaults CWaveView::GetCommentDefaults() const { return CommentDefaults::FromSettings(d_->settings_); }

void CWaveView::SetCommentDefaults(const CommentDefaults& defaults) { defaults.StoreTo(d_->settings_); }

Rect CWaveView::GetTitleBand() const { return d_->layout_.titleBand; }

// Counts the graphs of the finished layout and gives 0 until laidOut_ is set. With four graphs in
// the state but no layout yet, GetGraphCount returns 4 and this returns 0.
int CWaveView::GetNameGraphCount() const { return d_->laidOut_ ? d_->layout_.graphCount : 0; }

LogFont CWaveView::GetValueEditFont() const { return d_->settings_.gageFont; }

std::int64_t CWaveView::GetSearchPoint() const { return d_->state_.searchPoint; }

bool CWaveView::IsSearchPointShown() const { return d_->state_.searchShown; }

const WaveMarkerState& CWaveView::Markers() const { return d_->markers_; }

WaveMarkerState& CWaveView::Markers() { return d_->markers_; }

const WaveContextState& CWaveView::ContextState() const { return d_->context_; }

QLineEdit* CWaveView::TimeCaptionEdit() const { return d_->captionEdit_; }

int CWaveView::GetOperationMode() const { return d_->opMode_.mode; }

int CWaveView::GetCommentKind() const { return d_->opMode_.commentKind; }

// Any nonzero autoScroll_ counts as scrolling. The speed index is a separate field, so it says
// nothing about whether scrolling is running.
bool CWaveView::IsAutoScrolling() const { return d_->autoScroll_ != 0; }

int CWaveView::AutoScrollSpeedIndex() const { return d_->autoScrollSpeed_; }

void CWaveView::SetViewHost(IWaveViewHost* host) { d_->viewHost_ = host; }

IWaveViewHost* CWaveView::ViewHost() const { return d_->viewHost_; }

const CalcSettings& CWaveView::GetCalcSettings() const { return d_->calcSettings_; }

// Replaces the whole set, and a reference obtained earlier from GetCalcSettings() shows the new
// values. The flag behind IsCalcSettingsLoaded is left as it was.
void CWaveView::SetCalcSettings(const CalcSettings& settings) { d_->calcSettings_ = settings; }

bool CWaveView::IsCalcSettingsLoaded() const { return d_->calcSettingsLoaded_; }

bool CWaveView::IsDetailPrint() const { return d_->detailPrint_; }

const IPrintViewSource& CWaveView::PrintSource() const { return d_->printSource_; }

void CWaveView::SetDetailPrint(bool detail) { d_->detailPrint_ = detail; }

bool CWaveView::IsPreviewing() const { return d_->previewing_; }

bool CWaveView::RemarkShown() const { return d_->settings_.remark; }

bool CWaveView::GaugesShown() const { return d_->state_.gaugeBandShown; }

// Drawing into a metafile counts as paper even when paperPass_ is clear, so either condition is
// enough.
bool CWaveView::OnPaper() const { return d_->paperPass_ || IsDrawingMetafile(); }

// Fills the caller's own object, which later changes to the view do not reach, unlike the overload
// that returns a reference. The result is true on every call; whether the settings were loaded is
// answered by IsCalcSettingsLoaded.
bool CWaveView::GetCalcSettings(CalcSettings& settings) const
{
    settings = d_->calcSettings_;
    return true;
}

}  // namespace quon
