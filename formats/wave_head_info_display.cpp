// The colour, shown state and graph each channel had on the recorder's screen, and format 14's XY pairs,
// so that a file first appears as the instrument showed it.
#include <array>
#include <cmath>
#include <string_view>

#include "common/number_parse.h"
#include "common/wave_color_palette.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;

namespace {

// Colours keep red in the lowest byte and blue in the third, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kBlue = 0xFF0000;

// The waveform palette followed by four more system colours; format 8 indexes all 20.
constexpr std::array<ColorRef, 20> kBasicPalette = [] {
    std::array<ColorRef, 20> p{};
    for (std::size_t i = 0; i < WaveColorPalette.size(); ++i)
        p[i] = WaveColorPalette[i];
    // These four have fixed places, so only entries 0 to 15 of the copied palette survive. A
    // palette of more than 20 entries would fail to build, because the array is filled at compile
    // time.
    p[16] = 0xA4A0A0;
    p[17] = 0xC0C0C0;
    p[18] = 0xFFFFFF;
    p[19] = 0x000000;
    return p;
}();

constexpr std::array<ColorRef, 16> kGradedPalette = {
    0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x0000C8, 0x00C800,
    0xC80000, 0xC8C800, 0xC800C8, 0x00C8C8, 0x0000A0, 0x00A000, 0xA00000, 0xA0A000};

// A colour cell holding this value counts as no choice: IsXyColorSet answers false and GetXyColor
// puts a palette colour in its place.
constexpr ColorRef kXyColorUnset = 0x686868;

// The second modulo brings negative indexes into range: -1 with modulo 16 gives -1, then 15. The
// modulo must lie between 1 and 20, the size of the palette.
ColorRef Basic(int index, int modulo)
{
    return kBasicPalette[static_cast<std::size_t>((index % modulo + modulo) % modulo)];
}

// Format 14 cycles through the first 15 graded colours for channels shown in their default colour.
ColorRef Graded15(int index)
{
    // Index 15 wraps to entry 0 and -1 to entry 14; the sixteenth colour is reached only through a
    // modulo of 16.
    return kGradedPalette[static_cast<std::size_t>((index % 15 + 15) % 15)];
}

// Graph cells of format 14 read "G-3": the number after the first two characters, counted from 1.
// A graph number as a cell states it, counted from 0: one of the graphs a layout can have, else the first.
// The views add to it and index by it; a damaged cell ("2147483647") must not reach them.
int BoundedGraph(std::int64_t graph)
{
    return graph >= 0 && graph < kGraphCount ? static_cast<int>(graph) : 0;
}

// "G-3" gives 3 - 1 = 2. "G-0" gives -1, which BoundedGraph turns into graph 0, and a text of two
// characters or fewer is graph 0 as well.
int Format14GraphNumber(const std::string& text)
{
    return text.size() > 2 ? BoundedGraph(LeadingInt(std::string_view(text).substr(2)) - 1) : 0;
}

// A ratio cell: a number or a fraction a/b; 1.0 for none, zero or a zero divisor.
double VerticalRatio(std::string_view text)
{
    std::size_t used = 0;
    double value = ParseLeadingDouble(text, '.', &used);
    // The count of characters read shows where the number ended: for "1/2" it is 1, the slash
    // stands there, and the result is 1 / 2 = 0.5.
    if (used < text.size() && text[used] == '/') {
        const double divisor = ParseLeadingDouble(text.substr(used + 1), '.');
        // A zero divisor becomes 0.0 here so that the final test, which also catches infinities,
        // turns it into 1.0.
        value = divisor != 0.0 ? value / divisor : 0.0;
    }
    return value != 0.0 && std::isfinite(value) ? value : 1.0;
}

// The "HX01"/"HX02" block of XY pair i and the pair's first cell.
BlockBytes XyBlock(const CWaveHeadInfo& h, int i)
{
    return h.Blocks.Block(BlockGroup::Extension, i < 4 ? 0 : 1);
}

// Each block holds four pairs of eight cells, starting at cell 6. Items 0 and 1 are the two
// channels, 2 the colour, 3 the draw setting and 4 the graph; item 3 of pair 5 is cell 8 * 1 + 6 +
// 3 = 17.
int XyCell(int i, int item)
{
    return 8 * (i % 4) + 6 + item;
}

// XyBlock and XyCell do no range check of their own, so a caller has to pass this test or an equal
// one first.
bool IsXyPair(const CWaveHeadInfo& h, int i)
{
    return h.Format == DataFormat14 && i >= 0 && i < 8;
}

}  // namespace

ColorRef GradedPaletteColor(int index)
{
    return kGradedPalette[static_cast<std::size_t>((index % 16 + 16) % 16)];
}

// ---- Colours ----

