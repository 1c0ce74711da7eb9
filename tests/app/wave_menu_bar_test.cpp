// The menu bar of the main window while a time-axis window is active, driven through its items as a user
// opens a menu and picks one: every item's id, text, key and state; saving, the synthetic project, capture,
// printing, the tool windows and the Window menu.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "frame_fixture.h"
#include "print_job_watch.h"
#include "platform/tool_bar_ex.h"
#include "print/core/print_job_rules.h"
#include "print/core/prt_graph_core.h"
#include "print/detail_print_dlg.h"
#include "print/detail_print_run.h"
#include "print/print_preview_wnd.h"
#include "print/print_progress_dlg.h"
#include "print/printer_setup_dlg.h"
#include "print/prt_graph.h"
#include "print/wave_page_setup_dlg.h"
#include "print/wave_print_dlg.h"
#include "tests/support/emf_reader.h"
#include "tests/support/full_disk.h"
#include "views/wave/wave_capture_dlg.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QRegularExpression>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace quon::test {
namespace {

// Runs the application on small recordings in a temporary folder and works the main frame's menu
// bar and keys, then checks the settings, files, messages and dialogs that result. SetUp replaces
// the file dialog and the frame's dialog runner by hooks answered from fileAnswer and onDialog,
// while other modal windows reach onModal once WatchModals was called. A test therefore sets its
// answers before it picks an item, because the pick may not return until the dialog is closed. The
// derived detail print fixture adds a recording of several pages and a PDF printer.
class WaveMenuBar : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        recording = WriteSmallRecording(Path("A0001.MEM"));
        // The hook is put into the application's parts as it starts, so the first file dialog
        // already gets it. It runs at each later dialog and reads fileAnswer at that time.
        ASSERT_TRUE(Start({recording}, [this](AppParts& parts) {
            parts.runFileDialog = [this](QFileDialog& dialog) {
                shownTitle = dialog.windowTitle();
                shownFilters.clear();
                if (const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo"))
                    for (int i = 0; i < types->count(); ++i)
                        shownFilters << types->itemText(i);
                // An empty answer stands for Cancel, so a test that names no file gets none
                // written through this dialog.
                if (fileAnswer.empty())
                    return int(QDialog::Rejected);
                // The folder is set before the name, so "pair.HPJ" becomes a file in the temporary
                // folder and not in the working directory.
                dialog.setDirectory(dir.path());
                dialog.selectFile(QString::fromStdString(fileAnswer));
                return int(QDialog::Accepted);
            };
        }));
        // The result tells the frame whether the dialog was accepted. Without a handler each such
        // dialog counts as cancelled.
        frame->runDialog = [this](QDialog& dialog) { return onDialog ? onDialog(dialog) : false; };
        // The bar changes to that of the time-axis window only when the window is active, and the
        // tests look for items of that bar.
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame->MenuBarKind() == FrameWave; }));
    }

    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const QAction* a : frame->menuBar()->actions())
            titles.push_back(a->text().toStdString());
        return titles;
    }
    static std::vector<std::string> WaveTitles()
    {
        return {"&File", "&Edit", "&View", "&Settings", "&Tool", "&Window", "&Help"};
    }

    // Looks an item up and prepares its menu as opening would, so its check mark and enabled state
    // are current. Null when the bar has no such item.
    QAction* Item(const QString& path) { return MenuBarItem(frame->menuBar(), path); }
    bool Pick(const QString& path) { return PickMenuBarItem(frame->menuBar(), path); }

    // Null while no window is active or the active one is of another kind.
    CWaveView* ActiveView() const { return dynamic_cast<CWaveView*>(frame->GetActiveWaveView()); }

    // Not part of SetUp, since several tests show no modal window. A test that does has to close
    // it in its handler, or the command that opened it will not return.
    void WatchModals() { modals.Start(); }

    std::string recording;
    // The name the next file dialog returns, relative to the temporary folder; empty cancels.
    std::string fileAnswer;
    // The last file dialog's title and the filter texts it showed.
    QString shownTitle;
    QStringList shownFilters;
    std::function<bool(QDialog&)> onDialog;
    ModalWatcher modals;
    // A short name for the watcher's handler. It is declared after `modals` because members are
    // built in that order and the reference is bound to a part of it.
    std::function<void(QWidget*)>& onModal = modals.onModal;
};

// Every item of a menu and its submenus: "menu|id|text|key|state", state "on" for enabled, "off" for
// disabled, "on+" for enabled and checked; "-" for a separator.
void ListItems(const QMenu* menu, const QString& path, std::vector<std::string>& out)
{
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            out.push_back((path + "|-").toStdString());
            continue;
        }
        // A submenu gets no line of its own; its title becomes part of the path of its items, as
        // in "&File/&Screen Print|33411|&Print...|Ctrl+P|on".
        if (a->menu()) {
            ListItems(a->menu(), path + "/" + a->text(), out);
            continue;
        }
        // Disabled is tested first, so an item that is both disabled and checked is listed as
        // "off".
        const QString state = !a->isEnabled() ? "off" : a->isChecked() ? "on+" : "on";
        // The three strings go into one arg call, which fills %3 to %5 together, so a percent sign
        // in an item's text is not taken for a place to fill. PortableText keeps the key names the
        // same on each platform.
        out.push_back(QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(path)
                          .arg(a->data().toInt())
                          .arg(a->text(), a->shortcut().toString(QKeySequence::PortableText), state)
                          .toStdString());
    }
}

