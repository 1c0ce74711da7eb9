// One printed page of a detail job over small recordings: the page set-up, the header line, and what the
// drivers of time-axis and XY blocks hand to the drawer.
#include "print/core/prt_graph_core.h"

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
using test::RecordingDevice;

// Runs a print job in three steps that must come in this order: Record builds a recording in
// memory and loads its header, Begin writes a template file and starts the job, and Draw prints
// one page on a fresh recording device. SetUp has already recorded 500 samples, so a test calls
// Record again only when it needs another length, function or title.
class PageDrivers : public testing::Test {
protected:
    void SetUp() override
    {
        s().portrait = false;
        s().prtSection = PrintSectionAll;
        s().gaugeAddition = 2;
        // Template units straight onto the page: at 2540 dpi one unit is one device pixel.
        s().oneCmGrid = true;
        // The texts these tests look at are the header's; the annotations have tests of their own.
        s().analogChMarker = s().logicChMarker = 0;
        s().chInfo = false;
        s().markerValue = 0;
        // Channel 0 is switched on because it is the one channel Record puts into its recordings.
        PrintChannelDisplay d;
        d.shown = true;
        view.analog[0] = d;
        Record("MEM", 500, "");
    }
    void TearDown() override
    {
        // The job ends before its template file is deleted. The path is still empty when a test
        // never called Begin.
        core.EndJob();
        if (!path.empty())
            std::filesystem::remove(path);
    }
    PrintSettings& s() { return core.Settings(); }

    // A 6121 recording of `samples` samples at 100 points per DIV, printed at 20 points per DIV.
    void Record(const std::string& function, long long samples, const std::string& title)
    {
        test::Recording6121 spec;
        spec.function = function;
        spec.title = title;
        spec.samplesPerDiv = 100;
        spec.channels = {0};
        spec.channelCount = 2;
        // A MEM record holds one value for the channel, one of another function a pair. Both
        // values of a pair are the same number here, since the vector is filled with one value.
        const int values = function == "MEM" ? 1 : 2;
        for (long long i = 0; i < samples; ++i)
            spec.records.push_back(std::vector<std::int16_t>(static_cast<std::size_t>(values), static_cast<std::int16_t>(i % 200)));
        spec.logic.assign(1, 0);
        bytes = test::Make6121(spec).Build();
        // Tests call Record several times on one fixture, so the header starts from a fresh object
        // and keeps nothing of the recording before.
        header = CWaveHeadInfo{};
        header.Serialize(LoadArchive{bytes, "x", nullptr});
        // A failed ASSERT leaves only this helper, not the calling test, and the view would then
        // keep its old sample range.
        ASSERT_EQ(header.LoadStatus, 1);
        // The range takes in the whole recording and its end is inclusive: 500 samples give 0 to
        // 499.
        view.first = 0;
        view.last = samples - 1;
    }

    bool Begin(const std::string& blocks)
    {
        std::random_device rd;
        // The file name is chosen once per test. Later calls write over the same file, so TearDown
        // has a single file to remove.
        if (path.empty())
            path = std::filesystem::temp_directory_path() / ("quon-page-" + std::to_string(rd()) + ".tpl");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before BeginJob is told to use the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "ORIENTATION\tLANDSCAPE\n" << blocks;
        s().useTemplateFile = true;
        s().templateFilePath = path.string();
        CPrtGraphCore::JobStart start;
        // Header and view go in by address. Both are members of the fixture and so outlive the
        // job.
        start.header = &header;
        start.view = &view;
        start.kind = view.waveView ? PrintJobWave : PrintJobXy;
        return core.BeginJob(start, messages, pages);
    }

    // Draws page `page` on a fresh recording device.
    bool Draw(int page)
    {
        device = RecordingDevice{};
        PageSetup setup;
        setup.pageRect = {0, 0, 29700, 21000};
        setup.sheetWidth = 29700;
        setup.sheetHeight = 21000;
        core.AttachPage(&device, nullptr, setup);
        // The core gets the bytes of the whole recording, header included, as a bare pointer and a
        // size. This copy has to stay alive until DrawPage returns.
        const std::vector<std::uint8_t> samples(bytes.begin(), bytes.end());
        core.SetSamples(samples.data(), samples.size());
        const bool ok = core.DrawPage(page);
        // The result is kept first so that the page is detached whether or not drawing succeeded.
        core.DetachPage();
        return ok;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& t : device.texts)
            out.push_back(t.text);
        return out;
    }

    static std::string Header(const char* frame) { return std::string("HEADER\nBEGIN\nFRAME\t") + frame + "\nEND\n"; }
    static constexpr const char* kGraph = "VTGRAPH\nBEGIN\nFRAME\t0,2000,10000,12000\nGRAPH\tALL\n"
                                          "GRID\t1000,1000,1.0,1.0,10,10\nLOGIC\tALL\nEND\n";

    test::Bytes bytes;
    CWaveHeadInfo header;
    CPrtGraphCore core;
    test::RecordingMessages messages;
    FakePrintView view;
    RecordingDevice device;
    // No job can have -1 pages, so a page count that BeginJob left unset cannot pass for a real
    // one.
    int pages = -1;
    std::filesystem::path path;
};

