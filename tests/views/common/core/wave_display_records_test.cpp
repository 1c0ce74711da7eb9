/*
 * Checks the store that keeps analog, pulse and logic display records per wave group, and the
 * arithmetic that turns limits into zoom and position and back. Records are appended to a group
 * given by number, while the accessors look only in the current group, by block and channel or by
 * position. A lookup that finds nothing yields a fixed absent value, and a setter on it does
 * nothing. The fixture gives the store a fake scaling object first, because the limit and
 * screen-range calculations convert through it.
 */
#include "views/common/core/wave_display_records.h"
#include "common/zoom_tables.h"

#include "fake_wave_scaling.h"

#include <gtest/gtest.h>

#include <array>

namespace quon {
namespace {

// Group 0 holds analog (0,1), (0,3) and pulse (0,2).
class WaveRecordsTest : public ::testing::Test {
protected:
    // The order of the appends fixes the positions that the tests use: analog position 0 is
    // channel 1, position 1 is channel 3, and the only pulse record is at position 0.
    void SetUp() override
    {
        records.SetScaling(&scaling);
        AddAnalog(0, 1, 0.5);
        AddAnalog(0, 3, 2.0);
        CChDispInfo* p = records.AppendPulseRecord(0);
        p->channel = 2;
        p->zoom = 1.0;
    }
    // The appended record is used without a null check, so call this only with a valid group that
    // still has room. Block is not set and stays at its default, which the lookups match as 0.
    CChDispInfo* AddAnalog(int group, int channel, double zoom)
    {
        CChDispInfo* r = records.AppendAnalogRecord(group);
        r->channel = channel;
        r->zoom = zoom;
        return r;
    }

