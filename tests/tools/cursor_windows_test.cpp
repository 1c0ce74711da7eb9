// The time-axis and volt cursor windows on a real recording in a real main frame.
#include "program_fixture.h"
#include "support/context_menu_probe.h"

#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "tools/core/cursor_texts.h"
#include "tools/csr_dlg.h"
#include "tools/volt_csr_dlg.h"
#include "views/wave/wave_view.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quon {
namespace {

constexpr int kSamples = 1000;
constexpr int kTrigger = 100;

// Two channels at 10 kS/s, 3200 codes a division: channel 1 (1 V/div) climbs 0.01 V a sample, channel 2
// (2 V/div, scaled 1:1 to mA) stays at -1 mA. Logic bit 0 is on from sample 500. The trigger is at sample 100.
test::Recording6121 Fixture()
{
    test::Recording6121 spec;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = "10ms";
    spec.countsPerDiv = 3200;
    spec.triggerPosition = kTrigger;
    spec.units = {"V", "mA"};
    spec.ranges = {"1V", "2V"};
    spec.comments = {"Ramp", "Flat"};
    spec.logicDisplay = "1000";
    spec.logicDisplayCode = 1;
    for (int i = 0; i < kSamples; ++i) {
        spec.records.push_back({static_cast<std::int16_t>(i * 32), -1600});
        spec.logic.push_back(i >= 500 ? 0x80 : 0);
    }
    return spec;
}

class CursorWindowTest : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        StartProgram(test::Make6121(Fixture()).Build());
        if (HasFatalFailure())
            return;
        ASSERT_EQ(m_frame->GetActiveWaveView(), static_cast<IWaveView*>(m_view));
        CWaveHeadInfo& head = m_view->Document()->Header(0);
        head.SetScalingOn(0, 1, 1);
        head.SetScalingUnit(0, 1, "mA");
        head.SetScalingRatio(0, 1, 1.0);
        head.SetScalingOffset(0, 1, 0.0);
    }

    CCsrDlg* OpenCsrDlg()
    {
        m_frame->ShowCsrDlg(true);
        auto* dlg = dynamic_cast<CCsrDlg*>(m_frame->ToolDlg(ToolDlgCsr));
        EXPECT_TRUE(dlg && dlg->IsCreated());
        return dlg;
    }
    CVoltCsrDlg* OpenVoltCsrDlg()
    {
        m_frame->ShowVoltCsrDlg(true);
        auto* dlg = dynamic_cast<CVoltCsrDlg*>(m_frame->ToolDlg(ToolDlgVoltCsr));
        EXPECT_TRUE(dlg && dlg->IsCreated());
        return dlg;
    }
    // Cursors A and B shown at the samples, in the data-number notation.
    void PlaceCursors(std::int64_t a, std::int64_t b)
    {
        m_view->SetTimeNotation(PositionSampleNumber, true, true);
        m_view->ShowCursor(0, true, true, true, true);
        m_view->ShowCursor(1, true, true, true, true);
        m_view->SetTimeCursor(0, a, true, true);
        m_view->SetTimeCursor(1, b, true, true);
    }
    static std::vector<std::string> Row(CCsrDlg& dlg, int row)
    {
        std::vector<std::string> cells;
        for (int c = 0; c < 5; ++c)
            cells.push_back(dlg.List()->GetRowText(row, c).toStdString());
        return cells;
    }
    static void Type(QWidget* field, const QString& text, Qt::Key end)
    {
        field->setFocus();
        static_cast<QPlainTextEdit*>(field)->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, end);
    }
    static void ClickSpin(QWidget& dlg, int id, bool up)
    {
        auto* spin = dlg.findChild<QWidget*>(QString::number(id));
        ASSERT_TRUE(spin);
        auto* button = spin->findChild<QToolButton*>(up ? "up" : "down");
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(CursorWindowTest, TimeCursorWindowShowsPositionsFrequenciesAndValues)
{
    PlaceCursors(300, 800);
    CCsrDlg* dlg = OpenCsrDlg();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Time-Axis Cursor <A0001.MEM>");
    // Positions from the trigger; 200 samples of 0.1 ms are 20 ms, so 50 Hz.
    EXPECT_EQ(dlg->FieldText(0), "200\r\npoint\r\n[50Hz]");
    EXPECT_EQ(dlg->FieldText(1), "700\r\npoint\r\n[14.286Hz]");
    EXPECT_EQ(dlg->FieldText(2), "500\r\npoint\r\n[20Hz]");
    EXPECT_EQ(dlg->FieldText(3), "---");

    // The loader shows all four bits of the stored logic unit.
    ASSERT_EQ(dlg->List()->GetRowCount(), 6);
    EXPECT_EQ(Row(*dlg, 0), (std::vector<std::string>{"CH1[V]:Ramp", "3.000000e+00", "8.000000e+00", "5.000000e+00", "---"}));
    EXPECT_EQ(Row(*dlg, 1), (std::vector<std::string>{"CH2[mA]:Flat", "-1.000000e+00", "-1.000000e+00", "0.000000e+00", "---"}));
    EXPECT_EQ(Row(*dlg, 2), (std::vector<std::string>{"LA1:", "0", "1", "1", "---"}));
    EXPECT_EQ(Row(*dlg, 5), (std::vector<std::string>{"LA4:", "0", "0", "0", "---"}));

    // The format and unit commands rewrite the cells.
    dlg->OnCommand(ID_CSR_FORMAT_SI);
    dlg->OnCommand(ID_CSR_SHOW_UNIT);
    EXPECT_EQ(Row(*dlg, 1)[1], "-1mA");
    EXPECT_EQ(Row(*dlg, 0)[3], "5V");

    // A cursor dragged in the view reaches the window through the document's broadcast.
    m_view->SetTimeCursor(0, 100, true, true);
    m_view->Document()->UpdateTimeCursorDisplays(0);
    EXPECT_EQ(dlg->FieldText(0), "0\r\npoint\r\n[---Hz]");  // at the trigger: no frequency, no division by 0
    EXPECT_EQ(Row(*dlg, 0)[1], "1V");

    // Both cursors on one sample: no frequency of the distance either.
    m_view->SetTimeCursor(1, 100, true, true);
    dlg->UpdateValues();
    EXPECT_EQ(dlg->FieldText(2), "0\r\npoint\r\n[---Hz]");
}

// The default column widths showed "1.178..." for "1.178125e-01", which reads as another value.
TEST_F(CursorWindowTest, ValueColumnsShowWholeValuesAndANarrowColumnKeepsTheExponent)
{
    PlaceCursors(300, 800);
    CCsrDlg* dlg = OpenCsrDlg();
    ASSERT_TRUE(dlg);
    CColorListCtrl* list = dlg->List();
    const QFontMetrics fm(list->font());
    for (int row = 0; row < 2; ++row)
        for (int column = 1; column < 4; ++column) {
            const QString text = list->GetRowText(row, column);
            EXPECT_EQ(CColorListCtrl::ShortenValueText(text, fm, list->header()->sectionSize(column), 12), text)
                << row << "," << column;
        }
    EXPECT_GE(list->header()->sectionSize(1), fm.horizontalAdvance(QStringLiteral("-8.888888e+88")) + 12);

    // A column the user narrows cuts a value in its middle: sign, leading digit and exponent stay.
    const QString value = QStringLiteral("-1.178125e-01");
    const int full = fm.horizontalAdvance(value) + 12;
    const int narrowest = fm.horizontalAdvance(QStringLiteral("-1") + QChar(0x2026) + QStringLiteral("e-01")) + 12;
    for (int width = full - 1; width >= narrowest; --width) {
        const QString shown = CColorListCtrl::ShortenValueText(value, fm, width, 12);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("-1"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("e-01"))) << shown.toStdString();
        EXPECT_LE(fm.horizontalAdvance(shown) + 12, width);
    }
}

