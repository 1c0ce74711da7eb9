/*
 * Edits up to kMaxTools external tools through a single set of four line edits that the tabs
 * share. The public arrays hold the texts of every tool, and m_shownTab tells which slot the edits
 * belong to at the moment. The first show builds the tabs and loads one page, so the caller fills
 * the arrays and toolCount before it. From then on a tab change, a picker or the closing of the
 * dialog writes the edits back into their slot.
 */
#include "app/set_tools_dlg.h"

#include "common/file_path.h"
#include "platform/system_helpers.h"
#include "resources/string_table.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace quon {
namespace {

// "Name|pattern|Name|pattern||" as the string table keeps filters, in the file dialog's own form.
QString DialogFilter(const std::string& table)
{
    // "Programs|*.exe;*.com|All|*.*||" splits into six parts, the last two empty, and comes out as
    // "Programs (*.exe *.com);;All (*)".
    const QStringList parts = QString::fromStdString(table).split(QLatin1Char('|'));
    QStringList filters;
    // A name left without a pattern at the end is dropped, and an empty name ends the list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // As a wildcard "*.*" asks for a dot in the name, which programs here often lack. Only a
        // pattern that is exactly this is replaced, not one in a longer list.
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        filters.append(parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

CSetToolsDlg::CSetToolsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Set Tools"));
    setObjectName(QStringLiteral("223"));
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("1150"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1086"));
    m_commandLine = new QLineEdit(this);
    m_commandLine->setObjectName(QStringLiteral("1081"));
    m_parameter = new QLineEdit(this);
    m_parameter->setObjectName(QStringLiteral("1082"));
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("1084"));
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("1085"));
    auto* refer = new QPushButton(QStringLiteral("&Refer..."), this);
    refer->setObjectName(QStringLiteral("1154"));

    auto* grid = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"&Name", m_name}, {"&Command line", m_commandLine}, {"&Parameter", m_parameter}, {"&Folder", m_folder}};
    int row = 0;
    for (const auto& [label, edit] : rows) {
        auto* l = new QLabel(QString::fromLatin1(label), this);
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    // The buttons stand beside the command line and the folder by row number: they must move when
    // the order of rows changes.
    grid->addWidget(browse, 1, 2);
    grid->addWidget(refer, 3, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CSetToolsDlg::OnBrowse);
    connect(refer, &QPushButton::clicked, this, &CSetToolsDlg::OnRefer);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int) {
        // The bar has already moved when this runs, so the old page must be saved before LoadPage
        // overwrites the edits and m_shownTab.
        SavePage();
        LoadPage();
    });
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_tabs), static_cast<QWidget*>(m_name),
                       static_cast<QWidget*>(m_commandLine), static_cast<QWidget*>(m_parameter),
                       static_cast<QWidget*>(m_folder), static_cast<QWidget*>(browse), static_cast<QWidget*>(refer)})
        w->installEventFilter(this);

    // A file already entered wins over the folder as the place where the dialog opens.
    pickProgram = [this](const QString& title, const QString& filter, const QString& file, const QString& folder) {
        return QFileDialog::getOpenFileName(this, title, file.isEmpty() ? folder : file, filter);
    };
    pickFolder = [this](const QString& title, const QString& folder) { return BrowseForFolder(this, title, folder); };
}

void CSetToolsDlg::showEvent(QShowEvent* event)
{
    // Done once: a later show keeps the tabs and edits and reads neither toolCount nor currentTab
    // again.
    if (!m_started) {
        m_started = true;
        // The first tab added becomes current and would signal a page change; blocked, the page is
        // loaded just once, below.
        const QSignalBlocker block(m_tabs);
        // Keeps every tab index inside the arrays: 7 gives five tabs, -1 gives none.
        const int count = std::clamp(toolCount, 0, kMaxTools);
        for (int n = 0; n < count; ++n)
            m_tabs->addTab(QString::fromStdString(FormatString(20040, std::to_string(n + 1))));
        m_tabs->setCurrentIndex(currentTab >= 0 && currentTab < count ? currentTab : 0);
        LoadPage();
    }
    QDialog::showEvent(event);
}

int CSetToolsDlg::PageIndex() const
{
    return m_tabs->currentIndex();
}

void CSetToolsDlg::SavePage()
{
    // Not the bar's current index, which is already the new tab during a change. It is -1 until
    // the first load, so an earlier save leaves the caller's arrays alone.
    const int i = m_shownTab;
    if (i < 0 || i >= kMaxTools)
        return;
    names[i] = m_name->text();
    commandLines[i] = m_commandLine->text();
    parameters[i] = m_parameter->text();
    folders[i] = m_folder->text();
}

void CSetToolsDlg::LoadPage()
{
    const int i = PageIndex();
    m_shownTab = i;
    if (i < 0 || i >= kMaxTools)
        return;
    m_name->setText(names[i]);
    m_commandLine->setText(commandLines[i]);
    m_parameter->setText(parameters[i]);
    m_folder->setText(folders[i]);
}

void CSetToolsDlg::SelectTab(int tab)
{
    // The tab bar's change signal saves the page on show and loads the new one.
    m_tabs->setCurrentIndex(tab);
}

bool CSetToolsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting the ShortcutOverride keeps the key from going to a shortcut, and it then arrives
    // as a KeyPress. Only the latter switches, so one press moves one tab.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            event->accept();
            if (event->type() == QEvent::KeyPress && m_tabs->count() > 0) {
                const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
                const int count = m_tabs->count();
                // Stepping back adds count - 1 so that the sum is never negative: of five tabs, 0
                // goes back to (0 + 4) % 5 = 4, and 4 goes forward to 0.
                SelectTab((m_tabs->currentIndex() + (back ? count - 1 : 1)) % count);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CSetToolsDlg::OnBrowse()
{
    SavePage();
    const QString current = m_commandLine->text();
    const QString folder = QString::fromStdString(GetPathFolder(current.toStdString()));
    const QString chosen = pickProgram(QString::fromStdString(LoadString(20042)), DialogFilter(LoadString(20043)),
                                       current, folder);
    if (chosen.isEmpty())
        return;
    // The choice replaces the whole text, parameters typed after the program included.
    m_commandLine->setText(chosen);
    SavePage();
}

void CSetToolsDlg::OnRefer()
{
    SavePage();
    const QString chosen = pickFolder(QString::fromStdString(LoadString(20041)), m_folder->text());
    if (chosen.isEmpty())
        return;
    m_folder->setText(chosen);
    SavePage();
}

void CSetToolsDlg::done(int result)
{
    // OK and Cancel both end here, so the arrays hold the edits after a Cancel too; only the
    // result tells the caller whether to take them.
    SavePage();
    QDialog::done(result);
}

}  // namespace quon
