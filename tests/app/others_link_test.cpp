// Another user's symbolic link under a name the program writes: in a folder others may write, user B makes
// the view settings' name of A's recording, or the name A converts onto, a link to a private file of A's, and
// A's closing window or conversion replaced that file. Such a link is neither followed nor replaced: the
// conversion says whose link it is, the view settings are skipped with that reason in the log. A link of
// the user's own still leads the write to its file.
#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "document/quon_doc.h"
#include "frame_fixture.h"
#include "save_commands.h"
#include "support/app_fixture.h"
#include "support/recording_builder.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quon::test {
namespace {

std::string ContentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr char kPrivateNotes[] = "the user's private notes\n";

class OthersLinkTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's can be made only by root";
        ASSERT_TRUE(StartActive());
    }
    // A private file of the user's, and a link to it under `name` owned by `owner`.
    void PlantLink(const std::string& name, uid_t owner)
    {
        std::filesystem::remove(Path("notes.txt"));
        std::ofstream(Path("notes.txt"), std::ios::binary) << kPrivateNotes;
        ASSERT_EQ(::chmod(Path("notes.txt").c_str(), 0600), 0);
        std::filesystem::remove(Path(name));
        std::filesystem::create_symlink("notes.txt", Path(name));
        ASSERT_EQ(::lchown(Path(name).c_str(), owner, owner), 0);
    }
    // Whether `name` is still the link to the notes.
    bool LinkStands(const std::string& name) const
    {
        std::error_code error;
        return std::filesystem::is_symlink(Path(name), error) && std::filesystem::read_symlink(Path(name), error) == "notes.txt";
    }
};

TEST_F(OthersLinkTest, AnotherUsersLinkUnderTheViewSettingsNameIsLeftAlone)
{
    ASSERT_TRUE(app->Settings().AutoSaveSetting);
    struct Case {
        const char* what;
        uid_t owner;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link", 4242, false},
        {"the user's own link", ::geteuid(), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string recording = WriteSmallRecording(Path("A000" + std::to_string(++n) + ".MEM"));
        const std::string settings = CQuonDoc::MakeSettingsFileName(recording);
        const std::string name = std::filesystem::path(settings).filename().string();
        PlantLink(name, c.owner);
        ASSERT_TRUE(app->OpenDocumentFile(recording));
        const QPointer<QMdiSubWindow> window(frame->GetMdiArea()->subWindowList().back());
        auto* child = dynamic_cast<CAppWaveChildFrame*>(window.data());
        ASSERT_NE(child, nullptr);
        CWaveView* view = child->GetPaneView(0);
        ASSERT_TRUE(view && QTest::qWaitFor([view] { return view->IsImageValid(); }));
        messages.texts.clear();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QStringLiteral("&Window/Cl&ose")));
        const bool closed = QTest::qWaitFor([&window] { return window.isNull(); });
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(closed);
        EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
        EXPECT_TRUE(LinkStands(name));
        if (c.followed) {
            EXPECT_TRUE(ContentOf(Path("notes.txt")) != kPrivateNotes) << "the link was not followed";
            EXPECT_EQ(log.find(name), std::string::npos) << log;
        } else {
            EXPECT_TRUE(ContentOf(Path("notes.txt")) == kPrivateNotes) << "the private file was written";
            EXPECT_NE(log.find(settings), std::string::npos) << log;
            EXPECT_NE(log.find("uid 4242"), std::string::npos) << log;
        }
    }
}

TEST_F(OthersLinkTest, AConversionOrTemplateOntoAnotherUsersLinkSaysWhoseLinkItIs)
{
    CWaveView* view = OpenForSaves(*app, *frame, Path("A0001.MEM"), dir.path().toStdString());
    ASSERT_NE(view, nullptr);
    for (const SaveCommand& c : ConversionAndTemplateSaves(frame)) {
        for (const bool others : {true, false}) {
            SCOPED_TRACE(std::string(c.command) + (others ? ", another user's link" : ", the user's own link"));
            const std::string name = std::string("team") + c.extension;
            PlantLink(name, others ? 4242 : ::geteuid());
            // The dialog refused before leaves the keys nowhere until the main window is active again.
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
            messages.texts.clear();
            std::vector<std::string> questions;
            ASSERT_TRUE(SaveUnderName(frame, view, c, name, QMessageBox::Yes, questions));
            if (!others) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return ContentOf(Path("notes.txt")) != kPrivateNotes; }));
            }
            EXPECT_TRUE(LinkStands(name));
            if (others) {
                EXPECT_TRUE(ContentOf(Path("notes.txt")) == kPrivateNotes) << "the private file was written";
                ASSERT_EQ(messages.texts.size(), 1u);
                EXPECT_NE(messages.texts.front().find(Path(name)), std::string::npos) << messages.texts.front();
                EXPECT_NE(messages.texts.front().find("uid 4242"), std::string::npos) << messages.texts.front();
            } else {
                EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
            }
        }
    }
}

}  // namespace
}  // namespace quon::test
