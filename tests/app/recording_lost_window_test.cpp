// A recording lost under the running program (cut short on disk, or unreadable as a pulled-out card is)
// while a reader of it runs from the program's own keys, buttons and menus: the time-axis view's End, the
// parameter calculation, a search, the XY window's redraw, the logging window's paint at its end, Convert
// All and the detail print to a PDF file. The program goes on, says once which file changed or can no
// longer be read, shows nothing of the lost part as the recording's values, leaves a target as it was,
// and closes that recording's windows; another recording's window stays.
// A recording changed under the program where no read faults (cut within its last page, written over in
// place, renamed over) is found as it happens, with nothing read from it shown meanwhile; the program's
// own header save is no change. A loss that comes while a draw, a print preview, a progress window or a
// window switch runs a nested event loop is told once that loop is over, in a box that takes Enter, and
// its windows close with nothing of theirs at work.
#include "app/app_wave_child_frame.h"
#include "app/convert_commands.h"
#include "app/doc_template.h"
#include "app/file_dlg.h"
#include "app/main_frame.h"
#include "app/wave_batch_convert_dlg.h"
#include "app/wave_file_save_dlg.h"
#include "common/program_end.h"
#include "document/quon_doc.h"
#include "platform/color_list_ctrl.h"
#include "platform/message_box_sink.h"
#include "print/detail_print_dlg.h"
#include "print/print_preview_wnd.h"
#include "print_job_watch.h"
#include "save_commands.h"
#include "print/wave_print_dlg.h"
#include "settings/channel_settings_dlg.h"
#include "settings/comment_edit.h"
#include "support/app_fixture.h"
#include "support/lost_recording.h"
#include "support/message_box_answers.h"
#include "support/modal_dialog.h"
#include "support/recording_builder.h"
#include "tools/calc_dlg.h"
#include "tools/csr_dlg.h"
#include "tools/core/srch_thread.h"
#include "tools/srch_dlg.h"
#include "tools/srch_pages.h"
#include "views/logging/logging_child_frame.h"
#include "views/logging/logging_list_ctrl.h"
#include "views/logging/logging_view.h"
#include "views/wave/wave_view.h"
#include "views/xy/xy_child_frame.h"
#include "views/xy/xy_tool_bar.h"
#include "views/xy/xy_view.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace quon::test {
namespace {

constexpr int kRecords = 40000;  // many pages, far past the first screen
constexpr int kLongJobRecords = 2000000;  // a conversion of which the progress window shows a while

Bytes LongRecording(int records = kRecords)
{
    Recording6121 spec;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = "1s";
    spec.ranges = {"1V", "1V"};
    spec.countsPerDiv = 1000;
    for (int r = 0; r < records; ++r) {
        spec.records.push_back({static_cast<std::int16_t>(1000 + r % 3000), static_cast<std::int16_t>(-r % 2000)});
        spec.logic.push_back(static_cast<std::uint8_t>(r & 0xF0));
    }
    return Make6121(spec).Build();
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecordingLostWindowTest;

// A reader of the lost recording run as the user runs it: the window the recording is open in, and the
// run, which calls `lose` once the command has what it needs and before it reads the recording.
struct ReaderCase {
    const char* name;
    int frameType;
    void (RecordingLostWindowTest::*run)(const std::function<void()>& lose);
    // The file the job writes, made beforehand; none for a reader that writes nothing.
    const char* target;
};

// The program with recordings open in windows, each found by its path.
class RecordingWindowsTest : public AppTest {
protected:
    QMdiSubWindow* Active() const { return frame->GetMdiArea()->currentSubWindow(); }
    // The open documents, by their windows.
    std::vector<const CQuonDoc*> OpenDocs() const
    {
        std::vector<const CQuonDoc*> docs;
        for (QMdiSubWindow* window : frame->GetMdiArea()->subWindowList())
            if (IOpenDocument* open = DocumentOfWindow(window); open && open->GetQuonDoc())
                docs.push_back(open->GetQuonDoc());
        return docs;
    }
    // The main window's keys reach the window's commands only while it is the active one.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, key, modifiers);
    }
    // The calculation window (Ctrl+M) set to calculate over the whole recording; null when it did not open.
    CCalcDlg* CalculationOverAll()
    {
        Press(Qt::Key_M, Qt::ControlModifier);
        auto* dlg = dynamic_cast<CCalcDlg*>(frame->ToolDlg(ToolDlgCalc));
        if (!dlg || !dlg->IsCreated())
            return nullptr;
        QTest::mouseClick(dlg->RangeRadio(CCalcDlg::RangeAll), Qt::LeftButton);
        return dlg;
    }
    // Runs `lose` at the first turn of a nested loop while long work lets events through (a draw's Esc
    // poll, a page of a preview, a progress window's pump) and `when` holds.
    void LoseInsideTheLoop(std::function<void()> lose, std::function<bool()> when = {})
    {
        // A draw lets events through only some time after its last poll.
        QTest::qWait(50);
        pendingLoss = std::move(lose);
        lossDue = std::move(when);
        PostProbe();
    }
    bool lostInside = false;

private:
    void PostProbe()
    {
        QMetaObject::invokeMethod(&probes, [this] {
            if (!LongWorkRunning() || (lossDue && !lossDue())) {
                PostProbe();
                return;
            }
            pendingLoss();
            lostInside = true;
        }, Qt::QueuedConnection);
    }
    std::function<void()> pendingLoss;
    std::function<bool()> lossDue;
    QObject probes;
};

class RecordingLostWindowTest : public RecordingWindowsTest, public testing::WithParamInterface<std::tuple<int, LostBy>> {
public:
    // ---- The readers ----
    void EndInTheTimeAxisView(const std::function<void()>& lose)
    {
        auto* window = dynamic_cast<CAppWaveChildFrame*>(Active());
        ASSERT_TRUE(window);
        CWaveView* view = window->GetPaneView(0);
        ASSERT_TRUE(view);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
        lose();
        QTest::keyClick(view, Qt::Key_End);
    }
    void CalculationAll(const std::function<void()>& lose)
    {
        CCalcDlg* dlg = CalculationOverAll();
        ASSERT_TRUE(dlg);
        lose();
        QTest::mouseClick(dlg->CalcButton(), Qt::LeftButton);
        // No value calculated from it is listed, nor the range it was asked over.
        EXPECT_FALSE(dlg->RangeLabel()->text().contains(QStringLiteral("A.MEM"))) << dlg->RangeLabel()->text().toStdString();
        const QAbstractItemModel* list = dlg->List()->model();
        for (int row = 0; row < list->rowCount(); ++row)
            for (int column = 1; column < list->columnCount(); ++column) {
                const QString cell = list->index(row, column).data().toString();
                EXPECT_TRUE(cell.isEmpty() || cell == QStringLiteral("---")) << row << "," << column << ": " << cell.toStdString();
            }
    }
    void SearchMaxAll(const std::function<void()>& lose)
    {
        auto* window = dynamic_cast<CAppWaveChildFrame*>(Active());
        ASSERT_TRUE(window);
        QPointer<CWaveView> view = window->GetPaneView(0);
        ASSERT_TRUE(view);
        const std::int64_t before = view->GetSearchPoint();
        frame->Action(kToolDlgCommands[ToolDlgSrch])->trigger();
        auto* dlg = dynamic_cast<CSrchDlg*>(frame->ToolDlg(ToolDlgSrch));
        ASSERT_TRUE(dlg && dlg->IsCreated());
        dlg->TabBar()->setCurrentIndex(CSrchDlg::TabMax);
        QComboBox* method = dlg->MaxPage()->MethodCombo();
        method->setCurrentIndex(SrchModeMax);
        emit method->activated(SrchModeMax);
        auto* all = dlg->findChild<QRadioButton*>(QStringLiteral("srchAll"));
        ASSERT_TRUE(all);
        QTest::mouseClick(all, Qt::LeftButton);
        lose();
        QTest::mouseClick(dlg->NextButton(), Qt::LeftButton);
        // No hit in it is taken.
        if (view) {
            EXPECT_EQ(view->GetSearchPoint(), before);
        }
    }
    void XyRedraw(const std::function<void()>& lose)
    {
        auto* xy = qobject_cast<CXyChildFrame*>(Active());
        ASSERT_TRUE(xy);
        CXyView* view = xy->View();
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }, 10000));
        lose();
        xy->Action(ID_REFRESH)->trigger();
    }
    void LoggingPaintAtItsEnd(const std::function<void()>& lose)
    {
        auto* logging = qobject_cast<CLoggingChildFrame*>(Active());
        ASSERT_TRUE(logging);
        CLoggingListCtrl* list = logging->View()->List();
        lose();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        list->viewport()->grab();
    }
    void ConvertAllToCsv(const std::function<void()>& lose)
    {
        app->ConvertCommands()->runFileDialog = [this, lose](QFileDialog& d) {
            auto& save = static_cast<CWaveFileSaveDlg&>(d);
            save.selectNameFilter(save.nameFilters()[0]);
            emit save.filterSelected(save.selectedNameFilter());
            save.selectFile(QString::fromStdString(Path(target)));
            lose();
            save.done(QDialog::Accepted);
            return save.result();
        };
        Press(Qt::Key_S, Qt::ControlModifier);
    }
    // The printer set to the target as a PDF file; the screen print dialog's OK.
    void ScreenPrintToPdf(const std::function<void()>& lose)
    {
        QPrinter& printer = printEngine.Printer();
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(Path(target)));
        const bool shown = WithModalDialog<CWavePrintDlg>([this] { Press(Qt::Key_P, Qt::ControlModifier); },
                                                          [lose](CWavePrintDlg& dialog) {
                                                              lose();
                                                              dialog.accept();
                                                          });
        EXPECT_TRUE(shown);
    }
    void DetailPrintMetaFiles(const std::function<void()>& lose)
    {
        onFileDialog = [this, lose](QFileDialog& d) {
            d.selectFile(QString::fromStdString(Path(target)));
            lose();
            return int(QDialog::Accepted);
        };
        const bool shown = WithModalDialog<CDetailPrintDlg>(
            [this] { Press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier); },
            [](CDetailPrintDlg& dialog) {
                ASSERT_TRUE(dialog.MetaFilesButton()->isEnabled());
                dialog.MetaFilesButton()->click();
            });
        EXPECT_TRUE(shown);
    }
    // Ctrl+C with the capture settings of the program's dialog: a metafile to a file chosen in the file
    // dialog, or a bitmap to the clipboard.
    void CaptureMetafileToAFile(const std::function<void()>& lose)
    {
        app->Settings().CaptureDevice = 1;
        app->Settings().CaptureMethod = 0;
        onFileDialog = [this, lose](QFileDialog& d) {
            d.selectFile(QString::fromStdString(Path(target)));
            lose();
            return int(QDialog::Accepted);
        };
        Press(Qt::Key_C, Qt::ControlModifier);
    }
    void CaptureBitmapToTheClipboard(const std::function<void()>& lose)
    {
        app->Settings().CaptureDevice = 0;
        app->Settings().CaptureMethod = 1;
        QGuiApplication::clipboard()->clear();
        lose();
        Press(Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        EXPECT_FALSE(data && data->hasImage());
    }
    void DetailPrintToPdf(const std::function<void()>& lose)
    {
        const bool shown = WithModalDialog<CDetailPrintDlg>(
            [this] { Press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier); },
            [this, lose](CDetailPrintDlg& dialog) {
                ChooseDetailPrintPdf(dialog, QString::fromStdString(Path(target)));
                lose();
                dialog.accept();
            });
        EXPECT_TRUE(shown);
    }

    std::string target;
    std::function<int(QFileDialog&)> onFileDialog;
};

