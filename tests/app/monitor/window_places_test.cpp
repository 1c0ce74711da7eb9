// Where the program's windows open on a monitor of 1600 x 1000 pixels, as a user met them: dialogs and
// message boxes at the screen's corner instead of over the main window, tool windows over each other's
// captions, and tool windows over the print preview.
#include "app/file_dlg.h"
#include "common/profile_values.h"
#include "common/rect.h"
#include "common/window_maths.h"
#include "platform/message_box_sink.h"
#include "platform/screen_fit.h"
#include "print/detail_print_set_dlg.h"
#include "print/log_print_set_dlg.h"
#include "print/print_preview_wnd.h"
#include "settings/channel_settings_dlg.h"
#include "support/app_fixture.h"
#include "support/demo_recording.h"
#include "support/modal_dialog.h"
#include "tools/float_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace quon::test {
namespace {

Rect ToRect(const QRect& q) { return {q.left(), q.top(), q.left() + q.width(), q.top() + q.height()}; }

// The item at "Menu/Item" or "Menu/Submenu/Item" of the menu bar shown now, picked as a user picks it;
// false when it is missing or disabled.
bool PickMenuItem(const QMenuBar* bar, const QString& path)
{
    QList<QAction*> items = bar->actions();
    QAction* found = nullptr;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        found = nullptr;
        for (QAction* a : items)
            if (a->text() == part && a->isVisible())
                found = a;
        if (!found)
            return false;
        if (QMenu* menu = found->menu()) {
            emit menu->aboutToShow();
            items = menu->actions();
        }
    }
    if (!found->isEnabled())
        return false;
    found->trigger();
    return true;
}

class WindowPlacesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // One of the monitors that the test runs give the program (monitor-*.json beside this file).
        const QSize screen = QGuiApplication::primaryScreen()->size();
        ASSERT_TRUE(screen == QSize(1600, 1000) || screen == QSize(1600, 960) || screen == QSize(1024, 600))
            << "run with QT_QPA_PLATFORM=offscreen:configfile=<this folder>/monitor-<width>x<height>.json";
    }
    // The program on the demo recording, its main window over the middle of the screen, away from the
    // screen's corner and smaller than the screen. Call with ASSERT_NO_FATAL_FAILURE.
    void StartOnRecording(const std::function<void(AppParts&)>& adjust = {})
    {
        const std::string path = Path("demo.MEM");
        ASSERT_TRUE(WriteFile(path, BuildDemoRecording()));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect main(area.left() + area.width() / 5, area.top() + area.height() / 6, area.width() * 3 / 5,
                         area.height() * 3 / 5);
        WriteProfileRect(profile, "Main", "WindowRect", ToRect(main));
        const std::string folder = dir.path().toStdString() + "/";
        ASSERT_TRUE(Start({path}, [this, folder, adjust](AppParts& parts) {
            parts.runChannelSettings = MakeChannelSettingsRunner(profile, folder);
            if (adjust)
                adjust(parts);
        }));
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ASSERT_TRUE(QTest::qWaitFor([this] { return HasOwnFrame(*frame); })) << "the main window got no frame";
    }
    CFloatDlg* ToolWindow(int index) const { return frame->ToolDlg(index); }
    // The recording's logging window, opened from the View menu and active. Call with ASSERT_NO_FATAL_FAILURE.
    void OpenLoggingWindow()
    {
        ASSERT_TRUE(PickMenuItem(frame->menuBar(), QStringLiteral("&View/&Logging View")));
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame->MenuBarKind() == FrameLogging; }))
            << "no logging window became active";
    }

    // Where a window of `window`'s frame size opens over `owner`: centred over its frame, moved only as far
    // as the screen's available area asks.
    static QRect CentredOver(const QWidget& window, const QWidget& owner)
    {
        const QRect was = window.frameGeometry();
        QRect r(QPoint(0, 0), was.size());
        r.moveCenter(owner.frameGeometry().center());
        const Rect fitted = FitInto(ToRect(r), ToRect(window.screen()->availableGeometry()));
        return QRect(fitted.left, fitted.top, fitted.Width(), fitted.Height());
    }
    // Whether the window's frame is where CentredOver puts it, give or take the rounding of a centre.
    static bool IsCentredOver(const QWidget& window, const QWidget& owner)
    {
        const QRect want = CentredOver(window, owner);
        const QPoint off = window.frameGeometry().topLeft() - want.topLeft();
        return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
    }
    static std::string Where(const QWidget& window)
    {
        const QRect r = window.frameGeometry();
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    }
};

