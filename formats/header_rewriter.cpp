#include "formats/header_rewriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "formats/data_format_table.h"
#include "formats/header_cells.h"
#include "formats/header_field_writer.h"
#include "formats/header_journal.h"
#include "formats/journal_record.h"
#include "formats/unit_escape.h"
#include "resources/string_table.h"

namespace quon {

namespace {

constexpr int kFailedToOpenFile = 20100;
// No recorder writes a header anywhere near this many blocks; a count beyond it is damage.
constexpr std::uint64_t kMaxHeaderBlocks = 100000;

using Block = std::span<std::uint8_t>;

// The tag: the block's first 12 bytes up to the first zero byte.
std::string_view Tag(std::span<const std::uint8_t> block)
{
    const auto* p = reinterpret_cast<const char*>(block.data());
    const std::size_t n = std::min<std::size_t>(kCellSize, block.size());
    const void* zero = std::memchr(p, 0, n);
    return {p, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : n};
}

bool TagIs(std::span<const std::uint8_t> block, std::initializer_list<std::string_view> tags)
{
    const std::string_view tag = Tag(block);
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Format 1 keeps the recorders' one-byte unit codes in its texts; the model holds them as escapes.
std::string Narrow(const std::string& text)
{
    return EncodeUnitCodes(text, false);
}

struct ParameterLayout {
    std::string_view prefix;
    char byte8;
    int capacity;   // channels per block
    std::size_t on;
    std::array<std::size_t, 6> floats;  // ratio, offset, input 1, input 2, output 1, output 2
    std::size_t unit;
    bool comments;  // the 6121 block also holds the comments
};

constexpr std::array<ParameterLayout, 3> kParameterLayouts = {{
    {"HPV6112", '2', 8, 96, {104, 136, 168, 200, 232, 264}, 296, false},
    {"HPV6109", '1', 4, 212, {216, 232, 248, 264, 280, 296}, 312, false},
    {"HPV6121", '1', 2, 30, {36, 44, 52, 60, 68, 76}, 84, true},
}};

// The text blocks of the tagged formats that pad their texts with blanks.
class PaddedTextRewriter {
public:
    explicit PaddedTextRewriter(const CWaveHeadInfo& head)
        : head_(head),
          w_(static_cast<std::size_t>(std::max(0, head.GetTitleMaxLength()))),
          u_(static_cast<std::size_t>(std::max(0, head.GetUnitMaxLength())))
    {
    }

    bool Title(Block block) const
    {
        HeaderFieldWriter f(block);
        f.PaddedText(348, 48, Narrow(head_.Title), w_);
        return f.Ok();
    }

    // A channel that is out of range or not stored is skipped; the walk goes on.
    bool Channel(Block block) const
    {
        const AnalogChInfo* ch = head_.Analog(GetCellInt(block, 1) - 1);
        if (!ch || !ch->Saved)
            return true;
        HeaderFieldWriter f(block);
        f.PaddedText(204, 48, Narrow(ch->Comment), w_);
        f.ScalingStateText(252, 12, ch->ScalingOn);
        f.PaddedText(264, 12, Narrow(ch->ScalingUnit), u_);
        f.NumberText(276, 12, ch->ScalingRatio);
        f.NumberText(288, 12, ch->ScalingOffset);
        return f.Ok();
    }

    bool Logic(Block block) const
    {
        const LogicUnitInfo* unit = head_.Logic(static_cast<int>(block[12]) - 'A');
        if (!unit)
            return true;
        HeaderFieldWriter f(block);
        for (std::size_t k = 0; k < kLogicBitsPerUnit; ++k)
            f.PaddedText(144 + 48 * k, 48, Narrow(unit->LogicCh[k].Comment), w_);
        return f.Ok();
    }

private:
    const CWaveHeadInfo& head_;
    std::size_t w_;
    std::size_t u_;
};

class Rewriter6112 {
public:
    explicit Rewriter6112(const CWaveHeadInfo& head)
        : head_(head),
          w_(static_cast<std::size_t>(std::max(0, head.GetTitleMaxLength()))),
          u_(static_cast<std::size_t>(std::max(0, head.GetUnitMaxLength())))
    {
    }

    // False for a block that may not stand here or a field that cannot be written.
    bool Apply(Block block, std::size_t index)
    {
        bool handled = false;
        const bool ok = RewritePaddedTextBlock(head_, block, index, handled);
        if (handled)
            return ok;
        const std::string_view tag = Tag(block);
        if (tag.starts_with("HPV"))
            return Parameter2(block);
        if (tag.starts_with("HPF6121_1") && block[8] == '1')
            return Parameter(block);
        return true;
    }

private:
    bool Parameter(Block block) const
    {
        HeaderFieldWriter f(block);
        f.PaddedText(77, w_ + 1, Narrow(head_.Title), w_);
        if (const LogicUnitInfo* unit = head_.Logic(0))
            for (std::size_t k = 0; k < kLogicBitsPerUnit; ++k)
                f.PaddedText(344 + 41 * k, w_ + 1, Narrow(unit->LogicCh[k].Comment), w_);
        return f.Ok();
    }

    bool Parameter2(Block block) const
    {
        const std::string_view tag = Tag(block);
        const auto layout = std::find_if(kParameterLayouts.begin(), kParameterLayouts.end(), [&](const ParameterLayout& l) {
            return tag.starts_with(l.prefix) && block[8] == static_cast<std::uint8_t>(l.byte8);
        });
        if (layout == kParameterLayouts.end())
            return true;
        const int group = static_cast<int>(block[9]) - '1';
        HeaderFieldWriter f(block);
        // Channels past the block's capacity have no room in it and are not written.
        for (int j = 0; j < layout->capacity; ++j) {
            const AnalogChInfo* ch = group >= 0 ? head_.Analog(8 * group + j) : nullptr;
            if (!ch || !ch->Saved)
                continue;
            const auto jj = static_cast<std::size_t>(j);
            const auto on = static_cast<std::uint8_t>(layout->comments ? (ch->ScalingOn != 0 ? 3 : 0) : ch->ScalingOn & 0xFF);
            f.Byte(layout->on + jj, on);
            const std::array<double, 6> values = {ch->ScalingRatio,  ch->ScalingOffset,  ch->ScalingInput1,
                                                  ch->ScalingInput2, ch->ScalingOutput1, ch->ScalingOutput2};
            for (std::size_t i = 0; i < values.size(); ++i)
                f.BigEndianFloat(layout->floats[i] + 4 * jj, values[i]);
            f.PaddedText(layout->unit + 8 * jj, u_ + 1, Narrow(ch->ScalingUnit), u_);
            if (layout->comments)
                f.PaddedText(124 + 41 * jj, w_ + 1, Narrow(ch->Comment), w_);
        }
        return f.Ok();
    }

    const CWaveHeadInfo& head_;
    std::size_t w_;
    std::size_t u_;
};

const DataFormatEntry* Rewritable(const CWaveHeadInfo& header)
{
    const DataFormatEntry* entry = FindDataFormat(header.Format);
    return entry && entry->Rewrite && entry->HeaderBlocks ? entry : nullptr;
}

std::uint64_t HeaderBlockCount(const CWaveHeadInfo& header)
{
    const DataFormatEntry* entry = Rewritable(header);
    return entry ? entry->HeaderBlocks(header) : 0;
}

// Puts the journaled blocks back after a failed write; the journal goes only once they are on disk.
void Undo(int fd, const std::string& journalPath, const HeaderJournal& journal)
{
    for (const JournalBlock& block : journal.Blocks)
        if (!WriteFileAt(fd, std::uint64_t{block.Index} * kHeaderBlockSize, block.Old))
            return;
    if (::fdatasync(fd) == 0)
        RemoveHeaderJournal(journalPath, nullptr, fd);
}

bool Interrupted(const RewriteInterruption& interrupt, RewriteStep step)
{
    return interrupt && interrupt(step);
}

}  // namespace

HeaderFingerprint TakeUnhashedHeaderFingerprint(const CWaveHeadInfo& header, std::uint64_t fileSize)
{
    HeaderFingerprint fingerprint;
    const std::uint64_t n = HeaderBlockCount(header);
    if (n == 0 || n > kMaxHeaderBlocks || n * kHeaderBlockSize > fileSize)
        return fingerprint;
    fingerprint.Valid = true;
    fingerprint.FileSize = fileSize;
    fingerprint.BlockCount = static_cast<std::uint32_t>(n);
    return fingerprint;
}

HeaderFingerprint TakeHeaderFingerprint(const CWaveHeadInfo& header, std::span<const std::uint8_t> file)
{
    HeaderFingerprint fingerprint = TakeUnhashedHeaderFingerprint(header, file.size());
    if (fingerprint.Valid)
        fingerprint.Hash = HashHeaderBytes(file.first(std::size_t{fingerprint.BlockCount} * kHeaderBlockSize));
    return fingerprint;
}

bool RewritePaddedTextBlock(const CWaveHeadInfo& header, std::span<std::uint8_t> block, std::size_t index, bool& handled)
{
    const PaddedTextRewriter rewriter(header);
    handled = true;
    if (TagIs(block, {"HW"}))
        return index == 0 && rewriter.Title(block);
    if (TagIs(block, {"HC", "HU"}))
        return rewriter.Channel(block);
    if (TagIs(block, {"HL", "HG"}))
        return rewriter.Logic(block);
    handled = false;
    return true;
}

bool RewritePlainTextBlock(const CWaveHeadInfo& header, std::span<std::uint8_t> block, std::size_t index, bool& handled)
{
    PlainTextLayout layout;
    layout.Text = static_cast<std::size_t>(std::max(0, header.GetTitleMaxLength()));
    layout.Unit = static_cast<std::size_t>(std::max(0, header.GetUnitMaxLength()));
    layout.ChannelSlot = [](std::span<const std::uint8_t> b) { return GetCellInt(b, 1) - 1; };
    // Format 11 names a logic block's unit by a group digit and a letter.
    layout.LogicUnit = [](const CWaveHeadInfo& h, std::span<const std::uint8_t> b) {
        return h.Format == DataFormat11 ? 4 * (static_cast<int>(b[13]) - '0') + (static_cast<int>(b[14]) - 'A')
                                        : static_cast<int>(b[12]) - 'A';
    };
    return RewritePlainTextBlock(header, block, index, handled, layout);
}

bool RewritePlainTextBlock(const CWaveHeadInfo& header, std::span<std::uint8_t> block, std::size_t index, bool& handled,
                           const PlainTextLayout& layout)
{
    const std::size_t w = layout.Text;
    const std::size_t u = layout.Unit;
    handled = true;
    HeaderFieldWriter f(block);
    if (TagIs(block, {"HW"})) {
        if (index != 0)
            return false;
        f.PlainText(348, 48, Narrow(header.Title), w);
        return f.Ok();
    }
    // A channel or unit that is out of range or not stored is skipped; the walk goes on.
    if (TagIs(block, {"HC", "HU"})) {
        const AnalogChInfo* ch = header.Analog(layout.ChannelSlot(block));
        if (!ch || !ch->Saved)
            return true;
        f.PlainText(204, 48, Narrow(ch->Comment), w);
        f.ScalingStateText(252, 12, ch->ScalingOn);
        f.PlainText(264, 12, Narrow(ch->ScalingUnit), u);
        f.NumberText(276, 12, ch->ScalingRatio);
        f.NumberText(288, 12, ch->ScalingOffset);
        return f.Ok();
    }
    if (TagIs(block, {"HL", "HG"})) {
        const int unitNumber = layout.LogicUnit(header, block);
        const LogicUnitInfo* unit = unitNumber >= 0 ? header.Logic(unitNumber) : nullptr;
        if (!unit)
            return true;
        for (std::size_t k = 0; k < kLogicBitsPerUnit; ++k)
            f.PlainText(144 + 48 * k, 48, Narrow(unit->LogicCh[k].Comment), w);
        return f.Ok();
    }
    handled = false;
    return true;
}

bool IsTaggedHeader(std::span<const std::uint8_t> headerBytes)
{
    const std::size_t n = headerBytes.size() / kHeaderBlockSize;
    if (n == 0)
        return false;
    const std::span<const std::uint8_t> first = headerBytes.first(kHeaderBlockSize);
    return TagIs(first, {"HW"}) && GetCellInt(first, 1) == static_cast<std::int32_t>(n);
}

bool RewriteWaveFileHeader6112(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes)
{
    if (header.Format != DataFormat1 && header.Format != DataFormat10)
        return false;
    Rewriter6112 rewriter(header);
    const std::size_t n = headerBytes.size() / kHeaderBlockSize;
    for (std::size_t b = 0; b < n; ++b)
        if (!rewriter.Apply(headerBytes.subspan(b * kHeaderBlockSize, kHeaderBlockSize), b))
            return false;
    return true;
}

bool RewriteWaveFileHeader(const CWaveHeadInfo& header, const std::string& path, HeaderFingerprint& fingerprint,
                           IMessageSink* messages, const RewriteInterruption& interrupt, std::string* reason)
{
    // The system's reason for the last file error, taken before anything else can change errno.
    const auto failed = [reason, &path](int error) {
        if (reason && error != 0)
            *reason = std::strerror(error);
        // Only the journal's create, under each of its names in turn, fails so: "File exists" would name
        // none of the files in the way.
        if (reason && error == EEXIST) {
            *reason = kJournalNamesTakenText;
            for (const std::string& taken : TakenHeaderJournalNames(path))
                *reason += "\n" + taken;
            *reason += std::string("\n\n") + kJournalNamesTakenAdvice;
        }
        return false;
    };
    // A joined recording holds each source's own header after its first block; its block count does not
    // describe them, so it is refused rather than half written.
    const DataFormatEntry* format = Rewritable(header);
    if (!format || header.Joined)
        return false;
    // The journal record's lock, held elsewhere, costs the whole save one wait.
    const JournalRecordWaitBound recordWait;

    ScopedFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    const int openError = fd.get() < 0 ? errno : 0;
    struct stat st {};
    // A file without any write permission is honoured as read-only even where the user could override it.
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        if (messages)
            messages->Show(LoadString(kFailedToOpenFile) + "\n\n" + path);
        return failed(openError != 0 ? openError : EACCES);
    }
    if (RecoverHeaderJournal(path, fd.get()) == JournalRecovery::Failed)
        return failed(errno);

