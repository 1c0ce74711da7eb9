// The watch of the open recordings' files, as a user meets it: a recording renamed over while its window
// draws (a storm of End and Home keys) is found every time, also when the rename falls between the
// system's word about the file and the watch being set again on it; and a recording whose file the system
// will not watch (past the user's limit of watches, a file system without them) is still found changed
// within a second or two, with no window drawn or brought to the front. Each time the program says so in a
// box that Enter answers and closes the recording's window. A file system that stops answering holds no
// window, no tool window, no close and no Exit, and a recording is judged by what its file holds once a
// copy over it is done, also when a redraw finds the copy under way; one that keeps changing is told
// within a few seconds, its window saying meanwhile that it is being changed.
#include "app/app_wave_child_frame.h"
#include "app/core/command_ids.h"
#include "common/replace_file.h"
#include "frame_fixture.h"
#include "app/main_frame.h"
#include "app/recording_watch.h"
#include "document/quon_doc.h"
#include "platform/message_box_sink.h"
#include "support/app_fixture.h"
#include "support/lost_recording.h"
#include "support/message_box_answers.h"
#include "support/recording_builder.h"
#include "views/common/window_note.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quon::test::recording_watch_tests {

Bytes RecordingOfManyPages()
{
    Recording6121 spec;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = "1s";
    spec.ranges = {"1V", "1V"};
    spec.countsPerDiv = 1000;
    for (int r = 0; r < 40000; ++r) {
        spec.records.push_back({static_cast<std::int16_t>(1000 + r % 3000), static_cast<std::int16_t>(-r % 2000)});
        spec.logic.push_back(static_cast<std::uint8_t>(r & 0xF0));
    }
    return Make6121(spec).Build();
}

// The program with its real message boxes, answered with Enter.
class RecordingWatchTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        SetHoldHook();
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
    void StartProgram()
    {
        ASSERT_TRUE(Start({}, [this](AppParts& parts) { parts.messages = &boxes; }));
        frame->show();
        app->Settings().FrameType = FrameWave;
    }
    void TearDown() override
    {
        CRecordingWatch::WatchAllowed() = {};
        CRecordingWatch::BeforeRearm() = {};
        ReleaseHeldAsks();
        AppTest::TearDown();
        // No ask is left on its thread.
        EXPECT_TRUE(QTest::qWaitFor([] { return CRecordingWatch::AsksRunning() == 0; }, 10000));
        CMappedFile::SetBeforeCall({});
    }
    // From now on every lookup of `path` off the interface thread (or each of `calls` into its file system)
    // waits until ReleaseHeldAsks, as on a file system that has stopped answering; every call on the
    // interface thread is counted.
    void HoldAsksOf(const std::string& path,
                    std::vector<CMappedFile::FileCall> calls = {CMappedFile::FileCall::Stat, CMappedFile::FileCall::Watch})
    {
        const std::lock_guard lock(hold.mutex);
        hold.path = path;
        hold.calls = std::move(calls);
        hold.holding = true;
    }
    // Before any file is asked.
    void SetHoldHook()
    {
        CMappedFile::SetBeforeCall([this, windows = std::this_thread::get_id()](const std::string& asked,
                                                                                CMappedFile::FileCall call) {
            std::unique_lock lock(hold.mutex);
            if (!hold.holding || asked != hold.path)
                return;
            if (std::this_thread::get_id() == windows) {
                ++hold.onInterfaceThread;
                return;
            }
            if (std::find(hold.calls.begin(), hold.calls.end(), call) == hold.calls.end())
                return;
            ++hold.held;
            hold.changed.wait(lock, [this] { return !hold.holding; });
        });
    }
    void ReleaseHeldAsks()
    {
        {
            const std::lock_guard lock(hold.mutex);
            hold.holding = false;
        }
        hold.changed.notify_all();
    }
    int Held()
    {
        const std::lock_guard lock(hold.mutex);
        return hold.held;
    }
    int AskedOnInterfaceThread()
    {
        const std::lock_guard lock(hold.mutex);
        return hold.onInterfaceThread;
    }
    // Brings `window` to the front as a user does, through the Window menu's list.
    bool Activate(QMdiSubWindow* window)
    {
        const auto windows = frame->GetMdiArea()->subWindowList();
        const auto at = windows.indexOf(window);
        return at >= 0 && PickMenuBarItem(frame->menuBar(), QStringLiteral("&Window/&%1 %2").arg(at + 1).arg(window->windowTitle())) &&
               frame->GetMdiArea()->activeSubWindow() == window;
    }
    // Opens the tool windows that follow the active window through the View menu, those not open yet.
    void OpenToolWindows()
    {
        const struct {
            int id;
            const char* item;
        } tools[] = {{ID_CSR_DLG, "&View/Time-axis &Cursor"},
                     {ID_VOLT_CSR_DLG, "&View/&Volt Cursor"},
                     {ID_INFO_DLG, "&View/Waveform &Info"},
                     {ID_CALC_DLG, "&View/&Parameter Calculation"}};
        for (const auto& tool : tools) {
            frame->UpdateCommandUI();
            if (!frame->Action(tool.id)->isChecked()) {
                EXPECT_TRUE(PickMenuBarItem(frame->menuBar(), QString::fromLatin1(tool.item))) << tool.item;
            }
            frame->UpdateCommandUI();
            EXPECT_TRUE(frame->Action(tool.id)->isChecked()) << tool.item;
        }
    }
    // Opens the recording at `path` in a time-axis window and waits for its picture; its document.
    const CQuonDoc* OpenDrawn(const std::string& path, CWaveView*& view)
    {
        view = nullptr;
        if (!app->OpenDocumentFile(path))
            return nullptr;
        auto* window = dynamic_cast<CAppWaveChildFrame*>(WindowOf(path));
        view = window ? window->GetPaneView(0) : nullptr;
        if (!view || !QTest::qWaitFor([v = view] { return v->IsImageValid(); }, 10000))
            return nullptr;
        IOpenDocument* open = DocumentOfWindow(window);
        return open ? open->GetQuonDoc() : nullptr;
    }
    // The recording's window closed after the one box that says it changed, and none is open.
    // `kept`: whether the comments and look placed since the open could be kept (not for a deleted file).
    ::testing::AssertionResult FoundAndToldOnce(const std::string& path, std::size_t toldBefore, bool kept = true)
    {
        if (!QTest::qWaitFor([&] { return !WindowOf(path) && !MessageBoxAnswers::BoxOpen(); }, 8000))
            return ::testing::AssertionFailure() << "its window is still open";
        const std::vector<std::string> told(answers.texts.begin() + static_cast<std::ptrdiff_t>(toldBefore),
                                            answers.texts.end());
        std::string expected = std::string(kRecordingLostText) + "\n\n" + path;
        if (!kept)
            expected += std::string("\n\n") + kLostViewNotKeptText;
        if (told != std::vector<std::string>{expected})
            return ::testing::AssertionFailure() << "told " << ::testing::PrintToString(told);
        return ::testing::AssertionSuccess();
    }

    // The one message of a close or Exit that did not write the view settings of `recording`, and why.
    static std::string NotWrittenMessage(const std::string& recording, const char* why)
    {
        return CQuonDoc::ViewSettingsNotWrittenMessage(
            {WriteFailureText("Failed to save.", CQuonDoc::MakeSettingsFileName(recording), why)});
    }
    std::vector<std::string> ToldSince(std::size_t before) const
    {
        return {answers.texts.begin() + static_cast<std::ptrdiff_t>(before), answers.texts.end()};
    }

    MessageBoxSink boxes;
    MessageBoxAnswers answers;
    struct {
        std::mutex mutex;
        std::condition_variable changed;
        std::string path;
        std::vector<CMappedFile::FileCall> calls;
        bool holding = false;
        int held = 0;
        int onInterfaceThread = 0;
    } hold;
};

