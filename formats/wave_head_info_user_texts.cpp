// Texts the user typed on the recorder (title, channel, logic and pulse comments, scaling units) and the
// recorder's own scaling settings, with the instruments' unit codes turned into escapes.
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/header_text_helpers.h"
#include "formats/unit_escape.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;
using namespace header_text;

namespace {

// Reads texts and scaling settings straight from the header's blocks on each call, without
// changing the records. The getters switch on Format to find a cell, a fixed byte field or a
// sub-chunk, and pass most texts through DecodeUnitText, which alters them only for the formats it
// lists. Format 14 looks in the second parameter blocks first and takes the text cell only when
// the block is absent, so an empty text in a present block stays empty. IsScalingOn decides
// whether ratio and offset cells count, except for format 14's analog channels.
constexpr std::size_t kChunkTextMax = 80;

bool IsGpsSlot(int ch)
{
    return ch >= 240 && ch <= 255;
}

// Format 14 keeps per-channel texts in its second parameter blocks: group (slot mod 15), block slot / 15.
int Format14ChannelParameter(int slot)
{
    // Slot 17 has remainder 2 and quotient 1, which gives block 14 * 2 + 1 = 29.
    return 14 * (slot % 15) + slot / 15;
}

// The untrimmed text at `offset` of a second parameter block, when that block is present.
std::optional<std::string> ParameterText(const CWaveHeadInfo& h, int slot, std::size_t offset)
{
    // No value means that the block is absent, which is different from an empty text; callers rely
    // on this to decide whether to fall back to a cell.
    if (slot < 0 || !h.Blocks.Has(BlockGroup::Parameter2, slot))
        return std::nullopt;
    return BlockText(h.Parameter2Block(slot), offset);
}

// The channel's "SXACAWMN" sub-chunk, or the calculation channel's "SXEEWCST" one, when its flags are set.
SubChunkView Format9ChannelChunk(const CWaveHeadInfo& h, int ch)
{
    // Channel 35 is looked up as unit 2, channel 3.
    const SubChunkView sub(ch < 256 ? h.FindWaveInfoSubChunk("SXACAWMN", ch / 16, ch % 16) : h.FindCalcChannelChunk(ch));
    return sub.FlagsSet() ? sub : SubChunkView({});
}

// A scaling value as the header writes it: a cell, or format 8's stored single as "%.4e".
std::string HeaderScalingValueText(const CWaveHeadInfo& h, int ch, int cell, int format0Cell, std::size_t format8Offset)
{
    if (IsOneOf(h.Format, {1, 2, 3, 9, 10, 11, 13, 14}))
        return GetCellTrimmed(h.ChannelBlock(ch), cell);
    if (h.Format == DataFormat0)
        return GetCellTrimmed(h.ChannelBlock(ch), format0Cell);
    // The range test comes before the cast, which would turn a negative channel into a huge
    // offset. Singles are 4 bytes apart, so the ratio of channel 3 stands at 1018 + 12 = 1030.
    if (h.Format == DataFormat8 && ch >= 0 && ch < kAnalogSlotCount) {
        const auto value = ReadBigEndian<float>(h.Blocks.Format8Header(), format8Offset + 4 * static_cast<std::size_t>(ch));
        return value ? Exponent4Text(*value) : std::string();
    }
    return {};
}

}  // namespace

// ---- Unit escapes ----

std::string CWaveHeadInfo::DecodeUnitText(std::string_view text) const
{
    // Formats outside the list get their text back unchanged. That includes 13, although several
    // getters below pass its texts through here.
    if (IsOneOf(Format, {1, 2, 3, 8, 10, 11, 14}))
        return DecodeUnitCodes(text);
    return std::string(text);
}

std::string CWaveHeadInfo::SimplifyUnitEscapes(std::string_view text) const
{
    // Format 9 is listed here but not in DecodeUnitText: its texts are not decoded, yet their
    // escapes are simplified.
    if (IsOneOf(Format, {1, 2, 3, 8, 9, 10, 11, 14}))
        return SimplifyEscapes(text, Format == DataFormat14);
    return std::string(text);
}

// ---- Title and comments ----