    // Plan: read the header as it is now and check that it is the one the edits were made on.
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t n = HeaderBlockCount(header);
    // A file replaced or written over since it was loaded: the user is told so, never "failed" alone.
    const auto changed = [reason] {
        if (reason)
            *reason = kChangedSinceOpenedText;
        return false;
    };
    if (n == 0 || n > kMaxHeaderBlocks || !fingerprint.Valid)
        return false;
    if (n * kHeaderBlockSize > fileSize || fingerprint.FileSize != fileSize || fingerprint.BlockCount != n)
        return changed();
    std::vector<std::uint8_t> old(static_cast<std::size_t>(n * kHeaderBlockSize));
    errno = 0;
    if (!ReadFileAt(fd.get(), 0, old))
        return errno != 0 ? failed(errno) : changed();  // cut short under the read: changed
    if (HashHeaderBytes(old) != fingerprint.Hash)
        return changed();
    std::vector<std::uint8_t> patched = old;
    if (!format->Rewrite(header, patched))
        return false;

    HeaderJournal journal;
    journal.FileSize = fileSize;
    journal.BlockCount = static_cast<std::uint32_t>(n);
    journal.OldHash = fingerprint.Hash;
    for (std::uint32_t b = 0; b < n; ++b) {
        const std::size_t at = std::size_t{b} * kHeaderBlockSize;
        if (std::memcmp(old.data() + at, patched.data() + at, kHeaderBlockSize) == 0)
            continue;
        JournalBlock& entry = journal.Blocks.emplace_back();
        entry.Index = b;
        std::memcpy(entry.Old.data(), old.data() + at, kHeaderBlockSize);
        std::memcpy(entry.New.data(), patched.data() + at, kHeaderBlockSize);
    }
    if (journal.Blocks.empty()) {
        // The header already holds the edits; a journal delete an earlier rewrite left unflushed must still
        // reach the disk, or a crash could bring the journal back and undo them.
        if (fingerprint.DeleteUnflushed && !SyncFolderOf(HeaderJournalPath(path)))
            return false;
        fingerprint.DeleteUnflushed = false;
        return true;
    }

