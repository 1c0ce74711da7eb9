// The view's state written into the recording's header and taken back by the set-up, field by field; the
// section setter, the status bar's range text and the calculation settings the view keeps.
#include "views/common/core/wave_header_store.h"

#include "formats/wave_head_info.h"
#include "resources/string_table.h"
#include "support/header_and_view.h"
#include "support/recording_messages.h"
#include "views/common/core/head_info_setup_source.h"
#include "views/wave/core/wave_calc_settings.h"
#include "views/common/core/wave_view_setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace quon {
namespace {

// 2000 samples; analog slots 0 and 2 in group 0, slot 3 in group 5, logic unit 1 in group 0.
std::unique_ptr<test::HeaderAndView> SmallHeader()
{
    // The header and the view data written beside it live in one object, which is why the tests
    // pass the same object twice.
    auto h = std::make_unique<test::HeaderAndView>();
    h->Format = DataFormat1;
    h->Machine = MachineType0;
    h->DataLength = 2000;
    h->SampleCount = 2000;
    h->LayoutSetCount = 1;
    h->LayoutSets[0].AnalogCount = 4;
    // Slot 1 is left unsaved so that record numbers and slot numbers differ: the records skip it,
    // and slot 2 becomes analog record 1 of group 0. The channel numbers 10, 8 and 7 run against
    // the slot order, so mixing up slot and channel number would show.
    for (int ch : {0, 2, 3}) {
        AnalogChInfo& a = h->AnalogCh[static_cast<std::size_t>(ch)];
        a.Saved = 1;
        a.Graph = ch == 3 ? 5 : 0;
        a.DisplayOn = 1;
        a.ChannelNumber = 10 - ch;
    }
    // One saved unit gives four logic records, one for each bit.
    LogicUnitInfo& u = h->LogicUnit[1];
    u.Saved = 1;
    u.Graph = 0;
    return h;
}

// The three parts that one set-up call fills together; the store functions later take them back as
// a set.
struct View {
    WaveViewState state;
    WaveDisplayRecords records;
    WaveViewSettings settings;
};

// Runs the same set-up for the first view and for the one read back, so a difference between them
// comes from what the header carried. Gauge restoring is switched on because the round trip
// compares gauge fields too.
std::unique_ptr<View> SetUpFrom(const test::HeaderAndView& header)
{
    auto v = std::make_unique<View>();
    const HeadInfoSetupSource source(header, header);
    SetupViewFromHeader(source, {.restoreGauges = true}, v->state, v->records, v->settings);
    return v;
}

// Sets up a view, changes it, stores it into the header and sets up a second view from that
// header. The changed values differ from field to field in most places, so that a value stored in
// the wrong field is noticed on the way back.
TEST(WaveHeaderStoreTest, ViewStateGoesIntoTheHeaderAndComesBackFieldByField)
{
    auto header = SmallHeader();
    auto view = SetUpFrom(*header);
    ASSERT_EQ(view->records.Group(0).analogCount, 2u);
    ASSERT_EQ(view->records.Group(5).analogCount, 1u);
    ASSERT_EQ(view->records.Group(0).logicCount, 4u);

    // View block, gauges, cursors and logic size.
    view->state.graphCount = 4;
    // The positions set here all lie inside the 2000 samples, and the cursors, section and search
    // point also lie inside the displayed range 100 to 1800.
    view->state.time.step = 2;
    view->state.scrollPosition = 333;
    view->state.SetDisplayRange(100, 1800);
    view->state.timeCursors = {WaveCursor{true, 150, 0}, WaveCursor{false, 1700, 0}};
    // Both voltage cursors name channel 2, and one position is negative, so the sign has to
    // survive the header as well.
    view->state.voltCursors = {WaveCursor{true, 250, 2}, WaveCursor{true, -300, 2}};
    view->state.sectionStart = 200;
    view->state.sectionEnd = 900;
    view->state.searchPoint = 444;
    view->state.volt.logicSize = 2;
    view->state.gaugeBandWidth = 77;
    GaugeSet& gauge = view->settings.gauges[0];
    gauge = {.multiNum = 5, .type = 3, .drawInfo = 6, .bandShown = false, .mode = 2};
    view->settings.gageZeroPosY = true;
    view->settings.gageMultiWidth = 44;
    view->settings.gageNumStyle = 1;
    view->settings.gageTextColor = Rgb(1, 2, 3);
    view->settings.gageLineColor = Rgb(4, 5, 6);

    // One analog record of group 0, the analog record of group 5 and a logic bit.
    CChDispInfo& a = view->records.Group(0).analog[1];
    a.show = 0;
    a.gauge = 1;
    a.color = Rgb(10, 20, 30);
    a.lineWidth = 3;
    a.zoomIndex = 5;
    a.positionPercent = 30;
    a.zoom = 4.0;
    a.position = -1.5;
    a.variable = 1;
    a.upper[0] = 7.0;
    a.lower[0] = -7.0;
    a.variableZoom = 0.25;
    a.variablePosition = 0.75;
    // An entry for a layout that is not current. It must come back as 3, untouched by the current
    // graph set below.
    a.divGraph[5] = 3;
    a.graph = 2;  // the current graph of graph count 4
    CChDispInfo& other = view->records.Group(5).analog[0];
    other.color = Rgb(99, 98, 97);
    CChDispInfo& bit = view->records.Group(0).logic[2];
    bit.show = 1;
    bit.color = Rgb(7, 8, 9);
    bit.logicPosition = 6;
    bit.divGraph[1] = 1;
    bit.graph = 3;
    view->records.Group(0).logic[3].graph = 3;  // every bit writes the unit; the last bit's values remain
    view->records.Group(0).logic[3].logicPosition = 6;

    // The settings go in first and the cursors through a call of their own; both are needed before
    // the header can give the whole view back.
    StoreViewSettingsToHeader(view->state, view->settings, view->records, *header, *header);
    StoreCursorsToHeader(view->state, *header);

    EXPECT_EQ(header->SettingsLoaded, 0) << "only a file marks the view block valid";
    EXPECT_EQ(header->Gauges[0].Present, 1);
    EXPECT_EQ(header->ScreenMode, 2);
    // Reading the header directly proves that the record went back to its own slot. The variable
    // zoom and position are checked here under their header names, and the graph for a count of 4
    // sits at index 3.
    const AnalogChInfo& slot2 = header->AnalogCh[2];
    EXPECT_EQ(slot2.LimitZoom, 0.25);
    EXPECT_EQ(slot2.LimitPosition, 0.75);
    EXPECT_EQ(slot2.GraphByLayout[3], 2);
    EXPECT_EQ(header->AnalogCh[3].Color, Rgb(99, 98, 97)) << "records of every group are written";
    EXPECT_EQ(header->Cursors[kHeaderTimeCursorEntry].ChannelOrPair, 0);

    // Storing leaves the flag at 0, so the test raises it by hand before the second set-up, which
    // is to take the stored view block.
    header->SettingsLoaded = 1;  // as a settings file would leave it
    auto back = SetUpFrom(*header);
    EXPECT_EQ(back->state.graphCount, 4);
    EXPECT_EQ(back->state.time.step, 2);
    EXPECT_EQ(back->state.scrollPosition, 333);
    EXPECT_EQ(back->state.displayFirst, 100u);
    EXPECT_EQ(back->state.displayLast, 1800u);
    EXPECT_EQ(back->state.volt.logicSize, 2);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const auto i = static_cast<std::size_t>(c);
        EXPECT_EQ(back->state.timeCursors[i].shown, view->state.timeCursors[i].shown);
        EXPECT_EQ(back->state.timeCursors[i].position, view->state.timeCursors[i].position);
        EXPECT_EQ(back->state.voltCursors[i].shown, view->state.voltCursors[i].shown);
        EXPECT_EQ(back->state.voltCursors[i].position, view->state.voltCursors[i].position);
        EXPECT_EQ(back->state.voltCursors[i].channel, view->state.voltCursors[i].channel);
    }
    EXPECT_EQ(back->state.sectionStart, 200);
    EXPECT_EQ(back->state.sectionEnd, 900);
    EXPECT_EQ(back->state.searchPoint, 444);
    const GaugeSet& g = back->settings.gauges[0];
    EXPECT_EQ(g.type, 3);
    EXPECT_EQ(g.mode, 2);
    EXPECT_EQ(g.multiNum, 5);
    EXPECT_EQ(g.drawInfo, 6);
    EXPECT_FALSE(g.bandShown);
    EXPECT_TRUE(back->settings.gageZeroPosY);
    EXPECT_EQ(back->settings.gageMultiWidth, 44);
    EXPECT_EQ(back->state.gaugeBandWidth, 77);
    EXPECT_EQ(back->settings.gageNumStyle, 1);
    EXPECT_EQ(back->settings.gageTextColor, Rgb(1, 2, 3));
    EXPECT_EQ(back->settings.gageLineColor, Rgb(4, 5, 6));

