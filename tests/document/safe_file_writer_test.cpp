// A file written by its temporary beside a name the program claimed (a joined file): the complete file was
// closed before its rename onto the claim, which let its lock go, and a sweep of the folder in that moment
// took it for what a killed writer left and removed it; the write then failed.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/replace_file.h"
#include "document/safe_file_writer.h"
#include "support/scratch_dir.h"

namespace quon::test {
namespace {

std::atomic<bool> tempStayed{false};

void SweepBeforeRename(const std::string& temp)
{
    SweepTemporaries(std::filesystem::path(temp).parent_path().string());
    tempStayed = std::filesystem::exists(temp);
}

TEST(SafeFileWriterTest, ASweepJustBeforeTheRenameOntoAClaimLeavesTheCompleteFile)
{
    ScratchDir dir;
    const std::string path = dir.Path("joined.MEM");
    // Named temporaries, as where the folder cannot hold a file without a name.
    CSafeFileWriter::TestProbe probe;
    probe.unnamed = false;
    CSafeFileWriter::SetTestProbe(probe);
    SetRenameProbe(SweepBeforeRename);
    bool committed = false;
    {
        CSafeFileWriter writer;
        if (writer.Open(path, CSafeFileWriter::Target::Exclusive) && writer.Write("joined", 6))
            committed = writer.Commit();
    }
    SetRenameProbe(nullptr);
    CSafeFileWriter::SetTestProbe({});
    EXPECT_TRUE(tempStayed.load());
    EXPECT_TRUE(committed);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "joined");
    EXPECT_EQ(EntriesOf(dir.Folder().string()), std::vector<std::string>{"joined.MEM"});
}

}  // namespace
}  // namespace quon::test
