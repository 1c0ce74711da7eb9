// The main frame's external tools, dropped files and the files a second start hands over.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app/set_tools_dlg.h"
#include "document/file_check.h"
#include "resources/string_table.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace quon {
namespace {

// The message of a drop that would make a synthesis of more than eight files, as the program words it.
const char* const kTooManyFiles = "最大ファイル数を越えています";

}  // namespace

// ---- External tools ----

void CMainFrame::ShowSetToolsDlg(int slot)
{
    CSetToolsDlg dlg(this);
    for (int n = 0; n < kExternalToolCount; ++n) {
        dlg.names[n] = m_tools[n].name;
        dlg.commandLines[n] = m_tools[n].path;
        dlg.parameters[n] = m_tools[n].param;
        dlg.folders[n] = m_tools[n].dir;
    }
    dlg.toolCount = kExternalToolCount;
    dlg.currentTab = std::min(slot, kExternalToolCount);
    if (!RunDialog(dlg))
        return;
    for (int n = 0; n < kExternalToolCount; ++n)
        m_tools[n] = ExternalTool{dlg.names[n], dlg.commandLines[n], dlg.parameters[n], dlg.folders[n]};
}

void CMainFrame::RunTool(int slot)
{
    // A recent tool index out of range is a damaged profile value: the dialog opens, nothing runs.
    if (m_recentTool < 0 || m_recentTool >= kExternalToolCount || slot < 0 || slot >= kExternalToolCount) {
        ShowSetToolsDlg(0);
        return;
    }
    const ExternalTool& tool = m_tools[slot];
    if (tool.path.isEmpty()) {
        ShowSetToolsDlg(slot);
        return;
    }
    m_recentTool = slot;
    if (!startProgram || !startProgram(tool.path, tool.param, tool.dir)) {
        m_app.Messages().Show(LoadString(20110), MsgIcon::Error);
        ShowSetToolsDlg(slot);
    }
}

// ---- Dropped files ----

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    OnDropFiles(paths, event->modifiers());
}

void CMainFrame::OnDropFiles(const QStringList& paths, Qt::KeyboardModifiers keys)
{
    BringToFront();
    const bool shift = keys & Qt::ShiftModifier;
    const bool ctrl = keys & Qt::ControlModifier;
    QMdiSubWindow* child = m_mdiArea->currentSubWindow();
    const int n = static_cast<int>(paths.size());
    bool append = false;
    if (shift || ctrl) {
        if (n == 1)
            append = child != nullptr;
        else
            append = ctrl && child != nullptr;
    }
    if ((!shift && !ctrl) || (n == 1 && !append)) {
        for (const QString& path : paths)
            m_app.OpenDocumentFile(path.toStdString());
        return;
    }

    std::vector<ComposeFileEntry> files;
    if (append && composeFilesOf)
        files = composeFilesOf(child);
    if (files.size() > 7 || files.size() + paths.size() > kComposeFileMax) {
        m_app.Messages().Show(kTooManyFiles, MsgIcon::None);
        return;
    }
    for (const QString& path : paths)
        files.push_back(ComposeFileEntry{path.toStdString(), 0});
    if (!composeAndOpen || !composeAndOpen(files))
        return;
    if (append && closeDocumentFrames)
        closeDocumentFrames(child);
}

// ---- Hand-over from a second start ----

void CMainFrame::OnCopyData(std::uint32_t dataValue, std::span<const std::uint8_t> data)
{
    if (dataValue != COPYDATA_OPEN_FILE)
        return;
    // Only a plain path is taken: not empty, not longer than any path, no zero byte, valid UTF-8.
    if (data.empty() || data.size() > kMaxHandOverPath ||
        std::find(data.begin(), data.end(), std::uint8_t{0}) != data.end())
        return;
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(QByteArrayView(data.data(), static_cast<qsizetype>(data.size())));
    if (decode.hasError())
        return;
    const std::string path = text.toStdString();
    const int kind = m_app.CheckFileKind(path);
    if (kind == WaveFileRecording || kind == WaveFileRealTimeWave)
        m_app.OpenDocumentFile(path);
}

}  // namespace quon
