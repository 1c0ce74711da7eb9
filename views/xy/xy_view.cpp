/*
 * Shows channel pairs plotted against each other. Header and view state are read into state_,
 * settings_ and the page groups; UpdateLayout turns these into layout_, and DrawParts draws into
 * an off-screen image that paintEvent copies to the widget. OnInitialUpdate has to run first,
 * since refreshing and painting wait for ready_. Later changes come in through RefreshView, whose
 * hint decides whether scales, layout or single parts are renewed. Plotting lets events through,
 * so rendering_ keeps a second pass from starting inside a running one. The state goes back to the
 * document when the frame closes or a template is loaded or saved.
 */
#include "views/xy/xy_view.h"

#include "common/message_sink.h"
#include "common/zoom_tables.h"
#include "document/wave_setting_file.h"
#include "formats/wave_head_info.h"
#include "views/xy/core/xy_pair_access.h"
#include "views/xy/xy_child_frame.h"

#include "views/common/wave_doc_overlay_source.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

#include <cmath>

namespace quon {
namespace {

// Red is in the lowest byte, so 0x00FF8000 becomes red 0, green 128 and blue 255.
QColor ToQColor(ColorRef c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Passes width and height instead of two corners, because QRect counts its right and bottom edges
// as inside the rectangle.
QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

CXyView::CXyView(QWidget* parent) : CWaveBaseView(parent) { Init(); }

CXyView::CXyView(const std::vector<Rect>& screens, QWidget* parent) : CWaveBaseView(screens, parent) { Init(); }

void CXyView::Init()
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(1, 1);
    // Gauge sizes and pens are first made from the default settings, so a view that never gets a
    // profile has them too.
    ComputeXyGaugeSizes(settings_);
    ApplyPens();
    for (auto& graph : gaugeRows_)
        for (auto& page : graph)
            for (auto& slot : page)
                slot.fill(-1);
}

CXyView::~CXyView()
{
    SaveViewSettings();
    // Does nothing when the frame has already detached the view. Otherwise it takes the view off
    // the document's list before the view is gone.
    AttachDocument(nullptr);
}

// A null profile keeps the current settings and turns saving off. The pointer is kept and used
// again by the destructor, so the profile must outlive the view. Gauge sizes and pens are derived
// from the settings and are therefore renewed after loading.
void CXyView::LoadSettings(Profile* profile)
{
    profile_ = profile;
    if (profile_)
        settings_.Load(*profile_, PaletteColors(), logicalDpiY());
    ComputeXyGaugeSizes(settings_);
    ApplyPens();
}

// The pens hold their own copies of the colours and cursor settings, so this must run again after
// settings_ is loaded or set up anew. The values are copied before the brush and pens are created
// from them.
void CXyView::ApplyPens()
{
    WavePens& pens = Pens();
    pens.SetWaveBkgColor(settings_.waveBkgColor);
    pens.SetWindowBkgColor(PaletteColors().buttonFace);
    pens.CursorSettings(0) = settings_.cursor[0];
    pens.CursorSettings(1) = settings_.cursor[1];
    pens.CreateBkgBrush();
    pens.CreateCursorAndGridPens();
}

void CXyView::SaveViewSettings()
{
    if (profile_)
        settings_.Save(*profile_);
}

// Moves the view from its old document to the new one; null just detaches it. Attaching the same
// document again returns early, so the view is not added twice.
void CXyView::AttachDocument(CQuonDoc* doc)
{
    if (doc_ == doc)
        return;
    if (doc_)
        doc_->RemoveView(this);
    doc_ = doc;
    if (doc_) {
        doc_->AddView(this);
        SetDocumentPath(doc_->GetPathName());
    }
}

// Climbs the whole parent chain, because the view sits in the frame's inner window and not
// directly in the frame. The result is null for a view outside an XY frame, so callers test it.
CXyChildFrame* CXyView::ParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CXyChildFrame*>(w))
            return frame;
    return nullptr;
}

const void* CXyView::GetParentFrame() const { return ParentFrame(); }

void CXyView::RefreshFrameCaption()
{
    if (CXyChildFrame* frame = ParentFrame())
        frame->OnUpdateFrameTitle();
}

// ---------------------------------------------------------------------------------------------------------
// Set-up and write-back

