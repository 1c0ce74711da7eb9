#include "tools/core/srch_settings.h"

#include "common/number_parse.h"
#include "common/number_text.h"
#include "common/profile.h"
#include "common/profile_values.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace quon {
namespace {

std::string Printf(const char* format, auto... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// A level as the recorder keeps it, in single precision; one beyond that range reads as 0.
double StoredFloat(double value)
{
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        return 0.0;
    return RoundFloatToDigits(static_cast<float>(value), 6);
}

// The stored number at the start of `text` and its length in `used` (0: none there). One beyond a double's
// range ("1e999") is none: what a stored number feeds (levels, a time) has no answer for an infinite one.
double ReadStoredNumber(std::string_view text, char decimalChar, std::size_t& used)
{
    const double value = ParseLeadingDouble(text, decimalChar, &used);
    if (std::isfinite(value))
        return value;
    used = 0;
    return 0.0;
}

// Stored numbers are "%f" with a full stop whatever the locale, so that a profile reads the same after the
// locale changes.
void AppendStored(std::string& out, double value)
{
    char buffer[kNumberTextRoom];
    out.append(buffer, WriteFixed(buffer, value, 6, false, '.'));
}

// Reads the stored values of `text` in order, the first `integers` of them integers and the others numbers
// with `decimalChar`, each followed by the separator given for it (none after the last); with `whole` the
// text must end there, blanks aside.
template <std::size_t N>
bool ReadStoredFields(std::string_view text, char decimalChar, const char (&separators)[N], std::array<double, N>& out,
                      std::size_t integers, bool whole)
{
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t used = 0;
        out[i] = i < integers ? static_cast<double>(ParseLeadingInt(text, &used)) : ReadStoredNumber(text, decimalChar, used);
        if (used == 0)
            return false;
        text.remove_prefix(used);
        if (separators[i] == '\0')
            break;
        if (text.empty() || text.front() != separators[i])
            return false;
        text.remove_prefix(1);
    }
    while (whole && !text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return !whole || text.empty();
}

// A stored number as written now (a full stop), or as the program wrote it before under a decimal comma.
double ReadStoredDouble(const std::string& text)
{
    std::array<double, 1> value{};
    const char last[1] = {'\0'};
    if (ReadStoredFields(text, '.', last, value, 0, true) || ReadStoredFields(text, ',', last, value, 0, true))
        return value[0];
    std::size_t used = 0;
    return ReadStoredNumber(text, '.', used);
}

std::string Key(const char* name, int n) { return Printf("%s%d", name, n); }

// The keys written before the stored lines existed; read only.
void LoadOlderKeys(const Profile& p, const char* prefix, int n, SrchCondition& c)
{
    const std::string s(prefix);
    c.Enabled = p.GetInt(kSrchSection, Key((s + "Enable").c_str(), n), 0);
    c.Method = p.GetInt(kSrchSection, Key((s + "Method").c_str(), n), 0);
    c.Duration = static_cast<std::uint32_t>(p.GetInt(kSrchSection, Key((s + "Filter").c_str(), n), 0));
    c.Level = ReadStoredDouble(p.GetString(kSrchSection, Key((s + "Level").c_str(), n), "0"));
    c.Upper = ReadStoredDouble(p.GetString(kSrchSection, Key((s + "Upper").c_str(), n), "0"));
    c.Lower = ReadStoredDouble(p.GetString(kSrchSection, Key((s + "Lower").c_str(), n), "0"));
}

void LoadLevelCondition(const Profile& p, const char* key, const char* older, int n, SrchCondition& c)
{
    const std::string name = Key(key, n + 1);
    if (p.HasEntry(kSrchSection, name) && ParseSrchConditionLine(p.GetString(kSrchSection, name, ""), c))
        return;
    LoadOlderKeys(p, older, n, c);
}

int ZeroOrOne(int v) { return v >= 1 ? 1 : (v < 0 ? 0 : v); }

}  // namespace

std::uint32_t SearchFilterSamples(int pointsPerDiv, int index)
{
    if (index < 0 || index >= static_cast<int>(SearchFilterTable.size()))
        return 0;
    const double samples = static_cast<double>(pointsPerDiv) * SearchFilterTable[static_cast<std::size_t>(index)];
    return samples > 0.0 ? static_cast<std::uint32_t>(samples) : 0;
}

int SearchFilterIndex(std::uint32_t duration, int pointsPerDiv)
{
    const double divs = pointsPerDiv > 0 ? static_cast<double>(duration) / pointsPerDiv : 1.0;
    for (int k = static_cast<int>(SearchFilterTable.size()) - 1; k > 0; --k)
        if (divs + 0.05 >= SearchFilterTable[static_cast<std::size_t>(k)])
            return k;
    return 0;
}

std::string SearchFilterText(std::uint32_t duration, int pointsPerDiv)
{
    if (duration == 0)
        return "OFF";
    const double divs = pointsPerDiv > 0 ? static_cast<double>(duration) / pointsPerDiv : 1.0;
    return FormatFixed(divs, 1) + "DIV";
}

void SrchLevelConditions::Reset()
{
    const auto clear = [](auto& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i] = SrchCondition{};
            list[i].Channel = static_cast<std::int32_t>(i);
        }
    };
    clear(analog);
    clear(pulse);
    clear(logic);
}

