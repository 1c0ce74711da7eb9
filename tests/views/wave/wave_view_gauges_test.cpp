/*
 * Renders the overlays around a waveform (grid lines, gauges, channel markers, time-axis labels
 * and remark rows) from made-up samples and checks the result. GaugeFixture joins a sample buffer,
 * a header and a source of texts to a bare CWaveView, sets its layout and draws it once; the tests
 * then read single pixels, hit rectangles and the view's tables. The settings have to be ready
 * before the fixture is built. A test that changes the trigger, a mode or a channel afterwards has
 * to call DrawParts again, since the first draw is already done.
 */
#include "views/wave/wave_view.h"

#include "support/recording_messages.h"
#include "views/common/core/bare_settings.h"
#include "views/common/core/fake_setup_source.h"
#include "views/common/core/wave_overlay_source.h"
#include "views/common/core/wave_view_state.h"
#include "views/wave/core/wave_ch_markers.h"
#include "views/wave/core/wave_sample_source.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quon {
namespace {

// Distinct colours, so one pixel tells whether the channel, an auxiliary line or an emphasis line
// was painted there.
constexpr ColorRef kChannel = Rgb(255, 255, 0);
constexpr ColorRef kAux = Rgb(0, 128, 0);
constexpr ColorRef kEmp = Rgb(200, 0, 0);

// Texts and values of a recording: "CH<n>" named, 2 units per division, positions as numbers.
class FakeOverlaySource : public IWaveOverlaySource {
public:
    std::string AnalogComment(int, int c, bool) const override { return c == 0 ? "  Pump  " : ""; }
    std::string AnalogUnit(int, int) const override { return "V"; }
    std::string AnalogSettingText(int, int) const override { return "1V/DIV"; }
    std::string AnalogName(int, int c) const override { return "CH" + std::to_string(c + 1); }
    std::string PulseComment(int, int) const override { return ""; }
    std::string PulseUnit(int, int) const override { return "c"; }
    std::string PulseSettingText(int, int) const override { return ""; }
    std::string PulseName(int, int c) const override { return "P" + std::to_string(c + 1); }
    std::string LogicComment(int, int, int) const override { return ""; }
    std::string LogicName(int, int u, int b) const override { return "L" + std::to_string(u * 4 + b + 1); }
    double AnalogDivToPhysical(int, int, double d) const override { return 2.0 * d; }
    double PulseDivToPhysical(int, int, double d) const override { return d; }
    std::string PositionText(std::int64_t index, int, bool relative, bool, bool) const override
    {
        // Keeps the index and the relative flag of the request, so a test can check which labels
        // the time axis asked for; mutable lets this const method record them.
        positions.push_back({index, relative});
        return std::to_string(index);
    }
    std::string InPlaceEditText() const override { return "Run"; }
    std::int64_t TriggerSample() const override { return trigger; }

