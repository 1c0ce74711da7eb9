// The binary extract: a stretch of a recording written as a new recording in the source's own layout,
// with the header's length and trigger cells moved to the stretch. The source file is only read.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/replace_file.h"
#include "document/csv_convert_info.h"
#include "document/quon_doc.h"
#include "formats/header_cells.h"
#include "resources/string_table.h"

namespace quon {

namespace {

constexpr std::size_t kHeaderBlock = 512;
constexpr std::size_t kCell = 12;
constexpr std::size_t kCopyPiece = 65536;
constexpr char kExtractRefusedText[] = "Failed to convert the file: a joined recording cannot be extracted.";

struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads exactly `size` bytes at `offset`; false on an error or at the end of the file (errno set).
bool ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// Cell n zero-filled, then the text with its terminating zero.
void ReplaceCell(std::uint8_t* block, int n, const std::string& text)
{
    std::uint8_t* cell = block + kCell * static_cast<std::size_t>(n);
    std::memset(cell, 0, kCell);
    std::memcpy(cell, text.data(), std::min(text.size(), kCell - 1));
}

}  // namespace

bool CQuonDoc::DoExtractBinaryFile(CsvConvertInfo& info, int slot, CWaveHeadInfo* given, std::int32_t)
{
    if (slot < 0 || slot >= kFileSlotCount)
        return true;
    CWaveHeadInfo& head = given ? *given : Header(slot);
    StoreFailed = 0;
    IMessageSink& messages = host_.Messages();
    const std::string source = !GetPathName().empty() ? GetPathName() : GetSlotPath(slot);
    const std::string& destination = info.OutputPath;
    IProgressSink& progress = host_.BeginProgress();
    progress.SetDetailText(destination);
    progress.SetStatusText(LoadString(27002));

    bool shown = false;
    int error = 0;
    const auto fail = [&](const std::string& path) {
        StoreFailed = 1;
        messages.Show(LoadString(20100) + "\n\n" + path, MsgIcon::Warning, MsgButtons::Ok);
        shown = true;
    };
    const auto finish = [&] {
        if (StoreFailed && !shown && error != 0) {
            std::string text = std::strerror(error);
            if (text.size() > 255)
                text.resize(255);
            messages.Show(text, MsgIcon::Error, MsgButtons::Ok);
        }
        host_.EndProgress();
        return true;
    };

    // A joined recording's first block holds its sources, not the cells an extract moves; a layout other
    // than interleaved records has no extract. Either is refused before any file is made.
    const bool flat = head.Format == DataFormat1 || head.Format == DataFormat10;
    if (!flat || head.Joined) {
        StoreFailed = 1;
        messages.Show(std::string(kExtractRefusedText) + "\n\n" + source, MsgIcon::Warning, MsgButtons::Ok);
        shown = true;
        return finish();
    }

    FdCloser in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        fail(source);
        return finish();
    }
    CReplaceFile out(kCopyPiece);
    if (!out.Create(destination)) {
        fail(destination);
        return finish();
    }

    const int blocks = head.GetHeaderBlockCount();
    const std::size_t record = static_cast<std::size_t>(std::max(0, head.RecordSize[0]));
    struct stat st {};
    const std::uint64_t fileSize = ::fstat(in.fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    const std::uint64_t dataStart = static_cast<std::uint64_t>(std::max(blocks, 0)) * kHeaderBlock;
    // The stretch never reaches beyond the recording nor beyond the records the file holds.
    std::int64_t last = std::min<std::int64_t>(info.RangeLast, static_cast<std::int64_t>(head.DataLength) - 1);
    if (record > 0 && fileSize > dataStart)
        last = std::min<std::int64_t>(last, static_cast<std::int64_t>((fileSize - dataStart) / record) - 1);
    else
        last = -1;
    const std::int64_t first = std::max<std::int64_t>(info.RangeFirst, 0);
    if (blocks < 1 || first > last) {
        StoreFailed = 1;
        out.Abandon(false);
        return finish();
    }
    const std::int64_t count = last - first + 1;

    std::vector<std::uint8_t> buffer(kCopyPiece);
    bool ok = ReadAt(in.fd, buffer.data(), kHeaderBlock, 0);
    if (ok) {
        const std::int64_t trigger = GetCellInt(std::span<const std::uint8_t>(buffer.data(), kHeaderBlock), 17);
        ReplaceCell(buffer.data(), 5, "---");
        ReplaceCell(buffer.data(), 6, std::to_string(count));
        ReplaceCell(buffer.data(), 17, std::to_string(trigger - first));
        ok = out.Write(buffer.data(), kHeaderBlock);
    }
    for (int b = 1; ok && b < blocks; ++b)
        ok = ReadAt(in.fd, buffer.data(), kHeaderBlock, static_cast<std::uint64_t>(b) * kHeaderBlock) &&
             out.Write(buffer.data(), kHeaderBlock);

    std::uint64_t left = static_cast<std::uint64_t>(count) * record;
    std::uint64_t offset = dataStart + static_cast<std::uint64_t>(first) * record;
    progress.SetRange(0, static_cast<int>(std::min<std::uint64_t>(left / kCopyPiece, 0x7FFFFFFF)));
    while (ok && left > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kCopyPiece));
        ok = ReadAt(in.fd, buffer.data(), piece, offset) && out.Write(buffer.data(), piece);
        offset += piece;
        left -= piece;
        if (piece == kCopyPiece)
            progress.StepIt();
    }
    if (!ok) {
        error = out.LastErrno() != 0 ? out.LastErrno() : errno;
        out.Abandon(false);
    } else if (!out.Close()) {
        error = out.LastErrno();
        ok = false;
    }
    if (!ok)
        StoreFailed = 1;
    return finish();
}

}  // namespace quon
