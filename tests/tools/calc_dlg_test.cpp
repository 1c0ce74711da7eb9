// The parameter calculation window and its settings dialogs on real recordings in a real main frame.
#include "tools/calc_dlg.h"

#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app/app_fakes.h"
#include "common/locale.h"
#include "platform/color_list_ctrl.h"
#include "platform/field_refusal.h"
#include "platform/input_box_dlg.h"
#include "platform/tool_bar_ex.h"
#include "support/recording_builder.h"
#include "tools/calc_set_dlg.h"
#include "views/wave/wave_view.h"

#include <QDir>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

namespace quon {
namespace {

// Twenty samples, nine of them 1, so the average is 9/20 = 0.45 and the RMS sqrt(0.45) = 0.6708.
// At level 0.5 the wave rises at samples 2, 8 and 14. With 1 ms a sample that gives a period of 6
// ms, 166.67 Hz, a pulse width of 3 ms and a duty of 50. ON TIME is 9 ms and OFF TIME 10 ms,
// because twenty samples span only 19 intervals.
const std::vector<std::int16_t> kSquare = {0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0};

// The square wave's values under "AVERAGE" ... "OFF TIME[Sec]" with "&Floating-point".
const std::vector<std::string> kSquareFixed = {
    "0.45000000", "0.67082039", "1.00000000", "1.00000000", "0.002000000", "0.00000000", "0.000000000",
    "0.49749372", "0.002000000", "0.00900000", "---",         "---",        "0.00600000", "166.66666667",
    "0.00300000", "50.00000000", "3",         "0.009000000", "0.010000000"};

// A recording whose channel values equal their codes, 1 ms a sample, and the calculation window opened
// by Ctrl+M. Every test opens its own recording first.
class CalcDlgTest : public testing::Test {
protected:
    // Channel 0 `values`, further analog channels flat at 0, logic bit 0 of unit 0 shown and low.
    static test::Recording6121 Spec(const std::vector<std::int16_t>& values, int channels = 2, long long trigger = 0)
    {
        test::Recording6121 spec;
        spec.channels.clear();
        for (int c = 0; c < channels; ++c)
            spec.channels.push_back(c);
        // The channel count is never below 2, even where a test asks for fewer channels.
        spec.channelCount = std::max(2, channels);
        spec.timePerDiv = "100ms";
        spec.triggerPosition = trigger;
        spec.logicDisplay = "1000";
        spec.logicDisplayCode = 1;
        // Each value becomes one record, with the value in channel 0 and zeros in the rest, and
        // one low logic word beside it. Records and logic words therefore stay equal in number. An
        // empty `values` leaves both empty, for tests that fill in records of another shape.
        for (std::int16_t v : values) {
            std::vector<std::int16_t> record(static_cast<std::size_t>(channels), 0);
            record[0] = v;
            spec.records.push_back(record);
            spec.logic.push_back(0);
        }
        return spec;
    }
    // The steps keep a fixed order: the file is written, the program started with it, the header
    // and settings prepared, and only then the window opened, so that it meets the finished state.
    // The function returns void because the ASSERT macros compile in no other kind of function.
    void Open(const test::Recording6121& spec)
    {
        const std::string path = m_dir.filePath("run.MEM").toStdString();
        ASSERT_TRUE(test::WriteFile(path, test::Make6121(spec).Build()));
        AppParts parts = test::ProgramParts(m_profile, m_messages, m_print);
        m_frame = test::StartApp(m_app, std::move(parts), {path});
        ASSERT_TRUE(m_frame);
        // Saved calculation settings go below this folder, inside the test's temporary one.
        // CalcSetPath builds its paths from the same "data" folder, so the two must change
        // together.
        m_frame->userDataFolder = m_dir.filePath("data").toStdString() + "/";
        // value(0) gives null for an empty window list, and the cast passes null on, so the next
        // ASSERT covers both a missing window and one of another type.
        m_child = dynamic_cast<CAppWaveChildFrame*>(m_frame->GetMdiArea()->subWindowList().value(0));
        ASSERT_TRUE(m_child);
        m_view = m_child->GetPaneView(0);
        ASSERT_TRUE(m_view);
        CWaveHeadInfo& head = m_view->GetDocument()->Header(0);
        // Ratio 1 and offset 0 turn each stored code into the same number, which lets the expected
        // texts be worked out straight from the sample values.
        for (int c = 0; c < static_cast<int>(spec.channels.size()); ++c) {
            AnalogChInfo& info = head.AnalogCh[static_cast<std::size_t>(c)];
            info.ConvertRatio = 1.0;
            info.ConvertOffset = 0.0;
            info.Vernier = 1.0;
            info.DisplayOn = 1;
        }
        // Level 0.5 on every channel, everything else as Reset leaves it.
        CalcSettings settings;
        // A level halfway between the 0 and 1 of the square wave makes each of its edges a
        // crossing, while a channel flat at 0 never reaches it.
        for (CalcChannelSetting& s : settings.Analog)
            s.Level = 0.5;
        m_view->SetCalcSettings(settings);
        CtrlM();
        m_dlg = dynamic_cast<CCalcDlg*>(m_frame->ToolDlg(ToolDlgCalc));
        ASSERT_TRUE(m_dlg);
        ASSERT_TRUE(m_dlg->IsCreated());
        // Dialogs the window would run modally go through RunQueued instead, so no test waits for
        // a user. This has to be in place before the first click on Set.
        m_dlg->runDialog = [this](QDialog& d) { return RunQueued(d); };
    }
    // A toggle: it opens the window when closed and closes it when open. The frame must be active
    // first, or the shortcut would not reach its action.
    void CtrlM()
    {
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
        QTest::keyClick(m_frame, Qt::Key_M, Qt::ControlModifier);
    }
    // The frame closes before the program's exit code runs. Both pointers are checked because
    // TearDown also runs after an Open that failed halfway.
    void TearDown() override
    {
        if (m_frame)
            m_frame->close();
        if (m_app)
            m_app->ExitInstance();
    }

