#pragma once
// The time-axis waveform view's picture. Everything the view shows is rendered part by part into the base
// view's off-screen image; a change re-renders only the parts it touches and copies only their rectangles
// to the window, and painting copies the image without rendering while it is valid. Horizontal scrolling
// shifts the graphs inside the image and draws only the strip that came into view.
//
// The waveforms are drawn here; the overlays (grid lines, CH markers, marker bands, gauges, time axis,
// remark band, title, graph names, comments) are drawn by the virtual hooks, in the fixed order of
// RenderParts.
#include "common/message_sink.h"
#include "views/core/scroll_sync.h"
#include "views/wave/core/wave_envelope.h"
#include "views/wave/core/wave_raster.h"
#include "views/wave/core/wave_sample_source.h"
#include "views/wave/core/wave_status_bar.h"
#include "views/wave/core/wave_view_settings.h"
#include "views/wave/core/wave_view_setup.h"
#include "views/wave/core/wave_view_state.h"
#include "views/wave/core/waveform_renderer.h"
#include "views/wave/wave_base_view.h"

#include <QRegion>

#include <array>
#include <cstdint>
#include <vector>

namespace quon {

// Parts of the view's picture (WaveViewPart); kPartAll renders or copies everything.
enum WaveViewPart : unsigned {
    kPartGraphs = 0x2,
    kPartChMarkers = 0x4,
    kPartUpperMarkers = 0x8,
    kPartSideMarkers = 0x10,
    kPartGauges = 0x20,
    kPartTimeAxis = 0x40,
    kPartActiveMark = 0x80,
    kPartWaveStatus = 0x100,
    kPartCursorLines = 0x200,
    kPartRemark = 0x400,
    kPartTitle = 0x800,
    kPartAll = 0xFFFFFFFFu,
};

inline constexpr const char* kAbortedDrawingText = "Aborted drawing the waveform.";

class CWaveView : public CWaveBaseView, public IScrollSyncView {
    Q_OBJECT

public:
    explicit CWaveView(QWidget* parent = nullptr);
    CWaveView(const std::vector<Rect>& screens, QWidget* parent = nullptr);
    ~CWaveView() override;

    // --- What the view draws from and reports to. The source is asked for slot 0 at every pass; changing
    // it stops a running envelope build first.
    void SetSampleSource(const IWaveSampleSource* source);
    void SetMessageSink(IMessageSink* sink) { messages_ = sink; }
    void SetScrollSync(CScrollSync* sync) { scrollSync_ = sync; }

    WaveViewState& State() { return state_; }
    const WaveViewState& State() const { return state_; }
    WaveViewSettings& Settings() { return settings_; }
    const WaveViewSettings& Settings() const { return settings_; }
    const WaveLayout& Layout() const { return layout_; }
    const TimeScrollBarState& ScrollBar() const { return scrollBar_; }

    // Builds the view's state and display records from the header, then the pens and brushes.
    void SetupFromHeader(const IWaveSetupSource& header, const WaveSetupOptions& options);
    // The waveform and cursor colours of the settings go into the pens; the background brush is rebuilt.
    void ApplySettings();

    // Builds the minimum/maximum envelope of every analog and pulse channel in the background (the set-up
    // and a new sample source start it); until it is ready the waveforms are read raw. The pixels are the
    // same either way.
    void StartEnvelope();
    const CWaveEnvelope& Envelope() const { return envelope_; }

    // --- Layout: the widget's size, scroll-bar height and remark text height; the image is invalid
    // afterwards and, with redraw, rendered and copied whole.
    void UpdateLayout(bool layout, bool redraw) override;
    void UpdateLayoutFor(const WaveClientMetrics& metrics, bool redraw);

    // --- Rendering.
    void DrawParts(unsigned parts, unsigned copyParts);
    void TransferWaveImageToDC(QPainter* painter, unsigned parts);
    void DrawToDC(QPainter* painter) override;
    // Shifts the graphs by dx pixels (positive: earlier samples come in on the left) and draws the strip
    // that came into view; with sync the other views follow.
    void ScrollWaveImage(int dx, bool sync);
    void SyncScrollPosition(std::int64_t firstSample, int step, int stepKey) override;

