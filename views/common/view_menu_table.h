#pragma once
// The context menus of the waveform views, built from tables of rows. Each item carries its command id
// (as its data and object name) and runs it through the view's menus; before a popup shows, the items of it
// and of its submenus take their enable and check states from the view, and the items a popup builds from
// the view (graphs, time steps, ...) are made afresh.
#include "common/color.h"
#include "platform/command_ids.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace quon {

class CColorMenu;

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

// Tables one after the other, as one table.
template <std::size_t... N>
constexpr std::array<MenuRow, (N + ...)> JoinRows(const MenuRow (&... parts)[N])
{
    std::array<MenuRow, (N + ...)> out{};
    auto at = out.begin();
    ((at = std::copy(parts, parts + N, at)), ...);
    return out;
}

// The line, width and colour items of a cursor's style.
inline constexpr MenuRow kCursorLineRows[] = {
    {kMenuPopup, "&Line"},
    {ID_CSR_LINE_DOT, "&Dot"},
    {ID_CSR_LINE_SOLID, "&Solid"},
    {kMenuEndPopup},
    {kMenuPopup, "&Width"},
    {ID_CSR_WIDTH_1, "&1"},
    {ID_CSR_WIDTH_2, "&2"},
    {ID_CSR_WIDTH_3, "&3"},
    {kMenuEndPopup},
    {ID_CSR_COLOR, "&Color..."},
};

// The head of a channel's or pair's popup, and its line width submenu.
inline constexpr MenuRow kWaveformHeadRows[] = {
    {ID_CHANNEL_CONTROL, "Waveform Cont&rol..."},
    {0},
    {ID_SHOW_WAVEFORM, "&Show Waveform"},
};
inline constexpr MenuRow kLineWidthRows[] = {
    {kMenuPopup, "Line &Width"},
    {ID_LINE_WIDTH_1, "&1"},
    {ID_LINE_WIDTH_2, "&2"},
    {ID_LINE_WIDTH_3, "&3"},
    {ID_LINE_WIDTH_4, "&4"},
    {ID_LINE_WIDTH_5, "&5"},
    {kMenuEndPopup},
};

// The popups of what every waveform view has: the title, the remark band, a comment, a graph name and the
// file name corner.
inline constexpr MenuRow kTitleMenuRows[] = {
    {ID_TITLE_EDIT, "&Edit..."},
    {ID_TITLE_PROPERTY, "&Property..."},
    {0},
    {ID_TITLE_TRANSPARENT, "&Transparent"},
    {ID_TITLE_BORDER, "&Border"},
    {0},
    {ID_TITLE_TEXT_COLOR, "Text &Color..."},
    {ID_TITLE_BKG_COLOR, "Bac&kground Color..."},
    {ID_TITLE_BORDER_COLOR1, "Border Color &1..."},
    {ID_TITLE_BORDER_COLOR2, "Border Color &2..."},
    {ID_TITLE_FONT, "&Font..."},
    {0},
    {ID_TITLE_RESIZE, "&Resize..."},
};

inline constexpr MenuRow kRemarkMenuRows[] = {
    {kMenuPopup, "Cha&nnel"},
    {ID_REMARK_COMMENT, "&Comment"},
    {ID_REMARK_NUMBER, "&Number"},
    {ID_REMARK_SETTINGS, "&Settings"},
    {kMenuEndPopup},
    {0},
    {ID_LEGEND_RESIZE, "&Resize..."},
    {ID_LEGEND_TEXT_COLOR, "Text &Color..."},
    {ID_LEGEND_FONT, "&Font..."},
};

