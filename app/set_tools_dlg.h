#pragma once
// "Set Tools": one tab per external tool, each with a name, a command line (the program), parameters and
// a working folder. The caller fills the arrays and the tab to show first, and on OK takes the arrays back.
#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QLineEdit;
class QTabBar;

namespace quon {

class CSetToolsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxTools = 5;

    explicit CSetToolsDlg(QWidget* parent = nullptr);

    int toolCount = kMaxTools;
    std::array<QString, kMaxTools> names;
    std::array<QString, kMaxTools> commandLines;
    std::array<QString, kMaxTools> parameters;
    std::array<QString, kMaxTools> folders;
    // The tab shown first; a value outside the tabs shows the first.
    int currentTab = 0;

    QTabBar* Tabs() const { return m_tabs; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* CommandLineEdit() const { return m_commandLine; }
    QLineEdit* ParameterEdit() const { return m_parameter; }
    QLineEdit* FolderEdit() const { return m_folder; }

    // Runs the program picker and the folder picker; tests replace them. Empty: cancelled.
    std::function<QString(const QString& title, const QString& filter, const QString& initialFile,
                          const QString& initialFolder)>
        pickProgram;
    std::function<QString(const QString& title, const QString& initialFolder)> pickFolder;

    void OnBrowse();
    void OnRefer();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SavePage();
    void LoadPage();
    void SelectTab(int tab);
    int PageIndex() const;

    QTabBar* m_tabs;
    QLineEdit* m_name;
    QLineEdit* m_commandLine;
    QLineEdit* m_parameter;
    QLineEdit* m_folder;
    bool m_started = false;
    int m_shownTab = -1;
};

}  // namespace quon
