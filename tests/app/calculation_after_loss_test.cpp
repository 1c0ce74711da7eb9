// The "Parameter Calculation" window after the recording it calculated is lost under the program (its file
// replaced by another) while another recording stays open: once the user has answered the box, the window
// lists nothing of the lost one (no row, no value, no range line), also with the other recording's window
// at the front, where a run lists that recording's own.
#include "app/main_frame.h"
#include "document/quon_doc.h"
#include "platform/color_list_ctrl.h"
#include "platform/message_box_sink.h"
#include "support/app_fixture.h"
#include "support/lost_recording.h"
#include "support/message_box_answers.h"
#include "support/recording_builder.h"
#include "tools/calc_dlg.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quon::test::calculation_after_loss_tests {

Bytes SmallRecording(std::int16_t level)
{
    Recording6121 spec;
    spec.ranges = {"1V", "1V"};
    for (int r = 0; r < 3000; ++r) {
        spec.records.push_back({static_cast<std::int16_t>(level + r % 50), static_cast<std::int16_t>(-r % 70)});
        spec.logic.push_back(static_cast<std::uint8_t>(r & 0x30));
    }
    return Make6121(spec).Build();
}

class CalculationAfterLossTest : public AppTest {
protected:

    MessageBoxSink boxes;
    MessageBoxAnswers answers;
};

TEST_F(CalculationAfterLossTest, TheLostRecordingsResultsAndRangeLineGoWithIt)
{
    const std::string lostPath = Path("A.MEM");
    const std::string keptPath = Path("B.MEM");
    ASSERT_TRUE(WriteFile(lostPath, SmallRecording(1000)));
    ASSERT_TRUE(WriteFile(keptPath, SmallRecording(-500)));
    ASSERT_TRUE(Start({keptPath}, [this](AppParts& parts) { parts.messages = &boxes; }));
    frame->show();
    app->Settings().FrameType = FrameWave;
    ASSERT_TRUE(app->OpenDocumentFile(lostPath));
    ASSERT_TRUE(WindowOf(lostPath) && WindowOf(keptPath));
    ASSERT_EQ(frame->GetMdiArea()->currentSubWindow(), WindowOf(lostPath));
    const CQuonDoc* lost = DocumentOfWindow(WindowOf(lostPath))->GetQuonDoc();
    ASSERT_TRUE(lost);

    // Ctrl+M, All, Calc.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_M, Qt::ControlModifier);
    auto* calc = dynamic_cast<CCalcDlg*>(frame->ToolDlg(ToolDlgCalc));
    ASSERT_TRUE(calc && calc->IsCreated());
    QTest::mouseClick(calc->RangeRadio(CCalcDlg::RangeAll), Qt::LeftButton);
    QTest::mouseClick(calc->CalcButton(), Qt::LeftButton);
    ASSERT_GT(calc->List()->GetRowCount(), 0);
    ASSERT_TRUE(calc->RangeLabel()->text().contains(QStringLiteral("A.MEM"))) << calc->RangeLabel()->text().toStdString();

    ASSERT_TRUE(ChangeRecording(ChangedBy::RenamedOver, lostPath, lost->GetDataOffset(0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !WindowOf(lostPath) && !MessageBoxAnswers::BoxOpen(); }, 10000));
    EXPECT_EQ(answers.texts, std::vector<std::string>{std::string(kRecordingLostText) + "\n\n" + lostPath});
    EXPECT_EQ(answers.deaf, std::vector<std::string>{});
    ASSERT_TRUE(WindowOf(keptPath));

    ASSERT_TRUE(calc->IsCreated());
    const auto showsNothingOfA = [calc] {
        EXPECT_EQ(calc->List()->GetRowCount(), 0);
        EXPECT_FALSE(calc->RangeLabel()->text().contains(QStringLiteral("A.MEM"))) << calc->RangeLabel()->text().toStdString();
    };
    showsNothingOfA();
    // The other recording's window at the front, as a click on it brings it.
    frame->GetMdiArea()->setActiveSubWindow(WindowOf(keptPath));
    QCoreApplication::processEvents();
    showsNothingOfA();
    // A run on the recording that stays lists its own.
    QTest::mouseClick(calc->CalcButton(), Qt::LeftButton);
    EXPECT_GT(calc->List()->GetRowCount(), 0);
    EXPECT_TRUE(calc->RangeLabel()->text().contains(QStringLiteral("B.MEM"))) << calc->RangeLabel()->text().toStdString();
}

}  // namespace quon::test::calculation_after_loss_tests
