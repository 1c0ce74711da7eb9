/*
 * Checks how a waveform header identifies the recorder and the recording: data format, machine
 * type, function, time base, input modules, version and serial number. Most tests put text cells
 * into one or two blocks of an empty header and compare what a getter makes of them, usually over
 * a table of cases. The data format comes from the model code in cell 9 and the machine type from
 * the model text in cell 2, so the two can differ in detail. Some getters also read fields such as
 * Function or Joined, which a test then sets by hand. Only the data length tests load whole
 * headers, since that value is worked out during loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "formats/wave_head_info.h"
#include "header_test_support.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::NewHeader;
using test::Put;
using test::RecordingBuilder;

// Fills the first block and nothing else. Function and the other fields that loading would work
// out are not derived here, so a test whose getter depends on them has to set them afterwards.
std::unique_ptr<CWaveHeadInfo> WithFirst(const BlockBuilder& first, int format = DataFormat1, int machine = MachineType4)
{
    auto h = NewHeader(format, machine);
    Put(*h, BlockGroup::First, 0, first);
    return h;
}

struct FormatCase {
    const char* modelCode;
    int format;
};

TEST(HeaderIdentification, DataFormatFromTheModelCode)
{
    // An empty code falls back to format 1. The prefix matters as well: 6106 gives format 11,
    // while VX6106 gives 1.
    const FormatCase cases[] = {
        {"6108", 0},     {"6109", 1},     {"6102", 1},    {"6112", 1},     {"6111", 1},   {"6114", 1},
        {"6104", 1},     {"6118", 2},     {"6101", 3},    {"6105", 1},     {"6119", 9},   {"6120", 9},
        {"6119-50", 9},  {"6121", 1},     {"61210002", 1}, {"6117", 11},   {"6106", 11},  {"6107", 11},
        {"VX6123", 13},  {"VX6122", 14},  {"6116", 1},    {"", 1},         {"VX6106", 1},
    };
    for (const auto& c : cases) {
        // The header is always built as format 1, so any other result has to come from cell 9.
        auto h = WithFirst(BlockBuilder("HW").Cell(9, c.modelCode));
        EXPECT_EQ(h->GetDataFormat(), c.format) << c.modelCode;
    }
}

TEST(HeaderIdentification, JoinedFilesAreFormat1WithTheirOwnModel)
{
    auto h = NewHeader();
    h->Joined = 1;
    // These cells alone would give format 2, as 6118 does in the table above. The joined block has
    // to win, with its model in cell 4.
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(9, "6118").Cell(2, "6118"));
    Put(*h, BlockGroup::Joined, 0, BlockBuilder("HPW").Cell(4, "6121"));
    EXPECT_EQ(h->GetModelCode(), "6121");
    EXPECT_EQ(h->GetDataFormat(), 1);
    EXPECT_EQ(h->GetModelText(), "6121");
    EXPECT_EQ(h->GetMachineType(), 15);
}

struct MachineCase {
    const char* modelText;
    int machine;
};

TEST(HeaderIdentification, MachineTypeFromTheModelText)
{
    // Known variants such as 6112-01, 6114T and 6119-50 share the type of their base model, but
    // the match is not a general prefix test and it respects case: 6121x and vx6122 both give 0.
    // Since 6108 is type 0 too, that result does not tell an unknown model from a 6108.
    const MachineCase cases[] = {
        {"6108", 0},    {"6109", 1},     {"6102", 1},   {"6111", 3},    {"6112", 4},    {"6112-01", 4},
        {"6114", 5},    {"6104", 5},     {"6114T", 5},  {"6118", 6},    {"6101", 7},    {"6116", 9},
        {"6113", 10},   {"6110", 11},    {"6105", 12},  {"6119", 14},   {"6120", 14},   {"6119-50", 14},
        {"6120-50", 14}, {"6121", 15},   {"6117", 16},  {"VX6106", 16}, {"VX6107", 16}, {"VX6123", 17},
        {"VX6122", 18}, {"6122", 18},    {"6110/6113", 0}, {"6121x", 0}, {"vx6122", 0},
    };
    for (const auto& c : cases) {
        auto h = WithFirst(BlockBuilder("HW").Cell(2, c.modelText));
        EXPECT_EQ(h->GetMachineType(), c.machine) << c.modelText;
    }
}

TEST(HeaderIdentification, Model6116IsFormat1ButItsOwnType)
{
    // 6116 and 6121 share format 1, so code that must tell them apart has to use the machine type.
    auto h = WithFirst(BlockBuilder("HW").Cell(2, "6116").Cell(9, "6116"));
    EXPECT_EQ(h->GetDataFormat(), 1);
    EXPECT_EQ(h->GetMachineType(), 9);
    auto h6121 = WithFirst(BlockBuilder("HW").Cell(2, "6121").Cell(9, "6121"));
    EXPECT_EQ(h6121->GetDataFormat(), 1);
    EXPECT_EQ(h6121->GetMachineType(), 15);
}

TEST(HeaderIdentification, Format8ModelFromItsUnitSlots)
{
    auto h = NewHeader(DataFormat8);
    std::vector<std::uint8_t> header(2048, 0);
    h->Blocks.StoreFormat8Header(header);
    // With no unit named in any slot the model stays undecided between two, and that combined text
    // maps to machine type 0.
    EXPECT_EQ(h->GetModelText(), "6110/6113");
    EXPECT_EQ(h->GetMachineType(), 0);
    const char unit[] = "6133";
    // Unit slots start at offset 134 and are 28 bytes apart, so this is slot 2, at 190. Only the
    // four digits are copied, without the terminating zero.
    std::copy(unit, unit + 4, header.begin() + 134 + 28 * 2);
    h->Blocks.StoreFormat8Header(header);
    EXPECT_EQ(h->GetModelText(), "6113");
    std::copy(unit, unit + 4, header.begin() + 134 + 28 * 2);
    const char older[] = "6129";
    // Slot 2 still holds 6133, so this checks which unit wins: the 6129 in slot 0 decides for
    // 6110.
    std::copy(older, older + 4, header.begin() + 134);
    h->Blocks.StoreFormat8Header(header);
    EXPECT_EQ(h->GetModelText(), "6110");
}

struct FunctionCase {
    int format;
    const char* model;
    const char* function;
    const char* cell15;
    int expected;
};

TEST(HeaderIdentification, FunctionCode)
{
    // The same text can mean different functions. RMS_REC counts as RMS on the 6121 but as other
    // on the 6112, and MEM&FFT counts as MEM in format 14 only. In format 13, REALTIME is REC when
    // cell 15 says ENVELOPE and MEM when it says NORMAL. The comparison respects case, so "mem" is
    // other.
    const FunctionCase cases[] = {
        {1, "6121", "MEM", "", FunctionMem},        {1, "6121", "REC", "", FunctionRec},
        {1, "6121", "RMS_REC", "", FunctionRms},    {1, "6112", "RMS_REC", "", FunctionOther},
        {1, "6112", "XYC", "", FunctionXyc},        {1, "6112", "HAR", "", FunctionHar},
        {1, "6112", "R_M", "", FunctionRM},         {1, "6112", "FFT", "", FunctionFft},
        {1, "6112", "POW", "", FunctionPow},        {1, "6112", "MEM_RMS", "", FunctionMem},
        {1, "6112", "mem", "", FunctionOther},      {1, "6112", "", "", FunctionOther},
        {13, "VX6123", "HISPEED", "", FunctionMem}, {13, "VX6123", "REALTIME", "ENVELOPE", FunctionRec},
        {13, "VX6123", "REALTIME", "NORMAL", FunctionMem}, {14, "VX6122", "MEM&FFT", "", FunctionMem},
        {1, "6112", "MEM&FFT", "", FunctionOther},
    };
    for (const auto& c : cases) {
        // The machine argument keeps its default for every row, so the 6121 is recognised by its
        // cell and not by the machine type given to the header.
        auto h = WithFirst(BlockBuilder("HW").Cell(2, c.model).Cell(4, c.function).Cell(15, c.cell15), c.format);
        EXPECT_EQ(h->GetFunction(), c.expected) << c.format << " " << c.function;
    }
}

TEST(HeaderIdentification, FunctionNameCarriesTheRmsSetting)
{
    // Cell 15 is appended only for RMS_REC. The MEM header below carries the same 50Hz and must
    // not show it.
    auto h = WithFirst(BlockBuilder("HW").Cell(2, "6121").Cell(4, "RMS_REC").Cell(15, "50Hz"));
    EXPECT_EQ(h->GetFunctionName(), "RMS_REC (50Hz)");
    auto mem = WithFirst(BlockBuilder("HW").Cell(2, "6121").Cell(4, "MEM").Cell(15, "50Hz"));
    EXPECT_EQ(mem->GetFunctionName(), "MEM");
    EXPECT_EQ(NewHeader(DataFormat5)->GetFunctionName(), "-");
}

struct TimeRangeCase {
    const char* cell11;
    double expected;
};

TEST(HeaderTimeBase, SecondsPerDivisionFromTheTimeCell)
{
    // The number is multiplied by its unit, so 2h is 2 * 3600 = 7200. In "5 ms" the blank becomes
    // part of the unit, which is then not recognised, and the 5 counts as plain seconds. A zero or
    // missing number gives 1.0, so the range does not become zero.
    const TimeRangeCase cases[] = {
        {"5ms", 0.005}, {"2hour", 7200}, {"2h", 7200}, {"0", 1.0}, {"", 1.0},    {"10us", 1e-5},
        {"3min", 180},  {"1d", 86400},   {"20s", 20},  {"5 ms", 5}, {"7", 7},    {"ms", 1.0},
    };
    for (const auto& c : cases) {
        auto h = WithFirst(BlockBuilder("HW").Cell(11, c.cell11).Cell(10, "100"));
        EXPECT_DOUBLE_EQ(h->GetTimeRange(), c.expected) << c.cell11;
    }
}

TEST(HeaderTimeBase, ExternalSamplingCountsSamples)
{
    // With an external clock a division has no length in seconds, so the range is the samples per
    // division from cell 10.
    auto h = WithFirst(BlockBuilder("HW").Cell(11, "EXT").Cell(10, "50"));
    EXPECT_TRUE(h->IsExternalSampling());
    EXPECT_EQ(h->GetTimeRange(), 50.0);
    EXPECT_EQ(h->GetTimeDivText(), "EXT (50/DIV)");

    // Format 14 spells the word out, and the short EXT of format 1 does not count there.
    auto f14 = WithFirst(BlockBuilder("HW").Cell(11, "EXT"), DataFormat14);
    EXPECT_FALSE(f14->IsExternalSampling());
    auto ext14 = WithFirst(BlockBuilder("HW").Cell(11, "EXTERNAL"), DataFormat14);
    EXPECT_TRUE(ext14->IsExternalSampling());

    // In format 11 the XYC function alone makes the sampling external, even though cell 11 holds a
    // normal time. The text then shows just the rate from cell 12.
    auto xyc = WithFirst(BlockBuilder("HW").Cell(11, "1s").Cell(12, "10k"), DataFormat11);
    xyc->Function = FunctionXyc;
    EXPECT_TRUE(xyc->IsExternalSampling());
    EXPECT_EQ(xyc->GetTimeDivText(), "(10k/S)");
}

TEST(HeaderTimeBase, RmsOf6121CountsPerSample)
{
    // Both the machine type and the RMS function are needed for this. The one second in cell 11 is
    // then passed over in favour of the 20 samples in cell 10.
    auto h = WithFirst(BlockBuilder("HW").Cell(11, "1s").Cell(10, "20"), DataFormat1, MachineType15);
    h->Function = FunctionRms;
    EXPECT_EQ(h->GetTimeRange(), 20.0);
}

TEST(HeaderTimeBase, TimeBaseTheHeaderDoesNotStateIsOneSecondPerDivision)
{
    struct Case {
        const char* cell11;
        const char* cell10;
        int machine;
        int function;
    };
    const Case cases[] = {
        {"EXT", "", MachineType4, FunctionMem},    // external clock without samples per division
        {"EXT", "0", MachineType4, FunctionMem},
        {"-5ms", "100", MachineType4, FunctionMem},  // a negative time
        {"1s", "", MachineType15, FunctionRms},    // RMS of the 6121 without samples per division
    };
    for (const auto& c : cases) {
        auto h = WithFirst(BlockBuilder("HW").Cell(11, c.cell11).Cell(10, c.cell10), DataFormat1, c.machine);
        h->Function = c.function;
        EXPECT_EQ(h->GetTimeRange(), 1.0) << c.cell11 << " / '" << c.cell10 << "'";
    }

    auto f8 = NewHeader(DataFormat8);
    std::vector<std::uint8_t> header(2048, 0);
    // Format 8 keeps its time as text at offset 93. A zero time there ends in the same fallback of
    // 1.0 as a zero in cell 11.
    const std::string time = "0ms/DIV";
    std::copy(time.begin(), time.end(), header.begin() + 93);
    f8->Blocks.StoreFormat8Header(header);
    EXPECT_EQ(f8->GetTimeRange(), 1.0);
}

TEST(HeaderTimeBase, Format13HighSpeedHasAHundredPointsPerDivision)
{
    // HISPEED ignores the 37 in cell 10 and uses 100, while REALTIME below takes the cell as it
    // is.
    auto h = WithFirst(BlockBuilder("HW").Cell(4, "HISPEED").Cell(10, "37"), DataFormat13);
    EXPECT_EQ(h->GetHeaderPointsPerDiv(), 100);
    auto real = WithFirst(BlockBuilder("HW").Cell(4, "REALTIME").Cell(10, "37"), DataFormat13);
    EXPECT_EQ(real->GetHeaderPointsPerDiv(), 37);
}

TEST(HeaderTimeBase, Format8TimeAndLength)
{
    // The length a format-8 header states counts words: a REC recording's maximum-minimum pairs halve it.
    std::vector<std::uint8_t> header(2048, 0);
    const auto put = [&header](std::size_t at, const std::string& text) {
        std::copy(text.begin(), text.end(), header.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(0, "TAVIK6110");
    put(83, "2001");
    put(93, "5ms/DIV");
    put(17, "REC");
    CWaveHeadInfo rec;
    ASSERT_TRUE(rec.LoadFileHeader(LoadArchive{header, "x", nullptr}));
    // The function is asserted first because the length depends on it: 2001 words halve to 1000
    // pairs for REC, with the odd word dropped, and stay 2001 for MEM.
    ASSERT_EQ(rec.Function, FunctionRec);
    EXPECT_EQ(rec.DataLength, 1000u);
    put(17, "MEM");
    CWaveHeadInfo h;
    ASSERT_TRUE(h.LoadFileHeader(LoadArchive{header, "x", nullptr}));
    ASSERT_EQ(h.Function, FunctionMem);
    EXPECT_EQ(h.DataLength, 2001u);
    EXPECT_DOUBLE_EQ(h.GetTimeRange(), 0.005);
    // The blanks overwrite the rest of "5ms/DIV", which would otherwise remain behind the EXT. The
    // external clock then counts 100 samples per division.
    put(93, "EXT      ");
    h.Blocks.StoreFormat8Header(header);
    EXPECT_EQ(h.GetTimeRange(), 100.0);
}

TEST(HeaderTimeBase, DataLengthFromCell6)
{
    // The length is unsigned, so a negative cell has to become 0. Converted directly, -5 would
    // turn into 4294967291 samples.
    for (const auto& [cell6, length] : {std::pair<const char*, std::uint32_t>{"12000", 12000u}, {"-5", 0u}}) {
        RecordingBuilder rec;
        rec.First("HW").Cell(1, 1).Cell(2, "6112").Cell(9, "6112").Cell(6, cell6);
        CWaveHeadInfo h;
        ASSERT_TRUE(h.LoadFileHeader(LoadArchive{rec.Build(), "x", nullptr})) << cell6;
        EXPECT_EQ(h.DataLength, length) << cell6;
    }
}

struct MagnificationCase {
    int format;
    const char* cell13;
    const char* cell10;
    int numerator;
    int denominator;
};

TEST(HeaderTimeBase, Magnification)
{
    // A factor in cell 13 wins, and one without a slash has denominator 1. When the cell is empty,
    // format 1 uses 5/1, while format 13 divides 100 by the points in cell 10 and goes down to a
    // fixed step: 100 / 8 = 12.5 gives 10, and 100 / 30 gives 2. For 1 and 200 points no step is
    // used and the result is 5/1 again.
    const MagnificationCase cases[] = {
        {1, "x1/2", "", 1, 2},  {1, "x5", "", 5, 1},     {1, "", "", 5, 1},     {13, "", "20", 5, 1},
        {13, "", "100", 1, 1},  {13, "", "2", 50, 1},    {13, "", "1", 5, 1},   {13, "", "30", 2, 1},
        {13, "", "8", 10, 1},   {13, "", "4", 25, 1},    {13, "", "200", 5, 1}, {13, "x2/1", "2", 2, 1},
    };
    for (const auto& c : cases) {
        auto h = WithFirst(BlockBuilder("HW").Cell(13, c.cell13).Cell(10, c.cell10), c.format);
        int n = 0, d = 0;
        h->ParseMagnification(n, d);
        EXPECT_EQ(n, c.numerator) << c.format << " '" << c.cell13 << "' " << c.cell10;
        EXPECT_EQ(d, c.denominator) << c.format << " '" << c.cell13 << "' " << c.cell10;
    }
}

TEST(HeaderTimeBase, UnitSuffixAndDigitPrefix)
{
    EXPECT_EQ(CWaveHeadInfo::GetUnitSuffix("5ms"), "ms");
    EXPECT_EQ(CWaveHeadInfo::GetUnitSuffix("1.5"), "");
    // The blank stays in the suffix, which is why a time such as "5 ms" loses its unit.
    EXPECT_EQ(CWaveHeadInfo::GetUnitSuffix("2 hour"), " hour");
    EXPECT_EQ(CWaveHeadInfo::GetDigitPrefix("5ms"), "5");
    // Digits with no unit after them give an empty prefix and not the whole number, so a caller
    // cannot use this to read a plain number.
    EXPECT_EQ(CWaveHeadInfo::GetDigitPrefix("123"), "");
}

TEST(HeaderIdentification, FirmwareVersionNumber)
{
    auto h = WithFirst(BlockBuilder("HW").Cell(3, "Ver1.25"));
    EXPECT_EQ(h->GetRomVersionText(), "Ver1.25");
    EXPECT_DOUBLE_EQ(h->GetRomVersionNumber(), 1.25);
    // Without digits after the prefix the number is 0.0, so a comparison with a minimum version
    // treats it as the oldest.
    auto none = WithFirst(BlockBuilder("HW").Cell(3, "Ver"));
    EXPECT_EQ(none->GetRomVersionNumber(), 0.0);
}

TEST(HeaderIdentification, InputModules)
{
    auto h = NewHeader();
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "6143 CHARGE"));
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(2, "6121"));
    Put(*h, BlockGroup::Channel, 2, BlockBuilder("HC").Cell(2, "unknown"));
    EXPECT_EQ(h->GetInputModuleIndex(0), 6);
    EXPECT_EQ(h->GetInputModuleIndex(1), 39);
    EXPECT_EQ(h->GetInputModuleIndex(2), kNoInputModule);
    // A channel number with no block behind it gives the same answer as an unknown module name.
    EXPECT_EQ(h->GetInputModuleIndex(300), kNoInputModule);

    // Format 3 has to recognise a module by the name HUMID, so the format is switched before that
    // channel is looked up.
    h->Format = DataFormat3;
    Put(*h, BlockGroup::Channel, 3, BlockBuilder("HC").Cell(2, "HUMID"));
    EXPECT_EQ(h->GetInputModuleIndex(3), 3);
}

TEST(HeaderIdentification, ChargeModuleModeComesFromItsParameterGroup)
{
    auto h = NewHeader();
    Put(*h, BlockGroup::Channel, 9, BlockBuilder("HC").Cell(2, "6143 charge").Cell(16, "VOLT"));
    BlockBuilder hpv("HPV");
    // For channel 9 the mode is byte 96 + 1 of block 14 * 1 + 2 = 16. Its value 1 means "Pre AMP"
    // and overrides the VOLT in cell 16. Channel 10 has a different module, so its cell 16 is
    // returned unchanged.
    hpv.Byte(96 + 1, 1);
    Put(*h, BlockGroup::Parameter2, 14 * 1 + 2, hpv);
    EXPECT_EQ(h->GetChannelInputMode(9), "Pre AMP");
    Put(*h, BlockGroup::Channel, 10, BlockBuilder("HC").Cell(2, "6144 analog").Cell(16, "VOLTAGE"));
    EXPECT_EQ(h->GetChannelInputMode(10), "VOLTAGE");
}

}  // namespace
}  // namespace quon

namespace quon {
namespace {

TEST(HeaderIdentification, InputModuleNames)
{
    struct Case {
        int format;
        int machine;
        const char* modelCode;
        const char* calcCell;
        const char* expected;
    };
    // CAL in cell 32 replaces the module name with CALC. The model code 61210002 gives VX6121
    // whatever the cell says, while plain 6121 keeps the cell. Format 5 has no module names and
    // shows a dash.
    const Case cases[] = {
        {1, 4, "6112", "", "6144 analog"},     {1, 4, "6112", "CAL", "CALC"},
        {1, 15, "61210002", "", "VX6121"},     {1, 15, "6121", "", "6144 analog"},
        {9, 14, "6119", "", "6144 analog"},    {9, 14, "6119", "CAL", "CALC"},
        {5, 0, "", "", "-"},
    };
    for (const auto& c : cases) {
        auto h = test::NewHeader(c.format, c.machine);
        test::Put(*h, BlockGroup::First, 0, test::BlockBuilder("HW").Cell(9, c.modelCode));
        test::Put(*h, BlockGroup::Channel, 0, test::BlockBuilder("HC").Cell(2, "6144 analog").Cell(32, c.calcCell));
        EXPECT_EQ(h->GetInputModuleName(0), c.expected) << c.format << " " << c.modelCode << " " << c.calcCell;
    }
    auto f14 = test::NewHeader(DataFormat14, MachineType18);
    test::Put(*f14, BlockGroup::Channel, 258, test::BlockBuilder("HC").Cell(2, "W"));
    EXPECT_EQ(f14->GetInputModuleName(258), "W");
    // Channel 265 has no block at all. In format 14 it lies among the calculation channels, so the
    // name comes from its number.
    EXPECT_EQ(f14->GetInputModuleName(265), "CALC");
}

TEST(HeaderIdentification, TimeDivisionText)
{
    struct Case {
        int format;
        const char* function;
        const char* t;
        const char* s;
        const char* expected;
    };
    // Time and rate are shown together when both are present, but format 0 leaves the rate out.
    // REALTIME in format 13 shows only the rate and falls back to the time when cell 12 is empty.
    const Case cases[] = {
        {1, "MEM", "5ms", "10kS/s", "5ms (10kS/s)"}, {1, "MEM", "5ms", "", "5ms"},
        {0, "MEM", "5ms", "10kS/s", "5ms"},          {13, "HISPEED", "1ms", "1MS/s", "1ms (1MS/s)"},
        {13, "REALTIME", "1s", "100S/s", "(100S/s)"}, {13, "REALTIME", "1s", "", "1s"},
        {14, "MEM", "2s", "50S/s", "2s (50S/s)"},    {5, "MEM", "2s", "", "-"},
    };
    for (const auto& c : cases) {
        auto h = test::NewHeader(c.format);
        test::Put(*h, BlockGroup::First, 0, test::BlockBuilder("HW").Cell(4, c.function).Cell(11, c.t).Cell(12, c.s));
        EXPECT_EQ(h->GetTimeDivText(), c.expected) << c.format << " " << c.function;
    }
}

TEST(HeaderIdentification, SerialNumber)
{
    auto h = test::NewHeader(DataFormat1, MachineType15);
    EXPECT_EQ(h->GetSerialNumberText(), "");
    test::Put(*h, BlockGroup::Parameter, 0, test::BlockBuilder("HPF6121_1").Text(118, "A1234567"));
    EXPECT_EQ(h->GetSerialNumberText(), "A1234567");
    // A byte that is not printable at the start of the field means there is no serial number, and
    // the result is empty rather than a control character.
    test::Put(*h, BlockGroup::Parameter, 0, test::BlockBuilder("HPF6121_1").Byte(118, 0x01));
    EXPECT_EQ(h->GetSerialNumberText(), "");

    auto f14 = test::NewHeader(DataFormat14, MachineType18);
    // Format 14 takes the number from cell 20 of the second block and keeps the trailing blank, so
    // a caller that compares serial numbers must allow for it.
    test::Put(*f14, BlockGroup::Second, 0, test::BlockBuilder("HW-001").Cell(20, "SN001 "));
    EXPECT_EQ(f14->GetSerialNumberText(), "SN001 ");
}

}  // namespace
}  // namespace quon
