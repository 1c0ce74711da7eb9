// The asks of an open recording's file, made on several threads at once as the watch, a redraw and a job
// make them, and how their answers are judged: the very bytes copied over the file are no change however
// it is asked meanwhile; a file that keeps changing is judged lost within a few seconds, while it still
// changes; an ask that does not come back keeps every other asker from the file and is told as a file
// system that does not answer; the test seam that holds an ask may be set while asks run; and where runs
// must be repeatable (the fuzz targets) the file is asked and closed on the calling thread.
#include "document/mapped_file.h"
#include "common/answer_within.h"
#include "common/repeatable_runs.h"
#include "support/lost_recording.h"
#include "support/recording_builder.h"
#include "support/scoped_switch.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quon::test {
namespace {

using namespace std::chrono_literals;
using Judged = CMappedFile::Judged;

Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 12));
    return bytes;
}

// An open file with a time years back, as a recording's is.
struct OpenFile {
    explicit OpenFile(const Bytes& bytes)
    {
        EXPECT_TRUE(WriteFile(path, bytes));
        EXPECT_TRUE(DateBack(path));
        EXPECT_EQ(file.Map(path), CMappedFile::Result::Mapped);
    }
    ScratchDir dir;
    std::string path = dir.Path("r.bin");
    CMappedFile file;
};

// The watch's way: an ask made here, run elsewhere (here too), its answer judged.
Judged AskAsTheWatchDoes(const CMappedFile& file)
{
    return file.Judge(file.PrepareAsk().Run());
}