TEST_F(PageDrivers, PageNumbersStandAtTheRightEndOfTheHeaderOnlyForSeveralPages)
{
    const struct {
        long long samples;
        int pages;
        int page;
        const char* number;  // empty: none
    } rows[] = {{150, 1, 1, ""}, {500, 3, 2, " 2/3"}};
    // The page counts agree with 200 samples a page: 150 fit on one, and 500 make two and a half,
    // rounded up to three.
    for (const auto& r : rows) {
        Record("MEM", r.samples, "");
        ASSERT_TRUE(Begin(Header("0,0,20000,1000") + kGraph));
        ASSERT_EQ(pages, r.pages);
        ASSERT_TRUE(Draw(r.page));
        bool found = false;
        for (const auto& t : device.texts) {
            // The leading blank tells the page number from the header text. On a single page the
            // expected number is empty, so any text found here fails the comparison below.
            if (!t.text.starts_with(' '))
                continue;
            found = true;
            EXPECT_EQ(t.text, r.number);
            // Right-aligned: 5 device pixels a character on this device.
            EXPECT_NEAR(t.at.x + 5 * static_cast<int>(t.text.size()), 20000, 2);
        }
        EXPECT_EQ(found, *r.number != 0) << r.samples;
        // The job is closed before the next Begin writes over the template file it was started
        // from.
        core.EndJob();
    }
}

TEST_F(PageDrivers, HeaderTextFollowsPrtHeaderAndTheFrameWidth)
{
    Record("MEM", 150, "Pump test");
    const struct {
        int prtHeader;
        const char* frame;
        bool trigger;     // "Trigger: ..." printed
        bool title;       // the title printed
        bool leftAligned;
    } rows[] = {
        {1, "0,0,20000,1000", true, true, false},
        {3, "0,0,20000,1000", false, true, false},
        {1, "1000,0,1200,1000", true, false, true},  // too narrow for the measurement text
    };
    // One recording serves all rows, as only the header setting and the frame change. The last
    // frame is 200 units wide, room for 40 characters at 5 units each: the 28 characters of the
    // trigger part fit, but the title is expected to be dropped.
    for (const auto& r : rows) {
        s().prtHeader = r.prtHeader;
        ASSERT_TRUE(Begin(Header(r.frame) + kGraph));
        ASSERT_TRUE(Draw(1));
        // Exactly one text is expected because SetUp turned the annotations off and 150 samples
        // fill one page, which has no number. The check must stop the test here, since the next
        // line reads the first element.
        ASSERT_EQ(device.texts.size(), 1u) << r.prtHeader << r.frame;
        const auto& t = device.texts[0];
        EXPECT_EQ(t.text.starts_with("Trigger: 2024-05-17 10:20:30"), r.trigger) << t.text;
        EXPECT_EQ(t.text.find("Pump test") != std::string::npos, r.title) << t.text;
        if (r.prtHeader == 3)
            EXPECT_EQ(t.text, "Pump test");
        if (r.leftAligned)
            EXPECT_EQ(t.at.x, 1000);
        else
            EXPECT_GT(t.at.x, 0);
        core.EndJob();
    }
}

TEST_F(PageDrivers, RecordingsOfPairsAreDrawnFromRangeReadersOnly)
{
    const struct {
        const char* function;
        bool pairs;
    } rows[] = {{"MEM", false}, {"RMS_REC", true}};
    for (const auto& r : rows) {
        Record(r.function, 150, "");
        ASSERT_TRUE(Begin(kGraph));
        EXPECT_EQ(core.GetPairMode() != 0, r.pairs);
        ASSERT_TRUE(Draw(1));
        const CPrtGraphCore::DrawCounts n = core.GetDrawCounts();
        // Each count is compared in both directions: the reader that fits the recording must have
        // drawn something and the other one nothing.
        EXPECT_EQ(n.pointTraces > 0, !r.pairs) << r.function;
        EXPECT_EQ(n.rangeTraces > 0, r.pairs) << r.function;
        EXPECT_FALSE(device.lines.empty());
        core.EndJob();
    }
}

