#include "views/wave/wave_view.h"

#include "support/recording_messages.h"
#include "views/common/core/bare_settings.h"
#include "views/common/core/fake_setup_source.h"
#include "views/common/core/wave_layout.h"
#include "views/common/core/wave_raster.h"
#include "views/common/core/wave_view_state.h"
#include "views/wave/core/wave_sample_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPaintEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace quon {
namespace {

const std::vector<Rect> kScreen = {{0, 0, 1920, 1080}};


class ProbeWaveView : public CWaveView {
public:
    ProbeWaveView() : CWaveView(kScreen) {}

    int grids = 0;  // graph backgrounds drawn: one per graph and pass
    std::vector<QRegion> paints;
    std::vector<int> keys;

protected:
    void DrawGrid(CWaveRaster& raster, int graph, bool screen) override
    {
        ++grids;
        CWaveView::DrawGrid(raster, graph, screen);
    }
    void paintEvent(QPaintEvent* e) override
    {
        paints.push_back(e->region());
        CWaveView::paintEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

using test::BareSettings;

void PutBe16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

using SampleFn = std::function<int(int channel, std::int64_t sample)>;

// A view over a recording of `channels` 16-bit channels, one graph per channel (up to `graphs`), laid
// out in a client of width x height.
struct ViewFixture {
    ViewFixture(int channels, std::int64_t samples, int graphs, const SampleFn& value, int width = 200,
                int height = 150, const WaveViewSettings& settings = BareSettings(), int dataFormat = 1)
        : width(width), height(height), bytes(static_cast<std::size_t>(samples * 2 * channels)),
          source(bytes.data(), bytes.size())
    {
        for (std::int64_t s = 0; s < samples; ++s)
            for (int c = 0; c < channels; ++c)
                PutBe16(bytes, static_cast<std::size_t>((s * channels + c) * 2), static_cast<unsigned>(value(c, s)));
        header.facts.file.dataCount = static_cast<std::uint32_t>(samples);
        header.facts.file.storedPointCount = static_cast<std::uint32_t>(samples);
        header.facts.file.machineType = 0;
        header.facts.file.dataFormat = dataFormat;
        header.facts.file.sampleLayout = dataFormat == 1 ? 0 : 9;
        header.facts.file.recordSizes = {2 * channels, 2 * channels, 2 * channels, 2 * channels};
        header.facts.graphCount = graphs;
        header.facts.verticalDivisions = 10;
        for (int c = 0; c < channels; ++c) {
            CChDispInfo r;
            r.show = 1;
            r.recorded = 1;
            r.dataOffset = dataFormat == 1 ? std::array<int, 2>{c, 0} : std::array<int, 2>{2 * c, 0};
            r.countsPerDiv = 3200;
            r.zoom = 1.0;
            r.displayScale = 1.0;
            r.zeroCode = dataFormat == 1 ? 0 : 32768;
            r.color = kColors[static_cast<std::size_t>(c % 4)];
            r.lineWidth = 1;
            r.drawOrderKey = c;
            r.graph = c % graphs;
            r.divGraph[static_cast<std::size_t>(graphs - 1)] = c % graphs;
            header.analogRecords[{0, c}] = r;
            header.groups[0].analog.push_back(c);
        }
        view.Settings() = settings;
    }
    // The set-up, the sources and a layout of the client size with the given time step.
    void Start(int timeStep = -1, bool shown = true)
    {
        view.SetupFromHeader(header, {});
        view.SetSampleSource(&source);
        view.SetMessageSink(&sink);
        if (timeStep >= 0)
            view.State().SetTimeMagnification(timeStep, -1);
        view.resize(width + 2, height + 2);
        if (shown) {
            view.show();
            QCoreApplication::processEvents();
        }
        Layout();
    }
    void Layout()
    {
        WaveClientMetrics m;
        m.width = width;
        m.height = height;
        m.scrollBarHeight = 17;
        m.remarkTextHeight = 14;
        view.UpdateLayoutFor(m, false);
    }
    QImage Graphs() const
    {
        const Rect g = view.Layout().graph[0];
        const Rect last = view.Layout().graph[static_cast<std::size_t>(view.Layout().graphCount - 1)];
        return view.WaveImage().copy(g.left, g.top - 2, g.Width(), last.bottom + 2 - (g.top - 2));
    }

    static constexpr std::array<ColorRef, 4> kColors = {Rgb(255, 255, 0), Rgb(0, 255, 255), Rgb(255, 0, 255),
                                                        Rgb(0, 255, 0)};
    int width = 200;
    int height = 150;
    std::vector<std::uint8_t> bytes;
    SampleBytes source;
    test::FakeSetupSource header;
    test::RecordingMessages sink;
    ProbeWaveView view;
};

int Sine(int, std::int64_t s)
{
    return static_cast<int>(std::lround(12000 * std::sin(static_cast<double>(s) * 0.05) + 3000 * std::sin(static_cast<double>(s) * 0.71)));
}

TEST(WaveViewPipeline, PartialRedrawsRenderAndCopyOnlyWhatTheyName)
{
    ViewFixture f(1, 2000, 1, Sine);
    f.Start();
    ASSERT_EQ(f.view.Layout().graph[0], (Rect{22, 26, 183, 137}));
    f.view.State().timeCursors[0] = {true, 30, 0};
    f.view.State().timeCursors[1] = {true, 60, 0};
    f.view.DrawParts(kPartAll, kPartAll);
    ASSERT_TRUE(f.view.IsImageValid());
    ASSERT_FALSE(f.view.paints.empty()) << "the view was not repainted";

    // Graph names changed: nothing rendered, the graphs (2 rows more up and down) copied again.
    int grids = f.view.grids;
    f.view.paints.clear();
    f.view.DrawParts(0, kPartGraphs);
    EXPECT_EQ(f.view.grids, grids);
    EXPECT_TRUE(f.view.IsImageValid());
    ASSERT_EQ(f.view.paints.size(), 1u);
    EXPECT_EQ(f.view.paints[0], QRegion(QRect(23, 25, 161, 115)));

    // Cursor lines are drawn by inversion: twice leaves the image as it was.
    const QImage before = f.view.WaveImage().copy();
    f.view.DrawParts(kPartCursorLines, kPartCursorLines);
    EXPECT_NE(f.view.WaveImage(), before);
    EXPECT_EQ(f.view.WaveImage().pixel(22 + 30, 80), before.pixel(22 + 30, 80) ^ 0x00FFFFFFu);
    f.view.DrawParts(kPartCursorLines, kPartCursorLines);
    EXPECT_EQ(f.view.WaveImage(), before);
    EXPECT_EQ(f.view.grids, grids);

    // After a layout the first paint has the image rendered right after it, and later paints only copy.
    f.Layout();
    grids = f.view.grids;
    f.view.repaint();
    EXPECT_EQ(f.view.grids, grids) << "no drawing pass inside a paint";
    QCoreApplication::processEvents();
    EXPECT_EQ(f.view.grids, grids + 1);
    EXPECT_TRUE(f.view.IsImageValid());
    f.view.repaint();
    f.view.repaint();
    EXPECT_EQ(f.view.grids, grids + 1);

    // With the gauge band and the remark band hidden their bits render and copy nothing.
    f.view.State().gaugeBandShown = false;
    f.Layout();
    f.view.DrawParts(kPartAll, kPartAll);
    const QImage shown = f.view.WaveImage().copy();
    f.view.paints.clear();
    f.view.DrawParts(kPartGauges | kPartRemark, kPartGauges | kPartRemark);
    EXPECT_TRUE(f.view.paints.empty());
    EXPECT_EQ(f.view.WaveImage(), shown);
    EXPECT_TRUE(f.view.CopyRegion(kPartGauges | kPartRemark).isEmpty());
}

class SyncProbe final : public IScrollSyncView {
public:
    void SyncScrollPosition(std::int64_t first, int, int) override { calls.push_back(first); }
    std::vector<std::int64_t> calls;
};

TEST(WaveViewPipeline, ScrolledGraphsEqualAFullRenderAtTheNewPlace)
{
    const auto noisy = [](int c, std::int64_t s) { return Sine(c, s) + static_cast<int>((s * 7919) % 2001) - 1000; };
    // Step 4 is 10 samples a column; a shift smaller and one larger than the graph.
    for (const int k : {7, 300}) {
        SCOPED_TRACE(k);
        ViewFixture scrolled(2, 20000, 2, noisy);
        scrolled.Start(4);
        scrolled.view.State().timeCursors[0] = {true, 500, 0};
        scrolled.view.DrawParts(kPartAll, kPartAll);
        scrolled.view.SyncScrollPosition(10 * k, -1, 0);
        EXPECT_EQ(scrolled.view.State().scrollPosition, 10 * k);

        ViewFixture direct(2, 20000, 2, noisy);
        direct.Start(4);
        direct.view.State().timeCursors[0] = {true, 500, 0};
        direct.view.State().scrollPosition = 10 * k;
        direct.Layout();
        direct.view.DrawParts(kPartAll, kPartAll);
        EXPECT_EQ(scrolled.Graphs(), direct.Graphs());
    }

    // A scroll by 0 does nothing, not even tell the other views.
    // The synchronisation outlives the view, which leaves it when it goes.
    CScrollSync sync;
    SyncProbe other;
    ViewFixture f(1, 20000, 1, Sine);
    f.Start(4);
    sync.SetSyncMode(true);
    sync.AddView(&other);
    f.view.SetScrollSync(&sync);
    f.view.DrawParts(kPartAll, kPartAll);
    const QImage before = f.view.WaveImage().copy();
    f.view.ScrollWaveImage(0, true);
    EXPECT_EQ(f.view.WaveImage(), before);
    EXPECT_TRUE(other.calls.empty());
    // A real scroll with sync passes the new position on.
    f.view.State().scrollPosition = 50;
    f.view.ScrollWaveImage(-5, true);
    EXPECT_EQ(other.calls, std::vector<std::int64_t>{50});
}

TEST(WaveViewPipeline, SyncMovesEveryViewAndOnlyViewsOfTheSameKeyTakeTheStep)
{
    ViewFixture a(1, 20000, 1, Sine), b(1, 20000, 1, Sine), other(1, 20000, 1, Sine);
    for (ViewFixture* f : {&a, &b, &other})
        f->Start(4);
    const int key = a.view.State().time.ratio[0].numerator;
    // Another recording's time tables: another key.
    other.view.State().time.ratio[0].numerator = key + 1;
    CScrollSync sync;
    sync.SetSyncMode(true);
    for (ViewFixture* f : {&a, &b, &other})
        sync.AddView(&f->view);
    sync.SyncScrollAllViews(1000, 2, key);
    EXPECT_EQ(a.view.State().time.step, 2);
    EXPECT_EQ(b.view.State().time.step, 2);
    EXPECT_EQ(other.view.State().time.step, 4);
    for (ViewFixture* f : {&a, &b, &other})
        EXPECT_EQ(f->view.State().scrollPosition, 1000);
    // Key -1 moves the views and leaves every step.
    sync.SyncScrollAllViews(3000, 6, -1);
    EXPECT_EQ(a.view.State().time.step, 2);
    EXPECT_EQ(other.view.State().time.step, 4);
    for (ViewFixture* f : {&a, &b, &other})
        EXPECT_EQ(f->view.State().scrollPosition, 3000);
}

TEST(WaveViewPipeline, EscStopsTheWaveformsOnceAndDrawsTheOtherParts)
{
    // Sixteen graphs, one channel each, 200 samples a column; no grid, so that the graphs hold only their
    // background where no waveform was drawn.
    WaveViewSettings settings;
    settings.SetGridType(0);
    ViewFixture f(16, 200000, 16, Sine, 1000, 700, settings);
    f.Start(0, false);
    f.view.State().timeCursors[0] = {true, 20000, 0};
    int stepped = 0;
    QObject::connect(&f.view, &CWaveView::progressStepped, [&] { ++stepped; });
    QCoreApplication::postEvent(&f.view, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(&f.view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    f.view.DrawParts(kPartAll, kPartAll);
    EXPECT_EQ(f.sink.texts, std::vector<std::string>{kAbortedDrawingText});
    EXPECT_TRUE(f.view.IsImageValid());
    EXPECT_LE(stepped, 1);

    const WaveLayout& l = f.view.Layout();
    const QImage& image = f.view.WaveImage();
    const QRgb bkg = CWaveRaster::ToPixel(f.view.Pens().BkgBrush().color);
    // The waveforms stopped at once: the graphs right of the first columns hold only their background.
    for (int g = 0; g < 16; ++g) {
        const Rect& r = l.graph[static_cast<std::size_t>(g)];
        for (int y = r.top; y < r.bottom; ++y)
            ASSERT_EQ(image.pixel(r.left + 50, y), bkg) << "graph " << g;
    }
    // The cursor line and the wave-status band were still drawn.
    const int cursorX = l.graph[0].left + 100;
    EXPECT_EQ(image.pixel(cursorX, l.graph[0].top + 1), bkg ^ 0x00FFFFFFu);
    EXPECT_EQ(image.pixel(cursorX + 5, l.waveStatusBand.top), CWaveRaster::ToPixel(f.view.Settings().csrRangeColor));
    // The key typed during the pass arrives afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.view.keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_A}));

    // The next pass without Esc draws everything and says nothing.
    f.view.DrawParts(kPartAll, kPartAll);
    EXPECT_EQ(f.sink.texts.size(), 1u);
    bool drawn = false;
    for (int y = l.graph[15].top - 2; y < l.graph[15].bottom + 2; ++y)
        drawn = drawn || image.pixel(l.graph[15].right - 2, y) != bkg;
    EXPECT_TRUE(drawn);
}

// A second-family recording (data format 13, layout 9): a sine, a pulse count and a logic unit, each in
// a graph of its own, at 1 : 1 in worked layout B, rendered offscreen and saved as a picture.
TEST(WaveViewPipeline, SecondFamilyScreenshot)
{
    constexpr int kSamples = 400;
    const auto value = [](int c, std::int64_t s) {
        switch (c) {
        case 0: return 32768 + static_cast<int>(std::lround(12000 * std::sin(static_cast<double>(s) * 0.08)));
        case 1: return static_cast<int>((s % 50) * 300);
        default: return 0;
        }
    };
    ViewFixture f(3, kSamples, 3, value, 200, 150, BareSettings(), 13);
    // Channel 2 is no analog channel: its word is the logic unit (little-endian), bit 0 high for 25
    // samples out of 50.
    f.header.groups[0].analog = {0};
    f.header.analogRecords.erase({0, 1});
    f.header.analogRecords.erase({0, 2});
    for (std::int64_t s = 0; s < kSamples; ++s) {
        f.bytes[static_cast<std::size_t>(s * 6 + 4)] = (s / 25) % 2 ? 1 : 0;
        f.bytes[static_cast<std::size_t>(s * 6 + 5)] = 0;
    }
    CChDispInfo pulse;
    pulse.show = 1;
    pulse.dataOffset = {2, 0};
    pulse.countsPerDiv = 3200;
    pulse.zoom = 1.0;
    pulse.color = Rgb(0, 255, 255);
    pulse.lineWidth = 1;
    pulse.graph = 1;
    pulse.divGraph[2] = 1;
    f.header.pulseRecords[{0, 0}] = pulse;
    f.header.groups[0].pulse = {0};
    CChDispInfo logic;
    logic.show = 1;
    logic.recorded = 1;
    logic.dataOffset = {4, 0};
    logic.logicBit = 0;
    logic.color = Rgb(255, 0, 255);
    logic.graph = 2;
    logic.divGraph[2] = 2;
    f.header.logicRecords[{0, 0}] = logic;
    f.header.groups[0].logic = {0};
    f.header.groups[0].shownLogic = 1;
    f.Start();
    ASSERT_TRUE(f.view.State().facts.ExtendedFormat());
    ASSERT_EQ(f.view.State().time.Current().numerator, 1);
    f.view.DrawParts(kPartAll, kPartAll);
    const QImage shot = f.view.grab().toImage();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("quon-wave-view-second-family.png");
    EXPECT_TRUE(shot.save(path));

    const WaveLayout& l = f.view.Layout();
    const QImage& image = f.view.WaveImage();
    const auto pixel = [&](int x, int y) { return image.pixel(x, y) & 0x00FFFFFFu; };
    const auto rgb = [](ColorRef c) { return CWaveRaster::ToPixel(c) & 0x00FFFFFFu; };
    // Rows from the row formulas: top + y0 - trunc((((raw - zero) - calculation zero) x gain + offset) x H)
    // with gain = 1 / (volt divisions x counts per division / 2) of the graph's volt divisions.
    const double gain = 1.0 / (l.voltDivisions * 3200 / 2.0);
    const auto row = [&](int graph, double v) {
        const auto g = static_cast<std::size_t>(graph);
        return l.graph[g].top + l.originY[g] - static_cast<int>(std::trunc(v * gain * l.halfHeight[g]));
    };
    for (int i = 0; i < 160; i += 7) {
        SCOPED_TRACE(i);
        const int x = l.graph[0].left + i;
        EXPECT_EQ(pixel(x, row(0, value(0, i) - 32768)), rgb(Rgb(255, 255, 0)));
        EXPECT_EQ(pixel(x, row(1, value(1, i))), rgb(Rgb(0, 255, 255)));
    }
    // The logic bit: level 1 two pixels thick from sample 25 on, level 0 one pixel before it.
    const CChDispInfo& lr = f.view.CurrentGroup().logic[0];
    const auto logicRow = [&](int v) {
        return l.graph[2].top + l.originY[2] - static_cast<int>(std::trunc((v * lr.pixelGain + lr.pixelOffset) * l.halfHeight[2]));
    };
    ASSERT_LT(logicRow(1), logicRow(0));
    const int x0 = l.graph[2].left;
    EXPECT_EQ(pixel(x0 + 10, logicRow(0)), rgb(Rgb(255, 0, 255)));
    EXPECT_EQ(pixel(x0 + 10, logicRow(1)), rgb(f.view.Pens().BkgBrush().color));
    EXPECT_EQ(pixel(x0 + 30, logicRow(1)), rgb(Rgb(255, 0, 255)));
    EXPECT_EQ(pixel(x0 + 30, logicRow(1) + 1), rgb(Rgb(255, 0, 255)));
}


// Layout B at 200 x 150: 10 time divisions of 16 pixels, 161 columns.
TEST(WaveViewDraw, ShowingAPictureDrawnWhileHiddenAtItsSizeDoesNotDrawItAgain)
{
    // A zoom given before the view shows draws it at its size; the resize the view gets when it shows at
    // that size must keep the picture, and a resize to another size still draws anew.
    ViewFixture f(2, 20000, 2, Sine);
    f.Start(-1, false);
    f.view.UpdateLayout(true, true);
    ASSERT_TRUE(f.view.IsImageValid());
    const QImage hidden = f.view.WaveImage().copy();
    const int grids = f.view.grids;
    f.view.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.view.IsImageValid());
    EXPECT_EQ(f.view.grids, grids);
    EXPECT_EQ(f.view.WaveImage(), hidden);

    f.view.resize(f.width + 42, f.height + 2);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.view.IsImageValid());
    EXPECT_EQ(f.view.grids, grids + 2);
    EXPECT_EQ(f.view.WaveImage().width(), f.width + 40);
}

TEST(WaveViewScale, TimeStepCentresOnTheSampleAndRedrawsTheGraphs)
{
    // The synchronisation outlives the view, which leaves it when it goes.
    CScrollSync sync;
    SyncProbe other;
    ViewFixture f(1, 20000, 1, Sine);
    f.Start(4);
    sync.SetSyncMode(true);
    sync.AddView(&other);
    f.view.SetScrollSync(&sync);
    f.view.DrawParts(kPartAll, kPartAll);
    const int grids = f.view.grids;

    // Step 2 is 50 samples a column: 161 x 50 = 8050 samples a screen, centred on 10000.
    f.view.SetTimeMagnification(2, 10000, true);
    EXPECT_EQ(f.view.State().time.step, 2);
    EXPECT_TRUE(f.view.CaptionText().endsWith("(1:50)")) << f.view.CaptionText().toStdString();
    EXPECT_EQ(f.view.State().scrollPosition, 10000 - 8050 / 2);
    EXPECT_EQ(f.view.grids, grids + 1);
    EXPECT_EQ(other.calls, std::vector<std::int64_t>{5975});
    EXPECT_EQ(f.view.GetDisplayEndIndex(), 5975u + 8050u);
    EXPECT_TRUE(f.view.IsIndexOnScreen(5975 + 8050, 0, 0));
    EXPECT_FALSE(f.view.IsIndexOnScreen(5974, 0, 0));

    // Near the end the centred position is limited to N - s - 1; a centre outside the record only clamps.
    f.view.SetTimeMagnification(3, 19990, false);
    EXPECT_EQ(f.view.State().scrollPosition, 20000 - 3220 - 1);
    // Back at step 2 that position lies past the last start, ceil((20000 - 8050) / 50) x 50 = 11950: one
    // step before it.
    f.view.SetTimeMagnification(2, 20000, false);
    EXPECT_EQ(f.view.State().scrollPosition, 11950 - 50);
    // The current step changes nothing.
    const int before = f.view.grids;
    f.view.SetTimeMagnification(2, 0, true);
    EXPECT_EQ(f.view.grids, before);
    EXPECT_EQ(other.calls.size(), 1u);
}

TEST(WaveViewScale, GraphCountMovesChannelsOnlyWithRefresh)
{
    ViewFixture f(2, 2000, 1, Sine);
    f.header.analogRecords[{0, 1}].divGraph[1] = 1;
    f.header.analogRecords[{0, 1}].divGraph[2] = 2;
    f.Start();
    ASSERT_EQ(f.view.Layout().graphCount, 1);

    f.view.SetGraphCount(2u, true);
    EXPECT_EQ(f.view.State().graphCount, 2);
    EXPECT_EQ(f.view.GetAnalogGraphAt(1), 1);
    EXPECT_EQ(f.view.Layout().graphCount, 2);

    for (const unsigned ignored : {0u, 2u, 17u}) {
        f.view.SetGraphCount(ignored, true);
        EXPECT_EQ(f.view.State().graphCount, 2);
    }
    // Without refresh only the count and its volt step change.
    f.view.SetGraphCount(3u, false);
    EXPECT_EQ(f.view.State().graphCount, 3);
    EXPECT_EQ(f.view.GetAnalogGraphAt(1), 1);
    EXPECT_EQ(f.view.Layout().graphCount, 2);
    f.view.ApplyGraphCountAssignments();
    EXPECT_EQ(f.view.GetAnalogGraphAt(1), 2);
}

TEST(WaveViewScale, GaugeWidthRelaysOutOnlyWhenItChanges)
{
    ViewFixture f(1, 2000, 1, Sine);
    f.Start();
    f.view.DrawParts(kPartAll, kPartAll);
    ASSERT_EQ(f.view.Layout().graph[0].left, 22);
    f.view.Settings().gauges[0].type = 1;  // upper/lower: "GageRegionWidth" 68
    EXPECT_TRUE(f.view.RecalcGaugeWidth(true));
    EXPECT_EQ(f.view.State().gaugeBandWidth, 68);
    EXPECT_GT(f.view.Layout().graph[0].left, 22);
    const int grids = f.view.grids;
    EXPECT_FALSE(f.view.RecalcGaugeWidth(true));
    EXPECT_EQ(f.view.grids, grids);  // only the gauges were drawn again

    // The comment anchor and the graph test follow the laid-out graphs.
    const Rect g = f.view.Layout().graph[0];
    EXPECT_EQ(f.view.GetCommentAnchorPoint(0, 0), QPoint(g.left + 10, g.top + 100));
    EXPECT_TRUE(f.view.IsPointInGraph(QPoint(g.left, g.top)));
    EXPECT_FALSE(f.view.IsPointInGraph(QPoint(g.left - 1, g.top)));
}

TEST(WaveViewScale, SettingsAreWrittenWithTheStepsWhenTheViewGoes)
{
    MemoryProfile profile;
    {
        ViewFixture f(1, 2000, 1, Sine);
        f.Start(4);
        f.view.SetProfile(&profile);
        f.view.Settings().timeHeight = 44;
    }
    EXPECT_EQ(profile.GetInt("Wave", "TimeMag", -1), 4);
    EXPECT_EQ(profile.GetInt("Wave", "VoltMag", -1), 7);
    EXPECT_EQ(profile.GetInt("Wave", "TimeHeight", -1), 44);
}

}  // namespace
}  // namespace quon
