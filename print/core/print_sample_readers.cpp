/*
 * Builds the closures that turn the raw bytes of a recording into values, extremes and logic
 * states. A reader checks its sample range, runs PrintReaderHook and decodes through Value,
 * LogicWord or LogicPair, which fetch their bytes through the bounds check in Bytes. Readers hold
 * the context by reference, so it must outlive them, and a change to its channel fields shows in
 * their next read. ChannelFromContext describes the same layouts as a SampleChannel for reading in
 * bulk and adds a plain reader on a context copy of its own.
 */
#include "print/core/print_sample_readers.h"

#include "common/byte_order.h"

#include <algorithm>
#include <limits>

namespace quon {

namespace {

// The poller is asked on every hundredth hook call; a larger period polls less but notices a stop
// later.
constexpr int kHookPeriod = 100;

// The `width` bytes at `offset` from the sample data, or null when any of them lies outside it.
const std::uint8_t* Bytes(const SampleReaderContext& ctx, std::int64_t offset, std::size_t width)
{
    // The order matters: a negative offset is turned away before the unsigned cast, and offset <=
    // size keeps the subtraction from wrapping. With size 10, offset 8 and width 4 only 2 bytes
    // remain, so the result is null.
    if (!ctx.data || offset < 0 || static_cast<std::uint64_t>(offset) > ctx.size ||
        ctx.size - static_cast<std::size_t>(offset) < width)
        return nullptr;
    return ctx.data + offset;
}

std::uint16_t Be16(const SampleReaderContext& ctx, std::int64_t offset)
{
    const std::uint8_t* p = Bytes(ctx, offset, 2);
    // A word that is not wholly inside the data reads as 0, as in the other loaders below, so a
    // recording cut short gives zeros instead of a read past its end.
    return p ? LoadBigEndian<std::uint16_t>(p) : 0;
}
std::uint16_t Le16(const SampleReaderContext& ctx, std::int64_t offset)
{
    const std::uint8_t* p = Bytes(ctx, offset, 2);
    return p ? LoadLittleEndian<std::uint16_t>(p) : 0;
}
std::uint32_t Be32(const SampleReaderContext& ctx, std::int64_t offset)
{
    const std::uint8_t* p = Bytes(ctx, offset, 4);
    return p ? LoadBigEndian<std::uint32_t>(p) : 0;
}
float BeFloat(const SampleReaderContext& ctx, std::int64_t offset)
{
    const std::uint8_t* p = Bytes(ctx, offset, 4);
    return p ? LoadBigEndian<float>(p) : 0.0f;
}
std::uint8_t Byte(const SampleReaderContext& ctx, std::int64_t offset)
{
    const std::uint8_t* p = Bytes(ctx, offset, 1);
    return p ? *p : 0;
}

// lastIndex is itself a valid sample.
bool InRange(const SampleReaderContext& ctx, std::int64_t i) { return i >= 0 && i <= ctx.lastIndex; }

// Byte offset of record i: families 3 and 4 by the context's sample set, every other by set 0.
std::int64_t Record(const SampleReaderContext& ctx, int family, std::int64_t i)
{
    // The clamp keeps a sample set from the channel fields inside the four record sizes.
    const int set = (family == 3 || family == 4) ? std::clamp(ctx.channel.sampleSet, 0, 3) : 0;
    return i * std::max<std::int64_t>(0, ctx.recordSizes[static_cast<std::size_t>(set)]);
}

// One value (or the maximum of a pair when `low` is false, its minimum when true).
double Value(const SampleReaderContext& ctx, int family, bool pulse, std::int64_t i, bool low)
{
    const ReaderChannelFields& f = ctx.channel;
    const std::int64_t r = Record(ctx, pulse ? 0 : family, i);
    const bool pair = ctx.pairMode != 0;
    // A pulse is an unsigned word in records of set 0, whatever the family, and ignores pair mode.
    if (pulse)
        return Be16(ctx, r + f.offset);
    switch (family) {
    case 0:
        // The offset counts 16-bit words, and the minimum of a pair lies in the word after its
        // maximum.
        return static_cast<std::int16_t>(Be16(ctx, r + 2 * std::int64_t(f.offset) + (pair && low ? 2 : 0)));
    case 1:
    case 2: {
        // These samples follow each other without records between them. With offset 100, sample 3
        // lies at byte 206, or in pair mode its maximum at 212 and its minimum at 214.
        const std::int64_t at = pair ? 4 * i + 2 * std::int64_t(f.offset) + (low ? 2 : 0) : 2 * (std::int64_t(f.offset) + i);
        const double v = static_cast<std::int16_t>(Be16(ctx, at));
        return family == 1 ? v - f.zeroOffset : v;
    }
    case 3:
        if (pair)
            return Le16(ctx, r + (low ? f.lowOffset : f.highOffset));
        return Le16(ctx, r + f.offset);
    case 4:
        // Sample set 2 holds floats and is tested first, so valueType has no say there.
        if (f.sampleSet == 2)
            return BeFloat(ctx, r + f.offset);
        if (f.valueType == 3) {
            // The even sample of the pair gives the high half, the odd one the low half; a last even sample
            // without its partner gets 0 for the low half.
            const std::int64_t even = i - (i & 1);
            // Both samples of a pair return the same value: words 1 and 2 at samples 4 and 5 give
            // 65538 for either index.
            const std::uint32_t hi = Be16(ctx, Record(ctx, family, even) + f.offset);
            const std::uint32_t lo = even + 1 <= ctx.lastIndex ? Be16(ctx, Record(ctx, family, even + 1) + f.offset) : 0;
            return static_cast<double>(hi << 16 | lo);
        }
        if (pair)
            return Be16(ctx, r + (low ? f.lowOffset : f.highOffset));
        return Be16(ctx, r + f.offset);
    case 5:
        // The value sits in the low 12 bits; LogicWord takes its bits for this family from the
        // upper four. A word of 0xF123 gives 291 before the zero offset is subtracted.
        return static_cast<double>(Be16(ctx, r + 2 * std::int64_t(f.offset)) & 0x0FFF) - f.zeroOffset;
    case 6:
        if (pair)
            return Be16(ctx, r + (low ? f.lowOffset : f.highOffset));
        return Be16(ctx, r + f.offset);
    case 7:
        switch (f.valueType) {
        case 3: return Be32(ctx, r + f.offset);
        case 4: return BeFloat(ctx, r + f.offset);
        // A shift of 32 or more on a 32-bit word is undefined, so one outside 0 to 31 gives 0.
        // Word 0xAB with mask 0xF0 and shift 4 gives 10.
        case 6: return f.shift >= 0 && f.shift < 32 ? static_cast<double>((Be32(ctx, r + f.offset) & f.mask) >> f.shift) : 0.0;
        default: return Be16(ctx, r + f.offset);
        }
    default:
        return 0.0;
    }
}

// Families and modes whose samples are maximum/minimum pairs.
bool ReadsPairs(const SampleReaderContext& ctx, int family, bool pulse)
{
    // Must agree with the places where Value looks at `low`: a false answer for a layout that has
    // pairs would lose the minima.
    if (pulse || ctx.pairMode == 0)
        return false;
    switch (family) {
    case 4: return ctx.channel.sampleSet != 2 && ctx.channel.valueType != 3;
    case 5:
    case 7: return false;
    default: return true;
    }
}

// The 32-bit logic word of sample i; bit b of it is the channel.
std::uint32_t LogicWord(const SampleReaderContext& ctx, int family, std::int64_t i)
{
    const std::int64_t r = Record(ctx, family, i);
    switch (family) {
    case 0: {
        // Two units a byte, unit k at the nibble at bit 28 - 4k; only the bytes that fit the word.
        const int bytes = std::min((std::max(ctx.logicUnits, 0) + 1) / 2, 4);
        std::uint32_t w = 0;
        for (int k = 0; k < bytes; ++k)
            w |= std::uint32_t(Byte(ctx, r + 2 * std::int64_t(ctx.channel.offset) + k)) << (24 - 8 * k);
        return w;
    }
    case 1:
    case 2:
        // Just 16 bits are filled here, so BitOf gives 0 for bits 16 to 31.
        return Be16(ctx, 2 * (std::int64_t(ctx.channel.offset) + i));
    case 5: {
        std::uint32_t w = 0;
        const int units = std::min(std::max(ctx.logicUnits, 0), 8);
        for (int u = 0; u < units; ++u) {
            const std::uint8_t b = Byte(ctx, r + 2 * std::int64_t(ctx.logicUnitOffsets[static_cast<std::size_t>(u)]));
            // Each unit has its own word, whose first byte carries the four logic bits on top;
            // unit 1 lands at bits 24 to 27.
            w |= std::uint32_t(b >> 4) << (28 - 4 * u);
        }
        return w;
    }
    default:
        // Logic words are little-endian here, also for families whose analog words Value reads as
        // big-endian.
        return Le16(ctx, r + ctx.channel.highOffset);
    }
}

int BitOf(const SampleReaderContext& ctx, std::uint32_t word)
{
    // A bit number outside the word gives 0 instead of an undefined shift.
    return ctx.bit >= 0 && ctx.bit < 32 ? int((word >> ctx.bit) & 1u) : 0;
}

// The OR of the maxima and the AND of the minima of sample i, for pair-mode state readers.
void LogicPair(const SampleReaderContext& ctx, int family, std::int64_t i, std::uint32_t& orWord, std::uint32_t& andWord)
{
    const std::int64_t r = Record(ctx, family == 6 ? 0 : family, i);
    switch (family) {
    case 0: {
        std::uint32_t hi = 0, lo = 0;
        const int units = std::min(std::max(ctx.logicUnits, 0), 8);
        for (int k = 0; k < units; ++k) {
            // In pair mode a unit takes a whole byte, maxima in the upper nibble and minima in the
            // lower, where LogicWord packs two units into it. Byte 0xC4 for unit 0 puts 0xC at the
            // top of hi and 0x4 at the top of lo.
            const std::uint8_t b = Byte(ctx, r + 2 * std::int64_t(ctx.channel.offset) + k);
            hi |= std::uint32_t(b >> 4) << (28 - 4 * k);
            lo |= std::uint32_t(b & 0x0F) << (28 - 4 * k);
        }
        orWord |= hi;
        andWord &= lo;
        return;
    }
    case 1:
    case 2: {
        const std::int64_t at = 2 * (2 * i + std::int64_t(ctx.channel.offset));
        const std::uint32_t w1 = Be16(ctx, at), w2 = Be16(ctx, at + 2);
        // In family 1 a bit set in the second word marks the sample as mixed: it sets the OR and
        // clears the AND whatever the first word holds. With that bit clear, the first word gives
        // the state. Family 2 stores plain maxima and minima.
        if (family == 1) {
            orWord |= w1 | w2;
            andWord &= w1 & ~w2;
        } else {
            orWord |= w1;
            andWord &= w2;
        }
        return;
    }
    default:
        orWord |= Le16(ctx, r + ctx.channel.highOffset);
        andWord &= Le16(ctx, r + ctx.channel.lowOffset);
        return;
    }
}

bool StateReadsPairs(const SampleReaderContext& ctx, int family)
{
    // Unlike in ReadsPairs, family 4 counts here for every sample set and value type, since
    // LogicPair does not look at those fields.
    return ctx.pairMode != 0 && (family == 0 || family == 1 || family == 2 || family == 3 || family == 4 || family == 6);
}

void LoadFields(SampleReaderContext& ctx, bool yAxis) { ctx.channel = yAxis ? ctx.y : ctx.x; }

}  // namespace

bool PrintReaderHook(SampleReaderContext& ctx)
{
    // Cleared on each call, so the flag speaks for the latest hook call alone.
    ctx.aborted = 0;
    if (++ctx.hookCounter < kHookPeriod)
        return false;
    ctx.hookCounter = 0;
    if (!ctx.poller || !ctx.poller->PollAbort())
        return false;
    // A stop goes either to the drawer or into the flag, not both: with hookArgument 1 and a
    // drawer, aborted stays 0.
    if (ctx.hookArgument == 1 && ctx.drawer)
        ctx.drawer->Abort();
    else
        ctx.aborted = 1;
    return true;
}

SampleValueAt MakeValueReader(SampleReaderContext& ctx, int family, bool pulse)
{
    // The family and the pulse flag are fixed when the reader is made, but the channel fields are
    // looked up at each call. In pair mode the value is the maximum of the pair.
    return [&ctx, family, pulse](std::int64_t i) -> double {
        if (!InRange(ctx, i))
            return 0.0;
        PrintReaderHook(ctx);
        return Value(ctx, family, pulse, i, false);
    };
}

SampleMinMax MakeMinMaxReader(SampleReaderContext& ctx, int family, bool pulse)
{
    return [&ctx, family, pulse](std::int64_t first, std::int64_t last, double& mn, double& mx) {
        mn = mx = 0.0;
        // A run that reaches outside the recording is not clipped; it gives 0 for both ends and
        // does not count as a hook call.
        if (first < 0 || last > ctx.lastIndex || first > last)
            return;
        PrintReaderHook(ctx);
        const bool pairs = ReadsPairs(ctx, family, pulse);
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        bool any = false;
        for (std::int64_t i = first; i <= last; ++i) {
            // Family 5 compares each word after its reduction to 12 bits, so that the minimum never lies
            // above the maximum. A float that is not a number has no place on the graph.
            const double a = Value(ctx, family, pulse, i, false);
            // Without pairs one value serves both ends. Pairs of 5 over 2 and 7 over 3 give the
            // maximum 7 and the minimum 2.
            const double b = pairs ? Value(ctx, family, pulse, i, true) : a;
            if (a == a) {
                hi = std::max(hi, a);
                any = true;
            }
            if (b == b) {
                lo = std::min(lo, b);
                any = true;
            }
        }
        // A run of nothing but NaN keeps the zeros set at the start.
        if (!any)
            return;
        // A pair with only one of its words a number gives it for both ends.
        mn = lo == std::numeric_limits<double>::infinity() ? hi : lo;
        mx = hi == -std::numeric_limits<double>::infinity() ? lo : hi;
    };
}

LogicBitAt MakeLogicBitReader(SampleReaderContext& ctx, int family)
{
    return [&ctx, family](std::int64_t i) -> int {
        if (!InRange(ctx, i))
            return 0;
        PrintReaderHook(ctx);
        return BitOf(ctx, LogicWord(ctx, family, i));
    };
}

LogicStateOver MakeLogicStateReader(SampleReaderContext& ctx, int family)
{
    return [&ctx, family](std::int64_t first, std::int64_t last) -> int {
        if (first < 0 || last > ctx.lastIndex || first > last)
            return 0;
        // Pair runs count once. Otherwise the calls below add one per sample read, so a steady run
        // of three samples advances the counter by four.
        PrintReaderHook(ctx);
        if (StateReadsPairs(ctx, family)) {
            // The start values are neutral for OR and AND. The state is steady only if no maximum
            // is 1 or no minimum is 0; a bit with 1 in the OR and 0 in the AND gives -1.
            std::uint32_t orWord = 0, andWord = 0xFFFFFFFFu;
            for (std::int64_t i = first; i <= last; ++i)
                LogicPair(ctx, family, i, orWord, andWord);
            const int bit = BitOf(ctx, orWord);
            return BitOf(ctx, andWord) != bit ? -1 : bit;
        }
        // Sample by sample, each read counting as a reader call of its own.
        PrintReaderHook(ctx);
        const int bit = BitOf(ctx, LogicWord(ctx, family, first));
        // The first sample that differs settles the answer, so the rest of the run is not read.
        for (std::int64_t i = first + 1; i <= last; ++i) {
            PrintReaderHook(ctx);
            if (BitOf(ctx, LogicWord(ctx, family, i)) != bit)
                return -1;
        }
        return bit;
    };
}

SampleValueAt MakeXyReader(SampleReaderContext& ctx, int family, bool yAxis)
{
    return [&ctx, yAxis, read = MakeValueReader(ctx, family)](std::int64_t i) {
        // The X and Y readers share ctx.channel and may be called in turn, so the axis fields are
        // loaded before each read. They stay loaded afterwards, which any other reader on the same
        // context will see.
        LoadFields(ctx, yAxis);
        return read(i);
    };
}

// Offsets, strides, masks and pairing here must match Value and ReadsPairs, or a trace would
// change with the way it is read. The zero offset is not applied to the samples but handed back
// for the caller to subtract. Floats, 32-bit values and masked fields give an empty result.
ContextChannel ChannelFromContext(const SampleReaderContext& ctx, int family, bool pulse)
{
    double zeroSub = 0.0;
    SampleChannel ch;
    const ReaderChannelFields& f = ctx.channel;
    const SampleArea area{ctx.data, ctx.size, 0, false, {}};
    const bool pairs = ReadsPairs(ctx, family, pulse);
    const auto rs = [&](int set) { return static_cast<std::size_t>(std::max(0, ctx.recordSizes[static_cast<std::size_t>(std::clamp(set, 0, 3))])); };
    auto unsigned16 = [&](bool bigEndian, std::size_t stride, std::int64_t hi, std::int64_t lo) {
        ch.kind = SampleKind::Unsigned16;
        ch.flip = 0x8000;
        ch.bigEndian = bigEndian;
        ch.stride = stride;
        ch.pair = pairs;
        ch.first = AreaAt(area, hi);
        ch.second = pairs ? AreaAt(area, lo) : nullptr;
    };
    if (pulse) {
        // Pulses have no pairs, so the low offset of 0 goes unused.
        unsigned16(true, rs(0), f.offset, 0);
    } else {
        switch (family) {
        case 0:
            ch.stride = rs(0);
            ch.pair = pairs;
            ch.first = AreaAt(area, 2 * std::int64_t(f.offset));
            ch.second = pairs ? AreaAt(area, 2 * std::int64_t(f.offset) + 2) : nullptr;
            break;
        case 1:
        case 2:
            // The same steps as in Value: two words per sample in pair mode, else one.
            ch.stride = pairs ? 4 : 2;
            ch.pair = pairs;
            ch.first = AreaAt(area, 2 * std::int64_t(f.offset));
            ch.second = pairs ? AreaAt(area, 2 * std::int64_t(f.offset) + 2) : nullptr;
            if (family == 1)
                zeroSub = f.zeroOffset;
            break;
        case 3:
            unsigned16(false, rs(f.sampleSet), pairs ? f.highOffset : f.offset, f.lowOffset);
            break;
        case 4:
            if (f.sampleSet == 2 || f.valueType == 3)
                return {};
            unsigned16(true, rs(f.sampleSet), pairs ? f.highOffset : f.offset, f.lowOffset);
            break;
        case 5:
            ch.stride = rs(0);
            ch.andMask = 0x0FFF;
            ch.first = AreaAt(area, 2 * std::int64_t(f.offset));
            zeroSub = f.zeroOffset;
            break;
        case 6:
            unsigned16(true, rs(0), pairs ? f.highOffset : f.offset, f.lowOffset);
            break;
        case 7:
            if (f.valueType == 3 || f.valueType == 4 || f.valueType == 6)
                return {};
            unsigned16(true, rs(0), f.offset, 0);
            break;
        default:
            return {};
        }
    }
    BoundChannel(area, ch, 2);
    // Samples past lastIndex stay out even where the data area goes on behind them.
    ch.count = std::min(ch.count, ctx.lastIndex + 1);
    ch.valid = ch.count > 0;
    // The plain reader gets its own context, so later changes to the caller's channel fields do
    // not reach it. Without poller and drawer its hook only counts and cannot stop a job. The
    // sample bytes are not copied and must outlive the reader.
    auto copy = std::make_shared<SampleReaderContext>(ctx);
    copy->poller = nullptr;
    copy->drawer = nullptr;
    // The inner reader refers to *copy, so the closure holds the shared pointer to keep it alive;
    // copies of the closure share that one context and its counter.
    SampleMinMax plain = [copy, read = MakeMinMaxReader(*copy, family, pulse)](std::int64_t a, std::int64_t b,
                                                                                double& mn, double& mx) { read(a, b, mn, mx); };
    return {ch, zeroSub, std::move(plain)};
}

}  // namespace quon
