// Captures of a waveform view: redrawn into an enhanced metafile, or copied from the screen as a bitmap.
#include "common/replace_file.h"
#include "document/quon_doc.h"
#include "platform/emf_paint_device.h"
#include "views/common/wave_base_view.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgGenerator>

#include <new>

namespace quon {
namespace {

const QString kEmfMime = QStringLiteral("image/emf");
const QString kEmfMimeLegacy = QStringLiteral("image/x-emf");
const QString kPngMime = QStringLiteral("image/png");
const QString kSvgMime = QStringLiteral("image/svg+xml");

// The wait cursor for the length of a capture, whichever way it ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void PutLe(QByteArray& b, qsizetype at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    CReplaceFile file(static_cast<std::size_t>(bytes.size()));
    if (!file.Create(path.toStdString()))
        return false;
    if (!file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
        file.Abandon(false);
        return false;
    }
    return file.Close();
}

// What was drawn may be handed on: the view's recording was not lost under it (otherwise the user is told).
bool SourceIntact(const CQuonDoc* doc)
{
    return !doc || doc->RecordingIntact();
}

}  // namespace

CEmfPaintDevice* CWaveBaseView::PrepareMetaFile(const QString& path)
{
    metaFileDC_.reset();
    // The screen the view is on is the reference device, as a client DC would be.
    EmfReference reference;
    if (const QScreen* screen = this->screen()) {
        const QSize px = screen->size();
        const QSizeF mm = screen->physicalSize();
        if (!px.isEmpty() && mm.width() >= 1 && mm.height() >= 1) {
            reference.pixels = px;
            reference.millimetres = QSize(qRound(mm.width()), qRound(mm.height()));
        }
    }
    reference.logicalDpi = QSize(logicalDpiX(), logicalDpiY());
    const QSize client = size();
    if (client.isEmpty())
        return nullptr;
    metaFileDC_ = std::make_unique<CEmfPaintDevice>(client, reference, EmfFrameOf(client, reference));
    metaFilePath_ = path;
    return metaFileDC_.get();
}

QByteArray CWaveBaseView::CloseMetaFile()
{
    if (!metaFileDC_)
        return {};
    QByteArray bytes = metaFileDC_->Close();
    metaFileDC_.reset();
    return bytes;
}

bool CWaveBaseView::CaptureToMetaFile(const QString& path)
{
    WaitCursor wait;
    CEmfPaintDevice* device = PrepareMetaFile(path);
    if (!device)
        return false;
    {
        QPainter painter(device);
        // The picture is the whole client, as the frame says: paper where the view draws nothing.
        painter.fillRect(QRect(QPoint(0, 0), device->Size()), Qt::white);
        drawingMetafile_ = true;
        DrawToDC(&painter);
        drawingMetafile_ = false;
    }
    QByteArray metafile = CloseMetaFile();
    if (metafile.isEmpty())
        return false;
    if (path.isEmpty()) {
        // Few programs here read an enhanced metafile: the same picture goes along as PNG and SVG.
        const ClipboardCompanions companions = DrawClipboardCompanions();
        return SourceIntact(SourceDocument()) && CopyMetaFileToClipboard(metafile, companions.png, companions.svg);
    }
    if (!SourceIntact(SourceDocument()))
        return false;
    const bool written = WriteEmfFile(path.toStdString(), metafile);
    DeleteMetaFile(metafile);
    return written;
}

bool CWaveBaseView::DrawsVectorsWith(const QPainter& painter) const
{
    // The PNG and SVG beside a metafile on the clipboard stay the picture as the screen has it: an SVG
    // player would draw lines on pixel edges half a pixel wide on either side.
    return drawingMetafile_ && dynamic_cast<const CEmfPaintDevice*>(painter.device()) != nullptr;
}

CWaveBaseView::ClipboardCompanions CWaveBaseView::DrawClipboardCompanions()
{
    ClipboardCompanions out;
    const QSize client = size();
    if (client.isEmpty())
        return out;
    // Drawn as for the metafile, at the view's own resolution, so that texts keep their sizes.
    const QSize dpi(logicalDpiX(), logicalDpiY());
    QImage image(client, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi.width() / 0.0254));
    image.setDotsPerMeterY(qRound(dpi.height() / 0.0254));
    QBuffer svg(&out.svg);
    svg.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(client);
    generator.setViewBox(QRect(QPoint(0, 0), client));
    generator.setResolution(dpi.width());
    drawingMetafile_ = true;
    {
        QPainter painter(&image);
        DrawToDC(&painter);
    }
    {
        QPainter painter(&generator);
        DrawToDC(&painter);
    }
    drawingMetafile_ = false;
    QBuffer png(&out.png);
    png.open(QIODevice::WriteOnly);
    if (!image.save(&png, "PNG"))
        out.png.clear();
    return out;
}

bool CWaveBaseView::CopyMetaFileToClipboard(const QByteArray& metafile, const QByteArray& png, const QByteArray& svg)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || metafile.isEmpty())
        return false;
    auto* data = new QMimeData;
    data->setData(kEmfMime, metafile);
    data->setData(kEmfMimeLegacy, metafile);
    if (!png.isEmpty())
        data->setData(kPngMime, png);
    if (!svg.isEmpty())
        data->setData(kSvgMime, svg);
    clipboard->setMimeData(data);
    const QMimeData* now = clipboard->mimeData();
    return now && now->data(kEmfMime) == metafile;
}

bool CWaveBaseView::CopyBitmapToClipboard(const QImage& bitmap)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || bitmap.isNull())
        return false;
    clipboard->setImage(bitmap);
    const QMimeData* now = clipboard->mimeData();
    return now && now->hasImage();
}

QByteArray CWaveBaseView::BuildBitmapFile(const QImage& image)
{
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    const qsizetype rowSize = (static_cast<qsizetype>(w) * 3 + 3) & ~qsizetype{3};
    const qsizetype fileSize = 54 + rowSize * h;
    QByteArray file;
    try {
        file = QByteArray(fileSize, '\0');
    } catch (const std::bad_alloc&) {
        return {};
    }
    file[0] = 'B';
    file[1] = 'M';
    PutLe(file, 2, static_cast<std::uint32_t>(fileSize), 4);
    PutLe(file, 10, 54, 4);
    PutLe(file, 14, 40, 4);
    PutLe(file, 18, static_cast<std::uint32_t>(w), 4);
    PutLe(file, 22, static_cast<std::uint32_t>(h), 4);
    PutLe(file, 26, 1, 2);
    PutLe(file, 28, 24, 2);
    char* out = file.data() + 54;
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out[3 * x] = static_cast<char>(qBlue(line[x]));
            out[3 * x + 1] = static_cast<char>(qGreen(line[x]));
            out[3 * x + 2] = static_cast<char>(qRed(line[x]));
        }
        out += rowSize;
    }
    return file;
}

bool CWaveBaseView::CaptureToBitmap(const QString& path)
{
    WaitCursor wait;
    // The client area as the window shows it, at the screen's own pixels.
    const QImage pixels = grab().toImage();
    if (pixels.isNull() || !SourceIntact(SourceDocument()))
        return false;
    if (path.isEmpty())
        return CopyBitmapToClipboard(pixels);
    const QByteArray file = BuildBitmapFile(pixels);
    return !file.isEmpty() && WriteWholeFile(path, file);
}

}  // namespace quon
