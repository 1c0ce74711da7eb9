/*
 * Copies a conversion request, Info, onto the controls of a save dialog and back, and holds the
 * filter helpers that both conversion dialogs use. The caller sets the file types and Info first,
 * then Start() fills the controls. From then on a change of type or interval works the sample
 * count out again from Info's range and the interval's text. accept() may refuse the target and
 * keep the dialog open, while closing goes through done(), which reads the controls back before it
 * settles the result.
 */
#include "app/wave_file_save_dlg.h"

#include "app/core/convert_options.h"
#include "common/message_sink.h"
#include "platform/column_fit.h"
#include "platform/int_spin_edit.h"
#include "platform/save_target_check.h"
#include "resources/string_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace quon {
namespace {

// Filter indexes count from 1, so the type at place n stands for format value n - 1. The filter
// string must list the types in that order for IsBinary() to hold.
constexpr int kBinaryFilterIndex = CsvFormatBinary + 1;

QString Text(int id)
{
    return QString::fromStdString(LoadString(id));
}

// "text|patterns|text|patterns||" as the dialog's name filters "text (patterns)".
QStringList NameFilters(const std::string& filter)
{
    QStringList filters;
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    // Parts are taken in pairs. "CSV|*.CSV|ALL|*.*||" splits into six, the last two empty: i = 0
    // and i = 2 give a filter each, and the empty text at i = 4 ends the loop. A last text without
    // patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        // Qt separates patterns by blanks: "*.MEM;*.REC" becomes "*.MEM *.REC".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

// The extension of the first pattern of the chosen type: a name typed without one gets it.
QString FirstExtension(const QString& nameFilter)
{
    // The last parenthesis opens the patterns, as the text before it may hold some of its own.
    // "CSV (*.CSV)" is cut to "*.CSV)", then "CSV)", then "CSV".
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const QString pattern = nameFilter.mid(open + 1).section(QLatin1Char(' '), 0, 0);
    const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
    QString ext = dot < 0 ? QString() : pattern.mid(dot + 1);
    ext.remove(QLatin1Char(')'));
    // A wildcard is no extension: "ALL (*.*)" comes down to "*" and gives an empty suffix, so
    // nothing is added to a typed name.
    return ext.contains(QLatin1Char('*')) ? QString() : ext;
}

// Lists only the available entries of one set, so a row number is not an entry index. Each item
// therefore carries its index: when entry 1 is left out, row 1 carries 2, and ReadChannelList()
// finds the entry by it.
void FillChannelList(QListWidget& list, const CsvChannelEntry* entries, int count, std::int32_t setIndex)
{
    list.clear();
    for (int i = 0; i < count; ++i) {
        const CsvChannelEntry& e = entries[i];
        if (!e.Available || e.SetIndex != setIndex)
            continue;
        // The list given as parent appends the item and owns it.
        auto* item = new QListWidgetItem(QString::fromLocal8Bit(e.Label.c_str()), &list);
        // Without the selectable flag a row can be ticked but not highlighted.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(e.Selected ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, i);
    }
}

// Entries without a row keep their Selected value, so the choices for other sets and for
// unavailable channels survive.
void ReadChannelList(const QListWidget& list, CsvChannelEntry* entries, int count)
{
    for (int row = 0; row < list.count(); ++row) {
        const QListWidgetItem* item = list.item(row);
        const int i = item->data(Qt::UserRole).toInt();
        if (i >= 0 && i < count)
            entries[i].Selected = item->checkState() == Qt::Checked ? 1 : 0;
    }
}

// A check list of two columns, as many lines as fit.
QListWidget* NewChannelList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setFlow(QListView::TopToBottom);
    // Rows run down and go on in a new column at the list's height; Adjust lays them out again
    // after a resize.
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setGridSize(QSize(120, 18));
    return list;
}

}  // namespace

// The dialogs store the bare list index, so the four string ids must be consecutive and in the
// order of the notation values. A value outside 0 to 3 selects the first.
void FillTimeNotationList(QComboBox& list, int selected)
{
    list.clear();
    for (int i = 0; i < 4; ++i)
        list.addItem(Text(IDS_TIME_NOTATION_FIRST + i));
    list.setCurrentIndex(selected >= 0 && selected < 4 ? selected : 0);
}

