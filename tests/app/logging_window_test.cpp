// The logging and FFT windows in the running program: opened by their keys and toolbar buttons over real
// recordings, the table's rows, columns, notation and thinning, its reference window and scroll
// synchronisation, its frame, and the FFT window's fixed picture.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "common/file_path.h"
#include "frame_fixture.h"
#include "platform/input_num_dlg.h"
#include "platform/status_bar_ex.h"
#include "platform/tool_bar_ex.h"
#include "settings/ch_select_dlg.h"
#include "support/recording_builder.h"
#include "views/fft/core/fft_picture.h"
#include "views/fft/fft_child_frame.h"
#include "views/fft/fft_view.h"
#include "views/logging/logging_child_frame.h"
#include "views/logging/logging_list_ctrl.h"
#include "views/logging/logging_view.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"
#include "document/quon_doc.h"
#include "views/common/core/wave_view_state.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPainter>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace quon::test {
namespace {

// Counts the rows the table reads, passing them on to the document's reader.
class CountingSource final : public ILoggingRowSource {
public:
    explicit CountingSource(ILoggingRowSource& inner) : inner_(inner) {}
    void ReadRows(std::int64_t first, int count, std::vector<std::string>& texts) override
    {
        // Adds up the rows asked for, not the distinct ones, so a row read twice counts twice. The
        // paging test's bound on reads depends on this.
        rows += count;
        // The count starts from INT64_MAX, so the first read sets it whatever its row, and later
        // reads can only lower it.
        lowest = std::min(lowest, first);
        inner_.ReadRows(first, count, texts);
    }
    std::int64_t rows = 0;
    std::int64_t lowest = INT64_MAX;

private:
    ILoggingRowSource& inner_;
};

// Runs the tests against a real CQuonApp built on a profile, message box and printer held by the
// fixture. Nothing is launched by SetUp: a test calls Start() itself, so it can also work without
// the program, as the cell layout test does. Recordings are written to a temporary folder that
// goes with the fixture.
class LoggingWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, and one test never starts
        // the program, so app_ can still be null here. Frame() below would dereference it.
        if (!app_)
            return;
        // Written before the frame is closed, since the close is the moment at which an exit
        // confirmation would be asked.
        profile_.WriteInt("Main", "ConfirmExit", 0);
        // The order runs from the inside out: child windows, main window, ExitInstance, then the
        // application object. Frame() reaches the main window through app_, so app_ has to stay
        // until the last step.
        Frame()->GetMdiArea()->closeAllSubWindows();
        Frame()->close();
        app_->ExitInstance();
        app_.reset();
    }

    // Gives null when the program does not start, so the tests' ASSERT_TRUE(Start()) ends them
    // before they touch a window. The parts are moved into the application, so a second start
    // would need new ones.
    CMainFrame* Start()
    {
        AppParts parts = ProgramParts(profile_, messages_, print_);
        if (!StartApp(app_, std::move(parts), {}))
            return nullptr;
        Frame()->show();
        return Frame();
    }
    // The cast is unchecked and app_ is dereferenced, so this is for use after a successful
    // Start().
    CMainFrame* Frame() const { return static_cast<CMainFrame*>(app_->GetMainFrame()); }
    QMdiArea* Area() const { return Frame()->GetMdiArea(); }

    std::string Write(const std::string& name, const Recording6121& spec)
    {
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        // EXPECT rather than ASSERT: GoogleTest's fatal assertions return without a value and so
        // do not compile in a function that returns one. A failed write is reported here and the
        // path is still handed back.
        EXPECT_TRUE(WriteFile(path, Make6121(spec).Build()));
        return path;
    }
    // Sample k holds k % 3000 on the first channel and its negative on the second, so the value
    // tells the sample up to 2999; in Ramp(5000) sample 3000 is 0 again. The modulus also keeps
    // both signs within 16 bits.
    static Recording6121 Ramp(int samples, const std::string& function = "MEM")
    {
        Recording6121 spec;
        spec.function = function;
        spec.logicDisplayCode = 1;
        for (int k = 0; k < samples; ++k) {
            const auto v = static_cast<std::int16_t>(k % 3000);
            // An RMS_REC record carries four values instead of two, a pair for each of the two
            // channels. This is the kind of recording that gets the MAX/MIN and AVERAGE tabs.
            if (function == "RMS_REC")
                spec.records.push_back({v, static_cast<std::int16_t>(-v), v, static_cast<std::int16_t>(-v)});
            else
                spec.records.push_back({v, static_cast<std::int16_t>(-v)});
            // Clears the low four bits, so the logic byte changes once in 16 samples: samples 32
            // to 47 hold 0x20. It starts over after 256 samples.
            spec.logic.push_back(static_cast<std::uint8_t>(k & 0xF0));
        }
        return spec;
    }
    // Opens the file in a time-axis window.
    CWaveChildFrame* OpenWave(const std::string& path)
    {
        // The setting chooses the kind of window OpenDocumentFile creates, so it has to be set
        // before the call. Tests that want the table at once set FrameLogging in the same way.
        app_->Settings().FrameType = FrameWave;
        if (!app_->OpenDocumentFile(path))
            return nullptr;
        // Null when the window that became active is not a time-axis one, so callers assert the
        // result before using it.
        auto* frame = qobject_cast<CWaveChildFrame*>(Area()->currentSubWindow());
        QCoreApplication::processEvents();
        return frame;
    }
    CLoggingChildFrame* ActiveLogging() const { return qobject_cast<CLoggingChildFrame*>(Area()->currentSubWindow()); }
    // The main window's key, as the user presses it.
    CLoggingChildFrame* PressCtrlL()
    {
        // The key goes to the main frame, so the shortcut is tested from there. The window that
        // was active decides the new table's document and its reference waveform.
        QTest::keyClick(Frame(), Qt::Key_L, Qt::ControlModifier);
        QCoreApplication::processEvents();
        return ActiveLogging();
    }
    // Finds the button by command number through the action it shows. widgetForAction gives null
    // for a toolbar that does not hold the action, and the search then moves on to the next bar.
    // Null at the end means that no toolbar has such a button.
    QToolButton* MainToolButton(int id) const
    {
        for (QToolBar* bar : Frame()->findChildren<QToolBar*>())
            if (QAction* a = Frame()->Action(id))
                if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                    return b;
        return nullptr;
    }
    static std::string Text(const QString& s) { return s.toStdString(); }

    QTemporaryDir dir_;
    MemoryProfile profile_;
    ScriptedMessages messages_;
    Log log_;
    // Built from log_, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    FakePrtGraph print_{log_};
    // Declared last, so it is destroyed first, ahead of the profile, messages and printer that the
    // program was started with.
    std::unique_ptr<CQuonApp> app_;
};

