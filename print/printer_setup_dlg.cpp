/*
 * Lets the user choose a printer or a PDF file, the paper and the orientation, and writes the
 * choice into the caller's QPrinter. The constructor only reads the printer to fill the controls;
 * nothing is written back until accept has passed its checks, so Cancel leaves the printer as it
 * was. The PDF file is one more entry in the printer list, and PdfChosen tells it from the others
 * by its empty data. Changing the entry switches the file controls and refills the paper list. A
 * PDF name is checked both in the Browse dialog and on OK, since it can also be typed.
 */
#include "print/printer_setup_dlg.h"

#include "platform/message_box_sink.h"
#include "platform/save_target_check.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quon {
namespace {

// The PDF entry's data; a printer's is its name, which is never empty.
const QString kPdfData;

QString DefaultPdfPath()
{
    return QDir::home().filePath(QStringLiteral("Quonview.pdf"));
}

// The PDF file's save dialog: a file that cannot be written over is refused before the dialog asks whether
// to replace it, and the dialog stays open for another name.
class CPdfFileDlg final : public QFileDialog {
public:
    CPdfFileDlg(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                IMessageSink* messages)
        : QFileDialog(parent, caption, folder, filter), m_messages(messages)
    {
    }

protected:
    void accept() override
    {
        // Message boxes take this dialog as their parent, and are used only when the caller gave
        // no sink.
        MessageBoxSink boxes(this);
        if (AcceptsSaveTarget(*this, m_messages ? *m_messages : boxes))
            QFileDialog::accept();
    }

private:
    IMessageSink* m_messages;
};

}  // namespace

QString CPrinterSetupDlg::PdfEntryText()
{
    return tr("PDF file");
}

QList<QPageSize> PaperSizesOf(const QPrinterInfo& info)
{
    // A null info stands for the PDF file. It gets the fixed sizes below, as does a printer that
    // reports none, so the result is never empty.
    QList<QPageSize> sizes = info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
    if (sizes.isEmpty())
        for (const auto id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B4, QPageSize::B5,
                              QPageSize::Letter, QPageSize::Legal})
            sizes.append(QPageSize(id));
    return sizes;
}

void FillPaperList(QComboBox* list, const QList<QPageSize>& sizes, const QPageSize& current)
{
    list->clear();
    for (const QPageSize& size : sizes)
        list->addItem(size.name(), QVariant::fromValue(size));
    int index = -1;
    // The comparison is by dimensions, not by name, so a size that a printer lists under its own
    // name still matches.
    for (int i = 0; i < list->count() && index < 0; ++i)
        if (list->itemData(i).value<QPageSize>().isEquivalentTo(current))
            index = i;
    // A size the list lacks is appended rather than dropped, so changing printers does not change
    // the paper. A6 with the seven fixed sizes becomes the entry at index 7.
    if (index < 0 && current.isValid()) {
        list->addItem(current.name(), QVariant::fromValue(current));
        index = list->count() - 1;
    }
    list->setCurrentIndex(index < 0 ? 0 : index);
}