// The printed cursor values take the window's settings as the user changes them in its context menu.
TEST_F(CursorWindowTest, ValueSettingsReachThePrintEngine)
{
    PlaceCursors(300, 800);
    CCsrDlg* dlg = OpenCsrDlg();
    ASSERT_TRUE(dlg);
    const auto trigger = [dlg](const QString& submenu, const QString& text) {
        QMenu* menu = dlg->BuildContextMenu(false, QPoint());
        for (QAction* a : menu->actions()) {
            if (!submenu.isEmpty() && a->menu() && a->text() == submenu) {
                for (QAction* item : a->menu()->actions())
                    if (item->text() == text)
                        return item->trigger(), true;
            }
            if (submenu.isEmpty() && a->text() == text)
                return a->trigger(), true;
        }
        return false;
    };
    ASSERT_TRUE(trigger("&Numeric Format", "&Floating-point"));
    EXPECT_EQ(m_print.valFormat, 1);
    EXPECT_EQ(m_print.showUnit, 0);
    ASSERT_TRUE(trigger("", "Show &Unit"));
    EXPECT_EQ(m_print.showUnit, 1);
    EXPECT_EQ(m_print.valFormat, 1);
    dlg->OnCommand(ID_CSR_REC_AVERAGE);
    EXPECT_EQ(m_print.recState, 1);
}

