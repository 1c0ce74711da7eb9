/*
 * Builds the program's file dialogs on Qt's own file dialog. The base class translates OFN_ flags,
 * filter texts and 1-based filter numbers into Qt settings, and checks a save target before the
 * dialog may close. Two open dialogs derive from it and append their controls under the file list
 * through AddBelow: one shows a header preview that follows the selection and offers a synthesis
 * check box, the other an auto-load check box.
 */
#include "app/file_dlg.h"

#include "app/core/file_filter.h"
#include "common/file_path.h"
#include "platform/column_fit.h"
#include "platform/message_box_sink.h"
#include "platform/save_target_check.h"
#include "platform/text_codec.h"
#include "resources/string_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace quon {
namespace {

// Rows a file list shows at least.
constexpr int kMinListRows = 8;

}  // namespace

CFileDlg::CFileDlg(bool open, const std::string& defExt, const std::string& fileName, unsigned flags,
                   const std::string& filter, QWidget* parent)
    : QFileDialog(parent), m_open(open)
{
    // Comes first, because the child lookups by object name and AddBelow work on the widgets and
    // layout of Qt's own dialog, which a native one does not have.
    setOption(QFileDialog::DontUseNativeDialog);
    // The filter texts name their patterns already ("Template files(.hpt)"); Qt would repeat them.
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Follows setFileMode, since the flags may widen an open dialog to several files; in the other
    // order that choice would be overwritten.
    SetFlags(flags);
    SetDefExt(defExt);
    if (!fileName.empty())
        SetFileName(fileName);
    if (!filter.empty())
        SetFilter(filter);
    // The file list shows its columns whole, sized to their widest texts (sizes, dates), and a useful number
    // of rows whatever is added below it.
    if (auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        KeepFileListFitted(*tree);
        // Each row counts as the font height plus 6 pixels: at a font height of 16 the eight rows
        // take 8 * 22 = 176 pixels, and the header's height is added.
        tree->setMinimumHeight(tree->header()->sizeHint().height() + kMinListRows * (tree->fontMetrics().height() + 6));
    }
    if (auto* list = findChild<QListView*>(QStringLiteral("listView")))
        list->setMinimumHeight(kMinListRows * (list->fontMetrics().height() + 6));
    if (!open)
        SweepListedFolders(*this);
}

void CFileDlg::SetFilter(const std::string& filter)
{
    QStringList filters;
    for (const std::string& f : MakeNameFilters(filter))
        filters << QString::fromStdString(f);
    setNameFilters(filters);
}

// Overridden here because both show() and exec() pass through setVisible.
void CFileDlg::setVisible(bool visible)
{
    // The file types show whole, whatever set them; fitted before the dialog shows, so that it is placed at
    // the width it opens with.
    if (visible)
        if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            FitComboToItems(*types);
    QFileDialog::setVisible(visible);
}

// A refused save target returns without reaching the base class, so the dialog stays open for
// another name. The check runs before Qt's own overwrite question, which belongs to the base
// accept. Its messages go to m_messages when that is set, else to boxes over this dialog.
void CFileDlg::accept()
{
    if (!m_open) {
        MessageBoxSink boxes(this);
        if (!AcceptsSaveTarget(*this, m_messages ? *m_messages : boxes))
            return;
    }
    QFileDialog::accept();
}

void CFileDlg::SetFilter(int stringId)
{
    SetFilter(LoadString(stringId));
}

void CFileDlg::SetInitialDir(const std::string& folder)
{
    if (!folder.empty())
        setDirectory(QString::fromStdString(folder));
}

std::string CFileDlg::GetCurrentDir() const
{
    return directory().absolutePath().toStdString();
}

// The result counts from 1, and 1 is also the answer when nothing matches. A chosen "Template
// files" matches the entry "Template files (*.hpt)"; the " (" in the comparison keeps a name from
// matching a longer one that merely begins with it.
int CFileDlg::GetFilterIndex() const
{
    // With the patterns hidden, Qt may name the chosen filter by its text alone.
    const QString chosen = selectedNameFilter();
    const QStringList filters = nameFilters();
    for (int i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" (")))
            return i + 1;
    return 1;
}

void CFileDlg::SetFilterIndex(int index)
{
    const QStringList filters = nameFilters();
    if (!filters.isEmpty())
        selectNameFilter(filters[FilterPosition(index, static_cast<int>(filters.size()))]);
}

void CFileDlg::SetDefExt(const std::string& extension)
{
    setDefaultSuffix(QString::fromStdString(extension));
}

void CFileDlg::SetFileName(const std::string& name)
{
    selectFile(QString::fromStdString(name));
}

