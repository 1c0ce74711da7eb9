// Which instrument, data format and function a recording comes from, and its time base as the first
// block states it.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "common/number_parse.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;

namespace {

// Answers questions about a recording from the cells of its header blocks, or from fixed byte
// positions in the format 8 header. GetModelCode feeds GetDataFormat, and the loader stores that
// result in Format before it asks the rest, because Format decides which block and cell hold an
// answer. GetMachineType goes through GetModelText, and the time base and length methods also
// depend on the stored Function and Machine. Text that a format does not state comes back empty or
// as a dash, while numbers fall back to a default.
struct ModelType {
    const char* model;
    int machine;
};

// GetMachineType compares the whole text, so a variant such as 6112-01 needs its own entry beside
// 6112.
constexpr ModelType kMachineTypes[] = {
    {"6108", 0},    {"6109", 1},    {"6102", 1},    {"6111", 3},   {"6112", 4},   {"6112-01", 4},
    {"6114", 5},    {"6104", 5},    {"6114T", 5},   {"6118", 6},   {"6101", 7},   {"6116", 9},
    {"6113", 10},   {"6110", 11},   {"6105", 12},   {"6119", 14},  {"6120", 14},  {"6119-50", 14},
    {"6120-50", 14}, {"6121", 15},  {"6117", 16},   {"VX6106", 16}, {"VX6107", 16}, {"VX6123", 17},
    {"VX6122", 18}, {"6122", 18},
};

// Views, so that matching a channel's module against the list measures no text lengths.
constexpr std::array<std::string_view, 40> kInputModules = {
    "6137 analog", "6138 univ",    "6139 FFT",     "6140 strain", "6141 F_V",   "6142 4ch",    "6143 charge",
    "6108",        "6109",         "6102",         "6144 analog", "6145 CURR",  "6146 RMS",    "6147 H-RESO",
    "6148 TEMP",   "6149 F_V",     "6109_20",      "6105 analog", "6103",       "6150 H-SPEED", "6151 H-RESO",
    "6152 SCAN",   "6153 RMS",     "6154 strain",  "6155 H-VOLT", "6156",       "6157",        "6158",
    "6159",        "6160",         "6161",         "6162",        "VX6123",     "VX6124",      "VX6125",
    "VX6126",      "VX6127",       "VX6128",       "VX6163",      "6121",
};

// The position in this list is the index GetInputModuleIndex returns for format 3.
constexpr std::array<const char*, 5> kFormat3InputKinds = {"VOLT", "TC", "RTD", "HUMID", "STRAIN"};
// GetInputModuleIndex returns 32 plus the position here, so 6129 gives 32 and 6136 gives 39. New
// entries belong at the end.
constexpr std::array<const char*, 8> kFormat8UnitModels = {"6129", "6130", "6131", "6132",
                                                           "6133", "6134", "6135", "6136"};
// A name's position is the value GetFunction returns, which callers compare with the Function
// constants, so the order must agree with them.
constexpr std::array<const char*, 8> kFunctionNames = {"MEM", "REC", "RMS", "XYC", "HAR", "R_M", "FFT", "POW"};

// Slot n holds its four-character model at byte 134 + 28 * n; slot 2, for example, starts at byte
// 190.
constexpr std::size_t kFormat8UnitSlots = 134;
constexpr std::size_t kFormat8UnitStride = 28;

bool IsDigitOrPoint(char c)
{
    // The cast matters: std::isdigit is undefined for a negative char, which a byte above 127 can
    // become.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
}

}  // namespace

// ---- Model, format, machine type, function ----

