#pragma once
// A most-recently-used list of paths kept in one profile section as numbered entries ("File1", "File2",
// ...), newest first.
#include "common/profile.h"

#include <string>
#include <vector>

namespace quon {

class CRecentFileList {
public:
    // `entryFormat` holds one "%d", replaced by the entry number counted from 1.
    CRecentFileList(std::string section, std::string entryFormat, int size, int displayLength);

    // Replaces the list by the profile's entries; an empty or missing entry is skipped.
    void ReadList(const Profile& profile);
    // Writes every slot: a used one as its path, an unused one removed from the profile.
    void WriteList(Profile& profile) const;

    // Puts `path` at the top, dropping an equal entry further down and the oldest one beyond the size.
    void Add(const std::string& path);
    void Remove(int index);

    const std::vector<std::string>& Paths() const { return m_paths; }
    int GetSize() const { return m_size; }
    int GetDisplayLength() const { return m_displayLength; }
    std::string EntryName(int index) const;
    // The menu text of entry `index`: the whole path when it fits the display length (0: no limit), else
    // the first folder and "..." in place of the folders after it that do not fit, or the file name alone.
    std::string DisplayName(int index) const;

private:
    std::string m_section;
    std::string m_entryFormat;
    int m_size;
    int m_displayLength;
    std::vector<std::string> m_paths;
};

}  // namespace quon
