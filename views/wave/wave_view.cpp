/*
 * Draws the recording's graphs and the bands around them into an off-screen image and copies that
 * image to the widget. UpdateLayout fixes the rectangles and creates the image, DrawParts renders
 * the parts named by a bit mask and repaints them, and paintEvent copies the image or queues a
 * pass when there is no valid one. imageValid_ says whether the image can be shown and rendering_
 * blocks nested passes, since drawing lets events through. Scrolling shifts the graph pixels and
 * draws just the uncovered strip, while DrawToDC paints into an image of its own.
 */
#include "views/wave/wave_view_p.h"

#include "views/wave/core/wave_scroll_action.h"

#include "common/program_end.h"
#include "platform/qt_color.h"
#include "platform/screen_font.h"
#include "views/common/core/raster_strokes.h"
#include "views/common/raster_strokes_painter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

namespace quon {

namespace {

Rect Grown(const Rect& r, int dx, int dy) { return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }

// Rectangles that do not overlap give a result whose right lies left of its left, or whose bottom
// lies above its top; it is not normalised.
Rect Intersect(const Rect& a, const Rect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The raster works on the image's own pixel memory, so the image has to stay in place while it is
// used. The stride is passed in pixels, which requires a format of 4 bytes per pixel.
CWaveRaster RasterOn(QImage& image)
{
    return CWaveRaster(reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                       static_cast<int>(image.bytesPerLine() / 4));
}

// A pass in progress: the flag is cleared however the pass ends.
class PassGuard {
public:
    explicit PassGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~PassGuard() { flag_ = false; }

private:
    bool& flag_;
};

// Shifts the pixels of `area` by dx columns; the columns that came into view keep their old pixels.
void ShiftColumns(QImage& image, Rect area, int dx)
{
    area.left = std::max(area.left, 0);
    area.right = std::min(area.right, image.width());
    const int width = area.Width();
    // A shift by the full width or more leaves no old column in view, so nothing is moved and the
    // caller has to redraw the whole area.
    if (width <= 0 || dx == 0 || std::abs(dx) >= width)
        return;
    // With a width of 100 and dx 30, the first 70 columns move 30 to the right; with dx -30 the
    // last 70 move to the left edge. Source and target overlap, hence memmove.
    const int moved = width - std::abs(dx);
    for (int y = std::max(0, area.top); y < std::min(image.height(), area.bottom); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        if (dx > 0)
            std::memmove(row + area.left + dx, row + area.left, static_cast<std::size_t>(moved) * 4);
        else
            std::memmove(row + area.left, row + area.left - dx, static_cast<std::size_t>(moved) * 4);
    }
}

}  // namespace

CWaveView::CWaveView(QWidget* parent) : CWaveView(ScreenRects(), parent) {}

CWaveView::CWaveView(const std::vector<Rect>& screens, QWidget* parent)
    : CWaveBaseView(screens, parent), d_(std::make_unique<Private>(*this))
{
    ApplySettings();
    // The pointer shows what the left button would do where it is.
    setMouseTracking(true);
    d_->timeBar_ = new QScrollBar(Qt::Horizontal, this);
    d_->timeBar_->setObjectName(QStringLiteral("20001"));
    d_->timeBar_->setFocusPolicy(Qt::NoFocus);
    d_->timeBar_->hide();
    // actionTriggered tells steps, pages and dragging apart, which a plain change of value would
    // not. Actions that arrive while syncingBar_ is set are ignored.
    connect(d_->timeBar_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (d_->syncingBar_)
            return;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: OnHScroll(kScrollLineLeft); break;
        case QAbstractSlider::SliderSingleStepAdd: OnHScroll(kScrollLineRight); break;
        case QAbstractSlider::SliderPageStepSub: OnHScroll(kScrollPageLeft); break;
        case QAbstractSlider::SliderPageStepAdd: OnHScroll(kScrollPageRight); break;
        case QAbstractSlider::SliderToMinimum: OnHScroll(kScrollLeft); break;
        case QAbstractSlider::SliderToMaximum: OnHScroll(kScrollRight); break;
        case QAbstractSlider::SliderMove: OnHScroll(kScrollThumbTrack); break;
        default: break;
        }
    });
    InitContextMenus();
}

CWaveView::~CWaveView()
{
    // The document and the scroll group refer to this view by pointer, so it signs off from both
    // before it is gone.
    if (d_->doc_)
        d_->doc_->RemoveView(this);
    if (d_->scrollSync_)
        d_->scrollSync_->RemoveView(this);
    SaveViewSettings();
}

void CWaveView::SetSampleSource(const IWaveSampleSource* source)
{
    d_->source_ = source;
    // With the image invalid, StartEnvelope just marks the envelope as due; the next pass draws
    // from the new source and then sends the request.
    d_->imageValid_ = false;
    StartEnvelope();
}

