// Saving over a file through the program's save dialogs replaced it with a new file that had none of what the
// old one carried: its access control list went and the list's mask became the group's permission, its
// extended attributes went, and its second name kept the old content. The file keeps each.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "frame_fixture.h"
#include "save_commands.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quon::test {
namespace {

std::string ContentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string AttributeOf(const std::string& path, const char* name)
{
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return value;
}

// An access control list as the system stores it: the owner rw, user 4242 rw, the group r, mask rw, others
// nothing.
std::string AclBytes()
{
    std::string bytes("\x02\0\0\0", 4);
    const auto entry = [&bytes](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        char e[8];
        std::memcpy(e, &tag, 2);
        std::memcpy(e + 2, &perm, 2);
        std::memcpy(e + 4, &id, 4);
        bytes.append(e, 8);
    };
    entry(0x01, 6, 0xffffffff);
    entry(0x02, 6, 4242);
    entry(0x04, 4, 0xffffffff);
    entry(0x10, 6, 0xffffffff);
    entry(0x20, 0, 0xffffffff);
    return bytes;
}

class SavedOverAttributesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(StartActive());
    }
};

TEST_F(SavedOverAttributesTest, AConversionOrATemplateSavedOverAFileKeepsItsAccessListAttributeAndSecondName)
{
    CWaveView* view = OpenForSaves(*app, *frame, Path("A0001.MEM"), dir.path().toStdString());
    ASSERT_NE(view, nullptr);
    const std::string acl = AclBytes();
    for (const SaveCommand& c : ConversionAndTemplateSaves(frame)) {
        for (const bool secondName : {false, true}) {
            SCOPED_TRACE(std::string(c.command) + (secondName ? ", a file with a second name" : ", a file with a list and an attribute"));
            const std::string name = std::string(secondName ? "linked" : "listed") + c.extension;
            const std::string target = Path(name);
            const std::string other = Path("other" + std::string(c.extension));
            std::filesystem::remove(other);
            {
                std::ofstream(target, std::ios::binary | std::ios::trunc) << "old";
            }
            if (secondName) {
                std::filesystem::create_hard_link(target, other);
            } else {
                ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
                if (::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
                    ::setxattr(target.c_str(), "user.tag", "blue", 4, 0) != 0)
                    GTEST_SKIP() << "the file system of " << dir.path().toStdString() << " refuses an access list or a user attribute: "
                                 << std::strerror(errno);
            }
            messages.texts.clear();
            std::vector<std::string> questions;
            ASSERT_TRUE(SaveUnderName(frame, view, c, name, QMessageBox::Yes, questions));
            ASSERT_TRUE(QTest::qWaitFor([&] { return ContentOf(target) != "old"; }));
            EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
            const std::string saved = ContentOf(target);
            EXPECT_GT(saved.size(), 3u);
            if (secondName) {
                EXPECT_EQ(ContentOf(other), saved);
            } else {
                EXPECT_EQ(AttributeOf(target, "system.posix_acl_access"), acl);
                EXPECT_EQ(AttributeOf(target, "user.tag"), "blue");
                struct stat st {};
                ASSERT_EQ(::stat(target.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0777, 0660u);  // the group bits are the list's mask
            }
        }
    }
}

}  // namespace
}  // namespace quon::test
