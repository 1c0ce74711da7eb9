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

#include "common/file_range.h"
#include "common/program_end.h"
#include "common/replace_file.h"
#include "document/binary_extract.h"
#include "document/csv_convert_info.h"
#include "document/quon_doc.h"
#include "document/sample_format_table.h"
#include "formats/header_cells.h"
#include "resources/string_table.h"

namespace quon {

namespace {

// The header is counted in blocks of this many bytes, so the first sample record lies at the block
// count times 512.
constexpr std::size_t kHeaderBlock = 512;
constexpr char kExtractRefusedText[] = "Failed to convert the file: a joined recording cannot be extracted.";

// Closes the source on whichever return ends the extract. A value of -1 means nothing was opened.
// An instance must not be copied, because both copies would close the same descriptor.
struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

bool ExtractReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    return ReadFileAt(fd, offset, {static_cast<std::uint8_t*>(buffer), size});
}

// Rewrites one fixed-width text cell in place. Clearing it first removes the tail of a longer old
// text, and copying at most kCellSize - 1 bytes keeps a zero at the end. A cell that would pass
// the end of the block is left alone without any report.
void ReplaceCell(std::span<std::uint8_t> block, int n, const std::string& text)
{
    const std::size_t at = kCellSize * static_cast<std::size_t>(n);
    if (at + kCellSize > block.size())
        return;
    std::uint8_t* cell = block.data() + at;
    std::memset(cell, 0, kCellSize);
    std::memcpy(cell, text.data(), std::min<std::size_t>(text.size(), kCellSize - 1));
}

// Passes the header through the job's buffer one block at a time. The first block has its cells
// moved here, and each later one goes to the layout's callback before it is written. First and
// Last must already have their final values, since the new length and trigger are computed from
// them.
bool CopyExtractHeaderBlocks(ExtractJob& job, void (*rewrite)(ExtractJob&, std::span<std::uint8_t>, void*), void* context)
{
    const std::span<std::uint8_t> block(job.Buffer.data(), kHeaderBlock);
    if (!ExtractReadAt(job.In, block.data(), kHeaderBlock, 0))
        return false;
    // Read before the cell is overwritten below. A trigger at 1000 with a stretch from 400 becomes
    // 600; with a stretch from 1500 it becomes -500, a trigger ahead of the first sample kept.
    const std::int64_t trigger = GetCellInt(block, 17);
    ReplaceCell(block, 5, "---");
    // Both ends belong to the stretch, so 400 to 899 is 500 samples.
    ReplaceCell(block, 6, std::to_string(job.Last - job.First + 1));
    ReplaceCell(block, 17, std::to_string(trigger - job.First));
    if (!job.Out.Write(block.data(), kHeaderBlock))
        return false;
    for (int b = 1; b < job.Blocks; ++b) {
        if (!ExtractReadAt(job.In, block.data(), kHeaderBlock, static_cast<std::uint64_t>(b) * kHeaderBlock))
            return false;
        rewrite(job, block, context);
        if (!job.Out.Write(block.data(), kHeaderBlock))
            return false;
    }
    return true;
}

// Copies a plain run of bytes in pieces that fit the buffer. A count of zero succeeds without
// reading. After a failure the pieces already written stay in the output, and the caller has to
// abandon it.
bool CopyExtractBytes(ExtractJob& job, std::uint64_t offset, std::uint64_t count)
{
    while (count > 0) {
        // Ended from outside: the copy stops and is not kept.
        if (ProgramEnding())
            return false;
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, kExtractPiece));
        if (!ExtractReadAt(job.In, job.Buffer.data(), piece, offset) || !job.Out.Write(job.Buffer.data(), piece))
            return false;
        offset += piece;
        count -= piece;
        // Only full pieces step the bar, which matches a range of count / kExtractPiece rounded
        // down: a run of two and a half pieces makes two steps.
        if (piece == kExtractPiece)
            job.Progress.StepIt();
    }
    return true;
}

// The extract for layouts whose records have one fixed size and follow the header without gaps, so
// record i starts at dataStart + i * record. Last is cut to the file before the header is written,
// because the header states the length.
ExtractOutcome ExtractRecords(ExtractJob& job)
{
    const std::size_t record = static_cast<std::size_t>(std::max(0, job.Head.RecordSize[0]));
    const std::uint64_t dataStart = static_cast<std::uint64_t>(job.Blocks) * kHeaderBlock;
    // The stretch never reaches beyond the records the file holds.
    if (record == 0 || job.FileSize <= dataStart)
        return ExtractOutcome::Nothing;
    // Whole records only: 10240 bytes with two header blocks leave 9216, and at 100 bytes a record
    // that is 92 records, so Last is at most 91 and the odd 16 bytes are not copied.
    job.Last = std::min<std::int64_t>(job.Last, static_cast<std::int64_t>((job.FileSize - dataStart) / record) - 1);
    if (job.First > job.Last)
        return ExtractOutcome::Nothing;
    if (!CopyExtractHeader(job, [](ExtractJob&, std::span<std::uint8_t>) {}))
        return ExtractOutcome::Failed;
    const std::uint64_t count = static_cast<std::uint64_t>(job.Last - job.First + 1) * record;
    // The cap keeps the number of pieces within an int for the progress range.
    job.Progress.SetRange(0, static_cast<int>(std::min<std::uint64_t>(count / kExtractPiece, 0x7FFFFFFF)));
    return CopyExtractBytes(job, dataStart + static_cast<std::uint64_t>(job.First) * record, count)
               ? ExtractOutcome::Written
               : ExtractOutcome::Failed;
}