ColorRef CWaveHeadInfo::GetChannelColor(int ch) const
{
    switch (Format) {
    case DataFormat0:
        return ch == 0 ? kRed : kBlue;
    case DataFormat1:
    case DataFormat2:
    case DataFormat3:
    case DataFormat9:
    case DataFormat10:
    case DataFormat13:
        return GetCellColor(ChannelBlock(ch), 30);
    case DataFormat8:
        // The palette has 20 entries; further channels take them again.
        return Basic(ch, static_cast<int>(kBasicPalette.size()));
    case DataFormat11:
        // Format 11 keeps the colour of its calculation channels, numbered from 256, in cell 3
        // instead of 30.
        return GetCellColor(ChannelBlock(ch), ch >= 256 ? 3 : 30);
    case DataFormat14: {
        const auto color = ParseCellColor(ChannelBlock(ch), IsCalcChannel(ch) ? 3 : 30);
        // This test comes before the shown state, so a channel without a readable colour is red
        // even when it is hidden; a hidden one with a readable colour takes its default from
        // Graded15.
        if (!color)
            return kRed;
        return IsChannelDisplayOn(ch) ? *color : Graded15(ch);
    }
    default:
        return Basic(ch, 16);
    }
}

ColorRef CWaveHeadInfo::GetPulseColor(int p) const
{
    if (Format == DataFormat3)
        return GetCellColor(UnitBlock(p), 30);
    if (Format == DataFormat14)
        return GetCellTrimmed(UnitBlock(p), 28) == "OFF" ? Graded15(p) : GetCellColor(UnitBlock(p), 30);
    return kRed;
}

// Logic channel n is bit n % 4 of unit n / 4, so channel 6 is bit 2 of unit 1 and its colour is in
// cell 9. Format 3 has one block for 16 channels instead, where channel 10 uses cell 17. Format 8
// colours by unit, so the four bits of a unit share one colour.
ColorRef CWaveHeadInfo::GetLogicColor(int n) const
{
    const int u = n / 4;
    const int b = n % 4;
    switch (Format) {
    case DataFormat0:
        return n < 4 ? kRed : kBlue;
    case DataFormat1:
    case DataFormat2:
    case DataFormat10:
        return IsLogicChannelDisplayOn(n) ? GetCellColor(LogicBlock(u), 7 + b) : kRed;
    case DataFormat3:
        return n >= 0 && n < 16 && IsLogicChannelDisplayOn(n) ? GetCellColor(LogicBlock(0), 7 + n) : kRed;
    case DataFormat8:
        return Basic(u, static_cast<int>(kBasicPalette.size()));
    case DataFormat9:
    case DataFormat11:
    case DataFormat13:
        return GetCellColor(LogicBlock(u), 7 + b);
    case DataFormat14:
        return IsLogicChannelDisplayOn(n) ? GetCellColor(LogicBlock(u), 7 + b) : Graded15(n);
    default:
        return kRed;
    }
}

// ---- Shown flags ----

bool CWaveHeadInfo::IsChannelDisplayOn(int ch) const
{
    switch (Format) {
    case DataFormat0:
    case DataFormat8:
    case DataFormat13:
        return IsAnalogChannelSaved(ch);
    case DataFormat1:
    case DataFormat2:
    case DataFormat3:
    case DataFormat10:
        // A blank hides the channel; an empty cell leaves it shown.
        return GetCellText(ChannelBlock(ch), 42).substr(0, 1) != " ";
    case DataFormat14:
        // Channels 246 to 252 stay hidden in format 14 whatever their cell says.
        return GetCellText(ChannelBlock(ch), 28) != "OFF" && !(ch >= 246 && ch <= 252);
    default:
        return true;
    }
}

bool CWaveHeadInfo::IsLogicChannelDisplayOn(int n) const
{
    // The format 3 branch tests only the upper limit before it indexes its flags, so a negative
    // number must be turned away here.
    if (n < 0)
        return false;
    const int u = n / 4;
    const int b = n % 4;
    switch (Format) {
    case DataFormat0:
        return true;
    case DataFormat1:
    case DataFormat2:
    case DataFormat9:
    case DataFormat10:
    case DataFormat11:
    case DataFormat13:
    case DataFormat14: {
        // The cell has one character per bit: "1010" in unit 1 shows channels 4 and 6. A bit past
        // the end of a short text is hidden.
        const std::string flags = GetCellText(LogicBlock(u), 6);
        return static_cast<std::size_t>(b) < flags.size() && flags[static_cast<std::size_t>(b)] == '1';
    }
    case DataFormat3: {
        const std::string flags = GetCellText(LogicBlock(0), 23);
        // All 16 flags share one text here. If it is shorter than 16 characters, or the channel is
        // above 15, the saved state decides instead.
        if (n <= 15 && flags.size() > 15)
            return flags[static_cast<std::size_t>(n)] == '1';
        return IsLogicChannelSaved(n);
    }
    case DataFormat8:
        return IsLogicChannelSaved(n);
    default:
        return false;
    }
}

bool CWaveHeadInfo::IsPulseDisplayOn(int p) const
{
    if (Format == DataFormat3)
        return true;
    return Format == DataFormat14 && GetCellTrimmed(UnitBlock(p), 28) != "OFF";
}

// ---- Vertical ratio ----

double CWaveHeadInfo::GetChannelVerticalRatio(int ch) const
{
    if (Format == DataFormat0 || IsVariable(ch))
        return 1.0;
    return VerticalRatio(GetCellTrimmed(ChannelBlock(ch), 29));
}

