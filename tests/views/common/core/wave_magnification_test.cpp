/*
 * Tests the two magnification tables of the wave view. BuildTimeMagnification picks a time step
 * from the machine type, the pair flag and a compression pair, and fills the ratios and labels
 * that go with the steps. BuildVoltMagnification picks a division step from the machine type and
 * graph count, and derives the scale ratio and logic row counts from it. Lower time steps expand
 * the wave and higher ones compress it, with 1 : 1 at the type's default step.
 */
#include "views/common/core/wave_magnification.h"

#include <gtest/gtest.h>

#include <vector>

namespace quon {
namespace {

TEST(TimeMagnificationTest, DefaultStepIsTheOneToOneStepOfEachMachineType)
{
    struct Case {
        std::vector<int> types;
        int step;
    };
    const Case cases[] = {
        {{0}, 7}, {{1, 2}, 9}, {{3, 5}, 14}, {{4, 7, 8, 9, 10, 11, 12, 13}, 12}, {{6, 14, 16, 17, 18}, 17}, {{15}, 11},
    };
    for (const Case& c : cases) {
        for (int type : c.types) {
            SCOPED_TRACE(type);
            EXPECT_EQ(DefaultTimeStep(type), c.step);
            // A pair outside the compression list falls back to the default.
            TimeMagnificationSource src{.machineType = type, .compressionNumerator = 3, .compressionDenominator = 1};
            // 3 : 1 is in no conversion list, so the lookup finds no step and the builder must end
            // at the same 1 : 1 step as DefaultTimeStep.
            const TimeMagnification t = BuildTimeMagnification(src);
            EXPECT_EQ(t.step, c.step);
            EXPECT_EQ(t.Current().numerator, 1);
            EXPECT_EQ(t.Current().denominator, 1);
        }
    }
}

TEST(TimeMagnificationTest, PixelsPerDivisionBySmallAndLargeTypes)
{
    // The change from 16 to 20 pixels comes between types 2 and 3, so both sides of it are
    // checked.
    EXPECT_EQ(PixelsPerTimeDivision(0), 16);
    EXPECT_EQ(PixelsPerTimeDivision(2), 16);
    EXPECT_EQ(PixelsPerTimeDivision(3), 20);
    EXPECT_EQ(PixelsPerTimeDivision(18), 20);
}

TEST(TimeMagnificationTest, PairFlagStopsExpansionAtOneToOne)
{
    // Without pairs these types go four steps past 1 : 1, up to 13. With the flag, highest drops
    // to the default step 9 while lowest stays at 0.
    for (int type : {1, 2}) {
        TimeMagnificationSource src{.machineType = type};
        EXPECT_EQ(BuildTimeMagnification(src).highest, 13);
        src.pairFlag = true;
        const TimeMagnification t = BuildTimeMagnification(src);
        EXPECT_EQ(t.highest, 9);
        EXPECT_EQ(t.step, 9);
        EXPECT_EQ(t.lowest, 0);
    }
}

TEST(TimeMagnificationTest, CompressionPairSelectsStepByMachineType)
{
    // Here -1 means that no step fits, either because the type has no conversion, the pair is not
    // listed, or the position falls before the first step. Type 15 shows the counting: 1 : 1 is
    // step 11, and 50 : 1 lies five steps below it (2, 5, 10, 20, 50), at step 6.
    struct Case {
        int type, num, den, step;
    };
    const Case cases[] = {
        {3, 1, 1, 12},       // five times 1 : 1 in the type-3 table
        {5, 100000, 1, -1},  // position 0 - 3 is no step
        {4, 1, 2, 11},       // 2 : 1
        {15, 10, 1, 6},      // 50 : 1
        {6, 1, 100, 21},
        {10, 1, 1, 10},      // types 10 and 11 always 5 : 1
        {11, 100000, 1, 10},
        {10, 7, 1, -1},      // not in the list
        {0, 1, 1, -1},       // type without conversion
        {12, 1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CompressionToTimeStep(c.type, c.num, c.den), c.step);
    }
    // The step found carries five times the pair's ratio.
    const TimeMagnification t = BuildTimeMagnification({.machineType = 4, .compressionNumerator = 1,
                                                        .compressionDenominator = 2});
    EXPECT_EQ(t.step, 11);
    EXPECT_EQ(t.Current().numerator, 2);
}

TEST(TimeMagnificationTest, StepAboveHighestIsKeptWithOneToOneAndNoLabel)
{
    // Type 6 with pairs: highest is the 1 : 1 step 17, the compression 1 : 100 gives step 21.
    const TimeMagnification t = BuildTimeMagnification(
        {.machineType = 6, .pairFlag = true, .compressionNumerator = 1, .compressionDenominator = 100,
         .samplingInterval = 1e-3});
    // The step may lie above highest, so code that indexes by step must not assume step <=
    // highest. Current() then reads 1 : 1 and the label is empty, while entries below highest keep
    // their ratios, such as 2 : 1 at step 16.
    EXPECT_EQ(t.highest, 17);
    EXPECT_EQ(t.step, 21);
    EXPECT_EQ(t.Current().numerator, 1);
    EXPECT_EQ(t.Current().denominator, 1);
    EXPECT_EQ(t.label[21], "");
    EXPECT_EQ(t.ratio[16].numerator, 2);
}

TEST(TimeMagnificationTest, LabelsCountSamplesWithExternalSamplingElseShowTimePerDivision)
{
    const TimeMagnification ext = BuildTimeMagnification({.machineType = 0, .externalSampling = true});
    // Step 0 is 200 : 1, so a division of 16 pixels holds 16 x 200 = 3200 samples. At step 10, 1 :
    // 10, the 1.6 samples are cut to 1.
    EXPECT_EQ(ext.label[0], "3200");
    EXPECT_EQ(ext.label[7], "16");
    EXPECT_EQ(ext.label[10], "1");

    // 1 ms sampling, 16 pixels per division.
    const TimeMagnification t = BuildTimeMagnification({.machineType = 0, .samplingInterval = 1e-3});
    // 3200 samples x 1 ms = 3.2 s. With 1 s sampling the same 3200 s are split into 53 minutes and
    // 20 seconds.
    EXPECT_EQ(t.label[0], "3.2s");
    EXPECT_EQ(t.label[7], "16ms");
    EXPECT_EQ(t.label[10], "1.6ms");
    const TimeMagnification slow = BuildTimeMagnification({.machineType = 0, .samplingInterval = 1.0});
    EXPECT_EQ(slow.label[0], "53min20s");
}

TEST(VoltMagnificationTest, DefaultStepTable)
{
    // The list needs an entry for each of the kVoltStepCount steps, because the loop indexes it by
    // step.
    const int divisions[] = {200, 150, 100, 50, 40, 30, 20, 10, 5, 4, 2};
    const VoltMagnification v;
    for (int s = 0; s < kVoltStepCount; ++s)
        EXPECT_EQ(v.steps[static_cast<std::size_t>(s)].divisions, divisions[s]);
    EXPECT_EQ(v.step, 6);
    EXPECT_EQ(v.highest, 9);
    EXPECT_EQ(v.steps[2], (VoltStep{100, 20, 0, 4}));
    EXPECT_EQ(v.steps[8], (VoltStep{5, 100, 0, 1}));
}

TEST(VoltMagnificationTest, StepScaleAndLogicRowsPerGraphCount)
{
    // Entry n - 1 is the step for n graphs: more graphs leave less height, so the step rises and
    // the number of divisions falls.
    const int type0[] = {7, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9, 9, 10, 10, 10, 10};
    const VoltMagnification v = BuildVoltMagnification({.machineType = 0, .graphCount = 4});
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(v.StepFor(n), type0[n - 1]) << n;
    EXPECT_EQ(v.step, 8);
    EXPECT_EQ(v.Current().divisions, 5);
    // The ratio is the step's divisions over 10 vertical divisions: 10 / 10, then 5 / 10 for four
    // graphs and 2 / 10 for sixteen.
    EXPECT_DOUBLE_EQ(v.ScaleRatioFor(1), 1.0);
    EXPECT_DOUBLE_EQ(v.ScaleRatioFor(4), 0.5);
    EXPECT_DOUBLE_EQ(v.ScaleRatioFor(16), 0.2);
    // The first index is the logic size, which halves the rows each time. From 10 divisions, size
    // 0 gives 10, limited to 8; size 1 gives 5, lowered to 4; size 2 gives 2.5, cut to 2.
    EXPECT_EQ(v.logicRows[0][0], 8);
    EXPECT_EQ(v.logicRows[1][0], 4);
    EXPECT_EQ(v.logicRows[2][0], 2);

    // The graph counts at which the step changes depend on the machine type: eight graphs give
    // step 8 on type 3 but step 9 on type 5, and type 18 changes between 11 and 12.
    EXPECT_EQ(VoltStepForGraphCount(3, 8), 8);
    EXPECT_EQ(VoltStepForGraphCount(5, 8), 9);
    EXPECT_EQ(VoltStepForGraphCount(18, 12), 10);
    EXPECT_EQ(VoltStepForGraphCount(18, 11), 9);
}

TEST(VoltMagnificationTest, LogicRowCountRounding)
{
    // The raw count is divisions / 2^size. It is then limited and rounded down, but is at least 1,
    // even for zero divisions.
    struct Case {
        int divisions, size;
        bool calc;
        int rows;
    };
    const Case cases[] = {
        {20, 0, false, 8},   // limited to 8
        {20, 0, true, 16},   // calculation files allow 16
        {7, 0, false, 4},    // above 4: down to a multiple of 4
        {3, 0, false, 2},    // 3 or 4: down to even
        {5, 2, false, 1},    // 1.25 truncates to 1
        {2, 2, false, 1},    // 0.5 is still one row
        {0, 1, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogicRowCount(c.divisions, c.size, c.calc), c.rows) << c.divisions << " " << c.size;
}

TEST(VoltMagnificationTest, TwentyFourDivisionsRewriteThreeSteps)
{
    // Type 3 uses step 6 (emphasis every 5) for one graph.
    const VoltMagnification v =
        BuildVoltMagnification({.machineType = 3, .has24Divisions = true, .divisionCount = 24});
    // Steps 6 to 8 become 24, 12 and 6 divisions, while step 9 keeps its default. One graph then
    // has a ratio of 24 / 10 = 2.4.
    EXPECT_EQ(v.steps[6], (VoltStep{24, 5, 2, 1}));
    EXPECT_EQ(v.steps[7], (VoltStep{12, 5, 1, 1}));
    EXPECT_EQ(v.steps[8], (VoltStep{6, 100, 0, 1}));
    EXPECT_EQ(v.steps[9], kDefaultVoltSteps[9]);
    EXPECT_DOUBLE_EQ(v.ScaleRatioFor(1), 2.4);
}

TEST(VoltMagnificationTest, ZeroVerticalDivisionCountGivesNeutralScale)
{
    // A zero count would be the divisor of the ratio, so 1.0 is expected instead.
    const VoltMagnification v = BuildVoltMagnification({.machineType = 0, .verticalDivisions = 0});
    EXPECT_DOUBLE_EQ(v.ScaleRatioFor(1), 1.0);
}

}  // namespace
}  // namespace quon
