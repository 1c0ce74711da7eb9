#pragma once
// What the application, the main frame, the document and the view-settings files use of the time-axis
// waveform view, its base view and its child frame.
#include "common/color.h"
#include "ports/child_frame.h"
#include "ports/scroll_sync.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quon {

class CQuonDoc;
class CWaveHeadInfo;
struct HeadViewState;
struct CalcSettings;

// Hints of RefreshView.
inline constexpr int kRefreshScaling = 10;  // channel markers, gauges, remark band
inline constexpr int kRefreshLayout = 13;   // lay the graphs out again and redraw

// One channel's display record of a view's current waveform group, as the Waveform Control reads and writes
// it: `present` is false when the view holds no record for the channel. Limits are those of variant 0.
struct ChDisplayValues {
    bool present = false;
    std::uint8_t show = 0;
    ColorRef color = 0;
    int graph = 0;
    int zoomIndex = 0;
    double zoom = 1.0;
    int positionPercent = 0;
    double position = 0.0;
    int variable = 0;
    double variableZoom = 0.0;
    double variablePosition = 0.0;
    double upper = 0.0;
    double lower = 0.0;
    int invert = 0;
    std::uint8_t gauge = 0;
    int lineWidth = 0;
};

// Base of the time-axis and XY views.
class IWaveBaseView {
public:
    virtual ~IWaveBaseView() = default;
    // Set while the view is the active pane of its split window.
    virtual bool IsActivePane() const = 0;
    // Ignored while the view's redraw lock is set.
    virtual void RefreshView(int hint) = 0;
    virtual void RedrawTitle() = 0;
    // The view's comment objects as an opaque byte string, stored unchanged in settings files, and back.
    virtual std::vector<std::uint8_t> BuildFileCommentBuffer() const = 0;
    virtual void ExtractFileCommentBuffer(const std::vector<std::uint8_t>& buffer) = 0;
    // 0 when the channel has no display record in the current waveform group.
    virtual std::uint8_t GetAnalogShow(int block, int channel) const = 0;
    virtual std::uint8_t GetPulseShow(int block, int channel) const = 0;
    virtual std::uint8_t GetLogicShow(int block, int channel) const = 0;

    // ---- What the Waveform Control reads and changes. `kind` is a ChannelKind (0 analog, 1 logic, 2 pulse);
    // block 0 of the current waveform group. None of these redraws. ----
    virtual CQuonDoc* GetDocument() const = 0;
    virtual void RefreshSiblingViews(int hint) = 0;
    // False, with `out` untouched, when the view holds no record of the channel.
    virtual bool GetChannelDisplay(int kind, int channel, ChDisplayValues& out) const = 0;
    // Analog and pulse: zoom code, position percent, Variable flag and values, limits and invert with the
    // plain setters, then zero position and zoom factor, which the time-axis view gives to its sibling panes
    // (they take over the record's scale fields from this view).
    virtual void SetChannelScale(int kind, int channel, const ChDisplayValues& values) = 0;
    virtual void SetChannelInvert(int channel, int invert) = 0;
    // The vertical span of the screen in divisions (the current volt step's first value).
    virtual double GetVerticalSpan() const = 0;
    // The Waveform Control row last selected for this view; -1 until one was.
    virtual int GetChSetRow() const = 0;
    virtual void SetChSetRow(int row) = 0;
};

// The sample range a view holds and its section cursors (the conversion commands read them).
struct ViewRecordRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t sectionStart = 0;
    std::int64_t sectionEnd = 0;
    bool sectionShown = false;
};

class IWaveView : public IWaveBaseView, public IScrollSyncView {
public:
    // Sets the view up again from header slot 0, rebuilds its event-mark table (at most 1000 marks),
    // updates the frame's status bar and, when asked, lays out and redraws.
    virtual void ResetFromHeader(int first, bool relayout, bool redraw) = 0;
    virtual void SetupViewFromHeader() = 0;
    virtual void RefreshFrameTitle() = 0;
    // The range an XY window is to show, within the recording of `header`.
    virtual void StoreSaveRangeToHeader(const CWaveHeadInfo& header, HeadViewState& view) const = 0;
    // The channels' display records into the header; graph count, time step, range and gauges into the view state.
    virtual void StoreViewSettingsToHeader(CWaveHeadInfo& header, HeadViewState& view) const = 0;
    virtual void StoreCursorsToHeader(HeadViewState& view) const = 0;
    // Comment buffer 0 of the view state, or freed when the view has no comments.
    virtual void FeedbackWaveCommentInfoToHead(HeadViewState& view) = 0;
    virtual void OnTemplateLoad() = 0;
    virtual void OnTemplateSave() = 0;
    virtual std::int32_t GetDisplayStartIndex() const = 0;
    // The time-axis magnification step, as the scroll synchronisation passes it on.
    virtual int GetTimeMagnification() const = 0;
    virtual ViewRecordRange GetRecordRange() const = 0;
    // Menu building: time-axis ratio limits and texts, graph and logic-position counts.
    virtual int GetMinRatioIndex() const = 0;
    virtual int GetMaxRatioIndex() const = 0;
    virtual std::string GetRatioText(int index) const = 0;
    virtual int GetGraphCount() const = 0;
    virtual int GetLogicPositionCount() const = 0;
    // Broadcasts that nothing sends yet.
    virtual void RefreshEventMarks() = 0;
    virtual void ReapplyHeaderSettings() = 0;

