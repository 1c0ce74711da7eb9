// A recording opened from the command line, as a user opens one, with a file beside it under its header
// journal's name that the user did not write as the program writes journals: another user's (in a folder
// others may create files in) or one of the user's own that others may write. The open used to roll such a
// journal back into the header, so that whoever could write beside the recording chose its title.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "document/quon_doc.h"
#include "formats/header_journal.h"
#include "formats/wave_head_info.h"
#include "frame_fixture.h"
#include "support/recording_builder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace quon::test {
namespace {

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A journal for the recording's first block in the present layout, with the file's device and inode:
// its "old" bytes put "EVIL new title" where the title is, its "new" bytes differ from the file in one byte.
bool WriteEvilJournal(const std::string& recording, const std::string& title, std::string& journalPath)
{
    const Bytes bytes = ReadBytes(recording);
    const auto at = std::search(bytes.begin(), bytes.begin() + kHeaderBlockSize, title.begin(), title.end());
    if (bytes.size() < 2 * kHeaderBlockSize || at == bytes.begin() + kHeaderBlockSize)
        return false;
    const std::string evil = "EVIL new title";
    JournalBlock block;
    block.Index = 0;
    std::copy_n(bytes.begin(), kHeaderBlockSize, block.Old.begin());
    std::copy_n(bytes.begin(), kHeaderBlockSize, block.New.begin());
    std::copy(evil.begin(), evil.end(), block.Old.begin() + (at - bytes.begin()));
    const std::size_t flip = block.Old[0] == block.New[0] ? 0 : kHeaderBlockSize - 1;
    block.New[flip] ^= 0x01;
    HeaderJournal journal;
    journal.FileSize = bytes.size();
    journal.BlockCount = 1;
    journal.OldHash = HashHeaderBytes(block.Old);
    journal.Blocks.push_back(block);
    return WriteHeaderJournal(recording, journal, &journalPath);
}

class ForeignJournalOpen : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }

    bool Start(const std::string& path)
    {
        return StartApp(m_app, ProgramParts(m_profile, m_messages, m_print), {path});
    }

    void Stop()
    {
        if (!m_app)
            return;
        if (auto* frame = static_cast<CMainFrame*>(m_app->GetMainFrame())) {
            m_profile.WriteInt("Main", "ConfirmExit", 0);
            frame->GetMdiArea()->closeAllSubWindows();
            frame->close();
        }
        m_app->ExitInstance();
        m_app.reset();
    }

    // The title of the header the one open window shows; empty when there is no such window.
    std::string ShownTitle() const
    {
        const auto windows = static_cast<CMainFrame*>(m_app->GetMainFrame())->GetMdiArea()->subWindowList();
        if (windows.size() != 1)
            return {};
        auto* child = dynamic_cast<IDocumentFrame*>(windows[0]);
        CQuonDoc* doc = child ? child->GetDocument().GetQuonDoc() : nullptr;
        return doc ? doc->Header(0).GetTitle() : std::string();
    }

    QTemporaryDir m_dir;
    MemoryProfile m_profile;
    ScriptedMessages m_messages;
    Log m_log;
    FakePrtGraph m_print{m_log};
    std::unique_ptr<CQuonApp> m_app;
};

TEST_F(ForeignJournalOpen, TheHeaderStaysAsItIsAndTheFileStaysWhereItIs)
{
    struct Case {
        const char* name;
        bool anotherUser;  // else the user's own, writable by all
    };
    const Case cases[] = {
        {"the user's own, writable by all", false},
        {"another user's (uid 4242)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUser && ::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        const std::string path = m_dir.filePath(c.anotherUser ? "B0001.MEM" : "A0001.MEM").toStdString();
        Recording6121 spec;
        spec.title = "GOOD TITLE";
        spec.records = {{100, -100}, {200, -200}, {300, -300}};
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        const Bytes before = ReadBytes(path);
        std::string journal;
        ASSERT_TRUE(WriteEvilJournal(path, spec.title, journal));
        ASSERT_EQ(c.anotherUser ? ::chown(journal.c_str(), 4242, 4242) : ::chmod(journal.c_str(), 0666), 0);
        const Bytes planted = ReadBytes(journal);

        ASSERT_TRUE(Start(path));
        EXPECT_EQ(ShownTitle(), "GOOD TITLE");
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(ReadBytes(journal), planted);
        Stop();
    }
}

}  // namespace
}  // namespace quon::test
