/*
 * Shows a sample page drawn with the print settings beside controls that edit them one page part
 * at a time. The dialog owns the settings and the selection; an edit changes the settings through
 * pointers that AdvancedFieldsOf hands out, then Changed passes the selection to the preview,
 * which repaints through the same CPrtDraw class that takes a page device. The caller sets mode,
 * settings and channels between construction and the first show, because the lists are filled
 * once, at that show. ShowPart brings the controls in line with the state, and m_updating keeps
 * the signals this raises from being taken for user edits. The selection is read from the profile
 * at the start and written back by the destructor.
 */
#include "print/print_advanced_dlg.h"

#include "common/profile.h"
#include "platform/color_button.h"
#include "platform/qt_color.h"
#include "platform/system_helpers.h"
#include "print/core/detail_print_set_rules.h"
#include "print/core/graph_dc.h"
#include "print/core/prt_draw.h"
#include "print/painter_page_device.h"
#include "resources/string_table.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quon {
namespace {

constexpr int kIdsMem = 28008;
// Positions are in 0.01 mm, so an inch of 25.4 mm is 2540 of them.
constexpr int kHimetricPerInch = 2540;
constexpr ColorRef kShadow = Rgb(128, 128, 128);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kRed = Rgb(255, 0, 0);

// The widget's pixels at the resolution the control was sized for, whatever the painter's device says.
class CPreviewDevice : public CPainterPageDevice {
public:
    CPreviewDevice(QPainter& painter, int dpiX, int dpiY) : CPainterPageDevice(painter), m_dpiX(dpiX), m_dpiY(dpiY) {}
    int LogPixelsX() const override { return m_dpiX; }
    int LogPixelsY() const override { return m_dpiY; }

private:
    int m_dpiX;
    int m_dpiY;
};

// One preview page: its frame positions in 0.01 mm on the control.
struct PreviewLayout {
    PlotRect page;
    PlotRect graph;
};

// The graph is 6000 by 4000 units here and 4000 by 4000 in the XY layout. With 1000 units (10 mm)
// to a division that makes 6 by 4 and 4 by 4 divisions; Ticks and BottomLabels step by the same
// 1000, so a new graph size should stay a multiple of it.
constexpr PreviewLayout kWaveLayout{{1700, 400, 10100, 5900}, {3200, 1200, 9200, 5200}};
constexpr PreviewLayout kXyLayout{{2700, 400, 9100, 5900}, {4200, 1200, 8200, 5200}};
constexpr int kShadowOffset = 300;
// Equals the top of the graph in both layouts, so the header band fills the 800 units between the
// sheet's top at 400 and the graph.
constexpr int kHeaderBottom = 1200;

// Draws the pieces of the sample page. The drawing methods set the plot area they need and leave
// it set, so code that draws in world coordinates afterwards has to call Area again first. It
// holds references only: the CPrtDraw and the settings must outlive it.
class PreviewPage {
public:
    PreviewPage(CPrtDraw& draw, const PrintSettings& s) : m_draw(draw), m_s(s) {}

