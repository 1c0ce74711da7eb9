// The pictures of the status bars' panes (time-axis, XY and logging windows) and of the value table's row
// marks: each one shows something at 1x and 2x, stays mostly on whole pixels, and pictures that mean
// different things look different. A contact sheet of them all is written beside the test program
// (status_icons.png) to be looked at.
#include "frame_fixture.h"
#include "platform/system_helpers.h"
#include "views/common/core/wave_frame_texts.h"
#include "views/common/wave_status_bar.h"
#include "views/xy/xy_status_bar.h"

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace quon::test {
namespace {

// One picture as a bar or a row shows it: `scale` device pixels per logical pixel of a 16 x 16 square.
QImage Render(const QIcon& icon, int scale)
{
    QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, 16, 16));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

struct Coverage {
    int inked = 0;  // pixels with any ink
    int solid = 0;  // of them, those nearly opaque
    int soft = 0;   // those half covered: the blurred edges of strokes (tints are fainter)
};

Coverage CoverageOf(const QImage& image)
{
    Coverage c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            c.inked += alpha > 0;
            c.solid += alpha >= 224;
            c.soft += alpha >= 100 && alpha < 224;
        }
    return c;
}

// Pixels that a viewer tells apart: over a white ground, some colour channel differs by a quarter of its
// range. Faint antialiasing differences do not count.
int DistinctPixels(const QImage& a, const QImage& b)
{
    const auto overWhite = [](QRgb c, int channel) {
        const int alpha = qAlpha(c);
        return (channel * alpha + 255 * (255 - alpha)) / 255;
    };
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(overWhite(p, qRed(p)) - overWhite(q, qRed(q))),
                                    std::abs(overWhite(p, qGreen(p)) - overWhite(q, qGreen(q))),
                                    std::abs(overWhite(p, qBlue(p)) - overWhite(q, qBlue(q)))});
            n += d > 64;
        }
    return n;
}

struct Picture {
    std::string name;
    int meaning;  // pictures of one meaning share it: the resource they are drawn from
    QIcon icon;
};

// Pictures of different meaning differ clearly in a sixteenth of the 16 x 16 square at least: another
// body or another figure in it, not a digit or a colour alone.
constexpr int kDistinctPixels = 16;

class StatusIcons : public FrameTest {};

