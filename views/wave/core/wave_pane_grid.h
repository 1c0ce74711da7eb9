#pragma once
// The panes of a split time-axis window: up to 2 x 2, numbered 0 to 3, and what Split Window removes.
namespace quon {

inline constexpr int kMaxPaneRows = 2;
inline constexpr int kMaxPaneColumns = 2;
inline constexpr int kMaxPanes = kMaxPaneRows * kMaxPaneColumns;

struct PaneCell {
    int row = 0;
    int column = 0;
    friend bool operator==(const PaneCell&, const PaneCell&) = default;
};

// With two columns pane n is row n / 2, column n mod 2; with one column row n mod 2, column n / 2 (pane 1
// is the second row of a two-row split and the second column of a two-column split).
PaneCell PaneCellOf(int pane, int columns);

// What Split Window takes away from a split window, in this order.
struct PaneRemoval {
    bool row1 = false;
    bool column1 = false;
    friend bool operator==(const PaneRemoval&, const PaneRemoval&) = default;
};
// Two panes side by side lose column 1, two panes one above the other row 1, four panes row 1 and then
// column 1; a single pane loses nothing (Split Window then splits it).
PaneRemoval SplitWindowRemoval(int rows, int columns);

}  // namespace quon
