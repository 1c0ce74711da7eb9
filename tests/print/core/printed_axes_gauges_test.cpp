// Axes and gauges drawn on a recording device with fake metrics: at 2540 dpi one page unit (0.01 mm) is
// one device pixel, and device positions are page positions.
#include "common/locale.h"
#include "print/core/prt_draw.h"
#include "recording_page_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quon {
namespace {

// Also records the clip each text is cut to.
class ClipRecordingDevice : public test::RecordingDevice {
public:
    std::vector<DeviceRect> textClips;
    void SaveClip(const DeviceRect& clip) override { current = clip; }
    void Text(DevicePoint at, int escapement, const LogFont& font, std::string_view text, ColorRef color) override
    {
        RecordingDevice::Text(at, escapement, font, text, color);
        textClips.push_back(current);
    }

private:
    DeviceRect current;
};

constexpr int kLeft = 6000;
constexpr int kTop = 2000;
// 7.2 pt at 2540 dpi: a line height of 254 page units.
constexpr int kFontSize = 72;
constexpr int kH = 254;

class PrintedAxesGauges : public ::testing::Test {
protected:
    void SetUp() override { Attach(); }
    void Attach()
    {
        draw.Attach(&device);
        draw.SetPageRect({0, 0, 30000, 30000});
        draw.SetDecimalChar('.');
    }
    static PlotArea Area(int width, int height, double x0, double x1, double y0, double y1)
    {
        return {kLeft, kTop, kLeft + width, kTop + height, x0, x1, y0, y1};
    }
    static AxisSpec LeftAxis(int subdivisions, std::uint32_t flags = 0)
    {
        AxisSpec a;
        a.area = Area(1000, 1000, 0.0, 1.0, 0.0, 1.0);
        a.pitch = 0.5;
        a.subdivisions = subdivisions;
        a.flags = AxisLeft | flags;
        a.gap = 100;
        a.tickLength = 200;
        a.labelGap = 50;
        a.labelSize = 800;
        a.titleSize = 600;
        a.unit = "V";
        a.title = "CH1";
        a.fontSize = kFontSize;
        return a;
    }
    static GaugeSpec ValueGauge(int count, int position, int plotHeight)
    {
        GaugeSpec g;
        g.area = Area(2000, plotHeight, 0.0, 1.0, -0.005, 0.005);
        g.channelNumber = position;
        g.channelCount = count;
        g.channelPosition = position;
        g.pitch = 0.001;
        g.subdivisions = 5;
        g.flags = GaugeValue;
        g.gap = 100;
        g.tickLength = 200;
        g.labelGap = 100;
        g.labelSize = 4600;
        g.unit = "V";
        g.fontSize = kFontSize;
        return g;
    }
    // Lengths of the horizontal lines of the last drawing.
    std::multiset<int> HorizontalLengths() const
    {
        std::multiset<int> out;
        for (const auto& l : device.lines)
            if (l.from.y == l.to.y)
                out.insert(std::abs(l.to.x - l.from.x));
        return out;
    }
    std::vector<test::RecordingDevice::TextOp> TextsStartingWith(std::string_view prefix) const
    {
        std::vector<test::RecordingDevice::TextOp> out;
        for (const auto& t : device.texts)
            if (std::string_view(t.text).starts_with(prefix))
                out.push_back(t);
        return out;
    }

    // The boxes of the texts in the column starting at `left` follow each other without overlapping.
    void ExpectNoOverlap(int left, std::size_t atLeast, std::size_t below) const
    {
        std::vector<DeviceRect> boxes;
        for (const auto& clip : device.textClips)
            if (clip.left == left)
                boxes.push_back(clip);
        std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.top < b.top; });
        EXPECT_GE(boxes.size(), atLeast);
        EXPECT_LT(boxes.size(), below);
        for (std::size_t i = 1; i < boxes.size(); ++i)
            EXPECT_GE(boxes[i].top, boxes[i - 1].bottom - 1) << i;
    }

    ClipRecordingDevice device;
    CPrtDraw draw;
};

