// The XY window's picture in the running program: the pairs plotted on the grid of their graphs, drawn in
// a pass after the paint, stopped by Esc, redrawn part by part by the refresh hints, captured whole.
#include "xy_window_fixture.h"

#include "formats/wave_head_info.h"
#include "platform/qt_color.h"
#include "views/common/wave_tool_bar.h"

#include <QImage>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScreen>

#include "views/xy/xy_status_bar.h"

namespace quon::test {
namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);

class XyPictureTest : public XyWindowTest {
protected:
    CXyView* OpenXy(const std::string& path)
    {
        Start();
        if (!Open(path, FrameWave))
            return nullptr;
        CXyChildFrame* xy = PressCtrlX();
        if (!xy)
            return nullptr;
        Settle(xy->View());
        return xy->View();
    }
    // Lets the pass queued after the paint run.
    static void Settle(CXyView* view)
    {
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    }
    // The Refresh button of the XY window's toolbar.
    void Refresh()
    {
        ActiveXy()->Action(ID_REFRESH)->trigger();
        Settle(ActiveXy()->View());
    }
    // Only the pairs listed are shown, as red dots.
    static void ShowOnly(CXyView* view, std::initializer_list<int> pairs)
    {
        for (int p = 0; p < view->GetPairCount(); ++p)
            view->SetPairShown(p, std::find(pairs.begin(), pairs.end(), p) != pairs.end());
        for (int p : pairs) {
            view->SetPairStyle(p, kXyStyleDot);
            view->SetPairColor(p, kRed);
        }
    }
    // A recording of `samples` records: the fixture's first record, then zeros.
    std::string WriteLong(const std::string& name, std::int64_t samples)
    {
        Recording6121 spec = XyRecordingSpec();
        spec.records.resize(2);
        spec.logic.resize(2);
        const Bytes two = Make6121(spec).Build();
        spec.records.resize(1);
        spec.logic.resize(1);
        spec.dataLength = samples;
        Bytes bytes = Make6121(spec).Build();
        const std::size_t recordSize = two.size() - bytes.size();
        bytes.resize(bytes.size() + recordSize * static_cast<std::size_t>(samples - 1));
        const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
};

TEST_F(XyPictureTest, CtrlXPlotsTheKnownPairOnTheGridOfItsGraph)
{
    CXyView* view = OpenXy(Write("P0001.MEM"));
    ASSERT_TRUE(view);
    ShowOnly(view, {0});
    Refresh();
    ASSERT_TRUE(view->IsImageValid());
    const QString png = m_dir.filePath(QStringLiteral("xy.png"));
    ASSERT_TRUE(view->grab().save(png));
    const QImage shot(png);
    ASSERT_FALSE(shot.isNull());

    const XyLayout& l = view->Layout();
    const XyGraphRects& g = l.graphs[0];
    const int ppd = l.pixelsPerDiv;
    const QPoint origin = CXyView::ImageOrigin() + QPoint(g.graph.left, g.graph.top);
    const auto at = [&](int x, int y) {
        const QRgb c = shot.pixel(origin + QPoint(x, y));
        return Rgb(qRed(c), qGreen(c), qBlue(c));
    };
    const ColorRef emphasis = view->Settings().gridEmpLineColor;
    const ColorRef background = view->Settings().waveBkgColor;
    ASSERT_NE(emphasis, background);
    for (int k : {0, 5, 10}) {
        EXPECT_EQ(at(ppd / 2 + 1, k * ppd), emphasis) << "horizontal line " << k;
        EXPECT_EQ(at(k * ppd, ppd / 2 + 1), emphasis) << "vertical line " << k;
    }
    // Sample i holds X = 16 i and Y = -16 i; one division is 3200 codes, and half the graph five divisions.
    ASSERT_EQ(g.centreX, g.centreY);
    const int c = g.centreX;
    for (int i : {50, 120, 190}) {
        const int u = 16 * i * c / 16000;
        EXPECT_EQ(at(c + u, c + u), kRed) << "sample " << i;
    }
    EXPECT_EQ(at(c + 7, c - 9), background);
    EXPECT_EQ(at(ppd + ppd / 2, 2 * ppd + ppd / 3), background);
}

TEST_F(XyPictureTest, EscStopsALongPlotAndTheOtherPartsAreStillDrawn)
{
    CXyView* view = OpenXy(WriteLong("L0001.MEM", 10'000'000));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->State().sampleCount, 10'000'000u);
    ShowOnly(view, {0, 1});
    view->SetPairGraph(1, 0);
    QProgressBar* bar = ActiveXy()->StatusBar()->Progress();
    ASSERT_TRUE(bar);
    struct KeyLog : QObject {
        CXyView* view = nullptr;
        std::vector<bool> duringPass;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_A)
                duringPass.push_back(view->IsRendering());
            return false;
        }
    } keys;
    keys.view = view;
    view->installEventFilter(&keys);
    unsigned renderDuringPass = 0;
    // As the plotting starts: Esc and another key typed, and a refresh hint that must wait.
    const auto connection = QObject::connect(bar, &QProgressBar::valueChanged, [&](int) {
        if (renderDuringPass)
            return;
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        view->RefreshView(5);
        renderDuringPass = view->LastRenderFlags();
    });
    // The pair changes above queue a pass that starts on the event loop and is stopped by the keys the
    // hook posts; it has no end of its own to wait for, so it is given time to start.
    QTest::qWait(40);
    const int plotted = view->PlotCount();
    m_messages.texts.clear();
    // Rewound, so that the refresh's first step of progress is a change the hook sees (a value below the
    // range would be ignored and leave the bar where the last pass left it).
    bar->reset();
    Refresh();
    QObject::disconnect(connection);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    EXPECT_EQ(renderDuringPass, kXyPartAll) << "a hint is ignored while a pass runs";
    EXPECT_LE(view->ProgressCount(), 2u) << "stopped within the first 1001 points";
    EXPECT_EQ(view->PlotCount() - plotted, 1) << "the second pair is skipped";
    EXPECT_EQ(view->GaugeRowPair(0, kXyGaugeY, 0), 0) << "the gauges are drawn";
    EXPECT_EQ(std::count(m_messages.texts.begin(), m_messages.texts.end(), std::string(kXyAbortedText)), 1);
    EXPECT_EQ(keys.duringPass, std::vector<bool>{false}) << "the key arrives after the pass";
}

