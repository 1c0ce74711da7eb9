/*
 * Builds pen and brush values for channels, background and cursors, passing each colour through
 * the current colour mode. Channel pens are stored in the group's records, the others in the
 * object. Mode, background colour and cursor settings must be set before the Create calls, since
 * later changes do not reach values already built.
 */
#include "views/common/core/wave_pens.h"

#include "common/color_font.h"

namespace quon {

ColorRef WavePens::MapColor(ColorRef color, std::uint8_t useMono, ColorRef mono) const
{
    switch (colorMode_) {
    case kColorModeGray:
        return ColorToGray(color);
    case kColorModeMono:
        return useMono ? mono : kWhite;
    default:
        return color;
    }
}

namespace {

template <typename Records>
void BuildPens(const WavePens& pens, Records& records, std::uint32_t count)
{
    // The second bound keeps a count larger than the array from running past its end.
    for (std::uint32_t i = 0; i < count && i < records.size(); ++i) {
        CChDispInfo& r = records[i];
        const ColorRef c = pens.MapColorOrBlack(r.color);
        r.pen = PenValue::MakeSolid(r.lineWidth, c);
        r.brush = BrushValue::MakeSolid(c);
    }
}

template <typename Records>
void ClearPens(Records& records)
{
    for (CChDispInfo& r : records) {
        r.pen = {};
        r.brush = {};
    }
}

}  // namespace

void WavePens::CreateChannelPens(WaveGroup& group) const
{
    BuildPens(*this, group.analog, group.analogCount);
    BuildPens(*this, group.pulse, group.pulseCount);
    BuildPens(*this, group.logic, group.logicCount);
}

void WavePens::DeleteChannelPens(WaveGroup& group)
{
    ClearPens(group.analog);
    ClearPens(group.pulse);
    ClearPens(group.logic);
}

void WavePens::CreateBkgBrush()
{
    bkgBrush_ = BrushValue::MakeSolid(MapColor(waveBkgColor_, 0, kWhite));
}

void WavePens::CreateCursorAndGridPens()
{
    const CursorLineSettings& s = cursor_[0];
    for (int i = 0; i < 2; ++i) {
        // XOR-ing this value onto the background gives the cursor colour back, since (c ^ b) ^ b =
        // c. Mapping comes afterwards, so the identity holds for unmapped colours.
        const ColorRef base = s.style ? (s.color ^ waveBkgColor_) : s.color;
        cursorPen_[i] = PenValue::MakeSolid(s.style ? s.width : 1, MapColorOrBlack(base));
        const ColorRef dot = MapColorOrBlack(s.color);
        cursorDotPen_[i][0] = PenValue::MakePattern(dot, {2, 2});
        cursorDotPen_[i][1] = PenValue::MakePattern(dot, {2, 1, 1});
    }
}

void WavePens::DeleteCursorAndGridPens()
{
    cursorPen_ = {};
    cursorDotPen_ = {};
}

}  // namespace quon
