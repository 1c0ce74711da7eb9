// What a printed graph shows above its traces: channel labels and where they go, logic names, zero-position
// comments, mark flags, cursor lines and flags, information lines and value boxes. Drawn on the recording
// device, whose fixed metrics (5 units a character, 10 a line, one unit a pixel) make positions exact.
#include "print/core/label_placement.h"
#include "print/core/prt_graph_core.h"

#include "document/quon_doc.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "tests/print/core/fake_print_view.h"
#include "tests/print/core/recording_page_device.h"
#include "tests/support/recording_builder.h"
#include "tests/support/recording_document_host.h"
#include "tests/support/recording_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace quon {
namespace {

using test::FakePrintView;
using test::RecordingDevice;

// ---------------------------------------------------------------------------------------------------------
// Label placement, in plot units of a plot 10000 x 10000

TEST(LabelPlacement, LabelsKeepTenMillimetresFromTheirPointAndStayInThePlot)
{
    // One plot unit is a hundredth of a millimetre, so the ten millimetres of the test's name are
    // 1000 units. A label of 100 x 300 for the point (5000, 3000) therefore ends at 2000, begins
    // at 1700, and reaches 50 to either side of x 5000.
    const PlotRect plot{0, 0, 10000, 10000};
    const struct {
        PlotPoint point;
        PlotSize size;
        PlotRect expected;
        LabelAlign align;
    } rows[] = {
        // Upper half: above when it fits; 500 below the top it does not, so 1000 below the point.
        {{5000, 3000}, {100, 300}, {4950, 1700, 5050, 2000}, LabelCentred},
        {{5000, 500}, {100, 300}, {4950, 1500, 5050, 1800}, LabelCentred},
        // Lower half: below when it fits.
        {{5000, 7000}, {100, 300}, {4950, 8000, 5050, 8300}, LabelCentred},
        // At the edges the label is pushed in; wider than the plot it is cut and left-aligned.
        {{20, 3000}, {100, 300}, {0, 1700, 100, 2000}, LabelCentred},
        {{9990, 3000}, {100, 300}, {9900, 1700, 10000, 2000}, LabelCentred},
        {{5000, 3000}, {12000, 300}, {0, 1700, 10000, 2000}, LabelLeft},
    };
    for (const auto& r : rows) {
        // A new list for each row: labels already in the list take up room, and the row before
        // would push this one away from its expected place.
        std::vector<PlotRect> placed;
        PlotRect out;
        // Starts as LabelLeft, so the rows that expect LabelCentred pass only if the call sets the
        // alignment.
        LabelAlign align = LabelLeft;
        ASSERT_TRUE(PlaceLabels(out, placed, plot, r.point, r.size, align)) << r.point.x << "," << r.point.y;
        EXPECT_EQ(std::tie(out.left, out.top, out.right, out.bottom),
                  std::tie(r.expected.left, r.expected.top, r.expected.right, r.expected.bottom))
            << r.point.x << "," << r.point.y;
        EXPECT_EQ(align, r.align);
        // A label that finds a place is added to the list by the call itself; the stacking below
        // depends on that.
        ASSERT_EQ(placed.size(), 1u);
    }
}

// The three labels share one list. The first takes 1700 to 2000, the second 1400 to 1700 and the
// third 1100 to 1400.
TEST(LabelPlacement, LabelsOfTracesAtOneHeightStackIntoTheNearestGap)
{
    const PlotRect plot{0, 0, 10000, 10000};
    std::vector<PlotRect> placed;
    PlotRect first, second, third;
    LabelAlign align;
    ASSERT_TRUE(PlaceLabels(first, placed, plot, {5000, 3000}, {100, 300}, align));
    ASSERT_TRUE(PlaceLabels(second, placed, plot, {5000, 3000}, {100, 300}, align));
    // This point is 20 units further right, but its label at 4970 to 5070 still overlaps the
    // others at 4950 to 5050 and has to stack as well.
    ASSERT_TRUE(PlaceLabels(third, placed, plot, {5020, 3000}, {100, 300}, align));
    EXPECT_EQ(second.bottom, first.top);
    EXPECT_EQ(second.top, first.top - 300);
    EXPECT_EQ(third.bottom, second.top);
    // A label below its point stacks downwards.
    std::vector<PlotRect> lower;
    PlotRect a, b;
    ASSERT_TRUE(PlaceLabels(a, lower, plot, {5000, 7000}, {100, 300}, align));
    // The first label lies at 8000 to 8300, so the second begins at 8300, moving away from the
    // point and not back towards it.
    ASSERT_TRUE(PlaceLabels(b, lower, plot, {5000, 7000}, {100, 300}, align));
    EXPECT_EQ(b.top, a.bottom);
}

TEST(LabelPlacement, APlotTooLowForTheLabelGivesNone)
{
    std::vector<PlotRect> placed;
    PlotRect out;
    LabelAlign align;
    // The plot is 250 high and the label 300, so no position can hold it. The call returns false
    // and leaves the list as it was.
    EXPECT_FALSE(PlaceLabels(out, placed, {0, 0, 1000, 250}, {500, 125}, {100, 300}, align));
    EXPECT_TRUE(placed.empty());
}

// ---------------------------------------------------------------------------------------------------------
// One page of a small recording with the annotations on

class Annotations : public testing::Test {
protected:
    void SetUp() override
    {
        // A quiet baseline: markers, information lines and value boxes are off, and each test
        // turns on what it examines, so that counts of texts, lines and polygons stay exact.
        s().portrait = false;
        s().prtSection = PrintSectionAll;
        s().gaugeAddition = 2;
        s().oneCmGrid = true;
        s().analogChMarker = 0;
        s().logicChMarker = 0;
        s().chInfo = false;
        s().markerValue = 0;
        Record({});
    }
    void TearDown() override
    {
        // Ends the job while the view it was given still exists: view is declared after core and
        // is destroyed before it. This also runs after tests that have ended their job themselves
        // or never began one.
        core.EndJob();
        if (!path.empty())
            std::filesystem::remove(path);
    }
    PrintSettings& s() { return core.Settings(); }

