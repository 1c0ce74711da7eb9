#pragma once
// Cursors, markers, jumps and the display range of the time-axis view as plain arithmetic: where a cursor
// or marker lands on screen, how far a cursor may go, which scroll position a jump or a scroll step gives,
// and which time step shows the whole range. The widget keeps the state and draws what these return.
//
// Sample positions are absolute sample numbers of the record; scroll positions are offsets from the first
// sample of the displayed range. Everything that multiplies samples is done in 64 bits, so long records do
// not overflow.
#include "common/color.h"
#include "common/rect.h"
#include "views/common/core/wave_magnification.h"
#include "views/common/core/wave_pens.h"
#include "views/common/core/wave_time_scroll.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quon {

class CWaveRaster;
struct WaveViewState;

// What the left button drags (DragKind).
enum DragKind : int {
    kDragTimeCursorA = 0,
    kDragTimeCursorB = 1,
    kDragSectionStart = 2,
    kDragSectionEnd = 3,
    kDragPan = 7,
    kDragVoltCursorA = 9,
    kDragVoltCursorB = 10,
    kDragChannel = 11,
    kDragDocument = 12,
    kDragNone = 16,
};

// Types of the marks of the upper and side marker bands.
enum MarkerType : int {
    kMarkerTrigger = 1,
    kMarkerSectionStart = 2,
    kMarkerSectionEnd = 3,
    kMarkerJump = 4,
    kMarkerSearch = 5,
    kMarkerTimeCursor = 6,
    kMarkerVoltCursor = 7,
    kMarkerReference = 8,
    kMarkerSecondTrigger = 9,
    kMarkerEvent = 40,
};

// The view's marker state besides the cursors and section of WaveViewState, and the rectangles the last
// drawing left for hit testing.
struct WaveMarkerState {
    std::int64_t jumpMarker = -1;
    bool jumpShown = false;
    bool searchValid = false;
    bool referenceShown = false;
    bool timeFlagsDrawn = true;
    bool voltFlagsDrawn = true;

    int dragKind = kDragNone;
    int dragValue = 0;
    // A channel drag: the record, what it had before, the row the pointer was put on and the press point.
    int dragRecordKind = 0;
    int dragRecordIndex = 0;
    double dragSavedPosition = 0.0;
    int dragGraph = 0;
    int dragRow = 0;
    int savedGaugeMode = 0;
    int savedChMarkerMode = 0;
    int pressX = 0;
    int pressY = 0;

    Rect triggerRect, secondTriggerRect, sectionStartRect, sectionEndRect, jumpRect, searchRect, referenceRect;
    std::array<Rect, 2> timeFlagRect{};
    std::array<std::array<Rect, kGraphCountLimit>, 2> voltFlagRect{};
    std::vector<Rect> eventRect = std::vector<Rect>(1000);
    std::array<std::array<Rect, kGraphCountLimit>, 2> timeLineRect{};
    std::array<std::array<Rect, kGraphCountLimit>, 2> voltLineRect{};
};

// Time cursors inside the displayed range; volt cursors inside +-L/2 with L = divisions x 100 / R.
void ClampCursors(WaveViewState& state);

// Divisions above the graph's middle of a volt cursor at `position` (hundredths of a division).
double VoltCursorDivisions(std::int64_t position, double scaleRatio);
// The height a volt cursor stands for in the channel's own divisions: (p x R / 100 - V x zero / 2) /
// (R x zoom). 0 when R or the zoom is 0.
double VoltCursorChannelDivisions(std::int64_t position, double scaleRatio, int voltDivisions, double zeroPosition,
                                  double zoom);

// Column of sample `s` (relative to the first sample of the displayed range) in graphs starting at `left`;
// none when it is off screen. With `limitToData` a sample past the range's last one is off screen too.
std::optional<int> SampleColumn(const TimeScrollFrame& frame, std::int64_t scroll, std::int64_t s, int left,
                                bool limitToData);