// Writes `bytes` over the file at `path` as a copy does, cutting it to nothing first, in `parts` writes
// `pause` apart.
bool CopyOver(const std::string& path, const Bytes& bytes, int parts, std::chrono::milliseconds pause)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = true;
    const std::size_t part = (bytes.size() + static_cast<std::size_t>(parts) - 1) / static_cast<std::size_t>(parts);
    for (std::size_t at = 0; at < bytes.size() && written; at += part) {
        std::this_thread::sleep_for(pause);
        const std::size_t n = std::min(part, bytes.size() - at);
        written = ::pwrite(fd, bytes.data() + at, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
    }
    return ::close(fd) == 0 && written;
}

// Writes `bytes` into the file at `path` in place, leaving its size.
bool WriteInPlace(const std::string& path, const Bytes& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

// Appends a few bytes to the file at `path` every `pause` for `span` on a thread of its own, as a logger
// writing into a recording does.
class Appender {
public:
    Appender(const std::string& path, std::chrono::milliseconds pause, std::chrono::milliseconds span)
        : thread_([this, path, pause, span] {
              const auto until = std::chrono::steady_clock::now() + span;
              const std::uint8_t bytes[64] = {};
              while (!stop_ && std::chrono::steady_clock::now() < until) {
                  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                  ok_ = fd >= 0 && ::write(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes) && ok_;
                  if (fd >= 0)
                      ::close(fd);
                  std::this_thread::sleep_for(pause);
              }
              running_ = false;
          })
    {
    }
    ~Appender()
    {
        stop_ = true;
        thread_.join();
    }
    bool Running() const { return running_; }
    bool Ok() const { return ok_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{true};
    std::atomic<bool> ok_{true};
    std::thread thread_;
};

// Twenty times: a recording renamed over halfway through a storm of End and Home keys in its window, or,
// once the storm is over, moved away and back (its watch goes with the move) and renamed over between the
// system's word about that and the watch being set again, which then watches the new file from the start.
TEST_F(RecordingWatchTest, ARecordingRenamedOverWhileItsWindowDrawsIsFoundEveryTime)
{
    constexpr int kRounds = 20;
    constexpr int kKeys = 24;
    const Bytes bytes = RecordingOfManyPages();
    for (int round = 0; round < kRounds; ++round) {
        const bool beforeRearm = round % 2 == 1;
        SCOPED_TRACE(std::to_string(round) + (beforeRearm ? " renamed over before the watch is set again" : " renamed over in the storm"));
        const std::string path = Path("R" + std::to_string(round) + ".MEM");
        ASSERT_TRUE(WriteFile(path, bytes));
        CWaveView* view = nullptr;
        const CQuonDoc* doc = OpenDrawn(path, view);
        ASSERT_TRUE(doc);
        const std::uint64_t dataOffset = doc->GetDataOffset(0);
        const std::size_t toldBefore = answers.texts.size();

        bool renamed = false;
        // The window closes once the change is told.
        const QPointer<CWaveView> drawn = view;
        for (int key = 0; key < kKeys && drawn; ++key) {
            if (!beforeRearm && key == kKeys / 2)
                renamed = ChangeRecording(ChangedBy::RenamedOver, path, dataOffset);
            QTest::keyClick(drawn, key % 2 == 0 ? Qt::Key_End : Qt::Key_Home);
            QTest::qWait(5);
        }
        if (beforeRearm) {
            ASSERT_TRUE(drawn);
            ASSERT_TRUE(QTest::qWaitFor([&drawn] { return drawn && drawn->IsImageValid(); }, 10000));
            CRecordingWatch::BeforeRearm() = [&](const QString& watched) {
                if (!renamed && watched.toStdString() == path)
                    renamed = ChangeRecording(ChangedBy::RenamedOver, path, dataOffset);
            };
            const std::string away = path + ".away";
            ASSERT_EQ(std::rename(path.c_str(), away.c_str()), 0);
            ASSERT_EQ(std::rename(away.c_str(), path.c_str()), 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return renamed; }, 5000));
        }
        ASSERT_TRUE(renamed);
        EXPECT_TRUE(FoundAndToldOnce(path, toldBefore));
        CRecordingWatch::BeforeRearm() = {};
        EXPECT_EQ(answers.deaf, std::vector<std::string>{});
    }
}

