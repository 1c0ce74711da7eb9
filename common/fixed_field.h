#pragma once
// Fixed-width text fields inside byte records, and the sixteen-digit hexadecimal form of a 64-bit value.
// As with the byte-order helpers, the plain functions trust the caller that the field lies inside its
// buffer; FieldToString with a span is the checked form for file bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quon {

// The n bytes of the field as a text that ends at the first zero byte (or after n bytes without one).
std::string FieldToString(const void* field, std::size_t n);
// As above for the field at `offset` of `bytes`; only the part of the field inside `bytes` is read.
std::string FieldToString(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t n);

// Copies n bytes and writes a zero byte after them (the destination holds n + 1 bytes).
char* CopyTextField(char* destination, const void* source, std::size_t n);
// Copies the text and a terminating zero (size + 1 bytes).
void CopyStringToField(char* destination, std::string_view text);
// Copies the first n characters of the text (n not beyond its size) and a terminating zero.
void CopyStringToFieldN(char* destination, std::string_view text, std::size_t n);

// Sixteen upper-case hexadecimal digits, most significant byte first, and a terminating zero (the
// buffer holds at least 17 bytes); returns 16.
int FormatInt64Hex(char* buffer, std::uint64_t value);

}  // namespace quon