TEST_F(PrintedAxesGauges, TickLengthsFollowTheSubdivisions)
{
    const struct {
        int subdivisions;
        std::uint32_t flags;
        std::multiset<int> lengths;
    } rows[] = {
        // Two pitches of four: full ticks at 0, 0.5 and 1 (and the two end ticks), 0.7 in each middle.
        {4, 0, {200, 200, 200, 200, 200, 140, 140, 80, 80, 80, 80}},
        // Five is odd: no 0.7 ticks at all.
        {5, 0, {200, 200, 200, 200, 200, 80, 80, 80, 80, 80, 80, 80, 80}},
        // Plain ticks: one 0.7 tick per pitch against the axis line.
        {4, AxisPlainTicks, {200, 200, 140, 140, 140}},
        {4, AxisNoTicks, {}},
    };
    for (const auto& r : rows) {
        device.lines.clear();
        ASSERT_EQ(draw.DrawAxes(LeftAxis(r.subdivisions, r.flags)), 1);
        EXPECT_EQ(HorizontalLengths(), r.lengths) << r.subdivisions << " " << r.flags;
    }
    // The subdivided band's axis line runs in its middle, the plain band's against the plot side.
    device.lines.clear();
    draw.DrawAxes(LeftAxis(4));
    const int axis = kLeft - 100;
    auto verticalAt = [&](int x) {
        return std::any_of(device.lines.begin(), device.lines.end(), [&](const auto& l) {
            return l.from.x == x && l.to.x == x && std::abs(l.to.y - l.from.y) == 1000;
        });
    };
    EXPECT_TRUE(verticalAt(axis - 100));
    device.lines.clear();
    draw.DrawAxes(LeftAxis(4, AxisPlainTicks));
    EXPECT_TRUE(verticalAt(axis));
}

TEST_F(PrintedAxesGauges, EachSideDrawsItsBandOutsideThePlot)
{
    // Plot 1000 x 1000 at (kLeft, kTop); gap 100 and ticks 200 long: the end ticks lie 100..300 outside.
    const struct {
        std::uint32_t side;
        int fromX, toX, fromY, toY;  // the end ticks' extent across the band
    } rows[] = {
        {AxisLeft, kLeft - 300, kLeft - 100, 0, 0},
        {AxisRight, kLeft + 1100, kLeft + 1300, 0, 0},
        {AxisTop, 0, 0, kTop - 300, kTop - 100},
        {AxisBottom, 0, 0, kTop + 1100, kTop + 1300},
    };
    for (const auto& r : rows) {
        device.lines.clear();
        AxisSpec a = LeftAxis(1);
        a.flags = r.side;
        ASSERT_EQ(draw.DrawAxes(a), 1);
        const bool vertical = r.side == AxisLeft || r.side == AxisRight;
        int ends = 0;
        for (const auto& l : device.lines) {
            const int lo = vertical ? std::min(l.from.x, l.to.x) : std::min(l.from.y, l.to.y);
            const int hi = vertical ? std::max(l.from.x, l.to.x) : std::max(l.from.y, l.to.y);
            if (vertical ? l.from.y != l.to.y : l.from.x != l.to.x)
                continue;  // the axis line
            EXPECT_EQ(lo, vertical ? r.fromX : r.fromY) << r.side;
            EXPECT_EQ(hi, vertical ? r.toX : r.toY) << r.side;
            ++ends;
        }
        EXPECT_EQ(ends, 5) << r.side << ": both ends and the three full ticks";
    }
}

