/*
 * Checks the texts a recording's header gives for its channels: labels, units and comments. Each
 * test makes a header for one data format, and sometimes a machine, sets the few fields or text
 * blocks that matter and asks for the result by slot number. The tables are the reference for how
 * a slot turns into a label, which differs by format and by whether files were joined, and for
 * which module, range and mode lead to which unit. The comment tests add the rules for cutting,
 * for the fallback to the file's own text, for indexes outside the records and for copying and
 * resetting the model.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "header_fixture.h"

namespace quon {
namespace {

using test::BlockBuilder;
using test::MakeHeader;
using test::Put;

// One slot and its label in both styles. A stride of 0 leaves the header's own stride in place;
// another value sets how many slots each joined file takes.
struct LabelCase {
    int format;
    bool joined;
    int stride;
    int slot;
    const char* style0;
    const char* style1;
};

TEST(ChannelNames, AnalogLabelsPerFormatInBothStyles)
{
    // Two-part labels come from a division. Format 9 has 16 slots to a unit, so slot 17 is unit 2,
    // channel 2; format 14 has 15, so slot 16 is already 2-2. Joined files use the stride: with
    // 16, slot 18 gives 2-3. The styles aren't uniform: style 0 has the CH prefix for plain
    // numbers and style 1 has it for two-part labels.
    const LabelCase cases[] = {
        {1, false, 0, 0, "CH1", "1"},      {1, false, 0, 255, "CH256", "256"},  {1, false, 0, 256, "Z1", "Z1"},
        {11, false, 0, 271, "Z16", "Z16"}, {9, false, 0, 17, "2-2", "CH2-2"},   {9, false, 0, 258, "Z3", "Z3"},
        {14, false, 0, 16, "2-2", "CH2-2"}, {14, false, 0, 240, "LAT", "LAT"},  {14, false, 0, 252, "TBIT", "TBIT"},
        {14, false, 0, 253, "", ""},        {14, false, 0, 259, "W2-2", "W2-2"}, {14, false, 0, 256, "W1-1", "W1-1"},
        {14, false, 0, 264, "Z1", "Z1"},    {14, false, 0, 271, "Z8", "Z8"},    {1, true, 16, 18, "2-3", "CH2-3"},
        {1, true, 2, 3, "2-2", "CH2-2"},    {2, false, 0, 16, "CH17", "17"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " slot " << c.slot);
        auto h = MakeHeader(c.format);
        h->Joined = c.joined;
        if (c.stride)
            h->Blocks.JoinedChannelStride = c.stride;
        EXPECT_EQ(h->GetAnalogChannelName(0, c.slot, 0), c.style0);
        EXPECT_EQ(h->GetAnalogChannelName(0, c.slot, 1), c.style1);
    }
    // Format 14 treats style 2 like style 0.
    EXPECT_EQ(MakeHeader(DataFormat14)->GetAnalogChannelName(0, 16, 2), "2-2");
}

// These names need the power function to be set. They are the same in both styles, and from slot
// 16 on the usual numbering returns, counting from the first slot, hence CH17.
TEST(ChannelNames, PowerFilesNameTheirFirstSixteenSlots)
{
    auto h = MakeHeader(DataFormat2, MachineType6);
    h->Function = FunctionPow;
    const char* names[] = {"U1", "U2", "U3", "U4", "I1", "I2", "I3", "I4", "Z1", "Z2", "Z3", "Z4", "Z5", "Z6", "Z7", "Z8"};
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(h->GetAnalogChannelName(0, slot, 0), names[slot]);
        EXPECT_EQ(h->GetAnalogChannelName(0, slot, 1), names[slot]);
    }
    EXPECT_EQ(h->GetAnalogChannelName(0, 16, 0), "CH17");
}

// Style 1 gives the bare number, styles 0 and 2 put P before it. Format 1 yields an empty label.
TEST(ChannelNames, PulseLabels)
{
    auto h = MakeHeader(DataFormat14);
    EXPECT_EQ(h->GetPulseChannelName(0, 0, 0), "P1");
    EXPECT_EQ(h->GetPulseChannelName(0, 1, 2), "P2");
    EXPECT_EQ(h->GetPulseChannelName(0, 1, 1), "2");
    EXPECT_EQ(MakeHeader(DataFormat1)->GetPulseChannelName(0, 0, 0), "");
}

TEST(ChannelNames, LogicUnitAndBitLabels)
{
    struct Case {
        int format;
        bool joined;
        int unitNumber;  // format 11's number of the unit
        int unit;
        int bit;
        const char* unitWithL;
        const char* unitBare;
        const char* bitWithL;
        const char* bitBare;
    };
    // Bits count from 1 in the label. In format 14 two units share the number of a later one, so
    // bit 2 of unit 5 is 4 + 2 + 1 = 7. Format 11 takes the letter from the unit's remainder by 4
    // and puts the stored number before it unless that is 0. Joined files derive both: unit 9 is 9
    // / 4 + 1 = 3 and 9 % 4 = 1, so 3B.
    const Case cases[] = {
        {1, false, 0, 2, 1, "LC", "C", "LC2", "C2"},
        {14, false, 0, 5, 2, "L1", "1", "L1-7", "1-7"},
        {14, false, 0, 1, 3, "LB", "B", "LB4", "B4"},
        {11, false, 2, 5, 0, "L2B", "2B", "L2B1", "2B1"},
        {11, false, 0, 6, 3, "LC", "C", "LC4", "C4"},
        {3, false, 0, 0, 3, "LI", "LI", "LI4", "LI4"},
        {3, false, 0, 1, 17, "ALM", "ALM", "ALM2", "ALM2"},
        {1, true, 0, 4, 0, "L2A", "2A", "L2A1", "2A1"},  // four logic-unit slots per source file
        {1, true, 0, 3, 1, "L1D", "1D", "L1D2", "1D2"},
        {1, true, 0, 9, 2, "L3B", "3B", "L3B3", "3B3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " unit " << c.unit << " bit " << c.bit);
        auto h = MakeHeader(c.format);
        h->Joined = c.joined;
        h->LogicUnit[static_cast<std::size_t>(c.unit)].UnitBinarySettings[1] = c.unitNumber;
        EXPECT_EQ(h->GetLogicUnitName(0, c.unit, 0), c.unitWithL);
        EXPECT_EQ(h->GetLogicUnitName(0, c.unit, 1), c.unitBare);
        EXPECT_EQ(h->GetLogicChannelName(0, c.unit, c.bit, 0), c.bitWithL);
        EXPECT_EQ(h->GetLogicChannelName(0, c.unit, c.bit, 1), c.bitBare);
    }
}

TEST(ChannelUnits, ModuleAndModePerFormat)
{
    struct Case {
        int format;
        const char* module;
        const char* mode;
        const char* range;
        const char* unit;
    };
    // The module text is looked at first, then the mode, and for a frequency the range as well:
    // the same module and mode give Hz with 10kHz but r/min with 100r/min. A mode the module has
    // no special unit for falls back to V, as ANY shows.
    const Case cases[] = {
        {1, "6141 F_V", "FREQUENCY", "10kHz", "Hz"},
        {1, "6141 F_V", "FREQUENCY", "100r/min", "r/min"},
        {1, "6149 F_V", "POWER CYCLE", "", "Hz"},
        {1, "6141 F_V", "COUNT", "", "counts"},
        {10, "6141 F_V", "WIDTH", "", "s"},
        {1, "6141 F_V", "ANY", "", "V"},
        {1, "6138 univ", "TMP-K", "", "C"},
        {2, "6148 TEMP", "TMP_J", "", "C"},
        {9, "6152 SCAN", "VOLTAGE", "", "V"},
        {1, "6140 strain", "", "", "ue"},
        {2, "6143 charge", "Pre AMP", "", "m/s2"},
        {2, "6143 charge", "DUTY", "", "%"},
        {1, "6145 CURR", "VOLTAGE", "", "V"},
        {1, "6145 CURR", "CURRENT", "", "A"},
        {1, "6137 analog", "", "", "V"},
        {11, "6157", "", "", "C"},
        {11, "6159", "", "", "ue"},
        {11, "6160", "INT", "", "counts"},
        {11, "6160", "POWER", "", "Hz"},
        {11, "6161", "", "", "A"},
        {14, "VX6125", "TEMP", "", "C"},
        {14, "VX6126", "STRAIN", "", "uE"},
        {14, "VX6127", "", "", ""},
        {14, "VX6124", "", "", "V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " " << c.module << " " << c.mode);
        auto h = MakeHeader(c.format);
        // Cell 2 holds the module, cell 4 the range and cell 16 the mode. The block is stored for
        // channel 3 and asked for there, so the lookup must use the channel's own block.
        Put(*h, BlockGroup::Channel, 3, BlockBuilder("HC").Cell(2, c.module).Cell(4, c.range).Cell(16, c.mode));
        EXPECT_EQ(h->GetChannelUnit(0, 3), c.unit);
    }
}

TEST(ChannelUnits, RecorderModelSixTwentyOneReportsRmsUnits)
{
    auto h = MakeHeader(DataFormat1, MachineType15);
    Put(*h, BlockGroup::First, 0, BlockBuilder("HW").Cell(9, "61210002"));
    for (const auto& [mode, unit] : {std::pair{"RMS_VOLT", "Vr"}, std::pair{"RMS_CURR", "Ar"},
                                     std::pair{"INST_CURR", "A"}, std::pair{"INST_VOLT", "V"}}) {
        Put(*h, BlockGroup::Channel, 0, BlockBuilder("HC").Cell(2, "6121").Cell(16, mode));
        EXPECT_EQ(h->GetChannelUnit(0, 0), unit) << mode;
    }
    // The channel block still holds INST_VOLT from the last turn of the loop.
    h->Machine = MachineType4;
    EXPECT_EQ(h->GetChannelUnit(0, 0), "V");
}

// A unit text alone changes nothing in format 14: it counts once ScalingOn is set, and 2 switches
// it on just as 1 does. It then also covers items that have no unit of their own, such as slot
// 247.
TEST(ChannelUnits, UserUnitWinsWhenScalingIsOn)
{
    auto h = MakeHeader(DataFormat14);
    Put(*h, BlockGroup::Channel, 241, BlockBuilder("HC").Cell(22, "deg"));
    EXPECT_EQ(h->GetChannelUnit(0, 241), "deg");
    EXPECT_EQ(h->GetChannelUnit(0, 247), "");  // DOP items have no unit
    h->SetScalingUnit(0, 241, "rad");
    h->AnalogCh[241].ScalingOn = 1;
    EXPECT_EQ(h->GetChannelUnit(0, 241), "rad");
    h->SetScalingUnit(0, 247, "x");
    h->AnalogCh[247].ScalingOn = 2;
    EXPECT_EQ(h->GetChannelUnit(0, 247), "x");

    // Format 2 power channels and calculation channels always take the record's unit.
    auto f2 = MakeHeader(DataFormat2, MachineType6);
    Put(*f2, BlockGroup::First, 0, BlockBuilder("HW").Cell(34, "1P"));
    // ScalingOn stays at its default here, and the text is returned all the same.
    f2->SetScalingUnit(0, 1, "W");
    EXPECT_EQ(f2->GetChannelUnit(0, 1), "W");
    auto f13 = MakeHeader(DataFormat13, MachineType17);
    f13->SetScalingUnit(0, 0, "Pa");
    EXPECT_EQ(f13->GetChannelUnit(0, 0), "Pa");
    EXPECT_EQ(f13->GetChannelUnit(1, 0), "");  // no second layout set
}

// The mode picks the unit while scaling is off. Once it is on, the user's text wins, although the
// mode is still 1.
TEST(ChannelUnits, PulseUnitFollowsModeOrScaling)
{
    auto h = MakeHeader(DataFormat14);
    EXPECT_EQ(h->GetPulseUnit(0, 0), "c");
    h->PulseCh[0].Mode = 1;
    EXPECT_EQ(h->GetPulseUnit(0, 0), "r/s");
    h->SetPulseScalingUnit(0, 0, "m/s");
    h->PulseCh[0].ScalingOn = 1;
    EXPECT_EQ(h->GetPulseUnit(0, 0), "m/s");
}

// Channel and logic comments share one limit, which depends on format and machine together: format
// 1 keeps 40 bytes on machine 4 but 24 on machine 2.
TEST(ChannelComments, SettersCutToTheMachinesWidthWithoutSplittingCharacters)
{
    struct Case {
        int format;
        int machine;
        std::size_t kept;
    };
    const Case cases[] = {{1, 4, 40}, {1, 2, 24}, {8, 11, 20}, {9, 14, 80}};
    for (const Case& c : cases) {
        auto h = MakeHeader(c.format, c.machine);
        h->SetChannelComment(0, 0, std::string(100, 'c'));
        EXPECT_EQ(h->GetChannelComment(0, 0, false).size(), c.kept) << c.format << "/" << c.machine;
        h->SetLogicComment(0, 1, 2, std::string(100, 'l'));
        EXPECT_EQ(h->GetLogicComment(0, 1, 2).size(), c.kept);
    }

    // 39 single bytes and a two-byte character at the limit of 40: the character goes whole.
    auto h = MakeHeader(DataFormat1);
    std::string straddling(39, 'a');
    // The literal is split on purpose: b, c and d are hexadecimal digits and would otherwise
    // become part of the \x9F escape. With the two bytes the text reaches 41, one over the limit,
    // and the single bytes behind them must not move up into the free place.
    straddling.append("\x88\x9F" "bcd");
    h->SetChannelComment(0, 0, straddling);
    EXPECT_EQ(h->GetChannelComment(0, 0, false), std::string(39, 'a'));
    h->SetChannelComment(0, 0, "short");
    EXPECT_EQ(h->GetChannelComment(0, 0, false), "short");
}

// The last argument of GetChannelComment allows the fallback to the text from the file. A comment
// set by the user comes first whenever there is one, and the file's text is not changed by setting
// it.
TEST(ChannelComments, FallbackToTheFilesComment)
{
    auto h = MakeHeader(DataFormat1);
    h->AnalogCh[4].FileComment = "from file";
    EXPECT_EQ(h->GetChannelComment(0, 4, true), "from file");
    EXPECT_EQ(h->GetChannelComment(0, 4, false), "");
    h->SetChannelComment(0, 4, "mine");
    EXPECT_EQ(h->GetChannelComment(0, 4, true), "mine");

    h->SetPulseComment(0, 2, "pulse");
    EXPECT_EQ(h->GetPulseComment(0, 2), "pulse");
    EXPECT_EQ(h->GetPulseComment(0, 16), "");
    h->SetLogicComment(0, 40, 0, "nowhere");  // outside the records: ignored
    EXPECT_EQ(h->GetLogicComment(0, 40, 0), "");
}

// A unit's records beyond the four bits are made on their first write: they read as defaults before it,
// keep what was written, go with a copy of the model and are gone after a reset.
TEST(ChannelComments, LogicRecordsBeyondTheFourBits)
{
    auto h = MakeHeader(DataFormat1);
    EXPECT_EQ(h->GetLogicComment(0, 3, 100), "");
    // Reading through a const reference keeps this check from asking for a writable record, which
    // could create it. The default is 1, so an absent record must not be taken for one filled with
    // zeros.
    EXPECT_EQ(std::as_const(*h).LogicUnit[3].LogicCh[100].Enabled, 1);
    h->SetLogicComment(0, 3, 100, "far");
    h->SetLogicComment(0, 3, 127, "last");
    h->SetLogicComment(0, 3, 128, "beyond");  // outside the records: ignored
    EXPECT_EQ(h->GetLogicComment(0, 3, 100), "far");
    EXPECT_EQ(h->GetLogicComment(0, 3, 128), "");

    // The copy must own its records. If it shared them with the source, the next write to the
    // source would show up here too.
    auto copy = std::make_unique<CWaveHeadInfo>(*h);
    h->SetLogicComment(0, 3, 100, "changed");
    EXPECT_EQ(copy->GetLogicComment(0, 3, 100), "far");
    EXPECT_EQ(copy->GetLogicComment(0, 3, 127), "last");
    *copy = *h;
    // The copy already had records of its own, so the assignment has to replace them and not just
    // fill in the ones that were absent.
    EXPECT_EQ(copy->GetLogicComment(0, 3, 100), "changed");

    copy->Init();
    EXPECT_EQ(copy->GetLogicComment(0, 3, 100), "");
    EXPECT_EQ(copy->GetLogicComment(0, 3, 127), "");
}

}  // namespace
}  // namespace quon
