#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/file_path.h"
#include "formats/header_journal.h"
#include "formats/header_rewriter.h"
#include "formats/journal_record.h"
#include "formats/load_archive.h"
#include "support/chunk_recording.h"
#include "support/recording_builder.h"
#include "support/scratch_dir.h"
#include "support/scoped_switch.h"

namespace quon {
namespace {

using namespace std::string_literals;
using test::Bytes;
using test::RecordingBuilder;

constexpr std::size_t kBlock = 512;
enum : std::size_t { kHw, kHc1, kHc2, kHl, kHs, kHpf, kHpv, kBlocks };

std::string Blanks(std::size_t n)
{
    return std::string(n, ' ');
}

std::string Zeros(std::size_t n)
{
    return std::string(n, '\0');
}

// A 6121 "MEM" recording of data format 1: channels 1 and 2 stored, logic unit A, the settings block and
// the two parameter blocks, then samples. Old texts and stray bytes sit in and around the fields.
RecordingBuilder Recording6121()
{
    test::Recording6121 spec;
    spec.title = "OLD TITLE";
    spec.comments = {"old one", "old two"};
    spec.units = {"mV", ""};
    for (std::int16_t i = 0; i < 250; ++i) {
        spec.records.push_back({static_cast<std::int16_t>(i * 97), static_cast<std::int16_t>(-i)});
        spec.logic.push_back(static_cast<std::uint8_t>(i));
    }
    RecordingBuilder rec = test::Make6121(spec);
    rec.Block(kHw).Text(380, "XXXXXXXXXXXXXXXX").Text(396, "Y");
    rec.Block(kHc1).Cell(21, "OFF").Cell(23, "2.0000E+00");
    rec.Block(kHl).Cell(1, "A").Cell(12, "old bit 0");
    rec.Block(kHpf).Text(77, "OLD TITLE").Text(344, "old bit 0");
    rec.Block(kHpv).Text(84, "mV").Text(124, "old one");
    return rec;
}

// A 6110 recording of data format 8: channels 1 and 3 of three, "MEM", 300 samples, old texts in the
// fields of its 2048-byte header.
Bytes Recording6110()
{
    test::Recording6110 rec;
    rec.Text(17, "MEM").Text(47, "OLD TITLE").Text(83, "300").Text(93, "1ms/DIV").Text(110, "3").Text(113, "1")
        .Text(116, "101").Text(132, "1").Text(134, "6131").Text(134 + 56, "6131").Text(906, "mV").Text(1168, "old one")
        .Text(1147, "OLD TITLE");
    std::vector<std::uint16_t> words;
    for (std::uint16_t i = 0; i < 900; ++i)
        words.push_back(static_cast<std::uint16_t>(i * 97));
    rec.Words(words);
    return rec.bytes();
}

// The recordings whose rewrite must survive damage and crashes, with the bytes of their header.
struct RewriteFixture {
    const char* name;
    Bytes bytes;
    std::size_t headerSize;
};

std::vector<RewriteFixture> RewriteFixtures()
{
    // Data format 9 rewrites its information chunk too: the header reaches to that chunk's end.
    const Bytes chunked = test::MakeChunkRecording(test::SampleChunkRecording());
    auto head = std::make_unique<CWaveHeadInfo>();
    head->Serialize(LoadArchive{chunked, "/recordings/A0001.MEM", nullptr});
    return {{"data format 1", Recording6121().Build(), kBlocks * kBlock},
            {"data format 8", Recording6110(), 4 * kBlock},
            {"data format 9", chunked, static_cast<std::size_t>(RewriteBlocks6119(*head)) * kBlock}};
}

// The header model of a recording, as the document loads it.
std::unique_ptr<CWaveHeadInfo> Load(const Bytes& bytes)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    head->Serialize(LoadArchive{bytes, "/recordings/A0001.MEM", nullptr});
    return head;
}

// A header model of hand-made blocks: data format 1 of a 6121, the first block, and channels 1 and 2
// stored.
std::unique_ptr<CWaveHeadInfo> Model(const Bytes& bytes)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    head->Format = DataFormat1;
    head->Machine = MachineType15;
    head->Blocks.Store(BlockGroup::First, 0, std::span(bytes).first(kBlock));
    head->AnalogCh[0].Saved = 1;
    head->AnalogCh[1].Saved = 1;
    return head;
}

std::string At(const Bytes& bytes, std::size_t block, std::size_t offset, std::size_t n)
{
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(block * kBlock + offset);
    return std::string(begin, begin + static_cast<std::ptrdiff_t>(n));
}

struct Range {
    std::size_t block, offset, length;
};

// Every field the rewrite may write in the fixture, with the length cleared for it.
const std::vector<Range> kWrittenFields = {
    {kHw, 348, 48},
    {kHc1, 204, 48}, {kHc1, 252, 12}, {kHc1, 264, 12}, {kHc1, 276, 12}, {kHc1, 288, 12},
    {kHc2, 204, 48}, {kHc2, 252, 12}, {kHc2, 264, 12}, {kHc2, 276, 12}, {kHc2, 288, 12},
    {kHl, 144, 4 * 48},
    {kHpf, 77, 41}, {kHpf, 344, 4 * 41},
    {kHpv, 30, 2}, {kHpv, 36, 6 * 8}, {kHpv, 84, 2 * 8}, {kHpv, 124, 2 * 41},
};

// Byte positions that differ although they lie outside every written field.
std::vector<std::size_t> ChangedOutsideFields(const Bytes& before, const Bytes& after)
{
    std::vector<std::size_t> out;
    if (before.size() != after.size())
        return {static_cast<std::size_t>(-1)};
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        bool inside = false;
        for (const Range& r : kWrittenFields)
            inside = inside || (i >= r.block * kBlock + r.offset && i < r.block * kBlock + r.offset + r.length);
        if (!inside)
            out.push_back(i);
    }
    return out;
}

void EditChannelOne(CWaveHeadInfo& head)
{
    AnalogChInfo& ch = head.AnalogCh[0];
    ch.ScalingOn = 2;
    ch.ScalingRatio = 1.0;
    ch.ScalingOffset = 0.0;
    ch.ScalingUnit = "V";
    ch.Comment = "c";
}

// ---- The walk over the header bytes ----

TEST(HeaderRewrite6112, TitleGoesToTheFirstBlockAndTheParameterBlock)
{
    for (const int format : {DataFormat1, DataFormat10}) {
        const Bytes before = Recording6121().Build();
        auto head = Load(before);
        head->Format = format;
        head->Title = "ABC";
        Bytes after = before;
        ASSERT_TRUE(RewriteWaveFileHeader6112(*head, std::span(after).first(kBlocks * kBlock))) << format;

        EXPECT_EQ(At(after, kHw, 348, 48), "ABC" + Blanks(37) + Zeros(1) + Zeros(7)) << format;
        EXPECT_EQ(At(after, kHw, 396, 1), "Y") << format;
        EXPECT_EQ(At(after, kHpf, 77, 41), "ABC" + Blanks(37) + Zeros(1)) << format;
        EXPECT_EQ(ChangedOutsideFields(before, after), std::vector<std::size_t>{}) << format;
    }
}

TEST(HeaderRewrite6112, LongTitleIsCutToFortyCharacters)
{
    const Bytes before = Recording6121().Build();
    auto head = Load(before);
    const std::string fifty = "0123456789ABCDEFGHIJ0123456789abcdefghij!!!!!!!!!!";
    head->Title = fifty;
    Bytes after = before;
    ASSERT_TRUE(RewriteWaveFileHeader6112(*head, after));
    EXPECT_EQ(At(after, kHw, 348, 48), fifty.substr(0, 40) + Zeros(8));
    EXPECT_EQ(At(after, kHpf, 77, 41), fifty.substr(0, 40) + Zeros(1));
}

