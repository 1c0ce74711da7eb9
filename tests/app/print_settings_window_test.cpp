// The print settings windows as a user reaches them from the running program: "Waveform Detail Print
// Settings" from the detail print submenus, its buttons (Preview, Print, Advanced, Default), and what it
// stores in the print engine's settings.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "frame_fixture.h"
#include "print_job_watch.h"
#include "print/detail_print_dlg.h"
#include "print/detail_print_set_dlg.h"
#include "print/print_advanced_dlg.h"
#include "print/print_preview_wnd.h"
#include "print/prt_graph.h"
#include "views/wave/wave_view.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>

namespace quon::test {
namespace {

// Opens a small recording, then works the detail print settings window that the print engine hands
// out. Tests open it from a menu or straight through the engine, reach its controls by object
// name, close it and read the engine's settings back through Stored. Settings pass from the engine
// into the window on opening and return on OK or Preview, while Cancel drops the edits. Dialogs
// raised by a button go to onModal, so a test that expects one calls WatchModals first and sets
// the handler before the click.
class PrintSettingsWindow : public AppTest {
public:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(Start({WriteSmallRecording(Path("A0001.MEM"))}));
        // Menu paths are looked up in the current menu bar and the table test dereferences View(),
        // so both the waveform menu bar and the view must be there before a test body runs.
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame->MenuBarKind() == FrameWave && View(); }));
        window = printEngine.DetailPrintSettingsWindow();
        ASSERT_TRUE(window);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, and then the pointer can
        // still be null.
        if (window)
            window->DestroyWindow();
        AppTest::TearDown();
    }

    // Null while no waveform view is active or the active one has another type; SetUp polls on
    // exactly that.
    CWaveView* View() const { return dynamic_cast<CWaveView*>(frame->GetActiveWaveView()); }
    // A reference into the engine's store, not a copy: assigning to it changes what the window
    // loads the next time it opens.
    PrintSettings& Stored() { return *printEngine.Core().Store().GetPrintSettings(); }

    QAction* Item(const QString& path) { return MenuBarItem(frame->menuBar(), path); }
    bool Pick(const QString& path) { return PickMenuBarItem(frame->menuBar(), path); }
    // Opens the settings window from the waveform window's detail print submenu.
    void OpenFromMenu()
    {
        ASSERT_TRUE(Pick("&File/Waveform &Detail Print/Page &Settings..."));
        ASSERT_TRUE(window->isVisible());
    }

    template <class T>
    T* Child(const char* name) const
    {
        // The failure is reported with EXPECT because ASSERT macros return without a value and
        // cannot be used in a function that returns a pointer.
        T* child = window->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(child) << name;
        return child;
    }
    // Qt ignores click() on a disabled button, so a control that is wrongly disabled shows up in
    // the checks that follow the click.
    void Click(const char* name) { Child<QAbstractButton>(name)->click(); }
    // Takes the list position, not the text. Qt signals a change only when the index differs from
    // the current one.
    void Choose(const char* list, int index) { Child<QComboBox>(list)->setCurrentIndex(index); }

    // Modal windows that come up while the test waits go to `onModal`, once; the settings window is the
    // test's own.
    void WatchModals()
    {
        // The settings window is itself application modal, so without this the watcher could hand
        // it to onModal in place of the dialog under test.
        modals.ignored = window;
        modals.failUnhandled = false;
        modals.Start();
    }

    CDetailPrintSetDlg* window = nullptr;
    ModalWatcher modals;
    // An alias for the watcher's handler, declared after modals so that it binds to a member
    // already constructed. Assigning a lambda here replaces the previous handler.
    std::function<void(QWidget*)>& onModal = modals.onModal;
};