void CWaveView::SetupFromHeader(const IWaveSetupSource& header, const WaveSetupOptions& options)
{
    // The header fills both the state and the settings, so the pens and the graph count can be
    // brought up to date only afterwards.
    quon::SetupViewFromHeader(header, options, d_->state_, *this, d_->settings_);
    SetGraphCount(d_->state_.graphCount);
    ApplySettings();
    d_->imageValid_ = false;
    StartEnvelope();
}

void CWaveView::ApplySettings()
{
    // The colours and cursor settings go into the pens first, because the brush and pens created
    // below depend on them.
    WavePens& pens = Pens();
    pens.SetWaveBkgColor(d_->settings_.waveBkgColor);
    pens.CursorSettings(0) = d_->settings_.timeCursor;
    pens.CursorSettings(1) = d_->settings_.voltCursor;
    pens.CreateBkgBrush();
    pens.CreateCursorAndGridPens();
    CalcChMarkerMetrics();
}

void CWaveView::StartEnvelope()
{
    // The request goes out at once only when a finished picture is showing. Otherwise the flag
    // stays set, and RenderParts or DrawParts picks it up at the right moment.
    d_->envelopeDue_ = true;
    if (d_->imageValid_ && !d_->rendering_)
        RequestEnvelope();
}

void CWaveView::RequestEnvelope()
{
    // Cleared before the checks, so a view without data or store does not try again after every
    // pass; the next StartEnvelope sets it anew.
    d_->envelopeDue_ = false;
    const std::uint8_t* data = d_->source_ ? d_->source_->GetSampleData(0) : nullptr;
    CEnvelopeStore* store = d_->source_ ? d_->source_->EnvelopeStore(0) : nullptr;
    if (!data || !store)
        return;
    // The frame is built just for its description of the sample memory; the graph geometry in it
    // is not used here.
    const SampleArea area = MakeFrame(data, d_->source_->GetSampleDataSize(0), 1).area;
    std::vector<SampleChannel> channels;
    for (int g = 0; g < kWaveGroupCount; ++g) {
        const WaveGroup& group = std::as_const(*this).Group(g);
        // Every group names the same channels; the envelope keeps each reading once.
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords); ++i)
            channels.push_back(MakeAnalogChannel(area, group.analog[i]));
        // Pulse channels are asked for only with the extended format. As above, the count from the
        // group is capped so that the loop stays within the record array.
        if (area.extended)
            for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords); ++i)
                channels.push_back(MakePulseChannel(area, group.pulse[i]));
    }
    // The recording's envelope, shared with the other panes and windows: built once for all of them.
    store->Request(channels);
}

void CWaveView::BringChannelToFront(int block, int channel, bool relayout)
{
    // A negative index means the channel is not in the group, and the call then does nothing.
    const int position = FindAnalogIndex(block, channel);
    if (position >= 0)
        BringChannelToFrontAt(static_cast<unsigned>(position), relayout);
}