    // Dialogs run through the queue: each handler gets the shown dialog and answers it.
    bool RunQueued(QDialog& d)
    {
        // Counted even when no handler waits, so a test can prove that a click opened no dialog at
        // all.
        ++m_dialogRuns;
        // The starting result is a refusal: a dialog that its handler does not accept, or that
        // finds the queue empty, counts as cancelled.
        d.setResult(QDialog::Rejected);
        d.show();
        if (!m_handlers.empty()) {
            // The handler leaves the queue before it runs. A handler may click a button that opens
            // another dialog, and that inner call must find the next handler at the front, not
            // this one again.
            auto handler = std::move(m_handlers.front());
            m_handlers.pop_front();
            handler(d);
        }
        // A handler that neither accepts nor rejects leaves the dialog on screen, so it is hidden
        // here in any case.
        d.hide();
        return d.result() == QDialog::Accepted;
    }
    // Handlers are used first in, first out. One meant for a dialog opened from the settings
    // dialog has to be queued inside the Set handler, since one queued earlier would be given the
    // settings dialog itself.
    void Queue(std::function<void(QDialog&)> handler) { m_handlers.push_back(std::move(handler)); }
    // Set, with `handler` working the settings dialog.
    void Set(std::function<void(CCalcSetDlg&)> handler)
    {
        // The cast to a reference throws std::bad_cast if the Set button brings up a dialog of
        // another type, so a wrong dialog cannot pass unnoticed.
        Queue([handler](QDialog& d) { handler(dynamic_cast<CCalcSetDlg&>(d)); });
        QTest::mouseClick(m_dlg->SetButton(), Qt::LeftButton);
    }

