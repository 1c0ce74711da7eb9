/*
 * Shows a picture in a frameless window above the others until a timer, or a key or mouse press
 * where the flags allow it, closes it. Closing raises the main window, and WA_DeleteOnClose then
 * deletes the splash; its destroyed signal makes the CSplash delete itself, which nulls the
 * owner's pointer. A CSplash therefore has to be created with new.
 */
#include "platform/splash.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

namespace quon {
namespace {

QWidget* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w))
            return w;
    }
    return nullptr;
}

}  // namespace

CSplashWnd::CSplashWnd(const QPixmap& bitmap, int displayMs, int flags)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_bitmap(bitmap),
      m_flags(flags)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    // Device-independent size: an 800 x 600 pixmap with pixel ratio 2 gives a 400 x 300 window.
    setFixedSize(m_bitmap.deviceIndependentSize().toSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    if (displayMs != -1)
        m_timer.start(displayMs, this);
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_bitmap);
}

void CSplashWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // The splash stays until the program's main window is there to take its place.
    if (!(m_flags & DontWaitForMain) && !MainWindow()) {
        // Restarting with 100 ms turns the display timer into a poll for the main window.
        m_timer.start(100, this);
        return;
    }
    m_timer.stop();
    close();
}

void CSplashWnd::keyPressEvent(QKeyEvent* event)
{
    if (m_flags & CloseOnInput)
        close();
    else
        QWidget::keyPressEvent(event);
}

void CSplashWnd::mousePressEvent(QMouseEvent* event)
{
    if (m_flags & CloseOnInput)
        close();
    else
        QWidget::mousePressEvent(event);
}

void CSplashWnd::closeEvent(QCloseEvent* event)
{
    if (QWidget* main = MainWindow()) {
        main->raise();
        main->activateWindow();
    }
    QWidget::closeEvent(event);
}

CSplash::CSplash(const QPixmap& bitmap, int displayMs, int flags, CSplash** owner)
    : m_owner(owner), m_window(new CSplashWnd(bitmap, displayMs, flags))
{
    // m_window is nulled first, or ~CSplash would delete the window a second time.
    connect(m_window, &QObject::destroyed, this, [this] {
        m_window = nullptr;
        deleteLater();
    });
}

CSplash::~CSplash()
{
    if (m_window) {
        // Without the disconnect, deleting the window would run the lambda above on an object
        // already being destroyed.
        m_window->disconnect(this);
        delete m_window;
    }
    if (m_owner)
        *m_owner = nullptr;
}

}  // namespace quon