// The program ended from outside while a long plot runs: the plot stops as Esc stops it, without the message
// nobody is there to read, and the windows close once the pass is over. The end used to close the windows
// from within the pass and let the plot run on.
TEST_F(XyPictureTest, TheEndOfTheProgramStopsALongPlotWithoutAMessage)
{
    CXyView* view = OpenXy(WriteLong("L0001.MEM", 10'000'000));
    ASSERT_TRUE(view);
    ShowOnly(view, {0, 1});
    view->SetPairGraph(1, 0);
    QProgressBar* bar = ActiveXy()->StatusBar()->Progress();
    ASSERT_TRUE(bar);
    // The pass the pair changes queued runs first (see above).
    QTest::qWait(40);
    Settle(view);
    int ends = 0;
    int lastStep = 0;
    const auto connection = QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        lastStep = value;
        if (ends++ == 0)
            m_app->EndWithoutAsking();
    });
    m_messages.texts.clear();
    bar->reset();
    ActiveXy()->Action(ID_REFRESH)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_frame->isVisible(); }, 10000));
    QObject::disconnect(connection);
    EXPECT_GT(ends, 0);
    EXPECT_LE(lastStep, 2) << "stopped within the first 1001 points";
    EXPECT_TRUE(m_messages.texts.empty()) << m_messages.texts.front();
    EXPECT_TRUE(Area()->subWindowList().isEmpty());
}

