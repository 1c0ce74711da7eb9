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

void CRecentFileList::ReadList(const Profile& profile)
{
    m_paths.clear();
    for (int i = 0; i < m_size; ++i) {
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
