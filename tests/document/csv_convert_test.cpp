// Text conversions of 6121 recordings, checked byte for byte against text written out by hand.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/locale.h"
#include "document/csv_convert_info.h"
#include "document/export_row_writer.h"
#include "formats/header_cells.h"
#include "document_fixture.h"
#include "support/another_user.h"
#include "support/conversion_fixture.h"
#include "support/full_disk.h"
#include "support/unfit_journal.h"

namespace quon::test {
namespace {

// Progress as the window would see it; Cancel is pressed at the steps listed.
class RecordingProgress final : public IProgressSink {
public:
    void SetStatusText(const std::string& text) override { status = text; }
    void SetDetailText(const std::string& text) override { detail = text; }
    void SetRange(int lower, int upper) override { range = {lower, upper}; }
    void SetPos(int position) override { pos = position; }
    void StepIt() override
    {
        ++steps;
        if (onStep)
            onStep();
    }
    bool FetchCancel() override { return cancelAtStep == steps; }

    std::string status, detail;
    std::pair<int, int> range{-1, -1};
    int pos = -1;
    int steps = 0;
    int cancelAtStep = -1;
    std::function<void()> onStep;
};

class ConvertHost final : public TestHost {
public:
    ConvertHost()
    {
        autoLoad = false;
        autoSave = false;
    }
    IMessageSink& Messages() override { return answers; }
    IProgressSink& BeginProgress() override
    {
        ++begun;
        return progress;
    }
    void EndProgress() override { ++ended; }

    // Records the texts and answers questions with `answer`.
    class Answers final : public IMessageSink {
    public:
        MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons buttons) override
        {
            texts.push_back(text);
            return buttons == MsgButtons::OkCancel ? answer : MsgAnswer::Ok;
        }
        std::vector<std::string> texts;
        MsgAnswer answer = MsgAnswer::Ok;
    } answers;
    RecordingProgress progress;
    int begun = 0;
    int ended = 0;
};

// Every stored channel selected.
class CsvConvertTest : public ::testing::Test {
protected:
    void Open(const Bytes& file)
    {
        path_ = dir_.Path("A0001.MEM");
        ASSERT_TRUE(WriteFile(path_, file));
        ASSERT_TRUE(doc_.OnOpenDocument(path_));
    }
    std::string Convert(CsvConvertInfo info)
    {
        info.OutputPath = dir_.Path("out.csv");
        SelectStored(doc_.Header(0), info);
        result_ = doc_.DoCsvConvert(info, 0, nullptr, true);
        return ReadText(info.OutputPath);
    }
    // The rows after the column titles.
    std::string Rows(const std::string& text)
    {
        const auto at = text.find("\"Time[s]\"") != std::string::npos ? text.find("\"Time[s]\"") : text.find("\"Point\"");
        const auto end = text.find("\r\n", at);
        return end == std::string::npos ? std::string() : text.substr(end + 2);
    }

