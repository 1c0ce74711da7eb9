/*
 * Connects a logging window, its print settings window and the shared print core. The settings
 * window's buttons call back into this class, which stores the settings in the core and passes
 * print and preview requests to the remembered view. A job runs as BeginLoggingPrinting, then
 * PrintLoggingPage for each page, then EndPrinting, with PrepareLoggingDC before it to turn the
 * printer. The page device is attached to the core only during a call, while the document header
 * stays bound until the job ends.
 */
#include "print/logging_print.h"

#include "document/quon_doc.h"
#include "print/core/prt_graph_core.h"
#include "print/log_print_set_dlg.h"
#include "print/painter_page_device.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>

namespace quon {
namespace {

// The sheet of the printer's page as the table is laid on it: turned when the paper's direction differs
// from the one the settings ask for and the printer could not be turned.
PageSetup LoggingPageSetup(const QPrinter& printer, bool portrait)
{
    PageSetupInput in;
    in.templatePortrait = portrait;
    // Sizes are in 0.01 mm: landscape A4 gives a width of 29700 and a height of 21000.
    SetPaperFromPrinter(in, printer);
    return ComputePageSetup(in);
}

}  // namespace

CLoggingPrint::CLoggingPrint(CPrtGraphCore& core, std::function<QPrinter&()> printer)
    : m_core(core), m_printer(std::move(printer))
{
    // The default factory is a replaceable member; an empty one, or one that returns null, makes
    // ShowLoggingPrintSettings return false.
    createSettingsWindow = [] { return std::make_unique<CLogPrintSetDlg>(); };
}

CLoggingPrint::~CLoggingPrint()
{
    if (m_window)
        m_window->DestroyWindow();
}

bool CLoggingPrint::ShowLoggingPrintSettings(ILoggingPrintClient* view, QWidget* mainWindow)
{
    // Taken over even when the window is open already, so its buttons then act for the latest
    // view.
    m_view = view;
    if (!m_window && createSettingsWindow)
        m_window = createSettingsWindow();
    if (!m_window)
        return false;
    if (m_window->IsOpen()) {
        m_window->raise();
        return true;
    }
    m_window->SetPrtGraph(this);
    // Must come before Create, which fills the controls from this copy.
    m_window->SetSettings(GetLoggingPrintSettings());
    return m_window->Create(mainWindow);
}

void CLoggingPrint::CloseLoggingPrintSettings()
{
    if (m_window && m_window->IsOpen())
        m_window->DestroyWindow();
}

void CLoggingPrint::RefreshLoggingPrintSettings()
{
    // A window hidden by its Preview button still counts as open; one that was closed is not
    // brought back.
    if (!m_window || !m_window->IsOpen())
        return;
    m_window->SetSettings(GetLoggingPrintSettings());
    m_window->Reactivate();
}

void CLoggingPrint::SetLoggingPrintSettings(const LoggingPrintSettings& settings)
{
    m_core.Store().LoggingSettings() = settings;
}

const LoggingPrintSettings& CLoggingPrint::GetLoggingPrintSettings() const { return m_core.Store().LoggingSettings(); }

void CLoggingPrint::DoLoggingPrinterSetup()
{
    // A set hook replaces the Qt page set-up dialog entirely.
    if (printerSetup) {
        printerSetup();
        return;
    }
    QPageSetupDialog dialog(&m_printer(), m_window.get());
    dialog.exec();
}

void CLoggingPrint::DoLoggingPrintPreview()
{
    if (m_view)
        m_view->FilePrintPreview();
}

void CLoggingPrint::DoLoggingPrint()
{
    if (m_view)
        m_view->FilePrint();
}

void CLoggingPrint::ForgetLoggingView(const ILoggingPrintClient* view)
{
    // The comparison keeps a closing view from cutting off another one that has since taken its
    // place.
    if (m_view == view)
        m_view = nullptr;
}

void CLoggingPrint::PrepareLoggingDC(QPrinter& printer) const
{
    printer.setPageOrientation(GetLoggingPrintSettings().loggingPortrait ? QPageLayout::Portrait
                                                                         : QPageLayout::Landscape);
}

bool CLoggingPrint::BeginLoggingPrinting(QPrinter& printer, const LoggingPrintView& view)
{
    // Clears what an earlier job left, so GetErrorMessage does not report an old failure.
    m_core.SetError(PrintErrorNone);
    if (!view.doc)
        return false;
    const PageSetup setup = LoggingPageSetup(printer, GetLoggingPrintSettings().loggingPortrait);
    CPaintDeviceMeasure measure(&printer);
    m_core.AttachPage(&measure, nullptr, setup);
    m_core.Bind(&view.doc->Header(0), nullptr);
    const bool ok = m_layout.Begin(m_core, GetLoggingPrintSettings(), view, setup);
    // The measuring device is a local, so it is detached on success and failure alike before it
    // goes out of scope.
    m_core.DetachPage();
    return ok;
}

bool CLoggingPrint::PrintLoggingPage(QPainter& painter, QPrinter& printer, int page, bool preview)
{
    const PageSetup setup = LoggingPageSetup(printer, GetLoggingPrintSettings().loggingPortrait);
    // Text is measured on the printer even when the painter draws on a preview image, so the
    // preview keeps the layout of the printed page.
    CPainterPageDevice device(painter, &printer);
    m_core.AttachPage(&device, nullptr, setup);
    m_core.SetPreview(preview);
    const bool drawn = m_layout.DrawPage(m_core, page);
    if (!drawn)
        m_core.SetErrorFromDrawer();
    m_core.DetachPage();
    return drawn;
}

// Ends the layout and unbinds the document header that BeginLoggingPrinting bound, so the core
// keeps no pointer into a document that may close.
void CLoggingPrint::EndPrinting()
{
    m_layout.End();
    m_core.Bind(nullptr, nullptr);
    m_core.SetPreview(false);
}

std::string CLoggingPrint::GetErrorMessage() const { return m_core.GetErrorMessage(); }

}  // namespace quon
