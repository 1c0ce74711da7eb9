// The save commands of a time-axis window as a user gives them, and the questions their dialogs ask, for the
// tests that save onto names of a given kind through the program's own save dialogs.
#pragma once

#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "frame_fixture.h"
#include "platform/tool_bar_ex.h"
#include "views/wave/wave_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMessageBox>
#include <QObject>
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

}  // namespace quon::test
