// Times before the trigger as the program shows them: a recording triggered at 10:30:00 whose first sample
// lies a fifth of a second before it reads 10:29:59.8 in the logging window and on the search window's
// date and time page, and the page takes that time back as typed.
#include "app/app_wave_child_frame.h"
#include "common/locale.h"
#include "frame_fixture.h"
#include "support/app_fixture.h"
#include "support/recording_builder.h"
#include "tools/srch_dlg.h"
#include "tools/srch_pages.h"
#include "views/logging/logging_child_frame.h"
#include "views/logging/logging_list_ctrl.h"
#include "views/logging/logging_view.h"
#include "views/wave/wave_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quon::test {
namespace {

class TimesBeforeTriggerTest : public AppTest {
protected:
    // Ten records of 0.1 s, the trigger at 10:30:00 of 15 January 2024 on the third: the first record is
    // at 10:29:59.8.
    void StartOnRecording()
    {
        Recording6121 spec;
        spec.samplesPerDiv = 100;
        spec.timePerDiv = "10s";
        spec.triggerDate = "24-01-15";
        spec.triggerTime = "10:30:00.00";
        spec.binaryTrigger = {24, 1, 15, 10, 30, 0};
        spec.binaryStart = {24, 1, 15, 10, 29, 59};
        spec.triggerPosition = 2;
        for (int r = 0; r < 10; ++r) {
            spec.records.push_back({static_cast<std::int16_t>(r), static_cast<std::int16_t>(-r)});
            spec.logic.push_back(0);
        }
        const std::string path = Path("T0001.MEM");
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        ASSERT_TRUE(Start({path}));
        // The program takes the user's regional settings as it starts; the test's are fixed from here on.
        locale_.emplace(MakeLocale('.', "HH:mm:ss", "yyyy/MM/dd"));
        frame->show();
        auto* child = dynamic_cast<CAppWaveChildFrame*>(frame->GetMdiArea()->currentSubWindow());
        ASSERT_TRUE(child);
        CWaveView* view = child->GetPaneView(0);
        ASSERT_TRUE(view);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    }
    void Pick(const QString& path) { ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), path)) << path.toStdString(); }
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::optional<ScopedLocale> locale_;
};

TEST_F(TimesBeforeTriggerTest, LoggingRowsBeforeAWholeMinuteBorrowIt)
{
    ASSERT_NO_FATAL_FAILURE(StartOnRecording());
    ASSERT_NO_FATAL_FAILURE(Pick("&View/&Logging View"));
    auto* logging = qobject_cast<CLoggingChildFrame*>(frame->GetMdiArea()->currentSubWindow());
    ASSERT_TRUE(logging);
    CLoggingListCtrl* list = logging->View()->List();
    ASSERT_TRUE(list);
    const char* const times[] = {"2024/01/15 10:29:59.8", "2024/01/15 10:29:59.9", "2024/01/15 10:30:00",
                                 "2024/01/15 10:30:00.1"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(list->RowTexts(row).at(0), times[row]) << "row " << row;
}

TEST_F(TimesBeforeTriggerTest, DatePageShowsAndTakesATimeBeforeAWholeMinute)
{
    ASSERT_NO_FATAL_FAILURE(StartOnRecording());
    ASSERT_NO_FATAL_FAILURE(Pick("&View/S&earch"));
    auto* dlg = dynamic_cast<CSrchDlg*>(frame->ToolDlg(ToolDlgSrch));
    ASSERT_TRUE(dlg && dlg->isVisible());
    QTabBar* tabs = dlg->TabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(CSrchDlg::TabTime).center());
    ASSERT_EQ(tabs->currentIndex(), CSrchDlg::TabTime);
    CSrchTimePage* page = dlg->TimePage();
    EXPECT_EQ(page->DateRangeLabel()->text().toStdString(), "[2024/1/15 10:29:59.8]-[2024/1/15 10:30:00.7]");
    EXPECT_EQ(page->TriggerRangeLabel()->text().toStdString(), "[-00:00:00.2]-[00:00:00.7]");

    // A fifth of a second before the trigger, typed as a trigger time, shows as that date and time.
    page->SignCombo()->setCurrentIndex(1);
    TypeInto(page->TriggerEdit(2), QStringLiteral("0.2"));
    const char* const date[] = {"2024", "1", "15", "10", "29", "59.800000000"};
    for (int field = 0; field < 6; ++field)
        EXPECT_EQ(page->DateEdit(field)->text().toStdString(), date[field]) << "field " << field;

    // That date and time typed back is a fifth of a second before the trigger.
    TypeInto(page->TriggerEdit(2), QStringLiteral("5"));
    ASSERT_EQ(page->DateEdit(5)->text().toStdString(), "55.000000000");
    TypeInto(page->DateEdit(4), QStringLiteral("29"));
    TypeInto(page->DateEdit(5), QStringLiteral("59.8"));
    EXPECT_EQ(page->SignCombo()->currentIndex(), 1);
    EXPECT_EQ(page->TriggerEdit(0)->text().toStdString(), "0");
    EXPECT_EQ(page->TriggerEdit(1)->text().toStdString(), "0");
    EXPECT_EQ(page->TriggerEdit(2)->text().toStdString(), "0.200000000");
}

}  // namespace
}  // namespace quon::test
