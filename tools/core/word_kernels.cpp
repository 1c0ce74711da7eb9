/*
 * Scans runs of stored big-endian 16-bit words and bytes for sums, extremes, level bits, range
 * bits, histogram bins and first matches. The word functions with vector kernels use them mainly
 * where words lie next to each other (stride 2); such a kernel takes whole vectors or blocks,
 * returns the index it reached or leaves it to be reckoned from the blocks done, and a plain loop
 * finishes from there. Both paths have to give the same answer for the same words. The bit outputs
 * hold 64 items per 64-bit word, item k in bit k % 64, so a hand-over between paths must fall on a
 * multiple of 64. One process-wide limit decides which vector kernels may run.
 */
#include "tools/core/word_kernels.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <initializer_list>


#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
// Without this macro only the plain loops are built, and they cover every word from index 0. The
// public functions therefore must not depend on a vector kernel for any part of their result.
#define QUON_WORD_VECTORS 1
#endif

namespace quon {

namespace {

// Turns a stored word into the signed number that the comparisons and sums work on. With flip
// 0x8000 an offset-binary word becomes two's complement: 0x8000 gives 0 and 0x0000 gives -32768.
// With flip 0 the bits stay as they are.
inline std::int16_t W(std::uint16_t word, std::uint16_t flip) { return static_cast<std::int16_t>(word ^ flip); }

// Highest vector level allowed: 2 lets AVX2 run where the processor has it, 1 stops at SSE2, and 0
// leaves only the plain loops.
std::atomic<int> g_vectorLimit{2};

// Per-lane sums stay inside 32 bits (and counts inside 16) over this many words.
constexpr std::size_t kLaneWords = 16384;

// Adds words j .. count - 1 to totals that may already hold a vector kernel's share, which is why
// it updates `s` and never resets it. With j at or past count nothing changes.
void AddWordSumsPlain(const StoredWords& words, std::size_t j, std::uint16_t flip, const WordPick& pick,
                      WordSums& s)
{
    for (; j < words.count; ++j) {
        const std::int16_t w = W(words.At(j), flip);
        s.sum += w;
        s.squares += static_cast<std::uint64_t>(std::int64_t{w} * w);
        // XOR with the sense lets one "less than" serve both directions. With sense 0 it is w <
        // below; with 0xFFFF it is ~w < below. For below = -100 the latter picks w = 100 (~w =
        // -101) but not w = 99 (~w = -100), so it means w > 99.
        if (pick.all || static_cast<std::int16_t>(static_cast<std::uint16_t>(w) ^ pick.sense) < pick.below) {
            s.pickedSum += w;
            ++s.pickedCount;
        }
        s.max = std::max(s.max, w);
        s.min = std::min(s.min, w);
    }
}

// Words j .. count - 1, j a multiple of 64.
void WordLevelsPlain(const StoredWords& words, std::size_t j, std::int16_t above, std::int16_t below,
                     std::uint16_t flip, std::uint64_t* high, std::uint64_t* low)
{
    for (; j < words.count; j += 64) {
        // The last block may be short; the bits past the last word then stay 0.
        const std::size_t n = std::min<std::size_t>(64, words.count - j);
        std::uint64_t h = 0, l = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const std::int16_t w = W(words.At(j + k), flip);
            // Both comparisons are strict, so a word equal to a level sets no bit for it.
            h |= std::uint64_t{w > above} << k;
            l |= std::uint64_t{w < below} << k;
        }
        // The output words are assigned, not OR-ed, so the caller need not clear them first.
        high[j / 64] = h;
        low[j / 64] = l;
    }
}

// Both ends of the range count as inside. Returns words.count when no word from j on fits, which
// is also the outcome for an empty run or for lo > hi.
std::size_t FindWordInRangePlain(const StoredWords& words, std::size_t j, std::uint16_t flip, std::int16_t lo,
                                 std::int16_t hi)
{
    for (; j < words.count; ++j) {
        const std::int16_t w = W(words.At(j), flip);
        if (w >= lo && w <= hi)
            return j;
    }
    return words.count;
}

// 64 bytes (or fewer, the rest of `bytes` 0) to a 64-bit word per output.
void BytesToBitsPlain(const std::uint8_t* bytes, const int* shifts, std::uint64_t* const* out, std::size_t n,
                      std::size_t word)
{
    for (std::size_t t = 0; t < n; ++t) {
        std::uint64_t bits = 0;
        for (std::size_t r = 0; r < 64; ++r)
            bits |= std::uint64_t{(bytes[r] >> shifts[t]) & 1u} << r;
        out[t][word] = bits;
    }
}

#if defined(QUON_WORD_VECTORS)

// The processor is asked once and the answer kept, while the limit is read at each call, so a
// change made through LimitWordVectors acts on the next choice of kernel.
bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has && g_vectorLimit.load(std::memory_order_relaxed) >= 2;
}

// No processor check is needed here: this block is built only where the compiler may already use
// SSE2 everywhere.
bool HasSse2() { return g_vectorLimit.load(std::memory_order_relaxed) >= 1; }

// ---- SSE2: eight words a vector, swapped by shifts ----

inline __m128i Swap128(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }

// Loads eight words from any address, as no alignment is assumed. The bytes must be swapped before
// the flip, because the flip applies to the word's value: bytes 12 34 load as 0x3412, become
// 0x1234, and only then meet the mask.
inline __m128i Load128(const std::uint8_t* p, __m128i flip)
{
    return _mm_xor_si128(Swap128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), flip);
}

// Widens to 64 bits before adding, so four lanes near the 32-bit limit cannot overflow in the
// total.
std::int64_t Sum32(__m128i v)
{
    alignas(16) std::int32_t a[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(a), v);
    return std::int64_t{a[0]} + a[1] + a[2] + a[3];
}

std::uint64_t Sum64(__m128i v)
{
    alignas(16) std::uint64_t a[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(a), v);
    return a[0] + a[1];
}

std::int16_t Max16(__m128i v)
{
    alignas(16) std::int16_t a[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(a), v);
    return *std::max_element(a, a + 8);
}

std::int16_t Min16(__m128i v)
{
    alignas(16) std::int16_t a[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(a), v);
    return *std::min_element(a, a + 8);
}

