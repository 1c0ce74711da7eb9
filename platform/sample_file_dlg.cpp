/*
 * Lets the user pick one of a fixed table of sample recordings. FillList adds a row for each table
 * entry that IsSample finds on disk; OnOK turns the selected row back into a table index, tests
 * the file again and closes the dialog with its path.
 */
#include "platform/sample_file_dlg.h"

#include "common/file_path.h"
#include "platform/list_ctrl_ex.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace quon {

// Sizes are in bytes and must match the delivered files exactly, or IsSample leaves the entry out.
const SampleFileRecord CSampleFileDlg::kSamples[kSampleCount] = {
    {"SAMPLE1.MEM", 26010, 9476},   {"SAMPLE2.MEM", 26011, 107178},   {"SAMPLE3.REC", 26012, 857185},
    {"SAMPLE4.MEM", 26013, 168448}, {"SAMPLE5.MEM", 26014, 708228}, {"SAMPLE6.MEM", 26015, 80007680},
};

CSampleFileDlg::CSampleFileDlg(QWidget* parent, const std::string& programFolder)
    : QDialog(parent),
      m_sampleFolder((programFolder.empty() ? GetProgramFolder() : programFolder) + "WAVE/"),
      m_list(new CListCtrlEx),
      m_ok(new QPushButton(tr("OK"))),
      m_cancel(new QPushButton(tr("Cancel")))
{
    setWindowTitle("Open sample waveform file");
    m_list->SetGridLines(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setMinimumSize(370, 160);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // The widgets were made without a parent; this layout gives them to the dialog, which then
    // owns them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CSampleFileDlg::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CSampleFileDlg::OnOK);

    FillList();
}

bool CSampleFileDlg::IsSample(int record) const
{
    // The index is not checked here: both callers keep it within the table.
    const std::string path = m_sampleFolder + kSamples[record].fileName;
    if (!FileExists(path))
        return false;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && static_cast<long long>(size) == kSamples[record].size;
}

void CSampleFileDlg::FillList()
{
    m_list->InsertColumn(0, 26000, Qt::AlignLeft, 40);
    m_list->InsertColumn(1, 26001, Qt::AlignHCenter, 120);
    m_list->InsertColumn(2, 26002, Qt::AlignLeft, 200);

    int rows = 0;
    for (int i = 0; i < kSampleCount; ++i) {
        if (!IsSample(i))
            continue;
        // Rows close up over absent samples, so each carries its table index: without SAMPLE2.MEM,
        // SAMPLE3.REC is row 1, numbered "2", with index 2.
        const int row = m_list->InsertItem(rows, QString::number(rows + 1), i);
        m_list->SetItemText(row, 1, QString::fromLatin1(kSamples[i].fileName));
        m_list->SetItemText(row, 2, kSamples[i].descriptionId);
        ++rows;
    }
    m_ok->setEnabled(rows > 0);
}

void CSampleFileDlg::OnOK()
{
    const int row = m_list->GetFirstSelectedRow();
    if (row < 0)
        return;
    const int record = m_list->GetItemData(row).toInt();
    if (record < 0 || record >= kSampleCount)
        return;
    // The file may have changed since the list was filled. The dialog is accepted even then, so
    // the caller must test for an empty path.
    m_chosenPath = IsSample(record) ? m_sampleFolder + kSamples[record].fileName : std::string();
    accept();
}

}  // namespace quon
