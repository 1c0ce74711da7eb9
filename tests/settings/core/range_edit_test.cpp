/*
 * Checks how a selected range of samples is shown, typed, stepped and validated. The range holds
 * indices from 0 to maximum, while its texts count from the trigger: a shown number is the index
 * plus base, so index 200 reads "100". Typed text goes the other way, is clamped to the record,
 * and changes nothing if it is no whole number. Table cases each work on their own record, but the
 * step checks share one and depend on their order.
 */
#include "settings/core/range_edit.h"

#include <gtest/gtest.h>

#include <limits>

namespace quon {
namespace {

// A record of 1000 samples with the trigger at sample 100, 1 ms a sample.
SampleRangeEdit Record1000()
{
    SampleRangeEdit r;
    r.start = 200;
    r.end = 700;
    r.maximum = 999;
    r.base = -100;
    r.secondsPerSample = 0.001;
    return r;
}

// A sample number is read from the whole text: "12abc" was read as 12, and "1.5" or "1,5" as 1.
TEST(ReadWholeNumber, ReadsTheWholeTextAndSaturates)
{
    // Numbers past 64 bits stop at the nearest limit instead of being refused: a last digit of 7
    // gives the largest value itself, and 8, one above it, still reads as that value.
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* text;
        std::optional<std::int64_t> want;
    } cases[] = {
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"1,5", std::nullopt},
        {"12 ", std::nullopt},
        {"-100", -100},
        {"+7", 7},
        {"0", 0},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"99999999999999999999999", kMax},
        {"-9223372036854775808", kMin},
        {"-99999999999999999999999", kMin},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"+x1", std::nullopt},
        {" 12", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadWholeNumber(c.text), c.want) << c.text;
}

TEST(SampleRangeEdit, TextsAreRelativeToTheTrigger)
{
    SampleRangeEdit r = Record1000();
    EXPECT_EQ(r.IndexText(0), "-100");
    EXPECT_EQ(r.IndexText(999), "899");
    const std::string line = r.RangeLine();
    // rfind from position 0 can match only at the start, so this tests how the line begins.
    EXPECT_EQ(line.rfind("Selection range : ", 0), 0u) << line;
    EXPECT_NE(line.find(" (-100) to "), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 6), " (899)") << line;
    // The times are those of -100 and 899 samples of 1 ms: a minus sign on the first, none on the second.
    EXPECT_EQ(line.find("Selection range : -"), 0u) << line;
    EXPECT_NE(r.TimeText(0).find('-'), std::string::npos);
    EXPECT_EQ(r.TimeText(999).find('-'), std::string::npos);
    EXPECT_EQ(r.TimeText(999)[0], ' ');

    // Without times only the bracketed number is left, with its leading space, so the whole line
    // has two spaces after the colon.
    r.noTime = true;
    EXPECT_EQ(r.TimeText(0), " (-100)");
    EXPECT_EQ(r.TimeText(999), " (899)");
    EXPECT_EQ(r.RangeLine(), "Selection range :  (-100) to  (899)");
}

TEST(SampleRangeEdit, TypingAndStepsClampToTheRecord)
{
    SampleRangeEdit r = Record1000();
    // "5000" stands for index 5100 and is cut to 999. The twenty-digit text saturates first;
    // taking the base of -100 from the largest 64-bit value would then overflow, yet the result
    // must be 999.
    const struct {
        bool isStart;
        const char* text;
        bool numeric;
        std::int32_t want;
    } cases[] = {
        {true, "-100", true, 0},   {true, "-5000", true, 0},  {false, "5000", true, 999},
        {false, "12abc", false, 700}, {true, "abc", false, 200}, {false, "-99999999999999999999", true, 0},
        {true, "99999999999999999999", true, 999}, {true, "1,5", false, 200}, {true, "1.5", false, 200},
    };
    for (const auto& c : cases) {
        SampleRangeEdit e = r;
        EXPECT_EQ(e.SetFromText(c.isStart, c.text), c.numeric) << c.text;
        // Refused text must leave its side as it was, so want counts only where numeric is true.
        EXPECT_EQ(c.isStart ? e.start : e.end, c.numeric ? c.want : (c.isStart ? r.start : r.end)) << c.text;
    }
    r.Step(true, -1000);
    EXPECT_EQ(r.start, 0);
    r.Step(false, 5);
    EXPECT_EQ(r.end, 705);
    r.Step(false, 1 << 30);
    EXPECT_EQ(r.end, 999);
    r.start = 5;
    r.end = 6;
    r.Reset();
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.end, 999);
}

TEST(SampleRangeEdit, ValidateClampsSwapsAndRefusesText)
{
    // "-101" is one sample before the record and becomes 0. "500" and "200" are indices 600 and
    // 300, which get swapped. One unreadable text refuses the pair: "0" with "12abc" leaves the
    // start at 200 too.
    const struct {
        const char* start;
        const char* end;
        SampleRangeEdit::Check want;
        std::int32_t wantStart;
        std::int32_t wantEnd;
    } cases[] = {
        {"-100", "899", SampleRangeEdit::Check::Accepted, 0, 999},
        {"0", "12abc", SampleRangeEdit::Check::NotNumeric, 200, 700},
        {"1.5", "200", SampleRangeEdit::Check::NotNumeric, 200, 700},
        {"0", "5000", SampleRangeEdit::Check::Corrected, 100, 999},
        {"-101", "0", SampleRangeEdit::Check::Corrected, 0, 100},
        {"500", "200", SampleRangeEdit::Check::Corrected, 300, 600},
        {"x", "200", SampleRangeEdit::Check::NotNumeric, 200, 700},
        {"0", "", SampleRangeEdit::Check::NotNumeric, 200, 700},
    };
    for (const auto& c : cases) {
        SampleRangeEdit r = Record1000();
        EXPECT_EQ(r.Validate(c.start, c.end), c.want) << c.start << " " << c.end;
        EXPECT_EQ(r.start, c.wantStart) << c.start;
        EXPECT_EQ(r.end, c.wantEnd) << c.end;
    }
    // What Validate corrected is accepted the second time.
    SampleRangeEdit r = Record1000();
    ASSERT_EQ(r.Validate("500", "200"), SampleRangeEdit::Check::Corrected);
    // Indices 300 and 600 are shown as "200" and "500", which convert back to the same ordered
    // pair.
    EXPECT_EQ(r.Validate(r.IndexText(r.start), r.IndexText(r.end)), SampleRangeEdit::Check::Accepted);
}

}  // namespace
}  // namespace quon
