/*
 * Clicks the arrows of a spin edit in a shown, active window and checks its text, caret and change
 * signals. The caret picks what an arrow changes: as a rule the digit just after it, and the caret
 * stands before that digit again once the step is done. A test therefore places the caret with
 * ClickBefore, then calls ClickArrow, and reads the result from the line edit. The partner test
 * needs no window, since it only sets values.
 */
#include "platform/num_spin_ctrl.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace quon {
namespace {

// The style option is protected in the base; ClickArrow needs it to ask the style where the arrows
// lie.
class Spin : public CNumSpinCtrl {
public:
    using CNumSpinCtrl::initStyleOption;
};

// A window with the spin edit and a second field that can take the focus.
struct Window {
    QWidget top;
    // The layout hands both widgets to top as children, so top deletes them and nothing here may.
    Spin* spin = new Spin;
    QLineEdit* other = new QLineEdit;

    Window()
    {
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(spin);
        layout->addWidget(other);
        spin->setMinimumWidth(200);
        top.show();
        // Keyboard focus depends on an active window, so the wait comes before any click.
        QApplication::setActiveWindow(&top);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&top));
    }

    QString Text() const { return spin->GetEdit()->text(); }
    int Caret() const { return spin->GetEdit()->cursorPosition(); }

    // Clicks into the edit so that the caret stands before character `index`.
    void ClickBefore(int index)
    {
        QLineEdit* edit = spin->GetEdit();
        const int y = edit->height() / 2;
        // Tries one pixel column after another until the edit itself reports the wanted caret, so
        // no font widths are assumed. Only visible positions can be found.
        for (int x = 0; x < edit->width(); ++x) {
            if (edit->cursorPositionAt(QPoint(x, y)) == index) {
                QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, y));
                ASSERT_EQ(Caret(), index);
                return;
            }
        }
        FAIL() << "no point for caret " << index;
    }

    void ClickArrow(QStyle::SubControl arrow)
    {
        QStyleOptionSpinBox opt;
        spin->initStyleOption(&opt);
        const QRect r = spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, arrow, spin);
        QTest::mouseClick(spin, Qt::LeftButton, {}, r.center());
    }
};

TEST(NumSpinCtrl, ArrowsSpinTheDigitBeforeTheCaret)
{
    Window w;
    QSignalSpy spy(w.spin, &CNumSpinCtrl::ValueSpun);
    w.spin->SetValue(12.5);
    ASSERT_EQ(w.Text(), "12.500000");

    struct Step {
        int caret;  // -1: leave the caret where the last step put it
        QStyle::SubControl arrow;
        const char* shown;
        int caretAfter;
    };
    const Step steps[] = {
        {1, QStyle::SC_SpinBoxUp, "13.500000", 1},    // before the "2"
        {-1, QStyle::SC_SpinBoxDown, "12.500000", 1},
        {3, QStyle::SC_SpinBoxUp, "12.600000", 3},    // before the "5"
        {2, QStyle::SC_SpinBoxUp, "12.700000", 3},    // on the point: first decimal
        {0, QStyle::SC_SpinBoxDown, "2.700000", 0},   // tens; the caret clamps to the start
        {-1, QStyle::SC_SpinBoxDown, "1.700000", 0},   // ... where it now spins the units
    };
    int emitted = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        if (s.caret >= 0)
            w.ClickBefore(s.caret);
        w.ClickArrow(s.arrow);
        EXPECT_EQ(w.Text(), s.shown);
        EXPECT_EQ(w.Caret(), s.caretAfter);
        EXPECT_EQ(spy.count(), ++emitted);
    }
}

