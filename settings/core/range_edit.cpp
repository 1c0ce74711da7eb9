/*
 * Keeps a start and end index within a record's limits while the user types or steps them in shown
 * numbers. Typed text passes through ReadWholeNumber and then IndexOf, which takes off the base
 * and clamps; Validate reads both texts together and also orders the pair. The minimum must not
 * exceed the maximum, as std::clamp requires.
 */
#include "settings/core/range_edit.h"

#include "common/file_path.h"
#include "common/number_parse.h"
#include "common/time_text.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace quon {

std::optional<std::int64_t> ReadWholeNumber(std::string_view text)
{
    if (!IsNumericText(text))
        return std::nullopt;
    std::size_t consumed = 0;
    const std::int64_t value = ParseLeadingInt64(text, &consumed);
    if (consumed != text.size())
        return std::nullopt;
    return value;
}

std::string SampleRangeEdit::IndexText(std::int32_t index) const
{
    // Widened first, since a 32-bit sum could overflow.
    return std::to_string(static_cast<std::int64_t>(index) + base);
}

std::string SampleRangeEdit::TimeText(std::int32_t index) const
{
    const std::int64_t shown = static_cast<std::int64_t>(index) + base;
    if (noTime)
        return " (" + std::to_string(shown) + ")";
    return " " + FormatTimeSpan(static_cast<double>(shown) * secondsPerSample, secondsPerSample);
}

std::string SampleRangeEdit::RangeLine() const
{
    const auto time = [this](std::int32_t index) {
        // TimeText starts with a blank in both its forms; substr(1) drops it.
        return noTime ? std::string() : TimeText(index).substr(1);
    };
    return "Selection range : " + time(minimum) + " (" + IndexText(minimum) + ") to " + time(maximum) + " (" +
           IndexText(maximum) + ")";
}

std::int32_t SampleRangeEdit::IndexOf(std::int64_t shown) const
{
    // shown - base without overflow: both are clamped into a range far wider than 32 bits first.
    constexpr std::int64_t kWide = std::int64_t{1} << 40;
    // With base -100, a typed 50 is index 150. A typed int64 maximum becomes 2^40 first, so taking
    // off the base can't overflow, and the last clamp turns it into the maximum.
    const std::int64_t index = std::clamp(shown, -kWide, kWide) - std::clamp(base, -kWide, kWide);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(index, minimum, maximum));
}

bool SampleRangeEdit::SetFromText(bool isStart, std::string_view text)
{
    const auto number = ReadWholeNumber(text);
    if (!number)
        return false;
    (isStart ? start : end) = IndexOf(*number);
    return true;
}

void SampleRangeEdit::Step(bool isStart, int delta)
{
    std::int32_t& index = isStart ? start : end;
    // Start may pass end here; only Validate puts them in order.
    index = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(index) + delta, minimum, maximum));
}

void SampleRangeEdit::Reset()
{
    start = minimum;
    end = maximum;
}

SampleRangeEdit::Check SampleRangeEdit::Validate(std::string_view startText, std::string_view endText)
{
    const auto first = ReadWholeNumber(startText);
    const auto last = ReadWholeNumber(endText);
    if (!first || !last)
        return Check::NotNumeric;
    bool accepted = true;
    const auto take = [&](std::int64_t shown, std::int32_t& index) {
        // With base -100 and maximum 999, a typed 1000 gives 1100, is clamped to 999 and shows as
        // 899, so the result is Corrected.
        index = IndexOf(shown);
        // Out of the record when the clamped index no longer shows the typed number.
        if (static_cast<std::int64_t>(index) + base != shown)
            accepted = false;
    };
    take(*first, start);
    take(*last, end);
    if (end < start) {
        std::swap(start, end);
        accepted = false;
    }
    return accepted ? Check::Accepted : Check::Corrected;
}

}  // namespace quon