TEST_F(PrintSettingsWindow, WindowRulesAndWhatItStores)
{
    // One row of the table: before runs with the window closed, act with it open, and expect once
    // OK or Cancel has closed it.
    struct Case {
        const char* name;
        std::function<void(PrintSettings&, CWaveView&)> before;  // the engine's settings and the view
        std::function<void(PrintSettingsWindow&)> act;          // with the window open
        bool ok;                                                 // then OK, else Cancel
        std::function<void(const PrintSettings&)> expect;        // the engine's settings afterwards
    };
    const auto none = [](PrintSettings&, CWaveView&) {};
    // Builds a row that picks one grid type and checks the stored flag: gridCase(3, 0x421) selects
    // list index 3, presses OK and expects gridFlag 0x421. The numbers are captured by value
    // because the lambdas outlive this call.
    const auto gridCase = [](int type, int flag) {
        return Case{"grid type", [](PrintSettings&, CWaveView&) {},
                    [type](PrintSettingsWindow& t) { t.Choose("gridType", type); }, true,
                    [flag, type](const PrintSettings& s) { EXPECT_EQ(s.gridFlag, flag) << "type " << type; }};
    };
    const std::vector<Case> cases = {
        {"fit to one page shows Add and None and gives the earlier choice back",
         [](PrintSettings& s, CWaveView&) {
             // With fit to one page off, a gaugeAddition of 1 opens the window with the gaugeFirst
             // button checked.
             s.fit1Page = false;
             s.gaugeAddition = 1;
         },
         [](PrintSettingsWindow& t) {
             EXPECT_TRUE(t.Child<QRadioButton>("gaugeFirst")->isChecked());
             t.Click("fitOnePage");
             EXPECT_EQ(t.Child<QRadioButton>("gaugeAll")->text(), "Add");
             EXPECT_FALSE(t.Child<QRadioButton>("gaugeFirst")->isVisible());
             EXPECT_EQ(t.Child<QRadioButton>("gaugeNone")->text(), "None");
             EXPECT_FALSE(t.Child<QComboBox>("newPage")->isEnabled());
             // The two page modes remember separate gauge choices. None is picked under fit to one
             // page, going back to sameAsScreen brings First back, and fitting again brings None
             // back.
             t.Click("gaugeNone");
             t.Click("sameAsScreen");
             EXPECT_EQ(t.Child<QRadioButton>("gaugeAll")->text(), "All pages");
             EXPECT_TRUE(t.Child<QRadioButton>("gaugeFirst")->isChecked());
             t.Click("fitOnePage");
             EXPECT_TRUE(t.Child<QRadioButton>("gaugeNone")->isChecked());
         },
         true,
         [](const PrintSettings& s) {
             EXPECT_TRUE(s.fit1Page);
             // The one-page choice is stored in gaugeOn and the other mode's in gaugeAddition, so
             // None here leaves the earlier 1 untouched.
             EXPECT_FALSE(s.gaugeOn);
             EXPECT_EQ(s.gaugeAddition, 1);
         }},
        {"layout 4 shows 1Graph and is saved as 0", [](PrintSettings& s, CWaveView&) { s.prtTemplate = 4; },
         [](PrintSettingsWindow& t) { EXPECT_EQ(t.Child<QComboBox>("format")->currentText(), "1Graph"); }, true,
         [](const PrintSettings& s) { EXPECT_EQ(s.prtTemplate, 0); }},
        {"cursors on one sample offer only cursor A",
         [](PrintSettings& s, CWaveView& view) {
             s.prtSection = 2;
             view.ShowCursor(0, true, false, false, false);
             view.ShowCursor(1, true, false, false, false);
             // Both cursors go to position 1, so there is no range between them and the lists have
             // no second cursor to offer.
             view.SetTimeCursor(0, 1, false, false);
             view.SetTimeCursor(1, 1, false, false);
         },
         [](PrintSettingsWindow& t) {
             auto* from = t.Child<QComboBox>("from");
             auto* to = t.Child<QComboBox>("to");
             // A failed ASSERT leaves only this lambda; the loop still presses Cancel and goes on
             // to the next row.
             ASSERT_EQ(from->count(), 2);
             EXPECT_EQ(from->itemText(1), "Cursor A");
             ASSERT_EQ(to->count(), 2);
             EXPECT_EQ(to->itemText(0), "Cursor A");
             EXPECT_TRUE(from->isEnabled());
         },
         false, [](const PrintSettings&) {}},
        gridCase(3, 0x421),
        gridCase(0, 0x441),
        gridCase(2, 0x10221),
        gridCase(1, 0x221),
        {"Max follows the gauge type Detail and the gauges",
         [](PrintSettings& s, CWaveView&) {
             s.gaugeAddition = 0;
             s.fit1Page = false;
         },
         [](PrintSettingsWindow& t) {
             auto* max = t.Child<QComboBox>("maxGauges");
             t.Choose("gaugeType", 0);
             EXPECT_FALSE(max->isEnabled());
             t.Choose("gaugeType", 1);
             EXPECT_TRUE(max->isEnabled());
             // List index 4 stands for five gauges, since the list starts at one; the stored value
             // below is therefore 5. The choice is kept although the list is disabled before OK.
             t.Choose("maxGauges", 4);
             t.Click("gaugeNone");
             EXPECT_FALSE(max->isEnabled());
             EXPECT_FALSE(t.Child<QComboBox>("gaugeType")->isEnabled());
         },
         true,
         [](const PrintSettings& s) {
             EXPECT_EQ(s.maxVGaugeCount, 5);
             // Outside fit to one page, the None button is stored as 2.
             EXPECT_EQ(s.gaugeAddition, 2);
             // Only the two bits under the mask 0x300 are checked; gauge type index 1 must leave
             // 0x100 there, whatever the other bits hold.
             EXPECT_EQ(s.vGaugeFlag & 0x300, 0x100);
         }},
        {"Default restores the first values and keeps the pulse channels",
         [](PrintSettings& s, CWaveView&) {
             // Values unlike the defaults, so that Default has something to undo; the two pulse
             // lists are the part it must leave alone.
             s.margin = {5, 6, 7, 8};
             s.prtHeader = 0;
             s.gridFlag = 0x441;
             s.wave[3] = Rgb(1, 2, 3);
             s.xyLine[2] = 5;
             s.chInfoFontSize = 120;
             s.portrait = false;
             s.pulseWave = {Rgb(10, 20, 30), Rgb(40, 50, 60)};
             s.pulsePenWidth = {3, 4};
         },
         [](PrintSettingsWindow& t) { t.Click("default"); }, true,
         [](const PrintSettings& s) {
             // Starts from fresh defaults and puts back only the pulse lists, so the comparison
             // covers the other settings together.
             PrintSettings expected;
             expected.pulseWave = {Rgb(10, 20, 30), Rgb(40, 50, 60)};
             expected.pulsePenWidth = {3, 4};
             EXPECT_TRUE(s == expected);
             // Written out as numbers because the comparison above would still pass if the
             // defaults themselves changed.
             EXPECT_EQ(s.margin, (Rect{20, 20, 20, 20}));
             EXPECT_EQ(s.prtHeader, 2);
         }},
        {"Cancel leaves the engine's settings", none,
         [](PrintSettingsWindow& t) {
             t.Choose("gridType", 0);
             t.Choose("header", 0);
             t.Click("landscape");
             t.Click("default");
         },
         false, [](const PrintSettings& s) { EXPECT_TRUE(s == PrintSettings{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings must be in place before the window opens, as it loads them then. Only the
        // engine's settings are reset between rows: cursors that an earlier row moved in the view
        // stay where they are.
        Stored() = PrintSettings{};
        c.before(Stored(), *View());
        OpenFromMenu();
        // Mode 1 is the waveform mode; the XY mode is 2.
        EXPECT_EQ(window->Mode(), 1);
        c.act(*this);
        Click(c.ok ? "ok" : "cancel");
        // The next row needs the window closed, because opening is refused while it is already
        // open.
        EXPECT_FALSE(window->isVisible());
        c.expect(Stored());
    }
}

TEST_F(PrintSettingsWindow, XyModeWithoutTemplateDisablesRangeZoomAndMarkers)
{
    Stored().useTemplateFile = false;
    // Asks the engine directly for the XY mode, so no XY window has to be opened first.
    ASSERT_TRUE(printEngine.ShowDetailPrintSettings(DetailPrintXyView));
    for (const char* group : {"printRangeGroup", "zoomGroup", "markerGroup"})
        EXPECT_FALSE(Child<QGroupBox>(group)->isEnabled()) << group;
    EXPECT_FALSE(Child<QComboBox>("format")->isVisible());
    EXPECT_TRUE(Child<QComboBox>("formatXY")->isVisible());
    // One page: the gauge radio offers Add and None.
    EXPECT_EQ(Child<QRadioButton>("gaugeAll")->text(), "Add");

    // Closed before the flag changes, since a second opening would be refused and the new value is
    // picked up only on opening.
    Click("cancel");
    Stored().useTemplateFile = true;
    ASSERT_TRUE(printEngine.ShowDetailPrintSettings(DetailPrintXyView));
    for (const char* group : {"printRangeGroup", "zoomGroup", "markerGroup"})
        EXPECT_TRUE(Child<QGroupBox>(group)->isEnabled()) << group;
}

TEST_F(PrintSettingsWindow, MenuOpensTheWindowOverTheMainWindowAndItsButtonsReachTheirWindows)
{
    WatchModals();
    EXPECT_TRUE(Item("&File/Waveform &Detail Print/Page &Settings...")->isEnabled());
    OpenFromMenu();
    // While it is open the main window takes no input, and a second opening changes nothing.
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), window);
    EXPECT_FALSE(printEngine.ShowDetailPrintSettings(DetailPrintWaveView));
    // The test picture of the window, in the temporary folder.
    window->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("detail_print_settings.png")));

    // Preview: the window steps aside for the preview and comes back after it, with the preview's settings.
    Choose("header", 3);
    // Starts at the failing value, so the check also fails if the preview never comes up.
    bool hiddenDuringPreview = false;
    int pages = 0;
    onModal = [&](QWidget* modal) {
        auto* preview = qobject_cast<CPrintPreviewWnd*>(modal);
        ASSERT_TRUE(preview) << modal->metaObject()->className();
        // Read from inside the handler, while the preview is up; by the time the click returns,
        // the window is visible again.
        hiddenDuringPreview = !window->isVisible();
        pages = preview->PageCount();
        preview->reject();
    };
    Click("preview");
    EXPECT_TRUE(hiddenDuringPreview);
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(window->isVisible());
    // Preview stores the window's settings in the engine without OK being pressed.
    EXPECT_EQ(Stored().prtHeader, 3);
    EXPECT_EQ(Child<QComboBox>("header")->currentIndex(), 3);

    // Advanced...: its own dialog, with the window's settings.
    QString advancedTitle;
    onModal = [&](QWidget* modal) {
        advancedTitle = modal->windowTitle();
        modal->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("advanced_settings.png")));
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
    Click("advanced");
    EXPECT_EQ(advancedTitle, "Advanced Settings");
    EXPECT_TRUE(window->isVisible());

    // Print...: the window closes and the detail print dialog comes.
    QString printClass;
    // Starts as true so that a handler that never ran fails the check below.
    bool windowOpenAtPrint = true;
    onModal = [&](QWidget* modal) {
        printClass = modal->metaObject()->className();
        windowOpenAtPrint = window->isVisible();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
    Click("print");
    // Qt's class name includes the namespace.
    EXPECT_EQ(printClass, "quon::CDetailPrintDlg");
    EXPECT_FALSE(windowOpenAtPrint);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_NE(QApplication::activeModalWidget(), window);
}

