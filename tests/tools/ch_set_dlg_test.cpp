// The Waveform Control window and its channel display page over fake views: rows, cells, ticks, colours,
// the page's conversions and redraws, the broadcast hints and the profile.
#include "ch_set_fakes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

namespace quon {
namespace {

using namespace test;

TEST_F(ChSetDlgTest, RowsCaptionAndRememberedRowPerView)
{
    Open();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Waveform Control <A0001.MEM>");
    CColorListCtrl* list = dlg.ChannelList();
    ASSERT_EQ(list->GetRowCount(), 6);
    // Rows run analog, then pulse, then logic, with kinds 0, 2 and 1. An id alone does not name a
    // channel: 0 stands for both the analog channel in row 0 and the logic channel in row 4, so id
    // and kind belong together.
    const int ids[] = {0, 2, 5, 1, 0, 3};
    const int kinds[] = {0, 0, 0, 2, 1, 1};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(list->GetRowId(row), ids[row]);
        EXPECT_EQ(list->GetRowKind(row), kinds[row]);
    }
    EXPECT_EQ(list->GetRowItem(1)->colour, Rgb(0, 255, 0));
    EXPECT_EQ(list->GetSelectedRow(0), 0);
    EXPECT_EQ(dlg.Group()->title().toStdString(), "CH1[V]");

    // Each view remembers its row; a view never seen selects row 0.
    SelectRow(3);
    // The row is stored in the view and not in the window, which is why switching views and back
    // can restore it.
    EXPECT_EQ(wave.chSetRow, 3);
    EXPECT_EQ(dlg.Page()->GetKind(), 2);
    host.wave = &wave2;
    dlg.UpdateChannelList(false);
    EXPECT_EQ(list->GetSelectedRow(0), 0);
    SelectRow(4);
    host.wave = &wave;
    dlg.UpdateChannelList(false);
    EXPECT_EQ(list->GetSelectedRow(0), 3);
    host.wave = &wave2;
    dlg.UpdateChannelList(false);
    // Both views now hold a row of their own, 3 and 4, so neither can have been taken from the
    // other.
    EXPECT_EQ(list->GetSelectedRow(0), 4);
    EXPECT_EQ(dlg.Page()->GetKind(), 1);

    // No view: an empty, disabled list and an empty caption; a view fills it again.
    host.wave = nullptr;
    dlg.UpdateChannelList(false);
    EXPECT_EQ(list->GetRowCount(), 0);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(dlg.Group()->title().isEmpty());
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Waveform Control");
    host.wave = &wave;
    dlg.UpdateChannelList(false);
    EXPECT_EQ(list->GetRowCount(), 6);
    EXPECT_TRUE(list->isEnabled());
}

TEST_F(ChSetDlgTest, ZoomCellShowsInvertAndVariableMode)
{
    // Index 8 is set without touching the zoom factor; the cell's text x1/10 follows from the
    // index.
    wave.R(0, 2).zoomIndex = 8;
    wave.R(0, 2).invert = 1;
    Open();
    EXPECT_EQ(Cell(1, 2), "-x1/10");
    EXPECT_EQ(Cell(0, 2), "x1");
    EXPECT_EQ(Cell(0, 5), "5");
    EXPECT_EQ(Cell(0, 6), "-5");
    // Graph 0 shows as G1, and the logic row's position likewise counts from 1 on screen.
    EXPECT_EQ(Cell(4, 1), "G1");
    EXPECT_EQ(Cell(4, 4), "Posn1");
    wave.R(0, 2).variable = 1;
    wave.R(0, 2).upper = 10;
    // The record was changed behind the window's back, so the rows have to be rewritten by hand.
    // In variable mode the zoom cell becomes "---" and loses its minus sign too, although the
    // channel is still inverted.
    dlg.RefreshWaveRows();
    EXPECT_EQ(Cell(1, 2), "---");
    EXPECT_EQ(Cell(1, 5), "+1.0000E+01");
}

TEST_F(ChSetDlgTest, TickingAChannelShowsItRedrawsAndBroadcasts)
{
    Open();
    // Opening may itself cause redraws; clearing them leaves those of the click.
    ClearRedraws();
    CColorListCtrl* list = dlg.ChannelList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetRowLayout(2).checkBox.center());
    // Row 2 is analog channel 5, which starts out shown, so the first click hides it.
    EXPECT_EQ(wave.R(0, 5).show, 0);
    EXPECT_EQ(wave.refreshes, std::vector<int>{6});
    EXPECT_EQ(wave.siblingRefreshes, std::vector<int>{6});
    // Hint 1 came back as a refresh of the rows: the check stays as the view has it.
    EXPECT_FALSE(list->GetRowCheck(2));
    // The window's own refresh of a check is not taken for a click.
    ClearRedraws();
    wave.R(0, 5).show = 1;
    dlg.RefreshWaveRows();
    EXPECT_TRUE(list->GetRowCheck(2));
    // Setting the check from code must not run the click path, or a refresh would redraw the view
    // and could broadcast again.
    EXPECT_TRUE(wave.refreshes.empty());
}