// Compares the whole bar as one ordered list, so an item added, moved or renamed fails here, and
// so does a separator. A change to the menus has to be made in the expected list as well.
TEST_F(WaveMenuBar, EveryItemHasItsIdTextKeyAndState)
{
    EXPECT_EQ(Titles(), WaveTitles());
    for (QAction* top : frame->menuBar()->actions())
        Item(top->text());  // prepares the menu and its submenus as opening them does
    // The submenus are prepared by name too, as their items' states are read below.
    for (const char* sub : {"&File/&Screen Print", "&File/Waveform &Detail Print"})
        Item(sub);
    std::vector<std::string> items;
    for (QAction* top : frame->menuBar()->actions())
        ListItems(top->menu(), top->text(), items);
    // The recording given at the start is the first recent file. Its path lies in the temporary
    // folder, so the line is built at run time.
    const std::string recent = "&File|57616|&1 " + recording + "||on";
    const std::vector<std::string> expected = {
        "&File|57601|&Open Waveform File...|Ctrl+O|on",
        "&File|33789|Synthesize Wavefor&m Files...|Ctrl+Shift+O|on",
        "&File|-",
        "&File|33772|Open Synthetic Pro&ject File...|Alt+O|on",
        "&File|33790|Save as Synthetic Projec&t File...||off",
        "&File|-",
        "&File|33077|Save &Waveform File||on",
        "&File|-",
        "&File|32951|&Convert All...|Ctrl+S|on",
        "&File|32952|Convert &Between Cursors...|Ctrl+Shift+S|on",
        "&File|33306|B&atch Conversion...|Ctrl+B|on",
        "&File|-",
        "&File/&Screen Print|33411|&Print...|Ctrl+P|on",
        "&File/&Screen Print|33412|Pre&view|Ctrl+V|on",
        "&File/&Screen Print|33498|Page &Settings...||on",
        "&File/Waveform &Detail Print|33409|&Print...|Ctrl+Shift+P|on",
        "&File/Waveform &Detail Print|33410|Pre&view|Ctrl+Shift+V|on",
        "&File/Waveform &Detail Print|33448|Page &Settings...||on",
        "&File|57606|P&rinter Settings...||on",
        "&File|-",
        recent,
        "&File|-",
        "&File|33773|Recent Synthetic Project Files||off",
        "&File|-",
        "&File|57665|E&xit|Ctrl+Q|on",
        "&Edit|32959|&Capture Waveform Screen|Ctrl+C|on",
        "&Edit|33608|Capture &Settings...||on",
        "&View|59392|&Toolbar||on+",
        "&View|59393|&Status Bar||on+",
        "&View|-",
        "&View|32775|&Waveform View|Ctrl+W|on",
        "&View|32776|&Logging View|Ctrl+L|on",
        "&View|32777|&XY View|Ctrl+X|on",
        "&View|-",
        "&View|32788|Time-axis &Cursor|Ctrl+T|on",
        "&View|33445|&Volt Cursor|Ctrl+U|on",
        "&View|32795|Section C&ursor|Ctrl+R|on",
        "&View|32797|Waveform &Info|Ctrl+I|on",
        "&View|32819|S&earch|Ctrl+F|on",
        "&View|32820|&Parameter Calculation|Ctrl+M|on",
        "&View|32818|W&aveform Control|Ctrl+N|on",
        "&View|33495|XY &Cursor|Ctrl+Y|off",
        "&Settings|33579|&Graph Settings...|Ctrl+G|on",
        "&Settings|33581|C&H Settings...|Ctrl+H|off",
        "&Tool|33382|&Set Tools...||on",
        "&Window|33116|Cl&ose||on",
        "&Window|33117|Close A&ll|Ctrl+Alt+F4|on",
        "&Window|-",
        "&Window|65280|&1 Waveform Screen <A0001.MEM>||on+",
        "&Help|33757|&Help|F1|on",
        "&Help|-",
        "&Help|57664|&About Quonview for 6121...||on",
    };
    EXPECT_EQ(items, expected);
}

TEST_F(WaveMenuBar, CloseAndCloseAllLeaveMenuNinety)
{
    // A second window on the recording; the Window menu lists both and checks the active one.
    ASSERT_TRUE(Pick("&View/&Waveform View"));
    QMdiArea* area = frame->GetMdiArea();
    ASSERT_EQ(area->subWindowList().size(), 2);
    // While a recording has two windows their titles carry :1 and :2; the item's digit is the
    // place in the Window menu.
    QAction* first = Item("&Window/&1 Waveform Screen <A0001.MEM:1>");
    QAction* second = Item("&Window/&2 Waveform Screen <A0001.MEM:2>");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(second->isChecked());
    first->trigger();
    // The list is in order of creation by default, so entry 0 is the first window.
    EXPECT_EQ(area->currentSubWindow(), area->subWindowList()[0]);

    // Close acts on the active window, which is window 1 after the trigger above.
    ASSERT_TRUE(Pick("&Window/Cl&ose"));
    ASSERT_TRUE(QTest::qWaitFor([area] { return area->subWindowList().size() == 1; }));
    QMdiSubWindow* left = area->subWindowList()[0];
    // The remaining window loses its number, a change that may come after the other window has
    // gone, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([left] { return left->windowTitle() == "Waveform Screen <A0001.MEM>"; }));
    EXPECT_EQ(Titles(), WaveTitles());

    ASSERT_TRUE(Pick("&View/&Waveform View"));
    ASSERT_EQ(area->subWindowList().size(), 2);
    ASSERT_TRUE(Pick("&Window/Close A&ll"));
    ASSERT_TRUE(QTest::qWaitFor([area] { return area->subWindowList().isEmpty(); }));
    // With the last window gone the bar falls back to four menus, and the items of the time-axis
    // bar can no longer be found.
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->MenuBarKind() == FrameNone; }));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"&File", "&View", "&Tool", "&Help"}));
    EXPECT_EQ(Item("&File/Save &Waveform File"), nullptr);
}

// The tool window object exists from the start; IsCreated tells whether its window does. The item
// toggles that: the first pick creates the window, the second destroys it, and the check mark
// follows.
TEST_F(WaveMenuBar, TimeAxisCursorItemOpensTheWindowAndIsCheckedWhileItExists)
{
    CFloatDlg* dlg = frame->ToolDlg(ToolDlgCsr);
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(Item("&View/Time-axis &Cursor")->isChecked());
    ASSERT_TRUE(Pick("&View/Time-axis &Cursor"));
    EXPECT_TRUE(dlg->IsCreated());
    EXPECT_TRUE(Item("&View/Time-axis &Cursor")->isChecked());
    ASSERT_TRUE(Pick("&View/Time-axis &Cursor"));
    EXPECT_FALSE(dlg->IsCreated());
    EXPECT_FALSE(Item("&View/Time-axis &Cursor")->isChecked());
}

