/*
 * Checks a document's header rewrite on a synthetic recording: the new title must show in the open
 * mapping, a file altered behind the document must stay as it is, and a rewrite cut short must be
 * undone by the next open. Each test works in its own scratch folder and changes the title through
 * Header(0) before rewriting. The title is held in two blocks, so a rewrite stopped between its
 * steps leaves the file part new.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/quon_doc.h"
#include "document_fixture.h"
#include "formats/header_journal.h"

namespace quon::test {
namespace {

// A 6121 "MEM" recording titled "OLD TITLE": first block, two "HC", one "HL", "HS", "HPF6121_1" (block 5)
// and "HPV6121_11".
Bytes TitledRecording()
{
    Recording6121 spec;
    spec.title = "OLD TITLE";
    spec.records = {{1, 2}, {3, 4}};
    return Make6121(spec).Build();
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The header bytes as the document's mapping shows them.
std::string Mapped(const CQuonDoc& doc, std::size_t offset, std::size_t n)
{
    // Stepping back from the first sample by its data offset gives the start of the mapped file.
    // The document must be open, and offset + n must lie within the mapping.
    const std::uint8_t* base = doc.GetSampleData(0) - doc.GetDataOffset(0);
    return std::string(reinterpret_cast<const char*>(base) + offset, n);
}

TEST(DocumentHeaderRewrite, TheMappingShowsTheNewHeaderAtOnce)
{
    ScratchDir dir;
    TestHost host;
    const std::string path = dir.Path("A0001.MEM");
    ASSERT_TRUE(WriteFile(path, TitledRecording()));
    CQuonDoc doc(host);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(Mapped(doc, 348, 9), "OLD TITLE");

    doc.Header(0).Title = "NEW";
    ASSERT_TRUE(doc.RewriteHeader());
    // The field is 40 characters padded with spaces, then a NUL: 3 + 37 + 1 = 41 bytes, so no tail
    // of the longer old title remains.
    EXPECT_EQ(Mapped(doc, 348, 41), "NEW" + std::string(37, ' ') + '\0');
    EXPECT_EQ(Mapped(doc, 5 * 512 + 77, 41), "NEW" + std::string(37, ' ') + '\0');
    // Again while the document stays open.
    doc.Header(0).Title = "AGAIN";
    ASSERT_TRUE(doc.RewriteHeader());
    EXPECT_EQ(Mapped(doc, 348, 6), "AGAIN ");
    EXPECT_TRUE(host.messages.texts.empty());
    doc.OnCloseDocument();
    EXPECT_FALSE(doc.RewriteHeader());
}

TEST(DocumentHeaderRewrite, ARecordingChangedSinceOpeningIsNotWritten)
{
    ScratchDir dir;
    TestHost host;
    const std::string path = dir.Path("A0001.MEM");
    ASSERT_TRUE(WriteFile(path, TitledRecording()));
    CQuonDoc doc(host);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Byte 812 is in the second block, away from the title, and overwriting it keeps the
        // file's length. The stream's scope ends before the file is read again, so the change is
        // on disk by then.
        f.seekp(512 + 300);
        f.put('!');
    }
    const Bytes before = ReadAll(path);
    doc.Header(0).Title = "NEW";
    EXPECT_FALSE(doc.RewriteHeader());
    EXPECT_EQ(ReadAll(path), before);
    doc.OnCloseDocument();
}

TEST(DocumentHeaderRewrite, OpeningRollsBackAnInterruptedRewrite)
{
    ScratchDir dir;
    TestHost host;
    const std::string path = dir.Path("A0001.MEM");
    const Bytes old = TitledRecording();
    ASSERT_TRUE(WriteFile(path, old));
    {
        CQuonDoc doc(host);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        CWaveHeadInfo& head = doc.Header(0);
        head.Title = "NEW";
        HeaderFingerprint fingerprint = TakeHeaderFingerprint(head, old);
        // Returning true stops the rewrite right after the first block, which stands in for a
        // crash.
        const auto crash = [](RewriteStep step) { return step == RewriteStep::FirstBlockWritten; };
        ASSERT_FALSE(RewriteWaveFileHeader(head, path, fingerprint, nullptr, crash));
        doc.OnCloseDocument();
    }
    // Proves the file really was left changed; otherwise the rollback checks below would pass
    // without any rollback.
    ASSERT_NE(ReadAll(path), old);
    CQuonDoc doc(host);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_FALSE(std::filesystem::exists(HeaderJournalPath(path)));
    EXPECT_EQ(Mapped(doc, 348, 9), "OLD TITLE");
    doc.OnCloseDocument();
}

}  // namespace
}  // namespace quon::test
