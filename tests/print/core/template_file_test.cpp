/*
 * Loads page templates from disk and checks what comes back. A test puts a file, a pipe or nothing
 * at a path in its own folder, then looks at the return value, the error code and the recorded
 * messages together, since a failure is told either by a message or by a code. Loading and
 * AnalyzeTemplate are separate steps, so a load may succeed on text that the analysis then
 * rejects.
 */
#include "print/core/page_template.h"
#include "print/core/select_template.h"

#include "tests/support/recording_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace quon {
namespace {

namespace fs = std::filesystem;

class TemplateFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("quon_tpl_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps CR LF and NUL bytes as given. The temporary stream is closed at the end of
    // its statement, so the bytes are in the file before the path is returned.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    fs::path dir_;
    CPageTemplate tpl_;
    test::RecordingMessages messages_;
    // Starts at a value other than 0, so a check for 0 passes only if the load stored its code.
    int error_ = -1;
};

TEST_F(TemplateFile, ReadsTheWholeFileAsTheText)
{
    const std::string text = "ORIENTATION PORTRAIT\r\nVTGRAPH\r\nBEGIN\r\nFRAME 1000,1000,20000,10000\r\nEND\r\n";
    ASSERT_TRUE(tpl_.LoadTemplateFile(Write("a.hpt", text), messages_, error_));
    EXPECT_EQ(error_, 0);
    EXPECT_TRUE(messages_.texts.empty());
    EXPECT_EQ(tpl_.Text(), text);
    ASSERT_TRUE(tpl_.AnalyzeTemplate());
    EXPECT_TRUE(tpl_.IsPortraitTemplate());
    EXPECT_EQ(tpl_.UnionRect(), (TemplateRect{1000, 1000, 20000, 10000}));
}

TEST_F(TemplateFile, NulEndsTheText)
{
    // The NUL is added as a character, because a literal with a NUL inside would be cut there on
    // conversion to std::string.
    const std::string bytes =
        std::string("VTGRAPH\nBEGIN\nFRAME 1,1,9,9\nEND\n") + '\0' + "XYGRAPH\nBEGIN\nFRAME 1,1,9,9\nEND\n";
    ASSERT_TRUE(tpl_.LoadTemplateFile(Write("nul.hpt", bytes), messages_, error_));
    EXPECT_EQ(tpl_.Text(), "VTGRAPH\nBEGIN\nFRAME 1,1,9,9\nEND\n");
    ASSERT_TRUE(tpl_.AnalyzeTemplate());
    EXPECT_EQ(tpl_.XyBlockCount(), 0);
}

TEST_F(TemplateFile, EmptyFileLoadsButIsNoTemplate)
{
    ASSERT_TRUE(tpl_.LoadTemplateFile(Write("empty.hpt", ""), messages_, error_));
    // HasText tells loaded from not loaded, not empty from filled.
    EXPECT_TRUE(tpl_.HasText());
    EXPECT_FALSE(tpl_.AnalyzeTemplate());
}

TEST_F(TemplateFile, MissingFileIsReportedByName)
{
    const std::string path = (dir_ / "missing.hpt").string();
    // An earlier template is in place, so the last check shows that a failed load drops it.
    tpl_.SetText("VTGRAPH\nBEGIN\nFRAME 1,1,9,9\nEND\n");
    EXPECT_FALSE(tpl_.LoadTemplateFile(path, messages_, error_));
    // The message has already told the failure, so the code stays at none; only the return value
    // marks the load as failed.
    EXPECT_EQ(error_, PrintErrorNone);
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_TRUE(messages_.texts[0].starts_with("Failed to open the file.\n\n" + path)) << messages_.texts[0];
    EXPECT_FALSE(tpl_.HasText());
}

TEST_F(TemplateFile, ReadErrorIsReportedByNameAndLeavesNoText)
{
    // A folder opens for reading here but cannot be read.
    const std::string path = dir_.string();
    EXPECT_FALSE(tpl_.LoadTemplateFile(path, messages_, error_));
    EXPECT_EQ(error_, PrintErrorNone);
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_TRUE(messages_.texts[0].starts_with("Failed to load the file.\n\n" + path)) << messages_.texts[0];
    EXPECT_FALSE(tpl_.HasText());
}

TEST_F(TemplateFile, HugeFileIsRefusedAsAFileAccessError)
{
    // Sparse, so the test costs no disk: a template this size is surely not one, and is never allocated.
    const std::string path = Write("huge.hpt", "VTGRAPH\n");
    // 5 GiB does not fit in 32 bits, hence the 64-bit literal.
    fs::resize_file(path, 5ull << 30);
    EXPECT_FALSE(tpl_.LoadTemplateFile(path, messages_, error_));
    EXPECT_EQ(error_, PrintErrorFileAccess);
    EXPECT_TRUE(messages_.texts.empty());
    EXPECT_FALSE(tpl_.HasText());

    // The limit is inclusive: exactly kMaxFileSize bytes load, and the same file grown by one byte
    // is refused.
    const std::string atLimit = Write("limit.hpt", std::string(CPageTemplate::kMaxFileSize, 'x'));
    EXPECT_TRUE(tpl_.LoadTemplateFile(atLimit, messages_, error_));
    fs::resize_file(atLimit, CPageTemplate::kMaxFileSize + 1);
    EXPECT_FALSE(tpl_.LoadTemplateFile(atLimit, messages_, error_));
    EXPECT_EQ(error_, PrintErrorFileAccess);
}

TEST_F(TemplateFile, PipeWithoutWriterDoesNotHang)
{
    const std::string path = (dir_ / "pipe.hpt").string();
    // Opening a pipe for reading normally waits for a writer; the load must return with an empty
    // text instead.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_TRUE(tpl_.LoadTemplateFile(path, messages_, error_));
    EXPECT_EQ(tpl_.Text(), "");
    EXPECT_FALSE(tpl_.AnalyzeTemplate());
}

TEST_F(TemplateFile, SelectedFileOverridesTheBuiltInChoice)
{
    const std::string text = "XYGRAPH\nBEGIN\nFRAME 1,1,9,9\nEND\n";
    TemplateSelection s;
    s.useTemplateFile = true;
    s.templateFilePath = Write("mine.hpt", text);
    // Neither index field nor the third argument may change which text is loaded while
    // useTemplateFile is set.
    for (int index : {0, 4, 11}) {
        s.prtTemplate = index;
        s.prtTemplateXY = index;
        ASSERT_TRUE(SelectTemplate(tpl_, s, 1, messages_, error_));
        EXPECT_EQ(tpl_.Text(), text);
        ASSERT_TRUE(SelectTemplate(tpl_, s, 2, messages_, error_));
        EXPECT_EQ(tpl_.Text(), text);
    }
    s.templateFilePath = (dir_ / "gone.hpt").string();
    EXPECT_FALSE(SelectTemplate(tpl_, s, 1, messages_, error_));
    EXPECT_EQ(error_, PrintErrorNone);
    // Counts over the whole test, so the six selections before this one must have reported
    // nothing.
    EXPECT_EQ(messages_.texts.size(), 1u);
}

}  // namespace
}  // namespace quon