    // Declared before records, so it is destroyed after them. The store is given its address, so a
    // test can still change the scaling after SetUp, as the drag test does with twentyFour.
    test::FakeWaveScaling scaling;
    WaveDisplayRecords records;
};

TEST_F(WaveRecordsTest, MissingRecordReadsAbsentValuesAndIgnoresSetters)
{
    // Channel 9 is not in the group; position 2 is past the analog count.
    EXPECT_EQ(records.GetAnalogZoom(0, 9), 1.0);
    EXPECT_EQ(records.GetAnalogPosition(0, 9), 0.0);
    EXPECT_EQ(records.GetAnalogShow(0, 9), 0);
    EXPECT_EQ(records.GetPulseZoom(0, 1), 1.0);  // analog key, pulse kind
    EXPECT_EQ(records.GetAnalogZoomAt(2), 1.0);
    EXPECT_EQ(records.GetLogicColor(0, 1), 0u);
    EXPECT_EQ(records.GetAnalogUpper(0, 9, 1), 0.0);
    EXPECT_EQ(records.FindAnalogIndex(1, 1), -1);  // same channel, other block

    records.SetAnalogShow(0, 9, 1);
    records.SetAnalogZoomAt(2, 7.0);
    records.SetAnalogUpper(0, 9, 4.0, 0);
    EXPECT_EQ(records.GetAnalogShow(0, 9), 0);
    EXPECT_EQ(records.GetAnalogZoomAt(2), 1.0);
    EXPECT_EQ(records.Group(0).analogCount, 2u);
    // Reads the slot directly, past the count. The accessor answers 1.0 for an absent record
    // whatever the slot holds, so only this 0.0 shows that the setter did not write 7.0 there.
    EXPECT_EQ(records.Group(0).analog[2].zoom, 0.0);
}

TEST_F(WaveRecordsTest, KeyAndPositionFormsReachTheSameRecord)
{
    records.SetAnalogColor(0, 3, Rgb(1, 2, 3));
    records.SetAnalogLineWidthAt(1, 4);
    records.SetPulseShow(0, 2, 1);
    EXPECT_EQ(records.GetAnalogColorAt(1), Rgb(1, 2, 3));
    EXPECT_EQ(records.GetAnalogLineWidth(0, 3), 4);
    EXPECT_EQ(records.GetPulseShowAt(0), 1);
    EXPECT_EQ(records.GetAnalogColorAt(0), 0u);
}

// Appending does not reject a duplicate key. The new record lands at position 2, but the search by
// key stops at position 1, so the zoom read is 2.0 and not 9.0.
TEST_F(WaveRecordsTest, FirstOfTwoRecordsWithTheSameKeyAnswers)
{
    AddAnalog(0, 3, 9.0);
    EXPECT_EQ(records.FindAnalogIndex(0, 3), 1);
    EXPECT_EQ(records.GetAnalogZoom(0, 3), 2.0);
}

// The entry written is the graph count minus one: with 3 graphs, graph 2 goes into entry 2 and
// entry 1 stays 0. There are 16 entries, so indices 16 and -1 read as 0.
TEST_F(WaveRecordsTest, GraphSetterWritesTheEntryOfTheCurrentGraphCount)
{
    records.SetGraphCount(3);
    records.SetAnalogGraph(0, 1, 2);
    EXPECT_EQ(records.GetAnalogGraph(0, 1), 2);
    EXPECT_EQ(records.GetAnalogDivGraph(0, 1, 2), 2);
    EXPECT_EQ(records.GetAnalogDivGraph(0, 1, 1), 0);
    EXPECT_EQ(records.GetAnalogDivGraph(0, 1, 16), 0);
    EXPECT_EQ(records.GetAnalogDivGraph(0, 1, -1), 0);

    // Before the set-up there is no graph count: only the graph itself changes.
    WaveDisplayRecords fresh;
    CChDispInfo* r = fresh.AppendPulseRecord(0);
    fresh.SetPulseGraphAt(0, 5);
    EXPECT_EQ(r->graph, 5);
    EXPECT_EQ(r->divGraph, (std::array<int, 16>{}));
}

TEST_F(WaveRecordsTest, SwitchingTheGroupChangesWhatAccessorsSee)
{
    AddAnalog(1, 7, 3.0);
    EXPECT_EQ(records.GetAnalogZoom(0, 7), 1.0);
    records.SetWaveGroup(1);
    EXPECT_EQ(records.GetAnalogZoom(0, 7), 3.0);
    EXPECT_EQ(records.FindAnalogIndex(0, 1), -1);
    // Valid groups are 0 to 15; a number outside that range is ignored and the current group stays
    // 1.
    records.SetWaveGroup(16);
    records.SetWaveGroup(-1);
    EXPECT_EQ(records.GetWaveGroup(), 1);
}

// The last argument picks one of two separate entries for each limit. Writing 5.0 to entry 0
// leaves entry 1 at 0.0, and the later 8.0 in entry 1 leaves the 5.0 alone.
TEST_F(WaveRecordsTest, UnscaledLimitsStayApartFromDisplayedOnes)
{
    records.SetAnalogUpper(0, 1, 5.0, 0);
    EXPECT_EQ(records.GetAnalogUpper(0, 1, 1), 0.0);
    records.SetAnalogUpper(0, 1, 8.0, 1);
    records.SetAnalogLowerAt(0, -2.0, 1);
    EXPECT_EQ(records.GetAnalogUpper(0, 1, 0), 5.0);
    EXPECT_EQ(records.GetAnalogUpperAt(0, 1), 8.0);
    EXPECT_EQ(records.GetAnalogLower(0, 1, 0), 0.0);
    EXPECT_EQ(records.GetAnalogLower(0, 1, 1), -2.0);
}

TEST_F(WaveRecordsTest, GroupFillsNoMoreRecordsThanItHolds)
{
    WaveDisplayRecords big;
    int analog = 0, pulse = 0, logic = 0;
    // 150 rounds exceed the capacity of each kind, so every append function must start to return
    // null: analog after 144, pulse after 16, logic after 128.
    for (int i = 0; i < 150; ++i) {
        if (CChDispInfo* r = big.AppendAnalogRecord(4)) {
            r->channel = i;
            ++analog;
        }
        pulse += big.AppendPulseRecord(4) != nullptr;
        logic += big.AppendLogicRecord(4) != nullptr;
    }
    EXPECT_EQ(analog, 144);
    EXPECT_EQ(pulse, 16);
    EXPECT_EQ(logic, 128);
    EXPECT_EQ(big.Group(4).analogCount, 144u);
    EXPECT_EQ(big.AppendAnalogRecord(16), nullptr);
    big.SetWaveGroup(4);
    EXPECT_EQ(big.FindAnalogIndex(0, 143), 143);
    EXPECT_EQ(big.FindAnalogIndex(0, 144), -1);
    EXPECT_EQ(big.GetAnalogZoomAt(144), 1.0);
}

struct LimitCase {
    const char* name;
    int kind;
    int variable;
    double upper, lower;
    // A case that must change nothing expects 0.5 and 0.25, the values the loop stores before the
    // call.
    double zoom, position;  // expected afterwards
};

// With both limits in divisions, zoom is 10 / (upper - lower) and position is -(upper + lower) /
// (upper - lower). Limits 4 and -1 give 10 / 5 = 2 and -3 / 5 = -0.6. The pulse limits 15 and -5
// become 1.5 and -0.5 divisions first, which gives 10 / 2 = 5 and -1 / 2 = -0.5.
TEST_F(WaveRecordsTest, ApplyUpperLowerLimits)
{
    const LimitCase cases[] = {
        {"ordered", kKindAnalog, 1, 4.0, -1.0, 2.0, -0.6},
        {"swapped gives the ordered result", kKindAnalog, 1, -1.0, 4.0, 2.0, -0.6},
        {"pulse conversion", kKindPulse, 1, 15.0, -5.0, 5.0, -0.5},
        {"equal limits change nothing", kKindAnalog, 1, 3.0, 3.0, 0.5, 0.25},
        {"not Variable changes nothing", kKindAnalog, 0, 4.0, -1.0, 0.5, 0.25},
        {"unknown kind changes nothing", 2, 1, 4.0, -1.0, 0.5, 0.25},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The unknown kind 2 falls back to the analog record here, so the test can see that this
        // record is left as it was.
        CChDispInfo* r = c.kind == kKindPulse ? records.PulseRecordAt(0) : records.AnalogRecordAt(0);
        r->zoom = 0.5;
        r->position = 0.25;
        r->variableZoom = r->variablePosition = 0.0;
        r->variable = c.variable;
        r->upper[0] = c.upper;
        r->lower[0] = c.lower;
        records.ApplyUpperLowerLimits(0, c.kind);
        r = c.kind == kKindPulse ? records.PulseRecordAt(0) : records.AnalogRecordAt(0);
        EXPECT_DOUBLE_EQ(r->zoom, c.zoom);
        EXPECT_DOUBLE_EQ(r->position, c.position);
        EXPECT_EQ(r->upper[0], c.upper);  // the stored limits keep their order
        EXPECT_EQ(r->lower[0], c.lower);
        // An expected zoom of 0.5 stands for "unchanged". A new case whose correct result is 0.5
        // would take the wrong branch.
        if (c.zoom != 0.5) {
            EXPECT_DOUBLE_EQ(r->variableZoom, c.zoom);
            EXPECT_DOUBLE_EQ(r->variablePosition, c.position);
        } else {
            EXPECT_EQ(r->variableZoom, 0.0);
        }
    }
    // Past the count nothing happens (and nothing is read out of range).
    records.ApplyUpperLowerLimits(5, kKindAnalog);
}

TEST_F(WaveRecordsTest, ScreenValueRange)
{
    // D = 10, h = 5; record 1 has zoom 2: with position 0.2, top = (5 - 1) / 2 = 2 div, bottom = -3 div.
    records.AnalogRecordAt(1)->position = 0.2;
    double top = 99.0, bottom = 99.0;
    records.GetScreenValueRange(1, &top, &bottom, kKindAnalog);
    // The analog conversion here is 2 x divisions + 1: 2 divisions give 5 and -3 give -5. For
    // pulse it is 10 per division, so 5 divisions give 50.
    EXPECT_DOUBLE_EQ(top, 5.0);
    EXPECT_DOUBLE_EQ(bottom, -5.0);

    records.GetScreenValueRange(0, &top, &bottom, kKindPulse);  // zoom 1, position 0: +-5 div
    EXPECT_DOUBLE_EQ(top, 50.0);
    EXPECT_DOUBLE_EQ(bottom, -50.0);

    records.PulseRecordAt(0)->zoom = 0.0;  // never given a zoom: full scale, not a division by zero
    records.GetScreenValueRange(0, &top, &bottom, kKindPulse);
    EXPECT_DOUBLE_EQ(top, 50.0);
    EXPECT_DOUBLE_EQ(bottom, -50.0);

    // The 99s tell two failures apart: an unknown kind leaves the outputs untouched, while a
    // missing record sets both to 0.
    top = bottom = 99.0;
    records.GetScreenValueRange(0, &top, &bottom, 2);
    EXPECT_EQ(top, 99.0);
    EXPECT_EQ(bottom, 99.0);
    records.GetScreenValueRange(7, &top, &bottom, kKindAnalog);
    EXPECT_EQ(top, 0.0);
    EXPECT_EQ(bottom, 0.0);

    EXPECT_EQ(records.RawToPhysical(0, 1, 1.0, 2), 0.0);
}

// The percentage is 50 plus the scaled position: 0.5 gives 50 + 25 = 75, but 80 with twentyFour
// set. For -0.333, truncating toward zero gives 50 - 16 = 34, where rounding would give 33.
TEST_F(WaveRecordsTest, DerivedSettingsAfterADragOutsideVariableMode)
{
    struct Case {
        double zoom, position;
        bool twentyFour;
        int zoomIndex, percent;
    } cases[] = {
        {5.0, 0.5, false, 3, 75},
        {0.02, 0.5, true, 11, 80},
        {3.0, -0.333, false, 7, 34},  // no step equals 3.0: the index stays; -16.65 truncates to -16
    };
    for (const Case& c : cases) {
        CChDispInfo* r = records.AnalogRecordAt(0);
        r->zoom = c.zoom;
        r->position = c.position;
        // A known starting index, so that the case without a matching step can show it is kept.
        r->zoomIndex = 7;
        scaling.twentyFour = c.twentyFour;
        records.UpdateDerivedDisplaySettings(0, kKindAnalog, ZoomFactorTable);
        EXPECT_EQ(r->zoomIndex, c.zoomIndex);
        EXPECT_EQ(r->positionPercent, c.percent);
    }
}

TEST_F(WaveRecordsTest, DerivedSettingsInVariableModeFollowTheLimits)
{
    // Layout: 8 divisions, scale ratio 1; zoom 2, position 0.5: upper at (4 - 2) / 2 = 1 div, lower at -3 div.
    records.SetVerticalLayout(8, 1.0);
    CChDispInfo* r = records.AnalogRecordAt(1);
    r->variable = 1;
    r->position = 0.5;
    records.UpdateDerivedDisplaySettings(1, kKindAnalog, {});
    // The limits are the screen edges after conversion: 2 x 1 + 1 = 3 and 2 x -3 + 1 = -5.
    EXPECT_DOUBLE_EQ(r->upper[0], 3.0);
    EXPECT_DOUBLE_EQ(r->lower[0], -5.0);
    // The 8 is the span of the new limits, 3 - (-5), and not the 8 divisions of the layout; the 10
    // is the scaling's own division count. The position is -(3 - 5) / 8 = 0.25.
    EXPECT_DOUBLE_EQ(r->variableZoom, 10.0 / 8.0);
    EXPECT_DOUBLE_EQ(r->variablePosition, 2.0 / 8.0);
    // In Variable mode only the limits and the variable pair are derived; the zoom and position
    // they come from must stay as they are.
    EXPECT_EQ(r->zoom, 2.0);
    EXPECT_EQ(r->position, 0.5);
}

}  // namespace
}  // namespace quon
