#pragma once
// The time-axis waveform view's picture. Everything the view shows is rendered part by part into the base
// view's off-screen image; a change re-renders only the parts it touches and copies only their rectangles
// to the window, and painting copies the image without rendering while it is valid. Horizontal scrolling
// shifts the graphs inside the image and draws only the strip that came into view.
//
// The waveforms are drawn here; the overlays (grid lines, CH markers, marker bands, gauges, time axis,
// remark band, title, graph names, comments) are drawn by the virtual hooks, in the fixed order of
// RenderParts.
#include "document/doc_view.h"
#include "ports/scroll_sync.h"
#include "ports/wave_view_services.h"
#include "print/core/prt_graph.h"
#include "views/common/core/channel_row_label.h"
#include "views/common/core/wave_gauges.h"
#include "views/common/wave_base_view.h"

#include <QRegion>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QPrinter;
class QScrollBar;

namespace quon {

struct CChDispInfo;
class CDetailPrintRun;
class CQuonDoc;
class CWaveChildFrame;
class CWaveHeadInfo;
class CWaveRaster;
class CWaveViewMenus;
class ICaptureHost;
class IMessageSink;
class IPrintViewSource;
class IToolDlgOpener;
class IWaveOverlaySource;
class IWaveSampleSource;
class IWaveSetupSource;
class IWaveViewHost;
class Profile;
class WaveViewCommands;
struct CalcSettings;
struct ChMarkerMetrics;
struct HeadViewState;
struct LogicStacking;
struct SampleAxis;
struct TimeScrollBarState;
struct WaveClientMetrics;
struct WaveContextState;
struct WaveHitInput;
struct WaveHitRecord;
struct WaveLayout;
struct WaveMarkerState;
struct WaveSetupOptions;
struct WaveViewState;
struct WaveformFrame;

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

class CWaveView : public CWaveBaseView, public IWaveView, public IDocView {
    Q_OBJECT

public:
    explicit CWaveView(QWidget* parent = nullptr);
    CWaveView(const std::vector<Rect>& screens, QWidget* parent = nullptr);
    ~CWaveView() override;

    // --- What the view draws from and reports to. The source is asked for slot 0 at every pass.
    void SetSampleSource(const IWaveSampleSource* source);
    void SetMessageSink(IMessageSink* sink);
    void SetScrollSync(CScrollSync* sync);
    CScrollSync* GetScrollSync() const;

    WaveViewState& State();
    const WaveViewState& State() const;
    WaveViewSettings& Settings();
    const WaveViewSettings& Settings() const;
    const WaveLayout& Layout() const;
    const TimeScrollBarState& ScrollBar() const;

    // Builds the view's state and display records from the header, then the pens and brushes.
    void SetupFromHeader(const IWaveSetupSource& header, const WaveSetupOptions& options);
    // The waveform and cursor colours of the settings go into the pens; the background brush is rebuilt.
    void ApplySettings();

    // Asks the source for the minimum/maximum envelope of every analog and pulse channel (the set-up and a
    // new sample source ask): built once in the background for every view of the recording; until it is
    // ready the waveforms are read raw. The pixels are the same either way. Unless the view's next pass
    // reads millions of records, the request waits for the end of that pass, so that the first picture
    // does not share the cores and the mapping with the build.
    void StartEnvelope();
    // True from a request until the pass after it has made it.
    bool IsEnvelopeDue() const;

    // --- Draw order: the analog channel (block, channel) of the current group, or the one at a position,
    // becomes the last drawn, on top of the others; with relayout the view is laid out and drawn again.
    void BringChannelToFront(int block, int channel, bool relayout);
    void BringChannelToFrontAt(unsigned position, bool relayout);

    // --- Magnifications, graph count and bands; each redraws what it changes.
    // A new time step, centred on `centreSample` when it lies in the record; with sync the other views
    // follow.
    void SetTimeMagnification(int step, std::int64_t centreSample, bool sync);
    void SetVoltMagnification(int step, int unused, bool redraw);
    // Graph count 1..16; with refresh the channels move to their graphs for that count and the view is
    // laid out and drawn again.
    using WaveDisplayRecords::SetGraphCount;
    void SetGraphCount(unsigned count, bool refresh);
    // Every channel to the graph stored for the current graph count.
    void ApplyGraphCountAssignments();
    // Gauge band width and time-label margin from the settings; true when they changed. With redraw a
    // change lays the view out again, else only the gauges or the time axis are drawn again.
    bool RecalcGaugeWidth(bool redraw);
    bool RecalcTimeAxisMargin(bool redraw);
    // The last sample on screen.
    std::uint32_t GetDisplayEndIndex() const;
    bool IsIndexOnScreen(unsigned index, int a, int b) override;
    QPoint GetCommentAnchorPoint(int a, int b) override;
    bool IsPointInGraph(QPoint pt) override;

