#pragma once
// The view of the XY window: channel pairs of one recording plotted against each other in up to 16 square
// graphs. It keeps its pairs as pages in the base's waveform groups (it shows page 0), sets itself up from
// the document's header, writes its state back there and its look to profile section "Xy".
#include "document/quon_doc.h"
#include "ports/wave_view_host.h"
#include "ports/xy_view_services.h"
#include "views/common/wave_base_view.h"
#include "views/xy/core/xy_layout.h"
#include "views/xy/core/xy_plot.h"
#include "views/xy/core/xy_view_state.h"
#include "views/xy/xy_view_print_source.h"

#include <QBasicTimer>

#include <array>
#include <functional>
#include <string>
#include <memory>
#include <vector>

class QMenu;
class QPrinter;

namespace quon {

class CDetailPrintRun;
class CWaveRaster;
class CRasterStrokes;
class CXyChildFrame;
class DocOverlaySource;
class IClock;
class ICaptureHost;
class IToolDlgOpener;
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

// What lies under a point of the view (HitTestPart): the part code and up to four numbers whose meaning
// depends on the part; -1 where not set.
struct XyHitInfo {
    int x = 0;
    int y = 0;
    int part = -1;
    int a = -1;
    int b = -1;
    int c = -1;
    int end = -1;
};
inline constexpr int kXyHitNone = -1;
inline constexpr int kXyHitGraph = 0;
inline constexpr int kXyHitUpperBand = 1;
inline constexpr int kXyHitSideBand = 2;
inline constexpr int kXyHitXGauge = 3;
inline constexpr int kXyHitYGauge = 4;
inline constexpr int kXyHitLogo = 5;
inline constexpr int kXyHitCursorLine = 6;
inline constexpr int kXyHitRemark = 7;
inline constexpr int kXyHitTitle = 8;
inline constexpr int kXyHitComment = 9;
inline constexpr int kXyHitCorner = 10;
inline constexpr int kXyHitGraphName = 11;

// The remark band's auto-repeat timer: the first repeat after 400 ms, then every 100 ms.
inline constexpr int kXyRemarkTimerId = 1004;

class CXyViewMenus;

class CXyView : public CWaveBaseView, public IXyView, public IDocView {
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
    // metafile (no clip, end pixels left out, dashed cursor lines). With `vectors` every part is drawn
    // there as lines, fills and texts instead, and the image returned is of no use.
    QImage DrawPicture(bool paper, QPainter* vectors = nullptr);
    bool CaptureWithColorMode(const QString& path, int mode);
    static QPoint ImageOrigin() { return QPoint(1, 1); }
    bool IsImageValid() const { return imageValid_; }
    bool IsRendering() const { return rendering_; }
    // Counts for tests and the benchmark: rendering passes, plotted pairs, the bits of the last DrawParts.
    int RenderCount() const { return renderCount_; }
    int PlotCount() const { return plotCount_; }
    std::uint32_t ProgressCount() const { return progressCount_; }
    // A long plot shows its picture as it grows: after every stretch of `samples` samples when set (tests),
    // else every few tenths of a second. `shown` is called each time the growing picture has been copied.
    void SetPlotStretchForTest(std::int64_t samples) { plotStretchForTest_ = samples; }
    void SetPictureShownHook(std::function<void()> shown) { pictureShown_ = std::move(shown); }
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