    // The record is still number 1 of group 0 although its graph is now 2: the graph chosen for a
    // layout is kept apart from the group a channel belongs to.
    const CChDispInfo& b = back->records.Group(0).analog[1];
    EXPECT_EQ(b.show, 0);
    EXPECT_EQ(b.gauge, 1);
    EXPECT_EQ(b.color, Rgb(10, 20, 30));
    EXPECT_EQ(b.lineWidth, 3);
    EXPECT_EQ(b.zoomIndex, 5);
    EXPECT_EQ(b.positionPercent, 30);
    EXPECT_EQ(b.zoom, 4.0);
    EXPECT_EQ(b.position, -1.5);
    EXPECT_EQ(b.variable, 1);
    EXPECT_EQ(b.upper[0], 7.0);
    EXPECT_EQ(b.lower[0], -7.0);
    EXPECT_EQ(b.divGraph[5], 3);
    EXPECT_EQ(b.graph, 2);
    // The test never sets this key. The second set-up has to arrive at the same value as the
    // first, or the drawing order would change after a round trip.
    EXPECT_EQ(b.drawOrderKey, view->records.Group(0).analog[1].drawOrderKey);
    EXPECT_EQ(back->records.Group(5).analog[0].color, Rgb(99, 98, 97));
    // Show and colour are kept for this bit alone, while graph and position are shared by the
    // unit. They match only because bit 3 was given the same 3 and 6 above.
    const CChDispInfo& l = back->records.Group(0).logic[2];
    EXPECT_EQ(l.show, 1);
    EXPECT_EQ(l.color, Rgb(7, 8, 9));
    EXPECT_EQ(l.graph, 3);
    EXPECT_EQ(l.logicPosition, 6);
}

