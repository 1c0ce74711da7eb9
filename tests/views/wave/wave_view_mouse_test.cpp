// The time-axis window's mouse over a real recording: real presses, moves and releases in the operation
// modes, and the tooltip a help event asks for.
#include "wave_frame_fixture.h"

#include "document/quon_doc.h"
#include "support/recording_builder.h"
#include "support/recording_messages.h"
#include "views/wave/wave_splitter_wnd.h"
#include "views/common/wave_status_bar.h"
#include "views/common/wave_tool_bar.h"
#include "views/wave/wave_view.h"
#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_gestures.h"
#include "views/common/core/wave_hit_test.h"
#include "views/common/core/wave_layout.h"
#include "views/common/core/wave_time_scroll.h"
#include "views/common/core/wave_view_state.h"
#include "support/double_click.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QApplication>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QHelpEvent>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace quon {
namespace {

using test::Recording6121;

// Adds nothing to the base: it gives these tests their own suite name, while frame, view, doc,
// Open, Run and StateOf come from the fixture.
class WaveMouseTest : public test::WaveFrameTest {};


// A point of the view for a point of its image.
QPoint At(int x, int y) { return QPoint(x, y) + CWaveView::ImageOrigin(); }

// The result is in image coordinates, like everything in Layout(), so it has to go through At
// before it can serve as a mouse position on the view.
int GraphMidY(const CWaveView* v) { return (v->Layout().graph[0].top + v->Layout().graph[0].bottom) / 2; }

TEST_F(WaveMouseTest, ModeCommandsAreEnabledAndTickTheCurrentMode)
{
    Open(3000);
    for (const int id : {32826, 32827, 32828, 32829, 32831, 32832})
        EXPECT_TRUE(StateOf(id).enabled) << id;
    ASSERT_TRUE(Run(32826));
    EXPECT_EQ(view->GetOperationMode(), kModeCursorA);
    EXPECT_TRUE(StateOf(32826).checked);
    EXPECT_FALSE(StateOf(32827).checked);
    // The QAction states are read only after this refresh; the checks above ask the command state
    // directly instead.
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(32826)->isEnabled());
    EXPECT_TRUE(frame->Action(32826)->isChecked());
    // Run already put the view in this mode, so triggering the action is the second request for it
    // and must end in kModeNone.
    frame->Action(32826)->trigger();
    EXPECT_EQ(view->GetOperationMode(), kModeNone) << "the same mode again switches it off";
}

TEST_F(WaveMouseTest, CursorAPressAndDragFollowThePointer)
{
    Open(3000);
    Run(32826);
    const Rect g = view->Layout().graph[0];
    const int y = GraphMidY(view);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 40, y));
    EXPECT_TRUE(view->IsCursorShown(0));
    // XToSample takes an image x, so the expected value uses g.left + 40 without At, while the
    // press itself needs the offset.
    EXPECT_EQ(view->GetTimeCursor(0), view->XToSample(g.left + 40)) << "a press alone sets the cursor";
    EXPECT_EQ(view->Markers().dragKind, kDragTimeCursorA);
    QTest::mouseMove(view, At(g.left + 90, y));
    EXPECT_EQ(view->GetTimeCursor(0), view->XToSample(g.left + 90));
    // The release is 30 pixels beyond the last move, so the cursor can only end here if the
    // release position is applied too.
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 120, y));
    EXPECT_EQ(view->GetTimeCursor(0), view->XToSample(g.left + 120));
    EXPECT_EQ(view->Markers().dragKind, kDragNone);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the drag left the mouse captured";
}

TEST_F(WaveMouseTest, SectionDragEndingLeftOfTheStartSwapsThem)
{
    Open(3000);
    Run(32828);
    const Rect g = view->Layout().graph[0];
    const int y = GraphMidY(view);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 200, y));
    // Kept in a variable because the drag below replaces sectionStart, and this sample is then
    // expected as the end.
    const std::int64_t start = view->XToSample(g.left + 200);
    EXPECT_EQ(view->State().sectionStart, start);
    // Repeating the command of the current mode switches it off, as the first test shows for
    // 32826, so 32829 starts from no mode.
    Run(32828);
    Run(32829);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 150, y));
    QTest::mouseMove(view, At(g.left + 50, y));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 50, y));
    // The start was at 200 and the end is dragged from 150 to 50. As 50 lies left of 200, the
    // start takes the sample at 50 and the old start becomes the end.
    EXPECT_EQ(view->State().sectionStart, view->XToSample(g.left + 50));
    EXPECT_EQ(view->State().sectionEnd, start);
}

