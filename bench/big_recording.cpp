/*
 * Writes a synthetic recording to a temporary file and maps it back, so that benchmarks read its
 * samples from memory. The constructor does all the work; the destructor unmaps and removes the
 * file. A caller has to check Ready() before reading, since a failed mapping leaves no data. The
 * scan at the end gives the baseline time.
 */
#include "big_recording.h"

#include "memory_scan.h"
#include "support/recording_builder.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace bench {

BigMemRecording::BigMemRecording(int channels, std::int64_t samples, const std::string& stem, bool noise,
                                 double periodScale)
    : channels_(channels), samples_(samples)
{
    // The process id in the name keeps two runs at the same time from writing over each other's
    // file.
    path_ = (std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(::getpid()) + ".MEM")).string();
    quon::test::Recording6121 spec;
    spec.channels.clear();
    for (int ch = 0; ch < channels; ++ch)
        spec.channels.push_back(ch);
    spec.channelCount = channels;
    spec.logicUnits.clear();
    spec.dataLength = samples;
    const quon::test::Bytes header = quon::test::Make6121(spec).Build();
    headerBytes_ = header.size();
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    const int recordSize = 2 * channels;
    constexpr std::int64_t kChunkRecords = 1 << 16;
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkRecords * recordSize));
    std::uint32_t seed = 12345;
    for (std::int64_t done = 0; done < samples; done += kChunkRecords) {
        const std::int64_t n = std::min(kChunkRecords, samples - done);
        for (std::int64_t r = 0; r < n; ++r)
            for (int ch = 0; ch < channels; ++ch) {
                seed = seed * 1664525u + 1013904223u;
                const double phase = static_cast<double>(done + r) * 6.283185307 / ((1000.0 + 37.0 * ch) * periodScale);
                // The top ten bits of the seed give 0 to 1023, so the noise runs from -512 to 511
                // and the sum stays within 16 bits.
                const auto v = static_cast<std::int16_t>(20000.0 * std::sin(phase) + (noise ? static_cast<int>(seed >> 22) - 512 : 0));
                const auto at = static_cast<std::size_t>(r * recordSize + 2 * ch);
                // High byte first: a value of 258 is stored as 1, then 2.
                chunk[at] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
                chunk[at + 1] = static_cast<std::uint8_t>(v);
            }
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(n * recordSize));
    }
    // Closing writes out the last buffered bytes, which the mapping has to see.
    out.close();
    if (mapping_.Map(path_) != quon::CMappedFile::Result::Mapped)
        return;
    // Touch every page once, so that no figure pays the mapping's first faults.
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < mapping_.Size(); i += 4096)
        sum = static_cast<std::uint8_t>(sum + mapping_.Data()[i]);
    benchmark::DoNotOptimize(sum);
}

BigMemRecording::~BigMemRecording()
{
    mapping_.Unmap();
    std::filesystem::remove(path_);
}

double PlainScanSeconds(const std::uint8_t* samples, std::int64_t records, unsigned threads)
{
    // One record is 32 bytes: 16 channels of two bytes.
    return MemoryScanSeconds(samples, static_cast<std::size_t>(records) * 32, threads);
}

}  // namespace bench
