/*
 * Exercises the print core in two settings: as a bare object, and as the owner of a job that is
 * begun, read and ended. The job fixture loads a built recording into a header, and its Begin
 * helper hands that header and a chosen view to the core. Tests of page counts, template failures
 * and range correction go through Begin, while tests of single getters only Bind a header and a
 * view. Settings live in the core, so a test sets them before the call that reads them.
 */
#include "print/core/prt_graph_core.h"

#include "common/profile.h"
#include "formats/wave_head_info.h"
#include "formats/load_archive.h"
#include "tests/print/core/fake_print_view.h"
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

TEST(PrtGraphCore, ErrorTexts)
{
    CPrtGraphCore core;
    // Codes 4 and 6 lie between codes that have a text, and -1 lies below the range; all three
    // must give an empty string.
    const struct {
        int code;
        const char* text;
    } rows[] = {
        {0, ""},
        {1, "Memory exception"},
        {2, "Print processing has been interrupted."},
        {3, "File access error"},
        {4, ""},
        {5, "Failed to create metafile device context."},
        {6, ""},
        {-1, ""},
    };
    for (const auto& r : rows) {
        core.SetError(r.code);
        EXPECT_EQ(core.GetErrorMessage(), r.text) << r.code;
    }
    // An interruption of the preview is silent.
    core.SetError(PrintErrorAborted);
    core.SetPreview(true);
    EXPECT_EQ(core.GetErrorMessage(), "");
}

TEST(PrtGraphCore, ChannelNamesWithoutHeader)
{
    CPrtGraphCore core;
    EXPECT_EQ(core.GetAnalogChannelName(0), "CH1");
    EXPECT_EQ(core.GetPulseChannelName(1), "P2");
    EXPECT_EQ(core.GetLogicChannelName(5), "B2");
    // Four logic channels share a letter, counted from 0: channel 5 is 1 * 4 + 1, so B2, and 63 is
    // 15 * 4 + 3, so P4.
    EXPECT_EQ(core.GetLogicChannelName(63), "P4");
    // Units beyond the letters still get names of their own.
    EXPECT_NE(core.GetLogicChannelName(127), core.GetLogicChannelName(63));
}

TEST(PrtGraphCore, PenUpMarksFollowTheSeek)
{
    CWaveHeadInfo header;
    CPrtGraphCore core;
    // The marks need a bound header but no view.
    core.Bind(&header, nullptr);
    core.SetPenUpMarks({10, 20});
    // Seeking to 15 passes over the mark at 10 and leaves 20 as the next one. The misses from 15
    // to 19 must not move the cursor, or the hit at 20 would be lost.
    core.SeekPenUpMark(15);
    for (int n = 15; n < 20; ++n)
        EXPECT_FALSE(core.IsPenUpAt(n)) << n;
    // A hit uses up its mark, so asking twice for the same sample gives true, then false. Samples
    // have to be asked for in ascending order, with a new seek before going back.
    EXPECT_TRUE(core.IsPenUpAt(20));
    // The cursor moved past the last mark.
    EXPECT_FALSE(core.IsPenUpAt(20));
    core.SeekPenUpMark(0);
    EXPECT_TRUE(core.IsPenUpAt(10));

    // Without a header there are no marks.
    CPrtGraphCore none;
    none.SetPenUpMarks({10});
    none.SeekPenUpMark(0);
    EXPECT_FALSE(none.IsPenUpAt(10));
}

