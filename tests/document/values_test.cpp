/*
 * Checks how a document turns stored codes into physical values and sample positions into text.
 * Each test maps a tiny recording, describes it through the header fields and compares the
 * document's answers with results worked out by hand. The header is live shared state: a change
 * through head() counts from the next call and stays until it is set again, so the order of
 * assignments and expectations within a test matters. The channel tests go from raw words through
 * ratio, offset, inversion and user scaling; the position tests need just the header's timing and
 * trigger fields and a fixed locale.
 */
#include <gtest/gtest.h>

#include "common/locale.h"
#include "document/export_row_writer.h"
#include "document_fixture.h"
#include "support/absolute_time_cases.h"

#include <cstdio>

namespace quon::test {
namespace {

class ChannelValueTest : public MappedDocumentTest {
protected:
    // One channel, slot 0, one value per record; pairs make it two.
    void MapCodes(std::initializer_list<std::uint16_t> words, int dataLength, bool pairs)
    {
        Map(Words(words), dataLength);
        head().MaxMinPairs = pairs;
        // The record size has to agree with the words and the pair flag: a code is a 16-bit word,
        // so a record takes 2 bytes, or 4 when a maximum and a minimum are stored.
        head().RecordSize[0] = pairs ? 4 : 2;
        head().ValuePositions[0] = {0, -1};
    }
    AnalogChInfo& ch() { return head().AnalogCh[0]; }
};

TEST_F(ChannelValueTest, FormatOneCodesScaleAndInvert)
{
    // The cast stores the two's complement word 0xFC18, which format 1 has to read back as signed:
    // -1000 x 0.001 + 0.5 = -0.5. Read as unsigned it would give 65.036.
    MapCodes({static_cast<std::uint16_t>(-1000)}, 1, false);
    ch().ConvertRatio = 0.001;
    ch().ConvertOffset = 0.5;
    EXPECT_DOUBLE_EQ(doc_.GetAnalogValue(0, 0, 0, 0, 0), -0.5);
    ch().Inverted = 1;
    EXPECT_DOUBLE_EQ(doc_.GetAnalogValue(0, 0, 0, 0, 0), 0.5);

    // User scaling applies to the whole value, inversion to the code's part and the offset.
    ch().Inverted = 0;
    // Scaling runs after the conversion: -0.5 x 2 + 10 = 9. Inversion is switched off first so
    // that its sign change does not mix into this result.
    ch().ScalingOn = 1;
    ch().ScalingRatio = 2.0;
    ch().ScalingOffset = 10.0;
    EXPECT_DOUBLE_EQ(doc_.GetAnalogValue(0, 0, 0, 0, 0), 9.0);
}

TEST_F(ChannelValueTest, RawToPhysicalByFormat)
{
    MapCodes({0}, 1, false);
    ch().ConvertRatio = 2.0;
    ch().ConvertOffset = 3.0;
    ch().Vernier = 4.0;
    struct Case {
        int format;
        double raw;
        bool noOffset, vernier, noInvert;
        int inputKind, rangeIndex;
        bool inverted;
        double expected;
    };
    // With raw 10 the code's part is 2 x 10 = 20. Formats of the first group give 20 / 4 + 3 = 8
    // with the vernier, those of the second (20 + 3) / 4 = 5.75. The counting cases convert to
    // 2.05 and 2.15, on either side of the point where the count goes up: the first gives 2, the
    // second 3. Format 3 has no conversion here and answers 0.
    const Case cases[] = {
        // formats 1, 2, 8, 10: the offset always counts, the vernier divides the code's part
        {DataFormat1, 10, true, false, false, 0, 0, false, 23.0},
        {DataFormat1, 10, false, true, false, 0, 0, false, 8.0},
        {DataFormat1, 10, false, false, false, 0, 0, true, -23.0},
        {DataFormat1, 10, false, false, true, 0, 0, true, 23.0},
        // formats 9, 11, 13, 14: the no-offset flag drops the offset; the vernier divides it too
        {DataFormat11, 10, true, false, false, 0, 0, false, 20.0},
        {DataFormat11, 10, false, true, false, 0, 0, false, 5.75},
        // counting inputs round up from 0.1 below the next whole count
        {DataFormat14, 1.025, true, false, false, 4, 3, false, 2.0},
        {DataFormat14, 1.075, true, false, false, 4, 3, false, 3.0},
        {DataFormat3, 10, false, false, false, 0, 0, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " raw " << c.raw);
        // Format and channel fields outlive a pass, so every field that varies is set each time,
        // even to 0; otherwise the inversion of one case would leak into the next.
        head().Format = c.format;
        ch().InputKind = c.inputKind;
        ch().RangeIndex = c.rangeIndex;
        ch().Inverted = c.inverted;
        EXPECT_DOUBLE_EQ(doc_.RawToPhysical(0, 0, c.raw, 0, c.noOffset, c.vernier, c.noInvert), c.expected);
    }
}

TEST_F(ChannelValueTest, DivisionsCountFromTheZeroCode)
{
    MapCodes({0}, 1, false);
    ch().ConvertRatio = 0.5;
    ch().ConvertOffset = 1.0;
    ch().Vernier = 2.0;
    ch().Inverted = 1;  // not applied
    // The position is first turned into a code, divisions x 40 - 100, and then converted with the
    // vernier dividing the code's part. For 2 divisions that is -20, and 0.5 x -20 / 2 + 1 = -4.
    ch().SetLsbPerDiv(40.0);
    ch().ChannelSettings[kSettingZeroCode] = 100;
    // code -100: 0.5 x -100 / 2 + 1
    EXPECT_DOUBLE_EQ(doc_.DivToPhysical(0, 0, 0.0, 0), -24.0);
    // code 2 x 40 - 100
    EXPECT_DOUBLE_EQ(doc_.DivToPhysical(0, 0, 2.0, 0), -4.0);
}

TEST_F(ChannelValueTest, RecordingStateModesOfPairFiles)
{
    MapCodes({300, 100}, 1, true);
    struct Case {
        int mode;
        double expected;
    };
    // Mode 0 takes the maximum, 1 the minimum and 2 their mean, (300 + 100) / 2 = 200; an unknown
    // mode such as 7 falls back to the maximum.
    for (const Case c : {Case{0, 300}, Case{1, 100}, Case{2, 200}, Case{7, 300}}) {
        SCOPED_TRACE(c.mode);
        EXPECT_DOUBLE_EQ(doc_.GetAnalogValueByRecState(0, 0, c.mode), c.expected);
    }
    // Without pairs the first word is the value whatever the mode.
    head().MaxMinPairs = 0;
    // The record is still 4 bytes long and holds both words, but without the pair flag the second
    // must not be read as a minimum or enter a mean.
    EXPECT_DOUBLE_EQ(doc_.GetAnalogValueByRecState(0, 0, 1), 300);
    EXPECT_DOUBLE_EQ(doc_.GetAnalogValueByRecState(0, 0, 2), 300);
    // Pulse channels exist in format 14 only.
    EXPECT_DOUBLE_EQ(doc_.GetPulseChValueByRecState(0, 0, 0), 0.0);
}

TEST_F(ChannelValueTest, LogicChannelsOfPairFilesReadTheMaximumInMeanMode)
{
    // One analog pair, then unit 0's byte: maximum 1000, minimum 0000.
    Map({0, 0, 0, 0, 0x80, 0}, 1);
    head().MaxMinPairs = 1;
    head().RecordSize[0] = 6;
    // The count of analog values locates the logic bytes: 1 value x 2 words x 2 bytes puts unit
    // 0's byte at offset 4, where 0x80 lies. Channel 0 is the top bit of each half.
    head().SavedAnalogCount = 1;
    head().LogicUnitIndex[0] = 0;
    EXPECT_EQ(doc_.GetLogicValueByRecState(0, 0, 0), 1);
    EXPECT_EQ(doc_.GetLogicValueByRecState(0, 0, 1), 0);
    EXPECT_EQ(doc_.GetLogicValueByRecState(0, 0, 2), 1);
}

TEST_F(ChannelValueTest, PulseChannelsScaleInFormatFourteenOnly)
{
    MapCodes({0}, 1, false);
    PulseChInfo& p = head().PulseCh[2];
    p.ConvertRatio = 0.5;
    p.ConvertOffset = 1.0;
    p.ScalingOn = 1;
    p.ScalingRatio = 2.0;
    p.ScalingOffset = 3.0;
    EXPECT_DOUBLE_EQ(doc_.PulseChRawToPhysical(0, 2, 10.0, 0), 0.0);
    head().Format = DataFormat14;
    // 0.5 x 2 x 10 + (1 x 2 + 3)
    EXPECT_DOUBLE_EQ(doc_.PulseChRawToPhysical(0, 2, 10.0, 0), 15.0);
    // Format 14 is still set here, so the 0 comes from the channel index 16 and not from the
    // format.
    EXPECT_DOUBLE_EQ(doc_.PulseChRawToPhysical(0, 16, 10.0, 0), 0.0);
}

TEST_F(ChannelValueTest, FrequencyToVoltageUnitsMeasuringPulses)
{
    MapCodes({0}, 1, false);
    struct Case {
        const char* unit;
        const char* mode;
        bool pulse;
    };
    const Case cases[] = {
        {"6141 F_V", "FREQUENCY", true}, {"6149 F_V", "POWER CYCLE", true}, {"6141 F_V", "WIDTH", true},
        {"6141 F_V", "VOLTAGE", false},  {"6146 F_V", "FREQUENCY", false},  {"6141 F_V", "FREQ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " / " << c.mode);
        // Each pass replaces channel 3's block, and the answer must follow the newest one. Both
        // cells count: the unit has to be a 6141 or 6149 and the mode a complete pulse mode name,
        // so "FREQ" does not match.
        head().Blocks.Store(BlockGroup::Channel, 3, BlockBuilder("HC").Cell(2, c.unit).Cell(16, c.mode));
        EXPECT_EQ(doc_.IsFvPulseChannel(3), c.pulse);
    }
    EXPECT_FALSE(doc_.IsFvPulseChannel(272));
}

class PositionTextTest : public MappedDocumentTest {
protected:
    void SetUp() override
    {
        // No sample data is needed, as the texts come from the header alone. Later tests also ask
        // for positions outside these 1000 samples, such as 5100 and -10000, and still expect a
        // text.
        Map({}, 1000);
        // 100 points per division, 10 ms per division: 0.1 ms per sample; trigger at sample 100.
        head().Blocks.Store(BlockGroup::First, 0, BlockBuilder("HW").Cell(10, "100"));
        head().PointsPerDiv = 100;
        head().TimePerDiv = 0.01;
        head().TriggerPosition = 100;
        head().TriggerDateTime = DateTime::FromParts(2026, 12, 1, 10, 20, 30);
        head().TriggerFraction = 5000;  // 0.5 s
    }
    // Pins the decimal point and the date and time patterns, so the expected texts do not depend
    // on the machine's settings.
    ScopedLocale locale_{MakeLocale('.', "HH:mm:ss", "yyyy/MM/dd")};
};

TEST_F(PositionTextTest, EveryNotation)
{
    struct Case {
        std::int64_t index;
        int notation;
        bool triggerRelative, lineBreak, fraction;
        const char* expected;
    };
    // Without triggerRelative the index counts from the start of the recording and the trigger
    // position is taken off: 350 - 100 = 250 samples, or 2.5 divisions. The date and time adds the
    // trigger's fraction and the offset, 30 + 0.5 + 0.025 = 30.525 s, and drops the decimals
    // unless asked for them. An unknown notation gives an empty text.
    const Case cases[] = {
        {250, PositionDivisions, true, false, false, "2.5DIV"},
        {250, PositionDivisions, true, true, false, "2.5\r\nDIV"},
        {350, PositionDivisions, false, false, false, "2.5DIV"},
        {-25, PositionSampleNumber, true, true, false, "-25\r\npoint"},
        {75, PositionSampleNumber, false, false, false, "-25point"},
        {250, PositionSeconds, true, false, false, "25ms"},
        {250, PositionPlainSeconds, true, false, false, "0.0250"},
        {250, PositionDateTime, true, false, false, "2026/12/01 10:20:30"},
        {250, PositionDateTime, true, true, true, "2026/12/01\r\n10:20:30.525"},
        {250, 6, true, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(doc_.FormatPositionText(c.index, c.notation, c.triggerRelative, c.lineBreak, 0, c.fraction),
                  c.expected);
    }
}

TEST_F(PositionTextTest, LoggingColumnHasNoUnits)
{
    EXPECT_EQ(doc_.FormatLoggingPosition(250, PositionSeconds, true, false), "0.025");
    // The line break is kept although no unit follows it.
    EXPECT_EQ(doc_.FormatLoggingPosition(250, PositionDivisions, true, true), "2.5\r\n");
    EXPECT_EQ(doc_.FormatLoggingPosition(75, PositionSampleNumber, false, false), "-25");
    // No trigger fraction in the logging column's date and time.
    EXPECT_EQ(doc_.FormatLoggingPosition(-10000, PositionDateTime, true, false), "2026/12/01 10:20:29");
}

TEST_F(PositionTextTest, DateTimeTextsCarryWholeSeconds)
{
    head().TriggerDateTime = DateTime::FromParts(2026, 12, 1, 10, 20, 59);
    head().TriggerFraction = 7500;
    // 5000 samples after the trigger: 0.5 s; 59 + 0.75 + 0.5 carries into the next minute.
    EXPECT_EQ(doc_.FormatDateTimeText(5100, 0), "2026/12/1\r\n10:21:00.25");
    // The last argument picks the layout: 0 leaves date and time unpadded on two lines, 1 pads
    // them, 2 pads them on one line, and an unknown one gives an empty text.
    EXPECT_EQ(doc_.FormatDateTimeText(5100, 1), "2026/12/01\r\n10:21:00.25");
    EXPECT_EQ(doc_.FormatDateTimeText(5100, 2), "2026/12/01 10:21:00.25");
    EXPECT_EQ(doc_.FormatDateTimeText(5100, 3), "");

    head().TriggerDateTime = DateTime::FromParts(2026, 12, 1, 10, 5, 3);
    head().TriggerFraction = 0;
    // 1.5 s after the trigger; hours and minutes are not padded.
    EXPECT_EQ(doc_.FormatLoggingDateTime(15100), "2026/12/01 10:5:04.5");
}

// Every date-and-time text of the document: a moment before the trigger borrows across a minute, hour,
// day, month or year as one after it carries across.
TEST_F(PositionTextTest, AbsoluteTimesBorrowAsTheyCarry)
{
    // The trigger lies far into the recording so that cases before it still give a non-negative
    // index. It leaves room for 1000000 samples, or 100000 s, before the trigger; anything earlier
    // would wrap in the unsigned index below.
    constexpr std::int64_t kTrigger = 1000000;
    head().TimePerDiv = 10.0;  // 0.1 s a sample
    head().TriggerPosition = kTrigger;
    const auto text = [](const char* format, auto... values) {
        char buf[96];
        std::snprintf(buf, sizeof buf, format, values...);
        return std::string(buf);
    };
    for (const AbsoluteTimeCase& c : kAbsoluteTimeCases) {
        SCOPED_TRACE(c.what);
        const auto& t = c.trigger;
        const auto& e = c.expected;
        head().TriggerDateTime = DateTime::FromParts(t[0], t[1], t[2], t[3], t[4], t[5]);
        head().TriggerFraction = c.triggerFraction;
        const auto index = static_cast<std::uint32_t>(kTrigger + c.samples);
        const std::string date = text("%04d/%02d/%02d", e[0], e[1], e[2]);
        const std::string time = text("%02d:%02d:", e[3], e[4]) + c.WholeSeconds();

        EXPECT_EQ(doc_.FormatDateTimeText(index, 0), text("%d/%d/%d\r\n%d:%d:%s", e[0], e[1], e[2], e[3], e[4], c.seconds));
        EXPECT_EQ(doc_.FormatDateTimeText(index, 1), date + "\r\n" + text("%02d:%02d:", e[3], e[4]) + c.seconds);
        EXPECT_EQ(doc_.FormatDateTimeText(index, 2), date + " " + text("%02d:%02d:", e[3], e[4]) + c.seconds);
        EXPECT_EQ(doc_.FormatLoggingDateTime(index), date + " " + text("%d:%d:", e[3], e[4]) + c.seconds);
        const std::string fraction = c.FractionDigits().empty() ? std::string() : "." + c.FractionDigits();
        // From here the calls take the offset from the trigger itself, where the four above took
        // an index from the start of the recording.
        EXPECT_EQ(doc_.FormatPositionText(c.samples, PositionDateTime, true, true, 0, true), date + "\r\n" + time + fraction);
        EXPECT_EQ(doc_.FormatPositionText(c.samples, PositionDateTime, true, false, 0, false), date + " " + time);
        // The logging column's and the conversion's whole seconds leave the trigger's fraction out.
        if (c.triggerFraction != 0)
            continue;
        EXPECT_EQ(doc_.FormatLoggingPosition(c.samples, PositionDateTime, true, false), date + " " + time);
        char field[kTimeFieldRoom];
        double seconds = c.Offset();
        // The sampling period is passed in, so kCaseSamplingPeriod has to match the 0.1 s set
        // through the header for one expected text to serve both. The returned end pointer bounds
        // the text, so no terminator is relied on.
        char* end = ExportTimeColumn(field, 1, head().TriggerDateTime, kCaseSamplingPeriod, seconds, c.samples, 6, '.');
        EXPECT_EQ(std::string(field, static_cast<std::size_t>(end - field)), date + " " + time);
    }
}

}  // namespace
}  // namespace quon::test