TEST_F(CursorWindowTest, HiddenCursorShowsDashes)
{
    PlaceCursors(300, 800);
    m_view->ShowCursor(0, false, true, true, true);
    CCsrDlg* dlg = OpenCsrDlg();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->FieldText(0), "---");
    EXPECT_EQ(dlg->FieldText(2), "---");
    EXPECT_EQ(dlg->FieldText(1), "700\r\npoint\r\n[14.286Hz]");
    EXPECT_EQ(Row(*dlg, 0), (std::vector<std::string>{"CH1[V]:Ramp", "---", "8.000000e+00", "---", "---"}));
    // The spins never move a hidden cursor.
    ClickSpin(*dlg, CCsrDlg::IDC_SPIN_A, true);
    EXPECT_FALSE(m_view->IsCursorShown(0));
}

TEST_F(CursorWindowTest, WindowMovesTheViewsCursors)
{
    PlaceCursors(300, 800);
    CCsrDlg* dlg = OpenCsrDlg();
    ASSERT_TRUE(dlg);
    auto* fieldA = dlg->findChild<QWidget*>(QString::number(CCsrDlg::IDC_FIELD_A));
    ASSERT_TRUE(fieldA);

    // The upper arrow moves forward, the lower back.
    ClickSpin(*dlg, CCsrDlg::IDC_SPIN_A, true);
    EXPECT_EQ(m_view->GetTimeCursor(0), 301);
    ClickSpin(*dlg, CCsrDlg::IDC_SPIN_B, false);
    EXPECT_EQ(m_view->GetTimeCursor(1), 799);
    EXPECT_EQ(dlg->FieldText(0), "201\r\npoint\r\n[49.751Hz]");

    // Typed in data numbers from the trigger; Enter applies.
    Type(fieldA, "150", Qt::Key_Return);
    EXPECT_EQ(m_view->GetTimeCursor(0), 250);
    EXPECT_EQ(Row(*dlg, 0)[1], "2.500000e+00");
    Type(fieldA, "-500", Qt::Key_Return);  // before the recording: its first sample
    EXPECT_EQ(m_view->GetTimeCursor(0), 0);
    Type(fieldA, "5000", Qt::Key_Return);  // past the recording: its last sample
    EXPECT_EQ(m_view->GetTimeCursor(0), kSamples - 1);

    // A hidden cursor is shown by typing.
    m_view->ShowCursor(1, false, true, true, true);
    auto* fieldB = dlg->findChild<QWidget*>(QString::number(CCsrDlg::IDC_FIELD_B));
    Type(fieldB, "20", Qt::Key_Return);
    EXPECT_TRUE(m_view->IsCursorShown(1));
    EXPECT_EQ(m_view->GetTimeCursor(1), 120);

    // In another notation the fields only show: typing changes nothing.
    m_view->SetTimeNotation(PositionSeconds, true, true);
    dlg->UpdateValues();
    const std::string before = dlg->FieldText(0);
    Type(fieldA, "3", Qt::Key_Return);
    EXPECT_EQ(m_view->GetTimeCursor(0), kSamples - 1);
    EXPECT_EQ(dlg->FieldText(0), before);
}

TEST_F(CursorWindowTest, BothCursorsSpinTogetherAndKeepTheirDistanceAtTheStart)
{
    PlaceCursors(3, 53);
    CCsrDlg* dlg = OpenCsrDlg();
    ASSERT_TRUE(dlg);
    for (int i = 0; i < 5; ++i)
        ClickSpin(*dlg, CCsrDlg::IDC_SPIN_BA, false);
    EXPECT_EQ(m_view->GetTimeCursor(0), 0);
    EXPECT_EQ(m_view->GetTimeCursor(1), 50);
    EXPECT_EQ(dlg->FieldText(2), "50\r\npoint\r\n[200Hz]");
}

