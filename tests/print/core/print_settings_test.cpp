/*
 * Checks how print settings travel between their in-memory records and a key/value profile. The
 * tests fill a MemoryProfile by hand or with SavePrintSettings, run it through Load, and compare
 * the resulting records with expected values, so defaults, key names, encodings and read-time
 * limits are pinned down from both directions. The last tests go through PrtGraphSettings, which
 * holds the records for a session and mirrors some cursor window values that it reads but does not
 * store. Each test builds its own profile, so no stored state passes from one test to another.
 */
#include "print/core/print_settings.h"
#include "print/core/prt_graph_settings.h"
#include "print/core/select_template.h"

#include "common/profile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quon {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Gathers the three records that one LoadPrintSettings call fills, so that a test can check print,
// logging and cursor values from a single load.
struct Loaded {
    PrintSettings s;
    LoggingPrintSettings log;
    CursorValueMirror mirror;
};

Loaded Load(const Profile& p)
{
    // The records are constructed first and then spoiled in a few places. A seed has to differ
    // from the default of its field: if prtTemplateXY were seeded with 9, a loader that skipped it
    // would still pass the empty-profile test.
    Loaded l;
    // Start from values no default has, so that every field must be set by loading.
    l.s.prtTemplateXY = -77;
    l.s.margin = {-1, -1, -1, -1};
    l.s.headerLogFont.height = 999;
    l.log.loggingFontSize = -77;
    l.mirror.valFormat = -77;
    LoadPrintSettings(p, l.s, l.log, l.mirror);
    return l;
}

// The default font as the program builds it: "Times New Roman", normal weight, the given height.
void ExpectDefaultFont(const LogFont& f, int height, const char* what)
{
    // These are non-fatal checks, so one bad font reports all its wrong attributes at once. They
    // fail on lines shared by all callers, which makes the text in what the quickest way to see
    // the font concerned.
    EXPECT_EQ(f.height, height) << what;
    EXPECT_EQ(f.weight, 400) << what;
    EXPECT_EQ(f.Face(), "Times New Roman") << what;
    EXPECT_EQ(f.width, 0) << what;
    EXPECT_EQ(f.italic, 0) << what;
}