    bool IsImageValid() const { return imageValid_; }
    bool IsRendering() const { return rendering_; }
    // While the frame is moved or sized the graphs are drawn without waveforms.
    void SetSizing(bool sizing) { sizing_ = sizing; }
    bool IsSizing() const { return sizing_; }
    void SetDrawingMetafile(bool on) { drawingMetafile_ = on; }
    static QPoint ImageOrigin() { return QPoint(1, 1); }
    // The window rectangles the copy of `parts` covers.
    QRegion CopyRegion(unsigned parts) const;

    // --- Wave-status band: one bar of samples start..end in `row`; the rectangle kept for hit testing.
    void DrawStatusBar(CWaveRaster& raster, std::int64_t start, std::int64_t end, ColorRef color, int row);
    void DrawCursorStatusBar(CWaveRaster& raster);
    Rect StatusBarRectOf(int row) const { return statusBars_[row ? 1 : 0]; }

signals:
    // Progress of the waveform drawing, shown in the frame's status bar.
    void progressShown(bool shown);
    void progressRangeSet(int low, int high);
    void progressStepped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Renders the parts into the image unless it is valid or a pass is running.
    void RenderParts(unsigned parts);
    void ErasePartAreas(CWaveRaster& raster, unsigned parts);

    // Background of one graph: the graph widened by 2 rows filled with the window background, then the
    // graph with the waveform background, both within the raster's clip.
    virtual void DrawGrid(CWaveRaster& raster, int graph, bool screen);
    // Time and volt cursor lines, drawn inverted so that drawing them again removes them.
    virtual void DrawCursorLines(CWaveRaster& raster);
    // Overlays drawn by their own parts; the base draws nothing.
    virtual void DrawChMarkers(QPainter&) {}
    virtual void DrawTimeAxis(QPainter&) {}
    virtual void DrawGauges(QPainter&, int /*graph*/) {}
    virtual void DrawUpperMarkerBand(QPainter&) {}
    virtual void DrawSideMarkerBands(QPainter&) {}
    virtual void DrawRemark(QPainter&) {}
    virtual void DrawTitleComment(QPainter&) {}
    virtual void DrawGraphNames(QPainter&) {}
    virtual void DrawComments(QPainter&) {}
    virtual void DrawTrackers(QPainter&) {}

private:
    struct PartRects {
        std::vector<Rect> rects;
        int eraseDx = 1, eraseDy = 1;  // the erase rectangle grows by these on each side
        int copyDy = 0;                // the copy rectangle grows by this up and down
    };
    PartRects RectsOf(unsigned bit) const;
    bool RemarkShown() const { return settings_.remark; }
    bool GaugesShown() const { return state_.gaugeBandShown; }
    WaveformFrame MakeFrame(const std::uint8_t* data, std::size_t size, int extraPixel) const;
    // Logic, pulse and analog waveforms; false when Esc stopped them.
    bool DrawWaveforms(CWaveRaster& raster, bool progress, int extraPixel);
    // Overlay steps 8 to 16 of a pass, on a painter over the image.
    template <class Fn>
    void PaintOnImage(QImage& image, Fn&& draw);
    void DrawTimeCursorLine(CWaveRaster& raster, std::int64_t position);
    void DrawVoltCursorLine(CWaveRaster& raster, std::int64_t position, int channel);
    void ShowAbortMessage();

    WaveViewState state_;
    WaveViewSettings settings_;
    WaveLayout layout_;
    TimeScrollBarState scrollBar_;
    const IWaveSampleSource* source_ = nullptr;
    IMessageSink* messages_ = nullptr;
    CScrollSync* scrollSync_ = nullptr;
    CWaveEnvelope envelope_;
    bool laidOut_ = false;
    bool imageValid_ = false;
    bool rendering_ = false;
    bool sizing_ = false;
    bool drawingMetafile_ = false;
    std::array<Rect, 2> statusBars_{};
};

}  // namespace quon
