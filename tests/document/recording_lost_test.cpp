// A recording that shrinks on disk or can no longer be read while it is open: every reader, on any
// thread, goes on over zeros where it was lost instead of ending the program, the document knows it, a
// conversion leaves its target as it was, and the user is told once.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/program_end.h"
#include "document/csv_convert_info.h"
#include "document/mapped_file.h"
#include "document/quon_doc.h"
#include "document/sample_blocks.h"
#include "formats/header_rewriter.h"
#include "document_fixture.h"
#include "support/lost_recording.h"

namespace quon::test {
namespace {

constexpr int kRecords = 6000;  // several pages of records

class LostHost final : public TestHost {
public:
    LostHost()
    {
        autoLoad = false;
        autoSave = false;
    }
    void RecordingLost(const CQuonDoc& doc, const std::string& path, const std::string& message) override
    {
        lost.push_back(&doc);
        TestHost::RecordingLost(doc, path, message);
    }
    std::vector<const CQuonDoc*> lost;
};

// What a reader of the document read: channel 0's codes of every record, as it saw them (16 bits).
using Reader = std::function<std::vector<std::int64_t>(CQuonDoc&)>;

std::vector<std::int64_t> PerSample(CQuonDoc& doc)
{
    std::vector<std::int64_t> codes;
    for (int k = 0; k < kRecords; ++k) {
        codes.push_back(doc.GetAnalogRaw(0, 0, k, 0, 0, false, false));
        doc.GetLogicBit(0, 0, 0, k, 0, 0);
    }
    return codes;
}

std::vector<std::int64_t> RecordWalk(CQuonDoc& doc)
{
    CQuonDoc::RecordCodeSlot slot;
    EXPECT_TRUE(doc.GetAnalogCodeSlot(0, 0, slot));
    std::vector<std::int64_t> codes;
    for (int k = 0; k < kRecords; ++k) {
        std::int64_t sum = 0;
        doc.SumRecordCodes(k, 1, std::span(&slot, 1), std::span(&sum, 1));
        codes.push_back(static_cast<std::uint16_t>(sum));
    }
    return codes;
}

std::vector<std::int64_t> CodeBlocks(CQuonDoc& doc)
{
    std::vector<std::uint16_t> raw(kRecords);
    AnalogCodeBlocks(doc, 0, 0, false, false).Read(0, kRecords, raw.data());
    return {raw.begin(), raw.end()};
}

// The per-sample readers on two threads at once, each meeting the lost part.
std::vector<std::int64_t> TwoThreads(CQuonDoc& doc)
{
    std::vector<std::int64_t> first, second;
    std::thread a([&] { first = PerSample(doc); });
    std::thread b([&] { second = CodeBlocks(doc); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    return first;
}

std::string TestName(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

struct ReaderCase {
    const char* name;
    Reader read;
};
const ReaderCase kReaders[] = {
    {"per-sample readers", PerSample},
    {"record walk", RecordWalk},
    {"code blocks", CodeBlocks},
    {"two threads at once", TwoThreads},
};

class RecordingLostTest : public ::testing::TestWithParam<std::tuple<LostBy, int>> {
protected:
    void SetUp() override
    {
        path_ = dir_.Path("A0001.MEM");
        ASSERT_TRUE(WriteFile(path_, Small6121(kRecords)));
        ASSERT_TRUE(doc_.OnOpenDocument(path_));
        ASSERT_EQ(doc_.Header(0).DataLength, static_cast<std::uint32_t>(kRecords));
        ASSERT_FALSE(doc_.RecordingLost());
    }
    void Lose()
    {
        const auto size = std::filesystem::file_size(path_);
        ASSERT_TRUE(LoseRecording(std::get<0>(GetParam()), path_, doc_.GetDataOffset(0), size,
                                  doc_.GetSampleData(0) - doc_.GetDataOffset(0)));
    }
    // The first record of the file cut short: past it, codes read as zeros.
    std::int64_t HeldRecords() const
    {
        switch (std::get<0>(GetParam())) {
        case LostBy::CutInData:
            return kRecords / 2;
        default:
            return 0;
        }
    }
    // The one message names the file, whoever asks how often.
    void ExpectToldOnce()
    {
        doc_.ReportRecordingLost();
        doc_.ReportRecordingLost();
        ASSERT_EQ(host_.messages.texts.size(), 1u);
        EXPECT_EQ(host_.messages.texts[0], std::string(kRecordingLostText) + "\n\n" + path_);
        EXPECT_EQ(host_.lost, std::vector<const CQuonDoc*>{&doc_});
    }

    ScratchDir dir_;
    LostHost host_;
    CQuonDoc doc_{host_};
    std::string path_;
};

TEST_P(RecordingLostTest, ReadersGoOnOverZerosAndTheDocumentKnows)
{
    const ReaderCase& reader = kReaders[std::get<1>(GetParam())];
    SCOPED_TRACE(reader.name);
    const std::vector<std::int64_t> before = reader.read(doc_);
    ASSERT_EQ(before.size(), static_cast<std::size_t>(kRecords));
    EXPECT_EQ(before[kRecords - 1], static_cast<std::uint16_t>(10 * (kRecords - 1)));
    Lose();
    const std::vector<std::int64_t> after = reader.read(doc_);
    ASSERT_EQ(after.size(), static_cast<std::size_t>(kRecords));
    EXPECT_TRUE(doc_.RecordingLost());
    // Nothing of the lost part reads as the recording's values; the last record is surely lost.
    EXPECT_EQ(after[kRecords - 1], 0);
    if (std::get<0>(GetParam()) != LostBy::Unreadable) {
        for (std::int64_t k = HeldRecords() + 1; k < kRecords; ++k)
            ASSERT_EQ(after[static_cast<std::size_t>(k)], 0) << "record " << k;
    }
    EXPECT_TRUE(host_.messages.texts.empty());
    ExpectToldOnce();
}

// The conversion writes rows from zeros while it goes on, but never takes the target's name with them:
// the file that was there stays, and no temporary file is left.
using RecordingLostConversionTest = RecordingLostTest;
TEST_P(RecordingLostConversionTest, LeavesItsTargetAsItWas)
{
    const std::string target = dir_.Path("out.csv");
    ASSERT_TRUE(WriteFile(target, Bytes{'o', 'l', 'd'}));
    Lose();
    CsvConvertInfo info;
    info.OutputPath = target;
    SelectStored(doc_.Header(0), info);
    EXPECT_FALSE(doc_.DoCsvConvert(info, 0, nullptr, true));
    EXPECT_EQ(std::filesystem::file_size(target), 3u);
    EXPECT_EQ(EntriesOf(dir_.Folder().string()), (std::vector<std::string>{"A0001.MEM", "out.csv"}));
    ExpectToldOnce();
}

INSTANTIATE_TEST_SUITE_P(Ways, RecordingLostTest,
                         ::testing::Combine(::testing::Values(LostBy::CutToHeader, LostBy::CutInData, LostBy::Unreadable),
                                            ::testing::Range(0, static_cast<int>(std::size(kReaders)))),
                         [](const auto& info) {
                             return TestName(std::string(LostByName(std::get<0>(info.param))) + " " +
                                             kReaders[std::get<1>(info.param)].name);
                         });

INSTANTIATE_TEST_SUITE_P(Ways, RecordingLostConversionTest,
                         ::testing::Combine(::testing::Values(LostBy::CutToHeader, LostBy::CutInData, LostBy::Unreadable),
                                            ::testing::Values(0)),
                         [](const auto& info) { return TestName(LostByName(std::get<0>(info.param))); });

// A new open of the same file after a loss reads it whole again; the guard forgets a mapping it closes.
TEST(RecordingLostGuard, AMappingAfterALossIsWholeAgain)
{
    ScratchDir dir;
    const std::string path = dir.Path("r.bin");
    ASSERT_TRUE(WriteFile(path, Bytes(3 * 4096, 7)));
    {
        CMappedFile file;
        ASSERT_EQ(file.Map(path), CMappedFile::Result::Mapped);
        ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
        EXPECT_EQ(file.Data()[2 * 4096], 0);
        EXPECT_TRUE(file.CheckLost());
    }
    ASSERT_TRUE(WriteFile(path, Bytes(3 * 4096, 7)));
    CMappedFile file;
    ASSERT_EQ(file.Map(path), CMappedFile::Result::Mapped);
    EXPECT_FALSE(file.Lost());
    EXPECT_FALSE(file.CheckLost());
    EXPECT_EQ(file.Data()[2 * 4096], 7);
}

// A file shortened within its last page faults nowhere (the rest of that page reads as zeros), so only
// its size tells.
TEST(RecordingLostGuard, AFileCutWithinItsLastPageIsFoundByItsSize)
{
    ScratchDir dir;
    const std::string path = dir.Path("r.bin");
    ASSERT_TRUE(WriteFile(path, Bytes(4000, 7)));
    CMappedFile file;
    ASSERT_EQ(file.Map(path), CMappedFile::Result::Mapped);
    ASSERT_EQ(::truncate(path.c_str(), 2000), 0);
    EXPECT_EQ(file.Data()[3000], 0);
    EXPECT_FALSE(file.Lost());
    EXPECT_TRUE(file.CheckLost());
    // Marked once it has settled: a copy over a file cuts it short first too.
    EXPECT_FALSE(file.Lost());
    EXPECT_EQ(file.Settle(), CMappedFile::Judged::Lost);
    EXPECT_TRUE(file.Lost());
}

// A file of three pages mapped, then cut to nothing as a copy over it begins, and read past the cut.
struct CopiedOverFile {
    void MapAndCut()
    {
        ASSERT_TRUE(WriteFile(path, Bytes(3 * 4096, 7)));
        ASSERT_EQ(file.Map(path), CMappedFile::Result::Mapped);
        if (beforeCut)
            beforeCut();
        ASSERT_EQ(::truncate(path.c_str(), 0), 0);
        EXPECT_EQ(file.Data()[2 * 4096], 0);
    }
    // The copy writes `byte` throughout.
    void Copy(std::uint8_t byte) { ASSERT_TRUE(WriteFile(path, Bytes(3 * 4096, byte))); }
    ScratchDir dir;
    std::string path = dir.Path("r.bin");
    CMappedFile file;
    std::function<void()> beforeCut;
};

// A copy over the file, as `cp` makes it: cut to nothing, then written again. A read between meets the cut
// and reads zeros; the file is judged then, not marked lost: the same bytes are mapped back and read as
// they were, other bytes lose it.
TEST(RecordingCutByACopy, TheSameBytesComeBackAndOtherBytesLoseIt)
{
    struct Case {
        const char* name;
        std::uint8_t copied;
        CMappedFile::Known judged;
    };
    for (const Case& c : {Case{"the same bytes", 7, CMappedFile::Known::Whole},
                          Case{"other bytes", 9, CMappedFile::Known::Lost}}) {
        SCOPED_TRACE(c.name);
        CopiedOverFile copied;
        ASSERT_NO_FATAL_FAILURE(copied.MapAndCut());
        CMappedFile& file = copied.file;
        EXPECT_FALSE(file.Lost());
        // Nothing of it may be shown meanwhile.
        EXPECT_TRUE(file.CheckLost());
        EXPECT_EQ(file.State(), CMappedFile::Known::Changing);
        ASSERT_NO_FATAL_FAILURE(copied.Copy(c.copied));
        EXPECT_EQ(file.Judgement(), c.judged);
        if (c.judged == CMappedFile::Known::Whole) {
            EXPECT_FALSE(file.CheckLost());
            EXPECT_EQ(file.Data()[2 * 4096], 7);
            EXPECT_EQ(file.Data()[0], 7);
        } else {
            EXPECT_TRUE(file.Lost());
        }
    }
}

// A job hands on nothing it may have read over a cut, though the same bytes came back since: one that ran
// while a read met the cut (also one that settles once its progress window has gone), or that ends while
// the cut stands. One started after they came back is whole.
TEST(RecordingCutByACopy, AJobThatMayHaveReadTheZerosIsLost)
{
    struct Case {
        const char* name;
        bool workAtTheCut;       // the job's long work runs from before the cut
        bool judgedBefore;       // the file judged whole again before it settles
        bool workOverFirst;      // its long work over before it settles
        CMappedFile::Judged job;
    };
    for (const Case& c : {Case{"running at the cut", true, true, false, CMappedFile::Judged::Lost},
                          Case{"settling once its work is over", true, true, true, CMappedFile::Judged::Lost},
                          Case{"ending while the cut stands", false, false, false, CMappedFile::Judged::Lost},
                          Case{"started once the bytes came back", false, true, false, CMappedFile::Judged::Intact}}) {
        SCOPED_TRACE(c.name);
        std::optional<LongWorkScope> job;
        CopiedOverFile copied;
        if (c.workAtTheCut)
            copied.beforeCut = [&job] { job.emplace(); };
        ASSERT_NO_FATAL_FAILURE(copied.MapAndCut());
        ASSERT_NO_FATAL_FAILURE(copied.Copy(7));
        CMappedFile& file = copied.file;
        if (c.judgedBefore) {
            ASSERT_EQ(file.Judgement(), CMappedFile::Known::Whole);
        }
        if (c.workOverFirst)
            job.reset();
        else if (!job)
            job.emplace();
        EXPECT_EQ(file.Settle(), c.job);
    }
}

// A file changed under the program at its size or longer, which no read faults on (a file written over in
// place shows its new bytes, one renamed over or deleted stays mapped), is found by asking the file, and
// nothing of the document's edits is written into it.
// A recording open in a document, with a modification time years back as a recording's is.
struct OpenRecording {
    void Open()
    {
        ASSERT_TRUE(WriteFile(path, Small6121(kRecords)));
        ASSERT_TRUE(DateBack(path));
        ASSERT_TRUE(doc.OnOpenDocument(path));
        ASSERT_FALSE(doc.RecordingLost());
    }
    ScratchDir dir;
    LostHost host;
    CQuonDoc doc{host};
    std::string path = dir.Path("A0001.MEM");
};

class RecordingChangedTest : public ::testing::TestWithParam<ChangedBy> {};

TEST_P(RecordingChangedTest, IsFoundByAskingTheFile)
{
    OpenRecording opened;
    ASSERT_NO_FATAL_FAILURE(opened.Open());
    CQuonDoc& doc = opened.doc;
    ASSERT_TRUE(ChangeRecording(GetParam(), opened.path, doc.GetDataOffset(0)));
    PerSample(doc);
    EXPECT_FALSE(doc.RecordingLostFlag());
    EXPECT_TRUE(doc.RecordingLost());
    // Judged once it has settled, and kept: every block of a job that reads on sees it.
    EXPECT_TRUE(doc.RecordingJudgedLost());
    EXPECT_TRUE(doc.RecordingLostFlag());
    doc.Header(0).Title = "NEW";
    std::string reason;
    EXPECT_FALSE(doc.RewriteHeader(&reason));
    EXPECT_EQ(reason, kChangedSinceOpenedText);
    EXPECT_TRUE(opened.host.messages.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, RecordingChangedTest,
                         ::testing::Values(ChangedBy::WrittenOverAtItsSize, ChangedBy::WrittenOverLonger,
                                           ChangedBy::RenamedOver, ChangedBy::Deleted),
                         [](const auto& info) { return TestName(ChangedByName(info.param)); });

// What leaves the file's bytes and name as they were is no change, and the program's own header save,
// which writes into the file in place, is none either.
TEST(RecordingChanged, NoChangeOfItsBytesOrNameAndTheProgramsOwnHeaderSaveAreNone)
{
    struct Case {
        const char* name;
        std::function<bool(CQuonDoc& doc, const std::string& path)> act;
    };
    const Case cases[] = {
        {"a second name linked to it", [](CQuonDoc&, const std::string& path) { return ::link(path.c_str(), (path + ".2").c_str()) == 0; }},
        {"its mode changed", [](CQuonDoc&, const std::string& path) { return ::chmod(path.c_str(), 0400) == 0; }},
        {"read whole by another program",
         [](CQuonDoc&, const std::string& path) {
             std::ifstream in(path, std::ios::binary);
             return std::string(std::istreambuf_iterator<char>(in), {}).size() == std::filesystem::file_size(path);
         }},
        {"its header saved twice",
         [](CQuonDoc& doc, const std::string&) {
             doc.Header(0).Title = "NEW";
             const bool first = doc.RewriteHeader();
             doc.Header(0).Title = "AGAIN";
             return first && doc.RewriteHeader();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRecording opened;
        ASSERT_NO_FATAL_FAILURE(opened.Open());
        ASSERT_TRUE(c.act(opened.doc, opened.path));
        EXPECT_FALSE(opened.doc.RecordingLost());
        EXPECT_FALSE(opened.doc.RecordingLostFlag());
        EXPECT_TRUE(opened.host.messages.texts.empty());
    }
}

// A new modification time alone is no change while the bytes are those mapped: the time is taken, and a
// change of the bytes after it is still found.
TEST(RecordingChanged, ATimeAloneIsNoChangeWhileTheBytesAreTheSame)
{
    struct Case {
        const char* name;
        std::function<bool(const std::string& path)> act;
    };
    const auto touch = [](const std::string& path) { return ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0) == 0; };
    const Case cases[] = {
        {"touched", touch},
        {"its own bytes copied over it",
         [](const std::string& path) {
             std::ifstream in(path, std::ios::binary);
             const std::string bytes(std::istreambuf_iterator<char>(in), {});
             in.close();
             std::ofstream out(path, std::ios::binary | std::ios::trunc);
             out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
             return static_cast<bool>(out.flush());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRecording opened;
        ASSERT_NO_FATAL_FAILURE(opened.Open());
        ASSERT_TRUE(c.act(opened.path));
        EXPECT_FALSE(opened.doc.RecordingLost());
        EXPECT_FALSE(opened.doc.RecordingLost());
        // Its header can still be saved, and a later change is found.
        opened.doc.Header(0).Title = "NEW";
        EXPECT_TRUE(opened.doc.RewriteHeader());
        ASSERT_TRUE(DateBack(opened.path));
        EXPECT_FALSE(opened.doc.RecordingLost());
        ASSERT_TRUE(ChangeRecording(ChangedBy::WrittenOverAtItsSize, opened.path, opened.doc.GetDataOffset(0)));
        EXPECT_TRUE(opened.doc.RecordingLost());
        EXPECT_TRUE(opened.host.messages.texts.empty());
    }
}

// The bytes of a file written over in place at its size, with a new time, are compared with what the
// mapping saw: a small file whole, a large one by its start (and the header a loader read), its end and
// blocks spread between. A change there is a change; the same bytes are none.
TEST(RecordingChanged, AChangeOfTheBytesAtTheSameSizeIsFoundByTheFingerprint)
{
    constexpr std::size_t kLarge = 3 * (std::size_t{1} << 20) + 1000;  // past the size hashed whole
    constexpr std::size_t kSmall = 200 * 1000;
    struct Case {
        const char* name;
        std::size_t size;
        std::uint64_t leading;  // header bytes the loader read, 0 for none beyond the first range
        std::function<void(Bytes&)> change;
        bool lost;
    };
    const Case cases[] = {
        {"small, the same bytes", kSmall, 0, [](Bytes&) {}, false},
        {"small, one byte amid it", kSmall, 0, [](Bytes& b) { b[b.size() / 2 + 1] ^= 1; }, true},
        {"large, the same bytes", kLarge, 0, [](Bytes&) {}, false},
        {"large, one byte of its start", kLarge, 0, [](Bytes& b) { b[100] ^= 1; }, true},
        {"large, one byte of its end", kLarge, 0, [](Bytes& b) { b[b.size() - 3] ^= 1; }, true},
        {"large, one byte of a long header", kLarge, 300 * 1000, [](Bytes& b) { b[250 * 1000] ^= 1; }, true},
        {"large, every byte after its first block", kLarge, 0,
         [](Bytes& b) {
             for (std::size_t i = 512; i < b.size(); ++i)
                 b[i] = static_cast<std::uint8_t>(~b[i]);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.Path("r.bin");
        Bytes bytes(c.size);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 12));
        ASSERT_TRUE(WriteFile(path, bytes));
        ASSERT_TRUE(DateBack(path));
        CMappedFile file;
        ASSERT_EQ(file.Map(path), CMappedFile::Result::Mapped);
        if (c.leading != 0)
            file.FingerprintLeading(c.leading);
        c.change(bytes);
        // In place, as a program that writes into the file does: the mapping shows the new bytes.
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        EXPECT_EQ(file.CheckLost(), c.lost);
        EXPECT_EQ(file.Settle() == CMappedFile::Judged::Lost, c.lost);
        EXPECT_EQ(file.Lost(), c.lost);
    }
}

// A recording open in two documents: the header save of one is the program's own write for both. The
// other shows the saved edits, keeps an edit of its own not saved yet, and can save after it.
TEST(RecordingChanged, AHeaderSaveOfOneDocumentIsTheOthersOwnToo)
{
    class TwoDocsHost final : public TestHost {
    public:
        std::vector<CQuonDoc*> OpenDocuments() override { return docs; }
        std::vector<CQuonDoc*> docs;
    };
    ScratchDir dir;
    const std::string path = dir.Path("A0001.MEM");
    ASSERT_TRUE(WriteFile(path, Small6121(kRecords)));
    ASSERT_TRUE(DateBack(path));
    TwoDocsHost host;
    host.autoLoad = false;
    host.autoSave = false;
    CQuonDoc saver(host);
    CQuonDoc other(host);
    ASSERT_TRUE(saver.OnOpenDocument(path));
    ASSERT_TRUE(other.OnOpenDocument(path));
    host.docs = {&saver, &other};

    other.Header(0).AnalogCh[1].Comment = "mine, not saved";
    saver.Header(0).AnalogCh[0].Comment = "saved comment";
    saver.Header(0).AnalogCh[1].Comment = "saved here";
    ASSERT_TRUE(saver.RewriteHeader());
    EXPECT_FALSE(other.RecordingLost());
    EXPECT_EQ(other.Header(0).AnalogCh[0].Comment, "saved comment");
    EXPECT_EQ(other.Header(0).AnalogCh[1].Comment, "mine, not saved");

    // The other saves in its turn: the file is as it knows it, and the first takes that save.
    std::string reason;
    ASSERT_TRUE(other.RewriteHeader(&reason)) << reason;
    EXPECT_FALSE(saver.RecordingLost());
    EXPECT_FALSE(other.RecordingLost());
    EXPECT_EQ(saver.Header(0).AnalogCh[1].Comment, "mine, not saved");
    const auto reloaded = [&path] {
        TestHost fresh;
        fresh.autoLoad = false;
        fresh.autoSave = false;
        CQuonDoc doc(fresh);
        EXPECT_TRUE(doc.OnOpenDocument(path));
        return doc.Header(0).AnalogCh[1].Comment;
    };
    EXPECT_EQ(reloaded(), "mine, not saved");
    EXPECT_TRUE(host.messages.texts.empty());
}

// Reads the lost part of `path`, mapped by other means than the program's and cut short: a fault at an
// address of no guarded mapping.
void ReadCutFileMappedElsewhere(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    auto* bytes = static_cast<volatile std::uint8_t*>(::mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, fd, 0));
    (void)::ftruncate(::open(path.c_str(), O_WRONLY), 0);
    std::printf("%d\n", bytes[2 * 4096]);
}

// A death test's child runs the test again from its start and dies in the statement, so a folder it made
// would stay behind. The test's own process makes the folder and names it to its children in the
// environment; each child makes its files in a folder inside it, and all goes when the test ends.
class FolderSharedWithDeathTests {
public:
    FolderSharedWithDeathTests()
    {
        if (const char* outer = std::getenv(kVariable)) {
            std::string inner = std::string(outer) + "/child-XXXXXX";
            if (::mkdtemp(inner.data())) {
                folder_ = inner;
                return;
            }
        }
        own_.emplace();
        folder_ = own_->Folder().string();
        named_ = ::setenv(kVariable, folder_.c_str(), 1) == 0;
    }
    ~FolderSharedWithDeathTests()
    {
        if (named_)
            ::unsetenv(kVariable);
    }
    FolderSharedWithDeathTests(const FolderSharedWithDeathTests&) = delete;
    FolderSharedWithDeathTests& operator=(const FolderSharedWithDeathTests&) = delete;

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

private:
    static constexpr const char* kVariable = "QUON_TEST_DEATH_FOLDER";
    std::optional<ScratchDir> own_;
    std::string folder_;
    bool named_ = false;
};

// A file for the guard's mapping and another to be mapped by other means.
class RecordingLostGuardDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteFile(guarded, Bytes(3 * 4096, 7)));
        ASSERT_TRUE(WriteFile(other, Bytes(3 * 4096, 7)));
        // Each in a process of its own, started afresh.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    FolderSharedWithDeathTests dir;
    const std::string guarded = dir.Path("guarded.bin");
    const std::string other = dir.Path("other.bin");
};

// A fault at an address outside the program's file mappings still ends the program as it always did:
// a file mapped by other means, cut short and read.
TEST_F(RecordingLostGuardDeathTest, AFaultOutsideTheGuardedMappingsStillEndsTheProgram)
{
    CMappedFile file;  // the guard is in place
    ASSERT_EQ(file.Map(guarded), CMappedFile::Result::Mapped);
    EXPECT_DEATH(ReadCutFileMappedElsewhere(other), "");
    // And a SIGBUS sent from outside, at no address at all.
    EXPECT_DEATH(::kill(::getpid(), SIGBUS), "");
}

// With SIGBUS ignored as a launcher leaves it, the guard put in place over a mapping of `guarded`, then
// `act`; the process ends with 0 when it gets that far.
void WithBusErrorIgnoredAtStart(const std::string& guarded, const std::function<void()>& act)
{
    ::signal(SIGBUS, SIG_IGN);
    CMappedFile file;
    if (file.Map(guarded) != CMappedFile::Result::Mapped)
        std::_Exit(2);
    act();
    std::_Exit(0);
}

// A SIGBUS that a launcher ignored before the program started stays ignored once the guard is in place,
// as it was before; a fault outside the mappings still ends the program, as the system has it.
TEST_F(RecordingLostGuardDeathTest, ASignalIgnoredAtStartStaysIgnored)
{
    // The guard takes the action it finds when it is installed, here inside each statement.
    EXPECT_EXIT(WithBusErrorIgnoredAtStart(guarded, [] { ::kill(::getpid(), SIGBUS); }), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(WithBusErrorIgnoredAtStart(guarded, [this] { ReadCutFileMappedElsewhere(other); }),
                ::testing::KilledBySignal(SIGBUS), "");
}

}  // namespace
}  // namespace quon::test
