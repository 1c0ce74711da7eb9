/*
 * Stores the display records of analog, pulse and logic channels per wave group and converts
 * between a record's zoom and position and its physical limits. Groups are created on first
 * mutable access; records are appended to a named group, while lookups by position or by block and
 * channel use the current one, so SetWaveGroup comes first. Conversions go through scaling_, which
 * may be null. ApplyUpperLowerLimits derives zoom and position from limits, and
 * UpdateDerivedDisplaySettings goes the other way with the values given to SetVerticalLayout.
 */
#include "views/common/core/wave_display_records.h"

#include <cmath>
#include <utility>

namespace quon {
namespace {

// The first match wins if a block and channel pair occurs twice. The search stops at the used
// count and also at the table's size, so a count that is too large cannot read past the end.
template <typename Records>
int FindIndex(const Records& records, std::uint32_t count, int block, int channel)
{
    for (std::uint32_t i = 0; i < count && i < records.size(); ++i)
        if (records[i].block == block && records[i].channel == channel)
            return static_cast<int>(i);
    return -1;
}

// Takes the next slot of a table that does not grow here; a full one gives null and keeps its
// count. The slot is reset because it may still hold values from earlier use.
template <typename Records>
CChDispInfo* Append(Records& records, std::uint32_t& count)
{
    if (count >= records.size())
        return nullptr;
    CChDispInfo* r = &records[count++];
    *r = CChDispInfo{};
    return r;
}

template <typename Records>
CChDispInfo* At(Records& records, std::uint32_t count, unsigned position)
{
    return position < count && position < records.size() ? &records[position] : nullptr;
}

bool ValidGroup(int group) { return group >= 0 && group < kWaveGroupCount; }

}  // namespace

WaveDisplayRecords::WaveDisplayRecords() = default;

WaveDisplayRecords::~WaveDisplayRecords() = default;

// An invalid number leaves the current group as it was, because Group falls back on group_ as an
// index without checking it again.
void WaveDisplayRecords::SetWaveGroup(int group)
{
    if (ValidGroup(group))
        group_ = group;
}

// An invalid number means the current group. A group that does not exist yet is created, so even a
// read through this overload allocates it.
WaveGroup& WaveDisplayRecords::Group(int group)
{
    std::unique_ptr<WaveGroup>& held = groups_[static_cast<std::size_t>(ValidGroup(group) ? group : group_)];
    if (!held)
        held = std::make_unique<WaveGroup>();
    return *held;
}

// Cannot create a group, so a missing one reads as a shared default-constructed group that lives
// as long as the program.
const WaveGroup& WaveDisplayRecords::Group(int group) const
{
    static const WaveGroup empty{};
    const WaveGroup* held = HeldGroup(ValidGroup(group) ? group : group_);
    return held ? *held : empty;
}

// Unlike Group, neither falls back nor creates: null stands for an invalid number as well as for a
// group not made yet.
WaveGroup* WaveDisplayRecords::HeldGroup(int group)
{
    return ValidGroup(group) ? groups_[static_cast<std::size_t>(group)].get() : nullptr;
}

const WaveGroup* WaveDisplayRecords::HeldGroup(int group) const
{
    return ValidGroup(group) ? groups_[static_cast<std::size_t>(group)].get() : nullptr;
}

// Destroys the group with its records, so pointers obtained from it earlier dangle. The next
// mutable Group call makes a fresh one.
void WaveDisplayRecords::ClearGroup(int group)
{
    if (ValidGroup(group))
        groups_[static_cast<std::size_t>(group)].reset();
}

CChDispInfo* WaveDisplayRecords::AppendAnalogRecord(int group)
{
    // Checked here because Group would turn an invalid number into the current group and the
    // record would be added there.
    if (!ValidGroup(group))
        return nullptr;
    WaveGroup& g = Group(group);
    return Append(g.analog, g.analogCount);
}

CChDispInfo* WaveDisplayRecords::AppendPulseRecord(int group)
{
    if (!ValidGroup(group))
        return nullptr;
    WaveGroup& g = Group(group);
    return Append(g.pulse, g.pulseCount);
}

CChDispInfo* WaveDisplayRecords::AppendLogicRecord(int group)
{
    if (!ValidGroup(group))
        return nullptr;
    WaveGroup& g = Group(group);
    return Append(g.logic, g.logicCount);
}

// The index counts within the current group's analog table and loses its meaning when the group is
// switched; -1 means not found.
int WaveDisplayRecords::FindAnalogIndex(int block, int channel) const
{
    const WaveGroup& g = CurrentGroup();
    return FindIndex(g.analog, g.analogCount, block, channel);
}

int WaveDisplayRecords::FindPulseIndex(int block, int channel) const
{
    const WaveGroup& g = CurrentGroup();
    return FindIndex(g.pulse, g.pulseCount, block, channel);
}

int WaveDisplayRecords::FindLogicIndex(int block, int channel) const
{
    const WaveGroup& g = CurrentGroup();
    return FindIndex(g.logic, g.logicCount, block, channel);
}

CChDispInfo* WaveDisplayRecords::AnalogRecordAt(unsigned position)
{
    WaveGroup& g = CurrentGroup();
    return At(g.analog, g.analogCount, position);
}

CChDispInfo* WaveDisplayRecords::PulseRecordAt(unsigned position)
{
    WaveGroup& g = CurrentGroup();
    return At(g.pulse, g.pulseCount, position);
}

CChDispInfo* WaveDisplayRecords::LogicRecordAt(unsigned position)
{
    WaveGroup& g = CurrentGroup();
    return At(g.logic, g.logicCount, position);
}

// Index search and fetch both use the current group, so the index found fits the table. An unknown
// pair gives null.
CChDispInfo* WaveDisplayRecords::AnalogRecord(int block, int channel)
{
    int i = FindAnalogIndex(block, channel);
    return i < 0 ? nullptr : AnalogRecordAt(static_cast<unsigned>(i));
}

CChDispInfo* WaveDisplayRecords::PulseRecord(int block, int channel)
{
    int i = FindPulseIndex(block, channel);
    return i < 0 ? nullptr : PulseRecordAt(static_cast<unsigned>(i));
}

CChDispInfo* WaveDisplayRecords::LogicRecord(int block, int channel)
{
    int i = FindLogicIndex(block, channel);
    return i < 0 ? nullptr : LogicRecordAt(static_cast<unsigned>(i));
}

// The const overloads cast const away to share the bounds checks of the mutable ones; the result
// is a pointer to const again, so callers cannot write through it.
const CChDispInfo* WaveDisplayRecords::AnalogRecordAt(unsigned position) const
{
    return const_cast<WaveDisplayRecords*>(this)->AnalogRecordAt(position);
}

const CChDispInfo* WaveDisplayRecords::PulseRecordAt(unsigned position) const
{
    return const_cast<WaveDisplayRecords*>(this)->PulseRecordAt(position);
}

const CChDispInfo* WaveDisplayRecords::LogicRecordAt(unsigned position) const
{
    return const_cast<WaveDisplayRecords*>(this)->LogicRecordAt(position);
}

const CChDispInfo* WaveDisplayRecords::AnalogRecord(int block, int channel) const
{
    return const_cast<WaveDisplayRecords*>(this)->AnalogRecord(block, channel);
}

const CChDispInfo* WaveDisplayRecords::PulseRecord(int block, int channel) const
{
    return const_cast<WaveDisplayRecords*>(this)->PulseRecord(block, channel);
}

const CChDispInfo* WaveDisplayRecords::LogicRecord(int block, int channel) const
{
    return const_cast<WaveDisplayRecords*>(this)->LogicRecord(block, channel);
}

// The graph is kept twice: as the present one and in the slot for the present graph count, so each
// split remembers its own layout. With graphCount_ = 4 the slot is divGraph[3], which DivGraphOf
// reads with k = 3.
void WaveDisplayRecords::SetGraphOf(CChDispInfo* record, int graph) const
{
    if (!record)
        return;
    record->graph = graph;
    if (graphCount_ >= 1 && graphCount_ <= kGraphCountMax)
        record->divGraph[graphCount_ - 1] = graph;
}

// The 0 for a missing record or a bad k looks the same as a stored graph 0.
int WaveDisplayRecords::DivGraphOf(const CChDispInfo* record, int k)
{
    if (!record || k < 0 || k >= kGraphCountMax)
        return 0;
    return record->divGraph[k];
}

// Logic records have no entry here, so the limit and zoom updates below skip them.
CChDispInfo* WaveDisplayRecords::RecordOfKind(unsigned position, int kind)
{
    if (kind == kKindAnalog)
        return AnalogRecordAt(position);
    if (kind == kKindPulse)
        return PulseRecordAt(position);
    return nullptr;
}

// Both values are read when UpdateDerivedDisplaySettings works out limits; limits already stored
// do not change until it runs again.
void WaveDisplayRecords::SetVerticalLayout(int divisions, double scaleRatio)
{
    verticalDivisions_ = divisions;
    verticalScaleRatio_ = scaleRatio;
}

double WaveDisplayRecords::RawToPhysical(int block, int channel, double divisions, int kind) const
{
    if (!scaling_)
        return 0.0;
    if (kind == kKindAnalog)
        return scaling_->DivToPhysical(block, channel, divisions);
    if (kind == kKindPulse)
        return scaling_->PulseDivToPhysical(block, channel, divisions);
    return 0.0;
}

void WaveDisplayRecords::GetScreenValueRange(unsigned position, double* top, double* bottom, int kind) const
{
    // For another kind the outputs are not written at all, while a missing record sets both to 0,
    // so callers should set them beforehand.
    if (kind != kKindAnalog && kind != kKindPulse)
        return;
    const CChDispInfo* r = kind == kKindAnalog ? AnalogRecordAt(position) : PulseRecordAt(position);
    if (!r) {
        *top = 0.0;
        *bottom = 0.0;
        return;
    }
    const double h = (scaling_ ? scaling_->FullRangeDivisions() : 0) / 2.0;
    // A record that was never given a zoom shows full scale rather than dividing by zero.
    const double z = r->zoom != 0.0 ? r->zoom : 1.0;
    // Position is a fraction of half the height. With 10 full-range divisions, position 0.2 and
    // zoom 2, the top is (5 - 1) / 2 = 2 divisions and the bottom (-5 - 1) / 2 = -3, before
    // conversion to physical values.
    const double p = r->position;
    *top = RawToPhysical(r->block, r->channel, (h - h * p) / z, kind);
    *bottom = RawToPhysical(r->block, r->channel, (-h - h * p) / z, kind);
}

// Equal limits span nothing and give false, with zoom and position left unwritten. Any kind but
// analog is converted as pulse, so callers have to filter the kind first, as RecordOfKind does for
// them.
bool WaveDisplayRecords::LimitsToZoomPosition(const CChDispInfo& r, int kind, double* zoom,
                                              double* position) const
{
    double upper = r.upper[0];
    double lower = r.lower[0];
    if (!scaling_ || upper == lower)
        return false;
    // The stored limits keep their order; only the conversion sees them swapped.
    if (upper < lower)
        std::swap(upper, lower);
    if (kind == kKindAnalog)
        scaling_->LimitsToZoomPosition(r.block, r.channel, upper, lower, zoom, position);
    else
        scaling_->PulseLimitsToZoomPosition(r.block, r.channel, upper, lower, zoom, position);
    return true;
}

void WaveDisplayRecords::ApplyUpperLowerLimits(unsigned position, int kind)
{
    CChDispInfo* r = RecordOfKind(position, kind);
    if (!r || !r->variable)
        return;
    // Filled as locals so that a failed conversion leaves the record untouched.
    double zoom = 0.0;
    double pos = 0.0;
    if (!LimitsToZoomPosition(*r, kind, &zoom, &pos))
        return;
    r->variableZoom = zoom;
    r->variablePosition = pos;
    r->zoom = zoom;
    r->position = pos;
}

void WaveDisplayRecords::UpdateDerivedDisplaySettings(unsigned position, int kind,
                                                      std::span<const double> zoomFactors)
{
    CChDispInfo* r = RecordOfKind(position, kind);
    if (!r)
        return;
    const double p = r->position;
    if (r->variable) {
        const double h = verticalDivisions_ / 2.0;
        // The layout's scale ratio counts as extra zoom here, unlike in GetScreenValueRange. With
        // 8 divisions, ratio 1, zoom 2 and position 0.25 the limits lie at 1.5 and -2.5 divisions.
        double z = r->zoom * verticalScaleRatio_;
        if (z == 0.0)
            z = 1.0;
        r->upper[0] = RawToPhysical(r->block, r->channel, (h - h * p) / z, kind);
        r->lower[0] = RawToPhysical(r->block, r->channel, (-h - h * p) / z, kind);
        double zoom = 0.0;
        double pos = 0.0;
        // Converts the new limits back into the variable pair only; zoom and position stay as they
        // are. Without scaling both limits become 0, so this is false and the pair keeps its old
        // values.
        if (LimitsToZoomPosition(*r, kind, &zoom, &pos)) {
            r->variableZoom = zoom;
            r->variablePosition = pos;
        }
        return;
    }
    for (std::size_t i = 0; i < zoomFactors.size(); ++i) {
        // The comparison is exact, so the zoom has to be a value taken from this table; without a
        // match zoomIndex keeps its old value.
        if (zoomFactors[i] == r->zoom) {
            r->zoomIndex = static_cast<int>(i);
            break;
        }
    }
    // Maps position -1 to 1 onto 0 to 100 percent around 50: 0.5 gives a shift of -25 and so 75.
    // With 24 divisions the factor is larger and 0.5 gives 80.
    const double f = scaling_ && scaling_->Has24Divisions() ? -120.0 : -100.0;
    const double shift = std::trunc(p * f / 2.0);
    // Infinite, NaN or huge shifts cannot be converted to int, so they fall back to the middle,
    // 50.
    r->positionPercent = std::isfinite(shift) && std::fabs(shift) < 1e9 ? 50 - static_cast<int>(shift) : 50;
}

}  // namespace quon
