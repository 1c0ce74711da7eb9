// The time-axis window over a real recording: its bars, captions, panes, Split Window, the setters that
// reach the sibling panes, the time scroll bar, resizing and the active pane.
#include "views/wave/wave_child_frame.h"

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/qt_color.h"
#include "support/recording_builder.h"
#include "support/recording_messages.h"
#include "views/wave/caption_strip_pane.h"
#include "views/common/core/wave_frame_texts.h"
#include "views/common/core/wave_graph_mapping.h"
#include "views/wave/core/wave_scroll_action.h"
#include "views/wave/wave_splitter_wnd.h"
#include "views/common/wave_status_bar.h"
#include "views/common/wave_tool_bar.h"
#include "views/wave/wave_view.h"
#include "common/message_sink.h"
#include "common/profile.h"
#include "views/common/core/wave_layout.h"
#include "views/common/core/wave_time_scroll.h"
#include "views/common/core/wave_view_state.h"
#include "support/double_click.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace quon {
namespace {

using test::Recording6121;

class FakeHost final : public IFrameHost, public IDocumentHost {
public:
    Profile& GetProfile() override { return profile; }
    int GetFrameType() const override { return frameType; }
    void SetFrameType(int type) override { frameType = type; }
    bool IsSlideOpening() const override { return slideOpening; }
    CScrollSync& GetScrollSync() override { return sync; }
    bool ComposeDocuments(CQuonDoc*, CQuonDoc*) override { return false; }
    bool RemoveComposeFile(CQuonDoc*, int) override { return false; }
    IMessageSink& Messages() override { return messages; }

    MemoryProfile profile;
    int frameType = -1;
    bool slideOpening = false;
    CScrollSync sync;
    test::RecordingMessages messages;
};

// Two analog channels at constant codes and logic bit 0 of unit 0 (the byte's top bit) toggling every 25
// samples.
Recording6121 FixtureSpec(int samples)
{
    Recording6121 spec;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = "10ms";
    spec.countsPerDiv = 3200;
    for (int i = 0; i < samples; ++i) {
        spec.records.push_back({8000, -6000});
        spec.logic.push_back(static_cast<std::uint8_t>((i / 25) % 2 ? 0x80 : 0));
    }
    return spec;
}

// A frame in an MDI area over the fixture recording; the document outlives the frame.
class WaveFrameTest : public testing::Test {
protected:
    void Open(const Recording6121& spec, QSize size = QSize(900, 700), bool initialUpdate = true)
    {
        const std::string path = dir.filePath("A0001.MEM").toStdString();
        ASSERT_TRUE(test::WriteFile(path, test::Make6121(spec).Build()));
        doc = std::make_unique<CQuonDoc>(host);
        ASSERT_TRUE(doc->OnOpenDocument(path));
        area.resize(1200, 900);
        area.show();
        frame = new CWaveChildFrame(host, *doc, nullptr, &host.messages);
        area.addSubWindow(frame);
        frame->resize(size);
        if (initialUpdate) {
            frame->InitialUpdateFrame();
            frame->ActivateFrame();
            area.setActiveSubWindow(frame);
            Settle();
        }
    }
    void TearDown() override
    {
        delete frame.data();
        doc.reset();
    }
    // Every pane drew its queued pass.
    void Settle()
    {
        QCoreApplication::processEvents();  // queued layout and update passes mark the images stale first
        for (int i = 0; i < frame->GetPaneCount(); ++i)
            ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetPaneView(i)->IsImageValid(); })) << "pane " << i;
    }
    // Split Window on one pane, with the split bars moved by `keys` before Enter.
    void Split(std::initializer_list<Qt::Key> keys = {})
    {
        frame->Action(ID_SPLIT_WINDOW)->trigger();
        ASSERT_TRUE(frame->Splitter()->IsTracking());
        QWidget* tracker = QApplication::focusWidget();
        ASSERT_NE(tracker, nullptr);
        for (const Qt::Key key : keys)
            QTest::keyClick(tracker, key);
        QTest::keyClick(tracker, Qt::Key_Return);
        ASSERT_FALSE(frame->Splitter()->IsTracking());
        Settle();
    }

    QTemporaryDir dir;
    FakeHost host;
    std::unique_ptr<CQuonDoc> doc;
    QMdiArea area;
    QPointer<CWaveChildFrame> frame;
};

