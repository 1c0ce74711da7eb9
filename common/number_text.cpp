#include "common/number_text.h"

#include "common/locale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quon {
namespace {

int ClampDecimals(int decimals)
{
    if (decimals < 0)
        return 6;
    return decimals > kMaxDecimals ? kMaxDecimals : decimals;
}

void ReplacePoint(char* first, char* last, char decimalChar)
{
    if (decimalChar == '.')
        return;
    for (char* p = first; p != last; ++p) {
        if (*p == '.') {
            *p = decimalChar;
            return;
        }
    }
}

// The C library writes "+" before a non-negative value (also before +0 and before a NaN without sign).
char* WriteSign(char* out, double value, bool plusSign)
{
    if (plusSign && !std::signbit(value))
        *out++ = '+';
    return out;
}

double ReadBack(const char* first, const char* last)
{
    double v = 0.0;
    if (*first == '+')
        ++first;
    std::from_chars(first, last, v);
    return v;
}

char* StripEnd(char* first, char* last, char decimalChar)
{
    return first + StrippedLength(std::string_view(first, static_cast<std::size_t>(last - first)), decimalChar);
}

constexpr const char* kSiLetters[kSiPrefixCount] = {"E", "P", "T", "G", "M", "k", "",
                                                     "m", "u", "n", "p", "f", "a"};

}  // namespace

char* WriteFixed(char* out, double value, int decimals, bool plusSign, char decimalChar)
{
    char* p = WriteSign(out, value, plusSign);
    auto r = std::to_chars(p, out + kNumberTextRoom, value, std::chars_format::fixed, ClampDecimals(decimals));
    ReplacePoint(p, r.ptr, decimalChar);
    return r.ptr;
}

char* WriteFixed(char* out, double value, int decimals, bool plusSign)
{
    return WriteFixed(out, value, decimals, plusSign, LocaleDecimalChar());
}

void AppendFixed(std::string& out, double value, int decimals, bool plusSign)
{
    char buf[kNumberTextRoom];
    out.append(buf, WriteFixed(buf, value, decimals, plusSign));
}

std::string FormatFixed(double value, int decimals, bool plusSign)
{
    std::string s;
    AppendFixed(s, value, decimals, plusSign);
    return s;
}

char* WriteExponent(char* out, double value, bool plusSign, int decimals, char decimalChar)
{
    char* p = WriteSign(out, value, plusSign);
    auto r = std::to_chars(p, out + kNumberTextRoom, value, std::chars_format::scientific,
                           ClampDecimals(decimals));
    // to_chars already writes the sign and at least two exponent digits, as the C library does.
    for (char* q = p; q != r.ptr; ++q) {
        if (*q == 'e') {
            *q = 'E';
            break;
        }
    }
    ReplacePoint(p, r.ptr, decimalChar);
    return r.ptr;
}

namespace {

// Powers of ten that long double holds exactly (5^27 < 2^64).
struct LongPowers {
    long double Value[28];
    LongPowers()
    {
        Value[0] = 1.0L;
        for (int k = 1; k < 28; ++k)
            Value[k] = Value[k - 1] * 10.0L;
    }
};
const LongPowers kLongPowers;

// The significant digits (`decimals` + 1 of them) and the decimal exponent of the "%.*e" text of `a` > 0,
// worked out in long double. The product or quotient is off by less than 1e-8 of a unit in the last
// digit for up to 11 digits, so a value that lies within 1e-6 of a rounding tie is left to the exact
// conversion (false), as are values whose scale is past the exact powers.
bool ExponentDigitsFast(double a, int decimals, std::uint64_t& digits, int& exponent)
{
    if (!(a > 0.0) || !std::isfinite(a) || decimals < 1 || decimals > 10)
        return false;
    int binary = 0;
    std::frexp(a, &binary);
    // A first guess of the decimal exponent, corrected below.
    int e = static_cast<int>(std::floor((binary - 1) * 0.30102999566398119521));
    const long double low = kLongPowers.Value[decimals];
    const long double high = kLongPowers.Value[decimals + 1];
    long double scaled = 0.0L;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = decimals - e;
        if (k > 27 || k < -27)
            return false;
        scaled = k >= 0 ? a * kLongPowers.Value[k] : a / kLongPowers.Value[-k];
        if (scaled >= high)
            ++e;
        else if (scaled < low)
            --e;
        else
            break;
    }
    if (scaled < low || scaled >= high)
        return false;
    auto n = static_cast<std::uint64_t>(scaled);
    const long double fraction = scaled - static_cast<long double>(n);
    if (std::fabs(static_cast<double>(fraction) - 0.5) < 1e-6)
        return false;
    if (fraction > 0.5L)
        ++n;
    if (static_cast<long double>(n) >= high) {
        n /= 10;
        ++e;
    }
    digits = n;
    exponent = e;
    return true;
}

}  // namespace