// Replaces the whole flag set, so a caller that wants to add one flag must pass the present ones
// along, as SetMultiSelectCount does.
void CFileDlg::SetFlags(unsigned flags)
{
    // The added controls are laid out for the dialog's own size.
    m_flags = flags & ~OFN_ENABLESIZING;
    // Qt's option is the negative of the flag: without OFN_OVERWRITEPROMPT an existing file is
    // accepted with no question.
    setOption(QFileDialog::DontConfirmOverwrite, (m_flags & OFN_OVERWRITEPROMPT) == 0);
    setOption(QFileDialog::ReadOnly, false);
    if (m_open)
        setFileMode((m_flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

// The count is no limit on the selection; a positive one merely switches multiple selection on,
// and zero or less does not switch it off.
void CFileDlg::SetMultiSelectCount(int count)
{
    if (count > 0)
        SetFlags(m_flags | OFN_ALLOWMULTISELECT);
}

std::vector<std::string> CFileDlg::GetPathNames() const
{
    std::vector<std::string> paths;
    for (const QString& f : selectedFiles())
        paths.push_back(f.toStdString());
    return paths;
}

std::string CFileDlg::GetPathName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

// rowCount() is the first row past the present ones, so widgets appear in the order of the calls,
// each across the full width.
void CFileDlg::AddBelow(QWidget* widget)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(widget, grid->rowCount(), 0, 1, grid->columnCount());
}

// ---- Waveform open dialog ----

namespace {

// Labels of the preview rows, in the order of WaveFilePreview's values after the caption.
const char* const kPreviewLabels[] = {"Title",        "Machine",      "Function",          "Shot",
                                      "(DATA num)",   "Time/DIV",     "(Sampling)",        "Trigger date",
                                      "Trigger time", "Saved CH: Analog 1", "Analog 2",    "Logic"};

}  // namespace

CWaveFileLoadDlg::CWaveFileLoadDlg(const std::string& filter, QWidget* parent)
    : CFileDlg(true, {}, {}, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, parent)
{
    m_box = new QGroupBox(this);
    m_box->setObjectName(QStringLiteral("preview"));
    auto* form = new QFormLayout(m_box);
    // A label's position in m_values is its position in kPreviewLabels; ShowPreview relies on that
    // to pair texts with rows.
    for (const char* label : kPreviewLabels) {
        auto* value = new QLabel(m_box);
        value->setObjectName(QStringLiteral("preview ") + QLatin1String(label));
        form->addRow(QString::fromLatin1(label), value);
        m_values.push_back(value);
    }
    m_synthesize = new QCheckBox(QStringLiteral("Synthesize with displayed waveform file (Max. 8 files)"), this);
    m_synthesize->setEnabled(false);
    AddBelow(m_box);
    AddBelow(m_synthesize);
    // Needs the labels made above; a default preview puts "---" into the eight rows that have that
    // placeholder.
    ShowPreview({});
    connect(this, &QFileDialog::currentChanged, this, &CWaveFileLoadDlg::OnSelectionChanged);
    // The check box's state survives the window.
    connect(this, &QDialog::finished, this, [this] {
        // finished comes after a cancel as well as an accept, so both keep the state. When
        // synthesis is not allowed, the value from SetSynthesizeCheck stays.
        if (m_synthesisAllowed)
            m_synthesizeCheck = m_synthesize->isChecked() ? 1 : 0;
    });
}

void CWaveFileLoadDlg::SetSynthesisAllowed(bool allowed)
{
    m_synthesisAllowed = allowed;
    m_synthesize->setEnabled(allowed);
}

void CWaveFileLoadDlg::SetSynthesizeCheck(int check)
{
    m_synthesizeCheck = check;
    m_synthesize->setChecked(check != 0);
}

// Gives the stored value, not the box itself: a click shows up here once the dialog has finished.
int CWaveFileLoadDlg::GetSynthesizeCheck() const
{
    return m_synthesizeCheck;
}

std::string CWaveFileLoadDlg::GetSelectedPath() const
{
    // With several files selected, the first of them.
    const QStringList files = selectedFiles();
    // Without multiple selection, or with an empty list, the path last reported by currentChanged
    // is used.
    if ((GetFlags() & OFN_ALLOWMULTISELECT) && !files.isEmpty())
        return files.front().toStdString();
    return m_selected.toStdString();
}

std::string CWaveFileLoadDlg::GetSelectedName() const
{
    return QFileInfo(QString::fromStdString(GetSelectedPath())).fileName().toStdString();
}

int CWaveFileLoadDlg::GetSelectedCount() const
{
    if (GetFlags() & OFN_ALLOWMULTISELECT)
        return static_cast<int>(selectedFiles().size());
    return m_selected.isEmpty() ? 0 : 1;
}

void CWaveFileLoadDlg::OnSelectionChanged(const QString& path)
{
    // Set before GetSelectedPath, which may read it. The preview is cleared next, so an empty path
    // leaves no texts of the previous file standing.
    m_selected = path;
    ShowPreview({});
    const std::string selected = GetSelectedPath();
    if (!selected.empty())
        ShowPreview(ReadWaveFilePreview(selected, GetSelectedName()));
}

void CWaveFileLoadDlg::ShowPreview(const WaveFilePreview& p)
{
    m_preview = p;
    m_box->setTitle(QString::fromStdString(p.caption));
    // The order must match kPreviewLabels, as the loop pairs by index: position 4 puts dataCount
    // beside "(DATA num)". A new row needs an entry in both arrays, or the loop would read past
    // the end of this one.
    const std::string* values[] = {&p.title,      &p.machine,  &p.function,    &p.shot,
                                   &p.dataCount,  &p.timePerDiv, &p.sampling,  &p.triggerDate,
                                   &p.triggerTime, &p.analog1, &p.analog2,     &p.logic};
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_values[i]->setText(DecodeText(*values[i]));
}

// ---- Template-file open dialog ----

CTemplateFileDlg::CTemplateFileDlg(const std::string& defExt, const std::string& fileName, const std::string& filter,
                                   QWidget* parent)
    : CFileDlg(true, defExt, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, parent)
{
    // The state lives in the check box alone, so GetAutoLoad has to be asked while the dialog
    // object still exists.
    m_autoLoad = new QCheckBox(QStringLiteral("Auto load this template file."), this);
    AddBelow(m_autoLoad);
}

void CTemplateFileDlg::SetAutoLoad(bool on)
{
    m_autoLoad->setChecked(on);
}

bool CTemplateFileDlg::GetAutoLoad() const
{
    return m_autoLoad->isChecked();
}

}  // namespace quon
