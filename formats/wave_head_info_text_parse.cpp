// The second load step: from the raw header blocks, where each channel's values lie in a sample record,
// how many channels are stored, and the texts every reader needs at once.
#include <algorithm>

#include "formats/data_format_table.h"
#include "formats/header_cells.h"
#include "formats/wave_head_info.h"

namespace quon {

namespace {

// Layout set 0 as the ordinary parsers fill it; `divisions` is both the time-axis and vertical count.
void FillLayoutSet(CWaveHeadInfo& head, int divisions)
{
    SampleRecordLayout& set = head.LayoutSets[0];
    set.AnalogCount = static_cast<std::int32_t>(head.AnalogChannelCount);
    set.PulseCount = 0;
    set.LogicUnitCount = static_cast<std::int32_t>(head.LogicUnitCount);
    set.TimeDivisions = divisions;
    set.VerticalDivisions = divisions;
}

// Every slot and unit back to "not stored" before a parser places the stored ones.
void ClearPositions(CWaveHeadInfo& head)
{
    for (auto& pair : head.ValuePositions)
        pair = {-1, -1};
    head.PositionSlots.fill(-1);
    for (auto& pair : head.LogicValuePositions)
        pair = {-1, -1};
    head.LogicUnitIndex.fill(-1);
    head.TimeBaseCode.fill(0);
    head.ValueKind.fill(1);
}

void CountSaved(CWaveHeadInfo& head)
{
    head.SavedAnalogCount = head.CountSavedAnalogChannels();
    head.SavedCalcCount = 0;
    head.SavedPulseCount = 0;
    head.SavedLogicUnitCount = head.CountSavedLogicUnits();
    head.SavedAnalogCountCopy = head.SavedAnalogCount;
}

bool HasTenDivisions(int machine)
{
    return machine == MachineType1 || machine == MachineType4 || machine == MachineType12 || machine == MachineType15;
}

}  // namespace

bool CWaveHeadInfo::ParseTextHeader()
{
    const DataFormatEntry* entry = FindDataFormat(Format);
    // A format without a parser is refused rather than half-read.
    return entry && entry->ParseText && entry->ParseText(*this);
}

// Formats 2 and 8 keep each channel's samples, and each logic unit's words, as a run of their own. A run
// is placed only when it starts after the header and inside the file: a save position the file cannot
// hold leaves the channel without data (-1), which the readers answer with 0.
void CWaveHeadInfo::PlaceSaveRuns(std::uint64_t headerSize)
{
    CountSaved(*this);
    ClearPositions(*this);
    FillLayoutSet(*this, 20);
    RecordSize[0] = 0;
    RecordSizeCopy[0] = 0;
    DataPositions.fill(-1);
    LogicDataPositions.fill(-1);
    const auto place = [&](std::int64_t position) -> std::int32_t {
        if (position <= 0 || static_cast<std::uint64_t>(position) < headerSize || static_cast<std::uint64_t>(position) >= FileSize)
            return -1;
        const std::uint64_t words = (static_cast<std::uint64_t>(position) - headerSize) / 2;
        return words <= 0x7FFFFFFF ? static_cast<std::int32_t>(words) : -1;
    };
    const int analogCount = std::min(static_cast<int>(AnalogChannelCount), kAnalogSlotCount);
    for (int ch = 0; ch < analogCount; ++ch)
        if (IsAnalogChannelSaved(ch))
            DataPositions[static_cast<std::size_t>(ch)] = place(GetAnalogSavePosition(ch));
    const int unitCount = std::min(static_cast<int>(LogicUnitCount), kLogicUnitCount);
    for (int u = 0; u < unitCount; ++u)
        if (IsLogicUnitSaved(u, 1))
            LogicDataPositions[static_cast<std::size_t>(u)] = place(GetLogicSavePosition(u));
}

void CWaveHeadInfo::ClearLayout(int divisions)
{
    ClearPositions(*this);
    FillLayoutSet(*this, divisions);
}

// The chunk contents give the positions; only the layout set comes from here.
bool CWaveHeadInfo::ParseTextHeader6119()
{
    FillLayoutSet(*this, 20);
    return true;
}

bool CWaveHeadInfo::ParseTextHeaderFormat1()
{
    CountSaved(*this);
    ClearPositions(*this);
    FillLayoutSet(*this, HasTenDivisions(Machine) ? 10 : 20);

    const int analogCount = std::min(static_cast<int>(AnalogChannelCount), kAnalogSlotCount);
    const int unitCount = std::min(static_cast<int>(LogicUnitCount), kLogicUnitCount);
    if (RealTime) {
        // One 16-bit storage slot per index that stores an analog channel, a logic unit or both.
        const int slots = GetRealMemSlotCount();
        for (int p = 0; p < slots; ++p) {
            const int ch = GetRealMemAnalogChannel(p);
            if (ch >= 0 && ch < kAnalogSlotCount) {
                ValuePositions[static_cast<std::size_t>(ch)] = {p, p};
                PositionSlots[static_cast<std::size_t>(p)] = ch;
            }
            const int unit = GetRealMemLogicUnit(p);
            if (unit >= 0 && unit < kLogicUnitCount) {
                LogicValuePositions[static_cast<std::size_t>(unit)] = {p, p};
                LogicUnitIndex[static_cast<std::size_t>(unit)] = unit;
            }
        }
        RecordSize[0] = 2 * slots;
    } else {
        int k = 0;
        for (int ch = 0; ch < analogCount; ++ch) {
            if (!IsAnalogChannelSaved(ch))
                continue;
            ValuePositions[static_cast<std::size_t>(ch)] = {k, k};
            PositionSlots[static_cast<std::size_t>(k)] = ch;
            ++k;
        }
        int running = 0;
        for (int u = 0; u < unitCount; ++u) {
            if (!IsLogicUnitSaved(u, 1))
                continue;
            LogicValuePositions[static_cast<std::size_t>(u)] = {SavedAnalogCount, SavedAnalogCount};
            LogicUnitIndex[static_cast<std::size_t>(u)] = running++;
        }
        // Bytes per record: 16-bit analog values, then the logic units two to a byte (one word per unit
        // pair of maximum/minimum for the other functions).
        const bool packed = Function == FunctionMem || Function == FunctionFft || Function == FunctionPow;
        RecordSize[0] = packed ? (SavedLogicUnitCount + 1) / 2 + 2 * SavedAnalogCount
                               : SavedLogicUnitCount + 4 * SavedAnalogCount;
    }
    RecordSizeCopy[0] = RecordSize[0];
    FillTexts();
    return true;
}

bool CWaveHeadInfo::ParseTextHeaderJoined()
{
    CountSaved(*this);
    ClearPositions(*this);
    FillLayoutSet(*this, Machine == MachineType15 ? 10 : 20);
    RecordSize[0] = std::max(0, GetCellInt(JoinedBlock(), 10));
    RecordSizeCopy[0] = 0;

    const int w = Function == FunctionMem || Function == FunctionXyc ? 0 : 1;
    const int stride = std::max(1, Blocks.JoinedChannelStride);
    const int logicStride = std::max(1, Blocks.JoinedLogicStride);
    int v = 0;
    int k = 0;
    for (int f = 0; f < JoinedFileCount; ++f) {
        for (int c = 0; c < stride; ++c) {
            const int slot = f * stride + c;
            if (slot >= kAnalogSlotCount || !IsAnalogChannelSaved(slot))
                continue;
            ValuePositions[static_cast<std::size_t>(slot)] = {v, v + w};
            PositionSlots[static_cast<std::size_t>(k++)] = slot;
            v += w + 1;
        }
    }
    int running = 0;
    for (int f = 0; f < JoinedFileCount; ++f) {
        for (int u = 0; u < logicStride; ++u) {
            const int unit = f * logicStride + u;
            if (unit >= kLogicUnitCount || !IsLogicUnitSaved(unit, 1))
                continue;
            LogicValuePositions[static_cast<std::size_t>(unit)] = {v, v};
            LogicUnitIndex[static_cast<std::size_t>(unit)] = running++;
        }
    }
    FillTexts();
    return true;
}

// Trigger position, external sampling, the title, and the comments and units of the channels whose
// blocks the file has.
void CWaveHeadInfo::FillTexts()
{
    TriggerPosition = static_cast<std::uint64_t>(std::max<std::int64_t>(0, GetTriggerPosition()));
    ExternalSampling = IsExternalSampling() ? 1 : 0;
    Title = GetTitleCommentText();
    for (int slot = 0; slot < kAnalogSlotCount; ++slot) {
        AnalogChInfo& ch = AnalogCh[static_cast<std::size_t>(slot)];
        const bool present = HasChannelBlock(slot);
        ch.Comment = present ? GetChannelCommentText(slot) : std::string();
        ch.ScalingUnit = present ? GetScalingUnitText(slot) : std::string();
    }
    for (int u = 0; u < kLogicUnitCount; ++u) {
        const bool present = Blocks.Has(BlockGroup::Logic, u);
        for (int b = 0; b < kLogicBitsPerUnit; ++b)
            LogicUnit[static_cast<std::size_t>(u)].LogicCh[static_cast<std::size_t>(b)].Comment =
                present ? GetLogicCommentText(4 * u + b) : std::string();
    }
}

}  // namespace quon
