#include "print/wave_print_dlg.h"

#include <QPrinter>

namespace quon {

CWavePrintDlg::CWavePrintDlg(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent)
{
    setWindowTitle(tr("Screen Print"));
    setPrintRange(QAbstractPrintDialog::AllPages);
    if (printer)
        printer->setFromTo(0, 0);
    setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
}

}  // namespace quon
