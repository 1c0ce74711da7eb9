#pragma once
// The drawing surface of every printed page: page-layout units (0.01 mm) on any page device, whatever its
// resolution, with four quarter-turn page rotations, three colour modes, and pens and fonts by index.
#include "print/core/graph_page_device.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quon {

struct PlotArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 100;
    std::int32_t bottom = 100;
    double xMin = 0.0;
    double xMax = 100.0;
    double yMin = 0.0;
    double yMax = 100.0;
};

struct PlotPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PlotPoint&) const = default;
};

struct PlotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct PlotSize {
    int cx = 0;
    int cy = 0;
};

struct WorldRange {
    double lo = 0.0;
    double hi = 0.0;
};

// Flags of CGraphDC::DrawText: one horizontal and one vertical placement inside the rectangle, or-ed.
inline constexpr unsigned kAlignLeft = 0x1;
inline constexpr unsigned kAlignCentre = 0x2;
inline constexpr unsigned kAlignRight = 0x4;
inline constexpr unsigned kAlignTop = 0x10000;
inline constexpr unsigned kAlignMiddle = 0x20000;
inline constexpr unsigned kAlignBottom = 0x40000;

class CGraphDC {
public:
    enum ColorMode { kColor = 0, kGrayScale = 1, kMonochrome = 2 };

    CGraphDC() = default;
    virtual ~CGraphDC();
    CGraphDC(const CGraphDC&) = delete;
    CGraphDC& operator=(const CGraphDC&) = delete;

    // The attribute device measures; without one the output device does.
    void Attach(IGraphPageDevice* output, IGraphPageDevice* attribute = nullptr);
    void Detach();
    void SetGrayScale() { m_colorMode = kGrayScale; }
    void SetMonochrome() { m_colorMode = kMonochrome; }
    void SetRotation(int rotation) { m_rotation = rotation & 3; }
    void SetPageRect(const PlotRect& rect) { m_page = rect; }
    void SetScale(int percent) { m_scale = percent / 100.0; }
    void SetOffset(int x, int y) { m_offset = {x, y}; }
    void SetPlotArea(const PlotArea& area);

    int AddPen(int width, ColorRef color);
    int AddFont(const LogFont& font, int size, int direction);
    void SelectPen(int index);
    int SelectFont(int index);
    void ReleaseObjects();

    ColorRef ConvertColor(ColorRef color) const;
    int ColorMode() const { return m_colorMode; }
    int Rotation() const { return m_rotation; }
    int CurrentPen() const { return m_curPen; }
    int CurrentFont() const { return m_curFont; }
    const LogFont* Font(int index) const;
    // The line height of a font of `size` tenths of a point: whole device pixels of the attribute device,
    // in page units. Tiny sizes on coarse devices give 0.
    int GetFontLineHeight(int size) const;
    // Width and height of one line of text in page units, measured with font `font` (-1: the current one).
    PlotSize GetTextExtent(std::string_view text, int font = -1) const;

    void DrawLine(int x1, int y1, int x2, int y2, int pen = -1);
    void DrawLineUp(int x1, int y1, int x2, int y2, int pen = -1);
    void DrawLineW(double x1, double y1, double x2, double y2, int pen = -1);
    void DrawVDash(int x, int y1, int y2, int dash, int gap, int width, ColorRef color);
    void DrawHDash(int x1, int x2, int y, int dash, int gap, int width, ColorRef color);
    void DrawVDashW(double x, double y1, double y2, int dash, int gap, int width, ColorRef color);
    void DrawHDashW(double x1, double x2, double y, int dash, int gap, int width, ColorRef color);
    void FillRectangle(const PlotRect& rect, ColorRef color);
    void DrawBox(const PlotRect& rect, ColorRef fill, int width, ColorRef border);
    void DrawPolygon(int x, int y, const PlotPoint* points, int count, ColorRef fill, int width, ColorRef border);
    void DrawText(std::string_view text, ColorRef color, const PlotRect& rect, unsigned flags, int font = -1);

