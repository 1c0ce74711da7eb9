// The time-axis view as one pane of its frame: the document it shows, the setters that pass a change on to
// the sibling panes, the caption strip's text, the time scroll bar, and what the application and the
// document ask of a view.
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"

#include "common/file_path.h"
#include "document/wave_setting_file.h"
#include "views/wave/caption_strip_pane.h"
#include "views/common/core/head_info_setup_source.h"
#include "views/common/core/wave_frame_texts.h"
#include "views/common/core/wave_graph_mapping.h"
#include "views/common/core/wave_header_store.h"
#include "views/wave/core/wave_pane_grid.h"
#include "views/wave/core/wave_scroll_action.h"

#include <QGuiApplication>
#include <QScrollBar>

#include <algorithm>
#include <typeinfo>

namespace quon {

// ---------------------------------------------------------------------------------------------------------
// Document

void CWaveView::AttachDocument(CQuonDoc* doc)
{
    if (doc_ == doc)
        return;
    if (doc_)
        doc_->RemoveView(this);
    doc_ = doc;
    if (!doc_) {
        SetSampleSource(nullptr);
        docSource_.reset();
        return;
    }
    doc_->AddView(this);
    SetDocumentPath(doc_->GetPathName());
    docSource_ = std::make_unique<SampleSourceOf<CQuonDoc>>(*doc_);
    SetSampleSource(docSource_.get());
}

CWaveChildFrame* CWaveView::ParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CWaveChildFrame*>(w))
            return frame;
    return nullptr;
}

void CWaveView::SetupViewFromHeader() { SetupFromDocumentHeader(true); }

void CWaveView::SetupFromDocumentHeader(bool takeSection)
{
    if (!doc_)
        return;
    WaveSetupOptions options;
    options.takeSection = takeSection;
    options.restoreGauges = viewHost_ && viewHost_->GetRestoreWaveGageSetting();
    const HeadInfoSetupSource source(doc_->Header(0), doc_->ViewState());
    SetupFromHeader(source, options);
    TakeCommentsFromHeader(doc_->ViewState());
    TakeHeaderSettings();
    UpdateRangeText();
    doc_->UpdateToolDlgs(0);
}

void CWaveView::CopyFromFirstPane(const CWaveView& first)
{
    CopyFirstPaneSettings(first.settings_, settings_);
    markers_.timeFlagsDrawn = first.markers_.timeFlagsDrawn;
    markers_.voltFlagsDrawn = first.markers_.voltFlagsDrawn;
    state_.sectionStart = first.state_.sectionStart;
    state_.sectionEnd = first.state_.sectionEnd;
    state_.gaugeBandShown = first.state_.gaugeBandShown;
    state_.gaugeBandWidth = first.state_.gaugeBandWidth;
    calcSettings_ = first.calcSettings_;
    calcSettingsLoaded_ = true;
    if (auto* strip = qobject_cast<CCaptionStripPane*>(parentWidget()))
        strip->ShowCaptionStrip(settings_.showSubTitle);
    ApplySettings();
}

void CWaveView::AutoLoadTemplate(bool split)
{
    if (!doc_ || !viewHost_)
        return;
    if (viewHost_->IsShiftKeyDown()) {
        viewHost_->SetWaveTemplateFile({});
        return;
    }
    const int views = doc_->CountViews(DocViewXy) + doc_->CountViews(DocViewLogging) + doc_->CountViews(DocViewWave);
    const std::string path = viewHost_->GetWaveTemplateFile();
    if (!viewHost_->GetAutoLoadWaveTemplate() || path.empty() || split || views > 1)
        return;
    NullMessageSink quiet;
    if (!ReadWaveSettingFile(doc_->Header(0), doc_->ViewState(), path, true, messages_ ? *messages_ : quiet))
        viewHost_->SetWaveTemplateFile({});
}