// SSE2 form of AddWordSumsPlain. Takes whole vectors of eight from the start of `p` and returns
// how many words it added, a multiple of 8; the caller has to add the up to seven words left.
std::size_t AddWordSums128(const std::uint8_t* p, std::size_t n, std::uint16_t flip, const WordPick& pick,
                           WordSums& s)
{
    const __m128i vflip = _mm_set1_epi16(static_cast<short>(flip));
    const __m128i sense = _mm_set1_epi16(static_cast<short>(pick.sense));
    const __m128i below = _mm_set1_epi16(pick.below);
    const __m128i all = _mm_set1_epi16(pick.all ? -1 : 0);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    // Starting from the caller's extremes means the results can be written back directly, and a
    // run too short for one vector leaves them unchanged.
    __m128i mx = _mm_set1_epi16(s.max), mn = _mm_set1_epi16(s.min);
    std::size_t j = 0;
    while (j + 8 <= n) {
        // One stretch ends after kLaneWords words or at the last whole vector. For n = 20 the end
        // is 16. In a full stretch each 32-bit lane takes 4096 words, at most 2^27 in size, and
        // each 16-bit count at most 2048.
        const std::size_t end = std::min(n, j + kLaneWords) & ~std::size_t{7};
        __m128i sum = zero, sq = zero, pickedSum = zero, pickedCount = zero;
        for (; j < end; j += 8) {
            const __m128i w = Load128(p + 2 * j, vflip);
            mx = _mm_max_epi16(mx, w);
            mn = _mm_min_epi16(mn, w);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(w, ones));
            // Two squares of 16-bit numbers add up to at most 2^31: unsigned 32 bits.
            const __m128i q = _mm_madd_epi16(w, w);
            // The pair sums are widened by interleaving with zeros, that is, as unsigned numbers.
            // Two words of -32768 give 2^31, which a sign extension would turn negative.
            sq = _mm_add_epi64(sq, _mm_add_epi64(_mm_unpacklo_epi32(q, zero), _mm_unpackhi_epi32(q, zero)));
            // A picked lane becomes all ones. OR-ing in `all` overrules the comparison, so the
            // sense and the limit play no part when every word is picked.
            const __m128i m = _mm_or_si128(_mm_cmpgt_epi16(below, _mm_xor_si128(w, sense)), all);
            // A true lane is -1, so subtracting the mask counts it up by one.
            pickedCount = _mm_sub_epi16(pickedCount, m);
            // The mask turns words not picked into 0, which adds nothing to the sum; multiplying
            // by ones adds neighbouring 16-bit words into 32-bit lanes.
            pickedSum = _mm_add_epi32(pickedSum, _mm_madd_epi16(_mm_and_si128(w, m), ones));
        }
        s.sum += Sum32(sum);
        s.squares += Sum64(sq);
        s.pickedSum += Sum32(pickedSum);
        // The multiplication by ones also widens the 16-bit counts into 32-bit pair sums before
        // the lanes are added up.
        s.pickedCount += Sum32(_mm_madd_epi16(pickedCount, ones));
    }
    s.max = Max16(mx);
    s.min = Min16(mn);
    return j;
}

// SSE2 search for the extremes, 16 words a step, returning how many it has seen. The vectors start
// from the caller's values, so with fewer than 16 words `min` and `max` come back unchanged.
std::size_t WordExtremes128(const std::uint8_t* p, std::size_t n, std::uint16_t flip, std::int16_t& min,
                            std::int16_t& max)
{
    const __m128i vflip = _mm_set1_epi16(static_cast<short>(flip));
    // Two pairs of running extremes form separate dependency chains, one for each vector of a
    // step, and are joined after the loop.
    __m128i mx0 = _mm_set1_epi16(max), mx1 = mx0, mn0 = _mm_set1_epi16(min), mn1 = mn0;
    std::size_t j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i a = Load128(p + 2 * j, vflip);
        const __m128i b = Load128(p + 2 * j + 16, vflip);
        mx0 = _mm_max_epi16(mx0, a);
        mn0 = _mm_min_epi16(mn0, a);
        mx1 = _mm_max_epi16(mx1, b);
        mn1 = _mm_min_epi16(mn1, b);
    }
    max = Max16(_mm_max_epi16(mx0, mx1));
    min = Min16(_mm_min_epi16(mn0, mn1));
    return j;
}

// ---- AVX2: sixteen words a vector, swapped by a byte shuffle ----

__attribute__((target("avx2"))) inline __m256i Load256(const std::uint8_t* p, __m256i swap, __m256i flip)
{
    return _mm256_xor_si256(_mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), swap), flip);
}

__attribute__((target("avx2"))) inline __m256i SwapMask256()
{
    // The shuffle works inside each 128-bit half on its own, so the same byte-swapping pattern of
    // 16 indices is given twice.
    return _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10,
                            13, 12, 15, 14);
}

// The two cache lines of 64 words, asked for this far ahead of the loop that reads them. With the work this
// loop does on each line, the processor's own prefetch keeps too few lines coming: from memory the loop ran
// at half the speed of a plain scan, and at about the scan's speed with the lines asked for 4 KiB ahead. A
// prefetch is a hint that never faults, so it may point past the words (and past the mapping); its address
// is reckoned as a number, not as a pointer beyond them.
constexpr std::uintptr_t kPrefetchBytes = 4096;

inline void PrefetchAhead(const std::uint8_t* p)
{
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(p) + kPrefetchBytes;
    _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(ahead + 64), _MM_HINT_T0);
}

// How the picked words are told: any sense, every word, w < below, or ~w < below (that is w > ~below).
enum class PickTest { Any, All, Below, AboveNot };

// Adds one vector of words to the running extremes and exact sums, and the picked words to their sum and
// count (pickedCount counts down: a true compare is -1).
template <PickTest Test>
__attribute__((target("avx2"), always_inline)) inline void AddVector256(__m256i w, __m256i pickBelow, __m256i sense,
                                                                       __m256i& mx, __m256i& mn, __m256i& sum,
                                                                       __m256i& sq, __m256i& pickedSum,
                                                                       __m256i& pickedCount)
{
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    mx = _mm256_max_epi16(mx, w);
    mn = _mm256_min_epi16(mn, w);
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(w, ones));
    const __m256i q = _mm256_madd_epi16(w, w);
    sq = _mm256_add_epi64(sq, _mm256_add_epi64(_mm256_unpacklo_epi32(q, zero), _mm256_unpackhi_epi32(q, zero)));
    // For All the picked totals are left at zero here; AddLaneSums256 takes the sum and count of
    // the whole lane in their place. The two parts must therefore be used with the same Test.
    if constexpr (Test != PickTest::All) {
        __m256i m;
        if constexpr (Test == PickTest::Below)
            m = _mm256_cmpgt_epi16(pickBelow, w);
        else if constexpr (Test == PickTest::AboveNot)
            m = _mm256_cmpgt_epi16(w, pickBelow);
        else
            m = _mm256_cmpgt_epi16(pickBelow, _mm256_xor_si256(w, sense));
        pickedCount = _mm256_sub_epi16(pickedCount, m);
        pickedSum = _mm256_add_epi32(pickedSum, _mm256_madd_epi16(_mm256_and_si256(w, m), ones));
    }
}

