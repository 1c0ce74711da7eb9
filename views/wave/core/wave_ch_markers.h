#pragma once
// The CH markers right of the graphs of the time-axis view and the channel rows of the remark band:
// marker size, outline and label placement, and which channel each remark row shows.
#include "common/rect.h"
#include "views/common/core/wave_group.h"

#include <array>
#include <string>
#include <vector>

namespace quon {

// CH-marker modes: bit 4 a channel is being dragged; low two bits 2 markers at the zero position.
constexpr int kChMarkerModeNormal = 1;
constexpr int kChMarkerModeDrag = 6;
constexpr int kChMarkerModeDragBit = 0x4;
inline bool ChMarkerAtZeroPosition(int mode) { return (mode & 3) == 2; }

// "ChMarkerType".
constexpr int kChMarkerLabelName = 0;
constexpr int kChMarkerLabelCommentOrName = 1;
constexpr int kChMarkerLabelCommentAndName = 2;

struct ChMarkerPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ChMarkerPoint&, const ChMarkerPoint&) = default;
};

// Height H, width W and tip e of a marker; the outlines relative to (column left, row), for the tip at the
// top (0), in the middle (1) and at the bottom (2).
struct ChMarkerMetrics {
    int height = 0;
    int width = 0;
    int tip = 0;
    std::array<std::array<ChMarkerPoint, 5>, 3> outlines{};
};
// From the text height of "[gyW]" in the marker font and "ChMarkerRegionWidth".
ChMarkerMetrics CalcChMarkerMetrics(int textHeight, int regionWidth);

struct ChMarkerPlacement {
    bool drawn = false;
    int outline = 1;
    std::array<ChMarkerPoint, 5> points{};  // absolute
    Rect rect;       // the marker, also its hit rectangle
    Rect labelRect;  // past the tip, inside the border
};
// A marker at `row` in a CH-marker column; not drawn when the row lies more than 2 pixels outside it.
ChMarkerPlacement PlaceChMarker(const ChMarkerMetrics& m, const Rect& column, int row);

// The label by "ChMarkerType"; `name` is the header's name or the multi-set form.
std::string ChMarkerLabel(int type, const std::string& name, const std::string& comment);
// Multi-set names: "<set>:CH<n>" for analog and pulse, "<set>:L<unit letter><bit>" for logic.
std::string ChMarkerChannelName(int block, int channel);
std::string ChMarkerLogicName(int block, int unit, int bit);

// Remark rows: analog positions, pulse positions | kRemarkRowPulse, logic positions | kRemarkRowLogic.
constexpr int kRemarkRowPulse = 0x10000;
constexpr int kRemarkRowLogic = 0x20000;
// The codes of rows first .. first + visible - 1 of the group's analog, pulse and logic records.
std::vector<int> RemarkRowCodes(const WaveGroup& group, int firstRow, int visibleRows);

}  // namespace quon
