/*
 * Computes the measurements of one analog, pulse or logic channel over a sample range, as a job
 * that can be stopped. RunCalc clears the old results, then runs the enabled passes in a fixed
 * order: statistics first, because the rise and fall passes take their thresholds from its
 * histogram and the period pass can go on from crossings it already found. Analog channels whose
 * samples are 16-bit codes go through a table of 65536 values and integer sums; other samples are
 * read one value at a time and summed in doubles. Each pass sets its valid flag only when its
 * result is complete, and the getters return false and leave their arguments alone until then.
 */
#include "tools/core/calc_thread.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <climits>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

#include "common/profile.h"
#include "common/usable_cores.h"
#include "document/quon_doc.h"
#include "document/sample_blocks.h"
#include "tools/core/level_states.h"
#include "tools/core/logic_unit_pass.h"
#include "tools/core/part_lanes.h"
#include "tools/core/word_kernels.h"


namespace quon {

using calc::AddLevelBits;
using calc::JoinPartStates;
using calc::kBlockSamples;
using calc::LevelBits;
using calc::NextHoldBit;
using calc::PackHoldBytes;
using calc::PassSplit;
using calc::PeriodWalk;
using calc::SplitPass;
using calc::StateCounter;

namespace {

// One entry for each 16-bit code, so a table of this size can be indexed by any code without a
// range check.
constexpr std::size_t kCodeCount = 65536;

using Wide = __int128;
using UWide = unsigned __int128;

// How a sample's code gives its histogram bin.
enum BinRule : int { BinNone, BinUnsigned, BinSignedFull, BinSignedCentred };

// Answers -1 when the rule has no bins, otherwise 0 to 4095. Code 0x8000 gives bin 2048 as
// BinUnsigned (32768 >> 4) and bin 0 as BinSignedFull (-32768 + 32768). BinSignedCentred has one
// bin per code and collects what lies outside in the end bins: 100 gives 2148, -3000 gives 0.
int BinOf(int rule, std::uint16_t code)
{
    switch (rule) {
    case BinNone: return -1;
    case BinUnsigned: return code >> 4;
    case BinSignedFull: return (static_cast<std::int16_t>(code) + 32768) >> 4;
    default: return std::clamp(static_cast<std::int16_t>(code) + 2048, 0, 4095);
    }
}

// Sample counts are kept in 64 bits but handed out as 32-bit numbers; a count that is too large
// becomes the limit instead of wrapping to a negative one.
std::int32_t Saturate(std::int64_t v)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Formats for which FindTopBaseBins accepts a bin from a tenth of the highest count on; the others
// need a quarter.
bool UsesTenthOfPeak(int format)
{
    return format == DataFormat9 || format == DataFormat11 || format == DataFormat14;
}

// The integer part of a percentage; a value beyond the 32-bit range (or not a number) must not reach the
// integer conversion.
std::int64_t PercentPart(double percent)
{
    // Infinities and NaN count as 0 percent, which puts the thresholds on the top and base levels
    // themselves.
    if (!std::isfinite(percent))
        return 0;
    // The fraction is cut towards zero before the clamp: 12.9 gives 12 and -12.9 gives -12.
    return static_cast<std::int64_t>(std::clamp(std::trunc(percent), double{std::numeric_limits<std::int32_t>::min()},
                                                double{std::numeric_limits<std::int32_t>::max()}));
}

}  // namespace

CCalcThread::CCalcThread(const Profile& profile) : m_profile(profile) {}

CCalcThread::~CCalcThread()
{
    // The job reads this object's fields: it must end before they go.
    RequestStop();
    // The stop request comes first, so that the wait lasts until a pass next tests for it and not
    // until the whole range is read.
    Join();
}

void CCalcThread::Execute()
{
    // RunCalc has set m_finished when it returns, so OnEnd may already call the getters. OnEnd
    // runs on the thread that executes the job and learns whether a stop was requested.
    RunCalc();
    if (OnEnd)
        OnEnd(StopRequested());
}

void CCalcThread::GetSortedRange(std::uint32_t& start, std::uint32_t& end)
{
    // The fields themselves are exchanged, not just the answers, so later readers of RangeStart
    // and RangeEnd see them in order too.
    if (RangeStart > RangeEnd)
        std::swap(RangeStart, RangeEnd);
    start = RangeStart;
    end = RangeEnd;
}

int CCalcThread::CrossingMember() const
{
    // In a recording of maximum/minimum pairs, member 0 is the maximum and member 1 the minimum.
    // Slope 1 searches the minima and any other slope the maxima; without pairs there is just
    // member 0.
    return Doc->HasMaxMinPairs() && Slope == 1 ? 1 : 0;
}

// True for the analog kinds whose bins are made from the values by ValueHistogram.
// CalcAnalogStatistics gives these same kinds the rule BinNone, so the two ways of filling the
// histogram do not add up. A channel without a record has kind 0 and gets false.
bool CCalcThread::HasValueHistogram() const
{
    const AnalogChInfo* ch = Head->Analog(static_cast<int>(Channel));
    const int kind = ch ? ch->Kind : 0;
    if (Head->Format == DataFormat11)
        return kind == 2 || kind == 6;
    if (Head->Format == DataFormat14)
        return kind >= 2 && kind <= 5;
    return false;
}

void CCalcThread::RunCalc()
{
    // Cleared before the results are touched, so that the period, rise and fall getters refuse to
    // answer while their fields change.
    m_finished = false;
    // Left valid, this would make the period pass go on from crossings of the previous run.
    m_walkedPeriod.valid = false;
    m_exactSums = false;
    // The table belongs to one channel and its scaling, both of which may differ since the last
    // run; 0 makes ValueTable build it again.
    m_valueTableState = 0;
    m_statisticsValid = false;
    m_periodValid = m_levelTimeValid = m_pulseWidthValid = m_dutyRatioValid = false;
    m_riseTimeValid = m_fallTimeValid = false;
    m_periodPassDone = m_risePassDone = m_fallPassDone = false;
    m_currentSample.store(0, std::memory_order_relaxed);

    // Runs one enabled pass. With a `done` flag the pass counts as read afterwards, even when it
    // found nothing or was stopped; whether there is a result is told by the valid flags alone.
    const auto pass = [this](std::int32_t on, void (CCalcThread::*run)(), std::atomic<bool>* done) {
        if (!on)
            return;
        (this->*run)();
        if (done) {
            // The position goes back to 0 before the flag is set, so that GetCalcProgress does not
            // add a finished pass on top of its own last position.
            m_currentSample.store(0, std::memory_order_relaxed);
            *done = true;
        }
    };
    // Without a document or header no pass runs. The job still ends as finished, with its valid
    // flags false.
    if (Doc && Head) {
        switch (Kind) {
        case ChannelKindAnalog:
            // The statistics pass must stay first: the rise and fall passes need its histogram and
            // extremes, and the period pass uses m_walkedPeriod. It takes no `done` flag because
            // it sets m_statisticsValid itself, and only when it ran to its end.
            pass(DoStatistics, &CCalcThread::CalcAnalogStatistics, nullptr);
            pass(DoPeriod, &CCalcThread::CalcAnalogPeriod, &m_periodPassDone);
            pass(DoRise, &CCalcThread::CalcAnalogRiseTime, &m_risePassDone);
            pass(DoFall, &CCalcThread::CalcAnalogFallTime, &m_fallPassDone);
            break;
        case ChannelKindPulse:
            pass(DoStatistics, &CCalcThread::CalcPulseStatistics, nullptr);
            pass(DoPeriod, &CCalcThread::CalcPulsePeriod, &m_periodPassDone);
            pass(DoRise, &CCalcThread::CalcPulseRiseTime, &m_risePassDone);
            pass(DoFall, &CCalcThread::CalcPulseFallTime, &m_fallPassDone);
            break;
        case ChannelKindLogic:
            // Logic channels have two states and no levels in between, so there is no rise or fall
            // pass for them.
            pass(DoStatistics, &CCalcThread::CalcLogicStatistics, nullptr);
            pass(DoPeriod, &CCalcThread::CalcLogicPeriod, &m_periodPassDone);
            break;
        default:
            break;
        }
    }
    // Set after a stop as well; the valid flags keep the passes that did not complete from being
    // answered.
    m_finished = true;
}

std::int32_t CCalcThread::GetCalcProgress() const
{
    // Each finished pass counts as the whole range. The fall pass needs no term because nothing
    // follows it; while it runs, its position is added to the passes before it.
    const std::int64_t passes = std::int64_t{m_statisticsValid.load(std::memory_order_relaxed)} +
                                m_periodPassDone.load(std::memory_order_relaxed) +
                                m_risePassDone.load(std::memory_order_relaxed);
    const std::int64_t read = static_cast<std::int64_t>(RangeLength()) * passes +
                              m_currentSample.load(std::memory_order_relaxed) - std::int64_t{First()};
    // In thousands of samples: with 2,000,000 samples from index 0, statistics finished and the
    // period pass at sample 500,000, the answer is 2500.
    return Saturate(read / 1000);
}

// ---- Statistics ----

template <typename ReadValue, typename ReadBin>
bool CCalcThread::Statistics(ReadValue readValue, ReadBin readBin)
{
    // With pairs, the sample's value is the middle of maximum and minimum, while the extremes come
    // from the two members themselves. A pair of 5 and 1 adds 3 to the sum but can raise the
    // maximum to 5 and lower the minimum to 1.
    const bool pairs = Doc->HasMaxMinPairs();
    double hi = 0.0;
    double lo = 0.0;
    const auto read = [&](std::int64_t i) {
        if (!pairs) {
            hi = lo = readValue(i, 0);
            return hi;
        }
        hi = readValue(i, 0);
        lo = readValue(i, 1);
        return (hi + lo) / 2;
    };

    const std::uint32_t first = First();
    const std::uint32_t last = Last();
    // Read ahead of the loop to give the extremes and the level state a start. The loop begins at
    // the same sample again, and only there is it added to the sums.
    double v = read(first);
    m_maximum = hi;
    m_minimum = lo;
    m_maximumIndex = m_minimumIndex = first;
    m_histogram.fill(0);
    m_sum = m_sumSquares = m_m2 = m_sumAbs = 0.0;
    double mean = 0.0;
    double n = 0.0;
    // Unlike later samples, a first sample exactly on the level has no earlier state to keep; it
    // counts as on.
    StateCounter states(v >= Level, Filter);

    // Counted wide: a range ending at the last 32-bit index must not wrap.
    for (std::uint64_t k = first; k <= last; ++k) {
        if (StopRequested())
            return false;
        const auto i = static_cast<std::int64_t>(k);
        m_currentSample.store(static_cast<std::uint32_t>(k), std::memory_order_relaxed);
        v = read(i);
        m_sum += v;
        m_sumSquares += v * v;
        // Strictly greater, so the index stays at the first of several equal maxima; the minimum
        // does likewise.
        if (hi > m_maximum) {
            m_maximum = hi;
            m_maximumIndex = static_cast<std::uint32_t>(k);
        }
        if (lo < m_minimum) {
            m_minimum = lo;
            m_minimumIndex = static_cast<std::uint32_t>(k);
        }
        // Running mean and sum of squared deviations, which avoids subtracting two large sums at
        // the end. For the values 2 and 4, the first step adds 0 and sets the mean to 2, the
        // second adds 1 * 2 * 2 / 2 = 2 and sets the mean to 3; GetStdDeviation then gives sqrt(2
        // / 2) = 1.
        const double d = v - mean;
        m_m2 += n * d * d / (n + 1);
        mean += d / (n + 1);
        n += 1;
        m_sumAbs += std::fabs(v);
        // A value on the level keeps the state it had.
        const bool raw = v > Level ? true : v < Level ? false : states.previous;
        // The first sample opens the count and is no transition, hence the false for it.
        states.Add(raw, k != first);
        const int bin = readBin(i);
        if (bin >= 0)
            ++m_histogram[static_cast<std::size_t>(bin)];
    }
    // Reached only when the whole range was read. After a stop the caller returns without setting
    // m_statisticsValid, so the unfinished sums are not taken for results.
    m_onSamples = states.on;
    m_offSamples = states.off;
    m_risingCount = states.rising;
    m_fallingCount = states.falling;
    return true;
}

bool CCalcThread::ValueHistogram()
{
    // Floating and 32-bit samples have no 16-bit code: their bins split the range the values span.
    const double span = m_maximum - m_minimum;
    // Bins per unit of value. A constant signal has no span; scale 0 avoids the division, and its
    // samples all go to the last bin below.
    const double scale = span > 0.0 ? kBinCount / span : 0.0;
    const int ch = static_cast<int>(Channel);
    for (std::uint64_t k = First(); k <= Last(); ++k) {
        if (StopRequested())
            return false;
        m_currentSample.store(static_cast<std::uint32_t>(k), std::memory_order_relaxed);
        const double v = Doc->GetAnalogValue(0, ch, static_cast<std::int64_t>(k), 0, 0);
        // The last bin is the default because the maximum itself gives t = kBinCount, one past the
        // end. A value halfway between the extremes gives t = kBinCount / 2. A NaN fails both
        // comparisons and stays in the last bin too.
        int bin = kBinCount - 1;
        if (span > 0.0) {
            const double t = std::trunc((v - m_minimum) * scale);
            if (t >= 0.0 && t < kBinCount)
                bin = static_cast<int>(t);
        }
        ++m_histogram[static_cast<std::size_t>(bin)];
    }
    return true;
}

void CCalcThread::CalcAnalogStatistics()
{
    // Picks the bin rule from the format and kind, runs the fast or the general statistics, and
    // then fills the value histogram where there are no code bins. The order matters:
    // ValueHistogram needs the final extremes and the histogram that the statistics cleared.
    const int ch = static_cast<int>(Channel);
    const AnalogChInfo* record = Head->Analog(ch);
    const int kind = record ? record->Kind : 0;
    int rule = BinSignedCentred;
    switch (Head->Format) {
    case DataFormat9: rule = BinUnsigned; break;
    case DataFormat11: rule = kind == 2 || kind == 6 ? BinNone : BinUnsigned; break;
    case DataFormat14: rule = kind == 1 ? BinUnsigned : BinNone; break;
    case DataFormat2: rule = BinSignedFull; break;
    default: break;
    }
    // A table exists only when the samples are 16-bit codes. CodeStatistics uses it without
    // testing, so this check must stay in front of it.
    if (ValueTable()) {
        if (!CodeStatistics(rule))
            return;
    } else {
        // 32-bit and floating samples: one value at a time, summed in doubles.
        const auto readValue = [&](std::int64_t i, int which) { return Doc->GetAnalogValue(0, ch, i, which, 0); };
        // The unsigned rule asks for the code in its raw form, the signed rules for the other
        // form; BinOf relies on getting the form that fits its rule.
        const auto readBin = [&](std::int64_t i) {
            const bool raw = rule == BinUnsigned;
            return BinOf(rule, Doc->GetAnalogRaw(0, ch, i, 0, 0, raw, true));
        };
        if (!Statistics(readValue, readBin))
            return;
    }
    if (HasValueHistogram() && !ValueHistogram())
        return;
    m_currentSample.store(0, std::memory_order_relaxed);
    // Set last, when the histogram is complete as well, because FindTopBaseLevels takes this flag
    // as leave to read it.
    m_statisticsValid = true;
}

// Progress and the OnBlock hook move once per block, with the index of the block's first sample,
// where the one-at-a-time loops move the position at each sample.
void CCalcThread::EnterBlock(std::uint64_t index)
{
    m_currentSample.store(static_cast<std::uint32_t>(index), std::memory_order_relaxed);
    if (OnBlock)
        OnBlock(static_cast<std::uint32_t>(index));
}

// Builds the table on first use in a run and answers null when the channel has no 16-bit codes, in
// which case the caller reads values one at a time. The state is 0 for not tried, 1 for built and
// -1 for not possible.
const std::vector<double>* CCalcThread::ValueTable()
{
    if (m_valueTableState == 0) {
        const int ch = static_cast<int>(Channel);
        AnalogValueCodes codes;
        // Set before the attempt, so that a channel without codes is not tried again by each later
        // search of the run.
        m_valueTableState = -1;
        if (Kind == ChannelKindAnalog && DescribeAnalogValueCodes(*Doc, ch, codes)) {
            m_valueTable.resize(kCodeCount);
            for (std::size_t c = 0; c < kCodeCount; ++c)
                m_valueTable[c] = AnalogCodeValue(*Doc, ch, codes, static_cast<std::uint16_t>(c));
            m_valueTableState = 1;
        }
    }
    return m_valueTableState > 0 ? &m_valueTable : nullptr;
}

namespace {

// Keys order codes by value: key = direction x code number, so that a larger key always has the larger
// value. The number is (code ^ flip) - bias (signed or unsigned codes), the key (number ^ negate) - negate
// (negate 0 or -1).
struct KeyRule {
    // 0x8000 for signed codes and 0 for unsigned ones. Together with a bias of 32768 it turns code
    // 0xFFFF into 0x7FFF - 32768 = -1.
    std::int32_t flip = 0;
    std::int32_t bias = 0;
    // With -1, the exclusive or and the subtraction turn a number x into -x; with 0 they leave it
    // as it is.
    std::int32_t negate = 0;
    std::int32_t negativeBelow = 0;  // keys below it have negative values
    // Keys from offBelow up to but not including onFrom have a value equal to the level and keep
    // the state of the sample before them.
    std::int32_t onFrom = 0;         // keys from it on are above the level
    std::int32_t offBelow = 0;       // keys below it are below the level
};

inline std::int32_t KeyOf(const KeyRule& rule, std::uint16_t code)
{
    // On a signed channel whose value falls with the code, 0xFFFF is number -1 and gets key 1,
    // above the key 0 of code 0, just as its value is the larger one.
    return (((std::int32_t{code} ^ rule.flip) - rule.bias) ^ rule.negate) - rule.negate;
}

// Where the level state of a block's samples can change: the first index from `j` on whose key lies in
// [lo, hi], or the block's end. The codes are compared as w = code ^ flip ^ 0x8000, a signed 16-bit number
// that grows with the code number.
std::size_t FindKeyRange(const StoredWords& words, std::size_t j, const KeyRule& rule, std::int64_t lo,
                         std::int64_t hi)
{
    // The range in w: the key is direction x (w + shift).
    const std::int64_t shift = rule.flip ? 0 : 32768;
    // A falling scale turns the range round: -(w + shift) lies in [lo, hi] exactly when w lies in
    // [-hi - shift, -lo - shift]. The 64-bit type is needed because callers pass INT32_MIN and
    // INT32_MAX as open ends, and negating or shifting these would overflow 32 bits.
    std::int64_t wlo = rule.negate ? -hi - shift : lo - shift;
    std::int64_t whi = rule.negate ? -lo - shift : hi - shift;
    wlo = std::max<std::int64_t>(wlo, -32768);
    whi = std::min<std::int64_t>(whi, 32767);
    // No word can have such a key, for example when no value lies above the level; the block's end
    // stands for not found.
    if (wlo > whi)
        return words.count;
    return FindWordInRange(words, j, static_cast<std::uint16_t>(rule.flip ^ 0x8000), static_cast<std::int16_t>(wlo),
                           static_cast<std::int16_t>(whi));
}

// What one part of the range gives the statistics pass over words read in place.
struct WordPart {
    // The caller supplies the opening state, since it depends on a sample that the part may not
    // hold itself.
    WordPart(bool state, std::int32_t filter) : states(state, filter) {}