TEST_F(XyPictureTest, LongPlotShowsFrameGridAndTitleFirstAndGrowsOnTheScreen)
{
    // A lattice of 200 x 200 points, plotted row by row from the bottom, in stretches of 10000 samples.
    Recording6121 spec = XyRecordingSpec();
    spec.title = "GROWING PLOT";
    spec.records.clear();
    spec.logic.clear();
    for (int i = 0; i < 40000; ++i) {
        spec.records.push_back({static_cast<std::int16_t>((i % 200) * 24 - 2400), static_cast<std::int16_t>((i / 200) * 24 - 2400)});
        spec.logic.push_back(0);
    }
    CXyView* view = OpenXy(Write("G0001.MEM", spec));
    ASSERT_TRUE(view);
    ShowOnly(view, {0});
    view->SetPlotStretchForTest(10000);
    std::vector<QImage> shots;
    std::vector<bool> rendering;
    view->SetPictureShownHook([&] {
        shots.push_back(view->grab().toImage());
        rendering.push_back(view->IsRendering());
    });
    Refresh();
    view->SetPictureShownHook({});
    const QImage done = view->grab().toImage();
    ASSERT_EQ(shots.size(), 3u) << "after each stretch but the last";
    EXPECT_EQ(rendering, std::vector<bool>(3, true)) << "shown while the plot runs";

    const XyLayout& l = view->Layout();
    const Rect g = l.graphs[0].graph;
    const QPoint origin = CXyView::ImageOrigin();
    const auto count = [&](const QImage& shot, const Rect& r, auto&& keep) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const QRgb c = shot.pixel(origin + QPoint(x, y));
                n += keep(Rgb(qRed(c), qGreen(c), qBlue(c)));
            }
        return n;
    };
    const auto red = [](ColorRef c) { return c == kRed; };
    const ColorRef face = ToColorRef(view->palette().color(QPalette::Button));
    ASSERT_FALSE(l.title.IsEmpty());
    const ColorRef emphasis = view->Settings().gridEmpLineColor;
    const QImage& first = shots.front();
    EXPECT_GT(count(first, l.title, [&](ColorRef c) { return c != face; }), 0) << "the title is drawn";
    for (int k : {0, 5, 10}) {
        const QRgb c = first.pixel(origin + QPoint(g.left + k * l.pixelsPerDiv, g.top + l.pixelsPerDiv / 2 + 1));
        EXPECT_EQ(Rgb(qRed(c), qGreen(c), qBlue(c)), emphasis) << "the grid is drawn, line " << k;
    }
    std::vector<int> plotted;
    for (const QImage& shot : shots)
        plotted.push_back(count(shot, g, red));
    plotted.push_back(count(done, g, red));
    EXPECT_GT(plotted[0], 0);
    for (std::size_t i = 1; i < plotted.size(); ++i)
        EXPECT_LT(plotted[i - 1], plotted[i]) << "the plot grows, step " << i;
}

TEST_F(XyPictureTest, PaintsCopyAValidImageAndCursorLinesUndoThemselves)
{
    CXyView* view = OpenXy(Write("R0001.MEM"));
    ASSERT_TRUE(view);
    const int renders = view->RenderCount();
    view->repaint();
    EXPECT_EQ(view->RenderCount(), renders) << "a valid image is copied, not rendered";

    // Volt cursors of pair 0; moving one twice leaves nothing of its old line.
    XyViewState& s = view->State();
    s.cursorMode = {kXyModeVolt, kXyModeVolt};
    s.cursors[0][kXyModeVolt][0] = {true, 100, 0};
    s.cursors[1][kXyModeVolt][0] = {true, -200, 0};
    view->DrawParts(kXyPartAll, kXyPartAll);
    const QImage clean = [&] {
        view->DrawParts(kXyPartCursorLines, 0);
        QImage copy = view->WaveImage().copy();
        view->DrawParts(kXyPartCursorLines, kXyPartGraphs);
        return copy;
    }();
    for (int position : {150, 250}) {
        view->DrawParts(kXyPartCursorLines, 0);
        s.cursors[0][kXyModeVolt][0].position = position;
        view->DrawParts(kXyPartCursorLines | kXyPartUpperMarkers, kXyPartGraphs | kXyPartUpperMarkers);
    }
    view->DrawParts(kXyPartCursorLines, 0);
    const Rect g = view->Layout().graphs[0].graph;
    EXPECT_EQ(view->WaveImage().copy(g.left, g.top, g.Width(), g.Height()), clean.copy(g.left, g.top, g.Width(), g.Height()));
    view->DrawParts(kXyPartCursorLines, kXyPartGraphs);

    // On the screen a solid inverted line; a cursor outside the graph draws nothing and cannot be hit.
    const int ppd = view->Layout().pixelsPerDiv;
    const int x = g.left + view->Layout().graphs[0].centreX + 250 * ppd / 100;
    EXPECT_EQ(view->HitRects().xLine[0][0], (Rect{x - 2, g.top + 1, x + 2, g.bottom}));
    int inverted = 0;
    for (int y = g.top + 1; y < g.bottom; ++y)
        inverted += view->WaveImage().pixel(x, y) != clean.pixel(x, y);
    EXPECT_EQ(inverted, g.Height() - 2) << "every pixel but where the Y cursor's line crosses it";
    // On paper the same line is dashed.
    const QImage paper = view->DrawPicture(true);
    const QImage plain = [&] {
        s.cursors[0][kXyModeVolt][0].shown = false;
        QImage p = view->DrawPicture(true);
        s.cursors[0][kXyModeVolt][0].shown = true;
        return p;
    }();
    int dashed = 0;
    for (int y = g.top + 1; y < g.bottom - 1; ++y)
        dashed += paper.pixel(x, y) != plain.pixel(x, y);
    EXPECT_GT(dashed, 0);
    EXPECT_LT(dashed, g.Height() - 2);

    view->DrawParts(kXyPartCursorLines, 0);
    s.cursors[1][kXyModeVolt][0].position = 600;  // six divisions up: above the graph
    view->DrawParts(kXyPartCursorLines | kXyPartSideMarkers, kXyPartGraphs | kXyPartSideMarkers);
    EXPECT_EQ(view->HitRects().yLine[0][0], Rect{});
}

