// Commands that close a window, run from an event of that same window: the widget whose event ran must
// outlive its event, and go once the events have run.
#include "xy_window_fixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <functional>
#include <string>

namespace quon::test {
namespace {

class ClosingFromOwnEvent : public XyWindowTest {
protected:
    // Whether `widget` was freed while `act` ran, i.e. inside the event that `act` sends it.
    static bool FreedInside(QWidget* widget, const std::function<void()>& act)
    {
        bool running = true;
        bool freedInside = false;
        QObject watch;
        QObject::connect(widget, &QObject::destroyed, &watch, [&] { freedInside = running; });
        act();
        running = false;
        return freedInside;
    }
};

// Fault: Close All (Ctrl+Alt+F4) pressed in a document window flushed the closed windows' deletions at once,
// so the window, and the view whose key it was, were freed inside that key's handling. Every kind of
// window now lives until its key is over; all windows have gone after the events ran.
TEST_F(ClosingFromOwnEvent, CloseAllByTheKeyOfAWindowFreesItAfterTheKey)
{
    Start();
    const struct {
        const char* name;
        int kind;
    } cases[] = {{"time-axis", FrameWave}, {"logging", FrameLogging}, {"XY", FrameXy}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open(Write("B000" + std::to_string(++n) + ".MEM"), FrameWave));
        QMdiSubWindow* window = Open(Write("A000" + std::to_string(++n) + ".MEM"), c.kind);
        ASSERT_TRUE(window);
        ASSERT_EQ(Area()->subWindowList().size(), 2);
        // The key goes where the window has its focus: the pane's view, the table, the XY view.
        QWidget* target = window->focusWidget() ? window->focusWidget() : window->widget();
        const QPointer<QMdiSubWindow> alive(window);
        EXPECT_FALSE(FreedInside(target, [&] {
            QTest::keyClick(target, Qt::Key_F4, Qt::ControlModifier | Qt::AltModifier);
        }));
        EXPECT_TRUE(Area()->subWindowList().isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    }
}

}  // namespace
}  // namespace quon::test
