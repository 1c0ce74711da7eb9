#include "fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/repeatable_runs.h"

namespace quon::fuzz {
namespace {

// Set before the fuzzer starts: it is steered by the code each input reaches, which must not depend on
// the pace of threads or on the time a run takes.
[[maybe_unused]] const bool g_repeatable = (SetRepeatableRuns(true), true);

}  // namespace

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = tmp && *tmp ? tmp : "/tmp";
        // A run with a temporary folder of its own (CI's) takes one name, so that the real path of every
        // file it writes is the same in every run; beside other runs, a name of its own.
        std::string pattern = base + "/quonfuzz";
        if (::mkdir(pattern.c_str(), 0700) != 0) {
            pattern = base + "/quonfuzz.XXXXXX";
            if (!::mkdtemp(pattern.data()))
                std::abort();
        }
        // The folder goes with the process; a crash leaves it for the finding's reproduction.
        static struct Remover {
            std::string path;
            ~Remover() { std::error_code e; std::filesystem::remove_all(path, e); }
        } remover{pattern};
        // The files are named relative to the folder, so that the paths the readers see, store and compare
        // are the same on every machine and in every run: the fuzzer's choices then depend only on its seed.
        if (::chdir(pattern.c_str()) != 0)
            std::abort();
        return std::string(".");
    }();
    return folder;
}

std::string WriteScratch(const std::string& name, std::span<const std::uint8_t> bytes)
{
    const std::string path = ScratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        std::abort();
    return path;
}

std::string ReadScratch(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::span<const std::uint8_t>> SplitFiles(std::span<const std::uint8_t> bytes, std::size_t most)
{
    std::vector<std::span<const std::uint8_t>> files;
    while (files.size() + 1 < most) {
        const auto at = std::search(bytes.begin(), bytes.end(), kNextFile.begin(), kNextFile.end(),
                                    [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
        if (at == bytes.end())
            break;
        const auto n = static_cast<std::size_t>(at - bytes.begin());
        files.push_back(bytes.first(n));
        bytes = bytes.subspan(n + kNextFile.size());
    }
    files.push_back(bytes);
    return files;
}

void RemoveScratch(const std::string& path)
{
    std::error_code e;
    std::filesystem::remove(path, e);
}

}  // namespace quon::fuzz
