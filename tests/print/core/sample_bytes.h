#pragma once
// Sample areas for the print readers, written byte by byte at the offsets the record layouts give.
#include "print/core/print_sample_readers.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace quon::test {

class SampleBytes {
public:
    explicit SampleBytes(std::size_t size = 0) : bytes_(size, 0) {}

    SampleBytes& Byte(std::size_t at, std::uint8_t v)
    {
        Grow(at + 1);
        bytes_[at] = v;
        return *this;
    }
    SampleBytes& Be16(std::size_t at, std::uint16_t v) { return Byte(at, std::uint8_t(v >> 8)).Byte(at + 1, std::uint8_t(v)); }
    SampleBytes& Le16(std::size_t at, std::uint16_t v) { return Byte(at, std::uint8_t(v)).Byte(at + 1, std::uint8_t(v >> 8)); }
    SampleBytes& Be32(std::size_t at, std::uint32_t v) { return Be16(at, std::uint16_t(v >> 16)).Be16(at + 2, std::uint16_t(v)); }
    SampleBytes& BeFloat(std::size_t at, float v) { return Be32(at, std::bit_cast<std::uint32_t>(v)); }

    // Points `ctx` at these bytes with samples 0..last.
    void Bind(SampleReaderContext& ctx, std::int64_t last) const
    {
        ctx.data = bytes_.data();
        ctx.size = bytes_.size();
        ctx.lastIndex = last;
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    void Grow(std::size_t n)
    {
        if (bytes_.size() < n)
            bytes_.resize(n, 0);
    }
    std::vector<std::uint8_t> bytes_;
};

// Counts its polls and answers true from the poll numbered `abortAt` on (0: never).
class CountingPoller : public IPrintAbortPoller {
public:
    int polls = 0;
    int abortAt = 0;
    bool PollAbort() override { return ++polls >= abortAt && abortAt > 0; }
};

class CountingTarget : public IPrintAbortTarget {
public:
    int aborts = 0;
    void Abort() override { ++aborts; }
};

}  // namespace quon::test
