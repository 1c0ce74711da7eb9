#pragma once
// Pens and brushes as plain values: the headless code decides colour, width and dash pattern, and the
// widget layer turns them into QPen/QBrush when it draws.
#include "common/color.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace quon {

enum class PenStyle : std::uint8_t {
    Solid,
    Pattern,  // user dash pattern in pixels (on, off, on, ...)
};

struct PenValue {
    bool created = false;
    PenStyle style = PenStyle::Solid;
    int width = 0;
    ColorRef color = 0;
    std::array<std::uint8_t, 4> pattern{};
    int patternLength = 0;

    static PenValue MakeSolid(int width, ColorRef color)
    {
        PenValue p;
        p.created = true;
        p.width = width;
        p.color = color;
        return p;
    }
    static PenValue MakePattern(ColorRef color, std::initializer_list<std::uint8_t> onOff)
    {
        PenValue p;
        p.created = true;
        p.style = PenStyle::Pattern;
        p.width = 1;
        p.color = color;
        for (auto v : onOff)
            if (p.patternLength < static_cast<int>(p.pattern.size()))
                p.pattern[p.patternLength++] = v;
        return p;
    }
    friend bool operator==(const PenValue&, const PenValue&) = default;
};

struct BrushValue {
    bool created = false;
    ColorRef color = 0;

    static BrushValue MakeSolid(ColorRef color) { return BrushValue{true, color}; }
    friend bool operator==(const BrushValue&, const BrushValue&) = default;
};

}  // namespace quon
