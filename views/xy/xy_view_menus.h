#pragma once
// The context menus of the XY view: menu 233 with one popup per part of the picture and menu 291 with the
// pair popup, plus the 20-colour menu of a pair. Items carry their command ids; before a popup shows, its
// items take their enable and check states from the view.
#include "views/wave/view_menu_table.h"

#include <QObject>

#include <string>
#include <vector>

class QAction;
class QMenu;

namespace quon {

class CColorMenu;
class CXyView;

class CXyViewMenus : public QObject {
    Q_OBJECT
public:
    explicit CXyViewMenus(CXyView& view);

    // A popup by its path of names, e.g. {"__CSRLINE__", "__VERTICAL__", "__ACSR__"}; null when none.
    QMenu* Popup(const std::vector<std::string>& path) const;
    QMenu* PairPopup() const { return pairPopup_; }
    CColorMenu* ColorMenu() const { return colorMenu_; }

    void Prepare(QMenu* menu);
    // The command of an item: the view's own, a dialog of the view, or the application's.
    void Run(int id);

private:
    void FillBuiltItems(QMenu* menu, int kind);
    void StateOf(int id, bool& enabled, bool& checkable, bool& checked) const;

    CXyView& view_;
    CViewMenuTable table_;
    QMenu* pairPopup_ = nullptr;
    CColorMenu* colorMenu_ = nullptr;
};

}  // namespace quon
