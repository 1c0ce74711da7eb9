/*
 * Gives a test a temporary folder that lives as long as one object, and lets it list that folder
 * or probe what its file system supports.
 */
#include "support/scratch_dir.h"

#include "common/replace_file.h"

#include <unistd.h>

#include <algorithm>
#include <random>
#include <system_error>

namespace quon::test {

ScratchDir::ScratchDir()
{
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("quon-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
}

ScratchDir::~ScratchDir()
{
    // With an error code, remove_all reports a failed removal there instead of throwing, and an
    // exception leaving a destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool HoldsUnnamedFiles(const std::string& folder)
{
    const int fd = OpenUnnamedBeside(folder + "/probe");
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}  // namespace quon::test
