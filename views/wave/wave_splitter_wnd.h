#pragma once
// The panes of a time-axis window: up to 2 rows by 2 columns of nested splitters (a vertical splitter of
// rows, each row a horizontal splitter whose column widths follow the other row's), filled by a pane
// factory. The keyboard split shows two split bars at the centre that the arrow keys or the mouse move;
// Enter or a click splits where they stand, Esc leaves everything as it was.
#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>

class QSplitter;

namespace quon {

class CWaveSplitterWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinPaneWidth = 280;
    static constexpr int kMinPaneHeight = 150;
    // Pixels an arrow key moves a split bar.
    static constexpr int kTrackStep = 8;

    // Makes the widget of a new pane at (row, column).
    using PaneFactory = std::function<QWidget*(int row, int column)>;

    explicit CWaveSplitterWnd(PaneFactory makePane, QWidget* parent = nullptr);

    // The first pane; false when the factory gives none.
    bool CreateFirstPane();
    int GetRowCount() const { return rows_; }
    int GetColumnCount() const { return columns_; }
    QWidget* GetPane(int row, int column) const;

    // A second row (column) of panes, the first one `size` pixels high (wide); false when there is one.
    bool SplitRow(int size);
    bool SplitColumn(int size);
    // Row or column 1 and its panes go; row or column 0 stays. The panes leave the grid at once and are
    // freed when control returns to the event loop.
    void DeleteRow(int row);
    void DeleteColumn(int column);

    void DoKeyboardSplit();
    bool IsTracking() const { return tracker_ != nullptr; }
    QPoint TrackPoint() const { return track_; }
    // Ends the keyboard split: with `apply` splits at the bars (a bar closer to an edge than the minimum
    // pane size splits nothing).
    void EndTracking(bool apply);

signals:
    // Panes were added or removed.
    void panesChanged();
    // `pane` leaves the grid (before panesChanged); its widget is freed later.
    void paneRemoved(QWidget* pane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSplitter* NewRow();
    void MoveTracker(QPoint to);
    void RemoveLater(QWidget* widget);

    PaneFactory makePane_;
    QSplitter* rowSplitter_ = nullptr;
    std::array<QSplitter*, 2> rowWidgets_{};
    std::array<std::array<QWidget*, 2>, 2> panes_{};
    int rows_ = 0;
    int columns_ = 0;
    QWidget* tracker_ = nullptr;
    QPoint track_;
};

}  // namespace quon