CPrinterSetupDlg::CPrinterSetupDlg(QPrinter& printer, QWidget* parent, IMessageSink* messages)
    : QDialog(parent), m_printer(printer), m_messages(messages)
{
    setObjectName("printerSetup");
    setWindowTitle(tr("Print Setup"));
    auto* top = new QVBoxLayout(this);

    auto* printerBox = new QGroupBox(tr("Printer"), this);
    auto* pl = new QGridLayout(printerBox);
    m_printers = new QComboBox(printerBox);
    m_printers->setObjectName("printerName");
    auto* nameLabel = new QLabel(tr("&Name:"), printerBox);
    nameLabel->setBuddy(m_printers);
    pl->addWidget(nameLabel, 0, 0);
    pl->addWidget(m_printers, 0, 1, 1, 2);
    m_file = new QLineEdit(printerBox);
    m_file->setObjectName("pdfFile");
    // Room for a path of some depth; a longer one still shows whole in the tooltip.
    m_file->setMinimumWidth(m_file->fontMetrics().averageCharWidth() * 56);
    connect(m_file, &QLineEdit::textChanged, m_file, &QLineEdit::setToolTip);
    auto* fileLabel = new QLabel(tr("&File:"), printerBox);
    fileLabel->setBuddy(m_file);
    auto* browse = new QPushButton(tr("&Browse..."), printerBox);
    browse->setObjectName("browse");
    m_browse = browse;
    pl->addWidget(fileLabel, 1, 0);
    pl->addWidget(m_file, 1, 1);
    pl->addWidget(browse, 1, 2);
    pl->setColumnStretch(1, 1);
    top->addWidget(printerBox);

    auto* lower = new QHBoxLayout;
    auto* paperBox = new QGroupBox(tr("Paper"), this);
    auto* ppl = new QHBoxLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    m_paper->setObjectName("paperSize");
    auto* sizeLabel = new QLabel(tr("Si&ze:"), paperBox);
    sizeLabel->setBuddy(m_paper);
    ppl->addWidget(sizeLabel);
    ppl->addWidget(m_paper, 1);
    lower->addWidget(paperBox, 1);

    auto* orientationBox = new QGroupBox(tr("Orientation"), this);
    auto* ol = new QVBoxLayout(orientationBox);
    m_orientation = new QButtonGroup(this);
    const char* names[2] = {"portrait", "landscape"};
    const QString texts[2] = {tr("P&ortrait"), tr("L&andscape")};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(texts[i], orientationBox);
        radio->setObjectName(QLatin1String(names[i]));
        // The button ids carry the meaning: 0 is portrait and 1 is landscape, as accept reads them
        // back.
        m_orientation->addButton(radio, i);
        ol->addWidget(radio);
    }
    lower->addWidget(orientationBox);
    top->addLayout(lower);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrinterSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CPrinterSetupDlg::Browse);

    // The printers first, as the system lists them, then the PDF file.
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        if (!name.isEmpty())
            m_printers->addItem(name, name);
    m_printers->addItem(PdfEntryText(), kPdfData);
    // A count of 1 means that the system has no printers and the PDF entry stands alone; it is
    // then chosen whatever the printer's format.
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat || m_printers->count() == 1;
    // The PDF entry is the last one: with two printers it is at index 2. A printer the system no
    // longer lists gives -1, and the first entry is taken.
    const int at = pdf ? m_printers->count() - 1 : m_printers->findData(printer.printerName());
    m_printers->setCurrentIndex(at < 0 ? 0 : at);
    m_file->setText(printer.outputFileName().isEmpty() ? DefaultPdfPath() : printer.outputFileName());
    const QPageLayout layout = printer.pageLayout();
    m_orientation->button(layout.orientation() == QPageLayout::Landscape ? 1 : 0)->setChecked(true);
    // The change signal is connected only below, so the selection made above triggered nothing and
    // the first state is set by hand.
    OnPrinterChosen();
    FillPaperList(m_paper, PaperSizesOf(pdf ? QPrinterInfo() : QPrinterInfo::printerInfo(m_printers->currentData().toString())),
                  layout.pageSize());
    connect(m_printers, &QComboBox::currentIndexChanged, this, [this] {
        OnPrinterChosen();
        // The chosen paper is copied out before the refill, because FillPaperList clears the list
        // that holds it.
        const QPageSize current = m_paper->currentData().value<QPageSize>();
        FillPaperList(m_paper,
                      PaperSizesOf(PdfChosen() ? QPrinterInfo()
                                               : QPrinterInfo::printerInfo(m_printers->currentData().toString())),
                      current);
    });
}

bool CPrinterSetupDlg::PdfChosen() const
{
    return m_printers->currentData().toString().isEmpty();
}

void CPrinterSetupDlg::OnPrinterChosen()
{
    // The file name is only disabled, not cleared, so it is still there when the user returns to
    // the PDF entry.
    m_file->setEnabled(PdfChosen());
    m_browse->setEnabled(PdfChosen());
}

void CPrinterSetupDlg::Browse()
{
    CPdfFileDlg dialog(this, tr("PDF file"), QFileInfo(m_file->text()).absolutePath(),
                       tr("PDF files(.pdf)") + QStringLiteral(" (*.pdf)"), m_messages);
    // A desktop's native dialog asks its own questions about an existing file; with Qt's dialog,
    // CPdfFileDlg::accept sees the name first and can keep the dialog open.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one: "report" becomes "report.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    SweepListedFolders(dialog);
    dialog.selectFile(QFileInfo(m_file->text()).fileName());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_file->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void CPrinterSetupDlg::accept()
{
    if (PdfChosen()) {
        // A relative name is taken from the current folder. The check and the printer are both
        // given the absolute path, so they mean the same file.
        const QString path = m_file->text().trimmed();
        MessageBoxSink boxes(this);
        // A typed name the print could not write is refused here, where another can still be given.
        if (path.isEmpty() || QFileInfo(path).isDir() ||
            !AcceptsSaveTarget(QFileInfo(path).absoluteFilePath(), m_messages ? *m_messages : boxes)) {
            // The printer has not been touched at this point, so the user can correct the name or
            // still cancel.
            m_file->setFocus();
            m_file->selectAll();
            return;
        }
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(QFileInfo(path).absoluteFilePath());
    } else {
        // The order matters: the file name is cleared to end printing to a file, and the printer
        // is named last because QPrinter may pick one itself when it turns to the native format.
        m_printer.setOutputFileName(QString());
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(m_printers->currentData().toString());
    }
    // Paper and orientation follow the output, so they are applied to the printer or PDF file
    // chosen above.
    if (m_paper->currentIndex() >= 0)
        m_printer.setPageSize(m_paper->currentData().value<QPageSize>());
    m_printer.setPageOrientation(m_orientation->checkedId() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}

bool RunPrinterSetupDialog(QPrinter& printer, QWidget* parent, IMessageSink* messages)
{
    CPrinterSetupDlg dialog(printer, parent, messages);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace quon
