/*
 * Turns a pane number into its cell by halving and remainder, and derives from the split's size
 * which row and column go.
 */
#include "views/wave/core/wave_pane_grid.h"

namespace quon {

PaneCell PaneCellOf(int pane, int columns)
{
    if (columns > 1)
        return {pane / 2, pane % 2};
    return {pane % 2, pane / 2};
}

PaneRemoval SplitWindowRemoval(int rows, int columns)
{
    if (rows > 1 && columns > 1)
        return {true, true};
    if (columns > 1)
        return {false, true};
    if (rows > 1)
        return {true, false};
    return {};
}

}  // namespace quon
