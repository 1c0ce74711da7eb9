/*
 * Copies a recording's header and its view state into the plain structures the view set-up works
 * on. Facts gathers the file-wide values, the cursors and the gauge in one pass, while the record
 * readers each fill one channel's display record supplied by the caller. The counting and finding
 * calls go straight to the header. Nothing is kept between calls, so each answer reflects the
 * header and view state at that moment.
 */
#include "views/common/core/head_info_setup_source.h"

#include "formats/wave_head_info.h"

#include <algorithm>

namespace quon {

namespace {

// Maps a graph count to its slot in the per-layout arrays: 1 gives 0 and 3 gives 2. Counts outside
// 1 to kGraphCount are clamped first, so 0 also gives slot 0 and the subtraction cannot wrap below
// zero.
std::size_t GraphIndex(int graphCount)
{
    return static_cast<std::size_t>(std::clamp(graphCount, 1, kGraphCount) - 1);
}

// Fills the fields that analog and pulse records have in common. It is a template because the two
// record types need only share these member names, not a base class.
template <typename Channel>
void ReadCommonDisplay(const Channel& c, int graphCount, CChDispInfo& r)
{
    r.recorded = c.Saved;
    r.show = c.DisplayOn;
    r.gauge = c.GaugeOn;
    r.color = c.Color;
    r.lineWidth = c.LineWidth;
    // The graph numbers of all layouts are copied as well as the current one, so divGraph must
    // have room for every entry of GraphByLayout.
    std::copy(c.GraphByLayout.begin(), c.GraphByLayout.end(), r.divGraph.begin());
    r.graph = c.GraphByLayout[GraphIndex(graphCount)];
    r.drawOrderKey = c.ChannelNumber;
    r.zoom = c.Zoom;
    r.position = c.Position;
    // The limits are copied whether or not they are set; this flag tells the two cases apart.
    r.variable = c.LimitsSet;
    r.upper[0] = c.UpperLimit;
    r.lower[0] = c.LowerLimit;
}

// The entry is used as an index unchecked, so callers must pass one that exists in Cursors.
WaveCursor CursorAt(const HeadViewState& v, int entry)
{
    const CursorEntry& e = v.Cursors[static_cast<std::size_t>(entry)];
    return {e.Shown != 0, e.Position, e.ChannelOrPair};
}

// The time-axis view's gauge: gauge 0 of record 0.
WaveGaugeBlock GaugeBlock(const HeadViewState& v)
{
    const GaugeRecord& rec = v.Gauges[0];
    const GaugeItem& g = rec.Gauges[0];
    WaveGaugeBlock b;
    // The remaining fields are filled even when the record is absent, so this flag has to be
    // looked at before they are used.
    b.valid = rec.Present != 0;
    b.set.bandShown = g.BandShown != 0;
    b.zeroPosY = g.ZeroPosY != 0;
    b.set.type = g.Type;
    b.set.mode = g.Mode;
    b.set.multiNum = g.MultiNum;
    b.multiWidth = g.MultiWidth;
    b.bandWidth = g.BandWidth;
    b.set.drawInfo = g.DrawInfo;
    b.numStyle = rec.NumberStyle;
    b.textColor = static_cast<ColorRef>(rec.TextColor);
    b.lineColor = static_cast<ColorRef>(rec.LineColor);
    return b;
}

}  // namespace

WaveSetupFacts HeadInfoSetupSource::Facts() const
{
    const CWaveHeadInfo& h = header_;
    const HeadViewState& v = view_;
    WaveSetupFacts f;
    f.file.dataCount = h.DataLength;
    // A negative count becomes 0 before the cast; without this, -1 would turn into 4294967295
    // points.
    f.file.storedPointCount = static_cast<std::uint32_t>(std::max(0, h.SampleCount));
    f.file.sampleLayout = h.GetSampleLayout();
    f.file.pairFlag = h.MaxMinPairs != 0;
    f.file.machineType = h.Machine;
    f.file.dataFormat = h.Format;
    f.file.recordSetCount = static_cast<int>(h.LayoutSetCount);
    f.file.recordSizes = h.RecordSize;
    f.file.logicUnitsTotal = static_cast<int>(h.LogicUnitCount);
    f.file.startTrigger = static_cast<std::uint64_t>(h.GetTriggerPosition());
    f.file.postTrigger = static_cast<std::uint64_t>(h.GetPostTriggerSampleOffset());
    f.file.hasStartTrigger = h.HasStartTrigger();
    f.file.hasPostTrigger = h.HasPostTrigger();
    f.file.externalSampling = h.IsExternalSampling();
    f.file.divisionCount = h.GetDivisionCount();
    // Derived from the count just stored, so it has to come after that line.
    f.file.has24Divisions = f.file.divisionCount == 24;
    f.verticalDivisions = h.LayoutSets[0].VerticalDivisions;
    f.logicSize = h.ScreenMode;  // the view keeps its logic layout setting there
    f.compressionNumerator = h.MagnificationNumerator;
    f.compressionDenominator = h.MagnificationDenominator;
    f.samplingInterval = h.GetSamplingInterval();
    f.graphCount = h.GetWaveDivideNum(0);
    // The view values below are copied even if no settings were loaded; this flag records which
    // case it is.
    f.viewBlockValid = v.SettingsLoaded != 0;
    f.viewGraphCount = v.WaveGraphCount;
    f.viewTimeStep = v.WaveMagnificationStep;
    f.viewScrollPosition = v.WaveScrollPosition;
    f.viewFirst = v.WaveFirstSample;
    f.viewLast = v.WaveLastSample;
    for (int c = 0; c < 2; ++c) {
        // With the header's entry constants, c = 0 and 1 read entries 2 and 3 for time and 6 and 7
        // for volts.
        f.timeCursors[static_cast<std::size_t>(c)] = CursorAt(v, kHeaderTimeCursorEntry + c);
        f.voltCursors[static_cast<std::size_t>(c)] = CursorAt(v, kHeaderVoltCursorEntry + c);
    }
    f.sectionStart = v.SectionStart;
    f.sectionEnd = v.SectionEnd;
    f.searchPoint = v.SearchPoint;
    f.gauge = GaugeBlock(v);
    return f;
}

int HeadInfoSetupSource::CountGraphAnalogChannels(int group) const
{
    return header_.CountGraphAnalogChannels(group);
}

int HeadInfoSetupSource::CountGraphPulseChannels(int group) const
{
    return header_.CountGraphPulseChannels(group);
}

int HeadInfoSetupSource::CountGraphLogicChannels(int group) const
{
    return header_.CountGraphLogicChannels(group);
}

int HeadInfoSetupSource::CountGraphShownLogicChannels(int group) const
{
    return header_.CountGraphShownLogicChannels(group);
}

int HeadInfoSetupSource::FindGraphAnalogChannel(int group, int n) const
{
    return header_.FindGraphAnalogChannel(group, n);
}

int HeadInfoSetupSource::FindGraphPulseChannel(int group, int n) const
{
    return header_.FindGraphPulseChannel(group, n);
}

int HeadInfoSetupSource::FindGraphLogicChannel(int group, int n) const
{
    return header_.FindGraphLogicChannel(group, n);
}

void HeadInfoSetupSource::ReadAnalogRecord(int set, int channel, int graphCount, CChDispInfo& r) const
{
    const AnalogChInfo* c = header_.Analog(channel);
    // For a channel the header does not have, the record stays exactly as the caller passed it in.
    if (!c)
        return;
    ReadCommonDisplay(*c, graphCount, r);
    r.dataOffset = {header_.GetChannelDataOffset(set, channel, 0), header_.GetChannelDataOffset(set, channel, 1)};
    r.recordSet = 0;  // the model holds one record set
    r.valueType = header_.ValueKind[static_cast<std::size_t>(channel)];
    r.countsPerDiv = header_.GetCountsPerDiv(set, channel);
    // The cast makes the 16-bit word signed: 0xFFFF becomes -1.
    r.displayValue = static_cast<std::int16_t>(c->ZeroCodeWord);
    r.displayScale = c->Vernier;
    r.invert = c->Inverted;
    r.zoomIndex = c->ZoomCode();
    r.positionPercent = c->ChannelSettings[kSettingZeroPosition];
    r.mask = c->GpsMask;
    r.shift = c->GpsShift;
    r.zeroCode = header_.GetZeroCode(channel);
    r.calcZeroCode = header_.GetCalcZeroCode(channel);
    r.unitsPerDiv = header_.GetUnitsPerDiv(set, channel);
    r.convertOffset = header_.GetConvertOffset(set, channel);
}

void HeadInfoSetupSource::ReadPulseRecord(int set, int channel, int graphCount, CChDispInfo& r) const
{
    const PulseChInfo* c = header_.Pulse(channel);
    if (!c)
        return;
    ReadCommonDisplay(*c, graphCount, r);
    // Data offsets are looked up under one numbering for all channel kinds, so the pulse base is
    // added here, while the other pulse getters take the plain channel number.
    r.dataOffset = {header_.GetChannelDataOffset(set, channel + kPulseChannelBase, 0),
                    header_.GetChannelDataOffset(set, channel + kPulseChannelBase, 1)};
    r.countsPerDiv = header_.GetPulseCountsPerDiv(set, channel);
    r.zoomIndex = c->ZoomCode();
    r.positionPercent = c->InputSettings[kSettingZeroPosition];
    r.zeroCode = header_.GetPulseZeroCode(channel);
    r.unitsPerDiv = header_.GetPulseUnitsPerDiv(set, channel);
    r.convertOffset = header_.GetPulseConvertOffset(set, channel);
}

void HeadInfoSetupSource::ReadLogicRecord(int set, int unit, int bit, int graphCount, CChDispInfo& r) const
{
    const LogicUnitInfo* u = header_.Logic(unit);
    // The bit is checked before it indexes LogicCh; a bad unit or bit leaves the record untouched.
    if (!u || bit < 0 || bit >= kLogicBitsPerUnit)
        return;
    const LogicChInfo& item = u->LogicCh[static_cast<std::size_t>(bit)];
    // The offset is looked up by unit, so all bits of a unit share it and logicBit tells them
    // apart.
    r.dataOffset = {header_.GetChannelDataOffset(set, unit + kLogicChannelBase, 0),
                    header_.GetChannelDataOffset(set, unit + kLogicChannelBase, 1)};
    r.recordSet = 0;
    r.logicBit = header_.GetLogicBitPosition(set, unit, bit);
    r.recorded = item.Enabled;
    r.show = item.DisplayOn;
    r.color = item.Color;
    // Graph and row belong to the unit, not the bit, and both must come from the same layout slot.
    const std::size_t n = GraphIndex(graphCount);
    r.graph = u->GraphByLayout[n];
    r.logicPosition = u->RowByLayout[n];
    std::copy(u->GraphByLayout.begin(), u->GraphByLayout.end(), r.divGraph.begin());
    std::copy(u->RowByLayout.begin(), u->RowByLayout.end(), r.logicDivPosition.begin());
}

bool HeadInfoSetupSource::IsInverted(int set, int channel) const
{
    return header_.IsInverted(set, channel);
}

}  // namespace quon