    // Makes `r` the plot area with the given world ranges; returns its size in plot units.
    PlotRect Area(const PlotRect& r, double x0 = 0, double x1 = 100, double y0 = 0, double y1 = 100)
    {
        // The rectangle returned starts at 0,0 because boxes are given relative to the area: the
        // sheet {1700, 400, 10100, 5900} yields {0, 0, 8400, 5500}.
        m_draw.SetPlotArea({r.left, r.top, r.right, r.bottom, x0, x1, y0, y1});
        return {0, 0, r.right - r.left, r.bottom - r.top};
    }
    void Text(const PlotRect& area, const std::string& text, const PlotRect& box, unsigned flags, const LogFont& font,
              int size, ColorRef color)
    {
        // The area comes first, as `box` is measured from its corner. It stays in force after the
        // text is drawn, which the arrow at the end of Render makes use of.
        Area(area);
        const int f = m_draw.AddFont(font, size, 0);
        m_draw.DrawText(text, color, box, flags, f);
    }
    void Sheet(const PreviewLayout& l, const std::string& header)
    {
        const PlotRect shadow{l.page.left + kShadowOffset, l.page.top + kShadowOffset, l.page.right + kShadowOffset,
                              l.page.bottom + kShadowOffset};
        // The shadow goes down before the sheet, which then covers all of it but a strip 300 units
        // (3 mm) wide at the right and the bottom.
        m_draw.FillRectangle(Area(shadow), kShadow);
        m_draw.FillRectangle(Area(l.page), kWhite);
        const PlotRect band{l.page.left, l.page.top, l.page.right, kHeaderBottom};
        Text(band, LoadString(kIdsMem) + header, {0, 0, band.right - band.left, band.bottom - band.top},
             kAlignCentre | kAlignMiddle, m_s.headerLogFont, m_s.headerFontSize, m_s.headerFont);
    }
    void Grid(const PlotRect& r, int flags, double x0, double x1, double y0, double y1)
    {
        GridSpec g;
        // Fills the spec from the settings first; the area, origin, pitch and subdivisions set
        // below then replace whatever it put there. A pitch of 1.0 is one world unit, so the range
        // 0 to 6 gives six divisions.
        InitGridSpecFrom(m_s, g, flags);
        g.area = {r.left, r.top, r.right, r.bottom, x0, x1, y0, y1};
        g.xOrigin = x0;
        g.yOrigin = y0;
        g.xPitch = g.yPitch = 1.0;
        g.xSubdivisions = g.ySubdivisions = 5;
        m_draw.DrawGrid(g);
    }
    // Labels of a value gauge left of `graph` for values y0..y1, the unit on top.
    void ValueGauge(const PlotRect& graph, double y0, double y1, ColorRef textColor)
    {
        // A strip 840 units wide that ends 60 units short of the graph; right-aligned labels
        // therefore line up beside its edge.
        const PlotRect band{graph.left - 900, graph.top, graph.left - 60, graph.bottom};
        const PlotRect box = Area(band);
        const int f = m_draw.AddFont(m_s.gaugeLogFont, m_s.gaugeFontSize, 0);
        // The small tolerance keeps the last label if adding up the steps lands a hair above y1.
        for (double v = y0; v <= y1 + 1e-9; v += 1.0) {
            // The top of the box is y1 and the bottom y0, so y1 must be greater than y0. For -2 to
            // 2 over 4000 units, the value 1 lands at (2 - 1) / 4 * 4000 = 1000, and its label box
            // runs from 800 to 1200.
            const int y = static_cast<int>((y1 - v) / (y1 - y0) * box.bottom);
            m_draw.DrawText(std::to_string(static_cast<int>(v)), textColor, {0, y - 200, box.right, y + 200},
                            kAlignRight | kAlignMiddle, f);
        }
        m_draw.DrawText("V", textColor, {0, -350, box.right, 0}, kAlignRight | kAlignMiddle, f);
        Ticks(graph, true);
    }
    // Short ticks along the left or the bottom edge of `graph`, one a DIV, with the gauge pen.
    void Ticks(const PlotRect& graph, bool left)
    {
        const PlotRect box = Area(graph);
        // A pen width setting is an index counting from 0 in steps of 0.1 mm: index 0 gives 10
        // units, which is 0.1 mm, and index 2 gives 30. The waveform pens in Render are worked out
        // the same way.
        const int pen = m_draw.AddPen((m_s.gaugePenWidth + 1) * 10, m_s.gaugePen);
        if (left)
            for (int y = 0; y <= box.bottom; y += 1000)
                m_draw.DrawLine(-150, y, 0, y, pen);
        else
            for (int x = 0; x <= box.right; x += 1000)
                m_draw.DrawLine(x, box.bottom, x, box.bottom + 150, pen);
    }
    void BottomLabels(const PlotRect& graph, const std::vector<std::string>& labels, const LogFont& font, int size,
                      ColorRef color)
    {
        // The band reaches 500 units past the graph on both sides, leaving room for half of the
        // first and last labels. It starts 150 units below the graph, just where the ticks end.
        const PlotRect band{graph.left - 500, graph.bottom + 150, graph.right + 500, graph.bottom + 450};
        Area(band);
        const int f = m_draw.AddFont(font, size, 0);
        for (std::size_t k = 0; k < labels.size(); ++k) {
            // The 500 makes up for the band's earlier start: label 2 is centred at 2500 in the
            // band, which is 2000 in the graph, right under the third tick.
            const int x = 500 + static_cast<int>(k) * 1000;
            m_draw.DrawText(labels[k], color, {x - 500, 0, x + 500, band.bottom - band.top}, kAlignCentre | kAlignTop, f);
        }
        Ticks(graph, false);
    }

private:
    CPrtDraw& m_draw;
    const PrintSettings& m_s;
};

std::string LogicName(int channel)
{
    // Four channels share a letter and are numbered from 1: channel 0 is A1, channel 5 is B2. The
    // channel must not be negative.
    return std::string(1, static_cast<char>('A' + channel / 4)) + std::to_string(channel % 4 + 1);
}

}  // namespace

// ---- preview ----

CPrintAdvancedPreview::CPrintAdvancedPreview(const PrintSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    setObjectName("preview");
    setFixedSize(SizeFor(logicalDpiX(), logicalDpiY()));
}

