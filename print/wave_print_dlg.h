#pragma once
// "Screen Print": the print dialog of a screen print, on the application's printer. A screen print is
// always one page, so the dialog offers no page range.
#include <QPrintDialog>

namespace quon {

class CWavePrintDlg : public QPrintDialog {
    Q_OBJECT
public:
    explicit CWavePrintDlg(QPrinter* printer, QWidget* parent = nullptr);
};

}  // namespace quon