std::string CWaveHeadInfo::GetModelText() const
{
    // A joined file's first block is a copy of its first source's, so the model of the join has to
    // come from its own block.
    if (IsTaggedFormat(Format))
        return Joined ? GetCellTrimmed(JoinedBlock(), 4) : GetCellTrimmed(FirstBlock(), 2);
    if (Format == DataFormat8) {
        const auto header = Blocks.Format8Header();
        // The first occupied slot decides the model; later slots are not looked at.
        for (std::size_t slot = 0; slot < 16; ++slot) {
            const std::string unit = FixedText(header, kFormat8UnitSlots + kFormat8UnitStride * slot, 4);
            if (unit.empty())
                continue;
            const bool newer = unit == "6132" || unit == "6133" || unit == "6134" || unit == "6135" || unit == "6136";
            return newer ? "6113" : "6110";
        }
        // With no unit fitted the two models cannot be told apart. This text matches no entry of
        // kMachineTypes, so GetMachineType then yields MachineType0.
        return "6110/6113";
    }
    return {};
}

std::string CWaveHeadInfo::GetModelCode() const
{
    // A joined file asks for its format before any first block is stored, so its code is fixed
    // here instead of read.
    return Joined ? std::string("6121") : GetCellTrimmed(FirstBlock(), 9);
}

// Uses GetModelCode alone and never Format, which lets the loader call it first. Only the leading
// characters count: 61210002 is cut to 6121 and gives DataFormat1.
int CWaveHeadInfo::GetDataFormat() const
{
    const std::string code = GetModelCode();
    const std::string first4 = code.substr(0, 4);
    if (first4 == "6108")
        return DataFormat0;
    if (first4 == "6109" || first4 == "6102" || first4 == "6112" || first4 == "6111" || first4 == "6114" ||
        first4 == "6104")
        return DataFormat1;
    if (first4 == "6118")
        return DataFormat2;
    if (first4 == "6101")
        return DataFormat3;
    if (first4 == "6105")
        return DataFormat1;
    if (first4 == "6119" || first4 == "6120")
        return DataFormat9;
    if (first4 == "6121")
        return DataFormat1;
    if (first4 == "6117" || first4 == "6106" || first4 == "6107")
        return DataFormat11;
    // Codes that begin with VX cut to VX61 above, which matches nothing there, so they need six
    // characters to be told apart.
    const std::string first6 = code.substr(0, 6);
    if (first6 == "VX6123")
        return DataFormat13;
    if (first6 == "VX6122")
        return DataFormat14;
    return DataFormat1;
}

// Format must be set beforehand, because GetModelText depends on it; an empty or unlisted model
// gives MachineType0.
int CWaveHeadInfo::GetMachineType() const
{
    const std::string model = GetModelText();
    for (const auto& entry : kMachineTypes)
        if (model == entry.model)
            return entry.machine;
    return MachineType0;
}

int CWaveHeadInfo::GetFunction() const
{
    // The renamings below bring the recorder's wording to the names in kFunctionNames, so they
    // have to run before the lookup.
    std::string text = Format == DataFormat8 ? FixedText(Blocks.Format8Header(), 17, 3) : GetCellTrimmed(FirstBlock(), 4);
    if (Format == DataFormat13) {
        // Both HISPEED and REALTIME can end as MEM, so code that must tell them apart reads cell 4
        // again, as GetTimeDivText does.
        if (text == "HISPEED")
            text = "MEM";
        else if (text == "REALTIME")
            text = GetCellTrimmed(FirstBlock(), 15) == "ENVELOPE" ? "REC" : "MEM";
    }
    if (Format == DataFormat14 && text == "MEM&FFT")
        text = "MEM";
    // On other models RMS_REC keeps its name, finds no match in the list and ends as
    // FunctionOther.
    if (text == "RMS_REC" && GetModelText() == "6121")
        text = "RMS";
    for (std::size_t i = 0; i < kFunctionNames.size(); ++i)
        if (text == kFunctionNames[i])
            return static_cast<int>(i);
    if (text == "MEM_RMS")
        return FunctionMem;
    return FunctionOther;
}

// Shows the recorder's own wording, not the name GetFunction reduces it to: a HISPEED recording of
// format 13 stays HISPEED here.
std::string CWaveHeadInfo::GetFunctionName() const
{
    if (Format == DataFormat0)
        return GetCellTrimmed(FirstBlock(), 4);
    if (IsTaggedFormat(Format)) {
        std::string name = GetCellTrimmed(FirstBlock(), 4);
        const std::string setting = GetCellTrimmed(FirstBlock(), 15);
        // The test uses the reduced function, so RMS_REC on a 6121 gets its setting appended too.
        if (GetFunction() == FunctionRms && !setting.empty())
            name += " (" + setting + ")";
        return name;
    }
    if (Format == DataFormat8)
        return FixedText(Blocks.Format8Header(), 17, 3);
    return "-";
}