TEST(HeaderRewrite6112, ChannelScalingUnitAndCommentInTextAndParameterBlocks)
{
    for (const int format : {DataFormat1, DataFormat10}) {
        const Bytes before = Recording6121().Build();
        auto head = Load(before);
        head->Format = format;
        EditChannelOne(*head);
        Bytes after = before;
        ASSERT_TRUE(RewriteWaveFileHeader6112(*head, after)) << format;

        EXPECT_EQ(At(after, kHc1, 204, 48), "c" + Blanks(39) + Zeros(8)) << format;
        EXPECT_EQ(At(after, kHc1, 252, 12), "ON(ENG)" + Zeros(5)) << format;
        EXPECT_EQ(At(after, kHc1, 264, 12), "V" + Blanks(6) + Zeros(5)) << format;
        EXPECT_EQ(At(after, kHc1, 276, 12), "1.0000E+00" + Zeros(2)) << format;
        EXPECT_EQ(At(after, kHc1, 288, 12), "0.0000E+00" + Zeros(2)) << format;

        EXPECT_EQ(At(after, kHpv, 30, 1), "\x03") << format;
        EXPECT_EQ(At(after, kHpv, 36, 4), "\x3F\x80\x00\x00"s) << format;
        EXPECT_EQ(At(after, kHpv, 44, 4), Zeros(4)) << format;
        EXPECT_EQ(At(after, kHpv, 84, 8), "V" + Blanks(6) + Zeros(1)) << format;
        EXPECT_EQ(At(after, kHpv, 124, 41), "c" + Blanks(39) + Zeros(1)) << format;
        // Channel 2 keeps what was loaded: scaling off, the ratio 0 of its parameter block.
        EXPECT_EQ(At(after, kHpv, 31, 1), Zeros(1)) << format;
        EXPECT_EQ(At(after, kHc2, 252, 12), "OFF" + Zeros(9)) << format;
        EXPECT_EQ(At(after, kHc2, 276, 12), "0.0000E+00" + Zeros(2)) << format;
        EXPECT_EQ(At(after, kHpv, 40, 4), Zeros(4)) << format;
        EXPECT_EQ(ChangedOutsideFields(before, after), std::vector<std::size_t>{}) << format;
    }
}

TEST(HeaderRewrite6112, LogicCommentsAndUnitSymbols)
{
    const Bytes before = Recording6121().Build();
    auto head = Load(before);
    head->LogicUnit[0].LogicCh[0].Comment = "start";
    head->LogicUnit[0].LogicCh[3].Comment = "stop";
    head->AnalogCh[1].ScalingUnit = "~cC";  // the model's escape for the degree sign
    Bytes after = before;
    ASSERT_TRUE(RewriteWaveFileHeader6112(*head, after));

    EXPECT_EQ(At(after, kHl, 144, 48), "start" + Blanks(35) + Zeros(8));
    EXPECT_EQ(At(after, kHl, 192, 48), Blanks(40) + Zeros(8));
    EXPECT_EQ(At(after, kHl, 288, 48), "stop" + Blanks(36) + Zeros(8));
    EXPECT_EQ(At(after, kHpf, 344, 41), "start" + Blanks(35) + Zeros(1));
    EXPECT_EQ(At(after, kHpf, 344 + 3 * 41, 41), "stop" + Blanks(36) + Zeros(1));
    EXPECT_EQ(At(after, kHc2, 264, 12), "\x0C" "C" + Blanks(5) + Zeros(5));
    EXPECT_EQ(At(after, kHpv, 92, 8), "\x0C" "C" + Blanks(5) + Zeros(1));
}

// A channel block of a channel that is not stored used to end the walk, leaving the parameter blocks
// after it unwritten.
TEST(HeaderRewrite6112, BlockOfAChannelNotStoredIsSkippedAndTheWalkGoesOn)
{
    RecordingBuilder rec = Recording6121();
    rec.Block(kHc2).Cell(1, "7 ");    // channel 7 is not stored
    rec.Block(kHl).Cell(1, "?");      // no logic unit
    const Bytes before = rec.Build();
    auto head = Load(before);
    head->Title = "ABC";
    head->AnalogCh[6].Comment = "never";
    Bytes after = before;
    ASSERT_TRUE(RewriteWaveFileHeader6112(*head, after));
    EXPECT_EQ(At(after, kHc2, 0, kBlock), At(before, kHc2, 0, kBlock));
    EXPECT_EQ(At(after, kHl, 0, kBlock), At(before, kHl, 0, kBlock));
    EXPECT_EQ(At(after, kHpf, 77, 41), "ABC" + Blanks(37) + Zeros(1));
    EXPECT_EQ(At(after, kHpv, 124, 41), "old one" + Blanks(33) + Zeros(1));
}

TEST(HeaderRewrite6112, SecondParameterBlocksOfTheOtherModels)
{
    struct Case {
        const char* tag;
        int slot;              // stored channel; the block's channel j is slot - 8 x group
        std::size_t on, ratio, offset, unit;
    };
    // "HPV6112_2g" and "HPV6109_1g": group g = byte 9 - "1", channel j of the block is slot 8g + j.
    const Case cases[] = {
        {"HPV6112_21", 2, 96 + 2, 104 + 8, 136 + 8, 296 + 16},
        {"HPV6112_22", 15, 96 + 7, 104 + 28, 136 + 28, 296 + 56},
        {"HPV6109_11", 3, 212 + 3, 216 + 12, 232 + 12, 312 + 24},
        {"HPV6109_13", 17, 212 + 1, 216 + 4, 232 + 4, 312 + 8},
    };
    for (const Case& c : cases) {
        RecordingBuilder rec;
        rec.First("HW");
        rec.Add(c.tag);
        const Bytes before = rec.Build();
        auto head = Model(before);
        head->AnalogCh[0].Saved = 0;
        head->AnalogCh[1].Saved = 0;
        AnalogChInfo& ch = head->AnalogCh[static_cast<std::size_t>(c.slot)];
        ch.Saved = 1;
        ch.ScalingOn = 2;
        ch.ScalingRatio = 2.0;
        ch.ScalingOffset = -0.25;
        ch.ScalingUnit = "kPa";
        Bytes after = before;
        ASSERT_TRUE(RewriteWaveFileHeader6112(*head, after)) << c.tag;
        EXPECT_EQ(At(after, 1, c.on, 1), "\x02") << c.tag;
        EXPECT_EQ(At(after, 1, c.ratio, 4), "\x40\x00\x00\x00"s) << c.tag;
        EXPECT_EQ(At(after, 1, c.offset, 4), "\xBE\x80\x00\x00"s) << c.tag;
        EXPECT_EQ(At(after, 1, c.unit, 8), "kPa" + Blanks(4) + Zeros(1)) << c.tag;
        // Nothing else of the block: the non-zero bytes are the state, 40 of the ratio, BE 80 of the
        // offset, 3F 80 of input 1 and of output 1 (both 1.0), and the unit's seven characters.
        int changed = 0;
        for (std::size_t i = 0; i < kBlock; ++i)
            changed += after[kBlock + i] != before[kBlock + i] ? 1 : 0;
        EXPECT_EQ(changed, 1 + 1 + 2 + 2 + 2 + 7) << c.tag;
    }
}

TEST(HeaderRewrite6112, ChannelsBeyondABlocksCapacityAreNotWritten)
{
    RecordingBuilder rec;
    rec.First("HW");
    rec.Add("HPV6109_11");  // room for channels 0-3
    rec.Add("HPV6121_11");  // room for channels 0-1
    const Bytes before = rec.Build();
    auto head = Model(before);
    for (int slot = 0; slot < 8; ++slot) {
        head->AnalogCh[static_cast<std::size_t>(slot)].Saved = 1;
        head->AnalogCh[static_cast<std::size_t>(slot)].ScalingUnit = "U" + std::to_string(slot);
    }
    Bytes after = before;
    ASSERT_TRUE(RewriteWaveFileHeader6112(*head, after));
    EXPECT_EQ(At(after, 1, 312 + 24, 3), "U3 ");
    EXPECT_EQ(At(after, 1, 312 + 32, 8), Zeros(8));  // where a fifth channel's unit would go
    EXPECT_EQ(At(after, 2, 84 + 8, 3), "U1 ");
    EXPECT_EQ(At(after, 2, 84 + 16, 8), Zeros(8));
}

TEST(HeaderRewrite6112, RefusesWhatTheHeaderCannotHold)
{
    struct Case {
        const char* name;
        void (*edit)(CWaveHeadInfo&, RecordingBuilder&);
    };
    const Case cases[] = {
        {"three-digit exponent", [](CWaveHeadInfo& h, RecordingBuilder&) { h.AnalogCh[1].ScalingRatio = 1e-120; }},
        {"ratio beyond a single", [](CWaveHeadInfo& h, RecordingBuilder&) { h.AnalogCh[0].ScalingRatio = 1e60; }},
        {"unknown scaling state", [](CWaveHeadInfo& h, RecordingBuilder&) { h.AnalogCh[0].ScalingOn = 7; }},
        {"first block again", [](CWaveHeadInfo&, RecordingBuilder& rec) { rec.Add("HW"); }},
        {"format without this rewriter", [](CWaveHeadInfo& h, RecordingBuilder&) { h.Format = DataFormat11; }},
    };
    for (const Case& c : cases) {
        RecordingBuilder rec = Recording6121();
        auto head = Load(rec.Build());
        c.edit(*head, rec);
        Bytes bytes = rec.Build();
        EXPECT_FALSE(RewriteWaveFileHeader6112(*head, bytes)) << c.name;
    }
}

// ---- Writing the file ----