double CWaveHeadInfo::GetPulseVerticalRatio(int p) const
{
    if (Format == DataFormat3 || (Format == DataFormat14 && !IsPulseVariable(p)))
        return VerticalRatio(GetCellTrimmed(UnitBlock(p), 29));
    return 1.0;
}

// ---- Graphs ----

int CWaveHeadInfo::GetChannelGraphNumber(int ch) const
{
    const auto block = ChannelBlock(ch);
    switch (Format) {
    case DataFormat1:
    case DataFormat10:
        return BoundedGraph(GetCellInt(block, 31));
    case DataFormat2:
    case DataFormat3:
    case DataFormat9:
    case DataFormat11:
    case DataFormat13:
        // Formats 1 and 10 count graphs from 0, these from 1, so a cell of 3 means graph 2 here.
        // Widening to 64 bits before the subtraction keeps the lowest int from overflowing.
        return BoundedGraph(std::int64_t{GetCellInt(block, 31)} - 1);
    case DataFormat14:
        return Format14GraphNumber(GetCellTrimmed(block, 31));
    default:
        return 0;
    }
}

int CWaveHeadInfo::GetPulseGraphNumber(int p) const
{
    return Format == DataFormat14 ? Format14GraphNumber(GetCellTrimmed(UnitBlock(p), 31)) : 0;
}

int CWaveHeadInfo::GetLogicGraphNumber(int unit) const
{
    const std::int64_t cell = GetCellInt(LogicBlock(unit), 5);
    if (IsOneOf(Format, {1, 2, 9, 10, 13, 14}))
        return BoundedGraph(cell - 1);
    if (Format == DataFormat11)
        return BoundedGraph(cell);
    return Format == DataFormat8 ? unit : 0;
}

std::string CWaveHeadInfo::GetLogicPositionText(int unit) const
{
    if (IsOneOf(Format, {1, 2, 9, 10, 13, 14}))
        return GetCellTrimmed(LogicBlock(unit), 5);
    if (Format == DataFormat11)
        return GetCellTrimmed(LogicBlock(unit), 5) + "%";
    return Format == DataFormat8 ? std::to_string(unit + 1) : "-";
}

// ---- Format-14 XY pairs ----

int CWaveHeadInfo::GetXyChannelRef(int i, bool y) const
{
    if (!IsXyPair(*this, i))
        return 0;
    const std::string text = GetCellTrimmed(XyBlock(*this, i), XyCell(i, y ? 1 : 0));
    // At least two characters are needed, because substr(2) below throws on a shorter text.
    if (text.size() <= 1)
        return 0;
    if (text[0] == 'P') {
        // Pulse channels count from 1 in the cell and from 0 in the result: "P3" gives 2 with
        // kXyPulseFlag set, which tells it apart from analog channel 2.
        const auto channel = LeadingInt(std::string_view(text).substr(1));
        return channel >= 1 && channel <= kPulseChannelCount ? static_cast<int>(channel - 1) | kXyPulseFlag : 0;
    }
    if (text[0] == 'W' || text[0] == 'Z')
        return 0;
    const auto unit = LeadingInt(std::string_view(text).substr(0, 1));
    const auto channel = LeadingInt(std::string_view(text).substr(2));
    if (unit < 1 || channel < 1)
        return 0;
    // Units have 15 channels, so "2-5" gives 1 * 15 + 4 = 19. Unit 1, channel 1 gives 0, the same
    // answer as a cell that names no usable channel, so callers can't take 0 as a failure.
    return static_cast<int>(((unit - 1) * 15 + (channel - 1)) & 0xFFFF);
}

int CWaveHeadInfo::GetXyGraphNumber(int i) const
{
    return IsXyPair(*this, i) ? Format14GraphNumber(GetCellTrimmed(XyBlock(*this, i), XyCell(i, 4))) : 0;
}

int CWaveHeadInfo::GetXyDrawSetting(int i) const
{
    if (Format != DataFormat14 || i < 0)
        return 0;
    // Pairs above 7 have no cells, so their setting cycles through 0 to 3: pair 9 gets 1. This is
    // why the method doesn't use IsXyPair, which would refuse them.
    if (i > 7)
        return i % 4;
    const std::string text = GetCellTrimmed(XyBlock(*this, i), XyCell(i, 3));
    return text.size() > 1 ? static_cast<int>(LeadingInt(std::string_view(text).substr(1))) : 0;
}

bool CWaveHeadInfo::IsXyColorSet(int i) const
{
    return IsXyPair(*this, i) && GetCellColor(XyBlock(*this, i), XyCell(i, 2)) != kXyColorUnset;
}

ColorRef CWaveHeadInfo::GetXyColor(int i) const
{
    if (!IsXyPair(*this, i))
        return kRed;
    const ColorRef color = GetCellColor(XyBlock(*this, i), XyCell(i, 2));
    // A pair without its own colour takes the graded colour of its number, so pair 2 gets
    // 0xFF0000.
    return color == kXyColorUnset ? kGradedPalette[static_cast<std::size_t>(i % 16)] : color;
}

}  // namespace quon
