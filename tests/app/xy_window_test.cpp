// The XY window in the running program: opened by its key and toolbar button, its caption, bars and
// status texts, its frame's placement and sizing, closing into the header, the settings template at its
// first set-up and the main toolbar's template buttons, and its pairs in the Waveform Control.
#include "xy_window_fixture.h"
#include "common/zoom_tables.h"
#include "document/envelope_store.h"
#include "document/quon_doc.h"
#include "document/wave_setting_file.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "platform/num_spin_ctrl.h"
#include "ports/wave_view_host.h"
#include "settings/wave_disp_range_dlg.h"
#include "support/modal_dialog.h"
#include "support/recording_builder.h"
#include "tools/ch_set_dlg.h"
#include "tools/ch_set_wave_page.h"
#include "views/common/wave_status_bar.h"
#include "views/common/wave_tool_bar.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"
#include "views/xy/core/xy_frame_texts.h"
#include "views/xy/xy_child_frame.h"
#include "views/xy/xy_status_bar.h"
#include "views/xy/xy_tool_bar.h"
#include "views/xy/xy_view.h"
#include "views/common/core/wave_layout.h"
#include "views/common/core/wave_view_state.h"

#include <QFileDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>

namespace quon::test {
namespace {

TEST_F(XyWindowTest, CtrlXAndTheToolbarOpenNumberedXyWindowsWithTheirBars)
{
    Start();
    const std::string path = Write("X0001.MEM");
    ASSERT_TRUE(Open(path, FrameWave));
    CXyChildFrame* first = PressCtrlX();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle().toStdString(), "XY Screen <X0001.MEM>");
    EXPECT_TRUE(first->ToolBar()->isVisible());
    EXPECT_TRUE(first->StatusBar()->isVisible());
    EXPECT_EQ(m_frame->GetActiveXyView(), first->GetXyView());

    const CWaveHeadInfo& header = first->Document().Header(0);
    CXyStatusBar* bar = first->StatusBar();
    EXPECT_EQ(bar->PaneText(0).toStdString(), header.GetMachineText(false) + " ");
    EXPECT_EQ(bar->PaneText(1).toStdString(), header.GetFunctionText(false) + " ");
    EXPECT_EQ(bar->PaneText(2).toStdString(), header.GetTimeDivText() + " ");
    EXPECT_EQ(bar->PaneText(3).toStdString(), header.GetTriggerDateTimeText(true, true, false) + " ");
    EXPECT_EQ(bar->PaneText(kXyStatusRangePane).toStdString(),
              ComposeXyRangeText(first->View()->State()));
    EXPECT_NE(bar->PaneText(kXyStatusRangePane).indexOf(QStringLiteral(" to ")), -1);
    EXPECT_EQ(bar->PaneRect(kXyStatusProgressPane).width(), 100);
    EXPECT_TRUE(bar->PaneText(kXyStatusProgressPane).isEmpty());

    // The toolbar holds the frame's commands; those without a handler yet stay disabled.
    ASSERT_EQ(first->ToolBar()->actions().size(), static_cast<qsizetype>(kXyToolBarButtons.size()));
    EXPECT_TRUE(first->Action(ID_REFRESH)->isEnabled());
    EXPECT_FALSE(first->Action(32826)->isEnabled());

    QToolButton* button = MainButton(32777);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    CXyChildFrame* second = ActiveXy();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->windowTitle().toStdString(), "XY Screen <X0001.MEM:2>");
    EXPECT_EQ(first->windowTitle().toStdString(), "XY Screen <X0001.MEM:1>");
}