std::string FormatSrchConditionLine(const SrchCondition& c)
{
    std::string line = Printf("%d,%d,%d,", c.Enabled, c.Method, static_cast<int>(c.Duration));
    AppendStored(line, c.Level);
    line += ',';
    AppendStored(line, c.Upper);
    line += '.';
    AppendStored(line, c.Lower);
    return line;
}

bool ParseSrchConditionLine(const std::string& text, SrchCondition& c)
{
    // Lines written under a decimal comma before the stored numbers kept their full stop read too: "%f"
    // always writes its decimals, so "1,500000" is one number there, and such a line never reads with a
    // full stop (a comma follows its second number where the full stop's form has its full stop).
    const char separators[6] = {',', ',', ',', ',', '.', '\0'};
    std::array<double, 6> v{};
    if (!ReadStoredFields(text, '.', separators, v, 3, false) && !ReadStoredFields(text, ',', separators, v, 3, false))
        return false;
    c.Enabled = static_cast<std::int32_t>(v[0]);
    c.Method = static_cast<std::int32_t>(v[1]);
    c.Duration = static_cast<std::uint32_t>(static_cast<std::int32_t>(v[2]));
    c.Level = StoredFloat(v[3]);
    c.Upper = StoredFloat(v[4]);
    c.Lower = StoredFloat(v[5]);
    return true;
}

std::string FormatSrchLogicLine(const SrchCondition& c) { return Printf("%d,%d", c.Enabled, c.Pattern); }

bool ParseSrchLogicLine(const std::string& text, SrchCondition& c)
{
    const char separators[2] = {',', '\0'};
    std::array<double, 2> v{};
    if (!ReadStoredFields(text, '.', separators, v, 2, false))
        return false;
    c.Enabled = static_cast<std::int32_t>(v[0]);
    c.Pattern = static_cast<std::int32_t>(v[1]);
    return true;
}

void LoadSrchConditions(const Profile& p, SrchLevelConditions& conditions)
{
    for (int n = 0; n < kSrchAnalogConditions; ++n)
        LoadLevelCondition(p, "AnalogSetting", "Ana", n, conditions.analog[static_cast<std::size_t>(n)]);
    for (int n = 0; n < kSrchPulseConditions; ++n)
        LoadLevelCondition(p, "PulseSetting", "Pls", n, conditions.pulse[static_cast<std::size_t>(n)]);
    for (int n = 0; n < kSrchLogicConditions; ++n) {
        SrchCondition& c = conditions.logic[static_cast<std::size_t>(n)];
        const std::string name = Key("LogicSetting", n + 1);
        if (p.HasEntry(kSrchSection, name) && ParseSrchLogicLine(p.GetString(kSrchSection, name, ""), c))
            continue;
        c.Enabled = p.GetInt(kSrchSection, Key("LogEnable", n), 0);
        c.Pattern = p.GetInt(kSrchSection, Key("LogPattern", n), 0);
    }
}