    PlotPoint WorldToPlot(double x, double y) const;
    PlotPoint WorldToPlotUp(double x, double y) const;
    PlotPoint FlipPlotY(int x, int y) const { return {x, PlotHeight() - y}; }
    DevicePoint WorldToDevicePoint(double x, double y) const;
    DevicePoint PlotUpToDevice(int x, int y) const;
    bool IsStepBelowPixel(double step, int xAxis) const;
    // Device pixels the plot covers along its x or y axis, counted inclusively.
    int PlotPixelsAlong(bool xAxis) const;
    const PlotArea& CurrentPlotArea() const { return m_plot; }

    void SetColumnBand(int width, ColorRef color, int direction);
    int GetColumnCount() const { return m_colCount; }
    int GetColumnRemainder() const { return m_colRemainder; }
    int GetColumnWidth() const { return m_colWidth; }
    WorldRange GetColumnRange(int column) const;
    void DrawColumnSpan(int column, double a, double b);
    void DrawColumnSpanPlot(int column, int offsetA, int offsetB);

    // Between these two the lines of traces, dashes and grid lines go to the device in batches, one path per
    // pen, instead of one stroke each; nothing but lines may be drawn in between. Batches do not nest.
    void BeginStrokes();
    void EndStrokes();

    int PlotWidth() const { return m_plot.right - m_plot.left; }
    int PlotHeight() const { return m_plot.bottom - m_plot.top; }
    double XFactor() const { return m_xFactor; }
    double YFactor() const { return m_yFactor; }
    DevicePoint ViewportOrigin() const { return m_origin; }

private:
    struct Pen {
        int width = 0;  // logical units
        ColorRef color = 0;
    };
    struct FontEntry {
        LogFont logFont;
    };

    IGraphPageDevice* Attr() const { return m_attr ? m_attr : m_out; }
    int DpiX() const;
    int DpiY() const;
    // Logical (0.01 mm, y upward) to device pixels, relative to the viewport origin.
    DevicePoint LogicalToDevice(double lx, double ly) const;
    int LogicalToPixelsX(double logical) const;
    int LogicalToPixelsY(double logical) const;
    int PixelsToLogicalX(int pixels) const;
    int PixelsToLogicalY(int pixels) const;
    // Plot length to device pixels along the plot's x (horizontal) or y axis under the rotation.
    int PlotLengthToPixels(double length, bool alongPlotX) const;
    DevicePoint PlotToDevice(int x, int y) const { return PlotUpToDevice(x, PlotHeight() - y); }
    void Dashes(DevicePoint a, DevicePoint b, bool byX, int dash, int gap, int width, ColorRef color);
    // A line to the device now, or to the batch while one is open.
    void Stroke(DevicePoint a, DevicePoint b, int width, ColorRef color, bool endPixel);
    void FlushStrokes();
    int RotationOffset() const;

    IGraphPageDevice* m_out = nullptr;
    IGraphPageDevice* m_attr = nullptr;
    int m_colorMode = kColor;
    int m_rotation = 0;
    PlotRect m_page{0, 0, 100, 100};
    double m_scale = 1.0;
    DevicePoint m_offset;
    PlotArea m_plot;
    double m_xFactor = 1.01;
    double m_yFactor = 1.01;
    DevicePoint m_origin;
    std::vector<Pen> m_pens;
    std::vector<FontEntry> m_fonts;
    int m_curPen = -1;
    int m_curFont = -1;
    ColorRef m_curPenColor = 0;
    int m_colWidth = 1;
    int m_colRemainder = 0;
    int m_colThickness = 1;
    ColorRef m_colColor = 0;
    int m_colDirection = 1;
    int m_colCount = 0;
    double m_worldPerColumn = 0.0;
    DevicePoint m_colStep{1, 0};
    bool m_batching = false;
    std::vector<DeviceStroke> m_batch;
    int m_batchWidth = 0;
    ColorRef m_batchColor = 0;
};

// Opens a batch of strokes for its lifetime.
class GraphStrokeBatch {
public:
    explicit GraphStrokeBatch(CGraphDC& dc) : m_dc(dc) { m_dc.BeginStrokes(); }
    ~GraphStrokeBatch() { m_dc.EndStrokes(); }
    GraphStrokeBatch(const GraphStrokeBatch&) = delete;
    GraphStrokeBatch& operator=(const GraphStrokeBatch&) = delete;

private:
    CGraphDC& m_dc;
};

}  // namespace quon