TEST_F(XyWindowTest, XyMenuBarAndItsBarToggles)
{
    Start();
    QMdiSubWindow* wave = Open(Write("M0001.MEM"), FrameWave);
    ASSERT_TRUE(wave);
    CXyChildFrame* xy = PressCtrlX();
    ASSERT_NE(xy, nullptr);
    EXPECT_TRUE(MenuItem("&Settings", ID_TEMPLATE_LOAD));
    // One command, read as each window's menu names it.
    ASSERT_TRUE(MenuItem("&Edit", 32959));
    EXPECT_EQ(MenuItem("&Edit", 32959)->text().toStdString(), "&Capture XY Screen");
    Area()->setActiveSubWindow(wave);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame->Action(32959)->text().toStdString(), "&Capture Waveform Screen");
    Area()->setActiveSubWindow(xy);
    QCoreApplication::processEvents();
    QAction* toolBar = MenuItem("&View", ID_XY_TOOL_BAR);
    QAction* statusBar = MenuItem("&View", ID_XY_STATUS_BAR);
    ASSERT_TRUE(toolBar);
    ASSERT_TRUE(statusBar);
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(toolBar->isEnabled());
    EXPECT_TRUE(toolBar->isChecked());
    toolBar->trigger();
    statusBar->trigger();
    EXPECT_TRUE(xy->ToolBar()->isHidden());
    EXPECT_TRUE(xy->StatusBar()->isHidden());
    m_frame->UpdateCommandUI();
    EXPECT_FALSE(toolBar->isChecked());
    // Screen Format reaches the view: 1x1 is the current layout.
    EXPECT_TRUE(MenuItem("&Settings", 33473)->isEnabled());
    EXPECT_TRUE(MenuItem("&Settings", 33473)->isChecked());
    // The bars' visibility is what the next window starts with.
    xy->close();
    EXPECT_EQ(m_profile.GetInt("Xy", "ShowToolBar", 1), 0);
    EXPECT_EQ(m_profile.GetInt("Xy", "ShowStatusBar", 1), 0);
}

TEST_F(XyWindowTest, ClosingStoresTheViewIntoTheHeaderAndTheNextRecordingOpensAsXy)
{
    Start();
    CWaveChildFrame* wave = qobject_cast<CWaveChildFrame*>(Open(Write("C0001.MEM"), FrameWave));
    ASSERT_TRUE(wave);
    CXyChildFrame* xy = PressCtrlX();
    ASSERT_TRUE(xy);
    CXyView* view = xy->View();
    ASSERT_EQ(view->GetPairCount(), 16);
    view->SetPairColor(3, Rgb(10, 20, 30));
    view->State().cursorMode = {kXyModeVolt, kXyModeVolt};
    view->State().cursors[0][kXyModeVolt][1].position = -123;
    ASSERT_TRUE(view->AddCommentInfo(10, 10, 60, 40));
    CQuonDoc& doc = xy->Document();
    xy->close();
    QCoreApplication::processEvents();
    const CWaveHeadInfo& h = doc.Header(0);
    const HeadViewState& v = doc.ViewState();
    EXPECT_EQ(h.XyPairs[0][3].Color, Rgb(10, 20, 30));
    EXPECT_EQ(v.XyCursorMode, kXyModeVolt);
    EXPECT_EQ(v.Cursors[13].Position, -123);
    EXPECT_FALSE(v.GetWaveCommentBuf(1).empty());
    EXPECT_EQ(m_app->Settings().FrameType, FrameXy);

    // The next recording comes up in an XY window.
    QMdiSubWindow* next = Open(Write("C0002.MEM"), m_app->Settings().FrameType);
    EXPECT_TRUE(qobject_cast<CXyChildFrame*>(next));
}

// Fault: after Ctrl+Z set a part of the record and Reset gave the whole record back, Ctrl+X still plotted
// the part. The new XY window plots what the time-axis window shows.
TEST_F(XyWindowTest, CtrlXAfterARangeResetPlotsTheWholeRecord)
{
    Start();
    ASSERT_TRUE(qobject_cast<CWaveChildFrame*>(Open(Write("R0001.MEM"), FrameWave)));
    auto* wave = qobject_cast<CWaveChildFrame*>(Area()->currentSubWindow());
    CWaveView* pane = wave->ActivePaneView();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(WithModalDialog<CWaveDispRangeDlg>(
        [&] { QTest::keyClick(m_frame, Qt::Key_Z, Qt::ControlModifier); },
        [](CWaveDispRangeDlg& dlg) {
            dlg.StartEdit()->setText(QStringLiteral("30"));
            dlg.EndEdit()->setText(QStringLiteral("60"));
            dlg.accept();
        }));
    ASSERT_EQ(pane->State().displayFirst, 30u);
    ASSERT_EQ(pane->State().displayLast, 60u);

    // A window opened on the part plots the part.
    // The keys reach the window's commands once the main window is the active one again.
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    CXyChildFrame* part = PressCtrlX();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->View()->State().rangeFirst, 30u);
    EXPECT_EQ(part->View()->State().rangeLast, 60u);
    part->close();
    QCoreApplication::processEvents();

    Area()->setActiveSubWindow(wave);
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    emit wave->StatusBar()->commandPosted(ID_RANGE_RESET);
    ASSERT_EQ(pane->State().displayLast, 199u);
    CXyChildFrame* whole = PressCtrlX();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->View()->State().rangeFirst, 0u);
    EXPECT_EQ(whole->View()->State().rangeLast, 199u);
}

