#include "app/quon_app.h"

#include "app/command_wiring.h"
#include "app/compose_slide_wiring.h"
#include "app/convert_commands.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/core/open_route.h"
#include "app/single_instance.h"
#include "common/file_path.h"
#include "common/in_place_write.h"
#include "common/locale.h"
#include "common/profile.h"
#include "common/program_end.h"
#include "common/replace_file.h"
#include "document/compose_project_file.h"
#include "document/file_check.h"
#include "document/mapping_guard.h"
#include "platform/progress_dlg.h"
#include "platform/qt_locale.h"
#include "platform/screen_fit.h"
#include "print/print_job_output.h"
#include "resources/string_table.h"
#include "views/common/window_note.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace quon {
namespace {

CQuonApp* g_app = nullptr;

constexpr const char* kProfileNotSavedText = "The settings could not be saved.";

IMessageSink& NoMessages()
{
    static NullMessageSink none;
    return none;
}

}  // namespace

CQuonApp::CQuonApp(AppParts parts)
    : m_parts(std::move(parts)),
      m_progressDlg(std::make_unique<CProgressDlg>()),
      m_dualProgressDlg(std::make_unique<CDualProgressDlg>()),
      m_uiMessages(m_parts.messages ? *m_parts.messages : NoMessages()),
      m_workerProgress(std::make_unique<CWorkerProgress>(*m_progressDlg))
{
    g_app = this;
}

CQuonApp::~CQuonApp()
{
    // Document windows belong to the main window; it goes before the templates that own the documents.
    // The frame's command table calls the conversion commands until the frame is gone.
    m_mainFrame.reset();
    m_convertCommands.reset();
    if (g_app == this)
        g_app = nullptr;
    ClearProgramEnd();
}

void CQuonApp::RecordingLost(const CQuonDoc&, const std::string& path, const std::string& message)
{
    {
        const std::lock_guard lock(m_lostMutex);
        m_lostReports.push_back({path, message});
    }
    // From a job's thread too: the check is armed on the interface thread.
    QMetaObject::invokeMethod(&m_lostChecks, [this] { CheckLostRecordings(); }, Qt::QueuedConnection);
}

void CQuonApp::RecordingChanging(const CQuonDoc& doc)
{
    // From a job's thread too; the document may have closed by the time the interface thread takes it.
    QMetaObject::invokeMethod(&m_lostChecks, [this, changing = &doc] { m_recordingWatch.Changing(changing); },
                              Qt::QueuedConnection);
}

void CQuonApp::ShowFileKnown(CQuonDoc& doc, CMappedFile::Known known)
{
    QString note;
    if (known == CMappedFile::Known::Changing)
        note = QString::fromLatin1(kFileBeingChangedText) + QStringLiteral("\nIt is shown again once it has settled.");
    else if (known == CMappedFile::Known::NotAnswering)
        note = QString::fromLatin1(kFileSystemNotAnsweringText) +
               QStringLiteral("\nNothing new of it is shown until it answers again.");
    else if (known == CMappedFile::Known::Lost)
        // Judged already; the box and the close wait for a question or a job to be over.
        note = QString::fromLatin1(kRecordingLostText) +
               QStringLiteral("\nIts windows close once the question or work at hand is over.");
    QMdiArea* area = m_mainFrame ? m_mainFrame->GetMdiArea() : nullptr;
    for (QMdiSubWindow* window : area ? area->subWindowList() : QList<QMdiSubWindow*>())
        if (IOpenDocument* open = DocumentOfWindow(window); open && open->GetQuonDoc() == &doc)
            SetWindowNote(window, note);
    // What its windows drew meanwhile held nothing of it.
    if (known == CMappedFile::Known::Whole)
        doc.OnChannelDisplayChanged();
    doc.UpdateCsrDlg();
}

