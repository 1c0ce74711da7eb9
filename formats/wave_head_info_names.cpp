// Channel labels (CH3, 2-15, U1, LA2, W1-2, P1 ...), physical units and the user's comments and units.
#include <algorithm>
#include <array>

#include "common/trim_text.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;

namespace {

// Indexed directly by slot, so the order here is the slot order: slot 4 is "I1" and slot 8 is
// "Z1".
constexpr std::array<const char*, 16> kPowerNames = {"U1", "U2", "U3", "U4", "I1", "I2", "I3", "I4",
                                                     "Z1", "Z2", "Z3", "Z4", "Z5", "Z6", "Z7", "Z8"};
// Indexed by slot - 240. The three empty entries at the end give slots 253 to 255 an empty label
// and keep the lookup inside the table for the whole range 240 to 255.
constexpr std::array<const char*, 16> kGpsNames = {"LAT",  "LON",  "ALT", "DIR", "SPD",   "DST", "PDOP", "HDOP",
                                                   "VDOP", "SAT", "MODE", "GEOID", "TBIT", "",   "",     ""};

std::string Num(long long value)
{
    return std::to_string(value);
}

// "a-b", with "CH" in front when asked.
std::string UnitChannel(bool withCh, int unit, int channel)
{
    return (withCh ? "CH" : "") + Num(unit) + "-" + Num(channel);
}

// Plain offset from 'A' without wrapping: 0 gives "A", 25 gives "Z". Callers that number letters
// per group pass a remainder such as unit % 4.
std::string Letter(int index)
{
    return std::string(1, static_cast<char>('A' + index));
}

std::string L(bool withL)
{
    return withL ? "L" : "";
}

// The recorder's number of a format-11 logic unit (0 when its binary block gives none).
int Format11UnitNumber(const CWaveHeadInfo& h, int unit)
{
    const LogicUnitInfo* record = h.Logic(unit);
    return record ? record->UnitBinarySettings[1] : 0;
}

// Tests just the prefix, so the text after the separator does not matter. The hyphen and the
// underscore spelling both count.
bool IsTemperatureMode(const std::string& mode)
{
    return StartsWith(mode, "TMP-") || StartsWith(mode, "TMP_");
}

// The physical unit that the input module of formats 1, 2, 9 and 10 measures in.
std::string ModuleUnitOfFormat1(const CWaveHeadInfo& h, int slot, int module, const std::string& mode)
{
    // Mode texts are compared exactly, including case. A module or mode without a branch of its
    // own ends at "V".
    switch (module) {
    case 1:
    case 14:
    case 21:
        return IsTemperatureMode(mode) ? "C" : "V";
    case 3:
    case 23:
        return "ue";
    case 4:
    case 15:
        if (mode == "FREQUENCY") {
            // The mode alone does not tell the unit, so the end of the range text decides.
            // Comparing the last two characters lets a prefixed suffix such as "kHz" give the
            // plain "Hz"; GetRangePerDiv applies the factor of the prefix.
            const std::string unit = TrimText(CWaveHeadInfo::GetUnitSuffix(h.GetRangeText(slot, false)));
            return unit.size() >= 2 && unit.compare(unit.size() - 2, 2, "Hz") == 0 ? "Hz" : "r/min";
        }
        if (mode == "POWER CYCLE")
            return "Hz";
        if (mode == "COUNT")
            return "counts";
        if (mode == "DUTY")
            return "%";
        if (mode == "REVOLUTION")
            return "r/min";
        if (mode == "WIDTH")
            return "s";
        if (mode == "CURRENT")
            return "A";
        return "V";
    case 6:
        if (mode == "DUTY")
            return "%";
        if (mode == "CHARGE" || mode == "Pre AMP" || mode == "PRE AMP")
            return "m/s2";
        return "V";
    case 11:
        if (mode == "VOLTAGE")
            return "V";
        return IsTemperatureMode(mode) ? "C" : "A";
    case 39:
        // The RMS and current units apply just to this machine with this exact text in cell 9 of
        // the first block. In other cases module 39 reads "V", whatever its mode.
        if (h.Machine == MachineType15 && GetCellTrimmed(h.FirstBlock(), 9) == "61210002") {
            if (mode == "RMS_VOLT")
                return "Vr";
            if (mode == "RMS_CURR")
                return "Ar";
            if (mode == "INST_CURR")
                return "A";
        }
        return "V";
    default:
        return "V";
    }
}

std::string ModuleUnitOfFormat11(int module, const std::string& mode)
{
    switch (module) {
    case 26:
        return "C";
    case 28:
        return "ue";
    case 29:
        if (mode == "FREQUENCY" || mode == "POWER")
            return "Hz";
        if (mode == "REVOLUTION")
            return "r/min";
        if (mode == "INT")
            return "counts";
        if (mode == "DUTY")
            return "%";
        if (mode == "PULSE")
            return "s";
        return "V";
    case 30:
        return "A";
    default:
        return "V";
    }
}

}  // namespace

