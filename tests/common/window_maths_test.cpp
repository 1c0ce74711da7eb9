#include "common/window_maths.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quon {
namespace {

TEST(WindowMaths, TranslucencyAlpha)
{
    const struct {
        unsigned percent, alpha;
    } cases[] = {{100, 255}, {80, 204}, {60, 153}, {50, 127}, {10, 25}, {0, 0}, {150, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(TranslucencyAlpha(c.percent), c.alpha) << c.percent;
}

TEST(WindowMaths, LargestMonitorTakesWidthAndHeightApart)
{
    auto size = MaxMonitorSize({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    EXPECT_EQ(size.width, 1920);
    EXPECT_EQ(size.height, 1080);
    size = MaxMonitorSize({{-1024, 0, 0, 1280}, {0, 0, 1920, 1080}});
    EXPECT_EQ(size.width, 1920);
    EXPECT_EQ(size.height, 1280);
    // A seventeenth monitor is not looked at.
    std::vector<Rect> many(16, Rect{0, 0, 800, 600});
    many.push_back({0, 0, 3840, 2160});
    size = MaxMonitorSize(many);
    EXPECT_EQ(size.width, 800);
    EXPECT_EQ(size.height, 600);
    size = MaxMonitorSize({});
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
}

// Screen 1000 x 800, tool windows 200 x 150 unless a case says otherwise, cascade step 20.
TEST(WindowMaths, WindowIsFittedIntoTheAvailableArea)
{
    const Rect area{0, 30, 1280, 800};  // a panel above
    const struct {
        const char* what;
        Rect frame, fitted;
    } cases[] = {
        {"inside already", {100, 100, 600, 500}, {100, 100, 600, 500}},
        {"moved up from below the foot", {100, 500, 600, 900}, {100, 400, 600, 800}},
        {"moved down from under the panel", {-50, 0, 450, 300}, {0, 30, 500, 330}},
        {"taller than the area: as tall, at its top", {10, 40, 1034, 1120}, {10, 30, 1034, 800}},
        {"wider than the area: as wide, at its left", {300, 100, 1934, 500}, {0, 100, 1280, 500}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitInto(c.frame, area), c.fitted) << c.what;
}

TEST(WindowMaths, ToolWindowOpensBesideTheAnchorOverNoOpenToolWindow)
{
    const Rect screen{0, 0, 1000, 800};
    const struct {
        const char* what;
        Rect anchor;
        std::vector<Rect> taken;
        int width, height;
        WindowPos at;
    } cases[] = {
        {"right of the anchor, at its top", {100, 100, 600, 500}, {}, 200, 150, {600, 100}},
        {"below the one already there", {100, 100, 600, 500}, {{600, 100, 800, 250}}, 200, 150, {600, 250}},
        {"right of the one already there", {100, 100, 500, 800}, {{500, 100, 700, 700}}, 200, 150, {700, 100}},
        {"left where the right has no room", {300, 100, 950, 500}, {}, 200, 150, {100, 100}},
        {"cascaded from the top where neither side has room", {100, 100, 950, 800}, {}, 200, 150, {100, 0}},
        {"moved up into the screen", {100, 700, 600, 790}, {}, 200, 150, {600, 650}},
        {"cascaded under the caption it would cover", {0, 0, 1000, 800}, {{100, 0, 1000, 700}}, 900, 700, {20, 20}},
        {"cascaded past every caption it would cover", {0, 0, 1000, 800}, {{700, 0, 1000, 300}, {700, 300, 1000, 600}},
         900, 450, {100, 320}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceToolWindow(c.anchor, c.width, c.height, c.taken, screen, 20), c.at) << c.what;
}

// Seven tool windows opened in turn on screens of 1024 x 600 and 800 x 600 beside a document window with no
// room beside it, at their sizes on two desktops. Placed over the document window's edges, in columns, the
// first ones left captions across the screen's middle, and the tall search and waveform control windows
// found no place that kept them clear. None covers the caption of one opened before it.
TEST(WindowMaths, ToolWindowsOpenedInTurnOnASmallScreenCoverNoCaption)
{
    const std::vector<std::pair<int, int>> desktops[] = {
        {{456, 285}, {398, 115}, {458, 109}, {422, 345}, {462, 445}, {622, 285}, {762, 365}},
        {{458, 264}, {400, 98}, {460, 92}, {424, 324}, {464, 424}, {624, 264}, {764, 344}},
    };
    const int step = 24;
    for (const Rect& screen : {Rect{0, 0, 1024, 600}, Rect{0, 0, 800, 600}})
        for (const auto& sizes : desktops) {
            const Rect anchor{screen.Width() / 5, 150, screen.Width() / 5 + screen.Width() * 3 / 5, 510};
            std::vector<Rect> open;
            for (const auto& [width, height] : sizes) {
                const WindowPos at = PlaceToolWindow(anchor, width, height, open, screen, step);
                const Rect r{at.x, at.y, at.x + width, at.y + height};
                EXPECT_EQ(FitInto(r, screen), r) << screen.Width() << " " << width << "x" << height;
                for (const Rect& o : open)
                    EXPECT_FALSE(r.Intersects({o.left, o.top, o.right, o.top + step}))
                        << screen.Width() << ": " << width << "x" << height << " at " << at.x << "," << at.y
                        << " covers the caption of the one at " << o.left << "," << o.top;
                open.push_back(r);
            }
        }
}

}  // namespace
}  // namespace quon
