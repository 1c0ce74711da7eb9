#pragma once
// The division of the time-axis view's client area into graphs and the bands around them. Plain
// arithmetic: the widget hands in its client size, the scroll-bar height and text heights, and draws into
// the rectangles it gets back (client pixels, also the off-screen image's coordinates).
#include "common/rect.h"
#include "views/common/core/wave_magnification.h"

#include <array>
#include <cstdint>

namespace quon {

struct WaveViewSettings;

// Horizontal time divisions between centred time labels; half its width is the edge margin.
constexpr int kTimeLabelSpacing = 5;

// What the layout takes besides the "Wave" settings.
struct WaveLayoutInput {
    int clientWidth = 0;
    int clientHeight = 0;
    int maxImageWidth = 0x7fffffff;  // the off-screen image is never larger than these
    int maxImageHeight = 0x7fffffff;
    int scrollBarHeight = 0;         // the platform's horizontal scroll-bar height
    int remarkTextHeight = 0;        // height of "[gyW]" in the remark font
    int graphCount = 1;
    int pixelsPerTimeDiv = 20;
    int voltDivisions = 10;
    bool timeLabelMargin = false;    // centred time labels need room at both ends
    bool gaugeBandShown = true;
    int gaugeBandWidth = 0;
    // Remark rows: record counts of the current group and the first row shown before this layout.
    int analogCount = 0;
    int pulseCount = 0;
    int logicCount = 0;
    int shownLogicCount = 0;
    int remarkFirstRow = 0;
};

struct RemarkRows {
    int rowHeight = 0;
    int visibleRows = 0;
    int totalRows = 0;
    int highestFirstRow = 0;
    int firstRow = 0;
    bool scrolls = false;  // the band shows its two arrow cells
};

struct WaveLayout {
    int graphCount = 1;
    int edgeMargin = 0;        // room for centred time labels at both ends
    int timeDivisions = 5;
    int pixelsPerTimeDiv = 20;
    int pixelsPerVoltDiv = 0;
    int voltDivisions = 10;
    int graphWidth = 0;
    int graphHeight = 0;
    std::array<Rect, kGraphCountLimit> graph{};
    // Rows of a graph are measured from its top; the zero line of a channel at position 0 is originY.
    std::array<int, kGraphCountLimit> originY{};
    std::array<int, kGraphCountLimit> halfHeight{};
    std::array<Rect, kGraphCountLimit> sideMarkerBand{};
    std::array<Rect, kGraphCountLimit> gaugeBand{};
    std::array<Rect, kGraphCountLimit> chMarkerColumn{};
    Rect cornerBox;  // always empty: the view shows no active-pane mark
    Rect titleBand;
    Rect upperMarkerBand;
    Rect remarkBand;
    Rect waveStatusBand;
    Rect timeAxisBand;
    Rect timeScrollBar;  // the bar's rectangle, scrollBarHeight high
    Rect imageExtent;    // everything drawn into the image except the remark band
    RemarkRows remark;

    // Comments are anchored at the first graph's left + 10, top + 100.
    int CommentAnchorX() const { return graph[0].left + 10; }
    int CommentAnchorY() const { return graph[0].top + 100; }
    // The point lies in one of the graphs (right and bottom exclusive).
    bool IsPointInGraph(int x, int y) const;
};

// "Time" on with a time-label type other than 0 and 2.
bool TimeLabelMargin(const WaveViewSettings& settings);
// Width of the gauge band for gauge set 0's type; an unknown type keeps `current`.
int GaugeBandWidth(const WaveViewSettings& settings, bool timeLabelMargin, int current);

WaveLayout LayoutParts(const WaveViewSettings& settings, const WaveLayoutInput& input);
RemarkRows LayoutRemarkRows(const Rect& band, const WaveLayoutInput& input);

}  // namespace quon