    // The sums are of code numbers, not values. They are 128 bits wide because a pair sum can
    // reach 131070; its square, about 1.7e10, over some 4.3e9 samples would pass the 64-bit limit.
    Wide sum = 0;
    UWide squares = 0;
    // Sum and count of the code numbers whose values are negative. With them the sum of absolute
    // values is found at the end without looking at signs again.
    Wide negativeSum = 0;
    std::int64_t negativeCount = 0;
    std::uint16_t maxCode = 0;
    std::uint16_t minCode = 0;
    std::uint32_t maxIndex = 0;
    std::uint32_t minIndex = 0;
    std::vector<std::uint32_t> bins;       // the centred histogram's bins
    std::vector<std::uint32_t> binCounts;  // four counters per bin, slot 0 of each quarter for no bin
    StateCounter states;
    // The counter after each block. A part after the first starts from a guessed state; where the true
    // state meets one of these, the part's later counts are the ones it found.
    std::vector<StateCounter> marks;
    // The period pass's searches, walked by the part that starts the range.
    PeriodWalk* period = nullptr;
    bool stopped = false;
};

}  // namespace

// Gives what Statistics gives, found on the codes. Where values strictly rise or fall with the
// code, word kernels do the work, in parallel parts when the whole range lies in place and block
// by block otherwise. The remaining channels are looked up in the table sample by sample. Returns
// false when stopped, with the results unfinished.
bool CCalcThread::CodeStatistics(int binRule)
{
    const int ch = static_cast<int>(Channel);
    const std::vector<double>& table = *ValueTable();
    AnalogValueCodes codes;
    DescribeAnalogValueCodes(*Doc, ch, codes);
    const bool pairs = Doc->HasMaxMinPairs();
    // Only the rise and fall passes read the histogram.
    const bool bins = (DoRise || DoFall) && binRule != BinNone;
    const bool binRaw = binRule == BinUnsigned;
    // The bins need the codes in another form than the value table does, so they must be read
    // separately and cannot be counted along with the word kernels.
    const bool ownBinCodes = bins && binRaw != codes.Raw;
    const AnalogCodeBlocks hiCodes(*Doc, ch, 0, codes.Raw, true);
    const AnalogCodeBlocks loCodes(*Doc, ch, 1, codes.Raw, true);
    const AnalogCodeBlocks binCodes(*Doc, ch, 0, binRaw, true);
    std::vector<std::int16_t> binTable(bins ? kCodeCount : 0);
    for (std::size_t c = 0; c < binTable.size(); ++c)
        binTable[c] = static_cast<std::int16_t>(BinOf(binRule, static_cast<std::uint16_t>(c)));
    const auto number = [&codes](std::uint16_t c) { return CodeNumber(codes, c); };

    // Values on a line of the code are summed exactly as integers.
    double slope = 0.0, offset = 0.0;
    const bool line = GetAnalogValueLine(*Doc, ch, slope, offset);
    // Without pairs and with a value that strictly grows (or falls) with the code, extremes, signs and
    // level classes are found on the codes themselves, through boundary codes taken from the value table.
    int direction = 0;
    if (!pairs && line) {
        const std::int32_t lowest = codes.Signed ? -32768 : 0;
        bool up = true, down = true;
        // The conversion of x to 16 bits gives the code of a signed number too: -1 becomes 65535.
        // One pair of equal neighbours already rules a direction out, since then a code would no
        // longer stand for a value of its own.
        for (std::int32_t x = lowest + 1; x < lowest + 65536 && (up || down); ++x) {
            const double a = table[static_cast<std::uint16_t>(x - 1)];
            const double b = table[static_cast<std::uint16_t>(x)];
            up = up && b > a;
            down = down && b < a;
        }
        direction = up ? 1 : down ? -1 : 0;
    }
    // The smallest key whose value passes `test`; one past the largest key when none does.
    const auto boundary = [&](auto test) {
        const std::int32_t lowest = codes.Signed ? -32768 : 0;
        // The smallest key. On a falling scale keys are negated numbers, so unsigned codes have
        // keys from -65535 to 0 and signed ones from -32767 to 32768.
        const std::int32_t from = direction > 0 ? lowest : -(lowest + 65535);
        for (std::int32_t key = from; key < from + 65536; ++key)
            if (test(table[static_cast<std::uint16_t>(direction * key)]))
                return key;
        return from + 65536;
    };
    // With unsigned codes, value = 0.5 x code and level 1.0, onFrom is 3 and offBelow is 2: code 3
    // is on, code 1 is off and code 2, on the level, changes nothing.
    const std::int32_t onFrom = direction ? boundary([this](double v) { return v > Level; }) : 0;
    const std::int32_t offBelow = direction ? boundary([this](double v) { return v >= Level; }) : 0;
    const std::int32_t negativeBelow = direction ? boundary([](double v) { return v >= 0.0; }) : 0;
    const KeyRule rule{codes.Signed ? 0x8000 : 0, codes.Signed ? 32768 : 0, direction < 0 ? -1 : 0,
                       negativeBelow, onFrom, offBelow};

    const std::uint32_t first = First();
    const std::uint32_t last = Last();
    const std::uint64_t length = RangeLength();
    std::uint16_t hc = hiCodes.At(first);
    std::uint16_t lc = pairs ? loCodes.At(first) : hc;
    m_maximum = table[hc];
    m_minimum = table[lc];
    m_maximumIndex = m_minimumIndex = first;
    m_histogram.fill(0);
    m_sum = m_sumSquares = m_m2 = m_sumAbs = 0.0;
    // A part starts with its own first code as both extremes, so no special value for an empty
    // part is needed. Bins are prepared only when the word kernels will count them; wordBlock
    // takes an empty vector as the sign to leave bins alone.
    const auto newPart = [&](bool state, std::uint64_t at) {
        WordPart part(state, Filter);
        part.maxCode = part.minCode = hiCodes.At(static_cast<std::int64_t>(at));
        part.maxIndex = part.minIndex = static_cast<std::uint32_t>(at);
        if (bins && direction && !ownBinCodes) {
            // Two places for the counts: `bins` is filled by AddCentredBins, `binCounts` by the
            // loop over the bin table. Both are added to the histogram at the end.
            part.bins.assign(kBinCount, 0);
            part.binCounts.assign(4 * (kBinCount + 1), 0);
        }
        return part;
    };
    WordPart total = newPart((pairs ? (m_maximum + m_minimum) / 2 : m_maximum) >= Level, first);
    total.minCode = lc;
    double mean = 0.0;
    double n = 0.0;

    // The word kernels read w = word ^ wordFlip as a signed number; the code's number is w + wordShift.
    const std::uint16_t wordFlip = codes.Signed ? 0 : 0x8000;
    const std::int64_t wordShift = codes.Signed ? 0 : 32768;
    // The words of negative values: key < negativeBelow, with key = direction x (w + wordShift).
    WordPick negativePick;
    if (direction) {
        // On a falling scale the condition -(w + wordShift) < negativeBelow is rewritten as ~w <
        // negativeBelow + wordShift - 1, using ~w = -w - 1. The complement comes from `sense`, so
        // one comparison serves both directions.
        const std::int64_t t = direction > 0 ? std::int64_t{negativeBelow} - wordShift
                                             : std::int64_t{negativeBelow} + wordShift - 1;
        negativePick.sense = direction > 0 ? 0 : 0xFFFF;
        // A bound above 32767 does not fit the 16-bit `below`, so the case that every value is
        // negative gets its own flag. At the other end, a bound clamped to -32768 picks no word,
        // which is right as well.
        negativePick.all = t > 32767;
        negativePick.below = static_cast<std::int16_t>(std::clamp<std::int64_t>(t, -32768, 32767));
    }
    const auto stateOf = [&](std::uint16_t code, bool previous) {
        const std::int32_t key = KeyOf(rule, code);
        // A value on the level keeps the state it had.
        return key >= onFrom ? true : key < offBelow ? false : previous;
    };
    // The level states of a block's words; `opens`: word 0 is the range's first sample.
    const auto walkStates = [&](const StoredWords& words, bool opens, StateCounter& states) {
        std::size_t j = 0;
        if (opens) {
            states.Add(stateOf(words.At(0), states.previous), false);
            j = 1;
        }
        // Runs of one state are booked whole; only the samples where the state changes are walked.
        while (j < words.count) {
            const bool on = states.previous;
            // From on, the next change is the first key below offBelow; from off, the first key
            // from onFrom on. Samples on the level fit neither search and so stay in the run.
            const std::size_t p = on ? FindKeyRange(words, j, rule, INT32_MIN, std::int64_t{offBelow} - 1)
                                     : FindKeyRange(words, j, rule, onFrom, INT32_MAX);
            states.Same(static_cast<std::int64_t>(p - j));
            if (p == words.count)
                break;
            states.Add(!on, true);
            j = p + 1;
        }
    };
    // The words above and below the level, as the word kernels test them: key >= onFrom is on, key <
    // offBelow off.
    std::int64_t above = INT16_MAX, below = INT16_MIN;
    // The kernels test w > above and w < below. For unsigned codes with onFrom 3, `above` is 3 -
    // 32768 - 1 = -32766: code 3 is read as -32765 and passes, code 2 as -32766 and does not.
    if (direction > 0) {
        above = std::int64_t{onFrom} - wordShift - 1;
        below = std::int64_t{offBelow} - wordShift;
    } else if (direction < 0) {
        // On a falling scale the high words have the low values: w > above now means off and w <
        // below means on. wordBlock exchanges the two bit sets to match.
        above = -std::int64_t{offBelow} - wordShift;
        below = 1 - std::int64_t{onFrom} - wordShift;
    }
    const auto levelArg = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    // The level states of a block from its level bits.
    const auto walkStateBits = [&](const StoredWords& words, bool opens, StateCounter& states, const std::uint64_t* onBits,
                                   const std::uint64_t* offBits) {
        std::size_t j = 0;
        if (opens) {
            states.Add(stateOf(words.At(0), states.previous), false);
            j = 1;
        }
        AddLevelBits(LevelBits{onBits, offBits}, j, words.count, states);
    };
    // The period pass's searches go along with the statistics when their samples are these words.
    PeriodWalk period;
    // A NaN level is left to the period pass. FindAnalogCrossing finds no sample above or below
    // it, while the boundary codes here would class each sample as off.
    const bool walkPeriod = DoPeriod && direction && !std::isnan(Level);
    if (walkPeriod) {
        period.Start(Slope, Filter, First());
    }
    // Everything the pass takes from a block of words of a channel whose keys are found on its codes; word 0
    // is sample `at`. `bits` holds two blocks' level bits.
    const auto wordBlock = [&](const StoredWords& words, std::uint64_t at, WordPart& part, std::uint64_t* bits) {
        if (!part.bins.empty()) {
            if (binRule == BinSignedCentred && codes.Signed) {
                AddCentredBins(words, 0, part.bins.data());
            } else {
                // The bin number is moved up by one, so that a bin of -1 lands in slot 0 of its
                // quarter and needs no test.
                for (std::size_t j = 0; j < words.count; ++j)
                    ++part.binCounts[(j & 3) * (kBinCount + 1) + static_cast<std::size_t>(binTable[words.At(j)] + 1)];
            }
        }
        WordSums r;
        std::uint64_t* high = bits;
        std::uint64_t* low = bits + kBlockSamples / 64;
        AddWordSumsAndLevels(words, wordFlip, negativePick, levelArg(above), levelArg(below), high, low, r);
        // The kernel's high and low refer to words; which of them means on depends on the
        // direction.
        const std::uint64_t* onBits = direction > 0 ? high : low;
        const std::uint64_t* offBits = direction > 0 ? low : high;
        const auto count = static_cast<Wide>(words.count);
        // Takes the shift out of the block's sums: the sum of (w + s) is the sum of w plus s x
        // count, and the squares expand in the same way. Unsigned codes 1 and 2 are read as -32767
        // and -32766; their sum -65533 + 65536 gives 3, and their squares come out as 5.
        part.sum += Wide{r.sum} + Wide{wordShift} * count;
        part.squares +=
            static_cast<UWide>(Wide{r.squares} + 2 * Wide{wordShift} * r.sum + Wide{wordShift} * wordShift * count);
        part.negativeSum += Wide{r.pickedSum} + Wide{wordShift} * r.pickedCount;
        part.negativeCount += r.pickedCount;
        // The block's extreme keys and their codes; the first of equal extremes counts.
        const std::int16_t maxW = direction > 0 ? r.max : r.min;
        const std::int16_t minW = direction > 0 ? r.min : r.max;
        const auto codeOf = [&](std::int16_t w) { return static_cast<std::uint16_t>(static_cast<std::uint16_t>(w) ^ wordFlip); };
        // Strictly greater, so an equal maximum in a later block does not move the index. The
        // search for the position runs only when the block brings a new extreme.
        if (KeyOf(rule, codeOf(maxW)) > KeyOf(rule, part.maxCode)) {
            part.maxCode = codeOf(maxW);
            part.maxIndex = static_cast<std::uint32_t>(at + FindWord(words, 0, part.maxCode));
        }
        if (KeyOf(rule, codeOf(minW)) < KeyOf(rule, part.minCode)) {
            part.minCode = codeOf(minW);
            part.minIndex = static_cast<std::uint32_t>(at + FindWord(words, 0, part.minCode));
        }
        walkStateBits(words, at == first, part.states, onBits, offBits);
        if (part.period)
            part.period->Walk(at, words.count, last, onBits, offBits);
    };
    const auto storedBlock = [&](std::uint64_t k, std::uint64_t to, StoredWords& words) {
        // `to` is the last sample that belongs, so the final block is cut to to - k + 1 words.
        words.count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSamples, to - k + 1));
        hiCodes.Stored(static_cast<std::int64_t>(k), static_cast<std::int64_t>(words.count), words.first, words.stride);
    };

    const std::uint8_t* wholeFirst = nullptr;
    std::size_t wholeStride = 0;
    const bool wholeInPlace = direction && !ownBinCodes &&
                              hiCodes.Stored(first, static_cast<std::int64_t>(length), wholeFirst, wholeStride);
    // A long range whose words lie in place is split over the machine's cores: each part after the first
    // starts from the state its previous sample suggests, and the parts are joined in order.
    const PassSplit split = wholeInPlace ? SplitPass(length, Workers, MinPartSamples) : PassSplit{};
    const unsigned parts = split.parts;
    if (wholeInPlace) {
        std::vector<WordPart> slices;
        std::vector<std::uint64_t> starts;
        // One border more than parts, the last one just past the range. Ten samples in three parts
        // start at 0, 3 and 6 and end at 10; multiplying before dividing leaves no sample out.
        for (unsigned p = 0; p <= parts; ++p)
            starts.push_back(first + length * p / parts);
        slices.reserve(parts);
        // The first part takes over the true opening state and the range's first codes; its counts
        // therefore need no correction later.
        slices.push_back(std::move(total));
        // The guess comes from the sample just before the part. If that one lies on the level, its
        // state is not known here and on is assumed; the join below puts a wrong guess right.
        for (unsigned p = 1; p < parts; ++p)
            slices.push_back(newPart(stateOf(hiCodes.At(static_cast<std::int64_t>(starts[p] - 1)), true), starts[p]));
        std::atomic<std::uint64_t> read{0};
        // The parts run on several threads; the lock keeps OnBlock from being entered by two at
        // once. Its indices do not arrive in ascending order then.
        std::mutex hook;
        // Crossings have to be found in order from the range's start, so just the first part can
        // look for them. What it does not find is left to the period pass.
        if (walkPeriod)
            slices[0].period = &period;
        const auto runSlice = [&](unsigned p) {
            WordPart& part = slices[p];
            std::vector<std::uint64_t> bits(2 * kBlockSamples / 64);
            const std::uint64_t to = starts[p + 1] - 1;
            // The opening guess is a mark too, which makes marks[m] the state before block m and
            // marks[m + 1] the state after it.
            if (p > 0)
                part.marks.push_back(part.states);
            for (std::uint64_t k = starts[p]; k <= to; k += kBlockSamples) {
                if (StopRequested()) {
                    part.stopped = true;
                    return;
                }
                StoredWords words;
                storedBlock(k, to, words);
                if (parts == 1) {
                    EnterBlock(k);
                } else {
                    // Parts advance side by side, so the position of any one block says little.
                    // The progress is the number of samples taken up so far by all parts, counted
                    // from `first`.
                    const std::uint64_t before = read.fetch_add(words.count, std::memory_order_relaxed);
                    m_currentSample.store(static_cast<std::uint32_t>(first + before), std::memory_order_relaxed);
                    if (OnBlock) {
                        const std::lock_guard<std::mutex> lock(hook);
                        OnBlock(static_cast<std::uint32_t>(k));
                    }
                }
                wordBlock(words, k, part, bits.data());
                if (p > 0)
                    part.marks.push_back(part.states);
            }
        };
        RunPartsOnLanes(parts, split.lanes, runSlice);
        // One stopped part leaves a gap in the range, so the whole pass counts as stopped.
        for (const WordPart& part : slices)
            if (part.stopped)
                return false;
        total = std::move(slices[0]);
        // The order matters: the true state at the start of a part is the state at the end of the
        // one before, and for equal extremes the earlier part has to keep its index.
        for (unsigned p = 1; p < parts; ++p) {
            WordPart& part = slices[p];
            // The true state walks the part's blocks until it goes on as the part's guess did.
            StateCounter states = total.states;
            const std::uint64_t to = starts[p + 1] - 1;
            // Walks block m of the part again from the true state. Only level states are counted
            // here; sums, bins and extremes do not depend on the guess and are added as they are.
            const auto walkBlock = [&](std::size_t m, StateCounter& counter) {
                StoredWords words;
                storedBlock(starts[p] + m * kBlockSamples, to, words);
                walkStates(words, false, counter);
            };
            if (!JoinPartStates(states, part.marks, part.states, walkBlock, [this] { return StopRequested(); }))
                return false;
            total.states = states;
            total.sum += part.sum;
            total.squares += part.squares;
            total.negativeSum += part.negativeSum;
            total.negativeCount += part.negativeCount;
            if (KeyOf(rule, part.maxCode) > KeyOf(rule, total.maxCode)) {
                total.maxCode = part.maxCode;
                total.maxIndex = part.maxIndex;
            }
            if (KeyOf(rule, part.minCode) < KeyOf(rule, total.minCode)) {
                total.minCode = part.minCode;
                total.minIndex = part.minIndex;
            }
            for (std::size_t b = 0; b < part.bins.size(); ++b)
                total.bins[b] += part.bins[b];
            for (std::size_t b = 0; b < part.binCounts.size(); ++b)
                total.binCounts[b] += part.binCounts[b];
        }
    }

    std::vector<std::uint16_t> hiBuf(wholeInPlace ? 0 : kBlockSamples), loBuf(pairs && !wholeInPlace ? kBlockSamples : 0);
    std::vector<std::uint16_t> binBuf(ownBinCodes ? kBlockSamples : 0);
    std::vector<std::uint8_t> storedBuf(direction && !wholeInPlace ? 2 * kBlockSamples : 0);
    // Needed where newPart prepared no bins, that is without a direction or with bin codes of
    // their own.
    if (bins && total.binCounts.empty())
        total.binCounts.assign(4 * (kBinCount + 1), 0);
    std::vector<std::uint64_t> levelBits(direction && !wholeInPlace ? 2 * kBlockSamples / 64 : 0);
    if (walkPeriod && !wholeInPlace)
        total.period = &period;
    // Skipped when the parts above have read the whole range. The 64-bit index lets a range end at
    // the last 32-bit sample without wrapping.
    for (std::uint64_t k = first; !wholeInPlace && k <= last; k += kBlockSamples) {
        if (StopRequested())
            return false;
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSamples, std::uint64_t{last} - k + 1));
        const auto at = static_cast<std::int64_t>(k);
        EnterBlock(k);
        // A channel whose keys are found on its codes reads them where they lie in the mapping.
        StoredWords words;
        words.count = count;
        // Asked again for each block: a range that does not lie in place as a whole can still have
        // blocks that do.
        const bool inPlace = direction && !ownBinCodes && hiCodes.Stored(at, static_cast<std::int64_t>(count), words.first, words.stride);
        if (!inPlace) {
            hiCodes.Read(at, static_cast<std::int64_t>(count), hiBuf.data());
            if (pairs)
                loCodes.Read(at, static_cast<std::int64_t>(count), loBuf.data());
            if (ownBinCodes)
                binCodes.Read(at, static_cast<std::int64_t>(count), binBuf.data());
            if (direction) {
                // The word kernels take words as stored.
                for (std::size_t j = 0; j < count; ++j) {
                    // High byte first: code 0x1234 becomes the bytes 0x12 and 0x34. The kernels
                    // then treat copied words and words in the mapping alike.
                    storedBuf[2 * j] = static_cast<std::uint8_t>(hiBuf[j] >> 8);
                    storedBuf[2 * j + 1] = static_cast<std::uint8_t>(hiBuf[j]);
                }
                words.first = storedBuf.data();
                words.stride = 2;
            }
        }
        // In these two cases wordBlock counts no bins, so nothing is counted twice.
        if (bins && (!direction || ownBinCodes)) {
            // Four counters per bin, taken in turn, so that a run of samples in one bin does not wait on
            // each increment.
            const std::uint16_t* from = ownBinCodes ? binBuf.data() : hiBuf.data();
            for (std::size_t j = 0; j < count; ++j)
                ++total.binCounts[(j & 3) * (kBinCount + 1) + static_cast<std::size_t>(binTable[from[j]] + 1)];
        }
        if (direction) {
            wordBlock(words, k, total, levelBits.data());
            continue;
        }
        std::int64_t blockSum = 0;
        std::uint64_t blockSquares = 0;
        for (std::size_t j = 0; j < count; ++j) {
            hc = hiBuf[j];
            lc = pairs ? loBuf[j] : hc;
            const double hi = table[hc];
            const double lo = table[lc];
            const double v = pairs ? (hi + lo) / 2 : hi;
            const std::uint64_t i = k + j;
            if (line) {
                // For pairs x is the sum of both numbers, which keeps it an integer; the halving
                // is left to `step` at the end.
                const std::int64_t x = pairs ? std::int64_t{number(hc)} + number(lc) : number(hc);
                blockSum += x;
                blockSquares += static_cast<std::uint64_t>(x * x);
                if (v < 0.0) {
                    total.negativeSum += x;
                    ++total.negativeCount;
                }
            } else {
                // Values that do not lie on a line cannot be recovered from a sum of codes, so
                // they are added up as doubles with the same running variance as in Statistics.
                m_sum += v;
                m_sumSquares += v * v;
                const double d = v - mean;
                m_m2 += n * d * d / (n + 1);
                mean += d / (n + 1);
                n += 1;
                m_sumAbs += std::fabs(v);
            }
            if (hi > m_maximum) {
                m_maximum = hi;
                m_maximumIndex = static_cast<std::uint32_t>(i);
            }
            if (lo < m_minimum) {
                m_minimum = lo;
                m_minimumIndex = static_cast<std::uint32_t>(i);
            }
            const bool raw = v > Level ? true : v < Level ? false : total.states.previous;
            total.states.Add(raw, i != first);
        }
        total.sum += blockSum;
        total.squares += blockSquares;
    }
    constexpr std::size_t kSlots = kBinCount + 1;
    // Adds the four quarters together. The b + 1 passes over slot 0, which holds the samples
    // without a bin.
    for (std::size_t q = 0; q < total.binCounts.size(); q += kSlots)
        for (std::size_t b = 0; b + 1 < kSlots; ++b)
            m_histogram[b] += total.binCounts[q + b + 1];
    for (std::size_t b = 0; b < total.bins.size(); ++b)
        m_histogram[b] += total.bins[b];
    // The word kernels kept codes and indices only; the values are looked up here. Without a
    // direction the loop above has already set the fields.
    if (direction) {
        m_maximum = table[total.maxCode];
        m_minimum = table[total.minCode];
        m_maximumIndex = total.maxIndex;
        m_minimumIndex = total.minIndex;
    }
    const Wide sum = total.sum;
    const UWide squares = total.squares;
    const Wide negativeSum = total.negativeSum;
    const std::int64_t negativeCount = total.negativeCount;
    m_onSamples = total.states.on;
    m_offSamples = total.states.off;
    m_risingCount = total.states.rising;
    m_fallingCount = total.states.falling;
    if (walkPeriod) {
        // Hands the crossings found so far, and the place to go on from, to CalcAnalogPeriod.
        m_walkedPeriod.Take(period);
    }
    // On a line m_sumSquares and m_m2 stay 0, so GetRms and GetStdDeviation must take the exact
    // figures; this flag tells them to.
    m_exactSums = line;
    if (line) {
        // value = step x (code, or pair sum) + offset; the population figures follow from the exact sums.
        const long double step = pairs ? static_cast<long double>(slope) / 2 : slope;
        const auto count = static_cast<long double>(RangeLength());
        const auto wideCount = static_cast<UWide>(RangeLength());
        // Count x sum of squares minus the square of the sum, in integers and so without rounding.
        // Codes 1 and 3 give 2 * 10 - 4 * 4 = 4, and the deviation is step x sqrt(4) / 2 = 1 step.
        const UWide spread = wideCount * squares - static_cast<UWide>(sum * sum);
        const auto s = static_cast<long double>(sum);
        m_exactAverage = step * s / count + offset;
        const long double variance = step * step * static_cast<long double>(spread) / (count * count);
        m_exactDeviation = std::fabs(step) * std::sqrt(static_cast<long double>(spread)) / count;
        // The mean of the squares equals the squared mean plus the variance, so no separate sum of
        // squared values is needed.
        m_exactRms = std::sqrt(m_exactAverage * m_exactAverage + variance);
        m_sum = static_cast<double>(step * s + offset * count);
        // Turning the sign of the negative values means taking them off twice. With step 1, offset
        // 0 and codes -2 and 5, the sum is 3, the negative sum -2, and 3 + 4 gives 7.
        m_sumAbs = static_cast<double>(step * (s - 2 * static_cast<long double>(negativeSum)) +
                                       offset * (count - 2 * static_cast<long double>(negativeCount)));
    }
    return true;
}

