/*
 * Guards the demo recording from two sides: the file kept in the source tree must equal the
 * generator's bytes, and those bytes must load with the expected length and event marks. The
 * loading test reads the generator's output from memory, so it doesn't depend on the file.
 */
#include "support/demo_recording.h"

#include "formats/load_archive.h"
#include "formats/wave_head_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace quon {
namespace {

test::Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened yields no bytes, which the size comparison then reports.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The committed file is what the generator writes: regenerate it with make_demo_sample when this fails.
TEST(DemoSample, CommittedFileMatchesTheGenerator)
{
    const test::Bytes committed = ReadFile(QUON_SOURCE_DIR "/samples/demo.MEM");
    const test::Bytes built = test::BuildDemoRecording();
    ASSERT_EQ(committed.size(), built.size());
    EXPECT_TRUE(committed == built);
}

TEST(DemoSample, LoadsAsASineAndARampWithEventMarks)
{
    const test::Bytes bytes = test::BuildDemoRecording();
    CWaveHeadInfo head;
    head.Serialize(LoadArchive{bytes, "demo.MEM", nullptr});
    ASSERT_EQ(head.LoadStatus, 1);
    EXPECT_EQ(head.DataLength, static_cast<std::uint32_t>(test::kDemoSamples));
    // Must stop the test on a mismatch, since the loop below indexes the expected marks by the
    // loaded count.
    ASSERT_EQ(head.GetEventMarkCount(), static_cast<int>(std::size(test::kDemoEventMarks)));
    for (int i = 0; i < head.GetEventMarkCount(); ++i)
        EXPECT_EQ(head.GetEventMark(i, true)->Position, static_cast<std::uint32_t>(test::kDemoEventMarks[i]));
}

}  // namespace
}  // namespace quon