void CWaveView::OnInitialUpdate()
{
    CWaveChildFrame* frame = ParentFrame();
    CWaveView* first = frame && frame->GetPaneCount() > 1 ? frame->GetPaneView(0) : nullptr;
    if (first == this)
        first = nullptr;
    const bool split = frame && frame->GetPaneCount() > 1;
    if (first)
        CopyFromFirstPane(*first);
    AutoLoadTemplate(split);
    if (!split)
        AutoLoadCalcSettings();
    if (doc_) {
        SetupFromDocumentHeader(!split);
        if (frame)
            frame->UpdateStatusBar(&doc_->Header(0), true);
    }
    // The header's cursors are pane 0's only after Split Window stored them; a pane dragged out of the
    // splitter box shows pane 0's as well.
    if (first) {
        state_.timeCursors = first->state_.timeCursors;
        state_.voltCursors = first->state_.voltCursors;
        state_.searchPoint = first->state_.searchPoint;
        state_.searchShown = first->state_.searchShown;
    }
    TakeRememberedSyncPosition();
    ClampCursors();
    state_.NormaliseSection();
    UpdateLayout(true, isVisible());
    UpdateFrameTitle();
}

void CWaveView::TakeRememberedSyncPosition()
{
    if (!scrollSync_ || !scrollSync_->IsSyncMode() || scrollSync_->LastPosition() == -1 ||
        scrollSync_->LastStep() == -1 || scrollSync_->LastStepKey() == -1)
        return;
    // The position a synchronisation gives depends on the samples a screen holds: the layout comes first.
    UpdateLayout(true, false);
    std::int64_t position = 0;
    if (TakeSyncStep(scrollSync_->LastPosition(), scrollSync_->LastStep(), scrollSync_->LastStepKey(), nullptr,
                     &position))
        state_.scrollPosition = position;
}