class TempRecording {
public:
    explicit TempRecording(const Bytes& bytes, const std::string& root = "/tmp")
    {
        std::string pattern = root + "/quon-rewrite-XXXXXX";
        folder_ = ::mkdtemp(pattern.data());
        path = folder_ + "/A0001.MEM";
        EXPECT_TRUE(test::WriteFile(path, bytes));
    }
    ~TempRecording()
    {
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(folder_, ec);
    }
    Bytes Read() const
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    bool HasJournal() const { return std::filesystem::exists(HeaderJournalPath(path)); }

    std::string path;

private:
    std::string folder_;
};

class RecordingMessages final : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
    {
        texts.push_back(text);
        return MsgAnswer::Ok;
    }
    std::vector<std::string> texts;
};

// An open document: the loaded header and the fingerprint taken at load.
struct Document {
    explicit Document(const TempRecording& file) : bytes(file.Read()), head(Load(bytes))
    {
        fingerprint = TakeHeaderFingerprint(*head, bytes);
    }
    Bytes bytes;
    std::unique_ptr<CWaveHeadInfo> head;
    HeaderFingerprint fingerprint;
};

TEST(HeaderRewriteFile, WritesOnlyTheHeaderFields)
{
    const Bytes before = Recording6121().Build();
    TempRecording file(before);
    Document doc(file);
    doc.head->Title = "ABC";
    EditChannelOne(*doc.head);
    RecordingMessages messages;
    ASSERT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, &messages));

    const Bytes after = file.Read();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(At(after, kHw, 348, 48), "ABC" + Blanks(37) + Zeros(8));
    EXPECT_EQ(At(after, kHc1, 276, 12), "1.0000E+00" + Zeros(2));
    EXPECT_EQ(At(after, kHpv, 36, 4), "\x3F\x80\x00\x00"s);
    EXPECT_EQ(ChangedOutsideFields(before, after), std::vector<std::size_t>{});
    EXPECT_TRUE(std::equal(after.begin() + kBlocks * kBlock, after.end(), before.begin() + kBlocks * kBlock));
    EXPECT_FALSE(file.HasJournal());
    EXPECT_TRUE(messages.texts.empty());
}

TEST(HeaderRewriteFile, SecondRewriteWhileTheDocumentStaysOpen)
{
    TempRecording file(Recording6121().Build());
    Document doc(file);
    doc.head->Title = "first";
    ASSERT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr));
    doc.head->Title = "second";
    ASSERT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr));
    EXPECT_EQ(At(file.Read(), kHw, 348, 7), "second ");
    // Nothing to change: true, and no journal is made.
    ASSERT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr));
    EXPECT_FALSE(file.HasJournal());
}

TEST(HeaderRewriteFile, RefusesAFileThatIsNotTheLoadedOne)
{
    struct Case {
        const char* name;
        void (*change)(TempRecording&, Document&);
    };
    const Case cases[] = {
        {"block count of the first block differs from the loaded one",
         [](TempRecording&, Document& doc) {
             doc.head->Blocks.MutableBlock(BlockGroup::First, 0)[12] = '6';  // loaded as 6 blocks, the file says 7
             doc.fingerprint = TakeHeaderFingerprint(*doc.head, doc.bytes);
         }},
        {"file shortened by one byte",
         [](TempRecording& file, Document&) { ASSERT_EQ(::truncate(file.path.c_str(), static_cast<off_t>(file.Read().size() - 1)), 0); }},
        {"header byte changed since load",
         [](TempRecording& file, Document&) {
             Bytes bytes = file.Read();
             bytes[kHs * kBlock + 100] ^= 0x01;
             ASSERT_TRUE(test::WriteFile(file.path, bytes));
         }},
        {"no fingerprint taken", [](TempRecording&, Document& doc) { doc.fingerprint = {}; }},
        {"format without a rewriter", [](TempRecording&, Document& doc) { doc.head->Format = DataFormat8; }},
    };
    for (const Case& c : cases) {
        TempRecording file(Recording6121().Build());
        Document doc(file);
        doc.head->Title = "ABC";
        EditChannelOne(*doc.head);
        c.change(file, doc);
        const Bytes before = file.Read();
        RecordingMessages messages;
        EXPECT_FALSE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, &messages)) << c.name;
        EXPECT_EQ(file.Read(), before) << c.name;
        EXPECT_FALSE(file.HasJournal()) << c.name;
        EXPECT_TRUE(messages.texts.empty()) << c.name;
    }
}

// The block count of a joined recording's first block does not describe its sources' headers, whose "HW"
// blocks would end the walk half-way; such a recording is refused whole.
TEST(HeaderRewriteFile, JoinedRecordingIsLeftAlone)
{
    test::Recording6121 source;
    source.title = "SOURCE";
    const std::vector<test::Recording6121> sources = {source, source};
    Bytes bytes = test::MakeJoined6121(sources, 5, 0).Build();
    bytes.resize(bytes.size() + 40, 0x11);
    TempRecording file(bytes);
    Document doc(file);
    ASSERT_EQ(doc.head->LoadStatus, 1);
    ASSERT_EQ(doc.head->Joined, 1);
    doc.head->Title = "ABC";
    doc.head->AnalogCh[0].Comment = "c";
    EXPECT_FALSE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr));
    EXPECT_EQ(file.Read(), bytes);
    EXPECT_FALSE(file.HasJournal());
}

TEST(HeaderRewriteFile, FileThatCannotBeOpenedForWriting)
{
    TempRecording file(Recording6121().Build());
    Document doc(file);
    doc.head->Title = "ABC";
    const Bytes before = file.Read();
    ASSERT_EQ(::chmod(file.path.c_str(), 0444), 0);
    RecordingMessages messages;
    EXPECT_FALSE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, &messages));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Failed to open the file.\n\n" + file.path});
    EXPECT_EQ(file.Read(), before);

    const std::string missing = file.path + ".gone";
    messages.texts.clear();
    EXPECT_FALSE(RewriteWaveFileHeader(*doc.head, missing, doc.fingerprint, &messages));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Failed to open the file.\n\n" + missing});
}

TEST(HeaderRewriteFile, UnusableJournalPathStopsTheRewrite)
{
    TempRecording file(Recording6121().Build());
    Document doc(file);
    doc.head->Title = "ABC";
    const Bytes before = file.Read();
    // Something that is not a journal stands under every name the journal could take and cannot be removed.
    const std::string journal = HeaderJournalPath(file.path);
    const std::string stem = journal.substr(0, journal.size() - std::strlen(".hdrjournal"));
    for (const std::string& name : {journal, stem + ".1.hdrjournal", stem + ".2.hdrjournal", stem + ".3.hdrjournal",
                                    stem + ".4.hdrjournal"}) {
        std::filesystem::create_directory(name);
        std::ofstream(name + "/keep") << "x";
    }
    EXPECT_FALSE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr));
    EXPECT_EQ(file.Read(), before);
}

TEST(HeaderRewriteFile, SharedMappingShowsTheNewTitleAtOnce)
{
    TempRecording file(Recording6121().Build());
    Document doc(file);
    const int fd = ::open(file.path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void* map = ::mmap(nullptr, doc.bytes.size(), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(map, MAP_FAILED);
    const auto* mapped = static_cast<const char*>(map);
    EXPECT_EQ(std::string(mapped + 348, 9), "OLD TITLE");
    doc.head->Title = "NEW";
    ASSERT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr));
    EXPECT_EQ(std::string(mapped + 348, 9), "NEW      ");
    EXPECT_EQ(std::string(mapped + kHpf * kBlock + 77, 4), "NEW ");
    ::munmap(map, doc.bytes.size());
}

// Damaged recordings, loaded as far as the loader goes, then rewritten: whatever the answer, the file
// keeps its length, nothing past its header blocks changes, and no journal is left.
TEST(HeaderRewriteFile, DamagedRecordingsNeverWriteOutsideTheirHeader)
{
    for (const RewriteFixture& fixture : RewriteFixtures()) {
        const Bytes& good = fixture.bytes;
        const std::size_t header = fixture.headerSize;
        std::vector<Bytes> variants;
        for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock,
                                      header - 1, header, header + 1, good.size() - 1})
            variants.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        for (std::size_t i = 0; i < 64; ++i) {
            Bytes flipped = good;
            const std::size_t at = (i * 2654435761u) % header;
            flipped[at] ^= static_cast<std::uint8_t>(1u << (i % 8));
            variants.push_back(flipped);
        }
        int rewritten = 0;
        for (std::size_t v = 0; v < variants.size(); ++v) {
            const Bytes& bytes = variants[v];
            TempRecording file(bytes);
            Document doc(file);
            doc.head->Title = "ABC";
            EditChannelOne(*doc.head);
            const bool written = RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr);
            rewritten += written ? 1 : 0;
            const Bytes after = file.Read();
            ASSERT_EQ(after.size(), bytes.size()) << fixture.name << " " << v;
            const std::size_t headerEnd = written ? std::size_t{doc.fingerprint.BlockCount} * kBlock : 0;
            EXPECT_TRUE(std::equal(after.begin() + static_cast<std::ptrdiff_t>(headerEnd), after.end(),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(headerEnd)))
                << fixture.name << " " << v;
            EXPECT_FALSE(file.HasJournal()) << fixture.name << " " << v;
        }
        // Most flips leave a header that loads and takes the edits; the cuts do not.
        EXPECT_GT(rewritten, 32) << fixture.name;
    }
}

