// Synthesis: the joined file's blocks and records, read back by the program's own loader and sample
// readers; the refusals, which leave no file behind and the sources untouched; temporary names.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "document/compose_wave_file.h"
#include "document_fixture.h"
#include "formats/header_cells.h"
#include "formats/header_journal.h"
#include "formats/header_rewriter.h"
#include "support/unfit_journal.h"

namespace quon::test {
namespace {

namespace fs = std::filesystem;

struct SourceSpec {
    std::vector<int> channels = {0, 1};
    int channelCount = 2;
    std::vector<int> units = {0};
    int unitCount = 1;
    long long trigger = 0;
    int samples = 10;
    std::string function = "MEM";
    std::string timePerDiv = "1ms";
};

// Values that tell every source, record and channel apart.
std::int16_t Value(int source, int record, int channel)
{
    return static_cast<std::int16_t>((source * 7919 + record * 3 + channel * 101) & 0x7FFF);
}
std::uint8_t LogicByte(int source, int record)
{
    return static_cast<std::uint8_t>(record * 37 + source * 11);
}

RecordingBuilder MakeSource(int id, const SourceSpec& s)
{
    Recording6121 spec;
    spec.function = s.function;
    spec.channels = s.channels;
    spec.channelCount = s.channelCount;
    spec.logicUnits = s.units;
    spec.logicUnitCount = s.unitCount;
    spec.triggerPosition = s.trigger;
    spec.timePerDiv = s.timePerDiv;
    const bool pairs = s.function != "MEM";
    for (int c : s.channels)
        spec.comments.push_back("S" + std::to_string(id) + "C" + std::to_string(c));
    for (int r = 0; r < s.samples; ++r) {
        std::vector<std::int16_t> values;
        for (int c : s.channels) {
            values.push_back(Value(id, r, c));
            if (pairs)
                values.push_back(Value(id, r, c + 50));
        }
        spec.records.push_back(values);
        spec.logic.push_back(LogicByte(id, r));
    }
    return Make6121(spec);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ComposeTest : public ::testing::Test {
protected:
    std::string AddSource(const std::string& name, const SourceSpec& s,
                          const std::function<void(RecordingBuilder&)>& edit = nullptr)
    {
        const std::string path = dir_.Path(name);
        RecordingBuilder rec = MakeSource(static_cast<int>(paths_.size()), s);
        if (edit)
            edit(rec);
        EXPECT_TRUE(WriteFile(path, rec.Build()));
        paths_.push_back(path);
        return path;
    }
    std::unique_ptr<CQuonDoc> Open(const std::string& path)
    {
        auto doc = std::make_unique<CQuonDoc>(host_);
        EXPECT_TRUE(doc->OnOpenDocument(path)) << path;
        return doc;
    }
    std::vector<ComposeFileEntry> Entries() const
    {
        std::vector<ComposeFileEntry> e;
        for (const auto& p : paths_)
            e.push_back({p, 0});
        return e;
    }
    // Every channel and logic bit of every source, read through the joined document at joined record r,
    // equals the same sample read through the source's own document.
    void ExpectSameSamples(const std::string& joined, const std::vector<long long>& shifts)
    {
        auto j = Open(joined);
        ASSERT_TRUE(j->IsMapped(0));
        const auto& jh = j->Header(0);
        const int stride = jh.Blocks.JoinedChannelStride;
        ASSERT_EQ(jh.JoinedFileCount, static_cast<int>(paths_.size()));
        for (std::size_t k = 0; k < paths_.size(); ++k) {
            auto src = Open(paths_[k]);
            const auto& sh = src->Header(0);
            for (int c = 0; c < static_cast<int>(sh.AnalogChannelCount); ++c)
                if (sh.AnalogCh[static_cast<std::size_t>(c)].Saved) {
                    EXPECT_EQ(jh.AnalogCh[k * static_cast<std::size_t>(stride) + static_cast<std::size_t>(c)].Comment,
                              sh.AnalogCh[static_cast<std::size_t>(c)].Comment)
                        << "source " << k << " channel " << c;
                }
            for (std::int64_t r = 0; r < static_cast<std::int64_t>(jh.DataLength); ++r) {
                const std::int64_t s = r + shifts[k];
                for (int c = 0; c < static_cast<int>(sh.AnalogChannelCount); ++c)
                    ASSERT_EQ(j->GetAnalogRaw(0, static_cast<int>(k) * stride + c, r, 0, 0, true, false),
                              src->GetAnalogRaw(0, c, s, 0, 0, true, false))
                        << "source " << k << " channel " << c << " record " << r;
                for (int u = 0; u < kJoinedLogicStride; ++u)
                    for (int b = 0; b < 4; ++b)
                        ASSERT_EQ(j->GetLogicBit(0, static_cast<int>(k) * kJoinedLogicStride + u, b, r, 0, 0),
                                  src->GetLogicBit(0, u, b, s, 0, 0))
                            << "source " << k << " unit " << u << " bit " << b << " record " << r;
            }
        }
        j->OnCloseDocument();
    }

public:
    ScratchDir dir_;
    TestHost host_;
    std::vector<std::string> paths_;
};

TEST_F(ComposeTest, TwoRecordingsJoinAtTheirTriggers)
{
    AddSource("a.mem", {.trigger = 1000, .samples = 5000});
    // A path longer than the name block's 47 characters is cut there.
    AddSource("b_with_a_rather_long_name_for_the_name_block_of_the_joined_file.mem", {.trigger = 400, .samples = 5000});
    const std::string out = dir_.Path("a_LINK");
    ASSERT_TRUE(ComposeWaveFiles(out, Entries(), host_.messages));
    EXPECT_TRUE(host_.messages.texts.empty());

    const std::string bytes = ReadAll(out);
    const auto block = [&](int i) {
        return std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 512 * i, 512);
    };
    const int sourceBlocks = MakeSource(0, {}).BlockCount();
    const std::vector<std::string> cells = {"HPW", "1", "0", std::to_string(2 * sourceBlocks + 2), "6121", "2",
                                            "MEM", "1ms", "4400", "400", "9"};
    for (std::size_t n = 0; n < cells.size(); ++n)
        EXPECT_EQ(GetCellText12(block(0), static_cast<int>(n)), cells[n]) << "cell " << n;
    EXPECT_EQ(GetCellText12(block(1), 0), "HPWFN");
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(GetCellText12(block(1), 1 + 5 * j), "0");
        EXPECT_EQ(GetCellText(block(1), 2 + 5 * j), paths_[static_cast<std::size_t>(j)].substr(0, 47));
    }
    // Each source's header follows byte for byte.
    EXPECT_EQ(bytes.substr(1024, 512 * sourceBlocks), ReadAll(paths_[0]).substr(0, 512 * sourceBlocks));
    EXPECT_EQ(bytes.size(), 512u * (2 * sourceBlocks + 2) + 4400u * 9);

