#pragma once
// The inner loops of the calculation and the search over 16-bit samples where the recorder stored them:
// big-endian words `stride` bytes apart, read in place from the mapping and swapped in registers. Each
// loop takes a word as w = (word ^ flip) read as a signed 16-bit number, so that signed and unsigned codes
// both order like w. Vector versions (AVX2 where the processor has it, SSE2 otherwise) give exactly what
// the plain loops give.
#include <cstddef>
#include <cstdint>

#include "common/byte_order.h"

namespace quon {

struct StoredWords {
    const std::uint8_t* first = nullptr;  // word 0
    std::size_t stride = 2;               // bytes from one word to the next
    std::size_t count = 0;

    std::uint16_t At(std::size_t j) const { return GetBigEndianSample16(first + j * stride); }
};

// Sums and extremes of a run of words.
struct WordSums {
    std::int64_t sum = 0;         // of w
    std::uint64_t squares = 0;    // of w x w
    std::int64_t pickedSum = 0;   // of the picked w
    std::int64_t pickedCount = 0;
    std::int16_t max = INT16_MIN;
    std::int16_t min = INT16_MAX;
};

// Which words the picked sums take: those with (w ^ sense) < below, or every word when `all`.
struct WordPick {
    std::uint16_t sense = 0;
    std::int16_t below = INT16_MIN;
    bool all = false;
};

void AddWordSums(const StoredWords& words, std::uint16_t flip, const WordPick& pick, WordSums& sums);

// AddWordSums, and besides it where the words lie against two levels: bit j % 64 of high[j / 64] is set
// when w of word j is above `above`, of low[j / 64] when it is below `below`. A level beyond the 16-bit
// range sets every bit or none; the bits past words.count in the last 64-bit word are 0.
void AddWordSumsAndLevels(const StoredWords& words, std::uint16_t flip, const WordPick& pick, std::int32_t above,
                          std::int32_t below, std::uint64_t* high, std::uint64_t* low, WordSums& sums);

// The extremes of w over the words, into `min` and `max` (left as they are where a word does not pass them).
void AddWordExtremes(const StoredWords& words, std::uint16_t flip, std::int16_t& min, std::int16_t& max);

// Adds the words to a histogram of 4096 bins, bin = clamp(w + 2048, 0, 4095).
void AddCentredBins(const StoredWords& words, std::uint16_t flip, std::uint32_t* bins);

// The first index from `j` on whose w lies in [lo, hi], or words.count.
std::size_t FindWordInRange(const StoredWords& words, std::size_t j, std::uint16_t flip, std::int16_t lo,
                            std::int16_t hi);

// The first index from `j` on whose word is `word`, or words.count.
std::size_t FindWord(const StoredWords& words, std::size_t j, std::uint16_t word);

// Bit j % 64 of out[j / 64]: whether w of word j lies in [lo, hi] (or outside it with `outside`); the bits
// past words.count in the last 64-bit word are 0.
void WordRangeBits(const StoredWords& words, std::uint16_t flip, std::int16_t lo, std::int16_t hi, bool outside,
                   std::uint64_t* out);

// One of up to 16 range tests made a record at a time, on words that lie within 32 bytes of each other
// in every record: word j of the test is at base + offset + j x stride. Its bits are what WordRangeBits
// gives for those words.
struct RecordTest {
    std::size_t offset = 0;  // even and below 32; no two tests of one call share it
    std::uint16_t flip = 0;
    std::int16_t lo = 0;
    std::int16_t hi = 0;
    bool outside = false;
    std::uint64_t* out = nullptr;
};

// The tests' bits over `count` records from `base`, every record read once for all of them.
void RecordRangeBits(const std::uint8_t* base, std::size_t stride, std::size_t count, const RecordTest* tests,
                     std::size_t n);

// A set of codes that is one range of w = code ^ flip (or all but one range), as a value threshold or a
// window on a scale that grows or falls with the code gives; tested on the words with a vector compare.
struct WordRange {
    bool exact = false;  // false: the set is no such range
    std::int16_t lo = 0;
    std::int16_t hi = 0;
    bool outside = false;
};

// The range of a set of codes given as 65536 bits, bit c % 64 of set[c / 64] for code c.
WordRange RangeOfCodes(const std::uint64_t* set, std::uint16_t flip);

// The bits of bytes `stride` apart from `first`, as a logic unit keeps its bits in a byte of each record:
// bit j % 64 of out[t][j / 64] is bit shifts[t] (0-7) of byte j, for `count` bytes and n outputs (at most
// 8). Every byte is read once for all outputs; the bits past count in the last 64-bit word are 0.
inline constexpr std::size_t kMaxByteBits = 8;
void ByteBits(const std::uint8_t* first, std::size_t stride, std::size_t count, const int* shifts,
              std::uint64_t* const* out, std::size_t n);

// For tests, process-wide: 0 keeps to the plain loops, 1 to SSE2, 2 (the default) takes AVX2 where the
// processor has it. Returns the previous level, for the test to put back.
int LimitWordVectors(int level);

}  // namespace quon