    // 500 samples of channels 0 and 1 at 100 points per DIV, printed at 20 points per DIV: page 1 shows points
    // 0 to 180 on a plot 9000 wide (x 1000 to 10000) and 10000 high (y 2000 to 12000 on the device).
    void Record(std::vector<std::string> comments, const std::string& function = "MEM")
    {
        test::Recording6121 spec;
        spec.function = function;
        spec.channels = {0, 1};
        spec.channelCount = 2;
        spec.comments = std::move(comments);
        // A MEM record gets two values and a record of another function four. All values of a
        // record are the same ramp from 0 to 199 that then starts again, so record 250 holds 50
        // throughout.
        const std::size_t values = function == "MEM" ? 2 : 4;
        for (int i = 0; i < 500; ++i)
            spec.records.push_back(std::vector<std::int16_t>(values, static_cast<std::int16_t>(i % 200)));
        spec.logic.assign(1, 0);
        bytes = test::Make6121(spec).Build();
        // Tests may call Record again after SetUp; a new header keeps nothing of the recording
        // before, such as its event marks.
        header = CWaveHeadInfo{};
        header.Serialize(LoadArchive{bytes, "x", nullptr});
        // A failed ASSERT leaves only this function. A test that calls Record itself would carry
        // on, with the failure already noted.
        ASSERT_EQ(header.LoadStatus, 1);
        // Both ends are included: 0 to 499 are the 500 samples.
        view.first = 0;
        view.last = 499;
    }
    void Show(int kind, int ch, int key)
    {
        // Kind 0 fills the analog entry and other kinds the pulse entry. A fresh struct replaces
        // the old one, so flags a test has set on the entry, such as variable, are lost when it is
        // shown again.
        PrintChannelDisplay d;
        d.shown = true;
        d.drawOrderKey = key;
        d.color = Rgb(200, 0, 0);
        (kind == 0 ? view.analog : view.pulse)[ch] = d;
    }