void CXyView::AutoLoadTemplate()
{
    if (!doc_ || !host_)
        return;
    // Holding Shift while the window opens skips the template and also clears its name, so later
    // windows do not load it either.
    if (host_->IsShiftKeyDown()) {
        host_->SetWaveTemplateFile({});
        return;
    }
    // The document's header and view state are shared by its views, so the template is read for
    // the first one alone; a later one would change settings already in use. The limit is 1
    // because this view is itself attached by now.
    const int views = doc_->CountViews(DocViewXy) + doc_->CountViews(DocViewLogging) + doc_->CountViews(DocViewWave);
    const std::string path = host_->GetWaveTemplateFile();
    if (!host_->GetAutoLoadWaveTemplate() || path.empty() || views > 1)
        return;
    NullMessageSink quiet;
    // A file that cannot be read is dropped as the template, so the next window does not try it
    // again.
    if (!ReadWaveSettingFile(doc_->Header(0), doc_->ViewState(), path, true, messages_ ? *messages_ : quiet))
        host_->SetWaveTemplateFile({});
}

void CXyView::OnInitialUpdate()
{
    CreateWaveDC();
    setMouseTracking(true);
    if (doc_) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        doc_->ViewState().GetDisplayRange(doc_->Header(0).DataLength, first, last);
        state_.rangeFirst = first;
        state_.rangeLast = last;
    }
    // The template is read into the header and view state, so it has to come before the set-up
    // that takes its values from them.
    AutoLoadTemplate();
    SetupViewFromHeader();
    if (CXyChildFrame* frame = ParentFrame(); frame && doc_)
        frame->SetHeaderInfo(&doc_->Header(0), true);
    // From here on RefreshView, resizeEvent and paintEvent may lay out and draw. Set any earlier,
    // they could work on a half-filled state.
    ready_ = true;
    UpdateLayout(true, true);
}

// Rebuilds the view's state from the document, for the first set-up as well as after a template or
// header change. It does not redraw; callers follow it with UpdateLayout when they need to.
void CXyView::SetupViewFromHeader()
{
    if (!doc_)
        return;
    const CWaveHeadInfo& header = doc_->Header(0);
    XySetupOptions options;
    // A ComposeCount of 0 still counts as one file.
    options.fileCount = std::max(1, doc_->ComposeCount);
    options.restoreGauges = host_ && host_->GetRestoreWaveGageSetting();
    SetupXyViewFromHeader(header, doc_->ViewState(), options, state_, settings_, *this);
    // Needs the divisions, zooms and positions that the set-up call above has just filled in.
    MatchDisplayFieldsToScales();
    ApplyPens();
    const auto buffer = doc_->ViewState().GetWaveCommentBuf(1);
    if (buffer.empty())
        ForgetCommentBase();
    else
        ReplaceCommentsFromBuffer(buffer.data(), static_cast<int>(buffer.size()));
    UpdateRangeText();
    // Comes last, so that the tool dialogs read the finished values.
    doc_->UpdateToolDlgs(DlgUpdateAll);
}

// A new view draws every axis at x1 from the middle, whatever zoom code, position or Variable limits the
// header holds for the channel; the Waveform Control shows these fields, so they are made to say what is
// drawn. Fields that already agree (set by the Waveform Control) are left as they are.
void CXyView::MatchDisplayFieldsToScales()
{
    // Half the axis length in divisions; the axis runs from -h to h around its middle.
    const double h = state_.divisions / 2.0;
    const double percentPerPosition = doc_ && doc_->Header(0).GetDivisionCount() == 24 ? 60.0 : 50.0;
    // Here pairKind 0 is analog and 1 is pulse. This differs from the kind in GetChannelDisplay,
    // where 1 means logic.
    const auto match = [&](CChDispInfo& r, int pairKind) {
        // A zoom of 0 is treated as 1, since the limits below divide by it.
        const double z = r.zoom != 0.0 ? r.zoom : 1.0;
        if (r.variable) {
            // Finds which channel values lie at the two ends of the axis by undoing position and
            // zoom. With 10 divisions, position 0.2 and zoom 2, the ends are at (5 - 1) / 2 = 2
            // and (-5 - 1) / 2 = -3 divisions, which are then converted to physical values.
            const double upper = AxisDivToPhysical(pairKind, r.block, r.channel, (h - h * r.position) / z);
            const double lower = AxisDivToPhysical(pairKind, r.block, r.channel, (-h - h * r.position) / z);
            // A billionth of the span absorbs rounding, so limits that already agree are not
            // rewritten.
            const double tolerance = 1e-9 * std::fabs(upper - lower);
            if (std::isfinite(upper) && std::isfinite(lower) &&
                (std::fabs(r.upper[0] - upper) > tolerance || std::fabs(r.lower[0] - lower) > tolerance)) {
                r.upper[0] = upper;
                r.lower[0] = lower;
                // Zoom and position are kept along with the limits that were computed from them.
                r.variableZoom = r.zoom;
                r.variablePosition = r.position;
            }
            return;
        }
        // The comparison is exact: a zoom that is not in the table leaves zoomIndex as it was.
        for (std::size_t code = 0; code < ZoomFactorTable.size(); ++code)
            if (ZoomFactorTable[code] == r.zoom)
                r.zoomIndex = static_cast<int>(code);
        // The middle is 50 percent. Position 0.5 gives 75 percent, or 80 when the header has 24
        // divisions.
        const double percent = 50.0 + r.position * percentPerPosition;
        // Infinite, undefined or huge results are skipped, because they would not fit the int
        // field.
        if (std::isfinite(percent) && std::fabs(percent) < 1e9)
            r.positionPercent = static_cast<int>(std::lround(percent));
    };
    for (int p = 0; p < kXyPages; ++p) {
        WaveGroup* page = HeldGroup(p);
        if (!page)
            continue;
        // The count is capped at the record limit, so a larger stored value cannot lead past the
        // records.
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(page->analogCount, kMaxAnalogRecords); ++i)
            match(page->analog[i], 0);
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(page->pulseCount, kMaxPulseRecords); ++i)
            match(page->pulse[i], 1);
    }
}

