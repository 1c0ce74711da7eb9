// A time-axis window as the program opens it: the user's automatic template, the remembered scroll
// synchronisation, the header's gauges, the toolbar's auto-load button, and the tool windows following the
// window the user works in.
#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "platform/color_list_ctrl.h"
#include "platform/tool_bar_ex.h"
#include "support/recording_builder.h"
#include "tools/csr_dlg.h"
#include "views/common/wave_tool_bar.h"
#include "views/wave/wave_view.h"
#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_view_state.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quon::test {
namespace {

// Two channels sampled every 0.1 ms, named by their comments so that the tool windows' rows tell the
// recordings apart.
Recording6121 Fixture(int samples, std::vector<std::string> comments = {"Ramp", "Flat"})
{
    // With 100 samples to a 10 ms division, a recording of 3000 samples is 30 divisions long, and
    // one of 20000 is 200.
    Recording6121 spec;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = "10ms";
    spec.countsPerDiv = 3200;
    spec.units = {"V", "V"};
    spec.comments = std::move(comments);
    for (int i = 0; i < samples; ++i) {
        // Channel 1 is a sawtooth that climbs from 0 to 99 * 32 = 3168 counts, just under the 3200
        // of one division, and starts again every 100 samples. Channel 2 stays at -1600, half a
        // division below zero.
        spec.records.push_back({static_cast<std::int16_t>((i % 100) * 32), -1600});
        spec.logic.push_back(0);
    }
    return spec;
}

// Runs the whole program for each test, with a profile in memory and fakes for messages, printing,
// the Shift state and the file dialog. Tests steer it through m_shift, m_dialogAnswer and
// Settings(), and read what it reported through Messages().
class WaveOpenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, but TearDown still runs, so
        // it has to cope with an app that was never started.
        ASSERT_TRUE(m_dir.isValid());
        AppParts parts = ProgramParts(m_profile, m_messages, m_print);
        // The lambda reads m_shift when the program asks, so a test can change the state long
        // after the start.
        parts.isShiftDown = [this] { return m_shift; };
        parts.runFileDialog = [this](QFileDialog& dialog) {
            // An empty answer acts as the user cancelling; any other text is the path the dialog
            // is accepted with.
            if (m_dialogAnswer.empty())
                return int(QDialog::Rejected);
            dialog.selectFile(QString::fromStdString(m_dialogAnswer));
            return int(QDialog::Accepted);
        };
        // Fills m_app and returns the main window. The parts hold on to this fixture, so the app
        // must be gone before the fixture's members are.
        m_frame = StartApp(m_app, std::move(parts), {});
        ASSERT_TRUE(m_frame);
        // Qt delivers shortcuts and keyboard focus only within an active window, and several tests
        // depend on both.
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    }
    void TearDown() override
    {
        // There is nothing to shut down when SetUp stopped before StartApp.
        if (!m_app)
            return;
        // Set before any window closes. The child windows go first, then the main window, then the
        // application's own exit, and the app object last, while the fakes and the profile it
        // works with still exist.
        m_profile.WriteInt("Main", "ConfirmExit", 0);
        m_frame->GetMdiArea()->closeAllSubWindows();
        m_frame->close();
        m_app->ExitInstance();
        m_app.reset();
    }

    AppSettings& Settings() { return m_app->Settings(); }
    // Everything the tests write lies in the temporary directory, which is removed along with the
    // fixture.
    std::string Path(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }
    std::string Recording(const std::string& name, const Recording6121& spec)
    {
        const std::string path = Path(name);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failed write is still reported, and the path is returned all the
        // same.
        EXPECT_TRUE(WriteFile(path, Make6121(spec).Build()));
        return path;
    }

    // Opens the file the way the open command does; the new window's first pane, drawn.
    CWaveView* Open(const std::string& path)
    {
        if (!m_app->OpenDocumentFile(path))
            return nullptr;
        // In creation order the last window is the one just opened, whichever window is active or
        // on top.
        auto* child = dynamic_cast<CAppWaveChildFrame*>(m_frame->GetMdiArea()->subWindowList(QMdiArea::CreationOrder).back());
        if (!child)
            return nullptr;
        CWaveView* view = child->GetPaneView(0);
        // A timeout is recorded as a failure, yet the view is still returned, so callers test only
        // for null.
        EXPECT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
        return view;
    }
    static CWaveChildFrame* FrameOf(const CWaveView* view) { return view->ParentFrame(); }

    // A template written by a window whose view `change` set up; the window is closed again and what it
    // wrote into the "Wave" profile is dropped.
    std::string MakeTemplate(const std::string& name, const std::function<void(CWaveView&)>& change)
    {
        // The leading "T" keeps this recording's name apart from those the tests open themselves.
        CWaveView* view = Open(Recording("T" + name + ".MEM", Fixture(3000)));
        EXPECT_TRUE(view);
        if (!view)
            return {};
        change(*view);
        const std::string path = Path(name + ".HPT");
        EXPECT_TRUE(view->SaveTemplateFile(path));
        // Deleting the frame takes the window out of the MDI area at once, so later window counts
        // do not include it. The view pointer is dead from here on.
        delete FrameOf(view);
        // Comes after the deletion, so that whatever the window writes on its way out is dropped
        // as well.
        m_profile.RemoveSection("Wave");
        return path;
    }

    QToolButton* MainButton(int id) const
    {
        // Gives null if the toolbar shows something other than a tool button for the action.
        return qobject_cast<QToolButton*>(m_frame->ToolBar()->widgetForAction(m_frame->Action(id)));
    }
    CCsrDlg* ShowCsrDlg()
    {
        // The window is shown first and fetched afterwards; the cast gives null if the frame holds
        // another type in that slot, which callers check.
        m_frame->ShowCsrDlg(true);
        auto* dlg = dynamic_cast<CCsrDlg*>(m_frame->ToolDlg(ToolDlgCsr));
        EXPECT_TRUE(dlg && dlg->IsCreated());
        return dlg;
    }
    static std::vector<std::string> RowNames(const CCsrDlg& dlg)
    {
        // Column 0 holds the channel's name and its comment, such as a text ending in ":Ramp".
        std::vector<std::string> names;
        for (int r = 0; r < dlg.List()->GetRowCount(); ++r)
            names.push_back(dlg.List()->GetRowText(r, 0).toStdString());
        return names;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        // The log is shared with the print fake, so only lines with the message prefix count. The
        // prefix is 8 characters long and is cut off: "message Failed" becomes "Failed".
        for (const std::string& line : m_log)
            if (line.starts_with("message "))
                texts.push_back(line.substr(8));
        return texts;
    }

    // The order of these members matters. m_log has to exist before the two fakes that refer to
    // it, and m_app comes after them all, so it is destroyed before anything it uses.
    QTemporaryDir m_dir;
    MemoryProfile m_profile;
    Log m_log;
    FakeMessages m_messages{m_log};
    FakePrtGraph m_print{m_log};
    std::unique_ptr<CQuonApp> m_app;
    // Not owned here; valid from StartApp until the app is shut down in TearDown.
    CMainFrame* m_frame = nullptr;
    bool m_shift = false;
    std::string m_dialogAnswer;
};

