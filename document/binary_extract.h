#pragma once
// The binary extract's work on one recording, shared by the extract of each data format: the source as an
// open file, the destination, the stretch and the copy helpers. The extract never touches the mapping.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/progress_sink.h"
#include "common/replace_file.h"
#include "formats/wave_head_info.h"

namespace quon {

inline constexpr std::size_t kExtractPiece = 65536;

struct ExtractJob {
    const CWaveHeadInfo& Head;
    int In = -1;                     // the source, open for reading
    CReplaceFile& Out;
    IProgressSink& Progress;
    std::uint64_t FileSize = 0;      // of the source
    int Blocks = 0;                  // header blocks of the source
    std::int64_t First = 0;          // K, the first sample extracted
    std::int64_t Last = -1;          // the last one; lowered to what the file holds
    bool RangeRounded = false;       // the extract moved the stretch's ends; the request shows them
    std::vector<std::uint8_t> Buffer = std::vector<std::uint8_t>(kExtractPiece);
};

enum class ExtractOutcome { Written, Nothing, Failed };

// Reads exactly `size` bytes at `offset`; false on an error or at the end of the file (errno set).
bool ExtractReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);
// Cell n zero-filled, then the text with its terminating zero.
void ReplaceCell(std::span<std::uint8_t> block, int n, const std::string& text);
// Writes the source's header: the first block with its length and trigger cells moved to the stretch,
// then every further block after `rewrite` (may change it) saw it. False on a read or write error.
template <typename Rewrite>
bool CopyExtractHeader(ExtractJob& job, Rewrite rewrite);
bool CopyExtractHeaderBlocks(ExtractJob& job, void (*rewrite)(ExtractJob&, std::span<std::uint8_t>, void*), void* context);
// Copies `count` bytes from `offset` of the source, in pieces, stepping the progress per whole piece.
bool CopyExtractBytes(ExtractJob& job, std::uint64_t offset, std::uint64_t count);

template <typename Rewrite>
bool CopyExtractHeader(ExtractJob& job, Rewrite rewrite)
{
    return CopyExtractHeaderBlocks(
        job, [](ExtractJob& j, std::span<std::uint8_t> block, void* c) { (*static_cast<Rewrite*>(c))(j, block); }, &rewrite);
}

// The extracts per layout.
ExtractOutcome ExtractRecords(ExtractJob& job);  // interleaved records: data formats 1 and 10
ExtractOutcome Extract6118(ExtractJob& job);     // a run per channel: data format 2
ExtractOutcome Extract6117(ExtractJob& job);     // interleaved records and calculation records: data format 11

}  // namespace quon
