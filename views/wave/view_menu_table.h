#pragma once
// The context menus of the waveform views, built from tables of rows. Each item carries its command id
// (as its data and object name) and runs it through the view's menus; before a popup shows, the items of it
// and of its submenus take their enable and check states from the view, and the items a popup builds from
// the view (graphs, time steps, ...) are made afresh.
#include <QObject>
#include <QString>

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace quon {

// One row of a menu table: a command with its item text (a key after a tab), a separator (id 0), or the
// start of a submenu (kMenuPopup, the text its title) up to its kMenuEndPopup. A row without text whose id
// is below kMenuEndPopup stands for items the popup builds as it opens; the popup keeps that id as its
// built kind.
struct MenuRow {
    int id;
    const char* text = nullptr;
};
using MenuRows = std::span<const MenuRow>;
inline constexpr int kMenuPopup = -1;
inline constexpr int kMenuEndPopup = -2;

// The popups of what every waveform view has: the title, the remark band, a comment, a graph name and the
// file name corner.
inline constexpr MenuRow kTitleMenuRows[] = {
    {32972, "&Edit..."},
    {33080, "&Property..."},
    {0},
    {33593, "&Transparent"},
    {33594, "&Border"},
    {0},
    {32867, "Text &Color..."},
    {33609, "Bac&kground Color..."},
    {33596, "Border Color &1..."},
    {33597, "Border Color &2..."},
    {32866, "&Font..."},
    {0},
    {33716, "&Resize..."},
};

inline constexpr MenuRow kRemarkMenuRows[] = {
    {kMenuPopup, "Cha&nnel"},
    {33053, "&Comment"},
    {33054, "&Number"},
    {33055, "&Settings"},
    {kMenuEndPopup},
    {0},
    {33078, "&Resize..."},
    {32961, "Text &Color..."},
    {32876, "&Font..."},
};

inline constexpr MenuRow kCommentMenuRows[] = {
    {33595, "&Edit..."},
    {33079, "P&roperty..."},
    {32880, "&Delete"},
    {0},
    {32913, "&Border"},
    {32915, "&Multiline"},
    {32914, "&Transparent"},
    {0},
    {32879, "&Font..."},
    {32909, "Text &Color..."},
    {32910, "Bac&kground Color..."},
    {32911, "Border Color &1..."},
    {32912, "Border Color &2..."},
    {33660, "Li&ne Color..."},
};

inline constexpr MenuRow kGraphNameMenuRows[] = {
    {33592, "&Graph Name"},
    {33587, "&Transparent"},
    {33588, "&Border"},
    {0},
    {33585, "Text &Color..."},
    {33586, "Bac&kground Color..."},
    {33598, "B&order Color 1..."},
    {33599, "Bo&rder Color 2..."},
    {33589, "&Font..."},
    {kMenuPopup, "&Position"},
    {33600, "Left-Top(&A)"},
    {33601, "Left-Bottom(&B)"},
    {33602, "Right-Top(&C)"},
    {33603, "Right-Bottom(&D)"},
    {33604, "Upper Center(&E)"},
    {33605, "Lower Center(&F)"},
    {kMenuEndPopup},
};

inline constexpr MenuRow kPathNameMenuRows[] = {
    {33591, "Copy &File Name"},
    {33590, "Copy File &Path"},
};

// The menus of one view: the view's menu classes derive from it and answer for their commands.
class CViewMenuTable : public QObject {
public:
    explicit CViewMenuTable(QWidget& owner);

    // A popup named `name` made of the tables in order; popups of the owner itself are found by Popup.
    QMenu* AddPopup(const char* name, QObject* parent, std::initializer_list<MenuRows> tables);
    // The popups of the title, the remark band, a comment, the file name corner and a graph name.
    void AddCommonPopups();
    QAction* AddItem(QMenu* menu, int id, const char* text);
    // An item made as the popup opens; ClearBuiltItems takes the earlier ones away.
    QAction* AddBuiltItem(QMenu* menu, int id, const QString& text);
    static void ClearBuiltItems(QMenu* menu);
    // A popup of the owner by its path of names, e.g. {"__CSRLINE__", "__VERTICAL__", "__ACSR__"}; null
    // when there is none.
    QMenu* Popup(const std::vector<std::string>& path) const;
    // Built items and item states of the menu and its submenus, as the view stands now.
    void Prepare(QMenu* menu);
    // The command of an item.
    virtual void Run(int id) = 0;

protected:
    // An item's state as the view stands now.
    virtual void StateOf(int id, bool& enabled, bool& checkable, bool& checked) const = 0;
    // The items a popup of that built kind makes from the view.
    virtual void FillBuiltItems(QMenu* menu, int kind) = 0;
    static bool Contains(std::span<const int> ids, int id);

private:
    QMenu* NewPopup(const char* name, QObject* parent);

    QWidget& owner_;
    std::vector<QMenu*> popups_;
};

}  // namespace quon