TEST_F(WaveFrameTest, StatusBarShowsPlaceholdersThenTheHeader)
{
    Open(FixtureSpec(3000), QSize(900, 700), false);
    CWaveStatusBar* bar = frame->StatusBar();
    const char* placeholders[] = {"61xx", "FUNC", "1s/S", "10:00", "00-01-01 00:00:00", "10%", "Judge", "---", "Progress"};
    ASSERT_EQ(bar->PaneCount(), 9);
    for (int pane = 0; pane < 9; ++pane)
        EXPECT_EQ(bar->PaneText(pane).toStdString(), placeholders[pane]) << "pane " << pane;
    EXPECT_FALSE(bar->Progress()->isVisible());

    frame->InitialUpdateFrame();
    const CWaveHeadInfo& header = doc->Header(0);
    EXPECT_EQ(bar->PaneText(0).toStdString(), header.GetMachineText(false) + " ");
    EXPECT_EQ(bar->PaneText(0).toStdString(), "6121 ");
    EXPECT_EQ(bar->PaneText(1).toStdString(), header.GetFunctionText(false) + " ");
    EXPECT_EQ(bar->PaneText(2).toStdString(), header.GetTimeDivText() + " ");
    EXPECT_EQ(bar->PaneIconNumber(0), 10 + header.Machine);
    EXPECT_EQ(bar->PaneIconNumber(7), kStatusRangeIcon);
    EXPECT_TRUE(bar->PaneText(8).isEmpty());

    // A double click on the trigger time asks for the GPS position; the range pane's opens the view's range
    // dialog (the display-range tests drive it).
    std::vector<int> posted;
    QObject::connect(frame, &CWaveChildFrame::commandPosted, [&posted](int id) { posted.push_back(id); });
    frame->ActivateFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    for (const int pane : {4, 2})
        test::DoubleClick(bar, Qt::LeftButton, {}, bar->PaneRect(pane).center());
    EXPECT_EQ(posted, (std::vector<int>{ID_SHOW_GPS_POSITION}));

    frame->UpdateStatusBar(nullptr, true);
    for (int pane = 0; pane < 7; ++pane)
        EXPECT_EQ(bar->PaneText(pane).toStdString(), " - ") << "pane " << pane;
    // Without a header the icons stay as they were.
    EXPECT_EQ(bar->PaneIconNumber(0), 10 + header.Machine);
}

TEST_F(WaveFrameTest, CaptionsOfTheFrameAndOfThePane)
{
    Open(FixtureSpec(3000));
    EXPECT_EQ(frame->windowTitle(), "Waveform Screen <A0001.MEM>");
    frame->SetWindowNumber(2);
    EXPECT_EQ(frame->windowTitle(), "Waveform Screen <A0001.MEM:2>");

    CWaveView* view = frame->GetPaneView(0);
    const WaveViewState& s = view->State();
    const std::string expected = WaveViewCaption("", s.time.label[static_cast<std::size_t>(s.time.step)], s.time.Current(), 0);
    EXPECT_EQ(view->CaptionText().toStdString(), expected);
    EXPECT_EQ(frame->StripOf(view)->CaptionText(), view->CaptionText());

    // A title set through the view reaches the header and the caption strip.
    view->SetTitleComment("Bench 4", true, false);
    EXPECT_EQ(doc->Header(0).GetTitle(), "Bench 4");
    EXPECT_TRUE(frame->StripOf(view)->CaptionText().startsWith("<Bench 4> "));
    // A joined document of three sources names them.
    doc->Synthesized = 1;
    doc->ComposeCount = 3;
    view->RefreshFrameTitle();
    EXPECT_TRUE(frame->StripOf(view)->CaptionText().endsWith(" [Total 3 files]"));
}

