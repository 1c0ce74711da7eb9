/*
 * Turns clicks on two stacked arrow buttons into deltaPos signals carrying the control id and a
 * signed step. The event filter notes the time of each mouse press, and StepNow compares it with
 * the clock at every click, auto-repeated ones included, to choose the step.
 */
#include "tools/cursor_spin.h"

#include "common/clock.h"

#include <QEvent>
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
        // The press itself, not the auto-repeat's pressed signals, starts the time held.
        button->installEventFilter(this);
        connect(button, &QToolButton::clicked, this, [this, delta] { emit deltaPos(m_id, delta * StepNow()); });
        layout->addWidget(button);
    }
}

void CCursorSpin::SetAcceleration(std::vector<SpinAccel> table, const IClock* clock)
{
    m_accel = std::move(table);
    SetClock(clock);
}

// A null clock selects the steady clock, so acceleration works after either setter has run.
void CCursorSpin::SetClock(const IClock* clock) { m_clock = clock ? clock : &SteadyClock::Instance(); }

bool CCursorSpin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_clock)
        m_pressedAt = m_clock->NowMs();
    return QWidget::eventFilter(watched, event);
}

int CCursorSpin::StepNow() const
{
    if (m_accel.empty() || !m_clock)
        return 1;
    const long long held = m_clock->NowMs() - m_pressedAt;
    int step = 1;
    // The last entry reached wins, hence the ascending order. With {0, 1} and {2, 5}, 2500 ms held
    // gives 5 and 1500 ms gives 1.
    for (const SpinAccel& a : m_accel)
        if (held >= 1000LL * a.seconds)
            step = a.step;
    return step;
}

}  // namespace quon
