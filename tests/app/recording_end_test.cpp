// Where a recording ends for everything that asks for its length: at the records it holds, which can be
// fewer than its header's first block states. A joined recording ends where the shortest stretch after
// the aligned triggers ends, often before its first source, whose first block it carries: three sources
// of 300 records with triggers at 0, 50 and 100 join into 200. A recording cut short holds 200 of the 300
// records its header states, and the program opens what it holds. The logging print, the search window's
// date page and every other caller that asks for the length take those 200.
#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "document/compose_wave_file.h"
#include "document/quon_doc.h"
#include "formats/header_cells.h"
#include "frame_fixture.h"
#include "print/core/prt_graph_core.h"
#include "print/logging_print.h"
#include "print/prt_graph.h"
#include "print_job_watch.h"
#include "support/app_fixture.h"
#include "support/recording_builder.h"
#include "tools/core/calc_run.h"
#include "tools/srch_dlg.h"
#include "tools/srch_pages.h"
#include "views/logging/logging_child_frame.h"
#include "views/logging/logging_view.h"
#include "views/wave/wave_view.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quon::test {
namespace {

constexpr int kStatedRecords = 300;
constexpr int kHeldRecords = 200;
constexpr long long kTriggers[] = {0, 50, 100};

enum class Recording { Join, CutShort };
void PrintTo(Recording r, std::ostream* out) { *out << (r == Recording::Join ? "join" : "cut short"); }

// Channel 0 climbs from 1000 and never reads 0, so a record read past the end stands out.
Recording6121 Source(const std::string& timePerDiv, long long trigger, int records)
{
    Recording6121 spec;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = timePerDiv;
    spec.triggerPosition = trigger;
    spec.ranges = {"1V", "1V"};
    spec.countsPerDiv = 1000;
    spec.dataLength = kStatedRecords;
    for (int r = 0; r < records; ++r) {
        spec.records.push_back({static_cast<std::int16_t>(1000 + r), static_cast<std::int16_t>(-r)});
        spec.logic.push_back(static_cast<std::uint8_t>(r & 0xF0));
    }
    return spec;
}

class RecordingEndTest : public AppTest, public testing::WithParamInterface<Recording> {
protected:
    // Starts the program on the recording, in its time-axis window: the join of three sources made by the
    // program's own synthesis, or one recording cut short.
    void StartOnRecording(const std::string& timePerDiv = "1s")
    {
        std::string path;
        if (GetParam() == Recording::Join) {
            std::vector<ComposeFileEntry> entries;
            for (std::size_t k = 0; k < std::size(kTriggers); ++k) {
                const std::string source = Path("S" + std::to_string(k + 1) + ".MEM");
                ASSERT_TRUE(WriteFile(source, Make6121(Source(timePerDiv, kTriggers[k], kStatedRecords)).Build()));
                entries.push_back({source, 0});
            }
            path = Path("S1_LINK");
            ASSERT_TRUE(ComposeWaveFiles(path, entries, messages));
        } else {
            path = Path("CUT.MEM");
            ASSERT_TRUE(WriteFile(path, Make6121(Source(timePerDiv, 0, kHeldRecords)).Build()));
        }
        ASSERT_TRUE(Start({path}));
        frame->show();
        auto* child = dynamic_cast<CAppWaveChildFrame*>(frame->GetMdiArea()->currentSubWindow());
        ASSERT_TRUE(child);
        view = child->GetPaneView(0);
        ASSERT_TRUE(view);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->IsImageValid(); }));
        doc = view->GetDocument();
        ASSERT_TRUE(doc);
        const CWaveHeadInfo& head = doc->Header(0);
        ASSERT_EQ(head.Joined, GetParam() == Recording::Join ? 1 : 0);
        ASSERT_EQ(GetCellInt(head.FirstBlock(), 6), kStatedRecords);
        ASSERT_EQ(head.DataLength, static_cast<std::uint32_t>(kHeldRecords));
        ASSERT_EQ(head.GetTriggerPosition(), 0);
        // A recording cut short says so as it opens.
        EXPECT_EQ(messages.texts.size(), GetParam() == Recording::Join ? 0u : 1u);
        messages.texts.clear();
    }
    void Pick(const QString& path) { ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), path)) << path.toStdString(); }
    // Opens the search window from the View menu and clicks its DATE/TIME tab.
    CSrchDlg* OpenDatePage()
    {
        Pick("&View/S&earch");
        auto* dlg = dynamic_cast<CSrchDlg*>(frame->ToolDlg(ToolDlgSrch));
        EXPECT_TRUE(dlg && dlg->isVisible());
        if (!dlg)
            return nullptr;
        QTabBar* tabs = dlg->TabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(CSrchDlg::TabTime).center());
        EXPECT_EQ(tabs->currentIndex(), CSrchDlg::TabTime);
        return dlg;
    }
    // Types into a field as a user does: click, select all, type, Enter.
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    bool SaidNoResults() const
    {
        return std::find(messages.texts.begin(), messages.texts.end(), "No search results were found.") !=
               messages.texts.end();
    }

    CWaveView* view = nullptr;
    CQuonDoc* doc = nullptr;
};

