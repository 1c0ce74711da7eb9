/*
 * Checks the capture settings dialog through its three integers, its child widgets and simulated
 * mouse clicks. A test sets the integers before show(), which brings them into the controls;
 * accept() writes the controls back, while reject() leaves the integers as they were. Between
 * those points the clicks decide whether the colour list and its label are enabled.
 */
#include "views/wave/wave_capture_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quon {
namespace {

// A click on the button's indicator, where the button takes clicks whatever the width its row gives it.
void Click(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

TEST(WaveCaptureDlg, ControlsCarryTheirIdsAndTexts)
{
    CWaveCaptureDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Capture Settings"));
    EXPECT_EQ(dlg.objectName(), QStringLiteral("287"));
    EXPECT_EQ(dlg.m_output, -1);
    EXPECT_EQ(dlg.m_format, -1);
    EXPECT_EQ(dlg.m_color, -1);
    const std::pair<int, const char*> radios[] = {
        {1516, "&Copy to clipboard"}, {1517, "Save to &File"}, {1514, "Windows &Meta"}, {1515, "&Bitmap"}};
    // Controls are looked up by their number as decimal text, so a changed object name fails here.
    // The ampersands belong to the expected texts because they mark the keyboard mnemonics.
    for (const auto& [id, text] : radios) {
        auto* r = dlg.findChild<QRadioButton*>(QString::number(id));
        ASSERT_NE(r, nullptr) << id;
        EXPECT_EQ(r->text(), QString::fromUtf8(text));
    }
    auto* label = dlg.findChild<QLabel*>(QStringLiteral("1518"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Co&lor"));
    auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("1083"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Color"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Gray"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Black and White"));
}

TEST(WaveCaptureDlg, ColourIsOfferedForMetafilesOnly)
{
    CWaveCaptureDlg dlg;
    // 1 selects the file button, 0 the metafile button and 2 the third colour entry.
    dlg.m_output = 1;
    dlg.m_format = 0;
    dlg.m_color = 2;
    dlg.show();
    EXPECT_TRUE(dlg.FileButton()->isChecked());
    EXPECT_TRUE(dlg.MetaButton()->isChecked());
    EXPECT_EQ(dlg.ColorCombo()->currentIndex(), 2);
    EXPECT_TRUE(dlg.ColorCombo()->isEnabled());

    Click(dlg.BitmapButton());
    EXPECT_TRUE(dlg.BitmapButton()->isChecked());
    EXPECT_FALSE(dlg.ColorCombo()->isEnabled());
    EXPECT_FALSE(dlg.ColorLabel()->isEnabled());
    // An output click re-evaluates too and keeps it off.
    Click(dlg.ClipboardButton());
    EXPECT_FALSE(dlg.ColorCombo()->isEnabled());

    Click(dlg.MetaButton());
    EXPECT_TRUE(dlg.ColorCombo()->isEnabled());
    EXPECT_TRUE(dlg.ColorLabel()->isEnabled());
    dlg.ColorCombo()->setCurrentIndex(1);
    dlg.accept();
    // The clipboard button was the last output clicked, so 1 has become 0; the format went to
    // bitmap and back to 0.
    EXPECT_EQ(dlg.m_output, 0);
    EXPECT_EQ(dlg.m_format, 0);
    EXPECT_EQ(dlg.m_color, 1);
}

TEST(WaveCaptureDlg, BitmapStartsWithTheColourOffAndCancelKeepsTheValues)
{
    CWaveCaptureDlg dlg;
    dlg.m_output = 0;
    dlg.m_format = 1;
    dlg.m_color = 0;
    dlg.show();
    EXPECT_FALSE(dlg.ColorCombo()->isEnabled());
    // Both clicks move away from the starting values; without them, unchanged integers after
    // reject() would prove nothing.
    Click(dlg.FileButton());
    Click(dlg.MetaButton());
    dlg.reject();
    EXPECT_EQ(dlg.m_output, 0);
    EXPECT_EQ(dlg.m_format, 1);
    EXPECT_EQ(dlg.m_color, 0);
}

}  // namespace
}  // namespace quon
