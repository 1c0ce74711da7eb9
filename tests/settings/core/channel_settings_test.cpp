// The channel settings' model: the scaling rules, the mode of a stored switch and method, the tabs of
// eight lines, the write-back into the header model and the kept Variable limits of the views.
#include "settings/core/channel_settings.h"

#include "formats/wave_head_info.h"
#include "ports/variable_limits.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace quon {
namespace {

// Each case starts from a hand-filled row, applies one of the two rules and checks all four
// results, so a rule that also disturbs a number it should keep shows up by the case's name.
TEST(ScalingRules, KeepTheSixNumbersConsistent)
{
    struct Case {
        const char* name;
        ChannelSettingRow in;
        bool twoPoint;
        double ratio, offset, scaleP1, scaleP2;
    };
    // The arguments run ratio, offset, both input points, both scaled points. The order matters
    // when adding a case, because all six are plain doubles and a swap still compiles.
    auto row = [](double r, double o, double p1, double p2, double s1, double s2) {
        ChannelSettingRow x;
        x.ratio = r, x.offset = o, x.voltP1 = p1, x.voltP2 = p2, x.scaleP1 = s1, x.scaleP2 = s2;
        return x;
    };
    // Two points give ratio = (s2 - s1) / (p2 - p1) and offset = s1 - ratio x p1. For the negative
    // slope that is (0 - 4) / (1 - -1) = -2 and 4 - (-2 x -1) = 2. Equal input points have no
    // slope, so ratio and offset become 0 and the scaled points stay 7 and 9. The ratio rule goes
    // the other way: 10 x 0 + 5 = 5 and 10 x 10 + 5 = 105.
    const Case cases[] = {
        {"equal input points", row(3, 4, 1, 1, 7, 9), true, 0, 0, 7, 9},
        {"two points", row(0, 0, 0, 10, 0, 100), true, 10, 0, 0, 100},
        {"offset after two points", row(10, 5, 0, 10, 0, 100), false, 10, 5, 5, 105},
        {"negative slope", row(0, 0, -1, 1, 4, 0), true, -2, 2, 4, 0},
    };
    for (const Case& c : cases) {
        ChannelSettingRow r = c.in;
        if (c.twoPoint)
            ApplyTwoPointRule(r);
        else
            ApplyRatioRule(r);
        EXPECT_DOUBLE_EQ(r.ratio, c.ratio) << c.name;
        EXPECT_DOUBLE_EQ(r.offset, c.offset) << c.name;
        EXPECT_DOUBLE_EQ(r.scaleP1, c.scaleP1) << c.name;
        EXPECT_DOUBLE_EQ(r.scaleP2, c.scaleP2) << c.name;
    }
}

TEST(ScalingRules, ResetGivesTheDefaultsAndTheNaturalUnit)
{
    ChannelSettingRow r;
    r.scalingMode = ScalingModePoint;
    r.unit = "rpm";
    ResetScaling(r, "V");
    EXPECT_EQ(std::make_pair(r.ratio, r.offset), std::make_pair(1.0, 0.0));
    EXPECT_EQ(std::make_pair(r.voltP1, r.voltP2), std::make_pair(0.5, -0.5));
    // With ratio 1 and offset 0 the scaled points must equal the input points, so the six numbers
    // agree after a reset too.
    EXPECT_EQ(std::make_pair(r.scaleP1, r.scaleP2), std::make_pair(0.5, -0.5));
    EXPECT_EQ(r.unit, "V");
    EXPECT_EQ(r.scalingMode, ScalingModePoint);  // the combo is left alone
}

TEST(ScalingRules, ModeOfSwitchAndMethod)
{
    // Columns are switch, method and expected mode. A switch of 0 gives 0 whatever the method; any
    // other switch counts as on, as 5 does. With the switch on, method 0 gives 1, method 1 gives
    // 2, and a method outside these, such as 2 or -1, falls back to 0.
    const int cases[][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 2}, {1, 2, 0}, {1, -1, 0}, {5, 1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(ScalingModeOf(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

// A view's Variable limits, both variants, by kind and channel.
class FakeLimitsView final : public IVariableLimits {
public:
    std::map<std::tuple<int, int, int>, double> upper, lower;
    double GetVariableUpper(int k, int c, std::uint8_t v) const override { return Get(upper, k, c, v); }
    double GetVariableLower(int k, int c, std::uint8_t v) const override { return Get(lower, k, c, v); }
    void SetVariableUpper(int k, int c, double value, std::uint8_t v) override { upper[{k, c, v}] = value; }
    void SetVariableLower(int k, int c, double value, std::uint8_t v) override { lower[{k, c, v}] = value; }

private:
    // A limit that was not set reads as 0.0 and the lookup adds no entry, which lets the getters
    // stay const.
    static double Get(const std::map<std::tuple<int, int, int>, double>& m, int k, int c, int v)
    {
        auto it = m.find({k, c, v});
        return it == m.end() ? 0.0 : it->second;
    }
};

class ChannelSettingsModelTest : public ::testing::Test {
protected:
    // Channel numbers count from 0 while labels count from 1, so channel 9 is CH10. Channels 1 to
    // 3 lie in the first eight and 9 in the second, which gives two tabs. Kind must be non-zero as
    // well as Saved for a channel to make a tab.
    ChannelSettingsModelTest()
    {
        head_.Format = DataFormat1;
        head_.AnalogChannelCount = 20;
        for (int ch : {1, 2, 3, 9}) {
            head_.Analog(ch)->Saved = 1;
            head_.Analog(ch)->Kind = 1;
        }
    }
    // The model works on this header itself, so tests set it up before LoadRows and read the
    // results back from it after ApplyRows.
    CWaveHeadInfo head_;
};

TEST_F(ChannelSettingsModelTest, TabsOfEightNameTheirFirstAndLastPresentChannel)
{
    ChannelSettingsModel model(head_);
    model.LoadRows();
    const auto tabs = model.BuildTabs();
    // Twenty channels span three blocks of eight, but 16 to 19 hold no present channel and so make
    // no tab.
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].text, "CH2 - CH4");
    EXPECT_EQ(tabs[0].Param(), 0);
    EXPECT_EQ(tabs[1].text, "CH10 - CH10");
    // The tab's first channel sits in the upper 16 bits, here 8, the start of the block and not
    // the first present channel, 9.
    EXPECT_EQ(tabs[1].Param(), 8 << 16);
    const ChannelSettingLine blank = model.LineOf(tabs[0], 0);
    EXPECT_EQ(blank.label, "");
    EXPECT_FALSE(blank.scalingAvailable || blank.commentEditable || blank.unitEditable);
    const ChannelSettingLine line = model.LineOf(tabs[0], 1);
    EXPECT_EQ(line.label, "CH2");
    EXPECT_TRUE(line.scalingAvailable && line.commentEditable && line.unitEditable);
}

TEST_F(ChannelSettingsModelTest, PresentChannelWithoutTypeCodeMakesNoTab)
{
    // Channel 9 was the sole present channel of the second block, so that tab goes and the first
    // one remains.
    head_.Analog(9)->Kind = 0;
    ChannelSettingsModel model(head_);
    EXPECT_EQ(model.BuildTabs().size(), 1u);
}

TEST_F(ChannelSettingsModelTest, LogicChannelOfUnitFiveInFormat14HasNoCommentEdit)
{
    head_.Format = DataFormat14;
    // Without analog channels the fixture's own tabs disappear and the logic tab is the only one.
    head_.AnalogChannelCount = 0;
    head_.LogicChannelCount = 24;
    head_.Logic(5)->Saved = 1;
    head_.Logic(5)->LogicCh[1].DisplayOn = 1;
    ChannelSettingsModel model(head_);
    model.LoadRows();
    const auto tabs = model.BuildTabs();
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].kind, 1);
    // Channel 21 falls in the block 16 to 23, so its line is 21 - 16 = 5.
    EXPECT_EQ(tabs[0].firstChannel, 16);
    const ChannelSettingLine line = model.LineOf(tabs[0], 5);  // channel 21: unit 5, bit 1
    EXPECT_EQ(line.label, head_.GetLogicChannelName(0, 5, 1, 0));
    EXPECT_FALSE(line.label.empty());
    EXPECT_FALSE(line.commentEditable || line.scalingAvailable || line.unitEditable);
}

TEST_F(ChannelSettingsModelTest, ApplyStoresSwitchMethodAndKeepsTheViewsOnTheSameSignal)
{
    head_.Pulse(0)->Saved = 1;
    head_.Pulse(0)->ScalingOn = 0;
    head_.Analog(2)->ScalingOn = 3;  // a non-zero switch is kept
    ChannelSettingsModel model(head_);
    model.LoadRows();
    auto& a1 = model.Analog()[1];
    a1.scalingMode = ScalingModeRatio;
    a1.ratio = 2, a1.offset = 1, a1.unit = "kV", a1.comment = "c";
    // Only rows flagged as changed are written back; row 3 below gets a new comment without the
    // flag, and its header comment must stay empty.
    a1.changed = 1;
    auto& a2 = model.Analog()[2];
    a2.scalingMode = ScalingModePoint;
    a2.changed = 1;
    auto& p0 = model.Pulse()[0];
    p0.scalingMode = ScalingModePoint;
    p0.changed = 1;
    model.Analog()[3].comment = "not changed";

    FakeLimitsView view;
    view.SetVariableUpper(0, 1, 1.0, 0);
    view.SetVariableLower(0, 1, -1.0, 0);
    view.SetVariableUpper(0, 3, 5.0, 0);
    IVariableLimits* views[] = {&view};
    model.ApplyRows(views);

    EXPECT_EQ(head_.Analog(1)->ScalingOn, 1);
    EXPECT_EQ(head_.Analog(1)->TwoPoint, 0);
    EXPECT_EQ(head_.Analog(1)->ScalingUnit, "kV");
    EXPECT_EQ(head_.GetChannelComment(0, 1, false), "c");
    // Switching on writes 1 only over a zero switch: the 3 survives here, while the pulse
    // channel's 0 becomes 1.
    EXPECT_EQ(head_.Analog(2)->ScalingOn, 3);
    EXPECT_EQ(head_.Analog(2)->TwoPoint, 1);
    EXPECT_EQ(head_.GetChannelComment(0, 3, false), "");
    EXPECT_EQ(head_.Pulse(0)->ScalingOn, 1);
    // A pulse channel has two method fields, and the row's single mode sets both.
    EXPECT_EQ(head_.Pulse(0)->TwoPointCount, 1);
    EXPECT_EQ(head_.Pulse(0)->TwoPointRevolution, 1);
    // -1..1 V shown in the new unit: R x V + O.
    EXPECT_DOUBLE_EQ(view.GetVariableLower(0, 1, 0), -1.0);
    // With ratio 2 and offset 1, the upper limit is 2 x 1 + 1 = 3, and the lower is 2 x -1 + 1 =
    // -1, the same number as before.
    EXPECT_DOUBLE_EQ(view.GetVariableUpper(0, 1, 0), 3.0);
    EXPECT_DOUBLE_EQ(view.GetVariableUpper(0, 3, 0), 5.0);  // unchanged channel, same limits
}

TEST_F(ChannelSettingsModelTest, ZeroRatioGivesZeroInputLimits)
{
    head_.Analog(1)->ScalingOn = 1;
    head_.Analog(1)->ScalingRatio = 0.0;
    ChannelSettingsModel model(head_);
    model.LoadRows();
    FakeLimitsView view;
    view.SetVariableUpper(0, 1, 4.0, 0);
    IVariableLimits* views[] = {&view};
    model.KeepViewRanges(views, true);
    // Turning a shown limit into an input value means dividing by the ratio, which has no finite
    // result for 0. The limit of 4 set in variant 0 is therefore expected as exactly 0 in variant
    // 1.
    EXPECT_EQ(view.GetVariableUpper(0, 1, 1), 0.0);
}

}  // namespace
}  // namespace quon
