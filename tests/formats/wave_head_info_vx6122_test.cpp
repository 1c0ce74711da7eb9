// Recordings of data format 14: the GPS record and its sentences, the unit slots, loading and the
// in-place rewrite. Expected values are worked out by hand from the layouts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "formats/gps_data.h"
#include "formats/header_rewriter.h"
#include "formats/wave_head_info.h"
#include "header_test_support.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

// Eight big-endian words.
std::array<std::uint8_t, 32> GpsRecord(std::array<std::uint32_t, 8> words)
{
    std::array<std::uint8_t, 32> record{};
    // Word i starts at byte 4 * i, so word 7 fills bytes 28 to 31.
    for (std::size_t i = 0; i < words.size(); ++i)
        PutBigEndianLong(record.data() + 4 * i, words[i]);
    return record;
}

// 35.5 N, 139.25 E, 123.4 m, course 123.45, 55.56 km/h, HDOP 1.2, geoid 36.7 m, 8 satellites, fix 1,
// course and speed valid, time bit set.
constexpr std::array<std::uint32_t, 8> kFix = {0x821DAFE0, 0x884CC950, 0x800004D2, 12345, 5556, 0, 0xF0500C, 0x8D22016F};

TEST(GpsData, DecodesTheRecordsFields)
{
    // Latitude is stored in millionths of a degree with 0x80000000 as zero. The geoid height is
    // stored in tenths of a metre with 131072 as zero, so raw 0 means -13107.2. Speed is in
    // hundredths of km/h: 1852 is 18.52 km/h, or 10 knots. The geoid rows keep bit 24 set, which
    // marks course and speed as valid.
    const struct {
        const char* what;
        std::size_t word;
        std::uint32_t value;
        double CGpsData::*field;
        double expected;
    } cases[] = {
        {"latitude zero", 0, 0x80000000u, &CGpsData::Latitude, 0.0},
        {"latitude one step below zero", 0, 0x7FFFFFFFu, &CGpsData::Latitude, -0.000001},
        {"geoid bits 0", 7, 0x01000000u, &CGpsData::GeoidSeparation, -13107.2},
        {"geoid bits 131072", 7, 0x01000000u | 131072u, &CGpsData::GeoidSeparation, 0.0},
        {"speed in knots", 4, 1852, &CGpsData::SpeedKnots, 10.0},
    };
    for (const auto& c : cases) {
        // A fresh copy of the reference record with one word replaced, so each case varies a
        // single field.
        auto words = kFix;
        words[c.word] = c.value;
        CGpsData gps;
        ASSERT_TRUE(gps.DecodeGpsRecord(GpsRecord(words)));
        EXPECT_NEAR(gps.*c.field, c.expected, 1e-9) << c.what;
    }
    CGpsData gps;
    const auto record = GpsRecord(kFix);
    // One byte short of the 32 needed: decoding fails and the latitude keeps its initial 0.0.
    EXPECT_FALSE(gps.DecodeGpsRecord(std::span(record).first(31)));
    EXPECT_EQ(gps.Latitude, 0.0);
}

TEST(GpsData, SentencesOfAFixMatchTheirHandWrittenText)
{
    CGpsData gps;
    ASSERT_TRUE(gps.DecodeGpsRecord(GpsRecord(kFix)));
    gps.SetUtcTime(DateTime::FromParts(2024, 5, 17, 10, 20, 30), 1.25, 0);
    // The time is 10:20:30 plus 1.25 s. NMEA writes degrees and minutes together, so 35.5 becomes
    // 3530.0000 and 139.25 becomes 13915.0000. The altitude field is the sum of altitude and geoid
    // height: 123.4 + 36.7 = 160.1.
    EXPECT_EQ(gps.MakeNmeaGGA(), "$GPGGA,102031.250,3530.0000,N,13915.0000,E,1,08,01.2,00160.1,M,0036.7,M,000.0,0000*41");
    // 55.56 km/h / 1.852 = 30.00 knots, and the date is written day, month, year.
    EXPECT_EQ(gps.MakeNmeaRMC(), "$GPRMC,102031.250,A,3530.0000,N,13915.0000,E,0030.00,123.45,170524,,*38");
    EXPECT_EQ(gps.MakeNmeaVTG(), "$GPVTG,123.45,T,,M,0030.00,N,0055.56,K*51");
}

