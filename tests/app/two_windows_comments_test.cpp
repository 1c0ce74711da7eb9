// Comments placed in two windows of one kind on a recording, or in two panes of a split window: the recording
// keeps one comment list for each kind of window, and every comment placed in either window or pane is in it.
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

class TwoWindowsComments : public XyWindowTest {
protected:
    // A comment with `text` placed by the window's Cmt button and a drag, the mode ended by the button.
    void PlaceComment(QMdiSubWindow* window, const QString& text)
    {
        Area()->setActiveSubWindow(window);
        CWaveBaseView* view = ViewOf(window);
        ASSERT_TRUE(view);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
        QWidget* edit = PlaceCommentByDrag(window, view);
        ASSERT_TRUE(edit);
        QTest::keyClicks(edit, text);
        QTest::mouseClick(Button(window, ID_MODE_COMMENT), Qt::LeftButton);
        ASSERT_FALSE(view->CommentEdit());
    }
    static std::vector<QString> Texts(QMdiSubWindow* window)
    {
        std::vector<QString> texts;
        if (CWaveBaseView* view = ViewOf(window))
            for (const auto& c : view->Comments())
                texts.push_back(DecodeText(c->text));
        std::sort(texts.begin(), texts.end());
        return texts;
    }
};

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
    EXPECT_EQ(Texts(wave), (std::vector<QString>{QStringLiteral("Wave one"), QStringLiteral("Wave two")}));
    CXyChildFrame* xy = PressCtrlX();
    ASSERT_TRUE(xy);
    EXPECT_EQ(Texts(xy), (std::vector<QString>{QStringLiteral("XY one"), QStringLiteral("XY two")}));
}

// The panes of a split time-axis window keep comments of their own, and the window kept only those of the
// active pane: a comment placed in another pane was lost at the window's close and when the split was undone.
TEST_F(TwoWindowsComments, EveryPanesCommentsOutliveTheSplit)
{
    Start();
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
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(wave->GetPaneCount(), 4);
        CWaveView* first = wave->GetPaneView(0);
        CWaveView* last = wave->GetPaneView(3);
        ASSERT_TRUE(QTest::qWaitFor([last] { return last->isVisible(); }));

        QToolButton* comment = Button(wave, ID_MODE_COMMENT);
        ASSERT_TRUE(comment);
        QTest::mouseClick(last, Qt::LeftButton, Qt::NoModifier, InGraph(last, 5, 5));
        QTest::mouseClick(comment, Qt::LeftButton);
        QTest::mousePress(last, Qt::LeftButton, Qt::NoModifier, InGraph(last, 20, 20));
        QTest::mouseMove(last, InGraph(last, 100, 50));
        QTest::mouseRelease(last, Qt::LeftButton, Qt::NoModifier, InGraph(last, 100, 50));
        ASSERT_TRUE(last->CommentEdit());
        QTest::keyClicks(last->CommentEdit(), QStringLiteral("Pane four"));
        QTest::mouseClick(comment, Qt::LeftButton);
        QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, InGraph(first, 5, 5));
        ASSERT_TRUE(first->IsActivePane());
        if (way.unsplit) {
            split->trigger();
            ASSERT_EQ(wave->GetPaneCount(), 1);
        }

        const QPointer<QMdiSubWindow> alive(wave);
        ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&Window/Cl&ose")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
        QMdiSubWindow* again = Open(path, FrameWave);
        ASSERT_TRUE(again);
        EXPECT_EQ(Texts(again), std::vector<QString>{QStringLiteral("Pane four")});
        again->close();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Area()->subWindowList().isEmpty(); }));
    }
}

}  // namespace
}  // namespace quon::test
