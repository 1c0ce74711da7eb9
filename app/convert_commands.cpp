/*
 * Turns recordings into text or binary output files from three menu commands, two for the active
 * window and one for a list of files picked in a dialog. The active-window route finds the
 * document, builds a request from its header and view, lets the dialog edit it and hands it to the
 * document. The batch route loads a fresh document for each file it begins. Both store the
 * accepted choices in the shared application settings before converting, and both run the work
 * through RunJob, between Begin and End of the progress window.
 */
#include "app/convert_commands.h"

#include "app/core/convert_options.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app/wave_batch_convert_dlg.h"
#include "app/wave_file_save_dlg.h"
#include "common/file_path.h"
#include "common/program_end.h"
#include "common/replace_file.h"
#include "platform/system_helpers.h"
#include "platform/worker_progress.h"
#include "ports/wave_view_services.h"
#include "ports/xy_view_services.h"
#include "resources/string_table.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quon {
namespace {

constexpr int kIdsOpenFailed = 20100;
constexpr int kIdsWaveFilter = 20400;
constexpr int kGpsFirst = 240;   // GPS items 240-245 of format 14
constexpr int kGpsLast = 245;
// These two slots lie outside the 240-245 range and do not keep a selection of their own for
// format 14: FillRequest derives it from that range. Slots 247 to 249 keep theirs.
constexpr int kGpsPdop = 246;
constexpr int kGpsMode = 250;

std::string OpenFailedText(const std::string& path)
{
    return LoadString(kIdsOpenFailed) + "\n\n" + path;
}

}  // namespace

CConvertCommands::CConvertCommands(CQuonApp& app, CMainFrame& frame) : m_app(app), m_frame(frame) {}

void CConvertCommands::Register()
{
    // The handlers capture id by value because they run long after the loop variable is gone. They
    // also hold this, so the object must live as long as the frame can still call them.
    for (int id : {ID_SAVE_CSV_ALL, ID_SAVE_CSV_CURSORS})
        m_frame.SetCommandHandler(id, [this, id] { OnSaveCsvFile(id); }, [this, id] { return IsEnabled(id); });
    m_frame.SetCommandHandler(ID_BATCH_CONVERT, [this] { OnBatchConvert(); });
}

// The cursor state is looked up for window kind 0 alone; for the other kinds section stays false
// and the decision rests on the id and the kind. FillRequest tests the view again, since
// OnSaveCsvFile does not call this method.
bool CConvertCommands::IsEnabled(int id) const
{
    const int kind = m_frame.GetActiveChildKind();
    bool section = false;
    if (kind == 0) {
        const IWaveView* view = m_frame.GetActiveWaveView();
        section = view && view->GetRecordRange().sectionShown;
    }
    return IsConvertCommandEnabled(id, kind, section);
}

QWidget* CConvertCommands::MainWidget() const
{
    return &m_frame;
}

int CConvertCommands::RunDialog(QFileDialog& dialog)
{
    return runFileDialog ? runFileDialog(dialog) : dialog.exec();
}

// The activeDocument hook, when set, wins outright, even if it returns null. Otherwise a missing
// MDI area or no current subwindow gives null, which OnSaveCsvFile treats as nothing to do.
IOpenDocument* CConvertCommands::ActiveDocument() const
{
    if (activeDocument)
        return activeDocument();
    QMdiArea* area = m_frame.GetMdiArea();
    QMdiSubWindow* window = area ? area->currentSubWindow() : nullptr;
    if (!window)
        return nullptr;
    return DocumentOfWindow(window);
}

