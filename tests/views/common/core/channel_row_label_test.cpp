/*
 * Checks the text of one channel row, built from a wave group, a label source and a style number.
 * The fake source returns strings that carry their own indices, so an expected label shows which
 * call supplied each part and with which block, channel, unit or bit. One group with analog, pulse
 * and logic channels serves a table of cases that vary the row, the style and the input flags.
 */
#include "views/common/core/channel_row_label.h"

#include <gtest/gtest.h>

#include <memory>

namespace quon {
namespace {

// Texts that say where they came from, with the blanks the header pads them with.
class FakeLabels : public IChannelLabelSource {
public:
    std::string AnalogComment(int b, int c, bool fallback) const override
    {
        // The "f" shows that the caller allowed a fallback: style 0 gives "cmt0.0f", style 3 gives
        // "cmt0.1". The outer blanks must be gone from the label.
        return " cmt" + std::to_string(b) + "." + std::to_string(c) + (fallback ? "f " : " ");
    }
    std::string AnalogUnit(int, int) const override { return " V "; }
    std::string AnalogSettingText(int, int) const override { return "5V/DIV"; }
    std::string AnalogName(int, int c) const override { return "CH" + std::to_string(c + 1); }
    std::string PulseComment(int, int c) const override { return "p" + std::to_string(c); }
    std::string PulseUnit(int, int) const override { return "c"; }
    std::string PulseSettingText(int, int) const override { return "1k"; }
    std::string PulseName(int, int c) const override { return "P" + std::to_string(c + 1); }
    std::string LogicComment(int, int unit, int bit) const override
    {
        return "  l" + std::to_string(unit) + std::to_string(bit);
    }
    std::string LogicName(int, int unit, int bit) const override
    {
        return std::string("L") + static_cast<char>('A' + unit) + std::to_string(bit + 1);
    }
};

TEST(ChannelRowLabelTest, RowsCountAnalogThenPulseThenLogic)
{
    // Rows 0 to 2 are analog, row 3 is the pulse channel and row 4 the logic channel; -1 and 5 lie
    // outside and give an empty text.
    auto group = std::make_unique<WaveGroup>();
    group->analogCount = 3;
    for (int i = 0; i < 3; ++i) {
        group->analog[static_cast<std::size_t>(i)].channel = i;
        group->analog[static_cast<std::size_t>(i)].graph = i;
    }
    group->pulseCount = 1;
    group->pulse[0].channel = 1;
    group->pulse[0].graph = 1;
    group->logicCount = 1;
    // Channel 6 is 1 * 4 + 2, named "LB3" since letters start at A and bits at 1. Block 1 likewise
    // becomes "M2" in a multi-set file.
    group->logic[0].channel = 6;  // unit 1, bit 2
    group->logic[0].block = 1;
    const FakeLabels labels;
    // Style -1 defers to `remarkType`, so 2 there gives the setting text. The graph prefix also
    // counts from 1: graph 1 reads "G2".
    struct Case {
        const char* name;
        ChannelRowLabelInput input;
        int row, style;
        const char* expected;
    } cases[] = {
        {"comment", {}, 0, 0, "cmt0.0f(CH1)[V]"},
        {"number", {}, 2, 1, "(CH3)[V]"},
        {"setting", {}, 1, 2, "5V/DIV(CH2)[V]"},
        {"full takes the user's comment only", {}, 1, 3, "5V/DIV cmt0.1(CH2)[V]"},
        {"unknown style is the bracket", {}, 0, 7, "(CH1)[V]"},
        {"style -1 is the remark type", {.remarkType = 2}, 0, -1, "5V/DIV(CH1)[V]"},
        {"first pulse row follows three analog rows", {}, 3, 0, "p1(P2)[c]"},
        {"logic row has no unit", {}, 4, 0, "l12(LB3)"},
        {"logic row of a multi-set file", {.multiSet = true}, 4, 1, "(M2:LB3)"},
        {"analog row of a multi-set file", {.multiSet = true}, 2, 1, "(M1:CH3)[V]"},
        {"graph prefix with several graphs", {.graphCount = 4}, 3, 1, "G2 (P2)[c]"},
        {"past the rows", {}, 5, 0, ""},
        {"before the rows", {}, -1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetChannelRowLabel(labels, *group, c.input, c.row, c.style), c.expected);
    }
}

}  // namespace
}  // namespace quon
