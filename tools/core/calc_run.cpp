/*
 * Works out which channels and engine passes a parameter calculation needs, runs them and turns
 * the raw results into values and texts. RunCalculation takes the jobs that ListCalcChannels put
 * together, sets up a new CCalcThread for each from GetCalcPasses, and hands what TakeCalcResults
 * reads from the finished thread to the caller's store callback. The item flags act twice,
 * choosing the passes beforehand and the getters afterwards, so both places must agree on which
 * pass feeds which item. The progress total is weighed with the same passes. Logic channels of one
 * unit can share their counting through an object built before the first job.
 */
#include "tools/core/calc_run.h"

#include "common/number_text.h"
#include "common/time_text.h"
#include "document/quon_doc.h"
#include "tools/core/calc_thread.h"
#include "tools/core/logic_unit_pass.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>

namespace quon {
namespace {

// Indexed by CalcItem, and each slot from 0 to 18 occurs once. The two orders differ from rise
// time on: period comes fifteenth in CalcItem order but has slot 7. An item added without an entry
// here would silently get slot 0, the one of the average.
constexpr std::array<int, kCalcItemCount> kResultSlot = {
    0,   // average
    1,   // RMS
    2,   // P-P
    3,   // maximum
    4,   // MAX-TIME
    5,   // minimum
    6,   // MIN-TIME
    9,   // rise time
    10,  // fall time
    11,  // standard deviation
    12,  // area
    16,  // ON count
    17,  // ON time
    18,  // OFF time
    7,   // period
    8,   // frequency
    13,  // level time
    14,  // pulse width
    15,  // duty ratio
};

// The flags are 32-bit numbers, and a value other than 0 counts as on, not just 1.
bool On(const std::array<std::int32_t, kCalcItemCount>& flags, CalcItem item)
{
    return flags[static_cast<std::size_t>(item)] != 0;
}

bool AnyOn(const std::array<std::int32_t, kCalcItemCount>& flags, std::initializer_list<CalcItem> items)
{
    return std::any_of(items.begin(), items.end(), [&](CalcItem i) { return On(flags, i); });
}

// Needs count of at least 1, since std::clamp is undefined when the upper bound lies below the
// lower; the callers test for an empty recording first. With count 1000, index -5 becomes 0 and
// index 1000 becomes 999.
std::uint32_t ClampIndex(std::int64_t index, std::int64_t count)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(index, 0, count - 1));
}

}  // namespace

int CalcResultSlot(CalcItem item)
{
    return kResultSlot[static_cast<std::size_t>(item)];
}

// The six logic items are those TakeCalcResults reads outside its block for analog and pulse
// channels, so a change in one list belongs in the other too.
bool IsCalcItemOfKind(CalcItem item, int kind)
{
    if (kind != ChannelKindLogic)
        return true;
    switch (item) {
    case CalcItemLevelTime:
    case CalcItemPulseWidth:
    case CalcItemDutyRatio:
    case CalcItemOnCount:
    case CalcItemOnTime:
    case CalcItemOffTime: return true;
    default: return false;
    }
}

