/*
 * Sets up the header model's defaults and answers checked questions about it. Construction and
 * every later reset go through Init, which copies one shared set of defaults and then refreshes
 * the locale's separators. The layout arrays filled there hold, for each of the kGraphCount
 * possible graph counts, where a channel, logic unit or XY pair is placed. The remaining methods
 * check their index before touching an array, so a bad one gives a fallback, false or null.
 */
#include "formats/wave_head_info.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/locale.h"
#include "resources/string_table.h"

namespace quon {

namespace {

// The row is the sheet plus twice the machine class, the column is DisplayFormat, and the value is
// the number of divisions. Rows overlap between classes: sheet 2 of class 0 and sheet 0 of class 1
// both read row 2.
constexpr int kDivideTable[8][10] = {
    {1, 2, 4, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 2, 4, 8, 1, 1, 1},
    {1, 2, 4, 8, 16, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 2, 4, 8, 1},
    {1, 2, 4, 8, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 4, 4, 1, 1, 1},
    {1, 2, 4, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};

// Picks the row of kDivideTable where a machine's sheets begin, two rows per class. A machine not
// listed here falls into class 1, so a new type needs a case only if it divides its screens
// differently.
int MachineClass(int machine)
{
    switch (machine) {
    case MachineType1:
    case MachineType2:
    case MachineType4:
    case MachineType12:
    case MachineType15:
        return 0;
    case MachineType16:
        return 2;
    case MachineType17:
        return 3;
    default:
        return 1;
    }
}

// Entry k is for a layout of k + 1 graphs, over which the indexes are dealt in turn: index 5 goes
// to graph 1 when there are four graphs (5 % 4), and to graph 0 when there is one.
void FillGraphByLayout(std::array<std::int32_t, kGraphCount>& graphs, int index)
{
    for (int k = 0; k < kGraphCount; ++k)
        graphs[static_cast<std::size_t>(k)] = index % (k + 1);
}

}  // namespace

double AnalogChInfo::LsbPerDiv() const
{
    double value = 0.0;
    // The double lies as raw bytes among the channel settings; copying it avoids an access of the
    // wrong type or alignment. SetLsbPerDiv must write the same place in the same way.
    std::memcpy(&value, &ChannelSettings[kSettingLsbPerDiv], sizeof value);
    return value;
}

void AnalogChInfo::SetLsbPerDiv(double value)
{
    std::memcpy(&ChannelSettings[kSettingLsbPerDiv], &value, sizeof value);
}

std::string EventMark::CommentText() const
{
    // A comment that fills the whole array has no zero, and then the array's end closes the text.
    const auto end = std::find(Comment.begin(), Comment.end(), '\0');
    return std::string(Comment.begin(), end);
}

void EventMark::SetComment(const std::string& text)
{
    // Clearing first keeps the tail of a longer old comment from showing after a shorter new one.
    // Text beyond the array's size is cut off.
    Comment.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), Comment.size()), Comment.begin());
}

CWaveHeadInfo::CWaveHeadInfo()
{
    Init();
}

void CWaveHeadInfo::Init()
{
    // The defaults are built once: copying them costs a fraction of building the large model afresh.
    static const std::unique_ptr<const CWaveHeadInfo> defaults = [] {
        // The default constructor calls Init, so using it here would enter the initialisation of
        // this same static again; the tagged constructor is used instead.
        std::unique_ptr<CWaveHeadInfo> d(new CWaveHeadInfo(InitTag{}));
        d->SetComputedDefaults();
        return std::unique_ptr<const CWaveHeadInfo>(std::move(d));
    }();
    // The assignment below overwrites every member, so this setting is carried across the reset by
    // hand.
    const std::uint8_t acceptSecondTimeAxis = AcceptSecondTimeAxis;
    *this = *defaults;
    AcceptSecondTimeAxis = acceptSecondTimeAxis;

    // The locale's separators can change between loads.
    ListSeparator = LocaleListSeparator();
    DecimalSymbol = LocaleDecimalChar();
}

