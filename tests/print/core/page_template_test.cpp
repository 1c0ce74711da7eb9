/*
 * Checks how a print template, a plain text of named BEGIN..END blocks, is read and turned into
 * rectangles. The tests climb from single lines to block lookup and keyword values, then to the
 * analysis of a whole template, and last to frames that borrow sides from other blocks. Most of
 * them wrap a text in Tpl and compare the answers with a table of cases. Counts, orientation and
 * the union rectangle are read after AnalyzeTemplate has run, while lines, blocks, values and
 * frames are asked for straight from the text.
 */
#include "print/core/page_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quon {
namespace {

// Holds a template text for the duration of a test.
struct Tpl {
    explicit Tpl(std::string text) { t.SetOwnedText(text); }
    CPageTemplate t;
};

// ReadTemplateLine takes the line number by reference and moves it on, so the loop needs no step
// of its own. It stops at the sentinel text, so a template with a real *NONE* line would be cut
// short here.
std::vector<std::string> AllLines(const CPageTemplate& t)
{
    std::vector<std::string> lines;
    int n = 0;
    for (std::string s = t.ReadTemplateLine(n); s != CPageTemplate::kNoLine; s = t.ReadTemplateLine(n))
        lines.push_back(s);
    return lines;
}

TEST(ReadTemplateLine, CutsCarriageReturnsAndTrimsBlanksAndTabs)
{
    Tpl crlf("VTGRAPH\r\nBEGIN\r\n  FRAME\t1000,1000,20000,10000   \r\nEND\r\n");
    Tpl lf("VTGRAPH\nBEGIN\nFRAME\t1000,1000,20000,10000\nEND\n");
    // The last, empty entry is there because the text ends in a line feed, which leaves one more
    // line of no length. The tab inside the FRAME line stays, as trimming touches only the ends.
    const std::vector<std::string> expected = {"VTGRAPH", "BEGIN", "FRAME\t1000,1000,20000,10000", "END", ""};
    EXPECT_EQ(AllLines(crlf.t), expected);
    EXPECT_EQ(AllLines(lf.t), expected);
    EXPECT_EQ(crlf.t.GetBlockValue("VTGRAPH", 0, "FRAME"), "1000,1000,20000,10000");

    // Everything from the first CR to the line feed is dropped, even text after it.
    Tpl midCr("FRAME 1\rjunk\nX");
    int n = 0;
    EXPECT_EQ(midCr.t.ReadTemplateLine(n), "FRAME 1");
    EXPECT_EQ(n, 1);
    EXPECT_EQ(midCr.t.ReadTemplateLine(n), "X");
    EXPECT_EQ(midCr.t.ReadTemplateLine(n), "*NONE*");
    // The read that returned the sentinel moved the number on as well: two lines were read, yet it
    // stands at 3.
    EXPECT_EQ(n, 3);
}

TEST(ReadTemplateLine, PastTheEndAndWithoutTextGivesTheSentinel)
{
    CPageTemplate none;
    int n = 0;
    EXPECT_EQ(none.ReadTemplateLine(n), "*NONE*");
    Tpl a("A");
    n = 5;
    EXPECT_EQ(a.t.ReadTemplateLine(n), "*NONE*");
    // A negative line number is answered like one past the end.
    n = -1;
    EXPECT_EQ(a.t.ReadTemplateLine(n), "*NONE*");
}

TEST(ReadTemplateLine, NulEndsTheText)
{
    // The length of 7 is given so that the string keeps what follows the NUL. The text ends right
    // after B, not after a line feed, so there is no empty last line, and C is not seen.
    Tpl t(std::string("A\nB\0\nC\n", 7));
    EXPECT_EQ(AllLines(t.t), (std::vector<std::string>{"A", "B"}));
}

TEST(ReadTemplateLine, LongLinesAreCutAt256Characters)
{
    const std::string value(300, '7');
    // The line has 306 characters, 6 for the keyword and blank and 300 digits, so 250 digits
    // survive the cut. The other 50 are dropped and do not come back as a line of their own.
    Tpl t("FRAME " + value + "\nNEXT");
    int n = 0;
    const std::string first = t.t.ReadTemplateLine(n);
    EXPECT_EQ(first.size(), 256u);
    EXPECT_EQ(first, ("FRAME " + value).substr(0, 256));
    EXPECT_EQ(t.t.ReadTemplateLine(n), "NEXT");
}

constexpr const char* kTwoBlocks =
    "ORIENTATION PORTRAIT\n"
    "HEADER\nBEGIN\nFRAME 10,10,500,60\nEND\n"
    "VTGRAPH\nBEGIN\nFRAME 10,100,500,300\nFRAMES 1,1,2,2\nGRAPH 1, 2\nCOMMENT\nGRAPH 3\nEND\n"
    "VTGRAPH\nBEGIN\nEND\n";

TEST(FindBlock, GivesTheFirstBodyLineAndTheBodyLength)
{
    Tpl t(kTwoBlocks);
    int length = -1;
    // Lines count from 0: ORIENTATION is 0, HEADER 1, BEGIN 2, and so the body starts at 3.
    EXPECT_EQ(t.t.FindBlock("HEADER", 0, &length), 3);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(t.t.FindBlock("VTGRAPH", 0, &length), 7);
    EXPECT_EQ(length, 5);
    // The second VTGRAPH has an empty body, so its first body line is the END line itself and only
    // the length of 0 tells this.
    EXPECT_EQ(t.t.FindBlock("VTGRAPH", 1, &length), 15);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(t.t.FindBlock("VTGRAPH", 2, &length), -1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(t.t.FindBlock("VTGRAPH", -1, &length), -1);
    EXPECT_EQ(t.t.FindBlock("XYGRAPH", 0, &length), -1);
    // Block names are matched case-sensitively and whole.
    EXPECT_EQ(t.t.FindBlock("vtgraph", 0), -1);
    EXPECT_EQ(t.t.FindBlock("VTGRAP", 0), -1);
}

TEST(GetBlockValue, FirstMatchingPrefixWins)
{
    Tpl t(kTwoBlocks);
    EXPECT_EQ(t.t.GetBlockValue("VTGRAPH", 0, "FRAME"), "10,100,500,300");
    // The plain FRAME lookup above meets the FRAME line before the FRAMES line, which is why the
    // order of these two lines in the template matters.
    EXPECT_EQ(t.t.GetBlockValue("VTGRAPH", 0, "FRAMES"), "1,1,2,2");
    // GRAPH occurs twice in this block, and the second line with 3 is ignored.
    EXPECT_EQ(t.t.GetBlockValue("VTGRAPH", 0, "GRAPH"), "1, 2");
    EXPECT_EQ(t.t.GetBlockValue("VTGRAPH", 0, "GRID"), "");
    // A keyword without a value gives the same empty string as a missing keyword, so a caller
    // cannot tell the two apart.
    EXPECT_EQ(t.t.GetBlockValue("VTGRAPH", 0, "COMMENT"), "");
    EXPECT_EQ(t.t.GetBlockValue("VTGRAPH", 1, "FRAME"), "");  // empty body
    EXPECT_EQ(t.t.GetBlockValue("VTGRAPH", 2, "FRAME"), "");  // no such block
    EXPECT_EQ(t.t.GetBlockValue("HEADER", 0, "FRAME"), "10,10,500,60");
}

TEST(FindBlock, StructureRules)
{
    struct Case {
        const char* name;
        std::string text;
        const char* block;
        int firstBodyLine;
    };
    // Between a block's name and its BEGIN, another graph name or an END spoils the block, while
    // HEADER, DUMMY and blank lines are skipped. Inside the body a second BEGIN or a graph name
    // spoils it, but HEADER does not. A block that lacks BEGIN or END is not found at all.
    const Case cases[] = {
        {"plain", "VTGRAPH\nBEGIN\nFRAME 1,1,2,2\nEND\n", "VTGRAPH", 2},
        {"VTGRAPH before BEGIN", "VTGRAPH\nVTGRAPH\nBEGIN\nEND\n", "VTGRAPH", -1},
        {"XYGRAPH before BEGIN", "VTGRAPH\nXYGRAPH\nBEGIN\nEND\n", "VTGRAPH", -1},
        {"END before BEGIN", "VTGRAPH\nEND\nBEGIN\nEND\n", "VTGRAPH", -1},
        {"HEADER before BEGIN is skipped", "VTGRAPH\nHEADER\nBEGIN\nFRAME 1,1,2,2\nEND\n", "VTGRAPH", 3},
        {"DUMMY and blank lines before BEGIN", "VTGRAPH\n\nDUMMY\n  \nBEGIN\nEND\n", "VTGRAPH", 5},
        {"no BEGIN", "VTGRAPH\nFRAME 1,1,2,2\n", "VTGRAPH", -1},
        {"no END", "VTGRAPH\nBEGIN\nFRAME 1,1,2,2\n", "VTGRAPH", -1},
        {"BEGIN twice", "VTGRAPH\nBEGIN\nBEGIN\nEND\n", "VTGRAPH", -1},
        {"VTGRAPH inside the body", "VTGRAPH\nBEGIN\nVTGRAPH\nEND\n", "VTGRAPH", -1},
        {"XYGRAPH inside the body", "VTGRAPH\nBEGIN\nXYGRAPH\nEND\n", "VTGRAPH", -1},
        {"HEADER inside the body", "VTGRAPH\nBEGIN\nHEADER\nEND\n", "VTGRAPH", 2},
        // A name line inside another body still counts: the HEADER there is HEADER0, whose BEGIN..END is
        // the one that follows.
        {"name counted inside a body", "VTGRAPH\nBEGIN\nHEADER\nEND\nBEGIN\nFRAME 1,1,2,2\nEND\n", "HEADER", -1},
        {"DUMMY inside a body", "VTGRAPH\nBEGIN\nDUMMY\nEND\nBEGIN\nEND\n", "DUMMY", -1},
        {"blank-padded names", "  VTGRAPH\t\n BEGIN\nEND  \n", "VTGRAPH", 2},
        // A line that reads like the sentinel is an ordinary line.
        {"*NONE* line", "VTGRAPH\nBEGIN\n*NONE*\nFRAME 1,1,2,2\nEND\n", "VTGRAPH", 2},
    };
    for (const Case& c : cases) {
        Tpl t(c.text);
        EXPECT_EQ(t.t.FindBlock(c.block, 0), c.firstBodyLine) << c.name;
    }
}

TEST(AnalyzeTemplate, ValidityCountsAndOrientation)
{
    struct Case {
        const char* name;
        std::string text;
        bool valid;
        bool portrait;
        bool header;
        int vt;
        int xy;
        TemplateRect unionRect;
    };
    // This is a complete, valid block that many cases share, so that what they add around it
    // decides the outcome.
    const std::string vt = "VTGRAPH\nBEGIN\nFRAME 1000,1000,20000,10000\nEND\n";
    // A valid template needs at least one graph block, and its graph, dummy and first header
    // blocks need usable frames. The union takes the outermost sides: the header 500,200,19000,700
    // with the graph 1000,1000,20000,10000 gives 500,200,20000,10000.
    const Case cases[] = {
        {"four-line landscape template", "VTGRAPH\nBEGIN\nFRAME 1000,1000,20000,10000\nEND", true, false, false,
         1, 0, {1000, 1000, 20000, 10000}},
        {"only HEADER and DUMMY",
         "HEADER\nBEGIN\nFRAME 1,1,9,9\nEND\nDUMMY\nBEGIN\nFRAME 1,1,9,9\nEND\n", false, false, true, 0, 0, {}},
        {"empty text", "", false, false, false, 0, 0, {}},
        {"portrait", "ORIENTATION\t PORTRAIT \n" + vt, true, true, false, 1, 0, {1000, 1000, 20000, 10000}},
        {"landscape word", "ORIENTATION LANDSCAPE\n" + vt, true, false, false, 1, 0, {1000, 1000, 20000, 10000}},
        {"lower-case portrait", "ORIENTATION portrait\n" + vt, true, false, false, 1, 0,
         {1000, 1000, 20000, 10000}},
        {"first ORIENTATION line counts", "ORIENTATION LANDSCAPE\nORIENTATION PORTRAIT\n" + vt, true, false,
         false, 1, 0, {1000, 1000, 20000, 10000}},
        {"ORIENTATIONPORTRAIT", "ORIENTATIONPORTRAIT\n" + vt, true, true, false, 1, 0,
         {1000, 1000, 20000, 10000}},
        {"blanks instead of commas", "VTGRAPH\nBEGIN\nFRAME 1000 1000 20000 10000\nEND\n", true, false, false, 1, 0,
         {1000, 1000, 20000, 10000}},
        {"header joins the union",
         "HEADER\nBEGIN\nFRAME 500,200,19000,700\nEND\n" + vt, true, false, true, 1, 0, {500, 200, 20000, 10000}},
        {"empty header frame", "HEADER\nBEGIN\nFRAME 500,700,19000,700\nEND\n" + vt, false, false, true, 1, 0, {}},
        // The first HEADER must have a frame, so one without BEGIN..END spoils the template.
        {"header without BEGIN", "HEADER\n" + vt, false, false, true, 1, 0, {}},
        {"second header is ignored",
         "HEADER\nBEGIN\nFRAME 1000,100,2000,200\nEND\nHEADER\nBEGIN\nFRAME 0,0,0,0\nEND\n" + vt, true, false,
         true, 1, 0, {1000, 100, 20000, 10000}},
        {"dummy widens the union", vt + "DUMMY\nBEGIN\nFRAME 0,20000,100,20100\nEND\n", true, false, false, 1, 0,
         {0, 1000, 20000, 20100}},
        {"dummy without frame", vt + "DUMMY\nBEGIN\nEND\n", false, false, false, 1, 0, {}},
        {"block without END", "VTGRAPH\nBEGIN\nFRAME 1000,1000,20000,10000\n", false, false, false, 1, 0, {}},
        {"VTGRAPH line before BEGIN", "VTGRAPH\nVTGRAPH\nBEGIN\nFRAME 1,1,2,2\nEND\n", false, false, false, 2, 0,
         {}},
        {"HEADER line before BEGIN", "VTGRAPH\nHEADER\nBEGIN\nFRAME 1000,1000,20000,10000\nEND\n", true, false,
         true, 1, 0, {1000, 1000, 20000, 10000}},
        {"empty VT frame", "VTGRAPH\nBEGIN\nFRAME 1000,1000,1000,10000\nEND\n", false, false, false, 1, 0, {}},
        {"three numbers", "VTGRAPH\nBEGIN\nFRAME 1000,1000,20000\nEND\n", false, false, false, 1, 0, {}},
        {"reversed frame", "VTGRAPH\nBEGIN\nFRAME 20000,1000,1000,10000\nEND\n", false, false, false, 1, 0, {}},
        {"FRAMES keyword", "VTGRAPH\nBEGIN\nFRAMES 1000,1000,20000,10000\nEND\n", false, false, false, 1, 0, {}},
        {"negative coordinates", "XYGRAPH\nBEGIN\nFRAME -500,-500,500,500\nEND\n", true, false, false, 0, 1,
         {-500, -500, 500, 500}},
        {"number too large", "XYGRAPH\nBEGIN\nFRAME 0,0,99999999999,500\nEND\n", false, false, false, 0, 1, {}},
    };
    for (const Case& c : cases) {
        Tpl t(c.text);
        EXPECT_EQ(t.t.AnalyzeTemplate(), c.valid) << c.name;
        // Orientation, header flag and block counts are checked for invalid templates too, so the
        // analysis has to set them even when it returns false. A name line counts without a proper
        // body: VTGRAPH written twice before one BEGIN counts as two.
        EXPECT_EQ(t.t.IsPortraitTemplate(), c.portrait) << c.name;
        EXPECT_EQ(t.t.HasHeader(), c.header) << c.name;
        EXPECT_EQ(t.t.VtBlockCount(), c.vt) << c.name;
        EXPECT_EQ(t.t.XyBlockCount(), c.xy) << c.name;
        // The union of an invalid template is left unchecked, and the empty rectangles in those
        // rows are only fillers.
        if (c.valid) {
            EXPECT_EQ(t.t.UnionRect(), c.unionRect) << c.name;
        }
    }
}

TEST(AnalyzeTemplate, WithoutTextIsInvalid)
{
    CPageTemplate t;
    EXPECT_FALSE(t.AnalyzeTemplate());
}

// Builds "NAME\nBEGIN\nFRAME\t<frame>\nEND\n" for each frame.
std::string Blocks(const char* name, const std::vector<std::string>& frames)
{
    std::string s;
    // A block's number is its position in the list. An empty string still writes a FRAME line, but
    // one without a value, which is how a case gets a block that has no frame.
    for (const std::string& f : frames)
        s += std::string(name) + "\nBEGIN\nFRAME\t" + f + "\nEND\n";
    return s;
}

TEST(GetBlockFrame, ResolvesReferencesToBlocksOfTheSameKind)
{
    struct Case {
        const char* name;
        const char* kind;
        std::vector<std::string> frames;
        int block;
        TemplateRect expected;
    };
    // With X a block takes left and right from the block it names and its two numbers are top and
    // bottom; with another word it is the other way round. The two-block form takes left and right
    // from the first and top and bottom from the second: 21500 to 40500 from block 1 and 15200 to
    // 29200 from block 2. A reference that cannot be resolved, or that runs in a ring, gives an
    // empty rectangle.
    const Case cases[] = {
        {"X word: left and right of the other block", "VTGRAPH", {"1000,5000,41000,15000", "VTGRAPH0,X,16000,26000"},
         1, {1000, 16000, 41000, 26000}},
        {"Y word: top and bottom of the other block", "VTGRAPH", {"1000,5000,41000,15000", "VTGRAPH0,Y,1000,5000"},
         1, {1000, 5000, 5000, 15000}},
        {"any other word acts like Y", "XYGRAPH", {"600,1500,14600,20500", "XYGRAPH0,SIDE,15100,29100"}, 1,
         {15100, 1500, 29100, 20500}},
        {"the word must be exactly X", "XYGRAPH", {"600,1500,14600,20500", "XYGRAPH0,x,15100,29100"}, 1,
         {15100, 1500, 29100, 20500}},
        {"blanks in place of commas", "XYGRAPH", {"600,1500,14600,20500", "XYGRAPH0 X 100 900"}, 1,
         {600, 100, 14600, 900}},
        {"two-block form", "XYGRAPH",
         {"1500,1000,20500,15000", "XYGRAPH0,Y,21500,40500", "XYGRAPH0,X,15200,29200", "XYGRAPH1,XYGRAPH2"}, 3,
         {21500, 15200, 40500, 29200}},
        {"two-block form, second empty", "XYGRAPH", {"1500,1000,20500,15000", "0,0,0,0", "XYGRAPH0,XYGRAPH1"}, 2,
         {}},
        {"two-block form, first empty", "XYGRAPH", {"1500,1000,20500,15000", "0,0,0,0", "XYGRAPH1,XYGRAPH0"}, 2,
         {}},
        {"chain of references", "VTGRAPH",
         {"100,100,900,200", "VTGRAPH0,X,300,400", "VTGRAPH1,X,500,600", "VTGRAPH2,Y,0,50"}, 3, {0, 500, 50, 600}},
        {"reference past the last block", "VTGRAPH", {"100,100,900,200", "VTGRAPH2,X,300,400"}, 1, {}},
        {"negative reference", "VTGRAPH", {"100,100,900,200", "VTGRAPH-1,X,300,400"}, 1, {}},
        {"reference without a number", "VTGRAPH", {"100,100,900,200", "VTGRAPH,X,300,400"}, 1, {}},
        {"reference missing a field", "VTGRAPH", {"100,100,900,200", "VTGRAPH0,X,300"}, 1, {}},
        {"two-block form missing a number", "XYGRAPH", {"100,100,900,200", "XYGRAPH0,XYGRAPH"}, 1, {}},
        {"references never cross kinds", "XYGRAPH", {"100,100,900,200", "VTGRAPH0,X,300,400"}, 1, {}},
        {"reference to a block without frame", "VTGRAPH", {"", "VTGRAPH0,X,300,400"}, 1, {}},
        {"header refers to header", "HEADER", {"100,100,900,200", "HEADER0,X,300,400"}, 1, {100, 300, 900, 400}},
        {"self reference", "VTGRAPH", {"VTGRAPH0,X,300,400"}, 0, {}},
        {"ring of three", "VTGRAPH", {"VTGRAPH2,X,1,2", "VTGRAPH0,X,3,4", "VTGRAPH1,Y,5,6"}, 1, {}},
        {"two-block ring", "XYGRAPH", {"XYGRAPH1,XYGRAPH1", "XYGRAPH0,XYGRAPH0"}, 0, {}},
        {"block beside a ring", "VTGRAPH", {"100,100,900,200", "VTGRAPH2,X,1,2", "VTGRAPH1,X,3,4"}, 0,
         {100, 100, 900, 200}},
    };
    for (const Case& c : cases) {
        Tpl t(Blocks(c.kind, c.frames));
        // The frame is asked for without AnalyzeTemplate, so resolving references must not depend
        // on counts from an earlier analysis.
        EXPECT_EQ(t.t.GetBlockFrame(c.kind, c.block), c.expected) << c.name;
    }
}

TEST(GetBlockFrame, CyclicReferencesMakeTheTemplateInvalid)
{
    Tpl t(Blocks("VTGRAPH", {"1000,1000,20000,10000", "VTGRAPH2,X,1,2", "VTGRAPH1,X,3,4"}));
    // Block 0 has a good frame of its own, but the ring between blocks 1 and 2 is enough to reject
    // the whole template.
    EXPECT_FALSE(t.t.AnalyzeTemplate());
}

TEST(GetBlockFrame, SharedReferencesAreResolvedOnce)
{
    // Each block takes both extents from the one before: followed naively, block 40 would be resolved
    // 2^40 times.
    std::vector<std::string> frames = {"100,100,900,200"};
    for (int k = 1; k <= 40; ++k)
        frames.push_back("XYGRAPH" + std::to_string(k - 1) + ",XYGRAPH" + std::to_string(k - 1));
    Tpl t(Blocks("XYGRAPH", frames));
    // Every block borrows all four sides, so the frame of block 0 must arrive unchanged at the end
    // of the chain.
    EXPECT_EQ(t.t.GetBlockFrame("XYGRAPH", 40), (TemplateRect{100, 100, 900, 200}));
    EXPECT_TRUE(t.t.AnalyzeTemplate());
}

TEST(GetBlockFrame, AVeryLongChainGivesAnEmptyFrameInsteadOfExhaustingTheStack)
{
    std::vector<std::string> frames = {"100,100,900,200"};
    for (int k = 1; k <= 1200; ++k)
        frames.push_back("VTGRAPH" + std::to_string(k - 1) + ",X,300,400");
    Tpl t(Blocks("VTGRAPH", frames));
    // The two checks bracket the depth limit: a chain of 900 references must still resolve and one
    // of 1200 must give up. A changed limit has to stay between them.
    EXPECT_EQ(t.t.GetBlockFrame("VTGRAPH", 900), (TemplateRect{100, 300, 900, 400}));
    EXPECT_TRUE(t.t.GetBlockFrame("VTGRAPH", 1200).IsEmpty());
}

TEST(FrameRoots, FollowTheReferences)
{
    // Following a reference leads to the block that holds the numbers itself: 2 refers to 1 and 1
    // to 0, so the root of 2 is 0. A chain that ends at a missing block or runs in a ring has no
    // root, given as -1.
    Tpl vt(Blocks("VTGRAPH", {"100,100,900,200", "VTGRAPH0,X,300,400", "VTGRAPH1,X,500,600", "VTGRAPH7,X,1,2",
                              "VTGRAPH5,X,1,2", "VTGRAPH4,X,1,2", "VTGRAPH6,X,1,2"}));
    ASSERT_FALSE(vt.t.AnalyzeTemplate());  // the bad and cyclic references make it invalid; counts are set
    ASSERT_EQ(vt.t.VtBlockCount(), 7);
    EXPECT_EQ(vt.t.GetVtFrameRoot(0), 0);
    EXPECT_EQ(vt.t.GetVtFrameRoot(2), 0);
    EXPECT_EQ(vt.t.GetVtFrameRoot(3), -1);  // block 7 does not exist
    EXPECT_EQ(vt.t.GetVtFrameRoot(4), -1);  // 4 -> 5 -> 4
    EXPECT_EQ(vt.t.GetVtFrameRoot(6), -1);  // 6 -> 6
    EXPECT_EQ(vt.t.GetVtFrameRoot(7), -1);

    Tpl xy(Blocks("XYGRAPH", {"1500,1000,20500,15000", "XYGRAPH0,Y,21500,40500", "XYGRAPH0,X,15200,29200",
                              "XYGRAPH1,XYGRAPH2"}));
    ASSERT_TRUE(xy.t.AnalyzeTemplate());
    struct Case {
        int block;
        int axis;
        int root;
    };
    // Axis 0 follows top and bottom, axis 1 left and right. Block 1 borrows top and bottom from
    // block 0, so its root is 0 on axis 0 and itself on axis 1. Block 3 takes left and right from
    // block 1 and top and bottom from block 2, hence roots 1 and 2. Block 4 does not exist.
    const Case cases[] = {
        {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}, {2, 0, 2}, {2, 1, 0}, {3, 1, 1}, {3, 0, 2}, {4, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xy.t.GetXyFrameRoot(c.block, c.axis), c.root) << c.block << " axis " << c.axis;

    Tpl ring(Blocks("XYGRAPH", {"XYGRAPH1,X,1,2", "XYGRAPH0,X,3,4"}));
    // The result is not looked at, as the ring makes the template invalid; the call is made for
    // the block counts it leaves behind.
    ring.t.AnalyzeTemplate();
    EXPECT_EQ(ring.t.GetXyFrameRoot(0, 1), -1);
    // Only left and right go round in the ring. Block 0 gives its own top and bottom, so on that
    // axis it is its own root.
    EXPECT_EQ(ring.t.GetXyFrameRoot(0, 0), 0);
}

TEST(CPageTemplate, ParseVtGraphRefUsesTheBlockCount)
{
    Tpl t(Blocks("VTGRAPH", {"100,100,900,200", "VTGRAPH0,X,300,400"}));
    // The analysis has to come first, because the number in a reference is checked against the
    // count it finds. With two blocks, 1 is the highest number accepted.
    ASSERT_TRUE(t.t.AnalyzeTemplate());
    EXPECT_EQ(t.t.ParseVtGraphRef("VTGRAPH1"), 1);
    EXPECT_EQ(t.t.ParseVtGraphRef("VTGRAPH2"), -1);
}

TEST(CPageTemplate, ClearForgetsTextAndAnalysis)
{
    Tpl t(Blocks("VTGRAPH", {"100,100,900,200"}));
    ASSERT_TRUE(t.t.AnalyzeTemplate());
    // The template was analysed before, so the checks below show that the old count and union go
    // away together with the text.
    t.t.Clear();
    EXPECT_FALSE(t.t.HasText());
    EXPECT_EQ(t.t.VtBlockCount(), 0);
    EXPECT_EQ(t.t.UnionRect(), TemplateRect{});
    EXPECT_EQ(t.t.FindBlock("VTGRAPH", 0), -1);
}

}  // namespace
}  // namespace quon
