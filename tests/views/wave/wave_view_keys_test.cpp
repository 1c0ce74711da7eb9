// The time-axis window's keys and in-place edits over a real recording: scroll keys, Esc and Delete, the
// Enter/Esc rules of the comment, gauge-limit and time-axis caption edits, and what a resize does to them.
#include "wave_frame_fixture.h"

#include "common/locale.h"
#include "common/number_text.h"
#include "document/quon_doc.h"
#include "views/common/core/wave_comments.h"
#include "views/common/core/wave_gauges.h"
#include "views/wave/wave_child_frame.h"
#include "views/common/wave_title_comment_dlg.h"
#include "views/wave/wave_view.h"
#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_gestures.h"
#include "views/common/core/wave_hit_test.h"
#include "views/common/core/wave_layout.h"
#include "views/common/core/wave_time_scroll.h"
#include "views/common/core/wave_view_state.h"
#include "support/double_click.h"

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace quon {
namespace {

// Plays a user at the time-axis view: keys, clicks and drags go in through Qt, and the outcome is
// read back from the view's state, its open edits and the document. A test has to call Open before
// it uses the helpers, because they read the laid-out first graph. Positions are worked out from
// the layout at the moment of use, so a point kept across a relayout may no longer lie on the part
// it was made for. The edit accessors return null once an edit is closed, which is how the tests
// tell that an edit has ended.
class WaveKeysTest : public test::WaveFrameTest {
protected:
    // Layout rectangles are relative to the image, while mouse events want view coordinates; the
    // image origin is the difference. The shift must be applied exactly once, so a result of
    // GraphPoint is not passed through here again.
    static QPoint At(int x, int y) { return QPoint(x, y) + CWaveView::ImageOrigin(); }
    // A point `dx` columns into the first graph at half its height, already in view coordinates.
    QPoint GraphPoint(int dx) const
    {
        const Rect g = view->Layout().graph[0];
        return At(g.left + dx, (g.top + g.bottom) / 2);
    }
    // The scroll position counts samples, not pixels, so it can be compared with the length of the
    // recording.
    std::int64_t Position() const { return view->State().scrollPosition; }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(view, Qt::Key(key), mods); }
    // A comment placed by a rubber band in comment mode; its edit is open afterwards.
    CWaveComment* PlaceComment()
    {
        // The command is sent only when the mode is off, so a second comment can be placed without
        // leaving and entering the mode again.
        if (view->GetOperationMode() != kModeComment)
            Run(32831);
        const Rect g = view->Layout().graph[0];
        // The band runs from (20, 20) to (160, 80) inside the graph. Clicks at column 300 or 400
        // are therefore well outside the comment.
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 20, g.top + 20));
        QTest::mouseMove(view, At(g.left + 160, g.top + 80));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 160, g.top + 80));
        // A newly placed comment is the current one. Null means that the band placed nothing.
        return view->CurrentComment();
    }
};