    bool Begin(const std::string& extra = {}, const std::string& frame = "1000,2000,10000,12000")
    {
        std::random_device rd;
        // The name is chosen once per test. Later calls overwrite the same file, which leaves
        // TearDown a single file to remove.
        if (path.empty())
            path = std::filesystem::temp_directory_path() / ("quon-annotations-" + std::to_string(rd()) + ".tpl");
        // The stream is a temporary, closed at the end of this statement, so the template is
        // complete on disk before BeginJob is called. The extra text goes in just before END and
        // must consist of whole lines, each with its own line end.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << "ORIENTATION\tLANDSCAPE\nVTGRAPH\nBEGIN\nFRAME\t" << frame
            << "\nGRAPH\tALL\nGRID\t1000,1000,1.0,1.0,10,10\nLOGIC\tALL\n" << extra << "END\n";
        s().useTemplateFile = true;
        s().templateFilePath = path.string();
        // The start record is local, but the header and view it points to are members of the
        // fixture and last as long as the job.
        CPrtGraphCore::JobStart start;
        start.header = &header;
        start.view = &view;
        start.kind = PrintJobWave;
        return core.BeginJob(start, messages, pages);
    }

    bool Draw(int page, int colorMode = 0)
    {
        // A new device for each page, so that what a test counts was drawn by the latest Draw
        // alone.
        device = RecordingDevice{};
        PageSetup setup;
        setup.colorMode = colorMode;
        setup.pageRect = {0, 0, 29700, 21000};
        setup.sheetWidth = 29700;
        setup.sheetHeight = 21000;
        core.AttachPage(&device, nullptr, setup);
        core.SetSamples(bytes.data(), bytes.size());
        const bool ok = core.DrawPage(page);
        // Labels and boxes are copied while the page is still attached, and tests read the copies
        // after it is detached.
        labels = core.PlacedLabels();
        boxes = core.ValueBoxes();
        core.DetachPage();
        return ok;
    }

    std::vector<RecordingDevice::TextOp> TextsEqual(std::string_view text) const
    {
        // Compares whole texts, so "T" does not find "TUVWXY". The matches are copies in drawing
        // order and stay valid when the next Draw replaces the device.
        std::vector<RecordingDevice::TextOp> out;
        for (const auto& t : device.texts)
            if (t.text == text)
                out.push_back(t);
        return out;
    }
    bool HasText(std::string_view text) const { return !TextsEqual(text).empty(); }

    test::Bytes bytes;
    CWaveHeadInfo header;
    CPrtGraphCore core;
    test::RecordingMessages messages;
    FakePrintView view;
    RecordingDevice device;
    // Labels and boxes are in plot units, counted from the plot's top-left corner. Add 1000 to x
    // and 2000 to y to compare them with what the device recorded.
    std::vector<CPrtGraphCore::PlacedLabel> labels;
    std::vector<PlotRect> boxes;
    // Set by BeginJob; -1 until a job has begun.
    int pages = -1;
    std::filesystem::path path;
};

TEST_F(Annotations, APlot9000WideHoldsEighteenMarkers)
{
    s().analogChMarker = 1;
    // Twenty channels ask for a marker and two go without. The recording holds channels 0 and 1
    // only, so markers follow the channels shown in the view.
    for (int ch = 0; ch < 20; ++ch)
        Show(0, ch, ch);
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Draw(1));
    EXPECT_EQ(labels.size(), 18u);
    // One text per label: with the other annotations off, nothing else on the page writes.
    EXPECT_EQ(device.texts.size(), 18u);
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const PlotRect& a = labels[i].label;
            const PlotRect& b = labels[j].label;
            // The comparisons are strict because stacked labels share an edge: touching is
            // allowed, overlapping is not.
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) << i << " " << j;
        }
}

TEST_F(Annotations, FiveMarkersStandAtSixthsOfTheBlockWindow)
{
    s().analogChMarker = 1;
    for (int ch = 0; ch < 5; ++ch)
        Show(0, ch, ch);
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Draw(1));
    ASSERT_EQ(labels.size(), 5u);
    std::vector<int> centres;
    for (const auto& l : labels)
        centres.push_back((l.label.left + l.label.right) / 2);
    // Sorted by position, so the check does not depend on the order in which the labels were
    // placed.
    std::sort(centres.begin(), centres.end());
    // Points 30, 60, 90, 120 and 150 of the window 0-180.
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(centres[static_cast<std::size_t>(k)], 9000 * (k + 1) / 6, 2) << k;
    // Each arrow points at its trace: a vertical leader from the trace to the label's near edge.
    for (const auto& l : labels) {
        // Back to device coordinates. Halving the sum of the edges can lose half a unit, hence the
        // tolerance of 1 in the search.
        const int x = 1000 + (l.label.left + l.label.right) / 2;
        // The leader ends at the label's bottom when the label stands above its trace and at its
        // top when it stands below, so either edge is accepted.
        const bool leader = std::any_of(device.lines.begin(), device.lines.end(), [&](const auto& line) {
            return std::abs(line.from.x - x) <= 1 && line.from.x == line.to.x &&
                   (line.to.y == 2000 + l.label.bottom || line.to.y == 2000 + l.label.top);
        });
        EXPECT_TRUE(leader) << x;
    }
}

