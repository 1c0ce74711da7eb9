#pragma once
// The "Time-Axis Cursor" window: positions of time cursors A and B, their distance and the search point,
// each with the frequency of that time, and one row per shown channel with its values there. The user
// types a cursor position (in the data-number notation), steps the cursors with the spins, moves a cursor
// to the search point, picks the number format and copies the contents. The view it works on is the
// active pane of the active time-axis window, looked up afresh for every operation.
#include "document/tool_dlg_services.h"
#include "tools/cursor_dlg.h"

namespace quon {

class CColorListCtrl;
class CQuonDoc;
class IWaveView;

class CCsrDlg final : public CCursorDlg, public ICsrDlg {
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_LIST = 1000,
        IDC_FIELD_A = 1001,
        IDC_FIELD_B = 1002,
        IDC_FIELD_BA = 1003,
        IDC_FIELD_SEARCH = 1004,
        IDC_LABEL_SEARCH = 1076,
        IDC_SPIN_A = 1125,
        IDC_SPIN_B = 1140,
        IDC_SPIN_BA = 1143,
        IDC_LABEL_A = 1157,
        IDC_LABEL_B = 1158,
        IDC_LABEL_BA = 1159,
    };

    explicit CCsrDlg(IFloatDlgHost& host, QWidget* parent = nullptr);

    // ICsrDlg
    void UpdateContents(bool force) override;
    void UpdateValues() override;
    void UpdateRowColors() override;
    void UpdateRowLabels() override;

    // The "_CSR" menu as it would show now (Ctrl: the cell menu for the list cell at `listPos`).
    QMenu* BuildContextMenu(bool cellMenu, QPoint listPos);

    // Ctrl steps A and B by their distance.
    using CCursorDlg::OnSpinDelta;
    void OnSpinDelta(int id, int delta, bool ctrl);
    // Moves cursor 0 (A) or 1 (B) of the cursor view, when it is shown; with update the values follow
    // (and with Shift held the view centres on the position).
    void SetCursorPosition(int which, std::int64_t position, bool update);

    // The text of value field 0 A, 1 B, 2 B-A, 3 Search, with "\r\n" between its lines.
    std::string FieldText(int field) const;
    CColorListCtrl* List() const { return m_list; }
    int GetRecState() const { return m_recState; }
    int GetTimeNotation() const { return m_timeNotation; }

protected:
    bool TakesStoredSize() const override { return true; }
    void OnCreateWindow() override;
    void OnCloseWindow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* WindowMenu(QPoint global) override;
    // The list empties and greys, the fields show "---".
    void ClearCells() override;
    void RunCommand(int id) override;
    void StepSpin(int id, int delta) override;

private:
    void RebuildRows(IWaveView& view, const CQuonDoc& doc);
    void UpdateFields(IWaveView& view, const CQuonDoc& doc);
    void UpdateCells(IWaveView& view, const CQuonDoc& doc);
    std::string RowLabel(const CQuonDoc& doc, int kind, int channel, int mode) const;
    std::string PositionField(const IWaveView& view, const CQuonDoc& doc, std::int64_t index) const;
    void SetField(int field, const std::string& text);
    void ApplyTypedField(int which);
    void Copy(int id);
    // Hands the value format, value mode and unit switch to the print engine.
    void PassValueSettings();

    const IWaveView* m_sourceView = nullptr;
    int m_timeNotation = 0;
    int m_recState = 0;
    std::array<int, 5> m_columnWidths{60, 60, 60, 60, 60};
    int m_menuRow = -1;
    int m_menuColumn = -1;

    std::array<QLabel*, 4> m_labels{};
    std::array<QPlainTextEdit*, 4> m_fields{};
    std::array<CCursorSpin*, 3> m_spins{};
    CColorListCtrl* m_list = nullptr;
};

}  // namespace quon