    // --- Profile section "Wave": written by SaveViewSettings (after each change of a setting and when the
    // view goes), with the current steps and window background.
    void SetProfile(Profile* profile);
    void SaveViewSettings() override;

    // --- Layout: the widget's size, scroll-bar height and remark text height; the image is invalid
    // afterwards and, with redraw, rendered and copied whole.
    void UpdateLayout(bool layout, bool redraw) override;
    void UpdateLayoutFor(const WaveClientMetrics& metrics, bool redraw);

    // --- Capture. In `colourMode` the pens and brushes are rebuilt, the view goes into a metafile (the
    // clipboard when `path` is empty), and the view returns to colour with its pens rebuilt again.
    bool CaptureInColorMode(const QString& path, int colourMode);
    // The capture command: by the host's settings, asking for the file when one is to be written; a failed
    // capture is reported, a cancelled dialog is not.
    void OnCapture(ICaptureHost& host);
    const CQuonDoc* SourceDocument() const override { return GetDocument(); }

    // --- Rendering.
    void DrawParts(unsigned parts, unsigned copyParts);
    void TransferWaveImageToDC(QPainter* painter, unsigned parts);
    void DrawToDC(QPainter* painter) override;
    // Shifts the graphs by dx pixels (positive: earlier samples come in on the left) and draws the strip
    // that came into view; with sync the other views follow.
    void ScrollWaveImage(int dx, bool sync);
    void SyncScrollPosition(std::int64_t firstSample, int step, int stepKey) override;

    bool IsImageValid() const;
    bool IsRendering() const;
    // While the frame is moved or sized the graphs are drawn without waveforms.
    void SetSizing(bool sizing);
    bool IsSizing() const;
    static QPoint ImageOrigin() { return QPoint(1, 1); }
    // The window rectangles the copy of `parts` covers.
    QRegion CopyRegion(unsigned parts) const;

    // --- Wave-status band: one bar of samples start..end in `row`; the rectangle kept for hit testing.
    void DrawStatusBar(CWaveRaster& raster, std::int64_t start, std::int64_t end, ColorRef color, int row);
    void DrawCursorStatusBar(CWaveRaster& raster);
    Rect StatusBarRectOf(int row) const;

    // --- The document shown: its header slot 0 sets the view up, its mapping gives the samples, and the
    // view registers with it so that the document's broadcasts reach it. Null detaches.
    void AttachDocument(CQuonDoc* doc);
    CQuonDoc* Document() const;
    // The frame whose panes are this view's siblings; null for a view on its own.
    CWaveChildFrame* ParentFrame() const;
    // The view's first set-up in its frame: a pane made by splitting copies pane 0's settings, cursors and
    // section first; then the set-up from the header, the frame's status bar, the layout with a full
    // drawing and the caption.
    void OnInitialUpdate();

    // --- Time scroll bar (control id 20001): an action of the bar, by its scroll code.
    void OnHScroll(int code);
    QScrollBar* TimeScrollBar() const;

    // --- Propagating setters: the change here and, with propagation, in every sibling pane of the same
    // class. None redraws; the caller does.
    void SetAnalogColor(int block, int channel, ColorRef color, int unused = 0);
    void SetAnalogColorAtPanes(unsigned position, ColorRef color, bool propagate);
    void SetPulseColor(int block, int channel, ColorRef color, int unused = 0);
    void SetPulseColorAtPanes(unsigned position, ColorRef color, bool propagate);
    void SetLogicColor(int block, int channel, ColorRef color, int unused = 0);
    void SetLogicColorAtPanes(unsigned position, ColorRef color, bool propagate);
    void SetAnalogZoom(int block, int channel, double zoom);
    void SetAnalogZoomAtPanes(unsigned position, double zoom, bool propagate);
    void SetPulseZoom(int block, int channel, double zoom);
    void SetPulseZoomAtPanes(unsigned position, double zoom, bool propagate);
    void SetAnalogPosition(int block, int channel, double position);
    void SetAnalogPositionAtPanes(unsigned position, double zero, bool propagate);
    void SetPulsePosition(int block, int channel, double position);
    void SetPulsePositionAtPanes(unsigned position, double zero, bool propagate);
    // The scale fields of the analog and pulse records at `position` go to `target`, which maps its
    // records again.
    void CopyChannelScale(CWaveView* target, unsigned position) const;
    // Logic units: channels 4 x unit .. 4 x unit + 3; in data-format-14 recordings a unit above 3 stands
    // for the 16 channels 16 x (unit / 4) ...
    int GetLogicGraph(int block, int unit) const;
    int GetLogicDivGraph(int block, int unit, int k) const;
    void SetLogicGraph(int block, int unit, int graph);
    int GetLogicPosition(int block, int unit) const;
    int GetLogicDivPosition(int block, int unit, int k) const;
    void SetLogicPosition(int block, int unit, int position);
    int GetTimeNotation() const override;
    int GetTimeType() const;
    void SetTimeNotation(int notation, bool redraw, bool propagate);
    int GetRemarkType() const;
    void SetRemarkType(int type, bool redraw, bool propagate);
    void SetTitleComment(const std::string& title, bool redraw, bool notifyAll);
    // The running title edit's text becomes the header's title, redrawn in every view of the document.
    void CommitTitleEdit() override;
    int GetSelectedEventMark() const;
    void SetSelectedEventMark(int mark, bool redraw);
    void RedrawGraphNames() override;
    // The caption strip's text: title, time per division and ratio of the current step.
    void UpdateFrameTitle();
    const QString& CaptionText() const;
    void OnDocumentNotify() {}
    void OnDocumentRefresh(int) {}

