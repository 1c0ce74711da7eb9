// Text typed into a comment's or the title's in-place edit: a preview or print started while it is typed
// shows it, and a letter the recording's code page cannot hold is refused as it is typed, with a word.
#include "comment_mode_parts.h"
#include "xy_window_fixture.h"

#include "support/double_click.h"

#include "common/rect.h"
#include "platform/command_ids.h"
#include "platform/field_refusal.h"
#include "platform/text_codec.h"
#include "views/common/core/wave_layout.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"
#include "views/xy/xy_view.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>

namespace quon::test {
namespace {

class TypedText : public XyWindowTest {
protected:
    // Opens the recording in a window of `kind`, places a comment by the Cmt button and a drag, and returns
    // the view with the comment's edit open.
    CWaveBaseView* OpenWithCommentEdit(const std::string& path, int kind, QMdiSubWindow*& window)
    {
        window = Open(path, kind);
        EXPECT_TRUE(window);
        CWaveBaseView* view = window ? ViewOf(window) : nullptr;
        EXPECT_TRUE(view);
        if (!view || !QTest::qWaitFor([view] { return view->isVisible(); }))
            return nullptr;
        PlaceCommentByDrag(window, view);
        EXPECT_EQ(view->Comments().size(), 1u);
        EXPECT_TRUE(view->CommentEdit());
        return view->Comments().size() == 1 && view->CommentEdit() ? view : nullptr;
    }
    void CloseAll()
    {
        Area()->closeAllSubWindows();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Area()->subWindowList().isEmpty(); }));
    }
};

// The preview and print drew the comment being typed as an empty box, and a printed page lacked its text:
// each takes what was typed first, as closing or sizing the window does.
TEST_F(TypedText, PreviewsAndPrintsShowTheCommentBeingTyped)
{
    struct Kind {
        const char* name;
        int kind;
        const char* detail;
    };
    const Kind kinds[] = {{"time-axis", FrameWave, "Waveform &Detail Print"}, {"XY", FrameXy, "XY &Detail Print"}};
    Start();
    int n = 0;
    for (const Kind& kind : kinds) {
        for (const QString& item : {QStringLiteral("&Screen Print/Pre&view"), QStringLiteral("&Screen Print/&Print..."),
                                    QString::fromLatin1(kind.detail) + QStringLiteral("/Pre&view"),
                                    QString::fromLatin1(kind.detail) + QStringLiteral("/&Print...")}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + item.toStdString());
            QMdiSubWindow* window = nullptr;
            CWaveBaseView* view = OpenWithCommentEdit(Write("P" + std::to_string(++n) + ".MEM"), kind.kind, window);
            ASSERT_TRUE(view);
            QTest::keyClicks(view->CommentEdit(), QStringLiteral("Peak 1"));

            // What the first window of the command (a preview, a print dialog) had to draw from; it is closed.
            bool came = false;
            QString shown;
            bool editOpen = true;
            QTimer poll;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal || came)
                    return;
                came = true;
                shown = DecodeText(view->GetCommentAt(0)->text);
                editOpen = view->CommentEdit() != nullptr;
                QTimer::singleShot(0, modal, [modal] { modal->close(); });
            });
            poll.start();
            ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&File/") + item));
            poll.stop();
            // The screen print's dialog and preview are the program's own; the detail print goes to the
            // test's stand-in engine.
            if (item.startsWith(QStringLiteral("&Screen"))) {
                EXPECT_TRUE(came);
            }
            if (came) {
                EXPECT_EQ(shown, QStringLiteral("Peak 1"));
                EXPECT_FALSE(editOpen);
            }
            EXPECT_EQ(DecodeText(view->GetCommentAt(0)->text), QStringLiteral("Peak 1"));
            EXPECT_FALSE(view->CommentEdit());
            CloseAll();
        }
    }
}

// A letter the code page lacks was stored as "?" without a word. It is refused as it is typed, pasted or
// composed, the edit says which, and what the code page holds ("é") is kept.
TEST_F(TypedText, LettersTheRecordingCannotHoldAreRefusedAsTheyAreTyped)
{
    const struct {
        const char* name;
        std::function<void(QWidget* edit)> type;
    } ways[] = {
        {"a key", [](QWidget* edit) { QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("漢"), Qt::NoModifier); }},
        {"an input method's word", [](QWidget* edit) {
             QInputMethodEvent composed;
             composed.setCommitString(QStringLiteral("漢字"));
             QApplication::sendEvent(edit, &composed);
         }},
        {"a paste", [](QWidget* edit) {
             QApplication::clipboard()->setText(QStringLiteral("Ω漢"));
             QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
         }},
    };
    Start();
    int n = 0;
    for (const int kind : {FrameWave, FrameXy}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(kind == FrameWave ? "time-axis" : "XY") + ", " + way.name);
            QMdiSubWindow* window = nullptr;
            CWaveBaseView* view = OpenWithCommentEdit(Write("L" + std::to_string(++n) + ".MEM"), kind, window);
            ASSERT_TRUE(view);
            QWidget* edit = view->CommentEdit();
            QTest::keyClicks(edit, QStringLiteral("Peak "));
            way.type(edit);
            const QString said = FieldRefusalShown(edit);
            EXPECT_TRUE(said.contains(QStringLiteral("漢"))) << said.toStdString();
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("é"), Qt::NoModifier);
            EXPECT_EQ(qobject_cast<QTextEdit*>(edit) ? qobject_cast<QTextEdit*>(edit)->toPlainText()
                                                     : qobject_cast<QLineEdit*>(edit)->text(),
                      QStringLiteral("Peak é"));
            // Comment mode ended by its button takes the text.
            QTest::mouseClick(Button(window, ID_MODE_COMMENT), Qt::LeftButton);
            EXPECT_FALSE(view->CommentEdit());
            EXPECT_EQ(view->GetCommentAt(0)->text, "Peak \xE9");

            // The title's edit, a line, the same.
            Rect title;
            if (auto* wave = dynamic_cast<CWaveView*>(view))
                title = wave->Layout().titleBand;
            else
                title = static_cast<CXyView*>(view)->Layout().title;
            test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier,
                              QPoint((title.left + title.right) / 2, (title.top + title.bottom) / 2) + CWaveView::ImageOrigin());
            QLineEdit* titleEdit = view->TitleEdit();
            ASSERT_TRUE(titleEdit);
            titleEdit->selectAll();
            QTest::keyClicks(titleEdit, QStringLiteral("Run "));
            way.type(titleEdit);
            EXPECT_EQ(titleEdit->text(), QStringLiteral("Run "));
            EXPECT_TRUE(FieldRefusalShown(titleEdit).contains(QStringLiteral("漢")));
            CloseAll();
        }
    }
}

}  // namespace
}  // namespace quon::test