    auto joined = Open(out);
    EXPECT_EQ(joined->Header(0).DataLength, 4400u);
    EXPECT_EQ(joined->Header(0).TriggerPosition, 400u);
    // Record 0: sample 600 of the first source and sample 0 of the second.
    EXPECT_EQ(joined->GetAnalogRaw(0, 0, 0, 0, 0, true, false), static_cast<std::uint16_t>(Value(0, 600, 0)));
    EXPECT_EQ(joined->GetAnalogRaw(0, 3, 0, 0, 0, true, false), static_cast<std::uint16_t>(Value(1, 0, 1)));
    joined->OnCloseDocument();
    ExpectSameSamples(out, {600, 0});
}

// Three sources with one logic unit each (units A, B and D of their recorders), and the joined file they
// make laid out here by hand, byte by byte: the program's reader must read it, and its writer write it,
// exactly so. A reader and a writer that agree with each other on some other layout would pass every other
// test.
TEST_F(ComposeTest, JoinedFileMatchesOneLaidOutByHand)
{
    // Source k: its stored channels, trigger and records (values, then the logic byte, whose high nibble is
    // the unit and whose low nibble the join must drop).
    struct HandSource {
        std::vector<int> channels;
        int unit;  // the one stored logic unit, of four
        long long trigger;
        std::vector<std::vector<std::int16_t>> values;
        std::vector<std::uint8_t> logic;
    };
    const std::vector<HandSource> sources = {
        {{0}, 0, 2, {{0x1000}, {0x1001}, {0x1002}, {0x1003}, {0x1004}}, {0xA5, 0x3C, 0x96, 0x5A, 0xF0}},
        {{0, 1}, 1, 1, {{0x2000, 0x2100}, {0x2001, 0x2101}, {0x2002, 0x2102}}, {0x7E, 0xC3, 0x81}},
        {{1}, 3, 3, {{0x3000}, {0x3001}, {0x3002}, {0x3003}, {0x3004}, {0x3005}}, {0x11, 0x22, 0x4B, 0xD7, 0x6E, 0xB9}},
    };
    std::vector<int> sourceBlocks;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        Recording6121 spec;
        spec.channels = sources[k].channels;
        spec.logicUnits = {sources[k].unit};
        spec.logicUnitCount = 4;
        spec.triggerPosition = sources[k].trigger;
        spec.records = sources[k].values;
        spec.logic = sources[k].logic;
        RecordingBuilder rec = Make6121(spec);
        BlockBuilder& unit = rec.Block(rec.IndexOf("HL"));
        for (int b = 0; b < 4; ++b)
            unit.Cell(12 + 4 * b, "S" + std::to_string(k) + "B" + std::to_string(b));
        sourceBlocks.push_back(rec.BlockCount());
        const std::string path = dir_.Path("hand" + std::to_string(k) + ".mem");
        ASSERT_TRUE(WriteFile(path, rec.Build()));
        paths_.push_back(path);
    }

