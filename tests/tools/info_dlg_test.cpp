// The waveform information window in the running program: Ctrl+I and the toolbar button, its tabs, lists,
// keys, copies and stored widths over a real time-axis window.
#include "program_fixture.h"

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "platform/tool_bar_ex.h"
#include "tools/info_dlg.h"
#include "tools/rng_csr_dlg.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace quon {
namespace {

// Starts the program on a small two-channel recording, opens the information window and compares
// its cells, colours and pixels with the document header and the active view. Fixture returns a
// plain description that a test may change before it is built into a file. StartProgram has to run
// before Open, which needs the frame, and stored settings or joined files are put in place between
// the two so that the window finds them when it opens. Later changes of the active window reach
// the dialog through the event loop, so the tests wait for them before they check.
test::Recording6121 Fixture(const char* function = "MEM")
{
    test::Recording6121 spec;
    spec.function = function;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = "10ms";
    spec.units = {"V", "mA"};
    spec.ranges = {"1V", "2V"};
    spec.comments = {"Ramp", "Flat"};
    spec.logicDisplay = "1000";
    spec.logicDisplayCode = 1;
    for (int i = 0; i < 200; ++i) {
        spec.records.push_back({static_cast<std::int16_t>(i), 0});
        spec.logic.push_back(0);
    }
    return spec;
}

class InfoDlgTest : public test::ProgramFixture {
protected:
    // Sends Ctrl+I, which also closes an open window, so call it only while the window is closed.
    // It returns a value and so can't use ASSERT; a null result is reported here and must be
    // asserted by the caller before use.
    CInfoDlg* Open()
    {
        QTest::keyClick(m_frame, Qt::Key_I, Qt::ControlModifier);
        auto* dlg = dynamic_cast<CInfoDlg*>(m_frame->ToolDlg(ToolDlgInfo));
        EXPECT_TRUE(dlg && dlg->IsCreated() && dlg->isVisible());
        return dlg;
    }
    // Copies the cells in row order into standard strings, so one comparison checks text, order
    // and row count together.
    static std::vector<std::string> Column(const CColorListCtrl& list, int column)
    {
        std::vector<std::string> cells;
        for (int r = 0; r < list.GetRowCount(); ++r)
            cells.push_back(list.GetRowText(r, column).toStdString());
        return cells;
    }
    static std::vector<std::string> Titles(const CColorListCtrl& list)
    {
        std::vector<std::string> titles;
        for (int c = 0; c < list.GetColumnCount(); ++c)
            titles.push_back(list.model()->headerData(c, Qt::Horizontal).toString().toStdString());
        return titles;
    }
};

TEST_F(InfoDlgTest, ShowsTheRecordingOnItsTabs)
{
    StartProgram(test::Make6121(Fixture()).Build());
    CInfoDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Waveform Info. <A0001.MEM>");
    // The first column is fixed by position: these are 19 rows, with "Time/DIV" at index 5, the
    // row that an RMS recording labels differently.
    EXPECT_EQ(Column(*dlg->List(CInfoDlg::TabStatus), 0),
              (std::vector<std::string>{"Machine", "ROM Version", "Function", "Shot", "Trigger Date", "Time/DIV",
                                        "Trigger Mode", "Trigger Source", "Pre-Trigger", "Timer Trigger",
                                        "Timer Start", "Timer Stop", "Timer Interval", "Manual Trigger",
                                        "External Trigger", "Use Channel", "Title Comment", "Saved Analog CH",
                                        "Saved Logic CH"}));
    const CColorListCtrl& analog = *dlg->List(CInfoDlg::TabAnalog);
    EXPECT_EQ(Titles(analog),
              (std::vector<std::string>{"CH", "Comment", "Unit", "Mode", "Range", "LPF", "AAF", "Coupling"}));
    ASSERT_EQ(analog.GetRowCount(), 2);
    const CWaveHeadInfo& head = m_view->Document()->Header(0);
    // The expected text is built from the header, as in name + "[" + unit + "]", so the test
    // doesn't fix the channel's name itself.
    EXPECT_EQ(analog.GetRowText(0, 0).toStdString(),
              head.GetAnalogChannelName(0, 0, 0) + "[" + head.GetChannelUnit(0, 0) + "]");
    EXPECT_EQ(analog.GetRowText(1, 1).toStdString(), "Flat");
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(analog.GetRowItem(row)->colour, m_view->GetAnalogColor(0, row)) << row;
    EXPECT_EQ(Titles(*dlg->List(CInfoDlg::TabLogic)), (std::vector<std::string>{"CH", "Comment"}));
    EXPECT_GE(dlg->List(CInfoDlg::TabLogic)->GetRowCount(), 1);
    // A plain recording: the file list is empty and disabled.
    EXPECT_EQ(dlg->List(CInfoDlg::TabFile)->GetRowCount(), 0);
    EXPECT_FALSE(dlg->List(CInfoDlg::TabFile)->isEnabled());
    EXPECT_EQ(dlg->minimumSize(), QSize(150, 150));

    // The toolbar button closes it and opens it again.
    auto* button = qobject_cast<QToolButton*>(m_frame->ToolBar()->widgetForAction(m_frame->Action(32797)));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // The same pointer is used after both clicks: closing hides the dialog but leaves the object
    // in place for the next opening.
    EXPECT_FALSE(dlg->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(dlg->isVisible());

    // Without a waveform window only the cleared, disabled status tab shows.
    dlg->SelectTab(CInfoDlg::TabAnalog);
    // The Analog tab was selected just before, so finding the Status tab afterwards shows that the
    // window switched by itself.
    m_child->close();
    // Waits for title and tab together, since the window is cleared after close() has returned.
    // The checks that follow repeat both conditions to print the actual values on failure.
    EXPECT_TRUE(QTest::qWaitFor([dlg] { return dlg->windowTitle() == QStringLiteral("Waveform Info.") && dlg->CurrentTab() == CInfoDlg::TabStatus; }));
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Waveform Info.");
    EXPECT_EQ(dlg->CurrentTab(), CInfoDlg::TabStatus);
    EXPECT_EQ(dlg->List(CInfoDlg::TabStatus)->GetRowCount(), 0);
    EXPECT_FALSE(dlg->Tabs()->isEnabled());
    EXPECT_FALSE(dlg->List(CInfoDlg::TabStatus)->isEnabled());
}

// The window shows whichever window is active: a time-axis window with its channels' colours, an XY or a
// logging window with plain swatches, another recording's window with that recording; a placeholder (FFT)
// window clears it.
TEST_F(InfoDlgTest, FollowsTheActiveWindowOfEveryKind)
{
    StartProgram(test::Make6121(Fixture()).Build());
    CInfoDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    const CColorListCtrl& analog = *dlg->List(CInfoDlg::TabAnalog);
    // Holds the list by reference and reads it on every call, so it can be polled while the window
    // refreshes.
    const auto swatches = [&analog] {
        std::vector<ColorRef> colours;
        for (int r = 0; r < analog.GetRowCount(); ++r)
            colours.push_back(analog.GetRowItem(r)->colour);
        return colours;
    };
    const std::vector<ColorRef> viewColours = {m_view->GetAnalogColor(0, 0), m_view->GetAnalogColor(0, 1)};
    const std::vector<ColorRef> plain(2, analog.GetBkColor());
    // If the view's colours equalled the list background, the steps below couldn't tell a
    // refreshed list from a stale one.
    ASSERT_NE(viewColours, plain);
    ASSERT_EQ(swatches(), viewColours);
    // Returns false on timeout instead of failing, which leaves it to the caller whether the wait
    // itself is a check.
    const auto settle = [dlg](const char* title) {
        return QTest::qWaitFor([dlg, title] { return dlg->windowTitle() == QLatin1String(title); });
    };

    // One change of window: act starts it, active tells when the frame has completed it, and
    // colours are the swatches the list must then show.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<bool()> active;
        std::vector<ColorRef> colours;
    };
    // The order matters. Colours go from the view's to plain, stay plain, then return to the
    // view's, so the last step fails if the list keeps the plain swatches.
    const Step steps[] = {
        {"XY window (Ctrl+X)", [this] { QTest::keyClick(m_frame, Qt::Key_X, Qt::ControlModifier); },
         [this] { return m_frame->GetActiveXyView() != nullptr; }, plain},
        {"logging window (Ctrl+L)", [this] { QTest::keyClick(m_frame, Qt::Key_L, Qt::ControlModifier); },
         [this] { return m_frame->GetActiveLoggingView() != nullptr; }, plain},
        {"time-axis window", [this] { m_frame->GetMdiArea()->setActiveSubWindow(m_child); },
         [this] { return m_frame->GetActiveWaveView() == m_view; }, viewColours},
    };
    for (const Step& step : steps) {
        step.act();
        ASSERT_TRUE(QTest::qWaitFor(step.active)) << step.what;
        EXPECT_TRUE(settle("Waveform Info. <A0001.MEM>")) << step.what;
        // The title is the same for all three windows and can't show that the list was refilled,
        // so the colours are waited for separately.
        EXPECT_TRUE(QTest::qWaitFor([&] { return swatches() == step.colours; })) << step.what;
        EXPECT_EQ(dlg->windowTitle().toStdString(), "Waveform Info. <A0001.MEM>") << step.what;
        EXPECT_TRUE(dlg->Tabs()->isEnabled()) << step.what;
        EXPECT_EQ(dlg->List(CInfoDlg::TabStatus)->GetRowCount(), 19) << step.what;
        EXPECT_EQ(analog.GetRowText(1, 1).toStdString(), "Flat") << step.what;
        EXPECT_EQ(swatches(), step.colours) << step.what;
    }

    // Another recording's time-axis window: its own lists.
    test::Recording6121 other = Fixture();
    // Only the first comment differs from the first recording, so row 0 is the cell that tells the
    // two apart.
    other.comments = {"Other", "Flat"};
    const std::string path = m_dir.filePath(QStringLiteral("B0001.MEM")).toStdString();
    ASSERT_TRUE(test::WriteFile(path, test::Make6121(other).Build()));
    ASSERT_TRUE(m_app->OpenDocumentFile(path));
    // The null test comes first because there may be no active time-axis view while the new window
    // is opening; the second test rules out the old view.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_frame->GetActiveWaveView() && m_frame->GetActiveWaveView() != m_view; }));
    EXPECT_TRUE(settle("Waveform Info. <B0001.MEM>"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return analog.GetRowText(0, 1) == QStringLiteral("Other"); }));
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Waveform Info. <B0001.MEM>");
    EXPECT_EQ(analog.GetRowText(0, 1).toStdString(), "Other");

