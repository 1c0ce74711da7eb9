/*
 * Keeps a newest-first list of paths in memory and moves it to and from numbered profile entries.
 * Add and Remove change only the memory, so WriteList has to follow for the profile to take the
 * change, and ReadList discards what was not written. The list never grows beyond m_size, and a
 * size of 0 or less keeps it empty.
 */
#include "app/core/recent_file_list.h"

#include <algorithm>

namespace quon {

CRecentFileList::CRecentFileList(std::string section, std::string entryFormat, int size, int displayLength)
    : m_section(std::move(section)), m_entryFormat(std::move(entryFormat)), m_size(std::max(size, 0)),
      m_displayLength(displayLength)
{
}

std::string CRecentFileList::EntryName(int index) const
{
    std::string name = m_entryFormat;
    const auto at = name.find("%d");
    if (at != std::string::npos)
        name.replace(at, 2, std::to_string(index + 1));
    return name;
}

std::string CRecentFileList::DisplayName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_paths.size()))
        return {};
    const std::string& path = m_paths[static_cast<std::size_t>(index)];
    const std::size_t limit = static_cast<std::size_t>(m_displayLength);
    if (m_displayLength <= 0 || path.size() <= limit)
        return path;
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The head is the first folder with its slashes ("/home/"); folders after it go one at a time.
    const std::size_t headEnd = path.find('/', path.find_first_not_of('/'));
    if (slash != std::string::npos && headEnd != std::string::npos && headEnd < slash) {
        const std::string head = path.substr(0, headEnd + 1) + "...";
        // Folders go from the left until the text fits: with limit 18, "/home/user/docs/a.mem" is
        // tried as "/home/.../docs/a.mem" (20 characters), then returned as "/home/.../a.mem"
        // (15).
        for (std::size_t from = path.find('/', headEnd + 1); from != std::string::npos && from <= slash;
             from = path.find('/', from + 1)) {
            const std::string shorter = head + path.substr(from);
            if (shorter.size() <= limit)
                return shorter;
        }
    }
    // The last resort, which may still be longer than the limit.
    return name;
}

void CRecentFileList::ReadList(const Profile& profile)
{
    m_paths.clear();
    for (int i = 0; i < m_size; ++i) {
        // Skipping an empty entry closes the gap, so the next WriteList renumbers the paths after
        // it.
        std::string path = profile.GetString(m_section, EntryName(i), "");
        if (!path.empty())
            m_paths.push_back(std::move(path));
    }
}

void CRecentFileList::WriteList(Profile& profile) const
{
    for (int i = 0; i < m_size; ++i) {
        if (i < static_cast<int>(m_paths.size()))
            profile.WriteString(m_section, EntryName(i), m_paths[i]);
        else
            profile.RemoveEntry(m_section, EntryName(i));
    }
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty() || m_size == 0)
        return;
    // Erased before the insert, so a path is listed once and a reopened file moves up without
    // pushing another one out.
    std::erase(m_paths, path);
    m_paths.insert(m_paths.begin(), path);
    if (static_cast<int>(m_paths.size()) > m_size)
        m_paths.resize(m_size);
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < static_cast<int>(m_paths.size()))
        m_paths.erase(m_paths.begin() + index);
}

}  // namespace quon
