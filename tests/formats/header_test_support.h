#pragma once
// Header models with hand-built blocks for the query tests.
#include <memory>

#include "formats/wave_head_info.h"
#include "support/recording_builder.h"

namespace quon::test {

inline std::unique_ptr<CWaveHeadInfo> NewHeader(int format = DataFormat1, int machine = MachineType4)
{
    auto h = std::make_unique<CWaveHeadInfo>();
    h->Format = format;
    h->Machine = machine;
    return h;
}

// A recording's header loaded as the document loads it, its messages dropped.
inline std::unique_ptr<CWaveHeadInfo> LoadRecordingHeader(const Bytes& bytes, bool hackMode = false)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    NullMessageSink quiet;
    head->Serialize(LoadArchive{bytes, "/data/A0001.MEM", &quiet, 0, hackMode});
    return head;
}

inline void Put(CWaveHeadInfo& h, BlockGroup group, int slot, const BlockBuilder& block)
{
    h.Blocks.Store(group, slot, block.span());
}

}  // namespace quon::test
