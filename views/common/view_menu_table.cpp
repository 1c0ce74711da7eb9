/*
 * Builds a view's context menus from row tables and keeps them in step with the view. AddPopup
 * turns rows into nested menus and gives each command its id, which a triggered item hands to Run.
 * When a menu is about to show, Prepare first has FillBuiltItems make the view-dependent items,
 * then asks StateOf for the state of each command, going down into submenus. Popups made for the
 * owner itself are remembered, so Popup can look them up by name.
 */
#include "views/common/view_menu_table.h"

#include "platform/color_menu.h"
#include "platform/command_icons.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include <algorithm>

namespace quon {
namespace {

constexpr const char* kBuiltItem = "quonBuiltItem";
constexpr const char* kBuiltKind = "quonBuiltKind";

}  // namespace

CViewMenuTable::CViewMenuTable(QWidget& owner) : QObject(&owner), owner_(owner) {}

bool CViewMenuTable::Contains(std::span<const int> ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

QMenu* CViewMenuTable::NewPopup(const char* name, QObject* parent)
{
    auto* menu = new QMenu(qobject_cast<QWidget*>(parent));
    menu->setObjectName(QString::fromLatin1(name));
    // Submenus connect here too, so one is prepared with its parent and again as it opens itself;
    // FillBuiltItems therefore has to cope with being run repeatedly on the same menu.
    QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] { Prepare(menu); });
    return menu;
}

QMenu* CViewMenuTable::AddPopup(const char* name, QObject* parent, std::initializer_list<MenuRows> tables)
{
    QMenu* top = NewPopup(name, parent);
    // A stack of the menus being filled, the innermost last. It lives across the tables, so a
    // submenu begun in one table may go on in the next; each end row must match a start row, or
    // the stack would run empty.
    std::vector<QMenu*> open{top};
    for (const MenuRows rows : tables)
        for (const MenuRow& row : rows) {
            QMenu* menu = open.back();
            switch (row.id) {
            case 0: menu->addSeparator(); break;
            case kMenuPopup: {
                QMenu* sub = NewPopup(row.text, menu);
                sub->setTitle(QString::fromLatin1(row.text));
                menu->addMenu(sub);
                open.push_back(sub);
                break;
            }
            case kMenuEndPopup: open.pop_back(); break;
            default:
                // An id below -2 without text, such as -3, adds no item and only marks the menu.
                // The menu holds one kind, so a second such row in it would replace the first.
                if (row.id < kMenuEndPopup && !row.text)
                    menu->setProperty(kBuiltKind, row.id);
                else
                    AddItem(menu, row.id, row.text);
                break;
            }
        }
    // Popups with another parent are not remembered, so Popup does not find them.
    if (parent == &owner_)
        popups_.push_back(top);
    return top;
}

void CViewMenuTable::AddCommonPopups()
{
    AddPopup("__REMARK__", &owner_, {kRemarkMenuRows});
    AddPopup("__TITLE__", &owner_, {kTitleMenuRows});
    AddPopup("__COMMENT__", &owner_, {kCommentMenuRows});
    AddPopup("__PATH_NAME__", &owner_, {kPathNameMenuRows});
    AddPopup("__GRAPH_NAME__", &owner_, {kGraphNameMenuRows});
}

void CViewMenuTable::AddColorMenu(std::span<const ColorRef> colors)
{
    colorMenu_ = new CColorMenu(ID_COLOR_SWATCH_FIRST, colors, &owner_);
    colorMenu_->setObjectName(QStringLiteral("__COLOR__"));
    connect(colorMenu_, &QMenu::aboutToShow, this, [this] { Prepare(colorMenu_); });
    connect(colorMenu_, &CColorMenu::Command, this, [this](int id) { Run(id); });
}

QAction* CViewMenuTable::AddItem(QMenu* menu, int id, const char* text)
{
    auto* action = new QAction(QString::fromLatin1(text), menu);
    action->setObjectName(QString::number(id));
    action->setData(id);
    ApplyCommandIcon(*action, id);
    menu->addAction(action);
    QObject::connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    return action;
}

QAction* CViewMenuTable::AddBuiltItem(QMenu* menu, int id, const QString& text)
{
    const QByteArray latin = text.toLatin1();
    QAction* action = AddItem(menu, id, latin.constData());
    action->setProperty(kBuiltItem, true);
    return action;
}

void CViewMenuTable::ClearBuiltItems(QMenu* menu)
{
    // The loop runs over the list that actions() returned, so removing from the menu does not
    // disturb it. The action leaves the menu at once but is deleted later, from the event loop.
    for (QAction* a : menu->actions())
        if (a->property(kBuiltItem).toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
}

QMenu* CViewMenuTable::Popup(const std::vector<std::string>& path) const
{
    if (path.empty())
        return nullptr;
    QMenu* menu = nullptr;
    // With two popups of the same name, the one added last is taken.
    for (QMenu* top : popups_)
        if (top->objectName() == QString::fromStdString(path[0]))
            menu = top;
    // Each further name is sought among direct children only, since submenus of different popups
    // may share a name. A missing name leaves null and ends the loop.
    for (std::size_t i = 1; menu && i < path.size(); ++i)
        menu = menu->findChild<QMenu*>(QString::fromStdString(path[i]), Qt::FindDirectChildrenOnly);
    return menu;
}

void CViewMenuTable::Prepare(QMenu* menu)
{
    if (!menu)
        return;
    const QVariant kind = menu->property(kBuiltKind);
    // The fill comes before the state loop so that the fresh items get their states as well.
    if (kind.isValid())
        FillBuiltItems(menu, kind.toInt());
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
            Prepare(sub);
            continue;
        }
        if (a->isSeparator() || !a->data().isValid())
            continue;
        // These defaults stand where StateOf leaves a value alone: an enabled item without a check
        // mark.
        bool enabled = true, checkable = false, checked = false;
        StateOf(a->data().toInt(), enabled, checkable, checked);
        a->setEnabled(enabled);
        a->setCheckable(checkable);
        a->setChecked(checked);
    }
}

}  // namespace quon
