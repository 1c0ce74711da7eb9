#pragma once
// A large array of 16-bit keys in memory of its own, in huge pages where the system offers them and made
// present a stretch at a time rather than by one fault per page on first write: on a virtual machine the
// first touch of a small page costs microseconds, which for a hundred megabytes of keys adds up to more
// than reading the recording they come from. The contents start unspecified.
#include <cstddef>
#include <cstdint>

namespace quon {

class CPrefaultedKeys {
public:
    CPrefaultedKeys() = default;
    // `count` keys, made present at once unless `prefault` is false (then by Prefault, or on first write);
    // an empty buffer when the memory cannot be had (see size).
    explicit CPrefaultedKeys(std::size_t count, bool prefault = true);
    ~CPrefaultedKeys();
    CPrefaultedKeys(CPrefaultedKeys&& other) noexcept;
    CPrefaultedKeys& operator=(CPrefaultedKeys&& other) noexcept;
    CPrefaultedKeys(const CPrefaultedKeys&) = delete;
    CPrefaultedKeys& operator=(const CPrefaultedKeys&) = delete;

    // Makes the pages of keys [first, first + count) present; threads may do so for stretches of their own.
    void Prefault(std::size_t first, std::size_t count);

    std::int16_t* data() { return data_; }
    const std::int16_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Bytes in use (the alignment padding around them is address space, never touched).
    std::size_t MemoryBytes() const { return size_ * sizeof(std::int16_t); }

private:
    void Release();

    std::int16_t* data_ = nullptr;
    std::size_t size_ = 0;
    void* base_ = nullptr;
    std::size_t mapped_ = 0;
};

}  // namespace quon
