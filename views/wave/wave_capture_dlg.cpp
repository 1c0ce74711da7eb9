/*
 * Moves three public integers into the controls when the dialog is shown and back out when it is
 * accepted. The caller must therefore set them before showing it and read them after an accepted
 * result; cancelling leaves them unchanged. The constructor only builds and connects the controls
 * and checks no radio button. Whether the colour choice is enabled follows the metafile button,
 * both on showing and after a click.
 */
#include "views/wave/wave_capture_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quon {
namespace {

// The box must already have its layout. The value becomes the button's id in the group, while the
// other number only names the object.
QRadioButton* AddRadio(QGroupBox* box, QButtonGroup* group, const char* text, int id, int value)
{
    auto* radio = new QRadioButton(QString::fromUtf8(text), box);
    radio->setObjectName(QString::number(id));
    box->layout()->addWidget(radio);
    group->addButton(radio, value);
    return radio;
}

}  // namespace

CWaveCaptureDlg::CWaveCaptureDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Capture Settings"));
    setObjectName(QStringLiteral("287"));
    auto* layout = new QGridLayout(this);

    auto* output = new QGroupBox(QStringLiteral("Output"), this);
    output->setLayout(new QVBoxLayout);
    auto* outputGroup = new QButtonGroup(this);
    m_clipboard = AddRadio(output, outputGroup, "&Copy to clipboard", 1516, 0);
    m_file = AddRadio(output, outputGroup, "Save to &File", 1517, 1);

    auto* format = new QGroupBox(QStringLiteral("Format"), this);
    format->setLayout(new QVBoxLayout);
    auto* formatGroup = new QButtonGroup(this);
    m_meta = AddRadio(format, formatGroup, "Windows &Meta", 1514, 0);
    m_bitmap = AddRadio(format, formatGroup, "&Bitmap", 1515, 1);

    m_colorLabel = new QLabel(QStringLiteral("Co&lor"), this);
    m_colorLabel->setObjectName(QStringLiteral("1518"));
    m_colorCombo = new QComboBox(this);
    m_colorCombo->setObjectName(QStringLiteral("1083"));
    m_colorCombo->addItems({QStringLiteral("Color"), QStringLiteral("Gray"), QStringLiteral("Black and White")});
    m_colorLabel->setBuddy(m_colorCombo);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    layout->addWidget(output, 0, 0, 1, 2);
    layout->addWidget(format, 1, 0, 1, 2);
    layout->addWidget(m_colorLabel, 2, 0);
    layout->addWidget(m_colorCombo, 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);

    // The clicked signal comes from the user, not from setChecked, which is why showEvent calls
    // UpdateColorState itself.
    for (QRadioButton* radio : {m_clipboard, m_file, m_meta, m_bitmap})
        connect(radio, &QRadioButton::clicked, this, [this] { UpdateColorState(); });
}

void CWaveCaptureDlg::showEvent(QShowEvent* event)
{
    // A value outside the choices leaves its group without a checked button, as the caller gave it.
    if (QRadioButton* r = m_output == 0 ? m_clipboard : m_output == 1 ? m_file : nullptr)
        r->setChecked(true);
    if (QRadioButton* r = m_format == 0 ? m_meta : m_format == 1 ? m_bitmap : nullptr)
        r->setChecked(true);
    // An index outside the list becomes -1, which shows the combo box without a selection.
    m_colorCombo->setCurrentIndex(m_color >= 0 && m_color < m_colorCombo->count() ? m_color : -1);
    UpdateColorState();
    QDialog::showEvent(event);
}

void CWaveCaptureDlg::UpdateColorState()
{
    const bool meta = m_meta->isChecked();
    m_colorLabel->setEnabled(meta);
    m_colorCombo->setEnabled(meta);
}

void CWaveCaptureDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        // With no button checked the value goes back as -1. The colour index is stored for a
        // bitmap too, although its combo box is disabled then.
        m_output = m_clipboard->isChecked() ? 0 : m_file->isChecked() ? 1 : -1;
        m_format = m_meta->isChecked() ? 0 : m_bitmap->isChecked() ? 1 : -1;
        m_color = m_colorCombo->currentIndex();
    }
    QDialog::done(result);
}

}  // namespace quon