TEST_F(Annotations, AnalogAndPulseChannelsOfOneNumberBothGetMarkers)
{
    s().analogChMarker = 1;
    // The two channels share both number and order key, so neither may hide the other.
    Show(0, 2, 0);
    Show(1, 2, 0);
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Draw(1));
    EXPECT_TRUE(HasText(core.GetAnalogChannelName(2)));
    EXPECT_TRUE(HasText(core.GetPulseChannelName(2)));
    EXPECT_EQ(labels.size(), 2u);
}

TEST_F(Annotations, LogicNamesStandAtTheRightEndOfTheirTraces)
{
    s().logicChMarker = 1;
    PrintChannelDisplay d;
    d.shown = true;
    view.logic[1] = d;
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Draw(1));
    const auto name = TextsEqual(core.GetLogicChannelName(1));
    ASSERT_EQ(name.size(), 1u);
    // The text's start plus 5 units for each letter gives its right end, which must meet the
    // plot's right edge at 10000.
    EXPECT_EQ(name[0].at.x + 5 * static_cast<int>(name[0].text.size()), 10000);
}

// The recording's letters ("\xB0" and "\xB5" of its code page) reach the page as the letters they are, in
// UTF-8 as every text of the page, and count one each.
TEST_F(Annotations, LongZeroPositionCommentsBreakAfterLetterNineteen)
{
    // A to S are 19 letters, which leaves "TUVWXY"; seventeen a's and the two special letters make
    // 19 as well, though 21 bytes in UTF-8. "bcdef" is a literal of its own because all its
    // letters are hex digits and would otherwise be read as part of the escape before it.
    Record({"ABCDEFGHIJKLMNOPQRSTUVWXY", std::string(17, 'a') + "\xB0\xB5" + "bcdef"});
    s().zeroPosComment = true;
    s().gaugeAddition = 0;
    Show(0, 0, 1);
    Show(0, 1, 0);
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Draw(1));
    EXPECT_TRUE(HasText("ABCDEFGHIJKLMNOPQRS"));
    EXPECT_TRUE(HasText("TUVWXY"));
    EXPECT_TRUE(HasText(std::string(17, 'a') + "\u00B0\u00B5"));
    EXPECT_TRUE(HasText("bcdef"));
    // Left of the plot.
    for (const auto& t : device.texts)
        EXPECT_LT(t.at.x, 1000) << t.text;
}

