/*
 * Builds a popup menu whose colour swatches are small widgets that the menu itself measures and
 * paints. Each SwatchItem keeps only its id and action and asks the menu for its size and its
 * drawing, so colours and item height live in one place. Ids run on from the first one without a
 * gap: with firstId 100 and three colours the swatches are 100 to 102 and the text item is 103.
 * Hovering repaints the swatches, and triggering sends the id stored in the action out through
 * Command.
 */
#include "platform/color_menu.h"

#include "platform/qt_color.h"
#include "resources/string_table.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QWidgetAction>

#include <algorithm>

namespace quon {
namespace {

// The widget of one swatch item, sized and painted by its menu. Mouse and keys go to the menu, which
// hovers, triggers and closes as for any other item.
class SwatchItem : public QWidget {
public:
    SwatchItem(const CColorMenu* menu, QAction* action, int id) : m_menu(menu), m_action(action), m_id(id)
    {
        // Without this the swatch widget would take the mouse events itself, and the menu could
        // neither highlight nor trigger the item.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override { return m_menu->MeasureItem(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_menu->DrawItem(p, m_id, rect(), m_menu->activeAction() == m_action);
    }

private:
    const CColorMenu* m_menu;
    QAction* m_action;
    int m_id;
};

}  // namespace

CColorMenu::CColorMenu(int firstId, std::span<const ColorRef> colors, QWidget* parent)
    : QMenu(parent), m_firstId(firstId)
{
    // Colours past the array's capacity are dropped here, and the text item's id follows the
    // reduced count: 25 colours give it firstId + 20.
    m_count = static_cast<int>(std::min<std::size_t>(colors.size(), kMaxColors));
    for (int i = 0; i < m_count; ++i) {
        m_colors[i] = colors[i];
        auto* action = new QWidgetAction(this);
        action->setData(firstId + i);
        action->setDefaultWidget(new SwatchItem(this, action, firstId + i));
        addAction(action);
    }
    addSeparator();
    QAction* text = addAction(QString::fromStdString(LoadString(firstId + m_count)));
    text->setData(firstId + m_count);

    // The highlight follows the menu's active item.
    connect(this, &QMenu::hovered, this, [this] {
        // The signal names only the newly active item, so all swatches are repainted to clear the
        // old highlight too. The text item and separator fail the cast and are left to the menu.
        for (QAction* a : actions()) {
            if (auto* swatch = qobject_cast<QWidgetAction*>(a))
                swatch->defaultWidget()->update();
        }
    });
    connect(this, &QMenu::triggered, this, [this](QAction* a) {
        if (a->data().isValid())
            emit Command(a->data().toInt());
    });
}

QAction* CColorMenu::ActionForId(int id) const
{
    for (QAction* a : actions()) {
        // A separator has no data and would read as 0, so it is skipped to keep it from matching
        // id 0.
        if (!a->isSeparator() && a->data().toInt() == id)
            return a;
    }
    return nullptr;
}

void CColorMenu::SetMenuHeight(int h)
{
    m_menuHeight = h;
}

int CColorMenu::MenuHeight() const
{
    if (m_menuHeight > 0)
        return m_menuHeight;
    QStyleOptionMenuItem opt;
    opt.initFrom(this);
    opt.menuItemType = QStyleOptionMenuItem::Normal;
    opt.text = QStringLiteral("X");
    const QSize content(opt.fontMetrics.horizontalAdvance(opt.text), opt.fontMetrics.height());
    const int h = style()->sizeFromContents(QStyle::CT_MenuItem, &opt, content, this).height();
    return h > 0 ? h : 20;
}

QSize CColorMenu::MeasureItem() const
{
    const int h = MenuHeight();
    const int check = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // The width follows the menu height alone. At height 20 with a check mark of 24 the item is 50
    // wide and 24 high.
    return QSize(2 * h + 10, std::max(h, check));
}

void CColorMenu::DrawItem(QPainter& painter, int id, const QRect& rect, bool selected) const
{
    const int i = id - m_firstId;
    if (i < 0 || i >= m_count)
        return;
    painter.save();
    painter.fillRect(rect, palette().color(selected ? QPalette::Highlight : QPalette::Window));
    // The swatch with its outline covers the item less 5 pixels left and right and 2 top and bottom.
    const QRect swatch = rect.adjusted(5, 2, -5, -2);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(ToQColor(m_colors[i]));
    // A one-pixel outline reaches one pixel past the rectangle's width and height. In a 50 by 20
    // item the swatch is 40 by 16, so 39 by 15 is passed.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.restore();
}

}  // namespace quon
