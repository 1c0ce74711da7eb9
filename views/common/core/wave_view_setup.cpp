/*
 * Builds a view's state and its channel records from what the recording's header supplies through
 * an interface. The set-up first takes the file facts and builds both magnifications, then lets
 * valid view and gauge blocks override them. The groups are filled after that, because their
 * records depend on the final graph count, and the cursors are checked against the finished
 * records. Mapping the records to the graphs comes last. A smaller pass refreshes the invert flags
 * of existing analog records and maps them again.
 */
#include "views/common/core/wave_view_setup.h"

#include <algorithm>
#include <vector>

namespace quon {

namespace {

constexpr int kTimeNotationSampleNumber = 4;

// Splits the block between two owners: the look goes to gauge set 0 and the settings, the band's
// shown flag and width to the state. Ranges are not tested here; LimitGauges has to follow.
void ApplyGaugeBlock(const WaveGaugeBlock& g, WaveViewState& state, WaveViewSettings& settings)
{
    GaugeSet& set = settings.gauges[0];
    set.bandShown = g.set.bandShown;
    set.type = g.set.type;
    set.mode = g.set.mode;
    set.multiNum = g.set.multiNum;
    set.drawInfo = g.set.drawInfo;
    // The shown flag is held twice, and LayoutInput reads the state's copy, so both are set
    // together.
    state.gaugeBandShown = g.set.bandShown;
    settings.gageZeroPosY = g.zeroPosY;
    settings.gageMultiWidth = g.multiWidth;
    state.gaugeBandWidth = g.bandWidth;
    settings.gageNumStyle = g.numStyle;
    settings.gageTextColor = g.textColor;
    settings.gageLineColor = g.lineColor;
}

// A value out of range is replaced by its default, not by the nearest limit: 17 gauges become 2,
// and a width of 201 becomes 30. The limits 2, 16, 5 and 200 themselves are accepted.
void LimitGauges(WaveViewState& state, WaveViewSettings& settings)
{
    bool corrected = false;
    GaugeSet& set = settings.gauges[0];
    if (set.multiNum < 2 || set.multiNum > 16) {
        set.multiNum = 2;
        corrected = true;
    }
    if (settings.gageMultiWidth < 5 || settings.gageMultiWidth > 200) {
        settings.gageMultiWidth = 30;
        corrected = true;
    }
    // The band width is worked out again only after a replacement, and from the corrected
    // settings. Otherwise the width taken from the header stands.
    if (corrected)
        state.RecalcGaugeWidth(settings);
}

// Key 0x00020005 splits into set 2 and channel 5. Callers drop negative keys first, since -1 would
// split into set -1 and channel 65535.
int KeySet(int key)
{
    return key >> 16;
}

int KeyChannel(int key)
{
    return key & 0xFFFF;
}

}  // namespace

void FillWaveGroup(const IWaveSetupSource& header, const WaveSetupOptions& options, int g, int graphCount,
                   WaveDisplayRecords& records)
{
    // Clearing first lets the set-up run again without records piling up, and it leaves a group
    // that has lost its channels empty.
    records.ClearGroup(g);
    const int analogCount = header.CountGraphAnalogChannels(g);
    const int pulseCount = header.CountGraphPulseChannels(g);
    const int logicCount = header.CountGraphLogicChannels(g);
    // A group without channels keeps no records at all.
    if (analogCount <= 0 && pulseCount <= 0 && logicCount <= 0)
        return;
    WaveGroup& group = records.Group(g);
    for (int i = 0; i < analogCount; ++i) {
        const int key = header.FindGraphAnalogChannel(g, i);
        // A missing channel is skipped without ending the loop, so i and the record's index can
        // drift apart.
        if (key < 0)
            continue;
        CChDispInfo* r = records.AppendAnalogRecord(g);
        if (!r)
            break;
        // The header fills the record first. The identity fields are written afterwards, so they
        // hold the key's values whatever the read left in them.
        header.ReadAnalogRecord(KeySet(key), KeyChannel(key), graphCount, *r);
        r->block = KeySet(key);
        r->channel = KeyChannel(key);
        // Relies on the append having raised the count. If the second of three keys is missing,
        // the records get indexes 0 and 1 while i was 0 and 2.
        r->index = static_cast<int>(group.analogCount) - 1;
        r->variable = r->variable ? 1 : 0;
        // Needs block and channel set above. Without a scaling object, zoom and position stay as
        // the header read left them.
        if (options.scaling)
            options.scaling->LimitsToZoomPosition(r->block, r->channel, r->upper[0], r->lower[0], &r->variableZoom,
                                                  &r->variablePosition);
    }
    // Runs once all analog records are in, because it ranks them against each other.
    RenumberDrawOrder(group);

    for (int i = 0; i < pulseCount; ++i) {
        const int key = header.FindGraphPulseChannel(g, i);
        if (key < 0)
            continue;
        CChDispInfo* r = records.AppendPulseRecord(g);
        if (!r)
            break;
        header.ReadPulseRecord(KeySet(key), KeyChannel(key), graphCount, *r);
        r->block = KeySet(key);
        r->channel = KeyChannel(key);
        r->index = static_cast<int>(group.pulseCount) - 1;
        r->variable = r->variable ? 1 : 0;
        // Overwrites whatever the read left with neutral values, so a pulse record has scale 1,
        // zero code 0 and no inversion.
        r->recordSet = 0;
        r->valueType = 0;
        r->calcZeroCode = 0.0;
        r->displayValue = 0;
        r->displayScale = 1.0;
        r->invert = 0;
        if (options.scaling)
            options.scaling->PulseLimitsToZoomPosition(r->block, r->channel, r->upper[0], r->lower[0],
                                                       &r->variableZoom, &r->variablePosition);
    }

    for (int i = 0; i < logicCount; ++i) {
        const int key = header.FindGraphLogicChannel(g, i);
        if (key < 0)
            continue;
        CChDispInfo* r = records.AppendLogicRecord(g);
        if (!r)
            break;
        // A logic code packs four bits to a unit: code 13 is read as unit 3, bit 1. The record
        // keeps the packed 13 as its channel, and its block is 0 whatever set the key named.
        const int code = KeyChannel(key);
        header.ReadLogicRecord(KeySet(key), code / 4, code % 4, graphCount, *r);
        r->block = 0;
        r->channel = code;
        r->index = static_cast<int>(group.logicCount) - 1;
        r->lineWidth = 1;
    }
    // Skipped keys can leave fewer records than the header counts, so a shown count of 8 with 6
    // records becomes 6.
    group.logicShownCount = static_cast<std::uint32_t>(
        std::clamp(header.CountGraphShownLogicChannels(g), 0, static_cast<int>(group.logicCount)));
}

void SetupViewFromHeader(const IWaveSetupSource& header, const WaveSetupOptions& options, WaveViewState& state,
                         WaveDisplayRecords& records, WaveViewSettings& settings)
{
    const WaveSetupFacts f = header.Facts();
    state.facts = f.file;
    // An empty record keeps 0 .. all bits set; SampleCount reads it as empty.
    state.displayFirst = 0;
    state.displayLast = f.file.dataCount - 1;
    state.graphCount = std::clamp(f.graphCount, 1, kGraphCountLimit);
    state.pixelsPerTimeDiv = PixelsPerTimeDivision(f.file.machineType);

    // Built before the view block is looked at, since the stored step is tested against the lowest
    // and highest step found here.
    state.time = BuildTimeMagnification({.machineType = f.file.machineType,
                                         .pairFlag = f.file.pairFlag,
                                         .externalSampling = f.file.externalSampling,
                                         .compressionNumerator = f.compressionNumerator,
                                         .compressionDenominator = f.compressionDenominator,
                                         .samplingInterval = f.samplingInterval});
    // Sample numbers are the only time notation external sampling has; the next view restores the old one.
    if (f.file.externalSampling && settings.timeNotation != kTimeNotationSampleNumber) {
        // The test for the sample number notation matters when the set-up runs again: without it
        // the second run would save 4 as the backup and lose the user's choice.
        settings.timeNotationBackup = settings.timeNotation;
        settings.timeNotation = kTimeNotationSampleNumber;
    }
    state.volt = BuildVoltMagnification({.machineType = f.file.machineType,
                                         .has24Divisions = f.file.has24Divisions,
                                         .divisionCount = f.file.divisionCount,
                                         .verticalDivisions = f.verticalDivisions,
                                         .calcFormat = state.facts.CalcFormat(),
                                         .logicSize = f.logicSize,
                                         .graphCount = state.graphCount});

    // When the option is off, the section the view already had stays. If either end was never
    // stored, the section covers the whole record, or 0 to 0 for an empty one.
    if (options.takeSection) {
        if (f.sectionStart == -1 || f.sectionEnd == -1) {
            state.sectionStart = 0;
            state.sectionEnd = f.file.dataCount ? f.file.dataCount - 1 : 0;
        } else {
            state.sectionStart = f.sectionStart;
            state.sectionEnd = f.sectionEnd;
        }
    }

    // Signed and 64-bit, so an empty record gives -1 and every stored position fails the tests
    // below.
    const std::int64_t lastIndex = static_cast<std::int64_t>(f.file.dataCount) - 1;
    if (f.viewBlockValid) {
        // SelectGraphCount ignores a count out of range, so a stored 0 keeps the first sheet's
        // count.
        if (f.viewGraphCount != state.graphCount)
            state.SelectGraphCount(f.viewGraphCount);
        if (f.viewTimeStep >= state.time.lowest && f.viewTimeStep <= state.time.highest)
            state.time.step = f.viewTimeStep;
        if (f.viewScrollPosition >= 0 && f.viewScrollPosition <= lastIndex)
            state.scrollPosition = f.viewScrollPosition;
        // The two ends may come in either order, as SetDisplayRange swaps them. The section is
        // already in place, so one that covers the whole record follows the range.
        if (f.viewFirst >= 0 && f.viewLast >= 0 && f.viewFirst <= lastIndex && f.viewLast <= lastIndex)
            state.SetDisplayRange(static_cast<std::uint32_t>(f.viewFirst), static_cast<std::uint32_t>(f.viewLast));
    }
    if (f.gauge.valid && options.restoreGauges)
        ApplyGaugeBlock(f.gauge, state, settings);
    // Runs without a gauge block too, so values that came from the profile are limited as well.
    LimitGauges(state, settings);

    // The graph count is final from here on; the view block above may have changed it.
    records.SetGraphCount(state.graphCount);
    for (int g = 0; g < kWaveGroupCount; ++g)
        FillWaveGroup(header, options, g, state.graphCount, records);

    state.timeCursors = f.timeCursors;
    state.voltCursors = f.voltCursors;
    // Needs the filled groups, because a cursor whose channel has no record is attached to one
    // that has.
    ValidateVoltCursorChannels(state.voltCursors, records);
    state.searchPoint = f.searchPoint;
    state.searchShown = f.searchPoint >= 0 && f.searchPoint <= lastIndex;

    // Taken last, since it depends on the graph count and on the volt step that goes with it.
    const GraphMappingInput mapping = state.MappingInput();
    records.SetVerticalLayout(mapping.voltDivisions, mapping.scaleRatio);
    LayoutGraphs(records, mapping);
}

// Touches analog records only, and in groups that are held. The mapping runs once, after all flags
// are set.
void ApplyHeaderInvertFlags(const IWaveSetupSource& header, const GraphMappingInput& mapping,
                            WaveDisplayRecords& records)
{
    for (int g = 0; g < kWaveGroupCount; ++g) {
        WaveGroup* held = records.HeldGroup(g);
        if (!held)
            continue;
        WaveGroup& group = *held;
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords); ++i) {
            CChDispInfo& r = group.analog[i];
            r.invert = header.IsInverted(r.block, r.channel) ? 1 : 0;
        }
    }
    LayoutGraphs(records, mapping);
}

}  // namespace quon
