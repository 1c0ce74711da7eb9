#pragma once
// The context menus of the XY view: menu 233 with one popup per part of the picture and menu 291 with the
// pair popup, plus the 20-colour menu of a pair. Items carry their command ids; before a popup shows, its
// items take their enable and check states from the view.
#include "views/common/view_menu_table.h"

class QMenu;

namespace quon {

class CXyView;

class CXyViewMenus : public CViewMenusOf<CXyView> {
    Q_OBJECT
public:
    explicit CXyViewMenus(CXyView& view);

    QMenu* PairPopup() const { return pairPopup_; }

private:
    // The command of an item: the view's own, a dialog of the view, or the application's.
    void Run(int id) override;
    void FillBuiltItems(QMenu* menu, int kind) override;
    void StateOf(int id, bool& enabled, bool& checkable, bool& checked) const override;

    QMenu* pairPopup_ = nullptr;
};

}  // namespace quon
