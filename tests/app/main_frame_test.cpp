/*
 * Runs the whole application on a copy of the sample recording, with an in-memory profile and with
 * messages and printing faked. Each test builds the app through MakeApp, starts it with
 * InitInstance and takes the main frame from it. The tests follow a recording from its path to
 * pixels on the screen, the numbering of several windows on one document, and the stored show
 * state. The profile is declared before the app, so it is destroyed after it.
 */
#include "app/main_frame.h"

#include "app/app_document.h"
#include "app/app_wave_child_frame.h"
#include "app/doc_template.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "platform/qt_color.h"
#include "support/recording_builder.h"
#include "views/wave/wave_view.h"
#include "common/profile.h"
#include "views/common/core/wave_layout.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quon {
namespace {

class MainFrameTest : public testing::Test {
protected:
    std::unique_ptr<CQuonApp> MakeApp(Profile& profile)
    {
        AppParts parts = test::ProgramParts(profile, m_messages, m_print);
        return std::make_unique<CQuonApp>(std::move(parts));
    }

    QTemporaryDir m_dir;
    // Must stay ahead of the two fakes: members are initialized in the order of declaration, and
    // both fakes are constructed with the log.
    test::Log m_log;
    test::FakeMessages m_messages{m_log};
    test::FakePrtGraph m_print{m_log};
};

TEST_F(MainFrameTest, OpenedRecordingShowsAsOneChildWindow)
{
    // A copy: closing the window writes the view-settings file beside the recording.
    const std::string path = m_dir.filePath("demo.MEM").toStdString();
    ASSERT_TRUE(QFile::copy(QUON_SOURCE_DIR "/samples/demo.MEM", QString::fromStdString(path)));
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({path}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->isMaximized());
    const auto windows = frame->GetMdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 1);
    // The log is compared whole, so any further entry, such as a message box, fails the test.
    EXPECT_EQ(m_log, test::Log{"print Initialize"});  // no message on the way
    auto* child = dynamic_cast<CAppWaveChildFrame*>(windows[0]);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetDocument().GetLoadStatus(), 1);
    EXPECT_EQ(windows[0]->windowTitle(), "Waveform Screen <demo.MEM>");
    // As the user sees it: the grabbed main window shows the waveform background inside the first graph.
    CWaveView* view = child->GetPaneView(0);
    ASSERT_TRUE(view);
    // The view's image may not be ready when the window shows; a grab before that could miss the
    // waveform background.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    const QImage image = frame->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(m_dir.filePath("main.png")));
    // Reads the picture back from disk, so the colours compared are those of the saved file.
    const QImage saved(m_dir.filePath("main.png"));
    const Rect& graph = view->Layout().graph[0];
    // A point just inside the graph's lower left corner, 1 pixel from the left edge and 2 from the
    // bottom, moved from the image to the view and then to the frame.
    const QPoint corner = view->mapTo(frame, CWaveView::ImageOrigin() + QPoint(graph.left + 1, graph.bottom - 2));
    EXPECT_EQ(saved.pixelColor(corner * saved.devicePixelRatio()), ToQColor(view->Settings().waveBkgColor));
    // The frame's far corner must differ, which rules out a picture filled with the background
    // colour throughout.
    EXPECT_NE(saved.pixelColor(QPoint(frame->width() - 5, frame->height() - 5)), ToQColor(view->Settings().waveBkgColor));

    // Closing the time-axis window makes it the kind to open next; the main frame closes cleanly.
    app->Settings().FrameType = FrameXy;
    EXPECT_TRUE(frame->close());
    app->ExitInstance();
    EXPECT_EQ(profile.GetInt("Main", "FrameType", -1), FrameWave);
}

// Time-axis windows on one document are numbered in their captions while there is more than one.
TEST_F(MainFrameTest, FurtherTimeAxisWindowsOfADocumentAreNumbered)
{
    const std::string path = m_dir.filePath("A0010.MEM").toStdString();
    ASSERT_TRUE(QFile::copy(QUON_SOURCE_DIR "/samples/demo.MEM", QString::fromStdString(path)));
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({path}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());
    QMdiArea* area = frame->GetMdiArea();
    ASSERT_EQ(area->subWindowList().size(), 1);
    QMdiSubWindow* first = area->subWindowList()[0];
    IOpenDocument& doc = dynamic_cast<IDocumentFrame*>(first)->GetDocument();

    // Opens a further window on the same document rather than loading the file again. This also
    // changes the first window's caption, from no number to ":1".
    auto* second = dynamic_cast<QMdiSubWindow*>(app->OpenNewFrame(FrameWave, doc, nullptr));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->windowTitle(), "Waveform Screen <A0010.MEM:1>");
    EXPECT_EQ(second->windowTitle(), "Waveform Screen <A0010.MEM:2>");
    auto* third = dynamic_cast<QMdiSubWindow*>(app->OpenNewFrame(FrameWave, doc, nullptr));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->windowTitle(), "Waveform Screen <A0010.MEM:3>");

    // The second goes: the others close up; the last one left has no number.
    ASSERT_TRUE(second->close());
    // The captions may be renewed only after close() has returned, so the test waits. The third
    // window moves from 3 to 2, and the first keeps 1 until it is alone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return third->windowTitle() == "Waveform Screen <A0010.MEM:2>"; }));
    EXPECT_EQ(first->windowTitle(), "Waveform Screen <A0010.MEM:1>");
    ASSERT_TRUE(third->close());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->windowTitle() == "Waveform Screen <A0010.MEM>"; }));

    // Turns off the question on quitting, so the close needs no answer.
    profile.WriteInt("Main", "ConfirmExit", 0);
    EXPECT_TRUE(frame->close());
    app->ExitInstance();
}

TEST_F(MainFrameTest, CmdShowThreeStartsMaximised)
{
    MemoryProfile profile;
    // Written before InitInstance, as the stored show state is applied during the start. This is
    // the value that closing a maximised frame stores.
    profile.WriteInt("Main", "CmdShow", 3);
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_TRUE(frame->GetMdiArea()->subWindowList().isEmpty());
}

}  // namespace
}  // namespace quon
