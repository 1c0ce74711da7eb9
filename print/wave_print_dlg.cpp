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

bool RunPrinterSetupDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace quon
