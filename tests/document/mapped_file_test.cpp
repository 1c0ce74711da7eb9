#include "document/mapped_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace quon {
namespace {

// Lines of /proc/self/maps: regions of address space this process holds.
int RegionCount()
{
    std::ifstream maps("/proc/self/maps");
    int n = 0;
    for (std::string line; std::getline(maps, line);)
        ++n;
    return n;
}

class MappedFileTest : public ::testing::Test {
protected:
    std::string Write(const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("quon-mapped-" + std::to_string(::getpid()) + "-" + std::to_string(files_.size()) + ".bin"))
                                     .string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        files_.push_back(path);
        return path;
    }
    void TearDown() override
    {
        for (const std::string& f : files_)
            std::filesystem::remove(f);
    }
    std::vector<std::string> files_;
};

// Every size maps whole and reads back as written, through the mapping and ReadAt; a mapping of 2 MiB or
// more starts on a 2 MiB boundary, where the system can map large cached folios of the file whole, and
// leaves nothing of the room it was placed in behind once unmapped.
TEST_F(MappedFileTest, MapsEverySizeWholeAndLargeOnesOnALargePageBoundary)
{
    constexpr std::size_t kLarge = std::size_t{2} << 20;
    {
        // The thread that closes the mappings' descriptors starts with the first close.
        CMappedFile first;
        ASSERT_EQ(first.Map(Write({1})), CMappedFile::Result::Mapped);
    }
    for (const std::size_t size : {std::size_t{1}, std::size_t{4097}, kLarge - 1, kLarge, kLarge + 4097, 5 * kLarge + 3}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
        const std::string path = Write(bytes);
        std::vector<std::uint8_t> last(1);
        const int regions = RegionCount();
        CMappedFile file;
        ASSERT_EQ(file.Map(path), CMappedFile::Result::Mapped);
        ASSERT_EQ(file.Size(), size);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.Data()));
        if (size >= kLarge) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(file.Data()) % kLarge, 0u);
        }
        ASSERT_TRUE(file.ReadAt(size - 1, last));
        EXPECT_EQ(last[0], bytes.back());
        // Mapped again over itself: the first mapping goes, the second reads the same.
        ASSERT_EQ(file.Map(path), CMappedFile::Result::Mapped);
        EXPECT_EQ(file.Data()[size - 1], bytes.back());
        EXPECT_TRUE(file.Unmap());
        EXPECT_FALSE(file.IsMapped());
        // No address space is left reserved around where the mapping was.
        EXPECT_EQ(RegionCount(), regions);
    }
}

TEST_F(MappedFileTest, RefusesEmptyMissingAndNonRegularFiles)
{
    CMappedFile file;
    EXPECT_EQ(file.Map(Write({})), CMappedFile::Result::OpenFailed);
    EXPECT_EQ(file.Map(Write({}) + ".missing"), CMappedFile::Result::OpenFailed);
    EXPECT_EQ(file.Map(std::filesystem::temp_directory_path().string()), CMappedFile::Result::OpenFailed);
    EXPECT_FALSE(file.IsMapped());
}

}  // namespace
}  // namespace quon
