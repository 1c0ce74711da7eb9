/*
 * Checks the texts printed for numbers, channel scales, positions and trigger times. The first
 * tests call the plain number formatters directly; the others go through a CPrtGraphCore that a
 * fixture binds to a wave header and a fake view, so changing either one changes the text. The
 * last test uses a core that was never bound.
 */
#include "print/core/print_value_texts.h"

#include "formats/wave_head_info.h"
#include "print/core/prt_graph_core.h"
#include "tests/print/core/fake_print_view.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

using test::FakePrintView;

TEST(PrintValueTexts, SiValues)
{
    // Values are rounded to five significant digits and trailing zeros are dropped, so 1234567
    // becomes 1.2346M. The prefixes end at a and E; beyond them the number itself shrinks or
    // grows, as in 0.01a and 5000E.
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {0.0123, "12.3m"},
        {2, "2"},
        {-0.5, "-500m"},
        {1234567, "1.2346M"},
        // The mantissa rounds to 1000 and moves on to the next prefix.
        {999.99999999996, "1k"},
        {1e-20, "0.01a"},
        {5e21, "5000E"},
        {123.456789, "123.46"},
        {1.5, "1.5"},
        {0, "0"},
        {-0.0000015, "-1.5u"},
        {45.6789, "45.679"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FormatSiValue(r.value, '.'), r.text) << r.value;
    EXPECT_EQ(FormatSiValue(0.0025, ','), "2,5m");
}

TEST(PrintValueTexts, TrimmedAndExponentForms)
{
    // The trimmed form never switches to an exponent in these rows, even for 0.00001. The exponent
    // form has a sign, four decimals and at least two exponent digits, growing to three for 1e100.
    const struct {
        double value;
        const char* trimmed;
        const char* exponent;
    } rows[] = {
        {2.50, "2.5", "+2.5000E+00"},
        {100, "100", "+1.0000E+02"},
        {0, "0", "+0.0000E+00"},
        {1234.5, "1234.5", "+1.2345E+03"},
        {0.00001, "0.00001", "+1.0000E-05"},
        {1e100, nullptr, "+1.0000E+100"},
        {-0.000123456, "-0.000123456", "-1.2346E-04"},
    };
    for (const auto& r : rows) {
        // A null marks a value whose trimmed form is not checked.
        if (r.trimmed) {
            EXPECT_EQ(FormatTrimmed(r.value, '.'), r.trimmed) << r.value;
        }
        EXPECT_EQ(FormatExpValue(r.value, '.'), r.exponent) << r.value;
    }
    EXPECT_EQ(FormatTrimmed(2.5, ','), "2,5");
    EXPECT_EQ(FormatExpValue(1234.5, ','), "+1,2345E+03");
}

class PrintedChannelTexts : public ::testing::Test {
protected:
    void SetUp() override { core.Bind(&header, &view); }
    void Display(int ch, double zoom, double position)
    {
        // Analog and pulse get the same record, so one row can test both sets of formatters.
        PrintChannelDisplay d;
        d.zoom = zoom;
        d.position = position;
        view.analog[ch] = d;
        view.pulse[ch] = d;
    }

    // The core works on these two objects through the pointers given to Bind, so edits made after
    // SetUp take effect. Declared last, it is destroyed before them.
    CWaveHeadInfo header;
    FakePrintView view;
    CPrtGraphCore core;
};

TEST_F(PrintedChannelTexts, MagnificationAndPosition)
{
    // A zoom below 1 is printed as its inverse: 0.4 gives 1/2.5. The percentage is 50 + 50 *
    // position, so 0.5 gives 75%. A wide grid multiplies both zoom and offset by 1.2: 0.5 becomes
    // 0.6, printed as 1/1.666666667, and position 0.5 gives 50 + 30 = 80%.
    const struct {
        double zoom;
        double position;
        bool wide;
        const char* magnification;
        const char* percent;
    } rows[] = {
        {0.4, 0.0, false, "x1/2.5", "50%"},
        {5, 0.5, false, "x5", "75%"},
        {1, -1, false, "x1", "0%"},
        {1, 0.0, true, "x1.2", "50%"},
        {0.5, 0.5, true, "x1/1.666666667", "80%"},
    };
    for (const auto& r : rows) {
        Display(0, r.zoom, r.position);
        header.WideGrid = r.wide ? 1 : 0;
        EXPECT_EQ(FormatAnalogMagnification(core, 0, 1.0), r.magnification) << r.zoom;
        EXPECT_EQ(FormatPulseMagnification(core, 0, 1.0), r.magnification) << r.zoom;
        EXPECT_EQ(FormatAnalogPosition(core, 0), r.percent) << r.position;
        EXPECT_EQ(FormatPulsePosition(core, 0), r.percent) << r.position;
    }
    // The reference factor divides the zoom.
    Display(0, 4, 0);
    header.WideGrid = 0;
    EXPECT_EQ(FormatAnalogMagnification(core, 0, 2.0), "x2");
}

TEST_F(PrintedChannelTexts, AChannelWithoutADisplayRecordPrintsTheDefaults)
{
    EXPECT_EQ(FormatAnalogMagnification(core, 3, 1.0), "x1");
    EXPECT_EQ(FormatAnalogPosition(core, 3), "50%");
    EXPECT_EQ(FormatPulsePosition(core, 3), "50%");
}

TEST_F(PrintedChannelTexts, FullScaleAndEdgeValues)
{
    // Full scale is upper minus lower edge, 1 - (-1) = 2, with the unit attached; the edge texts
    // carry no unit.
    header.AnalogCh[0].ScalingOn = 1;
    header.AnalogCh[0].ScalingRatio = 1.0;
    header.AnalogCh[0].ScalingUnit = "V";
    EXPECT_EQ(GetAnalogUnit(core, 0), "V");
    EXPECT_EQ(FormatAnalogFullScale(core, 0, -1.0, 1.0), "2V");
    EXPECT_EQ(FormatAnalogLowerValue(core, 0, -1.0, 1.0), "-1");
    EXPECT_EQ(FormatAnalogUpperValue(core, 0, -0.005, 0.005), "5m");
    // The switch value 2 prints the edges in exponent form.
    header.AnalogCh[0].ScalingOn = 2;
    EXPECT_EQ(FormatAnalogUpperValue(core, 0, -1.0, 1.0), "+1.0000E+00");
    EXPECT_EQ(FormatAnalogLowerValue(core, 0, -1250.0, 1.0), "-1.2500E+03");
}

TEST_F(PrintedChannelTexts, TriggerDateAndTime)
{
    // All six parts differ, so swapped fields would show, and each single digit must be padded
    // with a zero.
    header.TriggerDateTime = DateTime::FromParts(2021, 3, 4, 5, 6, 7);
    EXPECT_EQ(FormatTriggerDate(core), "2021-03-04");
    EXPECT_EQ(FormatTriggerTime(core), "05:06:07");
}

TEST(PrintValueTextsWithoutAJob, HaveNoDocumentOrHeaderTexts)
{
    // Without a header or view, the formatters must return empty texts or the neutral x1 instead
    // of following a pointer that was never set.
    CPrtGraphCore core;
    EXPECT_EQ(GetDocumentTitle(core), "");
    EXPECT_EQ(FormatTriggerDate(core), "");
    EXPECT_EQ(GetAnalogUnit(core, 0), "");
    EXPECT_EQ(FormatAnalogMagnification(core, 0, 1.0), "x1");
}

}  // namespace
}  // namespace quon
