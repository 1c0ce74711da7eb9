// Block geometry, the printed time axis, the page count and the layout records of time-axis and XY blocks,
// laid out over small recordings and short templates.
#include "print/core/prt_graph_core.h"

#include "common/profile.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "tests/print/core/fake_print_view.h"
#include "tests/print/core/recording_page_device.h"
#include "tests/support/recording_builder.h"
#include "tests/support/recording_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace quon {
namespace {

using test::FakePrintView;
using test::RecordingMessages;

// One block of a template: its kind and its body lines.
struct Block {
    // Written as it stands on the line before BEGIN, so it must be the keyword the template reader
    // expects, such as VTGRAPH or XYGRAPH.
    const char* kind;
    std::vector<std::string> lines;
};

// Puts the blocks one after another below a landscape header. Their position matters: a COMBINE
// line refers to a block by its number counted from 0, so VTGRAPH0 is the first element of the
// vector.
std::string TemplateText(const std::vector<Block>& blocks)
{
    std::string s = "ORIENTATION\tLANDSCAPE\n";
    for (const Block& b : blocks) {
        s += b.kind;
        s += "\nBEGIN\n";
        for (const std::string& line : b.lines)
            s += line + "\n";
        s += "END\n";
    }
    return s;
}

// Builds a time-axis block with the FRAME line put first. A caller that passes its own lines
// replaces the defaults as a whole, so it has to repeat GRAPH, GRID and LOGIC unless their absence
// is what it tests.
Block Vt(std::string frame, std::vector<std::string> more = {"GRAPH\tALL", "GRID\t1000,1000,1.0,1.0,10,10",
                                                               "LOGIC\tALL"})
{
    more.insert(more.begin(), "FRAME\t" + frame);
    return {"VTGRAPH", more};
}

// A visible channel with otherwise default display values. The graph number is stored in the last
// divGraph entry, the one for the sixteen-graph division, and counts from 0 while the template's
// GRAPH list counts from 1. Channels with a higher order key are listed first.
PrintChannelDisplay Shown(int graph16 = 0, int orderKey = 0)
{
    PrintChannelDisplay d;
    d.shown = true;
    d.divGraph[15] = graph16;
    d.drawOrderKey = orderKey;
    return d;
}

// Holds the recording, the view and the print core that the tests share. A test changes settings,
// view or samples first, then calls Begin() or BeginWith(), asks the core for layouts, and calls
// EndJob() before it begins another job on the same core. The header and the view are handed over
// by address, so they are members that last as long as the core does.
class BlockLayout : public testing::Test {
protected:
    void SetUp() override
    {
        // Orientation and section are fixed here because strip widths and page counts in the tests
        // are worked out for a landscape sheet that prints everything.
        settings().portrait = false;
        settings().prtSection = PrintSectionAll;
        view.analog[0] = Shown();
        SetSamples(1000, 100, 0);
    }
    void TearDown() override
    {
        if (!path.empty())
            std::filesystem::remove(path);
    }

    PrintSettings& settings() { return core.Settings(); }

    // A 6121 recording (data format 1) of `samples` samples, `perDiv` points per DIV and the trigger at
    // `trigger`; the view shows all of it.
    void SetSamples(long long samples, int perDiv, long long trigger)
    {
        test::Recording6121 spec;
        spec.samplesPerDiv = perDiv;
        spec.triggerPosition = trigger;
        spec.dataLength = samples;
        bytes = test::Make6121(spec).Build();
        header.Serialize(LoadArchive{bytes, "x", nullptr});
        ASSERT_EQ(header.LoadStatus, 1);
        view.first = 0;
        // The last sample is inclusive: 1000 samples run from 0 to 999. Page and DIV counts
        // therefore go by 999 intervals, not by 1000.
        view.last = samples - 1;
    }

    bool BeginWith(const std::string& text)
    {
        std::random_device rd;
        if (path.empty())
            path = std::filesystem::temp_directory_path() / ("quon-layout-" + std::to_string(rd()) + ".tpl");
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before Begin() reads it. Later calls in the same test truncate and reuse the one
        // file, which leaves TearDown a single file to remove.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        // Stays on for the rest of the test. One that needs the built-in layout as well has to
        // call Begin() before its first BeginWith().
        settings().useTemplateFile = true;
        settings().templateFilePath = path.string();
        return Begin();
    }
    bool Begin()
    {
        CPrtGraphCore::JobStart start;
        start.header = &header;
        start.view = &view;
        start.kind = PrintJobWave;
        // BeginJob fills in the page count. The member starts at -1, so a count that was not set
        // can't pass for a real one.
        return core.BeginJob(start, messages, pages);
    }

