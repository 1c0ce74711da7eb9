#pragma once
// How the document sees the views that show it: a view registers with the document and answers its
// broadcasts. Apart from the document so that a view's header need not pull the whole document in.

namespace quon {

// Kinds of the document's views, as the view lookups count them.
enum DocViewKind : int { DocViewWave = 0, DocViewLogging = 1, DocViewXy = 2 };

// A view as the document sees it; the application's views implement it and register with AddView.
class IDocView {
public:
    virtual ~IDocView() = default;
    virtual int GetDocViewKind() const = 0;         // DocViewKind
    virtual const void* GetParentFrame() const = 0;
    virtual bool IsActivePane() const = 0;          // the active pane of a split window
    // The frame's caption shows the document's title or its joined sources; refresh it.
    virtual void RefreshFrameCaption() {}

    // What the document's broadcasts ask of a view; each kind answers the calls meant for it.
    // Time-axis and XY views:
    virtual void RefreshView(int hint) {}
    virtual void RedrawTitle() {}
    // Time-axis views: set up again from header slot 0.
    virtual void ResetFromHeader(int first, bool relayout, bool redraw) {}
    // XY views: initialise again from header slot 0.
    virtual void ReloadFromHeader(int first, bool redraw) {}
    // Logging views:
    virtual void UpdateCursorRow(int cursor) {}
    virtual void UpdateSectionRows(int k) {}
    virtual void UpdateColumnTitles() {}
    virtual void RedrawAllItems() {}
    // Invalidate the whole client area with erasing and repaint at once.
    virtual void RepaintNow() {}
};

}  // namespace quon
