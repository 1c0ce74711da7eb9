/*
 * Turns raw logic samples of several storage layouts into one pair of words for a run, OR and AND,
 * in a common bit numbering. For layouts 0 to 6, MakeLogicSource resolves the layout, stride and
 * readable sample count once, and ReadLogicRun then decodes any run from that source. For layouts
 * 7 to 12, ReadLogicRunWide does both steps for a single record. Both readers stay inside the area
 * by cutting the run to the count from ReadableSamples, so the per-sample loops make no bounds
 * checks of their own.
 */
#include "views/wave/core/logic_waveform.h"

#include "common/byte_order.h"

#include <algorithm>

namespace quon {

namespace {

LogicWord Biased(std::uint32_t word) { return static_cast<LogicWord>(word) << kLogicBitBias; }
// The sign fills stored bits 16 to 31: 0x8000 becomes 0xFFFF8000. The cast to 32 bits before the
// bias keeps it from spreading higher.
LogicWord SignExtended(std::uint16_t word)
{
    return Biased(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(word))));
}
// Bit 28 - 4i of the stored numbering for unit i.
LogicWord Nibble(int unit, unsigned nibble) { return static_cast<LogicWord>(nibble & 0xF) << (kLogicBitBias + 28 - 4 * unit); }

// Counts the samples whose `extent` bytes lie wholly inside the area. The last one needs only its
// extent, not a full stride: with 10 bytes left, a stride of 4 and an extent of 2, it gives (10 -
// 2) / 4 + 1 = 3. A null start, a zero stride or a zero extent gives 0.
std::int64_t ReadableSamples(const SampleArea& area, const std::uint8_t* first, std::size_t stride, std::size_t extent)
{
    if (!first || first < area.data || stride == 0 || extent == 0)
        return 0;
    const auto offset = static_cast<std::size_t>(first - area.data);
    // The offset is compared first so that the unsigned subtraction cannot wrap.
    if (offset > area.size || area.size - offset < extent)
        return 0;
    return static_cast<std::int64_t>((area.size - offset - extent) / stride) + 1;
}

}  // namespace

LogicSource MakeLogicSource(const SampleArea& area, const WaveGroup& group, const WaveGroup& group0, int logicUnits)
{
    LogicSource src;
    if (area.extended || !area.data || group.logicCount == 0 || area.layout < 0 || area.layout > 6)
        return src;
    const std::int64_t b = 2 * static_cast<std::int64_t>(group.logic[0].dataOffset[0]);
    if (b < 0 || static_cast<std::uint64_t>(b) >= area.size)
        return src;
    src.layout = area.layout;
    src.base = area.data + b;
    // 32 units of 4 bits fill the 128-bit word exactly; unit 31 lands at shift 0, and one more
    // would need a negative shift.
    src.units = std::clamp(logicUnits, 0, 32);
    const std::size_t record = static_cast<std::size_t>(std::max(0, area.recordSizes[0]));
    std::size_t extent = 0;
    switch (src.layout) {
    case 0:
        src.stride = record;
        // Two units share a byte, so an odd count rounds up: 3 units take 2 bytes.
        extent = static_cast<std::size_t>((src.units + 1) / 2);
        break;
    case 1:
        src.stride = record;
        extent = static_cast<std::size_t>(src.units);
        break;
    case 2:
    case 5:
        src.stride = 2;
        extent = 2;
        break;
    case 3:
    case 6:
        src.stride = 4;
        extent = 4;
        break;
    case 4:
        src.stride = record;
        for (int i = 0; i < src.units; ++i) {
            // Every fourth record of group 0 stands for one unit. If a unit has no such record or
            // a negative offset, the whole source is given up as invalid.
            const std::size_t r = static_cast<std::size_t>(4 * i);
            const int off = r < group0.logicCount ? 2 * group0.logic[r].dataOffset[0] : -1;
            if (off < 0)
                return LogicSource{};
            src.unitBytes[static_cast<std::size_t>(i)] = off;
            // The units' bytes may lie in any order, so the extent reaches to the furthest one.
            extent = std::max(extent, static_cast<std::size_t>(off) + 1);
        }
        break;
    }
    src.count = ReadableSamples(area, src.base, src.stride, extent);
    src.valid = src.count > 0;
    return src;
}

