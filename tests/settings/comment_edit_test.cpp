/*
 * Drives the phrase and history menu of a comment edit through real context-menu events and checks
 * what each choice does to the text. A comment manager, fed from an in-memory profile and a phrase
 * file in a temporary folder, supplies the texts, and the edit must be linked to it before its
 * menu is opened. The helpers open the menu, let a callback inspect it or trigger an item while it
 * is up, and then close it. The tests cover insertion at the caret, replacement of the whole text,
 * phrase groups, clearing the history with Shift, and the cases that fall back to the standard
 * menu.
 */
#include "settings/comment_edit.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/profile.h"
#include "settings/core/comment_manager.h"

namespace quon {
namespace {

namespace fs = std::filesystem;

// The menu tree as "title/title/item" lines, submenus first by position.
void Dump(const QMenu* menu, const QString& prefix, QStringList& out)
{
    // Goes down into submenus and joins the titles with slashes. Separators are skipped, and a
    // submenu without items leaves no line.
    for (QAction* a : menu->actions()) {
        const QString path = prefix.isEmpty() ? a->text() : prefix + "/" + a->text();
        if (a->menu())
            Dump(a->menu(), path, out);
        else if (!a->isSeparator())
            out << path;
    }
}

// Follows `path` one title per level and returns null where it breaks off. Titles are compared
// exactly, so the ampersand of "&Fix" belongs to the path, which must not be empty.
QAction* Find(QMenu* menu, const QStringList& path)
{
    for (QAction* a : menu->actions()) {
        if (a->text() != path.front())
            continue;
        if (path.size() == 1)
            return a;
        // The first entry with the right title decides; a later one with the same title is not
        // tried.
        return a->menu() ? Find(a->menu(), path.mid(1)) : nullptr;
    }
    return nullptr;
}

class CommentEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("quon-edit-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_);
        window_.resize(300, 100);
        // The window owns the edit and deletes it. As the window is declared after the manager,
        // both are gone before the manager is destroyed.
        edit_ = new CCommentEdit(&window_);
        edit_->setGeometry(20, 30, 200, 24);
        window_.show();
        window_.activateWindow();
        // Focus can be checked only in an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    void TearDown() override { fs::remove_all(dir_); }

    void InitManager(int mode, const std::string& phraseFile, const std::string& name)
    {
        // The file has to exist before Init is called. With empty contents none is written, and
        // the built-in phrases apply.
        if (!phraseFile.empty())
            std::ofstream(dir_ / name, std::ios::binary) << phraseFile;
        // The mode also picks the prefix of the history entries, "Eu" for units and "Comment"
        // otherwise. Units replace the whole text, while comments are inserted.
        manager_.Init(mode, "History", mode == CommentModeUnits ? "Eu" : "Comment", dir_.string() + "/", name);
        edit_->Link(manager_);
        edit_->SetReplaceWholeText(mode == CommentModeUnits);
    }

    // Opens the context menu as a right click would (or as the menu key with `keyboard`), lets `inMenu` look
    // at the open menu, then closes it.
    void WithContextMenu(const std::function<void(QMenu*)>& inMenu, Qt::KeyboardModifiers modifiers = {},
                         bool keyboard = false)
    {
        bool seen = false;
        // The timer is set before the event is sent, so the callback runs from the event loop once
        // the menu is up. If no menu appears, `seen` stays false and the wait below fails.
        QTimer::singleShot(0, edit_, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            seen = true;
            inMenu(menu);
            menu->close();
        });
        const QPoint local(5, 5);
        QContextMenuEvent event(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, local,
                                edit_->mapToGlobal(local), modifiers);
        QApplication::sendEvent(edit_, &event);
        // The edit's own menu is not modal: it opens once events are processed.
        EXPECT_TRUE(QTest::qWaitFor([&seen] { return seen; }));
    }