// As the user sees it: the frame grabbed to a picture has the background of "WaveBkgColor" in the graphs
// and each trace on the row its code maps to.
TEST_F(WaveFrameTest, RenderedFrameShowsTracesOnTheirRows)
{
    Open(FixtureSpec(3000));
    CWaveView* view = frame->GetPaneView(0);
    const QImage shot = frame->grab().toImage();
    ASSERT_TRUE(shot.save(QDir(QCoreApplication::applicationDirPath()).filePath("quon-wave-child-frame.png")));

    const WaveLayout& l = view->Layout();
    const WaveGroup& group = view->CurrentGroup();
    ASSERT_EQ(group.analogCount, 2u);
    ASSERT_GE(group.logicCount, 1u);
    const QPoint origin = view->mapTo(frame, CWaveView::ImageOrigin()) * shot.devicePixelRatio();
    const auto pixel = [&](int x, int y) { return shot.pixelColor(origin + QPoint(x, y)); };
    const auto row = [&](const CChDispInfo& r, int raw) {
        const auto g = static_cast<std::size_t>(r.graph);
        return l.graph[g].top + l.originY[g] - static_cast<int>(std::trunc(((raw + r.zeroCode) * r.pixelGain + r.pixelOffset) * l.halfHeight[g]));
    };
    const CChDispInfo& a0 = group.analog[0];
    const CChDispInfo& a1 = group.analog[1];
    const Rect& g0 = l.graph[static_cast<std::size_t>(a0.graph)];
    // The record ends before the graph's right edge at the default step.
    const StepRatio ratio = view->State().time.Current();
    const int columns = static_cast<int>(view->State().SampleCount() / static_cast<unsigned>(ratio.numerator) * static_cast<unsigned>(ratio.denominator));
    ASSERT_GT(columns, 50);
    for (int x = g0.left + 3; x < std::min(g0.right, g0.left + columns) - 3; x += 17) {
        SCOPED_TRACE(x);
        EXPECT_EQ(pixel(x, row(a0, 8000)), ToQColor(a0.color));
        EXPECT_EQ(pixel(x, row(a1, -6000)), ToQColor(a1.color));
    }
    // Background where no trace runs: a row between the two traces.
    const int between = (row(a0, 8000) + row(a1, -6000)) / 2;
    EXPECT_EQ(pixel(g0.left + 5, between), ToQColor(view->Settings().waveBkgColor));
    EXPECT_EQ(ToQColor(view->Settings().waveBkgColor), ToQColor(host.profile.GetInt("Wave", "WaveBkgColor", 0)));

    // Logic bit 0 shown: level 1 on its high row for samples 25 to 49, level 0 before.
    CChDispInfo& bit = view->CurrentGroup().logic[0];
    bit.show = 1;
    bit.color = Rgb(0, 255, 0);
    view->DrawParts(kPartAll, kPartAll);
    const QImage logicShot = frame->grab().toImage();
    const Rect& gl = l.graph[static_cast<std::size_t>(bit.graph)];
    const auto logicRow = [&](int v) {
        const auto g = static_cast<std::size_t>(bit.graph);
        return gl.top + l.originY[g] - static_cast<int>(std::trunc((v * bit.pixelGain + bit.pixelOffset) * l.halfHeight[g]));
    };
    ASSERT_LT(logicRow(1), logicRow(0));
    const QColor green(0, 255, 0);
    // 25 samples a column: even columns hold low runs, odd columns high ones; nothing of the bit lies
    // outside its two rows and the steps between them.
    for (int c = 6; c < 12; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(logicShot.pixelColor(origin + QPoint(gl.left + c, logicRow(c % 2))), green);
        EXPECT_NE(logicShot.pixelColor(origin + QPoint(gl.left + c, logicRow(1) - 3)), green);
        EXPECT_NE(logicShot.pixelColor(origin + QPoint(gl.left + c, logicRow(0) + 3)), green);
    }
}

