// The save commands of a time-axis window as a user gives them, and the questions their dialogs ask, for the
// tests that save onto names of a given kind through the program's own save dialogs; and a header save.
#pragma once

#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "frame_fixture.h"
#include "platform/command_ids.h"
#include "platform/tool_bar_ex.h"
#include "settings/channel_settings_dlg.h"
#include "settings/comment_edit.h"
#include "support/modal_dialog.h"
#include "views/wave/wave_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quon::test {

struct SaveCommand {
    const char* command;
    const char* extension;  // of the file it saves
    std::function<void()> run;
};

// Convert All (Ctrl+S) and Save Template File (the toolbar button) of the window in front.
inline std::vector<SaveCommand> ConversionAndTemplateSaves(CMainFrame* frame)
{
    return {
        {"Convert All from its key", ".csv", [frame] { QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier); }},
        {"Save Template File from its toolbar button", ".HPT",
         [frame] {
             auto* button = qobject_cast<QToolButton*>(frame->ToolBar()->widgetForAction(frame->Action(ID_TEMPLATE_SAVE)));
             ASSERT_NE(button, nullptr);
             ASSERT_TRUE(button->isEnabled());
             QTest::mouseClick(button, Qt::LeftButton);
         }},
    };
}

// Opens a small recording at `recording` in a time-axis window whose conversions and templates are saved in
// `folder`; its first pane, or null when it did not open.
inline CWaveView* OpenForSaves(CQuonApp& app, CMainFrame& frame, const std::string& recording, const std::string& folder)
{
    if (!app.OpenDocumentFile(WriteSmallRecording(recording)))
        return nullptr;
    auto* child = dynamic_cast<CAppWaveChildFrame*>(frame.GetMdiArea()->subWindowList().back());
    if (!child)
        return nullptr;
    AppSettings& settings = app.Settings();
    settings.CsvSaveFolder = folder;
    settings.CsvSaveFormat = 0;
    settings.WaveTmplFolder = folder;
    return child->GetPaneView(0);
}

// While `watch` runs, a question a dialog asks in a loop of its own is noted in `questions` and answered
// with `answer` (or accepted where the box has no such button).
inline void AnswerQuestions(QTimer& watch, std::vector<std::string>& questions, QMessageBox::StandardButton answer)
{
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&questions, answer] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                questions.push_back(box->text().toStdString());
                if (QAbstractButton* button = box->button(answer))
                    button->click();
                else if (answer == QMessageBox::Yes)
                    box->accept();
                else
                    box->reject();
            }
    });
}

// Gives `command` of the window whose first pane is `view` once its picture is drawn (input that comes while
// it is drawn waits for the drawing: the keys would arrive late), types `name` into its save dialog and
// presses Return; `inDialog` then gets the dialog, still open or closed by the Return. A question a box asks
// meanwhile is noted in `questions` and answered with `answer`. True when every step got through.
inline bool SaveUnderName(CMainFrame* frame, CWaveView* view, const SaveCommand& command, const std::string& name,
                          QMessageBox::StandardButton answer, std::vector<std::string>& questions,
                          const std::function<void(QFileDialog&)>& inDialog = {})
{
    if (!QTest::qWaitFor([view] { return view->IsImageValid(); })) {
        ADD_FAILURE() << "the window's picture was not drawn";
        return false;
    }
    QTimer watch;
    AnswerQuestions(watch, questions, answer);
    watch.start();
    bool done = false;
    QTimer::singleShot(0, frame, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        [&] {
            ASSERT_NE(dialog, nullptr);
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(field, nullptr);
            // Keys reach the dialog once it is the active window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            field->clear();
            QTest::keyClicks(field, QString::fromStdString(name));
            QTest::keyClick(field, Qt::Key_Return);
            if (inDialog)
                inDialog(*dialog);
            done = !::testing::Test::HasFatalFailure();
        }();
        if (dialog && dialog->isVisible())
            dialog->reject();  // a failed step above leaves the command nothing to wait for
    });
    command.run();
    watch.stop();
    return done;
}

// Sets channel 1's comment to `comment` in the channel settings (Ctrl+H) of the window in front, as a user
// does, and takes OK; false when the dialog did not come.
inline bool EditChannelComment(CMainFrame* frame, const QString& comment)
{
    return WithModalDialog<CChannelSettingsDlg>(
        [frame] {
            frame->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
            QTest::keyClick(frame, Qt::Key_H, Qt::ControlModifier);
        },
        [&comment](CChannelSettingsDlg& dialog) {
            dialog.CommentEdit(0)->setFocus();
            QTest::keyClick(dialog.CommentEdit(0), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog.CommentEdit(0), comment);
            dialog.OkButton()->click();
        });
}

// The same, then saves it into the recording's header with File > "Save &Waveform File"; the save's question
// goes to the test's message sink.
inline void SaveChannelCommentIntoHeader(CMainFrame* frame, const QString& comment)
{
    ASSERT_TRUE(EditChannelComment(frame, comment));
    frame->UpdateCommandUI();
    QAction* save = frame->Action(ID_OVERWRITE);
    ASSERT_TRUE(save && save->isEnabled());
    save->trigger();
}

}  // namespace quon::test
