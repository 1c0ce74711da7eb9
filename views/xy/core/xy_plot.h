#pragma once
// Plotting one XY pair into one graph: every sample of the range is read from the mapped records, a block
// at a time, mapped to a pixel of the graph and drawn as a dot, a line segment or a marker straight into
// the image's raster. Lines are clipped by hand to the graph widened by a few pixels, which is what a
// printer gets as well, since paper is drawn without a clip region.
#include "common/color.h"
#include "common/draw_sink.h"
#include "common/rect.h"
#include "document/sample_channel.h"
#include "views/common/core/ch_disp_info.h"
#include "views/common/core/raster_strokes.h"
#include "views/common/core/wave_raster.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace quon {

class CWaveEnvelope;

// Plot styles of a pair.
inline constexpr int kXyStyleDot = 0;
inline constexpr int kXyStyleLine = 1;
inline constexpr int kXyStyleMarkerFirst = 2;
inline constexpr int kXyStyleMarkerLast = 9;

// The colours of the pen-change pens, in the order the pen-up marks step through them.
inline constexpr std::array<ColorRef, 32> kXyPenChangeColors = {
    Rgb(0, 255, 0),     Rgb(255, 255, 0),   Rgb(255, 0, 0),     Rgb(0, 255, 255),   Rgb(255, 160, 0),
    Rgb(153, 153, 255), Rgb(204, 102, 51),  Rgb(245, 0, 255),   Rgb(204, 255, 203), Rgb(255, 253, 203),
    Rgb(255, 203, 203), Rgb(203, 255, 250), Rgb(255, 234, 203), Rgb(203, 203, 255), Rgb(245, 223, 213),
    Rgb(253, 203, 255), Rgb(5, 204, 0),     Rgb(204, 195, 0),   Rgb(204, 0, 0),     Rgb(0, 204, 195),
    Rgb(204, 123, 0),   Rgb(0, 0, 204),     Rgb(163, 81, 41),   Rgb(195, 0, 204),   Rgb(155, 255, 153),
    Rgb(255, 250, 153), Rgb(255, 153, 153), Rgb(153, 255, 250), Rgb(255, 215, 153), Rgb(10, 10, 255),
    Rgb(235, 193, 173), Rgb(250, 153, 255)};

// (v x gain + offset) x perUnit, limited to the 32-bit range and truncated toward zero.
int XyScaledPixels(double v, double gain, double offset, double perUnit);

// One axis of a graph: where a channel's value lands, as an offset from the graph's left (X) or top (Y).
struct XyAxisMap {
    double gain = 0.0;
    double offset = 0.0;
    double perUnit = 0.0;  // half the graph's width (X) or height (Y)
    int centre = 0;        // centre offset of the graph on this axis
    bool upward = false;   // Y: larger values higher up
    int Pixel(double v) const
    {
        const int u = XyScaledPixels(v, gain, offset, perUnit);
        return upward ? centre - u : centre + u;
    }
};
XyAxisMap MakeXyAxisMap(const CChDispInfo& record, int centre, bool yAxis);

enum class XyValueKind : std::uint8_t { Signed, Unsigned, Float };

// How one axis channel is read. An invalid channel reads nothing: its raw value stays 0.
struct XyChannelReader {
    SampleChannel channel;
    bool reads = false;  // the layout has a reader for it (whether or not its samples exist)
    XyValueKind value = XyValueKind::Signed;
    int zeroCode = 0;
    double calcZeroCode = 0.0;
    double ValueOf(double raw) const
    {
        switch (value) {
        case XyValueKind::Signed: return raw + zeroCode;
        case XyValueKind::Unsigned: return (raw - zeroCode) - calcZeroCode;
        default: return raw;
        }
    }
};

// The reader of an analog (`pulse` false) or pulse display record for the file's sample layout; `wide` for
// the view's wide-sample instruments. The value the mapping takes of a raw sample: a signed 16-bit code of
// the first family plus the zero code; an unsigned 16-bit or 32-bit code of the wide family (and every
// pulse count) less the zero code and its fraction; a floating value as it stands.
XyChannelReader MakeXyChannelReader(const SampleArea& area, const CChDispInfo& record, bool pulse, bool wide);

// The raw value of sample i (0 when the channel has no reader). For single reads; plotting reads blocks.
double ReadXyRaw(const XyChannelReader& reader, std::int64_t i);
// Mapped pixels of samples s .. s + n - 1, all of which must be readable.
void MapXyBlock(const XyChannelReader& reader, const XyAxisMap& map, std::int64_t s, int n, int* out);

// ---- Hand-clipped line.
struct XyPiece {
    DrawPoint a;
    DrawPoint b;
    friend bool operator==(const XyPiece&, const XyPiece&) = default;
};
// The segment from the previous point to the new one with every point clamped into the box (bounds
// included), as at most three pieces from the left end to the right end: along the edge where it runs
// outside, the part inside, along the edge where it leaves. Edge pieces of no length are left out; the
// inside piece always comes. Nothing for a segment wholly within one corner region. Returns the count.
int ClipXySegment(const Rect& box, int x, int y, int prevX, int prevY, std::array<XyPiece, 3>& out);
// The box of a graph: its rectangle widened by 2 at the top left and by 1 at the bottom right, inclusive.
inline Rect XyClipBox(const Rect& graph) { return {graph.left - 2, graph.top - 2, graph.right + 1, graph.bottom + 1}; }
// Draws the pieces with the raster's pen; with `endPixel` each piece's end is set in `color` too.
void DrawClippedLine(CWaveRaster& raster, const Rect& graph, int x, int y, int prevX, int prevY, ColorRef color,
                     bool endPixel);
