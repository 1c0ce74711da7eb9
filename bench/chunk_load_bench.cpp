// Loading the header of a chunked recording (data format 9) whose two waveform-information chunks are
// full (every analog channel's six sub-chunks, the comments, sixteen calculation channels, 32 logic units
// and 1000 event marks each), against a plain scan of the same bytes: the load walks each chunk once and
// finds every sub-chunk through its lookup table.
#include "bench_result.h"
#include "formats/wave_head_info.h"
#include "support/chunk_recording.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;

// Builds the recording in memory: the sub-chunks are queued in rec.info, MakeChunkRecording lays
// out the file, and the second information chunk is then added by hand. That last part patches
// bytes at fixed places, so it depends on the layout the builder writes.
test::Bytes FullChunkRecording()
{
    test::ChunkRecording rec;
    rec.analogMap = std::string(32, 'S');
    rec.calcMap = "FFFF";
    rec.logicMap = std::string(32, '1');
    rec.logicUnitCount = 32;
    rec.dataLength = 1000;
    test::SubChunk edit("SXIIWEDT", 0, 0, 4 + 4 * 48);
    // A record takes 528 bytes: two for each of 256 channels, and 16 for the 32 logic units, four
    // to a two-byte word. The data block below has to use the same size.
    edit.U16(0, 2 * 256 + 16).U16(2, 48);
    for (int g = 0; g < 16; ++g) {
        edit.Entry(2 * g, 17, 16, g, 0);
        edit.Entry(2 * g + 1, 17, 16, g, 8);
    }
    for (int u = 0; u < 8; ++u)
        edit.Entry(32 + u, 2, 2, 4 * u, 15);
    rec.info.push_back(test::SubChunk("SXIIWFMN", 0, 0, 128).U16(2, 1).S8(4, -3).Text(5, "sec").Inner(edit));
    for (int ch = 0; ch < 256; ++ch) {
        const int g = ch / 16, c = ch % 16;
        rec.info.push_back(test::SubChunk("SXACAWMN", g, c, 300).Scaled(49, 1 + ch, -4).Text(107, "Channel " + std::to_string(ch)));
        rec.info.push_back(test::SubChunk("SSACSCAL", g, c, 64).S8(0, 1).F32(3, 2.0f));
        rec.info.push_back(test::SubChunk("SSACVARI", g, c, 32).F32(10, -1.0f).F32(14, 1.0f));
        rec.info.push_back(test::SubChunk("SSACDRWA", g, c, 16).U8(0, 1));
        rec.info.push_back(test::SubChunk("SSACUNIT", g, c, 48).S8(24, 1));
    }
    test::SubChunk calc("SX__WCMN", 0, 0, 0);
    for (int j = 0; j < 16; ++j)
        calc.Inner(test::SubChunk("SXEEWCST", j, 0, 300).Scaled(289, 5, -1).Text(162, "Calc"));
    rec.info.push_back(calc);
    for (int u = 0; u < 32; ++u)
        rec.info.push_back(test::SubChunk("SXL_LWMN", u, 0, 340).Text(15, "Bit"));
    rec.info.push_back(test::SubChunk("SS__CMNT", 0, 0, 82 * 385).Wide(0, u"Title"));
    test::SubChunk events("LX__EVNT", 0, 0, 16);
    // This count has to agree with the loop below and with the 1000 that LoadChunkHeader checks
    // for.
    events.U16(2, 1000);
    // The index is split into a low and a high part: mark 999 gives 231 and 3, as 3 * 256 + 231 =
    // 999.
    for (int i = 0; i < 1000; ++i)
        events.Inner(test::SubChunk("SXEEEVTI", i % 256, i / 256, 64).U64(4, static_cast<std::uint64_t>(i)).Wide(16, u"Event"));
    rec.info.push_back(events);
    rec.blocks = {{0, 0, 0, static_cast<std::uint16_t>(2 * 256 + 16), test::Bytes((2 * 256 + 16) * 1000, 0)}};
    test::Bytes file = test::MakeChunkRecording(rec);
    // The second information chunk: a copy of the first with index 1, listed after the data chunk.
    const std::size_t info = test::ChunkRecordingInfoOffset(rec);
    const std::size_t size = file[info + 12] | file[info + 13] << 8 | file[info + 14] << 16 | static_cast<std::size_t>(file[info + 15]) << 24;
    const std::size_t second = file.size();
    file.insert(file.end(), file.begin() + static_cast<std::ptrdiff_t>(info), file.begin() + static_cast<std::ptrdiff_t>(info + size));
    file[second + 8] = 1;
    char entry[32];
    // Sixteen fixed characters and eight hex digits fill a 24-byte entry exactly; the digits give
    // the copy's offset in the file.
    std::snprintf(entry, sizeof entry, "LWBBWINF01000000%08zX", second);
    // Skips two entries of 24 bytes, so this one becomes the third; the ending null is not copied.
    std::copy(entry, entry + 24, file.begin() + 512 + 12 + 24 * 2);
    return file;
}

// Built on the first call and kept, so both benchmarks read the same bytes and building falls
// outside the timed part.
const test::Bytes& File()
{
    static const test::Bytes file = FullChunkRecording();
    return file;
}

// Fastest times in seconds so far, with 0 for none yet. LoadChunkHeader fills g_load and ScanBytes
// reads it for the report.
double g_load = 0;
double g_scan = 0;

void LoadChunkHeader(benchmark::State& state)
{
    const test::Bytes& file = File();
    auto head = std::make_unique<CWaveHeadInfo>();
    for (auto _ : state) {
        const auto start = Clock::now();
        head->Serialize(LoadArchive{file, "/x/A0001.MEM"});
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Checked outside the timed part: a load that stopped early would otherwise count as a
        // fast one.
        if (head->LoadStatus != 1 || head->Blocks.ChunkBufferCount != 2 || head->GetEventMarkCount() != 1000) {
            state.SkipWithError("the header did not load whole");
            return;
        }
        state.SetIterationTime(seconds);
        g_load = g_load == 0 ? seconds : std::min(g_load, seconds);
    }
}

// Every byte of the file looked at once.
void ScanBytes(benchmark::State& state)
{
    const test::Bytes& file = File();
    for (auto _ : state) {
        const auto start = Clock::now();
        std::uint64_t sum = 0;
        for (std::uint8_t b : file)
            sum += b;
        // Without a use of the sum the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sum);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_scan = g_scan == 0 ? seconds : std::min(g_scan, seconds);
    }
    char line[160];
    std::snprintf(line, sizeof line, "chunk-load: %zu bytes; load %.3f ms, scan %.3f ms", file.size(), g_load * 1e3, g_scan * 1e3);
    bench::ReportNote(line);
    // A ratio of times, so lower is better: a load of 3 ms against a scan of 2 ms gives 1.500.
    bench::ReportResult("chunk-load-vs-scan", g_load / g_scan,
                        bench::Microseconds(g_load, "load of the header's two full information chunks, the fastest of 50"),
                        bench::Microseconds(g_scan, "one-thread byte-by-byte sum of the same " + std::to_string(file.size()) +
                                                        " bytes in memory, the fastest of 50"),
                        bench::NoGoal());
}

}  // namespace

// The load is registered first because ScanBytes reports both times. The report's texts say 50, so
// they have to change with this count.
BENCHMARK(LoadChunkHeader)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScanBytes)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);