void CQuonApp::CheckLostRecordings()
{
    if (!m_lostCheck) {
        m_lostCheck = new QTimer(&m_lostChecks);
        m_lostCheck->setSingleShot(true);
        QObject::connect(m_lostCheck, &QTimer::timeout, &m_lostChecks, [this] { ReportLostRecordings(); });
    }
    // A timer's turn: whatever asked (a fault's wake, a window's activation, a job) has returned by then.
    if (!m_lostCheck->isActive())
        m_lostCheck->start(0);
}

bool CQuonApp::AtSafePoint() const
{
    // A dialog, a message box, a menu or a job's window runs a loop a level deeper than the program's
    // own. A draw, a print, a preview's page and a progress window let events through without a loop of
    // their own and say so.
    return QThread::currentThread()->loopLevel() <= m_parts.mainLoopLevel && !LongWorkRunning() && !m_workerJob &&
           !m_lostTelling && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

std::vector<CQuonDoc*> CQuonApp::OpenDocuments()
{
    std::vector<CQuonDoc*> docs;
    QMdiArea* area = m_mainFrame ? m_mainFrame->GetMdiArea() : nullptr;
    for (QMdiSubWindow* window : area ? area->subWindowList() : QList<QMdiSubWindow*>()) {
        IOpenDocument* open = DocumentOfWindow(window);
        CQuonDoc* doc = open ? open->GetQuonDoc() : nullptr;
        if (doc && std::find(docs.begin(), docs.end(), doc) == docs.end())
            docs.push_back(doc);
    }
    return docs;
}

void CQuonApp::ReportLostRecordings()
{
    // Looked at again a little later: a dialog or a job may run for long.
    constexpr int kPutOffMs = 250;
    if (!AtSafePoint()) {
        m_lostCheck->start(kPutOffMs);
        return;
    }
    QMdiArea* area = m_mainFrame ? m_mainFrame->GetMdiArea() : nullptr;
    const auto takeReports = [this] {
        const std::lock_guard lock(m_lostMutex);
        return std::exchange(m_lostReports, {});
    };
    std::vector<LostReport> reports = takeReports();
    // An open recording is lost when its file is, also when a job that read the file on its own (a batch
    // conversion) met the loss; each is told once. Only what is known: the files themselves are asked by
    // the watch, away from this thread.
    for (CQuonDoc* doc : OpenDocuments()) {
        const bool sameFile = std::any_of(reports.begin(), reports.end(),
                                          [doc](const LostReport& r) { return r.path == doc->GetPathName(); });
        if (sameFile || doc->RecordingMarkedLost())
            doc->ReportRecordingLost();
    }
    for (LostReport& report : takeReports())
        reports.push_back(std::move(report));
    m_lostTelling = true;
    // The windows close first, each storing what the user placed in it as any close does; the documents
    // stay until the windows are deleted, after this turn. Nothing of the program is under way, so they
    // close now rather than on a later turn, which a draw's Esc poll might take.
    std::vector<std::shared_ptr<IOpenDocument>> closed;
    for (QMdiSubWindow* window : area ? area->subWindowList() : QList<QMdiSubWindow*>()) {
        IOpenDocument* open = DocumentOfWindow(window);
        CQuonDoc* doc = open ? open->GetQuonDoc() : nullptr;
        if (!doc || !doc->RecordingLostReported() || window->isHidden())
            continue;  // a window closed already waits for its deletion
        if (std::none_of(closed.begin(), closed.end(), [open](const auto& kept) { return kept.get() == open; }))
            closed.push_back(open->shared_from_this());
        if (auto* frame = dynamic_cast<IChildFrame*>(window))
            frame->SaveFramePlacement();
        window->close();
    }
    // What the user placed since the open is kept for the next open, as an intact recording's close keeps
    // it; the message says so when it could not be, and only when the user had placed something.
    std::vector<std::string> notKept;
    for (const std::shared_ptr<IOpenDocument>& open : closed)
        if (CQuonDoc* doc = open->GetQuonDoc(); doc && !doc->KeepLostViewSettings() && doc->ViewSettingsChangedSinceOpened())
            notKept.push_back(doc->GetPathName());
    // One file lost under two readers is told once.
    std::vector<std::string> told;
    for (const LostReport& report : reports) {
        if (report.message.empty())
            continue;
        std::string text = report.message;
        if (std::find(notKept.begin(), notKept.end(), report.path) != notKept.end())
            text += std::string("\n\n") + kLostViewNotKeptText;
        if (std::find(told.begin(), told.end(), text) == told.end()) {
            told.push_back(text);
            m_uiMessages.Show(text, MsgIcon::Warning, MsgButtons::Ok);
        }
    }
    m_lostTelling = false;
}

CQuonApp* CQuonApp::Instance()
{
    return g_app;
}

void CQuonApp::InitAppSettings()
{
    SetCurrentLocale(LocaleFromQt(QLocale::system()));
    m_listSeparator = LocaleListSeparator();
    m_decimalSymbol = LocaleDecimalChar();
    m_recentFiles.ReadList(*m_parts.profile);
}

CQuonApp::StartResult CQuonApp::InitInstance(const std::vector<std::string>& arguments)
{
    // Another instance takes the first file, when it exists, and comes to the front; this one ends. The
    // path goes over whole and absolute: the other instance runs in its own folder.
    if (m_parts.instance) {
        InstanceRequest request;
        if (!arguments.empty() && FileExists(arguments.front()))
            request.path = QFileInfo(QString::fromStdString(arguments.front())).absoluteFilePath().toStdString();
        switch (m_parts.instance->ClaimOrHandOver(request)) {
        case CSingleInstance::Result::HandedOver: return StartResult::HandedOver;
        case CSingleInstance::Result::Claimed: break;
        case CSingleInstance::Result::Failed: break;  // run alone rather than not at all
        }
        m_parts.instance->SetHandler([this](const InstanceRequest& r) { OnInstanceRequest(r); },
                                     [this] { return AtSafePoint(); });
    }

    // What killed programs left in the temporary folder goes; this program's joins get a folder of their own.
    m_joinFolder.Open(QDir::tempPath().toStdString());
    // Printer jobs' files, and the folders where files get temporary names, are noted in it, so that the
    // start after a kill removes what this program left. Through g_app: the hooks outlive the application.
    CPrintJobOutput::JobFolder() = [] { return g_app ? g_app->JoinFolder() : std::string(); };
    WatchTemporaryFolders([](const std::string& folder) {
        if (g_app)
            g_app->m_joinFolder.RememberTemporaryFolder(folder);
    });

    InitAppSettings();
    m_recentProjects.ReadList(*m_parts.profile);
    if (m_parts.createTemplates)
        m_templates = m_parts.createTemplates(*this);
    ReadAppSettings(*m_parts.profile, m_settings);
    m_scrollSync.SetSyncMode(m_settings.ScrollSyncMode);
    CreateImageLists();

    // Every window and dialog of the program opens inside its screen, whatever the font or screen size.
    m_screenFit = std::make_unique<CScreenFit>();
    QCoreApplication::instance()->installEventFilter(m_screenFit.get());
    if (m_parts.createMainFrame)
        m_mainFrame = m_parts.createMainFrame(*this);
    if (!m_mainFrame || !m_mainFrame->LoadFrame()) {
        m_mainFrame.reset();
        m_parts.messages->Show(LoadString(IDS_CREATE_MAINFRAME_FAILED));
        return StartResult::Failed;
    }
    if (auto* frame = dynamic_cast<CMainFrame*>(m_mainFrame.get())) {
        m_convertCommands = std::make_unique<CConvertCommands>(*this, *frame);
        m_convertCommands->Register();
        ConnectAppCommands(*this, *frame);
        WireComposeSlide(*this, *frame);
        frame->UpdateCommandUI();
    }
    if (const int fd = mapping_guard::LostNoticeFd(); fd >= 0) {
        m_lostNotice = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(m_lostNotice.get(), &QSocketNotifier::activated, &m_lostChecks, [this] {
            mapping_guard::DrainLostNotices();
            // A read that met a cut has its file judged; only other bytes lose it.
            m_recordingWatch.AskAll();
            CheckLostRecordings();
        });
    }
    m_recordingWatch.onKnownChanged = [this](CQuonDoc& doc, CMappedFile::Known known) { ShowFileKnown(doc, known); };
    // A recording shortened on disk is found by its size as its window comes to the front (the window
    // asks before it draws), and every watched file is asked.
    if (QMdiArea* area = m_mainFrame->GetMdiArea())
        QObject::connect(area, &QMdiArea::subWindowActivated, &m_lostChecks, [this](QMdiSubWindow* child) {
            if (child) {
                m_recordingWatch.AskAll();
                CheckLostRecordings();
            }
        });

    // Writes in place that a kill or a power cut left part done go back before any file is opened.
    RecoverWritesCutShort();

    // Every argument is a file; one that does not open is reported and the next one tried. No argument
    // opens nothing, not even an empty document. An open that said why it failed needs no second box.
    for (const std::string& path : arguments) {
        const int shown = m_uiMessages.Shown();
        if (!OpenDocumentFile(path) && m_uiMessages.Shown() == shown)
            m_parts.messages->Show(LoadString(IDS_ARGUMENTS_INCORRECT));
    }

    m_mainFrame->ShowWindow(m_settings.CmdShow);
    // Requests of other starts that came in meanwhile are handled from here on.
    if (m_parts.instance)
        m_parts.instance->SetReady();
    m_mainFrame->RestoreToolDlgs(false);
    m_parts.printEngine->Initialize();
    m_initialized = true;
    return StartResult::Started;
}

int CQuonApp::ExitInstance()
{
    if (m_initialized) {
        Profile& profile = *m_parts.profile;
        WriteAppSettings(profile, m_settings);
        m_parts.printEngine->Terminate();
        m_recentProjects.WriteList(profile);
        m_recentFiles.WriteList(profile);
        m_initialized = false;
        ReportUnsavedProfile(profile);
    }
    // The documents have closed and removed their joined files; anything still there goes with the folder.
    WatchTemporaryFolders({});
    m_joinFolder.Close();
    return 0;
}

std::vector<std::shared_ptr<IOpenDocument>> CQuonApp::HoldOpenDocuments()
{
    std::vector<std::shared_ptr<IOpenDocument>> held;
    QMdiArea* area = m_mainFrame ? m_mainFrame->GetMdiArea() : nullptr;
    for (QMdiSubWindow* window : area ? area->subWindowList() : QList<QMdiSubWindow*>())
        if (IOpenDocument* open = DocumentOfWindow(window))
            if (std::none_of(held.begin(), held.end(), [open](const auto& kept) { return kept.get() == open; }))
                held.push_back(open->shared_from_this());
    return held;
}

void CQuonApp::SaveViewSettingsAtExit(const std::vector<std::shared_ptr<IOpenDocument>>& documents)
{
    GatheredMessages failures;
    for (const std::shared_ptr<IOpenDocument>& open : documents)
        if (CQuonDoc* doc = open ? open->GetQuonDoc() : nullptr)
            doc->SaveViewSettingsBeforeClose(failures);
    if (failures.texts.empty())
        return;
    const std::string text = CQuonDoc::ViewSettingsNotWrittenMessage(failures.texts);
    if (m_endWithoutAsking)
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        m_uiMessages.Show(text, MsgIcon::Warning, MsgButtons::Ok);
}

void CQuonApp::SaveViewSettingsOfClosed(const std::vector<std::shared_ptr<IOpenDocument>>& documents)
{
    // Only the recordings whose windows all closed: one still shown writes its own as it closes later.
    const std::vector<CQuonDoc*> shown = OpenDocuments();
    std::vector<std::shared_ptr<IOpenDocument>> closed;
    for (const std::shared_ptr<IOpenDocument>& open : documents)
        if (CQuonDoc* doc = open ? open->GetQuonDoc() : nullptr; doc && std::find(shown.begin(), shown.end(), doc) == shown.end())
            closed.push_back(open);
    SaveViewSettingsAtExit(closed);
}

// The profile is written as the settings change and last here; a profile that could not be written (a
// read-only or vanished folder) loses them, and the user hears it once, as the program ends.
void CQuonApp::ReportUnsavedProfile(Profile& profile)
{
    std::string where;
    WriteError error;
    if (profile.Flush(where, error))
        return;
    const std::string text = WriteFailureText(kProfileNotSavedText, where, error);
    // Ended from outside, nobody is asked; the reason still goes where the program's output goes.
    if (m_endWithoutAsking)
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        m_uiMessages.Show(text, MsgIcon::Warning, MsgButtons::Ok);
}

void CQuonApp::EndWithoutAsking()
{
    m_endWithoutAsking = true;
    // Every job's next cancel poll sees a confirmed Cancel.
    RequestProgramEnd();
    if (m_endDone)
        return;
    // A menu, dialog or message box runs a loop of its own, also one that the closing shows: the next step
    // is armed first, so that it comes on a turn of that loop and cancels it.
    QTimer::singleShot(10, &m_endSteps, [this] { EndWithoutAsking(); });
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Closed as by its title bar: a dialog is cancelled, the progress window cancels its job. A message
        // box without a cancel button refuses that and is given its rejection.
        const QPointer<QWidget> guard(modal);
        if (!modal->close() && guard && guard->isVisible())
            if (auto* box = qobject_cast<QMessageBox*>(guard.data()))
                box->reject();
        return;
    }
    // A job that lets events through stops at its next poll; its windows close once it has returned.
    if (LongWorkRunning())
        return;
    // The start goes on to its end; the window it shows then closes.
    if (!m_initialized)
        return;
    if (m_endClosing)
        return;  // the main window's close is under way further up, in a loop of its own
    QWidget* main = m_mainFrame ? m_mainFrame->GetWidget() : nullptr;
    m_endClosing = true;
    const bool closed = !main || !main->isVisible() || main->close();
    m_endClosing = false;
    if (closed) {
        m_endDone = true;
        QCoreApplication::quit();
    }
}

