/*
 * Checks how a recording's header is turned into view state, display records and adjusted
 * settings. Each test fills a fake header, runs the set-up and reads the three results. These stay
 * in the fixture between runs, so a second run in the same test acts as a set-up repeated over an
 * existing view. Several tests depend on this to tell values that are taken again from values that
 * are kept.
 */
#include "views/common/core/wave_view_setup.h"

#include "fake_setup_source.h"
#include "fake_wave_scaling.h"

#include <gtest/gtest.h>

#include <utility>

namespace quon {
namespace {

class WaveSetupTest : public ::testing::Test {
protected:
    // The common starting point: 1000 samples, so indexes 0 to 999, in one graph. Tests override
    // single facts before they call Run.
    void SetUp() override
    {
        header.facts.file.dataCount = 1000;
        header.facts.file.machineType = 0;
        header.facts.file.dataFormat = 1;
        header.facts.graphCount = 1;
    }
    // Can be called repeatedly. With takeSection false the section already in the state is kept;
    // with restoreGauges false the header's gauge block is ignored.
    void Run(bool takeSection = true, bool restoreGauges = false)
    {
        SetupViewFromHeader(header, {.takeSection = takeSection, .restoreGauges = restoreGauges, .scaling = &scaling},
                            state, records, settings);
    }
    // Zoom and display scale are 1, so the pixel gain checked later depends on the counts per
    // division and the graph layout alone.
    static CChDispInfo Stored(int drawOrderKey, double countsPerDiv = 1000.0)
    {
        CChDispInfo r;
        r.drawOrderKey = drawOrderKey;
        r.countsPerDiv = countsPerDiv;
        r.zoom = 1.0;
        r.displayScale = 1.0;
        return r;
    }