// The keys are pressed in an order where each expected position builds on the one before: a line
// forth and back, a page from the start, the end, a page back, and the start again.
TEST_F(WaveKeysTest, ScrollKeysMoveTheTimeAxisWhileTheBarIsActive)
{
    Open(30000);
    ASSERT_TRUE(view->ScrollBar().active);
    // The ratio gives samples per column as numerator over denominator: 2/1 puts two samples in a
    // column, 1/5 spreads one sample over five columns.
    const StepRatio r = view->State().time.Current();
    const int n = r.numerator;
    const int line = 100 * n / r.denominator;
    // With a numerator above 1 the step is rounded down to a multiple of it. A ratio of 5/3 gives
    // 100 * 5 / 3 = 166 samples, which becomes 165; a ratio of 1/5 gives 20 and stays as it is.
    const std::int64_t lineStep = n > 1 ? line / n * n : line;

    Key(Qt::Key_Right);
    EXPECT_EQ(Position(), lineStep) << "Right: one line of 100 columns";
    Key(Qt::Key_Left);
    EXPECT_EQ(Position(), 0);
    // At position 0 Left has no room to move, and Up and Down must leave the horizontal position
    // alone.
    for (const int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left}) {
        Key(key);
        EXPECT_EQ(Position(), 0) << key;
    }
    Key(Qt::Key_PageDown);
    const std::int64_t page = Position();
    EXPECT_GT(page, lineStep) << "Page Down moves by a page";
    Key(Qt::Key_End);
    const std::int64_t end = Position();
    EXPECT_GT(end, page);
    // The samples that fit on the screen are columns per division times divisions times samples
    // per column. With 50 columns, 10 divisions and a ratio of 2/1 that is 1000. The first factor
    // is widened to 64 bits so that the whole product is computed in 64 bits.
    const std::int64_t shown = std::int64_t{view->Layout().pixelsPerTimeDiv} * view->Layout().timeDivisions * n /
                               r.denominator;
    // The last sample has index 29999. The extra n leaves room for a position rounded down to a
    // multiple of n.
    EXPECT_GE(end + shown, 30000 - 1 - n) << "End shows the last samples";
    Key(Qt::Key_Right);
    EXPECT_EQ(Position(), end) << "End is the highest position";
    Key(Qt::Key_PageUp);
    // A page back from the end must be as long as the page measured from the start. The
    // subtraction cannot go below 0, since the end was found to lie beyond one page.
    EXPECT_EQ(Position(), end - page);
    Key(Qt::Key_Home);
    EXPECT_EQ(Position(), 0);
}

// A recording of 300 samples leaves the bar inactive. The three keys are ones that would move
// right from position 0; Left or Home would stay at 0 in either case and prove nothing.
TEST_F(WaveKeysTest, ScrollKeysDoNothingWithoutAnActiveBar)
{
    Open(300);
    ASSERT_FALSE(view->ScrollBar().active);
    for (const int key : {Qt::Key_Right, Qt::Key_End, Qt::Key_PageDown}) {
        Key(key);
        EXPECT_EQ(Position(), 0) << key;
    }
}

TEST_F(WaveKeysTest, EscLeavesTheModeAndDeleteRemovesTheCurrentComment)
{
    Open(3000);
    // Puts the view into a mode, so that Esc has something to leave.
    Run(32826);
    ASSERT_EQ(view->GetOperationMode(), kModeCursorA);
    Key(Qt::Key_Escape);
    EXPECT_EQ(view->GetOperationMode(), kModeNone);

    CWaveComment* c = PlaceComment();
    ASSERT_NE(c, nullptr);
    QTest::keyClicks(view->CommentEdit(), QStringLiteral("kept"));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, GraphPoint(400));  // commits the edit
    ASSERT_EQ(view->CommentEdit(), nullptr);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, GraphPoint(400));  // drops the selection
    ASSERT_EQ(view->CurrentComment(), nullptr);
    // Counted after the selection is dropped, so that the first Delete meets a list with a comment
    // in it but no current one.
    const std::size_t count = view->Comments().size();
    Key(Qt::Key_Delete);
    EXPECT_EQ(view->Comments().size(), count) << "no current comment, nothing to delete";
    // The second Delete takes this comment out of the list, so `c` gets a new comment below before
    // it is used again.
    view->SetCurrentComment(c);
    Key(Qt::Key_Delete);
    EXPECT_EQ(view->Comments().size(), count - 1);
    EXPECT_EQ(view->CurrentComment(), nullptr);

    // Esc in comment mode commits a running edit before leaving the mode.
    c = PlaceComment();
    ASSERT_NE(view->CommentEdit(), nullptr);
    QTest::keyClicks(view->CommentEdit(), QStringLiteral("note"));
    // The Esc is meant for the view, not for the edit. Typed into the edit it would throw the text
    // away; typed into the view it keeps the text and leaves the mode.
    view->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_EQ(view->GetOperationMode(), kModeNone);
    EXPECT_EQ(view->CommentEdit(), nullptr);
    EXPECT_EQ(c->text, "note");
}

