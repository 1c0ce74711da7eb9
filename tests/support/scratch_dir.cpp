#include "support/scratch_dir.h"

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
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace quon::test
