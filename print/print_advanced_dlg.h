#pragma once
// "Advanced Settings": the colour mode of the printout and, for each printed part, its line width, line
// type, font and colour, with a live preview of a printed graph at real size (120 x 64 mm) drawn with the
// settings being edited. It works on its own copy; the caller takes it back only after OK.
#include "print/core/print_settings.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontDialog;
class QLabel;
class QPushButton;

namespace quon {

class CColorButton;
class Profile;

// The preview control: a page drawn with the dialog's settings whenever it is painted.
class CPrintAdvancedPreview : public QWidget {
    Q_OBJECT
public:
    CPrintAdvancedPreview(const PrintSettings& settings, QWidget* parent = nullptr);

    // 2 draws an XY graph, anything else a time-axis graph.
    void SetMode(int mode) { m_mode = mode; }
    // The channel, logic channel and graph whose colour and width a per-channel setting shows.
    void SetSelection(int analogCh, int logicCh, int graph);
    // The control's size for 120 x 64 mm at the screen's resolution.
    static QSize SizeFor(int dpiX, int dpiY);
    // The page drawn on `painter` over `pixels`, at `dpiX` x `dpiY`.
    void Render(QPainter& painter, QSize pixels, int dpiX, int dpiY) const;

    static constexpr int kWidthMm = 120;
    static constexpr int kHeightMm = 64;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PrintSettings& m_settings;
    int m_mode = 1;
    int m_analogCh = 0;
    int m_logicCh = 0;
    int m_graph = 0;
};

class CPrintAdvancedDlg : public QDialog {
    Q_OBJECT
public:
    // The dialog's own choices (selected part and channels) are kept in `profile` when it is given.
    explicit CPrintAdvancedDlg(Profile* profile, QWidget* parent = nullptr);
    ~CPrintAdvancedDlg() override;

    void SetMode(int mode);
    void SetPrintSettings(const PrintSettings& settings);
    const PrintSettings& GetPrintSettings() const { return m_settings; }
    // The analog channels the printed recording holds: number and name. Empty: channels CH1-CH16.
    void SetAnalogChannels(std::vector<std::pair<int, std::string>> channels);

    // Fills the lists and shows the remembered part; showing the dialog does it when nobody did.
    void LoadControls();
    // The part code shown in the part list now.
    int SelectedPart() const;
    CPrintAdvancedPreview* Preview() const { return m_preview; }

    // What the colour button and "Select..." ask with; they default to the desktop's dialogs.
    std::function<bool(ColorRef&)> pickColor;
    // The font dialog runs through here; tests answer it. Null: exec.
    std::function<bool(QFontDialog&)> runFontDialog;

    void OnColor();
    void OnFont();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void ShowPart();
    void Changed();
    void ReadProfile();
    void WriteProfile() const;

    Profile* m_profile;
    PrintSettings m_settings;
    int m_mode = 1;
    bool m_filled = false;
    bool m_updating = false;
    int m_selectPart = 0;
    int m_analogCh = 0;
    int m_pulseCh = 0;
    int m_logicCh = 0;
    int m_graph = 0;
    std::vector<std::pair<int, std::string>> m_channels;

    CPrintAdvancedPreview* m_preview = nullptr;
    QButtonGroup* m_colorMode = nullptr;
    QComboBox* m_part = nullptr;
    QCheckBox* m_eachChannel = nullptr;
    QCheckBox* m_eachGraph = nullptr;
    QCheckBox* m_obeyWave = nullptr;
    QLabel* m_chLabel = nullptr;
    QComboBox* m_analog = nullptr;
    QComboBox* m_pulse = nullptr;
    QComboBox* m_logic = nullptr;
    QLabel* m_graphLabel = nullptr;
    QComboBox* m_graphList = nullptr;
    QComboBox* m_width = nullptr;
    QComboBox* m_lineType = nullptr;
    QComboBox* m_xyLine = nullptr;
    QPushButton* m_font = nullptr;
    CColorButton* m_color = nullptr;
};

}  // namespace quon
