#pragma once
// Whether two statuses are of one file, whatever names led to it.
#include <sys/stat.h>

namespace quon {

inline bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace quon