void CPrintAdvancedPreview::SetSelection(int analogCh, int logicCh, int graph)
{
    // Values are stored as they come; Render clamps them before using them as indexes. The update
    // is asked for even when nothing differs, and the dialog relies on that to repaint after an
    // edit that leaves the selection alone.
    m_analogCh = analogCh;
    m_logicCh = logicCh;
    m_graph = graph;
    update();
}

QSize CPrintAdvancedPreview::SizeFor(int dpiX, int dpiY)
{
    // Rounds to the nearest pixel, with 25.4 mm to the inch: at 96 dpi a length of 25.4 mm becomes
    // 96 pixels.
    return {static_cast<int>(std::lround(kWidthMm / 25.4 * dpiX)), static_cast<int>(std::lround(kHeightMm / 25.4 * dpiY))};
}

void CPrintAdvancedPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Render takes size and resolution as arguments and does not ask the widget for them, so the
    // same page can be drawn on another painter.
    Render(painter, size(), logicalDpiX(), logicalDpiY());
}

// Draws the whole sample: the sheet and its header, then the grid, gauges and texts, and the
// curves on top. Mode 2 is the XY page and returns early; other modes give the waveform page. Both
// ways out detach the device, which lives only as long as this call.
void CPrintAdvancedPreview::Render(QPainter& painter, QSize pixels, int dpiX, int dpiY) const
{
    const PrintSettings& s = m_settings;
    painter.fillRect(QRect(QPoint(0, 0), pixels), palette().button());
    CPreviewDevice device(painter, dpiX, dpiY);
    CPrtDraw draw;
    draw.Attach(&device);
    draw.SetScale(100);
    draw.SetRotation(0);
    // Turns the pixels into 0.01 mm: 400 pixels at 96 dpi make 400 * 2540 / 96 = 10583. The lower
    // bound of 1 keeps a resolution of zero from dividing by zero.
    draw.SetPageRect({0, 0, pixels.width() * kHimetricPerInch / std::max(1, dpiX),
                      pixels.height() * kHimetricPerInch / std::max(1, dpiY)});
    // The numbers are the ids of the dialog's three radio buttons; 0, or a value not known here,
    // leaves the page in colour. The choice is made before anything is drawn so that it holds for
    // the whole page.
    if (s.colorMode == 1)
        draw.SetGrayScale();
    else if (s.colorMode == 2)
        draw.SetMonochrome();
    PreviewPage page(draw, s);

    if (m_mode == 2) {
        const PreviewLayout& l = kXyLayout;
        page.Sheet(l, "    100ms/DIV");
        // The selection can come straight from the profile, so it is brought into range before it
        // indexes the arrays below.
        const int g = std::clamp(m_graph, 0, kPrintXyPairCount - 1);
        const bool own = s.fixedWidthColorXY;
        const ColorRef color = own ? s.xyWave[static_cast<std::size_t>(g)] : kRed;
        const int width = ((own ? s.xyWavePenWidth[static_cast<std::size_t>(g)] : 0) + 1) * 10;
        // The style is a row of the dialog's XY line list: 0 is Dot, 1 is Line, and 2 to 9 are
        // Marker1 to Marker8.
        const int style = own ? XyLineIndex(s.xyLine[static_cast<std::size_t>(g)]) : 1;
        page.Grid(l.graph, s.gridFlagXY, -2, 2, -2, 2);
        page.ValueGauge(l.graph, -2, 2, s.gaugeObeyWaveColor ? color : s.gaugeFont);
        page.BottomLabels(l.graph, {"-2", "-1", "0", "1", "2"}, s.gaugeLogFont, s.gaugeFontSize,
                          s.gaugeObeyWaveColor ? color : s.gaugeFont);
        page.Text(l.graph, "XY" + std::to_string(g + 1), {100, 50, 3000, 600}, kAlignLeft | kAlignTop, s.chInfoLogFont,
                  s.chInfoFontSize, s.chInfoFont);
        const PlotRect info{l.page.left + 200, l.graph.bottom + 450, l.page.right - 200, l.page.bottom};
        page.Text(info,
                  "X  CH1    2V fs ( 500mV x1 )    50%    OFF\nY  CH2    2V fs ( 500mV x1 )    50%    OFF",
                  {0, 0, info.right - info.left, info.bottom - info.top}, kAlignLeft | kAlignTop, s.chInfoLogFont,
                  s.chInfoFontSize, s.chInfoFont);
        // The texts above moved the plot area, so the graph and its world range are set again
        // before the curve is drawn in world coordinates.
        page.Area(l.graph, -2, 2, -2, 2);
        const int pen = draw.AddPen(width, color);
        constexpr int kPoints = 100;
        const auto at = [](int i) {
            // A circle of radius 1.8, which stays inside the -2 to 2 range. Point 0 is at the top
            // (0, 1.8) and point 25 at the right (1.8, 0); point 100 falls on point 0 again, so
            // the last line closes the circle.
            const double a = 2 * std::numbers::pi * i / kPoints;
            return std::pair{1.8 * std::sin(a), 1.8 * std::cos(a)};
        };
        for (int i = 0; i < kPoints; ++i) {
            const auto [x0, y0] = at(i);
            if (style == 1) {
                const auto [x1, y1] = at(i + 1);
                draw.DrawLineW(x0, y0, x1, y1, pen);
            } else {
                draw.SelectPen(pen);
                // Style 1 is the line, so the marker rows above it move down by one: style 0
                // passes 0, style 2 passes 1 and style 9 passes 8. The width passed is never below
                // 40, so pens of 10 to 40 units all give the same value here.
                draw.DrawXyMark(x0, y0, style == 0 ? 0 : style - 1, std::max(width, 40), color);
            }
        }
        draw.Detach();
        return;
    }

    const PreviewLayout& l = kWaveLayout;
    page.Sheet(l, "    1s/DIV (100ms x1/10)");
    const int ch = std::clamp(m_analogCh, 0, kPrintAnalogChCount - 1);
    const int logic = std::clamp(m_logicCh, 0, kPrintLogicUnitCount - 1);
    const bool own = s.fixedWidthColor;
    const ColorRef analogColor = own ? s.wave[static_cast<std::size_t>(ch)] : kRed;
    const int analogWidth = ((own ? s.wavePenWidth[static_cast<std::size_t>(ch)] : 0) + 1) * 10;
    const ColorRef logicColor = own ? s.logicWave[static_cast<std::size_t>(logic)] : kBlue;
    const int logicWidth = ((own ? s.logicWavePenWidth[static_cast<std::size_t>(logic)] : 0) + 1) * 10;
    // World x runs from 0 to 6, one unit to a division, which matches the seven labels from 0s to
    // 6s below.
    page.Grid(l.graph, s.gridFlag, 0, 6, -2, 2);
    page.ValueGauge(l.graph, -2, 2, s.gaugeObeyWaveColor ? analogColor : s.gaugeFont);
    page.BottomLabels(l.graph, {"0s", "1s", "2s", "3s", "4s", "5s", "6s"}, s.tGaugeLogFont, s.tGaugeFontSize,
                      s.tGaugeFont);
    char info[96];
    std::snprintf(info, sizeof info, "CH%d    2V fs ( 500mV x1 )    50%%    OFF", ch + 1);
    page.Text(l.graph, info, {100, 50, l.graph.right - l.graph.left, 600}, kAlignLeft | kAlignTop, s.chInfoLogFont,
              s.chInfoFontSize, s.chInfoFont);

    // Logic: high while the sample index modulo 10 lies from 3 to 6, in the upper part of the graph.
    page.Area(l.graph, 0, 6, -2, 2);
    // 120 samples over 6 divisions are 0.05 apart, so the logic pattern of 10 samples repeats
    // every half division.
    constexpr int kSamples = 120;
    constexpr double kStep = 6.0 / kSamples;
    const int logicPen = draw.AddPen(logicWidth, logicColor);
    const auto level = [](int i) { return i % 10 >= 3 && i % 10 <= 6 ? 1.25 : 0.85; };
    for (int i = 0; i < kSamples; ++i) {
        draw.DrawLineW(i * kStep, level(i), (i + 1) * kStep, level(i), logicPen);
        // Draws the upright edge where two neighbouring samples differ. Between samples 2 and 3
        // the level rises from 0.85 to 1.25 at x = 3 * 0.05 = 0.15; between 6 and 7 it falls again
        // at 0.35.
        if (level(i) != level(i + 1))
            draw.DrawLineW((i + 1) * kStep, level(i), (i + 1) * kStep, level(i + 1), logicPen);
    }
    const int analogPen = draw.AddPen(analogWidth, analogColor);
    // One period takes 60 samples, or 3 divisions, so the graph shows two full waves; the first
    // peak of 1.8 is at sample 15, x = 0.75.
    const auto wave = [](int i) { return 1.8 * std::sin(2 * std::numbers::pi * i / 60.0); };
    for (int i = 0; i < kSamples; ++i)
        draw.DrawLineW(i * kStep, wave(i), (i + 1) * kStep, wave(i + 1), analogPen);
    // The channel labels with a small arrow at the graph's left edge.
    const PlotRect labels{l.graph.left - 60, l.graph.top, l.graph.left + 900, l.graph.bottom};
    // Label positions are in plot units from the top of the graph: zero lies in the middle of -2
    // to 2, hence half of 4000.
    const int y0 = 2000;  // the zero line
    // 1.05 is halfway between the logic levels 0.85 and 1.25. Measured down from 2 it gives 0.95 /
    // 4 * 4000 = 950, so the label's box runs from 700 to 1200.
    const int yLogic = static_cast<int>((2.0 - 1.05) / 4.0 * 4000);
    page.Text(labels, LogicName(logic), {200, yLogic - 250, 900, yLogic + 250}, kAlignLeft | kAlignMiddle, s.chMarkerLogFont,
              s.chMarkerFontSize, logicColor);
    page.Text(labels, "CH" + std::to_string(ch + 1), {200, y0 - 250, 900, y0 + 250}, kAlignLeft | kAlignMiddle,
              s.chMarkerLogFont, s.chMarkerFontSize, analogColor);
    const PlotPoint arrow[3] = {{0, -80}, {150, 0}, {0, 80}};
    // Uses the plot area the last Text call left behind, which starts 60 units left of the graph.
    // At x = 20 the arrow's base is 40 units outside the graph's edge, and its tip, 150 further
    // on, is 110 units inside.
    draw.DrawPolygon(20, y0, arrow, 3, analogColor, 0, analogColor);
    draw.Detach();
}

