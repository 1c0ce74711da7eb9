/*
 * Builds a page set-up dialog whose choices go to two places. Paper size and orientation are read
 * from the printer and written back to it on OK, while margins, output and centring travel through
 * Load and Store to a PageSetupData. Accepting does not call Store, so the caller loads before
 * showing the dialog and stores after OK. The printer button works on the same printer, and what
 * is chosen there remains even if this dialog is then cancelled.
 */
#include "print/wave_page_setup_dlg.h"

#include "print/printer_setup_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace quon {
namespace {

constexpr double kMaxMarginMm = 999.99;

// The id given here is what checkedId later returns, so it carries the meaning of the choice. The
// button is made without a parent and gets one when the layout, already set on a group box, takes
// it in.
QRadioButton* AddRadio(const QString& text, const char* name, QButtonGroup* group, int id, QLayout* layout)
{
    auto* radio = new QRadioButton(text);
    radio->setObjectName(QLatin1String(name));
    group->addButton(radio, id);
    layout->addWidget(radio);
    return radio;
}

}  // namespace

CWavePageSetupDlg::CWavePageSetupDlg(QPrinter& printer, QWidget* parent) : QDialog(parent), m_printer(printer)
{
    setObjectName("screenPrintSettings");
    setWindowTitle(tr("Screen Print Settings"));
    auto* top = new QGridLayout(this);

    auto* paper = new QGroupBox(tr("Paper"), this);
    auto* pl = new QHBoxLayout(paper);
    pl->addWidget(new QLabel(tr("Si&ze:"), paper));
    m_paper = new QComboBox(paper);
    m_paper->setObjectName("paperSize");
    pl->addWidget(m_paper, 1);
    top->addWidget(paper, 0, 0, 1, 2);

    auto* orientation = new QGroupBox(tr("Orientation"), this);
    auto* ol = new QVBoxLayout(orientation);
    m_orientation = new QButtonGroup(this);
    AddRadio(tr("P&ortrait"), "portrait", m_orientation, 0, ol);
    AddRadio(tr("L&andscape"), "landscape", m_orientation, 1, ol);
    top->addWidget(orientation, 1, 0);

    auto* margins = new QGroupBox(tr("Margin(mm)"), this);
    auto* ml = new QGridLayout(margins);
    // Left, right, top, bottom: Load and Store use the same order by index, so a change here must
    // be made there too.
    const char* names[4] = {"marginLeft", "marginRight", "marginTop", "marginBottom"};
    const QString labels[4] = {tr("&Left:"), tr("&Right:"), tr("&Top:"), tr("&Bottom:")};
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QDoubleSpinBox(margins);
        edit->setObjectName(QLatin1String(names[i]));
        // Whole millimetres: the settings keep no finer margins, so none are offered.
        edit->setDecimals(0);
        edit->setRange(0, kMaxMarginMm);
        auto* label = new QLabel(labels[i], margins);
        label->setBuddy(edit);
        // Two margins a row, each a label and a box: index 2 lands in row 1, columns 0 and 1, and
        // index 3 in columns 2 and 3.
        ml->addWidget(label, i / 2, (i % 2) * 2);
        ml->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        m_margins[static_cast<std::size_t>(i)] = edit;
    }
    top->addWidget(margins, 1, 1);

    auto* output = new QGroupBox(tr("Output"), this);
    auto* outl = new QVBoxLayout(output);
    m_output = new QButtonGroup(this);
    // The ids 0, 1 and 2 are the values kept in colorType, so renumbering them would change the
    // meaning of stored settings.
    AddRadio(tr("&Color"), "color", m_output, 0, outl);
    AddRadio(tr("&Gray"), "gray", m_output, 1, outl);
    AddRadio(tr("Black and &White"), "blackWhite", m_output, 2, outl);
    top->addWidget(output, 2, 0);

    auto* position = new QGroupBox(tr("Position"), this);
    auto* posl = new QVBoxLayout(position);
    m_center = new QCheckBox(tr("Ce&ntered"), position);
    m_center->setObjectName("centered");
    posl->addWidget(m_center);
    top->addWidget(position, 2, 1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role keeps the dialog open when the button is pressed.
    QPushButton* printerButton = box->addButton(tr("&Printer..."), QDialogButtonBox::ActionRole);
    printerButton->setObjectName("printerButton");
    top->addWidget(box, 3, 0, 1, 2);
    connect(box, &QDialogButtonBox::accepted, this, &CWavePageSetupDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Another printer may take other papers, so the list is filled again. This also replaces a
    // paper or orientation picked here but not yet accepted.
    connect(printerButton, &QPushButton::clicked, this, [this] {
        if (RunPrinterSetupDialog(m_printer, this))
            FillPaper();
    });
    FillPaper();
}

void CWavePageSetupDlg::FillPaper()
{
    // For PDF output an empty printer info is passed, which makes PaperSizesOf offer the common
    // sizes.
    FillPaperList(m_paper, PaperSizesOf(m_printer.outputFormat() == QPrinter::PdfFormat ? QPrinterInfo() : QPrinterInfo(m_printer)),
                  m_printer.pageLayout().pageSize());
    m_orientation->button(m_printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0)->setChecked(true);
}

void CWavePageSetupDlg::Load(const PageSetupData& data)
{
    const int values[4] = {data.marginLeft, data.marginRight, data.marginTop, data.marginBottom};
    // Margins are kept in hundredths of a millimetre. As the boxes show whole millimetres, 2540
    // becomes 25.4 and is shown as 25, and Store would then give back 2500.
    for (int i = 0; i < 4; ++i)
        m_margins[static_cast<std::size_t>(i)]->setValue(values[i] / 100.0);
    // A colour type with no button of that id gives null, and the first choice is checked instead.
    QAbstractButton* output = m_output->button(data.colorType);
    (output ? output : m_output->button(0))->setChecked(true);
    m_center->setChecked(data.center);
}

void CWavePageSetupDlg::Store(PageSetupData& data) const
{
    // Rounds rather than cuts, so that a floating-point product just under a whole number does not
    // lose a hundredth.
    const auto hundredths = [this](int i) {
        return static_cast<int>(std::lround(m_margins[static_cast<std::size_t>(i)]->value() * 100));
    };
    data.marginLeft = hundredths(0);
    data.marginRight = hundredths(1);
    data.marginTop = hundredths(2);
    data.marginBottom = hundredths(3);
    // checkedId is -1 when nothing is checked, which is stored as 0.
    data.colorType = std::max(0, m_output->checkedId());
    data.center = m_center->isChecked();
}

void CWavePageSetupDlg::accept()
{
    // With nothing selected in the list the printer keeps its paper.
    if (m_paper->currentIndex() >= 0)
        m_printer.setPageSize(m_paper->currentData().value<QPageSize>());
    m_printer.setPageOrientation(m_orientation->checkedId() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}

}  // namespace quon