TEST_F(XyPictureTest, CaptureDrawsEveryShownPairOnceAndTheRemarkScrolls)
{
    CXyView* view = OpenXy(Write("M0001.MEM"));
    ASSERT_TRUE(view);
    ShowOnly(view, {0, 2, 5});
    const int plotted = view->PlotCount();
    ASSERT_TRUE(view->CaptureToMetaFile(m_dir.filePath(QStringLiteral("xy.emf"))));
    EXPECT_EQ(view->PlotCount() - plotted, 3);

    // Sixteen pairs do not fit the band: it scrolls and shows only the rows that fit.
    const XyRemarkRows& rows = view->RemarkRows();
    EXPECT_TRUE(rows.scrolls);
    EXPECT_GT(rows.visibleRows, 0);
    EXPECT_LT(rows.visibleRows, 16);
    EXPECT_EQ(rows.visibleRows, (view->Layout().remark.Height() - 20) / rows.rowHeight);
}

TEST_F(XyPictureTest, GaugeRowsOfTheWindow)
{
    CXyView* view = OpenXy(Write("G0001.MEM"));
    ASSERT_TRUE(view);
    ShowOnly(view, {0, 1, 2});
    XyViewSettings& s = view->Settings();
    s.gauges[kXyGaugeY].shown = s.gauges[kXyGaugeY2].shown = true;
    s.gauges[kXyGaugeY].type = s.gauges[kXyGaugeY2].type = kXyGaugeUpperLower;
    s.gauges[kXyGaugeX].type = kXyGaugeMultiple;
    s.gauges[kXyGaugeX].multiNum = 3;
    view->SetPairGaugeShown(1, 0, false);
    Refresh();
    EXPECT_EQ(view->GaugeRowPair(0, kXyGaugeY, 0), 0);
    EXPECT_EQ(view->GaugeRowPair(0, kXyGaugeY2, 0), 1);
    EXPECT_EQ(view->GaugeRowPair(0, kXyGaugeX, 0), 0);
    EXPECT_EQ(view->GaugeRowPair(0, kXyGaugeX, 1), 2) << "pair 1 has no X gauge";
    EXPECT_EQ(view->GaugeRowPair(0, kXyGaugeX, 2), -1);
}