    // The FFT placeholder window shows no recording's header.
    m_frame->Action(32778)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_frame->GetActiveFrameType() == FrameFft; }));
    // The result is dropped on purpose: the next line checks the same title and prints what was
    // found.
    settle("Waveform Info.");
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Waveform Info.");
    EXPECT_EQ(dlg->List(CInfoDlg::TabStatus)->GetRowCount(), 0);
    EXPECT_FALSE(dlg->Tabs()->isEnabled());
}

// Rendered offscreen into PNGs, as a user would see them: the Analog tab's swatches in the view's colours,
// the status rows' first cells as raised buttons, and the section window's fields on the window colour.
// Pixels are sampled where the widgets report their parts.
TEST_F(InfoDlgTest, RenderedWindowsShowSwatchesButtonCellsAndFieldColours)
{
    StartProgram(test::Make6121(Fixture()).Build());
    CInfoDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    // Saves the grabbed window and loads it again, so the pixels checked are those in the PNG. A
    // failed save gives a null image, which the caller asserts against before sampling.
    const auto render = [this](QWidget& window, const char* name) {
        const QString file = m_dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(window.grab().save(file, "PNG")) << name;
        return QImage(file);
    };
    // Layout rectangles are relative to the list's viewport while the image covers the whole
    // window, so the point is mapped first. The mask drops alpha: 0xFF204060 becomes 0x204060.
    const auto at = [](const QImage& image, QWidget& window, const CColorListCtrl& list, QPoint p) {
        return image.pixel(list.viewport()->mapTo(&window, p)) & 0xFFFFFFu;
    };
    const auto rgb = [](const QColor& c) { return c.rgb() & 0xFFFFFFu; };

    dlg->SelectTab(CInfoDlg::TabAnalog);
    const CColorListCtrl& analog = *dlg->List(CInfoDlg::TabAnalog);
    QImage image = render(*dlg, "info_analog.png");
    ASSERT_FALSE(image.isNull());
    for (int row = 0; row < analog.GetRowCount(); ++row) {
        // Taken from the list's own layout rather than fixed coordinates, so the samples follow
        // the font and style in use. The row number is also the channel number for the colour.
        const QRect swatch = analog.GetRowLayout(row).swatch;
        ASSERT_FALSE(swatch.isEmpty()) << row;
        const ColorRef c = m_view->GetAnalogColor(0, row);
        // Beside the glyph, which runs through the swatch's middle rows.
        EXPECT_EQ(at(image, *dlg, analog, swatch.topLeft() + QPoint(2, 2)), rgb(QColor(RedOf(c), GreenOf(c), BlueOf(c))))
            << row;
        EXPECT_EQ(at(image, *dlg, analog, swatch.topLeft()), 0u) << row;  // a plain outline
    }

    dlg->SelectTab(CInfoDlg::TabStatus);
    const CColorListCtrl& status = *dlg->List(CInfoDlg::TabStatus);
    image = render(*dlg, "info_status.png");
    const QPalette& pal = status.palette();
    // With equal light and dark colours a flat cell would pass the edge checks below.
    ASSERT_NE(pal.color(QPalette::Light), pal.color(QPalette::Dark));
    const QRect button = status.GetRowLayout(0).swatch;
    ASSERT_FALSE(button.isEmpty());
    // The raised look is sampled one pixel inside the outline, light at the upper left and dark at
    // the lower right.
    EXPECT_EQ(at(image, *dlg, status, button.topLeft() + QPoint(1, 1)), rgb(pal.color(QPalette::Light)));
    EXPECT_EQ(at(image, *dlg, status, button.bottomRight() - QPoint(1, 1)), rgb(pal.color(QPalette::Dark)));
    // QRect::bottomRight() is the last pixel inside the rectangle: with left 4 and width 16 it is
    // at x = 19. No further offset is needed for the outermost edge.
    EXPECT_EQ(at(image, *dlg, status, button.bottomRight()), rgb(pal.color(QPalette::Shadow)));

    QTest::keyClick(m_frame, Qt::Key_R, Qt::ControlModifier);
    auto* rng = m_frame->ToolDlg(ToolDlgRngCsr);
    ASSERT_TRUE(rng->IsCreated());
    image = render(*rng, "section.png");
    for (int id : {CRngCsrDlg::IDC_FIELD_START, CRngCsrDlg::IDC_FIELD_END, CRngCsrDlg::IDC_FIELD_DIFF}) {
        // The fields carry their numeric id as object name, so the id is turned into text for the
        // lookup.
        auto* field = rng->findChild<QPlainTextEdit*>(QString::number(id));
        ASSERT_TRUE(field);
        // Samples the lower left corner, away from text that begins at the top. For a viewport 20
        // pixels high y is 17, two rows above the last one.
        const QPoint corner = field->viewport()->mapTo(rng, QPoint(2, field->viewport()->height() - 3));
        // The Active colour group is named so that the expected value doesn't depend on whether
        // the window has the focus.
        EXPECT_EQ(image.pixel(corner) & 0xFFFFFFu, rgb(rng->palette().color(QPalette::Active, QPalette::Base))) << id;
    }
}

