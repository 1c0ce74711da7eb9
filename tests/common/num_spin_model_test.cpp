/*
 * Drives NumSpinModel through an in-memory edit and checks the text, the stored value and the
 * caret after each action. A value set by code or typed by the user is rounded, limited to the
 * range and written back to the edit as text. A spin first takes over what was typed, then steps
 * the digit chosen by the caret and moves the caret to that digit's new place. The later tests
 * cover exponent display and partner models that push each other apart.
 */
#include "common/num_spin_model.h"

#include "common/locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace quon {
namespace {

// Stands in for the edit control. SetText drops the selection to 0, so a caret found elsewhere
// after a spin is there because the model set it again after writing the text.
struct FakeEdit : INumSpinEdit {
    std::string text;
    int start = 0;
    int end = 0;

    std::string GetText() const override { return text; }
    void SetText(const std::string& t) override
    {
        text = t;
        start = end = 0;
    }
    void GetSel(int& s, int& e) const override
    {
        s = start;
        e = end;
    }
    void SetSel(int s, int e) override
    {
        start = s;
        end = e;
    }
    // Changes the fields without telling the model, which therefore meets the new text only when
    // it next reads the edit. The caret ends up behind the last character.
    void Type(const std::string& t)
    {
        text = t;
        start = end = static_cast<int>(t.size());
    }
    void Caret(int p) { start = end = p; }
};

// "12.5" written with the given decimal symbol.
std::string With(char decimal, std::string text)
{
    std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

class NumSpinDecimal : public ::testing::TestWithParam<char> {};

TEST_P(NumSpinDecimal, ShowsAndReadsValuesWithTheLocaleSymbol)
{
    const char dp = GetParam();
    ScopedLocale locale(dp);
    struct Case {
        const char* typed;  // null: SetValue(value)
        double value;
        const char* shown;
        double stored;
    };
    // The default range is -100 to 100 and the default resolution 0.000001. A value too small to
    // show is raised to one resolution step with its sign kept, while an exact zero stays zero.
    // Suffixes scale before these limits apply: "-2.5k" is -2500 and ends at -100, "0.25u" is
    // 0.00000025 and ends at 0.000001.
    const Case cases[] = {
        {nullptr, 12.5, "12.500000", 12.5},
        {nullptr, 0.0000004, "0.000001", 1e-6},
        {nullptr, -0.0000004, "-0.000001", -1e-6},
        {nullptr, 0.0, "0.000000", 0.0},
        {nullptr, -0.0, "0.000000", 0.0},
        {nullptr, 250.0, "100.000000", 100.0},
        {nullptr, -1e300, "-100.000000", -100.0},
        {nullptr, std::nan(""), "0.000000", 0.0},  // no number keeps the value
        {nullptr, 1.23456789, "1.234568", 1.234568},
        {"5m", 0, "0.005000", 0.005},
        {"150", 0, "100.000000", 100.0},
        {"-2.5k", 0, "-100.000000", -100.0},
        {"0.25u", 0, "0.000001", 1e-6},
        {"7.125", 0, "7.125000", 7.125},
        {"abc", 0, "0.000000", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : std::to_string(c.value));
        FakeEdit edit;
        NumSpinModel spin(edit);
        if (c.typed) {
            edit.Type(With(dp, c.typed));
            // GetValue has to come before the checks below: it takes the typed text and rewrites
            // the edit in full, so "5m" turns into "0.005000".
            EXPECT_DOUBLE_EQ(spin.GetValue(), c.stored);
        } else {
            spin.SetValue(c.value);
        }
        EXPECT_EQ(edit.text, With(dp, c.shown));
        EXPECT_DOUBLE_EQ(spin.GetStoredValue(), c.stored);
    }
}

// "1.5" typed under a decimal comma was read as 1: a text that is not a number of the locale as a whole
// leaves the value, and the edit shows it again.
TEST_P(NumSpinDecimal, TextThatIsNoWholeNumberKeepsTheValue)
{
    const char dp = GetParam();
    const char other = dp == '.' ? ',' : '.';
    ScopedLocale locale(dp);
    struct Case {
        std::string typed;
        bool taken;
        double stored;
    };
    // A valid start is not enough: "1.5x" is refused as a whole instead of being read as 1.5.
    // Suffixes are case-sensitive, so "4K" is refused although "1.5k" is taken.
    const Case cases[] = {
        {With(dp, "1.5"), true, 1.5},
        {std::string("1") + other + "5", false, 3.0},
        {With(dp, "1.5x"), false, 3.0},
        {"", false, 3.0},
        {With(dp, "1.5k"), true, 100.0},  // 1500, clamped to the range
        {"4K", false, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FakeEdit edit;
        NumSpinModel spin(edit);
        spin.SetValue(3.0);
        edit.Type(c.typed);
        // Ask this before GetValue, which replaces refused text with the stored value. That
        // rewritten text is a valid number again, hence the true result at the end.
        EXPECT_EQ(spin.HasTypedValue(), c.taken);
        EXPECT_DOUBLE_EQ(spin.GetValue(), c.stored);
        EXPECT_EQ(edit.text, spin.FormatValue(c.stored));
        EXPECT_TRUE(spin.HasTypedValue());
    }
}

TEST_P(NumSpinDecimal, TypedTextIsTakenBeforeTheStep)
{
    ScopedLocale locale(GetParam());
    FakeEdit edit;
    NumSpinModel spin(edit);
    spin.SetValue(1);
    // The stored value is still 1 here. A step that started from it would leave the edit near 1
    // instead of at 100.
    edit.Type("150");
    EXPECT_FALSE(spin.Spin(+1));  // clamped to the maximum, so the step itself changes nothing
    EXPECT_EQ(edit.text, With(GetParam(), "100.000000"));
    EXPECT_DOUBLE_EQ(spin.GetStoredValue(), 100.0);
}

// Runs every TEST_P above once per symbol. The plain tests below set no locale and spell their
// expected texts with a point, so they rely on the current locale using one.
INSTANTIATE_TEST_SUITE_P(Symbols, NumSpinDecimal, ::testing::Values('.', ','));

TEST(NumSpinModel, RangeOfEqualBoundsIsIgnoredAndReversedBoundsAreSorted)
{
    FakeEdit edit;
    NumSpinModel spin(edit);
    spin.SetValue(50);
    double lo = 0, hi = 0;

    spin.SetRange(5, 5);
    spin.GetRange(lo, hi);
    EXPECT_EQ(lo, -100.0);
    EXPECT_EQ(hi, 100.0);
    EXPECT_EQ(spin.GetStoredValue(), 50.0);

    spin.SetRange(10, -10);
    spin.GetRange(lo, hi);
    EXPECT_EQ(lo, -10.0);
    EXPECT_EQ(hi, 10.0);
    // A new range applies to the stored value at once: 50 is cut to 10 and the edit rewritten,
    // with no further SetValue.
    EXPECT_EQ(spin.GetStoredValue(), 10.0);
    EXPECT_EQ(edit.text, "10.000000");
}

TEST(NumSpinModel, BlankStoresWithoutShowingAndIgnoresTheEdit)
{
    FakeEdit edit;
    NumSpinModel spin(edit);
    spin.SetValue(12.5);
    spin.SetBlank();
    EXPECT_EQ(edit.text, " ---");
    spin.SetValue(3);
    EXPECT_EQ(edit.text, " ---");
    // While blank, the typed 7 is not read; ClearBlank then writes the stored 3 over it.
    edit.Type("7");
    EXPECT_EQ(spin.GetValue(), 3.0);
    spin.ClearBlank();
    EXPECT_EQ(edit.text, "3.000000");
    EXPECT_EQ(spin.GetValue(), 3.0);
}

TEST(NumSpinModel, FewerDecimalsWidenTheResolution)
{
    FakeEdit edit;
    NumSpinModel spin(edit);
    spin.SetDecimals(2);
    EXPECT_DOUBLE_EQ(spin.GetResolution(), 0.01);
    // Plain rounding to two decimals would give 0.00, but a nonzero value is raised to the
    // resolution, 0.01.
    spin.SetValue(0.004);
    EXPECT_EQ(edit.text, "0.01");
    spin.SetValue(3.14159);
    EXPECT_EQ(edit.text, "3.14");
    EXPECT_DOUBLE_EQ(spin.GetStoredValue(), 3.14);
}

TEST(NumSpinModel, CaretAndDigitPowerMapBothWays)
{
    FakeEdit edit;
    NumSpinModel spin(edit);
    spin.SetValue(-12.5);
    ASSERT_EQ(edit.text, "-12.500000");
    struct Case {
        int caret;
        int power;
    };
    // the sign spins the leading digit, the point the first decimal, the end the last decimal
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 0}, Case{3, -1}, Case{4, -1}, Case{9, -6},
                         Case{10, -6}, Case{40, -6}}) {
        EXPECT_EQ(spin.CaretToPower(c.caret), c.power) << c.caret;
    }
    // The reverse mapping gives the caret just before the digit. Power 5 has no digit in this
    // text, so it falls back to the start.
    for (const Case c : {Case{1, 1}, Case{2, 0}, Case{4, -1}, Case{9, -6}, Case{0, 5}}) {
        EXPECT_EQ(spin.PowerToCaret(c.power), c.caret) << c.power;
    }
}

