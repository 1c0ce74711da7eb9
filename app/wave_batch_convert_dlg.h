#pragma once
// The batch conversion dialog: the program's open dialog with multiple selection and, below the standard
// controls, the options every chosen file is converted with: thinning interval, output folder, output
// format and time notation.
#include <QFileDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quon {

class IMessageSink;
class IntSpinEdit;

class CWaveBatchConvertDlg final : public QFileDialog {
    Q_OBJECT
public:
    CWaveBatchConvertDlg(IMessageSink& messages, QWidget* parent);

    // The options; the choices are here after the run, after Cancel too.
    std::uint32_t ThinOut = 1;
    std::string OutputFolder;
    int OutputFormat = 0;  // 0 CSV, 1 blank-separated, 2 TAB-separated
    int TimeNotation = 0;

    void SetOkCaption(const std::string& caption);
    void SetFilter(const std::string& filter);
    void SetFilterIndex(int index);
    int GetFilterIndex() const;
    void SetInitialDir(const std::string& folder);
    std::string GetCurrentDir() const;
    // The chosen files in the dialog's order.
    std::vector<std::string> GetPathNames() const;

    // Puts the options on the controls (exec does it too).
    void Start();

    // The folder picker: (owner, title, initial folder) → the folder, empty when cancelled. Null: Qt's.
    std::function<std::string(QWidget*, const std::string&, const std::string&)> browseForFolder;

    IntSpinEdit* ThinOutEdit() const { return m_thinOut; }
    QLineEdit* FolderEdit() const { return m_folder; }
    QPushButton* BrowseButton() const { return m_browse; }
    QComboBox* FormatList() const { return m_format; }
    QComboBox* TimeNotationList() const { return m_notation; }

    void OnBrowse();

public slots:
    void done(int result) override;
    int exec() override;

private:
    void ReadBack();

    IMessageSink& m_messages;
    IntSpinEdit* m_thinOut = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_browse = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_notation = nullptr;
    bool m_started = false;
};

}  // namespace quon