const ReaderCase kReaders[] = {
    {"End in the time-axis view", FrameWave, &RecordingLostWindowTest::EndInTheTimeAxisView, nullptr},
    {"calculation All", FrameWave, &RecordingLostWindowTest::CalculationAll, nullptr},
    {"search MAX All", FrameWave, &RecordingLostWindowTest::SearchMaxAll, nullptr},
    {"XY redraw", FrameXy, &RecordingLostWindowTest::XyRedraw, nullptr},
    {"logging paint at its end", FrameLogging, &RecordingLostWindowTest::LoggingPaintAtItsEnd, nullptr},
    {"Convert All to CSV", FrameWave, &RecordingLostWindowTest::ConvertAllToCsv, "A.CSV"},
    {"detail print to PDF", FrameWave, &RecordingLostWindowTest::DetailPrintToPdf, "A.pdf"},
    {"detail print metafiles", FrameXy, &RecordingLostWindowTest::DetailPrintMetaFiles, "A.emf"},
    {"time-axis screen print to PDF", FrameWave, &RecordingLostWindowTest::ScreenPrintToPdf, "A.pdf"},
    {"XY screen print to PDF", FrameXy, &RecordingLostWindowTest::ScreenPrintToPdf, "A.pdf"},
    {"time-axis capture metafile to a file", FrameWave, &RecordingLostWindowTest::CaptureMetafileToAFile, "A.emf"},
    {"XY capture bitmap to the clipboard", FrameXy, &RecordingLostWindowTest::CaptureBitmapToTheClipboard, nullptr},
};

