// A file on a read-only file system chosen to save onto: the save dialogs' check refused it as "Permission
// denied", which sends the user to the file's permissions; the system's own reason is told instead.
//
// The read-only file system is a tmpfs mounted in a mount namespace of a forked child, so that the machine's
// own mounts are never touched; the child answers over a pipe.
#include "common/message_sink.h"
#include "common/replace_file.h"
#include "platform/save_target_check.h"
#include "support/another_user.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace quon::test {
namespace {

class TextSink final : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
    {
        shown += text;
        return MsgAnswer::Ok;
    }
    std::string shown;
};

// What the child found, or why it could not set up the file system ("skip: ..." then).
struct ReadOnlyAnswer {
    std::string skip;
    int resolved = 0;
    bool accepted = true;
    std::string shown;
};

void Send(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// In a child of its own: `folder` becomes a tmpfs holding `name`, mounted read-only again, and the file is
// checked as a save target.
ReadOnlyAnswer CheckOnReadOnlyFileSystem(const std::string& folder, const std::string& name)
{
    ReadOnlyAnswer answer;
    int fds[2];
    if (::pipe(fds) != 0) {
        answer.skip = std::string("no pipe: ") + std::strerror(errno);
        return answer;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        answer.skip = std::string("no fork: ") + std::strerror(errno);
        return answer;
    }
    if (child == 0) {
        ::close(fds[0]);
        const auto skip = [&](const char* step) {
            Send(fds[1], std::string("skip:") + step + ": " + std::strerror(errno));
            ::_exit(0);
        };
        if (::unshare(CLONE_NEWNS) != 0)
            skip("unshare(CLONE_NEWNS)");
        // Nothing done here may reach the machine's mounts.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            skip("making the mounts private");
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            skip("mounting a tmpfs");
        const std::string path = folder + "/" + name;
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (file < 0)
            skip("making the file");
        ::close(file);
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            skip("mounting the tmpfs read-only");
        std::string target;
        const int resolved = ResolveReplaceTarget(path, target).Number;
        TextSink sink;
        const bool accepted = AcceptsSaveTarget(QString::fromStdString(path), sink);
        Send(fds[1], std::to_string(resolved) + "\n" + (accepted ? "1" : "0") + "\n" + sink.shown);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (text.starts_with("skip:")) {
        answer.skip = text.substr(5);
        return answer;
    }
    const std::size_t first = text.find('\n');
    const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    if (second == std::string::npos) {
        answer.skip = "the child gave no answer";
        return answer;
    }
    answer.resolved = std::stoi(text.substr(0, first));
    answer.accepted = text.substr(first + 1, second - first - 1) == "1";
    answer.shown = text.substr(second + 1);
    return answer;
}

TEST(SaveTargetCheckTest, AFileOnAReadOnlyFileSystemIsRefusedWithThatReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const ReadOnlyAnswer answer = CheckOnReadOnlyFileSystem(folder, "out.csv");
    if (!answer.skip.empty())
        GTEST_SKIP() << "no read-only file system to save onto (needs a mount namespace): " << answer.skip;
    EXPECT_EQ(answer.resolved, EROFS);
    EXPECT_FALSE(answer.accepted);
    EXPECT_EQ(answer.shown, "Failed to open the file.\n\n" + folder + "/out.csv\n\n" + std::strerror(EROFS));
}

// A file of another user's that this user may write but not read was taken by the check, the question whether
// to replace it was asked, and the save failed only once its work was done. The check refuses it with why.
TEST(SaveTargetCheckTest, AFileThatMayBeWrittenButNotReadIsRefusedWithThatReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the check runs as another user, which only root can become";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
    const std::string path = dir.filePath(QStringLiteral("team.csv")).toStdString();
    const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0620);
    ASSERT_GE(made, 0);
    ::close(made);
    ASSERT_EQ(::chown(path.c_str(), 4243, 4242), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0620), 0);
    const std::string told = "Failed to open the file.\n\n" + path +
                             "\n\nThe file may be written but not read, so its content cannot be kept safe while it is "
                             "written over";
    EXPECT_EQ(RunAsAnotherUser({4242}, [&] {
                  TextSink sink;
                  return !AcceptsSaveTarget(QString::fromStdString(path), sink) && sink.shown == told ? 0 : 1;
              }),
              0);
}

}  // namespace
}  // namespace quon::test