TEST_F(XyWindowTest, StoredPlacementSizesTheWindowAndMovingDoesNotRelayout)
{
    Start();
    m_profile.WriteString("Xy", "WindowRect", "10 10 510 410");
    auto* xy = qobject_cast<CXyChildFrame*>(Open(Write("P0001.MEM"), FrameXy));
    ASSERT_TRUE(xy);
    EXPECT_EQ(xy->size(), QSize(500, 400));
    EXPECT_NE(xy->pos(), QPoint(10, 10)) << "the position only for the slide list";
    EXPECT_EQ(xy->minimumSize(), QSize(360, 360));
    ASSERT_TRUE(QTest::qWaitFor([xy] { return !xy->IsSizing(); }));

    const int layouts = xy->View()->LayoutCount();
    xy->move(xy->pos() + QPoint(30, 20));
    // A move must not lay the view out again: time for the settle timer to have fired, had it started.
    QTest::qWait(CXyChildFrame::kResizeSettleMs + 50);
    EXPECT_EQ(xy->View()->LayoutCount(), layouts);
    xy->resize(620, 520);
    ASSERT_TRUE(QTest::qWaitFor([xy, layouts] { return xy->View()->LayoutCount() > layouts; }));
    const Rect g = xy->View()->Layout().graphs[0].graph;
    EXPECT_EQ(g.Width(), g.Height());
    EXPECT_GT(g.Width(), 10);

    // Maximised when the last window was.
    m_profile.WriteInt("Xy", "CmdShow", 3);
    auto* max = qobject_cast<CXyChildFrame*>(Open(Write("P0002.MEM"), FrameXy));
    ASSERT_TRUE(max);
    EXPECT_TRUE(max->isMaximized());
}

TEST_F(XyWindowTest, TemplateLoadsAtTheFirstViewOnlyAndShiftForgetsIt)
{
    Start();
    const std::string tpl = MakeTemplate("Blue", Rgb(0, 0, 255));
    ASSERT_FALSE(tpl.empty());
    m_app->Settings().AutoLoadWaveTemplateFile = true;
    m_app->Settings().WaveTemplateFile = tpl;

    auto* first = qobject_cast<CXyChildFrame*>(Open(Write("A0001.MEM"), FrameXy));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->View()->GetPairColor(0), Rgb(0, 0, 255));
    // A further window of the document reads no template: the path survives the file's removal.
    std::remove(tpl.c_str());
    ASSERT_TRUE(PressCtrlX());
    EXPECT_EQ(m_app->Settings().WaveTemplateFile, tpl);

    // The first window of another document fails to read it and forgets it.
    ASSERT_TRUE(Open(Write("A0002.MEM"), FrameXy));
    EXPECT_EQ(m_app->Settings().WaveTemplateFile, "");

    // Shift held: nothing is read and the path is forgotten.
    const std::string red = MakeTemplate("Red", Rgb(255, 0, 0));
    m_app->Settings().WaveTemplateFile = red;
    m_shift = true;
    auto* shifted = qobject_cast<CXyChildFrame*>(Open(Write("A0003.MEM"), FrameXy));
    ASSERT_TRUE(shifted);
    EXPECT_NE(shifted->View()->GetPairColor(0), Rgb(255, 0, 0));
    EXPECT_EQ(m_app->Settings().WaveTemplateFile, "");
}