char* WriteExponent3(char* out, double value, bool plusSign, int decimals, char decimalChar)
{
    // The common case without the general conversion: a few digits of an ordinary value.
    std::uint64_t digits = 0;
    int exponent = 0;
    const int d = ClampDecimals(decimals);
    if (ExponentDigitsFast(std::fabs(value), d, digits, exponent)) {
        char* q = WriteSign(out, value, plusSign);
        if (std::signbit(value))
            *q++ = '-';
        // Digits straight into place from the last; a copy out of a scratch array would wait on its stores.
        for (int i = d + 1; i >= 2; --i) {
            q[i] = static_cast<char>('0' + digits % 10);
            digits /= 10;
        }
        q[0] = static_cast<char>('0' + digits);
        q[1] = decimalChar;
        q += d + 2;
        *q++ = 'e';
        *q++ = exponent < 0 ? '-' : '+';
        const int m = exponent < 0 ? -exponent : exponent;
        q[0] = static_cast<char>('0' + m / 100);
        q[1] = static_cast<char>('0' + m / 10 % 10);
        q[2] = static_cast<char>('0' + m % 10);
        return q + 3;
    }
    char* p = WriteSign(out, value, plusSign);
    auto r = std::to_chars(p, out + kNumberTextRoom, value, std::chars_format::scientific,
                           ClampDecimals(decimals));
    ReplacePoint(p, r.ptr, decimalChar);
    // to_chars writes "e+05"; the runtime pads the exponent to three digits.
    char* e = std::find(p, r.ptr, 'e');
    if (r.ptr - e != 4)
        return r.ptr;
    e[4] = e[3];
    e[3] = e[2];
    e[2] = '0';
    return r.ptr + 1;
}

void AppendExponent(std::string& out, double value, bool plusSign, int decimals)
{
    char buf[kNumberTextRoom];
    out.append(buf, WriteExponent(buf, value, plusSign, decimals, LocaleDecimalChar()));
}

std::string FormatExponent(double value, bool plusSign, int decimals)
{
    std::string s;
    AppendExponent(s, value, plusSign, decimals);
    return s;
}

std::string_view SiPrefixLetter(int index)
{
    return index >= 0 && index < kSiPrefixCount ? kSiLetters[index] : "";
}

char* WriteWithSiPrefix(char* out, double value, bool plusSign, bool stripZeros, int decimals,
                        char decimalChar)
{
    const double a = std::fabs(value);
    if (a < 1e-13) {  // zero: never signed, never prefixed
        char* end = WriteFixed(out, 0.0, decimals, false, decimalChar);
        return stripZeros ? StripEnd(out, end, decimalChar) : end;
    }
    // The scale steps down from 1e18 by repeated multiplication; the 1e-10 tolerance lets a value that
    // rounds up to the next power of 1000 take that prefix (999.99999999995 gives 1.000k).
    double scale = 1e18;
    int index = 0;
    while (scale - scale * 1e-10 > a && index < kSiPrefixCount - 1) {
        scale *= 0.001;
        ++index;
    }
    char* end = WriteFixed(out, value / scale, decimals, plusSign, decimalChar);
    if (stripZeros)
        end = StripEnd(out, end, decimalChar);
    const char* letter = kSiLetters[index];
    const std::size_t n = std::strlen(letter);
    std::memcpy(end, letter, n);
    return end + n;
}