    ScratchDir dir_;
    ConvertHost host_;
    CQuonDoc doc_{host_};
    std::string path_;
    bool result_ = false;
};

TEST_F(CsvConvertTest, MemRecordingGivesTheHeaderAndRowsByteForByte)
{
    Open(Fixture6121("MEM"));
    const std::string expected = ConversionFixtureMemText(path_);
    EXPECT_EQ(Convert({}), expected);
    EXPECT_TRUE(result_);
    EXPECT_TRUE(host_.answers.texts.empty());
    EXPECT_EQ(host_.begun, 1);
    EXPECT_EQ(host_.ended, 1);
    // No temporary file is left beside the output.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_).parent_path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);
}

TEST_F(CsvConvertTest, TheRowOfTheExampleAndItsDecimalCommaForm)
{
    // One sample 1 ms before the trigger: 1.2345 and -0.02 with logic bit 1.
    Recording6121 spec;
    spec.samplesPerDiv = 10;
    spec.timePerDiv = "100ms";
    spec.triggerPosition = 1;
    spec.records = {{12345, -200}, {0, 0}};
    spec.logic = {0x80, 0};
    RecordingBuilder rec = Make6121(spec);
    rec.Block(rec.IndexOf("HC")).Cell(33, "0.0001");
    rec.Block(rec.IndexOf("HC") + 1).Cell(33, "0.0001");
    Open(rec.Build());
    CWaveHeadInfo& head = doc_.Header(0);
    for (int bit = 1; bit < 4; ++bit)
        head.LogicUnit[0].LogicCh[static_cast<std::size_t>(bit)].Output = 0;
    CsvConvertInfo info;
    info.RangeFirst = 0;
    info.RangeLast = 0;
    info.OutputPath = dir_.Path("one.csv");
    info.AnalogSelection[0].Selected = info.AnalogSelection[1].Selected = info.LogicSelection[0].Selected = 1;
    ASSERT_TRUE(doc_.DoCsvConvert(info, 0, nullptr, true));
    EXPECT_EQ(Rows(ReadText(info.OutputPath)), "-1.00000000e-003,+1.23450e+000,-2.00000e-002,1\r\n");

    ScopedLocale comma(',');
    ASSERT_TRUE(doc_.DoCsvConvert(info, 0, nullptr, true));
    const std::string text = ReadText(info.OutputPath);
    EXPECT_EQ(Rows(text), "-1,00000000e-003;+1,23450e+000;-2,00000e-002;1\r\n");
    EXPECT_NE(text.find("\"Time[s]\";\"CH1[V]\";\"CH2[V]\";\"LA1\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Shot\";\"(Data Num)\";\"Trig Date\";\"Trig Time\"\r\n"), std::string::npos);
}

TEST_F(CsvConvertTest, PairRecordingWritesMaximumAndMinimumWithInvertedChannelsSwapped)
{
    Open(Fixture6121("RMS_REC"));
    doc_.Header(0).AnalogCh[1].Inverted = 1;
    const std::string text = Convert({});
    const std::string titles =
        "\"Time[s]\",\"CH1(Max)[V]\",\"CH1(Min)[V]\",\"CH2(Max)[V]\",\"CH2(Min)[V]\",\"LA1(Max)\",\"LA1(Min)\","
        "\"LA2(Max)\",\"LA2(Min)\",\"LA3(Max)\",\"LA3(Min)\",\"LA4(Max)\",\"LA4(Min)\"\r\n";
    EXPECT_NE(text.find("\r\n\r\n" + titles), std::string::npos) << text;
    // CH2 inverted: its minimum (code less 1) comes first, with the sign turned.
    EXPECT_EQ(Rows(text),
              "-2.00000000e-002,+1.63450e+000,+1.63380e+000,+2.01000e-002,+2.00000e-002,1,0,0,1,1,0,0,1\r\n"
              "-1.00000000e-002,+1.73450e+000,+1.73380e+000,+1.98000e-002,+1.97000e-002,0,1,1,0,0,1,1,0\r\n"
              "0.00000000e+000,+1.83450e+000,+1.83380e+000,+1.95000e-002,+1.94000e-002,1,0,0,1,1,0,0,1\r\n"
              "1.00000000e-002,+1.93450e+000,+1.93380e+000,+1.92000e-002,+1.91000e-002,0,1,1,0,0,1,1,0\r\n"
              "2.00000000e-002,+2.03450e+000,+2.03380e+000,+1.89000e-002,+1.88000e-002,1,0,0,1,1,0,0,1\r\n");
}

TEST_F(CsvConvertTest, RangesAndThinningKeepTheirSamples)
{
    Open(Counting6121(25));
    struct Case {
        std::int32_t first, last;
        std::uint32_t thin;
        std::vector<long> samples;
    };
    std::vector<long> all(25);
    for (int k = 0; k < 25; ++k)
        all[static_cast<std::size_t>(k)] = k;
    const Case cases[] = {
        {3, 20, 7, {3, 10, 17}},
        {-1, -1, 1, all},
        {-1, 5, 1, all},
        {9, 4, 1, {}},
        {20, 1000, 2, {20, 22, 24}},  // limited to the recording
        {-30, 2, 1, {0, 1, 2}},
        {24, 24, 10000, {24}},
    };
    for (const Case& c : cases) {
        CsvConvertInfo info;
        info.RangeFirst = c.first;
        info.RangeLast = c.last;
        info.ThinOut = c.thin;
        info.TimeNotation = ConvertTimePoint;
        const std::string text = Convert(info);
        EXPECT_TRUE(result_);
        EXPECT_EQ(text.rfind("\"\",\"" + path_ + "\"\r\n", 0), 0u);
        std::vector<long> samples;
        std::istringstream rows(Rows(text));
        for (std::string row; std::getline(rows, row);)
            samples.push_back(std::stol(row));
        EXPECT_EQ(samples, c.samples) << c.first << " " << c.last << " " << c.thin;
    }
    // The values of a kept sample: codes 17 and -17.
    CsvConvertInfo info;
    info.RangeFirst = info.RangeLast = 17;
    info.TimeNotation = ConvertTimePoint;
    EXPECT_EQ(Rows(Convert(info)), "17,+1.70000e+001,-1.70000e+001\r\n");
}

TEST_F(CsvConvertTest, TimeColumnInEachNotation)
{
    Open(Fixture6121("MEM"));
    struct Case {
        int notation;
        std::string first, trigger;
    };
    const Case cases[] = {
        {ConvertTimeSeconds, "-2.00000000e-003", "0.00000000e+000"},
        {ConvertTimeDate, "2024/05/17 10:20:29", "2024/05/17 10:20:30"},
        {ConvertTimeFromTrigger, "-0d0h 0m0.002s", " 0d0h 0m0s"},
        {ConvertTimePoint, "-2", "0"},
    };
    for (const Case& c : cases) {
        CsvConvertInfo info;
        info.TimeNotation = c.notation;
        const std::string rows = Rows(Convert(info));
        EXPECT_EQ(rows.substr(0, rows.find(',')), c.first) << c.notation;
        const std::string third = rows.substr(rows.find('\n', rows.find('\n') + 1) + 1);
        EXPECT_EQ(third.substr(0, third.find(',')), c.trigger) << c.notation;
    }
}

TEST_F(CsvConvertTest, ProgressShowsTheBatchPlaceAndSteps)
{
    Open(Counting6121(2500));
    struct Case {
        int index, count;
        std::string status;
    };
    const Case cases[] = {{1, 5, "Converting...(2/5)"}, {0, 1, "Converting..."}};
    for (const Case& c : cases) {
        host_.progress = {};
        CsvConvertInfo info;
        info.BatchIndex = c.index;
        info.BatchCount = c.count;
        Convert(info);
        EXPECT_EQ(host_.progress.status, c.status);
        EXPECT_EQ(host_.progress.detail, "out.csv");
        // 2500 rows: steps after rows 1001 and 2001; range 0 to 2499 / 1000 + 1.
        EXPECT_EQ(host_.progress.range, std::make_pair(0, 3));
        EXPECT_EQ(host_.progress.steps, 2);
        EXPECT_EQ(host_.progress.pos, 3);
    }
}

TEST_F(CsvConvertTest, InterruptionKeepsTheRowsSoFarWhenConfirmed)
{
    Open(Counting6121(2500));
    struct Case {
        MsgAnswer answer;
        long rows;
    };
    for (const Case& c : {Case{MsgAnswer::Ok, 1001}, Case{MsgAnswer::Cancel, 2500}}) {
        host_.progress = {};
        host_.progress.cancelAtStep = 1;
        host_.answers = {};
        host_.answers.answer = c.answer;
        const std::string text = Convert({});
        EXPECT_TRUE(result_);
        ASSERT_EQ(host_.answers.texts, std::vector<std::string>{"Interrupt processing?"});
        const std::string rows = Rows(text);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), c.rows);
        EXPECT_EQ(rows.substr(rows.size() - 2), "\r\n");
    }
}

