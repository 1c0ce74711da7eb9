// Comments placed in two windows of one kind on a recording, or in two panes of a split window: the recording
// keeps one comment list for each kind of window, and every comment placed in either window or pane is in it;
// one deleted, moved or edited in the window that stays does not come back from the one that closes.
#include "comment_mode_parts.h"
#include "xy_window_fixture.h"

#include "platform/command_ids.h"
#include "platform/text_codec.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace quon::test {
namespace {

// Drives the main frame by mouse and keys to check which comments a recording holds after its
// windows close. A test places comments through comment mode, closes windows by the menu, then
// opens the same path again, so the last comparison reads what the recording kept and not what a
// living view still shows. Windows are deleted later than the command that closes them, so each
// close is followed by a wait before the next step. Fresh paths keep the cases of one test apart.
class TwoWindowsComments : public XyWindowTest {
protected:
    // For tests where the place of the comment does not matter; two comments that must not cover
    // each other need PlaceCommentAt.
    void PlaceComment(QMdiSubWindow* window, const QString& text) { PlaceTypedComment(Area(), window, text); }
    // A comment with `text` placed by a drag from (x, y) to (x + 120, y + 30) in the first graph.
    void PlaceCommentAt(QMdiSubWindow* window, int x, int y, const QString& text)
    {
        Area()->setActiveSubWindow(window);
        CWaveBaseView* view = ViewOf(window);
        ASSERT_TRUE(view);
        // The points of the drag are taken from the view's graph, so the view has to be on screen
        // first.
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
        QToolButton* comment = Button(window, ID_MODE_COMMENT);
        ASSERT_TRUE(comment);
        // The same button is clicked twice: this click enters comment mode, the one after the
        // typing leaves it and takes the text. Without the second the edit would stay open.
        QTest::mouseClick(comment, Qt::LeftButton);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, InGraph(view, x, y));
        QTest::mouseMove(view, InGraph(view, x + 120, y + 30));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, InGraph(view, x + 120, y + 30));
        ASSERT_TRUE(view->CommentEdit());
        QTest::keyClicks(view->CommentEdit(), text);
        QTest::mouseClick(comment, Qt::LeftButton);
        ASSERT_FALSE(view->CommentEdit());
    }
    // Finds the first comment whose decoded text matches, or null. The pointer belongs to the
    // view's list, so it may not be used once that comment is deleted.
    static const CWaveComment* CommentOf(QMdiSubWindow* window, const QString& text)
    {
        if (CWaveBaseView* view = ViewOf(window))
            for (const auto& c : view->Comments())
                if (DecodeText(c->text) == text)
                    return c.get();
        return nullptr;
    }
    // Comment rectangles are in image coordinates; the origin turns them into the view's own for
    // mouse events. A rect from (20, 20) to (140, 50) gives (80, 35) plus the origin.
    static QPoint MiddleOf(const CWaveComment& c)
    {
        return QPoint((c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2) + CWaveView::ImageOrigin();
    }
    // The menu item closes the active window, hence the activation first. The QPointer turns null
    // when the window object is destroyed, so on return the closing is complete.
    void CloseByMenu(QMdiSubWindow* window)
    {
        Area()->setActiveSubWindow(window);
        const QPointer<QMdiSubWindow> alive(window);
        ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&Window/Cl&ose")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    }
    static std::vector<QString> Texts(QMdiSubWindow* window) { return CommentTexts(window); }
};

// All four windows are open before the first comment is placed, so no window can have got
// another's comment by being opened from it. What the recording holds at the end was gathered at
// the closing.
TEST_F(TwoWindowsComments, CloseAllKeepsTheCommentsOfEveryWindowOfAKind)
{
    Start();
    const std::string path = Write("C0001.MEM");
    QMdiSubWindow* wave1 = Open(path, FrameWave);
    ASSERT_TRUE(qobject_cast<CWaveChildFrame*>(wave1));
    CXyChildFrame* xy1 = PressCtrlX();
    ASSERT_TRUE(xy1);
    QTest::keyClick(m_frame, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    auto* wave2 = qobject_cast<CWaveChildFrame*>(Area()->currentSubWindow());
    ASSERT_TRUE(wave2);
    // The current window was xy1 before the key, so the cast above rules out that nothing opened,
    // and this rules out that the old window merely came forward.
    ASSERT_NE(wave2, wave1);
    CXyChildFrame* xy2 = PressCtrlX();
    ASSERT_TRUE(xy2);
    ASSERT_NE(xy2, xy1);
    ASSERT_EQ(Area()->subWindowList().size(), 4);

    PlaceComment(wave1, QStringLiteral("Wave one"));
    PlaceComment(wave2, QStringLiteral("Wave two"));
    PlaceComment(xy1, QStringLiteral("XY one"));
    PlaceComment(xy2, QStringLiteral("XY two"));
    // The recording closes once its last window has gone.
    const QPointer<QMdiSubWindow> windows[] = {wave1, wave2, xy1, xy2};
    ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&Window/Close A&ll")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(std::begin(windows), std::end(windows), [](const auto& w) { return w.isNull(); });
    }));

    QMdiSubWindow* wave = Open(path, FrameWave);
    ASSERT_TRUE(wave);
    // The order counts as well: the comment of the window opened first stands first.
    EXPECT_EQ(Texts(wave), (std::vector<QString>{QStringLiteral("Wave one"), QStringLiteral("Wave two")}));
    CXyChildFrame* xy = PressCtrlX();
    ASSERT_TRUE(xy);
    EXPECT_EQ(Texts(xy), (std::vector<QString>{QStringLiteral("XY one"), QStringLiteral("XY two")}));
}