// ---- Crash safety ----

// Loads the file, makes the title "ABC" and the edits of channel 1, and saves them through `path`
// (the file's own name unless given): false, with the reason, where the save refused.
bool SaveTheEdits(const TempRecording& file, std::string path = {})
{
    Document doc(file);
    doc.head->Title = "ABC";
    EditChannelOne(*doc.head);
    std::string reason;
    const bool saved = RewriteWaveFileHeader(*doc.head, path.empty() ? file.path : path, doc.fingerprint,
                                             nullptr, {}, &reason);
    EXPECT_TRUE(saved) << reason;
    return saved;
}

// The title "ABC" and the edits of channel 1, as a rewrite that nothing interrupts writes them.
Bytes PatchedWithTheEdits(const Bytes& old)
{
    TempRecording file(old);
    SaveTheEdits(file);
    return file.Read();
}

TEST(HeaderRewriteFile, InterruptedRewriteLeavesTheOldOrTheNewHeader)
{
    for (const RewriteFixture& fixture : RewriteFixtures()) {
        const Bytes& old = fixture.bytes;
        Bytes patched;
        {
            TempRecording file(old);
            Document doc(file);
            doc.head->Title = "ABC";
            EditChannelOne(*doc.head);
            ASSERT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr)) << fixture.name;
            patched = file.Read();
        }
        ASSERT_NE(patched, old) << fixture.name;

        // Once every block is written the new header is whole, and the next open keeps it.
        struct Case {
            RewriteStep step;
            const char* name;
            bool keepsTheNewHeader;
        };
        const Case cases[] = {
            {RewriteStep::JournalWritten, "after the journal is written", false},
            {RewriteStep::FirstBlockWritten, "after the first block is written", false},
            {RewriteStep::BlocksWritten, "before the journal is deleted", true},
        };
        for (const Case& c : cases) {
            for (const bool reopen : {true, false}) {
                // A document that saw its save fail still has the old header; only a save cut short before
                // the new header is whole is rolled back under it.
                if (!reopen && c.keepsTheNewHeader)
                    continue;
                const std::string name = std::string(fixture.name) + ", " + c.name;
                TempRecording file(old);
                Document doc(file);
                const HeaderFingerprint loaded = doc.fingerprint;
                doc.head->Title = "ABC";
                EditChannelOne(*doc.head);
                const auto crash = [&](RewriteStep step) { return step == c.step; };
                EXPECT_FALSE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr, crash)) << name;
                EXPECT_TRUE(file.HasJournal()) << name;
                if (c.step == RewriteStep::FirstBlockWritten) {
                    const Bytes mixed = file.Read();
                    EXPECT_NE(mixed, old) << name;
                    EXPECT_NE(mixed, patched) << name;
                }
                if (reopen) {
                    // The next open rolls the interrupted rewrite back, or keeps the header it completed.
                    EXPECT_EQ(RecoverHeaderJournal(file.path),
                              c.keepsTheNewHeader ? JournalRecovery::Discarded : JournalRecovery::RolledBack) << name;
                    EXPECT_EQ(file.Read(), c.keepsTheNewHeader ? patched : old) << name;
                } else {
                    // The next rewrite rolls it back first, then writes the edits.
                    doc.fingerprint = loaded;
                    EXPECT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr)) << name;
                    EXPECT_EQ(file.Read(), patched) << name;
                }
                EXPECT_FALSE(file.HasJournal()) << name;
            }
        }
    }
}

// The process killed at each step (on a disk file system and in memory): the next open finds the old header
// until every block is written and the new one from then on, never a mix, and no journal is left.
TEST(HeaderRewriteFile, KilledAtEveryStepLeavesTheOldOrTheNewHeader)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    const RewriteStep steps[] = {RewriteStep::JournalWritten, RewriteStep::FirstBlockWritten,
                                 RewriteStep::BlocksWritten, RewriteStep::JournalMarkedDone};
    for (const char* root : {"/tmp", "/dev/shm"}) {
        if (!std::filesystem::is_directory(root))
            continue;
        for (const RewriteStep step : steps) {
            SCOPED_TRACE(std::string(root) + " step " + std::to_string(static_cast<int>(step)));
            TempRecording file(old, root);
            Document doc(file);
            doc.head->Title = "ABC";
            EditChannelOne(*doc.head);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const auto kill = [step](RewriteStep now) {
                    if (now == step)
                        ::raise(SIGKILL);
                    return false;
                };
                RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr, kill);
                ::_exit(3);  // the step was never reached
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            const JournalRecovery recovery = RecoverHeaderJournal(file.path);
            if (step == RewriteStep::BlocksWritten || step == RewriteStep::JournalMarkedDone) {
                EXPECT_EQ(recovery, JournalRecovery::Discarded);
                EXPECT_EQ(file.Read(), patched);
            } else {
                EXPECT_EQ(recovery, JournalRecovery::RolledBack);
                EXPECT_EQ(file.Read(), old);
            }
            EXPECT_FALSE(file.HasJournal());
        }
    }
}

// A journal that comes back after the rewrite was reported saved (its delete lost with the folder flush)
// must not undo the edit on the next open or the next rewrite.
TEST(HeaderRewriteFile, JournalBackAfterASavedRewriteKeepsTheNewHeader)
{
    const Bytes old = Recording6121().Build();
    for (const bool reopen : {true, false}) {
        SCOPED_TRACE(reopen ? "next open" : "next rewrite");
        TempRecording file(old);
        Document doc(file);
        const HeaderFingerprint loaded = doc.fingerprint;
        doc.head->Title = "ABC";
        EditChannelOne(*doc.head);
        const auto lostDelete = [](RewriteStep step) { return step == RewriteStep::JournalMarkedDone; };
        RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr, lostDelete);
        ASSERT_TRUE(file.HasJournal());
        const Bytes patched = file.Read();
        ASSERT_NE(patched, old);
        if (reopen) {
            EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::Discarded);
        } else {
            // The same edits once more: the header already holds them, so nothing changes.
            doc.fingerprint = loaded;
            doc.fingerprint.Hash = HashHeaderBytes(std::span(patched).first(loaded.BlockCount * kBlock));
            EXPECT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr));
        }
        EXPECT_EQ(file.Read(), patched);
        EXPECT_FALSE(file.HasJournal());
    }
}

// The done mark cannot be written (the journal's name turned into a link, which the mark refuses to
// follow) and the folder flush after the journal's delete fails: the rewrite says it failed, but the file
// holds the new header, so the document's fingerprint follows it and the next save goes through.
TEST(HeaderRewriteFile, UnmarkedRewriteWhoseDeleteIsNotFlushedLeavesLaterSavesWorking)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    TempRecording file(old);
    Document doc(file);
    doc.head->Title = "ABC";
    EditChannelOne(*doc.head);
    const std::string journal = HeaderJournalPath(file.path);
    const auto faults = [&](RewriteStep step) {
        if (step == RewriteStep::BlocksWritten) {
            EXPECT_EQ(::rename(journal.c_str(), (journal + ".kept").c_str()), 0);
            EXPECT_EQ(::symlink((journal + ".kept").c_str(), journal.c_str()), 0);
        }
        return step == RewriteStep::UnmarkedJournalRemoved;  // as the folder flush failing
    };
    EXPECT_FALSE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr, faults));
    EXPECT_EQ(file.Read(), patched);
    EXPECT_FALSE(file.HasJournal());
    // The same edits saved again: nothing to write, the flush is finished, and it is a success.
    EXPECT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr));
    EXPECT_FALSE(doc.fingerprint.DeleteUnflushed);
    // A further edit is written as usual.
    doc.head->Title = "XYZ";
    EXPECT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr));
    const Bytes now = file.Read();
    EXPECT_EQ(HashHeaderBytes(std::span(now).first(doc.fingerprint.BlockCount * kBlock)), doc.fingerprint.Hash);
}

