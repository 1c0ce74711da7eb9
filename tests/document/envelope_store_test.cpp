// The envelope a recording's windows share: one build for every request it already holds, one wider build
// for channels it lacks, and a prompt stop when the slot lets it go.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "common/repeatable_runs.h"
#include "document/envelope_store.h"
#include "support/scoped_switch.h"

namespace quon::test {
namespace {

constexpr int kChannels = 4;
constexpr std::size_t kRecord = 2 * kChannels;

// Channel `c` of big-endian signed 16-bit records of kChannels words.
SampleChannel Channel(const std::vector<std::uint8_t>& bytes, int c)
{
    SampleArea area;
    area.data = bytes.data();
    area.size = bytes.size();
    SampleChannel ch;
    ch.first = AreaAt(area, 2 * c);
    ch.stride = kRecord;
    BoundChannel(area, ch, 2);
    return ch;
}

bool WaitReady(CEnvelopeStore& store)
{
    store.WaitForBuild();
    return store.Ready() != nullptr;
}

TEST(EnvelopeStoreTest, RequestsItHoldsShareOneBuildAndNewChannelsWidenIt)
{
    std::vector<std::uint8_t> bytes(kRecord * 100000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    const std::vector<SampleChannel> all = {Channel(bytes, 0), Channel(bytes, 1), Channel(bytes, 2), Channel(bytes, 3)};
    CEnvelopeStore store;
    EXPECT_EQ(store.BuildCount(), 0);
    EXPECT_FALSE(store.Ready());

    // Four panes and a second window ask for the same channels, some while the build runs.
    const std::vector<SampleChannel> first(all.begin(), all.begin() + 2);
    std::vector<std::thread> panes;
    for (int i = 0; i < 4; ++i)
        panes.emplace_back([&] { store.Request(first); });
    for (std::thread& t : panes)
        t.join();
    store.Request({all.begin(), all.begin() + 1});
    EXPECT_EQ(store.BuildCount(), 1);
    ASSERT_TRUE(WaitReady(store));
    const auto narrow = store.Ready();
    EXPECT_GE(narrow->Find(all[1]), 0);
    EXPECT_LT(narrow->Find(all[2]), 0);

    // A view that shows a channel the envelope lacks: one build of all of them, the old one kept by
    // whoever still draws from it.
    store.Request(all);
    store.Request(all);
    EXPECT_EQ(store.BuildCount(), 2);
    ASSERT_TRUE(WaitReady(store));
    for (const SampleChannel& ch : all)
        EXPECT_GE(store.Ready()->Find(ch), 0);
    EXPECT_TRUE(narrow->IsReady());

    // Invalid and empty requests start nothing.
    store.Release();
    store.Request({});
    store.Request(std::vector<SampleChannel>{SampleChannel{}});
    EXPECT_EQ(store.BuildCount(), 2);
    EXPECT_FALSE(store.Ready());
}

// Closing a document while its envelope is being built: the build stops and nothing reads the samples
// after Release returns.
TEST(EnvelopeStoreTest, ReleaseStopsABuildInProgress)
{
    auto bytes = std::make_unique<std::vector<std::uint8_t>>(kRecord * 4'000'000, std::uint8_t{7});
    CEnvelopeStore store;
    store.Request(std::vector<SampleChannel>{Channel(*bytes, 0), Channel(*bytes, 3)});
    store.Release();
    bytes.reset();  // the mapping goes
    EXPECT_FALSE(store.Ready());
    EXPECT_EQ(store.BuildCount(), 1);
}

// In repeatable runs (the fuzz targets) a build is made by the one who waits for it, on that thread, so
// that whether a draw reads raw or from the envelope never depends on a thread's pace; a build let go
// before anyone waits for it is never made.
TEST(EnvelopeStoreTest, InRepeatableRunsTheWaiterMakesTheBuild)
{
    const ScopedSwitch<bool> repeatable(SetRepeatableRuns, true);
    std::vector<std::uint8_t> bytes(kRecord * 100000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    const std::vector<SampleChannel> all = {Channel(bytes, 0), Channel(bytes, 1), Channel(bytes, 2), Channel(bytes, 3)};
    CEnvelopeStore store;
    store.Request({all.begin(), all.begin() + 2});
    EXPECT_EQ(store.BuildCount(), 1);
    // A thread would have built it long before this.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(store.Ready());
    ASSERT_TRUE(WaitReady(store));
    EXPECT_GE(store.Ready()->Find(all[1]), 0);

    const auto narrow = store.Ready();
    store.Request(all);
    EXPECT_EQ(store.BuildCount(), 2);
    EXPECT_FALSE(store.Ready());
    store.Request({all.begin() + 2, all.end()});
    EXPECT_EQ(store.BuildCount(), 2);
    ASSERT_TRUE(WaitReady(store));
    for (const SampleChannel& ch : all)
        EXPECT_GE(store.Ready()->Find(ch), 0);
    EXPECT_TRUE(narrow->IsReady());
}

}  // namespace
}  // namespace quon::test