// The file's bytes are compared before and after, so even a rewrite of another length or a single
// changed byte would show.
TEST_F(WaveMenuBar, SaveWaveformFileAsksAndCancelWritesNothing)
{
    QFile file(QString::fromStdString(recording));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Set before the pick, because the question is asked and answered while the pick runs.
    messages.answers = {MsgAnswer::Cancel};
    ASSERT_TRUE(Pick("&File/Save &Waveform File"));
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{
                  "Overwrite this file?\n\nSave contents\n  Title comment\n  CH comment\n  Scaling setting"});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(WaveMenuBar, JoinedRecordingSavesItsProjectInsteadOfItsFile)
{
    const std::string second = WriteSmallRecording(Path("A0002.MEM"));
    // The hook has to be filled before it is called; calling an empty one would throw instead of
    // failing the test cleanly.
    ASSERT_TRUE(app->composeAndOpen);
    ASSERT_TRUE(app->composeAndOpen({{recording, 0}, {second, 0}}));
    // The joined recording opens a window of its own beside the first one, and that window is the
    // active one for the items below.
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->GetMdiArea()->subWindowList().size() == 2; }));
    EXPECT_FALSE(Item("&File/Save &Waveform File")->isEnabled());
    fileAnswer = "pair.HPJ";
    ASSERT_TRUE(Pick("&File/Save as Synthetic Projec&t File..."));
    EXPECT_EQ(shownTitle, "Save Synthetic Project File");
    EXPECT_EQ(shownFilters, QStringList{"Synthetic Project files(.hpj)"});
    QFile project(QString::fromStdString(Path("pair.HPJ")));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    // The project is a heading line and then one full path a line, in the order of joining, each
    // ended by CR LF.
    EXPECT_EQ(project.readAll().toStdString(), "[TQUON_PROJECT]\r\n" + recording + "\r\n" + second + "\r\n");
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(WaveMenuBar, CaptureSettingsThenCaptureWritesABitmapFile)
{
    onDialog = [](QDialog& dialog) {
        auto* capture = dynamic_cast<CWaveCaptureDlg*>(&dialog);
        // Another dialog is turned down, so the settings checked later could not come from it.
        if (!capture)
            return false;
        EXPECT_EQ(capture->windowTitle(), "Capture Settings");
        // The hook runs in place of the dialog's own loop, so the dialog has to be shown here
        // before its buttons can be clicked at real positions.
        capture->show();
        // Six pixels from the left edge and half way down is where the button's mark lies; the
        // middle of a wide button might be empty space.
        QTest::mouseClick(capture->FileButton(), Qt::LeftButton, {}, QPoint(6, capture->FileButton()->height() / 2));
        QTest::mouseClick(capture->BitmapButton(), Qt::LeftButton, {},
                          QPoint(6, capture->BitmapButton()->height() / 2));
        auto* buttons = capture->findChild<QDialogButtonBox*>();
        QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (!ok)
            return false;
        QTest::mouseClick(ok, Qt::LeftButton);
        // The click on OK has already closed the dialog, and its result is passed on to the frame.
        return capture->result() == QDialog::Accepted;
    };
    ASSERT_TRUE(Pick("&Edit/Capture &Settings..."));
    EXPECT_EQ(app->Settings().CaptureDevice, 1);
    EXPECT_EQ(app->Settings().CaptureMethod, 1);

    CWaveView* view = ActiveView();
    ASSERT_TRUE(view);
    // The capture takes the view's drawn image, so the drawing has to be ready.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    fileAnswer = "shot.bmp";
    ASSERT_TRUE(Pick("&Edit/&Capture Waveform Screen"));
    QFile bitmap(QString::fromStdString(Path("shot.bmp")));
    ASSERT_TRUE(bitmap.open(QIODevice::ReadOnly));
    const QByteArray bytes = bitmap.readAll();
    // 54 bytes are the 14 of a bitmap's file header and the 40 of its information header.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), "BM");
    // Little-endian, as the format has it: 0x36 is 54. The length is given because the literal
    // contains zero bytes.
    EXPECT_EQ(bytes.mid(10, 4), QByteArray("\x36\0\0\0", 4));  // the pixels start at byte 54
    EXPECT_TRUE(messages.texts.empty());
}

// Names the modal dialog that opens and closes it unused; for a print dialog, whether it offers a page range.
struct ModalNamer {
    QString dialogClass;
    // Starts as true, so a test that expects false cannot pass when no print dialog came.
    bool pageRange = true;
    // The handler keeps a pointer to this object, so the object must live as long as the handler
    // is installed.
    std::function<void(QWidget*)> Closer()
    {
        return [this](QWidget* modal) {
            // The name comes with its namespace, as in "quon::CWavePrintDlg". Everything is read
            // before the reject below closes the dialog.
            dialogClass = modal->metaObject()->className();
            if (auto* print = qobject_cast<QPrintDialog*>(modal))
                pageRange = print->testOption(QAbstractPrintDialog::PrintPageRange);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        };
    }
};

// Page settings: the margins shown in mm and kept in hundredths of a millimetre (the profile's "Margin"
// in whole mm), the output colours and "Ce&ntered".
TEST_F(WaveMenuBar, ScreenPrintPageSettingsItemEditsMarginsColoursAndCentring)
{
    WatchModals();
    // Known starting values, each different from what the handler sets, so that every change is
    // seen.
    app->Settings().Margin = {10, 10, 10, 10};
    app->Settings().ColorType = 0;
    app->Settings().PrintCenter = false;
    double shownLeft = 0;
    onModal = [&shownLeft](QWidget* modal) {
        auto* dialog = qobject_cast<CWavePageSetupDlg*>(modal);
        // An assertion in a handler leaves only the handler, not the test, which goes on with its
        // own checks.
        ASSERT_TRUE(dialog) << modal->metaObject()->className();
        EXPECT_EQ(dialog->windowTitle(), "Screen Print Settings");
        EXPECT_GT(dialog->PaperList()->count(), 0);
        auto* left = dialog->findChild<QDoubleSpinBox*>("marginLeft");
        shownLeft = left->value();
        // Two decimals are accepted in the field, but the setting keeps whole millimetres: 12.34
        // comes back as 12 in the check below.
        left->setValue(12.34);
        dialog->findChild<QRadioButton*>("gray")->click();
        dialog->findChild<QCheckBox*>("centered")->click();
        dialog->accept();
    };
    ASSERT_TRUE(Pick("&File/&Screen Print/Page &Settings..."));
    EXPECT_DOUBLE_EQ(shownLeft, 10.0);
    EXPECT_EQ(app->Settings().Margin, (Rect{12, 10, 10, 10}));
    // The output colours are numbered: 0 is colour, 1 the "gray" button and 2 the "blackWhite"
    // one.
    EXPECT_EQ(app->Settings().ColorType, 1);
    EXPECT_TRUE(app->Settings().PrintCenter);
}

// Print...: the screen print dialog without a page range, even after a detail print was chosen.
TEST_F(WaveMenuBar, ScreenPrintPrintItemShowsNoPageRangeAfterADetailPrint)
{
    WatchModals();
    CWaveView* view = ActiveView();
    ASSERT_TRUE(view);
    // Puts the view in the state that a detail print leaves, which the screen print command has to
    // reset before its dialog is made.
    view->SetDetailPrint(true);
    ModalNamer shown;
    onModal = shown.Closer();
    ASSERT_TRUE(Pick("&File/&Screen Print/&Print..."));
    EXPECT_EQ(shown.dialogClass, "quon::CWavePrintDlg");
    EXPECT_FALSE(shown.pageRange);
    EXPECT_FALSE(view->IsDetailPrint());
}

// The keys: Ctrl+P is the screen print's Print command; Ctrl+Shift+P is the detail print's, closed here unused.
TEST_F(WaveMenuBar, ScreenPrintKeysOpenTheDetailAndTheScreenPrintDialogs)
{
    WatchModals();
    ModalNamer shown;
    // A key reaches the menu's shortcuts only while the frame is the active window. The same is
    // done again after the first dialog, which took the activation.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    onModal = shown.Closer();
    QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown.dialogClass == "quon::CDetailPrintDlg"; }));
    // Cleared so that the second wait can be met only by a dialog that came after it.
    shown.dialogClass.clear();
    onModal = shown.Closer();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown.dialogClass == "quon::CWavePrintDlg"; }));
}

