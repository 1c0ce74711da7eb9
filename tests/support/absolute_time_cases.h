#pragma once
// Moments around minute, hour, day, month and year boundaries, before and after a trigger, with the date
// and time every text of an absolute time must name for them. One sample is a tenth of a second; the
// trigger is at a whole second plus a fraction in ten-thousandths (as a recording's header keeps it).
// Each formatter's test writes the expected parts in its own layout.
#include <array>
#include <cstdint>
#include <string>

namespace quon::test {

inline constexpr double kCaseSamplingPeriod = 0.1;

struct AbsoluteTimeCase {
    const char* what;
    std::array<int, 6> trigger;  // year, month, day, hour, minute, second
    int triggerFraction;         // ten-thousandths of a second
    std::int64_t samples;        // from the trigger
    std::array<int, 5> expected; // year, month, day, hour, minute
    const char* seconds;         // the seconds as "%012.9f" writes them, trailing zeros stripped

    double Offset() const { return static_cast<double>(samples) * kCaseSamplingPeriod; }
    // The seconds' whole part ("59" of "59.8") and its fraction's digits ("8", empty for a whole second).
    std::string WholeSeconds() const { return std::string(seconds).substr(0, 2); }
    std::string FractionDigits() const
    {
        const std::string s = seconds;
        return s.size() > 3 ? s.substr(3) : std::string();
    }
};

inline constexpr AbsoluteTimeCase kAbsoluteTimeCases[] = {
    {"a fifth of a second before a whole minute", {2024, 1, 15, 10, 30, 0}, 0, -2, {2024, 1, 15, 10, 29}, "59.8"},
    {"a fifth of a second after it", {2024, 1, 15, 10, 30, 0}, 0, 2, {2024, 1, 15, 10, 30}, "00.2"},
    {"the whole second before it", {2024, 1, 15, 10, 30, 0}, 0, -10, {2024, 1, 15, 10, 29}, "59"},
    {"a minute and a fifth before it", {2024, 1, 15, 10, 30, 0}, 0, -602, {2024, 1, 15, 10, 28}, "59.8"},
    {"before a trigger within its minute", {2024, 1, 15, 10, 30, 5}, 0, -2, {2024, 1, 15, 10, 30}, "04.8"},
    {"before a whole hour", {2024, 1, 15, 11, 0, 0}, 0, -2, {2024, 1, 15, 10, 59}, "59.8"},
    {"after a whole hour", {2024, 1, 15, 11, 0, 0}, 0, 2, {2024, 1, 15, 11, 0}, "00.2"},
    {"before midnight", {2024, 1, 16, 0, 0, 0}, 0, -2, {2024, 1, 15, 23, 59}, "59.8"},
    {"before the first of a month", {2024, 2, 1, 0, 0, 0}, 0, -2, {2024, 1, 31, 23, 59}, "59.8"},
    {"before the first of March in a leap year", {2024, 3, 1, 0, 0, 0}, 0, -2, {2024, 2, 29, 23, 59}, "59.8"},
    {"before the first of March in another year", {2023, 3, 1, 0, 0, 0}, 0, -2, {2023, 2, 28, 23, 59}, "59.8"},
    {"into a leap day", {2024, 2, 28, 23, 59, 59}, 0, 12, {2024, 2, 29, 0, 0}, "00.2"},
    {"before new year", {2024, 1, 1, 0, 0, 0}, 0, -2, {2023, 12, 31, 23, 59}, "59.8"},
    {"into new year through the trigger's fraction", {2023, 12, 31, 23, 59, 59}, 9000, 2, {2024, 1, 1, 0, 0}, "00.1"},
    {"before a trigger's fraction", {2024, 1, 15, 10, 30, 0}, 5000, -7, {2024, 1, 15, 10, 29}, "59.8"},
    {"before new year and a trigger's fraction", {2024, 1, 1, 0, 0, 0}, 2500, -3, {2023, 12, 31, 23, 59}, "59.95"},
    {"as long before as the trigger's fraction", {2024, 1, 15, 10, 30, 0}, 3000, -3, {2024, 1, 15, 10, 30}, "00"},
    {"an hour before new year's first half hour", {2024, 1, 1, 0, 30, 0}, 0, -36002, {2023, 12, 31, 23, 29}, "59.8"},
    {"an hour after new year's eve's last half hour", {2023, 12, 31, 23, 30, 0}, 0, 36002, {2024, 1, 1, 0, 30}, "00.2"},
    {"a day before the first of March", {2024, 3, 1, 0, 0, 0}, 0, -864002, {2024, 2, 28, 23, 59}, "59.8"},
};

}  // namespace quon::test
