#pragma once
// Whole-recording walks (calculation, search) read one channel of slot 0 in blocks instead of one sample
// per reader call. Each block reader gives exactly what the document's per-sample reader gives at every
// index, 0 included where that reader answers 0; records at a fixed stride in the mapping (formats 1 and
// 10) are read straight from it, every other format through the per-sample reader.
#include <cstddef>
#include <cstdint>

namespace quon {

class CQuonDoc;

// The 16-bit codes of an analog channel as CQuonDoc::GetAnalogRaw (set 0, slot 0) gives them.
class AnalogCodeBlocks {
public:
    AnalogCodeBlocks(const CQuonDoc& doc, int channel, int which, bool raw, bool invertAware);

    // Codes of samples index .. index + count - 1.
    void Read(std::int64_t index, std::int64_t count, std::uint16_t* out) const;
    std::uint16_t At(std::int64_t index) const;
    // Where the codes of samples index .. index + count - 1 lie in the mapping, for reading them in place:
    // big-endian words `stride` bytes apart from `first`. False where a code is not its stored word (samples
    // past the mapping, real-time codes, formats read through the per-sample reader).
    bool Stored(std::int64_t index, std::int64_t count, const std::uint8_t*& first, std::size_t& stride) const;

private:
    const CQuonDoc& doc_;
    int channel_;
    int which_;
    bool raw_;
    bool invertAware_;
    // The stride walk: samples [0, directCount) lie wholly inside the mapping at first + i * stride.
    const std::uint8_t* first_ = nullptr;
    std::int64_t stride_ = 0;
    std::int64_t directCount_ = 0;
    bool realTime_ = false;
    std::uint16_t zero_ = 0;
};

// The bits of a logic channel as CQuonDoc::GetLogicBit (set 0, slot 0) gives them. Formats 1 and 10 keep a
// unit's bits in one byte of each record (with pairs, both members in one byte), read straight from it.
class LogicBitBlocks {
public:
    LogicBitBlocks(const CQuonDoc& doc, int unit, int bit, int which);
    void Read(std::int64_t index, std::int64_t count, std::uint8_t* out) const;
    // Where the bits of samples index .. index + count - 1 lie in the mapping, for reading them in place:
    // bit `shift` of bytes `stride` apart from `first`. False where they are read through the per-sample
    // reader (samples past the mapping, other formats).
    bool Stored(std::int64_t index, std::int64_t count, const std::uint8_t*& first, std::size_t& stride,
                int& shift) const;

private:
    const CQuonDoc& doc_;
    int unit_;
    int bit_;
    int which_;
    // The stride walk: samples [0, directCount) have their byte inside the mapping at first + i * stride.
    const std::uint8_t* first_ = nullptr;
    std::int64_t stride_ = 0;
    std::int64_t directCount_ = 0;
    int shift_ = 0;
};

// How CQuonDoc::GetAnalogValue reaches a channel's value: from a 16-bit code read with the `raw` switch
// and taken as signed or unsigned, through CQuonDoc::RawToPhysical. False for the 32-bit and floating
// kinds and for formats without analog values.
struct AnalogValueCodes {
    bool Raw = false;
    bool Signed = true;
};
bool DescribeAnalogValueCodes(const CQuonDoc& doc, int channel, AnalogValueCodes& codes);
// The value GetAnalogValue gives for a sample whose code (as read for `codes`) is `code`.
double AnalogCodeValue(const CQuonDoc& doc, int channel, const AnalogValueCodes& codes, std::uint16_t code);
// The code as the number the value formula converts.
inline std::int32_t CodeNumber(const AnalogValueCodes& codes, std::uint16_t code)
{
    return codes.Signed ? std::int32_t{static_cast<std::int16_t>(code)} : std::int32_t{code};
}

// Slope and offset of a channel whose value is slope x code + offset (the code as CodeNumber takes it);
// false where the formula is no such line (counts rounded to whole numbers, a zero vernier).
bool GetAnalogValueLine(const CQuonDoc& doc, int channel, double& slope, double& offset);

}  // namespace quon
