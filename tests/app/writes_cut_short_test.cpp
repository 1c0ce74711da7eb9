// A write into a file in place (another user's file, a file with a second name) cut short by a kill or a
// power cut: the run's own folder, in the temporary folder, is gone after a power cut, and the start put
// nothing back and said nothing. It finds the write in the user's record, puts the file back and says which
// file it put back and from what, in a box at the start; a recovery before a later write says so too.
#include "app/app_wave_child_frame.h"
#include "app/quon_app.h"
#include "common/in_place_write.h"
#include "common/in_place_write_record.h"
#include "common/replace_file.h"
#include "support/app_fixture.h"
#include "support/scoped_switch.h"
#include "frame_fixture.h"
#include "views/wave/wave_view.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <sys/stat.h>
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
    // folder finds it, and once that write is over it is put back.
    CReplaceFile notes;
    ASSERT_TRUE(notes.Create(Path("notes.csv")) && notes.Write("notes\n") && notes.Close());
    EXPECT_TRUE(messages.texts.empty());
    app->OnIdle();
    EXPECT_TRUE(Contents(target) == old);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find(target + "\n\n"), std::string::npos) << messages.texts[0];
}

// The put-back's sync of the file it put back: whether the window thread answered meanwhile.
std::atomic<ino_t> putBackFile{0};
std::atomic<int> windowAnswered{-1};
void AskTheWindowAtThePutBacksSync(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_ino != putBackFile.load() || windowAnswered.load() != -1)
        return;
    auto answered = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(qApp, [answered] { *answered = true; }, Qt::QueuedConnection);
    for (int waited = 0; !*answered && waited < 30000; waited += 10)
        QThread::msleep(10);
    windowAnswered = *answered ? 1 : 0;
}

// A close writes the recording's view settings beside it; that write found a write cut short into another
// file of the folder and put it back there and then, on the window thread, for as long as its copy took.
// It is put back behind the progress window off the window thread, which keeps answering, and said.
TEST_F(WritesCutShort, APutBackThatACloseFindsKeepsTheWindowAnswering)
{
    ASSERT_TRUE(StartActive());
    SaveKilledPartWay();
    const std::string torn = Contents(target);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    putBackFile = st.st_ino;
    windowAnswered = -1;
    ASSERT_TRUE(app->OpenDocumentFile(WriteSmallRecording(Path("A0001.MEM"))));
    const QPointer<QMdiSubWindow> window(frame->GetMdiArea()->subWindowList().back());
    auto* child = dynamic_cast<CAppWaveChildFrame*>(window.data());
    ASSERT_NE(child, nullptr);
    CWaveView* view = child->GetPaneView(0);
    ASSERT_TRUE(view && QTest::qWaitFor([view] { return view->IsImageValid(); }));
    CInPlaceWrite::SetSyncProbe(AskTheWindowAtThePutBacksSync);
    ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QStringLiteral("&Window/Cl&ose")));
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }));
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("A0001_MEM.HPS")));
    EXPECT_EQ(Contents(target), torn) << "put back by the close";
    app->OnIdle();
    CInPlaceWrite::SetSyncProbe(nullptr);
    EXPECT_EQ(windowAnswered.load(), 1);
    EXPECT_EQ(Contents(target), old);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find(target + "\n\n"), std::string::npos) << messages.texts[0];
}

}  // namespace
}  // namespace quon::test::writes_cut_short