// ---- Labels ----

std::string CWaveHeadInfo::GetAnalogChannelName(int, int slot, int style) const
{
    // Keeps a bad slot away from the name tables and from the division rules below, which would
    // build a label from a negative number.
    if (slot < 0 || slot >= kAnalogSlotCount)
        return {};
    // Slots from 16 up fall through to the general rules below even in this function.
    if (Format == DataFormat2 && Function == FunctionPow && slot < 16)
        return kPowerNames[static_cast<std::size_t>(slot)];
    // Sixteen channels per unit: slot 17 is "2-2". From slot 256 the calculated channels count
    // from "Z1".
    if (Format == DataFormat9) {
        if (slot >= 256)
            return "Z" + Num(slot - 255);
        return UnitChannel(style != 0, slot / 16 + 1, slot % 16 + 1);
    }
    // The special ranges are tested before the general rule of 15 channels per unit, which would
    // otherwise label slot 240 "17-1" instead of "LAT".
    if (Format == DataFormat14) {
        if (slot >= 240 && slot <= 255)
            return kGpsNames[static_cast<std::size_t>(slot - 240)];
        // Two slots share each W number: 256 is "W1-1", 257 is "W1-2" and 263 is "W4-2".
        if (slot >= 256 && slot <= 263)
            return "W" + Num((slot - 256) / 2 + 1) + "-" + Num(slot % 2 + 1);
        // The Z numbers follow directly after the W slots, so slot 264 is "Z1" and slot 271 is
        // "Z8".
        if (IsCalcChannel(slot))
            return "Z" + Num(slot - 263);
        // Styles 0 and 2 both leave out "CH". Slot 16 gives "2-2", as a unit has 15 channels here.
        return UnitChannel(style != 0 && style != 2, slot / 15 + 1, slot % 15 + 1);
    }
    if (Joined) {
        // The lower bound of 1 keeps a stride of 0 from causing a division by zero. With a stride
        // of 8, slot 9 becomes "2-2".
        const int stride = std::max(1, Blocks.JoinedChannelStride);
        return UnitChannel(style != 0, slot / stride + 1, slot % stride + 1);
    }
    if (slot >= 256)
        return "Z" + Num(slot - 255);
    // The style works the other way round here: 0 adds "CH", while in the unit-channel labels
    // above 0 leaves it out.
    return (style == 0 ? "CH" : "") + Num(slot + 1);
}

std::string CWaveHeadInfo::GetPulseChannelName(int, int p, int style) const
{
    if (Format != DataFormat14 || p < 0 || p >= kPulseChannelCount)
        return {};
    // Styles 0 and 2 add the "P". For analog channels of the same format these two styles drop the
    // prefix, so one style value must not be read as "with prefix" for both kinds.
    return (style != 0 && style != 2 ? "" : "P") + Num(p + 1);
}

