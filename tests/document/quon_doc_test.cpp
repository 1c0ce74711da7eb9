#include "document/quon_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "common/file_path.h"
#include "document/csv_convert_info.h"
#include "document/wave_setting_file.h"
#include "formats/header_cells.h"
#include "document_fixture.h"
#include "support/scoped_switch.h"
#include "support/scratch_dir.h"

namespace quon::test {
namespace {

class DocumentLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.Path("run.rec");
        file_ = Small6121(4);
        ASSERT_TRUE(WriteFile(path_, file_));
    }
    std::string SettingsPath() const { return dir_.Path("run_rec.HPS"); }

    ScratchDir dir_;
    TestHost host_;
    std::string path_;
    Bytes file_;
};

TEST(DocumentSettingsName, InsertsTheOldExtension)
{
    EXPECT_EQ(CQuonDoc::MakeSettingsFileName("/x/run.rec"), "/x/run_rec.HPS");
    EXPECT_EQ(CQuonDoc::MakeSettingsFileName("/x/run"), "/x/run.HPS");
    EXPECT_EQ(CQuonDoc::MakeSettingsFileName("/x.d/A0001.MEM"), "/x.d/A0001_MEM.HPS");
}

TEST_F(DocumentLifecycleTest, OpenMapsTheFileAndLoadsItsHeader)
{
    CQuonDoc doc(host_);
    ASSERT_TRUE(doc.OnOpenDocument(path_));
    EXPECT_TRUE(host_.messages.texts.empty());
    EXPECT_TRUE(doc.IsMapped(0));
    EXPECT_EQ(doc.GetSlotPath(0), path_);
    EXPECT_EQ(doc.GetPathName(), path_);
    EXPECT_EQ(doc.Header(0).LoadStatus, 1);
    // The samples follow the header blocks that cell 1 of the first block counts.
    EXPECT_EQ(doc.GetDataOffset(0), 512u * static_cast<unsigned>(GetCellInt(std::span(file_).first(512), 1)));
    EXPECT_EQ(doc.GetSettingsFileName(), SettingsPath());
    EXPECT_EQ(doc.Header(0).FileName, "run.rec");
    EXPECT_EQ(doc.Header(0).FileSize, file_.size());
    EXPECT_EQ(doc.GetMappedFileSize(), file_.size());
    // Record k holds {10 k, -10 k} and the logic byte 0xA0 + k.
    EXPECT_EQ(doc.GetAnalogRaw(0, 0, 3, 0, 0, false, true), 30);
    EXPECT_EQ(static_cast<std::int16_t>(doc.GetAnalogRaw(0, 1, 3, 0, 0, false, true)), -30);
    EXPECT_EQ(doc.GetLogicBit(0, 0, 0, 3, 0, 0), 1);  // 0xA3: unit 0 is the high nibble 1010
    EXPECT_EQ(doc.GetLogicBit(0, 0, 1, 3, 0, 0), 0);
    EXPECT_EQ(doc.GetAnalogRaw(0, 0, 4, 0, 0, false, true), 0);
    EXPECT_FALSE(doc.IsMapped(1));
    doc.OnCloseDocument();
    EXPECT_FALSE(doc.IsMapped(0));
}

// The application's hidden setting reaches the loader of an open and of a batch conversion alike.
TEST_F(DocumentLifecycleTest, HeaderLoadsTakeTheHostsHackMode)
{
    for (const bool on : {false, true}) {
        TestHost host;
        host.hackMode = on;
        CQuonDoc doc(host);
        ASSERT_TRUE(doc.OnOpenDocument(path_));
        doc.OnCloseDocument();
        CsvConvertInfo info;
        info.SourcePath = path_;
        info.OutputPath = dir_.Path("run.csv");
        CQuonDoc batch(host);
        EXPECT_TRUE(batch.LoadAndConvert(info, false));
        EXPECT_EQ(host.loadHackModes, std::vector<bool>(2, on));
    }
}