TEST(WaveHeaderStoreTest, SaveRangeIsTheSectionOnlyWhileItsMarkersAreShown)
{
    auto header = SmallHeader();
    WaveViewState state;
    state.displayFirst = 100;
    state.displayLast = 1500;
    state.sectionStart = 300;
    state.sectionEnd = 700;
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        // Both passes use one header, so the second must replace the stored 300 to 700 with the
        // displayed 100 to 1500. The result is read back through the header's own getter.
        StoreSaveRangeToHeader(state, shown, header->DataLength, *header);
        std::uint32_t first = 0, last = 0;
        header->GetDisplayRange(header->DataLength, first, last);
        EXPECT_EQ(first, shown ? 300u : 100u);
        EXPECT_EQ(last, shown ? 700u : 1500u);
    }
}

TEST(WaveHeaderStoreTest, SectionIsOrderedAndKeptInsideTheDisplayedRange)
{
    const struct {
        std::uint32_t first, last, start, end;
        std::int64_t wantStart, wantEnd;
    } cases[] = {
        {0, 1999, 900, 100, 100, 900},
        {200, 800, 900, 100, 200, 800},
        {200, 800, 300, 1000, 300, 800},
        {200, 800, 100, 500, 200, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " in " << c.first << ".." << c.last);
        WaveViewState state;
        state.displayFirst = c.first;
        state.displayLast = c.last;
        // The ends are put in order and then cut to the displayed range. For 900 and 100 within
        // 200 to 800 the order becomes 100 to 900, and the cut gives 200 to 800.
        SetSectionRange(state, c.start, c.end);
        EXPECT_EQ(state.sectionStart, c.wantStart);
        EXPECT_EQ(state.sectionEnd, c.wantEnd);
    }
}

