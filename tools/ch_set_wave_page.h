#pragma once
// The channel display page of the Waveform Control: the vertical display of one channel of the active view
// (a time-axis view, or the XY view's record of the channel that feeds the selected axis). Zoom/Position
// mode shows the zoom step, the position percent with its slider and the resulting Upper and Lower values;
// Variable mode edits Upper and Lower, or Range/DIV and the position of the zero. Spin steps and slider
// moves redraw the view after a pause; Enter, the zoom list, mode changes and Reset redraw at once.
#include "tools/core/ch_set_values.h"

#include <QWidget>

#include <initializer_list>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

namespace quon {

class CChSetDlg;
class CCursorSpin;
class CNumSpinCtrl;
class IWaveBaseView;
struct ChDisplayValues;

class CChSetWavePage final : public QWidget {
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_INVERT = 1088,
        IDC_ZOOM_LIST = 1092,
        IDC_SLIDER = 1093,
        IDC_POSITION = 1098,
        IDC_UPPER = 1101,
        IDC_LOWER = 1102,
        IDC_RANGE = 1103,
        IDC_VAR_POSITION = 1104,
        IDC_RESET = 1110,
        IDC_POSITION_SPIN = 1141,
        IDC_UPPER_TEXT = 1523,
        IDC_LOWER_TEXT = 1524,
        IDC_MODE_ZOOM = 1528,
        IDC_MODE_VARIABLE = 1557,
    };
    static constexpr int kRedrawDelayMs = 800;

    CChSetWavePage(CChSetDlg& owner, QWidget* parent);

    void LoadAnalogChannel(int channel) { LoadChannel(0, channel); }
    void LoadPulseChannel(int channel) { LoadChannel(2, channel); }
    void LoadLogicChannel(int channel);
    // Shows the current channel's values again (after a refresh broadcast or a number-format change).
    void Reload();
    void ResetPage();
    // Disables every control when there is no view or the channel is not analog or pulse.
    void EnableControls();
    void RememberFocus();
    void RestoreFocus();
    // A pending deferred redraw, at once.
    void FlushViewUpdate();
    void SetRedrawDelay(int ms);
    bool IsViewUpdatePending() const { return m_pending; }

    int GetChannel() const { return m_channel; }
    int GetKind() const { return m_kind; }
    // The channel's scale quantities in the active view; false without a view or document.
    bool GetScale(ChannelScale& scale) const;

    // Operations of the triggers, reachable for the window's commands.
    void ApplyZoomPosition(bool atOnce);
    void ApplyUpperLower(bool atOnce);
    void ApplyRangePosition(bool atOnce);
    void SetMode(int variable);
    // The number-format menu of a Variable-mode analog or pulse channel; null otherwise.
    QMenu* BuildContextMenu();
    void OnReset();
    void OnInvert();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void LoadChannel(int kind, int channel);
    void ShowValues();
    void SyncSlider(double factor, int position);
    void SetNumberFormat();
    void Redraw(bool atOnce);
    void AfterApply(bool atOnce);
    void OnTimer();
    void OnSliderMoved(int position);
    void OnPositionSpin(int delta);
    IWaveBaseView* View() const;
    bool GetValues(ChDisplayValues& d) const;
    void StoreValues(const ChDisplayValues& d);
    // True when every spin's text is a number; otherwise "Enter a numeric value." and the first other
    // spin gets the focus with its text selected.
    bool TakesTypedNumbers(std::initializer_list<CNumSpinCtrl*> spins);
    // The Variable values, limits, zero position and zoom of a Variable-mode apply, then the row and redraw.
    void StoreVariable(ChDisplayValues& d, double R, double x, double U, double L, double z, bool atOnce);
    // The window's row(s) of the page's channel.
    void RefreshChannelRow();

    CChSetDlg& m_owner;
    int m_channel = -1;
    int m_kind = -1;
    int m_focusId = 0;
    bool m_pending = false;
    bool m_loading = false;
    QTimer* m_timer = nullptr;

    QRadioButton* m_modeZoom = nullptr;
    QRadioButton* m_modeVariable = nullptr;
    QWidget* m_zoomBlock = nullptr;
    QWidget* m_variableBlock = nullptr;
    QComboBox* m_zoomList = nullptr;
    QLineEdit* m_position = nullptr;
    CCursorSpin* m_positionSpin = nullptr;
    QLabel* m_upperText = nullptr;
    QLabel* m_lowerText = nullptr;
    QSlider* m_slider = nullptr;
    CNumSpinCtrl* m_range = nullptr;
    CNumSpinCtrl* m_varPosition = nullptr;
    CNumSpinCtrl* m_upper = nullptr;
    CNumSpinCtrl* m_lower = nullptr;
    QPushButton* m_reset = nullptr;
    QCheckBox* m_invert = nullptr;
};

}  // namespace quon