    // The click returns when the calculation has ended or been cancelled, so the list can be read
    // on the next line.
    void Calc() { QTest::mouseClick(m_dlg->CalcButton(), Qt::LeftButton); }
    // Triggers the context-menu entry `text` of the list (or of the range line).
    void Menu(const QString& text, Qt::KeyboardModifiers keys = {}, QWidget* over = nullptr, QPoint at = {5, 5})
    {
        // The position is given within the target widget and converted to the dialog's
        // coordinates, which is what this BuildContextMenu takes. The menu is never shown: its
        // action is triggered directly, and the caller deletes the menu.
        QWidget* target = over ? over : m_dlg->List()->viewport();
        QMenu* menu = m_dlg->BuildContextMenu(target->mapTo(m_dlg, at), keys);
        ASSERT_TRUE(menu);
        // Entries are compared with their full text, so the ampersand that marks the shortcut
        // letter belongs in `text`.
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                // Triggering a disabled action does nothing, so without this check a greyed entry
                // would look like one that had no effect.
                ASSERT_TRUE(a->isEnabled()) << text.toStdString();
                a->trigger();
                delete menu;
                return;
            }
        delete menu;
        FAIL() << "no menu entry " << text.toStdString();
    }
    std::vector<std::string> Headings() const
    {
        std::vector<std::string> out;
        auto* model = m_dlg->List()->model();
        for (int c = 0; c < m_dlg->List()->GetColumnCount(); ++c)
            out.push_back(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        return out;
    }
    // Starts at column 1, leaving out the channel name under "CH", so that the result lines up
    // with kSquareFixed.
    std::vector<std::string> RowCells(int row) const
    {
        std::vector<std::string> out;
        for (int c = 1; c < m_dlg->List()->GetColumnCount(); ++c)
            out.push_back(m_dlg->List()->GetRowText(row, c).toStdString());
        return out;
    }
    // Finds the column by its heading, so tests do not depend on column positions. A missing
    // column gives "<no column>", which keeps it apart from a cell that is there but empty, as a
    // logic row has under "AVERAGE".
    std::string Cell(int row, const char* heading) const
    {
        const std::vector<std::string> h = Headings();
        const auto it = std::find(h.begin(), h.end(), heading);
        return it == h.end() ? "<no column>" : m_dlg->List()->GetRowText(row, int(it - h.begin())).toStdString();
    }
    // Looks for the whole text of a message anywhere in the log. The log is not cleared between
    // steps, so a hit tells that the message came at some time in this test, not that it came
    // last.
    bool Said(const std::string& text) const
    {
        return std::find(m_log.begin(), m_log.end(), "message " + text) != m_log.end();
    }
    // Reads the settings back from the view, not from a dialog, so it shows what OK really handed
    // over.
    CalcSettings ViewSettings() const
    {
        CalcSettings s;
        m_view->GetCalcSettings(s);
        return s;
    }
    std::string CalcSetPath(const std::string& name) const
    {
        return m_dir.filePath("data/CalcSet/").toStdString() + name;
    }

    // Members are destroyed in reverse order. The log comes before the two fakes built on it, and
    // the program after the profile and fakes it is started with, so the program goes first. Keep
    // this order when adding members.
    QTemporaryDir m_dir;
    MemoryProfile m_profile;
    test::Log m_log;
    test::FakeMessages m_messages{m_log};
    test::FakePrtGraph m_print{m_log};
    std::unique_ptr<CQuonApp> m_app;
    CMainFrame* m_frame = nullptr;
    CAppWaveChildFrame* m_child = nullptr;
    CWaveView* m_view = nullptr;
    // The same dialog object serves for the whole test. Closing the window only makes IsCreated
    // false, and Ctrl+M brings the window back on this object, so the pointer stays usable after a
    // close.
    CCalcDlg* m_dlg = nullptr;
    std::deque<std::function<void(QDialog&)>> m_handlers;
    int m_dialogRuns = 0;
};

// Before the first Calc the list has no item columns, only "CH". The window can be toggled from
// the keyboard and opened from the toolbar, and it stays open but idle once its waveform window is
// gone.
TEST_F(CalcDlgTest, OpensEmptyFromCtrlMAndTheToolbarAndIdlesWithoutAWaveformWindow)
{
    Open(Spec(kSquare));
    EXPECT_EQ(m_dlg->windowTitle(), "Parameter Calculation <run.MEM>");
    EXPECT_EQ(Headings(), std::vector<std::string>{"CH"});
    EXPECT_EQ(m_dlg->RangeLabel()->text(), " No calculation results");
    EXPECT_TRUE(m_dlg->CalcButton()->isEnabled());
    // Ctrl+M again closes it; the toolbar's Calculation button opens it again.
    CtrlM();
    EXPECT_FALSE(m_dlg->IsCreated());
    auto* button = qobject_cast<QToolButton*>(m_frame->ToolBar()->widgetForAction(m_frame->Action(32820)));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(m_dlg->IsCreated());

    m_child->close();
    // Asks for the refresh directly, so the checks below do not depend on when the program would
    // do it by itself after the close.
    m_dlg->UpdateContents();
    EXPECT_FALSE(m_dlg->CalcButton()->isEnabled());
    EXPECT_FALSE(m_dlg->SetButton()->isEnabled());
    // The three ranges are all data, the selection and the span between the A and B cursors.
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(m_dlg->RangeRadio(r)->isEnabled());
    EXPECT_EQ(m_dlg->windowTitle(), "Parameter Calculation");
}

// Runs one calculation and then reads it in three number formats. There is no second Calc after a
// format change, so the texts must be made anew from the values already held.
TEST_F(CalcDlgTest, SquareWaveListsEveryItemInScreenOrder)
{
    Open(Spec(kSquare));
    Menu("&Floating-point");
    Calc();
    // The expected headings come from the program's own order table. With each item switched on,
    // as the default settings have it, there is one column for each entry after "CH".
    std::vector<std::string> headings = {"CH"};
    for (CalcItem item : kCalcItemScreenOrder)
        headings.push_back(CalcItemHeading(item));
    EXPECT_EQ(Headings(), headings);
    // Two analog rows, then the logic bits (level time ... OFF TIME are on).
    ASSERT_EQ(m_dlg->List()->GetRowCount(), 2 + kLogicBitsPerUnit);
    EXPECT_EQ(m_dlg->List()->GetRowKind(2), ChannelKindLogic);
    EXPECT_EQ(RowCells(0), kSquareFixed);
    // Channel 1 never crosses its level.
    for (const char* h : {"LEVEL TIME[Sec]", "PERIOD[Sec]", "FREQUENCY[Hz]", "PULSE WIDTH[Sec]", "DUTY RATIO"})
        EXPECT_EQ(Cell(1, h), "---") << h;
    // A flat channel still has statistics. Only the items that need a level crossing show "---".
    EXPECT_EQ(Cell(1, "AVERAGE"), "0.00000000");
    // A logic row has no statistics cells.
    EXPECT_EQ(Cell(2, "AVERAGE"), "");
    // Twenty samples 1 ms apart end at sample 19, so the range is 0 to 19 ms. The sample number
    // stands in brackets after each time.
    EXPECT_EQ(m_dlg->RangeLabel()->text(), " <run.MEM> : 0s(0) to 19ms(19)");

    Menu("&Auxiliary Unit");
    // The unit letter scales the number: 0.45 becomes 450m and 0.002 s becomes 2m. Values from 1
    // up keep no letter here, and trailing zeros are dropped.
    EXPECT_EQ(Cell(0, "AVERAGE"), "450m");
    EXPECT_EQ(Cell(0, "MAX-TIME[Sec]"), "2m");
    EXPECT_EQ(Cell(0, "FREQUENCY[Hz]"), "166.66667");
    EXPECT_EQ(Cell(0, "DUTY RATIO"), "50");
    EXPECT_EQ(Cell(0, "ON COUNT[count]"), "3");
    Menu("&Exponential");
    EXPECT_EQ(Cell(0, "AVERAGE"), "4.50000000e-01");
    EXPECT_EQ(Cell(0, "MAX-TIME[Sec]"), "2.000000000e-03");
    // A count is a whole number in each of the three formats.
    EXPECT_EQ(Cell(0, "ON COUNT[count]"), "3");
}

// With the trigger at sample 5, times are the sample number less 5. The first maximum and the
// first level crossing are at sample 2, so both read -3 ms, and the first minimum at sample 0
// reads -5 ms.
TEST_F(CalcDlgTest, TimesCountFromTheTrigger)
{
    Open(Spec(kSquare, 2, 5));
    Menu("&Floating-point");
    Calc();
    EXPECT_EQ(Cell(0, "MAX-TIME[Sec]"), "-0.003000000");
    EXPECT_EQ(Cell(0, "LEVEL TIME[Sec]"), "-0.003000000");
    EXPECT_EQ(Cell(0, "MIN-TIME[Sec]"), "-0.005000000");
    EXPECT_EQ(m_dlg->RangeLabel()->text(), " <run.MEM> : -5ms(-5) to 14ms(14)");
}

// Without an internal clock a sample has no length in seconds. Headings then name points,
// frequency is per point, and the range line keeps only the bracketed sample numbers.
TEST_F(CalcDlgTest, ExternalSamplingCountsInPoints)
{
    test::Recording6121 spec = Spec(kSquare, 2, 5);
    spec.timePerDiv = "EXT";
    Open(spec);
    // Checks the premise first: if the header did not take "EXT" as external sampling, the
    // headings below would fail for a misleading reason.
    ASSERT_TRUE(m_view->GetDocument()->Header(0).IsExternalSampling());
    Calc();
    const std::vector<std::string> h = Headings();
    for (const char* heading : {"MAX-TIME[point]", "LEVEL TIME[point]", "FREQUENCY[/point]", "OFF TIME[point]"})
        EXPECT_NE(std::find(h.begin(), h.end(), heading), h.end()) << heading;
    EXPECT_EQ(m_dlg->RangeLabel()->text(), " <run.MEM> : (-5) to (14)");
}

// Recordings of this function hold a pair of values for each channel and sample, so each record
// has four values for two channels. For such data only the first nine items of the screen order
// are calculated.
TEST_F(CalcDlgTest, PairDataKeepsNineItemColumns)
{
    // The empty list keeps Spec from adding its own records, which have one value a channel and
    // would not fit here.
    test::Recording6121 spec = Spec({});
    spec.function = "RMS_REC";
    for (std::int16_t v : kSquare)
        spec.records.push_back({v, v, 0, 0});
    Open(spec);
    Calc();
    std::vector<std::string> headings = {"CH"};
    for (int i = 0; i < 9; ++i)
        headings.push_back(CalcItemHeading(kCalcItemScreenOrder[static_cast<std::size_t>(i)]));
    EXPECT_EQ(Headings(), headings);
}

// Cursor A is hidden and B stands at sample 9. The missing A end falls back to the first sample,
// so the range is samples 0 to 9. Five of these ten are 1 (2, 3, 4, 8 and 9), which gives 0.5.
TEST_F(CalcDlgTest, AbCursorWithOnlyBShownStartsAtTheFirstSample)
{
    Open(Spec(kSquare));
    m_view->ShowCursor(0, false, false, true, false);
    m_view->ShowCursor(1, true, false, true, false);
    m_view->SetTimeCursor(1, 9, false, true);
    Menu("&Floating-point");
    QTest::mouseClick(m_dlg->RangeRadio(CCalcDlg::RangeAb), Qt::LeftButton);
    Calc();
    EXPECT_EQ(Cell(0, "AVERAGE"), "0.50000000");  // samples 0-9
    EXPECT_EQ(m_dlg->RangeLabel()->text(), " <run.MEM> : 0s(0) to 9ms(9)");
}

// Cancels a running calculation from inside the event loop. Channels finished before the cancel
// are listed, while the interrupted one and those after it are not.
TEST_F(CalcDlgTest, CancelInTheThirdOfFiveChannelsListsTheFirstTwo)
{
    Open(Spec(kSquare, 5));
    const std::string third = m_view->GetDocument()->Header(0).GetAnalogChannelName(0, 2, 0);
    // Declared before the timer whose handler refers to it, so it outlives the timer.
    std::vector<std::pair<std::string, std::string>> seen;
    QTimer watch;
    // An interval of 0 fires on each pass of the event loop. The handler can therefore run while
    // Calc is still busy, provided the progress window lets events through.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CProgressDlg& p = m_dlg->Progress();
        if (!p.isVisible())
            return;
        // The first line of the progress window is the status, the second the name of the channel
        // being calculated. Repeated sightings of the same pair are stored once.
        const std::pair<std::string, std::string> lines{p.StatusText().toStdString(), p.DetailText().toStdString()};
        if (seen.empty() || seen.back() != lines)
            seen.push_back(lines);
        // The cancel depends on the channel name and not on elapsed time, so it falls in the third
        // channel on slow and fast machines alike.
        if (lines.second == third)
            if (auto* cancel = p.findChild<QPushButton*>())
                cancel->click();
    });
    watch.start();
    Calc();
    watch.stop();
    // Channels 0 and 1 were finished. There are no logic rows either, as the calculation ended
    // before it got to them.
    ASSERT_EQ(m_dlg->List()->GetRowCount(), 2);
    EXPECT_EQ(m_dlg->List()->GetRowId(0), 0);
    EXPECT_EQ(m_dlg->List()->GetRowId(1), 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().first, "Calculating...");
    EXPECT_EQ(seen.front().second, m_view->GetDocument()->Header(0).GetAnalogChannelName(0, 0, 0));
    // The third channel is the last one seen, so the cancel took effect before the fourth began.
    EXPECT_EQ(seen.back().second, third);
    EXPECT_FALSE(m_dlg->Progress().isVisible());
}