// Adds a lane's vector sums of `words` words to the totals (a lane is short enough that its 32-bit lanes
// cannot overflow).
template <PickTest Test>
__attribute__((target("avx2"), always_inline)) inline void AddLaneSums256(__m256i sum, __m256i sq, __m256i pickedSum,
                                                                         __m256i pickedCount, std::size_t words,
                                                                         WordSums& s)
{
    // The halves are added while still in 32 bits. A lane of kLaneWords words gives each 32-bit
    // element 2048 words, at most 2^26 in size, so the sum of two stays within 2^27.
    const std::int64_t laneSum = Sum32(_mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1)));
    s.sum += laneSum;
    s.squares += Sum64(_mm_add_epi64(_mm256_castsi256_si128(sq), _mm256_extracti128_si256(sq, 1)));
    if constexpr (Test == PickTest::All) {
        s.pickedSum += laneSum;
        s.pickedCount += static_cast<std::int64_t>(words);
    } else {
        // Each 16-bit count is at most 1024 after a full lane of words, well inside the signed
        // range this multiplication assumes.
        const __m256i counts = _mm256_madd_epi16(pickedCount, _mm256_set1_epi16(1));
        s.pickedSum += Sum32(_mm_add_epi32(_mm256_castsi256_si128(pickedSum), _mm256_extracti128_si256(pickedSum, 1)));
        s.pickedCount += Sum32(_mm_add_epi32(_mm256_castsi256_si128(counts), _mm256_extracti128_si256(counts, 1)));
    }
}

// AVX2 form of AddWordSumsPlain, built once per PickTest so that the loop holds no branch on the
// kind of pick. Adds whole vectors of sixteen and returns their number of words; up to fifteen are
// left to the caller.
template <PickTest Test>
__attribute__((target("avx2"))) std::size_t AddWordSums256(const std::uint8_t* p, std::size_t n, std::uint16_t flip,
                                                           const WordPick& pick, WordSums& s)
{
    const __m256i swap = SwapMask256();
    const __m256i vflip = _mm256_set1_epi16(static_cast<short>(flip));
    const __m256i sense = _mm256_set1_epi16(static_cast<short>(pick.sense));
    // Below: w < below; AboveNot: w > ~below.
    const __m256i below = _mm256_set1_epi16(Test == PickTest::AboveNot ? static_cast<short>(~pick.below) : pick.below);
    const __m256i zero = _mm256_setzero_si256();
    __m256i mx = _mm256_set1_epi16(s.max), mn = _mm256_set1_epi16(s.min);
    std::size_t j = 0;
    while (j + 16 <= n) {
        // Kept because an All lane derives its picked count from the number of words passed, not
        // from a mask.
        const std::size_t from = j;
        const std::size_t end = std::min(n, j + kLaneWords) & ~std::size_t{15};
        __m256i sum = zero, sq = zero, pickedSum = zero, pickedCount = zero;
        for (; j < end; j += 16) {
            AddVector256<Test>(Load256(p + 2 * j, swap, vflip), below, sense, mx, mn, sum, sq, pickedSum, pickedCount);
        }
        AddLaneSums256<Test>(sum, sq, pickedSum, pickedCount, j - from, s);
    }
    s.max = Max16(_mm_max_epi16(_mm256_castsi256_si128(mx), _mm256_extracti128_si256(mx, 1)));
    s.min = Min16(_mm_min_epi16(_mm256_castsi256_si128(mn), _mm256_extracti128_si256(mn, 1)));
    return j;
}

// Chooses the instance once for the whole run. `all` has to be tested first, since it overrules
// sense and below; a sense other than 0 or 0xFFFF needs the instance that does the XOR on each
// vector.
std::size_t AddWordSums256Picked(const std::uint8_t* p, std::size_t n, std::uint16_t flip, const WordPick& pick,
                                 WordSums& s)
{
    if (pick.all)
        return AddWordSums256<PickTest::All>(p, n, flip, pick, s);
    if (pick.sense == 0)
        return AddWordSums256<PickTest::Below>(p, n, flip, pick, s);
    if (pick.sense == 0xFFFF)
        return AddWordSums256<PickTest::AboveNot>(p, n, flip, pick, s);
    return AddWordSums256<PickTest::Any>(p, n, flip, pick, s);
}

