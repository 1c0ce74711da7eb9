#include "tools/core/srch_settings.h"

#include "common/profile.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(SrchSettings, ConditionLineUsesCommaThenFullStopBetweenBoundsAndReadsBack)
{
    SrchCondition c;
    c.Enabled = 1;
    c.Method = SrchLevelUp;
    c.Duration = 50;
    c.Level = 1.5;
    c.Upper = 2.0;
    c.Lower = -3.0;
    EXPECT_EQ(FormatSrchConditionLine(c), "1,0,50,1.500000,2.000000.-3.000000");

    SrchCondition back;
    ASSERT_TRUE(ParseSrchConditionLine(FormatSrchConditionLine(c), back));
    EXPECT_EQ(back.Enabled, 1);
    EXPECT_EQ(back.Method, 0);
    EXPECT_EQ(back.Duration, 50u);
    EXPECT_DOUBLE_EQ(back.Level, 1.5);
    EXPECT_DOUBLE_EQ(back.Upper, 2.0);
    EXPECT_DOUBLE_EQ(back.Lower, -3.0);
}

TEST(SrchSettings, StoredValuesAreSinglePrecisionRoundedToSixDigits)
{
    SrchCondition c;
    ASSERT_TRUE(ParseSrchConditionLine("0,2,0,0.100000,0.300000.0.700000", c));
    EXPECT_EQ(c.Level, 0.1);
    EXPECT_EQ(c.Upper, 0.3);
    EXPECT_EQ(c.Lower, 0.7);
}

TEST(SrchSettings, ProfileRoundTripAndOlderKeysForShortLines)
{
    MemoryProfile profile;
    SrchLevelConditions saved;
    saved.analog[3].Enabled = 1;
    saved.analog[3].Method = SrchWindowOut;
    saved.analog[3].Upper = 4.25;
    saved.analog[3].Lower = -1.5;
    saved.pulse[15].Method = SrchLevelDown;
    saved.pulse[15].Level = 7.0;
    saved.logic[127].Enabled = 1;
    saved.logic[127].Pattern = 1;
    SaveSrchConditions(profile, saved);
    EXPECT_EQ(profile.GetString("SrchDlg", "AnalogSetting4", ""), "1,3,0,0.000000,4.250000.-1.500000");
    EXPECT_EQ(profile.GetString("SrchDlg", "LogicSetting128", ""), "1,1");
    // A line that does not yield all its values falls back to the older, zero-based keys.
    profile.WriteString("SrchDlg", "AnalogSetting1", "1,2");
    profile.WriteInt("SrchDlg", "AnaEnable0", 1);
    profile.WriteInt("SrchDlg", "AnaMethod0", 2);
    profile.WriteInt("SrchDlg", "AnaFilter0", 30);
    profile.WriteString("SrchDlg", "AnaUpper0", "9.5");

    SrchLevelConditions read;
    LoadSrchConditions(profile, read);
    EXPECT_EQ(read.analog[3].Method, SrchWindowOut);
    EXPECT_DOUBLE_EQ(read.analog[3].Upper, 4.25);
    EXPECT_DOUBLE_EQ(read.analog[3].Lower, -1.5);
    EXPECT_EQ(read.analog[3].Channel, 3);
    EXPECT_DOUBLE_EQ(read.pulse[15].Level, 7.0);
    EXPECT_EQ(read.logic[127].Pattern, 1);
    EXPECT_EQ(read.analog[0].Enabled, 1);
    EXPECT_EQ(read.analog[0].Method, 2);
    EXPECT_EQ(read.analog[0].Duration, 30u);
    EXPECT_DOUBLE_EQ(read.analog[0].Upper, 9.5);
    EXPECT_DOUBLE_EQ(read.analog[0].Level, 0.0);
}

TEST(SrchSettings, FilterEntriesAndTheirTexts)
{
    struct Case {
        std::uint32_t duration;
        int pointsPerDiv;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {50, 100, 3, "0.5DIV"},  // 0.5 division
        {44, 100, 2, "0.4DIV"},  // 0.44 + 0.05 stays below 0.5
        {45, 100, 3, "0.5DIV"},  // 0.45 + 0.05 reaches 0.5
        {0, 100, 0, "OFF"},
        {5000, 100, 9, "50.0DIV"},
        {1, 0, 4, "1.0DIV"},  // no view: the quotient counts as one division
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchFilterIndex(c.duration, c.pointsPerDiv), c.index) << c.duration;
        EXPECT_EQ(SearchFilterText(c.duration, c.pointsPerDiv), c.text) << c.duration;
    }
    EXPECT_EQ(SearchFilterSamples(100, 3), 50u);
    EXPECT_EQ(SearchFilterSamples(100, 0), 0u);
    EXPECT_EQ(SearchFilterSamples(100, 10), 0u);
}

TEST(SrchSettings, WindowKeysAreBroughtIntoRange)
{
    MemoryProfile profile;
    profile.WriteInt("SrchDlg", "Tab", 3);
    profile.WriteInt("SrchDlg", "EventTime", 5);
    profile.WriteString("SrchDlg", "TimePos", "-12.5");
    SrchDlgSettings s = LoadSrchDlgSettings(profile);
    EXPECT_EQ(s.tab, 0);
    EXPECT_EQ(s.eventTime, 1);
    EXPECT_EQ(s.eventTrace, 0);
    EXPECT_DOUBLE_EQ(s.timePos, -12.5);
    s.tab = 2;
    s.range = 1;
    s.colWidths = {10, 20, 30, 40, 50, 60};
    SaveSrchDlgSettings(profile, s);
    EXPECT_EQ(profile.GetString("SrchDlg", "TimePos", ""), "-12.500000");
    const SrchDlgSettings back = LoadSrchDlgSettings(profile);
    EXPECT_EQ(back.tab, 2);
    EXPECT_EQ(back.range, 1);
    EXPECT_EQ(back.colWidths, s.colWidths);
}

}  // namespace
}  // namespace quon