std::string CWaveHeadInfo::GetTitleCommentText() const
{
    // Comes before the format switch, so a comment setting of OFF hides the title in all formats.
    if (GetCommentSettingText() == "OFF")
        return {};
    switch (Format) {
    case DataFormat0:
        return GetCellTrimmed(FirstBlock(), 24);
    case DataFormat8:
        return FixedText(Blocks.Format8Header(), 47, 20);
    case DataFormat9:
        return SubChunkView(FindWaveInfoSubChunk("SX__SYS", 0, 0)).Text(23, kChunkTextMax);
    case DataFormat14:
        return DecodeUnitText(Blocks.Has(BlockGroup::Parameter, 2) ? BlockText(ParameterBlock(2), 16)
                                                                   : GetCellTrimmed(FirstBlock(), 29));
    case DataFormat1:
    case DataFormat2:
    case DataFormat10:
    case DataFormat11:
    case DataFormat13:
        return DecodeUnitText(GetCellTrimmed(FirstBlock(), 29));
    default:
        return {};
    }
}

std::string CWaveHeadInfo::GetChannelCommentText(int ch) const
{
    // Rules out negative channels before they are cast for the byte offsets below.
    if (ch < 0 || ch >= kAnalogSlotCount)
        return {};
    switch (Format) {
    case DataFormat0:
        return FixedText(ParameterBlock(0), 445 + 12 * static_cast<std::size_t>(ch), 12);
    case DataFormat1:
    case DataFormat2:
    case DataFormat3:
    case DataFormat10:
    case DataFormat13:
        return HasChannelBlock(ch) ? DecodeUnitText(GetCellTrimmed(ChannelBlock(ch), 17)) : std::string();
    case DataFormat11:
        return ch <= 255 && HasChannelBlock(ch) ? DecodeUnitText(GetCellTrimmed(ChannelBlock(ch), 17)) : std::string();
    case DataFormat9:
        return Format9ChannelChunk(*this, ch).Text(ch < 256 ? 107 : 162, kChunkTextMax);
    case DataFormat14: {
        std::optional<std::string> text;
        // Channels from 256 do not follow Format14ChannelParameter. The first eight use block 10
        // of their group and the rest block 11, where the comment starts at byte 128 instead of
        // 32. Channel 266 reads block 14 * 2 + 11 = 39.
        if (ch >= 256 && ch <= 263)
            text = ParameterText(*this, 14 * (ch - 256) + 10, 32);
        else if (ch >= 264)
            text = ParameterText(*this, 14 * (ch - 264) + 11, 128);
        else
            text = ParameterText(*this, Format14ChannelParameter(ch), 32);
        return DecodeUnitText(text ? *text : GetCellTrimmed(ChannelBlock(ch), 17));
    }
    case DataFormat8:
        return DecodeUnitText(FixedText(Blocks.Format8Header(), 1168 + 20 * static_cast<std::size_t>(ch), 20));
    default:
        return {};
    }
}

std::string CWaveHeadInfo::GetLogicCommentText(int n) const
{
    if (n < 0 || n >= kLogicChannelCount)
        return {};
    // Four channels to a unit: n = 6 is unit 1, bit 2.
    const int u = n / 4;
    const int b = n % 4;
    switch (Format) {
    case DataFormat0:
        // Indexed by unit alone, so the four channels of a unit share one comment. Format 8 does
        // the same.
        return FixedText(Blocks.Block(BlockGroup::Hp6108, 0), 469 + 12 * static_cast<std::size_t>(u), 12);
    case DataFormat3:
        // Entries are 21 bytes apart but 20 are read, which leaves the last byte of each entry
        // out.
        return n < 16 ? DecodeUnitText(FixedText(Parameter2Block(7), 16 + 21 * static_cast<std::size_t>(n), 20))
                      : std::string();
    case DataFormat8:
        return DecodeUnitText(FixedText(Blocks.Format8Header(), 1712 + 20 * static_cast<std::size_t>(u), 20));
    case DataFormat9:
        return SubChunkView(FindWaveInfoSubChunk("SXL_LWMN", u, 0)).Text(15 + 80 * static_cast<std::size_t>(b), kChunkTextMax);
    case DataFormat14:
        // Channel 18 reads block 229 + 1 + 14 * 2 = 258. The case falls through to the cells only
        // when that block is absent.
        if (const auto text = ParameterText(*this, 229 + n / 16 + 14 * (n % 16), 32))
            return DecodeUnitText(*text);
        [[fallthrough]];
    case DataFormat1:
    case DataFormat2:
    case DataFormat10:
    case DataFormat11:
    case DataFormat13:
        // Each comment spans four cells, so the bits of a unit start at cells 12, 16, 20 and 24.
        return DecodeUnitText(GetCellTrimmed(LogicBlock(u), 12 + 4 * b));
    default:
        return {};
    }
}

