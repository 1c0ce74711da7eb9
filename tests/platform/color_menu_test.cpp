/*
 * Builds a popup menu of colour swatches and checks its actions, the command it emits when an item
 * is chosen, the swatch size it reports and the pixels it paints. Ids count up from the first id
 * given to the constructor, one per swatch, and the text item takes the id after the last swatch.
 * The size and drawing tests call the menu's methods directly without showing it, while the
 * choosing test opens a real popup and sends it input.
 */
#include "platform/color_menu.h"

#include "common/color_menu_colors.h"
#include "platform/command_ids.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace quon {
namespace {

TEST(ColorMenu, HoldsTwentySwatchesASeparatorAndTheTextItem)
{
    CColorMenu menu(ID_COLOR_SWATCH_FIRST, ColorMenuColors);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 22);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(items[i]->data().toInt(), 33519 + i);
        EXPECT_FALSE(items[i]->isSeparator());
    }
    // The separator takes place 20 in the list but uses up no id, so the text item at place 21 has
    // 33519 + 20 = 33539.
    EXPECT_TRUE(items[20]->isSeparator());
    EXPECT_EQ(items[21]->data().toInt(), 33539);
    EXPECT_EQ(items[21]->text(), "etc...");
}

TEST(ColorMenu, KeepsAtMostTwentyColours)
{
    std::vector<ColorRef> many(25, Rgb(1, 2, 3));
    CColorMenu menu(100, many);
    EXPECT_EQ(menu.Count(), 20);
    EXPECT_EQ(menu.actions().size(), 22);
    // The text item's id follows the colours kept, not those passed in: 100 + 20 = 120, where 25
    // would have given 125.
    EXPECT_EQ(menu.actions().back()->data().toInt(), 120);
}

TEST(ColorMenu, ChoosingAnItemReportsItsCommandAndClosesTheMenu)
{
    struct Case {
        int index;
        bool keyboard;  // else a click
        int id;
    };
    for (const Case c : {Case{5, false, 33524}, Case{0, false, 33519}, Case{21, false, 33539},
                         Case{5, true, 33524}}) {
        SCOPED_TRACE(testing::Message() << c.index << (c.keyboard ? " keys" : " click"));
        CColorMenu menu(ID_COLOR_SWATCH_FIRST, ColorMenuColors);
        QSignalSpy spy(&menu, &CColorMenu::Command);
        menu.popup(QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        QAction* item = menu.actions()[c.index];
        if (c.keyboard) {
            // The popup opens with no active item and the first Down lands on index 0, so reaching
            // index 5 takes six presses; hence the inclusive bound.
            for (int i = 0; i <= c.index; ++i)
                QTest::keyClick(&menu, Qt::Key_Down);
            EXPECT_EQ(menu.activeAction(), item);
            QTest::keyClick(&menu, Qt::Key_Return);
        } else {
            const QPoint at = menu.actionGeometry(item).center();
            QTest::mouseMove(&menu, at);
            EXPECT_EQ(menu.activeAction(), item);
            QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
        }
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy[0][0].toInt(), c.id);
        EXPECT_FALSE(menu.isVisible());
    }
}

TEST(ColorMenu, SwatchSizeFollowsTheMenuHeight)
{
    CColorMenu menu(ID_COLOR_SWATCH_FIRST, ColorMenuColors);
    menu.SetMenuHeight(19);
    // Both pairs fit width = 2 * height + 10: 2 * 19 + 10 = 48 and 2 * 30 + 10 = 70.
    EXPECT_EQ(menu.MeasureItem(), QSize(48, 19));
    menu.SetMenuHeight(30);
    EXPECT_EQ(menu.MeasureItem(), QSize(70, 30));
}

TEST(ColorMenu, DrawsOnlyItsOwnSwatches)
{
    CColorMenu menu(ID_COLOR_SWATCH_FIRST, ColorMenuColors);
    const QRect item(0, 0, 48, 19);
    const QRgb blank = qRgb(1, 2, 3);
    // Just below the first swatch, the text item, just past it, 33544 well beyond the range, and
    // zero: none is a swatch, so the image must keep its fill.
    for (int id : {33518, 33539, 33540, 33519 + 25, 0}) {
        SCOPED_TRACE(id);
        QImage img(item.size(), QImage::Format_RGB32);
        img.fill(blank);
        QPainter p(&img);
        menu.DrawItem(p, id, item, false);
        p.end();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(img.pixel(x, y), blank) << x << "," << y;
    }
}

TEST(ColorMenu, SwatchIsOutlinedAndFilledInsideTheItemMargins)
{
    CColorMenu menu(ID_COLOR_SWATCH_FIRST, ColorMenuColors);
    QPalette pal = menu.palette();
    pal.setColor(QPalette::Window, QColor(200, 200, 200));
    pal.setColor(QPalette::Highlight, QColor(0, 0, 100));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
    menu.setPalette(pal);

    const QRect item(0, 0, 48, 19);
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        QImage img(item.size(), QImage::Format_RGB32);
        // White is neither of the expected backgrounds, so the margin checks below fail unless
        // DrawItem paints the whole item itself.
        img.fill(Qt::white);
        QPainter p(&img);
        menu.DrawItem(p, 33524, item, selected);  // swatch 5: blue
        p.end();
        const QRgb back = selected ? qRgb(0, 0, 100) : qRgb(200, 200, 200);
        // The margins are 5 pixels at the sides and 2 above and below, so the outline runs from
        // (5, 2) to (42, 16) and the fill from (6, 3) to (41, 15).
        EXPECT_EQ(img.pixel(4, 10), back);
        EXPECT_EQ(img.pixel(43, 10), back);
        EXPECT_EQ(img.pixel(20, 1), back);
        EXPECT_EQ(img.pixel(20, 17), back);
        EXPECT_EQ(img.pixel(5, 2), qRgb(0, 0, 0));    // outline, top left
        EXPECT_EQ(img.pixel(42, 16), qRgb(0, 0, 0));  // outline, bottom right
        EXPECT_EQ(img.pixel(6, 3), qRgb(0, 0, 255));
        EXPECT_EQ(img.pixel(41, 15), qRgb(0, 0, 255));
    }
}

}  // namespace
}  // namespace quon