TEST_F(WaveFrameTest, ProgressRangeCountsShownRecords)
{
    Open(FixtureSpec(3000));
    CWaveView* view = frame->GetPaneView(0);
    int high = -1;
    bool shown = false;
    QObject::connect(view, &CWaveView::progressRangeSet, [&](int, int h) { high = h; });
    QObject::connect(view, &CWaveView::progressShown, [&](bool on) { shown = shown || (on && frame->StatusBar()->Progress()->isVisible()); });
    // The fixture's logic bits are hidden: the two analog records.
    WaveGroup& group = view->CurrentGroup();
    ASSERT_GE(group.logicCount, 2u);
    for (std::uint32_t i = 0; i < group.logicCount; ++i)
        ASSERT_EQ(group.logic[i].show, 0);
    view->DrawParts(kPartAll, kPartAll);
    EXPECT_EQ(high, 2);
    EXPECT_EQ(frame->StatusBar()->Progress()->maximum(), 2);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(frame->StatusBar()->Progress()->isVisible());

    // Shown logic bits count once together; a hidden analog record not at all.
    group.logic[0].show = 1;
    group.logic[1].show = 1;
    view->DrawParts(kPartAll, kPartAll);
    EXPECT_EQ(frame->StatusBar()->Progress()->maximum(), 3);
    group.analog[1].show = 0;
    view->DrawParts(kPartAll, kPartAll);
    EXPECT_EQ(frame->StatusBar()->Progress()->maximum(), 2);
}

TEST_F(WaveFrameTest, SplitWindowStoresPaneZeroAndSplitsByTheKeyboard)
{
    Open(FixtureSpec(3000));
    EXPECT_EQ(frame->minimumSize(), QSize(300, 360));
    CWaveView* first = frame->GetPaneView(0);
    first->State().timeCursors[0] = {true, 1234, 0};
    first->State().sectionStart = 100;
    first->State().sectionEnd = 900;
    doc->ViewState().WaveGraphCount = 7;
    Split();
    // Stored before the split: the view block and the cursor block.
    const HeadViewState& h = doc->ViewState();
    EXPECT_EQ(h.WaveGraphCount, first->State().graphCount);
    EXPECT_EQ(h.Cursors[2].Shown, 1);
    EXPECT_EQ(h.Cursors[2].Position, 1234);
    EXPECT_EQ(h.SectionStart, 100);
    EXPECT_EQ(h.SectionEnd, 900);

    // Enter at the centre of a large frame: 2 x 2 panes, each a view of the document that took pane 0's
    // cursors and section.
    ASSERT_EQ(frame->GetPaneCount(), 4);
    EXPECT_TRUE(frame->Action(ID_SPLIT_WINDOW)->isChecked());
    EXPECT_EQ(frame->GetPaneView(0), first);
    for (int i = 1; i < 4; ++i) {
        CWaveView* pane = frame->GetPaneView(i);
        ASSERT_NE(pane, nullptr);
        EXPECT_NE(pane, first);
        EXPECT_EQ(pane->Document(), doc.get());
        EXPECT_EQ(pane->State().timeCursors[0].position, 1234);
        EXPECT_EQ(pane->State().sectionStart, 100);
        EXPECT_FALSE(pane->IsActivePane());
    }
    EXPECT_EQ(frame->GetOtherPaneView(first), frame->GetPaneView(1));
    EXPECT_EQ(frame->GetPaneView(4), nullptr);

    // Four panes lose row 1 and then column 1 in one step, keeping pane 0.
    frame->OnSplitWindow();
    EXPECT_EQ(frame->GetPaneCount(), 1);
    EXPECT_EQ(frame->GetPaneView(0), first);
    EXPECT_FALSE(frame->Action(ID_SPLIT_WINDOW)->isChecked());
    EXPECT_EQ(frame->GetOtherPaneView(first), nullptr);
}

