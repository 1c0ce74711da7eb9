// The section cursor window in the running program: Ctrl+R and the toolbar button, its fields, spins and
// context menu over a real time-axis window.
#include "program_fixture.h"

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/tool_bar_ex.h"
#include "ports/xy_view_services.h"
#include "tools/rng_csr_dlg.h"
#include "views/wave/wave_view.h"
#include "views/common/core/wave_cursors.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quon {
namespace {

constexpr int kSamples = 1000;

std::pair<std::int64_t, std::int64_t> Sec(std::int64_t start, std::int64_t end) { return {start, end}; }

test::Recording6121 Fixture(long long trigger)
{
    test::Recording6121 spec;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = "10ms";
    spec.triggerPosition = trigger;
    for (int i = 0; i < kSamples; ++i) {
        spec.records.push_back({static_cast<std::int16_t>(i), 0});
        spec.logic.push_back(0);
    }
    return spec;
}

class RngCsrDlgTest : public test::ProgramFixture {
protected:
    void Start(long long trigger = 0) { StartOn(Fixture(trigger)); }
    void StartOn(const test::Recording6121& spec)
    {
        StartProgram(test::Make6121(spec).Build());
        if (HasFatalFailure())
            return;
        m_view->SetTimeNotation(PositionSampleNumber, true, true);
    }
    CRngCsrDlg* Open()
    {
        QTest::keyClick(m_frame, Qt::Key_R, Qt::ControlModifier);
        auto* dlg = dynamic_cast<CRngCsrDlg*>(m_frame->ToolDlg(ToolDlgRngCsr));
        EXPECT_TRUE(dlg && dlg->IsCreated() && dlg->isVisible());
        return dlg;
    }
    void Section(std::uint32_t start, std::uint32_t end, CRngCsrDlg* dlg)
    {
        m_view->SetSectionCursor(start, end, true, true);
        dlg->UpdateContents();
    }
    std::pair<std::int64_t, std::int64_t> ViewSection() const
    {
        const ViewRecordRange r = m_view->GetRecordRange();
        return {r.sectionStart, r.sectionEnd};
    }
    static void ClickSpin(QWidget& dlg, int id, bool up)
    {
        auto* button = dlg.findChild<QWidget*>(QString::number(id))->findChild<QToolButton*>(up ? "up" : "down");
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Right-clicks the widget and returns the menu it opened (null when none).
    static QMenu* RightClick(CRngCsrDlg& dlg, QWidget* target)
    {
        QTest::mouseClick(target, Qt::RightButton, {}, QPoint(5, 5));
        return dlg.LastMenu();
    }
    static QAction* Item(QMenu* menu, const char* text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(text))
                return a;
        return nullptr;
    }
    QWidget* Field(CRngCsrDlg& dlg, int id) { return dlg.findChild<QPlainTextEdit*>(QString::number(id))->viewport(); }
    // Right-clicks the start or end field and chooses `text` from its menu.
    void Choose(CRngCsrDlg& dlg, int field, const char* text)
    {
        QMenu* menu = RightClick(dlg, Field(dlg, field));
        ASSERT_TRUE(menu);
        QAction* item = Item(menu, text);
        ASSERT_TRUE(item);
        item->trigger();
        menu->close();
    }
    // A point outside the records shown: its item was enabled and then did nothing. It is greyed on either
    // end's menu, and the command leaves the section as it is.
    void ExpectGreyedAndIdle(CRngCsrDlg& dlg, const char* item, int command)
    {
        const auto section = ViewSection();
        for (int target = 0; target < 2; ++target) {
            SCOPED_TRACE(target);
            QMenu* menu = dlg.BuildContextMenu(target);
            ASSERT_TRUE(menu);
            ASSERT_TRUE(Item(menu, item));
            EXPECT_FALSE(Item(menu, item)->isEnabled());
            EXPECT_TRUE(Item(menu, "To &Start point")->isEnabled());
            menu->deleteLater();
            dlg.OnCommand(command);
            EXPECT_EQ(ViewSection(), section);
        }
    }
};

TEST_F(RngCsrDlgTest, KeyAndButtonOpenTheWindowWhichClearsWithoutAWaveformWindow)
{
    Start();
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Section Cursor <A0001.MEM>");
    QTest::keyClick(m_frame, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(dlg->isVisible());
    auto* button = qobject_cast<QToolButton*>(m_frame->ToolBar()->widgetForAction(m_frame->Action(32795)));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(dlg->isVisible());

    m_child->close();
    EXPECT_TRUE(QTest::qWaitFor([this, dlg] { return m_frame->GetActiveWaveView() == nullptr && dlg->windowTitle() == QStringLiteral("Section Cursor"); }));
    ASSERT_EQ(m_frame->GetActiveWaveView(), nullptr);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Section Cursor");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dlg->FieldText(i), "---") << i;
    EXPECT_FALSE(dlg->findChild<QWidget*>(QString::number(CRngCsrDlg::IDC_SPIN_BOTH))->isEnabled());
    // Spins, commands and the menu do nothing without a view.
    dlg->OnSpinDelta(CRngCsrDlg::IDC_SPIN_START, 1);
    dlg->OnCommand(ID_RNG_TO_START);
    EXPECT_EQ(dlg->BuildContextMenu(0), nullptr);
}

TEST_F(RngCsrDlgTest, FieldsShowPositionsDistanceAndCount)
{
    Start();
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    Section(100, 100, dlg);
    EXPECT_EQ(dlg->FieldText(0), "100\r\npoint");
    EXPECT_EQ(dlg->FieldText(1), "100\r\npoint");
    EXPECT_EQ(dlg->FieldText(2), "0\r\npoint");
    EXPECT_EQ(dlg->FieldText(3), "1 data");

    // Date and time notation: dates for the ends, a time for the distance.
    m_view->SetTimeNotation(PositionDateTime, true, true);
    Section(100, 300, dlg);
    const CQuonDoc& doc = *m_view->Document();
    EXPECT_EQ(dlg->FieldText(0), doc.FormatDateTimeText(100, 0));
    EXPECT_EQ(dlg->FieldText(1), doc.FormatDateTimeText(300, 0));
    EXPECT_NE(dlg->FieldText(0), dlg->FieldText(1));
    EXPECT_EQ(dlg->FieldText(2), doc.FormatPositionText(200, PositionRelativeTime, true, true, 0));
    EXPECT_EQ(dlg->FieldText(3), "201 data");
}

TEST_F(RngCsrDlgTest, SpinsStayInsideTheRecordAndTheDisplayRange)
{
    Start();
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    Section(0, kSamples - 1, dlg);
    ClickSpin(*dlg, CRngCsrDlg::IDC_SPIN_START, false);  // down: back
    EXPECT_EQ(ViewSection(), Sec(0, kSamples - 1));
    ClickSpin(*dlg, CRngCsrDlg::IDC_SPIN_END, true);  // up: forward
    EXPECT_EQ(ViewSection(), Sec(0, kSamples - 1));
    ClickSpin(*dlg, CRngCsrDlg::IDC_SPIN_START, true);
    ClickSpin(*dlg, CRngCsrDlg::IDC_SPIN_END, false);
    EXPECT_EQ(ViewSection(), Sec(1, kSamples - 2));
    EXPECT_EQ(dlg->FieldText(0), "1\r\npoint");
    EXPECT_EQ(dlg->FieldText(3), "998 data");

    const ViewRecordRange r = m_view->GetRecordRange();
    Section(static_cast<std::uint32_t>(r.first) + 2, static_cast<std::uint32_t>(r.first) + 52, dlg);
    for (int i = 0; i < 4; ++i)
        ClickSpin(*dlg, CRngCsrDlg::IDC_SPIN_BOTH, false);
    EXPECT_EQ(ViewSection(), Sec(r.first, r.first + 50));
    ClickSpin(*dlg, CRngCsrDlg::IDC_SPIN_BOTH, true);
    EXPECT_EQ(ViewSection(), Sec(r.first + 1, r.first + 51));
    EXPECT_EQ(dlg->FieldText(2), "50\r\npoint");
}

// Each spin redraws the view's section: its start marker moves with it.
TEST_F(RngCsrDlgTest, SpinsRedrawTheViewsSection)
{
    Start();
    m_view->Settings().saveMarker = true;
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    const ViewRecordRange r = m_view->GetRecordRange();
    Section(static_cast<std::uint32_t>(r.first) + 10, static_cast<std::uint32_t>(r.last) - 10, dlg);
    const Rect before = m_view->Markers().sectionStartRect;
    ASSERT_FALSE(before.IsEmpty());
    // Enough samples that the marker moves by whole pixels whatever the time axis's scale.
    const int steps = static_cast<int>((r.last - r.first) / 20);
    for (int i = 0; i < steps; ++i)
        ClickSpin(*dlg, CRngCsrDlg::IDC_SPIN_START, true);
    EXPECT_EQ(ViewSection(), Sec(r.first + 10 + steps, r.last - 10));
    EXPECT_GT(m_view->Markers().sectionStartRect.left, before.left);
}

// A logging window shows its reference time-axis window's section, which the window moves; an XY window
// has no section, so the window clears.
TEST_F(RngCsrDlgTest, FollowsALoggingWindowsReferenceAndClearsForAnXyWindow)
{
    Start();
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    Section(100, 300, dlg);
    QTest::keyClick(m_frame, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_frame->GetActiveLoggingView() != nullptr; }));
    ASSERT_EQ(m_frame->GetActiveLoggingView()->GetReferenceWaveView(), static_cast<IWaveView*>(m_view));
    EXPECT_TRUE(QTest::qWaitFor([dlg] { return dlg->windowTitle() == QStringLiteral("Section Cursor") && dlg->FieldText(3) == "201 data"; }));
    // A logging window lends no document title to the caption.
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Section Cursor");
    EXPECT_EQ(dlg->FieldText(0), "100\r\npoint");
    EXPECT_EQ(dlg->FieldText(3), "201 data");
    ClickSpin(*dlg, CRngCsrDlg::IDC_SPIN_END, true);
    EXPECT_EQ(ViewSection(), Sec(100, 301));
    EXPECT_EQ(dlg->FieldText(1), "301\r\npoint");
    QMenu* menu = RightClick(*dlg, Field(*dlg, CRngCsrDlg::IDC_FIELD_START));
    ASSERT_TRUE(menu);
    Item(menu, "To &Start point")->trigger();
    menu->close();
    EXPECT_EQ(ViewSection(), Sec(0, 301));