// Every getter reports by its return value whether it has a result. Where it has none, or the item
// is off, the has entry stays false and the value stays 0, so a reader must look at has before
// value. v, n, a and b are reused from getter to getter and mean something only right after a
// successful call.
CalcResult TakeCalcResults(CCalcThread& thread, const std::array<std::int32_t, kCalcItemCount>& flags, int kind,
                           int slope, double samplingPeriod, std::int64_t trigger)
{
    CalcResult r;
    // Set even when no getter delivers, which tells a channel that was calculated without a result
    // from one that was not calculated.
    r.valid = true;
    const auto put = [&](CalcItem item, double value) {
        r.value[static_cast<std::size_t>(item)] = value;
        r.has[static_cast<std::size_t>(item)] = true;
    };
    // Differences in 64 bits before the multiplication: an index before the trigger gives a negative time.
    const auto timeOf = [&](std::uint32_t index) {
        // With trigger 1000 and a period of 0.001, index 400 gives -600 x 0.001 = -0.6.
        return static_cast<double>(std::int64_t{index} - trigger) * samplingPeriod;
    };
    // A length in samples, not a position, so the trigger plays no part.
    const auto duration = [&](std::uint32_t samples) { return static_cast<double>(samples) * samplingPeriod; };
    const bool values = kind != ChannelKindLogic;
    double v = 0.0;
    std::uint32_t n = 0;
    if (values) {
        if (On(flags, CalcItemAverage) && thread.GetAverage(v))
            put(CalcItemAverage, v);
        if (On(flags, CalcItemRms) && thread.GetRms(v))
            put(CalcItemRms, v);
        if (On(flags, CalcItemPeakToPeak) && thread.GetPeakToPeak(v))
            put(CalcItemPeakToPeak, v);
        // One getter call yields both the extreme and its index, so either flag is enough to ask,
        // and both entries are then stored even if just one of the items is on.
        if (AnyOn(flags, {CalcItemMaximum, CalcItemMaxTime}) && thread.GetMaximum(v, n)) {
            put(CalcItemMaximum, v);
            put(CalcItemMaxTime, timeOf(n));
        }
        if (AnyOn(flags, {CalcItemMinimum, CalcItemMinTime}) && thread.GetMinimum(v, n)) {
            put(CalcItemMinimum, v);
            put(CalcItemMinTime, timeOf(n));
        }
        if (On(flags, CalcItemStdDeviation) && thread.GetStdDeviation(v))
            put(CalcItemStdDeviation, v);
        if (On(flags, CalcItemArea) && thread.GetArea(v))
            put(CalcItemArea, v);
        if (On(flags, CalcItemRiseTime) && thread.GetRiseTime(n))
            put(CalcItemRiseTime, duration(n));
        if (On(flags, CalcItemFallTime) && thread.GetFallTime(n))
            put(CalcItemFallTime, duration(n));
        if (On(flags, CalcItemPeriod) && thread.GetPeriod(n))
            put(CalcItemPeriod, duration(n));
        // Stored as the getter returns it; unlike the durations, it is not multiplied by the
        // sampling period here.
        if (On(flags, CalcItemFrequency) && thread.GetFrequency(v))
            put(CalcItemFrequency, v);
    }
    if (On(flags, CalcItemLevelTime) && thread.GetLevelTime(n))
        put(CalcItemLevelTime, timeOf(n));
    if (On(flags, CalcItemPulseWidth) && thread.GetPulseWidth(n))
        put(CalcItemPulseWidth, duration(n));
    if (On(flags, CalcItemDutyRatio) && thread.GetDutyRatio(v))
        put(CalcItemDutyRatio, v);
    std::int32_t a = 0, b = 0;
    // The getter delivers both directions at once, and the channel's slope picks one: the second
    // count for slope 1 (Down), the first for anything else.
    if (On(flags, CalcItemOnCount) && thread.GetTransitionCounts(a, b))
        put(CalcItemOnCount, slope == 1 ? b : a);
    if (AnyOn(flags, {CalcItemOnTime, CalcItemOffTime}) && thread.GetOnOffTime(a, b)) {
        // Negative counts are raised to 0 before the cast, because -1 as an unsigned number would
        // turn into a duration of 4294967295 samples.
        put(CalcItemOnTime, duration(static_cast<std::uint32_t>(std::max(a, 0))));
        put(CalcItemOffTime, duration(static_cast<std::uint32_t>(std::max(b, 0))));
    }
    return r;
}

// Period and pulse width are durations too but take the default of 8 decimals, not the 9 of the
// other times.
int CalcItemDigits(CalcItem item)
{
    switch (item) {
    case CalcItemMaxTime:
    case CalcItemMinTime:
    case CalcItemLevelTime:
    case CalcItemRiseTime:
    case CalcItemFallTime:
    case CalcItemOnTime:
    case CalcItemOffTime: return 9;
    case CalcItemOnCount: return 0;
    default: return 8;
    }
}