TEST_P(RecordingLostWindowTest, ToldOnceNothingOfItKeptAndOnlyItsWindowsClose)
{
    const ReaderCase& reader = kReaders[std::get<0>(GetParam())];
    const LostBy by = std::get<1>(GetParam());
    const std::string lostPath = Path("A.MEM");
    const std::string keptPath = Path("B.MEM");
    ASSERT_TRUE(WriteFile(lostPath, LongRecording()));
    ASSERT_TRUE(WriteFile(keptPath, LongRecording()));
    const std::string old = "what was there before";
    if (reader.target) {
        target = reader.target;
        std::ofstream(Path(target), std::ios::binary) << old;
    }
    ASSERT_TRUE(Start({keptPath}, [this](AppParts& parts) {
        parts.runFileDialog = [this](QFileDialog& d) { return onFileDialog ? onFileDialog(d) : int(QDialog::Rejected); };
    }));
    frame->show();
    app->Settings().FrameType = reader.frameType;
    ASSERT_TRUE(app->OpenDocumentFile(lostPath));
    QCoreApplication::processEvents();
    ASSERT_TRUE(WindowOf(lostPath) && WindowOf(keptPath));
    ASSERT_EQ(WindowOf(lostPath), Active());
    IOpenDocument* open = DocumentOfWindow(Active());
    const CQuonDoc* lost = open ? open->GetQuonDoc() : nullptr;
    ASSERT_TRUE(lost);
    ASSERT_TRUE(messages.texts.empty());

    bool lostNow = false;
    const auto lose = [&] {
        lostNow = LoseRecording(by, lostPath, lost->GetDataOffset(0), std::filesystem::file_size(lostPath),
                                lost->GetSampleData(0) - lost->GetDataOffset(0));
    };
    (this->*reader.run)(lose);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(lostNow);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !WindowOf(lostPath); }, 10000));
    EXPECT_EQ(messages.texts, std::vector<std::string>{std::string(kRecordingLostText) + "\n\n" + lostPath});
    const std::vector<const CQuonDoc*> docs = OpenDocs();
    EXPECT_EQ(std::count(docs.begin(), docs.end(), lost), 0);
    EXPECT_TRUE(WindowOf(keptPath));
    // The target as it was, and nothing new beside it but the view settings of the lost recording, kept
    // for its next open as its close would have kept them.
    std::vector<std::string> expected = {"A.MEM", "A_MEM.HPS", "B.MEM"};
    if (reader.target) {
        EXPECT_EQ(ReadAll(Path(target)), old);
        expected.push_back(target);
    }
    std::vector<std::string> entries;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        entries.push_back(name.toStdString());
    std::sort(expected.begin(), expected.end());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, expected);
    // Nothing more is said of it later.
    QTest::qWait(300);
    EXPECT_EQ(messages.texts.size(), 1u);
}

// The parameter calculation and a search that lose their recording while they run read the rest as zeros;
// their polls stop them there, as a Cancel does, rather than at the end of the recording. Nothing of it is
// listed or taken as the search point, and it is said once.
class RecordingLostWhileItRuns : public RecordingLostWindowTest {};