    // ---- CWaveBaseView
    void RefreshView(int hint) override;
    void RedrawRemark(bool recreate) override;
    void RedrawGraphNames() override;
    Rect GetTitleBand() const override { return layout_.title; }
    TitleCommentLook GetTitleLook() const override;
    void SetTitleLook(const TitleCommentLook& look) override;
    GraphNameLook GetGraphNameLook() const override;
    void SetGraphNameLook(const GraphNameLook& look) override;
    LegendLook GetLegendLook() const override { return {settings_.remarkTextColor, settings_.remarkFont}; }
    void SetLegendLook(const LegendLook& look) override;
    CommentDefaults GetCommentDefaults() const override { return settings_.comment; }
    void SetCommentDefaults(const CommentDefaults& defaults) override { settings_.comment = defaults; }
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
    // An XY window has one pane: there is no sibling to refresh.
    void RefreshSiblingViews(int) override {}
    using CWaveBaseView::BuildFileCommentBuffer;
    using CWaveBaseView::ExtractFileCommentBuffer;
    std::vector<std::uint8_t> BuildFileCommentBuffer() const override;
    void ExtractFileCommentBuffer(const std::vector<std::uint8_t>& buffer) override;
    std::uint8_t GetAnalogShow(int block, int channel) const override;
    std::uint8_t GetPulseShow(int block, int channel) const override;
    std::uint8_t GetLogicShow(int, int) const override { return 0; }
    void ReloadFromHeader(int first, bool redraw) override;
    void StoreCursorSettingsToHeader(HeadViewState& view) const override;
    void StoreGraphSettingsToHeader(CWaveHeadInfo& header, HeadViewState& view) const override;
    void FeedbackWaveCommentInfoToHead(HeadViewState& view) override;
    void SetupViewFromHeader() override;
    void OnTemplateLoad() override;
    void OnTemplateSave() override;
    ViewRecordRange GetRecordRange() const override;
    int GetGraphCount() const override { return state_.graphCount; }
    CQuonDoc* GetDocument() const override { return doc_; }
    bool GetChannelDisplay(int kind, int channel, ChDisplayValues& out) const override;
    void SetChannelScale(int kind, int channel, const ChDisplayValues& values) override;
    void SetChannelInvert(int channel, int invert) override { SetAnalogInvert(0, channel, invert); }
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

    // ---- Cursors, gauges, divide layout and range as other windows change them (xy_view_cursors.cpp)
    int GetCursorMode() const override;
    bool IsCursorShown(int axis, int cursor) const override;
    int GetCursorPosition(int axis, int cursor) const override;
    int GetCursorPair(int axis, int cursor) const override;
    bool SetCursorPosition(int axis, int cursor, int value, bool redraw) override;
    void ShowCursor(int axis, int cursor, bool shown, bool redraw, bool transfer) override;
    void SetCursorPair(int axis, int cursor, int pair, bool redraw) override;
    double GetVoltCursorValue(int axis, int cursor) const override;
    void ClampCursorPositions() override;
    int GetGaugeType(bool y) const override;
    void SetGaugeType(bool y, int type, bool redraw) override;
    bool IsDualYGauge() const override;
    void SetDualYGauge(bool shown, bool relayout) override;
    int GetGaugeMultiNum(bool y) const override;
    void SetGaugeMultiNum(bool y, int count, bool relayout) override;
    int GetDivideRows() const override { return state_.rows; }
    int GetDivideColumns() const override { return state_.columns; }
    void SetDivideGraph(int rows, int columns, bool move) override;
    std::int64_t GetDataCount() const override { return state_.sampleCount; }
    void OnSetSynthRange(std::int32_t first, std::int32_t last) override;

    // ---- The settings dialogs (xy_view_dialogs.cpp)
    // "XY Synthesis Range Settings" on the plotted range; a changed range is plotted and shown in the
    // status bar. The preview is on for XY recordings and while Shift is held as the command starts.
    void OnSynthRangeSettings();
    // "XY Graph Settings".
    void OnGraphSettings();
    // The clock of the dialogs' timers; tests set their own.
    void SetDialogClock(const IClock* clock) { dialogClock_ = clock; }

    // ---- What lies under a point, and its texts (xy_view_hit.cpp)
    // Fills `hit` for the client point hit.x, hit.y and returns its part; in an empty spot of a marker band
    // the band's code with the record left at -1.
    int HitTestPart(XyHitInfo& hit) const;
    // The tooltip of the part; empty for parts without one.
    std::string GetPartToolTipText(const XyHitInfo& hit) const;
    // kind 1 the X line, 2 the Y line, 3 "G%d", 4 "XY%d", else all four; style -1 the remark type.
    std::string GetPairRemarkText(int pair, int kind, int style) const;
    // kind 0 analog, 1 pulse, else empty.
    std::string GetChannelLabelText(int kind, int unit, int channel, int style) const;
    // The source files of a joined document, one "%d : %s" line each; else the document's path.
    std::string GetFileListText(bool fullPaths) const;
    void SetTitle(const std::string& text, bool redrawTitle, bool notifyDocument);