// Ctrl+V: the preview window with the view's image on one page; the toolbar's SP button is the same command.
TEST_F(WaveMenuBar, ScreenPrintPreviewKeyShowsTheViewOnOnePage)
{
    WatchModals();
    CWaveView* view = ActiveView();
    ASSERT_TRUE(view);
    // Without a finished image the preview could show an empty page and the blank check would mean
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    // -1 means that no preview has come yet; the wait below ends when the handler has put a real
    // count here.
    int pages = -1;
    bool blank = true;
    onModal = [&pages, &blank](QWidget* modal) {
        auto* preview = qobject_cast<CPrintPreviewWnd*>(modal);
        ASSERT_TRUE(preview) << modal->metaObject()->className();
        pages = preview->PageCount();
        // The page is examined while the preview still exists; the reject comes last.
        blank = IsBlankPage(preview->PageImage());
        preview->reject();
    };
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&pages] { return pages >= 0; }));
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(blank);
    // The view's preview state must end with the window, or later drawing would still be done for
    // a preview.
    EXPECT_FALSE(view->IsPreviewing());
    QAction* button = frame->Action(33411);
    ASSERT_TRUE(button);
    EXPECT_TRUE(frame->ToolBar()->actions().contains(button));
    EXPECT_TRUE(button->isEnabled());
}

// Ctrl+P on a PDF printer: one page, drawn in the page settings' output colours.
TEST_F(WaveMenuBar, ScreenPrintWritesOnePageInTheChosenOutputColours)
{
    WatchModals();
    // The printer belongs to the print engine of the fixture, so what is set here holds for both
    // prints of the test.
    QPrinter& printer = printEngine.Printer();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Prints into a file of the given name, turns its page into a picture and returns the number
    // of coloured pixels. It installs its own handler at each call, because the page settings step
    // between the two calls replaces it.
    const auto printAndCountColoured = [this, &printer](const QString& name) {
        printer.setOutputFileName(dir.filePath(name));
        onModal = [](QWidget* modal) {
            auto* dialog = qobject_cast<CWavePrintDlg*>(modal);
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            dialog->accept();
        };
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath(name)); }));
        EXPECT_EQ(PdfPageCount(dir.filePath(name)), 1);
        // The tool adds the page number to the prefix: "colour.pdf" gives "colour.pdf-p-1.png".
        RunTool("pdftoppm", {"-r", "50", "-png", dir.filePath(name), dir.filePath(name + "-p")});
        const QImage page(dir.filePath(name + "-p-1.png"));
        EXPECT_FALSE(page.isNull());
        int coloured = 0, ink = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // A pixel is coloured when its strongest and weakest channels differ by more than
                // 40: (200, 30, 30) differs by 170 and counts, a grey edge of (128, 128, 128)
                // differs by 0 and does not.
                coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40;
                ink += c != Qt::white;
            }
        // Guards the check for no colour: an empty page would also have no coloured pixel.
        EXPECT_GT(ink, 0);
        return coloured;
    };
    app->Settings().ColorType = 0;
    EXPECT_GT(printAndCountColoured("colour.pdf"), 0);

    // Black and white, chosen in the page settings, is what the next screen print uses.
    onModal = [](QWidget* modal) {
        auto* dialog = qobject_cast<CWavePageSetupDlg*>(modal);
        ASSERT_TRUE(dialog) << modal->metaObject()->className();
        dialog->findChild<QRadioButton*>("blackWhite")->click();
        dialog->accept();
    };
    ASSERT_TRUE(Pick("&File/&Screen Print/Page &Settings..."));
    EXPECT_EQ(app->Settings().ColorType, 2);
    EXPECT_EQ(printAndCountColoured("mono.pdf"), 0);
    EXPECT_TRUE(messages.texts.empty());
    // The temporary files of a print begin with a dot, so they are found only with the Hidden
    // filter.
    EXPECT_EQ(QDir(dir.path()).entryList({".quonprint*"}, QDir::Files | QDir::Hidden).size(), 0);
}

// A recording of several printed pages (layout 0, A4 landscape), opened as the active window.
class WaveDetailPrint : public WaveMenuBar {
protected:
    void SetUp() override
    {
        WaveMenuBar::SetUp();
        // A failed assertion in the base SetUp returns from that function alone; without this
        // check the code below would run on a program that never started.
        if (HasFatalFailure())
            return;
        Recording6121 spec;
        spec.channels = {0};
        // Sixty records of a rising ramp that starts again after 40: record 0 is -200, record 39
        // is 190, record 40 is -200 again.
        for (int i = 0; i < 60; ++i)
            spec.records.push_back({static_cast<std::int16_t>(i % 40 * 10 - 200)});
        spec.logic = {0};
        const std::string path = Path("LONG.MEM");
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        ASSERT_TRUE(app->OpenDocumentFile(path));
        // The first recording is still open, so the wait is for the path of the new one and not
        // just for an active view.
        ASSERT_TRUE(QTest::qWaitFor([this] { return ActiveView() && ActiveView()->GetDocument() &&
                                                    ActiveView()->GetDocument()->GetPathName() == Path("LONG.MEM"); }));
        // Tests that print into a file look for this name, or check that it was not made.
        PrintAllIntoPdf(printEngine, dir.filePath("wave.pdf"));
        WatchModals();
    }
    void PressCtrlShift(Qt::Key key)
    {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, key, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // The pages of the preview, seen through its window.
    int PreviewPages()
    {
        // Stays 0 if no preview comes, which the callers' check for a least number of pages then
        // reports.
        int pages = 0;
        // This replaces the handler in place, so a test has to install its own after calling
        // PreviewPages, not before.
        onModal = [&pages](QWidget* modal) {
            auto* preview = qobject_cast<CPrintPreviewWnd*>(modal);
            ASSERT_TRUE(preview) << modal->metaObject()->className();
            pages = preview->PageCount();
            preview->reject();
        };
        // The key press returns once the preview has been closed by the handler, so the count is
        // final here.
        PressCtrlShift(Qt::Key_V);
        return pages;
    }
    // Once started, `watch` presses Cancel of the "Printing" window as soon as it shows page 2.
    static void CancelOnPageTwo(QTimer& watch) { StopPrintingAt(watch, "Printing page 2", false); }
    // Accepts the detail print dialog as it comes.
    void AcceptPrintDialog()
    {
        // The handler stays installed after the print; a later command that opens another kind of
        // dialog needs a new one.
        onModal = [](QWidget* modal) {
            auto* dialog = qobject_cast<CDetailPrintDlg*>(modal);
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            dialog->accept();
        };
    }
    // Opens a recording of more pages than the detail print dialog's page numbers reach: records of zeros,
    // cheap to print, whose number alone matters.
    void OpenHugeRecording()
    {
        constexpr long long kRecords = 2000000;
        Recording6121 spec;
        spec.channels = {0};
        // One real record is built to learn its size; the length set below states the full count
        // in advance.
        spec.records = {{0}};
        spec.logic = {0};
        spec.dataLength = kRecords;
        RecordingBuilder recording = Make6121(spec);
        // What the built file has beyond its whole header blocks is the data of that one record.
        const std::size_t recordSize = recording.Build().size() - static_cast<std::size_t>(recording.BlockCount()) * kBlockSize;
        // Adds the other records as zero bytes. If a record took 4 bytes, that would be 1999999
        // times 4, or 7999996 bytes.
        recording.Data(Bytes(static_cast<std::size_t>(kRecords - 1) * recordSize, 0));
        const std::string path = Path("HUGE.MEM");
        ASSERT_TRUE(WriteFile(path, recording.Build()));
        ASSERT_TRUE(app->OpenDocumentFile(path));
        ASSERT_TRUE(QTest::qWaitFor([this, &path] { return ActiveView() && ActiveView()->GetDocument() &&
                                                           ActiveView()->GetDocument()->GetPathName() == path; }));
    }
};

TEST_F(WaveDetailPrint, TheItemsAndTheToolbarButtonAreEnabled)
{
    EXPECT_TRUE(Item("&File/Waveform &Detail Print/&Print...")->isEnabled());
    EXPECT_TRUE(Item("&File/Waveform &Detail Print/Pre&view")->isEnabled());
    QAction* button = frame->Action(33409);
    ASSERT_TRUE(button);
    EXPECT_TRUE(frame->ToolBar()->actions().contains(button));
    EXPECT_TRUE(button->isEnabled());
}

// The count comes from a first preview. In the second, only the first page and the one reached by
// Next may be in the list of drawn pages, although the recording has at least three.
TEST_F(WaveDetailPrint, PreviewDrawsOnlyThePageItShows)
{
    const int pages = PreviewPages();
    ASSERT_GE(pages, 3);
    std::vector<int> drawn;
    QString text;
    bool blank = true;
    onModal = [&](QWidget* modal) {
        auto* preview = qobject_cast<CPrintPreviewWnd*>(modal);
        ASSERT_TRUE(preview) << modal->metaObject()->className();
        // Read before the click on Next, so it names page 1.
        text = preview->PageText();
        drawn = preview->DrawnPages();
        preview->findChild<QPushButton*>("next")->click();
        const QImage& page = preview->PageImage();
        // The test picture of a preview page, beside the test program.
        page.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("detail_preview.png")));
        // Every second pixel in both directions is enough to find ink, and the loops stop at the
        // first pixel that is not white.
        for (int y = 0; y < page.height() && blank; y += 2)
            for (int x = 0; x < page.width() && blank; x += 2)
                blank = page.pixel(x, y) == qRgb(255, 255, 255);
        drawn = preview->DrawnPages();
        preview->findChild<QPushButton*>("close")->click();
    };
    PressCtrlShift(Qt::Key_V);
    EXPECT_EQ(text, QString("Page 1 / %1").arg(pages));
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    EXPECT_FALSE(blank);
    EXPECT_FALSE(ActiveView()->IsPreviewing());
    EXPECT_TRUE(messages.texts.empty());
}