// A comment placed in window 1 comes to window 2 when window 1 closes; window 3 opens from window 2 with it.
// The comment deleted, moved or edited in window 2 stays so when window 3 closes, and what window 3 placed
// comes over; the recording opened again shows the same.
TEST_F(TwoWindowsComments, AChangeInTheWindowThatStaysOutlivesTheOtherWindowsClose)
{
    Start();
    enum Change { Delete, Move, Edit };
    // `texts` is expected twice, in window 2 after window 3 closes and in the window opened again.
    // For "deleted", a stale copy coming back from window 3 would give One and Three instead of
    // Three alone.
    const struct {
        const char* name;
        Change change;
        std::vector<QString> texts;
    } cases[] = {
        {"deleted", Delete, {QStringLiteral("Three")}},
        {"moved", Move, {QStringLiteral("One"), QStringLiteral("Three")}},
        {"edited", Edit, {QStringLiteral("Edited"), QStringLiteral("Three")}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("K000" + std::to_string(++n) + ".MEM");
        QMdiSubWindow* w1 = Open(path, FrameWave);
        ASSERT_TRUE(qobject_cast<CWaveChildFrame*>(w1));
        // A fixed size for each window, so that the drags, the lowest of which ends at y 150, do
        // not depend on the size the area would choose.
        w1->resize(900, 700);
        QCoreApplication::processEvents();
        PlaceCommentAt(w1, 20, 20, QStringLiteral("One"));
        QTest::keyClick(m_frame, Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QMdiSubWindow* w2 = Area()->currentSubWindow();
        ASSERT_TRUE(qobject_cast<CWaveChildFrame*>(w2));
        ASSERT_NE(w2, w1);
        w2->resize(900, 700);
        CloseByMenu(w1);
        ASSERT_EQ(Texts(w2), std::vector<QString>{QStringLiteral("One")});

        // The new window is opened from the active one, so window 2 has to be active to pass its
        // comment on.
        Area()->setActiveSubWindow(w2);
        QTest::keyClick(m_frame, Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QMdiSubWindow* w3 = Area()->currentSubWindow();
        ASSERT_TRUE(qobject_cast<CWaveChildFrame*>(w3));
        ASSERT_NE(w3, w2);
        w3->resize(900, 700);
        QCoreApplication::processEvents();
        // Window 3 now has a "One" of its own, which the change in window 2 does not touch before
        // the close. That is the copy that must not win.
        ASSERT_EQ(Texts(w3), std::vector<QString>{QStringLiteral("One")});
        PlaceCommentAt(w3, 20, 120, QStringLiteral("Three"));

        // The change in window 2, in comment mode: a click makes the comment current.
        Area()->setActiveSubWindow(w2);
        CWaveBaseView* view = ViewOf(w2);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
        const CWaveComment* one = CommentOf(w2, QStringLiteral("One"));
        ASSERT_TRUE(one);
        // Copied before the change, as `one` may not be read after a deletion; below, it is used
        // again in the Move case only.
        const Rect placed = one->rect;
        const QPoint middle = MiddleOf(*one);
        QToolButton* comment = Button(w2, ID_MODE_COMMENT);
        ASSERT_TRUE(comment);
        QTest::mouseClick(comment, Qt::LeftButton);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, middle);
        ASSERT_EQ(view->CurrentComment(), one);
        if (c.change == Delete) {
            QTest::keyClick(view, Qt::Key_Delete);
        } else if (c.change == Move) {
            // A drag that starts in the middle shifts the whole comment. All four edges are
            // compared later, so a drag that only sized it would fail.
            QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, middle);
            QTest::mouseMove(view, middle + QPoint(40, 30));
            QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, middle + QPoint(40, 30));
        } else {
            QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, middle);
            ASSERT_TRUE(view->CommentEdit());
            // Selecting all first makes the typing replace the text; otherwise the old "One" would
            // remain beside "Edited".
            QTest::keyClick(view->CommentEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(view->CommentEdit(), QStringLiteral("Edited"));
        }
        QTest::mouseClick(comment, Qt::LeftButton);
        ASSERT_FALSE(view->CommentEdit());
        const Rect moved{placed.left + 40, placed.top + 30, placed.right + 40, placed.bottom + 30};
        if (c.change == Move) {
            // Checked before the close, so a failure after it points to the merging of the lists
            // and not to the drag.
            ASSERT_EQ(one->rect, moved);
        }

        CloseByMenu(w3);
        EXPECT_EQ(Texts(w2), c.texts);
        if (c.change == Move) {
            // Looked up afresh, since the close of window 3 may have put another object in the
            // list.
            const CWaveComment* kept = CommentOf(w2, QStringLiteral("One"));
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->rect, moved);
        }
        CloseByMenu(w2);
        QMdiSubWindow* again = Open(path, FrameWave);
        ASSERT_TRUE(again);
        EXPECT_EQ(Texts(again), c.texts);
        CloseByMenu(again);
    }
}

