/*
 * Checks the big- and little-endian readers and writers and the helpers for fixed-length text
 * fields, down to the single byte. Tables of rows drive the unchecked accessors: Buffer() sets a
 * row's bytes between guard bytes, a lambda runs the accessor at the odd offset, and the outcome
 * is compared with a known value or with the whole buffer. The span-based forms are then tried at
 * and past the end of a buffer, where a refused write must leave the bytes as they were. The text
 * and hex tests fill their targets with 'x' first, so a byte written too far shows.
 */
#include "common/byte_order.h"
#include "common/fixed_field.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace quon {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every field sits at an odd offset of a buffer whose other bytes are 0xAA, so a misplaced or oversized
// access shows in the neighbours.
constexpr std::size_t kOffset = 3;
constexpr std::uint8_t kGuard = 0xAA;

Bytes Buffer(const Bytes& field)
{
    // Three guard bytes come before the field and five after it, so a two-byte field gives a
    // buffer of ten bytes.
    Bytes b(kOffset + field.size() + 5, kGuard);
    std::memcpy(b.data() + kOffset, field.data(), field.size());
    return b;
}

TEST(ByteOrder, ReadersAtAnOddOffset)
{
    struct Case {
        const char* name;
        Bytes field;
        std::function<bool(const void*)> holds;
    };
    // The bytes FF 38 are read both ways: 65336 unsigned, and 65336 - 65536 = -200 signed. That
    // tells sign extension from zero extension.
    const Case cases[] = {
        {"BE short signed", {0xFF, 0x38}, [](const void* p) { return GetBigEndianShort(p) == -200; }},
        {"BE sample16 unsigned", {0xFF, 0x38}, [](const void* p) { return GetBigEndianSample16(p) == 65336; }},
        {"BE long", {0x12, 0x34, 0x56, 0x78}, [](const void* p) { return GetBigEndianLong(p) == 0x12345678; }},
        {"BE long negative", {0xFF, 0xFF, 0xFF, 0xFE}, [](const void* p) { return GetBigEndianLong(p) == -2; }},
        {"BE dword", {0x12, 0x34, 0x56, 0x78}, [](const void* p) { return GetBigEndianDword(p) == 0x12345678u; }},
        {"BE sample32", {0xF2, 0x34, 0x56, 0x78}, [](const void* p) { return GetBigEndianSample32(p) == 0xF2345678u; }},
        {"BE float", {0x3F, 0x80, 0x00, 0x00}, [](const void* p) { return GetBigEndianFloat(p) == 1.0f; }},
        {"BE sample float", {0xC0, 0x20, 0x00, 0x00}, [](const void* p) { return GetBigEndianSampleFloat(p) == -2.5f; }},
        {"BE double", {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, [](const void* p) { return GetBigEndianDouble(p) == 1.0; }},
        {"BE int64", {1, 2, 3, 4, 5, 6, 7, 8},
         [](const void* p) { return GetBigEndianInt64(p) == 0x0102030405060708LL; }},
        {"BE int64 negative", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         [](const void* p) { return GetBigEndianInt64(p) == -1; }},
        {"LE byte", {0x9C}, [](const void* p) { return GetLittleEndianByte(p) == 0x9C; }},
        {"LE short", {0x38, 0xFF}, [](const void* p) { return GetLittleEndianShort(p) == -200; }},
        {"LE long", {0x78, 0x56, 0x34, 0x12}, [](const void* p) { return GetLittleEndianLong(p) == 0x12345678; }},
        {"LE float", {0x00, 0x00, 0x80, 0x3F}, [](const void* p) { return GetLittleEndianFloat(p) == 1.0f; }},
        {"LE double", {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, [](const void* p) { return GetLittleEndianDouble(p) == 1.0; }},
        // Floating readers take the bit pattern as it is.
        {"BE float NaN", {0x7F, 0xC0, 0x00, 0x01},
         [](const void* p) { return std::bit_cast<std::uint32_t>(GetBigEndianFloat(p)) == 0x7FC00001u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes b = Buffer(c.field);
        EXPECT_TRUE(c.holds(b.data() + kOffset));
    }
    EXPECT_EQ(SwapShortBytes(0x1234), 0x3412);
}

TEST(ByteOrder, WritersAtAnOddOffset)
{
    struct Case {
        const char* name;
        Bytes expected;
        std::function<void*(void*)> write;  // returns what the writer returned, or the field
    };
    // The first row passes 0x1FF to show that just the low eight bits reach the field. Many
    // lambdas return p themselves, so the pointer check below tests the writer's own result in the
    // dword, int64 and uint64 rows alone.
    const Case cases[] = {
        {"BE byte", {0xFF}, [](void* p) { PutBigEndianByte(p, 0x1FF); return p; }},
        {"BE short", {0xFF, 0x38}, [](void* p) { PutBigEndianShort(p, 0xFF38); return p; }},
        {"BE long", {0x12, 0x34, 0x56, 0x78}, [](void* p) { PutBigEndianLong(p, 0x12345678); return p; }},
        {"BE dword", {0xDE, 0xAD, 0xBE, 0xEF}, [](void* p) { return PutBigEndianDword(p, 0xDEADBEEF); }},
        {"BE int64", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE},
         [](void* p) { return PutBigEndianInt64(p, -2); }},
        {"BE uint64", {1, 2, 3, 4, 5, 6, 7, 8}, [](void* p) { return PutBigEndianUInt64(p, 0x0102030405060708ULL); }},
        {"LE byte", {0x7E}, [](void* p) { PutLittleEndianByte(p, 0x7E); return p; }},
        {"LE short", {0x38, 0xFF}, [](void* p) { PutLittleEndianShort(p, -200); return p; }},
        {"LE long", {0x78, 0x56, 0x34, 0x12}, [](void* p) { PutLittleEndianLong(p, 0x12345678); return p; }},
        {"LE float", {0x00, 0x00, 0x80, 0x3F}, [](void* p) { PutLittleEndianFloat(p, 1.0f); return p; }},
        {"LE double", {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, [](void* p) { PutLittleEndianDouble(p, 1.0); return p; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size has to match what Buffer() builds, because the whole vectors are compared
        // below, guard bytes included.
        Bytes b(kOffset + c.expected.size() + 5, kGuard);
        EXPECT_EQ(c.write(b.data() + kOffset), b.data() + kOffset);
        EXPECT_EQ(b, Buffer(c.expected));
    }
}

TEST(ByteOrder, CheckedAccessRefusesFieldsPastTheEnd)
{
    const Bytes b = {0, 0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(ReadBigEndian<std::uint32_t>(b, 1), 0x12345678u);
    // Offset 4 plus two bytes ends exactly at the size of 6 and is accepted; offset 3 plus four
    // bytes ends at 7 and gives nullopt.
    EXPECT_EQ(ReadLittleEndian<std::uint16_t>(b, 4), 0x9A78);
    EXPECT_EQ(ReadBigEndian<std::uint32_t>(b, 3), std::nullopt);
    EXPECT_EQ(ReadBigEndian<std::uint8_t>(b, 6), std::nullopt);
    // Adding two to this offset wraps around to 1, so a bounds test on the plain sum would let it
    // through.
    EXPECT_EQ(ReadBigEndian<std::uint16_t>(b, std::numeric_limits<std::size_t>::max()), std::nullopt);
    EXPECT_EQ(ReadBigEndian<double>(std::span<const std::uint8_t>(), 0), std::nullopt);

    Bytes w(5, kGuard);
    EXPECT_TRUE(WriteBigEndian<std::int16_t>(w, 3, -200));
    EXPECT_EQ(w, (Bytes{kGuard, kGuard, kGuard, 0xFF, 0x38}));
    EXPECT_FALSE(WriteLittleEndian<std::uint32_t>(w, 2, 0));
    // With eight bytes added this offset wraps to 5, exactly the size of w, so the refusal can't
    // come from comparing the wrapped sum.
    EXPECT_FALSE(WriteBigEndian<std::uint64_t>(w, std::numeric_limits<std::size_t>::max() - 2, 0));
    EXPECT_EQ(w, (Bytes{kGuard, kGuard, kGuard, 0xFF, 0x38}));
}

TEST(FixedField, TextFields)
{
    // A zero byte ends the text early; without one the field length does, so a full field needs no
    // terminator.
    const Bytes withZero = {0x41, 0x42, 0x00, 0x43, 0x44};
    const Bytes full = {0x41, 0x42, 0x43, 0x44, 0x45};
    EXPECT_EQ(FieldToString(withZero.data(), 5), "AB");
    EXPECT_EQ(FieldToString(full.data(), 5), "ABCDE");
    EXPECT_EQ(FieldToString(full.data() + 1, 3), "BCD");
    // The checked form reads only what lies inside the buffer.
    EXPECT_EQ(FieldToString(full, 3, 12), "DE");
    EXPECT_EQ(FieldToString(full, 5, 12), "");
    EXPECT_EQ(FieldToString(withZero, 1, 4), "B");

    char dest[8];
    // The helpers add a terminator after the copied characters, so n characters take n + 1 bytes
    // of dest. memcmp is used because a string comparison would stop at the terminator and miss
    // the 'x' behind it.
    std::memset(dest, 'x', sizeof dest);
    EXPECT_EQ(CopyTextField(dest, "HELLO", 3), dest);
    EXPECT_EQ(std::memcmp(dest, "HEL\0x", 5), 0);

    std::memset(dest, 'x', sizeof dest);
    CopyStringToField(dest, "abc");
    EXPECT_EQ(std::memcmp(dest, "abc\0x", 5), 0);

    std::memset(dest, 'x', sizeof dest);
    CopyStringToFieldN(dest, "abcdef", 2);
    EXPECT_EQ(std::memcmp(dest, "ab\0x", 4), 0);
}

TEST(FixedField, Int64Hex)
{
    char buf[20];
    // Sixteen digits and the terminator fill bytes 0 to 16, so byte 17 is the first that must keep
    // its 'x'. The returned length leaves the terminator out.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(FormatInt64Hex(buf, std::bit_cast<std::uint64_t>(1.0)), 16);
    EXPECT_STREQ(buf, "3FF0000000000000");
    EXPECT_EQ(buf[17], 'x');
    FormatInt64Hex(buf, 0x0123456789ABCDEFULL);
    EXPECT_STREQ(buf, "0123456789ABCDEF");
}

}  // namespace
}  // namespace quon
