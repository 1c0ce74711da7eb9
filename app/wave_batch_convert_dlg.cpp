#include "app/wave_batch_convert_dlg.h"

#include "app/core/convert_options.h"
#include "app/wave_file_save_dlg.h"
#include "common/message_sink.h"
#include "platform/int_spin_edit.h"
#include "resources/string_table.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quon {

CWaveBatchConvertDlg::CWaveBatchConvertDlg(IMessageSink& messages, QWidget* parent)
    : QFileDialog(parent), m_messages(messages)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setWindowTitle(QStringLiteral("Batch Conversion"));
    SetFilter("Waveform file|*.MEM;*.REC;*.RMS|ALL|*.*||");
    SetOkCaption("Convert");

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("batch options"));
    auto* form = new QFormLayout(m_panel);
    form->setContentsMargins(0, 0, 0, 0);
    m_thinOut = new IntSpinEdit(m_panel);
    m_thinOut->SetRange(kThinOutMin, kThinOutMax);
    auto* thinLabel = new QLabel(QStringLiteral("&Thin Out"), m_panel);
    thinLabel->setBuddy(m_thinOut);
    form->addRow(thinLabel, m_thinOut);
    m_folder = new QLineEdit(m_panel);
    m_browse = new QPushButton(QStringLiteral("&Browse"), m_panel);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    auto* folderLabel = new QLabel(QStringLiteral("&Output Folder"), m_panel);
    folderLabel->setBuddy(m_folder);
    form->addRow(folderLabel, folderRow);
    m_format = new QComboBox(m_panel);
    auto* formatLabel = new QLabel(QStringLiteral("Output &Format"), m_panel);
    formatLabel->setBuddy(m_format);
    form->addRow(formatLabel, m_format);
    m_notation = new QComboBox(m_panel);
    auto* notationLabel = new QLabel(QStringLiteral("Ti&me Notation"), m_panel);
    notationLabel->setBuddy(m_notation);
    form->addRow(notationLabel, m_notation);

    // Under the standard controls, across the dialog.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_panel, grid->rowCount(), 0, 1, grid->columnCount());

    connect(m_browse, &QPushButton::clicked, this, &CWaveBatchConvertDlg::OnBrowse);
}

void CWaveBatchConvertDlg::SetOkCaption(const std::string& caption)
{
    setLabelText(QFileDialog::Accept, QString::fromStdString(caption));
}

void CWaveBatchConvertDlg::SetFilter(const std::string& filter)
{
    SetDialogFilter(*this, filter);
}

void CWaveBatchConvertDlg::SetFilterIndex(int index)
{
    SetDialogFilterIndex(*this, index);
}

int CWaveBatchConvertDlg::GetFilterIndex() const
{
    return GetDialogFilterIndex(*this);
}

void CWaveBatchConvertDlg::SetInitialDir(const std::string& folder)
{
    if (!folder.empty())
        setDirectory(QString::fromStdString(folder));
}

std::string CWaveBatchConvertDlg::GetCurrentDir() const
{
    return directory().absolutePath().toStdString();
}

std::vector<std::string> CWaveBatchConvertDlg::GetPathNames() const
{
    std::vector<std::string> paths;
    for (const QString& f : selectedFiles())
        paths.push_back(f.toStdString());
    return paths;
}

void CWaveBatchConvertDlg::Start()
{
    m_started = true;
    m_thinOut->SetValue(static_cast<int>(ThinOut & 0xFFFF));
    m_folder->setText(QString::fromStdString(OutputFolder));
    m_format->clear();
    for (int i = 0; i < 3; ++i)
        m_format->addItem(QString::fromStdString(LoadString(IDS_FORMAT_NAME_FIRST + i)));
    m_format->setCurrentIndex(BatchFormat(OutputFormat));
    FillTimeNotationList(*m_notation, TimeNotation);
}

int CWaveBatchConvertDlg::exec()
{
    if (!m_started)
        Start();
    return QFileDialog::exec();
}

void CWaveBatchConvertDlg::OnBrowse()
{
    const std::string title = LoadString(IDS_BATCH_FOLDER_TITLE);
    const std::string current = m_folder->text().toStdString();
    std::string folder;
    if (browseForFolder) {
        folder = browseForFolder(this, title, current);
    } else {
        folder = QFileDialog::getExistingDirectory(this, QString::fromStdString(title), QString::fromStdString(current))
                     .toStdString();
    }
    if (!folder.empty())
        m_folder->setText(QString::fromStdString(folder));
}

void CWaveBatchConvertDlg::ReadBack()
{
    ThinOut = ThinOutFromText(m_thinOut->text().toStdString());
    OutputFolder = m_folder->text().toStdString();
    OutputFormat = m_format->currentIndex();
    TimeNotation = m_notation->currentIndex();
}

void CWaveBatchConvertDlg::done(int result)
{
    ReadBack();
    if (result == QDialog::Accepted && !IsThinOutValid(ThinOut)) {
        QFileDialog::done(QDialog::Rejected);
        m_messages.Show(LoadString(IDS_THINOUT_RANGE));
        return;
    }
    QFileDialog::done(result);
}

}  // namespace quon
