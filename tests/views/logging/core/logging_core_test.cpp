// The logging table's rows, columns and cells over small recordings written byte by byte.
#include "document/quon_doc.h"
#include "formats/header_cells.h"
#include "support/recording_builder.h"
#include "views/logging/core/logging_cells.h"
#include "views/logging/core/logging_columns.h"
#include "views/logging/core/logging_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace quon::test {
namespace {

// Each class of samples per division has its own thinning steps, and GetThinOutLabel returns
// either toolbar or menu text for the same entry. In the menu form an ampersand marks the access
// key, so its position is part of what is compared.
TEST(LoggingRowsTest, ThinningIntervalsAndLabelsPerClass)
{
    struct Case {
        int samplesPerDiv;
        // Six intervals only, with 0 standing for no thinning. The two label lists need one string
        // for each k below kThinOutEntries, because the loop indexes them without a bounds check.
        std::vector<int> intervals;
        std::vector<std::string> toolbar;
        std::vector<std::string> menu;
    };
    const Case cases[] = {
        {100, {0, 2, 5, 10, 100, 1000}, {"OFF", "1/2", "1/5", "1/10", "1/100", "1/1000", "Specify"},
         {"&OFF", "1/&2", "1/&5", "1/&10", "1/1&00", "1/1000(&L)", "&Specify..."}},
        {80, {0, 2, 4, 8, 80, 800}, {"OFF", "1/2", "1/4", "1/8", "1/80", "1/800", "Specify"},
         {"&OFF", "1/&2", "1/&4", "1/&8", "1/8&0", "1/800(&L)", "&Specify..."}},
        {40, {0, 2, 4, 8, 40, 400}, {"OFF", "1/2", "1/4", "1/8", "1/40", "1/400", "Specify"},
         {"&OFF", "1/&2", "1/&4", "1/&8", "1/4&0", "1/400(&L)", "&Specify..."}},
        // Any other count reads like 100.
        {50, {0, 2, 5, 10, 100, 1000}, {"OFF", "1/2", "1/5", "1/10", "1/100", "1/1000", "Specify"},
         {"&OFF", "1/&2", "1/&5", "1/&10", "1/1&00", "1/1000(&L)", "&Specify..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samplesPerDiv);
        const int cls = SamplesPerDivClass(c.samplesPerDiv);
        for (int k = 0; k < kThinOutEntries; ++k) {
            // Entries 0 to 5 have a fixed interval. The "Specify" entry after them has only its
            // labels checked.
            if (k < 6) {
                EXPECT_EQ(ThinOutInterval(cls, k), c.intervals[static_cast<std::size_t>(k)]) << k;
            }
            EXPECT_EQ(GetThinOutLabel(cls, k, false), c.toolbar[static_cast<std::size_t>(k)]);
            EXPECT_EQ(GetThinOutLabel(cls, k, true), c.menu[static_cast<std::size_t>(k)]);
        }
    }
}

// A range is first sample, last sample and interval. Row r stands for sample first + r * interval,
// and an interval of 0 counts every sample.
TEST(LoggingRowsTest, RowsOfARangeUnderThinning)
{
    const LoggingRowRange thinned{0, 999, 10};
    EXPECT_EQ(thinned.Count(), 100);
    EXPECT_EQ(thinned.SampleOfRow(3), 30);
    // The range's last sample is no row: the last row stands for 990.
    EXPECT_EQ(thinned.SampleOfRow(thinned.Count() - 1), 990);
    // 1000 is itself a multiple of the interval, so it gets a row: 1000 / 10 + 1 = 101, against
    // 999 / 10 + 1 = 100 above.
    EXPECT_EQ(LoggingRowRange({0, 1000, 10}).Count(), 101);
    EXPECT_EQ(LoggingRowRange({500, 999, 0}).Count(), 500);
    EXPECT_EQ(LoggingRowRange({500, 999, 0}).SampleOfRow(7), 507);
    // A last sample before the first gives an empty range, not a negative count.
    EXPECT_EQ(LoggingRowRange({5, 4, 0}).Count(), 0);
    // The mean of the last row stops at the range's end; never fewer than one sample.
    EXPECT_EQ(thinned.MeanSpan(0), 10);
    // Row 99 starts at sample 990 and the range's last sample is left out of the mean, so 999 -
    // 990 = 9 samples remain.
    EXPECT_EQ(thinned.MeanSpan(99), 9);
    // Here the last row starts on the range's last sample, so 990 - 990 = 0 is raised to 1 and a
    // mean never divides by zero.
    EXPECT_EQ(LoggingRowRange({0, 990, 10}).MeanSpan(99), 1);
}

// The section's start is rounded up to a row and its end rounded down, so only rows whose own
// sample lies inside are tinted. With interval 10, 25 gives row 3 (sample 30) and 78 gives row 7
// (sample 70).
TEST(LoggingRowsTest, SectionTintStartsAtTheNextKeptRow)
{
    struct Case {
        LoggingRowRange range;
        // Both rows are inclusive, so an empty section shows as startRow greater than endRow: 31
        // rounds up to row 4 and 38 down to row 3.
        std::int64_t start, end, startRow, endRow;
    };
    const Case cases[] = {
        {{0, 999, 10}, 25, 78, 3, 7},    // 25 lies between rows 2 and 3
        {{0, 999, 10}, 30, 80, 3, 8},    // on kept rows
        {{100, 999, 10}, 95, 135, 0, 3}, // before the first sample
        {{0, 999, 0}, 25, 78, 25, 78},   // no thinning
        {{0, 999, 10}, 31, 38, 4, 3},    // no kept row inside: nothing tinted
    };
    for (const Case& c : cases) {
        std::int64_t a = 0, b = 0;
        SectionRows(c.range, c.start, c.end, a, b);
        EXPECT_EQ(a, c.startRow) << c.start;
        EXPECT_EQ(b, c.endRow) << c.end;
    }
}

// Neighbouring marks share a sample on purpose (30, 40 and 50), so each shared row shows which of
// two marks takes precedence. A row without a mark gives -1.
TEST(LoggingRowsTest, RowIconsLaterMatchesWin)
{
    LoggingRowMarks m;
    m.startTrigger = 10;
    m.reference = true;
    m.sectionStart = 20;
    m.sectionEnd = 30;
    m.eventMarks = {30, 40};
    m.cursorA = 40;
    m.cursorB = 50;
    m.searchPoint = 50;
    EXPECT_EQ(LoggingRowIcon(m, 10), 5);
    EXPECT_EQ(LoggingRowIcon(m, 20), 3);
    EXPECT_EQ(LoggingRowIcon(m, 30), 2);  // the event mark over the section end
    EXPECT_EQ(LoggingRowIcon(m, 40), 0);  // cursor A over the event mark
    EXPECT_EQ(LoggingRowIcon(m, 50), 7);  // the search point over cursor B
    EXPECT_EQ(LoggingRowIcon(m, 11), -1);
    // Clearing reference takes away both marks at 40, the event mark and cursor A, while the start
    // trigger at 10 keeps its icon. Clearing iconShow below hides that one too.
    m.reference = false;
    EXPECT_EQ(LoggingRowIcon(m, 40), -1);
    EXPECT_EQ(LoggingRowIcon(m, 10), 5);
    m.iconShow = false;
    EXPECT_EQ(LoggingRowIcon(m, 10), -1);
}

// Form 2 is fixed point with eight decimals and an explicit plus sign. Form 1 is scientific with
// six decimals and no plus, so 12345.678 rounds to 1.234568E+04.
TEST(LoggingRowsTest, ValueForms)
{
    EXPECT_EQ(FormatLoggingValue(-1.5, 2), "-1.50000000");
    EXPECT_EQ(FormatLoggingValue(1.5, 2), "+1.50000000");
    EXPECT_EQ(FormatLoggingValue(12345.678, 1), "1.234568E+04");
}

// ---- Over recordings

class Host final : public IDocumentHost {
public:
    IMessageSink& Messages() override { return messages; }
    NullMessageSink messages;
};

// Gives each test a directory of its own, writes a recording there and opens it as a real
// document, so that the expected cell texts can be taken from the document's own readers.
class LoggingDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // The random suffix keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("quon-logging-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        // The document is released before its directory is removed, since some platforms refuse to
        // delete a file that is still held open.
        doc_.reset();
        // With an error code remove_all reports a failed removal there instead of throwing out of
        // the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // The returned reference is valid until TearDown or another Open replaces doc_. The checks are
    // EXPECT because the fatal ASSERT macros return without a value, which a function returning a
    // reference cannot do.
    CQuonDoc& Open(const Recording6121& spec)
    {
        const std::string path = (dir_ / "R0001.MEM").string();
        EXPECT_TRUE(WriteFile(path, Make6121(spec).Build()));
        doc_ = std::make_unique<CQuonDoc>(host_);
        EXPECT_TRUE(doc_->OnOpenDocument(path));
        return *doc_;
    }
    std::vector<std::string> Titles(const std::vector<LoggingColumn>& columns)
    {
        std::vector<std::string> t;
        for (const LoggingColumn& c : columns)
            t.push_back(c.title);
        return t;
    }

    std::filesystem::path dir_;
    // Declared before doc_ so that it is destroyed after the document that was constructed with
    // it.
    Host host_;
    std::unique_ptr<CQuonDoc> doc_;
};

// Channels scaled so that a code is a value: 1 V and 2 V per division of 1000 codes.
void Scaled(Recording6121& spec)
{
    spec.ranges = {"1V", "2V"};
    spec.countsPerDiv = 1000;
}

Recording6121 PairSpec()
{
    Recording6121 spec;
    spec.function = "RMS_REC";
    spec.channels = {0, 1};
    Scaled(spec);
    spec.logicDisplayCode = 1;
    // Two records of four values: each of the two channels stores a pair, not a single sample.
    spec.records = {{100, -100, 50, -50}, {300, -300, 70, -70}};
    // The two bytes differ in both nibbles, so a logic cell must change from row 0 to row 1
    // whichever nibble it reads.
    spec.logic = {0xF0, 0x0F};
    return spec;
}

TEST_F(LoggingDocTest, PairTabsGiveTwoColumnsOrOneWithMeanTitles)
{
    CQuonDoc& doc = Open(PairSpec());
    ASSERT_TRUE(doc.HasMaxMinPairs());
    const CWaveHeadInfo& head = doc.Header(0);
    LoggingShowFlags flags;
    // The fourth argument picks the tab, 0 for MAX and MIN, 1 for AVERAGE. The last one picks the
    // notation of the time column, where 0 is titled "Date" and 3 "Point".
    const auto maxMin = BuildLoggingColumns(head, flags, true, 0, 0);
    const auto average = BuildLoggingColumns(head, flags, true, 1, 0);
    // One time column, two analog channels and four logic columns; the MAX/MIN tab doubles all but
    // the time column.
    ASSERT_EQ(maxMin.size(), 1u + 4u + 8u);
    ASSERT_EQ(average.size(), 1u + 2u + 4u);
    EXPECT_EQ(maxMin[1].sub, LoggingMax);
    EXPECT_EQ(maxMin[2].sub, LoggingMin);
    // Both members of a channel stand side by side, before the next channel begins.
    EXPECT_EQ(maxMin[2].channel, 0);
    EXPECT_EQ(average[1].sub, LoggingAverage);
    const std::string name = head.GetAnalogChannelName(0, 0, 0);
    // rfind from position 0 can match only at the start, so this is a prefix test that leaves the
    // text after the bracket open.
    EXPECT_EQ(maxMin[1].title.rfind(name + " MAX[", 0), 0u) << maxMin[1].title;
    EXPECT_EQ(average[1].title.rfind(name + " AVERAGE[", 0), 0u) << average[1].title;
    // Logic columns of the AVERAGE tab read the maximum, and say so.
    const std::string logic = head.GetLogicChannelName(0, 0, 0, 0);
    EXPECT_EQ(average[3].kind, LoggingLogic);
    EXPECT_EQ(average[3].title.rfind(logic + " MAX:", 0), 0u) << average[3].title;
    EXPECT_EQ(average[0].title, "Date");

    // The AVERAGE column is the mean of both members; logic reads the maximum's nibble.
    CLoggingCellReader reader(doc);
    reader.Setup(average, {0, 1, 0}, {3, 2, false});
    std::vector<std::string> t;
    reader.ReadRows(0, 2, t);
    // Cells come row by row: two rows of seven columns, so column c of the second row is t[7 + c].
    ASSERT_EQ(t.size(), 14u);
    EXPECT_EQ(t[1], FormatLoggingValue(doc.GetAnalogValueByRecState(0, 0, 2), 2));
    EXPECT_EQ(t[7 + 1], FormatLoggingValue(doc.GetAnalogValueByRecState(0, 1, 2), 2));
    EXPECT_EQ(t[3], std::to_string(doc.GetLogicValueByRecState(0, 0, 2)));
    EXPECT_EQ(t[7 + 3], std::to_string(doc.GetLogicValueByRecState(0, 1, 2)));
    EXPECT_NE(t[3], t[7 + 3]);
}

TEST_F(LoggingDocTest, HiddenChannelsHaveNoColumn)
{
    CQuonDoc& doc = Open(PairSpec());
    LoggingShowFlags flags;
    flags.analog[0] = 0;
    flags.logic.fill(0);
    // The pair argument decides the kind of column, not the file: with false even this pair
    // recording gives a LoggingSingle column.
    const auto columns = BuildLoggingColumns(doc.Header(0), flags, false, 0, 3);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1].channel, 1);
    EXPECT_EQ(columns[1].sub, LoggingSingle);
    EXPECT_EQ(columns[0].title, "Point");
    // A notation code without a title of its own gives the placeholder.
    EXPECT_EQ(GetTimeColumnTitle(7), "---");
}