// Follows one calculation through copying, sorting, closing and reopening. The order matters: the
// close stores the range, format and column widths set just before, and the reopened window is
// checked against them.
TEST_F(CalcDlgTest, CopiesSortsAndKeepsItsSettings)
{
    Open(Spec(kSquare));
    Menu("&Floating-point");
    Calc();
    Menu("Copy A&ll");
    const QString all = QGuiApplication::clipboard()->text();
    EXPECT_EQ(all, m_dlg->LastCopiedText());
    // The copied text begins with the range line, then the headings and then the rows, with cells
    // parted by tabs.
    EXPECT_TRUE(all.startsWith(m_dlg->RangeLabel()->text() + "\r\nCH\tAVERAGE\tRMS\t")) << all.toStdString();
    EXPECT_TRUE(all.contains(QString::fromStdString("\t0.45000000\t0.67082039\t")));
    // Each line ends in a line break, the last one too: one for the range line, one for the
    // headings and one for each row.
    EXPECT_EQ(all.count("\r\n"), 1 + 1 + m_dlg->List()->GetRowCount());
    // Over the range line the same menu offers a copy of that line alone.
    Menu("&Copy", {}, m_dlg->RangeLabel());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), m_dlg->RangeLabel()->text());

    // Ctrl: the cell under the pointer.
    const QRect cell = m_dlg->List()->visualRect(m_dlg->List()->model()->index(0, 1));
    Menu("&Copy Cell", Qt::ControlModifier, nullptr, cell.center());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0.45000000");
    // Over no cell the entry is greyed.
    const QPoint empty(5, m_dlg->List()->viewport()->height() - 2);
    // The point lies just above the lower edge of the list. This guards the test itself: if the
    // rows ever filled the window, the point would be over a cell and the next check would mean
    // nothing.
    ASSERT_FALSE(m_dlg->List()->indexAt(empty).isValid());
    QMenu* menu = m_dlg->BuildContextMenu(m_dlg->List()->viewport()->mapTo(m_dlg, empty), Qt::ControlModifier);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->actions().front()->isEnabled());
    delete menu;

    // A click on AVERAGE sorts by value: channel 1 (0.0) before channel 0 (0.45), then the other way.
    const auto averages = [this] {
        // Logic rows are left out because their AVERAGE cell is empty. What remains is the order
        // of the two analog rows.
        std::vector<std::string> out;
        for (int row = 0; row < m_dlg->List()->GetRowCount(); ++row)
            if (m_dlg->List()->GetRowKind(row) == ChannelKindAnalog)
                out.push_back(Cell(row, "AVERAGE"));
        return out;
    };
    // Emits the header's click signal directly. The first click sorts upwards, and the second on
    // the same column turns the order round.
    m_dlg->List()->header()->sectionClicked(1);
    EXPECT_EQ(averages(), (std::vector<std::string>{"0.00000000", "0.45000000"}));
    m_dlg->List()->header()->sectionClicked(1);
    EXPECT_EQ(averages(), (std::vector<std::string>{"0.45000000", "0.00000000"}));

    // An unusual width, so that it can be recognised in the stored text and after reopening.
    m_dlg->List()->header()->resizeSection(1, 91);
    QTest::mouseClick(m_dlg->RangeRadio(CCalcDlg::RangeSelection), Qt::LeftButton);
    // The settings are read from the profile after this call, since closing is the step after
    // which they must be there.
    m_dlg->Close();
    EXPECT_EQ(m_profile.GetInt("CalcDlg", "Range", -1), 1);
    EXPECT_EQ(m_profile.GetInt("CalcDlg", "Val", -1), 1);
    // Each width is followed by a space, the last one too, so the number of spaces is the number
    // of widths. It must equal kCalcColumnWidthCount.
    const std::string widths = m_profile.GetString("CalcDlg", "ColWidth", "");
    const std::string first = std::to_string(m_dlg->List()->header()->sectionSize(0)) + " 91 ";
    EXPECT_EQ(widths.substr(0, first.size()), first);
    EXPECT_EQ(std::count(widths.begin(), widths.end(), ' '), kCalcColumnWidthCount);

    // Reopened: only CH until the next Calc, with the stored range, format and widths.
    CtrlM();
    ASSERT_TRUE(m_dlg->IsCreated());
    // The results are not kept over a close. Only the settings are.
    EXPECT_EQ(Headings(), std::vector<std::string>{"CH"});
    EXPECT_TRUE(m_dlg->RangeRadio(CCalcDlg::RangeSelection)->isChecked());
    EXPECT_EQ(m_dlg->GetValueFormat(), 1);
    // This test selects no part of the waveform, so the range goes back to all data before
    // calculating.
    QTest::mouseClick(m_dlg->RangeRadio(CCalcDlg::RangeAll), Qt::LeftButton);
    Calc();
    // The AVERAGE column did not exist when the window was reopened. Calc creates it again and
    // must give it the stored width.
    EXPECT_EQ(m_dlg->List()->header()->sectionSize(1), 91);
}

