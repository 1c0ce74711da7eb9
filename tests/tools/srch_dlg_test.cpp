#include "tools/srch_dlg.h"

#include "program_fixture.h"
#include "tools/csr_dlg.h"

#include "common/locale.h"
#include "platform/color_list_ctrl.h"
#include "platform/field_refusal.h"
#include "platform/qt_locale.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <optional>
#include <string>
#include <thread>

namespace quon {
namespace {

// Channel 0 of the recording, one value per sample: peaks at 2, 4, 6 and 9, the first maximum at 4.
const std::vector<std::int16_t> kChannel0 = {0, 1, 5, 2, 7, 3, 7, 1, 0, 4, 2, 0};

// A real main frame with a recording open in its time-axis window, and the search window opened by its
// View command.
class SrchDlgTest : public test::ProgramFixture {
protected:
    virtual test::Recording6121 Spec() const
    {
        test::Recording6121 spec;
        for (std::int16_t v : kChannel0)
            spec.records.push_back({v, static_cast<std::int16_t>(-v)});
        return spec;
    }
    virtual test::Bytes File() const { return test::Make6121(Spec()).Build(); }
    // What a test changes once the program has started, before the search window opens.
    virtual void BeforeWindow() {}
    void SetUp() override
    {
        StartProgram(File(), "run.MEM");
        if (HasFatalFailure())
            return;
        BeforeWindow();
        // Codes are their own physical values, so the levels below read as the samples above.
        AnalogChInfo& info = m_view->GetDocument()->Header(0).AnalogCh[0];
        info.ConvertRatio = 1.0;
        info.ConvertOffset = 0.0;
        info.Vernier = 1.0;
        m_frame->OnCommand(kToolDlgCommands[ToolDlgSrch]);
        m_dlg = dynamic_cast<CSrchDlg*>(m_frame->ToolDlg(ToolDlgSrch));
        ASSERT_TRUE(m_dlg);
        ASSERT_TRUE(m_dlg->IsCreated());
    }
    void Next() { QTest::mouseClick(m_dlg->NextButton(), Qt::LeftButton); }
    void Back() { QTest::mouseClick(m_dlg->BackButton(), Qt::LeftButton); }
    void ChooseTab(int tab) { m_dlg->TabBar()->setCurrentIndex(tab); }
    void ChooseMethod(QComboBox* combo, int method)
    {
        combo->setCurrentIndex(method);
        emit combo->activated(method);
    }
    void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }
    bool SaidNoResults() const
    {
        for (const std::string& line : m_log)
            if (line.find("No search results were found.") != std::string::npos)
                return true;
        return false;
    }
    // From no search point the searches of channel 0 find 2, then 4, and Back goes to 2 again, none of them
    // saying that nothing was found.
    void StepToTwoFourAndBackToTwo()
    {
        m_log.clear();
        Next();
        EXPECT_EQ(m_view->GetSearchPoint(), 2);
        Next();
        EXPECT_EQ(m_view->GetSearchPoint(), 4);
        Back();
        EXPECT_EQ(m_view->GetSearchPoint(), 2);
        EXPECT_FALSE(SaidNoResults());
    }