    test::Bytes bytes;
    CWaveHeadInfo header;
    CPrtGraphCore core;
    RecordingMessages messages;
    FakePrintView view;
    int pages = -1;
    std::filesystem::path path;
};

// ---------------------------------------------------------------------------------------------------------
// Points per DIV and alignment

TEST_F(BlockLayout, FitToOnePageTakesTheSmallestStepThatHoldsTheSamples)
{
    settings().fit1Page = true;
    // Without gauges the whole 10,000-unit frame is plot, which makes 10 DIVs of 1,000 units. 1235
    // samples have 1234 intervals, so 123.4 are needed per DIV, rounded up to 124, and the next
    // step that holds them is 150.
    settings().gaugeOn = false;
    const struct {
        long long samples;
        std::int64_t step;
    } rows[] = {
        {1235, 150},  // 124 intervals per DIV needed
        {121, 20},    // 12 needed: the 6121's steps begin at 20
        {211, 25},    // 21 needed
        {2, 20},
    };
    for (const auto& r : rows) {
        SetSamples(r.samples, 100, 0);
        ASSERT_TRUE(BeginWith(TemplateText({Vt("0,0,10000,10000")}))) << r.samples;
        EXPECT_EQ(pages, 1);
        PlotArea area;
        ASSERT_TRUE(core.LayoutVtFrame(0, 1, area)) << r.samples;
        EXPECT_EQ(core.GetTimeAxis().pointsPerDiv, r.step) << r.samples;
        // Rounded up, so that a partly filled DIV counts: 1234 intervals at 150 a DIV are 8.2 and
        // give 9.
        EXPECT_EQ(core.GetTimeAxis().totalDivs, (r.samples - 1 + r.step - 1) / r.step) << r.samples;
        core.EndJob();
    }
}

TEST_F(BlockLayout, TheTriggerFallsOnADivBoundary)
{
    // 25 points per DIV at the view's own scale (x5) give 5-point DIVs.
    const struct {
        std::int64_t viewFirst;  // the trigger is at sample 0
        std::int64_t first;
        std::int64_t origin;
    } rows[] = {
        {7, 2, -5},  // trigger 7 samples before the print start
        {0, 0, 0},
        {-3, 2, 5},  // trigger 3 samples after it
        {10, 0, -10},
    };
    for (const auto& r : rows) {
        SetSamples(1000, 25, 0);
        view.first = r.viewFirst;
        view.last = r.viewFirst + 99;
        ASSERT_TRUE(Begin());
        ASSERT_TRUE(core.SetupTimeAxis(-1));
        const CPrtGraphCore::TimeAxis& t = core.GetTimeAxis();
        EXPECT_EQ(t.pointsPerDiv, 5);
        // Both positions count from a DIV boundary, and their difference is the distance from the
        // trigger to the print start. For a view starting at 7 that is 2 - (-5) = 7, with the
        // start 2 points into its DIV and the trigger exactly one 5-point DIV before the boundary.
        EXPECT_EQ(t.firstPoint, r.first) << r.viewFirst;
        EXPECT_EQ(t.originPoint, r.origin) << r.viewFirst;
        // The 100 samples shown keep their number and only shift by the offset of the first: from
        // 2 they run to 101.
        EXPECT_EQ(t.lastPoint, 100 + r.first - 1) << r.viewFirst;
        core.EndJob();
    }
}

TEST_F(BlockLayout, FiveDivModeRoundsStripsDownToFiveDivs)
{
    const std::string text = TemplateText({Vt("0,0,12400,10000")});
    settings().gaugeAddition = 2;
    const struct {
        bool fiveDivs;
        int divs;
    } rows[] = {{true, 10}, {false, 12}};
    // The frame is 12,400 units wide, which holds 12 whole DIVs of 1,000; the odd 400 units are
    // dropped. In five-DIV mode the 12 goes down to 10, the next lower multiple of five. The range
    // is inclusive, so its last DIV is one less than the count.
    for (const auto& r : rows) {
        settings().prtTemplate = 5;
        settings().multiplesOf5Div = r.fiveDivs;
        ASSERT_TRUE(BeginWith(text));
        EXPECT_EQ(core.IsFiveDivMode(), r.fiveDivs);
        int first = -1;
        int last = -1;
        ASSERT_TRUE(core.GetCombineDivRange(0, true, first, last));
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, r.divs - 1);
        core.EndJob();
    }
}

TEST_F(BlockLayout, PlotAreaIsCentredInWholeRows)
{
    settings().gaugeAddition = 2;
    SetSamples(400, 100, 0);
    ASSERT_TRUE(BeginWith(TemplateText({Vt("1000,2000,26000,12150")})));
    PlotArea a;
    ASSERT_TRUE(core.LayoutVtFrame(0, 1, a));
    // The frame is 10,150 units high and takes 10 rows of 1,000. The 150 left over are halved, so
    // the plot starts 75 units below the frame's top at 2000 and ends 75 above its bottom at
    // 12150.
    EXPECT_EQ(a.top, 2075);
    EXPECT_EQ(a.bottom, 12075);
    EXPECT_DOUBLE_EQ(a.yMin, -5.0);
    EXPECT_DOUBLE_EQ(a.yMax, 5.0);
    // 400 samples at 20 points per DIV end inside the 25-DIV strip: it starts at the frame's first DIV.
    EXPECT_EQ(a.left, 1000);
    // The plot ends at the last sample, not at a DIV line: 399 intervals of 50 units are 19,950
    // units, which puts the right edge at 20950.
    EXPECT_EQ(a.right, 1000 + 399 * 1000 / 20);
    EXPECT_DOUBLE_EQ(a.xMin, 0.0);
    EXPECT_DOUBLE_EQ(a.xMax, 399 * header.GetSamplingInterval());
    EXPECT_EQ(core.GetTimeAxis().blockLast, 399);
    // Page 2 has nothing left for the block.
    ASSERT_TRUE(core.LayoutVtFrame(0, 2, a));
    // A page without data for the block isn't an error: the call succeeds and the empty plot is
    // what tells the caller to draw nothing.
    EXPECT_TRUE(IsEmptyPlot(a));
}

// ---------------------------------------------------------------------------------------------------------
// Page count

TEST_F(BlockLayout, BuiltInSingleGraphPagesByItsGaugeBand)
{
    // Landscape, not A3, layout 0: a 25,000-unit strip less the 3,400-unit band of the first page's
    // gauges; later pages have no gauges. 20 points per DIV.
    const struct {
        // The rows sit at either side of a page's capacity. 421 samples have 420 intervals,
        // exactly 21 DIVs of 20, and fill the first page; 441 need a 22nd DIV and with it a second
        // page.
        long long samples;
        int pages;
    } rows[] = {
        {421, 1},   // 21 DIVs
        {441, 2},   // 22
        {921, 2},   // 46 = 21 + 25
        {941, 3},   // 47
        {2401, 5},  // 120 DIVs: 21 + 4 x 25 = 121
    };
    for (const auto& r : rows) {
        SetSamples(r.samples, 100, 0);
        ASSERT_TRUE(Begin()) << r.samples;
        int first = -1;
        int last = -1;
        ASSERT_TRUE(core.GetCombineDivRange(0, true, first, last));
        // 25,000 less 3,400 leaves 21,600 units, so 21 whole DIVs on the first page. The flag in
        // the second argument selects between the first page and the later ones, which have the
        // full 25.
        EXPECT_EQ(last + 1, 21);
        ASSERT_TRUE(core.GetCombineDivRange(0, false, first, last));
        EXPECT_EQ(last + 1, 25);
        EXPECT_EQ(core.GetVtGaugeWidth(0, true), 3400);
        EXPECT_EQ(pages, r.pages) << r.samples;
        core.EndJob();
    }
}

