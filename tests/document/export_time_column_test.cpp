// The seconds field written from the row's index must be, byte for byte, the C library's "%.*e" of the
// row's floating-point time (exponent padded to three digits, a time below 1e-10 written as zero).
#include "document/export_row_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace quon::test {
namespace {

std::string Reference(const ExportRowPlan& plan, std::uint64_t s)
{
    double time = plan.Accumulate
                      ? static_cast<double>(static_cast<std::int64_t>(s) - plan.TriggerPosition) * plan.Period
                      : static_cast<double>(s) * plan.Period - static_cast<double>(plan.TriggerPosition) * plan.Period;
    if (std::fabs(time) < 1e-10)
        time = 0.0;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*e", plan.TimeDigits, time);
    std::string text = buf;
    const std::size_t e = text.find('e');
    if (text.size() - e == 4)
        text.insert(e + 2, "0");
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text[point] = plan.Decimal;
    return text;
}

// The rows worth checking: around the trigger, where the time crosses powers of ten, and the far end.
std::vector<std::uint64_t> Samples(const ExportRowPlan& plan)
{
    std::vector<std::uint64_t> samples;
    const auto add = [&](std::int64_t s) {
        if (s >= static_cast<std::int64_t>(plan.First) && s <= static_cast<std::int64_t>(plan.Last))
            samples.push_back(static_cast<std::uint64_t>(s));
    };
    for (std::int64_t d = -1500; d <= 1500; ++d)
        add(plan.TriggerPosition + d);
    for (double decade = 1e-9; decade < 1e7; decade *= 10)
        for (const double side : {-1.0, 1.0}) {
            const auto n = static_cast<std::int64_t>(std::llround(side * decade / plan.Period));
            for (std::int64_t d = -3; d <= 3; ++d)
                add(plan.TriggerPosition + n + d);
        }
    for (std::int64_t d = 0; d < 2000; ++d)
        add(static_cast<std::int64_t>(plan.Last) - d);
    for (std::uint64_t s = plan.First; s <= plan.Last && s < plan.First + 200000; s += 97)
        samples.push_back(s);
    return samples;
}

TEST(SecondsColumn, FieldFromTheIndexIsTheFieldOfTheFloatingPointTime)
{
    struct Case {
        double period;
        int digits;
        bool accumulate;
        std::int64_t trigger;
        std::uint32_t last;
        bool fromIndex;  // the far end's rows are written from the index: a short decimal period, few digits
    };
    const Case cases[] = {
        {1e-4, 8, true, 300000, 3000000, true},
        {1e-4, 8, false, 300000, 3000000, true},
        {100 * 1e-6, 9, true, 0, 3000000, true},  // a period one rounding away from 1e-4
        {1e-3, 10, false, 5000, 4000000000u, true},
        {1e-6, 11, false, 1234, 30000000, true},
        {2e-5, 6, true, 17, 1000000, true},
        {0.3, 8, true, 10, 1000000, true},
        {1.0, 12, true, 0, 4000000000u, true},
        {10.0, 8, false, 3, 100000, true},
        {5e-10, 8, true, 100000, 4000000000u, true},
        {0.1, 17, true, 0, 100000, false},       // more digits than the index form can vouch for
        {1.0 / 3.0, 8, true, 10, 100000, false},  // not a decimal period
        {1e-4, 13, false, 100, 900000, false},
    };
    for (const Case& c : cases)
        for (const char decimal : {'.', ','}) {
            ExportRowPlan plan;
            plan.First = 0;
            plan.Last = c.last;
            plan.Period = c.period;
            plan.TimeDigits = c.digits;
            plan.Accumulate = c.accumulate;
            plan.TriggerPosition = c.trigger;
            plan.Decimal = decimal;
            const CRowTime time(plan);
            const CSecondsColumn seconds(plan);
            // Digits carried from row to row (over the samples' jumps both ways), and fresh ones each row.
            SecondsDigits carried;
            for (const std::uint64_t s : Samples(plan)) {
                char buf[kTimeFieldRoom + 8];
                const char* end = time.Put(buf, s, carried);
                ASSERT_EQ(std::string(static_cast<const char*>(buf), end), Reference(plan, s))
                    << "period " << c.period << " digits " << c.digits << " accumulate " << c.accumulate
                    << " sample " << s;
                SecondsDigits fresh;
                end = time.Put(buf, s, fresh);
                ASSERT_EQ(std::string(static_cast<const char*>(buf), end), Reference(plan, s)) << "sample " << s;
            }
            char buf[kTimeFieldRoom + 8];
            EXPECT_EQ(seconds.Put(buf, plan.Last) != nullptr, c.fromIndex) << "period " << c.period << " digits " << c.digits;
        }
}

// Only the seconds notation is written from the index.
TEST(SecondsColumn, OtherNotationsTakeTheirOwnTexts)
{
    for (const int notation : {1, 2, 3}) {
        ExportRowPlan plan;
        plan.Last = 100;
        plan.Period = 1e-3;
        plan.Notation = notation;
        char buf[kTimeFieldRoom];
        EXPECT_EQ(CSecondsColumn(plan).Put(buf, 50), nullptr) << notation;
    }
}

}  // namespace
}  // namespace quon::test