// AddWordSums256 with the level bits of every 64 words made from the same vectors; whole runs of 64 words.
template <PickTest Test>
__attribute__((target("avx2"))) std::size_t AddWordSumsAndLevels256(const std::uint8_t* p, std::size_t n,
                                                                    std::uint16_t flip, const WordPick& pick,
                                                                    std::int16_t above, std::int16_t below,
                                                                    std::uint64_t* high, std::uint64_t* low,
                                                                    WordSums& s)
{
    const __m256i swap = SwapMask256();
    const __m256i vflip = _mm256_set1_epi16(static_cast<short>(flip));
    const __m256i sense = _mm256_set1_epi16(static_cast<short>(pick.sense));
    const __m256i pickBelow =
        _mm256_set1_epi16(Test == PickTest::AboveNot ? static_cast<short>(~pick.below) : pick.below);
    const __m256i vabove = _mm256_set1_epi16(above), vbelow = _mm256_set1_epi16(below);
    const __m256i zero = _mm256_setzero_si256();
    __m256i mx = _mm256_set1_epi16(s.max), mn = _mm256_set1_epi16(s.min);
    std::size_t j = 0;
    while (j + 64 <= n) {
        const std::size_t from = j;
        // kLaneWords is itself a multiple of 64, so j stays on a block boundary from lane to lane
        // and j / 64 names the right output word.
        const std::size_t end = std::min(n, j + kLaneWords) & ~std::size_t{63};
        __m256i sum = zero, sq = zero, pickedSum = zero, pickedCount = zero;
        for (; j < end; j += 64) {
            std::uint64_t h = 0, l = 0;
            PrefetchAhead(p + 2 * j);
            // A half is 32 words, or 64 bytes, and yields the 32 bits that go to one half of the
            // output word.
            for (int half = 0; half < 2; ++half) {
                const __m256i a = Load256(p + 2 * j + 64 * half, swap, vflip);
                const __m256i c = Load256(p + 2 * j + 64 * half + 32, swap, vflip);
                for (const __m256i w : {a, c})
                    AddVector256<Test>(w, pickBelow, sense, mx, mn, sum, sq, pickedSum, pickedCount);
                // Bytes a0-7 c0-7 a8-15 c8-15, put back in order.
                const __m256i ha = _mm256_cmpgt_epi16(a, vabove), hc = _mm256_cmpgt_epi16(c, vabove);
                // Comparing with the operands the other way round gives "word below the level",
                // strict as in WordLevelsPlain.
                const __m256i la = _mm256_cmpgt_epi16(vbelow, a), lc = _mm256_cmpgt_epi16(vbelow, c);
                // The pack narrows each 16-bit mask to a byte, but within 128-bit halves, which
                // interleaves the two vectors. Permutation 0xD8 takes the 64-bit quarters in the
                // order 0, 2, 1, 3, so that mask bit k belongs to word k.
                const auto hm = static_cast<std::uint32_t>(
                    _mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(ha, hc), 0xD8)));
                const auto lm = static_cast<std::uint32_t>(
                    _mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(la, lc), 0xD8)));
                // The mask was cast to unsigned before being widened. As a signed number with bit
                // 31 set it would fill the upper 32 bits with ones.
                h |= std::uint64_t{hm} << (32 * half);
                l |= std::uint64_t{lm} << (32 * half);
            }
            high[j / 64] = h;
            low[j / 64] = l;
        }
        AddLaneSums256<Test>(sum, sq, pickedSum, pickedCount, j - from, s);
    }
    s.max = Max16(_mm_max_epi16(_mm256_castsi256_si128(mx), _mm256_extracti128_si256(mx, 1)));
    s.min = Min16(_mm_min_epi16(_mm256_castsi256_si128(mn), _mm256_extracti128_si256(mn, 1)));
    return j;
}

// Makes the same choice as AddWordSums256Picked. The result is a multiple of 64, and 0 for runs
// shorter than 64 words, which then write no level bits here.
std::size_t AddWordSumsAndLevels256Picked(const std::uint8_t* p, std::size_t n, std::uint16_t flip,
                                          const WordPick& pick, std::int16_t above, std::int16_t below,
                                          std::uint64_t* high, std::uint64_t* low, WordSums& s)
{
    if (pick.all)
        return AddWordSumsAndLevels256<PickTest::All>(p, n, flip, pick, above, below, high, low, s);
    if (pick.sense == 0)
        return AddWordSumsAndLevels256<PickTest::Below>(p, n, flip, pick, above, below, high, low, s);
    if (pick.sense == 0xFFFF)
        return AddWordSumsAndLevels256<PickTest::AboveNot>(p, n, flip, pick, above, below, high, low, s);
    return AddWordSumsAndLevels256<PickTest::Any>(p, n, flip, pick, above, below, high, low, s);
}

// AVX2 form of WordExtremes128 with 32 words a step; up to 31 words remain for the caller, and
// shorter runs leave the extremes as they were.
__attribute__((target("avx2"))) std::size_t WordExtremes256(const std::uint8_t* p, std::size_t n, std::uint16_t flip,
                                                            std::int16_t& min, std::int16_t& max)
{
    const __m256i swap = SwapMask256();
    const __m256i vflip = _mm256_set1_epi16(static_cast<short>(flip));
    __m256i mx0 = _mm256_set1_epi16(max), mx1 = mx0, mn0 = _mm256_set1_epi16(min), mn1 = mn0;
    std::size_t j = 0;
    for (; j + 32 <= n; j += 32) {
        const __m256i a = Load256(p + 2 * j, swap, vflip);
        const __m256i b = Load256(p + 2 * j + 32, swap, vflip);
        mx0 = _mm256_max_epi16(mx0, a);
        mn0 = _mm256_min_epi16(mn0, a);
        mx1 = _mm256_max_epi16(mx1, b);
        mn1 = _mm256_min_epi16(mn1, b);
    }
    const __m256i mx = _mm256_max_epi16(mx0, mx1), mn = _mm256_min_epi16(mn0, mn1);
    max = Max16(_mm_max_epi16(_mm256_castsi256_si128(mx), _mm256_extracti128_si256(mx, 1)));
    min = Min16(_mm_min_epi16(_mm256_castsi256_si128(mn), _mm256_extracti128_si256(mn, 1)));
    return j;
}

// Returns the index of the first fitting word, or the first index it did not examine. The two look
// alike, so the caller has to test the words from the returned index on with the plain search.
__attribute__((target("avx2"))) std::size_t FindWordInRange256(const std::uint8_t* p, std::size_t j, std::size_t n,
                                                               std::uint16_t flip, std::int16_t lo, std::int16_t hi)
{
    const __m256i swap = SwapMask256();
    const __m256i vflip = _mm256_set1_epi16(static_cast<short>(flip));
    const __m256i vlo = _mm256_set1_epi16(lo), vhi = _mm256_set1_epi16(hi);
    for (; j + 16 <= n; j += 16) {
        const __m256i w = Load256(p + 2 * j, swap, vflip);
        // The test is made for words outside the range because the vector compare is a strict
        // "greater than"; its complement includes both ends.
        const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi16(vlo, w), _mm256_cmpgt_epi16(w, vhi));
        // The byte mask has two bits per word, so the lowest set bit is halved: a first hit in
        // lane 3 sets bits 6 and 7, the count of trailing zeros is 6, and the index is j + 3.
        const auto inside = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(outside));
        if (inside)
            return j + static_cast<std::size_t>(std::countr_zero(inside)) / 2;
    }
    return j;
}

std::size_t FindWordInRange128(const std::uint8_t* p, std::size_t j, std::size_t n, std::uint16_t flip,
                               std::int16_t lo, std::int16_t hi)
{
    const __m128i vflip = _mm_set1_epi16(static_cast<short>(flip));
    const __m128i vlo = _mm_set1_epi16(lo), vhi = _mm_set1_epi16(hi);
    for (; j + 8 <= n; j += 8) {
        const __m128i w = Load128(p + 2 * j, vflip);
        const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(w, vlo), _mm_cmpgt_epi16(w, vhi));
        // Only 16 bits of the mask mean anything. Without the final AND the complement would set
        // the upper half, and a vector with no hit would report word j + 8.
        const unsigned inside = ~static_cast<unsigned>(_mm_movemask_epi8(outside)) & 0xFFFFu;
        if (inside)
            return j + static_cast<std::size_t>(std::countr_zero(inside)) / 2;
    }
    return j;
}

