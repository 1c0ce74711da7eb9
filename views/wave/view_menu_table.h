#pragma once
// The context menus of the waveform views, built from tables of rows. Each item carries its command id
// (as its data and object name) and runs it through the view's menus; before a popup shows, the items of it
// and of its submenus take their enable and check states from the view, and the items a popup builds from
// the view (graphs, time steps, ...) are made afresh.
#include <QObject>
#include <QString>

#include <functional>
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

class CViewMenuTable {
public:
    // What a command item does, its state as the view stands now, and the built items of a popup.
    using RunCommand = std::function<void(int id)>;
    using CommandStateOf = std::function<void(int id, bool& enabled, bool& checkable, bool& checked)>;
    using FillBuiltItems = std::function<void(QMenu* menu, int kind)>;

    CViewMenuTable(QWidget& owner, RunCommand run, CommandStateOf state, FillBuiltItems fill);

    // A popup named `name` made of the tables in order; popups of the owner itself are found by Popup.
    QMenu* AddPopup(const char* name, QObject* parent, std::initializer_list<MenuRows> tables);
    QAction* AddItem(QMenu* menu, int id, const char* text);
    // An item made as the popup opens; ClearBuiltItems takes the earlier ones away.
    QAction* AddBuiltItem(QMenu* menu, int id, const QString& text);
    static void ClearBuiltItems(QMenu* menu);
    // A popup of the owner by its path of names, e.g. {"__CSRLINE__", "__VERTICAL__", "__ACSR__"}; null
    // when there is none.
    QMenu* Popup(const std::vector<std::string>& path) const;
    // Built items and item states of the menu and its submenus.
    void Prepare(QMenu* menu);

private:
    QMenu* NewPopup(const char* name, QObject* parent);

    QWidget& owner_;
    // The receiver of the menus' signals: they stop reaching the table when it goes.
    QObject context_;
    RunCommand run_;
    CommandStateOf state_;
    FillBuiltItems fill_;
    std::vector<QMenu*> popups_;
};

}  // namespace quon
