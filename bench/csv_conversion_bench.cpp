// Text conversion of a large 6121 recording against writing the same number of bytes with plain write
// calls to the same place: the conversion should run at a good share of the speed of the disk itself.
//
// The recording holds 1 GiB of samples: 16 channels, each with a scale and offset of its own (so that
// no two channels share their texts and every value prints as a real number), each a sine of its own
// period and amplitude with noise of a few codes, as a recorder sampling well above the signal sees it.
// The text (about 8 GB) is written to tmpfs when /dev/shm exists. The conversion formats its rows on as
// many threads as it chooses for a run of this size, and on one thread, the two taking turns (which goes
// first changes from round to round); each conversion is followed by plain writes of the same number of
// bytes, so that all meet the same load on a shared machine, and each figure is the median of its
// conversions' rates over the median of their writes'. A note gives the spread of both sides' times and the
// fastest conversion against the fastest write. With QUON_CSV_THREAD_COUNTS set (say "0,1,2,3,4", 0 the
// default) the same is done for each of those thread counts in turn and a note states each: how the default
// was chosen.
//
// A recording of data format 2 (16 channels and one logic word, 3,000,000 samples, each channel a run of
// its own) is converted the same way; its figure is its text rate over plain writes of its own text size,
// alternating and by medians too. So is one of data format 11 (interleaved records of 16 channels, one of
// them on the 32-bit unit whose values span two records, and a logic group of four units), 3,000,000
// samples; one of data format 9 (16 channels and a logic word in the records of 46 data blocks),
// 3,000,000 samples; and one of data format 14 (16 channels, two 32-bit ones and a logic word).
#include "bench_host.h"
#include "bench_result.h"
#include "document/csv_convert_info.h"
#include "document/export_row_writer.h"
#include "document/quon_doc.h"
#include "support/chunk_recording.h"
#include "support/recording_builder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace quon;
using Clock = std::chrono::steady_clock;

constexpr int kChannels = 16;
constexpr int kRecordSize = 2 * kChannels;
constexpr std::int64_t kRecords = (std::int64_t{1} << 30) / kRecordSize;

std::filesystem::path Folder()
{
    const std::filesystem::path shm = "/dev/shm";
    return std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
}

std::string Scratch(const std::string& name)
{
    return (Folder() / ("quon-csv-bench-" + std::to_string(::getpid()) + "-" + name)).string();
}

// The scale of channel `ch` as the recorder writes it in the channel block: a few significant digits,
// different for every channel.
std::string ScaleText(int ch)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4E", 3.0517578125e-4 * (1.0 + 0.173 * ch));
    return text;
}

std::string OffsetText(int ch)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3E", 0.0125 * (ch - 7.5));
    return text;
}

class BigRecording {
public:
    BigRecording() : path_(Scratch("rec.MEM"))
    {
        test::Recording6121 spec;
        spec.channels.clear();
        for (int ch = 0; ch < kChannels; ++ch)
            spec.channels.push_back(ch);
        spec.channelCount = kChannels;
        spec.logicUnits.clear();
        spec.logicUnitCount = 0;
        spec.dataLength = kRecords;
        spec.samplesPerDiv = 100;
        spec.timePerDiv = "1ms";
        spec.triggerPosition = kRecords / 10;
        test::RecordingBuilder rec = test::Make6121(spec);
        const int first = rec.IndexOf("HC");
        for (int ch = 0; ch < kChannels; ++ch)
            rec.Block(first + ch).Cell(33, ScaleText(ch)).Cell(34, OffsetText(ch));
        const test::Bytes header = rec.Build();
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));

        // One period of each channel's sine in a table; the noise from a cheap generator.
        std::vector<std::vector<int>> wave(kChannels);
        for (int ch = 0; ch < kChannels; ++ch) {
            const int period = 2000 + 397 * ch;
            const double amplitude = 4000.0 + 1500.0 * ch;
            wave[static_cast<std::size_t>(ch)].resize(static_cast<std::size_t>(period));
            for (int i = 0; i < period; ++i)
                wave[static_cast<std::size_t>(ch)][static_cast<std::size_t>(i)] =
                    static_cast<int>(std::lround(amplitude * std::sin(2.0 * std::numbers::pi * i / period)));
        }
        std::uint32_t seed = 7;
        constexpr std::int64_t kChunkRecords = 65536;
        std::vector<char> chunk(static_cast<std::size_t>(kChunkRecords * kRecordSize));
        for (std::int64_t r0 = 0; r0 < kRecords; r0 += kChunkRecords) {
            const std::int64_t n = std::min(kChunkRecords, kRecords - r0);
            char* p = chunk.data();
            for (std::int64_t r = r0; r < r0 + n; ++r)
                for (int ch = 0; ch < kChannels; ++ch) {
                    const std::vector<int>& w = wave[static_cast<std::size_t>(ch)];
                    seed = seed * 1664525u + 1013904223u;
                    const int v = w[static_cast<std::size_t>(r % static_cast<std::int64_t>(w.size()))] + static_cast<int>(seed >> 28) - 8;
                    const auto code = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
                    *p++ = static_cast<char>(code >> 8);
                    *p++ = static_cast<char>(code & 0xFF);
                }
            out.write(chunk.data(), p - chunk.data());
        }
    }
    ~BigRecording() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }
    std::uint64_t DataBytes() const { return static_cast<std::uint64_t>(kRecords) * kRecordSize; }

