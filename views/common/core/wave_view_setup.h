#pragma once
// The state of a time-axis view that comes from the recording's header, and the set-up that builds it
// (again after a template load or when the header's settings are re-applied). The header is read through
// IWaveSetupSource so the set-up is tested without a recording.
#include "common/color.h"
#include "views/common/core/wave_display_records.h"
#include "views/common/core/wave_view_settings.h"
#include "views/common/core/wave_view_state.h"

#include <array>
#include <cstdint>

namespace quon {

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
    WaveFileFacts file;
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
    // The analog channel's invert flag as the header holds it now.
    virtual bool IsInverted(int set, int channel) const = 0;
};

struct WaveSetupOptions {
    bool takeSection = true;       // the section comes from the header
    bool restoreGauges = false;    // the application's "RestoreWaveGageSetting"
    const IWaveScaling* scaling = nullptr;  // turns a Variable channel's limits into zoom and position
};

// Rebuilds the view's state and every display record of the 16 groups from the header. Comments, the
// event-mark table and calculation settings are taken by their own owners afterwards.
void SetupViewFromHeader(const IWaveSetupSource& header, const WaveSetupOptions& options, WaveViewState& state,
                         WaveDisplayRecords& records, WaveViewSettings& settings);

// Group g's analog, pulse and logic records afresh from the channels the header assigns to graph g.
void FillWaveGroup(const IWaveSetupSource& header, const WaveSetupOptions& options, int g, int graphCount,
                   WaveDisplayRecords& records);

// Every analog record of every group takes its channel's invert flag from the header; the records are
// mapped again.
void ApplyHeaderInvertFlags(const IWaveSetupSource& header, const GraphMappingInput& mapping,
                            WaveDisplayRecords& records);

}  // namespace quon