// The system refuses every watch; the recording, left alone in its window, is changed in each way.
TEST_F(RecordingWatchTest, ARecordingTheSystemWillNotWatchIsFoundChangedAllTheSame)
{
    CRecordingWatch::WatchAllowed() = [](const QString&) { return false; };
    const Bytes bytes = RecordingOfManyPages();
    int n = 0;
    for (const ChangedBy by : {ChangedBy::WrittenOverAtItsSize, ChangedBy::CutInLastPage, ChangedBy::RenamedOver,
                               ChangedBy::Deleted}) {
        SCOPED_TRACE(ChangedByName(by));
        const std::string path = Path("U" + std::to_string(++n) + ".MEM");
        ASSERT_TRUE(WriteFile(path, bytes));
        // A change made at once still gives it another modification time.
        ASSERT_TRUE(DateBack(path));
        CWaveView* view = nullptr;
        const CQuonDoc* doc = OpenDrawn(path, view);
        ASSERT_TRUE(doc);
        const std::size_t toldBefore = answers.texts.size();
        // Whatever the opening set going is over before the change.
        QTest::qWait(300);
        ASSERT_TRUE(ChangeRecording(by, path, doc->GetDataOffset(0)));
        // Nothing was placed in it: the message has nothing to say of what could not be kept.
        EXPECT_TRUE(FoundAndToldOnce(path, toldBefore));
    }
}

// The file system of one recording stops answering: the asks of its file wait, never the window, whose keys
// are answered meanwhile; another recording's change is still found and told.
TEST_F(RecordingWatchTest, AFileSystemThatStopsAnsweringHoldsNoWindow)
{
    const Bytes bytes = RecordingOfManyPages();
    const std::string stuck = Path("STUCK.MEM");
    const std::string other = Path("OTHER.MEM");
    ASSERT_TRUE(WriteFile(stuck, bytes));
    ASSERT_TRUE(WriteFile(other, bytes));
    ASSERT_TRUE(DateBack(other));
    CWaveView* stuckView = nullptr;
    CWaveView* otherView = nullptr;
    ASSERT_TRUE(OpenDrawn(stuck, stuckView));
    const CQuonDoc* otherDoc = OpenDrawn(other, otherView);
    ASSERT_TRUE(otherDoc);
    const std::size_t toldBefore = answers.texts.size();

    HoldAsksOf(stuck);
    // The once-a-second ask of every file.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Held() + AskedOnInterfaceThread() >= 1; }, 5000));
    EXPECT_EQ(AskedOnInterfaceThread(), 0) << "the window asked the file itself";
    ASSERT_TRUE(::truncate(stuck.c_str(), 100) == 0);
    QTest::qWait(1500);
    EXPECT_EQ(Held(), 1) << "a file whose ask has not returned is asked again";
    for (int key = 0; key < 6; ++key) {
        QTest::keyClick(otherView, key % 2 == 0 ? Qt::Key_End : Qt::Key_Home);
        ASSERT_TRUE(QTest::qWaitFor([otherView] { return otherView->IsImageValid(); }, 10000));
    }
    ASSERT_TRUE(ChangeRecording(ChangedBy::WrittenOverAtItsSize, other, otherDoc->GetDataOffset(0)));
    EXPECT_TRUE(FoundAndToldOnce(other, toldBefore));
    EXPECT_TRUE(WindowOf(stuck));
    EXPECT_EQ(AskedOnInterfaceThread(), 0) << "the window asked the file itself";

    // Once it answers, its change is found.
    ReleaseHeldAsks();
    EXPECT_TRUE(FoundAndToldOnce(stuck, toldBefore + 1));
}