    // --- Gauges, time axis, grid, CH markers and remark band (wave_view_gauges.cpp). The overlay texts
    // come from the source given here, else from the attached document.
    void SetOverlaySource(const IWaveOverlaySource* source);
    // Marker height, width and tip from the CH-marker font and width.
    void CalcChMarkerMetrics();
    const ChMarkerMetrics& ChMarkerSizes() const;
    int GetGaugeType() const;
    void SetGaugeType(int type, bool recalc);
    // While a channel is dragged, gauges and CH markers show only that channel: gauge mode 2 with the
    // dragged record's gauge slot code, CH-marker mode 6 with its kind (0 analog, 1 logic, 2 pulse) and
    // record position. The normal modes (1, 1) show every channel.
    void SetChannelDragModes(int gaugeMode, int chMarkerMode, int kind, int position);
    // Gauge slots of a graph in the current group, as the last drawing left them.
    const GaugeSlots& GetGaugeSlots(int graph) const;
    // Hit rectangles of the CH markers by record position; empty when not drawn.
    Rect AnalogChMarkerRect(int position) const;
    Rect PulseChMarkerRect(int position) const;
    Rect LogicChMarkerRect(int position) const;
    // Channel codes of the remark rows shown.
    const std::vector<int>& RemarkRowTable() const;
    // The remark rows' texts as the last drawing wrote them; one too long for the band lost its middle.
    const std::vector<QString>& RemarkRowTexts() const;
    // The middle text of end-type time labels, for the tooltip.
    const Rect& TimeAxisTextRect() const;

    // --- What the application, the document and the tool windows use of the view.
    bool IsActivePane() const override { return CWaveBaseView::IsActivePane() != 0; }
    void RefreshView(int hint) override;
    void RedrawTitle() override;
    using CWaveBaseView::BuildFileCommentBuffer;
    using CWaveBaseView::ExtractFileCommentBuffer;
    std::vector<std::uint8_t> BuildFileCommentBuffer() const override;
    void ExtractFileCommentBuffer(const std::vector<std::uint8_t>& buffer) override;
    std::uint8_t GetAnalogShow(int block, int channel) const override;
    std::uint8_t GetPulseShow(int block, int channel) const override;
    std::uint8_t GetLogicShow(int block, int channel) const override;
    ColorRef GetAnalogColor(int block, int channel) const override { return WaveDisplayRecords::GetAnalogColor(block, channel); }
    ColorRef GetPulseColor(int block, int channel) const override { return WaveDisplayRecords::GetPulseColor(block, channel); }
    ColorRef GetLogicColor(int block, int channel) const override { return WaveDisplayRecords::GetLogicColor(block, channel); }
    // RefreshView on the other panes of the frame with this view's class.
    void RefreshSiblingViews(int hint) override;
    void ResetFromHeader(int first, bool relayout, bool redraw) override;
    void SetupViewFromHeader() override;
    void RefreshFrameTitle() override { UpdateFrameTitle(); }
    void StoreSaveRangeToHeader(const CWaveHeadInfo& header, HeadViewState& view) const override;
    void StoreViewSettingsToHeader(CWaveHeadInfo& header, HeadViewState& view) const override;
    void StoreCursorsToHeader(HeadViewState& view) const override;
    void FeedbackWaveCommentInfoToHead(HeadViewState& view) override;
    void OnTemplateLoad() override;
    void OnTemplateSave() override;
    std::int32_t GetDisplayStartIndex() const override;
    int GetTimeMagnification() const override;
    ViewRecordRange GetRecordRange() const override;
    int GetMinRatioIndex() const override;
    int GetMaxRatioIndex() const override;
    std::string GetRatioText(int index) const override;
    int GetGraphCount() const override;
    int GetLogicPositionCount() const override;
    void RefreshEventMarks() override;
    CQuonDoc* GetDocument() const override;
    bool IsAnalogInverted(int block, int channel) const override { return GetAnalogInvert(block, channel) != 0; }
    std::uint32_t GetChannelColor(int kind, int block, int channel) const override;
    // The Waveform Control's view of the display records (wave_view_ch_set.cpp).
    bool GetChannelDisplay(int kind, int channel, ChDisplayValues& out) const override;
    void SetChannelShow(int kind, int channel, std::uint8_t show) override;
    void SetChannelColor(int kind, int channel, ColorRef color) override;
    void SetChannelScale(int kind, int channel, const ChDisplayValues& values) override;
    void SetChannelInvert(int channel, int invert) override { SetAnalogInvert(0, channel, invert); }
    double GetVerticalSpan() const override;
    int GetChSetRow() const override;