// ---- dialog ----

CPrintAdvancedDlg::CPrintAdvancedDlg(Profile* profile, QWidget* parent) : QDialog(parent), m_profile(profile)
{
    setObjectName("printAdvanced");
    setWindowTitle(tr("Advanced Settings"));
    // The remembered selection is read before the controls exist; Build only creates and connects
    // them, and the values reach them at the first show. The profile may be null, otherwise it
    // must outlive the dialog, whose destructor writes to it.
    ReadProfile();
    Build();
}

// Saves the selection whether the dialog ended with OK or Cancel. The print settings themselves
// are not written here.
CPrintAdvancedDlg::~CPrintAdvancedDlg() { WriteProfile(); }

void CPrintAdvancedDlg::ReadProfile()
{
    if (!m_profile)
        return;
    const Profile& p = *m_profile;
    // The stored part is a row of the part list, and the list differs between the modes, so each
    // kind has its own key. Upper bounds are not checked here: LoadControls clamps the part and
    // the analog channel, and ShowPart checks the other rows against their lists.
    m_selectPart = p.GetInt(kPrintSection, m_mode == 2 ? "SelectPartXY" : "SelectPart", 0);
    m_analogCh = p.GetInt(kPrintSection, "AnalogCh", 0);
    m_pulseCh = std::max(0, p.GetInt(kPrintSection, "PulseCh", 0));
    m_logicCh = p.GetInt(kPrintSection, "LogicCh", 0);
    m_graph = p.GetInt(kPrintSection, "Graph", 0);
}