// The file system stops answering again just as the watch of a recording moved away and back is set again,
// which looks its name up: that waits on a thread of its own, never on the window thread.
TEST_F(RecordingWatchTest, TheWatchIsSetAgainOffTheWindowThread)
{
    const std::string path = Path("MOVED.MEM");
    ASSERT_TRUE(WriteFile(path, RecordingOfManyPages()));
    CWaveView* view = nullptr;
    ASSERT_TRUE(OpenDrawn(path, view));
    QTest::qWait(300);
    bool rearming = false;
    CRecordingWatch::BeforeRearm() = [&](const QString& watched) {
        if (watched.toStdString() == path && !rearming) {
            rearming = true;
            HoldAsksOf(path);
        }
    };
    const std::string away = path + ".away";
    ASSERT_EQ(std::rename(path.c_str(), away.c_str()), 0);
    ASSERT_EQ(std::rename(away.c_str(), path.c_str()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rearming && Held() >= 1; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(AskedOnInterfaceThread(), 0) << "the window thread looked the name up";
    ReleaseHeldAsks();
    // Moved back, it is the same file: nothing is told.
    QTest::qWait(1500);
    EXPECT_TRUE(WindowOf(path));
    EXPECT_EQ(answers.texts, std::vector<std::string>{});
}

// A file copied over an open recording is judged by what it holds once the copy is done: the very bytes
// are no change, whatever its times, while other bytes are one, also at its size under its old time.
TEST_F(RecordingWatchTest, ARecordingIsJudgedByWhatItsFileHoldsOnceACopyOverItIsDone)
{
    const struct Case {
        const char* name;
        bool otherBytes;
        // Cut to nothing first and written again in parts over most of a second, each pause shorter than
        // the watch takes for settled; else written in place.
        bool slowCopy;
        bool timeRestored;
    } cases[] = {
        {"the same bytes, copied slowly", false, true, false},
        {"the same bytes, copied slowly, its time restored", false, true, true},
        {"other bytes, copied slowly", true, true, false},
        {"other bytes written in place, its time restored", true, false, true},
    };
    const Bytes bytes = RecordingOfManyPages();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("C" + std::to_string(++n) + ".MEM");
        ASSERT_TRUE(WriteFile(path, bytes));
        ASSERT_TRUE(DateBack(path));
        CWaveView* view = nullptr;
        const CQuonDoc* doc = OpenDrawn(path, view);
        ASSERT_TRUE(doc);
        const std::size_t toldBefore = answers.texts.size();
        QTest::qWait(300);
        Bytes copied = bytes;
        if (c.otherBytes)
            for (std::size_t i = doc->GetDataOffset(0); i < copied.size(); ++i)
                copied[i] = static_cast<std::uint8_t>(~copied[i]);
        std::atomic<bool> done{false};
        bool copiedOk = false;
        // The program runs its turns meanwhile, as it would beside a copy.
        std::thread copy([&] {
            copiedOk = c.slowCopy ? CopyOver(path, copied, 8, std::chrono::milliseconds(80))
                                  : WriteInPlace(path, copied);
            if (c.timeRestored)
                copiedOk = DateBack(path) && copiedOk;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done.load(); }, 10000));
        copy.join();
        ASSERT_TRUE(copiedOk);
        if (c.otherBytes) {
            EXPECT_TRUE(FoundAndToldOnce(path, toldBefore));
            continue;
        }
        // Asked more than once since the copy ended, and settled.
        QTest::qWait(2500);
        EXPECT_EQ(answers.texts.size(), toldBefore);
        ASSERT_TRUE(WindowOf(path));
        // It draws again.
        QTest::keyClick(view, Qt::Key_End);
        EXPECT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }, 10000));
        EXPECT_FALSE(doc->RecordingLost());
    }
}

// A logger appends to an open recording every 0.1 s for 5 s. Its window says that the file is being
// changed rather than going blank without a word, and the change is told (its window closing) while the
// file still grows, a few seconds after it began.
TEST_F(RecordingWatchTest, AFileThatKeepsChangingIsToldWhileItStillChanges)
{
    const std::string path = Path("GROWS.MEM");
    ASSERT_TRUE(WriteFile(path, RecordingOfManyPages()));
    ASSERT_TRUE(DateBack(path));
    CWaveView* view = nullptr;
    ASSERT_TRUE(OpenDrawn(path, view));
    const QPointer<QMdiSubWindow> window = WindowOf(path);
    const std::size_t toldBefore = answers.texts.size();
    QTest::qWait(300);
    const Appender appender(path, std::chrono::milliseconds(100), std::chrono::seconds(5));
    EXPECT_TRUE(QTest::qWaitFor(
        [&window] { return window && WindowNote(window).startsWith(QLatin1String(kFileBeingChangedText)); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.texts.size() > toldBefore; }, 10000));
    EXPECT_TRUE(appender.Running()) << "told only once the file stopped changing";
    EXPECT_TRUE(appender.Ok());
    EXPECT_TRUE(FoundAndToldOnce(path, toldBefore));
}

// The very bytes copied slowly over an open recording (cut to nothing, then written again in parts) while
// its window scrolls (End, Home, a page on): each redraw finds the file changed, and none closes it. Once
// the copy is done and settled the window stays, says nothing more of it and draws again; nothing is told.
TEST_F(RecordingWatchTest, ARedrawDuringACopyOfTheSameBytesClosesNothing)
{
    const Bytes bytes = RecordingOfManyPages();
    const std::string path = Path("COPIED.MEM");
    ASSERT_TRUE(WriteFile(path, bytes));
    ASSERT_TRUE(DateBack(path));
    CWaveView* view = nullptr;
    const CQuonDoc* doc = OpenDrawn(path, view);
    ASSERT_TRUE(doc);
    const QPointer<CWaveView> drawn = view;
    const std::size_t toldBefore = answers.texts.size();
    QTest::qWait(300);
    // The copy's steps come between the keys, on this thread: a draw never reads the file in the moment
    // it is cut (a read then meets no bytes, which loses the mapping whatever follows).
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    constexpr std::size_t kParts = 8;
    const std::size_t part = (bytes.size() + kParts - 1) / kParts;
    const Qt::Key keys[] = {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown};
    for (std::size_t k = 0; k <= kParts && drawn; ++k) {
        QTest::keyClick(drawn, keys[k % 3]);
        QTest::qWait(100);
        if (k < kParts) {
            const std::size_t at = k * part;
            const std::size_t n = std::min(part, bytes.size() - at);
            ASSERT_EQ(::pwrite(fd, bytes.data() + at, n, static_cast<off_t>(at)), static_cast<ssize_t>(n));
        }
    }
    ASSERT_EQ(::close(fd), 0);
    // Asked more than once since the copy ended, and settled.
    QTest::qWait(2500);
    EXPECT_EQ(ToldSince(toldBefore), std::vector<std::string>{});
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(WindowOf(path));
    EXPECT_EQ(WindowNote(WindowOf(path)), QString());
    QTest::keyClick(drawn, Qt::Key_End);
    EXPECT_TRUE(QTest::qWaitFor([&drawn] { return drawn && drawn->IsImageValid(); }, 10000));
    EXPECT_FALSE(doc->RecordingLost());
}

