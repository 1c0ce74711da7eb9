#include "document/project_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quon {

ProjectWriteResult WriteComposeProjectFile(const std::string& path, std::span<const ComposeFileEntry> entries,
                                           std::string& error)
{
    std::string text = "[TQUON_PROJECT]\r\n";
    for (const ComposeFileEntry& e : entries) {
        text += e.Path;
        if (e.Offset != 0)
            text += "\t" + std::to_string(e.Offset);
        text += "\r\n";
    }
    // Written beside the target and renamed into place, so an old project survives a failed write.
    std::string temp = path + ".XXXXXX";
    const int fd = path.empty() ? -1 : ::mkstemp(temp.data());
    if (fd < 0)
        return ProjectWriteResult::OpenFailed;
    std::size_t done = 0;
    int failure = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure == 0)
        return ProjectWriteResult::Written;
    ::unlink(temp.c_str());
    error = std::strerror(failure);
    if (error.size() > 128)
        error.resize(128);
    return ProjectWriteResult::WriteFailed;
}

}  // namespace quon
