/*
 * Builds the read-only cells that show cursor values and gives them their colours. NewCursorField
 * makes a cell with the default palette, and UseCursorFieldColors is a separate step on a finished
 * cell.
 */
#include "tools/cursor_field.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QTextOption>

namespace quon {

QPlainTextEdit* NewCursorField(QWidget* parent, int id, int width)
{
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(QString::number(id));
    field->document()->setDefaultTextOption(QTextOption(Qt::AlignRight));
    field->setLineWrapMode(QPlainTextEdit::NoWrap);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setTabChangesFocus(true);
    field->setReadOnly(true);
    // The height follows the font: with a line spacing of 15 the cell is 15 * 2 + 10 = 40 pixels
    // high.
    field->setFixedHeight(field->fontMetrics().lineSpacing() * 2 + 10);
    field->setFixedWidth(width);
    field->setPlainText(QStringLiteral("---"));
    return field;
}

void UseCursorFieldColors(QPlainTextEdit* field)
{
    const QPalette& base = field->palette();
    QPalette colors = base;
    // Inactive takes the Active colour too, so the cell looks the same when its window loses the
    // activation.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colors.setColor(group, QPalette::Base, base.color(QPalette::Active, QPalette::Base));
    colors.setColor(QPalette::Disabled, QPalette::Base, base.color(QPalette::Active, QPalette::Button));
    field->setPalette(colors);
    field->setAutoFillBackground(true);
    field->viewport()->setAutoFillBackground(true);
}

}  // namespace quon
