#pragma once
// 64-bit FNV-1a: a fast, stable fingerprint of bytes (never a guard against deliberate collisions). Stable
// across runs and builds, since names and files on disk are made from it.
#include <cstdint>
#include <span>
#include <string_view>

namespace quon {

inline std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

inline std::uint64_t Fnv1a64(std::string_view text)
{
    return Fnv1a64({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace quon