private:
    std::string path_;
};

BigRecording& Recording()
{
    static BigRecording recording;
    return recording;
}

using bench::BenchHost;

// Seconds taken by plain 1 MiB write calls of `bytes` bytes to a new file at `path` (removed after).
double PlainWriteOnce(std::uint64_t bytes, const std::string& path)
{
    static const std::vector<char> block(std::size_t{1} << 20, 'x');
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::uint64_t left = bytes;
    while (left > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        if (::write(fd, block.data(), n) != static_cast<ssize_t>(n))
            break;
        left -= n;
    }
    ::close(fd);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::filesystem::remove(path);
    return seconds;
}

long AnonymousKiB()
{
    long kib = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0)
            kib = std::stol(line.substr(8));
    return kib;
}

// One figure: its text size and the times of its conversions and of the plain writes that took turns
// with them.
struct Figure {
    std::uint64_t TextBytes = 0;
    std::vector<double> ConvertTimes;
    std::vector<double> WriteTimes;
    // Text rate over plain-write rate, by the medians of both sides.
    double Ratio() const
    {
        const double convert = bench::Median(ConvertTimes);
        return convert > 0 ? bench::Median(WriteTimes) / convert : 0;
    }
    double TextRate() const { return static_cast<double>(TextBytes) / 1e6 / bench::Median(ConvertTimes); }
    double WriteRate() const { return static_cast<double>(TextBytes) / 1e6 / bench::Median(WriteTimes); }
    // The two rates the ratio compares, for the figure's lines.
    bench::Side Text(const std::string& what) const
    {
        char size[32];
        std::snprintf(size, sizeof size, "%.0f MB", static_cast<double>(TextBytes) / 1e6);
        return {TextRate(), "MB/s", what + ": " + size + " of text, median of " + std::to_string(ConvertTimes.size())};
    }
    bench::Side Writes() const
    {
        return {WriteRate(), "MB/s", "plain write() calls of as many bytes to the same folder after each conversion, median of " +
                                         std::to_string(WriteTimes.size())};
    }
};

// One conversion with `info`, then plain writes of as many bytes, both kept in `figure`; the conversion's
// seconds, or a negative number when it failed.
double ConvertAndWrite(CQuonDoc& doc, CsvConvertInfo& info, const std::string& scratch, Figure& figure,
                       long* anonGrowthKiB = nullptr)
{
    const long before = AnonymousKiB();
    const auto start = Clock::now();
    const bool ok = doc.DoCsvConvert(info, 0, nullptr, false);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (anonGrowthKiB)
        *anonGrowthKiB = std::max(*anonGrowthKiB, AnonymousKiB() - before);
    if (!ok)
        return -1;
    figure.TextBytes = std::filesystem::file_size(info.OutputPath);
    std::filesystem::remove(info.OutputPath);
    figure.ConvertTimes.push_back(seconds);
    figure.WriteTimes.push_back(PlainWriteOnce(figure.TextBytes, Scratch(scratch)));
    return seconds;
}

