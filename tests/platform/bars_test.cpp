/*
 * Builds real status bars, tool bars and tab views and checks their geometry, event handling and
 * hook calls. The status bar cases share a fixture that fills three panes and shows the frame
 * before a test body runs, because pane rectangles are read from the finished layout. Where the
 * question is what reaches a frame or a view, a subclass records the calls and the test compares
 * the record.
 */
#include "platform/status_bar_ex.h"
#include "platform/tab_view.h"
#include "platform/tool_bar_ex.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace quon {
namespace {

QIcon RedIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    return QIcon(pm);
}

class StatusBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        const int indicators[] = {0, 0, 0};
        ASSERT_TRUE(bar->Create(&frame, 59393, indicators));
        bar->SetPaneText(0, "Ready");
        bar->SetPaneTextFit(1, "CH 1", false);
        bar->SetPaneTextFit(2, "12:00:00", false);
        // At 600 pixels the two short fitted texts leave pane 0 more than half of the bar, which
        // the hit test case relies on.
        frame.resize(600, 300);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    QMainWindow frame;
    CStatusBarEx* bar = new CStatusBarEx;
};

TEST_F(StatusBarTest, FittedPanesAreAsWideAsTheirText)
{
    const QFontMetrics fm(bar->font());
    EXPECT_EQ(bar->PaneRect(1).width(), fm.horizontalAdvance("CH 1"));
    EXPECT_EQ(bar->PaneRect(2).width(), fm.horizontalAdvance("12:00:00"));
    EXPECT_EQ(bar->PaneText(2), "12:00:00");

    bar->SetPaneIcon(1, RedIcon());
    // The extra 16 pixels come only when the pane has an icon and icon space is on: "1/4" with
    // both is its text width plus 16, with icon space off just its text width.
    const struct {
        const char* text;
        bool hasIcon;
        bool iconSpace;
        int extra;
    } cases[] = {
        {"", false, true, 0},
        {"", true, true, 16},
        {"", true, false, 0},   // a library without icon space: only as wide as the text
        {"1/4", true, true, 16},
        {"1/4", true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' icon " + (c.hasIcon ? "yes" : "no") +
                     " space " + (c.iconSpace ? "on" : "off"));
        bar->SetIconSpace(c.iconSpace);
        bar->SetPaneTextFit(1, c.text, c.hasIcon);
        // Qt posts layout requests as events, so they must run before the new rectangle is read.
        QApplication::processEvents();
        EXPECT_EQ(bar->PaneRect(1).width(), fm.horizontalAdvance(c.text) + c.extra);
    }
}

TEST_F(StatusBarTest, HitTestFindsThePaneUnderAPoint)
{
    QApplication::processEvents();
    for (int i = 0; i < bar->PaneCount(); ++i)
        EXPECT_EQ(bar->HitTestPane(bar->PaneRect(i).center()), i);
    // One pixel left of pane 0, then five below the bar: a miss in either direction gives -1, even
    // when the other coordinate lies inside a pane.
    EXPECT_EQ(bar->HitTestPane(QPoint(bar->PaneRect(0).left() - 1, bar->PaneRect(0).center().y())), -1);
    EXPECT_EQ(bar->HitTestPane(QPoint(bar->PaneRect(1).center().x(), bar->height() + 5)), -1);
    // The first pane stretches over what the fitted ones leave.
    EXPECT_GT(bar->PaneRect(0).width(), bar->width() / 2);
}

// Records whether a context menu request got through to the frame.
class RecordingFrame : public QMainWindow {
public:
    int menus = 0;

protected:
    // Accepting ends the event's way up the parents, and leaving out the base call keeps
    // QMainWindow from opening its own menu.
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        ++menus;
        e->accept();
    }
};