TEST_F(BlockLayout, BlockDivRangesContinueOverPagesAndChains)
{
    settings().gaugeAddition = 2;
    // Two strips of one time axis: 10 + 5 DIVs a page.
    ASSERT_TRUE(BeginWith(TemplateText({Vt("0,0,10000,5000"),
                                        {"VTGRAPH", {"COMBINE VTGRAPH0", "FRAME 0,6000,5000,11000",
                                                     "GRID 1000,1000,1.0,1.0,10,10"}}})));
    const struct {
        int block;
        int page;
        std::int64_t first;
        std::int64_t last;
    } rows[] = {{0, 1, 0, 9}, {1, 1, 10, 14}, {0, 2, 15, 24}, {1, 3, 40, 44}};
    for (const auto& r : rows) {
        std::int64_t first = -1;
        std::int64_t last = -1;
        // The range counts along the whole print. Each page adds the 15 DIVs of both strips, and
        // the second strip starts 10 into its page: on page 3 that is 2 * 15 + 10 = 40, up to 44.
        ASSERT_TRUE(core.GetBlockDivRange(r.block, r.page, first, last));
        EXPECT_EQ(first, r.first) << r.block << " " << r.page;
        EXPECT_EQ(last, r.last) << r.block << " " << r.page;
    }
    // 999 points at 20 a DIV: 50 DIVs over 15 a page.
    EXPECT_EQ(pages, 4);
}

TEST_F(BlockLayout, PrintThatFitsTheFirstPageHasOnePage)
{
    SetSamples(101, 100, 0);
    ASSERT_TRUE(Begin());
    EXPECT_EQ(pages, 1);
    core.EndJob();
    // Neither block has a COMBINE line, so the second doesn't continue the first. 101 samples are
    // 100 intervals, or 5 DIVs, which fit either frame on one page.
    ASSERT_TRUE(BeginWith(TemplateText({Vt("0,0,30000,10000"), Vt("0,12000,30000,20000")})));
    EXPECT_EQ(pages, 1);
}

TEST_F(BlockLayout, UnusableTemplatesFailTheJobSilently)
{
    const auto many = [] {
        std::vector<Block> blocks;
        for (int i = 0; i < 65; ++i)
            blocks.push_back(Vt("0,0,10000,10000"));
        return TemplateText(blocks);
    };
    // VTGRAPH7 would be an eighth block in a template of three. The ring leads from block 0 to 2,
    // from 2 to 1 and back to 0, so following it finds no strip without a COMBINE line on which
    // the chain could rest.
    const struct {
        const char* what;
        std::string text;
    } rows[] = {
        {"combine beyond the blocks",
         TemplateText({Vt("0,0,10000,5000"), Vt("0,6000,10000,9000"),
                       {"VTGRAPH", {"FRAME 0,10000,10000,15000", "COMBINE VTGRAPH7", "GRID 1000,1000,1.0,1.0,10,10"}}})},
        {"a ring of combines",
         TemplateText({{"VTGRAPH", {"FRAME 0,0,10000,5000", "COMBINE VTGRAPH2", "GRID 1000,1000,1.0,1.0,10,10"}},
                       {"VTGRAPH", {"FRAME 0,6000,10000,9000", "COMBINE VTGRAPH0", "GRID 1000,1000,1.0,1.0,10,10"}},
                       {"VTGRAPH", {"FRAME 0,10000,10000,15000", "COMBINE VTGRAPH1", "GRID 1000,1000,1.0,1.0,10,10"}}})},
        {"65 time-axis blocks", many()},
    };
    for (const auto& r : rows) {
        EXPECT_FALSE(BeginWith(r.text)) << r.what;
        // The failure shows only in the return value and this code. The message text stays empty
        // and nothing is sent to the sink, so a caller has to look at the code to learn the
        // reason.
        EXPECT_EQ(core.GetError(), PrintErrorTemplate) << r.what;
        EXPECT_EQ(core.GetErrorMessage(), "") << r.what;
        EXPECT_TRUE(messages.texts.empty()) << r.what;
        // EndJob follows a failed begin too, and the same core then takes the next template.
        core.EndJob();
    }
}