// The file system of one recording stops answering while the tool windows that follow the active window
// are open (Time-axis Cursor, Volt Cursor, Waveform Info, Parameter Calculation). Bringing its window to
// the front, resizing it, and its close (Window > Close, Close All, File > Exit) never ask its file on the
// window thread: its window says that the file system does not answer, the close writes no view settings
// for it and says so in its one message, the other recording's are written, and Exit ends.
TEST_F(RecordingWatchTest, AFileSystemThatStopsAnsweringHoldsNoToolWindowCloseOrExit)
{
    const struct Way {
        const char* name;
        const char* item;
        bool exits;
        bool closesAll;
    } ways[] = {
        {"Window > Close", "&Window/Cl&ose", false, false},
        {"Window > Close All", "&Window/Close A&ll", false, true},
        {"File > Exit", "&File/E&xit", true, true},
    };
    // Exit asks nothing first.
    AppTest::TearDown();
    profile.WriteInt("Main", "ConfirmExit", 0);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const Bytes bytes = RecordingOfManyPages();
    int n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string stuck = Path("S" + std::to_string(++n) + ".MEM");
        const std::string other = Path("O" + std::to_string(n) + ".MEM");
        ASSERT_TRUE(WriteFile(stuck, bytes));
        ASSERT_TRUE(WriteFile(other, bytes));
        CWaveView* view = nullptr;
        ASSERT_TRUE(OpenDrawn(stuck, view));
        ASSERT_TRUE(OpenDrawn(other, view));
        QMdiSubWindow* stuckWindow = WindowOf(stuck);
        QMdiSubWindow* otherWindow = WindowOf(other);
        ASSERT_NO_FATAL_FAILURE(OpenToolWindows());

        HoldAsksOf(stuck);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Held() + AskedOnInterfaceThread() >= 1; }, 5000));
        ASSERT_TRUE(Activate(stuckWindow));
        EXPECT_TRUE(QTest::qWaitFor(
            [stuckWindow] { return WindowNote(stuckWindow).startsWith(QLatin1String(kFileSystemNotAnsweringText)); },
            5000));
        // A user's resize has it lay its graphs out and draw them again.
        stuckWindow->resize(stuckWindow->size() + QSize(40, 30));
        QTest::qWait(300);
        ASSERT_TRUE(Activate(otherWindow));
        ASSERT_TRUE(Activate(stuckWindow));
        QTest::qWait(300);
        EXPECT_EQ(AskedOnInterfaceThread(), 0) << "the window thread asked the file";

        const std::size_t toldBefore = answers.texts.size();
        ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QString::fromLatin1(way.item)));
        if (way.exits) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !frame->isVisible(); }, 10000)) << "Exit did not end";
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !WindowOf(stuck); }, 10000));
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return !MessageBoxAnswers::BoxOpen(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.texts.size() > toldBefore; }, 10000));
        EXPECT_EQ(ToldSince(toldBefore), std::vector<std::string>{NotWrittenMessage(stuck, kFileSystemNotAnsweringText)});
        EXPECT_FALSE(std::filesystem::exists(CQuonDoc::MakeSettingsFileName(stuck)));
        EXPECT_EQ(std::filesystem::exists(CQuonDoc::MakeSettingsFileName(other)), way.closesAll);
        EXPECT_EQ(AskedOnInterfaceThread(), 0) << "the window thread asked the file";

        ReleaseHeldAsks();
        EXPECT_TRUE(QTest::qWaitFor([] { return CRecordingWatch::AsksRunning() == 0; }, 10000));
        {
            const std::lock_guard lock(hold.mutex);
            hold.held = 0;
        }
        if (!way.exits && WindowOf(other)) {
            ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QStringLiteral("&Window/Close A&ll")));
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame->GetMdiArea()->subWindowList().isEmpty(); }, 10000));
    }
}