TEST_F(LoggingWindowTest, CtrlLAndTheToolbarOpenNumberedLoggingWindows)
{
    ASSERT_TRUE(Start());
    const std::string path = Write("L0001.MEM", Ramp(50));
    ASSERT_TRUE(OpenWave(path));
    CLoggingChildFrame* first = PressCtrlL();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Text(first->windowTitle()), "Logging Screen <L0001.MEM>");
    EXPECT_EQ(first->View()->Tabs()->count(), 0);

    QToolButton* button = MainToolButton(32776);
    ASSERT_NE(button, nullptr);
    // The first logging window is active at this click, so the button must open another window on
    // the same document instead of bringing the first one forward. The number goes to the second
    // title and the first stays as it was.
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    CLoggingChildFrame* second = ActiveLogging();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(Text(second->windowTitle()), "Logging Screen <L0001.MEM:2>");
    EXPECT_EQ(Text(first->windowTitle()), "Logging Screen <L0001.MEM>");
    EXPECT_EQ(Frame()->GetActiveLoggingView(), second->GetLoggingView());
}

TEST_F(LoggingWindowTest, PairRecordingHasMaxMinAndAverageTabs)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenWave(Write("P0001.MEM", Ramp(20, "RMS_REC"))));
    CLoggingChildFrame* frame = PressCtrlL();
    ASSERT_NE(frame, nullptr);
    QTabBar* tabs = frame->View()->Tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(Text(tabs->tabText(0)), "MAX/MIN");
    EXPECT_EQ(Text(tabs->tabText(1)), "AVERAGE");
    EXPECT_TRUE(tabs->isVisible());
    // Taken before the click so that the check is on the difference: the AVERAGE tab shows six
    // columns fewer, whatever else the table holds.
    const int maxMinColumns = frame->View()->List()->ColumnCount();
    // A real click on the tab rather than setCurrentIndex, so that the path from the mouse to the
    // view's RecState is covered.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(frame->View()->RecState(), 1);
    // Two analog channels lose one column each.
    EXPECT_EQ(frame->View()->List()->ColumnCount(), maxMinColumns - 2 - 4);
}

TEST_F(LoggingWindowTest, ShowChOpensSelectChUnderItsButtonAndOkRebuildsColumns)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenWave(Write("C0001.MEM", Ramp(20))));
    CLoggingChildFrame* frame = PressCtrlL();
    ASSERT_NE(frame, nullptr);
    const int before = frame->View()->List()->ColumnCount();
    QPoint shownAt;
    std::string title;
    // Stands in for the modal run of a dialog, which would block the test. Returning true counts
    // as OK and false as a dialog this test does not expect.
    frame->View()->runDialog = [&](QDialog& dialog) {
        auto* select = dynamic_cast<CChSelectDlg*>(&dialog);
        if (!select)
            return false;
        // Shown without a modal loop, so that the position the view gave the dialog can be read
        // before it is accepted.
        dialog.show();
        shownAt = dialog.pos();
        title = Text(dialog.windowTitle());
        select->List()->item(0)->setCheckState(Qt::Unchecked);
        select->accept();
        return true;
    };
    auto* button = qobject_cast<QToolButton*>(frame->ToolBar()->widgetForAction(frame->Action(ID_LOGGING_SHOW_CH)));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(title, "Select CH");
    // The point (0, height) is just below the button's bottom left corner; mapped to the screen it
    // is where the dialog's top left corner must be.
    EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_EQ(frame->View()->List()->ColumnCount(), before - 1);
    EXPECT_EQ(frame->View()->ShowFlags().analog[0], 0);
}