TEST(NumSpinCtrl, AtTheMaximumUpDoesNothingAndDownNotifiesOnce)
{
    Window w;
    QSignalSpy spy(w.spin, &CNumSpinCtrl::ValueSpun);
    w.spin->SetValue(100);
    ASSERT_EQ(w.Text(), "100.000000");
    // The caret stands before the units digit, so Up would give 101 and is refused without a
    // signal.
    w.ClickBefore(2);
    w.ClickArrow(QStyle::SC_SpinBoxUp);
    EXPECT_EQ(w.Text(), "100.000000");
    EXPECT_EQ(spy.count(), 0);
    w.ClickArrow(QStyle::SC_SpinBoxDown);
    EXPECT_EQ(w.Text(), "99.000000");
    EXPECT_EQ(spy.count(), 1);

    w.spin->SetNotifyMessage(0);
    w.ClickArrow(QStyle::SC_SpinBoxDown);
    EXPECT_EQ(w.Text(), "98.000000");
    EXPECT_EQ(spy.count(), 1);
}

TEST(NumSpinCtrl, ArrowClickFromAnotherFieldSpinsTheDigitThatSpunLast)
{
    Window w;
    w.spin->SetValue(12.5);
    w.ClickBefore(3);
    w.ClickArrow(QStyle::SC_SpinBoxUp);
    ASSERT_EQ(w.Text(), "12.600000");

    w.other->setFocus();
    // At caret 0 an arrow would spin the tens and give 22.6. The expected 12.7 and caret 3 show
    // that the click goes back to the decimal spun last.
    w.spin->GetEdit()->setCursorPosition(0);
    w.ClickArrow(QStyle::SC_SpinBoxUp);
    EXPECT_EQ(w.Text(), "12.700000");
    EXPECT_EQ(w.Caret(), 3);
}

TEST(NumSpinCtrl, TypedValueIsTakenByTheNextStepOrRead)
{
    Window w;
    w.ClickBefore(0);
    w.spin->GetEdit()->selectAll();
    QTest::keyClicks(w.spin->GetEdit(), "5m");
    EXPECT_DOUBLE_EQ(w.spin->GetValue(), 0.005);
    EXPECT_EQ(w.Text(), "0.005000");

    w.spin->GetEdit()->selectAll();
    QTest::keyClicks(w.spin->GetEdit(), "150");
    w.ClickArrow(QStyle::SC_SpinBoxUp);
    EXPECT_EQ(w.Text(), "100.000000");
}

TEST(NumSpinCtrl, ExponentDisplaySpinsMantissaAndExponent)
{
    Window w;
    // Widened first, because 1234.5 exceeds the maximum of 100 seen in the tests above.
    w.spin->SetRange(-1e9, 1e9);
    w.spin->Model().SetMantissaDigits(4);
    w.spin->Model().SetExponentDigits(2);
    w.spin->SetFormat(NumSpinModel::ExponentFormat);
    w.spin->SetValue(1234.5);
    ASSERT_EQ(w.Text(), "+1.2345E+03");

    // Character 10 is the last exponent digit, 3 the first decimal of the mantissa and 9 the tens
    // of the exponent, counted from the sign at 0.
    w.ClickBefore(10);
    w.ClickArrow(QStyle::SC_SpinBoxUp);
    EXPECT_EQ(w.Text(), "+1.2345E+04");
    w.ClickBefore(3);
    w.ClickArrow(QStyle::SC_SpinBoxUp);
    EXPECT_EQ(w.Text(), "+1.3345E+04");
    w.ClickBefore(9);  // would go to 1e14, beyond the range
    w.ClickArrow(QStyle::SC_SpinBoxUp);
    EXPECT_EQ(w.Text(), "+1.3345E+04");
}

TEST(NumSpinCtrl, PartnerDestroyedIsUnlinked)
{
    CNumSpinCtrl spin;
    auto upper = std::make_unique<CNumSpinCtrl>();
    upper->SetValue(1);
    spin.SetUpperPartner(upper.get());
    spin.SetValue(5);
    // The new value pushes the upper partner from 1 to one unit of the sixth decimal above itself.
    EXPECT_EQ(upper->GetEdit()->text(), "5.000001");
    upper.reset();
    spin.SetValue(7);  // must not touch the destroyed partner
    EXPECT_EQ(spin.GetEdit()->text(), "7.000000");
}

}  // namespace
}  // namespace quon
