/*
 * Runs the parsers of template values over short texts, many of them in tables of input and
 * expected result. The list parsers answer with a count, where 0 stands for ALL and -1 for a
 * refused value. The grid and gauge parsers answer with a bool and fill a struct, and the graph
 * reference parser gives the graph's number or -1. Refused input is checked by the answer alone,
 * apart from the LOW/HIGH flag, which is expected even then.
 */
#include "print/core/template_values.h"

#include <gtest/gtest.h>

#include <vector>

namespace quon {
namespace {

TEST(TrimLeftRight, OnlyBlanksAndTabs)
{
    std::string s = " \t FRAME\t1,2 \t ";
    TrimLeft(s);
    EXPECT_EQ(s, "FRAME\t1,2 \t ");
    TrimRight(s);
    EXPECT_EQ(s, "FRAME\t1,2");
    // Vertical tab and form feed count as white space in the C library, yet must stay here.
    std::string keepsOtherWhite = "\vX\f";
    TrimLeft(keepsOtherWhite);
    TrimRight(keepsOtherWhite);
    EXPECT_EQ(keepsOtherWhite, "\vX\f");
    // With nothing but blanks, trimming has to stop at the start of the string.
    std::string blank = " \t ";
    TrimRight(blank);
    EXPECT_EQ(blank, "");
}

TEST(ParseNumberList, AllListsAndOverflow)
{
    struct Case {
        const char* text;
        int capacity;
        int count;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"ALL", 64, 0, {}},
        {"1", 64, 1, {1}},
        {"1,2,3", 64, 3, {1, 2, 3}},
        {" 4 , 5x,y", 64, 3, {4, 5, 0}},   // leading integer per piece, none gives 0
        {"1 2 3", 64, 1, {1}},             // blanks do not separate lists
        {"1,2,3", 3, 3, {1, 2, 3}},
        {"1,2,3,4", 3, -1, {}},            // more pieces than room
        {"ALL,1", 64, 2, {0, 1}},          // "ALL" only as the whole value
        {"", 64, -1, {}},
        {"0000000000000000042", 64, 1, {42}},       // a long piece: its leading digits
        {"99999999999", 64, 1, {2147483647}},       // held at the int limit
        {"-3", 64, 1, {-3}},
    };
    for (const Case& c : cases) {
        // The list has exactly the row's capacity, which is how the parser learns its room. The
        // filler -99 appears in no expected list, so a slot counted but not written shows up.
        std::vector<int> out(static_cast<std::size_t>(c.capacity), -99);
        const int count = ParseNumberList(c.text, out);
        EXPECT_EQ(count, c.count) << c.text;
        // For 0 and -1 the contents of the list are left unchecked; otherwise it is cut to the
        // filled part before the comparison.
        if (count > 0) {
            out.resize(static_cast<std::size_t>(count));
            EXPECT_EQ(out, c.numbers) << c.text;
        }
    }
}

TEST(ParseLogicArgs, SlotsAndHalves)
{
    // lowHigh is -1 for LOW, 1 for HIGH and 0 for neither. The keyword goes with at most one slot:
    // alone it gives slot 0, "3 LOW" gives slot 3, and "1,2 HIGH" is refused with the flag still
    // set to 1.
    struct Case {
        const char* text;
        int count;
        int lowHigh;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {"ALL", 0, 0, {}},
        {"10,2,3", 3, 0, {10, 2, 3}},
        {"LOW", 1, -1, {0}},
        {"3 LOW", 1, -1, {3}},
        {"3LOW", 1, -1, {3}},
        {"2 HIGH", 1, 1, {2}},
        {"LOW,1", -1, -1, {}},
        {"1,2 HIGH", -1, 1, {}},
        {"HIGHLOW", 1, -1, {0}},   // LOW is looked for first
        {"1,2,3,4,5,6,7,8", 8, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"1,2,3,4,5,6,7,8,9", -1, 0, {}},
        {"low", 1, 0, {0}},        // case-sensitive
    };
    for (const Case& c : cases) {
        // Room for eight slots, so the row with nine numbers is refused.
        std::vector<int> out(8, -99);
        int lowHigh = 99;
        const int count = ParseLogicArgs(c.text, out, lowHigh);
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(lowHigh, c.lowHigh) << c.text;
        if (count > 0) {
            out.resize(static_cast<std::size_t>(count));
            EXPECT_EQ(out, c.slots) << c.text;
        }
    }
}

TEST(ParseGridArgs, SixValuesWithEitherDecimalSeparator)
{
    // decimal does not change how these texts read: the first two rows differ only in it and
    // expect the same values, so a comma still separates fields when it is also the decimal
    // separator.
    struct Case {
        const char* text;
        char decimal;
        bool ok;
        GridArgs expected;
    };
    const Case cases[] = {
        {"1000,1000,1.5,2.0,10,10", '.', true, {1000, 1000, 1.5, 2.0, 10, 10}},
        {"1000,1000,1.5,2.0,10,10", ',', true, {1000, 1000, 1.5, 2.0, 10, 10}},
        {"1000 500 1.0 2.5 10 5", ',', true, {1000, 500, 1.0, 2.5, 10, 5}},
        {"1000,500,1,10,10,5", '.', true, {1000, 500, 1.0, 10.0, 10, 5}},
        {"1000,1000,.25,+2.,10,10", '.', true, {1000, 1000, 0.25, 2.0, 10, 10}},
        {"1000,1000,1.0,2.0,10", '.', false, {}},
        {"1000,1000,1.0,2.0,10,x", '.', false, {}},
        {"1000.5,1000,1.0,2.0,10,10", '.', false, {}},   // pitches are integers
        {"", '.', false, {}},
        {"ALL", '.', false, {}},
        {"1000,1000,1e40,2.0,10,10", '.', false, {}},
        {"1000,1000,inf,2.0,10,10", '.', false, {}},
        {"1000,1000,1.0,nan,10,10", '.', false, {}},
        {"1000,1000,1.0,-infinity,10,10", '.', false, {}},
        // Values the layout would divide by.
        {"0,1000,1.0,1.0,10,10", '.', false, {}},
        {"1000,-5,1.0,1.0,10,10", '.', false, {}},
        {"1000,1000,1.0,0,10,10", '.', false, {}},
        {"1000,1000,0,1.0,10,10", '.', true, {1000, 1000, 0.0, 1.0, 10, 10}},  // a time-axis graph ignores fx
    };
    for (const Case& c : cases) {
        GridArgs g;
        // The two flags are the XY graph and the 24 divisions; both are off here, and the next
        // test turns them on.
        EXPECT_EQ(ParseGridArgs(c.text, c.decimal, false, false, g), c.ok) << c.text << " " << c.decimal;
        if (c.ok) {
            EXPECT_EQ(g.xPitch, c.expected.xPitch) << c.text;
            EXPECT_EQ(g.yPitch, c.expected.yPitch) << c.text;
            EXPECT_DOUBLE_EQ(g.fx, c.expected.fx) << c.text;
            EXPECT_DOUBLE_EQ(g.fy, c.expected.fy) << c.text;
            EXPECT_EQ(g.nx, c.expected.nx) << c.text;
            EXPECT_EQ(g.ny, c.expected.ny) << c.text;
        }
    }
}

TEST(ParseGridArgs, TwentyFourDivisionsWidenTheFactors)
{
    GridArgs vt;
    // The factors grow by 1.2. On a time-axis graph only fy does, 2.0 to 2.4, while fx stays 1.5;
    // on an XY graph fx grows as well, 1.5 to 1.8.
    ASSERT_TRUE(ParseGridArgs("1000,1000,1.5,2.0,10,10", '.', false, true, vt));
    EXPECT_DOUBLE_EQ(vt.fx, 1.5);
    EXPECT_DOUBLE_EQ(vt.fy, 2.4);
    GridArgs xy;
    ASSERT_TRUE(ParseGridArgs("1000,1000,1.5,2.0,10,10", '.', true, true, xy));
    EXPECT_DOUBLE_EQ(xy.fx, 1.8);
    EXPECT_DOUBLE_EQ(xy.fy, 2.4);
    // An XY graph divides by both factors.
    GridArgs xyZero;
    EXPECT_FALSE(ParseGridArgs("1000,1000,0,1.0,10,10", '.', true, false, xyZero));
    // Single precision widened: 0.1 reads as the float nearest to it.
    GridArgs single;
    ASSERT_TRUE(ParseGridArgs("1,1,0.1,0.1,1,1", '.', false, false, single));
    // Compared exactly: a value parsed straight to double would be 0.1 and fail, as 0.1f widened
    // is slightly larger.
    EXPECT_EQ(single.fx, static_cast<double>(0.1f));
}

TEST(ParseInsideOutside, InsideUnlessOnlyOutside)
{
    // The words are searched for anywhere in the text, in capitals. The answer is false only where
    // OUTSIDE occurs and INSIDE does not, so an empty text means inside.
    EXPECT_TRUE(ParseInsideOutside("INSIDE"));
    EXPECT_TRUE(ParseInsideOutside(""));
    EXPECT_TRUE(ParseInsideOutside("outside"));
    EXPECT_TRUE(ParseInsideOutside("OUTSIDE INSIDE"));
    EXPECT_FALSE(ParseInsideOutside("OUTSIDE"));
    EXPECT_FALSE(ParseInsideOutside("XOUTSIDEX"));
}

TEST(ParseVtGraphRef, NameNumberAndRange)
{
    struct Case {
        const char* text;
        int result;
    };
    // With a limit of 3 the valid numbers are 0 to 2, so VTGRAPH3 is refused. Blanks and tabs may
    // stand between name and number but not before the name, and what follows the number is
    // ignored.
    const Case cases[] = {
        {"VTGRAPH0", 0}, {"VTGRAPH 2", 2}, {"VTGRAPH\t 1", 1}, {"VTGRAPH3", -1}, {"VTGRAPH-1", -1},
        {"VTGRAPH", -1}, {"VTGRAPHX", -1}, {"XYGRAPH0", -1}, {"vtgraph0", -1}, {" VTGRAPH0", -1},
        {"VTGRAPH1,junk", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVtGraphRef(c.text, 3), c.result) << c.text;
}

TEST(ParseXGaugeArgs, CountAndPlacement)
{
    // One object serves all the calls, so each successful parse must replace what the one before
    // it left: inside goes from false to true, and count from 2 to 64.
    XGaugeArgs x;
    ASSERT_TRUE(ParseXGaugeArgs("6,8600", x));
    EXPECT_EQ(x.count, 6);
    EXPECT_FALSE(x.inside);
    EXPECT_EQ(x.distance, 8600);
    ASSERT_TRUE(ParseXGaugeArgs("2 INSIDE", x));
    EXPECT_EQ(x.count, 2);
    EXPECT_TRUE(x.inside);
    ASSERT_TRUE(ParseXGaugeArgs("", x));
    EXPECT_EQ(x.count, 64);
    EXPECT_TRUE(x.inside);
    // A count without a placement is refused, and so is a placement without a count; only a wholly
    // empty text takes the defaults.
    EXPECT_FALSE(ParseXGaugeArgs("6", x));
    EXPECT_FALSE(ParseXGaugeArgs("INSIDE", x));
}

TEST(ParseYGaugeArgs, CountAndOptionalDistance)
{
    YGaugeArgs y;
    ASSERT_TRUE(ParseYGaugeArgs("2,3600", y));
    EXPECT_EQ(y.count, 2);
    EXPECT_TRUE(y.hasDistance);
    EXPECT_EQ(y.distance, 3600);
    ASSERT_TRUE(ParseYGaugeArgs("6", y));
    EXPECT_EQ(y.count, 6);
    // hasDistance was true after the first parse and must be cleared when the text has no
    // distance.
    EXPECT_FALSE(y.hasDistance);
    ASSERT_TRUE(ParseYGaugeArgs("", y));
    EXPECT_EQ(y.count, 64);
    EXPECT_FALSE(ParseYGaugeArgs("X,3600", y));
}

}  // namespace
}  // namespace quon
