// What the user placed on an open recording (its comments) outlives what happens to its file: a new time
// that leaves every byte as it was, a header save from another window on the same file, and a real change
// that closes the recording's windows, after which the comments come back at its next open or the message
// says they could not be kept.
#include "comment_mode_parts.h"
#include "save_commands.h"
#include "xy_window_fixture.h"

#include "app/doc_template.h"
#include "common/file_path.h"
#include "document/quon_doc.h"
#include "platform/command_ids.h"
#include "platform/text_codec.h"
#include "settings/channel_settings_dlg.h"
#include "support/lost_recording.h"
#include "support/modal_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quon::test {
namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CommentsOutliveFileEvents : public XyWindowTest {
protected:
    void StartWithChannelSettings()
    {
        m_configure = [this](AppParts& parts) {
            parts.runChannelSettings = MakeChannelSettingsRunner(m_profile, m_dir.path().toStdString() + "/");
        };
        Start();
    }
    void PlaceComment(QMdiSubWindow* window, const QString& text) { PlaceTypedComment(Area(), window, text); }
    static std::vector<QString> Texts(QMdiSubWindow* window) { return CommentTexts(window); }
    static CQuonDoc* DocOf(QMdiSubWindow* window)
    {
        IOpenDocument* open = DocumentOfWindow(window);
        return open ? open->GetQuonDoc() : nullptr;
    }
    // Closes the window by Window > Close and opens the file again in a time-axis window.
    QMdiSubWindow* CloseAndOpenAgain(QMdiSubWindow* window, const std::string& path)
    {
        Area()->setActiveSubWindow(window);
        const QPointer<QMdiSubWindow> alive(window);
        EXPECT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&Window/Cl&ose")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
        return Open(path, FrameWave);
    }
    // Waits until the system has told of a change of `path` (a watcher of the test's own hears it as the
    // program's does), then for the program's turns after it: the window is brought to the front and
    // drawn to its end, which asks the file again.
    void LetTheProgramLookAt(QSignalSpy& told, QPointer<QMdiSubWindow> window)
    {
        ASSERT_TRUE(QTest::qWaitFor([&told] { return told.count() > 0; }, 5000));
        QTest::qWait(300);
        ASSERT_TRUE(window && Area()->subWindowList().contains(window)) << "the window closed";
        Area()->setActiveSubWindow(window);
        if (auto* wave = qobject_cast<CWaveChildFrame*>(window)) {
            CWaveView* view = wave->ActivePaneView();
            QTest::keyClick(view, Qt::Key_End);
            ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }, 5000));
        }
        QTest::qWait(300);
    }
};

// A touch (or a tool that restores times) gives the file a new time and leaves every byte: the window
// stays with its comment, and the comment is there after the recording is closed and opened again.
TEST_F(CommentsOutliveFileEvents, ATouchKeepsTheWindowAndItsComment)
{
    Start();
    const std::string path = Write("T0001.MEM");
    ASSERT_TRUE(DateBack(path));
    QMdiSubWindow* wave = Open(path, FrameWave);
    ASSERT_TRUE(qobject_cast<CWaveChildFrame*>(wave));
    PlaceComment(wave, QStringLiteral("Placed"));
    ASSERT_FALSE(HasFatalFailure());

    QFileSystemWatcher watcher({QString::fromStdString(path)});
    QSignalSpy told(&watcher, &QFileSystemWatcher::fileChanged);
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
    LetTheProgramLookAt(told, wave);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_TRUE(m_messages.texts.empty()) << testing::PrintToString(m_messages.texts);
    ASSERT_TRUE(Area()->subWindowList().contains(wave));
    EXPECT_FALSE(DocOf(wave)->RecordingLostFlag());
    EXPECT_EQ(Texts(wave), std::vector<QString>{QStringLiteral("Placed")});
    QMdiSubWindow* again = CloseAndOpenAgain(wave, path);
    ASSERT_TRUE(again);
    EXPECT_EQ(Texts(again), std::vector<QString>{QStringLiteral("Placed")});
}

