#include "print/core/print_job_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace quon {
namespace {

namespace fs = std::filesystem;

// The whole correction table: a range whose cursor is hidden falls back to the other cursor's range or to
// none.
TEST(PrintRange, CorrectedAgainstTheShownCursors)
{
    const struct {
        int before;
        int both, aOnly, bOnly, none;
    } rows[] = {
        {PrintRangeAToB, 1, 4, 3, 0},     {PrintRangeHeadToA, 2, 2, 0, 0}, {PrintRangeHeadToB, 3, 0, 3, 0},
        {PrintRangeAToTail, 4, 4, 0, 0}, {PrintRangeBToTail, 5, 0, 5, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ValidatePrintRange(r.before, true, true), r.both) << r.before;
        EXPECT_EQ(ValidatePrintRange(r.before, true, false), r.aOnly) << r.before;
        EXPECT_EQ(ValidatePrintRange(r.before, false, true), r.bOnly) << r.before;
        EXPECT_EQ(ValidatePrintRange(r.before, false, false), r.none) << r.before;
    }
}

TEST(PrintRange, PrintedStretchOfEachSection)
{
    // N = 1000 samples, A at 700 and B at 200 (A right of B), the screen showing 100..399.
    PrintStretchInput base;
    base.count = 1000;
    base.a = 700;
    base.b = 200;
    base.screenFirst = 100;
    base.screenLast = 399;
    base.hasScreen = true;
    const struct {
        int section, range;
        std::int64_t first, count;
    } rows[] = {
        {PrintSectionDisplay, 0, 100, 300},
        {PrintSectionAll, 3, 0, 1000},
        {PrintSectionCursors, PrintRangeAToB, 200, 501},
        {PrintSectionCursors, PrintRangeHeadToA, 0, 701},
        {PrintSectionCursors, PrintRangeHeadToB, 0, 201},
        {PrintSectionCursors, PrintRangeAToTail, 700, 300},
        {PrintSectionCursors, PrintRangeBToTail, 200, 800},
        {PrintSectionCursors, PrintRangeNone, 0, 1000},
        {PrintSectionCursors, 9, 0, 1000},
    };
    for (const auto& r : rows) {
        PrintStretchInput in = base;
        in.prtSection = r.section;
        in.prtRange = r.range;
        const PrintStretch s = GetPrintStretch(in);
        EXPECT_EQ(s.first, r.first) << r.section << "/" << r.range;
        EXPECT_EQ(s.count, r.count) << r.section << "/" << r.range;
    }
    // Without a time-axis view the Display section prints the whole record.
    PrintStretchInput noView;
    noView.count = 1000;
    EXPECT_EQ(GetPrintStretch(noView).count, 1000);
}

TEST(PageMapping, UnionFillsTheAreaBetweenTheMargins)
{
    // A union of 200 x 100 mm on a sheet whose area between 20 mm margins is 200 x 200 mm.
    PageMapping m;
    m.sheetWidth = 24000;
    m.sheetHeight = 24000;
    m.margin = {20, 20, 20, 20};
    m.unionRect = {1000, 500, 21000, 10500};

    m.keepAspect = true;  // an XY job: 2:1 kept, centred vertically
    EXPECT_EQ(m.PageRectToDevice(m.unionRect), (Rect{2000, 7000, 22000, 17000}));
    EXPECT_EQ(m.PageWidthToDevice(10000), 10000);
    EXPECT_EQ(m.PageHeightToDevice(5000), 5000);

    m.keepAspect = false;  // a waveform job: stretched
    EXPECT_EQ(m.PageRectToDevice(m.unionRect), (Rect{2000, 2000, 22000, 22000}));
    EXPECT_EQ(m.PageHeightToDevice(5000), 10000);

    // A union taller than the area: the width shrinks and the picture is centred horizontally.
    m.keepAspect = true;
    m.unionRect = {0, 0, 10000, 20000};
    EXPECT_EQ(m.PageRectToDevice(m.unionRect), (Rect{7000, 2000, 17000, 22000}));
}

TEST(PageMapping, MarginOnA4Landscape)
{
    PageMapping m;
    m.sheetWidth = 29700;
    m.sheetHeight = 21000;
    m.margin = {20, 20, 20, 20};
    m.unionRect = {500, 800, 25000, 18000};
    EXPECT_EQ(m.PageToDevice(500, 800), (PageMapping::Point{2000, 2000}));
    EXPECT_EQ(m.PageToDevice(25000, 18000), (PageMapping::Point{27700, 19000}));
}

TEST(SampleReaderFamily, InstrumentTypeFirstThenLayout)
{
    const struct {
        int machine, layout, family;
    } rows[] = {
        {14, 4, 3}, {16, 0, 4}, {17, 4, 6}, {18, 2, 7},   // the instrument type rules whatever the layout
        {4, 0, 0},  {4, 1, 0},  {4, 5, 1},  {4, 6, 1},  {4, 2, 2}, {4, 3, 2}, {4, 4, 5},
        {4, 7, 0},  {15, 12, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(SampleReaderFamily(r.machine, r.layout), r.family) << r.machine << "/" << r.layout;
}

TEST(ValueMapping, DivisionsToPhysicalValues)
{
    const auto record = [](double zoom, double position, double unitsPerDiv, int zeroCode) {
        PrintChannelDisplay d;
        d.zoom = zoom;
        d.position = position;
        d.unitsPerDiv = unitsPerDiv;
        d.zeroCode = zeroCode;
        return std::optional<PrintChannelDisplay>(d);
    };
    ValueMappingInput in;
    in.lower = -5;
    in.upper = 5;
    in.machineType = 4;

    ValueMapping m = ChannelValueMapping(record(2, 0, 1, 0), in);
    EXPECT_DOUBLE_EQ(m.scale, 0.5);
    EXPECT_DOUBLE_EQ(m.offset, 0.0);

    // The zero line at three quarters of the height shows the value 2.5 divisions below the centre.
    m = ChannelValueMapping(record(1, 0.5, 2, 0), in);
    EXPECT_DOUBLE_EQ(m.scale, 2.0);
    EXPECT_DOUBLE_EQ(m.offset, -5.0);

    // Rounded as printed: ten decimals for the scale.
    m = ChannelValueMapping(record(3, 0, 1, 0), in);
    EXPECT_DOUBLE_EQ(m.scale, 0.3333333333);

    // User scaling applies to both.
    in.scalingRatio = 10;
    in.scalingOffset = 1;
    m = ChannelValueMapping(record(1, 0.5, 2, 0), in);
    EXPECT_DOUBLE_EQ(m.scale, 20.0);
    EXPECT_DOUBLE_EQ(m.offset, -49.0);
    in.scalingRatio = 1;
    in.scalingOffset = 0;

    // The zero code is subtracted for most instruments and added (as unsigned where the readers take it
    // so) for the others.
    in.convertRatio = 0.001;
    EXPECT_DOUBLE_EQ(ChannelValueMapping(record(1, 0, 1, 100), in).offset, -0.1);
    in.machineType = 16;
    EXPECT_DOUBLE_EQ(ChannelValueMapping(record(1, 0, 1, 100), in).offset, 0.1);
    in.unsignedZeroCode = true;
    EXPECT_DOUBLE_EQ(ChannelValueMapping(record(1, 0, 1, -1), in).offset, 4294967.295);

    // No display record: zoom 1, position 0, 1 unit per division.
    in = {};
    in.lower = -5;
    in.upper = 5;
    m = ChannelValueMapping(std::nullopt, in);
    EXPECT_DOUBLE_EQ(m.scale, 1.0);
    EXPECT_DOUBLE_EQ(m.offset, 0.0);
}

TEST(LogicSlot, SlotOfEachLayout)
{
    PrintChannelDisplay d;
    d.divGraph[1] = 1;     // G(2)
    d.divGraph[3] = 1;     // G(4)
    d.divGraph[7] = 5;     // G(8)
    d.divGraph[15] = 11;   // G(16)
    d.divPosition[0] = 3;  // S(1)
    d.divPosition[1] = 2;  // S(2)
    d.divPosition[3] = 1;  // S(4)
    const std::optional<PrintChannelDisplay> r(d);
    const struct {
        std::optional<PrintChannelDisplay> record;
        int channel, layout, machine, slot;
    } rows[] = {
        {std::nullopt, 36, 0, 4, 2},  // unit 9 without a record
        {r, 4, 0, 4, 4},    {r, 4, 6, 4, 4},   {r, 4, 1, 4, 7},  {r, 4, 2, 4, 4},
        {r, 4, 3, 4, 6},    {r, 4, 4, 4, 12},  {r, 36, 9, 4, 2},
        {r, 4, 0, 15, 8},   {r, 4, 1, 15, 7},                       // type 15 differs only for layout 0
        {r, 20, 0, 18, 6},  {r, 20, 1, 18, 10}, {r, 20, 2, 18, 8},  // type 18 above channel 15: unit mod 4
        {r, 20, 3, 18, 7},  {r, 20, 4, 18, 13}, {r, 4, 0, 18, 4},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LogicSlot(row.record, row.channel, row.layout, row.machine), row.slot)
            << "channel " << row.channel << " layout " << row.layout << " type " << row.machine;
}

TEST(MetaFile, FrameFollowsTemplateOrientationAndPaper)
{
    EXPECT_EQ(MetaFileFrame(false, true), (Rect{0, 0, 42000, 29700}));
    EXPECT_EQ(MetaFileFrame(true, true), (Rect{0, 0, 29700, 42000}));
    EXPECT_EQ(MetaFileFrame(false, false), (Rect{0, 0, 29700, 21000}));
    EXPECT_EQ(MetaFileFrame(true, false), (Rect{0, 0, 21000, 29700}));
}

class MetaFileNames : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("quon-emf-" + std::to_string(rd()));
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Touch(const std::string& name) const { std::ofstream(Path(name)) << "x"; }

    fs::path dir_;
};

TEST_F(MetaFileNames, FirstFreeNameSkipsFilesAndLinksButNotFolders)
{
    Touch("a.emf");
    Touch("a_1.emf");
    EXPECT_EQ(MakeMetaFileName(Path("a")), Path("a_2.emf"));
    fs::create_directory(Path("b.emf"));
    EXPECT_EQ(MakeMetaFileName(Path("b")), Path("b.emf"));
    // A link takes its name whatever it leads to: nowhere, a folder, a file.
    fs::create_symlink(Path("nowhere"), Path("c.emf"));
    fs::create_directory_symlink(Path("b.emf"), Path("c_1.emf"));
    fs::create_symlink(Path("a.emf"), Path("c_2.emf"));
    EXPECT_EQ(MakeMetaFileName(Path("c")), Path("c_3.emf"));
}

TEST_F(MetaFileNames, PagesOfAJob)
{
    const std::string base = CutMetaFileExtension(Path("out/wave.emf"));
    EXPECT_EQ(base, Path("out/wave"));
    Touch("out/wave(2).emf");
    std::vector<std::string> names;
    for (int page = 1; page <= 3; ++page)
        names.push_back(MakeMetaFileName(MetaFilePageName(base, page, false)));
    EXPECT_EQ(names, (std::vector<std::string>{Path("out/wave(1).emf"), Path("out/wave(2)_1.emf"),
                                               Path("out/wave(3).emf")}));

    EXPECT_EQ(MakeMetaFileName(MetaFilePageName(base, 1, true)), Path("out/wave.emf"));
    Touch("out/wave.emf");
    EXPECT_EQ(MakeMetaFileName(MetaFilePageName(base, 1, true)), Path("out/wave_1.emf"));
}

TEST(MetaFile, ExtensionIsCutFromTheLastComponentOnly)
{
    EXPECT_EQ(CutMetaFileExtension("/home/u/run.2/wave"), "/home/u/run.2/wave");
    EXPECT_EQ(MetaFilePageName(CutMetaFileExtension("/home/u/run.2/wave"), 1, false), "/home/u/run.2/wave(1)");
    EXPECT_EQ(CutMetaFileExtension("/home/u/run.2/wave.x.emf"), "/home/u/run.2/wave.x");
    EXPECT_EQ(CutMetaFileExtension("wave"), "wave");
}

// What the question before a save of many metafiles says of their size: a whole number in the largest unit
// that leaves at least one, where rounding up to 1024 of a unit counts as the next.
TEST(MetaFile, ApproximateSizeInTheLargestUnit)
{
    const struct {
        std::uint64_t bytes;
        const char* text;
    } rows[] = {
        {0, "1 KB"},
        {100, "1 KB"},
        {198656, "194 KB"},
        {1048575, "1 MB"},
        {1572864, "2 MB"},
        {std::uint64_t{198656} * 2500000, "463 GB"},
        {std::uint64_t{5} << 40, "5 TB"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ApproximateSizeText(r.bytes), r.text) << r.bytes;
}

}  // namespace
}  // namespace quon
