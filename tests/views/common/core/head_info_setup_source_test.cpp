/*
 * Feeds a small header and a hand-filled view state through HeadInfoSetupSource into
 * SetupViewFromHeader and checks where the values land. The results are spread over three outputs:
 * the view state, the display records and the settings. The header and view state are filled
 * completely before the source is built on them, so the whole path is exercised in one call.
 */
#include "views/common/core/head_info_setup_source.h"

#include "formats/wave_head_info.h"

#include <gtest/gtest.h>

#include <memory>

namespace quon {
namespace {

// A format-1 header of 2000 samples with analog slots 0 and 2 and logic unit 1 in graph 0.
std::unique_ptr<CWaveHeadInfo> SmallHeader()
{
    auto h = std::make_unique<CWaveHeadInfo>();
    h->Format = DataFormat1;
    h->Machine = MachineType0;
    h->DataLength = 2000;
    h->SampleCount = 2000;
    h->LayoutSetCount = 1;
    h->LayoutSets[0].AnalogCount = 4;
    for (int ch : {0, 2}) {
        AnalogChInfo& a = h->AnalogCh[static_cast<std::size_t>(ch)];
        a.Saved = 1;
        a.Graph = 0;
        a.DisplayOn = 1;
        a.GraphByLayout[3] = 2;  // graph 2 when the screen holds 4 graphs
        // Slot 0 gets number 10 and slot 2 gets 8, so number order runs against slot order and the
        // draw order key cannot pass by simply following the slots.
        a.ChannelNumber = 10 - ch;
        a.Zoom = 2.0;
        a.Position = 0.5;
        a.LimitsSet = 1;
        a.UpperLimit = 3.0;
        a.ZeroCodeWord = 0x800;
    }
    LogicUnitInfo& u = h->LogicUnit[1];
    u.Saved = 1;
    u.Graph = 0;
    u.RowByLayout[0] = 3;
    u.LogicCh[2].DisplayOn = 1;
    u.LogicCh[2].Color = Rgb(1, 2, 3);
    return h;
}

TEST(HeadInfoSetupSourceTest, ChannelRecordsAndViewStateArea)
{
    auto h = SmallHeader();
    HeadViewState view;
    HeadViewState* v = &view;
    // Cursor entry 2 is expected back as timeCursors[0] and entry 7 as voltCursors[1]; the values
    // are the shown flag, the position and the channel.
    v->Cursors[2] = {1, 150, 0};      // time cursor A
    v->Cursors[7] = {1, -250, 2};     // volt cursor B on slot 2
    // The section runs backwards, from 100 to 50; its start must stay 100 and not become the
    // smaller value.
    v->SectionStart = 100;
    v->SectionEnd = 50;
    v->SettingsLoaded = 1;
    v->WaveGraphCount = 4;
    h->ScreenMode = 0;
    h->Function = FunctionRec;
    h->MaxMinPairs = 1;
    v->Gauges[0].Present = 1;
    v->Gauges[0].Gauges[0].Type = 2;  // detail gauges
    v->Gauges[0].Gauges[0].MultiNum = 4;
    v->Gauges[0].Gauges[0].MultiWidth = 40;

    const HeadInfoSetupSource source(*h, view);
    WaveViewState state;
    WaveDisplayRecords records;
    WaveViewSettings settings;
    SetupViewFromHeader(source, {.restoreGauges = true}, state, records, settings);

    EXPECT_EQ(state.facts.dataCount, 2000u);
    // An index, not a count: 2000 samples end at 1999.
    EXPECT_EQ(state.displayLast, 1999u);
    EXPECT_EQ(state.graphCount, 4);
    EXPECT_EQ(state.volt.logicSize, 0);
    EXPECT_EQ(state.facts.sampleLayout, SampleLayout1);
    EXPECT_EQ(state.time.highest, 7);  // pairs stop at 1 : 1
    EXPECT_TRUE(state.timeCursors[0].shown);
    EXPECT_EQ(state.timeCursors[0].position, 150);
    EXPECT_EQ(state.voltCursors[1].position, -250);
    EXPECT_EQ(state.voltCursors[1].channel, 2);
    EXPECT_EQ(state.sectionStart, 100);
    EXPECT_EQ(settings.gauges[0].type, 2);
    EXPECT_EQ(settings.gauges[0].multiNum, 4);
    EXPECT_EQ(settings.gageMultiWidth, 40);

    const WaveGroup& g = records.Group(0);
    ASSERT_EQ(g.analogCount, 2u);
    // Records are packed: slot 1 is not saved, so slot 2 sits at index 1 and only its channel
    // field tells the slot.
    EXPECT_EQ(g.analog[1].channel, 2);
    EXPECT_EQ(g.analog[1].graph, 2);
    EXPECT_EQ(g.analog[0].drawOrderKey, 1);  // key 10 ranks above 8
    EXPECT_EQ(g.analog[0].zoom, 2.0);
    EXPECT_EQ(g.analog[0].upper[0], 3.0);
    EXPECT_EQ(g.analog[0].variable, 1);
    EXPECT_EQ(g.analog[0].displayValue, 0x800);
    ASSERT_EQ(g.logicCount, 4u);
    const CChDispInfo& bit2 = g.logic[2];
    // A logic unit has four bits, so bit 2 of unit 1 is channel 1 * 4 + 2 = 6.
    EXPECT_EQ(bit2.channel, 6);
    EXPECT_EQ(bit2.show, 1);
    EXPECT_EQ(bit2.color, Rgb(1, 2, 3));
    EXPECT_EQ(bit2.logicDivPosition[0], 3);
}

}  // namespace
}  // namespace quon
