/*
 * Checks how a file is sorted into recording, real-time or refused from its leading bytes, and
 * which message each refusal gives. Small files are built in a scratch folder and go through the
 * path-based check and, in the table test, also through an already open descriptor, which must
 * agree. Messages land in a recorder, so a test can compare exact texts or require silence. The
 * later tests cover what cannot be opened or read (a missing file, a folder, a pipe, process
 * memory) and the lookup of a recording's function and mode.
 */
#include "document/file_check.h"

#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include "document/wave_setting_file.h"

#include "document_fixture.h"

namespace quon::test {
namespace {

// The kind must come out the same with messages on or off; the message is expected only when they
// are on.
struct CheckCase {
    const char* name;
    Bytes bytes;
    WaveFileKind kind;
    const char* message;  // "" for none; "%path%" stands for the file's path
};

Bytes FirstBlockOnly(const BlockBuilder& block)
{
    return block.bytes();
}

// Each refused HW row has one thing wrong and the rest acceptable, so its message can have only
// one cause: the REC row keeps model 6121 and length 1000, the 61210 row keeps MEM and 1000. That
// row also shows that the model is compared whole, since 61210 begins with 6121. A missing length
// cell counts as 0, and the two real-time kinds still bring the "not a waveform file" text.
std::vector<CheckCase> CheckCases()
{
    return {
        {"mem recording", Small6121(3), WaveFileRecording, ""},
        {"rms rec recording", FirstBlockOnly(BlockBuilder("HW").Cell(2, "6121").Cell(4, "RMS_REC").Cell(6, 5)),
         WaveFileRecording, ""},
        {"function rec", FirstBlockOnly(BlockBuilder("HW").Cell(2, "6121").Cell(4, "REC").Cell(6, 1000)),
         WaveFileRefused, "Unsupported function\n\nREC"},
        {"model 61210", FirstBlockOnly(BlockBuilder("HW").Cell(2, "61210").Cell(4, "MEM").Cell(6, 1000)),
         WaveFileRefused, "This model is unsupported.\n\n61210"},
        {"data length 0", FirstBlockOnly(BlockBuilder("HW").Cell(2, "6121").Cell(4, "MEM").Cell(6, "0")),
         WaveFileRefused, "Unable to load this file.\nData length is 0."},
        {"data length empty", FirstBlockOnly(BlockBuilder("HW").Cell(2, "6121").Cell(4, "MEM")), WaveFileRefused,
         "Unable to load this file.\nData length is 0."},
        {"maker header", FirstBlockOnly(BlockBuilder("TAVIK6110")), WaveFileRefused,
         "This model is unsupported.\n\n6110/6113"},
        {"joined, one block count", FirstBlockOnly(BlockBuilder("HPW").Cell(1, "1")), WaveFileRecording, ""},
        {"joined, cell 1 is 2", FirstBlockOnly(BlockBuilder("HPW").Cell(1, "2")), WaveFileRefused,
         "This file is not a waveform file.\n\n%path%"},
        {"joined name block", FirstBlockOnly(BlockBuilder("HPWFN").Cell(1, "1")), WaveFileRefused,
         "This file is not a waveform file.\n\n%path%"},
        {"HI file", FirstBlockOnly(BlockBuilder("HI")), WaveFileRefused, "This file is not a waveform file.\n\n%path%"},
        {"real-time wave", FirstBlockOnly(BlockBuilder("HLW")), WaveFileRealTimeWave,
         "This file is not a waveform file.\n\n%path%"},
        {"real-time settings", FirstBlockOnly(BlockBuilder("HLS")), WaveFileRealTimeSettings,
         "This file is not a waveform file.\n\n%path%"},
        {"text file", Bytes{'a', 'b', 'c'}, WaveFileRefused, "This file is not a waveform file.\n\n%path%"},
        {"empty file", Bytes{}, WaveFileRefused, "This file is not a waveform file.\n\n%path%"},
    };
}

// Everything from the placeholder on is replaced, so a pattern must end with %path%; text after it
// would be dropped.
std::string Expand(const std::string& pattern, const std::string& path)
{
    const auto at = pattern.find("%path%");
    return at == std::string::npos ? pattern : pattern.substr(0, at) + path;
}

TEST(FileCheck, ClassifiesFirstBlockAndGivesTheReason)
{
    ScratchDir dir;
    for (const CheckCase& c : CheckCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path("file.bin");
        // Every case overwrites the same file.bin, so the differing answers can come only from the
        // bytes, not from the name.
        ASSERT_TRUE(WriteFile(path, c.bytes));

        RecordingMessages shown;
        EXPECT_EQ(CheckFile(path, true, shown), c.kind);
        if (*c.message == '\0') {
            EXPECT_TRUE(shown.texts.empty());
        } else {
            ASSERT_EQ(shown.texts.size(), 1u);
            EXPECT_EQ(shown.texts[0], Expand(c.message, path));
        }

        RecordingMessages silent;
        EXPECT_EQ(CheckFile(path, false, silent), c.kind);
        EXPECT_TRUE(silent.texts.empty());

        // The same answer from the leading bytes read through a file already open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<std::uint8_t> leading;
        const LeadingRead read = ReadLeadingBytes(fd, 16 * 1024, leading);
        ::close(fd);
        // The descriptor is closed by now, so this check works from the bytes and the read result;
        // the path is still needed for the message text.
        RecordingMessages again;
        EXPECT_EQ(CheckFileBytes(path, read, leading, true, again), c.kind);
        EXPECT_EQ(again.texts, shown.texts);
    }
}

TEST(FileCheck, LeadingBytesAreTheFilesHeadUpToTheLimit)
{
    ScratchDir dir;
    const std::string path = dir.Path("file.bin");
    // Neighbouring bytes differ, so shifted data shows up: byte 0 is 7, byte 1 is 38, byte 8 is
    // 255 and byte 9 wraps round to 30.
    const auto fileOf = [](std::size_t size) {
        Bytes bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
        return bytes;
    };
    // With a limit of 4096, the first four sizes come back whole and 5000 is cut to 4096. An empty
    // file is a successful read of nothing, not a failure.
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{512}, std::size_t{3000}, std::size_t{5000}}) {
        SCOPED_TRACE(size);
        const Bytes file = fileOf(size);
        ASSERT_TRUE(WriteFile(path, file));
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // Stale content shows that the call replaces the vector rather than appending to it; for
        // size 0 it must end up empty.
        std::vector<std::uint8_t> leading{1, 2, 3};
        EXPECT_EQ(ReadLeadingBytes(fd, 4096, leading), LeadingRead::Read);
        ::close(fd);
        EXPECT_EQ(leading, Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(size, 4096))));
    }

    std::vector<std::uint8_t> leading{1};
    EXPECT_EQ(ReadLeadingBytes(-1, 4096, leading), LeadingRead::OpenFailed);
    EXPECT_TRUE(leading.empty());
    // A folder opens for reading here, but it is no file.
    const int folder = ::open(dir.Path("").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(ReadLeadingBytes(folder, 4096, leading), LeadingRead::OpenFailed);
    ::close(folder);
    // The process's own memory opens, and its first page does not read.
    const int unreadable = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    // Without this, a failed open would pass -1 on and give OpenFailed, hiding the real cause.
    ASSERT_GE(unreadable, 0);
    EXPECT_EQ(ReadLeadingBytes(unreadable, 4096, leading), LeadingRead::ReadFailed);
    ::close(unreadable);
    RecordingMessages silent;
    EXPECT_EQ(CheckFileBytes(dir.Path(""), LeadingRead::ReadFailed, {}, false, silent), WaveFileRefused);
    // Only the read result is handed over here, and the text has neither path nor system reason,
    // unlike the one CheckFile gives for the same failure.
    EXPECT_EQ(silent.texts, std::vector<std::string>{"Failed to load the file."});
}

