/*
 * Pins down how each reader family finds and decodes a sample, by writing known bytes at addresses
 * worked out by hand and reading them back. The context holds the layout, Bind attaches the bytes
 * together with the last valid index, and a Make function returns the reader for a family number.
 * Reads inside the recording also pass a hook that counts calls in the context and asks the poller
 * now and then. Counter, abort flag and the axis loaded by the XY readers are thus state shared by
 * the readers of one context.
 */
#include "print/core/print_sample_readers.h"
#include "sample_bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace quon {
namespace {

using test::CountingPoller;
using test::CountingTarget;
using test::SampleBytes;

struct ValueCase {
    std::string name;
    int family;
    bool pulse;
    std::function<void(SampleBytes&, SampleReaderContext&)> setUp;
    // Highest valid index, handed to Bind; it is not a count.
    std::int64_t last;
    std::int64_t index;
    double expected;
};

TEST(PrintSampleReaders, EachFamilyReadsItsLayout)
{
    const ValueCase cases[] = {
        {"A0 signed big-endian word at record + 2 x offset", 0, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             // Record 1 starts at byte 6 and the offset counts words, so the sample lies at byte
             // 8. The 7 in the word after it would come out if the offset were taken wrongly.
             c.recordSizes = {6, 6, 6, 6};
             c.channel.offset = 1;
             b.Be16(6 + 2, 0xFFFE).Be16(6 + 4, 7);
         },
         2, 1, -2.0},
        {"A1 one channel's samples in a row, less the zero code", 1, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             // No record size takes part: offset and index are added as words, which gives byte 2
             // x (2 + 3) = 10. The signed -100 less the zero code 10 is -110.
             c.channel.offset = 2;
             c.channel.zeroOffset = 10;
             b.Be16(2 * (2 + 3), 0xFF9C);  // -100
         },
         5, 3, -110.0},
        {"A2 as A1 without the zero code", 2, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             c.channel.offset = 2;
             // Set although this family ignores it: the same bytes that give -110 in family 1 must
             // give -100 here.
             c.channel.zeroOffset = 10;
             b.Be16(2 * (2 + 3), 0xFF9C);
         },
         5, 3, -100.0},
        {"A3 unsigned little-endian word at the sample set's record", 3, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             // Sample set 1 selects the second record size, 10, so sample 2 begins at byte 20 and
             // its word, at a byte offset of 4, at byte 24.
             c.recordSizes = {4, 10, 4, 4};
             c.channel.sampleSet = 1;
             c.channel.offset = 4;
             b.Le16(2 * 10 + 4, 0xF001);
         },
         3, 2, 0xF001},
        {"A4 32-bit float of sample set 2", 4, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             c.recordSizes = {4, 4, 8, 4};
             // Sample set 2 alone makes this a float; no value type is set.
             c.channel.sampleSet = 2;
             c.channel.offset = 4;
             b.BeFloat(8 + 4, -1.5f);
         },
         2, 1, -1.5},
        {"A4 value type 3: even index is the high half", 4, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             // One 32-bit value is spread over two records, the high half in the even one and the
             // low half in the next. Samples 6 and 7 have their words at bytes 26 and 30, which
             // join to 0x1234ABCD.
             c.recordSizes = {4, 4, 4, 4};
             c.channel.valueType = 3;
             c.channel.offset = 2;
             b.Be16(6 * 4 + 2, 0x1234).Be16(7 * 4 + 2, 0xABCD);
         },
         9, 6, double(0x1234ABCDu)},
        {"A4 value type 3: odd index reads the same pair", 4, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             c.recordSizes = {4, 4, 4, 4};
             c.channel.valueType = 3;
             c.channel.offset = 2;
             b.Be16(6 * 4 + 2, 0x1234).Be16(7 * 4 + 2, 0xABCD);
         },
         9, 7, double(0x1234ABCDu)},
        {"A4 value type 3: a last even sample has no low half", 4, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             // Sample 8 is the last, so record 9 lies outside the recording although its bytes are
             // there. Its 0x7777 must not be taken; the low half counts as 0.
             c.recordSizes = {4, 4, 4, 4};
             c.channel.valueType = 3;
             b.Be16(8 * 4, 0x0002).Be16(9 * 4, 0x7777);
         },
         8, 8, double(0x00020000u)},
        {"A4 unsigned big-endian word", 4, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             c.recordSizes = {4, 4, 4, 4};
             c.channel.offset = 2;
             b.Be16(4 + 2, 0xFFFF);
         },
         1, 1, 65535.0},
        {"A5 low 12 bits less the zero code", 5, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             // The top four bits are dropped before the subtraction: 0xF123 becomes 0x123 = 291,
             // and 291 - 256 = 35.
             c.recordSizes = {4, 4, 4, 4};
             c.channel.offset = 1;
             c.channel.zeroOffset = 0x100;
             b.Be16(4 + 2, 0xF123);
         },
         1, 1, 35.0},
        {"A6 unsigned big-endian word at a byte offset", 6, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             c.recordSizes = {6, 6, 6, 6};
             c.channel.offset = 3;
             b.Be16(6 + 3, 0x8001);
         },
         1, 1, 0x8001},
        {"A7 unsigned 32-bit", 7, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             c.recordSizes = {8, 8, 8, 8};
             c.channel.valueType = 3;
             c.channel.offset = 4;
             b.Be32(8 + 4, 0xFEDCBA98u);
         },
         1, 1, double(0xFEDCBA98u)},
        {"A7 float", 7, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             c.recordSizes = {8, 8, 8, 8};
             c.channel.valueType = 4;
             b.BeFloat(8, 2.25f);
         },
         1, 1, 2.25},
        {"A7 masked and shifted 32-bit", 7, false,
         [](SampleBytes& b, SampleReaderContext& c) {
             // The mask is applied before the shift: 0x12345678 & 0x00FF0000 is 0x00340000, and 16
             // bits to the right that is 0x34.
             c.recordSizes = {4, 4, 4, 4};
             c.channel.valueType = 6;
             c.channel.mask = 0x00FF0000u;
             c.channel.shift = 16;
             b.Be32(4, 0x12345678u);
         },
         1, 1, 0x34},
        {"pulse counts in every family", 0, true,
         [](SampleBytes& b, SampleReaderContext& c) {
             // With pulse set the offset counts bytes even for family 0, so the word lies at byte
             // 10 and not at 14. It is unsigned as well: 65520, not -16.
             c.recordSizes = {6, 6, 6, 6};
             c.channel.offset = 4;
             b.Be16(6 + 4, 0xFFF0);
         },
         1, 1, 0xFFF0},
    };
    for (const ValueCase& c : cases) {
        SampleBytes bytes;
        SampleReaderContext ctx;
        c.setUp(bytes, ctx);
        bytes.Bind(ctx, c.last);
        EXPECT_EQ(MakeValueReader(ctx, c.family, c.pulse)(c.index), c.expected) << c.name;
    }
}