    // ---- What the search window uses ----
    // The search point as stored: valid only inside the record (Reset stores -1 as an unsigned index).
    virtual std::int64_t GetSearchPoint() const = 0;
    virtual bool SetSearchPoint(std::uint32_t index, bool redraw, bool propagate) = 0;
    // Scrolls the sample into view; type 1 also sets the search point, 2 the jump marker.
    virtual void JumpTo(std::uint32_t sample, int type) = 0;
    // Read by the search thread while the window waits for it.
    virtual bool IsAnalogInverted(int block, int channel) const = 0;
    // kind: 0 analog, 1 logic, 2 pulse (ChannelKind); the current group's colour as 0x00BBGGRR.
    virtual std::uint32_t GetChannelColor(int kind, int block, int channel) const = 0;
    // The level list's selected row, kept per view; -1 until a row was chosen in this view.
    virtual int GetSrchLevelRow() const = 0;
    virtual void SetSrchLevelRow(int row) = 0;
    // --- What the cursor tool windows read and move. Time positions are absolute samples, volt positions
    // hundredths of a division; the setters limit them to the view's range, and with propagate the sibling
    // panes follow. Volt-cursor channels are packed as set << 24 | pulse << 16 | channel.
    virtual int GetTimeNotation() const = 0;
    virtual ColorRef GetAnalogColor(int block, int channel) const = 0;
    virtual ColorRef GetPulseColor(int block, int channel) const = 0;
    virtual ColorRef GetLogicColor(int block, int channel) const = 0;
    virtual std::int64_t GetTimeCursor(int which) const = 0;
    virtual bool IsCursorShown(int which) const = 0;
    virtual bool SetTimeCursor(int which, std::int64_t position, bool redraw, bool propagate) = 0;
    virtual void ShowCursor(int which, bool show, bool redraw, bool propagate, bool transfer) = 0;
    virtual bool IsSearchPointShown() const = 0;
    // Sets the section in order and inside the displayed range (GetRecordRange reads it back).
    virtual void SetSectionCursor(std::uint32_t start, std::uint32_t end, bool redraw, bool propagate) = 0;
    virtual std::int64_t GetVoltCursor(int which) const = 0;
    virtual int GetVoltCursorChannel(int which) const = 0;
    virtual bool IsVoltCursorShown(int which) const = 0;
    virtual double GetVoltCursorValue(int which) const = 0;
    virtual bool SetVoltCursor(int which, std::int64_t position, bool redraw, bool propagate) = 0;
    virtual bool SetVoltCursorChannel(int which, int channel) = 0;
    // --- The calculation settings the calculation window copies at each run and its Set dialog edits.
    // False for a view without them.
    virtual bool GetCalcSettings(CalcSettings& settings) const = 0;
    virtual void SetCalcSettings(const CalcSettings& settings) = 0;
    // Logic units for the Waveform Control's position cells: the unit's graph and stacking position, and
    // whether positions are percentages (data format 11).
    virtual int GetLogicUnitGraph(int unit) const = 0;
    virtual int GetLogicUnitPosition(int unit) const = 0;
    virtual bool IsLogicPositionPercent() const = 0;

    // ---- Graphs, gauges and drawing order, as the Waveform Control's menus and "Waveform Graph Settings"
    // change them. Block 0 of the current waveform group; none redraws. `kind` 0 analog, 2 pulse. ----
    // Show flag and colour of a channel row (`kind` 1 logic too); the colour goes to the sibling panes as well.
    virtual void SetChannelShow(int kind, int channel, std::uint8_t show) = 0;
    virtual void SetChannelColor(int kind, int channel, ColorRef color) = 0;
    virtual void SetChannelGraph(int kind, int channel, int graph) = 0;
    virtual void SetChannelGauge(int kind, int channel, std::uint8_t gauge) = 0;
    virtual void SetChannelLineWidth(int kind, int channel, int width) = 0;
    // The channel's graph under a division into k + 1 graphs.
    virtual int GetChannelDivGraph(int kind, int channel, int k) const = 0;
    // Logic units; in data-format-14 recordings a unit above 3 stands for its block of four units.
    virtual void SetLogicUnitGraph(int unit, int graph) = 0;
    virtual void SetLogicUnitPosition(int unit, int position) = 0;
    virtual int GetLogicUnitDivGraph(int unit, int k) const = 0;
    virtual int GetLogicUnitDivPosition(int unit, int k) const = 0;
    // Logic positions of a graph when the view is divided into `graphCount` graphs.
    virtual int GetLogicPositionCountFor(int graphCount) const = 0;
    // The analog channel drawn last, over the others.
    virtual void BringAnalogToFront(int channel, bool redraw) = 0;
    // Graph count 1..16 with the channels moved to their graphs for it, relaid out only with refresh.
    virtual void ChangeGraphCount(int count, bool refresh) = 0;
    // Gauge type 0 None, 1 Upper/Lower, 2 Detail, 3 Multiple, and the gauges of Multiple (2..16).
    virtual int GetGaugeKind() const = 0;
    virtual void ChangeGaugeKind(int type, bool recount) = 0;
    virtual int GetGaugeNumber() const = 0;
    // Stores the number, recounts the gauges and saves the view's settings.
    virtual void ChangeGaugeNumber(int number) = 0;
};

class IWaveChildFrame : public IChildFrame {
public:
    // The first of up to four panes whose view is the active pane; null when none is.
    virtual IWaveView* GetActivePaneView() const = 0;
};

}  // namespace quon