// The panes of a split time-axis window keep comments of their own, and the window kept only those of the
// active pane: a comment placed in another pane was lost at the window's close and when the split was undone.
TEST_F(TwoWindowsComments, EveryPanesCommentsOutliveTheSplit)
{
    Start();
    // Both ways lead to the same expected list; they differ in whether four panes or one remain
    // when the window closes.
    const struct {
        const char* name;
        bool unsplit;
    } ways[] = {{"the window closed split", false}, {"the split undone, then the window closed", true}};
    int n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string path = Write("S000" + std::to_string(++n) + ".MEM");
        auto* wave = qobject_cast<CWaveChildFrame*>(Open(path, FrameWave));
        ASSERT_TRUE(wave);
        wave->resize(900, 700);
        QCoreApplication::processEvents();
        QAction* split = wave->Action(ID_SPLIT_WINDOW);
        ASSERT_TRUE(split);
        split->trigger();
        // Return goes to the widget that has the focus after the split command and settles the
        // split, which leaves four panes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(wave->GetPaneCount(), 4);
        CWaveView* first = wave->GetPaneView(0);
        CWaveView* last = wave->GetPaneView(3);
        ASSERT_TRUE(QTest::qWaitFor([last] { return last->isVisible(); }));

        QToolButton* comment = Button(wave, ID_MODE_COMMENT);
        ASSERT_TRUE(comment);
        // The click makes the last pane the active one before comment mode starts.
        QTest::mouseClick(last, Qt::LeftButton, Qt::NoModifier, InGraph(last, 5, 5));
        QTest::mouseClick(comment, Qt::LeftButton);
        QTest::mousePress(last, Qt::LeftButton, Qt::NoModifier, InGraph(last, 20, 20));
        QTest::mouseMove(last, InGraph(last, 100, 50));
        QTest::mouseRelease(last, Qt::LeftButton, Qt::NoModifier, InGraph(last, 100, 50));
        ASSERT_TRUE(last->CommentEdit());
        QTest::keyClicks(last->CommentEdit(), QStringLiteral("Pane four"));
        QTest::mouseClick(comment, Qt::LeftButton);
        // The first pane is made active again, so the comment lies in a pane that is not active
        // when the split or the window ends.
        QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, InGraph(first, 5, 5));
        ASSERT_TRUE(first->IsActivePane());
        if (way.unsplit) {
            // The action is a toggle: triggered a second time it takes the window back to one
            // pane.
            split->trigger();
            ASSERT_EQ(wave->GetPaneCount(), 1);
        }

        const QPointer<QMdiSubWindow> alive(wave);
        ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&Window/Cl&ose")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
        QMdiSubWindow* again = Open(path, FrameWave);
        ASSERT_TRUE(again);
        EXPECT_EQ(Texts(again), std::vector<QString>{QStringLiteral("Pane four")});
        // The area has to be empty before the next way starts with a new recording.
        again->close();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Area()->subWindowList().isEmpty(); }));
    }
}

}  // namespace
}  // namespace quon::test
