#pragma once
// The "XY Cursor" window: for the active XY view the time of the trace cursors and the X-axis and Y-axis
// values of cursors A and B and their difference. The user picks the pair each cursor follows, steps the
// cursors with the spins (the Time spins speed up while held), chooses the time notation and the number
// format from the context menu and copies the whole table.
#include "document/tool_dlg_services.h"
#include "tools/cursor_dlg.h"

class QComboBox;

namespace quon {

class IClock;
class IXyView;

class CXyCsrDlg final : public CCursorDlg, public IXyCsrDlg {
    Q_OBJECT
public:
    // Rows of the table and its columns.
    enum Row : int { RowTime = 0, RowX = 1, RowY = 2 };
    enum Column : int { ColA = 0, ColB = 1, ColBA = 2 };
    enum ControlId : int {
        IDC_TIME_PAIR_A = 1083,
        IDC_X_PAIR_A = 1084,
        IDC_Y_PAIR_A = 1085,
        IDC_TIME_PAIR_B = 1092,
        IDC_X_PAIR_B = 1093,
        IDC_Y_PAIR_B = 1094,
        IDC_Y_A = 1203,
        IDC_Y_SPIN_A = 1209,
        IDC_X_A = 1212,
        IDC_CAPTION_A = 1215,
        IDC_X_SPIN_A = 1218,
        IDC_TIME_A = 1221,
        IDC_TIME_SPIN_A = 1224,
        IDC_TIME_LABEL = 1241,
        IDC_X_CH_A = 1309,
        IDC_X_CH_B = 1310,
        IDC_Y_CH_A = 1311,
        IDC_Y_CH_B = 1312,
        IDC_X_LABEL = 1313,
        IDC_Y_LABEL = 1314,
        IDC_GRAPH_LABEL = 1315,
        IDC_EMPTY_LABEL = 1318,
        IDC_CH_LABEL = 1319,
    };

    explicit CXyCsrDlg(IFloatDlgHost& host, QWidget* parent = nullptr);

    // IXyCsrDlg
    void UpdateFromActiveView() override;
    void RefreshValues() override;

    // The user chose `index` in the pair list of `row` (Time, X or Y) and column A or B.
    void OnPairSelected(int row, int column, int index);
    // The clock of the Time spins' acceleration; tests set their own.
    void SetClock(const IClock* clock);

    // A value cell's text, with "\r\n" between its lines.
    std::string FieldText(int row, int column) const;
    QPlainTextEdit* Field(int row, int column) const;
    QComboBox* PairList(int row, int column) const;
    CCursorSpin* Spin(int row, int column) const;
    QLabel* ChannelLabel(int row, int column) const;
    QLabel* RowLabel(int row) const { return m_rowLabels[static_cast<std::size_t>(row)]; }
    int GetTimeNotation() const { return m_timeNotation; }

protected:
    void OnCreateWindow() override;
    void OnCloseWindow() override;
    // The "_XY_CSR" menu; every item greyed without an XY view.
    QMenu* WindowMenu(QPoint global) override;
    void EnableControls(bool enable) override;
    // The empty state: every value "---", the [CH] labels empty, item 0 in the pair lists.
    void ClearCells() override;
    void RunCommand(int id) override;
    // Larger proposals while a Time spin is held.
    void StepSpin(int id, int delta) override;

private:
    IXyView* ActiveView() const;
    // Without a view all grey; otherwise the rows the view's cursor mode uses.
    void EnableForView(const IXyView* view);
    void SelectCursorPairs(const IXyView& view);
    void UpdatePairLabels(const IXyView& view);
    void UpdateTimeValues(const IXyView& view);
    CursorReading ReadAxis(const IXyView& view, int axis, int column) const;
    void ShowValues(const IXyView& view);
    void SetLabel(QLabel* label, const QString& text);
    std::string ChannelLabelText(const IXyView& view, int key) const;
    QString CopyAllText() const;

    int m_timeNotation = 0;
    int m_lastMode = -1;

    std::array<QLabel*, 3> m_captions{};
    std::array<QLabel*, 3> m_rowLabels{};
    std::array<std::array<QPlainTextEdit*, 3>, 3> m_fields{};
    std::array<std::array<CCursorSpin*, 3>, 3> m_spins{};
    std::array<std::array<QComboBox*, 2>, 3> m_pairs{};
    // [CH] labels of the X and Y rows, A and B.
    std::array<std::array<QLabel*, 2>, 2> m_channels{};
    QLabel* m_emptyLabel = nullptr;
    QLabel* m_graphLabel = nullptr;
    QLabel* m_chLabel = nullptr;
};

}  // namespace quon
