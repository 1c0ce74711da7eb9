// The XY view's set-up from a recording's header and its write-back: divide layout, range, pairs of the
// pages, pen-up list, gauge record, cursors, and what a second set-up keeps.
#include "views/xy/core/xy_view_state.h"

#include "common/message_sink.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "support/header_and_view.h"
#include "support/recording_builder.h"
#include "views/xy/core/xy_pair_access.h"

#include <gtest/gtest.h>

#include <memory>

namespace quon::test {
namespace {

// A 6121 recording of analog channels 0 and 1 and 20 samples: its loader makes 16 pairs of channel 0
// against channel 1 in graph 0, pair 0 shown.
std::unique_ptr<HeaderAndView> Header()
{
    // Sample i holds i on channel 0 and -i on channel 1, so sample 7 reads 7 against -7. Samples
    // are numbered 0 to 19, which is where the whole-record ranges below get their end of 19.
    Recording6121 spec;
    for (int i = 0; i < 20; ++i) {
        spec.records.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(-i)});
        spec.logic.push_back(0);
    }
    // The bytes are built on the first call and kept, while the object read from them is new on
    // each call. A test may therefore change its header freely without the change reaching another
    // test.
    static const Bytes bytes = Make6121(spec).Build();
    auto h = std::make_unique<HeaderAndView>();
    NullMessageSink quiet;
    h->Serialize(LoadArchive{bytes, "rec.MEM", &quiet});
    return h;
}

// What a set-up fills, kept together between calls. Setup on the same View again works on the
// state, settings and records the first call left, which the zoom test relies on; a fresh View
// starts from the defaults.
struct View {
    XyViewState state;
    XyViewSettings settings;
    WaveDisplayRecords records;
    void Setup(const HeaderAndView& h, bool restoreGauges = false)
    {
        XySetupOptions options;
        options.restoreGauges = restoreGauges;
        // The loaded object stands in for two arguments, as it is header and stored view in one.
        SetupXyViewFromHeader(h, h, options, state, settings, records);
    }
    WaveGroup& Page() { return records.Group(0); }
};