void CWaveView::BringChannelToFrontAt(unsigned position, bool relayout)
{
    // The quon:: prefix is needed, as the member of the same name would hide the free function. A
    // new layout is made only when that function reports a change.
    if (quon::BringChannelToFront(CurrentGroup(), position) && relayout)
        UpdateLayout(true, true);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void CWaveView::UpdateLayout(bool layout, bool redraw)
{
    // Without a new layout the rectangles stay as they are and the parts are just drawn again.
    if (!layout) {
        if (redraw)
            DrawParts(kPartAll, kPartAll);
        return;
    }
    WaveClientMetrics m;
    // The image is shown at the origin, inside the view's 3-D frame.
    m.width = std::max(0, width() - 2);
    m.height = std::max(0, height() - 2);
    m.maxImageWidth = MaxImageSize().width();
    m.maxImageHeight = MaxImageSize().height();
    m.scrollBarHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m.remarkTextHeight = QFontMetrics(FontFromLogFont(d_->settings_.remarkFont)).boundingRect("[gyW]").height();
    UpdateLayoutFor(m, redraw);
    // Stored after the call, because UpdateLayoutFor clears it. A layout made directly for other
    // metrics therefore leaves it empty and is not taken for one that fits the widget.
    d_->laidOutSize_ = size();
}

void CWaveView::UpdateLayoutFor(const WaveClientMetrics& metrics, bool redraw)
{
    d_->laidOutSize_ = QSize();
    d_->state_.RecalcGaugeWidth(d_->settings_);
    CalcChMarkerMetrics();
    // The first visible remark row comes from the old layout, so it has to be read before layout_
    // is replaced below.
    const WaveLayoutInput input = d_->state_.LayoutInput(d_->settings_, metrics, *this, d_->layout_.remark.firstRow);
    d_->timeLabelMargin_ = input.timeLabelMargin;
    const WaveLayoutResult result = d_->state_.UpdateLayout(d_->settings_, input);
    d_->layout_ = result.layout;
    d_->scrollBar_ = result.scrollBar;
    d_->laidOut_ = true;
    // The client area, or whatever the layout reaches beyond it in a very small window.
    CreateWaveDC(QSize(std::max({metrics.width, d_->layout_.imageExtent.right, d_->layout_.remarkBand.right}),
                       std::max({metrics.height, d_->layout_.imageExtent.bottom, d_->layout_.remarkBand.bottom})));
    SetImageExtent(ToQRect(d_->layout_.imageExtent));
    SetCornerBox(ToQRect(d_->layout_.cornerBox));
    PlaceTimeScrollBar();
    // The image may have been created anew and the rectangles may have moved, so the old picture
    // no longer counts even when redraw is false.
    d_->imageValid_ = false;
    if (redraw)
        DrawParts(kPartAll, kPartAll);
}

// ---------------------------------------------------------------------------------------------------------
// Part rectangles

CWaveView::PartRects CWaveView::RectsOf(unsigned bit) const
{
    // For one part bit, gives the rectangles in image coordinates and how far they grow vertically
    // for erasing and copying. A graph from row 10 to 110 is erased from 7 to 113 and copied from
    // 8 to 112. An unknown bit or a hidden part gives an empty list, so the callers' loops do
    // nothing.
    PartRects p;
    const int graphs = std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit);
    const auto perGraph = [&](const std::array<Rect, kGraphCountLimit>& rects) {
        p.rects.assign(rects.begin(), rects.begin() + graphs);
    };
    switch (bit) {
    // Cursor lines run across the graphs, so they have no area of their own and share these
    // rectangles.
    case kPartGraphs:
    case kPartCursorLines:
        perGraph(d_->layout_.graph);
        p.eraseDy = 3;
        p.copyDy = 2;
        break;
    case kPartChMarkers:
        perGraph(d_->layout_.chMarkerColumn);
        p.eraseDy = 3;
        p.copyDy = 2;
        break;
    case kPartUpperMarkers:
        p.rects = {d_->layout_.upperMarkerBand};
        p.copyDy = 1;
        break;
    case kPartSideMarkers:
        perGraph(d_->layout_.sideMarkerBand);
        p.copyDy = 1;
        break;
    case kPartGauges:
        if (GaugesShown())
            perGraph(d_->layout_.gaugeBand);
        p.copyDy = 1;
        break;
    case kPartTimeAxis:
        p.rects = {d_->layout_.timeAxisBand};
        break;
    case kPartActiveMark:
        p.rects = {d_->layout_.cornerBox};
        break;
    case kPartWaveStatus:
        p.rects = {d_->layout_.waveStatusBand};
        break;
    case kPartRemark:
        if (RemarkShown())
            p.rects = {d_->layout_.remarkBand};
        break;
    case kPartTitle:
        p.rects = {d_->layout_.titleBand};
        break;
    default:
        break;
    }
    return p;
}

void CWaveView::ErasePartAreas(CWaveRaster& raster, unsigned parts)
{
    const ColorRef bkg = Pens().WindowBkgColor();
    // The full erase covers the image extent only; RenderParts clears the remark band itself.
    if (parts == kPartAll) {
        raster.FillRect(d_->layout_.imageExtent, bkg);
        return;
    }
    // kPartCursorLines is not in this list, so asking for it alone erases nothing.
    for (unsigned bit : {kPartGraphs, kPartActiveMark, kPartTitle, kPartWaveStatus, kPartChMarkers, kPartUpperMarkers,
                         kPartSideMarkers, kPartGauges, kPartTimeAxis, kPartRemark}) {
        if (!(parts & bit))
            continue;
        const PartRects p = RectsOf(bit);
        for (const Rect& r : p.rects)
            if (!r.IsEmpty())
                raster.FillRect(Grown(r, p.eraseDx, p.eraseDy), bkg);
    }
}

QRegion CWaveView::CopyRegion(unsigned parts) const
{
    QRegion region;
    if (!d_->laidOut_ || parts == 0)
        return region;
    // The layout counts from the image's corner and the region from the widget's, so each
    // rectangle is moved by the image origin.
    const QPoint origin = ImageOrigin();
    if (parts == kPartAll) {
        region += ToQRect(d_->layout_.imageExtent).translated(origin);
        if (RemarkShown())
            region += ToQRect(d_->layout_.remarkBand).translated(origin);
        return region;
    }
    for (unsigned bit : {kPartGraphs, kPartActiveMark, kPartTitle, kPartWaveStatus, kPartChMarkers, kPartTimeAxis,
                         kPartGauges, kPartUpperMarkers, kPartSideMarkers, kPartRemark}) {
        // A change to the cursor lines alone still has to bring the graphs to the screen, because
        // the lines lie within them.
        const bool wanted = bit == kPartGraphs ? (parts & (kPartGraphs | kPartCursorLines)) != 0 : (parts & bit) != 0;
        if (!wanted)
            continue;
        const PartRects p = RectsOf(bit);
        for (const Rect& r : p.rects)
            if (!r.IsEmpty())
                region += ToQRect(Grown(r, 0, p.copyDy)).translated(origin);
    }
    return region;
}

