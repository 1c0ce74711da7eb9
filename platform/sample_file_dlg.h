#pragma once
// "Open sample waveform file": lists the sample recordings delivered in the program's "WAVE" folder
// and gives the full path of the one the user picks.
#include <QDialog>

#include <string>

class QPushButton;

namespace quon {

class CListCtrlEx;

struct SampleFileRecord {
    const char* fileName;
    int descriptionId;
    long long size;
};

class CSampleFileDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSampleCount = 6;
    static const SampleFileRecord kSamples[kSampleCount];

    // `programFolder` (with its trailing "/") defaults to the running program's folder.
    explicit CSampleFileDlg(QWidget* parent = nullptr, const std::string& programFolder = {});

    // After acceptance: the picked file's full path, or empty when it no longer is the sample it was.
    const std::string& GetChosenPath() const { return m_chosenPath; }
    const std::string& GetSampleFolder() const { return m_sampleFolder; }
    CListCtrlEx* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void FillList();
    void OnOK();
    bool IsSample(int record) const;

    std::string m_sampleFolder;
    std::string m_chosenPath;
    CListCtrlEx* m_list;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace quon