// ---- Firmware and serial number ----

std::string CWaveHeadInfo::GetRomVersionText() const
{
    if (IsTaggedFormat(Format))
        return GetCellTrimmed(FirstBlock(), 3);
    if (Format == DataFormat8)
        return FixedText(Blocks.Format8Header(), 9, 6);
    return {};
}

double CWaveHeadInfo::GetRomVersionNumber() const
{
    std::string text = GetRomVersionText();
    // Letters before the number are dropped: V1.23 becomes 1.23. Text without a digit gives 0.0.
    const auto digit = std::find_if(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (digit == text.end())
        return 0.0;
    text.erase(text.begin(), digit);
    // The header writes a point, while the parser is told to expect DecimalSymbol, so the two are
    // brought into line first.
    std::replace(text.begin(), text.end(), '.', DecimalSymbol);
    return ParseLeadingDouble(text, DecimalSymbol);
}

std::string CWaveHeadInfo::GetSerialNumberText() const
{
    if (Machine == MachineType15 && Blocks.Has(BlockGroup::Parameter, 0)) {
        const auto block = ParameterBlock(0);
        // A first byte that does not print counts as no serial number, and the sources below are
        // not tried for this machine.
        if (std::isprint(block[118]))
            return FixedText(block, 118, 16);
        return {};
    }
    // For machine types 16 and 17 the loader stores a parameter block under its tag number less
    // one, so slot 21 is block number 22 and slot 7 below is number 8.
    if (Format == DataFormat11 && Blocks.Has(BlockGroup::Parameter, 21))
        return FixedText(ParameterBlock(21), 88, 32);
    if (Format == DataFormat13 && Blocks.Has(BlockGroup::Parameter, 7))
        return FixedText(ParameterBlock(7), 14, 16);
    if (Format == DataFormat14)
        return GetCellText(SecondBlock(), 20);
    return {};
}

// ---- Time base ----

std::string CWaveHeadInfo::GetTimeDivText() const
{
    const auto first = FirstBlock();
    const std::string t = GetCellTrimmed(first, 11);
    const std::string s = GetCellTrimmed(first, 12);
    const std::string p = GetCellTrimmed(first, 10);
    switch (Format) {
    case DataFormat0:
        return t;
    case DataFormat1:
    case DataFormat2:
    case DataFormat9:
    case DataFormat10:
    case DataFormat11:
        // Has to come before the external sampling test, which is true for this function in format
        // 11 and would choose the other wording.
        if (Format == DataFormat11 && Function == FunctionXyc)
            return "(" + s + "/S)";
        // With 5ms in cell 11 and 50us in cell 12 this gives "5ms (50us)"; under external
        // sampling, EXT with 100 in cell 10 gives "EXT (100/DIV)".
        if (!IsExternalSampling())
            return s.empty() ? t : t + " (" + s + ")";
        return p.empty() ? t : t + " (" + p + "/DIV)";
    case DataFormat13: {
        // Reads the cell and not Function, since GetFunction can turn both names into MEM and the
        // two are worded differently here.
        const std::string function = GetCellTrimmed(first, 4);
        if (function == "HISPEED" && !s.empty())
            return t + " (" + s + ")";
        if (function == "REALTIME" && !s.empty())
            return "(" + s + ")";
        return t;
    }
    case DataFormat14:
        if (IsExternalSampling() && !p.empty())
            return t + " (" + p + "/DIV)";
        return s.empty() ? t : t + " (" + s + ")";
    case DataFormat8:
        return FixedText(Blocks.Format8Header(), 93, 9);
    default:
        return "-";
    }
}

// Format 14 spells the word out where the others shorten it. Format 8 is answered false even for
// EXT; StatedTimeRange tests that text itself.
bool CWaveHeadInfo::IsExternalSampling() const
{
    const std::string t = GetCellTrimmed(FirstBlock(), 11);
    switch (Format) {
    case DataFormat1:
    case DataFormat2:
    case DataFormat9:
    case DataFormat10:
    case DataFormat13:
        return t == "EXT";
    case DataFormat11:
        return Function == FunctionXyc || t == "EXT";
    case DataFormat14:
        return t == "EXTERNAL";
    default:
        return false;
    }
}

int CWaveHeadInfo::GetHeaderPointsPerDiv() const
{
    // HISPEED has a fixed count, whatever cell 10 holds.
    if (Format == DataFormat13 && GetCellTrimmed(FirstBlock(), 4) == "HISPEED")
        return 100;
    return GetCellInt(FirstBlock(), 10);
}

// Skips leading digits and points and keeps the remainder unaltered, blanks included: 500us/DIV
// gives us/DIV, and text of digits alone gives an empty string.
std::string CWaveHeadInfo::GetUnitSuffix(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsDigitOrPoint(text[i]))
        ++i;
    return std::string(text.substr(i));
}