// Both ways of stopping run in turn on the same view, and the second round starts the scroll again
// from where the first one stopped.
TEST_F(WaveKeysTest, AKeyOrAClickDuringAutoScrollOnlyStopsIt)
{
    Open(30000);
    for (const bool byKey : {true, false}) {
        // One wheel notch, 120 units of angle, with the left button reported as held starts the
        // auto-scroll. The button belongs to the event itself, so no mouse press is sent before
        // it.
        QWheelEvent wheel(QPointF(GraphPoint(100)), QPointF(view->mapToGlobal(GraphPoint(100))), QPoint(),
                          QPoint(0, -120), Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        ASSERT_TRUE(view->IsAutoScrolling());
        // Mode and position are read right before the input, because the stop must leave both
        // unchanged. At other times Esc leaves the mode and a click acts on the graph; here the
        // input is used up by the stop.
        const int mode = view->GetOperationMode();
        const std::int64_t at = Position();
        if (byKey)
            Key(Qt::Key_Escape);
        else
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, GraphPoint(100));
        EXPECT_FALSE(view->IsAutoScrolling()) << byKey;
        EXPECT_EQ(Position(), at) << byKey;
        EXPECT_EQ(view->GetOperationMode(), mode) << byKey;
        EXPECT_EQ(view->Markers().dragKind, kDragNone) << "the click started nothing";
    }
}

// The same comment is edited twice: first as placed, where Esc drops the typed text, then as a
// multi-line one, where Enter belongs to the text and Ctrl+Enter is needed to commit.
TEST_F(WaveKeysTest, CommentEditEnterBreaksTheLineCtrlEnterCommitsEscCancels)
{
    Open(3000);
    CWaveComment* c = PlaceComment();
    ASSERT_NE(c, nullptr);
    QTest::keyClicks(view->CommentEdit(), QStringLiteral("lost"));
    QTest::keyClick(view->CommentEdit(), Qt::Key_Escape);
    EXPECT_EQ(view->CommentEdit(), nullptr);
    EXPECT_EQ(c->text, "") << "Esc copies nothing";
    EXPECT_EQ(view->GetOperationMode(), kModeComment) << "the edit took the Esc, not the view";

    // The style is set before the edit is opened again, and the edit that opens for a multi-line
    // comment is a QTextEdit. The double-click lands 10 pixels inside the frame's corner.
    c->style |= kCommentMultiLine;
    test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier, At(c->rect.left + 10, c->rect.top + 10));
    auto* edit = qobject_cast<QTextEdit*>(view->CommentEdit());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(view->CommentEdit(), edit) << "Enter alone is a line break";
    QTest::keyClicks(edit, QStringLiteral("cd"));
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view->CommentEdit(), nullptr);
    // The line break is stored as a carriage return and a line feed, while QTextEdit itself hands
    // out plain text with a line feed alone.
    EXPECT_EQ(c->text, "ab\r\ncd");
}

