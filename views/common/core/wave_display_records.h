#pragma once
// The per-channel display records of a waveform view, kept for 16 waveform groups, and the accessors by
// which every other part of the program reads and changes them. Accessors work on the current group only,
// never redraw and never pass a change on: a missing record reads as its "absent" value and a setter on it
// does nothing.
#include "views/common/core/ch_disp_info.h"
#include "views/common/core/wave_group.h"
#include "views/common/core/wave_scaling.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace quon {

// Kinds of GetScreenValueRange, ApplyUpperLowerLimits and RawToPhysical.
constexpr int kKindAnalog = 0;
constexpr int kKindPulse = 1;

// A channel in the draw order of its graph: its record position and its draw-order key. Larger keys are
// drawn first.
struct DrawOrderEntry {
    int index = 0;
    int key = 0;
};
inline bool DrawOrderBefore(const DrawOrderEntry& a, const DrawOrderEntry& b) { return a.key > b.key; }

class WaveDisplayRecords {
public:
    WaveDisplayRecords();
    virtual ~WaveDisplayRecords();
    WaveDisplayRecords(const WaveDisplayRecords&) = delete;
    WaveDisplayRecords& operator=(const WaveDisplayRecords&) = delete;

    // Current group 0..15; other values are ignored.
    int GetWaveGroup() const { return group_; }
    void SetWaveGroup(int group);
    // A group index outside 0..15 gives the current group. A group's records are allocated on its first
    // change: reading a group that holds nothing gives an empty one.
    WaveGroup& Group(int group);
    const WaveGroup& Group(int group) const;
    // The group when it has been allocated, else null: for walks over every group that would only change
    // the records they find.
    WaveGroup* HeldGroup(int group);
    const WaveGroup* HeldGroup(int group) const;
    WaveGroup& CurrentGroup() { return Group(group_); }
    const WaveGroup& CurrentGroup() const { return Group(group_); }

    // Number of graphs 1..16 (0 before the set-up); selects the per-division entry that SetAnalogGraph writes.
    int GetGraphCount() const { return graphCount_; }
    void SetGraphCount(int count) { graphCount_ = count; }

    // Set-up: clears a group (freeing its records), and appends the next record of a kind, or gives null when the group is full
    // (or the group index is bad), so a header with more channels than a group holds never writes past it.
    void ClearGroup(int group);
    CChDispInfo* AppendAnalogRecord(int group);
    CChDispInfo* AppendPulseRecord(int group);
    CChDispInfo* AppendLogicRecord(int group);

