#include "common/number_text.h"

#include "common/locale.h"

#include <algorithm>
#include <bit>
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

constexpr unsigned __int128 Pow10Wide(int k)
{
    unsigned __int128 v = 1;
    for (int i = 0; i < k; ++i)
        v *= 10;
    return v;
}

// 10^0 .. 10^38: every power of ten below 2^128.
struct WidePowers {
    unsigned __int128 Value[39];
    constexpr WidePowers() : Value{}
    {
        for (int k = 0; k < 39; ++k)
            Value[k] = Pow10Wide(k);
    }
};
constexpr WidePowers kWidePowers;

int BitWidth(unsigned __int128 v)
{
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// "00" to "99".
struct DigitPairs {
    char Text[200];
    constexpr DigitPairs() : Text{}
    {
        for (int i = 0; i < 100; ++i) {
            Text[2 * i] = static_cast<char>('0' + i / 10);
            Text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

// "e+000" to "e+999" and "e-000" to "e-999" as entries of eight bytes (five used), for one fixed-size copy.
struct ExponentTexts {
    char Text[2][1000][8];
    constexpr ExponentTexts() : Text{}
    {
        for (int sign = 0; sign < 2; ++sign)
            for (int m = 0; m < 1000; ++m) {
                char* t = Text[sign][m];
                t[0] = 'e';
                t[1] = sign ? '-' : '+';
                t[2] = static_cast<char>('0' + m / 100);
                t[3] = static_cast<char>('0' + m / 10 % 10);
                t[4] = static_cast<char>('0' + m % 10);
            }
    }
};
constexpr ExponentTexts kExponentTexts;

// The significant digits (`decimals` + 1 of them) and the decimal exponent of the "%.*e" text of the
// finite `a` >= 0, worked out exactly in 128-bit integers: a = M x 2^e, and a x 10^k = N / D with N and D
// integers, so the quotient and the remainder decide the rounding as the C library does (halves to even).
// False where the integers would not fit (more than 18 digits, or a far from 10^decimals in scale); the
// caller then takes the general conversion.
bool ExponentDigitsExact(double a, int decimals, std::uint64_t& digits, int& exponent)
{
    if (decimals > 18)
        return false;
    if (a == 0.0) {
        digits = 0;
        exponent = 0;
        return true;
    }
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0)
        mantissa |= std::uint64_t{1} << 52;
    const int e = (biased != 0 ? biased : 1) - 1075;
    // a lies in [2^(b-1), 2^b); floor(log10 a) is about (b - 1) log10 2 (78913 / 2^18, a shade low), and
    // the quotient's size corrects a guess that is one off.
    const int b = 64 - std::countl_zero(mantissa) + e;
    int guess = ((b - 1) * 78913) >> 18;
    const unsigned __int128 low = kWidePowers.Value[decimals];
    const unsigned __int128 high = kWidePowers.Value[decimals + 1];
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = decimals - guess;
        unsigned __int128 q = 0;
        unsigned __int128 rem = 0;
        unsigned __int128 den = 0;
        if (k >= 0 && e < 0) {
            // The usual case, a below 2^52 and not far below 10^decimals: a x 10^k = (M x 10^k) / 2^-e.
            if (k > 22 || e <= -127)  // M x 10^k below 2^127, and the shift inside the integer
                return false;
            const unsigned __int128 num = mantissa * kWidePowers.Value[k];
            const int shift = -e;
            q = num >> shift;
            den = static_cast<unsigned __int128>(1) << shift;
            rem = num & (den - 1);
        } else {
            unsigned __int128 num = mantissa;
            den = 1;
            if (k > 0) {
                if (k > 22)
                    return false;
                num *= kWidePowers.Value[k];
            } else if (k < 0) {
                if (-k > 38)
                    return false;
                den = kWidePowers.Value[-k];
            }
            if (e > 0) {
                if (BitWidth(num) + e > 127)
                    return false;
                num <<= e;
            } else if (e < 0) {
                if (BitWidth(den) - e > 127)
                    return false;
                den <<= -e;
            }
            if (num >> 64 == 0 && den >> 64 == 0) {
                q = static_cast<std::uint64_t>(num) / static_cast<std::uint64_t>(den);
                rem = static_cast<std::uint64_t>(num) % static_cast<std::uint64_t>(den);
            } else {
                q = num / den;
                rem = num % den;
            }
        }
        if (q >= high) {
            ++guess;
            continue;
        }
        if (q < low) {
            --guess;
            continue;
        }
        const unsigned __int128 twice = rem << 1;
        if (twice > den || (twice == den && (q & 1) != 0))
            ++q;
        if (q == high) {  // 9.9996 with three decimals: 1.000e+001
            q = low;
            ++guess;
        }
        digits = static_cast<std::uint64_t>(q);
        exponent = guess;
        return true;
    }
    return false;
}

}  // namespace

namespace {

// The `n` (at most 8) lowest decimal digits of `v`, ending at `end`.
void PutDigitsBack(char* end, std::uint32_t v, int n)
{
    for (; n >= 2; n -= 2) {
        end -= 2;
        std::memcpy(end, kDigitPairs.Text + 2 * (v % 100), 2);
        v /= 100;
    }
    if (n > 0)
        end[-1] = static_cast<char>('0' + v % 10);
}

}  // namespace

char* WriteExponent3Digits(char* out, bool negative, bool plusSign, std::uint64_t digits, int decimals, int exponent,
                           char decimalChar)
{
    char* q = out;
    if (negative)
        *q++ = '-';
    else if (plusSign)
        *q++ = '+';
    // All digits one place on, in groups of eight whose digits are worked out independently; then the
    // first digit moves before the decimal symbol.
    char* last = q + decimals + 2;  // one past the last digit
    char* end = last;
    int n = decimals + 1;
    for (; n > 8; n -= 8) {
        PutDigitsBack(end, static_cast<std::uint32_t>(digits % 100000000), 8);
        digits /= 100000000;
        end -= 8;
    }
    PutDigitsBack(end, static_cast<std::uint32_t>(digits), n);
    q[0] = q[1];
    if (decimals > 0)
        q[1] = decimalChar;
    else
        last = q + 1;
    const unsigned m = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    std::memcpy(last, kExponentTexts.Text[exponent < 0 ? 1 : 0][m < 1000 ? m : 999], 8);
    return last + 5;
}

char* WriteExponent3(char* out, double value, bool plusSign, int decimals, char decimalChar)
{
    // The common case without the general conversion: a few digits of an ordinary value.
    std::uint64_t digits = 0;
    int exponent = 0;
    const int d = ClampDecimals(decimals);
    if (std::isfinite(value) && ExponentDigitsExact(std::fabs(value), d, digits, exponent))
        return WriteExponent3Digits(out, std::signbit(value), plusSign, digits, d, exponent, decimalChar);
    char* p = WriteSign(out, value, plusSign);
    auto r = std::to_chars(p, out + kNumberTextRoom, value, std::chars_format::scientific, d);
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