std::string CQuonApp::JoinFolder()
{
    const std::string& folder = m_joinFolder.Current();
    return folder.empty() ? QDir::tempPath().toStdString() : folder;
}

void CQuonApp::OnIdle()
{
    if (m_mainFrame && !m_mainFrame->HasActiveChild())
        m_mainFrame->RefreshVisibleToolDlgs();
    // A write (a close's view settings, say) that found writes cut short into other files of its folder
    // left them for here: put back off the window thread, with the progress window; then what a write's
    // recovery put back or left is said, once the write is over.
    if (AtSafePoint()) {
        if (InPlaceWritesQueued())
            PutBackWithProgress([](IProgressSink& progress) { RecoverQueuedInPlaceWrites(progress); });
        TellWritesCutShort();
    }
}

void CQuonApp::PutBackWithProgress(const std::function<void(IProgressSink&)>& putBack)
{
    // Off the window thread, with its progress: a put-back may copy a large file, and its Cancel leaves the
    // rest for the next start.
    SetWorkerJob(true);
    m_workerProgress->Begin(m_mainFrame ? m_mainFrame->GetWidget() : nullptr);
    m_workerProgress->Run([this, &putBack] {
        putBack(m_workerProgress->Sink());
        return true;
    });
    m_workerProgress->End();
    SetWorkerJob(false);
}

