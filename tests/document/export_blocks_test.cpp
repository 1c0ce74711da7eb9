// The blocks of a conversion formatted on worker threads reach the writer whole and in order, also when a
// worker is held up (the writer then formats the block itself) or fails.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>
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

TEST(ExportBlocksTest, BlocksArriveWholeAndInOrderWhenWorkersAreHeldUp)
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
        {3, 60, {0, 5, 6, 7}, 30},      // held up before and after the writer knows a block's usual time
        {2, 50, {3}, 150},               // held up past a whole turn of the ring
        {4, 60, {10, 11, 12, 13}, 40},  // every worker at once
    };
    for (const Case& c : cases) {
        const std::thread::id writer = std::this_thread::get_id();
        std::atomic<int> byWriter{0};
        std::string text;
        const bool ok = RunExportBlocks(
            c.threads, c.blocks,
            [&](std::uint64_t k, ExportBlock& block) {
                block.Used = 0;
                const std::string t = ExpectedBlockText(k);
                char* p = block.Reserve(t.size());
                std::memcpy(p, t.data(), t.size() / 2);
                // Every block takes a moment; a held-up worker far longer.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (std::this_thread::get_id() == writer)
                    ++byWriter;
                else if (c.slow.count(k))
                    std::this_thread::sleep_for(std::chrono::milliseconds(c.sleepMs));
                std::memcpy(p + t.size() / 2, t.data() + t.size() / 2, t.size() - t.size() / 2);
                block.Used = t.size();
            },
            [&](const ExportBlock& block) {
                text.append(block.Text.get(), block.Used);
                return true;
            });
        EXPECT_TRUE(ok);
        std::string expected;
        for (std::uint64_t k = 0; k < c.blocks; ++k)
            expected += ExpectedBlockText(k);
        EXPECT_TRUE(text == expected) << c.threads << " threads, " << c.blocks << " blocks";
        // The writer did not sit out a held-up worker: it formatted that block itself.
        if (!c.slow.empty()) {
            EXPECT_GE(byWriter.load(), 1) << c.threads << " threads, " << c.blocks << " blocks";
        }
    }
}

TEST(ExportBlocksTest, AFailedBlockOrAStopEndsTheRun)
{
    // A worker that throws: the run reports the failure and ends.
    std::uint64_t consumed = 0;
    const bool ok = RunExportBlocks(
        3, 200,
        [](std::uint64_t k, ExportBlock& block) {
            if (k == 50)
                throw std::bad_alloc();
            block.Used = 0;
            block.Reserve(1)[0] = 'x';
            block.Used = 1;
        },
        [&](const ExportBlock&) { return ++consumed, true; });
    EXPECT_FALSE(ok);
    EXPECT_LE(consumed, 50u);

    // The writer stops: no further block is consumed.
    consumed = 0;
    EXPECT_TRUE(RunExportBlocks(
        4, 500, [](std::uint64_t, ExportBlock& block) { block.Used = 0; },
        [&](const ExportBlock&) { return ++consumed < 20; }));
    EXPECT_EQ(consumed, 20u);
}

// A process held to a few cores (taskset, a container's share) gets no more workers than those cores
// minus the writer, however many the machine has; a requested count stands as asked.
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
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(requested, 6);
    EXPECT_EQ(shortRun, 1);
}

}  // namespace
}  // namespace quon
