/*
 * Picks the channels of a header that get a row and writes the texts of those rows.
 * BuildChannelRows gives each row an id and a kind, and ChannelRowName takes the same pair back,
 * splitting a logic id with the constant that built it. ScaleCells fills either the limits layout
 * or the zoom layout, using the conversions of ch_set_values.h for whichever quantities the
 * display record does not hold directly. Cells that a layout has no value for stay empty strings.
 */
#include "tools/core/ch_set_rows.h"

#include "common/number_text.h"
#include "common/zoom_tables.h"
#include "formats/wave_head_info.h"
#include "resources/string_table.h"
#include "settings/core/zoom_text.h"

#include <initializer_list>

namespace quon {
namespace {

// The table text with each "%s" filled in order.
std::string Fill(int id, std::initializer_list<std::string> args)
{
    const std::string& format = LoadString(id);
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            // A "%s" beyond the last argument vanishes from the text and surplus arguments are
            // ignored; any other "%" sequence is copied as it stands.
            if (arg != args.end())
                out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string NumberText(double v, bool exp)
{
    return exp ? FormatExpValue(v) : FormatFixed(v, 6);
}

}  // namespace

std::vector<ChSetRow> BuildChannelRows(const CWaveHeadInfo& head)
{
    std::vector<ChSetRow> rows;
    for (int ch = 0; ch < kAnalogSlotCount; ++ch)
        if (const AnalogChInfo* r = head.Analog(ch); r && r->Saved && r->WaveListed)
            rows.push_back({ch, ChannelKindAnalog});
    for (int p = 0; p < kPulseChannelCount; ++p)
        if (const PulseChInfo* r = head.Pulse(p); r && r->Saved)
            rows.push_back({p, ChannelKindPulse});
    for (int unit = 0; unit < kLogicUnitCount; ++unit) {
        const LogicUnitInfo* u = head.Logic(unit);
        if (!u || !u->Saved)
            continue;
        // The bit's place is part of the id even when earlier bits are hidden: unit 2, bit 3 is id
        // 11 whatever else is shown.
        for (int bit = 0; bit < kLogicBitsPerUnit; ++bit)
            if (u->LogicCh[static_cast<std::size_t>(bit)].DisplayOn)
                rows.push_back({unit * kLogicBitsPerUnit + bit, ChannelKindLogic});
    }
    return rows;
}

std::string ChannelRowName(const CWaveHeadInfo& head, int kind, int id)
{
    switch (kind) {
    case ChannelKindAnalog:
        return Fill(15138, {head.GetAnalogChannelName(0, id, 0), head.GetChannelUnit(0, id),
                            head.GetChannelComment(0, id, true)});
    case ChannelKindPulse:
        return Fill(15138, {head.GetPulseChannelName(0, id, 0), head.GetPulseUnit(0, id), head.GetPulseComment(0, id)});
    case ChannelKindLogic: {
        const int unit = id / kLogicBitsPerUnit;
        const int bit = id % kLogicBitsPerUnit;
        return Fill(15134, {head.GetLogicChannelName(0, unit, bit, 0), head.GetLogicComment(0, unit, bit)});
    }
    default: return {};
    }
}

std::string ChannelNameWithUnit(const CWaveHeadInfo& head, int kind, int id)
{
    // Every kind other than pulse is looked up as analog, so the id must then be an analog index.
    if (kind == ChannelKindPulse)
        return head.GetPulseChannelName(0, id, 0) + "[" + head.GetPulseUnit(0, id) + "]";
    return head.GetAnalogChannelName(0, id, 0) + "[" + head.GetChannelUnit(0, id) + "]";
}

std::string GraphCellText(int graph)
{
    return "G" + std::to_string(graph + 1);
}

ChSetCells ScaleCells(const ChannelScale& scale, const ChDisplayValues& d, int kind, bool exp)
{
    ChSetCells cells;
    cells[0] = GraphCellText(d.graph);
    if (d.variable) {
        // Here the limits are the given values, and Range/DIV and position follow from them by way
        // of zoom. Equal limits produce zoom 0, which shows as Range/DIV 0 and position 50.
        double z = 0.0, x = 0.0, R = 0.0, P = 0.0;
        LimitsToZoom(scale, d.upper, d.lower, z, x);
        ZoomToRange(scale, z, x, R, P);
        cells[1] = LoadString(15072);
        cells[2] = NumberText(R, exp);
        cells[3] = NumberText(P, exp);
        cells[4] = NumberText(d.upper, exp);
        cells[5] = NumberText(d.lower, exp);
        return cells;
    }
    const std::string zoom = ZoomText(d.zoomIndex);
    cells[1] = (kind == ChannelKindAnalog && d.invert && !zoom.empty() ? "-" : "") + zoom;
    cells[2] = LoadString(15072);
    cells[3] = FormatString(15249, d.positionPercent, 0);
    double U = 0.0, L = 0.0;
    // The code check must come first, as it guards the table index. The position becomes an offset
    // from the middle: 75 percent gives 0.5 and 50 gives 0. If either test fails, both limit cells
    // stay empty.
    if (IsZoomCode(d.zoomIndex) &&
        ZoomToLimits(scale, ZoomFactorTable[static_cast<std::size_t>(d.zoomIndex)],
                     (d.positionPercent - 50) * 2 / 100.0, U, L)) {
        cells[4] = FormatSiValue(U);
        cells[5] = FormatSiValue(L);
    }
    return cells;
}

ChSetCells LogicCells(int unitGraph, int unitPosition, bool percent)
{
    ChSetCells cells;
    cells[0] = GraphCellText(unitGraph);
    cells[3] = percent ? FormatString(15249, unitPosition, 0) : FormatString(15222, unitPosition + 1, 0);
    return cells;
}

}  // namespace quon