TEST(Bars, RightClickOnABarOpensNoMenu)
{
    RecordingFrame frame;
    auto* status = new CStatusBarEx;
    const int indicators[] = {0};
    ASSERT_TRUE(status->Create(&frame, 1, indicators));
    QAction open("Open");
    auto* tools = new CToolBarEx;
    const int buttons[] = {57601, 0, 57602};
    ASSERT_TRUE(tools->Create(&frame, 2, buttons, [&](int id) { return id == 57601 ? &open : nullptr; }));
    EXPECT_EQ(tools->actions().size(), 2);  // the button and the separator; 57602 has no action
    frame.show();

    for (QWidget* w : std::array<QWidget*, 2>{status, tools}) {
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        // sendEvent delivers at once and offers an ignored context menu event to the parent, so
        // the count is final when the loop ends.
        QApplication::sendEvent(w, &ev);
    }
    EXPECT_EQ(frame.menus, 0);

    // A plain widget in the same place passes the request on: the check above can fail.
    auto* plain = new QWidget(&frame);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(2, 2), plain->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(plain, &ev);
    EXPECT_EQ(frame.menus, 1);
}

TEST(Bars, IconStatusBarLoadsItsIconsInOrder)
{
    // Static, so the lambda can reach it without a capture; cleared because it would keep its ids
    // if the test were repeated in one process.
    static std::vector<int> loaded;
    loaded.clear();
    CIconStatusBar bar;
    bar.LoadIcons([](int id) {
        loaded.push_back(id);
        return QIcon();
    });
    ASSERT_EQ(loaded.size(), 35u);
    EXPECT_EQ(std::vector<int>(loaded.begin(), loaded.begin() + 3), (std::vector<int>{416, 143, 417}));
    EXPECT_EQ(loaded[18], 444);
    EXPECT_EQ(loaded[19], 150);
    EXPECT_EQ(loaded[26], 415);
    EXPECT_EQ(loaded[27], 381);
    EXPECT_EQ(loaded[34], 301);
}

// Logs the hooks in one list to show their order; the two selection entries also carry the tab
// that was current at the call. Only OnSelChange goes on to its base class, the other overrides
// just record.
class RecordingTabView : public CTabView {
public:
    std::vector<std::string> calls;
    std::vector<int> hints;
    // The last key code received, not a count.
    int keys = 0;

protected:
    void OnSelChanging() override { calls.push_back("changing " + std::to_string(Tabs()->currentIndex())); }
    void OnSelChange() override
    {
        calls.push_back("change " + std::to_string(Tabs()->currentIndex()));
        CTabView::OnSelChange();
    }
    void OnTabClick() override { calls.push_back("click"); }
    void OnTabRightClick() override { calls.push_back("right click"); }
    void OnTabKeyDown(int key, Qt::KeyboardModifiers) override
    {
        calls.push_back("key");
        keys = key;
    }
    void OnUpdate(int hint) override { hints.push_back(hint); }
};

TEST(TabView, TabChangesReachTheView)
{
    RecordingTabView view;
    for (const char* t : {"CH1-8", "CH9-16", "Logic"})
        view.Tabs()->addTab(t);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.calls.clear();
    view.hints.clear();  // the first tab added became the current one

    // The changing hook still sees the old tab 0, the change hook the new tab 1, and the click
    // comes last.
    QTest::mouseClick(view.Tabs(), Qt::LeftButton, {}, view.Tabs()->tabRect(1).center());
    EXPECT_EQ(view.calls, (std::vector<std::string>{"changing 0", "change 1", "click"}));
    EXPECT_EQ(view.hints, std::vector<int>{CTabView::kSelChangeHint});

    view.calls.clear();
    // Tab 1 stays current after the right click, so the key press below moves from 1 to 2.
    QTest::mouseClick(view.Tabs(), Qt::RightButton, {}, view.Tabs()->tabRect(2).center());
    EXPECT_EQ(view.calls, std::vector<std::string>{"right click"});

    view.calls.clear();
    view.Tabs()->setFocus();
    QTest::keyClick(view.Tabs(), Qt::Key_Right);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"key", "changing 1", "change 2"}));
    EXPECT_EQ(view.keys, Qt::Key_Right);
    EXPECT_EQ(view.ClientRect().top(), view.Tabs()->geometry().bottom() + 1);
}

}  // namespace
}  // namespace quon