void CCalcThread::CalcPulseStatistics()
{
    const int ch = static_cast<int>(Channel);
    const bool unsignedCodes = Head->Format == DataFormat14;
    const auto readValue = [&](std::int64_t i, int which) { return Doc->GetPulseChValue(0, ch, i, which, 0); };
    const auto readBin = [&](std::int64_t i) {
        const std::uint16_t code = Doc->GetPulseChRaw(0, ch, i, 0, 0);
        return unsignedCodes ? code >> 4 : (static_cast<std::int16_t>(code) + 32768) >> 4;
    };
    // Pulse channels have no code table and take the general pass, which finds no crossings on the
    // way; CalcPulsePeriod therefore starts from the beginning.
    if (!Statistics(readValue, readBin))
        return;
    m_currentSample.store(0, std::memory_order_relaxed);
    m_statisticsValid = true;
}

void CCalcThread::CalcLogicStatistics()
{
    // A logic channel number is unit x 4 + bit. The description also carries the filter, slope and
    // period request, since counts made with other settings would not fit this channel.
    const LogicPassChannel own{static_cast<int>(Channel % 4), CrossingMember(), Filter, DoPeriod != 0, Slope};
    // Shared counts are used only when they belong to the same document and range; otherwise the
    // channel is counted alone.
    CalcLogicShare* share = LogicShare && LogicShare->Serves(*Doc, First(), Last()) ? LogicShare.get() : nullptr;
    LogicPassCounts counts;
    if (!share || !share->Take(Channel, own, counts)) {
        // The unit's other channels of the run whose counts are not made yet come along.
        std::vector<std::uint32_t> channels{Channel};
        // This channel is entry 0 of both lists and of the results; the others follow it and keep
        // their positions.
        std::vector<LogicPassChannel> hows{own};
        if (share)
            share->Pending(Channel, channels, hows);
        LogicPassControl control;
        control.workers = Workers;
        control.minPartSamples = MinPartSamples;
        control.stopped = [this] { return StopRequested(); };
        control.onBlock = OnBlock;
        // This pass leaves the progress where it is.
        std::vector<LogicPassCounts> all;
        // A stopped pass returns with m_statisticsValid false and puts nothing into the share, so
        // other channels do not pick up partial counts.
        if (!RunLogicUnitPass(*Doc, static_cast<int>(Channel / 4), First(), Last(), hows, control, all))
            return;
        // Starts at 1: this channel's own counts are used directly below and are not put into the
        // share.
        for (std::size_t c = 1; share && c < channels.size(); ++c)
            share->Put(channels[c], hows[c], all[c]);
        counts = all[0];
    }
    m_onSamples = counts.on;
    m_offSamples = counts.off;
    m_risingCount = counts.rising;
    m_fallingCount = counts.falling;
    m_walkedPeriod = counts.period;
    m_statisticsValid = true;
}