// A recording named as long as its folder allows left no room for the journal's suffix, so its header
// edits were never saved. Its journal takes a shorter name that the open still finds, and two such names
// that begin alike keep their journals apart.
TEST(HeaderRewriteFile, RecordingNamedAsLongAsTheFolderAllowsKeepsItsJournal)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    TempRecording file(old);
    TempRecording other(old);
    const std::string folder = std::filesystem::path(file.path).parent_path().string();
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 40);
    const std::string stem(static_cast<std::size_t>(longest) - 5, 'r');
    for (TempRecording* f : {&file, &other}) {
        const std::string renamed = folder + "/" + stem + (f == &file ? "1.MEM" : "2.MEM");
        ASSERT_EQ(std::rename(f->path.c_str(), renamed.c_str()), 0);
        f->path = renamed;
    }
    Document doc(file);
    const HeaderFingerprint loaded = doc.fingerprint;
    doc.head->Title = "ABC";
    EditChannelOne(*doc.head);
    const auto crash = [](RewriteStep step) { return step == RewriteStep::FirstBlockWritten; };
    EXPECT_FALSE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr, crash));
    ASSERT_TRUE(file.HasJournal());
    EXPECT_LE(std::filesystem::path(HeaderJournalPath(file.path)).filename().string().size(), static_cast<std::size_t>(longest));
    EXPECT_NE(HeaderJournalPath(file.path), HeaderJournalPath(other.path));
    EXPECT_EQ(RecoverHeaderJournal(other.path), JournalRecovery::None);
    EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::RolledBack);
    EXPECT_EQ(file.Read(), old);
    doc.fingerprint = loaded;
    RecordingMessages messages;
    EXPECT_TRUE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, &messages));
    EXPECT_EQ(file.Read(), patched);
    EXPECT_FALSE(file.HasJournal());
    EXPECT_TRUE(messages.texts.empty());
}

// A rewrite cut short after its first block, leaving a header part old and part new and its journal; with
// `killed`, by a kill of the process that saves.
void CrashAfterTheFirstBlock(const std::string& path, bool killed = false)
{
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes(std::istreambuf_iterator<char>(in), {});
    const std::unique_ptr<CWaveHeadInfo> head = Load(bytes);
    HeaderFingerprint fingerprint = TakeHeaderFingerprint(*head, bytes);
    head->Title = "ABC";
    EditChannelOne(*head);
    if (killed) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const auto kill = [](RewriteStep step) {
                if (step == RewriteStep::FirstBlockWritten)
                    ::raise(SIGKILL);
                return false;
            };
            RewriteWaveFileHeader(*head, path, fingerprint, nullptr, kill);
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
        const auto crash = [](RewriteStep step) { return step == RewriteStep::FirstBlockWritten; };
        EXPECT_FALSE(RewriteWaveFileHeader(*head, path, fingerprint, nullptr, crash));
    }
    std::ifstream after(path, std::ios::binary);
    EXPECT_NE(Bytes(std::istreambuf_iterator<char>(after), {}), bytes);
}

// A save cut short on a recording opened through a link (in another folder) is undone by an open by its
// real name, and the reverse: the journal lies beside the recording, never beside the link.
TEST(HeaderJournalRecovery, RecordingOpenedThroughALinkAndByItsOwnNameFindsItsJournal)
{
    const Bytes old = Recording6121().Build();
    for (const bool savedThroughTheLink : {true, false}) {
        SCOPED_TRACE(savedThroughTheLink ? "saved through the link" : "saved by its own name");
        TempRecording file(old);
        TempRecording links(old);
        const std::string linkFolder = std::filesystem::path(links.path).parent_path().string();
        const std::string link = linkFolder + "/LINK.MEM";
        ASSERT_EQ(::symlink(file.path.c_str(), link.c_str()), 0);
        CrashAfterTheFirstBlock(savedThroughTheLink ? link : file.path);
        EXPECT_EQ(test::EntriesOf(linkFolder), (std::vector<std::string>{"A0001.MEM", "LINK.MEM"}));
        EXPECT_EQ(RecoverHeaderJournal(savedThroughTheLink ? file.path : link), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);
        EXPECT_FALSE(file.HasJournal());
        EXPECT_EQ(test::EntriesOf(std::filesystem::path(file.path).parent_path().string()), std::vector<std::string>{"A0001.MEM"});
    }
}

// A memory card's folder (vfat, exFAT) states 1530 bytes but takes 255 characters: a recording named 245
// to 255 characters gets its journal under the shorter name, so its header edits are saved, and a save
// cut short is still undone by the next open.
TEST(HeaderJournalRecovery, FolderTakingShorterNamesThanItStatesGetsTheShortJournalName)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    const test::ScopedSwitch<std::size_t> vfat(SetStatedNameLimitForTests, 1530);
    for (const std::size_t length : {245, 250, 255}) {
        SCOPED_TRACE(length);
        TempRecording file(old);
        const std::string renamed = std::filesystem::path(file.path).parent_path().string() + "/" +
                                    std::string(length - 4, 'v') + ".MEM";
        ASSERT_EQ(std::rename(file.path.c_str(), renamed.c_str()), 0);
        file.path = renamed;
        ASSERT_GT(std::filesystem::path(HeaderJournalPath(file.path)).filename().string().size(), std::size_t{255});

        CrashAfterTheFirstBlock(file.path);
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);

        SaveTheEdits(file);
        EXPECT_EQ(file.Read(), patched);
        EXPECT_EQ(test::EntriesOf(std::filesystem::path(file.path).parent_path().string()).size(), 1u);
    }
}

// The journal of a recording in an earlier layout: 1, before journals named their recording; 2, before
// they recorded its identity.
void ToEarlierLayout(const std::string& journalPath, int layout)
{
    std::ifstream in(journalPath, std::ios::binary);
    Bytes bytes(std::istreambuf_iterator<char>(in), {});
    in.close();
    ASSERT_GT(bytes.size(), 60u);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "QVHJRNL3");
    bytes[7] = static_cast<std::uint8_t>('0' + layout);
    const std::uint32_t owner = bytes[32] | bytes[33] << 8 | bytes[34] << 16 | std::uint32_t{bytes[35]} << 24;
    bytes.erase(bytes.begin() + (layout == 1 ? 32 : 36 + owner), bytes.begin() + 36 + owner + 16);
    bytes.resize(bytes.size() - 8);
    const std::uint64_t hash = HashHeaderBytes(bytes);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<std::uint8_t>(hash >> (8 * i)));
    ASSERT_TRUE(test::WriteFile(journalPath, bytes));
}

// A recording named as another's shortened journal name (the long name cut, then its hash) shares that
// journal's name. The journal says whose it is: opening the one never undoes nor deletes the other's,
// and each still finds its own.
TEST(HeaderJournalRecovery, RecordingNamedAsAnothersShortJournalNameLeavesThatJournalAlone)
{
    const Bytes old = Recording6121().Build();
    TempRecording longNamed(old);
    TempRecording shortNamed(old);
    const std::string folder = std::filesystem::path(longNamed.path).parent_path().string();
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 40);
    const std::string longPath = folder + "/" + std::string(static_cast<std::size_t>(longest) - 4, 'L') + ".MEM";
    ASSERT_EQ(std::rename(longNamed.path.c_str(), longPath.c_str()), 0);
    longNamed.path = longPath;
    const std::string journal = HeaderJournalPath(longNamed.path);
    ASSERT_TRUE(journal.ends_with(".hdrjournal"));
    const std::string collider = journal.substr(0, journal.size() - std::strlen(".hdrjournal"));
    ASSERT_EQ(std::rename(shortNamed.path.c_str(), collider.c_str()), 0);
    shortNamed.path = collider;
    ASSERT_EQ(HeaderJournalPath(shortNamed.path), journal);

    for (TempRecording* crashed : {&longNamed, &shortNamed}) {
        TempRecording* other = crashed == &longNamed ? &shortNamed : &longNamed;
        SCOPED_TRACE(crashed == &longNamed ? "the long-named recording's save cut short" : "the other's cut short");
        const Bytes crashedBefore = crashed->Read();
        const Bytes otherBefore = other->Read();
        CrashAfterTheFirstBlock(crashed->path);
        const Bytes mixed = crashed->Read();
        ASSERT_TRUE(std::filesystem::exists(journal));
        EXPECT_EQ(RecoverHeaderJournal(other->path), JournalRecovery::None);
        EXPECT_TRUE(std::filesystem::exists(journal));
        EXPECT_EQ(other->Read(), otherBefore);
        EXPECT_EQ(crashed->Read(), mixed);
        // Neither does a save of the other: it journals under another name while that one is taken.
        Document doc(*other);
        doc.head->Title = crashed == &longNamed ? "XYZ" : "UVW";
        EXPECT_TRUE(RewriteWaveFileHeader(*doc.head, other->path, doc.fingerprint, nullptr));
        EXPECT_NE(other->Read(), otherBefore);
        EXPECT_EQ(crashed->Read(), mixed);
        EXPECT_EQ(RecoverHeaderJournal(crashed->path), JournalRecovery::RolledBack);
        EXPECT_EQ(crashed->Read(), crashedBefore);
        EXPECT_FALSE(std::filesystem::exists(journal));
    }
}