// A long recording fitted to one page: its columns take whole blocks from the recording's envelope once that
// is ready, and the page is the one read sample by sample.
TEST_F(WaveDetailPrint, APageDrawnFromTheEnvelopeIsThePageReadFromTheSamples)
{
    Recording6121 spec;
    spec.channels = {0};
    // A triangle of period 50000 with a ripple of 0 to 60 on it. The first value is 2500 + 0 -
    // 1250 = 1250. The ripple makes neighbouring samples differ, so a column that missed its
    // highest or lowest sample would look different.
    for (int i = 0; i < 600000; ++i)
        spec.records.push_back({static_cast<std::int16_t>(std::abs(i % 50000 - 25000) / 10 + (i * 37 % 61) - 1250)});
    spec.logic = {0};
    const std::string path = Path("FIT.MEM");
    ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
    ASSERT_TRUE(app->OpenDocumentFile(path));
    ASSERT_TRUE(QTest::qWaitFor([this, &path] { return ActiveView() && ActiveView()->GetDocument() &&
                                                       ActiveView()->GetDocument()->GetPathName() == path; }));
    printEngine.Core().Store().GetPrintSettings()->fit1Page = true;
    // A coarse printer puts a thousand samples and more into each printed column.
    printEngine.Printer().setResolution(72);
    CEnvelopeStore* store = ActiveView()->GetDocument()->EnvelopeStore(0);
    ASSERT_TRUE(store);
    // The envelope becomes available some time after opening, and Ready is null until then.
    // Without the wait the first picture might come from the samples too.
    ASSERT_TRUE(QTest::qWaitFor([store] { return store->Ready() != nullptr; }, 20000));
    const auto previewPage = [this] {
        QImage page;
        onModal = [&page](QWidget* modal) {
            auto* preview = qobject_cast<CPrintPreviewWnd*>(modal);
            ASSERT_TRUE(preview) << modal->metaObject()->className();
            EXPECT_EQ(preview->PageCount(), 1);
            // A copy of its own, since the page image belongs to a preview that is closed on the
            // next line.
            page = preview->PageImage().copy();
            preview->findChild<QPushButton*>("close")->click();
        };
        PressCtrlShift(Qt::Key_V);
        return page;
    };
    const QImage fromEnvelope = previewPage();
    // Taking the envelope away forces the second picture to be read from the samples. The order
    // matters: the picture from the envelope has to be made first.
    store->Release();
    ASSERT_EQ(store->Ready(), nullptr);
    const QImage fromSamples = previewPage();
    // Two empty images would compare equal, so one of them is checked.
    ASSERT_FALSE(fromSamples.isNull());
    EXPECT_TRUE(fromEnvelope == fromSamples);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(WaveDetailPrint, CtrlShiftPWritesEveryPageToThePdf)
{
    const int pages = PreviewPages();
    ASSERT_GE(pages, 3);
    bool progressShown = false;
    QTimer watch;
    // Interval 0 makes the timer fire on each pass of the event loop, so the progress window is
    // noticed even if it is shown only briefly.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&progressShown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CPrintProgressDlg*>(w); p && p->isVisible())
                progressShown = progressShown || p->windowTitle() == "Printing";
    });
    watch.start();
    // Installed after PreviewPages, whose own handler expects a preview and would not accept the
    // print dialog.
    AcceptPrintDialog();
    PressCtrlShift(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(dir.filePath("wave.pdf")); }));
    watch.stop();
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(messages.texts.empty());
    const QString out = RunTool("pdfinfo", {dir.filePath("wave.pdf")});
    EXPECT_TRUE(out.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(pages)))) << out.toStdString();
    // 842 by 595 points is A4 lying on its side, 297 by 210 mm.
    EXPECT_TRUE(out.contains(QRegularExpression("Page size:\\s+842 x 595 pts"))) << out.toStdString();

    // Page 1 at 300 dpi: the plot frame's right edge (x 27000 of the template) lands where the margins put
    // it, and nothing is drawn within 19 mm of the sheet's edges.
    RunTool("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", dir.filePath("wave.pdf"), dir.filePath("p")});
    QImage page(dir.filePath("p-1.png"));
    ASSERT_FALSE(page.isNull());
    // Grows into the smallest rectangle around all pixels darker than 250, which leaves out the
    // faint edges of smoothed lines.
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 250)
                ink |= QRect(x, y, 1, 1);
    // 19 mm at 300 dpi is 19 / 25.4 * 300, rounded to 224 pixels.
    const int margin = qRound(19 / 25.4 * 300);
    EXPECT_GE(ink.left(), margin);
    EXPECT_GE(ink.top(), margin);
    EXPECT_LE(ink.right(), page.width() - margin);
    EXPECT_LE(ink.bottom(), page.height() - margin);
    // The sheet is about 3508 pixels wide at this resolution, so the frame ends some 237 pixels,
    // or 20 mm, before its right edge.
    EXPECT_NEAR(ink.right(), 3271, 1);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList({".quonprint*"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(WaveDetailPrint, CancelDuringPageTwoLeavesTheOldFileAndSaysSo)
{
    // A file from an earlier print lies at the target. It may be replaced only by a complete job,
    // so it must still be there, unchanged and alone, after the cancel.
    WriteOldPdf(dir, "wave.pdf");
    QTimer watch;
    CancelOnPageTwo(watch);
    watch.start();
    AcceptPrintDialog();
    PressCtrlShift(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.texts.empty(); }));
    watch.stop();
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Print processing has been interrupted."}));
    ExpectOldPdfAlone(dir, "wave.pdf");
}

