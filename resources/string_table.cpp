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
    {27000, "Please wait..."},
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
