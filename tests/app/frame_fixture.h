#pragma once
// A main frame inside a started application, with a memory profile, scripted answers to questions, and
// child windows of every kind made to order.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "ports/wave_view_services.h"
#include "ports/xy_view_services.h"
#include "support/port_fakes.h"
#include "support/fake_tool_dlg.h"
#include "support/recording_builder.h"

#include <array>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace quon::test {

// The item at "Menu/Item" or "Menu/Submenu/Item" of `bar`, its menus prepared as opening them prepares
// them; null when there is none.
inline QAction* MenuBarItem(const QMenuBar* bar, const QString& path)
{
    QList<QAction*> items = bar->actions();
    QAction* found = nullptr;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        found = nullptr;
        for (QAction* a : items)
            if (a->text() == part)
                found = a;
        if (!found)
            return nullptr;
        if (QMenu* menu = found->menu()) {
            emit menu->aboutToShow();
            items = menu->actions();
        }
    }
    return found;
}

// Whether every other pixel of every other row of a drawn page is white.
inline bool IsBlankPage(const QImage& page)
{
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// Picks the item as a user does; false when it is missing or disabled.
inline bool PickMenuBarItem(const QMenuBar* bar, const QString& path)
{
    QAction* item = MenuBarItem(bar, path);
    if (!item || !item->isEnabled())
        return false;
    item->trigger();
    return true;
}

// A small 6121 recording of three records and a logic byte each, written to `path`.
inline std::string WriteSmallRecording(const std::string& path, const std::string& function = "MEM")
{
    Recording6121 spec;
    spec.function = function;
    spec.records = {{100, -100}, {200, -200}, {300, -300}};
    spec.logic = {0x01, 0x02, 0x03};
    EXPECT_TRUE(WriteFile(path, Make6121(spec).Build()));
    return path;
}

// A time-axis view with its record range and section cursors; it shows every channel and records the
// scroll positions it is moved to.
class FakeWaveView : public NullWaveView {
public:
    bool IsActivePane() const override { return true; }
    std::vector<std::uint8_t> BuildFileCommentBuffer() const override { return {}; }
    std::uint8_t GetAnalogShow(int, int) const override { return 1; }
    std::uint8_t GetPulseShow(int, int) const override { return 1; }
    std::uint8_t GetLogicShow(int, int) const override { return 1; }
    void SyncScrollPosition(std::int64_t first, int step, int key) override { synced.push_back({first, step, key}); }
    std::int32_t GetDisplayStartIndex() const override { return displayStart; }
    int GetTimeMagnification() const override { return magnification; }
    ViewRecordRange GetRecordRange() const override { return range; }
    std::string GetRatioText(int) const override { return {}; }

    struct Sync {
        std::int64_t first;
        int step;
        int key;
        bool operator==(const Sync&) const = default;
    };
    ViewRecordRange range;
    std::int32_t displayStart = 0;
    int magnification = 0;
    std::vector<Sync> synced;
};

// A child window of one kind; the time-axis kind has an active pane view when asked.
class TestChild final : public QMdiSubWindow,
                        public NullWaveChildFrame {
public:
    explicit TestChild(int kind) : m_kind(kind) { setAttribute(Qt::WA_DeleteOnClose); }
    int GetFrameKind() const override { return m_kind; }
    void SaveFramePlacement() override {}
    void Close() override { close(); }
    IWaveView* GetActivePaneView() const override { return m_view; }
    IWaveView* m_view = nullptr;

private:
    int m_kind;
};

class TestXyChild final : public QMdiSubWindow, public NullXyChildFrame {
public:
    TestXyChild() { setAttribute(Qt::WA_DeleteOnClose); }
    IXyView* GetXyView() const override { return m_view; }
    void SaveFramePlacement() override {}
    void Close() override { close(); }
    IXyView* m_view = nullptr;
};

class FrameTest : public ::testing::Test {
protected:
    // Starts the application with the profile as it stands; the main window is shown and active.
    CMainFrame* Start()
    {
        AppParts parts;
        parts.profile = &profile;
        parts.messages = &messages;
        parts.printEngine = &print;
        parts.programFolder = programFolder;
        parts.openExternal = openExternal;
        // The window-management tests watch every tool window's calls: all of them are fakes here.
        parts.createMainFrame = [this](CQuonApp& app) {
            return std::make_unique<CMainFrame>(app, [this](int index, IFloatDlgHost& host) {
                ++toolDlgsMade[static_cast<std::size_t>(index)];
                return MakeFakeToolDlg(index, host);
            });
        };
        parts.createTemplates = [this](CQuonApp&) { return MakeFakeTemplates(log); };
        parts.checkFile = [this](const std::string& path) {
            log.push_back("check " + path);
            return checkResult;
        };
        if (!StartApp(app, std::move(parts), {}))
            return nullptr;
        frame = static_cast<CMainFrame*>(app->GetMainFrame());
        frame->keyState = [this] { return keys; };
        frame->runDialog = [this](QDialog& dialog) {
            dialogs.push_back(dialog.metaObject()->className());
            return onDialog ? onDialog(dialog) : false;
        };
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        return frame;
    }

    // A child window of `kind` (FrameKind), active in the MDI area.
    QMdiSubWindow* AddChild(int kind)
    {
        QMdiSubWindow* child = nullptr;
        if (kind == FrameXy)
            child = new TestXyChild;
        else
            child = new TestChild(kind);
        frame->GetMdiArea()->addSubWindow(child);
        child->show();
        frame->GetMdiArea()->setActiveSubWindow(child);
        frame->UpdateCommandUI();
        return child;
    }

    // Tool windows share activation with the main window: wait for the window itself to be the active one.
    static bool Activate(QWidget* window)
    {
        window->activateWindow();
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }
    static bool IsActive(QWidget* window)
    {
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }

    FakeToolDlg* Fake(int index) { return static_cast<FakeToolDlg*>(frame->ToolDlg(index)); }
    // How often each tool window was made.
    std::array<int, kToolDlgCount> toolDlgsMade{};

    void TearDown() override
    {
        if (frame) {
            frame->keyState = [] { return Qt::KeyboardModifiers(); };
            messages.answers.clear();
            profile.WriteInt("Main", "ConfirmExit", 0);
        }
        app.reset();
    }

    MemoryProfile profile;
    ScriptedMessages messages;
    Log log;
    FakePrtGraph print{log};
    std::unique_ptr<CQuonApp> app;
    CMainFrame* frame = nullptr;
    Qt::KeyboardModifiers keys;
    int checkResult = 1;
    std::vector<std::string> dialogs;
    std::function<bool(QDialog&)> onDialog;
    // Where the application looks for its manual; empty: beside the test program.
    std::string programFolder;
    // How the desktop opens a file or an address; null: the desktop itself.
    std::function<bool(const std::string&)> openExternal;
};

}  // namespace quon::test