// An upper-band icon: its left, top and the hit rectangle, by marker type (jump and search point sit to the
// right of their column, the others are centred).
struct MarkerPlace {
    int iconLeft = 0;
    int iconTop = 0;
    Rect hit;
};
MarkerPlace PlaceUpperMarker(int type, int x, int bandBottom);

// A side-band mark at d divisions above the graph's middle: none outside +-V/2; else the icon's top row and
// its hit rectangle (volt cursor flag or reference marker).
struct SideMarkerPlace {
    int row = 0;
    Rect hit;
};
std::optional<SideMarkerPlace> PlaceSideMarker(int type, double d, int voltDivisions, int pixelsPerVoltDiv,
                                               const Rect& graph, int bandLeft);

// Printed glyphs: the upper-band glyph's column (the last visible index is min(data count - 1, s + samples
// per screen)) and the side glyph's row (top + (V/2 - value) x pixels per division + 6, inside the graph).
std::optional<int> UpperGlyphColumn(const TimeScrollFrame& frame, std::int64_t scroll, std::int64_t index, int left);
std::optional<int> SideGlyphRow(double value, int voltDivisions, int pixelsPerVoltDiv, const Rect& graph);

// Row of a volt cursor line at d divisions; none outside +-V/2.
std::optional<int> VoltCursorRow(double d, int voltDivisions, int pixelsPerVoltDiv, const Rect& graph);

// How one cursor line is drawn: inverted or XOR-ed with a colour, its width and its dash pattern (empty:
// solid), and whether it stops one row short of the graph's bottom.
struct CursorLineLook {
    bool invert = true;
    ColorRef color = 0;
    int width = 1;
    std::vector<int> dash;
    bool shortened = false;
};
// `family` 0 time, 1 volt; `cursor` 0 A, 1 B; `paper` for printers and captures.
CursorLineLook CursorLineLookFor(const CursorLineSettings& settings, int family, int cursor, bool paper);
// Draws the line from (x, y0) to (x, y1) or (x0, y) to (x1, y), the end point left out as a pen's line
// leaves it, by XOR so that a second drawing removes it.
void XorVerticalLine(CWaveRaster& raster, int x, int y0, int y1, const CursorLineLook& look);
void XorHorizontalLine(CWaveRaster& raster, int x0, int x1, int y, const CursorLineLook& look);

// The step that shows `count` samples in `pixels` columns: the last step from the lowest upward at which
// they still fit; false (and step 0) when not even the lowest step fits.
bool FindWholeStep(const TimeMagnification& time, std::int64_t pixels, std::uint32_t count, int* step);

// Scroll position of a jump to the absolute `sample`; `current` when the range fits the screen. A sample
// outside the displayed range goes to its nearer end.
std::int64_t JumpScrollPosition(const TimeScrollFrame& frame, std::uint32_t sample, std::int64_t current);

// Where ScrollTimeAxis moves the bar from `position` by `pixels` columns: snapped to whole columns while a
// column holds several samples, never past the last full screen nor before the minimum.
struct ScrollBarSpan {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
};
std::int64_t ScrollByPixelsTarget(const ScrollBarSpan& bar, std::int64_t position, int pixels, StepRatio ratio);

// A display range asked for: -1 for either end means the whole record; the ends are put in order and kept
// inside the record. False for an empty record.
bool NormaliseDisplayRange(std::uint32_t first, std::uint32_t last, std::uint32_t total, std::uint32_t* outFirst,
                           std::uint32_t* outLast);

// The range between the time cursors: A's position when shown, else 0; B's when shown, else the last
// sample. False when neither is shown.
bool RangeBetweenCursors(bool aShown, std::int64_t a, bool bShown, std::int64_t b, std::uint32_t total,
                         std::uint32_t* first, std::uint32_t* last);

// first + trunc((count - 1) x fraction).
std::uint32_t RangeFractionSample(std::uint32_t first, std::uint32_t count, double fraction);

// Scroll Here: the sample under x on a bar from `left` to `right` with arrows `arrow` wide.
std::uint32_t ScrollHereSample(int x, int left, int right, int arrow, std::uint32_t first, std::uint32_t last);

}  // namespace quon