std::string CalcValueText(double value, CalcItem item, int format)
{
    // Comes before the format is looked at, so a count of 12 reads "12" in every format. The cast
    // drops any fraction.
    if (item == CalcItemOnCount)
        return std::to_string(static_cast<long long>(value));
    const int digits = CalcItemDigits(item);
    switch (format) {
    case CalcFormatFixed: return FormatFixed(value, digits);
    // The SI form has its own fixed five decimals and ignores the digits of the item.
    case CalcFormatSiPrefix: return FormatWithSiPrefix(value, false, true, 5);
    default: {
        // As the cursor windows write exponents: a small "e".
        std::string text = FormatExponent(value, false, digits);
        std::replace(text.begin(), text.end(), 'E', 'e');
        return text;
    }
    }
}

// LEVEL TIME depends on its own flag alone. For a recording of pairs with nothing but logic rows
// it is the one column that can remain: the statistics group lacks its rows and the other items
// are ruled out by the pairs.
bool IsCalcColumnShown(CalcItem item, bool itemOn, bool analogOrPulseRows, bool pairs)
{
    if (!itemOn)
        return false;
    switch (item) {
    case CalcItemAverage:
    case CalcItemRms:
    case CalcItemPeakToPeak:
    case CalcItemMaximum:
    case CalcItemMaxTime:
    case CalcItemMinimum:
    case CalcItemMinTime:
    case CalcItemStdDeviation: return analogOrPulseRows;
    case CalcItemLevelTime: return true;
    case CalcItemArea:
    case CalcItemRiseTime:
    case CalcItemFallTime:
    case CalcItemPeriod:
    case CalcItemFrequency: return analogOrPulseRows && !pairs;
    default: return !pairs;  // pulse width, duty ratio, ON count, ON and OFF time
    }
}

std::string CalcRangeText(const std::string& title, std::int64_t start, std::int64_t end, std::int64_t trigger,
                          double samplingPeriod, bool externalSampling)
{
    // Signed offsets, so a range that begins before the trigger shows negative numbers: start 200,
    // end 1500 and trigger 500 give -300 and 1000. The two ends are printed in the order given,
    // not sorted.
    const std::int64_t a = start - trigger;
    const std::int64_t b = end - trigger;
    std::string from, to;
    // With external sampling both times stay empty and just the offsets remain, as in "(-300) to
    // (1000)".
    if (!externalSampling) {
        from = FormatTimeSpan(static_cast<double>(a) * samplingPeriod, samplingPeriod);
        to = FormatTimeSpan(static_cast<double>(b) * samplingPeriod, samplingPeriod);
    }
    return " <" + title + "> : " + from + "(" + std::to_string(a) + ") to " + to + "(" + std::to_string(b) + ")";
}

// Several items share a pass, so the cost does not grow with each flag. On an analog channel RISE
// TIME alone needs two passes, statistics and rise; on a logic channel the same flag needs none.
CalcPasses GetCalcPasses(const std::array<std::int32_t, kCalcItemCount>& flags, int kind)
{
    CalcPasses p;
    p.period = AnyOn(flags, {CalcItemPeriod, CalcItemFrequency, CalcItemLevelTime, CalcItemPulseWidth,
                             CalcItemDutyRatio});
    // A logic channel leaves here with rise and fall still false, and flags such as AVERAGE do not
    // cost it a statistics pass whose result would never be read.
    if (kind == ChannelKindLogic) {
        p.statistics = AnyOn(flags, {CalcItemOnCount, CalcItemOnTime, CalcItemOffTime});
        return p;
    }
    // Rise and fall times take their top and base from the statistics pass's histogram.
    p.statistics = AnyOn(flags, {CalcItemAverage, CalcItemRms, CalcItemPeakToPeak, CalcItemMaximum, CalcItemMaxTime,
                                 CalcItemMinimum, CalcItemMinTime, CalcItemRiseTime, CalcItemFallTime,
                                 CalcItemStdDeviation, CalcItemArea, CalcItemOnCount, CalcItemOnTime,
                                 CalcItemOffTime});
    p.rise = On(flags, CalcItemRiseTime);
    p.fall = On(flags, CalcItemFallTime);
    return p;
}

