#pragma once
// Ways a recording is lost under the program while it is open: cut short on disk, or made unreadable.
// A pulled-out card cannot be had in a test; the system answers a read of its lost pages with the same
// SIGBUS a shrunk file gives (BUS_ADRERR at the address read), so the test raises that signal itself, at
// an address of the mapping, on the calling thread.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace quon::test {

enum class LostBy { CutToHeader, CutInData, Unreadable };

inline const char* LostByName(LostBy by)
{
    switch (by) {
    case LostBy::CutToHeader:
        return "cut to its header";
    case LostBy::CutInData:
        return "cut in its data";
    case LostBy::Unreadable:
        return "unreadable";
    }
    return "";
}

// The fault a read of `address` in a file mapping raises when the file's page cannot be had.
inline void RaiseReadFault(const void* address)
{
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    info.si_signo = SIGBUS;
    info.si_code = BUS_ADRERR;
    info.si_addr = const_cast<void*>(address);
    ::syscall(SYS_rt_tgsigqueueinfo, ::getpid(), ::gettid(), SIGBUS, &info);
}

// Loses the recording at `path`, whose sample data start at `dataOffset` and whose mapping starts at
// `mapped`: the file is cut to its header or to the middle of its data, or its data's pages fault as a
// pulled card's would.
inline bool LoseRecording(LostBy by, const std::string& path, std::uint64_t dataOffset, std::uint64_t size,
                          const std::uint8_t* mapped)
{
    switch (by) {
    case LostBy::CutToHeader:
        return ::truncate(path.c_str(), static_cast<off_t>(dataOffset)) == 0;
    case LostBy::CutInData:
        return ::truncate(path.c_str(), static_cast<off_t>(dataOffset + (size - dataOffset) / 2)) == 0;
    case LostBy::Unreadable:
        RaiseReadFault(mapped + dataOffset);
        return true;
    }
    return false;
}

}  // namespace quon::test
