#pragma once
// A second user of the machine for a test run as root: `body` runs in a child process of user 4242, group
// 4242 and the supplementary `groups`.
#include <functional>
#include <vector>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quon::test {

// The child's answer (0 for success), or -1 where it could not become that user or did not end by itself.
inline int RunAsAnotherUser(const std::vector<gid_t>& groups, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(4242, 4242, 4242) != 0 ||
            ::setresuid(4242, 4242, 4242) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

}  // namespace quon::test