// A full disk kept the rows written, the last of them cut inside a number, and "The disk is full." named
// no file, nor that it held rows. The kept file ends with its last whole row now, and the message says the
// rows before the failure were kept in it.
TEST_F(CsvConvertTest, FullDiskStopsOnceAndKeepsTheWholeRowsWritten)
{
    Open(Counting6121(40000));
    const std::string complete = Convert({});
    ASSERT_TRUE(result_);
    constexpr rlim_t kRoom = 100000;
    const std::size_t wholeRows = complete.rfind("\r\n", kRoom - 2) + 2;
    ASSERT_LT(wholeRows, kRoom) << "the disk fills inside a row";
    // One thread, and several (the rows then reach the file in blocks formatted by workers).
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        std::filesystem::remove(dir_.Path("out.csv"));
        doc_.ConvertThreads = threads;
        host_.answers = {};
        doc_.StoreFailed = 0;
        std::string text;
        {
            const FullDisk full(kRoom);
            ASSERT_TRUE(full.IsSet());
            text = Convert({});
        }
        EXPECT_FALSE(result_);
        EXPECT_EQ(host_.answers.texts, std::vector<std::string>{"The disk is full.\n\nThe rows converted before a "
                                                                 "failure were kept in:\n" + dir_.Path("out.csv")});
        EXPECT_EQ(doc_.StoreFailed, 1);
        EXPECT_TRUE(doc_.ConvertKeptRows());
        EXPECT_EQ(text.size(), wholeRows);
        EXPECT_TRUE(complete.starts_with(text));
    }
}