    void SetChSetRow(int row) override;
    void SetChannelGraph(int kind, int channel, int graph) override;
    void SetChannelGauge(int kind, int channel, std::uint8_t gauge) override;
    void SetChannelLineWidth(int kind, int channel, int width) override;
    int GetChannelDivGraph(int kind, int channel, int k) const override;
    void SetLogicUnitGraph(int unit, int graph) override { SetLogicGraph(0, unit, graph); }
    void SetLogicUnitPosition(int unit, int position) override { SetLogicPosition(0, unit, position); }
    int GetLogicUnitDivGraph(int unit, int k) const override { return GetLogicDivGraph(0, unit, k); }
    int GetLogicUnitDivPosition(int unit, int k) const override { return GetLogicDivPosition(0, unit, k); }
    int GetLogicPositionCountFor(int graphCount) const override;
    void BringAnalogToFront(int channel, bool redraw) override { BringChannelToFront(0, channel, redraw); }
    void ChangeGraphCount(int count, bool refresh) override;
    int GetGaugeKind() const override { return GetGaugeType(); }
    void ChangeGaugeKind(int type, bool recount) override { SetGaugeType(type, recount); }
    int GetGaugeNumber() const override;
    void ChangeGaugeNumber(int number) override;
    // "Waveform Graph Settings" of this view (Ctrl+G, the toolbar's Graph button).
    void OnGraphSettings();
    int GetLogicUnitGraph(int unit) const override { return GetLogicGraph(0, unit); }
    int GetLogicUnitPosition(int unit) const override { return GetLogicPosition(0, unit); }
    bool IsLogicPositionPercent() const override;
    int GetSrchLevelRow() const override;
    void SetSrchLevelRow(int row) override;
    void ReapplyHeaderSettings() override;
    int GetDocViewKind() const override { return DocViewWave; }
    const void* GetParentFrame() const override { return ParentFrame(); }
    void RefreshFrameCaption() override { UpdateFrameTitle(); }

    // --- Title comment, graph names and comments: their looks are the "Wave" settings; the comments come
    // from the header's comment buffer 0 when it holds one, replacing those the view had.
    using CWaveBaseView::DrawComments;
    using CWaveBaseView::DrawGraphNames;
    using CWaveBaseView::DrawTitleComment;
    TitleCommentLook GetTitleLook() const override;
    void SetTitleLook(const TitleCommentLook& look) override;
    GraphNameLook GetGraphNameLook() const override;
    void SetGraphNameLook(const GraphNameLook& look) override;
    LegendLook GetLegendLook() const override;
    void SetLegendLook(const LegendLook& look) override;
    CommentDefaults GetCommentDefaults() const override;
    void SetCommentDefaults(const CommentDefaults& defaults) override;
    Rect GetTitleBand() const override;
    int GetNameGraphCount() const override;
    Rect GetGraphArea(int graph) const override;
    LogFont GetValueEditFont() const override;
    void TakeCommentsFromHeader(const HeadViewState& view);

