// The XY view's picture: parts rendered into the off-screen image and copied to the window, the plots of
// the pairs, the graph frames and grid, the cursor lines and markers, the remark band and the title.
#include "views/xy/xy_view.h"

#include "document/envelope_store.h"
#include "common/message_sink.h"
#include "common/program_end.h"
#include "common/repeatable_runs.h"
#include "common/trim_text.h"
#include "platform/qt_color.h"
#include "platform/screen_font.h"
#include "platform/text_codec.h"
#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_gauges.h"
#include "views/common/core/raster_strokes.h"
#include "views/common/core/wave_raster.h"
#include "views/common/raster_strokes_painter.h"
#include "views/common/wave_doc_overlay_source.h"
#include "views/xy/core/xy_grid.h"
#include "views/xy/xy_child_frame.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <memory>

namespace quon {

namespace {

// The marker flags are cyan for volt cursors and magenta for trace cursors.
constexpr ColorRef kCyan = Rgb(0, 255, 255);
constexpr ColorRef kMagenta = Rgb(255, 0, 255);
// How often a long plot shows the picture so far.
constexpr qint64 kPictureEveryMs = 200;

// Goes by width and height, because QRect's own right and bottom lie one pixel inside the edge.
QRect ToQ(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Does not look for an empty rectangle: four zeros grown by 1 become 2 by 2 pixels. Where a band
// may be empty, callers test that first.
Rect Grown(const Rect& r, int dx, int dy) { return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }

// The raster writes straight into the image's memory, so it must not outlive the image. It takes 4
// bytes a pixel, and its line step is counted in pixels, hence the division by 4.
CWaveRaster RasterOn(QImage& image)
{
    return CWaveRaster(reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                       static_cast<int>(image.bytesPerLine() / 4));
}

// A flag that is cleared however the pass ends.
class FlagGuard {
public:
    // Sets the flag at once; the destructor clears it to false and does not bring back an earlier
    // value, so guards on one flag must not be nested.
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    // A copy would clear the flag when it goes, while the pass is still running.
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Looks the base draws with

TitleCommentLook CXyView::GetTitleLook() const
{
    return TitleCommentLook::FromSettings(settings_);
}

void CXyView::SetTitleLook(const TitleCommentLook& look)
{
    look.StoreTo(settings_);
}

void CXyView::SetGraphNameLook(const GraphNameLook& look)
{
    look.StoreTo(settings_);
}

void CXyView::SetLegendLook(const LegendLook& look)
{
    settings_.remarkTextColor = look.textColor;
    settings_.remarkFont = look.font;
}

GraphNameLook CXyView::GetGraphNameLook() const
{
    return GraphNameLook::FromSettings(settings_);
}

const DocOverlaySource* CXyView::Overlay() const
{
    if (!doc_)
        return nullptr;
    // The source is built on first use and kept until the view has another document. A pointer
    // handed out earlier is dead after that change, so callers fetch it for each use.
    if (overlayFor_ != doc_) {
        overlay_ = std::make_unique<DocOverlaySource>(*doc_);
        overlayFor_ = doc_;
    }
    return overlay_.get();
}

// ---------------------------------------------------------------------------------------------------------
// Samples of a pair

SampleArea CXyView::Area() const
{
    SampleArea a;
    // Without a document the data stays at its default and only the layout fields are filled.
    if (doc_) {
        a.data = doc_->GetSampleData(0);
        a.size = doc_->GetSampleDataSize(0);
    }
    a.layout = state_.sampleLayout;
    a.extended = state_.wideSamples;
    a.recordSizes = state_.recordSizes;
    return a;
}

// Axis 0 is X, anything else Y. Kind 1 looks among the pulse records, other kinds among the analog
// ones; a negative index means the axis has no record and gives null.
const CChDispInfo* CXyView::AxisRecord(const XyPairInfo& pair, int axis) const
{
    const int kind = axis ? pair.yKind : pair.xKind;
    const int index = axis ? pair.yRecord : pair.xRecord;
    if (index < 0)
        return nullptr;
    return kind == 1 ? PulseRecordAt(static_cast<unsigned>(index)) : AnalogRecordAt(static_cast<unsigned>(index));
}

XyChannelReader CXyView::AxisReader(const XyPairInfo& pair, int axis) const
{
    const CChDispInfo* r = AxisRecord(pair, axis);
    if (!r)
        return {};
    return MakeXyChannelReader(Area(), *r, (axis ? pair.yKind : pair.xKind) == 1, state_.wideSamples);
}

// Collects what one plot needs: readers and pixel maps of both axes, the pen, the record range and
// the pen-up marks. The index is masked to 0 to 15. A pair with a missing axis gets an empty
// range, last one below first, so nothing is read for it.
XyPlotInput CXyView::PlotInputOf(int p, int graph, bool paper) const
{
    XyPlotInput in;
    const WaveGroup& page = CurrentGroup();
    const XyPairInfo& pair = page.xyPairs[static_cast<std::size_t>(p & 15)];
    const XyGraphRects& g = layout_.graphs[static_cast<std::size_t>(graph)];
    in.graph = g.graph;
    in.x = AxisReader(pair, 0);
    in.y = AxisReader(pair, 1);
    if (const CChDispInfo* r = AxisRecord(pair, 0))
        in.mapX = MakeXyAxisMap(*r, g.centreX, false);
    if (const CChDispInfo* r = AxisRecord(pair, 1))
        in.mapY = MakeXyAxisMap(*r, g.centreY, true);
    in.style = pair.style;
    in.width = std::clamp(pair.width, 1, 5);
    in.color = Pens().MapColorOrBlack(pair.color);
    // Both ends are held within the samples: of 1000 samples, a range of 200 to 5000 becomes 200
    // to 999. With no samples first is at most 0 and last at most -1.
    in.first = std::min<std::int64_t>(state_.rangeFirst, std::max<std::int64_t>(0, std::int64_t(state_.sampleCount) - 1));
    in.last = std::min<std::int64_t>(state_.rangeLast, std::int64_t(state_.sampleCount) - 1);
    in.endPixel = !paper;
    in.clip = !paper;
    // Pen-up marks lift the pen of the wide instruments' plots only.
    if (state_.wideSamples && state_.penUpCount > 0) {
        // A view into state_, not a copy, so the input must be used while these marks stay
        // unchanged.
        in.penUps = std::span<const std::int64_t>(state_.penUps.data(), static_cast<std::size_t>(state_.penUpCount));
        in.penChange = settings_.penChange;
        // With the offset on, the pair's own number is used, so pairs do not share one offset.
        in.colourOffset = settings_.penChangeOffset ? p : 0;
        for (std::size_t i = 0; i < in.penColors.size(); ++i)
            in.penColors[i] = Pens().MapColorOrBlack(kXyPenChangeColors[i]);
        // Taken from the page's first pair, not from the pair being plotted.
        in.penWidth = std::clamp(page.xyPairCount ? page.xyPairs[0].width : 1, 1, 5);
    }
    // Without a record the axis has nothing to read.
    if (!AxisRecord(pair, 0) || !AxisRecord(pair, 1))
        in.last = in.first - 1;
    return in;
}

// Plots graph by graph, and within a graph in the order kept for this page. With progress it moves
// the bar, listens for Escape and shows the growing picture; without, it stops only on the abort
// flag. With strokes the plots are also handed to the stroke list. False means the drawing was
// aborted.
bool CXyView::PlotPairs(CWaveRaster& raster, bool paper, bool progress, CRasterStrokes* strokes)
{
    const WaveGroup& page = CurrentGroup();
    const int count = std::min<int>(static_cast<int>(page.xyPairCount), kXyPairsPerPage);
    const auto& order = state_.order[static_cast<std::size_t>(GetWaveGroup() & 15)];
    XyPlotHooks hooks;
    // Null without progress, and possibly with it, so the hook below tests the frame before moving
    // the bar.
    CXyChildFrame* frame = progress ? ParentFrame() : nullptr;
    QElapsedTimer shown;
    if (progress) {
        hooks.stepProgress = [this] { ++progressCount_; };
        hooks.checkEscape = [this, frame] {
            if (frame)
                frame->SetProgressPos(static_cast<int>(progressCount_));
            return CheckEscapeKey();
        };
        // The picture grows on the screen while a long plot runs.
        shown.start();
        hooks.stretch = plotStretchForTest_;
        // In repeatable runs no time passes, and none is due.
        hooks.pictureDue = [this, &shown] {
            return plotStretchForTest_ > 0 || (!RepeatableRuns() && shown.elapsed() >= kPictureEveryMs);
        };
        // Repaints only the graphs, 2 pixels wider for their frames. This works in mid-pass
        // because TransferWaveImageToDC also copies while rendering_ is set.
        hooks.showPicture = [this, &shown] {
            QRegion region;
            for (int g = 0; g < layout_.graphCount; ++g)
                region += ToQ(Grown(layout_.graphs[static_cast<std::size_t>(g)].graph, 2, 2)).translated(ImageOrigin());
            if (isVisible())
                repaint(region);
            if (pictureShown_)
                pictureShown_();
            // Restarted after the repaint, so the time spent painting does not count towards the
            // next picture.
            shown.start();
        };
    } else {
        hooks.checkEscape = [this] { return IsDrawAborted(); };
    }
    // The recording's envelope, once the time-axis windows have had it built, spares reading the blocks
    // that land on one pixel.
    const CEnvelopeStore* store = doc_ ? doc_->EnvelopeStore(0) : nullptr;
    // The shared pointer keeps the envelope alive for the whole pass, as each plot input holds
    // just a raw pointer to it.
    const std::shared_ptr<const CWaveEnvelope> envelope = store ? store->Ready() : nullptr;
    for (int g = 0; g < layout_.graphCount && !IsDrawAborted(); ++g)
        for (int k = 0; k < count && !IsDrawAborted(); ++k) {
            const int p = order[static_cast<std::size_t>(k)].index;
            // An order entry may name a pair the page does not have: with 4 pairs, an entry of 9
            // is passed over.
            if (p < 0 || p >= count)
                continue;
            const XyPairInfo& pair = page.xyPairs[static_cast<std::size_t>(p)];
            if (!pair.show || pair.graph != g)
                continue;
            ++plotCount_;
            XyPlotInput in = PlotInputOf(p, g, paper);
            in.envelope = envelope.get();
            // A plot that reports false was stopped; the abort flag then ends both loops.
            if (!(strokes ? PlotXyPairAsStrokes(raster, in, hooks, *strokes) : PlotXyPair(raster, in, hooks)))
                SetDrawAborted(true);
        }
    return !IsDrawAborted();
}

// Frame and grid are drawn from the same divisions and pixels per division that CursorOffset and
// PixelToCursorPos use, so cursors and grid agree.
void CXyView::DrawGraphFrame(CWaveRaster& raster, int graph, bool paper)
{
    XyGridInput in;
    in.graph = layout_.graphs[static_cast<std::size_t>(graph)].graph;
    in.divisions = state_.divisions;
    in.pixelsPerDiv = layout_.pixelsPerDiv;
    in.phase = state_.emphasisPhase;
    in.gridType = settings_.gridType;
    in.auxSolidH = settings_.gridAuxLineTypeH != 0;
    in.auxSolidV = settings_.gridAuxLineTypeV != 0;
    in.paper = paper;
    in.buttonFace = Pens().WindowBkgColor();
    in.background = Pens().BkgBrush().color;
    in.emphasis = Pens().MapColorOrBlack(settings_.gridEmpLineColor);
    in.aux = Pens().MapColorOrBlack(settings_.gridAuxLineColor);
    in.dot = settings_.gridDotColor;
    DrawXyGraphFrame(raster, in);
}

// ---------------------------------------------------------------------------------------------------------
// Parts

void CXyView::EraseParts(CWaveRaster& raster, unsigned flags)
{
    const ColorRef face = Pens().WindowBkgColor();
    // Empty bands are left out, since growing them would paint a small spot at the corner.
    const auto fill = [&](const Rect& r) {
        if (!r.IsEmpty())
            raster.FillRect(Grown(r, 1, 1), face);
    };
    // Fills the extent alone; for a full picture RenderParts clears the remark band itself.
    if (flags == kXyPartAll) {
        raster.FillRect(layout_.extent, face);
        return;
    }
    for (int g = 0; g < layout_.graphCount; ++g) {
        const XyGraphRects& r = layout_.graphs[static_cast<std::size_t>(g)];
        if (flags & kXyPartGraphs)
            raster.FillRect(Grown(r.graph, 1, 3), face);
        if (flags & kXyPartUpperMarkers)
            fill(r.upperBand);
        if (flags & kXyPartSideMarkers)
            fill(r.sideBand);
        if (flags & kXyPartYGauges) {
            fill(r.yGauge);
            fill(r.y2Gauge);
        }
        if ((flags & kXyPartXGauges) && XGaugeShown())
            fill(r.xGauge);
    }
    if (flags & kXyPartActiveMark)
        fill(layout_.logo);
    if (flags & kXyPartTitle)
        fill(layout_.title);
    if ((flags & kXyPartRemark) && settings_.remark)
        fill(layout_.remark);
}

// The window area to copy for the given parts, in window coordinates. It must cover what the parts
// draw, including the pixels beyond their rectangles, or old pixels stay on the screen.
QRegion CXyView::CopyRegion(unsigned flags) const
{
    QRegion region;
    const QPoint origin = ImageOrigin();
    const auto add = [&](const Rect& r, int dx, int dy) {
        if (!r.IsEmpty())
            region += ToQ(Grown(r, dx, dy)).translated(origin);
    };
    if (flags == kXyPartAll) {
        add(layout_.extent, 0, 0);
        add(layout_.remark, 0, 0);
        return region;
    }
    for (int g = 0; g < layout_.graphCount; ++g) {
        const XyGraphRects& r = layout_.graphs[static_cast<std::size_t>(g)];
        // Cursor lines lie inside the graphs, so either flag copies the whole graph.
        if (flags & (kXyPartGraphs | kXyPartCursorLines))
            add(r.graph, 2, 2);
        if (flags & kXyPartYGauges) {
            add(r.yGauge, 0, 1);
            add(r.y2Gauge, 0, 1);
        }
        if (flags & kXyPartXGauges)
            add(r.xGauge, 0, 1);
        if (flags & kXyPartUpperMarkers)
            add(r.upperBand, 0, 1);
        if (flags & kXyPartSideMarkers)
            add(r.sideBand, 0, 1);
    }
    if (flags & kXyPartActiveMark)
        add(layout_.logo, 0, 0);
    if (flags & kXyPartTitle)
        add(layout_.title, 0, 0);
    if ((flags & kXyPartRemark) && settings_.remark)
        add(layout_.remark, 0, 0);
    return region;
}

// Draws the render parts into the image, then has the transfer parts repainted in the window. The
// two sets are separate, so a caller can copy more than it redraws.
void CXyView::DrawParts(unsigned render, unsigned transfer)
{
    // Until the image holds a whole picture (a new view, or a layout or redraw whose pass waits for the next
    // paint), a part drawn alone would mark the image drawn and leave the rest of it blank on the screen:
    // the whole picture is drawn instead, by the pass after the paint.
    if (!imageValid_ && !rendering_ && render != kXyPartAll) {
        update();
        return;
    }
    lastRender_ = render;
    lastTransfer_ = transfer;
    try {
        // RenderParts does nothing while the image counts as valid, so the mark is taken off
        // first.
        imageValid_ = false;
        RenderParts(render);
        const QRegion region = CopyRegion(transfer);
        if (!region.isEmpty() && isVisible())
            repaint(region);
    } catch (const std::bad_alloc&) {
        // Out of memory for the image: the window stays as it was.
    }
}

// Redraws the given parts in the image, with the plots after the rest and the cursor lines on top.
// True means the drawing was aborted; false covers both a finished pass and one that was not
// needed or not possible. A call during a running pass returns at once.
bool CXyView::RenderParts(unsigned flags)
{
    if (!ready_ || !IsWaveDCCreated() || imageValid_ || rendering_)
        return false;
    // With nothing to draw the image simply counts as valid again.
    if (flags == 0) {
        imageValid_ = true;
        return false;
    }
    {
        // The guard lives in this block and not in the whole method, so rendering_ is off again
        // before the message about an abort is shown.
        FlagGuard pass(rendering_);
        ++renderCount_;
        // An abort of an earlier pass must not stop this one.
        SetDrawAborted(false);
        QImage& image = WaveImage();
        CWaveRaster raster = RasterOn(image);
        const bool full = flags == kXyPartAll;
        if (full) {
            EraseParts(raster, kXyPartAll);
            if (settings_.remark)
                raster.FillRect(layout_.remark, Pens().WindowBkgColor());
        }
        // After a full erase the single parts must not be erased again.
        const auto erase = [&](unsigned bit) {
            if (!full)
                EraseParts(raster, bit);
        };
        // The painter is closed after each draw, so none is open on the image when the raster
        // writes into it or the window copies from it.
        const auto paint = [&](auto&& draw) {
            QPainter p(&image);
            draw(p);
        };
        // Frames, grid, gauges, markers, remark and title come first and are shown at once; the plots
        // follow and grow on the screen; the cursor lines go over them last. The parts do not overlap.
        bool plot = false;
        if (flags & kXyPartGraphs) {
            erase(kXyPartGraphs);
            for (int g = 0; g < layout_.graphCount; ++g)
                DrawGraphFrame(raster, g, false);
            // No plot of a recording changed or lost under the program, also in the moment before its
            // windows close.
            plot = !IsSizing() && doc_ && doc_->GetSampleData(0) && !doc_->RecordingLost();
        }
        if ((flags & kXyPartYGauges) && YGaugeShown()) {
            erase(kXyPartYGauges);
            paint([&](QPainter& p) {
                for (int g = 0; g < layout_.graphCount; ++g)
                    DrawYGauge(p, g);
            });
        }
        if ((flags & kXyPartXGauges) && XGaugeShown()) {
            erase(kXyPartXGauges);
            paint([&](QPainter& p) {
                for (int g = 0; g < layout_.graphCount; ++g)
                    DrawXGauge(p, g);
            });
        }
        if (flags & kXyPartUpperMarkers) {
            erase(kXyPartUpperMarkers);
            paint([&](QPainter& p) {
                DrawMarkerIcons(p);
                DrawUpperMarkers(p);
            });
        }
        if (flags & kXyPartSideMarkers) {
            erase(kXyPartSideMarkers);
            paint([&](QPainter& p) { DrawSideMarkers(p); });
        }
        if ((flags & kXyPartRemark) && settings_.remark) {
            erase(kXyPartRemark);
            paint([&](QPainter& p) { DrawRemark(p); });
        }
        if (flags & kXyPartActiveMark) {
            erase(kXyPartActiveMark);
            paint([&](QPainter& p) { DrawActiveMark(&p, 0); });
        }
        if (flags & kXyPartTitle) {
            erase(kXyPartTitle);
            paint([&](QPainter& p) { DrawTitle(p); });
        }
        // Not set while the window is being sized: then the frames are drawn without plots, which
        // keeps sizing quick.
        if (plot) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            CXyChildFrame* frame = ParentFrame();
            if (isVisible())
                repaint(CopyRegion(flags));
            const WaveGroup& page = CurrentGroup();
            // Counts the pairs PlotPairs will draw on the graphs in use; the bar's range is this
            // count times the steps of one plot.
            std::uint32_t n = 0;
            for (int g = 0; g < layout_.graphCount; ++g)
                for (std::uint32_t p = 0; p < std::min<std::uint32_t>(page.xyPairCount, kXyPairsPerPage); ++p)
                    n += page.xyPairs[p].show && page.xyPairs[p].graph == g;
            progressCount_ = 0;
            if (frame) {
                frame->SetProgressVisible(true);
                // The product is made in 64 bits and cut to the largest int: 16 plots of
                // 200,000,000 steps would be 3,200,000,000 and become 2,147,483,647.
                frame->SetProgressRange(
                    0, static_cast<int>(std::min<std::uint64_t>(
                           std::uint64_t{n} * XyProgressSteps(state_.rangeFirst, state_.rangeLast), 0x7FFFFFFF)));
            }
            PlotPairs(raster, false, true);
            if (frame)
                frame->SetProgressVisible(false);
            QGuiApplication::restoreOverrideCursor();
        }
        // After the plots, which would otherwise be drawn over the lines.
        if (flags & kXyPartCursorLines)
            DrawCursorLines(raster);
        // Also set after an abort: the part drawn so far stays on the screen, and the next paint
        // does not start the long plot again.
        imageValid_ = true;
    }
    if (!IsDrawAborted())
        return false;
    // Stopped by the end of the program, not by the user: nothing to tell.
    if (messages_ && !ProgramEnding())
        messages_->Show(kXyAbortedText, MsgIcon::Warning, MsgButtons::Ok);
    return true;
}

// Copies the parts from the image to the window and then draws names, comments and overlays on
// top. Those are not in the image, so they can change without a new plot. A half-drawn image is
// accepted while a pass runs, which is how the picture grows.
void CXyView::TransferWaveImageToDC(QPainter* painter, unsigned flags)
{
    if (!painter || !ready_ || !IsWaveDCCreated() || !(imageValid_ || rendering_) || flags == 0)
        return;
    const QImage& image = WaveImage();
    const QPoint origin = ImageOrigin();
    if (flags == kXyPartAll) {
        // A hidden remark band comes as an empty rectangle and is skipped.
        for (const Rect& r : {layout_.extent, settings_.remark ? layout_.remark : Rect{}})
            if (!r.IsEmpty())
                painter->drawImage(origin + QPoint(r.left, r.top), image, ToQ(r));
    } else {
        // The region is in window coordinates; moved back by the origin, each piece is its source
        // in the image.
        for (const QRect& r : CopyRegion(flags))
            painter->drawImage(r.topLeft(), image, r.translated(-origin));
    }
    if (flags == kXyPartAll || (flags & (kXyPartGraphs | kXyPartCursorLines))) {
        painter->save();
        // Graph names are placed in image coordinates, so the painter is moved to the image's
        // origin for them.
        painter->translate(origin);
        DrawGraphNames(painter);
        painter->restore();
    }
    DrawComments(painter);
    DrawOverlays(*painter);
}

// Draws the whole picture into an image of its own and leaves the window's image alone. With a
// vector painter the raster's strokes are recorded and replayed there, and gauges, markers and
// texts go straight to that painter; the returned image then lacks those and is not meant for use.
QImage CXyView::DrawPicture(bool paper, QPainter* vectors)
{
    SetDrawAborted(false);
    // The guard's constructor sets the flag to true, so the wanted value is put in after it; the
    // guard clears it on leaving.
    const FlagGuard paperPass(paperPass_);
    paperPass_ = paper;
    const Rect e = layout_.extent;
    // Reaches from 0, 0 to the farther edge of extent and remark band, and is at least 1 by 1
    // pixel.
    QImage image(std::max(1, std::max(e.right, layout_.remark.right)), std::max(1, std::max(e.bottom, layout_.remark.bottom)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    CWaveRaster raster = RasterOn(image);
    CRasterStrokes strokes;
    if (vectors)
        raster.SetTrace(&strokes);
    // What the painter draws goes over what the raster drew so far.
    const auto paint = [&](auto draw) {
        if (!vectors) {
            QPainter p(&image);
            draw(p);
            return;
        }
        // Strokes recorded so far go out before the painter draws, which keeps the stacking of the
        // raster picture; they are cleared so that the next call does not paint them twice.
        PaintRasterStrokes(*vectors, strokes);
        strokes.Clear();
        vectors->save();
        draw(*vectors);
        vectors->restore();
    };
    for (int g = 0; g < layout_.graphCount; ++g)
        DrawGraphFrame(raster, g, paper);
    // Runs without progress, so there is no bar and no growing picture.
    if (doc_ && doc_->GetSampleData(0))
        PlotPairs(raster, paper, false, vectors ? &strokes : nullptr);
    paint([&](QPainter& p) {
        if (YGaugeShown())
            for (int g = 0; g < layout_.graphCount; ++g)
                DrawYGauge(p, g);
        if (XGaugeShown())
            for (int g = 0; g < layout_.graphCount; ++g)
                DrawXGauge(p, g);
        DrawMarkerIcons(p);
        DrawUpperMarkers(p);
        DrawSideMarkers(p);
    });
    DrawCursorLines(raster);
    // This step must stay after the cursor lines: for a vector painter it is what sends their
    // recorded strokes out.
    paint([&](QPainter& p) {
        DrawTitle(p);
        if (settings_.remark)
            DrawRemark(p);
    });
    SetDrawAborted(false);
    return image;
}

// Draws the picture for print, metafile or another painter, as vectors where the painter allows it
// and else as one image. Names and comments are drawn by the painter in both cases.
void CXyView::DrawToDC(QPainter* painter)
{
    if (!painter || !painter->isActive() || !ready_)
        return;
    const bool paper = painter->device()->devType() == QInternal::Printer || IsDrawingMetafile();
    if (DrawsVectorsWith(*painter))
        DrawPicture(paper, painter);
    else
        painter->drawImage(QPoint(0, 0), DrawPicture(paper));
    DrawGraphNames(painter);
    DrawComments(painter);
}

// The pens follow the colour mode only through ApplyPens, so it is called after each change. The
// view ends in mode 0, whatever mode it had before.
bool CXyView::CaptureWithColorMode(const QString& path, int mode)
{
    SetColorMode(mode);
    ApplyPens();
    const bool done = CaptureToMetaFile(path);
    SetColorMode(0);
    ApplyPens();
    return done;
}

// ---------------------------------------------------------------------------------------------------------
// Cursors and markers

bool CXyView::CursorOffset(int axis, int cursor, int* graph, int* offset) const
{
    // Finds the graph of a cursor and its distance in pixels from the graph's centre, to the right
    // for X and upward for Y. False means there is nothing to draw: the mode has no cursors, the
    // cursor or its pair is hidden, or the pair or its graph is not there. Graph and offset are
    // written only on success.
    const int mode = state_.cursorMode[static_cast<std::size_t>(axis)];
    if (mode != kXyModeVolt && mode != kXyModeTrace)
        return false;
    const XyCursor& c = state_.cursors[static_cast<std::size_t>(axis)][static_cast<std::size_t>(mode)]
                                      [static_cast<std::size_t>(cursor)];
    const WaveGroup& page = CurrentGroup();
    if (!c.shown || c.pair < 0 || c.pair >= std::min<int>(static_cast<int>(page.xyPairCount), kXyPairsPerPage))
        return false;
    const XyPairInfo& pair = page.xyPairs[static_cast<std::size_t>(c.pair)];
    if (!pair.show || pair.graph < 0 || pair.graph >= layout_.graphCount)
        return false;
    *graph = pair.graph;
    const XyGraphRects& g = layout_.graphs[static_cast<std::size_t>(pair.graph)];
    // A trace position is a sample number and needs that sample's value to become a pixel; a volt
    // position is in hundredths of a division, so 150 at 40 pixels a division is 60. The centre is
    // taken off because the pixel functions include it, and Y is turned round because pixels count
    // downward.
    if (mode == kXyModeTrace)
        *offset = axis == 0 ? TraceCursorToPixelX(c.pair, c.position) - g.centreX
                            : g.centreY - TraceCursorToPixelY(c.pair, c.position);
    else
        *offset = c.position * layout_.pixelsPerDiv / 100;
    return true;
}

// Draws the lines and notes where they can be grabbed. All line areas are emptied first, so a
// cursor that is hidden or outside its graph leaves none behind.
void CXyView::DrawCursorLines(CWaveRaster& raster)
{
    for (int g = 0; g < kXyGraphMax; ++g)
        for (int c = 0; c < 2; ++c) {
            hits_.xLine[static_cast<std::size_t>(g)][static_cast<std::size_t>(c)] = {};
            hits_.yLine[static_cast<std::size_t>(g)][static_cast<std::size_t>(c)] = {};
        }
    if (state_.sampleCount == 0)
        return;
    for (int axis = 0; axis < 2; ++axis)
        for (int c = 0; c < 2; ++c) {
            int graph = 0, offset = 0;
            if (!CursorOffset(axis, c, &graph, &offset))
                continue;
            const XyGraphRects& gr = layout_.graphs[static_cast<std::size_t>(graph)];
            const Rect& g = gr.graph;
            const CursorLineLook look = CursorLineLookFor(settings_.cursor[static_cast<std::size_t>(axis)], axis, c, OnPaper());
            if (axis == 0) {
                // Summed in 64 bits, as a trace value far off the scale gives a very large offset.
                // A line outside the graph is skipped, not moved to the edge.
                const long long x = static_cast<long long>(g.left) + gr.centreX + offset;
                if (x < g.left || x > g.right - 1)
                    continue;
                // The line can be caught from 2 pixels to either side.
                hits_.xLine[static_cast<std::size_t>(graph)][static_cast<std::size_t>(c)] = {int(x) - 2, g.top + 1, int(x) + 2, g.bottom};
                XorVerticalLine(raster, int(x), g.top + 1, look.shortened ? g.bottom - 1 : g.bottom, look);
            } else {
                const long long y = static_cast<long long>(g.top) + gr.centreY - offset;
                if (y < g.top || y > g.bottom - 1)
                    continue;
                hits_.yLine[static_cast<std::size_t>(graph)][static_cast<std::size_t>(c)] = {g.left, int(y) - 2, g.right, int(y) + 2};
                XorHorizontalLine(raster, g.left, OnPaper() && !look.dash.empty() ? g.right - 1 : g.right, int(y), look);
            }
        }
}

// Draws the jump and search icons on the first graph and keeps their hit areas, emptied first so
// that a marker switched off cannot be hit.
void CXyView::DrawMarkerIcons(QPainter& painter)
{
    hits_.jump = {};
    hits_.search = {};
    hits_.zero = {};
    if (layout_.graphCount <= 0)
        return;
    // Nothing in this view moves the jump and search markers off their start, so they are never in a graph.
    const Rect& g = layout_.graphs[0].graph;
    const Rect& band = layout_.graphs[0].upperBand;
    const int position = -1;
    const auto place = [&](bool shown, Rect& hit, int type) {
        if (!shown)
            return;
        // The icon starts 5 pixels left of the centre, 1 for the position and 4 for its half
        // width: a graph at 50 with its centre at 200 gives 245. It is held inside the graph.
        const int x = std::clamp(g.left + layout_.graphs[0].centreX + position - 4, g.left, g.right - 4);
        hit = {x, band.bottom - 16, x + 12, band.bottom - 1};
        PaintMark(painter, type, x + 4, band.bottom - 1, 0);
    };
    place(state_.jumpMarker, hits_.jump, kMarkerJump);
    place(state_.searchMarker, hits_.search, kMarkerSearch);
}

// The flags of the X cursors above the graphs. On the screen a flag stops at the graph's edge even
// when its line is out of sight, so the cursor can still be dragged back in.
void CXyView::DrawUpperMarkers(QPainter& painter)
{
    for (auto& g : hits_.upperMarker)
        g = {};
    if (state_.cursorMode[0] == kXyModeHidden)
        return;
    const ColorRef color = state_.cursorMode[0] == kXyModeTrace ? kMagenta : kCyan;
    for (int c = 0; c < 2; ++c) {
        int graph = 0, offset = 0;
        if (!CursorOffset(0, c, &graph, &offset))
            continue;
        const XyGraphRects& gr = layout_.graphs[static_cast<std::size_t>(graph)];
        // Limited to about a million pixels either way before the cast, so the sums that follow
        // cannot overflow an int.
        const int x = static_cast<int>(std::clamp<long long>(static_cast<long long>(gr.graph.left) + gr.centreX + offset,
                                                             -(1 << 20), 1 << 20));
        const int bottom = gr.upperBand.bottom;
        // Paper has nothing to click, so the flag goes to its own place and no hit area is kept.
        if (OnPaper()) {
            DrawCursorFlag(&painter, x, bottom, c, color);
            continue;
        }
        // In a graph from 50 to 450, a cursor at 52 would start its icon at 44; it is held at 50
        // and the flag is drawn at 58.
        const int icon = std::max(gr.graph.left, std::min(x - 8, gr.graph.right - 8));
        hits_.upperMarker[static_cast<std::size_t>(graph)][static_cast<std::size_t>(c)] = {icon + 4, bottom - 16, icon + 12, bottom - 1};
        DrawCursorFlag(&painter, icon + 8, bottom - 1, c, color);
    }
}

// The Y cursors' counterpart of DrawUpperMarkers, in the band beside the graph. Here the flag is
// held within the graph's height on paper too.
void CXyView::DrawSideMarkers(QPainter& painter)
{
    for (auto& g : hits_.sideMarker)
        g = {};
    if (state_.cursorMode[1] == kXyModeHidden)
        return;
    const ColorRef color = state_.cursorMode[1] == kXyModeTrace ? kMagenta : kCyan;
    for (int c = 0; c < 2; ++c) {
        int graph = 0, offset = 0;
        if (!CursorOffset(1, c, &graph, &offset))
            continue;
        const XyGraphRects& gr = layout_.graphs[static_cast<std::size_t>(graph)];
        const Rect& g = gr.graph;
        const int point = static_cast<int>(std::clamp<long long>(static_cast<long long>(g.top) + gr.centreY - offset,
                                                                 -(1 << 20), 1 << 20));
        const Rect& band = gr.sideBand;
        if (OnPaper()) {
            DrawCursorFlag(&painter, band.left + 3, std::max(g.top, std::min(point + 6, g.bottom)), c, color);
            continue;
        }
        // In a graph from 20 to 420, a cursor at 100 puts the icon at 92 and the flag's foot at
        // 106; at the lower end the icon stops at 405.
        const int icon = std::max(g.top, std::min(point - 8, g.bottom - 15));
        hits_.sideMarker[static_cast<std::size_t>(graph)][static_cast<std::size_t>(c)] = {band.left, icon + 1, band.left + 7, icon + 15};
        DrawCursorFlag(&painter, band.left + 3, icon + 14, c, color);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Trace-cursor pixels

int CXyView::TraceCursorToPixelX(int p, std::int64_t sample) const
{
    const WaveGroup& page = CurrentGroup();
    const XyPairInfo& pair = page.xyPairs[static_cast<std::size_t>(p & 15)];
    const CChDispInfo* r = AxisRecord(pair, 0);
    const int graph = std::clamp(pair.graph, 0, kXyGraphMax - 1);
    const int centre = layout_.graphs[static_cast<std::size_t>(graph)].centreX;
    // Without a record the cursor falls on the centre, which CursorOffset turns into an offset of
    // 0.
    if (!r)
        return centre;
    const XyChannelReader reader = AxisReader(pair, 0);
    // Reads the sample and maps it with the same reader and axis map as PlotInputOf, so the cursor
    // stands on the plotted point.
    return MakeXyAxisMap(*r, centre, false).Pixel(reader.ValueOf(ReadXyRaw(reader, sample)));
}

// As TraceCursorToPixelX, but with the pair's Y record and the axis map turned upward.
int CXyView::TraceCursorToPixelY(int p, std::int64_t sample) const
{
    const WaveGroup& page = CurrentGroup();
    const XyPairInfo& pair = page.xyPairs[static_cast<std::size_t>(p & 15)];
    const CChDispInfo* r = AxisRecord(pair, 1);
    const int graph = std::clamp(pair.graph, 0, kXyGraphMax - 1);
    const int centre = layout_.graphs[static_cast<std::size_t>(graph)].centreY;
    if (!r)
        return centre;
    const XyChannelReader reader = AxisReader(pair, 1);
    return MakeXyAxisMap(*r, centre, true).Pixel(reader.ValueOf(ReadXyRaw(reader, sample)));
}

// ---------------------------------------------------------------------------------------------------------
// Remark band and title

void CXyView::LayoutRemarkRows()
{
    SetLegendShown(settings_.remark);
    const Rect& band = layout_.remark;
    if (!settings_.remark || band.IsEmpty()) {
        // Without a band the rows are reset too, so no row is drawn or found by a click.
        remarkRows_ = {};
        SetLegendBand({}, false, 0, 0);
        return;
    }
    // The sample text has a bracket and a descender, so its height suits ordinary labels.
    const int c = QFontMetrics(FontFromLogFont(settings_.remarkFont)).boundingRect(QStringLiteral("[gyW]")).height();
    XyRemarkRows& m = remarkRows_;
    // Each pair takes two text lines, X above Y: a text height of 14 gives rows of 30.
    m.rowHeight = std::max(1, 2 * c + 2);
    m.visibleRows = std::max(0, (band.Height() - 6) / m.rowHeight);
    const int count = static_cast<int>(std::min<std::uint32_t>(CurrentGroup().xyPairCount, kXyPairsPerPage));
    int lastFirst = 0;
    // Whether to scroll is decided on the height without arrows; only then is room for the arrows
    // taken off. A band of 156 with rows of 30 holds 5 rows, but 4 once it scrolls, so with 8
    // pairs the last first row is 4.
    m.scrolls = count > m.visibleRows;
    if (m.scrolls) {
        m.visibleRows = std::max(0, (band.Height() - 20) / m.rowHeight);
        lastFirst = std::max(0, count - m.visibleRows);
        // Brings the first row back when the page has fewer pairs or the band has grown.
        m.firstRow = std::clamp(m.firstRow, 0, lastFirst);
    } else {
        m.firstRow = 0;
    }
    SetLegendBand(ToQ(band), m.scrolls, m.firstRow, lastFirst);
}

// Uses the rows LayoutRemarkRows worked out, so that must have run after any change of band, font
// or pair count.
void CXyView::DrawRemark(QPainter& painter)
{
    if (!settings_.remark || layout_.remark.IsEmpty())
        return;
    DrawRemarkFrame(&painter);
    const XyRemarkRows& m = remarkRows_;
    const Rect& band = layout_.remark;
    // 10 or 3 pixels at top and bottom, matching the 20 and 6 that LayoutRemarkRows takes off the
    // height.
    const int inset = m.scrolls ? 10 : 3;
    const Rect inner{band.left + 3, band.top + inset, band.right - 3, band.bottom - inset};
    const QFont font = FontFromLogFont(settings_.remarkFont);
    const QFontMetrics fm(font);
    // Half a row, the height of one of its two text lines.
    const int h = m.rowHeight / 2;
    const int nameWidth = fm.horizontalAdvance(QStringLiteral("XYWW"));
    const QColor text = ToQColor(Pens().MapColorOrBlack(settings_.remarkTextColor));
    const QColor outline = ToQColor(Pens().MapColorOrBlack(PaletteColors().windowText));
    const WaveGroup& page = CurrentGroup();
    const int count = static_cast<int>(std::min<std::uint32_t>(page.xyPairCount, kXyPairsPerPage));
    const DocOverlaySource* overlay = Overlay();
    // Joins the channel's name and its trimmed comment, and decodes the result as the recording's
    // text. Without a document the label is empty.
    const auto label = [&](int kind, int unit, int channel) {
        if (!overlay)
            return QString();
        const std::string name = GaugeChannelName(kind == 1 ? overlay->PulseName(unit, channel) : overlay->AnalogName(unit, channel),
                                                  state_.multiFile, unit, channel);
        const std::string comment(TrimText(kind == 1 ? overlay->PulseComment(unit, channel)
                                                     : overlay->AnalogComment(unit, channel, false)));
        return DecodeText(comment.empty() ? name : name + " " + comment);
    };
    painter.save();
    painter.setFont(font);
    painter.setClipRect(ToQ(inner));
    for (int row = 0; row < m.visibleRows; ++row) {
        const int p = m.firstRow + row;
        if (p >= count)
            break;
        const XyPairInfo& pair = page.xyPairs[static_cast<std::size_t>(p)];
        const int top = inner.top + row * m.rowHeight;
        const QRect cell(inner.left, top + 1, std::max(0, h - 3), std::max(0, h - 3));
        painter.setPen(outline);
        // A shown pair has a box in its colour with a tick, a hidden one an empty box with a
        // cross.
        if (pair.show) {
            painter.setBrush(ToQColor(Pens().MapColorOrBlack(pair.color)));
            // drawRect puts its outline one pixel beyond the width and height, so the box is made
            // one smaller.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            const double w = cell.width(), ch = cell.height();
            // The tick is set in sixths of the box and computed in doubles, so it keeps its form
            // in small boxes. The last point repeats the first to close it.
            const QPointF tick[] = {{cell.left() + w / 6, cell.top() + 5 * ch / 6}, {cell.left() + 4 * w / 6, cell.top() + 4 * ch / 6},
                                    {cell.left() + 5 * w / 6, cell.top() + ch / 6}, {cell.left() + 2 * w / 6, cell.top() + 2 * ch / 6},
                                    {cell.left() + w / 6, cell.top() + 5 * ch / 6}};
            painter.drawPolyline(tick, 5);
        } else {
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.drawLine(cell.topLeft(), cell.bottomRight());
            painter.drawLine(cell.bottomLeft(), cell.topRight());
        }
        painter.setPen(text);
        const int nameLeft = inner.left + h;
        const int textLeft = nameLeft + nameWidth;
        painter.drawText(QRect(nameLeft, top, nameWidth, h), 0, QStringLiteral("XY%1").arg(p + 1));
        painter.drawText(QRect(textLeft, top, std::max(0, inner.right - textLeft), h), 0, label(pair.xKind, pair.xUnit, pair.xChannel));
        // The graph's number is of use only when the page has several graphs; like the pair's it
        // counts from 1.
        if (layout_.graphCount > 1)
            painter.drawText(QRect(nameLeft + nameWidth / 4, top + h, nameWidth, h), 0, QStringLiteral("G%1").arg(pair.graph + 1));
        painter.drawText(QRect(textLeft, top + h, std::max(0, inner.right - textLeft), h), 0, label(pair.yKind, pair.yUnit, pair.yChannel));
    }
    painter.restore();
}

void CXyView::DrawTitle(QPainter& painter)
{
    if (!doc_)
        return;
    const CWaveHeadInfo& header = doc_->Header(0);
    DrawTitleComment(&painter, header.GetTitle(), GraphName(GetWaveGroup()));
}

}  // namespace quon