// Every dialog, message box and the manual opened with its frame at the screen's top-left corner, far from
// the main window on a large monitor. Each opens centred over the main window, kept on the screen.
TEST_F(WindowPlacesTest, DialogsAndMessageBoxesOpenCentredOverTheMainWindow)
{
    MessageBoxSink boxes;
    std::vector<std::string> asked;
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(QUONVIEW_EXE)).dir().filePath(QStringLiteral("Quon6121.html")),
                            dir.filePath(QStringLiteral("Quon6121.html"))));
    ASSERT_NO_FATAL_FAILURE(StartOnRecording([&](AppParts& parts) {
        parts.messages = &boxes;
        parts.programFolder = dir.path().toStdString() + "/";
        parts.openExternal = [&asked](const std::string& target) {
            asked.push_back(target);
            return false;
        };
    }));
    profile.WriteInt("Main", "ConfirmExit", 1);

    const struct {
        const char* what;
        const char* item;
    } modals[] = {
        {"channel settings", "&Settings/C&H Settings..."},
        {"graph settings", "&Settings/&Graph Settings..."},
        {"screen print preview", "&File/&Screen Print/Pre&view"},
        {"detail print preview", "&File/Waveform &Detail Print/Pre&view"},
        {"quit question", "&File/E&xit"},
    };
    for (const auto& m : modals) {
        SCOPED_TRACE(m.what);
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || seen || !modal->isVisible() || !HasOwnFrame(*modal))
                return;
            seen = true;
            poll.stop();
            EXPECT_TRUE(IsCentredOver(*modal, *frame)) << Where(*modal) << " over " << Where(*frame);
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->button(QMessageBox::Cancel)->click();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        poll.start();
        ASSERT_TRUE(PickMenuItem(frame->menuBar(), QString::fromLatin1(m.item)));
        ASSERT_TRUE(QTest::qWaitFor([&seen] { return seen; }));
        ASSERT_TRUE(frame->isVisible()) << "the program stays";
    }

    // The main window dragged to the screen's bottom-right corner, half off it: Graph Settings opens as near
    // its centre as the screen allows, wholly on the screen.
    const QRect area = frame->screen()->availableGeometry();
    const QRect was = frame->frameGeometry();
    frame->move(area.right() - was.width() / 2, area.bottom() - was.height() / 2);
    ASSERT_TRUE(WithModalDialog<QDialog>(
        [this] { ASSERT_TRUE(PickMenuItem(frame->menuBar(), QStringLiteral("&Settings/&Graph Settings..."))); },
        [this, &area](QDialog& dialog) {
            ASSERT_TRUE(QTest::qWaitFor([&dialog] { return HasOwnFrame(dialog); }));
            EXPECT_TRUE(IsCentredOver(dialog, *frame)) << Where(dialog) << " over " << Where(*frame);
            EXPECT_TRUE(area.contains(dialog.frameGeometry())) << Where(dialog);
            EXPECT_TRUE(dialog.frameGeometry().contains(area.bottomRight())) << Where(dialog);
        }));
    frame->move(was.topLeft());

    // The detail print's settings window stays open beside the main window's work.
    ASSERT_TRUE(PickMenuItem(frame->menuBar(), QStringLiteral("&File/Waveform &Detail Print/Page &Settings...")));
    auto* settings = frame->findChild<CDetailPrintSetDlg*>();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(QTest::qWaitFor([settings] { return settings->isVisible() && HasOwnFrame(*settings); }));
    EXPECT_TRUE(IsCentredOver(*settings, *frame)) << "print settings " << Where(*settings);
    settings->reject();

    // The logging print's settings window, over the main window too.
    ASSERT_NO_FATAL_FAILURE(OpenLoggingWindow());
    ASSERT_TRUE(PickMenuItem(frame->menuBar(), QStringLiteral("&File/Logging Print &Settings...")));
    CLogPrintSetDlg* logging = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CLogPrintSetDlg*>(w); d && d->isVisible())
            logging = d;
    ASSERT_TRUE(logging);
    ASSERT_TRUE(QTest::qWaitFor([logging] { return HasOwnFrame(*logging); }));
    EXPECT_TRUE(IsCentredOver(*logging, *frame)) << "logging print settings " << Where(*logging);
    logging->close();

    // The manual in the program's own window.
    ASSERT_TRUE(PickMenuItem(frame->menuBar(), QStringLiteral("&Help/&Help")));
    ASSERT_EQ(asked.size(), 1u);
    QWidget* manual = frame->findChild<QWidget*>(QStringLiteral("HelpWindow"));
    ASSERT_TRUE(manual);
    ASSERT_TRUE(QTest::qWaitFor([manual] { return manual->isVisible() && HasOwnFrame(*manual); }));
    EXPECT_TRUE(IsCentredOver(*manual, *frame)) << "manual " << Where(*manual);
}

