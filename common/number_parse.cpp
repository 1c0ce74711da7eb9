/*
 * Turns text into doubles and integers in two styles: lenient readers take the number at the
 * front, strict ones accept or reject the text as a whole. Doubles take two steps: ScanNumber only
 * marks where sign, mantissa and exponent lie, then ConvertSpan computes the value from those
 * marks, so a span is valid only with the text it was scanned from. Integers are gathered as an
 * unsigned magnitude and get their sign last. StrictParseDouble and ParseSiValue ask
 * LocaleDecimalChar for the decimal symbol; the other readers of doubles are passed it.
 */
#include "common/number_parse.h"

#include "common/locale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace quon {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The parts of a number at the start of a text, as positions in it.
struct NumberSpan {
    std::size_t signPos = std::string_view::npos;  // position of "+" or "-", npos without
    std::size_t mantissa = 0;                      // first digit or decimal symbol
    std::size_t end = 0;                           // one past the number; 0 when there is none
    std::size_t pointPos = std::string_view::npos;
    // Set only when a digit follows the letter and its optional sign, which lets Overflows index
    // past it without a bounds check.
    std::size_t exponentPos = std::string_view::npos;  // the "e" or "E"
};

// Scans sign, mantissa and exponent from `i`; `end` stays 0 when no digit is found.
NumberSpan ScanNumber(std::string_view t, std::size_t i, char decimalChar)
{
    NumberSpan s;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        s.signPos = i++;
    s.mantissa = i;
    // Counts digits on both sides of the decimal symbol, so "5." and ".5" are numbers while a lone
    // "." is not.
    std::size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == decimalChar) {
        s.pointPos = i++;
        while (i < t.size() && IsDigit(t[i])) {
            ++i;
            ++digits;
        }
    }
    // signPos and pointPos may already be set here, so callers must test `end` before using the
    // span.
    if (digits == 0)
        return s;
    s.end = i;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        // A second index looks ahead so that an incomplete exponent stays unread: "12e+" ends
        // after "12", and in "2E" the letter is left for ParseFieldValue to take as a prefix.
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            ++j;
        if (j < t.size() && IsDigit(t[j])) {
            s.exponentPos = i;
            while (j < t.size() && IsDigit(t[j]))
                ++j;
            s.end = j;
        }
    }
    return s;
}

// Whether a number too large or too small for a double is too large: its decimal magnitude is positive.
bool Overflows(std::string_view t, const NumberSpan& s)
{
    long long exponent = 0;
    if (s.exponentPos != std::string_view::npos) {
        std::size_t j = s.exponentPos + 1;
        bool negative = t[j] == '-';
        if (t[j] == '+' || t[j] == '-')
            ++j;
        // The cap keeps a long run of exponent digits from overflowing the integer.
        for (; j < s.end; ++j)
            exponent = std::min(exponent * 10 + (t[j] - '0'), 100000000LL);
        if (negative)
            exponent = -exponent;
    }
    const std::size_t mantissaEnd = s.exponentPos != std::string_view::npos ? s.exponentPos : s.end;
    long long magnitude = 0;  // digits before the point counted from the first non-zero digit
    bool seenNonZero = false;
    bool beforePoint = true;
    // "123" gives 3 and "0.001" gives -2, since after the point only zeros ahead of the first
    // non-zero digit count. With exponents, "0.001e400" comes to 398, too large, and "123e-400" to
    // -397, too small.
    for (std::size_t j = s.mantissa; j < mantissaEnd; ++j) {
        if (j == s.pointPos) {
            beforePoint = false;
            continue;
        }
        if (t[j] != '0')
            seenNonZero = true;
        if (beforePoint && seenNonZero)
            ++magnitude;
        else if (!beforePoint && !seenNonZero)
            --magnitude;
        if (!beforePoint && seenNonZero)
            break;
    }
    return magnitude + exponent > 0;
}

// Needs a span whose `end` is not 0. The sign stays outside the converted range because
// std::from_chars rejects a leading "+"; applying it last also makes "-0" a negative zero.
double ConvertSpan(std::string_view t, const NumberSpan& s, char decimalChar)
{
    const char* first = t.data() + s.mantissa;
    const char* last = t.data() + s.end;
    double v = 0.0;
    std::from_chars_result r;
    std::string copy;
    // std::from_chars knows only "." as decimal symbol, so a copy is made when another symbol
    // occurs in the number. pointPos counts from the start of the text, hence the subtraction.
    if (decimalChar != '.' && s.pointPos != std::string_view::npos) {
        copy.assign(first, last);
        copy[s.pointPos - s.mantissa] = '.';
        r = std::from_chars(copy.data(), copy.data() + copy.size(), v);
    } else {
        r = std::from_chars(first, last, v);
    }
    // This error leaves `v` unchanged and does not tell overflow from underflow, so the digits are
    // examined again.
    if (r.ec == std::errc::result_out_of_range)
        v = Overflows(t, s) ? HUGE_VAL : 0.0;
    const bool negative = s.signPos != std::string_view::npos && t[s.signPos] == '-';
    return negative ? -v : v;
}

template <typename Int>
bool StrictParseInteger(std::string_view text, Int& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t digits = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    if (i == digits || i != text.size())
        return false;
    // Read the magnitude unsigned so that the most negative value is accepted too.
    using Unsigned = std::make_unsigned_t<Int>;
    Unsigned magnitude = 0;
    auto r = std::from_chars(text.data() + digits, text.data() + i, magnitude);
    if (r.ec != std::errc())
        return false;
    // For 32 bits this is 2147483647, or 2147483648 after a minus.
    const Unsigned limit = static_cast<Unsigned>(std::numeric_limits<Int>::max()) + (negative ? 1u : 0u);
    if (magnitude > limit)
        return false;
    // Negating in unsigned arithmetic avoids signed overflow: 0 - 2147483648 wraps to 2147483648,
    // which converts to the lowest 32-bit value.
    value = negative ? static_cast<Int>(Unsigned(0) - magnitude) : static_cast<Int>(magnitude);
    return true;
}

}  // namespace