// ---------------------------------------------------------------------------------------------------------
// Rendering

void CWaveView::DrawParts(unsigned parts, unsigned copyParts)
{
    try {
        // RenderParts refuses to work on a valid image, so the flag is dropped first and set again
        // at the end of the pass. If another pass is already running, the nested call renders
        // nothing and the outer pass restores the flag.
        d_->imageValid_ = false;
        RenderParts(parts);
        const QRegion region = CopyRegion(copyParts);
        // copyParts may name more than was rendered: ScrollWaveImage has already changed the
        // graphs itself and wants them copied only.
        if (!region.isEmpty() && isVisible())
            repaint(region);
        // Left until the picture is on the screen, so that building the envelope does not delay
        // it.
        if (d_->envelopeDue_)
            RequestEnvelope();
    } catch (const std::exception& e) {
        if (d_->messages_)
            d_->messages_->Show(std::string(e.what()).substr(0, 255), MsgIcon::Error, MsgButtons::Ok);
    }
}

template <class Fn>
void CWaveView::PaintOnImage(QImage& image, Fn&& draw)
{
    // The painter ends with this function. An image takes one active painter at a time, and the
    // raster code writes to the same pixels between these calls.
    QPainter painter(&image);
    draw(painter);
}

void CWaveView::RenderParts(unsigned parts)
{
    if (!IsWaveDCCreated() || !d_->laidOut_ || d_->imageValid_ || d_->rendering_)
        return;
    // Nothing to draw: the image is declared valid as it stands.
    if (parts == 0) {
        d_->imageValid_ = true;
        return;
    }
    {
        // This block ends before the abort message is shown, so paints that arrive while the
        // message is open find a finished pass.
        PassGuard pass(d_->rendering_);
        SetDrawAborted(false);
        CreateChannelPens(GetWaveGroup());
        QImage& image = WaveImage();
        CWaveRaster raster = RasterOn(image);
        bool cleared = false;
        if (parts == kPartAll) {
            ErasePartAreas(raster, kPartAll);
            if (RemarkShown())
                raster.FillRect(d_->layout_.remarkBand, Pens().WindowBkgColor());
            // After the full clear the erase helper does nothing, so a later part with a grown
            // erase area cannot cut into a neighbour that is already drawn.
            cleared = true;
        }
        const auto erase = [&](unsigned bit) {
            if (!cleared)
                ErasePartAreas(raster, bit);
        };
        const int graphs = std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit);

        if (parts & kPartGraphs) {
            // While the size is changing only the empty grids are drawn, without traces, wait
            // cursor or progress, which keeps each step quick.
            if (d_->sizing_) {
                erase(kPartGraphs);
                for (int g = 0; g < graphs; ++g)
                    DrawGrid(raster, g, true);
            } else {
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                emit progressShown(true);
                erase(kPartGraphs);
                for (int g = 0; g < graphs; ++g)
                    DrawGrid(raster, g, true);
                // Made without sample data, as only the column ratio and the step count are needed
                // here.
                const WaveformFrame frame = MakeFrame(nullptr, 0, 1);
                // A picture that reads millions of records raw reads them beside the envelope build, which
                // comes ready soon after; a narrower one goes first, alone.
                if (d_->envelopeDue_ && d_->layout_.graphCount > 0 && frame.columns.denominator > 0) {
                    constexpr std::int64_t kWideRecords = std::int64_t{1} << 21;
                    const std::int64_t width = d_->layout_.graph[0].right - d_->layout_.graph[0].left;
                    // Estimates the records under one graph. At 1000 pixels and a ratio of 4096 to
                    // 1 that is 4,096,000, above the limit of 2,097,152, so the envelope is
                    // requested now; at 1000 to 1 it is 1,000,000 and the request waits until
                    // DrawParts has shown the picture.
                    if (width * frame.columns.numerator / frame.columns.denominator >= kWideRecords)
                        RequestEnvelope();
                }
                // The range has to be known before DrawWaveforms starts to emit its steps.
                emit progressRangeSet(0, CWaveformRenderer::ProgressSteps(CurrentGroup(), frame));
                DrawWaveforms(raster, true, 1);
                emit progressShown(false);
                QGuiApplication::restoreOverrideCursor();
            }
        }
        if (parts & kPartWaveStatus) {
            erase(kPartWaveStatus);
            DrawCursorStatusBar(raster);
            if (d_->settings_.saveMarker)
                DrawStatusBar(raster, d_->state_.sectionStart, d_->state_.sectionEnd, d_->settings_.saveRangeColor, 1);
        }
        if (parts & kPartChMarkers) {
            erase(kPartChMarkers);
            PaintOnImage(image, [&](QPainter& p) { DrawChMarkers(p); });
        }
        if (parts & kPartTimeAxis) {
            erase(kPartTimeAxis);
            PaintOnImage(image, [&](QPainter& p) { DrawTimeAxis(p); });
        }
        if ((parts & kPartGauges) && GaugesShown()) {
            erase(kPartGauges);
            PaintOnImage(image, [&](QPainter& p) {
                for (int g = 0; g < graphs; ++g)
                    DrawGauges(p, g);
            });
        }
        if (parts & kPartUpperMarkers) {
            erase(kPartUpperMarkers);
            PaintOnImage(image, [&](QPainter& p) { DrawUpperMarkerBand(p); });
        }
        // Drawn after the graphs so that the lines lie on top of the traces, and without an erase,
        // which would wipe those traces out.
        if (parts & kPartCursorLines)
            DrawCursorLines(raster);
        if (parts & kPartSideMarkers) {
            erase(kPartSideMarkers);
            PaintOnImage(image, [&](QPainter& p) { DrawSideMarkerBands(p); });
        }
        if ((parts & kPartRemark) && RemarkShown()) {
            erase(kPartRemark);
            PaintOnImage(image, [&](QPainter& p) {
                DrawRemarkFrame(&p);
                DrawRemark(p);
            });
        }
        if (parts & kPartActiveMark) {
            erase(kPartActiveMark);
            PaintOnImage(image, [&](QPainter& p) { DrawActiveMark(&p, 0); });
        }
        if (parts & kPartTitle) {
            erase(kPartTitle);
            PaintOnImage(image, [&](QPainter& p) { DrawTitleComment(p); });
        }
        // The channel pens exist only for the length of a pass; CreateChannelPens above made them
        // for the same group.
        DeleteChannelPens(GetWaveGroup());
        d_->imageValid_ = true;
    }
    // The image keeps what was drawn before the abort and counts as valid.
    if (IsDrawAborted())
        ShowAbortMessage();
}