// Works in two stages: the window kind first decides whether the command applies and which record
// range it gets, then the header and view fill the channel tables. Kinds outside 0 to 2 are
// refused, as is the cursor command on kind 1, or on kind 0 without shown cursors. Each refusal
// comes before info is touched, so the caller's request stays as it was.
bool CConvertCommands::FillRequest(CQuonDoc& doc, bool betweenCursors, CsvConvertInfo& info) const
{
    const CWaveHeadInfo& head = doc.Header(0);
    const AppSettings& settings = m_app.Settings();
    const int kind = m_frame.GetActiveChildKind();

    // The source view and the range it gives.
    const IWaveView* waveView = nullptr;
    // Kept apart from waveView because the XY and logging views also give a range but have no
    // per-channel show state to offer.
    bool hasView = false;
    ViewRecordRange range;
    switch (kind) {
    case 0:
        waveView = m_frame.GetActiveWaveView();
        if (waveView) {
            range = waveView->GetRecordRange();
            hasView = true;
        }
        if (betweenCursors && (!waveView || !range.sectionShown))
            return false;
        break;
    case 1:
        if (betweenCursors)
            return false;
        if (const IXyView* xy = m_frame.GetActiveXyView()) {
            range = xy->GetRecordRange();
            hasView = true;
        }
        break;
    case 2:
        if (const ILoggingView* logging = m_frame.GetActiveLoggingView()) {
            range = logging->GetRecordRange();
            hasView = true;
        }
        break;
    default:
        return false;
    }

    // Starting from a default request matters for the range: when no view was found, RangeFirst
    // and RangeLast are not assigned below and keep the defaults of CsvConvertInfo.
    info = CsvConvertInfo{};
    info.SourcePath = doc.GetPathName();
    if (betweenCursors) {
        // The cursors may stand in either order, so the smaller record becomes the start:
        // sectionStart 800 and sectionEnd 200 give the range 200 to 800.
        info.RangeFirst = static_cast<std::int32_t>(std::min(range.sectionStart, range.sectionEnd));
        info.RangeLast = static_cast<std::int32_t>(std::max(range.sectionStart, range.sectionEnd));
    } else if (hasView) {
        info.RangeFirst = static_cast<std::int32_t>(range.first);
        info.RangeLast = static_cast<std::int32_t>(range.last);
    }
    info.ThinOut = static_cast<std::uint32_t>(settings.CsvSaveThinOut);
    info.ThinOutMethod = 0;
    // External sampling forces the point notation whatever the settings say. OnSaveCsvFile makes
    // the matching exception when it stores the choices, so the user's notation survives for other
    // recordings.
    info.TimeNotation = head.IsExternalSampling() ? ConvertTimePoint : settings.CsvSaveTimeNotation;
    info.PointCount = static_cast<std::int32_t>(head.DataLength);
    info.BatchIndex = 0;
    info.BatchCount = 1;

    for (int slot = 0; slot < kAnalogSlotCount; ++slot) {
        const AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(slot)];
        CsvChannelEntry& e = info.AnalogSelection[static_cast<std::size_t>(slot)];
        e.Label = head.GetAnalogChannelName(0, slot, 0);
        e.Available = ch.Saved && ch.Convertible ? 1 : 0;
        // With a wave view the selection follows what its first group shows now; for XY and
        // logging windows waveView is null and the header's DisplayOn decides. Selected is set
        // independently of Available, so an entry can be selected and yet not available.
        e.Selected = (waveView ? waveView->GetAnalogShow(0, slot) : ch.DisplayOn) ? 1 : 0;
    }
    for (int p = 0; p < kPulseChannelCount; ++p) {
        const PulseChInfo& ch = head.PulseCh[static_cast<std::size_t>(p)];
        CsvChannelEntry& e = info.PulseSelection[static_cast<std::size_t>(p)];
        e.Label = head.GetPulseChannelName(0, p, 0);
        e.Available = ch.Saved;
        e.Selected = (waveView ? waveView->GetPulseShow(0, p) : ch.DisplayOn) ? 1 : 0;
    }
    for (int k = 0; k < kLogicChannelCount; ++k) {
        // Logic channels are numbered straight through with four to a unit: k = 6 is unit 1, bit
        // 2.
        const int unit = k / 4;
        const int bit = k % 4;
        const LogicChInfo& ch = head.LogicUnit[static_cast<std::size_t>(unit)].LogicCh[static_cast<std::size_t>(bit)];
        CsvChannelEntry& e = info.LogicSelection[static_cast<std::size_t>(k)];
        e.Label = head.GetLogicChannelName(0, unit, bit, 0);
        e.Available = head.IsLogicChannelSaved(k) ? 1 : 0;
        e.Selected = (waveView ? waveView->GetLogicShow(0, k) : ch.DisplayOn) ? 1 : 0;
    }
    // The accuracy and fix mode go with the GPS position they qualify.
    if (head.Format == DataFormat14) {
        bool gps = false;
        for (int slot = kGpsFirst; slot <= kGpsLast; ++slot)
            gps = gps || info.AnalogSelection[static_cast<std::size_t>(slot)].Selected;
        // This overrides what the loop above took from the view. Slot 242 alone selected turns
        // both on; with none of 240 to 245 selected both go off, even if the view shows them.
        info.AnalogSelection[kGpsPdop].Selected = gps ? 1 : 0;
        info.AnalogSelection[kGpsMode].Selected = gps ? 1 : 0;
    }
    return true;
}