void CQuonApp::RecoverWritesCutShort()
{
    const std::vector<std::string> folders = m_joinFolder.TakeFoldersOfDeadRuns();
    // Asked off the window thread and waited for about a second at most.
    if (InPlaceWritesPending(folders))
        PutBackWithProgress([&folders](IProgressSink& progress) { RecoverRecordedInPlaceWrites(folders, progress); });
    TellWritesCutShort();
}

void CQuonApp::TellWritesCutShort()
{
    std::string text;
    for (const std::string& notice : TakeInPlaceWriteNotices())
        text += (text.empty() ? "" : "\n\n\n") + notice;
    if (!text.empty())
        m_uiMessages.Show(text, MsgIcon::Warning, MsgButtons::Ok);
}

IDocTemplate* CQuonApp::GetTemplate(int kind)
{
    if (kind < 0 || kind >= static_cast<int>(m_templates.size()))
        return nullptr;
    return m_templates[kind].get();
}

IOpenDocument* CQuonApp::OpenProjectFile(const std::string& given)
{
    // By its whole path, as recordings are: the recent list is chosen from later starts in other folders.
    const std::string path =
        given.empty() ? given : QFileInfo(QString::fromStdString(given)).absoluteFilePath().toStdString();
    const std::vector<ComposeFileEntry> entries = LoadComposeProjectFile(path, kComposeFileMax, Messages());
    if (entries.empty())
        return nullptr;
    IOpenDocument* doc = composeAndOpen ? composeAndOpen(entries) : nullptr;
    // Listed also when the join fails: the user may want to try it again.
    AddRecentProject(path);
    return doc;
}

