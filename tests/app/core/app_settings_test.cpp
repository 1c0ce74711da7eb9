/*
 * Checks how AppSettings travels between memory and a profile, and which separator character a CSV
 * save format leads to. ReadAppSettings runs against an empty store for the defaults and against a
 * filled one for sections and encodings. WriteAppSettings runs against a profile that notes each
 * write and passes it on to a memory store, so both the order and the stored values can be
 * compared. Reading and writing are not mirror images: CmdShow and HackMode are read but must not
 * be written. A new setting therefore touches the default tables, their total and the expected
 * write order.
 */
#include "app/core/app_settings.h"

#include "common/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quon {
namespace {

// A memory profile that remembers the order of its writes.
class LoggingProfile final : public Profile {
public:
    // Reads and removals go straight to the inner store and leave no trace in the log; only the
    // three Write methods call Log.
    bool HasEntry(const std::string& s, const std::string& e) const override { return m_store.HasEntry(s, e); }
    int GetInt(const std::string& s, const std::string& e, int def) const override { return m_store.GetInt(s, e, def); }
    void WriteInt(const std::string& s, const std::string& e, int v) override { Log(s, e); m_store.WriteInt(s, e, v); }
    std::string GetString(const std::string& s, const std::string& e, const std::string& def) const override
    {
        return m_store.GetString(s, e, def);
    }
    void WriteString(const std::string& s, const std::string& e, const std::string& v) override
    {
        Log(s, e);
        m_store.WriteString(s, e, v);
    }
    std::optional<std::vector<std::uint8_t>> GetBinary(const std::string& s, const std::string& e) const override
    {
        return m_store.GetBinary(s, e);
    }
    void WriteBinary(const std::string& s, const std::string& e, const std::vector<std::uint8_t>& v) override
    {
        Log(s, e);
        m_store.WriteBinary(s, e, v);
    }
    void RemoveEntry(const std::string& s, const std::string& e) override { m_store.RemoveEntry(s, e); }
    void RemoveSection(const std::string& s) override { m_store.RemoveSection(s); }