// The seconds of each conversion of a figure and of the plain writes after it, in turn.
std::string TurnsText(const Figure& f)
{
    std::string text;
    for (std::size_t i = 0; i < f.ConvertTimes.size(); ++i) {
        char turn[64];
        std::snprintf(turn, sizeof turn, "%s%.2f/%.2f", i ? " " : "", f.ConvertTimes[i], f.WriteTimes[i]);
        text += turn;
    }
    return text;
}

// Converts with `info` on each iteration, and writes as many bytes plainly after each conversion.
void AlternateWithPlainWrites(benchmark::State& state, CQuonDoc& doc, CsvConvertInfo& info, const std::string& scratch,
                              Figure& figure)
{
    for (auto _ : state) {
        const double seconds = ConvertAndWrite(doc, info, scratch, figure);
        if (seconds < 0) {
            state.SkipWithError("the conversion failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    if (!figure.ConvertTimes.empty()) {
        state.counters["MB/s"] = figure.TextRate();
        state.counters["write MB/s"] = figure.WriteRate();
    }
}

Figure g_main;
Figure g_oneThread;
long g_anonGrowthKiB = 0;

// A conversion of every channel of the big recording to the scratch file `name`.
CsvConvertInfo EveryChannel(const std::string& name)
{
    CsvConvertInfo info;
    info.OutputPath = Scratch(name);
    for (int ch = 0; ch < kChannels; ++ch)
        info.AnalogSelection[static_cast<std::size_t>(ch)].Selected = 1;
    return info;
}

// Each round converts the big recording on each of `threads` (0: the default) in turn, starting one further
// along the list each round, each conversion followed by plain writes of its bytes.
void ConvertInTurns(benchmark::State& state, const std::vector<int>& threads, const std::vector<Figure*>& figures)
{
    BenchHost host;
    CQuonDoc doc(host);
    if (!doc.OnOpenDocument(Recording().Path())) {
        state.SkipWithError("the recording did not open");
        return;
    }
    CsvConvertInfo info = EveryChannel("out.csv");
    std::size_t round = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (std::size_t k = 0; k < threads.size(); ++k) {
            const std::size_t c = (round + k) % threads.size();
            doc.ConvertThreads = threads[c];
            const double taken = ConvertAndWrite(doc, info, "raw.bin", *figures[c], threads[c] == 0 ? &g_anonGrowthKiB : nullptr);
            if (taken < 0) {
                state.SkipWithError("the conversion failed");
                return;
            }
            seconds += taken;
        }
        state.SetIterationTime(seconds);
        ++round;
    }
}

void ConvertToCsv(benchmark::State& state) { ConvertInTurns(state, {0, 1}, {&g_main, &g_oneThread}); }

// The thread counts of QUON_CSV_THREAD_COUNTS, compared the same way.
std::vector<int> g_counts;
std::vector<Figure> g_countFigures;

void CompareThreadCounts(benchmark::State& state)
{
    const char* list = std::getenv("QUON_CSV_THREAD_COUNTS");
    if (!list || !*list) {
        state.SkipWithError("QUON_CSV_THREAD_COUNTS is not set");
        return;
    }
    std::istringstream in(list);
    for (std::string count; std::getline(in, count, ',');)
        g_counts.push_back(std::atoi(count.c_str()));
    g_countFigures.assign(g_counts.size(), Figure{});
    std::vector<Figure*> figures;
    for (Figure& f : g_countFigures)
        figures.push_back(&f);
    ConvertInTurns(state, g_counts, figures);
}

// The figures of the big recording.
void ReportMain(benchmark::State& state)
{
    for (auto _ : state) {
    }
    if (g_main.TextBytes == 0)
        return;
    char line[256];
    std::snprintf(line, sizeof line, "csv-conversion: %.0f MB of text from %.0f MB of samples; text %.0f MB/s, plain write %.0f MB/s (%d threads)",
                  static_cast<double>(g_main.TextBytes) / 1e6, static_cast<double>(Recording().DataBytes()) / 1e6,
                  g_main.TextRate(), g_main.WriteRate(), ExportThreadCount(kRecords, 0));
    bench::ReportNote(line);
    std::snprintf(line, sizeof line,
                  "csv-conversion: anonymous memory held after a conversion: %ld KiB (the value texts, at most 1 MiB a "
                  "channel whatever the length, are released)",
                  g_anonGrowthKiB);
    bench::ReportNote(line);
    // The fastest conversion against the fastest write as well: on a machine whose plain writes of the same
    // bytes take twice as long from one run to the next, what the conversion can do apart from when it ran.
    const auto [fastConvert, slowConvert] = std::minmax_element(g_main.ConvertTimes.begin(), g_main.ConvertTimes.end());
    const auto [fastWrite, slowWrite] = std::minmax_element(g_main.WriteTimes.begin(), g_main.WriteTimes.end());
    std::snprintf(line, sizeof line,
                  "csv-conversion: conversions %.2f-%.2f s, plain writes %.2f-%.2f s; the fastest of each: %.3f",
                  *fastConvert, *slowConvert, *fastWrite, *slowWrite, *fastWrite / *fastConvert);
    bench::ReportNote(line);
    bench::ReportNote("csv-conversion: seconds converting/writing in turn: " + TurnsText(g_main));
    // Held to 0.8, and to the one-thread figure: more threads must pay.
    const bool oneThread = !g_oneThread.ConvertTimes.empty();
    bench::Goal goal = bench::AtLeast(0.8);
    if (oneThread) {
        std::snprintf(line, sizeof line, "0.8, and at least this run's csv-conversion-1thread %.3f", g_oneThread.Ratio());
        goal = bench::AtLeast(std::max(0.8, g_oneThread.Ratio()), line);
    }
    std::snprintf(line, sizeof line, "conversion of the 1 GiB recording on the default %d threads", ExportThreadCount(kRecords, 0));
    bench::ReportResult("csv-conversion", g_main.Ratio(), g_main.Text(line), g_main.Writes(), goal);
    if (oneThread) {
        std::snprintf(line, sizeof line, "csv-conversion-1thread: text %.0f MB/s, plain write %.0f MB/s",
                      g_oneThread.TextRate(), g_oneThread.WriteRate());
        bench::ReportNote(line);
        bench::ReportNote("csv-conversion-1thread: seconds converting/writing in turn: " + TurnsText(g_oneThread));
        bench::ReportResult("csv-conversion-1thread", g_oneThread.Ratio(),
                            g_oneThread.Text("conversion of the 1 GiB recording on one thread"), g_oneThread.Writes(),
                            bench::NoGoal("csv-conversion must beat it"));
    }
}

// The figures of QUON_CSV_THREAD_COUNTS, when it was set.
void ReportThreadCounts(benchmark::State& state)
{
    for (auto _ : state) {
    }
    char line[256];
    for (std::size_t c = 0; c < g_counts.size(); ++c) {
        const Figure& f = g_countFigures[c];
        if (f.ConvertTimes.empty())
            continue;
        std::snprintf(line, sizeof line, "csv-conversion on %d threads (0: the default, %d): %.3f of plain writes; "
                      "seconds converting/writing in turn: ",
                      g_counts[c], ExportThreadCount(kRecords, 0), f.Ratio());
        bench::ReportNote(line + TurnsText(f));
    }
}

// ---- Data format 2: a run per channel ----

constexpr int kRunChannels = 16;
constexpr std::int64_t kRunSamples = 3'000'000;

class RunRecording {
public:
    RunRecording() : path_(Scratch("rec2.MEM"))
    {
        test::Recording6118 spec;
        spec.channels.clear();
        for (int ch = 0; ch < kRunChannels; ++ch)
            spec.channels.push_back(ch);
        spec.channelCount = kRunChannels;
        spec.dataLength = kRunSamples;
        spec.runs.assign(kRunChannels, {});
        test::RecordingBuilder rec = test::Make6118(spec);
        const int first = rec.IndexOf("HC");
        for (int ch = 0; ch < kRunChannels; ++ch)
            rec.Block(first + ch).Cell(33, std::to_string(0.0001 * (ch + 1))).Cell(34, std::to_string(0.01 * ch));
        // The runs follow the header one after another, each in whole blocks; the logic word's run last.
        const long long blocks = rec.BlockCount();
        const long long perRun = (2 * kRunSamples + 511) / 512;
        const int hba = rec.IndexOf("HBA");
        for (int ch = 0; ch < kRunChannels; ++ch) {
            const int cell = 1 + 4 * (ch % 8);
            rec.Block(hba + ch / 8).Cell(cell, ch + 1).Cell(cell + 1, kRunSamples).Cell(cell + 2, blocks + perRun * ch).Cell(cell + 3, 1);
        }
        rec.Block(rec.IndexOf("HBL")).Cell(1, 1).Cell(2, kRunSamples).Cell(3, blocks + perRun * kRunChannels).Cell(4, 1);
        const test::Bytes header = rec.Build();
        headerSize_ = header.size();
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));

        std::mt19937 noise(11);
        std::uniform_int_distribution<int> jitter(-8, 8);
        std::vector<char> run(static_cast<std::size_t>(perRun * 512));
        for (int ch = 0; ch <= kRunChannels; ++ch) {
            std::fill(run.begin(), run.end(), 0);
            const double step = 2.0 * std::numbers::pi / (2000.0 + 397.0 * ch);
            const double amplitude = 4000.0 + 900.0 * ch;
            for (std::int64_t r = 0; r < kRunSamples; ++r) {
                const auto code = ch == kRunChannels
                                      ? static_cast<std::uint16_t>((r >> 4) & 0xF000)
                                      : static_cast<std::uint16_t>(static_cast<std::int16_t>(
                                            std::lround(amplitude * std::sin(step * static_cast<double>(r))) + jitter(noise)));
                run[static_cast<std::size_t>(2 * r)] = static_cast<char>(code >> 8);
                run[static_cast<std::size_t>(2 * r + 1)] = static_cast<char>(code & 0xFF);
            }
            out.write(run.data(), static_cast<std::streamsize>(run.size()));
        }
    }
    ~RunRecording() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }
    std::size_t HeaderSize() const { return headerSize_; }

