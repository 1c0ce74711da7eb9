#pragma once
// Checks that a list shows every visible cell's whole text: the text's width at the list's font, with the
// margins the list keeps, against the cell's rectangle.
#include "platform/color_list_ctrl.h"
#include "platform/color_list_model.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <string>
#include <vector>

namespace quon::test {

// "row,column: text" of every cut cell of the rows in view.
inline std::vector<std::string> CutCells(const CColorListCtrl& list)
{
    std::vector<std::string> cut;
    const QFontMetrics metrics(list.font());
    for (int row = 0; row < list.GetRowCount(); ++row) {
        const QRect rowRect = list.visualRect(list.Model()->index(row, 0));
        if (!rowRect.intersects(list.viewport()->rect()))
            continue;
        for (int column = 0; column < list.GetColumnCount(); ++column) {
            if (list.header()->isSectionHidden(column))
                continue;
            const QString text = list.GetRowText(row, column);
            const int room = column == 0 ? list.GetRowLayout(row).text.width() - CColorListCtrl::kLabelCellReserve
                                         : list.visualRect(list.Model()->index(row, column)).width() -
                                               CColorListCtrl::kValueCellReserve;
            if (metrics.horizontalAdvance(text) > room)
                cut.push_back(std::to_string(row) + "," + std::to_string(column) + ": " + text.toStdString());
        }
    }
    return cut;
}

}  // namespace quon::test
