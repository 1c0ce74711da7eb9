// One row per data format: which parsers load its header, which rewriter writes the user's edits back and
// how many 512-byte blocks that rewrite covers.
#include "formats/data_format_table.h"

#include <algorithm>
#include <array>

#include "formats/header_cells.h"
#include "formats/header_rewriter.h"
#include "formats/wave_head_info.h"

namespace quon {

// The parsers are the header model's own steps; this table alone may call them.
struct DataFormatTable {
    static bool TextFormat1(CWaveHeadInfo& h) { return h.Joined ? h.ParseTextHeaderJoined() : h.ParseTextHeaderFormat1(); }
    static bool BinaryFormat1(CWaveHeadInfo& h) { return h.Joined ? h.ParseBinaryHeaderApp() : h.ParseBinaryHeader6112(); }
    static bool Text6118(CWaveHeadInfo& h) { return h.ParseTextHeader6118(); }
    static bool Binary6118(CWaveHeadInfo& h) { return h.ParseBinaryHeader6118(); }
    static bool Text6110(CWaveHeadInfo& h) { return h.ParseTextHeader6110(); }
    static bool Binary6110(CWaveHeadInfo& h) { return h.ParseBinaryHeader6110(); }
    static bool Text6119(CWaveHeadInfo& h) { return h.ParseTextHeader6119(); }
    static bool Binary6119(CWaveHeadInfo& h) { return h.ParseBinaryHeader6119(); }
    static bool Text6117(CWaveHeadInfo& h) { return h.ParseTextHeader6117(); }
    static bool Binary6117(CWaveHeadInfo& h) { return h.ParseBinaryHeader6117(); }
    static bool TextVX6123(CWaveHeadInfo& h) { return h.ParseTextHeaderVX6123(); }
    static bool TextVX6122(CWaveHeadInfo& h) { return h.ParseTextHeaderVX6122(); }
    static bool BinaryVX6123(CWaveHeadInfo& h) { return h.ParseBinaryHeaderVX6123(); }
    // Format 14 carries everything in its text blocks.
    static bool BinaryNone(CWaveHeadInfo&) { return true; }
};

namespace {

// The tagged header as its first block counts it.
std::uint64_t TaggedBlocks(const CWaveHeadInfo& h)
{
    const std::int32_t n = GetCellInt(h.FirstBlock(), 1);
    return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

std::uint64_t Format8Blocks(const CWaveHeadInfo&)
{
    return kFormat8HeaderSize / kHeaderBlockSize;
}

bool Rewrite6112(const CWaveHeadInfo& h, std::span<std::uint8_t> bytes)
{
    return IsTaggedHeader(bytes) && RewriteWaveFileHeader6112(h, bytes);
}

using T = DataFormatTable;

// Format 14 has no binary step.
constexpr std::array<DataFormatEntry, 8> kFormats = {{
    {DataFormat1, T::TextFormat1, T::BinaryFormat1, Rewrite6112, TaggedBlocks},
    {DataFormat10, T::TextFormat1, T::BinaryFormat1, Rewrite6112, TaggedBlocks},
    {DataFormat2, T::Text6118, T::Binary6118, RewriteWaveFileHeader6118, TaggedBlocks},
    {DataFormat8, T::Text6110, T::Binary6110, RewriteWaveFileHeader6110, Format8Blocks},
    {DataFormat9, T::Text6119, T::Binary6119, RewriteWaveFileHeader6119, RewriteBlocks6119},
    {DataFormat11, T::Text6117, T::Binary6117, RewriteWaveFileHeader6117, TaggedBlocks},
    {DataFormat13, T::TextVX6123, T::BinaryVX6123, RewriteWaveFileHeaderVX6123, TaggedBlocks},
    {DataFormat14, T::TextVX6122, T::BinaryNone, RewriteWaveFileHeader6122, TaggedBlocks},
}};

}  // namespace

const DataFormatEntry* FindDataFormat(int format)
{
    const auto it = std::find_if(kFormats.begin(), kFormats.end(), [format](const DataFormatEntry& e) { return e.Format == format; });
    return it != kFormats.end() ? &*it : nullptr;
}

}  // namespace quon
