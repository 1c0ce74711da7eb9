#pragma once
// "Screen Print Settings": the page set-up of screen prints. Paper size and orientation go to the
// application's printer; the margins (whole mm, handed over in hundredths of a millimetre), the output colours
// and "Ce&ntered" are the screen print's own settings. "&Printer..." picks the printer itself.
#include "print/core/screen_page_setup.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPrinter;

namespace quon {

class CWavePageSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWavePageSetupDlg(QPrinter& printer, QWidget* parent = nullptr);

    // The controls from `data` and the printer, and back.
    void Load(const PageSetupData& data);
    void Store(PageSetupData& data) const;

    QComboBox* PaperList() const { return m_paper; }

    void accept() override;

private:
    void FillPaper();

    QPrinter& m_printer;
    QComboBox* m_paper;
    QButtonGroup* m_orientation;
    std::array<QDoubleSpinBox*, 4> m_margins{};  // left, right, top, bottom
    QButtonGroup* m_output;
    QCheckBox* m_center;
};

}  // namespace quon