TEST_F(WaveMouseTest, ZoomModeClickChangesTheStepShiftGoesBack)
{
    Open(30000);
    Run(32832);
    const int before = view->GetTimeMagnification();
    const Rect g = view->Layout().graph[0];
    const int y = GraphMidY(view);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 100, y));
    const int after = view->GetTimeMagnification();
    // The step is clamped at the largest ratio index. With a maximum of 5, a click at 3 gives 4,
    // but a click at 5 stays at 5.
    EXPECT_EQ(after, std::min(before + 1, view->GetMaxRatioIndex()));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, At(g.left + 100, y));
    // Counted from the value read after the first click, not from the starting one: if that click
    // was clamped at 5, going back gives 4.
    EXPECT_EQ(view->GetTimeMagnification(), std::max(after - 1, view->GetMinRatioIndex()));
}

TEST_F(WaveMouseTest, PanWithoutModeScrollsEarlierWhenDraggedRight)
{
    Open(30000);
    // Without an active scroll bar there is no range to pan over, and the checks below would mean
    // nothing.
    ASSERT_TRUE(view->ScrollBar().active);
    // Dragging right moves towards earlier samples, so the view must first be away from position 0
    // to leave room for a decrease.
    view->ScrollTimeAxis(300);
    const std::int64_t scrolled = view->State().scrollPosition;
    ASSERT_GT(scrolled, 0);
    const Rect g = view->Layout().graph[0];
    const int y = GraphMidY(view);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 200, y));
    EXPECT_EQ(view->Markers().dragKind, kDragPan);
    QTest::mouseMove(view, At(g.left + 260, y));
    // Only the direction of the 60 pixel drag is checked, not the distance scrolled.
    EXPECT_LT(view->State().scrollPosition, scrolled);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 260, y));
    EXPECT_EQ(view->Markers().dragKind, kDragNone);

    Run(32833);  // pan mode: a press in a graph does nothing
    // The same point started kDragPan above when no mode was on.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 200, y));
    EXPECT_EQ(view->Markers().dragKind, kDragNone);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 200, y));
}

TEST_F(WaveMouseTest, CommentModeRubberBandPlacesACommentOnlyWhenLargeEnough)
{
    Open(3000);
    Run(32831);
    const Rect g = view->Layout().graph[0];
    const std::size_t before = view->Comments().size();
    // This band is 10 x 10, below the limit in both directions. The second one, from the same
    // corner, is 100 x 40 and passes.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 20, g.top + 20));
    QTest::mouseMove(view, At(g.left + 30, g.top + 30));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 30, g.top + 30));
    EXPECT_EQ(view->Comments().size(), before) << "smaller than 20 x 20";
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 20, g.top + 20));
    QTest::mouseMove(view, At(g.left + 120, g.top + 60));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 120, g.top + 60));
    ASSERT_EQ(view->Comments().size(), before + 1);
    // Placing a comment also opens its text editor in the view.
    EXPECT_NE(view->CommentEdit(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// The toolbar's "Arrow comment" button, beside the comment button, is checked while arrow comment mode is
// on; a rubber band then places an arrow comment, and the comment button stays unchecked.
TEST_F(WaveMouseTest, ArrowCommentButtonPlacesAnArrowComment)
{
    Open(3000);
    QAction* arrow = frame->Action(32834);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->toolTip(), "Arrow comment");
    const QList<QAction*> buttons = frame->ToolBar()->actions();
    const qsizetype at = buttons.indexOf(arrow);
    // indexOf gives -1 for a missing action, and 0 would mean no left neighbour; stopping here in
    // both cases keeps buttons[at - 1] valid.
    ASSERT_GT(at, 0);
    EXPECT_EQ(buttons[at - 1], frame->Action(32831)) << "beside the comment button";
    auto* button = qobject_cast<QToolButton*>(frame->ToolBar()->widgetForAction(arrow));
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isChecked());

    QTest::mouseClick(button, Qt::LeftButton);
    // Both comment buttons lead to the same kModeComment, so the mode alone cannot tell them
    // apart; the checked states and the kind of the placed comment do.
    EXPECT_EQ(view->GetOperationMode(), kModeComment);
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(frame->Action(32831)->isChecked());

    const Rect g = view->Layout().graph[0];
    const std::size_t before = view->Comments().size();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 40, g.top + 30));
    QTest::mouseMove(view, At(g.left + 160, g.top + 80));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 160, g.top + 80));
    ASSERT_EQ(view->Comments().size(), before + 1);
    const CWaveComment* placed = view->CurrentComment();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Kind(), kCommentKindArrow);
    EXPECT_GE(placed->rect.Width(), 20);
    EXPECT_NE(view->CommentEdit(), nullptr);

    // A second press switches the mode off.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(view->GetOperationMode(), kModeNone);
    EXPECT_FALSE(button->isChecked());
}