// Convert All onto an existing file ("replace?" Yes) on a full disk left that file empty with nothing in
// its place, and a new name as an empty file. A failed conversion never replaces an existing file; a new
// name keeps the rows written, and no file when nothing reached the disk; the message says it was not written.
TEST_F(CsvConvertTest, FullDiskLeavesAnExistingFileAsItWasAndNoEmptyFile)
{
    Open(Counting6121(40000));
    struct Case {
        const char* name;
        bool existing;
        rlim_t room;
    };
    const Case cases[] = {
        {"onto a file, some rows written", true, 100000},
        {"onto a file, nothing written", true, 0},
        {"a new name, nothing written", false, 0},
        {"a new name, no whole line written", false, 5},
    };
    const std::string out = dir_.Path("out.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(out);
        if (c.existing) {
            ASSERT_TRUE(WriteFile(out, Bytes{'o', 'l', 'd'}));
        }
        host_.answers = {};
        std::string text;
        {
            const FullDisk full(c.room);
            ASSERT_TRUE(full.IsSet());
            text = Convert({});
        }
        EXPECT_FALSE(result_);
        EXPECT_EQ(host_.answers.texts, std::vector<std::string>{"The disk is full.\n\n" + out + "\n\nThe file was not written."});
        EXPECT_FALSE(doc_.ConvertKeptRows());
        EXPECT_EQ(std::filesystem::exists(out), c.existing);
        EXPECT_EQ(text, c.existing ? "old" : "");
        EXPECT_EQ(EntriesOf(dir_.Path("")), c.existing ? (std::vector<std::string>{"A0001.MEM", "out.csv"})
                                                      : std::vector<std::string>{"A0001.MEM"});
    }
}

// A write that fails for another reason than a full disk said nothing at all. Here the output's folder is
// removed while the rows are written, so that the finished file can take no name there.
TEST_F(CsvConvertTest, AnyOtherFailedWriteNamesTheFileAndTheReason)
{
    Open(Counting6121(5000));
    if (!HoldsUnnamedFiles(dir_.Path("")))
        GTEST_SKIP() << "a named temporary file keeps the folder from being removed";
    const std::string folder = dir_.Path("gone");
    std::filesystem::create_directories(folder);
    host_.progress.onStep = [&folder] { std::filesystem::remove(folder); };
    CsvConvertInfo info;
    info.OutputPath = folder + "/out.csv";
    SelectStored(doc_.Header(0), info);
    EXPECT_FALSE(doc_.DoCsvConvert(info, 0, nullptr, true));
    EXPECT_EQ(host_.answers.texts, std::vector<std::string>{"Failed to save.\n\n" + info.OutputPath + "\n\n" +
                                                             std::strerror(ENOENT) + "\n\nThe file was not written."});
    EXPECT_EQ(doc_.StoreFailed, 1);
}

// A conversion killed part-way (here by the signal of a file-size limit, on the rows' writer thread) left
// its temporary file, half written, beside the target for good. Nothing is left beside it now.
TEST_F(CsvConvertTest, AConversionKilledPartWayLeavesNothingBesideTheTarget)
{
    Open(Counting6121(40000));
    if (!HoldsUnnamedFiles(dir_.Path("")))
        GTEST_SKIP() << "the folder holds no files without a name";
    const std::string out = dir_.Path("out.csv");
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "onto a file" : "a new name");
        std::filesystem::remove(out);
        if (existing) {
            ASSERT_TRUE(WriteFile(out, Bytes{'o', 'l', 'd'}));
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit core{0, 0};
            ::setrlimit(RLIMIT_CORE, &core);
            const rlimit size{100000, 100000};
            ::setrlimit(RLIMIT_FSIZE, &size);
            std::signal(SIGXFSZ, SIG_DFL);
            Convert({});
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the conversion ended by itself with " << WEXITSTATUS(status);
        EXPECT_EQ(EntriesOf(dir_.Path("")), existing ? (std::vector<std::string>{"A0001.MEM", "out.csv"})
                                                    : std::vector<std::string>{"A0001.MEM"});
        if (existing) {
            EXPECT_EQ(ReadText(out), "old");
        }
    }
}

// The open already told the user and counts the whole records present; the conversion converts those
// without a second message.
TEST_F(CsvConvertTest, ShortDataAreaConvertsTheSamplesThatExist)
{
    Open(Counting6121(6, 10));
    ASSERT_EQ(host_.answers.texts.size(), 1u);
    EXPECT_EQ(host_.answers.texts[0], "The file holds fewer samples than its header states.\n\n" + path_);
    EXPECT_EQ(doc_.Header(0).DataLength, 6u) << "every reader and view counts the whole records present";
    CsvConvertInfo info;
    info.TimeNotation = ConvertTimePoint;
    const std::string rows = Rows(Convert(info));
    EXPECT_TRUE(result_);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 6);
    EXPECT_EQ(rows.substr(rows.rfind("\r\n", rows.size() - 3) + 2), "5,+5.00000e+000,-5.00000e+000\r\n");
    EXPECT_EQ(host_.answers.texts.size(), 1u);
}