// The limits of one analog channel are edited by double-clicks at the top and the bottom of its
// gauge. A text that cannot be used closes the edit and leaves the limits as they were.
TEST_F(WaveKeysTest, GaugeLimitEditTakesSiValuesSwapsAndIgnoresEqualLimits)
{
    // Fixes the decimal sign to a point, so that "-1.5k" reads as -1500 and "1,5k" is rejected on
    // a machine with any regional setting.
    ScopedLocale locale('.');
    Open(3000);
    view->SetGaugeType(kGaugeUpperLower, true);
    // A reference into the view's current group, not a copy: the checks below see what the edits
    // write.
    CChDispInfo& rec = view->CurrentGroup().analog[0];
    rec.variable = 1;
    rec.upper[0] = 500.0;
    rec.lower[0] = -500.0;
    // The limits go into the record first, then are applied, then the layout is rebuilt. The gauge
    // rectangle is read only after that, because the click points come from it.
    view->ApplyUpperLowerLimits(0, kKindAnalog);
    view->UpdateLayout(true, true);
    Settle();
    const Rect band = view->Layout().gaugeBand[0];
    const Rect g = view->Layout().graph[0];
    ASSERT_FALSE(band.IsEmpty());
    // The first gauge slot of the first graph has to belong to channel 0; otherwise the clicks
    // would edit the limits of another record than `rec`.
    ASSERT_EQ(view->GetGaugeSlots(0)[0], 0);
    // The column comes from the gauge band and the row from the graph. Three pixels inside the
    // graph's top edge means the upper limit, three above its bottom edge the lower one.
    const QPoint upperThird = At((band.left + band.right) / 2, g.top + 3);
    const QPoint lowerThird = At((band.left + band.right) / 2, g.bottom - 3);

    struct Case {
        QPoint where;
        const char* text;
        bool byClick;
        double upper, lower;
    };
    // The rows run on one record and each expects the limits left by the rows before it. In the
    // last one the lower limit becomes 3000 while the upper is 2000, so the two change places and
    // 3000 / 2000 is stored.
    const Case cases[] = {
        {upperThird, "2k", false, 2000.0, -500.0},
        {upperThird, "1,5k", false, 2000.0, -500.0},     // not a number of the locale: nothing, not 1
        {upperThird, "3kx", false, 2000.0, -500.0},
        {lowerThird, "-1.5k", true, 2000.0, -1500.0},   // a press elsewhere commits like Enter
        {upperThird, "-1.5k", false, 2000.0, -1500.0},  // equal limits change nothing
        {lowerThird, "3k", false, 3000.0, 2000.0},      // lower above upper: swapped
    };
    for (const Case& k : cases) {
        test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier, k.where);
        QLineEdit* edit = view->ValueEdit();
        ASSERT_NE(edit, nullptr) << k.text;
        edit->setText(QString::fromLatin1(k.text));
        if (k.byClick)
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, GraphPoint(300));
        else
            QTest::keyClick(edit, Qt::Key_Return);
        // The edit closes for a rejected text too, so only the limits show whether the text was
        // taken.
        EXPECT_EQ(view->ValueEdit(), nullptr) << k.text;
        EXPECT_DOUBLE_EQ(rec.upper[0], k.upper) << k.text;
        EXPECT_DOUBLE_EQ(rec.lower[0], k.lower) << k.text;
    }

    double top = 0.0, bottom = 0.0;
    // The expected text is made from the top value the view reports, with the program's own
    // formatter, so the check does not depend on how that value is rounded.
    view->GetScreenValueRange(0, &top, &bottom, kKindAnalog);
    test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier, upperThird);
    ASSERT_NE(view->ValueEdit(), nullptr);
    EXPECT_EQ(view->ValueEdit()->text().toStdString(), FormatWithSiPrefixRounded(top, false, true, 6, true))
        << "the edit opens with the graph's top value";
    QTest::keyClick(view->ValueEdit(), Qt::Key_Escape);
    EXPECT_EQ(view->ValueEdit(), nullptr);
    EXPECT_DOUBLE_EQ(rec.upper[0], 3000.0) << "Esc changes nothing";

    // The channel leaves Variable mode and nothing else changes, so a double-click at the very
    // same point now opens nothing.
    rec.variable = 0;
    test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier, upperThird);
    EXPECT_EQ(view->ValueEdit(), nullptr) << "only in Variable mode";
}