void CWaveView::ShowAbortMessage()
{
    // Stopped by the end of the program, not by the user: nothing to tell.
    if (d_->messages_ && !ProgramEnding())
        d_->messages_->Show(kAbortedDrawingText, MsgIcon::Warning, MsgButtons::Ok);
}

WaveformFrame CWaveView::MakeFrame(const std::uint8_t* data, std::size_t size, int extraPixel) const
{
    // Gathers file facts, scroll state and layout into one value, so the renderer needs no access
    // to the view. Null data is allowed when the caller wants just the geometry.
    WaveformFrame f;
    const WaveFileFacts& facts = d_->state_.facts;
    f.area.data = data;
    f.area.size = size;
    f.area.layout = facts.sampleLayout;
    f.area.extended = facts.ExtendedFormat();
    f.area.recordSizes = facts.recordSizes;
    f.pairFlag = facts.pairFlag;
    f.recordSetRatio = facts.recordSetRatio;
    f.logicUnits = facts.logicUnitsTotal;
    f.columns.first = d_->state_.displayFirst;
    // Without samples there is no last one to name, so the largest 32-bit value is used as the
    // upper end.
    f.columns.last = d_->state_.SampleCount() ? d_->state_.displayLast : 0xFFFFFFFFu;
    f.columns.scroll = d_->state_.scrollPosition;
    const StepRatio ratio = d_->state_.time.Current();
    f.columns.numerator = ratio.numerator;
    f.columns.denominator = ratio.denominator;
    f.graphCount = std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit);
    f.graphs = d_->layout_.graph;
    f.originY = d_->layout_.originY;
    f.halfHeight = d_->layout_.halfHeight;
    f.voltDivisions = d_->layout_.voltDivisions;
    f.pixelsPerVoltDiv = d_->layout_.pixelsPerVoltDiv;
    f.extraPixel = extraPixel;
    return f;
}

bool CWaveView::DrawWaveforms(CWaveRaster& raster, bool progress, int extraPixel)
{
    const std::uint8_t* data = d_->source_ ? d_->source_->GetSampleData(0) : nullptr;
    // No trace of a recording changed or lost under the program, also in the moment before its windows close.
    if (!data || d_->state_.SampleCount() == 0 || d_->source_->Lost(0))
        return true;
    const WaveformFrame frame = MakeFrame(data, d_->source_->GetSampleDataSize(0), extraPixel);
    WaveformCallbacks cb;
    // The renderer calls this while it draws; it is how Esc can stop a long pass.
    cb.checkEscape = [this] { return CheckEscapeKey(); };
    if (progress)
        cb.stepProgress = [this] { emit progressStepped(); };
    CEnvelopeStore* store = d_->source_->EnvelopeStore(0);
    // The shared pointer keeps the envelope alive until DrawAll returns, even if the store lets go
    // of it meanwhile. While none is ready the pointer is null and the traces are drawn from the
    // records.
    const std::shared_ptr<const CWaveEnvelope> envelope = store ? store->Ready() : nullptr;
    return CWaveformRenderer::DrawAll(raster, CurrentGroup(), Group(0), frame, Pens(), envelope.get(), cb);
}

