#pragma once
// The "Section Cursor" window: the start, end, distance and sample count of the time-axis view's section.
// The spins step the start, the end or both; the context menu of a field moves that end to a cursor, the
// search point, the start, the end or the trigger point of the recording.
#include "document/tool_dlg_services.h"
#include "tools/cursor_dlg.h"

#include <QMenu>
#include <QPointer>

namespace quon {

class IWaveView;

class CRngCsrDlg final : public CCursorDlg, public IRngCsrDlg {
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_COUNT = 1005,
        IDC_FIELD_START = 1006,
        IDC_FIELD_END = 1007,
        IDC_FIELD_DIFF = 1008,
        IDC_SPIN_START = 1009,
        IDC_SPIN_END = 1010,
        IDC_SPIN_BOTH = 1011,
        IDC_ICON_START = 1013,
        IDC_ICON_END = 1015,
        IDC_LABEL_DIFF = 1268,
    };

    explicit CRngCsrDlg(IFloatDlgHost& host, QWidget* parent = nullptr);

    // IRngCsrDlg
    void UpdateContents() override;

    // The "_RNG_CSR" menu for end `target`; null without a cursor view.
    QMenu* BuildContextMenu(int target);
    // The menu the last right click opened, while it exists.
    QMenu* LastMenu() const { return m_lastMenu; }
    int GetMenuTarget() const { return m_menuTarget; }

    // Field 0 start, 1 end, 2 distance, 3 the sample count, with "\r\n" between lines.
    std::string FieldText(int field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ClearCells() override;
    // Moves the end chosen by the menu target (0 start, 1 end).
    void RunCommand(int id) override;
    void StepSpin(int id, int delta) override;

private:
    IWaveView* CursorView() const;
    void SetField(int field, const std::string& text);
    void ApplySection(IWaveView& view, std::int64_t start, std::int64_t end);

    int m_menuTarget = 0;
    QPointer<QMenu> m_lastMenu;
    std::array<QPlainTextEdit*, 3> m_fields{};
    std::array<CCursorSpin*, 3> m_spins{};
    std::array<QLabel*, 2> m_icons{};
    QLabel* m_count = nullptr;
    QLabel* m_diffLabel = nullptr;
};

}  // namespace quon