TEST(GpsData, InvalidCourseAndSpeedAndHemispheresFromTheFlags)
{
    auto words = kFix;
    // Bit 24 is the validity flag for course and speed. Without it the sentences carry runs of
    // nines in place of the numbers, and RMC reports status V instead of A.
    words[7] &= ~(1u << 24);
    // -35.5 degrees with the south flag clear: the letter follows the flag, not the sign.
    words[0] = 0x80000000u - 35500000u;
    CGpsData gps;
    ASSERT_TRUE(gps.DecodeGpsRecord(GpsRecord(words)));
    EXPECT_EQ(gps.MakeNmeaVTG(), "$GPVTG,999.99,T,,M,9999.99,N,9999.99,K*59");
    const std::string rmc = gps.MakeNmeaRMC();
    // No time was set on this object, so the comparison covers the middle of the sentence and
    // leaves out the time and date.
    EXPECT_NE(rmc.find(",V,3530.0000,N,13915.0000,E,9999.99,999.99,"), std::string::npos) << rmc;
}

TEST(GpsData, UtcTimeOfANegativeOffsetIsTheSecondBefore)
{
    CGpsData gps;
    // 30 s minus 0.25 s is 29.750 s, so the second has to borrow and the milliseconds stay
    // positive.
    gps.SetUtcTime(DateTime::FromParts(2024, 5, 17, 10, 20, 30), -0.25, 0);
    EXPECT_EQ(gps.Second, 29);
    EXPECT_EQ(gps.Millisecond, 750);
    // The minutes of the time-zone bias move the hour; a fraction of 0.9999999 stays within its second.
    gps.SetUtcTime(DateTime::FromParts(2024, 5, 17, 10, 20, 30), 0.9999999, -540);
    // A bias of -540 minutes is nine hours back: 10 becomes 1.
    EXPECT_EQ(gps.Hour, 1);
    EXPECT_EQ(gps.Second, 30);
    // Milliseconds are cut off, not rounded; rounding 999.9999 would give 1000 and spill into the
    // next second.
    EXPECT_EQ(gps.Millisecond, 999);
}

TEST(GpsData, ChecksumIsTheXorBetweenDollarAndStar)
{
    // Without a leading dollar sign the checksum is 0, whatever follows.
    EXPECT_EQ(NmeaChecksum("GPVTG,1*"), 0);
    EXPECT_EQ(NmeaChecksum("$*"), 0);
    EXPECT_EQ(NmeaChecksum(""), 0);
    // Characters after the star do not count: 0x41 ^ 0x42 = 3. Without a star, as in the next
    // line, the run goes to the end of the text.
    EXPECT_EQ(NmeaChecksum("$AB*FF"), 'A' ^ 'B');
    EXPECT_EQ(NmeaChecksum("$AB"), 'A' ^ 'B');
}

TEST(Format14UnitSlots, DecodeTheSlotTexts)
{
    RecordingVX6122 spec;
    spec.unitSlots = {UnitSlotText('A', '2', 1, 3, 12), UnitSlotText('G', ' ', 0, 8, 20), "0A 001   05", ""};
    const auto h = LoadRecordingHeader(MakeVX6122(spec).Build());
    ASSERT_EQ(h->LoadStatus, 1);
    // Starting at -1, a value no successful decode here returns, shows that the call really wrote
    // each result.
    int kind = -1, unit = -1, channel = -1, place = -1;
    ASSERT_TRUE(h->DecodeUnitSlot(0, kind, unit, channel, place));
    // The letter A with suffix 2 decodes as kind 2; the other three numbers come back as they were
    // given to UnitSlotText.
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(place, 12);
    ASSERT_TRUE(h->DecodeUnitSlot(1, kind, unit, channel, place));
    EXPECT_EQ(kind, 8);
    EXPECT_EQ(channel, 6);  // the GPS unit's channels count from 2
    EXPECT_FALSE(h->DecodeUnitSlot(2, kind, unit, channel, place)) << "no unit fitted";
    EXPECT_FALSE(h->DecodeUnitSlot(3, kind, unit, channel, place)) << "empty cell";
    EXPECT_FALSE(h->DecodeUnitSlot(30, kind, unit, channel, place)) << "no second block";
    EXPECT_FALSE(h->DecodeUnitSlot(-1, kind, unit, channel, place));
}

