/*
 * Checks the list control's sorting, row records, mouse clicks, text output and painting on a list
 * that is really shown. Tests insert rows with ids equal to their starting position in most
 * sorting cases, act on the list, and then compare the ids in display order or the rows named by
 * its signals. Clicks are aimed with the rectangles from GetRowLayout and sent to the viewport.
 * Signal spies are created after the rows and the selection are set up, so they hold just what the
 * tested action emits.
 */
#include "platform/color_list_ctrl.h"

#include "common/locale.h"
#include "platform/color_list_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quon {
namespace {

// A shown list with the given columns; rows are added by the tests.
std::unique_ptr<CColorListCtrl> MakeList(const QStringList& columns)
{
    auto list = std::make_unique<CColorListCtrl>();
    for (int c = 0; c < columns.size(); ++c)
        list->InsertColumn(columns[c], c, 120);
    list->resize(480, 240);
    list->show();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return the list.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    return list;
}

// Selects through the selection model, so no mouse handling takes part. The Select flag only adds
// rows, which is why the old selection is cleared first.
void Select(CColorListCtrl& list, const std::vector<int>& rows)
{
    list.clearSelection();
    for (int r : rows)
        list.selectionModel()->select(list.Model()->index(r, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Item views take their mouse events on the viewport, not on the outer widget, so positions are
// viewport coordinates.
void Click(CColorListCtrl& list, QPoint pos) { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, pos); }

// Takes the first argument of each recorded signal, the row number, in the order of emission.
std::vector<int> Rows(const QSignalSpy& spy)
{
    std::vector<int> rows;
    for (const auto& args : spy)
        rows.push_back(args.at(0).toInt());
    return rows;
}

std::vector<int> Ids(const CColorListCtrl& list)
{
    std::vector<int> ids;
    for (int r = 0; r < list.GetRowCount(); ++r)
        ids.push_back(list.GetRowId(r));
    return ids;
}

TEST(ColorListSort, MethodsAndDirections)
{
    struct Case {
        const char* name;
        int method;
        QStringList texts;     // column 1 of rows with ids 0, 1, 2
        std::vector<int> first;   // ids after the first sort
        std::vector<int> second;  // ids after sorting the same column again
    };
    // Text starts in descending order and ignores case: C, b, a gives ids 1, 0, 2. Numbers start
    // in ascending order with an empty cell lowest: "", 9.5, 10 gives 1, 2, 0. With prefixes 500
    // mV, 2 V and 1 kV compare as 0.5, 2 and 1000, giving 2, 0, 1. Method 3 moves nothing on
    // either call.
    const Case cases[] = {
        {"text", 0, {"b", "C", "a"}, {1, 0, 2}, {2, 0, 1}},
        {"number", 1, {"10", "", "9.5"}, {1, 2, 0}, {0, 2, 1}},
        {"si", 2, {"2 V", "1 kV", "500 mV"}, {2, 0, 1}, {1, 0, 2}},
        {"si without prefix", 2, {"3", "2 k", "0.5"}, {2, 0, 1}, {1, 0, 2}},
        // Only the letter right after the number is a prefix: the unit's "P" and an exponent's "E" are not.
        {"si unit letters", 2, {"5 kPa", "2 MPa", "7 mPa"}, {2, 0, 1}, {1, 0, 2}},
        {"si exponent", 2, {"2 kV", "1.5E+03 V", "1 V"}, {2, 1, 0}, {0, 1, 2}},
        {"no method", 3, {"b", "a", "c"}, {0, 1, 2}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        // A new list for each case, since the sort direction is remembered from call to call.
        auto list = MakeList({"Name", "Value"});
        for (int i = 0; i < 3; ++i) {
            list->InsertRow(i, QStringLiteral("r%1").arg(i), i, Rgb(0, 0, 0), 0, 0);
            list->SetRowText(i, 1, c.texts[i]);
        }
        list->SortByColumn(c.method, 1);
        EXPECT_EQ(Ids(*list), c.first) << c.name;
        EXPECT_EQ(list->GetSortColumn(), 1);
        list->SortByColumn(c.method, 1);
        EXPECT_EQ(Ids(*list), c.second) << c.name;
    }
}

TEST(ColorListSort, UnknownMethodStillFlipsTheDirection)
{
    auto list = MakeList({"Name"});
    for (int i = 0; i < 3; ++i)
        list->InsertRow(i, QString(QChar('a' + i)), i, 0, 0, 0);
    // A first text sort runs Z to A, as in the table above. The unknown method moves no row but
    // uses up that first direction.
    list->SortByColumn(7, 0);
    EXPECT_EQ(Ids(*list), (std::vector<int>{0, 1, 2}));
    list->SortByColumn(0, 0);  // would run Z to A without the flip
    EXPECT_EQ(Ids(*list), (std::vector<int>{0, 1, 2}));
}

TEST(ColorListSort, NumbersUseTheProgramsDecimalSymbol)
{
    ScopedLocale comma(',');
    auto list = MakeList({"Value"});
    // Read with a decimal comma these are 1.5, 10 and 1.25, so the ids come out as 2, 0, 1. Were
    // the comma skipped, they would be 15, 10 and 125 and the order 1, 0, 2.
    const QStringList texts = {"1,5", "10", "1,25"};
    for (int i = 0; i < 3; ++i)
        list->InsertRow(i, texts[i], i, 0, 0, 0);
    list->SortByColumn(1, 0);
    EXPECT_EQ(Ids(*list), (std::vector<int>{2, 0, 1}));
}

TEST(ColorListSort, RecordsAndSelectionTravelWithTheirRows)
{
    auto list = MakeList({"Name"});
    for (int i = 0; i < 3; ++i) {
        // The red part and the user value are both derived from the id, so a record left behind by
        // its row shows up: id 2 must still have 102 and red 2 after moving to row 0.
        list->InsertRow(i, QString(QChar('a' + i)), i, Rgb(i, 0, 0), 0, 0);
        list->SetRowUserValue(i, 100 + i);
    }
    Select(*list, {0});
    QSignalSpy selected(list.get(), &CColorListCtrl::rowSelected);
    QSignalSpy deselected(list.get(), &CColorListCtrl::rowDeselected);
    list->SortByColumn(0, 0);  // c, b, a
    EXPECT_EQ(Ids(*list), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(list->GetRowUserValue(0), 102);
    EXPECT_EQ(list->GetRowItem(0)->colour, Rgb(2, 0, 0));
    EXPECT_EQ(list->GetRowItem(0)->sortIndex, 2);  // position just before the sort
    // The selected row had id 0 and went from row 0 to row 2. The move counts as no change of
    // selection, so neither spy may have an entry.
    EXPECT_EQ(list->GetSelectedRow(0), 2);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(deselected.count(), 0);
}

TEST(ColorListRows, InvalidRowsAnswerSafely)
{
    auto list = MakeList({"Name"});
    // After the text come the id 5, the colour, the kind 2 and the state 1, which are read back
    // one by one below.
    list->InsertRow(0, "a", 5, Rgb(1, 2, 3), 2, 1);
    EXPECT_EQ(list->InsertRow(-1, "x", 0, 0, 0, 0), -1);
    EXPECT_EQ(list->InsertRow(99, "b", 6, 0, 0, 0), 1);  // past the end: appended
    // The list has two rows by now, so 2 is the first index past the end.
    for (int row : {-1, 2, 1000}) {
        EXPECT_EQ(list->GetRowItem(row), nullptr);
        EXPECT_EQ(list->GetRowId(row), -1);
        EXPECT_EQ(list->GetRowKind(row), -1);
        EXPECT_EQ(list->GetRowState(row), 0);
        EXPECT_EQ(list->GetRowUserValue(row), 0);
        EXPECT_FALSE(list->SetRowUserValue(row, 1));
        EXPECT_FALSE(list->SetRowColor(row, 0));
        EXPECT_FALSE(list->SetRowState(row, 1));
    }
    EXPECT_EQ(list->GetRowId(0), 5);
    EXPECT_EQ(list->GetRowKind(0), 2);
    EXPECT_EQ(list->GetRowState(0), 1);
    EXPECT_EQ(list->GetRowItem(0)->colour, Rgb(1, 2, 3));
    EXPECT_TRUE(list->SetRowState(0, 0));
    EXPECT_EQ(list->GetRowState(0), 0);

    // Width -1 takes the title's width plus 20.
    const int column = list->InsertColumn("Channel title", 1, -1);
    EXPECT_EQ(list->header()->sectionSize(column),
              list->header()->fontMetrics().horizontalAdvance("Channel title") + 20);
}

TEST(ColorListRows, SelectedRowLookup)
{
    auto list = MakeList({"Name"});
    for (int i = 0; i < 5; ++i)
        list->InsertRow(i, "r", i, 0, 0, 0);
    EXPECT_EQ(list->GetSelectedRow(0), -1);
    // Given as 3, 1 but answered in row order: selected row 0 is row 1, selected row 1 is row 3.
    Select(*list, {3, 1});
    EXPECT_EQ(list->GetSelectedRow(0), 1);
    EXPECT_EQ(list->GetSelectedRow(1), 3);
    // Only two rows are selected; a number past the last one gives the last selected row, whereas
    // an empty selection gives -1.
    EXPECT_EQ(list->GetSelectedRow(4), 3);
}

TEST(ColorListClicks, SwatchClickTogglesTheRowAndTheOtherSelectedRows)
{
    auto list = MakeList({"Name"});
    list->SetSwatchClickMode(true);
    list->InsertRow(0, "a", 0, Rgb(255, 0, 0), 0, 0);
    list->InsertRow(1, "b", 1, Rgb(0, 255, 0), 0, 1);
    list->InsertRow(2, "c", 2, Rgb(0, 0, 255), 0, 0);
    list->InsertRow(3, "d", 3, Rgb(0, 0, 0), 0, 0);
    Select(*list, {0, 1, 2});
    QSignalSpy spy(list.get(), &CColorListCtrl::stateChanged);

    Click(*list, list->GetRowLayout(1).swatch.center());
    // Row 1 goes from state 1 to 0, and rows 0 and 2 take that new state instead of flipping their
    // own 0 to 1. The signal comes for them too although their state stays the same, with the
    // clicked row first.
    EXPECT_EQ(Rows(spy), (std::vector<int>{1, 0, 2}));
    for (int r : {0, 1, 2, 3})
        EXPECT_EQ(list->GetRowState(r), 0) << r;

    // A click beside the swatch is an ordinary click.
    spy.clear();
    Click(*list, list->GetRowLayout(3).text.center());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(list->GetRowState(3), 0);
}

TEST(ColorListClicks, PushButtonSwatchAndSwatchModeOffDoNothing)
{
    auto list = MakeList({"Name"});
    // Kind -1 makes the swatch ignore clicks even with swatch click mode on. The row of kind 0 is
    // clicked with the mode off, so each click has its own reason to do nothing.
    list->InsertRow(0, "button", 0, Rgb(255, 0, 0), -1, 0);
    list->InsertRow(1, "wave", 1, Rgb(0, 255, 0), 0, 0);
    QSignalSpy spy(list.get(), &CColorListCtrl::stateChanged);

    list->SetSwatchClickMode(true);
    Click(*list, list->GetRowLayout(0).swatch.center());
    list->SetSwatchClickMode(false);
    Click(*list, list->GetRowLayout(1).swatch.center());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(list->GetRowState(0), 0);
    EXPECT_EQ(list->GetRowState(1), 0);
}

TEST(ColorListClicks, QuadrilateralRowAtOddIndexHasNeitherCheckBoxNorSwatch)
{
    auto list = MakeList({"Name"});
    list->SetSwatchClickMode(true);
    list->SetCheckBoxes(true);
    // Both rows are of kind 3 and differ in index, which alone decides whether the check box and
    // swatch exist: row 0 has them, row 1 does not.
    list->InsertRow(0, "even", 0, Rgb(255, 0, 0), 3, 0);
    list->InsertRow(1, "odd", 1, Rgb(0, 255, 0), 3, 0);
    const auto even = list->GetRowLayout(0);
    const auto odd = list->GetRowLayout(1);
    EXPECT_FALSE(even.swatch.isEmpty());
    EXPECT_FALSE(even.checkBox.isEmpty());
    EXPECT_TRUE(odd.swatch.isEmpty());
    EXPECT_TRUE(odd.checkBox.isEmpty());

    QSignalSpy states(list.get(), &CColorListCtrl::stateChanged);
    QSignalSpy checks(list.get(), &CColorListCtrl::checkChanged);
    // The odd row's own rectangles are empty and give no point to click. The even row's points are
    // moved down by the distance between the rows, to where the odd row's boxes would be.
    const int dy = odd.row.top() - even.row.top();
    Click(*list, even.swatch.center() + QPoint(0, dy));
    Click(*list, even.checkBox.center() + QPoint(0, dy));
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(checks.count(), 0);
    EXPECT_EQ(list->GetRowState(1), 0);
    EXPECT_FALSE(list->GetRowCheck(1));

    // The same clicks on the even row do their work.
    Click(*list, even.swatch.center());
    Click(*list, even.checkBox.center());
    EXPECT_EQ(Rows(states), std::vector<int>{0});
    EXPECT_EQ(Rows(checks), std::vector<int>{0});
}

TEST(ColorListClicks, CheckBoxClickOnSelectedRowChecksTheOtherSelectedRows)
{
    auto list = MakeList({"Name"});
    list->SetCheckBoxes(true);
    for (int i = 0; i < 4; ++i)
        list->InsertRow(i, "r", i, 0, 0, 0);
    // Checked before the spy exists, so this call is not among the recorded signals.
    list->SetRowCheck(3, true);
    Select(*list, {0, 2, 3});
    QSignalSpy spy(list.get(), &CColorListCtrl::checkChanged);

    Click(*list, list->GetRowLayout(0).checkBox.center());
    // The other selected rows take the clicked row's new value. Unlike stateChanged, checkChanged
    // leaves out a row that already has it.
    EXPECT_EQ(Rows(spy), (std::vector<int>{0, 2}));  // row 3 was checked already
    EXPECT_TRUE(list->GetRowCheck(0));
    EXPECT_FALSE(list->GetRowCheck(1));
    EXPECT_TRUE(list->GetRowCheck(2));
    EXPECT_TRUE(list->GetRowCheck(3));

    // Unselected row: only itself.
    spy.clear();
    Click(*list, list->GetRowLayout(1).checkBox.center());
    EXPECT_EQ(Rows(spy), std::vector<int>{1});
}

TEST(ColorListClicks, DeselectedIsReportedBeforeSelected)
{
    auto list = MakeList({"Name"});
    for (int i = 0; i < 3; ++i)
        list->InsertRow(i, "r", i, 0, 0, 0);
    // Both signals write to one list, because two separate spies could not show which came first.
    std::vector<QString> events;
    QObject::connect(list.get(), &CColorListCtrl::rowSelected,
                     [&](int row) { events.push_back(QStringLiteral("selected %1").arg(row)); });
    QObject::connect(list.get(), &CColorListCtrl::rowDeselected,
                     [&](int row) { events.push_back(QStringLiteral("deselected %1").arg(row)); });
    Click(*list, list->GetRowLayout(0).text.center());
    Click(*list, list->GetRowLayout(2).text.center());
    EXPECT_EQ(events, (std::vector<QString>{"selected 0", "deselected 0", "selected 2"}));
}

TEST(ColorListText, RowsAsText)
{
    auto list = MakeList({"Ch", "Name", "Unit  "});
    // "Flow " and the title "Unit  " end in blanks on purpose: the expected texts below have them
    // removed.
    const char* cells[3][3] = {{"1", "Volt", "V"}, {"2", "Temp", "C"}, {"3", "Flow ", "l/s"}};
    for (int r = 0; r < 3; ++r) {
        list->InsertRow(r, cells[r][0], r, 0, 0, 0);
        list->SetRowText(r, 1, cells[r][1]);
        list->SetRowText(r, 2, cells[r][2]);
    }
    Select(*list, {0, 2});
    EXPECT_EQ(list->GetRowsAsText(CColorListCtrl::SelectedRows, CColorListCtrl::TabSeparator),
              "Ch\tName\tUnit\r\n1\tVolt\tV\r\n3\tFlow\tl/s\r\n");
    EXPECT_EQ(list->GetRowsAsText(CColorListCtrl::AllRows, CColorListCtrl::CommaSeparator),
              "Ch,Name,Unit\r\n1,Volt,V\r\n2,Temp,C\r\n3,Flow,l/s\r\n");
    // The value 5 is neither of the two separators used above, and the cells are then joined with
    // nothing between them. The title line and the line ends stay.
    EXPECT_EQ(list->GetRowsAsText(CColorListCtrl::SelectedRows, 5), "ChNameUnit\r\n1VoltV\r\n3Flowl/s\r\n");
}

TEST(ColorListText, ShortenedTextsKeepWholeCharacters)
{
    const QFontMetrics fm(QApplication::font());
    // Non-ASCII letters, a character outside the 16-bit range and a letter with a combining accent.
    const QString text = QString::fromUtf8("Kanal \xe6\xb8\xa9\xe5\xba\xa6 \xf0\x9f\x8c\xa1 Ge\xcc\x81\xc3\xa4t");
    const int reserve = 4;
    // The smallest width at which the whole text and the reserve fit, so the text must come back
    // unchanged here and shortened at each smaller width.
    const int full = fm.horizontalAdvance(text) + reserve;
    EXPECT_EQ(CColorListCtrl::ShortenText(text, fm, full, reserve), text);

    for (int width = 0; width < full; ++width) {
        const QString shown = CColorListCtrl::ShortenText(text, fm, width, reserve);
        ASSERT_TRUE(shown.endsWith("...")) << width;
        const QString kept = shown.chopped(3);
        ASSERT_FALSE(kept.isEmpty()) << width;  // at least the first character
        ASSERT_TRUE(text.startsWith(kept)) << width;
        // The first QChar left out. A low surrogate or a combining mark here would mean that its
        // other half was kept.
        const QChar next = text.at(kept.size());
        EXPECT_FALSE(next.isLowSurrogate() || next.isMark()) << "cut inside a character at width " << width;
        // A single kept character may be wider than the limit, since one stays even at width 0.
        // Longer results must fit, with one pixel of tolerance.
        if (kept.size() > 1) {
            EXPECT_LE(fm.horizontalAdvance(shown) + reserve, width + 1) << width;
        }
    }
    // Room for the text without its last letter, but not for all of it: the dots must appear
    // although just one letter is too many.
    const int oneTooFew = full - fm.horizontalAdvance(text.right(1));
    EXPECT_EQ(CColorListCtrl::ShortenText(text, fm, oneTooFew, reserve).right(3), "...");
}

TEST(ColorListPicture, SwatchesGlyphsAndHighlight)
{
    auto list = MakeList({"Channel", "Value"});
    // The rows differ in kind, 0 to 2, which selects the glyph, and in swatch colour, which tells
    // the glyph from its background.
    list->InsertRow(0, "CH1", 1, Rgb(255, 0, 0), 0, 1);
    list->InsertRow(1, "CH2", 2, Rgb(0, 255, 0), 1, 1);
    list->InsertRow(2, "CH3", 3, Rgb(0, 0, 255), 2, 1);
    Select(*list, {1});
    const QImage image = list->viewport()->grab().toImage();

    const QColor colours[3] = {Qt::red, Qt::green, Qt::blue};
    for (int r = 0; r < 3; ++r) {
        const QRect s = list->GetRowItem(r)->swatchRect;
        ASSERT_FALSE(s.isEmpty()) << r;
        // Inside the frame and away from the glyph.
        EXPECT_EQ(image.pixelColor(s.left() + 1, s.top() + 1), colours[r]) << r;
        // The glyph's points from its table; the last point of a polyline is not drawn.
        const int x0 = s.left(), y0 = s.top(), w = s.width(), h = s.height();
        // Points lie on fifths of the width and quarters of the height. With w = 20 and h = 12,
        // row 0 runs through (0,6), (4,3), (8,3), (12,9) and (16,9) from the corner. Multiplying
        // before dividing matters: for w = 14, 2 * w / 5 is 5, but 2 * (w / 5) is 4.
        std::vector<QPoint> glyph;
        if (r == 0)
            glyph = {{x0, y0 + h / 2}, {x0 + w / 5, y0 + h / 4}, {x0 + 2 * w / 5, y0 + h / 4},
                     {x0 + 3 * w / 5, y0 + 3 * h / 4}, {x0 + 4 * w / 5, y0 + 3 * h / 4}};
        else if (r == 1)
            glyph = {{x0, y0 + 3 * h / 4}, {x0 + 2 * w / 5, y0 + 3 * h / 4}, {x0 + 2 * w / 5, y0 + h / 4},
                     {x0 + 4 * w / 5, y0 + h / 4}, {x0 + 4 * w / 5, y0 + 3 * h / 4}};
        else
            glyph = {{x0, y0 + 3 * h / 4}, {x0 + w / 5, y0 + 3 * h / 4}, {x0 + w / 5, y0 + h / 4},
                     {x0 + 2 * w / 5, y0 + h / 4}, {x0 + 2 * w / 5, y0 + 3 * h / 4},
                     {x0 + 3 * w / 5, y0 + 3 * h / 4}, {x0 + 3 * w / 5, y0 + h / 4}, {x0 + 4 * w / 5, y0 + h / 4},
                     {x0 + 4 * w / 5, y0 + 3 * h / 4}};
        // Any colour other than the swatch's passes, so the test does not fix the colour of the
        // glyph.
        for (const QPoint& p : glyph)
            EXPECT_NE(image.pixelColor(p), colours[r]) << "row " << r << " glyph point " << p.x() << "," << p.y();
    }
    const QColor highlight = list->palette().color(QPalette::Highlight);
    const auto selected = list->GetRowLayout(1);
    const auto plain = list->GetRowLayout(0);
    // Probed one pixel inside the top right corner of the row. The unselected row 0 is the
    // counter-check that the highlight is not painted everywhere.
    EXPECT_EQ(image.pixelColor(selected.row.right() - 1, selected.row.top() + 1), highlight);
    EXPECT_NE(image.pixelColor(plain.row.right() - 1, plain.row.top() + 1), highlight);
}

}  // namespace
}  // namespace quon
