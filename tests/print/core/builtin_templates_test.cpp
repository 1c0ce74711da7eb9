/*
 * Checks the built-in page template texts and the choice among them. Texts are fetched by group
 * and index, loaded into a CPageTemplate and analysed, and the blocks, frames and keyword values
 * it then reports are compared with a table, with general format rules and with a few texts
 * written out in full. The SelectTemplate tests go the other way: they fill a TemplateSelection
 * and expect the text of a known group and index. SetText and then AnalyzeTemplate must run before
 * blocks are queried, so the tests repeat that pair for each new text.
 */
#include "print/core/builtin_templates.h"
#include "print/core/page_template.h"
#include "print/core/select_template.h"
#include "print/core/template_values.h"

#include "tests/support/recording_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace quon {
namespace {

// One row per text: group and index address it, the rest is what the analysed template must
// report. Indexes 0 to 8 hold only VTGRAPH blocks, 9 to 11 only XYGRAPH blocks, the same in each
// group. A changed layout needs its row changed here too.
struct Expected {
    int group;
    int index;
    int vtBlocks;
    int xyBlocks;
    int dummyBlocks;
    // Ordered left, top, right, bottom, and spanning header and dummy frames as well as graphs. In
    // the four-graph portrait text spelled out below, the graphs end at 24500, but the dummy frame
    // reaches 29500, so the bottom here is 29500.
    TemplateRect unionRect;
};

// Worked out by hand from the layout tables, not from the texts.
const Expected kExpected[] = {
    {0, 0, 1, 0, 0, {1000, 3000, 41000, 25000}},
    {0, 1, 2, 0, 0, {1000, 3000, 41000, 26000}},
    {0, 2, 4, 0, 0, {1000, 2500, 41000, 27000}},
    {0, 3, 8, 0, 0, {1000, 2000, 41000, 27000}},
    {0, 4, 16, 0, 0, {1000, 1200, 41000, 28100}},
    {0, 5, 2, 0, 0, {1000, 3000, 41000, 26000}},
    {0, 6, 4, 0, 0, {1000, 2500, 41000, 27000}},
    {0, 7, 8, 0, 0, {1000, 2000, 41000, 27000}},
    {0, 8, 16, 0, 0, {1000, 1200, 41000, 28100}},
    {0, 9, 0, 1, 0, {6000, 300, 35000, 29000}},
    {0, 10, 0, 2, 1, {1500, 1000, 40500, 29500}},
    {0, 11, 0, 4, 0, {1500, 300, 40500, 29200}},
    {1, 0, 1, 0, 0, {2000, 100, 27000, 20700}},
    {1, 1, 2, 0, 0, {2000, 100, 27000, 20800}},
    {1, 2, 4, 0, 0, {2000, 50, 27000, 20900}},
    {1, 3, 8, 0, 0, {2000, 40, 27000, 20900}},
    {1, 4, 16, 0, 0, {2000, 200, 27000, 20700}},
    {1, 5, 2, 0, 0, {2000, 100, 27000, 20800}},
    {1, 6, 4, 0, 0, {2000, 50, 27000, 20900}},
    {1, 7, 8, 0, 0, {2000, 40, 27000, 20900}},
    {1, 8, 16, 0, 0, {2000, 200, 27000, 20700}},
    {1, 9, 0, 1, 0, {300, 150, 29300, 20700}},
    {1, 10, 0, 2, 0, {600, 500, 29100, 20500}},
    {1, 11, 0, 4, 0, {600, 100, 29100, 20800}},
    {2, 0, 1, 0, 0, {2000, 9000, 27000, 31000}},
    {2, 1, 2, 0, 0, {2000, 700, 27000, 41600}},
    {2, 2, 4, 0, 0, {2000, 600, 27000, 41800}},
    {2, 3, 8, 0, 0, {2000, 580, 27000, 41800}},
    {2, 4, 16, 0, 0, {2000, 900, 27000, 41400}},
    {2, 5, 2, 0, 0, {2000, 700, 27000, 41600}},
    {2, 6, 4, 0, 0, {2000, 600, 27000, 41800}},
    {2, 7, 8, 0, 0, {2000, 580, 27000, 41800}},
    {2, 8, 16, 0, 0, {2000, 900, 27000, 41400}},
    {2, 9, 0, 1, 1, {300, 2000, 29300, 41000}},
    {2, 10, 0, 2, 0, {300, 400, 29300, 41500}},
    {2, 11, 0, 4, 1, {750, 2000, 28950, 41000}},
    {3, 0, 1, 0, 0, {500, 3000, 20500, 25000}},
    {3, 1, 2, 0, 0, {500, 3000, 20500, 26000}},
    {3, 2, 4, 0, 0, {500, 2500, 20500, 27000}},
    {3, 3, 8, 0, 0, {500, 2000, 20500, 27000}},
    {3, 4, 16, 0, 0, {500, 1200, 20500, 28100}},
    {3, 5, 2, 0, 0, {500, 3000, 20500, 26000}},
    {3, 6, 4, 0, 0, {500, 2500, 20500, 27000}},
    {3, 7, 8, 0, 0, {500, 2000, 20500, 27000}},
    {3, 8, 16, 0, 0, {500, 1200, 20500, 28100}},
    {3, 9, 0, 1, 1, {1000, 1000, 20000, 29500}},
    {3, 10, 0, 2, 0, {1000, 300, 20000, 29200}},
    {3, 11, 0, 4, 1, {900, 1000, 20100, 29500}},
    {4, 0, 1, 0, 0, {1000, 3000, 41000, 20000}},
    {4, 1, 2, 0, 0, {1000, 3000, 41000, 26000}},
    {4, 2, 4, 0, 0, {1000, 2500, 41000, 27000}},
    {4, 3, 8, 0, 0, {1000, 2000, 41000, 27000}},
    {4, 4, 16, 0, 0, {1000, 1200, 41000, 28100}},
    {4, 5, 2, 0, 0, {1000, 3000, 41000, 26000}},
    {4, 6, 4, 0, 0, {1000, 2500, 41000, 27000}},
    {4, 7, 8, 0, 0, {1000, 2000, 41000, 27000}},
    {4, 8, 16, 0, 0, {1000, 1200, 41000, 28100}},
    {4, 9, 0, 1, 1, {11000, 1000, 30000, 29500}},
    {4, 10, 0, 2, 1, {1500, 1000, 40500, 29500}},
    {4, 11, 0, 4, 0, {1500, 300, 40500, 29200}},
    {5, 0, 1, 0, 0, {2000, 4700, 27000, 15700}},
    {5, 1, 2, 0, 0, {2000, 100, 27000, 20800}},
    {5, 2, 4, 0, 0, {2000, 50, 27000, 20900}},
    {5, 3, 8, 0, 0, {2000, 40, 27000, 20900}},
    {5, 4, 16, 0, 0, {2000, 200, 27000, 20700}},
    {5, 5, 2, 0, 0, {2000, 100, 27000, 20800}},
    {5, 6, 4, 0, 0, {2000, 50, 27000, 20900}},
    {5, 7, 8, 0, 0, {2000, 40, 27000, 20900}},
    {5, 8, 16, 0, 0, {2000, 200, 27000, 20700}},
    {5, 9, 0, 1, 0, {5300, 400, 24300, 20000}},
    {5, 10, 0, 2, 0, {600, 500, 29100, 20500}},
    {5, 11, 0, 4, 0, {600, 100, 29100, 20800}},
    {6, 0, 1, 0, 0, {2000, 9000, 27000, 26000}},
    {6, 1, 2, 0, 0, {2000, 3000, 27000, 31500}},
    {6, 2, 4, 0, 0, {2000, 600, 27000, 41800}},
    {6, 3, 8, 0, 0, {2000, 580, 27000, 41800}},
    {6, 4, 16, 0, 0, {2000, 900, 27000, 41400}},
    {6, 5, 2, 0, 0, {2000, 3000, 27000, 31500}},
    {6, 6, 4, 0, 0, {2000, 600, 27000, 41800}},
    {6, 7, 8, 0, 0, {2000, 580, 27000, 41800}},
    {6, 8, 16, 0, 0, {2000, 900, 27000, 41400}},
    {6, 9, 0, 1, 1, {5300, 2000, 24300, 41000}},
    {6, 10, 0, 2, 0, {5300, 400, 24300, 40500}},
    {6, 11, 0, 4, 1, {750, 2000, 28950, 41000}},
    {7, 0, 1, 0, 0, {500, 9000, 20500, 20000}},
    {7, 1, 2, 0, 0, {500, 3000, 20500, 26000}},
    {7, 2, 4, 0, 0, {500, 2500, 20500, 27000}},
    {7, 3, 8, 0, 0, {500, 2000, 20500, 27000}},
    {7, 4, 16, 0, 0, {500, 1200, 20500, 28100}},
    {7, 5, 2, 0, 0, {500, 3000, 20500, 26000}},
    {7, 6, 4, 0, 0, {500, 2500, 20500, 27000}},
    {7, 7, 8, 0, 0, {500, 2000, 20500, 27000}},
    {7, 8, 16, 0, 0, {500, 1200, 20500, 28100}},
    {7, 9, 0, 1, 1, {1000, 1000, 20000, 29500}},
    {7, 10, 0, 2, 0, {1000, 300, 20000, 29200}},
    {7, 11, 0, 4, 1, {900, 1000, 20100, 29500}},
};

// Lists the portrait groups by number instead of reading the ORIENTATION line, so the table test
// compares two independent sources. Regrouping the enum values means updating this list.
bool PortraitGroup(int group) { return group == 2 || group == 3 || group == 6 || group == 7; }

TEST(BuiltInTemplates, EveryTextIsValidWithItsBlocksAndUnion)
{
    // 8 groups times 12 indexes. The count catches a row that was dropped or added, but not one
    // entered twice in place of another.
    ASSERT_EQ(std::size(kExpected), 96u);
    for (const Expected& e : kExpected) {
        const char* text = GetBuiltInTemplate(static_cast<BuiltInTemplateGroup>(e.group), e.index);
        // A new object per row, so that no blocks or frames from the previous text can affect the
        // counts.
        CPageTemplate t;
        t.SetText(text);
        SCOPED_TRACE("group " + std::to_string(e.group) + " index " + std::to_string(e.index));
        // A text that does not analyse ends the whole test, since the block counts and union below
        // would mean nothing; the trace names the row. The EXPECT checks let the loop go on to the
        // remaining rows.
        ASSERT_TRUE(t.AnalyzeTemplate());
        EXPECT_EQ(t.IsPortraitTemplate(), PortraitGroup(e.group));
        EXPECT_TRUE(t.HasHeader());
        EXPECT_EQ(t.VtBlockCount(), e.vtBlocks);
        EXPECT_EQ(t.XyBlockCount(), e.xyBlocks);
        EXPECT_EQ(t.DummyBlockCount(), e.dummyBlocks);
        EXPECT_EQ(t.UnionRect(), e.unionRect);
    }
}

TEST(BuiltInTemplates, TextsFollowTheHouseForm)
{
    // Runs to the library's own limits, not to the table's size, so an added text is checked here
    // at once. The index ranges used further down are fixed numbers and would need a look in that
    // case.
    for (int g = 0; g < kBuiltInTemplateGroups; ++g) {
        for (int i = 0; i < kBuiltInTemplatesPerGroup; ++i) {
            SCOPED_TRACE("group " + std::to_string(g) + " index " + std::to_string(i));
            const std::string text = GetBuiltInTemplate(static_cast<BuiltInTemplateGroup>(g), i);
            // The last block must be closed and its END line terminated. Tabs separate keyword and
            // value and commas separate arguments, so a space or carriage return anywhere in the
            // text is an error.
            ASSERT_TRUE(text.ends_with("\nEND\n"));
            EXPECT_EQ(text.find(' '), std::string::npos);
            EXPECT_EQ(text.find('\r'), std::string::npos);
            CPageTemplate t;
            t.SetText(text.c_str());
            ASSERT_TRUE(t.AnalyzeTemplate());
            for (int k = 0; k < t.VtBlockCount(); ++k) {
                GridArgs grid;
                // The texts write decimals with a point, as in 1.0, which is why '.' is passed.
                // The first flag is false here and true for the XY grids below.
                EXPECT_TRUE(ParseGridArgs(t.GetBlockValue("VTGRAPH", k, "GRID"), '.', false, false, grid)) << k;
                const std::string combine = t.GetBlockValue("VTGRAPH", k, "COMBINE");
                // Indexes 5 to 8 are the strip layouts, where each block after the first names the
                // one directly before it: block 2 must refer to block 1, not to block 0. Block 0
                // of a strip layout and the separate graphs have no COMBINE value.
                if (i >= 5 && i <= 8 && k > 0) {
                    EXPECT_EQ(t.ParseVtGraphRef(combine), k - 1) << k;
                } else {
                    EXPECT_EQ(combine, "") << k;
                }
                // Expected outside the branch on purpose: separate graphs, too, must trace their
                // frames back to block 0, although they have no COMBINE.
                EXPECT_EQ(t.GetVtFrameRoot(k), 0) << k;
            }
            // Does nothing for indexes 0 to 8, which have no XY blocks. For 9 to 11 each block
            // needs a grid and both gauges that parse.
            for (int k = 0; k < t.XyBlockCount(); ++k) {
                GridArgs grid;
                EXPECT_TRUE(ParseGridArgs(t.GetBlockValue("XYGRAPH", k, "GRID"), '.', true, false, grid)) << k;
                XGaugeArgs x;
                YGaugeArgs y;
                EXPECT_TRUE(ParseXGaugeArgs(t.GetBlockValue("XYGRAPH", k, "XGAUGE"), x)) << k;
                EXPECT_TRUE(ParseYGaugeArgs(t.GetBlockValue("XYGRAPH", k, "YGAUGE"), y)) << k;
            }
        }
    }
}

TEST(BuiltInTemplates, LandscapeOtherNotA3StripsOfTwoReadExactly)
{
    // The second strip takes its horizontal extent from VTGRAPH0 and gives only top and bottom. It
    // starts at 10800, 100 below the first strip's 10700, and its bottom, 20800, is the bottom of
    // the union in the table.
    const std::string expected =
        "ORIENTATION\tLANDSCAPE\n"
        "HEADER\n"
        "BEGIN\n"
        "FRAME\t2000,100,27000,600\n"
        "END\n"
        "VTGRAPH\n"
        "BEGIN\n"
        "FRAME\t2000,700,27000,10700\n"
        "GRAPH\tALL\n"
        "GRID\t1000,1000,1.0,2.0,10,10\n"
        "TGAUGE\tINSIDE\n"
        "LOGIC\t1,2,3,4\n"
        "MARK\tINSIDE\n"
        "END\n"
        "VTGRAPH\n"
        "BEGIN\n"
        "COMBINE\tVTGRAPH0\n"
        "FRAME\tVTGRAPH0,X,10800,20800\n"
        "GRID\t1000,1000,1.0,2.0,10,10\n"
        "TGAUGE\tINSIDE\n"
        "MARK\tINSIDE\n"
        "END\n";
    // The std::string operand makes this compare characters, not pointers.
    EXPECT_EQ(GetBuiltInTemplate(TemplateLandscapeOtherNotA3, 5), expected);
}

TEST(BuiltInTemplates, PortraitFamilyANotA3FourXyGraphsReadExactly)
{
    // The four frames form a two by two arrangement of squares with side 9500: 900 to 10400 across
    // and 4500 to 14000 down for the first. Later blocks borrow extents from earlier ones, so
    // moving block 0 also moves those that refer to it.
    const std::string expected =
        "ORIENTATION\tPORTRAIT\n"
        "HEADER\n"
        "BEGIN\n"
        "FRAME\t900,1000,20100,1500\n"
        "END\n"
        "XYGRAPH\n"
        "BEGIN\n"
        "FRAME\t900,4500,10400,14000\n"
        "GRAPH\t1\n"
        "GRID\t500,500,1.0,1.0,5,5\n"
        "XGAUGE\t3,4100\n"
        "YGAUGE\t3,4100\n"
        "END\n"
        "XYGRAPH\n"
        "BEGIN\n"
        "FRAME\tXYGRAPH0,Y,10600,20100\n"
        "GRAPH\t2\n"
        "GRID\t500,500,1.0,1.0,5,5\n"
        "XGAUGE\t3,4100\n"
        "YGAUGE\t3,4100\n"
        "END\n"
        "XYGRAPH\n"
        "BEGIN\n"
        "FRAME\tXYGRAPH0,X,15000,24500\n"
        "GRAPH\t3\n"
        "GRID\t500,500,1.0,1.0,5,5\n"
        "XGAUGE\t3,4100\n"
        "YGAUGE\t3,4100\n"
        "END\n"
        "XYGRAPH\n"
        "BEGIN\n"
        "FRAME\tXYGRAPH1,XYGRAPH2\n"
        "GRAPH\t4\n"
        "GRID\t500,500,1.0,1.0,5,5\n"
        "XGAUGE\t3,4100\n"
        "YGAUGE\t3,4100\n"
        "END\n"
        "DUMMY\n"
        "BEGIN\n"
        "FRAME\t900,29000,20100,29500\n"
        "END\n";
    EXPECT_EQ(GetBuiltInTemplate(TemplatePortraitFamilyANotA3, 11), expected);
}

TEST(BuiltInTemplates, EightGraphLayoutKeywordsPerBlock)
{
    // Separate graphs: each block its own graph and logic slot; the time gauge under the last block, the
    // marks in the first.
    CPageTemplate t;
    t.SetText(GetBuiltInTemplate(TemplateLandscapeOtherA3, 3));
    ASSERT_TRUE(t.AnalyzeTemplate());
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(t.GetBlockValue("VTGRAPH", k, "GRAPH"), std::to_string(k + 1));
        EXPECT_EQ(t.GetBlockValue("VTGRAPH", k, "LOGIC"), std::to_string(k + 1));
        // Index 3 has eight blocks, so k == 7 is the last one.
        EXPECT_EQ(t.GetBlockValue("VTGRAPH", k, "TGAUGE"), k == 7 ? "OUTSIDE" : "");
        EXPECT_EQ(t.GetBlockValue("VTGRAPH", k, "MARK"), k == 0 ? "OUTSIDE" : "");
    }
    // As strips of one time axis the same group prints the gauges inside.
    t.SetText(GetBuiltInTemplate(TemplateLandscapeOtherA3, 7));
    ASSERT_TRUE(t.AnalyzeTemplate());
    EXPECT_EQ(t.GetBlockValue("VTGRAPH", 0, "LOGIC"), "1");
    // Later strips carry no LOGIC or GRAPH of their own; those keywords stand in the first strip
    // only, while TGAUGE and MARK are repeated.
    EXPECT_EQ(t.GetBlockValue("VTGRAPH", 3, "LOGIC"), "");
    EXPECT_EQ(t.GetBlockValue("VTGRAPH", 3, "GRAPH"), "");
    EXPECT_EQ(t.GetBlockValue("VTGRAPH", 3, "TGAUGE"), "INSIDE");
    EXPECT_EQ(t.GetBlockValue("VTGRAPH", 3, "MARK"), "INSIDE");
    // Four graphs share out the logic slots two by two.
    t.SetText(GetBuiltInTemplate(TemplatePortraitOtherNotA3, 2));
    ASSERT_TRUE(t.AnalyzeTemplate());
    // Block k holds slots 2k+1 and 2k+2, so k = 2 gives 5,6.
    EXPECT_EQ(t.GetBlockValue("VTGRAPH", 2, "LOGIC"), "5,6");
}