private:
    std::string path_;
    std::size_t headerSize_ = 0;
};

RunRecording& Format2Recording()
{
    static RunRecording recording;
    return recording;
}

// The program opens only the 6121; the recording is mapped and its header loaded as the open would, then
// its first `channels` analog channels and `logicChannels` logic channels are converted.
void ConvertLoaded(benchmark::State& state, const std::string& path, std::size_t headerSize, int channels,
                   int logicChannels, const std::string& output, const std::string& scratch, Figure& figure)
{
    BenchHost host;
    CQuonDoc doc(host);
    test::Bytes header(headerSize);
    {
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    }
    if (!doc.MappingWaveFile(path, 0)) {
        state.SkipWithError("the recording was not mapped");
        return;
    }
    CWaveHeadInfo& head = doc.Header(0);
    // A header size of 0: the header's chunks lie anywhere in the file, which the load reads through the
    // mapping (the data offset is still 0, so the sample area is the whole file).
    if (headerSize == 0)
        head.Serialize(LoadArchive{std::span(doc.GetSampleData(0), doc.GetSampleDataSize(0)), path, nullptr});
    else
        head.Serialize(LoadArchive{header, path, nullptr, std::filesystem::file_size(path)});
    if (head.LoadStatus != 1) {
        state.SkipWithError("the header did not load");
        return;
    }
    doc.SetDataOffset(0, head.GetDataOffset());
    CsvConvertInfo info;
    info.OutputPath = Scratch(output);
    for (int ch = 0; ch < channels; ++ch)
        info.AnalogSelection[static_cast<std::size_t>(ch)].Selected = 1;
    for (int n = 0; n < logicChannels; ++n)
        info.LogicSelection[static_cast<std::size_t>(n)].Selected = 1;
    AlternateWithPlainWrites(state, doc, info, scratch, figure);
}