// Runs the whole extract: resolves the paths, refuses what cannot be extracted, clamps the range,
// calls the layout's own function and then keeps or abandons the output. It returns true in every
// case; the result is in StoreFailed.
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
    bool writeFailed = false;
    // Reports a file that could not be opened or created at once, and sets shown so that finish
    // does not report it again.
    const auto fail = [&](const std::string& path, const WriteError& why = {}) {
        StoreFailed = 1;
        messages.Show(WriteFailureText(LoadString(20100), path, why), MsgIcon::Warning, MsgButtons::Ok);
        shown = true;
    };
    // The common way out once progress has begun: it shows a failure not yet shown and ends the
    // progress. With neither a write failure nor an error number, as for an empty stretch, it
    // stays silent although StoreFailed is set.
    const auto finish = [&] {
        if (StoreFailed && !shown && writeFailed) {
            // The destination, why, and that nothing of the copy is there: a failed extract keeps no part.
            const bool full = IsDiskFullError(error);
            messages.Show(WriteFailureText(LoadString(full ? 20118 : 20120), destination, full ? 0 : error) + "\n\n" +
                              LoadString(20121),
                          MsgIcon::Warning, MsgButtons::Ok);
        } else if (StoreFailed && !shown && error != 0) {
            std::string text = std::strerror(error);
            if (text.size() > 255)
                text.resize(255);
            messages.Show(text, MsgIcon::Error, MsgButtons::Ok);
        }
        host_.EndProgress();
        return true;
    };

    // A joined recording's first block holds its sources, not the cells an extract moves; a layout without
    // an extract (data formats 8, 9, 13, 14) has none. Either is refused before any file is made.
    const SampleFormatEntry* format = FindSampleFormat(head);
    if (!format || !format->Extract || head.Joined) {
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
    // Created only after the source has opened, so an unreadable source leaves the destination
    // untouched.
    CReplaceFile out(kExtractPiece);
    if (!out.Create(destination)) {
        fail(destination, out.Failure());
        return finish();
    }

    struct stat st {};
    ExtractJob job{head, in.fd, out, progress};
    // A failed fstat gives size 0, which ExtractRecords answers with Nothing.
    job.FileSize = ::fstat(in.fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    job.Blocks = head.GetHeaderBlockCount();
    job.First = std::max<std::int64_t>(info.RangeFirst, 0);
    // RangeLast is inclusive: with 1000 samples it is at most 999. An empty recording gives -1,
    // which lies below First, so the layout's function is not called.
    job.Last = std::min<std::int64_t>(info.RangeLast, static_cast<std::int64_t>(head.DataLength) - 1);
    const ExtractOutcome outcome = job.Blocks < 1 || job.First > job.Last ? ExtractOutcome::Nothing : format->Extract(job);
    // The layout's function may have moved the ends of the stretch; the caller's range is then set
    // to the ends really used.
    if (job.RangeRounded) {
        info.RangeFirst = static_cast<std::int32_t>(job.First);
        info.RangeLast = static_cast<std::int32_t>(job.Last);
    }
    if (outcome == ExtractOutcome::Nothing) {
        StoreFailed = 1;
        out.Abandon(false);
        return finish();
    }
    bool ok = outcome == ExtractOutcome::Written;
    if (!ok && ProgramEnding()) {
        // The copy the end stopped leaves the destination as it was, and there is nobody to tell.
        out.Abandon(false);
        StoreFailed = 1;
        host_.EndProgress();
        return true;
    }
    if (!ok) {
        // The error numbers are taken before Abandon, whose own system calls could change errno. A
        // zero from the output means that writing reported nothing, so the failure is put down to
        // the rest of the copy.
        writeFailed = out.LastErrno() != 0;
        error = writeFailed ? out.LastErrno() : errno;
        // A failing Close counts as a write failure too, so StoreFailed stays 0 only when the
        // finished file was closed successfully.
        out.Abandon(false);
    } else if (!out.Close()) {
        error = out.LastErrno();
        writeFailed = true;
        ok = false;
    }
    if (!ok)
        StoreFailed = 1;
    return finish();
}

}  // namespace quon
