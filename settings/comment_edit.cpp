/*
 * Offers stored phrases in a line edit's context menu and inserts the chosen one. The edit holds
 * only pointers to lists owned elsewhere; each opening builds a fresh menu from them, and each
 * action carries a command number that OnPhraseCommand maps back to a list entry. The lists must
 * therefore stay alive as long as the menu can be used.
 */
#include "settings/comment_edit.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

#include "platform/code_page_edit.h"
#include "platform/text_codec.h"
#include "resources/string_table.h"
#include "settings/core/comment_manager.h"
#include "settings/core/phrase_menu.h"

namespace quon {
namespace {

constexpr int kHistoryMenuText = 29000;
constexpr int kFixMenuText = 29001;
constexpr int kGroupMenuText = 29002;

QString Text(int id) { return QString::fromStdString(LoadString(id)); }

bool HasEntries(const std::vector<std::string>* list) { return list && !list->empty(); }

}  // namespace

// A channel's comment and unit are kept in the recording's code page: a letter it cannot hold is refused as
// it is typed, never stored as "?".
CCommentEdit::CCommentEdit(QWidget* parent) : QLineEdit(parent)
{
    KeepToCodePage(this);
}

void CCommentEdit::SetLists(std::vector<std::string>* history, const std::vector<std::string>* groupNames,
                            const std::vector<std::string>* phrases)
{
    m_history = history;
    m_groupNames = groupNames;
    m_phrases = phrases;
}

void CCommentEdit::Link(CCommentManager& manager)
{
    // Hands over the addresses of the manager's own lists, so entries added later appear the next
    // time the menu opens.
    SetLists(&manager.History(), &manager.GroupNames(), &manager.Phrases());
}

void CCommentEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // With Shift held, or with neither history nor phrases to offer, the standard edit menu
    // appears instead.
    if (!(event->modifiers() & Qt::ShiftModifier) && (HasEntries(m_history) || HasEntries(m_phrases))) {
        setFocus(Qt::PopupFocusReason);
        // The menu key has no meaningful mouse position, so the menu is placed under the edit.
        if (event->reason() == QContextMenuEvent::Keyboard)
            ShowPhraseMenu(-1, -1);
        else
            ShowPhraseMenu(event->globalPos().x(), event->globalPos().y());
        event->accept();
        return;
    }
    QLineEdit::contextMenuEvent(event);
}

void CCommentEdit::ShowPhraseMenu(int x, int y)
{
    if (!m_history && !m_phrases)
        return;
    const PhraseMenuModel model = BuildPhraseMenu(m_history, m_groupNames, m_phrases);
    QMenu menu(this);
    const auto addItems = [this](QMenu* to, const std::vector<PhraseMenuItem>& items) {
        for (const PhraseMenuItem& item : items) {
            QAction* action = to->addAction(DecodeText(item.text));
            action->setData(item.command);
            const int command = item.command;
            connect(action, &QAction::triggered, this, [this, command] {
                // Shift is read when the entry is chosen, not when the menu opens, since it means
                // something different at each of these moments.
                OnPhraseCommand(command, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
            });
        }
    };
    if (!model.history.empty())
        addItems(menu.addMenu(Text(kHistoryMenuText)), model.history);
    if (model.hasFix) {
        QMenu* fix = menu.addMenu(Text(kFixMenuText));
        if (model.fixIsSingleGroup) {
            addItems(fix, model.groups.front().items);
        } else {
            for (const PhraseMenuGroup& group : model.groups) {
                const QString title = group.name.empty()
                                          ? QString::fromStdString(FormatString(kGroupMenuText, group.number, 0))
                                          : DecodeText(group.name);
                addItems(fix->addMenu(title), group.items);
            }
        }
    }
    const QPoint at = x == -1 && y == -1 ? mapToGlobal(QPoint(rect().left() + 1, rect().bottom() + 3)) : QPoint(x, y);
    // Blocks until the menu closes, so the local menu and its actions live long enough for the
    // choice to be handled.
    menu.exec(at);
}

void CCommentEdit::OnPhraseCommand(int command, bool shiftDown)
{
    if (const std::string* entry = HistoryOfCommand(command, m_history)) {
        // Clearing destroys the string `entry` points to, so nothing may use it after this.
        if (shiftDown)
            m_history->clear();  // reaches the profile with the owner's next SaveHistory
        else
            InsertEntry(*entry);
        return;
    }
    if (const std::string* phrase = PhraseOfCommand(command, m_phrases))
        InsertEntry(*phrase);
}

void CCommentEdit::InsertEntry(const std::string& entry)
{
    if (entry.empty())
        return;
    // With everything selected, insert replaces the whole text. Otherwise it replaces just the
    // user's selection or goes in at the caret.
    if (m_replaceWholeText)
        selectAll();
    insert(DecodeText(entry));  // undoable, and replaces the selection
}

}  // namespace quon
