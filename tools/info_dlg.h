#pragma once
// The "Waveform Information" window: what the active recording's header says, on four tabs: its settings,
// its analog and logic channels and, for a joined recording, the files it was joined from.
#include "document/tool_dlg_services.h"
#include "platform/command_ids.h"
#include "tools/float_dlg.h"

#include <QPointer>

#include <array>
#include <string>

class QMenu;
class QTabWidget;

namespace quon {

class CColorListCtrl;
class CQuonDoc;
class IWaveView;

class CInfoDlg final : public CFloatDlg, public IInfoDlg {
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_ANALOG_LIST = 1012,
        IDC_LOGIC_LIST = 1273,
        IDC_STATUS_LIST = 1274,
        IDC_FILE_LIST = 1275,
        IDC_PULSE_LIST = 1276,
        IDC_TAB = 1672,
    };
    enum Tab : int { TabStatus = 0, TabAnalog = 1, TabLogic = 2, TabFile = 3 };

    explicit CInfoDlg(IFloatDlgHost& host, QWidget* parent = nullptr);

    // IInfoDlg
    void UpdateContents(bool force) override;
    void UpdateComments() override;
    void ClearContents() override;

    void OnCommand(int id);
    // The window's context menu: with `cellCopy` "_INFO_CELL_COPY" for the cell under `at` (client
    // coordinates), else "_INFO_COLOR_LIST".
    QMenu* BuildContextMenu(bool cellCopy, QPoint at);
    void SelectTab(int tab);
    int CurrentTab() const;
    CColorListCtrl* List(int tab) const;
    CColorListCtrl* PulseList() const { return m_lists[4]; }
    QTabWidget* Tabs() const { return m_tabs; }
    const QString& LastCopiedText() const { return m_lastCopied; }

protected:
    bool TakesStoredSize() const override { return true; }
    void OnCreateWindow() override;
    void OnCloseWindow() override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The window the lists show: the active time-axis, XY or logging window's view and its recording.
    // `colours` is the time-axis view whose channel colours the swatches take; null for the other kinds.
    struct Source {
        const void* view = nullptr;
        const CQuonDoc* doc = nullptr;
        const IWaveView* colours = nullptr;
    };
    Source FindSource() const;
    void BuildColumns();
    void FillAnalog(const CQuonDoc& doc, const IWaveView* colours);
    void FillLogic(const CQuonDoc& doc, const IWaveView* colours);
    void FillPulse(const CQuonDoc& doc, const IWaveView* colours);
    void FillStatus(const CQuonDoc& doc);
    void FillFiles(const CQuonDoc& doc);
    void SetCaption(const QString& caption);
    bool StepTab(bool forward);

    const CQuonDoc* m_doc = nullptr;
    std::array<int, 11> m_analogWidths{};
    std::array<int, 7> m_pulseWidths{};
    std::array<int, 2> m_logicWidths{};
    std::array<int, 2> m_statusWidths{};
    std::array<int, 3> m_fileWidths{};
    int m_menuRow = -1;
    int m_menuColumn = -1;
    bool m_cleared = false;
    QString m_lastCopied;
    QTabWidget* m_tabs = nullptr;
    // Status, analog, logic, file, pulse.
    std::array<CColorListCtrl*, 5> m_lists{};
};

}  // namespace quon
