/*
 * Asks the system's user database for a login name.
 */
#include "common/user_name.h"

#include <pwd.h>

#include <vector>

namespace quon {

std::string UserNameOf(uid_t uid)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    // The entry's strings lie in this buffer, so the name is copied out before returning.
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return {};
}

}  // namespace quon
