#pragma once
// What the application and the main frame use of a document window (child frame) of any kind, and what a
// child frame may ask of the application. Plain C++: the frames are widgets, but their callers only need
// these operations.
#include "common/profile.h"
#include "ports/scroll_sync.h"

namespace quon {

class CQuonDoc;

// Window kinds as the profile's "Main"/"FrameType" and the four document templates number them.
enum FrameKind : int { FrameNone = -1, FrameWave = 0, FrameLogging = 1, FrameXy = 2, FrameFft = 3 };
inline constexpr int kFrameKindCount = 4;

// Sent to a child frame before the program closes it: the frame stores its placement.
inline constexpr unsigned WM_SAVE_FRAME_PLACEMENT = 0x540;

// The application as a child frame sees it.
class IFrameHost {
public:
    virtual ~IFrameHost() = default;
    virtual Profile& GetProfile() = 0;
    // The window kind the next file opens in; time-axis, logging and XY frames set their own kind when
    // they close, the FFT frame leaves it.
    virtual int GetFrameType() const = 0;
    virtual void SetFrameType(int frameType) = 0;
    // Set while the slide function opens its next file: frames then take their position from the profile
    // as well as their size.
    virtual bool IsSlideOpening() const = 0;
    // The scroll synchronisation of all time-axis and logging views: a view registers while it exists,
    // calls it when it scrolls or zooms, and takes its last position when it opens.
    virtual CScrollSync& GetScrollSync() = 0;
    // A waveform window dropped on another document's window joins both documents' sources into a new
    // joined document; dragged out of the windows, one source leaves its joined document. Both close the
    // old windows; true when done (the calling view may be gone then).
    virtual bool ComposeDocuments(CQuonDoc* target, CQuonDoc* source) = 0;
    virtual bool RemoveComposeFile(CQuonDoc* doc, int index) = 0;
};

class IChildFrame {
public:
    virtual ~IChildFrame() = default;
    virtual int GetFrameKind() const = 0;  // FrameKind
    // WM_SAVE_FRAME_PLACEMENT: "WindowRect" and "CmdShow" into the frame's own section ("Wave", "Xy",
    // "Logging").
    virtual void SaveFramePlacement() = 0;
    // WM_CLOSE: the frame stores its view's settings, "ShowToolBar" and "ShowStatusBar", sets the host's
    // FrameType (not the FFT frame), then closes.
    virtual void Close() = 0;
    // The document the frame shows; null for a frame that shows none a waveform window may be joined with.
    virtual CQuonDoc* GetFrameDocument() const = 0;
};

}  // namespace quon