void CWaveView::DrawGrid(CWaveRaster& raster, int graph, bool screen)
{
    const Rect& g = d_->layout_.graph[static_cast<std::size_t>(graph)];
    // On the screen the two rows above and below the graph are cleared as well; on paper they are
    // left alone. Cutting to the clip keeps a scroll from repainting more than its strip.
    if (screen)
        raster.FillRect(Intersect(Grown(g, 0, 2), raster.Clip()), Pens().WindowBkgColor());
    raster.FillRect(Intersect(g, raster.Clip()), Pens().BkgBrush().color);
    DrawGraphGrid(raster, graph, screen);
}

void CWaveView::DrawStatusBar(CWaveRaster& raster, std::int64_t start, std::int64_t end, ColorRef color, int row)
{
    // The place of each bar is kept, index 0 for the cursors and 1 for the section. It is emptied
    // first, so an early return leaves no stale rectangle behind.
    Rect& bar = d_->statusBars_[row ? 1 : 0];
    bar = {};
    if (d_->state_.SampleCount() == 0 || !d_->settings_.waveStatus)
        return;
    const StepRatio r = d_->state_.time.Current();
    const StatusBarInput in{d_->layout_.waveStatusBand, d_->state_.displayFirst, d_->state_.displayLast, d_->state_.scrollPosition,
                            r.numerator, r.denominator, d_->layout_.pixelsPerTimeDiv, d_->layout_.timeDivisions};
    bar = StatusBarRect(in, start, end, row);
    if (!bar.IsEmpty())
        raster.FillRect(bar, Pens().MapColorOrBlack(color));
}

void CWaveView::DrawCursorStatusBar(CWaveRaster& raster)
{
    const WaveCursor& a = d_->state_.timeCursors[0];
    const WaveCursor& b = d_->state_.timeCursors[1];
    std::int64_t start = 0, end = 0;
    // False means there is no stretch between the cursors to show, so the stored rectangle is
    // emptied as well.
    if (!CursorBarStretch(a.shown, a.position, b.shown, b.position, d_->state_.displayFirst, d_->state_.displayLast, start, end)) {
        d_->statusBars_[0] = {};
        return;
    }
    DrawStatusBar(raster, start, end, d_->settings_.csrRangeColor, 0);
}

void CWaveView::TransferWaveImageToDC(QPainter* painter, unsigned parts)
{
    // During a pass the image is partly new and otherwise as it was: still the picture to show.
    if (!painter || !IsWaveDCCreated() || !(d_->imageValid_ || d_->rendering_) || parts == 0)
        return;
    const QImage& image = WaveImage();
    const QPoint origin = ImageOrigin();
    const auto copy = [&](const Rect& r) {
        if (!r.IsEmpty())
            painter->drawImage(origin + QPoint(r.left, r.top), image, ToQRect(r));
    };
    if (parts == kPartAll) {
        copy(d_->layout_.imageExtent);
        if (RemarkShown())
            copy(d_->layout_.remarkBand);
        // Graph names, comments and trackers are painted over the copy and are not part of the
        // image, so shifting the image on a scroll does not smear them.
        DrawGraphNames(*painter);
    } else {
        for (unsigned bit : {kPartGraphs, kPartActiveMark, kPartTitle, kPartWaveStatus, kPartChMarkers, kPartTimeAxis,
                             kPartGauges, kPartUpperMarkers, kPartSideMarkers, kPartRemark}) {
            const bool wanted =
                bit == kPartGraphs ? (parts & (kPartGraphs | kPartCursorLines)) != 0 : (parts & bit) != 0;
            if (!wanted)
                continue;
            const PartRects p = RectsOf(bit);
            // Grows each rectangle just as CopyRegion does. If the two differed, a repaint could
            // miss rows that were drawn, or ask for rows that are not copied.
            for (const Rect& r : p.rects)
                copy(Grown(r, 0, p.copyDy));
            if (bit == kPartGraphs)
                DrawGraphNames(*painter);
        }
    }
    DrawComments(*painter);
    DrawTrackers(*painter);
}

void CWaveView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawClientFrame(painter);
    if (!d_->imageValid_ && d_->rendering_ && d_->laidOut_ && IsWaveDCCreated()) {
        // A pass is running and let this paint through (a window closed over the view, say). The image
        // still holds every part the pass does not redraw, and the pass copies only its own parts when it
        // ends: blanking here would leave the title, gauges and legend empty until the next full redraw.
        TransferWaveImageToDC(&painter, kPartAll);
        return;
    }
    if (!d_->imageValid_) {
        // Drawing lets events through for Esc and the progress bar, which must not happen inside a paint:
        // the pass runs right after it and copies its result.
        if (d_->laidOut_ && IsWaveDCCreated() && !d_->rendering_)
            QueuePassAfterPaint([this] {
                // Checked again, since another call may have drawn the image between this paint
                // and the queued pass.
                if (!d_->imageValid_ && !d_->rendering_)
                    DrawParts(kPartAll, kPartAll);
            });
        // Until that pass has run, the area shows plain window background.
        if (d_->laidOut_)
            painter.fillRect(ToQRect(d_->layout_.imageExtent).translated(ImageOrigin()), ToQColor(Pens().WindowBkgColor()));
        return;
    }
    TransferWaveImageToDC(&painter, kPartAll);
}

