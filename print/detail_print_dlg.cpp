/*
 * Extends the print dialog with a tab that chooses a section of the waveform and its start and end
 * points. LoadSelection takes the stored print settings, builds the choices from them and the
 * cursors, and fills the lists. A choice in a list goes to m_selection first, and ShowSelection
 * then sets the controls from it. Accepting writes the selection into the settings and back to the
 * engine's store.
 */
#include "print/detail_print_dlg.h"

#include "print/print_file_check.h"
#include "print/prt_graph.h"
#include "resources/string_table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quon {
namespace {

// String number of the first section; section i is named by string 28012 + i, so the strings must
// follow the order of the sections.
constexpr int kIdsDisplay = 28012;

}  // namespace

CDetailPrintDlg::CDetailPrintDlg(QPrinter* printer, CPrtGraph& engine, const SelectionCursors& cursors, QWidget* parent,
                                 IMessageSink* messages)
    : QPrintDialog(printer, parent), m_engine(engine), m_cursors(cursors)
{
    setWindowTitle(tr("Waveform Detail Print"));
    setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize |
               QAbstractPrintDialog::PrintToFile);
    auto* tab = new QWidget;
    tab->setObjectName("selectionTab");
    tab->setWindowTitle(tr("Selection"));
    auto* layout = new QVBoxLayout(tab);
    m_group = new QGroupBox(tr("Selection"), tab);
    m_group->setObjectName("selection");
    auto* grid = new QGridLayout(m_group);
    m_section = new QComboBox(m_group);
    m_section->setObjectName("section");
    m_fromLabel = new QLabel(tr("from"), m_group);
    m_start = new QComboBox(m_group);
    m_start->setObjectName("start");
    m_toLabel = new QLabel(tr("to"), m_group);
    m_end = new QComboBox(m_group);
    m_end->setObjectName("end");
    grid->addWidget(m_section, 0, 0, 1, 4);
    grid->addWidget(m_fromLabel, 1, 0);
    grid->addWidget(m_start, 1, 1);
    grid->addWidget(m_toLabel, 1, 2);
    grid->addWidget(m_end, 1, 3);
    layout->addWidget(m_group);
    m_meta = new QPushButton(tr("&Meta files..."), tab);
    m_meta->setObjectName("metaFiles");
    layout->addWidget(m_meta, 0, Qt::AlignLeft);
    layout->addStretch();
    setOptionTabs({tab});

    // `activated` is sent for the user's choice and not for setCurrentIndex, so ShowSelection
    // cannot call back into these handlers.
    connect(m_section, &QComboBox::activated, this, [this](int i) {
        m_selection.SelectSection(i);
        ShowSelection();
    });
    connect(m_start, &QComboBox::activated, this, [this](int i) {
        m_selection.SelectStart(i);
        ShowSelection();
    });
    connect(m_end, &QComboBox::activated, this, [this](int i) {
        m_selection.SelectEnd(i);
        ShowSelection();
    });
    connect(m_meta, &QPushButton::clicked, this, &CDetailPrintDlg::OnMetaFiles);
    CheckPrintFileFirst(*this, messages);
    LoadSelection();
}

void CDetailPrintDlg::SetMetaFilesAllowed(bool allowed) { m_meta->setEnabled(allowed); }

void CDetailPrintDlg::LoadSelection()
{
    m_settings = *m_engine.Core().Store().GetPrintSettings();
    m_selection.Load(m_settings, m_cursors);
    // Clearing and refilling the lists moves their current index; the signals stay blocked until
    // this function ends.
    const QSignalBlocker b1(m_section), b2(m_start), b3(m_end);
    m_section->clear();
    for (int i = 0; i < m_selection.SectionCount(); ++i)
        m_section->addItem(QString::fromStdString(LoadString(kIdsDisplay + i)), i);
    m_start->clear();
    for (const int p : m_selection.StartPoints())
        m_start->addItem(QString::fromLatin1(SelectionPointText(p)), p);
    m_end->clear();
    for (const int p : m_selection.EndPoints())
        m_end->addItem(QString::fromLatin1(SelectionPointText(p)), p);
    ShowSelection();
}

void CDetailPrintDlg::ShowSelection()
{
    // A blocker restores the state it found, so when LoadSelection calls this the lists stay
    // blocked afterwards.
    const QSignalBlocker b1(m_section), b2(m_start), b3(m_end);
    m_section->setCurrentIndex(m_selection.Section());
    m_start->setCurrentIndex(m_selection.Start());
    m_end->setCurrentIndex(m_selection.End());
    m_section->setEnabled(m_selection.SectionEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{m_start, m_end, m_fromLabel, m_toLabel})
        w->setEnabled(m_selection.RangeEnabled());
}

void CDetailPrintDlg::StoreSelection()
{
    // The lists may have been changed by the keyboard without an activation.
    m_selection.SelectSection(m_section->currentIndex());
    m_selection.Store(m_settings);
    m_engine.Core().Store().SetPrintSettings(m_settings);
}

// Without a callback, or with an empty name, the dialog stays open and nothing is stored. The name
// is set before accept() so that the engine has it when the dialog closes.
void CDetailPrintDlg::OnMetaFiles()
{
    if (!m_ask)
        return;
    const std::string name = m_ask(m_proposed);
    if (name.empty())
        return;
    m_engine.SetMetaFileName(name);
    accept();
}

void CDetailPrintDlg::accept()
{
    // Stored before the base class closes the dialog, so the caller finds the new settings in
    // place. The meta file path comes through here too, while cancelling leaves the store as it
    // was.
    StoreSelection();
    QPrintDialog::accept();
}

}  // namespace quon