std::vector<CalcChannelJob> ListCalcChannels(const CWaveHeadInfo& head, const CalcSettings& settings)
{
    std::vector<CalcChannelJob> jobs;
    // The smaller of the two counts keeps ch within settings.Analog when the recording has more
    // channels than the settings hold.
    const int analog = std::min(head.GetAnalogChannelCount(), kCalcAnalogChannelCount);
    for (int ch = 0; ch < analog; ++ch) {
        const AnalogChInfo* r = head.Analog(ch);
        if (r && r->DisplayOn && r->Saved && settings.Analog[static_cast<std::size_t>(ch)].Calculate)
            jobs.push_back({ChannelKindAnalog, ch, head.GetAnalogChannelName(0, ch, 0)});
    }
    for (int p = 0; p < kPulseChannelCount && p < kCalcPulseChannelCount; ++p) {
        const PulseChInfo* r = head.Pulse(p);
        if (r && r->DisplayOn && settings.Pulse[static_cast<std::size_t>(p)].Calculate)
            jobs.push_back({ChannelKindPulse, p, head.GetPulseChannelName(0, p, 0)});
    }
    // A unit that is absent or was not saved is passed over as a whole, but the channel numbers of
    // later units do not move up, because they follow from the unit number.
    for (int unit = 0; unit < head.GetLogicUnitCount(); ++unit) {
        const LogicUnitInfo* u = head.Logic(unit);
        if (!u || !u->Saved)
            continue;
        for (int bit = 0; bit < kLogicBitsPerUnit; ++bit) {
            // Numbered across units: with four bits per unit, unit 3 bit 2 is channel 14.
            // RunCalculation and ShareLogicUnits get unit and bit back by division and remainder.
            const int channel = unit * kLogicBitsPerUnit + bit;
            // Leaves just the loop over the bits. Any later unit starts above the limit as well
            // and stops at its first bit.
            if (channel >= kCalcLogicChannelCount)
                break;
            if (u->LogicCh[static_cast<std::size_t>(bit)].DisplayOn &&
                settings.Logic[static_cast<std::size_t>(channel)].Calculate)
                jobs.push_back({ChannelKindLogic, channel, head.GetLogicChannelName(0, unit, bit, 0)});
        }
    }
    return jobs;
}

namespace {

// Both ends belong to the range and may come in either order. Samples 0 to 9999 make 10 units, or
// 20 with two passes; the division drops the rest, so fewer than 1000 samples weigh 0.
std::int64_t WorkPerChannel(const CalcRunInput& input, int kind)
{
    const std::int64_t g = (std::llabs(input.end - input.start) + 1) / 1000;
    return g * GetCalcPasses(input.settings.ItemFlags, kind).Count();
}

// The units of which the run calculates more than one logic channel with the statistics pass: the first job
// of such a unit counts them all in one pass over the unit's bits.
std::map<int, std::shared_ptr<CalcLogicShare>> ShareLogicUnits(const CalcRunInput& input,
                                                               const std::vector<CalcChannelJob>& channels,
                                                               std::int64_t count)
{
    std::map<int, std::shared_ptr<CalcLogicShare>> shares;
    const CalcPasses passes = GetCalcPasses(input.settings.ItemFlags, ChannelKindLogic);
    // Without samples ClampIndex has no valid range, and without the statistics pass there is no
    // counting to share. The empty map makes each thread work on its own.
    if (count <= 0 || !input.doc || !passes.statistics)
        return shares;
    std::map<int, std::vector<int>> units;
    for (const CalcChannelJob& job : channels)
        if (job.kind == ChannelKindLogic)
            units[job.channel / kLogicBitsPerUnit].push_back(job.channel);
    for (const auto& [unit, members] : units) {
        // A single channel gains nothing from sharing, so its thread gets no share and does its
        // own pass.
        if (members.size() < 2)
            continue;
        // The range is clamped exactly as RunCalculation clamps it for the threads, since the
        // shared counts stand in for what each thread would count over its own range.
        auto share = std::make_shared<CalcLogicShare>(*input.doc, ClampIndex(input.start, count),
                                                      ClampIndex(input.end, count));
        for (const int channel : members) {
            const CalcLogicSetting& s = input.settings.Logic[static_cast<std::size_t>(channel)];
            // As the job reads its channel: the minimum of pairs for slope Down.
            const int which = input.doc->HasMaxMinPairs() && s.Slope == 1 ? 1 : 0;
            // Each channel enters with its own filter and slope, so channels of one unit may
            // differ in their settings and still share the pass. It is registered under its full
            // channel number, while the pass itself works with the bit inside the unit.
            share->Add(static_cast<std::uint32_t>(channel),
                       LogicPassChannel{channel % kLogicBitsPerUnit, which, s.Filter, passes.period, s.Slope});
        }
        shares.emplace(unit, std::move(share));
    }
    return shares;
}

}  // namespace

