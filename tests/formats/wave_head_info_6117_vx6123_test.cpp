// Loading recordings of data formats 11 and 13. The expected values are worked out by hand from the
// layouts.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/header_rewriter.h"
#include "formats/wave_head_info.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

// Builds small recordings of formats 11 and 13 in memory, loads them through
// CWaveHeadInfo::Serialize and checks the record layout, channel settings, segment starts, event
// marks and trigger times that the loader derives. The tests fetch a block by its tag and
// overwrite single bytes before Build, so that one field at a time drives the result. The rewrite
// tests go on from a loaded head: they edit it, have it written into a copy of the header bytes,
// and compare old and new, so a write outside the expected fields shows up as well as a missing
// one.
std::unique_ptr<CWaveHeadInfo> Load(const Bytes& bytes)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    NullMessageSink quiet;
    head->Serialize(LoadArchive{bytes, "/data/A0001.MEM", &quiet});
    return head;
}

BlockBuilder& BlockOf(RecordingBuilder& rec, std::string_view tag)
{
    return rec.Block(rec.IndexOf(tag));
}

// The pairs are byte offsets inside one record. Two equal offsets mean a single stored value, two
// different ones a pair of values per record.
struct LayoutCase {
    const char* name;
    Bytes file;
    int recordSize;
    std::array<int, 2> first;   // the pair of the first stored channel
    std::array<int, 2> second;  // the pair of the second
    std::array<int, 2> logic;   // the pair of logic unit 0
};

std::vector<LayoutCase> LayoutCases()
{
    Recording6117 mem;  // channels 0 and 2, logic group 0 with unit 0
    Recording6117 rec = mem;
    rec.function = "REC";
    RecordingVX6123 vx;
    vx.function = "REC";
    // Two channels and one logic word of two bytes each make a 6-byte record, and REC doubles it
    // to 12. Format 11 keeps the two values of a channel side by side (0 and 2, then 4 and 6),
    // while format 13 stores one value of everything first and the other value 6 bytes later (0
    // and 6, 2 and 8, 4 and 10).
    return {
        {"format 11 MEM", Make6117(mem).Build(), 6, {0, 0}, {2, 2}, {4, 4}},
        {"format 11 REC", Make6117(rec).Build(), 12, {0, 2}, {4, 6}, {8, 10}},
        {"format 13 REC", MakeVX6123(vx).Build(), 12, {0, 6}, {2, 8}, {4, 10}},
    };
}

TEST(Format11And13Loader, RecordLayout)
{
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        const auto h = Load(c.file);
        ASSERT_EQ(h->LoadStatus, 1);
        EXPECT_EQ(h->RecordSize[0], c.recordSize);
        // The format 11 recordings store channels 0 and 2, the format 13 one stores channels 0 and
        // 1, so the second stored channel has a different index.
        const int second = h->Format == DataFormat11 ? 2 : 1;
        EXPECT_EQ(h->ValuePositions[0], c.first);
        EXPECT_EQ(h->ValuePositions[static_cast<std::size_t>(second)], c.second);
        EXPECT_EQ(h->LogicValuePositions[0], c.logic);
        EXPECT_EQ(h->LogicUnitIndex[0], 0);
        // Channel 3 is stored in none of the recordings, and -1 in both places marks that.
        EXPECT_EQ(h->ValuePositions[3], (std::array<int, 2>{-1, -1}));
    }
}

TEST(Format11Loader, ZoomCodesFromTheDisplayBlock)
{
    RecordingBuilder rec = Make6117({});
    // Channel 0 zoom byte 0, channel 2 zoom byte 5; channel 1 a code past the table keeps its default.
    rec.Add("HPV6117_11").Byte(24, 0);
    // The zoom bytes lie one per channel from byte 64. Byte 0 loads as code 8 (zoom 0.1) and byte
    // 5 as code 3 (zoom 5.0), so the code runs against the file's byte.
    rec.Add("HPV6117_21").Byte(64, 0).Byte(65, 200).Byte(66, 5);
    const auto h = Load(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->AnalogCh[0].ZoomCode(), 8);
    EXPECT_DOUBLE_EQ(h->AnalogCh[0].Zoom, 0.1);
    EXPECT_EQ(h->AnalogCh[2].ZoomCode(), 3);
    EXPECT_DOUBLE_EQ(h->AnalogCh[2].Zoom, 5.0);
    // The default is read from a fresh head instead of being written as a number, so this holds
    // whatever the default is.
    EXPECT_EQ(h->AnalogCh[1].ZoomCode(), CWaveHeadInfo().AnalogCh[1].ZoomCode());
}