TEST_F(XyWindowTest, MainToolbarTemplateButtonsActOnTheXyWindow)
{
    Start();
    const std::string tpl = MakeTemplate("Teal", Rgb(12, 34, 56));
    auto* xy = qobject_cast<CXyChildFrame*>(Open(Write("B0001.MEM"), FrameXy));
    ASSERT_TRUE(xy);
    CXyView* view = xy->View();
    view->State().rangeFirst = 5;
    view->State().rangeLast = 50;
    ASSERT_TRUE(view->AddCommentInfo(10, 10, 60, 40));
    QToolButton* autoLoad = MainButton(ID_TEMPLATE_AUTO_LOAD);
    m_frame->UpdateCommandUI();
    EXPECT_FALSE(autoLoad->isEnabled()) << "no template named yet";

    // An empty answer does nothing.
    m_dialogAnswer.clear();
    QTest::mouseClick(MainButton(ID_TEMPLATE_LOAD), Qt::LeftButton);
    EXPECT_NE(view->GetPairColor(0), Rgb(12, 34, 56));

    m_dialogAnswer = tpl;
    QTest::mouseClick(MainButton(ID_TEMPLATE_LOAD), Qt::LeftButton);
    EXPECT_EQ(view->GetPairColor(0), Rgb(12, 34, 56)) << "the template's pairs";
    EXPECT_EQ(view->State().rangeFirst, 5u) << "the range is carried through the header";
    EXPECT_EQ(view->State().rangeLast, 50u);
    EXPECT_EQ(view->Comments().size(), 1u) << "the comments too";

    m_frame->UpdateCommandUI();
    ASSERT_TRUE(autoLoad->isEnabled());
    QTest::mouseClick(autoLoad, Qt::LeftButton);
    EXPECT_TRUE(m_app->Settings().AutoLoadWaveTemplateFile);
    EXPECT_TRUE(autoLoad->isChecked());

    // Save writes the view's state.
    view->SetPairColor(0, Rgb(7, 7, 7));
    m_dialogAnswer = m_dir.filePath(QStringLiteral("saved.HPT")).toStdString();
    QTest::mouseClick(MainButton(ID_TEMPLATE_SAVE), Qt::LeftButton);
    CWaveHeadInfo read;
    HeadViewState readView;
    read.XyPairs[0][0].Color = 0;
    NullMessageSink quiet;
    ASSERT_TRUE(ReadWaveSettingFile(read, readView, m_dialogAnswer, true, quiet));
    EXPECT_EQ(read.XyPairs[0][0].Color, Rgb(7, 7, 7));
}

TEST_F(XyWindowTest, WaveformControlListsThePairsAsXAndYRows)
{
    Start();
    auto* xy = qobject_cast<CXyChildFrame*>(Open(Write("W0001.MEM"), FrameXy));
    ASSERT_TRUE(xy);
    xy->View()->SetPairColor(1, Rgb(1, 2, 3));
    QTest::keyClick(m_frame, Qt::Key_N, Qt::ControlModifier);
    auto* dlg = dynamic_cast<CChSetDlg*>(m_frame->ToolDlg(ToolDlgChSet));
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(dlg->IsCreated());
    CColorListCtrl* list = dlg->XyList();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->GetRowCount(), 32);
    EXPECT_EQ(list->GetRowItem(2)->colour, Rgb(1, 2, 3));
    EXPECT_EQ(list->GetRowCheck(0), xy->View()->IsPairShown(0));
}

// The XY fixture's two channels in volts, 1 V a division.
Recording6121 VoltRecordingSpec()
{
    Recording6121 spec = XyRecordingSpec();
    spec.units = {"V", "V"};
    spec.ranges = {"1V", "1V"};
    return spec;
}