std::int64_t GetCalcTotalWork(const CalcRunInput& input, const std::vector<CalcChannelJob>& channels)
{
    std::int64_t total = 0;
    for (const CalcChannelJob& job : channels)
        total += WorkPerChannel(input, job.kind);
    // Short ranges or jobs without a pass can add up to 0, which would leave the progress bar with
    // an empty range.
    return std::max<std::int64_t>(total, 1);
}

// Jobs run strictly one after another, and results reach store one channel at a time, so channels
// stored before a Cancel stay stored although the return value is false. A job that fails without
// a stop request just drops its own channel and the run goes on.
bool RunCalculation(const CalcRunInput& input, const std::vector<CalcChannelJob>& channels, IProgressSink& progress,
                    const std::function<void(const CalcChannelJob&, const CalcResult&)>& store,
                    std::chrono::milliseconds interval)
{
    const std::int64_t total = GetCalcTotalWork(input, channels);
    // The bar takes an int: a larger total is scaled down.
    const std::int64_t scale = total / std::numeric_limits<std::int32_t>::max() + 1;
    // A total of 5000000000 gives scale 5000000000 / 2147483647 + 1 = 3 and an upper end of
    // 1666666666. Each later SetPos must divide by the same scale.
    progress.SetRange(0, static_cast<int>(total / scale));
    progress.SetPos(0);
    progress.SetStatusText("Calculating...");
    // Without a head the count is 0, which leads every job into the branch that stores a result
    // without values.
    const std::int64_t count = input.head ? std::int64_t{input.head->DataLength} : 0;
    const auto& flags = input.settings.ItemFlags;
    const auto shares = ShareLogicUnits(input, channels, count);
    std::int64_t done = 0;
    for (const CalcChannelJob& job : channels) {
        progress.SetDetailText(job.label);
        const bool logic = job.kind == ChannelKindLogic;
        const std::size_t ch = static_cast<std::size_t>(job.channel);
        // Kept outside the thread because TakeCalcResults needs it once more to choose between
        // rising and falling counts.
        const int slope = logic ? input.settings.Logic[ch].Slope
                          : job.kind == ChannelKindPulse ? input.settings.Pulse[ch].Slope
                                                         : input.settings.Analog[ch].Slope;
        if (count <= 0 || !input.doc || !input.profile) {
            CalcResult none;
            none.valid = true;
            store(job, none);
            continue;
        }
        // A new thread object for each job, so no result or setting of the previous channel can
        // carry over. Its fields are all set before RunWorker starts it.
        CCalcThread thread(*input.profile);
        thread.Doc = input.doc;
        thread.Head = input.head;
        thread.Kind = job.kind;
        thread.Channel = static_cast<std::uint32_t>(job.channel);
        thread.RangeStart = ClampIndex(input.start, count);
        thread.RangeEnd = ClampIndex(input.end, count);
        const CalcPasses passes = GetCalcPasses(flags, job.kind);
        thread.DoStatistics = passes.statistics;
        thread.DoPeriod = passes.period;
        thread.DoRise = passes.rise;
        thread.DoFall = passes.fall;
        thread.OnBlock = input.onBlock;
        if (logic) {
            thread.Filter = input.settings.Logic[ch].Filter;
            thread.Slope = slope;
            // Found only for units with at least two logic jobs in this run; otherwise LogicShare
            // is left as the constructor set it.
            const auto share = shares.find(job.channel / kLogicBitsPerUnit);
            if (share != shares.end())
                thread.LogicShare = share->second;
        } else {
            const CalcChannelSetting& s =
                job.kind == ChannelKindPulse ? input.settings.Pulse[ch] : input.settings.Analog[ch];
            thread.Level = s.Level;
            thread.Filter = s.Filter;
            thread.Slope = s.Slope;
            thread.RiseFallPercent = s.RiseFallPercent;
        }
        // The callback is the polling side: it adds the thread's own progress to the work of the
        // finished jobs and keeps the sum between 0 and total, so the bar cannot leave its range.
        const bool ended = RunWorker(thread, progress, interval, [&] {
            const std::int64_t at = std::max<std::int64_t>(0, thread.GetCalcProgress() + done);
            progress.SetPos(static_cast<int>(std::min(at, total) / scale));
            // A recording lost under the run reads as zeros from there on: the run ends as a Cancel does.
            if (input.doc && input.doc->RecordingLostFlag())
                thread.RequestStop();
        });
        // A requested stop, whether by Cancel or by the lost recording, ends the whole run and
        // stores nothing for this channel, even if the thread had just reached its end.
        if (!ended || thread.StopRequested()) {
            if (thread.StopRequested())
                return false;
            continue;  // the job failed: the channel is not listed
        }
        // A Cancel pressed while the job ran but seen only now still discards the job: a short job may
        // end before its first poll.
        progress.PumpMessages();
        // Must follow PumpMessages, which lets a press still waiting in the queue arrive, and must
        // come before store, after which the result could not be taken back.
        if (progress.FetchCancel())
            return false;
        // Read while the thread still exists, since it is destroyed at the end of this loop pass.
        store(job, TakeCalcResults(thread, flags, job.kind, slope, input.samplingPeriod, input.trigger));
        // Adds the same weight that GetCalcTotalWork counted for this job, so a run in which every
        // job succeeds ends at the full bar.
        done += WorkPerChannel(input, job.kind);
        progress.SetPos(static_cast<int>(std::min(done, total) / scale));
    }
    return true;
}

