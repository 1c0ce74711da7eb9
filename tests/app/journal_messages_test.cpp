// What the user is told of header journals in the running program: a file under the recording's undo
// journal name that the open left unused, a header save refused because every name for its journal is
// taken, and a journal record folder the program may not use. Each used to go unsaid, or said "File exists"
// only, or only on the standard error.
#include "document/quon_doc.h"
#include "formats/header_journal.h"
#include "formats/header_rewriter.h"
#include "formats/journal_record.h"
#include "platform/command_ids.h"
#include "resources/string_table.h"
#include "settings/channel_settings_dlg.h"
#include "settings/comment_edit.h"
#include "support/app_fixture.h"
#include "support/modal_dialog.h"
#include "save_commands.h"
#include "support/recording_builder.h"
#include "support/scoped_switch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quon::test {
namespace {

std::string RecordingText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class JournalMessagesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        recording = Path("A0001.MEM");
        Recording6121 spec;
        spec.records = {{100, -100}, {200, -200}, {300, -300}};
        ASSERT_TRUE(WriteFile(recording, Make6121(spec).Build()));
    }

    bool StartOnTheRecording()
    {
        return Start({recording}, [this](AppParts& parts) {
            parts.runChannelSettings = MakeChannelSettingsRunner(profile, dir.path().toStdString() + "/");
        }) && WindowOf(recording);
    }

    // Channel 1's comment typed in the channel settings (Ctrl+H) and OK, then "Save Waveform File",
    // answered OK; false when either did not come.
    bool EditAndSave(const QString& comment)
    {
        return Edit(comment) && Save();
    }

    bool Edit(const QString& comment) { return EditChannelComment(frame, comment); }

    bool Save()
    {
        frame->UpdateCommandUI();
        QAction* save = frame->Action(ID_OVERWRITE);
        if (!save || !save->isEnabled())
            return false;
        save->trigger();
        return true;
    }

    std::string recording;
};

// A file under the recording's journal name that the program may not take as the user's journal (a save's
// journal opened to others, or another user's file in a shared folder): the open left a header that may be
// half saved without a word. It is named once, at the open, with why; a journal of the user's own is used
// and not named.
TEST_F(JournalMessagesTest, AnOpenNamesTheUndoJournalItDidNotUseAndWhy)
{
    struct Case {
        const char* name;
        bool anotherUser;
        mode_t mode;
        const char* why;  // empty: nothing is told
    };
    const Case cases[] = {
        {"the user's own, writable by all", false, 0666,
         "Others may read or write it (mode 0666). If it is yours, make it private (chmod 600) and open the file "
         "again."},
        {"another user's", true, 0600,
         "It belongs to another user (user ID 4242): ask that user or the administrator to look at it."},
        {"the user's own and private (damaged: discarded)", false, 0600, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUser && ::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        const std::string journal = HeaderJournalPath(recording);
        ASSERT_TRUE(WriteFile(journal, Bytes(600, 0x5A)));
        ASSERT_EQ(::chmod(journal.c_str(), c.mode), 0);
        if (c.anotherUser) {
            ASSERT_EQ(::chown(journal.c_str(), 4242, 4243), 0);
        }
        messages.texts.clear();

        ASSERT_TRUE(StartOnTheRecording());
        if (*c.why == '\0') {
            EXPECT_EQ(messages.texts, std::vector<std::string>{});
        } else {
            EXPECT_EQ(messages.texts, std::vector<std::string>{std::string(kUnusedJournalText) + "\n\n" + journal +
                                                               "\n" + c.why + "\n\n" + recording});
            EXPECT_EQ(messages.icons, std::vector<MsgIcon>{MsgIcon::Warning});
        }
        StopApp(app, frame, profile);
        frame = nullptr;
        messages.icons.clear();
        std::filesystem::remove(journal);
    }
}

// Every name the journal of a header save may take is held by something the program may not use or remove:
// the save was refused with "File exists" under the recording's path, naming none of them.
TEST_F(JournalMessagesTest, ASaveRefusedForEveryJournalNameTakenNamesTheFilesThatHoldThem)
{
    ASSERT_TRUE(StartOnTheRecording());
    const std::string before = RecordingText(recording);
    const std::string journal = HeaderJournalPath(recording);
    const std::string stem = journal.substr(0, journal.size() - std::string(".hdrjournal").size());
    const std::vector<std::string> names = {journal, stem + ".1.hdrjournal", stem + ".2.hdrjournal",
                                            stem + ".3.hdrjournal", stem + ".4.hdrjournal"};
    for (const std::string& name : names) {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(name)));
        ASSERT_TRUE(WriteFile(name + "/keep", Bytes{'k'}));
    }
    messages.texts.clear();

    ASSERT_TRUE(EditAndSave(QStringLiteral("saved")));
    std::string expected = LoadString(20120) + "\n\n" + recording + "\n\n" + kJournalNamesTakenText;
    for (const std::string& name : names)
        expected += "\n" + name;
    expected += "\n\n" + std::string(kJournalNamesTakenAdvice);
    ASSERT_EQ(messages.texts.size(), 2u);  // the question, then why the save failed
    EXPECT_EQ(messages.texts[1], expected);
    EXPECT_EQ(RecordingText(recording), before);
}

// The journal record's folder is writable by others: no record is kept, and the user, who may lose the
// undo of a save cut short through another name of the file, was told only on the standard error. Told
// once, at the first header save, with the folder and what to do; the save itself goes on.
TEST_F(JournalMessagesTest, ARecordFolderTheProgramMayNotUseIsToldOnceAtTheFirstHeaderSave)
{
    const std::string folder = Path("state/quonview");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const ScopedSwitch<std::string> record(SetJournalRecordPath, folder + "/header-journals");
    ASSERT_TRUE(StartOnTheRecording());
    EXPECT_EQ(messages.texts, std::vector<std::string>{});

    ASSERT_TRUE(EditAndSave(QStringLiteral("first")));
    ASSERT_EQ(messages.texts.size(), 2u);  // the question, then the folder
    EXPECT_EQ(messages.texts[1], std::string(kJournalRecordRefusedText) + "\n\n" + folder + "\n\n" +
                                     kJournalRecordRefusedAdvice);
    EXPECT_NE(RecordingText(recording).find("first"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder + "/header-journals"));

    // The save again, which finds the folder as it was.
    ASSERT_TRUE(Save());
    EXPECT_EQ(messages.texts.size(), 3u);  // the question only
}

}  // namespace
}  // namespace quon::test
