/*
 * Converts a channel's vertical scale between its three descriptions and formats the resulting
 * numbers. AnalogChannelScale or PulseChannelScale gathers the header's quantities into a
 * ChannelScale, which the conversions then take without touching the header again. Zoom and zero
 * position are the common form: limits reach Range/DIV through LimitsToZoom followed by
 * ZoomToRange. On a 24-division screen the position from LimitsToZoom already contains the factor
 * k, while ZoomToLimits and RangeToLimits apply k themselves, so the two kinds of position must
 * not be mixed.
 */
#include "tools/core/ch_set_values.h"

#include "common/number_text.h"
#include "formats/wave_head_info.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace quon {
namespace {

// "%.*f" with a full stop, for looking at the digits.
std::string PlainFixed(int decimals, double v)
{
    char buffer[kNumberTextRoom];
    return std::string(buffer, WriteFixed(buffer, v, decimals, false, '.'));
}

// Decimals of "%.9f" once its trailing zeros are gone.
int SignificantDecimals(double m)
{
    const std::string text = PlainFixed(9, m);
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return 0;
    std::size_t end = text.size();
    // Stops just after the point, so "500.000000000" yields 0 decimals and "1.234500000" yields 4.
    while (end > point + 1 && text[end - 1] == '0')
        --end;
    return static_cast<int>(end - point - 1);
}

}  // namespace

std::string FormatSiValue(double v)
{
    if (v == 0.0)
        return "0";
    static constexpr const char* kPrefix[13] = {"a", "f", "p", "n", "u", "m", "", "k", "M", "G", "T", "P", "E"};
    const double magnitude = std::fabs(v);
    // The first power of 1000 above the magnitude selects the prefix below it: 0.5 stops at n = 5
    // and becomes 500 with "m". When none is above, index 12 remains, so 2e21 is written as 2000E.
    int i = 12;
    for (int n = 0; n < 12; ++n)
        if (std::pow(10.0, 3 * n - 15) > magnitude) {
            i = n;
            break;
        }
    double q = std::pow(10.0, 18 - 3 * i);
    // A scaled value that reaches 1000 only by rounding moves to the next prefix: 0.9999999999999
    // is written as "1", not "1000m". The last prefix has no successor.
    if (i < 12 && PlainFixed(9, magnitude * q).rfind("1000", 0) == 0) {
        ++i;
        q /= 1000.0;
    }
    const double m = v * q;
    int d = SignificantDecimals(m);
    const double am = std::fabs(m);
    d = std::min(d, am < 10.0 ? 4 : am < 100.0 ? 3 : 2);
    return FormatFixed(m, d) + kPrefix[i];
}

std::string FormatExpValue(double v)
{
    return FormatExponent(v, true, 4);
}

double AnalogZeroOffset(const CWaveHeadInfo& head, int ch)
{
    const std::string unit = head.GetInputUnitText(0, ch, false);
    const std::string mode = head.GetChannelModeText(0, ch, false);
    const std::string range = head.GetChannelRangeText(0, ch, false);
    const AnalogChInfo* record = head.Analog(ch);
    double z = 0.0;
    // These tests run in order and a later match replaces an earlier result. Only this first one
    // rounds the offset down; without a record the other two are skipped.
    if ((unit == "6149 F_V" && mode == "POWER CYCLE") ||
        (unit == "6141 F_V" && mode == "FREQUENCY" && !range.empty() && range[0] == 'P'))
        z = std::floor(head.GetConvertOffset(0, ch));
    const int format = head.GetDataFormat();
    if ((format == 1 || format == 2 || format == 10) && record && record->Kind == 2)
        z = head.GetConvertOffset(0, ch);
    if (unit == "6160" && mode == "POWER" && record)
        z = record->AuxOffset * (head.GetScalingOn(0, ch) ? head.GetScalingRatio(0, ch) : 1.0);
    return z;
}

bool IsBottomZeroChannel(const CWaveHeadInfo& head, int kind, int channel)
{
    // The RMS function decides before the kind is looked at, so it holds for logic channels too.
    if (head.GetFunction() == FunctionRms)
        return true;
    if (kind == 2)
        return true;
    if (kind != 0)
        return false;
    const std::string unit = head.GetInputUnitText(0, channel, false);
    const std::string mode = head.GetChannelModeText(0, channel, false);
    if (unit == "6141 F_V")
        return mode != "CURRENT" && mode != "VOLTAGE";
    if (unit == "6149 F_V" || unit == "6148 TEMP" || unit == "6157")
        return true;
    if (unit == "6138 univ")
        return mode != "ANALOG";
    if (unit == "6152 SCAN" || unit == "6153 RMS")
        return mode != "VOLTAGE";
    if (unit == "6160")
        return mode == "INT" || mode == "FREQUENCY";
    return false;
}