    // Triggers 2, 1 and 3: joined record 0 holds records 1, 0 and 2; 1 + min(5 - 2, 3 - 1, 6 - 3) = 3 records,
    // the trigger at record 1. A record: the analog values of source 0, 1 and 2 (2 + 4 + 2 bytes), then the
    // logic area of two bytes: source 0's unit in the high nibble of its first byte, source 1's in the low
    // nibble, source 2's in the high nibble of the second.
    constexpr int kRecordSize = 10;
    const std::uint8_t records[3][kRecordSize] = {
        {0x10, 0x01, 0x20, 0x00, 0x21, 0x00, 0x30, 0x02, 0x37, 0x40},
        {0x10, 0x02, 0x20, 0x01, 0x21, 0x01, 0x30, 0x03, 0x9C, 0xD0},
        {0x10, 0x03, 0x20, 0x02, 0x21, 0x02, 0x30, 0x04, 0x58, 0x60},
    };
    const int headerBlocks = 2 + sourceBlocks[0] + sourceBlocks[1] + sourceBlocks[2];
    std::string hand(512 * 2, '\0');
    const auto cell = [&hand](std::size_t at, const std::string& text) { hand.replace(at, text.size(), text); };
    cell(0, "HPW");
    cell(12, "1");
    cell(24, "0");
    cell(36, std::to_string(headerBlocks));
    cell(48, "6121");
    cell(60, "3");
    cell(72, "MEM");
    cell(84, "1ms");
    cell(96, "3");
    cell(108, "1");
    cell(120, "10");
    cell(512, "HPWFN");
    for (std::size_t j = 0; j < 3; ++j) {
        cell(512 + 12 + 60 * j, "0");
        cell(512 + 24 + 60 * j, paths_[j].substr(0, 47));
    }
    for (std::size_t k = 0; k < 3; ++k)
        hand += ReadAll(paths_[k]).substr(0, 512 * static_cast<std::size_t>(sourceBlocks[k]));
    for (const auto& record : records)
        hand.append(reinterpret_cast<const char*>(record), kRecordSize);

    // The reader: every value and logic bit of the hand-laid file where its source had it, and the unit's
    // block, its number and comments, with it. A source's channels take the slots from 2 k on (two a source
    // for this model), its logic units those from 4 k on.
    const std::string handPath = dir_.Path("hand_LINK");
    ASSERT_TRUE(WriteFile(handPath, Bytes(hand.begin(), hand.end())));
    {
        auto doc = Open(handPath);
        ASSERT_TRUE(doc->IsMapped(0));
        const CWaveHeadInfo& h = doc->Header(0);
        EXPECT_EQ(h.JoinedFileCount, 3);
        EXPECT_EQ(h.DataLength, 3u);
        EXPECT_EQ(h.TriggerPosition, 1u);
        ASSERT_EQ(h.Blocks.JoinedChannelStride, 2);
        const long long shifts[] = {1, 0, 2};
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) {
                const HandSource& s = sources[static_cast<std::size_t>(k)];
                const auto record = static_cast<std::size_t>(r + shifts[k]);
                for (std::size_t i = 0; i < s.channels.size(); ++i)
                    EXPECT_EQ(doc->GetAnalogRaw(0, 2 * k + s.channels[i], r, 0, 0, true, false),
                              static_cast<std::uint16_t>(s.values[record][i]))
                        << "source " << k << " channel " << s.channels[i] << " record " << r;
                // Bit 0 is the nibble's top bit.
                const int nibble = s.logic[record] >> 4;
                for (int b = 0; b < 4; ++b)
                    EXPECT_EQ(doc->GetLogicBit(0, 4 * k + s.unit, b, r, 0, 0), (nibble >> (3 - b)) & 1)
                        << "source " << k << " bit " << b << " record " << r;
            }
        }
        for (int k = 0; k < 3; ++k) {
            const int slot = 4 * k + sources[static_cast<std::size_t>(k)].unit;
            EXPECT_EQ(GetCellText12(h.LogicBlock(slot), 1), std::to_string(slot % 4 + 1)) << "source " << k;
            for (int b = 0; b < 4; ++b)
                EXPECT_EQ(h.GetLogicComment(0, slot, b), "S" + std::to_string(k) + "B" + std::to_string(b))
                    << "source " << k << " bit " << b;
        }
        doc->OnCloseDocument();
    }

    // The writer: the same bytes.
    const std::string out = dir_.Path("hand0_LINK");
    ASSERT_TRUE(ComposeWaveFiles(out, Entries(), host_.messages));
    const std::string joined = ReadAll(out);
    ASSERT_EQ(joined.size(), hand.size());
    const auto at = std::mismatch(joined.begin(), joined.end(), hand.begin()).first - joined.begin();
    EXPECT_EQ(at, static_cast<std::ptrdiff_t>(joined.size())) << "the first byte that differs: " << at;
}

