#include "tools/cursor_spin.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace quon {

CCursorSpin::CCursorSpin(int id, QWidget* parent) : QWidget(parent), m_id(id)
{
    setObjectName(QString::number(id));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const int delta : {-1, 1}) {
        auto* button = new QToolButton(this);
        button->setObjectName(delta < 0 ? QStringLiteral("up") : QStringLiteral("down"));
        button->setArrowType(delta < 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, delta] { emit deltaPos(m_id, delta); });
        layout->addWidget(button);
    }
}

}  // namespace quon
