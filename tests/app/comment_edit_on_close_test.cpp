// Text typed into a comment's or the title's in-place edit and the window closed before the edit was
// ended: the recording keeps the text, as it does when comment mode is ended with its button.
#include "comment_mode_parts.h"
#include "xy_window_fixture.h"

#include "common/rect.h"
#include "document/quon_doc.h"
#include "platform/command_ids.h"
#include "platform/text_codec.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"
#include "views/xy/xy_view.h"
#include "support/double_click.h"

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <string>

namespace quon::test {
namespace {

class CommentEditOnClose : public XyWindowTest {};

TEST_F(CommentEditOnClose, TheWindowKeepsTheTypedText)
{
    struct Kind {
        const char* name;
        int kind;
    };
    struct Way {
        const char* name;
        std::function<void(QWidget* edit)> close;
    };
    const Kind kinds[] = {{"time-axis", FrameWave}, {"XY", FrameXy}};
    const Way ways[] = {
        {"Window > Close All", [this](QWidget*) {
             ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&Window/Close A&ll")));
         }},
        {"Window > Close", [this](QWidget*) {
             ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&Window/Cl&ose")));
         }},
        {"the window's close key, typed into the edit",
         [](QWidget* edit) { QTest::keyClick(edit, Qt::Key_F4, Qt::ControlModifier); }},
        // Quitting closes every window the same way; the test's program goes on to open the file again.
        {"File > Exit", [this](QWidget*) {
             m_profile.WriteInt("Main", "ConfirmExit", 0);
             ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&File/E&xit")));
         }},
    };
    Start();
    int n = 0;
    for (const Kind& kind : kinds) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            m_frame->show();  // again after File > Exit
            const std::string path = Write("K000" + std::to_string(++n) + ".MEM");
            QMdiSubWindow* window = Open(path, kind.kind);
            ASSERT_TRUE(window);
            CWaveBaseView* view = ViewOf(window);
            ASSERT_TRUE(view);
            ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));

            QWidget* edit = PlaceCommentByDrag(window, view);
            ASSERT_EQ(view->Comments().size(), 1u);
            ASSERT_TRUE(edit);
            QTest::keyClicks(edit, QStringLiteral("Peak 1"));

            // The edit and the window go after the event that closed them, which may be the edit's own key.
            const QPointer<QMdiSubWindow> alive(window);
            bool closing = true, freedInside = false;
            QObject watch;
            QObject::connect(edit, &QObject::destroyed, &watch, [&] { freedInside = closing; });
            way.close(edit);
            closing = false;
            EXPECT_FALSE(freedInside);
            ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull() && Area()->subWindowList().isEmpty(); }));

            // Opened again, the recording shows the box with its text.
            window = Open(path, kind.kind);
            ASSERT_TRUE(window);
            view = ViewOf(window);
            ASSERT_TRUE(view);
            ASSERT_EQ(view->Comments().size(), 1u);
            EXPECT_EQ(DecodeText(view->GetCommentAt(0)->text), QStringLiteral("Peak 1"));
            window->close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return Area()->subWindowList().isEmpty(); }));
        }
    }
}

// The same for the title's in-place edit: the recording keeps the title typed into it, as a resize of the
// window or Enter keeps it.
TEST_F(CommentEditOnClose, TheWindowKeepsATypedTitle)
{
    Start();
    int n = 0;
    for (const int kind : {FrameWave, FrameXy}) {
        SCOPED_TRACE(kind == FrameWave ? "time-axis" : "XY");
        const std::string path = Write("T000" + std::to_string(++n) + ".MEM");
        QMdiSubWindow* window = Open(path, kind);
        ASSERT_TRUE(window);
        CWaveBaseView* view = ViewOf(window);
        ASSERT_TRUE(view);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
        Rect title;
        if (auto* wave = dynamic_cast<CWaveView*>(view))
            title = wave->Layout().titleBand;
        else
            title = static_cast<CXyView*>(view)->Layout().title;
        ASSERT_FALSE(title.IsEmpty());
        test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier,
                           QPoint((title.left + title.right) / 2, (title.top + title.bottom) / 2) +
                               CWaveView::ImageOrigin());
        QLineEdit* edit = view->TitleEdit();
        ASSERT_TRUE(edit);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Run 7"));

        const QPointer<QMdiSubWindow> alive(window);
        ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&Window/Close A&ll")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull() && Area()->subWindowList().isEmpty(); }));

        window = Open(path, kind);
        ASSERT_TRUE(window);
        view = ViewOf(window);
        ASSERT_TRUE(view);
        const CQuonDoc* doc = kind == FrameWave ? static_cast<CWaveView*>(view)->GetDocument()
                                                : static_cast<CXyView*>(view)->GetDocument();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Header(0).GetTitle(), "Run 7");
        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Area()->subWindowList().isEmpty(); }));
    }
}

}  // namespace
}  // namespace quon::test
