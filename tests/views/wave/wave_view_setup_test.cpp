// The first set-up of a time-axis pane in its frame: what a pane made by splitting takes of pane 0, and the
// status bar's range text as the displayed range changes.
#include "wave_frame_fixture.h"

#include "views/common/core/wave_frame_texts.h"
#include "views/common/wave_status_bar.h"
#include "document/quon_doc.h"
#include "views/wave/core/wave_calc_settings.h"
#include "views/common/core/wave_view_state.h"

#include <QMenu>
#include <QTimer>

namespace quon::test {
namespace {

// Opens generated recordings in a frame and compares what its panes and status bar hold with
// values worked out beforehand. The fixture tests first open a recording, then split, because a
// split pane starts from what pane 0 holds at that moment. The range test goes through the status
// bar's popup, so one choice has to reach the bar's text and the other panes alike. The last test
// builds its own host, document and frame, because it needs a recording with other header values.
class WavePaneSetupTest : public WaveFrameTest {};

TEST_F(WavePaneSetupTest, SplitPaneTakesTheListedSettingsOfPaneZeroOnly)
{
    Open(3000);
    // A copy, not a reference: it keeps the values from before the edits below and serves as the
    // expected value for the setting that is not copied.
    const WaveViewSettings stored = view->Settings();  // as the profile gave them
    // Changes in pane 0 that nothing saved to the profile.
    view->Settings().timeType = stored.timeType == 1 ? 2 : 1;
    // Negating the stored value makes pane 0 differ whatever the profile held, so a pane that only
    // loaded the profile fails the check.
    view->Settings().zoomMode = !stored.zoomMode;
    view->Settings().waveBkgColor = Rgb(10, 20, 30);
    view->SetSectionCursor(100, 900, false, false);
    CalcSettings calc = view->GetCalcSettings();
    calc.ItemFlags[3] = !calc.ItemFlags[3];
    calc.Analog[1].Level = 2.5;
    view->SetCalcSettings(calc);

    Split();
    // With one pane the loop below would run zero times and the test would pass with nothing
    // checked.
    ASSERT_GT(frame->GetPaneCount(), 1);
    for (int i = 1; i < frame->GetPaneCount(); ++i) {
        SCOPED_TRACE(i);
        CWaveView* pane = frame->GetPaneView(i);
        EXPECT_EQ(pane->Settings().timeType, stored.timeType) << "not one of the copied settings";
        EXPECT_EQ(pane->Settings().zoomMode, !stored.zoomMode);
        EXPECT_EQ(pane->Settings().waveBkgColor, Rgb(10, 20, 30));
        EXPECT_EQ(const_cast<CWaveView*>(pane)->Pens().WaveBkgColor(), Rgb(10, 20, 30)) << "the background brush is rebuilt";
        EXPECT_EQ(pane->State().sectionStart, 100);
        EXPECT_EQ(pane->State().sectionEnd, 900);
        EXPECT_EQ(pane->GetCalcSettings(), calc);
        EXPECT_TRUE(pane->IsCalcSettingsLoaded());
    }
}

// Chooses `item` of the range popup that a right click on the status bar's range pane opens.
void ChooseRangePopupItem(CWaveStatusBar& bar, const QString& item)
{
    bool chosen = false;
    // Queued before the click, because the callback has to run while the popup is open, inside
    // mouseClick; chosen is read right after it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // This returns from the lambda only; chosen then stays false and the check at the end
        // fails too.
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            if (a->text() == item) {
                chosen = true;
                menu->close();
                a->trigger();
                return;
            }
        // Without a match the menu still has to close, so that the click can return and the
        // missing item is reported.
        menu->close();
    });
    const QPoint at = bar.PaneRect(kWaveStatusRangePane).center();
    QTest::mouseClick(&bar, Qt::RightButton, {}, at);
    EXPECT_TRUE(chosen) << item.toStdString();
}

TEST_F(WavePaneSetupTest, RangeTextFollowsSetDisplayRangeFromTheStatusBarPopup)
{
    Open(3000);  // a sample every 0.1 ms, the trigger at sample 0
    Split();
    ASSERT_GT(frame->GetPaneCount(), 1);
    CWaveStatusBar* bar = frame->StatusBar();
    EXPECT_EQ(bar->PaneText(kWaveStatusRangePane).toStdString(), view->RangeText().toStdString());
    const std::string whole = bar->PaneText(kWaveStatusRangePane).toStdString();

    // At 0.1 ms a sample, counted from the trigger at sample 0, 1000 and 2000 are 100 ms and 200
    // ms.
    ASSERT_TRUE(view->SetTimeCursor(0, 1000, true, true));
    ASSERT_TRUE(view->SetTimeCursor(1, 2000, true, true));
    view->ShowCursor(0, true, true, true, true);
    view->ShowCursor(1, true, true, true, true);
    ChooseRangePopupItem(*bar, QStringLiteral("Between &AB Cursor"));
    EXPECT_EQ(view->State().displayFirst, 1000u);
    EXPECT_EQ(view->State().displayLast, 2000u);
    EXPECT_EQ(bar->PaneText(kWaveStatusRangePane).toStdString(), "100ms to 200ms ");
    for (int i = 1; i < frame->GetPaneCount(); ++i)
        EXPECT_EQ(frame->GetPaneView(i)->RangeText().toStdString(), "100ms to 200ms ") << "pane " << i;

    ChooseRangePopupItem(*bar, QStringLiteral("&Reset"));
    EXPECT_EQ(bar->PaneText(kWaveStatusRangePane).toStdString(), whole);
}

TEST(WaveRangeText, ExternalSamplingCountsSamplesFromTheTrigger)
{
    QTemporaryDir dir;
    Recording6121 rec = WaveFrameRecording(500);
    rec.timePerDiv = "EXT";
    // Sample 0 then reads 0 - 100 = -100 and the last of the 500 samples 499 - 100 = 399.
    rec.triggerPosition = 100;
    const std::string path = dir.filePath("A0001.MEM").toStdString();
    ASSERT_TRUE(WriteFile(path, Make6121(rec).Build()));
    WaveFrameHost host;
    CQuonDoc doc(host);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_TRUE(doc.Header(0).IsExternalSampling());
    auto* frame = new CWaveChildFrame(host, doc, nullptr, &host.messages);
    frame->InitialUpdateFrame();
    EXPECT_EQ(frame->StatusBar()->PaneText(kWaveStatusRangePane).toStdString(), "(-100) to (399) ");
    // The frame was made from doc and host, so it goes while both still exist. The EXPECT above
    // does not return, so a mismatch gets here too.
    delete frame;
}

}  // namespace
}  // namespace quon::test
