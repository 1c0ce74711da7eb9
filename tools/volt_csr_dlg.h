#pragma once
// The "Volt Cursor" window: the physical values volt cursors A and B mark on their channels and the
// difference B-A. The user picks each cursor's channel, steps the cursors with the spins, picks the number
// format and copies the values. It works only while a time-axis window is the active child window.
#include "document/tool_dlg_services.h"
#include "tools/cursor_dlg.h"

class QComboBox;

namespace quon {

class IWaveView;

class CVoltCsrDlg final : public CCursorDlg, public IVoltCsrDlg {
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_CHANNEL_A = 1083,
        IDC_CHANNEL_B = 1092,
        IDC_SPIN_A = 1125,
        IDC_SPIN_B = 1140,
        IDC_SPIN_BA = 1143,
        IDC_FIELD_A = 1198,
        IDC_FIELD_B = 1199,
        IDC_FIELD_BA = 1200,
        IDC_LABEL_A = 1232,
        IDC_LABEL_B = 1233,
        IDC_LABEL_BA = 1234,
        IDC_LABEL_EMPTY = 1235,
        IDC_LABEL_VOLTAGE = 1267,
        IDC_LABEL_TITLE = 1319,
        IDC_LABEL_CH = 1320,
    };

    explicit CVoltCsrDlg(IFloatDlgHost& host, QWidget* parent = nullptr);

    // IVoltCsrDlg
    void UpdateContents() override;
    void UpdateValues() override;

    // The channel list of cursor 0 (A) or 1 (B) changed its selection to `index`.
    void OnChannelSelected(int which, int index);

    // The text of value field 0 A, 1 B, 2 B-A, with "\r\n" between its lines.
    std::string FieldText(int field) const;
    QComboBox* ChannelList(int which) const { return m_channels[which]; }

protected:
    // "Copy", the value forms and "Show Unit"; every item greyed without a time-axis window.
    QMenu* WindowMenu(QPoint global) override;
    void ClearCells() override;
    void RunCommand(int id) override;
    void StepSpin(int id, int delta) override;

private:
    void FillChannelList(QComboBox* list, const IWaveView& view);
    CursorReading Read(const IWaveView& view, int which) const;

    std::array<QLabel*, 3> m_labels{};
    QLabel* m_titleLabel = nullptr;
    QLabel* m_voltageLabel = nullptr;
    QLabel* m_chLabel = nullptr;
    QLabel* m_emptyLabel = nullptr;
    std::array<QPlainTextEdit*, 3> m_fields{};
    std::array<CCursorSpin*, 3> m_spins{};
    std::array<QComboBox*, 2> m_channels{};
};

}  // namespace quon