TEST_F(LoggingWindowTest, FftButtonOpensTheFftWindowWithItsBars)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenWave(Write("F0001.MEM", Ramp(20))));
    QToolButton* button = MainToolButton(32778);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Text(button->toolTip()), "Create new FFT window");
    QTest::mouseClick(button, Qt::LeftButton);
    auto* fft = qobject_cast<CFftChildFrame*>(Area()->currentSubWindow());
    ASSERT_NE(fft, nullptr);
    const QList<QAction*> buttons = fft->ToolBar()->actions();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->objectName(), "32878");
    EXPECT_FALSE(buttons[0]->isEnabled());
    ASSERT_EQ(fft->StatusBar()->PaneCount(), 1);
    EXPECT_EQ(fft->StatusBar()->PaneId(0), 20080);
    // Measured in the status bar's own font, so the bounds hold whatever font the machine has: the
    // pane must fit the text and be less than 40 pixels wider.
    const int fit = fft->StatusBar()->fontMetrics().horizontalAdvance(QStringLiteral("61xx"));
    EXPECT_GE(fft->StatusBar()->PaneRect(0).width(), fit);
    EXPECT_LT(fft->StatusBar()->PaneRect(0).width(), fit + 40);
    // Closing it leaves the kind of the next window alone.
    app_->Settings().FrameType = FrameWave;
    fft->close();
    EXPECT_EQ(app_->Settings().FrameType, FrameWave);
}

TEST_F(LoggingWindowTest, RowsUnderThinningAndAPageReadsOnlyItsRows)
{
    ASSERT_TRUE(Start());
    // 10^8 samples: the header and a few records, then a hole the file system keeps empty.
    Recording6121 spec = Ramp(4);
    // The header claims 10^8 samples although four records follow it, so the row count comes from
    // the header and not from the data written.
    spec.dataLength = 100000000;
    const std::string path = Write("H0001.MEM", spec);
    {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // Lengthens the file to 2,000,004,096 bytes without writing to it. The added part reads as
        // zeros, so the test has a huge recording without spending the disk space or the time.
        ASSERT_EQ(::ftruncate(fd, 20LL * 100000000 + 4096), 0);
        ::close(fd);
    }
    app_->Settings().FrameType = FrameLogging;
    ASSERT_TRUE(app_->OpenDocumentFile(path));
    CLoggingChildFrame* frame = ActiveLogging();
    ASSERT_NE(frame, nullptr);
    CLoggingView* view = frame->View();
    CLoggingListCtrl* list = view->List();
    EXPECT_EQ(list->ItemCount(), 100000000);
    // Wraps the source the view is using now, so it has to be made before SetRowSource puts the
    // counter in its place.
    CountingSource counter(*view->RowSource());
    view->SetRowSource(&counter);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    // Painting is what makes the table fetch its rows, and grab() forces a paint at once instead
    // of waiting for the window system.
    list->viewport()->grab();
    EXPECT_EQ(list->TopRow(), 100000000 - list->RowsPerPage());
    EXPECT_GT(counter.rows, 0);
    // Leaves room for three reads of a page and its partly visible last row. With 20 rows to a
    // page that is at most 63 rows out of 10^8, none of them below row 99,999,979.
    EXPECT_LE(counter.rows, 3 * (list->RowsPerPage() + 1));
    EXPECT_GE(counter.lowest, 100000000 - list->RowsPerPage() - 1);
    // The counter goes out of scope with this test body while the view lives on until TearDown, so
    // the view has to let go of it here.
    view->SetRowSource(nullptr);
}

