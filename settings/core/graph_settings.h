#pragma once
// The rows of "Waveform Graph Settings": one per analog, pulse and logic channel, with what the dialog shows
// and writes of it, the tabs of sixteen channels, and the rules that assign graphs and colours to every
// channel at once.
#include "common/color.h"
#include "platform/command_ids.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace quon {

class CWaveHeadInfo;

inline constexpr int kGraphSetAnalogRows = 272;
inline constexpr int kGraphSetPulseRows = 16;
inline constexpr int kGraphSetLogicRows = 128;  // unit x 4 + bit
inline constexpr int kGraphSetLines = 16;
inline constexpr int kGraphSetWidthMax = 5;
inline constexpr int kGaugeNumberMin = 2;
inline constexpr int kGaugeNumberMax = 16;

// Kinds of rows and tabs: 0 analog, 1 logic, 2 pulse.
inline constexpr int kGraphSetAnalog = 0;
inline constexpr int kGraphSetLogic = 1;
inline constexpr int kGraphSetPulse = 2;

struct GraphSettingRow {
    int loaded = 0;   // the channel exists and the row was filled from the view
    int changed = 0;  // to be written by Apply
    int show = 0;
    ColorRef colour = 0;
    int gauge = 0;
    int graph = -1;
    int width = 0;
    int position = 0;  // logic: the unit's stacking position
};

class GraphSettingRows {
public:
    GraphSettingRows() { Clear(); }
    void Clear();
    // Null for a kind or index out of range.
    GraphSettingRow* Row(int kind, int index);
    const GraphSettingRow* Row(int kind, int index) const;
    static int Count(int kind);
    void MarkAllChanged();

    std::array<GraphSettingRow, kGraphSetAnalogRows> analog;
    std::array<GraphSettingRow, kGraphSetPulseRows> pulse;
    std::array<GraphSettingRow, kGraphSetLogicRows> logic;
};

// The graph a line shows: a graph past the chosen count shows as G1.
int ShownGraph(int graph, int graphCount);

// Channels per source file of a joined recording; the whole recording otherwise.
int AnalogChannelsPerFile(const CWaveHeadInfo& head);
int LogicUnitsPerFile(const CWaveHeadInfo& head);

struct AssignInput {
    int graphCount = 1;        // g
    int analogPerFile = 1;     // n
    int logicUnitsPerFile = 1; // u
    int logicPositions = 1;    // c: positions per graph for g graphs
};
// "Assign Graph" (commands 33792-33794) on every loaded row; the rows are marked changed. Each Channel
// does not wrap at the graph count. False for any other command.
bool AssignGraphs(GraphSettingRows& rows, int command, const AssignInput& in);

// "Waveform Color" (commands 33800-33803 and 33810) on every loaded row from the 16 waveform colours;
// Reset takes the header's colour of the channel (kind, index). False for any other command.
bool AssignColors(GraphSettingRows& rows, int command, int analogPerFile, int logicUnitsPerFile,
                  const std::function<ColorRef(int kind, int index)>& headerColour);

// One tab of sixteen channels: its first channel, its kind and its text.
struct GraphSetTab {
    int first = 0;
    int kind = 0;
    std::string text;
    int Param() const { return first << 16 | kind; }
};
// Analog groups holding a present channel of a known type, the pulse group with a present channel, and
// the logic groups with a present unit.
std::vector<GraphSetTab> BuildGraphSetTabs(const CWaveHeadInfo& head);

// Presence of a channel as the dialog lists it (analog: both presence flags; logic: the unit stored and
// the bit shown).
bool IsGraphSetChannelPresent(const CWaveHeadInfo& head, int kind, int index);

// The texts of the graph count list: "1 Graph", "2 Graphs" .. "8 Graphs".
std::string GraphCountText(int count);

}  // namespace quon
