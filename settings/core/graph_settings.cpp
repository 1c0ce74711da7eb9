/*
 * Holds the table of channel rows behind the graph settings and applies bulk rules for graphs and
 * colours to it. AssignGraphs and AssignColors walk the loaded rows through ForEachLoaded, derive
 * the new value from the row's index and mark the row changed; rows that are not loaded stay
 * untouched. The per-file counts taken from the header tell these rules where one source file ends
 * and the next begins. Separately, the header is read to decide which channels are present and
 * which tabs of sixteen to offer.
 */
#include "settings/core/graph_settings.h"

#include "common/color_font.h"
#include "common/wave_color_palette.h"
#include "formats/wave_head_info.h"
#include "resources/string_table.h"

#include <algorithm>

namespace quon {
namespace {

// The table text with each "%s" filled in order.
std::string FillNames(int id, const std::string& a, const std::string& b = {})
{
    const std::string& format = LoadString(id);
    std::string out;
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            // The first "%s" takes a, a later one b. Inserted names are not scanned again, so a
            // "%s" inside a name stays as text.
            out += used++ == 0 ? a : b;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

ColorRef Palette(int index)
{
    // The mask repeats the 16 colours: index 17 gives colour 1.
    return WaveColorPalette[static_cast<std::size_t>(index & 15)];
}

template <class Fn>
void ForEachLoaded(GraphSettingRows& rows, Fn&& fn)
{
    for (const int kind : {kGraphSetAnalog, kGraphSetPulse, kGraphSetLogic})
        for (int i = 0; i < GraphSettingRows::Count(kind); ++i)
            if (GraphSettingRow* r = rows.Row(kind, i); r->loaded)
                fn(kind, i, *r);
}

}  // namespace

void GraphSettingRows::Clear()
{
    analog.fill({});
    pulse.fill({});
    logic.fill({});
}

int GraphSettingRows::Count(int kind)
{
    switch (kind) {
    case kGraphSetAnalog: return kGraphSetAnalogRows;
    case kGraphSetPulse: return kGraphSetPulseRows;
    case kGraphSetLogic: return kGraphSetLogicRows;
    default: return 0;
    }
}

GraphSettingRow* GraphSettingRows::Row(int kind, int index)
{
    // Count is 0 for an unknown kind, so this test rejects that as well, and the last branch below
    // can only mean logic.
    if (index < 0 || index >= Count(kind))
        return nullptr;
    const auto i = static_cast<std::size_t>(index);
    return kind == kGraphSetAnalog ? &analog[i] : kind == kGraphSetPulse ? &pulse[i] : &logic[i];
}

const GraphSettingRow* GraphSettingRows::Row(int kind, int index) const
{
    return const_cast<GraphSettingRows*>(this)->Row(kind, index);
}

void GraphSettingRows::MarkAllChanged()
{
    ForEachLoaded(*this, [](int, int, GraphSettingRow& r) { r.changed = 1; });
}

int ShownGraph(int graph, int graphCount)
{
    // With a count of 4, graphs 0 to 3 stay and both 4 and -1 give 0. The stored row is not
    // altered.
    return graph < 0 || graph > graphCount - 1 ? 0 : graph;
}

int AnalogChannelsPerFile(const CWaveHeadInfo& head)
{
    // A joined recording counts the channels of all its files, so the stride between files is used
    // instead. The result is at least 1 because the assign rules divide by it.
    if (head.Joined && head.JoinedFileCount > 1)
        return std::max(1, static_cast<int>(head.Blocks.JoinedChannelStride));
    return std::max(1, static_cast<int>(head.AnalogChannelCount));
}

int LogicUnitsPerFile(const CWaveHeadInfo& head)
{
    if (head.Joined && head.JoinedFileCount > 1)
        return std::max(1, static_cast<int>(head.Blocks.JoinedLogicStride));
    return std::max(1, static_cast<int>(head.LogicUnitCount));
}

bool AssignGraphs(GraphSettingRows& rows, int command, const AssignInput& in)
{
    if (command < ID_ASSIGN_EACH_FILE || command > ID_ASSIGN_IN_ORDER)
        return false;
    const int g = std::max(1, in.graphCount);
    const int n = std::max(1, in.analogPerFile);
    const int u = std::max(1, in.logicUnitsPerFile);
    const int c = std::max(1, in.logicPositions);
    ForEachLoaded(rows, [&](int kind, int i, GraphSettingRow& r) {
        if (kind == kGraphSetLogic) {
            // Four logic channels share a unit, so all bits of a unit get the same graph and
            // position.
            const int b = i / 4;
            switch (command) {
            case ID_ASSIGN_EACH_CHANNEL:
                // With u = 2 and c = 4, unit 5 gets graph 5 / 4 + 5 % 2 = 2 and position 1.
                r.graph = b / c + b % u;
                r.position = b % c;
                break;
            default:  // Each File and In Order stack the units alike
                // Units go round the graphs and move up one position per round: with g = 4, unit 6
                // lands in graph 2 at position 1.
                r.graph = b % g;
                r.position = b / g;
                break;
            }
        } else {
            switch (command) {
            // With n = 16 and g = 4, channel 40 belongs to file 2 and gets graph 2. Each Channel
            // gives the same channel 40 % 16 = 8, which ShownGraph then shows as 0. Pulse rows use
            // the analog count n too, and position is left alone for both kinds.
            case ID_ASSIGN_EACH_FILE: r.graph = i / n % g; break;
            case ID_ASSIGN_EACH_CHANNEL: r.graph = i % n; break;
            default: r.graph = i % g; break;
            }
        }
        r.changed = 1;
    });
    return true;
}

bool AssignColors(GraphSettingRows& rows, int command, int analogPerFile, int logicUnitsPerFile,
                  const std::function<ColorRef(int kind, int index)>& headerColour)
{
    // Reset is tested by itself because its number lies outside the range of the other colour
    // commands.
    if (!(command >= ID_COLOR_EACH_FILE && command <= ID_COLOR_IN_ORDER) && command != ID_COLOR_RESET)
        return false;
    const int n = std::max(1, analogPerFile);
    const int u = std::max(1, logicUnitsPerFile);
    ForEachLoaded(rows, [&](int kind, int i, GraphSettingRow& r) {
        const bool logic = kind == kGraphSetLogic;
        // Channels of one file: n analog or pulse channels, 4u logic channels.
        const int perFile = logic ? 4 * u : n;
        switch (command) {
        case ID_COLOR_EACH_FILE: r.colour = Palette(logic ? i / 4 / u : i / n); break;
        case ID_COLOR_EACH_CHANNEL: r.colour = Palette(i % perFile); break;
        case ID_COLOR_LIGHT_SHADE:
            // The first file keeps the plain colours and all later files share one shade: with 16
            // channels per file, channels 18 and 34 both get colour 2 scaled by 0.8.
            r.colour = i < perFile ? Palette(i % perFile) : ScaleColor(Palette(i % perFile), 0.8);
            break;
        case ID_COLOR_IN_ORDER: r.colour = Palette(i); break;
        default:
            // Without a callback the colour stays, but the row is still marked changed.
            if (headerColour)
                r.colour = headerColour(kind, i);
            break;
        }
        r.changed = 1;
    });
    return true;
}

bool IsGraphSetChannelPresent(const CWaveHeadInfo& head, int kind, int index)
{
    switch (kind) {
    case kGraphSetAnalog: {
        const AnalogChInfo* r = head.Analog(index);
        return r && r->Saved && r->WaveListed;
    }
    case kGraphSetPulse: {
        const PulseChInfo* r = head.Pulse(index);
        return r && r->Saved;
    }
    case kGraphSetLogic: {
        // Integer division rounds toward zero, so -1 / 4 would look up unit 0; negative indexes
        // must be turned away first.
        if (index < 0)
            return false;
        const LogicUnitInfo* u = head.Logic(index / 4);
        return u && u->Saved && u->LogicCh[static_cast<std::size_t>(index & 3)].DisplayOn;
    }
    default: return false;
    }
}

std::vector<GraphSetTab> BuildGraphSetTabs(const CWaveHeadInfo& head)
{
    std::vector<GraphSetTab> tabs;
    for (int k = 0; k < kGraphSetAnalogRows; k += kGraphSetLines) {
        int first = -1, last = -1;
        for (int ch = k; ch < k + kGraphSetLines; ++ch) {
            const AnalogChInfo* r = head.Analog(ch);
            // The tab text names the first and last channels that pass this test, while the tab
            // itself still starts at k.
            if (r && IsGraphSetChannelPresent(head, kGraphSetAnalog, ch) && r->Kind != 0) {
                if (first < 0)
                    first = ch;
                last = ch;
            }
        }
        if (first >= 0)
            tabs.push_back({k, kGraphSetAnalog,
                            FillNames(15111, head.GetAnalogChannelName(0, first, 0), head.GetAnalogChannelName(0, last, 0))});
    }
    for (int k = 0; k < kGraphSetPulseRows; k += kGraphSetLines) {
        bool any = false;
        for (int p = k; p < k + kGraphSetLines; ++p)
            any = any || IsGraphSetChannelPresent(head, kGraphSetPulse, p);
        if (any)
            tabs.push_back({k, kGraphSetPulse,
                            FillNames(15111, head.GetPulseChannelName(0, k, 0),
                                      head.GetPulseChannelName(0, k + kGraphSetLines - 1, 0))});
    }
    const int logicChannels = std::min<int>(kGraphSetLogicRows, static_cast<int>(head.LogicChannelCount));
    for (int k = 0; k < logicChannels; k += kGraphSetLines) {
        int firstUnit = -1;
        // A group of 16 channels spans four units, for k = 16 units 4 to 7. A stored unit is
        // enough for a tab here, even if none of its bits is shown.
        for (int unit = k / 4; unit <= (k + kGraphSetLines - 1) / 4 && firstUnit < 0; ++unit)
            if (const LogicUnitInfo* u = head.Logic(unit); u && u->Saved)
                firstUnit = unit;
        if (firstUnit < 0)
            continue;
        // The second name comes from the group's last unit whether or not it is stored; when both
        // names are equal, the text with a single name is used.
        const std::string name = head.GetLogicUnitName(0, firstUnit, 0);
        const std::string lastName = head.GetLogicUnitName(0, (k + kGraphSetLines - 1) / 4, 0);
        tabs.push_back({k, kGraphSetLogic, name != lastName ? FillNames(15112, name, lastName) : FillNames(15256, name)});
    }
    return tabs;
}

std::string GraphCountText(int count)
{
    return FormatString(count == 1 ? 15300 : 15301, count, 0);
}

}  // namespace quon