// 64 words to 64 bits.
__attribute__((target("avx2"))) void RangeBits256(const std::uint8_t* p, std::size_t blocks, std::uint16_t flip,
                                                  std::int16_t lo, std::int16_t hi, bool outside, std::uint64_t* out)
{
    const __m256i swap = SwapMask256();
    const __m256i vflip = _mm256_set1_epi16(static_cast<short>(flip));
    const __m256i vlo = _mm256_set1_epi16(lo), vhi = _mm256_set1_epi16(hi);
    // The compares below mark words outside the range. XOR with zeros keeps that, and XOR with
    // ones turns it into a mark for words inside.
    const __m256i invert = _mm256_set1_epi8(outside ? 0 : -1);
    // A block is 64 words, thus 128 bytes; only whole blocks are handled and the rest is left to
    // the caller.
    for (std::size_t b = 0; b < blocks; ++b, p += 128) {
        std::uint64_t bits = 0;
        for (int half = 0; half < 2; ++half) {
            const __m256i a = Load256(p + 64 * half, swap, vflip);
            const __m256i c = Load256(p + 64 * half + 32, swap, vflip);
            const __m256i oa = _mm256_or_si256(_mm256_cmpgt_epi16(vlo, a), _mm256_cmpgt_epi16(a, vhi));
            const __m256i oc = _mm256_or_si256(_mm256_cmpgt_epi16(vlo, c), _mm256_cmpgt_epi16(c, vhi));
            // Bytes a0-7 c0-7 a8-15 c8-15, put back in order.
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(oa, oc), 0xD8);
            const auto m = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_xor_si256(packed, invert)));
            bits |= std::uint64_t{m} << (32 * half);
        }
        out[b] = bits;
    }
}

void RangeBits128(const std::uint8_t* p, std::size_t blocks, std::uint16_t flip, std::int16_t lo, std::int16_t hi,
                  bool outside, std::uint64_t* out)
{
    const __m128i vflip = _mm_set1_epi16(static_cast<short>(flip));
    const __m128i vlo = _mm_set1_epi16(lo), vhi = _mm_set1_epi16(hi);
    const __m128i invert = _mm_set1_epi8(outside ? 0 : -1);
    for (std::size_t b = 0; b < blocks; ++b, p += 128) {
        std::uint64_t bits = 0;
        for (int q = 0; q < 4; ++q) {
            const __m128i a = Load128(p + 32 * q, vflip);
            const __m128i c = Load128(p + 32 * q + 16, vflip);
            const __m128i oa = _mm_or_si128(_mm_cmplt_epi16(a, vlo), _mm_cmpgt_epi16(a, vhi));
            const __m128i oc = _mm_or_si128(_mm_cmplt_epi16(c, vlo), _mm_cmpgt_epi16(c, vhi));
            // With 128-bit vectors the pack keeps the words in order, first `a` and then `c`, so
            // no permutation is needed as in the AVX2 form.
            const auto m = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_xor_si128(_mm_packs_epi16(oa, oc), invert)));
            bits |= std::uint64_t{m} << (16 * q);
        }
        out[b] = bits;
    }
}

// 64 records to 64 bits of every test: each record's 32 bytes are compared as one vector against every
// test's range in its own lane, and the lanes' bits are then gathered per test, 8 records a step.
__attribute__((target("avx2"))) void RecordRangeBits256(const std::uint8_t* base, std::size_t stride,
                                                        std::size_t blocks, const RecordTest* tests, std::size_t n)
{
    // Lanes without a test keep flip 0, the full 16-bit range and no inversion. Whatever they
    // yield is never gathered, as the loop over the tests reads only the bits at its own offsets.
    alignas(32) std::int16_t flips[16] = {};
    alignas(32) std::int16_t los[16];
    alignas(32) std::int16_t his[16];
    alignas(32) std::int16_t inverts[16] = {};
    std::fill(los, los + 16, std::int16_t{INT16_MIN});
    std::fill(his, his + 16, std::int16_t{INT16_MAX});
    for (std::size_t t = 0; t < n; ++t) {
        // The offset is in bytes and picks one of 16 lanes, so it has to be even and at most 30.
        // Each lane holds one range: of two tests at the same offset the later would replace the
        // earlier.
        const std::size_t lane = tests[t].offset / 2;
        flips[lane] = static_cast<std::int16_t>(tests[t].flip);
        los[lane] = tests[t].lo;
        his[lane] = tests[t].hi;
        inverts[lane] = tests[t].outside ? 0 : -1;
    }
    const __m256i swap = SwapMask256();
    const __m256i vflip = _mm256_load_si256(reinterpret_cast<const __m256i*>(flips));
    const __m256i vlo = _mm256_load_si256(reinterpret_cast<const __m256i*>(los));
    const __m256i vhi = _mm256_load_si256(reinterpret_cast<const __m256i*>(his));
    const __m256i invert = _mm256_load_si256(reinterpret_cast<const __m256i*>(inverts));
    alignas(32) std::uint32_t masks[64];
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint8_t* p = base + b * 64 * stride;
        for (int r = 0; r < 64; ++r, p += stride) {
            const __m256i w = Load256(p, swap, vflip);
            const __m256i o = _mm256_or_si256(_mm256_cmpgt_epi16(vlo, w), _mm256_cmpgt_epi16(w, vhi));
            // One record gives 32 mask bits, two per lane; they are kept for all 64 records so
            // that each test can pick out its own.
            masks[r] = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_xor_si256(o, invert)));
        }
        for (std::size_t t = 0; t < n; ++t) {
            // Lane l's bit is bit 2l of each record's mask: shifted up to the sign of its 32 bits.
            const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(31 - tests[t].offset));
            std::uint64_t bits = 0;
            // Eight records' masks are shifted at once and their sign bits read as one byte of the
            // result. For a test at offset 6 the shift is 25, which takes bit 6 to bit 31.
            for (int q = 0; q < 8; ++q) {
                const __m256i m = _mm256_sll_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(masks + 8 * q)), shift);
                bits |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(m)))} << (8 * q);
            }
            tests[t].out[b] = bits;
        }
    }
}

