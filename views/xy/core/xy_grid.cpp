/*
 * Draws the frame and grid of an XY graph and works out where its gauges, detail values and zero
 * marks go. DrawXyGraphFrame fills the background first, then draws rows, columns and dots over
 * it, asking XyGridLineKind how each line looks. The remaining functions draw nothing: they return
 * rows, boxes, a font height or a pixel position, and take text measurement as a callback.
 */
#include "views/xy/core/xy_grid.h"

#include "common/draw_primitives.h"
#include "views/common/core/raster_draw_sink.h"

#include <algorithm>
#include <cmath>

namespace quon {

int XyGridLineKind(int gridType, int emphasisBit, int auxBit, int k, int divisions, int phase)
{
    if ((gridType & emphasisBit) && (k % 5 == phase || k == 0 || k == divisions))
        return 2;
    if (gridType & auxBit)
        return 1;
    return 0;
}

void DrawXyGraphFrame(CWaveRaster& raster, const XyGridInput& in)
{
    const Rect& g = in.graph;
    if (!in.paper)
        raster.FillRect({g.left - 2, g.top - 2, g.right + 2, g.bottom + 2}, in.buttonFace);
    raster.FillRect(g, in.background);
    // Values below 1 are raised so that the loops and divisions below always have a usable size.
    const int d = std::max(1, in.divisions);
    const int p = std::max(1, in.pixelsPerDiv);
    RasterDrawSink sink(raster);
    const int lineEnd = in.paper ? g.right - 1 : g.right;  // exclusive
    const int columnEnd = in.paper ? g.bottom - 1 : g.bottom;
    for (int k = 0; k <= d; ++k) {
        const int y = g.top + k * p;
        // Bits 1 and 2 of gridType control the horizontal lines; bits 4 and 8 do the same for the
        // vertical ones further down.
        const int kind = XyGridLineKind(in.gridType, 1, 2, k, d, in.phase);
        if (kind == 2 || (kind == 1 && in.auxSolidH)) {
            raster.SetPen(kind == 2 ? in.emphasis : in.aux, 1);
            raster.MoveTo(g.left, y);
            raster.LineTo(lineEnd, y);
        } else if (kind == 1 && in.paper) {
            raster.SetPen(in.aux, 1);
            DrawDotHLinePen(sink, g.left, lineEnd - 1, y);
        } else if (kind == 1) {
            DrawDotHLine(sink, g.left, lineEnd - 1, y, in.aux, 0);
        }
    }
    for (int k = 0; k <= d; ++k) {
        const int x = g.left + k * p;
        const int kind = XyGridLineKind(in.gridType, 4, 8, k, d, in.phase);
        if (kind == 2 || (kind == 1 && in.auxSolidV)) {
            raster.SetPen(kind == 2 ? in.emphasis : in.aux, 1);
            raster.MoveTo(x, g.top);
            raster.LineTo(x, columnEnd);
        } else if (kind == 1 && in.paper) {
            raster.SetPen(in.aux, 1);
            DrawDotVLinePen(sink, x, g.top, columnEnd - 1);
        } else if (kind == 1) {
            DrawDotVLine(sink, x, g.top, columnEnd - 1, in.aux, 0);
        }
    }
    // The test on d / 2 guards the division in the dot position, which would be by zero with a
    // single division.
    if ((in.gridType & 16) && d / 2 > 0) {
        const int height = g.bottom - g.top;
        // When horizontal lines may be drawn, each fifth dot row is left out because it would fall
        // on a division line.
        const bool skipRows = (in.gridType & 3) != 0;
        for (int f = 0; f < d; ++f)
            for (int c = 0; c < 5; ++c) {
                // The column's first dot lies on a vertical line when one is drawn there.
                if (c == 0 && ((in.gridType & 8) || ((in.gridType & 4) && f % 5 == 0)))
                    continue;
                const int x = g.left + c * p / 5 + f * p;
                for (int i = 1; i <= 5 * d - 1; ++i) {
                    if (skipRows && i % 5 == 0)
                        continue;
                    // With 10 divisions and a height of 500, i = 1 gives 500 / 5 / 10 = 10 pixels,
                    // and i = 5 gives 50, one whole division.
                    raster.SetPixel(x, g.top + (i * height / (d / 2)) / 10, in.dot);
                }
            }
    }
}

// Gives the rows, in pair order, to the pairs that are shown, have a gauge and belong to this
// graph. Rows left over hold -1, and only the first 16 pairs are considered.
void AssignXyXGaugeRows(std::span<const XyGaugeCandidate> pairs, int graph, int rows, std::span<int> table)
{
    std::fill(table.begin(), table.end(), -1);
    const int n = std::min<int>(rows, static_cast<int>(table.size()));
    int row = 0;
    for (std::size_t p = 0; p < pairs.size() && p < 16 && row < n; ++p)
        if (pairs[p].shown && pairs[p].gauge && pairs[p].graph == graph)
            table[static_cast<std::size_t>(row++)] = static_cast<int>(p);
}

// Shares the gauges between both sides by turns, starting on the left. With one left row, two
// right rows and pairs 0, 1 and 2 eligible, the left gets 0 and the right gets 1 and 2.
void AssignXyYGaugeRows(std::span<const XyGaugeCandidate> pairs, int graph, bool leftShown, int leftRows,
                        bool rightShown, int rightRows, int pairCount, std::span<int> left, std::span<int> right)
{
    std::fill(left.begin(), left.end(), -1);
    std::fill(right.begin(), right.end(), -1);
    const int nl = leftShown ? std::min<int>(leftRows, static_cast<int>(left.size())) : 0;
    const int nr = rightShown ? std::min<int>(rightRows, static_cast<int>(right.size())) : 0;
    const int total = std::min(nl + nr, pairCount);
    int usedL = 0, usedR = 0, turn = 0;
    for (std::size_t p = 0; p < pairs.size() && p < 16 && usedL + usedR < total; ++p) {
        if (!(pairs[p].shown && pairs[p].gauge && pairs[p].graph == graph))
            continue;
        bool toLeft;
        if (!rightShown)
            toLeft = true;
        else if (!leftShown)
            toLeft = false;
        else if (turn++ % 2 == 0)
            toLeft = usedL < nl;  // a full left slot passes its turn to the right
        else
            toLeft = false;
        if (toLeft && usedL < nl)
            left[static_cast<std::size_t>(usedL++)] = static_cast<int>(p);
        else if (!toLeft && usedR < nr)
            right[static_cast<std::size_t>(usedR++)] = static_cast<int>(p);
        else
            break;
    }
}

// Places the value labels along a row, counting k from the right edge. Labels that would stick out
// are moved inside, and crowded rows lose their odd values.
std::vector<XyDetailBox> PlaceXyDetailValues(int rowLeft, int rowRight, int divisions, int pixelsPerDiv, int phase,
                                             const std::function<int(int k)>& textWidth)
{
    std::vector<XyDetailBox> boxes;
    bool skipOdd = false;
    int drawn = 0;
    XyDetailBox previous;
    for (int k = 0; k <= divisions; ++k) {
        if (k % 5 != phase)
            continue;
        if (skipOdd && k % 2 == 1)
            continue;
        // Rounded up so that the box is never narrower than its text.
        const int half = (textWidth(k) + 1) / 2;
        const int x = rowRight - k * pixelsPerDiv;
        XyDetailBox b{k, x - half, x + half, 0};
        if (b.right > rowRight) {
            // Shifts the box without changing its width; align 2 marks one pushed against the
            // right edge, align 1 one against the left.
            b.left -= b.right - rowRight;
            b.right = rowRight;
            b.align = 2;
        } else if (b.left < rowLeft) {
            b.right += rowLeft - b.left;
            b.left = rowLeft;
            b.align = 1;
        }
        // Only the second label is tested, against the first. With phase 0 and 10 divisions, if 5
        // overlaps 0 then 5 is dropped and 0 and 10 remain.
        if (drawn == 1 && b.left < previous.right && previous.left < b.right) {
            skipOdd = true;
            if (k % 2 == 1)
                continue;
        }
        boxes.push_back(b);
        previous = b;
        ++drawn;
    }
    return boxes;
}

int ShrinkXyGaugeFont(int height, int room, const std::function<int(int)>& length)
{
    // Moves the height towards zero for either sign, -12 to -11 or 12 to 11. It stops at a size of
    // 3 even if the text is still too long.
    while (length(height) > room && std::abs(height) > 3)
        height += height < 0 ? 1 : -1;
    return height;
}

bool XyZeroMarkPosition(int low, int high, double zero, bool upward, int* at)
{
    // Written as a negated range test so that NaN is rejected as well; the output is left
    // untouched then.
    if (!(zero >= -1.0 && zero <= 1.0))
        return false;
    // For low 0 and high 101 half is 50, so an upward axis puts zero = 1 at 0 and zero = -1 at
    // 100, both inside the span.
    const double half = (high - low - 1) / 2.0;
    *at = static_cast<int>((low + high) / 2.0 + (upward ? -half : half) * zero);
    return true;
}

}  // namespace quon
