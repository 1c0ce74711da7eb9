#pragma once
// "Waveform Detail Print Settings": the window in which the user sets up detail printing (layout, paper
// orientation, print range, time-axis zoom, margins, grid, gauges, channel markers, header, channel
// information and cursor values). It edits its own copy of the print settings and hands it to the print
// engine on OK, Preview and Print. It is modeless for the engine, which keeps it open across a preview,
// but shown application-modal: while it is open the main window takes no input.
#include "print/core/detail_print_selection.h"
#include "print/core/print_settings.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quon {

class CPrtGraph;
class IntSpinEdit;

class CDetailPrintSetDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDetailPrintSetDlg(CPrtGraph* engine = nullptr, QWidget* parent = nullptr);
    ~CDetailPrintSetDlg() override;

    // False when the window is open already; otherwise shows it over `parent` with the controls loaded
    // from the settings copy.
    bool Create(QWidget* parent);
    // Closes the window; the object stays for the next Create.
    void DestroyWindow();
    bool IsOpen() const { return m_open; }
    // Out of the way during a preview; Reactivate brings it back.
    void HideForPreview();
    // Shows the window again with its controls reloaded from the settings copy.
    void Reactivate();

    void SetPrtGraph(CPrtGraph* engine) { m_engine = engine; }
    // 0 no view, 1 time-axis view, 2 XY view.
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    void SetPrintSettings(const PrintSettings& settings) { m_settings = settings; }
    const PrintSettings& Settings() const { return m_settings; }
    // Cursor B on the same sample as cursor A counts as not shown.
    void SetCursorState(bool aShown, bool bShown, long long aPosition, long long bPosition);

    // The controls from the settings copy, and back.
    void LoadControls();
    void StoreControls();

    // The buttons' work, also reached by their clicks.
    void OnAdvanced();
    void OnPreview();
    void OnPrint();
    void OnDefault();
    void accept() override;
    void reject() override;

    // Whether the gauge radio stands for the one-page choice ("Add" / "None").
    bool IsSinglePageState() const { return m_singleState; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void ApplyRules();
    void ShowRange();
    void SwitchGaugeState(bool single);
    bool XyWithoutTemplate() const { return m_mode == 2 && !m_useTemplateFile; }
    int RadioIndex(const QButtonGroup* group) const;

    CPrtGraph* m_engine;
    int m_mode = 1;
    PrintSettings m_settings;
    SelectionCursors m_cursors;
    CDetailPrintSelection m_selection;
    bool m_useTemplateFile = false;
    bool m_open = false;
    bool m_loading = false;
    // The gauge radio's value in each state: all pages / first page / none, and add / none.
    int m_gaugeMulti = 0;
    int m_gaugeSingle = 0;
    bool m_singleState = false;

    QComboBox* m_format = nullptr;
    QComboBox* m_formatXy = nullptr;
    QButtonGroup* m_orientation = nullptr;
    QGroupBox* m_rangeGroup = nullptr;
    QComboBox* m_range = nullptr;
    QLabel* m_fromLabel = nullptr;
    QComboBox* m_from = nullptr;
    QLabel* m_toLabel = nullptr;
    QComboBox* m_to = nullptr;
    QGroupBox* m_zoomGroup = nullptr;
    QButtonGroup* m_zoom = nullptr;
    QLabel* m_newPageLabel = nullptr;
    QComboBox* m_newPage = nullptr;
    QButtonGroup* m_marginMode = nullptr;
    QGroupBox* m_marginGroup = nullptr;
    std::array<IntSpinEdit*, 4> m_margins{};
    QComboBox* m_grid = nullptr;
    QComboBox* m_gridXy = nullptr;
    QButtonGroup* m_gauge = nullptr;
    std::array<QRadioButton*, 3> m_gaugeButtons{};
    QLabel* m_gaugeTypeLabel = nullptr;
    QComboBox* m_gaugeType = nullptr;
    QLabel* m_maxLabel = nullptr;
    QComboBox* m_max = nullptr;
    QLabel* m_maxXyLabel = nullptr;
    QComboBox* m_maxXy = nullptr;
    QGroupBox* m_markerGroup = nullptr;
    QComboBox* m_markerAnalog = nullptr;
    QComboBox* m_markerLogic = nullptr;
    QComboBox* m_header = nullptr;
    QComboBox* m_chInfo = nullptr;
    QComboBox* m_markerValue = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_print = nullptr;
};

}  // namespace quon