void CXyView::ReloadFromHeader(int, bool redraw)
{
    SetupViewFromHeader();
    // The pane icons are left as OnInitialUpdate set them; just the texts are renewed.
    if (CXyChildFrame* frame = ParentFrame(); frame && doc_)
        frame->SetHeaderInfo(&doc_->Header(0), false);
    if (redraw)
        UpdateLayout(true, true);
}

void CXyView::RecomputeChannelScales() { RecomputeXyChannelScales(state_, *this); }

// Copies the invert flags from the header's analog channels into the records of each held page. A
// record whose channel has no analog entry keeps its flag, and pulse records are not touched. The
// scales are recomputed afterwards so that they follow the new flags.
void CXyView::ReloadInvertFlags()
{
    if (!doc_)
        return;
    const CWaveHeadInfo& header = doc_->Header(0);
    for (int p = 0; p < kXyPages; ++p) {
        WaveGroup* page = HeldGroup(p);
        if (!page)
            continue;
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(page->analogCount, kMaxAnalogRecords); ++i)
            if (const AnalogChInfo* c = header.Analog(page->analog[i].channel))
                page->analog[i].invert = c->Inverted;
    }
    RecomputeChannelScales();
}

void CXyView::StoreGraphSettingsToHeader(CWaveHeadInfo& header, HeadViewState& view) const
{
    StoreXyGraphSettingsToHeader(state_, settings_, *this, header, view);
}

void CXyView::StoreCursorSettingsToHeader(HeadViewState& view) const
{
    StoreXyCursorSettingsToHeader(state_, view);
}

// The quon:: prefix is needed, because the member of the same name would otherwise hide the free
// function.
std::vector<std::uint8_t> CXyView::BuildFileCommentBuffer() const { return quon::BuildFileCommentBuffer(Comments()); }

void CXyView::ExtractFileCommentBuffer(const std::vector<std::uint8_t>& buffer)
{
    CWaveBaseView::ExtractFileCommentBuffer(buffer.data(), static_cast<int>(buffer.size()), 0);
}

// An empty result frees the stored buffer instead of leaving an old one behind, so that the next
// set-up finds no comments to restore.
void CXyView::FeedbackWaveCommentInfoToHead(HeadViewState& view)
{
    std::vector<std::uint8_t> buffer = CommitComments(view.GetWaveCommentBuf(1));
    if (buffer.empty())
        view.FreeWaveCommentBuf(1);
    else
        view.SetWaveCommentBuf(1, std::move(buffer));
}

void CXyView::UpdateRangeText()
{
    if (CXyChildFrame* frame = ParentFrame())
        frame->SetRangeText(QString::fromStdString(ComposeXyRangeText(state_)));
}

ViewRecordRange CXyView::GetRecordRange() const
{
    ViewRecordRange r;
    r.first = state_.rangeFirst;
    r.last = state_.rangeLast;
    // The section is the whole displayed range here.
    r.sectionStart = r.first;
    r.sectionEnd = r.last;
    return r;
}

