#include "tools/core/srch_settings.h"

#include "common/number_text.h"
#include "common/profile.h"
#include "common/profile_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quon {
namespace {

std::string Printf(const char* format, auto... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

double StoredFloat(float value) { return RoundFloatToDigits(value, 6); }

std::string Key(const char* name, int n) { return Printf("%s%d", name, n); }

// The keys written before the stored lines existed; read only.
void LoadOlderKeys(const Profile& p, const char* prefix, int n, SrchCondition& c)
{
    const std::string s(prefix);
    c.Enabled = p.GetInt(kSrchSection, Key((s + "Enable").c_str(), n), 0);
    c.Method = p.GetInt(kSrchSection, Key((s + "Method").c_str(), n), 0);
    c.Duration = static_cast<std::uint32_t>(p.GetInt(kSrchSection, Key((s + "Filter").c_str(), n), 0));
    c.Level = std::atof(p.GetString(kSrchSection, Key((s + "Level").c_str(), n), "0").c_str());
    c.Upper = std::atof(p.GetString(kSrchSection, Key((s + "Upper").c_str(), n), "0").c_str());
    c.Lower = std::atof(p.GetString(kSrchSection, Key((s + "Lower").c_str(), n), "0").c_str());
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
    return Printf("%3.1f", divs) + "DIV";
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
    return Printf("%d,%d,%d,%f,%f.%f", c.Enabled, c.Method, static_cast<int>(c.Duration), c.Level, c.Upper, c.Lower);
}

bool ParseSrchConditionLine(const std::string& text, SrchCondition& c)
{
    int enabled = 0, method = 0, duration = 0;
    float level = 0, upper = 0, lower = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d,%f,%f.%f", &enabled, &method, &duration, &level, &upper, &lower) != 6)
        return false;
    c.Enabled = enabled;
    c.Method = method;
    c.Duration = static_cast<std::uint32_t>(duration);
    c.Level = StoredFloat(level);
    c.Upper = StoredFloat(upper);
    c.Lower = StoredFloat(lower);
    return true;
}

std::string FormatSrchLogicLine(const SrchCondition& c) { return Printf("%d,%d", c.Enabled, c.Pattern); }

bool ParseSrchLogicLine(const std::string& text, SrchCondition& c)
{
    int enabled = 0, pattern = 0;
    if (std::sscanf(text.c_str(), "%d,%d", &enabled, &pattern) != 2)
        return false;
    c.Enabled = enabled;
    c.Pattern = pattern;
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
    s.timePos = std::atof(p.GetString(kSrchSection, "TimePos", "0").c_str());
    if (!std::isfinite(s.timePos))
        s.timePos = 0.0;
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
    p.WriteString(kSrchSection, "TimePos", Printf("%f", s.timePos));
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
    return c.Method == SrchLevelUp || c.Method == SrchLevelDown ? Printf("%.8f", c.Level) : "---";
}

std::string SrchUpperCellText(const SrchCondition& c)
{
    return c.Method == SrchWindowIn || c.Method == SrchWindowOut ? Printf("%.8f", c.Upper) : "---";
}

std::string SrchLowerCellText(const SrchCondition& c)
{
    return c.Method == SrchWindowIn || c.Method == SrchWindowOut ? Printf("%.8f", c.Lower) : "---";
}

}  // namespace quon
