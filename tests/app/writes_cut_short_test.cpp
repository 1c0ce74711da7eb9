// A write into a file in place (another user's file, a file with a second name) cut short by a kill or a
// power cut: the run's own folder, in the temporary folder, is gone after a power cut, and the start put
// nothing back and said nothing. It finds the write in the user's record, puts the file back and says which
// file it put back and from what, in a box at the start; a recovery before a later write says so too.
#include "app/quon_app.h"
#include "common/in_place_write.h"
#include "common/in_place_write_record.h"
#include "common/replace_file.h"
#include "support/app_fixture.h"
#include "support/scoped_switch.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace quon::test::writes_cut_short {
namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WritesCutShort : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        target = Path("team.csv");
        std::ofstream(target, std::ios::binary) << old;
        std::filesystem::create_hard_link(target, Path("other.csv"));
        TakeInPlaceWriteNotices();
    }

    // The save of the new content into team.csv, killed once part of it went into the file.
    void SaveKilledPartWay()
    {
        const pid_t child = ::fork();
        if (child == 0) {
            CInPlaceWrite::SetProbe([](CInPlaceWrite::Step step) {
                if (step == CInPlaceWrite::Step::PartWritten)
                    ::raise(SIGKILL);
            });
            CReplaceFile file;
            if (file.Create(target) && file.Write(fresh))
                file.Close();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_NE(Contents(target), old);
    }

    const std::string old = "old," + std::string(20000, 'o') + "\n";
    const std::string fresh = "new," + std::string(60000, 'n') + "\n";
    std::string target;
    ScopedSwitch<std::string> record{SetInPlaceWriteRecordPath, Path("state/quonview/in-place-writes")};
};

TEST_F(WritesCutShort, TheStartPutsTheFileBackAndSaysSo)
{
    SaveKilledPartWay();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Contents(target), old);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].rfind(target + "\n\n", 0), 0u) << messages.texts[0];
    EXPECT_NE(messages.texts[0].find("was put back from the copy kept beside it,\n" + Path(".team.csv.")), std::string::npos)
        << messages.texts[0];
    EXPECT_EQ(ReadInPlaceWriteRecord(), std::vector<std::string>{});
}

TEST_F(WritesCutShort, ARecoveryBeforeALaterWriteIsToldOnceTheWriteIsOver)
{
    ASSERT_TRUE(Start());
    SaveKilledPartWay();
    // Another program of the user's (the record is read at the start only): the next write into the
    // folder puts it back.
    CReplaceFile notes;
    ASSERT_TRUE(notes.Create(Path("notes.csv")) && notes.Write("notes\n") && notes.Close());
    EXPECT_EQ(Contents(target), old);
    EXPECT_TRUE(messages.texts.empty());
    app->OnIdle();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find(target + "\n\n"), std::string::npos) << messages.texts[0];
}

}  // namespace
}  // namespace quon::test::writes_cut_short