TEST_F(WaveOpenTest, AutomaticTemplateLoadsIntoTheFirstViewOfADocumentOnly)
{
    const std::string tpl = MakeTemplate("G3", [](CWaveView& v) { v.SetGraphCount(3, true); });
    // Switched on only after the template has been made, so that the window that made it opened
    // without one.
    Settings().AutoLoadWaveTemplateFile = true;
    Settings().WaveTemplateFile = tpl;

    CWaveView* first = Open(Recording("A0001.MEM", Fixture(3000)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetGraphCount(), 3);
    EXPECT_EQ(Settings().WaveTemplateFile, tpl);

    // A further window and the panes of a split take the document's header (which the active pane stores
    // first), not the template.
    first->SetGraphCount(5, true);
    // Ctrl+W goes to the first view and opens a second window on the same document. Five graphs
    // differ both from the template's three and from the recording's own single graph, so the
    // count tells where the new window got its setup.
    first->setFocus();
    QTest::keyClick(first, Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(m_frame->GetMdiArea()->subWindowList().size(), 2);
    auto* second = dynamic_cast<CWaveChildFrame*>(m_frame->GetMdiArea()->subWindowList(QMdiArea::CreationOrder).back());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetPaneView(0)->Document(), first->Document());
    EXPECT_EQ(second->GetPaneView(0)->GetGraphCount(), 5);

    // The action starts the split and Return, sent to whichever widget has the focus by then,
    // completes it.
    second->Action(ID_SPLIT_WINDOW)->trigger();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Without this the loop below could pass by checking no pane at all; it starts at 1 because
    // pane 0 has been checked above.
    ASSERT_GT(second->GetPaneCount(), 1);
    for (int i = 1; i < second->GetPaneCount(); ++i)
        EXPECT_EQ(second->GetPaneView(i)->GetGraphCount(), 5) << "pane " << i;
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WaveOpenTest, ShiftOrAnUnreadableTemplateForgetsTheTemplate)
{
    const std::string tpl = MakeTemplate("G3", [](CWaveView& v) { v.SetGraphCount(3, true); });
    const std::string missing = Path("missing.HPT");
    // Both cases end with one graph and an empty template name. Only the missing file is reported
    // to the user; holding Shift skips a perfectly readable template in silence.
    const struct {
        const char* name;
        bool shift;
        std::string file;
        std::vector<std::string> messages;
    } cases[] = {
        {"Shift held", true, tpl, {}},
        {"no such file", false, missing, {"Failed to open the file.\n\n" + missing}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only this case's messages for the comparison below.
        m_log.clear();
        m_shift = c.shift;
        // Both settings are written anew in each round, because opening the recording clears the
        // template's name.
        Settings().AutoLoadWaveTemplateFile = true;
        Settings().WaveTemplateFile = c.file;
        // The counter gives each case its own file, B0001.MEM and then B0002.MEM, so each opens a
        // new document.
        CWaveView* view = Open(Recording("B000" + std::to_string(++n) + ".MEM", Fixture(3000)));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->GetGraphCount(), 1) << "the recording's own graph count";
        EXPECT_EQ(Settings().WaveTemplateFile, "");
        EXPECT_EQ(Messages(), c.messages);
    }
}

TEST_F(WaveOpenTest, AutoLoadButtonTogglesTheSettingOnceATemplateIsNamed)
{
    const std::string tpl = MakeTemplate("G2", [](CWaveView& v) { v.SetGraphCount(2, true); });
    ASSERT_TRUE(Open(Recording("A0001.MEM", Fixture(3000))));
    // The same button is kept for the whole test, so its enabled and checked states are seen to
    // follow the settings.
    QToolButton* autoLoad = MainButton(ID_TEMPLATE_AUTO_LOAD);
    ASSERT_TRUE(autoLoad);
    EXPECT_FALSE(autoLoad->isEnabled()) << "no template named yet";

    // Loading one through the "LT" button names it.
    m_dialogAnswer = tpl;
    // The click runs the fake file dialog, which answers with the path set above.
    QTest::mouseClick(MainButton(ID_TEMPLATE_LOAD), Qt::LeftButton);
    EXPECT_EQ(Settings().WaveTemplateFile, tpl);
    ASSERT_TRUE(autoLoad->isEnabled());
    // Loading a template by hand names it but does not turn automatic loading on.
    EXPECT_FALSE(autoLoad->isChecked());

    // The first click turns the setting on and the second turns it off again; button and setting
    // are compared after each.
    QTest::mouseClick(autoLoad, Qt::LeftButton);
    EXPECT_TRUE(Settings().AutoLoadWaveTemplateFile);
    EXPECT_TRUE(autoLoad->isChecked());
    QTest::mouseClick(autoLoad, Qt::LeftButton);
    EXPECT_FALSE(Settings().AutoLoadWaveTemplateFile);
    EXPECT_FALSE(autoLoad->isChecked());
}

TEST_F(WaveOpenTest, HeaderGaugesAreTakenOnlyWhenRestoreIsOnAndWithinLimits)
{
    // The gauge width is left alone here, so this template carries the default of 30 that the
    // first case expects.
    const std::string five = MakeTemplate("M5", [](CWaveView& v) {
        v.Settings().gauges[0].multiNum = 5;
        v.SetGaugeType(3, true);
    });
    // Both values are too large on purpose, while the gauge type is a valid one.
    const std::string wide = MakeTemplate("M20", [](CWaveView& v) {
        v.Settings().gauges[0].multiNum = 20;
        v.Settings().gageMultiWidth = 300;
        v.SetGaugeType(3, true);
    });
    // Written only after both templates exist, since MakeTemplate removes the whole "Wave"
    // section. The values differ from those of both templates, so each result shows its source.
    m_profile.WriteInt("Wave", "GageType", 2);
    m_profile.WriteInt("Wave", "GageMultiNum", 4);
    m_profile.WriteInt("Wave", "GageMultiWidth", 40);
    // With restoring on, the header's 3, 5 and 30 win; with it off, the profile's 2, 4 and 40 do.
    // In the last case type 3 is still taken, but 20 and 300 give way to 2 and 30, not to the
    // profile's 4 and 40.
    const struct {
        const char* name;
        std::string file;
        bool restore;
        int type, multiNum, multiWidth;
    } cases[] = {
        {"restored", five, true, 3, 5, 30},
        {"not restored", five, false, 2, 4, 40},
        {"out of limits", wide, true, 3, 2, 30},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().AutoLoadWaveTemplateFile = true;
        Settings().WaveTemplateFile = c.file;
        Settings().RestoreWaveGageSetting = c.restore;
        CWaveView* view = Open(Recording("C000" + std::to_string(++n) + ".MEM", Fixture(3000)));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->GetGaugeType(), c.type);
        EXPECT_EQ(view->Settings().gauges[0].multiNum, c.multiNum);
        EXPECT_EQ(view->Settings().gageMultiWidth, c.multiWidth);
    }
}