LogicRun ReadLogicRun(const LogicSource& src, std::int64_t s, std::int64_t n)
{
    LogicRun run;
    // The end comes from the unclamped start, so a run beginning before sample 0 loses that part:
    // s = -3 and n = 5 reads samples 0 and 1. An invalid source has a count of 0 and reads
    // nothing.
    const std::int64_t end = std::min(src.count, s + std::max<std::int64_t>(n, 0));
    const auto stride = static_cast<std::int64_t>(src.stride);
    for (std::int64_t i = std::max<std::int64_t>(s, 0); i < end; ++i) {
        const std::uint8_t* p = src.base + i * stride;
        LogicWord orPart = 0, andPart = 0;
        switch (src.layout) {
        case 0: {
            LogicWord w = 0;
            for (int k = 0; k < (src.units + 1) / 2; ++k)
                w |= static_cast<LogicWord>(p[k]) << (kLogicBitBias + 24 - 8 * k);
            orPart = andPart = w;
            break;
        }
        case 1:
            for (int u = 0; u < src.units; ++u) {
                // The high nibble holds the unit's OR bits and the low nibble its AND bits.
                orPart |= Nibble(u, p[u] >> 4);
                andPart |= Nibble(u, p[u]);
            }
            break;
        case 2:
        case 5:
            orPart = andPart = SignExtended(LoadBigEndian<std::uint16_t>(p));
            break;
        case 3:
            orPart = SignExtended(LoadBigEndian<std::uint16_t>(p));
            andPart = SignExtended(LoadBigEndian<std::uint16_t>(p + 2));
            break;
        case 4:
            for (int u = 0; u < src.units; ++u)
                orPart |= Nibble(u, p[src.unitBytes[static_cast<std::size_t>(u)]] >> 4);
            andPart = orPart;
            break;
        case 6: {
            const LogicWord d = SignExtended(LoadBigEndian<std::uint16_t>(p));
            const LogicWord e = SignExtended(LoadBigEndian<std::uint16_t>(p + 2));
            // A bit set in e counts as seen both high and low, so it enters the OR and leaves the
            // AND. With d = 0110 and e = 0010 the OR is 0110 and the AND 0100.
            orPart = d | e;
            andPart = d & ~e;
            break;
        }
        }
        run.orWord |= orPart;
        run.andWord &= andPart;
    }
    // A run without samples returns the initial words, OR all zeros and AND all ones, so Levels
    // gives hi 0 and lo 1 for it.
    return run;
}

LogicRun ReadLogicRunWide(const SampleArea& area, const CChDispInfo& r, std::int64_t s, std::int64_t n)
{
    LogicRun run;
    if (!area.extended || !area.data || r.recordSet < 0 || r.recordSet > 3 || area.layout < 7 || area.layout > 12)
        return run;
    const auto stride = static_cast<std::size_t>(std::max(0, area.recordSizes[static_cast<std::size_t>(r.recordSet)]));
    const bool pair = area.layout == 8 || area.layout == 10 || area.layout == 12;
    const std::uint8_t* first = r.dataOffset[0] >= 0 ? area.data + r.dataOffset[0] : nullptr;
    // Without a usable second offset both words come from the first, so OR and AND are built from
    // the same samples.
    const std::uint8_t* second = pair && r.dataOffset[1] >= 0 ? area.data + r.dataOffset[1] : first;
    std::int64_t count = ReadableSamples(area, first, stride, 2);
    // Both words of a pair must be readable, so the shorter of the two decides.
    if (pair)
        count = std::min(count, ReadableSamples(area, second, stride, 2));
    const std::int64_t end = std::min(count, s + std::max<std::int64_t>(n, 0));
    for (std::int64_t i = std::max<std::int64_t>(s, 0); i < end; ++i) {
        const std::int64_t at = i * static_cast<std::int64_t>(stride);
        run.orWord |= Biased(LoadLittleEndian<std::uint16_t>(first + at));
        run.andWord &= Biased(LoadLittleEndian<std::uint16_t>(second + at));
    }
    return run;
}

}  // namespace quon