TEST_F(CursorWindowTest, SearchPointAndCopy)
{
    PlaceCursors(300, 800);
    m_view->JumpTo(450, 1);  // sets and shows the search point
    CCsrDlg* dlg = OpenCsrDlg();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->FieldText(3), "350\r\npoint\r\n[28.571Hz]");
    EXPECT_EQ(Row(*dlg, 0)[4], "4.500000e+00");

    dlg->OnCommand(ID_CSR_SEARCH_TO_B);
    EXPECT_EQ(m_view->GetTimeCursor(1), 450);
    EXPECT_EQ(Row(*dlg, 0)[2], "4.500000e+00");

    dlg->OnCommand(ID_CSR_COPY_TIME);
    EXPECT_EQ(dlg->LastCopiedText().toStdString(),
              "Cursor Pos.\tA cursor\tB cursor\tB-A\tSearch\r\n"
              " \t200 point\t350 point\t150 point\t350 point\r\n"
              " \t50Hz\t28.571Hz\t66.667Hz\t28.571Hz\r\n");
}

TEST_F(CursorWindowTest, WithoutATimeAxisWindowTheWindowsClear)
{
    PlaceCursors(300, 800);
    m_view->ShowVoltCursor(0, true, true, true, true);
    CCsrDlg* csr = OpenCsrDlg();
    CVoltCsrDlg* volt = OpenVoltCsrDlg();
    ASSERT_TRUE(csr && volt);
    ASSERT_EQ(csr->List()->GetRowCount(), 6);

    m_child->close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_frame->GetActiveWaveView() == nullptr; }));
    csr->UpdateContents(true);
    volt->UpdateContents();
    EXPECT_EQ(csr->windowTitle().toStdString(), "Time-Axis Cursor");
    EXPECT_EQ(csr->List()->GetRowCount(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(csr->FieldText(i), "---") << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(volt->FieldText(i), "---") << i;
    // Commands, spins and values do nothing without a view, and nothing breaks.
    csr->OnSpinDelta(CCsrDlg::IDC_SPIN_BA, 1, false);
    csr->OnCommand(ID_CSR_SEARCH_TO_A);
    csr->UpdateValues();
    csr->UpdateRowColors();
    csr->UpdateRowLabels();
    volt->OnSpinDelta(CVoltCsrDlg::IDC_SPIN_BA, 1);
    volt->OnChannelSelected(0, 0);
    volt->OnCommand(ID_VOLT_COPY);
    EXPECT_TRUE(volt->LastCopiedText().isEmpty());
    EXPECT_FALSE(volt->findChild<QWidget*>(QString::number(CVoltCsrDlg::IDC_SPIN_A))->isEnabled());
}

TEST_F(CursorWindowTest, VoltCursorWindowShowsValuesOfTheChannels)
{
    m_view->ShowVoltCursor(0, true, true, true, true);
    m_view->ShowVoltCursor(1, true, true, true, true);
    m_view->SetVoltCursorChannel(0, 0);
    m_view->SetVoltCursorChannel(1, 7);  // a channel the recording does not have
    m_view->SetVoltCursor(0, 150, true, true);
    m_view->SetVoltCursor(1, -50, true, true);
    CVoltCsrDlg* dlg = OpenVoltCsrDlg();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Volt Cursor <A0001.MEM>");
    ASSERT_EQ(dlg->ChannelList(0)->count(), 2);
    EXPECT_EQ(dlg->ChannelList(0)->itemText(1).toStdString(), "CH2");
    // Cursor B's channel is gone: it moves to the first listed.
    EXPECT_EQ(m_view->GetVoltCursorChannel(1), 0);
    EXPECT_EQ(dlg->ChannelList(1)->currentIndex(), 0);

    // The fields show the values the cursors mark in the view.
    const double a = m_view->GetVoltCursorValue(0), b = m_view->GetVoltCursorValue(1);
    EXPECT_NE(a, b);
    EXPECT_EQ(dlg->FieldText(0), VoltCsrValueText(a, CsrFormatExponent));
    EXPECT_EQ(dlg->FieldText(1), VoltCsrValueText(b, CsrFormatExponent));
    EXPECT_EQ(dlg->FieldText(2), VoltCsrValueText(b - a, CsrFormatExponent));
    EXPECT_EQ(dlg->FieldText(0).substr(0, 1), "+");

    // Cursor B onto the mA channel: with units on, B-A has no unit of two different ones.
    dlg->ChannelList(1)->setCurrentIndex(1);
    emit dlg->ChannelList(1)->activated(1);
    EXPECT_EQ(m_view->GetVoltCursorChannel(1), 1);
    dlg->OnCommand(ID_VOLT_SHOW_UNIT);
    dlg->OnCommand(ID_VOLT_FORMAT_SI);
    const double b2 = m_view->GetVoltCursorValue(1);
    EXPECT_EQ(dlg->FieldText(0), VoltCsrValueText(a, CsrFormatSiPrefix) + "\r\nV");
    EXPECT_EQ(dlg->FieldText(1), VoltCsrValueText(b2, CsrFormatSiPrefix) + "\r\nmA");
    EXPECT_EQ(dlg->FieldText(2), VoltCsrValueText(b2 - a, CsrFormatSiPrefix));

    dlg->OnCommand(ID_VOLT_COPY);
    const QString copied = dlg->LastCopiedText();
    EXPECT_TRUE(copied.startsWith("Voltage\tA cursor\tB cursor\tB-A\r\nVoltage\t")) << copied.toStdString();
    EXPECT_TRUE(copied.endsWith("\r\nCH\tCH1\tCH2\r\n")) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QString::fromStdString(VoltCsrValueText(a, CsrFormatSiPrefix) + "V\t")));

    // A hidden cursor shows dashes, in B-A too, and its spin does nothing.
    m_view->ShowVoltCursor(0, false, true, true, true);
    dlg->UpdateValues();
    EXPECT_EQ(dlg->FieldText(0), "---\r\nV");
    EXPECT_EQ(dlg->FieldText(2), "---");
    ClickSpin(*dlg, CVoltCsrDlg::IDC_SPIN_A, true);
    EXPECT_EQ(m_view->GetVoltCursor(0), 150);
}