TEST_F(Annotations, MarkValueChoosesFlagsInsideOrAbove)
{
    const struct {
        const char* value;
        bool inside;
    } rows[] = {{"OUTSIDE", false}, {"INSIDE", true}, {"INSIDE,OUTSIDE", true}, {"FLAGS", true}};
    // With both cursors hidden, the trigger's flag is the only polygon on the page.
    view.aShown = view.bShown = false;
    for (const auto& r : rows) {
        ASSERT_TRUE(Begin(std::string("MARK\t") + r.value + "\n"));
        ASSERT_TRUE(Draw(1));
        // The trigger's flag, at the first point.
        ASSERT_EQ(device.polygons.size(), 1u) << r.value;
        int top = INT_MAX, bottom = INT_MIN;
        for (const DevicePoint& p : device.polygons[0].points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        // A flag is 270 high. Inside it hangs 30 below the plot's top edge at 2000, from 2030 to
        // 2300; outside it stands on that edge, from 1730 to 2000. Of the values tried, only
        // OUTSIDE by itself puts it there.
        EXPECT_EQ(top, r.inside ? 2030 : 1730) << r.value;
        EXPECT_EQ(bottom, r.inside ? 2300 : 2000) << r.value;
        EXPECT_TRUE(HasText("T"));
        // Each row rewrites the template and begins a new job, so the current one is ended first.
        core.EndJob();
    }
}

TEST_F(Annotations, AMarkOnAStripBoundaryIsDrawnOnce)
{
    // Point 180 ends page 1's strip and begins page 2's; point 499 is the print's last.
    view.a = 180;
    view.b = 499;
    header.AddEventMark(499, 0, "end");
    ASSERT_TRUE(Begin("MARK\tINSIDE\n"));
    // At 180 points a page the strips are 0 to 180, 180 to 360 and 360 to 499.
    ASSERT_EQ(pages, 3);
    // Collects the pages on which each text appears. A flag drawn on both sides of a boundary
    // would give A the pages 1 and 2, and one drawn twice on a page would list that page twice.
    std::map<std::string, std::vector<int>> pagesOf;
    for (int page = 1; page <= pages; ++page) {
        ASSERT_TRUE(Draw(page));
        for (const auto& t : device.texts)
            pagesOf[t.text].push_back(page);
    }
    // A boundary point belongs to the strip it begins, so A at 180 appears on page 2 and not on
    // page 1.
    EXPECT_EQ(pagesOf["A"], std::vector<int>{2});
    EXPECT_EQ(pagesOf["B"], std::vector<int>{3});
    EXPECT_EQ(pagesOf["E"], std::vector<int>{3});
    EXPECT_EQ(pagesOf["T"], std::vector<int>{1});
}

TEST_F(Annotations, MonochromeFlagsAreWhiteWithBlackLetters)
{
    view.a = 50;
    view.voltAShown = true;
    header.AddEventMark(60, 0, "e");
    for (int mode : {0, 2}) {
        ASSERT_TRUE(Begin("MARK\tINSIDE\n"));
        ASSERT_TRUE(Draw(1, mode));
        ASSERT_EQ(device.polygons.size(), 5u);  // A, B (both at 0 with T), E, T and the volt cursor's
        // Compares two truths: in mode 2 every flag must be white, and in mode 0 none may be.
        for (const auto& p : device.polygons)
            EXPECT_EQ(p.fill == Rgb(255, 255, 255), mode == 2);
        // The letters are black in both modes; only the fill depends on the mode.
        for (const char* letter : {"A", "E", "T"})
            for (const auto& t : TextsEqual(letter))
                EXPECT_EQ(t.color, Rgb(0, 0, 0)) << letter;
        core.EndJob();
    }
}

TEST_F(Annotations, CursorLinesCrossThePlot)
{
    view.a = 40;
    view.b = 120;
    view.voltAShown = true;
    // 100 units make one DIV, and one DIV is 1000 high on this plot. The line therefore lies 2500
    // above the middle at 5000, which is 2500 below the plot's top and 4500 on the device.
    view.voltA = 250;  // 2.5 DIV above the middle
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Draw(1));
    std::vector<int> green;
    std::vector<RecordingDevice::LineOp> cyan;
    for (const auto& l : device.lines) {
        // Time cursors are told from volt cursors by colour: green lines are A and B and run
        // vertically, the cyan line is the volt cursor and runs horizontally.
        if (l.color == Rgb(0, 255, 0)) {
            EXPECT_EQ(l.from.x, l.to.x);
            EXPECT_EQ(std::abs(l.to.y - l.from.y), 10000);
            green.push_back(l.from.x);
        }
        if (l.color == Rgb(0, 255, 255))
            cyan.push_back(l);
    }
    // A plot 9000 wide has 9001 pixel columns, both edges included, for 180 steps between points.
    // In whole numbers the cursors fall at 2000 and 6000 of the plot, so at 3000 and 7000 on the
    // device.
    EXPECT_EQ(green, (std::vector<int>{1000 + 40 * 9001 / 180, 1000 + 120 * 9001 / 180}));
    ASSERT_EQ(cyan.size(), 1u);
    EXPECT_EQ(cyan[0].from.y, cyan[0].to.y);
    EXPECT_EQ(std::abs(cyan[0].to.x - cyan[0].from.x), 9000);
    EXPECT_NEAR(cyan[0].from.y, 2000 + 2500, 2);
    // Its flag stands at the plot's left edge.
    ASSERT_EQ(device.polygons.size(), 1u);
    // The template has no MARK line, so the time cursors and the trigger get no flags and the one
    // polygon is the volt cursor's. It starts 30 units inside the plot's left edge at 1000.
    int left = INT_MAX;
    for (const DevicePoint& p : device.polygons[0].points)
        left = std::min(left, p.x);
    EXPECT_EQ(left, 1030);
}