TEST_F(RecordingLostWhileItRuns, TheRunStopsWhereItWasLostAndSaysSoOnce)
{
    // Many blocks of the engines' reads, each held a while, so that a run that goes on to the end of the
    // recording takes seconds.
    constexpr long long kBlocks = 160;
    constexpr long long kRecordsOfIt = kBlocks * 16384;
    Recording6121 spec;
    spec.dataLength = kRecordsOfIt;
    RecordingBuilder rec = Make6121(spec);
    rec.Data(Bytes(static_cast<std::size_t>(kRecordsOfIt) * 5, 0));  // two channels and a logic byte
    const Bytes bytes = rec.Build();
    const struct {
        const char* name;
        void (RecordingLostWindowTest::*run)(const std::function<void()>& arm);
    } runs[] = {{"calculation All", &RecordingLostWindowTest::CalculationAll},
                {"search MAX All", &RecordingLostWindowTest::SearchMaxAll}};
    ASSERT_TRUE(Start());
    frame->show();
    int n = 0;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        messages.texts.clear();
        const std::string path = Path("L" + std::to_string(++n) + ".MEM");
        ASSERT_TRUE(WriteFile(path, bytes));
        app->Settings().FrameType = FrameWave;
        ASSERT_TRUE(app->OpenDocumentFile(path));
        QCoreApplication::processEvents();
        ASSERT_EQ(WindowOf(path), Active());
        const CQuonDoc* doc = DocumentOfWindow(Active())->GetQuonDoc();
        ASSERT_TRUE(doc);

        // The first block read cuts the recording in its data; the blocks read after it are counted.
        std::atomic<bool> lost{false};
        std::atomic<int> readAfter{0};
        const auto onBlock = [&](std::uint32_t) {
            if (!lost.exchange(true)) {
                LoseRecording(LostBy::CutInData, path, doc->GetDataOffset(0), std::filesystem::file_size(path),
                              doc->GetSampleData(0) - doc->GetDataOffset(0));
                return;
            }
            ++readAfter;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        };
        const auto arm = [&] {
            if (auto* calc = dynamic_cast<CCalcDlg*>(frame->ToolDlg(ToolDlgCalc)))
                calc->CalcBlockHook = onBlock;
            if (auto* search = dynamic_cast<CSrchDlg*>(frame->ToolDlg(ToolDlgSrch)))
                search->SearchBlockHook = onBlock;
        };
        (this->*run.run)(arm);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(lost);
        EXPECT_LT(readAfter, kBlocks / 2);

        ASSERT_TRUE(QTest::qWaitFor([&] { return !WindowOf(path); }, 10000));
        QTest::qWait(300);
        EXPECT_EQ(messages.texts, std::vector<std::string>{std::string(kRecordingLostText) + "\n\n" + path});
        // The hooks hold this round's names.
        if (auto* calc = dynamic_cast<CCalcDlg*>(frame->ToolDlg(ToolDlgCalc)))
            calc->CalcBlockHook = nullptr;
        if (auto* search = dynamic_cast<CSrchDlg*>(frame->ToolDlg(ToolDlgSrch)))
            search->SearchBlockHook = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, RecordingLostWindowTest,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kReaders))),
                                          testing::Values(LostBy::CutToHeader, LostBy::CutInData, LostBy::Unreadable)),
                         [](const auto& info) {
                             std::string name = std::string(kReaders[std::get<0>(info.param)].name) + " " +
                                                LostByName(std::get<1>(info.param));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// ---- A recording changed under the program where no read faults ----

// The window a changed recording is seen in: the logging window at its end, or a time-axis window with the
// "Time-Axis Cursor" window and cursor A on the last record.
enum class SeenIn { Logging, CursorWindow };

class RecordingChangedWindowTest : public RecordingWindowsTest,
                                   public testing::WithParamInterface<std::tuple<ChangedBy, SeenIn, bool>> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        changedPath = Path("A.MEM");
        keptPath = Path("B.MEM");
        ASSERT_TRUE(WriteFile(changedPath, LongRecording()));
        ASSERT_TRUE(WriteFile(keptPath, LongRecording()));
        ASSERT_TRUE(DateBack(changedPath));
        ASSERT_TRUE(Start({keptPath}, [this](AppParts& parts) {
            parts.runChannelSettings = MakeChannelSettingsRunner(profile, dir.path().toStdString() + "/");
        }));
        frame->show();
    }

    // Opens the changed recording in a window of `kind` as the active one.
    void OpenChanged(int kind)
    {
        app->Settings().FrameType = kind;
        ASSERT_TRUE(app->OpenDocumentFile(changedPath));
        QCoreApplication::processEvents();
        ASSERT_TRUE(WindowOf(changedPath) && WindowOf(keptPath));
        ASSERT_EQ(WindowOf(changedPath), Active());
        IOpenDocument* open = DocumentOfWindow(Active());
        doc = open ? open->GetQuonDoc() : nullptr;
        ASSERT_TRUE(doc);
    }
    void OpenInLogging()
    {
        OpenChanged(FrameLogging);
        auto* window = qobject_cast<CLoggingChildFrame*>(Active());
        ASSERT_TRUE(window);
        logging = window->View()->List();
        logging->setFocus();
        QTest::keyClick(logging, Qt::Key_End);
    }
    void OpenWithCursorWindow()
    {
        OpenChanged(FrameWave);
        auto* window = dynamic_cast<CAppWaveChildFrame*>(Active());
        ASSERT_TRUE(window);
        CWaveView* view = window->GetPaneView(0);
        ASSERT_TRUE(view);
        frame->Action(kToolDlgCommands[ToolDlgCsr])->trigger();
        cursors = dynamic_cast<CCsrDlg*>(frame->ToolDlg(ToolDlgCsr));
        ASSERT_TRUE(cursors && cursors->IsCreated());
        view->ShowCursor(0, true, true, true, true);
        view->SetTimeCursor(0, kRecords - 1, true, true);
        cursors->UpdateValues();
    }
    // What the window shows of the recording now: the logging rows in view, or the values of the cursor
    // window's cells; a cell that shows nothing ("---") is left out.
    std::string Shown() const
    {
        std::string shown;
        if (logging) {
            const std::int64_t top = logging->TopRow();
            for (std::int64_t row = top; row < std::min(top + logging->RowsPerPage(), logging->ItemCount()); ++row)
                for (const std::string& text : logging->RowTexts(row))
                    shown += text;
        }
        if (cursors) {
            const CColorListCtrl& list = *cursors->List();
            for (int row = 0; row < list.GetRowCount(); ++row)
                for (int column = 1; column <= 4; ++column)
                    if (const QString text = list.GetRowText(row, column); text != QStringLiteral("---"))
                        shown += text.toStdString() + " ";
        }
        return shown;
    }
    // What the window shows once it has looked at the recording again, as its next paint or cursor move does.
    std::string Refreshed()
    {
        if (logging)
            logging->viewport()->grab();
        if (cursors)
            cursors->UpdateValues();
        return Shown();
    }

    std::string changedPath;
    std::string keptPath;
    const CQuonDoc* doc = nullptr;
    QPointer<CLoggingListCtrl> logging;
    QPointer<CCsrDlg> cursors;
};

