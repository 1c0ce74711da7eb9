#pragma once
// The small windows a detail job shows while it runs: "Printing" with the page being printed, and
// "Enhanced-Format Metafile" with the page being saved. Each has Cancel; Esc cancels, and in the metafile
// window so does Enter.
#include "platform/progress_dlg.h"

class QLabel;

namespace quon {

class CPageProgressDlg : public ProgressWindow {
    Q_OBJECT
public:
    // `format` holds one %d for the page number.
    CPageProgressDlg(const QString& title, const QString& format);
    void SetPage(int page);
    QString Text() const;

protected:
    void ApplyState() override {}
    // The window keeps its own title over the one the progress windows share.
    void showEvent(QShowEvent* event) override;

private:
    QString m_title;
    QString m_format;
    QLabel* m_text;
};

// "Printing": the page of a print or PDF job.
class CPrintProgressDlg final : public CPageProgressDlg {
    Q_OBJECT
public:
    CPrintProgressDlg();
};

// "Enhanced-Format Metafile": "Saving page %d". Enter cancels as Cancel does.
class CEmfProgressDlg final : public CPageProgressDlg {
    Q_OBJECT
public:
    CEmfProgressDlg();

protected:
    void accept() override { reject(); }
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quon