void CWaveView::ResetFromHeader(int, bool relayout, bool redraw)
{
    SetupViewFromHeader();
    if (CWaveChildFrame* frame = ParentFrame(); frame && doc_)
        frame->UpdateStatusBar(&doc_->Header(0), true);
    if (relayout) {
        ClampCursors();
        state_.NormaliseSection();
        UpdateLayout(true, redraw);
        UpdateFrameTitle();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Siblings

std::vector<CWaveView*> CWaveView::SiblingPanes() const
{
    std::vector<CWaveView*> panes;
    CWaveChildFrame* frame = ParentFrame();
    if (!frame)
        return panes;
    for (int i = 0; i < kMaxPanes; ++i) {
        CWaveView* pane = frame->GetPaneView(i);
        if (pane && pane != this && typeid(*pane) == typeid(*this))
            panes.push_back(pane);
    }
    return panes;
}

void CWaveView::RefreshSiblingViews(int hint)
{
    for (CWaveView* pane : SiblingPanes())
        pane->RefreshView(hint);
}

void CWaveView::SetAnalogColor(int block, int channel, ColorRef color, int)
{
    SetAnalogColorAtPanes(static_cast<unsigned>(FindAnalogIndex(block, channel)), color, true);
}
void CWaveView::SetPulseColor(int block, int channel, ColorRef color, int)
{
    SetPulseColorAtPanes(static_cast<unsigned>(FindPulseIndex(block, channel)), color, true);
}
void CWaveView::SetLogicColor(int block, int channel, ColorRef color, int)
{
    SetLogicColorAtPanes(static_cast<unsigned>(FindLogicIndex(block, channel)), color, true);
}

void CWaveView::SetAnalogColorAtPanes(unsigned position, ColorRef color, bool propagate)
{
    SetAnalogColorAt(position, color);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetAnalogColorAtPanes(position, color, false);
}

void CWaveView::SetPulseColorAtPanes(unsigned position, ColorRef color, bool propagate)
{
    SetPulseColorAt(position, color);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetPulseColorAtPanes(position, color, false);
}

void CWaveView::SetLogicColorAtPanes(unsigned position, ColorRef color, bool propagate)
{
    SetLogicColorAt(position, color);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetLogicColorAtPanes(position, color, false);
}

void CWaveView::SetAnalogZoom(int block, int channel, double zoom)
{
    SetAnalogZoomAtPanes(static_cast<unsigned>(FindAnalogIndex(block, channel)), zoom, true);
}
void CWaveView::SetPulseZoom(int block, int channel, double zoom)
{
    SetPulseZoomAtPanes(static_cast<unsigned>(FindPulseIndex(block, channel)), zoom, true);
}
void CWaveView::SetAnalogPosition(int block, int channel, double position)
{
    SetAnalogPositionAtPanes(static_cast<unsigned>(FindAnalogIndex(block, channel)), position, true);
}
void CWaveView::SetPulsePosition(int block, int channel, double position)
{
    SetPulsePositionAtPanes(static_cast<unsigned>(FindPulseIndex(block, channel)), position, true);
}

void CWaveView::SetAnalogZoomAtPanes(unsigned position, double zoom, bool propagate)
{
    SetAnalogZoomAt(position, zoom);
    if (propagate)
        for (CWaveView* pane : SiblingPanes()) {
            pane->SetAnalogZoomAtPanes(position, zoom, false);
            CopyChannelScale(pane, position);
        }
}

void CWaveView::SetPulseZoomAtPanes(unsigned position, double zoom, bool propagate)
{
    SetPulseZoomAt(position, zoom);
    if (propagate)
        for (CWaveView* pane : SiblingPanes()) {
            pane->SetPulseZoomAtPanes(position, zoom, false);
            CopyChannelScale(pane, position);
        }
}

void CWaveView::SetAnalogPositionAtPanes(unsigned position, double zero, bool propagate)
{
    SetAnalogPositionAt(position, zero);
    if (propagate)
        for (CWaveView* pane : SiblingPanes()) {
            pane->SetAnalogPositionAtPanes(position, zero, false);
            CopyChannelScale(pane, position);
        }
}

void CWaveView::SetPulsePositionAtPanes(unsigned position, double zero, bool propagate)
{
    SetPulsePositionAt(position, zero);
    if (propagate)
        for (CWaveView* pane : SiblingPanes()) {
            pane->SetPulsePositionAtPanes(position, zero, false);
            CopyChannelScale(pane, position);
        }
}

namespace {

void CopyScaleFields(const CChDispInfo& from, CChDispInfo& to)
{
    to.zoom = from.zoom;
    to.position = from.position;
    to.variable = from.variable;
    to.upper[0] = from.upper[0];
    to.lower[0] = from.lower[0];
    to.variableZoom = from.variableZoom;
    to.variablePosition = from.variablePosition;
    to.zoomIndex = from.zoomIndex;
    to.positionPercent = from.positionPercent;
}

}  // namespace

void CWaveView::CopyChannelScale(CWaveView* target, unsigned position) const
{
    if (!target || target == this)
        return;
    if (const CChDispInfo* from = AnalogRecordAt(position))
        if (CChDispInfo* to = target->AnalogRecordAt(position))
            CopyScaleFields(*from, *to);
    if (const CChDispInfo* from = PulseRecordAt(position))
        if (CChDispInfo* to = target->PulseRecordAt(position))
            CopyScaleFields(*from, *to);
    LayoutGraphs(*target, target->State().MappingInput());
}

// ---------------------------------------------------------------------------------------------------------
// Logic units

std::vector<int> CWaveView::LogicUnitPositions(int block, int unit) const
{
    int first = 4 * unit;
    int count = 4;
    if (state_.facts.dataFormat == 14 && unit > 3) {
        first = 16 * (unit / 4);
        count = 16;
    }
    std::vector<int> positions;
    for (int c = first; c < first + count; ++c) {
        const int p = FindLogicIndex(block, c);
        if (p >= 0)
            positions.push_back(p);
    }
    return positions;
}

int CWaveView::GetLogicGraph(int block, int unit) const
{
    const CChDispInfo* r = LogicRecord(block, 4 * unit);
    return r ? r->graph : 0;
}

int CWaveView::GetLogicDivGraph(int block, int unit, int k) const
{
    const CChDispInfo* r = LogicRecord(block, 4 * unit);
    return r && k >= 0 && k < kGraphCountMax ? r->divGraph[static_cast<std::size_t>(k)] : 0;
}

void CWaveView::SetLogicGraph(int block, int unit, int graph)
{
    const int k = std::clamp(state_.graphCount, 1, kGraphCountMax) - 1;
    for (const int p : LogicUnitPositions(block, unit))
        if (CChDispInfo* r = LogicRecordAt(static_cast<unsigned>(p))) {
            r->graph = graph;
            r->divGraph[static_cast<std::size_t>(k)] = graph;
        }
}

int CWaveView::GetLogicPosition(int block, int unit) const
{
    const CChDispInfo* r = LogicRecord(block, 4 * unit);
    return r ? r->logicPosition : 0;
}

int CWaveView::GetLogicDivPosition(int block, int unit, int k) const
{
    const CChDispInfo* r = LogicRecord(block, 4 * unit);
    return r && k >= 0 && k < kGraphCountMax ? r->logicDivPosition[static_cast<std::size_t>(k)] : 0;
}

void CWaveView::SetLogicPosition(int block, int unit, int position)
{
    const int k = std::clamp(state_.graphCount, 1, kGraphCountMax) - 1;
    for (const int p : LogicUnitPositions(block, unit))
        if (CChDispInfo* r = LogicRecordAt(static_cast<unsigned>(p))) {
            r->logicPosition = position;
            r->logicDivPosition[static_cast<std::size_t>(k)] = position;
        }
}

// ---------------------------------------------------------------------------------------------------------
// Notation, remark, title, event mark

void CWaveView::SetTimeNotation(int notation, bool redraw, bool propagate)
{
    if (settings_.timeNotation == notation)
        return;
    settings_.timeNotation = notation;
    if (redraw)
        DrawParts(kPartTimeAxis, kPartTimeAxis);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetTimeNotation(notation, true, false);
}

void CWaveView::SetRemarkType(int type, bool redraw, bool propagate)
{
    if (settings_.remarkType == type)
        return;
    settings_.remarkType = type;
    if (redraw)
        DrawParts(kPartRemark, kPartRemark);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetRemarkType(type, true, false);
}

void CWaveView::SetTitleComment(const std::string& title, bool redraw, bool notifyAll)
{
    if (doc_)
        doc_->Header(0).SetTitle(title);
    if (redraw) {
        RedrawTitle();
        UpdateFrameTitle();
    }
    if (notifyAll && doc_)
        doc_->RedrawTitleComments();
}

void CWaveView::CommitTitleEdit()
{
    if (!TitleEdit())
        return;
    const std::string text = GetTitleEditText().toStdString();
    EndTitleEdit();
    SetTitleComment(text, true, true);
}

void CWaveView::SetSelectedEventMark(int mark, bool redraw)
{
    if (selectedEventMark_ == mark)
        return;
    selectedEventMark_ = mark;
    if (redraw)
        DrawParts(kPartUpperMarkers, kPartUpperMarkers);
}

void CWaveView::RedrawTitle() { DrawParts(kPartTitle, kPartTitle); }

void CWaveView::RedrawGraphNames() { DrawParts(0, kPartGraphs); }

void CWaveView::UpdateFrameTitle()
{
    std::string title;
    int composeCount = 0;
    if (doc_) {
        title = doc_->Header(0).GetTitle();
        composeCount = doc_->Synthesized ? doc_->ComposeCount : 0;
    }
    const int step = state_.time.step;
    const std::string label = step >= 0 && step < kTimeStepMax ? state_.time.label[static_cast<std::size_t>(step)] : "";
    captionText_ = QString::fromStdString(WaveViewCaption(title, label, state_.time.Current(), composeCount));
    emit captionChanged(captionText_);
}

// ---------------------------------------------------------------------------------------------------------
// What the application and the document read

std::uint8_t CWaveView::GetAnalogShow(int block, int channel) const { return WaveDisplayRecords::GetAnalogShow(block, channel); }
std::uint8_t CWaveView::GetPulseShow(int block, int channel) const { return WaveDisplayRecords::GetPulseShow(block, channel); }
std::uint8_t CWaveView::GetLogicShow(int block, int channel) const { return WaveDisplayRecords::GetLogicShow(block, channel); }

void CWaveView::StoreSaveRangeToHeader(const CWaveHeadInfo& header, HeadViewState& view) const
{
    quon::StoreSaveRangeToHeader(state_, settings_.saveMarker, header.DataLength, view);
}

void CWaveView::StoreViewSettingsToHeader(CWaveHeadInfo& header, HeadViewState& view) const
{
    quon::StoreViewSettingsToHeader(state_, settings_, *this, header, view);
}

void CWaveView::StoreCursorsToHeader(HeadViewState& view) const { quon::StoreCursorsToHeader(state_, view); }

std::int32_t CWaveView::GetDisplayStartIndex() const
{
    return static_cast<std::int32_t>(DisplayStartIndex(state_.ScrollFrame(), state_.scrollPosition));
}

ViewRecordRange CWaveView::GetRecordRange() const
{
    ViewRecordRange r;
    r.first = state_.displayFirst;
    r.last = state_.displayLast;
    r.sectionStart = state_.sectionStart;
    r.sectionEnd = state_.sectionEnd;
    r.sectionShown = settings_.saveMarker;
    return r;
}

std::string CWaveView::GetRatioText(int index) const
{
    if (index < 0 || index >= kTimeStepMax)
        return {};
    const StepRatio r = state_.time.ratio[static_cast<std::size_t>(index)];
    return std::to_string(r.denominator) + ":" + std::to_string(r.numerator);
}

int CWaveView::GetLogicPositionCount() const { return state_.volt.LogicRowsFor(state_.graphCount); }

// ---------------------------------------------------------------------------------------------------------
// Time scroll bar

void CWaveView::PlaceTimeScrollBar()
{
    if (!timeBar_)
        return;
    const Rect& r = layout_.timeScrollBar;
    syncingBar_ = true;
    timeBar_->setRange(scrollBar_.minimum, scrollBar_.LastValue());
    timeBar_->setPageStep(std::max(1, scrollBar_.page));
    timeBar_->setSingleStep(1);
    timeBar_->setValue(scrollBar_.value);
    syncingBar_ = false;
    const QPoint origin = ImageOrigin();
    timeBar_->setGeometry(r.left + origin.x(), r.top + origin.y(), r.Width(), r.Height());
    timeBar_->setVisible(scrollBar_.visible && !r.IsEmpty());
}

void CWaveView::OnHScroll(int code)
{
    if (rendering_ || !scrollBar_.active || !timeBar_)
        return;
    TimeScrollBarInput in;
    in.minimum = scrollBar_.minimum;
    in.maximum = scrollBar_.maximum;
    in.page = scrollBar_.page;
    in.position = scrollBar_.value;
    in.trackPosition = timeBar_->sliderPosition();
    in.dataCount = static_cast<std::int64_t>(state_.SampleCount()) / std::max<std::int64_t>(1, scrollBar_.factor);
    in.ratio = state_.time.Current();
    const int result = static_cast<int>(TimeScrollTarget(code, in));
    if (result == scrollBar_.value) {
        // The bar's own idea of a move is taken back.
        syncingBar_ = true;
        timeBar_->setSliderPosition(result);
        syncingBar_ = false;
        return;
    }
    const std::int64_t oldPosition = state_.scrollPosition;
    const std::int64_t newPosition = scrollBar_.BarToPosition(result);
    DrawParts(kPartCursorLines, 0);
    scrollBar_.value = result;
    syncingBar_ = true;
    timeBar_->setSliderPosition(result);
    timeBar_->setValue(result);
    syncingBar_ = false;
    state_.scrollPosition = newPosition;
    const StepRatio ratio = state_.time.Current();
    const std::int64_t dx =
        (oldPosition - newPosition) / std::max(1, ratio.numerator) * std::max(1, ratio.denominator);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ScrollWaveImage(static_cast<int>(std::clamp<std::int64_t>(dx, -0x40000000, 0x40000000)), true);
    QGuiApplication::restoreOverrideCursor();
    CentreZoomPanes();
}

std::uint32_t CWaveView::GetChannelColor(int kind, int block, int channel) const
{
    switch (kind) {
    case 0: return GetAnalogColor(block, channel);
    case 1: return GetLogicColor(block, channel);
    case 2: return GetPulseColor(block, channel);
    default: return 0;
    }
}

}  // namespace quon
