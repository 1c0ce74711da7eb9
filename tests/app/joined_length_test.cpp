// A joined recording ends where the shortest stretch after the aligned triggers ends, often before its
// first source does. Three sources of 300 records with triggers at 0, 50 and 100 join into 200 records:
// the logging print, the search window's date page and every other caller that asks for the recording's
// length take those 200, never the first source's 300.
#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "document/compose_wave_file.h"
#include "document/quon_doc.h"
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
#include <string>
#include <vector>

namespace quon::test {
namespace {

constexpr int kSourceRecords = 300;
constexpr int kJoinedRecords = 200;
constexpr long long kTriggers[] = {0, 50, 100};

// Channel 0 of every source climbs from 1000 and never reads 0, so a record read past the join stands out.
Recording6121 Source(const std::string& timePerDiv, long long trigger)
{
    Recording6121 spec;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = timePerDiv;
    spec.triggerPosition = trigger;
    spec.ranges = {"1V", "1V"};
    spec.countsPerDiv = 1000;
    for (int r = 0; r < kSourceRecords; ++r) {
        spec.records.push_back({static_cast<std::int16_t>(1000 + r), static_cast<std::int16_t>(-r)});
        spec.logic.push_back(static_cast<std::uint8_t>(r & 0xF0));
    }
    return spec;
}

class JoinedLengthTest : public AppTest {
protected:
    // Joins the three sources with the program's own synthesis and starts the program on the join, in
    // its time-axis window.
    void StartOnJoin(const std::string& timePerDiv = "1s")
    {
        std::vector<ComposeFileEntry> entries;
        for (std::size_t k = 0; k < std::size(kTriggers); ++k) {
            const std::string path = Path("S" + std::to_string(k + 1) + ".MEM");
            ASSERT_TRUE(WriteFile(path, Make6121(Source(timePerDiv, kTriggers[k])).Build()));
            entries.push_back({path, 0});
        }
        const std::string joined = Path("S1_LINK");
        ASSERT_TRUE(ComposeWaveFiles(joined, entries, messages));
        ASSERT_TRUE(Start({joined}));
        frame->show();
        auto* child = dynamic_cast<CAppWaveChildFrame*>(frame->GetMdiArea()->currentSubWindow());
        ASSERT_TRUE(child);
        view = child->GetPaneView(0);
        ASSERT_TRUE(view);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->IsImageValid(); }));
        doc = view->GetDocument();
        ASSERT_TRUE(doc);
        const CWaveHeadInfo& head = doc->Header(0);
        ASSERT_EQ(head.Joined, 1);
        ASSERT_EQ(head.DataLength, static_cast<std::uint32_t>(kJoinedRecords));
        ASSERT_EQ(head.GetTriggerPosition(), 0);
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

TEST_F(JoinedLengthTest, LoggingPrintHasARowForEveryJoinedRecordAndNoMore)
{
    StartOnJoin();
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
    EXPECT_EQ(layout.RowCount(), kJoinedRecords);
    ASSERT_GT(layout.RowsPerPage(), 0);
    const int pages = (kJoinedRecords + layout.RowsPerPage() - 1) / layout.RowsPerPage();
    EXPECT_EQ(layout.PageCount(), pages);
    EXPECT_EQ(offeredPages, pages);
    EXPECT_EQ(PdfPageCount(dir.filePath("table.pdf")), pages);
    EXPECT_TRUE(messages.texts.empty());
}

// 10 ms a record: the join spans 0 to 1.99 s after its trigger, its first source 2.99 s.
TEST_F(JoinedLengthTest, DatePageOffersTheJoinedRecordsAndTakesALaterTimeToTheLastOfThem)
{
    StartOnJoin();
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
              "[" + oneLine(doc->FormatDateTimeText(0, 0)) + "]-[" + oneLine(doc->FormatDateTimeText(kJoinedRecords - 1, 0)) + "]");

    // Within the join, past it but within the first source, and past both.
    const struct {
        const char* seconds;
        std::int64_t point;
    } targets[] = {{"1.5", 150}, {"2.5", kJoinedRecords - 1}, {"30", kJoinedRecords - 1}};
    for (const auto& t : targets) {
        TypeInto(page->TriggerEdit(2), QString::fromLatin1(t.seconds));
        QTest::mouseClick(dlg->NextButton(), Qt::LeftButton);
        EXPECT_EQ(view->GetSearchPoint(), t.point) << t.seconds;
    }
    EXPECT_FALSE(SaidNoResults());
}

// An externally sampled join: the page asks for a point, whose spin stops at the join's last record.
TEST_F(JoinedLengthTest, PointSpinOfAnExternallySampledJoinStopsAtItsLastRecord)
{
    StartOnJoin("EXT");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(doc->Header(0).IsExternalSampling());
    CSrchDlg* dlg = OpenDatePage();
    ASSERT_TRUE(dlg);
    QLineEdit* point = dlg->TimePage()->PointEdit();
    ASSERT_TRUE(point->isVisible());
    TypeInto(point, QString::number(kJoinedRecords - 2));
    auto* spin = dlg->TimePage()->findChild<QWidget*>(QStringLiteral("1140"));
    ASSERT_TRUE(spin);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(spin->findChild<QToolButton*>("up"), Qt::LeftButton);
    EXPECT_EQ(point->text().toInt(), kJoinedRecords - 1);
    QTest::mouseClick(dlg->NextButton(), Qt::LeftButton);
    EXPECT_EQ(view->GetSearchPoint(), kJoinedRecords - 1);
    EXPECT_FALSE(SaidNoResults());
}

// The callers whose count limits what they read: asked for more than the join holds, each stops at its last
// record. (The search window's range and the section cursor window take the count too, but only to cut
// ranges of the view, which never reach past the join.)
TEST_F(JoinedLengthTest, EveryOtherCallerEndsAtTheJoinsLastRecord)
{
    StartOnJoin();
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

    const std::vector<double> joinedResults = calculate(kJoinedRecords - 1);
    ASSERT_EQ(joinedResults.size(), static_cast<std::size_t>(kCalcItemCount));
    // Each caller's answer, and what it is on the join.
    const struct {
        const char* caller;
        std::function<double()> answer;
        double expected;
    } callers[] = {
        // The range 0 .. the first source's last record gives the results of the join's records.
        {"parameter calculation over a range past the join: minimum",
         [&] { return calculate(kSourceRecords - 1).at(CalcItemMinimum); }, joinedResults[CalcItemMinimum]},
        {"parameter calculation over a range past the join: average",
         [&] { return calculate(kSourceRecords - 1).at(CalcItemAverage); }, joinedResults[CalcItemAverage]},
        {"detail print of the whole recording: points", [&] { return double(print.GetPrintPointCount()); },
         kJoinedRecords},
    };
    for (const auto& c : callers)
        EXPECT_DOUBLE_EQ(c.answer(), c.expected) << c.caller;
}

}  // namespace
}  // namespace quon::test