// ---- Crossings and the period ----

template <typename Holds>
bool CCalcThread::FindCrossing(std::uint32_t from, std::uint32_t to, std::int32_t hold, Holds holds,
                               std::uint32_t& found)
{
    // A negative hold would place the run's first sample after the sample that completes it.
    const std::int64_t need = std::max<std::int32_t>(hold, 0);
    std::int64_t count = 0;
    // `to` itself is not tested. The callers pass Last(), so a run has to be complete before the
    // range's last sample.
    for (std::uint64_t k = from; k < to; ++k) {
        m_currentSample.store(static_cast<std::uint32_t>(k), std::memory_order_relaxed);
        count = holds(static_cast<std::int64_t>(k)) ? count + 1 : 0;
        // A crossing needs hold + 1 samples in a row, and its place is the first of them. With
        // hold 2 and samples 5, 6 and 7 holding, the count reaches 3 at sample 7 and the answer is
        // 5.
        if (count > need) {
            found = static_cast<std::uint32_t>(static_cast<std::int64_t>(k) - need);
            return true;
        }
        if (StopRequested())
            return false;
    }
    return false;
}

// Gives the same answers as FindCrossing from bit masks: `fill` sets one bit for each sample that
// holds, and whole runs are counted at once. A run may reach over any number of blocks, because
// `count` is carried on.
template <typename Fill>
bool CCalcThread::FindCrossingBlocks(std::uint32_t from, std::uint32_t to, std::int32_t hold, Fill fill,
                                     std::uint32_t& found)
{
    const auto need = static_cast<std::uint64_t>(std::max<std::int32_t>(hold, 0));
    std::uint64_t count = 0;
    std::vector<std::uint64_t> holds(kBlockSamples / 64);
    // The first stop test follows the first sample, as it does one sample at a time: a crossing that the
    // first sample completes is still found after a stop.
    std::uint64_t size = 1;
    // The step uses the old size before it is replaced, so the block of one sample is followed
    // directly by full blocks.
    for (std::uint64_t k = from; k < to; k += size, size = kBlockSamples) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, to - k));
        EnterBlock(k);
        fill(static_cast<std::int64_t>(k), static_cast<std::int64_t>(n), holds.data());
        // Only the ends of the runs of holding samples are looked at.
        std::size_t j = 0;
        while (j < n) {
            // With a count carried over from the last block the run may go on at bit 0, so no new
            // start is searched for. If bit 0 is clear, z equals j and the count is dropped below.
            if (count == 0) {
                j = NextHoldBit(holds.data(), j, n, true);
                if (j == n)
                    break;
            }
            const std::size_t z = NextHoldBit(holds.data(), j, n, false);
            if (count + (z - j) > need) {
                // The sample that makes the run need + 1 long.
                const std::uint64_t at = k + j + (need - count);
                m_currentSample.store(static_cast<std::uint32_t>(at), std::memory_order_relaxed);
                found = static_cast<std::uint32_t>(at - need);
                return true;
            }
            count += z - j;
            // The run touches the block's end and may continue, so the count must not be cleared
            // here.
            if (z == n)
                break;
            count = 0;
            j = z + 1;
        }
        if (StopRequested())
            return false;
    }
    return false;
}