TEST_F(CursorWindowTest, VoltCursorSpinsMoveTheViewsCursorsAndKeepTheirDistance)
{
    m_view->ShowVoltCursor(0, true, true, true, true);
    m_view->ShowVoltCursor(1, true, true, true, true);
    m_view->SetVoltCursor(0, 100, true, true);
    m_view->SetVoltCursor(1, 40, true, true);
    CVoltCsrDlg* dlg = OpenVoltCsrDlg();
    ASSERT_TRUE(dlg);
    ClickSpin(*dlg, CVoltCsrDlg::IDC_SPIN_A, true);
    EXPECT_EQ(m_view->GetVoltCursor(0), 101);
    ClickSpin(*dlg, CVoltCsrDlg::IDC_SPIN_B, false);
    EXPECT_EQ(m_view->GetVoltCursor(1), 39);
    EXPECT_EQ(dlg->FieldText(0), VoltCsrValueText(m_view->GetVoltCursorValue(0), CsrFormatExponent));

    // Against either edge of the range the pair stops together, 62 apart.
    for (const int delta : {-1, 1}) {
        SCOPED_TRACE(delta);
        m_view->SetVoltCursor(0, delta < 0 ? 1000000 : -1000000, false, true);
        const std::int64_t edge = m_view->GetVoltCursor(0);
        // One step from the edge: the first step reaches it, the next ones change nothing.
        m_view->SetVoltCursor(0, delta < 0 ? edge - 1 : edge + 63, false, true);
        m_view->SetVoltCursor(1, delta < 0 ? edge - 63 : edge + 1, false, true);
        for (int i = 0; i < 3; ++i)
            dlg->OnSpinDelta(CVoltCsrDlg::IDC_SPIN_BA, delta);
        EXPECT_EQ(m_view->GetVoltCursor(0), delta < 0 ? edge : edge + 62);
        EXPECT_EQ(m_view->GetVoltCursor(1), delta < 0 ? edge - 62 : edge);
    }
}