    // --- Cursors and markers. Positions are absolute samples; volt positions hundredths of a division.
    // Setters with propagation make the same change in the sibling panes.
    std::int64_t GetTimeCursor(int which) const override;
    std::int64_t GetVoltCursor(int which) const override;
    int GetVoltCursorChannel(int which) const override;
    std::int64_t GetSearchPoint() const override;
    bool IsSearchPointShown() const override;
    bool IsCursorShown(int which) const override;
    bool IsVoltCursorShown(int which) const override;
    // The physical value at the volt cursor's height in its channel; 0.0 when the channel is not shown in
    // the current group.
    double GetVoltCursorValue(int which) const override;
    bool SetTimeCursor(int which, std::int64_t position, bool redraw, bool propagate) override;
    bool SetVoltCursor(int which, std::int64_t position, bool redraw, bool propagate) override;
    bool SetVoltCursorChannel(int which, int channel) override;
    void ShowCursor(int which, bool show, bool redraw, bool propagate, bool transfer) override;
    void ShowVoltCursor(int which, bool show, bool redraw, bool propagate, bool transfer);
    bool SetSearchPoint(std::uint32_t index, bool redraw, bool propagate) override;
    // False, and nothing changes, for an index past the record.
    bool SetJumpMarker(std::uint32_t index, bool redraw, bool propagate);
    void ClampCursors();
    bool ValidateVoltCursorChannels();
    const WaveMarkerState& Markers() const;
    WaveMarkerState& Markers();
    // What the left button drags, with the mouse captured and the kind's pointer while it is not none.
    void SetDragState(int kind, int value);
    // Starts dragging a channel (kind 0 analog, 2 pulse, else logic; index its list position in the group)
    // from the press (x, y): the pointer goes to the channel's zero row.
    bool BeginChannelDrag(int kind, int index, int moveMode, int x, int y);
    // Vector marks for printers and captures.
    void DrawUpperMarkGlyph(QPainter* painter, std::int64_t index, int type, int label, int unused);
    void DrawSideMarkGlyph(QPainter* painter, double value, int type, int label, int graph);
    // Inverted dotted line at a sample (relative to the displayed range's first) in one graph.
    void DrawReferenceLine(CWaveRaster& raster, std::int64_t sample, int graph);

    // --- Zoom, scroll, jumps and the display range.
    bool FindWholeStep(int* step) const;
    bool ScrollTimeAxis(int pixels);
    // Scrolls the sample into view; type 1 also sets the search point, 2 the jump marker.
    void JumpTo(std::uint32_t sample, int type) override;
    // -1 for either end restores the whole record.
    void SetDisplayRange(std::uint32_t first, std::uint32_t last, bool redraw, bool propagate);
    // "Set Waveform Display Range" over the section cursors; a changed range goes to every pane.
    void OnSetDisplayRange();
    // Every other pane centres on this pane's middle sample while Zoom Mode is on and Sync Mode off.
    void CentreZoomPanes();

    // --- The cursor, zoom, jump, range and group commands, by command id: false when the id is not one
    // of them. The update tells enable and check state.
    struct CommandState {
        bool enabled = true;
        bool checkable = false;
        bool checked = false;
    };
    static const std::vector<int>& CursorZoomCommandIds();
    // The commands whose items carry a check mark.
    static bool IsCheckedCommand(int id);
    bool OnCursorZoomCommand(int id);
    bool OnUpdateCursorZoomCommand(int id, CommandState& state) const;

    // --- Every command of the view's menus, keys and toolbar (wave_view_commands.cpp): the cursor and zoom
    // commands above, the display settings, the channel menus and the base's comment commands.
    static const std::vector<int>& ViewCommandIds();
    static bool IsViewCheckedCommand(int id);
    bool OnViewCommand(int id);
    bool OnUpdateViewCommand(int id, CommandState& state) const;

    // --- Context menus (wave_view_menus.cpp). A right-button release at `pos` (client) opens the popup of
    // the part there and the keys held; the Menu key opens the general popup.
    void OnContextMenu(QPoint pos, Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool keyboard);
    const WaveContextState& ContextState() const;
    CWaveViewMenus& Menus();
    // The keys held now, as the colour commands read them; tests answer in its place.
    std::function<Qt::KeyboardModifiers()> keyState;

    // --- Mouse, hit testing and tooltips (wave_view_mouse.cpp).
    int HitTestPart(WaveHitRecord* hit) const;
    std::string GetPartToolTipText(const WaveHitRecord& hit) const;
    std::string GetCursorToolTip(int which, bool volt, bool withValues) const;
    std::string GetSearchToolTip(bool withValues) const;
    std::string GetEventMarkToolTip(int mark, bool withValues) const;
    std::string GetVoltCursorText(int which) const;
    std::string GetAnalogValuesText(std::int64_t sample) const;
    std::string GetPulseValuesText(std::int64_t sample) const;
    std::string GetWaveStatusToolTip() const;
    std::string GetFileListText(bool fullPath) const;
    std::string PositionTextOf(std::int64_t sample) const;
    // --- Keys and the in-place edits of gauge limits and of the time-axis caption (wave_view_keys.cpp).
    // A double-click in the upper (zone 1) or lower (zone 2) third of a Variable-mode channel's gauge edits
    // that limit; Enter applies it (CommitValueEdit).
    bool BeginGaugeLimitEdit(const WaveHitRecord& hit, Qt::KeyboardModifiers keys);
    void CommitValueEdit() override;
    void CommitGaugeLimitEdit(double value);
    // Only with "TimeType" 2: an edit of the header's caption over the time axis's caption box.
    bool BeginTimeCaptionEdit();
    void CommitTimeCaptionEdit();
    void EndTimeCaptionEdit(bool redraw);
    QLineEdit* TimeCaptionEdit() const;
    // Every open in-place edit committed as if Enter had been pressed.
    void CommitOpenEdits();
    // Alt drag: released over another document's time-axis, XY or logging window the application joins
    // both; released outside any window a joined document gives up its last source. True when the host
    // did either (this view may be gone then).
    void BeginDocumentDrag();
    bool EndDocumentDrag(QPoint globalPos);