// A job of "All" that the engine counts at more pages than the dialog's last page number stopped at page
// 65535 without a word, and the PDF took its name as a whole job. It says so before its first page now:
// Cancel prints nothing, OK prints from page 1 on.
TEST_F(WaveDetailPrint, AllOfMorePagesThanTheDialogOffersSaysWhereItStopsBeforeTheFirstPage)
{
    OpenHugeRecording();
    const int pages = PreviewPages();
    // Proves that the recording is long enough to need the warning; otherwise the cases below
    // would test an ordinary print.
    ASSERT_GT(pages, 65535);
    const std::string cut = "The print has " + std::to_string(pages) +
                            " pages, more than one print can hold.\nOnly pages 1 to 65535 will be printed.";
    WriteOldPdf(dir, "wave.pdf");
    // A job that starts without asking is stopped on its second page.
    QTimer watch;
    CancelOnPageTwo(watch);
    watch.start();
    const struct {
        MsgAnswer answer;
        std::vector<std::string> texts;
    } cases[] = {
        {MsgAnswer::Cancel, {cut}},
        {MsgAnswer::Ok, {cut, "Print processing has been interrupted."}},
    };
    // With Cancel the only text is the warning. With OK the job begins, and the watch stops it at
    // page 2, which adds the second text. The old file survives both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.size());
        messages.texts.clear();
        messages.answers = {c.answer};
        // The handler and the answer are set anew for each case, because the answer depends on the
        // case.
        AcceptPrintDialog();
        PressCtrlShift(Qt::Key_P);
        QTRY_VERIFY_WITH_TIMEOUT(messages.texts.size() >= c.texts.size(), 10000);
        EXPECT_EQ(messages.texts, c.texts);
        ExpectOldPdfAlone(dir, "wave.pdf");
    }
    watch.stop();
}

TEST_F(WaveDetailPrint, PrintedPagesNameEveryChannelAtItsMarkerAndInItsInformationLine)
{
    Recording6121 spec;
    spec.channels = {0, 1};
    // Two ramps that mirror each other, from -300 to 290 and from 300 to -290, so the channels
    // have different curves on the page.
    for (int i = 0; i < 60; ++i)
        spec.records.push_back({static_cast<std::int16_t>(i * 10 - 300), static_cast<std::int16_t>(300 - i * 10)});
    spec.logic = {0};
    const std::string path = Path("TWO.MEM");
    ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
    ASSERT_TRUE(app->OpenDocumentFile(path));
    ASSERT_TRUE(QTest::qWaitFor([this, &path] { return ActiveView() && ActiveView()->GetDocument() &&
                                                       ActiveView()->GetDocument()->GetPathName() == path; }));
    // The settings are changed in the engine's store directly; the dialog is then accepted as it
    // comes.
    PrintSettings& s = *printEngine.Core().Store().GetPrintSettings();
    s.chInfo = true;
    s.analogChMarker = 1;
    // The gauges name the channels too; without them every name on the page is a marker's or a line's.
    s.gaugeAddition = 2;
    AcceptPrintDialog();
    PressCtrlShift(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(dir.filePath("wave.pdf")); }));
    EXPECT_TRUE(messages.texts.empty());
    const QString page = RunTool("pdftotext", {"-f", "1", "-l", "1", dir.filePath("wave.pdf"), "-"});
    const CWaveHeadInfo& header = ActiveView()->GetDocument()->Header(0);
    for (int ch : {0, 1}) {
        // The expected name is taken from the opened recording's header and not written into the
        // test.
        const QString name = QString::fromStdString(header.GetAnalogChannelName(0, ch, 0));
        ASSERT_FALSE(name.isEmpty());
        // Two finds are needed, one at the marker and one in the information line. The word limits
        // keep a name such as "CH1" from being found inside "CH10", and the escape keeps signs in
        // a name from acting as a pattern.
        EXPECT_GE(page.count(QRegularExpression("\\b" + QRegularExpression::escape(name) + "\\b")), 2)
            << name.toStdString() << "\n" << page.toStdString();
    }
}

