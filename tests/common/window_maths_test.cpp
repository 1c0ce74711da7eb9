#include "common/window_maths.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quon
