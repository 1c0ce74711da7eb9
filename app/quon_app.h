#pragma once
// The application object: starts the program, keeps the settings that many windows read, owns the
// document templates, the main window, the print engine and the progress window, and writes the settings
// back at a clean exit.
#include "app/app_parts.h"
#include "app/core/app_settings.h"
#include "app/core/command_ids.h"
#include "app/core/instance_request.h"
#include "app/core/recent_file_list.h"
#include "app/recording_watch.h"
#include "document/join_folder.h"
#include "document/quon_doc.h"
#include "platform/worker_progress.h"
#include "ports/child_frame.h"
#include "ports/tool_dlg_opener.h"
#include "ports/wave_view_host.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QFileDialog;
class QSocketNotifier;
class QTimer;

namespace quon {

class CConvertCommands;
class CDualProgressDlg;
class CHelpWindow;
class CScreenFit;
class CProgressDlg;

// Icons of one size, in order of their resource ids.
struct CImageList {
    QSize iconSize;
    std::vector<int> resourceIds;
    std::vector<QIcon> icons;
};

inline constexpr int IDS_APP_PROFILE_NAME = 5004;
inline constexpr int IDS_CREATE_MAINFRAME_FAILED = 20106;
inline constexpr int IDS_ARGUMENTS_INCORRECT = 20107;

class CQuonApp final : public IFrameHost,
                       public IDocumentHost,
                       public ICommandTarget,
                       public IWaveViewHost,
                       public IToolDlgOpener {
public:
    // Needs the QApplication to exist already: the progress window is made here.
    explicit CQuonApp(AppParts parts);
    ~CQuonApp() override;
    CQuonApp(const CQuonApp&) = delete;
    CQuonApp& operator=(const CQuonApp&) = delete;

    // The one application object while it exists, else null.
    static CQuonApp* Instance();

    enum class StartResult { Started, HandedOver, Failed };
    // Start-up with the command-line arguments after the program name. HandedOver: another instance runs
    // and has the request; this one ends.
    StartResult InitInstance(const std::vector<std::string>& arguments);
    // Shut-down after the main window has closed; settings are written only after a complete start-up.
    int ExitInstance();
    // Idle work: refreshes the visible tool windows while no document window is active, and tells what the
    // recovery of writes in place before a write did.
    void OnIdle();

    // Every way a file is opened ends here: a synthetic project, or a new document in a window of the kind
    // the file and "FrameType" choose. Null when it cannot be opened (the reason has been shown).
    IOpenDocument* OpenDocumentFile(const std::string& path);
    // Joins the recordings a synthetic project file lists (at most 8); null when it gives none or the join
    // fails. A file that gave recordings goes to the recent project list either way, by its whole path.
    IOpenDocument* OpenProjectFile(const std::string& path);
    // A further window of `kind` on an open document, given its first update; null (after "Cannot create
    // new frame window.") when none can be made.
    IChildFrame* OpenNewFrame(int kind, IOpenDocument& document, IChildFrame* copyFrom);
    // Kinds 1 and 2 give those lists, every other value the list of kind 0.
    const CImageList& GetImageList(int kind) const;

    // The open command: the waveform open dialog, the file check, then the open.
    void OnFileOpen();
    void OnOpenRecentFile(int index);
    // Every window of the document stores its placement and closes after the current command.
    void CloseDocumentFrames(IOpenDocument& document);
    // Looks for open recordings lost under the program (shrunk on disk, unreadable, or told lost by a job
    // or a watcher of the file): each is told once and its windows close. Never at once: on a turn of the
    // program's outermost event loop with nothing of the program under way (a draw, a print or its
    // preview, a job, a progress window, a dialog, a message box, a menu, a window switch); until then the
    // loss is only remembered. For any caller on the interface thread at any moment.
    void CheckLostRecordings();
    // The document of the active window, or null.
    IOpenDocument* GetActiveDocument();

    // The dialogs that views, documents and the print engine ask for file names with; the empty text on
    // Cancel. Each stores its filter index and folder on OK.
    std::string AskEmfFileName(const std::string& defaultName, bool noOverwriteQuestion);
    std::string AskBitmapFileName(const std::string& defaultName, bool noOverwriteQuestion);
    std::string AskTemplateLoadFileName(const std::string& defaultName) override;
    std::string AskTemplateSaveFileName(const std::string& defaultName) override;
    std::string AskWaveSettingFileName();
    std::string AskProjectSaveFileName(const std::string& defaultName);
    void AddRecentProject(const std::string& path);

    // The command route from the active window: its document's commands, then the application's.
    bool RouteCommand(int id);
    bool RouteUpdateCommand(int id, CmdUI& ui);
    // ICommandTarget: the application's own commands.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CmdUI& ui) override;
    // A file that the pending-file command opens.
    void SetPendingFile(const std::string& path) { m_pendingPath = path; }

    // Parts the document commands use.
    bool OpenExternal(const std::string& target);
    int RunFileDialog(QFileDialog& dialog);
    const AppParts& Parts() const { return m_parts; }
    // A request from a second start: bring the window to the front and hand the file to the main window.
    void OnInstanceRequest(const InstanceRequest& request);
    // The check of a file from outside before it is opened (WaveFileKind); 0 without a check.
    int CheckFileKind(const std::string& path);

    bool IsInitialized() const { return m_initialized; }
    // Where joins write their files: this program's own folder in the user's private join folder, made at
    // start-up and again when it has gone, which a later start empties should this program be killed; the
    // temporary folder itself only when no folder at all can be made there.
    std::string JoinFolder();
    AppSettings& Settings() { return m_settings; }
    const AppSettings& Settings() const { return m_settings; }
    char GetCsvSeparator() const;
    char GetListSeparator() const { return m_listSeparator; }
    char GetDecimalSymbol() const { return m_decimalSymbol; }
    const std::string& GetAutoLoadCalcFile() const { return m_settings.AutoLoadCalcFile; }
    // IWaveViewHost
    bool GetAutoLoadCalcSetting() const override { return m_settings.AutoLoadCalcSetting; }
    std::string GetAutoLoadCalcFileName() const override { return m_settings.AutoLoadCalcFile; }
    void ClearAutoLoadCalcFile() override { m_settings.AutoLoadCalcFile.clear(); }
    ScreenPrintSettings GetScreenPrintSettings() const override
    {
        return {m_settings.Margin, m_settings.ColorType, m_settings.PrintCenter};
    }
    IDetailPrintJob* GetDetailPrintJob() override { return dynamic_cast<IDetailPrintJob*>(m_parts.printEngine); }
    QPrinter* GetAppPrinter() override { return m_parts.printEngine->GetPrinter(); }
    std::string GetWaveTemplateFile() const override { return m_settings.WaveTemplateFile; }
    void SetWaveTemplateFile(const std::string& path) override { m_settings.WaveTemplateFile = path; }
    bool GetAutoLoadWaveTemplate() const override { return m_settings.AutoLoadWaveTemplateFile; }
    void SetAutoLoadWaveTemplate(bool on) override { m_settings.AutoLoadWaveTemplateFile = on; }
    bool GetRestoreWaveGageSetting() const override { return m_settings.RestoreWaveGageSetting; }
    void ShowChSetDlg(int rowKind, int channel) override;

    // IDocumentHost
    // Shown on the interface thread also when a conversion on the worker thread asks.
    IMessageSink& Messages() override { return m_uiMessages; }
    // While a job runs on the worker thread, the sink of its progress window; otherwise the progress window
    // shown over the main window.
    IProgressSink& BeginProgress() override;
    void EndProgress() override;
    // Remembers the message and has CheckLostRecordings tell it and close the windows of that file.
    void RecordingLost(const CQuonDoc& doc, const std::string& path, const std::string& message) override;
    // Its file is no longer watched.
    void DocumentClosing(const CQuonDoc& doc) override { m_recordingWatch.Forget(doc); }
    // The watch asks the file again soon, and its windows say that it is being changed.
    void RecordingChanging(const CQuonDoc& doc) override;
    // The documents of the open windows, each once.
    std::vector<CQuonDoc*> OpenDocuments() override;
    bool AutoLoadSetting() const override { return m_settings.AutoLoadSetting; }
    bool AutoSaveSetting() const override { return m_settings.AutoSaveSetting; }
    bool HackMode() const override { return m_settings.HackMode; }
    bool IsShiftKeyDown() const override;
    bool IsQuitting() const override { return m_quitting; }
    // Set by the main window once the user's quit is confirmed; cleared when a window refused to close.
    void SetQuitting(bool quitting) { m_quitting = quitting; }
    // Ends the program as Exit does, asking nothing: an open menu, dialog or message box is cancelled (what
    // it held unapplied is not written), long work stops as a confirmed Cancel stops it, then the main window
    // closes and the event loop ends. For a signal from outside (logout, a closed terminal, Ctrl+C). Called
    // during the start, it lets the start finish (cancelling what it shows) and ends the program after it.
    void EndWithoutAsking();
    bool EndsWithoutAsking() const { return m_endWithoutAsking; }
    // The documents of the open windows, each once, held for Exit's SaveViewSettingsAtExit.
    std::vector<std::shared_ptr<IOpenDocument>> HoldOpenDocuments();
    // Exit, every window closed: the recordings' view settings written as their closes would write them,
    // and those that could not be told in one message with each file and reason (on the standard error
    // when the end came from outside).
    void SaveViewSettingsAtExit(const std::vector<std::shared_ptr<IOpenDocument>>& documents);
    // The same after Close All for those of `documents` whose windows all closed.
    void SaveViewSettingsOfClosed(const std::vector<std::shared_ptr<IOpenDocument>>& documents);
    IToolDlgSet* GetToolDlgs() override { return m_mainFrame ? m_mainFrame->GetToolDlgSet() : nullptr; }

    // IToolDlgOpener: the main frame opens the window; without a main frame nothing opens.
    void OpenToolDlg(int index) override;
    void OpenChSetDlg(int rowKind, int channel) override;

    IPrtGraph& PrintEngine() { return *m_parts.printEngine; }
    IMainFrame* GetMainFrame() { return m_mainFrame.get(); }
    IDocTemplate* GetTemplate(int kind);
    CProgressDlg& ProgressDlg() { return *m_progressDlg; }
    // The two-bar progress window, kept for operations with an outer and an inner loop.
    CDualProgressDlg& DualProgressDlg() { return *m_dualProgressDlg; }
    CRecentFileList& RecentFileList() { return m_recentFiles; }
    // The progress window driven from a worker thread, and whether a job runs there now.
    CWorkerProgress& WorkerProgress() { return *m_workerProgress; }
    void SetWorkerJob(bool running) { m_workerJob = running; }
    // The conversion commands; null before the main window exists.
    CConvertCommands* ConvertCommands() { return m_convertCommands.get(); }
    CRecentFileList& RecentProjectList() { return m_recentProjects; }

    // Told of every document as it opens and of every raise request (the test mode prints them).
    std::function<void(const IOpenDocument&)> onDocumentOpened;
    // Joins the recordings of a synthetic project file and opens the result; null when that fails (it has
    // said why). Unset: no project opens.
    std::function<IOpenDocument*(const std::vector<ComposeFileEntry>&)> composeAndOpen;
    std::function<void()> onRaiseRequest;

    // IFrameHost
    Profile& GetProfile() override { return *m_parts.profile; }
    int GetFrameType() const override { return m_settings.FrameType; }
    void SetFrameType(int frameType) override { m_settings.FrameType = frameType; }
    bool IsSlideOpening() const override { return m_slideOpening; }
    CScrollSync& GetScrollSync() override { return m_scrollSync; }
    bool ComposeDocuments(CQuonDoc* target, CQuonDoc* source) override
    {
        return composeDocuments && composeDocuments(target, source);
    }
    bool RemoveComposeFile(CQuonDoc* doc, int index) override
    {
        return removeComposeFile && removeComposeFile(doc, index);
    }

    // Joining and removing sources as the main window's wiring provides them; unset until then.
    std::function<bool(CQuonDoc* target, CQuonDoc* source)> composeDocuments;
    std::function<bool(CQuonDoc* doc, int index)> removeComposeFile;

    // Set by the slide function while it opens its next file.
    void SetSlideOpening(bool opening) { m_slideOpening = opening; }
    // Scroll synchronisation: in Sync Mode every time-axis and logging view moves to the sample (and the
    // time-axis views of the same key take the step); the values are kept for views that open later.
    void SyncScrollAllViews(std::int64_t position, int step, int stepKey);
    // Sync Mode on or off; switched on, every view follows the active time-axis view (or the start).
    void OnSyncMode();

private:
    void InitAppSettings();
    // Puts back the writes in place that a killed program or a power cut left part done, with the
    // progress window, and tells the user what was put back or left.
    void RecoverWritesCutShort();
    // Runs `putBack` on a worker thread behind the progress window.
    void PutBackWithProgress(const std::function<void(IProgressSink&)>& putBack);
    // Tells the user, in one message, what recoveries of writes in place put back or left since last told.
    void TellWritesCutShort();
    // Whether a loss may be told and windows closed now (see CheckLostRecordings).
    bool AtSafePoint() const;
    void ReportLostRecordings();
    // The windows of the document say what is known of its file (nothing when it is whole) and draw
    // again once it is whole after it was not.
    void ShowFileKnown(CQuonDoc& doc, CMappedFile::Known known);
    void ReportUnsavedProfile(Profile& profile);
    void CreateImageLists();
    void OnPageSetup();
    void OnPrinterSetup();
    void OnHelp();
    void OnClearRecentLists();
    // A save or open dialog of the program; the chosen path, or empty on Cancel.
    struct FileAsk {
        bool open = false;
        int filterId = 0;
        int* filterIndex = nullptr;  // null: index 1, not stored
        std::string* folder = nullptr;
        std::string defaultName{};
        std::string defExt{};
        bool overwriteQuestion = true;
        int titleId = 0;
    };
    std::string AskFileName(const FileAsk& ask);

    AppParts m_parts;
    bool m_initialized = false;
    char m_listSeparator = ',';
    char m_decimalSymbol = '.';
    AppSettings m_settings;
    // The open recordings' files; it outlives the templates, whose documents tell it as they close.
    CRecordingWatch m_recordingWatch;
    DocTemplates m_templates;
    std::unique_ptr<IMainFrame> m_mainFrame;
    std::unique_ptr<CProgressDlg> m_progressDlg;
    std::unique_ptr<CDualProgressDlg> m_dualProgressDlg;
    CUiThreadMessages m_uiMessages;
    bool m_quitting = false;
    bool m_endWithoutAsking = false;
    bool m_endClosing = false;  // the main window closes for EndWithoutAsking
    bool m_endDone = false;
    QObject m_endSteps;  // the steps of EndWithoutAsking still to come go with the application
    // Wakes when a read met a lost part of a recording (document/mapping_guard.h).
    std::unique_ptr<QSocketNotifier> m_lostNotice;
    QObject m_lostChecks;  // a check put off goes with the application
    QTimer* m_lostCheck = nullptr;  // a child of m_lostChecks
    bool m_lostTelling = false;
    // Losses told by the documents (from any thread), not yet shown.
    struct LostReport {
        std::string path;
        std::string message;
    };
    std::mutex m_lostMutex;
    std::vector<LostReport> m_lostReports;
    std::unique_ptr<CWorkerProgress> m_workerProgress;
    bool m_workerJob = false;
    std::unique_ptr<CConvertCommands> m_convertCommands;
    CRecentFileList m_recentFiles{"Recent File List", "File%d", 8, 0};
    CRecentFileList m_recentProjects{"Recent Project File List", "Project%d", 8, 30};
    bool m_slideOpening = false;
    CScrollSync m_scrollSync;
    std::array<CImageList, 3> m_imageLists;
    std::string m_pendingPath;
    // The manual's own window, made when the desktop first cannot open the manual; owned by the main window.
    QPointer<CHelpWindow> m_helpWindow;
    std::unique_ptr<CScreenFit> m_screenFit;
    CJoinFolder m_joinFolder;
};

}  // namespace quon