TEST_F(PrintedAxesGauges, ValueLabelsOfAVerticalAxisNeverOverlap)
{
    AxisSpec a = LeftAxis(1, AxisEveryLabel);
    a.area.yMin = -0.005;
    a.area.yMax = 0.005;
    a.pitch = 0.0005;  // 20 ticks on 1000 units: room for a label at every third or so
    ASSERT_EQ(draw.DrawAxes(a), 1);
    std::set<std::string> texts;
    for (const auto& t : device.texts)
        texts.insert(t.text);
    // Every tick needs a decimal, so every label has one.
    EXPECT_TRUE(texts.count("-5.0") && texts.count("5.0")) << "end labels";
    EXPECT_TRUE(texts.count("-2.0") && texts.count("1.0")) << "the first ticks that fit above the last label";
    EXPECT_TRUE(texts.count("CH1\n[mV]") || (texts.count("CH1") && texts.count("[mV]")));
    const int labelColumn = kLeft - 100 - 200 - 50 - 800;
    ExpectNoOverlap(labelColumn, 4, 20);
}

TEST_F(PrintedAxesGauges, ADecimalCommaDrawsTheSameTicksAndTheSameLabelsWithAComma)
{
    AxisSpec a = LeftAxis(5, AxisEveryLabel);
    a.area.yMin = -2.5;
    a.area.yMax = 2.5;
    a.pitch = 0.1;
    draw.DrawAxes(a);
    const auto pointLines = device.lines;
    const auto pointTexts = device.texts;
    device.lines.clear();
    device.texts.clear();
    const ScopedLocale comma(',');
    CPrtDraw commaDraw;
    commaDraw.Attach(&device);
    commaDraw.SetPageRect({0, 0, 30000, 30000});
    commaDraw.DrawAxes(a);
    ASSERT_EQ(device.lines.size(), pointLines.size());
    for (std::size_t i = 0; i < pointLines.size(); ++i) {
        EXPECT_EQ(device.lines[i].from, pointLines[i].from) << i;
        EXPECT_EQ(device.lines[i].to, pointLines[i].to) << i;
    }
    ASSERT_EQ(device.texts.size(), pointTexts.size());
    for (std::size_t i = 0; i < pointTexts.size(); ++i) {
        std::string expected = pointTexts[i].text;
        std::replace(expected.begin(), expected.end(), '.', ',');
        EXPECT_EQ(device.texts[i].text, expected);
        EXPECT_EQ(device.texts[i].at, pointTexts[i].at);
    }
    EXPECT_EQ(device.texts.front().text, "-2,5");
}

TEST_F(PrintedAxesGauges, AnAxisWithoutARangeDrawsOnlyItsEnds)
{
    AxisSpec a = LeftAxis(4);
    a.area.yMin = a.area.yMax = 1.0;
    EXPECT_EQ(draw.DrawAxes(a), 1);
    a.pitch = 0.0;
    EXPECT_EQ(draw.DrawAxes(a), 1);
    a.pitch = 1e-300;
    a.area.yMax = 2.0;
    EXPECT_EQ(draw.DrawAxes(a), 1);
}

TEST_F(PrintedAxesGauges, ValueLabelsOfAHorizontalAxis)
{
    // Ticks every 200 units, labels a line (254) wide when they run across the axis.
    const struct {
        int direction;
        std::uint32_t flags;
        std::vector<std::string> labels;
    } rows[] = {
        {1, AxisEveryLabel, {"0", "2", "4", "6", "8", "10"}},
        {3, AxisEveryLabel, {"0", "2", "4", "6", "8", "10"}},
        {1, 0, {"0", "10"}},
        // Text along the axis: the two ends only.
        {0, AxisEveryLabel, {"0", "10"}},
    };
    for (const auto& r : rows) {
        device.texts.clear();
        AxisSpec a;
        a.area = Area(2000, 1000, 0.0, 10.0, 0.0, 1.0);
        a.flags = AxisBottom | r.flags;
        a.gap = 100;
        a.tickLength = 200;
        a.labelGap = 50;
        a.labelSize = 600;
        a.titleSize = 600;
        a.unit = "s";
        a.title = "Time";
        a.fontSize = kFontSize;
        a.direction = r.direction;
        ASSERT_EQ(draw.DrawAxes(a), 1);
        std::vector<std::string> labels;
        for (const auto& t : device.texts)
            if (t.text != "Time" && t.text != "[s]")
                labels.push_back(t.text);
        EXPECT_EQ(labels, r.labels) << r.direction << " " << r.flags;
        EXPECT_EQ(device.texts.back().text, "[s]") << "the title's second line";
    }
}