void CWaveView::DrawToDC(QPainter* painter)
{
    if (!painter || !painter->isActive() || !d_->laidOut_)
        return;
    SetDrawAborted(false);
    // A printer or a metafile counts as paper: the grid leaves its surroundings alone, the traces
    // go without the extra pixel and the status band is not filled with the window colour.
    const bool paper = painter->device()->devType() == QInternal::Printer || IsDrawingMetafile();
    const PassGuard paperPass(d_->paperPass_);
    const int extraPixel = paper ? 0 : 1;
    const Rect extent = d_->layout_.imageExtent;
    // A separate image, so the one on the screen and its valid flag stay untouched. It also covers
    // the remark band and is at least one pixel in each direction.
    QImage image(std::max(1, std::max(extent.right, d_->layout_.remarkBand.right)),
                 std::max(1, std::max(extent.bottom, d_->layout_.remarkBand.bottom)), QImage::Format_RGB32);
    image.fill(Qt::white);
    CWaveRaster raster = RasterOn(image);
    // A metafile keeps what the raster draws as lines and fills, and the rest as the painter draws it.
    const bool vectors = DrawsVectorsWith(*painter);
    CRasterStrokes strokes;
    // With a trace set, the raster's drawing is recorded in strokes and can be replayed through
    // the painter.
    if (vectors)
        raster.SetTrace(&strokes);
    const int graphs = std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit);
    for (int g = 0; g < graphs; ++g)
        DrawGrid(raster, g, !paper);
    if (d_->source_ && d_->source_->GetSampleData(0)) {
        DrawWaveforms(raster, false, extraPixel);
        if (!paper)
            ErasePartAreas(raster, kPartWaveStatus);
        DrawCursorStatusBar(raster);
        if (d_->settings_.saveMarker)
            DrawStatusBar(raster, d_->state_.sectionStart, d_->state_.sectionEnd, d_->settings_.saveRangeColor, 1);
    }
    DrawCursorLines(raster);
    // The parts drawn with a painter are the same for both ways out; only the target differs, the
    // caller's painter or the image.
    const auto overlays = [&](QPainter& p) {
        DrawChMarkers(p);
        DrawTimeAxis(p);
        if (GaugesShown())
            for (int g = 0; g < graphs; ++g)
                DrawGauges(p, g);
        DrawUpperMarkerBand(p);
        DrawSideMarkerBands(p);
        DrawTitleComment(p);
        if (RemarkShown())
            DrawRemark(p);
    };
    // For vectors the image itself is never copied: the strokes go first and the overlays follow,
    // which keeps the stacking order of the image route.
    if (vectors) {
        PaintRasterStrokes(*painter, strokes);
        overlays(*painter);
    } else {
        PaintOnImage(image, overlays);
        painter->drawImage(QPoint(0, 0), image);
    }
    DrawGraphNames(*painter);
    DrawComments(*painter);
}

// ---------------------------------------------------------------------------------------------------------
// Scrolling

void CWaveView::ScrollWaveImage(int dx, bool sync)
{
    // dx counts pixels, positive to the right. The caller has already stored the new scroll
    // position, because the strip below is drawn from it.
    if (dx == 0 || !IsWaveDCCreated() || !d_->laidOut_ || d_->rendering_)
        return;
    QImage& image = WaveImage();
    CWaveRaster raster = RasterOn(image);
    const int w = std::max(1, d_->state_.time.Current().denominator);
    const int graphs = std::clamp(d_->layout_.graphCount, 0, kGraphCountLimit);
    if (graphs == 0)
        return;
    Rect uncovered;
    {
        PassGuard pass(d_->rendering_);
        for (int g = 0; g < graphs; ++g) {
            const Rect& gr = d_->layout_.graph[static_cast<std::size_t>(g)];
            const Rect area = Grown(gr, 0, 2);
            ShiftColumns(image, area, dx);
            uncovered = area;
            // If the shift is smaller than the graph, only the strip at the side the picture moved
            // away from is new. Otherwise ShiftColumns moved nothing and the whole area counts as
            // uncovered.
            if (std::abs(dx) < area.Width()) {
                if (dx > 0)
                    uncovered.right = area.left + dx;
                else
                    uncovered.left = area.right + dx;
            }
            // The clip reaches past the strip so that the joint with the shifted part is drawn
            // afresh. For an area from 50 to 450, dx 30 and w 4, the strip is 50 to 80 and the
            // clip 45 to 83.
            raster.SetClip({uncovered.left - w - 1, uncovered.top, uncovered.right + w - 1, uncovered.bottom});
            DrawGrid(raster, g, true);
            raster.ResetClip();
        }
        CreateChannelPens(GetWaveGroup());
        SetDrawAborted(false);
        const Rect& last = d_->layout_.graph[static_cast<std::size_t>(graphs - 1)];
        // One clip serves all graphs, from above the first to below the last. It uses the strip
        // left by the last round of the loop, which relies on the graphs sharing their left and
        // right edges.
        raster.SetClip({uncovered.left - w - 1, d_->layout_.graph[0].top - 2, uncovered.right + w - 1, last.bottom + 2});
        DrawWaveforms(raster, false, 1);
        raster.ResetClip();
    }
    if (IsDrawAborted())
        ShowAbortMessage();
    DrawCursorLines(raster);
    DeleteChannelPens(GetWaveGroup());
    // sync is false when the scroll came from another view, so the views do not send each other's
    // changes back and forth.
    if (sync && d_->scrollSync_)
        d_->scrollSync_->SyncScrollAllViews(d_->state_.scrollPosition, d_->state_.time.step, d_->state_.time.ratio[0].numerator);
    // The graphs are already up to date in the image, so they appear only in the copy mask; the
    // bands that depend on the scroll position are drawn again.
    DrawParts(kPartChMarkers | kPartUpperMarkers | kPartTimeAxis | kPartWaveStatus,
              kPartGraphs | kPartChMarkers | kPartUpperMarkers | kPartTimeAxis | kPartWaveStatus);
}