// A Ctrl+double-click near the left end of the time axis changes the time type, and the caption
// exists in type 2. The test first brings the view to type 1, where a plain double-click must open
// nothing, and then goes on to type 2.
TEST_F(WaveKeysTest, TimeCaptionEditOnlyWithUpperLowerTimeAxis)
{
    Open(3000);
    doc->ViewState().SetInPlaceEditText("Time");
    // The box is read anew at each call, since a change of time type lays the axis out again.
    const auto captionCentre = [&] {
        const Rect box = view->TimeAxisTextRect();
        return At((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    };
    // The starting type comes from the settings. If it is not 1, a single Ctrl+double-click has to
    // lead there, which is asserted next.
    if (view->Settings().timeType != 1) {
        const Rect axis = view->Layout().timeAxisBand;
        test::DoubleClick(view, Qt::LeftButton, Qt::ControlModifier, At(axis.left + 5, (axis.top + axis.bottom) / 2));
    }
    ASSERT_EQ(view->Settings().timeType, 1);
    Settle();
    const Rect axis = view->Layout().timeAxisBand;
    test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier, At((axis.left + axis.right) / 2, (axis.top + axis.bottom) / 2));
    EXPECT_EQ(view->TimeCaptionEdit(), nullptr) << "TimeType 1 has no caption to edit";

    test::DoubleClick(view, Qt::LeftButton, Qt::ControlModifier, At(axis.left + 5, (axis.top + axis.bottom) / 2));
    ASSERT_EQ(view->Settings().timeType, 2);
    Settle();
    ASSERT_FALSE(view->TimeAxisTextRect().IsEmpty());
    test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier, captionCentre());
    QLineEdit* edit = view->TimeCaptionEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Time"));
    EXPECT_EQ(edit->maxLength(), 20);
    edit->setText(QStringLiteral("Elapsed"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(view->TimeCaptionEdit(), nullptr);
    EXPECT_EQ(doc->ViewState().GetInPlaceEditText(), "Time") << "Esc changes nothing";

    test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier, captionCentre());
    ASSERT_NE(view->TimeCaptionEdit(), nullptr);
    view->TimeCaptionEdit()->setText(QStringLiteral("Elapsed"));
    QTest::keyClick(view->TimeCaptionEdit(), Qt::Key_Return);
    EXPECT_EQ(view->TimeCaptionEdit(), nullptr);
    EXPECT_EQ(doc->ViewState().GetInPlaceEditText(), "Elapsed");
}

// A title edit and a comment edit are each left open while the frame changes size. The frame
// shrinks for the first and grows by the same amount for the second, so it ends at its old size.
TEST_F(WaveKeysTest, AResizeCommitsOpenEdits)
{
    Open(3000);
    doc->Header(0).SetTitle("My Title");
    const Rect band = view->Layout().titleBand;
    test::DoubleClick(view, Qt::LeftButton, Qt::NoModifier,
                       At((band.left + band.right) / 2, (band.top + band.bottom) / 2));
    ASSERT_NE(view->TitleEdit(), nullptr);
    EXPECT_EQ(view->TitleEdit()->maxLength(), 40);
    view->TitleEdit()->setText(QStringLiteral("Resized"));
    frame->resize(frame->width() - 40, frame->height() - 30);
    // The edit may close later than the call to resize returns, so the test lets events run until
    // it is gone or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->TitleEdit() == nullptr; }));
    EXPECT_EQ(doc->Header(0).GetTitle(), "Resized");

    CWaveComment* c = PlaceComment();
    ASSERT_NE(view->CommentEdit(), nullptr);
    QTest::keyClicks(view->CommentEdit(), QStringLiteral("text"));
    frame->resize(frame->width() + 40, frame->height() + 30);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->CommentEdit() == nullptr; }));
    EXPECT_EQ(c->text, "text") << "the comment edit commits without Ctrl";
}

TEST_F(WaveKeysTest, ShiftDoubleClickOnTheTitleOpensTheTitleDialog)
{
    Open(3000);
    doc->Header(0).SetTitle("My Title");
    const Rect band = view->Layout().titleBand;
    const QPoint centre = At((band.left + band.right) / 2, (band.top + band.bottom) / 2);
    // Cancel has to come first: it expects the title set above, which the accepted round then
    // overwrites.
    for (const bool ok : {false, true}) {
        QString shown;
        // Takes the place of running the dialog. The text is typed in both rounds, so the
        // cancelled one shows that a changed field is dropped.
        view->runDialog = [&](QDialog& dlg) {
            shown = dlg.windowTitle();
            dlg.findChild<QLineEdit*>(QStringLiteral("1041"))->setText(QStringLiteral("From dialog"));
            return ok;
        };
        test::DoubleClick(view, Qt::LeftButton, Qt::ShiftModifier, centre);
        EXPECT_EQ(shown, QStringLiteral("Edit Title Comment"));
        EXPECT_EQ(view->TitleEdit(), nullptr);
        EXPECT_EQ(doc->Header(0).GetTitle(), ok ? "From dialog" : "My Title") << ok;
    }
}

