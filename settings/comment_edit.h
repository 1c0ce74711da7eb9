#pragma once
// A single-line edit whose right-click menu offers the history and the fixed phrases of a CCommentManager and
// puts the chosen text into the edit. Shift at the right click gives the standard edit menu; Shift while
// choosing a history entry empties the history instead.
#include <string>
#include <vector>

#include <QLineEdit>

namespace quon {

class CCommentManager;

class CCommentEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CCommentEdit(QWidget* parent = nullptr);

    // The lists stay the owner's; any may be null.
    void SetLists(std::vector<std::string>* history, const std::vector<std::string>* groupNames,
                  const std::vector<std::string>* phrases);
    void Link(CCommentManager& manager);
    // On: a chosen text replaces the whole text (unit edits); off: it goes in at the caret.
    void SetReplaceWholeText(bool on) { m_replaceWholeText = on; }

    // Opens the phrase menu at a screen point; (-1, -1) places it under the edit, as for the menu key.
    void ShowPhraseMenu(int x, int y);
    // A history (35100-35119) or phrase (35200-35519) command of the menu.
    void OnPhraseCommand(int command, bool shiftDown);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void InsertEntry(const std::string& entry);

    std::vector<std::string>* m_history = nullptr;
    const std::vector<std::string>* m_groupNames = nullptr;
    const std::vector<std::string>* m_phrases = nullptr;
    bool m_replaceWholeText = false;
};

}  // namespace quon
