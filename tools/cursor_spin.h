#pragma once
// The small up/down button pair beside a value field of the cursor windows. Like the system's default
// up-down control, whose range runs from 100 down to 0, the upper arrow proposes -1 and the lower +1;
// the windows subtract the proposal, so the upper arrow moves a cursor forward.
#include <QWidget>

namespace quon {

class CCursorSpin : public QWidget {
    Q_OBJECT
public:
    explicit CCursorSpin(int id, QWidget* parent = nullptr);
    int GetId() const { return m_id; }

signals:
    void deltaPos(int id, int delta);

private:
    int m_id;
};

}  // namespace quon