TEST(PrintSettingsLoad, EmptyProfileGivesTheDocumentedDefaults)
{
    // With no entries at all, each value checked below comes from the fallback used while loading.
    // Changing a default therefore means changing it here, in the stored-key table further down,
    // and in the read-rule cases that expect a fallback.
    const MemoryProfile empty;
    const Loaded l = Load(empty);
    const PrintSettings& s = l.s;

    EXPECT_EQ(s.prtSection, 0);
    EXPECT_EQ(s.prtRange, 0);
    EXPECT_EQ(s.prtTemplate, 0);
    EXPECT_EQ(s.prtTemplateXY, 9);
    EXPECT_TRUE(s.portrait);
    EXPECT_FALSE(s.useTemplateFile);
    EXPECT_EQ(s.templateFilePath, "");
    EXPECT_EQ(s.colorMode, 0);
    EXPECT_FALSE(s.fit1Page);
    EXPECT_FALSE(s.multiplesOf5Div);
    EXPECT_FALSE(s.oneCmGrid);
    EXPECT_EQ(s.margin, (Rect{20, 20, 20, 20}));
    EXPECT_EQ(s.prtHeader, 2);
    // Font height and font size are separate fields with separate keys, but their defaults go in
    // pairs throughout this test: size 100 with height -13, 80 with -11 and 60 with -8. Change
    // both halves of a pair together.
    ExpectDefaultFont(s.headerLogFont, -13, "header");
    EXPECT_EQ(s.headerFontSize, 100);
    EXPECT_EQ(s.headerFont, Rgb(0, 0, 0));
    EXPECT_FALSE(s.fixedWidthColor);
    EXPECT_FALSE(s.fixedWidthColorXY);
    // The combined default is the sum of the three single flags checked below: 0x200 + 0x20 + 1 =
    // 0x221. They are stored under their own keys, so nothing in the profile keeps them in step
    // with the combined value.
    EXPECT_EQ(s.gridFlag, 0x221);
    EXPECT_EQ(s.gridFlagXY, 0x221);
    EXPECT_EQ(s.gridFlagFrame, 1);
    EXPECT_EQ(s.gridFlagVLine, 0x20);
    EXPECT_EQ(s.gridFlagHLine, 0x200);
    EXPECT_EQ(s.gridBack, Rgb(255, 255, 255));
    EXPECT_EQ(s.gridFrameWidth, 0);
    EXPECT_EQ(s.gridFrame, Rgb(0, 0, 0));
    EXPECT_EQ(s.gridLineWidth, 0);
    EXPECT_EQ(s.gridLine, Rgb(0, 0, 0));
    EXPECT_EQ(s.gridDot, Rgb(0, 0, 0));
    EXPECT_EQ(s.gaugeAddition, 1);
    EXPECT_TRUE(s.gaugeOn);
    EXPECT_TRUE(s.gaugeObeyWaveColor);
    EXPECT_EQ(s.maxVGaugeCount, 2);
    EXPECT_EQ(s.maxXYGaugeCount, 2);
    EXPECT_FALSE(s.zeroPosComment);
    ExpectDefaultFont(s.zeroPosLogFont, -11, "zero position");
    EXPECT_EQ(s.zeroPosFontSize, 80);
    EXPECT_FALSE(s.addTipGauge);
    EXPECT_EQ(s.vGaugeFlag, 0x21221);
    EXPECT_EQ(s.tGaugeFlag, 0x1100148);
    EXPECT_EQ(s.xGaugeFlag, 0x21228);
    EXPECT_EQ(s.yGaugeFlag, 0x21221);
    EXPECT_EQ(s.gaugePenWidth, 0);
    ExpectDefaultFont(s.gaugeLogFont, -8, "gauge");
    ExpectDefaultFont(s.tGaugeLogFont, -8, "time gauge");
    EXPECT_EQ(s.gaugeFontSize, 60);
    EXPECT_EQ(s.tGaugeFontSize, 60);
    EXPECT_EQ(s.vGaugeFontDirection, 3);
    EXPECT_EQ(s.tGaugeFontDirection, 0);
    EXPECT_EQ(s.xGaugeFontDirection, 0);
    EXPECT_EQ(s.yGaugeFontDirection, 0);
    EXPECT_EQ(s.analogChMarker, 1);
    EXPECT_EQ(s.pulseChMarker, 1);
    EXPECT_EQ(s.logicChMarker, 1);
    ExpectDefaultFont(s.chMarkerLogFont, -8, "channel marker");
    EXPECT_EQ(s.chMarkerFontSize, 60);
    EXPECT_TRUE(s.chInfo);
    ExpectDefaultFont(s.chInfoLogFont, -11, "channel information");
    EXPECT_EQ(s.chInfoFontSize, 80);
    EXPECT_EQ(s.markerValue, 1);
    ExpectDefaultFont(s.csrValueLogFont, -8, "cursor value");
    EXPECT_EQ(s.csrValueFontSize, 60);
    // The colour and pen families are arrays with one profile key per element, so the loops visit
    // all elements rather than sampling the first. XY line styles differ from the pen widths in
    // defaulting to 1, not 0.
    for (ColorRef c : s.wave)
        EXPECT_EQ(c, Rgb(0, 0, 0));
    for (ColorRef c : s.pulseWave)
        EXPECT_EQ(c, Rgb(0, 0, 0));
    for (ColorRef c : s.logicWave)
        EXPECT_EQ(c, Rgb(0, 0, 0));
    for (ColorRef c : s.xyWave)
        EXPECT_EQ(c, Rgb(0, 0, 0));
    for (int w : s.wavePenWidth)
        EXPECT_EQ(w, 0);
    for (int st : s.xyLine)
        EXPECT_EQ(st, 1);

    EXPECT_TRUE(l.log.loggingPortrait);
    ExpectDefaultFont(l.log.loggingLogFont, -8, "logging");
    EXPECT_EQ(l.log.loggingFontSize, 60);
    EXPECT_EQ(l.log.loggingMargin, (Rect{20, 20, 20, 20}));

    // The mirror has its own fallbacks of 0, 0 and false. The -77 that Load put into valFormat
    // must be gone even though the profile has no cursor entries.
    EXPECT_EQ(l.mirror, (CursorValueMirror{0, 0, false}));

    // The dialogs' "Default" and a fresh engine start from the same record as an empty profile.
    EXPECT_EQ(l.s, PrintSettings{});
    // Comparing whole records also reaches fields that the list above leaves out, such as gaugePen
    // and pulsePenWidth, as far as operator== compares them.
    EXPECT_EQ(l.log, LoggingPrintSettings{});
}

