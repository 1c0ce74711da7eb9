// The Waveform Control's context menus and their commands over fake views: copy and paste, the graph and
// logic-position submenus, the XY list's source channels, the in-place comment edit, the number format and
// the double click.
#include "ch_set_fakes.h"

#include "tools/core/ch_set_rows.h"
#include "support/double_click.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QMenu>

namespace quon {
namespace {

using namespace test;

// Searches depth first and returns the first match in menu order, or null. An action that opens a
// submenu is entered but its own data is not compared, so just leaf commands can be found. An
// action without data reads as 0, so an id of 0 would also match a separator.
QAction* Item(QMenu* menu, int id)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* inner = Item(a->menu(), id))
                return inner;
        } else if (a->data().toInt() == id) {
            return a;
        }
    }
    return nullptr;
}

// Looks at the top level only and compares the whole title, mnemonic ampersand included, so
// callers pass "&Graph" and not "Graph".
QMenu* SubMenu(QMenu* menu, const QString& title)
{
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

// Submenu titles are kept but not entered, and separators are dropped, so an expected list holds
// just the entries of this one level.
std::vector<std::string> Texts(QMenu* menu)
{
    std::vector<std::string> out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            out.push_back(a->text().toStdString());
    return out;
}

class ChSetCommandsTest : public ChSetDlgTest {
protected:
    // The channel list's menu for `row`, selected first; the test owns it.
    std::unique_ptr<QMenu> ListMenu(int row)
    {
        // BuildChannelListMenu takes no row, so the selection decides which channel the menu is
        // for. Marks and greying belong to the moment of building: after a change a test needs a
        // new menu.
        SelectRow(row);
        return std::unique_ptr<QMenu>(dlg.BuildChannelListMenu());
    }
    std::unique_ptr<QMenu> XyMenu(int row)
    {
        CColorListCtrl* list = dlg.XyList();
        // Rows widens the single index to the whole row, and ClearAndSelect drops the row selected
        // before, so one row is left selected for BuildXyListMenu.
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return std::unique_ptr<QMenu>(dlg.BuildXyListMenu());
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on. The enabled
    // check is needed because trigger() on a disabled action does nothing, and the cause would
    // then be hard to see in later checks.
    static void Run(QMenu* menu, int id)
    {
        QAction* a = Item(menu, id);
        ASSERT_TRUE(a) << id;
        ASSERT_TRUE(a->isEnabled()) << id;
        a->trigger();
    }
};

TEST_F(ChSetCommandsTest, CopyThenPasteTakesTheScaleOnlyOntoAChannelOfTheSameKind)
{
    ChDisplayValues& from = wave.R(0, 2);
    from.zoom = 2.0, from.position = 0.3, from.positionPercent = 65, from.zoomIndex = 2, from.variable = 1;
    from.variableZoom = 0.5, from.variablePosition = 0.25, from.upper = 3.0, from.lower = -1.0;
    from.graph = 1, from.gauge = 1, from.invert = 1;
    ChDisplayValues& to = wave.R(0, 5);
    // Graph, gauge and invert differ from the source, so a paste that copied more than the scale
    // would show in the checks after it.
    to.graph = 2, to.show = 0, to.gauge = 0, to.invert = 0;
    const ColorRef colour = to.color;
    Open();
    // The temporary menu lives until the end of the full statement, so the action is still valid
    // while Run triggers it. Row 1 holds analog channel 2, hence source 2 and kind 0.
    Run(ListMenu(1).get(), ID_COPY_CH_SETTINGS);  // CH3
    EXPECT_EQ(dlg.GetPasteSource(), 2);
    EXPECT_EQ(dlg.GetPasteKind(), 0);

    // Greyed on the copied channel itself and on a pulse row; named after the copied channel elsewhere.
    EXPECT_FALSE(Item(ListMenu(1).get(), ID_PASTE_CH_SETTINGS)->isEnabled());
    EXPECT_FALSE(Item(ListMenu(3).get(), ID_PASTE_CH_SETTINGS)->isEnabled());
    auto menu = ListMenu(2);
    QAction* paste = Item(menu.get(), ID_PASTE_CH_SETTINGS);
    ASSERT_TRUE(paste->isEnabled());
    EXPECT_EQ(paste->text().toStdString(), doc.Header(0).GetAnalogChannelName(0, 2, 0) + " &Paste");
    // The entry keeps its second place although its text now starts with the channel's name.
    EXPECT_EQ(menu->actions().indexOf(paste), 1);
    ClearRedraws();
    paste->trigger();
    EXPECT_EQ(to.zoom, 2.0);
    EXPECT_EQ(to.position, 0.3);
    EXPECT_EQ(to.positionPercent, 65);
    EXPECT_EQ(to.zoomIndex, 2);
    EXPECT_EQ(to.variable, 1);
    EXPECT_EQ(to.variableZoom, 0.5);
    EXPECT_EQ(to.variablePosition, 0.25);
    EXPECT_EQ(to.upper, 3.0);
    EXPECT_EQ(to.lower, -1.0);
    EXPECT_EQ(to.color, colour);
    EXPECT_EQ(to.graph, 2);
    EXPECT_EQ(to.show, 0);
    EXPECT_EQ(to.gauge, 0);
    EXPECT_EQ(to.invert, 0);
    EXPECT_EQ(wave.refreshes, std::vector<int>{8});
    EXPECT_EQ(host.cursors.voltValues, 1);
    // The pasted variable mode reaches the row at once: column 6 shows the lower limit -1.0 in the
    // exponent form.
    EXPECT_EQ(Cell(2, 6), "-1.0000E+00");

    // Another view and back: the copy is forgotten.
    host.wave = &wave2;
    // Swapping host.wave alone tells the window nothing; this call makes it look at the current
    // view.
    dlg.UpdateChannelList(false);
    host.wave = &wave;
    dlg.UpdateChannelList(false);
    EXPECT_EQ(dlg.GetPasteSource(), -1);
    EXPECT_FALSE(Item(ListMenu(2).get(), ID_PASTE_CH_SETTINGS)->isEnabled());
}

TEST_F(ChSetCommandsTest, GraphSubmenuHoldsTheViewsGraphsWithTheChannelsMarked)
{
    wave.graphCount = 4;
    wave.R(0, 2).graph = 1;
    Open();
    auto menu = ListMenu(1);
    // Nothing has been copied yet, so Paste has its plain title. An analog row gets no logic
    // position submenu.
    EXPECT_EQ(Texts(menu.get()), (std::vector<std::string>{"&Copy CH Settings", "&Paste CH Settings", "&Edit Comment", "&Graph"}));
    QMenu* graphs = SubMenu(menu.get(), "&Graph");
    ASSERT_TRUE(graphs);
    EXPECT_EQ(Texts(graphs), (std::vector<std::string>{"Graph &1", "Graph &2", "Graph &3", "Graph &4"}));
    // Graph numbers are stored from 0 and shown from 1, so a stored 1 marks "Graph &2".
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(graphs->actions()[g]->isChecked(), g == 1) << g;
    ClearRedraws();
    // Choosing the graph the channel is already on must cause no redraw and no call on the view.
    graphs->actions()[1]->trigger();
    EXPECT_TRUE(wave.refreshes.empty());
    EXPECT_TRUE(wave.calls.empty());
    graphs->actions()[3]->trigger();
    EXPECT_EQ(wave.R(0, 2).graph, 3);
    EXPECT_EQ(wave.refreshes, std::vector<int>{12});
    EXPECT_EQ(Cell(1, 1), "G4");
    // A graph past the view's count is ignored.
    dlg.OnListCommand(ID_CH_GRAPH_FIRST + 4);
    // With four graphs the valid offsets are 0 to 3, so offset 4 is the first one outside.
    EXPECT_EQ(wave.R(0, 2).graph, 3);
}

TEST_F(ChSetCommandsTest, LogicRowMenuChoosesTheUnitsGraphAndStackingPosition)
{
    wave.graphCount = 2;
    wave.positions[1] = 4;
    wave.unitPosition[0] = 2;
    Open();
    auto menu = ListMenu(4);
    EXPECT_EQ(Texts(menu.get()), (std::vector<std::string>{"&Edit Comment", "&Graph", "&Logic Position"}));
    QMenu* positions = SubMenu(menu.get(), "&Logic Position");
    ASSERT_EQ(positions->actions().size(), 4);
    // The stored position counts from 0 like the graphs: 2 marks the third entry.
    EXPECT_TRUE(positions->actions()[2]->isChecked());
    // The choice is made on row 4 but stored for the whole unit, so row 5, logic channel 3, has to
    // change its cell too.
    Run(menu.get(), ID_CH_GRAPH_FIRST + 1);
    EXPECT_EQ(wave.unitGraph[0], 1);
    EXPECT_EQ(Cell(5, 1), "G2");  // the unit's other channel

    // Positions kept in percent: nothing is marked, and Posn 2 of four stores the stacked zero position.
    wave.percent = true;
    // The marks are set while the menu is built, so the switch to percent needs a new one, and
    // positions has to be fetched again because the old menu is destroyed here.
    menu = ListMenu(4);
    positions = SubMenu(menu.get(), "&Logic Position");
    for (QAction* a : positions->actions())
        EXPECT_FALSE(a->isChecked());
    ClearRedraws();
    Run(menu.get(), ID_CH_LOGIC_POSITION_FIRST + 1);
    EXPECT_EQ(wave.unitPosition[0], 53);
    EXPECT_EQ(wave.refreshes, std::vector<int>{0});
    EXPECT_EQ(Cell(4, 4), "53%");
}

TEST_F(ChSetCommandsTest, XyListChoosesSourceChannelsGraphsAndKeepsPasteWithinAKind)
{
    // A pulse channel is offered as a source once it is marked as saved; this adds channel 12 to
    // the header's other channels before the window opens.
    doc.Header(0).Pulse(12)->Saved = 1;
    host.wave = nullptr;
    host.xy = &xy;
    Open();
    auto menu = XyMenu(0);  // pair 1, X: analog channel 0
    EXPECT_EQ(Item(menu.get(), ID_CH_EDIT_COMMENT), nullptr);
    EXPECT_EQ(Item(menu.get(), ID_CH_LOGIC_POSITION_FIRST), nullptr);
    QMenu* sources = SubMenu(menu.get(), "C&H Select");
    ASSERT_TRUE(sources);
    std::vector<int> ids;
    for (QAction* a : sources->actions())
        ids.push_back(a->data().toInt());
    // Analog channels take 35000 plus their number and pulse channels 35700 plus theirs, so pulse
    // channel 12 becomes 35712. Logic channels are not offered as a source.
    EXPECT_EQ(ids, (std::vector<int>{35000, 35002, 35005, 35701, 35712}));
    EXPECT_TRUE(sources->actions()[0]->isChecked());
    EXPECT_FALSE(sources->actions()[4]->isChecked());
    ClearRedraws();
    sources->actions()[4]->trigger();
    // The pair packs the kind above bit 16: pulse channel 12 is 65536 + 12 = 65548. The page calls
    // the same kind 2, so the two numberings must not be mixed.
    EXPECT_EQ(xy.GetPairChannel(0, 0), 1 << 16 | 12);
    EXPECT_EQ(xy.refreshes, std::vector<int>{12});
    EXPECT_EQ(dlg.Page()->GetKind(), 2);
    EXPECT_EQ(dlg.Page()->GetChannel(), 12);
    EXPECT_EQ(dlg.Group()->title().toStdString(), ChannelNameWithUnit(doc.Header(0), 2, 12));
    EXPECT_EQ(dlg.XyList()->GetRowText(0, 2).toStdString(), ChannelNameWithUnit(doc.Header(0), 2, 12));
    EXPECT_TRUE(XyMenu(0).get() && Item(XyMenu(0).get(), 35712)->isChecked());

    // Graphs of the divide layout: four; the pair's is marked.
    menu = XyMenu(2);
    QMenu* graphs = SubMenu(menu.get(), "&Graph");
    ASSERT_EQ(graphs->actions().size(), 4);
    EXPECT_TRUE(graphs->actions()[1]->isChecked());
    graphs->actions()[2]->trigger();
    // Two rows make one pair, so row 2 is the X axis of the pair with index 1.
    EXPECT_EQ(xy.GetPairGraph(1), 2);
    EXPECT_EQ(dlg.XyList()->GetRowText(2, 1).toStdString(), "G3");

    // An analog channel copied: greyed and refused on a pulse axis.
    Run(XyMenu(2).get(), ID_COPY_CH_SETTINGS);  // pair 2, X: analog channel 1
    EXPECT_EQ(dlg.GetPasteSource(), 1);
    // Written after the copy on purpose. The paste further down yields 7.0, which shows that the
    // copy remembers the channel and reads its values when pasting.
    xy.R(0, 1).upper = 7.0;
    menu = XyMenu(3);  // pair 2, Y: pulse channel 1
    EXPECT_FALSE(Item(menu.get(), ID_PASTE_CH_SETTINGS)->isEnabled());
    // A greyed entry cannot be triggered, so the handler is called directly to check that it
    // refuses the other kind by itself.
    dlg.OnPasteChSettings();
    EXPECT_NE(xy.R(2, 1).upper, 7.0);
    menu = XyMenu(4);  // pair 3, X: analog channel 2
    QAction* paste = Item(menu.get(), ID_PASTE_CH_SETTINGS);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(xy.R(0, 2).upper, 7.0);

    // A double click brings the pair to the top.
    dlg.OnListDoubleClicked(dlg.XyList());
    // The handler is given no row. Row 4 is still selected from the last menu, which makes it the
    // pair with index 2.
    EXPECT_EQ(xy.top, (std::vector<std::pair<int, bool>>{{2, true}}));
}

TEST_F(ChSetCommandsTest, CommentEditOverTheChCell)
{
    doc.Header(0).Analog(2)->Comment = "old";
    DocViewRecorder docView;
    // The recorder is a local while the document belongs to the fixture, so it has to be taken out
    // again before the test ends.
    doc.AddView(&docView);
    Open();
    dlg.show();
    CColorListCtrl* list = dlg.ChannelList();
    // Kept before the edit starts, because the cell is blank while the edit lies over it and
    // Escape must bring back this exact text.
    const std::string full = ChannelRowName(doc.Header(0), 0, 2);
    Run(ListMenu(1).get(), ID_CH_EDIT_COMMENT);
    QLineEdit* edit = list->LabelEdit();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "old");
    EXPECT_EQ(edit->maxLength(), doc.Header(0).GetCommentMaxLength());
    EXPECT_EQ(Cell(1, 0), "");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(list->LabelEdit(), nullptr);
    EXPECT_EQ(doc.Header(0).GetChannelComment(0, 2, false), "old");
    EXPECT_EQ(Cell(1, 0), full);
    EXPECT_TRUE(docView.hints.empty());

    Run(ListMenu(1).get(), ID_CH_EDIT_COMMENT);
    edit = list->LabelEdit();
    ASSERT_TRUE(edit);
    // The edit opens with the old comment in it; selecting all makes the typing replace it.
    edit->selectAll();
    QTest::keyClicks(edit, "pressure");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(doc.Header(0).GetChannelComment(0, 2, false), "pressure");
    EXPECT_EQ(Cell(1, 0), ChannelRowName(doc.Header(0), 0, 2));
    EXPECT_NE(Cell(1, 0).find("]:pressure"), std::string::npos);
    // A committed text is broadcast to the document's views, whereas the cancelled edit sent
    // nothing.
    EXPECT_FALSE(docView.hints.empty());

    // A click in the list ends a running edit with its text.
    Run(ListMenu(4).get(), ID_CH_EDIT_COMMENT);
    ASSERT_TRUE(list->LabelEdit());
    QTest::keyClicks(list->LabelEdit(), "bit");
    // The click goes to another row and to a column away from the name cell, so it does not land
    // in the edit.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 3)).center());
    EXPECT_EQ(list->LabelEdit(), nullptr);
    EXPECT_EQ(doc.Header(0).GetLogicComment(0, 0, 0), "bit");
    doc.RemoveView(&docView);
}

TEST_F(ChSetCommandsTest, NumberFormatSwitchesOnlyVariableModeCells)
{
    wave.R(0, 2).variable = 1;
    wave.R(0, 2).upper = 1234.5;
    wave.R(0, 2).lower = -0.5;
    Open();
    // Row 0 stays in zoom mode. Its four value cells are kept to prove that a change of format
    // leaves them alone.
    const std::string zoomCells[] = {Cell(0, 3), Cell(0, 4), Cell(0, 5), Cell(0, 6)};
    EXPECT_EQ(Cell(1, 5), "+1.2345E+03");
    // The page offers its format menu for a channel in variable mode, so that row has to be
    // selected first.
    SelectRow(1);
    auto menu = std::unique_ptr<QMenu>(dlg.Page()->BuildContextMenu());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(Item(menu.get(), ID_CH_FORMAT_EXPONENT)->isChecked());
    Item(menu.get(), ID_CH_FORMAT_FIXED)->trigger();
    EXPECT_EQ(Cell(1, 5), "1234.500000");
    EXPECT_EQ(Cell(1, 6), "-0.500000");
    for (int c = 3; c <= 6; ++c)
        EXPECT_EQ(Cell(0, c), zoomCells[c - 3]) << c;
    // The same command through the window's handler switches back: -0.5 reads -5.0000E-01 again.
    dlg.OnListCommand(ID_CH_FORMAT_EXPONENT);
    EXPECT_EQ(Cell(1, 6), "-5.0000E-01");

    // The window's own context menu (from the keyboard) offers the same two formats.
    dlg.show();
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    // sendEvent returns after the event is handled, so the window must show its menu without
    // waiting for a choice; otherwise the test would hang here.
    QApplication::sendEvent(&dlg, &keyboard);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(popup);
    EXPECT_EQ(Texts(popup), (std::vector<std::string>{"&Floating-point", "&Exponential"}));
    EXPECT_TRUE(Item(popup, ID_CH_FORMAT_EXPONENT)->isChecked());
    // An open popup would keep the input of whatever runs next.
    popup->close();
}

TEST_F(ChSetCommandsTest, DoubleClickBringsAnAnalogChannelToTheTopOnly)
{
    Open();
    dlg.show();
    CColorListCtrl* list = dlg.ChannelList();
    // A plain click comes first so that the row is selected, then the double click follows at the
    // same point.
    const auto doubleClick = [list](int row) {
        const QPoint at = list->visualRect(list->model()->index(row, 3)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        test::DoubleClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(2);
    // Row 2 holds analog channel 5.
    EXPECT_EQ(wave.front, (std::vector<std::pair<int, bool>>{{5, true}}));
    doubleClick(3);  // pulse
    doubleClick(4);  // logic
    // The count is still 1, so neither the pulse nor the logic row reached the view.
    EXPECT_EQ(wave.front.size(), 1u);
}

}  // namespace
}  // namespace quon