// The file system of one recording stops answering in each call an ask of its file makes: the lookup of
// its name, the fingerprint's reads (its times were found new), the close of the ask's own descriptor (the
// ask has its answer by then), and the setting of its watch again after it was moved away and back. At once
// a redraw of its window (End), the tool windows that follow it, then Window > Close All or File > Exit:
// none of them calls into its file system on the window thread, its window says that the file system does
// not answer, the close writes no view settings for it and says so, the other recording's are written,
// and Exit ends.
TEST_F(RecordingWatchTest, AFileSystemHeldInAnyCallOfAnAskHoldsNoRedrawToolWindowCloseAllOrExit)
{
    using Call = CMappedFile::FileCall;
    const struct Case {
        const char* name;
        Call call;
    } cases[] = {
        {"held in the lookup", Call::Stat},
        {"held in the fingerprint's reads", Call::Read},
        {"held in the close of the ask's descriptor", Call::Close},
        {"held in the setting of its watch", Call::Watch},
    };
    AppTest::TearDown();
    profile.WriteInt("Main", "ConfirmExit", 0);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const Bytes bytes = RecordingOfManyPages();
    int n = 0;
    for (const Case& c : cases)
        for (const bool exits : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (exits ? ", then File > Exit" : ", then Window > Close All"));
            const std::string stuck = Path("H" + std::to_string(++n) + ".MEM");
            const std::string other = Path("K" + std::to_string(n) + ".MEM");
            ASSERT_TRUE(WriteFile(stuck, bytes));
            ASSERT_TRUE(WriteFile(other, bytes));
            ASSERT_TRUE(DateBack(stuck));
            CWaveView* otherView = nullptr;
            CWaveView* stuckView = nullptr;
            ASSERT_TRUE(OpenDrawn(other, otherView));
            ASSERT_TRUE(OpenDrawn(stuck, stuckView));
            QMdiSubWindow* stuckWindow = WindowOf(stuck);
            ASSERT_NO_FATAL_FAILURE(OpenToolWindows());
            ASSERT_TRUE(Activate(stuckWindow));
            QTest::qWait(300);

            HoldAsksOf(stuck, {c.call});
            if (c.call == Call::Read) {
                // A new time: the next ask compares the bytes.
                ASSERT_EQ(::utimensat(AT_FDCWD, stuck.c_str(), nullptr, 0), 0);
            } else if (c.call == Call::Watch) {
                const std::string away = stuck + ".away";
                ASSERT_EQ(std::rename(stuck.c_str(), away.c_str()), 0);
                ASSERT_EQ(std::rename(away.c_str(), stuck.c_str()), 0);
            }
            ASSERT_TRUE(QTest::qWaitFor([this] { return Held() >= 1; }, 5000));
            QTest::keyClick(stuckView, Qt::Key_End);
            EXPECT_TRUE(QTest::qWaitFor(
                [stuckWindow] { return WindowNote(stuckWindow).startsWith(QLatin1String(kFileSystemNotAnsweringText)); },
                5000));
            QTest::keyClick(stuckView, Qt::Key_Home);
            QTest::qWait(100);
            EXPECT_EQ(AskedOnInterfaceThread(), 0) << "the window thread called into the file system";

            const std::size_t toldBefore = answers.texts.size();
            ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), exits ? QStringLiteral("&File/E&xit") : QStringLiteral("&Window/Close A&ll")));
            if (exits) {
                EXPECT_TRUE(QTest::qWaitFor([this] { return !frame->isVisible(); }, 10000)) << "Exit did not end";
            } else {
                EXPECT_TRUE(QTest::qWaitFor([this] { return frame->GetMdiArea()->subWindowList().isEmpty(); }, 10000));
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return answers.texts.size() > toldBefore && !MessageBoxAnswers::BoxOpen(); }, 10000));
            EXPECT_EQ(ToldSince(toldBefore), std::vector<std::string>{NotWrittenMessage(stuck, kFileSystemNotAnsweringText)});
            EXPECT_FALSE(std::filesystem::exists(CQuonDoc::MakeSettingsFileName(stuck)));
            EXPECT_TRUE(std::filesystem::exists(CQuonDoc::MakeSettingsFileName(other)));
            EXPECT_EQ(AskedOnInterfaceThread(), 0) << "the window thread called into the file system";

            ReleaseHeldAsks();
            EXPECT_TRUE(QTest::qWaitFor([] { return CRecordingWatch::AsksRunning() == 0; }, 10000));
            {
                const std::lock_guard lock(hold.mutex);
                hold.held = 0;
                hold.onInterfaceThread = 0;
            }
            if (exits) {
                AppTest::TearDown();
                ASSERT_NO_FATAL_FAILURE(StartProgram());
            }
        }
}

// An exFAT card image mounted through FUSE in a mount namespace of its own (a shell's, which holds it until
// told to go), reached here through that shell's root; the pid of the FUSE daemon that serves it.
class FuseCard {
public:
    explicit FuseCard(const std::string& folder)
        : image_(folder + "/card.img"), mountPoint_(folder + "/card")
    {
        if (::geteuid() != 0) {
            why_ = "mounting a card image needs root";
            return;
        }
        for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup", "unshare"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty() &&
                QStandardPaths::findExecutable(QString::fromLatin1(tool), {"/usr/sbin", "/sbin"}).isEmpty()) {
                why_ = std::string(tool) + " (exfatprogs, exfat-fuse, util-linux) is not installed";
                return;
            }
        if (!std::filesystem::exists("/dev/fuse")) {
            why_ = "no /dev/fuse";
            return;
        }
        std::filesystem::create_directories(mountPoint_);
        const std::string script =
            "truncate -s 32M \"$1\" && mkfs.exfat \"$1\" >/dev/null 2>&1 || { echo 'no card image'; exit 1; }\n"
            "dev=$(losetup -f --show \"$1\") || { echo 'no loop device'; exit 77; }\n"
            "mount.exfat-fuse -o umask=0 \"$dev\" \"$2\" >/dev/null 2>&1 || { losetup -d \"$dev\"; echo 'no FUSE mount'; exit 77; }\n"
            "echo ready\n"
            "read line\n"
            "umount -l \"$2\"; losetup -d \"$dev\"\n";
        shell_.start("unshare", {"--mount", "--propagation", "private", "sh", "-c", QString::fromStdString(script), "sh",
                                 QString::fromStdString(image_), QString::fromStdString(mountPoint_)});
        if (!shell_.waitForStarted(10000)) {
            why_ = "unshare could not be started";
            return;
        }
        std::string said;
        while (said.find('\n') == std::string::npos && shell_.waitForReadyRead(20000))
            said += shell_.readAll().toStdString();
        if (said != "ready\n") {
            shell_.waitForFinished(10000);
            why_ = "no mount namespace with the card: " + said + " (" + std::to_string(shell_.exitCode()) + ")";
            return;
        }
        root_ = "/proc/" + std::to_string(shell_.processId()) + "/root" + mountPoint_;
        daemon_ = FindDaemon();
        if (daemon_ <= 0)
            why_ = "the FUSE daemon was not found";
    }
    ~FuseCard()
    {
        if (daemon_ > 0)
            ::kill(daemon_, SIGCONT);
        if (shell_.state() != QProcess::NotRunning) {
            shell_.write("go\n");
            if (!shell_.waitForFinished(20000))
                shell_.kill();
        }
    }
    const std::string& Why() const { return why_; }
    bool Mounted() const { return why_.empty(); }
    // The card's folder as this process reaches it.
    const std::string& Folder() const { return root_; }
    pid_t Daemon() const { return daemon_; }