// Every field set to a value no other field has, so that two fields sharing a key, or a key that is
// written but read under another name, lose a value.
PrintSettings DistinctSettings()
{
    // The three lambdas share the counter n, so the order of the assignments decides the values.
    // The header font takes n = 1 and gets height -1, headerFont takes n = 2 and becomes Rgb(2,
    // 14, 26), and wave[0] follows with Rgb(3, 21, 39). Inserting a field shifts all later
    // generated values, which is harmless because the tests compare with the returned record and
    // not with literals.
    PrintSettings s;
    int n = 0;
    auto next = [&n] { return ++n; };
    auto color = [&n] { ++n; return Rgb(n & 0xFF, (n * 7) & 0xFF, (n * 13) & 0xFF); };
    auto font = [&n](const char* face) {
        LogFont f = DefaultPrintFont(-(++n));
        // Weight, italic and face all move away from the default font, so a font entry that is
        // lost and replaced by its default shows up in more than the height.
        f.weight = 700;
        f.italic = 1;
        f.SetFace(face);
        return f;
    };
    s.prtSection = 2;
    s.prtRange = 5;
    s.prtTemplate = 7;
    s.prtTemplateXY = 10;
    s.portrait = false;
    s.useTemplateFile = true;
    s.templateFilePath = "/home/user/layouts/two graphs.hpt";
    s.colorMode = 2;
    s.fit1Page = true;
    s.multiplesOf5Div = true;
    s.oneCmGrid = true;
    s.margin = {1, 2, 3, 4};
    s.prtHeader = 3;
    s.headerLogFont = font("Header");
    s.headerFontSize = 111;
    s.headerFont = color();
    s.fixedWidthColor = true;
    s.fixedWidthColorXY = true;
    for (auto& c : s.wave)
        c = color();
    for (auto& c : s.pulseWave)
        c = color();
    for (auto& c : s.logicWave)
        c = color();
    for (auto& c : s.xyWave)
        c = color();
    // Pen widths are limited to 0-4 on loading, so the counter is taken modulo 5; a larger width
    // would come back changed and break the round trip. The counter runs on across families: the
    // first wave pen gets 1, the fifth gets 0, and after 272 wave pens the first logic pen gets
    // 273 % 5 = 3.
    int w = 0;
    for (auto& v : s.wavePenWidth)
        v = ++w % 5;
    s.pulsePenWidth = {3, 4};
    for (auto& v : s.logicWavePenWidth)
        v = ++w % 5;
    for (auto& v : s.xyWavePenWidth)
        v = ++w % 5;
    // Line styles are read back without a limit, so a wider spread of 0-9 is possible here.
    // Continuing from w = 320, the first style is 321 % 10 = 1 and the second is 2.
    for (auto& v : s.xyLine)
        v = ++w % 10;
    // The 0x1000 base keeps the grid flags away from the gauge flags, which use 0x2000 below. At
    // this point n has reached 324, so gridFlag becomes 0x1000 + 325 = 0x1145.
    s.gridFlag = 0x1000 + next();
    s.gridFlagXY = 0x1000 + next();
    s.gridFlagFrame = 2;
    s.gridFlagVLine = 16;
    s.gridFlagHLine = 256;
    s.gridBack = color();
    s.gridFrameWidth = 1;
    s.gridFrame = color();
    s.gridLineWidth = 2;
    s.gridLine = color();
    s.gridDot = color();
    s.gaugeAddition = 2;
    s.gaugeOn = false;
    s.gaugeObeyWaveColor = false;
    // Both counts must lie inside the limits applied on loading, 0-16 here and 0-6 for XY. 16 is
    // the upper limit itself, so this also shows that the limit is inclusive.
    s.maxVGaugeCount = 16;
    s.maxXYGaugeCount = 5;
    s.zeroPosComment = true;
    s.zeroPosLogFont = font("Zero");
    s.zeroPosFontSize = 81;
    s.zeroPosFont = color();
    s.addTipGauge = true;
    s.vGaugeFlag = 0x2000 + next();
    s.tGaugeFlag = 0x2000 + next();
    s.xGaugeFlag = 0x2000 + next();
    s.yGaugeFlag = 0x2000 + next();
    s.gaugePenWidth = 3;
    s.gaugePen = color();
    s.gaugeLogFont = font("Gauge");
    s.tGaugeLogFont = font("TGauge");
    s.gaugeFontSize = 61;
    s.tGaugeFontSize = 62;
    s.vGaugeFontDirection = 0;
    s.tGaugeFontDirection = 1;
    s.xGaugeFontDirection = 2;
    s.yGaugeFontDirection = 3;
    s.gaugeFont = color();
    s.tGaugeFont = color();
    // The analog and pulse markers must be equal in this record. The pulse marker is filled from
    // the analog key on loading, so two different values could not survive a round trip.
    s.analogChMarker = 2;
    s.pulseChMarker = 2;
    s.logicChMarker = 0;
    s.chMarkerLogFont = font("Marker");
    s.chMarkerFontSize = 63;
    s.chInfo = false;
    s.chInfoLogFont = font("Info");
    s.chInfoFontSize = 82;
    s.chInfoFont = color();
    s.markerValue = 3;
    s.csrValueLogFont = font("Value");
    s.csrValueFontSize = 64;
    return s;
}