// Left alone, the program learns of the change as it happens (no window comes to the front, no job reads
// the file), says so once and closes the recording's windows; at that moment its window shows nothing read
// from the changed file. A user who looks at the recording at once, before the program could have heard
// of the change, sees nothing of it either.
TEST_P(RecordingChangedWindowTest, FoundAsItHappensWithNothingOfItShown)
{
    const auto [by, seenIn, lookedAtOnce] = GetParam();
    if (seenIn == SeenIn::Logging)
        OpenInLogging();
    else
        OpenWithCursorWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Shown(), "");
    messages.context = [this] { return Refreshed(); };

    ASSERT_TRUE(ChangeRecording(by, changedPath, doc->GetDataOffset(0)));
    if (lookedAtOnce) {
        if (logging)
            QTest::keyClick(logging, Qt::Key_Up);
        if (cursors)
            cursors->OnSpinDelta(CCsrDlg::IDC_SPIN_A, 1, false);
        EXPECT_EQ(Refreshed(), "");
    }

    ASSERT_TRUE(QTest::qWaitFor([&] { return !WindowOf(changedPath); }, 10000));
    EXPECT_EQ(messages.texts, std::vector<std::string>{std::string(kRecordingLostText) + "\n\n" + changedPath});
    EXPECT_EQ(messages.contexts, std::vector<std::string>{""});
    EXPECT_TRUE(WindowOf(keptPath));
    QTest::qWait(300);
    EXPECT_EQ(messages.texts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Changes, RecordingChangedWindowTest,
                         testing::Combine(testing::Values(ChangedBy::CutInLastPage, ChangedBy::WrittenOverAtItsSize,
                                                          ChangedBy::RenamedOver),
                                          testing::Values(SeenIn::Logging, SeenIn::CursorWindow), testing::Bool()),
                         [](const auto& info) {
                             std::string name = std::string(ChangedByName(std::get<0>(info.param))) +
                                                (std::get<1>(info.param) == SeenIn::Logging ? " logging" : " cursor window") +
                                                (std::get<2>(info.param) ? " looked at at once" : " left alone");
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The program's own header save writes into the open recording in place, and a second name linked to the
// file changes nothing of it: neither is taken for a change, and the recording's values still show.
using RecordingUnchangedWindowTest = RecordingChangedWindowTest;
TEST_F(RecordingUnchangedWindowTest, ItsOwnHeaderSaveAndASecondNameAreNoChange)
{
    OpenWithCursorWindow();
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = Shown();
    ASSERT_NE(before, "");
    SaveChannelCommentIntoHeader(frame, QStringLiteral("saved"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(messages.texts.size(), 1u);  // the question
    ASSERT_NE(ReadAll(changedPath).find("saved"), std::string::npos);
    ASSERT_EQ(::link(changedPath.c_str(), Path("A2.MEM").c_str()), 0);

    // Time for the system's word of both to come.
    QTest::qWait(1000);
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(WindowOf(changedPath));
    EXPECT_EQ(Refreshed(), before);
}

// The very bytes copied over the open recording as `cp` copies them: cut to nothing, then written again. A
// redraw between reads past the cut and shows nothing of it; the file is then judged the same as it was,
// so nobody is told, the window stays and shows the recording again.
using RecordingCopiedOverWindowTest = RecordingChangedWindowTest;
TEST_F(RecordingCopiedOverWindowTest, TheSameBytesCopiedOverItWhileARedrawReadsPastTheCutKeepIt)
{
    OpenInLogging();
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = Shown();
    ASSERT_NE(before, "");
    const std::string bytes = ReadAll(changedPath);
    ASSERT_EQ(::truncate(changedPath.c_str(), 0), 0);
    EXPECT_EQ(Refreshed(), "");
    ASSERT_TRUE(WriteFile(changedPath, Bytes(bytes.begin(), bytes.end())));

    EXPECT_TRUE(QTest::qWaitFor([&] { return Refreshed() == before; }, 10000));
    // Time for a box or a close to come, were either to.
    QTest::qWait(500);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_TRUE(WindowOf(changedPath));
    EXPECT_EQ(Refreshed(), before);
}

// ---- A loss that comes while a draw, a preview, a job or a window switch runs a nested loop ----

class LostInsideANestedLoopTest;

struct NestedLoopCase {
    const char* name;
    // The user's command, during whose nested loop the recording is lost (through LoseInsideTheLoop).
    void (LostInsideANestedLoopTest::*run)();
};

// The program shows its real message boxes, which the user answers with Enter.
class LostInsideANestedLoopTest : public RecordingWindowsTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        RecordingWindowsTest::SetUp();
        keptPath = Path("KEPT.MEM");
        lostPaths = {Path("A.MEM"), Path("B.MEM")};
        for (const std::string& path : {keptPath, lostPaths[0], lostPaths[1]})
            ASSERT_TRUE(WriteFile(path, LongRecording()));
        ASSERT_TRUE(Start({keptPath}, [this](AppParts& parts) { parts.messages = &boxes; }));
        frame->show();
        app->Settings().FrameType = FrameWave;
        // A box that comes while the command, a job or a draw is still at work, or inside a loop of
        // another window, comes under it.
        answers.context = [this] {
            const bool under = commandRunning || LongWorkRunning() || QThread::currentThread()->loopLevel() > 1;
            return std::string(under ? "under way" : "idle");
        };
    }
    // Opens the lost-to-be recording at `path` in a window of its own, which becomes the active one.
    void OpenLost(const std::string& path)
    {
        ASSERT_TRUE(app->OpenDocumentFile(path));
        QMdiSubWindow* window = WindowOf(path);
        ASSERT_TRUE(window && window == Active());
        IOpenDocument* open = DocumentOfWindow(window);
        ASSERT_TRUE(open && open->GetQuonDoc());
        lostDocs.push_back(open->GetQuonDoc());
        CWaveView* view = ViewOf(window);
        ASSERT_TRUE(view);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }, 10000));
    }
    static CWaveView* ViewOf(QMdiSubWindow* window)
    {
        auto* wave = dynamic_cast<CAppWaveChildFrame*>(window);
        return wave ? wave->GetPaneView(0) : nullptr;
    }
    // Cuts the recording in its data, as `truncate` does under the running program.
    void Cut(std::size_t k)
    {
        ASSERT_TRUE(LoseRecording(LostBy::CutInData, lostPaths[k], lostDocs[k]->GetDataOffset(0),
                                  std::filesystem::file_size(lostPaths[k]), nullptr));
    }
    // Inside the nested loop the recording is cut and the guard's wake comes, as it does when a read inside
    // that loop's work meets the cut.
    void LoseInsideTheLoop()
    {
        RecordingWindowsTest::LoseInsideTheLoop([this] {
            Cut(0);
            app->CheckLostRecordings();
        });
    }