TEST_F(WaveKeysTest, RemarkRowTooltipFollowsTheRemarkTypeChMarkerTooltipDoesNot)
{
    Open(3000);
    const Rect band = view->Layout().remarkBand;
    ASSERT_FALSE(band.IsEmpty());
    WaveHitRecord row;
    // The layout gives the band but not its rows, so the test walks down pixel by pixel, 30
    // columns in, until the hit test reports the first channel's row. The call fills the record
    // in, and that same record is later handed to the tooltip.
    for (int y = band.top; y < band.bottom; ++y) {
        row.x = At(band.left + 30, y).x();
        row.y = At(band.left + 30, y).y();
        if (view->HitTestPart(&row) == kHitRemark && row.subKind == 0 && row.index == 0)
            break;
    }
    ASSERT_EQ(row.type, kHitRemark);
    const Rect marker = view->AnalogChMarkerRect(0);
    ASSERT_FALSE(marker.IsEmpty());
    WaveHitRecord ch;
    ch.x = At((marker.left + marker.right) / 2, (marker.top + marker.bottom) / 2).x();
    ch.y = At((marker.left + marker.right) / 2, (marker.top + marker.bottom) / 2).y();
    ASSERT_EQ(view->HitTestPart(&ch), kHitChMarker);

    std::string rowTexts[3];
    std::string chTexts[3];
    // The type is changed through the view each time, and both tooltips are read for the same two
    // hit records, so a difference can come only from the type.
    for (int type = 0; type < 3; ++type) {
        view->SetRemarkType(type, true, false);
        rowTexts[type] = view->GetPartToolTipText(row);
        chTexts[type] = view->GetPartToolTipText(ch);
        EXPECT_FALSE(rowTexts[type].empty()) << type;
        EXPECT_EQ(chTexts[type], chTexts[0]) << "CH marker tooltips keep the full text";
    }
    EXPECT_NE(rowTexts[1], chTexts[1]) << "a remark row reads in the current type, not the full text";
}

TEST_F(WaveKeysTest, CurrentCommentFrameMovesAndResizesArrowModeKeepsIt)
{
    Open(3000);
    CWaveComment* c = PlaceComment();
    ASSERT_NE(c, nullptr);
    // One click outside ends the edit and keeps the comment current, which the drags below need. A
    // second click there would drop the selection.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, GraphPoint(400));  // ends the edit
    ASSERT_EQ(view->CommentEdit(), nullptr);
    ASSERT_EQ(view->CurrentComment(), c);
    // Takes image coordinates and converts them itself. The pointer passes through the halfway
    // point, so the drag sees a move before the release.
    const auto drag = [&](QPoint from, QPoint by) {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(from.x(), from.y()));
        QTest::mouseMove(view, At(from.x() + by.x() / 2, from.y() + by.y() / 2));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(from.x() + by.x(), from.y() + by.y()));
    };
    const Rect before = c->rect;
    // A press in the middle of the frame moves the comment: both edges shift by the pointer's way
    // and the size stays.
    drag(QPoint((before.left + before.right) / 2, (before.top + before.bottom) / 2), QPoint(30, 20));
    EXPECT_EQ(c->rect.left, before.left + 30);
    EXPECT_EQ(c->rect.top, before.top + 20);
    EXPECT_EQ(c->rect.Width(), before.Width());
    EXPECT_EQ(c->rect.Height(), before.Height());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    const Rect moved = c->rect;
    // Two pixels inside the lower right corner is on the resize handle, so the upper left corner
    // must stay where it is.
    drag(QPoint(moved.right - 2, moved.bottom - 2), QPoint(25, 15));
    EXPECT_EQ(c->rect.left, moved.left);
    EXPECT_EQ(c->rect.top, moved.top);
    EXPECT_EQ(c->rect.right, moved.right + 25) << "the corner handle resizes";
    EXPECT_EQ(c->rect.bottom, moved.bottom + 15);

    // Leaves the plain comment mode before the arrow mode is entered. The comment is then made
    // current explicitly, so that the drag meets the same situation as the first one except for
    // the mode.
    Key(Qt::Key_Escape);
    Run(32834);  // arrow comment mode
    ASSERT_EQ(view->GetCommentKind(), kCommentModeArrow);
    view->SetCurrentComment(c);
    const Rect kept = c->rect;
    drag(QPoint((kept.left + kept.right) / 2, (kept.top + kept.bottom) / 2), QPoint(30, 20));
    EXPECT_EQ(c->rect.left, kept.left) << "an arrow comment keeps its rectangle";
    EXPECT_EQ(c->rect.top, kept.top);
}

