/*
 * Adds four option rows to the grid of Qt's own open dialog and moves the options between public
 * fields and controls. The caller fills the fields, exec() runs Start() to put them on the
 * controls unless that was done before, and done() reads the controls back whichever way the
 * dialog ends. An interval out of range turns an accepted run into a rejected one. Filter handling
 * and the time notation list come from helpers shared with the save dialog.
 */
#include "app/wave_batch_convert_dlg.h"

#include "app/core/convert_options.h"
#include "app/wave_file_save_dlg.h"
#include "common/message_sink.h"
#include "platform/column_fit.h"
#include "platform/int_spin_edit.h"
#include "resources/string_table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace quon {

CWaveBatchConvertDlg::CWaveBatchConvertDlg(IMessageSink& messages, QWidget* parent)
    : QFileDialog(parent), m_messages(messages)
{
    // Has to come first: the tree view and the grid looked up below belong to Qt's own dialog,
    // which a native one would replace.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setWindowTitle(QStringLiteral("Batch Conversion"));
    SetFilter("Waveform file|*.MEM;*.REC;*.RMS|ALL|*.*||");
    SetOkCaption("Convert");
    // The file list shows its columns whole, sized to their widest texts (sizes, dates), also as the list is
    // filled and the dialog resized.
    if (auto* tree = findChild<QTreeView*>(QStringLiteral("treeView")))
        KeepFileListFitted(*tree);

    // The options go into the dialog's own grid, under the file-name and type rows, so that they share its
    // columns: labels with the file-name label, fields with the file-name edit, Browse with the buttons.
    m_thinOut = new IntSpinEdit(this);
    m_thinOut->SetRange(kThinOutMin, kThinOutMax);
    m_thinOut->setMinimumWidth(m_thinOut->fontMetrics().horizontalAdvance(QStringLiteral("100000")) + 30);
    m_folder = new QLineEdit(this);
    m_browse = new QPushButton(QStringLiteral("&Browse"), this);
    m_format = new QComboBox(this);
    m_notation = new QComboBox(this);
    struct Row {
        const char* label;
        QWidget* field;
        bool fullWidth;
    };
    const Row rows[] = {{"&Thin Out", m_thinOut, false},
                        {"&Output Folder", m_folder, true},
                        {"Output &Format", m_format, true},
                        {"Ti&me Notation", m_notation, false}};
    auto* grid = qobject_cast<QGridLayout*>(layout());
    // The first free row: a grid of 4 rows gets the options in rows 4 to 7.
    int row = grid ? grid->rowCount() : 0;
    for (const Row& r : rows) {
        auto* label = new QLabel(QString::fromLatin1(r.label), this);
        // The buddy lets the label's & letter move the focus to the field, so Alt+T reaches the
        // interval.
        label->setBuddy(r.field);
        // Without a grid the fields still exist, so Start() and ReadBack() work, but they are not
        // placed.
        if (!grid)
            continue;
        grid->addWidget(label, row, 0);
        // An empty alignment lets the field fill its cell; AlignLeft keeps it at its own width.
        grid->addWidget(r.field, row, 1, r.fullWidth ? Qt::Alignment() : Qt::AlignLeft);
        if (r.field == m_folder)
            grid->addWidget(m_browse, row, 2);
        ++row;
    }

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
    // Counts from 1; an index outside the list selects the first type.
    SetDialogFilterIndex(*this, index);
}

int CWaveBatchConvertDlg::GetFilterIndex() const
{
    return GetDialogFilterIndex(*this);
}

void CWaveBatchConvertDlg::SetInitialDir(const std::string& folder)
{
    // An empty folder leaves the dialog where it is.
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
    // Only the low 16 bits reach the control: 65537 is passed on as 1.
    m_thinOut->SetValue(static_cast<int>(ThinOut & 0xFFFF));
    m_folder->setText(QString::fromStdString(OutputFolder));
    // Clearing first keeps a repeated Start() from listing the formats twice.
    m_format->clear();
    // The three string ids must be consecutive and in the order of the OutputFormat values, since
    // ReadBack() stores the bare list index.
    for (int i = 0; i < 3; ++i)
        m_format->addItem(QString::fromStdString(LoadString(IDS_FORMAT_NAME_FIRST + i)));
    m_format->setCurrentIndex(BatchFormat(OutputFormat));
    FillTimeNotationList(*m_notation, TimeNotation);
}

int CWaveBatchConvertDlg::exec()
{
    // Skipped when the caller ran Start() itself, so changes made on the controls since then
    // survive. The flag is not reset: fields set anew before a second exec() need another Start()
    // to show.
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
    // Cancelling either picker gives an empty string, which leaves the edit as it was.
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
    // Comes before the result is looked at, so the fields hold the choices after Cancel too.
    ReadBack();
    if (result == QDialog::Accepted && !IsThinOutValid(ThinOut)) {
        // The qualified call closes the dialog without coming back into this override. The message
        // follows the closing, and the caller gets Rejected with the refused interval still in
        // ThinOut.
        QFileDialog::done(QDialog::Rejected);
        m_messages.Show(LoadString(IDS_THINOUT_RANGE));
        return;
    }
    QFileDialog::done(result);
}

}  // namespace quon