// The positions the loader lays out for a recording of maximum/minimum pairs are the ones the readers
// take: each channel's pair, then one logic byte per unit with the maximum in its high nibble.
TEST_F(DocumentLifecycleTest, PairRecordingReadsAsTheLoaderLaidItOut)
{
    Recording6121 spec;
    spec.function = "RMS_REC";
    spec.records = {{100, 90, -100, -110}, {300, 200, 7, -7}};
    spec.logic = {0x6C, 0x00};
    ASSERT_TRUE(WriteFile(path_, Make6121(spec).Build()));
    CQuonDoc doc(host_);
    ASSERT_TRUE(doc.OnOpenDocument(path_));
    ASSERT_TRUE(doc.HasMaxMinPairs());

    EXPECT_EQ(static_cast<std::int16_t>(doc.GetAnalogRaw(0, 0, 1, 0, 0, false, true)), 300);
    EXPECT_EQ(static_cast<std::int16_t>(doc.GetAnalogRaw(0, 0, 1, 1, 0, false, true)), 200);
    EXPECT_EQ(static_cast<std::int16_t>(doc.GetAnalogRaw(0, 1, 0, 0, 0, false, true)), -100);
    EXPECT_EQ(static_cast<std::int16_t>(doc.GetAnalogRaw(0, 1, 0, 1, 0, false, true)), -110);
    const int maximum[4] = {0, 1, 1, 0}, minimum[4] = {1, 1, 0, 0};
    for (int bit = 0; bit < 4; ++bit) {
        EXPECT_EQ(doc.GetLogicBit(0, 0, bit, 0, 0, 0), maximum[bit]) << bit;
        EXPECT_EQ(doc.GetLogicBit(0, 0, bit, 0, 1, 0), minimum[bit]) << bit;
        EXPECT_EQ(doc.GetLogicValueByRecState(bit, 0, 2), maximum[bit]) << bit;
    }

    doc.Header(0).AnalogCh[0].ConvertRatio = 0.01;  // the fixture names no range
    const double high = doc.GetAnalogValueByRecState(0, 1, 0);
    const double low = doc.GetAnalogValueByRecState(0, 1, 1);
    EXPECT_DOUBLE_EQ(high, 3.0);
    EXPECT_DOUBLE_EQ(low, 2.0);
    EXPECT_DOUBLE_EQ(doc.GetAnalogValueByRecState(0, 1, 2), (high + low) / 2.0);
    EXPECT_DOUBLE_EQ(doc.GetAnalogValueByRecState(0, 1, 9), high);
    doc.OnCloseDocument();
}

TEST_F(DocumentLifecycleTest, RefusedOrUnloadableFilesDoNotOpen)
{
    {
        ASSERT_TRUE(WriteFile(dir_.Path("rec.mem"), BlockBuilder("HW").Cell(2, "6121").Cell(4, "REC").Cell(6, 4).bytes()));
        CQuonDoc doc(host_);
        EXPECT_FALSE(doc.OnOpenDocument(dir_.Path("rec.mem")));
        EXPECT_FALSE(doc.IsMapped(0));
        ASSERT_EQ(host_.messages.texts.size(), 1u);
        EXPECT_EQ(host_.messages.texts[0], "Unsupported function\n\nREC");
    }
    {
        // The first block passes the check, but the header has nothing the loader can take.
        host_.messages.texts.clear();
        ASSERT_TRUE(WriteFile(path_, OneBlock6121(4, Words({1, 2, 3, 4}))));
        CQuonDoc doc(host_);
        EXPECT_FALSE(doc.OnOpenDocument(path_));
        EXPECT_FALSE(doc.IsMapped(0));
        // The loader has said why: no second message follows.
        ASSERT_EQ(host_.messages.texts.size(), 1u);
        EXPECT_EQ(host_.messages.texts[0], "This file is not a waveform file.\n\n" + path_);
        // Closing after a failed opening writes no settings file: there is no name for one.
        doc.OnCloseDocument();
        EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
    }
    {
        // A recording cut off inside its header blocks: the loader refuses it without a word, and the
        // user learns that the file did not load.
        host_.messages.texts.clear();
        Bytes bytes = Small6121(4);
        bytes.resize(700);
        ASSERT_TRUE(WriteFile(path_, bytes));
        CQuonDoc doc(host_);
        EXPECT_FALSE(doc.OnOpenDocument(path_));
        EXPECT_FALSE(doc.IsMapped(0));
        ASSERT_EQ(host_.messages.texts.size(), 1u);
        EXPECT_EQ(host_.messages.texts[0], "Failed to load the file.\n\n" + path_);
    }
}

