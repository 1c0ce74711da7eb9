#pragma once
// The large recording the reduction benchmarks read: a 6121 "MEM" recording of 16-bit channels, each a
// sine (periods of about a thousand samples) with a little noise, written once with the fixture builder's
// header, mapped read-only with every page touched once, and removed at the end.
#include "document/mapped_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

class BigMemRecording {
public:
    // Without `noise` the channels are plain sines; `periodScale` stretches their periods (neighbouring
    // samples then lie closer together).
    BigMemRecording(int channels, std::int64_t samples, const std::string& stem, bool noise = true,
                    double periodScale = 1.0);
    ~BigMemRecording();
    BigMemRecording(const BigMemRecording&) = delete;
    BigMemRecording& operator=(const BigMemRecording&) = delete;

    bool Ready() const { return mapping_.IsMapped(); }
    const std::uint8_t* Samples() const { return mapping_.Data() + headerBytes_; }
    // The file from its first byte: the header, then the samples.
    const std::uint8_t* FileData() const { return mapping_.Data(); }
    const std::string& Path() const { return path_; }
    std::size_t SampleBytes() const { return mapping_.Size() - headerBytes_; }
    std::uint64_t FileSize() const { return mapping_.Size(); }
    int Channels() const { return channels_; }
    std::int64_t SampleCount() const { return samples_; }

private:
    int channels_;
    std::int64_t samples_;
    std::string path_;
    std::size_t headerBytes_ = 0;
    quon::CMappedFile mapping_;
};

// The baseline of the reduction figures: the 16-bit words of `records` 16-channel records as stored (no
// byte swap), one running minimum and maximum per lane, split over `threads` threads (memory_scan.h).
// Returns the seconds taken.
double PlainScanSeconds(const std::uint8_t* samples, std::int64_t records, unsigned threads = 1);

}  // namespace bench