TEST_F(PrintedAxesGauges, TimeLabelsInsideTheGraphStartAtTheirTicks)
{
    AxisSpec a;
    a.area = Area(2000, 1000, 0.0, 10.0, 0.0, 1.0);
    a.pitch = 1.0;
    a.flags = AxisBottom | AxisNoTicks | AxisLabelsInside | AxisTimeSeconds;
    a.gap = 20;
    a.fontSize = kFontSize;
    ASSERT_EQ(draw.DrawAxes(a), 1);
    EXPECT_TRUE(device.lines.empty());
    ASSERT_FALSE(device.texts.empty());
    int lastEnd = -1;
    for (const auto& t : device.texts) {
        const int start = t.at.x - kLeft;
        EXPECT_EQ(start % 200, 0) << t.text;  // a tick every 200 units
        EXPECT_GE(start, lastEnd) << t.text;
        lastEnd = start + 5 * static_cast<int>(t.text.size());
        EXPECT_LE(lastEnd, 2000) << t.text;
        // One line inside the graph, hanging from the row's top: the bottom less the gap, less a line.
        EXPECT_EQ(t.at.y, kTop + 1000 - 20 - kH) << t.text;
    }
    EXPECT_EQ(device.texts.front().text, "0s");
    EXPECT_EQ(device.texts[1].text, "1s");
}

TEST_F(PrintedAxesGauges, GaugesThatDrawNothing)
{
    GaugeSpec none = ValueGauge(1, 0, 20 * kH);
    none.subdivisions = 0;
    EXPECT_EQ(draw.DrawGauges(none), 1);
    none.flags = GaugeX;
    EXPECT_EQ(draw.DrawGauges(none), 1);
    // Neither side flag: nothing.
    GaugeSpec sideless = ValueGauge(1, 0, 20 * kH);
    sideless.flags = 0;
    EXPECT_EQ(draw.DrawGauges(sideless), 1);
    EXPECT_TRUE(device.lines.empty());
    EXPECT_TRUE(device.texts.empty());

    // 0.1 pt at 600 dpi is less than a device pixel high: no rows to stack labels in.
    device.dpiX = device.dpiY = 600;
    for (const std::uint32_t flags : {0x1u, 0x101u, 0x8u, 0x108u}) {
        GaugeSpec tiny = ValueGauge(3, 0, 3000);
        tiny.flags = flags;
        tiny.fontSize = 1;
        tiny.gap = -100;
        EXPECT_EQ(draw.DrawGauges(tiny), 1) << flags;
    }
    EXPECT_TRUE(device.lines.empty());
    EXPECT_TRUE(device.texts.empty());
    EXPECT_EQ(draw.GetStatus(), 0);
}

