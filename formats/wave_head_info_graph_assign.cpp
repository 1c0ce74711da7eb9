// Moving channels between the 16 graphs of the time-axis screen without overfilling one: a graph holds
// at most 144 analog, 16 pulse and 128 logic channels.
#include <algorithm>
#include <array>

#include "formats/wave_head_info.h"

namespace quon {

namespace {

int Capacity(int kind)
{
    switch (kind) {
    case ChannelKindAnalog: return kGraphAnalogCapacity;
    case ChannelKindPulse: return kGraphPulseCapacity;
    case ChannelKindLogic: return kGraphLogicCapacity;
    default: return 0;
    }
}

// Room a stored channel of the kind takes: a logic unit carries four channels.
int Weight(int kind)
{
    return kind == ChannelKindLogic ? kLogicBitsPerUnit : 1;
}

// Records of the kind that layout set 0 describes.
int RecordCount(const CWaveHeadInfo& h, int kind)
{
    const SampleRecordLayout& set = h.LayoutSets[0];
    switch (kind) {
    case ChannelKindAnalog: return std::clamp(set.AnalogCount, 0, kAnalogSlotCount);
    case ChannelKindPulse: return std::clamp(set.PulseCount, 0, kPulseChannelCount);
    case ChannelKindLogic: return std::clamp(set.LogicUnitCount, 0, kLogicUnitCount);
    default: return 0;
    }
}

// Calls visit (graph field, stored) for every record of the kind, in slot order.
template <typename Head, typename Visit>
void ForEachRecord(Head& h, int kind, Visit visit)
{
    const int count = RecordCount(h, kind);
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (kind == ChannelKindAnalog)
            visit(h.AnalogCh[index].Graph, h.AnalogCh[index].Saved != 0);
        else if (kind == ChannelKindPulse)
            visit(h.PulseCh[index].Graph, h.PulseCh[index].Saved != 0);
        else
            visit(h.LogicUnit[index].Graph, h.LogicUnit[index].Saved != 0);
    }
}

bool IsGraph(int g)
{
    return g >= 0 && g < kGraphCount;
}

constexpr std::array<int, 3> kKinds = {ChannelKindAnalog, ChannelKindLogic, ChannelKindPulse};

}  // namespace

int CWaveHeadInfo::CountGraphChannelsOfKind(int kind, int g) const
{
    int count = 0;
    ForEachRecord(*this, kind, [&](std::int32_t graph, bool stored) {
        if (stored && graph == g)
            count += Weight(kind);
    });
    return count;
}

bool CWaveHeadInfo::CheckGraphCapacities()
{
    bool within = true;
    for (const int kind : kKinds) {
        // A graph number outside the screen's graphs is as unusable as an overfull graph.
        ForEachRecord(*this, kind, [&](std::int32_t graph, bool stored) {
            if (stored && !IsGraph(graph))
                within = false;
        });
        for (int g = 0; g < kGraphCount && within; ++g)
            within = CountGraphChannelsOfKind(kind, g) <= Capacity(kind);
    }
    if (!within)
        for (const int kind : kKinds)
            ResetGraphsOfKind(kind);
    return within;
}

void CWaveHeadInfo::ResetGraphsOfKind(int kind)
{
    ForEachRecord(*this, kind, [](std::int32_t& graph, bool) { graph = 0; });
}

void CWaveHeadInfo::MoveChannelsToGraph(int kind, int g)
{
    if (!IsGraph(g) || Capacity(kind) == 0)
        return;
    // Every channel of the kind moves, so the graphs start empty for it.
    std::array<int, kGraphCount> used{};
    const int weight = Weight(kind);
    const int capacity = Capacity(kind);
    ForEachRecord(*this, kind, [&](std::int32_t& graph, bool stored) {
        if (!stored) {
            graph = g;
            return;
        }
        int target = -1;
        for (int h = g; h < kGraphCount && target < 0; ++h)
            if (used[static_cast<std::size_t>(h)] + weight <= capacity)
                target = h;
        for (int h = g - 1; h >= 0 && target < 0; --h)
            if (used[static_cast<std::size_t>(h)] + weight <= capacity)
                target = h;
        graph = target < 0 ? 0 : target;
        used[static_cast<std::size_t>(graph)] += weight;
    });
}

bool CWaveHeadInfo::AssignChannelGraph(int kind, int channel, int g)
{
    if (!IsGraph(g) || channel < 0 || channel >= RecordCount(*this, kind))
        return false;
    const auto index = static_cast<std::size_t>(channel);
    std::int32_t& graph = kind == ChannelKindAnalog  ? AnalogCh[index].Graph
                          : kind == ChannelKindPulse ? PulseCh[index].Graph
                                                     : LogicUnit[index].Graph;
    if (graph == g)
        return true;
    if (CountGraphChannelsOfKind(kind, g) + Weight(kind) > Capacity(kind))
        return false;
    graph = g;
    return true;
}

}  // namespace quon