TEST_F(PageDrivers, ZeroPositionCommentsWithoutTipGaugesLeaveOutTheValueGauges)
{
    s().gaugeAddition = 0;
    // Value gauges disappear only for the middle row, with zero-position comments on and tip
    // gauges off. Turning tip gauges on brings them back.
    const struct {
        bool zeroPos;
        bool tip;
        bool gauges;
    } rows[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const auto& r : rows) {
        s().zeroPosComment = r.zeroPos;
        s().addTipGauge = r.tip;
        Record("MEM", 150, "");
        ASSERT_TRUE(Begin(kGraph));
        ASSERT_TRUE(Draw(1));
        EXPECT_EQ(core.GetDrawCounts().valueGauges > 0, r.gauges) << r.zeroPos << r.tip;
        core.EndJob();
    }
}

TEST(PageDriversXy, PairStylesBecomeLinesOrMarks)
{
    CPrtGraphCore core;
    PrintSettings& s = core.Settings();
    // In these rows style 1 is a line, 0 is mark 0, and 2 and 9 give the mark one lower. Style 12
    // depends on the fixed setting: mark 0 with it, a line without it.
    const struct {
        bool fixed;
        int value;
        int mark;  // -1: a line
    } rows[] = {
        {true, 2, 1}, {true, 0, 0}, {true, 1, -1}, {true, 12, 0}, {true, 9, 8},
        {false, 2, 1}, {false, 0, 0}, {false, 1, -1}, {false, 12, -1},
    };
    FakePrintView xy;
    xy.waveView = false;
    // No header and no job are needed to look up a mark. The view is bound once and its pairs
    // change afterwards, so the core has to read them at each call.
    core.Bind(nullptr, &xy);
    for (const auto& r : rows) {
        // The setting and the pair get the same style, so a row shows how the style is mapped
        // under each mode, not which of the two it was read from.
        s.fixedWidthColorXY = r.fixed;
        s.xyLine[3] = r.value;
        PrintXyPair pair;
        pair.shown = true;
        pair.lineStyle = r.value;
        xy.pairs[3] = pair;
        EXPECT_EQ(core.XyMarkOf(3), r.mark) << r.fixed << " " << r.value;
    }
}

TEST(PageSetupRules, RotationColourAndSheetFollowPaperTemplateAndDevice)
{
    const struct {
        bool meta;
        bool paperPortrait;
        bool templatePortrait;
        int colorMode;
        bool twoColour;
        int rotation;
        int mode;
        int sheetWidth;
    } rows[] = {
        {false, true, false, 0, false, 1, 0, 29700},   // landscape template on portrait paper: turned
        {true, true, false, 0, false, 0, 0, 29700},    // its metafile lies on the turned sheet, unrotated
        {false, false, true, 0, false, 3, 0, 21000},
        {false, false, false, 0, true, 0, 1, 29700},   // colour on a two-colour printer prints grey
        {true, false, false, 0, true, 0, 0, 29700},    // a metafile keeps its colours
        {false, false, false, 2, false, 0, 2, 29700},
    };
    for (const auto& r : rows) {
        PageSetupInput in;
        in.metaFile = r.meta;
        in.paperPortrait = r.paperPortrait;
        in.templatePortrait = r.templatePortrait;
        in.colorMode = r.colorMode;
        in.twoColourDevice = r.twoColour;
        // The paper is A4 in hundredths of a millimetre, with its sides swapped to match the
        // paper's orientation. The expected sheet width follows the template instead: a landscape
        // template on portrait paper gives 29700.
        in.width = r.paperPortrait ? 21000 : 29700;
        in.height = r.paperPortrait ? 29700 : 21000;
        in.offsetX = 500;
        in.offsetY = 400;
        const PageSetup out = ComputePageSetup(in);
        EXPECT_EQ(out.rotation, r.rotation);
        EXPECT_EQ(out.colorMode, r.mode);
        EXPECT_EQ(out.sheetWidth, r.sheetWidth);
        // A printer's page starts at its printable corner; a metafile's at its own.
        EXPECT_EQ(out.pageRect.left, r.meta ? 0 : -500);
        // The offsets are expected unswapped even in the rows where the page is turned.
        EXPECT_EQ(out.pageRect.top, r.meta ? 0 : -400);
    }
}

}  // namespace
}  // namespace quon
