#include "tools/core/srch_settings.h"

#include "common/locale.h"
#include "common/profile.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <string>

namespace quon {
namespace {

// The first analog condition as it loads from a profile that holds `line` and, when given, the older key of
// its level.
SrchCondition LoadFirstCondition(const char* line, const char* olderLevel = nullptr)
{
    MemoryProfile profile;
    profile.WriteString("SrchDlg", "AnalogSetting1", line);
    if (olderLevel)
        profile.WriteString("SrchDlg", "AnaLevel0", olderLevel);
    SrchLevelConditions read;
    LoadSrchConditions(profile, read);
    return read.analog[0];
}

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

// The C library's numbers with a decimal comma on this thread while it lives, where the machine has such a
// locale (a minimal install has none; the program's own decimal symbol is set apart, as Qt reads it).
class CLibraryComma {
public:
    CLibraryComma()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if ((m_comma = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr))))
                break;
        if (m_comma)
            m_saved = uselocale(m_comma);
    }
    ~CLibraryComma()
    {
        if (!m_comma)
            return;
        uselocale(m_saved);
        freelocale(m_comma);
    }
    CLibraryComma(const CLibraryComma&) = delete;
    CLibraryComma& operator=(const CLibraryComma&) = delete;

private:
    locale_t m_comma = static_cast<locale_t>(nullptr);
    locale_t m_saved = static_cast<locale_t>(nullptr);
};

// Under a decimal comma the stored numbers keep their full stop, whichever part of the program has the comma,
// so that the profile reads the same after the locale changes; what the window shows has the comma.
TEST(SrchSettings, StoredNumbersKeepTheirFullStopAndShownOnesTheLocalesSymbol)
{
    ScopedLocale comma(',');
    CLibraryComma cComma;
    SrchCondition c;
    c.Enabled = 1;
    c.Method = SrchLevelUp;
    c.Duration = 50;
    c.Level = 1.5;
    c.Upper = 2.0;
    c.Lower = -3.0;
    EXPECT_EQ(FormatSrchConditionLine(c), "1,0,50,1.500000,2.000000.-3.000000");
    MemoryProfile profile;
    SrchDlgSettings s;
    s.timePos = 0.5;
    SaveSrchDlgSettings(profile, s);
    EXPECT_EQ(profile.GetString("SrchDlg", "TimePos", ""), "0.500000");

    EXPECT_EQ(SrchLevelCellText(c), "1,50000000");
    c.Method = SrchWindowIn;
    EXPECT_EQ(SrchUpperCellText(c), "2,00000000");
    EXPECT_EQ(SrchLowerCellText(c), "-3,00000000");
    EXPECT_EQ(SearchFilterText(50, 100), "0,5DIV");
}

// Lines and times as earlier programs stored them: with a full stop, and under a decimal comma, where "%f"
// wrote the comma into the numbers too.
TEST(SrchSettings, EarlierStoredFormsReadBack)
{
    const struct {
        const char* line;
        int enabled, method;
        std::uint32_t duration;
        double level, upper, lower;
    } lines[] = {
        {"1,0,50,1.500000,2.000000.-3.000000", 1, 0, 50, 1.5, 2.0, -3.0},
        {"1,0,0,1,500000,0,000000.0,000000", 1, 0, 0, 1.5, 0.0, 0.0},
        {"0,3,20,0,000000,4,250000.-1,500000", 0, 3, 20, 0.0, 4.25, -1.5},
    };
    for (const char locale : {'.', ','}) {
        ScopedLocale program(locale);
        for (const auto& l : lines) {
            SCOPED_TRACE(std::string(l.line) + " under " + locale);
            const SrchCondition c = LoadFirstCondition(l.line);
            EXPECT_EQ(c.Enabled, l.enabled);
            EXPECT_EQ(c.Method, l.method);
            EXPECT_EQ(c.Duration, l.duration);
            EXPECT_DOUBLE_EQ(c.Level, l.level);
            EXPECT_DOUBLE_EQ(c.Upper, l.upper);
            EXPECT_DOUBLE_EQ(c.Lower, l.lower);
        }
        const struct {
            const char* text;
            double value;
        } times[] = {{"0.000070", 7e-5}, {"0,000070", 7e-5}, {"-12.500000", -12.5}, {"-12,500000", -12.5}};
        for (const auto& t : times) {
            MemoryProfile profile;
            profile.WriteString("SrchDlg", "TimePos", t.text);
            EXPECT_DOUBLE_EQ(LoadSrchDlgSettings(profile).timePos, t.value) << t.text << " under " << locale;
        }
    }
}

TEST(SrchSettings, StoredValuesAreSinglePrecisionRoundedToSixDigits)
{
    SrchCondition c;
    ASSERT_TRUE(ParseSrchConditionLine("0,2,0,0.100000,0.300000.0.700000", c));
    EXPECT_EQ(c.Level, 0.1);
    EXPECT_EQ(c.Upper, 0.3);
    EXPECT_EQ(c.Lower, 0.7);
}

// A stored number too large for its field is no number: a line holding one falls back to the older keys,
// a level beyond single precision and an older key or time beyond a double read as 0.
TEST(SrchSettings, NumbersBeyondTheirRangeReadAsZero)
{
    const struct {
        const char* line;
        const char* olderLevel;
        int enabled;
        double level, upper, lower;
    } cases[] = {
        {"1,0,0,1e999,2.000000.-3.000000", "0.5", 0, 0.5, 0.0, 0.0},
        {"1,0,0,1.000000,-1e999.-3.000000", "0.5", 0, 0.5, 0.0, 0.0},
        {"1,0,0,1e300,2.000000.-3.000000", "0.5", 1, 0.0, 2.0, -3.0},
        {"1,0,0,1.000000,2.000000.-1e39", "0.5", 1, 1.0, 2.0, 0.0},
        {"1,2", "1e999", 0, 0.0, 0.0, 0.0},
        {"1,2", "-1e999", 0, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + ", older level " + c.olderLevel);
        const SrchCondition got = LoadFirstCondition(c.line, c.olderLevel);
        EXPECT_EQ(got.Enabled, c.enabled);
        EXPECT_DOUBLE_EQ(got.Level, c.level);
        EXPECT_DOUBLE_EQ(got.Upper, c.upper);
        EXPECT_DOUBLE_EQ(got.Lower, c.lower);
    }
    for (const char* time : {"1e999", "-1e999"}) {
        MemoryProfile profile;
        profile.WriteString("SrchDlg", "TimePos", time);
        EXPECT_EQ(LoadSrchDlgSettings(profile).timePos, 0.0) << time;
    }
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
