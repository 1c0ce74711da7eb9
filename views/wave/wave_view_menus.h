#pragma once
// The context menus of a time-axis view: menu 62 with one popup per view part and its sub-popups, and
// menu 276 with the channel popups and the 20-colour menu. They are built once from the tables in
// wave_view_menus.cpp; each item carries its command id, and before a popup shows, its items (and those of
// its submenus) take their enable and check states from the view and the built items (time steps, graphs,
// logic positions) are made afresh.
#include "views/wave/view_menu_table.h"

#include <QObject>

#include <string>
#include <vector>

class QAction;
class QMenu;

namespace quon {

class CColorMenu;
class CWaveView;

class CWaveViewMenus : public QObject {
    Q_OBJECT
public:
    explicit CWaveViewMenus(CWaveView& view);

    // A popup of menu 62 by its path of names, e.g. {"__CSRLINE__", "__HORIZONTAL__", "__BCSR__"}; null
    // when there is none.
    QMenu* Popup(const std::vector<std::string>& path) const;
    // Menu 276: the popup of a channel kind (0 analog, 1 logic, 2 pulse), and the colour menu.
    QMenu* ChannelPopup(int kind) const;
    CColorMenu* ColorMenu() const { return colorMenu_; }

    // States and built items of the menu and its submenus, as the view stands now.
    void Prepare(QMenu* menu);
    // The command of an item: the view's own, the frame's, or the application's.
    void Run(int id);

private:
    void FillBuiltItems(QMenu* menu, int kind);
    bool StateOf(int id, bool& enabled, bool& checkable, bool& checked) const;

    CWaveView& view_;
    CViewMenuTable table_;
    std::vector<QMenu*> channelPopups_;
    CColorMenu* colorMenu_ = nullptr;
};

}  // namespace quon
