#pragma once
// The "Parameter Calculation" tool window. Calc runs the calculation over every enabled channel of the
// active time-axis view's document (whole record, section or between cursors A and B) behind the progress
// window and lists one row per channel and one column per enabled item; Set edits the view's calculation
// settings. The list copies, sorts and shows its numbers in three formats.
#include "document/tool_dlg_services.h"
#include "platform/command_ids.h"
#include "platform/progress_dlg.h"
#include "tools/core/calc_run.h"
#include "tools/float_dlg.h"

#include <array>
#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace quon {

class CColorListCtrl;
class IToolViewHost;
class IWaveView;

class CCalcDlg final : public CFloatDlg, public ICalcDlg {
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_CALC = 1085,
        IDC_SET = 1130,
        IDC_RANGE_ALL = 1129,
        IDC_RANGE_SELECTION = 1128,
        IDC_RANGE_AB = 1131,
        IDC_LIST = 1677,
        IDC_RANGE_TEXT = 1552,
    };
    enum Range : int { RangeAll = 0, RangeSelection = 1, RangeAb = 2 };

    explicit CCalcDlg(IFloatDlgHost& host, QWidget* parent = nullptr);
    ~CCalcDlg() override;

    // ICalcDlg
    void UpdateContents() override;
    void UpdateRowLabels() override;
    void DocumentClosing(const CQuonDoc& doc) override;

    void ClearContents() override;

    // Calc and Set, as their buttons run them.
    void OnCalc();
    void OnSet();
    void OnCommand(int id);

    // The context menu for a point in the window's coordinates; `keys` are the keys held. Null where none
    // shows.
    QMenu* BuildContextMenu(QPoint pos, Qt::KeyboardModifiers keys, bool keyboard = false);

    // Runs the Set dialog and the dialogs it opens; true on OK. Tests replace it.
    std::function<bool(QDialog& dialog)> runDialog;

    CColorListCtrl* List() const { return m_list; }
    QLabel* RangeLabel() const { return m_rangeText; }
    QPushButton* CalcButton() const { return m_calc; }
    QPushButton* SetButton() const { return m_set; }
    QRadioButton* RangeRadio(int range) const { return m_ranges[static_cast<std::size_t>(range)]; }
    CProgressDlg& Progress() { return m_progress; }
    // Given to every calculation thread this window starts: called on the thread before each block of
    // samples it reads. Tests hold a calculation with it.
    std::function<void(std::uint32_t index)> CalcBlockHook;
    int GetValueFormat() const { return m_valueFormat; }
    const QString& LastCopiedText() const { return m_lastCopied; }

protected:
    bool TakesStoredSize() const override { return true; }
    void OnCreateWindow() override;
    void OnCloseWindow() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    IWaveView* ActiveView() const;
    int CurrentRange() const;
    bool GetCalcRange(const IWaveView& view, std::int64_t& start, std::int64_t& end) const;
    // False when the recording was lost under the run (nothing of it is kept).
    bool CalculateAll();
    void RebuildResultList(bool full);
    void RebuildColumns();
    void StoreColumnWidths();
    void UpdateRangeText(const IWaveView& view);
    CalcResult* ResultOf(int kind, int channel);
    // Marks every result as not calculated.
    void InvalidateResults();
    // Lists nothing, not even the range of a run: the window reads as before any calculation.
    void ShowNoResults();
    std::string RowLabel(const CQuonDoc& doc, int kind, int channel) const;
    void Copy(int id);

    IToolViewHost* m_views = nullptr;
    CProgressDlg m_progress;
    CalcSettings m_settings;
    std::array<CalcResult, kCalcAnalogChannelCount> m_analog{};
    std::array<CalcResult, kCalcPulseChannelCount> m_pulse{};
    std::array<CalcResult, kCalcLogicChannelCount> m_logic{};
    // Compared only: the document whose results are listed (it may be gone).
    const void* m_resultsDoc = nullptr;
    std::array<int, kCalcItemCount> m_columnOfItem{};
    std::array<int, kCalcColumnWidthCount> m_columnWidths{};
    int m_range = RangeAll;
    int m_valueFormat = CalcFormatExponent;
    int m_menuRow = -1;
    int m_menuColumn = -1;
    bool m_firstBuild = true;
    bool m_cleared = false;
    bool m_running = false;
    QString m_lastCopied;

    QPushButton* m_calc;
    QPushButton* m_set;
    std::array<QRadioButton*, 3> m_ranges{};
    CColorListCtrl* m_list;
    QLabel* m_rangeText;
};

}  // namespace quon
