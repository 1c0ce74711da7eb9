/*
 * Bounds a channel's reads to the bytes that exist and finds the maximum and minimum of a run of
 * its samples. BoundChannel sets the sample count from the start pointers, stride and layout
 * flags, so those must be filled in before it. ReduceKeys and ReadRun clamp a run to that count
 * and then load without further checks. The 16-bit kinds are compared as signed keys and converted
 * once at the end, the others by their loaded values.
 */
#include "document/sample_channel.h"

#include "common/byte_order.h"

#include <algorithm>
#include <limits>

namespace quon {

namespace {

// Samples whose `width` bytes at `first + s x stride` lie inside the area.
std::int64_t Readable(const SampleArea& area, const std::uint8_t* first, std::size_t stride, std::size_t width)
{
    if (!first || first < area.data || stride == 0)
        return 0;
    const auto offset = static_cast<std::size_t>(first - area.data);
    if (offset > area.size || area.size - offset < width)
        return 0;
    // The last sample needs only its own `width` bytes, not a whole stride: 100 bytes, offset 4,
    // stride 10 and width 2 give 94 / 10 + 1 = 10 samples, the last at bytes 94 and 95.
    return static_cast<std::int64_t>((area.size - offset - width) / stride) + 1;
}

std::uint16_t Load16(const SampleChannel& ch, const std::uint8_t* p)
{
    return ch.bigEndian ? LoadBigEndian<std::uint16_t>(p) : LoadLittleEndian<std::uint16_t>(p);
}

std::uint32_t Value32(const SampleChannel& ch, std::int64_t s)
{
    if (ch.twoRecord) {
        // Both samples of a pair give the same value: 4 and 5 each join records 4 and 5.
        const std::int64_t even = s - s % 2;
        const std::uint32_t hi = LoadBigEndian<std::uint16_t>(ch.first + even * static_cast<std::int64_t>(ch.stride));
        const std::uint32_t lo =
            LoadBigEndian<std::uint16_t>(ch.first + (even + 1) * static_cast<std::int64_t>(ch.stride));
        return hi << 16 | lo;
    }
    const std::uint32_t v = LoadBigEndian<std::uint32_t>(ch.first + s * static_cast<std::int64_t>(ch.stride));
    if (!ch.masked)
        return v;
    // A shift of 32 or more leaves nothing of the value rather than being undefined.
    return ch.shift >= 0 && ch.shift < 32 ? (v & ch.mask) >> ch.shift : 0;
}

}  // namespace

const std::uint8_t* AreaAt(const SampleArea& area, std::int64_t bytes)
{
    if (!area.data || bytes < 0 || static_cast<std::uint64_t>(bytes) >= area.size)
        return nullptr;
    return area.data + bytes;
}

void BoundChannel(const SampleArea& area, SampleChannel& ch, std::size_t width)
{
    ch.count = Readable(area, ch.first, ch.stride, width);
    if (ch.pair)
        ch.count = std::min(ch.count, Readable(area, ch.second, ch.stride, width));
    // Value32 also reads the odd partner of an even sample, so a count of 7 drops to 6.
    if (ch.twoRecord)
        ch.count -= ch.count % 2;
    ch.valid = ch.count > 0;
}

RunExtremes EmptyRun(SampleKind kind)
{
    switch (kind) {
    case SampleKind::Signed16:
        return {-32768.0, 32767.0};
    case SampleKind::Unsigned16:
        return {0.0, 65535.0};
    case SampleKind::Unsigned32:
        return {0.0, 4294967295.0};
    case SampleKind::Float32:
        return {double(-3.4e38f), double(3.4e38f)};
    }
    return {};
}

bool ReduceKeys(const SampleChannel& ch, std::int64_t s, std::int64_t n, std::int16_t& maxKey, std::int16_t& minKey)
{
    // Taken from the unclamped start, so a run of 5 from -3 ends at 2 and covers samples 0 and 1
    // only.
    const std::int64_t end = std::min(ch.count, s + std::max<std::int64_t>(n, 0));
    s = std::max<std::int64_t>(s, 0);
    std::int16_t hi = std::numeric_limits<std::int16_t>::min();
    std::int16_t lo = std::numeric_limits<std::int16_t>::max();
    const auto stride = static_cast<std::int64_t>(ch.stride);
    for (std::int64_t i = s; i < end; ++i) {
        const std::int16_t a = ch.KeyOf(Load16(ch, ch.first + i * stride));
        const std::int16_t b = ch.pair ? ch.KeyOf(Load16(ch, ch.second + i * stride)) : a;
        hi = std::max(hi, a);
        lo = std::min(lo, b);
    }
    maxKey = hi;
    minKey = lo;
    return s < end;
}

RunExtremes ReadRun(const SampleChannel& ch, std::int64_t s, std::int64_t n)
{
    RunExtremes out = EmptyRun(ch.kind);
    if (!ch.valid)
        return out;
    if (ch.Is16Bit()) {
        std::int16_t hi, lo;
        // An empty run needs no case of its own: the start keys -32768 and 32767 convert to the
        // values of EmptyRun for both 16-bit kinds.
        ReduceKeys(ch, s, n, hi, lo);
        return {ch.KeyToValue(hi), ch.KeyToValue(lo)};
    }
    const std::int64_t end = std::min(ch.count, s + std::max<std::int64_t>(n, 0));
    s = std::max<std::int64_t>(s, 0);
    if (ch.kind == SampleKind::Float32) {
        float hi = -3.4e38f, lo = 3.4e38f;
        for (std::int64_t i = s; i < end; ++i) {
            const float v = LoadBigEndian<float>(ch.first + i * static_cast<std::int64_t>(ch.stride));
            // A NaN fails both comparisons and so is passed over.
            if (v > hi)
                hi = v;
            if (v < lo)
                lo = v;
        }
        return {hi, lo};
    }
    std::uint32_t hi = 0, lo = 0xFFFFFFFFu;
    for (std::int64_t i = s; i < end; ++i) {
        const std::uint32_t v = Value32(ch, i);
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    return {double(hi), double(lo)};
}

}  // namespace quon