TEST_F(DocumentLifecycleTest, OpenAppliesOnlyTheRecordingsOwnSettingsFile)
{
    // A settings file written by the program for this very recording.
    {
        CQuonDoc doc(host_);
        ASSERT_TRUE(doc.OnOpenDocument(path_));
        doc.ViewState().WaveGraphCount = 4;
        doc.OnCloseDocument();
        ASSERT_TRUE(std::filesystem::exists(SettingsPath()));
    }
    struct Case {
        const char* name;
        bool autoLoad;
        int samples;  // the recording's length when reopened
        int graphCount;
    };
    for (const Case c : {Case{"own file", true, 4, 4}, Case{"auto load off", false, 4, 1},
                         Case{"made for another recording", true, 3, 1}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(path_, Small6121(c.samples)));
        host_.autoLoad = c.autoLoad;
        host_.autoSave = false;
        CQuonDoc doc(host_);
        ASSERT_TRUE(doc.OnOpenDocument(path_));
        EXPECT_EQ(doc.ViewState().WaveGraphCount, c.graphCount);
        EXPECT_TRUE(host_.messages.texts.empty());
        doc.OnCloseDocument();
    }
}

// A recording named 252-255 bytes left no room for the settings file's four more bytes: closing said
// "File name too long" and the view settings were lost. They go under a shorter name the next open finds,
// also where the folder takes shorter names than it states (vfat, exFAT).
TEST_F(DocumentLifecycleTest, RecordingNamedAsLongAsTheFolderAllowsKeepsItsViewSettings)
{
    for (const std::size_t statedLimit : {std::size_t{0}, std::size_t{1530}}) {
        for (const std::size_t length : {252, 255}) {
            SCOPED_TRACE(std::to_string(length) + (statedLimit ? " bytes, folder stating 1530" : " bytes"));
            ScratchDir dir;
            const std::string path = dir.Path(std::string(length - 4, 'n') + ".MEM");
            ASSERT_TRUE(WriteFile(path, file_));
            const ScopedSwitch<std::size_t> stated(SetStatedNameLimitForTests, statedLimit);
            host_.messages.texts.clear();
            {
                CQuonDoc doc(host_);
                ASSERT_TRUE(doc.OnOpenDocument(path));
                doc.ViewState().WaveGraphCount = 4;
                doc.OnCloseDocument();
            }
            std::vector<std::string> written = EntriesOf(dir.Folder().string());
            std::erase(written, std::filesystem::path(path).filename().string());
            ASSERT_EQ(written.size(), 1u);
            EXPECT_LE(written[0].size(), std::size_t{255});
            EXPECT_TRUE(written[0].ends_with(".HPS")) << written[0];
            CQuonDoc doc(host_);
            ASSERT_TRUE(doc.OnOpenDocument(path));
            EXPECT_EQ(doc.ViewState().WaveGraphCount, 4);
            doc.OnCloseDocument();
            EXPECT_EQ(host_.messages.texts, std::vector<std::string>{});
        }
    }
}

