#pragma once
// The rows of the Waveform Control's channel list and the texts of their cells.
#include "ports/wave_view_services.h"
#include "tools/core/ch_set_values.h"

#include <array>
#include <string>
#include <vector>

namespace quon {

class CWaveHeadInfo;

// Kinds of the rows: ChannelKind for channels (0 analog, 1 logic, 2 pulse), 3 for both rows of an XY pair.
inline constexpr int kChSetKindXy = 3;

struct ChSetRow {
    int id = 0;    // analog 0-271, pulse 0-15, logic unit x 4 + bit
    int kind = 0;
};

// Analog channels with both presence flags, then stored pulse channels, then the shown bits of stored
// logic units, each in channel order.
std::vector<ChSetRow> BuildChannelRows(const CWaveHeadInfo& head);

// Columns 1-6 of a row: Graph, Zoom, Range/DIV, Zero Position, Upper, Lower.
using ChSetCells = std::array<std::string, 6>;

// "%s[%s]:%s" of an analog or pulse channel (the file's comment standing in for an empty one), "%s:%s" of
// a logic channel; the logic id is unit x 4 + bit.
std::string ChannelRowName(const CWaveHeadInfo& head, int kind, int id);
// The name cell of an XY axis's source channel: name "[" unit "]".
std::string ChannelNameWithUnit(const CWaveHeadInfo& head, int kind, int id);
// The scale cells of an analog (kind 0) or pulse (kind 2) channel from its display record, with values in
// the exponent form (`exp`) or "%.6f".
ChSetCells ScaleCells(const ChannelScale& scale, const ChDisplayValues& d, int kind, bool exp);
// The cells of a logic row: its unit's graph and position ("%d%%" when positions are percentages, else
// "Posn%d" of position + 1).
ChSetCells LogicCells(int unitGraph, int unitPosition, bool percent);
// "G%d" of graph + 1.
std::string GraphCellText(int graph);

}  // namespace quon