TEST_F(LoggingWindowTest, ThinningTheRangeAndTheSpecifyDialog)
{
    ASSERT_TRUE(Start());
    app_->Settings().FrameType = FrameLogging;
    ASSERT_TRUE(app_->OpenDocumentFile(Write("T0001.MEM", Ramp(1000))));
    CLoggingChildFrame* frame = ActiveLogging();
    ASSERT_NE(frame, nullptr);
    CLoggingView* view = frame->View();
    QComboBox* combo = frame->ThinningCombo();
    ASSERT_EQ(combo->count(), 7);
    const char* labels[] = {"OFF", "1/2", "1/5", "1/10", "1/100", "1/1000", "Specify"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Text(combo->itemText(i)), labels[i]);
    EXPECT_EQ(view->List()->ItemCount(), 1000);
    // Command 32807 puts sample numbers in the first column, which is why the rows below can be
    // compared with plain numbers such as "30".
    view->OnCommand(32807);
    combo->setCurrentIndex(3);
    // QComboBox emits activated for a choice made by the user but not for setCurrentIndex, so the
    // signal the window acts on is sent by hand. The other tests that choose a thinning do the
    // same.
    emit combo->activated(3);
    EXPECT_EQ(view->Interval(), 10);
    // With an interval of 10 the 1000 samples leave rows for samples 0, 10, and so on to 990: row
    // 3 is sample 30 and the last row, 99, is sample 990.
    EXPECT_EQ(view->List()->ItemCount(), 100);
    EXPECT_EQ(view->List()->RowTexts(3).at(0), "30");
    EXPECT_EQ(view->List()->RowTexts(99).at(0), "990");

    // "&Specify..." from the context menu asks "Thin Out" for 1 to 10000.
    std::string caption;
    int low = 0, high = 0;
    // Answers the number dialog without showing it: the limits the view set are noted, 7 is
    // entered, and true stands for OK.
    view->runDialog = [&](QDialog& dialog) {
        auto* input = dynamic_cast<CInputNumDlg*>(&dialog);
        if (!input)
            return false;
        caption = Text(input->caption);
        low = input->minimum;
        high = input->maximum;
        input->value = 7;
        return true;
    };
    QMenu* menu = view->ContextMenu(QPoint(), {}, false);
    QAction* specify = nullptr;
    // The entry sits in a submenu, so the submenus' actions are searched by their text. Triggering
    // it runs the dialog through the hook above before trigger() returns.
    for (QMenu* sub : menu->findChildren<QMenu*>())
        for (QAction* a : sub->actions())
            if (a->text() == "&Specify...")
                specify = a;
    ASSERT_NE(specify, nullptr);
    specify->trigger();
    EXPECT_EQ(caption, "Thin Out");
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 10000);
    EXPECT_EQ(view->Interval(), 7);
    // The row count rounds up: 142 intervals of 7 reach sample 994, and with row 0 that makes 143
    // rows. As 7 is none of the listed steps, the combo box moves to its last entry, "Specify".
    EXPECT_EQ(view->List()->ItemCount(), 143);
    EXPECT_EQ(combo->currentIndex(), 6);
}

TEST_F(LoggingWindowTest, TooManyRowsAreReportedAndTheWindowCloses)
{
    ASSERT_TRUE(Start());
    app_->Settings().FrameType = FrameLogging;
    ASSERT_TRUE(app_->OpenDocumentFile(Write("N0001.MEM", Ramp(100))));
    // A QPointer becomes null when its object is deleted, so the check at the end does not touch a
    // window that has gone.
    QPointer<CLoggingChildFrame> frame = ActiveLogging();
    ASSERT_NE(frame, nullptr);
    messages_.texts.clear();
    // One less than the recording's 100 rows, so it is just too many. The table was filled before
    // the limit changed, which is why ResetList has to run to meet it.
    frame->View()->List()->SetMaxItemCount(99);
    frame->View()->ResetList();
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_EQ(messages_.texts[0], "Failed to generate logging-display. Reduce the data display range of the waveform "
                                  "window before executing logging-display.");
    QCoreApplication::processEvents();
    // deleteLater is normally carried out when control returns to the event loop, which does not
    // happen inside a test body, so the pending deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
}

TEST_F(LoggingWindowTest, ExternalSamplingOpensInPointNotationOnce)
{
    ASSERT_TRUE(Start());
    // Stored before any window opens, so notation 2 is what a new table would start with. The
    // external recording must override it with 3, and the ordinary one opened afterwards must
    // still get 2.
    profile_.WriteInt("Logging", "TimeAxis", 2);
    Recording6121 ext = Ramp(10);
    ext.timePerDiv = "EXT";
    app_->Settings().FrameType = FrameLogging;
    ASSERT_TRUE(app_->OpenDocumentFile(Write("E0001.MEM", ext)));
    CLoggingChildFrame* frame = ActiveLogging();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->View()->TimeAxis(), 3);
    EXPECT_EQ(frame->View()->List()->ColumnTitle(0), "Point");
    for (int id : {32804, 32805, 32806})
        EXPECT_FALSE(frame->View()->IsCommandEnabled(id)) << id;
    EXPECT_TRUE(frame->View()->IsCommandEnabled(32807));
    // Closed before the next recording is opened, so that if closing stored the forced point
    // notation, the second window would pick it up and fail the checks below.
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    app_->Settings().FrameType = FrameLogging;
    ASSERT_TRUE(app_->OpenDocumentFile(Write("O0001.MEM", Ramp(10))));
    ASSERT_NE(ActiveLogging(), nullptr);
    EXPECT_EQ(ActiveLogging()->View()->TimeAxis(), 2);
    EXPECT_EQ(ActiveLogging()->View()->List()->ColumnTitle(0), "Second");
}