TEST_F(WaveOpenTest, NewWindowStartsWhereTheLastSynchronisationLeftTheViews)
{
    Settings().ScrollSyncMode = true;
    CWaveView* first = Open(Recording("A0001.MEM", Fixture(20000)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->State().scrollPosition, 0) << "nothing synchronised yet";
    // The view's own time ratio goes along with the position. All the recordings here come from
    // the same fixture, so it suits the later windows too.
    const int key = first->State().time.ratio[0].numerator;
    // The step a window opens with, kept for comparison with the third window.
    const int home = first->GetTimeMagnification();
    const int step = home + 1;  // two pixels a sample: the record is many screens long

    // The synchronisation moves the open view; a new one takes the same place and step.
    m_app->SyncScrollAllViews(5003, step, key);
    // Only a lower bound is asked for, and the second window is then compared with where the first
    // one really stands, not with 5003. These two checks must hold, or equal positions below would
    // prove nothing.
    ASSERT_GT(first->State().scrollPosition, 4000);
    ASSERT_EQ(first->GetTimeMagnification(), step);
    CWaveView* second = Open(Recording("B0001.MEM", Fixture(20000)));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->State().scrollPosition, first->State().scrollPosition);
    EXPECT_EQ(second->GetTimeMagnification(), step);

    // A remembered value of -1 leaves a new window at the header's place.
    m_app->SyncScrollAllViews(7000, step, -1);
    CWaveView* third = Open(Recording("C0001.MEM", Fixture(20000)));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->State().scrollPosition, 0);
    EXPECT_EQ(third->GetTimeMagnification(), home);
}