TEST_F(PrintedAxesGauges, CompactValueGaugeStacksTheChannelsFromTheOutside)
{
    // Rows counted from the bottom (y min line) and from the top (y max line), per position; -1 none.
    const struct {
        int plotRows;
        int position;
        int minRowFromBottom;
        int maxRowFromTop;
    } rows[] = {
        {20, 0, 2, 2},
        {20, 1, 1, 1},
        {20, 2, 0, 0},
        {4, 0, -1, -1},
        {4, 1, 1, 1},
        {4, 2, 0, 0},
    };
    for (const auto& r : rows) {
        device.texts.clear();
        const int height = r.plotRows * kH;
        GaugeSpec g = ValueGauge(3, r.position, height);
        ASSERT_EQ(draw.DrawGauges(g), 1);
        const auto names = TextsStartingWith("CH" + std::to_string(r.position + 1) + ":");
        if (r.minRowFromBottom < 0) {
            EXPECT_TRUE(names.empty()) << r.plotRows << " " << r.position;
            continue;
        }
        ASSERT_EQ(names.size(), 2u) << r.plotRows << " " << r.position;
        const int lowY = std::max(names[0].at.y, names[1].at.y) - kTop;
        const int highY = std::min(names[0].at.y, names[1].at.y) - kTop;
        EXPECT_EQ((height - lowY) / kH, r.minRowFromBottom) << r.plotRows << " " << r.position;
        EXPECT_EQ(highY / kH, r.maxRowFromTop) << r.plotRows << " " << r.position;
    }
    // The values carry their prefix, the unit its brackets.
    EXPECT_FALSE(TextsStartingWith("-5m").empty());
    EXPECT_FALSE(TextsStartingWith("5m").empty());
    EXPECT_FALSE(TextsStartingWith(" [V").empty());
    EXPECT_FALSE(TextsStartingWith("]").empty());
}

TEST_F(PrintedAxesGauges, ValueGaugeOfItsOwnLabelsEveryTickThatFits)
{
    GaugeSpec g = ValueGauge(1, 0, 3000);
    g.flags |= GaugeEveryChannel;
    g.labelSize = 1000;
    g.pitch = 0.0005;  // 20 ticks: every second or third label fits
    ASSERT_EQ(draw.DrawGauges(g), 1);
    std::vector<std::pair<int, std::string>> byTop;
    for (const auto& t : device.texts)
        byTop.emplace_back(t.at.y, t.text);
    std::sort(byTop.begin(), byTop.end());
    ASSERT_GE(byTop.size(), 6u);
    EXPECT_EQ(byTop.front().second, "5.0m");
    EXPECT_EQ(byTop[1].second, "CH1");
    EXPECT_EQ(byTop[byTop.size() - 2].second, "[V]");
    EXPECT_EQ(byTop.back().second, "-5.0m");
    ExpectNoOverlap(kLeft - 100 - 200 - 100 - 1000, 6, 24);
}

TEST_F(PrintedAxesGauges, XGaugeInsideTheGraphIsLimitedToThePlotHeight)
{
    GaugeSpec g = ValueGauge(1, 0, 3000);
    g.flags = GaugeX;
    g.area = Area(3000, 3000, -1.0, 1.0, 0.0, 1.0);
    g.pitch = 0.5;
    g.gap = -5000;
    ASSERT_EQ(draw.DrawGauges(g), 1);
    EXPECT_EQ(g.gap, -3000);
    // The axis now lies on the plot's top edge: the band's line in the middle of the ticks below it.
    const bool axisLine = std::any_of(device.lines.begin(), device.lines.end(), [](const auto& l) {
        return l.from.y == kTop + 100 && l.to.y == kTop + 100 && std::abs(l.to.x - l.from.x) == 3000;
    });
    EXPECT_TRUE(axisLine);
    EXPECT_FALSE(device.texts.empty());
    // A gauge with labels at every tick keeps its gap.
    GaugeSpec every = g;
    every.gap = -5000;
    every.flags |= GaugeEveryChannel;
    draw.DrawGauges(every);
    EXPECT_EQ(every.gap, -5000);
}