TEST_F(XyPictureTest, RefreshHintsRenderAndCopyTheirParts)
{
    CXyView* view = OpenXy(Write("H0001.MEM"));
    ASSERT_TRUE(view);
    const std::map<int, std::pair<unsigned, unsigned>> table = {
        {3, {0x1B2, 0x132}}, {6, {0x1B2, 0x132}}, {4, {0x130, 0x130}}, {9, {0x130, 0x130}},
        {10, {0x130, 0x130}}, {5, {0x100, 0x100}}, {7, {0x1BE, 0x13E}}, {8, {0x1BE, 0x13E}},
        {12, {0xBE, 0x3E}}, {13, {0x8E, 0x0E}}};
    for (const auto& [hint, parts] : table) {
        SCOPED_TRACE(hint);
        view->RefreshView(hint);
        EXPECT_EQ(view->LastRenderFlags(), parts.first);
        EXPECT_EQ(view->LastTransferFlags(), parts.second);
        EXPECT_TRUE(view->IsImageValid());
    }
    // Hints 0, 1, 2 and 11 draw everything in the pass after the paint.
    for (int hint : {0, 1, 2, 11}) {
        SCOPED_TRACE(hint);
        view->RefreshView(hint);
        EXPECT_FALSE(view->IsImageValid());
        Settle(view);
        EXPECT_EQ(view->LastRenderFlags(), kXyPartAll);
    }
    view->RefreshView(14);
    EXPECT_EQ(view->LastRenderFlags(), kXyPartAll) << "other hints do nothing";

    // Hint 13 takes the channels' invert flags from the header again.
    CWaveHeadInfo& header = ActiveXy()->Document().Header(0);
    const int record = view->CurrentGroup().xyPairs[0].yRecord;
    ASSERT_GE(record, 0);
    const int channel = view->CurrentGroup().analog[static_cast<std::size_t>(record)].channel;
    ASSERT_TRUE(header.Analog(channel));
    const double gain = view->CurrentGroup().analog[static_cast<std::size_t>(record)].pixelGain;
    const_cast<AnalogChInfo*>(header.Analog(channel))->Inverted = 1;
    view->RefreshView(13);
    EXPECT_EQ(view->CurrentGroup().analog[static_cast<std::size_t>(record)].pixelGain, -gain);
}

// Fault: closed with an XY window active and started again on the same recording, the program opened an XY
// window that stayed plain grey until F5. A window the start opens draws its picture on the screen as one
// opened by Ctrl+X does, in a normal and in a maximised window.
TEST_F(XyPictureTest, AnXyWindowOpenedByTheStartShowsItsPicture)
{
    const std::string path = Write("S0001.MEM");
    // The first graph as the screen shows it: its emphasis grid lines, and the pixels in a colour of a shown
    // pair (none while the window is blank).
    struct Shown {
        bool grid = false;
        int plotted = 0;
    };
    const auto shown = [this](CXyView* view) {
        const QImage screen = m_frame->screen()->grabWindow(m_frame->winId()).toImage();
        const XyGraphRects& g = view->Layout().graphs[0];
        const QPoint origin = view->mapTo(m_frame, CXyView::ImageOrigin() + QPoint(g.graph.left, g.graph.top));
        const auto at = [&](int x, int y) {
            const QPoint p = origin + QPoint(x, y);
            const QRgb c = screen.rect().contains(p) ? screen.pixel(p) : 0;
            return Rgb(qRed(c), qGreen(c), qBlue(c));
        };
        std::vector<ColorRef> pairs;
        for (int p = 0; p < view->GetPairCount(); ++p)
            if (view->IsPairShown(p))
                pairs.push_back(view->GetPairColor(p));
        Shown s;
        const int ppd = view->Layout().pixelsPerDiv;
        const ColorRef emphasis = view->Settings().gridEmpLineColor;
        s.grid = ppd > 2 && at(ppd / 2 + 1, 0) == emphasis && at(0, ppd / 2 + 1) == emphasis;
        for (int y = 0; y < g.graph.bottom - g.graph.top; ++y)
            for (int x = 0; x < g.graph.right - g.graph.left; ++x)
                s.plotted += std::find(pairs.begin(), pairs.end(), at(x, y)) != pairs.end();
        return s;
    };
    const auto drawn = [&](CXyView* view) {
        const Shown s = shown(view);
        return s.grid && s.plotted > 0;
    };
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        Start();
        ASSERT_TRUE(Open(path, FrameWave));
        CXyChildFrame* xy = PressCtrlX();
        ASSERT_TRUE(xy);
        if (maximised)
            xy->showMaximized();
        EXPECT_TRUE(QTest::qWaitFor([&] { return drawn(xy->View()); })) << "Ctrl+X";

        // The program closed with the XY window active, as the user quits it.
        m_profile.WriteInt("Main", "ConfirmExit", 0);
        ASSERT_TRUE(m_frame->close());
        m_app->ExitInstance();
        m_app.reset();
        m_frame = nullptr;

        Start({path});
        CXyChildFrame* again = ActiveXy();
        ASSERT_TRUE(again) << "the start opens the recording in an XY window";
        EXPECT_EQ(again->isMaximized(), maximised);
        EXPECT_TRUE(QTest::qWaitFor([&] { return drawn(again->View()); })) << "the start";
        TearDown();
    }
}

}  // namespace
}  // namespace quon::test