// The Open and Synthesize Waveform Files dialogs were placed at the height they had before their file list
// took its rows and then grew by 110 pixels under their place: on a screen of 1024 x 600 their foot (the
// header preview's last rows and the check box "Synthesize with displayed waveform file") lay below the
// screen's edge, and on larger screens they opened 55 pixels below the main window's centre. Each opens at
// its final size, centred over the main window as far as the screen allows, inside the available area.
TEST_F(WindowPlacesTest, OpenDialogsArePlacedAtTheirFinalSize)
{
    ASSERT_NO_FATAL_FAILURE(StartOnRecording());
    const QRect area = frame->screen()->availableGeometry();
    for (const char* item : {"&File/&Open Waveform File...", "&File/Synthesize Wavefor&m Files..."}) {
        SCOPED_TRACE(item);
        bool seen = false;
        EXPECT_TRUE(WithModalDialog<CWaveFileLoadDlg>(
            [this, item] { ASSERT_TRUE(PickMenuItem(frame->menuBar(), QString::fromLatin1(item))); },
            [&](CWaveFileLoadDlg& dialog) {
                ASSERT_TRUE(QTest::qWaitFor([&dialog] { return HasOwnFrame(dialog); }));
                // What the dialog asked for as it showed has been done.
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                seen = true;
                EXPECT_TRUE(area.contains(dialog.frameGeometry())) << Where(dialog);
                EXPECT_TRUE(IsCentredOver(dialog, *frame)) << Where(dialog) << " over " << Where(*frame);
                EXPECT_TRUE(dialog.SynthesizeBox()->isVisibleTo(&dialog));
                const QRect box(dialog.SynthesizeBox()->mapToGlobal(QPoint(0, 0)), dialog.SynthesizeBox()->size());
                EXPECT_TRUE(area.contains(box)) << "the check box at " << box.y() << ".." << box.bottom();
            }));
        EXPECT_TRUE(seen);
    }
}

// With all seven tool windows of a time-axis window open on a fresh profile, opened in turn, the Waveform
// Control hid Waveform Info. and covered the caption of Parameter Calculation; on a screen of 1024 x 600
// Parameter Calculation lay over the whole caption of Volt Cursor and the Waveform Control over Section
// Cursor's. Placed without a stored place, each keeps every caption in view: side by side while the screen
// has room, cascaded when not. A window with a stored place takes it.
TEST_F(WindowPlacesTest, ToolWindowsOpenedInTurnKeepEveryCaptionInView)
{
    const struct {
        const char* item;
        int index;
    } windows[] = {{"&View/Time-axis &Cursor", ToolDlgCsr},      {"&View/&Volt Cursor", ToolDlgVoltCsr},
                   {"&View/Section C&ursor", ToolDlgRngCsr},     {"&View/Waveform &Info", ToolDlgInfo},
                   {"&View/S&earch", ToolDlgSrch},               {"&View/&Parameter Calculation", ToolDlgCalc},
                   {"&View/W&aveform Control", ToolDlgChSet}};
    // Fresh, and with the search window's place stored at the left, a quarter of the way down the screen
    // (where it fits on every screen the test runs on).
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "search window placed before" : "fresh profile");
        StopApp(app, frame, profile);
        profile = MemoryProfile();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint searchAt(area.left() + 10, area.top() + area.height() / 4);
        if (stored)
            WriteProfileRect(profile, "SrchDlg", "Placement",
                             Rect{searchAt.x(), searchAt.y(), searchAt.x() + 300, searchAt.y() + 300});
        ASSERT_NO_FATAL_FAILURE(StartOnRecording());
        std::vector<CFloatDlg*> opened;
        for (const auto& w : windows) {
            SCOPED_TRACE(w.item);
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
            ASSERT_TRUE(PickMenuItem(frame->menuBar(), QString::fromLatin1(w.item)));
            CFloatDlg* dlg = ToolWindow(w.index);
            ASSERT_TRUE(dlg && dlg->IsCreated());
            ASSERT_TRUE(QTest::qWaitFor([dlg] { return dlg->isVisible() && HasOwnFrame(*dlg); }));
            opened.push_back(dlg);
        }
        QCoreApplication::processEvents();

        for (std::size_t i = 0; i < opened.size(); ++i) {
            const CFloatDlg& dlg = *opened[i];
            const QRect r = dlg.frameGeometry();
            EXPECT_TRUE(area.contains(r)) << windows[i].item << " " << Where(dlg);
            if (stored && windows[i].index == ToolDlgSrch) {
                EXPECT_EQ(r.topLeft(), searchAt) << "the stored place";
            }
            // The caption: the frame's top, as high as a title bar.
            const int captionHeight = std::max(dlg.geometry().top() - r.top(),
                                               dlg.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dlg));
            const QRect caption(r.topLeft(), QSize(r.width(), captionHeight));
            // Each opened later, without a place of its own, lies over it.
            for (std::size_t j = i + 1; j < opened.size(); ++j) {
                if (!stored || windows[j].index != ToolDlgSrch) {
                    EXPECT_FALSE(opened[j]->frameGeometry().intersects(caption))
                        << windows[j].item << " " << Where(*opened[j]) << " covers the caption of " << windows[i].item
                        << " " << Where(dlg);
                }
            }
        }
    }
}

