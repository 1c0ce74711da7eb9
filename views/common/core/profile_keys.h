#pragma once
// A view's stored look as one table: each row a profile key, the settings field it fills, its default and
// whether it is read, written or both. One function reads a table, one writes it in the table's order.
#include "views/common/core/profile_section.h"

#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

namespace quon {

struct SystemColors;

enum class KeyUse { Both, ReadOnly, WriteOnly };

template <class S>
struct ProfileKey {
    // The field: an int, a bool (stored 0/1), a colour (stored as text) or a font.
    using Field = std::variant<int& (*)(S&), bool& (*)(S&), ColorRef& (*)(S&), LogFont& (*)(S&)>;

    const char* key;
    Field field;
    // An int or bool field's default; a font's point size for the default bold font.
    int def = 0;
    // A colour field's default, unless it is one of the system colours.
    ColorRef color = 0;
    ColorRef SystemColors::*systemColor = nullptr;
    KeyUse use = KeyUse::Both;
    // A ColorRef-typed field that holds a number (bit flags) and is stored as one.
    bool number = false;
};

template <class S, class Colors>
void ReadProfileKeys(const ProfileSectionReader& r, std::span<const ProfileKey<S>> keys, S& settings,
                     const Colors& system, int dpi)
{
    for (const ProfileKey<S>& k : keys) {
        if (k.use == KeyUse::WriteOnly)
            continue;
        std::visit(
            [&](auto at) {
                auto& v = at(settings);
                using T = std::remove_reference_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>)
                    v = r.Bool(k.key, k.def != 0);
                else if constexpr (std::is_same_v<T, int>)
                    v = r.Int(k.key, k.def);
                else if constexpr (std::is_same_v<T, LogFont>)
                    v = r.Font(k.key, k.def, dpi);
                else if (k.number)
                    v = static_cast<ColorRef>(r.Int(k.key, k.def));
                else
                    v = r.Color(k.key, k.systemColor ? system.*k.systemColor : k.color);
            },
            k.field);
    }
}

template <class S>
void WriteProfileKeys(ProfileSectionWriter& w, std::span<const ProfileKey<S>> keys, const S& settings)
{
    // The getters hand out the fields for reading and writing alike; nothing is written through them here.
    S& s = const_cast<S&>(settings);
    for (const ProfileKey<S>& k : keys) {
        if (k.use == KeyUse::ReadOnly)
            continue;
        std::visit(
            [&](auto at) {
                const auto& v = at(s);
                using T = std::remove_cvref_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>)
                    w.Bool(k.key, v);
                else if constexpr (std::is_same_v<T, int>)
                    w.Int(k.key, v);
                else if constexpr (std::is_same_v<T, LogFont>)
                    w.Font(k.key, v);
                else if (k.number)
                    w.Int(k.key, static_cast<int>(v));
                else
                    w.Color(k.key, v);
            },
            k.field);
    }
}

}  // namespace quon