// A figure's RESULT line, and its share of the main figure's.
void ReportLoaded(benchmark::State& state, const std::string& name, const std::string& what, const Figure& figure)
{
    for (auto _ : state) {
    }
    if (figure.ConvertTimes.empty())
        return;
    char line[256];
    const double main = g_main.Ratio();
    std::snprintf(line, sizeof line, "%s: %.0f MB of text; text %.0f MB/s, plain write %.0f MB/s; %.3f of csv-conversion",
                  name.c_str(), static_cast<double>(figure.TextBytes) / 1e6, figure.TextRate(), figure.WriteRate(),
                  main > 0 ? figure.Ratio() / main : 0.0);
    bench::ReportNote(line);
    // Held to a share of the big recording's figure of the same run.
    bench::Goal goal = bench::NoGoal("0.8 x csv-conversion, which did not run");
    if (main > 0) {
        std::snprintf(line, sizeof line, "0.8 x this run's csv-conversion %.3f", main);
        goal = bench::AtLeast(0.8 * main, line);
    }
    bench::ReportResult(name, figure.Ratio(), figure.Text("conversion of " + what), figure.Writes(), goal);
}

Figure g_format2;

void ConvertFormat2ToCsv(benchmark::State& state)
{
    const RunRecording& recording = Format2Recording();
    ConvertLoaded(state, recording.Path(), recording.HeaderSize(), kRunChannels, 4, "out2.csv", "raw2.bin", g_format2);
}