TEST_F(LoggingWindowTest, CellTooWideForItsColumnIsCutAndLeftAligned)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics m(font);
    const QString text = QStringLiteral("-123.45678m");
    const int w = m.horizontalAdvance(text);
    // Half the text's width plus 12 pixels is too narrow. Further down the full width plus the
    // same 12 shows the text whole, so only the half makes the difference.
    const auto [cut, cutAlign] = CLoggingListCtrl::CellLayout(text, m, w / 2 + 12, false);
    // Cut in its middle: the sign and the unit stay.
    EXPECT_TRUE(cut.startsWith(QStringLiteral("-1"))) << Text(cut);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026) + QStringLiteral("m"))) << Text(cut);
    EXPECT_TRUE(cutAlign & Qt::AlignLeft);
    const auto [whole, wholeAlign] = CLoggingListCtrl::CellLayout(text, m, w + 12, false);
    EXPECT_EQ(whole, text);
    EXPECT_TRUE(wholeAlign & Qt::AlignRight);
    // The time column always reads from the left.
    EXPECT_TRUE(CLoggingListCtrl::CellLayout(text, m, w + 40, true).second & Qt::AlignLeft);
}

TEST_F(LoggingWindowTest, ReferenceWindowCursorsSectionAndItsLoss)
{
    ASSERT_TRUE(Start());
    const std::string path = Write("R0001.MEM", Ramp(5000));
    CWaveChildFrame* wave = OpenWave(path);
    ASSERT_NE(wave, nullptr);
    CWaveView* ref = wave->ActivePaneView();
    ASSERT_NE(ref, nullptr);
    CLoggingChildFrame* frame = PressCtrlL();
    ASSERT_NE(frame, nullptr);
    CLoggingView* view = frame->View();
    // Ctrl+L was pressed while the time-axis window was active, so its active pane is the table's
    // reference from the start.
    ASSERT_EQ(view->GetReferenceWaveView(), ref);
    CQuonDoc& doc = frame->Document();
    view->OnCommand(ID_LOGGING_TRACE);
    ASSERT_TRUE(view->Trace());
    CLoggingListCtrl* list = view->List();

    // Cursor A moved far away in the reference while the table is active: it comes into view.
    ref->ShowCursor(0, true, false, false, false);
    ref->SetTimeCursor(0, 3000, false, false);
    doc.UpdateTimeCursorDisplays(0);
    // The table is not thinned yet, so row and sample numbers are the same. The two checks
    // together say that row 3000 lies on the visible page.
    EXPECT_LE(list->TopRow(), 3000);
    EXPECT_GT(list->TopRow() + list->RowsPerPage(), 3000);

    // A second time-axis window, active, moves its cursor: the table stays.
    app_->OpenNewFrame(FrameWave, *DocumentOfWindow(frame), nullptr);
    auto* other = qobject_cast<CWaveChildFrame*>(Area()->currentSubWindow());
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, wave);
    // Read after the new window has opened, so that the comparison covers the cursor move alone.
    // Sample 100 is far from the rows around 3000, so following it would show as a scroll.
    const std::int64_t top = list->TopRow();
    other->ActivePaneView()->ShowCursor(0, true, false, false, false);
    other->ActivePaneView()->SetTimeCursor(0, 100, false, false);
    doc.UpdateTimeCursorDisplays(0);
    EXPECT_EQ(list->TopRow(), top);

    // With thinning a move of the reference's cursor never scrolls.
    Area()->setActiveSubWindow(frame);
    frame->ThinningCombo()->setCurrentIndex(3);
    emit frame->ThinningCombo()->activated(3);
    ASSERT_EQ(view->Interval(), 10);
    // Puts the page at the top. Sample 4000 is row 400 under this thinning, so a table that still
    // followed the cursor would leave row 0.
    list->SetTopRow(0);
    ref->SetTimeCursor(0, 4000, false, false);
    doc.UpdateTimeCursorDisplays(0);
    EXPECT_EQ(list->TopRow(), 0);

    // A section starting between kept rows is tinted from the next kept row.
    ref->SetSectionCursor(125, 301, false, false);
    doc.UpdateSectionDisplays(0);
    // With an interval of 10, sample 125 lies between rows 12 and 13 and the start goes up to 13,
    // while the end, 301, goes down to row 30, which is sample 300. Tinting row 12 would mark
    // sample 120, outside the section.
    EXPECT_EQ(list->TintStart(), 13);
    EXPECT_EQ(list->TintEnd(), 30);

    // The reference window closes: the status bar says so, no message box.
    messages_.texts.clear();
    wave->close();
    // The reference view has to be really deleted, not just closed, before the table is asked
    // about it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Area()->setActiveSubWindow(frame);
    list->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->GetReferenceWaveView(), nullptr);
    EXPECT_EQ(Text(frame->StatusBar()->PaneText(6)), "No reference waveform screen ");
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(LoggingWindowTest, ReferenceMenuAndMoveCursorToTheSelectedRow)
{
    ASSERT_TRUE(Start());
    CWaveChildFrame* wave = OpenWave(Write("V0001.MEM", Ramp(2000)));
    ASSERT_NE(wave, nullptr);
    CLoggingChildFrame* frame = PressCtrlL();
    ASSERT_NE(frame, nullptr);
    CLoggingView* view = frame->View();
    frame->ThinningCombo()->setCurrentIndex(3);
    emit frame->ThinningCombo()->activated(3);

    // Row 12 stands for sample 120: Cursor A goes there, shown.
    view->List()->SelectOnly(12);
    QMenu* menu = view->ContextMenu(QPoint(), {}, false);
    QAction* moveA = nullptr;
    for (QMenu* sub : menu->findChildren<QMenu*>())
        for (QAction* a : sub->actions())
            if (a->objectName() == "33540")
                moveA = a;
    ASSERT_NE(moveA, nullptr);
    ASSERT_TRUE(moveA->isEnabled());
    moveA->trigger();
    EXPECT_TRUE(wave->ActivePaneView()->IsCursorShown(0));
    EXPECT_EQ(wave->ActivePaneView()->GetTimeCursor(0), 120);

    // The reference menu offers no reference and the document's time-axis window, checked.
    QMenu* refs = view->ReferenceMenu(false);
    const QList<QAction*> items = refs->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(Text(items[0]->text()), "&Non Reference waveform");
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_EQ(items[1]->text(), wave->windowTitle());
    EXPECT_TRUE(items[1]->isChecked());
    items[0]->trigger();
    EXPECT_EQ(view->GetReferenceWaveView(), nullptr);
    EXPECT_EQ(Text(frame->StatusBar()->PaneText(6)), "No reference waveform screen ");
    EXPECT_FALSE(view->IsCommandEnabled(33540));
    // The menu is asked for again after the change of reference. Its second entry is the time-axis
    // window, and choosing it brings back the reference removed above.
    view->ReferenceMenu(false)->actions().at(1)->trigger();
    EXPECT_EQ(view->GetReferenceWaveView(), wave->ActivePaneView());
}

