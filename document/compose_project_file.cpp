/*
 * Reads a list of synthesis sources from a text file and joins two such lists under a size limit.
 * Loading first probes the path through a descriptor, then reads it as a stream line by line: the
 * tag must come before any source. Problems are shown through the caller's message sink, and the
 * result tells how much was kept.
 */
#include "document/compose_project_file.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include "common/number_parse.h"
#include "common/replace_file.h"
#include "resources/string_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quon {

std::vector<ComposeFileEntry> LoadComposeProjectFile(const std::string& path, int capacity, IMessageSink& messages)
{
    std::vector<ComposeFileEntry> entries;
    // Every refusal names the file and the system's reason, as the opens of recordings do. A FIFO would
    // hold the open until someone writes it, so a file that is no plain file is refused unread.
    const auto refuse = [&](int id, int error) {
        // Called only before the first entry is stored, so the list returned here is empty.
        messages.Show(WriteFailureText(LoadString(id), path, error), MsgIcon::Warning, MsgButtons::Ok);
        return entries;
    };
    // O_NONBLOCK lets a FIFO without a writer open at once, so that the type check below can turn
    // it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return refuse(error == ENOENT || error == ENOTDIR ? 20130 : 20131, error);
    }
    struct stat st {};
    // errno is taken before the close, which may overwrite it.
    int error = ::fstat(fd, &st) != 0 ? errno : 0;
    ::close(fd);
    if (error == 0 && !S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EOPNOTSUPP;
    if (error != 0)
        return refuse(20131, error);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return refuse(20131, errno);
    bool tagSeen = false;
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the LF; a CR left behind would spoil the tag comparison and the
        // paths.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == ';')
            continue;
        if (!tagSeen) {
            if (line != kComposeProjectTag) {
                messages.Show(LoadString(20132) + "\n\n" + path, MsgIcon::Warning, MsgButtons::Ok);
                break;
            }
            tagSeen = true;
            continue;
        }
        // Tested before storing: with capacity 8, eight sources load silently and a ninth ends the
        // reading.
        if (static_cast<int>(entries.size()) >= capacity) {
            messages.Show(LoadString(20133), MsgIcon::Warning, MsgButtons::Ok);
            break;
        }
        ComposeFileEntry entry;
        const std::size_t tab = line.find('\t');
        // Without a TAB, npos makes this the whole line.
        entry.Path = line.substr(0, tab);
        if (tab != std::string::npos) {
            const std::int64_t offset = ParseLeadingInt64(std::string_view(line).substr(tab + 1));
            // Clamped before narrowing: 3000000000 becomes 2147483647 instead of wrapping to a
            // negative offset.
            entry.Offset = static_cast<std::int32_t>(std::clamp<std::int64_t>(
                offset, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::vector<ComposeFileEntry>> AppendComposeFiles(const std::vector<ComposeFileEntry>& current,
                                                                const std::vector<ComposeFileEntry>& added,
                                                                IMessageSink& messages)
{
    // The first test matters when nothing is added: 8 + 0 passes the sum test, yet a full list is
    // refused.
    if (current.size() >= kComposeFileMax || current.size() + added.size() > kComposeFileMax) {
        messages.Show(LoadString(20144), MsgIcon::Warning, MsgButtons::Ok);
        return std::nullopt;
    }
    std::vector<ComposeFileEntry> all = current;
    all.insert(all.end(), added.begin(), added.end());
    return all;
}

}  // namespace quon