namespace {

ChannelScale CommonScale(const CWaveHeadInfo& head, double V)
{
    ChannelScale s;
    const int divisions = head.LayoutSets[0].VerticalDivisions;
    // D is a divisor in LimitsToZoom, so a count of zero or less becomes 10.
    s.D = divisions > 0 ? divisions : 10;
    s.V = V;
    s.div24 = head.GetDivisionCount() == 24;
    s.k = s.div24 ? 20.0 / 24.0 : 1.0;
    return s;
}

}  // namespace

ChannelScale AnalogChannelScale(const CWaveHeadInfo& head, int ch, double V)
{
    ChannelScale s = CommonScale(head, V);
    const double vernier = head.GetVernier(ch);
    // A vernier of 0 counts as 1 to keep the division defined.
    s.UPD = head.GetConvertRatio(0, ch) * head.GetLsbPerDiv(ch) / (vernier != 0.0 ? vernier : 1.0);
    s.G = head.GetScalingRatio(0, ch);
    s.H = head.GetScalingOffset(0, ch);
    s.Z = AnalogZeroOffset(head, ch);
    return s;
}

ChannelScale PulseChannelScale(const CWaveHeadInfo& head, int p, double V)
{
    ChannelScale s = CommonScale(head, V);
    s.UPD = head.GetPulseCountsPerDiv(0, p) * head.GetPulseConvertRatio(0, p);
    s.G = head.GetPulseScalingRatio(0, p);
    s.H = head.GetPulseScalingOffset(0, p);
    return s;
}

bool ZoomToLimits(const ChannelScale& s, double z, double u, double& U, double& L)
{
    if (z == 0.0)
        return false;
    // Half the divisions, as a whole number: 15 gives 7. With D 10, z, UPD, G and k 1, no offsets
    // and u 0.5, c is 2.5 and the limits are 2.5 and -7.5; raising the zero lowers both.
    const double h = static_cast<int>(s.D) / 2;
    const double c = s.D * u * s.k / 2.0;
    U = s.Z + s.H + s.G * s.UPD * (h - c) / z;
    L = s.Z + s.H + s.G * s.UPD * (-h - c) / z;
    return true;
}

void LimitsToZoom(const ChannelScale& s, double U, double L, double& z, double& x)
{
    // Offsets and user ratio are taken out first, so u and l are in the units of UPD. A ratio of 0
    // makes both 0 and ends in the equal-limits case.
    const double u = s.G != 0.0 ? (U - s.H - s.Z) / s.G : 0.0;
    const double l = s.G != 0.0 ? (L - s.H - s.Z) / s.G : 0.0;
    if (u == l) {
        z = 0.0;
        x = 0.0;
        return;
    }
    const double h = static_cast<int>(s.D) / 2;
    z = s.UPD * s.D / (u - l);
    x = 2.0 * ((l * h + u * h) / (l - u)) / s.D;
}

void ZoomToRange(const ChannelScale& s, double z, double x, double& R, double& P)
{
    R = z != 0.0 ? s.UPD * s.G * s.D / (z * s.V) : 0.0;
    // x leaves out the user offset H, so its share of the screen height R x V is subtracted here;
    // RangeToZoom adds it back.
    const double shift = R != 0.0 ? 100.0 * s.H / (R * s.V) : 0.0;
    // The 60 is 50 x 24/20, which cancels the k contained in x on a 24-division screen.
    P = (s.div24 ? 50.0 + 60.0 * x : 50.0 + 50.0 * x) - shift;
    // Rounding residue would otherwise show up in the exponent form as a tiny nonzero position.
    if (std::fabs(P) < 1e-10)
        P = 0.0;
}

void RangeToZoom(const ChannelScale& s, double R, double P, double& z, double& x)
{
    const double a = s.G != 0.0 ? R / s.G : 0.0;
    // A nonzero a implies a nonzero R, so this test also covers the division by R in the shift.
    if (a == 0.0) {
        z = 0.0;
        x = 0.0;
        return;
    }
    const double shift = 100.0 * s.H / (R * s.V);
    z = s.UPD * s.D / (a * s.V);
    x = (P - 50.0 + shift) * 2.0 / 100.0;
}

void RangeToLimits(const ChannelScale& s, double R, double x, double& U, double& L)
{
    // Same result as ZoomToLimits in view divisions: R 0.5, V 20, x 0.5 and k 1 give c = 5, hence
    // 2.5 and -7.5 without offsets.
    const double c = s.V / 2.0 * x * s.k;
    U = s.Z + s.H + R * (s.V / 2.0 - c);
    L = s.Z + s.H + R * (-s.V / 2.0 - c);
}

SliderRange SliderRangeFor(double factor, bool div24)
{
    SliderRange r;
    // The travel is 100 wide at any factor up to 0.5 only when the factor is 0.5; factor 2 gives
    // -150 to 250, centred on 50 like the band. The 24-division band is 120 wide, 24/20 of the
    // usual 100.
    r.minimum = static_cast<int>((factor - 0.5) * -100.0);
    r.maximum = static_cast<int>((factor + 0.5) * 100.0);
    r.bandLow = div24 ? -10 : 0;
    r.bandHigh = div24 ? 110 : 100;
    return r;
}

}  // namespace quon