TEST_F(ComposeTest, EveryChannelAndLogicBitReadsAsInItsSource)
{
    struct Case {
        const char* name;
        std::vector<SourceSpec> sources;
    };
    const std::vector<Case> cases = {
        {"one unit each", {{}, {}, {}}},
        {"a source without logic units",
         {{.units = {}, .unitCount = 0}, {}, {.units = {}}, {.trigger = 3}}},
        {"a source with two units", {{}, {.units = {0, 1}, .unitCount = 2}, {}}},
        {"three units, then four", {{.units = {0, 1, 2}, .unitCount = 3}, {}, {.units = {0, 1, 2, 3}, .unitCount = 4}}},
        {"two units, then only the second unit, odd start",
         {{.units = {0, 1}, .unitCount = 2, .trigger = 2}, {.units = {1}, .unitCount = 2}, {}}},
        {"channels apart", {{.channels = {1}}, {.channels = {}}, {.channels = {0}, .units = {0, 1}, .unitCount = 2}}},
        {"a source that stores nothing", {{}, {.channels = {}, .units = {}, .unitCount = 0}, {.channels = {1}}}},
        {"eight sources",
         {{}, {.units = {0, 1}, .unitCount = 2}, {.units = {}}, {}, {.channels = {1}}, {}, {.units = {1}, .unitCount = 2}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paths_.clear();
        long long minTrigger = 1 << 30;
        for (std::size_t k = 0; k < c.sources.size(); ++k) {
            AddSource(std::string(c.name) + std::to_string(k) + ".mem", c.sources[k]);
            minTrigger = std::min(minTrigger, c.sources[k].trigger);
        }
        const std::string out = dir_.Path(std::string(c.name) + "_LINK");
        ASSERT_TRUE(ComposeWaveFiles(out, Entries(), host_.messages));
        std::vector<long long> shifts;
        for (const SourceSpec& s : c.sources)
            shifts.push_back(s.trigger - minTrigger);
        ExpectSameSamples(out, shifts);
    }
}

// A source whose own header repeats a first block's tag, or whose first block's tag only begins with it,
// opens on its own; joined, every source still reads its own channels, names and samples in its slots.
TEST_F(ComposeTest, ASourceHeaderThatRepeatsTheFirstBlocksTagKeepsEverySourceInItsSlots)
{
    struct Case {
        const char* name;
        int source;  // which of the two sources is damaged
        std::function<void(RecordingBuilder&)> edit;
    };
    // A copy of the first block, tag and all, where a logic or settings block would stand.
    const auto strayAt = [](int where) {
        return [where](RecordingBuilder& rec) {
            const int at = where >= 0 ? where : rec.BlockCount();
            const Bytes first = rec.Block(0).bytes();
            BlockBuilder& stray = rec.InsertBlock(at, "HW");
            stray.Text(0, std::string_view(reinterpret_cast<const char*>(first.data()), first.size()));
        };
    };
    const auto firstTag = [](std::string tag) {
        return [tag](RecordingBuilder& rec) { rec.Block(0).Text(0, std::string(tag) + std::string(12 - tag.size(), '\0')); };
    };
    const std::vector<Case> cases = {
        {"stray block after the first, in the first source", 0, strayAt(1)},
        {"stray block among the channel blocks, in the first source", 0, strayAt(2)},
        {"stray block last, in the first source", 0, strayAt(-1)},
        {"stray block after the first, in the second source", 1, strayAt(1)},
        {"stray block last, in the second source", 1, strayAt(-1)},
        {"first block tagged HW<, first source", 0, firstTag("HW<")},
        {"first block tagged HW<, second source", 1, firstTag("HW<")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paths_.clear();
        host_.messages.texts.clear();
        for (int k = 0; k < 2; ++k)
            AddSource(std::string(c.name) + std::to_string(k) + ".mem", {.trigger = 2 * k, .samples = 40},
                      k == c.source ? c.edit : nullptr);
        // The damaged source opens on its own.
        Open(paths_[static_cast<std::size_t>(c.source)])->OnCloseDocument();
        const std::string out = dir_.Path(std::string(c.name) + "_LINK");
        ASSERT_TRUE(ComposeWaveFiles(out, Entries(), host_.messages));
        EXPECT_TRUE(host_.messages.texts.empty());
        ExpectSameSamples(out, {0, 2});
    }
}

TEST_F(ComposeTest, OffsetMovesATriggerEarlier)
{
    AddSource("a.mem", {.trigger = 100, .samples = 300});
    AddSource("b.mem", {.trigger = 100, .samples = 300});
    std::vector<ComposeFileEntry> entries = Entries();
    entries[1].Offset = -50;
    const std::string out = dir_.Path("a_LINK");
    ASSERT_TRUE(ComposeWaveFiles(out, entries, host_.messages));
    // T = 100 and 50: 50 + min(200, 250) records; the second source's record 0 is joined record 0.
    ExpectSameSamples(out, {50, 0});
    auto j = Open(out);
    EXPECT_EQ(j->Header(0).DataLength, 250u);
    EXPECT_EQ(j->Header(0).TriggerPosition, 50u);
    j->OnCloseDocument();
}

struct FileState {
    std::string bytes;
    struct timespec mtime {};
};

FileState StateOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {ReadAll(path), st.st_mtim};
}

TEST_F(ComposeTest, RefusalsLeaveNoFileAndTheSourcesUntouched)
{
    struct Case {
        const char* name;
        std::vector<SourceSpec> sources;
        std::string message;
        std::function<void(std::vector<ComposeFileEntry>&, ComposeTest&)> edit;
    };
    const std::vector<Case> cases = {
        {"same", {{}}, "The same waveform file cannot be synthesized.",
         [](auto& e, auto&) { e.push_back(e[0]); }},
        {"rms", {{}, {.function = "RMS_REC"}}, "Waveform file in RMS Record mode cannot be synthesized.", nullptr},
        {"timebase", {{}, {.timePerDiv = "2ms"}}, "Waveform file with a different timebase cannot be synthesized.",
         nullptr},
        {"empty", {{.trigger = 0}, {.trigger = 10}}, "The number of data after synthesized became 0.", nullptr},
        {"missing", {{}}, "", [](auto& e, auto& t) { e.push_back({t.dir_.Path("none.mem"), 0}); }},
        {"continuous", {{}, {}}, "Waveform file with a continuous measurement cannot be synthesized.",
         [](auto& e, auto&) {
             std::fstream f(e[1].Path, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(60);
             f.write("CONT", 4);
         }},
        {"truncated", {{}, {.samples = 10}}, "",
         [](auto& e, auto&) { fs::resize_file(e[1].Path, fs::file_size(e[1].Path) - 3); }},
        // A joined file gives each source four logic units and, for this model, two channels.
        {"fifth unit", {{}, {.units = {0, 4}, .unitCount = 5}}, "Waveform file with logic units beyond the fourth cannot be synthesized.",
         nullptr},
        {"third channel", {{}, {.channels = {0, 2}, .channelCount = 4}}, "Waveform file with channels beyond the second cannot be synthesized.",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paths_.clear();
        for (std::size_t k = 0; k < c.sources.size(); ++k)
            AddSource(std::string(c.name) + std::to_string(k) + ".mem", c.sources[k]);
        std::vector<ComposeFileEntry> entries = Entries();
        if (c.edit)
            c.edit(entries, *this);
        std::string message = c.message;
        if (std::string(c.name) == "missing")
            message = "Cannot find the waveform file.\n\n" + entries.back().Path;
        // Told as the open tells a recording cut short.
        if (std::string(c.name) == "truncated")
            message = std::string(kFewerSamplesText) + "\n\n" + entries[1].Path;
        if (message.find("beyond the") != std::string::npos)
            message += "\n\n" + entries[1].Path;
        std::vector<FileState> before;
        for (const auto& p : paths_)
            before.push_back(StateOf(p));
        fs::create_directories(dir_.Path(c.name));
        const std::string out = dir_.Path(std::string(c.name) + "/x_LINK");
        host_.messages.texts.clear();
        EXPECT_FALSE(ComposeWaveFiles(out, entries, host_.messages));
        EXPECT_EQ(host_.messages.texts, std::vector<std::string>{message});
        EXPECT_TRUE(fs::is_empty(dir_.Path(c.name)));
        for (std::size_t k = 0; k < paths_.size(); ++k) {
            const FileState after = StateOf(paths_[k]);
            EXPECT_EQ(after.bytes, before[k].bytes);
            EXPECT_EQ(after.mtime.tv_sec, before[k].mtime.tv_sec);
            EXPECT_EQ(after.mtime.tv_nsec, before[k].mtime.tv_nsec);
        }
    }
}

// A join of several write buffers, so that the joined records leave the calling thread to be written,
// and every buffer is used more than once: every record in its place.
TEST_F(ComposeTest, AJoinOfManyBuffersKeepsEveryRecordInOrder)
{
    constexpr int kSamples = 800000;
    // Six bytes a joined record: a buffer does not hold a whole number of the values' repeats.
    const SourceSpec a{.channels = {0}, .units = {}, .unitCount = 0, .trigger = 3, .samples = kSamples};
    const SourceSpec b{.units = {}, .unitCount = 0, .samples = kSamples};
    AddSource("a.mem", a);
    AddSource("b.mem", b);
    const std::string out = dir_.Path("a_LINK");
    ASSERT_TRUE(ComposeWaveFiles(out, Entries(), host_.messages));
    const std::string joined = ReadAll(out);
    const std::string first = ReadAll(paths_[0]);
    const std::string second = ReadAll(paths_[1]);
    const std::size_t firstHeader = 512u * static_cast<std::size_t>(MakeSource(0, a).BlockCount());
    const std::size_t secondHeader = 512u * static_cast<std::size_t>(MakeSource(1, b).BlockCount());
    const std::size_t joinedHeader = 1024 + firstHeader + secondHeader;
    const std::size_t length = kSamples - 3;  // the first source's records from its fourth on
    std::string records;
    for (std::size_t r = 0; r < length; ++r)
        records.append(first, firstHeader + 2 * (r + 3), 2).append(second, secondHeader + 4 * r, 4);
    ASSERT_EQ(joined.size(), joinedHeader + records.size());
    const auto [at, expected] =
        std::mismatch(joined.begin() + static_cast<std::ptrdiff_t>(joinedHeader), joined.end(), records.begin());
    EXPECT_EQ(at, joined.end()) << "record " << (expected - records.begin()) / 6;
}

// A write that fails, in the first buffer on the calling thread or a later one on the writer thread while
// the reads are ahead, ends the join with the message, naming the folder that had no room, and no file.
TEST_F(ComposeTest, FullDiskLeavesNoPartialFile)
{
    struct Case {
        const char* name;
        int samples;
        rlim_t limit;
    };
    for (const Case& c : {Case{"one buffer", 3000, 8192}, Case{"several buffers", 250000, rlim_t{3} << 19}}) {
        SCOPED_TRACE(c.name);
        paths_.clear();
        host_.messages.texts.clear();
        AddSource(std::string(c.name) + "a.mem", {.samples = c.samples});
        AddSource(std::string(c.name) + "b.mem", {.samples = c.samples});
        const std::string folder = dir_.Path(std::string(c.name) + " out");
        fs::create_directories(folder);
        const std::string out = folder + "/a_LINK";
        // A file-size limit makes the writes fail as a full disk does.
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = old;
        limit.rlim_cur = c.limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool written = ComposeWaveFiles(out, Entries(), host_.messages);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
        EXPECT_EQ(host_.messages.texts, std::vector<std::string>{"The disk is full.\n\n" + folder});
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

TEST_F(ComposeTest, AnExistingFileOfTheNameIsNeverOverwritten)
{
    AddSource("a.mem", {});
    AddSource("b.mem", {});
    const std::string out = dir_.Path("a_LINK");
    ASSERT_TRUE(WriteFile(out, Bytes{1, 2, 3}));
    EXPECT_FALSE(ComposeWaveFiles(out, Entries(), host_.messages));
    EXPECT_EQ(host_.messages.texts, std::vector<std::string>{"Cannot create a temporary file.\n\n" +
                                                             out.substr(0, out.rfind('/')) + "\n\n" +
                                                             std::strerror(EEXIST)});
    EXPECT_EQ(ReadAll(out), std::string("\1\2\3"));
}

TEST_F(ComposeTest, ClosingTheSynthesizedDocumentDeletesItsJoinedFile)
{
    AddSource("a.mem", {});
    AddSource("b.mem", {});
    const std::string out = dir_.Path("a_LINK");
    ASSERT_TRUE(ComposeWaveFiles(out, Entries(), host_.messages));
    auto doc = Open(out);
    doc->SetComposeFiles(out, Entries());
    doc->OnCloseDocument();
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::exists(paths_[0]));
    EXPECT_TRUE(fs::exists(paths_[1]));
    EXPECT_TRUE(host_.messages.texts.empty());

    // A joined file already gone (a temporary-folder cleaner) is nothing to report; a file that cannot be
    // removed is reported with its path.
    for (const bool removable : {true, false}) {
        SCOPED_TRACE(removable ? "already gone" : "cannot be removed");
        ASSERT_TRUE(ComposeWaveFiles(out, Entries(), host_.messages));
        auto joined = Open(out);
        joined->SetComposeFiles(out, Entries());
        fs::remove(out);
        if (!removable)
            fs::create_directories(out + "/kept");
        joined->OnCloseDocument();
        if (removable) {
            EXPECT_TRUE(host_.messages.texts.empty());
        } else {
            ASSERT_EQ(host_.messages.texts.size(), 1u);
            EXPECT_TRUE(host_.messages.texts[0].ends_with("\n\n" + out)) << host_.messages.texts[0];
        }
        fs::remove_all(out);
    }
}

// A cleaner removed the joined file and a later join took the free name: the first joined recording's
// close leaves the later one's file, which is still that recording's.
TEST_F(ComposeTest, ClosingAJoinedRecordingLeavesALaterJoinsFileUnderItsOldName)
{
    AddSource("a.mem", {});
    AddSource("b.mem", {});
    const std::string out = dir_.Path("a_LINK");
    ASSERT_TRUE(ComposeWaveFiles(out, Entries(), host_.messages));
    auto first = Open(out);
    first->SetComposeFiles(out, Entries());
    ASSERT_TRUE(fs::remove(out));
    ASSERT_TRUE(ComposeWaveFiles(out, Entries(), host_.messages));
    auto later = Open(out);
    later->SetComposeFiles(out, Entries());
    first->OnCloseDocument();
    EXPECT_TRUE(fs::exists(out));
    EXPECT_FALSE(later->RecordingLost());
    later->OnCloseDocument();
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(host_.messages.texts.empty());
}

// A source whose header save was cut short, its journal beside it, is joined as opening it alone shows
// it: rolled back to its old header, never half old and half new.
TEST_F(ComposeTest, ASourceWhoseHeaderSaveWasCutShortIsJoinedRolledBack)
{
    AddSource("a.mem", {});
    AddSource("b.mem", {});
    const std::string old = ReadAll(paths_[1]);
    {
        auto doc = Open(paths_[1]);
        CWaveHeadInfo& head = doc->Header(0);
        HeaderFingerprint fingerprint = TakeHeaderFingerprint(head, std::span(reinterpret_cast<const std::uint8_t*>(old.data()), old.size()));
        head.Title = "A NEW TITLE";
        head.AnalogCh[0].Comment = "A NEW COMMENT";
        const auto cut = [](RewriteStep step) { return step == RewriteStep::FirstBlockWritten; };
        ASSERT_FALSE(RewriteWaveFileHeader(head, paths_[1], fingerprint, nullptr, cut));
        doc->OnCloseDocument();
    }
    ASSERT_NE(ReadAll(paths_[1]), old);
    ASSERT_TRUE(fs::exists(HeaderJournalPath(paths_[1])));

    const std::string out = dir_.Path("a_LINK");
    ASSERT_TRUE(ComposeWaveFiles(out, Entries(), host_.messages));
    const int sourceBlocks = MakeSource(0, {}).BlockCount();
    const std::size_t at = 1024 + 512 * static_cast<std::size_t>(sourceBlocks);
    const std::size_t header = 512 * static_cast<std::size_t>(sourceBlocks);
    EXPECT_EQ(ReadAll(out).substr(at, header), old.substr(0, header));
    EXPECT_EQ(ReadAll(paths_[1]), old);
    EXPECT_FALSE(fs::exists(HeaderJournalPath(paths_[1])));
}

// A source with an undo journal beside it that the join leaves as it is (here one the file does not fit)
// was joined without a word, where an open of the source names the journal: named as the open names it.
TEST_F(ComposeTest, ASourceWithAnUndoJournalLeftUnusedIsNamed)
{
    AddSource("a.mem", {});
    AddSource("b.mem", {});
    const std::string journal = WriteJournalNoFileFits(paths_[1]);
    ASSERT_FALSE(journal.empty());
    ASSERT_TRUE(ComposeWaveFiles(dir_.Path("a_LINK"), Entries(), host_.messages));
    ASSERT_EQ(host_.messages.texts.size(), 1u);
    EXPECT_TRUE(host_.messages.texts[0].starts_with(std::string(kUnusedJournalText) + "\n\n" + journal + "\n"));
    EXPECT_TRUE(host_.messages.texts[0].ends_with("\n\n" + paths_[1]));
    EXPECT_TRUE(fs::exists(journal));
}

TEST_F(ComposeTest, LinksPlantedOnTheTemporaryNamesAreNeitherFollowedNorReplaced)
{
    AddSource("a.mem", {});
    AddSource("b.mem", {});
    const std::string tmp = dir_.Path("tmp");
    const std::string victim = dir_.Path("victim");
    fs::create_directories(tmp);
    fs::create_directories(victim);
    ASSERT_TRUE(WriteFile(victim + "/file", Bytes{7}));
    // Another user's links on the names a join of "a" would take: to a file of theirs, and to no file yet.
    fs::create_symlink(victim + "/file", tmp + "/a_LINK");
    fs::create_symlink(victim + "/new", tmp + "/a_LINK_0001");
    const std::string joined = CreateComposeWaveTempFileName(0, "a", "", tmp, host_.messages);
    EXPECT_EQ(joined, tmp + "/a_LINK_0002");
    ASSERT_TRUE(ComposeWaveFiles(joined, Entries(), host_.messages));
    EXPECT_TRUE(host_.messages.texts.empty());
    EXPECT_TRUE(Open(joined)->IsMapped(0));
    // Writing onto a name that holds a link is refused and leaves the link as it was.
    EXPECT_FALSE(ComposeWaveFiles(tmp + "/a_LINK_0001", Entries(), host_.messages));
    EXPECT_EQ(host_.messages.texts,
              std::vector<std::string>{"Cannot create a temporary file.\n\n" + tmp + "\n\n" + std::strerror(EEXIST)});
    for (const char* name : {"a_LINK", "a_LINK_0001"})
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(tmp + "/" + name))) << name;
    EXPECT_EQ(fs::read_symlink(tmp + "/a_LINK"), victim + "/file");
    EXPECT_EQ(ReadAll(victim + "/file"), std::string("\7"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(victim + "/new")));
}

TEST(ComposeTempName, FirstFreeNumber)
{
    ScratchDir dir;
    RecordingMessages messages;
    const std::string folder = fs::path(dir.Path("x")).parent_path().string();
    EXPECT_EQ(CreateComposeWaveTempFileName(0, "a", folder, "", messages), folder + "/a_LINK");
    ASSERT_TRUE(WriteFile(folder + "/a_LINK", {}));
    ASSERT_TRUE(WriteFile(folder + "/a_LINK_0001", {}));
    EXPECT_EQ(CreateComposeWaveTempFileName(0, "a", folder, "", messages), folder + "/a_LINK_0002");
    // Each name is taken as it is given out.
    EXPECT_EQ(CreateComposeWaveTempFileName(0, "a", "", folder + "/", messages), folder + "/a_LINK_0003");
    EXPECT_EQ(CreateComposeWaveTempFileName(10000, "b", folder, "", messages), folder + "/b_LINK");
    EXPECT_TRUE(messages.texts.empty());

    EXPECT_EQ(CreateComposeWaveTempFileName(0, "a", folder + "/none", "", messages), "");
    EXPECT_EQ(CreateComposeWaveTempFileName(0, "a", "", "", messages), "");
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Cannot find the specified temporary folder.",
                                                         "Cannot find the temporary folder."}));
}

}  // namespace
}  // namespace quon::test