// Compares painted pixels with the colours the view uses, for analog and logic rows alike.
TEST_F(CalcDlgTest, RowSwatchesShowTheChannelsViewColours)
{
    test::Recording6121 spec = Spec(kSquare);
    spec.colors = {"0 0 255", "0 160 0"};
    Open(spec);
    // With equal colours a swatch that showed the wrong channel would still pass, so the two must
    // differ.
    ASSERT_NE(m_view->GetAnalogColor(0, 0), m_view->GetAnalogColor(0, 1));
    Calc();
    // A fixed size gives the picture and the row positions the same layout on each run. The
    // picture must be taken after it.
    m_dlg->resize(640, 260);
    const QImage image = m_dlg->grab().toImage();
    // The test picture of the window, beside the test program.
    ASSERT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("calc_window.png"))));
    ASSERT_EQ(m_dlg->List()->GetRowCount(), 2 + kLogicBitsPerUnit);
    for (int row = 0; row < m_dlg->List()->GetRowCount(); ++row) {
        const QRect swatch = m_dlg->List()->GetRowLayout(row).swatch;
        ASSERT_FALSE(swatch.isEmpty());
        // The swatch's fill is its most frequent colour: the kind glyph and the edge cover less of it.
        std::map<QRgb, int> counts;
        // The swatch rectangle is relative to the list's viewport, but the picture is of the whole
        // dialog, so its corner is converted first.
        const QRect inDialog(m_dlg->List()->viewport()->mapTo(m_dlg, swatch.topLeft()), swatch.size());
        // QRect's bottom and right are the last row and column inside it, hence <= in both loops.
        // On a scaled screen the picture has more pixels than the dialog has units, so each
        // position is multiplied by the pixel ratio.
        for (int y = inDialog.top(); y <= inDialog.bottom(); ++y)
            for (int x = inDialog.left(); x <= inDialog.right(); ++x)
                ++counts[image.pixel(QPoint(x, y) * image.devicePixelRatio())];
        const QRgb fill = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                              return a.second < b.second;
                          })->first;
        // A row's number in the list is not its channel number. The kind and id stored with the
        // row tell which colour to ask the view for.
        const int kind = m_dlg->List()->GetRowKind(row), ch = m_dlg->List()->GetRowId(row);
        const ColorRef expected = kind == ChannelKindLogic ? m_view->GetLogicColor(0, ch) : m_view->GetAnalogColor(0, ch);
        EXPECT_EQ(QColor(fill), QColor(RedOf(expected), GreenOf(expected), BlueOf(expected))) << "row " << row;
    }
}

// ---- The settings dialog ----

class CalcSetDlgTest : public CalcDlgTest {
protected:
    // Two analog rows, one pulse row and the logic bits.
    void OpenWithPulse()
    {
        // The pulse channel is switched on in the header after the start but before a settings
        // dialog is opened, which is when its channel list is needed. Rows 0 and 1 are then
        // analog, row 2 is pulse and logic starts at row 3.
        Open(Spec(kSquare));
        m_view->GetDocument()->Header(0).PulseCh[0].DisplayOn = 1;
    }
    // The dialog may refuse the change and keep the old row, so a test that expects a move must
    // check currentRow afterwards.
    static void Choose(CCalcSetDlg& d, int row) { d.ChannelList()->setCurrentRow(row); }
};

