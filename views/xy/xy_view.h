#pragma once
// The view of the XY window: channel pairs of one recording plotted against each other in up to 16 square
// graphs. It keeps its pairs as pages in the base's waveform groups (it shows page 0), sets itself up from
// the document's header, writes its state back there and its look to profile section "Xy".
#include "document/quon_doc.h"
#include "views/core/wave_view_host.h"
#include "views/core/xy_view_services.h"
#include "views/wave/wave_base_view.h"
#include "views/wave/core/xy_cursor_target.h"
#include "views/xy/core/xy_layout.h"
#include "views/xy/core/xy_plot.h"
#include "views/xy/core/xy_view_state.h"

#include <array>
#include <memory>
#include <vector>

namespace quon {

class CWaveRaster;
class CXyChildFrame;
class DocOverlaySource;
class IMessageSink;

// The parts of the picture, rendered and copied by these bits.
inline constexpr unsigned kXyPartAll = 0xFFFFFFFFu;
inline constexpr unsigned kXyPartGraphs = 0x2;
inline constexpr unsigned kXyPartUpperMarkers = 0x4;
inline constexpr unsigned kXyPartSideMarkers = 0x8;
inline constexpr unsigned kXyPartXGauges = 0x10;
inline constexpr unsigned kXyPartYGauges = 0x20;
inline constexpr unsigned kXyPartActiveMark = 0x40;
inline constexpr unsigned kXyPartCursorLines = 0x80;
inline constexpr unsigned kXyPartRemark = 0x100;
inline constexpr unsigned kXyPartTitle = 0x200;

inline constexpr const char* kXyAbortedText = "Aborted drawing the waveform.";

// Where the cursors, their markers and the marker icons were drawn, for hit testing.
struct XyHitRects {
    // [graph][cursor A, B]
    std::array<std::array<Rect, 2>, kXyGraphMax> xLine{};
    std::array<std::array<Rect, 2>, kXyGraphMax> yLine{};
    std::array<std::array<Rect, 2>, kXyGraphMax> upperMarker{};
    std::array<std::array<Rect, 2>, kXyGraphMax> sideMarker{};
    Rect jump;
    Rect search;
    Rect zero;
};

// Row metrics of the remark band.
struct XyRemarkRows {
    int rowHeight = 0;
    int firstRow = 0;
    int visibleRows = 0;
    bool scrolls = false;
};

class CXyView : public CWaveBaseView, public IXyView, public IDocView, public IXyCursorTarget {
    Q_OBJECT
public:
    explicit CXyView(QWidget* parent = nullptr);
    // For tests and special set-ups: the monitors given instead of the screens.
    CXyView(const std::vector<Rect>& screens, QWidget* parent = nullptr);
    ~CXyView() override;

    // Reads the "Xy" section of `profile`, which SaveViewSettings writes; the view keeps the profile.
    void LoadSettings(Profile* profile);
    void SetViewHost(IWaveViewHost* host) { host_ = host; }
    void SetMessageSink(IMessageSink* messages) { messages_ = messages; }
    void AttachDocument(CQuonDoc* doc);
    CXyChildFrame* ParentFrame() const;

    // The first set-up: the settings template (first view of the document only, never with Shift held),
    // the header, the status bar, the layout and the picture.
    void OnInitialUpdate();
    bool IsViewReady() const { return ready_; }

    XyViewState& State() { return state_; }
    const XyViewState& State() const { return state_; }
    XyViewSettings& Settings() { return settings_; }
    const XyViewSettings& Settings() const { return settings_; }
    const XyLayout& Layout() const { return layout_; }
    // How often the layout was computed, so that a caller can tell a relayout happened.
    int LayoutCount() const { return layoutCount_; }
    void SetSizing(bool sizing) { sizing_ = sizing; }
    bool IsSizing() const { return sizing_; }

    // The display-range text of the frame's status bar.
    void UpdateRangeText();
    void RecomputeChannelScales();
    void ReloadInvertFlags();

    // ---- Templates
    bool LoadTemplateFile(const std::string& path);
    bool SaveTemplateFile(const std::string& path);
    void OnTemplateAutoLoad();
    CommandState TemplateAutoLoadState() const;