// Adding the period up row by row put the time of a 1 us recording 1 us low after about 48 million rows.
// Seventeen digits show the same drift within 100 000 rows of 0.1 s.
TEST_F(CsvConvertTest, TimeOfEveryRowComesFromItsIndexWithoutDrift)
{
    ExportRowPlan plan;
    plan.First = 0;
    plan.Last = 100000;
    plan.Period = 0.1;
    plan.TriggerPosition = 0;
    plan.TimeDigits = 17;
    CReplaceFile file;
    const std::string out = dir_.Path("time.csv");
    ASSERT_TRUE(file.Create(out));
    CExportRowWriter writer(file, host_.progress, host_.answers);
    ASSERT_EQ(writer.Run(plan, 0, [](char* p, std::uint64_t) { return p; }), CExportRowWriter::Outcome::Complete);
    ASSERT_TRUE(file.Close());
    const std::string text = ReadText(out);
    const std::string last = text.substr(text.rfind("\r\n", text.size() - 3) + 2);
    EXPECT_EQ(last, "1.00000000000000000e+004\r\n");
    const std::size_t row30000 = [&] {
        std::size_t at = 0;
        for (int k = 0; k < 30000; ++k)
            at = text.find("\r\n", at) + 2;
        return at;
    }();
    EXPECT_EQ(text.substr(row30000, 26), "3.00000000000000000e+003\r\n");
}

// A logic-unit count far beyond the recorder's (a damaged header) bounds the units as any count does:
// the stored unit's bits are written as with the true count.
TEST_F(CsvConvertTest, HugeLogicUnitCountConvertsTheStoredUnit)
{
    Recording6121 spec;
    for (int k = 0; k < 3; ++k) {
        spec.records.push_back({static_cast<std::int16_t>(k), static_cast<std::int16_t>(-k)});
        spec.logic.push_back(static_cast<std::uint8_t>(0x50 + 0x10 * k));
    }
    const Bytes good = Make6121(spec).Build();
    Bytes damaged = good;
    const std::string count = "2147483647";
    std::fill_n(damaged.begin() + 27 * kCellSize, kCellSize, std::uint8_t{' '});
    std::copy(count.begin(), count.end(), damaged.begin() + 27 * kCellSize);

    CsvConvertInfo info;
    info.TimeNotation = ConvertTimePoint;
    Open(good);
    const std::string expected = Rows(Convert(info));
    ASSERT_TRUE(result_);
    doc_.OnCloseDocument();
    Open(damaged);
    EXPECT_EQ(Rows(Convert(info)), expected);
    EXPECT_TRUE(result_);
}

TEST_F(CsvConvertTest, OutputThatCannotBeCreatedFailsWithTheMessage)
{
    Open(Counting6121(3));
    // A FIFO is no file to convert into: renaming onto it would only put a plain file in its place.
    ASSERT_EQ(::mkfifo(dir_.Path("fifo.csv").c_str(), 0600), 0);
    // The message says why, after the path.
    const std::pair<std::string, std::string> cases[] = {{dir_.Path("missing/out.csv"), std::strerror(ENOENT)},
                                                         {dir_.Path("fifo.csv"), "Not a regular file"}};
    for (const auto& [path, reason] : cases) {
        CsvConvertInfo info;
        info.OutputPath = path;
        host_.answers = {};
        EXPECT_FALSE(doc_.DoCsvConvert(info, 0, nullptr, true));
        EXPECT_EQ(host_.answers.texts, std::vector<std::string>{"Failed to open the file.\n\n" + info.OutputPath + "\n\n" + reason});
        host_.answers = {};
        EXPECT_FALSE(doc_.DoCsvConvert(info, 0, nullptr, false));
        EXPECT_TRUE(host_.answers.texts.empty());
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir_.Path("fifo.csv")));
}

// Another user's file that the user may write but not read: the whole conversion ran and only then was the
// file refused, in a message whose reason ran its two sentences together. It is refused before any row is
// converted, with the reason after the path, and left as it was.
TEST_F(CsvConvertTest, AFileThatMayBeWrittenButNotReadIsRefusedBeforeTheConversion)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the conversion runs as another user, which only root can become";
    Open(Counting6121(3000));
    const std::string target = dir_.Path("team.csv");
    ASSERT_TRUE(WriteFile(target, Bytes{'o', 'l', 'd'}));
    ASSERT_EQ(::chown(target.c_str(), 4243, 4242), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0620), 0);
    ASSERT_EQ(::chmod(dir_.Path("").c_str(), 0777), 0);
    const std::string told = "Failed to open the file.\n\n" + target +
                             "\n\nThe file may be written but not read, so its content cannot be kept safe while it is "
                             "written over";
    // 0: refused at once, with that message; 1: converted; 2: refused after the rows were made; 3: told otherwise.
    const int answer = RunAsAnotherUser({4242}, [&] {
        CsvConvertInfo info;
        info.OutputPath = target;
        SelectStored(doc_.Header(0), info);
        if (doc_.DoCsvConvert(info, 0, nullptr, true))
            return 1;
        if (host_.begun != 0)
            return 2;
        return host_.answers.texts == std::vector<std::string>{told} ? 0 : 3;
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ReadText(target), "old");
}

