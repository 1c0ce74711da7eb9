#pragma once
// The arithmetic of the Waveform Control: the text forms of its values, the quantities of a channel's
// vertical scale and the conversions between zoom and position, upper and lower limits, and Range/DIV and
// position percent.
//
// Symbols: D the header's vertical divisions, V the view's vertical span in divisions, k 20/24 on a
// 24-division screen (else 1), UPD units per division, G and H the user scaling's ratio and offset, Z the
// channel's zero offset, z the zoom factor, x the zero position (-1 bottom, 0 middle, +1 top), P the
// position percent of the zero from the bottom, R units per view division, U and L the values at the top
// and bottom of the screen.
#include <string>

namespace quon {

class CWaveHeadInfo;

// SI-prefixed text with at most 4, 3 or 2 decimals by magnitude ("500m", "1.2345k", "2000E").
std::string FormatSiValue(double v);
// "%+.4E" with a two-digit exponent unless it needs three ("+1.2345E+03").
std::string FormatExpValue(double v);

struct ChannelScale {
    double D = 10.0;
    double V = 20.0;
    double k = 1.0;
    double UPD = 1.0;
    double G = 1.0;
    double H = 0.0;
    double Z = 0.0;
    bool div24 = false;
};

// The scale of analog channel `ch` or pulse channel `p` of the header at vertical span V.
ChannelScale AnalogChannelScale(const CWaveHeadInfo& head, int ch, double V);
ChannelScale PulseChannelScale(const CWaveHeadInfo& head, int p, double V);
// Z of an analog channel, from its input unit, mode and range texts.
double AnalogZeroOffset(const CWaveHeadInfo& head, int ch);
// Whether Reset puts the channel's zero at the bottom; kind 0 analog, 1 logic, 2 pulse.
bool IsBottomZeroChannel(const CWaveHeadInfo& head, int kind, int channel);

// u = (P - 50) x 2 / 100, without the 24-division correction. False, with nothing written, when z is 0.
bool ZoomToLimits(const ChannelScale& s, double z, double u, double& U, double& L);
// Equal limits (or G = 0) give z = 0 and x = 0.
void LimitsToZoom(const ChannelScale& s, double U, double L, double& z, double& x);
void ZoomToRange(const ChannelScale& s, double z, double x, double& R, double& P);
// x without the 24-division correction; a Range/DIV of 0 (or G = 0) gives z = 0 and x = 0.
void RangeToZoom(const ChannelScale& s, double R, double P, double& z, double& x);
void RangeToLimits(const ChannelScale& s, double R, double x, double& U, double& L);

// The zoom-mode slider: vertical, minimum at the top, so position s stands for P = 100 - s.
struct SliderRange {
    int minimum = 0;
    int maximum = 100;
    int bandLow = 0;
    int bandHigh = 100;
};
SliderRange SliderRangeFor(double factor, bool div24);

}  // namespace quon