TEST_F(WaveFrameTest, SplitWindowRemovesTheSecondColumnOrRow)
{
    Open(FixtureSpec(3000));
    struct Case {
        const char* name;
        std::initializer_list<Qt::Key> keys;
        int rows, columns;
    };
    // Bars moved close to an edge split nothing in that direction.
    const std::vector<Qt::Key> up(40, Qt::Key_Up);
    const std::vector<Qt::Key> left(60, Qt::Key_Left);
    for (const bool sideBySide : {true, false}) {
        SCOPED_TRACE(sideBySide ? "side by side" : "one above the other");
        CWaveView* first = frame->GetPaneView(0);
        frame->Action(ID_SPLIT_WINDOW)->trigger();
        QWidget* tracker = QApplication::focusWidget();
        ASSERT_TRUE(frame->Splitter()->IsTracking());
        for (const Qt::Key key : sideBySide ? up : left)
            QTest::keyClick(tracker, key);
        QTest::keyClick(tracker, Qt::Key_Enter);
        Settle();
        ASSERT_EQ(frame->GetPaneCount(), 2);
        EXPECT_EQ(frame->Splitter()->GetColumnCount(), sideBySide ? 2 : 1);
        // Pane 1 is the second column of a side-by-side pair and the second row of a stacked one.
        CWaveView* second = frame->GetPaneView(1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(frame->StripOf(second)->parentWidget() == frame->StripOf(first)->parentWidget(), sideBySide);

        // The pane with the focus goes: the remaining pane takes the active-pane flag.
        frame->ActivatePane(second);
        EXPECT_EQ(frame->GetActivePaneView(), second);
        frame->OnSplitWindow();
        ASSERT_EQ(frame->GetPaneCount(), 1);
        EXPECT_EQ(frame->GetPaneView(0), first);
        EXPECT_EQ(frame->GetActivePaneView(), first);
    }

    // Esc leaves the window as it was.
    frame->Action(ID_SPLIT_WINDOW)->trigger();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(frame->Splitter()->IsTracking());
    EXPECT_EQ(frame->GetPaneCount(), 1);
}

TEST_F(WaveFrameTest, ClosingStoresTheActivePaneOnly)
{
    Open(FixtureSpec(3000));
    CWaveView* view = frame->GetPaneView(0);
    view->State().timeCursors[1] = {true, 2222, 0};
    // No pane marked active: nothing goes into the header, the bars' states go into the profile.
    frame->ActivatePane(nullptr);
    EXPECT_EQ(frame->GetActivePaneView(), nullptr);
    frame->ToolBar()->hide();
    host.frameType = 2;
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(doc->ViewState().Cursors[3].Position, 0);
    EXPECT_EQ(host.profile.GetInt("Wave", "ShowToolBar", -1), 0);
    EXPECT_EQ(host.profile.GetInt("Wave", "ShowStatusBar", -1), 1);
    EXPECT_EQ(host.frameType, FrameWave);
    EXPECT_TRUE(QTest::qWaitFor([this] { return frame.isNull(); }));
    EXPECT_NE(host.profile.GetInt("Wave", "CmdShow", -1), -1);

    // With its pane active a new frame stores the cursors on closing.
    frame = new CWaveChildFrame(host, *doc, nullptr, &host.messages);
    area.addSubWindow(frame);
    frame->InitialUpdateFrame();
    frame->ActivateFrame();
    EXPECT_FALSE(frame->ToolBar()->isVisible()) << "the stored bar state";
    frame->GetPaneView(0)->State().timeCursors[1] = {true, 2222, 0};
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(doc->ViewState().Cursors[3].Position, 2222);
}

TEST_F(WaveFrameTest, SettersReachEverySiblingPane)
{
    Open(FixtureSpec(3000));
    Split();
    ASSERT_EQ(frame->GetPaneCount(), 4);
    CWaveView* first = frame->GetPaneView(0);
    const CChDispInfo& r0 = first->CurrentGroup().analog[0];
    const int block = r0.block, channel = r0.channel;

    // Limits and zoom step set in pane 0 travel with the zoom; every pane maps its records again.
    CChDispInfo& source = first->CurrentGroup().analog[0];
    source.variable = 1;
    source.upper[0] = 4.5;
    source.lower[0] = -1.5;
    source.variableZoom = 3.0;
    source.variablePosition = 25.0;
    source.zoomIndex = 4;
    source.positionPercent = 60;
    const double oldGain = frame->GetPaneView(3)->CurrentGroup().analog[0].pixelGain;
    first->SetAnalogZoom(block, channel, 2.5);
    first->SetAnalogPosition(block, channel, 10.0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CChDispInfo& r = frame->GetPaneView(i)->CurrentGroup().analog[0];
        EXPECT_EQ(r.zoom, 2.5);
        EXPECT_EQ(r.position, 10.0);
        EXPECT_EQ(r.variable, 1);
        EXPECT_EQ(r.upper[0], 4.5);
        EXPECT_EQ(r.lower[0], -1.5);
        EXPECT_EQ(r.variableZoom, 3.0);
        EXPECT_EQ(r.variablePosition, 25.0);
        EXPECT_EQ(r.zoomIndex, 4);
        EXPECT_EQ(r.positionPercent, 60);
    }
    // The sibling mapped its records again; the calling pane does so when its caller redraws it.
    EXPECT_NE(frame->GetPaneView(3)->CurrentGroup().analog[0].pixelGain, oldGain);
    LayoutGraphs(*first, first->State().MappingInput());
    EXPECT_EQ(frame->GetPaneView(3)->CurrentGroup().analog[0].pixelGain, r0.pixelGain);

    // Without propagation only the pane itself changes; colours and the time notation spread as well.
    first->SetAnalogZoomAtPanes(0, 4.0, false);
    EXPECT_EQ(frame->GetPaneView(2)->CurrentGroup().analog[0].zoom, 2.5);
    first->SetAnalogColor(block, channel, Rgb(1, 2, 3));
    const int notation = first->GetTimeNotation() == 3 ? 2 : 3;
    first->SetTimeNotation(notation, false, true);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(frame->GetPaneView(i)->CurrentGroup().analog[0].color, Rgb(1, 2, 3));
        EXPECT_EQ(frame->GetPaneView(i)->GetTimeNotation(), notation);
    }
}