public:
    // ---- The commands ----
    void EndInTheTimeAxisWindow()
    {
        LoseInsideTheLoop();
        QTest::keyClick(ViewOf(Active()), Qt::Key_End);
    }
    void RefreshWithF5()
    {
        LoseInsideTheLoop();
        Press(Qt::Key_F5, Qt::NoModifier);
    }
    void XyWindowWithCtrlX()
    {
        LoseInsideTheLoop();
        Press(Qt::Key_X, Qt::ControlModifier);
    }
    // A metafile to the clipboard: the capture draws the window anew.
    void CaptureWithCtrlC()
    {
        app->Settings().CaptureDevice = 0;
        app->Settings().CaptureMethod = 0;
        LoseInsideTheLoop();
        Press(Qt::Key_C, Qt::ControlModifier);
    }
    // The preview draws its page as it opens; the user closes it with Esc once the page is there.
    void PrintPreviewWithCtrlV()
    {
        LoseInsideTheLoop();
        const bool shown = WithModalDialog<CPrintPreviewWnd>([this] { Press(Qt::Key_V, Qt::ControlModifier); },
                                                             [this](CPrintPreviewWnd& preview) {
                                                                 ASSERT_TRUE(QTest::qWaitFor([this] { return lostInside; }, 10000));
                                                                 QTest::keyClick(&preview, Qt::Key_Escape);
                                                             });
        EXPECT_TRUE(shown);
    }
    // A job on the window thread, which steps its progress window.
    void CalculationProgressWindow()
    {
        CCalcDlg* dlg = CalculationOverAll();
        ASSERT_TRUE(dlg);
        LoseInsideTheLoop();
        QTest::mouseClick(dlg->CalcButton(), Qt::LeftButton);
    }
    // A job on a worker thread behind the progress window.
    void ConvertAllProgressWindow()
    {
        app->ConvertCommands()->runFileDialog = [this](QFileDialog& d) {
            auto& save = static_cast<CWaveFileSaveDlg&>(d);
            save.selectNameFilter(save.nameFilters()[0]);
            emit save.filterSelected(save.selectedNameFilter());
            save.selectFile(QString::fromStdString(Path("A.CSV")));
            LoseInsideTheLoop();
            save.done(QDialog::Accepted);
            return save.result();
        };
        Press(Qt::Key_S, Qt::ControlModifier);
    }
    // Both recordings cut while the program waits; Ctrl+Tab goes to another window.
    void WindowSwitchWithTwoLost()
    {
        ASSERT_NO_FATAL_FAILURE(OpenLost(lostPaths[1]));
        Cut(0);
        Cut(1);
        lostInside = true;
        const QPointer<QMdiSubWindow> before = Active();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyPress(focus, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : focus, Qt::Key_Control);
        EXPECT_NE(Active(), before.data());
    }

    std::string keptPath;
    std::vector<std::string> lostPaths;
    std::vector<const CQuonDoc*> lostDocs;
    MessageBoxSink boxes;
    MessageBoxAnswers answers;
    bool commandRunning = false;
};