void ReportFormat2(benchmark::State& state)
{
    ReportLoaded(state, "csv-conversion-format2", "the data-format-2 recording", g_format2);
}

// ---- Data format 11: interleaved records with a 32-bit channel ----

constexpr int kFormat11Channels = 16;
constexpr std::int64_t kFormat11Samples = 3'000'000;
constexpr int kFormat11RecordSize = 2 * kFormat11Channels + 2;

class Format11Recording {
public:
    Format11Recording() : path_(Scratch("rec11.MEM"))
    {
        test::Recording6117 spec;
        spec.channels.clear();
        for (int ch = 0; ch < kFormat11Channels; ++ch)
            spec.channels.push_back(ch);
        spec.channelCount = kFormat11Channels;
        spec.logicMap = "F000";
        spec.dataLength = kFormat11Samples;
        test::RecordingBuilder rec = test::Make6117(spec);
        // Slot 0 on the 32-bit unit; every channel a scale of its own (the units' item-4 blocks).
        rec.Block(rec.IndexOf("HC")).Cell(2, "VX6163");
        for (int g = 0; g < kFormat11Channels / 8; ++g) {
            test::BlockBuilder& scales = rec.Add("HPV6117_4" + std::to_string(g + 1));
            for (int j = 0; j < 8; ++j)
                scales.BeDouble(16 + 8 * j, 0.0001 * (8 * g + j + 1));
        }
        const test::Bytes header = rec.Build();
        headerSize_ = header.size();
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));

        std::mt19937 noise(13);
        std::uniform_int_distribution<int> jitter(-8, 8);
        constexpr std::int64_t kChunkRecords = 65536;
        std::vector<char> chunk(static_cast<std::size_t>(kChunkRecords * kFormat11RecordSize));
        for (std::int64_t r0 = 0; r0 < kFormat11Samples; r0 += kChunkRecords) {
            const std::int64_t n = std::min(kChunkRecords, kFormat11Samples - r0);
            char* p = chunk.data();
            for (std::int64_t r = r0; r < r0 + n; ++r) {
                for (int ch = 0; ch < kFormat11Channels; ++ch) {
                    const double step = 2.0 * std::numbers::pi / (2000.0 + 397.0 * ch);
                    const double v = (4000.0 + 900.0 * ch) * std::sin(step * static_cast<double>(r));
                    const auto code = static_cast<std::uint16_t>(32768 + std::lround(v) + jitter(noise));
                    *p++ = static_cast<char>(code >> 8);
                    *p++ = static_cast<char>(code & 0xFF);
                }
                *p++ = static_cast<char>(r >> 4);
                *p++ = static_cast<char>(r >> 12);
            }
            out.write(chunk.data(), p - chunk.data());
        }
    }
    ~Format11Recording() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }
    std::size_t HeaderSize() const { return headerSize_; }

private:
    std::string path_;
    std::size_t headerSize_ = 0;
};

Figure g_format11;

void ConvertFormat11ToCsv(benchmark::State& state)
{
    static Format11Recording recording;
    ConvertLoaded(state, recording.Path(), recording.HeaderSize(), kFormat11Channels, 16, "out11.csv", "raw11.bin", g_format11);
}

void ReportFormat11(benchmark::State& state)
{
    ReportLoaded(state, "csv-conversion-format11", "the data-format-11 recording", g_format11);
}

// ---- Data format 9: records in the blocks of a data chunk ----

constexpr int kFormat9Channels = 16;
constexpr std::int64_t kFormat9Samples = 3'000'000;
constexpr int kFormat9RecordSize = 2 * kFormat9Channels + 2;
constexpr std::int64_t kFormat9BlockRecords = 65536;