TEST_P(RecordingEndTest, LoggingPrintHasARowForEveryRecordHeldAndNoMore)
{
    StartOnRecording();
    if (HasFatalFailure())
        return;
    Pick("&View/&Logging View");
    auto* logging = qobject_cast<CLoggingChildFrame*>(frame->GetMdiArea()->currentSubWindow());
    ASSERT_TRUE(logging);
    CLoggingView* table = logging->View();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->GetDocument(), doc);
    QPrinter& printer = printEngine.Printer();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("table.pdf"));
    int offeredPages = -1;
    table->runDialog = [&offeredPages](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (print)
            offeredPages = print->maxPage();
        return print != nullptr;
    };
    ModalWatcher modals;
    modals.Start();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(dir.filePath("table.pdf")); }));
    modals.Stop();

    const CLoggingPrintLayout& layout = printEngine.LoggingPrint().Layout();
    EXPECT_EQ(layout.RowCount(), kHeldRecords);
    ASSERT_GT(layout.RowsPerPage(), 0);
    const int pages = (kHeldRecords + layout.RowsPerPage() - 1) / layout.RowsPerPage();
    EXPECT_EQ(layout.PageCount(), pages);
    EXPECT_EQ(offeredPages, pages);
    EXPECT_EQ(PdfPageCount(dir.filePath("table.pdf")), pages);
    EXPECT_TRUE(messages.texts.empty());
}

