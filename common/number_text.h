#pragma once
// Text forms of numbers: fixed-point, exponent and SI-prefix texts with the locale's decimal symbol.
// The texts are exactly those of the C library's "%.*f" / "%+.*f" and "%.*e" conversions, but built on
// std::to_chars so that the global C locale plays no part.
//
// The Write* functions write into a caller's buffer of at least kNumberTextRoom bytes and return the end
// of the text (no terminating zero); they allocate nothing and suit per-sample loops. The Append*
// functions add to a caller's string, the Format* functions return a new one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quon {

// Decimals beyond this are treated as this many; a negative count means 6, as in the C library.
inline constexpr int kMaxDecimals = 100;
// Room for any text below: "%.*f" of the largest double with kMaxDecimals decimals, with sign.
inline constexpr std::size_t kNumberTextRoom = 448;

// "%.*f" ("%+.*f" with plusSign) with `decimalChar` as the decimal symbol.
char* WriteFixed(char* out, double value, int decimals, bool plusSign, char decimalChar);
char* WriteFixed(char* out, double value, int decimals, bool plusSign = false);  // the locale's symbol
void AppendFixed(std::string& out, double value, int decimals, bool plusSign = false);
std::string FormatFixed(double value, int decimals, bool plusSign = false);

// Exponent form: "%.*e" ("%+.*e") with "E" and a signed exponent of at least two digits
// (12345.678, 3 decimals: "1.235E+04"; 1e100: "1.000E+100").
char* WriteExponent(char* out, double value, bool plusSign, int decimals, char decimalChar);
void AppendExponent(std::string& out, double value, bool plusSign, int decimals);
std::string FormatExponent(double value, bool plusSign, int decimals);

// "%.*e" ("%+.*e" with plusSign) as the recorder PC's C runtime writes it for the text conversions: a small
// "e" and an exponent of sign and at least three digits (1.23456 with 5 decimals: "+1.23456e+000").
char* WriteExponent3(char* out, double value, bool plusSign, int decimals, char decimalChar);
// The same text from its parts: the sign, the `decimals` + 1 significant digits as one integer (below
// 10^(decimals + 1)) and the decimal exponent. Writes up to three bytes past the end it returns.
char* WriteExponent3Digits(char* out, bool negative, bool plusSign, std::uint64_t digits, int decimals, int exponent,
                           char decimalChar);

// The value scaled by the SI prefix that leaves a number of at least 1 (and below 1000 up to "E"),
// then the prefix letter: 0.0025 with 2 decimals gives "2.50m". Magnitudes below 1e-13 give 0 with the
// given decimals, no sign and no prefix.
char* WriteWithSiPrefix(char* out, double value, bool plusSign, bool stripZeros, int decimals,
                        char decimalChar);
void AppendWithSiPrefix(std::string& out, double value, bool plusSign, bool stripZeros, int decimals);
std::string FormatWithSiPrefix(double value, bool plusSign, bool stripZeros, int decimals);

// The SI prefix table: index 0 "E" (1e18) down to 12 "a" (1e-18); index 6 has no letter.
inline constexpr int kSiPrefixCount = 13;
std::string_view SiPrefixLetter(int index);

// As FormatWithSiPrefix / FormatExponent; with `round` set the value is first rounded to the given
// decimals (as its "%+.*f" text reads back).
std::string FormatWithSiPrefixRounded(double value, bool plusSign, bool stripZeros, int decimals, bool round);
std::string FormatExponentRounded(double value, bool plusSign, int decimals, bool round);

// Removes trailing zeros after the locale's decimal symbol, and the symbol when nothing follows it
// ("1.500" -> "1.5", "2.000" -> "2", "0.0" -> "0"); a text without the symbol stays as it is ("100").
std::string StripTrailingZeros(std::string_view text);
// The length of `text` once stripped; for stripping in place.
std::size_t StrippedLength(std::string_view text, char decimalChar);

// Engineering notation of a single: a number from 1 to below 1000 and one of the letters of
// "yzafpnum kMGTPEZY" (a blank for no prefix); "OVER " at 1e24 and above; below 1e-24 the number with
// an exponent "E%+03d".
std::string FormatEngineering(float value, int decimals);
// The lowest `count` bits of the value as "1" and "0", highest first (count 0-64).
std::string FormatBinaryDigits(std::uint64_t value, int count);

// A stored single turned into the double its decimal text (decimals + 1 significant digits) means:
// RoundFloatToDigits(0.1f, 6) is the double nearest 0.1.
double RoundFloatToDigits(float value, int decimals);
double RoundDoubleToDigits(double value, int decimals);

}  // namespace quon
