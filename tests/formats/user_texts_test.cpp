/*
 * Checks the titles, comments, units and scaling values a header object reports, in formats that
 * keep them in text cells, at fixed byte offsets, in parameter blocks or in sub-chunks. Where two
 * places can hold the same value, a test often stores the weaker one, reads it, then adds the
 * preferred one to the same header and reads again, so the order of those steps matters. Texts
 * with instrument codes, single control bytes, come out with two-character escapes in some formats
 * and unchanged in others.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/unit_escape.h"
#include "header_fixture.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::MakeHeader;
using test::Put;

// Decoding cannot be undone, since 0x14 and 0x15 both become "~u", and it lengthens the text:
// eight codes give sixteen characters. Bytes 0x05 and 0x07, on either side of a code, pass through
// unchanged.
TEST(UnitEscapes, EachInstrumentCodeBecomesItsEscape)
{
    EXPECT_EQ(DecodeUnitCodes("\x06\x0B\x0C\x11\x12\x13\x14\x15"), "~e~+~c~o^2^3~u~u");
    EXPECT_EQ(DecodeUnitCodes("m/s\x12"), "m/s^2");
    // The space after \x07 matters in the literal: a hexadecimal escape takes in every hex digit
    // that follows it.
    EXPECT_EQ(DecodeUnitCodes("\x05\x07 V"), "\x05\x07 V");
}

TEST(UnitEscapes, OnlyTheCodedFormatsDecode)
{
    const std::string raw = "\x14\x06";
    for (int format : {1, 2, 3, 8, 10, 11, 14})
        EXPECT_EQ(MakeHeader(format)->DecodeUnitText(raw), "~u~e") << format;
    for (int format : {0, 5, 9, 13})
        EXPECT_EQ(MakeHeader(format)->DecodeUnitText(raw), raw) << format;

    // Through a comment cell: decoded in format 1, kept in format 13.
    for (const auto& [format, expected] : {std::pair{1, "~u~e"}, std::pair{13, "\x14\x06"}}) {
        auto h = MakeHeader(format);
        Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(17, raw));
        EXPECT_EQ(h->GetChannelCommentText(0), expected);
    }
}

// The result depends on the format: "~e" becomes "E" in format 14 but "e" in formats 2 and 9,
// while formats 0 and 13 return the text as it is. Repeated escapes are all replaced, as both "~u"
// in "~u~e/~u" show, and "^2" is left alone.
TEST(UnitEscapes, SimplifyingReplacesInOrder)
{
    struct Case {
        int format;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {14, "~u~e", "uE"},   {2, "~u~e", "ue"},   {9, "~u~e/~u", "ue/u"},
        {1, "~cC", "C"},      {1, "~uA", "uA"},    {1, "m/s^2", "m/s^2"},
        {13, "~u~e", "~u~e"}, {0, "~u", "~u"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeHeader(c.format)->SimplifyUnitEscapes(c.in), c.out) << c.format << " " << c.in;
}

TEST(TitleText, SettingOffEmptiesTheTitleInEveryFormat)
{
    for (int format : {1, 2, 10, 11, 13}) {
        auto h = MakeHeader(format);
        // Cell 28 is the switch and cell 29 the title. The code byte in the title also shows that
        // format 13 does not decode it.
        Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(28, "SET").Cell(29, "Run \x12"));
        EXPECT_EQ(h->GetTitleCommentText(), format == 13 ? "Run \x12" : "Run ^2") << format;
        // Stored in the same slot, this block takes the place of the one before, and the title
        // must vanish although cell 29 is filled.
        Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(28, "OFF").Cell(29, "Run"));
        EXPECT_EQ(h->GetTitleCommentText(), "") << format;
    }
    // Format 8 has the title at byte 47 and the switch at byte 1828. Padding is cut at both ends.
    auto f8 = MakeHeader(DataFormat8);
    test::Format8Builder().Text(47, " Motor test         ").Byte(1828, 1).StoreInto(*f8);
    EXPECT_EQ(f8->GetTitleCommentText(), "Motor test");
    test::Format8Builder().Text(47, "Motor test").Byte(1828, 0).StoreInto(*f8);
    EXPECT_EQ(f8->GetTitleCommentText(), "");
}

TEST(TitleText, FormatFourteenTitleBlockWinsOverTheCell)
{
    auto h = MakeHeader(DataFormat14, MachineType18);
    // No cell 28 is stored, yet the title is returned: in format 14 it does not wait for a SET.
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(29, "From cell"));
    EXPECT_EQ(h->GetTitleCommentText(), "From cell");
    Put(*h, BlockGroup::Parameter, 2, BlockBuilder("HPF6122_3").Text(16, "From block \x13 "));
    EXPECT_EQ(h->GetTitleCommentText(), "From block ^3 ");  // untrimmed
}

TEST(ChunkTexts, FormatNineReadsTitleCommentsAndUnitsFromSubChunks)
{
    auto h = MakeHeader(DataFormat9, MachineType14);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(28, "SET"));
    Put(*h, BlockGroup::Channel, 17, BlockBuilder("HC").Cell(21, "ON").Cell(22, "cellunit"));
    Put(*h, BlockGroup::Channel, 18, BlockBuilder("HC").Cell(22, " mm "));
    // A sub-chunk is matched by unit and channel, both counted from 0: unit 1, channel 1 is slot
    // 16 x 1 + 1 = 17. The one for slot 19 has its flag argument false, so its comment must not be
    // used. Logic comments lie 80 bytes apart from byte 15, which puts bit 1 of unit 2, index 4 x
    // 2 + 1 = 9, at byte 95. The title is longer than its 80-character limit on purpose.
    test::InfoChunkBuilder()
        .Sub("SX__SYS", 0, 0, true, 120, {{23, std::string(90, 'T')}})
        .Sub("SXACAWMN", 1, 1, true, 300, {{107, "Channel 2-2 \x14"}, {71, "km/h"}})
        .Sub("SXACAWMN", 1, 3, false, 300, {{107, "flags clear"}})
        .Sub("SXL_LWMN", 2, 0, true, 340, {{15 + 80, "Bit B"}})
        .StoreInto(*h);
    EXPECT_EQ(h->GetTitleCommentText(), std::string(80, 'T'));
    EXPECT_EQ(h->GetChannelCommentText(17), "Channel 2-2 \x14");  // neither decoded nor trimmed
    EXPECT_EQ(h->GetChannelCommentText(19), "");
    EXPECT_EQ(h->GetChannelCommentText(20), "");                  // no sub-chunk
    EXPECT_EQ(h->GetLogicCommentText(4 * 2 + 1), "Bit B");
    EXPECT_EQ(h->GetScalingUnitText(17), "km/h");                  // scaling on: the sub-chunk's unit
    EXPECT_EQ(h->GetScalingUnitText(18), "mm");                    // scaling off: the cell
}

TEST(ChannelComments, FormatFourteenPrefersParameterBlocks)
{
    auto h = MakeHeader(DataFormat14, MachineType18);
    // Each cell text names its slot, so a fallback to the cell or a mix-up of slots is visible in
    // the result.
    for (int slot : {16, 257, 265})
        Put(*h, BlockGroup::Channel, slot, BlockBuilder("HC").Cell(17, "cell " + std::to_string(slot)).Cell(22, "cu"));
    EXPECT_EQ(h->GetChannelCommentText(16), "cell 16");
    EXPECT_EQ(h->GetScalingUnitText(16), "cu");

    // Slot 16 is unit 1, channel 1: group 1, block 1. W channel 257: group 1, block 10. Calc 265: group 1, block 11.
    Put(*h, BlockGroup::Parameter2, 14 * 1 + 1, BlockBuilder("HPV").Text(32, "param 16").Text(304, "\x12V"));
    // Groups are 14 blocks long, so this is block 14 + 10 = 24. A W channel has its comment at
    // byte 32 like an analog one, but the calculated channel in the next block has its comment at
    // 128 and its unit at 192.
    Put(*h, BlockGroup::Parameter2, 14 * 1 + 10, BlockBuilder("HPV").Text(32, "param W"));
    Put(*h, BlockGroup::Parameter2, 14 * 1 + 11, BlockBuilder("HPV").Text(128, "param Z").Text(192, "Zu"));
    EXPECT_EQ(h->GetChannelCommentText(16), "param 16");
    EXPECT_EQ(h->GetScalingUnitText(16), "^2V");
    EXPECT_EQ(h->GetChannelCommentText(257), "param W");
    EXPECT_EQ(h->GetChannelCommentText(265), "param Z");
    EXPECT_EQ(h->GetScalingUnitText(265), "Zu");
    EXPECT_EQ(h->GetScalingUnitText(245), "");  // GPS items have no unit of their own here
}

TEST(LogicAndPulseComments, PerFormat)
{
    auto f1 = MakeHeader(DataFormat1);
    // Unit 3, bit 2 is index 4 x 3 + 2 = 14. The comments of a logic block are four cells apart
    // from cell 12, so bit 2 is in cell 20.
    Put(*f1, BlockGroup::Logic, 3, BlockBuilder("HL").Cell(12 + 4 * 2, "Door"));
    EXPECT_EQ(f1->GetLogicCommentText(14), "Door");

    auto f8 = MakeHeader(DataFormat8);
    // Index 5 falls in unit 1, whose text starts 20 bytes after that of unit 0. The trailing
    // spaces are dropped.
    test::Format8Builder().Text(1712 + 20, "Unit B  ").StoreInto(*f8);
    EXPECT_EQ(f8->GetLogicCommentText(5), "Unit B");

    auto f14 = MakeHeader(DataFormat14, MachineType18);
    Put(*f14, BlockGroup::Unit, 1, BlockBuilder("HJ").Cell(17, "pulse cell"));
    EXPECT_EQ(f14->GetPulseCommentText(1), "pulse cell");
    // Once this block is present it wins over cell 17 of the unit block, and its unit text is
    // decoded.
    Put(*f14, BlockGroup::Parameter2, 14 * 1 + 4, BlockBuilder("HPV").Text(32, "pulse block").Text(240, "r/\x14s"));
    EXPECT_EQ(f14->GetPulseCommentText(1), "pulse block");
    EXPECT_EQ(f14->GetPulseScalingUnitText(1), "r/~us");
    // A format without pulse comments gives an empty text here, not a dash.
    EXPECT_EQ(f1->GetPulseCommentText(1), "");
}

TEST(HeaderScaling, SwitchRatioOffsetAndUnitPerFormat)
{
    auto f1 = MakeHeader(DataFormat1);
    Put(*f1, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(21, "ON(SCI)").Cell(22, "kg").Cell(23, "2.5").Cell(24, "-1"));
    // The stored 2.5 and -1 must be ignored while the switch is OFF. Ratio 1 and offset 0 leave a
    // value unchanged, so a caller can apply them without testing the switch.
    Put(*f1, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(21, "OFF").Cell(23, "2.5").Cell(24, "-1"));
    EXPECT_TRUE(f1->IsScalingOn(0));
    EXPECT_EQ(f1->GetScalingText(0), "ON(SCI)");
    EXPECT_EQ(f1->GetHeaderScalingRatio(0), 2.5);
    EXPECT_EQ(f1->GetHeaderScalingOffset(0), -1.0);
    EXPECT_EQ(f1->GetScalingUnitText(0), "kg");
    EXPECT_FALSE(f1->IsScalingOn(1));
    EXPECT_EQ(f1->GetHeaderScalingRatio(1), 1.0);
    EXPECT_EQ(f1->GetHeaderScalingOffset(1), 0.0);

    // Format 14 keeps the values as hexadecimal doubles in the second channel block.
    auto f14 = MakeHeader(DataFormat14, MachineType18);
    // With no second channel block the decimal cells are used, even though cell 21 is not stored.
    Put(*f14, BlockGroup::Channel, 2, BlockBuilder("HC").Cell(23, "3").Cell(24, "4"));
    EXPECT_EQ(f14->GetHeaderScalingRatio(2), 3.0);
    // The digits are the bits of a double: 4004000000000000 has exponent 1 and fraction 1.25, so
    // 1.25 x 2 = 2.5, and BFF0000000000000 is -1. They win over the decimal 3 and 4.
    Put(*f14, BlockGroup::Channel2, 2, BlockBuilder("HC02").Cell(22, "4004000000000000").Cell(24, "BFF0000000000000"));
    EXPECT_EQ(f14->GetHeaderScalingRatio(2), 2.5);
    EXPECT_EQ(f14->GetHeaderScalingOffset(2), -1.0);
}

TEST(HeaderScaling, ValuesAsTheHeaderWritesThem)
{
    auto f1 = MakeHeader(DataFormat1);
    // The text getters only trim. They return the cells with no switch stored, unlike the numeric
    // ones, which give 1 and 0 when scaling is off.
    Put(*f1, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(23, " 2.5 ").Cell(24, "-1"));
    EXPECT_EQ(f1->GetHeaderScalingRatioText(0), "2.5");
    EXPECT_EQ(f1->GetHeaderScalingOffsetText(0), "-1");

    auto f8 = MakeHeader(DataFormat8);
    test::Format8Builder f8Bytes;
    // The length 4 is needed because the value ends in zero bytes; without it the string would
    // stop at the first. Ratios take 4 bytes per channel, so channel 2 is at 1018 + 8 = 1026. The
    // offset is not set and reads as zero.
    f8Bytes.Text(1018 + 4 * 2, std::string("\x3F\xC0\x00\x00", 4));  // 1.5f big-endian
    f8Bytes.StoreInto(*f8);
    EXPECT_EQ(f8->GetHeaderScalingRatioText(2), "1.5000e+00");
    EXPECT_EQ(f8->GetHeaderScalingOffsetText(2), "0.0000e+00");
    EXPECT_EQ(MakeHeader(DataFormat5)->GetHeaderScalingRatioText(0), "");

    auto f14 = MakeHeader(DataFormat14);
    // With the switch OFF the numbers fall back to 1 and 0, but the cell text still shows the
    // stored 4.
    Put(*f14, BlockGroup::Unit, 1, BlockBuilder("HJ").Cell(21, "OFF").Cell(23, "4").Cell(24, "2"));
    EXPECT_FALSE(f14->IsPulseScalingOn(1));
    EXPECT_EQ(f14->GetPulseHeaderScalingRatio(1), 1.0);
    EXPECT_EQ(f14->GetPulseHeaderScalingOffset(1), 0.0);
    EXPECT_EQ(f14->GetPulseScalingRatioCellText(1), "4");
    Put(*f14, BlockGroup::Unit, 1, BlockBuilder("HJ").Cell(21, "ON").Cell(23, "4").Cell(24, "2"));
    EXPECT_TRUE(f14->IsPulseScalingOn(1));
    EXPECT_EQ(f14->GetPulseHeaderScalingRatio(1), 4.0);
    EXPECT_EQ(f14->GetPulseHeaderScalingOffset(1), 2.0);
    EXPECT_EQ(f14->GetPulseScalingOffsetCellText(1), "2");
}

// Only code 0 means off. Code 3 has no text, yet scaling counts as on, so the switch must not be
// worked out from the text.
TEST(HeaderScaling, FormatEightScalingByte)
{
    struct Case {
        std::uint8_t code;
        const char* text;
        bool on;
    };
    const Case cases[] = {{0, "OFF", false}, {1, "ON(SCI)", true}, {2, "ON(ENG)", true}, {3, "", true}};
    for (const Case& c : cases) {
        auto h = MakeHeader(DataFormat8);
        // Switches take one byte per channel and units seven, so channel 4 has its unit at 906 +
        // 28 = 934. The unit is returned even in the OFF row.
        test::Format8Builder().Byte(890 + 4, c.code).Text(906 + 7 * 4, "m\x12    ").StoreInto(*h);
        EXPECT_EQ(h->GetScalingText(4), c.text);
        EXPECT_EQ(h->IsScalingOn(4), c.on);
        EXPECT_EQ(h->GetScalingUnitText(4), "m^2");
    }
}

}  // namespace
}  // namespace quon
