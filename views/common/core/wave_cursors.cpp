/*
 * Turns cursor, marker and scroll values into pixels, and pixels back into samples, keeping no
 * state between calls. A time position goes through SampleColumn to a column, a volt position
 * through VoltCursorDivisions and VoltCursorRow to a row, and CursorLineLookFor picks the look
 * with which the two XOR line functions paint. ClampCursors alters the view state it is given, and
 * the XOR functions alter the raster. Heights count upward from the graph's middle while rows grow
 * downward, hence the half minus value in the row formulas. An empty optional means off screen or
 * no data.
 */
#include "views/common/core/wave_cursors.h"

#include "views/common/core/wave_raster.h"
#include "views/common/core/wave_view_state.h"

#include <algorithm>
#include <cmath>

namespace quon {

namespace {

// A ratio reads as numerator samples over denominator columns: 4/1 puts four samples in one
// column, 1/5 spreads one sample over five. Both parts are raised to at least 1, so a zero in
// either cannot cause a division by zero.
std::int64_t Num(StepRatio r) { return std::max(1, r.numerator); }
std::int64_t Den(StepRatio r) { return std::max(1, r.denominator); }

// Dash patterns of the cursor lines on paper and in custom style: A 4 on 5 off; B a dash and two dots.
const std::vector<int> kDashA = {4, 5};
const std::vector<int> kDashB = {5, 5, 2, 5, 2, 5};

// Entries alternate on and off, starting with on. Step 13 of kDashA leaves 4 after the period of
// 9; that passes the 4 on and falls in the gap, so the result is false. Steps must not be
// negative, and a non-empty pattern needs a sum above zero.
bool DashOn(const std::vector<int>& dash, int step)
{
    if (dash.empty())
        return true;
    int period = 0;
    for (int d : dash)
        period += d;
    int at = step % period;
    for (std::size_t i = 0; i < dash.size(); ++i) {
        if (at < dash[i])
            return i % 2 == 0;
        at -= dash[i];
    }
    return true;
}

// The right and bottom clip edges are exclusive. A second call with the same mask and clip
// restores the pixel.
void XorPixel(CWaveRaster& raster, int x, int y, ColorRef mask)
{
    const Rect& clip = raster.Clip();
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
        return;
    raster.SetPixel(x, y, raster.Pixel(x, y) ^ mask);
}

}  // namespace

// The two kinds of cursor are limited independently: time cursors stay put while there are no
// samples, volt cursors while the scale ratio is not positive. displayFirst must not exceed
// displayLast, since std::clamp needs ordered bounds.
void ClampCursors(WaveViewState& state)
{
    if (state.SampleCount() > 0) {
        const std::int64_t first = state.displayFirst;
        const std::int64_t last = state.displayLast;
        for (WaveCursor& c : state.timeCursors)
            c.position = std::clamp(c.position, first, last);
    }
    const double r = state.volt.ScaleRatioFor(state.graphCount);
    if (r <= 0.0)
        return;
    // Truncated toward zero, as the stored hundredths are integers.
    const auto l = static_cast<std::int64_t>(state.volt.Current().divisions * 100 / r);
    // Both halves truncate toward zero, so the bounds stay symmetric: 10 divisions at ratio 1.5
    // give l = 666 and a range of -333 to 333. At 333 the cursor is 4.995 divisions up, still
    // inside the half height of 5.
    const std::int64_t hi = l / 2;
    const std::int64_t lo = l / -2;
    for (WaveCursor& c : state.voltCursors)
        c.position = std::clamp(c.position, lo, hi);
}

double VoltCursorDivisions(std::int64_t position, double scaleRatio)
{
    return static_cast<double>(position) * scaleRatio / 100.0;
}

// Takes off the zero offset first, then the scaling; zeroPosition is a fraction of half the
// height. Position 200 at ratio 1 with 10 divisions, zero 0.2 and zoom 2 gives (2 - 1) / 2 = 0.5.
double VoltCursorChannelDivisions(std::int64_t position, double scaleRatio, int voltDivisions, double zeroPosition,
                                  double zoom)
{
    if (scaleRatio == 0.0 || zoom == 0.0)
        return 0.0;
    return (VoltCursorDivisions(position, scaleRatio) - voltDivisions * zeroPosition / 2.0) / (scaleRatio * zoom);
}

std::optional<int> SampleColumn(const TimeScrollFrame& frame, std::int64_t scroll, std::int64_t s, int left,
                                bool limitToData)
{
    // The right limit is inclusive: the sample exactly one screen after scroll still gets a
    // column.
    if (frame.sampleCount == 0 || s < scroll || s > scroll + frame.SamplesPerScreen())
        return std::nullopt;
    if (limitToData && s > static_cast<std::int64_t>(frame.sampleCount) - 1)
        return std::nullopt;
    // Dividing before multiplying gives the samples of one group the same column: with ratio 4/1,
    // scroll 100 and left 50, samples 108 to 111 land in column 52. With 1/5, sample 110 lands in
    // column 100.
    const std::int64_t x = left + Den(frame.ratio) * ((s - scroll) / Num(frame.ratio));
    // Held within 2^30 either way, so the narrowing to int cannot overflow and small offsets can
    // still be added, as PlaceUpperMarker does.
    return static_cast<int>(std::clamp<std::int64_t>(x, -0x40000000, 0x40000000));
}

// Icon and hit area are set separately: a trigger's icon starts 8 left of its column but is hit
// from the column to 8 right of it, jump and search from 4 left to 8 right, the rest 4 either
// side.
MarkerPlace PlaceUpperMarker(int type, int x, int bandBottom)
{
    MarkerPlace p;
    p.iconTop = bandBottom - 16;
    int hitLeft = x - 4, hitRight = x + 4;
    switch (type) {
    case kMarkerTrigger:
    case kMarkerSecondTrigger:
        p.iconLeft = x - 8;
        hitLeft = x;
        hitRight = x + 8;
        break;
    case kMarkerJump:
    case kMarkerSearch:
        p.iconLeft = x - 4;
        hitRight = x + 8;
        break;
    default:
        p.iconLeft = x - 8;
        break;
    }
    p.hit = {hitLeft, p.iconTop, hitRight, p.iconTop + 15};
    return p;
}

std::optional<SideMarkerPlace> PlaceSideMarker(int type, double d, int voltDivisions, int pixelsPerVoltDiv,
                                               const Rect& graph, int bandLeft)
{
    const double half = voltDivisions / 2.0;
    if (d < -half || d > half)
        return std::nullopt;
    // With 10 divisions of 40 pixels, a mark at d = 2 lies 120 rows below graph.top; the icon then
    // starts 4 rows higher for a reference marker and 8 for the others.
    const int offset = static_cast<int>((half - d) * pixelsPerVoltDiv);
    SideMarkerPlace p;
    if (type == kMarkerReference) {
        // The top limit is applied last, so it wins in a graph shorter than the mark.
        p.row = std::max(graph.top, std::min(graph.bottom - 8, graph.top + offset - 4));
        p.hit = {bandLeft + 1, p.row, bandLeft + 5, p.row + 8};
    } else {
        p.row = std::max(graph.top, std::min(graph.bottom - 15, graph.top + offset - 8));
        p.hit = {bandLeft, p.row + 1, bandLeft + 7, p.row + 15};
    }
    return p;
}

std::optional<int> UpperGlyphColumn(const TimeScrollFrame& frame, std::int64_t scroll, std::int64_t index, int left)
{
    if (frame.sampleCount == 0)
        return std::nullopt;
    // Where the data ends before the screen does, the data decides: 1000 samples, scroll 900 and
    // 200 per screen make 999 the last index, not 1100.
    const std::int64_t lastVisible =
        std::min<std::int64_t>(static_cast<std::int64_t>(frame.sampleCount) - 1, scroll + frame.SamplesPerScreen());
    if (index < scroll || index > lastVisible)
        return std::nullopt;
    return SampleColumn(frame, scroll, index, left, true);
}

std::optional<int> SideGlyphRow(double value, int voltDivisions, int pixelsPerVoltDiv, const Rect& graph)
{
    const double half = voltDivisions / 2.0;
    if (value < -half || value > half)
        return std::nullopt;
    const int row = graph.top + static_cast<int>((half - value) * pixelsPerVoltDiv) + 6;
    // The 6 added rows can carry a value near the lower edge past the graph, so the row is pulled
    // back.
    return std::clamp(row, graph.top, graph.bottom);
}

std::optional<int> VoltCursorRow(double d, int voltDivisions, int pixelsPerVoltDiv, const Rect& graph)
{
    const double half = voltDivisions / 2.0;
    if (d < -half || d > half)
        return std::nullopt;
    return graph.top + static_cast<int>((half - d) * pixelsPerVoltDiv);
}

CursorLineLook CursorLineLookFor(const CursorLineSettings& s, int family, int cursor, bool paper)
{
    CursorLineLook look;
    // Style 0 ("Normal") inverts and draws as line type 1; the custom style XORs in its own colour and type.
    look.invert = s.style == 0;
    const int type = s.style == 0 ? 1 : s.type;
    look.color = look.invert ? kWhite : s.color;
    look.width = look.invert ? 1 : std::max(1, s.width);
    // The normal style is solid on screen only; on paper it is dashed, because it counts as line
    // type 1.
    const bool ownSolid = !paper && s.style == 0;
    const std::vector<int>& dash = cursor ? kDashB : kDashA;
    // The families read the type differently: custom type 0 gives a solid time cursor but a dashed
    // volt cursor. The line functions do not read shortened, so the caller has to pass the smaller
    // y1 itself.
    if (family == 0) {
        if (type == 1 && !ownSolid) {
            look.dash = dash;
            look.shortened = true;
        }
    } else if (type != 2 && !ownSolid) {
        look.dash = dash;
    }
    return look;
}

// The dash is counted from y0, so erasing a line takes the same y0, y1, look and clip that drew
// it.
void XorVerticalLine(CWaveRaster& raster, int x, int y0, int y1, const CursorLineLook& look)
{
    const ColorRef mask = look.invert ? kWhite : (look.color & 0xFFFFFF);
    // An odd width is centred on x, an even one leans right: width 4 covers x - 1 to x + 2.
    const int from = x - (look.width - 1) / 2;
    for (int y = y0; y < y1; ++y) {
        if (!DashOn(look.dash, y - y0))
            continue;
        for (int c = from; c < from + look.width; ++c)
            XorPixel(raster, c, y, mask);
    }
}

void XorHorizontalLine(CWaveRaster& raster, int x0, int x1, int y, const CursorLineLook& look)
{
    const ColorRef mask = look.invert ? kWhite : (look.color & 0xFFFFFF);
    const int from = y - (look.width - 1) / 2;
    for (int x = x0; x < x1; ++x) {
        if (!DashOn(look.dash, x - x0))
            continue;
        for (int r = from; r < from + look.width; ++r)
            XorPixel(raster, x, r, mask);
    }
}

// Expects the steps to run from many samples per column to few. For 10000 samples in 1000 columns,
// ratio 10/1 needs 1000 and fits, 5/1 needs 2000 and ends the search, so the step before it is the
// result. If none overflows, the highest is kept.
bool FindWholeStep(const TimeMagnification& time, std::int64_t pixels, std::uint32_t count, int* step)
{
    int found = time.highest;
    for (int i = time.lowest; i <= time.highest && i < kTimeStepMax; ++i) {
        const StepRatio r = time.ratio[static_cast<std::size_t>(i)];
        if (pixels < static_cast<std::int64_t>(count) / Num(r) * Den(r)) {
            found = i - 1;
            break;
        }
    }
    if (found < 0) {
        *step = 0;
        return false;
    }
    *step = found;
    return true;
}

// With 10000 samples and 1000 per screen, offset 300 gives 0, 3000 gives 2500 and 9600 gives 8999.
// That last position puts the final sample on the inclusive right limit of SampleColumn.
std::int64_t JumpScrollPosition(const TimeScrollFrame& frame, std::uint32_t sample, std::int64_t current)
{
    const std::int64_t s = frame.SamplesPerScreen();
    const std::int64_t n = frame.sampleCount;
    if (n <= s)
        return current;
    // A sample outside the range would give an offset past either end; it goes to the nearer end instead.
    const std::int64_t r = std::clamp<std::int64_t>(static_cast<std::int64_t>(sample) - frame.firstSample, 0, n - 1);
    if (r <= s / 2)
        return 0;
    // With an odd screen the centred position just before the last half screen would pass the last one.
    if (r < n - s / 2)
        return std::min(r - s / 2, n - s - 1);
    return n - s - 1;
}

std::int64_t ScrollByPixelsTarget(const ScrollBarSpan& bar, std::int64_t position, int pixels, StepRatio ratio)
{
    const std::int64_t u = Num(ratio);
    std::int64_t q = position + std::int64_t{pixels} * u / Den(ratio);
    if (u < 2) {
        q = std::min<std::int64_t>(q, std::int64_t{bar.maximum} - bar.page + 1);
    } else {
        // Drops the part of a column: position 102 moved by 5 columns of 4 samples is 122, snapped
        // to 120.
        q = u * (q / u);
        q = std::min<std::int64_t>(q, u * (bar.maximum / u) - bar.page);
    }
    // Applied last, so the minimum wins when the page is larger than the span.
    return std::max<std::int64_t>(q, bar.minimum);
}

bool NormaliseDisplayRange(std::uint32_t first, std::uint32_t last, std::uint32_t total, std::uint32_t* outFirst,
                           std::uint32_t* outLast)
{
    if (total == 0)
        return false;
    // Tested before the ends are ordered, or the all-ones value would pass for a very large sample
    // number. An ordinary request of 5000 to 200 in a record of 1000 becomes 200 to 999.
    if (first == 0xFFFFFFFFu || last == 0xFFFFFFFFu) {
        first = 0;
        last = total - 1;
    } else if (last < first) {
        std::swap(first, last);
    }
    *outLast = std::min(last, total - 1);
    *outFirst = std::min(first, *outLast);
    return true;
}

// The ends are not put in order: A at 700 and B at 200 give first 700 and last 200. On false the
// outputs are left unwritten.
bool RangeBetweenCursors(bool aShown, std::int64_t a, bool bShown, std::int64_t b, std::uint32_t total,
                         std::uint32_t* first, std::uint32_t* last)
{
    if ((!aShown && !bShown) || total == 0)
        return false;
    const std::int64_t end = std::int64_t{total} - 1;
    *first = static_cast<std::uint32_t>(aShown ? std::clamp<std::int64_t>(a, 0, end) : 0);
    *last = static_cast<std::uint32_t>(bShown ? std::clamp<std::int64_t>(b, 0, end) : end);
    return true;
}

std::uint32_t RangeFractionSample(std::uint32_t first, std::uint32_t count, double fraction)
{
    if (count == 0)
        return first;
    // Scaling count - 1 makes fraction 1 hit the last sample: first 100, count 1001 and 0.25 give
    // 350. The fraction has to lie between 0 and 1.
    return first + static_cast<std::uint32_t>(static_cast<double>(count - 1) * fraction);
}

std::uint32_t ScrollHereSample(int x, int left, int right, int arrow, std::uint32_t first, std::uint32_t last)
{
    if (x - left < arrow)
        return first;
    if (x - left > right - left - arrow)
        return last;
    // The track is what the arrows leave free: a bar from 0 to 220 with arrows of 10 has 200, so x
    // = 60 in samples 0 to 1000 gives 250. It is zero when the arrows just meet, which would
    // divide by zero below.
    const std::int64_t track = std::int64_t{right} - left - 2 * arrow;
    if (track <= 0)
        return first;
    return first + static_cast<std::uint32_t>(static_cast<double>(last - first) * (x - left - arrow) / track);
}

}  // namespace quon
