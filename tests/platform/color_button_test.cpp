/*
 * Draws a colour button offscreen and checks single pixels of its frame, face strip, swatch and
 * caption. Each test builds a Fixture with known colours and a size of 60 by 24, changes its
 * state, and has Screenshot turn it into an image whose pixels can be compared directly with the
 * constants.
 */
#include "platform/color_button.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quon {
namespace {

// qRgb sets alpha to 255, as reading a Format_RGB32 pixel does, so == compares just the colour.
// The face and swatch numbers must match those given to the button in Fixture.
const QRgb kFace = qRgb(212, 208, 200);
const QRgb kColor = qRgb(255, 0, 0);
const QRgb kShadow = qRgb(10, 20, 30);
const QRgb kLight = qRgb(240, 250, 245);

// Renders the button offscreen into a PNG and reads the file back, as a person would look at it.
QImage Screenshot(CColorButton& button, const QString& name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name + ".png");
    EXPECT_TRUE(button.grab().save(path));
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// A plain struct, not a test fixture class, so that a loop can build a new button for each case.
struct Fixture {
    CColorButton button{"Abc"};
    Fixture()
    {
        QPalette pal = button.palette();
        pal.setColor(QPalette::Shadow, QColor(kShadow));
        pal.setColor(QPalette::Light, QColor(kLight));
        button.setPalette(pal);
        button.SetFaceColor(Rgb(212, 208, 200));
        button.SetColor(Rgb(255, 0, 0));
        button.resize(60, 24);
    }
};

TEST(ColorButton, SwatchFillsTheInteriorInsideAFaceColouredStrip)
{
    Fixture f;
    const QImage img = Screenshot(f.button, "swatch");
    const int w = img.width(), h = img.height();
    ASSERT_EQ(QSize(w, h), QSize(60, 24));
    // interior: 4 in from the left and top, 5 in from the right and bottom
    EXPECT_EQ(img.pixel(4, 4), kColor);
    // The last swatch column is 60 - 1 - 5 = 54 and the last row 24 - 1 - 5 = 18, which are w - 6
    // and h - 6.
    EXPECT_EQ(img.pixel(w - 6, h - 6), kColor);
    EXPECT_EQ(img.pixel(w / 2, h / 2), kColor);
    for (int d = 1; d <= 3; ++d) {
        EXPECT_EQ(img.pixel(d, h / 2), kFace) << d;
        EXPECT_EQ(img.pixel(w / 2, d), kFace) << d;
    }
    // Starts at 2 because w - 1 and h - 1 belong to the frame.
    for (int d = 2; d <= 5; ++d) {
        EXPECT_EQ(img.pixel(w - d, h / 2), kFace) << d;
        EXPECT_EQ(img.pixel(w / 2, h - d), kFace) << d;
    }
}

TEST(ColorButton, ShowsOnlyFaceAndFrameWhenDisabledOrInAnotherMode)
{
    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        Fixture f;
        f.button.SetMode(mode);
        f.button.setEnabled(mode != 2);
        const QImage img = Screenshot(f.button, QString("plain%1").arg(mode));
        // The outermost ring of pixels is the frame and is left out.
        for (int y = 1; y < img.height() - 1; ++y)
            for (int x = 1; x < img.width() - 1; ++x)
                ASSERT_EQ(img.pixel(x, y), kFace) << x << "," << y;
    }
}

TEST(ColorButton, FrameIsSunkenWhileDownAndRaisedOtherwise)
{
    struct Case {
        bool down;
        QRgb topLeft;
        QRgb bottomRight;
    };
    for (const Case c : {Case{true, kShadow, kLight}, Case{false, kLight, kShadow}}) {
        SCOPED_TRACE(c.down);
        Fixture f;
        f.button.setDown(c.down);
        const QImage img = Screenshot(f.button, c.down ? "down" : "up");
        const int w = img.width(), h = img.height();
        EXPECT_EQ(img.pixel(0, h / 2), c.topLeft);
        EXPECT_EQ(img.pixel(w / 2, 0), c.topLeft);
        EXPECT_EQ(img.pixel(0, 0), c.topLeft);
        EXPECT_EQ(img.pixel(w - 1, h / 2), c.bottomRight);
        EXPECT_EQ(img.pixel(w / 2, h - 1), c.bottomRight);
        // The top right and bottom left corners take the bottom right colour, so the order in
        // which the edges are drawn matters.
        EXPECT_EQ(img.pixel(w - 1, 0), c.bottomRight);
        EXPECT_EQ(img.pixel(0, h - 1), c.bottomRight);
    }
}

TEST(ColorButton, CaptionModeWritesTheCaptionInTheColour)
{
    Fixture f;
    f.button.SetMode(CColorButton::CaptionMode);
    const QImage img = Screenshot(f.button, "caption");
    // Smoothed letter edges are blends and do not count; one pixel of the exact colour is enough,
    // whatever the font.
    int inColour = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            inColour += img.pixel(x, y) == kColor;
    EXPECT_GT(inColour, 0);
    EXPECT_NE(img.pixel(4, 4), kColor);  // no swatch
}

}  // namespace
}  // namespace quon