class Format9Recording {
public:
    Format9Recording() : path_(Scratch("rec9.MEM"))
    {
        test::ChunkRecording spec;
        spec.analogMap = "SS00";
        spec.logicMap = "1111";
        spec.logicUnitCount = 4;
        spec.dataLength = kFormat9Samples;
        spec.timePerDiv = "100ms";
        test::SubChunk edit("SXIIWEDT", 0, 0, 4 + 4 * 3);
        edit.U16(0, kFormat9RecordSize).U16(2, 3).Entry(0, 17, 16, 0, 0).Entry(1, 17, 16, 0, 8).Entry(2, 2, 2, 0, 15);
        spec.info.push_back(test::SubChunk("SXIIWFMN", 0, 0, 128).U16(2, 1).S8(4, -3).Text(5, "sec").Inner(edit));
        // Every channel a scale of its own.
        for (int ch = 0; ch < kFormat9Channels; ++ch)
            spec.info.push_back(test::SubChunk("SXACAWMN", 0, ch, 300).Scaled(49, ch + 1, -4).Scaled(54, ch, -2).Text(271, "OFF"));
        // The data chunk, empty here, ends the file: its blocks are appended and its size patched.
        test::Bytes head = test::MakeChunkRecording(spec);
        const std::size_t chunk = head.size() - 32;
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));

        std::mt19937 noise(17);
        std::uniform_int_distribution<int> jitter(-8, 8);
        std::uint64_t blockBytes = 0;
        std::vector<char> block;
        for (std::int64_t r0 = 0; r0 < kFormat9Samples; r0 += kFormat9BlockRecords) {
            const std::int64_t n = std::min(kFormat9BlockRecords, kFormat9Samples - r0);
            const std::size_t length = (64 + static_cast<std::size_t>(n) * kFormat9RecordSize + 15) / 16 * 16;
            block.assign(length, 0);
            const auto put = [&](std::size_t at, std::uint64_t v, int width) {
                for (int i = 0; i < width; ++i)
                    block[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
            };
            std::copy_n("LXIIWBLK", 8, block.begin());
            put(12, length, 4);
            put(16, 64, 4);
            std::copy_n("SX__BLKP", 8, block.begin() + 32);
            put(44, 32, 2);
            put(46, 16, 2);
            put(48, kFormat9RecordSize, 2);
            put(50, static_cast<std::uint64_t>(r0), 4);
            put(54, static_cast<std::uint64_t>(n), 4);
            std::size_t at = 64;
            for (std::int64_t r = r0; r < r0 + n; ++r) {
                for (int ch = 0; ch < kFormat9Channels; ++ch) {
                    const double step = 2.0 * std::numbers::pi / (2000.0 + 397.0 * ch);
                    const double v = (4000.0 + 900.0 * ch) * std::sin(step * static_cast<double>(r));
                    put(at, static_cast<std::uint16_t>(32768 + std::lround(v) + jitter(noise)), 2);
                    at += 2;
                }
                put(at, static_cast<std::uint64_t>(r >> 4), 2);
                at += 2;
            }
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            blockBytes += length;
        }
        out.seekp(static_cast<std::streamoff>(chunk + 12));
        const std::uint32_t size = static_cast<std::uint32_t>(32 + blockBytes);
        const char bytes[4] = {static_cast<char>(size), static_cast<char>(size >> 8), static_cast<char>(size >> 16), static_cast<char>(size >> 24)};
        out.write(bytes, 4);
    }
    ~Format9Recording() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

Figure g_format9;

void ConvertFormat9ToCsv(benchmark::State& state)
{
    static Format9Recording recording;
    ConvertLoaded(state, recording.Path(), 0, kFormat9Channels, 16, "out9.csv", "raw9.bin", g_format9);
}

void ReportFormat9(benchmark::State& state)
{
    ReportLoaded(state, "csv-conversion-format9", "the data-format-9 recording", g_format9);
}

// ---- Data format 14: records placed by unit slots, with 32-bit channels ----