// A journal written before journals named their recording, or before they recorded its identity, is still
// undone by the next open: beside the recording, and (the first layout) beside the link it was opened
// through, where that layout put it.
TEST(HeaderJournalRecovery, JournalOfAnEarlierLayoutIsStillRolledBack)
{
    const Bytes old = Recording6121().Build();
    for (const int layout : {1, 2}) {
        for (const bool besideALink : {false, true}) {
            if (layout == 2 && besideALink)
                continue;  // that layout was always named from the real path
            SCOPED_TRACE(std::string("layout ") + std::to_string(layout) + (besideALink ? ", beside a link" : ""));
            TempRecording file(old);
            TempRecording links(old);
            const std::string link = std::filesystem::path(links.path).parent_path().string() + "/LINK.MEM";
            ASSERT_EQ(::symlink(file.path.c_str(), link.c_str()), 0);
            CrashAfterTheFirstBlock(file.path);
            std::string journal = HeaderJournalPath(file.path);
            ToEarlierLayout(journal, layout);
            if (besideALink) {
                ASSERT_EQ(std::rename(journal.c_str(), (link + ".hdrjournal").c_str()), 0);
                journal = link + ".hdrjournal";
            }
            const std::optional<HeaderJournal> earlier = ReadHeaderJournal(journal);
            ASSERT_TRUE(earlier.has_value());
            EXPECT_EQ(earlier->Owner.has_value(), layout == 2);
            EXPECT_FALSE(earlier->Identity.has_value());
            EXPECT_EQ(RecoverHeaderJournal(besideALink ? link : file.path), JournalRecovery::RolledBack);
            EXPECT_EQ(file.Read(), old);
            EXPECT_FALSE(std::filesystem::exists(journal));
        }
    }
}

// The journal holds the header's titles and comments: only the user may read it, whatever the recording's
// mode and the process's file mask.
TEST(HeaderJournalRecovery, OnlyTheUserMayReadTheJournal)
{
    TempRecording file(Recording6121().Build());
    ASSERT_EQ(::chmod(file.path.c_str(), 0600), 0);
    const mode_t mask = ::umask(0);
    CrashAfterTheFirstBlock(file.path);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(HeaderJournalPath(file.path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A recording with two hard links in one folder: a save cut short through either name is undone by an
// open through the other, which finds the journal by the file identity it records. A journal in the
// folder that records another file is left alone, even by a file of the same bytes.
TEST(HeaderJournalRecovery, RecordingWithTwoHardLinksFindsItsJournalThroughEitherName)
{
    const Bytes old = Recording6121().Build();
    for (const bool throughTheSecond : {false, true}) {
        SCOPED_TRACE(throughTheSecond ? "saved through the second name" : "saved through the first name");
        TempRecording file(old);
        const std::string folder = std::filesystem::path(file.path).parent_path().string();
        const std::string second = folder + "/SECOND.MEM";
        ASSERT_EQ(::link(file.path.c_str(), second.c_str()), 0);
        const std::string saved = throughTheSecond ? second : file.path;
        const std::string opened = throughTheSecond ? file.path : second;
        CrashAfterTheFirstBlock(saved);
        const Bytes mixed = file.Read();
        const std::string journal = HeaderJournalPath(saved);
        const std::optional<HeaderJournal> written = ReadHeaderJournal(journal);
        ASSERT_TRUE(written && written->Identity);
        struct stat st {};
        ASSERT_EQ(::stat(saved.c_str(), &st), 0);
        EXPECT_EQ(*written->Identity, (FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}));

        // Another file of the same bytes, itself with two names, in the same folder.
        const std::string copy = folder + "/COPY.MEM";
        ASSERT_TRUE(test::WriteFile(copy, mixed));
        ASSERT_EQ(::link(copy.c_str(), (folder + "/COPY2.MEM").c_str()), 0);
        EXPECT_EQ(RecoverHeaderJournal(copy), JournalRecovery::None);
        EXPECT_TRUE(std::filesystem::exists(journal));

        EXPECT_EQ(RecoverHeaderJournal(opened), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);
        EXPECT_FALSE(std::filesystem::exists(journal));
        EXPECT_EQ(RecoverHeaderJournal(saved), JournalRecovery::None);
        EXPECT_EQ(file.Read(), old);
    }
}

TEST(HeaderJournalRecovery, JournalsThatDoNotFitTheFileAreDiscarded)
{
    const Bytes old = Recording6121().Build();
    struct Case {
        const char* name;
        void (*spoil)(TempRecording&);
    };
    const Case cases[] = {
        {"journal cut short", [](TempRecording& file) {
             ASSERT_EQ(::truncate(HeaderJournalPath(file.path).c_str(), 600), 0);
         }},
        {"journal byte flipped", [](TempRecording& file) {
             std::fstream j(HeaderJournalPath(file.path), std::ios::in | std::ios::out | std::ios::binary);
             j.seekp(700);
             j.put('\x5A');
         }},
        {"file changed elsewhere since", [](TempRecording& file) {
             Bytes bytes = file.Read();
             bytes[kHs * kBlock + 200] = 'Q';
             ASSERT_TRUE(test::WriteFile(file.path, bytes));
         }},
        {"file length changed since", [](TempRecording& file) {
             Bytes bytes = file.Read();
             bytes.push_back(0);
             ASSERT_TRUE(test::WriteFile(file.path, bytes));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRecording file(old);
        Document doc(file);
        doc.head->Title = "ABC";
        const auto crash = [](RewriteStep step) { return step == RewriteStep::FirstBlockWritten; };
        EXPECT_FALSE(RewriteWaveFileHeader(*doc.head, file.path, doc.fingerprint, nullptr, crash)) << c.name;
        c.spoil(file);
        const Bytes before = file.Read();
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::Discarded) << c.name;
        EXPECT_EQ(file.Read(), before) << c.name;
        EXPECT_FALSE(file.HasJournal()) << c.name;
    }
    TempRecording clean(old);
    EXPECT_EQ(RecoverHeaderJournal(clean.path), JournalRecovery::None);
}

// The user's journal record, in a folder of the test's own.
class KeptRecord {
public:
    std::string Path() const { return state_.Path("state/quonview/header-journals"); }

private:
    test::ScratchDir state_;
    test::ScopedSwitch<std::string> kept_{SetJournalRecordPath, Path()};
};

// A save killed part way through dir1/x left the header torn and its journal beside x. Opened through
// another name of the file in another folder (a hard link, or the name it was moved to), the torn header
// was read as it lay; and a save through that name was undone by the next open through x, which found the
// journal and rolled it back. The journal record finds the journal by the file's identity.
TEST(HeaderJournalRecovery, ASaveCutShortThroughOneFolderIsUndoneThroughAnotherFoldersNameAndALaterSaveStays)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved to the other folder" : "a hard link in the other folder");
        const KeptRecord record;
        TempRecording file(old);
        TempRecording other(old);
        const std::string first = file.path;
        const std::string second = std::filesystem::path(other.path).parent_path().string() + "/SECOND.MEM";
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
        CrashAfterTheFirstBlock(first, true);
        const std::string journal = HeaderJournalPath(first);
        ASSERT_TRUE(std::filesystem::exists(journal));
        if (moved) {
            ASSERT_EQ(::unlink(first.c_str()), 0);
        }
        file.path = second;

        EXPECT_EQ(RecoverHeaderJournal(second), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);
        EXPECT_FALSE(std::filesystem::exists(journal));

        ASSERT_TRUE(SaveTheEdits(file, second));
        EXPECT_EQ(file.Read(), patched);
        if (!moved) {
            EXPECT_EQ(RecoverHeaderJournal(first), JournalRecovery::None);
        }
        EXPECT_EQ(file.Read(), patched);
        EXPECT_TRUE(ReadJournalRecord().Pending.empty());
    }
}

// A journal the record never listed (written by an earlier version, or while the record could not be
// written) beside dir1/x; a later save through dir2/y completes. The next open through x found the journal
// fitting the file and undid that save: a journal whose blocks all hold their new bytes is the save's own
// header whole, and a header the file's last save left is kept, whatever the journal holds.
TEST(HeaderJournalRecovery, AJournalOlderThanACompletedSaveThroughAnotherFolderNeverUndoesIt)
{
    // A header the program wrote before: a rewrite of values it holds gives its own bytes again.
    const Bytes base = PatchedWithTheEdits(Recording6121().Build());
    const auto title = [](CWaveHeadInfo& head) { head.Title = "XYZ"; };
    const auto titleAndComment = [](CWaveHeadInfo& head) {
        head.Title = "XYZ";
        head.AnalogCh[0].Comment = "d";
    };
    struct Case {
        const char* name;
        bool recordKept;  // from the later save on
        void (*edit)(CWaveHeadInfo&);
    };
    const Case cases[] = {
        {"the same edits saved again, no record kept", false, titleAndComment},
        // The title's blocks new, the comment's old: the journaled blocks part old, part new.
        {"the title alone saved again", true, title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRecording file(base);
        TempRecording other(base);
        const std::string first = file.path;
        const std::string second = std::filesystem::path(other.path).parent_path().string() + "/SECOND.MEM";
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
        {
            Document cut(file);
            titleAndComment(*cut.head);
            const auto crash = [](RewriteStep step) { return step == RewriteStep::FirstBlockWritten; };
            ASSERT_FALSE(RewriteWaveFileHeader(*cut.head, first, cut.fingerprint, nullptr, crash));
        }
        const std::string journal = HeaderJournalPath(first);
        ASSERT_TRUE(std::filesystem::exists(journal));

        std::optional<KeptRecord> record;
        if (c.recordKept)
            record.emplace();
        file.path = second;
        Document doc(file);
        c.edit(*doc.head);
        ASSERT_TRUE(RewriteWaveFileHeader(*doc.head, second, doc.fingerprint, nullptr));
        const Bytes saved = file.Read();
        ASSERT_NE(saved, base);

        EXPECT_EQ(RecoverHeaderJournal(first), JournalRecovery::Discarded);
        EXPECT_EQ(file.Read(), saved);
        EXPECT_FALSE(std::filesystem::exists(journal));
    }
}

// A record that is not one (damaged, cut short, a folder in its place, no folder to be had) is read as
// empty and leaves saves and their undoing as they were: a save cut short is still undone by the file's own
// name, and a save goes through.
TEST(HeaderJournalRecovery, AJournalRecordThatCannotBeReadOrWrittenChangesNothingElse)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    struct Case {
        const char* name;
        bool (*spoil)(const std::string& record);
    };
    const Case cases[] = {
        {"garbage", [](const std::string& record) {
             std::filesystem::create_directories(std::filesystem::path(record).parent_path());
             return test::WriteFile(record, Bytes(300, 0x5A));
         }},
        {"cut short", [](const std::string& record) {
             JournalRecord listed;
             listed.Pending.push_back({FileIdentity{1, 2}, "/nowhere/A.MEM.hdrjournal"});
             Bytes bytes = SerializeJournalRecord(listed);
             bytes.resize(bytes.size() - 3);
             std::filesystem::create_directories(std::filesystem::path(record).parent_path());
             return test::WriteFile(record, bytes);
         }},
        {"a folder in its place", [](const std::string& record) {
             return std::filesystem::create_directories(record + "/x");
         }},
        {"a file in its folder's place", [](const std::string& record) {
             std::filesystem::create_directories(std::filesystem::path(record).parent_path().parent_path());
             return test::WriteFile(std::filesystem::path(record).parent_path().string(), Bytes(1, 'f'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeptRecord record;
        ASSERT_TRUE(c.spoil(record.Path()));
        EXPECT_EQ(ReadJournalRecord(), JournalRecord{});
        TempRecording file(old);
        CrashAfterTheFirstBlock(file.path);
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);
        SaveTheEdits(file);
        EXPECT_EQ(file.Read(), patched);
        EXPECT_FALSE(file.HasJournal());
    }
}


// ---- Journals and records another user could have put in the way ----

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::size_t Occurrences(const Bytes& bytes, const std::string& text)
{
    std::size_t count = 0;
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), text.begin(), text.end())) != bytes.end(); ++at)
        ++count;
    return count;
}

