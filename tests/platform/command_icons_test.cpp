// The icon lookup: our drawings render at the sizes bars and menus use, their ink follows the palette (so
// they read on dark themes), disabled pictures are one grey, the desktop theme wins where it has the icon,
// and without a theme every command still has its picture.
#include "platform/system_helpers.h"
#include "platform/command_icons.h"
#include "resources/icons/line_icons.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

namespace quon {
namespace {

QImage Render(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Opaque pixels of an image, and their mean lightness.
struct Ink {
    int pixels = 0;
    double lightness = 0;
    int coloured = 0;  // pixels whose hue is plainly not grey
};

Ink InkOf(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() < 160)
                continue;
            ++ink.pixels;
            ink.lightness += c.lightnessF();
            ink.coloured += c.hsvSaturation() > 60;
        }
    if (ink.pixels)
        ink.lightness /= ink.pixels;
    return ink;
}

// Sets the application's text colours for the life of the object.
class PaletteScope {
public:
    explicit PaletteScope(QColor text) : saved_(QGuiApplication::palette())
    {
        QPalette p = saved_;
        p.setColor(QPalette::Active, QPalette::WindowText, text);
        p.setColor(QPalette::Inactive, QPalette::WindowText, text);
        QGuiApplication::setPalette(p);
    }
    ~PaletteScope() { QGuiApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

class ThemeScope {
public:
    ThemeScope(const QStringList& paths, const QString& name) : paths_(QIcon::themeSearchPaths()), name_(QIcon::themeName())
    {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(name);
    }
    ~ThemeScope()
    {
        QIcon::setThemeSearchPaths(paths_);
        QIcon::setThemeName(name_);
    }

private:
    QStringList paths_;
    QString name_;
};

TEST(CommandIcons, EveryDrawingShowsAtBarMenuAndDoubledSizes)
{
    std::set<int> ids;
    for (const CommandIconEntry& e : CommandIconTable()) {
        EXPECT_TRUE(ids.insert(e.id).second) << "command " << e.id << " is listed twice";
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(e.file)))) << e.file;
        const QIcon own = LineIcon(e.file);
        ASSERT_FALSE(own.isNull()) << e.file;
        for (int size : {16, 24, 32}) {
            const QImage image = Render(own, size);
            EXPECT_EQ(image.size(), QSize(size, size)) << e.file;
            // A line icon covers a fair part of its square, and never all of it.
            const int pixels = InkOf(image).pixels;
            EXPECT_GT(pixels, size * size / 20) << e.file << " at " << size;
            EXPECT_LT(pixels, size * size * 3 / 4) << e.file << " at " << size;
        }
    }
    EXPECT_TRUE(LineIcon("no_such_drawing").isNull());
    EXPECT_TRUE(CommandIcon(1).isNull());
}

TEST(CommandIcons, InkFollowsThePaletteSoDarkThemesReadIt)
{
    // Sigma is drawn in ink alone; the time-axis cursor keeps its coloured cursor lines in either palette.
    const QIcon sigma = CommandIcon(32820);
    const QIcon cursor = CommandIcon(32788);
    double dark = 0, light = 0;
    {
        PaletteScope scope(Qt::black);
        dark = InkOf(Render(sigma, 16)).lightness;
        EXPECT_GT(InkOf(Render(cursor, 16)).coloured, 4);
    }
    {
        PaletteScope scope(Qt::white);
        light = InkOf(Render(sigma, 16)).lightness;
        EXPECT_GT(InkOf(Render(cursor, 16)).coloured, 4);
    }
    EXPECT_LT(dark, 0.3);
    EXPECT_GT(light, 0.7);
}

TEST(CommandIcons, DisabledPictureIsOneGreyWithTheSameShape)
{
    const QIcon cursor = CommandIcon(32788);
    const QImage normal = Render(cursor, 16);
    const QImage disabled = Render(cursor, 16, QIcon::Disabled);
    EXPECT_GT(InkOf(normal).coloured, 4);
    EXPECT_EQ(InkOf(disabled).coloured, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(qAlpha(normal.pixel(x, y)), qAlpha(disabled.pixel(x, y))) << x << "," << y;
}

TEST(CommandIcons, UsualActionsTakeTheThemeIconAndOurDrawingWithoutOne)
{
    // A theme that has only "document-open", as a plain magenta square.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("probe/16x16/actions"));
    QFile index(dir.filePath("probe/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=probe\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage magenta(16, 16, QImage::Format_ARGB32);
    magenta.fill(QColor(255, 0, 255));
    ASSERT_TRUE(magenta.save(dir.filePath("probe/16x16/actions/document-open.png")));

    const auto isMagenta = [](const QImage& image) { return image.pixel(8, 8) == qRgb(255, 0, 255); };
    {
        ThemeScope scope({dir.path()}, "probe");
        EXPECT_TRUE(isMagenta(Render(CommandIcon(57601), 16)));
        // Not in that theme: our own drawing.
        EXPECT_EQ(Render(CommandIcon(57665), 16), Render(LineIcon("exit"), 16));
    }
    {
        ThemeScope scope({dir.path()}, QString());
        for (const CommandIconEntry& e : CommandIconTable()) {
            const QIcon icon = CommandIcon(e.id);
            ASSERT_FALSE(icon.isNull()) << e.id;
            EXPECT_EQ(Render(icon, 16), Render(LineIcon(e.file), 16)) << e.id;
        }
    }
}

TEST(CommandIcons, ResourceIdsGiveTheSectionMarksAndTheProgramIcon)
{
    // The section cursor window's start and end marks: two different pictures.
    const QIcon start = LoadSmallIcon(134);
    const QIcon end = LoadSmallIcon(135);
    ASSERT_FALSE(start.isNull());
    ASSERT_FALSE(end.isNull());
    EXPECT_NE(Render(start, 16), Render(end, 16));
    // The window icon (90) and the About box's (436) are the program's, in the sizes a desktop asks for.
    for (int id : {90, 436}) {
        const QIcon app = LoadSmallIcon(id);
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            EXPECT_TRUE(app.availableSizes().contains(QSize(size, size))) << id << " " << size;
            EXPECT_GT(InkOf(Render(app, size)).pixels, size * size / 2) << size;
        }
    }
    EXPECT_TRUE(LoadSmallIcon(99999).isNull());
}

}  // namespace
}  // namespace quon
