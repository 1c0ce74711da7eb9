#pragma once
// The running program for a widget test: the application made of the program's own document templates,
// documents and main window, started on a memory profile; and a test fixture that holds one with a
// scripted message sink, the real print engine and a temporary folder.
#include "app/app_document.h"
#include "app/app_parts.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "common/file_path.h"
#include "common/message_sink.h"
#include "common/profile.h"
#include "print/prt_graph.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quon::test {

// Records every message; questions take their answers from the queue (OK when it is empty).
class ScriptedMessages final : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon icon, MsgButtons) override
    {
        texts.push_back(text);
        icons.push_back(icon);
        if (context)
            contexts.push_back(context());
        if (answers.empty())
            return MsgAnswer::Ok;
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::vector<std::string> texts;
    std::vector<MsgIcon> icons;
    std::deque<MsgAnswer> answers;
    // Asked at each message, when set: what the test wants to know of that moment.
    std::function<std::string()> context;
    std::vector<std::string> contexts;
};

// The parts of an application with the program's own document templates and documents; the test adds
// the main frame.
inline AppParts RealDocumentParts(Profile& profile, IMessageSink& messages, IPrtGraph& printEngine)
{
    AppParts parts;
    parts.profile = &profile;
    parts.messages = &messages;
    parts.printEngine = &printEngine;
    parts.readGpsPosition = HeaderGpsPosition;
    // The test's body runs the program's events.
    parts.mainLoopLevel = 0;
    parts.createTemplates = [](CQuonApp& app) {
        return MakeDocTemplates(app, [&app](const std::string& path) -> std::shared_ptr<IOpenDocument> {
            return CAppDocument::Open(path, app);
        });
    };
    return parts;
}

// RealDocumentParts with the program's own main window.
inline AppParts ProgramParts(Profile& profile, IMessageSink& messages, IPrtGraph& printEngine)
{
    AppParts parts = RealDocumentParts(profile, messages, printEngine);
    parts.createMainFrame = [](CQuonApp& app) { return std::make_unique<CMainFrame>(app); };
    return parts;
}

// Makes the application of `parts` in `app` and starts it on `files`; its main window, or null when it
// did not start.
inline CMainFrame* StartApp(std::unique_ptr<CQuonApp>& app, AppParts parts, const std::vector<std::string>& files = {})
{
    app = std::make_unique<CQuonApp>(std::move(parts));
    if (app->InitInstance(files) != CQuonApp::StartResult::Started)
        return nullptr;
    return static_cast<CMainFrame*>(app->GetMainFrame());
}

// Ends a started application without its questions: no exit confirmation, every child window closed.
inline void StopApp(std::unique_ptr<CQuonApp>& app, CMainFrame* frame, Profile& profile)
{
    profile.WriteInt("Main", "ConfirmExit", 0);
    if (frame)
        frame->GetMdiArea()->closeAllSubWindows();
    app.reset();
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { StopApp(app, frame, profile); }

    // Starts the program on `files`; `adjust` changes its parts first (stand-ins for dialogs, keys...).
    // False when it did not start.
    bool Start(const std::vector<std::string>& files = {}, const std::function<void(AppParts&)>& adjust = {})
    {
        AppParts parts = ProgramParts(profile, messages, printEngine);
        if (adjust)
            adjust(parts);
        frame = StartApp(app, std::move(parts), files);
        return frame != nullptr;
    }

    // Starts the program with no file and waits until its main window is the active one, as a user's
    // first key would find it.
    bool StartActive()
    {
        if (!Start())
            return false;
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame);
    }

    // The window of the recording opened by `path`; null when none shows it.
    QMdiSubWindow* WindowOf(const std::string& path) const
    {
        for (QMdiSubWindow* window : frame->GetMdiArea()->subWindowList())
            if (IOpenDocument* open = DocumentOfWindow(window); open && open->GetPathName() == path)
                return window;
        return nullptr;
    }

    // `name` in the temporary folder.
    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    QTemporaryDir dir;
    MemoryProfile profile;
    ScriptedMessages messages;
    CPrtGraph printEngine{profile, messages};
    std::unique_ptr<CQuonApp> app;
    CMainFrame* frame = nullptr;
};

}  // namespace quon::test