// An "lp" of our own first on PATH for the life of the object: it logs its arguments, one line a call,
// and keeps a copy of the file it was given, as "submitted-N.pdf" for call N. While a file "refuse" lies
// beside it, it fails as a printer that does not take the job would.
class FakeLp {
public:
    explicit FakeLp(const QTemporaryDir& dir) : m_dir(dir.path()), m_path(qgetenv("PATH"))
    {
        QFile script(m_dir + "/lp");
        if (script.open(QIODevice::WriteOnly)) {
            // The call is logged first, so the number of lines in the log is the number of this
            // call. The empty loop leaves the last argument, the file, in `last`. The final test
            // gives the exit status, so a refused call is still logged and copied.
            script.write(QString("#!/bin/sh\n"
                                 "echo \"$*\" >> '%1/lp.log'\n"
                                 "for last; do :; done\n"
                                 "cp \"$last\" \"%1/submitted-$(wc -l < '%1/lp.log').pdf\"\n"
                                 "test ! -e '%1/refuse'\n")
                             .arg(m_dir)
                             .toUtf8());
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        // Put in front of the old PATH and not in its place, as the script needs the system's cp
        // and wc.
        qputenv("PATH", (m_dir + ":").toUtf8() + m_path);
    }
    ~FakeLp() { qputenv("PATH", m_path); }
    // One entry a call, or an empty list while the log does not exist, that is, before the first
    // call.
    QStringList Calls() const
    {
        QFile log(m_dir + "/lp.log");
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QString Submitted(int call) const { return QString("%1/submitted-%2.pdf").arg(m_dir).arg(call); }
    void Refuse() const
    {
        // The script looks only at whether the file exists, so opening it for writing is enough.
        // It is not removed again: from here on each call is refused.
        QFile flag(m_dir + "/refuse");
        flag.open(QIODevice::WriteOnly);
    }

private:
    QString m_dir;
    QByteArray m_path;
};

// A job for a printer is drawn into a temporary PDF that goes to "lp" only once every page was drawn: a
// job cancelled on its second page never reaches the printer, and a printer that refuses the job is
// reported, not taken for a printed job.
TEST_F(WaveDetailPrint, APrinterGetsTheJobOnlyWhenEveryPageSucceeded)
{
    const int pages = PreviewPages();
    ASSERT_GE(pages, 3);
    // Declared before the object that uses it, so the folder is removed after PATH has been
    // restored.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const FakeLp lp(bin);
    // Without a file name the job is for the printer.
    QPrinter& printer = printEngine.Printer();
    printer.setOutputFileName(QString());
    CWaveView* view = ActiveView();
    ASSERT_TRUE(view);
    // The run is started directly, without the print dialog, so its result can be compared for
    // each case.
    DetailPrintSource source;
    source.job = &printEngine;
    source.view = &view->PrintSource();
    source.kind = PrintJobWave;
    source.messages = &messages;
    // The calls add up over the cases, since one log serves them all: 0 after the cancelled job,
    // then 1, then 2. The refusing case has to stay last because the refusal is not taken back.
    const struct {
        const char* name;
        bool cancel;
        bool refuse;
        bool printed;
        int calls;  // of "lp", so far
        std::vector<std::string> texts;
    } cases[] = {
        {"cancelled on page 2", true, false, false, 0, {"Print processing has been interrupted."}},
        {"every page", false, false, true, 1, {}},
        {"printer refuses", false, true, false, 2, {"Failed to send the printout to the printer."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.texts.clear();
        if (c.refuse)
            lp.Refuse();
        QTimer watch;
        CancelOnPageTwo(watch);
        // The timer exists in each case but works only in the one that cancels.
        if (c.cancel)
            watch.start();
        EXPECT_EQ(CDetailPrintRun(source).PrintPages(printer, frame), c.printed);
        watch.stop();
        EXPECT_EQ(lp.Calls().size(), c.calls);
        EXPECT_EQ(messages.texts, c.texts);
    }
    // One copy to the default printer, of a file holding every page; the temporary file is gone since.
    const QStringList args = lp.Calls().value(0).split(' ');
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(args[0], "-n");
    EXPECT_EQ(args[1], "1");
    // The temporary file must be gone, which is why the page count below is taken from the
    // script's copy.
    EXPECT_FALSE(QFile::exists(args[2]));
    EXPECT_EQ(PdfPageCount(lp.Submitted(1)), pages);
    // The printer is left without a file name, so the next job would again go to the printer and
    // not into a file.
    EXPECT_EQ(printer.outputFileName(), QString());
}

TEST_F(WaveDetailPrint, MetaFilesButtonWritesOnePageAFile)
{
    const int pages = PreviewPages();
    ASSERT_GE(pages, 3);
    fileAnswer = "wave.emf";
    onModal = [](QWidget* modal) {
        auto* dialog = qobject_cast<CDetailPrintDlg*>(modal);
        ASSERT_TRUE(dialog) << modal->metaObject()->className();
        ASSERT_TRUE(dialog->MetaFilesButton()->isEnabled());
        dialog->MetaFilesButton()->click();
    };
    ASSERT_TRUE(Pick("&File/Waveform &Detail Print/&Print..."));
    // The page number goes in front of the ending: "wave.emf" becomes "wave(1).emf", "wave(2).emf"
    // and so on.
    const auto name = [this](int page) { return dir.filePath(QString("wave(%1).emf").arg(page)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(name(pages)); }));
    for (int page = 1; page <= pages; ++page) {
        QFile f(name(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page;
        ExpectHandlesConsistent(Parse(f.readAll()));
    }
    // Together with the loop above this proves one file for each page of the preview and none
    // beyond.
    EXPECT_FALSE(QFile::exists(name(pages + 1)));
    // Nothing was printed instead.
    EXPECT_FALSE(QFile::exists(dir.filePath("wave.pdf")));
    EXPECT_TRUE(messages.texts.empty());
}

// A name typed into a folder that does not exist said only that no metafile device context could be made,
// without the file or why: the save names the file it could not write and the system's reason.
TEST_F(WaveDetailPrint, MetaFilesIntoAMissingFolderNameTheFileAndTheReason)
{
    fileAnswer = "missing/wave.emf";
    onModal = [](QWidget* modal) {
        auto* dialog = qobject_cast<CDetailPrintDlg*>(modal);
        ASSERT_TRUE(dialog) << modal->metaObject()->className();
        dialog->MetaFilesButton()->click();
    };
    ASSERT_TRUE(Pick("&File/Waveform &Detail Print/&Print..."));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.texts.empty(); }));
    // Three parts with empty lines between them: what failed, the file of page 1 with its full
    // path, and the system's text for a missing file or folder.
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Failed to save.\n\n" + dir.filePath("missing/wave(1).emf").toStdString() +
                                                       "\n\n" + std::strerror(ENOENT)});
    // The save must not create the folder on its own.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
    EXPECT_FALSE(QFile::exists(dir.filePath("wave.pdf")));
}

