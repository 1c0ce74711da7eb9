// The printed value table of a logging window over small recordings: rows and pages, lines per row, the
// column titles and cells, and the header line, on a device whose text metrics are fixed.
#include "print/core/logging_print_layout.h"

#include "document/quon_doc.h"
#include "formats/header_cells.h"
#include "print/core/prt_graph_core.h"
#include "tests/print/core/recording_page_device.h"
#include "tests/support/lost_recording.h"
#include "tests/support/recording_document_host.h"
#include "tests/support/recording_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace quon {
namespace {

using test::RecordingDevice;

// On the recording device one page unit is one pixel, a text is 5 units a character and a line of the
// 6-point table font is 211 + 50 units high; the 10-point title line is 352.
class LoggingPrintLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("quon-logprint-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        settings.loggingMargin = {0, 0, 0, 0};
        view.analogShown.fill(1);
        view.logicShown.fill(0);
        view.timeKind = 3;
        view.formatValue = [](double v) { return "v" + std::to_string(static_cast<int>(v * 1000)); };
    }
    void TearDown() override
    {
        core.DetachPage();
        doc_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    CQuonDoc& Open(const test::Recording6121& spec)
    {
        const std::string path = (dir_ / "R0001.MEM").string();
        EXPECT_TRUE(test::WriteFile(path, test::Make6121(spec).Build()));
        doc_ = std::make_unique<CQuonDoc>(host_);
        EXPECT_TRUE(doc_->OnOpenDocument(path));
        view.doc = doc_.get();
        return *doc_;
    }
    static test::Recording6121 Ramp(int samples, int channels = 2, const std::string& function = "MEM")
    {
        test::Recording6121 spec;
        spec.function = function;
        spec.channels.clear();
        for (int c = 0; c < channels; ++c)
            spec.channels.push_back(c);
        spec.channelCount = channels;
        spec.ranges.assign(static_cast<std::size_t>(channels), "1V");
        spec.countsPerDiv = 1000;
        const int values = function == "MEM" ? 1 : 2;
        for (int k = 0; k < samples; ++k) {
            std::vector<std::int16_t> r;
            for (int c = 0; c < channels; ++c)
                for (int v = 0; v < values; ++v)
                    r.push_back(static_cast<std::int16_t>(v == 0 ? k + 10 * c : -(k + 10 * c)));
            spec.records.push_back(r);
            spec.logic.push_back(0);
        }
        return spec;
    }
    // Lays the job out on a sheet of `width` x `height` page units.
    bool Begin(int width, int height)
    {
        PageSetup setup;
        setup.pageRect = {0, 0, width, height};
        setup.sheetWidth = width;
        setup.sheetHeight = height;
        core.DetachPage();
        device = RecordingDevice{};
        core.AttachPage(&device, nullptr, setup);
        core.Bind(&doc_->Header(0), nullptr);
        return layout.Begin(core, settings, view, setup);
    }
    bool Draw(int page)
    {
        device.texts.clear();
        device.lines.clear();
        return layout.DrawPage(core, page);
    }
    bool Drawn(const std::string& text) const
    {
        return std::any_of(device.texts.begin(), device.texts.end(), [&](const auto& t) { return t.text == text; });
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> t;
        for (const LoggingPrintColumn& c : layout.Columns())
            t.push_back(c.title);
        return t;
    }

    std::filesystem::path dir_;
    test::RecordingDocumentHost host_;
    std::unique_ptr<CQuonDoc> doc_;
    CPrtGraphCore core;
    RecordingDevice device;
    LoggingPrintSettings settings;
    LoggingPrintView view;
    CLoggingPrintLayout layout;
};

TEST_F(LoggingPrintLayoutTest, RowsFollowTheIntervalAndTheLastRowIsTheLastSample)
{
    CQuonDoc& doc = Open(Ramp(1000));
    view.interval = 3;
    ASSERT_TRUE(Begin(3000, 6000));
    EXPECT_EQ(layout.RowCount(), 334);
    ASSERT_GT(layout.RowsPerPage(), 0);
    const int pages = layout.PageCount();
    EXPECT_EQ(pages, (334 + layout.RowsPerPage() - 1) / layout.RowsPerPage());
    const int lastRow = (334 - 1) % layout.RowsPerPage();
    EXPECT_EQ(layout.SampleOf(pages, lastRow), 999);
    EXPECT_EQ(layout.SampleOf(pages, lastRow + 1), -1);
    ASSERT_TRUE(Draw(pages));
    EXPECT_TRUE(Drawn(doc.FormatLoggingPosition(999, PositionSampleNumber, false, false)));
    EXPECT_FALSE(Drawn(doc.FormatLoggingPosition(1002, PositionSampleNumber, false, false)));
    // Page 2 starts where page 1 ended, whatever page was drawn before.
    ASSERT_TRUE(Draw(2));
    EXPECT_TRUE(Drawn(doc.FormatLoggingPosition(layout.RowsPerPage() * 3, PositionSampleNumber, false, false)));
}

TEST_F(LoggingPrintLayoutTest, ColumnsWrapOntoLinesAndTheTimeColumnSpansThem)
{
    // Six channels of maximum/minimum pairs printed with both values: twelve columns.
    Open(Ramp(20, 6, "RMS_REC"));
    view.both = true;
    // Time column 150 (ten digits), value columns 170: room for five beside the time column.
    ASSERT_TRUE(Begin(150 + 5 * 170 + 10, 6000));
    ASSERT_EQ(layout.TimeWidth(), 150);
    ASSERT_EQ(layout.ColumnWidth(), 170);
    EXPECT_EQ(layout.ColumnCount(), 12);
    EXPECT_EQ(layout.ColumnsPerLine(), 5);
    EXPECT_EQ(layout.LinesPerRow(), 3);
    const int lineHeight = layout.LineHeight();
    EXPECT_EQ(lineHeight, 261);
    EXPECT_EQ(layout.RowsPerPage(), (6000 - 352) / (3 * lineHeight + 100) - 1);
    ASSERT_TRUE(Draw(1));
    // Within the first sample block, the line separators start at the time column's right edge.
    const int top = layout.BlockTop(1);
    int separators = 0;
    for (const auto& l : device.lines) {
        if (l.from.y != l.to.y)
            continue;
        for (int k = 1; k < 3; ++k)
            if (l.from.y == top + k * lineHeight) {
                ++separators;
                EXPECT_EQ(std::min(l.from.x, l.to.x), 150);
                EXPECT_EQ(std::max(l.from.x, l.to.x), 150 + 5 * 170);
            }
    }
    EXPECT_EQ(separators, 2);
}

TEST_F(LoggingPrintLayoutTest, NoRoomForOneRowOrOneColumnGivesNoPages)
{
    Open(Ramp(50));
    struct Case {
        const char* what;
        Rect margins;  // mm
        int width, height;
    };
    const Case cases[] = {
        {"margins leave less than the titles and one row", {0, 20, 0, 20}, 3000, 4000 + 352 + 600},
        {"no height at all", {0, 30, 0, 30}, 3000, 6000},
        {"no value column beside the time column", {10, 0, 10, 0}, 2000 + 150 + 169, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.loggingMargin = c.margins;
        ASSERT_TRUE(Begin(c.width, c.height));
        EXPECT_EQ(layout.PageCount(), 0);
        EXPECT_EQ(layout.RowsPerPage(), 0);
        EXPECT_TRUE(Draw(1));
        EXPECT_TRUE(device.texts.empty());
    }
}

TEST_F(LoggingPrintLayoutTest, PairRecordingsPrintMeansOrBothValues)
{
    CQuonDoc& doc = Open(Ramp(10, 2, "RMS_REC"));
    ASSERT_TRUE(doc.HasMaxMinPairs());
    const std::string ch1 = doc.Header(0).GetAnalogChannelName(0, 0, 0);
    const std::string unit = doc.Header(0).GetChannelUnit(0, 0);

    view.both = false;
    ASSERT_TRUE(Begin(3000, 6000));
    ASSERT_EQ(layout.ColumnCount(), 2);
    EXPECT_EQ(Titles()[0], ch1 + " AVERAGE [" + unit + "]");
    ASSERT_TRUE(Draw(1));
    EXPECT_TRUE(Drawn(view.formatValue(doc.GetAnalogValueByRecState(0, 4, 2))));
    EXPECT_TRUE(Drawn(view.formatValue(0.0)));  // the mean of +k and -k

    view.both = true;
    ASSERT_TRUE(Begin(3000, 6000));
    ASSERT_EQ(layout.ColumnCount(), 4);
    EXPECT_EQ(Titles()[0], ch1 + " MAXIMUM [" + unit + "]");
    EXPECT_EQ(Titles()[1], ch1 + " MINIMUM [" + unit + "]");
    EXPECT_EQ(layout.Columns()[1].channel, 0);
    ASSERT_TRUE(Draw(1));
    const double max = doc.GetAnalogValueByRecState(0, 4, 0);
    ASSERT_GT(max, 0.0);
    EXPECT_TRUE(Drawn(view.formatValue(max)));
    EXPECT_TRUE(Drawn(view.formatValue(doc.GetAnalogValueByRecState(0, 4, 1))));

    // A recording of single values has no value word.
    Open(Ramp(10));
    ASSERT_TRUE(Begin(3000, 6000));
    EXPECT_EQ(Titles()[0], ch1 + " [" + doc_->Header(0).GetChannelUnit(0, 0) + "]");
}

TEST_F(LoggingPrintLayoutTest, FrequencyInputAtZeroPrintsUnderAndHiddenChannelsAreLeftOut)
{
    test::Recording6121 spec = Ramp(3);
    spec.records = {{0, 5}, {1000, 5}, {-1000, 5}};
    spec.logicDisplayCode = 1;
    CQuonDoc& doc = Open(spec);
    doc.Header(0).Blocks.Store(BlockGroup::Channel, 0, test::BlockBuilder("HC").Cell(2, "6141 F_V").Cell(16, "FREQUENCY"));
    ASSERT_TRUE(doc.IsFvPulseChannel(0));
    view.analogShown[1] = 0;
    view.logicShown[0] = 1;
    ASSERT_TRUE(Begin(3000, 6000));
    ASSERT_EQ(layout.ColumnCount(), 2);
    EXPECT_EQ(layout.Columns()[0].kind, LoggingPrintAnalog);
    EXPECT_EQ(layout.Columns()[1].kind, LoggingPrintLogic);
    EXPECT_EQ(Titles()[1], doc.Header(0).GetLogicUnitName(0, 0, 1) + "1");
    ASSERT_TRUE(Draw(1));
    const auto under = std::count_if(device.texts.begin(), device.texts.end(), [](auto& t) { return t.text == "Under"; });
    EXPECT_EQ(under, 2);  // 0 and below 0
    EXPECT_TRUE(Drawn(view.formatValue(doc.GetAnalogValueByRecState(0, 1, 0))));
}

TEST_F(LoggingPrintLayoutTest, HeaderLineNumbersPagesOnlyWhenThereAreSeveral)
{
    CQuonDoc& doc = Open(Ramp(300));
    const auto header = [&] {
        for (const auto& t : device.texts)
            if (t.text.rfind("Trigger:", 0) == 0)
                return t.text;
        return std::string();
    };
    // One page: no number, and the title of the document.
    ASSERT_TRUE(Begin(3000, 200000));
    ASSERT_EQ(layout.PageCount(), 1);
    ASSERT_TRUE(Draw(1));
    EXPECT_NE(header().find("Interval:"), std::string::npos) << header();
    EXPECT_NE(header().find("    < R0001.MEM >"), std::string::npos) << header();
    EXPECT_FALSE(std::any_of(device.texts.begin(), device.texts.end(), [](auto& t) { return t.text.find('/') != std::string::npos && t.text[0] == ' '; }));

    // Three pages: the second ends its header with " 2/3" at the right edge.
    const int rows = 100;
    ASSERT_TRUE(Begin(3000, 352 + (rows + 1) * (261 + 100) + 200));
    ASSERT_EQ(layout.RowsPerPage(), rows);
    ASSERT_EQ(layout.PageCount(), 3);
    ASSERT_TRUE(Draw(2));
    const auto number = std::find_if(device.texts.begin(), device.texts.end(), [](auto& t) { return t.text == " 2/3"; });
    ASSERT_NE(number, device.texts.end());
    EXPECT_EQ(number->at.x + 5 * 4, 3000);

    // Without a title there is no title part.
    doc.SetPathName("");
    ASSERT_TRUE(Begin(3000, 200000));
    ASSERT_TRUE(Draw(1));
    EXPECT_EQ(header().find('<'), std::string::npos) << header();
}

TEST_F(LoggingPrintLayoutTest, TimeColumnTitleAndWidthFollowTheTimeKind)
{
    Open(Ramp(5));
    struct Case {
        int kind;
        const char* title;
        int patternLength;
    };
    const Case cases[] = {{0, "Date", 29}, {1, "Time", 27}, {2, "Sec", 18}, {3, "Point", 10}, {7, "Date", 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        view.timeKind = c.kind;
        ASSERT_TRUE(Begin(3000, 6000));
        EXPECT_EQ(layout.TimeTitle(), c.title);
        EXPECT_EQ(layout.TimeWidth(), 5 * c.patternLength + 100);
        ASSERT_TRUE(Draw(1));
        EXPECT_TRUE(Drawn(c.title));
    }
}

// A page drawn after the recording changed on disk (written over at its size, or cut within its last page
// of the file) showed the other file's values, or zeros, as its own. It shows none: its times and titles
// stay, no value cell is drawn.
TEST_F(LoggingPrintLayoutTest, APageDrawnAfterTheRecordingChangedShowsNoValue)
{
    const auto values = [this] {
        return std::count_if(device.texts.begin(), device.texts.end(), [](const auto& t) { return t.text[0] == 'v'; });
    };
    for (const test::ChangedBy by : {test::ChangedBy::WrittenOverAtItsSize, test::ChangedBy::CutInLastPage}) {
        SCOPED_TRACE(test::ChangedByName(by));
        Open(Ramp(1000));
        const std::string path = doc_->GetPathName();
        // Reopened with a time of long ago, so that a change made at once gives the file another one.
        doc_.reset();
        ASSERT_TRUE(test::DateBack(path));
        doc_ = std::make_unique<CQuonDoc>(host_);
        ASSERT_TRUE(doc_->OnOpenDocument(path));
        view.doc = doc_.get();
        ASSERT_TRUE(Begin(3000, 6000));
        const int last = layout.PageCount();
        ASSERT_GE(last, 2);
        ASSERT_TRUE(Draw(last));
        ASSERT_GT(values(), 0);

        ASSERT_TRUE(test::ChangeRecording(by, path, doc_->GetDataOffset(0)));
        ASSERT_TRUE(Draw(last));
        EXPECT_EQ(values(), 0);
        EXPECT_TRUE(Drawn(doc_->FormatLoggingPosition(999, PositionSampleNumber, false, false)));
        for (const std::string& title : Titles())
            EXPECT_TRUE(Drawn(title)) << title;
        layout.End();
    }
}

}  // namespace
}  // namespace quon
