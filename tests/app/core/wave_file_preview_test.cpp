/*
 * Checks the text a file dialog's preview shows for a recording, built from header bytes in memory
 * or read from a file. Head makes a valid header, and the tests vary its tag, model or size to see
 * when the preview is filled and when it stays in its cleared state. The channel lists are tested
 * on their own too, as each turns a string of 0s and 1s into numbers or letters.
 */
#include "app/core/wave_file_preview.h"

#include "support/recording_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace quon {
namespace {

using test::BlockBuilder;
using test::Bytes;

// Two header blocks of a 6121 recording with the cells the preview shows.
Bytes Head(const char* tag, const char* model, const std::string& analog = "1100", const std::string& logic = "0110")
{
    // The tag and model decide whether the header is recognised, so they are parameters; the other
    // cells have fixed values that the first test expects back.
    BlockBuilder first(tag);
    first.Cell(2, model).Cell(4, "MEM").Cell(5, "10s").Cell(6, "10000").Cell(7, "24-05-17").Cell(8, "10:20:30")
        .Cell(11, "1ms").Cell(12, "10us").Cell(29, "Pump run").Cell(34, analog).Cell(39, logic);
    Bytes bytes = first.bytes();
    const BlockBuilder second("HC");
    bytes.insert(bytes.end(), second.bytes().begin(), second.bytes().end());
    return bytes;
}

TEST(WaveFilePreview, ShowsTheCellsOfA6121Header)
{
    // Most cells come back with a space behind them, the title with one before it, and the data
    // count and sampling in brackets as well.
    const WaveFilePreview p = MakeWaveFilePreview(Head("HIRMMS", "6121"), "A0001.MEM");
    EXPECT_EQ(p.caption, "A0001.MEM");
    EXPECT_EQ(p.title, " Pump run");
    EXPECT_EQ(p.machine, "6121 ");
    EXPECT_EQ(p.function, "MEM ");
    EXPECT_EQ(p.shot, "10s ");
    EXPECT_EQ(p.dataCount, "(10000) ");
    EXPECT_EQ(p.timePerDiv, "1ms ");
    EXPECT_EQ(p.sampling, "(10us) ");
    EXPECT_EQ(p.triggerDate, "24-05-17 ");
    EXPECT_EQ(p.triggerTime, "10:20:30 ");
    // The flags "1100" set positions 1 and 2. The string ends before position 17, so the second
    // line stays empty and nothing past its end is read as set.
    EXPECT_EQ(p.analog1, " 1,2");
    EXPECT_EQ(p.analog2, "");
    EXPECT_EQ(p.logic, " B,C");
}

TEST(WaveFilePreview, UnknownHeadersStayCleared)
{
    const WaveFilePreview cleared;
    EXPECT_EQ(cleared.machine, "---");
    EXPECT_EQ(cleared.triggerTime, "---");
    EXPECT_EQ(cleared.analog1, "");
    Bytes shortFile = Head("HW", "6121");
    // Tag and model are ones that are accepted below, so the length alone is the reason for
    // refusal.
    shortFile.resize(1023);
    const struct {
        const char* what;
        Bytes head;
    } cases[] = {
        {"HX tag", Head("HX", "6121")},
        {"other model", Head("HW", "6122")},
        {"model with a suffix", Head("HW", "6121A")},
        {"1023 bytes", shortFile},
        {"100 bytes", Bytes(100, 'H')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeWaveFilePreview(c.head, "x"), cleared) << c.what;
    // The model is compared whole, but several tags are accepted; HIRMMS is covered by the first
    // test.
    for (const char* tag : {"HW", "HIS", "HIM", "HIRM", "HIRMM", "HF"})
        EXPECT_EQ(MakeWaveFilePreview(Head(tag, "6121"), "x").machine, "6121 ") << tag;
}

TEST(WaveFilePreview, SavedChannelLines)
{
    EXPECT_EQ(SavedChannelList("1010000000000000", 1, 16), " 1,3");
    EXPECT_EQ(SavedChannelList("1010000000000000", 17, 32), "");
    // Sixteen zeros put the 1 at position 17, the first of the second line, to catch a boundary
    // that is off by one. The numbers shown count from the start of the string, so it reads 17 and
    // not 1.
    const std::string only17 = "0000000000000000" "1" "000000000000000";
    EXPECT_EQ(SavedChannelList(only17, 1, 16), "");
    EXPECT_EQ(SavedChannelList(only17, 17, 32), " 17");
    EXPECT_EQ(SavedChannelList("1100100000000000", 1, 16), " 1,2,5");
    // Logic flags are shown as letters: positions 2 and 3 give B and C.
    EXPECT_EQ(SavedLogicList("0110"), " B,C");
    EXPECT_EQ(SavedLogicList(""), "");
}

TEST(WaveFilePreview, FilesThatCannotBePreviewed)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quon_preview_test";
    std::filesystem::create_directories(dir);
    const std::string small = (dir / "small.MEM").string(), good = (dir / "good.MEM").string();
    ASSERT_TRUE(test::WriteFile(small, Bytes(100, 'H')));
    ASSERT_TRUE(test::WriteFile(good, Head("HW", "6121")));
    // A folder, a file too short for a header and a missing path end in the same cleared preview,
    // with no error to tell them apart.
    EXPECT_EQ(ReadWaveFilePreview(dir.string(), "folder"), WaveFilePreview{});
    EXPECT_EQ(ReadWaveFilePreview(small, "small.MEM"), WaveFilePreview{});
    EXPECT_EQ(ReadWaveFilePreview((dir / "missing").string(), "missing"), WaveFilePreview{});
    EXPECT_EQ(ReadWaveFilePreview(good, "good.MEM").caption, "good.MEM");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quon
