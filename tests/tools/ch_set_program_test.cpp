// The Waveform Control in the running program: the main window's key and toolbar button, a real time-axis
// window with split panes, and the window's picture.
#include "program_fixture.h"

#include "common/locale.h"
#include "platform/color_list_ctrl.h"
#include "platform/num_spin_ctrl.h"
#include "platform/tool_bar_ex.h"
#include "tools/ch_set_dlg.h"
#include "tools/ch_set_wave_page.h"
#include "views/common/wave_tool_bar.h"
#include "support/double_click.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quon {
namespace {

// Two channels of 1 V a division (3200 codes) and one logic unit with all four bits shown.
test::Recording6121 Fixture()
{
    test::Recording6121 spec;
    spec.countsPerDiv = 3200;
    spec.units = {"V", "V"};
    spec.ranges = {"1V", "1V"};
    spec.colors = {"255 0 0", "0 0 255"};
    spec.logicDisplay = "1111";
    spec.logicDisplayCode = 1;
    // Channel 1 climbs and channel 2 falls by 16 codes a record, ending at 3184 and -3184. That is
    // just short of one 3200-code division and well within 16 bits. The logic bits stay 0.
    for (int i = 0; i < 200; ++i) {
        spec.records.push_back({static_cast<std::int16_t>(i * 16), static_cast<std::int16_t>(-i * 16)});
        spec.logic.push_back(0);
    }
    return spec;
}

class ChSetProgramTest : public test::ProgramFixture {
protected:
    void SetUp() override { StartProgram(test::Make6121(Fixture()).Build()); }
    // Null as long as the frame has no such window, so the tests show it first and check the
    // result before using it.
    CChSetDlg* Dlg() const { return dynamic_cast<CChSetDlg*>(m_frame->ToolDlg(ToolDlgChSet)); }
};

// Opens by key, closes by toolbar button and opens again by menu. The same dlg pointer is used
// throughout: closing ends IsCreated() but leaves the object in place.
TEST_F(ChSetProgramTest, CtrlNOpensTheWindowAndTheToolbarButtonClosesIt)
{
    QTest::keyClick(m_frame, Qt::Key_N, Qt::ControlModifier);
    CChSetDlg* dlg = Dlg();
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(dlg->IsCreated());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Waveform Control <A0001.MEM>");
    CColorListCtrl* list = dlg->ChannelList();
    // Two analog rows followed by the four logic bits, so row 5 is the last logic bit.
    ASSERT_EQ(list->GetRowCount(), 6);
    EXPECT_EQ(list->GetRowText(0, 0).toStdString(), "CH1[V]:");
    EXPECT_EQ(list->GetRowText(0, 2).toStdString(), "x1");
    EXPECT_EQ(list->GetRowKind(5), 1);
    // The page on channel 1: zoom x1 at the middle shows 5 and -5 volts.
    const auto* upper = dlg->findChild<QLabel*>(QString::number(CChSetWavePage::IDC_UPPER_TEXT));
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->text().toStdString(), "5");

    // A position picked by the test, to be recognised in the placement saved on closing.
    dlg->move(230, 140);
    auto* button = qobject_cast<QToolButton*>(m_frame->ToolBar()->widgetForAction(m_frame->Action(32818)));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(dlg->IsCreated());
    // The eight characters include the blank after 140, so a longer number such as 1405 would not
    // pass. The rest of the entry is not compared.
    EXPECT_EQ(m_profile.GetString("ChSetDlg", "Placement", "").substr(0, 8), "230 140 ");
    EXPECT_FALSE(m_profile.GetString("ChSetDlg", "ColWidth", "").empty());

    // The time-axis window's View menu holds the same command.
    QMenu* view = m_frame->TopMenu(QStringLiteral("&View"));
    ASSERT_TRUE(view);
    QAction* item = nullptr;
    // Compares action pointers, not texts, which shows that the menu and the toolbar share one
    // command.
    for (QAction* a : view->actions())
        if (a == m_frame->Action(32818))
            item = a;
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text().toStdString(), "W&aveform Control");
    // Brings the command's enabled state up to date first, since trigger() does nothing on a
    // disabled action.
    m_frame->UpdateCommandUI();
    item->trigger();
    EXPECT_TRUE(dlg->IsCreated());
}