TEST_F(LoggingWindowTest, ScrollSyncInSamplesFromTheRangesFirstSample)
{
    ASSERT_TRUE(Start());
    CWaveChildFrame* wave = OpenWave(Write("Y0001.MEM", Ramp(20000)));
    ASSERT_NE(wave, nullptr);
    CWaveView* ref = wave->ActivePaneView();
    // Set before the table opens, so that the table takes over the range and its row 0 is sample
    // 500.
    ref->SetDisplayRange(500, 19999, true, false);
    app_->GetScrollSync().SetSyncMode(true);
    CLoggingChildFrame* frame = PressCtrlL();
    ASSERT_NE(frame, nullptr);
    CLoggingView* view = frame->View();
    frame->ThinningCombo()->setCurrentIndex(3);
    emit frame->ThinningCombo()->activated(3);
    ASSERT_EQ(view->Interval(), 10);
    ASSERT_EQ(view->Rows().first, 500);

    // Row 7 stands for 70 samples from the first; the time-axis view takes the place its own step allows.
    view->List()->verticalScrollBar()->setValue(7);
    EXPECT_EQ(app_->GetScrollSync().LastPosition(), 70);
    view->List()->verticalScrollBar()->setValue(10);
    EXPECT_EQ(app_->GetScrollSync().LastPosition(), 100);
    EXPECT_EQ(ref->State().scrollPosition, 100);

    // The opposite direction: a position of 300 samples sent to the views must become row 30 in
    // the table.
    app_->GetScrollSync().SyncScrollAllViews(300, -1, -1);
    EXPECT_EQ(view->List()->TopRow(), 30);
}

TEST_F(LoggingWindowTest, FrameReopensMaximisedAndShowsTheHeaderAndReference)
{
    ASSERT_TRUE(Start());
    const std::string path = Write("M0001.MEM", Ramp(20));
    CWaveChildFrame* wave = OpenWave(path);
    ASSERT_NE(wave, nullptr);
    CLoggingChildFrame* frame = PressCtrlL();
    ASSERT_NE(frame, nullptr);
    const CWaveHeadInfo& head = frame->Document().Header(0);
    EXPECT_EQ(Text(frame->StatusBar()->PaneText(0)), head.GetMachineText(false) + " ");
    EXPECT_EQ(Text(frame->StatusBar()->PaneText(2)), head.GetTimeDivText() + " ");
    EXPECT_EQ(Text(frame->StatusBar()->PaneText(6)), Text(wave->windowTitle()) + " ");
    // The View menu holds the logging bars while a logging window is active.
    QAction* toolBar = Frame()->Action(ID_LOGGING_TOOL_BAR);
    ASSERT_NE(toolBar, nullptr);
    // Called directly so that the menu entry's visibility and check mark are up to date when they
    // are read.
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(toolBar->isVisible());
    EXPECT_TRUE(toolBar->isChecked());
    toolBar->trigger();
    EXPECT_TRUE(frame->ToolBar()->isHidden());

    frame->showMaximized();
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The default passed here, and the one on the next line, differ from the value expected, so an
    // entry that was never written fails the check instead of passing by its default.
    EXPECT_EQ(profile_.GetInt("Logging", "CmdShow", 0), 3);
    EXPECT_EQ(profile_.GetInt("Logging", "ShowToolBar", 1), 0);
    Area()->setActiveSubWindow(wave);
    CLoggingChildFrame* again = PressCtrlL();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isMaximized());
    EXPECT_TRUE(again->ToolBar()->isHidden());
    Area()->setActiveSubWindow(wave);
    Frame()->UpdateCommandUI();
    EXPECT_FALSE(toolBar->isVisible());
}