// A journal as someone who can stat the recording can write it: the present layout, the file's device and
// inode, and blocks whose "old" bytes carry the title "EVIL new title" and whose "new" bytes differ from the
// file in one byte, so that a roll-back would write that title into the header. Written under `journalPath`
// (the recording's own journal name when empty); its path.
std::string WriteForeignJournal(const TempRecording& file, std::string journalPath = {})
{
    const Bytes current = file.Read();
    TempRecording copy(current);
    Document evil(copy);
    evil.head->Title = "EVIL new title";
    EXPECT_TRUE(RewriteWaveFileHeader(*evil.head, copy.path, evil.fingerprint, nullptr));
    const Bytes evilBytes = copy.Read();
    const Document doc(file);
    HeaderJournal journal;
    journal.FileSize = current.size();
    journal.BlockCount = static_cast<std::uint32_t>(doc.fingerprint.BlockCount);
    journal.OldHash = HashHeaderBytes(std::span(evilBytes).first(journal.BlockCount * kBlock));
    for (std::uint32_t b = 0; b < journal.BlockCount; ++b) {
        const std::size_t at = b * kBlock;
        if (std::equal(current.begin() + at, current.begin() + at + kBlock, evilBytes.begin() + at))
            continue;
        JournalBlock& block = journal.Blocks.emplace_back();
        block.Index = b;
        std::copy_n(evilBytes.begin() + at, kBlock, block.Old.begin());
        std::copy_n(current.begin() + at, kBlock, block.New.begin());
        for (std::size_t i = 0; i < kBlock; ++i)
            if (block.New[i] == block.Old[i]) {
                block.New[i] ^= 0x01;
                break;
            }
    }
    EXPECT_FALSE(journal.Blocks.empty());
    std::string written;
    EXPECT_TRUE(WriteHeaderJournal(file.path, journal, &written));
    if (!journalPath.empty()) {
        EXPECT_EQ(std::rename(written.c_str(), journalPath.c_str()), 0);
        written = journalPath;
    }
    return written;
}

// Gives the file to another user (only root can), or keeps it the user's with `mode`.
bool MakeNotPrivate(const std::string& path, bool anotherUser, mode_t mode)
{
    return anotherUser ? ::chown(path.c_str(), 4242, 4242) == 0 : ::chmod(path.c_str(), mode) == 0;
}

struct ForeignJournalCase {
    const char* name;
    bool anotherUser;  // else the user's own, readable by others
};
constexpr ForeignJournalCase kForeignJournals[] = {
    {"the user's own, mode 0644", false},
    {"another user's (uid 4242)", true},
};

// Someone who may create files in the recording's folder (a group's folder, a shared card, /tmp) wrote a
// journal beside it under its journal's name, or under any name where the recording has a second hard link
// in the folder: the next open applied it and the header took their title. Only a journal the user wrote,
// private as the program makes it, is applied; anything else is neither applied nor removed, and the next
// save, which cannot use the name, journals under another: cut short, it is still undone by the next open.
TEST(HeaderJournalRecovery, AJournalThatIsNotTheUsersOwnAndPrivateIsNeitherAppliedNorRemoved)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    std::vector<std::pair<ForeignJournalCase, bool>> cases;  // and whether it lies under any name
    for (const ForeignJournalCase& owner : kForeignJournals)
        for (const bool anyName : {false, true})
            cases.emplace_back(owner, anyName);
    for (const auto& [c, anyName] : cases) {
        SCOPED_TRACE(std::string(c.name) + (anyName ? ", under any name beside a second hard link" : ""));
        if (c.anotherUser && ::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        TempRecording file(old);
        const std::string folder = std::filesystem::path(file.path).parent_path().string();
        if (anyName) {
            ASSERT_EQ(::link(file.path.c_str(), (folder + "/latest.MEM").c_str()), 0);
        }
        const std::string journal = WriteForeignJournal(file, anyName ? folder + "/notes-from-a-colleague.hdrjournal" : "");
        ASSERT_EQ(journal == HeaderJournalPath(file.path), !anyName);
        ASSERT_TRUE(MakeNotPrivate(journal, c.anotherUser, 0644));
        const Bytes planted = ReadBytes(journal);

        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::None);
        EXPECT_EQ(file.Read(), old);
        EXPECT_EQ(Occurrences(file.Read(), "EVIL new title"), 0u);
        EXPECT_EQ(ReadBytes(journal), planted);

        CrashAfterTheFirstBlock(file.path, true);
        EXPECT_NE(file.Read(), old);
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::RolledBack);
        EXPECT_EQ(file.Read(), old);
        EXPECT_TRUE(SaveTheEdits(file));
        EXPECT_EQ(file.Read(), patched);
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::None);
        EXPECT_EQ(file.Read(), patched);
        EXPECT_EQ(ReadBytes(journal), planted);
    }
}

