// The time texts of the search window and the cursor windows on a recording: the date page's target shown
// as date fields and as trigger-time fields and taken back from them, date and trigger-time fields as a
// user types them, the sample index a target gives, the range labels, the document's position texts of
// every notation and date style at arbitrary positions, the cursor windows' frequency and value texts and
// a typed cursor position.
// Input: an 80-byte block of values (below), then the recording.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "common/message_sink.h"
#include "document/file_check.h"
#include "document/quon_doc.h"
#include "formats/load_archive.h"
#include "fuzz_support.h"
#include "fuzz_document.h"
#include "tools/core/cursor_texts.h"
#include "tools/core/srch_time.h"

namespace {

using namespace quon;

// The values, read unaligned from the input's first bytes.
struct Values {
    double target = 0.0;              // 0
    std::int32_t date[5] = {};        // 8: year, month, day, hour, minute
    double seconds = 0.0;             // 28
    std::int32_t trigger[2] = {};     // 36: hours, minutes
    double triggerSeconds = 0.0;      // 44
    std::int64_t index = 0;           // 52
    std::uint8_t notation = 0;        // 60
    std::uint8_t flags = 0;           // 61
    std::uint8_t format = 0;          // 62
    std::uint8_t sign = 0;            // 63
    char typed[16] = {};              // 64: a typed cursor position
};
constexpr std::size_t kValuesSize = 80;

template <typename T>
T At(const std::uint8_t* data, std::size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

Values ReadValues(const std::uint8_t* data)
{
    Values v;
    v.target = At<double>(data, 0);
    for (int i = 0; i < 5; ++i)
        v.date[i] = At<std::int32_t>(data, 8 + 4 * static_cast<std::size_t>(i));
    v.seconds = At<double>(data, 28);
    v.trigger[0] = At<std::int32_t>(data, 36);
    v.trigger[1] = At<std::int32_t>(data, 40);
    v.triggerSeconds = At<double>(data, 44);
    v.index = At<std::int64_t>(data, 52);
    v.notation = data[60];
    v.flags = data[61];
    v.format = data[62];
    v.sign = data[63];
    std::memcpy(v.typed, data + 64, sizeof v.typed - 1);
    return v;
}

bool Near(double a, double b, double scale)
{
    return std::fabs(a - b) <= 1e-9 + 1e-14 * scale;
}

// A target as the date fields show it: a real date with seconds in [0, 60), or none; and the fields give
// the target back.
void CheckDateForm(const DateTime& trigger, double fraction, double target)
{
    const SrchDateFields d = TargetToDateFields(trigger, fraction, target);
    if (!d.valid)
        return;
    QUON_FUZZ_CHECK(d.year >= 100 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31);
    QUON_FUZZ_CHECK(d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59);
    QUON_FUZZ_CHECK(d.seconds >= 0.0 && d.seconds < 60.0);
    if (!(std::fabs(target) <= 1e11) || !(std::fabs(fraction) <= 1e6))
        return;
    const std::optional<double> back = DateFieldsToTarget(trigger, fraction, d);
    QUON_FUZZ_CHECK(back && Near(*back, target, std::fabs(target) + std::fabs(fraction)));
}

// A target as the trigger-time fields show it, and back.
void CheckTriggerForm(double target)
{
    const SrchTriggerFields t = TargetToTriggerFields(target);
    QUON_FUZZ_CHECK(t.sign == (target < 0.0 ? 1 : 0));
    QUON_FUZZ_CHECK(t.hours >= 0 && t.minutes >= 0 && t.minutes <= 59 && t.seconds >= 0.0 && t.seconds < 60.0);
    if (std::fabs(target) <= 1e12)
        QUON_FUZZ_CHECK(Near(TriggerFieldsToTarget(t), target, std::fabs(target)));
}

void CheckIndex(double target, double period, std::int64_t trigger)
{
    const std::int64_t i = SrchTriggerRelativeIndex(target, period, trigger);
    QUON_FUZZ_CHECK(i >= 0 && i <= std::numeric_limits<std::int32_t>::max());
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kValuesSize)
        return 0;
    const Values v = ReadValues(data);
    const std::span<const std::uint8_t> bytes(data + kValuesSize, size - kValuesSize);
    const std::string path = fuzz::WriteScratch("rec.MEM", bytes);
    NullMessageSink quiet;
    fuzz::QuietHost host;
    CQuonDoc doc(host);
    const bool opens = CheckFile(path, false, quiet) == WaveFileRecording;
    if (opens ? !doc.OnOpenDocument(path) : !fuzz::LoadRefused(doc, path, bytes))
        return 0;
    const CWaveHeadInfo& head = doc.Header(0);
    const DateTime trigger = head.TriggerDateTime;
    const double fraction = doc.GetTriggerTimeFraction();
    const double period = head.GetSamplingPeriod();
    const std::int64_t triggerSample = head.GetTriggerPosition();
    const std::int64_t last = std::max<std::int64_t>(0, std::int64_t{head.DataLength} - 1);

    // The page shows the target in both forms; typed fields set a target that is shown again.
    CheckDateForm(trigger, fraction, v.target);
    CheckTriggerForm(v.target);
    CheckIndex(v.target, period, triggerSample);
    SrchDateFields typed;
    typed.year = v.date[0];
    typed.month = v.date[1];
    typed.day = v.date[2];
    typed.hour = v.date[3];
    typed.minute = v.date[4];
    typed.seconds = v.seconds;
    if (const std::optional<double> t = DateFieldsToTarget(trigger, fraction, typed)) {
        QUON_FUZZ_CHECK(std::isfinite(*t) || !std::isfinite(fraction));
        CheckDateForm(trigger, fraction, *t);
        CheckTriggerForm(*t);
        CheckIndex(*t, period, triggerSample);
    }
    // The page takes only hours and minutes of at least 0; the arithmetic gets any.
    SrchTriggerFields trig;
    trig.sign = v.sign & 1;
    trig.hours = v.trigger[0];
    trig.minutes = v.trigger[1];
    trig.seconds = v.triggerSeconds;
    const double fromTrigger = TriggerFieldsToTarget(trig);
    CheckDateForm(trigger, fraction, fromTrigger);
    CheckTriggerForm(fromTrigger);
    CheckIndex(fromTrigger, period, triggerSample);

    // The range labels and the position texts at the ends, the trigger, the target and the input's index.
    const std::int64_t positions[] = {0, last, triggerSample, v.index, SrchTriggerRelativeIndex(v.target, period, triggerSample)};
    const int notation = v.notation % 7;
    for (const std::int64_t i : positions) {
        QUON_FUZZ_CHECK(!SrchTriggerRelativeText(i, triggerSample, period).empty());
        doc.FormatPositionText(i, notation, (v.flags & 1) != 0, (v.flags & 2) != 0, 0, (v.flags & 4) != 0);
        doc.FormatLoggingPosition(i, notation, (v.flags & 8) != 0, (v.flags & 16) != 0);
        const auto u = static_cast<std::uint32_t>(i);
        doc.FormatDateTimeText(u, v.flags >> 5 & 3);
        doc.FormatLoggingDateTime(u);
    }
    // The cursor windows' texts.
    CsrFrequencyLine(v.index, period);
    CsrValueText(v.target, v.format % 4);
    VoltCsrValueText(v.seconds, v.format / 4 % 4);
    QUON_FUZZ_CHECK(ParseTypedCursorPosition(v.typed, triggerSample) >= 0);
    return 0;
}