TEST(PrintSampleReaders, IndexesOutsideTheRecordingGiveZeroWithoutAHookCall)
{
    SampleBytes bytes;
    bytes.Be16(0, 5).Be16(2, 6).Be16(4, 7);
    SampleReaderContext ctx;
    ctx.recordSizes = {2, 2, 2, 2};
    bytes.Bind(ctx, 2);
    CountingPoller poller;
    ctx.poller = &poller;
    ctx.hookCounter = 99;  // the next hooked call asks the poller
    for (int family = 0; family < 8; ++family) {
        EXPECT_EQ(MakeValueReader(ctx, family)(-1), 0.0) << family;
        EXPECT_EQ(MakeValueReader(ctx, family)(3), 0.0) << family;
        EXPECT_EQ(MakeLogicBitReader(ctx, family)(3), 0) << family;
        // Starting at 1 shows that the reader writes the zeros itself. A run partly outside is not
        // clipped to the recording: -1..1 gives 0 and 0 although samples 0 and 1 hold 5 and 6.
        double mn = 1, mx = 1;
        MakeMinMaxReader(ctx, family)(-1, 1, mn, mx);
        EXPECT_EQ(mn, 0.0);
        EXPECT_EQ(mx, 0.0);
        MakeMinMaxReader(ctx, family)(0, 3, mn, mx);
        EXPECT_EQ(mn, 0.0);
        EXPECT_EQ(mx, 0.0);
    }
    EXPECT_EQ(ctx.hookCounter, 99);
    EXPECT_EQ(poller.polls, 0);
    // A valid read brings the counter to 100 and asks once, which proves that the hook was armed
    // during the loop.
    EXPECT_EQ(MakeValueReader(ctx, 0)(2), 7.0);
    EXPECT_EQ(poller.polls, 1);
}