TEST(WaveHeaderStoreTest, RangeTextOfAnExternallySampledRecording)
{
    WaveViewState state;
    state.facts.externalSampling = true;
    state.facts.startTrigger = 100;
    state.displayFirst = 0;
    state.displayLast = 499;
    // With external sampling the text counts samples from the trigger: 0 - 100 = -100 and 499 -
    // 100 = 399. The 0.001 does not scale them, and the trailing space belongs to the expected
    // text.
    EXPECT_EQ(ComposeRangeText(state, 0.001), "(-100) to (399) ");
}

// ---------------------------------------------------------------------------------------------------------
// Calculation settings

class CalcSettingsFileTest : public testing::Test {
protected:
    // One file per test process: the tests of this fixture run side by side under ctest.
    void SetUp() override
    {
        // The test name also keeps tests apart when they run in one process.
        path = testing::TempDir() + "/calc_settings_test_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + ".cal";
    }
    void TearDown() override { std::remove(path.c_str()); }
    void Write(const std::vector<std::uint8_t>& bytes)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and a load that follows sees all the bytes. An existing file is replaced.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    // A version-0 file: tag, version, 19 item flags, 32 analog records of 40 bytes, 32 logic records of 16.
    static std::vector<std::uint8_t> Version0(int level)
    {
        // Everything starts as zero, so the version, the item flags and the logic records need no
        // further writing.
        std::vector<std::uint8_t> bytes(kCalcSetFileSize[0], 0);
        std::copy(kCalcSetMagic, kCalcSetMagic + kCalcSetMagicSize, bytes.begin());
        // The analog records follow the tag, 4 bytes of version and 19 flags of 4 bytes, which
        // make 76.
        const std::size_t analog = kCalcSetMagicSize + 4 + 76;
        for (int i = 0; i < 32; ++i) {
            const std::size_t at = analog + static_cast<std::size_t>(i) * kCalcChannelRecordSize;
            bytes[at] = static_cast<std::uint8_t>(i);
            const double value = level;
            // The level is a double at byte 8 of its record. It is copied bytewise because that
            // place in the buffer need not be aligned for a double.
            std::memcpy(&bytes[at + 8], &value, sizeof value);
        }
        return bytes;
    }
    std::string path;
    test::RecordingMessages messages;
};

TEST_F(CalcSettingsFileTest, Version0FillsOnlyItsOwnEntries)
{
    Write(Version0(5));
    CalcSettings settings;
    // Entries beyond the 32 channels of such a file, and a pulse entry, which it does not hold at
    // all, get a value of 9 that the load must leave alone.
    settings.Analog[40].Level = 9.0;
    settings.Logic[40].Filter = 9;
    settings.Pulse[0].Level = 9.0;
    ASSERT_TRUE(LoadCalcSettingsFile(settings, path, messages));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(settings.Analog[31].Level, 5.0);
    EXPECT_EQ(settings.Analog[40].Level, 9.0);
    EXPECT_EQ(settings.Logic[40].Filter, 9);
    EXPECT_EQ(settings.Pulse[0].Level, 9.0);
    EXPECT_EQ(settings.ItemFlags[0], 0);
}

