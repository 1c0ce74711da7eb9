// The main window around its document windows, as a user meets it in the first minutes: the program's
// keys in every kind of window, the main window's title, and where new document windows open.
#include "xy_window_fixture.h"

#include "document/quon_doc.h"
#include "tools/float_dlg.h"
#include "views/fft/fft_child_frame.h"
#include "views/logging/logging_child_frame.h"
#include "views/wave/wave_child_frame.h"

#include <QApplication>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>
#include <span>

namespace quon::test {
namespace {

class ProgramWindowsTest : public XyWindowTest {
protected:
    static bool IsKind(const QMdiSubWindow* window, int kind)
    {
        switch (kind) {
        case FrameWave: return qobject_cast<const CWaveChildFrame*>(window) != nullptr;
        case FrameLogging: return qobject_cast<const CLoggingChildFrame*>(window) != nullptr;
        case FrameXy: return qobject_cast<const CXyChildFrame*>(window) != nullptr;
        case FrameFft: return qobject_cast<const CFftChildFrame*>(window) != nullptr;
        default: return false;
        }
    }
    // The key pressed where the window has its focus, as a user's press reaches it.
    void Press(QMdiSubWindow* window, Qt::Key key)
    {
        Area()->setActiveSubWindow(window);
        QCoreApplication::processEvents();
        QWidget* target = window->focusWidget() ? window->focusWidget() : window->widget();
        QTest::keyClick(target, key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    // The rectangle of every document window in the document area's viewport.
    QRect Room() const { return QRect(QPoint(0, 0), Area()->viewport()->size()); }
};

// Fault: Ctrl+W in a logging window did nothing and Qt logged "Ambiguous shortcut overload: Ctrl+W": the
// sub-window's own Close held the key as well as New Waveform Window.
TEST_F(ProgramWindowsTest, CtrlWLXAndHRunTheirCommandsInEveryKindOfWindow)
{
    int channelSettings = 0;
    m_configure = [&](AppParts& parts) { parts.runChannelSettings = [&](CQuonDoc&) { ++channelSettings; }; };
    Start();
    struct Key {
        Qt::Key key;
        int opens;  // the kind of window the command opens
    };
    const Key keys[] = {{Qt::Key_W, FrameWave}, {Qt::Key_L, FrameLogging}, {Qt::Key_X, FrameXy}};
    int n = 0;
    for (int kind : {FrameWave, FrameLogging, FrameXy, FrameFft}) {
        SCOPED_TRACE(kind);
        QMdiSubWindow* window = Open(Write("K000" + std::to_string(++n) + ".MEM"), kind);
        ASSERT_TRUE(window);
        ASSERT_TRUE(IsKind(window, kind));
        for (const Key& k : keys) {
            SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
            const qsizetype before = Area()->subWindowList().size();
            Press(window, k.key);
            ASSERT_EQ(Area()->subWindowList().size(), before + 1) << "no new window";
            QMdiSubWindow* opened = Area()->currentSubWindow();
            EXPECT_NE(opened, window);
            EXPECT_TRUE(IsKind(opened, k.opens));
            delete opened;
            QCoreApplication::processEvents();
        }
        const int runs = channelSettings;
        Press(window, Qt::Key_H);
        EXPECT_EQ(channelSettings, runs + 1) << "Ctrl+H: CH Settings";
    }
}

// Fault: with maximised windows the main window's title grew into "... - [Waveform Screen <A.MEM>] -
// [Waveform Screen <B.MEM>] - [XY Screen ...]" and kept the parts of closed and inactive windows.
TEST_F(ProgramWindowsTest, MainTitleShowsTheProgramAndTheActiveWindowOnly)
{
    Start();
    const QString name = QStringLiteral("TAVIK Quonview for 6121");
    EXPECT_EQ(m_frame->windowTitle(), name);
    const auto systemItem = [](QMdiSubWindow* window, const char* text) {
        for (QAction* a : window->systemMenu()->actions())
            if (a->text().remove(QLatin1Char('&')) == QLatin1String(text))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    QMdiSubWindow* a = Open(Write("A0001.MEM"), FrameWave);
    ASSERT_TRUE(a);
    EXPECT_EQ(m_frame->windowTitle(), name + " - " + a->windowTitle());
    ASSERT_TRUE(systemItem(a, "Maximize"));
    systemItem(a, "Maximize")->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(a->isMaximized());
    EXPECT_EQ(m_frame->windowTitle(), name + " - [" + a->windowTitle() + "]");

    QMdiSubWindow* b = Open(Write("B0001.MEM"), FrameWave);
    ASSERT_TRUE(b && b->isMaximized());
    EXPECT_EQ(m_frame->windowTitle(), name + " - [" + b->windowTitle() + "]");
    CXyChildFrame* xy = PressCtrlX();
    ASSERT_TRUE(xy && xy->isMaximized());
    EXPECT_EQ(m_frame->windowTitle(), name + " - [" + xy->windowTitle() + "]");

    // Ctrl+F4 closes the XY window; the window active before it comes back, alone in the title.
    QTest::keyClick(xy->widget(), Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(Area()->subWindowList().size(), 2);
    QMdiSubWindow* now = Area()->currentSubWindow();
    ASSERT_TRUE(now);
    EXPECT_EQ(m_frame->windowTitle(), name + " - [" + now->windowTitle() + "]");

    // Restored, the window's caption is its own again.
    ASSERT_TRUE(systemItem(now, "Restore"));
    systemItem(now, "Restore")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame->windowTitle(), name + " - " + now->windowTitle());
    Area()->closeAllSubWindows();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame->windowTitle(), name);
}

// Fault: new time-axis windows (File > Open, a drop, the hand-over of a second start) opened partly
// outside the document area, their right side and status bar cut off. They cascade from the active
// window and stay inside the area.
TEST_F(ProgramWindowsTest, NewWindowsCascadeInsideTheDocumentArea)
{
    Start();
    m_frame->resize(1000, 700);
    QCoreApplication::processEvents();
    int n = 0;
    // Opens a new recording by route `how`: 0 Ctrl+O, 1 a drop on the main window, 2 a second start.
    const auto open = [&](int how) -> QMdiSubWindow* {
        const std::string path = Write("N000" + std::to_string(++n) + ".MEM");
        const qsizetype before = Area()->subWindowList().size();
        if (how == 0) {
            m_dialogAnswer = path;
            QTest::keyClick(m_frame, Qt::Key_O, Qt::ControlModifier);
        } else if (how == 1) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
            const QPoint at = m_frame->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_frame, &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_frame, &drop);
        } else {
            m_frame->OnCopyData(COPYDATA_OPEN_FILE, std::span(reinterpret_cast<const std::uint8_t*>(path.data()),
                                                              path.size()));
        }
        QCoreApplication::processEvents();
        return Area()->subWindowList().size() == before + 1 ? Area()->currentSubWindow() : nullptr;
    };
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored size larger than the area" : "no stored size");
        if (stored)
            m_profile.WriteString("Wave", "WindowRect", "0 0 1900 1400");
        else
            m_profile.WriteString("Wave", "WindowRect", "");
        QMdiSubWindow* last = nullptr;
        for (int how : {0, 1, 2, 0}) {
            SCOPED_TRACE(how);
            QMdiSubWindow* window = open(how);
            ASSERT_TRUE(window);
            EXPECT_TRUE(Room().contains(window->geometry())) << "window " << window->geometry().x() << ","
                                                              << window->geometry().y() << " "
                                                              << window->width() << "x" << window->height();
            if (last) {
                const QPoint step = window->pos() - last->pos();
                const bool cascaded = step.x() > 0 && step.x() == step.y();
                const bool wrapped = window->pos() == QPoint(0, 0);
                EXPECT_TRUE(cascaded || wrapped) << step.x() << "," << step.y();
                EXPECT_TRUE(stored || cascaded) << "room enough to cascade";
            }
            last = window;
        }
        Area()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

// Fault: all eight tool windows opened at the screen's centre, over each other and over the graph. Without
// a stored placement each opens beside the active window, inside the screen, at a place of its own, and
// over no tool window that is open while there is room elsewhere.
TEST_F(ProgramWindowsTest, ToolWindowsOpenBesideTheActiveWindowEachAtItsOwnPlace)
{
    Start();
    QMdiSubWindow* window = Open(Write("T0001.MEM"), FrameWave);
    ASSERT_TRUE(window);
    const QRect screen = m_frame->screen()->availableGeometry();
    const QRect child(window->mapToGlobal(QPoint(0, 0)), window->size());
    std::vector<QRect> placed;
    for (int i = 0; i < kToolDlgCount; ++i) {
        SCOPED_TRACE(i);
        QAction* item = m_frame->Action(kToolDlgCommands[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(item);
        item->trigger();
        QCoreApplication::processEvents();
        CFloatDlg* dlg = m_frame->ToolDlg(i);
        ASSERT_TRUE(dlg);
        if (i == ToolDlgXyCsr) {
            EXPECT_FALSE(dlg->isVisible()) << "the XY cursor window is for XY windows";
            continue;
        }
        ASSERT_TRUE(dlg->isVisible());
        const QRect r = dlg->frameGeometry();
        if (r.width() <= screen.width() && r.height() <= screen.height()) {
            EXPECT_TRUE(screen.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        }
        for (const QRect& other : placed)
            EXPECT_NE(r.topLeft(), other.topLeft()) << "opened at the place of another";
        if (i == 0) {
            // The first one stands beside the active window, at its top as far as the screen allows, where
            // the screen has room for it; else it starts the cascade at the screen's top over its left edge.
            const bool room = child.right() + r.width() <= screen.right() || child.left() - r.width() >= screen.left();
            if (room) {
                EXPECT_FALSE(r.intersects(child));
                EXPECT_EQ(r.top(), std::max(screen.top(), std::min(child.top(), screen.bottom() + 1 - r.height())));
            } else {
                EXPECT_EQ(r.left(), std::min(child.left(), screen.right() + 1 - r.width()));
                EXPECT_EQ(r.top(), screen.top());
            }
        }
        if (i == 1) {
            // Beside the first, or cascaded under its caption.
            const int captionHeight = std::max(dlg->geometry().top() - r.top(),
                                               dlg->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dlg));
            const QRect caption(placed.front().topLeft(), QSize(placed.front().width(), captionHeight));
            EXPECT_FALSE(r.intersects(caption)) << "the second covers the first's caption";
        }
        placed.push_back(r);
    }
}

}  // namespace
}  // namespace quon::test