TEST(PrintSettingsRoundTrip, EveryFieldReadsBackAsWritten)
{
    const PrintSettings written = DistinctSettings();
    // The logging record is saved by the same call and into the same section as the print
    // settings. All four fields are moved off their defaults, so that a missing or misread logging
    // key cannot hide behind a fallback.
    LoggingPrintSettings writtenLog;
    writtenLog.loggingPortrait = false;
    writtenLog.loggingLogFont = DefaultPrintFont(-20);
    writtenLog.loggingLogFont.SetFace("Courier New");
    writtenLog.loggingFontSize = 95;
    writtenLog.loggingMargin = {5, 6, 7, 8};

    MemoryProfile p;
    SavePrintSettings(p, written, writtenLog);
    // Load starts from fresh records, so the values compared below can have come only from the
    // profile or from defaults, not from the records that were saved.
    const Loaded l = Load(p);

    EXPECT_EQ(l.s, written);
    EXPECT_EQ(l.log, writtenLog);
}

TEST(PrintSettingsRoundTrip, PulseMarkerFollowsTheAnalogMarker)
{
    PrintSettings s;
    s.analogChMarker = 2;
    s.pulseChMarker = 0;  // has no key of its own
    MemoryProfile p;
    // Saving drops the pulse value of 0 without a trace, and loading copies the analog 2 into both
    // fields. A caller that sets the pulse marker on its own therefore loses it at the next start.
    SavePrintSettings(p, s, {});
    EXPECT_FALSE(p.HasEntry("Print", "PulseChMarker"));

    const Loaded l = Load(p);
    EXPECT_EQ(l.s.analogChMarker, 2);
    EXPECT_EQ(l.s.pulseChMarker, 2);
}

