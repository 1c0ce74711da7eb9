#pragma once
// Keeping the program's windows inside the screen. The desktop frames a window only some time after it
// shows, so until then its frame is taken to be that of another window the desktop has framed.
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <vector>

class QWidget;

namespace quon {

// Whether the desktop has framed the window: its own frame is known.
bool HasOwnFrame(const QWidget& window);
// The margins the desktop's frame adds around a top-level window: its own once it is framed; before, those of
// another framed window of the program, one of the same type first; none while no window is framed.
QMargins FrameMarginsOf(const QWidget& window);
// The window's frame on the screen, with FrameMarginsOf's margins.
QRect FrameRectOf(const QWidget& window);
// Places the window's frame with its top-left corner at `framePos`, framed yet or not.
void MoveFrameTo(QWidget& window, QPoint framePos);
// The available area (without panels) of the screen the window is on: the one under its centre, else its
// owner's, else the primary screen.
QRect AvailableAreaOf(const QWidget& window);

// Makes the window no larger than the available area of its screen and moves it inside. A dialog whose
// contents cannot be made that small shows them in a scrolled area instead. A window that has not shown
// yet and was never placed is only made smaller. Maximised, full-screen and minimised windows are left
// alone.
void FitToScreen(QWidget& window);
// For a window that is showing: one placed before is fitted as FitToScreen fits it. One never placed opens
// centred over the window it belongs to (its parent's; without a parent the one it is kept over, else the
// modal dialog or the window active now, else the main window), moved only as far as the available area of
// that window's screen asks; the main window, which belongs to none, is only made smaller, where the
// desktop puts it.
void PlaceAsShown(QWidget& window);

// Places every top-level window and dialog of the program as it shows (PlaceAsShown), at the size its layout
// gives it with the children shown, and fits it again once the desktop has framed it. Installed on the
// application.
class CScreenFit : public QObject {
public:
    explicit CScreenFit(QObject* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Windows shown and not framed yet, fitted again once they are; windows framed once, not fitted again
    // when they show again.
    std::vector<QPointer<QWidget>> m_unframed;
    std::vector<QPointer<QWidget>> m_framed;
};

}  // namespace quon
