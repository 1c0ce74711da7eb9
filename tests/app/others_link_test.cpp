// Another user's symbolic link under a name the program writes: in a folder others may write, user B makes
// the view settings' name of A's recording, or the name A converts onto, a link to a private file of A's, and
// A's closing window or conversion replaced that file; B's link in B's own folder (a group's folder that A
// writes into) was followed too, as the folder owner's. Such a link is neither followed nor replaced,
// whoever owns the folder: the conversion says whose link it is, and a close or Exit says, as for any view
// settings it could not write, that the view settings were not written and why. A link of the user's own
// still leads the write to its file.
#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "print/wave_print_dlg.h"
#include "document/quon_doc.h"
#include "frame_fixture.h"
#include "save_commands.h"
#include "support/app_fixture.h"
#include "support/modal_dialog.h"
#include "support/recording_builder.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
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
    // A private file of the user's, and a link to it under `name` owned by `owner`; `name` may lie in the
    // folder `shared` (made anew, owned by `folderOwner` and open to everyone's writes).
    void PlantLink(const std::string& name, uid_t owner, uid_t folderOwner = ::geteuid())
    {
        std::filesystem::remove(Path("notes.txt"));
        std::ofstream(Path("notes.txt"), std::ios::binary) << kPrivateNotes;
        ASSERT_EQ(::chmod(Path("notes.txt").c_str(), 0600), 0);
        if (name.starts_with("shared/")) {
            std::filesystem::remove_all(Path("shared"));
            std::filesystem::create_directory(Path("shared"));
            ASSERT_EQ(::chown(Path("shared").c_str(), folderOwner, folderOwner), 0);
            ASSERT_EQ(::chmod(Path("shared").c_str(), 0777), 0);
        }
        std::filesystem::remove(Path(name));
        std::filesystem::create_symlink(LinkText(name), Path(name));
        ASSERT_EQ(::lchown(Path(name).c_str(), owner, owner), 0);
    }
    static std::string LinkText(const std::string& name) { return name.starts_with("shared/") ? "../notes.txt" : "notes.txt"; }
    // Whether `name` is still the link to the notes.
    bool LinkStands(const std::string& name) const
    {
        std::error_code error;
        return std::filesystem::is_symlink(Path(name), error) && std::filesystem::read_symlink(Path(name), error) == LinkText(name);
    }
};

TEST_F(OthersLinkTest, AnotherUsersLinkUnderTheViewSettingsNameIsLeftAloneAndTheCloseSaysSo)
{
    ASSERT_TRUE(app->Settings().AutoSaveSetting);
    struct Case {
        const char* what;
        std::string folder;  // of the recording
        uid_t folderOwner;
        uid_t owner;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link", "", ::geteuid(), 4242, false},
        {"the folder owner's link in their folder", "shared/", 4242, 4242, false},
        {"the user's own link", "", ::geteuid(), ::geteuid(), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string recordingName = c.folder + "A000" + std::to_string(++n) + ".MEM";
        const std::string name = c.folder + "A000" + std::to_string(n) + "_MEM.HPS";
        PlantLink(name, c.owner, c.folderOwner);
        const std::string recording = WriteSmallRecording(Path(recordingName));
        const std::string settings = CQuonDoc::MakeSettingsFileName(recording);
        ASSERT_EQ(settings, Path(name));
        ASSERT_TRUE(app->OpenDocumentFile(recording));
        const QPointer<QMdiSubWindow> window(frame->GetMdiArea()->subWindowList().back());
        auto* child = dynamic_cast<CAppWaveChildFrame*>(window.data());
        ASSERT_NE(child, nullptr);
        CWaveView* view = child->GetPaneView(0);
        ASSERT_TRUE(view && QTest::qWaitFor([view] { return view->IsImageValid(); }));
        messages.texts.clear();
        ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QStringLiteral("&Window/Cl&ose")));
        ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }));
        EXPECT_TRUE(LinkStands(name));
        if (c.followed) {
            EXPECT_TRUE(ContentOf(Path("notes.txt")) != kPrivateNotes) << "the link was not followed";
            EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
        } else {
            EXPECT_TRUE(ContentOf(Path("notes.txt")) == kPrivateNotes) << "the private file was written";
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_EQ(messages.texts.front(), std::string(kViewSettingNotWrittenText) + "\n\nFailed to open the file.\n\n" +
                                                  settings + "\n\nThe name is a symbolic link of another user's (uid 4242), "
                                                  "neither followed nor replaced: " + settings);
        }
    }
}