// During a print preview the open tool windows stayed over it. They are hidden while it shows and come
// back, where they were, when it closes: every time, over many previews (on a desktop that frames them
// again, Waveform Info. came back at the screen's top-left corner after some), and only those the preview
// hid (the volt cursor window, closed before, stays closed; the search window, hidden, stays hidden).
TEST_F(WindowPlacesTest, PrintPreviewHidesTheToolWindowsUntilItCloses)
{
    ASSERT_NO_FATAL_FAILURE(StartOnRecording());
    const int open[] = {ToolDlgCsr, ToolDlgInfo, ToolDlgChSet};
    const struct {
        int index;
        Qt::Key key;
    } keys[] = {{ToolDlgCsr, Qt::Key_T},  {ToolDlgVoltCsr, Qt::Key_U}, {ToolDlgInfo, Qt::Key_I},
                {ToolDlgChSet, Qt::Key_N}, {ToolDlgSrch, Qt::Key_F}};
    for (const auto& k : keys) {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, k.key, Qt::ControlModifier);
        const int index = k.index;
        ASSERT_TRUE(ToolWindow(index) && ToolWindow(index)->IsCreated()) << index;
        ASSERT_TRUE(QTest::qWaitFor([this, index] { return HasOwnFrame(*ToolWindow(index)); })) << index;
    }
    // The volt cursor window closed again with its key.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_U, Qt::ControlModifier);
    ASSERT_FALSE(ToolWindow(ToolDlgVoltCsr)->IsCreated());
    // The search window open but hidden, as no preview hid it: the end of a preview leaves it so.
    ToolWindow(ToolDlgSrch)->hide();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    std::vector<QRect> places;
    for (int index : open)
        places.push_back(ToolWindow(index)->frameGeometry());

    ASSERT_NO_FATAL_FAILURE(OpenLoggingWindow());
    auto* area = frame->findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const char* item : {"&File/Logging Print Pre&view", "&File/&Screen Print/Pre&view",
                                 "&File/Waveform &Detail Print/Pre&view"}) {
            SCOPED_TRACE(item);
            // The logging window's preview from the logging window, the others from the time-axis window.
            const int kind = QString::fromLatin1(item).contains(QStringLiteral("Logging")) ? FrameLogging : FrameWave;
            if (frame->MenuBarKind() != kind) {
                area->activateNextSubWindow();
                ASSERT_TRUE(QTest::qWaitFor([this, kind] { return frame->MenuBarKind() == kind; }));
            }
            bool seen = false;
            EXPECT_TRUE(WithModalDialog<CPrintPreviewWnd>(
                [this, item] { ASSERT_TRUE(PickMenuItem(frame->menuBar(), QString::fromLatin1(item))); },
                [&](CPrintPreviewWnd&) {
                    seen = true;
                    for (int index : open) {
                        EXPECT_FALSE(ToolWindow(index)->isVisible()) << index << " over the preview";
                        EXPECT_TRUE(ToolWindow(index)->IsCreated()) << index;
                    }
                }));
            ASSERT_TRUE(seen);
            for (std::size_t i = 0; i < std::size(open); ++i) {
                CFloatDlg* dlg = ToolWindow(open[i]);
                ASSERT_TRUE(QTest::qWaitFor([dlg] { return dlg->isVisible() && HasOwnFrame(*dlg); }))
                    << open[i] << " back after the preview";
            }
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            for (std::size_t i = 0; i < std::size(open); ++i)
                EXPECT_EQ(ToolWindow(open[i])->frameGeometry(), places[i]) << open[i] << " " << Where(*ToolWindow(open[i]));
            EXPECT_FALSE(ToolWindow(ToolDlgVoltCsr)->isVisible()) << "closed before the preview";
            EXPECT_FALSE(ToolWindow(ToolDlgVoltCsr)->IsCreated()) << "closed before the preview";
            EXPECT_FALSE(ToolWindow(ToolDlgSrch)->isVisible()) << "hidden before the preview";
        }
    }
    // Closed as a group afterwards, the same set is recorded as open.
    QTest::keyClick(frame, Qt::Key_F12, Qt::ControlModifier);
    for (int index : open)
        EXPECT_TRUE(frame->GetShowFlag(index)) << index;
    EXPECT_FALSE(frame->GetShowFlag(ToolDlgVoltCsr));
}

}  // namespace
}  // namespace quon::test
