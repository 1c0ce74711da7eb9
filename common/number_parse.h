#pragma once
// Reading numbers from texts the user typed or a recorder wrote, with the locale's decimal symbol.
// None of these reads the global C locale.
#include <cstdint>
#include <string_view>

namespace quon {

// The leading number of the text as the C library's conversion reads it (white space, sign, digits,
// decimal symbol, exponent), 0 when there is none. `consumed` (when given) receives the number of
// characters read, 0 when there is no number. Overflow gives +/-HUGE_VAL, underflow 0; "inf", "nan"
// and hexadecimal forms are not numbers here.
double ParseLeadingDouble(std::string_view text, char decimalChar, std::size_t* consumed = nullptr);

// The leading integer of the text as the C library's integer conversions read it (white space, sign,
// digits), 0 when there is none; values past the type's range give its limit. `consumed` as above.
std::int64_t ParseLeadingInt64(std::string_view text, std::size_t* consumed = nullptr);
std::int32_t ParseLeadingInt(std::string_view text, std::size_t* consumed = nullptr);

// The leading number with a following SI prefix letter applied: "1.5k" is 1500, "2 m" 0.002, "3M" 3e6,
// "G" 1e9, "u" 1e-6. Letters are case-sensitive ("4K" is 4); other letters leave the number as read.
double ParseSiValue(std::string_view text);

// The text of a number field read whole: true, and `value` set, only when the text (blanks around it
// allowed) is one number written with `decimalChar` (sign, digits, decimal symbol, exponent) followed, with
// `siPrefix`, by at most one SI prefix letter (E P T G M k m u n p f a, as the program writes them; a blank
// may stand between). Anything else gives
// false and leaves `value` untouched: an empty text, the other decimal symbol ("1.5" under a decimal comma),
// any other trailing character ("1,5x", "4K"), a value too large for a double. A field never takes a
// leading part of what was typed.
bool ParseFieldValue(std::string_view text, char decimalChar, double& value, bool siPrefix = false);

// True, and `value` set, only when the whole text is a number: leading blanks, an optional sign, digits
// with an optional decimal symbol and fraction (or the symbol and at least one digit), an optional
// exponent with at least one digit. Anything else gives false and leaves `value` untouched.
bool StrictParseDouble(std::string_view text, double& value);
// Leading blanks, an optional sign and at least one digit up to the end. A value outside the type's
// range gives false.
bool StrictParseInt(std::string_view text, std::int32_t& value);
bool StrictParseInt64(std::string_view text, std::int64_t& value);

// The factor of an SI prefix letter (case-sensitive), 0 for any other character: every letter the
// program's own SI texts write (E P T G M k m u n p f a), so that what is shown reads back.
double SiPrefixFactor(char c);

// "0"-"9" give 0-9, "A"-"F" and "a"-"f" give 10-15, anything else 0.
int HexDigitValue(char c);

// Unpacks a key made as high * 65536 + low: each half taken as a signed 16-bit number.
void SplitHighLow(std::uint32_t key, int& high, int& low);

}  // namespace quon