    QTest::keyClick(m_frame, Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_frame->GetActiveXyView() != nullptr; }));
    EXPECT_TRUE(QTest::qWaitFor([dlg] { return dlg->FieldText(0) == "---"; }));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dlg->FieldText(i), "---") << i;
    EXPECT_FALSE(dlg->findChild<QWidget*>(QString::number(CRngCsrDlg::IDC_SPIN_START))->isEnabled());
}

TEST_F(RngCsrDlgTest, MenuMovesTheChosenEnd)
{
    Start();
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    Section(200, 600, dlg);
    m_view->ShowCursor(0, true, true, true, true);
    m_view->SetTimeCursor(0, 50, true, true);

    QMenu* menu = RightClick(*dlg, Field(*dlg, CRngCsrDlg::IDC_FIELD_END));
    ASSERT_TRUE(menu);
    EXPECT_EQ(dlg->GetMenuTarget(), 1);
    EXPECT_TRUE(Item(menu, "To Cursor &A")->isEnabled());
    EXPECT_FALSE(Item(menu, "To Cursor &B")->isEnabled());
    EXPECT_FALSE(Item(menu, "To Sea&rch point")->isEnabled());
    Item(menu, "To Cursor &A")->trigger();
    menu->close();
    // Cursor A lies before the start: the view orders the ends.
    EXPECT_EQ(ViewSection(), Sec(50, 200));
    EXPECT_EQ(dlg->FieldText(0), "50\r\npoint");

    struct Case {
        int target;
        int command;
        std::int64_t start, end;
    };
    const Case cases[] = {
        {0, ID_RNG_TO_START, 0, 200},
        {1, ID_RNG_TO_END, 0, kSamples - 1},
        {0, ID_RNG_TO_TRIGGER, 0, kSamples - 1},  // the trigger is sample 0
    };
    for (const Case& c : cases) {
        dlg->BuildContextMenu(c.target)->deleteLater();
        dlg->OnCommand(c.command);
        EXPECT_EQ(ViewSection(), Sec(c.start, c.end)) << c.command;
    }

    m_view->JumpTo(450, 1);
    menu = RightClick(*dlg, dlg->findChild<QWidget*>(QString::number(CRngCsrDlg::IDC_ICON_START)));
    ASSERT_TRUE(menu);
    EXPECT_EQ(dlg->GetMenuTarget(), 0);
    Item(menu, "To Sea&rch point")->trigger();
    menu->close();
    EXPECT_EQ(ViewSection(), Sec(450, kSamples - 1));

    // A hidden cursor A greys its item; outside the fields and icons no menu opens.
    m_view->ShowCursor(0, false, true, true, true);
    menu = RightClick(*dlg, Field(*dlg, CRngCsrDlg::IDC_FIELD_START));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(Item(menu, "To Cursor &A")->isEnabled());
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([dlg] { return dlg->LastMenu() == nullptr; }));
    EXPECT_EQ(RightClick(*dlg, Field(*dlg, CRngCsrDlg::IDC_FIELD_DIFF)), nullptr);
    EXPECT_EQ(RightClick(*dlg, dlg), nullptr);
}