std::string CWaveHeadInfo::GetDigitPrefix(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    // Digits count as a prefix only when something follows them: 12ab gives 12, but 12 alone gives
    // an empty string.
    return i == text.size() ? std::string() : std::string(text.substr(0, i));
}

double CWaveHeadInfo::GetTimeRange() const
{
    // NaN fails the comparison with zero, and infinity is caught by isfinite.
    const double range = StatedTimeRange();
    // A time base the header does not state (an empty or zero count, a negative value) counts as one
    // second per division, as a zero time cell does: no later step divides by or draws a zero time.
    return range > 0.0 && std::isfinite(range) ? range : 1.0;
}

double CWaveHeadInfo::StatedTimeRange() const
{
    // Without an internal clock there are no seconds to state, so the result is a count of points
    // per division.
    if (IsExternalSampling())
        return GetHeaderPointsPerDiv();
    if (IsOneOf(Format, {0, 1, 2, 3, 9, 10, 11, 13, 14})) {
        const auto first = FirstBlock();
        const int v = GetCellInt(first, 11);
        double value = 1.0;
        // A zero or empty cell keeps 1.0. Otherwise 5ms becomes 5 * 0.001 = 0.005, and a suffix
        // not listed below counts as seconds.
        if (v != 0) {
            // The suffix is compared as the recorder wrote it: a blank before the unit means seconds.
            const std::string unit = GetUnitSuffix(GetCellText(first, 11));
            double scale = 1.0;
            if (unit == "ms")
                scale = 0.001;
            else if (unit == "us")
                scale = 1e-6;
            else if (unit == "min")
                scale = 60.0;
            else if (unit == "h" || unit == "hour")
                scale = 3600.0;
            else if (unit == "d")
                scale = 86400.0;
            value = v * scale;
        }
        // Here the cell's time is multiplied by the points per division: 1 second with 100 points
        // gives 100.
        if (Machine == MachineType15 && Function == FunctionRms)
            value *= GetHeaderPointsPerDiv();
        return value;
    }
    if (Format == DataFormat8) {
        const std::string text = FixedText(Blocks.Format8Header(), 93, 9);
        // IsExternalSampling does not cover format 8, so the external case is settled here with a
        // fixed count.
        if (text == "EXT")
            return 100.0;
        const std::int64_t v = ParseLeadingInt64(text);
        // Unlike the tagged formats, blanks around the unit are trimmed. 200ms/DIV gives 200 *
        // 0.001 = 0.2.
        const std::string unit = TrimText(GetUnitSuffix(text));
        double scale = 1.0;
        if (unit == "ms/DIV")
            scale = 0.001;
        else if (unit == "us/DIV")
            scale = 1e-6;
        else if (unit == "min/DIV")
            scale = 60.0;
        else if (unit == "h/DIV" || unit == "hour/DIV")
            scale = 3600.0;
        return static_cast<double>(v) * scale;
    }
    return 1.0;
}