bool CConvertCommands::RunJob(const std::function<bool()>& job)
{
    // The flag covers exactly the span of the run. Callers pass jobs that capture their locals by
    // reference, so Run must not return before the job has finished.
    m_app.SetWorkerJob(true);
    const bool result = m_app.WorkerProgress().Run(job);
    m_app.SetWorkerJob(false);
    return result;
}

void CConvertCommands::OnSaveCsvFile(int id)
{
    const bool betweenCursors = id == ID_SAVE_CSV_CURSORS;
    IOpenDocument* open = ActiveDocument();
    CQuonDoc* doc = open ? open->GetQuonDoc() : nullptr;
    if (!doc)
        return;
    CsvConvertInfo request;
    if (!FillRequest(*doc, betweenCursors, request))
        return;
    const CWaveHeadInfo& head = doc->Header(0);
    AppSettings& settings = m_app.Settings();
    IMessageSink& messages = m_app.Messages();

    CWaveFileSaveDlg dialog(messages, MainWidget());
    dialog.setWindowTitle(QString::fromStdString(
        LoadString(betweenCursors ? IDS_CONVERT_CURSORS_TITLE : IDS_CONVERT_ALL_TITLE)));
    // A recording opened from a joined file is as joined as one the synthesis just made.
    dialog.SetFilter(LoadString(ConvertFilterId(betweenCursors, head.Format, head.Joined != 0 || doc->Synthesized != 0)));
    // Filter indexes count from 1 and stored formats from 0: format 2 preselects filter 3, and the
    // subtraction after the dialog turns 3 back into 2.
    dialog.SetFilterIndex(settings.CsvSaveFormat + 1);
    dialog.SetInitialDir(settings.CsvSaveFolder);
    dialog.SetFileName(GetPathFileTitle(doc->GetPathName()));
    // The request and the option go in before Start, and the edited copy is read back from
    // dialog.Info afterwards; request itself is not used again.
    dialog.Info = request;
    dialog.OpenAfterConversion = settings.CsvExecute;
    dialog.Start();
    if (RunDialog(dialog) != QDialog::Accepted)
        return;

    const int filterIndex = dialog.GetFilterIndex();
    CsvConvertInfo& info = dialog.Info;
    // Stored as soon as the dialog is accepted, so the choices persist even when the conversion is
    // refused below or fails.
    settings.CsvSaveFormat = filterIndex - 1;
    settings.CsvSaveFilterIndex = filterIndex;
    settings.CsvSaveFolder = dialog.GetCurrentDir();
    settings.CsvSaveThinOut = static_cast<int>(info.ThinOut);
    settings.CsvSaveThinOutMethod = info.ThinOutMethod;
    if (!head.IsExternalSampling())
        settings.CsvSaveTimeNotation = info.TimeNotation;
    settings.CsvExecute = dialog.OpenAfterConversion;

    QWidget* owner = MainWidget();
    CWorkerProgress& progress = m_app.WorkerProgress();
    if (settings.CsvSaveFormat != CsvFormatBinary) {
        // The recording itself is never the output: it would be truncated while it is read.
        if (IsSameExistingFile(info.OutputPath, doc->GetPathName())) {
            messages.Show(OpenFailedText(info.OutputPath));
            return;
        }
        // Asked for after the new format is in the settings, because the call is given no format
        // of its own.
        info.Separator = m_app.GetCsvSeparator();
        progress.Begin(owner);
        const bool converted = RunJob([doc, &info] { return doc->DoCsvConvert(info, 0, nullptr, true); });
        progress.End();
        // A file is opened only after a successful conversion, and not while the program is
        // shutting down, when a new window or a message would get in the way.
        if (converted && settings.CsvExecute && !ProgramEnding()) {
            const bool opened = openExternal ? openExternal(info.OutputPath)
                                             : ShellOpen(QString::fromStdString(info.OutputPath));
            if (!opened)
                messages.Show(LoadString(IDS_UNABLE_TO_EXECUTE));
        }
        return;
    }

    bool replaced = false;
    info.OutputPath = BinaryOutputPath(info.OutputPath, head.Function, replaced);
    // Tested on the final name, since the changed extension can turn a harmless name into that of
    // the recording being read.
    if (IsSameExistingFile(info.OutputPath, doc->GetPathName())) {
        messages.Show(OpenFailedText(info.OutputPath));
        return;
    }
    // A name the type's extension led to, which the dialog did not see: refused before the question.
    std::string target;
    if (const WriteError refused = ResolveReplaceTarget(info.OutputPath, target)) {
        messages.Show(WriteFailureText(LoadString(kIdsOpenFailed), info.OutputPath, refused));
        return;
    }
    // The question is needed only for a name that BinaryOutputPath changed; an unchanged one was
    // already before the user in the dialog.
    if (replaced && FileExists(info.OutputPath)) {
        std::string question = LoadString(IDS_REPLACE_QUESTION);
        // The resource text must contain %s: without it find returns npos and replace throws
        // std::out_of_range.
        question.replace(question.find("%s"), 2, info.OutputPath);
        if (messages.Show(question, MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
            return;
    }
    progress.Begin(owner);
    RunJob([doc, &info] { return doc->DoExtractBinaryFile(info, 0, nullptr); });
    progress.End();
}

// Needs no active window. Files are converted one after another, and failures are gathered for a
// single closing message, so one bad recording does not stop the rest; a missing free name, a full
// disk or the program's end does.
void CConvertCommands::OnBatchConvert()
{
    AppSettings& settings = m_app.Settings();
    IMessageSink& messages = m_app.Messages();
    CWaveBatchConvertDlg dialog(messages, MainWidget());
    dialog.setWindowTitle(QString::fromStdString(LoadString(IDS_BATCH_TITLE)));
    dialog.SetOkCaption(LoadString(IDS_BATCH_OK_CAPTION));
    dialog.SetFilter(LoadString(kIdsWaveFilter));
    dialog.SetFilterIndex(settings.WaveLoadFilterIndex);
    dialog.SetInitialDir(settings.WaveLoadFolder);
    dialog.ThinOut = static_cast<std::uint32_t>(settings.CsvSaveThinOut);
    dialog.OutputFolder = settings.CsvSaveFolder;
    // The single-file command may have left CsvFormatBinary in this setting, so the value passes
    // through BatchFormat before the dialog gets it.
    dialog.OutputFormat = BatchFormat(settings.CsvSaveFormat);
    dialog.TimeNotation = settings.CsvSaveTimeNotation;
    dialog.browseForFolder = browseForFolder;
    dialog.Start();
    if (RunDialog(dialog) != QDialog::Accepted)
        return;

    settings.WaveLoadFolder = dialog.GetCurrentDir();
    settings.WaveLoadFilterIndex = dialog.GetFilterIndex();
    settings.CsvSaveThinOut = static_cast<int>(dialog.ThinOut);
    settings.CsvSaveFolder = dialog.OutputFolder;
    settings.CsvSaveFormat = dialog.OutputFormat;
    settings.CsvSaveTimeNotation = dialog.TimeNotation;
    const std::string extension = BatchOutputExtension(dialog.OutputFormat);
    const char separator = m_app.GetCsvSeparator();

    const std::vector<std::string> files = dialog.GetPathNames();
    // What became of each file, for the one box at the end: the outputs written whole, the outputs that
    // keep the whole rows converted before a failure, and the recordings of which nothing was written.
    std::vector<std::string> converted;
    std::vector<std::string> kept;
    std::vector<std::string> notConverted;
    bool endedEarly = false;
    bool diskFull = false;
    CWorkerProgress& progress = m_app.WorkerProgress();
    progress.Begin(MainWidget());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // A link under a name, also one that leads nowhere, would lead the write elsewhere.
        const std::string output = BatchOutputPath(dialog.OutputFolder, GetPathFileTitle(files[i]), extension,
                                                   [](const std::string& p) { return NameTaken(p); });
        if (output.empty()) {
            // The progress window is closed before the message appears. File i has not been tried,
            // so it joins the list too: with 5 files and i = 2, files 2, 3 and 4 are added.
            progress.End();
            messages.Show(LoadString(IDS_SAME_NAME_EXISTS));
            endedEarly = true;
            notConverted.insert(notConverted.end(), files.begin() + static_cast<std::ptrdiff_t>(i), files.end());
            break;
        }
        CsvConvertInfo info;
        info.SourcePath = files[i];
        info.OutputPath = output;
        // The recording is not loaded yet, so neither its range nor its point count is known here;
        // -1 and 0 stand in for them.
        info.RangeFirst = -1;
        info.RangeLast = -1;
        info.ThinOut = dialog.ThinOut;
        info.ThinOutMethod = 0;
        info.SetIndex = 0;
        info.TimeNotation = dialog.TimeNotation;
        info.PointCount = 0;
        info.BatchIndex = static_cast<std::int32_t>(i);
        info.BatchCount = static_cast<std::int32_t>(files.size());
        info.Separator = separator;
        auto doc = std::make_unique<CQuonDoc>(m_app);
        // The document is kept from reporting a full disk itself, because the box after the loop
        // does so with IDS_DISK_FULL.
        doc->TellDiskFull(false);
        const bool done = RunJob([&doc, &info] { return doc->LoadAndConvert(info, true); });
        // The first two lists hold output paths, the last holds source paths, as there is no
        // output to point to.
        if (done)
            converted.push_back(output);
        else if (doc->ConvertKeptRows())
            kept.push_back(output);
        else
            notConverted.push_back(files[i]);
        // Ended from outside: the file in hand was interrupted, the others are not begun.
        if (ProgramEnding())
            break;
        // Every later file would meet the same full disk: none is begun.
        if (!done && doc->ConvertDiskFull()) {
            diskFull = true;
            // File i was already sorted into a list above, hence the + 1: with 5 files and i = 2,
            // files 3 and 4 are added.
            notConverted.insert(notConverted.end(), files.begin() + static_cast<std::ptrdiff_t>(i) + 1, files.end());
            break;
        }
    }
    progress.End();
    // Complete success stays silent, and so does a run cut short by the program's end. A file that
    // merely kept some rows is not in converted, so it brings up the box.
    if ((endedEarly || diskFull || converted.size() != files.size()) && !ProgramEnding()) {
        // A full disk takes precedence over the counts. Otherwise, 5 files with 3 converted, 1
        // kept and 1 failed give the "some" text followed by all three lists, while no whole
        // output gives the "any" text.
        std::string text = LoadString(diskFull            ? IDS_DISK_FULL
                                      : converted.empty() ? IDS_CONVERT_FAILED_ANY
                                                          : IDS_CONVERT_FAILED_SOME);
        const auto list = [&text](int heading, const std::vector<std::string>& paths) {
            if (paths.empty())
                return;
            text += "\n\n" + LoadString(heading);
            for (const std::string& path : paths)
                text += "\n" + path;
        };
        list(IDS_CONVERTED_FILES, converted);
        list(IDS_CONVERT_KEPT_ROWS, kept);
        list(IDS_NOT_CONVERTED_FILES, notConverted);
        messages.Show(text);
    }
}

}  // namespace quon