// Shift and a double click on the current comment open "Edit Comment"; every label there that names a key
// with '&' underlines it instead of showing the '&', for each figure kind's own labels too.
TEST_F(WaveMouseTest, CommentDialogLabelsUnderlineTheirKeys)
{
    Open(3000);
    Run(32831);
    const Rect g = view->Layout().graph[0];
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 20, g.top + 20));
    QTest::mouseMove(view, At(g.left + 120, g.top + 60));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 120, g.top + 60));
    ASSERT_NE(view->CommentEdit(), nullptr);
    // The band covered 20 to 120 across and 20 to 60 down, so this click falls outside the
    // comment. It closes the editor but leaves the comment current, which the double click below
    // relies on.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 300, g.top + 150));
    ASSERT_EQ(view->CommentEdit(), nullptr);
    ASSERT_NE(view->CurrentComment(), nullptr);
    std::vector<std::string> literal;
    int labelled = 0;
    // The hook is handed the dialog the view opens. It captures locals by reference, so it must be
    // cleared before the test returns.
    view->runDialog = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit Comment");
        auto* kind = dialog.findChild<QComboBox*>(QStringLiteral("1083"));
        // ASSERT_TRUE would not compile here, since it returns void from a lambda that returns
        // bool; hence the check and the explicit return.
        EXPECT_TRUE(kind);
        if (!kind)
            return false;
        // Each figure kind can show other labels, so the labels are searched again after every
        // change of the selection.
        for (int k = 0; k < kind->count(); ++k) {
            kind->setCurrentIndex(k);
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                if (!label->isHidden() && label->text().contains('&')) {
                    ++labelled;
                    // QLabel treats '&' as a shortcut mark only when it has a buddy; without one
                    // it draws the character. A hidden buddy is counted as a failure too, because
                    // the key would lead to no visible field.
                    if (!label->buddy() || label->buddy()->isHidden())
                        literal.push_back(kind->currentText().toStdString() + ": " + label->text().toStdString());
                }
        }
        return false;
    };
    // The middle of the comment: halfway between 20 and 120, and between 20 and 60.
    const QPoint on = At(g.left + 70, g.top + 40);
    test::DoubleClick(view, Qt::LeftButton, Qt::ShiftModifier, on);
    view->runDialog = nullptr;
    // With no label counted, the list of failures would be empty as well and the next check would
    // pass without testing anything.
    EXPECT_GT(labelled, 0) << "the dialog did not open";
    // The message is only evaluated when the check fails, which means the list has an entry, so
    // front() is valid.
    EXPECT_TRUE(literal.empty()) << literal.front();
}

TEST_F(WaveMouseTest, TooltipOfCursorLineAndCorner)
{
    Open(3000);
    view->ShowCursor(0, true, true, false, true);
    view->SetTimeCursor(0, 100, true, false);
    const int x = view->SampleToX(100);
    // -1 is not a usable position, and the hit test below would then look in the wrong place.
    ASSERT_NE(x, -1);
    WaveHitRecord hit;
    // The hit record takes view coordinates, so the image position is shifted by At as for a mouse
    // event.
    hit.x = At(x, GraphMidY(view)).x();
    hit.y = At(x, GraphMidY(view)).y();
    ASSERT_EQ(view->HitTestPart(&hit), kHitCursorLine);
    const std::string text = view->GetPartToolTipText(hit);
    // rfind with start position 0 can only match at the beginning, so this tests the prefix and
    // leaves the rest of the text open.
    EXPECT_EQ(text.rfind("CursorA : ", 0), 0u) << text;

    QHelpEvent help(QEvent::ToolTip, At(x, GraphMidY(view)), view->mapToGlobal(At(x, GraphMidY(view))));
    // sendEvent delivers the event before it returns, so the tooltip can be checked at once,
    // without waiting for a hover delay.
    QApplication::sendEvent(view, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), text);

    // Already a view position near the top left corner, so At is not applied.
    hit.x = 3;
    hit.y = 3;
    ASSERT_EQ(view->HitTestPart(&hit), kHitCornerBox);
    EXPECT_EQ(view->GetPartToolTipText(hit), doc->GetPathName());
}

TEST_F(WaveMouseTest, EventMarkerModeAddsOneMarkPerPress)
{
    Open(3000);
    Run(32830);
    const int before = doc->Header(0).GetEventMarkCount();
    const Rect g = view->Layout().graph[0];
    // A full click, press and release, must still add a single mark.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(g.left + 50, GraphMidY(view)));
    EXPECT_EQ(doc->Header(0).GetEventMarkCount(), before + 1);
}

}  // namespace
}  // namespace quon
