/*
 * Decides from file statuses alone: kind and owner first, then the write permissions.
 */
#include "common/trusted_beside.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quon {

bool MayTrustBeside(const struct stat& seen, const struct stat* file, bool ownersKept)
{
    if (!S_ISREG(seen.st_mode) ||
        (seen.st_uid != ::geteuid() && (ownersKept || !file || seen.st_uid != file->st_uid)))
        return false;
    const mode_t othersWrite = seen.st_mode & (S_IWGRP | S_IWOTH);
    if (othersWrite == 0)
        return true;
    // With the file at 0644 and the seen one at 0664, bit 0020 remains and the answer is no.
    if (!file || (othersWrite & ~file->st_mode) != 0)
        return false;
    return (othersWrite & S_IWGRP) == 0 || seen.st_gid == file->st_gid;
}

}  // namespace quon