// Over an XY window the list of pairs lay collapsed in a corner of the window, out of the user's reach, and
// the page showed the header's zoom, position and limits while a new XY view draws every axis at x1 from
// the middle: the page says what the plot draws.
TEST_F(XyWindowTest, WaveformControlShowsThePairRowsAndTheScaleThePlotDraws)
{
    Start();
    const Recording6121 spec = VoltRecordingSpec();
    auto* wave = qobject_cast<CWaveChildFrame*>(Open(Write("W0001.MEM", spec), FrameWave));
    ASSERT_TRUE(wave);
    CWaveHeadInfo& header = wave->Document().Header(0);
    AnalogChInfo* ch1 = header.Analog(0);
    AnalogChInfo* ch2 = header.Analog(1);
    ASSERT_TRUE(ch1 && ch2);
    ch1->LimitsSet = 1;  // CH1 in Variable mode from -4 to 5
    ch1->UpperLimit = 5.0;
    ch1->LowerLimit = -4.0;
    ch2->SetZoomCode(ZoomListOrder[8]);  // CH2 zoomed with its zero low on the screen
    ch2->ChannelSettings[kSettingZeroPosition] = 30;
    CXyChildFrame* xy = PressCtrlX();
    ASSERT_TRUE(xy);
    CXyView* view = xy->View();
    ASSERT_EQ(view->GetPairChannel(0, 0), 0);
    ASSERT_EQ(view->GetPairChannel(0, 1), 1);
    // What the plot draws of channel `ch`: its values at the ends of the axis.
    const auto plotted = [&](int ch, double& upper, double& lower) {
        ChDisplayValues d;
        ASSERT_TRUE(view->GetChannelDisplay(0, ch, d));
        const double h = view->GetVerticalSpan() / 2.0;
        const double z = d.zoom != 0.0 ? d.zoom : 1.0;
        upper = xy->Document().DivToPhysical(0, ch, (h - h * d.position) / z, 0);
        lower = xy->Document().DivToPhysical(0, ch, (-h - h * d.position) / z, 0);
    };

    for (int opening = 0; opening < 2; ++opening) {
        QTest::keyClick(m_frame, Qt::Key_N, Qt::ControlModifier);
        auto* dlg = dynamic_cast<CChSetDlg*>(m_frame->ToolDlg(ToolDlgChSet));
        ASSERT_TRUE(dlg && dlg->IsCreated()) << opening;
        dlg->resize(760, 340);
        QCoreApplication::processEvents();
        CColorListCtrl* list = dlg->XyList();
        ASSERT_EQ(list->GetRowCount(), 32);
        // The list fills the window's left part and its first rows lie inside it.
        EXPECT_GT(list->width(), dlg->width() / 3) << opening;
        EXPECT_GT(list->height(), dlg->height() / 2) << opening;
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0))))
                << opening << " row " << row;

        // The X row of pair 1 (CH1, Variable): its limits are the ends of the plot's X axis.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 2)).center());
        ASSERT_EQ(dlg->Page()->GetChannel(), 0);
        double upper = 0, lower = 0;
        plotted(0, upper, lower);
        ASSERT_NE(upper, lower);
        EXPECT_TRUE(dlg->findChild<QRadioButton*>(QString::number(CChSetWavePage::IDC_MODE_VARIABLE))->isChecked());
        const auto* upperSpin = dlg->findChild<CNumSpinCtrl*>(QString::number(CChSetWavePage::IDC_UPPER));
        const auto* lowerSpin = dlg->findChild<CNumSpinCtrl*>(QString::number(CChSetWavePage::IDC_LOWER));
        ASSERT_TRUE(upperSpin && lowerSpin);
        EXPECT_NEAR(upperSpin->Model().GetStoredValue(), upper, 1e-6) << opening;
        EXPECT_NEAR(lowerSpin->Model().GetStoredValue(), lower, 1e-6) << opening;

        // The Y row of pair 1 (CH2, zoom mode): x1 at 50 %, and the values at the ends of the Y axis.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 2)).center());
        ASSERT_EQ(dlg->Page()->GetChannel(), 1);
        plotted(1, upper, lower);
        EXPECT_TRUE(dlg->findChild<QRadioButton*>(QString::number(CChSetWavePage::IDC_MODE_ZOOM))->isChecked());
        EXPECT_EQ(dlg->findChild<QComboBox*>(QString::number(CChSetWavePage::IDC_ZOOM_LIST))->currentText().toStdString(), "x1");
        EXPECT_EQ(dlg->findChild<QLineEdit*>(QString::number(CChSetWavePage::IDC_POSITION))->text().toStdString(), "50");
        EXPECT_EQ(dlg->findChild<QLabel*>(QString::number(CChSetWavePage::IDC_UPPER_TEXT))->text().toStdString(),
                  FormatSiValue(upper));
        EXPECT_EQ(dlg->findChild<QLabel*>(QString::number(CChSetWavePage::IDC_LOWER_TEXT))->text().toStdString(),
                  FormatSiValue(lower));
        if (opening == 0)
            QTest::keyClick(m_frame, Qt::Key_N, Qt::ControlModifier);  // closes it; the next turn opens it again
    }
}

