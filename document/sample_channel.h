#pragma once
// Where one channel's samples lie in the mapped sample area and how a stored code becomes the value the
// waveform drawing compares and converts, for the 13 sample layouts. Every read is bounded by the bytes
// that exist: `count` is how many samples can be read at all.
#include <array>
#include <cstddef>
#include <cstdint>

namespace quon {

// How a run's values compare and which row formula converts them.
enum class SampleKind : std::uint8_t {
    Signed16,    // first family: raw + zero code
    Unsigned16,  // second family and pulse counts: raw - zero code - calculation zero code
    Unsigned32,  // 32-bit and masked 32-bit values, compared unsigned
    Float32,
};

// Maximum and minimum of a run as values of the channel's kind (exact in a double).
struct RunExtremes {
    double max = 0.0;
    double min = 0.0;
    friend bool operator==(const RunExtremes&, const RunExtremes&) = default;
};

// What an empty run gives: the comparison's extreme start values.
RunExtremes EmptyRun(SampleKind kind);

// The sample area and the file facts the channels are read by.
struct SampleArea {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    int layout = 0;
    bool extended = false;  // second family (layouts 7-12); the first family reads layouts 0-6 only
    std::array<int, 4> recordSizes{};
};

struct SampleChannel {
    bool valid = false;
    SampleKind kind = SampleKind::Signed16;
    bool pair = false;          // maximum from `first`, minimum from `second`
    bool bigEndian = true;
    bool twoRecord = false;     // a 32-bit value in the high words of an even and the following odd record
    const std::uint8_t* first = nullptr;   // sample 0
    const std::uint8_t* second = nullptr;  // sample 0 of the pair's minimum
    std::size_t stride = 0;     // bytes from one sample to the next
    std::int64_t count = 0;     // samples that can be read
    // 16-bit kinds: key = ((code & andMask) - sub) ^ flip as a signed 16-bit value orders like the value.
    std::uint16_t andMask = 0xFFFF;
    std::uint16_t sub = 0;
    std::uint16_t flip = 0;
    std::uint32_t mask = 0xFFFFFFFFu;  // masked 32-bit values
    int shift = 0;
    bool masked = false;

    bool Is16Bit() const { return kind == SampleKind::Signed16 || kind == SampleKind::Unsigned16; }
    double KeyToValue(std::int16_t key) const
    {
        return kind == SampleKind::Signed16 ? double(key)
                                            : double(static_cast<std::uint16_t>(static_cast<std::uint16_t>(key) ^ 0x8000u));
    }
    std::int16_t KeyOf(std::uint16_t code) const
    {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(((code & andMask) - sub) ^ flip));
    }
};

// Pointer `bytes` into the area, or null when the offset is negative or past its end.
const std::uint8_t* AreaAt(const SampleArea& area, std::int64_t bytes);
// Sets `count` (samples whose `width`-byte values, and pair minima, lie inside the area) and `valid`.
void BoundChannel(const SampleArea& area, SampleChannel& ch, std::size_t width);

// The keys of a 16-bit channel over [s, s + n), clamped to the readable samples; false for an empty run.
bool ReduceKeys(const SampleChannel& ch, std::int64_t s, std::int64_t n, std::int16_t& maxKey, std::int16_t& minKey);
// A run read sample by sample, the plain way: the reference the faster paths must equal.
RunExtremes ReadRun(const SampleChannel& ch, std::int64_t s, std::int64_t n);

}  // namespace quon
