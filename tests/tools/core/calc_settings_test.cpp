/*
 * Checks how calculation settings are reset, headed, saved, loaded and named. Distinct makes
 * settings with recognisable numbers, and HandImage turns them into file bytes without calling the
 * writer, so the reader and the writer are both held against an independent layout. Load tests
 * write such bytes into a scratch folder, load them over other settings and compare the mix. Name
 * tests follow the order a save needs: CheckCalcSetName claims a file and replaces the name by its
 * path, then SaveCalcSettings fills that path. Failures are read from the texts in messages_,
 * which pile up until a test clears them.
 */
#include "tools/core/calc_settings.h"
#include "support/full_disk.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "support/recording_messages.h"
#include "support/scratch_dir.h"

namespace quon {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The tests compare these texts whole, so a changed word or a dropped leading space in kSameName
// makes them fail.
const std::string kLoadFailed = "Failed to load calculation settings file.";
const std::string kSaveFailed = "Failed to save settings.";
const std::string kSameName = " Settings with the same name exists. Change the name and resave.";
const std::string kNameInvalid = "Settings name is invalid.";

// Settings in which every field of every record differs from the reset values and from any other seed.
CalcSettings Distinct(int seed)
{
    // With seed 2 base is 200000, so analog record 8 gets Channel 200008, Level 2 + 8 / 8.0 = 3.0
    // and Slope 200016. Equal seeds give equal settings, which lets a test build its expected copy
    // afresh.
    CalcSettings s;
    const int base = seed * 100000;
    for (int i = 0; i < kCalcItemCount; ++i)
        s.ItemFlags[i] = base + i;
    const auto fill = [&](CalcChannelSetting& c, int i) {
        c.Channel = base + i;
        // Negative, so that losing the sign on the way through the file would show.
        c.Reserved1 = -(base + i);
        c.Level = seed + i / 8.0;
        c.Slope = base + 2 * i;
        c.Filter = base + 3 * i;
        c.RiseFallPercent = 5 + seed + i * 0.25;
        c.Calculate = base + 4 * i;
        // The sum fits a 32-bit int while base + i is at most 0xFFFFFF, so seeds must stay small;
        // seed 3 reaches 301015.
        c.Reserved2 = 0x7F000000 + base + i;
    };
    for (int i = 0; i < kCalcAnalogChannelCount; ++i)
        fill(s.Analog[i], i);
    // Starting at 1000 keeps the two channel blocks apart: analog Channel values end at base + 271
    // and pulse ones begin at base + 1000, so records read into the wrong block are noticed.
    for (int i = 0; i < kCalcPulseChannelCount; ++i)
        fill(s.Pulse[i], 1000 + i);
    // The multiples differ per field so that swapped fields show up; record 0 cannot tell them
    // apart, since all four of its fields equal base.
    for (int i = 0; i < kCalcLogicChannelCount; ++i)
        s.Logic[i] = CalcLogicSetting{base + i, base + 5 * i, base + 6 * i, base + 7 * i};
    return s;
}

// A settings file laid out by hand, independently of the writer: `analog`, `logic` and `pulse` records
// of `s` in that order after the magic, the version and the flags.
class HandImage {
public:
    // Appends the bare characters, with neither a length nor a closing zero, so the magic takes
    // exactly nine bytes.
    HandImage& Text(const std::string& t)
    {
        bytes.insert(bytes.end(), t.begin(), t.end());
        return *this;
    }
    // Puts the low byte first whatever the byte order of the host: 0x11223344 becomes 44 33 22 11.
    HandImage& I32(std::int32_t v)
    {
        // Going through unsigned turns a negative value into its two's complement bits, so -1
        // gives four 0xFF bytes.
        const auto u = static_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
        return *this;
    }
    // Writes the bit pattern of the double, low byte first. 1.5 is 0x3FF8000000000000, so its
    // bytes end in F8 3F. Copying bits also carries NaN and infinity into a file unchanged.
    HandImage& F64(double v)
    {
        const auto u = std::bit_cast<std::uint64_t>(v);
        for (int k = 0; k < 8; ++k)
            bytes.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
        return *this;
    }
    // A record has no padding: 4 + 4 + 8 + 4 + 4 + 8 + 4 + 4 = 40 bytes in this order. The offsets
    // used by the tests below rest on that size.
    HandImage& Channel(const CalcChannelSetting& c)
    {
        return I32(c.Channel).I32(c.Reserved1).F64(c.Level).I32(c.Slope).I32(c.Filter).F64(c.RiseFallPercent)
            .I32(c.Calculate).I32(c.Reserved2);
    }
    // The caller gives the record counts, because they depend on the version; the version number
    // is written here but does not select anything. Counts must not exceed the arrays of
    // CalcSettings.
    HandImage& File(std::int32_t version, const CalcSettings& s, int analog, int logic, int pulse)
    {
        Text("QVCALCSET").I32(version);
        for (auto f : s.ItemFlags)
            I32(f);
        for (int i = 0; i < analog; ++i)
            Channel(s.Analog[i]);
        for (int i = 0; i < logic; ++i)
            I32(s.Logic[i].Channel).I32(s.Logic[i].Slope).I32(s.Logic[i].Filter).I32(s.Logic[i].Calculate);
        for (int i = 0; i < pulse; ++i)
            Channel(s.Pulse[i]);
        return *this;
    }
    Bytes bytes;
};

// Which leading values of each block came from the file; the rest must still hold the old settings.
struct Applied {
    // Every member is a count from index 0: {19, 3, 0, 0} means that all flags and analog records
    // 0 to 2 came from the file.
    int flags;
    int analog;
    int logic;
    int pulse;
};

// Walks each block to its full size and not just to the applied count, so it catches a value
// written too far as well as one left out. This works because the callers pass settings of two
// different seeds as `file` and `before`.
void ExpectMix(const CalcSettings& got, const CalcSettings& file, const CalcSettings& before, Applied a)
{
    for (int i = 0; i < kCalcItemCount; ++i)
        EXPECT_EQ(got.ItemFlags[i], (i < a.flags ? file : before).ItemFlags[i]) << "flag " << i;
    for (int i = 0; i < kCalcAnalogChannelCount; ++i)
        EXPECT_EQ(got.Analog[i], (i < a.analog ? file : before).Analog[i]) << "analog " << i;
    for (int i = 0; i < kCalcLogicChannelCount; ++i)
        EXPECT_EQ(got.Logic[i], (i < a.logic ? file : before).Logic[i]) << "logic " << i;
    for (int i = 0; i < kCalcPulseChannelCount; ++i)
        EXPECT_EQ(got.Pulse[i], (i < a.pulse ? file : before).Pulse[i]) << "pulse " << i;
}

class CalcSetFileTest : public ::testing::Test {
protected:

