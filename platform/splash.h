#pragma once
// A splash window showing one picture, closed by a timer and, when asked, by any key or mouse press.
// CSplash owns its window and clears the owner's pointer to it when the window is gone.
#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

namespace quon {

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    enum Flags {
        CloseOnInput = 1,       // any key or mouse-button press closes the window at once
        DontWaitForMain = 4,    // the timer closes the window even before the main window exists
    };

    // displayMs -1: no timer.
    CSplashWnd(const QPixmap& bitmap, int displayMs, int flags);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPixmap m_bitmap;
    int m_flags;
    QBasicTimer m_timer;
};

class CSplash : public QObject {
    Q_OBJECT
public:
    // Shows the splash at once; `owner` (may be null) points at the owner's pointer to this object.
    CSplash(const QPixmap& bitmap, int displayMs, int flags, CSplash** owner);
    ~CSplash() override;

    CSplashWnd* Window() const { return m_window; }

private:
    CSplash** m_owner;
    CSplashWnd* m_window;
};

}  // namespace quon