TEST(NumSpinModel, FixedStepsChangeTheDigitBeforeTheCaret)
{
    struct Case {
        double value;
        int selStart, selEnd;
        int delta;
        const char* shown;
        int caret;
        bool changed;
    };
    // The digit that spins is the one to the right of the caret: caret 1 in "12.500000" stands
    // before the 2, so +1 gives 13.5. Afterwards the caret follows the power of ten, not the
    // index.
    const Case cases[] = {
        {12.5, 1, 1, +1, "13.500000", 1, true},
        {12.5, 3, 3, +1, "12.600000", 3, true},
        {12.5, 2, 2, +1, "12.600000", 3, true},     // on the point: first decimal
        {12.5, 0, 1, -1, "2.500000", 0, true},      // one selected character counts as the caret
        {9.5, 0, 0, +1, "10.500000", 1, true},      // the caret stays before the units digit
        {10.5, 0, 0, -1, "0.500000", 0, true},      // tens digit gone: caret clamps to the start
        {0.5, 0, 0, -1, "-0.500000", 1, true},      // the sign moves the caret along
        {99.5, 0, 0, +1, "100.000000", 1, true},    // clamped; the caret stays before the tens
        {100, 1, 1, +1, "100.000000", 1, false},
        {-100, 1, 1, -1, "-100.000000", 1, false},
        {100, 2, 2, -1, "99.000000", 1, true},
        {0.000001, 8, 8, -1, "0.000000", 7, true},  // end of text: last digit; zero is allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " caret " + std::to_string(c.selStart));
        FakeEdit edit;
        NumSpinModel spin(edit);
        spin.SetValue(c.value);
        // Set the selection only after SetValue, because writing the text resets it to 0.
        edit.start = c.selStart;
        edit.end = c.selEnd;
        EXPECT_EQ(spin.Spin(c.delta), c.changed);
        EXPECT_EQ(edit.text, c.shown);
        EXPECT_EQ(edit.start, c.caret);
        EXPECT_EQ(edit.end, c.caret);
    }
}