void CPrintAdvancedDlg::WriteProfile() const
{
    if (!m_profile)
        return;
    Profile& p = *m_profile;
    p.WriteInt(kPrintSection, m_mode == 2 ? "SelectPartXY" : "SelectPart", m_selectPart);
    p.WriteInt(kPrintSection, "AnalogCh", m_analogCh);
    p.WriteInt(kPrintSection, "PulseCh", m_pulseCh);
    p.WriteInt(kPrintSection, "LogicCh", m_logicCh);
    p.WriteInt(kPrintSection, "Graph", m_graph);
}

void CPrintAdvancedDlg::SetMode(int mode)
{
    // Call this before the first show, since LoadControls fills the part list for the mode only
    // once. The mode is stored before ReadProfile, which picks its key by it; the reading also
    // replaces the other remembered selections.
    m_mode = mode;
    // The part remembered belongs to the mode.
    ReadProfile();
    m_preview->SetMode(mode);
}

// Replaces the settings without touching the controls, which take the new values the next time
// ShowPart runs.
void CPrintAdvancedDlg::SetPrintSettings(const PrintSettings& settings) { m_settings = settings; }

void CPrintAdvancedDlg::SetAnalogChannels(std::vector<std::pair<int, std::string>> channels)
{
    // Pairs of channel number and shown name. They have to be here before the first show; if the
    // list is still empty then, LoadControls fills in CH1 to CH16.
    m_channels = std::move(channels);
}

