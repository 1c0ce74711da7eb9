/*
 * Checks the writer, the reader and the matching check of the binary file that keeps a recording's
 * view settings, and of its template form. One group of tests builds an image in memory and looks
 * at bytes at fixed offsets; another fills a header, writes it to a scratch folder and reads it
 * into a fresh header, so that a value can only have come through the file. The rest spoil an
 * image, feed an older block layout or make the disk fail, and look at what was applied, what
 * stayed and which messages the user got. The offsets build on each other: a block starts where
 * the lengths before it end, so a changed block size moves the later numbers in several tests.
 */
#include "document/wave_setting_file.h"
#include "support/full_disk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "common/byte_order.h"
#include "document_fixture.h"
#include "support/header_and_view.h"

namespace quon::test {
namespace {

std::unique_ptr<HeaderAndView> NewHeader()
{
    return std::make_unique<HeaderAndView>();
}

// The same object is passed twice because the writer takes the header and the view as separate
// arguments and HeaderAndView serves as both. The file calls in the tests below do the same.
Bytes Image(const HeaderAndView& head, bool isTemplate)
{
    Bytes image(kSettingFileMaxSize);
    const int size = PrepareFileBuffer(head, head, image, isTemplate);
    // The buffer starts at the largest allowed size and is cut to what was written. A negative
    // result becomes 0, so a failed build shows up as an empty image; without the clamp the cast
    // would turn it into a huge size.
    image.resize(static_cast<std::size_t>(std::max(size, 0)));
    return image;
}

// Stream buffer iterators take the bytes raw, whitespace included, where formatted extraction
// would skip it. A file that can't be opened gives an empty result and no error, so callers
// compare contents or sizes.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Expected header of one block: its place in the image, then type, version and length. The length
// counts the 10-byte block header too, so offset plus length is the offset of the next block.
struct BlockAt {
    std::size_t offset;
    int type, version, length;
};

TEST(WaveSettingFile, InitialHeaderImagesHaveTheirBlocksInPlace)
{
    const auto head = NewHeader();
    // Each row can be checked against the one before: 4 + 312 = 316, 316 + 112 = 428, 428 + 52449
    // = 52877, and so on to 105994. The last block, type 255, is a bare header of 10 bytes, which
    // gives the image size of 106004.
    const BlockAt settings[] = {{4, 1, 0, 312},         {316, 2, 1, 112},        {428, 4, 4, 52449},
                                {52877, 5, 5, 27243},   {80120, 6, 5, 17482},    {97602, 10, 5, 8392},
                                {105994, 255, 0, 10}};
    // A template goes from the Base block straight to the type 5 block, whose length is the same
    // 27243 as in a settings file: 316 + 27243 = 27559, and the closing 10 bytes make 27569.
    const BlockAt templ[] = {{4, 1, 0, 312}, {316, 5, 5, 27243}, {27559, 255, 0, 10}};
    struct Kind {
        bool isTemplate;
        std::span<const BlockAt> blocks;
        std::size_t size;
        const char* magic;
    };
    for (const Kind& kind : {Kind{false, settings, 106004, "HPS"}, Kind{true, templ, 27569, "HPT"}}) {
        SCOPED_TRACE(kind.magic);
        const Bytes image = Image(*head, kind.isTemplate);
        ASSERT_EQ(image.size(), kind.size);
        // Four characters are compared, so the terminating zero of the literal counts as the
        // fourth byte of the magic. The first block follows it at offset 4.
        EXPECT_EQ(std::string(image.begin(), image.begin() + 4), std::string(kind.magic, 4));
        for (const BlockAt& b : kind.blocks) {
            SCOPED_TRACE(b.offset);
            EXPECT_EQ(image[b.offset], b.type);
            EXPECT_EQ(image[b.offset + 1], b.version);
            EXPECT_EQ(GetLittleEndianLong(&image[b.offset + 2]), b.length);
            // The last four bytes of the block header are 0 for these blocks; a comment buffer's
            // block keeps its buffer index there.
            EXPECT_EQ(GetLittleEndianLong(&image[b.offset + 6]), 0);
        }
    }
    // The Machine block counts 272 analog channels by the low byte, 16.
    EXPECT_EQ(Image(*head, false)[438], 16);
    // A template's Base block has the two revision bytes and nothing else.
    const Bytes image = Image(*head, true);
    // Offset 14 is the first payload byte of the Base block: 4 bytes of magic plus 10 of block
    // header. The block ends at 316, so the zero check after these two bytes covers the rest of
    // its payload.
    EXPECT_EQ(image[14], 1);
    EXPECT_EQ(image[15], 1);
    EXPECT_TRUE(std::all_of(image.begin() + 16, image.begin() + 316, [](std::uint8_t b) { return b == 0; }));
}

// The view state's records field by field at their places in the file, from the documented layout: gauge
// record 0 in the WaveView block, the first analog entry of the Search block and the first analog and logic
// entries of the Measure block. A round trip alone would not see two fields swapped in reader and writer.
TEST(WaveSettingFile, ViewStateRecordsLieInTheirDocumentedFieldOrder)
{
    const auto head = NewHeader();
    GaugeRecord& rec = head->Gauges[0];
    rec.Present = 1;
    rec.Gauges[0] = {1, 1, 101, 102, 103, 104, 105, 106, 107, 108};
    // The third gauge is set as well as the first, so that the distance between gauges is tested:
    // one takes 2 bytes and 8 integers, 34 bytes in all, which puts this DrawInfo at 1 + 2 * 34 +
    // 30 = 99 in the record.
    rec.Gauges[2].DrawInfo = 109;
    rec.NumberStyle = 110;
    rec.SpareFlag = 1;
    rec.TextColor = 111;
    rec.LineColor = 112;
    head->AnalogSearch[0] = {201, 1, 202, 2.5, 3.5, 4.5, 203, 204, 1};
    head->AnalogCalc[0] = {0, 5.5, 6.5, 301, 302};
    head->LogicCalc[0] = {0, 401, 402};
    const Bytes image = Image(*head, false);
    ASSERT_EQ(image.size(), 106004u);

    // Each start is a block's offset plus its 10-byte header, as in 52877 + 10 = 52887, plus the
    // way into the payload. The measure entries begin after 30 bytes of settings and take 25 bytes
    // each (one byte, two doubles, two integers); the logic entries follow 288 of them.
    constexpr std::size_t gauge = 52887 + 26769, search = 80130, calc = 97612 + 30, logic = calc + 288 * 25;
    const struct {
        std::size_t offset;
        int value;
    } ints[] = {
        {gauge + 3, 101},       {gauge + 7, 102},       {gauge + 11, 103},      {gauge + 15, 104},
        {gauge + 19, 105},      {gauge + 23, 106},      {gauge + 27, 107},      {gauge + 31, 108},
        {gauge + 68 + 31, 109}, {gauge + 103, 110},     {gauge + 108, 111},     {gauge + 112, 112},
        {search, 201},          {search + 5, 202},      {search + 33, 203},     {search + 37, 204},
        {calc + 17, 301},       {calc + 21, 302},       {logic + 1, 401},       {logic + 5, 402},
    };
    // The numbers in the three tables are nearly all different, so a swap of two neighbouring
    // fields changes at least one expectation. The offset is printed on failure because the loops
    // have no trace of their own.
    for (const auto& f : ints)
        EXPECT_EQ(GetLittleEndianLong(&image[f.offset]), f.value) << f.offset;
    // Doubles lie directly behind single bytes, at offsets such as calc + 1, so they are read
    // through the byte-order helper and not through a cast pointer, which could be misaligned.
    const struct {
        std::size_t offset;
        double value;
    } doubles[] = {{search + 9, 2.5}, {search + 17, 3.5}, {search + 25, 4.5}, {calc + 1, 5.5}, {calc + 9, 6.5}};
    for (const auto& f : doubles)
        EXPECT_EQ(GetLittleEndianDouble(&image[f.offset]), f.value) << f.offset;
    const struct {
        std::size_t offset;
        int value;
    } bytes[] = {{gauge, 1},      {gauge + 1, 1}, {gauge + 2, 1}, {gauge + 107, 1}, {search + 4, 1},
                 {search + 41, 1}, {calc, 0},     {logic, 0}};
    for (const auto& f : bytes)
        EXPECT_EQ(image[f.offset], f.value) << f.offset;
}

// A non-empty buffer adds one block of type 8 between the measure block and the end mark. Three
// bytes of comment make 10 + 3 = 13 more bytes in the file, and the end mark moves from 105994 to
// 106007.
TEST(WaveSettingFile, CommentBuffersGetBlocksOfTheirOwn)
{
    const auto head = NewHeader();
    head->SetWaveCommentBuf(1, Bytes{9, 8, 7});
    head->SetWaveCommentBuf(2, Bytes{});  // empty: no block
    const Bytes image = Image(*head, false);
    ASSERT_EQ(image.size(), 106004u + 13u);
    EXPECT_EQ(image[105994], 8);
    EXPECT_EQ(GetLittleEndianLong(&image[105996]), 13);
    // The header's last field tells the reader which buffer the bytes belong to. It is needed
    // because an empty buffer leaves no block, so the position among the blocks doesn't give the
    // index.
    EXPECT_EQ(GetLittleEndianLong(&image[106000]), 1);
    EXPECT_EQ(image[106004], 9);
    EXPECT_EQ(image[106007], 255);
}

// Values in every block, at the far end of each table so that a wrong offset shows.
void FillSettings(HeaderAndView& h)
{
    h.Title = "Run 7";
    h.InPlaceEditText = "edit";
    AnalogChInfo& a = h.AnalogCh[271];
    a.TwoPoint = 1;
    a.ScalingOn = 1;
    a.ScalingRatio = 2.5;
    a.ScalingOffset = -1.25;
    a.ScalingOutput2 = 7.0;
    a.ScalingUnit = "kPa";
    a.Comment = "pressure";
    a.DisplayOn = 1;
    a.Color = 0x00123456;
    a.LineWidth = 3;
    a.GraphByLayout[15] = 9;
    a.ChannelNumber = 12;
    a.SetZoomCode(5);
    a.ChannelSettings[kSettingZeroPosition] = -30;
    a.LimitsSet = 1;
    a.UpperLimit = 5.0;
    a.Position = 0.75;
    a.Vernier = 1.5;
    a.Inverted = 1;
    PulseChInfo& p = h.PulseCh[15];
    p.TwoPointRevolution = 1;
    p.ScalingRatio = 3.0;
    p.ScalingUnit = "rpm";
    p.Comment = "shaft";
    p.Color = 0x00654321;
    p.Zoom = 4.0;
    h.LogicUnit[31].LogicCh[3].Comment = "door";
    h.LogicUnit[31].LogicCh[3].DisplayOn = 1;
    h.LogicUnit[31].LogicCh[3].Color = 0x00ABCDEF;
    h.LogicUnit[31].RowByLayout[15] = 6;
    h.WaveGraphCount = 4;
    h.WaveScrollPosition = 1234;
    h.WaveFirstSample = 10;
    h.WaveLastSample = 900;
    h.XyGraphLayout = 3;
    h.DisplayRangeFirst = 5;
    h.DisplayRangeLast = 50;
    h.XyCursorMode = 1;
    h.Cursors[47] = {1, -77, 66};
    h.SectionStart = 11;
    h.SectionEnd = 22;
    h.SearchPoint = 33;
    h.ScreenMode = 2;
    h.XyPairs[0][15].Show = 1;
    h.XyPairs[0][15].YKind = 1;
    h.XyPairs[0][15].YChannel = 14;
    h.XyPairs[0][15].DrawSetting = 4;
    h.XyPairs[0][15].LineWidth = 2;
    h.XyPairs[0][15].PairIndex = 3;
    // The file keeps a pair's show byte only, not its gauge bytes.
    h.XyPairs[0][15].XGauge = 0;
    h.Gauges[3].Present = 1;
    h.Gauges[3].Gauges[2].DrawInfo = 99;
    h.Gauges[3].LineColor = -5;
    h.LogicSearch[127].Lower = 0.125;
    h.LogicSearch[127].Armed = 1;
    h.PulseCalc[15].RiseFallPercent = 20.0;
    h.LogicCalc[127].Filter = 8;
    // The neighbour at index 28 keeps its default of 1. The round trip checks both, so a shift by
    // one entry at the end of this table can't pass unseen.
    h.CalcSettings[29] = 0;
    h.SetWaveCommentBuf(0, Bytes{1, 2, 3});
    h.SetWaveCommentBuf(3, Bytes{4});
}

// The values go from one header to a second, freshly made one, so a field that the writer or the
// reader leaves out shows up as the default instead of the value from FillSettings. A new field in
// the file needs a line in both places.
TEST(WaveSettingFile, WriteThenReadRestoresEveryBlock)
{
    ScratchDir dir;
    RecordingMessages messages;
    const auto written = NewHeader();
    FillSettings(*written);
    ASSERT_TRUE(WriteWaveSettingFile(*written, *written, dir.Path("run_MEM.HPS"), false, messages));

    const auto h = NewHeader();
    ASSERT_TRUE(ReadWaveSettingFile(*h, *h, dir.Path("run_MEM.HPS"), false, messages));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(h->SettingsLoaded, 1);
    EXPECT_EQ(h->Title, "Run 7");
    EXPECT_EQ(h->InPlaceEditText, "edit");
    const AnalogChInfo& a = h->AnalogCh[271];
    EXPECT_EQ(a.TwoPoint, 1);
    EXPECT_EQ(a.ScalingOn, 1);
    EXPECT_EQ(a.ScalingRatio, 2.5);
    EXPECT_EQ(a.ScalingOffset, -1.25);
    EXPECT_EQ(a.ScalingOutput2, 7.0);
    EXPECT_EQ(a.ScalingUnit, "kPa");
    EXPECT_EQ(a.Comment, "pressure");
    EXPECT_EQ(a.DisplayOn, 1);
    EXPECT_EQ(a.Color, 0x00123456u);
    EXPECT_EQ(a.LineWidth, 3);
    EXPECT_EQ(a.GraphByLayout[15], 9);
    EXPECT_EQ(a.ChannelNumber, 12);
    EXPECT_EQ(a.ZoomCode(), 5);
    EXPECT_EQ(a.ChannelSettings[kSettingZeroPosition], -30);
    EXPECT_EQ(a.LimitsSet, 1);
    EXPECT_EQ(a.UpperLimit, 5.0);
    EXPECT_EQ(a.Position, 0.75);
    EXPECT_EQ(a.Vernier, 1.5);
    EXPECT_EQ(a.Inverted, 1);
    const PulseChInfo& p = h->PulseCh[15];
    EXPECT_EQ(p.TwoPointRevolution, 1);
    EXPECT_EQ(p.ScalingRatio, 3.0);
    EXPECT_EQ(p.ScalingUnit, "rpm");
    EXPECT_EQ(p.Comment, "shaft");
    EXPECT_EQ(p.Color, 0x00654321u);
    EXPECT_EQ(p.Zoom, 4.0);
    EXPECT_EQ(h->LogicUnit[31].LogicCh[3].Comment, "door");
    EXPECT_EQ(h->LogicUnit[31].LogicCh[3].DisplayOn, 1);
    EXPECT_EQ(h->LogicUnit[31].LogicCh[3].Color, 0x00ABCDEFu);
    EXPECT_EQ(h->LogicUnit[31].RowByLayout[15], 6);
    EXPECT_EQ(h->WaveGraphCount, 4);
    EXPECT_EQ(h->WaveMagnificationStep, -1);  // "not set" survives
    EXPECT_EQ(h->WaveScrollPosition, 1234);
    EXPECT_EQ(h->WaveFirstSample, 10);
    EXPECT_EQ(h->WaveLastSample, 900);
    EXPECT_EQ(h->XyGraphLayout, 3);
    EXPECT_EQ(h->DisplayRangeFirst, 5);
    EXPECT_EQ(h->DisplayRangeLast, 50);
    EXPECT_EQ(h->XyCursorMode, 1);
    EXPECT_EQ(h->Cursors[47].Shown, 1);
    EXPECT_EQ(h->Cursors[47].Position, -77);
    EXPECT_EQ(h->Cursors[47].ChannelOrPair, 66);
    // FillSettings doesn't touch this cursor, so 400 is the value a fresh header starts with. It
    // shows that writing the last cursor didn't disturb the ones before it.
    EXPECT_EQ(h->Cursors[6].Position, 400);
    EXPECT_EQ(h->SectionStart, 11);
    EXPECT_EQ(h->SectionEnd, 22);
    EXPECT_EQ(h->SearchPoint, 33);
    EXPECT_EQ(h->ScreenMode, 2);
    EXPECT_EQ(h->XyPairs[0][15].Show, 1);
    EXPECT_EQ(h->XyPairs[0][15].YKind, 1);
    EXPECT_EQ(h->XyPairs[0][15].YChannel, 14);
    EXPECT_EQ(h->XyPairs[0][15].DrawSetting, 4);
    EXPECT_EQ(h->XyPairs[0][15].LineWidth, 2);
    EXPECT_EQ(h->XyPairs[0][15].PairIndex, 3);
    // The pair was written with XGauge at 0, yet the fresh header's own 1 is still here after the
    // read, because that byte has no place in the file.
    EXPECT_EQ(h->XyPairs[0][15].XGauge, 1);
    EXPECT_EQ(h->XyLayoutValid, 1);  // a settings file marks its XY layout as valid
    EXPECT_EQ(h->Gauges[3].Present, 1);
    EXPECT_EQ(h->Gauges[3].Gauges[2].DrawInfo, 99);
    EXPECT_EQ(h->Gauges[3].LineColor, -5);
    EXPECT_EQ(h->LogicSearch[127].Lower, 0.125);
    EXPECT_EQ(h->LogicSearch[127].Armed, 1);
    EXPECT_EQ(h->PulseCalc[15].RiseFallPercent, 20.0);
    EXPECT_EQ(h->LogicCalc[127].Filter, 8);
    EXPECT_EQ(h->CalcSettings[29], 0);
    EXPECT_EQ(h->CalcSettings[28], 1);
    EXPECT_EQ(h->GetWaveCommentBuf(0).size(), 3u);
    ASSERT_EQ(h->GetWaveCommentBuf(3).size(), 1u);
    EXPECT_EQ(h->GetWaveCommentBuf(3)[0], 4);
}

// The source header has every setting filled, so what is missing after the read was held back by
// the template form and not merely unset. The two lists below are the contract: what a template
// may change in the receiving header and what it must leave alone.
TEST(WaveSettingFile, TemplateCarriesDisplaySettingsOnly)
{
    ScratchDir dir;
    RecordingMessages messages;
    const auto written = NewHeader();
    FillSettings(*written);
    ASSERT_TRUE(WriteWaveSettingFile(*written, *written, dir.Path("t.HPT"), true, messages));

    const auto h = NewHeader();
    ASSERT_TRUE(ReadWaveSettingFile(*h, *h, dir.Path("t.HPT"), true, messages));
    // Applied: graph count, XY cursor mode, display entries, pairs, gauges, comments.
    EXPECT_EQ(h->WaveGraphCount, 4);
    EXPECT_EQ(h->XyCursorMode, 1);
    EXPECT_EQ(h->AnalogCh[271].Color, 0x00123456u);
    EXPECT_EQ(h->XyPairs[0][15].PairIndex, 3);
    EXPECT_EQ(h->XyGraphLayout, 0);  // a template leaves the XY layout and its mark alone
    EXPECT_EQ(h->XyLayoutValid, 0);
    EXPECT_EQ(h->Gauges[3].LineColor, -5);
    EXPECT_EQ(h->GetWaveCommentBuf(0).size(), 3u);
    EXPECT_EQ(h->SettingsLoaded, 1);
    // Kept: the header's own cursors, ranges, positions, vernier and inversion, and no channel texts.
    const auto fresh = NewHeader();
    EXPECT_EQ(h->Cursors[47].Position, fresh->Cursors[47].Position);
    EXPECT_EQ(h->SectionStart, -1);
    EXPECT_EQ(h->SearchPoint, -1);
    EXPECT_EQ(h->WaveScrollPosition, -1);
    EXPECT_EQ(h->WaveFirstSample, -1);
    EXPECT_EQ(h->XyGraphLayout, 0);
    EXPECT_EQ(h->DisplayRangeLast, -1);
    EXPECT_EQ(h->AnalogCh[271].Vernier, 1.0);
    EXPECT_EQ(h->AnalogCh[271].Inverted, 0);
    EXPECT_EQ(h->AnalogCh[271].Comment, "");
    EXPECT_EQ(h->Title, "");
}

// A mismatch between the file's magic and the kind asked for is not an error: the read returns
// true and the header stays as it was. A caller that must know whether settings arrived has to
// look at SettingsLoaded.
TEST(WaveSettingFile, OtherMagicAppliesNothingButReadsFine)
{
    ScratchDir dir;
    RecordingMessages messages;
    const auto written = NewHeader();
    FillSettings(*written);
    ASSERT_TRUE(WriteWaveSettingFile(*written, *written, dir.Path("a.HPS"), false, messages));
    ASSERT_TRUE(WriteWaveSettingFile(*written, *written, dir.Path("a.HPT"), true, messages));

    const auto h = NewHeader();
    EXPECT_TRUE(ReadWaveSettingFile(*h, *h, dir.Path("a.HPS"), true, messages));
    EXPECT_TRUE(ReadWaveSettingFile(*h, *h, dir.Path("a.HPT"), false, messages));
    EXPECT_EQ(h->WaveGraphCount, 1);
    EXPECT_EQ(h->SettingsLoaded, 0);
    EXPECT_TRUE(h->GetWaveCommentBuf(0).empty());
}

// A damaged file's number that is infinite or not a number reads as 0 wherever the files keep numbers, so
// that no draw meets one (a channel's position became a row); the finite numbers beside it stay as written.
TEST(WaveSettingFile, NumbersThatAreNoNumberReadAsZero)
{
    // The negative forms differ from the positive ones in the sign bit alone, so a test that
    // compares bit patterns with one known value would miss half of them.
    const double noNumbers[] = {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const bool isTemplate : {false, true}) {
        for (const double none : noNumbers) {
            SCOPED_TRACE(testing::Message() << (isTemplate ? "template, " : "settings, ") << none);
            ScratchDir dir;
            RecordingMessages messages;
            const auto written = NewHeader();
            // The filled header supplies the finite neighbours that are expected unchanged further
            // down, such as ScalingOffset at -1.25 next to the spoiled ScalingRatio.
            FillSettings(*written);
            written->AnalogCh[271].Position = none;
            written->AnalogCh[271].UpperLimit = none;
            written->AnalogCh[0].Position = none;
            written->PulseCh[15].Zoom = none;
            written->AnalogCh[271].ScalingRatio = none;
            written->LogicSearch[127].Upper = none;
            written->PulseCalc[15].Level = none;
            const std::string path = dir.Path(isTemplate ? "t.HPT" : "t_MEM.HPS");
            ASSERT_TRUE(WriteWaveSettingFile(*written, *written, path, isTemplate, messages));

            const auto h = NewHeader();
            ASSERT_TRUE(ReadWaveSettingFile(*h, *h, path, isTemplate, messages));
            // A NaN is unequal to every number, itself included, so comparing with 0.0 fails if
            // one gets through.
            EXPECT_EQ(h->AnalogCh[271].Position, 0.0);
            EXPECT_EQ(h->AnalogCh[271].UpperLimit, 0.0);
            EXPECT_EQ(h->AnalogCh[0].Position, 0.0);
            EXPECT_EQ(h->PulseCh[15].Zoom, 0.0);
            // The scaling, search and measure values lie in blocks that a template doesn't have.
            // With a template the fresh header keeps its defaults there, so these expectations
            // hold for a settings file alone.
            if (!isTemplate) {
                EXPECT_EQ(h->AnalogCh[271].ScalingRatio, 0.0);
                EXPECT_EQ(h->LogicSearch[127].Upper, 0.0);
                EXPECT_EQ(h->PulseCalc[15].Level, 0.0);
                EXPECT_EQ(h->AnalogCh[271].ScalingOffset, -1.25);
                EXPECT_EQ(h->LogicSearch[127].Lower, 0.125);
                EXPECT_EQ(h->PulseCalc[15].RiseFallPercent, 20.0);
            }
            EXPECT_EQ(h->AnalogCh[271].Color, 0x00123456u);
        }
    }
}

// Blocks are applied one after another as they are read, with no rollback. What shows how far the
// reader came is therefore the title from the second block and the graph count from the fourth.
TEST(WaveSettingFile, ParsingStopsAtAFaultyBlockKeepingWhatCameBefore)
{
    const auto written = NewHeader();
    FillSettings(*written);
    const Bytes good = Image(*written, false);

    struct Case {
        const char* name;
        std::size_t offset;    // of the block header to spoil
        int type;              // new type, or -1 to keep
        int length;            // new length, or -1 to keep
        bool titleApplied;     // the Foundation block (second) was read
        bool displayApplied;   // the WaveView block (fourth) was read
    };
    // Offset 428 is the header of the third block, between the two that are observed. The length
    // 0x7FFFFFF0 added to 428 exceeds the largest signed 32-bit integer, so a bounds check that
    // sums them in that type would overflow. Type 7 keeps its valid length, so the reader can step
    // over it and still reach the fourth block.
    const Case cases[] = {
        {"unknown type after Foundation", 428, 3, -1, true, false},
        {"type 9", 428, 9, -1, true, false},
        {"end mark first", 4, 0, -1, false, false},
        {"length past the end", 428, -1, 0x7FFFFFF0, true, false},
        {"length shorter than a header", 428, -1, 4, true, false},
        {"payload too short for its version", 316, -1, 60, false, false},
        {"type 7 is skipped", 428, 7, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils its own copy; otherwise the damage of earlier cases would stop the
        // reader before it came to the new one.
        Bytes image = good;
        if (c.type >= 0)
            image[c.offset] = static_cast<std::uint8_t>(c.type);
        if (c.length >= 0)
            PutLittleEndianLong(&image[c.offset + 2], c.length);
        const auto h = NewHeader();
        ExtractFileBuffer(*h, *h, image, false);
        EXPECT_EQ(h->Title == "Run 7", c.titleApplied);
        EXPECT_EQ(h->WaveGraphCount == 4, c.displayApplied);
    }
}

TEST(WaveSettingFile, OlderMachineBlockLayout)
{
    // Version 1: 99-byte analog entries with 8-byte units and 41-byte comments; 16 means 16 channels.
    Bytes payload(static_cast<std::size_t>(SettingPayloadSize(SettingBlockMachine, 1)), 0);
    // The count byte comes first, and the table behind it has room for 272 entries whatever the
    // count says. That is why the logic part further down starts at 1 + 272 * 99 and not at 1 + 16
    // * 99.
    payload[0] = 16;
    // Entry 15 is the last one that a count of 16 covers: 1 + 15 * 99 = 1486. Its unit starts at
    // +50 and takes 8 bytes, its comment starts at +58 and takes 41, which ends the entry at 99.
    const std::size_t entry15 = 1 + 15 * 99;
    payload[entry15 + 1] = 1;
    PutLittleEndianDouble(&payload[entry15 + 2], 4.0);
    std::memcpy(&payload[entry15 + 50], "mmHg", 4);
    std::memcpy(&payload[entry15 + 58], "old comment", 11);
    const std::size_t logic = 1 + 272 * 99;
    payload[logic] = 16;
    // The logic part opens with the number of units and the number of bits per unit. The comments
    // follow without gaps, 41 bytes each, so bit 3 of unit 15 is comment 15 * 4 + 3 = 63. The
    // texts are copied without a terminator and end at the zeros the payload was filled with.
    payload[logic + 1] = 4;
    std::memcpy(&payload[logic + 2 + (15 * 4 + 3) * 41], "old bit", 7);

    const auto h = NewHeader();
    // Channel 16 is the first beyond the count. Its comment must survive, which shows that the
    // reader stops at the count and doesn't overwrite the rest with the empty entries of the
    // table.
    h->AnalogCh[16].Comment = "kept";
    ASSERT_TRUE(ExtractFileMachineBuffer(*h, payload, 1));
    EXPECT_EQ(h->AnalogCh[15].ScalingOn, 1);
    EXPECT_EQ(h->AnalogCh[15].ScalingRatio, 4.0);
    EXPECT_EQ(h->AnalogCh[15].ScalingUnit, "mmHg");
    EXPECT_EQ(h->AnalogCh[15].Comment, "old comment");
    EXPECT_EQ(h->AnalogCh[16].Comment, "kept");
    EXPECT_EQ(h->LogicUnit[15].LogicCh[3].Comment, "old bit");

    // One byte less than the size for this version is enough for a refusal, so the payload length
    // is checked against the whole layout and not just against the entries in use.
    payload.pop_back();
    EXPECT_FALSE(ExtractFileMachineBuffer(*h, payload, 1));
}

// The length follows from both machine and format: MachineType4 keeps 40 characters with
// DataFormat1 but 20 with DataFormat8 and 80 with DataFormat9.
TEST(WaveSettingFile, TitleKeepsTheInstrumentsLength)
{
    const std::string title(100, 'T');
    struct Case {
        int machine, format;
        std::size_t kept;
    };
    for (const Case c : {Case{MachineType4, DataFormat1, 40}, Case{MachineType1, DataFormat1, 24},
                         Case{MachineType4, DataFormat8, 20}, Case{MachineType4, DataFormat9, 80}}) {
        SCOPED_TRACE(c.kept);
        const auto h = NewHeader();
        h->Machine = c.machine;
        h->Format = c.format;
        h->Title = title;
        const Bytes image = Image(*h, false);
        // Clearing the title makes sure that the text compared next came from the image. Machine
        // and Format stay set, so the same limit holds for writing and reading.
        h->Title.clear();
        ExtractFileBuffer(*h, *h, image, false);
        EXPECT_EQ(h->Title, title.substr(0, c.kept));
    }
}

// The settings belong to one recording, and the Base block carries what identifies it: file name,
// data length, file size and trigger date and time. A difference in one of these is enough for a
// refusal, while upper and lower case in the name make none.
TEST(WaveSettingFile, CheckComparesTheBaseBlockWithTheRecording)
{
    ScratchDir dir;
    RecordingMessages messages;
    const auto recording = NewHeader();
    recording->Blocks.Store(BlockGroup::First, 0, BlockBuilder("HW").Cell(7, "26-12-01").Cell(8, "10:20:30"));
    recording->DataLength = 1000;
    recording->FileName = "Run.MEM";
    recording->FileSize = 513000;
    const std::string path = dir.Path("run_MEM.HPS");
    ASSERT_TRUE(WriteWaveSettingFile(*recording, *recording, path, false, messages));

    // A settings file that doesn't exist is accepted, so a recording without stored settings isn't
    // reported as a mismatch.
    EXPECT_TRUE(CheckWaveSettingFile(*recording, dir.Path("none.HPS"), messages));
    EXPECT_TRUE(CheckWaveSettingFile(*recording, path, messages));

    struct Case {
        const char* name;
        std::function<void(CWaveHeadInfo&)> change;
        bool accepted;
    };
    const Case cases[] = {
        {"name in other case", [](CWaveHeadInfo& h) { h.FileName = "RUN.mem"; }, true},
        {"other name", [](CWaveHeadInfo& h) { h.FileName = "Run2.MEM"; }, false},
        {"other length", [](CWaveHeadInfo& h) { h.DataLength = 999; }, false},
        {"other size", [](CWaveHeadInfo& h) { h.FileSize = 513001; }, false},
        {"other trigger",
         [](CWaveHeadInfo& h) { h.Blocks.Store(BlockGroup::First, 0, BlockBuilder("HW").Cell(7, "26-12-02").Cell(8, "10:20:30")); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh copy of the recording and changes one thing, so a refusal
        // can be traced to that change.
        const auto other = std::make_unique<CWaveHeadInfo>(*recording);
        c.change(*other);
        EXPECT_EQ(CheckWaveSettingFile(*other, path, messages), c.accepted);
    }

    // A template, or a file too short to hold the Base block, is no view-settings file.
    ASSERT_TRUE(WriteWaveSettingFile(*recording, *recording, dir.Path("t.HPS"), true, messages));
    EXPECT_FALSE(CheckWaveSettingFile(*recording, dir.Path("t.HPS"), messages));
    Bytes shortFile = ReadAll(path);
    // At 1003 bytes the Base block, which ends at offset 316, is still whole. The file is refused
    // nevertheless, so the check needs more of the file than that block.
    shortFile.resize(1003);
    ASSERT_TRUE(WriteFile(dir.Path("short.HPS"), shortFile));
    EXPECT_FALSE(CheckWaveSettingFile(*recording, dir.Path("short.HPS"), messages));
    EXPECT_TRUE(messages.texts.empty());
}

TEST(WaveSettingFile, FailuresNeverDamageTheFileInPlace)
{
    ScratchDir dir;
    RecordingMessages messages;
    const auto h = NewHeader();
    const std::string path = dir.Path("run_MEM.HPS");
    ASSERT_TRUE(WriteWaveSettingFile(*h, *h, path, false, messages));
    const Bytes before = ReadAll(path);

    // A full disk (a file-size limit fails the write as one does), and an image beyond 1 MiB that cannot be
    // built: the old file stays, no temporary file is left, and the user hears why the settings were not
    // kept (a full disk was dropped without a word).
    {
        // The start value is the opposite of what is expected, so false can only come from the
        // call. The variable sits outside the inner block so that the result is judged after
        // `full` has been destroyed.
        bool written = true;
        {
            const FullDisk full(100);
            ASSERT_TRUE(full.IsSet());
            written = WriteWaveSettingFile(*h, *h, path, false, messages);
        }
        EXPECT_FALSE(written);
    }
    // The buffer alone is as large as the whole file may be, so with the headers and the other
    // blocks around it no image can fit. The writer must notice this before it touches the
    // existing file.
    h->SetWaveCommentBuf(0, Bytes(kSettingFileMaxSize, 1));
    EXPECT_FALSE(WriteWaveSettingFile(*h, *h, path, false, messages));
    EXPECT_EQ(ReadAll(path), before);
    // The folder holds one entry, the settings file itself. A temporary file left by either failed
    // write would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), {}), 1);
    const std::string failed = "Failed to save.\n\n" + path + "\n\n" + std::strerror(EFBIG);
    // Both failures give the same text: a write beyond a file-size limit ends with EFBIG, and the
    // image that can't be built is reported under that code as well.
    EXPECT_EQ(messages.texts, (std::vector<std::string>{failed, failed}));
    messages.texts.clear();

    // A folder that does not exist: the open failure with the path.
    const std::string nowhere = dir.Path("no/such.HPS");
    EXPECT_FALSE(WriteWaveSettingFile(*h, *h, nowhere, false, messages));
    EXPECT_FALSE(ReadWaveSettingFile(*h, *h, nowhere, false, messages));
    // The order of the two calls decides the indexes: the write's message ends with the system's
    // reason, the read's message stops after the path.
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(messages.texts[0], "Failed to open the file.\n\n" + nowhere + "\n\n" + std::strerror(ENOENT));
    EXPECT_EQ(messages.texts[1], "Failed to open the file.\n\n" + nowhere);

    // An empty file reads as nothing, quietly.
    ASSERT_TRUE(WriteFile(dir.Path("empty.HPS"), {}));
    EXPECT_FALSE(ReadWaveSettingFile(*h, *h, dir.Path("empty.HPS"), false, messages));
    // The count is still 2 from the folder case, so the empty file added no message although the
    // read returned false.
    EXPECT_EQ(messages.texts.size(), 2u);
}

}  // namespace
}  // namespace quon::test