bool CCalcThread::FindAnalogCrossing(std::uint32_t from, std::uint32_t to, int direction, double level,
                                     std::int32_t hold, std::uint32_t& found)
{
    // Direction 0 looks for values above the level and 1 for values below it; any other finds
    // nothing. Values on the level hold for neither and so interrupt a run.
    const int ch = static_cast<int>(Channel);
    const int which = CrossingMember();
    const std::vector<double>* table = ValueTable();
    if (!table) {
        return FindCrossing(from, to, hold, [&](std::int64_t i) {
            const double v = Doc->GetAnalogValue(0, ch, i, which, 0);
            return direction == 0 ? v > level : direction == 1 && v < level;
        }, found);
    }
    AnalogValueCodes codes;
    DescribeAnalogValueCodes(*Doc, ch, codes);
    const AnalogCodeBlocks reader(*Doc, ch, which, codes.Raw, true);
    std::vector<std::uint8_t> holds(kCodeCount);
    std::vector<std::uint64_t> holdBits(kCodeCount / 64, 0);
    // The comparison with the level is made once per code instead of once per sample; after this
    // the search handles codes only.
    for (std::size_t c = 0; c < kCodeCount; ++c) {
        const double v = (*table)[c];
        holds[c] = direction == 0 ? v > level : direction == 1 && v < level;
        holdBits[c / 64] |= std::uint64_t{holds[c]} << (c % 64);
    }
    // On a scale that grows or falls with the code the holding codes are one range of words, compared where
    // the words lie in the mapping, a vector at a time.
    const std::uint16_t flip = codes.Signed ? 0 : 0x8000;
    const WordRange range = RangeOfCodes(holdBits.data(), flip);
    std::vector<std::uint16_t> buf(kBlockSamples);
    std::vector<std::uint8_t> bytes(kBlockSamples);
    return FindCrossingBlocks(from, to, hold, [&](std::int64_t k, std::int64_t n, std::uint64_t* out) {
        StoredWords words;
        words.count = static_cast<std::size_t>(n);
        // If the holding codes do not form one range, or the block does not lie in place, the
        // codes are copied and looked up one by one.
        if (range.exact && reader.Stored(k, n, words.first, words.stride)) {
            WordRangeBits(words, flip, range.lo, range.hi, range.outside, out);
            return;
        }
        reader.Read(k, n, buf.data());
        for (std::int64_t j = 0; j < n; ++j)
            bytes[static_cast<std::size_t>(j)] = holds[buf[static_cast<std::size_t>(j)]];
        PackHoldBytes(bytes.data(), static_cast<std::size_t>(n), out);
    }, found);
}