    // --- Resize frames (wave_view_trackers.cpp), by ResizeTrackerKind: the remark band's, the CH-marker
    // columns' and the gauge band's width, the time axis's and the title's height. Arming shows the frame
    // over `rect` (image pixels); dragging one of its handles stores the new size in "Wave" and lays the
    // view out. ResizeTrackerRect is the frame a "&Resize..." command arms, for the part at a client point
    // (the gauge under it; elsewhere graph 0's).
    void ArmResizeTracker(int which, const Rect& rect);
    Rect ResizeTrackerRect(int which, QPoint point) const;
    const ResizeTracker& GetResizeTracker(int which) const;

    int GetOperationMode() const;
    int GetCommentKind() const;
    void SetOperationMode(int mode, int kind);
    static bool IsOperationModeCommand(int id) { return id >= ID_MODE_CURSOR_A && id <= ID_MODE_PLAIN_COMMENT; }
    bool OnOperationModeCommand(int id);
    void OnUpdateOperationModeCommand(int id, CommandState& state) const;
    std::int64_t XToSample(int x) const;
    int SampleToX(std::int64_t sample) const;
    int YToVoltCursor(int y, int graph) const;
    // Phase 0 drag start, 1 move, 2 drag end, 3 set.
    void MoveSectionCursor(int which, std::int64_t sample, bool xorLines, int phase, bool redraw, bool propagate);
    bool AddEventMarker(std::uint32_t sample, bool redraw, bool propagate, bool allViews);
    void ScrollRemarkRows(int direction, bool page, bool toEnd);
    bool IsAutoScrolling() const;
    int AutoScrollSpeedIndex() const;

    // --- The view's state in the header (wave_view_header.cpp). The header is a snapshot: a set-up from it
    // loses what changed in the view since the last store.
    void SetViewHost(IWaveViewHost* host);
    IWaveViewHost* ViewHost() const;
    // Settings, cursors, comments and the save range, as before a template is read or written.
    void StoreStateToHeader(CWaveHeadInfo& header, HeadViewState& view);
    // The template commands with a path chosen: the state goes into the header first, so that a template
    // overrides only what it holds; then the file is read and the view set up again, or the file written.
    bool LoadTemplateFile(const std::string& path);
    bool SaveTemplateFile(const std::string& path);
    // "&Automatically Load": the application's template auto-load on or off; enabled while a template is
    // named, ticked while on.
    void OnTemplateAutoLoad();
    CommandState TemplateAutoLoadState() const;
    // Sets the section in order and inside the displayed range; with redraw the upper marker band shows it,
    // with propagation the sibling panes take the same values.
    void SetSectionCursor(std::uint32_t start, std::uint32_t end, bool redraw, bool propagate) override;
    // After an event mark was inserted (keep the selection) or removed (drop it): the upper marker band is
    // drawn again here, in the other column's pane and in the document's other time-axis views, so no
    // view keeps selected a mark that is gone.
    void ReloadEventMarkers(bool keepSelection, int markId, bool redraw, bool otherPane, bool otherViews);
    // "<first> to <last> " of the displayed range into the frame's status bar.
    void UpdateRangeText();
    QString RangeText() const;
    // Calculation settings: from the header at set-up unless a file or the split's first pane gave them.
    const CalcSettings& GetCalcSettings() const;
    bool GetCalcSettings(CalcSettings& settings) const override;
    void SetCalcSettings(const CalcSettings& settings) override;
    bool IsCalcSettingsLoaded() const;
    bool LoadCalcSettingsFile(const std::string& path);