// Flag 0 puts an "L" in front. Format 3 ignores the flag, since its two labels are fixed words.
std::string CWaveHeadInfo::GetLogicUnitName(int, int unit, int flag) const
{
    if (unit < 0 || unit >= kLogicUnitCount)
        return {};
    const bool withL = flag == 0;
    if (Format == DataFormat3)
        return unit == 0 ? "LI" : "ALM";
    if (Format == DataFormat11) {
        // The letter repeats every four units and the recorder's number tells the groups apart:
        // unit 5 with number 2 is "L2B". Number 0 is left out, which gives "LB".
        const int number = Format11UnitNumber(*this, unit);
        return L(withL) + (number != 0 ? Num(number) : "") + Letter(unit % 4);
    }
    // Units 0 to 3 have letters. After that four units share one number, so units 4 to 7 are all
    // "L1"; their channel labels differ, because GetLogicChannelName counts the bits on across the
    // four.
    if (Format == DataFormat14)
        return L(withL) + (unit < 4 ? Letter(unit) : Num(unit / 4));
    if (Joined) {
        const int stride = std::max(1, Blocks.JoinedLogicStride);
        return L(withL) + Num(unit / stride + 1) + Letter(unit % stride);
    }
    return L(withL) + Letter(unit);
}

std::string CWaveHeadInfo::GetLogicChannelName(int, int unit, int bit, int flag) const
{
    if (unit < 0 || unit >= kLogicUnitCount || bit < 0)
        return {};
    const bool withL = flag == 0;
    const int b = bit + 1;
    // The bit alone selects the label and the unit is ignored. Bits from 16 up start again at 1,
    // so bit 17 is "ALM2" and bit 1 is "LI2".
    if (Format == DataFormat3)
        return bit >= 16 ? "ALM" + Num(bit % 16 + 1) : "LI" + Num(b);
    if (Format == DataFormat11) {
        const int number = Format11UnitNumber(*this, unit);
        return L(withL) + (number != 0 ? Num(number) : "") + Letter(unit % 4) + Num(b);
    }
    // Must group the units as GetLogicUnitName does, or the channel labels no longer match the
    // unit they belong to.
    if (Format == DataFormat14) {
        if (unit < 4)
            return L(withL) + Letter(unit) + Num(bit % 4 + 1);
        // Each of the four units behind one number adds four channels: unit 6, bit 2 gives 2 + 1 +
        // 4 * 2 = 11, so "L1-11".
        return L(withL) + Num(unit / 4) + "-" + Num(bit + 1 + 4 * (unit % 4));
    }
    if (Joined) {
        const int stride = std::max(1, Blocks.JoinedLogicStride);
        return L(withL) + Num(unit / stride + 1) + Letter(unit % stride) + Num(b);
    }
    return L(withL) + Letter(unit) + Num(b);
}

// ---- Units ----

std::string CWaveHeadInfo::GetChannelUnit(int set, int slot) const
{
    // Records are looked up for set 0 alone; another set, or a slot without a record, gives an
    // empty unit.
    const AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr;
    if (!record)
        return {};
    // The user's scaling comes first, because it replaces the physical unit that the module
    // measures in.
    if (record->ScalingOn != 0)
        return record->ScalingUnit;
    if (Format == DataFormat2) {
        // A 'P' at the slot's position in the use map means that the unit comes from the record.
        // The map can be shorter than the slot number, hence the length test before the access.
        const std::string map = GetAnalogUseMap();
        if (static_cast<std::size_t>(slot) < map.size() && map[static_cast<std::size_t>(slot)] == 'P')
            return record->ScalingUnit;
    }
    // Has to come before the module tables: they choose by input module and mode, while a
    // calculated channel takes its unit from its record.
    if (IsCalcChannel(slot))
        return record->ScalingUnit;

    switch (Format) {
    case DataFormat1:
    case DataFormat2:
    case DataFormat9:
    case DataFormat10:
        return ModuleUnitOfFormat1(*this, slot, GetInputModuleIndex(slot), GetChannelInputMode(slot));
    case DataFormat11:
        return ModuleUnitOfFormat11(GetInputModuleIndex(slot), GetChannelInputMode(slot));
    case DataFormat13:
        return record->ScalingUnit;
    case DataFormat14: {
        // The packed items 246 to 252 have no unit. This test must stay ahead of the wider range
        // 240 to 263 below, which would read a unit cell for them.
        if (slot >= 246 && slot <= 252)
            return {};
        if ((slot >= 240 && slot <= 263))
            return DecodeUnitText(GetCellTrimmed(ChannelBlock(slot), 22));
        const int module = GetInputModuleIndex(slot);
        const std::string mode = GetChannelInputMode(slot);
        if (module == 34 && mode == "TEMP")
            return "C";
        if (module == 35 && mode == "STRAIN")
            return "uE";
        return module == 36 ? std::string() : std::string("V");
    }
    case DataFormat8: {
        // Format 8 is matched by the module's name, not by the module index that the other formats
        // use.
        const std::string module = GetInputModuleName(slot);
        if (module == "6134" || module == "6130")
            return "C";
        return module == "6136" ? "ue" : "V";
    }
    default:
        return "V";
    }
}