TEST(PrintSampleReaders, ARecordCutShortReadsZeroInsteadOfPastTheMapping)
{
    // The last record's word lies past the bytes that exist, though the index is within the count.
    SampleBytes bytes(7);
    bytes.Be16(4, 9);
    SampleReaderContext ctx;
    ctx.recordSizes = {4, 4, 4, 4};
    ctx.channel.offset = 3;
    // Record 1 starts at byte 4, and byte offset 3 puts its word at bytes 7 and 8, past the
    // existing bytes 0 to 6. Index 1 passes the check against the last index, so the address has
    // to be checked against the length too.
    bytes.Bind(ctx, 1);
    EXPECT_EQ(MakeValueReader(ctx, 6)(1), 0.0);
    EXPECT_EQ(MakeValueReader(ctx, 6)(0), 0.0);
}

TEST(PrintSampleReaders, MinMaxOrdersTheSmallestFirst)
{
    struct Case {
        std::string name;
        int family;
        int pairMode;
        std::function<void(SampleBytes&, SampleReaderContext&)> setUp;
        double mn, mx;
    };
    const Case cases[] = {
        // Whole signed words would put 0xF800 below 0x0100; reduced to 12 bits first, 0x800 is the maximum.
        {"family 5 compares the 12-bit codes", 5, 0,
         [](SampleBytes& b, SampleReaderContext& c) {
             c.recordSizes = {2, 2, 2, 2};
             b.Be16(0, 0xF800).Be16(2, 0x0100);
         },
         256.0, 2048.0},
        {"family 0 pairs: maxima and minima words", 0, 1,
         [](SampleBytes& b, SampleReaderContext& c) {
             c.recordSizes = {4, 4, 4, 4};
             b.Be16(0, 50).Be16(2, 0xFFF6).Be16(4, 30).Be16(6, 0xFFEC);  // (50, -10), (30, -20)
         },
         -20.0, 50.0},
        {"family 3 pairs at the high and low offsets", 3, 1,
         [](SampleBytes& b, SampleReaderContext& c) {
             c.recordSizes = {6, 6, 6, 6};
             // The words at the high offset, 900 and 700, give the maximum, and those at the low
             // offset, 100 and 300, the minimum.
             c.channel.highOffset = 2;
             c.channel.lowOffset = 4;
             b.Le16(2, 900).Le16(4, 100).Le16(8, 700).Le16(10, 300);
         },
         100.0, 900.0},
        {"a float that is not a number is left out", 7, 0,
         [](SampleBytes& b, SampleReaderContext& c) {
             c.recordSizes = {4, 4, 4, 4};
             // The value that is not a number comes first, so the search cannot simply start from
             // the first sample; 2.0 has to become both results.
             c.channel.valueType = 4;
             b.BeFloat(0, std::numeric_limits<float>::quiet_NaN()).BeFloat(4, 2.0f);
         },
         2.0, 2.0},
    };
    for (const Case& c : cases) {
        SampleBytes bytes;
        SampleReaderContext ctx;
        ctx.pairMode = c.pairMode;
        c.setUp(bytes, ctx);
        bytes.Bind(ctx, 1);
        double mn = 0, mx = 0;
        MakeMinMaxReader(ctx, c.family)(0, 1, mn, mx);
        EXPECT_EQ(mn, c.mn) << c.name;
        EXPECT_EQ(mx, c.mx) << c.name;
    }
}

