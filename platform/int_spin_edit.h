#pragma once
// An integer edit with up and down arrows. Unlike QSpinBox it takes any text, so that a dialog can read a
// value outside the range and tell the user; the arrows and arrow keys keep within the range.
#include <QAbstractSpinBox>

#include <cstdint>

namespace quon {

class IMessageSink;

class IntSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit IntSpinEdit(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }
    // The text read as a signed integer; a text that is not one reads as 0.
    int Value() const;
    // Whether the text (blanks around it allowed) is a whole 32-bit integer; `value` gets it when given.
    bool HasNumber(std::int32_t* value = nullptr) const;
    void SetValue(int value);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

    // True when the text is a whole number and `value` lies within minimum..maximum. Otherwise tells the user "Enter a numeric value
    // from %d to %d." (through `messages`, or a message box when none is given), gives this edit the focus
    // with its text selected, and returns false.
    bool CheckRange(int value, int minimum, int maximum, IMessageSink* messages);

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_min = 0;
    int m_max = 100;
};

}  // namespace quon
