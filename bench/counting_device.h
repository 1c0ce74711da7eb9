#pragma once
// A page device that only counts the lines it is asked to draw, as a printer's spool would take them, and
// measures every text at a fixed size.
#include "print/core/graph_page_device.h"

#include <map>

namespace bench {

class CountingDevice : public quon::IGraphPageDevice {
public:
    explicit CountingDevice(int dpi) : m_dpi(dpi) {}

    long long lines = 0;
    long long paths = 0;  // batches of lines
    std::map<quon::ColorRef, long long> pathsByColour;  // which traces were drawn, by their colours
    int LogPixelsX() const override { return m_dpi; }
    int LogPixelsY() const override { return m_dpi; }
    bool IsTwoColour() const override { return false; }
    quon::GraphTextMetrics TextMetrics(const quon::LogFont&) const override { return {40, 32, 0}; }
    int TextWidth(const quon::LogFont&, std::string_view text) const override
    {
        return 20 * static_cast<int>(text.size());
    }
    void Line(quon::DevicePoint, quon::DevicePoint, int, quon::ColorRef) override { ++lines; }
    void Pixel(quon::DevicePoint, quon::ColorRef) override {}
    void Strokes(const std::vector<quon::DeviceStroke>& strokes, int, quon::ColorRef colour) override
    {
        lines += static_cast<long long>(strokes.size());
        ++paths;
        ++pathsByColour[colour];
    }
    void FillRect(const quon::DeviceRect&, quon::ColorRef) override {}
    void Box(const quon::DeviceRect&, int, quon::ColorRef, quon::ColorRef) override {}
    void Polygon(const std::vector<quon::DevicePoint>&, quon::ColorRef, int, quon::ColorRef) override {}
    void Text(quon::DevicePoint, int, const quon::LogFont&, std::string_view, quon::ColorRef) override {}
    void SaveClip(const quon::DeviceRect&) override {}
    void RestoreClip() override {}

private:
    int m_dpi;
};

}  // namespace bench
