#pragma once
// The running program on one recording: a real application and main frame with the recording open in its
// time-axis window, a memory profile and recorded messages.
#include "app/quon_app.h"

#include "app/app_fakes.h"
#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "common/profile.h"
#include "support/recording_builder.h"
#include "views/wave/wave_view.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quon::test {

class ProgramFixture : public testing::Test {
protected:
    // Writes the recording as `name` into a temporary folder and starts the program on it; the view's
    // first picture is drawn when it returns.
    void StartProgram(const Bytes& recording, const char* name = "A0001.MEM")
    {
        const std::string path = m_dir.filePath(QString::fromLatin1(name)).toStdString();
        ASSERT_TRUE(WriteFile(path, recording));
        AppParts parts = ProgramParts(m_profile, m_messages, m_print);
        m_frame = StartApp(m_app, std::move(parts), {path});
        ASSERT_TRUE(m_frame);
        m_child = dynamic_cast<CAppWaveChildFrame*>(m_frame->GetMdiArea()->subWindowList().value(0));
        ASSERT_TRUE(m_child);
        m_view = m_child->GetPaneView(0);
        ASSERT_TRUE(m_view);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->IsImageValid(); }));
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->close();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
    }

    QTemporaryDir m_dir;
    MemoryProfile m_profile;
    Log m_log;
    FakeMessages m_messages{m_log};
    FakePrtGraph m_print{m_log};
    std::unique_ptr<CQuonApp> m_app;
    CMainFrame* m_frame = nullptr;
    CAppWaveChildFrame* m_child = nullptr;
    CWaveView* m_view = nullptr;
};

}  // namespace quon::test
