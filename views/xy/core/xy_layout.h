#pragma once
// Geometry of the XY view: square graphs in a rows x columns grid with their marker bands and gauges, the
// title, the logo box, the remark band beside the first row, and the part of the image that is shown.
#include "common/rect.h"
#include "views/xy/core/xy_view_settings.h"

#include <array>

namespace quon {

inline constexpr int kXyGraphMax = 16;

struct XyGaugeSizes {
    int yWidth = 0;
    int y2Width = 0;
    int xHeight = 0;
};

// Band sizes of the three gauges from their types and sizes; each slot's bandSize takes its value.
XyGaugeSizes ComputeXyGaugeSizes(XyViewSettings& settings);

struct XyLayoutInput {
    int rows = 1;     // 1-4
    int columns = 1;  // 1-4 (up to 8 after a header default)
    int graphs = 0;   // graphs laid out; 0: rows x columns
    int divisions = 10;
    int imageWidth = 0;
    int imageHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool title = true;
    int titleHeight = 24;
    bool remark = true;
    int remarkWidth = 120;
    bool xGauge = true;
    bool yGauge = true;
    bool dual = true;
    bool logo = false;
    XyGaugeSizes gauges;
};

struct XyGraphRects {
    Rect graph;
    int centreX = 0;
    int centreY = 0;
    Rect upperBand;
    Rect sideBand;
    Rect yGauge;
    Rect y2Gauge;
    Rect xGauge;
};

struct XyLayout {
    int graphCount = 0;
    std::array<XyGraphRects, kXyGraphMax> graphs{};
    Rect title;
    Rect logo;
    Rect remark;
    Rect extent;
    int pixelsPerDiv = 1;
};

XyLayout CalcXyLayout(const XyLayoutInput& in);

}  // namespace quon