void SaveSrchConditions(Profile& p, const SrchLevelConditions& conditions)
{
    for (int n = 0; n < kSrchAnalogConditions; ++n)
        p.WriteString(kSrchSection, Key("AnalogSetting", n + 1), FormatSrchConditionLine(conditions.analog[static_cast<std::size_t>(n)]));
    for (int n = 0; n < kSrchPulseConditions; ++n)
        p.WriteString(kSrchSection, Key("PulseSetting", n + 1), FormatSrchConditionLine(conditions.pulse[static_cast<std::size_t>(n)]));
    for (int n = 0; n < kSrchLogicConditions; ++n)
        p.WriteString(kSrchSection, Key("LogicSetting", n + 1), FormatSrchLogicLine(conditions.logic[static_cast<std::size_t>(n)]));
}

SrchDlgSettings LoadSrchDlgSettings(const Profile& p)
{
    SrchDlgSettings s;
    s.range = p.GetInt(kSrchSection, "Range", 0) == 1 ? 1 : 0;
    s.tab = p.GetInt(kSrchSection, "Tab", 0);
    if (s.tab < 0 || s.tab >= 3)
        s.tab = 0;
    s.maxMethod = p.GetInt(kSrchSection, "MaxMethod", 0);
    s.maxCh = p.GetInt(kSrchSection, "MaxCh", 0);
    s.maxFilter = p.GetInt(kSrchSection, "MaxFilter", 0);
    s.levelAndOr = p.GetInt(kSrchSection, "LevelAndOr", 0) == 1 ? 1 : 0;
    std::array<int, kSrchLevelColumns> widths{};
    if (GetProfileColumnWidths(p, kSrchSection, "ColWidth", widths, 100))
        s.colWidths = widths;
    s.timePos = ReadStoredDouble(p.GetString(kSrchSection, "TimePos", "0"));
    s.eventTrace = ZeroOrOne(p.GetInt(kSrchSection, "EventTrace", 0));
    s.eventTime = ZeroOrOne(p.GetInt(kSrchSection, "EventTime", 1));
    return s;
}

void SaveSrchDlgSettings(Profile& p, const SrchDlgSettings& s)
{
    p.WriteInt(kSrchSection, "Range", s.range);
    p.WriteInt(kSrchSection, "Tab", s.tab);
    p.WriteInt(kSrchSection, "MaxCh", s.maxCh);
    p.WriteInt(kSrchSection, "MaxMethod", s.maxMethod);
    p.WriteInt(kSrchSection, "MaxFilter", s.maxFilter);
    p.WriteInt(kSrchSection, "LevelAndOr", s.levelAndOr);
    WriteProfileIntArray(p, kSrchSection, "ColWidth", s.colWidths);
    std::string timePos;
    AppendStored(timePos, s.timePos);
    p.WriteString(kSrchSection, "TimePos", timePos);
    p.WriteInt(kSrchSection, "EventTrace", s.eventTrace);
    p.WriteInt(kSrchSection, "EventTime", s.eventTime);
}

std::string SrchMethodText(int method)
{
    switch (method) {
    case SrchLevelUp: return "Level Up";
    case SrchLevelDown: return "Level Down";
    case SrchWindowIn: return "Window In";
    case SrchWindowOut: return "Window Out";
    default: return {};
    }
}

std::string SrchLevelCellText(const SrchCondition& c)
{
    return c.Method == SrchLevelUp || c.Method == SrchLevelDown ? FormatFixed(c.Level, 8) : "---";
}

std::string SrchUpperCellText(const SrchCondition& c)
{
    return c.Method == SrchWindowIn || c.Method == SrchWindowOut ? FormatFixed(c.Upper, 8) : "---";
}

std::string SrchLowerCellText(const SrchCondition& c)
{
    return c.Method == SrchWindowIn || c.Method == SrchWindowOut ? FormatFixed(c.Lower, 8) : "---";
}

}  // namespace quon