private:
    pid_t FindDaemon() const
    {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream in(entry.path() / "cmdline", std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const std::string cmdline = text.str();
            // Its program, not the shell that started it.
            const std::string program = cmdline.substr(0, cmdline.find('\0'));
            if (program.find("exfat-fuse") != std::string::npos && cmdline.find(mountPoint_) != std::string::npos)
                return static_cast<pid_t>(std::stol(name));
        }
        return -1;
    }
    std::string image_;
    std::string mountPoint_;
    std::string root_;
    std::string why_;
    QProcess shell_;
    pid_t daemon_ = -1;
};

// A recording on a real exFAT card read through FUSE, whose daemon stops (as a card reader's does) at a
// random moment of the watch's second: Window > Close All and File > Exit then end at once, the close
// saying that its file system does not answer. Repeated, the daemon continued after each; a guard
// continues it after 20 s and fails the test, should anything of the program wait for it.
TEST_F(RecordingWatchTest, ACardWhoseDaemonStopsHoldsNoCloseAllOrExit)
{
    const FuseCard card(Path("fuse"));
    if (!card.Mounted())
        GTEST_SKIP() << card.Why();
    AppTest::TearDown();
    profile.WriteInt("Main", "ConfirmExit", 0);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    CMappedFile::SetBeforeCall({});
    const Bytes bytes = RecordingOfManyPages();
    std::mt19937 random(std::random_device{}());
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        const int stopAfterMs = std::uniform_int_distribution<int>(0, CMappedFile::kAnswerMs - 1)(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", stopped " + std::to_string(stopAfterMs) + " ms in");
        const std::string path = card.Folder() + "/R" + std::to_string(round) + ".MEM";
        ASSERT_TRUE(WriteFile(path, bytes));
        CWaveView* view = nullptr;
        ASSERT_TRUE(OpenDrawn(path, view));
        ASSERT_NO_FATAL_FAILURE(OpenToolWindows());
        QTest::qWait(stopAfterMs);

        ASSERT_EQ(::kill(card.Daemon(), SIGSTOP), 0);
        std::atomic<bool> ended{false};
        std::atomic<bool> guardFired{false};
        std::thread guard([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!ended && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!ended) {
                guardFired = true;
                ::kill(card.Daemon(), SIGCONT);
            }
        });
        const std::size_t toldBefore = answers.texts.size();
        // Asserted once the guard has ended: a fatal failure here would leave its thread running.
        const bool closeAllPicked = PickMenuBarItem(frame->menuBar(), QStringLiteral("&Window/Close A&ll"));
        const bool closed = QTest::qWaitFor([this] { return frame->GetMdiArea()->subWindowList().isEmpty(); }, 10000);
        const bool exitPicked = PickMenuBarItem(frame->menuBar(), QStringLiteral("&File/E&xit"));
        const bool exited = QTest::qWaitFor([this] { return !frame->isVisible(); }, 10000);
        EXPECT_TRUE(QTest::qWaitFor([] { return !MessageBoxAnswers::BoxOpen(); }, 10000));
        ended = true;
        guard.join();
        EXPECT_FALSE(guardFired) << "the program waited for the stopped card";
        EXPECT_TRUE(closeAllPicked) << "no Close All in the Window menu";
        EXPECT_TRUE(closed) << "Close All did not close its window";
        EXPECT_TRUE(exitPicked) << "no Exit in the File menu";
        EXPECT_TRUE(exited) << "Exit did not end";
        EXPECT_EQ(ToldSince(toldBefore), std::vector<std::string>{NotWrittenMessage(path, kFileSystemNotAnsweringText)});

        ASSERT_EQ(::kill(card.Daemon(), SIGCONT), 0);
        EXPECT_TRUE(QTest::qWaitFor([] { return CRecordingWatch::AsksRunning() == 0; }, 10000));
        AppTest::TearDown();
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
}

// Whether an inotify instance of this process watches what `path` leads to (by the watches' inodes).
bool WatchedByThisProcess(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(fd.path(), error).string() != "anon_inode:inotify")
            continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        for (std::string line; std::getline(info, line);) {
            const auto at = line.find(" ino:");
            if (line.rfind("inotify wd:", 0) == 0 && at != std::string::npos &&
                std::stoull(line.substr(at + 5), nullptr, 16) == static_cast<unsigned long long>(st.st_ino))
                return true;
        }
    }
    return false;
}