TEST_F(InfoDlgTest, RmsRecordingShowsInterval)
{
    StartProgram(test::Make6121(Fixture("RMS_REC")).Build());
    CInfoDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    // Row 5 reads "Time/DIV" for the "MEM" function; here the function text is the only difference
    // in the recording, and it changes that label.
    EXPECT_EQ(dlg->List(CInfoDlg::TabStatus)->GetRowText(5, 0).toStdString(), "Interval");
}

TEST_F(InfoDlgTest, JoinedRecordingListsItsFiles)
{
    StartProgram(test::Make6121(Fixture()).Build());
    const ComposeFileEntry entries[2] = {{"/data/A0001.MEM", 0}, {"/data/A0002.MEM", 120}};
    // Done before the window opens, so the file list is filled from these entries on opening and
    // no later refresh is needed.
    m_view->Document()->SetComposeFiles("/tmp/joined.MEM", entries);
    CInfoDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    const CColorListCtrl& files = *dlg->List(CInfoDlg::TabFile);
    EXPECT_TRUE(files.isEnabled());
    EXPECT_EQ(Column(files, 0), (std::vector<std::string>{"1", "2"}));
    // The directory is dropped, and the entry's number is added in brackets unless it is zero: 0
    // gives "A0001.MEM", 120 gives "A0002.MEM (120)".
    EXPECT_EQ(Column(files, 1), (std::vector<std::string>{"A0001.MEM", "A0002.MEM (120)"}));
    const CWaveHeadInfo& head = m_view->Document()->Header(0);
    // Rows and joined files are both counted from zero, so row 1 belongs to file 1 although its
    // first cell reads "2".
    EXPECT_EQ(files.GetRowText(1, 2).toStdString(),
              head.GetJoinedFileTriggerDate(1) + " " + head.GetJoinedFileTriggerTime(1));
}