TEST_F(CsvConvertTest, RealTimeRecordingReadsTwelveBitsAndTheHighByteForLogic)
{
    // Slot 0 holds channel 0 and logic unit 0, slot 1 channel 1; zero code 0x0800 for channel 0.
    Recording6121 spec;
    spec.samplesPerDiv = 10;
    spec.timePerDiv = "100ms";
    spec.dataLength = 1;
    RecordingBuilder rec = Make6121(spec);
    rec.Block(0).Cell(41, "REAL_MEM");
    rec.Block(rec.IndexOf("HC")).Cell(33, "1");
    rec.Block(rec.IndexOf("HC") + 1).Cell(33, "1");
    rec.Data(Words({0x7ABC, 0xF005}));
    Open(rec.Build());
    doc_.Header(0).AnalogCh[0].ZeroCodeWord = 0x0800;
    CsvConvertInfo info;
    info.TimeNotation = ConvertTimePoint;
    // 0x7ABC: 0xABC - 0x800 = 700; 0xF005: 5 (the top four bits do not count); logic 0x7A: 0111.
    EXPECT_EQ(Rows(Convert(info)), "0,+7.00000e+002,+5.00000e+000,0,1,1,1\r\n");
}

TEST_F(CsvConvertTest, BatchConvertsTheStoredChannelsOfAnUnopenedFile)
{
    const std::string source = dir_.Path("B0001.MEM");
    ASSERT_TRUE(WriteFile(source, Fixture6121("MEM")));
    CsvConvertInfo info;
    info.SourcePath = source;
    info.OutputPath = dir_.Path("b.csv");
    info.BatchIndex = 2;
    info.BatchCount = 3;
    EXPECT_TRUE(doc_.LoadAndConvert(info, true));
    EXPECT_FALSE(doc_.IsMapped(0));
    EXPECT_EQ(host_.progress.status, "Converting...(3/3)");
    const std::string text = ReadText(info.OutputPath);
    EXPECT_NE(text.find("\"Time[s]\",\"CH1[V]\",\"CH2[V]\",\"LA1\",\"LA2\",\"LA3\",\"LA4\"\r\n"), std::string::npos);
    EXPECT_EQ(Rows(text).substr(0, 54), "-2.00000000e-003,+1.63450e+000,-2.00000e-002,1,0,1,0\r\n");

    // A recording the program refuses converts nothing.
    Recording6121 rec;
    rec.function = "REC";
    rec.records = {{1, 2}};
    ASSERT_TRUE(WriteFile(source, Make6121(rec).Build()));
    info.OutputPath = dir_.Path("c.csv");
    EXPECT_FALSE(doc_.LoadAndConvert(info, false));
    EXPECT_FALSE(std::filesystem::exists(info.OutputPath));
}

// An undo journal beside a recording that a conversion leaves as it is (here one the file does not fit) was
// removed, or left, without a word, where an open of the recording names it: named as the open names it.
TEST_F(CsvConvertTest, AConversionNamesTheUndoJournalItLeftUnused)
{
    const std::string source = dir_.Path("B0001.MEM");
    ASSERT_TRUE(WriteFile(source, Fixture6121("MEM")));
    const std::string journal = WriteJournalNoFileFits(source);
    ASSERT_FALSE(journal.empty());
    CsvConvertInfo info;
    info.SourcePath = source;
    info.OutputPath = dir_.Path("b.csv");
    EXPECT_TRUE(doc_.LoadAndConvert(info, true));
    ASSERT_EQ(host_.answers.texts.size(), 1u);
    EXPECT_TRUE(host_.answers.texts[0].starts_with(std::string(kUnusedJournalText) + "\n\n" + journal + "\n"));
    EXPECT_TRUE(host_.answers.texts[0].ends_with("\n\n" + source));
    EXPECT_TRUE(std::filesystem::exists(journal));
}

}  // namespace
}  // namespace quon::test

