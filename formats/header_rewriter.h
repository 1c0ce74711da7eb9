#pragma once
// Writing the user's edits of titles, comments, units and user scaling back into a recording's own
// header, in place. The recording is the user's only copy, so the rewrite plans every change in memory
// first, refuses a file that changed since it was loaded, and patches the blocks under an undo journal
// (formats/header_journal.h): whatever happens, the header on disk is either the old or the new one.
// The file keeps its length and its samples; it is never truncated, copied or renamed, so a read-only
// shared mapping of it stays valid and shows the new header at once.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "common/message_sink.h"
#include "formats/header_field_writer.h"
#include "formats/wave_head_info.h"

namespace quon {

// What the header on disk looked like when the document loaded it. The document takes it at load and
// keeps it while the file is open; a successful rewrite brings it up to date.
struct HeaderFingerprint {
    bool Valid = false;
    std::uint64_t FileSize = 0;
    std::uint32_t BlockCount = 0;  // N, cell 1 of the loaded first block
    std::uint64_t Hash = 0;        // of the N x 512 header bytes
    // The last rewrite put its header in the file but could not flush its journal's delete; the next
    // rewrite finishes that flush before it answers.
    bool DeleteUnflushed = false;
};

// The fingerprint of a loaded recording from the file's bytes (the document's mapping); not valid when
// the header's N x 512 bytes do not lie inside them.
HeaderFingerprint TakeHeaderFingerprint(const CWaveHeadInfo& header, std::span<const std::uint8_t> file);
// The same fingerprint but for its hash (left 0), from the file's size alone; when valid, its hash is
// HashHeaderBytes of the file's first BlockCount x 512 bytes.
HeaderFingerprint TakeUnhashedHeaderFingerprint(const CWaveHeadInfo& header, std::uint64_t fileSize);

// Why a rewrite refused a file that changed since it was loaded.
inline constexpr char kChangedSinceOpenedText[] = "The file has changed since it was opened.";
// Why a rewrite refused a file whose undo journal could be written under none of its names; the files
// that hold them follow, one a line, then kJournalNamesTakenAdvice.
inline constexpr char kJournalNamesTakenText[] = "Every name for the file's undo journal is taken, by:";
inline constexpr char kJournalNamesTakenAdvice[] =
    "A header is saved only with its undo journal beside the file: remove or move those files (another "
    "user's: ask that user or the administrator), then save again.";

// Said with a save that completed while its undo journal could not be listed in the journal record (its
// lock held elsewhere, its folder unusable), of a file with more than one name.
inline constexpr char kJournalNotRecordedText[] =
    "The header was saved, but its undo journal could not be listed in this user's header journal record: "
    "had the save been cut short, an open of the file by another of its names (it has more than one) would "
    "not have found the journal to undo it.";

// Points of a rewrite at which a test may cut it short as a crash would.
// UnmarkedJournalRemoved comes only when the done mark could not be written: after the journal's delete,
// before the folder flush.
enum class RewriteStep { JournalWritten, FirstBlockWritten, BlocksWritten, JournalMarkedDone, UnmarkedJournalRemoved };
// Answers true to abandon the rewrite at that step, leaving the file and the journal as they are (after
// UnmarkedJournalRemoved, as a failed folder flush does).
using RewriteInterruption = std::function<bool(RewriteStep)>;

// Writes the header's edits into the recording at `path`. False, with the file untouched, for a data
// format without a rewriter, a joined recording, a file that changed since `fingerprint` was taken, a
// header that does not fit, a value the header cannot hold, or any file error; when the file cannot be
// opened for writing the user is told through `messages` (may be null). A journal left by an interrupted
// rewrite is rolled back first. On success `fingerprint` describes the new header; so it does after the one
// failure that leaves the new header in the file (the journal, never marked done, deleted but the delete not
// flushed), whose flush the next call finishes.
// `reason`, when given, gets the system's reason for a file error, or that the file changed since it was
// opened; after a success, kJournalNotRecordedText where that applies (else it is left as it was).
bool RewriteWaveFileHeader(const CWaveHeadInfo& header, const std::string& path, HeaderFingerprint& fingerprint,
                           IMessageSink* messages, const RewriteInterruption& interrupt = {},
                           std::string* reason = nullptr);

// Applies the edits to the N x 512 header bytes of a recording of data format 1 or 10, in memory: the
// title, channel and logic comments, units and scaling in the text blocks and in the "HPF6121_1",
// "HPV6121", "HPV6112" and "HPV6109" parameter blocks. Blocks of channels that are not stored are left
// as they are. False for another data format, an "HW" block after the first, or a value a field cannot
// hold; the bytes are then to be discarded.
bool RewriteWaveFileHeader6112(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes);

// The same for data format 2: the text blocks as format 1 writes them, and the user scaling and units of
// the "HPV"/"HOV" blocks of items 3 and 4.
bool RewriteWaveFileHeader6118(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes);

// The same for data format 8, whose header is the fixed 2048-byte "TAVIK6110" block: false for fewer
// bytes or another start.
bool RewriteWaveFileHeader6110(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes);

// Shared by the tagged formats that pad their texts (1, 2, 10): the "HW" title, the "HC"/"HU" channel and
// "HL"/"HG" logic text blocks. `handled` tells whether the block was one of them; false for an "HW" block
// after the first or a field that cannot hold its value.
bool RewritePaddedTextBlock(const CWaveHeadInfo& header, std::span<std::uint8_t> block, std::size_t index, bool& handled);

// The same for data format 11: the text blocks written plain (a text and zero bytes), the units of the
// calculation channels in "HPF"/"HOF" blocks 34-37 and the user scaling and units of the "HPV"/"HOV"
// blocks of item 3.
bool RewriteWaveFileHeader6117(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes);

// The same for data format 13: the text blocks written plain and the user scaling and units of slots 0-3
// in the "HPV"/"HOV" block of group 3 the loader read them from (the last in file order).
bool RewriteWaveFileHeaderVX6123(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes);

// The same for data format 14: the title, channel, pulse, calculation and logic texts and scaling of its
// text blocks and of its "HOF6122_03" and "HOV..6122" blocks, texts with the recorder's unit codes. Blocks
// of records that are not stored, or whose numbers no record answers, stay as they are.
bool RewriteWaveFileHeader6122(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes);

// The six user-scaling values of a channel (ratio, offset, two inputs, two outputs) at `at` + 32 i, as
// big-endian singles or, with `doubles`, big-endian doubles.
void WriteScalingValues(HeaderFieldWriter& f, const AnalogChInfo& ch, std::size_t at, bool doubles);

// The stored channels of the group that byte 9 of a second parameter block names ('1' the first),
// `perBlock` to a block: `write` (field writer, channel record, index in the block) for each. True when
// every field fit; a block of no group is left as it is.
template <typename Write>
bool RewriteStoredGroupChannels(const CWaveHeadInfo& head, std::span<std::uint8_t> block, int perBlock, Write write)
{
    const int group = static_cast<int>(block[9]) - '1';
    if (group < 0)
        return true;
    HeaderFieldWriter f(block);
    for (int j = 0; j < perBlock; ++j) {
        const AnalogChInfo* ch = head.Analog(perBlock * group + j);
        if (ch && ch->Saved)
            write(f, *ch, static_cast<std::size_t>(j));
    }
    return f.Ok();
}

// Shared by formats 11 and 13, whose text blocks hold plain texts: as RewritePaddedTextBlock. Format 11
// names a logic block's unit by a group digit and a letter.
bool RewritePlainTextBlock(const CWaveHeadInfo& header, std::span<std::uint8_t> block, std::size_t index, bool& handled);

// The widths of a format's plain texts (title and comments, units) and the records its channel and logic
// blocks address (-1: none).
struct PlainTextLayout {
    std::size_t Text = 0;
    std::size_t Unit = 0;
    int (*ChannelSlot)(std::span<const std::uint8_t> block) = nullptr;
    int (*LogicUnit)(const CWaveHeadInfo& header, std::span<const std::uint8_t> block) = nullptr;
};
bool RewritePlainTextBlock(const CWaveHeadInfo& header, std::span<std::uint8_t> block, std::size_t index, bool& handled,
                           const PlainTextLayout& layout);

// The same for data format 9: the text blocks within the header's first N blocks, then the fields of the
// waveform-information chunk the contents table names, which `headerBytes` (the file from its start) must
// hold. False for another format, a chunk or sub-chunk header that cannot be read, a sub-chunk the bytes
// cut short or a field that cannot hold its value.
bool RewriteWaveFileHeader6119(const CWaveHeadInfo& header, std::span<std::uint8_t> headerBytes);
// The 512-byte file blocks that rewrite reads: the header and the kept information chunks.
std::uint64_t RewriteBlocks6119(const CWaveHeadInfo& header);

// Whether the bytes begin with an "HW" block whose block count names exactly their 512-byte blocks.
bool IsTaggedHeader(std::span<const std::uint8_t> headerBytes);

}  // namespace quon