std::string CWaveHeadInfo::GetPulseCommentText(int p) const
{
    if (Format != DataFormat14 || p < 0 || p >= kPulseChannelCount)
        return {};
    // Pulse channel 1 reads block 18; GetPulseScalingUnitText uses the same block at byte 240.
    const auto text = ParameterText(*this, 14 * p + 4, 32);
    return DecodeUnitText(text ? *text : GetCellTrimmed(UnitBlock(p), 17));
}

std::string CWaveHeadInfo::GetCalcChannelComment(int ch) const
{
    if (Format != DataFormat14)
        return {};
    if (IsWaveCalcChannel(ch))
        return Blocks.Has(BlockGroup::Channel2, ch) ? GetCellText(Channel2Block(ch), 10) : std::string();
    if (IsCalcChannel(ch) && HasChannelBlock(ch))
        return GetCellText(ChannelBlock(ch), 9);
    return {};
}

// ---- The recorder's scaling settings ----

std::string CWaveHeadInfo::GetScalingText(int ch) const
{
    // The "-" of a calculation channel does not begin with "ON", so IsScalingOn reports such a
    // channel as off.
    if (IsOneOf(Format, {1, 2, 9, 10, 11, 13, 14}))
        return IsCalcChannel(ch) ? "-" : GetCellTrimmed(ChannelBlock(ch), 21);
    if (Format == DataFormat8) {
        if (IsCalcChannel(ch))
            return "-";
        // A negative channel becomes code -1 and so ends as an empty text, as does any code above
        // 2.
        const int code = ch >= 0 ? SignedByteAt(Blocks.Format8Header(), 890 + static_cast<std::size_t>(ch)) : -1;
        return code >= 0 && code <= 2 ? CodeText(code, {"OFF", "ON(SCI)", "ON(ENG)"}) : std::string();
    }
    return {};
}

bool CWaveHeadInfo::IsScalingOn(int ch) const
{
    // A prefix test, so longer states such as "ON(SCI)" count as on too.
    if (IsOneOf(Format, {0, 1, 2, 3, 9, 10, 11, 13, 14}))
        return StartsWith(GetScalingText(ch), "ON");
    // Any non-zero byte counts as on, even a code above 2 for which GetScalingText has no text.
    if (Format == DataFormat8)
        return ch >= 0 && !IsCalcChannel(ch) && ByteAt(Blocks.Format8Header(), 890 + static_cast<std::size_t>(ch)) != 0;
    return false;
}

double CWaveHeadInfo::GetHeaderScalingRatio(int ch) const
{
    // Format 14 returns the stored ratio whether scaling is on or off, so callers must look at the
    // switch themselves. The hexadecimal double of the second channel block is preferred to the
    // decimal text cell.
    if (Format == DataFormat14)
        return Blocks.Has(BlockGroup::Channel2, ch) ? GetCellHexDouble(Channel2Block(ch), 22) : CellDouble(ChannelBlock(ch), 23);
    if (!IsScalingOn(ch))
        return 1.0;
    return CellDouble(ChannelBlock(ch), Format == DataFormat0 ? 39 : 23);
}

double CWaveHeadInfo::GetHeaderScalingOffset(int ch) const
{
    if (Format == DataFormat14)
        return Blocks.Has(BlockGroup::Channel2, ch) ? GetCellHexDouble(Channel2Block(ch), 24) : CellDouble(ChannelBlock(ch), 24);
    // Off means offset 0.0, matching the ratio 1.0 that GetHeaderScalingRatio gives under the same
    // test.
    if (!IsScalingOn(ch))
        return 0.0;
    return CellDouble(ChannelBlock(ch), Format == DataFormat0 ? 40 : 24);
}

