#pragma once
// Where a waveform view finds the sample records it draws: the first sample record of a file slot and the
// bytes that follow it. The document answers it; tests hand in bytes of their own.
#include "document/envelope_store.h"

#include <cstddef>
#include <cstdint>

namespace quon {

class IWaveSampleSource {
public:
    virtual ~IWaveSampleSource() = default;
    // Null when the slot holds no samples.
    virtual const std::uint8_t* GetSampleData(int slot) const = 0;
    virtual std::size_t GetSampleDataSize(int slot) const = 0;
    // The envelope every view of these samples shares; null when there is none to share.
    virtual CEnvelopeStore* EnvelopeStore(int slot) const { return nullptr; }
    // Whether the slot's samples are no longer the recording's (its file changed or was lost under the
    // program): nothing is drawn from them.
    virtual bool Lost(int slot) const { return false; }
};

// Any object with the document's two sample-area queries (CQuonDoc) as a sample source.
template <class Doc>
class SampleSourceOf final : public IWaveSampleSource {
public:
    explicit SampleSourceOf(const Doc& doc) : doc_(doc) {}
    const std::uint8_t* GetSampleData(int slot) const override { return doc_.GetSampleData(slot); }
    std::size_t GetSampleDataSize(int slot) const override { return doc_.GetSampleDataSize(slot); }
    CEnvelopeStore* EnvelopeStore(int slot) const override { return doc_.EnvelopeStore(slot); }
    bool Lost(int slot) const override { return doc_.RecordingLost(slot); }

private:
    const Doc& doc_;
};

// Bytes held elsewhere (tests, benchmarks, synthesized previews).
class SampleBytes final : public IWaveSampleSource {
public:
    SampleBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    const std::uint8_t* GetSampleData(int slot) const override { return slot == 0 ? data_ : nullptr; }
    std::size_t GetSampleDataSize(int slot) const override { return slot == 0 ? size_ : 0; }
    CEnvelopeStore* EnvelopeStore(int slot) const override { return slot == 0 ? &envelopes_ : nullptr; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    mutable CEnvelopeStore envelopes_;
};

}  // namespace quon