    // Position of the first record with this key in the current group, -1 when none.
    int FindAnalogIndex(int block, int channel) const;
    int FindPulseIndex(int block, int channel) const;
    int FindLogicIndex(int block, int channel) const;

#define QUON_RECORD_ACCESSORS(Kind, Prop, Type, absent, field)                                              \
    Type Get##Kind##Prop(int block, int channel) const                                                     \
    {                                                                                                      \
        const CChDispInfo* r = Kind##Record(block, channel);                                               \
        return r ? r->field : Type(absent);                                                                \
    }                                                                                                      \
    Type Get##Kind##Prop##At(unsigned position) const                                                      \
    {                                                                                                      \
        const CChDispInfo* r = Kind##RecordAt(position);                                                   \
        return r ? r->field : Type(absent);                                                                \
    }                                                                                                      \
    void Set##Kind##Prop(int block, int channel, Type value)                                               \
    {                                                                                                      \
        if (CChDispInfo* r = Kind##Record(block, channel))                                                 \
            r->field = value;                                                                              \
    }                                                                                                      \
    void Set##Kind##Prop##At(unsigned position, Type value)                                                \
    {                                                                                                      \
        if (CChDispInfo* r = Kind##RecordAt(position))                                                     \
            r->field = value;                                                                              \
    }

#define QUON_LIMIT_ACCESSORS(Kind, Prop, field)                                                             \
    double Get##Kind##Prop(int block, int channel, std::uint8_t variant) const                             \
    {                                                                                                      \
        const CChDispInfo* r = Kind##Record(block, channel);                                               \
        return r ? r->field[variant ? 1 : 0] : 0.0;                                                        \
    }                                                                                                      \
    double Get##Kind##Prop##At(unsigned position, std::uint8_t variant) const                              \
    {                                                                                                      \
        const CChDispInfo* r = Kind##RecordAt(position);                                                   \
        return r ? r->field[variant ? 1 : 0] : 0.0;                                                        \
    }                                                                                                      \
    void Set##Kind##Prop(int block, int channel, double value, std::uint8_t variant)                       \
    {                                                                                                      \
        if (CChDispInfo* r = Kind##Record(block, channel))                                                 \
            r->field[variant ? 1 : 0] = value;                                                             \
    }                                                                                                      \
    void Set##Kind##Prop##At(unsigned position, double value, std::uint8_t variant)                        \
    {                                                                                                      \
        if (CChDispInfo* r = Kind##RecordAt(position))                                                     \
            r->field[variant ? 1 : 0] = value;                                                             \
    }

#define QUON_GRAPH_ACCESSORS(Kind)                                                                          \
    int Get##Kind##Graph(int block, int channel) const                                                     \
    {                                                                                                      \
        const CChDispInfo* r = Kind##Record(block, channel);                                               \
        return r ? r->graph : 0;                                                                           \
    }                                                                                                      \
    int Get##Kind##GraphAt(unsigned position) const                                                        \
    {                                                                                                      \
        const CChDispInfo* r = Kind##RecordAt(position);                                                   \
        return r ? r->graph : 0;                                                                           \
    }                                                                                                      \
    void Set##Kind##Graph(int block, int channel, int graph) { SetGraphOf(Kind##Record(block, channel), graph); } \
    void Set##Kind##GraphAt(unsigned position, int graph) { SetGraphOf(Kind##RecordAt(position), graph); } \
    int Get##Kind##DivGraph(int block, int channel, int k) const                                           \
    {                                                                                                      \
        return DivGraphOf(Kind##Record(block, channel), k);                                                \
    }                                                                                                      \
    int Get##Kind##DivGraphAt(unsigned position, int k) const { return DivGraphOf(Kind##RecordAt(position), k); }

    QUON_RECORD_ACCESSORS(Analog, Show, std::uint8_t, 0, show)
    QUON_RECORD_ACCESSORS(Pulse, Show, std::uint8_t, 0, show)
    QUON_RECORD_ACCESSORS(Logic, Show, std::uint8_t, 0, show)
    // The pen and brush are not rebuilt: callers rebuild the group's pens before the next drawing.
    QUON_RECORD_ACCESSORS(Analog, Color, ColorRef, 0, color)
    QUON_RECORD_ACCESSORS(Pulse, Color, ColorRef, 0, color)
    QUON_RECORD_ACCESSORS(Logic, Color, ColorRef, 0, color)
    QUON_RECORD_ACCESSORS(Analog, Gauge, std::uint8_t, 0, gauge)
    QUON_RECORD_ACCESSORS(Pulse, Gauge, std::uint8_t, 0, gauge)
    QUON_RECORD_ACCESSORS(Analog, Zoom, double, 1.0, zoom)
    QUON_RECORD_ACCESSORS(Pulse, Zoom, double, 1.0, zoom)
    QUON_RECORD_ACCESSORS(Analog, Position, double, 0.0, position)
    QUON_RECORD_ACCESSORS(Pulse, Position, double, 0.0, position)
    QUON_GRAPH_ACCESSORS(Analog)
    QUON_GRAPH_ACCESSORS(Pulse)
    QUON_RECORD_ACCESSORS(Analog, LineWidth, int, 0, lineWidth)
    QUON_RECORD_ACCESSORS(Pulse, LineWidth, int, 0, lineWidth)
    QUON_RECORD_ACCESSORS(Analog, ZoomIndex, int, 0, zoomIndex)
    QUON_RECORD_ACCESSORS(Pulse, ZoomIndex, int, 0, zoomIndex)
    QUON_RECORD_ACCESSORS(Analog, PositionPercent, int, 0, positionPercent)
    QUON_RECORD_ACCESSORS(Pulse, PositionPercent, int, 0, positionPercent)
    QUON_RECORD_ACCESSORS(Analog, Variable, int, 0, variable)
    QUON_RECORD_ACCESSORS(Pulse, Variable, int, 0, variable)
    QUON_RECORD_ACCESSORS(Analog, VariableZoom, double, 0.0, variableZoom)
    QUON_RECORD_ACCESSORS(Pulse, VariableZoom, double, 0.0, variableZoom)
    QUON_RECORD_ACCESSORS(Analog, VariablePosition, double, 0.0, variablePosition)
    QUON_RECORD_ACCESSORS(Pulse, VariablePosition, double, 0.0, variablePosition)
    QUON_LIMIT_ACCESSORS(Analog, Upper, upper)
    QUON_LIMIT_ACCESSORS(Pulse, Upper, upper)
    QUON_LIMIT_ACCESSORS(Analog, Lower, lower)
    QUON_LIMIT_ACCESSORS(Pulse, Lower, lower)
    QUON_RECORD_ACCESSORS(Analog, Invert, int, 0, invert)

#undef QUON_RECORD_ACCESSORS
#undef QUON_LIMIT_ACCESSORS
#undef QUON_GRAPH_ACCESSORS

    // Records of the current group, null when missing.
    const CChDispInfo* AnalogRecord(int block, int channel) const;
    const CChDispInfo* PulseRecord(int block, int channel) const;
    const CChDispInfo* LogicRecord(int block, int channel) const;
    const CChDispInfo* AnalogRecordAt(unsigned position) const;
    const CChDispInfo* PulseRecordAt(unsigned position) const;
    const CChDispInfo* LogicRecordAt(unsigned position) const;
    CChDispInfo* AnalogRecord(int block, int channel);
    CChDispInfo* PulseRecord(int block, int channel);
    CChDispInfo* LogicRecord(int block, int channel);
    CChDispInfo* AnalogRecordAt(unsigned position);
    CChDispInfo* PulseRecordAt(unsigned position);
    CChDispInfo* LogicRecordAt(unsigned position);

    // Scaling of the document shown; without one physical values are 0.0 and limits change nothing.
    void SetScaling(const IWaveScaling* scaling) { scaling_ = scaling; }
    const IWaveScaling* Scaling() const { return scaling_; }

    // Vertical divisions of one graph and the vertical scale ratio of the current graph count, kept up to
    // date by the layout.
    void SetVerticalLayout(int divisions, double scaleRatio);

    // Physical value of an analog (kind 0) or pulse (kind 1) channel `divisions` from its zero line; 0.0 for
    // any other kind.
    double RawToPhysical(int block, int channel, double divisions, int kind) const;
    // Physical values at the top and bottom edge of the graph for the record at a position; other kinds leave
    // both untouched, a position past the count gives 0.0 and 0.0.
    void GetScreenValueRange(unsigned position, double* top, double* bottom, int kind) const;
    // In Variable mode: zoom and position from the record's upper/lower limits.
    void ApplyUpperLowerLimits(unsigned position, int kind);
    // After a zoom or position change by dragging: the limits (Variable mode) or the zoom step and position
    // percent follow. `zoomFactors` is the table the zoom index indexes.
    void UpdateDerivedDisplaySettings(unsigned position, int kind, std::span<const double> zoomFactors);

private:
    CChDispInfo* RecordOfKind(unsigned position, int kind);
    void SetGraphOf(CChDispInfo* record, int graph) const;
    static int DivGraphOf(const CChDispInfo* record, int k);
    bool LimitsToZoomPosition(const CChDispInfo& r, int kind, double* zoom, double* position) const;

    // Most recordings put every channel in one group: the others stay unallocated.
    std::array<std::unique_ptr<WaveGroup>, kWaveGroupCount> groups_;
    int group_ = 0;
    int graphCount_ = 0;
    const IWaveScaling* scaling_ = nullptr;
    int verticalDivisions_ = 10;
    double verticalScaleRatio_ = 1.0;
};

}  // namespace quon