void SetDialogFilter(QFileDialog& dialog, const std::string& filter)
{
    dialog.setNameFilters(NameFilters(filter));
}

int GetDialogFilterIndex(const QFileDialog& dialog)
{
    const qsizetype at = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    // A selected filter missing from the list counts as the first type, so the result is never 0.
    return at < 0 ? 1 : static_cast<int>(at) + 1;
}

void SetDialogFilterIndex(QFileDialog& dialog, int index)
{
    const QStringList filters = dialog.nameFilters();
    if (filters.isEmpty())
        return;
    // With three types, 3 selects the last one, while 0 or 4 falls back to the first.
    dialog.selectNameFilter(filters[index >= 1 && index <= filters.size() ? index - 1 : 0]);
}

CWaveFileSaveDlg::CWaveFileSaveDlg(IMessageSink& messages, QWidget* parent)
    : QFileDialog(parent), m_messages(messages)
{
    // Set before the rest, because the list, the type box and the grid used later are those of
    // Qt's own dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Holds until SetFilterIndex() or the user's choice of a type replaces it.
    setDefaultSuffix(QStringLiteral("CSV"));
    // The file list shows its columns whole, sized to their widest texts (sizes, dates), also as the list is
    // filled and the dialog resized.
    if (auto* tree = findChild<QTreeView*>(QStringLiteral("treeView")))
        KeepFileListFitted(*tree);
    SweepListedFolders(*this);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("conversion options"));
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    m_thinOut = new IntSpinEdit(m_panel);
    m_thinOut->SetRange(kThinOutMin, kThinOutMax);
    m_thinOut->setMinimumWidth(m_thinOut->fontMetrics().horizontalAdvance(QStringLiteral("100000")) + 30);
    m_count = new QLabel(m_panel);
    auto* thinRow = new QHBoxLayout;
    thinRow->addWidget(m_thinOut);
    thinRow->addSpacing(10);
    thinRow->addWidget(m_count, 1);
    auto* thinLabel = new QLabel(QStringLiteral("ThinO&ut:"), m_panel);
    thinLabel->setBuddy(m_thinOut);
    form->addRow(thinLabel, thinRow);
    m_notation = new QComboBox(m_panel);
    auto* notationLabel = new QLabel(QStringLiteral("Ti&me Notation:"), m_panel);
    notationLabel->setBuddy(m_notation);
    form->addRow(notationLabel, m_notation);
    column->addLayout(form);

    m_tabs = new QTabWidget(m_panel);
    m_analog = NewChannelList(m_tabs);
    m_logic = NewChannelList(m_tabs);
    m_tabs->addTab(m_analog, Text(IDS_TAB_ANALOG));
    m_tabs->addTab(m_logic, Text(IDS_TAB_LOGIC));
    column->addWidget(m_tabs, 1);
    m_openAfter = new QCheckBox(QStringLiteral("&Open after conversion"), m_panel);
    column->addWidget(m_openAfter);

    // Beside the standard controls, over all their rows.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_panel, 0, grid->columnCount(), grid->rowCount(), 1);

    // filterSelected reports the user's choice, not a type selected by code; for the latter
    // Start() brings options and count into line. Both connections come last, when the widgets
    // their slots touch exist.
    connect(this, &QFileDialog::filterSelected, this, &CWaveFileSaveDlg::OnTypeChanged);
    connect(ThinOutLineEdit(), &QLineEdit::textChanged, this, &CWaveFileSaveDlg::ShowCount);
}

// The edit lies inside the spin control and is found by its type. The constructor connects to it,
// so IntSpinEdit must have its QLineEdit by then.
QLineEdit* CWaveFileSaveDlg::ThinOutLineEdit() const
{
    return m_thinOut->findChild<QLineEdit*>();
}

// Call it after SetFilter(), since the index is looked up in the filters set by then. The suffix
// is set here because OnTypeChanged() does not run for a selection made by code.
void CWaveFileSaveDlg::SetFilterIndex(int index)
{
    SetDialogFilterIndex(*this, index);
    setDefaultSuffix(FirstExtension(selectedNameFilter()));
}

void CWaveFileSaveDlg::SetInitialDir(const std::string& folder)
{
    if (!folder.empty())
        setDirectory(QString::fromStdString(folder));
}

