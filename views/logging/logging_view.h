#pragma once
// The logging view: a recording as a table of one row per kept sample, with a time column and a column
// per shown channel, following a reference time-axis window (its rows span that window's displayed range,
// its icons mark that window's cursors, section, search point and triggers). It keeps its settings in
// profile section "Logging".
#include "document/quon_doc.h"
#include "platform/command_ids.h"
#include "platform/tab_view.h"
#include "ports/child_frame.h"
#include "ports/xy_view_services.h"
#include "print/logging_print.h"
#include "views/logging/core/logging_cells.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QDialog;
class QMenu;

namespace quon {

class CLoggingChildFrame;
class CLoggingListCtrl;
class IWaveView;

class CLoggingView final : public CTabView, public ILoggingView, public IDocView, public ILoggingPrintClient {
    Q_OBJECT
public:
    CLoggingView(IFrameHost& host, IDocumentHost* docHost, CQuonDoc& doc, CLoggingChildFrame* frame);
    ~CLoggingView() override;

    // The first set-up; `activeFrame` is the window that was active when this one was asked for: a
    // time-axis window of the same document becomes the reference.
    void OnInitialUpdate(QMdiSubWindow* activeFrame);

    // ---- ILoggingView / IDocView
    void RepaintNow() override;
    void UpdateCursorRow(int cursor) override;
    void UpdateSectionRows(int k) override;
    void UpdateColumnTitles() override;
    void RedrawAllItems() override;
    void SyncScrollTo(std::int64_t index) override;
    std::int64_t GetSectionStart() const override;
    std::int64_t GetSectionEnd() const override;
    ViewRecordRange GetRecordRange() const override;
    void ResetList() override;
    void RebuildColumns() override;
    int GetDocViewKind() const override { return DocViewLogging; }
    const void* GetParentFrame() const override { return frame_; }
    bool IsActivePane() const override { return true; }

    // ---- The view's own operations
    IWaveView* GetReferenceWaveView() override;
    CQuonDoc* GetDocument() const override { return &doc_; }
    QMdiSubWindow* ReferenceFrame() const { return reference_; }
    // False (message 15231 shown, the frame asked to close) when the list refuses the row count.
    bool ResetItemCount();
    void BuildColumns();
    void CalcSectionRows();
    void AskThinOutInterval(int k);
    void CopySelection();
    std::string FormatValue(double value) const { return FormatLoggingValue(value, valFormat_); }
    void OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    QAction* Action(int id) const;
    // The context menu: _LOGGING_ without Ctrl (or with Ctrl and Shift), "&Copy Cell" with Ctrl only.
    QMenu* ContextMenu(const QPoint& globalPos, Qt::KeyboardModifiers keys, bool exec);
    QMenu* ReferenceMenu(bool exec);

    // ---- Printing through the print engine's logging print
    void SetLoggingPrint(CLoggingPrint* print) { print_ = print; }
    CLoggingPrint* LoggingPrint() const { return print_; }
    // The print dialog (through runDialog), then the table's pages to the printer or the PDF with the
    // "Printing" window; Cancel or Esc stops the job and nothing is handed on.
    void FilePrint() override;
    // The page-by-page preview; its "&Print..." closes it and the settings window, then prints.
    void FilePrintPreview() override;
    // What the printout takes of this window now.
    LoggingPrintView MakeLoggingPrintView() const;

    CLoggingListCtrl* List() const { return list_; }
    const std::vector<LoggingColumn>& Columns() const { return columns_; }
    const LoggingRowRange& Rows() const { return range_; }
    LoggingShowFlags& ShowFlags() { return flags_; }
    int TimeAxis() const { return timeAxis_; }
    int Interval() const { return logging_; }
    int LoggingIndex() const { return loggingIndex_; }
    int DivClass() const { return divClass_; }
    bool IsMean() const { return mean_; }
    int RecState() const { return recState_; }
    int ValFormat() const { return valFormat_; }
    bool IconShow() const { return iconShow_; }
    bool Trace() const { return trace_; }
    // The rows' texts come from here instead of the document's reader (tests count the reads).
    void SetRowSource(ILoggingRowSource* source);
    ILoggingRowSource* RowSource() const;

    // Dialogs run through here; tests answer them. Null: exec.
    std::function<bool(QDialog&)> runDialog;
    // Where the "Show CH" dialog goes: the toolbar's button, in screen coordinates.
    std::function<QRect(int index)> toolButtonRect;
    QMenu* LastMenu() const { return lastMenu_; }

signals:
    void commandStateChanged();

protected:
    void OnSelChange() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadSettings();
    void SaveSettings();
    void StoreColumnWidths();
    void TakeShowFlags();
    void CreateActions();
    void ApplyThinning(int interval);
    void OnListScrolled();
    void OnShowChannels();
    void OnReferenceWindow(int id);
    void MoveCursorToRow(int id);
    void SearchCursor(int id);
    void ScrollToTrigger(bool post);
    void CopyCell();
    void RefreshReferenceText();
    LoggingRowMarks Marks();
    int RowIconOf(std::int64_t row);
    bool RunDialog(QDialog& dialog);
    std::vector<QMdiSubWindow*> DocumentWaveFrames() const;
    std::int64_t TriggerRow(bool post) const;

    void ShowPrintError();
    void OnPrintSettings();

    IFrameHost& host_;
    IDocumentHost* docHost_;
    CLoggingPrint* print_ = nullptr;
    CQuonDoc& doc_;
    CLoggingChildFrame* frame_;
    CLoggingListCtrl* list_ = nullptr;
    CLoggingCellReader reader_;
    ILoggingRowSource* rowSource_ = nullptr;
    QPointer<QMdiSubWindow> reference_;
    bool hasReference_ = false;  // until the view finds its reference window gone
    std::vector<QPointer<QMdiSubWindow>> referenceList_;
    std::map<int, QAction*> actions_;
    QMenu* lastMenu_ = nullptr;

    int timeAxis_ = 0;
    int timeAxisBackup_ = -1;
    bool trace_ = false;
    int logging_ = 0;
    int loggingIndex_ = 0;
    bool iconShow_ = true;
    int recState_ = 0;
    int valFormat_ = 0;
    int divClass_ = 0;
    bool mean_ = false;
    bool takeShowFlags_ = true;
    bool initialized_ = false;
    LoggingRowRange range_;
    std::array<std::int64_t, 4> cursorRows_{-1, -1, -1, -1};
    std::int64_t contextRow_ = -1;
    int contextColumn_ = -1;
    std::int64_t lastSyncTop_ = -1;
    LoggingShowFlags flags_;
    std::vector<LoggingColumn> columns_;
    int timeCol_ = 100;
    std::array<int, 544> anaCol_{};
    std::array<int, 32> pulCol_{};
    std::array<int, 256> logCol_{};
    // The marks of the rows being painted, gathered once per paint.
    LoggingRowMarks marks_;
    bool marksValid_ = false;
};

}  // namespace quon