TEST_F(PrintedAxesGauges, XGaugeOfItsOwnLabelsEveryTickThatFits)
{
    GaugeSpec g = ValueGauge(1, 0, 1000);
    g.flags = GaugeX | GaugeEveryChannel;
    g.area = Area(1000, 1000, -1.0, 1.0, 0.0, 1.0);
    g.pitch = 0.025;  // ticks 12.5 units apart, labels about 30 wide
    g.titleSize = 300;
    ASSERT_EQ(draw.DrawGauges(g), 1);
    std::vector<std::pair<int, std::string>> row;
    bool name = false;
    for (const auto& t : device.texts) {
        if (t.text == "CH1 [V]")
            name = true;
        else
            row.emplace_back(t.at.x, t.text);
    }
    EXPECT_TRUE(name);
    std::sort(row.begin(), row.end());
    ASSERT_GE(row.size(), 3u);
    // Labels of 5 units a character: "-1.000" from the left edge, "1.000" ending at the right edge.
    EXPECT_EQ(row.front(), std::make_pair(kLeft, std::string("-1.000")));
    EXPECT_EQ(row.back(), std::make_pair(kLeft + 1000 - 25, std::string("1.000")));
    for (std::size_t i = 1; i < row.size(); ++i)
        EXPECT_GE(row[i].first, row[i - 1].first + 5 * static_cast<int>(row[i - 1].second.size())) << row[i].second;
    EXPECT_GE(row.size(), 10u);
    EXPECT_LT(row.size(), 40u);
}

TEST_F(PrintedAxesGauges, CompactXGaugeRows)
{
    // Two channels below the graph: one row each, the first channel on top.
    for (const int position : {0, 1}) {
        device.texts.clear();
        GaugeSpec g = ValueGauge(2, position, 1000);
        g.flags = GaugeX;
        g.area = Area(6000, 1000, -1.0, 1.0, 0.0, 1.0);
        g.pitch = 0.5;
        ASSERT_EQ(draw.DrawGauges(g), 1);
        const auto names = TextsStartingWith("CH" + std::to_string(position + 1) + ":");
        ASSERT_EQ(names.size(), 2u);
        const int rowTop = kTop + 1000 + 100 + 200 + 100 + position * kH;
        for (const auto& n : names)
            EXPECT_EQ((n.at.y - rowTop) / kH, 0) << position;
        // The x min line in the left half, the x max line in the right half.
        EXPECT_LT(std::min(names[0].at.x, names[1].at.x), kLeft + 3000);
        EXPECT_GE(std::max(names[0].at.x, names[1].at.x), kLeft + 3000);
    }
}

TEST_F(PrintedAxesGauges, ACompactLineNarrowerThanItsNamePieceShowsOnlyTheCutName)
{
    draw.SetPlotArea(Area(1000, 1000, 0.0, 1.0, 0.0, 1.0));
    const int font = draw.AddFont(LogFont{}, kFontSize, 0);
    // "CH00:" is 25 units wide with the fake metrics.
    draw.DrawChannelValueLine(0, 0, "-5", "V", 0, {0, 0, 15, kH}, 0x20001, font);
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_EQ(device.texts[0].text, "CH1:");
    EXPECT_EQ(device.textClips[0].right, kLeft + 16);

    // A wide box moved right: the closing bracket ends the line at the box's right edge.
    device.texts.clear();
    device.textClips.clear();
    draw.DrawChannelValueLine(0, 0, "-5", "V", 0, {0, 0, 500, kH}, 0x20004, font);
    ASSERT_EQ(device.texts.size(), 4u);
    EXPECT_EQ(device.texts[0].at.x, kLeft + 500 - (25 + 40 + 50));
    EXPECT_EQ(device.texts.back().text, "]");
    EXPECT_EQ(device.texts.back().at.x, kLeft + 500 - 5);
}

TEST_F(PrintedAxesGauges, TimeMarksCrossTheBottomEdgeAtEveryMajorTime)
{
    GridSpec grid;
    grid.area = Area(1000, 500, 0.0, 10.0, 0.0, 1.0);
    AxisSpec time;
    time.area = grid.area;
    time.pitch = 2.5;
    ASSERT_EQ(draw.DrawTimeMarks(grid, time), 1);
    std::vector<int> xs;
    for (const auto& l : device.lines) {
        EXPECT_EQ(l.from.y, kTop + 500 - 20);
        EXPECT_EQ(l.to.y, kTop + 500 + 20);
        xs.push_back(l.from.x - kLeft);
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 250, 500, 750, 1001}));
}

}  // namespace
}  // namespace quon
