// The application's commands, file dialogs and document-window services.
#include "app/doc_commands.h"
#include "app/doc_template.h"
#include "app/file_dlg.h"
#include "app/help_window.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "common/file_path.h"
#include "document/file_check.h"
#include "platform/system_helpers.h"
#include "ports/wave_view_services.h"
#include "print/printer_setup_dlg.h"
#include "print/wave_page_setup_dlg.h"
#include "resources/string_table.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPrinter>

namespace quon {
namespace {

// Both the id range test in IsAppCommand and the one in OnCommand use this count, so they have to
// change together with the ids reserved from ID_FILE_MRU_FILE1.
inline constexpr int kRecentFileMax = 16;
// The manual, an HTML page beside the program; the desktop's browser shows it.
inline constexpr const char* kHelpFileName = "Quon6121.html";

// The commands the application answers without a window, always enabled unless said otherwise.
bool IsAppCommand(int id)
{
    // The range is half open: with 16 entries it runs from ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE1
    // + 15. An id counts here even if the list holds fewer files; OnOpenRecentFile checks the real
    // length.
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileMax)
        return true;
    switch (id) {
    case ID_PRINTER_SETUP:
    case ID_PAGE_SETUP:
    case ID_DETAIL_PRINT_SETUP:
    case ID_DETAIL_PRINT_SETUP_WAVE:
    case ID_DETAIL_PRINT_SETUP_XY:
    case ID_HELP:
    case ID_CLEAR_MRU_LIST:
    case ID_OPEN_PENDING_FILE: return true;
    default: return false;
    }
}

// Gives the parent for the dialogs below. It is null while there is no main frame, and Qt then
// shows the dialog as a top-level window.
QWidget* MainWidget(CQuonApp& app)
{
    return app.GetMainFrame() ? app.GetMainFrame()->GetWidget() : nullptr;
}

// The printer of the printer and page set-ups: the print engine's, which every print uses; a printer of
// our own for an engine without one.
QPrinter& AppPrinter(IPrtGraph& engine)
{
    if (QPrinter* printer = engine.GetPrinter())
        return *printer;
    // Being static, it is built at the first call and lives on, so what the user chooses in the
    // printer set-up is still there when the page set-up asks for the printer.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

}  // namespace

// ---- Image lists ----

void CQuonApp::CreateImageLists()
{
    // One entry per element of m_imageLists, in the same order; the loop below takes its bound
    // from m_imageLists, so a list added there needs an entry here. The order of the ids is the
    // order of the icons, so an insertion in the middle shifts the index of each icon after it.
    const struct {
        int size;
        std::vector<int> ids;
    } lists[] = {
        {16, {132, 133, 232, 134, 135, 162, 163, 400, 447}},
        {16, {232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251}},
        {32, {408, 409}},
    };
    for (std::size_t k = 0; k < m_imageLists.size(); ++k) {
        CImageList& list = m_imageLists[k];
        list.iconSize = QSize(lists[k].size, lists[k].size);
        list.resourceIds = lists[k].ids;
        // Without this a second call would append the icons again, and they would no longer match
        // resourceIds one to one.
        list.icons.clear();
        for (int id : list.resourceIds)
            list.icons.push_back(LoadSmallIcon(id));
    }
}

// Kinds 1 and 2 select their own list; 0 and any other value, negative ones included, fall back to
// list 0, so the index stays in range.
const CImageList& CQuonApp::GetImageList(int kind) const
{
    return kind == 1 || kind == 2 ? m_imageLists[static_cast<std::size_t>(kind)] : m_imageLists[0];
}

// ---- Windows of documents ----

IChildFrame* CQuonApp::OpenNewFrame(int kind, IOpenDocument& document, IChildFrame* /*copyFrom*/)
{
    // A kind without a template and a template that fails to make a frame end alike: the message
    // is shown and the caller gets null, which it must check.
    IDocTemplate* tmpl = GetTemplate(kind);
    IChildFrame* frame = tmpl ? tmpl->CreateNewFrame(document) : nullptr;
    if (!frame)
        m_parts.messages->Show("Cannot create new frame window.", MsgIcon::None, MsgButtons::Ok);
    return frame;
}

IOpenDocument* CQuonApp::GetActiveDocument()
{
    QMdiArea* area = m_mainFrame ? m_mainFrame->GetMdiArea() : nullptr;
    // QMdiArea keeps its current subwindow while the main window is inactive, whereas
    // activeSubWindow() would give null then. Commands therefore still find their document when
    // another top-level window has the focus.
    return DocumentOfWindow(area ? area->currentSubWindow() : nullptr);
}

void CQuonApp::CloseDocumentFrames(IOpenDocument& document)
{
    QMdiArea* area = m_mainFrame ? m_mainFrame->GetMdiArea() : nullptr;
    if (!area)
        return;
    // A document can have several windows, so the loop goes on after a match. subWindowList()
    // returns a list of its own, which later changes in the area do not disturb.
    for (QMdiSubWindow* window : area->subWindowList()) {
        if (DocumentOfWindow(window) != &document)
            continue;
        // The placement is saved at once, while the window is still open; only the close itself is
        // queued.
        if (auto* frame = dynamic_cast<IChildFrame*>(window))
            frame->SaveFramePlacement();
        // After the current command has finished with the document.
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    }
}

// ---- Open commands ----

int CQuonApp::RunFileDialog(QFileDialog& dialog)
{
    // A runner supplied in m_parts replaces the modal loop. It has to return QDialog's result
    // codes, since the callers compare the result with QDialog::Accepted.
    return m_parts.runFileDialog ? m_parts.runFileDialog(dialog) : dialog.exec();
}

bool CQuonApp::OpenExternal(const std::string& target)
{
    if (m_parts.openExternal)
        return m_parts.openExternal(target);
    const QString text = QString::fromStdString(target);
    // A target with "://" anywhere in it goes out as a URL, anything else as a local path. A
    // supplied openExternal gets both sorts and is asked before this choice is made.
    return target.find("://") != std::string::npos ? OpenUrl(text) : ShellOpen(text);
}

void CQuonApp::OnFileOpen()
{
    CWaveFileLoadDlg dialog(LoadString(20400), MainWidget(*this));
    dialog.SetFilterIndex(m_settings.WaveLoadFilterIndex);
    dialog.SetInitialDir(m_settings.WaveLoadFolder);
    if (RunFileDialog(dialog) != QDialog::Accepted)
        return;
    // Filter and folder are stored as soon as the dialog is accepted, so they are remembered even
    // if the file turns out not to be a recording and is not opened.
    m_settings.WaveLoadFilterIndex = dialog.GetFilterIndex();
    m_settings.WaveLoadFolder = dialog.GetCurrentDir();
    const std::string path = dialog.GetPathName();
    if (CheckFileKind(path) != WaveFileRecording)
        return;
    OpenDocumentFile(path);
}

void CQuonApp::OnOpenRecentFile(int index)
{
    const auto& paths = m_recentFiles.Paths();
    // The menu ids cover 16 slots however many paths are stored, so an index past the end is
    // possible and is ignored.
    if (index < 0 || index >= static_cast<int>(paths.size()))
        return;
    // A copy rather than a reference into the list, so the name does not depend on the list's
    // storage while the document is being opened.
    const std::string path = paths[static_cast<std::size_t>(index)];
    // An entry that no longer opens leaves the list.
    if (!OpenDocumentFile(path))
        m_recentFiles.Remove(index);
}

// ---- File-name dialogs ----

std::string CQuonApp::AskFileName(const FileAsk& ask)
{
    unsigned flags = OFN_HIDEREADONLY;
    // The overwrite question makes sense only for saving; for an open dialog the request is
    // ignored.
    if (!ask.open && ask.overwriteQuestion)
        flags |= OFN_OVERWRITEPROMPT;
    CFileDlg dialog(ask.open, ask.defExt, ask.defaultName, flags, LoadString(ask.filterId), MainWidget(*this));
    dialog.SetMessages(&Messages());
    if (ask.titleId)
        dialog.setWindowTitle(QString::fromStdString(LoadString(ask.titleId)));
    // A caller without a stored filter index starts on filter 1, and the filter chosen by the user
    // is then not kept.
    dialog.SetFilterIndex(ask.filterIndex ? *ask.filterIndex : 1);
    if (ask.folder)
        dialog.SetInitialDir(*ask.folder);
    if (!ask.defaultName.empty())
        dialog.SetFileName(ask.defaultName);
    if (RunFileDialog(dialog) != QDialog::Accepted)
        return {};
    if (ask.filterIndex)
        *ask.filterIndex = dialog.GetFilterIndex();
    if (ask.folder)
        *ask.folder = dialog.GetCurrentDir();
    return dialog.GetPathName();
}

std::string CQuonApp::AskEmfFileName(const std::string& defaultName, bool noOverwriteQuestion)
{
    // Designated initialisers must follow the order in which FileAsk declares its members. The
    // caller's flag is negative and FileAsk's positive, hence the inversion.
    return AskFileName({.open = false,
                        .filterId = 20044,
                        .filterIndex = &m_settings.MetaSaveFilterIndex,
                        .folder = &m_settings.MetaSaveFolder,
                        .defaultName = defaultName,
                        .defExt = "EMF",
                        .overwriteQuestion = !noOverwriteQuestion});
}

std::string CQuonApp::AskBitmapFileName(const std::string& defaultName, bool noOverwriteQuestion)
{
    return AskFileName({.open = false,
                        .filterId = 20046,
                        .filterIndex = &m_settings.BitmapSaveFilterIndex,
                        .folder = &m_settings.BitmapSaveFolder,
                        .defaultName = defaultName,
                        .defExt = "BMP",
                        .overwriteQuestion = !noOverwriteQuestion});
}

std::string CQuonApp::AskTemplateLoadFileName(const std::string& defaultName)
{
    // This does not go through AskFileName because its dialog also carries the auto-load choice,
    // which is read back together with the path.
    CTemplateFileDlg dialog("HPT", defaultName, LoadString(20045), MainWidget(*this));
    dialog.SetFilterIndex(m_settings.WaveTmplFilterIndex);
    dialog.SetInitialDir(m_settings.WaveTmplFolder);
    dialog.SetAutoLoad(m_settings.AutoLoadWaveTemplateFile);
    if (RunFileDialog(dialog) != QDialog::Accepted)
        return {};
    m_settings.WaveTmplFilterIndex = dialog.GetFilterIndex();
    m_settings.WaveTmplFolder = dialog.GetCurrentDir();
    m_settings.AutoLoadWaveTemplateFile = dialog.GetAutoLoad();
    // The chosen path is also kept as the current template file. AskTemplateSaveFileName shares
    // the filter index and folder with this function but leaves WaveTemplateFile alone.
    m_settings.WaveTemplateFile = dialog.GetPathName();
    return m_settings.WaveTemplateFile;
}

std::string CQuonApp::AskTemplateSaveFileName(const std::string& defaultName)
{
    return AskFileName({.open = false,
                        .filterId = 20047,
                        .filterIndex = &m_settings.WaveTmplFilterIndex,
                        .folder = &m_settings.WaveTmplFolder,
                        .defaultName = defaultName,
                        .defExt = "HPT"});
}

std::string CQuonApp::AskWaveSettingFileName()
{
    return AskFileName({.open = true,
                        .filterId = 20048,
                        .filterIndex = &m_settings.WaveSettingFilterIndex,
                        .folder = &m_settings.WaveSettingFolder});
}

std::string CQuonApp::AskProjectSaveFileName(const std::string& defaultName)
{
    // These values are positional, so they depend on the member order of FileAsk. The null is the
    // filter index: the dialog opens on filter 1 and the choice is not stored.
    return AskFileName({false, 20059, nullptr, &m_settings.ProjectFileSaveFolder, defaultName, "HPJ", true, 20223});
}

void CQuonApp::AddRecentProject(const std::string& path)
{
    m_recentProjects.Add(path);
}

// ---- Scroll synchronisation ----

void CQuonApp::SyncScrollAllViews(std::int64_t position, int step, int stepKey)
{
    // The setting is the master copy of the mode. Passing it on before each scroll keeps
    // m_scrollSync right even if the setting was changed without OnSyncMode.
    m_scrollSync.SetSyncMode(m_settings.ScrollSyncMode);
    m_scrollSync.SyncScrollAllViews(position, step, stepKey);
}

void CQuonApp::OnSyncMode()
{
    m_settings.ScrollSyncMode = !m_settings.ScrollSyncMode;
    m_scrollSync.SetSyncMode(m_settings.ScrollSyncMode);
    // Switching off leaves the views where they are. Switching on lines them up at once with the
    // active view, or at position 0 if there is none.
    if (!m_settings.ScrollSyncMode)
        return;
    // Key -1: the views move to the sample and keep their own magnification.
    auto* frame = dynamic_cast<CMainFrame*>(m_mainFrame.get());
    if (IWaveView* view = frame ? frame->GetActiveWaveView() : nullptr)
        SyncScrollAllViews(view->GetDisplayStartIndex(), view->GetTimeMagnification(), -1);
    else
        SyncScrollAllViews(0, 0, -1);
}

// ---- Other commands ----

void CQuonApp::OnPrinterSetup()
{
    if (m_parts.runPrinterSetup)
        m_parts.runPrinterSetup();
    else
        RunPrinterSetupDialog(AppPrinter(*m_parts.printEngine), MainWidget(*this), &Messages());
}

void CQuonApp::OnPageSetup()
{
    // The profile keeps millimetres; the dialog works in hundredths of a millimetre.
    PageSetupData data;
    const Rect& m = m_settings.Margin;
    // A margin of 15 mm goes into the dialog as 1500 and comes back through the division below as
    // 15.
    data.marginLeft = m.left * 100;
    data.marginTop = m.top * 100;
    data.marginRight = m.right * 100;
    data.marginBottom = m.bottom * 100;
    data.colorType = m_settings.ColorType;
    data.center = m_settings.PrintCenter;
    bool ok = false;
    if (m_parts.runPageSetup) {
        ok = m_parts.runPageSetup(data);
    } else {
        CWavePageSetupDlg dialog(AppPrinter(*m_parts.printEngine), MainWidget(*this));
        dialog.Load(data);
        ok = dialog.exec() == QDialog::Accepted;
        // The dialog's values reach data only on acceptance, and the settings are written only
        // after the check below, so a cancel changes nothing.
        if (ok)
            dialog.Store(data);
    }
    if (!ok)
        return;
    m_settings.Margin = {data.marginLeft / 100, data.marginTop / 100, data.marginRight / 100, data.marginBottom / 100};
    m_settings.ColorType = data.colorType;
    m_settings.PrintCenter = data.center;
}

void CQuonApp::OnHelp()
{
    const std::string folder = m_parts.programFolder.empty() ? GetProgramFolder() : m_parts.programFolder;
    // The name is appended without a separator, so the folder must already end with one, whether
    // it comes from m_parts or from GetProgramFolder.
    const std::string path = folder + kHelpFileName;
    if (!FileExists(path)) {
        m_parts.messages->Show(LoadString(20126), MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    if (OpenExternal(path))
        return;
    // The desktop has no program for HTML pages (or none at all): the manual shows in our own window.
    if (!m_helpWindow)
        m_helpWindow = new CHelpWindow(MainWidget(*this));
    m_helpWindow->ShowManual(QString::fromStdString(path));
}

void CQuonApp::OnClearRecentLists()
{
    // Removing the front entry moves the next one to index 0. The check for an empty list ends the
    // loop before Remove could be called with nothing left.
    for (int i = 0; i < m_recentFiles.GetSize() && !m_recentFiles.Paths().empty(); ++i)
        m_recentFiles.Remove(0);
    for (int i = 0; i < m_recentProjects.GetSize() && !m_recentProjects.Paths().empty(); ++i)
        m_recentProjects.Remove(0);
}

// The result says whether the id belongs to the application, not whether the action succeeded: a
// cancelled dialog or a recent file that fails to open still returns true. A new command also
// needs an entry in OnUpdateCommand or IsAppCommand, or RouteUpdateCommand will disable it.
bool CQuonApp::OnCommand(int id)
{
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileMax) {
        // The offset from the first id is the index in the list: ID_FILE_MRU_FILE1 + 3 opens entry
        // 3, the fourth file.
        OnOpenRecentFile(id - ID_FILE_MRU_FILE1);
        return true;
    }
    switch (id) {
    case ID_OPEN_WAVEFORM_FILE: OnFileOpen(); return true;
    case ID_PRINTER_SETUP: OnPrinterSetup(); return true;
    case ID_PAGE_SETUP: OnPageSetup(); return true;
    case ID_DETAIL_PRINT_SETUP:
    case ID_DETAIL_PRINT_SETUP_WAVE:
    case ID_DETAIL_PRINT_SETUP_XY: {
        const int mode = id == ID_DETAIL_PRINT_SETUP_WAVE ? DetailPrintWaveView
                         : id == ID_DETAIL_PRINT_SETUP_XY ? DetailPrintXyView
                                                          : DetailPrintNoView;
        if (!m_parts.printEngine->ShowDetailPrintSettings(mode))
            m_parts.messages->Show(LoadString(28020), MsgIcon::Warning, MsgButtons::Ok);
        return true;
    }
    case ID_HELP: OnHelp(); return true;
    case ID_AUTO_LOAD_SETTING: m_settings.AutoLoadSetting = !m_settings.AutoLoadSetting; return true;
    case ID_AUTO_SAVE_SETTING: m_settings.AutoSaveSetting = !m_settings.AutoSaveSetting; return true;
    case ID_AUTO_LOAD_CALC_SETTING: m_settings.AutoLoadCalcSetting = !m_settings.AutoLoadCalcSetting; return true;
    case ID_RESTORE_GAGE_SETTING: m_settings.RestoreWaveGageSetting = !m_settings.RestoreWaveGageSetting; return true;
    case ID_CLEAR_MRU_LIST: OnClearRecentLists(); return true;
    case ID_SYNC_MODE: OnSyncMode(); return true;
    case ID_OPEN_PENDING_FILE:
        // The path is cleared only after an attempt to open it. If the file does not exist, the
        // path stays and a later command can try again.
        if (!m_pendingPath.empty() && FileExists(m_pendingPath)) {
            OpenDocumentFile(m_pendingPath);
            m_pendingPath.clear();
        }
        return true;
    default: return false;
    }
}

bool CQuonApp::OnUpdateCommand(int id, CmdUI& ui)
{
    // Returns true so that a case can set the check mark and report the id as handled in one
    // statement.
    const auto check = [&ui](bool on) {
        ui.checkable = true;
        ui.checked = on;
        return true;
    };
    switch (id) {
    case ID_AUTO_LOAD_SETTING: return check(m_settings.AutoLoadSetting);
    case ID_AUTO_SAVE_SETTING: return check(m_settings.AutoSaveSetting);
    case ID_AUTO_LOAD_CALC_SETTING: return check(m_settings.AutoLoadCalcSetting);
    case ID_RESTORE_GAGE_SETTING: return check(m_settings.RestoreWaveGageSetting);
    case ID_SYNC_MODE: return check(m_settings.ScrollSyncMode);
    case ID_OPEN_WAVEFORM_FILE: ui.enabled = true; return true;
    case ID_DETAIL_PRINT_SETUP:
    case ID_DETAIL_PRINT_SETUP_WAVE:
    case ID_DETAIL_PRINT_SETUP_XY: ui.enabled = m_parts.printEngine->HasDetailPrintSettings(); return true;
    // For these ids ui is left as the caller passed it; only the result tells that the application
    // takes the command.
    default: return IsAppCommand(id);
    }
}

void CQuonApp::ShowChSetDlg(int rowKind, int channel)
{
    // The cast gives null both without a main frame and with one that is not a CMainFrame, and the
    // request is then dropped.
    if (auto* frame = dynamic_cast<CMainFrame*>(m_mainFrame.get()))
        frame->ShowChSetDlg(true, rowKind, channel);
}

bool CQuonApp::RouteCommand(int id)
{
    // The active document is asked first, so it can take an id before the application sees it. The
    // handler object is made anew for each command and keeps nothing between calls.
    if (IOpenDocument* doc = GetActiveDocument()) {
        CDocCommands commands(*this, *doc);
        if (commands.OnCommand(id))
            return true;
    }
    return OnCommand(id);
}

bool CQuonApp::RouteUpdateCommand(int id, CmdUI& ui)
{
    // This has to follow the same order as RouteCommand, so that the state shown for a command
    // comes from the handler that would carry it out.
    if (IOpenDocument* doc = GetActiveDocument()) {
        CDocCommands commands(*this, *doc);
        if (commands.OnUpdateCommand(id, ui))
            return true;
    }
    if (OnUpdateCommand(id, ui))
        return true;
    // Nobody on the route takes it now (a document command without a document window).
    ui.enabled = false;
    return false;
}

}  // namespace quon