// A run gives 1 when the bit is set throughout, 0 when it is clear throughout and -1 when it takes
// both states. Bit 2 is set in samples 0 and 1 (0x0004) and clear in 2 and 3, so only a run across
// that edge gives -1.
TEST(PrintSampleReaders, LogicStatesOverRuns)
{
    // Family 3: the logic word is the little-endian word at the high offset.
    SampleBytes bytes;
    const std::uint16_t words[] = {0x0004, 0x0004, 0x0000, 0x0000};
    for (int i = 0; i < 4; ++i)
        bytes.Le16(std::size_t(4 * i), words[i]);
    SampleReaderContext ctx;
    ctx.recordSizes = {4, 4, 4, 4};
    ctx.bit = 2;
    bytes.Bind(ctx, 3);
    const LogicStateOver state = MakeLogicStateReader(ctx, 3);
    EXPECT_EQ(state(0, 1), 1);
    EXPECT_EQ(state(1, 2), -1) << "one toggle";
    EXPECT_EQ(state(2, 2), 0) << "one sample gives its bit";
    EXPECT_EQ(state(0, 0), 1);
    EXPECT_EQ(MakeLogicBitReader(ctx, 3)(1), 1);
    EXPECT_EQ(MakeLogicBitReader(ctx, 3)(2), 0);
}

TEST(PrintSampleReaders, PairModeLogicStateSeesABitSetInTheMaximumAndClearInTheMinimum)
{
    // Family 0, one unit: high nibble the maximum, low nibble the minimum; unit 0 sits at bits 28-31.
    SampleBytes bytes;
    // Bit 28 is the lowest bit of unit 0. In 0x10 it is set in the maximum only, so a single
    // record already gives -1; 0x11 has it in both nibbles and gives 1, 0x00 in neither and gives
    // 0.
    bytes.Byte(0, 0x10).Byte(2, 0x11).Byte(4, 0x00);
    SampleReaderContext ctx;
    ctx.recordSizes = {2, 2, 2, 2};
    ctx.pairMode = 1;
    ctx.logicUnits = 1;
    ctx.bit = 28;
    bytes.Bind(ctx, 2);
    const LogicStateOver state = MakeLogicStateReader(ctx, 0);
    EXPECT_EQ(state(0, 0), -1);
    EXPECT_EQ(state(1, 1), 1);
    EXPECT_EQ(state(2, 2), 0);
    EXPECT_EQ(state(1, 2), -1);
}

