/*
 * Narrows Qt's print dialog to one whole print, with paper size and print-to-file offered.
 */
#include "print/wave_print_dlg.h"

#include "print/print_file_check.h"

#include <QPrinter>

namespace quon {

CWavePrintDlg::CWavePrintDlg(QPrinter* printer, QWidget* parent, IMessageSink* messages) : QPrintDialog(printer, parent)
{
    setWindowTitle(tr("Screen Print"));
    setPrintRange(QAbstractPrintDialog::AllPages);
    if (printer)
        printer->setFromTo(0, 0);
    // setOptions replaces the whole set, which also drops the default page range choice.
    setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
    CheckPrintFileFirst(*this, messages);
}

}  // namespace quon
