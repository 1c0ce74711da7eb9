#pragma once
// The "Please wait..." windows. They are modeless; while one is shown the owner window is disabled, and the
// running operation keeps it alive by pumping events each time it moves a bar. Cancel only raises a flag
// that the operation fetches.
#include "common/progress_sink.h"
#include "common/progress_state.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace quon {

// What both progress windows share: showing for an owner that stays disabled meanwhile, the Cancel flag
// and event pumping.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    ~ProgressWindow() override;

    // Shows the window for `parent`. Disables the parent's top-level window when it is enabled, and enables
    // it again in DestroyWindow. False when the window is already shown.
    bool Create(QWidget* parent);
    bool IsCreated() const { return m_created; }
    // Hides the window and enables the owner again when Create disabled it.
    void DestroyWindow();
    // Enables the owner again without hiding the window.
    void ReEnableOwner();

    // Whether Cancel was pressed since the last call; clears the flag. Always true once the program is
    // ended from outside. A shown window counts as long work, which the end waits for.
    bool FetchCancel();
    void PumpMessages();

protected:
    ProgressWindow();
    // Puts the stored ranges and steps on the bars, each at its lower bound; runs when the window is shown.
    virtual void ApplyState() = 0;
    // The Cancel button, centred at the end of `layout`; clicking it raises the flag.
    void AddCancelButton(QVBoxLayout& layout);

    // The Cancel button, Esc and the close box only raise the flag; the window stays.
    void reject() override { m_cancelled = true; }
    void accept() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    bool m_ownerDisabled = false;
    bool m_created = false;
    bool m_cancelled = false;
};

// Two text lines, one bar with its percent, and Cancel.
class CProgressDlg : public ProgressWindow, public IProgressSink {
    Q_OBJECT
public:
    CProgressDlg();

    void SetStatusText(const std::string& text) override;
    void SetStatusTextId(int stringId);
    void SetDetailText(const std::string& text) override;
    void SetRange(int lower, int upper) override;
    void SetStep(int step);
    void SetPos(int position) override;
    void OffsetPos(int delta);
    void StepIt() override;
    bool FetchCancel() override { return ProgressWindow::FetchCancel(); }
    void PumpMessages() override { ProgressWindow::PumpMessages(); }

    QString StatusText() const;
    QString DetailText() const;
    QString PercentText() const;
    int BarValue() const;

protected:
    void ApplyState() override;

private:
    void ShowPercent(int position);
    void FitTexts();

    QLabel* m_status;
    QLabel* m_detail;
    QLabel* m_percent;
    QProgressBar* m_bar;
    ProgressState m_state;
};

// Shows a progress window application-modal for the life of the object, so that nothing closes the
// document or switches the window while a worker thread reads the recording.
class ProgressShown {
public:
    ProgressShown(CProgressDlg& progress, QWidget* owner) : m_progress(progress)
    {
        m_progress.setWindowModality(Qt::ApplicationModal);
        m_progress.Create(owner);
    }
    ~ProgressShown() { m_progress.DestroyWindow(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    CProgressDlg& m_progress;
};

// A list above two bars, each with a text line of its own; no percent texts. Operations on a bar index
// other than 0 and 1 do nothing.
class CDualProgressDlg : public ProgressWindow {
    Q_OBJECT
public:
    static constexpr int kBars = 2;

    CDualProgressDlg();

    void SetText(int bar, const std::string& text);
    void SetTextId(int bar, int stringId);
    void SetRange(int bar, int lower, int upper);
    void SetStep(int bar, int step);
    void SetPos(int bar, int position);
    void OffsetPos(int bar, int delta);
    void StepIt(int bar);

    QString Text(int bar) const;
    int BarValue(int bar) const;

protected:
    void ApplyState() override;

private:
    struct Bar {
        QLabel* text = nullptr;
        QProgressBar* bar = nullptr;
        ProgressState state;
    };
    Bar* BarAt(int bar);
    void ShowBar(Bar& b);

    std::array<Bar, kBars> m_bars;
};

}  // namespace quon