TEST(PrintSampleReaders, RecordsOfMoreThanEightLogicUnitsKeepTheUnitsThatFit)
{
    // Twelve units in six bytes: only the first eight units fit the word; the rest is left out rather
    // than shifted by a negative amount.
    SampleBytes bytes;
    // The bytes become 0x11, 0x22 and so on to 0x66, two units in each. Unit k goes to the four
    // bits from 28 - 4k up, so unit 7, the low nibble of 0x44, ends at bit 0 and unit 8 would need
    // a shift by -4.
    for (int k = 0; k < 6; ++k)
        bytes.Byte(std::size_t(k), std::uint8_t(0x11 * (k + 1)));
    SampleReaderContext ctx;
    ctx.recordSizes = {6, 6, 6, 6};
    ctx.logicUnits = 12;
    bytes.Bind(ctx, 0);
    ctx.bit = 0;  // unit 7's low bit: byte 3 low nibble 4 -> clear
    EXPECT_EQ(MakeLogicBitReader(ctx, 0)(0), 0);
    ctx.bit = 2;  // unit 7, bit 2 of nibble 4
    EXPECT_EQ(MakeLogicBitReader(ctx, 0)(0), 1);
    ctx.bit = 28;  // unit 0: nibble 1
    EXPECT_EQ(MakeLogicBitReader(ctx, 0)(0), 1);
    // Byte 0 now counts as a maximum and a minimum nibble. Being 0x11, it has bit 28 set in both,
    // hence 1 and not -1.
    ctx.pairMode = 1;
    EXPECT_EQ(MakeLogicStateReader(ctx, 0)(0, 0), 1);
    ctx.pairMode = 0;
    // Family 5 with twelve units in the logic records.
    ctx.logicUnitOffsets = {0, 0, 0, 0, 0, 0, 0, 1};
    bytes.Byte(2, 0xA0);
    ctx.bit = 1;  // unit 7 at bits 0-3: high nibble of word 1's byte = 0xA
    EXPECT_EQ(MakeLogicBitReader(ctx, 5)(0), 1);
}

TEST(PrintSampleReaders, TheHookAsksThePollerEveryHundredthCall)
{
    SampleBytes bytes(200);
    SampleReaderContext ctx;
    ctx.recordSizes = {2, 2, 2, 2};
    bytes.Bind(ctx, 99);
    CountingPoller poller;
    CountingTarget drawer;
    ctx.poller = &poller;
    ctx.drawer = &drawer;
    const SampleValueAt read = MakeValueReader(ctx, 0);
    // The remainder keeps the index inside the recording, since reads outside it do not reach the
    // hook. Of 250 calls the 100th and the 200th ask.
    for (int i = 0; i < 250; ++i)
        read(i % 100);
    EXPECT_EQ(poller.polls, 2);

    poller.abortAt = 3;
    // Counting from 0 again, the hundred reads below ask exactly once. That is the third question
    // in all, the one at which the poller says stop.
    ctx.hookCounter = 0;
    for (int i = 0; i < 100; ++i)
        read(0);
    EXPECT_EQ(drawer.aborts, 1) << "argument 1 aborts the drawer";
    ctx.hookArgument = 0;
    ctx.hookCounter = 0;
    // Ninety-nine reads stay one short of a question and leave the flag clear. The hundredth
    // brings the fourth question, and the poller still says stop past abortAt.
    for (int i = 0; i < 99; ++i)
        read(0);
    EXPECT_EQ(ctx.aborted, 0);
    read(0);
    EXPECT_EQ(ctx.aborted, 1) << "argument 0 only raises the flag";
    EXPECT_EQ(drawer.aborts, 1);
    // The flag lasts only until the next hooked read, so code that depends on it has to look
    // before it reads on.
    read(0);
    EXPECT_EQ(ctx.aborted, 0) << "every hook call clears it";
}

TEST(PrintSampleReaders, XyReadersLoadTheirAxisBeforeReading)
{
    SampleBytes bytes;
    bytes.Be16(4, 11).Be16(6, 22);
    SampleReaderContext ctx;
    ctx.recordSizes = {4, 4, 4, 4};
    ctx.x.offset = 0;
    ctx.y.offset = 1;
    bytes.Bind(ctx, 1);
    // Both readers work on one context, and each has to load its own axis at every call: x, y and
    // x in turn would fail if that happened only once, when a reader is made. Record 1 starts at
    // byte 4, with x in its word 0 and y in its word 1.
    const SampleValueAt x = MakeXyReader(ctx, 0, false);
    const SampleValueAt y = MakeXyReader(ctx, 0, true);
    EXPECT_EQ(x(1), 11.0);
    EXPECT_EQ(y(1), 22.0);
    EXPECT_EQ(x(1), 11.0);
}

}  // namespace
}  // namespace quon
