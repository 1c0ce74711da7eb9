// "Advanced Settings": which controls each printed part offers, what they store, the choices the dialog
// remembers, and its live preview drawn at real size.
#include "common/profile.h"
#include "platform/color_button.h"
#include "print/print_advanced_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontDialog>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace quon {
namespace {

// Drives the advanced print settings dialog through its child widgets, found by object name, and
// checks the PrintSettings it hands back, the profile entries it leaves and the pixels of its
// preview. The helper sets the mode, then the settings, then loads the controls. A test selects a
// part before it touches the width, line type, font or colour controls, since these act on the
// selected part. Each helper has a profile of its own, so remembered choices do not pass between
// tests; the test of that memory shares one profile among its dialogs on purpose.
struct AdvancedDlg {
    explicit AdvancedDlg(int mode, const PrintSettings& settings = {})
    {
        dialog.SetMode(mode);
        dialog.SetPrintSettings(settings);
        dialog.LoadControls();
    }
    template <class T>
    T* Child(const char* name) const
    {
        // A missing child is reported by name, yet the null pointer is still returned: EXPECT does
        // not leave the function, and ASSERT cannot stand in one that returns a value.
        T* child = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(child) << name;
        return child;
    }
    // Selects the part with this text in the part list.
    void Part(const char* text)
    {
        auto* list = Child<QComboBox>("part");
        const int i = list->findText(QLatin1String(text));
        // A failed ASSERT leaves only this helper; the calling test goes on with the part selected
        // before.
        ASSERT_GE(i, 0) << text;
        list->setCurrentIndex(i);
    }
    QStringList Parts() const
    {
        QStringList texts;
        auto* list = Child<QComboBox>("part");
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // Declared before the dialog, which is built with its address: members are destroyed in
    // reverse order, so the profile outlives the dialog.
    MemoryProfile profile;
    CPrintAdvancedDlg dialog{&profile};
};

TEST(PrintAdvancedDlg, TheModeDecidesThePartList)
{
    // The four parts that mode 1 offers and mode 2 lacks. Mode 2 has "XY waveform" instead, so the
    // counts below agree: 15 - 4 + 1 = 12.
    const QStringList timeAxisOnly = {"Analog waveform", "Logic waveform", "Time axis font", "CH marker font"};
    AdvancedDlg xy(2);
    AdvancedDlg wave(1);
    for (const QString& part : timeAxisOnly) {
        EXPECT_FALSE(xy.Parts().contains(part)) << part.toStdString();
        EXPECT_TRUE(wave.Parts().contains(part)) << part.toStdString();
    }
    EXPECT_TRUE(xy.Parts().contains("XY waveform"));
    EXPECT_FALSE(wave.Parts().contains("XY waveform"));
    EXPECT_EQ(wave.Parts().size(), 15);
    EXPECT_EQ(xy.Parts().size(), 12);
}

TEST(PrintAdvancedDlg, EachPartEnablesOnlyWhatItHas)
{
    struct Case {
        const char* part;
        // Goes into fixedWidthColor before the dialog loads. It is what separates the two "Analog
        // waveform" rows: the colour button is enabled only with it on.
        bool eachChannel;
        bool width, lineType, font, color;
    };
    const Case cases[] = {
        {"Analog waveform", false, true, false, false, false},
        {"Analog waveform", true, true, false, false, true},
        {"Grid back color", false, false, false, false, true},
        {"Vertical grid", false, true, true, false, true},
        {"Gauge", false, true, false, false, true},
        {"Header font", false, false, false, true, true},
        {"CH marker font", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + (c.eachChannel ? " each CH" : ""));
        PrintSettings s;
        s.fixedWidthColor = c.eachChannel;
        AdvancedDlg d(1, s);
        d.Part(c.part);
        EXPECT_EQ(d.Child<QComboBox>("lineWidth")->isEnabled(), c.width);
        EXPECT_EQ(d.Child<QComboBox>("lineType")->isEnabled(), c.lineType);
        EXPECT_EQ(d.Child<QPushButton>("font")->isEnabled(), c.font);
        EXPECT_EQ(d.Child<CColorButton>("colorButton")->isEnabled(), c.color);
    }
}

TEST(PrintAdvancedDlg, LineTypesAndWidthsStoreTheirCodes)
{
    AdvancedDlg d(1);
    d.Part("Vertical grid");
    auto* type = d.Child<QComboBox>("lineType");
    // The index is translated into a code for each direction: index 0 and 1 store 16 and 32 for
    // the vertical lines, while the horizontal ones use 256 and 512.
    type->setCurrentIndex(1);
    EXPECT_EQ(d.dialog.GetPrintSettings().gridFlagVLine, 32);
    type->setCurrentIndex(0);
    EXPECT_EQ(d.dialog.GetPrintSettings().gridFlagVLine, 16);
    d.Part("Horizontal grid");
    EXPECT_EQ(type->currentText(), "Dot");  // 512 from the defaults
    type->setCurrentIndex(0);
    EXPECT_EQ(d.dialog.GetPrintSettings().gridFlagHLine, 256);
    d.Part("Grid frame");
    d.Child<QComboBox>("lineWidth")->setCurrentIndex(3);
    EXPECT_EQ(d.dialog.GetPrintSettings().gridFrameWidth, 3);

    // Per channel: the chosen logic channel's width, and its colour only while the check is on.
    d.Part("Logic waveform");
    // The index in this list is also the index into the per-channel arrays, so the checks below
    // look at element 5 of logicWavePenWidth and logicWave.
    d.Child<QComboBox>("logicCh")->setCurrentIndex(5);  // "B2"
    d.Child<QComboBox>("lineWidth")->setCurrentIndex(4);
    EXPECT_EQ(d.dialog.GetPrintSettings().logicWavePenWidth[5], 4);
    EXPECT_FALSE(d.Child<CColorButton>("colorButton")->isEnabled());
    // Unchecked until now, so one click turns it on and enables the colour button. Qt ignores
    // click() on a disabled button, so without this step the colour would never be asked for.
    d.Child<QCheckBox>("eachChannel")->click();
    EXPECT_TRUE(d.dialog.GetPrintSettings().fixedWidthColor);
    // Takes the place of the colour dialog, so that nothing waits for a user. The chosen colour
    // goes out through the reference, and true means that it was accepted.
    d.dialog.pickColor = [](ColorRef& c) {
        c = Rgb(0, 128, 0);
        return true;
    };
    d.Child<CColorButton>("colorButton")->click();
    EXPECT_EQ(d.dialog.GetPrintSettings().logicWave[5], Rgb(0, 128, 0));
}

TEST(PrintAdvancedDlg, CancelInTheFontDialogChangesNothing)
{
    AdvancedDlg d(1);
    d.Part("Header font");
    // A copy, so that a later change to the dialog's own settings shows in the comparison.
    const PrintSettings before = d.dialog.GetPrintSettings();
    bool asked = false;
    // The font is changed before the refusal, so a dialog that took the new font regardless of the
    // answer would fail the test.
    d.dialog.runFontDialog = [&asked](QFontDialog& fonts) {
        asked = true;
        QFont f = fonts.currentFont();
        f.setPointSize(14);
        fonts.setCurrentFont(f);
        return false;
    };
    d.Child<QPushButton>("font")->click();
    // Without this check the comparison below would also pass if the font dialog had never been
    // asked for.
    EXPECT_TRUE(asked);
    EXPECT_TRUE(d.dialog.GetPrintSettings() == before);
}

TEST(PrintAdvancedDlg, RemembersItsSelectionsPerMode)
{
    MemoryProfile profile;
    {
        // Nothing is saved explicitly: what the dialog remembers must be in the profile by the
        // time this block destroys it.
        CPrintAdvancedDlg dialog(&profile);
        dialog.SetMode(1);
        dialog.LoadControls();
        dialog.findChild<QComboBox*>("part")->setCurrentIndex(1);  // Logic waveform
        dialog.findChild<QComboBox*>("logicCh")->setCurrentIndex(7);
        dialog.findChild<QComboBox*>("analogCh")->setCurrentIndex(2);
    }
    {
        CPrintAdvancedDlg dialog(&profile);
        dialog.SetMode(2);
        dialog.LoadControls();
        dialog.findChild<QComboBox*>("part")->setCurrentIndex(0);  // XY waveform
        dialog.findChild<QComboBox*>("graph")->setCurrentIndex(3);
    }
    // The last argument is the answer for a missing entry, so a 0 shows that the entry was
    // written, even PulseCh, which no step here changes. Each mode keeps its part under its own
    // key: mode 2's 0 leaves mode 1's 1 alone.
    EXPECT_EQ(profile.GetInt("Print", "SelectPart", -1), 1);
    EXPECT_EQ(profile.GetInt("Print", "SelectPartXY", -1), 0);
    EXPECT_EQ(profile.GetInt("Print", "LogicCh", -1), 7);
    EXPECT_EQ(profile.GetInt("Print", "AnalogCh", -1), 2);
    EXPECT_EQ(profile.GetInt("Print", "Graph", -1), 3);
    EXPECT_EQ(profile.GetInt("Print", "PulseCh", -1), 0);

    CPrintAdvancedDlg again(&profile);
    again.SetMode(1);
    again.LoadControls();
    EXPECT_EQ(again.SelectedPart(), 1);
    EXPECT_EQ(again.findChild<QComboBox*>("logicCh")->currentText(), "B4");
}

// The preview as a user sees it: grabbed from the shown dialog, positions converted from 0.01 mm.
TEST(PrintAdvancedDlg, PreviewDrawsThePageAndItsShadowAtRealSize)
{
    struct Case {
        int mode;
        int left, top, right, bottom;  // the white page, 0.01 mm
    };
    // Both pages are 55 mm tall, 84 mm wide in mode 1 and 64 mm in mode 2, and both are centred on
    // x = 59 mm.
    for (const Case& c : {Case{1, 1700, 400, 10100, 5900}, Case{2, 2700, 400, 9100, 5900}}) {
        SCOPED_TRACE(c.mode);
        AdvancedDlg d(c.mode);
        d.dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.dialog));
        CPrintAdvancedPreview* preview = d.dialog.Preview();
        // 120 x 64 mm at the screen's resolution.
        EXPECT_EQ(preview->width(), std::lround(120 / 25.4 * preview->logicalDpiX()));
        EXPECT_EQ(preview->height(), std::lround(64 / 25.4 * preview->logicalDpiY()));
        const QImage image = preview->grab().toImage();
        image.save(QDir(QCoreApplication::applicationDirPath()).filePath(QString("advanced_preview_%1.png").arg(c.mode)));
        // The scale comes from the grabbed image, not from the widget, so positions also hold
        // where the screen has more than one device pixel per unit. With an image 454 pixels wide,
        // x = 10250 falls on pixel 387.
        const double px = image.width() / 12000.0, py = image.height() / 6400.0;
        const auto at = [&](int x, int y) { return image.pixel(int(x * px), int(y * py)); };
        // White inside the page where nothing is drawn: the header band's ends, right of the graph, and the
        // margin below it.
        for (const auto& [x, y] : {std::pair{c.left + 100, c.top + 100}, {c.right - 100, c.top + 100},
                                   {c.left + 100, c.bottom - 60}, {c.right - 100, 1300}})
            EXPECT_EQ(at(x, y), qRgb(255, 255, 255)) << x << "," << y;
        // The shadow in the strip the page leaves uncovered at its right and bottom.
        const QRgb shadow = at(c.right + 150, (c.top + c.bottom) / 2);
        // Both samples lie 1.5 mm beyond the page's edge: in mode 1 at (10250, 3150) and (5900,
        // 6050).
        EXPECT_EQ(shadow, at((c.left + c.right) / 2, c.bottom + 150));
        EXPECT_NE(shadow, qRgb(255, 255, 255));
        EXPECT_NE(shadow, at(c.right + 150, c.top + 100)) << "the shadow starts 3 mm below the page's top";
        EXPECT_NE(shadow, at(c.left - 100, c.bottom + 150)) << "the background";
        // Grey and black and white: the radio redraws in the new colours; the shadow turns black.
        d.Child<QAbstractButton>("blackWhite")->click();
        EXPECT_EQ(d.dialog.GetPrintSettings().colorMode, 2);
        // Grabbed again, since the first image is a copy that keeps the old colours. The scale
        // still applies because the preview keeps its size.
        const QImage mono = preview->grab().toImage();
        EXPECT_EQ(mono.pixel(int((c.right + 150) * px), int((c.top + c.bottom) / 2 * py)), qRgb(0, 0, 0));
    }
}

}  // namespace
}  // namespace quon
