#include "document/file_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/fixed_field.h"
#include "formats/header_cells.h"
#include "resources/string_table.h"

namespace quon {

namespace {

constexpr std::size_t kFirstBlockSize = 512;
using FirstBlock = std::array<std::uint8_t, kFirstBlockSize>;

enum class ReadResult { Read, OpenFailed, ReadFailed };

// The first block of the file; what lies beyond the end of a shorter file reads as zero bytes. Opened
// without waiting, so that a pipe given as a file answers at once instead of blocking the program.
ReadResult ReadFirstBlock(const std::string& path, FirstBlock& block)
{
    block.fill(0);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return ReadResult::OpenFailed;
    std::size_t total = 0;
    bool failed = false;
    while (total < block.size()) {
        const ssize_t n = ::read(fd, block.data() + total, block.size() - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return failed ? ReadResult::ReadFailed : ReadResult::Read;
}

bool StartsWith(const FirstBlock& block, const char* text, std::size_t n)
{
    return std::memcmp(block.data(), text, n) == 0;
}

}  // namespace

WaveFileKind CheckFile(const std::string& path, bool show, IMessageSink& messages)
{
    FirstBlock block;
    const auto say = [&](const std::string& text) {
        if (show)
            messages.Show(text, MsgIcon::Warning, MsgButtons::Ok);
    };
    switch (ReadFirstBlock(path, block)) {
    case ReadResult::OpenFailed:
        say(LoadString(20100) + "\n\n" + path);
        return WaveFileRefused;
    case ReadResult::ReadFailed:
        messages.Show(LoadString(20104), MsgIcon::Warning, MsgButtons::Ok);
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

std::string GetWaveFileFunction(const std::string& path, std::string& mode)
{
    FirstBlock block;
    if (ReadFirstBlock(path, block) != ReadResult::Read)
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
