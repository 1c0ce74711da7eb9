#pragma once
// Ready-made texts for one kind of channel text (comments or units): the user's history, kept in the
// profile, and fixed phrases in up to 16 named groups from a phrase file beside the program, or built in.
// Texts are the program's single-byte text as the phrase files and headers hold it.
#include <string>
#include <vector>

namespace quon {

class Profile;

inline constexpr int kHistoryMax = 20;
inline constexpr int kPhrasesPerGroup = 20;
inline constexpr int kPhraseGroupMax = 16;

enum CommentMode : int {
    CommentModeComments = 0,
    CommentModeUnits = 1,
};

class CCommentManager {
public:
    explicit CCommentManager(Profile& profile) : m_profile(profile) {}

    // Always true. Reads the history, then the phrase file; the built-in phrases of `mode` stand in for a
    // missing, unreadable or phrase-less file. `folder` ends in "/".
    bool Init(int mode, const std::string& section, const std::string& keyPrefix, const std::string& folder,
              const std::string& fileName);

    bool LoadHistory();
    bool SaveHistory();
    // Moves or inserts `text` at the head (newest first) and keeps the 20 newest.
    void AddHistory(const std::string& text);

    // Appends the groups and phrases of the phrase file; phrase i of group g lands at index 20 x g + i.
    bool LoadFix();
    void LoadDefaultComments();
    void LoadDefaultUnits();

    // The edits refer to these lists; the history may be emptied through them.
    std::vector<std::string>& History() { return m_history; }
    const std::vector<std::string>& History() const { return m_history; }
    const std::vector<std::string>& GroupNames() const { return m_groupNames; }
    const std::vector<std::string>& Phrases() const { return m_phrases; }

private:
    std::string HistoryKey(int number) const;

    Profile& m_profile;
    std::vector<std::string> m_history;
    std::vector<std::string> m_groupNames;
    std::vector<std::string> m_phrases;
    std::string m_section;
    std::string m_keyPrefix;
    std::string m_folder;
    std::string m_fileName;
};

}  // namespace quon
