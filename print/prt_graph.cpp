/*
 * Carries a detail-print job from its settings to paper, preview or metafiles, while a core object
 * does the layout and drawing. BeginPrinting gives the core a measuring device and learns the page
 * count, PrintGraph draws one page on the painter it is given or on a freshly opened metafile, and
 * EndPrinting closes the job. SaveMetaFiles runs that whole sequence itself, writing one file per
 * page. The core keeps raw pointers to the devices and pollers made here, so they are attached and
 * detached in a fixed order. Errors are held in the core and are put back after EndJob, which
 * resets them.
 */
#include "print/prt_graph.h"

#include "common/file_path.h"
#include "common/replace_file.h"
#include "document/quon_doc.h"
#include "platform/emf_paint_device.h"
#include "print/detail_print_dlg.h"
#include "print/detail_print_set_dlg.h"
#include "print/logging_print.h"
#include "print/core/print_job_rules.h"
#include "print/core/print_view_source.h"
#include "print/painter_page_device.h"
#include "print/print_abort_poller.h"
#include "print/print_progress_dlg.h"
#include "resources/string_table.h"

#include <QApplication>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cstdint>
#include <string>

namespace quon {
namespace {

constexpr int kIdsPressEsc = 28048;
constexpr int kIdsManyMetaFiles = 28092;
constexpr int kIdsDiskFull = 20118;
constexpr int kIdsFailedToSave = 20120;

// Takes the first visible main window, and otherwise whatever window is active, which may be null
// when the program has none in front.
QWidget* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return QApplication::activeWindow();
}

}  // namespace

CPrtGraph::CPrtGraph(Profile& profile, IMessageSink& messages) : m_profile(profile), m_messages(messages) {}

CPrtGraph::~CPrtGraph()
{
    // The pointer is a QPointer, so it is already null when the main window took the settings
    // window with it, and the delete then does nothing.
    delete m_detailSetDlg;
    m_loggingPrint.reset();
    // A painter has to end while its device still exists; the members are destroyed after this
    // body, so m_metaFile is still there.
    if (m_metaPainter && m_metaPainter->isActive())
        m_metaPainter->end();
}

void CPrtGraph::Initialize()
{
    // Set first, because EnsureDetailPrintSettings returns at once while it is false.
    m_initialized = true;
    EnsureDetailPrintSettings();
    m_core.Store().LoadSettings(m_profile);
}

void CPrtGraph::Terminate() { m_core.Store().SaveSettings(m_profile); }

void CPrtGraph::EnsureDetailPrintSettings()
{
    // The QPointer turns null when the window is destroyed, so the same test that prevents a
    // second window also lets a lost one be made again.
    if (!m_initialized || m_detailSetDlg)
        return;
    m_detailSetDlg = new CDetailPrintSetDlg(this);
}

CDetailPrintSetDlg* CPrtGraph::DetailPrintSettingsWindow() const { return m_detailSetDlg; }

bool CPrtGraph::ShowDetailPrintSettings(int mode)
{
    EnsureDetailPrintSettings();
    if (!m_detailSetDlg)
        return false;
    // Without a time-axis view both cursors count as shown, on different samples.
    bool aShown = true, bShown = true;
    long long a = 0, b = 1;
    // The host fills the four values by reference and may have changed them before returning
    // false, so the defaults are set again.
    if (mode == DetailPrintWaveView && m_host.waveCursors && !m_host.waveCursors(aShown, bShown, a, b)) {
        aShown = bShown = true;
        a = 0;
        b = 1;
    }
    // The window gets its engine, mode, cursors and settings before Create shows it over the main
    // window.
    m_detailSetDlg->SetPrtGraph(this);
    m_detailSetDlg->SetMode(mode);
    m_detailSetDlg->SetCursorState(aShown, bShown, a, b);
    m_detailSetDlg->SetPrintSettings(*m_core.Store().GetPrintSettings());
    return m_detailSetDlg->Create(MainWindow());
}

void CPrtGraph::CloseDetailPrintSettings()
{
    if (m_detailSetDlg && m_detailSetDlg->IsOpen())
        m_detailSetDlg->DestroyWindow();
}

void CPrtGraph::RefreshDetailPrintSettings()
{
    if (!m_detailSetDlg || !m_detailSetDlg->IsOpen())
        return;
    // An open window holds its own copy of what was last given to it, so changed settings are
    // pushed in; a closed one gets them at the next ShowDetailPrintSettings.
    m_detailSetDlg->SetPrintSettings(*m_core.Store().GetPrintSettings());
    m_detailSetDlg->Reactivate();
}