TEST(FileCheck, MissingFileReportsOpenFailureOnlyWhenAsked)
{
    ScratchDir dir;
    const std::string path = dir.Path("missing.mem");
    RecordingMessages shown, silent;
    EXPECT_EQ(CheckFile(path, true, shown), WaveFileRefused);
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_EQ(shown.texts[0], "Failed to open the file.\n\n" + path + "\n\n" + std::strerror(ENOENT));
    EXPECT_EQ(CheckFile(path, false, silent), WaveFileRefused);
    EXPECT_TRUE(silent.texts.empty());
}

// The flag silences refusals and open failures, but not a read that fails after a successful open.
TEST(FileCheck, ReadFailureIsReportedEvenWhenMessagesAreOff)
{
    // The process's own memory opens for reading, and its first page cannot be read.
    RecordingMessages silent;
    EXPECT_EQ(CheckFile("/proc/self/mem", false, silent), WaveFileRefused);
    ASSERT_EQ(silent.texts.size(), 1u);
    EXPECT_EQ(silent.texts[0], std::string("Failed to load the file.\n\n/proc/self/mem\n\n") + std::strerror(EIO));
}

// Linux lets a folder be opened read-only and fails the read with EISDIR. It is still told as an
// open failure, so it stays silent when messages are off.
TEST(FileCheck, AFolderIsAFileThatCannotBeOpened)
{
    ScratchDir dir;
    const std::string path = dir.Path("");
    RecordingMessages shown, silent;
    EXPECT_EQ(CheckFile(path, true, shown), WaveFileRefused);
    EXPECT_EQ(shown.texts, std::vector<std::string>{"Failed to open the file.\n\n" + path + "\n\n" + std::strerror(EISDIR)});
    EXPECT_EQ(CheckFile(path, false, silent), WaveFileRefused);
    EXPECT_TRUE(silent.texts.empty());
}

// Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so an
// entry point that waited would hang the test instead of failing it.
TEST(FileCheck, APipeIsRefusedWithoutWaiting)
{
    ScratchDir dir;
    const std::string path = dir.Path("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    RecordingMessages silent;
    EXPECT_EQ(CheckFile(path, false, silent), WaveFileRefused);
    TestHost host;
    CQuonDoc doc(host);
    EXPECT_FALSE(doc.MappingWaveFile(path, 0));
    EXPECT_FALSE(ReadWaveSettingFile(doc.Header(0), doc.ViewState(), path, false, silent));
}

TEST(FileCheck, WaveFileFunctionAndMode)
{
    ScratchDir dir;
    const std::string path = dir.Path("f.bin");
    // A marker value, to tell a mode that was written from one left alone.
    std::string mode = "unchanged";

    ASSERT_TRUE(WriteFile(path, BlockBuilder("HW").Cell(4, "RMS_REC").Cell(15, "NORMAL").bytes()));
    EXPECT_EQ(GetWaveFileFunction(path, mode), "RMS_REC");
    EXPECT_EQ(mode, "NORMAL");

    ASSERT_TRUE(WriteFile(path, BlockBuilder("TAVIK6110").Text(17, "REC").bytes()));
    EXPECT_EQ(GetWaveFileFunction(path, mode), "REC");
    // The mode still held NORMAL from the call before, so a header without one must clear it.
    EXPECT_EQ(mode, "");

    mode = "unchanged";
    EXPECT_EQ(GetWaveFileFunction(dir.Path("none"), mode), "");
    // A file that cannot be opened gives an empty function and leaves the caller's mode untouched.
    EXPECT_EQ(mode, "unchanged");
}

}  // namespace
}  // namespace quon::test
