#pragma once
// The application object: starts the program, keeps the settings that many windows read, owns the
// document templates, the main window, the print engine and the progress window, and writes the settings
// back at a clean exit.
#include "app/app_parts.h"
#include "app/core/app_settings.h"
#include "app/core/instance_request.h"
#include "app/core/recent_file_list.h"
#include "document/quon_doc.h"
#include "platform/worker_progress.h"
#include "views/core/child_frame.h"

#include <memory>
#include <string>
#include <vector>

namespace quon {

class CConvertCommands;
class CDualProgressDlg;
class CProgressDlg;

inline constexpr int IDS_APP_PROFILE_NAME = 5004;
inline constexpr int IDS_CREATE_MAINFRAME_FAILED = 20106;
inline constexpr int IDS_ARGUMENTS_INCORRECT = 20107;

class CQuonApp final : public IFrameHost, public IDocumentHost {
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
    // Idle work: refreshes the visible tool windows while no document window is active.
    void OnIdle();

    // Opens `path` in a new document and window; null when it cannot be opened.
    IOpenDocument* OpenDocumentFile(const std::string& path);
    // A request from a second start: bring the window to the front and hand the file to the main window.
    void OnInstanceRequest(const InstanceRequest& request);
    // The check of a file from outside before it is opened (WaveFileKind); 0 without a check.
    int CheckFileKind(const std::string& path);

    bool IsInitialized() const { return m_initialized; }
    AppSettings& Settings() { return m_settings; }
    const AppSettings& Settings() const { return m_settings; }
    char GetCsvSeparator() const;
    char GetListSeparator() const { return m_listSeparator; }
    char GetDecimalSymbol() const { return m_decimalSymbol; }
    const std::string& GetAutoLoadCalcFile() const { return m_settings.AutoLoadCalcFile; }
    const std::string& GetWaveTemplateFile() const { return m_settings.WaveTemplateFile; }
    void SetWaveTemplateFile(const std::string& path) { m_settings.WaveTemplateFile = path; }

    // IDocumentHost
    // Shown on the interface thread also when a conversion on the worker thread asks.
    IMessageSink& Messages() override { return m_uiMessages; }
    // While a job runs on the worker thread, the sink of its progress window; otherwise the progress window
    // shown over the main window.
    IProgressSink& BeginProgress() override;
    void EndProgress() override;
    bool AutoLoadSetting() const override { return m_settings.AutoLoadSetting; }
    bool AutoSaveSetting() const override { return m_settings.AutoSaveSetting; }
    bool IsShiftKeyDown() const override;
    IToolDlgSet* GetToolDlgs() override { return m_mainFrame ? m_mainFrame->GetToolDlgSet() : nullptr; }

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
    std::function<void()> onRaiseRequest;

    // IFrameHost
    Profile& GetProfile() override { return *m_parts.profile; }
    int GetFrameType() const override { return m_settings.FrameType; }
    void SetFrameType(int frameType) override { m_settings.FrameType = frameType; }
    bool IsSlideOpening() const override { return m_slideOpening; }

private:
    void InitAppSettings();

    AppParts m_parts;
    bool m_initialized = false;
    char m_listSeparator = ',';
    char m_decimalSymbol = '.';
    AppSettings m_settings;
    DocTemplates m_templates;
    std::unique_ptr<IMainFrame> m_mainFrame;
    std::unique_ptr<CProgressDlg> m_progressDlg;
    std::unique_ptr<CDualProgressDlg> m_dualProgressDlg;
    CUiThreadMessages m_uiMessages;
    std::unique_ptr<CWorkerProgress> m_workerProgress;
    bool m_workerJob = false;
    std::unique_ptr<CConvertCommands> m_convertCommands;
    CRecentFileList m_recentFiles{"Recent File List", "File%d", 8, 0};
    CRecentFileList m_recentProjects{"Recent Project File List", "Project%d", 8, 30};
    bool m_slideOpening = false;
};

}  // namespace quon
