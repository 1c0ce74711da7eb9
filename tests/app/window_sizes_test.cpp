// Window sizes a user met on a laptop screen or with a larger font: the main window and dialogs larger
// than the screen, tool windows that grew at every start or opened over each other.
#include "common/profile_values.h"
#include "platform/screen_fit.h"
#include "settings/channel_settings_dlg.h"
#include "support/app_fixture.h"
#include "support/demo_recording.h"
#include "tools/float_dlg.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>

namespace quon::test {
namespace {

class WindowSizesTest : public AppTest {
protected:
    // The program on the demo recording, with its channel settings dialog.
    bool StartOnRecording()
    {
        const std::string path = Path("demo.MEM");
        if (!WriteFile(path, BuildDemoRecording()))
            return false;
        const std::string folder = dir.path().toStdString() + "/";
        if (!Start({path}, [this, folder](AppParts& parts) {
                parts.runChannelSettings = MakeChannelSettingsRunner(profile, folder);
            }))
            return false;
        // The keys go where the user types: the main window is the active one.
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame);
    }
    // Ends the program as the user does: the open tool windows store their places.
    void Quit()
    {
        profile.WriteInt("Main", "ConfirmExit", 0);
        ASSERT_TRUE(frame->close());
        StopApp(app, frame, profile);
        frame = nullptr;
    }
    CFloatDlg* ToolWindow(int index) const { return dynamic_cast<CFloatDlg*>(frame->ToolDlg(index)); }
    // Once the desktop has framed the window: its frame lies inside the available area of its screen.
    static bool InsideScreen(const QWidget* window)
    {
        const QRect area = window->screen()->availableGeometry();
        const bool framed = QTest::qWaitFor([window] { return HasOwnFrame(*window); });
        return framed && QTest::qWaitFor([&] { return area.contains(window->frameGeometry()); });
    }
};

// The main window's first size and the channel settings dialog (Ctrl+H) were larger than a small screen:
// the status bar and the dialog's Apply lay off the screen.
TEST_F(WindowSizesTest, MainWindowAndDialogsOpenInsideTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(StartOnRecording());
    EXPECT_TRUE(InsideScreen(frame)) << "main window";

    // A stored place partly off the screen (a larger monitor, unplugged since) is brought back onto it.
    Quit();
    profile.WriteString("Main", "WindowRect", QStringLiteral("%1 200 %2 %3")
                                                  .arg(area.right() - 100)
                                                  .arg(area.right() + 500)
                                                  .arg(200 + area.height())
                                                  .toStdString());
    ASSERT_TRUE(StartOnRecording());
    EXPECT_TRUE(InsideScreen(frame)) << "main window at a stored place";

    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CChannelSettingsDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        seen = true;
        EXPECT_TRUE(InsideScreen(dialog)) << "channel settings";
        // What does not fit scrolls: Apply can be brought into view.
        QPushButton* apply = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Apply"))
                apply = b;
        ASSERT_TRUE(apply);
        if (auto* scroll = dialog->findChild<QScrollArea*>())
            scroll->ensureWidgetVisible(apply);
        const QRect applyAt(apply->mapTo(dialog, QPoint(0, 0)), apply->size());
        EXPECT_TRUE(dialog->rect().contains(applyAt)) << "Apply within reach";
        dialog->reject();
    });
    QTest::keyClick(frame, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(seen);
}

// The time-axis cursor, information and calculation windows stored their frame's size and took it back as
// their inside, so they grew by the frame at every start. Stored and taken back, a window keeps its size
// and place.
TEST_F(WindowSizesTest, ToolWindowsKeepTheirSizesFromStartToStart)
{
    const struct {
        int index;
        Qt::Key key;
        const char* section;
    } windows[] = {{ToolDlgCsr, Qt::Key_T, "CsrDlg"}, {ToolDlgInfo, Qt::Key_I, "InfoDlg"}, {ToolDlgCalc, Qt::Key_M, "CalcDlg"}};
    std::map<std::string, QRect> first;
    for (int start = 0; start < 3; ++start) {
        ASSERT_TRUE(StartOnRecording());
        for (const auto& w : windows) {
            QTest::keyClick(frame, w.key, Qt::ControlModifier);
            CFloatDlg* dlg = ToolWindow(w.index);
            ASSERT_TRUE(dlg && dlg->IsCreated()) << w.section;
            ASSERT_TRUE(QTest::qWaitFor([dlg] { return HasOwnFrame(*dlg); })) << w.section;
            QCoreApplication::processEvents();
            if (start > 0) {
                Rect stored;
                ASSERT_TRUE(GetProfileRect(profile, w.section, "Placement", stored));
                const QRect was(stored.left, stored.top, stored.Width(), stored.Height());
                EXPECT_EQ(dlg->WindowRect(), was) << w.section << " start " << start;
                EXPECT_EQ(dlg->frameGeometry(), was) << w.section << " start " << start;
                EXPECT_EQ(dlg->WindowRect(), first[w.section]) << w.section << " start " << start;
            }
        }
        if (start == 0)
            for (const auto& w : windows)
                first[w.section] = ToolWindow(w.index)->WindowRect();
        Quit();
    }
}

// Without stored places the tool windows open beside the recording's window, inside the screen, none over
// another while the screen has room beside it; where it has none, cascaded, none over another's caption.
TEST_F(WindowSizesTest, ToolWindowsWithoutStoredPlacesOpenInsideTheScreenApart)
{
    ASSERT_TRUE(StartOnRecording());
    std::vector<QRect> captions;
    for (const auto& [index, key] : {std::pair{ToolDlgCsr, Qt::Key_T}, std::pair{ToolDlgInfo, Qt::Key_I}}) {
        QTest::keyClick(frame, key, Qt::ControlModifier);
        CFloatDlg* dlg = ToolWindow(index);
        ASSERT_TRUE(dlg && dlg->IsCreated()) << index;
        EXPECT_TRUE(InsideScreen(dlg)) << index;
        const QRect r = dlg->frameGeometry();
        for (const QRect& other : captions)
            EXPECT_FALSE(other.intersects(r)) << index;
        const int captionHeight = std::max(dlg->geometry().top() - r.top(),
                                           dlg->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dlg));
        captions.emplace_back(r.topLeft(), QSize(r.width(), captionHeight));
    }
}

}  // namespace
}  // namespace quon::test
