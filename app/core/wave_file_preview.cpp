/*
 * Builds the preview texts of a recording from a fixed-size piece at the start of its file.
 * ReadWaveFilePreview reads the piece, and MakeWaveFilePreview takes it as 12-byte text cells
 * addressed by number. A short piece, an unknown tag or another machine text gives a default
 * preview, with no separate error.
 */
#include "app/core/wave_file_preview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace quon {
namespace {

constexpr std::size_t kCellWidth = 12;

// The text from cell n up to its first zero byte within the bytes read.
std::string CellText(std::span<const std::uint8_t> head, int n)
{
    // Cell 2 starts at byte 24. Only the start is bound to the cell grid: a text may run on into
    // the next cells, as the 32 flags from cell 34 do.
    const std::size_t start = kCellWidth * static_cast<std::size_t>(n);
    if (start >= head.size())
        return {};
    std::string text;
    for (std::size_t i = start; i < head.size() && head[i] != 0; ++i)
        text += static_cast<char>(head[i]);
    return text;
}

bool HasKnownTag(std::span<const std::uint8_t> head)
{
    static constexpr const char* kTags[] = {"HW", "HIS", "HIM", "HIRM", "HIRMM", "HIRMMS", "HF"};
    for (const char* tag : kTags) {
        const std::size_t n = std::strlen(tag);
        // The length is compared first so that memcmp does not read past a short head.
        if (head.size() >= n && std::memcmp(head.data(), tag, n) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::string SavedChannelList(const std::string& flags, int first, int last)
{
    std::string out;
    // Positions count from 1, and a flag text shorter than `last` ends the list early: "1011" from
    // 1 to 4 gives " 1,3,4".
    for (int pos = first; pos <= last && pos <= static_cast<int>(flags.size()); ++pos) {
        if (flags[static_cast<std::size_t>(pos - 1)] == '0')
            continue;
        out += (out.empty() ? " " : ",") + std::to_string(pos);
    }
    return out;
}

std::string SavedLogicList(const std::string& flags)
{
    std::string out;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i] == '0')
            continue;
        out += out.empty() ? " " : ",";
        // The first flag is A, so "101" gives " A,C".
        out += static_cast<char>('A' + i);
    }
    return out;
}

WaveFilePreview MakeWaveFilePreview(std::span<const std::uint8_t> head, const std::string& name)
{
    WaveFilePreview p;
    // Must come before first(), which requires at least that many bytes.
    if (head.size() < kPreviewBytes)
        return p;
    head = head.first(kPreviewBytes);
    if (!HasKnownTag(head) || CellText(head, 2) != "6121")
        return p;
    p.caption = name;
    p.title = " " + CellText(head, 29);
    p.machine = CellText(head, 2) + " ";
    p.function = CellText(head, 4) + " ";
    p.shot = CellText(head, 5) + " ";
    p.dataCount = "(" + CellText(head, 6) + ") ";
    p.timePerDiv = CellText(head, 11) + " ";
    p.sampling = "(" + CellText(head, 12) + ") ";
    p.triggerDate = CellText(head, 7) + " ";
    p.triggerTime = CellText(head, 8) + " ";
    // One flag text serves both analog lists, 1 to 16 and 17 to 32.
    const std::string analog = CellText(head, 34);
    p.analog1 = SavedChannelList(analog, 1, 16);
    p.analog2 = SavedChannelList(analog, 17, 32);
    p.logic = SavedLogicList(CellText(head, 39));
    return p;
}

WaveFilePreview ReadWaveFilePreview(const std::string& path, const std::string& name)
{
    if (path.empty())
        return {};
    // Without waiting: a pipe selected in the dialog must not block it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat st {};
    std::array<std::uint8_t, kPreviewBytes> head{};
    std::size_t total = 0;
    // Checked on the open descriptor, so the file tested is the file read; anything but a regular
    // file leaves total at 0.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // read may return fewer bytes than asked, so it is repeated until the piece is full, the
        // file ends or an error comes.
        while (total < head.size()) {
            const ssize_t n = ::read(fd, head.data() + total, head.size() - total);
            if (n <= 0)
                break;
            total += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    // The span covers only the bytes read, so a short file fails the size check instead of being
    // parsed with the zeros after them.
    return MakeWaveFilePreview(std::span(head.data(), total), name);
}

}  // namespace quon