// The trigger lies past the records: the header puts it at 2000 of 1000.
TEST_F(RngCsrDlgTest, TriggerOutsideTheRecordIsGreyedAndDoesNothing)
{
    Start(2000);
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    Section(100, 200, dlg);
    ExpectGreyedAndIdle(*dlg, "To &Trigger point", ID_RNG_TO_TRIGGER);
}

// The search point lies past a narrowed display range.
TEST_F(RngCsrDlgTest, SearchPointOutsideTheDisplayRangeIsGreyedAndDoesNothing)
{
    Start();
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    m_view->JumpTo(450, 1);
    m_view->SetDisplayRange(0, 300, true, true);
    ASSERT_EQ(m_view->GetRecordRange().last, 300);
    ASSERT_TRUE(m_view->IsSearchPointShown());
    Section(100, 200, dlg);
    ExpectGreyedAndIdle(*dlg, "To Sea&rch point", ID_RNG_TO_SEARCH);
}

// A stored placement off the screen is ignored; on screen, the section cursor, volt cursor and search
// windows take only its position, the time-axis cursor window its size as well.
TEST_F(RngCsrDlgTest, PlacementTakesPositionAndOnlySomeWindowsTheSize)
{
    Start();
    m_profile.WriteString("RngCsrDlg", "Placement", "-5000 -5000 -4700 -4800");
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    EXPECT_GT(dlg->WindowRect().left(), -4000);
    QTest::keyClick(m_frame, Qt::Key_R, Qt::ControlModifier);
    ASSERT_FALSE(dlg->IsCreated());

    struct Case {
        int index;
        const char* section;
        bool takesSize;
    };
    const Case cases[] = {{ToolDlgRngCsr, "RngCsrDlg", false},
                          {ToolDlgVoltCsr, "VoltCsrDlg", false},
                          {ToolDlgSrch, "SrchDlg", false},
                          {ToolDlgCsr, "CsrDlg", true}};
    for (const Case& c : cases) {
        CFloatDlg* tool = m_frame->ToolDlg(c.index);
        const QSize own = tool->size();
        const QSize stored = own + QSize(37, 23);
        m_profile.WriteString(c.section, "Placement",
                              "40 50 " + std::to_string(40 + stored.width() + 20) + " " +
                                  std::to_string(50 + stored.height() + 40) + " ");
        m_frame->OnCommand(kToolDlgCommands[c.index]);
        ASSERT_TRUE(tool->IsCreated()) << c.section;
        EXPECT_EQ(tool->WindowRect().topLeft(), QPoint(40, 50)) << c.section;
        if (c.takesSize) {
            EXPECT_NE(tool->size(), own) << c.section;
        } else {
            EXPECT_EQ(tool->size(), own) << c.section;
        }
        m_frame->OnCommand(kToolDlgCommands[c.index]);
    }
}