void AppendWithSiPrefix(std::string& out, double value, bool plusSign, bool stripZeros, int decimals)
{
    char buf[kNumberTextRoom + 2];
    out.append(buf, WriteWithSiPrefix(buf, value, plusSign, stripZeros, decimals, LocaleDecimalChar()));
}

std::string FormatWithSiPrefix(double value, bool plusSign, bool stripZeros, int decimals)
{
    std::string s;
    AppendWithSiPrefix(s, value, plusSign, stripZeros, decimals);
    return s;
}

namespace {
double RoundedToDecimals(double value, int decimals)
{
    char buf[kNumberTextRoom];
    char* end = WriteFixed(buf, value, decimals, true, '.');
    return ReadBack(buf, end);
}
}  // namespace

std::string FormatWithSiPrefixRounded(double value, bool plusSign, bool stripZeros, int decimals, bool round)
{
    return FormatWithSiPrefix(round ? RoundedToDecimals(value, decimals) : value, plusSign, stripZeros, decimals);
}

std::string FormatExponentRounded(double value, bool plusSign, int decimals, bool round)
{
    return FormatExponent(round ? RoundedToDecimals(value, decimals) : value, plusSign, decimals);
}

std::size_t StrippedLength(std::string_view text, char decimalChar)
{
    if (text.find(decimalChar) == std::string_view::npos)
        return text.size();
    std::size_t n = text.size();
    while (n > 1 && text[n - 1] == '0')
        --n;
    if (n > 1 && text[n - 1] == decimalChar)
        --n;
    return n;
}

std::string StripTrailingZeros(std::string_view text)
{
    return std::string(text.substr(0, StrippedLength(text, LocaleDecimalChar())));
}

std::string FormatEngineering(float value, int decimals)
{
    static constexpr char kLetters[] = "yzafpnum kMGTPEZY";
    const double v = value;
    const double a = std::fabs(v);
    if (a >= 1e24)
        return "OVER ";
    if (a == 0.0 || !std::isfinite(v))
        return FormatFixed(v, decimals) + ' ';
    int exponent = static_cast<int>(std::floor(std::log10(a) / 3.0)) * 3;
    double mantissa = v / std::pow(10.0, exponent);
    // A mantissa that rounds to 1000 at these decimals moves to the next prefix.
    if (std::fabs(mantissa) >= 1000.0 - 0.5 * std::pow(10.0, -ClampDecimals(decimals))) {
        mantissa /= 1000.0;
        exponent += 3;
    }
    std::string s = FormatFixed(mantissa, decimals);
    if (exponent < -24) {
        char buf[8];
        auto r = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -exponent : exponent);
        s += exponent < 0 ? "E-" : "E+";
        if (r.ptr - buf < 2)
            s += '0';
        s.append(buf, r.ptr);
        return s;
    }
    if (exponent > 21)  // rounded up to 1e24
        return "OVER ";
    s += kLetters[(exponent + 24) / 3];
    return s;
}

std::string FormatBinaryDigits(std::uint64_t value, int count)
{
    if (count < 0)
        count = 0;
    if (count > 64)
        count = 64;
    std::string s(static_cast<std::size_t>(count), '0');
    for (int i = 0; i < count; ++i) {
        if ((value >> i) & 1u)
            s[static_cast<std::size_t>(count - 1 - i)] = '1';
    }
    return s;
}

double RoundDoubleToDigits(double value, int decimals)
{
    char buf[kNumberTextRoom];
    char* end = WriteExponent(buf, value, false, decimals, '.');
    return ReadBack(buf, end);
}

double RoundFloatToDigits(float value, int decimals)
{
    return RoundDoubleToDigits(static_cast<double>(value), decimals);
}

}  // namespace quon
