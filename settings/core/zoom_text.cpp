/*
 * Looks up a zoom code's factor; below 1 it uses the divisor, because the factor cast to a whole
 * number would be 0.
 */
#include "settings/core/zoom_text.h"

#include "common/zoom_tables.h"
#include "resources/string_table.h"

namespace quon {

std::string ZoomText(int code)
{
    if (!IsZoomCode(code))
        return {};
    const auto c = static_cast<std::size_t>(code);
    if (ZoomFactorTable[c] >= 1.0)
        return FormatString(15073, static_cast<long long>(ZoomFactorTable[c]), 0);
    return FormatString(15074, ZoomDivisorTable[c], 0);
}

}  // namespace quon
