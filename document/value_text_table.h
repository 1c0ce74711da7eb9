#pragma once
// Value texts of the text conversions. A value is an affine function of a 16-bit code, so a channel has at
// most 65,536 different texts: each is formatted once, on first use, into a fixed-size entry that holds
// the field separator, the text of "%+.*e" (runtime form) and its length, and is then copied as it is.
// Channels with the same code reading, factors and digits share one table.
#include <bit>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace quon {

// How a stored 16-bit code becomes the raw number that the ratio multiplies.
enum class CodeReading : std::uint8_t {
    Signed16,    // the word as a signed 16-bit value
    Unsigned16,  // the word as an unsigned value
    LowTwelve,   // real-time words: (word AND 0x0FFF) - zero code, as a signed 16-bit value
    MinusZero,   // word - zero code, as a signed 16-bit value
};

struct ValueTextKey {
    CodeReading Reading = CodeReading::Signed16;
    std::uint16_t ZeroCode = 0;
    double Ratio = 1.0;
    double Offset = 0.0;
    int Digits = 5;
    char Separator = ',';
    char Decimal = '.';
    // A value of magnitude below 1e-11 is written as zero (rounding residue of the chunked format's factors).
    bool TinyIsZero = false;

    // Factors compare by their bits: -0.0 and 0.0 can give different texts.
    friend bool operator==(const ValueTextKey& a, const ValueTextKey& b)
    {
        return a.Reading == b.Reading && a.ZeroCode == b.ZeroCode && a.Digits == b.Digits &&
               a.Separator == b.Separator && a.Decimal == b.Decimal && a.TinyIsZero == b.TinyIsZero &&
               std::bit_cast<std::uint64_t>(a.Ratio) == std::bit_cast<std::uint64_t>(b.Ratio) &&
               std::bit_cast<std::uint64_t>(a.Offset) == std::bit_cast<std::uint64_t>(b.Offset);
    }
};

// The raw number of a code.
inline double ReadCode(const ValueTextKey& key, std::uint16_t code)
{
    switch (key.Reading) {
    case CodeReading::Signed16: return static_cast<std::int16_t>(code);
    case CodeReading::Unsigned16: return code;
    case CodeReading::LowTwelve:
        return static_cast<std::int16_t>(static_cast<std::uint16_t>((code & 0x0FFF) - key.ZeroCode));
    case CodeReading::MinusZero:
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(code - key.ZeroCode));
    }
    return 0.0;
}

// The separator and "%+.*e" of raw x ratio + offset; returns the end. `out` needs kValueFieldRoom bytes.
char* WriteValueField(char* out, const ValueTextKey& key, double raw);
inline constexpr std::size_t kValueFieldRoom = 512;

// Texts of 32-bit raw values (wide codes, values over a pair of words): far too many for a table, but a
// channel's values mostly keep within a range of some ten thousand codes, so a thread keeps the fields of
// the values it met last in entries indexed by the value's low 16 bits, each tagged with the whole value
// (2 MiB a field). One cache serves one field on one thread.
class CWideValueTexts {
public:
    static constexpr std::size_t kEntries = 65536;
    static constexpr std::size_t kEntrySize = 32;  // the field's text, its length at [27], the value at [28]
    explicit CWideValueTexts(const ValueTextKey& key);
    CWideValueTexts(const CWideValueTexts&) = delete;
    CWideValueTexts& operator=(const CWideValueTexts&) = delete;

    // Asks for the entry of `raw` ahead of its use (the values sweep the entries faster than the
    // processor's caches keep them).
    void Prefetch(std::uint32_t raw) const { __builtin_prefetch(entries_.get() + (raw % kEntries) * kEntrySize); }

    // The field of the value `raw` at `out` (which needs kValueFieldRoom bytes of room); returns its end.
    char* Put(char* out, std::uint32_t raw)
    {
        char* entry = entries_.get() + (raw % kEntries) * kEntrySize;
        std::uint32_t tag;
        std::memcpy(&tag, entry + 28, 4);
        const auto n = static_cast<unsigned char>(entry[27]);
        if (tag != raw || n == 0) [[unlikely]]
            return Fill(out, entry, raw);
        std::memcpy(out, entry, kEntrySize);
        return out + n;
    }

private:
    char* Fill(char* out, char* entry, std::uint32_t raw);

