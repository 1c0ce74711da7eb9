#pragma once
// The time-axis view's state that is not a display record: file facts, graph count, magnifications,
// scroll position, cursors and section. The set-up fills it from the header; the operations below are
// what the view's setters and its layout do with it.
#include "views/common/core/wave_display_records.h"
#include "views/common/core/wave_graph_mapping.h"
#include "views/common/core/wave_layout.h"
#include "views/common/core/wave_magnification.h"
#include "views/common/core/wave_time_scroll.h"

#include <array>
#include <vector>
#include <cstdint>

namespace quon {

struct WaveViewSettings;

// A time or volt cursor. Volt positions are hundredths of a division; a volt cursor's channel is packed as
// set << 24 | kind << 16 | channel (kind 0 analog, 1 pulse).
struct WaveCursor {
    bool shown = false;
    std::int64_t position = 0;
    int channel = 0;
};

constexpr int kVoltCursorPulseKind = 0x10000;

// What the view keeps of the recording's header.
struct WaveFileFacts {
    std::uint32_t dataCount = 0;  // sample records
    std::uint32_t storedPointCount = 0;
    int sampleLayout = 0;
    bool pairFlag = false;  // maximum/minimum pairs
    int machineType = 0;
    int dataFormat = 0;
    int recordSetCount = 1;
    std::array<int, 4> recordSizes{};
    int logicUnitsTotal = 0;
    int recordSetRatio = 1;
    std::uint64_t startTrigger = 0;
    std::uint64_t postTrigger = 0;
    bool hasStartTrigger = false;
    bool hasPostTrigger = false;
    bool externalSampling = false;
    bool has24Divisions = false;
    int divisionCount = 10;  // time divisions of a full range

    bool ExtendedFormat() const { return machineType == 14 || dataFormat == 11 || dataFormat == 13 || dataFormat == 14; }
    bool CalcFormat() const { return dataFormat == 11; }
    bool MultiSet() const { return recordSetCount > 1; }
};

// What the widget measures: its client size, the image maxima, the platform's horizontal scroll-bar height
// and the height of "[gyW]" in the remark font.
struct WaveClientMetrics {
    int width = 0;
    int height = 0;
    int maxImageWidth = 0x7fffffff;
    int maxImageHeight = 0x7fffffff;
    int scrollBarHeight = 0;
    int remarkTextHeight = 0;
};

struct WaveLayoutResult {
    WaveLayout layout;
    TimeScrollBarState scrollBar;
};

struct WaveViewState {
    WaveFileFacts facts;
    // Displayed range; -1 to -1 before the set-up, 0 to all bits set for an empty record.
    std::uint32_t displayFirst = 0xFFFFFFFFu;
    std::uint32_t displayLast = 0xFFFFFFFFu;
    int graphCount = 1;
    int pixelsPerTimeDiv = 20;
    TimeMagnification time;
    VoltMagnification volt;
    std::int64_t scrollPosition = 0;
    int timeDivisions = 5;  // of the last layout
    std::array<WaveCursor, 2> timeCursors{};
    std::array<WaveCursor, 2> voltCursors{WaveCursor{false, 400, 0}, WaveCursor{false, -400, 0}};
    std::int64_t sectionStart = 0;
    std::int64_t sectionEnd = 0;
    std::int64_t searchPoint = -1;
    bool searchShown = false;
    bool gaugeBandShown = true;
    int gaugeBandWidth = 0;

    // Samples in the displayed range (0 for an empty record).
    std::uint32_t SampleCount() const;
    TimeScrollFrame ScrollFrame() const;
    GraphMappingInput MappingInput() const;
    // Orders first and last, stores them and brings the section inside.
    void SetDisplayRange(std::uint32_t first, std::uint32_t last);
    // The section in order and inside the displayed range.
    void NormaliseSection();
    // Selects the graph count 1..16 and its volt step, without touching the records; others are ignored.
    void SelectGraphCount(int count);
    // The layout's input for the widget's metrics, with the remark rows of the records' current group.
    WaveLayoutInput LayoutInput(const WaveViewSettings& settings, const WaveClientMetrics& metrics,
                                const WaveDisplayRecords& records, int remarkFirstRow) const;

    // Gauge band width for the current gauge type and time labels; true when it changed (the view then lays
    // out again, else it redraws the gauges only).
    bool RecalcGaugeWidth(const WaveViewSettings& settings);
    // The layout pass: lays out the parts, takes the time divisions, places and ranges the time scroll
    // bar and re-clamps the scroll position. Remark rows count the current group's records.
    WaveLayoutResult UpdateLayout(const WaveViewSettings& settings, const WaveLayoutInput& input);
    // A new time step (0..31, not the current one), centred on `centreSample` when it lies in the record,
    // then clamped. False when nothing changed.
    bool SetTimeMagnification(int step, std::int64_t centreSample);
    // A new volt step 0..10 (not the current one); the records are mapped again. False when nothing changed.
    bool SetVoltMagnification(int step, WaveDisplayRecords& records);
    // A new graph count 1..16 (not the current one) with its volt step; the records move to their graphs
    // for that count and are mapped again. False when nothing changed.
    bool SetGraphCount(int count, WaveDisplayRecords& records);
};

// Every record of every group moves to the graph (logic: also the row) stored for the graph count.
void ApplyGraphCountAssignments(WaveDisplayRecords& records, int graphCount);


// Ranks the group's analog draw-order keys: count - 1 for the largest (drawn first) down to 0.
void RenumberDrawOrder(WaveGroup& group);
// The group's analog records as (position, key), largest key first: the order they are drawn in.
std::vector<DrawOrderEntry> BuildDrawOrder(const WaveGroup& group);
// Makes the analog record at `position` the last drawn (key 0) and ranks the others behind it; false
// when there is no such record.
bool BringChannelToFront(WaveGroup& group, std::uint32_t position);
// Re-attaches every volt cursor whose channel has no record in the current group to the group's first
// analog record, else its first pulse record. Returns whether one changed.
bool ValidateVoltCursorChannels(std::array<WaveCursor, 2>& cursors, const WaveDisplayRecords& records);

}  // namespace quon
