#pragma once
// The program's main window: document windows in an MDI area under the menu, the toolbar and the slide
// bar, a status bar with the date and the time. It owns the eight floating tool windows, the external
// tools and the working-status slots, receives dropped files and the files a second start hands over, and
// stores its placement and bar states when it closes. The application drives it through IMainFrame.
#include "app/app_parts.h"
#include "document/quon_doc.h"
#include "document/tool_dlg_services.h"
#include "platform/command_ids.h"
#include "ports/tool_dlg_opener.h"
#include "ports/tool_view_host.h"
#include "tools/float_dlg.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace quon {

class CQuonApp;
class CStatusBarEx;
class CToolBarEx;
class IWaveView;
class IXyView;
class ILoggingView;

// The open/close commands of the eight tool windows, in ToolDlgIndex order.
inline constexpr std::array<int, kToolDlgCount> kToolDlgCommands = {
    ID_CSR_DLG, ID_VOLT_CSR_DLG, ID_RNG_CSR_DLG, ID_INFO_DLG, ID_SRCH_DLG, ID_CALC_DLG, ID_CH_SET_DLG, ID_XY_CSR_DLG};

class CMainFrame final : public QMainWindow,
                         public IMainFrame,
                         public IFloatDlgHost,
                         public IToolDlgSet,
                         public IToolViewHost,
                         public IToolDlgOpener {
    Q_OBJECT
public:
    using ToolDlgFactory = std::function<std::unique_ptr<CFloatDlg>(int index, IFloatDlgHost& host)>;
    // Without a factory the frame makes the program's own tool windows.
    explicit CMainFrame(CQuonApp& app, ToolDlgFactory makeToolDlg = {});
    ~CMainFrame() override;

    // ---- IMainFrame ----
    bool LoadFrame() override;
    void ShowWindow(int cmdShow) override;
    void BringToFront() override;
    void RestoreToolDlgs(bool focus) override;
    bool HasActiveChild() const override;
    void RefreshVisibleToolDlgs() override;
    // Another child window became active (or none is): the section cursor and information windows show
    // what it shows, whatever its kind; the views refresh the other tool windows themselves.
    void FollowActiveChild();
    // The program's name and the active child window's title, nothing else: in brackets while that window
    // is maximised, as the desktop shows a maximised child; the name alone without a child window.
    QString FrameTitle() const;
    void UpdateFrameTitle();
    QMdiArea* GetMdiArea() override { return m_mdiArea; }
    QWidget* GetWidget() override { return this; }
    IChildFrame* GetActiveFrame() override;
    // Only the tool windows made so far: one not made yet is closed, a broadcast would change nothing in it,
    // and it fills itself from the active window when it opens.
    IToolDlgSet* GetToolDlgSet() override { return &m_madeToolDlgs; }

    // ---- Commands ----
    // Every command the frame knows has one action, keyed by its id; null for an unknown id.
    QAction* Action(int id) const;
    // A handler of a command that the frame does not handle itself (the application's and the views'
    // commands). Without `enabled` the command is enabled; a command without any handler is disabled.
    void SetCommandHandler(int id, std::function<void()> run, std::function<bool()> enabled = {},
                           std::function<bool()> checked = {});
    void OnCommand(int id);
    bool HasCommandHandler(int id) const { return m_handlers.count(id) != 0; }
    // Enable and check state of every action, as the menus and keys will see it.
    void UpdateCommandUI();
    // Told of every command the frame executes (before its handler runs).
    std::function<void(int id)> onCommand;

    // ---- Bars ----
    CToolBarEx* ToolBar() const { return m_toolBar; }
    QToolBar* SlideBar() const { return m_slideBar; }
    CStatusBarEx* MainStatusBar() const { return m_statusBar; }
    QLineEdit* SlidePositionEdit() const { return m_slidePosition; }
    // "%d/%d" of the slide list, or "---".
    void SetSlidePositionText(const QString& text);
    void UpdateClockPanes();
    // The menu of menu 90, and the popups of the context menu (0 plain, 1 Ctrl, 2 Ctrl+Shift) and of the
    // toolbar's drop-down buttons (254 the recent files, 255 the tools).
    QMenu* ContextMenu(int popup) const;
    QMenu* DropDownMenu(int menuId) const;
    // The top menu of that title on the menu bar shown now, null when it has none; TopMenus: those of every
    // menu bar (a title can stand on several).
    QMenu* TopMenu(const QString& title) const;
    std::vector<QMenu*> TopMenus(const QString& title) const;
    // The menu bar follows the kind of the active document window (FrameKind): a kind without a menu of its
    // own, or no active window, shows menu 90.
    int MenuBarKind() const { return m_menuBarKind; }
    void UpdateMenuBar();
    QMenu* RestoreStatusMenu() const { return m_restoreStatusMenu; }
    QMenu* RegisterStatusMenu() const { return m_registerStatusMenu; }
    // The context menu of the MDI area at `globalPos` (keyboard: (-1, -1)); shown unless `exec` is false.
    QMenu* OnContextMenu(QPoint globalPos, bool exec = true);

    // ---- Active window lookups ----
    IWaveView* GetActiveWaveView() const override;
    IXyView* GetActiveXyView() const override;
    ILoggingView* GetActiveLoggingView() const override;
    // 0 time-axis, 1 XY, 2 logging, -1 none or another kind.
    int GetActiveChildKind() const;
    // 0 time-axis, 1 logging, 2 XY, 3 FFT, -1 none.
    int GetActiveFrameType() const;

    // ---- Tool windows ----
    // The tool window, made when first asked for (a program start builds none of them).
    CFloatDlg* ToolDlg(int index) const;
    void ShowToolDlg(int index, bool open, std::optional<QPoint> position = std::nullopt);
    void ShowCsrDlg(bool open, std::optional<QPoint> position = std::nullopt) { ShowToolDlg(ToolDlgCsr, open, position); }
    void ShowVoltCsrDlg(bool open, std::optional<QPoint> position = std::nullopt) { ShowToolDlg(ToolDlgVoltCsr, open, position); }
    void ShowRngCsrDlg(bool open, std::optional<QPoint> position = std::nullopt) { ShowToolDlg(ToolDlgRngCsr, open, position); }
    void ShowInfoDlg(bool open, std::optional<QPoint> position = std::nullopt) { ShowToolDlg(ToolDlgInfo, open, position); }
    void ShowSrchDlg(bool open, std::optional<QPoint> position = std::nullopt) { ShowToolDlg(ToolDlgSrch, open, position); }
    void ShowCalcDlg(bool open, std::optional<QPoint> position = std::nullopt) { ShowToolDlg(ToolDlgCalc, open, position); }
    void ShowXyCsrDlg(bool open, std::optional<QPoint> position = std::nullopt) { ShowToolDlg(ToolDlgXyCsr, open, position); }
    // rowKind: ChSetRowKind.
    void ShowChSetDlg(bool open, int rowKind, int channel, std::optional<QPoint> position = std::nullopt);
    // IToolDlgOpener: a view's Shift or Ctrl click opens a tool window.
    void OpenToolDlg(int index) override { ShowToolDlg(index, true); }
    void OpenChSetDlg(int rowKind, int channel) override { ShowChSetDlg(true, rowKind, channel); }
    void MoveToolDlgPlacement(const std::string& section, QPoint position);
    void ApplyToolDlgTranslucency();
    void CloseToolDlgs();
    bool IsToolDlgsHidden() const { return m_toolDlgsHidden; }
    bool GetShowFlag(int index) const { return m_showFlags[index]; }
    CFloatDlg* GetLastToolDlg() const { return m_lastToolDlg; }
    bool GetRestoreDlgState() const { return m_restoreDlgState; }
    void SetRestoreDlgState(bool on) { m_restoreDlgState = on; }
    bool IsLayered() const { return m_layered; }

    // IFloatDlgHost
    void SetLastToolDlg(CFloatDlg* dlg) override;
    void FocusNextToolDlg(CFloatDlg* dlg, bool forward) override;
    bool IsToolDlgLayered() const override { return m_layered; }
    int GetLayeredBlendActive() const override { return m_blendActive; }
    int GetLayeredBlendInactive() const override { return m_blendInactive; }
    Profile& GetToolDlgProfile() override;
    void FocusMainFrame() override;
    ICursorValuePrint* GetCursorValuePrint() override;
    QRect ToolDlgAnchor() const override;
    std::vector<QRect> OpenToolDlgRects(const CFloatDlg* except) const override;

    // IToolViewHost
    IMessageSink& GetToolDlgMessages() override;
    void EnsureCsrDlgOpen() override;
    std::string GetUserDataFolder() const override { return userDataFolder; }
    void SetAutoLoadCalcFile(const std::string& path) override;

    // IToolDlgSet
    ICsrDlg* GetCsrDlg() override;
    IVoltCsrDlg* GetVoltCsrDlg() override;
    IRngCsrDlg* GetRngCsrDlg() override;
    IInfoDlg* GetInfoDlg() override;
    ISrchDlg* GetSrchDlg() override;
    ICalcDlg* GetCalcDlg() override;
    IChSetDlg* GetChSetDlg() override;
    IXyCsrDlg* GetXyCsrDlg() override;

    // ---- Working status ----
    std::string GetDlgStateText(int slot) const;
    void WriteDlgStateText(int slot, const std::string& text);
    std::string BuildDlgStateText(const std::string& name) const;
    void RestoreWorkingStatus(const std::string& text);
    void OnRestoreWorkingStatus(int slot);
    void OnRegisterWorkingStatus(int slot);

    // ---- External tools ----
    struct ExternalTool {
        QString name;
        QString path;
        QString param;
        QString dir;
    };
    static constexpr int kExternalToolCount = 5;
    const ExternalTool& GetExternalTool(int slot) const { return m_tools[slot]; }
    void SetExternalTool(int slot, const ExternalTool& tool) { m_tools[slot] = tool; }
    int GetRecentTool() const { return m_recentTool; }
    void SetRecentTool(int slot) { m_recentTool = slot; }
    void ShowSetToolsDlg(int slot);
    // "Capture Settings" over the application's capture settings; OK takes the three values over.
    void OnCaptureSettings();
    void RunTool(int slot);

    // ---- Files from outside ----
    // Files dropped on the window, in drop order, with the keys held at the drop.
    void OnDropFiles(const QStringList& paths, Qt::KeyboardModifiers keys);
    // A hand-over record of a second start: its data value and its bytes.
    void OnCopyData(std::uint32_t dataValue, std::span<const std::uint8_t> data) override;
    // Hand-over data longer than this are not taken as a path.
    static constexpr std::size_t kMaxHandOverPath = 32767;

    // ---- What the frame asks of the world; tests replace these ----
    // Runs a modal dialog; true on OK.
    std::function<bool(QDialog& dialog)> runDialog;
    // Where files the user saves by name go (the user's application-data folder), ending in "/".
    std::string userDataFolder;
    // The keys held down at the moment.
    std::function<Qt::KeyboardModifiers()> keyState;
    // Starts a program detached with its parameters in its working folder; false when it cannot start.
    std::function<bool(const QString& program, const QString& parameters, const QString& folder)> startProgram;
    // Synthesis of up to eight recordings into one new document; true when it opened. Null: no synthesis.
    std::function<bool(const std::vector<ComposeFileEntry>& files)> composeAndOpen;
    // The source files of the document of a child window (its own path for a plain recording).
    std::function<std::vector<ComposeFileEntry>(QMdiSubWindow* child)> composeFilesOf;
    // Closes every window of the document of a child window.
    std::function<void(QMdiSubWindow* child)> closeDocumentFrames;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_frameTitle;  // the title UpdateFrameTitle gave last
    struct Handler {
        std::function<void()> run;
        std::function<bool()> enabled;
        std::function<bool()> checked;
    };

    QAction* AddAction(int id, const QString& text = {}, const QString& tip = {});
    void CreateActions();
    void CreateAccelerators();
    // The command of an accelerator with Alt for the key, 0 when none has a handler.
    int AltAcceleratorOf(const QKeyEvent& key) const;
    void CreateMenus();
    void CreateMenuBars();
    void BuildWindowList(QMenu* menu);
    void CreateContextMenus();
    bool CreateToolBar();
    bool CreateSlideBar();
    bool CreateStatusBar();
    void ReadFrameSettings();
    void WriteFrameSettings();
    void RegisterOwnHandlers();
    QMenu* NewMenu(const QString& title, QWidget* parent);

    // Menu building before a menu opens.
    void BuildToolItems(QMenu* menu);
    void BuildRestoreStatusMenu();
    void BuildRegisterStatusMenu();

    // Tool windows.
    bool MayOpenToolDlg(int index) const;
    bool IsToolCommandEnabled(int index) const;
    void OnToolDlgCommand(int index);
    void RefreshToolDlg(int index);
    void FocusToolDlg(CFloatDlg* dlg);
    void OnF12(bool ctrl);
    int ToolDlgIndexOf(const QWidget* widget) const;

    void OnCloseAll();
    void OnToggleToolBar();
    void OnLayeredDensity();
    Qt::KeyboardModifiers Keys() const;
    bool RunDialog(QDialog& dialog);

    // Makes the child the user last worked in active again, with the focus in it.
    void RestoreActiveChild();

    CQuonApp& m_app;
    QMdiArea* m_mdiArea = nullptr;
    // The child window last active; the frame's own focus can be lost while a dialog or tool window has it.
    QPointer<QMdiSubWindow> m_lastActiveChild;
    CStatusBarEx* m_statusBar = nullptr;
    CToolBarEx* m_toolBar = nullptr;
    QToolBar* m_slideBar = nullptr;
    QLineEdit* m_slidePosition = nullptr;
    QTimer* m_clock = nullptr;

    std::map<int, QAction*> m_actions;
    std::map<int, Handler> m_handlers;
    // The top menus of each menu bar, by FrameKind (FrameNone: menu 90).
    std::map<int, std::vector<QMenu*>> m_menuBars;
    // Per menu bar the texts its items give their shared actions; a bar puts them back when it shows, as
    // one command may read differently in two windows' menus.
    std::map<int, std::vector<std::pair<QAction*, QString>>> m_menuTexts;
    int m_menuBarKind = FrameNone;
    std::array<QMenu*, 3> m_contextMenus{};
    QMenu* m_fileMruMenu = nullptr;      // drop-down 254
    QMenu* m_toolDropMenu = nullptr;     // drop-down 255
    QMenu* m_restoreStatusMenu = nullptr;
    QMenu* m_registerStatusMenu = nullptr;

    // Moving the tool windows along with the main window.
    QPoint m_lastPos;
    bool m_hasLastPos = false;

    bool m_confirmExit = true;
    std::array<ExternalTool, kExternalToolCount> m_tools;
    int m_recentTool = 0;

    bool m_restoreDlgState = false;
    bool m_layered = false;
    int m_blendActive = 80;
    int m_blendInactive = 60;
    std::array<bool, kToolDlgCount> m_showFlags{};
    // A print preview shows its page alone: the main frame's key filter hides the open tool windows as it
    // shows and shows again, as it closes, those it hid (not a window closed or hidden otherwise). The only
    // place that hides them for a preview.
    void HideToolDlgs();
    void ShowToolDlgs();
    std::array<bool, kToolDlgCount> m_hiddenForPreview{};
    int m_previewsShown = 0;  // previews showing now
    // The tool window if it was made, else null: for questions about open windows, which make none.
    CFloatDlg* MadeToolDlg(int index) const;
    // Made by ToolDlg on first use; until then a tool window is closed and holds nothing.
    ToolDlgFactory m_makeToolDlg;
    mutable std::array<std::unique_ptr<CFloatDlg>, kToolDlgCount> m_toolDlgs;
    mutable std::array<bool, kToolDlgCount> m_toolDlgMade{};
    class CMadeToolDlgs final : public IToolDlgSet {
    public:
        explicit CMadeToolDlgs(const CMainFrame& frame) : m_frame(frame) {}
        ICsrDlg* GetCsrDlg() override { return Made<ICsrDlg>(ToolDlgCsr); }
        IVoltCsrDlg* GetVoltCsrDlg() override { return Made<IVoltCsrDlg>(ToolDlgVoltCsr); }
        IRngCsrDlg* GetRngCsrDlg() override { return Made<IRngCsrDlg>(ToolDlgRngCsr); }
        IInfoDlg* GetInfoDlg() override { return Made<IInfoDlg>(ToolDlgInfo); }
        ISrchDlg* GetSrchDlg() override { return Made<ISrchDlg>(ToolDlgSrch); }
        ICalcDlg* GetCalcDlg() override { return Made<ICalcDlg>(ToolDlgCalc); }
        IChSetDlg* GetChSetDlg() override { return Made<IChSetDlg>(ToolDlgChSet); }
        IXyCsrDlg* GetXyCsrDlg() override { return Made<IXyCsrDlg>(ToolDlgXyCsr); }

    private:
        template <class T>
        T* Made(int index) const { return dynamic_cast<T*>(m_frame.MadeToolDlg(index)); }
        const CMainFrame& m_frame;
    };
    CMadeToolDlgs m_madeToolDlgs{*this};
    CFloatDlg* m_lastToolDlg = nullptr;
    bool m_toolDlgsHidden = true;
};

}  // namespace quon
