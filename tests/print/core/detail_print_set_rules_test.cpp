// What the detail print settings window stores for its gauge and XY grid choices, and reads back.
#include "print/core/detail_print_set_rules.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(DetailPrintSetRules, GaugeTypesStoreTheirFlagsAndReadBack)
{
    struct Case {
        int type;
        bool zeroPos, tip;
        int bits;  // 0x100 / 0x200 of the value, X and Y gauge flags
    };
    const Case cases[] = {{GaugeTypeUpperLower, false, false, 0x200},
                          {GaugeTypeDetail, false, false, 0x100},
                          {GaugeTypeZero, true, false, 0x200},
                          {GaugeTypeZeroTip, true, true, 0x200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PrintSettings s;
        s.vGaugeFlag = s.xGaugeFlag = s.yGaugeFlag = 0x300 | 0x8;  // both bits set, and one the type keeps
        s.addTipGauge = !c.tip;
        ApplyGaugeType(c.type, s);
        EXPECT_EQ(s.zeroPosComment, c.zeroPos);
        if (c.zeroPos) {
            EXPECT_EQ(s.addTipGauge, c.tip);
        }
        for (const int flags : {s.vGaugeFlag, s.xGaugeFlag, s.yGaugeFlag})
            EXPECT_EQ(flags, c.bits | 0x8);
        EXPECT_EQ(s.tGaugeFlag, PrintSettings{}.tGaugeFlag);
        EXPECT_EQ(GaugeTypeOf(s), c.type);
    }
}

TEST(DetailPrintSetRules, XyGridTypesAndFormatsReadBack)
{
    const PrintSettings s;
    for (const auto& [type, flag] : {std::pair{GridTypeOff, 0x441}, {GridTypeStandard, 0x221}, {GridTypeDetail, 0x10221}}) {
        EXPECT_EQ(XyGridFlagOfType(type, s), flag);
        EXPECT_EQ(XyGridTypeOfFlag(flag), type);
    }
    // A time-axis-only grid in an XY print shows DEFAULT.
    EXPECT_EQ(XyGridTypeOfFlag(0x421), GridTypeStandard);
    // XY layouts other than 9-11 show XY1.
    EXPECT_EQ(XyFormatIndexOfTemplate(3), 0);
    EXPECT_EQ(TemplateOfXyFormatIndex(XyFormatIndexOfTemplate(11)), 11);
}

}  // namespace
}  // namespace quon