TEST_F(WaveOpenTest, TemplateLoadRefreshesTheCursorWindowsRows)
{
    // Index 1 is the second channel, whose row in the cursor window begins with "CH2".
    const std::string tpl = MakeTemplate("NoCh2", [](CWaveView& v) { v.SetAnalogShowAt(1, 0); });
    ASSERT_TRUE(Open(Recording("A0001.MEM", Fixture(3000))));
    // The cursor window is open before the template is loaded, so it has to refresh rows it
    // already shows.
    CCsrDlg* dlg = ShowCsrDlg();
    ASSERT_TRUE(dlg);
    const auto hasCh2 = [](const std::vector<std::string>& names) {
        return std::any_of(names.begin(), names.end(), [](const std::string& s) { return s.starts_with("CH2"); });
    };
    // Makes sure the row was there at first, so that its absence later is due to the template.
    ASSERT_TRUE(hasCh2(RowNames(*dlg)));

    m_dialogAnswer = tpl;
    QTest::mouseClick(MainButton(ID_TEMPLATE_LOAD), Qt::LeftButton);
    EXPECT_FALSE(hasCh2(RowNames(*dlg)));
}

TEST_F(WaveOpenTest, ClickIntoAnotherWindowMovesTheCursorWindowToIt)
{
    // Different comments give the first row of each recording its own ending, so the rows can be
    // checked as well as the title.
    CWaveView* first = Open(Recording("A0001.MEM", Fixture(3000, {"Ramp", "Flat"})));
    CWaveView* second = Open(Recording("B0002.MEM", Fixture(3000, {"Gamma", "Delta"})));
    ASSERT_TRUE(first && second);
    CCsrDlg* dlg = ShowCsrDlg();
    ASSERT_TRUE(dlg);
    // Polls until title and first row both belong to the expected recording, since the cursor
    // window may follow the click only after further events. It returns false on timeout.
    const auto shows = [dlg](const char* title, const char* comment) {
        return QTest::qWaitFor([=] {
            return dlg->windowTitle().toStdString() == std::string("Time-Axis Cursor <") + title + ">" &&
                   dlg->List()->GetRowText(0, 0).endsWith(QString::fromLatin1(comment));
        });
    };
    // The second window was opened last, so starting with the first makes every click change
    // windows, and the return to it shows that the cursor window follows more than once.
    for (auto [view, title, comment] : {std::tuple{first, "A0001.MEM", ":Ramp"}, std::tuple{second, "B0002.MEM", ":Gamma"},
                                        std::tuple{first, "A0001.MEM", ":Ramp"}}) {
        SCOPED_TRACE(title);
        // The click reaches the main window as the user's would: the window becomes the active one first.
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, view->height() - 10));
        EXPECT_TRUE(shows(title, comment)) << dlg->windowTitle().toStdString() << " "
                                           << dlg->List()->GetRowText(0, 0).toStdString();
    }
}