std::uint32_t CWaveHeadInfo::GetDataLength() const
{
    // A joined file's first block is its first source's: the join holds only the records all sources
    // share, which its own block states.
    if (Joined)
        return static_cast<std::uint32_t>(std::max(0, GetCellInt(JoinedBlock(), 8)));
    // Without the clamp a negative count would wrap to a huge unsigned length, -1 to 4294967295.
    if (IsOneOf(Format, {0, 1, 2, 3, 9, 10, 11, 13, 14}))
        return static_cast<std::uint32_t>(std::max(0, GetCellInt(FirstBlock(), 6)));
    if (Format == DataFormat8) {
        const auto v = static_cast<std::uint32_t>(std::max<std::int64_t>(0, ParseLeadingInt64(FixedText(Blocks.Format8Header(), 83, 10))));
        // These are the two functions the loader marks with MaxMinPairs; a stated 1000 gives a
        // length of 500. Function must therefore be set before this call.
        return Function == FunctionRec || Function == FunctionRms ? v / 2 : v;
    }
    return 1;
}

// ---- Magnification ----

std::string CWaveHeadInfo::GetMagnificationText() const
{
    if (IsTaggedFormat(Format))
        return GetCellTrimmed(FirstBlock(), 13);
    if (Format == DataFormat8)
        return "x1";
    return "-";
}

// Splits x1/2 into 1 and 2, and x10 into 10 and 1. For a joined file the loader calls this after
// the sources are placed, because the text comes from the first block.
void CWaveHeadInfo::ParseMagnification(int& numerator, int& denominator) const
{
    std::string text = GetMagnificationText();
    if (!text.empty()) {
        text.erase(std::remove(text.begin(), text.end(), 'x'), text.end());
        numerator = static_cast<int>(ParseLeadingInt64(text));
        const auto slash = text.find('/');
        denominator = slash == std::string::npos ? 1 : static_cast<int>(ParseLeadingInt64(std::string_view(text).substr(slash + 1)));
        return;
    }
    // This default stands for an empty text, and also when format 13 has a count above 100 or
    // below 2.
    numerator = 5;
    denominator = 1;
    if (Format == DataFormat13) {
        const int n = GetCellInt(FirstBlock(), 10);
        if (n > 100)
            return;
        // Each test checks only a lower bound, so the descending order matters. For counts from 2
        // to 100, count times numerator lands between 51 and 125: 4 gives 4 * 25 = 100, and 26
        // gives 26 * 2 = 52.
        if (n >= 51)
            numerator = 1;
        else if (n >= 26)
            numerator = 2;
        else if (n >= 11)
            numerator = 5;
        else if (n >= 6)
            numerator = 10;
        else if (n >= 3)
            numerator = 25;
        else if (n == 2)
            numerator = 50;
    }
}

// ---- Input modules ----

int CWaveHeadInfo::GetInputModuleIndex(int ch) const
{
    if (IsTaggedFormat(Format)) {
        const std::string_view name = CellTrimmedView(ChannelBlock(ch), 2);
        if (name.empty())  // no module of the list has an empty name; most slots hold no channel
            return kNoInputModule;
        // The position is the result, and GetChannelInputMode relies on 6 being the charge unit,
        // so entries must not be reordered or inserted in the middle.
        for (std::size_t i = 0; i < kInputModules.size(); ++i)
            if (EqualsNoCase(name, kInputModules[i]))
                return static_cast<int>(i);
        return kNoInputModule;
    }
    if (Format == DataFormat3) {
        const std::string_view name = CellTrimmedView(ChannelBlock(ch), 2);
        for (std::size_t i = 0; i < kFormat3InputKinds.size(); ++i)
            if (name == kFormat3InputKinds[i])
                return static_cast<int>(i);
        return kNoInputModule;
    }
    // The header is addressed by channel number, so anything outside the 16 slots is turned away
    // before the offset is computed.
    if (Format == DataFormat8 && ch >= 0 && ch < 16) {
        const std::string unit = FixedText(Blocks.Format8Header(), kFormat8UnitSlots + kFormat8UnitStride * static_cast<std::size_t>(ch), 4);
        for (std::size_t i = 0; i < kFormat8UnitModels.size(); ++i)
            if (unit == kFormat8UnitModels[i])
                return 32 + static_cast<int>(i);
    }
    return kNoInputModule;
}