TEST_F(ChSetDlgTest, SwatchClickRecoloursWithTheChosenColour)
{
    Open();
    CColorListCtrl* list = dlg.ChannelList();
    int asked = 0;
    // The window asks for a colour through this replaceable function, so no dialog opens. The
    // argument comes in holding the current colour and goes out holding the choice; true accepts
    // it.
    dlg.pickColor = [&](ColorRef& c, QWidget*) {
        ++asked;
        EXPECT_EQ(c, Rgb(255, 255, 0));
        c = Rgb(1, 2, 3);
        return true;
    };
    ClearRedraws();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetRowLayout(3).swatch.center());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(wave.R(2, 1).color, Rgb(1, 2, 3));
    EXPECT_EQ(list->GetRowItem(3)->colour, Rgb(1, 2, 3));
    EXPECT_EQ(wave.refreshes, std::vector<int>{6});
    // Cancel changes nothing.
    dlg.pickColor = [](ColorRef& c, QWidget*) { c = 0; return false; };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetRowLayout(3).swatch.center());
    // The second function writes 0 into its argument before it returns false, so the kept colour
    // shows that the value is not stored without a true.
    EXPECT_EQ(wave.R(2, 1).color, Rgb(1, 2, 3));
}

TEST_F(ChSetDlgTest, XyListShowsPairsAsXAndYRows)
{
    host.wave = nullptr;
    host.xy = &xy;
    Open();
    CColorListCtrl* list = dlg.XyList();
    // isVisibleTo asks whether the list would show if the window did, so the test need not put the
    // window on screen.
    EXPECT_FALSE(dlg.ChannelList()->isVisibleTo(&dlg));
    EXPECT_TRUE(list->isVisibleTo(&dlg));
    // Sixteen pairs give two rows each: the pair with index p has its X axis in row 2p and its Y
    // axis in row 2p + 1. Row 31 is therefore the Y axis of XY16.
    ASSERT_EQ(list->GetRowCount(), 32);
    EXPECT_EQ(list->GetRowText(0, 0).toStdString(), "XY1[X AXIS]");
    EXPECT_EQ(list->GetRowText(1, 0).toStdString(), "XY1[Y AXIS]");
    EXPECT_EQ(list->GetRowText(31, 0).toStdString(), "XY16[Y AXIS]");
    EXPECT_EQ(list->GetRowText(2, 1).toStdString(), "G2");
    // The graph belongs to the pair, so it is written on the X row and left blank on the Y row.
    EXPECT_EQ(list->GetRowText(3, 1).toStdString(), "");
    EXPECT_EQ(list->GetRowText(3, 2).toStdString(), "[c]");  // this bare header names no pulse channel
    // The Y row's place selects the pulse channel of the axis on the page.
    list->selectionModel()->select(list->model()->index(3, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(dlg.Page()->GetKind(), 2);
    EXPECT_EQ(dlg.Page()->GetChannel(), 1);
    EXPECT_EQ(xy.chSetRow, 3);

    ClearRedraws();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetRowLayout(2).checkBox.center());
    // The check belongs to the pair as well: row 2 is the X row of index 1.
    EXPECT_TRUE(xy.shown[1]);
    EXPECT_EQ(xy.refreshes, std::vector<int>{6});
    EXPECT_TRUE(list->GetRowCheck(2));
    // A Y row has no check box: a click there changes nothing.
    ClearRedraws();
    EXPECT_TRUE(list->GetRowLayout(3).checkBox.isEmpty());
    // The box of a Y row is an empty rectangle with no centre to aim at, so the click goes near
    // the row's left edge instead.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->GetRowLayout(3).row.left() + 4,
                                                                   list->GetRowLayout(3).row.center().y()));
    EXPECT_FALSE(xy.shown[2]);
    // Pair index 1 owns the clicked row too and must still be shown, not toggled back.
    EXPECT_TRUE(xy.shown[1]);
    EXPECT_TRUE(xy.refreshes.empty());
}

