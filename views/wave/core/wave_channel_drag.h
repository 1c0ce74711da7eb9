#pragma once
// The arithmetic of dragging a channel by its CH marker or gauge: the pixel row of a channel's zero
// position in a graph, and the graph and position a pointer row stands for. Analog and pulse positions
// are in half graph heights above the centre; a logic unit's position is its stacking row, or a percent of
// the graph height in recordings that stack logic by percent.
#include "common/rect.h"

#include <span>

namespace quon {

// The channel kinds of a drag, as CH-marker hits give them.
enum ChannelDragKind : int { kDragKindAnalog = 0, kDragKindLogic = 1, kDragKindPulse = 2 };

// Move modes: bit 1 the graph follows the pointer, bit 2 the position does.
inline constexpr int kChannelMoveGraph = 1;
inline constexpr int kChannelMoveGraphAndPosition = 3;

struct LogicStacking {
    bool percent = false;  // position 0..95 percent of the graph height from its bottom
    int rows = 1;          // otherwise the rows a graph stacks (K)
};

// The pixel row of a channel's zero position in a graph.
int ChannelZeroRow(const Rect& graph, int kind, double position, const LogicStacking& logic);

struct ChannelDragInput {
    std::span<const Rect> graphs;  // the graphs shown, top to bottom
    int clientBottom = 0;          // the last graph's band reaches down to here
    int kind = kDragKindAnalog;
    int moveMode = kChannelMoveGraphAndPosition;
    int startGraph = 0;
    double startPosition = 0.0;
    int startRow = 0;              // the zero row at the start of the drag
    bool has24Divisions = false;   // analog positions snap to 1/60 instead of 1/50
    LogicStacking logic;
};

struct ChannelDragTarget {
    int graph = 0;
    double position = 0.0;
};

// The graph and position for a pointer row during a drag.
ChannelDragTarget ChannelDragTargetAt(const ChannelDragInput& input, int y);

}  // namespace quon
