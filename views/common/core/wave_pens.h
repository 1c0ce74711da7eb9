#pragma once
// The colour mode of a waveform view (0 colour, 1 grey, 2 monochrome) and the pens and brushes built
// through it. Every colour a view draws passes through MapColor when its object is built, so a change of
// mode takes effect when the objects are rebuilt.
#include "common/color.h"
#include "views/common/core/pen_values.h"
#include "views/common/core/wave_group.h"

#include <array>
#include <cstdint>

namespace quon {

constexpr int kColorModeColor = 0;
constexpr int kColorModeGray = 1;
constexpr int kColorModeMono = 2;

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0;

// Line settings of one cursor pair (A and B share them): style 0 draws a 1-pixel line in the cursor colour,
// any other style a line of the given width XOR-ed with the waveform background.
struct CursorLineSettings {
    int type = 1;
    int style = 0;
    int width = 1;
    ColorRef color = Rgb(255, 255, 0);
};

class WavePens {
public:
    int ColorMode() const { return colorMode_; }
    void SetColorMode(int mode) { colorMode_ = mode; }

    // The colour as drawn: mode 1 its grey, mode 2 `mono` when useMono is set, else white.
    ColorRef MapColor(ColorRef color, std::uint8_t useMono, ColorRef mono) const;
    // As MapColor, with monochrome giving black: lines and waveforms.
    ColorRef MapColorOrBlack(ColorRef color) const { return MapColor(color, 1, kBlack); }

    // Pen and brush of every record within the group's counts.
    void CreateChannelPens(WaveGroup& group) const;
    // Clears the pens and brushes of every record of the group, used or not.
    static void DeleteChannelPens(WaveGroup& group);

    ColorRef WaveBkgColor() const { return waveBkgColor_; }
    void SetWaveBkgColor(ColorRef color) { waveBkgColor_ = color; }
    // Graph background: the waveform background, grey in mode 1, white in mode 2.
    void CreateBkgBrush();
    void DeleteBkgBrush() { bkgBrush_ = {}; }
    const BrushValue& BkgBrush() const { return bkgBrush_; }

    // Window background (the system's button face); the off-screen image is cleared with it.
    ColorRef WindowBkgColor() const { return windowBkgColor_; }
    void SetWindowBkgColor(ColorRef color)
    {
        windowBkgColor_ = color;
        windowBkgBrush_ = BrushValue::MakeSolid(color);
    }
    const BrushValue& WindowBkgBrush() const { return windowBkgBrush_; }

    // Cursor line settings: 0 the time cursors, 1 the volt cursors.
    CursorLineSettings& CursorSettings(int family) { return cursor_[family ? 1 : 0]; }
    const CursorLineSettings& CursorSettings(int family) const { return cursor_[family ? 1 : 0]; }
    // For cursors A (0) and B (1): one solid pen and two dotted pens ({2, 2} and {2, 1, 1}), built from the
    // time-cursor settings.
    void CreateCursorAndGridPens();
    void DeleteCursorAndGridPens();
    const PenValue& CursorPen(int cursor) const { return cursorPen_[cursor ? 1 : 0]; }
    const PenValue& CursorDotPen(int cursor, int which) const { return cursorDotPen_[cursor ? 1 : 0][which ? 1 : 0]; }

private:
    int colorMode_ = kColorModeColor;
    ColorRef waveBkgColor_ = 0;
    ColorRef windowBkgColor_ = 0;
    BrushValue bkgBrush_;
    BrushValue windowBkgBrush_;
    std::array<CursorLineSettings, 2> cursor_{};
    std::array<PenValue, 2> cursorPen_{};
    std::array<std::array<PenValue, 2>, 2> cursorDotPen_{};
};

}  // namespace quon
