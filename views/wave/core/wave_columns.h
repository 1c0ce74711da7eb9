#pragma once
// The mapping of the displayed samples to the pixel columns of a graph, and of a sample value to a pixel
// row. All column arithmetic is 64-bit, and every run ends at the displayed range's last sample.
#include "views/common/core/ch_disp_info.h"
#include "document/column_reducer.h"
#include "views/common/core/wave_sample_channel.h"

#include <cstdint>
#include <vector>

namespace quon {

struct ColumnPlanInput {
    std::uint32_t first = 0;  // displayed range F..E
    std::uint32_t last = 0;
    std::int64_t scroll = 0;  // P: samples from F to the left graph edge
    int numerator = 1;        // A samples per step
    int denominator = 1;      // D pixels per step
    bool pairFlag = false;
    int graphLeft = 0;        // G
    int graphRight = 0;
    int clipLeft = 0;         // the columns that need drawing, image coordinates
    int clipRight = 0;
};

struct ColumnPlan {
    bool valid = false;
    bool reduction = false;  // A samples per column; else one sample per D columns
    std::int64_t startColumn = 0;  // S, relative to G
    std::int64_t lastColumn = 0;   // C
    std::int64_t step = 1;         // columns between points in expanded mode (D)
    // Reduction: runs[0] is the run the first column joins to; runs[1..loopRuns] are the columns from S on;
    // then the tail run at tailColumn when hasTail. Expanded: one sample per point, from column S in steps
    // of D; runs[0] also places the pen.
    std::vector<ColumnRun> runs;
    std::size_t loopRuns = 0;
    bool hasTail = false;
    std::int64_t tailColumn = 0;
};

ColumnPlan PlanColumns(const ColumnPlanInput& in);

// Which rows a channel's values take in a graph. `graphTop` is added to every row.
struct RowMapping {
    SampleKind kind = SampleKind::Signed16;
    double gain = 0.0;
    double offset = 0.0;
    int zeroCode = 0;
    double calcZeroCode = 0.0;
    int graphTop = 0;
    int originY = 0;     // y0
    int halfHeight = 0;  // H
    int limitCorrection = 0;  // c: 1 when volt divisions and pixels per division are both odd

    // A gain or offset that is not finite draws nothing.
    bool Usable() const;
    // Rows of the unlimited and the limited conversion.
    int Row(double value) const;
    int LimitedRow(double value) const;
    // The value's height in half-heights before truncation.
    double Height(double value) const;
};

RowMapping MakeRowMapping(const CChDispInfo& record, SampleKind kind, int graphTop, int originY, int halfHeight,
                          int voltDivisions, int pixelsPerVoltDiv);

// The conversions by name, rows relative to the graph top, not limited to the graph.
int RawI16ToPixelY(std::int16_t raw, const CChDispInfo& r, int originY, int halfHeight);
int RawU16ToPixelY(std::uint16_t raw, const CChDispInfo& r, int originY, int halfHeight);
int FloatToPixelY(float value, const CChDispInfo& r, int originY, int halfHeight);
int RawI32ToPixelY(std::int32_t raw, const CChDispInfo& r, int originY, int halfHeight);
// Row of a logic record's level 0 or 1; level 1 lies above level 0.
int LogicToPixelY(int level, const CChDispInfo& r, int originY, int halfHeight);
// A height in half-heights turned into whole pixels the way every row is: limited to the 32-bit range,
// then truncated toward zero.
int TruncateHeight(double y);

}  // namespace quon