// ---------------------------------------------------------------------------------------------------------
// Information lines

class InfoLines : public Annotations {
protected:
    // One line of channel `ch` drawn `width` units wide at the page's top-left corner.
    void Line(int ch, int width, bool pulse = false)
    {
        // Calls the formatter directly, without a job or a template. The test has to call Bind
        // first, since that is what gives the core its header and view here.
        device = RecordingDevice{};
        PageSetup setup;
        setup.pageRect = {0, 0, 29700, 21000};
        core.AttachPage(&device, nullptr, setup);
        PlotArea area;
        area.left = 0;
        area.top = 0;
        area.right = 20000;
        area.bottom = 1000;
        area.yMin = -5;
        area.yMax = 5;
        core.Drawer().SetPlotArea(area);
        // The font is added while the device is attached, and its index is passed on to the
        // formatter.
        const int font = core.Drawer().AddFont(s().chInfoLogFont, s().chInfoFontSize, 0);
        if (pulse)
            core.FormatPulseChInfo({0, 0, width, 20}, ch, font, Rgb(1, 2, 3), -5, 5, true, 1.0);
        else
            core.FormatAnalogChInfo({0, 0, width, 20}, ch, font, Rgb(1, 2, 3), -5, 5, true, 1.0);
        core.DetachPage();
    }
};

TEST_F(InfoLines, ColumnsAreDrawnWhileTheirTemplatesFit)
{
    core.Bind(&header, &view);
    Show(0, 0, 0);
    // "CH00 *" is 30 units wide here, the whole range template 240.
    Line(0, 29);
    EXPECT_TRUE(device.texts.empty());
    EXPECT_TRUE(device.fills.empty());
    // The name with its gap takes 35 and the range would need 240 more, 275 in all. At 200 the
    // line therefore stops after the name.
    Line(0, 200);
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_EQ(device.texts[0].text, core.GetAnalogChannelName(0));
    EXPECT_EQ(device.fills.size(), 1u);
    // The whole line: name, full scale, range, magnification, position, filter and comment.
    Line(0, 1000);
    EXPECT_TRUE(HasText("x1"));
    EXPECT_TRUE(HasText("50%"));
    // Recorders without a probe column put the comment right after the filter column: name 30 + 5,
    // range 240 + 5, filter 35 + 5.
    const auto comment = std::find_if(device.texts.begin(), device.texts.end(),
                                      [](const auto& t) { return t.text.starts_with("[ "); });
    ASSERT_NE(comment, device.texts.end());
    EXPECT_EQ(comment->at.x, 320);
}

TEST_F(InfoLines, PowerChannelsFromEightOnShowTheirLimits)
{
    Record({}, "POW");
    core.Bind(&header, &view);
    // Makes sure the recording was read back as a power recording, on which the limits from
    // channel 8 on depend.
    ASSERT_EQ(header.GetFunction(), 7);
    // The two channels on either side of the boundary. "to" stands between two limits and "50%" is
    // a position, so a line shows one or the other.
    for (const auto& [ch, limits] : {std::pair{7, false}, std::pair{8, true}}) {
        Show(0, ch, ch);
        Line(ch, 1000);
        EXPECT_EQ(HasText("to"), limits) << ch;
        EXPECT_EQ(HasText("50%"), !limits) << ch;
    }
    // A channel shown between limits prints them whatever the recording.
    view.analog[7].variable = true;
    // The same channel printed its position a moment ago, so the flag alone makes the difference.
    Line(7, 1000);
    EXPECT_TRUE(HasText("to"));
}

TEST_F(InfoLines, AChannelRecordInModeTwoShowsItsLimits)
{
    core.Bind(&header, &view);
    Show(0, 0, 0);
    // Points into the header that the core is bound to, so each change of mode takes effect on the
    // next line drawn.
    AnalogChInfo* record = header.Analog(0);
    ASSERT_TRUE(record);
    for (const auto& [mode, limits] : {std::pair{0, false}, std::pair{1, false}, std::pair{2, true}}) {
        record->ChannelSettings[kSettingMode] = mode;
        Line(0, 1000);
        EXPECT_EQ(HasText("to"), limits) << mode;
        EXPECT_EQ(HasText("50%"), !limits) << mode;
    }
}

