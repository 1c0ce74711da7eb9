#pragma once
// Base of the main frame's and the child frames' toolbars: flat, 16 x 16 buttons made from command ids.
// A right click on the bar does nothing.
#include <QToolBar>

#include <functional>
#include <span>

class QMainWindow;

namespace quon {

class CToolBarEx : public QToolBar {
    Q_OBJECT
public:
    explicit CToolBarEx(QWidget* parent = nullptr);

    // Adds the bar to `parent` and fills it: one button per command id, a separator for id 0. `actionFor`
    // gives the frame's action of a command; ids without one are left out. An action without an icon takes
    // its command's icon. False without a parent.
    bool Create(QMainWindow* parent, int id, std::span<const int> buttons,
                const std::function<QAction*(int)>& actionFor, Qt::ToolBarArea area = Qt::TopToolBarArea);
};

}  // namespace quon