// A recording's window closes while the watches of its file and folder are still being set (the setting
// held, as on a file system slow to answer): once they are set, neither stays.
TEST_F(RecordingWatchTest, AWatchSetAfterItsRecordingClosedGoes)
{
    const std::string folder = Path("slow");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string path = folder + "/W.MEM";
    ASSERT_TRUE(WriteFile(path, RecordingOfManyPages()));
    HoldAsksOf(folder, {CMappedFile::FileCall::Watch});
    ASSERT_TRUE(app->OpenDocumentFile(path));
    ASSERT_TRUE(QTest::qWaitFor([this, &path] {
        return Held() >= 1 && WindowOf(path) && frame->GetMdiArea()->activeSubWindow() == WindowOf(path);
    }, 10000));
    const std::size_t toldBefore = answers.texts.size();
    // Once its window has set itself up.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        frame->UpdateCommandUI();
        return PickMenuBarItem(frame->menuBar(), QStringLiteral("&Window/Cl&ose"));
    }, 10000));
    // The recording has closed once its close has said that its view settings could not be written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.texts.size() > toldBefore && !MessageBoxAnswers::BoxOpen(); }, 10000));
    QTest::qWait(100);
    ReleaseHeldAsks();
    ASSERT_TRUE(QTest::qWaitFor([] { return CRecordingWatch::AsksRunning() == 0; }, 10000));
    QTest::qWait(200);
    EXPECT_FALSE(WatchedByThisProcess(path));
    EXPECT_FALSE(WatchedByThisProcess(folder));
}

// A recording found changed while a question of the program is up, which holds the telling and the close
// of its windows: its window says that the file has changed (not that it is being changed) for as long as
// the question stays, and closes once it is answered.
TEST_F(RecordingWatchTest, ARecordingFoundChangedWhileAQuestionIsUpSaysSo)
{
    const std::string path = Path("Q.MEM");
    ASSERT_TRUE(WriteFile(path, RecordingOfManyPages()));
    CWaveView* view = nullptr;
    const CQuonDoc* doc = OpenDrawn(path, view);
    ASSERT_TRUE(doc);
    QMdiSubWindow* window = WindowOf(path);
    const std::size_t toldBefore = answers.texts.size();
    QDialog question(frame);
    question.setModal(true);
    question.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
    ASSERT_TRUE(ChangeRecording(ChangedBy::WrittenOverAtItsSize, path, doc->GetDataOffset(0)));
    EXPECT_TRUE(QTest::qWaitFor([window] { return WindowNote(window).startsWith(QLatin1String(kRecordingLostText)); }, 8000))
        << WindowNote(window).toStdString();
    QTest::qWait(500);
    EXPECT_TRUE(WindowOf(path));
    EXPECT_TRUE(WindowNote(window).startsWith(QLatin1String(kRecordingLostText))) << WindowNote(window).toStdString();
    question.reject();
    EXPECT_TRUE(FoundAndToldOnce(path, toldBefore));
}

// A recording whose file is being changed when its window closes or the program ends, the change begun a
// moment before: the close waits for the judgement and writes the view settings as for an intact
// recording (the very bytes copied over it) or a lost one (a logger appending to it, judged lost while it
// still appends), and says nothing.
TEST_F(RecordingWatchTest, AClosingWhileTheFileIsBeingChangedKeepsItsViewSettings)
{
    const struct Way {
        const char* name;
        const char* item;
        bool exits;
    } ways[] = {
        {"Window > Close", "&Window/Cl&ose", false},
        {"File > Exit", "&File/E&xit", true},
    };
    const struct Change {
        const char* name;
        bool sameBytes;  // else appended to
    } changes[] = {
        {"the same bytes copied over it", true},
        {"a logger appending to it", false},
    };
    const Bytes bytes = RecordingOfManyPages();
    int n = 0;
    for (const Change& change : changes)
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(change.name) + ", " + way.name);
            AppTest::TearDown();
            profile.WriteInt("Main", "ConfirmExit", 0);
            ASSERT_NO_FATAL_FAILURE(StartProgram());
            const std::string path = Path("G" + std::to_string(++n) + ".MEM");
            ASSERT_TRUE(WriteFile(path, bytes));
            ASSERT_TRUE(DateBack(path));
            CWaveView* view = nullptr;
            ASSERT_TRUE(OpenDrawn(path, view));
            QTest::qWait(300);
            std::atomic<bool> copied{false};
            std::thread copy;
            std::optional<Appender> appender;
            if (change.sameBytes)
                copy = std::thread([&] { copied = CopyOver(path, bytes, 8, std::chrono::milliseconds(80)); });
            else
                appender.emplace(path, std::chrono::milliseconds(100), std::chrono::seconds(5));
            QTest::qWait(30);
            const std::size_t toldBefore = answers.texts.size();
            ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QString::fromLatin1(way.item)));
            if (way.exits) {
                EXPECT_TRUE(QTest::qWaitFor([this] { return !frame->isVisible(); }, 10000));
            } else {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !WindowOf(path); }, 10000));
            }
            if (copy.joinable())
                copy.join();
            appender.reset();
            QTest::qWait(300);
            EXPECT_FALSE(MessageBoxAnswers::BoxOpen());
            EXPECT_EQ(ToldSince(toldBefore), std::vector<std::string>{});
            EXPECT_TRUE(std::filesystem::exists(CQuonDoc::MakeSettingsFileName(path)));
            if (change.sameBytes) {
                EXPECT_TRUE(copied);
            }
        }
}

}  // namespace quon::test::recording_watch_tests