TEST_F(InfoLines, LinesStackAboveTheTimeGaugeAndAZeroLineHeightDrawsNothing)
{
    s().chInfo = true;
    Show(0, 0, 1);
    Show(0, 1, 0);
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Draw(1));
    const auto first = TextsEqual(core.GetAnalogChannelName(0));
    const auto second = TextsEqual(core.GetAnalogChannelName(1));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Both checks together put the line in the last 1000 units above the plot's bottom edge at
    // 12000.
    EXPECT_LT(second[0].at.y, 12000);
    EXPECT_GT(second[0].at.y, 11000);
    EXPECT_NE(first[0].at.y, second[0].at.y);
    core.EndJob();

    // With a font size of 0 the page still draws successfully, but without any text.
    s().chInfoFontSize = 0;
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Draw(1));
    EXPECT_TRUE(device.texts.empty());
}

TEST_F(Annotations, XyBlocksPrintPairLinesAndTheCompositeRange)
{
    s().chInfo = true;
    view.waveView = false;
    view.first = 100;
    view.last = 299;
    PrintXyPair pair;
    // Only the Y channel is set; the pair's other fields keep their defaults.
    pair.shown = true;
    pair.yChannel = 1;
    view.pairs[0] = pair;
    Show(0, 0, 0);
    Show(0, 1, 1);
    std::random_device rd;
    // Begin writes a template for wave graphs, so this test writes its own. Storing the name in
    // the fixture's path lets TearDown remove the file.
    path = std::filesystem::temp_directory_path() / ("quon-annotations-" + std::to_string(rd()) + ".tpl");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "ORIENTATION\tLANDSCAPE\nXYGRAPH\nBEGIN\nFRAME\t1000,2000,11000,12000\nGRAPH\tALL\n"
           "GRID\t1000,1000,1.0,1.0,10,10\nEND\n";
    s().useTemplateFile = true;
    s().templateFilePath = path.string();
    CPrtGraphCore::JobStart start;
    start.header = &header;
    start.view = &view;
    start.kind = PrintJobXy;
    ASSERT_TRUE(core.BeginJob(start, messages, pages));
    ASSERT_TRUE(Draw(1));
    EXPECT_TRUE(HasText("XY1"));
    EXPECT_TRUE(HasText("X"));
    EXPECT_TRUE(HasText("Y"));
    const auto range = std::find_if(device.texts.begin(), device.texts.end(),
                                    [](const auto& t) { return t.text.starts_with("Composite range "); });
    ASSERT_NE(range, device.texts.end());
    EXPECT_NE(range->text.find(" to "), std::string::npos) << range->text;
    // Right-aligned at the plot's top.
    EXPECT_EQ(range->at.x + 5 * static_cast<int>(range->text.size()), 11000);
    EXPECT_EQ(range->at.y, 2000);
}

// ---------------------------------------------------------------------------------------------------------
// Value boxes

TEST_F(Annotations, ValueBoxesGoToCursorsAndEventMarksOnce)
{
    Show(0, 0, 0);
    view.a = 50;
    view.bShown = false;
    // The mark lies on cursor A's own point. Marker value 1 gives boxes to cursors, 2 to event
    // marks and 3 to both, and with 3 the shared point must still get a single box.
    header.AddEventMark(50, 0, "at A");
    const struct {
        int markerValue;
        std::size_t boxes;
    } rows[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}};
    for (const auto& r : rows) {
        s().markerValue = r.markerValue;
        ASSERT_TRUE(Begin());
        ASSERT_TRUE(Draw(1));
        EXPECT_EQ(boxes.size(), r.boxes) << r.markerValue;
        core.EndJob();
    }
}

TEST_F(Annotations, ManyEventMarksKeepTheEarliestTwenty)
{
    Show(0, 0, 0);
    view.aShown = view.bShown = false;
    s().markerValue = 2;
    for (int i = 0; i < 25; ++i)
        header.AddEventMark(static_cast<std::uint32_t>(150 - 5 * i), 0, "m");
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Draw(1));
    std::vector<std::int64_t> expected;
    // The earliest twenty are 30 to 125; the marks from 130 to 150 are dropped.
    for (int i = 0; i < 20; ++i)
        expected.push_back(30 + 5 * i);
    EXPECT_EQ(core.GetValueBoxPositions(), expected);
    // Twenty positions are kept, but the number of boxes drawn is only held to that limit.
    EXPECT_LE(boxes.size(), 20u);
    EXPECT_FALSE(boxes.empty());
}