inline constexpr MenuRow kCommentMenuRows[] = {
    {ID_COMMENT_EDIT, "&Edit..."},
    {ID_COMMENT_PROPERTY, "P&roperty..."},
    {ID_COMMENT_DELETE, "&Delete"},
    {0},
    {ID_COMMENT_BORDER, "&Border"},
    {ID_COMMENT_MULTILINE, "&Multiline"},
    {ID_COMMENT_TRANSPARENT, "&Transparent"},
    {0},
    {ID_COMMENT_FONT, "&Font..."},
    {ID_COMMENT_TEXT_COLOR, "Text &Color..."},
    {ID_COMMENT_BKG_COLOR, "Bac&kground Color..."},
    {ID_COMMENT_BORDER_COLOR1, "Border Color &1..."},
    {ID_COMMENT_BORDER_COLOR2, "Border Color &2..."},
    {ID_COMMENT_LINE_COLOR, "Li&ne Color..."},
};

inline constexpr MenuRow kGraphNameMenuRows[] = {
    {ID_GRAPH_NAME, "&Graph Name"},
    {ID_GRAPH_NAME_TRANSPARENT, "&Transparent"},
    {ID_GRAPH_NAME_BORDER, "&Border"},
    {0},
    {ID_GRAPH_NAME_TEXT_COLOR, "Text &Color..."},
    {ID_GRAPH_NAME_BKG_COLOR, "Bac&kground Color..."},
    {ID_GRAPH_NAME_BORDER_COLOR1, "B&order Color 1..."},
    {ID_GRAPH_NAME_BORDER_COLOR2, "Bo&rder Color 2..."},
    {ID_GRAPH_NAME_FONT, "&Font..."},
    {kMenuPopup, "&Position"},
    {ID_GRAPH_NAME_LEFT_TOP, "Left-Top(&A)"},
    {ID_GRAPH_NAME_LEFT_BOTTOM, "Left-Bottom(&B)"},
    {ID_GRAPH_NAME_RIGHT_TOP, "Right-Top(&C)"},
    {ID_GRAPH_NAME_RIGHT_BOTTOM, "Right-Bottom(&D)"},
    {ID_GRAPH_NAME_UPPER_CENTER, "Upper Center(&E)"},
    {ID_GRAPH_NAME_LOWER_CENTER, "Lower Center(&F)"},
    {kMenuEndPopup},
};

inline constexpr MenuRow kPathNameMenuRows[] = {
    {ID_COPY_FILE_NAME, "Copy &File Name"},
    {ID_COPY_FILE_PATH, "Copy File &Path"},
};

// The popup of the hidden items when nothing is under the pointer.
inline constexpr MenuRow kGeneralSecretRows[] = {{ID_LOAD_WAVE_SETTING, "Load Waveform Setting File..."}};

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
    // The colour swatch popup of a channel or pair, when the view has one.
    CColorMenu* ColorMenu() const { return colorMenu_; }
    // The command of an item.
    virtual void Run(int id) = 0;

protected:
    // The colour swatch popup "__COLOR__" of the owner: swatch i runs ID_COLOR_SWATCH_FIRST + i.
    void AddColorMenu(std::span<const ColorRef> colors);
    // An item's state as the view stands now.
    virtual void StateOf(int id, bool& enabled, bool& checkable, bool& checked) const = 0;
    // The items a popup of that built kind makes from the view.
    virtual void FillBuiltItems(QMenu* menu, int kind) = 0;
    static bool Contains(std::span<const int> ids, int id);

private:
    QMenu* NewPopup(const char* name, QObject* parent);

    QWidget& owner_;
    std::vector<QMenu*> popups_;
    CColorMenu* colorMenu_ = nullptr;
};

// The menus of one kind of view, with the view they answer for.
template <class View>
class CViewMenusOf : public CViewMenuTable {
protected:
    explicit CViewMenusOf(View& view) : CViewMenuTable(view), view_(view) {}

    View& view_;
};

// A view's menus, made when the view first asks for them; the view owns them.
template <class Menus, class View>
Menus& MenusOf(Menus*& menus, View& view)
{
    if (!menus)
        menus = new Menus(view);
    return *menus;
}

}  // namespace quon