    // ---- The picture. Parts are rendered into the off-screen image and copied to the window; graph names
    // and comments are drawn over them at each copy. RenderParts plots every sample of the range and lets
    // events through now and then, so that Esc stops it; it does nothing while the image is valid or a pass
    // runs. True when it showed the abort message.
    bool RenderParts(unsigned flags);
    void TransferWaveImageToDC(QPainter* painter, unsigned flags);
    // Marks the image invalid, renders `render` and repaints what `transfer` covers.
    void DrawParts(unsigned render, unsigned transfer);
    void DrawToDC(QPainter* painter) override;
    // The whole current page drawn afresh, for captures and printing; `paper` draws as for a printer or a
    // metafile (no clip, end pixels left out, dashed cursor lines).
    QImage DrawPicture(bool paper);
    bool CaptureWithColorMode(const QString& path, int mode);
    static QPoint ImageOrigin() { return QPoint(1, 1); }
    bool IsImageValid() const { return imageValid_; }
    bool IsRendering() const { return rendering_; }
    // Counts for tests and the benchmark: rendering passes, plotted pairs, the bits of the last DrawParts.
    int RenderCount() const { return renderCount_; }
    int PlotCount() const { return plotCount_; }
    std::uint32_t ProgressCount() const { return progressCount_; }
    unsigned LastRenderFlags() const { return lastRender_; }
    unsigned LastTransferFlags() const { return lastTransfer_; }
    const XyHitRects& HitRects() const { return hits_; }
    const XyRemarkRows& RemarkRows() const { return remarkRows_; }
    void LayoutRemarkRows();
    // The pair shown on a gauge row of the current page; -1 for none.
    int GaugeRowPair(int graph, int slot, int row) const;
    // The font height a Multiple Y gauge was last drawn with.
    int LastMultipleFontHeight() const { return lastMultipleFontHeight_; }

    // The pixel of the point of `pair` at `sample`, as an offset from the graph's left (X) or top (Y) edge.
    int TraceCursorToPixelX(int pair, std::int64_t sample) const;
    int TraceCursorToPixelY(int pair, std::int64_t sample) const;
    // ---- IXyCursorTarget
    int GetCursorMode() const override { return state_.cursorMode[0]; }
    int PulseToPixelY(unsigned short raw, int channel, int graph) const override;

    // ---- CWaveBaseView
    void RefreshView(int hint) override;
    void RedrawRemark(bool recreate) override;
    void RedrawGraphNames() override;
    Rect GetTitleBand() const override { return layout_.title; }
    TitleCommentLook GetTitleLook() const override;
    GraphNameLook GetGraphNameLook() const override;
    void UpdateLayout(bool layout, bool redraw) override;
    void RedrawTitle() override;
    void SetActivePane(bool active) override;
    bool IsIndexOnScreen(unsigned, int, int) override { return true; }
    QPoint GetCommentAnchorPoint(int, int) override;
    bool IsPointInGraph(QPoint pt) override;
    void SaveViewSettings() override;
    int GetNameGraphCount() const override { return layout_.graphCount; }
    Rect GetGraphArea(int graph) const override;

    // ---- IXyView
    bool IsActivePane() const override { return CWaveBaseView::IsActivePane() != 0; }
    void RefreshSiblingViews(int) override {}
    using CWaveBaseView::BuildFileCommentBuffer;
    using CWaveBaseView::ExtractFileCommentBuffer;
    std::vector<std::uint8_t> BuildFileCommentBuffer() const override;
    void ExtractFileCommentBuffer(const std::vector<std::uint8_t>& buffer) override;
    std::uint8_t GetAnalogShow(int block, int channel) const override;
    std::uint8_t GetPulseShow(int block, int channel) const override;
    std::uint8_t GetLogicShow(int, int) const override { return 0; }
    void ReloadFromHeader(int first, bool redraw) override;
    void StoreCursorSettingsToHeader(CWaveHeadInfo& header) const override;
    void StoreGraphSettingsToHeader(CWaveHeadInfo& header) const override;
    void FeedbackWaveCommentInfoToHead(CWaveHeadInfo& header) override;
    void SetupViewFromHeader() override;
    void OnTemplateLoad() override;
    void OnTemplateSave() override;
    ViewRecordRange GetRecordRange() const override;
    int GetGraphCount() const override { return state_.graphCount; }
    CQuonDoc* GetDocument() const override { return doc_; }
    bool GetChannelDisplay(int kind, int channel, ChDisplayValues& out) const override;
    double GetVerticalSpan() const override { return state_.divisions; }
    int GetChSetRow() const override { return state_.chSetRow; }
    void SetChSetRow(int row) override { state_.chSetRow = row; }
    bool IsPairShown(int pair) const override;
    void SetPairShown(int pair, bool shown) override;
    int GetPairChannel(int pair, int axis) const override;
    ColorRef GetPairColor(int pair) const override;
    void SetPairColor(int pair, ColorRef color) override;
    int GetPairGraph(int pair) const override;
    int GetPairCount() const override;
    // Rows x columns of the current divide layout.
    int GetPairGraphCount() const override { return state_.rows * state_.columns; }
    void SetPairChannel(int pair, int axis, int unit, int channel, int kind) override;
    bool GetPairGaugeShown(int pair, int axis) const override;
    void SetPairGaugeShown(int pair, int axis, bool shown) override;
    void SetPairGraph(int pair, int graph) override;
    int GetPairGraphForLayout(int pair, int rows, int columns) const override;
    int GetPairStyle(int pair) const override;
    void SetPairStyle(int pair, int style) override;
    int GetPairWidth(int pair) const override;
    void SetPairWidth(int pair, int width) override;
    void BringPairToTop(int pair, bool redraw) override;

