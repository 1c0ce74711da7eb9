#pragma once
// Geometry of the small marks the waveform views draw: the gauge triangle, the marker icons of the upper
// marker band and of printed pages, and the scroll arrows of the legend band. Plain points; the widget layer
// draws them with its pen and brush.
#include "common/rect.h"
#include "common/window_maths.h"

#include <array>
#include <vector>

namespace quon {

struct MarkPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const MarkPoint&, const MarkPoint&) = default;
};

struct MarkLine {
    MarkPoint from;
    MarkPoint to;
    friend bool operator==(const MarkLine&, const MarkLine&) = default;
};

// Gauge triangle with its tip at (x, y): direction 0 points right, 1 left, 2 up. Near the ends of the gauge
// (low..high along y, or along x for direction 2) only the half that stays inside is drawn.
std::array<MarkPoint, 3> GaugeTrianglePoints(int direction, int x, int y, int low, int high);

// Cursor flag and S flag: the filled rectangle and the rectangle its letter is centred in.
std::array<MarkPoint, 4> LetterFlagPolygon(int x, int y);
struct MarkRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const MarkRect&, const MarkRect&) = default;
};
MarkRect LetterFlagTextRect(int x, int y);
std::array<MarkPoint, 3> TriangleIconPolygon(int x, int y);
std::array<MarkPoint, 6> CheckeredFlagPolygon(int x, int y);
std::array<MarkLine, 7> CheckeredFlagLines(int x, int y);
std::array<MarkPoint, 5> TFlagOuterPolygon(int x, int y);
std::array<MarkPoint, 8> TFlagInnerPolygon(int x, int y);

// Single pixels of the legend band's scroll arrows (up arrow below the top cell, down arrow above the
// bottom cell), around the band's centre column.
std::array<MarkPoint, 9> LegendUpArrow(int left, int right, int top);
std::array<MarkPoint, 9> LegendDownArrow(int left, int right, int bottom);

// Fitting the screen image into a printer page: sizes in millimetres and device pixels of the page, the
// margins in millimetres, the image's width and height and the printable rectangle.
struct PrintFitInput {
    int horzSizeMm = 0;
    int vertSizeMm = 0;
    int horzRes = 0;
    int vertRes = 0;
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    bool keepAspect = false;
    int imageWidth = 0;
    int imageHeight = 0;
    MarkRect printable;
};

struct PrintFit {
    bool valid = false;
    MarkRect drawRect;  // the printable rectangle less the margins
    // The image (0, 0, imageWidth, imageHeight) maps onto this device rectangle with equal scales on both
    // axes, anchored at its top-left corner.
    int viewportX = 0;
    int viewportY = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
};

PrintFit ComputePrintFit(const PrintFitInput& in);

// Largest off-screen image the views need: max(primary, min(2 x largest monitor, virtual screen)) in each
// direction, so that a window stretched over two monitors still fits. `screens` lists every monitor, the
// primary one first.
MonitorSize ComputeMaxImageSize(const std::vector<Rect>& screens);

}  // namespace quon
