/*
 * Keeps one stored number and the text of an edit in step, in both directions. Typed text goes
 * through ParseValue into SetValue, which clamps it, has ShowValue write it, and stores what the
 * written text reads back as; arrow steps end in SetValue too. The digit that spins is remembered
 * as a power of ten in the fixed display, whose text may grow or shrink, and as a caret position
 * in the exponent display, whose columns stand still.
 */
#include "common/num_spin_model.h"

#include "common/locale.h"
#include "common/number_parse.h"
#include "common/number_text.h"

#include <algorithm>
#include <cmath>

namespace quon {
namespace {

constexpr char kBlankText[] = " ---";

double Pow10(double exponent)
{
    return std::pow(10.0, exponent);
}

}  // namespace

// The symbol is copied here, so a locale set later does not reach an existing model.
NumSpinModel::NumSpinModel(INumSpinEdit& edit) : m_edit(edit), m_decimalChar(GetLocaleDecimalChar()) {}

void NumSpinModel::SetValue(double value, bool pushPartners)
{
    if (std::isnan(value))  // no number: keep the current one
        value = m_value;
    if (value < m_min)
        value = m_min;
    if (value > m_max)
        value = m_max;
    // A non-zero value must not show as zero: with six decimals 1e-9 becomes 1e-6 and -1e-9
    // becomes -1e-6.
    if (value == 0.0)
        value = 0.0;  // never a negative zero, which would show as "-0.000000"
    else if (std::fabs(value) < m_resolution)
        value = std::copysign(m_resolution, value);
    m_value = value;
    if (m_blank)
        return;

    ShowValue(m_value);
    // The stored value is what the edit shows, so that reading it back gives the same value.
    if (const double shown = ParseValue(m_shownText); !std::isnan(shown))
        m_value = shown;
    if (pushPartners)
        PushPartners();
}

// Not a plain read: unless blank, it rewrites the edit, moves the caret and may push the partners.
// Unreadable text parses to NaN, which makes SetValue show the stored value again.
double NumSpinModel::GetValue()
{
    if (!m_blank)
        SetValue(ParseValue(m_edit.GetText()), true);
    return m_value;
}

// Only a partner that has met or crossed this value moves: at 5 with resolution 0.01 a lower
// partner at 5 or more is sent to 4.99. Passing false keeps two models linked to each other from
// pushing back and forth.
void NumSpinModel::PushPartners()
{
    if (m_lower && m_lower->m_value >= m_value)
        m_lower->SetValue(m_value - m_resolution, false);
    if (m_upper && m_upper->m_value <= m_value)
        m_upper->SetValue(m_value + m_resolution, false);
}

void NumSpinModel::SetRange(double a, double b)
{
    if (a == b)
        return;
    m_min = std::min(a, b);
    m_max = std::max(a, b);
    if (m_value < m_min)
        SetValue(m_min, true);
    else if (m_value > m_max)
        SetValue(m_max, true);
}

void NumSpinModel::GetRange(double& min, double& max) const
{
    min = m_min;
    max = m_max;
}

void NumSpinModel::SetDecimals(int n)
{
    m_decimals = std::clamp(n, 0, kMaxDecimals);
    m_resolution = Pow10(-m_decimals);
}

void NumSpinModel::SetFormat(int format)
{
    if (format != FixedFormat && format != ExponentFormat)
        return;
    m_format = format;
    if (!m_blank)
        ShowValue(m_value);
}

void NumSpinModel::SetMantissaDigits(int n)
{
    // The exponent layout needs at least one decimal (sign, digit, point, decimals, "E").
    m_mantissaDigits = std::clamp(n, 1, kMaxDecimals);
}

void NumSpinModel::SetExponentDigits(int n)
{
    // A double's exponent has at most three digits.
    m_exponentDigits = std::clamp(n, 1, 3);
}

void NumSpinModel::SetBlank()
{
    m_blank = true;
    m_edit.SetText(kBlankText);
}

void NumSpinModel::ClearBlank()
{
    // Cleared first, since SetValue shows nothing and pushes no partner while blank.
    m_blank = false;
    SetValue(m_value, true);
}

void NumSpinModel::ShowValue(double value)
{
    m_shownText = FormatValue(value);
    m_edit.SetText(m_shownText);
    PutCaret(SpinningCaret());
}

std::string NumSpinModel::FormatValue(double value) const
{
    char buf[kNumberTextRoom];
    if (m_format == FixedFormat)
        return std::string(buf, WriteFixed(buf, value, m_decimals, false, m_decimalChar));

    // Sign, digit, point and mantissa decimals, then "E", the exponent sign and the last e digits of
    // the exponent written with at least three digits.
    const std::string text(buf, WriteExponent(buf, value, true, m_mantissaDigits, m_decimalChar));
    const std::size_t e = text.find('E');
    if (e == std::string::npos || e + 2 > text.size())
        return text;
    // With two exponent digits "+1.2000E+003" is cut to "+1.2000E+03".
    std::string digits = text.substr(e + 2);
    const std::size_t width = std::max<std::size_t>(3, m_exponentDigits);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return text.substr(0, e) + 'E' + text[e + 1] + digits.substr(digits.size() - m_exponentDigits);
}

double NumSpinModel::ParseValue(const std::string& text) const
{
    double value = 0.0;
    return ParseFieldValue(text, m_decimalChar, value, true) ? value : std::nan("");
}

bool NumSpinModel::HasTypedValue() const
{
    return m_blank || !std::isnan(ParseValue(m_edit.GetText()));
}

bool NumSpinModel::Spin(int delta)
{
    const std::string text = m_edit.GetText();
    if (text.empty()) {
        SetValue(m_value, true);
        return false;
    }
    // Text that differs from what ShowValue last wrote was typed, so it is taken before the step.
    if (text != m_shownText && !m_blank)
        SetValue(ParseValue(text), true);
    if (delta == 0)
        return false;
    if (m_format == FixedFormat)
        return SpinFixed(delta);
    return SpinExponent(delta);
}

// The caret picks the digit: "9.50" with the caret at 0 has power 0, steps up to "10.50", and the
// caret goes to 1, again before the units.
bool NumSpinModel::SpinFixed(int delta)
{
    if ((m_value == m_min && delta < 0) || (m_value == m_max && delta > 0))
        return false;
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    // A wider selection keeps the digit that spun last.
    const int caret = end - start <= 1 ? start : PowerToCaret(m_digitPower);
    m_digitPower = CaretToPower(caret);
    SetValue(m_value + delta * Pow10(m_digitPower), true);
    PutCaret(PowerToCaret(m_digitPower));
    return true;
}

// Either the step is 0 or the factor is 1, depending on whether the caret is in the exponent or
// the mantissa. A result out of range is refused, not clamped as in the fixed display.
bool NumSpinModel::SpinExponent(int delta)
{
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    if (end - start <= 1)
        m_caret = start;
    const double step = GetMantissaStep(delta);
    const double factor = GetExponentFactor(delta);
    const double next = (m_value + step) * factor;
    if (!std::isfinite(next) || next < m_min || next > m_max)
        return false;
    if (next != 0.0 && std::fabs(next) < m_resolution)
        return false;
    // Needs the old value, and must set m_caret before SetValue places the caret.
    if (step != 0.0)
        AdjustExponentCaret(m_value, next);
    SetValue(next, true);
    PutCaret(m_caret);
    return true;
}

int NumSpinModel::DecimalIndex(const std::string& text) const
{
    const std::size_t d = text.find(m_decimalChar);
    return static_cast<int>(d == std::string::npos ? text.size() : d);
}

// In "-12.50" caret 0 moves past the sign and gives 1, the tens; caret 3, at the point, moves on
// to the tenths, -1; the end, 6, counts as the last digit, -2.
int NumSpinModel::CaretToPower(int caret) const
{
    const std::string text = m_edit.GetText();
    const int d = DecimalIndex(text);
    int p = std::max(0, std::min(caret, static_cast<int>(text.size()) - 1));
    if (p == 0 && !text.empty() && text[0] == '-')
        p = 1;
    if (p == d)
        p = d + 1;
    return p < d ? d - p - 1 : d - p;
}

// The way back from CaretToPower: in "12.50" power 0 gives 1 and -1 gives 3. A power above the
// leading digit gives 0.
int NumSpinModel::PowerToCaret(int power) const
{
    const int d = DecimalIndex(m_edit.GetText());
    return power >= 0 ? std::max(d - power - 1, 0) : d - power;
}

int NumSpinModel::SpinningCaret() const
{
    if (m_format == FixedFormat)
        return PowerToCaret(m_digitPower);
    return m_caret;
}

void NumSpinModel::NormalizeDigitPower()
{
    m_digitPower = CaretToPower(PowerToCaret(m_digitPower));
}

void NumSpinModel::PutCaret(int position)
{
    const int length = static_cast<int>(m_edit.GetText().size());
    position = std::clamp(position, 0, length);
    m_edit.SetSel(position, position);
}

// Reads the exponent from formatted text, so that steps fit the digits on display: "+1.2000E-003"
// gives -3.
int NumSpinModel::GetDisplayedExponent(double value) const
{
    char buf[kNumberTextRoom];
    const std::string text(buf, WriteExponent(buf, value, true, m_mantissaDigits, m_decimalChar));
    // As the display shows it: only the last e digits of the exponent count.
    const std::size_t e = text.find('E');
    if (e == std::string::npos || e + 2 > text.size())
        return 0;
    const std::string digits = text.substr(e + 2);
    const std::string shown = digits.size() > static_cast<std::size_t>(m_exponentDigits)
                                  ? digits.substr(digits.size() - m_exponentDigits)
                                  : digits;
    const int x = std::stoi(shown);
    return text[e + 1] == '-' ? -x : x;
}

// Positions count from the sign at 0: with four decimals the digits stand at 1 and 3 to 6, and the
// E at 7. A caret before the sign, point or E moves to a digit. For "+1.2000E+03" caret 3 gives
// 10^2, so a step up makes 1300.
double NumSpinModel::GetMantissaStep(int delta)
{
    const int m = m_mantissaDigits;
    if (m_caret >= m + 4)
        return 0.0;
    if (m_caret <= 1)
        m_caret = 1;
    else if (m_caret == 2)
        m_caret = 3;
    else if (m_caret == m + 3)
        m_caret = m + 2;
    const int x = GetDisplayedExponent(m_value);
    if (m_caret == 1)
        return delta * Pow10(x);
    return delta * Pow10(x - m_caret + 2);
}

// With four decimals and two exponent digits caret 10 gives a factor of 10 on a step up, and caret
// 9 one of 10^10. Only the sign of delta counts.
double NumSpinModel::GetExponentFactor(int delta)
{
    const int m = m_mantissaDigits;
    if (m_caret < m + 4)
        return 1.0;
    if (m_caret == m + 4)
        m_caret = m + 5;
    const int length = static_cast<int>(m_edit.GetText().size());
    m_caret = std::min(m_caret, length - 1);
    const int q = m + 4 + m_exponentDigits - m_caret;
    const double power = Pow10(q);
    return Pow10(delta > 0 ? power : -power);
}

// Keeps the caret on the same power of ten where it can when the exponent changes: 9.9 at caret 3
// steps up to "+1.0000E+01", where the tenths stand at 4.
void NumSpinModel::AdjustExponentCaret(double current, double next)
{
    const int m = m_mantissaDigits;
    if (current == 0.0) {
        m_caret = 1;
        return;
    }
    const int x = GetDisplayedExponent(current);
    // Stepping down from 0.01, x is -2 and the caret goes to 4, the hundredths of zero.
    if (next == 0.0) {
        // Keep the caret on the digit of the same power in "+0.0000E+00" when there is one.
        m_caret = (-m <= x && x < 0) ? 2 - x : 1;
        return;
    }
    const int y = GetDisplayedExponent(next);
    if (y > x) {
        m_caret = m_caret == 1 ? 3 : m_caret + 1;
        if (m_caret == m + 3)
            m_caret = m + 2;
    } else if (y < x) {
        m_caret = m_caret == 3 ? 1 : std::max(m_caret - 1, 1);
    }
}

}  // namespace quon