// Regression: a graph cell past an int ("G-2147483648") gave the channel graph 2147483647, on which a view's
// row label overflowed and its drawing indexed. A graph the screen does not have leaves the channel in the
// screen's own place for it.
TEST(Format14Loader, AGraphCellOutsideTheScreensGraphsIsNotTaken)
{
    // A cell number n means graph n - 1, so G-2 gives 1. On this two-graph screen 0, 3 and 16 fall
    // outside and leave 0. The last value is 2^32 + 2, which would pass for a valid 2 if it were
    // cut to 32 bits.
    const struct {
        const char* cell;
        int graph;
    } cases[] = {{"G-2", 1}, {"G-1", 0}, {"G-3", 0}, {"G-16", 0}, {"G-0", 0}, {"G-2147483648", 0}, {"G-4294967298", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        RecordingVX6122 spec;
        spec.screen = "TY2";
        RecordingBuilder rec = MakeVX6122(spec);
        // Changes the first HC block, which describes analog channel 0, before the file bytes are
        // built.
        rec.Block(rec.IndexOf("HC")).Cell(31, c.cell);
        const auto h = LoadRecordingHeader(rec.Build());
        ASSERT_EQ(h->LoadStatus, 1);
        // Checked first because the number of graphs on the screen is what makes G-2 acceptable
        // and G-3 not.
        ASSERT_EQ(h->GetWaveDivideNum(0), 2);
        EXPECT_EQ(h->AnalogCh[0].GraphByLayout[1], c.graph);
    }
}

TEST(Format14Loader, PlacesTheItemsOfTheUnitSlots)
{
    RecordingVX6122 spec;
    spec.analogMap = "11";
    // The last argument is a place counted in two-byte words, so the byte position is twice that:
    // place 5 becomes byte 10 and place 10 becomes byte 20.
    spec.unitSlots = {UnitSlotText('A', ' ', 0, 0, 0), UnitSlotText('A', '2', 0, 1, 1), UnitSlotText('I', ' ', 0, 0, 3),
                  UnitSlotText('P', ' ', 0, 1, 4), UnitSlotText('G', ' ', 0, 8, 5), UnitSlotText('G', ' ', 0, 3, 7),
                  UnitSlotText('S', ' ', 0, 2, 9), UnitSlotText('W', ' ', 1, 1, 10),
                  // Out of their tables: analog 15 x 9 + 99, a calculation channel 9.
                  UnitSlotText('A', ' ', 9, 99, 11), UnitSlotText('S', ' ', 0, 9, 11)};
    // Twelve words of two bytes, so place 11, used by the entries outside their tables, is still
    // inside the record.
    spec.recordSize = 24;
    const auto h = LoadRecordingHeader(MakeVX6122(spec).Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->RecordSize[0], 24);
    // The GPS item with channel 8 fills three slots, 246 to 248, which share position 10 and are
    // told apart later by their bits. GPS channel 3 goes to slot 241, at place 7 * 2 = 14.
    const struct {
        int slot;
        int position;
        int kind;
    } analog[] = {{0, 0, 1}, {1, 2, 3}, {246, 10, 6}, {247, 10, 6}, {248, 10, 6}, {241, 14, 3}, {266, 18, 4}, {259, 20, 3}};
    for (const auto& c : analog) {
        EXPECT_EQ(h->ValuePositions[static_cast<std::size_t>(c.slot)][0], c.position) << c.slot;
        EXPECT_EQ(h->ValuePositions[static_cast<std::size_t>(c.slot)][1], c.position) << c.slot;
        EXPECT_EQ(h->ValueKind[static_cast<std::size_t>(c.slot)], c.kind) << c.slot;
    }
    // Slots that no item names keep -1, meaning not stored.
    EXPECT_EQ(h->ValuePositions[249][0], -1);
    EXPECT_EQ(h->ValuePositions[2][0], -1);
    for (int u = 0; u < 4; ++u)
        EXPECT_EQ(h->LogicValuePositions[static_cast<std::size_t>(u)][0], 6) << u;
    // One logic item serves four units at the same position; the fifth unit has none.
    EXPECT_EQ(h->LogicValuePositions[4][0], -1);
    // Pulse 1 was placed at word 4, which makes byte 8.
    EXPECT_EQ(h->GetChannelDataOffset(0, kPulseChannelBase + 1, 0), 8);
    EXPECT_EQ(h->LayoutSets[0].PulseCount, 2);
    EXPECT_EQ(h->AnalogCh[1].Kind, 1);
    EXPECT_EQ(h->AnalogCh[2].Kind, 0);
}

TEST(Format14Loader, ScreenFormatTriggerDateAndEvents)
{
    // The digit after a name part sets the divisions of that part's own sheet: TY fills sheet 0,
    // XY sheet 2 and FFT sheet 3. Without a digit the sheet has one division. The display format
    // is 1 for XY2, which has no TY part, and 0 for the others.
    const struct {
        const char* screen;
        int displayFormat;
        std::array<int, 4> divide;
    } screens[] = {{"XY2", 1, {1, 1, 2, 1}}, {"TY4", 0, {4, 1, 1, 1}}, {"TY_FFT2", 0, {1, 1, 1, 2}}, {"TY_XY", 0, {1, 1, 1, 1}}};
    for (const auto& c : screens) {
        RecordingVX6122 spec;
        spec.screen = c.screen;
        const auto h = LoadRecordingHeader(MakeVX6122(spec).Build());
        ASSERT_EQ(h->LoadStatus, 1) << c.screen;
        EXPECT_EQ(h->DisplayFormat, c.displayFormat) << c.screen;
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(h->GetWaveDivideNum(s), c.divide[static_cast<std::size_t>(s)]) << c.screen << " sheet " << s;
    }

    // The fraction is kept in ten-thousandths of a second, so .125 becomes 1250. The second text
    // has 22 characters and is read from its start. The third has 23, the shortest length that is
    // read two characters on, and the digits after its third decimal are dropped.
    const struct {
        const char* text;
        DateTime date;
        int fraction;
    } dates[] = {
        {"240517   102030.125", DateTime::FromParts(2024, 5, 17, 10, 20, 30), 1250},
        {"240517   102030.125XYZ", DateTime::FromParts(2024, 5, 17, 10, 20, 30), 1250},
        // 23 characters and more: read two characters on.
        {"XY240517   102030.12579", DateTime::FromParts(2024, 5, 17, 10, 20, 30), 1250},
    };
    for (const auto& c : dates) {
        RecordingVX6122 spec;
        spec.triggerText = c.text;
        const auto h = LoadRecordingHeader(MakeVX6122(spec).Build());
        ASSERT_EQ(h->LoadStatus, 1) << c.text;
        EXPECT_EQ(h->TriggerDateTime, c.date) << c.text;
        // One trigger text fills both dates and both fractions.
        EXPECT_EQ(h->StartDateTime, c.date) << c.text;
        EXPECT_EQ(h->TriggerFraction, c.fraction) << c.text;
        EXPECT_EQ(h->StartFraction, c.fraction) << c.text;
    }

    RecordingVX6122 spec;
    spec.recordStart = 100;
    RecordingBuilder rec = MakeVX6122(spec);
    // Event positions are stored from the start of the recording, so recordStart is taken off: 150
    // - 100 = 50 and 105 - 100 = 5. The marks keep their stored order and are not sorted.
    rec.Add("HE-VX6122").Byte(13, 0).Be16(14, 2).Be64(24, 150).Be64(32, 105);
    // Marks of eight bytes from byte 24 leave room for (512 - 24) / 8 = 61, so a count of 62
    // cannot be true. The whole block is dropped, including its mark at 999.
    rec.Add("HE-VX6122").Byte(13, 1).Be16(14, 62).Be64(24, 999);  // more marks than the block holds
    const auto h = LoadRecordingHeader(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    ASSERT_EQ(h->GetEventMarkCount(), 2);
    EXPECT_EQ(h->GetEventMark(0, true)->Position, 50u);
    EXPECT_EQ(h->GetEventMark(1, true)->Position, 5u);
}

TEST(Format14Loader, GpsItemsLoseTheirConversionFlagsUnlessHackModeIsOn)
{
    RecordingVX6122 spec;
    spec.unitSlots = {UnitSlotText('G', ' ', 0, 8, 0), UnitSlotText('G', ' ', 0, 9, 2)};
    spec.recordSize = 8;
    // Built once and loaded twice, so that the two loads differ in the hack mode argument alone.
    const Bytes file = MakeVX6122(spec).Build();
    struct Flags {
        int f1, f2, f3;
    };
    // Gathers the three flags in the order in which the expected values below are written.
    const auto flags = [](const CWaveHeadInfo& h, int slot) {
        const AnalogChInfo& ch = h.AnalogCh[static_cast<std::size_t>(slot)];
        return Flags{ch.WaveListed, ch.LoggingListed, ch.Convertible};
    };
    const auto off = LoadRecordingHeader(file);
    ASSERT_EQ(off->LoadStatus, 1);
    const struct {
        int slot;
        // Slots 246 to 252 belong to the two GPS items. Of these, 246 and 250 stay convertible
        // with hack mode off, while 253 lies past them and keeps all three flags.
        Flags expected;
    } cases[] = {{246, {0, 1, 1}}, {247, {0, 0, 0}}, {248, {0, 0, 0}}, {249, {0, 0, 0}}, {250, {0, 0, 1}}, {252, {0, 0, 0}}, {253, {1, 1, 1}}};
    for (const auto& c : cases) {
        const Flags f = flags(*off, c.slot);
        EXPECT_EQ(f.f1, c.expected.f1) << c.slot;
        EXPECT_EQ(f.f2, c.expected.f2) << c.slot;
        EXPECT_EQ(f.f3, c.expected.f3) << c.slot;
    }
    // The mask covers bits 18 to 23, and shifting right by 18 turns them into a value from 0 to
    // 63.
    EXPECT_EQ(off->AnalogCh[249].GpsMask, 0xFC0000);
    EXPECT_EQ(off->AnalogCh[249].GpsShift, 18);

    const auto on = LoadRecordingHeader(file, true);
    ASSERT_EQ(on->LoadStatus, 1);
    // With hack mode on every GPS slot becomes convertible; the two listing flags are not checked
    // here.
    for (int slot = 246; slot <= 252; ++slot)
        EXPECT_EQ(flags(*on, slot).f3, 1) << slot;
}

TEST(Format14Loader, XyPairsFromTheExtensionBlock)
{
    RecordingVX6122 spec;
    // Analog channels 0 and 3 are stored, which makes them the two that pair 1 falls back to.
    spec.analogMap = "1001";
    spec.unitMap = "10100000000000000000000";
    RecordingBuilder rec = MakeVX6122(spec);
    // Pair 0: X analog 1-4 (slot 3), Y pulse P1; pair 1 names channels not stored: the first two stored ones.
    rec.Add("HX01").Cell(6, "1-4").Cell(7, "P1").Cell(8, "0 128 255").Cell(9, "S3").Cell(10, "G-2")
        .Cell(14, "9-9").Cell(15, "P2");
    const auto h = LoadRecordingHeader(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    const XyGraphPair& p0 = h->XyPairs[0][0];
    EXPECT_EQ(p0.XKind, 0);
    // Cell numbers count from 1 and the fields from 0: channel 4 of unit 1 becomes slot 3, P1
    // becomes pulse 0 and G-2 becomes graph 1.
    EXPECT_EQ(p0.XChannel, 3);
    EXPECT_EQ(p0.YKind, 1);
    EXPECT_EQ(p0.YChannel, 0);
    // The cell lists red, green, blue, but red sits in the lowest byte of the value: 0, 128, 255
    // becomes 0xFF8000.
    EXPECT_EQ(p0.Color, 0xFF8000u);
    EXPECT_EQ(p0.DrawSetting, 3);
    EXPECT_EQ(p0.FileGraph, 1);
    const XyGraphPair& p1 = h->XyPairs[0][1];
    // Neither 9-9 nor P2 is stored, so X takes the first stored channel, 0, and Y the second, 3.
    EXPECT_EQ(p1.XChannel, 0);
    EXPECT_EQ(p1.YChannel, 3);
    // A pair with no cells in the block gets its colour from the graded palette by its own number.
    EXPECT_EQ(h->XyPairs[0][9].Color, GradedPaletteColor(9));
}

TEST(Format14Loader, GpsCellsOfTheHqBlock)
{
    RecordingVX6122 spec;
    spec.gpsFix = "1";
    spec.gpsLatitude = "35.123456";
    spec.gpsLongitude = "138.5";
    RecordingBuilder rec = MakeVX6122(spec);
    // The fix text in cell 24 has spaces around it to show that they are trimmed. It is the one
    // read with the argument false, while the cells set from spec are read with true.
    rec.Block(rec.IndexOf("HQ")).Cell(24, " 0 ").Cell(11, "12.5").Cell(12, "36.7").Cell(14, "4.0").Cell(21, "10:20:30");
    const auto h = LoadRecordingHeader(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->GetGpsFixText(true), "1");
    EXPECT_EQ(h->GetGpsLatitudeText(true), "35.123456");
    EXPECT_EQ(h->GetGpsLongitudeText(true), "138.5");
    EXPECT_EQ(h->GetGpsAltitudeText(true), "12.5");
    EXPECT_EQ(h->GetGpsGeoidText(true), "36.7");
    EXPECT_EQ(h->GetGpsSpeedText(true), "4.0");
    EXPECT_EQ(h->GetGpsTimeText(true), "10:20:30");
    EXPECT_EQ(h->GetGpsFixText(false), "0");
    EXPECT_EQ(h->GetGpsLatitudeText(false), "");
}

// ---- Rewrite ----

struct Rewritten {
    std::unique_ptr<CWaveHeadInfo> head;
    // The file as built. Blocks are looked up here so that changes made by the rewrite cannot
    // affect the search.
    Bytes before;
    // Starts as a copy of before and is rewritten in place, so an offset found in one is valid in
    // the other.
    Bytes after;
    // Returns the byte offset of the nth block, counted from 0, whose tag matches in full, not
    // just as a prefix. The count drops on a match alone, since nth is tested last. If nothing
    // matches the result is after.size(), which must not be read from, so ask for tags the fixture
    // contains.
    std::size_t Block(std::string_view tag, int nth = 0) const
    {
        for (std::size_t b = 0; b * 512 < after.size(); ++b)
            if (std::string_view(reinterpret_cast<const char*>(before.data() + 512 * b)).starts_with(tag) &&
                std::strlen(reinterpret_cast<const char*>(before.data() + 512 * b)) == tag.size() && nth-- == 0)
                return 512 * b;
        return after.size();
    }
    // Reads up to the first zero byte, so leftovers of a longer old text behind the terminator do
    // not show.
    std::string Text(std::size_t at) const { return reinterpret_cast<const char*>(after.data() + at); }
    double Double(std::size_t at) const { return GetBigEndianDouble(after.data() + at); }
};

// Builds a recording with one stored analog channel and a set of binary blocks to rewrite. The
// order matters to the tests: among the HOVA6122_01 blocks number 0 is for slot 1, number 1 for
// the stored slot 0 and number 2 for a slot that does not exist.
RecordingBuilder RewriteFixture()
{
    RecordingVX6122 spec;
    spec.analogMap = "1";
    RecordingBuilder rec = MakeVX6122(spec);
    rec.Add("HOF6122_03").Text(16, "old title");
    // Slot 1 is not stored: its block stays, and the walk goes on to slot 0's.
    rec.Add("HOVA6122_01").Be16(18, 0).Be16(20, 1).Text(32, "old comment 1").Text(304, "V");
    rec.Add("HOVA6122_01").Be16(18, 0).Be16(20, 0).Text(32, "old comment 0").Text(304, "V");
    rec.Add("HOVA6122_01").Be16(18, 18).Be16(20, 2).Text(32, "no such slot");
    rec.Add("HOVL6122_02").Be16(18, 0).Be16(20, 1).Text(32, "old bit");
    return rec;
}

// Builds and loads the recording, lets edit change the loaded header, then writes that header over
// a copy of the file. The caller gets both byte images for comparison.
Rewritten Rewrite(RecordingBuilder rec, const std::function<void(CWaveHeadInfo&)>& edit)
{
    Rewritten r;
    r.before = rec.Build();
    r.head = LoadRecordingHeader(r.before);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_EQ(r.head->LoadStatus, 1);
    edit(*r.head);
    r.after = r.before;
    const std::size_t n = static_cast<std::size_t>(r.head->GetHeaderBlockCount());
    // The rewriter is handed just the header's blocks of 512 bytes, so the sample data behind them
    // lies outside its span.
    EXPECT_TRUE(RewriteWaveFileHeader6122(*r.head, std::span(r.after).first(512 * n)));
    return r;
}

TEST(HeaderRewrite6122, ScalingCommentsAndUnitCodesInTheBinaryBlocks)
{
    const Rewritten r = Rewrite(RewriteFixture(), [](CWaveHeadInfo& h) {
        h.Title = "new ~c title";
        AnalogChInfo& ch = h.AnalogCh[0];
        ch.Comment = "input ^2";
        ch.ScalingOn = 1;
        ch.ScalingRatio = 4.0;
        ch.ScalingOffset = -1.5;
        ch.ScalingUnit = "~uV^n";
        h.LogicUnit[0].LogicCh[1].Comment = "valve";
    });
    const std::size_t title = r.Block("HOF6122_03");
    // Two-character codes are stored as one byte: ~c becomes 0x0c, ^2 becomes 0x12 and ~u becomes
    // 0x14.
    EXPECT_EQ(r.Text(title + 16), "new \x0c title");
    const std::size_t stored = r.Block("HOVA6122_01", 1);
    EXPECT_EQ(r.Text(stored + 32), "input \x12");
    EXPECT_EQ(r.after[stored + 192], 1);
    EXPECT_EQ(r.Double(stored + 200), 4.0);
    // The block stores the reciprocal next to the ratio: 1 / 4.0 = 0.25. Changing the ratio means
    // both have to be written.
    EXPECT_EQ(r.Double(stored + 208), 0.25);
    EXPECT_EQ(r.Double(stored + 216), -1.5);
    // ^n has no one-byte code here and stays as two characters.
    EXPECT_EQ(r.Text(stored + 304), "\x14V^n");
    EXPECT_EQ(r.Text(r.Block("HOVL6122_02") + 32), "valve");
    // The blocks of a slot not stored and of a slot no record answers stay byte for byte.
    for (int nth : {0, 2}) {
        // Numbers 0 and 2 are the blocks for slot 1, which is not stored, and for the slot that
        // does not exist.
        const std::size_t other = r.Block("HOVA6122_01", nth);
        EXPECT_TRUE(std::equal(r.before.begin() + static_cast<std::ptrdiff_t>(other), r.before.begin() + static_cast<std::ptrdiff_t>(other + 512),
                               r.after.begin() + static_cast<std::ptrdiff_t>(other)))
            << nth;
    }
    // The text blocks: the title cell and the channel block.
    EXPECT_EQ(r.Text(348), "new \x0c title");
    const std::size_t hc = r.Block("HC");
    // The comment and scaling values are kept a second time as text in the channel block, so a
    // rewrite has to update both places alike.
    EXPECT_EQ(r.Text(hc + 204), "input \x12");
    EXPECT_EQ(r.Text(hc + 252), "ON(SCI)");
    EXPECT_EQ(r.Text(hc + 264), "\x14V^n");
    EXPECT_EQ(r.Text(hc + 276), "4.0000E+00");
    // These cells start 12 bytes apart (252, 264, 276, 288). A negative number in this notation
    // has 11 characters, which with the closing zero just fits.
    EXPECT_EQ(r.Text(hc + 288), "-1.5000E+00");
}

TEST(HeaderRewrite6122, UnitsTooLongForTheRecorderAreWrittenEmpty)
{
    // Up to 78 characters the unit is cut to the seven that a unit may have; from 79 on it is
    // written empty rather than cut.
    const struct {
        std::size_t length;
        std::string expected;
    } cases[] = {{78, "xxxxxxx"}, {79, ""}, {200, ""}};
    for (const auto& c : cases) {
        const Rewritten r = Rewrite(RewriteFixture(), [&](CWaveHeadInfo& h) { h.AnalogCh[0].ScalingUnit = std::string(c.length, 'x'); });
        EXPECT_EQ(r.Text(r.Block("HOVA6122_01", 1) + 304), c.expected) << c.length;
    }
}

TEST(HeaderRewrite6122, RefusesAnotherFormatOrAMisplacedFirstBlock)
{
    RecordingBuilder rec = RewriteFixture();
    Bytes bytes = rec.Build();
    const auto h = LoadRecordingHeader(bytes);
    ASSERT_EQ(h->LoadStatus, 1);
    const std::size_t n = static_cast<std::size_t>(h->GetHeaderBlockCount());
    Bytes header(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(512 * n));
    Bytes second = header;
    // Puts the tag HW and its closing zero over the start of the second block. The rest of the
    // header is unchanged, so this tag alone causes the refusal.
    std::memcpy(second.data() + 512, "HW\0", 3);
    EXPECT_FALSE(RewriteWaveFileHeader6122(*h, second));
    // A copy with only Format changed, paired with the unaltered header bytes, so the refusal here
    // comes from the format.
    CWaveHeadInfo other = *h;
    other.Format = DataFormat13;
    EXPECT_FALSE(RewriteWaveFileHeader6122(other, header));
}

}  // namespace
}  // namespace quon::test
