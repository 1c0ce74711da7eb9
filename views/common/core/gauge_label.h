#pragma once
// Texts of the volt gauges: the number at a gauge mark and the channel label above a gauge.
#include <string>
#include <string_view>

namespace quon {

constexpr int kGaugeNumAuto = 0;      // SI prefix
constexpr int kGaugeNumFixed = 1;     // up to nine decimals
constexpr int kGaugeNumExponent = 2;  // exponent form

// Label bits ("GageDrawInfo").
constexpr int kGaugeLabelNumber = 0x1;
constexpr int kGaugeLabelComment = 0x2;
constexpr int kGaugeLabelUnit = 0x4;
constexpr int kGaugeLabelPerDiv = 0x8;

// Values too large for the chosen form fall back to the exponent form.
std::string FormatGaugeValue(double value, int style);

// "comment (number) unit per-DIV" by the label bits; the number alone when there is no comment to show.
std::string ComposeGaugeLabel(int bits, std::string_view first, std::string_view second, std::string_view third,
                              std::string_view fourth);

}  // namespace quon