TEST(WaveViewLogicUnits, SetLogicGraphMovesTheUnitsChannels)
{
    struct Case {
        int dataFormat;
        int unit;
        int first, last;  // channels that move
    };
    const Case cases[] = {{14, 5, 16, 31}, {14, 1, 4, 7}, {1, 1, 4, 7}, {1, 5, 20, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.dataFormat << " unit " << c.unit);
        CWaveView view(std::vector<Rect>{{0, 0, 800, 600}});
        view.State().facts.dataFormat = c.dataFormat;
        view.State().graphCount = 3;
        for (int channel = 0; channel < 40; ++channel) {
            CChDispInfo* r = view.AppendLogicRecord(0);
            r->block = 0;
            r->channel = channel;
            r->graph = 0;
        }
        view.SetLogicGraph(0, c.unit, 2);
        view.SetLogicPosition(0, c.unit, 5);
        for (int channel = 0; channel < 40; ++channel) {
            const CChDispInfo& r = view.CurrentGroup().logic[static_cast<std::size_t>(channel)];
            const bool moved = channel >= c.first && channel <= c.last;
            EXPECT_EQ(r.graph, moved ? 2 : 0) << channel;
            EXPECT_EQ(r.divGraph[2], moved ? 2 : 0) << channel;
            EXPECT_EQ(r.logicPosition, moved ? 5 : 0) << channel;
            EXPECT_EQ(r.logicDivPosition[2], moved ? 5 : 0) << channel;
        }
        // The getters read the unit's first channel, 4 x unit.
        EXPECT_EQ(view.GetLogicGraph(0, c.unit), 2);
        EXPECT_EQ(view.GetLogicDivPosition(0, 1, 2), c.unit == 1 ? 5 : 0);
    }
}

TEST_F(WaveFrameTest, TimeScrollBarMovesTheView)
{
    // 40000 samples at 5 samples a column: far wider than the graphs.
    Open(FixtureSpec(40000));
    CWaveView* view = frame->GetPaneView(0);
    int step = -1;
    for (int s = 0; s < kTimeStepMax; ++s)
        if (view->State().time.ratio[static_cast<std::size_t>(s)].numerator == 5 &&
            view->State().time.ratio[static_cast<std::size_t>(s)].denominator == 1)
            step = s;
    ASSERT_GE(step, 0);
    view->State().SetTimeMagnification(step, -1);
    view->UpdateLayout(true, true);
    QScrollBar* bar = view->TimeScrollBar();
    ASSERT_TRUE(view->ScrollBar().active);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EQ(view->ScrollBar().factor, 1);

    // The thumb dragged to 1003 snaps to 1000, and the graphs equal a drawing made there.
    bar->setSliderPosition(1003);
    EXPECT_EQ(view->State().scrollPosition, 1000);
    EXPECT_EQ(bar->value(), 1000);
    const QImage scrolled = view->WaveImage().copy();
    view->DrawParts(kPartAll, kPartAll);
    const Rect g = view->Layout().graph[0];
    EXPECT_EQ(scrolled.copy(g.left, g.top, g.Width(), g.Height()), view->WaveImage().copy(g.left, g.top, g.Width(), g.Height()));

    // A line step is 100 columns; the far right stops at the highest position.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->State().scrollPosition, 1500);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    const TimeScrollBarState& s = view->ScrollBar();
    EXPECT_EQ(view->State().scrollPosition, std::int64_t{s.maximum} / 5 * 5 - s.page);
    EXPECT_EQ(bar->value(), view->State().scrollPosition);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->State().scrollPosition, std::int64_t{s.maximum} / 5 * 5 - s.page);
}

