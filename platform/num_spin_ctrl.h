#pragma once
// Spin box editor of a floating-point value: fixed or exponent display, typed values with an SI prefix
// letter, and arrows that change the digit before the caret. The arithmetic lives in NumSpinModel.
#include "common/num_spin_model.h"

#include <QAbstractSpinBox>

namespace quon {

class CNumSpinCtrl : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit CNumSpinCtrl(QWidget* parent = nullptr);
    ~CNumSpinCtrl() override;

    // The edit box (the spin's buddy).
    QLineEdit* GetEdit() const { return lineEdit(); }
    NumSpinModel& Model() { return m_model; }
    const NumSpinModel& Model() const { return m_model; }

    void SetValue(double value, bool pushPartners = true) { m_model.SetValue(value, pushPartners); }
    double GetValue() { return m_model.GetValue(); }
    void SetRange(double a, double b) { m_model.SetRange(a, b); }
    void SetDecimals(int n) { m_model.SetDecimals(n); }
    void SetFormat(int format) { m_model.SetFormat(format); }
    void SetBlank() { m_model.SetBlank(); }
    void ClearBlank() { m_model.ClearBlank(); }

    // 0 stops ValueSpun; any other value lets it be emitted.
    void SetNotifyMessage(int message) { m_notifyMessage = message; }
    int GetNotifyMessage() const { return m_notifyMessage; }

    // Spin edits whose values are kept below and above this one (null unlinks).
    void SetLowerPartner(CNumSpinCtrl* partner);
    void SetUpperPartner(CNumSpinCtrl* partner);

    void stepBy(int steps) override;
    // Wide enough for the range's bounds as the display writes them.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Emitted at once when an arrow step changed the value (not when typing did).
    void ValueSpun();

protected:
    StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Edit : public INumSpinEdit {
    public:
        explicit Edit(CNumSpinCtrl& owner) : m_owner(owner) {}
        std::string GetText() const override;
        void SetText(const std::string& text) override;
        void GetSel(int& start, int& end) const override;
        void SetSel(int start, int end) override;

    private:
        CNumSpinCtrl& m_owner;
    };

    void LinkPartner(CNumSpinCtrl* partner, QMetaObject::Connection& link, bool lower);

    Edit m_edit;
    NumSpinModel m_model;
    int m_notifyMessage = 0x500;
    // The focus came with the mouse press now being handled, so the caret was not placed by the user.
    bool m_focusFromPress = false;
    QMetaObject::Connection m_lowerLink;
    QMetaObject::Connection m_upperLink;
};

}  // namespace quon
