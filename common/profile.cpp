/*
 * Keeps settings in one ordered map keyed by the pair of section and entry, each value a variant
 * of integer, text or bytes. Reads go through Find and then convert from whatever kind was written
 * last. Writes replace both the value and its kind, so an entry may change from text to integer
 * without a removal first.
 */
#include "common/profile.h"

#include <charconv>

namespace quon {

// The pointer leads into the map: a later write changes the value behind it, and removing the
// entry leaves it dangling.
const MemoryProfile::Value* MemoryProfile::Find(const std::string& section, const std::string& entry) const
{
    auto it = m_values.find({section, entry});
    return it == m_values.end() ? nullptr : &it->second;
}

bool MemoryProfile::HasEntry(const std::string& section, const std::string& entry) const
{
    return Find(section, entry) != nullptr;
}

int MemoryProfile::GetInt(const std::string& section, const std::string& entry, int def) const
{
    const Value* v = Find(section, entry);
    if (!v)
        return def;
    if (const int* i = std::get_if<int>(v))
        return *i;
    // A text that is a whole number reads as that number, as a text-based settings file would give it.
    if (const std::string* s = std::get_if<std::string>(v)) {
        int value = 0;
        const char* end = s->data() + s->size();
        auto [p, ec] = std::from_chars(s->data(), end, value);
        // The whole text must be consumed: "12" gives 12, while "12 ", "+5" and a number too large
        // for int give `def`.
        if (ec == std::errc() && p == end && !s->empty())
            return value;
    }
    return def;
}

void MemoryProfile::WriteInt(const std::string& section, const std::string& entry, int value)
{
    m_values[{section, entry}] = value;
}

std::string MemoryProfile::GetString(const std::string& section, const std::string& entry,
                                     const std::string& def) const
{
    const Value* v = Find(section, entry);
    if (!v)
        return def;
    if (const std::string* s = std::get_if<std::string>(v))
        return *s;
    if (const int* i = std::get_if<int>(v))
        return std::to_string(*i);
    // Only bytes are left here; a kind added to Value without its own branch above would make
    // std::get throw.
    const auto& b = std::get<std::vector<std::uint8_t>>(*v);
    return std::string(b.begin(), b.end());
}

void MemoryProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value)
{
    m_values[{section, entry}] = value;
}

std::optional<std::vector<std::uint8_t>> MemoryProfile::GetBinary(const std::string& section,
                                                                  const std::string& entry) const
{
    const Value* v = Find(section, entry);
    if (!v)
        return std::nullopt;
    if (const auto* b = std::get_if<std::vector<std::uint8_t>>(v))
        return *b;
    // An integer becomes its decimal digits: 12 gives the two bytes '1' and '2', not its bytes in
    // memory.
    const std::string s = GetString(section, entry, {});
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

void MemoryProfile::WriteBinary(const std::string& section, const std::string& entry,
                                const std::vector<std::uint8_t>& value)
{
    m_values[{section, entry}] = value;
}

void MemoryProfile::RemoveEntry(const std::string& section, const std::string& entry)
{
    m_values.erase({section, entry});
}

void MemoryProfile::RemoveSection(const std::string& section)
{
    // The empty entry name sorts first, so the walk starts at the section's first key and ends
    // where another section begins.
    auto it = m_values.lower_bound({section, std::string()});
    while (it != m_values.end() && it->first.first == section)
        it = m_values.erase(it);
}

}  // namespace quon