TEST(TemplateFamilyA, InstrumentTypes)
{
    // Starts below zero and runs well past 17, the highest member, so that negative and unlisted
    // types are shown to fall outside the family.
    for (int type = -1; type <= 30; ++type) {
        const bool a = type == 0 || type == 1 || type == 4 || type == 12 || type == 15 || type == 17;
        EXPECT_EQ(TemplateFamilyA(type), a) << type;
    }
}

// Selects a built-in text and returns it.
std::string Selected(const TemplateSelection& s, int kind)
{
    CPageTemplate t;
    test::RecordingMessages messages;
    // Starts at a value other than 0, so that the check for 0 proves SelectTemplate wrote it.
    int error = -1;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and would not
    // compile in a function that returns a string.
    EXPECT_TRUE(SelectTemplate(t, s, kind, messages, error));
    EXPECT_EQ(error, 0);
    // Returned as a string of its own, since t ends with this function.
    return std::string(t.Text());
}

TEST(SelectTemplate, GroupFromPortraitFamilyAndPaper)
{
    struct Case {
        bool portrait;
        int machineType;
        int paperSize;
        BuiltInTemplateGroup group;
    };
    // The eight combinations of orientation, family and paper. Types 2, 18 and 99 lie outside
    // family A; 0, 4, 12, 15 and 17 are among its members. Any size other than kPaperSizeA3 must
    // count as not A3.
    const Case cases[] = {
        {false, 2, kPaperSizeA3, TemplateLandscapeOtherA3},
        {false, 2, 9, TemplateLandscapeOtherNotA3},
        {true, 18, kPaperSizeA3, TemplatePortraitOtherA3},
        {true, 99, 1, TemplatePortraitOtherNotA3},
        {false, 0, kPaperSizeA3, TemplateLandscapeFamilyAA3},
        {false, 12, 1, TemplateLandscapeFamilyANotA3},
        {true, 17, kPaperSizeA3, TemplatePortraitFamilyAA3},
        {true, 15, 0, TemplatePortraitFamilyANotA3},  // no paper information: not A3
    };
    for (const Case& c : cases) {
        TemplateSelection s;
        s.portrait = c.portrait;
        s.machineType = c.machineType;
        s.paperSize = c.paperSize;
        // A nonzero index, so that a fallback to index 0 would not pass for a correct choice.
        s.prtTemplate = 6;
        EXPECT_EQ(Selected(s, 1), GetBuiltInTemplate(c.group, 6)) << c.group;
    }
}