// The same into any surface with MoveTo, LineTo (end point left out) and SetPixel (x, y, colour).
template <class Surface>
void DrawClippedLineOn(Surface& surface, const Rect& graph, int x, int y, int prevX, int prevY, ColorRef color,
                       bool endPixel)
{
    const Rect box = XyClipBox(graph);
    // Most segments of a plot lie inside: drawn from the left end, as the clipped path would be.
    if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom && prevX >= box.left &&
        prevX <= box.right && prevY >= box.top && prevY <= box.bottom) {
        const bool forward = prevX < x;
        const int ax = forward ? prevX : x, ay = forward ? prevY : y, bx = forward ? x : prevX, by = forward ? y : prevY;
        surface.MoveTo(ax, ay);
        surface.LineTo(bx, by);
        if (endPixel)
            surface.SetPixel(bx, by, color);
        return;
    }
    std::array<XyPiece, 3> pieces;
    const int n = ClipXySegment(box, x, y, prevX, prevY, pieces);
    for (int k = 0; k < n; ++k) {
        const XyPiece& p = pieces[static_cast<std::size_t>(k)];
        surface.MoveTo(p.a.x, p.a.y);
        surface.LineTo(p.b.x, p.b.y);
        if (endPixel)
            surface.SetPixel(p.b.x, p.b.y, color);
    }
}

// One marker (style 2-9) at (x, y) with the raster's pen; `e` is 1 on the screen and 0 on paper.
void DrawXyMarker(CWaveRaster& raster, int style, int x, int y, int e);

// ---- The plot of one pair.
struct XyPlotInput {
    XyChannelReader x, y;
    XyAxisMap mapX, mapY;
    Rect graph;
    int style = kXyStyleDot;
    int width = 1;           // the pair's line width (Line style)
    ColorRef color = 0;      // the pair's colour as drawn
    std::int64_t first = 0;  // the display range, inclusive
    std::int64_t last = -1;
    bool endPixel = true;    // false on paper
    bool clip = true;        // the screen's clip region: the graph widened by 2
    // Pen change: active with the flag and a non-empty list.
    bool penChange = false;
    int colourOffset = 0;
    std::span<const std::int64_t> penUps;
    std::array<ColorRef, 32> penColors = kXyPenChangeColors;
    int penWidth = 1;        // the pen-change pens' width
    // The recording's envelope, when ready: a block of samples whose extremes on both axes land on one
    // pixel is plotted as that pixel without reading its samples.
    const CWaveEnvelope* envelope = nullptr;
};

struct XyPlotHooks {
    // Asked every 1001 points (a long plot of one colour asks once per stretch); true stops the plot.
    std::function<bool()> checkEscape;
    std::function<void()> stepProgress;
    // Asked after each stretch of a long plot: true when the pixels so far should be put into the image
    // now, after which showPicture is called.
    std::function<bool()> pictureDue;
    std::function<void()> showPicture;
    // Samples of one stretch; 0 takes the plot's own.
    std::int64_t stretch = 0;
};

// The last sample both channels can give within the range; first - 1 when none.
std::int64_t XyReadableLast(const XyPlotInput& in);
// False when Esc stopped it. Dots, and lines of a 1-pixel pen that no pen-up mark interrupts, are plotted
// into a coverage mask over all cores and coloured once; everything else point by point into the image.
bool PlotXyPair(CWaveRaster& raster, const XyPlotInput& in, const XyPlotHooks& hooks);
// Point by point into the image, for every style: the plot the mask must equal, pixel for pixel.
bool PlotXyPairDirect(CWaveRaster& raster, const XyPlotInput& in, const XyPlotHooks& hooks);
// Whether PlotXyPair takes the mask for this input.
bool XyPlotsIntoMask(const XyPlotInput& in);
// The mask plot itself (for inputs XyPlotsIntoMask accepts).
bool PlotXyPairMasked(CWaveRaster& raster, const XyPlotInput& in, const XyPlotHooks& hooks);
// Threads a mask plot of `samples` samples runs on (the calling thread one of them).
int XyPlotMaskThreads(std::int64_t samples);

// The plot for a device that keeps vectors, told to `strokes` besides drawn into the raster: lines and
// markers of up to kXyStrokedPoints points as the lines the raster draws them with; dots, and longer plots,
// as the runs of pixels they set, so that a long recording gives strokes as many as its picture needs rather
// than one a sample. The raster's own trace is left as it was.
inline constexpr std::int64_t kXyStrokedPoints = 100000;
bool PlotXyPairAsStrokes(CWaveRaster& raster, const XyPlotInput& in, const XyPlotHooks& hooks, CRasterStrokes& strokes);

// Switches for tests, each process-wide; each returns its previous setting, for the test to put back.
// How many threads a mask plot uses (0: one a core); tests plot with several on small ranges.
int SetXyPlotThreadsForTest(int threads);
// Whether the mask plot keeps to its plain loops where the processor has vector ones.
bool SetXyPlotScalarForTest(bool scalar);
// Whether the workers of a mask plot trade pixels after every piece instead of now and then.
bool SetXyPlotTradeEveryPieceForTest(bool every);

// Progress steps of one pair over `first .. last`: (last - first) / 1000 + 1 in unsigned 32-bit arithmetic.
std::uint32_t XyProgressSteps(std::uint32_t first, std::uint32_t last);

}  // namespace quon