TEST_F(WaveOpenTest, ShiftClicksInTheViewOpenTheMainFramesToolWindows)
{
    CWaveView* view = Open(Recording("A0001.MEM", Fixture(3000)));
    ASSERT_TRUE(view);
    // The cursor is shown and placed at 500 so that its line marker has a rectangle to click.
    view->ShowCursor(0, true, true, true, true);
    view->SetTimeCursor(0, 500, true, true);
    // The rectangles are in picture coordinates; adding the picture's origin turns their centre
    // into a point of the widget.
    const auto middle = [](const Rect& r) {
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2) + CWaveView::ImageOrigin();
    };
    // A Shift click on the analog channel's marker opens one tool window, and one on the time
    // cursor's marker opens the other. The rectangles are copied here, before either window
    // appears.
    const struct {
        Rect at;
        int window;
    } cases[] = {{view->AnalogChMarkerRect(0), ToolDlgChSet}, {view->Markers().timeLineRect[0][0], ToolDlgCsr}};
    for (const auto& c : cases) {
        ASSERT_FALSE(c.at.IsEmpty());
        // The tool window must not be showing yet, or the check after the click would pass without
        // it. The flag is tested first, so visibility is asked only of a window that is meant to
        // be shown.
        ASSERT_FALSE(m_frame->GetShowFlag(c.window) && m_frame->ToolDlg(c.window)->isVisible());
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, middle(c.at));
        CFloatDlg* dlg = m_frame->ToolDlg(c.window);
        EXPECT_TRUE(dlg->IsCreated() && dlg->isVisible()) << c.window;
    }
}

// Four panes of one window and a second window of the same recording draw from one envelope, built once.
TEST_F(WaveOpenTest, PanesAndWindowsOfARecordingShareOneEnvelopeBuild)
{
    CWaveView* first = Open(Recording("A0001.MEM", Fixture(200000)));
    ASSERT_TRUE(first);
    CEnvelopeStore* store = first->Document()->EnvelopeStore(0);
    ASSERT_TRUE(store);
    // Open waited for the first picture, and by then the build has been started. The count goes up
    // at the start of a build, not at its end.
    EXPECT_EQ(store->BuildCount(), 1);

    CWaveChildFrame* frame = FrameOf(first);
    frame->Action(ID_SPLIT_WINDOW)->trigger();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(frame->GetPaneCount(), 4);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(m_frame->GetMdiArea()->subWindowList().size(), 2);
    auto* second = dynamic_cast<CWaveChildFrame*>(m_frame->GetMdiArea()->subWindowList(QMdiArea::CreationOrder).back());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetPaneView(0)->Document(), first->Document());

    // Ready() stays null until the build has finished; 200000 samples get 20 seconds instead of
    // Qt's default of five.
    ASSERT_TRUE(QTest::qWaitFor([store] { return store->Ready() != nullptr; }, 20000));
    EXPECT_EQ(store->BuildCount(), 1);
    // The first and last panes and the other window draw once more now that the envelope is ready,
    // and none of them may start a build of its own.
    for (CWaveView* view : {frame->GetPaneView(0), frame->GetPaneView(3), second->GetPaneView(0)}) {
        ASSERT_TRUE(view);
        view->RefreshView(0);
        EXPECT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    }
    EXPECT_EQ(store->BuildCount(), 1);
    EXPECT_TRUE(Messages().empty());
}