    std::string Path(const std::string& name) const { return dir_.Path(name); }
    // The program folder as GetProgramFolder gives it: with a trailing "/".
    std::string ProgramFolder() const { return dir_.Folder().string() + "/"; }

    // Truncating replaces what an earlier round of a loop left under the same name. The stream
    // closes when it goes out of scope, so the file is complete for a load that follows.
    static void WriteFile(const std::string& path, const Bytes& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened gives an empty vector, which then fails the comparison with the
    // expected bytes.
    static Bytes ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    test::ScratchDir dir_;
    test::RecordingMessages messages_;
};

// ---- The block ----

TEST(CalcSettingsTest, ResetSetsTheButtonValuesAndKeepsReservedWords)
{
    // Reset has to work on filled settings here; a new block already holds the reset values and
    // would prove nothing.
    CalcSettings s = Distinct(3);
    s.Reset();
    for (int i = 0; i < kCalcItemCount; ++i)
        EXPECT_EQ(s.ItemFlags[i], 1);
    // Reset has overwritten s, so a second Distinct(3) supplies the reserved words it held before.
    const CalcSettings held = Distinct(3);
    const auto expectChannel = [](const CalcChannelSetting& c, const CalcChannelSetting& old, int index) {
        EXPECT_EQ(c.Channel, index);
        EXPECT_EQ(c.Level, 0.0);
        EXPECT_EQ(c.Slope, 0);
        EXPECT_EQ(c.Filter, 0);
        EXPECT_EQ(c.RiseFallPercent, 10.0);
        EXPECT_EQ(c.Calculate, 1);
        EXPECT_EQ(c.Reserved1, old.Reserved1);
        EXPECT_EQ(c.Reserved2, old.Reserved2);
    };
    for (int i = 0; i < kCalcAnalogChannelCount; ++i)
        expectChannel(s.Analog[i], held.Analog[i], i);
    for (int i = 0; i < kCalcPulseChannelCount; ++i)
        expectChannel(s.Pulse[i], held.Pulse[i], i);
    for (int i = 0; i < kCalcLogicChannelCount; ++i)
        EXPECT_EQ(s.Logic[i], (CalcLogicSetting{i, 0, 0, 1}));

    // A new block starts from the same values, with zero reserved words.
    CalcSettings fresh;
    // 271, 127 and 15 are the last indexes of their blocks, which shows that construction fills
    // the blocks to the end.
    EXPECT_EQ(fresh.Analog[271].Channel, 271);
    EXPECT_EQ(fresh.Analog[271].Reserved1, 0);
    EXPECT_EQ(fresh.Logic[127].Channel, 127);
    EXPECT_EQ(fresh.Pulse[15].RiseFallPercent, 10.0);
}

TEST(CalcSettingsTest, ScreenOrderAndHeadings)
{
    // The list needs one entry per screen position, as the loop indexes it up to kCalcItemCount.
    // Its std::string elements make EXPECT_EQ compare characters instead of pointers.
    const std::vector<std::string> screen = {
        "AVERAGE",         "RMS",           "P-P",         "MAXIMUM",          "MAX-TIME[Sec]",
        "MINIMUM",         "MIN-TIME[Sec]", "STD. DEVIATION", "LEVEL TIME[Sec]", "AREA",
        "RISE TIME[Sec]",  "FALL TIME[Sec]", "PERIOD[Sec]", "FREQUENCY[Hz]",    "PULSE WIDTH[Sec]",
        "DUTY RATIO",      "ON COUNT[count]", "ON TIME[Sec]", "OFF TIME[Sec]",
    };
    for (int pos = 0; pos < kCalcItemCount; ++pos)
        EXPECT_EQ(CalcItemHeading(kCalcItemScreenOrder[pos]), screen[pos]) << "screen position " << pos + 1;

    // Only the time headings change with external sampling.
    EXPECT_STREQ(CalcItemHeading(CalcItemMaxTime, true), "MAX-TIME[point]");
    EXPECT_STREQ(CalcItemHeading(CalcItemFrequency, true), "FREQUENCY[/point]");
    EXPECT_STREQ(CalcItemHeading(CalcItemOffTime, true), "OFF TIME[point]");
    EXPECT_STREQ(CalcItemHeading(CalcItemOnCount, true), "ON COUNT[count]");
    EXPECT_STREQ(CalcItemHeading(CalcItemStdDeviation, true), "STD. DEVIATION");
}

// ---- The file ----

TEST_F(CalcSetFileTest, Version2LayoutByteForByte)
{
    // Fields not set below keep their reset values, so their bytes are known too: Channel equals
    // the index and RiseFallPercent is 10.0.
    CalcSettings s;
    s.ItemFlags[CalcItemDutyRatio] = 0;
    // 0x11223344 and 0x0102 have different bytes in each place, so a wrong byte order cannot go
    // unnoticed.
    s.Analog[0] = {0, 0x11223344, 1.5, 1, 0x0102, 10.0, 0, -1};
    s.Analog[271].Level = -2.0;
    s.Logic[0] = {0, 1, 5, 0};
    s.Pulse[0].Level = 0.25;
    s.Pulse[0].RiseFallPercent = 30.0;
    s.Pulse[15].Reserved2 = 0x0A0B0C0D;

    ASSERT_TRUE(SaveCalcSettings(s, Path("golden"), messages_));
    EXPECT_TRUE(messages_.texts.empty());
    const Bytes file = ReadFile(Path("golden"));
    // 9 for the magic, 4 for the version, 19 * 4 flags, 272 * 40 analog, 128 * 16 logic and 16 *
    // 40 pulse bytes add up to 13657.
    ASSERT_EQ(file.size(), 13657u);

    const auto expectAt = [&](std::size_t offset, const Bytes& want, const char* what) {
        // This must be fatal, because the iterators in the next check would otherwise run past the
        // end of the file.
        ASSERT_LE(offset + want.size(), file.size()) << what;
        EXPECT_EQ(Bytes(file.begin() + offset, file.begin() + offset + want.size()), want) << what;
    };
    expectAt(0, {'Q', 'V', 'C', 'A', 'L', 'C', 'S', 'E', 'T', 2, 0, 0, 0}, "magic and version");
    expectAt(13, {1, 0, 0, 0}, "first flag");
    // The flags start at 13 and take 4 bytes each, so flag 18 lies at 13 + 18 * 4 = 85.
    expectAt(85, {0, 0, 0, 0}, "last flag (duty ratio)");
    expectAt(89,
             {0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 1, 0, 0, 0, 2, 1, 0, 0,
              0, 0, 0, 0, 0, 0, 0x24, 0x40, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
             "analog 0");
    // 89 + 271 * 40 = 10929. Channel 271 is 0x010F, stored as 0F 01, and the Level of -2.0 ends in
    // C0.
    expectAt(10929,
             {0x0F, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0,
              0, 0, 0, 0, 0, 0, 0x24, 0x40, 1, 0, 0, 0, 0, 0, 0, 0},
             "analog 271");
    expectAt(10969, {0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}, "logic 0");
    expectAt(13001, {0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, "logic 127");
    // The pulse block follows the logic block: 10969 + 128 * 16 = 13017.
    expectAt(13017,
             {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xD0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0,
              0, 0, 0, 0, 0, 0, 0x3E, 0x40, 1, 0, 0, 0, 0, 0, 0, 0},
             "pulse 0");
    expectAt(13617,
             {0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
              0, 0, 0, 0, 0, 0, 0x24, 0x40, 1, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A},
             "pulse 15, ending the file");
}

TEST_F(CalcSetFileTest, RoundTripKeepsEveryFieldIncludingReservedWords)
{
    const CalcSettings saved = Distinct(2);
    ASSERT_TRUE(SaveCalcSettings(saved, Path("round"), messages_));
    // Comparing the file with the hand-made image first means that a mistake shared by writer and
    // reader cannot cancel itself out.
    EXPECT_EQ(ReadFile(Path("round")), HandImage().File(2, saved, 272, 128, 16).bytes);

    // Loading over another seed exposes a field the reader skips, since it would keep its seed 1
    // value.
    CalcSettings loaded = Distinct(1);
    ASSERT_TRUE(LoadCalcSettings(loaded, Path("round"), messages_));
    EXPECT_EQ(loaded, saved);
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(CalcSetFileTest, EachVersionSetsItsOwnRecordsAndKeepsTheRest)
{
    struct Case {
        std::int32_t version;
        int analog, logic, pulse;
        std::size_t length;
    };
    // The lengths follow from the counts: version 0 takes 89 + 32 * 40 + 32 * 16 = 1881 bytes,
    // version 1 takes 89 + 272 * 40 + 64 * 16 = 11993.
    const Case cases[] = {
        {0, 32, 32, 0, 1881},
        {1, 272, 64, 0, 11993},
        {2, 272, 128, 16, 13657},
    };
    const CalcSettings file = Distinct(2);
    const CalcSettings before = Distinct(1);
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        const Bytes image = HandImage().File(c.version, file, c.analog, c.logic, c.pulse).bytes;
        ASSERT_EQ(image.size(), c.length);
        WriteFile(Path("v"), image);

        // A fresh copy per version, so records set by the previous round cannot pass as loaded in
        // this one.
        CalcSettings got = before;
        EXPECT_TRUE(LoadCalcSettings(got, Path("v"), messages_));
        EXPECT_TRUE(messages_.texts.empty());
        ExpectMix(got, file, before, {kCalcItemCount, c.analog, c.logic, c.pulse});
    }
}

TEST_F(CalcSetFileTest, RefusedFilesChangeNothing)
{
    const Bytes body = HandImage().File(2, Distinct(2), 272, 128, 16).bytes;
    // Puts another magic and version before an otherwise valid body, so that the head alone can be
    // the reason for the refusal.
    const auto withHead = [&](const std::string& magic, const Bytes& version) {
        Bytes b(magic.begin(), magic.end());
        b.insert(b.end(), version.begin(), version.end());
        // The first 13 bytes of body are its own magic and version, which the new head replaces.
        b.insert(b.end(), body.begin() + 13, body.end());
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"wrong magic", withHead("QVCALCSEX", {2, 0, 0, 0})},
        {"lower-case magic", withHead("qvcalcset", {2, 0, 0, 0})},
        {"short magic", Bytes{'Q', 'V', 'C', 'A', 'L'}},
        {"empty file", Bytes{}},
        {"version 3", withHead("QVCALCSET", {3, 0, 0, 0})},
        {"version -1", withHead("QVCALCSET", {0xFF, 0xFF, 0xFF, 0xFF})},
        {"version 0x100 (a big-endian 1)", withHead("QVCALCSET", {0, 0, 0, 1})},
        {"ends inside the version", Bytes{'Q', 'V', 'C', 'A', 'L', 'C', 'S', 'E', 'T', 2, 0}},
    };
    const CalcSettings before = Distinct(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("bad"), c.bytes);
        // The list keeps the text of the previous case; without clearing it, the check for exactly
        // one message would fail from the second case on.
        messages_.texts.clear();
        CalcSettings got = before;
        EXPECT_FALSE(LoadCalcSettings(got, Path("bad"), messages_));
        EXPECT_EQ(messages_.texts, std::vector<std::string>{kLoadFailed});
        EXPECT_EQ(got, before);
    }
}

TEST_F(CalcSetFileTest, FileEndingEarlyAppliesOnlyWholeValues)
{
    struct Case {
        const char* what;
        std::size_t length;
        Applied applied;
    };
    // Flags are applied singly but records as a whole. The cut inside analog 3 leaves 17 of its 40
    // bytes, enough for Channel, Reserved1 and Level, yet none of them is taken. The last two
    // cases stop one byte short of a full record.
    const Case cases[] = {
        {"inside the sixth flag", 13 + 4 * 5 + 2, {5, 0, 0, 0}},
        {"right after the flags", 89, {19, 0, 0, 0}},
        {"inside analog 3", 89 + 40 * 3 + 17, {19, 3, 0, 0}},
        {"inside logic 10", 10969 + 16 * 10 + 15, {19, 272, 10, 0}},
        {"inside the last pulse record", 13656, {19, 272, 128, 15}},
    };
    const CalcSettings file = Distinct(2);
    const Bytes full = HandImage().File(2, file, 272, 128, 16).bytes;
    const CalcSettings before = Distinct(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("cut"), Bytes(full.begin(), full.begin() + c.length));
        CalcSettings got = before;
        // A file that ends after a valid head still counts as loaded and gives no message, unlike
        // one that ends inside the version.
        EXPECT_TRUE(LoadCalcSettings(got, Path("cut"), messages_));
        EXPECT_TRUE(messages_.texts.empty());
        ExpectMix(got, file, before, c.applied);
    }
}

// A level or percentage that is infinite or not a number reads as 0, in every record kind; the rest of the
// file is taken as written.
TEST_F(CalcSetFileTest, NumbersThatAreNoNumberReadAsZero)
{
    const double noNumbers[] = {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const double none : noNumbers) {
        SCOPED_TRACE(testing::Message() << none);
        CalcSettings file = Distinct(2);
        // The chosen places cover both doubles of a record and both ends of the analog block, as
        // well as the last pulse record.
        file.Analog[0].Level = none;
        file.Analog[271].RiseFallPercent = none;
        file.Pulse[15].Level = none;
        file.Pulse[15].RiseFallPercent = none;
        WriteFile(Path("none"), HandImage().File(2, file, 272, 128, 16).bytes);

        CalcSettings got = Distinct(1);
        ASSERT_TRUE(LoadCalcSettings(got, Path("none"), messages_));
        EXPECT_TRUE(messages_.texts.empty());
        // The expected copy needs real zeros, also because NaN is unequal to itself and the final
        // comparison could not succeed with it.
        file.Analog[0].Level = 0.0;
        file.Analog[271].RiseFallPercent = 0.0;
        file.Pulse[15].Level = 0.0;
        file.Pulse[15].RiseFallPercent = 0.0;
        EXPECT_EQ(got, file);
    }
}

TEST_F(CalcSetFileTest, LoadOfMissingFileCreatesNothing)
{
    const CalcSettings before = Distinct(1);
    CalcSettings got = before;
    EXPECT_FALSE(LoadCalcSettings(got, Path("absent"), messages_));
    EXPECT_EQ(messages_.texts, std::vector<std::string>{kLoadFailed});
    EXPECT_EQ(got, before);
    EXPECT_FALSE(fs::exists(Path("absent")));

    // A folder opens but cannot be read.
    fs::create_directory(Path("folder"));
    messages_.texts.clear();
    // got still equals before after the first failed load, so it serves for the second one as
    // well.
    EXPECT_FALSE(LoadCalcSettings(got, Path("folder"), messages_));
    EXPECT_EQ(messages_.texts, std::vector<std::string>{kLoadFailed});
    EXPECT_EQ(got, before);
}

TEST_F(CalcSetFileTest, FailedSaveKeepsTheFileThatWasThere)
{
    const CalcSettings good = Distinct(1);
    ASSERT_TRUE(SaveCalcSettings(good, Path("kept"), messages_));
    const Bytes goodBytes = ReadFile(Path("kept"));
    {
        // The limit lasts for this block, so the checks after it run once the object has been
        // destroyed.
        const test::FullDisk limit(4096);
        EXPECT_FALSE(SaveCalcSettings(Distinct(2), Path("kept"), messages_));
    }
    EXPECT_EQ(messages_.texts, std::vector<std::string>{kSaveFailed});
    EXPECT_EQ(ReadFile(Path("kept")), goodBytes);
    EXPECT_EQ(test::EntriesOf(dir_.Folder()), std::vector<std::string>{"kept"}) << "no temporary file may stay behind";

    messages_.texts.clear();
    // Saving does not make a missing parent folder; creating CalcSet is the work of
    // CheckCalcSetName.
    EXPECT_FALSE(SaveCalcSettings(good, Path("no-such-folder/x"), messages_));
    EXPECT_EQ(messages_.texts, std::vector<std::string>{kSaveFailed});
}

// ---- Names and the settings folder ----

TEST_F(CalcSetFileTest, FirstSaveCreatesTheFolderAndClaimsTheName)
{
    EXPECT_EQ(GetCalcSetFolder(ProgramFolder()), dir_.Folder().string() + "/CalcSet/");
    std::string name = "Run A";
    // The name goes in as typed and comes back as the full path that SaveCalcSettings takes.
    ASSERT_EQ(CheckCalcSetName(name, ProgramFolder(), messages_), CalcSetNameUsable);
    EXPECT_TRUE(messages_.texts.empty());
    EXPECT_EQ(name, dir_.Folder().string() + "/CalcSet/Run A");
    EXPECT_TRUE(fs::is_directory(dir_.Folder() / "CalcSet"));
    // The check itself has already created the file, before anything is saved. This is how the
    // name is claimed, and the save below must accept the existing file.
    EXPECT_TRUE(fs::is_regular_file(name));

    ASSERT_TRUE(SaveCalcSettings(Distinct(1), name, messages_));
    EXPECT_EQ(fs::file_size(name), 13657u);
    EXPECT_EQ(test::EntriesOf(dir_.Folder() / "CalcSet"), std::vector<std::string>{"Run A"});
}

TEST_F(CalcSetFileTest, ExistingNameIsRefusedAndNotOverwritten)
{
    fs::create_directory(dir_.Folder() / "CalcSet");
    WriteFile(Path("CalcSet/Run A"), {1, 2, 3});
    std::string name = "Run A";
    EXPECT_EQ(CheckCalcSetName(name, ProgramFolder(), messages_), CalcSetNameRejected);
    EXPECT_EQ(messages_.texts, std::vector<std::string>{kSameName});
    // A refused name comes back as it was typed, not as a path.
    EXPECT_EQ(name, "Run A");
    EXPECT_EQ(ReadFile(Path("CalcSet/Run A")), (Bytes{1, 2, 3}));
}

TEST_F(CalcSetFileTest, InvalidNamesAreRefusedAndCreateNothing)
{
    fs::create_directories(dir_.Folder() / "CalcSet" / "sub");
    // The folder "sub" exists, so "sub/x" could be created as a path and must be refused for its
    // slash. The 300 letters exceed the 255 bytes that common file systems allow for a name.
    const std::string names[] = {"a/b", "sub/x", "../escape", "", ".", "..", std::string(300, 'n')};
    for (const std::string& bad : names) {
        SCOPED_TRACE("name \"" + bad.substr(0, 20) + "\"");
        messages_.texts.clear();
        std::string name = bad;
        EXPECT_EQ(CheckCalcSetName(name, ProgramFolder(), messages_), CalcSetNameRejected);
        EXPECT_EQ(messages_.texts, std::vector<std::string>{kNameInvalid});
        EXPECT_EQ(name, bad);
    }
    EXPECT_EQ(test::EntriesOf(dir_.Folder()), std::vector<std::string>{"CalcSet"});
    EXPECT_EQ(test::EntriesOf(dir_.Folder() / "CalcSet"), std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::is_empty(dir_.Folder() / "CalcSet" / "sub"));
}

TEST_F(CalcSetFileTest, FolderThatCannotBeMadeStopsTheSave)
{
    struct Case {
        const char* what;
        std::string programFolder;
    };
    WriteFile(Path("plain"), {0});
    fs::create_directory(dir_.Folder() / "prog");
    WriteFile(Path("prog/CalcSet"), {0});
    // The first case fails because nothing can be created below a plain file, the second because a
    // file already occupies the name CalcSet. Both give CalcSetNameImpossible instead of
    // CalcSetNameRejected, as another name would not help.
    const Case cases[] = {
        {"program folder is a file", Path("plain") + "/"},
        {"CalcSet is a file", Path("prog") + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.texts.clear();
        std::string name = "Run A";
        EXPECT_EQ(CheckCalcSetName(name, c.programFolder, messages_), CalcSetNameImpossible);
        EXPECT_EQ(messages_.texts, std::vector<std::string>{kSaveFailed});
        EXPECT_EQ(name, "Run A");
    }
    EXPECT_EQ(ReadFile(Path("prog/CalcSet")), Bytes{0});
}

TEST_F(CalcSetFileTest, FailedSaveAfterTheNameCheckFreesTheName)
{
    std::string name = "Run A";
    ASSERT_EQ(CheckCalcSetName(name, ProgramFolder(), messages_), CalcSetNameUsable);
    {
        const test::FullDisk limit(4096);
        EXPECT_FALSE(SaveCalcSettings(Distinct(1), name, messages_));
    }
    EXPECT_EQ(messages_.texts, std::vector<std::string>{kSaveFailed});
    // The file claimed by the check must be gone after the failed save, or the next attempt would
    // be refused for having the same name.
    EXPECT_TRUE(ListCalcSetNames(ProgramFolder()).empty());

    messages_.texts.clear();
    // The first check left the full path in name; its slashes would make the second check refuse
    // it.
    name = "Run A";
    EXPECT_EQ(CheckCalcSetName(name, ProgramFolder(), messages_), CalcSetNameUsable);
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(CalcSetFileTest, ListsSavedNamesInOrder)
{
    EXPECT_TRUE(ListCalcSetNames(ProgramFolder()).empty()) << "no folder yet";
    for (const char* n : {"b", "Run 2", "a", "Run 10"}) {
        // The check needs a string of its own to write the path into.
        std::string name = n;
        ASSERT_EQ(CheckCalcSetName(name, ProgramFolder(), messages_), CalcSetNameUsable);
        ASSERT_TRUE(SaveCalcSettings(CalcSettings{}, name, messages_));
    }
    // The order is by character code, not by alphabet or number: capitals come before small
    // letters, and "Run 10" before "Run 2" because '1' is less than '2'.
    EXPECT_EQ(ListCalcSetNames(ProgramFolder()), (std::vector<std::string>{"Run 10", "Run 2", "a", "b"}));
}

}  // namespace
}  // namespace quon