    // --- Printing (wave_view_print.cpp). Screen print puts the view's image on one page; detail print hands
    // the job to the print engine's detail-print job.
    struct PrintInfo {
        int minPage = 1;
        int maxPage = 1;
        int currentPage = 1;
        bool preview = false;
        QRect pageRect;  // device pixels of the printable page
        int horzSizeMm = 0;
        int vertSizeMm = 0;
        bool twoColourPrinter = false;
        DetailPrintInfo detail;
    };
    bool IsDetailPrint() const;
    // What a detail-print job started from this view reads of it.
    const IPrintViewSource& PrintSource() const;
    void SetDetailPrint(bool detail);
    bool IsPreviewing() const;
    // The framework's order: prepare, begin, then per page prepare the painter and print, then end.
    // Prepare returns whether the job goes on (a detail print saved as metafiles does not).
    bool OnPreparePrinting(QPrinter& printer, PrintInfo& info);
    void OnBeginPrinting(QPainter* painter, PrintInfo& info);
    void OnPrepareDC(QPainter* painter, PrintInfo& info);
    bool OnPrint(QPainter* painter, PrintInfo& info);
    void OnEndPrinting(QPainter* painter, PrintInfo& info);
    void OnEndPrintPreview();
    // One job on `printer`, without a dialog; false when it printed nothing.
    bool PrintTo(QPrinter& printer, bool preview = false);
    // Told of the preview window before it is shown.
    std::function<void(class CPrintPreviewWnd&)> onPreviewWindow;
    // The print and preview commands, with the printer dialog or the preview window.
    void OnFilePrint(bool detail);
    void OnFilePrintPreview(bool detail);
    void PrintFromTool() { OnFilePrint(true); }
    void PreviewFromTool() { OnFilePrintPreview(true); }
    void RedrawRemark(bool recreate) override;
    void SetActivePane(bool active) override;

signals:
    // The caption strip's text changed.
    void captionChanged(const QString& text);
    // Progress of the waveform drawing, shown in the frame's status bar.
    void progressShown(bool shown);
    void progressRangeSet(int low, int high);
    void progressStepped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Renders the parts into the image unless it is valid or a pass is running.
    void RenderParts(unsigned parts);
    void ErasePartAreas(CWaveRaster& raster, unsigned parts);

    // Background of one graph: the graph widened by 2 rows filled with the window background, then the
    // graph with the waveform background, both within the raster's clip.
    virtual void DrawGrid(CWaveRaster& raster, int graph, bool screen);
    // Time and volt cursor lines, drawn inverted so that drawing them again removes them.
    virtual void DrawCursorLines(CWaveRaster& raster);
    // Overlays drawn by their own parts; the base draws nothing.
    virtual void DrawChMarkers(QPainter& painter);
    virtual void DrawTimeAxis(QPainter& painter);
    virtual void DrawGauges(QPainter& painter, int graph);
    virtual void DrawUpperMarkerBand(QPainter& painter);
    virtual void DrawSideMarkerBands(QPainter& painter);
    virtual void DrawRemark(QPainter& painter);
    virtual void DrawTitleComment(QPainter& painter);
    virtual void DrawGraphNames(QPainter& painter);
    virtual void DrawComments(QPainter& painter);
    // The armed resize frames, over the copy of the image.
    virtual void DrawTrackers(QPainter& painter);

private:
    struct PartRects {
        std::vector<Rect> rects;
        int eraseDx = 1, eraseDy = 1;  // the erase rectangle grows by these on each side
        int copyDy = 0;                // the copy rectangle grows by this up and down
    };
    PartRects RectsOf(unsigned bit) const;
    bool RemarkShown() const;
    bool GaugesShown() const;
    // Makes the envelope request that StartEnvelope left for after the pass.
    void RequestEnvelope();
    WaveformFrame MakeFrame(const std::uint8_t* data, std::size_t size, int extraPixel) const;
    // Logic, pulse and analog waveforms; false when Esc stopped them.
    bool DrawWaveforms(CWaveRaster& raster, bool progress, int extraPixel);
    // Overlay steps 8 to 16 of a pass, on a painter over the image.
    template <class Fn>
    void PaintOnImage(QImage& image, Fn&& draw);
    void DrawTimeCursorLine(CWaveRaster& raster, std::int64_t sample, int which, int graph);
    void DrawVoltCursorLine(CWaveRaster& raster, double divisions, int which, int graph);
    void DrawUpperMarker(QPainter& painter, std::int64_t sample, int type, int which, int listPosition);
    void DrawSideMarker(QPainter& painter, double divisions, int type, int which, int graph);
    // The graph of a volt cursor's channel in the current group; -1 when it is not there.
    int VoltCursorGraph(int which) const;
    bool OnPaper() const;
    void ShowAbortMessage();

    // Sibling panes of the frame with this view's class, this view left out.
    std::vector<CWaveView*> SiblingPanes() const;
    // The channels of a logic unit in the current group, as record positions.
    std::vector<int> LogicUnitPositions(int block, int unit) const;
    void PlaceTimeScrollBar();

