/*
 * Loads and saves two lists of ready-made texts: a history kept under numbered profile keys, and
 * fixed phrases taken from a text file or, failing that, from the string table. Init stores the
 * section, prefix, folder and file name first, because LoadHistory, SaveHistory and LoadFix read
 * them from the members. The phrases form one flat list in which position alone decides the group,
 * so LoadFix has to keep each group at its own block of 20.
 */
#include "settings/core/comment_manager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/profile.h"
#include "resources/string_table.h"

namespace quon {
namespace {

constexpr int kDefaultCommentFirstId = 29010;
constexpr int kDefaultUnitFirstId = 29040;

// One line of a phrase file without its line break. Files come from Windows, so the CR of a CRLF goes too.
// Returns false at the end of the file.
// One line without its break (and without a CR just before it); false at the end of the file.
bool ReadPhraseLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

void AppendStrings(std::vector<std::string>& list, int firstId, int count)
{
    for (int i = 0; i < count; ++i)
        list.push_back(LoadString(firstId + i));
}

}  // namespace

bool CCommentManager::Init(int mode, const std::string& section, const std::string& keyPrefix,
                           const std::string& folder, const std::string& fileName)
{
    m_section = section;
    m_keyPrefix = keyPrefix;
    m_folder = folder;
    m_fileName = fileName;
    LoadHistory();
    // A second Init must not append the phrases a second time.
    m_groupNames.clear();
    m_phrases.clear();
    // LoadFix can fail after it has stored a heading, for example when the file holds one heading
    // and nothing else, so both lists are emptied again before the defaults go in. The defaults
    // add no group name.
    if (!LoadFix()) {
        m_groupNames.clear();
        m_phrases.clear();
        if (mode == CommentModeUnits)
            LoadDefaultUnits();
        else
            LoadDefaultComments();
    }
    return true;
}

std::string CCommentManager::HistoryKey(int number) const
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return m_keyPrefix + digits;
}

bool CCommentManager::LoadHistory()
{
    // Without a section or prefix the current list stays as it is.
    if (m_section.empty() || m_keyPrefix.empty())
        return false;
    m_history.clear();
    for (int n = 1; n <= kHistoryMax; ++n) {
        std::string text = m_profile.GetString(m_section, HistoryKey(n), "");
        if (!text.empty())
            m_history.push_back(std::move(text));
    }
    return true;
}

bool CCommentManager::SaveHistory()
{
    if (m_section.empty() || m_keyPrefix.empty())
        return false;
    // All 20 keys are blanked first, otherwise a list that has become shorter would leave old
    // entries behind. The second loop counts only non-empty texts, so "A", "", "B" ends up under
    // numbers 01 and 02.
    for (int n = 1; n <= kHistoryMax; ++n)
        m_profile.WriteString(m_section, HistoryKey(n), "");
    int n = 1;
    for (const std::string& text : m_history) {
        if (n > kHistoryMax)
            break;
        if (!text.empty())
            m_profile.WriteString(m_section, HistoryKey(n++), text);
    }
    return true;
}

void CCommentManager::AddHistory(const std::string& text)
{
    const auto it = std::find(m_history.begin(), m_history.end(), text);
    if (it != m_history.end())
        m_history.erase(it);
    m_history.insert(m_history.begin(), text);
    if (m_history.size() > static_cast<std::size_t>(kHistoryMax))
        m_history.pop_back();
}

bool CCommentManager::LoadFix()
{
    if (m_folder.empty() || m_fileName.empty())
        return false;
    const std::string path = m_folder + m_fileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;

    // Index of the group being read, -1 before the first one.
    int group = -1;
    // Pads the current group with empty phrases up to its end: after 3 phrases in group 0 it adds
    // 17, so the next group starts at index 20.
    const auto fillGroup = [&] {
        const auto end = static_cast<std::size_t>(kPhrasesPerGroup) * static_cast<std::size_t>(group + 1);
        while (m_phrases.size() < end)
            m_phrases.emplace_back();
    };
    std::string line;
    while (ReadPhraseLine(in, line)) {
        if (line.empty())
            continue;
        if (line[0] == ';') {
            if (group >= 0)
                fillGroup();
            m_groupNames.push_back(line.substr(1));
            if (++group >= kPhraseGroupMax)
                break;
            continue;
        }
        // Phrases ahead of the first heading form group 0 with an empty name, which keeps names
        // and groups aligned.
        if (group < 0) {
            m_groupNames.emplace_back();
            group = 0;
        }
        // From the 21st phrase of a group on, lines are dropped, as they would take the slots of
        // the next group.
        if (m_phrases.size() < static_cast<std::size_t>(kPhrasesPerGroup) * static_cast<std::size_t>(group + 1))
            m_phrases.push_back(line);
    }
    return !m_phrases.empty();
}

void CCommentManager::LoadDefaultComments()
{
    AppendStrings(m_phrases, kDefaultCommentFirstId, kPhrasesPerGroup);
}

void CCommentManager::LoadDefaultUnits()
{
    AppendStrings(m_phrases, kDefaultUnitFirstId, kPhrasesPerGroup);
}

}  // namespace quon
