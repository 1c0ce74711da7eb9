/*
 * Pins down how a recording header turns stored text cells, binary parameter blocks and raw header
 * bytes into scaling numbers: scales, offsets, verniers, ranges, counts per division, limits and
 * zero codes. A test creates a header for one format, and for a machine type where that matters,
 * fills in blocks or record fields, and then asks the getters. Data must be in place before the
 * getter that depends on it runs. Several tests change a block or field between two calls and
 * expect the new result, so a getter must not hold on to an earlier answer. Headers are built
 * inside the tests, which share no state.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "formats/wave_head_info.h"
#include "header_test_support.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::NewHeader;
using test::Put;

// A 16-digit hexadecimal cell text holding a double, most significant byte first.
std::string HexDouble(double value)
{
    // Sixteen digits plus the terminating zero. The bit pattern is printed, not the numeric value,
    // and padded with leading zeros so that the text keeps its fixed width: 0.5 becomes
    // 3FE0000000000000.
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return text;
}

// Cell 28 holds the vernier in percent, so 50 reads as 0.5 and the channel scale is 0.0015 x 0.5 =
// 0.00075. The offset of 0.25 is not multiplied by the vernier here, unlike in format 14 further
// down.
TEST(HeaderScaling, Format1ScaleCellTimesVernier)
{
    auto h = NewHeader(DataFormat1);
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(33, "1.5E-3").Cell(28, "50").Cell(34, "0.25"));
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(0), 0.0015);
    EXPECT_DOUBLE_EQ(h->GetVernier(0), 0.5);
    EXPECT_DOUBLE_EQ(h->GetChannelScale(0), 0.00075);
    EXPECT_DOUBLE_EQ(h->GetChannelOffset(0), 0.25);
    // The cell text comes back as written, not reformatted from the parsed number.
    EXPECT_EQ(h->GetScaleCellText(0), "1.5E-3");

    // Without cells: the neutral scale and vernier.
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(1), 1.0);
    EXPECT_DOUBLE_EQ(h->GetVernier(1), 1.0);
    EXPECT_DOUBLE_EQ(h->GetHeaderOffset(1), 0.0);
}

// With cell 33 absent the scale is derived from the range text and the counts per division: 2 V
// over 1600 counts gives 0.00125 V per count. The vernier of 100 percent leaves that unchanged.
TEST(HeaderScaling, Format1RangeOverCountsWithoutAScaleCell)
{
    auto h = NewHeader(DataFormat1);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(14, "1600"));
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "6144 analog").Cell(4, "2V").Cell(28, "100"));
    EXPECT_DOUBLE_EQ(h->GetRangePerDiv(0), 2.0);
    EXPECT_EQ(h->GetCountsPerDiv(0, 0), 1600);
    EXPECT_DOUBLE_EQ(h->GetChannelScale(0), 2.0 / 1600);
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(0), 1600.0);
    // Units per division: channel scale times LSB per division, the range again.
    EXPECT_DOUBLE_EQ(h->GetUnitsPerDiv(0, 0), 2.0);

    // Counts per division missing from the header: the neutral count, no division by zero.
    auto bare = NewHeader(DataFormat1);
    // With only a range given, the divisor falls back to 1 and the scale equals the range, 2 / 1 =
    // 2.
    Put(*bare, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(4, "2V"));
    EXPECT_DOUBLE_EQ(bare->GetChannelScale(0), 2.0);
    EXPECT_EQ(bare->GetHeaderCountsPerDiv(0), 1);
    EXPECT_EQ(bare->GetCountsPerDiv(0, 0), 1);
    EXPECT_DOUBLE_EQ(bare->GetLsbPerDiv(0), 1.0);
}

// Empty, zero, negative and non-numeric texts must all end up as 1, because the count serves as a
// divisor elsewhere. The cases cover formats that keep the count in different blocks.
TEST(HeaderScaling, CountsPerDivisionTheHeaderDoesNotGiveAreOne)
{
    struct Case {
        int format;
        const char* counts;  // cell 41 of the channel block (cell 14 of the first block for formats 1 and 10)
    };
    const Case cases[] = {{1, ""}, {1, "0"}, {10, "-5"}, {2, "ABC"}, {11, "0"}, {13, ""}, {14, "-1600"}};
    for (const auto& c : cases) {
        auto h = NewHeader(c.format);
        // The same bad text goes into the first, channel and unit blocks, so the case holds
        // whichever of them the format reads its analog or pulse count from.
        Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(14, c.counts));
        Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(41, c.counts));
        Put(*h, BlockGroup::Unit, 0, BlockBuilder("HJ").Cell(41, c.counts));
        EXPECT_EQ(h->GetHeaderCountsPerDiv(0), 1) << c.format << " '" << c.counts << "'";
        EXPECT_EQ(h->GetCountsPerDiv(0, 0), 1) << c.format << " '" << c.counts << "'";
        EXPECT_EQ(h->GetPulseCountsPerDiv(0, 0), 1) << c.format << " '" << c.counts << "'";
    }
    // Format 10 is read like format 1.
    auto f10 = NewHeader(DataFormat10);
    Put(*f10, BlockGroup::First, 0, BlockBuilder("HW").Cell(14, "1600"));
    EXPECT_EQ(f10->GetCountsPerDiv(0, 0), 1600);
}

// For a charge module that has a scale cell, the codes per division come from range over scale: 2
// / 0.001 = 2000. In channel 0 the quotient is 0.1 / 1 = 0.1, which rounds to 0, so the count of
// 1600 from the first block is used instead.
TEST(HeaderScaling, ChargeChannelWithoutUsableRangeKeepsTheHeadersCount)
{
    auto h = NewHeader(DataFormat1);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(14, "1600"));
    // Range over scale rounds to no code per division.
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "6143 charge").Cell(4, "0.1V").Cell(33, "1"));
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(0), 1600.0);
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(2, "6143 charge").Cell(4, "2V").Cell(33, "0.001"));
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(1), 2000.0);
}

// A NaN or infinity in a binary field must not reach the caller, since it would spread through
// every later multiplication. Scales fall back to 1 and offsets to 0, unless another block
// supplies a usable value.
TEST(HeaderScaling, StoredNumbersThatAreNotNumbersGiveNeutralValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // Format 11: factors of the unit's parameter block.
    auto f11 = NewHeader(DataFormat11, MachineType16);
    // Scales start at byte 16 and offsets at byte 80, eight bytes per channel, so channel 2 has
    // its scale at 32 and its offset at 96. The NaN lands in the scale and the infinity in the
    // offset.
    Put(*f11, BlockGroup::Parameter2, 3, BlockBuilder("HPV").BeDouble(16 + 8 * 2, nan).BeDouble(80 + 8 * 2, inf));
    EXPECT_DOUBLE_EQ(f11->GetHeaderScale(2), 1.0);
    EXPECT_DOUBLE_EQ(f11->GetHeaderOffset(2), 0.0);
    EXPECT_DOUBLE_EQ(f11->GetChannelScale(2), 1.0);

    // Format 13: the parameter block's scale and offset give way to the channel block's.
    auto f13 = NewHeader(DataFormat13, MachineType17);
    // Both binary values are unusable, so the results must be those of cells 33 and 34, which
    // proves that the fallback is the channel block and not simply 1 and 0.
    Put(*f13, BlockGroup::Parameter2, 0, BlockBuilder("HPV").BeDouble(322, nan).BeDouble(354, -inf));
    Put(*f13, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(33, "0.5").Cell(34, "2"));
    EXPECT_DOUBLE_EQ(f13->GetChannelScale(0), 0.5);
    EXPECT_DOUBLE_EQ(f13->GetChannelOffset(0), 2.0);
    EXPECT_TRUE(std::isfinite(f13->GetUnitsPerDiv(0, 0)));

    // Format 8: singles of the 2048-byte header.
    auto f8 = NewHeader(DataFormat8, MachineType11);
    std::vector<std::uint8_t> header(2048, 0);
    // A quiet NaN in single precision. The loop below writes it most significant byte first, 7F C0
    // 00 00, at offsets 1584 and 1588. Only finiteness is asserted for this format, not a
    // particular fallback value.
    const std::uint32_t nanBits = 0x7FC00000u;
    for (std::size_t offset : {std::size_t{1584}, std::size_t{1588}})
        for (int i = 0; i < 4; ++i)
            header[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(nanBits >> (24 - 8 * i));
    f8->Blocks.StoreFormat8Header(header);
    EXPECT_TRUE(std::isfinite(f8->GetHeaderScale(0)));
    EXPECT_TRUE(std::isfinite(f8->GetHeaderOffset(0)));
}

// A pulse range on this module brings its own constants: P5k centres on 50 and P6k on 60, and a
// division has 2000 codes although the first block says 1600. The base scale of 0.01 is still
// multiplied by the vernier, 0.8 for the 80 percent in cell 28.
TEST(HeaderScaling, FrequencyModuleInPulseRange)
{
    auto h = NewHeader(DataFormat1);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(14, "1600"));
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "6141 F_V").Cell(16, "FREQUENCY").Cell(4, "P5k").Cell(28, "80"));
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(2, "6141 F_V").Cell(16, "FREQUENCY").Cell(4, "P6k"));
    EXPECT_DOUBLE_EQ(h->GetChannelScale(0), 0.8 * 0.01);
    EXPECT_DOUBLE_EQ(h->GetChannelOffset(0), 50.0);
    EXPECT_DOUBLE_EQ(h->GetChannelOffset(1), 60.0);
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(0), 2000.0);
}

// The stored sensitivity is in thousandths and its band picks the factor k: 300 means s = 0.3 with
// k = 0.5, so the scale is 0.5 / 0.3 / 1000. The values 255 and -5 give the plain range over
// counts, 1 / 1000.
TEST(HeaderScaling, ChargeModuleSensitivityBands)
{
    struct Case {
        std::int16_t stored;
        double expected;  // k x R x V / s / C with R = 1, V = 1, C = 1000
    };
    const Case cases[] = {
        {300, 0.5 / 0.3 / 1000}, {255, 1.0 / 1000}, {100, 0.25 / 0.1 / 1000}, {10000, 10.0 / 10.0 / 1000}, {-5, 1.0 / 1000},
    };
    for (const auto& c : cases) {
        auto h = NewHeader(DataFormat1);
        Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(14, "1000"));
        Put(*h, BlockGroup::Channel, 3, BlockBuilder("HC").Cell(2, "6143 charge").Cell(4, "1V"));
        BlockBuilder hpv("HPV");
        // Channel 3 has its input kind in byte 99 and its sensitivity in the 16-bit value at byte
        // 110. The cast keeps the bit pattern of a negative number, so -5 is stored as FFFB and
        // has to be read back as signed; taken as unsigned it would be 65531.
        hpv.Byte(96 + 3, 0).Be16(104 + 2 * 3, static_cast<std::uint16_t>(c.stored));
        Put(*h, BlockGroup::Parameter2, 2, hpv);
        EXPECT_DOUBLE_EQ(h->GetChannelScale(3), c.expected) << c.stored;
    }
    // Voltage input: no sensitivity.
    auto h = NewHeader(DataFormat1);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(14, "1000"));
    Put(*h, BlockGroup::Channel, 3, BlockBuilder("HC").Cell(2, "6143 charge").Cell(4, "1V"));
    // Input kind 2 in byte 99 switches the sensitivity off, leaving range over counts.
    Put(*h, BlockGroup::Parameter2, 2, BlockBuilder("HPV").Byte(96 + 3, 2));
    EXPECT_DOUBLE_EQ(h->GetChannelScale(3), 1.0 / 1000);
}

// A letter after the number is a prefix only in some positions. For format 1, "5mV" is 0.005,
// while "4m" and "3m/s" keep the m as part of the unit; "2ue" is scaled to 2e-6 but "2uE" is not.
// Format 8 leaves "2ue" at 2, and format 5 gives 1 despite its text. An empty text gives 0.
TEST(HeaderScaling, RangeTextPrefixes)
{
    struct Case {
        int format;
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {1, "5mV", 0.005}, {1, "10kV", 10000}, {1, "2uE", 2},   {1, "3m/s", 3},  {1, "4m", 4},
        {1, "7k", 7000},   {1, "2ue", 2e-6},   {1, "0.5V", 0.5}, {1, "", 0.0},   {1, "5 mV", 0.005},
        {8, "2ue", 2},     {8, "2uV", 2e-6},   {5, "5mV", 1.0},
    };
    for (const auto& c : cases) {
        auto h = NewHeader(c.format);
        if (c.format == DataFormat8) {
            std::vector<std::uint8_t> header(2048, 0);
            // Format 8 has no cell for the range; its text sits at byte 138 of the 2048-byte
            // header. The copy leaves out the terminator, which the zero-filled vector supplies.
            std::copy(c.text, c.text + std::char_traits<char>::length(c.text), header.begin() + 138);
            h->Blocks.StoreFormat8Header(header);
        } else {
            Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(4, c.text));
        }
        EXPECT_DOUBLE_EQ(h->GetRangePerDiv(0), c.expected) << c.format << " " << c.text;
    }
}

// The clamp range replaces the 5 V in cell 4 with a fixed value. That value depends on the
// recording function: 0.05 at first and 0.02 once the function is RMS, with the block left as it
// was.
TEST(HeaderScaling, ClampRangeOfMachineType1)
{
    auto h = NewHeader(DataFormat1, MachineType1);
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(4, "5V").Cell(16, "CLAMP").Cell(39, "ON"));
    EXPECT_DOUBLE_EQ(h->GetRangePerDiv(0), 0.05);
    h->Function = FunctionRms;
    EXPECT_DOUBLE_EQ(h->GetRangePerDiv(0), 0.02);
}

// Items in this slot range take their scaling from built-in constants, as no block is put into the
// header. For item 251 the numbers belong together: the mask 0x3FFFF leaves 18 bits, the zero code
// 0x20000 is their midpoint of 131072, and 131072 x 0.1 - 13107.2 = 0. Changing one of them alone
// would shift the displayed zero.
TEST(HeaderScaling, Format14GpsItems)
{
    auto h = NewHeader(DataFormat14, MachineType18);
    EXPECT_DOUBLE_EQ(h->GetHeaderOffset(251), -13107.2);
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(251), 0.1);
    EXPECT_DOUBLE_EQ(h->GetUpperLimit(251), 100.0);
    EXPECT_DOUBLE_EQ(h->GetLowerLimit(251), -100.0);
    EXPECT_EQ(h->GetGpsFieldMask(251), 0x3FFFF);
    EXPECT_EQ(h->GetGpsFieldShift(248), 20);
    EXPECT_EQ(h->GetGpsFieldMask(252), static_cast<int>(0x80000000u));
    // Mask -1 has every bit set and the shift is 0, so the stored word passes through unchanged.
    EXPECT_EQ(h->GetGpsFieldMask(240), -1);
    EXPECT_EQ(h->GetGpsFieldShift(240), 0);
    EXPECT_EQ(h->GetZeroCode(251), 0x20000);
    EXPECT_EQ(h->GetZeroCode(241), static_cast<int>(0x80000000u));
    EXPECT_EQ(h->GetZeroCode(245), 0);
    EXPECT_EQ(h->GetCountsPerDiv(0, 245), 1);
    EXPECT_DOUBLE_EQ(h->GetUpperLimit(250), 10.0);
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(247), 0.1);
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(249), 1.0);

    // The masks belong to format 14; in format 1 the same index gets the pass-through mask.
    auto f1 = NewHeader(DataFormat1);
    EXPECT_EQ(f1->GetGpsFieldMask(251), -1);
}

// Scale, offset and both limits are stored as hexadecimal doubles, and the vernier as a signed
// integer for which -20 gives 0.98. Here the vernier multiplies the offset as well as the scale:
// -2 x 0.98 = -1.96.
TEST(HeaderScaling, Format14HexDoublesOfTheSecondChannelBlock)
{
    auto h = NewHeader(DataFormat14, MachineType18);
    Put(*h, BlockGroup::Channel, 2, BlockBuilder("HC").Cell(2, "VX6124").Cell(41, "1600").Cell(5, "75"));
    BlockBuilder second("HC02");
    second.Cell(12, "-20").Cell(14, HexDouble(0.5)).Cell(16, HexDouble(-2.0)).Cell(18, HexDouble(8.0)).Cell(20, HexDouble(-8.0));
    Put(*h, BlockGroup::Channel2, 2, second);
    EXPECT_DOUBLE_EQ(h->GetVernier(2), 0.98);
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(2), 0.5);
    EXPECT_DOUBLE_EQ(h->GetHeaderOffset(2), -2.0);
    EXPECT_DOUBLE_EQ(h->GetChannelScale(2), 0.5 * 0.98);
    EXPECT_DOUBLE_EQ(h->GetChannelOffset(2), -2.0 * 0.98);
    EXPECT_DOUBLE_EQ(h->GetUpperLimit(2), 8.0);
    EXPECT_DOUBLE_EQ(h->GetLowerLimit(2), -8.0);
    EXPECT_EQ(h->GetHeaderCountsPerDiv(2), 1600);
    // Header scale times counts, 0.5 x 1600 = 800. The vernier stays out of it; with it the result
    // would be 784.
    EXPECT_DOUBLE_EQ(h->GetUnitsPerDiv(0, 2), 800.0);
    EXPECT_EQ(h->GetZeroCode(2), 0x8000);
    // Cell 5 gives the zero line in percent of the height. The position runs from the middle, so
    // 75 becomes (75 - 50) / 50 = 0.5.
    EXPECT_DOUBLE_EQ(h->GetZeroPosition(2), 0.5);
    EXPECT_EQ(h->GetZeroPositionPercent(2), 75);

    // Without the second block the scale is 0 as the recorder left it; the vernier is neutral.
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(3), 0.0);
    EXPECT_DOUBLE_EQ(h->GetVernier(3), 1.0);
}

// The ratio in cell 38 is already part of the header scale: 0.25 x 10 = 2.5. A caller that
// multiplied by the probe ratio again would count it twice.
TEST(HeaderScaling, Format14ProbeRatio)
{
    auto h = NewHeader(DataFormat14, MachineType18);
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "VX6128").Cell(38, "10"));
    Put(*h, BlockGroup::Channel2, 0, BlockBuilder("HC02").Cell(14, HexDouble(0.25)));
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(2, "VX6128"));
    EXPECT_TRUE(h->HasProbe(0));
    EXPECT_DOUBLE_EQ(h->GetProbeRatio(0), 10.0);
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(0), 2.5);
    // An empty probe cell does not zero the scale.
    EXPECT_DOUBLE_EQ(h->GetProbeRatio(1), 1.0);
}

// Two parameter blocks work together: block 1 holds a probe code and an invert flag per channel,
// block 3 the factors. Code 2 stands for a ratio of 100 and code 4 for 1. The ratio applies to
// scale and offset alike, so channel 2 gets 0.001 x 100 = 0.1 and 0.5 x 100 = 50, while its zero
// code of 100 is used as stored.
TEST(HeaderScaling, Format11ParameterBlocks)
{
    auto h = NewHeader(DataFormat11, MachineType16);
    BlockBuilder flags("HPV");
    flags.Byte(320 + 1, 4).Byte(320 + 2, 2).Byte(72 + 2, 1);
    Put(*h, BlockGroup::Parameter2, 1, flags);
    BlockBuilder factors("HPV");
    factors.BeDouble(16 + 8 * 2, 0.001).BeDouble(80 + 8 * 2, 0.5).Be32(144 + 4 * 2, 100);
    Put(*h, BlockGroup::Parameter2, 3, factors);
    EXPECT_DOUBLE_EQ(h->GetProbeRatio(1), 1.0);
    EXPECT_DOUBLE_EQ(h->GetProbeRatio(2), 100.0);
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(2), 0.1);
    EXPECT_DOUBLE_EQ(h->GetHeaderOffset(2), 50.0);
    EXPECT_EQ(h->GetZeroCode(2), 100);
    EXPECT_EQ(h->GetHeaderInvertSign(2), -1.0);
    EXPECT_EQ(h->GetHeaderInvertSign(1), 1.0);
    EXPECT_EQ(h->GetZeroCode(10), -32768);  // no parameter block for unit 1
    // Calculation channels start at 256 and do without a parameter block: their zero code is 0
    // rather than the -32768 of a measured channel whose block is absent.
    EXPECT_EQ(h->GetZeroCode(256), 0);
    EXPECT_TRUE(h->IsCalcChannel(256));
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(256), 1.0);
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(256), 1.0);
}

// A calculation channel has no range text, so its units per division are the span of its limits
// over the number of divisions: (10 - -10) / 20 = 1. A division count of 0 acts as 1 and gives the
// whole span, 20.
TEST(HeaderScaling, Format11CalculationChannelUnitsPerDivision)
{
    auto h = NewHeader(DataFormat11, MachineType16);
    h->LayoutSets[0].TimeDivisions = 20;
    h->AnalogCh[260].UpperLimit = 10.0;
    h->AnalogCh[260].LowerLimit = -10.0;
    EXPECT_DOUBLE_EQ(h->GetUnitsPerDiv(0, 260), 1.0);
    h->LayoutSets[0].TimeDivisions = 0;
    EXPECT_DOUBLE_EQ(h->GetUnitsPerDiv(0, 260), 20.0);
}

// Without the chunk, neutral factors apply and the zero code is 0x8000. Codes per division come
// from cell 41 where it is present, 800 for channel 0, and otherwise from defaults: 1600 for
// channel 2 and 3200 for calculation channel 256.
TEST(HeaderScaling, Format9WithoutInformationChunk)
{
    auto h = NewHeader(DataFormat9, MachineType14);
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(41, "800"));
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(32, "CAL"));
    EXPECT_EQ(h->GetZeroCode(0), 0x8000);
    EXPECT_EQ(h->GetZeroCode(260), 0x8000);
    EXPECT_TRUE(h->IsCalcChannel(1));
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(0), 1.0);
    EXPECT_DOUBLE_EQ(h->GetHeaderOffset(0), 0.0);
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(0), 800.0);
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(2), 1600.0);
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(256), 3200.0);
    EXPECT_DOUBLE_EQ(h->GetCalcZeroCode(1), -32768.0);
}

// Numbers in the sub-chunk are a 32-bit integer followed by a signed decimal exponent byte: 25
// with -3 is 0.025, -15 with -1 is -1.5, and 32 with 2 is 3200. Multi-byte values are
// little-endian, unlike in the parameter blocks of format 11.
TEST(HeaderScaling, Format9ChannelSubChunk)
{
    auto h = NewHeader(DataFormat9, MachineType14);
    // An information chunk: 32-byte chunk header, then one "SXACAWMN" sub-chunk for slot 17 (unit 1, channel 1).
    std::vector<std::uint8_t> chunk(32 + 320, 0);
    std::uint8_t* sub = chunk.data() + 32;
    const char tag[] = "SXACAWMN";
    std::copy(tag, tag + 8, sub);
    sub[8] = 1;
    // Slot numbers count 16 channels to a unit, so unit 1, channel 1 is slot 1 x 16 + 1 = 17.
    sub[9] = 1;
    sub[10] = 1;
    sub[11] = 1;
    sub[12] = 0x40;  // size 320, little-endian
    sub[13] = 0x01;
    sub[14] = 16;    // payload offset
    std::uint8_t* payload = sub + 16;
    auto putLe32 = [](std::uint8_t* at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    };
    putLe32(payload + 49, 25);
    payload[53] = static_cast<std::uint8_t>(-3);  // ratio 0.025
    putLe32(payload + 54, -15);
    payload[58] = static_cast<std::uint8_t>(-1);  // offset -1.5
    payload[259] = 0x00;
    payload[260] = 0x7F;                          // zero code 0x7F00
    putLe32(payload + 265, 32);
    payload[269] = 2;                             // LSB per DIV 3200
    const char off[] = "OFF";
    std::copy(off, off + 3, payload + 271);
    h->Blocks.ChunkBuffers[0] = chunk;

    EXPECT_DOUBLE_EQ(h->GetHeaderScale(17), 0.025);
    EXPECT_DOUBLE_EQ(h->GetHeaderOffset(17), -1.5);
    EXPECT_EQ(h->GetZeroCode(17), 0x7F00);
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(17), 3200.0);
    EXPECT_FALSE(h->HasChunkHighResolution(17));
    EXPECT_EQ(h->GetChannelDigits(17), 5);
    const char on[] = "ON ";
    // The trailing blank matters: three characters overwrite all of "OFF", so no F is left behind.
    // With this setting on, the channel shows 7 digits instead of 5.
    std::copy(on, on + 3, payload + 271);
    // The payload pointer writes into the local chunk, so each edit is followed by assigning the
    // chunk to the header again.
    h->Blocks.ChunkBuffers[0] = chunk;
    EXPECT_EQ(h->GetChannelDigits(17), 7);

    // Other slots have no sub-chunk: neutral values, zero at code 0 (0x8000 is only for a recording
    // without an information chunk).
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(16), 1.0);
    EXPECT_EQ(h->GetZeroCode(16), 0);
    EXPECT_EQ(h->GetZeroCode(256), 0x8000);

    // A sub-chunk whose flags are not both set gives zero code 0.
    chunk[32 + 11] = 0;
    h->Blocks.ChunkBuffers[0] = chunk;
    EXPECT_EQ(h->GetZeroCode(17), 0);

    // A size running past the chunk is cut at its end, not read beyond it.
    chunk.resize(32 + 100);
    h->Blocks.ChunkBuffers[0] = chunk;
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(17), 0.025);
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(17), 1600.0);
}

// Cell 25 decides which settings count. When it is ON, the limits in cells 26 and 27 apply and the
// zero line stays in the middle, at 0 and 50 percent, despite the 75 in cell 5. When it is OFF,
// the limit reads 0 and cell 5 applies: (75 - 50) / 50 = 0.5.
TEST(HeaderScaling, DisplayLimitsAndZeroPosition)
{
    auto h = NewHeader(DataFormat1);
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(25, "ON").Cell(26, "5").Cell(27, "-2.5").Cell(5, "75"));
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(25, "OFF").Cell(26, "5").Cell(5, "75"));
    EXPECT_TRUE(h->IsVariable(0));
    EXPECT_DOUBLE_EQ(h->GetUpperLimit(0), 5.0);
    EXPECT_DOUBLE_EQ(h->GetLowerLimit(0), -2.5);
    EXPECT_DOUBLE_EQ(h->GetZeroPosition(0), 0.0);
    EXPECT_EQ(h->GetZeroPositionPercent(0), 50);
    EXPECT_FALSE(h->IsVariable(1));
    EXPECT_DOUBLE_EQ(h->GetUpperLimit(1), 0.0);
    EXPECT_DOUBLE_EQ(h->GetZeroPosition(1), 0.5);
    EXPECT_EQ(h->GetZeroPositionPercent(1), 75);

    // Calculation channels are always variable; machine type 1 never records the setting.
    Put(*h, BlockGroup::Channel, 2, BlockBuilder("HC").Cell(32, "CAL"));
    EXPECT_TRUE(h->IsVariable(2));
    // Only the machine type changes; the blocks stay. Both the ON in cell 25 and the CAL in cell
    // 32 must now be ignored.
    h->Machine = MachineType1;
    EXPECT_FALSE(h->IsVariable(0));
    EXPECT_FALSE(h->IsCalcChannel(2));
}

// These modules bring their own zero code and codes per division, so none of the blocks here
// carries a count. The temperature and power cycle channels take theirs from the module and its
// mode, while the current channel also depends on fields of its channel record.
TEST(HeaderScaling, Format2Modules)
{
    auto h = NewHeader(DataFormat2, MachineType6);
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "6148 TEMP").Cell(16, "TMP_K"));
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(2, "6149 F_V").Cell(16, "POWER CYCLE").Cell(4, "P50Hz"));
    Put(*h, BlockGroup::Channel, 2, BlockBuilder("HC").Cell(2, "6145 CURR").Cell(4, "16A"));
    // The range index selects the entry of the range settings to use, here entry 9. Setting 4
    // means 1280 codes per division and a scale of 16 / 1280 = 0.0125; setting 3, tried at the
    // end, means 1600 codes and 16 / 1600 = 0.01.
    h->AnalogCh[2].RangeIndex = 9;
    h->AnalogCh[2].RangeSettings[9] = 4;
    EXPECT_EQ(h->GetZeroCode(0), 17040);
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(0), 1000.0);
    EXPECT_EQ(h->GetZeroCode(1), 752);
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(1), 3200.0);
    EXPECT_DOUBLE_EQ(h->GetPowerCycleFrequency(0, 1), 50.0);
    EXPECT_DOUBLE_EQ(h->GetPowerCycleFrequency(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(h->GetLsbPerDiv(2), 1280.0);
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(2), 16.0 / 1280.0);
    h->AnalogCh[2].RangeSettings[9] = 3;
    EXPECT_DOUBLE_EQ(h->GetHeaderScale(2), 16.0 / 1600.0);
}

}  // namespace
}  // namespace quon