void CPrintAdvancedDlg::Build()
{
    // Creates the controls and connects them, without values. Several controls share a grid cell
    // (the three check boxes, the channel lists, the two line type lists), and ShowPart makes
    // visible the one that suits the part. The widgets have Qt parents, which delete them.
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_preview = new CPrintAdvancedPreview(m_settings, this);
    left->addWidget(m_preview);
    auto* modeGroup = new QGroupBox(this);
    auto* ml = new QHBoxLayout(modeGroup);
    m_colorMode = new QButtonGroup(this);
    const char* names[3] = {"color", "grayscale", "blackWhite"};
    const QString texts[3] = {tr("Color"), tr("Grayscale"), tr("Black and White")};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(texts[i], modeGroup);
        radio->setObjectName(QLatin1String(names[i]));
        // The button's id is the value stored in colorMode, so the order of the names is part of
        // the settings' meaning.
        m_colorMode->addButton(radio, i);
        ml->addWidget(radio);
    }
    left->addWidget(modeGroup);
    top->addLayout(left);

    auto* partGroup = new QGroupBox(tr("Specify Part"), this);
    auto* pg = new QGridLayout(partGroup);
    m_part = new QComboBox(partGroup);
    m_part->setObjectName("part");
    pg->addWidget(m_part, 0, 0, 1, 2);
    m_eachChannel = new QCheckBox(tr("Set line width and color of each CH"), partGroup);
    m_eachChannel->setObjectName("eachChannel");
    m_eachGraph = new QCheckBox(tr("Set line width and color of each graph"), partGroup);
    m_eachGraph->setObjectName("eachGraph");
    m_obeyWave = new QCheckBox(tr("Fit gauge text color to waveform color"), partGroup);
    m_obeyWave->setObjectName("obeyWave");
    pg->addWidget(m_eachChannel, 1, 0, 1, 2);
    pg->addWidget(m_eachGraph, 1, 0, 1, 2);
    pg->addWidget(m_obeyWave, 1, 0, 1, 2);
    m_chLabel = new QLabel(tr("CH"), partGroup);
    m_analog = new QComboBox(partGroup);
    m_analog->setObjectName("analogCh");
    m_pulse = new QComboBox(partGroup);
    m_pulse->setObjectName("pulseCh");
    m_pulse->addItems({"P1", "P2"});
    m_logic = new QComboBox(partGroup);
    m_logic->setObjectName("logicCh");
    for (int i = 0; i < kPrintLogicUnitCount; ++i)
        m_logic->addItem(QString::fromStdString(LogicName(i)));
    pg->addWidget(m_chLabel, 2, 0);
    pg->addWidget(m_analog, 2, 1);
    pg->addWidget(m_pulse, 2, 1);
    pg->addWidget(m_logic, 2, 1);
    m_graphLabel = new QLabel(tr("CH"), partGroup);
    m_graphList = new QComboBox(partGroup);
    m_graphList->setObjectName("graph");
    for (int i = 1; i <= kPrintXyPairCount; ++i)
        m_graphList->addItem(QStringLiteral("XY%1").arg(i));
    pg->addWidget(m_graphLabel, 3, 0);
    pg->addWidget(m_graphList, 3, 1);
    pg->addWidget(new QLabel(tr("Line width"), partGroup), 4, 0);
    m_width = new QComboBox(partGroup);
    m_width->setObjectName("lineWidth");
    // The row is the stored width index: row 2, 0.3mm, is drawn as (2 + 1) * 10 = 30 units of 0.01
    // mm.
    m_width->addItems({"0.1mm", "0.2mm", "0.3mm", "0.4mm", "0.5mm"});
    pg->addWidget(m_width, 4, 1);
    pg->addWidget(new QLabel(tr("Line type"), partGroup), 5, 0);
    m_lineType = new QComboBox(partGroup);
    m_lineType->setObjectName("lineType");
    m_lineType->addItems({"Solid", "Dot"});
    m_xyLine = new QComboBox(partGroup);
    m_xyLine->setObjectName("xyLineStyle");
    m_xyLine->addItems({"Dot", "Line"});
    for (int i = 1; i <= 8; ++i)
        m_xyLine->addItem(QStringLiteral("Marker%1").arg(i));
    pg->addWidget(m_lineType, 5, 1);
    pg->addWidget(m_xyLine, 5, 1);
    pg->addWidget(new QLabel(tr("Font"), partGroup), 6, 0);
    m_font = new QPushButton(tr("Select..."), partGroup);
    m_font->setObjectName("font");
    pg->addWidget(m_font, 6, 1);
    pg->addWidget(new QLabel(tr("Color"), partGroup), 7, 0);
    m_color = new CColorButton(partGroup);
    m_color->setObjectName("colorButton");
    pg->addWidget(m_color, 7, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(partGroup);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    right->addStretch();
    right->addWidget(box);
    top->addLayout(right);

    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_colorMode, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // Choosing a button toggles two, the old one off and the new one on; only the second
        // carries the new mode.
        if (on && !m_updating) {
            m_settings.colorMode = id;
            Changed();
        }
    });
    const auto check = [this](QCheckBox* box, bool PrintSettings::*key) {
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            if (m_updating)
                return;
            m_settings.*key = on;
            // AdvancedFieldsOf takes the settings into account, so a check box may alter which
            // fields the part offers. The controls are therefore refreshed as a whole, not just
            // the preview.
            ShowPart();
        });
    };
    check(m_eachChannel, &PrintSettings::fixedWidthColor);
    check(m_eachGraph, &PrintSettings::fixedWidthColorXY);
    check(m_obeyWave, &PrintSettings::gaugeObeyWaveColor);
    const auto select = [this](QComboBox* list, int& member, int count) {
        // `member` is captured as a reference to a field of the dialog, not to the helper's
        // parameter, so it stays valid after the helper returns.
        connect(list, &QComboBox::currentIndexChanged, this, [this, &member, list, count](int i) {
            if (m_updating || i < 0)
                return;
            // The analog list may name only some channels, so its row is not the channel: the
            // number comes from the item's data. In the other lists the row is the number itself.
            const int value = list == m_analog ? list->itemData(i).toInt() : i;
            if (value < 0 || value >= count)
                return;
            member = value;
            ShowPart();
        });
    };
    select(m_analog, m_analogCh, kPrintAnalogChCount);
    select(m_pulse, m_pulseCh, kPrintPulseChCount);
    select(m_logic, m_logicCh, kPrintLogicUnitCount);
    select(m_graphList, m_graph, kPrintXyPairCount);
    connect(m_part, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_updating || i < 0)
            return;
        m_selectPart = i;
        ShowPart();
    });
    const auto edit = [this](QComboBox* list, auto store) {
        connect(list, &QComboBox::currentIndexChanged, this, [this, store](int i) {
            if (m_updating || i < 0)
                return;
            // The fields are looked up anew at each change, because the pointers depend on the
            // part and channel selected at that moment. A null pointer means the part has no such
            // field, which the store functions below check.
            const AdvancedPartFields f = AdvancedFieldsOf(SelectedPart(), m_settings, m_analogCh, m_logicCh, m_graph);
            store(f, i);
            Changed();
        });
    };
    edit(m_width, [](const AdvancedPartFields& f, int i) {
        if (f.width)
            *f.width = i;
    });
    edit(m_lineType, [](const AdvancedPartFields& f, int i) {
        // The codes for solid and dotted come with the part's fields, so the row cannot be stored
        // as it is.
        if (f.lineType)
            *f.lineType = i == 0 ? f.solidCode : f.dotCode;
    });
    edit(m_xyLine, [](const AdvancedPartFields& f, int i) {
        if (f.xyLine)
            *f.xyLine = i;
    });
    connect(m_color, &QPushButton::clicked, this, &CPrintAdvancedDlg::OnColor);
    connect(m_font, &QPushButton::clicked, this, &CPrintAdvancedDlg::OnFont);
}