TEST(NumSpinModel, WiderSelectionKeepsTheDigitThatSpunLast)
{
    FakeEdit edit;
    NumSpinModel spin(edit);
    spin.SetValue(12.5);
    edit.Caret(3);
    spin.Spin(+1);  // 12.6, spinning the first decimal
    edit.start = 0;
    edit.end = 5;
    // Five selected characters point to no single digit, so the remembered first decimal steps
    // again. Using the selection's start would have added 10 and shown 22.6.
    spin.Spin(+1);
    EXPECT_EQ(edit.text, "12.700000");
    EXPECT_EQ(spin.SpinningCaret(), 3);
}

TEST(NumSpinModel, ExponentDisplayKeepsTheLastExponentDigits)
{
    FakeEdit edit;
    NumSpinModel spin(edit);
    // The default range would cut 1234.5 to 100 before it could be shown.
    spin.SetRange(-1e300, 1e300);
    spin.SetFormat(NumSpinModel::ExponentFormat);
    struct Case {
        int exponentDigits;
        double value;
        const char* shown;
    };
    for (const Case c : {Case{2, 1234.5, "+1.2345E+03"}, Case{3, 1234.5, "+1.2345E+003"},
                         Case{1, 1234.5, "+1.2345E+3"}, Case{2, -0.00012345, "-1.2345E-04"},
                         Case{2, 0.0, "+0.0000E+00"}, Case{3, 5e123, "+5.0000E+123"}}) {
        SCOPED_TRACE(c.shown);
        spin.SetExponentDigits(c.exponentDigits);
        spin.SetValue(c.value);
        EXPECT_EQ(edit.text, c.shown);
    }
}