TEST_F(ChSetDlgTest, ZoomModeShowsLimitsAndSliderRange)
{
    Open();
    EXPECT_EQ(Control<QLabel>(CChSetWavePage::IDC_UPPER_TEXT)->text().toStdString(), "5");
    EXPECT_EQ(Control<QLabel>(CChSetWavePage::IDC_LOWER_TEXT)->text().toStdString(), "-5");
    auto* slider = Control<QSlider>(CChSetWavePage::IDC_SLIDER);
    auto* zoom = Control<QComboBox>(CChSetWavePage::IDC_ZOOM_LIST);
    EXPECT_EQ(slider->value(), 50);
    // x2 from the list: at once, and the slider spans -150..250.
    ClearRedraws();
    zoom->setCurrentIndex(6);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it itself.
    emit zoom->activated(6);
    // The place in the list is not the stored index: entry 6 is x2 and is stored as 2.
    EXPECT_EQ(wave.R(0, 0).zoomIndex, 2);
    EXPECT_EQ(wave.R(0, 0).zoom, 2.0);
    EXPECT_EQ(wave.refreshes, std::vector<int>{8});
    EXPECT_EQ(slider->minimum(), -150);
    EXPECT_EQ(slider->maximum(), 250);
    zoom->setCurrentIndex(0);
    emit zoom->activated(0);
    // The range is 50 plus and minus 100 times the zoom: x2 gives 50 ± 200, and x1/50 gives 50 ±
    // 2, hence 48 to 52.
    EXPECT_EQ(slider->minimum(), 48);
    EXPECT_EQ(slider->maximum(), 52);
    EXPECT_EQ(Cell(0, 2), "x1/50");

    // User scaling G 2, H 1 at x1 and P 50.
    doc.Header(0).SetScalingOn(0, 0, 1);
    doc.Header(0).SetScalingRatio(0, 0, 2.0);
    doc.Header(0).SetScalingOffset(0, 0, 1.0);
    zoom->setCurrentIndex(5);
    emit zoom->activated(5);
    // The plain limits at x1 and 50% are 5 and -5. Scaling multiplies by 2 and then adds 1, giving
    // 11 and -9.
    EXPECT_EQ(Control<QLabel>(CChSetWavePage::IDC_UPPER_TEXT)->text().toStdString(), "11");
    EXPECT_EQ(Control<QLabel>(CChSetWavePage::IDC_LOWER_TEXT)->text().toStdString(), "-9");
}

TEST_F(ChSetDlgTest, SliderMovesRedrawOnceAfterThePause)
{
    dlg.Page()->SetRedrawDelay(100);
    Open();
    ClearRedraws();
    auto* slider = Control<QSlider>(CChSetWavePage::IDC_SLIDER);
    // Three moves in quick succession, with no event loop run between them, so the delayed redraw
    // cannot happen before the last one.
    for (const int s : {40, 30, 20})
        slider->setValue(s);
    // The slider runs opposite to the percentage: 20 stands for 100 - 20 = 80%. At x1 the position
    // is (80 - 50) / 50 = 0.6.
    EXPECT_EQ(wave.R(0, 0).positionPercent, 80);
    EXPECT_DOUBLE_EQ(wave.R(0, 0).position, 0.6);
    EXPECT_EQ(Cell(0, 4), "80%");  // the row follows at once
    EXPECT_TRUE(wave.refreshes.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wave.refreshes.empty(); }));
    QTest::qWait(150);  // one redraw for the three moves: time for a second one to arrive
    EXPECT_EQ(wave.refreshes, std::vector<int>{8});
    // The cursor values are not held back with the redraw; they are brought up to date with the
    // moves.
    EXPECT_GE(host.cursors.voltValues, 3);

    // Enter in the position edit redraws at once.
    ClearRedraws();
    auto* position = Control<QLineEdit>(CChSetWavePage::IDC_POSITION);
    position->setText(QStringLiteral("30"));
    QTest::keyClick(position, Qt::Key_Return);
    EXPECT_EQ(wave.refreshes, std::vector<int>{8});
    EXPECT_EQ(wave.R(0, 0).positionPercent, 30);
    // A position that is no number is refused with a message and changes nothing.
    ClearRedraws();
    position->setText(QStringLiteral("3x"));
    QTest::keyClick(position, Qt::Key_Return);
    EXPECT_EQ(host.messages.Shown(), 1);
    EXPECT_EQ(wave.R(0, 0).positionPercent, 30);
    EXPECT_TRUE(wave.refreshes.empty());

    // Leaving the window with a redraw pending redraws at once.
    ClearRedraws();
    // A delay of a minute cannot run out during the test, so the redraw below must come from the
    // deactivation and not from the timer.
    dlg.Page()->SetRedrawDelay(60000);
    slider->setValue(60);
    EXPECT_TRUE(dlg.Page()->IsViewUpdatePending());
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&dlg, &deactivate);
    EXPECT_EQ(wave.refreshes, std::vector<int>{8});
    // The pending redraw has to be dropped when it is done early, or the timer would draw a second
    // time.
    EXPECT_FALSE(dlg.Page()->IsViewUpdatePending());
}

