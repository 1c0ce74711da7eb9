#pragma once
// The "Waveform Control" window: every channel of the active time-axis view, or the 16 XY pairs of the
// active XY view as an X and a Y row each, with a check box (shown), a colour swatch and the channel's graph
// and vertical scale; beside the list, the channel display page of the selected channel.
#include "common/color.h"
#include "document/tool_dlg_services.h"
#include "platform/command_ids.h"
#include "tools/float_dlg.h"

#include <array>
#include <functional>

class QContextMenuEvent;
class QGroupBox;
class QMenu;
class QStackedLayout;

namespace quon {

class CChSetWavePage;
class CColorListCtrl;
class CQuonDoc;
class CWaveHeadInfo;
class IToolViewHost;
class IWaveBaseView;
class IWaveView;
class IXyView;

class CChSetDlg final : public CFloatDlg, public IChSetDlg {
    Q_OBJECT
public:
    enum ControlId : int { IDC_CHANNEL_LIST = 1097, IDC_XY_LIST = 1258, IDC_GROUP = 1556 };
    static constexpr int kChannelColumns = 7;
    static constexpr int kXyColumns = 8;

    explicit CChSetDlg(IFloatDlgHost& host, QWidget* parent = nullptr);
    ~CChSetDlg() override;

    // IChSetDlg
    void UpdateChannelList(bool rebuild) override;
    void RefreshWaveRows() override;
    void RefreshXyRows() override;
    void RefreshWavePage() override;
    void SelectAnalogRow(int channel) override { SelectChannelRow(0, channel); }
    void SelectPulseRow(int channel) override { SelectChannelRow(2, channel); }
    void SelectLogicRow(int channel) override { SelectChannelRow(1, channel); }
    void SelectXyRow(int pair) override;

    // One row rewritten (kind 0 analog, 1 logic, 2 pulse) while a time-axis view is active.
    void UpdateChannelRow(int kind, int channel);
    // Both rows of every pair whose axis is fed by the channel, while an XY view is active.
    void UpdateXyRowsOfChannel(int kind, int channel);
    void UpdateXyRow(int pair, int axis);

    void ClearContents() override;
    void RestoreFocus() override;

    // The views and document the window works on, looked up afresh each time.
    IWaveView* WaveView() const;
    IXyView* XyView() const;
    IWaveBaseView* ActiveView() const;
    CQuonDoc* Document() const;
    // RefreshView and RefreshSiblingViews of the active view with the hint.
    void UpdateTargetView(int hint);
    // The volt cursor and XY cursor windows take the new values.
    void RefreshCursorWindows();
    // After an Invert: also the time-axis cursor and information windows.
    void RefreshWindowsAfterInvert();
    // A warning in the program's message box.
    void ShowMessage(const std::string& text);

    int GetExp() const { return m_exp; }
    void SetExp(int exp);
    // "&Floating-point" or "&Exponential": the values of Variable-mode rows and of the page in that form.
    void OnNumberFormat(int id);
    // ---- The lists' context menus and their commands, on the first selected row of the list shown ----
    // The channel list's menu for its first selected row; null without a time-axis view or a selection.
    QMenu* BuildChannelListMenu();
    // The XY list's menu; null without an XY view or a selection.
    QMenu* BuildXyListMenu();
    // A command of the menus by its id; false for an id that is none of them.
    bool OnListCommand(int id);
    void OnCopyChSettings();
    void OnPasteChSettings();
    void OnEditComment();
    void SetGraphOfSelection(int graph);
    void SetLogicPosition(int position);
    void OnXySourceAnalog(int channel);
    void OnXySourcePulse(int channel);
    // Brings the selected analog channel or XY pair to the top of the drawing order.
    void OnListDoubleClicked(CColorListCtrl* list);
    int GetPasteSource() const { return m_pasteSource; }
    int GetPasteKind() const { return m_pasteKind; }

    CColorListCtrl* ChannelList() const { return m_channelList; }
    CColorListCtrl* XyList() const { return m_xyList; }
    CChSetWavePage* Page() const { return m_page; }
    QGroupBox* Group() const { return m_group; }
    bool IsCleared() const { return m_cleared; }

    // The colour dialog; tests replace it.
    std::function<bool(ColorRef& colour, QWidget* parent)> pickColor;

protected:
    void OnCreateWindow() override;
    void OnCloseWindow() override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SelectChannelRow(int kind, int channel);
    int FindChannelRow(int kind, int channel) const;
    void SelectRow(CColorListCtrl* list, int row);
    void RebuildWaveRows(IWaveView& view);
    void RebuildXyRows(IXyView& view);
    void WriteWaveRow(int row, IWaveView& view, const CWaveHeadInfo& head);
    void WriteXyRow(int row, IXyView& view, const CWaveHeadInfo& head);
    void SetCell(CColorListCtrl* list, int row, int column, const std::string& text);
    void SetCheck(CColorListCtrl* list, int row, bool checked);
    void SetColor(CColorListCtrl* list, int row, ColorRef colour);
    void ApplyColumnWidths();

    void OnListCheckChanged(CColorListCtrl* list, int row);
    void OnListSwatchClicked(CColorListCtrl* list, int row);
    void OnListRowSelected(CColorListCtrl* list, int row);
    void OnLabelEditEnded(int row, const QString& text, bool confirmed);
    // Shows the channel list or the XY list in the place both share.
    void ShowList(CColorListCtrl* list);
    // The menu "_INFO_CH_SET_LIST_" as the resource holds it, its items' commands going to this window.
    QMenu* NewListMenu();
    // The key of an XY axis's source channel: kind (0 analog, 2 pulse) << 16 | channel.
    int XyAxisKey(IXyView& view, int row) const;
    // Whether the selected row's comment may be edited; fills the header, kind and id.
    bool CanEditComment(int row, int* kind, int* id) const;
    void PasteDisplaySettings(IWaveBaseView& view, int kind, int from, int to);

    IToolViewHost* m_views = nullptr;
    CChSetWavePage* m_page = nullptr;
    QGroupBox* m_group = nullptr;
    CColorListCtrl* m_channelList = nullptr;
    CColorListCtrl* m_xyList = nullptr;
    QStackedLayout* m_lists = nullptr;
    std::array<int, kChannelColumns> m_widths{};
    std::array<int, kXyColumns> m_xyWidths{};
    int m_exp = 1;
    bool m_checkNotify = true;
    int m_pasteSource = -1;
    int m_pasteKind = 0;
    bool m_cleared = false;
};

}  // namespace quon