// 64 bytes to a 64-bit word per output: each output's bit is moved to the top of its byte, whose sign the
// byte mask gathers.
__attribute__((target("avx2"))) void BytesToBits256(const std::uint8_t* bytes, const int* shifts,
                                                    std::uint64_t* const* out, std::size_t n, std::size_t word)
{
    // These are aligned loads, so `bytes` must lie on a 32-byte boundary; the buffer in ByteBits
    // is declared to do so.
    const __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    for (std::size_t t = 0; t < n; ++t) {
        // There is no byte-wide shift, so 16-bit lanes are shifted. Bits that cross from the lower
        // byte reach bit 14 at most with a shift of up to 7, so they never touch the upper byte's
        // sign. This needs shifts[t] in 0 .. 7.
        const __m128i up = _mm_cvtsi32_si128(7 - shifts[t]);
        const auto lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_sll_epi16(a, up)));
        const auto hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_sll_epi16(b, up)));
        out[t][word] = std::uint64_t{hi} << 32 | lo;
    }
}

// Same method as BytesToBits256 with four vectors of 16 bytes, each giving 16 bits of the output
// word.
void BytesToBits128(const std::uint8_t* bytes, const int* shifts, std::uint64_t* const* out, std::size_t n,
                    std::size_t word)
{
    __m128i v[4];
    for (int q = 0; q < 4; ++q)
        v[q] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + 16 * q));
    for (std::size_t t = 0; t < n; ++t) {
        const __m128i up = _mm_cvtsi32_si128(7 - shifts[t]);
        std::uint64_t bits = 0;
        for (int q = 0; q < 4; ++q)
            bits |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_sll_epi16(v[q], up)))} << (16 * q);
        out[t][word] = bits;
    }
}

// Most samples of a signal beyond the middle 4096 codes land in the two end bins: counted a vector at a
// time, and only the others one by one. Words j .. n - 1 (at most kLaneWords), in whole vectors; returns
// where it stopped.
__attribute__((target("avx2"))) std::size_t CentredBins256(const std::uint8_t* p, std::size_t j, std::size_t n,
                                                           std::uint16_t flip, std::uint32_t* bins,
                                                           std::uint64_t& lows, std::uint64_t& highs)
{
    const __m256i swap = SwapMask256();
    const __m256i vflip = _mm256_set1_epi16(static_cast<short>(flip));
    // Chosen to match the clamp in AddCentredBins: words of -2048 and less go to bin 0, words of
    // 2047 and more to bin 4095, and -2047 .. 2046 to bins 1 .. 4094.
    const __m256i low = _mm256_set1_epi16(-2047), high = _mm256_set1_epi16(2046);
    const __m256i ones = _mm256_set1_epi16(1);
    __m256i lowCount = _mm256_setzero_si256(), highCount = lowCount;
    for (; j + 16 <= n; j += 16) {
        const __m256i w = Load256(p + 2 * j, swap, vflip);
        const __m256i l = _mm256_cmpgt_epi16(low, w);
        const __m256i h = _mm256_cmpgt_epi16(w, high);
        lowCount = _mm256_sub_epi16(lowCount, l);
        highCount = _mm256_sub_epi16(highCount, h);
        // One bit is kept per word, the lower of its two, so that no word in the middle is counted
        // twice.
        auto mid = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(l, h))) & 0x55555555u;
        // Clearing the lowest set bit moves on to the next middle word; the loop body runs once
        // per such word and not at all for a vector wholly in the end bins.
        for (; mid; mid &= mid - 1) {
            const std::size_t k = j + static_cast<std::size_t>(std::countr_zero(mid)) / 2;
            ++bins[W(GetBigEndianSample16(p + 2 * k), flip) + 2048];
        }
    }
    // The counts are 16 bits wide and are added up only here. That is why one call may cover no
    // more than kLaneWords words, at most 1024 per lane.
    const __m256i lc = _mm256_madd_epi16(lowCount, ones), hc = _mm256_madd_epi16(highCount, ones);
    lows += static_cast<std::uint64_t>(Sum32(_mm_add_epi32(_mm256_castsi256_si128(lc), _mm256_extracti128_si256(lc, 1))));
    highs += static_cast<std::uint64_t>(Sum32(_mm_add_epi32(_mm256_castsi256_si128(hc), _mm256_extracti128_si256(hc, 1))));
    return j;
}

// SSE2 form of CentredBins256 with the same limits and contract. A lane counts up to 2048 words in
// a call of kLaneWords.
std::size_t CentredBins128(const std::uint8_t* p, std::size_t j, std::size_t n, std::uint16_t flip,
                           std::uint32_t* bins, std::uint64_t& lows, std::uint64_t& highs)
{
    const __m128i vflip = _mm_set1_epi16(static_cast<short>(flip));
    const __m128i low = _mm_set1_epi16(-2047), high = _mm_set1_epi16(2046);
    const __m128i ones = _mm_set1_epi16(1);
    __m128i lowCount = _mm_setzero_si128(), highCount = lowCount;
    for (; j + 8 <= n; j += 8) {
        const __m128i w = Load128(p + 2 * j, vflip);
        const __m128i l = _mm_cmplt_epi16(w, low);
        const __m128i h = _mm_cmpgt_epi16(w, high);
        lowCount = _mm_sub_epi16(lowCount, l);
        highCount = _mm_sub_epi16(highCount, h);
        // The mask 0x5555 both keeps one bit per word and drops the upper bits that the complement
        // sets.
        for (unsigned mid = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(l, h))) & 0x5555u; mid; mid &= mid - 1) {
            const std::size_t k = j + static_cast<std::size_t>(std::countr_zero(mid)) / 2;
            ++bins[W(GetBigEndianSample16(p + 2 * k), flip) + 2048];
        }
    }
    lows += static_cast<std::uint64_t>(Sum32(_mm_madd_epi16(lowCount, ones)));
    highs += static_cast<std::uint64_t>(Sum32(_mm_madd_epi16(highCount, ones)));
    return j;
}

#endif

}  // namespace

// Returns the level that was in force, so a caller can put it back afterwards. Relaxed order is
// enough because the number stands alone and publishes no other data. The limit applies to every
// thread.
int LimitWordVectors(int level) { return g_vectorLimit.exchange(level, std::memory_order_relaxed); }