    // ---- IDocView
    int GetDocViewKind() const override { return DocViewXy; }
    const void* GetParentFrame() const override;
    void RefreshFrameCaption() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Init();
    void ApplyPens();
    QRegion CopyRegion(unsigned flags) const;
    void EraseParts(CWaveRaster& raster, unsigned flags);
    // The plot of a pair and the frame and grid of a graph, into the raster; `paper` for printers and
    // metafiles.
    XyPlotInput PlotInputOf(int pair, int graph, bool paper) const;
    bool PlotPairs(CWaveRaster& raster, bool paper, bool progress);
    void DrawGraphFrame(CWaveRaster& raster, int graph, bool paper);
    void DrawXGauge(QPainter& painter, int graph);
    void DrawYGauge(QPainter& painter, int graph);
    void DrawGaugeRow(QPainter& painter, int graph, int slot, int pair, const Rect& row);
    bool XGaugeShown() const;
    bool YGaugeShown() const;
    // Offset of a cursor from the graph's centre on its axis; false when it is not drawn.
    bool CursorOffset(int axis, int cursor, int* graph, int* offset) const;
    void DrawMarkerIcons(QPainter& painter);
    void DrawUpperMarkers(QPainter& painter);
    void DrawSideMarkers(QPainter& painter);
    void DrawCursorLines(CWaveRaster& raster);
    void DrawRemark(QPainter& painter);
    void DrawTitle(QPainter& painter);
    bool OnPaper() const { return paperPass_; }
    const CChDispInfo* AxisRecord(const XyPairInfo& pair, int axis) const;
    XyChannelReader AxisReader(const XyPairInfo& pair, int axis) const;
    SampleArea Area() const;
    const DocOverlaySource* Overlay() const;
    void AutoLoadTemplate();
    void StoreStateToHeader(CWaveHeadInfo& header);
    // The document's header with this view's state stored in it; null without a document or a path.
    CWaveHeadInfo* StoreForTemplate(const std::string& path);

    CQuonDoc* doc_ = nullptr;
    Profile* profile_ = nullptr;
    IWaveViewHost* host_ = nullptr;
    IMessageSink* messages_ = nullptr;
    XyViewSettings settings_;
    XyViewState state_;
    XyLayout layout_;
    int layoutCount_ = 0;
    bool ready_ = false;
    bool sizing_ = false;
    bool imageValid_ = false;
    bool rendering_ = false;
    bool paperPass_ = false;
    int renderCount_ = 0;
    int plotCount_ = 0;
    unsigned lastRender_ = 0;
    unsigned lastTransfer_ = 0;
    std::uint32_t progressCount_ = 0;
    XyHitRects hits_;
    XyRemarkRows remarkRows_;
    int lastMultipleFontHeight_ = 0;
    // [graph][page][slot][row] -> pair or -1.
    std::array<std::array<std::array<std::array<int, 16>, kXyGaugeSlots>, kXyPages>, kXyGraphMax> gaugeRows_;
    mutable std::unique_ptr<DocOverlaySource> overlay_;
    mutable const CQuonDoc* overlayFor_ = nullptr;
};

}  // namespace quon
