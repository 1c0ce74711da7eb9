/*
 * Reads single header cells for callers: a number parsed with the object's decimal symbol, and two
 * trimmed texts, the logic one being a dash for formats outside its switch.
 */
#include "formats/header_cells.h"
#include "formats/wave_head_info.h"

namespace quon {

double CWaveHeadInfo::CellDouble(std::span<const std::uint8_t> block, int n) const
{
    return GetCellDouble(block, n, DecimalSymbol);
}

std::string CWaveHeadInfo::GetChannelRangeCellText(int ch) const
{
    return GetCellTrimmed(ChannelBlock(ch), 39);
}

std::string CWaveHeadInfo::GetLogicUnitCell11Text(int unit) const
{
    switch (Format) {
    case DataFormat1:
    case DataFormat10:
    case DataFormat11:
    case DataFormat13:
        return GetCellTrimmed(LogicBlock(unit), 11);
    default:
        return "-";
    }
}

}  // namespace quon