TEST_F(ChSetDlgTest, VariableModeConvertsLimitsAndRange)
{
    Open();
    ToVariable();
    EXPECT_EQ(wave.R(0, 0).variable, 1);
    ClearRedraws();
    Type(Spin(CChSetWavePage::IDC_UPPER), "10");
    Type(Spin(CChSetWavePage::IDC_LOWER), "0");
    // Return is what ends the entry; the two limits together must cost the view a single redraw.
    QTest::keyClick(Spin(CChSetWavePage::IDC_LOWER)->GetEdit(), Qt::Key_Return);
    const ChDisplayValues& r = wave.R(0, 0);
    // Limits of 10 and 0 span 10, as much as 5 and -5 do at x1, so the zoom stays 1.0. Zero lies
    // on the lower edge, which is 0% and position (0 - 50) / 50 = -1.
    EXPECT_DOUBLE_EQ(r.zoom, 1.0);
    EXPECT_DOUBLE_EQ(r.position, -1.0);
    EXPECT_DOUBLE_EQ(r.variableZoom, 0.5);
    EXPECT_DOUBLE_EQ(r.upper, 10.0);
    EXPECT_DOUBLE_EQ(r.lower, 0.0);
    // The range is a twentieth of the span here: 10 / 20 = 0.5.
    EXPECT_DOUBLE_EQ(Spin(CChSetWavePage::IDC_RANGE)->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(Spin(CChSetWavePage::IDC_VAR_POSITION)->GetValue(), 0.0);
    EXPECT_EQ(wave.refreshes, std::vector<int>{8});
    EXPECT_EQ(Cell(0, 2), "---");
    EXPECT_EQ(Cell(0, 3), "+5.0000E-01");

    // The page's menu switches Variable values between the exponent form and fixed point; rows in zoom
    // mode keep their texts.
    QMenu* menu = dlg.Page()->BuildContextMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    // The exponent form is the second entry and marked at the start; the first entry sets Exp to
    // 0.
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    menu->actions()[0]->trigger();
    EXPECT_EQ(dlg.GetExp(), 0);
    EXPECT_EQ(Cell(0, 3), "0.500000");
    EXPECT_EQ(Cell(0, 5), "10.000000");
    EXPECT_EQ(Cell(1, 4), "50%");
    // The edit may pad its text, so the blanks are trimmed before comparing.
    EXPECT_EQ(Spin(CChSetWavePage::IDC_UPPER)->GetEdit()->text().trimmed().toStdString(), "10.000000");
    // BuildContextMenu hands the menu over to its caller, who has to delete it.
    delete menu;
    // No menu in zoom mode.
    SelectRow(1);
    EXPECT_EQ(dlg.Page()->BuildContextMenu(), nullptr);
}

// Reset by the channel's input unit and mode and the recording function, on a loaded 6121 header.
TEST_F(ChSetDlgTest, ResetPutsTheZeroAtTheBottomOrInTheMiddle)
{
    // The second case is the one with its zero in the middle; the others each change one thing
    // from it: the input unit, the mode or the recording function. The span is 10 throughout, so
    // position 50 gives limits of 5 and -5, and position 0 gives 10 and 0.
    const struct {
        const char* unit;
        const char* mode;
        bool rms;
        double position, upper, lower;
    } cases[] = {
        {"6149 F_V", "VOLTAGE", false, 0.0, 10.0, 0.0},
        {"6141 F_V", "VOLTAGE", false, 50.0, 5.0, -5.0},
        {"6141 F_V", "FREQUENCY", false, 0.0, 10.0, 0.0},
        {"6141 F_V", "VOLTAGE", true, 0.0, 10.0, 0.0},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        test::Recording6121 spec;
        spec.function = c.rms ? "RMS_REC" : "MEM";
        spec.countsPerDiv = 3200;
        spec.ranges = {"1V", "1V"};
        spec.records = {c.rms ? std::vector<std::int16_t>{0, 0, 0, 0} : std::vector<std::int16_t>{0, 0}};
        spec.logic = {0};
        test::RecordingBuilder rec = test::Make6121(spec);
        // The unit and mode cells are overwritten before Build, so the written file already holds
        // the case's values.
        rec.Block(rec.IndexOf("HC")).Cell(2, c.unit).Cell(16, c.mode);
        // The distance from the array's start numbers the files A0 to A3. It works because c is a
        // reference into cases and not a copy.
        const std::string path = dir.filePath(QStringLiteral("A%1.MEM").arg(&c - cases)).toStdString();
        ASSERT_TRUE(test::WriteFile(path, rec.Build()));
        CQuonDoc file(host);
        ASSERT_TRUE(file.OnOpenDocument(path));
        // The view now points at a document local to this pass, so it has to be set back before
        // the pass ends.
        wave.doc = &file;
        // A new record for each case, so that no scale from the case before is carried over.
        wave.R(0, 0) = Record(Rgb(255, 0, 0));
        if (!dlg.IsCreated()) {
            ASSERT_TRUE(dlg.Create(nullptr));
        }
        // The view object stays the same and just its document changes, so the list is rebuilt
        // with true.
        dlg.UpdateChannelList(true);
        ToVariable();
        QTest::mouseClick(Control<QPushButton>(CChSetWavePage::IDC_RESET), Qt::LeftButton);
        const ChDisplayValues& r = wave.R(0, 0);
        EXPECT_DOUBLE_EQ(Spin(CChSetWavePage::IDC_VAR_POSITION)->GetValue(), c.position) << c.unit << c.mode;
        EXPECT_DOUBLE_EQ(r.variableZoom, 0.5) << c.unit << c.mode;
        EXPECT_DOUBLE_EQ(r.upper, c.upper) << c.unit << c.mode;
        EXPECT_DOUBLE_EQ(r.lower, c.lower) << c.unit << c.mode;
        // Done while file still exists: the view and the window must not be left with a document
        // about to be destroyed.
        wave.doc = &doc;
        dlg.UpdateChannelList(true);
    }
}

TEST_F(ChSetDlgTest, InvertSetsHeaderAndViewAndRedrawsTheDocument)
{
    // Two views on one document show that the hint goes to each of them, and once.
    DocViewRecorder first, second;
    doc.AddView(&first);
    doc.AddView(&second);
    Open();
    auto* invert = Control<QCheckBox>(CChSetWavePage::IDC_INVERT);
    ASSERT_TRUE(invert->isVisibleTo(&dlg));
    // The point lies at the left edge on the box itself, since the middle of a wide check box can
    // fall outside the part that reacts to clicks.
    QTest::mouseClick(invert, Qt::LeftButton, {}, QPoint(6, invert->height() / 2));
    // Invert is kept twice, in the header and in the view's record, and one click has to set both.
    EXPECT_EQ(doc.Header(0).Analog(0)->Inverted, 1);
    EXPECT_EQ(wave.R(0, 0).invert, 1);
    EXPECT_EQ(Cell(0, 2), "-x1");
    EXPECT_EQ(first.hints, std::vector<int>{13});
    EXPECT_EQ(second.hints, std::vector<int>{13});
    // Both recorders are locals and must leave the document before they are destroyed.
    doc.RemoveView(&first);
    doc.RemoveView(&second);
    // Pulse rows hide Invert; logic rows disable every control and show 50 on 0..100.
    SelectRow(3);
    EXPECT_FALSE(invert->isVisibleTo(&dlg));
    SelectRow(4);
    auto* slider = Control<QSlider>(CChSetWavePage::IDC_SLIDER);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(CChSetWavePage::IDC_ZOOM_LIST)->isEnabled());
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
}