TEST_F(LoggingWindowTest, CtrlCCopiesTheSelectedRowsAheadOfTheMainWindow)
{
    ASSERT_TRUE(Start());
    app_->Settings().FrameType = FrameLogging;
    ASSERT_TRUE(app_->OpenDocumentFile(Write("K0001.MEM", Ramp(10))));
    CLoggingChildFrame* frame = ActiveLogging();
    ASSERT_NE(frame, nullptr);
    frame->View()->OnCommand(32807);
    CLoggingListCtrl* list = frame->View()->List();
    list->setFocus();
    // Both ends are included: the text expected below holds rows 2 and 3.
    list->SelectRange(2, 3);
    // Sent to the table, which has the focus, not to the main frame, since the point is that the
    // table takes the key first.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    const auto row2 = list->RowTexts(2);
    // Expected text: a line of titles, then a line for each selected row, with tabs between cells,
    // none before the first, and CR LF at the end of each line, the last included.
    std::string expected = "Point";
    for (int c = 1; c < list->ColumnCount(); ++c)
        expected += "\t" + list->ColumnTitle(c);
    expected += "\r\n";
    for (std::int64_t r : {2, 3}) {
        const auto t = list->RowTexts(r);
        for (std::size_t c = 0; c < t.size(); ++c)
            expected += (c ? "\t" : "") + t[c];
        expected += "\r\n";
    }
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(row2.at(0), "2");
}

// ---- The FFT picture

TEST(FftPictureTest, GridAndDigitGeometryOfA400By300Client)
{
    const FftLogGrid grid = MakeFftLogGrid({0, 0, 400, 300});
    // The client area less 20 pixels on each side. The right and bottom edges are exclusive, which
    // is why the lowest horizontal line below is at 279 and not 280.
    EXPECT_EQ(grid.frame, (Rect{20, 20, 380, 280}));
    std::vector<int> solidX, solidY;
    for (const auto& l : grid.x)
        if (l.solid)
            solidX.push_back(l.from.x);
    for (const auto& l : grid.y)
        if (l.solid)
            solidY.push_back(l.from.y);
    // The solid lines are evenly spaced, 97 pixels apart across and 96 apart going up from the
    // bottom edge. The lines between them are not solid and are left out of this check.
    EXPECT_EQ(solidX, (std::vector<int>{20, 117, 214, 311}));
    EXPECT_EQ(solidY, (std::vector<int>{279, 183, 87}));
    EXPECT_EQ(SegmentDigitPolygons(1, SegmentDigitCell(1)).size(), 2u);
    EXPECT_EQ(SegmentDigitPolygons(8, SegmentDigitCell(8)).size(), 7u);
    EXPECT_TRUE(SegmentDigitPolygons(10, SegmentDigitCell(0)).empty());
    EXPECT_EQ(SegmentDigitCell(3), (Rect{135, 0, 177, 72}));
}