TEST_F(DocumentLifecycleTest, ClosingSavesTheViewSettingsUnlessToldNot)
{
    struct Case {
        const char* name;
        bool shift, autoSave, synthesized, saved;
    };
    const Case cases[] = {
        {"plain close", false, true, false, true},
        {"shift held", true, true, false, false},
        {"auto save off", false, false, false, false},
        {"synthesized", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SettingsPath());
        host_.shiftDown = c.shift;
        host_.autoSave = c.autoSave;
        CQuonDoc doc(host_);
        ASSERT_TRUE(doc.OnOpenDocument(path_));
        doc.Synthesized = c.synthesized;
        doc.OnCloseDocument();
        EXPECT_EQ(std::filesystem::exists(SettingsPath()), c.saved);
        EXPECT_EQ(host_.closed.back(), &doc);
    }
}

TEST_F(DocumentLifecycleTest, ClosingAJoinedRecordingDeletesItsTemporaryFile)
{
    const std::string joined = dir_.Path("joined.tmp");
    ASSERT_TRUE(WriteFile(joined, {1}));
    const ComposeFileEntry sources[] = {{"/a.mem", 0}, {"/b.mem", 5}};
    {
        CQuonDoc doc(host_);
        doc.SetComposeFiles(joined, sources);
        doc.OnCloseDocument();
        EXPECT_FALSE(std::filesystem::exists(joined));
        EXPECT_TRUE(host_.messages.texts.empty());
    }
    {
        // The file is gone already (a temporary-folder cleaner): nothing to report, and the document closes.
        CQuonDoc doc(host_);
        doc.SetComposeFiles(joined, sources);
        doc.OnCloseDocument();
        EXPECT_TRUE(host_.messages.texts.empty());
        EXPECT_EQ(host_.closed.size(), 2u);
    }
}

TEST_F(DocumentLifecycleTest, SecondTimeBaseIsReportedAndTheFileStillOpens)
{
    // No recording this build opens has a second time base: a stand-in loader makes one.
    host_.layout = [](CWaveHeadInfo& h) {
        h.Format = DataFormat9;
        h.TimeBaseCode[7] = 1;
    };
    CQuonDoc doc(host_);
    EXPECT_TRUE(doc.OnOpenDocument(path_));
    ASSERT_EQ(host_.messages.texts.size(), 1u);
    EXPECT_EQ(host_.messages.texts[0], "Unable to display the 2 timebase waveform.");
    doc.OnCloseDocument();
}

struct FakeView final : IDocView {
    FakeView(int kind, const void* frame, bool active = false) : kind(kind), frame(frame), active(active) {}
    int GetDocViewKind() const override { return kind; }
    const void* GetParentFrame() const override { return frame; }
    bool IsActivePane() const override { return active; }
    void RefreshFrameCaption() override { ++refreshed; }
    int kind;
    const void* frame;
    bool active;
    int refreshed = 0;
};

// A damaged time base puts the last sample about 9.5e18 s after the trigger: every date text of it answers
// at once, with no date, and the other notations stay numbers.
TEST_F(DocumentLifecycleTest, AbsurdTimeBaseGivesNoDateRatherThanHanging)
{
    ASSERT_TRUE(WriteFile(path_, MakeFarTimeBase6121()));
    CQuonDoc doc(host_);
    ASSERT_TRUE(doc.OnOpenDocument(path_));
    const std::uint32_t last = kFarTimeBaseSamples - 1;
    ASSERT_EQ(doc.Header(0).DataLength, kFarTimeBaseSamples);
    ASSERT_GT(doc.Header(0).GetSamplingPeriod() * last, 9.3e18);

    for (const bool fraction : {false, true})
        EXPECT_EQ(doc.FormatPositionText(last, PositionDateTime, false, false, 0, fraction), "");
    EXPECT_EQ(doc.FormatLoggingPosition(last, PositionDateTime, false, false), "");
    for (int style = 0; style < 3; ++style)
        EXPECT_EQ(doc.FormatDateTimeText(last, style), "---");
    EXPECT_EQ(doc.FormatLoggingDateTime(last), "---");
    EXPECT_EQ(doc.FormatPositionText(last, PositionSampleNumber, false, false, 0), "5099999point");
    EXPECT_FALSE(doc.FormatPositionText(last, PositionRelativeTime, false, false, 0).empty());
    // The first sample is the trigger's own date.
    EXPECT_NE(doc.FormatDateTimeText(0, 2), "---");
}

