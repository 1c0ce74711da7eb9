#pragma once
// "XY Graph Settings" of one XY view: the divide layout, the X and Y gauge types with their Multiple
// counts, the second (dual) Y gauge, and the sixteen pairs of the page: shown, colour, X and Y channel
// with their gauge flags, style, graph and line width. Apply writes the changed rows into the view and
// keeps the dialog open; OK applies and closes.
#include "common/color.h"
#include "settings/dialog_parts.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace quon {

class IXyView;
class IntSpinEdit;

class CXyGraphSetDlg : public CGraphSetDlgBase {
    Q_OBJECT
public:
    static constexpr int kRows = 16;
    enum ControlId : int {
        IDC_APPLY = 3,
        IDC_Y_COUNT = 1083,
        IDC_X_CHANNEL_FIRST = 1092,
        IDC_Y_CHANNEL_FIRST = 1108,
        IDC_X_TYPE = 1339,
        IDC_Y_TYPE = 1340,
        IDC_X_COUNT = 1341,
        IDC_DUAL = 1343,
        IDC_SHOW_FIRST = 1415,
        IDC_COLOR_FIRST = 1431,
        IDC_ALL = 1447,
        IDC_X_GAUGE_FIRST = 1448,
        IDC_Y_GAUGE_FIRST = 1464,
        IDC_STYLE_FIRST = 1480,
        IDC_GRAPH_FIRST = 1496,
        IDC_LAYOUT = 1512,
        IDC_WIDTH_FIRST = 1551,
    };
    // Item data of an offered pulse channel: this flag with the channel number.
    static constexpr int kPulseData = 0x10000;

    // The view must have a document.
    explicit CXyGraphSetDlg(IXyView& view, QWidget* parent = nullptr);
    ~CXyGraphSetDlg() override;

    // Without a sink the range message is a message box over the dialog.
    void SetMessageSink(IMessageSink* sink) { messages_ = sink; }

    QComboBox* LayoutCombo() const { return layout_; }
    QComboBox* TypeCombo(bool y) const { return y ? yType_ : xType_; }
    IntSpinEdit* CountEdit(bool y) const { return y ? yCount_ : xCount_; }
    QCheckBox* DualBox() const { return dual_; }
    QCheckBox* AllBox() const { return all_; }
    QCheckBox* ShowBox(int row) const { return rows_[static_cast<std::size_t>(row)].show; }
    CColorButton* ColorButton(int row) const { return rows_[static_cast<std::size_t>(row)].colour; }
    QComboBox* ChannelCombo(int row, int axis) const { return rows_[static_cast<std::size_t>(row)].channel[axis ? 1 : 0]; }
    QCheckBox* GaugeBox(int row, int axis) const { return rows_[static_cast<std::size_t>(row)].gauge[axis ? 1 : 0]; }
    QComboBox* StyleCombo(int row) const { return rows_[static_cast<std::size_t>(row)].style; }
    QComboBox* GraphCombo(int row) const { return rows_[static_cast<std::size_t>(row)].graph; }
    QComboBox* WidthCombo(int row) const { return rows_[static_cast<std::size_t>(row)].width; }
    bool IsRowChanged(int row) const { return rows_[static_cast<std::size_t>(row)].changed; }

private:
    struct Row {
        QCheckBox* show = nullptr;
        CColorButton* colour = nullptr;
        std::array<QComboBox*, 2> channel{};
        std::array<QCheckBox*, 2> gauge{};
        QComboBox* style = nullptr;
        QComboBox* graph = nullptr;
        QComboBox* width = nullptr;
        bool changed = false;
    };
    void FillChannelCombos();
    void FillGraphCombos();
    void LoadPairRow(int row);
    void MarkChanged(int row);
    void UpdateAllBox();
    void UpdateCountEdits();
    void OnLayoutChanged();
    void OnAllClicked(bool checked);
    void OnColorClicked(int row);
    int ChosenRows() const;
    int ChosenColumns() const;
    bool ApplySettings() override;

    IXyView& view_;
    IMessageSink* messages_ = nullptr;

    QComboBox* layout_ = nullptr;
    QComboBox* xType_ = nullptr;
    QComboBox* yType_ = nullptr;
    IntSpinEdit* xCount_ = nullptr;
    IntSpinEdit* yCount_ = nullptr;
    QCheckBox* dual_ = nullptr;
    QCheckBox* all_ = nullptr;
    std::array<Row, kRows> rows_{};
};

}  // namespace quon
