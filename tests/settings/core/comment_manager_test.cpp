/*
 * Checks how the comment manager reads phrases from a text file and keeps a history of recent
 * entries in a profile. The phrase tests write raw bytes to a temporary file, run Init and compare
 * the group names with a flat phrase list in which group g starts at index 20 x g. If the file
 * yields nothing, the built-in list of the mode is expected instead. The history tests use an
 * in-memory profile with numbered keys: Init loads the entries, the test edits the list, and
 * SaveHistory must write it back without gaps.
 */
#include "settings/core/comment_manager.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "common/profile.h"
#include "settings/core/phrase_menu.h"

namespace quon {
namespace {

namespace fs = std::filesystem;

using Strings = std::vector<std::string>;

// A folder of its own for each test, holding the phrase file the test writes.
class PhraseFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Random numbers in the name keep parallel or repeated runs from sharing a folder, since
        // TearDown deletes the whole directory.
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("quon-phrase-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Folder() const { return dir_.string() + "/"; }

    void Write(const std::string& bytes, const std::string& name = "Comment.txt") const
    {
        // Binary mode keeps \r\n and the high bytes exactly as given on every platform. The
        // temporary stream closes at the end of the statement, so the file is complete before Init
        // reads it.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    // Init as the channel settings dialog does it.
    void InitComments() { manager_.Init(CommentModeComments, "History", "Comment", Folder(), "Comment.txt"); }

    // Takes the expected list from a fresh manager, so the tests need no copy of it and no state
    // leaks in from the fixture's manager.
    static Strings Builtin(int mode)
    {
        MemoryProfile profile;
        CCommentManager m(profile);
        if (mode == CommentModeUnits)
            m.LoadDefaultUnits();
        else
            m.LoadDefaultComments();
        return m.Phrases();
    }

    fs::path dir_;
    MemoryProfile profile_;
    // Must stay below profile_, because members are built in declaration order and the manager is
    // constructed from the profile.
    CCommentManager manager_{profile_};
};

// Pads a group with empty strings up to the next group's start: two phrases filled to 20 put the
// following phrase at index 20.
Strings WithFill(Strings head, std::size_t to)
{
    head.resize(to);
    return head;
}

TEST_F(PhraseFileTest, FileReadsIntoGroupsOfTwenty)
{
    struct Case {
        const char* name;
        std::string file;
        Strings groups;
        Strings phrases;  // index 20 x g + i
    };
    Strings twenty;
    std::string twentyFive;
    for (int i = 1; i <= 25; ++i) {
        twentyFive += "p" + std::to_string(i) + "\n";
        if (i <= 20)
            twenty.push_back("p" + std::to_string(i));
    }
    // A group is padded to 20 only when another group line follows, so the list ends at the last
    // phrase read. Phrases 21 to 25 of a group are dropped and do not spill into the next one. A
    // semicolon opens a group only as the first character, so \" ;z\" with its leading space is a
    // phrase, and trailing spaces survive while the \r goes.
    const Case cases[] = {
        {"two groups", ";Power\nvoltage\ncurrent\n;Motor\nrpm\n", {"Power", "Motor"},
         [] { Strings s = WithFill({"voltage", "current"}, 20); s.push_back("rpm"); return s; }()},
        {"phrases before any group line", "a\nb\n", {""}, {"a", "b"}},
        {"more than twenty in a group", twentyFive, {""}, twenty},
        {"empty lines count for nothing", "\n;A\n\nx\n\n\n;B\n\ny\n", {"A", "B"},
         [] { Strings s = WithFill({"x"}, 20); s.push_back("y"); return s; }()},
        {"two empty groups", ";A\n;B\n", {"A", "B"}, Strings(20)},
        {"CRLF line ends", ";A\r\nx y \r\n\r\n ;z\r\n", {"A"}, {"x y ", " ;z"}},
        {"no break after the last line", ";A\nx", {"A"}, {"x"}},
        {"a bare semicolon is an unnamed group", ";A\nx\n;\ny\n", {"A", ""},
         [] { Strings s = WithFill({"x"}, 20); s.push_back("y"); return s; }()},
        {"bytes kept as they are", "\xB5V\n\xE9t\xE9\n", {""}, {"\xB5V", "\xE9t\xE9"}},
    };
    for (const Case& c : cases) {
        Write(c.file);
        CCommentManager m(profile_);
        m.Init(CommentModeComments, "History", "Comment", Folder(), "Comment.txt");
        EXPECT_EQ(m.GroupNames(), c.groups) << c.name;
        EXPECT_EQ(m.Phrases(), c.phrases) << c.name;
    }
}

TEST_F(PhraseFileTest, SeventeenthGroupEndsTheFile)
{
    std::string file;
    for (int g = 1; g <= 18; ++g)
        file += ";G" + std::to_string(g) + "\nphrase" + std::to_string(g) + "\n";
    Write(file);
    InitComments();
    ASSERT_EQ(manager_.GroupNames().size(), 17u);  // the 17th name is kept, nothing of it read
    EXPECT_EQ(manager_.GroupNames()[16], "G17");
    // The 17th group line still pads group 16 to its full 20 entries, but neither phrase17 nor
    // anything of group 18 follows. Group 16 starts at index 15 x 20 = 300.
    ASSERT_EQ(manager_.Phrases().size(), 16u * 20u);
    EXPECT_EQ(manager_.Phrases()[15 * 20], "phrase16");

    // The menu leaves out the 17th name because no phrase entry belongs to it, and a command is
    // 35200 plus the phrase's index.
    const PhraseMenuModel menu = BuildPhraseMenu(nullptr, &manager_.GroupNames(), &manager_.Phrases());
    ASSERT_EQ(menu.groups.size(), 16u);
    EXPECT_EQ(menu.groups[15].name, "G16");
    EXPECT_EQ(menu.groups[15].items.at(0).command, 35200 + 300);
}

// A phrase is the whole line, however long; the next line stays the next phrase.
TEST_F(PhraseFileTest, LongLineStaysOnePhrase)
{
    // Both long lines end in \r\n, so the comparison also shows that the line end is removed whole
    // and no rest of a line turns up as a phrase of its own.
    Write(";A\n" + std::string(300, 'x') + "\r\nnext\n" + std::string(255, 'y') + "\r\n");
    InitComments();
    EXPECT_EQ(manager_.Phrases(), (Strings{std::string(300, 'x'), "next", std::string(255, 'y')}));
}

// Whatever keeps the file from giving a phrase, the built-in phrases of the mode stand in.
TEST_F(PhraseFileTest, BuiltinPhrasesWhenTheFileGivesNone)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string folder;  // "" for the test's folder
        std::string file;
    } cases[] = {
        {"missing file", [] {}, "", "Comment.txt"},
        {"empty file", [this] { Write(""); }, "", "Comment.txt"},
        {"only blank lines", [this] { Write("\n\r\n\n"); }, "", "Comment.txt"},
        {"one group line", [this] { Write(";Power\n"); }, "", "Comment.txt"},
        {"a folder of that name", [this] { fs::create_directory(dir_ / "Comment.txt"); }, "",
         "Comment.txt"},
        {"no file name", [this] { Write("a\n"); }, "", ""},
        {"no folder", [this] { Write("a\n"); }, "-", "Comment.txt"},
    };
    for (int mode : {CommentModeComments, CommentModeUnits}) {
        for (const Case& c : cases) {
            // Starts each case from an empty folder. Otherwise the missing-file case would find an
            // old file in the second mode, and the directory named Comment.txt could not be
            // created over one.
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            c.prepare();
            CCommentManager m(profile_);
            m.Init(mode, "History", "Comment", c.folder == "-" ? "" : Folder(), c.file);
            // Even the case with the line ;Power ends without names: a group read from the file is
            // dropped once the built-in phrases take over.
            EXPECT_TRUE(m.GroupNames().empty()) << c.name;
            EXPECT_EQ(m.Phrases(), Builtin(mode)) << c.name << " mode " << mode;
        }
    }
    const Strings units = Builtin(CommentModeUnits);
    const Strings comments = Builtin(CommentModeComments);
    // Pins the size and both ends of the built-in lists, because the comparisons above take their
    // expected values from the manager itself.
    ASSERT_EQ(units.size(), 20u);
    ASSERT_EQ(comments.size(), 20u);
    EXPECT_EQ(units.front(), "mV");
    EXPECT_EQ(units.back(), "MPa");
    EXPECT_EQ(comments.front(), "voltage");
    EXPECT_EQ(comments.back(), "equipment");
}

TEST_F(PhraseFileTest, InitTwiceReadsThePhrasesOnce)
{
    // A second Init must replace what the first one read; appending would give \"a\" twice and two
    // unnamed groups.
    Write("a\n");
    InitComments();
    InitComments();
    EXPECT_EQ(manager_.Phrases(), Strings{"a"});
    EXPECT_EQ(manager_.GroupNames(), Strings{""});
}

class HistoryTest : public ::testing::Test {
protected:
    // Numbers have two digits, so Key(3) is Eu03 and matches the keys written out in the tests.
    static std::string Key(int n)
    {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02d", n);
        return std::string("Eu") + digits;
    }
    // Phrases play no part here, so the folder is empty and Init falls back to the built-in units.
    void InitUnits() { manager_.Init(CommentModeUnits, "History", "Eu", "", "Unit.txt"); }