TEST_F(StatusIcons, EveryPaneAndRowMarkPictureShowsAndDiffersFromOthers)
{
    ASSERT_TRUE(Start());
    std::vector<Picture> pictures;

    // The time-axis window's bar: every icon number its panes can take.
    QMainWindow waveWindow;
    auto* wave = new CWaveStatusBar(&waveWindow);
    ASSERT_TRUE(wave->Create(&waveWindow));
    for (int machine = 0; machine <= 18; ++machine)
        pictures.push_back({"wave machine type " + std::to_string(machine),
                            CIconStatusBar::kGroup19Ids[machine], wave->IconOf(10 + machine)});
    for (int function = 0; function <= 7; ++function)
        pictures.push_back({"wave function " + std::to_string(function), CIconStatusBar::kGroup8Ids[function],
                            wave->IconOf(function)});
    const std::pair<int, const char*> singles[] = {{30, "time/DIV"},    {31, "trigger time"}, {32, "pre-trigger"},
                                                   {33, "length"},      {34, "REC pre-trigger"},
                                                   {36, "no judgement"}, {37, "judgement NG"}, {38, "judgement OK"}};
    for (const auto& [number, name] : singles)
        pictures.push_back({std::string("wave ") + name,
                            CIconStatusBar::kSingleIds[number <= 34 ? number - 30 : number - 31], wave->IconOf(number)});
    pictures.push_back({"wave range", 429, wave->IconOf(kStatusRangeIcon)});

    // The XY window's bar draws from the same table: its machine, function, time/DIV, date and range panes.
    QMainWindow xyWindow;
    auto* xy = new CXyStatusBar(&xyWindow);
    ASSERT_TRUE(xy->Create(&xyWindow));
    for (int machine = 0; machine <= 18; ++machine)
        pictures.push_back({"xy machine type " + std::to_string(machine), CIconStatusBar::kGroup19Ids[machine],
                            xy->IconOf(10 + machine)});
    for (int function = 0; function <= 7; ++function)
        pictures.push_back({"xy function " + std::to_string(function), CIconStatusBar::kGroup8Ids[function],
                            xy->IconOf(function)});
    pictures.push_back({"xy time/DIV", 381, xy->IconOf(30)});
    pictures.push_back({"xy trigger time", 162, xy->IconOf(31)});
    pictures.push_back({"xy range", 429, xy->IconOf(kStatusRangeIcon)});

    // The logging window's bar takes the same table and its reference pane's own picture.
    pictures.push_back({"logging reference", 283, LoadSmallIcon(283)});

    // The value table's row marks: cursors A and B, event mark, section start and end, trigger,
    // pre-trigger, search point, post-trigger.
    const CImageList& marks = app->GetImageList(0);
    ASSERT_EQ(marks.icons.size(), 9u);
    for (std::size_t i = 0; i < marks.icons.size(); ++i)
        pictures.push_back({"row mark " + std::to_string(i), marks.resourceIds[i], marks.icons[i]});

    std::map<int, std::pair<std::string, QImage>> byMeaning;
    for (const Picture& p : pictures) {
        ASSERT_FALSE(p.icon.isNull()) << p.name;
        for (int scale : {1, 2}) {
            const QImage image = Render(p.icon, scale);
            const Coverage c = CoverageOf(image);
            const int area = image.width() * image.height();
            EXPECT_GT(c.solid, area / 20) << p.name << " at " << scale << "x shows almost nothing";
            EXPECT_LT(c.inked, area * 3 / 4) << p.name << " at " << scale << "x";
            // Sharp: the straight strokes lie on whole pixels, so that only slants, curves and tints leave
            // ink in part-covered pixels.
            EXPECT_GT(c.solid, c.soft) << p.name << " at " << scale << "x is blurred";
        }
        const QImage image = Render(p.icon, 1);
        const auto [it, added] = byMeaning.emplace(p.meaning, std::pair{p.name, image});
        if (!added) {
            EXPECT_EQ(it->second.second, image) << p.name << " and " << it->second.first << " mean the same";
        }
    }
    for (auto a = byMeaning.begin(); a != byMeaning.end(); ++a)
        for (auto b = std::next(a); b != byMeaning.end(); ++b)
            EXPECT_GE(DistinctPixels(a->second.second, b->second.second), kDistinctPixels)
                << a->second.first << " and " << b->second.first << " look alike";

    // The sheet: one cell per meaning, eight to a row, each with the picture at 1x, at 2x and the 1x
    // picture magnified four times.
    constexpr int kColumns = 8;
    constexpr int kCellWidth = 4 + 16 + 6 + 32 + 6 + 64 + 4;
    constexpr int kCellHeight = 4 + 64 + 4;
    const int cells = static_cast<int>(byMeaning.size());
    QImage sheet(kColumns * kCellWidth, (cells + kColumns - 1) / kColumns * kCellHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int cell = 0;
    for (const Picture& p : pictures) {
        if (byMeaning.at(p.meaning).first != p.name)
            continue;
        const QPoint origin(cell % kColumns * kCellWidth, cell / kColumns * kCellHeight);
        const QImage single = Render(p.icon, 1);
        painter.drawImage(origin + QPoint(4, 28), single);
        QImage doubled = Render(p.icon, 2);
        doubled.setDevicePixelRatio(1);
        painter.drawImage(origin + QPoint(26, 20), doubled);
        painter.drawImage(origin + QPoint(64, 4), single.scaled(64, 64));
        ++cell;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("status_icons.png"))));
}

}  // namespace
}  // namespace quon::test
