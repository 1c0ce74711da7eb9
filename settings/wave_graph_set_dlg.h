#pragma once
// "Waveform Graph Settings" of one time-axis view: the number of graphs, the gauge type and the number of
// Multiple gauges, and on tabs of sixteen channels each channel's show flag, colour, gauge, graph and line
// width (a logic unit's graph and stacking position). Its context menu assigns graphs and colours to every
// channel by rule. Apply and OK write the changed rows into the view and refresh it and the tool windows.
#include "common/color.h"
#include "settings/core/graph_settings.h"
#include "settings/dialog_parts.h"

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;

namespace quon {

class CWaveHeadInfo;
class IWaveView;
class IntSpinEdit;

class CWaveGraphSetDlg : public CGraphSetDlgBase {
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_GAUGE_NUMBER = 1081,
        IDC_APPLY = 1083,
        IDC_GAUGE_FIRST = 1084,
        IDC_GRAPH_FIRST = 1100,
        IDC_TAB = 1330,
        IDC_GAUGE_TYPE = 1336,
        IDC_COLOR_FIRST = 1398,
        IDC_SHOW_FIRST = 1414,
        IDC_GRAPH_COUNT = 1513,
        IDC_UNIT_GRAPH_FIRST = 1542,
        IDC_UNIT_POSITION_FIRST = 1546,
        IDC_WIDTH_FIRST = 1550,
    };

    // The view must have a document.
    CWaveGraphSetDlg(IWaveView& view, QWidget* parent = nullptr);
    ~CWaveGraphSetDlg() override;

    // Without a sink the range message is a message box over the dialog.
    void SetMessageSink(IMessageSink* sink) { messages_ = sink; }

    const GraphSettingRows& Rows() const { return rows_; }
    const std::vector<GraphSetTab>& Tabs() const { return tabs_; }
    QTabBar* TabBar() const { return tabBar_; }
    QComboBox* GraphCountCombo() const { return graphCount_; }
    QComboBox* GaugeTypeCombo() const { return gaugeType_; }
    IntSpinEdit* GaugeNumberEdit() const { return gaugeNumber_; }
    QCheckBox* ShowBox(int line) const { return lines_[static_cast<std::size_t>(line)].show; }
    CColorButton* ColorButton(int line) const { return lines_[static_cast<std::size_t>(line)].colour; }
    QCheckBox* GaugeBox(int line) const { return lines_[static_cast<std::size_t>(line)].gauge; }
    QComboBox* GraphCombo(int line) const { return lines_[static_cast<std::size_t>(line)].graph; }
    QComboBox* WidthCombo(int line) const { return lines_[static_cast<std::size_t>(line)].width; }
    QComboBox* UnitGraphCombo(int unit) const { return unitGraph_[static_cast<std::size_t>(unit)]; }
    QComboBox* UnitPositionCombo(int unit) const { return unitPosition_[static_cast<std::size_t>(unit)]; }

    // The context menu: "Assign &Graph" and "Waveform &Color".
    QMenu* BuildContextMenu();
    // A graph or colour rule by its command id.
    void OnAssignCommand(int id);
protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Line {
        QCheckBox* show = nullptr;
        CColorButton* colour = nullptr;
        QCheckBox* gauge = nullptr;
        QComboBox* graph = nullptr;
        QComboBox* width = nullptr;
    };
    int ChosenGraphCount() const;
    int DataFormat() const;
    const CWaveHeadInfo& Header() const;
    const GraphSetTab* CurrentTab() const;
    GraphSettingRow* RowOfLine(int line, int* kind = nullptr, int* index = nullptr);
    void LoadRows();
    void FillGraphCombos();
    void ShowRow(int line);
    void StoreRow(int line);
    void ShowLines();
    void StoreLines();
    void MarkRowChanged(int line);
    void MarkAllChanged();
    void OnGraphCountChanged();
    void OnGaugeTypeChanged();
    void OnColorClicked(int line);
    void OnUnitComboChanged(int unit, bool position);
    void OnTabChanged(int index);
    void StepTab(int delta);
    void StoreShown() override { StoreLines(); }
    bool ApplySettings() override;

    IWaveView& view_;
    IMessageSink* messages_ = nullptr;
    GraphSettingRows rows_;
    std::vector<GraphSetTab> tabs_;
    int shownTab_ = -1;

    QComboBox* graphCount_ = nullptr;
    QComboBox* gaugeType_ = nullptr;
    IntSpinEdit* gaugeNumber_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    std::array<Line, kGraphSetLines> lines_{};
    std::array<QComboBox*, 4> unitGraph_{};
    std::array<QComboBox*, 4> unitPosition_{};
    std::vector<QLabel*> channelLabels_;
    std::vector<QLabel*> logicLabels_;
};

}  // namespace quon