    // Write: journal first, then the blocks, then flush; the journal goes only once the blocks are on disk.
    std::string journalPath;
    bool recorded = true;
    if (!WriteHeaderJournal(path, journal, &journalPath, &recorded))
        return failed(errno);
    if (Interrupted(interrupt, RewriteStep::JournalWritten))
        return false;
    for (std::size_t i = 0; i < journal.Blocks.size(); ++i) {
        const JournalBlock& block = journal.Blocks[i];
        if (!WriteFileAt(fd.get(), std::uint64_t{block.Index} * kHeaderBlockSize, block.New)) {
            const int error = errno;
            Undo(fd.get(), journalPath, journal);
            return failed(error);
        }
        if (i == 0 && Interrupted(interrupt, RewriteStep::FirstBlockWritten))
            return false;
    }
    if (::fdatasync(fd.get()) != 0) {
        const int error = errno;
        Undo(fd.get(), journalPath, journal);
        return failed(error);
    }
    // Only once the journal is marked done (or its delete is on disk) is it a success.
    if (Interrupted(interrupt, RewriteStep::BlocksWritten))
        return false;
    const bool marked = MarkHeaderJournalDone(journalPath, fd.get());
    if (marked && Interrupted(interrupt, RewriteStep::JournalMarkedDone))
        return false;
    // Marked done, the new header stays whatever becomes of the journal (a leftover one is discarded).
    // Unmarked, only a delete that reached the disk keeps the next open from undoing the edit. The header
    // is recorded as this file's last, so that an older journal found later through another of its names
    // leaves it as it is.
    const SettledHeader settled{FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                                static_cast<std::uint32_t>(n), HashHeaderBytes(patched)};
    const bool removed = RemoveHeaderJournal(journalPath, &settled, fd.get());
    if (!marked) {
        if (!removed) {
            // The journal stays, and the next open would keep a header whose journaled blocks are all new:
            // the old one goes back now, as the failure says.
            const int error = errno;
            Undo(fd.get(), journalPath, journal);
            return failed(error);
        }
        if (Interrupted(interrupt, RewriteStep::UnmarkedJournalRemoved) || !SyncFolderOf(journalPath)) {
            // The file holds the new header, and keeps it unless the process goes before the folder
            // reaches the disk: the fingerprint follows the file, so that a later save is not refused
            // as if someone else had changed it, and that save finishes the flush.
            fingerprint.Hash = HashHeaderBytes(patched);
            fingerprint.DeleteUnflushed = true;
            return failed(errno);
        }
    }
    fingerprint.Hash = HashHeaderBytes(patched);
    fingerprint.DeleteUnflushed = false;
    // Cut short, the journal would have been found only beside the name saved through, not through the
    // file's other names.
    if (!recorded && st.st_nlink > 1 && reason)
        *reason = kJournalNotRecordedText;
    return true;
}

}  // namespace quon

namespace quon {

void WriteScalingValues(HeaderFieldWriter& f, const AnalogChInfo& ch, std::size_t at, bool doubles)
{
    const std::array<double, 6> values = {ch.ScalingRatio,  ch.ScalingOffset,  ch.ScalingInput1,
                                          ch.ScalingInput2, ch.ScalingOutput1, ch.ScalingOutput2};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (doubles)
            f.BigEndianDouble(at + 32 * i, values[i]);
        else
            f.BigEndianFloat(at + 32 * i, values[i]);
    }
}

}  // namespace quon
