/*
 * Turns a gauge value into text and joins up to four channel texts into one gauge label, with no
 * state shared between the two.
 */
#include "views/common/core/gauge_label.h"

#include "common/number_text.h"
#include "common/trim_text.h"

#include <cmath>

namespace quon {

std::string FormatGaugeValue(double value, int style)
{
    const double magnitude = std::fabs(value);
    // The limit is tested on the magnitude, so -2e12 in fixed style takes the exponent form while
    // 5e11 stays fixed.
    if (style == kGaugeNumFixed && magnitude >= 1e12)
        style = kGaugeNumExponent;
    else if (style != kGaugeNumFixed && style != kGaugeNumExponent && magnitude >= 1e22)
        style = kGaugeNumExponent;
    switch (style) {
    case kGaugeNumFixed:
        return StripTrailingZeros(FormatFixed(value, 9));
    case kGaugeNumExponent:
        return FormatExponent(value, false, 4);
    default:
        return FormatWithSiPrefix(value, true, true, 4);
    }
}

std::string ComposeGaugeLabel(int bits, std::string_view first, std::string_view second, std::string_view third,
                              std::string_view fourth)
{
    std::string label;
    // An empty comment counts as not shown even with its bit set, so the number then stands alone
    // without brackets.
    if (!second.empty() && (bits & kGaugeLabelComment)) {
        label = second;
        if (!first.empty() && (bits & kGaugeLabelNumber)) {
            label += " (";
            label += first;
            label += ") ";
        }
    } else if (!first.empty() && (bits & kGaugeLabelNumber)) {
        label = first;
    }
    // Empty texts add nothing, not even a blank, so a missing unit leaves no gap.
    const auto append = [&label](std::string_view text) {
        if (text.empty())
            return;
        if (!label.empty())
            label += ' ';
        label += text;
    };
    if (bits & kGaugeLabelUnit)
        append(third);
    if (bits & kGaugeLabelPerDiv)
        append(fourth);
    return TrimText(label);
}

}  // namespace quon
