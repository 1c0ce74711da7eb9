#pragma once
// Ways a recording is lost under the program while it is open: cut short on disk, or made unreadable; and
// ways it changes under the program without a fault that a read could meet.
// A pulled-out card cannot be had in a test; the system answers a read of its lost pages with the same
// SIGBUS a shrunk file gives (BUS_ADRERR at the address read), so the test raises that signal itself, at
// an address of the mapping, on the calling thread.
#include "document/mapped_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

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
    case LostBy::Unreadable: {
        RaiseReadFault(mapped + dataOffset);
        // The card's pages fail the file's judge as well (its reads of them fail): here they give other
        // bytes, which it judges the same way.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const std::string other(static_cast<std::size_t>(size - dataOffset), '\xA5');
        const bool written = ::pwrite(fd, other.data(), other.size(), static_cast<off_t>(dataOffset)) ==
                             static_cast<ssize_t>(other.size());
        ::close(fd);
        return written;
    }
    }
    return false;
}

// Ways a recording changes while it is open that no read faults on: it is cut within its last page (the
// rest of the page reads as zeros), written over in place at its size or longer (the mapping shows the new
// bytes), renamed over or deleted (the mapping keeps the old file).
enum class ChangedBy { CutInLastPage, WrittenOverAtItsSize, WrittenOverLonger, RenamedOver, Deleted };

inline const char* ChangedByName(ChangedBy by)
{
    switch (by) {
    case ChangedBy::CutInLastPage:
        return "cut within its last page";
    case ChangedBy::WrittenOverAtItsSize:
        return "written over at its size";
    case ChangedBy::WrittenOverLonger:
        return "written over by a longer file";
    case ChangedBy::RenamedOver:
        return "renamed over";
    case ChangedBy::Deleted:
        return "deleted";
    }
    return "";
}

// Sets the file's modification time years back, as a recording's is, so that a change made at once still
// gives it another one (the system's clock for file times is coarse).
inline bool DateBack(const std::string& path)
{
    const struct timespec times[2] = {{1577836800, 0}, {1577836800, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// Changes the recording at `path`, whose sample data start at `dataOffset`, as a copy of another recording
// of the same layout would (every sample byte another); false when it cannot (a cut within its last page
// needs a last page that holds at least 2 bytes of it).
inline bool ChangeRecordingNow(ChangedBy by, const std::string& path, std::uint64_t dataOffset);

// The same, once the last answer of the file is no longer one that a window takes as its state without
// asking (a change within that moment is found by the next ask after it).
inline bool ChangeRecording(ChangedBy by, const std::string& path, std::uint64_t dataOffset)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(CMappedFile::kFreshMs + 10));
    return ChangeRecordingNow(by, path, dataOffset);
}

inline bool ChangeRecordingNow(ChangedBy by, const std::string& path, std::uint64_t dataOffset)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.size() <= dataOffset)
        return false;
    for (std::size_t i = dataOffset; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    const auto writeTo = [&bytes](const std::string& to) {
        std::ofstream out(to, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out.flush());
    };
    switch (by) {
    case ChangedBy::CutInLastPage: {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t inLastPage = (bytes.size() - 1) % page + 1;
        if (inLastPage < 2)
            return false;
        return ::truncate(path.c_str(), static_cast<off_t>(bytes.size() - inLastPage / 2)) == 0;
    }
    case ChangedBy::WrittenOverAtItsSize:
        return writeTo(path);
    case ChangedBy::WrittenOverLonger:
        bytes.append(bytes, dataOffset, std::string::npos);
        return writeTo(path);
    case ChangedBy::RenamedOver:
        return writeTo(path + ".new") && std::rename((path + ".new").c_str(), path.c_str()) == 0;
    case ChangedBy::Deleted:
        return ::unlink(path.c_str()) == 0;
    }
    return false;
}

}  // namespace quon::test