    struct Release {
        void operator()(char* p) const;
    };
    ValueTextKey key_;
    // On a large page where the system gives one: the entries are met all over.
    std::unique_ptr<char[], Release> entries_;
};

class CValueTextTable {
public:
    // `entries` holds 65,536 x Stride(key) zero bytes that the table keeps using; see CValueTextTables.
    CValueTextTable(const ValueTextKey& key, char* entries);
    // Bytes of one entry for the key, 0 when its texts do not fit an entry.
    static std::size_t Stride(const ValueTextKey& key);
    const ValueTextKey& Key() const { return key_; }
    std::size_t Stride() const { return stride_; }
    // The length every field of the table has, or 0 when some are shorter (a factor so large or so
    // undefined that values become "inf" or "nan").
    std::size_t FixedLength() const { return fixedLength_; }

    // Asks the processor to fetch the entry of `code` ahead of its use: the rows read codes far apart in
    // several tables, and fetching a few rows ahead keeps the copies from waiting on memory.
    void Prefetch(std::uint16_t code) const { __builtin_prefetch(entries_ + static_cast<std::size_t>(code) * stride_); }

    // Copies the field of `code` to `out` (which needs Stride() bytes of room, the copy writes a whole
    // entry) and returns the end of the field. Several threads may put at once: an entry is formatted by
    // the one thread that claims it (in a claim byte of its own, apart from the entry), and its last byte
    // (its length) is set, with release, only after its text; that byte is written no other time.
    char* Put(char* out, std::uint16_t code)
    {
        char* entry = entries_ + static_cast<std::size_t>(code) * stride_;
        const unsigned char n = Length(entry + stride_ - 1);
        if (n == 0) [[unlikely]]
            return Fill(out, entry, code);
        std::memcpy(out, entry, stride_);
        return out + n;
    }

    // Put for a table whose Stride() is `S` and whose fields all have `length` bytes (FixedLength()): the
    // copy has a length the compiler knows, so it becomes a few register moves instead of a library call,
    // and the end of the field does not wait for the entry to arrive from memory, so the copies of a row
    // overlap.
    template <std::size_t S>
    char* PutKnown(char* out, std::uint16_t code, std::size_t length)
    {
        char* entry = entries_ + static_cast<std::size_t>(code) * S;
        const unsigned char n = Length(entry + S - 1);
        if (n == 0) [[unlikely]]
            return Fill(out, entry, code);
        std::memcpy(out, entry, S);
        return out + length;
    }
    template <std::size_t S>
    void PrefetchFixed(std::uint16_t code) const { __builtin_prefetch(entries_ + static_cast<std::size_t>(code) * S); }

private:
    // The length byte of an entry another thread is formatting.
    static unsigned char Length(char* last)
    {
        return static_cast<unsigned char>(std::atomic_ref<char>(*last).load(std::memory_order_acquire));
    }
    // Writes the field of `code` at `out` and returns its end; formats the entry too unless another
    // thread has claimed it.
    char* Fill(char* out, char* entry, std::uint16_t code);

    ValueTextKey key_;
    std::size_t stride_;
    std::size_t fixedLength_ = 0;
    // Zero-filled: a zero length marks an entry not yet formatted.
    char* entries_;
    // A byte per code, set by the thread that formats its entry (touched as atomics only).
    std::unique_ptr<char[]> claims_;
};

// The tables of one conversion, shared between channels with equal keys, in one reserved area of
// `budget` bytes (untouched pages cost no memory; large pages where the system offers them, so that the
// tables of many channels stay within reach of the address cache). Past the budget further channels get
// no table and format their values directly.
class CValueTextTables {
public:
    explicit CValueTextTables(std::size_t budget = std::size_t{160} << 20);
    ~CValueTextTables();
    CValueTextTables(const CValueTextTables&) = delete;
    CValueTextTables& operator=(const CValueTextTables&) = delete;
    // The table of the key, or null when none may be made.
    CValueTextTable* Find(const ValueTextKey& key);

private:
    char* area_ = nullptr;
    std::size_t size_ = 0;
    std::size_t used_ = 0;
    std::vector<std::unique_ptr<CValueTextTable>> tables_;
};

}  // namespace quon
