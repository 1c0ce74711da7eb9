// The time-axis view as one pane of its frame: the document it shows, the setters that pass a change on to
// the sibling panes, the caption strip's text, the time scroll bar, and what the application and the
// document ask of a view.
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view_p.h"

#include "common/file_path.h"
#include "document/wave_setting_file.h"
#include "platform/text_codec.h"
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
    // Attaching the document already shown does nothing, so the view is not registered with it a
    // second time.
    if (d_->doc_ == doc)
        return;
    // The view leaves the old document's list while doc_ still points at that document; after the
    // next assignment it could no longer be reached from here.
    if (d_->doc_)
        d_->doc_->RemoveView(this);
    d_->doc_ = doc;
    // Detaching clears the sample source first and only then destroys docSource_, because source_
    // is a plain pointer that does not keep its object alive.
    if (!d_->doc_) {
        SetSampleSource(nullptr);
        d_->docSource_.reset();
        return;
    }
    d_->doc_->AddView(this);
    SetDocumentPath(d_->doc_->GetPathName());
    // The adapter holds a reference to the document and is owned by the view, while
    // SetSampleSource is given just the raw pointer. docSource_ therefore has to live as long as
    // that pointer is in use.
    d_->docSource_ = std::make_unique<SampleSourceOf<CQuonDoc>>(*d_->doc_);
    SetSampleSource(d_->docSource_.get());
}

// Climbs the chain of parent widgets until one is a CWaveChildFrame. A view placed outside such a
// frame gets null, so callers test the result before using it.
CWaveChildFrame* CWaveView::ParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CWaveChildFrame*>(w))
            return frame;
    return nullptr;
}

void CWaveView::SetupViewFromHeader() { SetupFromDocumentHeader(true); }

// Fills the view from header block 0 and the document's view state, and does nothing without a
// document. takeSection says whether the section is taken from the header as well; OnInitialUpdate
// passes false for a split window, so that a section copied from pane 0 is kept.
void CWaveView::SetupFromDocumentHeader(bool takeSection)
{
    if (!d_->doc_)
        return;
    WaveSetupOptions options;
    options.takeSection = takeSection;
    // Gauges are restored only when a host is set and its setting asks for it; without a host the
    // answer is false.
    options.restoreGauges = d_->viewHost_ && d_->viewHost_->GetRestoreWaveGageSetting();
    const HeadInfoSetupSource source(d_->doc_->Header(0), d_->doc_->ViewState());
    SetupFromHeader(source, options);
    TakeCommentsFromHeader(d_->doc_->ViewState());
    TakeHeaderSettings();
    UpdateRangeText();
    d_->doc_->UpdateToolDlgs(0);
}

// Gives a new pane the settings, marker flags, section, gauge band and calculation settings of
// pane 0. Cursors and the displayed range are not copied here, since the header setup that follows
// in OnInitialUpdate comes before those are taken over.
void CWaveView::CopyFromFirstPane(const CWaveView& first)
{
    CopyFirstPaneSettings(first.d_->settings_, d_->settings_);
    d_->markers_.timeFlagsDrawn = first.d_->markers_.timeFlagsDrawn;
    d_->markers_.voltFlagsDrawn = first.d_->markers_.voltFlagsDrawn;
    d_->state_.sectionStart = first.d_->state_.sectionStart;
    d_->state_.sectionEnd = first.d_->state_.sectionEnd;
    d_->state_.gaugeBandShown = first.d_->state_.gaugeBandShown;
    d_->state_.gaugeBandWidth = first.d_->state_.gaugeBandWidth;
    d_->calcSettings_ = first.d_->calcSettings_;
    // The copied values count as loaded. OnInitialUpdate likewise calls AutoLoadCalcSettings only
    // for a window that is not split.
    d_->calcSettingsLoaded_ = true;
    if (auto* strip = qobject_cast<CCaptionStripPane*>(parentWidget()))
        strip->ShowCaptionStrip(d_->settings_.showSubTitle);
    ApplySettings();
}

