#pragma once
// "Screen Print": the print dialog of a screen print, on the application's printer. A screen print is
// always one page, so the dialog offers no page range. A PDF file's name is checked before the dialog asks
// whether to overwrite it (CheckPrintFileFirst).
#include <QPrintDialog>

namespace quon {

class IMessageSink;

class CWavePrintDlg : public QPrintDialog {
    Q_OBJECT
public:
    // `messages` hears why a PDF file's name was refused (a message box when null).
    explicit CWavePrintDlg(QPrinter* printer, QWidget* parent = nullptr, IMessageSink* messages = nullptr);
};

}  // namespace quon