// The envelope build starts once the first picture is up: until then the window's first pass has the cores
// and the mapping to itself.
TEST_F(WaveOpenTest, EnvelopeBuildWaitsForTheFirstPicture)
{
    // Open() is not used here because it waits for the picture, and this test has to look at the
    // state before that.
    ASSERT_TRUE(m_app->OpenDocumentFile(Recording("A0001.MEM", Fixture(200000))));
    auto* child = dynamic_cast<CAppWaveChildFrame*>(m_frame->GetMdiArea()->subWindowList(QMdiArea::CreationOrder).back());
    ASSERT_TRUE(child);
    CWaveView* view = child->GetPaneView(0);
    ASSERT_TRUE(view);
    CEnvelopeStore* store = view->Document()->EnvelopeStore(0);
    ASSERT_TRUE(store);
    // Opening lays the window out; its first pass runs from the event loop.
    ASSERT_FALSE(view->IsImageValid());
    // The build is owed but has not begun.
    EXPECT_EQ(store->BuildCount(), 0);
    EXPECT_TRUE(view->IsEnvelopeDue());
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    // Once the picture is up the debt is cleared and exactly one build has started.
    EXPECT_FALSE(view->IsEnvelopeDue());
    EXPECT_EQ(store->BuildCount(), 1);
    // Also shows that the delayed build runs to its end.
    ASSERT_TRUE(QTest::qWaitFor([store] { return store->Ready() != nullptr; }, 20000));
}

// Each pane keeps a picture of its own area, not of the largest screen: four panes hold no more image than
// the one pane did, and a pane that grows gets a picture of its new size.
TEST_F(WaveOpenTest, SplitPanesHoldPicturesOfTheirOwnSize)
{
    CWaveView* first = Open(Recording("A0001.MEM", Fixture(20000)));
    ASSERT_TRUE(first);
    CWaveChildFrame* frame = FrameOf(first);
    // Computed in 64 bits, so neither the product nor the sum over the panes can overflow.
    const auto area = [](const QImage& image) { return qint64{image.width()} * image.height(); };
    // The picture must cover the view less 2 pixels each way, but never more than the largest
    // picture allowed. A view of 802 x 602 needs at least 800 x 600, if the limit is not smaller.
    const auto coversClient = [](const CWaveView* view) {
        const QSize client = (view->size() - QSize(2, 2)).boundedTo(view->MaxImageSize());
        return view->WaveImage().width() >= client.width() && view->WaveImage().height() >= client.height();
    };
    ASSERT_TRUE(QTest::qWaitFor([first] { return first->IsImageValid(); }));
    ASSERT_TRUE(coversClient(first));
    const qint64 whole = area(first->WaveImage());
    // The image built here serves only to give the area of the largest picture; a single pane
    // already has to stay below it.
    EXPECT_LT(whole, area(QImage(first->MaxImageSize(), QImage::Format_RGB32)));

    frame->Action(ID_SPLIT_WINDOW)->trigger();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(frame->GetPaneCount(), 4);
    qint64 panes = 0;
    for (int i = 0; i < 4; ++i) {
        CWaveView* view = frame->GetPaneView(i);
        ASSERT_TRUE(view);
        EXPECT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
        EXPECT_TRUE(coversClient(view)) << i;
        panes += area(view->WaveImage());
    }
    // Four pictures of the full window size would add up to about four times this limit.
    EXPECT_LE(panes, whole);

    // A pane that grows with the window and keeps its old picture would fail the cover check
    // below.
    frame->resize(frame->size() + QSize(200, 150));
    for (int i = 0; i < 4; ++i) {
        CWaveView* view = frame->GetPaneView(i);
        EXPECT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
        EXPECT_TRUE(coversClient(view)) << i;
    }
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace quon::test
