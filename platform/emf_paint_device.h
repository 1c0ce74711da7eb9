#pragma once
// A paint target that records QPainter drawing as an enhanced metafile (EMF). Lines, polygons, rectangles,
// paths and text stay vectors (pens, brushes and fonts become GDI objects); images become DIBs. Logical
// units are the device's pixels. Close() ends the recording and gives the complete file image, header
// counts and sizes filled in; WriteEmfFile() puts it on disk the safe way.
#include <QByteArray>
#include <QPaintDevice>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <string>

#include "common/write_error.h"

namespace quon {

class EmfPaintEngine;

// What the metafile says of the device it was made for, as a screen reports it.
struct EmfReference {
    QSize pixels{1920, 1080};    // the reference device in pixels
    QSize millimetres{508, 286};  // and in millimetres
    QSize logicalDpi{96, 96};     // what fonts in points are sized by, as on the screen
};

class CEmfPaintDevice : public QPaintDevice {
public:
    // `size` is the drawing surface in pixels; `frame` the picture's rectangle in 0.01 mm (the header gets its
    // left, top, left + width and top + height, see EmfFrameOf). The logical DPI
    // follows the reference device, so fonts given in points come out at the size the screen shows them.
    CEmfPaintDevice(QSize size, const EmfReference& reference, const QRect& frame);
    // A printed page: the painter draws in the reference device's pixels (its logical DPI should be the
    // printer's resolution) while the records carry 0.01 mm, the page being `pageFrame` (0.01 mm).
    CEmfPaintDevice(const QRect& pageFrame, const EmfReference& reference);
    ~CEmfPaintDevice() override;
    CEmfPaintDevice(const CEmfPaintDevice&) = delete;
    CEmfPaintDevice& operator=(const CEmfPaintDevice&) = delete;

    QPaintEngine* paintEngine() const override;

    // Ends the recording: selects stock objects, deletes what is left, writes the end record and the
    // header. Empty when already closed or while a painter is still active on the device.
    QByteArray Close();
    bool IsClosed() const { return closed_; }

    QSize Size() const { return size_; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize size_;
    EmfReference reference_;
    QRect frame_;
    std::unique_ptr<EmfPaintEngine> engine_;
    bool closed_ = false;
};

// The reference device's pixels that cover `himetric` (0.01 mm), rounded.
QSize EmfPagePixels(QSize himetric, const EmfReference& reference);

// The frame of a picture of `pixels` on the reference device, in 0.01 mm (truncated).
QRect EmfFrameOf(QSize pixels, const EmfReference& reference);

// Writes `bytes` under a temporary name beside `path` and renames it into place; false (nothing left
// behind, an existing file kept) when any of it fails, with why in `error` when given (the errno, or a
// refusal of the program's own such as another user's link under the name).
bool WriteEmfFile(const std::string& path, const QByteArray& bytes, WriteError* error = nullptr);

// Record types the writer produces, as the EMF format numbers them.
namespace emr {
inline constexpr std::uint32_t kHeader = 1;
inline constexpr std::uint32_t kPolygon = 3;
inline constexpr std::uint32_t kPolyline = 4;
inline constexpr std::uint32_t kSetWindowExtEx = 9;
inline constexpr std::uint32_t kSetWindowOrgEx = 10;
inline constexpr std::uint32_t kSetViewportExtEx = 11;
inline constexpr std::uint32_t kSetViewportOrgEx = 12;
inline constexpr std::uint32_t kEof = 14;
inline constexpr std::uint32_t kSetPixelV = 15;
inline constexpr std::uint32_t kSetMapMode = 17;
inline constexpr std::uint32_t kSetBkMode = 18;
inline constexpr std::uint32_t kSetPolyFillMode = 19;
inline constexpr std::uint32_t kSetTextAlign = 22;
inline constexpr std::uint32_t kSetTextColor = 24;
inline constexpr std::uint32_t kIntersectClipRect = 30;
inline constexpr std::uint32_t kSaveDC = 33;
inline constexpr std::uint32_t kRestoreDC = 34;
inline constexpr std::uint32_t kSelectObject = 37;
inline constexpr std::uint32_t kCreatePen = 38;
inline constexpr std::uint32_t kCreateBrushIndirect = 39;
inline constexpr std::uint32_t kDeleteObject = 40;
inline constexpr std::uint32_t kExtSelectClipRgn = 75;
inline constexpr std::uint32_t kStretchDIBits = 81;
inline constexpr std::uint32_t kExtCreateFontIndirectW = 82;
inline constexpr std::uint32_t kExtTextOutW = 84;
inline constexpr std::uint32_t kPolygon16 = 86;
inline constexpr std::uint32_t kPolyline16 = 87;
inline constexpr std::uint32_t kPolyPolyline16 = 90;
inline constexpr std::uint32_t kPolyPolygon16 = 91;
inline constexpr std::uint32_t kExtCreatePen = 95;
inline constexpr std::uint32_t kAlphaBlend = 114;
}  // namespace emr

}  // namespace quon