// Reads the remembered template file into the document's header and view state, not into this
// view. It has to run before SetupFromDocumentHeader, which is what carries the values on to the
// view.
void CWaveView::AutoLoadTemplate(bool split)
{
    if (!d_->doc_ || !d_->viewHost_)
        return;
    // Holding Shift while the view opens skips the template and also forgets its path, so later
    // views do not load it either until a path is set again.
    if (d_->viewHost_->IsShiftKeyDown()) {
        d_->viewHost_->SetWaveTemplateFile({});
        return;
    }
    // Views of all three kinds are added up. The load is skipped when the sum exceeds 1, because
    // the file is read into the header and view state that belong to the document as a whole.
    const int views = d_->doc_->CountViews(DocViewXy) + d_->doc_->CountViews(DocViewLogging) + d_->doc_->CountViews(DocViewWave);
    const std::string path = d_->viewHost_->GetWaveTemplateFile();
    if (!d_->viewHost_->GetAutoLoadWaveTemplate() || path.empty() || split || views > 1)
        return;
    NullMessageSink quiet;
    // Messages go to the view's sink, or to a silent one when none is set. A file that cannot be
    // read has its path cleared, so it is not tried again for the next view.
    if (!ReadWaveSettingFile(d_->doc_->Header(0), d_->doc_->ViewState(), path, true, d_->messages_ ? *d_->messages_ : quiet))
        d_->viewHost_->SetWaveTemplateFile({});
}

void CWaveView::OnInitialUpdate()
{
    CWaveChildFrame* frame = ParentFrame();
    // first stays null for a window with one pane and, after the next test, for pane 0 itself, so
    // a pane never copies from itself.
    CWaveView* first = frame && frame->GetPaneCount() > 1 ? frame->GetPaneView(0) : nullptr;
    if (first == this)
        first = nullptr;
    // split depends on the pane count alone. Pane 0 of a divided window thus has split true
    // although first is null, and it skips the template and the calculation settings too.
    const bool split = frame && frame->GetPaneCount() > 1;
    if (first)
        CopyFromFirstPane(*first);
    AutoLoadTemplate(split);
    if (!split)
        AutoLoadCalcSettings();
    if (d_->doc_) {
        // Comes after the template, whose values it reads from the header, and before the block
        // that copies pane 0's cursors, which would otherwise be overwritten by the header's.
        SetupFromDocumentHeader(!split);
        if (frame)
            frame->UpdateStatusBar(&d_->doc_->Header(0), true);
    }
    // The header's cursors are pane 0's only after Split Window stored them; a pane dragged out of the
    // splitter box shows pane 0's as well.
    if (first) {
        d_->state_.timeCursors = first->d_->state_.timeCursors;
        d_->state_.voltCursors = first->d_->state_.voltCursors;
        d_->state_.searchPoint = first->d_->state_.searchPoint;
        d_->state_.searchShown = first->d_->state_.searchShown;
        // The displayed range is the window's, not the pane's: every setter passes it to all panes. The
        // header's view block holds it only after a settings file was read, so it is taken from pane 0.
        SetDisplayRange(first->d_->state_.displayFirst, first->d_->state_.displayLast, false, false);
    }
    TakeRememberedSyncPosition();
    // Cursors and section may come from the header or from pane 0, so both are brought into order
    // before the layout uses them.
    ClampCursors();
    d_->state_.NormaliseSection();
    UpdateLayout(true, isVisible());
    UpdateFrameTitle();
}

void CWaveView::TakeRememberedSyncPosition()
{
    // The scroll position is left alone unless synchronised scrolling is on and position, step and
    // step key all differ from -1; a single -1 is enough to stop it.
    if (!d_->scrollSync_ || !d_->scrollSync_->IsSyncMode() || d_->scrollSync_->LastPosition() == -1 ||
        d_->scrollSync_->LastStep() == -1 || d_->scrollSync_->LastStepKey() == -1)
        return;
    // The position a synchronisation gives depends on the samples a screen holds: the layout comes first.
    UpdateLayout(true, false);
    std::int64_t position = 0;
    // position is used only when TakeSyncStep succeeds; otherwise the view keeps the scroll
    // position it had.
    if (TakeSyncStep(d_->scrollSync_->LastPosition(), d_->scrollSync_->LastStep(), d_->scrollSync_->LastStepKey(), nullptr,
                     &position))
        d_->state_.scrollPosition = position;
}