// Enter in the Upper field did nothing over an XY window either; it applies the limit and redraws the plot.
TEST_F(XyWindowTest, WaveformControlEnterInUpperRescalesTheAxis)
{
    Start();
    const Recording6121 spec = VoltRecordingSpec();
    auto* xy = qobject_cast<CXyChildFrame*>(Open(Write("W0001.MEM", spec), FrameXy));
    ASSERT_TRUE(xy);
    CXyView* view = xy->View();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    const QImage before = view->WaveImage().copy();
    QTest::keyClick(m_frame, Qt::Key_N, Qt::ControlModifier);
    auto* dlg = dynamic_cast<CChSetDlg*>(m_frame->ToolDlg(ToolDlgChSet));
    ASSERT_TRUE(dlg && dlg->IsCreated());
    ASSERT_EQ(dlg->Page()->GetChannel(), 0);
    QTest::mouseClick(dlg->findChild<QRadioButton*>(QString::number(CChSetWavePage::IDC_MODE_VARIABLE)), Qt::LeftButton);
    auto* upper = dlg->findChild<CNumSpinCtrl*>(QString::number(CChSetWavePage::IDC_UPPER));
    ASSERT_TRUE(upper);
    ChDisplayValues d;
    ASSERT_TRUE(view->GetChannelDisplay(0, 0, d));
    ASSERT_TRUE(d.variable);
    const double zoomBefore = d.zoom;
    upper->setFocus();
    upper->GetEdit()->selectAll();
    QTest::keyClicks(upper, QStringLiteral("2"));
    QTest::keyClick(upper, Qt::Key_Return);
    ASSERT_TRUE(view->GetChannelDisplay(0, 0, d));
    EXPECT_DOUBLE_EQ(d.upper, 2.0);
    EXPECT_NE(d.zoom, zoomBefore);
    EXPECT_FALSE(dlg->Page()->IsViewUpdatePending()) << "drawn at once";
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    EXPECT_FALSE(view->WaveImage() == before);
}

// The page's scale edits of an axis channel were taken by the XY view and dropped: the position edit (and
// the paste of a channel's scale) changed nothing in an XY window.
TEST_F(XyWindowTest, WaveformControlPositionOfAnAxisChannelMovesThePlot)
{
    Start();
    auto* xy = qobject_cast<CXyChildFrame*>(Open(Write("W0001.MEM"), FrameXy));
    ASSERT_TRUE(xy);
    CXyView* view = xy->View();
    ASSERT_TRUE(view->IsPairShown(0));
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    const QImage before = view->WaveImage().copy();
    QTest::keyClick(m_frame, Qt::Key_N, Qt::ControlModifier);
    auto* dlg = dynamic_cast<CChSetDlg*>(m_frame->ToolDlg(ToolDlgChSet));
    ASSERT_TRUE(dlg && dlg->IsCreated());
    CColorListCtrl* list = dlg->XyList();
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const int channel = view->GetPairChannel(0, 0) & 0xFFFF;
    ASSERT_EQ(dlg->Page()->GetChannel(), channel);
    ChDisplayValues d;
    ASSERT_TRUE(view->GetChannelDisplay(0, channel, d));
    ASSERT_NE(d.positionPercent, 30);

    auto* position = dlg->findChild<QLineEdit*>(QString::number(CChSetWavePage::IDC_POSITION));
    ASSERT_TRUE(position);
    position->setText(QStringLiteral("30"));
    QTest::keyClick(position, Qt::Key_Return);
    ASSERT_TRUE(view->GetChannelDisplay(0, channel, d));
    EXPECT_EQ(d.positionPercent, 30);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    EXPECT_FALSE(view->WaveImage() == before);
}

// Once the recording's envelope is ready, blocks that land on one pixel are plotted without their samples:
// the Refresh button draws the same picture with it as without it.
TEST_F(XyWindowTest, RefreshFromTheEnvelopeDrawsWhatTheSamplesDraw)
{
    Start();
    Recording6121 spec = XyRecordingSpec();
    spec.records.clear();
    spec.logic.clear();
    for (int i = 0; i < 200000; ++i) {
        spec.records.push_back({static_cast<std::int16_t>((i / 3000) % 60 * 40 - 1200),
                                static_cast<std::int16_t>(i % 40000 < 20000 ? (i / 500) % 40 * 50 - 1000 : (i * 37) % 2000 - 1000)});
        spec.logic.push_back(0);
    }
    ASSERT_TRUE(Open(Write("X0001.MEM", spec), FrameWave));
    CXyChildFrame* xy = PressCtrlX();
    ASSERT_NE(xy, nullptr);
    CEnvelopeStore* store = xy->Document().EnvelopeStore(0);
    ASSERT_TRUE(store);
    ASSERT_TRUE(QTest::qWaitFor([store] { return store->Ready() != nullptr; }, 20000));
    CXyView* view = xy->View();
    const auto refresh = [&] {
        xy->Action(ID_REFRESH)->trigger();
        EXPECT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
        return view->WaveImage().copy();
    };
    const QImage fromEnvelope = refresh();
    store->Release();
    ASSERT_EQ(store->Ready(), nullptr);
    const QImage fromSamples = refresh();
    EXPECT_TRUE(fromEnvelope == fromSamples);
}

}  // namespace
}  // namespace quon::test