// Rendered offscreen: the read-only fields show the window colour while enabled, the button face when not.
TEST_F(RngCsrDlgTest, FieldsShowTheWindowColourWhenEnabled)
{
    Start();
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    auto* field = dlg->findChild<QPlainTextEdit*>(QString::number(CRngCsrDlg::IDC_FIELD_DIFF));
    const auto background = [field] {
        const QImage image = field->viewport()->grab().toImage();
        return QColor(image.pixel(2, image.height() - 3));
    };
    ASSERT_NE(dlg->palette().color(QPalette::Active, QPalette::Base), dlg->palette().color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(background(), field->palette().color(QPalette::Active, QPalette::Base));
    m_child->close();
    ASSERT_TRUE(QTest::qWaitFor([field] { return !field->isEnabled(); }));
    EXPECT_EQ(background(), dlg->palette().color(QPalette::Active, QPalette::Button));
}

// The section stays within the records the view shows. A recording cut short holds 600 of the 1000 records
// its header states, its trigger at 800 among those it lost: the trigger lies past the last record, and
// choosing it moves neither end, while the end point is the last record held.
TEST_F(RngCsrDlgTest, TriggerPastTheRecordsOfARecordingCutShortDoesNothing)
{
    test::Recording6121 spec = Fixture(800);
    spec.records.resize(600);
    spec.logic.resize(600);
    spec.dataLength = kSamples;
    StartOn(spec);
    const CWaveHeadInfo& head = m_view->GetDocument()->Header(0);
    ASSERT_EQ(head.DataLength, 600u);
    ASSERT_EQ(head.GetTriggerPosition(), 800);
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    Section(100, 200, dlg);
    for (const int field : {CRngCsrDlg::IDC_FIELD_START, CRngCsrDlg::IDC_FIELD_END}) {
        Choose(*dlg, field, "To &Trigger point");
        EXPECT_EQ(ViewSection(), Sec(100, 200)) << field;
    }
    Choose(*dlg, CRngCsrDlg::IDC_FIELD_END, "To &End point");
    EXPECT_EQ(ViewSection(), Sec(100, 599));
    EXPECT_EQ(dlg->FieldText(3), "500 data");
    ClickSpin(*dlg, CRngCsrDlg::IDC_SPIN_END, true);
    EXPECT_EQ(ViewSection(), Sec(100, 599));
}

// With the display range narrowed to 100-500, the trigger at 800 and a search point at 700 lie outside the
// records shown: choosing either leaves the section as it is, where the view would have put the moved end at
// the range's far side. The start and end points are those of the range.
TEST_F(RngCsrDlgTest, PointsOutsideANarrowedDisplayRangeDoNothing)
{
    Start(800);
    m_view->JumpTo(700, 1);
    ASSERT_TRUE(m_view->IsSearchPointShown());
    m_view->SetDisplayRange(100, 500, true, true);
    ASSERT_EQ(m_view->GetRecordRange().first, 100);
    ASSERT_EQ(m_view->GetRecordRange().last, 500);
    CRngCsrDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    Section(200, 300, dlg);
    const struct {
        int field;
        const char* item;
        std::pair<std::int64_t, std::int64_t> section;
    } cases[] = {
        {CRngCsrDlg::IDC_FIELD_START, "To &Trigger point", Sec(200, 300)},
        {CRngCsrDlg::IDC_FIELD_END, "To &Trigger point", Sec(200, 300)},
        {CRngCsrDlg::IDC_FIELD_START, "To Sea&rch point", Sec(200, 300)},
        {CRngCsrDlg::IDC_FIELD_END, "To Sea&rch point", Sec(200, 300)},
        {CRngCsrDlg::IDC_FIELD_END, "To &End point", Sec(200, 500)},
        {CRngCsrDlg::IDC_FIELD_START, "To &Start point", Sec(100, 500)},
    };
    for (const auto& c : cases) {
        Choose(*dlg, c.field, c.item);
        EXPECT_EQ(ViewSection(), c.section) << c.item << " " << c.field;
    }
}

}  // namespace
}  // namespace quon