IOpenDocument* CQuonApp::OpenDocumentFile(const std::string& path)
{
    // The file's own texts before any check: a file that cannot be read gives empty ones, and the
    // template's open then reports it.
    std::string mode;
    const std::string function = GetWaveFileFunction(path, mode);
    const int kind = PickOpenKind(m_settings.FrameType, GetPathExtension(path), function, mode);
    if (kind == kOpenAsProject)
        return OpenProjectFile(path);
    IDocTemplate* tmpl = GetTemplate(kind);
    if (!tmpl)
        return nullptr;
    IOpenDocument* doc = tmpl->OpenDocumentFile(path);
    if (doc) {
        if (CQuonDoc* quon = doc->GetQuonDoc())
            m_recordingWatch.Watch(*quon);
        m_recentFiles.Add(doc->GetPathName());
        if (onDocumentOpened)
            onDocumentOpened(*doc);
    }
    return doc;
}

void CQuonApp::OnInstanceRequest(const InstanceRequest& request)
{
    if (m_mainFrame)
        m_mainFrame->BringToFront();
    if (onRaiseRequest)
        onRaiseRequest();
    if (request.path.empty() || !m_mainFrame)
        return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(request.path.data());
    m_mainFrame->OnCopyData(COPYDATA_OPEN_FILE, std::span(bytes, request.path.size()));
}