TEST_F(PrintSettingsWindow, AdvancedDialogCancelKeepsTheWindowsSettingsAndOkTakesTheDialogs)
{
    WatchModals();
    Stored() = PrintSettings{};
    OpenFromMenu();
    // Cancel goes first: colorMode must still be 0 after it, and once OK has set 2 that could no
    // longer be seen.
    for (const bool ok : {false, true}) {
        onModal = [ok](QWidget* modal) {
            auto* dialog = qobject_cast<CPrintAdvancedDlg*>(modal);
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            dialog->findChild<QRadioButton*>("blackWhite")->click();
            ok ? dialog->accept() : dialog->reject();
        };
        Click("advanced");
        // Settings() is the window's working copy, which takes the dialog's values before the
        // engine does.
        EXPECT_EQ(window->Settings().colorMode, ok ? 2 : 0);
    }
    EXPECT_EQ(Stored().colorMode, 0);  // nothing reaches the engine before OK
    Click("ok");
    EXPECT_EQ(Stored().colorMode, 2);
}

TEST_F(PrintSettingsWindow, XyWindowOpensTheWindowInXyMode)
{
    QTest::keyClick(frame, Qt::Key_X, Qt::ControlModifier);
    // The XY menu path exists only once the menu bar has switched, so picking it earlier would
    // fail.
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->MenuBarKind() == FrameXy; }));
    ASSERT_TRUE(Pick("&File/XY &Detail Print/Page &Settings..."));
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->Mode(), 2);
}

TEST_F(PrintSettingsWindow, XyWindowScreenPrintHasTheScreenPrintDialogAndAOnePagePreview)
{
    WatchModals();
    QTest::keyClick(frame, Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->MenuBarKind() == FrameXy; }));
    QString dialogClass;
    onModal = [&dialogClass](QWidget* modal) {
        dialogClass = modal->metaObject()->className();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
    ASSERT_TRUE(Pick("&File/&Screen Print/&Print..."));
    EXPECT_EQ(dialogClass, "quon::CWavePrintDlg");

    // The page count of -1 and the blank flag of true both fail the checks below if no preview
    // appears.
    int pages = -1;
    bool blank = true;
    onModal = [&pages, &blank](QWidget* modal) {
        auto* preview = qobject_cast<CPrintPreviewWnd*>(modal);
        ASSERT_TRUE(preview) << modal->metaObject()->className();
        pages = preview->PageCount();
        // The page image is taken before reject, while the preview is still open.
        blank = IsBlankPage(preview->PageImage());
        preview->reject();
    };
    ASSERT_TRUE(Pick("&File/&Screen Print/Pre&view"));
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(blank);
}

}  // namespace
}  // namespace quon::test
