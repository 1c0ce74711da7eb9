#pragma once
// The save dialog of the single-file conversion: the program's file dialog with the conversion options
// beside the file list: thinning interval, time notation, the count of samples that will be written, the
// analog and logic channels to convert and "Open after conversion". With the binary type every option is
// off: an extract copies the stretch as it is.
#include "document/csv_convert_info.h"

#include <QFileDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QWidget;

namespace quon {

class IMessageSink;
class IntSpinEdit;

// The four time notations ("Second", "Date", "Trigger time", "Point") into `list`, `selected` chosen.
void FillTimeNotationList(QComboBox& list, int selected);
// The file dialog's own set-up that the conversion dialogs share: Qt's dialog, filters as the string
// table writes them, 1-based filter indexes, folders.
void SetDialogFilter(QFileDialog& dialog, const std::string& filter);
int GetDialogFilterIndex(const QFileDialog& dialog);
void SetDialogFilterIndex(QFileDialog& dialog, int index);

class CWaveFileSaveDlg final : public QFileDialog {
    Q_OBJECT
public:
    // `messages` tells the user of a thinning interval out of range.
    CWaveFileSaveDlg(IMessageSink& messages, QWidget* parent);

    // The request the caller filled; read back after the run (its choices are there after Cancel too).
    CsvConvertInfo Info;
    // "Open after conversion".
    int OpenAfterConversion = 0;

    void SetFilter(const std::string& filter) { SetDialogFilter(*this, filter); }
    void SetFilterIndex(int index);
    int GetFilterIndex() const { return GetDialogFilterIndex(*this); }
    void SetInitialDir(const std::string& folder);
    std::string GetCurrentDir() const;
    void SetFileName(const std::string& name);
    std::string GetPathName() const;

    // Puts the request on the controls; the caller runs it after filling the request (exec does it too).
    void Start();

    // For tests and the offscreen check of the layout.
    QWidget* OptionsPanel() const { return m_panel; }
    IntSpinEdit* ThinOutEdit() const { return m_thinOut; }
    QLineEdit* ThinOutLineEdit() const;
    QLabel* CountLabel() const { return m_count; }
    QComboBox* TimeNotationList() const { return m_notation; }
    QTabWidget* Tabs() const { return m_tabs; }
    QListWidget* AnalogList() const { return m_analog; }
    QListWidget* LogicList() const { return m_logic; }
    QCheckBox* OpenAfterBox() const { return m_openAfter; }

public slots:
    void done(int result) override;
    int exec() override;

protected:
    void accept() override;

private:
    bool IsBinary() const;
    void OnTypeChanged();
    void EnableOptions();
    void ShowCount();
    void ReadBack();

    IMessageSink& m_messages;
    QWidget* m_panel = nullptr;
    IntSpinEdit* m_thinOut = nullptr;
    QLabel* m_count = nullptr;
    QComboBox* m_notation = nullptr;
    QTabWidget* m_tabs = nullptr;
    QListWidget* m_analog = nullptr;
    QListWidget* m_logic = nullptr;
    QCheckBox* m_openAfter = nullptr;
    bool m_started = false;
};

}  // namespace quon