TEST(SelectTemplate, IndexFromTheJobKind)
{
    TemplateSelection s;
    s.prtTemplate = 3;
    s.prtTemplateXY = 10;
    // Orientation, machine type and paper are left at their defaults, so this group holds only as
    // long as the defaults of TemplateSelection lead to it.
    const BuiltInTemplateGroup g = TemplateLandscapeFamilyANotA3;
    // Kind 1 takes prtTemplate and kind 2 prtTemplateXY; the other kinds tried, 0 and 3, ignore
    // both and get index 0.
    EXPECT_EQ(Selected(s, 1), GetBuiltInTemplate(g, 3));
    EXPECT_EQ(Selected(s, 2), GetBuiltInTemplate(g, 10));
    EXPECT_EQ(Selected(s, 0), GetBuiltInTemplate(g, 0));
    EXPECT_EQ(Selected(s, 3), GetBuiltInTemplate(g, 0));
    // 12 is the first value past the last index, 11. Such a setting must still succeed and give
    // index 0, because Selected also expects a true result and error 0.
    for (int outOfRange : {12, -1, 1000})  {
        s.prtTemplate = outOfRange;
        EXPECT_EQ(Selected(s, 1), GetBuiltInTemplate(g, 0)) << outOfRange;
    }
}

TEST(SelectTemplate, TwoXyGraphsOnLetterPaperForFamilyA)
{
    TemplateSelection s;
    s.prtTemplateXY = 10;
    s.portrait = false;
    s.machineType = 4;
    s.paperSize = 1;  // Letter
    CPageTemplate t;
    test::RecordingMessages messages;
    int error = -1;
    ASSERT_TRUE(SelectTemplate(t, s, 2, messages, error));
    ASSERT_TRUE(t.AnalyzeTemplate());
    ASSERT_EQ(t.XyBlockCount(), 2);
    // Both graphs are 14000 wide and 19000 high, with 500 between them (14600 to 15100).
    EXPECT_EQ(t.GetBlockFrame("XYGRAPH", 0), (TemplateRect{600, 1500, 14600, 20500}));
    EXPECT_EQ(t.GetBlockFrame("XYGRAPH", 1), (TemplateRect{15100, 1500, 29100, 20500}));
}

TEST(SelectTemplate, SixteenGraphsOnA3PortraitForOtherFamily)
{
    TemplateSelection s;
    s.prtTemplate = 4;
    s.portrait = true;
    s.machineType = 2;
    s.paperSize = kPaperSizeA3;
    CPageTemplate t;
    test::RecordingMessages messages;
    int error = -1;
    ASSERT_TRUE(SelectTemplate(t, s, 1, messages, error));
    ASSERT_TRUE(t.AnalyzeTemplate());
    ASSERT_EQ(t.VtBlockCount(), 16);
    for (int k = 0; k < 16; ++k) {
        const TemplateRect r = t.GetBlockFrame("VTGRAPH", k);
        // Strips 2400 high at a step of 2500 leave 100 between neighbours. The last, k = 15, runs
        // from 39000 to 41400, which is the union bottom in the table for sixteen graphs on this
        // paper.
        EXPECT_EQ(r.top, 1500 + k * 2500) << k;
        EXPECT_EQ(r.bottom - r.top, 2400) << k;
        EXPECT_EQ(t.GetBlockValue("VTGRAPH", k, "GRID"), "1000,600,1.0,5.0,10,5") << k;
    }
}

}  // namespace
}  // namespace quon