// Adds to the totals already in `sums`, so runs can be summed piece by piece; its max and min need
// starting values from the caller.
void AddWordSums(const StoredWords& words, std::uint16_t flip, const WordPick& pick, WordSums& sums)
{
    std::size_t j = 0;
#if defined(QUON_WORD_VECTORS)
    // A stride of 2 means that the words touch, which the vector loads require. Whatever the
    // kernel leaves, or the whole run if none was used, goes to the plain loop through j.
    if (words.stride == 2 && words.count >= 16 && HasSse2())
        j = HasAvx2() ? AddWordSums256Picked(words.first, words.count, flip, pick, sums)
                      : AddWordSums128(words.first, words.count, flip, pick, sums);
#endif
    AddWordSumsPlain(words, j, flip, pick, sums);
}

// Sums the words and writes a bit for every word above one level and below another. The levels are
// 32-bit so that they can lie beyond any 16-bit word.
void AddWordSumsAndLevels(const StoredWords& words, std::uint16_t flip, const WordPick& pick, std::int32_t above,
                          std::int32_t below, std::uint64_t* high, std::uint64_t* low, WordSums& sums)
{
    // Clamping suits levels no word can pass: nothing is greater than 32767. It falls short for a
    // level under -32768, as w > -32768 leaves out -32768 itself; the fill at the end corrects
    // that, and likewise for `below`.
    const auto a = static_cast<std::int16_t>(std::clamp<std::int32_t>(above, INT16_MIN, INT16_MAX));
    const auto b = static_cast<std::int16_t>(std::clamp<std::int32_t>(below, INT16_MIN, INT16_MAX));
    std::size_t j = 0;
#if defined(QUON_WORD_VECTORS)
    // There is no SSE2 kernel for both jobs at once. In that case j stays 0, AddWordSums may still
    // use SSE2 for the sums, and the level bits come from the plain loop.
    if (words.stride == 2 && HasAvx2())
        j = AddWordSumsAndLevels256Picked(words.first, words.count, flip, pick, a, b, high, low, sums);
#endif
    StoredWords rest = words;
    // The sums continue on a view that starts at word j, but WordLevelsPlain gets the whole run
    // and j, since its output index counts from the first word.
    rest.first += j * words.stride;
    rest.count -= j;
    AddWordSums(rest, flip, pick, sums);
    WordLevelsPlain(words, j, a, b, flip, high, low);
    // A level beyond every word: every bit of the words there are.
    const auto fill = [&words](std::uint64_t* bits) {
        // A run of 70 words gets one word of all ones and then (1 << 6) - 1 = 63, so bits past the
        // last word stay 0. The full block is a separate case because shifting a 64-bit number by
        // 64 is undefined.
        for (std::size_t k = 0; k * 64 < words.count; ++k)
            bits[k] = words.count - k * 64 >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (words.count - k * 64)) - 1;
    };
    // Runs after the level bits are written and replaces them, in the vector and the plain case
    // alike.
    if (above < INT16_MIN)
        fill(high);
    if (below > INT16_MAX)
        fill(low);
}

// Adds the words to 4096 bins centred on 0, the value w in bin w + 2048, with everything beyond
// collected in the first and last bin. The bins are added to, not cleared.
void AddCentredBins(const StoredWords& words, std::uint16_t flip, std::uint32_t* bins)
{
    std::size_t j = 0;
#if defined(QUON_WORD_VECTORS)
    if (words.stride == 2 && HasSse2()) {
        std::uint64_t lows = 0, highs = 0;
        // Sixteen words are asked for in both cases, enough for either kernel to move on, so the
        // loop ends. Each pass stops at kLaneWords words to keep the 16-bit counts in range.
        while (j + 16 <= words.count) {
            const std::size_t n = std::min(words.count, j + kLaneWords);
            j = HasAvx2() ? CentredBins256(words.first, j, n, flip, bins, lows, highs)
                          : CentredBins128(words.first, j, n, flip, bins, lows, highs);
        }
        // The end bins are added once, after all passes; until then their counts live only in
        // `lows` and `highs`.
        bins[0] += static_cast<std::uint32_t>(lows);
        bins[4095] += static_cast<std::uint32_t>(highs);
    }
#endif
    // The sum is formed as an int, so it cannot wrap before the clamp: w = 5000 gives 7048 and
    // lands in bin 4095.
    for (; j < words.count; ++j)
        ++bins[std::clamp(W(words.At(j), flip) + 2048, 0, 4095)];
}

// Widens the caller's `min` and `max` to take in the words. They must hold starting values, and an
// empty run leaves them alone.
void AddWordExtremes(const StoredWords& words, std::uint16_t flip, std::int16_t& min, std::int16_t& max)
{
    std::size_t j = 0;
#if defined(QUON_WORD_VECTORS)
    if (words.stride == 2 && HasSse2())
        j = HasAvx2() ? WordExtremes256(words.first, words.count, flip, min, max)
                      : WordExtremes128(words.first, words.count, flip, min, max);
#endif
    for (; j < words.count; ++j) {
        const std::int16_t w = W(words.At(j), flip);
        max = std::max(max, w);
        min = std::min(min, w);
    }
}

std::size_t FindWordInRange(const StoredWords& words, std::size_t j, std::uint16_t flip, std::int16_t lo,
                            std::int16_t hi)
{
#if defined(QUON_WORD_VECTORS)
    if (words.stride == 2 && HasSse2()) {
        j = HasAvx2() ? FindWordInRange256(words.first, j, words.count, flip, lo, hi)
                      : FindWordInRange128(words.first, j, words.count, flip, lo, hi);
    }
#endif
    return FindWordInRangePlain(words, j, flip, lo, hi);
}

// Compares words as stored, without a flip. Returns words.count if the word does not occur; a j
// already past the end comes back unchanged, unlike in FindWordInRange.
std::size_t FindWord(const StoredWords& words, std::size_t j, std::uint16_t word)
{
    while (j < words.count && words.At(j) != word)
        ++j;
    return j;
}

void WordRangeBits(const StoredWords& words, std::uint16_t flip, std::int16_t lo, std::int16_t hi, bool outside,
                   std::uint64_t* out)
{
    std::size_t j = 0;
#if defined(QUON_WORD_VECTORS)
    if (words.stride == 2 && HasSse2()) {
        const std::size_t blocks = words.count / 64;
        if (HasAvx2())
            RangeBits256(words.first, blocks, flip, lo, hi, outside, out);
        else
            RangeBits128(words.first, blocks, flip, lo, hi, outside, out);
        // Whole blocks only, so the plain loop resumes on a multiple of 64 and writes the next
        // output word.
        j = blocks * 64;
    }
#endif
    for (; j < words.count; j += 64) {
        const std::size_t n = std::min<std::size_t>(64, words.count - j);
        std::uint64_t bits = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const std::int16_t w = W(words.At(j + k), flip);
            const bool in = w >= lo && w <= hi;
            // The inequality of two bools inverts the test when `outside` is set. Only the n words
            // present are visited, so unused bits of the last output word are 0 even then.
            bits |= std::uint64_t{in != outside} << k;
        }
        out[j / 64] = bits;
    }
}

