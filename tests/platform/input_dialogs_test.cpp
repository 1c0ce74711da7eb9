/*
 * Drives the number, text and density dialogs by keystrokes sent to their edits, and checks what
 * they store, answer and report. The tests fill a dialog's public fields first and call show()
 * after, and the edits are then found holding those values. Return either closes the dialog as
 * accepted or leaves it open with one message, which a recording sink catches in place of a
 * message box.
 */
#include "platform/density_dlg.h"
#include "platform/input_box_dlg.h"
#include "platform/input_num_dlg.h"
#include "platform/int_spin_edit.h"

#include "common/message_sink.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quon {
namespace {

// Keeps each message text and answers Ok at once, so that a refused entry does not leave the test
// waiting for a user.
class RecordingSink final : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
    {
        texts.push_back(text);
        return MsgAnswer::Ok;
    }
    std::vector<std::string> texts;
};

void TypeInto(IntSpinEdit* edit, const QString& text)
{
    // Deleting the selection first makes the text replace the old value rather than join it. It
    // also lets the empty rows work: keyClicks sends nothing for "", so the Delete alone leaves
    // the field empty.
    edit->findChild<QLineEdit*>()->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

TEST(InputNumDlg, RefusesValuesOutsideItsRange)
{
    const struct {
        const char* typed;
        int minimum, maximum;
        bool accepted;
        int value;
    } cases[] = {
        {"17", 2, 16, false, 17},
        {"1", 2, 16, false, 1},
        {"16", 2, 16, true, 16},
        {"2", 2, 16, true, 2},
        {"abc", 0, 100, false, 0},  // not a number: refused, though it reads as 0
        {"abc", 1, 10000, false, 0},
        {"1.5", 0, 100, false, 0},  // nor is a part of a text taken, in either locale
        {"1,5", 0, 100, false, 0},
        {"12x", 0, 100, false, 0},
        {"", 0, 100, false, 0},
        {" 12 ", 0, 100, true, 12},
        {"-5", -10, 10, true, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CInputNumDlg dlg;
        RecordingSink sink;
        dlg.SetMessageSink(&sink);
        dlg.minimum = c.minimum;
        dlg.maximum = c.maximum;
        // Starting at the minimum lets the row "abc" in 1 to 10000 show that the value was
        // written: it goes from 1 to 0 although the entry is refused.
        dlg.value = c.minimum;
        dlg.caption = "Gauge Counts.";
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), "Gauge Counts.");
        TypeInto(dlg.Edit(), c.typed);
        QTest::keyClick(dlg.Edit(), Qt::Key_Return);
        EXPECT_EQ(dlg.value, c.value);  // stored before the range check
        if (c.accepted) {
            EXPECT_TRUE(sink.texts.empty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_FALSE(dlg.isVisible());
        } else {
            const std::string expected = "Enter a numeric value from " + std::to_string(c.minimum) + " to " +
                                         std::to_string(c.maximum) + ".";
            // Comparing the whole list also proves that the message came exactly once.
            EXPECT_EQ(sink.texts, std::vector<std::string>{expected});
            EXPECT_TRUE(dlg.isVisible());
        }
    }
}

TEST(InputNumDlg, ArrowsStayInTheRange)
{
    CInputNumDlg dlg;
    dlg.minimum = 2;
    dlg.maximum = 16;
    dlg.value = 15;
    dlg.show();
    EXPECT_EQ(dlg.Edit()->Value(), 15);
    QTest::keyClick(dlg.Edit(), Qt::Key_Up);
    QTest::keyClick(dlg.Edit(), Qt::Key_Up);
    EXPECT_EQ(dlg.Edit()->Value(), 16);
    // A plain step would reach 16 - 100 = -84; the value stops at the minimum instead.
    dlg.Edit()->stepBy(-100);
    EXPECT_EQ(dlg.Edit()->Value(), 2);
}

TEST(InputBoxDlg, OpensWithItsTextSelectedSoTypingReplacesIt)
{
    CInputBoxDlg dlg;
    dlg.caption = "Save Calculation Settings";
    dlg.prompt = "Calculation settings name";
    dlg.text = "New Settings";
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Save Calculation Settings");
    EXPECT_EQ(dlg.Edit()->selectedText(), "New Settings");
    QTest::keyClicks(dlg.Edit(), "Run 2");
    QTest::keyClick(dlg.Edit(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetText(), "Run 2");
}

TEST(InputBoxDlg, CancelKeepsTheCallersText)
{
    CInputBoxDlg dlg;
    dlg.text = "New Settings";
    dlg.show();
    QTest::keyClicks(dlg.Edit(), "other");
    QTest::keyClick(dlg.Edit(), Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.GetText(), "New Settings");
}

TEST(DensityDlg, PercentagesMustLieFromTenToHundred)
{
    const struct {
        const char* active;
        const char* inactive;
        bool accepted;
    } cases[] = {
        {"10", "100", true},
        {"5", "50", false},
        {"50", "101", false},
        {"", "50", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.active) + " / " + c.inactive);
        CDensityDlg dlg;
        RecordingSink sink;
        dlg.SetMessageSink(&sink);
        dlg.activePercent = 80;
        dlg.inactivePercent = 60;
        dlg.show();
        EXPECT_EQ(dlg.ActiveEdit()->Value(), 80);
        TypeInto(dlg.ActiveEdit(), c.active);
        TypeInto(dlg.InactiveEdit(), c.inactive);
        QTest::keyClick(dlg.InactiveEdit(), Qt::Key_Return);
        if (c.accepted) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            // Fixed numbers do here because a single row is accepted; another accepted row would
            // need its expected values in the table.
            EXPECT_EQ(dlg.activePercent, 10u);
            EXPECT_EQ(dlg.inactivePercent, 100u);
        } else {
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(sink.texts, std::vector<std::string>{"Enter a numeric value from 10 to 100."});
            // A refusal leaves both numbers as they were, even the one that was valid: 5 / 50 does
            // not store the 50. CInputNumDlg differs and stores before it checks.
            EXPECT_EQ(dlg.activePercent, 80u);
            EXPECT_EQ(dlg.inactivePercent, 60u);
        }
    }
}

}  // namespace
}  // namespace quon