// Channel 0 holds k and channel 1 holds -3k, so a cell read from the wrong sample or channel shows
// a different value. -3k must fit 16 bits, which limits k to 10922.
Recording6121 RampSpec(int samples)
{
    Recording6121 spec;
    Scaled(spec);
    spec.channels = {0, 1};
    for (int k = 0; k < samples; ++k) {
        spec.records.push_back({static_cast<std::int16_t>(k), static_cast<std::int16_t>(-3 * k)});
        spec.logic.push_back(static_cast<std::uint8_t>(k & 1 ? 0x80 : 0x00));
    }
    return spec;
}

TEST_F(LoggingDocTest, CellsMatchTheDocumentReadersWithAndWithoutTheMean)
{
    CQuonDoc& doc = Open(RampSpec(100));
    LoggingShowFlags flags;
    const auto columns = BuildLoggingColumns(doc.Header(0), flags, false, 0, 3);
    ASSERT_GE(columns.size(), 3u);
    CLoggingCellReader reader(doc);
    std::vector<std::string> t;
    const std::size_t n = columns.size();

    reader.Setup(columns, {0, 99, 10}, {3, 2, false});
    // ReadRows takes a first row and a row count, so this is row 3 alone, which stands for sample
    // 30.
    reader.ReadRows(3, 1, t);
    // Guards the comparisons below: if the document read zeros everywhere, equal texts would prove
    // nothing.
    ASSERT_NE(doc.GetAnalogValueByRecState(1, 30, 0), 0.0);
    EXPECT_EQ(t[0], doc.FormatLoggingPosition(30, PositionSampleNumber, false, false));
    EXPECT_EQ(t[1], FormatLoggingValue(doc.GetAnalogValueByRecState(0, 30, 0), 2));
    EXPECT_EQ(t[2], FormatLoggingValue(doc.GetAnalogValueByRecState(1, 30, 0), 2));

    // Mean over 30 .. 39, and over the 9 samples 90 .. 98 of the last row.
    reader.Setup(columns, {0, 99, 10}, {3, 2, true});
    // Rows 3 to 9. Row 9 is the seventh one read, hence its cells start at 6 * n.
    reader.ReadRows(3, 7, t);
    ASSERT_EQ(t.size(), 7 * n);
    const auto mean = [&](int ch, int from, int count) {
        double s = 0;
        for (int i = from; i < from + count; ++i)
            s += doc.GetAnalogValueByRecState(ch, i, 0);
        return FormatLoggingValue(s / count, 2);
    };
    EXPECT_EQ(t[1], mean(0, 30, 10));
    EXPECT_EQ(t[2], mean(1, 30, 10));
    EXPECT_EQ(t[6 * n + 1], mean(0, 90, 9));
    // A notation the table does not know.
    reader.Setup(columns, {0, 99, 10}, {9, 2, false});
    reader.ReadRows(0, 1, t);
    EXPECT_EQ(t[0], "---");
}

