#pragma once
// The 60-byte font record that the profile and the settings files store: five 32-bit integers
// (height, width, escapement, orientation, weight), eight bytes (italic, underline, strike-out,
// character set, output precision, clip precision, quality, pitch and family) and a 32-byte face name.
// Integers are little-endian in the stored bytes.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quon {

struct LogFont {
    static constexpr std::size_t kSize = 60;
    static constexpr std::size_t kFaceSize = 32;

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char, kFaceSize> faceName{};

    std::string Face() const { return std::string(faceName.data(), strnlen(faceName.data(), kFaceSize)); }
    // Copies at most 31 bytes so the name stays terminated.
    void SetFace(std::string_view face)
    {
        faceName.fill(0);
        // An empty view may carry no pointer at all, which memcpy must not be given even for no bytes.
        if (!face.empty())
            std::memcpy(faceName.data(), face.data(), face.size() < kFaceSize ? face.size() : kFaceSize - 1);
    }

    std::array<std::uint8_t, kSize> ToBytes() const
    {
        std::array<std::uint8_t, kSize> b{};
        const std::int32_t ints[5] = {height, width, escapement, orientation, weight};
        for (int i = 0; i < 5; ++i) {
            auto v = static_cast<std::uint32_t>(ints[i]);
            for (int k = 0; k < 4; ++k)
                b[i * 4 + k] = static_cast<std::uint8_t>(v >> (8 * k));
        }
        const std::uint8_t bytes[8] = {italic, underline, strikeOut, charSet,
                                       outPrecision, clipPrecision, quality, pitchAndFamily};
        std::memcpy(b.data() + 20, bytes, 8);
        std::memcpy(b.data() + 28, faceName.data(), kFaceSize);
        return b;
    }

    // Overwrites the fields that the first `n` bytes cover (at most 60); the rest stay as they were.
    void FromBytes(const std::uint8_t* data, std::size_t n)
    {
        auto b = ToBytes();
        // An empty stored value (an empty vector's data() may be null) leaves every field as it was.
        if (n > 0)
            std::memcpy(b.data(), data, n < kSize ? n : kSize);
        std::int32_t* ints[5] = {&height, &width, &escapement, &orientation, &weight};
        for (int i = 0; i < 5; ++i) {
            std::uint32_t v = 0;
            for (int k = 0; k < 4; ++k)
                v |= static_cast<std::uint32_t>(b[i * 4 + k]) << (8 * k);
            *ints[i] = static_cast<std::int32_t>(v);
        }
        std::uint8_t* bytes[8] = {&italic, &underline, &strikeOut, &charSet,
                                  &outPrecision, &clipPrecision, &quality, &pitchAndFamily};
        for (int i = 0; i < 8; ++i)
            *bytes[i] = b[20 + i];
        std::memcpy(faceName.data(), b.data() + 28, kFaceSize);
    }

    friend bool operator==(const LogFont&, const LogFont&) = default;
};

}  // namespace quon
