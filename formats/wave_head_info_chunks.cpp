// The per-channel conversion values that chunked files keep in sub-chunks of their waveform-information
// chunk. All numbers inside chunks are little-endian; every read is checked against the sub-chunk.
#include <cmath>
#include <optional>

#include "common/byte_order.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;

namespace {

constexpr std::size_t kSubChunkHeader = 16;
constexpr std::size_t kChunkHeader = 32;

struct SubChunk {
    std::span<const std::uint8_t> bytes;  // header and payload
    std::size_t payloadOffset = 0;

    // Byte p of the payload, checked.
    template <FieldValue T>
    std::optional<T> Payload(std::size_t p) const
    {
        if (payloadOffset > bytes.size())
            return std::nullopt;
        return ReadLittleEndian<T>(bytes.subspan(payloadOffset), p);
    }
    bool FlagsSet() const { return bytes.size() >= 12 && bytes[10] != 0 && bytes[11] != 0; }
};

// Header fields of the sub-chunk at `pos`: size (rounded up to 16) and payload offset. Tags beginning
// with 'S' carry 16-bit fields, all others 32-bit ones.
bool ReadSubChunkHeader(std::span<const std::uint8_t> area, std::size_t pos, std::size_t& size, std::size_t& payload)
{
    if (!FieldFits(area.size(), pos, kSubChunkHeader) || area[pos] == 0)
        return false;
    if (area[pos] == 'S') {
        size = LoadLittleEndian<std::uint16_t>(area.data() + pos + 12);
        payload = LoadLittleEndian<std::uint16_t>(area.data() + pos + 14);
    } else {
        size = LoadLittleEndian<std::uint32_t>(area.data() + pos + 12);
        payload = FieldFits(area.size(), pos, 20) ? LoadLittleEndian<std::uint32_t>(area.data() + pos + 16) : kSubChunkHeader;
    }
    size = (size + 15) / 16 * 16;
    return true;
}

SubChunk ChannelSubChunk(const CWaveHeadInfo& h, int ch)
{
    const auto bytes = h.FindWaveInfoSubChunk(ch < 256 ? "SXACAWMN" : "SXEEWCST", ch < 256 ? ch / 16 : ch & 0xFF,
                                              ch < 256 ? ch % 16 : -1);
    SubChunk sub{bytes, 0};
    if (bytes.empty())
        return sub;
    std::size_t size = 0;
    ReadSubChunkHeader(bytes, 0, size, sub.payloadOffset);
    return sub;
}

// mantissa x 10^exponent from an int32 and the signed byte after it.
std::optional<double> ScaledValue(const SubChunk& sub, std::size_t p)
{
    const auto mantissa = sub.Payload<std::int32_t>(p);
    const auto exponent = sub.Payload<std::int8_t>(p + 4);
    if (!mantissa || !exponent)
        return std::nullopt;
    return *mantissa * std::pow(10.0, *exponent);
}

}  // namespace

std::span<const std::uint8_t> CWaveHeadInfo::FindWaveInfoSubChunk(std::string_view tag, int index1, int index2) const
{
    const std::vector<std::uint8_t>& chunk = !Blocks.ChunkBuffers[0].empty() ? Blocks.ChunkBuffers[0] : Blocks.ChunkBuffers[1];
    const std::span<const std::uint8_t> area(chunk);
    std::size_t pos = kChunkHeader;
    std::size_t size = 0;
    std::size_t payload = 0;
    while (ReadSubChunkHeader(area, pos, size, payload) && size > 0) {
        const std::string_view subTag(reinterpret_cast<const char*>(area.data() + pos), 8);
        const bool indexesMatch = area[pos + 8] == index1 && (index2 < 0 || area[pos + 9] == index2);
        if (subTag.substr(0, tag.size()) == tag && indexesMatch)
            return area.subspan(pos, std::min(size, area.size() - pos));
        if (size > area.size() - pos)
            break;
        pos += size;
    }
    return {};
}

double CWaveHeadInfo::GetChunkConvertRatio(int ch) const
{
    const SubChunk sub = ChannelSubChunk(*this, ch);
    return ScaledValue(sub, ch < 256 ? 49 : 289).value_or(1.0);
}

double CWaveHeadInfo::GetChunkConvertOffset(int ch) const
{
    const SubChunk sub = ChannelSubChunk(*this, ch);
    return ScaledValue(sub, ch < 256 ? 54 : 294).value_or(0.0);
}

int CWaveHeadInfo::GetChunkZeroCode(int ch) const
{
    if (ch < 0 || ch >= 256)
        return 0x8000;
    const SubChunk sub = ChannelSubChunk(*this, ch);
    if (sub.bytes.empty() || !sub.FlagsSet())
        return 0x8000;
    return sub.Payload<std::uint16_t>(259).value_or(0x8000);
}

double CWaveHeadInfo::GetChunkLsbPerDiv(int ch) const
{
    if (ch >= 256)
        return 3200.0;
    const SubChunk sub = ChannelSubChunk(*this, ch);
    double lsb = 0.0;
    if (sub.bytes.size() > 285)
        lsb = ScaledValue(sub, 265).value_or(0.0);
    else
        lsb = GetCellInt(ChannelBlock(ch), 41);
    return lsb == 0.0 ? 1600.0 : lsb;
}

bool CWaveHeadInfo::HasChunkHighResolution(int ch) const
{
    if (ch < 0 || ch >= 256)
        return false;
    const SubChunk sub = ChannelSubChunk(*this, ch);
    if (sub.bytes.empty() || !sub.FlagsSet() || sub.bytes.size() <= sub.payloadOffset + 271 + 3)
        return false;
    const auto text = sub.bytes.subspan(sub.payloadOffset + 271, 3);
    return !EqualsNoCase(std::string_view(reinterpret_cast<const char*>(text.data()), 3), "OFF");
}

}  // namespace quon