class PrtGraphJob : public testing::Test {
protected:
    // A recording with a time base: a job's pages are counted from its points per DIV.
    void SetUp() override
    {
        bytes = test::Make6121(test::Recording6121{}).Build();
        header.Serialize(LoadArchive{bytes, "x", nullptr});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no job is begun on a
        // header that did not load.
        ASSERT_EQ(header.LoadStatus, 1);
    }
    // The page count arrives in pages, which starts at -1, so a job that reports 0 pages can be
    // told from one that never set the count.
    bool Begin(int kind, const IPrintViewSource* view)
    {
        CPrtGraphCore::JobStart start;
        start.header = &header;
        start.view = view;
        start.kind = kind;
        return core.BeginJob(start, messages, pages);
    }
    // Keeps the path for TearDown, which removes only the last one stored, so call this once per
    // test.
    std::string WriteTemplate(const std::string& text)
    {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("quon-tpl-" + std::to_string(rd()) + ".txt");
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the core opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    void TearDown() override
    {
        if (!path.empty())
            std::filesystem::remove(path);
    }

    test::Bytes bytes;
    CWaveHeadInfo header;
    CPrtGraphCore core;
    RecordingMessages messages;
    FakePrintView view;
    int pages = -1;
    std::filesystem::path path;
};

TEST_F(PrtGraphJob, NoJobBegunHasNoTemplate)
{
    EXPECT_FALSE(core.HasTemplate());
    EXPECT_EQ(core.PageCount(), 0);
}

TEST_F(PrtGraphJob, XyJobWithoutTemplateFileIsOnePage)
{
    // The XY built-in layouts hold several blocks; without a template file the job still has one page.
    FakePrintView xy;
    xy.waveView = false;
    core.Settings().prtTemplateXY = 11;
    EXPECT_TRUE(core.IsSinglePage(&xy));
    ASSERT_TRUE(Begin(PrintJobXy, &xy));
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(core.HasTemplate());
    EXPECT_GT(core.Template().XyBlockCount(), 1);
    core.EndJob();
    EXPECT_FALSE(core.HasTemplate());

    // A template file lays an XY job out over its own pages.
    core.Settings().useTemplateFile = true;
    EXPECT_FALSE(core.IsSinglePage(&xy));
    // Fitting to one page takes precedence over the template file, which is still switched on
    // here.
    core.Settings().fit1Page = true;
    EXPECT_TRUE(core.IsSinglePage(&xy));
}

TEST_F(PrtGraphJob, TimeAxisJobIsOnePageOnlyWhenFitted)
{
    EXPECT_FALSE(core.IsSinglePage(&view));
    core.Settings().fit1Page = true;
    EXPECT_TRUE(core.IsSinglePage(&view));
}

TEST_F(PrtGraphJob, TemplateWithoutGraphsFailsSilently)
{
    core.Settings().useTemplateFile = true;
    // Both blocks hold only a frame and neither is a graph, so there is nothing to count pages
    // from.
    core.Settings().templateFilePath = WriteTemplate(
        "ORIENTATION LANDSCAPE\nHEADER\nBEGIN\nFRAME 0,0,1000,1000\nEND\nDUMMY\nBEGIN\nFRAME 0,0,2000,2000\nEND\n");
    EXPECT_FALSE(Begin(PrintJobWave, &view));
    EXPECT_EQ(core.GetError(), PrintErrorTemplate);
    EXPECT_EQ(pages, 0);
    // The code is set but has no text, and no message is posted, unlike a missing file, which
    // posts exactly one.
    EXPECT_EQ(core.GetErrorMessage(), "");
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(PrtGraphJob, MissingTemplateFileIsReported)
{
    core.Settings().useTemplateFile = true;
    core.Settings().templateFilePath = "/nonexistent/quon/layout.txt";
    EXPECT_FALSE(Begin(PrintJobWave, &view));
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(messages.texts.size(), 1u);
}

TEST_F(PrtGraphJob, SectionRangeFollowsTheCursorsAndIsSaved)
{
    core.Settings().prtSection = PrintSectionCursors;
    core.Settings().prtRange = PrintRangeAToB;
    // With A hidden and B shown, the stretch from A to B has no start, so BeginJob replaces it
    // with head to B and writes that back into the settings.
    view.aShown = false;
    view.bShown = true;
    ASSERT_TRUE(Begin(PrintJobWave, &view));
    EXPECT_EQ(core.Settings().prtRange, PrintRangeHeadToB);
    core.EndJob();
    MemoryProfile profile;
    core.Store().SaveSettings(profile);
    // The stored number is spelled out because profiles keep the number, not the name: renumbering
    // the ranges would fail here. The default of -1 would show a key that was not written.
    EXPECT_EQ(profile.GetInt("Print", "PrtRange", -1), 3);

    // An XY job leaves the range alone.
    core.Settings().prtRange = PrintRangeAToB;
    FakePrintView xy;
    xy.waveView = false;
    xy.aShown = false;
    ASSERT_TRUE(Begin(PrintJobXy, &xy));
    EXPECT_EQ(core.Settings().prtRange, PrintRangeAToB);
}

TEST_F(PrtGraphJob, PrintedStretchReadsTheBoundView)
{
    // A display range of 1000..1999; positions relative to it.
    view.first = 1000;
    view.last = 1999;
    view.a = 1700;
    view.b = 1200;
    core.Bind(&header, &view);
    core.Settings().prtSection = PrintSectionCursors;

    core.Settings().prtRange = PrintRangeAToB;  // A right of B
    // The cursors are put in order first: B at 1200 - 1000 gives 200, and both ends count, so 1700
    // - 1200 + 1 gives 501 points.
    EXPECT_EQ(core.GetPrintFirstPoint(), 200);
    EXPECT_EQ(core.GetPrintPointCount(), 501);

    core.Settings().prtRange = PrintRangeAToTail;
    // From A at 1700 - 1000 = 700 to the tail, 1999 - 1700 + 1 = 300 points.
    EXPECT_EQ(core.GetPrintFirstPoint(), 700);
    EXPECT_EQ(core.GetPrintPointCount(), 300);

    // Scrolled to the end, the screen's last sample is the display range's last.
    core.Settings().prtSection = PrintSectionDisplay;
    // Changed after Bind and still seen by the getters: the core reads the view it was given, so
    // that view must outlive the binding. The result is 1800 - 1000 = 800 and 1999 - 1800 + 1 =
    // 200 points.
    view.screenFirst = 1800;
    view.screenLast = 1999;
    EXPECT_EQ(core.GetPrintFirstPoint(), 800);
    EXPECT_EQ(core.GetPrintPointCount(), 200);
}

TEST_F(PrtGraphJob, RendererReadsTheViewTheJobStartedFrom)
{
    PrintChannelDisplay zoomed;
    zoomed.zoom = 2;
    zoomed.zeroCode = 7;
    view.analog[3] = zoomed;
    core.Bind(&header, &view);
    EXPECT_DOUBLE_EQ(core.GetZoomFactor(3), 2.0);
    EXPECT_EQ(core.GetZeroCode(3), 7);
    // A channel without a record prints with the defaults.
    EXPECT_DOUBLE_EQ(core.GetZoomFactor(4), 1.0);
    EXPECT_DOUBLE_EQ(core.GetCountsPerDiv(4), 80.0);
    EXPECT_DOUBLE_EQ(core.GetSecondScale(4), 1.0);
    EXPECT_EQ(core.GetLogicSlot(36), 2);

    // XY pairs come only from an XY view; white traces print light grey.
    EXPECT_FALSE(core.GetXyPairRecord(0));
    FakePrintView xy;
    xy.waveView = false;
    PrintXyPair white;
    white.color = Rgb(255, 255, 255);
    xy.pairs[0] = white;
    PrintXyPair red;
    red.color = Rgb(255, 0, 0);
    xy.pairs[1] = red;
    core.Bind(&header, &xy);
    EXPECT_EQ(core.GetXyPairColor(0), Rgb(224, 224, 224));
    EXPECT_EQ(core.GetXyPairColor(1), Rgb(255, 0, 0));
    // A pair the view has no record for gives colour 0 instead of failing.
    EXPECT_EQ(core.GetXyPairColor(16), 0u);
    // With fixed colours on, the settings win over the view: pair 1 is still red there.
    core.Settings().fixedWidthColorXY = true;
    core.Settings().xyWave[1] = Rgb(0, 0, 9);
    EXPECT_EQ(core.GetXyPairColor(1), Rgb(0, 0, 9));
}

TEST_F(PrtGraphJob, EndReturnsToIdleButKeepsTheSettings)
{
    core.Settings().prtTemplate = 3;
    core.SetValFormat(1);
    core.SetMetaFileName("/tmp/out/wave.emf");
    ASSERT_TRUE(Begin(PrintJobWave, &view));
    // Raised while the job runs, to show that EndJob resets it; a caller that wants the message
    // must ask before ending the job.
    core.SetError(PrintErrorMemory);
    core.EndJob();
    EXPECT_FALSE(core.HasTemplate());
    EXPECT_EQ(core.View(), nullptr);
    EXPECT_EQ(core.Header(), nullptr);
    EXPECT_EQ(core.GetError(), 0);
    EXPECT_FALSE(core.IsSaveToMetaFile());
    EXPECT_EQ(core.Settings().prtTemplate, 3);
    EXPECT_EQ(core.Store().CursorValues().valFormat, 1);
}

}  // namespace
}  // namespace quon
