#pragma once
// A started application with its main frame, in which tests open recordings as time-axis or XY windows
// through the program's own keys and buttons.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "frame_fixture.h"
#include "platform/tool_bar_ex.h"
#include "support/recording_builder.h"
#include "views/xy/xy_child_frame.h"
#include "views/xy/xy_view.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quon::test {

// 200 samples of two channels rising and falling, no trigger offset.
inline Recording6121 XyRecordingSpec()
{
    Recording6121 spec;
    spec.countsPerDiv = 3200;
    for (int i = 0; i < 200; ++i) {
        spec.records.push_back({static_cast<std::int16_t>(i * 16), static_cast<std::int16_t>(-i * 16)});
        spec.logic.push_back(0);
    }
    return spec;
}

class XyWindowTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override
    {
        if (!m_app)
            return;
        m_profile.WriteInt("Main", "ConfirmExit", 0);
        m_frame->GetMdiArea()->closeAllSubWindows();
        m_frame->close();
        m_app->ExitInstance();
        m_app.reset();
    }
    // The program started with `arguments` on its command line.
    void Start(const std::vector<std::string>& arguments = {})
    {
        AppParts parts = ProgramParts(m_profile, m_messages, PrintEngine());
        parts.isShiftDown = [this] { return m_shift; };
        parts.runFileDialog = [this](QFileDialog& dialog) {
            if (m_dialogAnswer.empty())
                return int(QDialog::Rejected);
            dialog.selectFile(QString::fromStdString(m_dialogAnswer));
            return int(QDialog::Accepted);
        };
        if (m_configure)
            m_configure(parts);
        m_frame = StartApp(m_app, std::move(parts), arguments);
        ASSERT_TRUE(m_frame);
        m_frame->show();
    }
    // The application's print engine; a fake unless a test prints real pages.
    virtual IPrtGraph& PrintEngine() { return m_print; }
    QMdiArea* Area() const { return m_frame->GetMdiArea(); }
    std::string Write(const std::string& name, const Recording6121& spec = XyRecordingSpec())
    {
        const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(WriteFile(path, Make6121(spec).Build()));
        return path;
    }
    // Opens the file in the window kind the program would use next.
    QMdiSubWindow* Open(const std::string& path, int frameType)
    {
        m_app->Settings().FrameType = frameType;
        if (!m_app->OpenDocumentFile(path))
            return nullptr;
        QCoreApplication::processEvents();
        return Area()->currentSubWindow();
    }
    CXyChildFrame* ActiveXy() const { return qobject_cast<CXyChildFrame*>(Area()->currentSubWindow()); }
    CXyChildFrame* PressCtrlX()
    {
        QTest::keyClick(m_frame, Qt::Key_X, Qt::ControlModifier);
        QCoreApplication::processEvents();
        return ActiveXy();
    }
    QToolButton* MainButton(int id) const
    {
        return qobject_cast<QToolButton*>(m_frame->ToolBar()->widgetForAction(m_frame->Action(id)));
    }
    QAction* MenuItem(const char* menu, int id) const
    {
        QMenu* top = m_frame->TopMenu(QString::fromLatin1(menu));
        if (!top)
            return nullptr;
        QAction* action = m_frame->Action(id);
        const std::function<bool(QMenu*)> holds = [&](QMenu* m) {
            for (QAction* a : m->actions())
                if (a == action || (a->menu() && holds(a->menu())))
                    return true;
            return false;
        };
        return holds(top) ? action : nullptr;
    }
    // A template of pair 0 in `color`, written by the program from a header of the fixture.
    std::string MakeTemplate(const std::string& name, ColorRef color)
    {
        QMdiSubWindow* window = Open(Write("T" + name + ".MEM"), FrameXy);
        auto* frame = qobject_cast<CXyChildFrame*>(window);
        EXPECT_TRUE(frame);
        if (!frame)
            return {};
        frame->View()->SetPairColor(0, color);
        const std::string path = m_dir.filePath(QString::fromStdString(name + ".HPT")).toStdString();
        EXPECT_TRUE(frame->View()->SaveTemplateFile(path));
        delete frame;
        return path;
    }

    QTemporaryDir m_dir;
    MemoryProfile m_profile;
    ScriptedMessages m_messages;
    Log m_log;
    FakePrtGraph m_print{m_log};
    std::unique_ptr<CQuonApp> m_app;
    CMainFrame* m_frame = nullptr;
    bool m_shift = false;
    std::string m_dialogAnswer;
    // Changes a test makes to the application's parts before it starts.
    std::function<void(AppParts&)> m_configure;
};

}  // namespace quon::test
