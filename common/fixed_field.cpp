/*
 * Moves text between strings and fixed-width fields, and writes 64-bit values as hexadecimal
 * digits; the writing functions cannot see the destination's size, so the caller must provide room
 * for the closing zero byte too.
 */
#include "common/fixed_field.h"

#include <cstring>

namespace quon {

std::string FieldToString(const void* field, std::size_t n)
{
    const char* p = static_cast<const char*>(field);
    const void* zero = std::memchr(p, 0, n);
    return std::string(p, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : n);
}

std::string FieldToString(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t n)
{
    if (offset >= bytes.size())
        return {};
    const std::size_t room = bytes.size() - offset;
    // With 10 bytes, `offset` 8 and `n` 5, the room is 2 and at most 2 bytes are read. Comparing
    // with the room avoids the sum of `offset` and `n`, which could overflow.
    return FieldToString(bytes.data() + offset, n < room ? n : room);
}

char* CopyTextField(char* destination, const void* source, std::size_t n)
{
    std::memcpy(destination, source, n);
    destination[n] = '\0';
    return destination;
}

void CopyStringToField(char* destination, std::string_view text)
{
    CopyStringToFieldN(destination, text, text.size());
}

void CopyStringToFieldN(char* destination, std::string_view text, std::size_t n)
{
    if (n > text.size())
        n = text.size();
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

int FormatInt64Hex(char* buffer, std::uint64_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 15; i >= 0; --i) {
        // Fills from the right, lowest four bits first: 0x1F puts F at 15, 1 at 14 and the digit 0
        // in the rest.
        buffer[i] = kDigits[value & 0xF];
        value >>= 4;
    }
    buffer[16] = '\0';
    return 16;
}

}  // namespace quon
