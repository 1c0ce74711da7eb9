/*
 * Checks how the view settings are read from a profile, corrected while loading and written back.
 * Most tests seed an in-memory profile, load it through the shared helper and look at the fields;
 * some then save and inspect the stored entries. A recording profile wraps the in-memory one to
 * expose the order of writes. Loading needs system colours and a dpi value because some default
 * colours and the font heights depend on them.
 */
#include "views/common/core/wave_view_settings.h"

#include "common/profile.h"
#include "common/profile_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quon {
namespace {

// Remembers the order in which entries are written.
class RecordingProfile : public Profile {
public:
    // Holds the values; the overrides forward to it, so reads see what was written before.
    MemoryProfile store;
    // One "section/entry" string per write of any kind, in call order and with repeats kept. Reads
    // and removals leave it unchanged.
    std::vector<std::string> written;

    bool HasEntry(const std::string& s, const std::string& e) const override { return store.HasEntry(s, e); }
    int GetInt(const std::string& s, const std::string& e, int def) const override { return store.GetInt(s, e, def); }
    void WriteInt(const std::string& s, const std::string& e, int v) override
    {
        written.push_back(s + "/" + e);
        store.WriteInt(s, e, v);
    }
    std::string GetString(const std::string& s, const std::string& e, const std::string& def) const override
    {
        return store.GetString(s, e, def);
    }
    void WriteString(const std::string& s, const std::string& e, const std::string& v) override
    {
        written.push_back(s + "/" + e);
        store.WriteString(s, e, v);
    }
    std::optional<std::vector<std::uint8_t>> GetBinary(const std::string& s, const std::string& e) const override
    {
        return store.GetBinary(s, e);
    }
    void WriteBinary(const std::string& s, const std::string& e, const std::vector<std::uint8_t>& v) override
    {
        written.push_back(s + "/" + e);
        store.WriteBinary(s, e, v);
    }
    void RemoveEntry(const std::string& s, const std::string& e) override { store.RemoveEntry(s, e); }
    void RemoveSection(const std::string& s) override { store.RemoveSection(s); }
};

// The values set here differ from one another, so a setting that takes its default from the wrong
// system colour fails its comparison.
SystemColors TestSystemColors()
{
    SystemColors s;
    s.windowText = Rgb(1, 1, 1);
    s.window = Rgb(5, 5, 5);
    s.buttonFace = Rgb(15, 15, 15);
    s.buttonShadow = Rgb(16, 16, 16);
    s.buttonHighlight = Rgb(20, 20, 20);
    s.darkShadow = Rgb(21, 21, 21);
    return s;
}

// Takes the profile as const, so loading has no writing access through it: corrections made while
// loading reach the profile only with a later Save. At 96 dpi a point size becomes pixels by a
// factor of 96 / 72.
WaveViewSettings Load(const Profile& p)
{
    WaveViewSettings s;
    s.Load(p, TestSystemColors(), 96);
    return s;
}

TEST(WaveViewSettings, FreshProfileGivesTheDefaults)
{
    MemoryProfile empty;
    WaveViewSettings s = Load(empty);
    EXPECT_EQ(s.waveBkgColor, Rgb(0, 0, 0));
    EXPECT_EQ(s.gridAuxLineColor, Rgb(255, 255, 255));
    EXPECT_EQ(s.gridEmpLineColor, Rgb(255, 255, 255));
    EXPECT_EQ(s.timeCursor.color, Rgb(255, 255, 0));
    EXPECT_EQ(s.voltCursor.color, Rgb(255, 255, 0));
    EXPECT_EQ(s.timeCursor.type, 1);
    EXPECT_EQ(s.timeCursor.width, 1);
    EXPECT_EQ(s.csrRangeColor, Rgb(0, 255, 0));
    EXPECT_EQ(s.saveRangeColor, Rgb(0, 0, 255));
    EXPECT_EQ(s.timeHeight, 30);
    EXPECT_EQ(s.timeNotation, 2);
    // -1 stands for no backup held.
    EXPECT_EQ(s.timeNotationBackup, -1);
    EXPECT_EQ(s.gridType, 15);
    // The flags are the bits of gridType, lowest first: 15 is binary 01111, so the first four are
    // set and the fifth is clear.
    EXPECT_EQ(s.gridFlags, (std::array<bool, 5>{true, true, true, true, false}));
    EXPECT_EQ(s.gageRegionWidth, 68);
    EXPECT_EQ(s.commentFormat, 2085);
    EXPECT_EQ(s.commentStyle, 12);
    EXPECT_EQ(s.commentStarDeflate, 60);
    EXPECT_EQ(s.chMarkerRegionWidth, 49);
    EXPECT_EQ(s.remarkRegionWidth, 120);
    EXPECT_EQ(s.titleHeight, 24);
    EXPECT_TRUE(s.remark);
    EXPECT_FALSE(s.enableWaveToolTip);
    EXPECT_TRUE(s.timeDetailLabels);
    for (const GaugeSet& g : s.gauges) {
        EXPECT_EQ(g.type, 1);
        EXPECT_EQ(g.drawInfo, 15);
        EXPECT_EQ(g.multiNum, 2);
        EXPECT_TRUE(g.bandShown);
        EXPECT_EQ(g.mode, 1);
    }
    // System colours where the table says so.
    EXPECT_EQ(s.timeTextColor, Rgb(1, 1, 1));
    EXPECT_EQ(s.commentBkgColor, Rgb(5, 5, 5));
    EXPECT_EQ(s.commentBorderColor1, Rgb(16, 16, 16));
    EXPECT_EQ(s.graphNameBorderColor2, Rgb(20, 20, 20));
    EXPECT_EQ(s.titleBorderColor2, Rgb(21, 21, 21));
    EXPECT_EQ(s.wndBkgColor, Rgb(15, 15, 15));
    // Bold fonts of their point sizes at 96 dpi: 9 pt is 12 pixels, 10 pt 13, 11 pt 15.
    const std::pair<const LogFont*, int> fonts[] = {{&s.gageFont, -12}, {&s.timeFont, -13}, {&s.titleFont, -15},
                                                    {&s.commentFont, -15}, {&s.remarkFont, -12}};
    // A negative height follows the Windows LOGFONT convention: it gives the character height,
    // without the internal leading. Weight 700 is bold there.
    for (auto [font, height] : fonts) {
        EXPECT_EQ(font->height, height);
        EXPECT_EQ(font->weight, 700);
        EXPECT_EQ(font->Face(), "Times New Roman");
    }
    // Escapement counts tenths of a degree, so 900 turns the text by 90 degrees.
    EXPECT_EQ(s.gageVertFont.escapement, 900);
}

TEST(WaveViewSettings, GaugeBandWidthBelowTenFallsBack)
{
    // Pairs of stored and loaded width. 10 is the smallest width accepted; 9 and the negative
    // value give the default 68 instead of being raised to 10.
    const std::pair<int, int> cases[] = {{5, 68}, {9, 68}, {10, 10}, {-3, 68}, {200, 200}};
    for (auto [stored, read] : cases) {
        MemoryProfile p;
        p.WriteInt("Wave", "GageRegionWidth", stored);
        EXPECT_EQ(Load(p).gageRegionWidth, read) << stored;
    }
}

TEST(WaveViewSettings, NotationBackupIsRestoredOnce)
{
    RecordingProfile p;
    p.WriteInt("Wave", "TimeNotation", 4);
    p.WriteInt("Wave", "TimeNotationBackup", 3);
    WaveViewSettings s = Load(p);
    // The backup 3 wins over the stored notation 4, and the backup is cleared in the same load.
    EXPECT_EQ(s.timeNotation, 3);
    EXPECT_EQ(s.timeNotationBackup, -1);
    // Without this Save the profile would still hold backup 3, and the next load would put it back
    // over whatever notation had been stored since.
    s.Save(p);
    EXPECT_EQ(p.GetInt("Wave", "TimeNotation", 0), 3);
    EXPECT_EQ(p.GetInt("Wave", "TimeNotationBackup", 0), -1);
}

TEST(WaveViewSettings, DetailLabelsNeedTheTimeAxisAndDetailType)
{
    struct Case {
        bool time;
        int type;
        // The expected result: types 1 and 3 give detail labels, 0 and 2 do not, and type 1 gives
        // none while the time axis is off.
        bool detail;
    } cases[] = {{true, 1, true}, {true, 3, true}, {true, 0, false}, {true, 2, false}, {false, 1, false}};
    for (const Case& c : cases) {
        MemoryProfile p;
        p.WriteInt("Wave", "Time", c.time);
        p.WriteInt("Wave", "TimeType", c.type);
        EXPECT_EQ(Load(p).timeDetailLabels, c.detail) << c.time << " " << c.type;
    }
}

TEST(WaveViewSettings, FontEscapementIsFixedWhateverIsStored)
{
    MemoryProfile p;
    // One font with a 45 degree tilt is stored under both keys. The height must come back while
    // the angle is replaced: 0 for the ordinary gauge font, 900 for the vertical one.
    LogFont tilted;
    tilted.height = -20;
    tilted.escapement = 450;
    WriteProfileLogFont(p, "Wave", "GageFont", tilted);
    WriteProfileLogFont(p, "Wave", "GageVertFont", tilted);
    WaveViewSettings s = Load(p);
    EXPECT_EQ(s.gageFont.height, -20);
    EXPECT_EQ(s.gageFont.escapement, 0);
    EXPECT_EQ(s.gageVertFont.escapement, 900);
}

TEST(WaveViewSettings, SaveWritesTheStoredKeysInOrder)
{
    // Save must write exactly these entries in exactly this order, so a new stored setting has to
    // be added here at its place and the count below raised. The groups hold 36 integers, 22
    // flags, 28 colours and 8 fonts.
    const std::vector<std::string> expected = {
        // integers
        "TimeHeight", "TimeMag", "TimeType", "TimeNotation", "TimeNotationBackup", "ChMarkerType",
        "ChMarkerRegionWidth", "VoltMag", "GridType", "GridAuxLineType", "Remark", "RemarkRegionWidth",
        "RemarkType", "GageType", "GageDrawInfo", "GageMultiNum", "GageMultiWidth", "GageNumStyle",
        "GageRegionWidth", "CommentStyle", "CommentFormat", "CommentDrawKind", "CommentDrawLineWidth",
        "CommentEllipseFill", "CommentRectFill", "CommentRectCorner", "CommentArrowDir", "CommentArrowSide",
        "CommentStarVertex", "CommentStarDeflate", "CommentHexRotate", "CommentCrossDeflate", "GraphNamePos",
        "TitleHeight", "CsrLineStyle", "CsrLineWidth",
        // flags
        "Time", "TimeMilliSec", "ChMarker", "ChMarkerAnalog", "ChMarkerPulse", "ChMarkerLogic", "Title",
        "TitleBorder", "TitleTransparent", "TitleAddSub", "WaveStatus", "ShowTimeScrollBar", "ZoomMode",
        "ShowSubTitle", "GraphName", "GraphNameBorder", "GraphNameTransparent", "GageZeroPosY",
        "EnableWaveToolTip", "TrigMarker", "SaveMarker", "EventMark",
        // colours
        "WaveBkgColor", "WndBkgColor", "TimeTextColor", "GridAuxLineColor", "GridEmpLineColor", "GridDotColor",
        "RemarkTextColor", "ABCsrLineColor", "ReferLineColor", "TitleTextColor", "TitleBkgColor",
        "TitleBorderColor1", "TitleBorderColor2", "GageTextColor", "GageLineColor", "CommentTextColor",
        "CommentBkgColor", "CommentBorderColor1", "CommentBorderColor2", "CommentDrawColor", "ChMarkerTextColor",
        "ChMarkerBorderColor", "CsrRangeColor", "SaveRangeColor", "GraphNameTextColor", "GraphNameBkgColor",
        "GraphNameBorderColor1", "GraphNameBorderColor2",
        // fonts
        "TimeFont", "ChMarkerFont", "GageFont", "GageVertFont", "TitleFont", "RemarkFont", "CommentFont",
        "GraphNameFont"};
    ASSERT_EQ(expected.size(), 94u);

    RecordingProfile p;
    p.WriteInt("Wave", "CsrLineType", 3);
    // Drops the seeding write above, so that the list holds only what Save writes.
    p.written.clear();
    WaveViewSettings s = Load(p);
    // One stored line type feeds both cursors.
    EXPECT_EQ(s.timeCursor.type, 3);
    EXPECT_EQ(s.voltCursor.type, 3);
    s.Save(p);

    std::vector<std::string> want;
    for (const std::string& key : expected)
        want.push_back("Wave/" + key);
    EXPECT_EQ(p.written, want);
    // CsrLineType is read but is not among the saved keys, so the seeded 3 stays in the profile
    // untouched.
    EXPECT_EQ(p.GetInt("Wave", "CsrLineType", 0), 3);
}

TEST(WaveViewSettings, StoredFormsReadBackAndOnlyTheTimeCursorsAreKept)
{
    MemoryProfile p;
    WaveViewSettings s = Load(p);
    s.waveBkgColor = Rgb(255, 128, 0);
    // The members are type, style, width and colour. The two cursors differ in style, width and
    // colour to show which one is stored.
    s.timeCursor = {1, 2, 3, Rgb(0, 255, 255)};
    s.voltCursor = {1, 4, 5, Rgb(255, 0, 255)};
    s.remark = false;
    // Flag 4 adds 16 to gridType and clearing flag 0 takes 1 away: 15 + 16 - 1 = 30, the 0x1E read
    // back below.
    s.SetGridFlag(4, true);
    s.SetGridFlag(0, false);
    s.gageVertFont.height = -30;
    s.Save(p);

    // Colours are stored as decimal red, green and blue text. get_if gives null for a value of
    // another type too, so the assertion also checks the stored form.
    const auto* text = std::get_if<std::string>(p.Find("Wave", "WaveBkgColor"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "255 128 0");
    const auto* font = std::get_if<std::vector<std::uint8_t>>(p.Find("Wave", "GageVertFont"));
    ASSERT_NE(font, nullptr);
    // The size of the Windows LOGFONTA structure: five 4-byte numbers, eight single bytes and a
    // 32-byte face name.
    EXPECT_EQ(font->size(), 60u);
    // The default -1 tells a stored false from an entry that was not written.
    EXPECT_EQ(p.GetInt("Wave", "Remark", -1), 0);

    WaveViewSettings again = Load(p);
    EXPECT_EQ(again.waveBkgColor, Rgb(255, 128, 0));
    EXPECT_EQ(again.gridType, 0x1E);
    EXPECT_EQ(again.gridFlags, (std::array<bool, 5>{false, true, true, true, true}));
    EXPECT_EQ(again.gageVertFont.height, -30);
    EXPECT_FALSE(again.remark);
    // The volt cursor comes back with the time cursor's style, width and colour; its own 4, 5 and
    // magenta are lost in the save.
    EXPECT_EQ(again.voltCursor.style, 2);
    EXPECT_EQ(again.voltCursor.width, 3);
    EXPECT_EQ(again.voltCursor.color, Rgb(0, 255, 255));
}

}  // namespace
}  // namespace quon