std::string CWaveHeadInfo::GetScalingUnitText(int ch) const
{
    if (ch < 0 || ch >= kAnalogSlotCount)
        return {};
    switch (Format) {
    case DataFormat1:
    case DataFormat2:
    case DataFormat10:
    case DataFormat13:
        return DecodeUnitText(GetCellTrimmed(ChannelBlock(ch), 22));
    case DataFormat14: {
        if (IsGpsSlot(ch))
            return {};
        std::optional<std::string> text;
        if (ch >= 256 && ch <= 263)
            text = ParameterText(*this, 14 * (ch - 256) + 10, 304);
        else if (ch >= 264)
            text = ParameterText(*this, 14 * (ch - 264) + 11, 192);
        else
            text = ParameterText(*this, Format14ChannelParameter(ch), 304);
        return DecodeUnitText(text ? *text : GetCellTrimmed(ChannelBlock(ch), 22));
    }
    case DataFormat11: {
        if (ch <= 255)
            return DecodeUnitText(GetCellTrimmed(ChannelBlock(ch), 22));
        const int k = ch - 256;
        // Four calculation channels share a block. Channel 261 has k = 5, hence block 34 and byte
        // 412 + 8 = 420, with 7 of its 8 bytes read.
        if (!Blocks.Has(BlockGroup::Parameter, 33 + k / 4))
            return {};
        return DecodeUnitText(FixedText(ParameterBlock(33 + k / 4), 412 + 8 * static_cast<std::size_t>(k % 4), 7));
    }
    case DataFormat9:
        if (ch > 255)
            return Format9ChannelChunk(*this, ch).Text(253, 16);
        // While scaling is on the unit comes from the sub-chunk; otherwise cell 22 supplies it.
        if (IsScalingOn(ch))
            return Format9ChannelChunk(*this, ch).Text(71, 16);
        return TrimCellText(GetCellText12(ChannelBlock(ch), 22));
    case DataFormat8:
        return DecodeUnitText(FixedText(Blocks.Format8Header(), 906 + 7 * static_cast<std::size_t>(ch), 7));
    default:
        return {};
    }
}

std::string CWaveHeadInfo::GetHeaderScalingRatioText(int ch) const
{
    // Cell 23, or 39 for format 0; format 8 keeps its ratios as singles from byte 1018.
    return HeaderScalingValueText(*this, ch, 23, 39, 1018);
}

std::string CWaveHeadInfo::GetHeaderScalingOffsetText(int ch) const
{
    return HeaderScalingValueText(*this, ch, 24, 40, 1082);
}

bool CWaveHeadInfo::IsPulseScalingOn(int p) const
{
    return Format == DataFormat14 && StartsWith(GetPulseScalingText(p), "ON");
}

// Unlike the analog getter for format 14, this one does drop to 1.0 while scaling is off.
double CWaveHeadInfo::GetPulseHeaderScalingRatio(int p) const
{
    return IsPulseScalingOn(p) ? CellDouble(UnitBlock(p), 23) : 1.0;
}

double CWaveHeadInfo::GetPulseHeaderScalingOffset(int p) const
{
    return IsPulseScalingOn(p) ? CellDouble(UnitBlock(p), 24) : 0.0;
}

std::string CWaveHeadInfo::GetPulseScalingRatioCellText(int p) const
{
    // Shows the cell as it stands, even when scaling is off and GetPulseHeaderScalingRatio answers
    // 1.0.
    return Format == DataFormat14 ? GetCellTrimmed(UnitBlock(p), 23) : std::string();
}

std::string CWaveHeadInfo::GetPulseScalingOffsetCellText(int p) const
{
    return Format == DataFormat14 ? GetCellTrimmed(UnitBlock(p), 24) : std::string();
}

std::string CWaveHeadInfo::GetPulseScalingText(int p) const
{
    return Format == DataFormat14 ? GetCellTrimmed(UnitBlock(p), 21) : std::string();
}

std::string CWaveHeadInfo::GetPulseScalingUnitText(int p) const
{
    if (Format != DataFormat14 || p < 0 || p >= kPulseChannelCount)
        return {};
    const auto text = ParameterText(*this, 14 * p + 4, 240);
    return DecodeUnitText(text ? *text : GetCellTrimmed(UnitBlock(p), 22));
}

}  // namespace quon
