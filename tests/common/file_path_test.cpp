#include "common/file_path.h"

#include <gtest/gtest.h>

#include "support/scoped_switch.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace quon {
namespace {

struct PathCase {
    const char* path;
    const char* folder;
    const char* fileName;
    const char* title;
    const char* extension;
    const char* changedToCsv;
    const char* inserted;  // "_1" before the extension
};

TEST(FilePath, SplitAndRebuild)
{
    const PathCase cases[] = {
        {"C:/DATA/REC01.MEM", "C:/DATA", "REC01.MEM", "REC01", "MEM", "C:/DATA/REC01.CSV", "C:/DATA/REC01_1.MEM"},
        {"REC01.MEM", "", "", "REC01", "MEM", "REC01.CSV", "REC01_1.MEM"},
        // A dotted folder and a name without extension: the folder's dot is no extension.
        {"C:/DATA.OLD/REC01", "C:/DATA.OLD", "REC01", "REC01", "", "C:/DATA.OLD/REC01.CSV", "C:/DATA.OLD/REC01_1"},
        {"/home/u/DATA/", "/home/u/DATA", "", "", "", "/home/u/DATA/.CSV", "/home/u/DATA/_1"},
        {"/a/b.c/d.tar.gz", "/a/b.c", "d.tar.gz", "d.tar", "gz", "/a/b.c/d.tar.CSV", "/a/b.c/d.tar_1.gz"},
        {"", "", "", "", "", ".CSV", "_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetPathFolder(c.path), c.folder);
        EXPECT_EQ(GetPathFileName(c.path), c.fileName);
        EXPECT_EQ(GetPathFileTitle(c.path), c.title);
        EXPECT_EQ(GetPathExtension(c.path), c.extension);
        EXPECT_EQ(ChangePathExtension(c.path, "CSV"), c.changedToCsv);
        EXPECT_EQ(InsertBeforeExtension(c.path, "_1"), c.inserted);
    }
}

TEST(FilePath, BackslashIsAnOrdinaryCharacter)
{
    EXPECT_EQ(GetPathFileName("dir/a\\b.MEM"), "a\\b.MEM");
    EXPECT_EQ(GetPathFolder("C:\\DATA\\REC01.MEM"), "");
}

// The folder a file lies in, as the system takes it: a name in the root lies in "/", a bare name in ".".
TEST(FilePath, FolderHoldingNamesTheRootAndTheCurrentFolder)
{
    for (const auto& [path, folder] : {std::pair{"/a.MEM", "/"}, {"a.MEM", "."}, {"/d/a.MEM", "/d"}, {"d/e/a", "d/e"}})
        EXPECT_EQ(FolderHolding(path), folder) << path;
}

// Names cut to fit a folder end between characters, never inside one.
TEST(FilePath, CutFileNameKeepsWholeCharacters)
{
    struct Case {
        const char* name;
        std::size_t room;
        const char* cut;
    };
    const Case cases[] = {
        {"abc", 2, "ab"}, {"abc", 3, "abc"}, {"abc", 9, "abc"}, {"abc", 0, ""}, {"", 4, ""},
        {"a\xC3\xA9", 2, "a"}, {"a\xC3\xA9", 3, "a\xC3\xA9"}, {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutFileName(c.name, c.room), c.cut) << c.name << " " << c.room;
}

// A name of the program's own beside a file: whole where it fits, else cut with its hash before the kept
// suffix; a folder that states more than NAME_MAX (as vfat does) also gets the name cut to NAME_MAX.
TEST(FilePath, NamesThatFitKeepTheSuffixAndTellLongNamesApart)
{
    const std::string folder = "/no-such-folder-for-names/";
    const std::string fits = folder + "A0001_MEM.HPS";
    EXPECT_EQ(NamesThatFit(fits, 4), std::vector<std::string>{fits});

    const std::string longA = folder + std::string(252, 'a') + "_MEM.HPS";
    const std::string longB = folder + std::string(251, 'a') + "b_MEM.HPS";
    const std::vector<std::string> a = NamesThatFit(longA, 4);
    const std::vector<std::string> b = NamesThatFit(longB, 4);
    ASSERT_EQ(a.size(), 1u);
    const std::string nameA = std::filesystem::path(a.front()).filename().string();
    EXPECT_EQ(nameA.size(), std::size_t{NAME_MAX});
    EXPECT_TRUE(a.front().starts_with(folder + std::string(100, 'a')));
    EXPECT_TRUE(nameA.ends_with(".HPS"));
    EXPECT_NE(nameA.find('~'), std::string::npos);
    EXPECT_NE(a, b);
    EXPECT_EQ(NamesThatFit(longA, 4), a);

    const test::ScopedSwitch<std::size_t> vfat(SetStatedNameLimitForTests, 1530);
    EXPECT_EQ(NamesThatFit(longA, 4), (std::vector<std::string>{longA, a.front()}));
}

TEST(FilePath, IsNumericText)
{
    for (const char* yes : {"12", "-3", "+0.5", "7abc"})
        EXPECT_TRUE(IsNumericText(yes)) << yes;
    for (const char* no : {"-", "-x", ".5", "", "+", " 1", "a1"})
        EXPECT_FALSE(IsNumericText(no)) << no;
}

TEST(FilePath, FileChecks)
{
    const auto dir = std::filesystem::temp_directory_path() / ("quon_path_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "REC01.MEM").string();
    std::ofstream(file) << "x";

    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(dir.string()));
    EXPECT_FALSE(FileExists((dir / "REC02.MEM").string()));
    EXPECT_FALSE(FileExists(""));

    EXPECT_TRUE(MatchingFileExists((dir / "*.MEM").string()));
    EXPECT_TRUE(MatchingFileExists((dir / "REC0?.MEM").string()));
    EXPECT_FALSE(MatchingFileExists((dir / "*.CSV").string()));
    EXPECT_TRUE(MatchingFileExists(file));
    std::filesystem::remove_all(dir);
}

TEST(FilePath, ProgramFolderHoldsThisTest)
{
    const std::string folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(FileExists(folder + "test_common"));
}

}  // namespace
}  // namespace quon
