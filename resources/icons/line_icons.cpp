/*
 * Turns a drawing name or a resource id into a QIcon. ResourceIcon sends the application's ids to
 * AppIcon, which gathers ready-made PNGs, and looks up the others in a table whose file name goes
 * on to LineIcon. That wraps an SVG in an engine which renders on demand: paint asks pixmap for
 * the picture, and pixmap reads the SVG, puts in the palette's ink and keeps the result in Qt's
 * global pixmap cache. Because the palette is read at each request, a new text colour shows at the
 * next repaint without rebuilding the icons.
 */
#include "resources/icons/line_icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>

namespace quon {
namespace {

struct ResourceIconEntry {
    int id;
    const char* file;
};
constexpr ResourceIconEntry kResourceIcons[] = {
    // The status bars: recorders by machine type (146 serves two types), recording functions, the header's
    // single facts, the displayed range and the logging window's reference.
    {416, "machine_00"},
    {143, "machine_01"},
    {417, "machine_02"},
    {142, "machine_03"},
    {141, "machine_04"},
    {144, "machine_05"},
    {145, "machine_06"},
    {146, "machine_07"},
    {418, "machine_08"},
    {419, "machine_09"},
    {205, "machine_10"},
    {206, "machine_11"},
    {300, "machine_12"},
    {434, "machine_14"},
    {437, "machine_15"},
    {439, "machine_16"},
    {442, "machine_17"},
    {444, "machine_18"},
    {150, "function_mem"},
    {151, "function_rec"},
    {152, "function_rms"},
    {440, "function_xyc"},
    {384, "function_har"},
    {158, "function_rm"},
    {383, "function_fft"},
    {415, "function_pow"},
    {381, "status_time_div"},
    {162, "status_trigger"},
    {163, "status_pre_trigger"},
    {382, "status_length"},
    {164, "status_pre_trigger_rec"},
    {433, "judge_none"},
    {302, "judge_ng"},
    {301, "judge_ok"},
    {429, "display_range"},
    {283, "reference_window"},
    // The value table's row marks, besides the trigger (162) and pre-trigger (163) above.
    {132, "show_cursor_a"},
    {133, "show_cursor_b"},
    {232, "mark_event"},
    {134, "section_start"},
    {135, "section_end"},
    {400, "mark_search_point"},
    {447, "mark_post_trigger"},
};
constexpr int kAppIconIds[] = {90, 436};
constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Renders one SVG with its "currentColor" ink in the palette's text colour of the mode asked for. A
// disabled icon is the shape alone in the disabled text colour, as the desktop shows disabled items.
class CLineIconEngine final : public QIconEngine {
public:
    explicit CLineIconEngine(QString path) : path_(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Renders in device pixels: a 24x24 rect at ratio 2 asks for a 48x48 picture, which
        // drawPixmap fits back into the 24x24 rect, so it stays sharp.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap image = pixmap(rect.size() * scale, mode, state);
        painter->drawPixmap(rect, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        const QPalette palette = QGuiApplication::palette();
        const QColor ink = mode == QIcon::Disabled ? palette.color(QPalette::Disabled, QPalette::WindowText)
                           : mode == QIcon::Selected ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                                     : palette.color(QPalette::Active, QPalette::WindowText);
        // The key holds what changes the picture. The ink gives a new palette its own entry, and
        // the last flag keeps a disabled picture, flattened to one colour, apart from a normal one
        // with equal ink.
        const QString key = QStringLiteral("quon-icon:%1:%2x%3:%4:%5")
                                .arg(path_)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(ink.rgba())
                                .arg(mode == QIcon::Disabled ? 1 : 0);
        QPixmap cached;
        if (QPixmapCache::find(key, &cached))
            return cached;
        QByteArray svg = Source();
        // The colour goes into the SVG text before parsing; HexRgb writes it as #rrggbb, without
        // alpha.
        svg.replace("currentColor", ink.name(QColor::HexRgb).toLatin1());
        QSvgRenderer renderer(svg);
        // An unreadable file gives empty bytes and so an invalid renderer. The null pixmap is not
        // cached, so the next request tries again.
        if (!renderer.isValid())
            return {};
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter has its own block so that it ends before the image is moved into the
            // pixmap.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
            if (mode == QIcon::Disabled) {
                // SourceIn keeps the drawn alpha and replaces the colour, so parts with a fixed
                // colour of their own turn into the ink too.
                p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                p.fillRect(image.rect(), ink);
            }
        }
        QPixmap result = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, result);
        return result;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(16, 16), QSize(24, 24)}; }
    QIconEngine* clone() const override { return new CLineIconEngine(path_); }
    QString key() const override { return QStringLiteral("QuonLineIcon"); }
    bool isNull() override { return Source().isEmpty(); }

private:
    QByteArray Source() const
    {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString path_;
};

}  // namespace

QIcon LineIcon(const char* file)
{
    const QString path = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(file));
    if (!QFile::exists(path))
        return {};
    // The QIcon takes ownership of the engine.
    return QIcon(new CLineIconEngine(path));
}

QIcon ResourceIcon(int resourceId)
{
    // These ids are not in the table, so they have to be caught before the search.
    if (std::find(std::begin(kAppIconIds), std::end(kAppIconIds), resourceId) != std::end(kAppIconIds))
        return AppIcon();
    for (const ResourceIconEntry& e : kResourceIcons)
        if (e.id == resourceId)
            return LineIcon(e.file);
    return {};
}

QIcon AppIcon()
{
    QIcon icon;
    // Each picture is registered with its size, "quonview-16.png" as 16x16, so QIcon can choose
    // the one that suits a request.
    for (int size : kAppIconSizes)
        icon.addFile(QStringLiteral(":/icons/app/quonview-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace quon
