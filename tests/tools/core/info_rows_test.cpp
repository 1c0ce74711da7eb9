// The information window's status rows on header models: which items they show and when.
#include "tools/core/info_rows.h"

#include "formats/wave_head_info.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

// Every field gets a non-empty value whatever the format, so a row that is absent in a test is
// absent because of format, machine or function, not because its text was missing.
InfoStatusSource Model(int format, int machine, int function)
{
    InfoStatusSource s;
    s.dataFormat = format;
    s.machineType = machine;
    s.function = function;
    // Each text carries its own index, so an expected value such as "t6" shows which entry a row
    // was filled from.
    for (int i = 0; i < 18; ++i)
        s.texts.push_back("t" + std::to_string(i));
    s.savedAnalog[0] = "CH1 CH2";
    // The trailing space is deliberate: the joined row is expected to end in "CH3" without it.
    s.savedAnalog[1] = "CH3 ";
    s.savedPulse = "P1";
    s.savedLogic = "L1";
    return s;
}

std::vector<std::string> Items(const InfoStatusSource& s)
{
    std::vector<std::string> items;
    for (const auto& row : BuildInfoStatusRows(s))
        items.push_back(row.first);
    return items;
}

TEST(InfoStatusRows, ItemsFollowFormatAndFunction)
{
    const std::vector<std::string> plain = {
        "Machine",        "ROM Version",    "Function",       "Shot",           "Trigger Date",
        "Time/DIV",       "Trigger Mode",   "Trigger Source", "Pre-Trigger",    "Timer Trigger",
        "Timer Start",    "Timer Stop",     "Timer Interval", "Manual Trigger", "External Trigger",
        "Use Channel",    "Title Comment",  "Saved Analog CH", "Saved Logic CH"};
    // The saved pulse text is set here too, yet format 11 is expected to list no pulse row.
    EXPECT_EQ(Items(Model(DataFormat11, MachineType5, 0)), plain);

    struct Case {
        int format, machine, function;
        std::size_t row;
        const char* item;
        std::size_t count;
    };
    // Function changes rename a row in place and keep the count at 19; format 14 inserts the pulse
    // row at 18, which moves the logic row to 19.
    const Case cases[] = {
        {DataFormat11, MachineType15, 2, 5, "Interval", 19},  // RMS on instrument type 15
        {DataFormat11, MachineType5, 2, 5, "Time/DIV", 19},   // RMS elsewhere
        {DataFormat11, MachineType5, 1, 8, "Timing", 19},     // REC
        {DataFormat14, MachineType5, 0, 18, "Saved Pulse CH", 20},
        {DataFormat14, MachineType5, 0, 19, "Saved Logic CH", 20},
    };
    for (const Case& c : cases) {
        const auto items = Items(Model(c.format, c.machine, c.function));
        // A wrong count ends the test here, before the index below could run past the vector.
        ASSERT_EQ(items.size(), c.count) << c.item;
        EXPECT_EQ(items[c.row], c.item);
    }
}

TEST(InfoStatusRows, ContentsJoinDateAndTimeAndTheSavedChannels)
{
    InfoStatusSource s = Model(DataFormat11, MachineType5, 0);
    const auto rows = BuildInfoStatusRows(s);
    EXPECT_EQ(rows[4].second, "t4 t5");
    // Texts 4 and 5 share row 4, so from here rows trail the texts by one: row 5 shows text 6.
    EXPECT_EQ(rows[5].second, "t6");
    EXPECT_EQ(rows[17].second, "CH1 CH2 CH3");
    // One blank and one empty part together must give the dash, not stray spaces.
    s.savedAnalog[0] = " ";
    s.savedAnalog[1].clear();
    EXPECT_EQ(BuildInfoStatusRows(s)[17].second, "-");
}

}  // namespace
}  // namespace quon