// The stored form of each key, written out by hand, so that a profile the program wrote reads back here
// and the other way round.
TEST(PrintSettingsSave, KeysAndEncodingsOfSectionPrint)
{
    // The record keeps its defaults except for five values. Those are chosen to show an encoding
    // with distinct numbers or to reach the last element of a family, wave[271] and xyLine[15].
    PrintSettings s;
    s.templateFilePath = "C:/layouts/a.hpt";
    s.gridBack = Rgb(10, 20, 30);
    s.margin = {1, 2, 3, 4};
    s.wave[271] = Rgb(1, 2, 3);
    s.xyLine[15] = 9;
    MemoryProfile p;
    SavePrintSettings(p, s, {});

    using V = MemoryProfile::Value;
    // Comparing two variants also compares which type they hold, so the table fixes the stored
    // type as well as the value. Flags are integers 0 or 1, while colours and rectangles are
    // decimal numbers in one string separated by single spaces: Rgb(10, 20, 30) is stored as "10
    // 20 30". Renaming a key or changing an encoding here means that existing profiles no longer
    // read back.
    const struct {
        const char* key;
        V stored;
    } expected[] = {
        {"PrtSection", 0},          {"PrtRange", 0},           {"PrtTemplate", 0},
        {"PrtTemplateXY", 9},       {"Portrait", 1},           {"UseTemplateFile", 0},
        {"ColorMode", 0},           {"Fit1Page", 0},           {"MultiplesOf5Div", 0},
        {"1cmGrid", 0},             {"PrtHeader", 2},          {"HeaderFontSize", 100},
        {"FixedWidthColor", 0},     {"FixedWidthColorXY", 0},  {"GridFlag", 0x221},
        {"GridFlagXY", 0x221},      {"GridFlagFrame", 1},      {"GridFlagVLine", 0x20},
        {"GridFlagHLine", 0x200},   {"GridFrameWidth", 0},     {"GridLineWidth", 0},
        {"GaugeAddition", 1},       {"GaugeOn", 1},            {"GaugeObeyWaveColor", 1},
        {"MaxVGaugeCount", 2},      {"MaxXYGaugeCount", 2},    {"ZeroPosComment", 0},
        {"ZeroPosFontSize", 80},    {"AddTipGauge", 0},        {"VGaugeFlag", 0x21221},
        {"TGaugeFlag", 0x1100148},  {"XGaugeFlag", 0x21228},   {"YGaugeFlag", 0x21221},
        {"GaugePenWidth", 0},       {"GaugeFontSize", 60},     {"TGaugeFontSize", 60},
        {"VGaugeFontDirection", 3}, {"TGaugeFontDirection", 0}, {"XGaugeFontDirection", 0},
        {"YGaugeFontDirection", 0}, {"AnalogChMarker", 1},     {"LogicChMarker", 1},
        {"ChMarkerFontSize", 60},   {"ChInfo", 1},             {"ChInfoFontSize", 80},
        {"CsrValueFontSize", 60},   {"MarkerValue", 1},        {"LoggingPortrait", 1},
        {"LoggingFontSize", 60},
        {"TemplateFilePath", std::string("C:/layouts/a.hpt")},
        {"Margin", std::string("1 2 3 4")},
        {"LoggingMargin", std::string("20 20 20 20")},
        {"HeaderFont", std::string("0 0 0")},
        {"GridBack", std::string("10 20 30")},
        {"GridFrame", std::string("0 0 0")},
        {"GridLine", std::string("0 0 0")},
        {"GridDot", std::string("0 0 0")},
        {"ZeroPosFont", std::string("0 0 0")},
        {"GaugePen", std::string("0 0 0")},
        {"GaugeFont", std::string("0 0 0")},
        {"TGaugeFont", std::string("0 0 0")},
        {"ChInfoFont", std::string("0 0 0")},
        {"Wave0", std::string("0 0 0")},
        {"Wave271", std::string("1 2 3")},
        {"PulseWave1", std::string("0 0 0")},
        {"LogicWave31", std::string("0 0 0")},
        {"XYWave15", std::string("0 0 0")},
        {"WavePenWidth271", 0},
        {"PulsePenWidth1", 0},
        {"LogicWavePenWidth31", 0},
        {"XYWavePenWidth15", 0},
        {"XYLine0", 1},
        {"XYLine15", 9},
    };
    for (const auto& e : expected) {
        const V* v = p.Find("Print", e.key);
        // A fatal check, because the next line dereferences the pointer. The first missing key
        // therefore ends the whole test, and later keys are not looked at.
        ASSERT_NE(v, nullptr) << e.key;
        EXPECT_EQ(*v, e.stored) << e.key;
    }

    // Fonts are the 60-byte record; the face is what a reader of the record finds at offset 28.
    for (const char* key : {"HeaderLogFont", "ZeroPosLogFont", "GaugeLogFont", "TGaugeLogFont", "ChMarkerLogFont",
                            "ChInfoLogFont", "CsrValueLogFont", "LoggingLogFont"}) {
        const V* v = p.Find("Print", key);
        ASSERT_NE(v, nullptr) << key;
        ASSERT_TRUE(std::holds_alternative<Bytes>(*v)) << key;
        const Bytes& b = std::get<Bytes>(*v);
        // The size must be settled before the fixed offsets below are read, otherwise a short
        // entry would be read past its end.
        ASSERT_EQ(b.size(), 60u) << key;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 28), "Times New Roman") << key;
        // The weight is stored with its low byte first: 400 is 0x190, so byte 16 holds 0x90 and
        // byte 17 holds 0x01, and 144 + 256 gives 400.
        EXPECT_EQ(b[16] | (b[17] << 8), 400) << key;  // weight
    }

    // Families stop at their last index; keys the records do not own are not written.
    for (const char* key : {"Wave272", "PulseWave2", "LogicWave32", "XYWave16", "WavePenWidth272",
                            "PulsePenWidth2", "LogicWavePenWidth32", "XYWavePenWidth16", "XYLine16",
                            "PulseChMarker", "ValFormat", "RecState", "ShowUnit"})
        EXPECT_FALSE(p.HasEntry("Print", key)) << key;
}

// One stored entry and what loading must make of it.
struct ReadCase {
    const char* name;
    const char* key;
    // Must hold an integer or a string. The loop that runs the cases writes anything that is not
    // an integer as a string, and std::get throws if the variant holds bytes.
    MemoryProfile::Value stored;
    std::function<void(const Loaded&)> check;
};

