/*
 * Plans which samples feed which pixel columns, and turns sample values into pixel rows.
 * PlanColumns picks one of two layouts, runs of samples per column or single samples spaced some
 * columns apart, and cuts the runs at the last displayed sample. MakeRowMapping gathers a
 * channel's scaling into a RowMapping, whose Row and LimitedRow both go through Height and
 * TruncateHeight. The conversions by name build such a mapping on each call, except the logic one,
 * which uses no zero code.
 */
#include "views/wave/core/wave_columns.h"

#include <algorithm>
#include <cmath>

namespace quon {

namespace {

// The run [s, s + n) cut at the displayed range's last sample.
ColumnRun Clamped(std::int64_t s, std::int64_t n, std::int64_t last)
{
    // A run that starts past the last sample keeps its start and gets length 0; s = 8, n = 5 and
    // last = 10 give length 3.
    return {s, std::max<std::int64_t>(0, std::min(s + n, last + 1) - s)};
}

}  // namespace

ColumnPlan PlanColumns(const ColumnPlanInput& in)
{
    ColumnPlan plan;
    if (in.last == 0xFFFFFFFFu || in.last < in.first || in.numerator <= 0 || in.denominator <= 0)
        return plan;
    const std::int64_t F = in.first, E = in.last, N = E - F + 1;
    const std::int64_t A = in.numerator, D = in.denominator, P = in.scroll;
    const std::int64_t G = in.graphLeft;
    const std::int64_t L = std::max<std::int64_t>(0, in.clipLeft - G);
    const std::int64_t R = std::min<std::int64_t>(in.graphRight, in.clipRight) - G;
    const std::int64_t W = in.graphRight - G;
    const std::int64_t T = N * D / A;
    const std::int64_t C = std::min({R + 1, W, T});
    plan.valid = true;
    plan.lastColumn = C;
    plan.step = D;
    plan.reduction = (in.pairFlag && A >= 1 && D == 1) || (!in.pairFlag && A > 1);
    // Starting one step left of the clip lets a line segment enter the first visible column from
    // outside.
    const std::int64_t S = std::max<std::int64_t>(0, L - D);
    plan.startColumn = S;
    if (plan.reduction) {
        const std::int64_t s0 = F + P + std::max<std::int64_t>(0, L * A / D - A);
        // With N = 105 and A = 10 there are 10 whole columns and a tail of 5 samples; Z is the
        // first sample of that tail.
        const std::int64_t M = N / A, Q = N % A, Z = F + M * A;
        const std::int64_t V = std::clamp(F + P + R * A / D + A - 1, F, E);
        // The loop below pushes this run again for column S when there are whole columns, so
        // loopRuns leaves this one out.
        plan.runs.push_back(Clamped(s0, M == 0 ? Q : A, E));
        std::int64_t c = S, s = s0;
        if (M > 0)
            for (; s < Z && c < C; s += A, ++c)
                plan.runs.push_back(Clamped(s, A, E));
        plan.loopRuns = plan.runs.size() - 1;
        if (Q > 0 && c <= C && V >= Z) {
            plan.runs.push_back(Clamped(s, Q, E));
            plan.hasTail = true;
            plan.tailColumn = c;
        }
        return plan;
    }
    std::int64_t s = F + P + std::max<std::int64_t>(0, L / D - 1);
    const std::int64_t V = std::clamp(F + P + R / D + 1, F, E);
    for (std::int64_t c = S; c <= C && s <= V; c += D, ++s)
        plan.runs.push_back(Clamped(s, 1, E));
    // Counted before the fallback below, so loopRuns stays 0 when that run is there just to place
    // the pen.
    plan.loopRuns = plan.runs.size();
    if (plan.runs.empty())
        plan.runs.push_back(Clamped(s, 1, E));
    return plan;
}

int TruncateHeight(double y)
{
    // Converting NaN or an out-of-range double to int is undefined, so both cases are dealt with
    // before the cast.
    if (std::isnan(y))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(y, -2147483648.0, 2147483647.0)));
}

bool RowMapping::Usable() const { return std::isfinite(gain) && std::isfinite(offset); }

double RowMapping::Height(double v) const
{
    double x;
    switch (kind) {
    case SampleKind::Signed16:
        x = v + zeroCode;
        break;
    case SampleKind::Unsigned16:
    case SampleKind::Unsigned32:
        // raw - zero code as a signed 32-bit integer
        x = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(v)) -
                                      static_cast<std::uint32_t>(zeroCode)) -
            calcZeroCode;
        break;
    default:
        x = v;
        break;
    }
    return (x * gain + offset) * halfHeight;
}

int RowMapping::Row(double v) const { return graphTop + originY - TruncateHeight(Height(v)); }

int RowMapping::LimitedRow(double v) const
{
    const int yi = TruncateHeight(Height(v));
    // With a half height of 100, heights stay within -102 to 102, or -101 to 102 when the
    // correction is 1.
    const int limit = halfHeight + 2;
    return graphTop + originY - std::min(limit, std::max(limitCorrection - limit, yi));
}

RowMapping MakeRowMapping(const CChDispInfo& r, SampleKind kind, int graphTop, int originY, int halfHeight,
                          int voltDivisions, int pixelsPerVoltDiv)
{
    RowMapping m;
    m.kind = kind;
    m.gain = r.pixelGain;
    m.offset = r.pixelOffset;
    m.zeroCode = r.zeroCode;
    m.calcZeroCode = r.calcZeroCode;
    m.graphTop = graphTop;
    m.originY = originY;
    m.halfHeight = halfHeight;
    m.limitCorrection = (voltDivisions % 2 != 0 && pixelsPerVoltDiv % 2 != 0) ? 1 : 0;
    return m;
}

namespace {
int RelativeRow(SampleKind kind, double v, const CChDispInfo& r, int originY, int halfHeight)
{
    return MakeRowMapping(r, kind, 0, originY, halfHeight, 0, 0).Row(v);
}
}  // namespace

int RawI16ToPixelY(std::int16_t raw, const CChDispInfo& r, int y0, int h) { return RelativeRow(SampleKind::Signed16, raw, r, y0, h); }
int RawU16ToPixelY(std::uint16_t raw, const CChDispInfo& r, int y0, int h) { return RelativeRow(SampleKind::Unsigned16, raw, r, y0, h); }
int FloatToPixelY(float v, const CChDispInfo& r, int y0, int h) { return RelativeRow(SampleKind::Float32, v, r, y0, h); }
int RawI32ToPixelY(std::int32_t raw, const CChDispInfo& r, int y0, int h)
{
    // The bit pattern has to reach Height as an unsigned value: -1 goes in as 4294967295, and
    // subtracting a zero code of 0 there turns it back into -1.
    return RelativeRow(SampleKind::Unsigned32, static_cast<std::uint32_t>(raw), r, y0, h);
}

int LogicToPixelY(int level, const CChDispInfo& r, int y0, int h)
{
    return y0 - TruncateHeight((level * r.pixelGain + r.pixelOffset) * h);
}

}  // namespace quon