TEST_F(LoggingDocTest, FvPulseChannelAtZeroReadsUnder)
{
    Recording6121 spec;
    Scaled(spec);
    spec.records = {{0, 0}, {1000, 0}, {-1000, 0}};
    spec.logic = {0, 0, 0};
    CQuonDoc& doc = Open(spec);
    CWaveHeadInfo& head = doc.Header(0);
    // The channel block is replaced in memory after opening; the document works on the same
    // header, so the assertion below sees the new channel type.
    head.Blocks.Store(BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "6141 F_V").Cell(16, "FREQUENCY"));
    ASSERT_TRUE(doc.IsFvPulseChannel(0));
    LoggingShowFlags flags;
    // With channel 1 and the logic hidden each row has two cells, so the analog cells are t[1],
    // t[3] and t[5].
    flags.analog[1] = 0;
    flags.logic.fill(0);
    const auto columns = BuildLoggingColumns(head, flags, false, 0, 3);
    ASSERT_EQ(columns.size(), 2u);
    CLoggingCellReader reader(doc);
    reader.Setup(columns, {0, 2, 0}, {3, 2, false});
    std::vector<std::string> t;
    reader.ReadRows(0, 3, t);
    ASSERT_GT(doc.GetAnalogValueByRecState(0, 1, 0), 0.0);
    EXPECT_EQ(t[1], "Under");  // 0
    EXPECT_EQ(t[3], FormatLoggingValue(doc.GetAnalogValueByRecState(0, 1, 0), 2));
    EXPECT_EQ(t[5], "Under");  // below 0
}

TEST_F(LoggingDocTest, RowsPastTheMappingReadAsZeroWithoutLeavingIt)
{
    // The header promises 50 samples; the file holds 3.
    Recording6121 spec = RampSpec(3);
    // Overrides only the length written to the header; the three records stay as they are.
    spec.dataLength = 50;
    CQuonDoc& doc = Open(spec);
    LoggingShowFlags flags;
    const auto columns = BuildLoggingColumns(doc.Header(0), flags, false, 0, 3);
    CLoggingCellReader reader(doc);
    // Rows stand for samples 0, 10, 20, 30 and 40. The mean of row 0 runs across the end of the
    // data, and the later rows lie wholly past it.
    reader.Setup(columns, {0, 49, 10}, {3, 2, true});
    std::vector<std::string> t;
    reader.ReadRows(0, 5, t);
    // Row 4, channel 0: none of the samples 40 to 48 is in the file, so their mean is 0.
    EXPECT_EQ(t[columns.size() * 4 + 1], FormatLoggingValue(0.0, 2));
}

}  // namespace
}  // namespace quon::test