    // ---- Mouse, keys and in-place edits (xy_view_mouse.cpp)
    // The volt position under a client point on an axis of a graph, clamped to the graph's half width.
    int PixelToCursorPos(int axis, int x, int y, int graph) const;
    // Scrolls the remark band: direction 1 up, 2 down.
    void ScrollRemark(int direction, bool shift, bool ctrl);
    // One tick of the remark band's auto-repeat; tests call it in place of waiting.
    void OnRemarkTimer();
    bool IsRemarkTimerActive() const;
    int RemarkTimerInterval() const;
    int DragTarget() const { return dragTarget_; }
    void BeginLimitEdit(const XyHitInfo& hit);
    void ApplyLimitEdit(double value);
    void CommitTitleEdit() override;
    void CommitValueEdit() override;
    // Every open in-place edit committed as if Enter had been pressed.
    void CommitOpenEdits();

    // ---- Comment mode and the resize frames (xy_view_trackers.cpp)
    // The operation mode with its comment kind (0 text, 0x10000 arrow, 0x20000 without font); leaving
    // comment mode commits and ends a running comment edit.
    void SetOperationMode(int mode, int commentKind);
    int GetCommentKind() const { return commentKind_; }
    // The frames the "&Resize..." commands arm, by XyTrackerKind: the remark band's width, the gauge of the
    // gauge graph (the last right-clicked one), the title's height. A press on the framed part drags a
    // handle and stores the new size in "Xy"; a press elsewhere, Esc or a resize takes the frame down.
    enum XyTrackerKind : int { kXyTrackerRemark = 0, kXyTrackerGauge = 1, kXyTrackerTitle = 2 };
    static constexpr int kXyTrackerCount = 3;
    void ArmTracker(int which, bool yGauge = true);
    const ResizeTracker& Tracker(int which) const { return trackers_[static_cast<std::size_t>(which)]; }
    bool IsGaugeTrackerY() const { return gaugeTrackerY_; }
    int GaugeGraph() const { return gaugeGraph_; }

    // ---- Context menus and commands (xy_view_menus.cpp, xy_view_commands.cpp)
    void OnContextMenu(QPoint pos, Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool keyboard);
    CXyViewMenus& Menus();
    // The popup the last context request opened; null when it opened none.
    QMenu* LastContextMenu() const { return lastMenu_; }
    // Runs the menu as the context request would; tests replace it to look at the menu and pick an item.
    std::function<void(QMenu*, QPoint)> execMenu;
    static const std::vector<int>& XyCommandIds();
    static bool IsXyCheckedCommand(int id);
    bool OnXyCommand(int id);
    bool OnUpdateXyCommand(int id, CommandState& state) const;
    // Menu target of the pair commands: kind 3 and a pair, -1 none.
    void SetMenuTarget(int kind, int pair) { menuKind_ = kind, menuPair_ = pair; }
    int MenuTargetKind() const { return menuKind_; }
    int MenuTargetPair() const { return menuPair_; }
    void ApplyColorScheme(int scheme);
    void OnGaugeCounts(bool y);
    void OnCapture(ICaptureHost& host);
    const CQuonDoc* SourceDocument() const override { return doc_; }
    // The print and preview commands: the screen picture on one page, or the detail print of the print
    // engine's XY page with its dialog, its "Printing" window or its preview window.
    void OnFilePrint(bool detail);
    void OnFilePrintPreview(bool detail);
    // The screen image fitted into `sheet`, device pixels of a sheet of `printer`'s paper.
    bool PrintScreenImage(QPainter& painter, const QPrinter& printer, const QRect& sheet);
    bool IsDetailPrint() const { return detailPrint_; }
    bool IsPreviewing() const { return previewing_; }
    // What a detail-print job started from this view reads of it.
    const IPrintViewSource& PrintSource() const { return printSource_; }
    // The detail print dialog's "&Meta files..." is offered up to this many shown pairs x plotted samples.
    static constexpr std::int64_t kMetaFilePointLimit = 1000000;

