#pragma once
// Header models set up for query tests: blocks stored straight into the raw block store, and the fields
// the loader would have set given by hand.
#include <cstdint>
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

}  // namespace quon::test