double ParseLeadingDouble(std::string_view text, char decimalChar, std::size_t* consumed)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    const NumberSpan s = ScanNumber(text, i, decimalChar);
    // Counted from the start of the text, including skipped white space and the sign: "  -1.5x"
    // gives 6.
    if (consumed)
        *consumed = s.end;
    return s.end == 0 ? 0.0 : ConvertSpan(text, s, decimalChar);
}

std::int64_t ParseLeadingInt64(std::string_view text, std::size_t* consumed)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t digits = i;
    std::uint64_t magnitude = 0;
    constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    // Saturates at 2^63 without wrapping: from 922337203685477581 on, another digit would pass the
    // limit, and below that the product still fits in 64 unsigned bits. The loop goes on after
    // saturation so that `consumed` covers all the digits.
    for (; i < text.size() && IsDigit(text[i]); ++i)
        magnitude = magnitude >= kLimit / 10 + 1
                        ? kLimit
                        : std::min<std::uint64_t>(magnitude * 10 + static_cast<unsigned>(text[i] - '0'), kLimit);
    if (consumed)
        *consumed = i == digits ? 0 : i;
    // 2^63 has no positive signed counterpart to negate, so the minimum is returned directly.
    if (negative)
        return magnitude == kLimit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    return magnitude >= kLimit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(magnitude);
}

std::int32_t ParseLeadingInt(std::string_view text, std::size_t* consumed)
{
    // `consumed` still counts every digit read, even when the value is clamped.
    const std::int64_t v = ParseLeadingInt64(text, consumed);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

double ParseSiValue(std::string_view text)
{
    const char decimalChar = LocaleDecimalChar();
    const double value = ParseLeadingDouble(text, decimalChar);
    // The first character that cannot belong to a number decides. "E" counts as an exponent letter
    // here, so "2E" stays 2.
    for (char c : text) {
        if (IsDigit(c) || c == '+' || c == '-' || c == ' ' || c == 'e' || c == 'E' || c == decimalChar)
            continue;
        // This older reading knows five of the letters only.
        const bool known = std::string_view("GMkmu").find(c) != std::string_view::npos;
        return known ? value * SiPrefixFactor(c) : value;
    }
    return value;
}

bool ParseFieldValue(std::string_view text, char decimalChar, double& value, bool siPrefix)
{
    std::size_t end = text.size();
    while (end > 0 && IsCSpace(text[end - 1]))
        --end;
    const std::string_view t = text.substr(0, end);
    std::size_t i = 0;
    while (i < t.size() && IsCSpace(t[i]))
        ++i;
    const NumberSpan s = ScanNumber(t, i, decimalChar);
    if (s.end == 0)
        return false;
    double factor = 1.0;
    std::size_t j = s.end;
    if (siPrefix) {
        while (j < t.size() && t[j] == ' ')
            ++j;
        // An unknown letter sets `factor` to 0 but leaves `j` in place, so the length check below
        // rejects the text before the factor is used.
        if (j < t.size() && (factor = SiPrefixFactor(t[j])) != 0.0)
            ++j;
    }
    if (j != t.size())
        return false;
    const double v = ConvertSpan(t, s, decimalChar) * factor;
    // Tested after scaling, because the prefix alone can push a finite number out of range:
    // "1e300" with "E" would be 1e318. Underflow to 0 is accepted.
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool StrictParseDouble(std::string_view text, double& value)
{
    const char decimalChar = LocaleDecimalChar();
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const NumberSpan s = ScanNumber(text, i, decimalChar);
    // Trailing blanks also fail here, unlike in ParseFieldValue.
    if (s.end == 0 || s.end != text.size())
        return false;
    const double v = ConvertSpan(text, s, decimalChar);
    if (std::isinf(v))  // too large for a double: no value to give
        return false;
    value = v;
    return true;
}

bool StrictParseInt(std::string_view text, std::int32_t& value)
{
    return StrictParseInteger(text, value);
}

bool StrictParseInt64(std::string_view text, std::int64_t& value)
{
    return StrictParseInteger(text, value);
}

// No real factor is 0, so ParseFieldValue can use 0 as the sign that the character is no prefix.
double SiPrefixFactor(char c)
{
    switch (c) {
    case 'E': return 1e18;
    case 'P': return 1e15;
    case 'T': return 1e12;
    case 'G': return 1e9;
    case 'M': return 1e6;
    case 'k': return 1e3;
    case 'm': return 1e-3;
    case 'u': return 1e-6;
    case 'n': return 1e-9;
    case 'p': return 1e-12;
    case 'f': return 1e-15;
    case 'a': return 1e-18;
    default: return 0.0;
    }
}

// A result of 0 does not tell "0" from a character that is no hex digit; a caller that cares must
// check first.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

void SplitHighLow(std::uint32_t key, int& high, int& low)
{
    // Narrowing to 16 bits before widening to int extends the sign: 0xFFFF0002 gives -1 and 2, not
    // 65535 and 2.
    high = static_cast<std::int16_t>(static_cast<std::uint16_t>(key >> 16));
    low = static_cast<std::int16_t>(static_cast<std::uint16_t>(key & 0xFFFFu));
}

}  // namespace quon
