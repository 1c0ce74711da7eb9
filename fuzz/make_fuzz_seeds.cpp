// Writes the seed inputs of every fuzz target, made by the project's own fixture builder and writers:
//   make_fuzz_seeds OUTPUT_FOLDER
// gives OUTPUT_FOLDER/<target>/<seed> for each target.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "common/in_place_write.h"
#include "common/in_place_write_record.h"
#include "common/replace_file.h"
#include "common/message_sink.h"
#include "document/project_file_writer.h"
#include "document/wave_setting_file.h"
#include "formats/header_journal.h"
#include "formats/journal_record.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "print/core/builtin_templates.h"
#include "support/conversion_fixture.h"
#include "support/demo_recording.h"
#include "support/loader_seeds.h"
#include "support/recording_builder.h"
#include "tools/core/calc_settings.h"

namespace {

using namespace quon;
using test::Bytes;

std::filesystem::path g_root;

void Put(const std::string& target, const std::string& name, const Bytes& bytes)
{
    std::filesystem::create_directories(g_root / target);
    if (!test::WriteFile((g_root / target / name).string(), bytes)) {
        std::fprintf(stderr, "cannot write %s/%s\n", target.c_str(), name.c_str());
        std::exit(1);
    }
}

void PutText(const std::string& target, const std::string& name, const std::string& text)
{
    Put(target, name, Bytes(text.begin(), text.end()));
}

std::vector<std::pair<std::string, Bytes>> Recordings()
{
    std::vector<std::pair<std::string, Bytes>> out;
    test::Recording6121 mem;
    mem.records = {{1, 2}, {3, 4}, {-5, 6}};
    mem.logic = {1, 2, 3};
    mem.triggerPosition = 1;
    out.emplace_back("mem", test::Make6121(mem).Build());

    test::Recording6121 rms;
    rms.function = "RMS_REC";
    rms.channelCount = 8;
    rms.channels = {0, 3, 7};
    rms.title = "title";
    rms.comments = {"a", "b", "c"};
    rms.records = {{1, -1, 2, -2, 3, -3}, {4, -4, 5, -5, 6, -6}};
    rms.logic = {0xA5, 0x5A};
    out.emplace_back("rms", test::Make6121(rms).Build());

    test::RecordingBuilder events = test::Make6121(mem);
    events.Add("HPE6121_1").Be16(16, 130);
    events.Add("HPE6121_2").Be32(12, 5);
    out.emplace_back("events", events.Build());

    const std::vector<test::Recording6121> sources = {mem, mem};
    out.emplace_back("joined", test::MakeJoined6121(sources, 5, 6).Build());

    test::Recording6121 far = mem;
    far.timePerDiv = "2147483647d";
    out.emplace_back("far_time_base", test::Make6121(far).Build());

    out.emplace_back("demo", test::BuildDemoRecording());
    out.emplace_back("conversion_mem", test::Fixture6121("MEM"));
    out.emplace_back("conversion_rms", test::Fixture6121("RMS_REC"));

    // Models the program does not open, whose conversion and extract the fuzz target reaches by loading
    // them directly: format 11 with a 32-bit unit and calculation values, format 13 with pairs.
    test::Recording6117 wide;
    wide.calcMap = "8000";
    wide.dataLength = 5;
    wide.data = Bytes(5 * 6 + 5 * 4, 0x3C);
    test::RecordingBuilder wideRec = test::Make6117(wide);
    wideRec.Block(wideRec.IndexOf("HC")).Cell(2, "VX6163");
    out.emplace_back("format11_wide", wideRec.Build());
    test::RecordingVX6123 rec13;
    rec13.function = "REC";
    rec13.dataLength = 3;
    rec13.data = Bytes(3 * 12, 0xA5);
    out.emplace_back("format13_rec", test::MakeVX6123(rec13).Build());
    // Format 14 with its GPS record: the readers of packed items and the GPS writers.
    test::RecordingVX6122 gps = test::GpsRecordingVX6122({1, 1, 0, 0, 1});
    gps.gpsFix = "1";
    gps.gpsLatitude = "35.5";
    gps.gpsLongitude = "139.25";
    out.emplace_back("format14_gps", test::MakeVX6122(gps).Build());
    // The other recorder families with one sample a value; the loaders' seeds add their pair layouts.
    test::Recording6118 runs;
    runs.channels = {0, 2};
    runs.runs = {{10, 11, 12, 13}, {-1, -2, -3, -4}};
    runs.logicWords = {0x8000, 0x4000, 0x2000, 0x1000};
    out.emplace_back("format2_mem", test::Make6118(runs).Build());
    test::Recording6117 f11;
    f11.dataLength = 3;
    f11.data = test::Words({1, 2, 0x0010, 3, 4, 0, 5, 6, 0x0010});
    out.emplace_back("format11_mem", test::Make6117(f11).Build());
    test::RecordingVX6123 f13;
    f13.dataLength = 3;
    f13.data = test::Words({1, 2, 0x0100, 3, 4, 0, 5, 6, 0x0100});
    out.emplace_back("format13_mem", test::MakeVX6123(f13).Build());
    for (auto& [name, bytes] : test::LoaderSeeds())
        out.emplace_back("loader_" + name, std::move(bytes));
    return out;
}

const Bytes& Named(const std::vector<std::pair<std::string, Bytes>>& recordings, const std::string& name)
{
    for (const auto& [n, bytes] : recordings)
        if (n == name)
            return bytes;
    std::fprintf(stderr, "no seed recording %s\n", name.c_str());
    std::exit(1);
}

// Files one after another with the targets' separator between them.
Bytes Files(const Bytes& head, const std::vector<Bytes>& files)
{
    static const std::string next = "\n--next-file--\n";
    Bytes out = head;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0 || !head.empty())
            out.insert(out.end(), next.begin(), next.end());
        out.insert(out.end(), files[i].begin(), files[i].end());
    }
    return out;
}