namespace quon::test {
namespace {

// Rows formatted on several threads give the text one thread gives, whatever the block boundaries.
class ConvertThreadsTest : public CsvConvertTest {
protected:
    // `count` records of two channels with codes that jump about (so every block reads far-apart table
    // entries), a logic unit and the trigger inside the recording.
    static Bytes Noisy(const std::string& function, int count)
    {
        Recording6121 spec;
        spec.function = function;
        spec.samplesPerDiv = 10;
        spec.timePerDiv = "100ms";
        spec.triggerPosition = 1234;
        std::uint32_t x = 12345;
        const auto next = [&x] {
            x = x * 1103515245u + 12345u;
            return static_cast<std::int16_t>(x >> 16);
        };
        for (int k = 0; k < count; ++k) {
            if (function == "MEM")
                spec.records.push_back({next(), next()});
            else
                spec.records.push_back({next(), next(), next(), next()});
            spec.logic.push_back(static_cast<std::uint8_t>(next()));
        }
        RecordingBuilder rec = Make6121(spec);
        rec.Block(rec.IndexOf("HC")).Cell(33, "0.0001").Cell(34, "0.5");
        return rec.Build();
    }
    std::string ConvertOn(int threads, CsvConvertInfo info)
    {
        doc_.ConvertThreads = threads;
        doc_.ConvertBlockRows = 700;  // steps of the progress fall inside blocks too
        host_.progress = {};
        return Convert(info);
    }
};

TEST_F(ConvertThreadsTest, EveryThreadCountWritesTheSameText)
{
    for (const std::string function : {"MEM", "RMS_REC"}) {
        Open(Noisy(function, 5000));
        for (const char separator : {',', ' ', '\t'}) {
            for (const int notation : {ConvertTimeSeconds, ConvertTimeDate, ConvertTimeFromTrigger, ConvertTimePoint})
                for (const std::uint32_t thin : {1u, 3u}) {
                    CsvConvertInfo info;
                    info.Separator = separator;
                    info.TimeNotation = notation;
                    info.ThinOut = thin;
                    const std::string one = ConvertOn(1, info);
                    const auto steps = host_.progress.steps;
                    ASSERT_TRUE(result_);
                    ASSERT_GT(std::count(one.begin(), one.end(), '\n'), 5000 / 3);
                    for (const int threads : {2, 4}) {
                        const std::string many = ConvertOn(threads, info);
                        EXPECT_TRUE(result_);
                        EXPECT_EQ(host_.progress.steps, steps);
                        EXPECT_EQ(host_.progress.pos, host_.progress.range.second);
                        EXPECT_TRUE(many == one) << function << " separator " << int(separator) << " notation "
                                                 << notation << " thinning " << thin << " threads " << threads;
                    }
                }
        }
        doc_.OnCloseDocument();
    }
}

// An interruption confirmed at a progress step inside a block ends the text after that step's row, as
// with one thread, and leaves no temporary file beside the output.
TEST_F(ConvertThreadsTest, InterruptionInsideABlockEndsAtTheStepRow)
{
    Open(Noisy("MEM", 5000));
    CsvConvertInfo info;
    info.TimeNotation = ConvertTimePoint;
    for (const int threads : {1, 4}) {
        doc_.ConvertThreads = threads;
        doc_.ConvertBlockRows = 700;
        host_.progress = {};
        host_.progress.cancelAtStep = 2;
        host_.answers = {};
        const std::string rows = Rows(Convert(info));
        EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 2001) << threads;
        // Sample 2000 lies 766 samples after the trigger.
        EXPECT_EQ(rows.substr(rows.rfind("\r\n", rows.size() - 3) + 2, 4), "766,") << threads;
        EXPECT_EQ(host_.answers.texts, std::vector<std::string>{"Interrupt processing?"});
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_).parent_path()))
            files += entry.is_regular_file();
        EXPECT_EQ(files, 2u) << "the recording and the output only";
    }
}

class ExtractTest : public CsvConvertTest {};