// 10 ms a record: the records held span 0 to 1.99 s after the trigger, the header states 2.99 s.
TEST_P(RecordingEndTest, DatePageOffersTheRecordsHeldAndTakesALaterTimeToTheLastOfThem)
{
    StartOnRecording();
    if (HasFatalFailure())
        return;
    CSrchDlg* dlg = OpenDatePage();
    ASSERT_TRUE(dlg);
    CSrchTimePage* page = dlg->TimePage();
    EXPECT_EQ(page->TriggerRangeLabel()->text().toStdString(), "[00:00:00]-[00:00:01.99]");
    // The texts are the document's own, each on one line; where the date range ends is what counts.
    const auto oneLine = [](std::string text) {
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
            text.replace(at, 2, " ");
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    EXPECT_EQ(page->DateRangeLabel()->text().toStdString(),
              "[" + oneLine(doc->FormatDateTimeText(0, 0)) + "]-[" + oneLine(doc->FormatDateTimeText(kHeldRecords - 1, 0)) + "]");

    // Within the records held, past them but within those the header states, and past both.
    const struct {
        const char* seconds;
        std::int64_t point;
    } targets[] = {{"1.5", 150}, {"2.5", kHeldRecords - 1}, {"30", kHeldRecords - 1}};
    for (const auto& t : targets) {
        TypeInto(page->TriggerEdit(2), QString::fromLatin1(t.seconds));
        QTest::mouseClick(dlg->NextButton(), Qt::LeftButton);
        EXPECT_EQ(view->GetSearchPoint(), t.point) << t.seconds;
    }
    EXPECT_FALSE(SaidNoResults());
}

// An externally sampled recording: the page asks for a point, whose spin stops at the last record held.
TEST_P(RecordingEndTest, PointSpinOfAnExternallySampledRecordingStopsAtItsLastRecord)
{
    StartOnRecording("EXT");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(doc->Header(0).IsExternalSampling());
    CSrchDlg* dlg = OpenDatePage();
    ASSERT_TRUE(dlg);
    QLineEdit* point = dlg->TimePage()->PointEdit();
    ASSERT_TRUE(point->isVisible());
    TypeInto(point, QString::number(kHeldRecords - 2));
    auto* spin = dlg->TimePage()->findChild<QWidget*>(QStringLiteral("1140"));
    ASSERT_TRUE(spin);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(spin->findChild<QToolButton*>("up"), Qt::LeftButton);
    EXPECT_EQ(point->text().toInt(), kHeldRecords - 1);
    QTest::mouseClick(dlg->NextButton(), Qt::LeftButton);
    EXPECT_EQ(view->GetSearchPoint(), kHeldRecords - 1);
    EXPECT_FALSE(SaidNoResults());
}

// The callers whose count limits what they read: asked for more than the recording holds, each stops at its
// last record. (The printed time axis and the print sample readers take the count too, but only to cut ranges
// of the view, which never reach past the end; the search window and the section cursor window keep to the
// records their view shows.)
TEST_P(RecordingEndTest, EveryOtherCallerEndsAtTheLastRecordHeld)
{
    StartOnRecording();
    if (HasFatalFailure())
        return;
    const CWaveHeadInfo& head = doc->Header(0);

    // The results of channel 0 over records 0 .. `last`.
    const auto calculate = [&](std::int64_t last) {
        CalcRunInput in;
        in.doc = doc;
        in.head = &head;
        in.profile = &profile;
        in.start = 0;
        in.end = last;
        in.samplingPeriod = head.GetSamplingPeriod();
        in.settings.ItemFlags.fill(1);
        std::vector<double> values;
        NullProgressSink progress;
        const std::vector<CalcChannelJob> jobs = {{ChannelKindAnalog, 0, "CH1"}};
        RunCalculation(in, jobs, progress, [&](const CalcChannelJob&, const CalcResult& r) {
            for (int i = 0; i < kCalcItemCount; ++i)
                values.push_back(r.has[static_cast<std::size_t>(i)] ? r.value[static_cast<std::size_t>(i)] : -1e300);
        });
        return values;
    };
    // A detail print bound to the recording alone, as before a view is chosen.
    CPrtGraphCore print;
    print.Bind(&head, nullptr);

    const std::vector<double> heldResults = calculate(kHeldRecords - 1);
    ASSERT_EQ(heldResults.size(), static_cast<std::size_t>(kCalcItemCount));
    // Each caller's answer, and what it is over the records held.
    const struct {
        const char* caller;
        std::function<double()> answer;
        double expected;
    } callers[] = {
        // The range 0 .. the last record the header states gives the results of the records held.
        {"parameter calculation over a range past the end: minimum",
         [&] { return calculate(kStatedRecords - 1).at(CalcItemMinimum); }, heldResults[CalcItemMinimum]},
        {"parameter calculation over a range past the end: average",
         [&] { return calculate(kStatedRecords - 1).at(CalcItemAverage); }, heldResults[CalcItemAverage]},
        {"detail print of the whole recording: points", [&] { return double(print.GetPrintPointCount()); },
         kHeldRecords},
    };
    for (const auto& c : callers)
        EXPECT_DOUBLE_EQ(c.answer(), c.expected) << c.caller;
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordingEndTest, testing::Values(Recording::Join, Recording::CutShort),
                         [](const testing::TestParamInfo<Recording>& info) {
                             return info.param == Recording::Join ? "Join" : "CutShort";
                         });

}  // namespace
}  // namespace quon::test