// ---------------------------------------------------------------------------------------------------------
// Templates

void CXyView::StoreStateToHeader(CWaveHeadInfo& header, HeadViewState& view)
{
    StoreGraphSettingsToHeader(header, view);
    StoreCursorSettingsToHeader(view);
    FeedbackWaveCommentInfoToHead(view);
    // The display range is stored here but not by OnFrameClosing. The view state keeps it as
    // signed 32-bit numbers, hence the casts.
    view.DisplayRangeFirst = static_cast<std::int32_t>(state_.rangeFirst);
    view.DisplayRangeLast = static_cast<std::int32_t>(state_.rangeLast);
}

// Shared first step of loading and saving. An empty path or a missing document stops both before
// the header is touched.
bool CXyView::StoreForTemplate(const std::string& path)
{
    if (!doc_ || path.empty())
        return false;
    StoreStateToHeader(doc_->Header(0), doc_->ViewState());
    return true;
}

// The current state is stored first, so whatever the template file leaves alone keeps its present
// value when the view is set up again. If reading fails, the view is neither set up again nor
// redrawn.
bool CXyView::LoadTemplateFile(const std::string& path)
{
    if (!StoreForTemplate(path))
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    NullMessageSink quiet;
    const bool read = ReadWaveSettingFile(doc_->Header(0), doc_->ViewState(), path, true, messages_ ? *messages_ : quiet);
    // Override cursors are stacked in Qt, so each one set needs one restore; it is done before the
    // result is tested, so that both outcomes pass through it.
    QGuiApplication::restoreOverrideCursor();
    if (!read)
        return false;
    SetupViewFromHeader();
    UpdateLayout(true, true);
    return true;
}

bool CXyView::SaveTemplateFile(const std::string& path)
{
    if (!StoreForTemplate(path))
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    NullMessageSink quiet;
    const bool written = WriteWaveSettingFile(doc_->Header(0), doc_->ViewState(), path, true, messages_ ? *messages_ : quiet);
    QGuiApplication::restoreOverrideCursor();
    return written;
}

void CXyView::OnTemplateLoad()
{
    if (host_)
        LoadTemplateFile(host_->AskTemplateLoadFileName({}));
}

void CXyView::OnTemplateSave()
{
    if (host_)
        SaveTemplateFile(host_->AskTemplateSaveFileName({}));
}

// Without a template file there is nothing to load, so the option cannot be switched.
void CXyView::OnTemplateAutoLoad()
{
    if (host_ && !host_->GetWaveTemplateFile().empty())
        host_->SetAutoLoadWaveTemplate(!host_->GetAutoLoadWaveTemplate());
}

// Enabled under the same condition as OnTemplateAutoLoad acts on. The check mark is independent of
// it, so the command can be checked and greyed out at once.
CommandState CXyView::TemplateAutoLoadState() const
{
    CommandState s;
    s.enabled = host_ && !host_->GetWaveTemplateFile().empty();
    s.checked = host_ && host_->GetAutoLoadWaveTemplate();
    return s;
}

// ---------------------------------------------------------------------------------------------------------
// Layout and refresh

void CXyView::RefreshView(int hint)
{
    // Refresh requests during a running pass are dropped, which can happen because plotting lets
    // events through.
    if (!ready_ || rendering_)
        return;
    // Hints 0, 7, 8 and 13 recompute the channel scales before drawing, 1 and 2 redraw everything
    // with and without a new layout, and 11 starts over from the header. The rest redraw chosen
    // parts, and unknown hints do nothing.
    switch (hint) {
    case 0:
        RecomputeChannelScales();
        UpdateLayout(true, true);
        break;
    case 1: UpdateLayout(true, true); break;
    case 2: UpdateLayout(false, true); break;
    case 3:
    // Wherever the two masks in this switch differ, the second is the first without bit 0x80.
    case 6: DrawParts(0x1B2, 0x132); break;
    case 4:
    case 9:
    case 10: DrawParts(0x130, 0x130); break;
    case 5: DrawParts(0x100, 0x100); break;
    case 7:
    case 8:
        RecomputeChannelScales();
        DrawParts(0x1BE, 0x13E);
        break;
    case 11: ReloadFromHeader(0, true); break;
    case 12: DrawParts(0xBE, 0x3E); break;
    case 13:
        ReloadInvertFlags();
        DrawParts(0x8E, 0x0E);
        break;
    default: break;
    }
}

