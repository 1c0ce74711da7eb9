// The text header of the conversions, on headers loaded from small recordings.
#include <gtest/gtest.h>

#include <memory>

#include "formats/wave_head_info.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

// The path is handed over with the bytes because the first line of the text header repeats it.
// Load does not check the outcome, so tests look at LoadStatus or Joined themselves.
std::unique_ptr<CWaveHeadInfo> Load(const Bytes& bytes, const std::string& path = "/data/A0001.MEM")
{
    auto head = std::make_unique<CWaveHeadInfo>();
    head->Serialize(LoadArchive{bytes, path, nullptr});
    return head;
}

std::string Header(const CWaveHeadInfo& head)
{
    std::string out;
    // EXPECT is used because the fatal ASSERT macros only work in functions that return void.
    EXPECT_TRUE(head.StoreTextHeader(out));
    return out;
}

Recording6121 TwoChannels()
{
    Recording6121 spec;
    spec.title = "T";
    spec.units = {"V", "A"};
    spec.records = {{1, 2}, {3, 4}};
    spec.logic = {0, 0};
    return spec;
}

TEST(ExportHeaderTest, TabSeparatorKeepsTheQuotes)
{
    auto head = Load(Make6121(TwoChannels()).Build());
    ASSERT_TRUE(head->LoadStatus);
    head->ListSeparator = '\t';
    const std::string text = Header(*head);
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // text begins and not merely that it contains the lines.
    EXPECT_EQ(text.rfind("\"T\"\t\"/data/A0001.MEM\"\r\n\"Shot\"\t\"(Data Num)\"\t\"Trig Date\"\t\"Trig Time\"\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\n\"Time[s]\"\t\"CH1[V]\"\t\"CH2[V]\"\t\"LA1\"\t\"LA2\"\t\"LA3\"\t\"LA4\"\r\n"), std::string::npos);
}

TEST(ExportHeaderTest, UnselectedChannelHasNeitherRowNorTitleAndNoMarksNoEventRows)
{
    auto head = Load(Make6121(TwoChannels()).Build());
    ASSERT_TRUE(head->LoadStatus);
    head->AnalogCh[0].Output = 0;
    head->LogicUnit[0].LogicCh[1].Output = 0;
    // Notation 3 titles the first column Point instead of Time[s].
    head->ConvertTimeNotation = 3;
    const std::string text = Header(*head);
    EXPECT_EQ(text.find("\"CH1\""), std::string::npos);
    EXPECT_EQ(text.find("\"LA2\""), std::string::npos);
    EXPECT_EQ(text.find("\"Event\""), std::string::npos);
    // Channel table, its empty line, the (empty) event section's empty line, the titles.
    EXPECT_NE(text.find("\"-\"\r\n\r\n\r\n\"Point\",\"CH2[V]\",\"LA1\",\"LA3\",\"LA4\"\r\n"), std::string::npos) << text;
}

TEST(ExportHeaderTest, EventTimesCountFromTheTrigger)
{
    auto head = Load(Make6121(TwoChannels()).Build());
    head->TriggerPosition = 10;
    head->AddEventMark(12, 0, "after");
    head->AddEventMark(7, 0, "before");
    std::string out;
    EXPECT_TRUE(head->StoreEventList(out));
    // 100 points of 1 ms per division: 10 us a sample.
    EXPECT_EQ(out, "\"Event\",\"Time\",\"Comment\"\r\n1, 0d0h 0m0.00002s,after\r\n2,-0d0h 0m0.00003s,before\r\n");
}

TEST(ExportHeaderTest, JoinedRecordingLeavesThePathOut)
{
    const Recording6121 source = TwoChannels();
    auto head = Load(MakeJoined6121(std::vector<Recording6121>{source}, 4, 2).Build());
    ASSERT_TRUE(head->Joined);
    const std::string text = Header(*head);
    // The path is left empty but its quotes and separator stay, so the line still has two fields.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "\"T\",\"\"");
}

TEST(ExportHeaderTest, FormatsWithoutTextConversionWriteNothing)
{
    CWaveHeadInfo head;
    head.Format = DataFormat3;
    std::string out;
    // The refusal has to come before anything is written, so the string is still empty afterwards.
    EXPECT_FALSE(head.StoreTextHeader(out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace quon::test
