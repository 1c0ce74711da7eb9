#pragma once
// The page device over QPainter: a printer (a real one or a PDF file), an image (the preview) or our EMF
// writer draws, and the attribute paint device (the printer, for a preview) measures.
#include "print/core/graph_page_device.h"

#include <QLine>

#include <optional>
#include <utility>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace quon {

struct PageSetupInput;

// The printer's paper into a page setup: its direction, its whole sheet in 0.01 mm, and where the printable
// area begins on it unless the printer draws on the full page.
void SetPaperFromPrinter(PageSetupInput& in, const QPrinter& printer);

// A paint device in the attribute role only: it measures and draws nothing. The page layout measures its
// texts on the printer with it before any page is begun.
class CPaintDeviceMeasure : public IGraphPageDevice {
public:
    explicit CPaintDeviceMeasure(const QPaintDevice* attribute, bool twoColour = false)
        : m_attribute(attribute), m_twoColour(twoColour) {}

    int LogPixelsX() const override;
    int LogPixelsY() const override;
    bool IsTwoColour() const override { return m_twoColour; }
    GraphTextMetrics TextMetrics(const LogFont& font) const override;
    int TextWidth(const LogFont& font, std::string_view text) const override;

    void Line(DevicePoint, DevicePoint, int, ColorRef) override {}
    void Pixel(DevicePoint, ColorRef) override {}
    void Strokes(const std::vector<DeviceStroke>&, int, ColorRef) override {}
    void FillRect(const DeviceRect&, ColorRef) override {}
    void Box(const DeviceRect&, int, ColorRef, ColorRef) override {}
    void Polygon(const std::vector<DevicePoint>&, ColorRef, int, ColorRef) override {}
    void Text(DevicePoint, int, const LogFont&, std::string_view, ColorRef) override {}
    void SaveClip(const DeviceRect&) override {}
    void RestoreClip() override {}

protected:
    const QPaintDevice* m_attribute;
    bool m_twoColour;
};

class CPainterPageDevice : public CPaintDeviceMeasure {
public:
    // `attribute` measures text and gives the resolution; it is the painter's own device when null.
    CPainterPageDevice(QPainter& painter, const QPaintDevice* attribute = nullptr, bool twoColour = false);
    ~CPainterPageDevice() override;

    void Line(DevicePoint from, DevicePoint to, int width, ColorRef color) override;
    void Pixel(DevicePoint at, ColorRef color) override;
    // One drawLines call and one drawRects call: a PDF or a printer gets one path, an image the same pixels
    // as stroke by stroke.
    void Strokes(const std::vector<DeviceStroke>& strokes, int width, ColorRef color) override;
    void FillRect(const DeviceRect& rect, ColorRef color) override;
    void Box(const DeviceRect& outer, int border, ColorRef borderColor, ColorRef fill) override;
    void Polygon(const std::vector<DevicePoint>& points, ColorRef fill, int border, ColorRef borderColor) override;
    void Text(DevicePoint reference, int escapement, const LogFont& font, std::string_view text,
              ColorRef color) override;
    void SaveClip(const DeviceRect& clip) override;
    void RestoreClip() override;

    // How dashed hairlines are drawn: dash by dash, or as one line with a dashed pen whose dashes give the
    // same pixels, counted as an image counts them or as a PDF does. Chosen by the painter's engine: PDF for
    // a PDF file or a printer, pixels for an image, dash by dash on anything else.
    enum class DashedPens { Off, Pixels, Pdf };
    void SetDashedPens(DashedPens pens) { m_dashedPens = pens; }

private:
    bool DashedLine(const DeviceStroke& s, std::pair<int, int>& pattern, QLine& line,
                    std::optional<QLine>& single) const;

    QPainter& m_painter;
    int m_clipDepth = 0;
    DashedPens m_dashedPens = DashedPens::Off;
};

}  // namespace quon