std::string CWaveFileSaveDlg::GetCurrentDir() const
{
    return directory().absolutePath().toStdString();
}

void CWaveFileSaveDlg::SetFileName(const std::string& name)
{
    selectFile(QString::fromStdString(name));
}

// Empty when nothing is selected; the AnyFile mode allows one file, so the first is the whole
// choice.
std::string CWaveFileSaveDlg::GetPathName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

void CWaveFileSaveDlg::Start()
{
    m_started = true;
    // Passes on the low 16 bits only. A change of the text runs ShowCount() at once, so Info's
    // range must already be filled in.
    m_thinOut->SetValue(static_cast<int>(Info.ThinOut & 0xFFFF));
    FillTimeNotationList(*m_notation, Info.TimeNotation);
    FitComboToItems(*m_notation);
    // The file types (the conversion's formats) show whole.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        FitComboToItems(*types);
    // The rows belong to the current Info.SetIndex; after a change of it the lists need another
    // Start().
    FillChannelList(*m_analog, Info.AnalogSelection.data(), kAnalogSlotCount, Info.SetIndex);
    FillChannelList(*m_logic, Info.LogicSelection.data(), kLogicChannelCount, Info.SetIndex);
    m_openAfter->setChecked(OpenAfterConversion != 0);
    m_tabs->setCurrentIndex(0);
    // No signal has come for a type the caller selected, so the enabled state and the count are
    // set here.
    EnableOptions();
    ShowCount();
}

int CWaveFileSaveDlg::exec()
{
    // A caller's own Start() is not repeated, which would put Info's values over changes made on
    // the controls.
    if (!m_started)
        Start();
    return QFileDialog::exec();
}

bool CWaveFileSaveDlg::IsBinary() const
{
    return GetFilterIndex() == kBinaryFilterIndex;
}

void CWaveFileSaveDlg::OnTypeChanged()
{
    setDefaultSuffix(FirstExtension(selectedNameFilter()));
    EnableOptions();
    ShowCount();
}

void CWaveFileSaveDlg::EnableOptions()
{
    // Switching the panel's direct children is enough: a disabled tab control disables both
    // channel lists inside it.
    const bool on = !IsBinary();
    // The count stays readable: it tells what the extract will copy.
    for (QWidget* w : m_panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != m_count)
            w->setEnabled(on);
}

void CWaveFileSaveDlg::ShowCount()
{
    const std::optional<std::int64_t> count = SavedCountForText(
        Info.RangeFirst, Info.RangeLast, Info.PointCount, m_thinOut->text().toStdString(), IsBinary());
    // Without a count the user is told and the label keeps its last text.
    if (!count) {
        m_messages.Show(LoadString(IDS_THINOUT_RANGE));
        return;
    }
    m_count->setText(QString::fromStdString(SavedCountLabel(*count)));
}

// Runs after Cancel too, and reads disabled controls as well, so interval, notation and channels
// come back even with the binary type.
void CWaveFileSaveDlg::ReadBack()
{
    Info.ThinOut = ThinOutFromText(m_thinOut->text().toStdString());
    OpenAfterConversion = m_openAfter->isChecked() ? 1 : 0;
    Info.TimeNotation = m_notation->currentIndex();
    ReadChannelList(*m_analog, Info.AnalogSelection.data(), kAnalogSlotCount);
    ReadChannelList(*m_logic, Info.LogicSelection.data(), kLogicChannelCount);
}

void CWaveFileSaveDlg::accept()
{
    // A refused target leaves the dialog open with nothing read back; otherwise the base class
    // goes on to done().
    if (AcceptsSaveTarget(*this, m_messages))
        QFileDialog::accept();
}

void CWaveFileSaveDlg::done(int result)
{
    ReadBack();
    if (result == QDialog::Accepted) {
        // Filled for an accepted run only, but ahead of the interval check, so it is set even when
        // that check turns the result into Rejected.
        Info.OutputPath = GetPathName();
        if (!IsThinOutValid(Info.ThinOut)) {
            // The base class's done() closes the dialog without re-entering this override; the
            // message comes after it, and the user has to open the dialog again to correct the
            // interval.
            QFileDialog::done(QDialog::Rejected);
            m_messages.Show(LoadString(IDS_THINOUT_RANGE));
            return;
        }
    }
    QFileDialog::done(result);
}

}  // namespace quon
