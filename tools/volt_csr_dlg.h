#pragma once
// The "Volt Cursor" window: the physical values volt cursors A and B mark on their channels and the
// difference B-A. The user picks each cursor's channel, steps the cursors with the spins, picks the number
// format and copies the values. It works only while a time-axis window is the active child window.
#include "document/tool_dlg_services.h"
#include "platform/command_ids.h"
#include "tools/float_dlg.h"

#include <array>
#include <string>

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace quon {

class CCursorSpin;
class IWaveView;

class CVoltCsrDlg final : public CFloatDlg, public IVoltCsrDlg {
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

    void ClearContents() override;

    void OnCommand(int id);
    QMenu* BuildContextMenu();
    // A spin's proposal (upper arrow -1, lower +1).
    void OnSpinDelta(int id, int delta);
    // The channel list of cursor 0 (A) or 1 (B) changed its selection to `index`.
    void OnChannelSelected(int which, int index);

    // The text of value field 0 A, 1 B, 2 B-A, with "\r\n" between its lines.
    std::string FieldText(int field) const;
    QComboBox* ChannelList(int which) const { return m_channels[which]; }
    int GetValueFormat() const { return m_valueFormat; }
    bool GetShowUnit() const { return m_showUnit != 0; }
    const QString& LastCopiedText() const { return m_lastCopied; }

protected:
    void OnCreateWindow() override;
    void OnCloseWindow() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    IWaveView* ActiveView() const;
    void EnableControls(bool enable);
    void FillChannelList(QComboBox* list, const IWaveView& view);
    void SetField(int field, const std::string& text);

    int m_valueFormat = 0;
    int m_showUnit = 0;
    bool m_cleared = false;
    QString m_lastCopied;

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
