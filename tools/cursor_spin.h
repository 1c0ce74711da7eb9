#pragma once
// The small up/down button pair beside a value field of the cursor windows. Like the system's default
// up-down control, whose range runs from 100 down to 0, the upper arrow proposes -1 and the lower +1;
// the windows subtract the proposal, so the upper arrow moves a cursor forward. With an acceleration table
// a held button proposes larger steps the longer it is held.
#include <QWidget>

#include <vector>

namespace quon {

class IClock;

// From `seconds` of holding on, each step proposes `step`.
struct SpinAccel {
    int seconds;
    int step;
};

class CCursorSpin : public QWidget {
    Q_OBJECT
public:
    explicit CCursorSpin(int id, QWidget* parent = nullptr);
    int GetId() const { return m_id; }

    // The table in ascending seconds; the clock tells how long a button has been held.
    void SetAcceleration(std::vector<SpinAccel> table, const IClock* clock);
    void SetClock(const IClock* clock);

signals:
    void deltaPos(int id, int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int StepNow() const;

    int m_id;
    std::vector<SpinAccel> m_accel;
    const IClock* m_clock = nullptr;
    long long m_pressedAt = 0;
};

}  // namespace quon