// The 0.05 makes up for the fraction CalcFilterSamples cuts off. At 25 points per division the
// choice 0.1 is stored as 2 samples; 2 / 25 = 0.08 lies below 0.1, but 0.13 does not, so position
// 1 is found again.
int CalcFilterPosition(std::int32_t filterSamples, int pointsPerDiv)
{
    const double x = pointsPerDiv > 0 ? static_cast<double>(filterSamples) / pointsPerDiv : 1.0;
    for (int i = static_cast<int>(kCalcFilterTable.size()) - 1; i >= 0; --i)
        if (kCalcFilterTable[static_cast<std::size_t>(i)] <= x + 0.05)
            return i;
    // Reached for negative sample numbers, which lie below even the 0.0 entry: they read as "OFF".
    return 0;
}

std::int32_t CalcFilterSamples(int position, int pointsPerDiv)
{
    if (pointsPerDiv <= 0 || position < 0 || position >= static_cast<int>(kCalcFilterTable.size()))
        return 0;
    // Cut, not rounded: 25 points per division at 0.1 division are 2.5 and become 2 samples.
    const double samples = std::trunc(pointsPerDiv * kCalcFilterTable[static_cast<std::size_t>(position)]);
    // The largest choice is ten divisions, so a big points value can exceed 32 bits; the limit is
    // applied while the number is still a double.
    return static_cast<std::int32_t>(std::min<double>(samples, std::numeric_limits<std::int32_t>::max()));
}

// 2 becomes 5, 45 becomes 30 and 12.5 stays as it is. The first test is written as a negation
// because comparisons with a NaN are false.
double ClampCalcPercent(double percent)
{
    if (!(percent >= kCalcPercentMin))
        return kCalcPercentMin;  // also a stored value that is not a number
    return std::min<double>(percent, kCalcPercentMax);
}

}  // namespace quon