// The two flags are independent: `layout` recomputes all rectangles at once, while `redraw` just
// marks the image stale and asks for a paint. The drawing itself happens later, in the pass queued
// by paintEvent.
void CXyView::UpdateLayout(bool layout, bool redraw)
{
    if (layout) {
        // Clears the whole image, since the new layout may leave bare places where something was
        // drawn before.
        if (IsWaveDCCreated())
            WaveImage().fill(ToQColor(Pens().WindowBkgColor()));
        ComputeXyGaugeSizes(settings_);
        XyLayoutInput in;
        in.rows = state_.rows;
        in.columns = state_.columns;
        in.graphs = state_.graphCount;
        in.divisions = state_.divisions;
        // Until the image exists, the widget's own size takes its place.
        in.imageWidth = IsWaveDCCreated() ? WaveImage().width() : width();
        in.imageHeight = IsWaveDCCreated() ? WaveImage().height() : height();
        in.clientWidth = width();
        in.clientHeight = height();
        in.title = settings_.title;
        in.titleHeight = settings_.titleHeight;
        in.remark = settings_.remark;
        in.remarkWidth = settings_.remarkRegionWidth;
        in.xGauge = settings_.gauges[kXyGaugeX].shown;
        in.yGauge = settings_.gauges[kXyGaugeY].shown;
        in.dual = settings_.gauges[kXyGaugeY2].shown;
        in.gauges = {settings_.gauges[kXyGaugeY].bandSize, settings_.gauges[kXyGaugeY2].bandSize,
                     settings_.gauges[kXyGaugeX].bandSize};
        layout_ = CalcXyLayout(in);
        // Image extent and corner box come from the new layout_, so they must follow CalcXyLayout.
        SetImageExtent(ToQRect(layout_.extent));
        SetCornerBox(ToQRect(layout_.logo));
        LayoutRemarkRows();
        ++layoutCount_;
        imageValid_ = false;
    }
    if (redraw) {
        // The whole picture is drawn right after the next paint.
        imageValid_ = false;
        // Qt merges repeated update requests, so several calls in a row normally lead to one paint
        // and one pass.
        update();
    }
}

void CXyView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawClientFrame(painter);
    if (!IsWaveDCCreated() || !ready_)
        return;
    if (!imageValid_ && !rendering_) {
        // Plotting lets events through for Esc and the progress bar, which must not happen inside a paint:
        // the pass runs right after it and copies its result.
        QueuePassAfterPaint([this] {
            // Tested again because another pass may have started or finished between queuing and
            // running.
            if (!imageValid_ && !rendering_)
                DrawParts(kXyPartAll, kXyPartAll);
        });
        // Covers the picture area with background until the queued pass has drawn the new picture.
        painter.fillRect(ToQRect(layout_.extent).translated(ImageOrigin()), ToQColor(Pens().WindowBkgColor()));
        return;
    }
    // During a pass the image is partly new and otherwise as it was: still the picture to show.
    TransferWaveImageToDC(&painter, kXyPartAll);
}

void CXyView::CommitOpenEdits()
{
    if (TitleEdit())
        CommitTitleEdit();
    if (ValueEdit())
        CommitValueEdit();
    CommitRunningCommentEdit();
}

void CXyView::resizeEvent(QResizeEvent* event)
{
    CWaveBaseView::resizeEvent(event);
    // The open edits are taken as they stand and the resize frames go: their places move.
    CommitOpenEdits();
    HideTrackers();
    // While the user sizes the window no layout is made here; the frame asks for one through
    // RefreshView(1) when the size has settled.
    if (ready_ && !sizing_)
        UpdateLayout(true, true);
}

void CXyView::RedrawTitle() { DrawParts(kXyPartTitle, kXyPartTitle); }

void CXyView::RedrawRemark(bool recreate)
{
    if (recreate)
        LayoutRemarkRows();
    DrawParts(kXyPartRemark, kXyPartRemark);
}

void CXyView::RedrawGraphNames() { DrawParts(0, kXyPartGraphs); }

void CXyView::SetActivePane(bool active)
{
    CWaveBaseView::SetActivePane(active);
    if (IsWaveDCCreated())
        DrawParts(kXyPartActiveMark, kXyPartActiveMark);
}

// Ignores its arguments and gives a point 10 to the right of and 100 below the first graph's top
// left corner, so a graph at (50, 30) yields (60, 130).
QPoint CXyView::GetCommentAnchorPoint(int, int)
{
    const Rect& g = layout_.graphs[0].graph;
    return QPoint(g.left + 10, g.top + 100);
}