    std::int64_t trigger = 0;
    mutable std::vector<std::pair<std::int64_t, bool>> positions;
};

// Writes the high byte first: 0x1234 becomes 0x12, 0x34. The caller has to leave two bytes from
// `at` on.
void PutBe16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

// A view over `channels` 16-bit channels holding `value` throughout, all in graph 0, with the overlays
// under test switched on by the caller.
struct GaugeFixture {
    // `source` takes the address of `bytes` here, so the vector gets its full size first, 2000 * 2
    // = 4000 bytes for one channel, and is later filled in place without growing.
    explicit GaugeFixture(const WaveViewSettings& settings, int channels = 1, int value = 0, std::int64_t samples = 2000)
        : bytes(static_cast<std::size_t>(samples * 2 * channels)), source(bytes.data(), bytes.size()), view(kScreen)
    {
        // Channels are interleaved within a sample: with two channels, sample 3 of channel 1
        // starts at byte (3 * 2 + 1) * 2 = 14. The record sizes and data offsets set below have to
        // describe this same layout.
        for (std::int64_t s = 0; s < samples; ++s)
            for (int c = 0; c < channels; ++c)
                PutBe16(bytes, static_cast<std::size_t>((s * channels + c) * 2), static_cast<unsigned>(value & 0xFFFF));
        header.facts.file.dataCount = static_cast<std::uint32_t>(samples);
        header.facts.file.storedPointCount = static_cast<std::uint32_t>(samples);
        header.facts.file.dataFormat = 1;
        header.facts.file.recordSizes = {2 * channels, 2 * channels, 2 * channels, 2 * channels};
        header.facts.graphCount = 1;
        header.facts.verticalDivisions = 10;
        for (int c = 0; c < channels; ++c) {
            CChDispInfo r;
            r.show = 1;
            r.recorded = 1;
            r.gauge = 1;
            r.dataOffset = {c, 0};
            // Zero lies in the middle of ten divisions, so 5 * 3200 = 16000 counts reach the top
            // edge and larger values lie above the graph.
            r.countsPerDiv = 3200;
            r.zoom = 1.0;
            r.displayScale = 1.0;
            r.color = kChannel;
            r.lineWidth = 1;
            r.drawOrderKey = c;
            r.channel = c;
            header.analogRecords[{0, c}] = r;
            header.groups[0].analog.push_back(c);
        }
        view.Settings() = settings;
        view.SetOverlaySource(&texts);
        view.SetupFromHeader(header, {});
        view.SetSampleSource(&source);
        view.SetMessageSink(&sink);
        view.resize(402, 302);
        WaveClientMetrics m;
        m.width = 400;
        m.height = 300;
        m.scrollBarHeight = 17;
        m.remarkTextHeight = 14;
        view.UpdateLayoutFor(m, false);
        view.DrawParts(kPartAll, 0);
    }
    ColorRef Pixel(int x, int y) const
    {
        const QRgb p = view.WaveImage().pixel(x, y);
        return Rgb(qRed(p), qGreen(p), qBlue(p));
    }