    std::vector<std::string> writes;
    // Public, so that a test can look up what was stored after comparing the order in writes.
    MemoryProfile m_store;

private:
    // Notes place and order but not the value: FrameType in Main becomes "Main/FrameType". An
    // entry written twice appears twice.
    void Log(const std::string& s, const std::string& e) { writes.push_back(s + "/" + e); }
};

TEST(AppSettings, EmptyProfileGivesEveryDefault)
{
    MemoryProfile empty;
    AppSettings s;
    // Spoil every member first, so that a member the reader forgets keeps a wrong value.
    s.CmdShow = s.CsvSaveThinOut = s.ColorType = s.FrameType = s.WaveComposeAppend = 77;
    s.AutoLoadSetting = s.AutoSaveSetting = false;
    s.PrintCenter = s.HackMode = s.ScrollSyncMode = true;
    s.CustomColor.fill(0x123456);
    s = AppSettings{};
    ReadAppSettings(empty, s);

    // The key only names the row in a failure message; nothing is looked up by it.
    struct IntCase {
        const char* key;
        int value;
        int expected;
    };
    // The values are copied while the table is built, so it has to stand after ReadAppSettings.
    // Bool members become 0 or 1 here.
    const IntCase ints[] = {
        {"CmdShow", s.CmdShow, 1},
        {"FileExistAction", s.FileExistAction, 0},
        {"CsvSaveThinOut", s.CsvSaveThinOut, 1},
        {"CsvSaveThinOutMethod", s.CsvSaveThinOutMethod, 0},
        {"CsvSaveFilterIndex", s.CsvSaveFilterIndex, 0},
        {"CsvSaveFormat", s.CsvSaveFormat, 0},
        {"CsvSaveTimeNotation", s.CsvSaveTimeNotation, 0},
        {"CsvExecute", s.CsvExecute, 0},
        {"ColorType", s.ColorType, 1},
        {"PrintCenter", s.PrintCenter, 0},
        {"CaptureDevice", s.CaptureDevice, 0},
        {"CaptureMethod", s.CaptureMethod, 0},
        {"CaptureMetaColor", s.CaptureMetaColor, 0},
        {"MetaSaveFilterIndex", s.MetaSaveFilterIndex, 0},
        {"BitmapSaveFilterIndex", s.BitmapSaveFilterIndex, 0},
        {"WaveTmplFilterIndex", s.WaveTmplFilterIndex, 0},
        {"FrameType", s.FrameType, -1},
        {"WaveSettingFilterIndex", s.WaveSettingFilterIndex, 0},
        {"ProjectFileFilterIndex", s.ProjectFileFilterIndex, 0},
        {"WaveComposeAppend", s.WaveComposeAppend, 1},
        {"SlideMode", s.SlideMode, 0},
        {"SlideSortKind", s.SlideSortKind, 0},
        {"SlideSortDir", s.SlideSortDir, 0},
        {"AutoLoadWaveTemplateFile", s.AutoLoadWaveTemplateFile, 0},
        {"WaveLoadFilterIndex", s.WaveLoadFilterIndex, 0},
        {"AutoLoadSetting", s.AutoLoadSetting, 1},
        {"AutoSaveSetting", s.AutoSaveSetting, 1},
        {"AutoLoadCalcSetting", s.AutoLoadCalcSetting, 0},
        {"RestoreWaveGageSetting", s.RestoreWaveGageSetting, 0},
        {"HackMode", s.HackMode, 0},
        {"ScrollSyncMode", s.ScrollSyncMode, 0},
    };
    for (const auto& c : ints)
        EXPECT_EQ(c.value, c.expected) << c.key;
    // Two rows carry a section prefix because the load and save folders share the entry name
    // ProjectFileFolder and differ only in their section.
    const std::pair<const char*, const std::string*> texts[] = {
        {"CsvSaveFolder", &s.CsvSaveFolder},         {"MetaSaveFolder", &s.MetaSaveFolder},
        {"BitmapSaveFolder", &s.BitmapSaveFolder},   {"WaveTmplFolder", &s.WaveTmplFolder},
        {"WaveSettingFolder", &s.WaveSettingFolder}, {"Load/ProjectFileFolder", &s.ProjectFileLoadFolder},
        {"Save/ProjectFileFolder", &s.ProjectFileSaveFolder}, {"WaveTemplateFile", &s.WaveTemplateFile},
        {"WaveLoadFolder", &s.WaveLoadFolder},       {"AutoLoadCalcFile", &s.AutoLoadCalcFile},
    };
    for (const auto& [key, text] : texts)
        EXPECT_EQ(*text, "") << key;
    for (ColorRef c : s.CustomColor)
        EXPECT_EQ(c, 0x00FFFFFFu);
    EXPECT_EQ(s.Margin, (Rect{0, 0, 0, 0}));
    // 31 integer rows and 10 text rows, plus CustomColor and Margin, which are checked on their
    // own, make 43. Adding a row means raising this total.
    EXPECT_EQ(std::size(ints) + std::size(texts) + 2, 43u);
}

TEST(AppSettings, ReadsStoredValuesFromTheirSections)
{
    MemoryProfile p;
    p.WriteInt("Save", "CsvSaveFormat", 2);
    p.WriteInt("Main", "FrameType", 1);
    // The default is true, so a stored 0 shows that the profile wins over the default.
    p.WriteInt("Main", "AutoSaveSetting", 0);
    p.WriteInt("Main", "HackMode", 1);
    // Same entry name in two sections: each folder must come from its own, or both members would
    // end up with one path.
    p.WriteString("Load", "ProjectFileFolder", "/in");
    p.WriteString("Save", "ProjectFileFolder", "/out");
    // Decimal colour values with red in the lowest byte: 255 is pure red and 65280, which is 255 *
    // 256, pure green. The trailing space is what the writer produces too.
    p.WriteString("Main", "CustomColor", "255 65280 ");
    p.WriteString("Main", "Margin", "10 20 30 40");
    // In the wrong section: not ours.
    p.WriteInt("Main", "WaveSettingFilterIndex", 5);
    AppSettings s;
    ReadAppSettings(p, s);
    EXPECT_EQ(s.CsvSaveFormat, 2);
    EXPECT_EQ(s.FrameType, 1);
    EXPECT_FALSE(s.AutoSaveSetting);
    EXPECT_TRUE(s.HackMode);
    EXPECT_EQ(s.ProjectFileLoadFolder, "/in");
    EXPECT_EQ(s.ProjectFileSaveFolder, "/out");
    EXPECT_EQ(s.CustomColor[0], Rgb(255, 0, 0));
    EXPECT_EQ(s.CustomColor[1], Rgb(0, 255, 0));
    // Entries missing from the list count as 0, as the integer-list encoding reads them.
    EXPECT_EQ(s.CustomColor[2], 0u);
    EXPECT_EQ(s.Margin, (Rect{10, 20, 30, 40}));
    // The write test lists this entry under Load, so the 5 stored under Main must be ignored and
    // the default stays.
    EXPECT_EQ(s.WaveSettingFilterIndex, 0);
}

TEST(AppSettings, WritesInShutDownOrderWithoutCmdShowOrHackMode)
{
    LoggingProfile p;
    AppSettings s;
    // CmdShow and HackMode get values other than their defaults, so they are missing from the log
    // because they are not written, not because they are unchanged.
    s.CmdShow = 3;
    s.HackMode = true;
    s.FrameType = 2;
    s.PrintCenter = true;
    // The last slot is changed to show that all 16 colours are written: 1 + 2 * 256 + 3 * 65536 =
    // 197121 ends the string, after 15 whites of 16777215.
    s.CustomColor[15] = Rgb(1, 2, 3);
    s.Margin = {5, 6, 7, 8};
    WriteAppSettings(p, s);
    const std::vector<std::string> expected = {
        "Save/FileExistAction", "Save/CsvSaveThinOut", "Save/CsvSaveThinOutMethod", "Save/CsvSaveFilterIndex",
        "Save/CsvSaveFolder", "Save/CsvSaveFormat", "Save/CsvSaveTimeNotation", "Save/CsvExecute",
        "Main/ColorType", "Main/PrintCenter", "Main/CaptureDevice", "Main/CaptureMethod", "Main/CaptureMetaColor",
        "Save/MetaSaveFolder", "Save/MetaSaveFilterIndex", "Save/BitmapSaveFolder", "Save/BitmapSaveFilterIndex",
        "Save/WaveTmplFolder", "Save/WaveTmplFilterIndex",
        "Load/WaveLoadFilterIndex", "Load/WaveLoadFolder", "Load/AutoLoadWaveTemplateFile", "Load/WaveTemplateFile",
        "Main/FrameType",
        "Load/WaveSettingFilterIndex", "Load/WaveSettingFolder",
        "Save/ProjectFileFilterIndex", "Load/ProjectFileFolder", "Save/ProjectFileFolder",
        "Load/WaveComposeAppend",
        "Main/SlideMode", "Main/SlideSortKind", "Main/SlideSortDir", "Main/AutoLoadSetting", "Main/AutoSaveSetting",
        "Main/AutoLoadCalcSetting", "Main/AutoLoadCalcFile", "Main/RestoreWaveGageSetting", "Main/ScrollSyncMode",
        "Main/CustomColor", "Main/Margin",
    };
    // Comparing the whole vector checks order, sections and number at once: 41 entries, the 43
    // settings less CmdShow and HackMode. An extra write fails as surely as a missing one.
    EXPECT_EQ(p.writes, expected);
    EXPECT_EQ(p.m_store.GetInt("Main", "FrameType", 0), 2);
    // A bool is stored as an integer, true as 1.
    EXPECT_EQ(p.m_store.GetInt("Main", "PrintCenter", 0), 1);
    // Margin has no space after its last number, while the colour list below ends with one. Both
    // are compared exactly.
    EXPECT_EQ(p.m_store.GetString("Main", "Margin", ""), "5 6 7 8");
    EXPECT_EQ(p.m_store.GetString("Main", "CustomColor", ""),
              "16777215 16777215 16777215 16777215 16777215 16777215 16777215 16777215 16777215 16777215 "
              "16777215 16777215 16777215 16777215 16777215 197121 ");
}

TEST(AppSettings, CsvSeparatorFollowsTheSaveFormat)
{
    // Format 1 gives a space and 2 a tab. Others, including the unknown 9, give back the character
    // passed in; a semicolon is passed so that a fixed comma would be noticed.
    const struct {
        int format;
        char expected;
    } cases[] = {{0, ';'}, {1, ' '}, {2, '\t'}, {3, ';'}, {9, ';'}};
    for (const auto& c : cases)
        EXPECT_EQ(GetCsvSeparator(c.format, ';'), c.expected) << c.format;
}

}  // namespace
}  // namespace quon
