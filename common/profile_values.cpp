/*
 * Turns colours, rectangles, integer lists, fonts and flags into the plain kinds a Profile stores,
 * and back. Colours and rectangles are read by ReadInts, which takes numbers in a row across any
 * white space, whereas integer lists are cut at single blanks first so that each number keeps its
 * place. Both rest on ReadInt, which moves a position through the text. No state is kept between
 * calls; the profile passed in holds everything.
 */
#include "common/profile_values.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

namespace quon {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads one decimal integer at `pos` after optional white space and sign; false when none is there.
bool ReadInt(std::string_view text, std::size_t& pos, int& value)
{
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    // The sign is tried on a copy, so a failed read leaves `pos` at most past the white space and
    // `value` as it was.
    std::size_t p = pos;
    if (p < text.size() && text[p] == '+') {
        ++p;  // from_chars takes a minus sign only
        // Without this check "+-5" would pass its minus sign on to from_chars and read as -5.
        if (p == text.size() || text[p] < '0' || text[p] > '9')
            return false;
    }
    auto [end, ec] = std::from_chars(text.data() + p, text.data() + text.size(), value);
    // A number too large for int also ends up here and counts as not there.
    if (ec != std::errc())
        return false;
    pos = static_cast<std::size_t>(end - text.data());
    return true;
}

// Up to `count` integers read one after the other, stopping at the first that is not there.
std::vector<int> ReadInts(std::string_view text, std::size_t count)
{
    std::vector<int> out;
    std::size_t pos = 0;
    int v = 0;
    while (out.size() < count && ReadInt(text, pos, v))
        out.push_back(v);
    return out;
}

std::string ColorText(ColorRef c)
{
    // Three ints of at most 11 characters, two blanks and the final zero need 36 bytes.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d %d %d", RedOf(c), GreenOf(c), BlueOf(c));
    return buf;
}

}  // namespace

ColorRef GetProfileColor(const Profile& profile, const std::string& section, const std::string& entry,
                         ColorRef def)
{
    // The default goes in as text, so a missing entry takes the same path as a stored colour.
    const auto v = ReadInts(profile.GetString(section, entry, ColorText(def)), 3);
    if (v.size() < 3)
        return def;
    // The mask keeps odd stored numbers in range: 300 becomes 44 and -1 becomes 255.
    return Rgb(v[0] & 0xFF, v[1] & 0xFF, v[2] & 0xFF);
}

void WriteProfileColor(Profile& profile, const std::string& section, const std::string& entry, ColorRef color)
{
    profile.WriteString(section, entry, ColorText(color));
}

bool GetProfileRect(const Profile& profile, const std::string& section, const std::string& entry, Rect& rect)
{
    const std::string text = profile.GetString(section, entry, {});
    if (text.empty())
        return false;
    const auto v = ReadInts(text, 4);
    if (v.size() < 4)
        return false;
    rect = {v[0], v[1], v[2], v[3]};
    return true;
}

void WriteProfileRect(Profile& profile, const std::string& section, const std::string& entry, const Rect& rect)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %d %d %d", rect.left, rect.top, rect.right, rect.bottom);
    profile.WriteString(section, entry, buf);
}

// On false `rect` may already hold the stored off-screen rectangle, so a caller must set its
// default place after the call, not before.
bool GetProfileVisibleRect(const Profile& profile, const std::string& section, const std::string& entry,
                           Rect& rect, const Rect& screen)
{
    if (!GetProfileRect(profile, section, entry, rect))
        return false;
    constexpr int kMargin = 15;
    // A screen of (0, 0, 1919, 1079) shrinks to (15, 15, 1904, 1064): a window whose left edge is
    // 1903 still passes, one at 1904 does not.
    const Rect inner{screen.left + kMargin, screen.top + kMargin, screen.right - kMargin, screen.bottom - kMargin};
    return rect.Intersects(inner);
}

bool GetProfileIntArray(const Profile& profile, const std::string& section, const std::string& entry,
                        std::span<int> values, int def)
{
    const std::string text = profile.GetString(section, entry, {});
    if (text.empty()) {
        for (int& v : values)
            v = def;
        return false;
    }
    std::string_view rest = text;
    bool ranOut = false;
    // "5  7" read into three values gives 5, 0, 7, as the doubled blank makes an empty token.
    for (int& v : values) {
        v = 0;
        if (ranOut)
            continue;
        const auto blank = rest.find(' ');
        const std::string_view token = rest.substr(0, blank);
        std::size_t pos = 0;
        int n = 0;
        // Digits at the start of a token are enough: "12x" gives 12, "x" leaves 0.
        if (ReadInt(token, pos, n))
            v = n;
        // The last token stays in `rest`, so without the flag it would be read again for each
        // remaining value.
        if (blank == std::string_view::npos)
            ranOut = true;
        else
            rest.remove_prefix(blank + 1);
    }
    return true;
}

void WriteProfileIntArray(Profile& profile, const std::string& section, const std::string& entry,
                          std::span<const int> values)
{
    std::string text;
    // An empty list is stored as an empty text, which GetProfileIntArray treats like a missing
    // entry.
    for (int v : values) {
        text += std::to_string(v);
        text += ' ';
    }
    profile.WriteString(section, entry, text);
}

bool GetProfileLogFont(const Profile& profile, const std::string& section, const std::string& entry,
                       LogFont& font)
{
    const auto bytes = profile.GetBinary(section, entry);
    if (!bytes)
        return false;
    font.FromBytes(bytes->data(), bytes->size());
    return true;
}

void WriteProfileLogFont(Profile& profile, const std::string& section, const std::string& entry,
                         const LogFont& font)
{
    const auto b = font.ToBytes();
    profile.WriteBinary(section, entry, std::vector<std::uint8_t>(b.begin(), b.end()));
}

bool GetProfileBool(const Profile& profile, const std::string& section, const std::string& entry, bool def)
{
    // Any stored integer but 0 counts as true.
    return profile.GetInt(section, entry, def ? 1 : 0) != 0;
}

void WriteProfileBool(Profile& profile, const std::string& section, const std::string& entry, bool value)
{
    profile.WriteInt(section, entry, value ? 1 : 0);
}

}  // namespace quon