void CPrintAdvancedDlg::showEvent(QShowEvent* event)
{
    // Filling waits for the first show so that the setters can be called after construction.
    // Showing the dialog again keeps the state the user left.
    if (!m_filled)
        LoadControls();
    QDialog::showEvent(event);
}

void CPrintAdvancedDlg::LoadControls()
{
    m_filled = true;
    // Clearing and filling a combo box changes its current row and raises signals. Without the
    // flag, adding the first part would set m_selectPart to 0 and lose the remembered one.
    m_updating = true;
    m_analog->clear();
    if (m_channels.empty())
        for (int i = 0; i < 16; ++i)
            m_channels.emplace_back(i, "CH" + std::to_string(i + 1));
    for (const auto& [number, name] : m_channels)
        m_analog->addItem(QString::fromStdString(name), number);
    m_analogCh = std::clamp(m_analogCh, 0, kPrintAnalogChCount - 1);
    m_part->clear();
    for (const int part : AdvancedPartsFor(m_mode == 2))
        m_part->addItem(QString::fromLatin1(AdvancedPartText(part)), part);
    // Can only be done once the list is filled, since its length depends on the mode: with 8
    // parts, a remembered 12 becomes 7.
    m_selectPart = std::clamp(m_selectPart, 0, m_part->count() - 1);
    m_colorMode->button(std::clamp(m_settings.colorMode, 0, 2))->setChecked(true);
    m_updating = false;
    ShowPart();
}

