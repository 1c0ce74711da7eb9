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
#include "support/unfit_journal.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <filesystem>
#include <functional>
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

// A file under the recording's journal name that the open did not use: not one the program may take as the
// user's journal (a save's journal opened to others, another user's file in a shared folder, a link, a
// FIFO, a folder), the user's journal of another file, or one the file does not fit. The open left a header
// that may be half saved, without a word for the last two; a link, a FIFO or a folder was said to "belong
// to another user", the user named by number only. It is named once, at the open, with what it is, whose,
// and why; a journal of the user's own is used and not named.
TEST_F(JournalMessagesTest, AnOpenNamesTheUndoJournalItDidNotUseAndWhy)
{
    const passwd* nobody = ::getpwnam("nobody");
    struct Case {
        const char* name;
        std::function<void(const std::string& journal)> put;
        std::string why;  // empty: nothing is told
        bool asRoot = false;
    };
    const std::vector<Case> cases = {
        {"the user's own, writable by all",
         [](const std::string& journal) {
             ASSERT_TRUE(WriteFile(journal, Bytes(600, 0x5A)));
             ASSERT_EQ(::chmod(journal.c_str(), 0666), 0);
         },
         "Others may read or write it (mode 0666). If it is yours, make it private (chmod 600) and open the file "
         "again."},
        {"the user's own and private (damaged: discarded)",
         [](const std::string& journal) {
             ASSERT_TRUE(WriteFile(journal, Bytes(600, 0x5A)));
             ASSERT_EQ(::chmod(journal.c_str(), 0600), 0);
         },
         ""},
        {"a named pipe of the user's",
         [](const std::string& journal) { ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0); },
         "It is a named pipe (FIFO) of yours, not an undo journal."},
        {"the user's journal of another file",
         [this](const std::string& journal) {
             const std::string other = Path("B0001.MEM");
             ASSERT_TRUE(WriteFile(other, Bytes(2048, 0)));
             const std::string written = WriteJournalNoFileFits(other);
             ASSERT_FALSE(written.empty());
             ASSERT_EQ(std::rename(written.c_str(), journal.c_str()), 0);
         },
         "It is your undo journal of another file, B0001.MEM, and was left as it is. If a header save of that file "
         "was cut short, put the journal beside it under that file's name followed by .hdrjournal, and open that "
         "file."},
        {"the user's journal that the file does not fit",
         [this](const std::string& journal) { ASSERT_EQ(WriteJournalNoFileFits(recording), journal); },
         "It is your undo journal of this file's name, but the file is not as that save left it (it was changed "
         "since, or the journal is another file's), so it was left as it is. If the file is as it should be, "
         "remove the journal."},
        {"another user's file",
         [](const std::string& journal) {
             ASSERT_TRUE(WriteFile(journal, Bytes(600, 0x5A)));
             ASSERT_EQ(::chown(journal.c_str(), 4242, 4243), 0);
         },
         "It is a file of another user (user ID 4242): ask that user or the administrator to look at it.", true},
        {"another user's folder",
         [](const std::string& journal) {
             ASSERT_EQ(::mkdir(journal.c_str(), 0700), 0);
             ASSERT_EQ(::chown(journal.c_str(), 4242, 4243), 0);
         },
         "It is a folder of another user (user ID 4242): ask that user or the administrator to look at it.", true},
        {"a link of a user the system names",
         [nobody](const std::string& journal) {
             ASSERT_EQ(::symlink("/nonexistent", journal.c_str()), 0);
             ASSERT_EQ(::lchown(journal.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
         },
         nobody ? "It is a symbolic link of another user (nobody, user ID " + std::to_string(nobody->pw_uid) +
                      "): ask that user or the administrator to look at it."
                : std::string(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRoot && ::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        if (c.asRoot && c.why.empty())
            GTEST_SKIP() << "the system names no user \"nobody\"";
        const std::string journal = HeaderJournalPath(recording);
        c.put(journal);
        messages.texts.clear();

        ASSERT_TRUE(StartOnTheRecording());
        if (c.why.empty()) {
            EXPECT_EQ(messages.texts, std::vector<std::string>{});
        } else {
            EXPECT_EQ(messages.texts, std::vector<std::string>{std::string(kUnusedJournalText) + "\n\n" + journal +
                                                               "\n" + c.why + "\n\n" + recording});
            EXPECT_EQ(messages.icons, std::vector<MsgIcon>{MsgIcon::Warning});
        }
        StopApp(app, frame, profile);
        frame = nullptr;
        messages.icons.clear();
        std::filesystem::remove_all(journal);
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