int CQuonApp::CheckFileKind(const std::string& path)
{
    return m_parts.checkFile ? m_parts.checkFile(path) : CheckFile(path, true, *m_parts.messages);
}

bool CQuonApp::IsShiftKeyDown() const
{
    if (m_parts.isShiftDown)
        return m_parts.isShiftDown();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void CQuonApp::OpenToolDlg(int index)
{
    if (auto* opener = dynamic_cast<IToolDlgOpener*>(m_mainFrame.get()))
        opener->OpenToolDlg(index);
}

void CQuonApp::OpenChSetDlg(int rowKind, int channel)
{
    if (auto* opener = dynamic_cast<IToolDlgOpener*>(m_mainFrame.get()))
        opener->OpenChSetDlg(rowKind, channel);
}

IProgressSink& CQuonApp::BeginProgress()
{
    if (m_workerJob)
        return m_workerProgress->Sink();
    m_progressDlg->Create(m_mainFrame ? m_mainFrame->GetWidget() : nullptr);
    return *m_progressDlg;
}

void CQuonApp::EndProgress()
{
    if (!m_workerJob)
        m_progressDlg->DestroyWindow();
}

char CQuonApp::GetCsvSeparator() const
{
    return quon::GetCsvSeparator(m_settings.CsvSaveFormat, m_listSeparator);
}

}  // namespace quon