constexpr int kFormat14Words = 16;  // "A" slots
constexpr int kFormat14Wide = 2;    // "A2" slots
constexpr int kFormat14Channels = kFormat14Words + kFormat14Wide;
constexpr std::int64_t kFormat14Samples = 3'000'000;
constexpr int kFormat14RecordSize = 2 * kFormat14Words + 4 * kFormat14Wide + 2;

class Format14Recording {
public:
    Format14Recording() : path_(Scratch("rec14.MEM"))
    {
        test::RecordingVX6122 spec;
        spec.analogMap = std::string(kFormat14Words, '1') + std::string(kFormat14Wide, '2');
        spec.recordSize = kFormat14RecordSize;
        spec.dataLength = kFormat14Samples;
        for (int ch = 0; ch < kFormat14Channels; ++ch) {
            const int place = ch < kFormat14Words ? ch : kFormat14Words + 2 * (ch - kFormat14Words);
            spec.unitSlots.push_back(test::UnitSlotText('A', ch < kFormat14Words ? ' ' : '2', ch / 15, ch % 15, place));
        }
        spec.unitSlots.push_back(test::UnitSlotText('I', ' ', 0, 0, kFormat14RecordSize / 2 - 1));
        test::RecordingBuilder rec = test::MakeVX6122(spec);
        // Every channel a factor of its own (its "HC02" block follows its "HC" block).
        const int first = rec.IndexOf("HC02");
        for (int ch = 0; ch < kFormat14Channels; ++ch) {
            char hex[24];
            std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(0.0001 * (ch + 1))));
            rec.Block(first + 2 * ch).Cell(14, hex);
        }
        const test::Bytes header = rec.Build();
        headerSize_ = header.size();
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));

        std::mt19937 noise(14);
        std::uniform_int_distribution<int> jitter(-8, 8);
        constexpr std::int64_t kChunkRecords = 65536;
        std::vector<char> chunk(static_cast<std::size_t>(kChunkRecords * kFormat14RecordSize));
        for (std::int64_t r0 = 0; r0 < kFormat14Samples; r0 += kChunkRecords) {
            const std::int64_t n = std::min(kChunkRecords, kFormat14Samples - r0);
            char* p = chunk.data();
            for (std::int64_t r = r0; r < r0 + n; ++r) {
                for (int ch = 0; ch < kFormat14Channels; ++ch) {
                    const double step = 2.0 * std::numbers::pi / (2000.0 + 397.0 * ch);
                    const double v = (4000.0 + 900.0 * ch) * std::sin(step * static_cast<double>(r));
                    const auto code = static_cast<std::uint32_t>(ch < kFormat14Words ? 32768 : 8388608) +
                                      static_cast<std::uint32_t>(std::lround(v) + jitter(noise));
                    if (ch >= kFormat14Words) {
                        *p++ = static_cast<char>(code >> 24);
                        *p++ = static_cast<char>(code >> 16);
                    }
                    *p++ = static_cast<char>(code >> 8);
                    *p++ = static_cast<char>(code & 0xFF);
                }
                *p++ = static_cast<char>(r >> 4);
                *p++ = static_cast<char>(r >> 12);
            }
            out.write(chunk.data(), p - chunk.data());
        }
    }
    ~Format14Recording() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }
    std::size_t HeaderSize() const { return headerSize_; }

private:
    std::string path_;
    std::size_t headerSize_ = 0;
};

Figure g_format14;

void ConvertFormat14ToCsv(benchmark::State& state)
{
    static Format14Recording recording;
    ConvertLoaded(state, recording.Path(), recording.HeaderSize(), kFormat14Channels, 8, "out14.csv", "raw14.bin", g_format14);
}

void ReportFormat14(benchmark::State& state)
{
    ReportLoaded(state, "csv-conversion-format14", "the data-format-14 recording", g_format14);
}

}  // namespace

BENCHMARK(ConvertToCsv)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(CompareThreadCounts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertFormat2ToCsv)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertFormat11ToCsv)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertFormat9ToCsv)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertFormat14ToCsv)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportMain)->Iterations(1);
BENCHMARK(ReportThreadCounts)->Iterations(1);
BENCHMARK(ReportFormat2)->Iterations(1);
BENCHMARK(ReportFormat11)->Iterations(1);
BENCHMARK(ReportFormat9)->Iterations(1);
BENCHMARK(ReportFormat14)->Iterations(1);
