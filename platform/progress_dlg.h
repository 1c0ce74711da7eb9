#pragma once
// The "Please wait..." window: two text lines, a bar with its percent and Cancel. It is modeless; while it
// is shown the owner window is disabled, and the running operation keeps it alive by pumping events each
// time it moves the bar. Cancel only raises a flag that the operation fetches.
#include "common/progress_sink.h"
#include "common/progress_state.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quon {

class CProgressDlg : public QDialog, public IProgressSink {
    Q_OBJECT
public:
    CProgressDlg();
    ~CProgressDlg() override;

    // Shows the window for `parent`. Disables the parent's top-level window when it is enabled, and enables
    // it again in DestroyWindow. False when the window is already shown.
    bool Create(QWidget* parent);
    bool IsCreated() const { return m_created; }
    // Hides the window and enables the owner again when Create disabled it.
    void DestroyWindow();
    // Enables the owner again without hiding the window.
    void ReEnableOwner();

    void SetStatusText(const std::string& text) override;
    void SetStatusTextId(int stringId);
    void SetDetailText(const std::string& text) override;
    void SetRange(int lower, int upper) override;
    void SetStep(int step);
    void SetPos(int position) override;
    void OffsetPos(int delta);
    void StepIt() override;
    bool FetchCancel() override { return m_state.FetchCancel(); }
    void PumpMessages() override;

    QString StatusText() const;
    QString DetailText() const;
    QString PercentText() const;
    int BarValue() const;

protected:
    // The Cancel button, Esc and the close box only raise the flag; the window stays.
    void reject() override;
    void accept() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyState();
    void ShowPercent(int position);

    QLabel* m_status;
    QLabel* m_detail;
    QLabel* m_percent;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    ProgressState m_state;
    QPointer<QWidget> m_owner;
    bool m_ownerDisabled = false;
    bool m_created = false;
};

}  // namespace quon