// "Meta files..." of a recording of millions of pages began writing them, a file a page and hundreds of
// gigabytes in all, without a word. More files than the dialog's page numbers reach are announced first,
// with their number and about their size: Cancel saves none, OK saves them; and a full disk stops the save
// at once, naming the folder.
TEST_F(WaveDetailPrint, MetaFilesOfMorePagesThanTheDialogOffersAreAnnouncedAndAFullDiskStopsThem)
{
    OpenHugeRecording();
    const int pages = PreviewPages();
    ASSERT_GT(pages, 65535);
    fileAnswer = "wave.emf";
    // The disk fills once the first file is written.
    std::optional<FullDisk> full;
    QTimer watch;
    // Looked at on each pass of the event loop, so that the disk is full by the time page 2 is
    // written. The test on `full` keeps it from being filled twice.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&full] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CEmfProgressDlg*>(w); p && p->isVisible() && p->Text() == "Saving page 2" && !full)
                full.emplace(100);
    });
    watch.start();
    // Runs one save with the given answer and returns the texts it led to. The disk is released
    // before it returns, so the checks that follow work on an ordinary disk.
    const auto save = [this, &full](MsgAnswer answer) {
        messages.texts.clear();
        messages.answers = {answer};
        onModal = [](QWidget* modal) {
            auto* dialog = qobject_cast<CDetailPrintDlg*>(modal);
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            dialog->MetaFilesButton()->click();
        };
        PressCtrlShift(Qt::Key_P);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !messages.texts.empty(); }, 20000));
        full.reset();
        return messages.texts;
    };
    // Cancel goes first, while no file of that name exists, so the empty listing shows that this
    // answer wrote nothing.
    const std::vector<std::string> cancelled = save(MsgAnswer::Cancel);
    EXPECT_EQ(QDir(dir.path()).entryList({"wave*"}, QDir::Files | QDir::Hidden), QStringList());
    const std::vector<std::string> saved = save(MsgAnswer::Ok);
    watch.stop();
    // Page 1 is whole and remains; of page 2, where the disk was full, nothing may be left behind.
    EXPECT_EQ(QDir(dir.path()).entryList({"wave*"}, QDir::Files | QDir::Hidden), QStringList{"wave(1).emf"});
    QFile first(dir.filePath("wave(1).emf"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray page = first.readAll();
    ExpectHandlesConsistent(Parse(page));
    // The size in the question is that of page 1 times the number of pages, so the expected text
    // can be built only after page 1 was saved. The 64-bit casts matter: 10000 bytes times 2000000
    // pages is 20000000000, too much for 32 bits.
    const std::string question = "The pages will be saved as " + std::to_string(pages) + " metafiles, about " +
                                 ApproximateSizeText(static_cast<std::uint64_t>(page.size()) * static_cast<std::uint64_t>(pages)) +
                                 " in all.\nDo you want to save them?";
    EXPECT_EQ(cancelled, std::vector<std::string>{question});
    EXPECT_EQ(saved, (std::vector<std::string>{question, "The disk is full.\n\n" + dir.path().toStdString()}));
}

TEST_F(WaveDetailPrint, TheDialogStoresTheSelectionOnlyOnOk)
{
    CWaveView* view = ActiveView();
    ASSERT_TRUE(view);
    PrintSettings& s = *printEngine.Core().Store().GetPrintSettings();
    // Known values, so that the entry shown first is "Display" and an unwanted store of entry 1
    // would be seen.
    s.prtSection = 0;
    s.prtRange = 0;
    QString section;
    onModal = [&section](QWidget* modal) {
        auto* dialog = qobject_cast<CDetailPrintDlg*>(modal);
        ASSERT_TRUE(dialog) << modal->metaObject()->className();
        section = dialog->SectionList()->currentText();
        dialog->SectionList()->setCurrentIndex(1);
        dialog->reject();
    };
    ASSERT_TRUE(Pick("&File/Waveform &Detail Print/&Print..."));
    EXPECT_EQ(section, "Display");
    EXPECT_EQ(s.prtSection, 0);  // Cancel keeps the settings
    EXPECT_FALSE(QFile::exists(dir.filePath("wave.pdf")));
}

// File > Printer Settings...: a PDF file is offered beside the system's printers (a machine without any
// still has it), and the output and paper chosen there are what the next detail print uses.
TEST_F(WaveDetailPrint, PrinterSettingsChooseTheOutputAndPaperOfTheNextPrint)
{
    QPrinter& printer = printEngine.Printer();
    const QString target = dir.filePath("setup.pdf");
    // The place of a paper size in the list, or -1 if the printer does not offer it; both handlers
    // of this test use it.
    const auto paperIndex = [](QComboBox* paper, QPageSize::PageSizeId id) {
        for (int i = 0; i < paper->count(); ++i)
            if (paper->itemData(i).value<QPageSize>().id() == id)
                return i;
        return -1;
    };
    QStringList entries;
    bool stayedOpen = false;
    onModal = [&](QWidget* modal) {
        auto* dialog = qobject_cast<CPrinterSetupDlg*>(modal);
        ASSERT_TRUE(dialog) << modal->metaObject()->className();
        for (int i = 0; i < dialog->PrinterList()->count(); ++i)
            entries << dialog->PrinterList()->itemText(i);
        dialog->PrinterList()->setCurrentIndex(dialog->PrinterList()->findText(CPrinterSetupDlg::PdfEntryText()));
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // OK without a file name must leave the dialog open. That is recorded, then the fields are
        // filled in and the second OK closes it.
        dialog->FileEdit()->clear();
        ok->click();
        stayedOpen = dialog->isVisible();
        dialog->FileEdit()->setText(target);
        const int a5 = paperIndex(dialog->PaperList(), QPageSize::A5);
        ASSERT_GE(a5, 0);
        dialog->PaperList()->setCurrentIndex(a5);
        dialog->findChild<QRadioButton*>("portrait")->click();
        ok->click();
    };
    ASSERT_TRUE(Pick("&File/P&rinter Settings..."));
    EXPECT_TRUE(entries.contains("PDF file")) << entries.join(", ").toStdString();
    EXPECT_TRUE(stayedOpen) << "a PDF needs a file name";
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), target);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);

    AcceptPrintDialog();
    PressCtrlShift(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(target); }));
    const QString out = RunTool("pdfinfo", {target});
    const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(out);
    ASSERT_TRUE(size.hasMatch()) << out.toStdString();
    const double w = size.captured(1).toDouble(), h = size.captured(2).toDouble();
    // A5 is 148 by 210 mm, or 419.5 by 595.3 points. The longer and the shorter side are compared,
    // so the check holds whichever way the page is turned.
    EXPECT_NEAR(std::max(w, h), 595.3, 1.0) << "A5";
    EXPECT_NEAR(std::min(w, h), 419.5, 1.0) << "A5";
    // The file name set up by the fixture is no longer used once another was chosen in the dialog.
    EXPECT_FALSE(QFile::exists(dir.filePath("wave.pdf")));
    EXPECT_TRUE(messages.texts.empty());

    // The dialog shows the choice again, and Cancel keeps it.
    QString shownPrinter, shownFile;
    QPageSize::PageSizeId shownPaper = QPageSize::Custom;
    onModal = [&](QWidget* modal) {
        auto* dialog = qobject_cast<CPrinterSetupDlg*>(modal);
        ASSERT_TRUE(dialog) << modal->metaObject()->className();
        shownPrinter = dialog->PrinterList()->currentText();
        shownFile = dialog->FileEdit()->text();
        shownPaper = dialog->PaperList()->currentData().value<QPageSize>().id();
        // A different paper is selected before the reject, so the last check shows that Cancel
        // really drops a change.
        dialog->PaperList()->setCurrentIndex(paperIndex(dialog->PaperList(), QPageSize::A4));
        dialog->reject();
    };
    ASSERT_TRUE(Pick("&File/P&rinter Settings..."));
    EXPECT_EQ(shownPrinter, "PDF file");
    EXPECT_EQ(shownFile, target);
    EXPECT_EQ(shownPaper, QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
}

// This key is on no item of the menu bar's list, so it is pressed here and not picked. The title
// is read before the dialog is closed, and a title that is no longer empty ends the wait.
TEST_F(WaveMenuBar, CtrlZOpensTheDisplayRangeDialogOfTheActivePane)
{
    WatchModals();
    QString title;
    onModal = [&title](QWidget* modal) {
        title = modal->windowTitle();
        static_cast<QDialog*>(modal)->reject();
    };
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&title] { return !title.isEmpty(); }));
    EXPECT_EQ(title, "Set Waveform Display Range");
}

}  // namespace
}  // namespace quon::test
