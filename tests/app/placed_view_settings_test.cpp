// What becomes of the comments and view settings placed on open recordings when the program ends or a
// recording is lost. Exit on a full disk wrote no view settings and said nothing: it says which settings
// files could not be written and why, in one message (on the standard error when the end came from
// outside). The loss's message said that what was placed could not be kept also when nothing was placed.
#include "comment_mode_parts.h"
#include "xy_window_fixture.h"

#include "document/quon_doc.h"
#include "support/full_disk.h"
#include "support/lost_recording.h"

#include <QPointer>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quon::test {
namespace {

class PlacedViewSettings : public XyWindowTest {
protected:
    static CQuonDoc* DocOf(QMdiSubWindow* window)
    {
        IOpenDocument* open = DocumentOfWindow(window);
        return open ? open->GetQuonDoc() : nullptr;
    }
};

// Two recordings, a comment placed in each, their settings files' disk full (larger files than the
// limit's): one message names both files with the reason, and nothing else is said.
TEST_F(PlacedViewSettings, ExitOnAFullDiskSaysWhichSettingsWereNotWritten)
{
    struct Way {
        const char* name;
        std::function<void()> end;
        bool fromOutside;
    };
    const Way ways[] = {
        {"File > Exit",
         [this] { ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&File/E&xit"))); },
         false},
        {"its key", [this] { QTest::keyClick(m_frame, Qt::Key_Q, Qt::ControlModifier); }, false},
        {"a signal", [this] { m_app->EndWithoutAsking(); }, true},
    };
    int n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        m_profile.WriteInt("Main", "ConfirmExit", 0);
        Start();
        std::vector<std::string> settings;
        for (int i = 0; i < 2; ++i) {
            const std::string path = Write("F" + std::to_string(++n) + ".MEM");
            settings.push_back(CQuonDoc::MakeSettingsFileName(path));
            QMdiSubWindow* window = Open(path, FrameWave);
            ASSERT_TRUE(window);
            PlaceTypedComment(Area(), window, QStringLiteral("Placed"));
            ASSERT_FALSE(HasFatalFailure());
        }
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
        m_messages.texts.clear();
        testing::internal::CaptureStderr();
        {
            // Room for the message on the standard error, none for a settings file.
            const FullDisk full(2048);
            ASSERT_TRUE(full.IsSet());
            way.end();
            EXPECT_TRUE(QTest::qWaitFor([this] { return !m_frame->isVisible(); }));
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        const std::string reason = std::strerror(EFBIG);
        // What these files are and that what was placed in them is lost, then each file and why.
        const std::string told = std::string(kViewSettingsNotWrittenText) + "\n\nFailed to save.\n\n" + settings[0] +
                                 "\n\n" + reason + "\n\nFailed to save.\n\n" + settings[1] + "\n\n" + reason;
        if (way.fromOutside) {
            EXPECT_TRUE(m_messages.texts.empty()) << testing::PrintToString(m_messages.texts);
            EXPECT_NE(errors.find(told), std::string::npos) << errors;
        } else {
            EXPECT_EQ(m_messages.texts, std::vector<std::string>{told});
        }
        for (const std::string& file : settings)
            EXPECT_FALSE(std::filesystem::exists(file)) << file;
        // The windows go after the event that closed them; their recordings' closes write nothing more.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Area()->subWindowList().isEmpty(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TearDown();
        EXPECT_EQ(m_messages.texts.size(), way.fromOutside ? 0u : 1u) << testing::PrintToString(m_messages.texts);
    }
}

// A recording deleted or renamed away keeps nothing; the message says so only when the user had placed
// something in it since it was opened (a comment, a zoom).
TEST_F(PlacedViewSettings, TheLossSaysWhatWasNotKeptOnlyWhenSomethingWasPlaced)
{
    struct Case {
        const char* name;
        bool renamed;  // or deleted
        std::function<void(QMdiSubWindow*)> place;
        bool placed;
    };
    const auto comment = [this](QMdiSubWindow* window) { PlaceTypedComment(Area(), window, QStringLiteral("Placed")); };
    const auto zoom = [this](QMdiSubWindow* window) {
        Area()->setActiveSubWindow(window);
        QToolButton* in = Button(window, ID_ZOOM_IN);
        ASSERT_TRUE(in && in->isEnabled());
        QTest::mouseClick(in, Qt::LeftButton);
    };
    const auto nothing = [](QMdiSubWindow*) {};
    const Case cases[] = {
        {"deleted, nothing placed", false, nothing, false},
        {"renamed away, nothing placed", true, nothing, false},
        {"deleted, a comment placed", false, comment, true},
        {"renamed away, a comment placed", true, comment, true},
        {"deleted, zoomed in", false, zoom, true},
    };
    Start();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("L" + std::to_string(++n) + ".MEM");
        ASSERT_TRUE(DateBack(path));
        QMdiSubWindow* window = Open(path, FrameWave);
        ASSERT_TRUE(qobject_cast<CWaveChildFrame*>(window));
        ASSERT_TRUE(QTest::qWaitFor([window] { return ViewOf(window)->isVisible(); }));
        c.place(window);
        ASSERT_FALSE(HasFatalFailure());
        m_messages.texts.clear();
        const QPointer<QMdiSubWindow> alive(window);
        if (c.renamed) {
            std::filesystem::rename(path, path + ".old");
            Area()->setActiveSubWindow(nullptr);
            Area()->setActiveSubWindow(window);
        } else {
            ASSERT_TRUE(ChangeRecording(ChangedBy::Deleted, path, DocOf(window)->GetDataOffset(0)));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 10000));
        std::string told = std::string(kRecordingLostText) + "\n\n" + path;
        if (c.placed)
            told += std::string("\n\n") + kLostViewNotKeptText;
        EXPECT_EQ(m_messages.texts, std::vector<std::string>{told});
    }
}

}  // namespace
}  // namespace quon::test