const NestedLoopCase kNestedLoops[] = {
    {"End in the time-axis window", &LostInsideANestedLoopTest::EndInTheTimeAxisWindow},
    {"refresh with F5", &LostInsideANestedLoopTest::RefreshWithF5},
    {"XY window with Ctrl X", &LostInsideANestedLoopTest::XyWindowWithCtrlX},
    {"capture with Ctrl C", &LostInsideANestedLoopTest::CaptureWithCtrlC},
    {"print preview with Ctrl V", &LostInsideANestedLoopTest::PrintPreviewWithCtrlV},
    {"calculation progress window", &LostInsideANestedLoopTest::CalculationProgressWindow},
    {"Convert All progress window", &LostInsideANestedLoopTest::ConvertAllProgressWindow},
    {"window switch with two lost", &LostInsideANestedLoopTest::WindowSwitchWithTwoLost},
};

// The loss is told once the nested loop is over, in a box that Enter closes; the lost recordings' windows
// close with nothing of theirs still at work, and the other recording goes on as before.
TEST_P(LostInsideANestedLoopTest, ToldAfterTheLoopInABoxThatEnterClosesAndTheProgramGoesOn)
{
    const NestedLoopCase& loop = kNestedLoops[GetParam()];
    ASSERT_NO_FATAL_FAILURE(OpenLost(lostPaths[0]));
    commandRunning = true;
    (this->*loop.run)();
    commandRunning = false;
    ASSERT_FALSE(HasFatalFailure());
    // A window draws on a turn of the loop after the command.
    ASSERT_TRUE(QTest::qWaitFor([this] { return lostInside; }, 10000));

    const auto lostWindowsGone = [this] {
        for (std::size_t k = 0; k < lostDocs.size(); ++k)
            if (WindowOf(lostPaths[k]))
                return false;
        return !MessageBoxAnswers::BoxOpen();
    };
    ASSERT_TRUE(QTest::qWaitFor(lostWindowsGone, 15000));
    EXPECT_EQ(answers.deaf, std::vector<std::string>{});
    std::vector<std::string> expected;
    for (std::size_t k = 0; k < lostDocs.size(); ++k)
        expected.push_back(std::string(kRecordingLostText) + "\n\n" + lostPaths[k]);
    std::vector<std::string> told = answers.texts;
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, expected);
    EXPECT_EQ(answers.contexts, std::vector<std::string>(answers.texts.size(), "idle"));

    // The other recording's window draws as before, and nothing more is said.
    QMdiSubWindow* kept = WindowOf(keptPath);
    ASSERT_TRUE(kept);
    frame->GetMdiArea()->setActiveSubWindow(kept);
    CWaveView* view = ViewOf(kept);
    ASSERT_TRUE(view);
    QTest::keyClick(view, Qt::Key_End);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(answers.texts.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Loops, LostInsideANestedLoopTest, testing::Range(0, static_cast<int>(std::size(kNestedLoops))),
                         [](const auto& info) {
                             std::string name = kNestedLoops[info.param].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A join that finds one of its sources cut short under that source's own open window: the join says so,
// and the window is that of a lost recording, told and closed; the other recording's window stays.
TEST_F(RecordingWindowsTest, AJoinThatFindsAnOpenSourceCutShortLosesItsWindow)
{
    const std::string cutPath = Path("A.MEM");
    const std::string keptPath = Path("B.MEM");
    ASSERT_TRUE(WriteFile(cutPath, LongRecording()));
    ASSERT_TRUE(WriteFile(keptPath, LongRecording()));
    ASSERT_TRUE(Start({keptPath, cutPath}, [this](AppParts& parts) {
        parts.runFileDialog = [this](QFileDialog& d) {
            d.setDirectory(dir.path());
            d.selectFile(QStringLiteral("\"A.MEM\" \"B.MEM\""));
            if (auto* wave = dynamic_cast<CWaveFileLoadDlg*>(&d))
                wave->SynthesizeBox()->setChecked(false);  // a new join, not one appended to the active window's
            static_cast<QDialog&>(d).done(QDialog::Accepted);
            return d.result();
        };
    }));
    frame->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(WindowOf(cutPath) && WindowOf(keptPath));
    const CQuonDoc* cut = DocumentOfWindow(WindowOf(cutPath))->GetQuonDoc();
    // The main window is at the front already: no window comes to the front after the cut, which would
    // find it by itself.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::qWait(100);
    ASSERT_TRUE(LoseRecording(LostBy::CutInData, cutPath, cut->GetDataOffset(0), std::filesystem::file_size(cutPath), nullptr));

    QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !WindowOf(cutPath); }, 10000));
    EXPECT_EQ(messages.texts, (std::vector<std::string>{std::string(kFewerSamplesText) + "\n\n" + cutPath,
                                                        std::string(kRecordingLostText) + "\n\n" + cutPath}));
    EXPECT_TRUE(WindowOf(keptPath));
    EXPECT_EQ(frame->GetMdiArea()->subWindowList().size(), 1);
}