    // ---- IDocView
    int GetDocViewKind() const override { return DocViewXy; }
    const void* GetParentFrame() const override;
    void RefreshFrameCaption() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void Init();
    void ApplyPens();
    QRegion CopyRegion(unsigned flags) const;
    void EraseParts(CWaveRaster& raster, unsigned flags);
    // The plot of a pair and the frame and grid of a graph, into the raster; `paper` for printers and
    // metafiles.
    XyPlotInput PlotInputOf(int pair, int graph, bool paper) const;
    // With `strokes`, the plots are kept there as lines as well (see PlotPairs).
    bool PlotPairs(CWaveRaster& raster, bool paper, bool progress, CRasterStrokes* strokes = nullptr);
    void DrawGraphFrame(CWaveRaster& raster, int graph, bool paper);
    void DrawXGauge(QPainter& painter, int graph);
    void DrawYGauge(QPainter& painter, int graph);
    void DrawGaugeRow(QPainter& painter, int graph, int slot, int pair, const Rect& row);
    // The value of an axis channel (pair kind: 1 pulse, else analog) `div` divisions from its zero line, as
    // the gauges write it.
    double AxisDivToPhysical(int kind, int unit, int channel, double div) const;
    // Makes each record's zoom code, position percent or Variable limits say what the record draws with.
    void MatchDisplayFieldsToScales();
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
    void StoreStateToHeader(CWaveHeadInfo& header, HeadViewState& view);
    // The document's header with this view's state stored in it; null without a document or a path.
    bool StoreForTemplate(const std::string& path);

    Qt::KeyboardModifiers Keys() const;
    IToolDlgOpener* ToolDlgOpener() const;
    // Starts a cursor drag at a point of a graph: the cursor is shown, moved under the pointer and the
    // XY cursor window told.
    void BeginCursorDrag(int target, int graph, QPoint pos);
    void DragCursorTo(QPoint pos);
    void OnRemarkClick(const XyHitInfo& hit, Qt::KeyboardModifiers keys);
    // Over a volt cursor line the line's move shape; over a graph in cursor A or B mode the placing shape.
    void UpdatePointerShape(QPoint pos, Qt::KeyboardModifiers keys);
    void TogglePairShown(int pair);
    bool PairTargetValid() const;
    std::string CursorText(int axis, int cursor) const;

    // Draws the graphs and cursor lines again after a cursor or range change.
    void RedrawCursorParts();

    // Resize frames: the rectangle a frame is armed over; the press that drags or ends one (true: taken);
    // the end of its drag; Esc's take-down of the first armed one (false when none was).
    Rect TrackerRect(int which, bool yGauge) const;
    bool OnTrackerPress(const XyHitInfo& hit, QPoint p);
    void TrackTrackerDrag(QPoint p);
    void EndTrackerDrag(QPoint p);
    bool DisarmFirstTracker() { return DisarmFirstOf(trackers_); }
    void HideTrackers();
    int* TrackedSetting(int which, int* second);
    bool SetTrackerPointer(QPoint p);
    void DrawOverlays(QPainter& painter) const;

    int commentKind_ = 0;
    std::array<ResizeTracker, kXyTrackerCount> trackers_{};
    std::array<Rect, kXyTrackerCount> trackerArmRects_{};
    bool gaugeTrackerY_ = true;
    TrackerDrag trackerDrag_;

    const IClock* dialogClock_ = nullptr;
    int dragTarget_ = kXyOperationNone;
    int dragGraph_ = 0;
    int remarkDirection_ = 0;
    bool arrowHeld_ = false;
    QBasicTimer remarkTimer_;
    int remarkInterval_ = 0;
    int menuKind_ = -1;
    int menuPair_ = -1;
    int limitEnd_ = 0;
    int gaugeGraph_ = 0;
    bool detailPrint_ = false;
    bool previewing_ = false;
    XyViewPrintSource printSource_{*this};
    // The detail print of this view through the print engine's job.
    CDetailPrintRun DetailRun();
    CXyViewMenus* menus_ = nullptr;
    QMenu* lastMenu_ = nullptr;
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
    std::int64_t plotStretchForTest_ = 0;
    std::function<void()> pictureShown_;
    XyHitRects hits_;
    XyRemarkRows remarkRows_;
    int lastMultipleFontHeight_ = 0;
    // [graph][page][slot][row] -> pair or -1.
    std::array<std::array<std::array<std::array<int, 16>, kXyGaugeSlots>, kXyPages>, kXyGraphMax> gaugeRows_;
    mutable std::unique_ptr<DocOverlaySource> overlay_;
    mutable const CQuonDoc* overlayFor_ = nullptr;
};

}  // namespace quon
