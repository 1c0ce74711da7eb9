#pragma once
// What each data format has of the header steps: its text and binary parsers, its in-place header
// rewriter and the extent of the header that rewriter patches. One row per format; the loader and the
// rewrite dispatch through it.
#include <cstdint>
#include <span>

namespace quon {

class CWaveHeadInfo;

struct DataFormatEntry {
    int Format = 0;
    bool (*ParseText)(CWaveHeadInfo&) = nullptr;    // null: the format is not loaded
    bool (*ParseBinary)(CWaveHeadInfo&) = nullptr;
    // Applies the header model's edits to the header bytes in memory; false (bytes to be discarded) when
    // they are not this format's header or a field cannot hold its value. Null: no rewriter.
    bool (*Rewrite)(const CWaveHeadInfo&, std::span<std::uint8_t>) = nullptr;
    // The 512-byte blocks of the header as loaded, which the rewrite reads, fingerprints and journals;
    // 0 when the header states none.
    std::uint64_t (*HeaderBlocks)(const CWaveHeadInfo&) = nullptr;
};

// The row of a data format; null for a format the program knows nothing of.
const DataFormatEntry* FindDataFormat(int format);

}  // namespace quon