    // Gauges, time axis, grid, CH markers and remark band.
    const IWaveOverlaySource* OverlaySource();
    GaugeScale GaugeScaleOf(const GaugeColumn& gauge);
    void DrawOneGauge(QPainter& painter, const GaugeColumn& gauge, int graph);
    void DrawGraphGrid(CWaveRaster& raster, int graph, bool screen);
    void DrawAnalogChMarker(QPainter& painter, int position, int graph);
    void DrawPulseChMarker(QPainter& painter, int position, int graph);
    void DrawLogicChMarker(QPainter& painter, int position, int graph);
    void DrawChMarkerAt(QPainter& painter, const CChDispInfo& record, int graph, int row, const std::string& label,
                        Rect& hitRect);
    int ChMarkerValueRow(const CChDispInfo& record, bool pulse, int graph) const;

    // The detail print of this view through the print engine's job.
    CDetailPrintRun DetailRun();
    // The calculation settings from the header unless a file or the first pane gave them.
    void TakeHeaderSettings();
    // The set-up from the document's header with the application's gauge choice, then the range text and
    // every tool window refreshed.
    void SetupFromDocumentHeader(bool takeSection);
    // A pane made by splitting takes these of pane 0 before its set-up; the rest comes from the profile
    // and the header.
    void CopyFromFirstPane(const CWaveView& first);
    // When the document opens: the application's template into the header, unless Shift is held (which
    // forgets the template), the view is a split pane or the document has another view.
    void AutoLoadTemplate(bool split);
    // In Sync Mode a new view starts where the last synchronisation left the others.
    void TakeRememberedSyncPosition();
    // Another view's synchronised step and first sample taken into the state: false when the view would
    // not move; the step is changed already when *stepChanged says so.
    bool TakeSyncStep(std::int64_t firstSample, int step, int stepKey, bool* stepChanged, std::int64_t* position);
    // When the document opens: the application's calculation-settings file, if it names one to load.
    void AutoLoadCalcSettings();

    // Mouse gestures.
    WaveHitInput HitInput() const;
    SampleAxis Axis() const;
    void TimeCursorGesture(int which, int x);
    void VoltCursorGesture(int which, int graph, int y);
    void SectionGesture(int which, int x);
    void OnGraphPress(const WaveHitRecord& hit, int x, int y, Qt::KeyboardModifiers keys);
    void OnUpperMarkerPress(const WaveHitRecord& hit, Qt::KeyboardModifiers keys);
    void OnChMarkerPress(const WaveHitRecord& hit, int x, int y, Qt::KeyboardModifiers keys);
    // The gauge slot's channel code under a gauge hit (-1 for an empty slot).
    int GaugeSlotCodeAt(const WaveHitRecord& hit) const;
    void OnGaugePress(const WaveHitRecord& hit, int x, int y, Qt::KeyboardModifiers keys);
    void OnCursorLinePress(const WaveHitRecord& hit, int x, int y, Qt::KeyboardModifiers keys);
    void OnRemarkPress(const WaveHitRecord& hit, Qt::KeyboardModifiers keys);
    void TrackChannelDrag(int x, int y, bool release);
    void MoveDrag(int x, int y);
    void StopAutoScroll();
    // The remark text of a channel row in a label style (kRowLabelFull; -1 the current "RemarkType").
    std::string RemarkTextOfRow(int row, int style = kRowLabelFull) const;
    // Esc first disarms a resize tracker; true when one was armed.
    bool DisarmFirstTracker();
    // Resize frames: a press while one is armed drags its handle or disarms it (true: the press is taken).
    ResizeTracker& Tracker(int which);
    int* TrackedSetting(int which);
    bool OnTrackerPress(int part, const WaveHitRecord& hit, int x, int y);
    void TrackResizeFrame(QPoint p);
    void EndResizeFrameDrag(QPoint p);
    void HideResizeTrackers();
    // Shift and Ctrl clicks that open a tool window of the main frame (wave_view_tool_shortcuts.cpp); true
    // when the click is taken.
    bool OnToolDlgShortcut(int part, const WaveHitRecord& hit, Qt::KeyboardModifiers keys);
    IToolDlgOpener* ToolDlgOpener() const;
    void OpenToolDlg(int index) const;
    void OpenChSetDlgOn(int kind, int position, bool unitRow) const;
    // Pointer shapes (wave_view_pointer.cpp): what the left button would do at a client point, and the
    // pointer of a drag kind (the hover pointer again for none).
    void UpdatePointerShape(QPoint point, Qt::KeyboardModifiers keys);
    void ApplyDragPointer(int kind);
    // Channel drags (wave_view_channel_drag.cpp): how logic units stack now, and the dragged channel put
    // into a graph at a position (a logic channel takes its unit along).
    LogicStacking LogicStackingNow() const;
    void PlaceDraggedChannel(int graph, double position);

    // Context menus and the commands behind them.
    friend class WaveViewCommands;
    void InitContextMenus();

    // The view's state, in views/wave/wave_view_p.h: only the view's own files see its fields.
    struct Private;
    std::unique_ptr<Private> d_;
};

}  // namespace quon