    // Picks the item at `path` of the phrase menu.
    void Pick(const QStringList& path, bool shiftWhileChoosing = false)
    {
        // The item is triggered while the menu is still open, since the actions belong to it.
        WithContextMenu([&](QMenu* menu) {
            QAction* action = Find(menu, path);
            ASSERT_NE(action, nullptr) << path.join("/").toStdString();
            // Here Shift goes down only after the menu has opened. Held during the click itself,
            // it would bring up the standard menu instead.
            if (shiftWhileChoosing)
                QTest::keyPress(menu, Qt::Key_Shift, Qt::ShiftModifier);
            action->trigger();
            if (shiftWhileChoosing)
                QTest::keyRelease(menu, Qt::Key_Shift, Qt::NoModifier);
        });
    }

    QStringList MenuTree()
    {
        QStringList tree;
        WithContextMenu([&](QMenu* menu) { Dump(menu, {}, tree); });
        return tree;
    }

    fs::path dir_;
    MemoryProfile profile_;
    CCommentManager manager_{profile_};
    QWidget window_;
    CCommentEdit* edit_ = nullptr;
};

TEST_F(CommentEditTest, PhraseGoesInAtTheCaretOfACommentEdit)
{
    InitManager(CommentModeComments, "", "Comment.txt");  // no file: built-in phrases
    QLineEdit other(&window_);
    other.show();
    // Another edit gets the focus first, so the check below shows that opening the menu moved it.
    other.setFocus();
    edit_->setText("ab");
    // With the caret between the two letters, "ab" becomes "a" + "voltage" + "b". A single undo
    // takes the whole phrase out again.
    edit_->setCursorPosition(1);
    Pick({"&Fix", "voltage"});
    EXPECT_EQ(edit_->text(), "avoltageb");
    EXPECT_EQ(window_.focusWidget(), edit_);  // the right click took the focus
    edit_->undo();
    EXPECT_EQ(edit_->text(), "ab");

    // A selection is replaced by the phrase: "a" goes and "b" stays, which gives "equipmentb".
    edit_->setSelection(0, 1);
    Pick({"&Fix", "equipment"});
    EXPECT_EQ(edit_->text(), "equipmentb");
}

TEST_F(CommentEditTest, HistoryEntryReplacesTheWholeTextOfAUnitEdit)
{
    profile_.WriteString("History", "Eu01", "mA");
    profile_.WriteString("History", "Eu02", "\xB5V");
    InitManager(CommentModeUnits, "", "Unit.txt");
    edit_->setText("kV");
    // With the caret inside "kV", an insertion would give "kmAV"; the unit edit must end up with
    // "mA" alone.
    edit_->setCursorPosition(1);
    Pick({"&History", "mA"});
    EXPECT_EQ(edit_->text(), "mA");
    Pick({"&History", QString::fromUtf8("\u00B5V")});  // the profile's byte decoded for the screen
    EXPECT_EQ(edit_->text(), QString::fromUtf8("\u00B5V"));
    Pick({"&Fix", "r/min"});
    EXPECT_EQ(edit_->text(), "r/min");
}

TEST_F(CommentEditTest, MenuShowsHistoryAndGroups)
{
    // A single group, named or not, puts its phrases directly under "&Fix", and blank lines add
    // nothing. With several groups each one becomes a submenu, and one without a name is called
    // after its position, as in "Group2".
    struct Case {
        const char* name;
        std::string file;
        QStringList fix;  // the "&Fix" part of the tree
    } cases[] = {
        {"one unnamed group", "a\n\nb\n", {"&Fix/a", "&Fix/b"}},
        {"one named group", ";Power\nvoltage\n", {"&Fix/voltage"}},
        {"groups; a bare semicolon", ";Power\nvoltage\ncurrent\n;\nrpm\n",
         {"&Fix/Power/voltage", "&Fix/Power/current", "&Fix/Group2/rpm"}},
        {"bytes decoded", "\xE9t\xE9\n", {QString::fromUtf8("&Fix/\u00E9t\u00E9")}},
    };
    for (const Case& c : cases) {
        CCommentManager manager(profile_);
        std::ofstream(dir_ / "Comment.txt", std::ios::binary) << c.file;
        manager.Init(CommentModeComments, "History", "Comment", dir_.string() + "/", "Comment.txt");
        // The newest entry comes first in the menu. The empty text is kept as an entry of its own,
        // which shows up as "&History/" with nothing after the slash.
        manager.AddHistory("older");
        manager.AddHistory("");
        manager.AddHistory("newest");
        edit_->Link(manager);
        EXPECT_EQ(MenuTree(), QStringList({"&History/newest", "&History/", "&History/older"}) + c.fix) << c.name;
    }
}

TEST_F(CommentEditTest, EmptyGroupsShowOnlyWhereThePhrasesReach)
{
    // Two headings without a phrase between or after them: the first still appears as an empty
    // submenu, the last one does not appear.
    InitManager(CommentModeComments, ";A\n;B\n", "Comment.txt");
    QStringList submenus;
    WithContextMenu([&](QMenu* menu) {
        QAction* fix = Find(menu, {"&Fix"});
        ASSERT_NE(fix, nullptr);
        for (QAction* a : fix->menu()->actions())
            submenus << a->text() + (a->menu() && a->menu()->isEmpty() ? " (empty)" : "");
    });
    EXPECT_EQ(submenus, QStringList{"A (empty)"});
}

TEST_F(CommentEditTest, ShiftWhileChoosingEmptiesTheHistory)
{
    // Fills all twenty entries, Comment01 to Comment20, with c1 to c20.
    for (int n = 1; n <= 20; ++n)
        profile_.WriteString("History", "Comment" + QString::asprintf("%02d", n).toStdString(), "c" + std::to_string(n));
    InitManager(CommentModeComments, "", "Comment.txt");
    edit_->setText("kept");
    // With Shift down the choice is not inserted: the text stays as it was and the whole history
    // is dropped, not just c3.
    Pick({"&History", "c3"}, true);
    EXPECT_EQ(edit_->text(), "kept");
    EXPECT_TRUE(manager_.History().empty());
    manager_.SaveHistory();
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(profile_.GetString("History", "Comment" + QString::asprintf("%02d", n).toStdString(), "?"), "") << n;
    // Only the phrases are left to offer.
    EXPECT_EQ(MenuTree().first(), "&Fix/voltage");
}

// Shift at the click, or nothing to offer: the edit's own menu.
TEST_F(CommentEditTest, StandardMenuWithShiftOrWithoutTexts)
{
    // Recognised by what is missing, the phrase and history submenus, and by having more than
    // three entries.
    const auto isStandard = [](QMenu* menu) {
        return Find(menu, {"&Fix"}) == nullptr && Find(menu, {"&History"}) == nullptr &&
               menu->actions().size() > 3;  // undo, redo, cut, copy, paste ...
    };
    InitManager(CommentModeComments, "", "Comment.txt");
    WithContextMenu([&](QMenu* menu) { EXPECT_TRUE(isStandard(menu)); }, Qt::ShiftModifier);

    std::vector<std::string> empty;
    // Lists that are empty and lists that are null count alike as nothing to offer.
    edit_->SetLists(&empty, nullptr, &empty);
    WithContextMenu([&](QMenu* menu) { EXPECT_TRUE(isStandard(menu)); });
    edit_->SetLists(nullptr, nullptr, nullptr);
    WithContextMenu([&](QMenu* menu) { EXPECT_TRUE(isStandard(menu)); });
}

TEST_F(CommentEditTest, MenuKeyOpensTheMenuUnderTheEdit)
{
    InitManager(CommentModeComments, "", "Comment.txt");
    QPoint at;
    WithContextMenu([&](QMenu* menu) { at = menu->pos(); }, {}, true);
    // The mouse position (5, 5) carried by the event is ignored. The edit is 24 pixels high, so
    // its bottom row is 23 and the menu opens at (1, 26) in the edit's coordinates.
    EXPECT_EQ(at, edit_->mapToGlobal(QPoint(1, edit_->rect().bottom() + 3)));
}

TEST_F(CommentEditTest, StaleCommandsChangeNothing)
{
    InitManager(CommentModeComments, "", "Comment.txt");
    edit_->setText("x");
    // The handler is called directly, with no menu opened beforehand, so none of these numbers
    // stands for a text on offer and the edit must stay as it is.
    for (int command : {35100, 35120, 35199, 35220, 35519, 35520})
        edit_->OnPhraseCommand(command, false);
    EXPECT_EQ(edit_->text(), "x");
}

}  // namespace
}  // namespace quon