// A font whose lines have external leading: the rows keep the pitch the box was measured with (the
// font's height), so the last row stays inside the box.
TEST_F(Annotations, ValueRowsKeepTheBoxLinePitch)
{
    Show(0, 0, 0);
    Show(0, 1, 1);
    Show(0, 2, 2);
    s().markerValue = 1;
    view.a = 60;
    view.bShown = false;
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Draw(1));
    ASSERT_EQ(boxes.size(), 1u);
    // Each channel's row ends in a "]", so the three closers give the heights of the three rows.
    const auto closers = TextsEqual("]");
    ASSERT_EQ(closers.size(), 3u);
    const int pitch = closers[1].at.y - closers[0].at.y;
    EXPECT_EQ(closers[2].at.y - closers[1].at.y, pitch);
    EXPECT_EQ(pitch, device.TextMetrics({}).height);
}

TEST_F(Annotations, ABoxCloseToTheNextPositionGoesLeftOfItsOwn)
{
    Show(0, 0, 0);
    s().markerValue = 1;
    view.a = 60;
    view.b = 62;
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Draw(1));
    ASSERT_EQ(boxes.size(), 2u);
    // The cursors are at 3000 and 3100 of the plot. With only 100 units between them the first box
    // ends at its own cursor and extends to the left, clear of the second.
    EXPECT_EQ(boxes[0].right, 60 * 9001 / 180);
    EXPECT_EQ(boxes[0].top, 300);
    // The last box has room on its right.
    EXPECT_EQ(boxes[1].left, 62 * 9001 / 180);
}

TEST(ValueBoxNumbers, FormatFollowsTheCursorWindow)
{
    // Format 0 is exponential with six decimals, 1 is fixed with eight, and 2 has five decimals
    // and a unit prefix. A frequency of zero or less has no meaning and becomes "Under" instead of
    // a number.
    const struct {
        double value;
        int format;
        bool frequency;
        const char* text;
    } rows[] = {
        {1234.5, 0, false, "1.234500e+03"},
        {1234.5, 1, false, "1234.50000000"},
        {1234.5, 2, false, "1.23450k"},
        {0.0, 1, true, "Under"},
        {-1.0, 2, true, "Under"},
        {5.0, 1, true, "5.00000000"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FormatValueBoxNumber(r.value, r.format, r.frequency, '.'), r.text) << r.value << " " << r.format;
    // The last argument replaces the decimal point.
    EXPECT_EQ(FormatValueBoxNumber(0.5, 1, false, ','), "0,50000000");
}

TEST_F(Annotations, PairRecordingsShowBothValuesUnlessAveraged)
{
    Record({}, "RMS_REC");
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quon-annotations-" + std::to_string(std::random_device{}()) + ".rec");
    {
        // The document opens a file by name, so the recording's bytes go to disk first. The inner
        // block closes the stream, and so flushes it, before the file is opened.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Declared before the document that is built on it, so that it is destroyed after it.
    test::RecordingDocumentHost host;
    CQuonDoc doc(host);
    ASSERT_TRUE(doc.OnOpenDocument(file.string()));
    view.doc = &doc;
    // Binds the core to the document's own header in place of the fixture's.
    core.Bind(&doc.Header(0), &view);
    // State 0 shows both values of the pair with a separator between them; state 1 is the averaged
    // case and shows no separator.
    for (const auto& [recState, separated] : {std::pair{0, true}, std::pair{1, false}}) {
        core.SetRecState(recState);
        core.SetValFormat(1);
        const auto lines = core.FormatValueLines(7, {{0, 0}});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].find("  -  ") != std::string::npos, separated) << lines[0];
        if (separated) {
            const std::string first = lines[0].substr(0, lines[0].find("  -  "));
            // A point and eight decimals are the last nine characters, so the point must stand at
            // the length less 9.
            EXPECT_EQ(first.find('.'), first.size() - 9) << first;  // "%.8f"
        }
    }
    EXPECT_TRUE(core.FormatValueBoxHeader(7).find("Hz]") != std::string::npos);
    // The document is local and is gone before TearDown runs, so the view and the core have to let
    // go of it here.
    view.doc = nullptr;
    core.ResetJob();
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace quon