    static inline const std::vector<Rect> kScreen = {{0, 0, 1920, 1080}};
    // `bytes` must stay before `source`, which is built from it. `view` comes last, so it is
    // destroyed first, while the texts, samples and sink it was given still exist.
    std::vector<std::uint8_t> bytes;
    SampleBytes source;
    test::FakeSetupSource header;
    test::RecordingMessages sink;
    FakeOverlaySource texts;
    CWaveView view;
};

WaveViewSettings GridSettings()
{
    WaveViewSettings s = test::BareSettings();
    s.SetGridType(0x0F);  // lines, no dots
    s.gridAuxLineColor = kAux;
    s.gridEmpLineColor = kEmp;
    s.waveBkgColor = kBlack;
    return s;
}

TEST(WaveViewGrid, LinesLieOnTheDivisionsOfTheRenderedGraph)
{
    // 20000 / 3200 = 6.25 divisions above the middle, beyond the five there are, so no waveform
    // covers the probed lines.
    GaugeFixture f(GridSettings(), 1, 20000);  // the waveform lies above the graph
    const Rect g = f.view.Layout().graph[0];
    const int ppv = f.view.Layout().pixelsPerVoltDiv;
    const int ppd = f.view.Layout().pixelsPerTimeDiv;
    ASSERT_GT(ppv, 3);
    // Top, middle and bottom divisions are emphasis lines; the others dotted auxiliary lines.
    EXPECT_EQ(f.Pixel(g.left + 1, g.top), kEmp);
    EXPECT_EQ(f.Pixel(g.left + 1, g.top + 5 * ppv), kEmp);
    EXPECT_EQ(f.Pixel(g.left + 1, g.top + 10 * ppv), kEmp);
    EXPECT_EQ(f.Pixel(g.left + 1, g.top + ppv), kAux);
    EXPECT_EQ(f.Pixel(g.left + 2, g.top + ppv), kBlack);
    // The trigger is at the first sample: emphasis on the left edge and every five divisions, auxiliary
    // lines on the others.
    EXPECT_EQ(f.Pixel(g.left, g.top + 3), kEmp);
    EXPECT_EQ(f.Pixel(g.left + 5 * ppd, g.top + 3), kEmp);
    EXPECT_EQ(f.Pixel(g.left + ppd, g.top + 1), kAux);
    EXPECT_EQ(f.Pixel(g.left + ppd + 1, g.top + 3), kBlack);

    // In monochrome the lines are black on white.
    f.view.SetColorMode(kColorModeMono);
    f.view.ApplySettings();
    f.view.DrawParts(kPartAll, 0);
    EXPECT_EQ(f.Pixel(g.left + 1, g.top), kBlack);
    EXPECT_EQ(f.Pixel(g.left + 3, g.top + 3), kWhite);
}

TEST(WaveViewGrid, ATriggerInsideTheScreenMovesTheVerticalLines)
{
    GaugeFixture f(GridSettings());
    f.texts.trigger = 7;  // one sample per pixel at the default step
    // The fixture drew with the trigger at 0, so the lines only move with a new draw.
    f.view.DrawParts(kPartAll, 0);
    const Rect g = f.view.Layout().graph[0];
    const StepRatio r = f.view.State().time.Current();
    // Equal numerator and denominator mean one sample per column, which puts sample 7 at left + 7.
    ASSERT_EQ(r.numerator, r.denominator);
    EXPECT_EQ(f.Pixel(g.left + 7, g.top + 3), kEmp);
    EXPECT_EQ(f.Pixel(g.left, g.top + 3), kBlack);
}

WaveViewSettings GaugeSettings(int type)
{
    WaveViewSettings s = test::BareSettings();
    s.SetGridType(0);
    s.gauges[0].type = type;
    s.gauges[0].multiNum = 3;
    s.gageTextColor = kWhite;
    return s;
}

TEST(WaveViewGauges, AxisAndTicksInTheChannelColour)
{
    for (int type : {kGaugeUpperLower, kGaugeDetail, kGaugeMultiple}) {
        GaugeFixture f(GaugeSettings(type));
        const Rect band = f.view.Layout().gaugeBand[0];
        const Rect g = f.view.Layout().graph[0];
        const int ppv = f.view.Layout().pixelsPerVoltDiv;
        ASSERT_FALSE(band.IsEmpty());
        // Multiple gauges use whole columns, so the last axis may stop short of the band: a width
        // of 100 gives 100 / 3 * 3 = 99.
        const int right = type == kGaugeMultiple ? band.left + band.Width() / 3 * 3 : band.right;
        EXPECT_EQ(f.Pixel(right - 1, g.top + 2), kChannel) << type;
        // Counted from the axis at right - 1, a long tick is 8 pixels wide and a short one 5; the
        // pixel beyond each has to be free of the channel colour.
        EXPECT_EQ(f.Pixel(right - 8, g.top), kChannel) << type;       // long tick at the top
        EXPECT_NE(f.Pixel(right - 9, g.top), kChannel) << type;
        EXPECT_EQ(f.Pixel(right - 5, g.top + ppv), kChannel) << type;  // short tick
        EXPECT_NE(f.Pixel(right - 6, g.top + ppv), kChannel) << type;
        if (type != kGaugeDetail) {  // a Detail gauge writes its middle value over that tick
            EXPECT_EQ(f.Pixel(right - 8, g.top + 5 * ppv), kChannel) << type;
        }
        EXPECT_EQ(f.view.GetGaugeSlots(0)[0], 0) << type;
        EXPECT_EQ(f.view.GetGaugeSlots(0)[1], -1) << type;
    }
}

TEST(WaveViewGauges, MultipleGaugesFillColumnsFromTheRight)
{
    GaugeFixture f(GaugeSettings(kGaugeMultiple), 2);
    const Rect band = f.view.Layout().gaugeBand[0];
    const Rect g = f.view.Layout().graph[0];
    const int w = band.Width() / 3;
    EXPECT_EQ(f.view.GetGaugeSlots(0)[0], 0);
    EXPECT_EQ(f.view.GetGaugeSlots(0)[1], 1);
    EXPECT_EQ(f.view.GetGaugeSlots(0)[2], -1);
    // Both channels share one colour, so the pixels only show which columns are filled; the slots
    // above tell which channel fills them. The leftmost of the three stays empty.
    EXPECT_EQ(f.Pixel(band.left + 3 * w - 1, g.top + 2), kChannel);
    EXPECT_EQ(f.Pixel(band.left + 2 * w - 1, g.top + 2), kChannel);
    EXPECT_NE(f.Pixel(band.left + w - 1, g.top + 2), kChannel);
    // During a drag of channel 2 only its gauge is drawn.
    f.view.SetChannelDragModes(kGaugeModeDrag, kChMarkerModeDrag, 0, 1);
    f.view.DrawParts(kPartAll, 0);
    EXPECT_EQ(f.view.GetGaugeSlots(0)[0], 1);
    EXPECT_EQ(f.view.GetGaugeSlots(0)[1], -1);
}

TEST(WaveViewGauges, NoGaugeTypeOrHiddenBandDrawsNothing)
{
    GaugeFixture f(GaugeSettings(kGaugeUpperLower));
    // The fixture has already drawn the gauge, so the redraw also has to remove it; the scan
    // across a whole row catches an axis left at any column.
    f.view.SetGaugeType(kGaugeNone, false);
    EXPECT_EQ(f.view.GetGaugeType(), kGaugeNone);
    f.view.DrawParts(kPartAll, 0);
    const Rect band = f.view.Layout().gaugeBand[0];
    for (int x = band.left; x < band.right; ++x)
        ASSERT_NE(f.Pixel(x, band.top + 2), kChannel) << x;
}

WaveViewSettings MarkerSettings()
{
    WaveViewSettings s = test::BareSettings();
    s.SetGridType(0);
    s.chMarker = true;
    // Blue, unlike the yellow channel colour, so border and fill can be told apart.
    s.chMarkerBorderColor = Rgb(0, 0, 255);
    return s;
}

TEST(WaveViewChMarkers, MarkerFollowsTheLastValueOnScreenAndStopsAboveTheGraph)
{
    struct Case {
        int value;
        int outline;  // 0 tip at the top, 1 in the middle
    } cases[] = {{0, 1}, {32000, 0}};
    // 0 lies on the zero row in the middle, while 32000 / 3200 = 10 divisions lies five above the
    // top edge, so that marker is held there.
    for (const Case& c : cases) {
        GaugeFixture f(MarkerSettings(), 1, c.value);
        const Rect col = f.view.Layout().chMarkerColumn[0];
        const Rect g = f.view.Layout().graph[0];
        const int h = f.view.ChMarkerSizes().height;
        const Rect hit = f.view.AnalogChMarkerRect(0);
        ASSERT_FALSE(hit.IsEmpty()) << c.value;
        EXPECT_EQ(hit.left, col.left);
        if (c.outline == 0) {
            EXPECT_EQ(hit.top, g.top - 2);  // the value is far above: 2 pixels above the graph
        } else {
            const int row = g.top + f.view.Layout().originY[0];
            EXPECT_EQ(hit.top, row - h / 2);
        }
        // Filled with the channel's colour past the tip (above the label), the border on the right edge.
        EXPECT_EQ(f.Pixel(hit.left + f.view.ChMarkerSizes().tip + 1, hit.top + 1), kChannel) << c.value;
        // The border is the column hit.right itself, not the one before it.
        EXPECT_EQ(f.Pixel(hit.right, hit.top + h / 2), Rgb(0, 0, 255)) << c.value;
    }
}

TEST(WaveViewChMarkers, OffOrHiddenChannelsLeaveNoMarker)
{
    WaveViewSettings s = MarkerSettings();
    s.chMarkerAnalog = false;
    GaugeFixture f(s);
    EXPECT_TRUE(f.view.AnalogChMarkerRect(0).IsEmpty());
    GaugeFixture g(MarkerSettings());
    // The marker was drawn with the channel shown, so the redraw has to clear its stored rectangle
    // as well. An index of -1 gives an empty rectangle too.
    g.view.SetAnalogShowAt(0, 0);
    g.view.DrawParts(kPartAll, 0);
    EXPECT_TRUE(g.view.AnalogChMarkerRect(0).IsEmpty());
    EXPECT_TRUE(g.view.AnalogChMarkerRect(-1).IsEmpty());
}

TEST(WaveViewTimeAxis, GridLabelsAskForTriggerRelativePositions)
{
    WaveViewSettings s = test::BareSettings();
    s.time = true;
    s.timeType = 1;
    s.timeTextColor = kWhite;
    GaugeFixture f(s);
    // Building the fixture has already asked for labels; they are dropped so that positions[0]
    // comes from the draw below.
    f.texts.positions.clear();
    f.texts.trigger = 30;
    f.view.DrawParts(kPartTimeAxis, 0);
    const int ppd = f.view.Layout().pixelsPerTimeDiv;
    ASSERT_GE(f.texts.positions.size(), 2u);
    // One sample per pixel: the trigger's label 0 on the 30th column, then every five divisions.
    EXPECT_EQ(f.texts.positions[0], (std::pair<std::int64_t, bool>{0, true}));
    // Labels are five divisions apart: at 40 pixels per division the second one asks for sample 5
    // * 40 = 200 after the trigger.
    EXPECT_EQ(f.texts.positions[1], (std::pair<std::int64_t, bool>{5 * ppd, true}));
    // The texts are drawn inside the time-axis band.
    const Rect band = f.view.Layout().timeAxisBand;
    bool drawn = false;
    for (int y = band.top; y < band.bottom && !drawn; ++y)
        for (int x = band.left; x < band.right && !drawn; ++x)
            drawn = f.Pixel(x, y) == kWhite;
    EXPECT_TRUE(drawn);
}

TEST(WaveViewTimeAxis, EndLabelsAbsoluteWithTheTimePerDivisionBetween)
{
    WaveViewSettings s = test::BareSettings();
    s.time = true;
    s.timeType = 2;
    GaugeFixture f(s);
    f.texts.positions.clear();
    f.view.DrawParts(kPartTimeAxis, 0);
    // Exactly two requests: the end labels, the first for sample 0 and not relative. The text
    // between them takes none.
    ASSERT_EQ(f.texts.positions.size(), 2u);
    EXPECT_EQ(f.texts.positions[0], (std::pair<std::int64_t, bool>{0, false}));
    EXPECT_FALSE(f.view.TimeAxisTextRect().IsEmpty());
    s.time = false;
    GaugeFixture off(s);
    EXPECT_TRUE(off.view.TimeAxisTextRect().IsEmpty());
}

TEST(WaveViewRemark, RowsFromTheFirstShownFillTheVisibleRows)
{
    WaveViewSettings s = test::BareSettings();
    s.remark = true;
    GaugeFixture f(s, 30);
    const RemarkRows& rows = f.view.Layout().remark;
    ASSERT_TRUE(rows.scrolls);
    ASSERT_GT(rows.visibleRows, 0);
    // Thirty channels are more than the band holds, so the table has an entry per visible row, not
    // per channel, and starts at channel 0 until scrolled.
    EXPECT_EQ(f.view.RemarkRowTable().size(), static_cast<std::size_t>(rows.visibleRows));
    EXPECT_EQ(f.view.RemarkRowTable()[0], 0);
    // The swatch of the first row carries the channel's colour.
    const Rect band = f.view.Layout().remarkBand;
    EXPECT_EQ(f.Pixel(band.left + 4, band.top + 10 + 2), kChannel);
}

}  // namespace
}  // namespace quon
