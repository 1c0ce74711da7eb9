/*
 * Checks how LayoutGraphs turns the display settings of wave records into pixelGain and
 * pixelOffset, both measured in half graph heights. The fixture appends records to one
 * WaveDisplayRecords, a test runs LayoutGraphs over them with its own division count and format,
 * then reads the results back through the references it kept. Those references must stay valid
 * while further records are appended.
 */
#include "views/common/core/wave_graph_mapping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quon {
namespace {

class GraphMappingTest : public ::testing::Test {
protected:
    CChDispInfo& Analog(double zoom, double countsPerDiv, int invert = 0)
    {
        CChDispInfo* r = records.AppendAnalogRecord(0);
        r->zoom = zoom;
        r->countsPerDiv = countsPerDiv;
        r->invert = invert;
        // A neutral display factor leaves the gain to zoom and countsPerDiv unless a test changes
        // it. The position of 0.25 must come back unchanged as pixelOffset.
        r->displayScale = 1.0;
        r->position = 0.25;
        return *r;
    }
    CChDispInfo& Logic(int channel, int position, int group = 0)
    {
        CChDispInfo* r = records.AppendLogicRecord(group);
        r->channel = channel;
        r->logicPosition = position;
        return *r;
    }
    WaveDisplayRecords records;
};

TEST_F(GraphMappingTest, AnalogAndPulseGainInHalfHeights)
{
    // 10 divisions, 1000 counts per division: 5000 counts reach the graph's edge at zoom 1.
    CChDispInfo& a = Analog(2.0, 1000.0);
    CChDispInfo& inv = Analog(1.0, 1000.0, 1);
    inv.displayScale = 0.5;
    CChDispInfo* p = records.AppendPulseRecord(3);
    p->zoom = 1.0;
    p->countsPerDiv = 100.0;
    p->invert = 1;           // pulse channels have no inversion
    p->displayScale = 3.0;   // nor display factor
    p->position = -0.5;
    LayoutGraphs(records, {.dataFormat = 1, .voltDivisions = 10, .scaleRatio = 0.5});
    EXPECT_DOUBLE_EQ(a.pixelGain, 0.5 * 2.0 / 5000.0);
    EXPECT_DOUBLE_EQ(a.pixelOffset, 0.25);
    // 1000 counts x 5 divisions = 5000 counts; the display factor halves the gain and the
    // inversion turns its sign.
    EXPECT_DOUBLE_EQ(inv.pixelGain, -0.5 * 0.5 / 5000.0);
    EXPECT_DOUBLE_EQ(p->pixelGain, 0.5 / 500.0);
    EXPECT_DOUBLE_EQ(p->pixelOffset, -0.5);
}

TEST_F(GraphMappingTest, ZeroDivisorGivesAFlatLineNotInfinity)
{
    // Both factors of the divisor are tried at zero: first countsPerDiv, then the division count,
    // which logic rows divide by as well.
    CChDispInfo& a = Analog(1.0, 0.0);
    LayoutGraphs(records, {.voltDivisions = 10});
    EXPECT_EQ(a.pixelGain, 0.0);
    CChDispInfo& b = Analog(1.0, 1000.0);
    CChDispInfo& l = Logic(1, 0);
    LayoutGraphs(records, {.voltDivisions = 0});
    EXPECT_EQ(b.pixelGain, 0.0);
    EXPECT_TRUE(std::isfinite(l.pixelGain));
    EXPECT_TRUE(std::isfinite(l.pixelOffset));
}

TEST_F(GraphMappingTest, LogicRowsByDataFormatAndSize)
{
    // Offsets are worked out in divisions from the centre line, then divided by h. In the first
    // case bit 1 has two bit heights of 0.16 and one gap of 0.07 above its base line, and its gain
    // is 0.16 / 5 = 0.032.
    struct Case {
        const char* name;
        int format, size, rows, channel, position;
        double gain, offset;
    };
    // 10 divisions: h = 5.
    const Case cases[] = {
        {"stacked, top row, bit 1", 1, 0, 8, 1, 0, 0.032, (5 - 0.075 - 2 * 0.16 - 0.07) / 5},
        {"stacked, lower half, bit 0", 1, 0, 8, 0, 5, 0.032, (-1 - 1 - 0.075 - 0.16) / 5},
        {"format 11, size 1, bit 2", 11, 1, 4, 2, 50, 0.072, 1.1 - 1 - 0.072 - 2 * 0.48 / 5},
        {"format 14, one row at size 1", 14, 1, 1, 0, 0, 0.06, (5 - 0.5 - 0.3) / 5},
        {"format 14, high unit bits", 14, 0, 8, 13, 1, 0.03, (-1.16 - 14 * 0.15 - 13 * 0.35) / 5},
        {"format 14, size 2 draws as size 1", 14, 2, 1, 0, 0, 0.06, (5 - 0.5 - 0.3) / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's records outlive a loop pass, so the group is emptied to leave one logic
        // record per case.
        records.ClearGroup(0);
        CChDispInfo& l = Logic(c.channel, c.position);
        LayoutGraphs(records, {.dataFormat = c.format, .logicSize = c.size, .voltDivisions = 10, .logicRows = c.rows});
        EXPECT_NEAR(l.pixelGain, c.gain, 1e-12);
        EXPECT_NEAR(l.pixelOffset, c.offset, 1e-12);
    }
}

TEST_F(GraphMappingTest, EveryGroupIsMapped)
{
    // Group 15 is not selected anywhere here, yet it must get the same gain as the first stacked
    // case.
    CChDispInfo& l = Logic(0, 0, 15);
    LayoutGraphs(records, {.dataFormat = 1, .logicSize = 0, .voltDivisions = 10, .logicRows = 8});
    EXPECT_NEAR(l.pixelGain, 0.032, 1e-12);
}

}  // namespace
}  // namespace quon
