#include "resources/string_table.h"

#include <algorithm>
#include <vector>
#include <utility>

namespace quon {
namespace {

struct Entry {
    int id;
    const char* text;
};

// Sorted by id. Add each text where its number belongs.
constexpr Entry kStrings[] = {
    {20108, "Enter a numeric value from %d to %d."},
    {25505, "G%d"},
    {26000, "No."},
    {26001, "File name"},
    {26002, "Contents"},
    {26010, "6109 Memory function data"},
    {26011, "6112-01 Memory function data"},
    {26012, "6114 Recorder function data"},
    {26013, "6118 The data for XY Composition"},
    {26014, "6111 32CH Memory function data"},
    {26015, "6118 Large size data"},
    {27000, "Please wait..."},
    {33539, "etc..."},
};

std::string Fill(const std::string& pattern, auto&& next)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            char f = pattern[i + 1];
            if (f == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (f == 's' || f == 'd') {
                out += next();
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace

const std::string& LoadString(int id)
{
    static const std::string empty;
    static const auto table = [] {
        std::vector<std::pair<int, std::string>> t;
        for (const auto& e : kStrings)
            t.emplace_back(e.id, e.text);
        std::sort(t.begin(), t.end(), [](auto& a, auto& b) { return a.first < b.first; });
        return t;
    }();
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const auto& e, int v) { return e.first < v; });
    return (it != table.end() && it->first == id) ? it->second : empty;
}

std::string FormatString(int id, const std::string& arg)
{
    return Fill(LoadString(id), [&] { return arg; });
}

std::string FormatString(int id, long long arg1, long long arg2)
{
    int n = 0;
    return Fill(LoadString(id), [&] { return std::to_string(n++ == 0 ? arg1 : arg2); });
}

}  // namespace quon