void CWaveHeadInfo::SetComputedDefaults()
{
    for (int slot = 0; slot < kAnalogSlotCount; ++slot) {
        AnalogChInfo& ch = AnalogCh[static_cast<std::size_t>(slot)];
        ch.ChannelNumber = slot;
        ch.SetZoomCode(1);
        ch.Color = kChannelColorCycle[static_cast<std::size_t>(slot) % kChannelColorCycle.size()];
        FillGraphByLayout(ch.GraphByLayout, slot);
    }
    for (int p = 0; p < kPulseChannelCount; ++p) {
        PulseChInfo& ch = PulseCh[static_cast<std::size_t>(p)];
        ch.ChannelNumber = p;
        ch.InputSettings[kSettingZoomCode] = 1;
        ch.Color = kChannelColorCycle[static_cast<std::size_t>(p) % kChannelColorCycle.size()];
        FillGraphByLayout(ch.GraphByLayout, p);
    }
    for (int u = 0; u < kLogicUnitCount; ++u) {
        LogicUnitInfo& unit = LogicUnit[static_cast<std::size_t>(u)];
        FillGraphByLayout(unit.GraphByLayout, u);
        for (int k = 0; k < kGraphCount; ++k)
            unit.RowByLayout[static_cast<std::size_t>(k)] = u / (k + 1);
    }
    for (int i = 0; i < kXyPairCount; ++i) {
        XyGraphPair& pair = XyPairs[0][static_cast<std::size_t>(i)];
        pair.PairIndex = i;
        pair.Color = kChannelColorCycle[static_cast<std::size_t>(i) % kChannelColorCycle.size()];
        // The graph count for entry k is (k % 4 + 1) * (k / 4 + 1): 1 to 4 for the first four
        // entries, then 2, 4, 6, 8. For k = 5 it is 4, so pair 6 goes to graph 2.
        for (int k = 0; k < kGraphCount; ++k)
            pair.GraphByLayout[static_cast<std::size_t>(k)] = i % (((k % 4) + 1) * (k / 4 + 1));
    }

    // Here and below -1 marks an entry as unset, since 0 is a valid index.
    for (auto& pair : ValuePositions)
        pair = {-1, -1};
    PositionSlots.fill(-1);
    for (auto& pair : PulseValuePositions)
        pair = {-1, -1};
    PulsePositionSlots.fill(-1);
    for (auto& pair : LogicValuePositions)
        pair = {-1, -1};
    LogicUnitIndex.fill(-1);

    SegmentStarts.fill(0);
    SegmentStarts[0] = ~std::uint64_t{0};
}

// ---- Graph names ----

std::string CWaveHeadInfo::GetGraphName(int graph) const
{
    if (graph >= 0 && graph < kGraphCount && !GraphNames[static_cast<std::size_t>(graph)].empty())
        return GraphNames[static_cast<std::size_t>(graph)];
    // Unnamed graphs and numbers out of range both get the resource text, counted from 1.
    return FormatString(25505, static_cast<long long>(graph) + 1, 0);
}

bool CWaveHeadInfo::SetGraphName(int graph, const std::string& name)
{
    // The length is counted in bytes, and a refused name leaves the old one in place. An empty
    // name is accepted and brings the default text back.
    if (graph < 0 || graph >= kGraphCount || name.size() > static_cast<std::size_t>(kGraphNameMaxLength))
        return false;
    GraphNames[static_cast<std::size_t>(graph)] = name;
    return true;
}

// ---- Screen division ----

int CWaveHeadInfo::GetWaveDivideNum(int sheet) const
{
    if (sheet < 0 || sheet >= 4)
        return 1;
    // Joined recordings are decided before the format is looked at: the first sheet gets one
    // division per file, within the graph limit, and the others stay whole.
    if (Joined)
        return sheet == 0 ? std::clamp(JoinedFileCount, 1, kGraphCount) : 1;
    if (Format == DataFormat9 || Format == DataFormat14)
        return std::clamp(WaveDivideNum[static_cast<std::size_t>(sheet)], 1, kGraphCount);
    if (DisplayFormat < 0 || DisplayFormat > 40)
        return 1;
    // For example, sheet 1 of a class 1 machine reads row 3, where display format 7 gives 4. Sheet
    // 2 of class 3 would need row 8, past the table.
    const int row = sheet + 2 * MachineClass(Machine);
    // The table has no entries for rows 8-9 and columns 10-40: those screens are undivided.
    if (row >= 8 || DisplayFormat >= 10)
        return 1;
    return kDivideTable[row][DisplayFormat];
}

int CWaveHeadInfo::GetDivisionCount() const
{
    if (WideGrid && Machine == MachineType3)
        return 24;
    return LayoutSets[0].TimeDivisions;
}

// ---- Checked record access ----

AnalogChInfo* CWaveHeadInfo::Analog(int slot)
{
    // Callers must test for null, which stands for a slot out of range. The const overload and the
    // pulse and logic versions keep the same rule.
    return slot >= 0 && slot < kAnalogSlotCount ? &AnalogCh[static_cast<std::size_t>(slot)] : nullptr;
}

const AnalogChInfo* CWaveHeadInfo::Analog(int slot) const
{
    return slot >= 0 && slot < kAnalogSlotCount ? &AnalogCh[static_cast<std::size_t>(slot)] : nullptr;
}

PulseChInfo* CWaveHeadInfo::Pulse(int channel)
{
    return channel >= 0 && channel < kPulseChannelCount ? &PulseCh[static_cast<std::size_t>(channel)] : nullptr;
}

const PulseChInfo* CWaveHeadInfo::Pulse(int channel) const
{
    return channel >= 0 && channel < kPulseChannelCount ? &PulseCh[static_cast<std::size_t>(channel)] : nullptr;
}

LogicUnitInfo* CWaveHeadInfo::Logic(int unit)
{
    return unit >= 0 && unit < kLogicUnitCount ? &LogicUnit[static_cast<std::size_t>(unit)] : nullptr;
}

const LogicUnitInfo* CWaveHeadInfo::Logic(int unit) const
{
    return unit >= 0 && unit < kLogicUnitCount ? &LogicUnit[static_cast<std::size_t>(unit)] : nullptr;
}

}  // namespace quon
