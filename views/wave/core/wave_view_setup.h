#pragma once
// The state of a time-axis view that comes from the recording's header, and the set-up that builds it
// (again after a template load or when the header's settings are re-applied). The header is read through
// IWaveSetupSource so the set-up is tested without a recording.
#include "common/color.h"
#include "views/wave/core/wave_display_records.h"
#include "views/wave/core/wave_graph_mapping.h"
#include "views/wave/core/wave_layout.h"
#include "views/wave/core/wave_magnification.h"
#include "views/wave/core/wave_time_scroll.h"
#include "views/wave/core/wave_view_settings.h"

#include <array>
#include <cstdint>

namespace quon {

// A time or volt cursor. Volt positions are hundredths of a division; a volt cursor's channel is packed as
// set << 24 | kind << 16 | channel (kind 0 analog, 1 pulse).
struct WaveCursor {
    bool shown = false;
    std::int64_t position = 0;
    int channel = 0;
};

constexpr int kVoltCursorPulseKind = 0x10000;

// What the header stores of a view's gauges (gauge set 0), applied when the block is valid.
struct WaveGaugeBlock {
    bool valid = false;
    GaugeSet set;
    bool zeroPosY = false;
    int multiWidth = 30;
    int bandWidth = 0;
    int numStyle = 0;
    ColorRef textColor = 0;
    ColorRef lineColor = 0;
};

// The header's values the set-up reads besides the channel records.
struct WaveSetupFacts {
    std::uint32_t dataCount = 0;
    std::uint32_t storedPointCount = 0;
    int sampleLayout = 0;
    bool pairFlag = false;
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
    int divisionCount = 10;
    int verticalDivisions = 10;
    int logicSize = 1;
    int compressionNumerator = 0;
    int compressionDenominator = 0;
    double samplingInterval = 0.0;
    int graphCount = 1;  // of the first sheet
    // View block, read only while valid; -1 marks a value that was never stored.
    bool viewBlockValid = false;
    int viewGraphCount = 0;
    int viewTimeStep = -1;
    std::int64_t viewScrollPosition = -1;
    std::int64_t viewFirst = -1;
    std::int64_t viewLast = -1;
    // Cursor block: time cursors of set 1, volt cursors of set 0, section, search point.
    std::array<WaveCursor, 2> timeCursors{};
    std::array<WaveCursor, 2> voltCursors{};
    std::int64_t sectionStart = -1;
    std::int64_t sectionEnd = -1;
    std::int64_t searchPoint = -1;
    WaveGaugeBlock gauge;
};

class IWaveSetupSource {
public:
    virtual ~IWaveSetupSource() = default;

    virtual WaveSetupFacts Facts() const = 0;
    // Channels of graph (waveform group) 0-15; keys set << 16 | channel (logic: unit x 4 + bit), -1 none.
    virtual int CountGraphAnalogChannels(int group) const = 0;
    virtual int CountGraphPulseChannels(int group) const = 0;
    virtual int CountGraphLogicChannels(int group) const = 0;
    virtual int CountGraphShownLogicChannels(int group) const = 0;
    virtual int FindGraphAnalogChannel(int group, int n) const = 0;
    virtual int FindGraphPulseChannel(int group, int n) const = 0;
    virtual int FindGraphLogicChannel(int group, int n) const = 0;
    // The header's stored display values and layout queries of one channel; `graphCount` selects the
    // current graph among the per-graph-count entries.
    virtual void ReadAnalogRecord(int set, int channel, int graphCount, CChDispInfo& record) const = 0;
    virtual void ReadPulseRecord(int set, int channel, int graphCount, CChDispInfo& record) const = 0;
    virtual void ReadLogicRecord(int set, int unit, int bit, int graphCount, CChDispInfo& record) const = 0;
};

// File facts kept by the view.
struct WaveFileFacts {
    std::uint32_t dataCount = 0;
    std::uint32_t storedPointCount = 0;
    int sampleLayout = 0;
    bool pairFlag = false;
    int machineType = 0;
    int dataFormat = 0;
    bool extendedFormat = false;  // machine type 14 or data format 11, 13, 14
    bool calcFormat = false;      // data format 11
    bool multiSet = false;
    std::uint64_t startTrigger = 0;
    std::uint64_t postTrigger = 0;
    bool hasStartTrigger = false;
    bool hasPostTrigger = false;
    std::array<int, 4> recordSizes{};
    int logicUnitsTotal = 0;
    int recordSetRatio = 1;
    bool externalSampling = false;
    bool has24Divisions = false;
    int divisionCount = 10;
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
    // Selects the volt step stored for a graph count 1..16; other counts are ignored.
    void SetGraphCount(int count);
    // The layout's input for a client size; text heights and the scroll-bar height come from the widget.
    WaveLayoutInput LayoutInput(const WaveViewSettings& settings, int clientWidth, int clientHeight,
                                int scrollBarHeight, int remarkTextHeight) const;
};

// Ranks the group's analog draw-order keys: count - 1 for the largest (drawn first) down to 0.
void RenumberDrawOrder(WaveGroup& group);
// Re-attaches every volt cursor whose channel has no record in the current group to the group's first
// analog record, else its first pulse record. Returns whether one changed.
bool ValidateVoltCursorChannels(std::array<WaveCursor, 2>& cursors, const WaveDisplayRecords& records);

struct WaveSetupOptions {
    bool takeSection = true;       // the section comes from the header
    bool restoreGauges = false;    // the application's "RestoreWaveGageSetting"
    const IWaveScaling* scaling = nullptr;  // turns a Variable channel's limits into zoom and position
};

// Rebuilds the view's state and every display record of the 16 groups from the header. Comments, the
// event-mark table and calculation settings are taken by their own owners afterwards.
void SetupViewFromHeader(const IWaveSetupSource& header, const WaveSetupOptions& options, WaveViewState& state,
                         WaveDisplayRecords& records, WaveViewSettings& settings);

}  // namespace quon