    MemoryProfile profile_;
    CCommentManager manager_{profile_};
};

TEST_F(HistoryTest, LoadSkipsEmptyKeysAndSaveClosesTheGaps)
{
    profile_.WriteString("History", "Eu01", "V");
    profile_.WriteString("History", "Eu03", "mA");
    profile_.WriteString("History", "Eu20", "Pa");
    // Loading stops at key 20, so this entry must not appear in the list.
    profile_.WriteString("History", "Eu21", "beyond");
    InitUnits();
    EXPECT_EQ(manager_.History(), (Strings{"V", "mA", "Pa"}));

    // History() hands out the manager's own list, so the edit is what SaveHistory sees.
    manager_.History().insert(manager_.History().begin() + 1, "");  // an empty entry is listed but not saved
    EXPECT_TRUE(manager_.SaveHistory());
    EXPECT_EQ(profile_.GetString("History", "Eu01", "?"), "V");
    // Numbers are given anew on saving: mA moves from Eu03 to Eu02 and Pa from Eu20 to Eu03.
    EXPECT_EQ(profile_.GetString("History", "Eu02", "?"), "mA");
    EXPECT_EQ(profile_.GetString("History", "Eu03", "?"), "Pa");
    // Unused keys are written as empty text. If Eu20 kept its old Pa, the next load would list
    // that unit twice.
    for (int n = 4; n <= 20; ++n)
        EXPECT_EQ(profile_.GetString("History", Key(n), "?"), "") << n;
}

TEST_F(HistoryTest, AddMovesToTheHeadAndKeepsTwenty)
{
    InitUnits();
    for (int i = 1; i <= 6; ++i)
        manager_.AddHistory("t" + std::to_string(i));  // t6 t5 t4 t3 t2 t1
    manager_.AddHistory("t1");                           // from position 5 to the head
    EXPECT_EQ(manager_.History(), (Strings{"t1", "t6", "t5", "t4", "t3", "t2"}));
    manager_.AddHistory("T1");  // case matters
    EXPECT_EQ(manager_.History().size(), 7u);

    // Seven entries plus these fifteen make 22, two over the limit of 20, so the two oldest fall
    // off the end.
    for (int i = 7; i <= 21; ++i)
        manager_.AddHistory("t" + std::to_string(i));
    ASSERT_EQ(manager_.History().size(), 20u);
    EXPECT_EQ(manager_.History().front(), "t21");
    EXPECT_EQ(manager_.History().back(), "t4");  // t2, then t3 pushed out

    manager_.AddHistory("");  // added like any text
    EXPECT_EQ(manager_.History().front(), "");
    EXPECT_EQ(manager_.History().size(), 20u);
}

TEST_F(HistoryTest, EmptiedHistoryBlanksEveryKey)
{
    for (int n = 1; n <= 20; ++n)
        profile_.WriteString("History", Key(n), "u" + std::to_string(n));
    InitUnits();
    ASSERT_EQ(manager_.History().size(), 20u);
    // An empty list must still reach the profile, or the old twenty entries would come back at the
    // next load.
    manager_.History().clear();
    manager_.SaveHistory();
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(profile_.GetString("History", Key(n), "?"), "") << n;
}

TEST_F(HistoryTest, NoSectionOrPrefixTouchesNothing)
{
    profile_.WriteString("History", "Eu01", "V");
    for (const auto& [section, prefix] : {std::pair<std::string, std::string>{"", "Eu"}, {"History", ""}}) {
        CCommentManager m(profile_);
        // Added before Init so that the list has something to lose: a load refused for want of a
        // section or prefix must leave it alone.
        m.AddHistory("kept");
        // Init still succeeds without a usable history; only LoadHistory and SaveHistory report
        // false.
        EXPECT_TRUE(m.Init(CommentModeUnits, section, prefix, "", ""));
        EXPECT_FALSE(m.LoadHistory());
        EXPECT_EQ(m.History(), Strings{"kept"});
        EXPECT_FALSE(m.SaveHistory());
        EXPECT_EQ(profile_.GetString("History", "Eu01", "?"), "V");
        // Not even a blank value may be written, which comparing texts alone would not tell apart
        // from a missing key.
        EXPECT_FALSE(profile_.HasEntry("History", "Eu02"));
    }
}

}  // namespace
}  // namespace quon