TEST(PrintSettingsLoad, ReadRulesOfSingleEntries)
{
    // Bad input is handled in four ways. Flags turn any non-zero number into true. Margins and
    // colours need all their numbers, or the whole default is used; a complete margin is then
    // limited side by side, so "-3 150 7 2000000000" gives 0, 100, 7, 100. Pen widths and gauge
    // counts are moved to the nearest limit, while font sizes below 1 go back to the default
    // instead. Template, style, direction and marker values pass through unchanged, so code using
    // them as an index must check the range itself.
    const ReadCase cases[] = {
        {"any non-zero flag is on", "Portrait", 5, [](const Loaded& l) { EXPECT_TRUE(l.s.portrait); }},
        {"zero flag is off", "GaugeOn", 0, [](const Loaded& l) { EXPECT_FALSE(l.s.gaugeOn); }},
        {"negative flag is on", "1cmGrid", -1, [](const Loaded& l) { EXPECT_TRUE(l.s.oneCmGrid); }},
        {"margin of three numbers", "Margin", std::string("5 6 7"),
         [](const Loaded& l) { EXPECT_EQ(l.s.margin, (Rect{20, 20, 20, 20})); }},
        {"margin of no numbers", "Margin", std::string("wide"),
         [](const Loaded& l) { EXPECT_EQ(l.s.margin, (Rect{20, 20, 20, 20})); }},
        {"margin of four numbers", "Margin", std::string("0 6 7 100"),
         [](const Loaded& l) { EXPECT_EQ(l.s.margin, (Rect{0, 6, 7, 100})); }},
        {"margins outside 0-100 mm", "Margin", std::string("-3 150 7 2000000000"),
         [](const Loaded& l) { EXPECT_EQ(l.s.margin, (Rect{0, 100, 7, 100})); }},
        {"logging margin of two numbers", "LoggingMargin", std::string("1 2"),
         [](const Loaded& l) { EXPECT_EQ(l.log.loggingMargin, (Rect{20, 20, 20, 20})); }},
        {"colour of two numbers", "GridBack", std::string("1 2"),
         [](const Loaded& l) { EXPECT_EQ(l.s.gridBack, Rgb(255, 255, 255)); }},
        {"family colour", "LogicWave31", std::string("0 128 255"),
         [](const Loaded& l) { EXPECT_EQ(l.s.logicWave[31], Rgb(0, 128, 255)); }},
        {"template index kept as stored", "PrtTemplate", 12,
         [](const Loaded& l) { EXPECT_EQ(l.s.prtTemplate, 12); }},
        {"marker value kept as stored", "MarkerValue", 7, [](const Loaded& l) { EXPECT_EQ(l.s.markerValue, 7); }},
        {"XY style kept as stored", "XYLine3", 42, [](const Loaded& l) { EXPECT_EQ(l.s.xyLine[3], 42); }},
        {"font direction kept as stored", "TGaugeFontDirection", 9,
         [](const Loaded& l) { EXPECT_EQ(l.s.tGaugeFontDirection, 9); }},
        {"pen width above 0.5 mm", "WavePenWidth5", 9, [](const Loaded& l) { EXPECT_EQ(l.s.wavePenWidth[5], 4); }},
        {"negative pen width", "PulsePenWidth1", -1, [](const Loaded& l) { EXPECT_EQ(l.s.pulsePenWidth[1], 0); }},
        {"huge grid pen width", "GridFrameWidth", 2147483647,
         [](const Loaded& l) { EXPECT_EQ(l.s.gridFrameWidth, 4); }},
        {"gauge pen width in range", "GaugePenWidth", 3, [](const Loaded& l) { EXPECT_EQ(l.s.gaugePenWidth, 3); }},
        {"negative value gauge count", "MaxVGaugeCount", -3,
         [](const Loaded& l) { EXPECT_EQ(l.s.maxVGaugeCount, 0); }},
        {"value gauge count lowered to 0 by a print", "MaxVGaugeCount", 0,
         [](const Loaded& l) { EXPECT_EQ(l.s.maxVGaugeCount, 0); }},
        {"value gauge count above 16", "MaxVGaugeCount", 40,
         [](const Loaded& l) { EXPECT_EQ(l.s.maxVGaugeCount, 16); }},
        {"XY gauge count above 6", "MaxXYGaugeCount", 9, [](const Loaded& l) { EXPECT_EQ(l.s.maxXYGaugeCount, 6); }},
        {"font size of zero", "ChInfoFontSize", 0, [](const Loaded& l) { EXPECT_EQ(l.s.chInfoFontSize, 80); }},
        {"negative font size", "HeaderFontSize", -100, [](const Loaded& l) { EXPECT_EQ(l.s.headerFontSize, 100); }},
        {"logging font size of zero", "LoggingFontSize", 0,
         [](const Loaded& l) { EXPECT_EQ(l.log.loggingFontSize, 60); }},
        {"font size kept", "TGaugeFontSize", 1, [](const Loaded& l) { EXPECT_EQ(l.s.tGaugeFontSize, 1); }},
        {"one marker key for analog and pulse", "AnalogChMarker", 2,
         [](const Loaded& l) {
             EXPECT_EQ(l.s.analogChMarker, 2);
             EXPECT_EQ(l.s.pulseChMarker, 2);
         }},
        {"a pulse marker key of its own is ignored", "PulseChMarker", 0,
         [](const Loaded& l) { EXPECT_EQ(l.s.pulseChMarker, 1); }},
        {"template file path", "TemplateFilePath", std::string("/tmp/ä layout.hpt"),
         [](const Loaded& l) { EXPECT_EQ(l.s.templateFilePath, "/tmp/ä layout.hpt"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new profile per case leaves the tested entry as the sole one stored, so all other
        // fields load their defaults and cases cannot influence each other.
        MemoryProfile p;
        if (const int* i = std::get_if<int>(&c.stored))
            p.WriteInt("Print", c.key, *i);
        else
            p.WriteString("Print", c.key, std::get<std::string>(c.stored));
        c.check(Load(p));
    }
}

TEST(PrintSettingsLoad, NormalisedValuesAreWrittenBackNormalised)
{
    MemoryProfile p;
    p.WriteInt("Print", "Portrait", 5);
    p.WriteString("Print", "Margin", "5 6 7");
    p.WriteInt("Print", "XYWavePenWidth2", 12);
    const Loaded l = Load(p);
    // Saving goes into the profile that was just read, so the raw entries are replaced: 5 becomes
    // 1, the incomplete margin becomes the full default, and pen width 12 becomes 4. Loading
    // followed by saving is thus not neutral for out-of-range entries.
    SavePrintSettings(p, l.s, l.log);
    EXPECT_EQ(p.GetInt("Print", "Portrait", -1), 1);
    EXPECT_EQ(p.GetString("Print", "Margin", ""), "20 20 20 20");
    EXPECT_EQ(p.GetInt("Print", "XYWavePenWidth2", -1), 4);
}

// Font entries this program did not write: anything but a whole record gives the default font, never a
// mixture of stored bytes and defaults.
TEST(PrintSettingsLoad, FontEntryOfWrongLengthGivesTheDefaultFont)
{
    // Height -30 and Arial differ from both defaults expected below, so any stored byte that leaks
    // into the result is noticed.
    LogFont stored = DefaultPrintFont(-30);
    stored.SetFace("Arial");
    const auto whole = stored.ToBytes();

    for (std::size_t len : {std::size_t{0}, std::size_t{4}, std::size_t{59}, std::size_t{61}, std::size_t{92}}) {
        SCOPED_TRACE(len);
        Bytes b(whole.begin(), whole.end());
        // Shortens the valid record or pads it with 0x41. Lengths 59 and 61 are one byte off the
        // 60-byte record, so a reader that accepted a usable prefix would return height -30 and
        // fail.
        b.resize(len, 0x41);
        MemoryProfile p;
        // The same bytes go to two fonts whose default heights are -11 and -8, which shows that
        // each field falls back to its own default and not to a common one.
        p.WriteBinary("Print", "ChInfoLogFont", b);
        p.WriteBinary("Print", "LoggingLogFont", b);
        const Loaded l = Load(p);
        ExpectDefaultFont(l.s.chInfoLogFont, -11, "channel information");
        ExpectDefaultFont(l.log.loggingLogFont, -8, "logging");
    }
}

TEST(PrintSettingsLoad, FontRecordWithUnterminatedFaceStaysInsideTheRecord)
{
    Bytes b(60, 0);
    // Low byte first, F6 FF FF FF is 0xFFFFFFF6, which is -10 as a signed 32-bit number.
    b[0] = 0xF6;  // height -10
    b[1] = b[2] = b[3] = 0xFF;
    // Fills all 32 face bytes, 28 to 59, leaving no room for a terminating zero. Face() has to
    // stop at the field's end by itself; relying on a terminator would run past it.
    for (std::size_t i = 28; i < 60; ++i)
        b[i] = 'M';
    MemoryProfile p;
    p.WriteBinary("Print", "GaugeLogFont", b);
    const Loaded l = Load(p);
    EXPECT_EQ(l.s.gaugeLogFont.height, -10);
    EXPECT_EQ(l.s.gaugeLogFont.Face(), std::string(32, 'M'));
}

TEST(PrintSettingsCursorValues, ReadFromTheCursorWindowAndNeverWritten)
{
    MemoryProfile p;
    // The three values differ from the mirror's defaults. ShowUnit is 7 so that its conversion to
    // true can be told apart from the stored number later in the test.
    p.WriteInt("CsrDlg", "ValFormat", 2);
    p.WriteInt("CsrDlg", "RecState", 1);
    p.WriteInt("CsrDlg", "ShowUnit", 7);
    p.WriteInt("Print", "ValFormat", 1);  // not where the mirrors live

    PrtGraphSettings engine;
    engine.LoadSettings(p);
    EXPECT_EQ(engine.CursorValues(), (CursorValueMirror{2, 1, true}));

    // Changes the mirrors in memory first, so that a save which did write them would leave values
    // different from the stored ones.
    engine.SetValFormat(0);
    engine.SetRecState(0);
    engine.SetShowUnit(0);
    MemoryProfile out;
    engine.SaveSettings(out);
    for (const char* key : {"ValFormat", "RecState", "ShowUnit"}) {
        EXPECT_FALSE(out.HasEntry("CsrDlg", key)) << key;
        EXPECT_FALSE(out.HasEntry("Print", key)) << key;
    }
    // Saving into the original profile must leave the cursor entries alone. ShowUnit still reads
    // 7, not the 1 or 0 that a rewritten flag would give.
    engine.SaveSettings(p);
    EXPECT_EQ(p.GetInt("CsrDlg", "ValFormat", -1), 2);
    EXPECT_EQ(p.GetInt("CsrDlg", "ShowUnit", -1), 7);
}

TEST(PrtGraphSettings, ChangesMadeDuringTheSessionAreSavedAtExit)
{
    MemoryProfile p;
    PrtGraphSettings engine;
    // Loading from the empty profile puts defaults in the engine, including a value gauge count of
    // 2, so the 1 saved later must come from the change below.
    engine.LoadSettings(p);

    // The page layout lowers the gauge count in the engine's own record when the gauges do not fit.
    engine.GetPrintSettings()->maxVGaugeCount = 1;
    // A dialog hands back an edited copy.
    PrintSettings edited = *engine.GetPrintSettings();
    edited.templateFilePath = "/data/wide.hpt";
    edited.useTemplateFile = true;
    // The copy was taken after the gauge count was lowered, so handing it back keeps the 1. A copy
    // taken before that change would bring back the 2, because the edited record replaces the
    // engine's own.
    engine.SetPrintSettings(edited);
    // Logging settings are reached through a reference of their own and are not part of the record
    // passed to SetPrintSettings, so the order of these two calls does not matter.
    engine.LoggingSettings().loggingPortrait = false;
    engine.SaveSettings(p);

    EXPECT_EQ(p.GetInt("Print", "MaxVGaugeCount", -1), 1);
    EXPECT_EQ(p.GetString("Print", "TemplateFilePath", ""), "/data/wide.hpt");
    EXPECT_EQ(p.GetInt("Print", "UseTemplateFile", -1), 1);
    EXPECT_EQ(p.GetInt("Print", "LoggingPortrait", -1), 0);

    // A second engine plays the next program start: it knows nothing but the profile and must
    // arrive at the same print and logging settings.
    PrtGraphSettings next;
    next.LoadSettings(p);
    EXPECT_EQ(*next.GetPrintSettings(), edited);
    EXPECT_FALSE(next.LoggingSettings().loggingPortrait);
}

TEST(PrintSettingsTemplate, SelectionTakesTheLayoutChoiceAndKeepsPrinterAndRecording)
{
    PrintSettings s;
    s.useTemplateFile = true;
    s.templateFilePath = "/layouts/mine.hpt";
    s.prtTemplate = 4;
    s.prtTemplateXY = 11;
    s.portrait = false;

    TemplateSelection sel;
    // Starts opposite to the settings' false, so that the check below proves the orientation was
    // overwritten. The machine type and paper size are preset because FillTemplateSelection must
    // leave them as the caller set them.
    sel.portrait = true;
    sel.machineType = 16;
    sel.paperSize = 8;
    s.FillTemplateSelection(sel);

    EXPECT_TRUE(sel.useTemplateFile);
    EXPECT_EQ(sel.templateFilePath, "/layouts/mine.hpt");
    EXPECT_EQ(sel.prtTemplate, 4);
    EXPECT_EQ(sel.prtTemplateXY, 11);
    EXPECT_FALSE(sel.portrait);
    EXPECT_EQ(sel.machineType, 16);
    EXPECT_EQ(sel.paperSize, 8);
}

}  // namespace
}  // namespace quon
