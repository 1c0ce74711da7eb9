#pragma once
// What the document windows share about their size: the stored "WindowRect" of their profile section at
// creation, most of the document area without one, and the user's sizing of a window, which is over once
// the resizes have settled.
#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>

class QMdiSubWindow;
class QResizeEvent;
class QTimer;
class QWidget;

namespace quon {

class Profile;

// The stored size of the section's last window, at least `minimum`, else `fallback`; its position as well
// when `withPosition` (the slide list opens a file).
void ApplyStoredFrameSize(const Profile& profile, const std::string& section, QWidget& frame, bool withPosition,
                          QSize fallback, QSize minimum);
// Without a stored size a new window takes three quarters of the main window's document area.
void FitFrameWithoutStoredSize(const Profile& profile, const std::string& section, QMdiSubWindow& frame,
                               QSize minimum);
// Without a stored size a shown window narrower than `width` (what its bars need to show every pane whole)
// is widened to it, as far as the document area has room.
void WidenFrameWithoutStoredSize(const Profile& profile, const std::string& section, QMdiSubWindow& frame, int width);

// A new document window that is not maximised: one caption height below and right of the window active
// before it, as the desktop cascades, back at the area's corner where that would run past the area; unless
// `keepPosition` (the slide list gives it its stored one). Then moved, and shrunk where it is larger, so
// that the whole window lies inside the document area.
void PlaceNewFrame(QMdiSubWindow& frame, bool keepPosition);

// The keys of the program's accelerator table belong to the program's commands in every window: the
// sub-window's own menu keeps only Ctrl+F4 for Close (Ctrl+W is New Waveform Window).
void LeaveKeysToProgram(QMdiSubWindow& frame);

// Follows a window's resizes: the first one after the window was shown begins a sizing, which ends when no
// resize came for `settleMs`. `sizing` is told when it begins and ends; `relayout` runs at the end when the
// size changed.
class CSizeMoveTracker : public QObject {
public:
    CSizeMoveTracker(QWidget& window, int settleMs, std::function<void(bool)> sizing, std::function<void()> relayout);

    // From the window's showEvent and resizeEvent.
    void OnShown();
    void OnResized(const QResizeEvent& event);
    bool IsSizing() const { return sizing_; }
    void Stop();
    void EndSizeMove();

private:
    QWidget& window_;
    QTimer* settleTimer_ = nullptr;
    std::function<void(bool)> setSizing_;
    std::function<void()> relayout_;
    QRect startRect_;
    bool sizing_ = false;
    bool resized_ = false;
    bool shown_ = false;
};

}  // namespace quon