// Sets the view up again from the header; the first parameter is not used. With relayout false the
// cursors are not clamped, the section is not normalised and the layout stays as it was, which
// leaves these steps to the caller.
void CWaveView::ResetFromHeader(int, bool relayout, bool redraw)
{
    SetupViewFromHeader();
    if (CWaveChildFrame* frame = ParentFrame(); frame && d_->doc_)
        frame->UpdateStatusBar(&d_->doc_->Header(0), true);
    if (relayout) {
        ClampCursors();
        d_->state_.NormaliseSection();
        UpdateLayout(true, redraw);
        UpdateFrameTitle();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Siblings

std::vector<CWaveView*> CWaveView::SiblingPanes() const
{
    // Collects the other panes of the frame that a change must reach. The result is empty outside
    // a frame or in a window with one pane.
    std::vector<CWaveView*> panes;
    CWaveChildFrame* frame = ParentFrame();
    if (!frame)
        return panes;
    for (int i = 0; i < kMaxPanes; ++i) {
        CWaveView* pane = frame->GetPaneView(i);
        // Comparing typeid accepts only the exact same class, so a pane of a derived view class is
        // not a sibling, nor is a base class pane a sibling of a derived one. The null test skips
        // positions that hold no pane.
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
    // The index is cast to unsigned for the setters that work by record position. A negative index
    // turns into a very large position, -1 becoming 4294967295, and is passed on as such to this
    // pane and its siblings.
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

// Changes this pane and, with propagate set, each sibling. Siblings are called with propagate
// false; otherwise every pane would call the others back without end. The pulse, logic, zoom and
// position setters below follow the same scheme.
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
            // The sibling has just applied the zoom through its own setter. Copying the scale
            // fields afterwards makes it hold exactly this pane's results, including variable
            // scale, limits, zoom index and percent position, and lays its graphs out again.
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

// Copies only what describes the vertical scale. Colour, graph assignment and logic position stay
// with the target, and of the upper and lower limits only entry 0 is taken.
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

// Brings one record position of another pane in line with this pane. The position is looked up
// among both the analog and the pulse records, so a call made for an analog channel also copies
// the pulse record at the same index if both panes have one.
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
    // The target's graphs are mapped from its own state, not this pane's, and this happens even
    // when no record was found at the position.
    LayoutGraphs(*target, target->State().MappingInput());
}

// ---------------------------------------------------------------------------------------------------------
// Logic units

std::vector<int> CWaveView::LogicUnitPositions(int block, int unit) const
{
    // A logic unit is normally four channels, so unit 2 covers channels 8 to 11. In data format 14
    // the units from 4 up are handled in groups of sixteen: unit 5 gives 16 * (5 / 4) = 16 and so
    // channels 16 to 31, the same as units 4, 6 and 7.
    int first = 4 * unit;
    int count = 4;
    if (d_->state_.facts.dataFormat == 14 && unit > 3) {
        first = 16 * (unit / 4);
        count = 16;
    }
    std::vector<int> positions;
    for (int c = first; c < first + count; ++c) {
        const int p = FindLogicIndex(block, c);
        // Channels without a record are left out, so the list can be shorter than the unit or
        // empty.
        if (p >= 0)
            positions.push_back(p);
    }
    return positions;
}

int CWaveView::GetLogicGraph(int block, int unit) const
{
    // The channel 4 * unit stands for the whole unit. This also holds for the sixteen-channel
    // groups, as unit 5 reads channel 20, which lies within 16 to 31 and is written together with
    // them by SetLogicGraph.
    const CChDispInfo* r = LogicRecord(block, 4 * unit);
    return r ? r->graph : 0;
}

int CWaveView::GetLogicDivGraph(int block, int unit, int k) const
{
    const CChDispInfo* r = LogicRecord(block, 4 * unit);
    // k counts from 0, so the entry for a window of three graphs is k = 2. A missing record or a k
    // out of range gives 0.
    return r && k >= 0 && k < kGraphCountMax ? r->divGraph[static_cast<std::size_t>(k)] : 0;
}

void CWaveView::SetLogicGraph(int block, int unit, int graph)
{
    // The choice is stored twice: as the current graph and in the entry for the present number of
    // graphs, so each graph count keeps its own. The clamp keeps the index valid, a count of 0
    // using entry 0.
    const int k = std::clamp(d_->state_.graphCount, 1, kGraphCountMax) - 1;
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
    // Same scheme as SetLogicGraph: the position is written as the current one and into the entry
    // for the present graph count, for every channel of the unit.
    const int k = std::clamp(d_->state_.graphCount, 1, kGraphCountMax) - 1;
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
    // An unchanged value returns before the siblings are reached, so they are updated only when
    // this pane's own value changes.
    if (d_->settings_.timeNotation == notation)
        return;
    d_->settings_.timeNotation = notation;
    if (redraw)
        DrawParts(kPartTimeAxis, kPartTimeAxis);
    // Siblings are told to redraw whatever the redraw argument was; that argument concerns this
    // pane alone.
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetTimeNotation(notation, true, false);
}

void CWaveView::SetRemarkType(int type, bool redraw, bool propagate)
{
    if (d_->settings_.remarkType == type)
        return;
    d_->settings_.remarkType = type;
    if (redraw)
        DrawParts(kPartRemark, kPartRemark);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetRemarkType(type, true, false);
}

// The title lives in the document's header, not in the view, so without a document nothing is
// stored. Other views are reached through the document rather than through SiblingPanes.
void CWaveView::SetTitleComment(const std::string& title, bool redraw, bool notifyAll)
{
    if (d_->doc_)
        d_->doc_->Header(0).SetTitle(title);
    if (redraw) {
        RedrawTitle();
        UpdateFrameTitle();
    }
    if (notifyAll && d_->doc_)
        d_->doc_->RedrawTitleComments();
}

void CWaveView::CommitTitleEdit()
{
    if (!TitleEdit())
        return;
    // The text is fetched before EndTitleEdit, since the editor it comes from is done with after
    // that call.
    const std::string text = EncodeText(GetTitleEditText());
    EndTitleEdit();
    SetTitleComment(text, true, true);
}

// The selection belongs to this pane; it is not passed to the siblings.
void CWaveView::SetSelectedEventMark(int mark, bool redraw)
{
    if (d_->selectedEventMark_ == mark)
        return;
    d_->selectedEventMark_ = mark;
    if (redraw)
        DrawParts(kPartUpperMarkers, kPartUpperMarkers);
}

void CWaveView::RedrawTitle() { DrawParts(kPartTitle, kPartTitle); }

void CWaveView::RedrawGraphNames() { DrawParts(0, kPartGraphs); }

void CWaveView::UpdateFrameTitle()
{
    std::string title;
    int composeCount = 0;
    if (d_->doc_) {
        title = d_->doc_->Header(0).GetTitle();
        // The compose count enters the caption only for a synthesized document and is 0 otherwise.
        composeCount = d_->doc_->Synthesized ? d_->doc_->ComposeCount : 0;
    }
    const int step = d_->state_.time.step;
    // A step outside 0 to kTimeStepMax - 1 gives an empty label instead of reading past the table.
    const std::string label = step >= 0 && step < kTimeStepMax ? d_->state_.time.label[static_cast<std::size_t>(step)] : "";
    d_->captionText_ = DecodeText(WaveViewCaption(title, label, d_->state_.time.Current(), composeCount));
    emit captionChanged(d_->captionText_);
}

// ---------------------------------------------------------------------------------------------------------
// What the application and the document read

std::uint8_t CWaveView::GetAnalogShow(int block, int channel) const { return WaveDisplayRecords::GetAnalogShow(block, channel); }
std::uint8_t CWaveView::GetPulseShow(int block, int channel) const { return WaveDisplayRecords::GetPulseShow(block, channel); }
std::uint8_t CWaveView::GetLogicShow(int block, int channel) const { return WaveDisplayRecords::GetLogicShow(block, channel); }

void CWaveView::StoreSaveRangeToHeader(const CWaveHeadInfo& header, HeadViewState& view) const
{
    // The quon:: prefix is required: without it the name would resolve to this member function and
    // not to the free function that does the work.
    quon::StoreSaveRangeToHeader(d_->state_, d_->settings_.saveMarker, header.DataLength, view);
}

void CWaveView::StoreViewSettingsToHeader(CWaveHeadInfo& header, HeadViewState& view) const
{
    quon::StoreViewSettingsToHeader(d_->state_, d_->settings_, *this, header, view);
}

void CWaveView::StoreCursorsToHeader(HeadViewState& view) const { quon::StoreCursorsToHeader(d_->state_, view); }

std::int32_t CWaveView::GetDisplayStartIndex() const
{
    // The start index is computed from the scroll position on each call and narrowed to 32 bits
    // for the caller.
    return static_cast<std::int32_t>(DisplayStartIndex(d_->state_.ScrollFrame(), d_->state_.scrollPosition));
}

ViewRecordRange CWaveView::GetRecordRange() const
{
    ViewRecordRange r;
    r.first = d_->state_.displayFirst;
    r.last = d_->state_.displayLast;
    r.sectionStart = d_->state_.sectionStart;
    r.sectionEnd = d_->state_.sectionEnd;
    // The section limits are filled in even when the section is not shown, so a reader has to
    // check this flag.
    r.sectionShown = d_->settings_.saveMarker;
    return r;
}

// The denominator is written first: a numerator of 10 and a denominator of 1 give "1:10". An index
// outside the table gives an empty string.
std::string CWaveView::GetRatioText(int index) const
{
    if (index < 0 || index >= kTimeStepMax)
        return {};
    const StepRatio r = d_->state_.time.ratio[static_cast<std::size_t>(index)];
    return std::to_string(r.denominator) + ":" + std::to_string(r.numerator);
}

int CWaveView::GetLogicPositionCount() const { return d_->state_.volt.LogicRowsFor(d_->state_.graphCount); }

// ---------------------------------------------------------------------------------------------------------
// Time scroll bar

void CWaveView::PlaceTimeScrollBar()
{
    if (!d_->timeBar_)
        return;
    const Rect& r = d_->layout_.timeScrollBar;
    // Setting range and value makes the scroll bar emit its signals. The flag is up meanwhile to
    // mark these changes as the view's own and not the user's.
    d_->syncingBar_ = true;
    d_->timeBar_->setRange(d_->scrollBar_.minimum, d_->scrollBar_.LastValue());
    // A page of 0 is raised to 1, so that a page step still moves the bar.
    d_->timeBar_->setPageStep(std::max(1, d_->scrollBar_.page));
    d_->timeBar_->setSingleStep(1);
    d_->timeBar_->setValue(d_->scrollBar_.value);
    d_->syncingBar_ = false;
    const QPoint origin = ImageOrigin();
    // The layout rectangle is relative to the image, so the image's origin is added to place the
    // widget within the view.
    d_->timeBar_->setGeometry(r.left + origin.x(), r.top + origin.y(), r.Width(), r.Height());
    d_->timeBar_->setVisible(d_->scrollBar_.visible && !r.IsEmpty());
}

// Handles a scroll bar action: works out the new bar value, converts it to a sample position and
// shifts the existing image by the difference. Nothing happens while a rendering is under way, so
// the position cannot change under it.
void CWaveView::OnHScroll(int code)
{
    if (d_->rendering_ || !d_->scrollBar_.active || !d_->timeBar_)
        return;
    TimeScrollBarInput in;
    in.minimum = d_->scrollBar_.minimum;
    in.maximum = d_->scrollBar_.maximum;
    in.page = d_->scrollBar_.page;
    in.position = d_->scrollBar_.value;
    in.trackPosition = d_->timeBar_->sliderPosition();
    // The sample count is converted to bar units: 1000000 samples with a factor of 100 give 10000.
    // A factor below 1 counts as 1, which also avoids a division by zero.
    in.dataCount = static_cast<std::int64_t>(d_->state_.SampleCount()) / std::max<std::int64_t>(1, d_->scrollBar_.factor);
    in.ratio = d_->state_.time.Current();
    const int result = static_cast<int>(TimeScrollTarget(code, in));
    if (result == d_->scrollBar_.value) {
        // The bar's own idea of a move is taken back.
        d_->syncingBar_ = true;
        d_->timeBar_->setSliderPosition(result);
        d_->syncingBar_ = false;
        return;
    }
    const std::int64_t oldPosition = d_->state_.scrollPosition;
    const std::int64_t newPosition = d_->scrollBar_.BarToPosition(result);
    // Has to run before the bar value and scrollPosition change, so that the cursor lines are
    // dealt with at the places where the current picture shows them.
    DrawParts(kPartCursorLines, 0);
    d_->scrollBar_.value = result;
    d_->syncingBar_ = true;
    d_->timeBar_->setSliderPosition(result);
    d_->timeBar_->setValue(result);
    d_->syncingBar_ = false;
    d_->state_.scrollPosition = newPosition;
    const StepRatio ratio = d_->state_.time.Current();
    // Turns the change of position into the shift of the image, positive when scrolling back. From
    // 1000 to 1200 with a ratio of 10 to 1 it is -200 / 10 * 1 = -20. The division comes first and
    // drops any remainder.
    const std::int64_t dx =
        (oldPosition - newPosition) / std::max(1, ratio.numerator) * std::max(1, ratio.denominator);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The shift is computed in 64 bits and limited to about 1.07 billion either way, so the cast
    // to int cannot overflow on very long recordings.
    ScrollWaveImage(static_cast<int>(std::clamp<std::int64_t>(dx, -0x40000000, 0x40000000)), true);
    // Override cursors form a stack, so this call must match the one above or the wait cursor
    // would remain.
    QGuiApplication::restoreOverrideCursor();
    CentreZoomPanes();
}

std::uint32_t CWaveView::GetChannelColor(int kind, int block, int channel) const
{
    // Kind 1 is logic and kind 2 is pulse here, an order that differs from that of the setters
    // above. An unknown kind gives 0.
    switch (kind) {
    case 0: return GetAnalogColor(block, channel);
    case 1: return GetLogicColor(block, channel);
    case 2: return GetPulseColor(block, channel);
    default: return 0;
    }
}

}  // namespace quon
