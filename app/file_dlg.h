#pragma once
// The program's file dialogs: Qt's own file dialog (not the desktop's), so that the open dialog can show
// its header preview and check boxes below the standard controls. Filters come as the string table
// writes them ("text|patterns|...||"); filter indexes count from 1 as the profile keeps them.
#include "app/core/wave_file_preview.h"

#include <QFileDialog>

#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;

namespace quon {

// Flag bits of the dialogs, numbered as the profile-era dialogs numbered them.
inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
inline constexpr unsigned OFN_HIDEREADONLY = 0x4;
inline constexpr unsigned OFN_ALLOWMULTISELECT = 0x200;
inline constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;
inline constexpr unsigned OFN_ENABLESIZING = 0x800000;

class IMessageSink;

class CFileDlg : public QFileDialog {
    Q_OBJECT
public:
    CFileDlg(bool open, const std::string& defExt, const std::string& fileName, unsigned flags,
             const std::string& filter, QWidget* parent);

    void SetFilter(const std::string& filter);
    void SetFilter(int stringId);
    void SetInitialDir(const std::string& folder);
    // The folder the dialog shows, after a run the one the user ended in.
    std::string GetCurrentDir() const;
    int GetFilterIndex() const;
    void SetFilterIndex(int index);
    void SetDefExt(const std::string& extension);
    void SetFileName(const std::string& name);
    void SetFlags(unsigned flags);
    unsigned GetFlags() const { return m_flags; }
    void SetMultiSelectCount(int count);
    // The chosen paths after OK; the first of them, or empty.
    std::vector<std::string> GetPathNames() const;
    std::string GetPathName() const;
    // Where a save dialog tells of a refused file (AcceptsSaveTarget); unset, in a message box over it.
    void SetMessages(IMessageSink* messages) { m_messages = messages; }
    void setVisible(bool visible) override;

protected:
    void accept() override;
    // Adds `widget` below the standard controls, across the dialog.
    void AddBelow(QWidget* widget);

private:
    unsigned m_flags = 0;
    bool m_open;
    IMessageSink* m_messages = nullptr;
};

class CWaveFileLoadDlg final : public CFileDlg {
    Q_OBJECT
public:
    CWaveFileLoadDlg(const std::string& filter, QWidget* parent);

    // Set before the run; the check box is disabled unless synthesis is allowed.
    void SetSynthesisAllowed(bool allowed);
    void SetSynthesizeCheck(int check);
    // After the run: the user's choice (the initial value while the check box was disabled).
    int GetSynthesizeCheck() const;

    std::string GetSelectedPath() const;
    std::string GetSelectedName() const;
    int GetSelectedCount() const;

    const WaveFilePreview& Preview() const { return m_preview; }
    QGroupBox* PreviewBox() const { return m_box; }
    QCheckBox* SynthesizeBox() const { return m_synthesize; }

private:
    void OnSelectionChanged(const QString& path);
    void ShowPreview(const WaveFilePreview& preview);

    QString m_selected;
    WaveFilePreview m_preview;
    QGroupBox* m_box = nullptr;
    std::vector<QLabel*> m_values;
    QCheckBox* m_synthesize = nullptr;
    bool m_synthesisAllowed = false;
    int m_synthesizeCheck = 0;
};

class CTemplateFileDlg final : public CFileDlg {
    Q_OBJECT
public:
    CTemplateFileDlg(const std::string& defExt, const std::string& fileName, const std::string& filter, QWidget* parent);

    void SetAutoLoad(bool on);
    bool GetAutoLoad() const;
    QCheckBox* AutoLoadBox() const { return m_autoLoad; }

private:
    QCheckBox* m_autoLoad = nullptr;
};

}  // namespace quon