TEST_F(BlockLayout, UnsafeGridsAndTimeBasesFailTheBlock)
{
    header.WideGrid = 1;
    header.Machine = MachineType3;
    const struct {
        const char* grid;
        int perDiv;
    } rows[] = {
        {"0,1000,1.0,1.0,10,10", 100},
        {"1000,1,1.0,1.0,10,10", 100},  // 1 / 1.2 leaves no pitch on a 24-division screen
        {"1000,1000,1.0,0,10,10", 100},
        {"1000,1000,1.0,1.0,10,10", 0},  // no points per DIV
    };
    for (const auto& r : rows) {
        SetSamples(1000, r.perDiv, 0);
        // Set after SetSamples, which loads the header anew from the recording.
        header.WideGrid = 1;
        header.Machine = MachineType3;
        const bool begun = BeginWith(TemplateText({Vt("0,0,25000,10000", {"GRAPH ALL", std::string("GRID ") + r.grid,
                                                                           "LOGIC ALL"})}));
        VtBlockInfo info;
        bool shown = true;
        // A bad grid may be refused at either of two stages: when the job begins, with the
        // template error, or when the block is laid out. Both count as a failure here, as long as
        // no message is shown.
        if (begun) {
            core.InitVtBlockInfo(info);
            EXPECT_FALSE(core.LayoutVtBlock(0, 1, info, shown)) << r.grid << " " << r.perDiv;
        } else {
            EXPECT_EQ(core.GetError(), PrintErrorTemplate);
        }
        EXPECT_TRUE(messages.texts.empty());
        core.EndJob();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Value gauges

TEST_F(BlockLayout, NarrowBlockGivesUpGaugesAndTheSettingKeepsIt)
{
    settings().vGaugeFlag |= 0x100;
    settings().maxVGaugeCount = 2;
    view.analog[1] = Shown(0, 1);
    ASSERT_TRUE(BeginWith(TemplateText({Vt("0,0,3500,10000")})));
    int first = -1;
    int last = -1;
    ASSERT_TRUE(core.GetCombineDivRange(0, true, first, last));
    EXPECT_EQ(last, 1);  // 3500 - 1400 leaves 2 DIVs
    EXPECT_EQ(core.GetVtGaugeWidth(0, true), 1400);
    core.EndJob();
    // The core lowers the gauge count from 2 to 1 to make the block fit, and writes that into its
    // settings. The job has already ended at this point, so what is saved here shows that the
    // lower count outlasts it.
    MemoryProfile profile;
    core.Store().SaveSettings(profile);
    EXPECT_EQ(profile.GetInt(kPrintSection, "MaxVGaugeCount", -1), 1);

    // Not even one DIV beside the band: the block fails.
    settings().vGaugeFlag &= ~0x100;
    EXPECT_FALSE(BeginWith(TemplateText({Vt("0,0,3500,10000")})));
}

TEST_F(BlockLayout, ValueGaugesAreTheLastChannelsOfTheBlock)
{
    settings().vGaugeFlag |= 0x100;
    settings().maxVGaugeCount = 2;
    view.analog.clear();
    // Keys 10, 9 and 8 put the analog channels in the order 0, 1, 2. The pulse channels follow
    // them in the list.
    for (int ch : {0, 1, 2})
        view.analog[ch] = Shown(0, 10 - ch);
    for (int p : {0, 1})
        view.pulse[p] = Shown();
    ASSERT_TRUE(BeginWith(TemplateText({Vt("0,0,25000,10000"),
                                        {"VTGRAPH", {"COMBINE VTGRAPH0", "FRAME VTGRAPH0,X,11000,21000",
                                                     "GRID 1000,1000,1.0,1.0,10,10"}}})));
    VtBlockInfo info;
    bool shown = false;
    core.InitVtBlockInfo(info);
    ASSERT_TRUE(core.LayoutVtBlock(0, 1, info, shown));
    ASSERT_TRUE(shown);
    // The block lists five channels: analog 0, 1, 2, then pulse 1 and 0. The limit of two gauges
    // takes the tail of that list, which is why both gauges belong to pulse channels although
    // analog ones are shown.
    ASSERT_EQ(info.gauges.entries.size(), 2u);
    // Pulse channels are listed by falling number.
    EXPECT_EQ(info.gauges.entries[0].kind, 1);
    EXPECT_EQ(info.gauges.entries[0].channel, 1);
    EXPECT_EQ(info.gauges.entries[1].channel, 0);
    EXPECT_EQ(info.gauges.entries[1].distance, 1500);
    ASSERT_EQ(info.channels.size(), 5u);
    EXPECT_EQ(info.channels[0].channel, 0);  // highest draw-order key first
    EXPECT_EQ(info.channels[2].channel, 2);

    // The continuation takes the channels of its strip but never gauges.
    core.InitVtBlockInfo(info);
    ASSERT_TRUE(core.LayoutVtBlock(1, 1, info, shown));
    EXPECT_EQ(info.channels.size(), 5u);
    EXPECT_TRUE(info.gauges.entries.empty());
    EXPECT_EQ(core.GetVtGaugeWidth(1, true), 0);
}

TEST_F(BlockLayout, SharedGaugeColumnKeepsTheLast64Channels)
{
    view.analog.clear();
    for (int ch = 0; ch < 100; ++ch)
        view.analog[ch] = Shown(0, ch);
    // Far above the number of channels, so this setting isn't what limits the result. The frame of
    // 400,000 units is likewise wide enough that no gauge is given up for lack of room.
    settings().maxVGaugeCount = 1000;
    for (int flag : {0, 0x100}) {
        settings().vGaugeFlag = 0x21221 | flag;
        ASSERT_TRUE(BeginWith(TemplateText({Vt("0,0,400000,10000")})));
        VtBlockInfo info;
        core.InitVtBlockInfo(info);
        ASSERT_TRUE(core.LayoutVtGauges(0, true, nullptr, info));
        // 100 channels are shown and 64 gauges remain, with the 0x100 bit and without it. Channel
        // 0 has the lowest order key and so ends the list; finding it last shows that the cut is
        // made at the front.
        ASSERT_EQ(info.gauges.entries.size(), 64u);
        EXPECT_EQ(info.gauges.entries.back().channel, 0);
        core.EndJob();
    }
}

TEST_F(BlockLayout, ZeroPositionCommentsWidenTheBand)
{
    test::Recording6121 spec;
    spec.comments = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "short"};  // 26 bytes: 19 on the first line
    spec.dataLength = 1000;
    bytes = test::Make6121(spec).Build();
    header.Serialize(LoadArchive{bytes, "x", nullptr});
    ASSERT_EQ(header.LoadStatus, 1);
    view.analog[1] = Shown(0, 1);
    // At 2540 dpi one pixel is a hundredth of a millimetre, the layout's unit, so measured widths
    // need no conversion. The longer comment decides the band: 19 letters on its first line at 5
    // units each are 95 units.
    test::RecordingDevice printer;  // 2540 dpi: 5 pixels a byte are 5 units
    settings().zeroPosComment = true;
    const struct {
        bool tipGauge;
        bool firstPage;
        int width;
    } rows[] = {
        {false, true, 19 * 5},
        {true, true, 19 * 5 + 3400},
        {false, false, 0},  // no gauges nor comments after the first page
    };
    for (const auto& r : rows) {
        settings().addTipGauge = r.tipGauge;
        ASSERT_TRUE(Begin());
        // Text widths come from this device, so it is set before the band is asked for.
        core.SetMeasureDevice(&printer);
        EXPECT_EQ(core.GetVtGaugeWidth(0, r.firstPage), r.width) << r.tipGauge << r.firstPage;
        core.EndJob();
    }
}

// The page's texts are UTF-8: a comment is cut by its letters, never inside one, and one of 20 letters
// stays whole however many bytes they take.
TEST(SplitComment, CutsAfterTheNineteenthLetter)
{
    // Eighteen plain letters make the next one the nineteenth. Where it takes two or three bytes,
    // a cut after 19 bytes would fall inside it.
    const std::string a18(18, 'a');
    const struct {
        std::string text;
        // The wide form doubles the limits. Narrow text stays whole up to 20 letters and is
        // otherwise cut after the 19th; wide text stays whole up to 40 and is otherwise cut after
        // the 39th.
        bool wide;
        std::string first, second;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, "ABCDEFGHIJKLMNOPQRS", "TUVWXYZ"},
        {a18 + "\u00E9bc", false, a18 + "\u00E9", "bc"},
        {a18 + "a\u00B5", false, a18 + "a\u00B5", ""},
        {a18 + "\u6642\u5206\u79D2", false, a18 + "\u6642", "\u5206\u79D2"},
        {std::string(38, 'w') + "\u00B0\u00B0C", true, std::string(38, 'w') + "\u00B0", "\u00B0C"},
        {std::string(40, 'w'), true, std::string(40, 'w'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [first, second] = SplitComment(c.text, c.wide);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Logic traces, graphs and the grid

TEST_F(BlockLayout, LogicTracesStackInTheirSlots)
{
    // Units 0-7 in slots 1-8; a plot of 10,000 units.
    settings().prtTemplate = 5;
    view.logic.clear();
    for (int j = 0; j < 32; ++j) {
        PrintChannelDisplay d = Shown();
        // Four channels share a unit, and unit n goes to slot n + 1: channel 7 is bit 3 of unit 1
        // and lands in slot 2.
        d.divPosition[0] = j / 4;
        view.logic[j] = d;
    }
    const struct {
        const char* logic;
        int channel;
        // Each listed slot is 1,000 units high with 250 per bit, and what is left of the plot is
        // spread as equal gaps before, between and after the slots. Four slots leave 6,000 units
        // for 5 gaps of 1,200, so slot 2 starts at 1,200 + 1,000 + 1,200 = 3,400 and bit 3 lies at
        // 4,400. HIGH or LOW keeps two of the four bits in a slot of 500 units: HIGH takes
        // channels 10 and 11 of slot 3, LOW takes 9.
        int position;  // -1: no trace
    } rows[] = {
        {"1,2,3,4", 7, 1200 + 2200 + 4 * 250},  // slot 2 bit 3
        {"1,2,3,4", 16, -1},                     // slot 5 is not listed
        {"ALL", 0, (10000 - 8000) / 9 + 250},
        {"ALL", 31, 8 * ((10000 - 8000) / 9) + 7 * 1000 + 1000},
        {"3 HIGH", 10, (10000 - 500) / 2 + 250},
        {"3HIGH", 11, (10000 - 500) / 2 + 500},
        {"3 HIGH", 9, -1},
        {"3 LOW", 9, (10000 - 500) / 2 + 500},
        {"LOW", 0, -1},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(BeginWith(TemplateText({Vt("0,0,25000,10000", {"GRAPH ALL", "GRID 1000,1000,1.0,1.0,10,10",
                                                                    std::string("LOGIC ") + r.logic})})));
        PlotArea area;
        ASSERT_TRUE(core.LayoutVtFrame(0, 1, area));
        VtBlockInfo info;
        core.InitVtBlockInfo(info);
        ASSERT_TRUE(core.LayoutVtLogic(0, area, info)) << r.logic;
        const auto it = std::find_if(info.logic.traces.begin(), info.logic.traces.end(),
                                     [&](const LogicTraceEntry& e) { return e.channel == r.channel; });
        // A channel that isn't listed is simply missing from the traces, and the layout still
        // succeeds. The bare "LOW", without a slot number, also gives a valid list without channel
        // 0.
        if (r.position < 0) {
            EXPECT_EQ(it, info.logic.traces.end()) << r.logic << " " << r.channel;
        } else {
            ASSERT_NE(it, info.logic.traces.end()) << r.logic << " " << r.channel;
            EXPECT_EQ(it->position, r.position) << r.logic << " " << r.channel;
            EXPECT_EQ(it->levelDistance, 150);
        }
        core.EndJob();
    }
}

TEST_F(BlockLayout, LogicListErrorsAndTheChainRootsList)
{
    // The first three lists fail: no LOGIC line at all, a half slot mixed with a whole one, and
    // nine entries. The last block has no LOGIC line either, but it continues block 0 and takes
    // the list from there. All four templates get through BeginWith, so a bad list comes to light
    // only when the logic is laid out.
    const struct {
        std::vector<Block> blocks;
        int block;
        bool ok;
    } rows[] = {
        {{Vt("0,0,25000,10000", {"GRAPH ALL", "GRID 1000,1000,1.0,1.0,10,10"})}, 0, false},
        {{Vt("0,0,25000,10000", {"GRAPH ALL", "GRID 1000,1000,1.0,1.0,10,10", "LOGIC 1 LOW,2"})}, 0, false},
        {{Vt("0,0,25000,10000", {"GRAPH ALL", "GRID 1000,1000,1.0,1.0,10,10", "LOGIC 1,2,3,4,5,6,7,8,1"})}, 0, false},
        {{Vt("0,0,25000,10000"), {"VTGRAPH", {"COMBINE VTGRAPH0", "FRAME 0,11000,25000,21000"}}}, 1, true},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(BeginWith(TemplateText(r.blocks)));
        VtBlockInfo info;
        PlotArea area{0, 0, 1000, 10000};
        EXPECT_EQ(core.LayoutVtLogic(r.block, area, info), r.ok);
        core.EndJob();
    }
}

TEST_F(BlockLayout, GraphListSelectsGraphsOfTheDivision)
{
    settings().prtTemplate = 4;  // sixteen graphs
    view.analog.clear();
    // Channel g is shown in graph g when counted from 1, and its order key is g as well. Channel 5
    // is visible but its graph isn't in the list.
    for (int g : {12, 3, 4, 5})
        view.analog[g] = Shown(g - 1, g);
    ASSERT_TRUE(BeginWith(TemplateText({Vt("0,0,25000,10000", {"GRAPH 12,3,4", "GRID 1000,1000,1.0,1.0,10,10",
                                                                "LOGIC ALL"})})));
    std::array<int, 272> list{};
    const int n = core.GetVtAnalogList(0, list);
    ASSERT_EQ(n, 3);
    // The result follows the order keys, highest first, and not the order 12, 3, 4 in which the
    // template names the graphs.
    EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + n), (std::vector<int>{12, 4, 3}));
}

TEST_F(BlockLayout, TwentyFourDivisionGridShowsMoreRowsOfTheSameValue)
{
    header.WideGrid = 1;
    header.Machine = MachineType3;
    settings().gaugeAddition = 2;
    ASSERT_TRUE(BeginWith(TemplateText({Vt("0,0,25000,20000", {"GRAPH ALL", "GRID 1000,1000,1.0,2.0,10,10",
                                                                "LOGIC ALL"})})));
    VtBlockInfo info;
    bool shown = false;
    core.InitVtBlockInfo(info);
    ASSERT_TRUE(core.LayoutVtBlock(0, 1, info, shown));
    // The row height shrinks by 1.2, from 1,000 to 833 units, so the 20,000-unit frame holds 24
    // rows instead of 20. A row keeps its value of 2.0, and the range grows with the count: 24
    // rows of 2.0 centred on zero run from -24 to 24.
    EXPECT_DOUBLE_EQ(info.plot.yMin, -24.0);
    EXPECT_DOUBLE_EQ(info.plot.yMax, 24.0);
    EXPECT_DOUBLE_EQ(info.grid.yPitch, 2.0);
    EXPECT_EQ((info.plot.bottom - info.plot.top) / 833, 24);
    EXPECT_EQ(info.grid.frameDash, 15);
    EXPECT_EQ(info.grid.xSubdivisions, 10);
}

TEST_F(BlockLayout, RawRangesFollowZeroPositionZoomAndInversion)
{
    PrintChannelDisplay d = Shown();
    d.position = 0.5;
    d.zoom = 2.0;
    d.zeroCode = 10;
    view.analog[0] = d;
    d.inverted = true;
    view.analog[1] = d;
    view.pulse[0] = d;  // pulse channels are never inverted
    // Binding the header and the view is enough here; the raw ranges need neither a job nor a
    // template.
    core.Bind(&header, &view);
    const PlotArea area{0, 0, 1000, 1000, 0.0, 1.0, -5.0, 5.0};
    // Zoom 2 halves the 80 counts per DIV to 40, and position 0.5 moves the range from -5 and 5 to
    // -7.5 and 2.5 DIVs. The zero code is subtracted for analog channels and added for pulse
    // channels, so analog 0 runs from -310 to 90. Inversion changes the sign before the zero code
    // is applied, giving 290 and -110: low is then greater than high, and callers must not expect
    // the two in rising order.
    const struct {
        int kind;
        int ch;
        double low;
        double high;
    } rows[] = {
        {0, 0, -7.5 * 40 - 10, 2.5 * 40 - 10},
        {0, 1, 7.5 * 40 - 10, -2.5 * 40 - 10},
        {1, 0, -7.5 * 40 + 10, 2.5 * 40 + 10},
        {0, 9, -5.0 * 80, 5.0 * 80},  // no display record: 80 counts a DIV
    };
    for (const auto& r : rows) {
        double low = 0;
        double high = 0;
        if (r.kind == 0)
            core.GetAnalogRawRange(r.ch, area, 1, low, high);
        else
            core.GetPulseRawRange(r.ch, area, 1, low, high);
        EXPECT_DOUBLE_EQ(low, r.low) << r.kind << " " << r.ch;
        EXPECT_DOUBLE_EQ(high, r.high) << r.kind << " " << r.ch;
    }
}

TEST_F(BlockLayout, PensAndColoursOfTraces)
{
    view.analog.clear();
    PrintChannelDisplay white = Shown(0, 1);
    white.color = 0xFFFFFF;
    white.lineWidth = 2;
    view.analog[3] = white;
    PrintChannelDisplay logic = Shown();
    logic.color = 0x123456;
    logic.lineWidth = 3;
    view.logic[5] = logic;
    view.logic[40] = logic;
    settings().wave[3] = 0x0000FF;
    settings().wavePenWidth[3] = 1;
    settings().logicWave[5] = 0x00FF00;
    settings().logicWavePenWidth[5] = 4;
    const struct {
        bool fixed;
        // The analog pen is 20 in both rows but comes from different sources: the view's width 2
        // times 10, or the setting's (1 + 1) times 10. There the colour is what tells the two
        // apart.
        int analogPen;
        ColorRef analogColor;
        int logic5Pen;
        ColorRef logic5Color;
        int logic40Pen;
        ColorRef logic40Color;
    } rows[] = {
        // The view's own: width x 10, white printed light grey.
        {false, 20, 0xE0E0E0, 30, 0x123456, 30, 0x123456},
        // Fixed: (w + 1) x 10 per channel; logic channels beyond the 32 settings keep their own.
        {true, 20, 0x0000FF, 50, 0x00FF00, 30, 0x123456},
    };
    for (const auto& r : rows) {
        settings().fixedWidthColor = r.fixed;
        ASSERT_TRUE(Begin());
        VtBlockInfo info;
        bool shown = false;
        core.InitVtBlockInfo(info);
        ASSERT_TRUE(core.LayoutVtBlock(0, 1, info, shown));
        ASSERT_EQ(info.channels.size(), 1u);
        EXPECT_EQ(info.channels[0].penWidth, r.analogPen);
        EXPECT_EQ(info.channels[0].color, r.analogColor);
        ASSERT_EQ(info.logic.traces.size(), 2u);
        EXPECT_EQ(info.logic.traces[0].penWidth, r.logic5Pen);
        EXPECT_EQ(info.logic.traces[0].color, r.logic5Color);
        EXPECT_EQ(info.logic.traces[1].penWidth, r.logic40Pen);
        EXPECT_EQ(info.logic.traces[1].color, r.logic40Color);
        // Grid and gauge pens are w x 10.
        EXPECT_EQ(info.grid.frameWidth, settings().gridFrameWidth * 10);
        EXPECT_EQ(info.gauges.penWidth, settings().gaugePenWidth * 10);
        core.EndJob();
    }
}

TEST_F(BlockLayout, TimeGaugeFollowsTheViewsTimeAxis)
{
    const struct {
        const char* tgauge;
        int timeType;
        int notation;
        bool shown;
        // The position, time-type and notation bits are cleared from the default 0x1100148 and set
        // anew, while the others, 0x48, are kept: the first row ends as 0x4000148. With time type
        // 0 the flags stay at the default. A MARK line shows no gauge but still changes the flags.
        int flags;
    } rows[] = {
        {"TGAUGE\tOUTSIDE", 1, 0, true, (0x1100148 & ~0x1F100300) | 0x100 | 0x4000000},
        {"TGAUGE\tINSIDE", 2, 3, true, (0x1100148 & ~0x1F000300) | 0x100000 | 0x200 | 0x8000000},
        {"TGAUGE\tINSIDE", 0, 3, false, 0x1100148},
        {"MARK\tINSIDE", 1, 1, false, (0x1100148 & ~0x1F000300) | 0x100 | 0x2000000},
    };
    for (const auto& r : rows) {
        view.timeType = r.timeType;
        view.timeNotation = r.notation;
        const std::string line = r.tgauge;
        ASSERT_TRUE(BeginWith(TemplateText({Vt("0,0,25000,10000", {"GRAPH ALL", "GRID 1000,1000,1.0,1.0,10,10",
                                                                    "LOGIC ALL", line})})));
        VtBlockInfo info;
        bool shown = false;
        core.InitVtBlockInfo(info);
        ASSERT_TRUE(core.LayoutVtBlock(0, 1, info, shown));
        EXPECT_EQ(info.timeGauge.shown, r.shown) << line;
        EXPECT_EQ(info.timeGauge.flags, r.flags) << line;
        // One gauge step spans five grid columns. A column is 20 samples, so that makes 100
        // sampling intervals.
        EXPECT_DOUBLE_EQ(info.timeGauge.pitch, 5 * info.grid.xPitch);
        EXPECT_DOUBLE_EQ(info.grid.xPitch, 20 * header.GetSamplingInterval());
        core.EndJob();
    }
}

// ---------------------------------------------------------------------------------------------------------
// XY blocks

class XyBlockLayout : public BlockLayout {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it loads the recording and shows analog channel 0;
        // that channel is then removed so that the pairs alone decide what is plotted.
        BlockLayout::SetUp();
        view.waveView = false;
        view.analog.clear();
    }
    // Shows pair p with a source for each axis, where kind 0 is an analog channel and kind 1 a
    // pulse channel. The pair with the highest order key is listed first.
    void Pair(int p, int xKind, int x, int yKind, int y, int orderKey = 0)
    {
        PrintXyPair pair;
        pair.shown = true;
        pair.xKind = xKind;
        pair.xChannel = x;
        pair.yKind = yKind;
        pair.yChannel = y;
        pair.orderKey = orderKey;
        view.pairs[p] = pair;
    }
    // Adds the given gauge lines to a fixed 20,000-unit square frame. An empty list leaves both
    // gauges to their defaults.
    bool BeginXy(std::vector<std::string> gauges)
    {
        std::vector<std::string> lines = {"FRAME 0,0,20000,20000", "GRAPH ALL", "GRID 1000,1000,1.0,1.0,10,10"};
        lines.insert(lines.end(), gauges.begin(), gauges.end());
        return BeginWith(TemplateText({{"XYGRAPH", lines}}));
    }
};

TEST_F(XyBlockLayout, GaugeChannelsAreDistinct)
{
    Pair(0, 0, 1, 0, 3, 2);
    Pair(1, 0, 1, 1, 3, 1);
    ASSERT_TRUE(BeginXy({"XGAUGE 6,8600", "YGAUGE 6"}));
    std::array<int, 64> graphs{};
    const int n = core.GetXyGraphList(0, graphs);
    ASSERT_EQ(n, 2);
    std::array<int, 64> channels{};
    // The last argument picks the axis, 1 for X and 0 for Y. Both pairs have analog channel 1 as
    // their X source, so it counts once.
    EXPECT_EQ(core.GetXyGaugeChannels(std::span<const int>(graphs.data(), 2), channels, 1), 1);
    ASSERT_EQ(core.GetXyGaugeChannels(std::span<const int>(graphs.data(), 2), channels, 0), 2);
    EXPECT_EQ(channels[0], 3);
    // Pulse channels are offset by 65536, which keeps pulse 3 apart from analog 3 in one list of
    // plain numbers.
    EXPECT_EQ(channels[1], 65536 + 3);
    std::array<int, 1> small{};
    // Two channels don't fit an array of one. The call reports this with -1 instead of returning a
    // shortened list.
    EXPECT_EQ(core.GetXyGaugeChannels(std::span<const int>(graphs.data(), 2), small, 0), -1);
}

TEST_F(XyBlockLayout, GaugeBands)
{
    for (int p = 0; p < 16; ++p)
        Pair(p, 0, p, 0, 0, p);
    test::RecordingDevice printer;
    // 10 points at 254 dpi are 35.3 pixels, taken as 35, and a pixel is 10 units. Sixteen rows of
    // 350 units plus 400 make the expected X band of 6,000.
    printer.dpiX = printer.dpiY = 254;  // a 10.0 pt font is 35 pixels, 350 units high
    settings().gaugeFontSize = 100;
    const struct {
        std::vector<std::string> lines;
        bool ok;
        int xBand;
        int xCount;
        // A YGAUGE size of 3600 gives a band of 4,000, so the same 400 units are added as for X.
        // Without a YGAUGE line the band is 5,000.
        int yBand;
    } rows[] = {
        // Shared rows take no count limit; inside the plot they need no band below it.
        {{"XGAUGE 2,INSIDE"}, true, 16 * 350 + 400, 16, 5000},
        {{"XGAUGE 6,8600"}, true, 16 * 350 + 400, 16, 5000},
        {{"XGAUGE 6,8600", "YGAUGE 2,3600"}, true, 16 * 350 + 400, 16, 4000},
        {{"XGAUGE 6"}, false, 0, 0, 0},
        {{"YGAUGE X"}, false, 0, 0, 0},
        {{}, true, 16 * 350 + 400, 16, 5000},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(BeginXy(r.lines));
        core.SetMeasureDevice(&printer);
        const int x = core.GetXGaugeHeight(0);
        const int y = core.GetYGaugeWidth(0);
        if (!r.ok) {
            // A gauge line that can't be used makes its band negative. The row doesn't say which
            // of the two it is, and the block layout must fail as well.
            EXPECT_TRUE(x < 0 || y < 0);
            XyBlockInfo info;
            bool shown = false;
            EXPECT_FALSE(core.LayoutXyBlock(0, info, shown));
        } else {
            EXPECT_EQ(x, r.xBand);
            EXPECT_EQ(y, r.yBand);
            XyBlockInfo info;
            bool shown = false;
            core.InitXyBlockInfo(info);
            ASSERT_TRUE(core.LayoutXyBlock(0, info, shown));
            EXPECT_EQ(static_cast<int>(info.xGauges.entries.size()), r.xCount);
            EXPECT_EQ(info.graphs.size(), 16u);
            EXPECT_EQ(info.graphs.front().pair, 15);
        }
        core.EndJob();
    }
}

TEST_F(XyBlockLayout, XGaugeRowsFitTheBandBudget)
{
    for (int p = 0; p < 16; ++p)
        Pair(p, p % 2, p, 0, 0, p);
    // 8,600 units of 350-unit rows: 24 rows, more than the 16 channels; a 1,400-unit budget holds 4.
    test::RecordingDevice printer;
    printer.dpiX = printer.dpiY = 254;
    settings().gaugeFontSize = 100;
    for (const auto& [gauge, count] : {std::pair{"XGAUGE 6,8600", 16}, std::pair{"XGAUGE 6,1400", 4}}) {
        ASSERT_TRUE(BeginXy({gauge}));
        core.SetMeasureDevice(&printer);
        XyBlockInfo info;
        core.InitXyBlockInfo(info);
        ASSERT_TRUE(core.LayoutXGauge(0, nullptr, info));
        EXPECT_EQ(static_cast<int>(info.xGauges.entries.size()), count) << gauge;
        EXPECT_EQ(info.xGauges.size, 350);
        core.EndJob();
    }
}

TEST_F(XyBlockLayout, PlotAreaLeavesTheGaugeBandsFree)
{
    Pair(0, 0, 0, 0, 1);
    ASSERT_TRUE(BeginXy({"XGAUGE 2,INSIDE", "YGAUGE 2,3600"}));
    PlotArea a;
    ASSERT_TRUE(core.LayoutXyFrame(0, a));
    // 4,000 units of Y band; 16,000 units left give 10 columns; the height 20 rows.
    EXPECT_EQ(a.left, 4000 + (20000 - 4000 - 10000) / 2);
    EXPECT_EQ(a.right - a.left, 10000);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(a.bottom, 20000);
    EXPECT_DOUBLE_EQ(a.xMax, 5.0);
    EXPECT_DOUBLE_EQ(a.yMin, -10.0);
    XyBlockInfo info;
    bool shown = false;
    core.InitXyBlockInfo(info);
    ASSERT_TRUE(core.LayoutXyBlock(0, info, shown));
    ASSERT_EQ(info.xGauges.entries.size(), 1u);
    // Inside the plot: moved up by its band.
    EXPECT_LT(info.xGauges.entries[0].distance, 0);
    EXPECT_DOUBLE_EQ(info.grid.xPitch, 1.0);
    EXPECT_EQ(info.rangeCount, 1000);
}

TEST_F(XyBlockLayout, PageMappingScalesLengthsExceptSharedRowsInsideThePlot)
{
    Pair(0, 0, 0, 0, 1);
    // The frame fills the sheet less its 20 mm margins at twice its size.
    for (const auto& [gauge, kept] : {std::pair{"XGAUGE 2,INSIDE", true}, std::pair{"XGAUGE 2,3000", false}}) {
        ASSERT_TRUE(BeginXy({gauge}));
        // 44,000 less a margin of 2,000 on each side leaves 40,000 units for the 20,000-unit
        // frame, hence the factor 2 and the offset 2,000 in the positions below.
        core.SetSheetSize(44000, 44000);
        XyBlockInfo info;
        bool shown = false;
        core.InitXyBlockInfo(info);
        ASSERT_TRUE(core.LayoutXyBlock(0, info, shown));
        // The mapping changes the record in place, so it works on a copy and the unmapped values
        // remain for comparison.
        XyBlockInfo mapped = info;
        core.SetXyMapping(mapped);
        EXPECT_EQ(mapped.plot.left, 2000 + 2 * info.plot.left) << gauge;
        EXPECT_EQ(mapped.plot.bottom, 2000 + 2 * info.plot.bottom) << gauge;
        EXPECT_EQ(mapped.yGauges.size, 2 * info.yGauges.size) << gauge;
        ASSERT_EQ(mapped.xGauges.entries.size(), 1u);
        const int distance = info.xGauges.entries[0].distance;
        // Lengths double with the page, except the offset of the shared X gauge row drawn inside
        // the plot, which keeps its value. With a size in place of INSIDE the distance is scaled
        // like the rest.
        EXPECT_EQ(mapped.xGauges.entries[0].distance, kept ? distance : 2 * distance) << gauge;
        core.EndJob();
    }
}

TEST_F(XyBlockLayout, ZeroFactorsFailTheBlock)
{
    Pair(0, 0, 0, 0, 1);
    // A zero value per column, a zero value per row and a zero column width. The job itself begins
    // with each of them; the refusal comes from the block layout.
    for (const char* grid : {"GRID 1000,1000,0,1.0,10,10", "GRID 1000,1000,1.0,0,10,10", "GRID 0,1000,1.0,1.0,10,10"}) {
        ASSERT_TRUE(BeginWith(TemplateText({{"XYGRAPH", {"FRAME 0,0,20000,20000", "GRAPH ALL", grid}}})));
        XyBlockInfo info;
        bool shown = true;
        EXPECT_FALSE(core.LayoutXyBlock(0, info, shown)) << grid;
        core.EndJob();
    }
}

}  // namespace
}  // namespace quon