Bytes ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a write in place of `fresh` over `old` leaves beside the file once part of it is written: the journal,
// the file and the copy.
std::vector<Bytes> WrittenInPlaceCutShort(const Bytes& old, const Bytes& fresh)
{
    static std::filesystem::path folder;
    static std::vector<Bytes> left;
    folder = g_root / "in_place_write_scratch";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string target = (folder / "t").string();
    test::WriteFile(target, old);
    // A second name makes the save write into the file.
    std::filesystem::create_hard_link(target, folder / "t2");
    CInPlaceWrite::SetProbe([](CInPlaceWrite::Step step) {
        if (step != CInPlaceWrite::Step::PartWritten)
            return;
        left.assign(3, Bytes());
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            const int which = name.ends_with(".quonjnl") ? 0 : name == "t" ? 1 : name.ends_with(".quonold") ? 2 : -1;
            if (which >= 0)
                left[static_cast<std::size_t>(which)] = ReadWhole(entry.path());
        }
    });
    CReplaceFile file(4096);
    const bool written = file.Create(target) && file.Write(fresh.data(), fresh.size()) && file.Close();
    CInPlaceWrite::SetProbe(nullptr);
    std::filesystem::remove_all(folder);
    if (!written || left.size() != 3 || left[0].empty()) {
        std::fprintf(stderr, "cannot write in place in %s\n", folder.c_str());
        std::exit(1);
    }
    return left;
}

// A leading byte of options, then the files.
Bytes After(std::uint8_t options, const std::vector<Bytes>& files)
{
    Bytes out = Files({}, files);
    out.insert(out.begin(), options);
    return out;
}