// An Alt+drag carries the whole document. The release point decides what the host is asked for: a
// join when it lies over another recording's window, a split when it lies outside the windows.
TEST_F(WaveKeysTest, AltDragJoinsWithTheWindowUnderTheReleaseOrSplitsOutside)
{
    Open(3000);
    // A second recording in a window beside the first.
    const std::string path = dir.filePath("A0002.MEM").toStdString();
    ASSERT_TRUE(test::WriteFile(path, test::Make6121(test::WaveFrameRecording(2000)).Build()));
    CQuonDoc other(host);
    ASSERT_TRUE(other.OnOpenDocument(path));
    auto* second = new CWaveChildFrame(host, other, nullptr, &host.messages);
    area.addSubWindow(second);
    second->InitialUpdateFrame();
    second->show();
    // The first window ends at column 560 and the second starts at 600, so they do not overlap and
    // a release point belongs to one window at most.
    frame->setGeometry(0, 0, 560, 500);
    second->setGeometry(600, 0, 500, 500);
    CWaveView* target = second->GetPaneView(0);
    // Both views need a valid image before points are taken from them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->IsImageValid() && frame->GetPaneView(0)->IsImageValid(); }));

    const QPoint from = GraphPoint(100);
    // The release is sent to the view where the drag began, so the centre of the other view is
    // converted through global coordinates into this view's own. The point lies outside the view's
    // area.
    const QPoint overB = view->mapFromGlobal(target->mapToGlobal(QPoint(target->width() / 2, target->height() / 2)));
    QTest::mousePress(view, Qt::LeftButton, Qt::AltModifier, from);
    EXPECT_EQ(view->Markers().dragKind, kDragDocument);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::AltModifier, overB);
    ASSERT_EQ(host.composed.size(), 1u);
    // The host is given the document under the release first and the dragged one second.
    EXPECT_EQ(host.composed[0].first, &other);
    EXPECT_EQ(host.composed[0].second, doc.get());
    EXPECT_EQ(view->Markers().dragKind, kDragNone) << "a refused join ends the drag";

    // The second window ends at (1100, 500), so (1150, 850) in the area lies outside both windows.
    const QPoint outside = view->mapFromGlobal(area.mapToGlobal(QPoint(1150, 850)));
    QTest::mousePress(view, Qt::LeftButton, Qt::AltModifier, from);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::AltModifier, outside);
    EXPECT_TRUE(host.removed.empty()) << "a plain recording has no source to give up";
    // Makes the document count as joined from three sources. The same drag now reaches the host,
    // with the number 2.
    doc->Synthesized = 1;
    doc->ComposeCount = 3;
    QTest::mousePress(view, Qt::LeftButton, Qt::AltModifier, from);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::AltModifier, outside);
    ASSERT_EQ(host.removed.size(), 1u);
    EXPECT_EQ(host.removed[0].first, doc.get());
    EXPECT_EQ(host.removed[0].second, 2);
    // Still the one join from before: a release outside asks for no other.
    EXPECT_EQ(host.composed.size(), 1u);
    // The window was built on `other`, a local of this test, so it has to go before that document
    // is destroyed.
    delete second;
}

}  // namespace
}  // namespace quon
