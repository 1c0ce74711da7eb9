/*
 * Makes one open file carry another's extended attributes, its access control list among them.
 * CopyFileAttributes first lists the names on both descriptors, then sets what differs on the
 * target, and last removes what only the target has. The readers of lists and of values share one
 * pattern: ask for the size, read into a buffer of that size, and start over when the data grew
 * between the two calls. Failures travel through errno, so it must be read before another call can
 * change it.
 */
#include "common/file_attributes.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>
#include <sys/xattr.h>

namespace quon {

namespace {

constexpr std::string_view kAclName = "system.posix_acl_access";

bool NotSupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// The names in a list the system gives (each ended by a NUL).
std::vector<std::string> SplitNames(const std::vector<char>& list)
{
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        const std::string_view name(list.data() + at);
        if (!name.empty())
            names.emplace_back(name);
        // Steps over the name and its NUL: "user.a", NUL, "user.b", NUL gives names at 0 and 7,
        // and 14 ends the loop. Each name must end in a NUL, since that is what gives the view its
        // length.
        at += name.size() + 1;
    }
    return names;
}

// The attribute names of a file, read by `list` (size 0 asks for the size); false with errno set.
template <typename List>
bool Names(List list, std::vector<std::string>& names)
{
    for (int tries = 0; tries < 8; ++tries) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return false;
        std::vector<char> buffer(static_cast<std::size_t>(size));
        // An empty list is not asked for again: a size of 0 would be taken as another question for
        // the size.
        const ssize_t got = size == 0 ? 0 : list(buffer.data(), buffer.size());
        if (got < 0 && errno == ERANGE)
            continue;  // grew meanwhile
        if (got < 0)
            return false;
        buffer.resize(static_cast<std::size_t>(got));
        names = SplitNames(buffer);
        return true;
    }
    errno = ERANGE;
    return false;
}

template <typename Get>
bool Value(Get get, const std::string& name, std::vector<char>& value)
{
    for (int tries = 0; tries < 8; ++tries) {
        const ssize_t size = get(name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = size == 0 ? 0 : get(name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        value.resize(static_cast<std::size_t>(got));
        return true;
    }
    errno = ERANGE;
    return false;
}

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

}  // namespace

int CopyFileAttributes(int from, int to)
{
    std::vector<std::string> names;
    if (!Names([from](char* list, std::size_t size) { return ::flistxattr(from, list, size); }, names))
        return NotSupported(errno) ? 0 : errno;
    std::vector<std::string> present;
    // A target without attribute support leaves `present` empty; the copy then fails only if there
    // is an attribute to set.
    if (!Names([to](char* list, std::size_t size) { return ::flistxattr(to, list, size); }, present) && !NotSupported(errno))
        return errno;
    const auto getFrom = [from](const char* name, void* value, std::size_t size) { return ::fgetxattr(from, name, value, size); };
    const auto getTo = [to](const char* name, void* value, std::size_t size) { return ::fgetxattr(to, name, value, size); };
    std::vector<char> value;
    std::vector<char> current;
    for (const std::string& name : names) {
        if (!Value(getFrom, name, value)) {
            if (errno == ENODATA)
                continue;  // removed meanwhile
            return errno;
        }
        // A value that cannot be read from the target counts as different, so the set below
        // decides.
        if (Value(getTo, name, current) && current == value)
            continue;  // a label the system gave it already
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return errno;
    }
    for (const std::string& name : present) {
        // A name such as "security.selinux" is neither, so it stays on the target.
        const bool theirs = name == kAclName || StartsWith(name, "user.");
        bool kept = false;
        for (const std::string& other : names)
            kept = kept || other == name;
        if (theirs && !kept && ::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA)
            return errno;
    }
    return 0;
}

}  // namespace quon
