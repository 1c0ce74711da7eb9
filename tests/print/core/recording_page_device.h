/*
 * Lets drawing code run without a printer and leaves its calls in public lists for a test to
 * compare. Each kind of primitive has its own list in call order, so the order between, say, lines
 * and texts is not kept. Nothing here empties the lists; a test clears them before a second
 * drawing.
 */
#pragma once
#include "print/core/graph_page_device.h"

#include <string>
#include <string_view>
#include <vector>

namespace quon::test {

// A page device with fixed, fake metrics that records what it is asked to draw. At 2540 dpi one page
// unit (0.01 mm) is one device pixel, so expected positions read straight off the page.
class RecordingDevice : public IGraphPageDevice {
public:
    struct LineOp {
        DevicePoint from, to;
        int width;
        ColorRef color;
    };
    struct TextOp {
        DevicePoint at;
        int escapement;
        std::string text;
        ColorRef color = 0;
    };
    struct PolygonOp {
        std::vector<DevicePoint> points;
        ColorRef fill;
    };
    struct BoxOp {
        DeviceRect outer;
        int border;
    };

    // Tests may change the resolution. At 600 dpi a page unit is only about 0.24 of a pixel, so
    // positions no longer equal page units.
    int dpiX = 2540;
    int dpiY = 2540;
    std::vector<LineOp> lines;
    std::vector<DevicePoint> pixels;
    std::vector<TextOp> texts;
    std::vector<BoxOp> boxes;
    std::vector<DeviceRect> fills;
    std::vector<PolygonOp> polygons;

    int LogPixelsX() const override { return dpiX; }
    int LogPixelsY() const override { return dpiY; }
    bool IsTwoColour() const override { return false; }
    GraphTextMetrics TextMetrics(const LogFont&) const override { return {10, 8, 2}; }
    // Counts bytes and ignores the font: "CH1:" is 20 wide at any size.
    int TextWidth(const LogFont&, std::string_view text) const override { return 5 * static_cast<int>(text.size()); }
    void Line(DevicePoint from, DevicePoint to, int width, ColorRef color) override
    {
        lines.push_back({from, to, width, color});
    }
    void Pixel(DevicePoint at, ColorRef) override { pixels.push_back(at); }
    void FillRect(const DeviceRect& rect, ColorRef) override { fills.push_back(rect); }
    void Box(const DeviceRect& outer, int border, ColorRef, ColorRef) override { boxes.push_back({outer, border}); }
    void Polygon(const std::vector<DevicePoint>& points, ColorRef fill, int, ColorRef) override
    {
        polygons.push_back({points, fill});
    }
    void Text(DevicePoint at, int escapement, const LogFont&, std::string_view text, ColorRef color) override
    {
        // Copies the text, since the view may not outlive the call.
        texts.push_back({at, escapement, std::string(text), color});
    }
    // Clips are dropped, so texts are recorded uncut; a subclass can override this to keep them.
    void SaveClip(const DeviceRect&) override {}
    void RestoreClip() override {}
};

}  // namespace quon::test
