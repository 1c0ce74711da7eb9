// The logging view's printing: its table through the print engine's logging print, to the printer or a
// PDF file with the "Printing" window, or page by page in the preview.
#include "views/logging/logging_view.h"

#include "document/quon_doc.h"
#include "print/print_file_check.h"
#include "print/print_job_output.h"
#include "print/print_preview_wnd.h"
#include "resources/string_table.h"
#include "views/logging/core/logging_cells.h"
#include "views/logging/logging_child_frame.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace quon {
namespace {

constexpr int kIdsDialogFailed = 28020;

}  // namespace

LoggingPrintView CLoggingView::MakeLoggingPrintView() const
{
    LoggingPrintView v;
    v.doc = &doc_;
    v.timeKind = timeAxis_;
    v.valFormat = valFormat_;
    v.interval = logging_;
    v.both = !doc_.HasMaxMinPairs() || recState_ == 0;
    v.analogShown = flags_.analog;
    v.logicShown = flags_.logic;
    v.formatValue = [form = valFormat_](double value) { return FormatLoggingValue(value, form); };
    return v;
}

void CLoggingView::ShowPrintError()
{
    const std::string text = print_ ? print_->GetErrorMessage() : std::string();
    if (!text.empty())
        if (IMessageSink* messages = frame_ ? frame_->Messages() : nullptr)
            messages->Show(text);
}

void CLoggingView::OnPrintSettings()
{
    if (print_ && print_->ShowLoggingPrintSettings(this, window()))
        return;
    if (IMessageSink* messages = frame_ ? frame_->Messages() : nullptr)
        messages->Show(LoadString(kIdsDialogFailed));
}

void CLoggingView::FilePrint()
{
    if (!print_)
        return;
    QPrinter& printer = print_->Printer();
    printer.setFullPage(true);
    print_->PrepareLoggingDC(printer);
    const LoggingPrintView view = MakeLoggingPrintView();
    if (!print_->BeginLoggingPrinting(printer, view)) {
        ShowPrintError();
        print_->EndPrinting();
        return;
    }
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    CheckPrintFileFirst(dialog, frame_ ? frame_->Messages() : nullptr);
    dialog.setMinMax(1, std::max(1, print_->PageCount()));
    if (!RunDialog(dialog)) {
        print_->EndPrinting();
        return;
    }
    // The dialog may have changed the paper: the table is laid out on the paper it prints on.
    printer.setFullPage(true);
    if (!print_->BeginLoggingPrinting(printer, view)) {
        ShowPrintError();
        print_->EndPrinting();
        return;
    }
    const int pages = print_->PageCount();
    int first = 1;
    int last = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        if (printer.toPage() > 0)
            last = std::min(last, printer.toPage());
    }
    // A table without room for one row prints nothing.
    if (pages < 1 || first > last) {
        print_->EndPrinting();
        return;
    }
    PrintLoopSteps steps;
    steps.page = [this, &printer](QPainter& painter, int page) {
        if (print_->PrintLoggingPage(painter, printer, page, false))
            return true;
        ShowPrintError();
        return false;
    };
    steps.intact = [this] { return doc_.RecordingIntact(); };
    RunPrintJob(printer, window(), first, last, std::move(steps), frame_ ? frame_->Messages() : nullptr);
    print_->EndPrinting();
}

void CLoggingView::FilePrintPreview()
{
    if (!print_)
        return;
    QPrinter& printer = print_->Printer();
    printer.setFullPage(true);
    print_->PrepareLoggingDC(printer);
    bool print = false;
    if (!print_->BeginLoggingPrinting(printer, MakeLoggingPrintView())) {
        ShowPrintError();
    } else if (print_->PageCount() >= 1) {
        // Each page is drawn when it is shown, into an image of the printer's page measured on the printer.
        const auto render = [this, &printer](QImage& image, int page) {
            QPainter painter;
            BeginPreviewPage(image, painter, printer);
            return print_->PrintLoggingPage(painter, printer, page, true);
        };
        CPrintPreviewWnd window(print_->PageCount(), render, this);
        window.exec();
        print = window.PrintRequested();
    }
    print_->EndPrinting();
    if (print)
        print_->CloseLoggingPrintSettings();
    print_->RefreshLoggingPrintSettings();
    if (print)
        FilePrint();
}

}  // namespace quon
