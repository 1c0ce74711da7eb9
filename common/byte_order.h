#pragma once
// Fields at any byte address: big-endian (the recorders' headers and sample words) and little-endian (the
// program's own settings files and record buffers). Every access is a byte copy, so no address needs to
// be aligned.
//
// The plain functions trust the caller that the whole field lies inside its buffer: they check nothing and
// inline to a load and a byte swap, for the per-sample loops. Readers of file bytes use the checked forms
// at the end, which are given the buffer and answer nothing for a field that does not fit.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

namespace quon {

namespace byte_order_detail {

template <typename U>
constexpr U Swap(U v)
{
    if constexpr (sizeof(U) == 1)
        return v;
    else if constexpr (sizeof(U) == 2)
        return static_cast<U>(__builtin_bswap16(v));
    else if constexpr (sizeof(U) == 4)
        return __builtin_bswap32(v);
    else
        return __builtin_bswap64(v);
}

template <typename T>
using UnsignedOfSize = std::conditional_t<
    sizeof(T) == 1, std::uint8_t,
    std::conditional_t<sizeof(T) == 2, std::uint16_t, std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

template <typename T, std::endian Order>
inline T Load(const void* field)
{
    using U = UnsignedOfSize<T>;
    U u;
    std::memcpy(&u, field, sizeof u);
    if constexpr (Order != std::endian::native)
        u = Swap(u);
    return std::bit_cast<T>(u);
}

template <typename T, std::endian Order>
inline void Store(void* field, T value)
{
    using U = UnsignedOfSize<T>;
    U u = std::bit_cast<U>(value);
    if constexpr (Order != std::endian::native)
        u = Swap(u);
    std::memcpy(field, &u, sizeof u);
}

}  // namespace byte_order_detail

// Any of the fixed-size field types.
template <typename T>
concept FieldValue = std::is_arithmetic_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

template <FieldValue T>
inline T LoadBigEndian(const void* field)
{
    return byte_order_detail::Load<T, std::endian::big>(field);
}
template <FieldValue T>
inline T LoadLittleEndian(const void* field)
{
    return byte_order_detail::Load<T, std::endian::little>(field);
}
template <FieldValue T>
inline void StoreBigEndian(void* field, T value)
{
    byte_order_detail::Store<T, std::endian::big>(field, value);
}
template <FieldValue T>
inline void StoreLittleEndian(void* field, T value)
{
    byte_order_detail::Store<T, std::endian::little>(field, value);
}

// Big-endian readers. The 16-bit readers give the bit pattern: the header readers take it signed, the
// sample readers unsigned (and mask or sign-extend it as the sample layout requires).
inline std::int16_t GetBigEndianShort(const void* field) { return LoadBigEndian<std::int16_t>(field); }
inline std::uint16_t GetBigEndianSample16(const void* field) { return LoadBigEndian<std::uint16_t>(field); }
inline std::int32_t GetBigEndianLong(const void* field) { return LoadBigEndian<std::int32_t>(field); }
inline std::uint32_t GetBigEndianDword(const void* field) { return LoadBigEndian<std::uint32_t>(field); }
inline std::uint32_t GetBigEndianSample32(const void* field) { return LoadBigEndian<std::uint32_t>(field); }
inline float GetBigEndianFloat(const void* field) { return LoadBigEndian<float>(field); }
inline float GetBigEndianSampleFloat(const void* field) { return LoadBigEndian<float>(field); }
inline double GetBigEndianDouble(const void* field) { return LoadBigEndian<double>(field); }
inline std::int64_t GetBigEndianInt64(const void* field) { return LoadBigEndian<std::int64_t>(field); }

// A 16-bit word already loaded, with its two bytes exchanged.
constexpr std::uint16_t SwapShortBytes(std::uint16_t value)
{
    return static_cast<std::uint16_t>((value << 8) | (value >> 8));
}

// Big-endian writers. Those that return the field's address let a rewriter chain its writes.
inline void PutBigEndianByte(void* field, std::uint32_t value) { StoreBigEndian(field, static_cast<std::uint8_t>(value)); }
inline void PutBigEndianShort(void* field, std::uint16_t value) { StoreBigEndian(field, value); }
inline void PutBigEndianLong(void* field, std::uint32_t value) { StoreBigEndian(field, value); }
inline void* PutBigEndianDword(void* field, std::uint32_t value)
{
    StoreBigEndian(field, value);
    return field;
}
inline void* PutBigEndianInt64(void* field, std::int64_t value)
{
    StoreBigEndian(field, value);
    return field;
}
inline void* PutBigEndianUInt64(void* field, std::uint64_t value)
{
    StoreBigEndian(field, value);
    return field;
}

// Little-endian fields.
inline std::uint8_t GetLittleEndianByte(const void* field) { return LoadLittleEndian<std::uint8_t>(field); }
inline std::int16_t GetLittleEndianShort(const void* field) { return LoadLittleEndian<std::int16_t>(field); }
inline std::int32_t GetLittleEndianLong(const void* field) { return LoadLittleEndian<std::int32_t>(field); }
inline float GetLittleEndianFloat(const void* field) { return LoadLittleEndian<float>(field); }
inline double GetLittleEndianDouble(const void* field) { return LoadLittleEndian<double>(field); }
inline void PutLittleEndianByte(void* field, std::uint8_t value) { StoreLittleEndian(field, value); }
inline void PutLittleEndianShort(void* field, std::int16_t value) { StoreLittleEndian(field, value); }
inline void PutLittleEndianLong(void* field, std::int32_t value) { StoreLittleEndian(field, value); }
inline void PutLittleEndianFloat(void* field, float value) { StoreLittleEndian(field, value); }
inline void PutLittleEndianDouble(void* field, double value) { StoreLittleEndian(field, value); }

// Checked access for bytes read from a file.

// Whether `width` bytes at `offset` lie inside a buffer of `size` bytes (no overflow for any input).
constexpr bool FieldFits(std::size_t size, std::size_t offset, std::size_t width)
{
    return offset <= size && width <= size - offset;
}

namespace byte_order_detail {
template <typename T, std::endian Order>
inline std::optional<T> Read(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    if (!FieldFits(bytes.size(), offset, sizeof(T)))
        return std::nullopt;
    return Load<T, Order>(bytes.data() + offset);
}
template <typename T, std::endian Order>
inline bool Write(std::span<std::uint8_t> bytes, std::size_t offset, T value)
{
    if (!FieldFits(bytes.size(), offset, sizeof(T)))
        return false;
    Store<T, Order>(bytes.data() + offset, value);
    return true;
}
}  // namespace byte_order_detail

// The field at `offset`, or nothing when it does not lie wholly inside `bytes`.
template <FieldValue T>
inline std::optional<T> ReadBigEndian(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return byte_order_detail::Read<T, std::endian::big>(bytes, offset);
}
template <FieldValue T>
inline std::optional<T> ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return byte_order_detail::Read<T, std::endian::little>(bytes, offset);
}
// False, and nothing written, when the field does not lie wholly inside `bytes`.
template <FieldValue T>
inline bool WriteBigEndian(std::span<std::uint8_t> bytes, std::size_t offset, T value)
{
    return byte_order_detail::Write<T, std::endian::big>(bytes, offset, value);
}
template <FieldValue T>
inline bool WriteLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset, T value)
{
    return byte_order_detail::Write<T, std::endian::little>(bytes, offset, value);
}

}  // namespace quon