// Translates the current row into the part's code, which is what AdvancedFieldsOf expects;
// m_selectPart is only the row. With no current row the item data is invalid and the result is 0.
int CPrintAdvancedDlg::SelectedPart() const { return m_part->itemData(m_part->currentIndex()).toInt(); }

void CPrintAdvancedDlg::ShowPart()
{
    // Brings the controls in line with the selection and the settings, then refreshes the preview.
    // The flag is set for the whole pass, because these calls raise the same signals as the user's
    // edits and would otherwise write back into the settings and call this method again.
    m_updating = true;
    m_part->setCurrentIndex(m_selectPart);
    m_eachChannel->setChecked(m_settings.fixedWidthColor);
    m_eachGraph->setChecked(m_settings.fixedWidthColorXY);
    m_obeyWave->setChecked(m_settings.gaugeObeyWaveColor);
    // A remembered selection outside the lists leaves them as they are.
    if (const int i = m_analog->findData(m_analogCh); i >= 0)
        m_analog->setCurrentIndex(i);
    if (m_pulseCh < m_pulse->count())
        m_pulse->setCurrentIndex(m_pulseCh);
    if (m_logicCh < m_logic->count())
        m_logic->setCurrentIndex(m_logicCh);
    if (m_graph < m_graphList->count())
        m_graphList->setCurrentIndex(m_graph);

    // Read only after m_part has been given its row above, since the code comes from the current
    // row.
    const int part = SelectedPart();
    const AdvancedPartFields f = AdvancedFieldsOf(part, m_settings, m_analogCh, m_logicCh, m_graph);
    m_eachChannel->setVisible(f.check == CheckEachChannel);
    m_eachGraph->setVisible(f.check == CheckEachGraph);
    m_obeyWave->setVisible(f.check == CheckObeyWave);
    m_chLabel->setVisible(f.list == ListAnalog || f.list == ListLogic);
    m_analog->setVisible(f.list == ListAnalog);
    m_pulse->setVisible(false);
    m_logic->setVisible(f.list == ListLogic);
    m_graphLabel->setVisible(f.list == ListGraph);
    m_graphList->setVisible(f.list == ListGraph);
    m_lineType->setVisible(part != PartXyWave);
    m_xyLine->setVisible(part == PartXyWave);

    m_width->setEnabled(f.width != nullptr);
    // The clamp is for display only and leaves the stored width as it is. Row -1 shows an empty
    // list for a part without a width; the lists below do the same.
    m_width->setCurrentIndex(f.width ? std::clamp(*f.width, 0, kPrintPenWidthMax) : -1);
    m_lineType->setEnabled(f.lineType != nullptr);
    m_lineType->setCurrentIndex(f.lineType ? LineTypeIndex(*f.lineType, f.solidCode) : -1);
    m_xyLine->setEnabled(f.xyLine != nullptr);
    m_xyLine->setCurrentIndex(f.xyLine ? XyLineIndex(*f.xyLine) : -1);
    m_font->setEnabled(f.font != nullptr);
    m_color->setEnabled(f.color != nullptr);
    // A part without a colour shows the button in the dialog's own button colour, so no colour of
    // the previous part stays behind.
    m_color->SetColor(f.color ? *f.color : ToColorRef(palette().button().color()));
    m_updating = false;
    Changed();
}

void CPrintAdvancedDlg::Changed()
{
    // Hands over mode and selection only, not the settings. SetSelection asks for a repaint each
    // time, so this is also the call to make after a change to a setting alone.
    m_preview->SetMode(m_mode);
    m_preview->SetSelection(m_analogCh, m_logicCh, m_graph);
}

void CPrintAdvancedDlg::OnColor()
{
    const AdvancedPartFields f = AdvancedFieldsOf(SelectedPart(), m_settings, m_analogCh, m_logicCh, m_graph);
    if (!f.color)
        return;
    // The picker works on a copy, so cancelling leaves the setting untouched.
    ColorRef c = *f.color;
    // Static, so the custom colours last until the program ends and are shared by all dialogs of
    // this class.
    static std::array<ColorRef, 16> custom{};
    // A pickColor function, if one is set, takes the place of the usual colour dialog.
    if (!(pickColor ? pickColor(c) : PickColor(c, &custom, this)))
        return;
    *f.color = c;
    m_color->SetColor(c);
    Changed();
}

void CPrintAdvancedDlg::OnFont()
{
    const AdvancedPartFields f = AdvancedFieldsOf(SelectedPart(), m_settings, m_analogCh, m_logicCh, m_graph);
    // PickFont is handed the setting's own font and size. When it returns false, nothing is
    // repainted.
    if (!f.font || !PickFont(*f.font, this, f.fontSize, runFontDialog))
        return;
    Changed();
}

}  // namespace quon