// Puts values into the view that the fields cannot show exactly, and checks both what the dialog
// shows and what OK then saves.
TEST_F(CalcSetDlgTest, ListsItemsAndChannelsAndMapsFiltersAndPercentages)
{
    OpenWithPulse();
    CalcSettings s = ViewSettings();
    // A filter is stored as a hundred times the number shown, so 150 reads "1.5". Percentages
    // outside 5 to 30 are shown as the nearer limit: 0 becomes 5 and 50 becomes 30.
    s.Analog[0].Filter = 150;
    s.Analog[0].RiseFallPercent = 0.0;
    s.Analog[1].Filter = 200;
    s.Analog[1].RiseFallPercent = 50.0;
    // Filters between two steps move to a step of the list: 4 is shown as "OFF" and 160 as "1.5".
    s.Pulse[0].Filter = 4;
    s.Logic[0].Filter = 160;
    s.ItemFlags[CalcItemRms] = 0;
    m_view->SetCalcSettings(s);
    Set([](CCalcSetDlg& d) {
        ASSERT_EQ(d.ItemList()->count(), kCalcItemCount);
        for (int i = 0; i < kCalcItemCount; ++i)
            EXPECT_EQ(d.ItemList()->item(i)->text().toStdString(),
                      CalcItemHeading(kCalcItemScreenOrder[static_cast<std::size_t>(i)]));
        EXPECT_EQ(d.ItemList()->item(1)->checkState(), Qt::Unchecked);  // RMS
        ASSERT_EQ(d.ChannelList()->count(), 3 + kLogicBitsPerUnit);
        EXPECT_EQ(d.ChannelLabel()->text(), d.ChannelList()->item(0)->text());
        const struct {
            int row;
            const char* filter;
            const char* percent;
            bool levelShown;
        } rows[] = {{0, "1.5", "5", true}, {1, "2.0", "30", true}, {2, "OFF", "10", true}, {3, "1.5", nullptr, false}};
        // Visiting a row matters for the saved result too: what a field shows is taken over when
        // its channel is left or OK is pressed.
        for (const auto& r : rows) {
            Choose(d, r.row);
            EXPECT_EQ(d.FilterCombo()->currentText(), r.filter) << "row " << r.row;
            // Asks whether the field is hidden within the dialog, whatever the state of the dialog
            // itself. Logic channels have no level.
            EXPECT_EQ(d.LevelEdit()->isVisibleTo(&d), r.levelShown);
            if (r.percent) {
                EXPECT_EQ(d.PercentEdit()->text(), r.percent);
            }
        }
        // Back to the first analog channel, so that the new filter is entered for that one.
        Choose(d, 0);
        EXPECT_EQ(d.LevelEdit()->text(), "0.5");
        EXPECT_EQ(d.UnitLabel()->text().left(6), "Unit:[");
        d.FilterCombo()->setCurrentText("0.5");
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    const CalcSettings after = ViewSettings();
    // The shown values are what was saved: "0.5" became 50, and the pulse filter 4 became 0
    // because "OFF" stood in its field.
    EXPECT_EQ(after.Analog[0].Filter, 50);
    EXPECT_EQ(after.Analog[0].RiseFallPercent, 5.0);  // shown, so saved as 5
    EXPECT_EQ(after.Analog[1].RiseFallPercent, 30.0);
    EXPECT_EQ(after.Pulse[0].Filter, 0);
    EXPECT_EQ(after.Logic[0].Filter, 150);
}

// A refused field says why under itself, with no box, and keeps its channel in front.
TEST_F(CalcSetDlgTest, RefusedPercentageKeepsTheChannelInFront)
{
    // Only row 0 is edited here. Each attempt to move to row 1 tests whether its fields are
    // accepted.
    OpenWithPulse();
    Set([this](CCalcSetDlg& d) {
        // 40 is above the upper limit of 30, so the move to row 1 must leave row 0 current.
        d.PercentEdit()->setText("40");
        Choose(d, 1);
        EXPECT_EQ(d.ChannelList()->currentRow(), 0);
        EXPECT_EQ(FieldRefusalShown(d.PercentEdit()), "Enter an integer between 5 and 30.");
        // OK is refused too.
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // The percentage is now valid and the level is not, so the refusal that follows can only
        // come from the level.
        d.LevelEdit()->setText("abc");
        d.PercentEdit()->setText("12");
        Choose(d, 1);
        EXPECT_EQ(d.ChannelList()->currentRow(), 0);
        EXPECT_EQ(FieldRefusalShown(d.LevelEdit()), "Enter a number.");
        // The log would hold a line starting with "message " for each box, so its absence shows
        // that the refusals appeared only beside the fields.
        EXPECT_TRUE(std::none_of(m_log.begin(), m_log.end(), [](const std::string& line) { return line.starts_with("message "); }));
        d.LevelEdit()->setText("-2.25");
        Choose(d, 1);
        // With both fields valid, the same move succeeds.
        EXPECT_EQ(d.ChannelList()->currentRow(), 1);
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    // The values belong to channel 0, the channel in front while they were typed, although OK was
    // pressed with channel 1 in front.
    EXPECT_EQ(ViewSettings().Analog[0].Level, -2.25);
    EXPECT_EQ(ViewSettings().Analog[0].RiseFallPercent, 12.0);
}

// Both fields left with what they refuse: each showed its tip under itself, the Level's over the percentage
// field, whose own tip told why that field refused. A shown tip lies over no other shown tip and no field
// whose refusal is shown; the latest refusal shows.
TEST_F(CalcSetDlgTest, TwoRefusedFieldsShowTipsThatDoNotOverlap)
{
    OpenWithPulse();
    Set([](CCalcSetDlg& d) {
        // setText does not emit editingFinished, so the signal is sent by hand to act as if the
        // user had left the field.
        const auto leaveWith = [](QLineEdit* field, const QString& text) {
            field->setText(text);
            emit field->editingFinished();
        };
        // Each shown tip with the screen rectangle of the field it speaks for.
        const auto shownTips = [&d] {
            // Tips are found by their object name, and a tip's parent is the field it belongs to.
            // Both rectangles are in screen coordinates, as they could not be compared otherwise.
            std::vector<std::pair<QRect, QRect>> tips;
            for (QLabel* tip : d.findChildren<QLabel*>(QStringLiteral("fieldRefusalTip")))
                if (tip->isVisible()) {
                    const QWidget* field = tip->parentWidget();
                    tips.emplace_back(tip->frameGeometry(), QRect(field->mapToGlobal(QPoint(0, 0)), field->size()));
                }
            return tips;
        };
        // Both orders are tried, because the tip of the upper field and that of the lower one
        // cover different areas.
        const struct {
            QLineEdit* first;
            QLineEdit* second;
        } orders[] = {{d.LevelEdit(), d.PercentEdit()}, {d.PercentEdit(), d.LevelEdit()}};
        // The second round starts with the refusals of the first still in the fields, so it also
        // covers a field that is refused again.
        for (const auto& o : orders) {
            leaveWith(o.first, o.first == d.LevelEdit() ? QStringLiteral("abc") : QStringLiteral("40"));
            ASSERT_FALSE(FieldRefusalShown(o.first).isEmpty());
            leaveWith(o.second, o.second == d.LevelEdit() ? QStringLiteral("abc") : QStringLiteral("40"));
            EXPECT_FALSE(FieldRefusalShown(o.second).isEmpty()) << "the latest refusal shows";
            const auto tips = shownTips();
            // Goes through ordered pairs on purpose. Two tips overlap mutually, but tip i over
            // field j is a different question from tip j over field i.
            for (std::size_t i = 0; i < tips.size(); ++i)
                for (std::size_t j = 0; j < tips.size(); ++j)
                    if (i != j) {
                        EXPECT_FALSE(tips[i].first.intersects(tips[j].first)) << "two tips overlap";
                        EXPECT_FALSE(tips[i].first.intersects(tips[j].second)) << "a tip hides a refused field";
                    }
        }
        // Cancel works even while fields hold refused text.
        d.reject();
    });
}

// Under a decimal comma the Level refused "0.5" only at OK, with a box that named no field: the field says so
// as it is left, OK says so again under it and keeps the dialog, and "0,5" is taken.
TEST_F(CalcSetDlgTest, LevelSaysAtOnceThatItTakesTheLocalesSymbol)
{
    OpenWithPulse();
    const ScopedLocale comma(',');
    // Typed, and OK pressed at once.
    Set([](CCalcSetDlg& d) {
        d.LevelEdit()->setText(QStringLiteral("0.5"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(FieldRefusalShown(d.LevelEdit()), "Enter a number.");
        // Leaving by cancel keeps the refused text out of the view, so the second dialog starts
        // from the stored level.
        d.reject();
    });
    // Typed, and the field left.
    Set([](CCalcSetDlg& d) {
        QLineEdit* level = d.LevelEdit();
        const auto type = [level](const QString& text) {
            level->setText(text);
            emit level->editingFinished();
        };
        type(QStringLiteral("0.5"));
        EXPECT_EQ(FieldRefusalShown(level), "Enter a number.");
        // The refused text stays in the field for the user to correct.
        EXPECT_EQ(level->text(), "0.5");
        // The same field takes the comma form, and the value that reaches the view is the number
        // 0.25.
        type(QStringLiteral("0,25"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(std::none_of(m_log.begin(), m_log.end(), [](const std::string& line) { return line.starts_with("message "); }));
    EXPECT_EQ(ViewSettings().Analog[0].Level, 0.25);
}

// Starts from settings that differ from the defaults in many places, so that both a lost change
// and an incomplete reset would show.
TEST_F(CalcSetDlgTest, ResetOkAndCancel)
{
    OpenWithPulse();
    CalcSettings changed = ViewSettings();
    changed.ItemFlags.fill(0);
    // The 7 is the reserved word checked further down. It is not a default, so it shows whether
    // Reset leaves such words alone.
    changed.Analog[0] = {0, 7, 3.5, 1, 20, 25.0, 0, 9};
    changed.Logic[0] = {0, 1, 4, 0};
    m_view->SetCalcSettings(changed);
    // Cancel changes nothing, whatever was done in the dialog.
    Set([](CCalcSetDlg& d) {
        // Reset works on the dialog's own copy. The view must still equal `changed` after the
        // cancel.
        QTest::mouseClick(d.ResetButton(), Qt::LeftButton);
        d.reject();
    });
    EXPECT_EQ(ViewSettings(), changed);

    Set([](CCalcSetDlg& d) {
        QTest::mouseClick(d.ResetButton(), Qt::LeftButton);
        EXPECT_EQ(d.ItemList()->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(d.LevelEdit()->text(), "0");
        EXPECT_EQ(d.SlopeCombo()->currentText(), "Up");
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    // The expected state is a reset of the changed settings, not a newly made object, because
    // Reset keeps the reserved words.
    CalcSettings expected = changed;
    expected.Reset();
    EXPECT_EQ(ViewSettings(), expected);
    EXPECT_EQ(ViewSettings().Analog[0].Reserved1, 7);  // reserved words stay as held

    // The next Calc uses what OK put into the view: AVERAGE off, no AVERAGE column.
    Set([](CCalcSetDlg& d) {
        // Item 0 of the list is AVERAGE, the first in screen order.
        d.ItemList()->item(0)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    Calc();
    // Heading 0 is "CH". With AVERAGE off, the next item in order moves up to column 1.
    EXPECT_EQ(Headings()[1], "RMS");
}

// The dialog lists nine items for pair data, yet the settings hold flags for more. OK must write
// only the flags it showed.
TEST_F(CalcSetDlgTest, PairDataOffersNineItemsAndKeepsTheOthers)
{
    test::Recording6121 spec = Spec({});
    spec.function = "RMS_REC";
    for (std::int16_t v : kSquare)
        spec.records.push_back({v, v, 0, 0});
    Open(spec);
    CalcSettings s = ViewSettings();
    // Both items are outside the nine. They are off beforehand, so a dialog that set all flags on
    // OK would be caught.
    s.ItemFlags[CalcItemOnCount] = 0;
    s.ItemFlags[CalcItemArea] = 0;
    m_view->SetCalcSettings(s);
    Set([](CCalcSetDlg& d) {
        EXPECT_EQ(d.ItemList()->count(), 9);
        EXPECT_FALSE(d.PercentEdit()->isEnabled());
        // Checking each listed item is the strongest change possible here, and it must still not
        // reach the two hidden flags.
        for (int i = 0; i < d.ItemList()->count(); ++i)
            d.ItemList()->item(i)->setCheckState(Qt::Checked);
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(ViewSettings().ItemFlags[CalcItemOnCount], 0);
    EXPECT_EQ(ViewSettings().ItemFlags[CalcItemArea], 0);
}

// Follows one settings file from saving through loading to deletion. Each part builds on the files
// left by the one before, so the parts cannot be reordered.
TEST_F(CalcSetDlgTest, SaveAsksForAFreeValidNameAndLoadListsDeletesAndRemembers)
{
    Open(Spec(kSquare));
    std::vector<std::string> prompts;
    // Queues the answer for one name prompt. It records the title, the prompt and the text
    // offered, then types `name` and accepts. The name is captured by value because the handler
    // runs later.
    const auto answer = [&](const QString& name) {
        Queue([&prompts, name](QDialog& d) {
            auto& box = dynamic_cast<CInputBoxDlg&>(d);
            prompts.push_back(box.windowTitle().toStdString() + "|" + box.prompt.toStdString() + "|" +
                              box.Edit()->text().toStdString());
            box.Edit()->setText(name);
            box.accept();
        });
    };
    // First save: "New Settings" offered; the folder is made.
    Set([&](CCalcSetDlg& d) {
        // The level is changed only in the dialog, which is then cancelled. 1.75 therefore exists
        // in the saved file alone, and finding it later proves that Load read it from there.
        d.LevelEdit()->setText("1.75");
        answer("bench");
        QTest::mouseClick(d.SaveButton(), Qt::LeftButton);
        d.reject();
    });
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Save Calculation Settings|Calculation settings name|New Settings");
    ASSERT_EQ(std::filesystem::file_size(CalcSetPath("bench")), kCalcSetFileSize[2]);

    // The same name again, then a name with a path part: asked again each time with what was typed.
    prompts.clear();
    Set([&](CCalcSetDlg& d) {
        // Three prompts follow from one click: "bench" is taken already, "../x" is no valid name,
        // and the third is cancelled, which ends the asking. The third handler records nothing, so
        // two prompts are expected.
        answer("bench");
        answer("../x");
        Queue([](QDialog& d) { d.reject(); });
        QTest::mouseClick(d.SaveButton(), Qt::LeftButton);
        d.reject();
    });
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1], "Save Calculation Settings|Calculation settings name|bench");
    EXPECT_TRUE(Said(kCalcSetSameNameText));
    EXPECT_TRUE(Said(kCalcSetNameInvalidText));
    // "../x" seen from the CalcSet folder would be this path, so no file may have appeared here.
    EXPECT_FALSE(std::filesystem::exists(m_dir.filePath("data/x").toStdString()));

    // Load: the list has the name, its buttons wait for a choice; the file becomes the one to load.
    Set([&](CCalcSetDlg& d) {
        // The load dialog opens from within the settings dialog, so its handler is queued here,
        // after the outer one has left the queue.
        Queue([](QDialog& dlg) {
            auto& load = dynamic_cast<CCalcSetLoadDlg&>(dlg);
            ASSERT_EQ(load.List()->count(), 1);
            EXPECT_EQ(load.List()->item(0)->text(), "bench");
            EXPECT_FALSE(load.LoadButton()->isEnabled());
            EXPECT_FALSE(load.DeleteButton()->isEnabled());
            load.List()->item(0)->setSelected(true);
            EXPECT_TRUE(load.LoadButton()->isEnabled());
            QTest::mouseClick(load.LoadButton(), Qt::LeftButton);
        });
        QTest::mouseClick(d.LoadButton(), Qt::LeftButton);
        // Load fills the dialog's fields. The view gets the value only through the OK that
        // follows.
        EXPECT_EQ(d.LevelEdit()->text(), "1.75");
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(ViewSettings().Analog[0].Level, 1.75);
    EXPECT_EQ(m_app->GetAutoLoadCalcFile(), CalcSetPath("bench"));

    // A file that is no settings file is still remembered, after the load message.
    { std::ofstream(CalcSetPath("broken")) << "not settings"; }
    Set([&](CCalcSetDlg& d) {
        Queue([](QDialog& dlg) {
            auto& load = dynamic_cast<CCalcSetLoadDlg&>(dlg);
            ASSERT_EQ(load.List()->count(), 2);
            // Selected by name, so the step does not depend on the order of the list.
            load.List()->findItems("broken", Qt::MatchExactly).front()->setSelected(true);
            load.accept();
        });
        QTest::mouseClick(d.LoadButton(), Qt::LeftButton);
        d.reject();
    });
    EXPECT_TRUE(Said("Failed to load calculation settings file."));
    EXPECT_EQ(m_app->GetAutoLoadCalcFile(), CalcSetPath("broken"));

    // Delete without asking; the last one gone leaves an empty list; then Load says there is nothing.
    Set([&](CCalcSetDlg& d) {
        Queue([](QDialog& dlg) {
            auto& load = dynamic_cast<CCalcSetLoadDlg&>(dlg);
            // After the first deletion the remaining name moves up to row 0, so the same row is
            // deleted twice.
            for (int i = 0; i < 2; ++i) {
                load.List()->item(0)->setSelected(true);
                QTest::mouseClick(load.DeleteButton(), Qt::LeftButton);
            }
            EXPECT_EQ(load.List()->count(), 0);
            EXPECT_FALSE(load.LoadButton()->isEnabled());
            EXPECT_FALSE(load.DeleteButton()->isEnabled());
            load.reject();
        });
        QTest::mouseClick(d.LoadButton(), Qt::LeftButton);
        // The count is taken after the first load dialog has ended. If the next click opened
        // another one, RunQueued would raise it.
        const int runs = m_dialogRuns;
        QTest::mouseClick(d.LoadButton(), Qt::LeftButton);
        EXPECT_EQ(m_dialogRuns, runs) << "no load dialog without saved settings";
        d.reject();
    });
    EXPECT_TRUE(Said("Saved settings cannot be found."));
}

// Each menu command is checked on the rows it should change and on a neighbour it should leave
// alone. The cancel at the end keeps all of it from the view.
TEST_F(CalcSetDlgTest, ChannelAndItemMenusChangeOnlyChecks)
{
    OpenWithPulse();
    Set([](CCalcSetDlg& d) {
        const auto trigger = [&](QWidget* over, const QString& text) {
            // Unlike the calculation window's function of the same name, this one takes a screen
            // position.
            QMenu* menu = d.BuildContextMenu(over->mapToGlobal(QPoint(3, 3)), {});
            ASSERT_TRUE(menu);
            for (QAction* a : menu->actions())
                if (a->text() == text)
                    a->trigger();
            delete menu;
        };
        trigger(d.ChannelList()->viewport(), "Hide All L&ogic CH");
        EXPECT_EQ(d.ChannelList()->item(3)->checkState(), Qt::Unchecked);
        // Row 2 is the pulse channel, which the logic command must not touch.
        EXPECT_EQ(d.ChannelList()->item(2)->checkState(), Qt::Checked);
        trigger(d.ChannelList()->viewport(), "Hide All A&nalog CH");
        EXPECT_EQ(d.ChannelList()->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(d.ChannelList()->item(2)->checkState(), Qt::Unchecked);  // the pulse row goes with them
        trigger(d.ItemList()->viewport(), "O&FF");
        // Row 18 is the last of the 19 items, so the command is seen to reach the end of the list.
        EXPECT_EQ(d.ItemList()->item(18)->checkState(), Qt::Unchecked);
        // Over a widget without a menu of its own the result is null, and there is nothing to
        // delete.
        EXPECT_EQ(d.BuildContextMenu(d.OkButton()->mapToGlobal(QPoint(2, 2)), {}), nullptr);
        d.reject();
    });
    EXPECT_EQ(ViewSettings().Analog[0].Calculate, 1);
}

// The samples 1, -1, 1, -1 tell the two modes apart. The signed sum is 0, so the integral is 0,
// while the sum of the magnitudes is 4, which at 1 ms a sample gives an area of 0.004.
TEST_F(CalcSetDlgTest, HiddenMenuSwitchesBetweenIntegralAndArea)
{
    test::Recording6121 spec = Spec({1, -1, 1, -1});
    Open(spec);
    Menu("&Floating-point");
    // The hidden menu needs Ctrl and Shift, passed as modifiers, and the Left key held down at the
    // moment the menu is built. The key is therefore pressed before and released after, and the
    // release keeps it from counting in later calls.
    const auto menuWithLeftHeld = [](CCalcSetDlg& d) {
        QTest::keyPress(d.ItemList(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        QMenu* menu = d.BuildContextMenu(d.ItemList()->viewport()->mapToGlobal(QPoint(3, 3)),
                                         Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyRelease(d.ItemList(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        return menu;
    };
    Set([&](CCalcSetDlg& d) {
        QMenu* menu = menuWithLeftHeld(d);
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions()[0]->text(), "Calc &Integral");
        // Area is the mode in force at the start. Exactly one of the two entries is checked.
        EXPECT_FALSE(menu->actions()[0]->isChecked());
        EXPECT_TRUE(menu->actions()[1]->isChecked());
        menu->actions()[0]->trigger();
        delete menu;
        // Without Left held: the item list's own menu.
        QMenu* plain = d.BuildContextMenu(d.ItemList()->viewport()->mapToGlobal(QPoint(3, 3)),
                                          Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->actions()[0]->text(), "O&N");
        delete plain;
        // The mode is not part of what OK saves: the dialog is cancelled, and the profile still
        // holds the new choice.
        d.reject();
    });
    EXPECT_EQ(m_profile.GetInt("CalcDlg", "AreaIntegral", -1), 1);
    Calc();
    EXPECT_EQ(Cell(0, "AREA"), "0.00000000");
    Set([&](CCalcSetDlg& d) {
        QMenu* menu = menuWithLeftHeld(d);
        ASSERT_TRUE(menu);
        // A newly opened dialog must show the mode chosen in the last one.
        EXPECT_TRUE(menu->actions()[0]->isChecked());
        menu->actions()[1]->trigger();
        delete menu;
        d.reject();
    });
    EXPECT_EQ(m_profile.GetInt("CalcDlg", "AreaIntegral", -1), 0);
    // The list keeps the results of the earlier mode until a new calculation, so Calc runs again
    // before the cell is read.
    Calc();
    EXPECT_EQ(Cell(0, "AREA"), "0.00400000");
}

}  // namespace
}  // namespace quon
