// Saving over another user's file through the program's save dialogs: a shared folder's file, replaced by a
// conversion or a template save, became the saver's, and its owner could no longer write it. It keeps its
// owner, group and mode, with the new content.
#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "frame_fixture.h"
#include "save_commands.h"
#include "platform/tool_bar_ex.h"
#include "support/recording_builder.h"
#include "views/wave/wave_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace quon::test {
namespace {

// Runs each conversion and template save over a file that belongs to another user, then checks
// that the content is new while owner, group and mode are as before. Giving a file away needs
// root, so for other users the test is skipped before the program is started.
class SavedOverOwnerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving the saved-over file to another user needs root";
        ASSERT_TRUE(StartActive());
    }
    // Reads the file as raw bytes; one that cannot be opened gives an empty string.
    static std::string ContentOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SavedOverOwnerTest, AConversionOrATemplateSavedOverAnotherUsersFileKeepsItsOwnerGroupAndMode)
{
    CWaveView* view = OpenForSaves(*app, *frame, Path("A0001.MEM"), dir.path().toStdString());
    ASSERT_NE(view, nullptr);
    for (const SaveCommand& c : ConversionAndTemplateSaves(frame)) {
        SCOPED_TRACE(c.command);
        const std::string name = std::string("team") + c.extension;
        messages.texts.clear();
        const std::string target = Path(name);
        {
            // The stream is closed at the end of this block, so "old" is on file before the save
            // begins.
            std::ofstream(target, std::ios::binary) << "old";
        }
        // Numeric ids need no matching account, and the two differ so that a mix-up of owner and
        // group would show.
        ASSERT_EQ(::chown(target.c_str(), 4242, 4243), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
        std::vector<std::string> questions;
        ASSERT_TRUE(SaveUnderName(frame, view, c, name, QMessageBox::Yes, questions));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ContentOf(target) != "old"; }));
        EXPECT_EQ(questions.size(), 1u) << "the replace question";
        EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4242u);
        EXPECT_EQ(st.st_gid, 4243u);
        // The mask drops the file type but keeps the set-id and sticky bits. A new file made under
        // the common umask 022 would have 0644, so 0664 shows that the mode was kept.
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        // "old" is three bytes long, so the saved content must be longer than that.
        EXPECT_GT(st.st_size, 3);
    }
}

}  // namespace
}  // namespace quon::test