template <typename T>
void Store(Bytes& bytes, std::size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The time texts' block of values (fuzz_time_texts.cpp): a target, date fields, trigger-time fields, an
// index, notation and flags, a typed cursor position.
Bytes TimeValues(double target, std::array<std::int32_t, 5> date, double seconds, std::int32_t hours,
                 std::int32_t minutes, double triggerSeconds, std::int64_t index, std::uint8_t notation,
                 const std::string& typed)
{
    Bytes v(80, 0);
    Store(v, 0, target);
    for (std::size_t i = 0; i < date.size(); ++i)
        Store(v, 8 + 4 * i, date[i]);
    Store(v, 28, seconds);
    Store(v, 36, hours);
    Store(v, 40, minutes);
    Store(v, 44, triggerSeconds);
    Store(v, 52, index);
    v[60] = notation;
    v[61] = 0x25;
    v[62] = 5;
    std::copy_n(typed.begin(), std::min<std::size_t>(typed.size(), 15), v.begin() + 64);
    return v;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    const auto recordings = Recordings();
    for (const auto& [name, bytes] : recordings) {
        Put("fuzz_recording", name, bytes);
        Put("fuzz_header_rewrite", name, bytes);
    }

    // A write in place of "t" cut short once part of it was written, as the probe finds it there: its
    // journal (the identities of the file and the copy 0, which the target makes the files'), the file and
    // the copy of its old content, and a record that lists the journal; the same once the journal says the
    // write was complete, with a shorter new content, and a journal cut short.
    {
        const Bytes old = Bytes(9000, 'o');
        for (const std::size_t newSize : {std::size_t{20000}, std::size_t{5000}}) {
            const auto left = WrittenInPlaceCutShort(old, Bytes(newSize, 'n'));
            Bytes journal = left[0];
            std::fill(journal.begin() + 8, journal.begin() + 40, 0);
            SealInPlaceWriteJournal(journal);
            const std::string name = newSize > old.size() ? "longer" : "shorter";
            Put("fuzz_in_place_write", "part_written_" + name,
                Files(journal, {left[1], left[2], SerializeInPlaceWriteRecord({"/q/.t.Ab12Cd.quonjnl"})}));
            std::memcpy(journal.data(), "QVIPDON3", 8);
            Put("fuzz_in_place_write", "completed_" + name, Files(journal, {left[1], left[2]}));
            Put("fuzz_in_place_write", "cut_short_" + name, Files(Bytes(journal.begin(), journal.begin() + 60), {old, Bytes{}}));
        }
        // Journals the target makes for the new and the old content given ("SEAL", then the size picked,
        // the byte that spoils one, its place and which pieces are old): a longer and a shorter new content
        // whose ends split pieces, and one that is the old content's first block.
        Bytes fresh(20000);
        for (std::size_t i = 0; i < fresh.size(); ++i)
            fresh[i] = static_cast<std::uint8_t>('a' + i % 23);
        const Bytes seal = {'S', 'E', 'A', 'L', 5, 0, 0, 0, 0x5a, 0x0f};
        Put("fuzz_in_place_write", "sealed_longer", Files(seal, {fresh, old}));
        Put("fuzz_in_place_write", "sealed_shorter", Files(seal, {Bytes(fresh.begin(), fresh.begin() + 5000), old}));
        Put("fuzz_in_place_write", "sealed_old_start", Files(seal, {Bytes(old.begin(), old.begin() + 4096), old}));
    }

    // View settings and templates as the program writes them for the "mem" recording.
    {
        CWaveHeadInfo head;
        HeadViewState view;
        NullMessageSink quiet;
        head.Serialize(LoadArchive{recordings[1].second, "rec.MEM", &quiet});
        const std::string tmp = (g_root / "settings.tmp").string();
        for (const bool isTemplate : {false, true}) {
            if (!WriteWaveSettingFile(head, view, tmp, isTemplate, quiet))
                return 1;
            std::filesystem::create_directories(g_root / "fuzz_wave_setting");
            std::filesystem::rename(tmp, g_root / "fuzz_wave_setting" / (isTemplate ? "template.HPT" : "settings.HPS"));
        }
        // An XY window's state: a 2 x 2 layout, pairs spread over its graphs, volt cursors and the XY
        // gauge record.
        view.XyGraphLayout = 5;
        view.DisplayRangeFirst = 1;
        view.DisplayRangeLast = 3;
        view.XyCursorMode = 0;
        for (int i = 0; i < kXyPairCount; ++i) {
            XyGraphPair& pair = head.XyPairs[0][static_cast<std::size_t>(i)];
            pair.Show = i % 3 == 0 ? 1 : 0;
            pair.GraphByLayout[5] = i % 4;
            pair.DrawSetting = i % 10;
            pair.LineWidth = 1 + i % 5;
            pair.PairIndex = kXyPairCount - 1 - i;
        }
        for (int entry : {12, 13, 18, 19})
            view.Cursors[static_cast<std::size_t>(entry)] = {1, entry * 10 - 300, entry % 4};
        view.Gauges[1].Present = 1;
        view.Gauges[1].Gauges[2].Type = 3;
        view.Gauges[1].Gauges[2].MultiNum = 16;
        if (!WriteWaveSettingFile(head, view, tmp, false, quiet))
            return 1;
        std::filesystem::rename(tmp, g_root / "fuzz_wave_setting" / "xy_settings.HPS");

        // The same files, and calculation settings, each before a recording they are applied to.
        const auto read = [](const std::filesystem::path& file) {
            std::ifstream in(file, std::ios::binary);
            return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        const std::filesystem::path settings = g_root / "fuzz_wave_setting";
        const Bytes& mem = Named(recordings, "mem");
        const Bytes& rms = Named(recordings, "rms");
        Put("fuzz_settings_draw", "settings", After(0, {read(settings / "settings.HPS"), rms}));
        Put("fuzz_settings_draw", "settings_checked", After(4, {read(settings / "settings.HPS"), rms}));
        Put("fuzz_settings_draw", "xy_settings", After(0, {read(settings / "xy_settings.HPS"), rms}));
        Put("fuzz_settings_draw", "template", After(1, {read(settings / "template.HPT"), mem}));
        Put("fuzz_settings_draw", "template_events", After(1, {read(settings / "template.HPT"), Named(recordings, "events")}));
        CalcSettings calc;
        for (CalcChannelSetting& c : calc.Analog)
            c.Level = 0.5;
        Put("fuzz_settings_draw", "calc", After(2, {BuildCalcSetImage(calc), rms}));
        Put("fuzz_settings_draw", "calc_joined", After(2, {BuildCalcSetImage(CalcSettings{}), Named(recordings, "joined")}));
    }

    // Journals of a rewrite of block 1 interrupted at each stage: before the patch, half way, after it;
    // and one marked done. Each seed is the recording's length, the recording and the journal's body.
    {
        const Bytes& rec = recordings[0].second;
        HeaderJournal journal;
        journal.FileSize = rec.size();
        journal.BlockCount = static_cast<std::uint32_t>(rec.size() / kHeaderBlockSize);
        journal.OldHash = HashHeaderBytes(std::span(rec).first(std::size_t{journal.BlockCount} * kHeaderBlockSize));
        JournalBlock block;
        block.Index = 1;
        std::copy_n(rec.begin() + kHeaderBlockSize, kHeaderBlockSize, block.Old.begin());
        block.New = block.Old;
        std::fill_n(block.New.begin() + 32, 64, std::uint8_t{'x'});
        journal.Blocks.push_back(block);
        // Named as the target names its recording, whose journals these then are.
        const std::string tmp = (g_root / "rec.MEM").string();
        if (!test::WriteFile(tmp, rec) || !WriteHeaderJournal(tmp, journal))
            return 1;
        const std::string path = HeaderJournalPath(tmp);
        const auto read = [](const std::string& file) {
            std::ifstream in(file, std::ios::binary);
            return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        // The journal records the identity of the seed writer's file, another in every build; a fixed one in
        // its place keeps the seeds, and what the fuzzer makes of them, the same in every build.
        const auto bodyOf = [&read](const std::string& file) {
            Bytes bytes = read(file);
            bytes.resize(bytes.size() - 8);  // the checksum, which the target computes
            const std::size_t at = 36 + std::size_t{LoadLittleEndian<std::uint32_t>(bytes.data() + 32)};
            if (at + 16 <= bytes.size()) {
                StoreLittleEndian(bytes.data() + at, std::uint64_t{1});
                StoreLittleEndian(bytes.data() + at + 8, std::uint64_t{1});
            }
            return bytes;
        };
        Bytes body = bodyOf(path);
        // `sameFile`: the target puts the recording's own identity into the journal. `record`: the journal
        // record after the journal, without its checksum; an identity of 0 in it is the recording's.
        const auto seed = [&](const std::string& name, std::size_t patched, bool sameFile = false,
                              const std::optional<JournalRecord>& record = {}) {
            Bytes file = rec;
            std::copy_n(block.New.begin(), patched, file.begin() + kHeaderBlockSize);
            Bytes input = {static_cast<std::uint8_t>(file.size()), static_cast<std::uint8_t>(file.size() >> 8),
                           static_cast<std::uint8_t>(file.size() >> 16),
                           static_cast<std::uint8_t>((file.size() >> 24) | (sameFile ? 0x80 : 0))};
            input.insert(input.end(), file.begin(), file.end());
            input.insert(input.end(), body.begin(), body.end());
            if (record) {
                const Bytes bytes = SerializeJournalRecord(*record);
                input = Files(input, {Bytes(bytes.begin(), bytes.end() - 8)});
            }
            Put("fuzz_header_journal", name, input);
        };
        seed("before_patch", 0);
        seed("half_patched", 64);
        seed("half_patched_same_file", 64, true);
        seed("patched", kHeaderBlockSize);
        // Under another name, which the record lists for the recording (or for another file); with the
        // header a later save left.
        JournalRecord listed;
        listed.Pending.push_back({FileIdentity{}, "./moved.MEM.hdrjournal"});
        seed("recorded_half_patched", 64, true, listed);
        JournalRecord another = listed;
        another.Pending.front().Identity = FileIdentity{1, 2};
        seed("recorded_for_another_file", 64, true, another);
        JournalRecord settled = listed;
        Bytes half = rec;
        std::copy_n(block.New.begin(), 64, half.begin() + kHeaderBlockSize);
        settled.Settled.push_back(
            {FileIdentity{}, journal.BlockCount,
             HashHeaderBytes(std::span(half).first(std::size_t{journal.BlockCount} * kHeaderBlockSize))});
        seed("recorded_settled", 64, true, settled);
        if (!MarkHeaderJournalDone(path))
            return 1;
        body = bodyOf(path);
        seed("marked_done", kHeaderBlockSize);
        seed("marked_done_same_file", kHeaderBlockSize, true);
        std::filesystem::remove(path);
        std::filesystem::remove(tmp);
    }

    Put("fuzz_calc_settings", "default", BuildCalcSetImage(CalcSettings{}));

    // Time texts: values that reach the carries, the calendar's ends and the refusals, on recordings with
    // a trigger fraction, event marks, a far time base, pairs and GPS.
    {
        const std::vector<Bytes> values = {
            TimeValues(1.5, {2024, 5, 17, 10, 20}, 31.25, 1, 2, 3.5, 1, 0, "+12"),
            TimeValues(-0.75, {2024, 2, 28, 24, 0}, 59.999, 0, 59, 75.0, -3, 5, "-2"),
            TimeValues(1e11, {9999, 12, 31, 23, 59}, 86399.0, 99999999, 0, 0.0, 2147483647, 2, "abc"),
            TimeValues(-1e300, {100, 1, 1, 0, 0}, 1e300, 0, 0, 1e300, -1, 4, "999999999999"),
        };
        const char* recs[] = {"mem", "rms", "events", "far_time_base", "joined", "format14_gps", "format2_mem"};
        for (std::size_t r = 0; r < std::size(recs); ++r)
            for (std::size_t k = 0; k < values.size(); k += 1 + r % 2) {
                Bytes seed = values[k];
                const Bytes& rec = Named(recordings, recs[r]);
                seed.insert(seed.end(), rec.begin(), rec.end());
                Put("fuzz_time_texts", std::string(recs[r]) + "_" + std::to_string(k), seed);
            }
    }

    // Joins: the same recording twice, and recordings that differ in channels, function, time base,
    // length and model (the last ones refused); offsets before them.
    {
        test::Recording6121 longer;
        longer.records = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}};
        longer.triggerPosition = 4;
        const Bytes longRec = test::Make6121(longer).Build();
        const Bytes& mem = Named(recordings, "mem");
        const Bytes offsets = {0, 2, 0xFE, 4};
        Put("fuzz_join", "same_twice", Files(offsets, {mem, mem}));
        Put("fuzz_join", "lengths", Files(offsets, {mem, longRec, mem}));
        Put("fuzz_join", "channels", Files(offsets, {mem, Named(recordings, "rms")}));
        Put("fuzz_join", "events", Files(offsets, {Named(recordings, "events"), mem}));
        Put("fuzz_join", "time_base", Files(offsets, {mem, Named(recordings, "far_time_base")}));
        Put("fuzz_join", "joined", Files(offsets, {Named(recordings, "joined"), mem}));
        Put("fuzz_join", "models", Files(offsets, {mem, Named(recordings, "format2_mem")}));
        Put("fuzz_join", "conversion", Files({0x80, 0}, {Named(recordings, "conversion_mem"), Named(recordings, "conversion_mem")}));
    }

    // Batch lists: good, damaged (cut short), joined and refused files and one that is no recording, with
    // repeated titles; options for every text format and time notation.
    {
        const Bytes& mem = Named(recordings, "mem");
        Bytes cut(mem.begin(), mem.begin() + static_cast<std::ptrdiff_t>(mem.size() / 2));
        const Bytes junk = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'};
        Put("fuzz_batch_convert", "mixed", After(0x00, {mem, cut, Named(recordings, "joined"), Named(recordings, "format2_mem"), junk}));
        Put("fuzz_batch_convert", "tabs_dates", After(0x19, {Named(recordings, "rms"), Named(recordings, "events"), mem}));
        Put("fuzz_batch_convert", "spaces_points", After(0xF6, {Named(recordings, "conversion_mem"), Named(recordings, "conversion_rms")}));
        Put("fuzz_batch_convert", "far", After(0x22, {Named(recordings, "far_time_base"), Named(recordings, "demo")}));
    }

    for (int group = 0; group < kBuiltInTemplateGroups; ++group)
        for (int i = 0; i < kBuiltInTemplatesPerGroup; i += 5)
            if (const char* text = GetBuiltInTemplate(static_cast<BuiltInTemplateGroup>(group), i))
                PutText("fuzz_page_template", "builtin_" + std::to_string(group) + "_" + std::to_string(i), text);

    {
        const std::string path = (g_root / "fuzz_project_file" / "two.prj").string();
        std::filesystem::create_directories(g_root / "fuzz_project_file");
        const ComposeFileEntry entries[] = {{"/data/A0001.MEM", 0}, {"/data/A0002.MEM", 12}};
        std::string error;
        WriteComposeProjectFile(path, entries, error);
    }

    // Print readers: a 64-byte context (family, pulse, pair mode, four record sizes, offsets, value type,
    // sample set, zero code, mask, shift, logic units, bit, unit offsets, last index), then the samples.
    for (int family = 0; family < 8; ++family) {
        Bytes seed(64, 0);
        seed[0] = static_cast<std::uint8_t>(family);
        seed[2] = family == 3 ? 1 : 0;
        for (int set = 0; set < 4; ++set)
            seed[static_cast<std::size_t>(4 + 2 * set)] = 8;  // record sizes, big-endian
        seed[14] = 2;   // high offset
        seed[16] = 4;   // low offset
        seed[26] = 4;   // logic units
        seed[27] = 29;  // bit
        seed[47] = 31;  // last index
        for (int i = 0; i < 256; ++i)
            seed.push_back(static_cast<std::uint8_t>(i * 37 + family));
        Put("fuzz_print_readers", "family" + std::to_string(family), seed);
    }

    PutText("fuzz_phrase_file", "groups", ";Power\nvoltage\ncurrent\n;Motor\nrpm\n");
    PutText("fuzz_phrase_file", "crlf", ";A\r\nx y \r\n\r\n ;z\r\n");
    PutText("fuzz_profile", "some_values", std::string("\x01\x3c", 2) + std::string(60, 'A') + "\x01\x00\x00\x01\x04\x10\x00\x00\x00");
    return 0;
}
