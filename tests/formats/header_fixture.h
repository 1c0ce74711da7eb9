#pragma once
// Header models set up for query tests: blocks stored straight into the raw block store, and the fields
// the loader would have set given by hand.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string_view>
#include <vector>

#include "formats/wave_head_info.h"
#include "support/recording_builder.h"

namespace quon::test {

inline std::unique_ptr<CWaveHeadInfo> MakeHeader(int format, int machine = MachineType4)
{
    auto h = std::make_unique<CWaveHeadInfo>();
    h->Format = format;
    h->Machine = machine;
    return h;
}

inline void Put(CWaveHeadInfo& h, BlockGroup group, int slot, const BlockBuilder& block)
{
    h.Blocks.Store(group, slot, block.span());
}

// The 2048-byte header of format 8, written field by field.
class Format8Builder {
public:
    Format8Builder() : bytes_(2048, 0) {}
    Format8Builder& Text(int offset, std::string_view text)
    {
        for (std::size_t i = 0; i < text.size() && offset + i < bytes_.size(); ++i)
            bytes_[offset + i] = static_cast<std::uint8_t>(text[i]);
        return *this;
    }
    Format8Builder& Byte(int offset, std::uint8_t value)
    {
        bytes_.at(static_cast<std::size_t>(offset)) = value;
        return *this;
    }
    void StoreInto(CWaveHeadInfo& h) const { h.Blocks.StoreFormat8Header(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// The waveform-information chunk of a chunked file: a 32-byte chunk header, then sub-chunks with 16-bit
// size and payload offset (tags beginning with 'S'), little-endian payloads.
class InfoChunkBuilder {
public:
    InfoChunkBuilder() : bytes_(32, 0)
    {
        const std::string_view tag = "LWBBWINF";
        std::copy(tag.begin(), tag.end(), bytes_.begin());
    }
    // A sub-chunk whose payload holds `texts` at the given payload offsets.
    InfoChunkBuilder& Sub(std::string_view tag, int index1, int index2, bool flags, int payloadSize,
                          std::initializer_list<std::pair<int, std::string_view>> texts = {})
    {
        const std::size_t size = (16 + static_cast<std::size_t>(payloadSize) + 15) / 16 * 16;
        std::vector<std::uint8_t> sub(size, 0);
        std::copy(tag.begin(), tag.end(), sub.begin());
        sub[8] = static_cast<std::uint8_t>(index1);
        sub[9] = static_cast<std::uint8_t>(index2);
        sub[10] = sub[11] = flags ? 1 : 0;
        sub[12] = static_cast<std::uint8_t>(size & 0xFF);
        sub[13] = static_cast<std::uint8_t>(size >> 8);
        sub[14] = 16;
        for (const auto& [offset, text] : texts)
            std::copy(text.begin(), text.end(), sub.begin() + 16 + offset);
        bytes_.insert(bytes_.end(), sub.begin(), sub.end());
        return *this;
    }
    void StoreInto(CWaveHeadInfo& h) const
    {
        h.Blocks.ChunkBuffers[0] = bytes_;
        h.Blocks.ChunkBufferCount = 1;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace quon::test
