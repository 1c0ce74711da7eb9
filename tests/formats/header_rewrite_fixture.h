#pragma once
// The recordings, the open document and the saves shared by the header rewrite tests and the header
// journal tests.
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
#include "support/recording_messages.h"
#include "support/scratch_dir.h"
#include "support/scoped_switch.h"

namespace quon {
namespace test_rewrite {

using namespace std::string_literals;
using test::Bytes;
using test::RecordingBuilder;
using test::RecordingMessages;

constexpr std::size_t kBlock = 512;
enum : std::size_t { kHw, kHc1, kHc2, kHl, kHs, kHpf, kHpv, kBlocks };

inline std::string Blanks(std::size_t n)
{
    return std::string(n, ' ');
}

inline std::string Zeros(std::size_t n)
{
    return std::string(n, '\0');
}

// A 6121 "MEM" recording of data format 1: channels 1 and 2 stored, logic unit A, the settings block and
// the two parameter blocks, then samples. Old texts and stray bytes sit in and around the fields.
inline RecordingBuilder Recording6121()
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
inline Bytes Recording6110()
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

inline std::vector<RewriteFixture> RewriteFixtures()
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
inline std::unique_ptr<CWaveHeadInfo> Load(const Bytes& bytes)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    head->Serialize(LoadArchive{bytes, "/recordings/A0001.MEM", nullptr});
    return head;
}

// A header model of hand-made blocks: data format 1 of a 6121, the first block, and channels 1 and 2
// stored.
inline std::unique_ptr<CWaveHeadInfo> Model(const Bytes& bytes)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    head->Format = DataFormat1;
    head->Machine = MachineType15;
    head->Blocks.Store(BlockGroup::First, 0, std::span(bytes).first(kBlock));
    head->AnalogCh[0].Saved = 1;
    head->AnalogCh[1].Saved = 1;
    return head;
}

inline std::string At(const Bytes& bytes, std::size_t block, std::size_t offset, std::size_t n)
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
inline std::vector<std::size_t> ChangedOutsideFields(const Bytes& before, const Bytes& after)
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

inline void EditChannelOne(CWaveHeadInfo& head)
{
    AnalogChInfo& ch = head.AnalogCh[0];
    ch.ScalingOn = 2;
    ch.ScalingRatio = 1.0;
    ch.ScalingOffset = 0.0;
    ch.ScalingUnit = "V";
    ch.Comment = "c";
}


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

// Loads the file, makes the title "ABC" and the edits of channel 1, and saves them through `path`
// (the file's own name unless given): false, with the reason, where the save refused.
inline bool SaveTheEdits(const TempRecording& file, std::string path = {})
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
inline Bytes PatchedWithTheEdits(const Bytes& old)
{
    TempRecording file(old);
    SaveTheEdits(file);
    return file.Read();
}


// A rewrite cut short after its first block, leaving a header part old and part new and its journal; with
// `killed`, by a kill of the process that saves.
inline void CrashAfterTheFirstBlock(const std::string& path, bool killed = false)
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
// The user's journal record, in a folder of the test's own.
class KeptRecord {
public:
    std::string Path() const { return state_.Path("state/quonview/header-journals"); }
    std::string Folder() const { return std::filesystem::path(Path()).parent_path().string(); }

private:
    test::ScratchDir state_;
    test::ScopedSwitch<std::string> kept_{SetJournalRecordPath, Path()};
};

inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace test_rewrite
}  // namespace quon