// A temporary-folder cleaner removes a joined recording's own file from the program's folder: its samples
// are still mapped, so nothing changes for the user (no message, the joined window stays and draws), and
// its close has nothing to report either.
TEST_F(RecordingWindowsTest, AJoinedRecordingsOwnFileRemovedFromItsFolderChangesNothing)
{
    const std::string firstPath = Path("A.MEM");
    const std::string secondPath = Path("B.MEM");
    ASSERT_TRUE(WriteFile(firstPath, LongRecording()));
    ASSERT_TRUE(WriteFile(secondPath, LongRecording()));
    ASSERT_TRUE(Start({}, [this](AppParts& parts) {
        parts.runFileDialog = [this](QFileDialog& d) {
            d.setDirectory(dir.path());
            d.selectFile(QStringLiteral("\"A.MEM\" \"B.MEM\""));
            if (auto* wave = dynamic_cast<CWaveFileLoadDlg*>(&d))
                wave->SynthesizeBox()->setChecked(false);
            static_cast<QDialog&>(d).done(QDialog::Accepted);
            return d.result();
        };
    }));
    frame->show();
    Press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_FALSE(HasFatalFailure());
    QMdiSubWindow* joined = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QMdiSubWindow* window = Active();
        IOpenDocument* open = window ? DocumentOfWindow(window) : nullptr;
        joined = open && open->GetQuonDoc() && open->GetQuonDoc()->Synthesized ? window : nullptr;
        return joined != nullptr;
    }, 10000));
    const CQuonDoc* doc = DocumentOfWindow(joined)->GetQuonDoc();
    const std::string joinedPath = doc->JoinedFilePath;
    ASSERT_TRUE(FileExists(joinedPath));
    ASSERT_TRUE(messages.texts.empty()) << testing::PrintToString(messages.texts);

    // The system's word of the removal comes to a watcher of the test's own as to the program's.
    QFileSystemWatcher watcher({QString::fromStdString(joinedPath)});
    QSignalSpy told(&watcher, &QFileSystemWatcher::fileChanged);
    ASSERT_EQ(::unlink(joinedPath.c_str()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&told] { return told.count() > 0; }, 5000));
    QTest::qWait(300);
    // Brought to the front and drawn to its end, it asks its file again.
    frame->GetMdiArea()->setActiveSubWindow(joined);
    auto* wave = dynamic_cast<CAppWaveChildFrame*>(joined);
    CWaveView* view = wave ? wave->GetPaneView(0) : nullptr;
    ASSERT_TRUE(view);
    QTest::keyClick(view, Qt::Key_End);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }, 10000));
    QTest::qWait(300);

    EXPECT_TRUE(messages.texts.empty()) << testing::PrintToString(messages.texts);
    ASSERT_TRUE(frame->GetMdiArea()->subWindowList().contains(joined));
    EXPECT_FALSE(doc->RecordingLostFlag());
    const QPointer<QMdiSubWindow> alive(joined);
    joined->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
    EXPECT_TRUE(messages.texts.empty()) << testing::PrintToString(messages.texts);
}

// A batch conversion that reads a recording also open in a window, lost under both: one message for the
// file, the window closes, the other recording's stays.
TEST_F(RecordingWindowsTest, ABatchConversionOfAnOpenRecordingLostUnderItSaysSoOnce)
{
    const std::string lostPath = Path("A.MEM");
    const std::string keptPath = Path("B.MEM");
    const std::string out = Path("out");
    ASSERT_TRUE(WriteFile(lostPath, LongRecording(kLongJobRecords)));
    ASSERT_TRUE(WriteFile(keptPath, LongRecording()));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out)));
    ASSERT_TRUE(Start({keptPath, lostPath}));
    frame->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(WindowOf(lostPath) && WindowOf(keptPath));
    const CQuonDoc* lost = DocumentOfWindow(WindowOf(lostPath))->GetQuonDoc();
    app->ConvertCommands()->runFileDialog = [&](QFileDialog& d) {
        auto& batch = static_cast<CWaveBatchConvertDlg&>(d);
        batch.setDirectory(dir.path());
        batch.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"A.MEM\""));
        batch.FolderEdit()->setText(QString::fromStdString(out));
        batch.FormatList()->setCurrentIndex(0);
        batch.done(QDialog::Accepted);
        return batch.result();
    };
    // Cut as soon as the job has mapped the file too, before it has read much of it.
    const std::uint64_t size = std::filesystem::file_size(lostPath);
    const auto mappings = [&lostPath] {
        std::ifstream maps("/proc/self/maps");
        int count = 0;
        for (std::string line; std::getline(maps, line);)
            count += line.ends_with(lostPath) ? 1 : 0;
        return count;
    };
    ASSERT_EQ(mappings(), 1);
    LoseInsideTheLoop([&] { EXPECT_TRUE(LoseRecording(LostBy::CutInData, lostPath, lost->GetDataOffset(0), size, nullptr)); },
                      [&mappings] { return mappings() > 1; });
    Press(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return lostInside; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !WindowOf(lostPath); }, 10000));
    QTest::qWait(300);
    const std::string told = std::string(kRecordingLostText) + "\n\n" + lostPath;
    EXPECT_EQ(std::count(messages.texts.begin(), messages.texts.end(), told), 1) << testing::PrintToString(messages.texts);
    EXPECT_TRUE(WindowOf(keptPath));
    EXPECT_FALSE(FileExists(out + "/A.CSV"));
}

}  // namespace
}  // namespace quon::test