// Works out where a synchronised view should scroll to and takes over the step, but leaves the
// scroll position to the caller. A false result means there is nothing to do and position was not
// written; stepChanged may be null.
bool CWaveView::TakeSyncStep(std::int64_t firstSample, int step, int stepKey, bool* stepChanged,
                             std::int64_t* position)
{
    if (stepChanged)
        *stepChanged = false;
    if (d_->state_.SampleCount() == 0)
        return false;
    bool changed = false;
    // A step of -1 keeps the view's own. Another step is taken only when the sender's key equals
    // this view's first numerator, since a step index means the same only in matching tables; it
    // is then held within this view's limits.
    if (step != -1 && stepKey == d_->state_.time.ratio[0].numerator) {
        step = std::clamp(step, d_->state_.time.lowest, d_->state_.time.highest);
        if (step != d_->state_.time.step) {
            d_->state_.time.step = step;
            changed = true;
        }
    }
    if (stepChanged)
        *stepChanged = changed;
    // Read after the step was stored, so the clamping below uses the new ratio.
    const TimeScrollFrame frame = d_->state_.ScrollFrame();
    const std::int64_t perScreen = frame.SamplesPerScreen();
    // When everything displayed fits on one screen there is nowhere to scroll, unless a new step
    // calls for a redraw.
    if (d_->state_.displayLast <= perScreen && !changed)
        return false;
    const std::int64_t numerator = std::max(1, frame.ratio.numerator);
    // The position is rounded down to a multiple of the numerator: with numerator 10, sample 1237
    // becomes 1230. This keeps the pixel shift in whole steps.
    std::int64_t p = ClampScrollPosition(frame, std::max<std::int64_t>(0, firstSample), false);
    *position = p - p % numerator;
    return true;
}

void CWaveView::SyncScrollPosition(std::int64_t firstSample, int step, int stepKey)
{
    if (!d_->laidOut_)
        return;
    bool stepChanged = false;
    std::int64_t p = 0;
    if (!TakeSyncStep(firstSample, step, stepKey, &stepChanged, &p))
        return;
    const TimeScrollFrame frame = d_->state_.ScrollFrame();
    if (stepChanged) {
        // Another step: the image cannot be shifted, the graphs are drawn again at the new place.
        d_->state_.scrollPosition = p;
        d_->scrollBar_ = TimeScrollBarFor(frame, p, d_->settings_.showTimeScrollBar);
        PlaceTimeScrollBar();
        DrawParts(0x34E, 0x34E);
        return;
    }
    if (p == d_->state_.scrollPosition)
        return;
    // Runs at the old scroll position and on the image only, with nothing copied to the screen, so
    // it has to come before the position changes and the pixels are shifted.
    DrawParts(kPartCursorLines, 0);
    const std::int64_t numerator = std::max(1, frame.ratio.numerator);
    // Turns the distance in samples into pixels. From 1000 to 1300 at a ratio of 10 to 1 this
    // gives -30, so the picture moves 30 pixels to the left.
    const std::int64_t dx = ((d_->state_.scrollPosition - p) / numerator) * frame.ratio.denominator;
    d_->scrollBar_.value = d_->scrollBar_.PositionToBar(p);
    PlaceTimeScrollBar();
    // Stored after dx was taken from the old value and before ScrollWaveImage, which draws the
    // uncovered strip for the new one.
    d_->state_.scrollPosition = p;
    // The clamp lets a very long jump fit into an int; at that size the whole graph is redrawn
    // anyway.
    ScrollWaveImage(static_cast<int>(std::clamp<std::int64_t>(dx, -0x40000000, 0x40000000)), false);
}

}  // namespace quon