TEST(DocumentComposeFiles, SourcesOfJoinedAndPlainDocuments)
{
    TestHost host;
    CQuonDoc doc(host);
    std::array<ComposeFileEntry, 8> out{};
    ASSERT_EQ(doc.GetComposeFiles(std::span(out).first(3)), 1);
    EXPECT_EQ(out[0].Path, "");
    EXPECT_EQ(out[0].Offset, 0);

    FakeView wave(DocViewWave, nullptr), xy(DocViewXy, nullptr);
    doc.AddView(&wave);
    doc.AddView(&xy);
    const ComposeFileEntry sources[] = {{"/1", 0}, {"/2", 10}, {"/3", 20}, {"/4", 30}, {"/5", 40}};
    doc.SetComposeFiles("/tmp/joined", sources);
    EXPECT_EQ(doc.ComposeCount, 5);
    EXPECT_EQ(wave.refreshed, 1);
    EXPECT_EQ(xy.refreshed, 0);
    ASSERT_EQ(doc.GetComposeFiles(std::span(out).first(3)), 3);
    EXPECT_EQ(out[2].Path, "/3");
    EXPECT_EQ(out[2].Offset, 20);
    EXPECT_EQ(doc.GetComposeFiles(out), 5);
}

TEST(DocumentHeaders, EverySlotHasOneHeaderWhoeverAsksFirst)
{
    TestHost host;
    CQuonDoc doc(host);
    // Two threads asking for a slot's header at once get the same one.
    const CWaveHeadInfo* seen[2] = {};
    std::thread a([&] { seen[0] = &std::as_const(doc).Header(2); });
    std::thread b([&] { seen[1] = &doc.Header(2); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(&doc.Header(9), seen[0]);
    EXPECT_EQ(&doc.Header(-1), &doc.Header(0));
    EXPECT_NE(&doc.Header(1), &doc.Header(0));
    EXPECT_NE(&doc.Header(1), seen[0]);
    EXPECT_EQ(doc.Header(1).DataLength, 0u);
    EXPECT_EQ(doc.Header(1).AnalogCh[5].ChannelNumber, 5);
}

TEST(DocumentViews, LookupsCountAtMostFourViewsPerKind)
{
    TestHost host;
    CQuonDoc doc(host);
    int frameA = 0, frameB = 0;
    FakeView w0(DocViewWave, &frameA), w1(DocViewWave, &frameB, true), w2(DocViewWave, &frameA, true),
        w3(DocViewWave, &frameB), w4(DocViewWave, &frameA), logging(DocViewLogging, &frameA);
    for (FakeView* v : {&w0, &logging, &w1, &w2, &w3, &w4})
        doc.AddView(v);
    EXPECT_EQ(doc.CountViews(DocViewWave), 4);
    EXPECT_EQ(doc.CountViews(DocViewLogging), 1);
    EXPECT_EQ(doc.CountViews(DocViewXy), 0);
    EXPECT_EQ(doc.FindView(DocViewWave, 1), &w1);
    EXPECT_EQ(doc.FindView(DocViewWave, 1, &frameA), &w2);
    EXPECT_EQ(doc.FindActiveWaveView(), &w1);
    EXPECT_EQ(doc.FindActiveWaveView(&frameA), &w2);
    doc.RemoveView(&w1);
    doc.RemoveView(&w2);
    EXPECT_EQ(doc.FindActiveWaveView(), nullptr);
}

}  // namespace
}  // namespace quon::test