bool CCalcThread::FindPulseCrossing(std::uint32_t from, std::uint32_t to, int direction, double level,
                                    std::int32_t hold, std::uint32_t& found)
{
    const int ch = static_cast<int>(Channel);
    const int which = CrossingMember();
    return FindCrossing(from, to, hold, [&](std::int64_t i) {
        const double v = Doc->GetPulseChValue(0, ch, i, which, 0);
        return direction == 0 ? v > level : direction == 1 && v < level;
    }, found);
}

bool CCalcThread::FindLogicCrossing(std::uint32_t from, std::uint32_t to, int direction, std::int32_t hold,
                                    std::uint32_t& found)
{
    const LogicBitBlocks bits(*Doc, static_cast<int>(Channel / 4), static_cast<int>(Channel % 4), CrossingMember());
    std::vector<std::uint8_t> bytes(kBlockSamples);
    return FindCrossingBlocks(from, to, hold, [&](std::int64_t k, std::int64_t n, std::uint64_t* out) {
        const std::uint8_t* first = nullptr;
        std::size_t stride = 0;
        int shift = 0;
        if (bits.Stored(k, n, first, stride, shift)) {
            // Set bits hold for direction 0, clear ones for direction 1, none for any other.
            ByteBits(first, stride, static_cast<std::size_t>(n), &shift, &out, 1);
            // Direction 0 uses the bits as they are, so the loop does not run for it. Inverting
            // also sets bits past n in the last word; that does no harm because the search ends at
            // n.
            for (std::size_t w = 0; direction != 0 && w * 64 < static_cast<std::size_t>(n); ++w)
                out[w] = direction == 1 ? ~out[w] : 0;
            return;
        }
        bits.Read(k, n, bytes.data());
        for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j)
            bytes[j] = direction == 0 ? bytes[j] == 1 : direction == 1 && bytes[j] == 0;
        PackHoldBytes(bytes.data(), static_cast<std::size_t>(n), out);
    }, found);
}

