#include "document/file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/fixed_field.h"
#include "common/read_up_to.h"
#include "formats/header_cells.h"
#include "resources/string_table.h"

namespace quon {

namespace {

constexpr std::size_t kFirstBlockSize = 512;
using FirstBlock = std::array<std::uint8_t, kFirstBlockSize>;

using ReadResult = LeadingRead;

// A folder opens for reading here, but it is no file: it counts as a file that cannot be opened, and errno
// says why.
bool IsFolder(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    errno = EISDIR;
    return true;
}

// The first block of the file; what lies beyond the end of a shorter file reads as zero bytes. Opened
// without waiting, so that a pipe given as a file answers at once instead of blocking the program. A failure
// leaves the system's reason in `error`.
ReadResult ReadFirstBlock(const std::string& path, FirstBlock& block, int& error)
{
    block.fill(0);
    error = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return ReadResult::OpenFailed;
    }
    if (IsFolder(fd)) {
        error = errno;
        ::close(fd);
        return ReadResult::OpenFailed;
    }
    const bool failed = ReadUpTo(fd, block) < 0;
    if (failed)
        error = errno;
    ::close(fd);
    return failed ? ReadResult::ReadFailed : ReadResult::Read;
}

WaveFileKind CheckFirstBlock(const std::string& path, ReadResult read, int error, const FirstBlock& block, bool show,
                             IMessageSink& messages);

}  // namespace

LeadingRead ReadLeadingBytes(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (fd < 0 || IsFolder(fd))
        return LeadingRead::OpenFailed;
    bytes.resize(limit);
    // A read error once the first block is in only ends the bytes: the check has what it reads.
    const std::size_t first = std::min(limit, kFirstBlockSize);
    std::size_t total = 0;
    while (total < limit) {
        const ssize_t n = ::read(fd, bytes.data() + total, limit - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && total < first) {
            bytes.clear();
            return LeadingRead::ReadFailed;
        }
        if (n <= 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    bytes.resize(total);
    return LeadingRead::Read;
}

WaveFileKind CheckFileBytes(const std::string& path, LeadingRead read, std::span<const std::uint8_t> leading, bool show,
                            IMessageSink& messages, int error)
{
    FirstBlock block{};
    if (read == LeadingRead::Read)
        std::copy_n(leading.begin(), std::min(leading.size(), block.size()), block.begin());
    return CheckFirstBlock(path, read, error, block, show, messages);
}

namespace {

bool StartsWith(const FirstBlock& block, const char* text, std::size_t n)
{
    return std::memcmp(block.data(), text, n) == 0;
}

WaveFileKind CheckFirstBlock(const std::string& path, ReadResult read, int error, const FirstBlock& block, bool show,
                             IMessageSink& messages)
{
    const auto say = [&](const std::string& text) {
        if (show)
            messages.Show(text, MsgIcon::Warning, MsgButtons::Ok);
    };
    // What the system said, after the path, as a failed header rewrite says it.
    const std::string reason = error != 0 ? "\n\n" + std::string(std::strerror(error)) : std::string();
    switch (read) {
    case ReadResult::OpenFailed:
        say(LoadString(20100) + "\n\n" + path + reason);
        return WaveFileRefused;
    case ReadResult::ReadFailed:
        messages.Show(LoadString(20104) + (reason.empty() ? std::string() : "\n\n" + path + reason), MsgIcon::Warning,
                      MsgButtons::Ok);
        return WaveFileRefused;
    case ReadResult::Read:
        break;
    }
    const std::span<const std::uint8_t> cells(block);
    if (StartsWith(block, "HW", 2)) {
        const std::string model = GetCellText(cells, 2);
        if (model != "6121") {
            say(FormatString(20102, model));
            return WaveFileRefused;
        }
        const std::string function = GetCellText(cells, 4);
        if (function != "MEM" && function != "RMS_REC") {
            say(FormatString(20103, function));
            return WaveFileRefused;
        }
        if (GetCellInt(cells, 6) == 0) {
            say(LoadString(20122));
            return WaveFileRefused;
        }
        return WaveFileRecording;
    }
    if (StartsWith(block, "TAVIK6110", 9)) {
        say(FormatString(20102, "6110/6113"));
        return WaveFileRefused;
    }
    WaveFileKind kind = WaveFileRefused;
    if (StartsWith(block, "HLW", 3))
        kind = WaveFileRealTimeWave;
    else if (StartsWith(block, "HLS", 3))
        kind = WaveFileRealTimeSettings;
    else if (StartsWith(block, "HPW", 4) && GetCellInt(cells, 1) == 1)
        return WaveFileRecording;  // the program's own joined file
    say(FormatString(20101, path));
    return kind;
}

}  // namespace

WaveFileKind CheckFile(const std::string& path, bool show, IMessageSink& messages)
{
    FirstBlock block;
    int error = 0;
    const ReadResult read = ReadFirstBlock(path, block, error);
    return CheckFirstBlock(path, read, error, block, show, messages);
}

std::string GetWaveFileFunction(const std::string& path, std::string& mode)
{
    FirstBlock block;
    int error = 0;
    if (ReadFirstBlock(path, block, error) != ReadResult::Read)
        return {};
    const std::span<const std::uint8_t> cells(block);
    if (StartsWith(block, "HW", 2)) {
        mode = GetCellText(cells, 15);
        return GetCellText(cells, 4);
    }
    mode.clear();
    if (StartsWith(block, "TAVIK6110", 9))
        return FieldToString(block.data() + 17, 3);
    return {};
}

}  // namespace quon
