#pragma once
// "Print Setup": the printer every print of the program goes to, and its paper and orientation. Besides the
// system's printers it offers a PDF file, the only output a machine without printers has; the choice stays
// in the application's printer, which the detail, screen and logging prints use. A PDF file that cannot be
// written over (a FIFO, a device, a file the user may not write) is refused with the reason while the dialog
// stays open for another name.
#include <QDialog>
#include <QList>
#include <QPageSize>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPrinter;
class QPrinterInfo;

namespace quon {

class IMessageSink;

class CPrinterSetupDlg : public QDialog {
    Q_OBJECT
public:
    // `messages` tells of a PDF file that is refused; unset, a message box over the dialog does.
    explicit CPrinterSetupDlg(QPrinter& printer, QWidget* parent = nullptr, IMessageSink* messages = nullptr);

    QComboBox* PrinterList() const { return m_printers; }
    QComboBox* PaperList() const { return m_paper; }
    QLineEdit* FileEdit() const { return m_file; }
    // The printer entry that writes a PDF file.
    static QString PdfEntryText();

    void accept() override;

private:
    void OnPrinterChosen();
    void Browse();
    bool PdfChosen() const;

    QPrinter& m_printer;
    IMessageSink* m_messages;
    QComboBox* m_printers;
    QLineEdit* m_file;
    QWidget* m_browse;
    QComboBox* m_paper;
    QButtonGroup* m_orientation;
};

// The paper sizes `info` takes; a PDF file (or a printer that does not say) takes the common ones.
QList<QPageSize> PaperSizesOf(const QPrinterInfo& info);
// Fills `list` with `sizes` and selects `current`, added at the end when it is not among them.
void FillPaperList(QComboBox* list, const QList<QPageSize>& sizes, const QPageSize& current);

// The dialog over `printer`; true when the user chose OK.
bool RunPrinterSetupDialog(QPrinter& printer, QWidget* parent, IMessageSink* messages = nullptr);

}  // namespace quon