// The very bytes written over the file as a copy writes them (cut to nothing, then in parts a moment
// apart), while one thread asks it as the watch does and another as a redraw does: no ask marks it lost,
// and once it has settled it is whole.
TEST(FileAsks, ACopyOfTheSameBytesIsNoChangeHoweverItIsAsked)
{
    const Bytes bytes = Pattern(300 * 1000);
    OpenFile open(bytes);
    const CMappedFile& file = open.file;
    std::atomic<bool> copying{true};
    std::atomic<int> unsettled{0};
    std::thread watch([&] {
        while (copying) {
            if (AskAsTheWatchDoes(file) == Judged::Unsettled)
                ++unsettled;
            std::this_thread::sleep_for(20ms);
        }
    });
    std::thread redraw([&] {
        while (copying) {
            file.CheckLost();
            std::this_thread::sleep_for(7ms);
        }
    });
    const int fd = ::open(open.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    constexpr std::size_t kParts = 6;
    const std::size_t part = bytes.size() / kParts;
    for (std::size_t k = 0; k < kParts; ++k) {
        std::this_thread::sleep_for(30ms);
        const std::size_t n = k + 1 == kParts ? bytes.size() - k * part : part;
        ASSERT_EQ(::pwrite(fd, bytes.data() + k * part, n, static_cast<off_t>(k * part)), static_cast<ssize_t>(n));
    }
    ::close(fd);
    copying = false;
    watch.join();
    redraw.join();
    EXPECT_GT(unsettled.load(), 0) << "the copy was never seen under way";
    EXPECT_FALSE(file.Lost());
    EXPECT_EQ(file.Settle(), Judged::Intact);
    EXPECT_FALSE(file.CheckLost());
    EXPECT_EQ(file.State(), CMappedFile::Known::Whole);
}

// A file appended to every 50 ms for 8 s is judged lost while it is still appended to, a few seconds after
// the first change was found, however it is asked: as the watch asks it every settle, as a redraw finds
// it, or by a job's settle.
TEST(FileAsks, AFileThatKeepsChangingIsJudgedWhileItChanges)
{
    const struct Case {
        const char* name;
        std::function<Judged(const CMappedFile&)> ask;
    } cases[] = {
        {"asked as the watch asks it", AskAsTheWatchDoes},
        {"found by a redraw", [](const CMappedFile& file) { return file.Check(); }},
        {"a job's settle", [](const CMappedFile& file) { return file.Settle(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFile open(Pattern(100 * 1000));
        std::atomic<bool> stop{false};
        std::atomic<bool> appending{true};
        std::thread logger([&] {
            const auto until = std::chrono::steady_clock::now() + 8s;
            const std::uint8_t line[32] = {};
            while (!stop && std::chrono::steady_clock::now() < until) {
                const int fd = ::open(open.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                if (fd >= 0) {
                    EXPECT_EQ(::write(fd, line, sizeof line), static_cast<ssize_t>(sizeof line));
                    ::close(fd);
                }
                std::this_thread::sleep_for(50ms);
            }
            appending = false;
        });
        std::this_thread::sleep_for(100ms);
        Judged judged = Judged::Intact;
        while (appending && (judged = c.ask(open.file)) != Judged::Lost)
            std::this_thread::sleep_for(std::chrono::milliseconds(CMappedFile::kSettleMs));
        const bool toldWhileAppending = appending;
        stop = true;
        logger.join();
        EXPECT_EQ(judged, Judged::Lost);
        EXPECT_TRUE(toldWhileAppending) << "judged only once it stopped changing";
        EXPECT_TRUE(open.file.Lost());
    }
}

// Holds the asks of one thread in the seam, as a file system that has stopped answering holds them, and
// counts those of every other thread.
class HeldAsks {
public:
    HeldAsks()
    {
        CMappedFile::SetBeforeStat([this](const std::string&) {
            std::unique_lock lock(mutex_);
            if (std::this_thread::get_id() != heldThread_) {
                ++others_;
                return;
            }
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        });
    }
    ~HeldAsks()
    {
        Release();
        CMappedFile::SetBeforeStat({});
    }
    void HoldThread(std::thread::id id)
    {
        const std::lock_guard lock(mutex_);
        heldThread_ = id;
    }
    bool WaitHeld()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [this] { return held_; });
    }
    void Release()
    {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    int Others()
    {
        const std::lock_guard lock(mutex_);
        return others_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread::id heldThread_;
    bool held_ = false;
    bool released_ = false;
    int others_ = 0;
};

// One ask of the file does not come back. Meanwhile a redraw and a close's wait take it as asked and not
// back (nothing of it shown), and ask nothing, a change made now included; a second later the file is known
// as not answering (nothing of it shown, a close waits no longer, a job takes it as last known). Once the
// ask comes back the file is asked again, on a thread.
TEST(FileAsks, AnAskThatDoesNotComeBackKeepsEveryOtherAskerFromTheFile)
{
    OpenFile open(Pattern(50 * 1000));
    const CMappedFile& file = open.file;
    HeldAsks held;
    CMappedFile::FileAsk ask = file.PrepareAsk();
    std::thread asker([&held, ask = std::move(ask)]() mutable {
        held.HoldThread(std::this_thread::get_id());
        ask.Run();
    });
    ASSERT_TRUE(held.WaitHeld());
    EXPECT_TRUE(file.AskUnderWay());
    ASSERT_EQ(::truncate(open.path.c_str(), 100), 0);
    EXPECT_TRUE(file.CheckLost());
    EXPECT_EQ(file.Check(), Judged::Unsettled);
    EXPECT_EQ(file.State(), CMappedFile::Known::Whole);

    EXPECT_EQ(file.Judgement(), CMappedFile::Known::NotAnswering);
    EXPECT_TRUE(file.NotAnswering());
    EXPECT_EQ(file.State(), CMappedFile::Known::NotAnswering);
    EXPECT_TRUE(file.CheckLost());
    EXPECT_EQ(file.Settle(), Judged::Intact);
    EXPECT_FALSE(file.WaitAnswered());
    EXPECT_FALSE(file.NameLeadsToFile());
    EXPECT_FALSE(file.Lost());
    EXPECT_EQ(held.Others(), 0) << "another thread asked the file";

    held.Release();
    asker.join();
    held.HoldThread({});  // a later thread may be given the same id
    EXPECT_FALSE(file.AskUnderWay());
    EXPECT_TRUE(file.WaitAnswered());
    // The change made meanwhile is found by the next ask.
    EXPECT_EQ(file.Check(), Judged::Unsettled);
    EXPECT_EQ(held.Others(), 1);
    EXPECT_EQ(file.State(), CMappedFile::Known::Changing);
}

// The seam that holds asks is set and cleared while threads ask the file: each ask sees a hook whole or
// none.
TEST(FileAsks, TheSeamMayBeSetWhileAsksRun)
{
    OpenFile open(Pattern(10 * 1000));
    std::atomic<bool> asking{true};
    std::atomic<int> called{0};
    std::vector<std::thread> askers;
    for (int t = 0; t < 3; ++t)
        askers.emplace_back([&] {
            while (asking)
                AskAsTheWatchDoes(open.file);
        });
    for (int k = 0; k < 200; ++k) {
        CMappedFile::SetBeforeStat([&called](const std::string& path) {
            if (!path.empty())
                ++called;
        });
        std::this_thread::sleep_for(100us);
        CMappedFile::SetBeforeStat({});
    }
    asking = false;
    for (std::thread& t : askers)
        t.join();
    EXPECT_GT(called.load(), 0);
    EXPECT_EQ(open.file.Settle(), Judged::Intact);
}

// Where runs must reach the same code for the same input, whatever the pace of a thread, the file is asked
// and its descriptors closed on the calling thread, an answer stays fresh, and a bounded ask answers here.
TEST(FileAsks, InRepeatableRunsTheFileIsAskedAndClosedOnTheCallingThread)
{
    const ScopedSwitch<bool> repeatable(SetRepeatableRuns, true);
    std::mutex mutex;
    std::vector<std::pair<CMappedFile::FileCall, std::thread::id>> calls;
    {
        OpenFile open(Pattern(10 * 1000));
        // This file's calls only: a closer of an earlier test's file may still be at work.
        CMappedFile::SetBeforeCall([&, path = open.path](const std::string& called, CMappedFile::FileCall call) {
            if (called != path)
                return;
            const std::lock_guard lock(mutex);
            calls.emplace_back(call, std::this_thread::get_id());
        });
        EXPECT_EQ(open.file.Check(), Judged::Intact);
        EXPECT_EQ(open.file.Check(), Judged::Intact);
        EXPECT_EQ(open.file.Judgement(), CMappedFile::Known::Whole);
        EXPECT_TRUE(open.file.Unmap());
    }
    CMappedFile::SetBeforeCall({});
    const std::lock_guard lock(mutex);
    ASSERT_FALSE(calls.empty());
    const auto stats = std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.first == CMappedFile::FileCall::Stat; });
    EXPECT_EQ(stats, 2) << "the first answer stays fresh: one ask for the checks, one anew for the judgement";
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& c) { return c.first == CMappedFile::FileCall::Close; }));
    for (const auto& [call, thread] : calls)
        EXPECT_EQ(thread, std::this_thread::get_id()) << "call " << static_cast<int>(call) << " made on another thread";
    std::thread::id askedOn;
    const std::optional<int> answer =
        AnswerWithin<int>([&askedOn] { askedOn = std::this_thread::get_id(); return 7; }, std::chrono::milliseconds(0));
    EXPECT_EQ(answer, std::optional<int>(7));
    EXPECT_EQ(askedOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace quon::test