TEST(NumSpinModel, ExponentStepsChangeMantissaOrExponent)
{
    // "+1.2345E+03": 0 sign, 1 digit, 2 point, 3-6 decimals, 7 "E", 8 exponent sign, 9-10 exponent
    struct Case {
        double value;
        double max;
        int caret;
        int delta;
        const char* shown;
        int caretAfter;
        bool changed;
    };
    // A mantissa step adds the digit's worth: caret 3 in "+1.2345E+03" is 0.1 times 1000, so 100.
    // An exponent step multiplies: caret 9 is the exponent's tens digit, so +1 means a factor of
    // 1e10. An exponent step that would leave the limits is refused, not clamped.
    const Case cases[] = {
        {1234.5, 1e20, 10, +1, "+1.2345E+04", 10, true},
        {1234.5, 1e20, 10, -1, "+1.2345E+02", 10, true},
        {1234.5, 1e20, 9, +1, "+1.2345E+13", 9, true},
        {1234.5, 1e20, 8, +1, "+1.2345E+13", 9, true},   // exponent sign: first exponent digit
        {1234.5, 1e20, 3, +1, "+1.3345E+03", 3, true},   // adds 100
        {1234.5, 1e20, 2, +1, "+1.3345E+03", 3, true},   // point: first decimal
        {1234.5, 1e20, 0, +1, "+2.2345E+03", 1, true},   // sign: leading digit
        {1234.5, 1e20, 7, +1, "+1.2346E+03", 6, true},   // "E": last decimal
        {1234.5, 1e6, 9, +1, "+1.2345E+03", 9, false},   // would leave the range
        {1234.5, 1e20, 9, -1, "+1.2345E+03", 9, false},  // would fall below the resolution
        {9.9, 1e20, 1, +1, "+1.0900E+01", 3, true},      // exponent grew: caret follows the digit
        {9.9999, 1e20, 6, +1, "+1.0000E+01", 6, true},   // ... but never onto the "E"
        {10.5, 1e20, 3, -1, "+9.5000E+00", 1, true},     // exponent shrank
        {0.01, 1e20, 1, -1, "+0.0000E+00", 4, true},     // zero: caret on the digit of 1e-2
        {2.0, 1e20, 1, -2, "+0.0000E+00", 1, true},
        {0.0, 1e20, 4, +1, "+1.0000E-02", 1, true},      // from zero: caret to the leading digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " caret " + std::to_string(c.caret));
        FakeEdit edit;
        NumSpinModel spin(edit);
        spin.SetRange(-c.max, c.max);
        spin.SetFormat(NumSpinModel::ExponentFormat);
        spin.SetValue(c.value);
        edit.Caret(c.caret);
        EXPECT_EQ(spin.Spin(c.delta), c.changed);
        EXPECT_EQ(edit.text, c.shown);
        if (c.changed) {
            // After a refused step only the model's own caret position is checked, not the
            // selection in the edit.
            EXPECT_EQ(edit.start, c.caretAfter);
        }
        EXPECT_EQ(spin.GetCaretPosition(), c.caretAfter);
    }
}

TEST(NumSpinModel, EmptyEditShowsTheStoredValueAgainWithoutStepping)
{
    FakeEdit edit;
    NumSpinModel spin(edit);
    spin.SetValue(4);
    edit.Type("");
    // False here means the text could not be taken: the call just puts the stored 4 back.
    EXPECT_FALSE(spin.Spin(+1));
    EXPECT_EQ(edit.text, "4.000000");
}

TEST(NumSpinModel, PartnersAreKeptBelowAndAbove)
{
    FakeEdit lowEdit, midEdit, highEdit;
    NumSpinModel low(lowEdit), mid(midEdit), high(highEdit);
    low.SetValue(1);
    high.SetValue(2);
    mid.SetLowerPartner(&low);
    mid.SetUpperPartner(&high);

    // The upper partner is pushed to one resolution step above the new value, 5 + 0.000001. The
    // lower one, at 1, is already below 5 and stays.
    mid.SetValue(5);
    EXPECT_EQ(lowEdit.text, "1.000000");
    EXPECT_EQ(highEdit.text, "5.000001");
    // Partners are pushed but never pulled: the lower one drops to -3.000001, while the upper one
    // keeps 5.000001 although the gap has widened.
    mid.SetValue(-3);
    EXPECT_EQ(lowEdit.text, "-3.000001");
    EXPECT_EQ(highEdit.text, "5.000001");

    mid.UnlinkLowerPartner();
    mid.SetValue(-50);
    EXPECT_EQ(lowEdit.text, "-3.000001");
    // Passing false stores the value without moving the partners, so the upper one stays below 9
    // until PushPartners is called.
    mid.SetValue(9, false);
    EXPECT_EQ(highEdit.text, "5.000001");
    mid.PushPartners();
    EXPECT_EQ(highEdit.text, "9.000001");
}

}  // namespace
}  // namespace quon