template <typename Find>
void CCalcThread::CalcPeriod(Find find, const calc::WalkedPeriod* walked)
{
    m_levelTime = m_pulseWidth = m_period = 0;
    m_dutyRatio = 0.0;
    // A cycle with slope Up: below, above (level time), below (pulse width), above again (period).
    const int away = Slope == 0 ? 1 : 0;
    const int directions[4] = {away, Slope, away, Slope};
    const std::uint32_t last = Last();
    std::uint32_t x[4] = {};
    int found = 0;
    std::uint32_t from = First();
    if (walked) {
        // The statistics pass found the first crossings; the search for the next goes on where it stopped.
        found = walked->found;
        std::copy(walked->at, walked->at + found, x);
        from = walked->resume;
    }
    for (; found < 4; ++found) {
        if (!find(from, last, directions[found], x[found]))
            break;
        // Goes on right after the first sample of the run just found. The rest of that run lies on
        // the other side of the level and cannot match the next direction.
        from = x[found] + 1;
    }
    if (found < 2)
        return;
    // This one is a sample index in the recording, not a distance. Crossings at 10, 40, 70 and 140
    // give level time 40, pulse width 30, period 100 and duty ratio 30 percent.
    m_levelTime = x[1];
    m_levelTimeValid = true;
    if (found < 3)
        return;
    m_pulseWidth = x[2] - x[1];
    m_pulseWidthValid = true;
    if (found < 4)
        return;
    m_period = x[3] - x[1];
    m_periodValid = true;
    // The period cannot be 0 here, since each search starts after the crossing before it.
    m_dutyRatio = static_cast<double>(m_pulseWidth) / m_period * 100.0;
    m_dutyRatioValid = true;
}

void CCalcThread::CalcAnalogPeriod()
{
    // The crossings of the statistics pass were found with the same level, filter and slope, so
    // the search can go on from them. Once a stop is requested they are left out and the search
    // begins at First().
    CalcPeriod([this](std::uint32_t from, std::uint32_t to, int direction, std::uint32_t& found) {
        return FindAnalogCrossing(from, to, direction, Level, Filter, found);
    }, m_walkedPeriod.valid && !StopRequested() ? &m_walkedPeriod : nullptr);
}

void CCalcThread::CalcPulsePeriod()
{
    CalcPeriod([this](std::uint32_t from, std::uint32_t to, int direction, std::uint32_t& found) {
        return FindPulseCrossing(from, to, direction, Level, Filter, found);
    });
}

void CCalcThread::CalcLogicPeriod()
{
    CalcPeriod([this](std::uint32_t from, std::uint32_t to, int direction, std::uint32_t& found) {
        return FindLogicCrossing(from, to, direction, Filter, found);
    }, m_walkedPeriod.valid && !StopRequested() ? &m_walkedPeriod : nullptr);
}

// ---- Top and base levels, rise and fall ----

bool CCalcThread::FindTopBaseBins(int& top, int& base) const
{
    const std::uint32_t peak = *std::max_element(m_histogram.begin(), m_histogram.end());
    // An empty histogram (a sample kind without bins) has no levels to offer.
    if (peak == 0)
        return false;
    // With a highest count of 1000 the limit is 100 or 250. The division cuts: below 10 (or below
    // 4) the limit is 0, and the outermost bins of the histogram count as reached.
    const std::uint32_t threshold = UsesTenthOfPeak(Head->Format) ? peak / 10 : peak / 4;
    const auto count = [this](int b) { return m_histogram[static_cast<std::size_t>(b)]; };
    int high = kBinCount - 1;
    while (high > 0 && count(high) < threshold)
        --high;
    int low = 0;
    while (low < kBinCount && count(low) < threshold)
        ++low;
    // Signed bins: with everything in bin 0 the span below the middle is empty, not a wrap to the top.
    const int mid = (low + high) / 2;
    // The outermost bin that reached the limit is the answer when no bin above the middle holds a
    // sample; base starts out in the same way from the lower end.
    top = high;
    std::uint32_t best = 0;
    for (int b = high; b >= mid + 1; --b) {
        // Going inwards with a strict comparison, the outer one of two equally full bins wins.
        // With low 1000 and high 3000, top is searched from 3000 down to 2001 and base from 1000
        // up to 1999.
        if (count(b) > best) {
            best = count(b);
            top = b;
        }
    }
    base = low;
    best = 0;
    for (int b = low; b <= mid - 1; ++b) {
        if (count(b) > best) {
            best = count(b);
            base = b;
        }
    }
    return true;
}

bool CCalcThread::FindTopBaseLevels(std::int64_t& top, std::int64_t& base) const
{
    int topBin = 0, baseBin = 0;
    if (!m_statisticsValid || !FindTopBaseBins(topBin, baseBin))
        return false;
    // Leads from a bin back to the lowest code in it, the reverse of BinOf. In DataFormat2, bin
    // 2049 gives code 16, and (16 + 32768) >> 4 is 2049 again.
    const auto code = [this](std::int64_t b) -> std::int64_t {
        switch (Head->Format) {
        case DataFormat2: return (b - 2048) * 16;
        case DataFormat9:
        case DataFormat11:
        case DataFormat14: return b * 16;
        default: return b - 2048;
        }
    };
    top = code(topBin);
    base = code(baseBin);
    // For these two formats top and base must lie at least 100 bins of 16 codes apart; anything
    // closer has no rise or fall to measure.
    if ((Head->Format == DataFormat11 || Head->Format == DataFormat14) && top - base < 1600)
        return false;
    // On an inverted channel the larger code has the smaller value. The exchange must follow the
    // distance test, which expects top not to lie below base.
    if (Head->IsInverted(0, static_cast<int>(Channel)))
        std::swap(top, base);
    return true;
}

bool CCalcThread::FindPulseTopBaseLevels(std::int64_t& top, std::int64_t& base) const
{
    int topBin = 0, baseBin = 0;
    if (!m_statisticsValid || !FindTopBaseBins(topBin, baseBin))
        return false;
    const bool format14 = Head->Format == DataFormat14;
    top = format14 ? std::int64_t{topBin} * 16 : topBin - 2048;
    base = format14 ? std::int64_t{baseBin} * 16 : baseBin - 2048;
    // The same smallest distance as for analog channels, applied to DataFormat14 alone.
    return !(format14 && top - base < 1600);
}

double CCalcThread::CodeToValue(std::int64_t code) const
{
    const auto x = static_cast<double>(code);
    const int ch = static_cast<int>(Channel);
    switch (Kind) {
    case ChannelKindAnalog:
        // The order counts: conversion, then the sign, then scaling. Convert ratio 0.01, sign -1,
        // scaling ratio 2 and scaling offset 5 turn code 100 into 1, -1, -2 and finally 3.
        return ((x * Head->GetConvertRatio(0, ch) + Head->GetConvertOffset(0, ch)) * Head->GetInvertSign(0, ch)) *
                   Head->GetScalingRatio(0, ch) +
               Head->GetScalingOffset(0, ch);
    case ChannelKindPulse:
        return (x * Head->GetPulseConvertRatio(0, ch) + Head->GetPulseConvertOffset(0, ch)) *
                   Head->GetPulseScalingRatio(0, ch) +
               Head->GetPulseScalingOffset(0, ch);
    default:
        return 0.0;
    }
}

