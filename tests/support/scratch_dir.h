#pragma once
// A folder of its own under the system's temporary folder for one test, removed with everything in it when
// the test ends.
#include <filesystem>
#include <string>
#include <vector>

namespace quon::test {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Folder() const { return dir_; }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

// The names in `folder`, sorted: what a test expects to find there, and nothing left beside it.
std::vector<std::string> EntriesOf(const std::string& folder);

// Whether `folder` holds files without a name, which leave nothing when their writer dies.
bool HoldsUnnamedFiles(const std::string& folder);

}  // namespace quon::test