void CPrtGraph::DoPrinterSetup()
{
    if (m_host.printerSetup)
        m_host.printerSetup();
}

void CPrtGraph::DoPrint()
{
    if (m_host.print)
        m_host.print();
}

void CPrtGraph::DoPrintPreview()
{
    if (m_host.preview)
        m_host.preview();
}

QPrinter& CPrtGraph::Printer()
{
    // Made at the first request and then kept, so that paper, orientation and printer choices
    // carry over from one print to the next.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

CLoggingPrint& CPrtGraph::LoggingPrint()
{
    // The printer is handed over as a function, so each call goes through Printer() and reaches
    // the same shared object.
    if (!m_loggingPrint)
        m_loggingPrint = std::make_unique<CLoggingPrint>(m_core, [this]() -> QPrinter& { return Printer(); });
    return *m_loggingPrint;
}

bool CPrtGraph::IsA3(const QPrinter* printer)
{
    // A missing printer counts as not A3.
    return printer && printer->pageLayout().pageSize().id() == QPageSize::A3;
}

bool CPrtGraph::IsSinglePage(const DetailPrintInfo& info) const { return m_core.IsSinglePage(info.view); }

void CPrtGraph::PrepareDC(QPainter*, DetailPrintInfo& info)
{
    // A printer cannot turn between the pages of one job, and every page takes the same value anyway.
    if (info.orientationSet || !info.printer)
        return;
    // Once the flag is set, later calls with the same info return early, so changing the portrait
    // setting during a job no longer reaches the printer.
    info.printer->setPageOrientation(m_core.Settings().portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    info.orientationSet = true;
}

bool CPrtGraph::BeginPrinting(QPainter*, DetailPrintInfo& info, const CWaveHeadInfo& header, int jobKind)
{
    // Text left by an earlier job would otherwise be reported by GetErrorMessage for a metafile
    // error of this one.
    m_metaWriteFailure.clear();
    CPrtGraphCore::JobStart start;
    start.header = &header;
    start.view = info.view;
    start.kind = jobKind;
    start.paperA3 = IsA3(info.printer);
    // Replacing the object destroys the previous job's device, which the core may still point to;
    // the next line must follow at once. Without a printer the core is given null.
    m_measure = info.printer ? std::make_unique<CPaintDeviceMeasure>(info.printer) : nullptr;
    m_core.SetMeasureDevice(m_measure.get());
    int pages = 0;
    // On failure the page count is set to 0, so that a loop up to maxPage prints nothing. The
    // core's job is not ended here: SaveMetaFiles does that itself after saving the error.
    if (!m_core.BeginJob(start, m_messages, pages)) {
        info.maxPage = 0;
        return false;
    }
    // The sheet as the template sees it: turned when paper and template orientations differ.
    const PageSetup setup = PageSetupFor(info, m_core.IsSaveToMetaFile());
    m_core.SetSheetSize(setup.sheetWidth, setup.sheetHeight);
    info.maxPage = pages;
    return true;
}

// Used both for the sheet size at the start of the job and for each page, so the two agree.
// Without a printer the paper fields keep the defaults of PageSetupInput.
PageSetup CPrtGraph::PageSetupFor(const DetailPrintInfo& info, bool metaFile) const
{
    PageSetupInput in;
    in.colorMode = m_core.Settings().colorMode;
    in.metaFile = metaFile;
    in.templatePortrait = m_core.IsPortraitTemplate();
    if (info.printer) {
        // A printer whose colour mode is grey counts as a device of two colours.
        in.twoColourDevice = info.printer->colorMode() == QPrinter::GrayScale;
        SetPaperFromPrinter(in, *info.printer);
    }
    return ComputePageSetup(in);
}

bool CPrtGraph::OpenMetaFile(const DetailPrintInfo& info, const char* name)
{
    if (!info.printer || !name) {
        m_core.SetError(PrintErrorMetaFile);
        return false;
    }
    // The frame is in hundredths of a millimetre and follows the template's orientation and
    // whether the printer's paper is A3.
    const Rect frame = MetaFileFrame(m_core.IsPortraitTemplate(), IsA3(info.printer));
    m_metaFrame = QRect(frame.left, frame.top, frame.Width(), frame.Height());
    const int dpi = info.printer->resolution();
    const QPageLayout layout = info.printer->pageLayout();
    EmfReference reference;
    reference.pixels = layout.fullRectPixels(dpi).size();
    reference.millimetres = layout.fullRect(QPageLayout::Millimeter).size().toSize();
    reference.logicalDpi = QSize(dpi, dpi);
    // The surface holds the frame at the printer's resolution; 2540 hundredths of a millimetre an inch.
    const QSize pixels(std::max(1, static_cast<int>(static_cast<long long>(frame.Width()) * dpi / 2540)),
                       std::max(1, static_cast<int>(static_cast<long long>(frame.Height()) * dpi / 2540)));
    // A frame 25400 wide at 600 dpi gives 25400 * 600 / 2540 = 6000 pixels. The product is taken
    // in long long so that a high resolution cannot overflow it, and a tiny frame still gets one
    // pixel.
    m_metaFile = std::make_unique<CEmfPaintDevice>(pixels, reference, m_metaFrame);
    m_metaPainter = std::make_unique<QPainter>();
    // When the painter cannot start, it is released before the device it was to draw on.
    if (!m_metaPainter->begin(m_metaFile.get())) {
        m_metaPainter.reset();
        m_metaFile.reset();
        m_core.SetError(PrintErrorMetaFile);
        return false;
    }
    // Only the name is kept now; nothing reaches the disk until CloseMetaFile.
    m_metaPath = name;
    return true;
}

// Drops the open page without writing it. It may be called when none is open, and the painter ends
// before its device goes.
void CPrtGraph::DiscardMetaFile()
{
    if (m_metaPainter && m_metaPainter->isActive())
        m_metaPainter->end();
    m_metaPainter.reset();
    m_metaFile.reset();
    m_metaFrame = {};
}

bool CPrtGraph::DoPrintDialog(QPrinter& printer, const DetailPrintDialogArgs& args, QWidget* parent)
{
    SelectionCursors cursors;
    cursors.noView = !args.waveView;
    cursors.aShown = args.aShown;
    cursors.bShown = args.bShown;
    cursors.aPosition = args.aPosition;
    cursors.bPosition = args.bPosition;
    CDetailPrintDlg dialog(&printer, *this, cursors, parent, &m_messages);
    dialog.SetMetaFilesAllowed(args.metaFilesAllowed);
    dialog.SetProposedName(args.proposedName);
    dialog.SetAskMetaFileName(m_askMetaFileName);
    // Runs after the dialog has all its arguments, since exec below does not return until the
    // dialog is closed.
    if (onDetailPrintDialog)
        onDetailPrintDialog(dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool CPrtGraph::CloseMetaFile()
{
    if (!m_metaFile)
        return true;
    // The painter must finish before Close collects the bytes, or the picture would be taken while
    // still being drawn.
    if (m_metaPainter && m_metaPainter->isActive())
        m_metaPainter->end();
    const QByteArray bytes = m_metaFile->Close();
    m_metaPainter.reset();
    m_metaFile.reset();
    m_metaFrame = {};
    WriteError error;
    // Two cases leave here: no bytes, which is a failure with no text of its own and writes
    // nothing, and a successful write, which returns true. A failed write goes on to compose its
    // text.
    if (bytes.isEmpty() || WriteEmfFile(m_metaPath, bytes, &error))
        return !bytes.isEmpty();
    // A full disk is the folder's, whichever page met it; any other failure is the file's, with the reason.
    if (IsDiskFullError(error.Number))
        m_metaWriteFailure = WriteFailureText(LoadString(kIdsDiskFull), FolderHolding(m_metaPath), 0);
    else
        m_metaWriteFailure = WriteFailureText(LoadString(kIdsFailedToSave), m_metaPath, error);
    return false;
}

// Draws the page just as a real save would, but keeps only the byte count, so the size asked about
// comes from a true page. It leaves currentPage changed; the saving loop sets it again.
std::uint64_t CPrtGraph::MeasureMetaFilePage(QPainter* painter, DetailPrintInfo& info,
                                             std::span<const std::uint8_t> samples, int page, const std::string& name)
{
    info.currentPage = page;
    const bool drawn = PrintGraph(painter, info, samples, name.c_str());
    std::uint64_t size = 0;
    // Without a template PrintGraph succeeds before opening a metafile, so there may be nothing to
    // measure and the size stays 0.
    if (drawn && m_metaFile) {
        if (m_metaPainter && m_metaPainter->isActive())
            m_metaPainter->end();
        size = static_cast<std::uint64_t>(m_metaFile->Close().size());
        if (size == 0)
            m_core.SetError(PrintErrorMetaFile);
    }
    DiscardMetaFile();
    return size;
}

std::string CPrtGraph::GetMetaFilesNote() const
{
    if (m_renamedPages.empty())
        return {};
    // A long job could rename hundreds: the first few say what happened, the count says how far.
    constexpr std::size_t kListed = 10;
    std::string text = "A file or a link lay under the names of these pages; they were saved under other names:\n";
    // With 12 renamed pages, ten are listed and the last line says "and 2 more pages."
    for (std::size_t i = 0; i < std::min(kListed, m_renamedPages.size()); ++i)
        text += "\n" + GetPathFileName(m_renamedPages[i].first) + " as " + GetPathFileName(m_renamedPages[i].second);
    if (m_renamedPages.size() > kListed)
        text += "\nand " + std::to_string(m_renamedPages.size() - kListed) + " more pages.";
    return text;
}

std::string CPrtGraph::GetErrorMessage() const
{
    // The stored text names the file or folder, so it is preferred, but only for a metafile error;
    // a different error keeps the core's message.
    if (m_core.GetError() == PrintErrorMetaFile && !m_metaWriteFailure.empty())
        return m_metaWriteFailure;
    return m_core.GetErrorMessage();
}

bool CPrtGraph::PrintGraph(QPainter* painter, DetailPrintInfo& info, std::span<const std::uint8_t> samples,
                           const char* metaFileName)
{
    // No template means nothing to draw, which counts as success; no metafile is opened, and
    // CloseMetaFile then returns true as well.
    if (!m_core.HasTemplate())
        return true;
    const bool meta = m_core.IsSaveToMetaFile();
    QPainter* target = painter;
    if (meta) {
        if (!OpenMetaFile(info, metaFileName))
            return false;
        target = m_metaPainter.get();
    }
    m_target = target;
    const PageSetup setup = PageSetupFor(info, meta);
    // Without a painter the page is laid out and measured on the printer, and nothing is drawn.
    std::unique_ptr<CPaintDeviceMeasure> device;
    if (target)
        device = std::make_unique<CPainterPageDevice>(*target, info.printer, setup.colorMode != 0 && !meta);
    else
        device = std::make_unique<CPaintDeviceMeasure>(info.printer);
    // The core keeps pointers to the device here and to the poller below, both local to this call.
    // They have to be taken back before the return, whether or not the page was drawn.
    m_core.AttachPage(device.get(), nullptr, setup);
    m_core.SetPreview(info.preview);
    m_core.SetSamples(samples.data(), samples.size());
    m_core.SetEnvelope(info.envelope.get());
    // Cleared for each page, so that what the core holds afterwards belongs to this page.
    m_core.SetError(PrintErrorNone);
    // Preview wins over metafile when both apply.
    const auto job = info.preview ? CPrintAbortPoller::Job::Preview
                                  : meta ? CPrintAbortPoller::Job::MetaFile : CPrintAbortPoller::Job::Print;
    CPrintAbortPoller poller(job, m_cancelQuery);
    m_core.SetAbortPoller(&poller);
    QWidget* mainWindow = info.preview ? MainWindow() : nullptr;
    QString caption;
    if (mainWindow) {
        caption = mainWindow->windowTitle();
        // The hint on the Esc key stays in the title while the preview page is drawn; the saved
        // caption is put back below on success and failure alike.
        mainWindow->setWindowTitle(caption + QStringLiteral(" - ") + QString::fromStdString(LoadString(kIdsPressEsc)));
    }
    const bool drawn = m_core.DrawPage(info.currentPage);
    if (!drawn)
        m_core.SetErrorFromDrawer();
    m_core.SetAbortPoller(nullptr);
    m_core.SetEnvelope(nullptr);
    m_core.DetachPage();
    if (mainWindow)
        mainWindow->setWindowTitle(caption);
    return drawn;
}

void CPrtGraph::EndPrinting(QPainter*, DetailPrintInfo&)
{
    // Writes a page PrintGraph left open; it does nothing when none is open, as for a print on
    // paper.
    CloseMetaFile();
    m_target = nullptr;
    m_core.EndJob();
}

// Runs a complete job, from BeginPrinting to EndJob, so the caller must not call EndPrinting for
// it. Files written before a page fails or is cancelled stay on disk.
bool CPrtGraph::SaveMetaFiles(QPainter* painter, DetailPrintInfo& info, const CWaveHeadInfo& header,
                              std::span<const std::uint8_t> samples, int jobKind)
{
    m_renamedPages.clear();
    if (!BeginPrinting(painter, info, header, jobKind)) {
        // The error survives the reset, so that the caller can still say why nothing was saved.
        const int error = m_core.GetError();
        m_core.EndJob();
        m_core.SetError(error);
        return false;
    }
    int first = std::max(info.minPage, 1);
    int last = info.maxPage;
    // A first page of 0 means that no range was chosen. With pages 1 to 8 and a chosen range of 3
    // to 20, first becomes 3 and last stays 8.
    if (info.printer && info.printer->fromPage() > 0) {
        first = std::max(first, info.printer->fromPage());
        last = std::min(last, info.printer->toPage());
    }
    const std::string base = CutMetaFileExtension(m_core.MetaFileBase());
    const bool single = m_core.IsSinglePage(info.view);
    // More files than the dialog's page numbers reach: how many, and about how much space from the size of
    // the first, before any is written. Cancel saves nothing and is no error.
    if (last - first + 1 > kLastDialogPage) {
        const std::uint64_t files = static_cast<std::uint64_t>(last - first + 1);
        const std::uint64_t pageSize = MeasureMetaFilePage(painter, info, samples, first, base);
        // A recording lost while its page was measured is not asked about: the job ends, the user told of
        // the loss alone.
        const CQuonDoc* doc = info.view ? info.view->GetDocument() : nullptr;
        const bool intact = !doc || doc->RecordingIntact();
        // The conditions are checked in order, so the question appears only for an intact
        // recording whose first page could be measured. At 50,000 bytes a page, 12,000 files would
        // be announced as about 600,000,000 bytes.
        const bool asked = intact && pageSize > 0 && m_messages.Show(FormatString(kIdsManyMetaFiles, std::to_string(files),
                                                                        ApproximateSizeText(pageSize * files)),
                                                           MsgIcon::Warning, MsgButtons::OkCancel) == MsgAnswer::Ok;
        if (!asked) {
            // A refusal or a lost recording ends without an error, while a page that could not be
            // measured passes on the core's error. It is read before EndJob, which resets it.
            const int error = pageSize > 0 || !intact ? PrintErrorNone : m_core.GetError();
            m_core.EndJob();
            m_core.SetError(error);
            return false;
        }
    }
    bool ok = true;
    int error = PrintErrorNone;
    CEmfProgressDlg progress;
    progress.Create(MainWindow());
    // Replaces any query set through SetCancelQuery, and PrintGraph passes it to the poller of
    // each page. It refers to the local progress window, so it has to be cleared before this
    // method returns.
    m_cancelQuery = [&progress] { return progress.FetchCancel(); };
    for (int page = first; page <= last; ++page) {
        progress.SetPage(page);
        info.currentPage = page;
        // `own` is the page's regular name without extension; `name` is the one actually used, and
        // the two are compared once the page is written.
        const std::string own = MetaFilePageName(base, page, single);
        const std::string name = MakeMetaFileName(own);
        ok = PrintGraph(painter, info, samples, name.c_str());
        // A page drawn from a recording lost under the job is not its picture: it is not kept, and the
        // job ends there with the user told, which is no error of its own.
        if (const CQuonDoc* doc = info.view ? info.view->GetDocument() : nullptr; ok && doc && !doc->RecordingIntact()) {
            // The error stays PrintErrorNone, so the caller gets false with nothing to report.
            DiscardMetaFile();
            ok = false;
            break;
        }
        if (!ok) {
            // A page that failed or was cancelled half-way is not kept.
            DiscardMetaFile();
        } else if (!CloseMetaFile()) {
            // GetErrorMessage shows the stored reason for a failed write only under this error
            // code, so it has to be set here.
            m_core.SetError(PrintErrorMetaFile);
            ok = false;
        } else if (name != own + ".emf") {
            // Reached only after the file is written, so the note from GetMetaFilesNote lists no
            // page that failed.
            m_renamedPages.emplace_back(own + ".emf", name);
        }
        if (!ok) {
            error = m_core.GetError();
            break;
        }
    }
    m_cancelQuery = nullptr;
    progress.DestroyWindow();
    m_core.EndJob();
    // Set after EndJob, which would otherwise wipe the error of the failed page.
    m_core.SetError(error);
    return ok;
}

}  // namespace quon
