// The conversion dialogs' arithmetic and the conversion commands' choices, without widgets.
#include "app/core/convert_options.h"

#include <gtest/gtest.h>

#include <set>

namespace quon {
namespace {

// Both ends are inclusive and an interval of n keeps the first sample of every n, so the count is
// rounded up. For 100..199 that is 100 samples, and an interval of 7 gives 100 / 7 = 14.3, so 15.
TEST(SavedCountTest, CountsKeptSamplesOfTheRange)
{
    struct Case {
        // With first and last both at -1 the count comes from points; otherwise points plays no
        // part, which is why the 100..199 rows pass 0. With only one end at -1 the plain
        // difference is taken: 5 - (-1) + 1 = 7.
        std::int32_t first, last, points;
        const char* text;
        bool binary;
        // No value means the interval is refused: below 1 or above the number of samples. An empty
        // or reversed range gives 0 instead, even though an interval of 1 is already more than its
        // samples.
        std::optional<std::int64_t> count;
    };
    const Case cases[] = {
        {-1, -1, 10000, "1", false, 10000},
        {-1, -1, 10000, "3", false, 3334},
        {-1, -1, 10000, "10000", false, 1},
        {100, 199, 0, "7", false, 15},
        {-1, -1, 10000, "", false, 10000},       // an empty edit counts as 1
        {100, 199, 0, " 7 ", false, 15},
        {100, 199, 0, "7000", true, 100},        // binary: every sample, the interval ignored
        {100, 199, 0, "0", true, 100},
        {-1, -1, 10000, "0", false, std::nullopt},
        {-1, -1, 10000, "10001", false, std::nullopt},
        {-1, -1, 10000, "-3", false, std::nullopt},
        {-1, -1, 10000, "3x", false, std::nullopt},  // not a number counts as 0
        {-1, -1, 10000, "99999999999999999999", false, std::nullopt},
        {-1, 5, 10000, "1", false, 7},           // one end set: the range as it stands
        {-1, -1, 0, "1", false, 0},              // an empty recording writes nothing
        {10, 5, 0, "1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.first) + ".." + std::to_string(c.last));
        EXPECT_EQ(SavedCountForText(c.first, c.last, c.points, c.text, c.binary), c.count);
    }
    EXPECT_EQ(SavedCountLabel(3334), "Saved data num. : 3334 ");
}

TEST(ConvertFilterTest, BinaryOfferedOnlyBetweenCursorsForExtractableRecordings)
{
    EXPECT_EQ(ConvertFilterId(true, 1, false), IDS_CSV_BINARY_FILTER);
    EXPECT_EQ(ConvertFilterId(true, 2, false), IDS_CSV_BINARY_FILTER);
    EXPECT_EQ(ConvertFilterId(true, 11, false), IDS_CSV_BINARY_FILTER);
    // Format 11 above still offers binary, so the formats without it are single values and not
    // everything from 8 upwards.
    for (int format : {8, 9, 13, 14})  // no extract
        EXPECT_EQ(ConvertFilterId(true, format, false), IDS_CSV_FILTER) << format;
    // Each of the last two calls changes one argument of the first call of this test, and that
    // alone takes the binary filter away.
    EXPECT_EQ(ConvertFilterId(false, 1, false), IDS_CSV_FILTER);
    EXPECT_EQ(ConvertFilterId(true, 1, true), IDS_CSV_FILTER);  // joined recordings
}

TEST(BatchOutputTest, FormatsAndExtensions)
{
    // Only 0 to 2 are formats; a value on either side falls back to 0.
    EXPECT_EQ(BatchFormat(3), 0);
    EXPECT_EQ(BatchFormat(-1), 0);
    EXPECT_EQ(BatchFormat(2), 2);
    EXPECT_EQ(BatchOutputExtension(0), ".CSV");
    // Formats 1 and 2 share an extension, so the format can't be told from the file name.
    EXPECT_EQ(BatchOutputExtension(1), ".TXT");
    EXPECT_EQ(BatchOutputExtension(2), ".TXT");
    EXPECT_EQ(JoinFolder("/out", "X.CSV"), "/out/X.CSV");
    // The slash is added only where the folder doesn't already end in one.
    EXPECT_EQ(JoinFolder("/out/", "X.CSV"), "/out/X.CSV");
}

TEST(BatchOutputTest, FirstFreeNameAfterTakenOnes)
{
    std::set<std::string> taken = {"/o/X.CSV", "/o/X-000.CSV"};
    // The existence check is handed in as a function, so the search for a name runs here without
    // touching the disk.
    const auto exists = [&](const std::string& p) { return taken.count(p) != 0; };
    EXPECT_EQ(BatchOutputPath("/o", "Y", ".CSV", exists), "/o/Y.CSV");
    // The plain name is tried first, then -000, -001 and so on. X.CSV and X-000.CSV are taken, so
    // -001 is the first free one.
    EXPECT_EQ(BatchOutputPath("/o", "X", ".CSV", exists), "/o/X-001.CSV");
    // Every name up to -10000 taken: none is left.
    EXPECT_EQ(BatchOutputPath("/o", "X", ".CSV", [](const std::string&) { return true; }), "");
    int asked = 0;
    // Only the very last candidate is free here. The number is padded to three digits but may
    // grow, so the search ends at -10000 with five.
    const std::string last = BatchOutputPath("/o", "X", ".CSV", [&](const std::string& p) {
        ++asked;
        return p != "/o/X-10000.CSV";
    });
    EXPECT_EQ(last, "/o/X-10000.CSV");
    // One question for the plain name and 10001 for the numbers 0 to 10000.
    EXPECT_EQ(asked, 10002);
}

// A name without an extension is treated like one with the placeholder. Only the last part of the
// path counts: the dot in the folder of "/d.x/A" is no extension, so .REC is added.
TEST(BinaryOutputTest, PlaceholderExtensionTakesTheFunctionsOwn)
{
    struct Case {
        const char* chosen;
        int function;
        const char* path;
        bool replaced;
    };
    const Case cases[] = {
        {"/d/A.$_$", 0, "/d/A.MEM", true},
        {"/d/A", 2, "/d/A.RMS", true},
        {"/d/A.$_$", 7, "/d/A.POW", true},
        {"/d/A.rec", 0, "/d/A.rec", false},  // an extension of the user's own stays
        {"/d.x/A", 1, "/d.x/A.REC", true},
        {"/d/A.$_$", 10, "/d/A.$_$", false},  // a function without an extension of its own
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a call that leaves the flag unwritten
        // fails in either case.
        bool replaced = !c.replaced;
        EXPECT_EQ(BinaryOutputPath(c.chosen, c.function, replaced), c.path) << c.chosen;
        EXPECT_EQ(replaced, c.replaced) << c.chosen;
    }
}

TEST(ConvertCommandStateTest, ByActiveWindowKind)
{
    struct Case {
        int kind;
        bool section;
        bool all, cursors;
    };
    // Kind 0 needs a section for the cursor command, kind 1 doesn't get it even with one, and kind
    // 2 has it without. Kind -1 disables both commands.
    const Case cases[] = {
        {0, false, true, false}, {0, true, true, true},   {1, true, true, false},
        {2, false, true, true},  {-1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(IsConvertCommandEnabled(ID_SAVE_CSV_ALL, c.kind, c.section), c.all);
        EXPECT_EQ(IsConvertCommandEnabled(ID_SAVE_CSV_CURSORS, c.kind, c.section), c.cursors);
    }
}

}  // namespace
}  // namespace quon
