#pragma once
// The value behind a numeric spin edit: range, resolution, fixed or exponent display, typed texts with
// an SI prefix letter, and the arrow step that changes the digit the caret stands before. The edit box
// is reached through INumSpinEdit, so the arithmetic runs without a window.
#include <string>

namespace quon {

// The edit box the model writes into and reads the caret from.
class INumSpinEdit {
public:
    virtual ~INumSpinEdit() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    // The selection; start == end is the caret position.
    virtual void GetSel(int& start, int& end) const = 0;
    // Selects start..end (equal: puts the caret) and scrolls the caret into view.
    virtual void SetSel(int start, int end) = 0;
};

class NumSpinModel {
public:
    enum Format { FixedFormat = 0, ExponentFormat = 1 };

    // Takes the decimal symbol from the user's locale.
    explicit NumSpinModel(INumSpinEdit& edit);
    NumSpinModel(const NumSpinModel&) = delete;
    NumSpinModel& operator=(const NumSpinModel&) = delete;

    // Clamps the value into the range (a non-zero value keeps at least the resolution's magnitude),
    // shows it and stores what the edit then shows. While blank only the value is stored. With
    // `pushPartners` a lower partner is kept below and an upper partner above the new value.
    void SetValue(double value, bool pushPartners = true);
    // Reads a typed value from the edit (unless blank), sets it and returns the stored value. A text that
    // is not a number as a whole leaves the stored value, which the edit shows again.
    double GetValue();
    // Whether the edit's text is a number as a whole (always while blank), so that GetValue takes it.
    bool HasTypedValue() const;
    // The stored value, without reading the edit.
    double GetStoredValue() const { return m_value; }

    // Equal bounds change nothing; otherwise the smaller is min, and the value is moved into the range.
    void SetRange(double a, double b);
    void GetRange(double& min, double& max) const;
    // Decimals of the fixed display; the resolution becomes 10^-n. The value is not shown again.
    void SetDecimals(int n);
    int GetDecimals() const { return m_decimals; }
    double GetResolution() const { return m_resolution; }
    // 0 fixed display, 1 exponent display; other values are ignored. Shows the value again.
    void SetFormat(int format);
    int GetFormat() const { return m_format; }
    void SetMantissaDigits(int n);
    void SetExponentDigits(int n);

    // The edit shows " ---" and values are stored without display until ClearBlank.
    void SetBlank();
    void ClearBlank();
    bool IsBlank() const { return m_blank; }

    // Partners are other spin edits whose values are kept below (lower) and above (upper) this one.
    void SetLowerPartner(NumSpinModel* partner) { m_lower = partner; }
    void SetUpperPartner(NumSpinModel* partner) { m_upper = partner; }
    void UnlinkLowerPartner() { m_lower = nullptr; }
    void UnlinkUpperPartner() { m_upper = nullptr; }
    // Pushes the partners again from the stored value.
    void PushPartners();

    // Writes the value into the edit and puts the caret at the spinning position.
    void ShowValue(double value);
    std::string FormatValue(double value) const;
    // The whole text as a number with an SI prefix letter (ParseFieldValue); NaN when it is none.
    double ParseValue(const std::string& text) const;

    // One arrow step (up is +1): takes a typed text first, then changes the spinning digit.
    // True when the step changed the value.
    bool Spin(int delta);
    bool SpinFixed(int delta);
    bool SpinExponent(int delta);

    // Fixed display: caret position <-> power of ten of the digit the caret stands before.
    int CaretToPower(int caret) const;
    int PowerToCaret(int power) const;
    // Where the caret goes before a click on the arrows when the edit does not have the focus.
    int SpinningCaret() const;
    // Re-derives the digit power from the current text, as the caret of the current power reads it.
    void NormalizeDigitPower();
    int GetDigitPower() const { return m_digitPower; }

    // Exponent display helpers.
    int GetDisplayedExponent(double value) const;
    double GetMantissaStep(int delta);
    double GetExponentFactor(int delta);
    void AdjustExponentCaret(double current, double next);
    int GetCaretPosition() const { return m_caret; }

private:
    int DecimalIndex(const std::string& text) const;
    void PutCaret(int position);

    INumSpinEdit& m_edit;
    char m_decimalChar;
    double m_value = 0.0;
    double m_min = -100.0;
    double m_max = 100.0;
    int m_decimals = 6;
    double m_resolution = 1e-6;
    int m_format = FixedFormat;
    int m_mantissaDigits = 4;
    int m_exponentDigits = 2;
    bool m_blank = false;
    NumSpinModel* m_lower = nullptr;
    NumSpinModel* m_upper = nullptr;
    std::string m_shownText;
    int m_digitPower = 0;
    int m_caret = 0;
};

}  // namespace quon
