#pragma once
// A popup menu of up to 20 colour swatches, a separator and one text item. Every item carries its
// command id; the chosen one is reported by Command().
#include "common/color.h"

#include <QMenu>

#include <array>
#include <span>

class QPainter;

namespace quon {

class CColorMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int kMaxColors = 20;

    // Swatch i gets command id firstId + i; the text item gets firstId + count as command id and as
    // string-table id. Colours beyond the 20th are ignored.
    CColorMenu(int firstId, std::span<const ColorRef> colors, QWidget* parent = nullptr);

    int FirstId() const { return m_firstId; }
    int Count() const { return m_count; }
    // The item with command `id`, or null.
    QAction* ActionForId(int id) const;

    // Replaces the style's menu item height in the swatch size (0 returns to the style's).
    void SetMenuHeight(int h);
    // Size of a swatch item: 2h + 10 wide and max(h, check-mark height) high.
    QSize MeasureItem() const;
    // Draws swatch `id` into `rect`; ids that are no swatch of this menu draw nothing.
    void DrawItem(QPainter& painter, int id, const QRect& rect, bool selected) const;

signals:
    void Command(int id);

private:
    int MenuHeight() const;

    int m_firstId;
    int m_count = 0;
    int m_menuHeight = 0;
    std::array<ColorRef, kMaxColors> m_colors{};
};

}  // namespace quon