std::string CWaveHeadInfo::GetInputModuleName(int ch) const
{
    const auto block = ChannelBlock(ch);
    switch (Format) {
    case DataFormat0:
        return GetCellTrimmed(block, 1);
    case DataFormat1:
    case DataFormat2:
    case DataFormat10:
    case DataFormat11:
    case DataFormat13:
        if (IsCalcChannel(ch))
            return "CALC";
        // For this model code the name is fixed, whatever the channel's own cell says.
        if (Machine == MachineType15 && GetCellTrimmed(FirstBlock(), 9) == "61210002")
            return "VX6121";
        return GetCellTrimmed(block, 2);
    case DataFormat3:
        return GetCellTrimmed(block, 2);
    case DataFormat8:
        if (IsCalcChannel(ch))
            return "CALC";
        if (ch < 0 || ch >= 16)
            return {};
        return FixedText(Blocks.Format8Header(), kFormat8UnitSlots + kFormat8UnitStride * static_cast<std::size_t>(ch), 4);
    case DataFormat9:
        return IsCalcChannel(ch) ? std::string("CALC") : TrimText(GetCellText12(block, 2));
    case DataFormat14:
        // Channels 256 to 263 keep the name in their block. The loader fills these slots from
        // blocks whose cell 1 starts with W: W1-1 goes to 256 and W4-2 to 255 + 2 + 6 = 263.
        if (IsCalcChannel(ch) && !(ch >= 256 && ch <= 263))
            return "CALC";
        return GetCellTrimmed(block, 2);
    default:
        return "-";
    }
}

std::string CWaveHeadInfo::GetChannelInputMode(int ch) const
{
    switch (Format) {
    case DataFormat1:
    case DataFormat10: {
        if (IsCalcChannel(ch))
            return "-";
        // Index 6 is the position of 6143 charge in kInputModules.
        if (GetInputModuleIndex(ch) == 6) {
            // The charge unit keeps its input mode in its unit's parameter group.
            const auto block = Parameter2Block(14 * (ch / 8) + 2);
            // Eight channels share a unit and each has one byte: channel 10 reads slot 14 * 1 + 2
            // = 16, byte 96 + 2 = 98.
            switch (ByteAt(block, 96 + static_cast<std::size_t>(ch % 8))) {
            case 0:
                return "CHARGE";
            case 1:
                return "Pre AMP";
            case 2:
                return "VOLTAGE";
            default:
                return "-";
            }
        }
        return GetCellTrimmed(ChannelBlock(ch), 16);
    }
    case DataFormat2:
    case DataFormat9:
    case DataFormat11:
    case DataFormat13:
    case DataFormat14:
        return IsCalcChannel(ch) ? std::string("-") : GetCellTrimmed(ChannelBlock(ch), 16);
    case DataFormat3:
        return GetCellTrimmed(ChannelBlock(ch), 16);
    default:
        return "-";
    }
}

// ---- Pulse channels of format 14 ----

std::string CWaveHeadInfo::GetPulseModuleName(int p) const
{
    return Format == DataFormat14 ? GetCellTrimmed(UnitBlock(p), 2) : std::string("-");
}

std::string CWaveHeadInfo::GetPulseModeName(int p) const
{
    return Format == DataFormat14 ? GetCellTrimmed(UnitBlock(p), 16) : std::string("-");
}

int CWaveHeadInfo::GetPulseModeIndex(int p) const
{
    if (Format != DataFormat14)
        return 0;
    const std::string mode = GetCellTrimmed(UnitBlock(p), 16);
    // Any other mode, an empty one included, gives 0, the same answer as for other formats.
    return EqualsNoCase(mode, "REVOLVE") ? 1 : 0;
}

}  // namespace quon
