/*
 * Turns a recording's machine type and header values into lookup tables: samples per pixel column
 * for each time step, and volt step, scale ratio and logic rows for each graph count. The two
 * Build functions pick constant tables by machine type and copy the results into plain structs,
 * which the accessors read by index. Out-of-range steps and graph counts fall back or are clamped
 * instead of failing. No state is kept between calls.
 */
#include "views/common/core/wave_magnification.h"

#include "common/time_text.h"

#include <algorithm>
#include <cstdio>

namespace quon {

namespace {

// The index is the time step, running from many samples per column to many columns per sample.
// Each table must hold 1 : 1, which DefaultTimeStep searches for, and at most kTimeStepMax
// entries, because BuildTimeMagnification copies by index without a bounds check.
constexpr StepRatio kTableType0[] = {{200, 1}, {100, 1}, {50, 1}, {20, 1}, {10, 1}, {5, 1},
                                     {2, 1},   {1, 1},   {1, 2},  {1, 5},  {1, 10}};
constexpr StepRatio kTableType1[] = {{1000, 1}, {500, 1}, {200, 1}, {100, 1}, {50, 1}, {20, 1}, {10, 1},
                                     {5, 1},    {2, 1},   {1, 1},   {1, 2},   {1, 4},  {1, 8},  {1, 16}};
constexpr StepRatio kTableType3[] = {{50000, 1}, {25000, 1}, {10000, 1}, {5000, 1}, {2500, 1},
                                     {1000, 1},  {500, 1},   {250, 1},   {100, 1},  {50, 1},
                                     {25, 1},    {10, 1},    {5, 1},     {2, 1},    {1, 1},
                                     {1, 2},     {1, 5},     {1, 10},    {1, 20}};
constexpr StepRatio kTableType4[] = {{10000, 1}, {5000, 1}, {2500, 1}, {1000, 1}, {500, 1}, {250, 1},
                                     {100, 1},   {50, 1},   {25, 1},   {10, 1},   {5, 1},   {2, 1},
                                     {1, 1},     {1, 2},    {1, 5},    {1, 10},   {1, 20}};
constexpr StepRatio kTableType6[] = {{500000, 1}, {250000, 1}, {100000, 1}, {50000, 1}, {25000, 1}, {10000, 1},
                                     {5000, 1},   {2500, 1},   {1000, 1},   {500, 1},   {250, 1},   {100, 1},
                                     {50, 1},     {25, 1},     {10, 1},     {5, 1},     {2, 1},     {1, 1},
                                     {1, 2},      {1, 5},      {1, 10},     {1, 20}};
constexpr StepRatio kTableType7[] = {{10000, 1}, {5000, 1}, {2000, 1}, {1000, 1}, {500, 1}, {200, 1},
                                     {100, 1},   {50, 1},   {20, 1},   {10, 1},   {5, 1},   {2, 1},
                                     {1, 1},     {1, 2},    {1, 5},    {1, 10},   {1, 20}};
constexpr StepRatio kTableType15[] = {{5000, 1}, {2500, 1}, {1000, 1}, {500, 1}, {250, 1}, {100, 1},
                                      {50, 1},   {25, 1},   {10, 1},   {5, 1},   {2, 1},   {1, 1},
                                      {1, 2},    {1, 5},    {1, 10},   {1, 20}};

// The recorder's display compressions, in the order their positions are converted to steps.
constexpr StepRatio kCompressions[] = {{100000, 1}, {50000, 1}, {20000, 1}, {10000, 1}, {5000, 1}, {2000, 1},
                                       {1000, 1},   {500, 1},   {200, 1},   {100, 1},   {50, 1},   {20, 1},
                                       {10, 1},     {5, 1},     {2, 1},     {1, 1},     {1, 2},    {1, 5},
                                       {1, 10},     {1, 25},    {1, 50},    {1, 100}};

// Volt steps for 1..16 graphs.
using GraphSteps = std::array<int, kGraphCountLimit>;
// The values index VoltMagnification::steps, where a higher step has fewer divisions, so more
// graphs get coarser grids.
constexpr GraphSteps kVoltStepsA = {7, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9, 9, 10, 10, 10, 10};
constexpr GraphSteps kVoltStepsType3 = {6, 7, 7, 8, 8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10};
constexpr GraphSteps kVoltStepsB = {6, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9, 9, 10, 10, 10, 10};
constexpr GraphSteps kVoltStepsC = {6, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10, 10};

constexpr double kLogicRowDivisors[3] = {1.0, 2.5, 4.0};

// Counts outside 1..16 take the nearest end: 0 gives index 0 and 20 gives index 15.
int ClampGraphIndex(int graphCount)
{
    return std::clamp(graphCount, 1, kGraphCountLimit) - 1;
}

std::string TimeLabel(const TimeMagnificationSource& source, StepRatio r, int pixelsPerDiv)
{
    if (source.externalSampling) {
        // Multiplying first keeps ratios below one usable: 1 : 2 at 20 pixels gives 10 samples. A
        // remainder is dropped, so 1 : 5 at 16 pixels reads 3.
        const long long samples = static_cast<long long>(r.numerator) * pixelsPerDiv / r.denominator;
        return std::to_string(samples);
    }
    const double seconds = static_cast<double>(r.numerator) * pixelsPerDiv * source.samplingInterval / r.denominator;
    // Two significant digits more than the label's own size, so 3.2 s does not read as 3 s.
    return FormatTimeSpan(seconds, seconds / 100.0);
}

}  // namespace

StepRatio TimeMagnification::Current() const
{
    return step >= 0 && step < kTimeStepMax ? ratio[static_cast<std::size_t>(step)] : StepRatio{};
}

int PixelsPerTimeDivision(int machineType)
{
    return machineType >= 0 && machineType <= 2 ? 16 : 20;
}

std::span<const StepRatio> TimeStepTable(int machineType)
{
    switch (machineType) {
    case 0:
        return kTableType0;
    case 1:
    case 2:
        return kTableType1;
    case 3:
    case 5:
        return kTableType3;
    case 4:
        return kTableType4;
    case 6:
    case 14:
    case 16:
    case 17:
    case 18:
        return kTableType6;
    case 15:
        return kTableType15;
    default:
        return kTableType7;
    }
}

int DefaultTimeStep(int machineType)
{
    const auto table = TimeStepTable(machineType);
    const auto it = std::find_if(table.begin(), table.end(),
                                 [](StepRatio r) { return r.numerator == 1 && r.denominator == 1; });
    return static_cast<int>(it - table.begin());
}

int CompressionToTimeStep(int machineType, int numerator, int denominator)
{
    const auto* end = std::end(kCompressions);
    // The pair must match an entry exactly; it is not reduced, so 2 / 2 gives -1.
    const auto* it = std::find_if(std::begin(kCompressions), end, [&](StepRatio r) {
        return r.numerator == numerator && r.denominator == denominator;
    });
    if (it == end)
        return -1;
    const int position = static_cast<int>(it - std::begin(kCompressions));
    int step = -1;
    // The shifts line up kCompressions with each step table. Compression 1 : 1 is position 15,
    // which becomes step 12 for type 3, 10 for type 4, 9 for type 15 and 15 for type 6, and each
    // of these is 5 : 1. The last position, 21, lands on the last entry of each of these tables,
    // so the lists and shifts must change together.
    switch (machineType) {
    case 3:
    case 5:
        step = position - 3;
        break;
    case 4:
        step = position - 5;
        break;
    case 15:
        step = position - 6;
        break;
    case 6:
    case 14:
    case 16:
    case 17:
    case 18:
        step = position;
        break;
    case 10:
    case 11:
        // Whichever listed compression was given, these types start at 5 : 1, entry 10 of their
        // table.
        step = 10;
        break;
    default:
        break;
    }
    // A compression before the table's start counts as no match: 100000 : 1 on type 3 gives 0 - 3.
    return step >= 0 ? step : -1;
}

TimeMagnification BuildTimeMagnification(const TimeMagnificationSource& source)
{
    TimeMagnification t;
    const auto table = TimeStepTable(source.machineType);
    const int defaultStep = DefaultTimeStep(source.machineType);
    const int found = CompressionToTimeStep(source.machineType, source.compressionNumerator,
                                            source.compressionDenominator);
    // A step found above the highest is kept as it is; its ratio stays 1 : 1.
    t.step = found >= 0 && found < kTimeStepMax ? found : defaultStep;
    t.lowest = 0;
    // With pairs the table stops at 1 : 1, and finer steps get neither ratio nor label. On type 6
    // that makes highest 17, while a 1 : 100 compression still gives step 21.
    t.highest = source.pairFlag ? defaultStep : static_cast<int>(table.size()) - 1;
    const int pixelsPerDiv = PixelsPerTimeDivision(source.machineType);
    for (int s = t.lowest; s <= t.highest; ++s) {
        const auto i = static_cast<std::size_t>(s);
        t.ratio[i] = table[i];
        t.label[i] = TimeLabel(source, table[i], pixelsPerDiv);
    }
    return t;
}

const VoltStep& VoltMagnification::Current() const
{
    // The fallback comes from the constant defaults, so it lacks the changes made to `steps` for
    // 24 divisions.
    if (step < 0 || step >= kVoltStepCount)
        return kDefaultVoltSteps[6];
    return steps[static_cast<std::size_t>(step)];
}

int VoltMagnification::StepFor(int graphCount) const
{
    return stepForGraphCount[static_cast<std::size_t>(ClampGraphIndex(graphCount))];
}

double VoltMagnification::ScaleRatioFor(int graphCount) const
{
    return scaleRatio[static_cast<std::size_t>(ClampGraphIndex(graphCount))];
}

int VoltMagnification::LogicRowsFor(int graphCount) const
{
    const auto size = static_cast<std::size_t>(std::clamp(logicSize, 0, 2));
    return logicRows[size][static_cast<std::size_t>(ClampGraphIndex(graphCount))];
}

int VoltStepForGraphCount(int machineType, int graphCount)
{
    // Types without a case, unknown ones included, keep kVoltStepsA, which starts one step higher
    // than the other rows: 10 default divisions for a single graph instead of 20.
    const GraphSteps* steps = &kVoltStepsA;
    switch (machineType) {
    case 3:
        steps = &kVoltStepsType3;
        break;
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 14:
        steps = &kVoltStepsB;
        break;
    case 16:
    case 18:
        steps = &kVoltStepsC;
        break;
    default:
        break;
    }
    return (*steps)[static_cast<std::size_t>(ClampGraphIndex(graphCount))];
}

int LogicRowCount(int voltDivisions, int logicSize, bool calcFormat)
{
    // The fraction is dropped, then the count is rounded down to 1, 2 or a multiple of 4 before
    // the limit applies. With size 1, 20 divisions give 8 rows; with size 0, 5 divisions give 5,
    // rounded to 4; with size 2, 2 divisions give 0, raised to 1.
    const double divisor = kLogicRowDivisors[std::clamp(logicSize, 0, 2)];
    int c = std::max(1, static_cast<int>(voltDivisions / divisor));
    if (c > 4)
        c -= c % 4;
    else if (c >= 3)
        c -= c % 2;
    return std::clamp(c, 1, calcFormat ? 16 : 8);
}

VoltMagnification BuildVoltMagnification(const VoltMagnificationSource& source)
{
    VoltMagnification v;
    // This has to come before the loop over graph counts, which reads the changed divisions for
    // the ratios and logic rows.
    if (source.has24Divisions) {
        const int k = VoltStepForGraphCount(source.machineType, 1);
        const int d = source.divisionCount;
        const int spacing = v.steps[static_cast<std::size_t>(k)].emphasisSpacing;
        for (int j = 0; j < 3 && k + j < kVoltStepCount; ++j) {
            VoltStep& s = v.steps[static_cast<std::size_t>(k + j)];
            // Each further step halves the count: 24 becomes 24, 12 and 6. The offset is half the
            // remainder left by step k's spacing, so a spacing of 5 gives offsets 2, 1 and 0.
            s.divisions = d / (1 << j);
            s.emphasisOffset = spacing > 0 ? (s.divisions % spacing) / 2 : 0;
        }
    }
    v.divisionCount = source.divisionCount;
    v.logicSize = std::clamp(source.logicSize, 0, 2);
    for (int n = 1; n <= kGraphCountLimit; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const int step = VoltStepForGraphCount(source.machineType, n);
        const int divisions = v.steps[static_cast<std::size_t>(step)].divisions;
        v.stepForGraphCount[i] = step;
        // Without a vertical division count the graph keeps its full-scale height.
        v.scaleRatio[i] = source.verticalDivisions > 0 ? static_cast<double>(divisions) / source.verticalDivisions
                                                       : 1.0;
        for (int size = 0; size < 3; ++size)
            v.logicRows[static_cast<std::size_t>(size)][i] = LogicRowCount(divisions, size, source.calcFormat);
    }
    // StepFor reads stepForGraphCount, so this must follow the loop.
    v.step = v.StepFor(source.graphCount);
    return v;
}

}  // namespace quon
