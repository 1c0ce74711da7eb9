#pragma once
// Base of the eight floating tool windows. The object lives as long as the main frame; its window exists
// from Create to Close (the widget stays, hidden and empty of the user's place, in between). On activation
// it tells the main frame it was the last one used and takes the active translucency, on deactivation the
// inactive one.
#include <QDialog>
#include <QMargins>
#include <QPoint>

#include <optional>
#include <string>
#include <vector>

namespace quon {

class CFloatDlg;
class ICursorValuePrint;
class IWaveView;
class Profile;

// What a tool window asks of the main frame that owns it.
class IFloatDlgHost {
public:
    virtual ~IFloatDlgHost() = default;
    virtual void SetLastToolDlg(CFloatDlg* dlg) = 0;
    // F6 and Shift+F6 inside a tool window.
    virtual void FocusNextToolDlg(CFloatDlg* dlg, bool forward) = 0;
    virtual bool IsToolDlgLayered() const = 0;
    virtual int GetLayeredBlendActive() const = 0;
    virtual int GetLayeredBlendInactive() const = 0;
    virtual Profile& GetToolDlgProfile() = 0;
    // Gives the keyboard focus back to the main window.
    virtual void FocusMainFrame() = 0;
    // The active pane of the active time-axis window; null while another kind of window or none is active.
    virtual IWaveView* GetActiveWaveView() const { return nullptr; }
    // Where the cursor window's value settings go for printed cursor values; null when nothing prints.
    virtual ICursorValuePrint* GetCursorValuePrint() { return nullptr; }
    // For a tool window without a stored placement, in screen coordinates: the window it opens beside (the
    // active document window; empty for none) and the other tool windows open now, whose captions it must
    // not cover.
    virtual QRect ToolDlgAnchor() const { return {}; }
    virtual std::vector<QRect> OpenToolDlgRects(const CFloatDlg* except) const { return {}; }
};

class CFloatDlg : public QDialog {
    Q_OBJECT
public:
    // `section` is the profile section of the window's "Placement".
    CFloatDlg(IFloatDlgHost& host, int templateId, std::string section, const QString& title,
              QWidget* parent = nullptr);

    int GetTemplateId() const { return m_templateId; }
    const std::string& GetSection() const { return m_section; }

    // Makes and shows the window at its stored placement; false when it exists already.
    bool Create(QWidget* parent);
    // Stores the window rectangle as "Placement", takes over the controls' data and destroys the window.
    // Nothing when the window does not exist.
    void Close();
    bool IsCreated() const { return m_created; }

    // The window's empty state; the base gives the focus back to the main window.
    virtual void ClearContents();
    // Focuses the control that had the focus when the window was deactivated.
    virtual void RestoreFocus();
    // Where the window rectangle stands on the screen: left and top of its frame, the size of its frame (the
    // frame of another window while the desktop has not framed this one yet).
    QRect WindowRect() const;

    // The caption: the window's own title, with " <" document title ">" when asked and the active time-axis
    // or XY view has a document with a title. Set only when it changes.
    virtual void UpdateTitle(bool withDocument);
    // Remembers the view the window shows; true when it is the same non-null view as before.
    bool SetSourceView(const void* view);
    const void* GetSourceView() const { return m_sourceView; }

protected:
    // Whether Create takes the size of the stored "Placement" as well as its position.
    virtual bool TakesStoredSize() const { return false; }
    // Called when Create makes the window, before it shows.
    virtual void OnCreateWindow() {}
    // Called by Close before the window goes: the controls' data are taken over here.
    virtual void OnCloseWindow() {}

    IFloatDlgHost& Host() { return m_host; }

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Without a stored placement: beside the active document window over no other open tool window, else
    // cascaded over none of their captions (PlaceToolWindow).
    void PlaceBesideAnchor();
    // Takes the stored placement's place, and its size where the window takes that.
    void TakeStoredPlacement();
    // The desktop has framed the window: sized and placed again where its frame differs from the guess.
    void OnFramed();
    IFloatDlgHost& m_host;
    QString m_templateCaption;
    const void* m_sourceView = nullptr;
    int m_templateId;
    std::string m_section;
    bool m_created = false;
    QWidget* m_lastFocus = nullptr;
    // Until the desktop frames the window: the frame it was sized and placed by.
    std::optional<QMargins> m_frameGuess;
    // The stored placement the window took (its frame), or where its frame was placed beside the anchor.
    std::optional<QRect> m_storedPlacement;
    std::optional<QPoint> m_placedBeside;
};

}  // namespace quon