// Tests several words of every record in one pass over the records, which is worthwhile as one
// load brings in all the tested words. Records left over are done test by test.
void RecordRangeBits(const std::uint8_t* base, std::size_t stride, std::size_t count, const RecordTest* tests,
                     std::size_t n)
{
    std::size_t j = 0;
#if defined(QUON_WORD_VECTORS)
    if (HasAvx2() && n > 0 && count > 0) {
        // A record's vector reads 32 bytes from its first test's word: only where they all lie before the last
        // test word's end, so that no read passes the words the caller owns.
        std::size_t reach = 0;
        for (std::size_t t = 0; t < n; ++t)
            reach = std::max(reach, tests[t].offset + 2);
        // The end of the last tested word in the last record, the furthest byte that may be read.
        const std::size_t lastEnd = (count - 1) * stride + reach;
        std::size_t blocks = count / 64;
        // Drops blocks whose last record would be read too far. With stride 40 and one test at
        // offset 0, 64 records end at 2522 while the vector would reach 2552, so no block is left;
        // 65 records end at 2562 and allow one.
        while (blocks > 0 && (blocks * 64 - 1) * stride + 32 > lastEnd)
            --blocks;
        RecordRangeBits256(base, stride, blocks, tests, n);
        j = blocks * 64;
    }
#endif
    if (j >= count)
        return;
    // Each test becomes a run of words of its own, starting at its offset in record j and stepping
    // by the record's stride. As j is a multiple of 64, its output continues at out + j / 64.
    for (std::size_t t = 0; t < n; ++t) {
        const RecordTest& test = tests[t];
        StoredWords words;
        words.first = base + test.offset + j * stride;
        words.stride = stride;
        words.count = count - j;
        WordRangeBits(words, test.flip, test.lo, test.hi, test.outside, test.out + j / 64);
    }
}

// For each of the n outputs, takes bit shifts[t] of one byte per record and packs these bits 64 to
// a word. The shifts have to be 0 .. 7.
void ByteBits(const std::uint8_t* first, std::size_t stride, std::size_t count, const int* shifts,
              std::uint64_t* const* out, std::size_t n)
{
    // The prefetch runs only while the whole batch four ahead exists: with 1000 records it is last
    // done at j = 640, as 640 + 320 = 960 still fits.
    constexpr std::size_t kPrefetchBatches = 4;
    auto convert = BytesToBitsPlain;
#if defined(QUON_WORD_VECTORS)
    if (HasAvx2())
        convert = BytesToBits256;
    else if (HasSse2())
        convert = BytesToBits128;
#endif
    // The bytes lie apart in the records: gathered 64 at a time, then turned into bits a vector at a time.
    alignas(32) std::uint8_t bytes[64];
    std::size_t j = 0;
    const std::size_t span = 64 * stride;
    for (; j + 64 <= count; j += 64) {
        const std::uint8_t* p = first + j * stride;
        // One byte of every few in the mapping: the loads alone keep too few cache lines in flight to read
        // at memory speed, so the lines a few batches on are asked for ahead.
        if (j + 64 * (kPrefetchBatches + 1) <= count)
            for (std::size_t b = 0; b < span; b += 64)
                __builtin_prefetch(p + kPrefetchBatches * span + b);
        for (std::size_t r = 0; r < 64; ++r)
            bytes[r] = p[r * stride];
        convert(bytes, shifts, out, n, j / 64);
    }
    // The buffer still holds the previous batch, so it is cleared first. Otherwise the bits past
    // the last record would repeat old ones instead of being 0.
    if (j < count) {
        std::fill(std::begin(bytes), std::end(bytes), std::uint8_t{0});
        for (std::size_t r = 0; j + r < count; ++r)
            bytes[r] = first[(j + r) * stride];
        convert(bytes, shifts, out, n, j / 64);
    }
}

// Finds out whether a set of codes, one bit for each of the 65536 stored words, equals a single
// signed range or everything outside one. If so, the range test can stand in for the set under the
// same flip; if not, a default WordRange without `exact` set here is returned.
WordRange RangeOfCodes(const std::uint64_t* set, std::uint16_t flip)
{
    // The set is indexed by the stored code, so the signed value is flipped back first: XOR with
    // the same mask undoes W.
    const auto in = [&](std::int32_t w) {
        const auto c = static_cast<std::uint16_t>(static_cast<std::uint16_t>(w) ^ flip);
        return ((set[c >> 6] >> (c & 63)) & 1) != 0;
    };
    // The runs of equal membership along w: one run of members, or one run of non-members, between others.
    int changes = 0;
    std::int32_t firstChange = 0, secondChange = 0;
    // Starts at the second value, as each step compares with the one before it. Walking in signed
    // order matters, because lo and hi are compared as signed numbers.
    for (std::int32_t w = -32767; w <= 32767; ++w) {
        if (in(w) != in(w - 1)) {
            (changes == 0 ? firstChange : secondChange) = w;
            // A third change means at least four runs, which neither one range nor its complement
            // can describe.
            if (++changes > 2)
                return {};
        }
    }
    WordRange r;
    r.exact = true;
    const bool startsIn = in(-32768);
    if (changes == 0) {
        // All codes or none: none is everything outside the whole range.
        r.lo = -32768;
        r.hi = 32767;
        r.outside = !startsIn;
    } else if (changes == 1) {
        // With one change the members reach one end of the scale: up to firstChange - 1 if the
        // lowest value is a member, otherwise from firstChange upwards.
        r.lo = static_cast<std::int16_t>(startsIn ? -32768 : firstChange);
        r.hi = static_cast<std::int16_t>(startsIn ? firstChange - 1 : 32767);
    } else {
        // The middle run is the range. Members 10 .. 20 give changes at 10 and 21, hence lo = 10
        // and hi = 20. If the lowest value is a member, the middle run holds the non-members and
        // `outside` is set.
        r.lo = static_cast<std::int16_t>(firstChange);
        r.hi = static_cast<std::int16_t>(secondChange - 1);
        r.outside = startsIn;
    }
    return r;
}

}  // namespace quon
