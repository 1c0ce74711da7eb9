// Physical values of stored codes, in the user's scaling.
#include "document/quon_doc.h"

#include <cmath>

#include "common/number_text.h"

namespace quon {

namespace {

// Maps a value v to a x v + b. The defaults leave v unchanged, which is what a channel without
// user scaling gets.
struct Scaling {
    double a = 1.0;
    double b = 0.0;
};

// A template because analog and pulse records are separate types that carry the same four scaling
// members.
template <typename Record>
Scaling UserScaling(const Record& r)
{
    return r.ScalingOn ? Scaling{r.ScalingRatio, r.ScalingOffset} : Scaling{};
}

}  // namespace

// In effect the code is taken through ratio and offset, then the sign, then the user's scaling,
// multiplied out into one expression. With ratio 0.5, offset 1, user ratio 2, user offset 3 and an
// inverted channel, raw 10 gives 6, then -6, then 2 x -6 + 3 = -9. The user's offset is added
// last, so inversion does not turn its sign.
double CQuonDoc::RawToPhysical(int set, int channel, double raw, int slot, bool noOffset, bool vernier,
                               bool noInvert) const
{
    const CWaveHeadInfo* head = ReadableHeader(slot);
    const AnalogChInfo* ch = head ? head->Analog(kAnalogSlotCount * set + channel) : nullptr;
    // An unreadable header, an absent channel and a set other than 0 all give 0.0, which a caller
    // cannot tell from a measured zero.
    if (!ch || set != 0)
        return 0.0;
    const double r = ch->ConvertRatio;
    const double o = ch->ConvertOffset;
    const double v = vernier ? ch->Vernier : 1.0;
    const double s = ch->Inverted && !noInvert ? -1.0 : 1.0;
    const Scaling k = UserScaling(*ch);
    switch (head->Format) {
    case DataFormat1:
    case DataFormat2:
    case DataFormat8:
    case DataFormat10:
        // Here the vernier divides the raw term alone and noOffset has no effect; the formats
        // below divide the offset as well and honour noOffset.
        return s * r * k.a * raw / v + (s * o * k.a + k.b);
    case DataFormat9:
    case DataFormat11:
    case DataFormat13:
    case DataFormat14: {
        const double offset = noOffset ? 0.0 : o;
        // The count is made whole before sign and user scaling are applied, so both act on a whole
        // number: 2.05 becomes trunc(2.95) = 2, while 2.3 becomes trunc(3.2) = 3.
        if (ch->InputKind == 4 && ch->RangeIndex == 3) {
            // Counts: rounded up from 0.1 below the next whole number.
            const double c = std::trunc((r * raw + offset) / v + 0.9);
            return s * k.a * c + k.b;
        }
        return s * r * k.a * raw / v + s * offset * k.a / v + k.b;
    }
    default:
        return 0.0;
    }
}

// Turns divisions into a raw code by LsbPerDiv, shifts it by the zero code as the format requires,
// and leaves the rest to RawToPhysical. With 80 codes per division and zero code 2048, 2 divisions
// become 160 + 2048 = 2208 in format 9 (Kind other than 2), but 160 - 2048 = -1888 in the default
// case.
double CQuonDoc::DivToPhysical(int set, int channel, double divisions, int slot) const
{
    const CWaveHeadInfo* head = ReadableHeader(slot);
    const AnalogChInfo* ch = head ? head->Analog(kAnalogSlotCount * set + channel) : nullptr;
    if (!ch)
        return 0.0;
    const double raw = ch->LsbPerDiv() * divisions;
    const std::int32_t zero = ch->ChannelSettings[kSettingZeroCode];
    // The vernier is applied and inversion ignored, the reverse of what GetAnalogValue asks for
    // samples.
    const auto convert = [&](double value, bool noOffset) {
        return RawToPhysical(set, channel, value, slot, noOffset, true, true);
    };
    switch (head->Format) {
    case DataFormat9:
        // For Kind 2 the zero code and the conversion offset are left out together, so only the
        // ratio, the vernier and the user's scaling act.
        return ch->Kind == 2 ? convert(raw, true) : convert(raw + zero, false);
    case DataFormat11:
        if (ch->Kind == 2)
            return convert(raw, true);
        // The zero code counts as unsigned here: a stored -1 adds 4294967295. The sum is formed in
        // double, so it does not wrap.
        if (ch->Kind == 6)
            return convert(raw + static_cast<std::uint32_t>(zero), false);
        return convert(raw + zero, false);
    case DataFormat13:
    case DataFormat14:
        return convert(raw, true);
    default:
        return convert(raw - zero, false);
    }
}

// Chooses the raw reader by format and, for formats 11 and 14, by the channel's ValueKind; other
// formats give 0.0.
double CQuonDoc::GetAnalogValue(int set, int channel, std::int64_t index, int which, int slot) const
{
    const CWaveHeadInfo* head = ReadableHeader(slot);
    if (!head)
        return 0.0;
    const auto convert = [&](double raw) { return RawToPhysical(set, channel, raw, slot, false, false, false); };
    const auto unsigned16 = [&] { return convert(GetAnalogRaw(set, channel, index, which, slot, true, true)); };
    // Stored floats bypass RawToPhysical: neither ratio, offset nor user scaling is applied, only
    // the sign of an inverted channel.
    const auto storedFloat = [&] {
        const AnalogChInfo* ch = head->Analog(kAnalogSlotCount * set + channel);
        const double value =
            RoundFloatToDigits(static_cast<float>(GetAnalogRawFloat(set, channel, index, which, slot)), 6);
        return ch && ch->Inverted ? -value : value;
    };
    // A channel outside the table gets kind 0, which keeps the index in range and leads to the
    // 16-bit reading.
    const int kind = channel >= 0 && channel < kAnalogSlotCount ? head->ValueKind[static_cast<std::size_t>(channel)] : 0;
    switch (head->Format) {
    case DataFormat1:
    case DataFormat2:
    case DataFormat8:
    case DataFormat10:
        // The cast makes the code signed: 65534 becomes -2.
        return convert(static_cast<std::int16_t>(GetAnalogRaw(set, channel, index, which, slot, false, true)));
    case DataFormat9:
    case DataFormat13:
        return unsigned16();
    case DataFormat14:
        // Kind 6 is read as 32 bits in this format only; format 11 reads it as 16 bits.
        if (kind == 3 || kind == 6)
            return convert(GetAnalogRaw32(set, channel, index, which, slot));
        return kind == 4 ? storedFloat() : unsigned16();
    case DataFormat11:
        if (kind == 3)
            return convert(GetAnalogRaw32(set, channel, index, which, slot));
        return kind == 4 ? storedFloat() : unsigned16();
    default:
        return 0.0;
    }
}

// Same order as for analog channels, without vernier or inversion: ratio 0.5, offset 1, user ratio
// 2 and user offset 3 turn raw 10 into 10 + 5 = 15.
double CQuonDoc::PulseChRawToPhysical(int set, int n, double raw, int slot) const
{
    const CWaveHeadInfo* head = ReadableHeader(slot);
    const PulseChInfo* ch = head && set == 0 ? head->Pulse(n) : nullptr;
    if (!ch || head->Format != DataFormat14)
        return 0.0;
    const Scaling k = UserScaling(*ch);
    return ch->ConvertRatio * k.a * raw + (ch->ConvertOffset * k.a + k.b);
}

double CQuonDoc::PulseChDivToPhysical(int set, int n, double divisions, int slot) const
{
    const CWaveHeadInfo* head = ReadableHeader(slot);
    if (!head || head->Format != DataFormat14)
        return 0.0;
    return PulseChRawToPhysical(set, n, head->GetPulseCountsPerDiv(set, n) * divisions, slot);
}

double CQuonDoc::GetPulseChValue(int set, int n, std::int64_t index, int which, int slot) const
{
    const CWaveHeadInfo* head = ReadableHeader(slot);
    if (!head || head->Format != DataFormat14)
        return 0.0;
    return PulseChRawToPhysical(set, n, GetPulseChRaw(set, n, index, which, slot), slot);
}

namespace {

// The value in a recording-state mode: 0 the maximum, 1 the minimum, 2 their mean; any other mode, and
// every mode of a file without pairs, the first value.
template <typename Read>
double ByRecState(bool pairs, int mode, Read read)
{
    // Without pairs the second value is never asked for, whatever the mode.
    if (!pairs)
        return read(0);
    switch (mode) {
    case 1: return read(1);
    case 2: return (read(1) + read(0)) / 2.0;
    default: return read(0);
    }
}

}  // namespace

double CQuonDoc::GetAnalogValueByRecState(int channel, std::int64_t index, int mode) const
{
    return ByRecState(HasMaxMinPairs(), mode, [&](int which) { return GetAnalogValue(0, channel, index, which, 0); });
}

double CQuonDoc::GetPulseChValueByRecState(int n, std::int64_t index, int mode) const
{
    if (Header(0).Format != DataFormat14)
        return 0.0;
    return ByRecState(HasMaxMinPairs(), mode, [&](int which) { return GetPulseChValue(0, n, index, which, 0); });
}

// Bits have no mean, so mode 2 takes the first value like mode 0. Units hold four channels: logic
// channel 6 is bit 2 of unit 1.
int CQuonDoc::GetLogicValueByRecState(int logicChannel, std::int64_t index, int mode) const
{
    const int which = HasMaxMinPairs() && mode == 1 ? 1 : 0;
    return GetLogicBit(0, logicChannel / 4, logicChannel % 4, index, which, 0);
}

bool CQuonDoc::IsFvPulseChannel(int channel) const
{
    // The unit and mode texts of the recorders' formats: the input module's name and its measurement mode.
    const CWaveHeadInfo& head = Header(0);
    // Module name and mode must both match exactly, spaces and capitals included.
    if (head.Format == DataFormat3 || head.Format == DataFormat5 || !head.Analog(channel))
        return false;
    const std::string unit = head.GetInputModuleName(channel);
    if (unit != "6141 F_V" && unit != "6149 F_V")
        return false;
    const std::string mode = head.GetChannelInputMode(channel);
    return mode == "FREQUENCY" || mode == "REVOLUTION" || mode == "DUTY" || mode == "POWER CYCLE" || mode == "WIDTH";
}

}  // namespace quon