TEST(Format11Loader, SegmentRing)
{
    struct Case {
        const char* name;
        int a, b;
        std::vector<std::uint64_t> values;
        std::vector<std::uint64_t> starts;
    };
    // Each start is the stored value plus one. In the first case 9 gives 10, 4 is dropped because
    // it is below the 9 before it, and 20 gives 21. In the second the stated count of 5000 is far
    // more than one block can hold, and only the two written values become starts.
    const std::vector<Case> cases = {
        {"b entries from 0, a smaller one skipped", 0, 3, {9, 4, 20}, {10, 21}},
        {"a count past the ring is capped", 0, 5000, {1, 2}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBuilder rec = Make6117({});
        BlockBuilder& ring = rec.Add("HPF6117_04").Be16(30, static_cast<std::uint16_t>(c.a)).Be16(28, static_cast<std::uint16_t>(c.b));
        for (std::size_t i = 0; i < c.values.size(); ++i)
            ring.Be64(32 + 8 * static_cast<int>(i), c.values[i]);
        // Only slot 3 exists: the ring stops where the next block is missing.
        const auto h = Load(rec.Build());
        ASSERT_EQ(h->LoadStatus, 1);
        // Has to stop the test on a mismatch, because the loop below indexes SegmentStarts by the
        // expected count.
        ASSERT_EQ(h->SegmentCount, static_cast<int>(c.starts.size()));
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(h->SegmentStarts[i], c.starts[i]);
    }
}

TEST(Format11Loader, LongRecordingMovesTheTrigger)
{
    Recording6117 spec;
    spec.function = "REC";
    spec.triggerPosition = 500;
    RecordingBuilder rec = Make6117(spec);
    BlockOf(rec, "HPF6117_21").Byte(150, 0xFE).Be16(61, 600);
    BlockOf(rec, "HPF6117_03").Be64(480, 2147483650ull);
    const auto h = Load(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->TriggerPosition, 0u);
    EXPECT_EQ(h->TriggerFraction, 1000);
    // The expected time corresponds to 10 ms a sample: 2147483650 samples last 21474836.5 s. The
    // trigger's own 600 ms carry that to 21474837.1 s, hence 21474837 whole seconds and a fraction
    // of 1000, counted in 1/10000 s. The position becomes 0 because the shift has gone into the
    // date.
    EXPECT_EQ(h->TriggerDateTime, DateTime::FromParts(2024, 5, 17, 10, 20, 30).AddSeconds(21474837));

    // Below the limit nothing moves.
    BlockOf(rec, "HPF6117_03").Be64(480, 1000);
    // Building again from the same builder changes only the sample count, so the 500 and the 600
    // ms (6000 in 1/10000 s) come back as they were written.
    const auto shortOne = Load(rec.Build());
    EXPECT_EQ(shortOne->TriggerPosition, 500u);
    EXPECT_EQ(shortOne->TriggerFraction, 6000);
}

TEST(Format11Loader, CalculationChannelsFollowTheRecords)
{
    Recording6117 spec;
    spec.logicMap = "8000";
    // The maps are hex digits with the highest bit first: A000 is binary 1010 and so on, which
    // selects the first and third calculation channels, slots 256 and 258.
    spec.calcMap = "A000";
    spec.dataLength = 4;
    const auto h = Load(Make6117(spec).Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_TRUE(h->IsAnalogChannelSaved(256));
    EXPECT_FALSE(h->IsAnalogChannelSaved(257));
    EXPECT_TRUE(h->IsAnalogChannelSaved(258));
    EXPECT_EQ(h->SavedCalcCount, 2);
    EXPECT_EQ(h->SavedAnalogCount, 4);
    EXPECT_EQ(h->RecordSize[0], 6);
    EXPECT_EQ(h->RecordSize[2], 8);
    // The calculation values come after all the ordinary records: 4 records of 6 bytes end at byte
    // 24. Slot 256 starts there and slot 258 four bytes later, as each value takes 4 bytes and the
    // record of this stream 8.
    EXPECT_EQ(h->ValuePositions[256], (std::array<int, 2>{24, 24}));
    EXPECT_EQ(h->ValuePositions[258], (std::array<int, 2>{28, 28}));
    EXPECT_EQ(h->ValueKind[258], 4);
    EXPECT_EQ(h->TimeBaseCode[258], 2);
    // Position slots are numbered over the stored channels only. The two analog channels take 0
    // and 1, so the calculation channels follow at 2 and 3.
    EXPECT_EQ(h->PositionSlots[2], 256);
    EXPECT_EQ(h->PositionSlots[3], 258);
}

TEST(Format13Loader, EventMarksSpanTwoBlocks)
{
    RecordingBuilder rec = MakeVX6123({});
    // The value of this cell is subtracted from each mark, so a stored 1000 becomes position 900.
    rec.Block(0).Cell(18, 100);
    BlockBuilder& first = rec.Add("HPF6123_06").Be16(14, 61);
    // Sixty 8-byte marks from byte 16 end at byte 496, and the 61st continues in the next block.
    // It starts at byte 14 there, as that block has no count in front.
    for (int i = 0; i < 60; ++i)
        first.Be64(16 + 8 * i, 1000 + static_cast<std::uint64_t>(i));
    rec.Add("HPF6123_07").Be64(14, 5000);
    const auto h = Load(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    ASSERT_EQ(h->EventMarks.size(), 61u);
    EXPECT_EQ(h->EventMarks[0].Position, 900u);
    EXPECT_EQ(h->EventMarks[59].Position, 959u);
    EXPECT_EQ(h->EventMarks[60].Position, 4900u);
}

TEST(Format13Loader, ScalingAndLogicPlaces)
{
    RecordingBuilder rec = MakeVX6123({});
    // The 7 at byte 88 is deliberate: the loader turns it into a TwoPoint of 1 and does not keep
    // the raw byte.
    BlockOf(rec, "HPV6123_13").Byte(84, 1).Byte(88, 7).BeDouble(99, 2.5).BeDouble(131, -1.0);
    // Screen mode 0 on one graph: the row count is 8, unit 0's place 19 is graph 2, row 3.
    BlockOf(rec, "HPV6123_12").Byte(26, 0).Byte(22, 19);
    const auto h = Load(rec.Build());
    ASSERT_EQ(h->LoadStatus, 1);
    EXPECT_EQ(h->AnalogCh[1].ScalingOn, 1);
    EXPECT_EQ(h->AnalogCh[1].TwoPoint, 1);
    EXPECT_DOUBLE_EQ(h->AnalogCh[1].ScalingRatio, 2.5);
    EXPECT_DOUBLE_EQ(h->AnalogCh[1].ScalingOffset, -1.0);
    // 19 divided by the 8 rows gives 2 with 3 left over.
    EXPECT_EQ(h->LogicUnit[0].GraphByLayout[0], 2);
    EXPECT_EQ(h->LogicUnit[0].RowByLayout[0], 3);
}

// A real-time recording's trigger lies the stated sample count after its start date (1 ms a division of
// 100 samples: 10 us a sample); the other recordings keep the binary trigger date.
TEST(Format13Loader, RealTimeTriggerDateFollowsTheSampleCount)
{
    struct Case {
        const char* function;
        std::uint64_t count;
        const char* cell35;
        const char* cell37;
        int minute, second, micro, useStart;
    };
    // At 10 us a sample, 150000 samples are 1.5 s after the 10:20:00 start. Cells of 1000 and 3000
    // add their difference, 2000 samples or 20 ms, giving 520000 us. 6000001 samples carry into
    // the next minute with 10 us left. A count of 2^31 is not applied, so the trigger stays at the
    // start. The HISPEED row keeps 10:20:30 and leaves UseStartFraction at 0.
    const Case cases[] = {
        {"HISPEED", 150000, "", "", 20, 30, 0, 0},
        {"REALTIME", 150000, "", "", 20, 1, 500000, 1},
        {"REALTIME", 150000, "1000", "3000", 20, 1, 520000, 1},
        {"REALTIME", 6000001, "", "", 21, 0, 10, 1},
        {"REALTIME", std::uint64_t{1} << 31, "", "", 20, 0, 0, 1},
    };
    for (const Case& c : cases) {
        RecordingVX6123 spec;
        spec.function = c.function;
        RecordingBuilder rec = MakeVX6123(spec);
        rec.Block(0).Cell(35, c.cell35).Cell(37, c.cell37);
        BlockOf(rec, "HPF6123_01").Be64(22, c.count);
        const auto h = Load(rec.Build());
        ASSERT_EQ(h->LoadStatus, 1) << c.function;
        EXPECT_EQ(h->TriggerDateTime, DateTime::FromParts(2024, 5, 17, 10, c.minute, c.second)) << c.function << " " << c.count;
        EXPECT_EQ(h->TriggerFraction, c.micro) << c.count;
        EXPECT_EQ(h->UseStartFraction, c.useStart) << c.count;
        EXPECT_EQ(h->StartDateTime, DateTime::FromParts(2024, 5, 17, 10, 20, 0));
    }
}

TEST(Format11And13Loader, MissingLeadingParameterBlockFailsTheLoad)
{
    RecordingBuilder f11 = Make6117({});
    // Both removals take out a block the loader cannot do without, so the status is 0 and not a
    // head filled with defaults.
    f11.RemoveBlock(f11.IndexOf("HPF6117_21"));
    RecordingBuilder f13 = MakeVX6123({});
    f13.RemoveBlock(f13.IndexOf("HPF6123_01"));
    EXPECT_EQ(Load(f11.Build())->LoadStatus, 0);
    EXPECT_EQ(Load(f13.Build())->LoadStatus, 0);
}

// The first byte and the last byte of every run of bytes that differ.
std::vector<std::pair<std::size_t, std::size_t>> Changed(const Bytes& a, const Bytes& b)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    // Runs over the length of a, so b must be at least as long.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        // A difference directly after the last run extends it, anything else opens a new one:
        // differences at 5, 6 and 9 give {5, 6} and {9, 9}. A run may cross a block border, which
        // is why the callers also check its last byte.
        if (!runs.empty() && runs.back().second + 1 == i)
            runs.back().second = i;
        else
            runs.push_back({i, i});
    }
    return runs;
}

// Copies exactly n bytes including zero bytes, so expected texts have to spell out their
// terminators.
std::string TextAt(const Bytes& bytes, std::size_t at, std::size_t n)
{
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// Reads a big-endian double byte by byte, so the offset needs no alignment and the host's byte
// order does not matter.
double DoubleAt(const Bytes& bytes, std::size_t at)
{
    std::uint64_t u = 0;
    for (std::size_t i = 0; i < 8; ++i)
        u = u << 8 | bytes[at + i];
    return std::bit_cast<double>(u);
}

float FloatAt(const Bytes& bytes, std::size_t at)
{
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i)
        u = u << 8 | bytes[at + i];
    return std::bit_cast<float>(u);
}

TEST(Format11Rewrite, TitleCalculationUnitsAndScalingAtTheirPlaces)
{
    RecordingBuilder rec = Make6117({});
    rec.Add("HPF6117_35");
    rec.Add("HPV6117_31");
    const Bytes file = rec.Build();
    auto h = Load(file);
    ASSERT_EQ(h->LoadStatus, 1);
    // Only the header, up to the first data byte, is passed to the rewriter; this copy stays
    // untouched for the comparison at the end.
    const Bytes old(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(h->GetDataOffset()));
    h->Title = "ABCDEFGHIJKL";
    h->AnalogCh[261].ScalingUnit = "kW";  // block 35 holds slots 260-263; not stored, written all the same
    AnalogChInfo& ch = h->AnalogCh[2];
    ch.ScalingOn = 1;
    ch.ScalingRatio = 2.0;
    ch.ScalingUnit = "rpm";
    Bytes bytes = old;
    ASSERT_TRUE(RewriteWaveFileHeader6117(*h, bytes));
    const std::size_t hpf = static_cast<std::size_t>(rec.IndexOf("HPF6117_35")) * 512;
    const std::size_t hpv = static_cast<std::size_t>(rec.IndexOf("HPV6117_31")) * 512;
    EXPECT_EQ(TextAt(bytes, 348, 14), std::string("ABCDEFGHIJKL") + '\0' + '\0');
    // Slot 261 is the second of the block's four, and each unit text has 8 bytes, hence 412 + 8.
    // The four fields end at 444, the bound used below.
    EXPECT_EQ(TextAt(bytes, hpf + 412 + 8, 3), std::string("kW") + '\0');
    EXPECT_EQ(bytes[hpv + 48 + 2], 1);
    // Channel 2 is the third entry of each table: one byte per channel from 48, four from 120,
    // eight from 56.
    EXPECT_FLOAT_EQ(FloatAt(bytes, hpv + 120 + 8), 2.0f);
    EXPECT_EQ(TextAt(bytes, hpv + 56 + 16, 4), std::string("rpm") + '\0');
    const auto hcFirst = static_cast<std::size_t>(rec.IndexOf("HC"));
    // Sorts each changed run into one of four allowed areas: the title field, the two text blocks,
    // the calculation units and the channel scaling. A run that fits none of them is a stray
    // write.
    for (const auto& [first, last] : Changed(old, bytes)) {
        const std::size_t b = first / 512;
        const std::size_t at = first % 512;
        const bool title = b == 0 && at >= 348 && last < 396;
        const bool text = b >= hcFirst && b < hcFirst + 2 && last / 512 == b;
        const bool units = b == hpf / 512 && at >= 412 && last % 512 < 444;
        const bool scaling = b == hpv / 512 && at >= 48 && last % 512 < 312;
        EXPECT_TRUE(title || text || units || scaling) << first << "-" << last;
    }
    // The rewriter goes by the head's format and refuses one that is not its own.
    h->Format = DataFormat2;
    EXPECT_FALSE(RewriteWaveFileHeader6117(*h, bytes));
}

TEST(Format13Rewrite, ScalingGoesToTheBlockTheLoaderRead)
{
    RecordingBuilder rec = MakeVX6123({});
    rec.Add("HPV6123_23");  // a second group-3 block: the last in file order is the one read
    const Bytes file = rec.Build();
    auto h = Load(file);
    ASSERT_EQ(h->LoadStatus, 1);
    const Bytes old(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(h->GetDataOffset()));
    AnalogChInfo& ch = h->AnalogCh[1];
    ch.ScalingOn = 1;
    ch.TwoPoint = 1;
    ch.ScalingRatio = 2.5;
    ch.ScalingOutput2 = -7.25;
    ch.ScalingUnit = "V";
    Bytes bytes = old;
    ASSERT_TRUE(RewriteWaveFileHeaderVX6123(*h, bytes));
    // Both blocks could take these fields, but only the one whose values were loaded may change,
    // or the next load would not see the edit.
    const std::size_t last = static_cast<std::size_t>(rec.IndexOf("HPV6123_23")) * 512;
    const std::size_t earlier = static_cast<std::size_t>(rec.IndexOf("HPV6123_13")) * 512;
    EXPECT_EQ(bytes[last + 84], 1);
    EXPECT_EQ(bytes[last + 88], 1);
    // Format 13 stores the ratio as an 8-byte double at the same byte 99 the loading test uses,
    // where format 11 has a 4-byte float.
    EXPECT_DOUBLE_EQ(DoubleAt(bytes, last + 99), 2.5);
    EXPECT_DOUBLE_EQ(DoubleAt(bytes, last + 259), -7.25);
    EXPECT_EQ(TextAt(bytes, last + 291, 2), std::string("V") + '\0');
    const auto hcFirst = static_cast<std::size_t>(rec.IndexOf("HC"));
    for (const auto& [first, end] : Changed(old, bytes)) {
        const std::size_t b = first / 512;
        const bool text = (b == 0 || (b >= hcFirst && b < hcFirst + 3)) && end / 512 == b;
        EXPECT_TRUE(text || b == last / 512) << first << "-" << end;
        EXPECT_NE(b, earlier / 512);
    }
}

}  // namespace
}  // namespace quon::test
