/*
 * Carries out the menu commands of one open recording. OnCommand maps an id to its handler, and
 * OnUpdateCommand sets the enabled state from conditions that the handlers mostly test again
 * before they act. The handlers work on the recording the document returned at construction,
 * chiefly on header slot 0, and reach windows, file questions and message boxes through the
 * application. An empty answer to a file question ends the command without a message.
 */
#include "app/doc_commands.h"

#include "app/core/gps_map_url.h"
#include "app/quon_app.h"
#include "common/replace_file.h"
#include "document/project_file_writer.h"
#include "formats/journal_record.h"
#include "platform/system_helpers.h"
#include "ports/wave_view_services.h"
#include "resources/string_table.h"

#include <QApplication>

#include <array>
#include <charconv>
#include <string>

namespace quon {
namespace {

// The active pane view of the active window when that is a time-axis window.
IWaveView* ActiveWavePaneView(CQuonApp& app)
{
    // dynamic_cast turns null into null, so a missing main window, no active frame and a frame of
    // another kind end alike in a null view.
    IMainFrame* main = app.GetMainFrame();
    auto* frame = dynamic_cast<IWaveChildFrame*>(main ? main->GetActiveFrame() : nullptr);
    return frame ? frame->GetActivePaneView() : nullptr;
}

// std::from_chars accepts neither leading spaces nor a plus sign, so both are skipped first: for "
// +35.5" it starts at the 3. Text after the number is ignored, so "35.5N" gives 35.5 too. Blank
// text and a number out of range return false.
bool ParseDouble(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    if (first < last && *first == '+')
        ++first;
    return first < last && std::from_chars(first, last, value).ec == std::errc();
}

// Qt stacks override cursors, so each set needs one restore; the destructor gives it on whichever
// path the scope is left. A copy would restore twice, hence no copying.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CDocCommands::CDocCommands(CQuonApp& app, IOpenDocument& document)
    : m_app(app), m_document(document), m_doc(document.GetQuonDoc())
{
}

// True means the id was taken, even when its handler found nothing to do.
bool CDocCommands::OnCommand(int id)
{
    switch (id) {
    case ID_VIEW_WAVE:
    case ID_VIEW_LOGGING:
    case ID_VIEW_XY:
    case ID_VIEW_FFT: OnViewSwitch(id); return true;
    case ID_DOC_UNUSED: return true;
    case ID_OVERWRITE: OnOverwrite(); return true;
    case ID_CH_SETTINGS: OnChSettings(); return true;
    case ID_LOAD_WAVE_SETTING: OnLoadWaveSettingFile(); return true;
    case ID_SAVE_PROJECT_FILE: OnSaveProjectFile(); return true;
    case ID_SHOW_GPS_POSITION: OnShowGpsPosition(); return true;
    default: return false;
    }
}

bool CDocCommands::OnUpdateCommand(int id, CmdUI& ui)
{
    switch (id) {
    case ID_VIEW_WAVE:
    case ID_VIEW_LOGGING:
    case ID_VIEW_FFT:
    case ID_DOC_UNUSED:
    case ID_LOAD_WAVE_SETTING:
    case ID_SHOW_GPS_POSITION: ui.enabled = true; return true;
    // A recording of maximum/minimum pairs has no XY plot.
    case ID_VIEW_XY: ui.enabled = !m_doc || !m_doc->HasMaxMinPairs(); return true;
    // Disabled while the program has no channel settings dialog to run.
    case ID_CH_SETTINGS: ui.enabled = m_doc && m_app.Parts().runChannelSettings; return true;
    // This state and the next exclude each other: with a recording present, a synthesized one can
    // be saved as a project, any other can have its header overwritten.
    case ID_OVERWRITE: ui.enabled = m_doc && !m_doc->Synthesized; return true;
    case ID_SAVE_PROJECT_FILE: ui.enabled = m_doc && m_doc->Synthesized; return true;
    default: return false;
    }
}

void CDocCommands::OnViewSwitch(int id)
{
    // The kind is the distance from the first view id, so the view ids have to stay consecutive
    // and in the order of the frame kinds; ID_VIEW_WAVE gives 0.
    const int kind = id - ID_VIEW_WAVE;
    if (m_doc) {
        IWaveView* view = ActiveWavePaneView(m_app);
        if (id == ID_VIEW_XY && view && !m_doc->HasMaxMinPairs())
            view->StoreSaveRangeToHeader(m_doc->Header(0), m_doc->ViewState());
        // The new window starts as a copy of the active one, unless Shift asks for the recording's own.
        if (id == ID_VIEW_WAVE && view && !m_app.IsShiftKeyDown()) {
            // Stored before OpenNewFrame below, so that the new window finds them in the
            // recording.
            view->StoreViewSettingsToHeader(m_doc->Header(0), m_doc->ViewState());
            view->StoreCursorsToHeader(m_doc->ViewState());
        }
    }
    m_app.OpenNewFrame(kind, m_document, nullptr);
}

void CDocCommands::OnOverwrite()
{
    if (!m_doc || m_doc->Synthesized)
        return;
    if (ConfirmOkCancel(20152, true, m_app.Messages()))
        OverwriteHeader(0);
}

// A slot other than 0 is reported as a failure without RewriteHeader being called. The reason has
// two uses: after a failure it explains the cause, after a success a text in it is shown as
// information.
bool CDocCommands::OverwriteHeader(int slot)
{
    if (!m_doc)
        return true;
    WaitCursor wait;
    std::string reason;
    if (slot != 0 || !m_doc->RewriteHeader(&reason))
        m_app.Messages().Show(LoadString(20120) + "\n\n" + m_doc->GetSlotPath(slot) +
                                  (reason.empty() ? std::string() : "\n\n" + reason),
                              MsgIcon::Warning, MsgButtons::Ok);
    else if (!reason.empty())
        // Saved, with a word on what would have become of a save cut short.
        m_app.Messages().Show(m_doc->GetSlotPath(slot) + "\n\n" + reason, MsgIcon::Information, MsgButtons::Ok);
    // Found at the open or by this save; said once, where a desktop start shows nothing of the log.
    if (const std::string folder = TakeJournalRecordRefusal(); !folder.empty())
        m_app.Messages().Show(std::string(kJournalRecordRefusedText) + "\n\n" + folder + "\n\n" +
                                  kJournalRecordRefusedAdvice,
                              MsgIcon::Warning, MsgButtons::Ok);
    return true;
}

void CDocCommands::OnChSettings()
{
    if (m_doc && m_app.Parts().runChannelSettings)
        m_app.Parts().runChannelSettings(*m_doc);
}

void CDocCommands::OnLoadWaveSettingFile()
{
    if (!m_doc)
        return;
    const std::string path = m_app.AskWaveSettingFileName();
    if (path.empty())
        return;
    // Applied without asking whether it was made for this recording.
    if (!m_doc->LoadWaveSettingFile(path, path, false)) {
        m_app.Messages().Show(LoadString(20100) + "\n\n" + path, MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    // Reached only after a successful load; a failed one has returned above without refreshing
    // views or tool dialogs.
    m_doc->ReloadViewsFromHeader();
    m_doc->UpdateToolDlgs(DlgUpdateAll);
}

GpsPositionTexts HeaderGpsPosition(const CWaveHeadInfo& head)
{
    return {head.GetGpsFixText(true), head.GetGpsLatitudeText(true), head.GetGpsLongitudeText(true)};
}

void CDocCommands::OnShowGpsPosition()
{
    if (!m_doc || !m_app.Parts().readGpsPosition)
        return;
    const GpsPositionTexts gps = m_app.Parts().readGpsPosition(m_doc->Header(0));
    double latitude = 0, longitude = 0;
    // The fix text must be exactly "1" and both coordinates must parse; otherwise no map opens and
    // no message is shown.
    if (gps.fix != "1" || !ParseDouble(gps.latitude, latitude) || !ParseDouble(gps.longitude, longitude))
        return;
    m_app.OpenExternal(MakeGpsMapUrl(latitude, longitude));
}

void CDocCommands::OnSaveProjectFile()
{
    if (!m_doc || !m_doc->Synthesized)
        return;
    const std::string path = m_app.AskProjectSaveFileName({});
    if (path.empty())
        return;
    // The array has room for kComposeFileMax entries, but the writer gets just the first count of
    // them, as reported by GetComposeFiles.
    std::array<ComposeFileEntry, kComposeFileMax> entries{};
    const int count = m_doc->GetComposeFiles(entries);
    std::string error;
    switch (WriteComposeProjectFile(path, std::span(entries.data(), static_cast<std::size_t>(count)), error)) {
    case ProjectWriteResult::OpenFailed:
        m_app.Messages().Show(WriteFailureText(LoadString(20100), path, error), MsgIcon::Warning, MsgButtons::Ok);
        return;
    // A file that was not written is no project to open again from the recent list.
    case ProjectWriteResult::WriteFailed:
        m_app.Messages().Show(WriteFailureText(LoadString(20120), path, error), MsgIcon::Warning, MsgButtons::Ok);
        return;
    case ProjectWriteResult::Written: break;
    }
    m_app.AddRecentProject(path);
}

}  // namespace quon