    CSrchDlg* m_dlg = nullptr;
};

TEST_F(SrchDlgTest, MaxValueFindsTheFirstMaximumEveryTime)
{
    ChooseTab(CSrchDlg::TabMax);
    ChooseMethod(m_dlg->MaxPage()->MethodCombo(), SrchModeMax);
    EXPECT_EQ(m_dlg->MaxPage()->ChannelCombo()->count(), 2);
    EXPECT_TRUE(m_dlg->NextButton()->isEnabled());
    EXPECT_FALSE(m_dlg->BackButton()->isEnabled());
    EXPECT_FALSE(m_dlg->MaxPage()->FilterCombo()->isEnabled());
    Next();
    EXPECT_EQ(m_view->GetSearchPoint(), 4);
    Next();
    EXPECT_EQ(m_view->GetSearchPoint(), 4);
    // Min Value of the same channel: the first minimum.
    ChooseMethod(m_dlg->MaxPage()->MethodCombo(), SrchModeMin);
    Next();
    EXPECT_EQ(m_view->GetSearchPoint(), 0);
    EXPECT_FALSE(SaidNoResults());
    // A hit opens the time-axis cursor window.
    EXPECT_TRUE(m_frame->ToolDlg(ToolDlgCsr)->IsCreated());
}

TEST_F(SrchDlgTest, MaximalValueStepsForwardAndBackFromTheSearchPoint)
{
    ChooseTab(CSrchDlg::TabMax);
    ChooseMethod(m_dlg->MaxPage()->MethodCombo(), SrchModePeak);
    EXPECT_TRUE(m_dlg->BackButton()->isEnabled());
    EXPECT_TRUE(m_dlg->MaxPage()->FilterCombo()->isEnabled());
    Next();
    EXPECT_EQ(m_view->GetSearchPoint(), 2);
    Next();
    EXPECT_EQ(m_view->GetSearchPoint(), 4);
    Next();
    EXPECT_EQ(m_view->GetSearchPoint(), 6);
    Back();
    EXPECT_EQ(m_view->GetSearchPoint(), 4);
    // Reset leaves no search point: Back from the start finds nothing and says so.
    QTest::mouseClick(m_dlg->ResetButton(), Qt::LeftButton);
    Back();
    EXPECT_TRUE(SaidNoResults());
}

TEST_F(SrchDlgTest, LevelUpFiresWhereTheValueRisesAboveTheLevel)
{
    ChooseTab(CSrchDlg::TabLevel);
    CSrchLevelPage* page = m_dlg->LevelPage();
    CColorListCtrl* list = page->List();
    // Two analog rows and the logic rows of the unit.
    ASSERT_GE(list->GetRowCount(), 2);
    EXPECT_FALSE(m_dlg->NextButton()->isEnabled());
    list->setCurrentIndex(list->model()->index(0, 0));
    ChooseMethod(page->MethodCombo(), SrchLevelUp);
    Type(page->LevelEdit(), QStringLiteral("4.5"));
    EXPECT_EQ(list->GetRowText(0, 2), "4.50000000");
    list->SetRowCheck(0, true);
    EXPECT_TRUE(page->GetAnalogCondition(0)->Enabled);
    EXPECT_TRUE(m_dlg->NextButton()->isEnabled());
    EXPECT_TRUE(m_dlg->BackButton()->isEnabled());

    // From no search point: armed at 0 (0 <= 4.5), fires at 2 (5 > 4.5).
    Back();
    EXPECT_TRUE(SaidNoResults());
    StepToTwoFourAndBackToTwo();

    // A malformed level is refused in place; the condition keeps its level.
    Type(page->LevelEdit(), QStringLiteral("4,x"));
    EXPECT_EQ(page->LevelEdit()->text(), "4.5");
    EXPECT_DOUBLE_EQ(page->GetAnalogCondition(0)->Level, 4.5);

    // Closing the window stores the condition line.
    m_dlg->Close();
    EXPECT_EQ(m_profile.GetString("SrchDlg", "AnalogSetting1", ""), "1,0,0,4.500000,0.000000.0.000000");
    EXPECT_EQ(m_profile.GetInt("SrchDlg", "Tab", -1), 2);
}

TEST_F(SrchDlgTest, DateAndTimeJumpsToTheSampleOfTheTime)
{
    ChooseTab(CSrchDlg::TabTime);
    CSrchTimePage* page = m_dlg->TimePage();
    // 1 ms per division of 100 samples: 10 us per sample, trigger at sample 0.
    Type(page->TriggerEdit(2), QStringLiteral("0.00007"));
    EXPECT_EQ(page->TriggerEdit(2)->text(), "0.000070000");
    Next();
    EXPECT_EQ(m_view->GetSearchPoint(), 7);
    // A time after the last sample goes to the last sample.
    Type(page->TriggerEdit(0), QStringLiteral("1"));
    Next();
    EXPECT_EQ(m_view->GetSearchPoint(), static_cast<std::int64_t>(kChannel0.size()) - 1);
    // The seconds field refuses a malformed value and keeps the target.
    Type(page->TriggerEdit(2), QStringLiteral("abc"));
    EXPECT_EQ(page->TriggerEdit(2)->text(), "0.00007");
    EXPECT_EQ(page->TriggerRangeLabel()->text(), "[00:00:00]-[00:00:00.00011]");
    EXPECT_FALSE(SaidNoResults());
}

TEST_F(SrchDlgTest, FullTriggerFieldsAtTheLargestNumberGoPastTheLastSampleNotToTheFirst)
{
    ChooseTab(CSrchDlg::TabTime);
    CSrchTimePage* page = m_dlg->TimePage();
    Type(page->TriggerEdit(2), QStringLiteral("0.00007"));
    Next();
    ASSERT_EQ(m_view->GetSearchPoint(), 7);
    // Seconds a hair below 60 show as "60.000000000", so a full seconds field (and with 59 minutes a full
    // minutes field) stands beside the largest number typed into the next field: "+ 0:2147483647:60" and
    // "+ 2147483647:59:60".
    const struct {
        const char* minutes;
        const char* large;  // typed last, into the field of `field`
        int field;
    } cases[] = {{"0", "2147483647", 1}, {"59", "2147483647", 0}};
    for (const auto& c : cases) {
        Type(page->TriggerEdit(0), QStringLiteral("0"));
        Type(page->TriggerEdit(1), QString::fromLatin1(c.minutes));
        Type(page->TriggerEdit(2), QStringLiteral("59.9999999999"));
        ASSERT_EQ(page->TriggerEdit(2)->text(), "60.000000000");
        Type(page->TriggerEdit(c.field), QString::fromLatin1(c.large));
        Next();
        EXPECT_EQ(m_view->GetSearchPoint(), static_cast<std::int64_t>(kChannel0.size()) - 1) << c.field;
        // Back to the first sample between the cases.
        Type(page->TriggerEdit(0), QStringLiteral("0"));
        Type(page->TriggerEdit(1), QStringLiteral("0"));
        Type(page->TriggerEdit(2), QStringLiteral("0"));
        Next();
        ASSERT_EQ(m_view->GetSearchPoint(), 0);
    }
    EXPECT_FALSE(SaidNoResults());
}

TEST_F(SrchDlgTest, DateFieldsRefuseWhatNoDateHoldsAndShowNoDateFarOff)
{
    ChooseTab(CSrchDlg::TabTime);
    CSrchTimePage* page = m_dlg->TimePage();
    m_dlg->UpdateContents(true);
    ASSERT_EQ(page->DateEdit(0)->text(), "2024");
    const QString seconds = page->DateEdit(5)->text();
    // Seconds past the calendar's span, or that carry the date past the year 9999, and a year past it are
    // refused at once, the target kept.
    for (const char* text : {"1e300", "3e11"}) {
        Type(page->DateEdit(5), QString::fromLatin1(text));
        EXPECT_EQ(page->DateEdit(5)->text().toDouble(), seconds.toDouble()) << text;
        EXPECT_EQ(page->DateEdit(5)->selectedText(), page->DateEdit(5)->text()) << text;
    }
    Type(page->DateEdit(0), QStringLiteral("10000"));
    EXPECT_EQ(page->DateEdit(0)->text(), "2024");
    EXPECT_EQ(page->TriggerEdit(0)->text(), "0");
    EXPECT_EQ(page->TriggerEdit(2)->text(), "0.000000000");
    // 1e11 s on is a date in the year 5193.
    Type(page->DateEdit(5), QStringLiteral("1e11"));
    EXPECT_EQ(page->DateEdit(0)->text(), "5193");
    // A trigger time beyond the calendar has no date; the trigger row still applies.
    Type(page->TriggerEdit(0), QStringLiteral("99999999"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(page->DateEdit(i)->text(), "---") << i;
    Type(page->TriggerEdit(0), QStringLiteral("1"));
    EXPECT_EQ(page->TriggerEdit(0)->text(), "1");
    EXPECT_EQ(page->DateEdit(0)->text(), "2024");
}

TEST_F(SrchDlgTest, WithoutAViewTheWindowClearsAndSearchesNothing)
{
    ChooseTab(CSrchDlg::TabMax);
    m_frame->GetMdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    m_dlg->UpdateContents(true);
    EXPECT_TRUE(m_dlg->IsCleared());
    EXPECT_EQ(m_dlg->CurrentTab(), CSrchDlg::TabTime);
    EXPECT_FALSE(m_dlg->NextButton()->isEnabled());
    EXPECT_FALSE(m_dlg->BackButton()->isEnabled());
    m_dlg->DoSearch(false);
    m_dlg->DoSearch(true);
    EXPECT_FALSE(SaidNoResults());
    // The tab that was current comes back with the next view; closing keeps it.
    m_dlg->Close();
    EXPECT_EQ(m_profile.GetInt("SrchDlg", "Tab", -1), CSrchDlg::TabMax);
}

// The program's decimal symbol a comma, as Qt reads it from LANG, while the C library has no such locale
// and keeps its full stop (a minimal install, a container).
class SrchDlgCommaTest : public SrchDlgTest {
protected:
    void BeforeWindow() override
    {
        m_cNumeric = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, "C");
        m_qtDefault = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_locale.emplace(LocaleFromQt(QLocale()));
        ASSERT_EQ(LocaleDecimalChar(), ',');
    }
    void TearDown() override
    {
        SrchDlgTest::TearDown();
        m_locale.reset();
        QLocale::setDefault(m_qtDefault);
        std::setlocale(LC_NUMERIC, m_cNumeric.c_str());
    }
    // What a refused field says.
    static std::string Tip(const QWidget* field) { return FieldRefusalShown(field).toStdString(); }

    std::string m_cNumeric;
    QLocale m_qtDefault;
    std::optional<ScopedLocale> m_locale;
};

// The pages wrote their own numbers with the C library's full stop and read them back with the comma: every
// field they had not written themselves failed, and the search did nothing without a word.
TEST_F(SrchDlgCommaTest, PagesReadWhatTheyShowAndSayWhyTheyRefuse)
{
    ChooseTab(CSrchDlg::TabTime);
    CSrchTimePage* time = m_dlg->TimePage();
    m_dlg->UpdateContents(true);
    EXPECT_TRUE(time->DateEdit(5)->text().contains(QLatin1Char(','))) << time->DateEdit(5)->text().toStdString();
    Type(time->TriggerEdit(2), QStringLiteral("0,00007"));
    EXPECT_EQ(time->TriggerEdit(2)->text(), "0,000070000");
    Next();
    EXPECT_EQ(m_view->GetSearchPoint(), 7);
    // The other symbol is refused, and the field says why.
    Type(time->TriggerEdit(2), QStringLiteral("0.00003"));
    EXPECT_EQ(time->TriggerEdit(2)->text(), "0,00007");
    EXPECT_EQ(Tip(time->TriggerEdit(2)), "Enter a numeric value.");
    Type(time->DateEdit(1), QStringLiteral("13"));
    EXPECT_EQ(Tip(time->DateEdit(1)), "Enter a numeric value from 1 to 12.");

    ChooseTab(CSrchDlg::TabLevel);
    CSrchLevelPage* level = m_dlg->LevelPage();
    CColorListCtrl* list = level->List();
    list->setCurrentIndex(list->model()->index(0, 0));
    ChooseMethod(level->MethodCombo(), SrchLevelUp);
    EXPECT_EQ(level->FilterCombo()->itemText(3), "0,5");
    Type(level->LevelEdit(), QStringLiteral("4,5"));
    EXPECT_EQ(list->GetRowText(0, 2), "4,50000000");
    list->SetRowCheck(0, true);
    // Back from sample 7 of the time page: the rises above 4.5 at 6 and 4.
    m_log.clear();
    Back();
    EXPECT_EQ(m_view->GetSearchPoint(), 6);
    Back();
    EXPECT_EQ(m_view->GetSearchPoint(), 4);
    EXPECT_FALSE(SaidNoResults());
    Type(level->LevelEdit(), QStringLiteral("4.5"));
    EXPECT_EQ(level->LevelEdit()->text(), "4,5");
    EXPECT_EQ(Tip(level->LevelEdit()), "Enter a numeric value.");

    // The profile keeps its full stop.
    m_dlg->Close();
    EXPECT_EQ(m_profile.GetString("SrchDlg", "AnalogSetting1", ""), "1,0,0,4.500000,0.000000.0.000000");
    EXPECT_EQ(m_profile.GetString("SrchDlg", "TimePos", ""), "0.000070");
}

// The trigger-time range label kept the C library's full stop, and its nine decimals, under the comma that
// the date range label above it uses.
TEST_F(SrchDlgCommaTest, BothRangeLabelsUseTheLocalesSymbol)
{
    ChooseTab(CSrchDlg::TabTime);
    CSrchTimePage* time = m_dlg->TimePage();
    m_dlg->UpdateContents(true);
    // 12 samples of 10 us from the trigger.
    EXPECT_EQ(time->TriggerRangeLabel()->text(), QStringLiteral("[00:00:00]-[00:00:00,00011]"));
    EXPECT_TRUE(time->DateRangeLabel()->text().contains(QLatin1Char(','))) << time->DateRangeLabel()->text().toStdString();
}

// A long recording where a level condition with a long filter holds everywhere: the search runs until it
// is cancelled.
class SrchDlgLongTest : public SrchDlgTest {
protected:
    test::Recording6121 Spec() const override
    {
        test::Recording6121 spec;
        spec.samplesPerDiv = 2000;
        spec.records.assign(40000, {0, 0});
        return spec;
    }
};

TEST_F(SrchDlgLongTest, CancelLeavesTheSearchPointAndNothingCanCloseTheDocumentMeanwhile)
{
    ChooseTab(CSrchDlg::TabLevel);
    CSrchLevelPage* page = m_dlg->LevelPage();
    CColorListCtrl* list = page->List();
    list->setCurrentIndex(list->model()->index(0, 0));
    Type(page->LevelEdit(), QStringLiteral("-1"));
    ChooseMethod(page->FilterCombo(), 9);  // 10 divisions: 20000 samples after each index
    list->SetRowCheck(0, true);
    m_view->SetSearchPoint(5, false, false);

    // The search walks on until the Cancel below has been pressed, however fast it reads.
    std::atomic<bool> cancelled{false};
    m_dlg->SearchBlockHook = [&cancelled](std::uint32_t) {
        while (!cancelled)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    QWidget* modal = nullptr;
    QTimer::singleShot(300, [&] {
        modal = QApplication::activeModalWidget();
        static_cast<QDialog&>(m_dlg->Progress()).reject();  // Cancel
        cancelled = true;
    });
    Next();
    // While the thread read the recording the progress window was application-modal.
    EXPECT_EQ(modal, &m_dlg->Progress());
    EXPECT_TRUE(SaidNoResults());
    EXPECT_EQ(m_view->GetSearchPoint(), 5);
    EXPECT_FALSE(m_dlg->Progress().isVisible());
}

// The program ended from outside while a search runs: the search stops as Cancel stops it, without the
// message that nothing was found, and the program ends once it has stopped.
TEST_F(SrchDlgLongTest, TheEndOfTheProgramStopsTheSearchWithoutAWord)
{
    ChooseTab(CSrchDlg::TabLevel);
    CSrchLevelPage* page = m_dlg->LevelPage();
    CColorListCtrl* list = page->List();
    list->setCurrentIndex(list->model()->index(0, 0));
    Type(page->LevelEdit(), QStringLiteral("-1"));
    ChooseMethod(page->FilterCombo(), 9);
    list->SetRowCheck(0, true);
    m_view->SetSearchPoint(5, false, false);

    std::atomic<bool> ended{false};
    m_dlg->SearchBlockHook = [&ended](std::uint32_t) {
        while (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    QTimer::singleShot(300, [&] {
        m_app->EndWithoutAsking();
        ended = true;
    });
    Next();
    EXPECT_FALSE(SaidNoResults());
    EXPECT_EQ(m_view->GetSearchPoint(), 5);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_frame->isVisible(); }, 10000));
}

// A damaged time base that puts the last sample about 9.5e18 s after the trigger.
class AbsurdTimeBaseTest : public SrchDlgTest {
protected:
    test::Bytes File() const override { return test::MakeFarTimeBase6121(); }
};

TEST_F(AbsurdTimeBaseTest, DateTextsAnswerPromptlyWithNoDate)
{
    // The search page's range labels and fields.
    ChooseTab(CSrchDlg::TabTime);
    CSrchTimePage* page = m_dlg->TimePage();
    m_dlg->UpdateContents(true);
    const QString range = page->DateRangeLabel()->text();
    EXPECT_TRUE(range.startsWith("[2024/5/17 10:20:30]-[")) << range.toStdString();
    EXPECT_TRUE(range.endsWith("-[---]")) << range.toStdString();
    EXPECT_TRUE(page->TriggerRangeLabel()->text().endsWith("-[---]")) << page->TriggerRangeLabel()->text().toStdString();
    const std::int64_t last = test::kFarTimeBaseSamples - 1;

    // The time-axis cursor window in the date notation, cursor A on the last sample.
    m_view->SetTimeNotation(PositionDateTime, true, true);
    m_view->ShowCursor(0, true, true, true, true);
    m_view->SetTimeCursor(0, last, true, true);
    m_frame->ShowCsrDlg(true);
    auto* csr = dynamic_cast<CCsrDlg*>(m_frame->ToolDlg(ToolDlgCsr));
    ASSERT_TRUE(csr);
    csr->UpdateValues();
    EXPECT_TRUE(QString::fromStdString(csr->FieldText(0)).startsWith("---\r\n")) << csr->FieldText(0);
}

// An externally sampled recording of 1000 samples with the trigger at sample 100: the DATE/TIME page asks
// for a point, which its spin steps within the recording.
class SrchDlgPointTest : public SrchDlgTest {
protected:
    test::Recording6121 Spec() const override
    {
        test::Recording6121 spec;
        spec.timePerDiv = "EXT";
        spec.triggerPosition = 100;
        for (int i = 0; i < 1000; ++i)
            spec.records.push_back({static_cast<std::int16_t>(i), 0});
        return spec;
    }
    void Spin(bool up)
    {
        auto* spin = m_dlg->TimePage()->findChild<QWidget*>(QStringLiteral("1140"));
        ASSERT_TRUE(spin);
        QTest::mouseClick(spin->findChild<QToolButton*>(up ? "up" : "down"), Qt::LeftButton);
    }
};

TEST_F(SrchDlgPointTest, PointSpinStepsWithinTheRecordingAndNextGoesThere)
{
    ASSERT_TRUE(m_view->GetDocument()->Header(0).IsExternalSampling());
    ChooseTab(CSrchDlg::TabTime);
    QLineEdit* point = m_dlg->TimePage()->PointEdit();
    ASSERT_TRUE(point->isVisible());
    struct Case {
        const char* text;
        bool up;
        const char* result;
    };
    const Case cases[] = {{"0", true, "1"}, {"899", true, "899"}, {"-100", false, "-100"}, {"5", false, "4"}};
    for (const Case& c : cases) {
        point->setText(QString::fromLatin1(c.text));
        Spin(c.up);
        EXPECT_EQ(point->text().toStdString(), c.result) << c.text;
    }
    point->setText(QStringLiteral("0"));
    Spin(true);
    Next();
    EXPECT_EQ(m_view->GetSearchPoint(), 101);
}

// The search acts on the records its view shows. A recording cut short holds 12 of the 24 records its header
// states; its view shows records 0 to 7 once the display range is narrowed, and a search point at 9 lies
// outside them: it counts as none, as the view shows none. Back then finds nothing, whatever count of
// records the recording has, and Next starts at the first record shown.
class SrchDlgShownRecordsTest : public SrchDlgTest {
protected:
    test::Recording6121 Spec() const override
    {
        test::Recording6121 spec = SrchDlgTest::Spec();
        spec.dataLength = 2 * static_cast<long long>(spec.records.size());
        return spec;
    }
};

TEST_F(SrchDlgShownRecordsTest, ASearchPointOutsideTheRecordsShownCountsAsNone)
{
    const CWaveHeadInfo& head = m_view->GetDocument()->Header(0);
    ASSERT_EQ(head.DataLength, static_cast<std::uint32_t>(kChannel0.size()));
    ChooseTab(CSrchDlg::TabMax);
    ChooseMethod(m_dlg->MaxPage()->MethodCombo(), SrchModePeak);
    for (int i = 0; i < 4; ++i)
        Next();
    ASSERT_EQ(m_view->GetSearchPoint(), 9);
    m_view->SetDisplayRange(0, 7, true, true);
    ASSERT_EQ(m_view->GetRecordRange().last, 7);
    m_log.clear();

    Back();
    EXPECT_TRUE(SaidNoResults());
    EXPECT_EQ(m_view->GetSearchPoint(), 9);
    StepToTwoFourAndBackToTwo();
}

}  // namespace
}  // namespace quon