// The record listed, for the recording's identity, a journal under any name that is not the user's own
// private file: a journal of theirs was applied, and a file that is no journal was deleted.
TEST(HeaderJournalRecovery, AJournalTheRecordListsThatIsNotTheUsersOwnIsNeitherAppliedNorRemoved)
{
    const Bytes old = Recording6121().Build();
    struct Case {
        const char* name;
        bool journal;  // a journal that fits the file, else a file that is none
        ForeignJournalCase owner;
    };
    std::vector<Case> cases;
    for (const bool journal : {true, false})
        for (const ForeignJournalCase& owner : kForeignJournals)
            cases.push_back({journal ? "a journal" : "no journal", journal, owner});
    std::stable_partition(cases.begin(), cases.end(), [](const Case& c) { return !c.owner.anotherUser; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.owner.name);
        if (c.owner.anotherUser && ::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        const KeptRecord record;
        TempRecording file(old);
        TempRecording elsewhere(old);
        const std::string listed = std::filesystem::path(elsewhere.path).parent_path().string() +
                                   "/notes-from-a-colleague.hdrjournal";
        if (c.journal) {
            WriteForeignJournal(file, listed);
        } else {
            ASSERT_TRUE(test::WriteFile(listed, Bytes(100, 'n')));
        }
        ASSERT_TRUE(MakeNotPrivate(listed, c.owner.anotherUser, 0644));
        const Bytes planted = ReadBytes(listed);
        struct stat st {};
        ASSERT_EQ(::stat(file.path.c_str(), &st), 0);
        const FileIdentity identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        ASSERT_TRUE(ChangeJournalRecord([&](JournalRecord& r) {
            r.Pending.clear();
            r.Pending.push_back({identity, listed});
        }));

        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::None);
        EXPECT_EQ(file.Read(), old);
        EXPECT_EQ(ReadBytes(listed), planted);
    }
}

// A journal record whose name holds something else: a link to a file (a dotfiles manager linking the state
// folder elsewhere, or another user where it is shared) was written through, the file it led to replaced by
// the record and made 0600; a dangling link made a file where it pointed; a FIFO held every open of a
// recording for ever. Now the name is replaced by a rename, and read without following or waiting.
TEST(HeaderJournalRecovery, AJournalRecordNameHoldingALinkOrAFifoIsNeitherFollowedNorWaitedOn)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    enum class Kind { LinkToAFile, DanglingLink, Fifo };
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {
        {"a link to a file", Kind::LinkToAFile},
        {"a dangling link", Kind::DanglingLink},
        {"a FIFO", Kind::Fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeptRecord record;
        const test::ScratchDir elsewhere;
        const std::string folder = std::filesystem::path(record.Path()).parent_path().string();
        ASSERT_TRUE(std::filesystem::create_directories(folder));
        const std::string target = elsewhere.Path("dotfiles-record");
        const Bytes victim = {'k', 'e', 'e', 'p'};
        if (c.kind == Kind::LinkToAFile) {
            ASSERT_TRUE(test::WriteFile(target, victim));
            ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        }
        if (c.kind == Kind::Fifo) {
            ASSERT_EQ(::mkfifo(record.Path().c_str(), 0600), 0);
        } else {
            ASSERT_EQ(::symlink(target.c_str(), record.Path().c_str()), 0);
        }
        TempRecording file(old);

        // The open, bounded: one that waits is let go by a writer, then reported.
        auto opened = std::async(std::launch::async, [&file] { return RecoverHeaderJournal(file.path); });
        const bool ended = opened.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!ended) {
            const int writer = ::open(record.Path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
        ASSERT_TRUE(ended) << "the open waited on the record";
        EXPECT_EQ(opened.get(), JournalRecovery::None);

        EXPECT_TRUE(SaveTheEdits(file));
        EXPECT_EQ(file.Read(), patched);
        EXPECT_FALSE(file.HasJournal());
        struct stat st {};
        if (c.kind == Kind::LinkToAFile) {
            EXPECT_EQ(ReadBytes(target), victim);
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0644u);
        } else if (c.kind == Kind::DanglingLink) {
            EXPECT_NE(::lstat(target.c_str(), &st), 0);
        }
        // The record is a file of its own now, and holds the save.
        ASSERT_EQ(::lstat(record.Path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(ReadJournalRecord().Settled.size(), 1u);
    }
}

// A record folder that is another user's, or that others may write, is not used at all: what lies there is
// not read, and nothing is written there (another user could have written the record, or replace it).
TEST(HeaderJournalRecovery, ARecordFolderNotTheUsersOwnOrWritableByOthersIsNotUsed)
{
    const Bytes old = Recording6121().Build();
    struct Case {
        const char* name;
        bool anotherUser;
        mode_t mode;
    };
    const Case cases[] = {
        {"group-writable", false, 0770},
        {"writable by all", false, 0777},
        {"another user's", true, 0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUser && ::geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another user needs root";
        const KeptRecord record;
        TempRecording file(old);
        TempRecording elsewhere(old);
        // A journal a save cut short left under a name only the record leads to.
        CrashAfterTheFirstBlock(file.path);
        const std::string moved = std::filesystem::path(elsewhere.path).parent_path().string() + "/moved.hdrjournal";
        ASSERT_EQ(std::rename(HeaderJournalPath(file.path).c_str(), moved.c_str()), 0);
        struct stat st {};
        ASSERT_EQ(::stat(file.path.c_str(), &st), 0);
        const FileIdentity identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        ASSERT_TRUE(ChangeJournalRecord([&](JournalRecord& r) { r.Pending = {{identity, moved}}; }));
        ASSERT_EQ(ReadJournalRecord().Pending.size(), 1u);
        const std::string folder = std::filesystem::path(record.Path()).parent_path().string();
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.anotherUser) {
            ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
        }
        const Bytes kept = ReadBytes(record.Path());

        EXPECT_EQ(ReadJournalRecord(), JournalRecord{});
        const Bytes mixed = file.Read();
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::None);
        EXPECT_EQ(file.Read(), mixed);
        EXPECT_TRUE(std::filesystem::exists(moved));
        ASSERT_EQ(std::rename(moved.c_str(), HeaderJournalPath(file.path).c_str()), 0);
        EXPECT_EQ(RecoverHeaderJournal(file.path), JournalRecovery::RolledBack);
        EXPECT_TRUE(SaveTheEdits(file));
        EXPECT_EQ(ReadBytes(record.Path()), kept);
        EXPECT_FALSE(std::filesystem::exists(record.Path() + ".new"));
    }
}

// Another program holding the record's lock (as this program, or an earlier version of it, takes it) for
// as long as it likes: every save hung after its journal was written. The record step is given up after a
// bounded wait, and the save completes with its journal beside the file.
TEST(HeaderJournalRecovery, ARecordLockHeldElsewhereNeverHoldsUpASave)
{
    const Bytes old = Recording6121().Build();
    const Bytes patched = PatchedWithTheEdits(old);
    const KeptRecord record;
    const test::ScopedSwitch<int> wait{SetJournalRecordLockWait, 100};
    const std::string folder = std::filesystem::path(record.Path()).parent_path().string();
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    const int lockFile = ::open((record.Path() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lockFile, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(lockFile, F_OFD_SETLK, &whole), 0);
    const int folderLock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderLock, 0);
    ASSERT_EQ(::flock(folderLock, LOCK_EX), 0);

    TempRecording file(old);
    auto saved = std::async(std::launch::async, [&file] { return SaveTheEdits(file); });
    const bool ended = saved.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ::close(folderLock);
    ::close(lockFile);
    ASSERT_TRUE(ended) << "the save waited on the record's lock";
    EXPECT_TRUE(saved.get());
    EXPECT_EQ(file.Read(), patched);
    EXPECT_FALSE(file.HasJournal());
}

// The record kept the last completed save of only the 64 most recently saved recordings: after 64 saves
// of others a journal older than the first one's save could undo it again.
TEST(HeaderJournalRecovery, TheRecordKeepsTheLastSaveOfAThousandRecordings)
{
    const KeptRecord record;
    const SettledHeader first{FileIdentity{7, 1}, 7, 0x1234};
    ASSERT_TRUE(ChangeJournalRecord([&](JournalRecord& r) { r.Settled.push_back(first); }));
    for (std::uint64_t i = 0; i < 1000; i += 100)
        ASSERT_TRUE(ChangeJournalRecord([i](JournalRecord& r) {
            for (std::uint64_t j = i; j < i + 100; ++j)
                r.Settled.push_back({FileIdentity{7, 100 + j}, 7, j});
        }));
    const JournalRecord kept = ReadJournalRecord();
    EXPECT_EQ(kept.Settled.size(), 1001u);
    EXPECT_EQ(kept.Settled.front(), first);
    EXPECT_EQ(ParseJournalRecord(SerializeJournalRecord(kept)), kept);
}

}  // namespace
}  // namespace quon