// Enter in the Upper and Lower fields did nothing: the key reaches the spin box, not its edit, and only an
// arrow click applied the limit.
TEST_F(ChSetProgramTest, EnterInUpperOrLowerAppliesTheLimitAtOnce)
{
    m_frame->ShowChSetDlg(true, ChSetRowAnalog, 0);
    CChSetDlg* dlg = Dlg();
    ASSERT_TRUE(dlg && dlg->IsCreated());
    QTest::mouseClick(dlg->findChild<QRadioButton*>(QString::number(CChSetWavePage::IDC_MODE_VARIABLE)), Qt::LeftButton);
    // Points at the view's live record, so the checks below see each change without fetching it
    // again.
    const CChDispInfo* record = m_view->AnalogRecord(0, 0);
    ASSERT_TRUE(record && record->variable);
    const struct {
        int field;
        const char* text;
        double upper, lower;
    } cases[] = {
        {CChSetWavePage::IDC_UPPER, "8", 8.0, -1.0},
        {CChSetWavePage::IDC_LOWER, "0", 8.0, 0.0},
    };
    // The cases build on each other. Upper 8 over the lower limit of -1 spans 9; lower 0 then
    // makes it 8 while the upper limit must stay at 8.
    for (const auto& c : cases) {
        auto* spin = dlg->findChild<CNumSpinCtrl*>(QString::number(c.field));
        ASSERT_TRUE(spin);
        const double zoomBefore = record->zoom;
        spin->setFocus();
        spin->GetEdit()->selectAll();
        // Sent to the spin box and not to its edit, as the keys arrive in the running program.
        // Typing straight into the edit would bypass the path under test.
        QTest::keyClicks(spin, QString::fromLatin1(c.text));
        QTest::keyClick(spin, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(record->upper[0], c.upper) << c.text;
        EXPECT_DOUBLE_EQ(record->lower[0], c.lower) << c.text;
        EXPECT_NE(record->zoom, zoomBefore) << c.text;
        EXPECT_FALSE(dlg->Page()->IsViewUpdatePending()) << "drawn at once";
    }
    // The zoom is the 10 V of the x1 range over the span between the limits: 10 / (8 - 0) = 1.25.
    EXPECT_DOUBLE_EQ(record->zoom, 10.0 / 8.0);
}

// Under a decimal comma "1.5" typed into Upper became 1 with no sign of it: the field reads its whole text
// as a number of the user's locale, or refuses it with the page's message and changes nothing.
class ChSetLocaleTest : public ChSetProgramTest, public testing::WithParamInterface<char> {};

TEST_P(ChSetLocaleTest, UpperTakesAWholeNumberOfTheLocaleOrRefusesIt)
{
    // Each case text is built from the symbol in force and the other one, so the same table serves
    // both locales. Under a comma "1,5" is taken and "1.5" refused.
    const char dp = GetParam();
    const char other = dp == '.' ? ',' : '.';
    // Set before the window opens and kept to the end of the test, so that fields are filled and
    // read under the same symbol.
    ScopedLocale locale(dp);
    m_frame->ShowChSetDlg(true, ChSetRowAnalog, 0);
    CChSetDlg* dlg = Dlg();
    ASSERT_TRUE(dlg && dlg->IsCreated());
    QTest::mouseClick(dlg->findChild<QRadioButton*>(QString::number(CChSetWavePage::IDC_MODE_VARIABLE)), Qt::LeftButton);
    auto* upper = dlg->findChild<CNumSpinCtrl*>(QString::number(CChSetWavePage::IDC_UPPER));
    ASSERT_TRUE(upper);
    const CChDispInfo* record = m_view->AnalogRecord(0, 0);
    // The refused texts are the wrong symbol, trailing letters and an empty field. A final k is
    // accepted and multiplies by 1000, so 2.5k gives 2500.
    const struct {
        std::string text;
        bool taken;
        double value;
    } cases[] = {
        {std::string("1") + dp + "5", true, 1.5},
        {std::string("1") + other + "5", false, 0},
        {std::string("1") + dp + "5x", false, 0},
        {"", false, 0},
        {std::string("2") + dp + "5k", true, 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Taken anew for each case: after the first one the limit is 1.5, and the three refusals
        // must leave it there.
        const double before = record->upper[0];
        const auto messages = m_log.size();
        upper->setFocus();
        upper->GetEdit()->selectAll();
        // Deletes the selected text explicitly. The empty case types nothing, so without this the
        // old number would still be there when Return arrives.
        QTest::keyClick(upper, Qt::Key_Backspace);
        QTest::keyClicks(upper, QString::fromStdString(c.text));
        QTest::keyClick(upper, Qt::Key_Return);
        if (c.taken) {
            EXPECT_DOUBLE_EQ(record->upper[0], c.value);
            EXPECT_EQ(m_log.size(), messages);
        } else {
            EXPECT_DOUBLE_EQ(record->upper[0], before);
            // Exactly one new message; asserted so that back() below is the entry this case added.
            ASSERT_EQ(m_log.size(), messages + 1);
            EXPECT_EQ(m_log.back(), "message Enter a numeric value.");
            EXPECT_EQ(upper->GetEdit()->text().toStdString(), c.text) << "left to be corrected";
        }
    }
}

// Names the runs in words, because a test name may hold only letters, digits and underscores, not
// the symbol itself.
INSTANTIATE_TEST_SUITE_P(DecimalSymbols, ChSetLocaleTest, testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

// Edits made through the list must reach the records of the view, and the colour must also reach
// the second pane, which has its own view object.
TEST_F(ChSetProgramTest, TickAndColourReachEveryPaneOfTheWindow)
{
    m_child->Action(ID_SPLIT_WINDOW)->trigger();
    // Return goes to whichever widget has the focus after the command and completes the split; the
    // pane count is asserted before pane 1 is used.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_GE(m_child->GetPaneCount(), 2);
    CWaveView* other = m_child->GetPaneView(1);
    ASSERT_TRUE(other);
    m_frame->ShowChSetDlg(true, ChSetRowAnalog, 1);
    CChSetDlg* dlg = Dlg();
    ASSERT_TRUE(dlg && dlg->IsCreated());
    CColorListCtrl* list = dlg->ChannelList();
    EXPECT_EQ(list->GetSelectedRow(0), 1);

    // Stands in for the colour dialog, which would otherwise wait for a user. Returning true
    // accepts the colour written to c.
    dlg->pickColor = [](ColorRef& c, QWidget*) {
        c = Rgb(10, 200, 30);
        return true;
    };
    // Row layout rectangles are in viewport coordinates, so the click is sent to the viewport and
    // not to the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetRowLayout(1).swatch.center());
    EXPECT_EQ(m_view->GetAnalogColor(0, 1), Rgb(10, 200, 30));
    EXPECT_EQ(other->GetAnalogColor(0, 1), Rgb(10, 200, 30));

    // Row 0 starts ticked, so one click on its box must clear the channel's show flag.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetRowLayout(0).checkBox.center());
    EXPECT_EQ(m_view->GetAnalogShow(0, 0), 0);
}

// The list has to follow a graph count changed in the view, not in the window itself.
TEST_F(ChSetProgramTest, GraphCountChangeRewritesTheGraphCells)
{
    m_frame->ShowChSetDlg(true, ChSetRowAnalog, 0);
    CChSetDlg* dlg = Dlg();
    ASSERT_TRUE(dlg && dlg->IsCreated());
    EXPECT_EQ(dlg->ChannelList()->GetRowText(1, 1).toStdString(), "G1");
    CChDispInfo* record = m_view->AnalogRecord(0, 1);
    ASSERT_TRUE(record);
    // The index is the graph count less one and the value counts graphs from 0. Entry 1 thus
    // applies only from two graphs on, and the value 1 is shown as G2.
    record->divGraph[1] = 1;  // channel 2 goes to the second graph of two
    m_view->SetGraphCount(2u, true);
    EXPECT_EQ(dlg->ChannelList()->GetRowText(1, 1).toStdString(), "G2");
}

TEST_F(ChSetProgramTest, PictureShowsEachSwatchInItsChannelColour)
{
    m_frame->ShowChSetDlg(true, ChSetRowAnalog, 0);
    CChSetDlg* dlg = Dlg();
    ASSERT_TRUE(dlg && dlg->IsCreated());
    dlg->resize(820, 360);
    // Lets the resize and layout take effect, so that the picture and the row rectangles agree.
    QCoreApplication::processEvents();
    const QImage picture = dlg->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Written next to the test program for viewing; the checks use the picture in memory and do
    // not depend on the save.
    picture.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ch_set_dlg.png")));
    CColorListCtrl* list = dlg->ChannelList();
    for (int row = 0; row < list->GetRowCount(); ++row) {
        const QRect swatch = list->GetRowLayout(row).swatch;
        ASSERT_FALSE(swatch.isEmpty()) << row;
        // Samples a quarter of the swatch height below its centre, still inside the swatch. The
        // point is used directly as a pixel position, which holds at a device pixel ratio of 1.
        const QPoint at = list->viewport()->mapTo(dlg, swatch.center() + QPoint(0, swatch.height() / 4));
        const ColorRef expected = list->GetRowItem(row)->colour;
        const QColor seen = picture.pixelColor(at);
        EXPECT_EQ(Rgb(seen.red(), seen.green(), seen.blue()), expected) << row;
    }
}

// Follows a comment from the row's menu through the edit over the cell into the header in memory,
// then shows that the recording on disk has not changed by a byte.
TEST_F(ChSetProgramTest, RightClickOnARowOpensItsMenuAndTheCommentGoesToTheHeaderOnly)
{
    m_frame->ShowChSetDlg(true, ChSetRowAnalog, 0);
    CChSetDlg* dlg = Dlg();
    ASSERT_TRUE(dlg && dlg->IsCreated());
    CColorListCtrl* list = dlg->ChannelList();
    QCoreApplication::processEvents();
    const QPoint at = list->visualRect(list->model()->index(1, 2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    // Raises the list's menu signal directly, since a simulated mouse press does not produce a
    // context menu event. The menu must open without blocking, or the search below would not be
    // reached.
    emit list->customContextMenuRequested(at);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QAction* edit = nullptr;
    // Found by its command id, so the test does not depend on the menu text.
    for (QAction* a : menu->actions())
        if (a->data().toInt() == ID_CH_EDIT_COMMENT)
            edit = a;
    ASSERT_TRUE(edit);
    const std::string path = m_view->Document()->GetPathName();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // Closed so that the later open starts reading from the beginning again.
    file.close();
    // The popup is closed before the command runs, so that it does not hold the keyboard while the
    // edit is open.
    menu->close();
    edit->trigger();
    QLineEdit* line = list->LabelEdit();
    // The edit exists only while a comment is being edited, so this also shows that the command
    // started one.
    ASSERT_TRUE(line);
    QTest::keyClicks(line, "flow");
    // The edit lies over the row's CH cell, right of the swatch.
    const QRect cell = list->visualRect(list->model()->index(1, 0));
    EXPECT_TRUE(cell.contains(line->geometry().center()));
    EXPECT_GT(line->geometry().left(), list->GetRowLayout(1).swatch.right());
    dlg->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ch_set_comment_edit.png")));
    QTest::keyClick(line, Qt::Key_Return);
    // Channel index 1 is the row labelled CH2; the list puts that label before the comment.
    EXPECT_EQ(m_view->Document()->Header(0).GetChannelComment(0, 1, false), "flow");
    EXPECT_EQ(list->GetRowText(1, 0).toStdString(), "CH2[V]:flow");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(ChSetProgramTest, DoubleClickOnAnAnalogRowDrawsThatChannelLast)
{
    m_frame->ShowChSetDlg(true, ChSetRowAnalog, 0);
    CChSetDlg* dlg = Dlg();
    ASSERT_TRUE(dlg && dlg->IsCreated());
    CColorListCtrl* list = dlg->ChannelList();
    QCoreApplication::processEvents();
    // Reads the record at each call, so the comparison after the double click uses the new keys.
    const auto key = [this](int channel) { return m_view->AnalogRecord(0, channel)->drawOrderKey; };
    // Larger keys are drawn first: channel 1 starts on top.
    ASSERT_LT(key(0), key(1));
    const QPoint at = list->visualRect(list->model()->index(1, 2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    test::DoubleClick(list->viewport(), Qt::LeftButton, {}, at);
    // The order is reversed: channel index 1 now has the smaller key and is drawn last, over the
    // other.
    EXPECT_LT(key(1), key(0));
}

}  // namespace
}  // namespace quon