std::string CWaveHeadInfo::GetPulseUnit(int set, int p) const
{
    const PulseChInfo* record = set == 0 ? Pulse(p) : nullptr;
    if (!record)
        return {};
    // As for analog channels, the user's unit wins over the one that follows from the pulse mode.
    if (record->ScalingOn != 0)
        return record->ScalingUnit;
    return record->Mode == 1 ? "r/s" : "c";
}

// Stores the text without touching ScalingOn. For a measured channel whose unit follows from its
// module, GetChannelUnit therefore goes on returning the module's unit until scaling is switched
// on. Without a record the call does nothing.
void CWaveHeadInfo::SetScalingUnit(int set, int slot, const std::string& text)
{
    if (AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr)
        record->ScalingUnit = text;
}

void CWaveHeadInfo::SetPulseScalingUnit(int set, int p, const std::string& text)
{
    if (PulseChInfo* record = set == 0 ? Pulse(p) : nullptr)
        record->ScalingUnit = text;
}

// ---- Comments ----

std::string CWaveHeadInfo::GetChannelComment(int set, int slot, bool fallback) const
{
    const AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr;
    if (!record)
        return {};
    // FileComment is used just when the caller asks for it and the record's own comment is empty,
    // so a caller can tell an unset comment from one taken from the file.
    return record->Comment.empty() && fallback ? record->FileComment : record->Comment;
}

// The text is cut to GetCommentMaxLength before it is stored, so a later GetChannelComment may
// return less than was passed in. FileComment stays as it was.
void CWaveHeadInfo::SetChannelComment(int set, int slot, const std::string& text)
{
    if (AnalogChInfo* record = set == 0 ? Analog(slot) : nullptr)
        record->Comment = TruncateMbcsText(text, GetCommentMaxLength());
}

std::string CWaveHeadInfo::GetPulseComment(int set, int p) const
{
    const PulseChInfo* record = set == 0 ? Pulse(p) : nullptr;
    return record ? record->Comment : std::string();
}

void CWaveHeadInfo::SetPulseComment(int set, int p, const std::string& text)
{
    // Cut like the other comments: the rewrite has no more room for it.
    if (PulseChInfo* record = set == 0 ? Pulse(p) : nullptr)
        record->Comment = TruncateMbcsText(text, GetCommentMaxLength());
}

std::string CWaveHeadInfo::GetLogicComment(int set, int unit, int bit) const
{
    const LogicUnitInfo* record = set == 0 ? Logic(unit) : nullptr;
    // The bit indexes LogicCh directly, so it is checked against the number of items per unit
    // first.
    if (!record || bit < 0 || bit >= kLogicItemsPerUnit)
        return {};
    return record->LogicCh[static_cast<std::size_t>(bit)].Comment;
}

void CWaveHeadInfo::SetLogicComment(int set, int unit, int bit, const std::string& text)
{
    // Same bounds as GetLogicComment. A bad set, unit or bit is ignored without a report to the
    // caller.
    LogicUnitInfo* record = set == 0 ? Logic(unit) : nullptr;
    if (record && bit >= 0 && bit < kLogicItemsPerUnit)
        record->LogicCh[static_cast<std::size_t>(bit)].Comment = TruncateMbcsText(text, GetCommentMaxLength());
}

}  // namespace quon