// Each item of the time-axis cursor window's context menu, reached as a user does: a right-click on the
// window (with Ctrl on a cell of the list for Copy Cell), then the item.
TEST_F(CursorWindowTest, TimeCursorWindowsMenuItemsAreReachedByARightClick)
{
    PlaceCursors(300, 800);
    m_view->JumpTo(450, 1);  // sets and shows the search point
    CCsrDlg* dlg = OpenCsrDlg();
    ASSERT_TRUE(dlg);
    QWidget* label = dlg->findChild<QWidget*>(QString::number(CCsrDlg::IDC_LABEL_A));
    ASSERT_TRUE(label);
    const auto pick = [label](const QString& item) {
        return test::ContextClick(label, QPoint(2, 2), Qt::NoModifier, item).picked;
    };
    const QString positions = QStringLiteral("Cursor Pos.\tA cursor\tB cursor\tB-A\tSearch\r\n");

    ASSERT_TRUE(pick("&Copy Time Value"));
    EXPECT_TRUE(dlg->LastCopiedText().startsWith(positions)) << dlg->LastCopiedText().toStdString();
    EXPECT_FALSE(dlg->LastCopiedText().contains("CH1"));
    dlg->List()->selectionModel()->select(dlg->List()->model()->index(1, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(pick("Copy &Select CH"));
    EXPECT_TRUE(dlg->LastCopiedText().contains("CH2[mA]:Flat")) << dlg->LastCopiedText().toStdString();
    EXPECT_FALSE(dlg->LastCopiedText().contains("CH1[V]")) << dlg->LastCopiedText().toStdString();
    ASSERT_TRUE(pick("Copy &All"));
    EXPECT_TRUE(dlg->LastCopiedText().startsWith(positions));
    EXPECT_TRUE(dlg->LastCopiedText().contains("CH1[V]:Ramp"));

    const struct {
        const char* item;
        int format;
        const char* cell;  // CH1 at cursor A
    } formats[] = {
        {"&Numeric Format > &Floating-point", 1, nullptr},
        {"&Numeric Format > &Auxiliary Unit", 2, "3"},
        {"&Numeric Format > &Exponential", 0, "3.000000e+00"},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.item);
        ASSERT_TRUE(pick(QString::fromLatin1(f.item)));
        EXPECT_EQ(dlg->GetValueFormat(), f.format);
        EXPECT_EQ(m_print.valFormat, f.format);
        if (f.cell) {
            EXPECT_EQ(Row(*dlg, 0)[1], f.cell);
        }
    }
    const bool unit = dlg->GetShowUnit();
    ASSERT_TRUE(pick("Show &Unit"));
    EXPECT_NE(dlg->GetShowUnit(), unit);
    EXPECT_EQ(m_print.showUnit, dlg->GetShowUnit() ? 1 : 0);

    ASSERT_TRUE(pick("&Move to Search Position > Cursor &A"));
    EXPECT_EQ(m_view->GetTimeCursor(0), 450);
    m_view->SetTimeCursor(1, 800, true, true);
    ASSERT_TRUE(pick("&Move to Search Position > Cursor &B"));
    EXPECT_EQ(m_view->GetTimeCursor(1), 450);

    // Ctrl on a cell of the list: the menu of that cell.
    QWidget* cells = dlg->List()->viewport();
    const QRect cell = dlg->List()->visualRect(dlg->List()->model()->index(0, 0));
    ASSERT_TRUE(test::ContextClick(cells, cell.center(), Qt::ControlModifier, "&Copy Cell").picked);
    EXPECT_EQ(dlg->LastCopiedText(), dlg->List()->GetRowText(0, 0));
}

// Each item of the volt cursor window's context menu, reached by a right-click on the window.
TEST_F(CursorWindowTest, VoltCursorWindowsMenuItemsAreReachedByARightClick)
{
    m_view->ShowVoltCursor(0, true, true, true, true);
    m_view->ShowVoltCursor(1, true, true, true, true);
    m_view->SetVoltCursor(0, 150, true, true);
    m_view->SetVoltCursor(1, -50, true, true);
    CVoltCsrDlg* dlg = OpenVoltCsrDlg();
    ASSERT_TRUE(dlg);
    QWidget* label = dlg->findChild<QWidget*>(QString::number(CVoltCsrDlg::IDC_LABEL_A));
    ASSERT_TRUE(label);
    const auto pick = [label](const QString& item) {
        return test::ContextClick(label, QPoint(2, 2), Qt::NoModifier, item).picked;
    };
    const double a = m_view->GetVoltCursorValue(0);

    ASSERT_TRUE(pick("&Copy"));
    EXPECT_TRUE(dlg->LastCopiedText().startsWith("Voltage\tA cursor\tB cursor\tB-A\r\n")) << dlg->LastCopiedText().toStdString();
    const struct {
        const char* item;
        int format;
        CsrValueFormat text;
    } formats[] = {
        {"&Floating-point", 1, CsrFormatFixed},
        {"&Auxiliary Unit", 2, CsrFormatSiPrefix},
        {"&Exponential", 0, CsrFormatExponent},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.item);
        ASSERT_TRUE(pick(QString::fromLatin1(f.item)));
        EXPECT_EQ(dlg->GetValueFormat(), f.format);
        EXPECT_EQ(dlg->FieldText(0).rfind(VoltCsrValueText(a, f.text), 0), 0u) << dlg->FieldText(0);
    }
    const bool unit = dlg->GetShowUnit();
    ASSERT_TRUE(pick("Show &Unit"));
    EXPECT_NE(dlg->GetShowUnit(), unit);
}

}  // namespace
}  // namespace quon
