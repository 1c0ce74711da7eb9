// The blocks of a conversion formatted on worker threads, each written by its worker at its own offset,
// make the text one thread makes, also when a worker is held up; a failed write, a stop or a failed block
// end the run with the text up to that point.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "document/export_row_writer.h"

namespace quon {
namespace {

// Block k's text: its number and a run of its letter, long enough to show a block overwritten halfway.
std::string ExpectedBlockText(std::uint64_t k)
{
    return std::to_string(k) + ":" + std::string(3000 + k % 7, static_cast<char>('a' + k % 26)) + "\n";
}

// A file for the workers' writes at offsets: pieces land anywhere, and a limit (as of a full disk) stops a
// write partway with EFBIG.
class PlacedFile {
public:
    explicit PlacedFile(std::string head, std::size_t limit = std::string::npos) : text_(std::move(head)), limit_(limit) {}
    int Write(std::uint64_t offset, std::string_view piece, std::size_t& done)
    {
        std::lock_guard lock(mutex_);
        done = offset >= limit_ ? 0 : std::min<std::size_t>(piece.size(), limit_ - offset);
        if (text_.size() < offset + done)
            text_.resize(offset + done, '?');
        text_.replace(offset, done, piece.substr(0, done));
        return done < piece.size() ? EFBIG : 0;
    }
    std::string Text(std::uint64_t end)
    {
        std::lock_guard lock(mutex_);
        return text_.substr(0, end);
    }

private:
    std::mutex mutex_;
    std::string text_;
    std::size_t limit_;
};

// Formats block k as ExpectedBlockText(k), with step ends after its first third and its second.
void FormatPlacedBlock(std::uint64_t k, ExportBlock& block)
{
    block.Used = 0;
    block.StepEnds.clear();
    const std::string t = ExpectedBlockText(k);
    std::memcpy(block.Reserve(t.size()), t.data(), t.size());
    block.Used = t.size();
    block.StepEnds = {t.size() / 3, 2 * t.size() / 3};
}

TEST(ExportBlocksTest, BlocksLandWholeAndInOrderWhenWorkersAreHeldUp)
{
    struct Case {
        int threads;
        std::uint64_t blocks;
        std::set<std::uint64_t> slow;  // blocks whose worker sleeps before its last bytes
        int sleepMs;
    };
    const Case cases[] = {
        {1, 40, {}, 0},
        {4, 300, {}, 0},
        {3, 60, {0, 5, 6, 7}, 30},      // the blocks after a held-up one wait for its length
        {2, 50, {3}, 150},               // held up while the others fill the window
        {4, 60, {10, 11, 12, 13}, 40},  // every worker at once
    };
    for (const Case& c : cases) {
        PlacedFile file("HEAD:");
        std::string expected = "HEAD:";
        std::vector<std::size_t> seen;
        const PlacedBlocks run = PlaceExportBlocks(
            c.threads, c.blocks, 5,
            [&](std::uint64_t k, ExportBlock& block) {
                FormatPlacedBlock(k, block);
                std::this_thread::sleep_for(std::chrono::milliseconds(c.slow.count(k) ? c.sleepMs : 1));
            },
            [&](std::uint64_t offset, std::string_view text, std::size_t& done) { return file.Write(offset, text, done); },
            [&](const std::vector<std::size_t>& stepEnds, std::size_t bytes) {
                seen.push_back(bytes);
                EXPECT_EQ(stepEnds, (std::vector<std::size_t>{bytes / 3, 2 * bytes / 3}));
                return PlacedAnswer{bytes, true};
            });
        std::vector<std::size_t> lengths;
        for (std::uint64_t k = 0; k < c.blocks; ++k) {
            expected += ExpectedBlockText(k);
            lengths.push_back(ExpectedBlockText(k).size());
        }
        EXPECT_EQ(run.How, PlacedBlocks::End::Complete);
        EXPECT_EQ(run.Kept, expected.size());
        EXPECT_TRUE(file.Text(run.Kept) == expected) << c.threads << " threads, " << c.blocks << " blocks";
        EXPECT_EQ(seen, lengths) << "every block seen once, in order";
    }
}

TEST(ExportBlocksTest, AFailedWriteKeepsEveryBlockBeforeIt)
{
    // The limit falls inside a block some forty blocks in: whatever the order of the writes, the text ends
    // at the limit with no hole before it.
    std::string expected;
    for (std::uint64_t k = 0; k < 200; ++k)
        expected += ExpectedBlockText(k);
    const std::size_t limit = 40 * 3010;
    for (const int threads : {1, 4}) {
        PlacedFile file("", limit);
        std::uint64_t seenBytes = 0;
        const PlacedBlocks run = PlaceExportBlocks(
            threads, 200, 0, FormatPlacedBlock,
            [&](std::uint64_t offset, std::string_view text, std::size_t& done) { return file.Write(offset, text, done); },
            [&](const std::vector<std::size_t>&, std::size_t bytes) {
                seenBytes += bytes;
                return PlacedAnswer{bytes, true};
            });
        EXPECT_EQ(run.How, PlacedBlocks::End::WriteFailed) << threads;
        EXPECT_EQ(run.Error, EFBIG) << threads;
        EXPECT_EQ(run.Kept, limit) << threads;
        EXPECT_TRUE(file.Text(run.Kept) == expected.substr(0, limit)) << threads;
        EXPECT_LE(seenBytes, limit) << "a block is seen only once it is written";
    }
}

TEST(ExportBlocksTest, AStopOrAFailedBlockEndsTheRun)
{
    // Stopped inside block 20: the text ends at the bytes kept of it, and the workers were never more
    // than a few blocks ahead of the calling thread (a question left open holds the run up).
    for (const int threads : {1, 3}) {
        PlacedFile file("");
        std::atomic<std::uint64_t> formatted{0};
        std::uint64_t seen = 0;
        std::uint64_t start = 0;
        const PlacedBlocks run = PlaceExportBlocks(
            threads, 500, 0,
            [&](std::uint64_t k, ExportBlock& block) {
                ++formatted;
                FormatPlacedBlock(k, block);
            },
            [&](std::uint64_t offset, std::string_view text, std::size_t& done) { return file.Write(offset, text, done); },
            [&](const std::vector<std::size_t>& stepEnds, std::size_t bytes) {
                if (seen++ < 20) {
                    start += bytes;
                    return PlacedAnswer{bytes, true};
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return PlacedAnswer{stepEnds[0], false};
            });
        EXPECT_EQ(run.How, PlacedBlocks::End::Stopped) << threads;
        EXPECT_EQ(seen, 21u) << threads;
        EXPECT_EQ(run.Kept, start + ExpectedBlockText(20).size() / 3) << threads;
        EXPECT_LE(formatted.load(), 21u + 4u * static_cast<std::uint64_t>(threads)) << threads;
    }

    // A worker that throws: the run reports the failure and ends, also with workers waiting for the
    // offset of the failed block.
    for (const int threads : {1, 4}) {
        std::uint64_t seen = 0;
        const PlacedBlocks run = PlaceExportBlocks(
            threads, 200, 0,
            [](std::uint64_t k, ExportBlock& block) {
                if (k == 50)
                    throw std::bad_alloc();
                FormatPlacedBlock(k, block);
            },
            [](std::uint64_t, std::string_view text, std::size_t& done) { return done = text.size(), 0; },
            [&](const std::vector<std::size_t>&, std::size_t bytes) { return ++seen, PlacedAnswer{bytes, true}; });
        EXPECT_EQ(run.How, PlacedBlocks::End::FormatFailed) << threads;
        EXPECT_LE(seen, 50u) << threads;
    }
}

// A process held to a few cores (taskset, a container's share) gets no more workers than those cores
// minus the writer, however many the machine has; a requested count stands as asked. On any number of
// cores a long run gets no more than three: the writes of one file go one at a time, and more workers
// only queued at them (seven on eight cores converted slower than one).
TEST(ExportThreadCountTest, FollowsTheCoresTheProcessMayUse)
{
    cpu_set_t saved;
    ASSERT_EQ(::sched_getaffinity(0, sizeof saved, &saved), 0);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE && cores.size() < 3; ++c)
        if (CPU_ISSET(c, &saved))
            cores.push_back(c);
    if (cores.size() < 3)
        GTEST_SKIP() << "fewer than three cores to choose from";
    cpu_set_t three;
    CPU_ZERO(&three);
    for (const int c : cores)
        CPU_SET(c, &three);
    ASSERT_EQ(::sched_setaffinity(0, sizeof three, &three), 0);
    const int chosen = ExportThreadCount(std::uint64_t{1} << 30, 0);
    const int requested = ExportThreadCount(std::uint64_t{1} << 30, 6);
    const int shortRun = ExportThreadCount(1000, 0);
    ::sched_setaffinity(0, sizeof saved, &saved);
    EXPECT_LE(ExportThreadCount(std::uint64_t{1} << 30, 0), 3);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(requested, 6);
    EXPECT_EQ(shortRun, 1);
}

}  // namespace
}  // namespace quon