TEST(XyViewSetup, DivideLayoutFromTheGraphCountOrTheValidLayoutCode)
{
    // The expected indexes fit (rows - 1) * 4 + (columns - 1): 2 by 2 gives 4 + 1 = 5, 2 by 8
    // gives 4 + 7 = 11 and 4 by 4 gives 12 + 3 = 15. A layout code is used as such an index if it
    // is marked valid and at most 15; otherwise the graph count decides, as 16 graphs do with 2 by
    // 8.
    const struct {
        const char* name;
        int graphs;  // of the recorder's second sheet
        bool valid;
        int code;
        int rows, columns, index, count;
    } cases[] = {
        {"one graph", 1, false, 5, 1, 1, 0, 1},
        {"sixteen graphs", 16, false, 5, 2, 8, 11, 16},
        {"valid code 5", 16, true, 5, 2, 2, 5, 4},
        {"valid code above 15 is ignored", 16, true, 16, 2, 8, 11, 16},
        {"valid code 15", 1, true, 15, 4, 4, 15, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = Header();
        // Data format 14 keeps its sheets' graph counts as they are stored.
        h->Format = DataFormat14;
        h->WaveDivideNum[1] = c.graphs;
        h->XyLayoutValid = c.valid ? 1 : 0;
        h->XyGraphLayout = c.code;
        View v;
        v.Setup(*h);
        EXPECT_EQ(v.state.rows, c.rows);
        EXPECT_EQ(v.state.columns, c.columns);
        EXPECT_EQ(v.state.layoutIndex, c.index);
        EXPECT_EQ(v.state.graphCount, c.count);
    }
}

TEST(XyViewSetup, DisplayRangeIsTheStoredOneInsideTheRecord)
{
    // The stored ends are signed because -1 is a mark, not a position: in either end it selects
    // the whole record, whatever the other end holds. The wanted ends are unsigned sample numbers.
    const struct {
        std::int32_t first, last;
        std::uint32_t wantFirst, wantLast;
    } cases[] = {
        {-1, 7, 0, 19},   // an end of -1: the whole record
        {3, -1, 0, 19},
        {4, 9, 4, 9},
        {12, 5, 5, 12},   // put in order
        {2, 500, 2, 19},  // limited to the record
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        auto h = Header();
        h->DisplayRangeFirst = c.first;
        h->DisplayRangeLast = c.last;
        View v;
        v.Setup(*h);
        EXPECT_EQ(v.state.rangeFirst, c.wantFirst);
        EXPECT_EQ(v.state.rangeLast, c.wantLast);
    }
}

TEST(XyViewSetup, PairsTakeTheirHeaderPairAndTheirChannelsRecords)
{
    auto h = Header();
    h->XyLayoutValid = 1;
    // Layout code 5 makes entry 5 of GraphByLayout the one the pair's graph is read from, so the 2
    // stored there below must come back as the graph of the pair.
    h->XyGraphLayout = 5;
    XyGraphPair& src = h->XyPairs[0][2];
    src.Color = Rgb(1, 2, 3);
    src.DrawSetting = 4;
    src.LineWidth = 3;
    src.GraphByLayout[5] = 2;
    src.XGauge = 0;
    // Channel 1 is shown in graph 3 of the time axis only, so page 0 holds no record of it.
    h->AnalogCh[1].Graph = 3;
    h->AnalogCh[1].GraphByLayout.fill(3);
    View v;
    v.Setup(*h);
    // Stops the test here on a wrong count, since the checks below are about pair 2 and would mean
    // nothing without it.
    ASSERT_EQ(v.Page().xyPairCount, 16u);
    const XyPairInfo& p = v.Page().xyPairs[2];
    EXPECT_EQ(p.index, 2);
    EXPECT_EQ(p.xKind, 0);
    EXPECT_EQ(p.yKind, 0);
    EXPECT_EQ(p.xChannel, 0);
    EXPECT_EQ(p.yChannel, 1);
    EXPECT_EQ(p.xRecord, 0);
    // The pair keeps its channel number 1 although the page has no record of that channel; -1 says
    // there is nothing to draw from. Code that uses a record index has to test for it.
    EXPECT_EQ(p.yRecord, -1);
    EXPECT_EQ(p.graph, 2);
    EXPECT_EQ(p.color, Rgb(1, 2, 3));
    EXPECT_EQ(p.style, 4);
    EXPECT_EQ(p.width, 3);
    // The header pair's XGauge was set to 0 above, yet the set-up gives 1: the stored gauge marks
    // are not taken over.
    EXPECT_EQ(p.xGauge, 1) << "every pair may take a gauge row after loading";
    EXPECT_EQ(p.yGauge, 1);
    EXPECT_TRUE(IsPairShown(v.Page(), 0));
    EXPECT_FALSE(IsPairShown(v.Page(), 1));
}

TEST(XyViewSetup, WriteBackReturnsEveryPairToItsHeaderPair)
{
    auto h = Header();
    View v;
    v.Setup(*h);
    WaveGroup& page = v.Page();
    SetPairShown(page, 5, true);
    SetPairGaugeShown(page, 5, 0, false);
    SetPairGaugeShown(page, 5, 1, true);
    SetPairColor(page, 5, Rgb(9, 8, 7));
    SetPairStyle(page, 5, 7);
    SetPairWidth(page, 5, 4);
    // The view is still in the layout with index 0 here, so graph 3 goes into entry 0. After the
    // change to 2 by 2 further down, graph 1 goes into entry 5, and both must survive side by
    // side.
    SetPairGraph(page, 5, 3, v.state.layoutIndex);
    // Entry 11 belongs to a layout this test never shows. It proves that the write-back carries
    // the graphs of all layouts and not just of the current one.
    page.xyPairs[5].graphByLayout[11] = 6;
    ASSERT_TRUE(BringPairToTop(v.state, page, 0, 5));
    ASSERT_TRUE(SetDivideGraph(v.state, v.records, 2, 2, true));
    SetPairGraph(page, 5, 1, v.state.layoutIndex);

    StoreXyGraphSettingsToHeader(v.state, v.settings, v.records, *h, *h);
    const XyGraphPair& dst = h->XyPairs[0][5];
    EXPECT_EQ(dst.Show, 1);
    EXPECT_EQ(dst.XGauge, 0);
    EXPECT_EQ(dst.YGauge, 1);
    EXPECT_EQ(dst.Color, Rgb(9, 8, 7));
    EXPECT_EQ(dst.DrawSetting, 7);
    EXPECT_EQ(dst.LineWidth, 4);
    // PairIndex carries the drawing order: pair 5 was brought to the top, which gave it order key
    // 0.
    EXPECT_EQ(dst.PairIndex, 0);
    EXPECT_EQ(dst.GraphByLayout[0], 3);
    EXPECT_EQ(dst.GraphByLayout[5], 1);
    EXPECT_EQ(dst.GraphByLayout[11], 6);
    EXPECT_EQ(h->XyGraphLayout, 5);
    EXPECT_EQ(h->XyLayoutValid, 0) << "the write-back leaves the validity mark alone";

    // Set up again (the layout now marked valid as a settings file would): the same pairs.
    h->XyLayoutValid = 1;
    // With the mark set, the set-up follows the stored code 5. Without it the layout would come
    // from the graph count, and the graphs compared below would be read from another entry.
    View again;
    again.Setup(*h);
    // The gauge marks are left out of the comparison on purpose: pair 5 was written back with
    // XGauge 0, but a set-up turns both marks on again.
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const XyPairInfo& a = v.Page().xyPairs[static_cast<std::size_t>(i)];
        const XyPairInfo& b = again.Page().xyPairs[static_cast<std::size_t>(i)];
        EXPECT_EQ(a.show, b.show);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.style, b.style);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.orderKey, b.orderKey);
        EXPECT_EQ(a.graph, b.graph);
        EXPECT_EQ(a.graphByLayout, b.graphByLayout);
        EXPECT_EQ(a.xChannel, b.xChannel);
        EXPECT_EQ(a.yChannel, b.yChannel);
    }
}