// The recording opened twice (two documents), a channel comment saved into its header from one window:
// the other window stays, shows the saved comment, and keeps a comment placed in it.
TEST_F(CommentsOutliveFileEvents, AHeaderSaveFromAnotherWindowIsTheProgramsOwn)
{
    StartWithChannelSettings();
    const std::string path = Write("H0001.MEM");
    ASSERT_TRUE(DateBack(path));
    QMdiSubWindow* other = Open(path, FrameWave);
    QMdiSubWindow* saver = Open(path, FrameWave);
    ASSERT_TRUE(other && saver && other != saver);
    ASSERT_NE(DocOf(other), DocOf(saver));
    PlaceComment(other, QStringLiteral("Other"));
    ASSERT_FALSE(HasFatalFailure());

    Area()->setActiveSubWindow(saver);
    QFileSystemWatcher watcher({QString::fromStdString(path)});
    QSignalSpy told(&watcher, &QFileSystemWatcher::fileChanged);
    SaveChannelCommentIntoHeader(m_frame, QStringLiteral("saved"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_messages.texts.size(), 1u);  // the question
    LetTheProgramLookAt(told, other);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(m_messages.texts.size(), 1u) << testing::PrintToString(m_messages.texts);
    ASSERT_TRUE(Area()->subWindowList().contains(other));
    ASSERT_TRUE(Area()->subWindowList().contains(saver));
    EXPECT_EQ(DocOf(other)->Header(0).AnalogCh[0].Comment, "saved");
    EXPECT_EQ(Texts(other), std::vector<QString>{QStringLiteral("Other")});
}

// Header saves in a row from one window, each with a new channel comment, each a moment after the last,
// while the program keeps asking after the file it wrote: every save reaches the file, and none is taken
// for a change by someone else.
TEST_F(CommentsOutliveFileEvents, EachOfHeaderSavesInARowReachesTheFile)
{
    StartWithChannelSettings();
    const std::string path = Write("S0001.MEM");
    ASSERT_TRUE(DateBack(path));
    QMdiSubWindow* wave = Open(path, FrameWave);
    ASSERT_TRUE(qobject_cast<CWaveChildFrame*>(wave));
    const QPointer<QMdiSubWindow> alive(wave);
    const std::vector<std::string> comments = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"};
    std::string saved;
    for (const std::string& comment : comments) {
        SCOPED_TRACE(comment);
        m_messages.texts.clear();
        SaveChannelCommentIntoHeader(m_frame, QString::fromStdString(comment));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(m_messages.texts.size(), 1u) << testing::PrintToString(m_messages.texts);  // the question
        EXPECT_EQ(DocOf(wave)->Header(0).AnalogCh[0].Comment, comment);
        const std::string bytes = ReadAll(path);
        EXPECT_NE(bytes.find(comment), std::string::npos) << "the file's header does not hold the comment";
        if (!saved.empty()) {
            EXPECT_EQ(bytes.find(saved), std::string::npos) << "the file's header still holds " << saved;
        }
        saved = comment;
        ASSERT_TRUE(alive && Area()->subWindowList().contains(wave)) << "the window closed";
        EXPECT_FALSE(DocOf(wave)->RecordingLostFlag());
        // The program's next turns, in which its watch asks after the file again.
        QTest::qWait(50);
    }
    QTest::qWait(500);
    EXPECT_EQ(m_messages.texts.size(), 1u) << testing::PrintToString(m_messages.texts);  // the last question
    ASSERT_TRUE(alive && Area()->subWindowList().contains(wave)) << "the window closed";
    EXPECT_FALSE(DocOf(wave)->RecordingLostFlag());
}

// A real change still closes the recording's windows. The comments placed come back at its next open
// when its view settings could be written; otherwise the message says they could not be kept.
TEST_F(CommentsOutliveFileEvents, ARealChangeClosesTheWindowAndTheMessageSaysWhatBecameOfTheComments)
{
    struct Case {
        const char* name;
        ChangedBy by;
        bool settingsBlocked;  // a folder where the view-settings file would go
        bool kept;
    };
    const Case cases[] = {
        {"written over at its size", ChangedBy::WrittenOverAtItsSize, false, true},
        {"written over, its view settings unwritable", ChangedBy::WrittenOverAtItsSize, true, false},
        {"deleted", ChangedBy::Deleted, false, false},
    };
    Start();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.texts.clear();
        const std::string path = Write("R000" + std::to_string(++n) + ".MEM");
        const std::string settings = CQuonDoc::MakeSettingsFileName(path);
        if (c.settingsBlocked) {
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(settings)));
        }
        ASSERT_TRUE(DateBack(path));
        QMdiSubWindow* wave = Open(path, FrameWave);
        ASSERT_TRUE(qobject_cast<CWaveChildFrame*>(wave));
        PlaceComment(wave, QStringLiteral("Placed"));
        ASSERT_FALSE(HasFatalFailure());
        const QPointer<QMdiSubWindow> alive(wave);

        ASSERT_TRUE(ChangeRecording(c.by, path, DocOf(wave)->GetDataOffset(0)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 10000));
        std::string told = std::string(kRecordingLostText) + "\n\n" + path;
        if (!c.kept)
            told += std::string("\n\n") + kLostViewNotKeptText;
        EXPECT_EQ(m_messages.texts, std::vector<std::string>{told});
        if (c.by == ChangedBy::Deleted) {
            EXPECT_FALSE(FileExists(settings));
            continue;
        }
        QMdiSubWindow* again = Open(path, FrameWave);
        ASSERT_TRUE(again);
        EXPECT_EQ(Texts(again), c.kept ? std::vector<QString>{QStringLiteral("Placed")} : std::vector<QString>{});
        // Gone, with whatever its close says, before the next case.
        const QPointer<QMdiSubWindow> reopened(again);
        again->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return reopened.isNull(); }, 5000));
    }
}

}  // namespace
}  // namespace quon::test