bool CXyView::IsPointInGraph(QPoint pt)
{
    for (int g = 0; g < layout_.graphCount; ++g)
        if (ToQRect(layout_.graphs[static_cast<std::size_t>(g)].graph).contains(pt))
            return true;
    return false;
}

// An index outside the current layout yields an empty Rect, so callers may pass any number.
Rect CXyView::GetGraphArea(int graph) const
{
    return graph >= 0 && graph < layout_.graphCount ? layout_.graphs[static_cast<std::size_t>(graph)].graph : Rect{};
}

// ---------------------------------------------------------------------------------------------------------
// Channels and pairs of the current page

std::uint8_t CXyView::GetAnalogShow(int block, int channel) const { return WaveDisplayRecords::GetAnalogShow(block, channel); }

std::uint8_t CXyView::GetPulseShow(int block, int channel) const { return WaveDisplayRecords::GetPulseShow(block, channel); }

bool CXyView::GetChannelDisplay(int kind, int channel, ChDisplayValues& out) const
{
    // An XY view has no logic records.
    return kind != 1 && ChannelDisplayOf(kind, channel, out);
}

// The Waveform Control's zoom, position and limits of an axis channel; the pixel scales follow at the
// redraw the control asks for next.
void CXyView::SetChannelScale(int kind, int channel, const ChDisplayValues& v)
{
    // Without a record for the channel the pointer is null and nothing more is stored.
    if (CChDispInfo* r = StoreChannelScaleFields(kind, channel, v)) {
        r->position = v.position;
        r->zoom = v.zoom;
    }
}

// The pair methods from here on work on the group of the current page, so the same pair number can
// have other settings on another page. They too need the quon:: prefix to reach the free
// functions.
bool CXyView::IsPairShown(int pair) const { return quon::IsPairShown(CurrentGroup(), pair); }
void CXyView::SetPairShown(int pair, bool shown) { quon::SetPairShown(CurrentGroup(), pair, shown); }
int CXyView::GetPairChannel(int pair, int axis) const { return quon::GetPairChannel(CurrentGroup(), pair, axis); }
ColorRef CXyView::GetPairColor(int pair) const { return quon::GetPairColor(CurrentGroup(), pair); }
void CXyView::SetPairColor(int pair, ColorRef color) { quon::SetPairColor(CurrentGroup(), pair, color); }
int CXyView::GetPairGraph(int pair) const { return quon::GetPairGraph(CurrentGroup(), pair); }
int CXyView::GetPairCount() const { return static_cast<int>(CurrentGroup().xyPairCount); }

void CXyView::SetPairChannel(int pair, int axis, int unit, int channel, int kind)
{
    quon::SetPairChannel(CurrentGroup(), pair, axis, unit, channel, kind);
}

bool CXyView::GetPairGaugeShown(int pair, int axis) const { return quon::GetPairGaugeShown(CurrentGroup(), pair, axis); }

void CXyView::SetPairGaugeShown(int pair, int axis, bool shown)
{
    quon::SetPairGaugeShown(CurrentGroup(), pair, axis, shown);
}

// The graph is set for the layout now in use, which is why the layout index goes along.
void CXyView::SetPairGraph(int pair, int graph) { quon::SetPairGraph(CurrentGroup(), pair, graph, state_.layoutIndex); }

// Takes rows and columns from the caller, so it can answer for a layout that is not the current
// one.
int CXyView::GetPairGraphForLayout(int pair, int rows, int columns) const
{
    return quon::GetPairGraphForLayout(CurrentGroup(), pair, rows, columns);
}

int CXyView::GetPairStyle(int pair) const { return quon::GetPairStyle(CurrentGroup(), pair); }
void CXyView::SetPairStyle(int pair, int style) { quon::SetPairStyle(CurrentGroup(), pair, style); }
int CXyView::GetPairWidth(int pair) const { return quon::GetPairWidth(CurrentGroup(), pair); }
void CXyView::SetPairWidth(int pair, int width) { quon::SetPairWidth(CurrentGroup(), pair, width); }

// Redraws only when the free function returns true and the caller wants it, so a caller moving
// several pairs can pass false and redraw once at the end.
void CXyView::BringPairToTop(int pair, bool redraw)
{
    if (quon::BringPairToTop(state_, CurrentGroup(), GetWaveGroup(), pair) && redraw)
        UpdateLayout(true, true);
}

}  // namespace quon