// What each broadcast hint makes the window do: rebuild, rewrite the rows, reload the page, or nothing.
TEST_F(ChSetDlgTest, BroadcastHintsReachTheirCall)
{
    Open();
    // The three flags are told apart by three traces: the number of rows, the colour in row 0 and
    // the limit on the page. Hint 1, for instance, rewrites the rows but neither adds the new
    // channel nor reloads the page.
    const struct {
        int hint;
        bool rebuilt, rowsRewritten, pageReloaded;
    } cases[] = {
        {0, true, true, true},    {1, false, true, false},  {2, false, false, false}, {3, false, true, true},
        {4, false, true, true},   {5, false, false, false}, {6, false, true, false},  {7, false, false, false},
        {8, false, false, false}, {9, false, true, false},
    };
    for (const auto& c : cases) {
        // Starts each hint from a rebuilt list with row 0 on the page, so nothing from the hint
        // before can be mistaken for its effect.
        dlg.UpdateChannelList(true);
        SelectRow(0);
        // A new channel in the header, a new colour and a new zoom in the view.
        doc.Header(0).Analog(7)->Saved = 1;
        // The view needs a record for the new channel before a rebuild can list it.
        wave.R(0, 7) = Record(Rgb(9, 9, 9));
        wave.R(0, 0).color = Rgb(7, 7, 7);
        wave.R(0, 0).zoomIndex = 2;
        doc.UpdateToolDlgs(c.hint);
        CColorListCtrl* list = dlg.ChannelList();
        // Comparing the outcome with the flag catches both a missing reaction and one that should
        // not happen. Six rows and the new channel make 7.
        EXPECT_EQ(list->GetRowCount() == 7, c.rebuilt) << c.hint;
        EXPECT_EQ(list->GetRowItem(0)->colour == Rgb(7, 7, 7), c.rowsRewritten) << c.hint;
        // At x2 the upper limit is 5 / 2 = 2.5; a page that was not reloaded still shows 5.
        EXPECT_EQ(Control<QLabel>(CChSetWavePage::IDC_UPPER_TEXT)->text() == QStringLiteral("2.5"), c.pageReloaded)
            << c.hint;
        // The header, the added record and row 0's record are put back, or the next hint would
        // start with seven rows and the new colour.
        doc.Header(0).Analog(7)->Saved = 0;
        wave.records.erase({0, 7});
        wave.R(0, 0) = Record(Rgb(255, 0, 0));
    }
}

