/*
 * Turns the view's display records into self-contained print values. The three channel lookups
 * take a table and its fill count from the group and share one linear search, which converts the
 * record it finds, while the pair lookup goes by index. The ViewRecordsPrintSource methods forward
 * to these free functions with references it does not own, so the records and the view must
 * outlive it. Nothing is cached here: a lookup reads the records as they stand at the time of the
 * call.
 */
#include "views/common/core/wave_print_records.h"

#include "document/quon_doc.h"

#include <algorithm>

namespace quon {
namespace {

PrintChannelDisplay ToPrint(const CChDispInfo& r)
{
    PrintChannelDisplay d;
    // Integer flags become bools by a test against zero, so a value such as 2 or -1 also counts as
    // set.
    d.shown = r.show != 0;
    d.color = r.color;
    d.lineWidth = r.lineWidth;
    d.graph = r.graph;
    d.countsPerDiv = r.countsPerDiv;
    d.zoom = r.zoom;
    d.secondScale = r.displayScale;
    d.position = r.position;
    d.unitsPerDiv = r.unitsPerDiv;
    d.unitOffset = r.convertOffset;
    d.zeroCode = r.zeroCode;
    d.zeroAdjust = r.calcZeroCode;
    d.dataOffset = r.dataOffset;
    d.sampleSet = r.recordSet;
    d.valueType = r.valueType;
    // The conversion keeps the low 32 bits, so a negative mask keeps its bit pattern.
    d.mask = static_cast<std::uint32_t>(r.mask);
    d.shift = r.shift;
    d.logicBit = r.logicBit;
    d.drawOrderKey = r.drawOrderKey;
    d.inverted = r.invert != 0;
    d.variable = r.variable != 0;
    // The source array's length decides how much is copied, so the print array must be at least as
    // long; the same holds for the next copy.
    std::copy(r.divGraph.begin(), r.divGraph.end(), d.divGraph.begin());
    std::copy(r.logicDivPosition.begin(), r.logicDivPosition.end(), d.divPosition.begin());
    return d;
}

template <std::size_t N>
std::optional<PrintChannelDisplay> Find(const std::array<CChDispInfo, N>& table, std::uint32_t count, int channel)
{
    // The count is cut at the table size so that a larger one cannot read past the array. A hidden
    // channel is still found and comes back with `shown` false; nullopt means that no record in
    // use has the number.
    const std::size_t n = std::min<std::size_t>(count, N);
    for (std::size_t i = 0; i < n; ++i)
        if (table[i].channel == channel)
            return ToPrint(table[i]);
    return std::nullopt;
}

}  // namespace

std::optional<PrintChannelDisplay> FindPrintAnalogDisplay(const WaveDisplayRecords& records, int channel)
{
    const WaveGroup& g = records.Group(0);
    return Find(g.analog, g.analogCount, channel);
}

std::optional<PrintChannelDisplay> FindPrintPulseDisplay(const WaveDisplayRecords& records, int channel)
{
    const WaveGroup& g = records.Group(0);
    return Find(g.pulse, g.pulseCount, channel);
}

std::optional<PrintChannelDisplay> FindPrintLogicDisplay(const WaveDisplayRecords& records, int channel)
{
    const WaveGroup& g = records.Group(0);
    return Find(g.logic, g.logicCount, channel);
}

std::optional<PrintXyPair> PrintXyPairOf(const WaveDisplayRecords& records, int n)
{
    // Tested while n is still signed: cast first, -1 would become a huge index.
    if (n < 0 || n >= kXyPairsPerPage)
        return std::nullopt;
    const XyPairInfo& p = records.Group(0).xyPairs[static_cast<std::size_t>(n)];
    PrintXyPair out;
    out.shown = p.show != 0;
    out.xKind = p.xKind;
    out.xChannel = p.xChannel;
    out.yKind = p.yKind;
    out.yChannel = p.yChannel;
    out.color = p.color;
    out.lineWidth = p.width;
    out.lineStyle = p.style;
    out.orderKey = p.orderKey;
    std::copy(p.graphByLayout.begin(), p.graphByLayout.end(), out.graphByLayout.begin());
    return out;
}

std::optional<PrintChannelDisplay> ViewRecordsPrintSource::FindAnalogDisplay(int channel) const
{
    return FindPrintAnalogDisplay(records_, channel);
}

std::optional<PrintChannelDisplay> ViewRecordsPrintSource::FindPulseDisplay(int channel) const
{
    return FindPrintPulseDisplay(records_, channel);
}

std::optional<PrintChannelDisplay> ViewRecordsPrintSource::FindLogicDisplay(int channel) const
{
    return FindPrintLogicDisplay(records_, channel);
}

std::array<std::int32_t, 4> ViewRecordsPrintSource::GetRecordSizes() const
{
    const CQuonDoc* doc = view_.GetDocument();
    // Without a document the sizes are four zeros, so a caller cannot tell that case from a header
    // holding zeros.
    return doc ? doc->Header(0).RecordSize : std::array<std::int32_t, 4>{};
}

std::optional<PrintXyPair> ViewRecordsPrintSource::GetXyPair(int n) const { return PrintXyPairOf(records_, n); }

}  // namespace quon
