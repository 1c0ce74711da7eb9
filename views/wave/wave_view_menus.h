#pragma once
// The context menus of a time-axis view: menu 62 with one popup per view part and its sub-popups, and
// menu 276 with the channel popups and the 20-colour menu. They are built once from the tables in
// wave_view_menus.cpp; each item carries its command id, and before a popup shows, its items (and those of
// its submenus) take their enable and check states from the view and the built items (time steps, graphs,
// logic positions) are made afresh.
#include "views/common/view_menu_table.h"

#include <QObject>

#include <string>
#include <vector>

class QAction;
class QMenu;

namespace quon {

class CWaveView;

class CWaveViewMenus : public CViewMenusOf<CWaveView> {
    Q_OBJECT
public:
    explicit CWaveViewMenus(CWaveView& view);

    // Menu 276: the popup of a channel kind (0 analog, 1 logic, 2 pulse); the colour menu is ColorMenu().
    QMenu* ChannelPopup(int kind) const;

private:
    // The command of an item: the view's own, the frame's, or the application's.
    void Run(int id) override;
    void FillBuiltItems(QMenu* menu, int kind) override;
    void StateOf(int id, bool& enabled, bool& checkable, bool& checked) const override;

    std::vector<QMenu*> channelPopups_;
};

}  // namespace quon