TEST_F(ChSetDlgTest, ProfileKeysAreWrittenOnCloseAndReadBack)
{
    Open();
    dlg.SetExp(0);
    dlg.ChannelList()->setColumnWidth(2, 77);
    dlg.XyList()->setColumnWidth(7, 33);
    dlg.Close();
    EXPECT_EQ(host.profile.GetInt("ChSetDlg", "Exp", -1), 0);
    // One width per column, each followed by a blank, the last included: seven columns here and
    // eight in the XY list. Untouched columns keep 100.
    EXPECT_EQ(host.profile.GetString("ChSetDlg", "ColWidth", ""), "100 100 77 100 100 100 100 ");
    EXPECT_EQ(host.profile.GetString("ChSetDlg", "ColXyWidth", ""), "100 100 100 100 100 100 100 33 ");
    // The placement is checked for being there and no more, as its value depends on the window's
    // place.
    EXPECT_FALSE(host.profile.GetString("ChSetDlg", "Placement", "").empty());

    // A second window on the same host shares its profile, so what it shows was read back and not
    // left over in memory.
    CChSetDlg again(host);
    ASSERT_TRUE(again.Create(nullptr));
    EXPECT_EQ(again.GetExp(), 0);
    EXPECT_EQ(again.ChannelList()->columnWidth(2), 77);
    EXPECT_EQ(again.XyList()->columnWidth(7), 33);
    // A width below 10 is taken as 10.
    again.Close();
    // Written after the close, because closing writes the widths and would replace this text.
    host.profile.WriteString("ChSetDlg", "ColWidth", "3 ");
    CChSetDlg third(host);
    ASSERT_TRUE(third.Create(nullptr));
    // The text holds a single width of 3, which is raised to 10 for the first column.
    EXPECT_EQ(third.ChannelList()->columnWidth(0), 10);
}

}  // namespace
}  // namespace quon