    test::FakeSetupSource header;
    test::FakeWaveScaling scaling;
    WaveViewState state;
    WaveDisplayRecords records;
    WaveViewSettings settings;
};

TEST_F(WaveSetupTest, EmptyRecordingHasEmptySectionAndAllBitsRange)
{
    header.facts.file.dataCount = 0;
    Run();
    EXPECT_EQ(state.sectionStart, 0);
    EXPECT_EQ(state.sectionEnd, 0);
    EXPECT_EQ(state.displayFirst, 0u);
    // The last index is count - 1, which wraps for an empty recording in unsigned 32 bits. Going
    // back, 0xFFFFFFFF - 0 + 1 wraps to 0, which agrees with the sample count below.
    EXPECT_EQ(state.displayLast, 0xFFFFFFFFu);
    EXPECT_EQ(state.SampleCount(), 0u);
    EXPECT_FALSE(IsIndexOnScreen(state.ScrollFrame(), 0, 0));
}

TEST_F(WaveSetupTest, SectionFromHeaderOrWholeRecord)
{
    Run();
    // The header names no section yet, so the whole record is taken.
    EXPECT_EQ(state.sectionEnd, 999);
    header.facts.sectionStart = 10;
    header.facts.sectionEnd = 20;
    Run();
    EXPECT_EQ(state.sectionStart, 10);
    EXPECT_EQ(state.sectionEnd, 20);
    // Without the section flag the view keeps its own.
    header.facts.sectionStart = 30;
    Run(false);
    // The 10 comes from the run before; the header's new start of 30 was not read.
    EXPECT_EQ(state.sectionStart, 10);
}

TEST_F(WaveSetupTest, RecordsTakeTheHeaderValuesAndFixedKindValues)
{
    // A header channel holds the block in its upper 16 bits and the index in the lower ones:
    // 0x10001 is block 1, index 1. The stored records are keyed by the same pair.
    header.groups[0].analog = {0x00003, 0x10001};
    header.groups[0].pulse = {0x00002};
    header.groups[0].logic = {0x00005};
    header.groups[0].shownLogic = 1;
    CChDispInfo a = Stored(7);
    a.variable = 5;
    a.upper[0] = 4.0;
    a.lower[0] = -6.0;
    header.analogRecords[{0, 3}] = a;
    header.analogRecords[{1, 1}] = Stored(2);
    CChDispInfo p = Stored(0, 10.0);
    // The three pulse values set here, like the logic line width of 4 below, must not survive: the
    // set-up puts fixed values for the kind in their place.
    p.invert = 1;
    p.displayScale = 9.0;
    p.recordSet = 3;
    header.pulseRecords[{0, 2}] = p;
    CChDispInfo l;
    l.lineWidth = 4;
    header.logicRecords[{0, 5}] = l;
    header.facts.graphCount = 4;
    Run();

    const WaveGroup& g = records.Group(0);
    ASSERT_EQ(g.analogCount, 2u);
    EXPECT_EQ(g.analog[0].channel, 3);
    EXPECT_EQ(g.analog[1].block, 1);
    EXPECT_EQ(g.analog[1].index, 1);
    EXPECT_EQ(g.analog[0].variable, 1);
    EXPECT_DOUBLE_EQ(g.analog[0].variableZoom, 1.0);       // 10 / (4 - -6)
    EXPECT_DOUBLE_EQ(g.analog[0].variablePosition, 0.2);   // -(4 + -6) / 10
    // Draw order keys become ranks: the larger key 7 ranks 1.
    EXPECT_EQ(g.analog[0].drawOrderKey, 1);
    EXPECT_EQ(g.analog[1].drawOrderKey, 0);
    ASSERT_EQ(g.pulseCount, 1u);
    EXPECT_EQ(g.pulse[0].invert, 0);
    EXPECT_EQ(g.pulse[0].displayScale, 1.0);
    EXPECT_EQ(g.pulse[0].recordSet, 0);
    ASSERT_EQ(g.logicCount, 1u);
    EXPECT_EQ(g.logicShownCount, 1u);
    EXPECT_EQ(g.logic[0].channel, 5);
    EXPECT_EQ(g.logic[0].lineWidth, 1);
    // Each record read must be given the header's graph count, not the count the view had before.
    for (int n : header.readGraphCounts)
        EXPECT_EQ(n, 4);
    // Mapped for 4 graphs: step 8 (5 divisions), ratio 0.5.
    EXPECT_DOUBLE_EQ(g.analog[1].pixelGain, 0.5 / (5 * 1000.0 / 2));
    EXPECT_NE(g.logic[0].pixelGain, 0.0);
}

TEST_F(WaveSetupTest, MoreChannelsThanAGroupHoldsStopAtItsEnd)
{
    // 150 analog channels of one graph: the group keeps the first 144 and reads nothing past its arrays.
    for (int c = 0; c < 150; ++c) {
        header.groups[0].analog.push_back(c);
        header.analogRecords[{0, c}] = Stored(c);
    }
    for (int c = 0; c < kMaxPulseRecords + 3; ++c)
        header.groups[2].pulse.push_back(c);
    header.groups[2].shownLogic = 5;  // more than the group's logic records
    Run();
    EXPECT_EQ(records.Group(2).pulseCount, static_cast<std::uint32_t>(kMaxPulseRecords));
    // The shown count is cut to the logic records present, and this group has none.
    EXPECT_EQ(records.Group(2).logicShownCount, 0u);
    const WaveGroup& g = records.Group(0);
    ASSERT_EQ(g.analogCount, static_cast<std::uint32_t>(kMaxAnalogRecords));
    EXPECT_EQ(g.analog[kMaxAnalogRecords - 1].channel, kMaxAnalogRecords - 1);
    EXPECT_EQ(records.FindAnalogIndex(0, 143), 143);
    // Channel 144 was in the header but found no room, so the lookup reports -1.
    EXPECT_EQ(records.FindAnalogIndex(0, 144), -1);
}

TEST_F(WaveSetupTest, VoltCursorOfAnAbsentChannelMovesToTheGroupsFirstRecord)
{
    header.groups[0].analog = {0x10004, 0x00006};
    header.groups[0].pulse = {0x00002};
    header.facts.voltCursors[0].channel = 6;                // present
    header.facts.voltCursors[1].channel = 9;                // absent
    Run();
    EXPECT_EQ(state.voltCursors[0].channel, 6);
    // The first analog record is 0x10004, block 1 and index 4. A cursor keeps the block from bit
    // 24 up, not from bit 16 as in the header's list.
    EXPECT_EQ(state.voltCursors[1].channel, 1 << 24 | 4);

    header.groups[0].analog.clear();
    header.facts.voltCursors[0].channel = 6;
    Run();
    // With no analog records left, the cursor goes to the first pulse record, marked by the kind
    // bits.
    EXPECT_EQ(state.voltCursors[0].channel, kVoltCursorPulseKind | 2);
    // A pulse cursor of a present pulse channel stays.
    header.facts.voltCursors[0].channel = kVoltCursorPulseKind | 2;
    Run();
    EXPECT_EQ(state.voltCursors[0].channel, kVoltCursorPulseKind | 2);
}

TEST_F(WaveSetupTest, ExternalSamplingSwitchesToSampleNumbersOnce)
{
    settings.timeNotation = 2;
    header.facts.file.externalSampling = true;
    Run();
    EXPECT_EQ(settings.timeNotation, 4);
    EXPECT_EQ(settings.timeNotationBackup, 2);
    // At step 7, 1 : 1, a division of 16 pixels spans 16 samples, and the label is now that plain
    // number.
    EXPECT_EQ(state.time.label[7], "16");
    // A second set-up (template load) keeps the user's notation in the backup.
    Run();
    // The notation is already 4 at this point. Copying it into the backup again would lose the 2
    // that loading the settings is to restore.
    EXPECT_EQ(settings.timeNotationBackup, 2);
}

TEST_F(WaveSetupTest, ViewBlockAppliesOnlyValidValues)
{
    header.facts.viewGraphCount = 8;
    header.facts.viewTimeStep = 3;
    header.facts.viewScrollPosition = 500;
    // First and last are given in reverse; the set-up puts them in order, 100 to 900.
    header.facts.viewFirst = 900;
    header.facts.viewLast = 100;
    header.facts.sectionStart = 50;
    header.facts.sectionEnd = 950;
    Run();
    EXPECT_EQ(state.graphCount, 1);  // block not valid
    EXPECT_EQ(state.time.step, 7);

    header.facts.viewBlockValid = true;
    Run();
    EXPECT_EQ(state.graphCount, 8);
    EXPECT_EQ(state.volt.step, 9);
    EXPECT_EQ(state.time.step, 3);
    EXPECT_EQ(state.scrollPosition, 500);
    EXPECT_EQ(state.displayFirst, 100u);
    EXPECT_EQ(state.displayLast, 900u);
    EXPECT_EQ(state.sectionStart, 100);  // brought inside the range
    EXPECT_EQ(state.sectionEnd, 900);

    // Starts from a fresh state, otherwise the values of the accepted block above would still be
    // there and hide whether the bad ones were refused.
    state = WaveViewState{};
    header.facts.viewGraphCount = 17;
    header.facts.viewTimeStep = 11;  // above the highest step 10
    // Both are one past the last index, 999.
    header.facts.viewScrollPosition = 1000;
    header.facts.viewLast = 1000;
    Run();
    EXPECT_EQ(state.graphCount, 1);
    EXPECT_EQ(state.time.step, 7);
    EXPECT_EQ(state.scrollPosition, 0);
    EXPECT_EQ(state.displayLast, 999u);
}

TEST_F(WaveSetupTest, GaugeBlockAndLimits)
{
    header.facts.gauge.valid = true;
    header.facts.gauge.set.type = 3;
    header.facts.gauge.set.multiNum = 40;  // outside 2..16
    header.facts.gauge.multiWidth = 25;
    header.facts.gauge.bandWidth = 77;
    Run(true, false);
    EXPECT_EQ(settings.gauges[0].type, 1);  // not restored
    Run(true, true);
    EXPECT_EQ(settings.gauges[0].type, 3);
    EXPECT_EQ(settings.gauges[0].multiNum, 2);
    EXPECT_EQ(settings.gageMultiWidth, 25);
    // 2 gauges of width 25 make 50. Using the uncorrected 40 would give 1000, and the header's
    // band width of 77 plays no part for this gauge type.
    EXPECT_EQ(state.gaugeBandWidth, 50);  // recomputed after the correction
    header.facts.gauge.set.multiNum = 4;
    header.facts.gauge.multiWidth = 300;
    Run(true, true);
    EXPECT_EQ(settings.gageMultiWidth, 30);
    // 4 gauges of the corrected width 30.
    EXPECT_EQ(state.gaugeBandWidth, 120);
}

TEST_F(WaveSetupTest, SearchPointShownInsideTheRecord)
{
    header.facts.searchPoint = 999;
    Run();
    EXPECT_TRUE(state.searchShown);
    header.facts.searchPoint = 1000;
    Run();
    EXPECT_FALSE(state.searchShown);
}

TEST_F(WaveSetupTest, HeaderInvertFlagsAreTakenAgain)
{
    header.groups[0].analog = {0x00001};
    header.analogRecords[{0, 1}] = Stored(0);
    Run();
    const double gain = records.Group(0).analog[0].pixelGain;
    // A gain of 0 would equal its own negative and make the last check pass without an inversion.
    ASSERT_GT(gain, 0.0);
    header.inverted = {{0, 1}};
    // Works on the existing records without a new set-up: it takes the flags from the header and
    // maps the gains again with the state's current input.
    ApplyHeaderInvertFlags(header, state.MappingInput(), records);
    EXPECT_EQ(records.Group(0).analog[0].invert, 1);
    EXPECT_DOUBLE_EQ(records.Group(0).analog[0].pixelGain, -gain);
}

// Groups the header gives no channels hold no records; a group that loses its channels in a later set-up is
// emptied, not left with the records of the earlier one.
TEST_F(WaveSetupTest, GroupsWithoutChannelsHoldNoRecords)
{
    header.groups[0].analog = {0x00001};
    header.groups[3].analog = {0x00002};
    header.groups[3].logic = {0x00005};
    header.analogRecords[{0, 1}] = Stored(0);
    header.analogRecords[{0, 2}] = Stored(0);
    Run();
    EXPECT_NE(records.HeldGroup(0), nullptr);
    EXPECT_NE(records.HeldGroup(3), nullptr);
    for (int g : {1, 2, 4, 15}) {
        EXPECT_EQ(records.HeldGroup(g), nullptr) << g;
        // Reading a group without records through a const reference gives an empty group; the next
        // check shows that it does not create one.
        EXPECT_EQ(std::as_const(records).Group(g).analogCount, 0u) << g;
        EXPECT_EQ(records.HeldGroup(g), nullptr) << "reading allocated group " << g;
    }

    header.groups[3] = {};
    Run();
    EXPECT_EQ(records.HeldGroup(3), nullptr);
    EXPECT_EQ(std::as_const(records).Group(3).logicCount, 0u);
    // Selects group 3 for the lookup, which would otherwise search another group. Channel 2 was
    // there until the second run.
    records.SetWaveGroup(3);
    EXPECT_EQ(records.FindAnalogIndex(0, 2), -1);
    ASSERT_EQ(records.Group(0).analogCount, 1u);
    EXPECT_GT(records.Group(0).analog[0].pixelGain, 0.0);
}

}  // namespace
}  // namespace quon