TEST_F(WaveFrameTest, ResizeRedrawsTheWaveformsOnceAfterItSettles)
{
    Open(FixtureSpec(3000));
    Split({Qt::Key_Up, Qt::Key_Up});
    ASSERT_EQ(frame->GetPaneCount(), 4);
    std::vector<int> passes(4, 0);
    for (int i = 0; i < 4; ++i)
        QObject::connect(frame->GetPaneView(i), &CWaveView::progressShown, [&passes, i](bool on) { passes[static_cast<std::size_t>(i)] += on; });
    const QSize before = frame->GetPaneView(0)->size();
    const Rect extentBefore = frame->GetPaneView(0)->Layout().imageExtent;
    frame->resize(frame->size() + QSize(60, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetPaneView(0)->size() != before; }));
    frame->resize(frame->size() + QSize(60, 40));
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->IsSizing());
    EXPECT_TRUE(frame->GetPaneView(0)->IsSizing());
    EXPECT_EQ(passes, std::vector<int>(4, 0)) << "no waveforms while sizing";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->IsSizing(); }));
    Settle();
    EXPECT_EQ(passes, std::vector<int>(4, 1));
    EXPECT_NE(frame->GetPaneView(0)->size(), before);
    EXPECT_NE(frame->GetPaneView(0)->Layout().imageExtent, extentBefore) << "laid out again";
}

TEST_F(WaveFrameTest, ClickingAPaneMovesTheActiveCaptionColour)
{
    Open(FixtureSpec(3000));
    Split({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up,
           Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up,
           Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up,
           Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up,
           Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up});
    ASSERT_EQ(frame->GetPaneCount(), 2);
    CWaveView* left = frame->GetPaneView(0);
    CWaveView* right = frame->GetPaneView(1);
    ASSERT_TRUE(frame->StripOf(left)->IsActive());
    EXPECT_FALSE(frame->StripOf(right)->IsActive());
    EXPECT_NE(frame->StripOf(left)->StripColor(), frame->StripOf(right)->StripColor());

    QTest::mouseClick(right, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(right->IsActivePane());
    EXPECT_FALSE(left->IsActivePane());
    EXPECT_TRUE(frame->StripOf(right)->IsActive());
    EXPECT_FALSE(frame->StripOf(left)->IsActive());
    EXPECT_EQ(frame->GetActivePaneView(), right);
    // The strip itself, also with an empty caption, takes the click too.
    frame->StripOf(left)->SetCaptionText(QString());
    QTest::mouseClick(frame->StripOf(left), Qt::LeftButton, {}, QPoint(20, 3));
    EXPECT_TRUE(frame->StripOf(left)->IsActive());
    const QImage strip = frame->StripOf(left)->grab().toImage();
    EXPECT_EQ(strip.pixelColor(QPoint(40, 2) * strip.devicePixelRatio()), frame->StripOf(left)->StripColor());
    EXPECT_GT(frame->StripOf(left)->CaptionHeight(), 1);

    // A frame that is not the active window shows no active strip.
    auto* other = new QMdiSubWindow;
    other->setWidget(new QWidget);
    area.addSubWindow(other);
    other->show();
    area.setActiveSubWindow(other);
    EXPECT_FALSE(frame->StripOf(left)->IsActive());
    EXPECT_EQ(frame->GetActivePaneView(), left) << "the pane keeps acting for its window";
}

}  // namespace
}  // namespace quon