TEST(XyViewSetup, ASecondSetUpKeepsTheZoomAndPositionGivenInThisView)
{
    auto h = Header();
    View v;
    v.Setup(*h);
    ASSERT_GE(v.Page().analogCount, 2u);
    EXPECT_EQ(v.Page().analog[0].zoom, 1.0) << "a new view starts unzoomed";
    // Both values have an exact binary form, so the comparisons after the second set-up can ask
    // for equality without a tolerance.
    v.Page().analog[1].zoom = 2.5;
    v.Page().analog[1].position = -0.25;
    // The same View is set up again, not a new one; zoom and position live in its records and must
    // outlast the refill.
    v.Setup(*h);
    EXPECT_EQ(v.Page().analog[1].zoom, 2.5);
    EXPECT_EQ(v.Page().analog[1].position, -0.25);
    EXPECT_EQ(v.Page().analog[0].zoom, 1.0);
}

TEST(XyViewSetup, PenUpListIsBoundedToItsThousandEntries)
{
    const struct {
        int count;
        int want;
    } cases[] = {{0, 0}, {3, 3}, {1000, 1000}, {1500, 1000}, {-4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto h = Header();
        h->PenUpCount = c.count;
        // All positions are filled whatever the count, so a set-up that copied entries past the
        // count would be caught: with a count of 3, entry 999 has to be -1 and not the header's 10
        // + 999 = 1009.
        for (int i = 0; i < kPenUpMax; ++i)
            h->PenUpPositions[static_cast<std::size_t>(i)] = 10 + i;
        View v;
        v.Setup(*h);
        EXPECT_EQ(v.state.penUpCount, c.want);
        EXPECT_EQ(v.state.penUps[0], c.want ? 10 : -1);
        EXPECT_EQ(v.state.penUps[999], c.want == 1000 ? 1009 : -1);
    }
}

TEST(XyViewSetup, HeaderGaugesOnlyWhenRestoredAndWithinLimits)
{
    auto h = Header();
    // As the checks show, entry 0 of this record feeds the Y gauge and entry 2 the X gauge.
    GaugeRecord& rec = h->Gauges[1];
    rec.Present = 1;
    rec.Gauges[0].Type = kXyGaugeMultiple;
    rec.Gauges[0].MultiNum = 40;   // count beyond 16
    rec.Gauges[0].MultiWidth = 300;  // width beyond 200
    rec.Gauges[2].MultiNum = 5;
    rec.Gauges[2].MultiHeight = 4;    // height below 5
    rec.NumberStyle = 2;
    View off;
    off.Setup(*h, false);
    // The header's gauge record is marked present, but without the restore option it is passed
    // over and the default type stays.
    EXPECT_EQ(off.settings.gauges[kXyGaugeY].type, kXyGaugeUpperLower);
    View on;
    on.Setup(*h, true);
    EXPECT_EQ(on.settings.gauges[kXyGaugeY].type, kXyGaugeMultiple);
    // A value outside its limits is replaced by a default, not cut to the nearest limit: 40
    // becomes 2 rather than 16, and a width of 300 becomes 30. The band is then 2 * 30 = 60.
    EXPECT_EQ(on.settings.gauges[kXyGaugeY].multiNum, 2);
    EXPECT_EQ(on.settings.gauges[kXyGaugeY].multiWidth, 30);
    EXPECT_EQ(on.settings.gauges[kXyGaugeY].bandSize, 60) << "the band follows the corrected sizes";
    EXPECT_EQ(on.settings.gauges[kXyGaugeX].multiNum, 5);
    EXPECT_EQ(on.settings.gauges[kXyGaugeX].multiHeight, 30);
    EXPECT_EQ(on.settings.gageNumStyle, 2);
}

TEST(XyViewSetup, CursorsComeFromTheirHeaderEntriesAndGoBack)
{
    auto h = Header();
    h->XyCursorMode = kXyModeVolt;
    // The three numbers are the shown mark, the position and the pair, as the checks on cursor A
    // of the volt mode read them back.
    h->Cursors[12] = {1, 250, 3};   // volt X A
    h->Cursors[15] = {1, 17, 2};    // trace B (X side, both axes)
    h->Cursors[19] = {1, -120, 4};  // volt Y B
    View v;
    // An operation left over from before the set-up, which has to be dropped: the check below
    // expects kXyOperationNone.
    v.state.operationMode = 1;
    v.Setup(*h);
    EXPECT_EQ(v.state.cursorMode[0], kXyModeVolt);
    EXPECT_EQ(v.state.cursorMode[1], kXyModeVolt);
    EXPECT_EQ(v.state.operationMode, kXyOperationNone);
    EXPECT_TRUE(v.state.cursors[0][kXyModeVolt][0].shown);
    EXPECT_EQ(v.state.cursors[0][kXyModeVolt][0].position, 250);
    EXPECT_EQ(v.state.cursors[0][kXyModeVolt][0].pair, 3);
    EXPECT_EQ(v.state.cursors[1][kXyModeTrace][1].position, 17);
    EXPECT_EQ(v.state.cursors[0][kXyModeTrace][1].position, 17);
    EXPECT_EQ(v.state.cursors[1][kXyModeVolt][1].position, -120);

    v.state.cursorMode = {kXyModeTrace, kXyModeTrace};
    v.state.cursors[1][kXyModeTrace][0] = {true, 9, 1};
    // A fresh header without the cursor entries set above, so whatever is found in it was put
    // there by the write-back.
    auto out = Header();
    StoreXyCursorSettingsToHeader(v.state, *out);
    EXPECT_EQ(out->XyCursorMode, kXyModeTrace);
    EXPECT_EQ(out->Cursors[12].Position, 250);
    EXPECT_EQ(out->Cursors[20].Position, 9) << "trace Y A";
    EXPECT_EQ(out->Cursors[19].Position, -120);
}

TEST(XyViewSetup, RangeTextRelativeToTheTrigger)
{
    XyViewState s;
    s.rangeFirst = 2;
    s.rangeLast = 12;
    s.origin = 5;
    s.externalSampling = true;
    // Both ends are counted from the origin: 2 - 5 = -3 and 12 - 5 = 7. The trailing space belongs
    // to the expected text.
    EXPECT_EQ(ComposeXyRangeText(s), "(-3) to (7) ");
}

// ---- Pages of pairs ----

WaveGroup PageOf(int count)
{
    // A page with analog records of channels 4 and 6, one pulse record of channel 2, and pairs
    // whose order key is their index. In layout 5 pair i has graph 10 + i, so a wrong pair or
    // entry shows up in the value read.
    WaveGroup page;
    page.xyPairCount = static_cast<std::uint32_t>(count);
    page.analogCount = 2;
    page.analog[0].channel = 4;
    page.analog[1].channel = 6;
    page.pulseCount = 1;
    page.pulse[0].channel = 2;
    for (int i = 0; i < count; ++i) {
        page.xyPairs[static_cast<std::size_t>(i)].orderKey = i;
        page.xyPairs[static_cast<std::size_t>(i)].graphByLayout[5] = 10 + i;
    }
    return page;
}

TEST(XyPairAccess, PairsBeyondThePageCountGiveTheDefaults)
{
    WaveGroup page = PageOf(2);
    // Pair 2 lies past the page's two pairs but still has storage. It is filled with values other
    // than the defaults, so an accessor that skips the check against xyPairCount gives itself
    // away.
    page.xyPairs[2].show = 1;
    page.xyPairs[2].color = Rgb(5, 5, 5);
    page.xyPairs[2].style = 4;
    page.xyPairs[2].width = 5;
    page.xyPairs[2].graph = 3;
    page.xyPairs[2].xGauge = 0;
    EXPECT_FALSE(IsPairShown(page, 2));
    EXPECT_EQ(GetPairChannel(page, 2, 0), 0);
    EXPECT_EQ(GetPairColor(page, 2), 0u);
    EXPECT_TRUE(GetPairGaugeShown(page, 2, 0));
    EXPECT_TRUE(GetPairGaugeShown(page, 0, 2)) << "an axis other than 0 or 1";
    EXPECT_EQ(GetPairGraph(page, 2), 0);
    EXPECT_EQ(GetPairGraphForLayout(page, 2, 2, 2), 0);
    EXPECT_EQ(GetPairStyle(page, 2), 0);
    EXPECT_EQ(GetPairWidth(page, 2), 1);
    EXPECT_EQ(GetPairWidth(page, -1), 1);
    SetPairColor(page, 2, Rgb(1, 1, 1));
    SetPairShown(page, 16, true);
    EXPECT_EQ(page.xyPairs[2].color, Rgb(5, 5, 5));
}

TEST(XyPairAccess, ChannelKeysStylesAndLayoutGraphs)
{
    WaveGroup page = PageOf(3);
    // The numbers after the pair are axis, unit, channel and kind. The channel key packs them as
    // unit << 24 | kind << 16 | channel, so kind 1 with channel 2 gives 65538.
    SetPairChannel(page, 1, 0, 0, 6, 0);
    SetPairChannel(page, 1, 1, 0, 2, 1);
    EXPECT_EQ(page.xyPairs[1].xRecord, 1) << "analog channel 6 is the page's second analog record";
    EXPECT_EQ(page.xyPairs[1].yRecord, 0);
    EXPECT_EQ(GetPairChannel(page, 1, 0), 6);
    EXPECT_EQ(GetPairChannel(page, 1, 1), (1 << 16) | 2);
    SetPairChannel(page, 1, 0, 2, 6, 0);
    EXPECT_EQ(page.xyPairs[1].xRecord, -1) << "no record of channel 6 of unit 2";
    EXPECT_EQ(GetPairChannel(page, 1, 0), (2 << 24) | 6);
    SetPairStyle(page, 1, 9);
    // Style 10 is refused and the 9 set just before stays.
    SetPairStyle(page, 1, 10);
    EXPECT_EQ(GetPairStyle(page, 1), 9);
    EXPECT_EQ(GetPairGraphForLayout(page, 1, 2, 2), 11);
    // Setting the graph for layout 5 changes the pair's current graph and its entry for that
    // layout together.
    SetPairGraph(page, 1, 3, 5);
    EXPECT_EQ(GetPairGraph(page, 1), 3);
    EXPECT_EQ(GetPairGraphForLayout(page, 1, 2, 2), 3);
}

TEST(XyPairAccess, TopPairIsDrawnLast)
{
    XyViewState state;
    WaveGroup page = PageOf(4);
    EXPECT_FALSE(BringPairToTop(state, page, 0, 4));
    // The top pair takes key 0 and the others move up by one: pairs 0, 1 and 2 go from keys 0, 1,
    // 2 to 1, 2, 3. Sorted by falling key the drawing list is 2, 1, 0, 3.
    ASSERT_TRUE(BringPairToTop(state, page, 0, 3));
    EXPECT_EQ(page.xyPairs[3].orderKey, 0);
    // The others keep their order above it: larger keys first.
    EXPECT_EQ(page.xyPairs[2].orderKey, 3);
    EXPECT_EQ(page.xyPairs[1].orderKey, 2);
    EXPECT_EQ(page.xyPairs[0].orderKey, 1);
    EXPECT_EQ(state.order[0][3].index, 3) << "the last entry of the list is drawn last";
}

TEST(XyPairAccess, DivideLayoutMovesEveryPairToItsGraph)
{
    XyViewState state;
    WaveDisplayRecords records;
    records.Group(0) = PageOf(2);
    // A second, distant group shows that the new layout reaches pages other than the first.
    records.Group(7) = PageOf(1);
    EXPECT_FALSE(SetDivideGraph(state, records, 1, 1, true)) << "the current layout";
    EXPECT_FALSE(SetDivideGraph(state, records, 5, 1, true));
    ASSERT_TRUE(SetDivideGraph(state, records, 2, 2, true));
    EXPECT_EQ(state.layoutIndex, 5);
    EXPECT_EQ(state.graphCount, 4);
    // The 2 by 2 layout has index 5, so each pair takes its entry 5: 10 + 1 = 11 for pair 1 here,
    // and 10 for pair 0 of group 7.
    EXPECT_EQ(records.Group(0).xyPairs[1].graph, 11);
    EXPECT_EQ(records.Group(7).xyPairs[0].graph, 10);
}

}  // namespace
}  // namespace quon::test