TEST(FftPictureTest, RenderedPictureHasItsLinesDigitsAndAnOutlinedTitle)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved and its pixels are read.
        QPainter p(&image);
        CFftView::OnDraw(p, image.rect());
    }
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quon-fft-picture.png")));
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // The frame and the solid lines run their whole length; the middle of a dotted line has gaps.
    for (int x : {20, 117, 214, 311, 379}) {
        // Counts the dark pixels along the 260 rows of the frame. At least 240 must be dark, which
        // leaves some slack but rules out a dotted line; the loop over y asks for 330 of 360 in
        // the same way. Column 379 is the frame's right edge.
        int run = 0;
        for (int y = 20; y < 280; ++y)
            run += dark(x, y);
        EXPECT_GE(run, 240) << "x " << x;
    }
    for (int y : {279, 183, 87, 20}) {
        int run = 0;
        for (int x = 20; x < 380; ++x)
            run += dark(x, y);
        EXPECT_GE(run, 330) << "y " << y;
    }
    // Digit 1 lights only its right segments: the left half of its cell is bare, the right is not.
    const Rect one = SegmentDigitCell(1);
    EXPECT_FALSE(dark(one.left + 6, one.top + 25));
    EXPECT_TRUE(dark(one.left + 36, one.top + 25));
    EXPECT_TRUE(dark(one.left + 36, one.top + 50));
    // Digit 8 lights the middle bar.
    const Rect eight = SegmentDigitCell(8);
    EXPECT_TRUE(dark(eight.left + 21, eight.top + 36));

    // The title is stroked: far fewer pixels than the same path filled.
    const QPainterPath path = CFftView::TitlePath(image.rect());
    // Without a usable font the title has no outline to compare, so the rest is skipped. The
    // checks on lines and digits above have already run by then.
    if (path.isEmpty())
        GTEST_SKIP() << "no font draws the title here";
    QImage outline(400, 300, QImage::Format_RGB32), filled(400, 300, QImage::Format_RGB32);
    outline.fill(Qt::white);
    filled.fill(Qt::white);
    {
        QPainter p(&outline);
        CFftView::OnDraw(p, outline.rect());
        QPainter f(&filled);
        f.fillPath(path, Qt::black);
    }
    // Limits the count to the part of the title within rows 80 to 259 and keeps the coordinates
    // inside the image, since a glyph's bounds may reach beyond it.
    const QRect box = path.boundingRect().toAlignedRect().intersected(QRect(0, 80, 400, 180));
    int stroked = 0, solid = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            // The outline image is the whole picture, so grid lines crossing the box are counted
            // here as well. That can only raise the stroked count, and it must still stay below
            // the filled one.
            stroked += qGray(outline.pixel(x, y)) < 128;
            solid += qGray(filled.pixel(x, y)) < 128;
        }
    EXPECT_GT(solid, 0);
    EXPECT_LT(stroked, solid);
}

// The texts a widget paints and where: a paint engine that keeps each text drawn and draws nothing.
class TextRecorder final : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : size_(size) {}
    struct Drawn {
        QPointF at;
        QString text;
    };
    const std::vector<Drawn>& Texts() const { return engine_.texts; }
    // The engine is mutable because QPaintDevice declares this function const while painting needs
    // an engine it can change.
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // Qt expects this ratio as an integer scaled by its own fixed factor, so the plain 1 of
        // the metric above would be wrong here.
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            // The state carries a new transform only when this flag is set; otherwise the one kept
            // from before still applies.
            if (state.state() & DirtyTransform)
                transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        // Positions arrive in the painter's own coordinates, which may be shifted. Mapping them
        // gives device coordinates, which the header test needs to tell in which column a text
        // lies.
        void drawTextItem(const QPointF& p, const QTextItem& item) override { texts.push_back({transform.map(p), item.text()}); }
        Type type() const override { return User; }
        QTransform transform;
        std::vector<Drawn> texts;
    };
    QSize size_;
    mutable Engine engine_;
};

// A title too long for its column showed cut without a mark ("CH1[V]:Sine 50" for "CH1[V]:Sine 50 Hz"): it
// ends in an ellipsis, on one line within the column; a column as wide as its title shows it whole.
TEST(LoggingHeaderTest, ATitleTooLongForItsColumnEndsInAnEllipsis)
{
    const QString title = QStringLiteral("CH1[V]:Sine 50 Hz");
    CLoggingListCtrl list;
    list.resize(700, 200);
    list.SetColumns({"Date", title.toStdString(), "CH2[V]:Ramp"}, {100, 100, 100});
    list.show();
    QCoreApplication::processEvents();
    QHeaderView& header = *list.Header();
    const int whole = header.sectionSizeHint(1);
    const int advance = header.fontMetrics().horizontalAdvance(title);
    // Three cases: the width the header itself asks for, where nothing may be cut; half the text;
    // and 4 pixels less than the text, where the cut is smallest and easiest to miss.
    for (const int width : {whole, advance / 2, advance - 4}) {
        SCOPED_TRACE(width);
        header.resizeSection(1, width);
        // A new recorder for each width, so that texts from the previous round are not mixed in.
        TextRecorder device(header.size());
        header.render(&device);
        // The column's texts from left to right (a glyph from another font comes as a text of its own), on
        // one line.
        std::vector<TextRecorder::Drawn> inColumn;
        const int left = header.sectionViewportPosition(1);
        for (const auto& t : device.Texts())
            if (t.at.x() >= left && t.at.x() < left + width)
                inColumn.push_back(t);
        ASSERT_FALSE(inColumn.empty());
        std::sort(inColumn.begin(), inColumn.end(), [](const auto& a, const auto& b) { return a.at.x() < b.at.x(); });
        QString shown;
        for (const auto& t : inColumn) {
            EXPECT_EQ(t.at.y(), inColumn[0].at.y()) << "one line";
            shown += t.text;
        }
        if (width == whole) {
            EXPECT_EQ(shown, title);
        } else {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // With the ellipsis taken off, the rest must be the beginning of the title. Titles are
            // thus cut at their end, unlike the table's cells, which are cut in the middle.
            EXPECT_TRUE(title.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_LE(header.fontMetrics().horizontalAdvance(shown), width) << shown.toStdString();
        }
    }
}

}  // namespace
}  // namespace quon::test
