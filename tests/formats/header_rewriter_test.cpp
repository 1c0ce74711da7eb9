#include "header_rewrite_fixture.h"

namespace quon {
namespace {

using namespace test_rewrite;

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

}  // namespace
}  // namespace quon