TEST_F(InfoDlgTest, TabKeysCopiesAndStoredWidths)
{
    StartProgram(test::Make6121(Fixture()).Build());
    // Both settings must be written before Open, as the window takes its widths and its tab from
    // the profile when it opens. The first two widths are unusable on purpose.
    m_profile.WriteString("InfoDlg", "AnalogWidth", "5000 -1 70 ");
    m_profile.WriteInt("InfoDlg", "SelectPage", 3);
    CInfoDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    const QHeaderView* header = dlg->List(CInfoDlg::TabAnalog)->header();
    // Widths out of range fall back to 100, here 5000 and -1, while the valid 70 is kept. One bad
    // entry doesn't spoil those after it.
    EXPECT_EQ(header->sectionSize(0), 100);
    EXPECT_EQ(header->sectionSize(1), 100);
    EXPECT_EQ(header->sectionSize(2), 70);
    // The stored page 3 is the File tab, which can be current even though its list is disabled for
    // a plain recording.
    EXPECT_EQ(dlg->CurrentTab(), CInfoDlg::TabFile);

    // Ctrl+Tab after "File" comes back to "Status"; Ctrl+Shift+Tab goes back.
    dlg->activateWindow();
    QTest::keyClick(dlg, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dlg->CurrentTab(), CInfoDlg::TabStatus);
    // Qt reports Tab with Shift held as Key_Backtab, so the test sends that key instead of
    // Key_Tab.
    QTest::keyClick(dlg, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dlg->CurrentTab(), CInfoDlg::TabFile);

    // Right-clicks in the list: plain "&Copy" puts the header line and the selected rows on the clipboard,
    // with Ctrl "&Copy Cell" the cell under the pointer.
    dlg->SelectTab(CInfoDlg::TabStatus);
    CColorListCtrl* status = dlg->List(CInfoDlg::TabStatus);
    // Makes row 0 the current row, the one that "&Copy" is expected to take below.
    status->setCurrentIndex(status->model()->index(0, 0));
    // Sends the context menu event straight to the viewport, with the position in viewport and in
    // global coordinates, and returns the menu it brought up, or null. The modifiers travel in the
    // event itself, so no key has to be held down.
    const auto rightClick = [dlg, status](int row, Qt::KeyboardModifiers keys) {
        const QPoint at = status->visualRect(status->model()->index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, status->viewport()->mapToGlobal(at), keys);
        QApplication::sendEvent(status->viewport(), &event);
        QMenu* shown = nullptr;
        // Earlier menus may still be children of the dialog, so only a visible one counts.
        for (QMenu* m : dlg->findChildren<QMenu*>())
            if (m->isVisible())
                shown = m;
        return shown;
    };
    QMenu* menu = rightClick(0, Qt::NoModifier);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "&Copy");
    menu->actions()[0]->trigger();
    // Must be closed before the next right-click, or the search for a visible menu could find this
    // one again.
    menu->close();
    // Columns are parted by a tab and each line, the header line included, ends in CR LF. The
    // machine's value is read from the list because the test doesn't fix it.
    EXPECT_EQ(dlg->LastCopiedText(), "Item\tContents\r\nMachine\t" + status->GetRowText(0, 1) + "\r\n");
    // Points at row 2 while row 0 was made current: the copied "Function" proves that the cell
    // under the pointer is taken, not the current row.
    menu = rightClick(2, Qt::ControlModifier);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "&Copy Cell");
    menu->actions()[0]->trigger();
    menu->close();
    EXPECT_EQ(dlg->LastCopiedText().toStdString(), "Function");

    // Widths and the tab are written on close.
    dlg->List(CInfoDlg::TabLogic)->header()->resizeSection(0, 77);
    QTest::keyClick(m_frame, Qt::Key_I, Qt::ControlModifier);
    ASSERT_FALSE(dlg->IsCreated());
    // Each width is followed by a space, the last one too. 77 is the width just set and 120
    // belongs to the untouched second column.
    EXPECT_EQ(m_profile.GetString("InfoDlg", "LogicWidth", ""), "77 120 ");
    // The stored page was 3, so the Status tab here shows that closing replaced it; the default of
    // -1 would reveal a missing entry.
    EXPECT_EQ(m_profile.GetInt("InfoDlg", "SelectPage", -1), CInfoDlg::TabStatus);
}

}  // namespace
}  // namespace quon