// Exit tells it in its one message for every recording whose view settings it could not write.
TEST_F(OthersLinkTest, AnotherUsersLinkUnderTheViewSettingsNameIsToldInExitsMessage)
{
    PlantLink("shared/A0001_MEM.HPS", 4242, 4242);
    const std::string recording = WriteSmallRecording(Path("shared/A0001.MEM"));
    const std::string written = WriteSmallRecording(Path("A0002.MEM"));
    for (const std::string& path : {recording, written}) {
        ASSERT_TRUE(app->OpenDocumentFile(path));
        auto* child = dynamic_cast<CAppWaveChildFrame*>(frame->GetMdiArea()->subWindowList().back());
        ASSERT_NE(child, nullptr);
        CWaveView* view = child->GetPaneView(0);
        ASSERT_TRUE(view && QTest::qWaitFor([view] { return view->IsImageValid(); }));
    }
    messages.texts.clear();
    ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), QStringLiteral("&File/E&xit")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->isVisible(); }));
    const std::string settings = Path("shared/A0001_MEM.HPS");
    ASSERT_FALSE(messages.texts.empty());
    EXPECT_EQ(messages.texts.front(), "Quit Quonview for 6121?");
    messages.texts.erase(messages.texts.begin());
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{std::string(kViewSettingNotWrittenText) + "\n\nFailed to open the file.\n\n" +
                                       settings + "\n\nThe name is a symbolic link of another user's (uid 4242), "
                                       "neither followed nor replaced: " + settings});
    EXPECT_TRUE(LinkStands("shared/A0001_MEM.HPS"));
    EXPECT_TRUE(ContentOf(Path("notes.txt")) == kPrivateNotes) << "the private file was written";
    EXPECT_TRUE(std::filesystem::is_regular_file(CQuonDoc::MakeSettingsFileName(written)));
}

TEST_F(OthersLinkTest, AConversionOrTemplateOntoAnotherUsersLinkSaysWhoseLinkItIs)
{
    CWaveView* view = OpenForSaves(*app, *frame, Path("A0001.MEM"), dir.path().toStdString());
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* what;
        const char* folder;  // of the typed name
        uid_t folderOwner;
        uid_t owner;
        bool refused;
    };
    const Case cases[] = {
        {"another user's link", "", ::geteuid(), 4242, true},
        {"the folder owner's link in their folder", "shared/", 4242, 4242, true},
        {"the user's own link", "", ::geteuid(), ::geteuid(), false},
    };
    for (const SaveCommand& command : ConversionAndTemplateSaves(frame)) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command.command) + ", " + c.what);
            const std::string name = std::string(c.folder) + "team" + command.extension;
            PlantLink(name, c.owner, c.folderOwner);
            // The dialog refused before leaves the keys nowhere until the main window is active again.
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
            messages.texts.clear();
            std::vector<std::string> questions;
            ASSERT_TRUE(SaveUnderName(frame, view, command, name, QMessageBox::Yes, questions));
            if (!c.refused) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return ContentOf(Path("notes.txt")) != kPrivateNotes; }));
            }
            EXPECT_TRUE(LinkStands(name));
            if (c.refused) {
                EXPECT_TRUE(questions.empty()) << questions.front();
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

// Ctrl+P to a PDF file: the print dialog asked "... already exists. Do you want to overwrite it?" of another
// user's link, and the print refused the name only after the user had agreed. The name is checked first,
// as the save dialogs check theirs: another user's link is refused with whose link it is, and the dialog
// stays open for another name; a file of the user's own still gets the question.
TEST_F(OthersLinkTest, ThePrintDialogRefusesAnotherUsersLinkBeforeItsQuestion)
{
    ASSERT_NE(OpenForSaves(*app, *frame, Path("A0001.MEM"), dir.path().toStdString()), nullptr);
    struct Case {
        const char* what;
        std::string name;
        uid_t folderOwner;
        uid_t owner;  // of the link; none for a plain file of the user's
        bool refused;
    };
    const Case cases[] = {
        {"another user's link", "print.pdf", ::geteuid(), 4242, true},
        {"the folder owner's link in their folder", "shared/print.pdf", 4242, 4242, true},
        {"a file of the user's", "mine.pdf", ::geteuid(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused)
            PlantLink(c.name, c.owner, c.folderOwner);
        else
            std::ofstream(Path(c.name), std::ios::binary) << "an older print";
        QPrinter& printer = printEngine.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(Path(c.name)));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        messages.texts.clear();
        std::vector<std::string> questions;
        QTimer watch;
        AnswerQuestions(watch, questions, QMessageBox::No);
        watch.start();
        bool stayed = false;
        const bool shown = WithModalDialog<CWavePrintDlg>([this] { QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier); },
                                                          [&stayed](CWavePrintDlg& dialog) {
                                                              auto* buttons = dialog.findChild<QDialogButtonBox*>();
                                                              ASSERT_NE(buttons, nullptr);
                                                              buttons->button(QDialogButtonBox::Ok)->click();
                                                              stayed = dialog.isVisible();
                                                          });
        watch.stop();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(stayed);
        if (c.refused) {
            EXPECT_TRUE(questions.empty()) << questions.front();
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_NE(messages.texts.front().find(Path(c.name)), std::string::npos) << messages.texts.front();
            EXPECT_NE(messages.texts.front().find("uid 4242"), std::string::npos) << messages.texts.front();
            EXPECT_TRUE(LinkStands(c.name));
            EXPECT_TRUE(ContentOf(Path("notes.txt")) == kPrivateNotes) << "the private file was written";
        } else {
            EXPECT_EQ(questions, std::vector<std::string>{Path(c.name) + " already exists.\nDo you want to overwrite it?"});
            EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
            EXPECT_EQ(ContentOf(Path(c.name)), "an older print");
        }
    }
}

}  // namespace
}  // namespace quon::test
