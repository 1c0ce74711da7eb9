#include "common/file_system_kind.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <sys/vfs.h>

namespace quon {

namespace {

// The magic numbers of statfs' f_type for the file systems that renumber their files at each mount.
constexpr long kMsdosMagic = 0x4d44;       // vfat, msdos
constexpr long kExfatMagic = 0x2011BAB0;   // the kernel's exFAT driver
constexpr long kFuseMagic = 0x65735546;    // exfat-fuse, fusefat and every other FUSE file system

// 0: the system's answer; 1: numbers last; 2: they do not.
std::atomic<int> testAnswer{0};

// Whether the file system that `ask` (fstatfs or statfs) describes is a card's (or FUSE); false where the
// system cannot say.
template <typename Ask>
bool OnACard(Ask&& ask)
{
    if (const int test = testAnswer.load())
        return test == 2;
    struct statfs fs {};
    int result;
    do
        result = ask(fs);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        return false;
    const long type = static_cast<long>(fs.f_type);
    return type == kMsdosMagic || type == kExfatMagic || type == kFuseMagic;
}

}  // namespace

bool InodeNumbersLast(int fd)
{
    return !OnACard([fd](struct statfs& fs) { return ::fstatfs(fd, &fs); });
}

bool KeepsOwners(int fd)
{
    return !OnACard([fd](struct statfs& fs) { return ::fstatfs(fd, &fs); });
}

bool KeepsOwnersAt(const std::string& path)
{
    return !OnACard([&path](struct statfs& fs) { return ::statfs(path.c_str(), &fs); });
}

std::optional<bool> SetTestInodeNumbersLast(std::optional<bool> last)
{
    const int before = testAnswer.exchange(last ? (*last ? 1 : 2) : 0);
    return before == 0 ? std::nullopt : std::optional<bool>(before == 1);
}

}  // namespace quon
