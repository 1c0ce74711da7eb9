/*
 * Builds headers in memory for the different file formats and checks the display texts of their
 * analogue and pulse settings. MakeHeader picks the format and machine, Put stores a block under
 * its group and index, and the getters then take their text from a numbered cell, a byte code or a
 * stored channel setting, depending on the format. A dash and an empty string are separate
 * results, so one can't be swapped for the other. Each test makes its own headers, and blocks have
 * to be in place before a getter is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "header_fixture.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::MakeHeader;
using test::Put;

TEST(RangeText, FormatZeroCodesKeepTheirTextsExactly)
{
    // Range codes from byte 12 and filter codes from byte 14, one byte per channel.
    auto h = MakeHeader(DataFormat0, MachineType0);
    // Byte 16 is used twice: as the range code of channel 4 (12 + 4), where 7 means 5V, and as the
    // filter code of channel 2 (14 + 2), where 7 has no text and gives a dash.
    Put(*h, BlockGroup::Hp6108, 0, BlockBuilder("HP6108").Byte(12, 1).Byte(13, 11).Byte(15, 2).Byte(16, 7).Byte(17, 12));
    EXPECT_EQ(h->GetRangeText(0, false), "50mV)");
    EXPECT_EQ(h->GetRangeText(1, false), "100V");
    EXPECT_EQ(h->GetRangeText(4, false), "5V");
    EXPECT_EQ(h->GetRangeText(5, false), "-");
    EXPECT_EQ(h->GetFilterText(1), "5Hz");
    EXPECT_EQ(h->GetFilterText(2), "-");
}

TEST(RangeText, FormatOneLineAndCurrentModule)
{
    struct Case {
        std::uint8_t kind;
        std::uint8_t range;
        const char* text;
    };
    // The same range code means different things per kind: code 0 is "100V Line" for kind 0 but
    // "10mA" for kind 3. Codes without a text differ too: kinds 0 and 7 give an empty string, kind
    // 3 gives a dash.
    const Case cases[] = {
        {0, 0, "100V Line"}, {0, 3, "DC100V"}, {0, 5, ""},  {7, 1, "600V Line"},
        {7, 2, ""},          {3, 10, "2000A"}, {3, 0, "10mA"}, {3, 11, "-"},
    };
    for (const Case& c : cases) {
        auto h = MakeHeader(DataFormat1);
        // Cell 4 is filled so that the test fails if this module's range is taken from the cell
        // instead of the parameter bytes.
        Put(*h, BlockGroup::Channel, 2, BlockBuilder("HC").Cell(2, "6102").Cell(4, "not read"));
        Put(*h, BlockGroup::Parameter2, 0, BlockBuilder("HPV6112_11").Byte(344 + 2, c.kind).Byte(348 + 2, c.range));
        EXPECT_EQ(h->GetRangeText(2, false), c.text) << int(c.kind) << "/" << int(c.range);
    }
}

TEST(RangeText, CellsBlanksAndDerivedChannels)
{
    auto f2 = MakeHeader(DataFormat2, MachineType6);
    Put(*f2, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(4, " 2 V"));
    EXPECT_EQ(f2->GetRangeText(0, false), "2 V");
    // The flag removes inner blanks as well; without it only the outer ones go.
    EXPECT_EQ(f2->GetRangeText(0, true), "2V");

    auto rms = MakeHeader(DataFormat1, MachineType15);
    rms->Function = FunctionRms;
    Put(*rms, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(4, "20V"));
    // With the RMS function, cell 35 holds the range to show. While it is empty, the range from
    // cell 4 appears in brackets instead.
    EXPECT_EQ(rms->GetRangeText(0, false), "(20V)");
    Put(*rms, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(4, "20V").Cell(35, "300V"));
    EXPECT_EQ(rms->GetRangeText(0, false), "300V");

    auto f1 = MakeHeader(DataFormat1);
    // "CAL" in cell 32 suppresses the range even though cell 4 is filled.
    Put(*f1, BlockGroup::Channel, 3, BlockBuilder("HC").Cell(4, "5V").Cell(32, "CAL"));
    EXPECT_EQ(f1->GetRangeText(3, false), "-");

    EXPECT_EQ(MakeHeader(DataFormat5)->GetRangeText(0, false), "-");
}

TEST(SettingTexts, FormatFourteenDerivedSlotsHaveNoRecorderSettings)
{
    auto h = MakeHeader(DataFormat14, MachineType18);
    // All four slots get identical cells, so a dash for 244, 258 or 266 comes from the slot number
    // and not from an empty cell. Slot 0 is the control that shows the cells are readable.
    for (int slot : {0, 244, 258, 266})
        Put(*h, BlockGroup::Channel, slot, BlockBuilder("HC").Cell(2, "VX6124").Cell(4, "1 V").Cell(5, "50").Cell(6, "10Hz").Cell(37, "OFF"));
    // The vernier comes from the second channel block; -20 reads as 98.0 %, which fits an offset
    // from 100 % in tenths of a percent.
    Put(*h, BlockGroup::Channel2, 0, BlockBuilder("HC02").Cell(12, "-20"));
    EXPECT_EQ(h->GetRangeText(0, true), "1V");
    EXPECT_EQ(h->GetFilterText(0), "10Hz");
    EXPECT_EQ(h->GetVernierText(0), "98.0 %");
    EXPECT_EQ(h->GetInvertText(0), "OFF");
    EXPECT_EQ(h->GetPositionText(0), "50%");
    for (int slot : {244, 258, 266}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(h->GetRangeText(slot, false), "-");
        EXPECT_EQ(h->GetFilterText(slot), "-");
        EXPECT_EQ(h->GetInvertText(slot), "-");
    }
    EXPECT_EQ(h->GetVernierText(258), "-");
    EXPECT_EQ(h->GetVernierText(266), "-");
    EXPECT_EQ(h->GetPositionText(244), "-");
    EXPECT_EQ(h->GetPositionText(258), "50%");  // W channels keep their position
}

TEST(SettingTexts, ClampModeOfTypeOneShowsClampCoupling)
{
    for (int format : {1, 2, 11, 14}) {
        auto h = MakeHeader(format, MachineType1);
        // Cell 8 says DC, but the mode in cell 16 has to win for this machine type, in each of the
        // four formats.
        Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "6109").Cell(8, "DC").Cell(16, "CLAMP"));
        EXPECT_EQ(h->GetCouplingText(0), "CLAMP") << format;
    }
}

TEST(SettingTexts, CouplingByModule)
{
    struct Case {
        const char* module;
        const char* mode;
        const char* coupling;
    };
    // Cell 8 holds "AC" in every case, so a dash means that the module or its mode has no coupling
    // to show. The 6138 shows both outcomes: AC when measuring voltage, a dash for a thermocouple
    // mode.
    const Case cases[] = {
        {"6138 univ", "VOLTAGE", "AC"}, {"6138 univ", "TMP-K", "-"}, {"6140 strain", "STRAIN", "-"},
        {"6157", "", "-"},              {"6137 analog", "", "AC"},
    };
    for (const Case& c : cases) {
        auto h = MakeHeader(DataFormat11, MachineType16);
        Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, c.module).Cell(8, "AC").Cell(16, c.mode));
        EXPECT_EQ(h->GetCouplingText(0), c.coupling) << c.module << " " << c.mode;
    }
}

TEST(ProbeText, PerFormat)
{
    auto f14 = MakeHeader(DataFormat14, MachineType18);
    Put(*f14, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "VX6124").Cell(38, "10"));
    EXPECT_EQ(f14->GetProbeText(0), "10:1");

    for (const auto& [code, text] : {std::pair{0, "1:1"}, std::pair{2, "100:1"}, std::pair{3, "1000:1"}, std::pair{5, "-"}}) {
        auto f11 = MakeHeader(DataFormat11, MachineType16);
        Put(*f11, BlockGroup::Channel, 9, BlockBuilder("HC").Cell(2, "6158"));
        // Channels come eight to a unit, and a unit's settings sit in block 14 * unit + 1. Channel
        // 9 is unit 1, position 1, so block 15 holds its probe code at 320 + 1 and its invert flag
        // at 72 + 1. Channel 8 shares that block with a zero flag, hence OFF.
        Put(*f11, BlockGroup::Parameter2, 14 * 1 + 1, BlockBuilder("HPV").Byte(320 + 1, static_cast<std::uint8_t>(code)).Byte(72 + 1, 1));
        EXPECT_EQ(f11->GetProbeText(9), text);
        EXPECT_EQ(f11->GetInvertText(9), "ON");
        EXPECT_EQ(f11->GetInvertText(8), "OFF");
        EXPECT_EQ(f11->GetInvertText(0), "-");  // its unit's block is absent
    }

    auto noProbe = MakeHeader(DataFormat11, MachineType16);
    Put(*noProbe, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "6157"));
    EXPECT_EQ(noProbe->GetProbeText(0), "-");
}

TEST(InvertMarkText, DashMarksAnInvertedChannel)
{
    auto f11 = MakeHeader(DataFormat11, MachineType16);
    Put(*f11, BlockGroup::Parameter2, 14 * 1 + 1, BlockBuilder("HPV").Byte(72 + 1, 1));
    // Here the dash is a minus sign for an inverted channel, not the sign for a missing value. A
    // missing block therefore has to give an empty string, unlike GetInvertText, or the channel
    // would look inverted.
    EXPECT_EQ(f11->GetInvertMarkText(9), "-");
    EXPECT_EQ(f11->GetInvertMarkText(8), "");
    EXPECT_EQ(f11->GetInvertMarkText(0), "");  // its unit's block is absent

    auto f14 = MakeHeader(DataFormat14, MachineType18);
    Put(*f14, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(38, "ON"));
    Put(*f14, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(38, "OFF"));
    EXPECT_EQ(f14->GetInvertMarkText(0), "-");
    EXPECT_EQ(f14->GetInvertMarkText(1), "");
    EXPECT_EQ(MakeHeader(DataFormat1)->GetInvertMarkText(0), "");
}

TEST(SettingTexts, ResolutionFilterAafAndVariableOfFormatOne)
{
    auto h = MakeHeader(DataFormat1);
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(3, "12").Cell(5, "10").Cell(7, "ON").Cell(25, "OFF").Cell(28, "100"));
    // With only "CAL" set, the variable text reads ON although cell 25 is empty, and the vernier
    // has no value.
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(32, "CAL"));
    EXPECT_EQ(h->GetResolutionText(0), "12bit");
    EXPECT_EQ(h->GetFilterText(0), "-");  // empty cell
    EXPECT_EQ(h->GetAafText(0), "ON");
    EXPECT_EQ(h->GetVariableText(0), "OFF");
    EXPECT_EQ(h->GetPositionText(0), "10%");
    EXPECT_EQ(h->GetVernierText(0), "100.0 %");
    EXPECT_EQ(h->GetResolutionText(1), "-");
    EXPECT_EQ(h->GetAafText(1), "-");
    EXPECT_EQ(h->GetVariableText(1), "ON");
    EXPECT_EQ(h->GetVernierText(1), "-");

    // The cells stay as they were; the machine type alone turns the variable text into a dash.
    h->Machine = MachineType1;
    EXPECT_EQ(h->GetVariableText(0), "-");
}

TEST(SettingTexts, FormatNineStrainFilterComesFromTheRecord)
{
    auto h = MakeHeader(DataFormat9, MachineType14);
    Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "6140 strain").Cell(6, "cell"));
    // Settings 0 and 4 override cell 6. Setting 5 has no text of its own, so the cell shows
    // through.
    for (const auto& [setting, text] : {std::pair{0, "OFF"}, std::pair{4, "3kHz"}, std::pair{5, "cell"}}) {
        h->AnalogCh[0].ChannelSettings[kSettingFilter] = setting;
        EXPECT_EQ(h->GetFilterText(0), text);
    }
    // A scan module takes its filter from cell 37, even with cell 6 filled.
    Put(*h, BlockGroup::Channel, 1, BlockBuilder("HC").Cell(2, "6152 SCAN").Cell(6, "cell").Cell(37, "scan"));
    EXPECT_EQ(h->GetFilterText(1), "scan");
}

TEST(SettingTexts, FormatEightUnitSlots)
{
    auto h = MakeHeader(DataFormat8);
    // The + 28 moves a field from unit slot 0 to slot 1. The range is padded on both sides to
    // check trimming, and "+25" must come back without a percent sign.
    test::Format8Builder().Text(91, "12").Text(138 + 28, "  50mV   ").Text(153 + 28, "OFF").Text(159 + 28, "DC").Text(147 + 28, "+25").StoreInto(*h);
    EXPECT_EQ(h->GetRangeText(1, false), "50mV");
    EXPECT_EQ(h->GetFilterText(1), "OFF");
    EXPECT_EQ(h->GetCouplingText(1), "DC");
    EXPECT_EQ(h->GetPositionText(1), "+25");
    EXPECT_EQ(h->GetResolutionText(1), "12bit");
    EXPECT_EQ(h->GetRangeText(16, false), "");  // beyond the 16 unit slots
}

TEST(SettingTexts, PulseSettingsOfFormatFourteen)
{
    auto h = MakeHeader(DataFormat14, MachineType18);
    // Pulse settings are spread over two blocks with the same index: range, position, filter and
    // variable here, slope and division in Unit2. The threshold is left out of both and so reads
    // as a dash.
    Put(*h, BlockGroup::Unit, 1, BlockBuilder("HJ").Cell(4, "5 kHz").Cell(5, "10").Cell(6, "ON").Cell(25, "OFF"));
    Put(*h, BlockGroup::Unit2, 1, BlockBuilder("HJ02").Cell(36, "UP").Cell(37, "2"));
    EXPECT_EQ(h->GetPulseRangeSettingText(1, true), "5kHz");
    EXPECT_EQ(h->GetPulseFilterSettingText(1), "ON");
    EXPECT_EQ(h->GetPulseSlopeSettingText(1), "UP");
    EXPECT_EQ(h->GetPulseDivisionSettingText(1), "2");
    EXPECT_EQ(h->GetPulseVariableText(1), "OFF");
    EXPECT_EQ(h->GetPulsePositionText(1), "10");
    EXPECT_EQ(h->GetPulseThresholdSettingText(1), "-");

    auto other = MakeHeader(DataFormat1);
    EXPECT_EQ(other->GetPulseRangeSettingText(1, true), "-");
    EXPECT_EQ(other->GetPulseSlopeSettingText(1), "-");
}

}  // namespace
}  // namespace quon