bool CCalcThread::FindThresholds(bool pulse, double& low, double& high) const
{
    std::int64_t top = 0, base = 0;
    if (!(pulse ? FindPulseTopBaseLevels(top, base) : FindTopBaseLevels(top, base)))
        return false;
    // Only the whole part of the percentage is used. With 10 percent, base 0 and top 1600, e is
    // 160 and the thresholds are at 160 and 1440. For an inverted channel e is negative, and both
    // codes still move inwards.
    const std::int64_t e = PercentPart(RiseFallPercent) * (top - base) / 100;
    const std::int64_t lowCode = base + e;
    const std::int64_t highCode = top - e;
    if (!pulse && HasValueHistogram()) {
        // The centre of the code's bin of the value histogram.
        const double span = m_maximum - m_minimum;
        const auto centre = [&](std::int64_t c) {
            // The reverse of ValueHistogram: one bin is span / kBinCount wide, and the half leads
            // to its middle. Without a span the signal has just one value, and that is the answer.
            return span > 0.0 ? m_minimum + (static_cast<double>(c >> 4) + 0.5) / (kBinCount / span) : m_minimum;
        };
        low = centre(lowCode);
        high = centre(highCode);
    } else {
        low = CodeToValue(lowCode);
        high = CodeToValue(highCode);
    }
    // A percentage above 50 puts the two out of order (60 percent of the example gives 960 and
    // 640), and so does a negative scaling ratio. Transition needs low below high.
    if (low > high)
        std::swap(low, high);
    return true;
}

template <typename Find>
bool CCalcThread::Transition(bool rise, double low, double high, Find find, std::uint32_t& time)
{
    // Runs of 11 samples beyond a threshold, whatever the filter.
    constexpr std::int32_t kHold = 10;
    const std::uint32_t last = Last();
    std::uint32_t a = 0, b = 0, c = 0;
    // For a rise the signal must first be below `low`, then go above `low` at b and above `high`
    // at c; a fall is the mirror image. The first search makes sure that the edge begins inside
    // the range.
    const bool found = rise ? find(First(), last, 1, low, kHold, a) && find(a + 1, last, 0, low, kHold, b) &&
                                  find(b + 1, last, 0, high, kHold, c)
                            : find(First(), last, 0, high, kHold, a) && find(a + 1, last, 1, high, kHold, b) &&
                                  find(b + 1, last, 1, low, kHold, c);
    // Both places are the first samples of their runs, so the hold does not lengthen the time: b =
    // 200 and c = 260 give 60 samples. The search for c starts at b + 1, so even a jump over both
    // thresholds takes 1 sample. Without a complete edge `time` is left alone.
    if (found)
        time = c - b;
    return found;
}

void CCalcThread::CalcAnalogRiseTime()
{
    double low = 0.0, high = 0.0;
    auto find = [this](std::uint32_t from, std::uint32_t to, int direction, double level, std::int32_t hold,
                       std::uint32_t& found) { return FindAnalogCrossing(from, to, direction, level, hold, found); };
    // Depends on the histogram of this run's statistics. If statistics were off, stopped or left
    // no usable levels, FindThresholds answers false and the samples are not searched.
    if (FindThresholds(false, low, high) && Transition(true, low, high, find, m_riseTime))
        m_riseTimeValid = true;
}

void CCalcThread::CalcPulseRiseTime()
{
    double low = 0.0, high = 0.0;
    auto find = [this](std::uint32_t from, std::uint32_t to, int direction, double level, std::int32_t hold,
                       std::uint32_t& found) { return FindPulseCrossing(from, to, direction, level, hold, found); };
    if (FindThresholds(true, low, high) && Transition(true, low, high, find, m_riseTime))
        m_riseTimeValid = true;
}

void CCalcThread::CalcAnalogFallTime()
{
    double low = 0.0, high = 0.0;
    auto find = [this](std::uint32_t from, std::uint32_t to, int direction, double level, std::int32_t hold,
                       std::uint32_t& found) { return FindAnalogCrossing(from, to, direction, level, hold, found); };
    if (FindThresholds(false, low, high) && Transition(false, low, high, find, m_fallTime))
        m_fallTimeValid = true;
}

void CCalcThread::CalcPulseFallTime()
{
    double low = 0.0, high = 0.0;
    auto find = [this](std::uint32_t from, std::uint32_t to, int direction, double level, std::int32_t hold,
                       std::uint32_t& found) { return FindPulseCrossing(from, to, direction, level, hold, found); };
    // As for the rise, the time is valid only when the thresholds exist and all three searches
    // succeed.
    if (FindThresholds(true, low, high) && Transition(false, low, high, find, m_fallTime))
        m_fallTimeValid = true;
}

// ---- Results ----

bool CCalcThread::GetAverage(double& value) const
{
    if (!HasValues())
        return false;
    // The exact figure is there for channels whose values lie on a line of the code; the others
    // divide the sum of doubles.
    value = m_exactSums ? static_cast<double>(m_exactAverage) : m_sum / static_cast<double>(RangeLength());
    return true;
}

bool CCalcThread::GetRms(double& value) const
{
    if (!HasValues())
        return false;
    value = m_exactSums ? static_cast<double>(m_exactRms) : std::sqrt(m_sumSquares / static_cast<double>(RangeLength()));
    return true;
}

bool CCalcThread::GetMaximum(double& value, std::uint32_t& index) const
{
    if (!HasValues())
        return false;
    value = m_maximum;
    index = m_maximumIndex;
    return true;
}

bool CCalcThread::GetMinimum(double& value, std::uint32_t& index) const
{
    if (!HasValues())
        return false;
    value = m_minimum;
    index = m_minimumIndex;
    return true;
}

bool CCalcThread::GetPeakToPeak(double& value) const
{
    if (!HasValues())
        return false;
    value = m_maximum - m_minimum;
    return true;
}

bool CCalcThread::GetArea(double& value) const
{
    if (!HasValues())
        return false;
    // The setting chooses between the signed sum, where parts below zero count against those
    // above, and the sum of absolute values, which is the default. It is read at each call, and
    // both sums are ready, so no new run is needed.
    const bool signedArea = m_profile.GetInt("CalcDlg", "AreaIntegral", 0) == 1;
    value = Head->GetSamplingPeriod() * (signedArea ? m_sum : m_sumAbs);
    return true;
}

bool CCalcThread::GetStdDeviation(double& value)
{
    if (!HasValues())
        return false;
    // Divided by the number of samples, not one less, so a range of a single sample gives 0. The
    // exact route follows the same definition.
    m_stdDeviation = m_exactSums ? static_cast<double>(m_exactDeviation)
                                 : std::sqrt(m_m2 / static_cast<double>(RangeLength()));
    value = m_stdDeviation;
    return true;
}

bool CCalcThread::GetOnOffTime(std::int32_t& on, std::int32_t& off) const
{
    if (!StatisticsReady())
        return false;
    // Both are numbers of samples, not seconds.
    on = Saturate(m_onSamples);
    off = Saturate(m_offSamples);
    return true;
}

bool CCalcThread::GetTransitionCounts(std::int32_t& rising, std::int32_t& falling) const
{
    if (!StatisticsReady())
        return false;
    rising = Saturate(m_risingCount);
    falling = Saturate(m_fallingCount);
    return true;
}

bool CCalcThread::GetPeriod(std::uint32_t& period) const
{
    // The period is set only when all four crossings were found; level time and pulse width can be
    // valid without it.
    if (!m_finished || !m_periodValid)
        return false;
    period = m_period;
    return true;
}

bool CCalcThread::GetFrequency(double& frequency) const
{
    if (!m_finished || !m_periodValid)
        return false;
    const double seconds = Head->GetSamplingPeriod() * m_period;
    // Without a sampling period in seconds there is no frequency, though GetPeriod still answers
    // in samples. With 0.001 s per sample, a period of 200 samples gives 1 / 0.2 = 5.
    if (seconds == 0.0)
        return false;
    frequency = 1.0 / seconds;
    return true;
}

bool CCalcThread::GetLevelTime(std::uint32_t& index) const
{
    if (!m_finished || !m_levelTimeValid)
        return false;
    index = m_levelTime;
    return true;
}

bool CCalcThread::GetPulseWidth(std::uint32_t& width) const
{
    // Valid from the third crossing on, so a range that ends before the signal crosses again still
    // has a pulse width but no duty ratio.
    if (!m_finished || !m_pulseWidthValid)
        return false;
    width = m_pulseWidth;
    return true;
}

bool CCalcThread::GetDutyRatio(double& percent) const
{
    if (!m_finished || !m_dutyRatioValid)
        return false;
    percent = m_dutyRatio;
    return true;
}

bool CCalcThread::GetRiseTime(std::uint32_t& samples) const
{
    if (!m_finished || !m_riseTimeValid)
        return false;
    samples = m_riseTime;
    return true;
}

bool CCalcThread::GetFallTime(std::uint32_t& samples) const
{
    // False covers a fall that was not asked for, one that was not found and a pass that was
    // stopped before its end; the caller cannot tell these apart here.
    if (!m_finished || !m_fallTimeValid)
        return false;
    samples = m_fallTime;
    return true;
}

}  // namespace quon