TEST_F(ExtractTest, StretchOfARecordingOpensAsARecordingOfItsOwn)
{
    // 300 records; record k holds k and -k; trigger cell 17 reads 500.
    Recording6121 spec;
    spec.logicUnits.clear();
    spec.triggerPosition = 500;
    for (int k = 0; k < 300; ++k)
        spec.records.push_back({static_cast<std::int16_t>(k), static_cast<std::int16_t>(-k)});
    const Bytes source = Make6121(spec).Build();
    Open(source);
    CsvConvertInfo info;
    info.RangeFirst = 100;
    info.RangeLast = 199;
    info.OutputPath = dir_.Path("part.MEM");
    EXPECT_TRUE(doc_.DoExtractBinaryFile(info, 0, nullptr));
    EXPECT_EQ(doc_.StoreFailed, 0);
    EXPECT_TRUE(host_.answers.texts.empty());

    const std::string part = ReadText(info.OutputPath);
    const std::size_t header = source.size() - 300 * 4;
    ASSERT_EQ(part.size(), header + 100 * 4);
    const auto cell = [&](int n) { return std::string(part.data() + 12 * n, 12); };
    EXPECT_EQ(cell(5), std::string("---") + std::string(9, '\0'));
    EXPECT_EQ(cell(6), std::string("100") + std::string(9, '\0'));
    EXPECT_EQ(cell(17), std::string("400") + std::string(9, '\0'));
    EXPECT_EQ(part.substr(512, header - 512), std::string(source.begin() + 512, source.begin() + static_cast<long>(header)));
    EXPECT_EQ(part.substr(header), std::string(source.begin() + static_cast<long>(header) + 400, source.end() - 400));
    // The source is left as it was.
    EXPECT_EQ(ReadText(path_), std::string(source.begin(), source.end()));

    // The program's own loader opens the extract.
    CQuonDoc opened(host_);
    ASSERT_TRUE(opened.OnOpenDocument(info.OutputPath));
    EXPECT_EQ(opened.Header(0).DataLength, 100u);
    EXPECT_EQ(opened.GetAnalogRaw(0, 0, 0, 0, 0, false, false), 100);
    EXPECT_EQ(opened.GetAnalogRaw(0, 1, 99, 0, 0, false, false), static_cast<std::uint16_t>(-199));
}

TEST_F(ExtractTest, RangeIsLimitedToTheRecordsAndFailuresAreShown)
{
    Open(Counting6121(50));
    CsvConvertInfo info;
    info.RangeFirst = 40;
    info.RangeLast = 80;
    info.OutputPath = dir_.Path("tail.MEM");
    EXPECT_TRUE(doc_.DoExtractBinaryFile(info, 0, nullptr));
    CQuonDoc opened(host_);
    ASSERT_TRUE(opened.OnOpenDocument(info.OutputPath));
    EXPECT_EQ(opened.Header(0).DataLength, 10u);

    // A destination that cannot be created: the message with its path, the command still answers true.
    info.OutputPath = dir_.Path("missing/tail.MEM");
    EXPECT_TRUE(doc_.DoExtractBinaryFile(info, 0, nullptr));
    EXPECT_EQ(doc_.StoreFailed, 1);
    EXPECT_EQ(host_.answers.texts,
              std::vector<std::string>{"Failed to open the file.\n\n" + info.OutputPath + "\n\n" + std::strerror(ENOENT)});
}

// An extract onto a full disk said only the system's text ("File too large"), neither which file nor that
// nothing of it was written.
TEST_F(ExtractTest, AFullDiskNamesTheDestinationAndSaysItWasNotWritten)
{
    Open(Counting6121(40000));
    CsvConvertInfo info;
    info.RangeFirst = 0;
    info.RangeLast = 39999;
    info.OutputPath = dir_.Path("part.MEM");
    {
        const FullDisk full(100000);
        ASSERT_TRUE(full.IsSet());
        EXPECT_TRUE(doc_.DoExtractBinaryFile(info, 0, nullptr));
    }
    EXPECT_EQ(doc_.StoreFailed, 1);
    EXPECT_EQ(host_.answers.texts,
              std::vector<std::string>{"The disk is full.\n\n" + info.OutputPath + "\n\nThe file was not written."});
    EXPECT_FALSE(std::filesystem::exists(info.OutputPath));
}

// A joined recording's first block lists its sources: an extract of it was offered and wrote an empty file
// without a word. It is refused with a message, and no file is made.
TEST_F(ExtractTest, JoinedRecordingIsRefusedAndLeavesNoFile)
{
    Open(Counting6121(50));
    doc_.Header(0).Joined = 1;
    CsvConvertInfo info;
    info.RangeFirst = 0;
    info.RangeLast = 49;
    info.OutputPath = dir_.Path("joined-part.MEM");
    EXPECT_TRUE(doc_.DoExtractBinaryFile(info, 0, nullptr));
    EXPECT_EQ(doc_.StoreFailed, 1);
    ASSERT_EQ(host_.answers.texts.size(), 1u);
    EXPECT_EQ(host_.answers.texts[0].rfind("Failed to convert", 0), 0u);
    EXPECT_NE(host_.answers.texts[0].find(path_), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(info.OutputPath));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_).parent_path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1) << "no temporary file is left";
}

}  // namespace
}  // namespace quon::test