TEST_F(CalcSettingsFileTest, RefusedFilesAreReportedAndChangeNothing)
{
    std::vector<std::uint8_t> badTag = Version0(5);
    badTag[0] = 'X';
    std::vector<std::uint8_t> badVersion = Version0(5);
    badVersion[kCalcSetMagicSize + 3] = 0x80;  // negative, above 2 unsigned
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool missing;
        std::string message;
    } cases[] = {
        {"missing", {}, true, kCalcSetFileMissingText},
        {"tag", badTag, false, LoadString(IDS_CALCSET_LOAD_FAILED)},
        {"version", badVersion, false, LoadString(IDS_CALCSET_LOAD_FAILED)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case expects exactly one message, so those of the case before are dropped, and so
        // is its file, which would otherwise make the missing case find something to read.
        messages.texts.clear();
        std::remove(path.c_str());
        if (!c.missing)
            Write(c.bytes);
        CalcSettings settings;
        // A copy taken before the load lets the whole structure be compared, so even a partly
        // applied file would fail the test.
        const CalcSettings before = settings;
        EXPECT_FALSE(LoadCalcSettingsFile(settings, path, messages));
        EXPECT_TRUE(settings == before);
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], c.message);
    }
}

TEST_F(CalcSettingsFileTest, AFileThatEndsEarlyIsReadAsFarAsItGoes)
{
    std::vector<std::uint8_t> bytes = Version0(5);
    // Leaves two whole analog records and 7 bytes of the third. The third level starts at byte 8
    // and is cut off, so entry 2 keeps 0.0 while the load still succeeds.
    bytes.resize(kCalcSetMagicSize + 4 + 76 + 2 * kCalcChannelRecordSize + 7);
    Write(bytes);
    CalcSettings settings;
    EXPECT_TRUE(LoadCalcSettingsFile(settings, path, messages));
    EXPECT_EQ(settings.Analog[1].Level, 5.0);
    EXPECT_EQ(settings.Analog[2].Level, 0.0);
}

TEST(WaveCalcSettingsTest, HeaderCopyGivesTheItemsAndEveryChannel)
{
    auto header = SmallHeader();
    header->CalcSettings[18] = 0;
    header->CalcSettings[3] = 1;
    // High indexes show that the copy reaches far past the 32 channels of a version-0 file. The
    // values are the calculate switch, level, rise and fall percent, slope and filter; logic has
    // only the switch, slope and filter.
    header->AnalogCalc[271] = {0, 2.5, 20.0, 1, 8};
    header->PulseCalc[15] = {1, -1.0, 30.0, 0, 2};
    header->LogicCalc[127] = {0, 1, 4};
    CalcSettings settings;
    TakeCalcSettingsFromHeader(*header, settings);
    EXPECT_EQ(settings.ItemFlags[18], 0);
    EXPECT_EQ(settings.ItemFlags[3], 1);
    const CalcChannelSetting& a = settings.Analog[271];
    // The channel number is not among the values put into the header above; it matches the index
    // of the entry.
    EXPECT_EQ(a.Channel, 271);
    EXPECT_EQ(a.Level, 2.5);
    EXPECT_EQ(a.RiseFallPercent, 20.0);
    EXPECT_EQ(a.Slope, 1);
    EXPECT_EQ(a.Filter, 8);
    EXPECT_EQ(a.Calculate, 0);
    EXPECT_EQ(settings.Pulse[15].Level, -1.0);
    EXPECT_EQ(settings.Pulse[15].Calculate, 1);
    const CalcLogicSetting& l = settings.Logic[127];
    EXPECT_EQ(l.Channel, 127);
    EXPECT_EQ(l.Slope, 1);
    EXPECT_EQ(l.Filter, 4);
    EXPECT_EQ(l.Calculate, 0);
}

}  // namespace
}  // namespace quon
