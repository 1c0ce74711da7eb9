// "Select CH": rows in three blocks from a recording's channels, checks from and back into the caller's
// flag arrays only on OK.
#include "document/quon_doc.h"
#include "settings/ch_select_dlg.h"
#include "support/recording_builder.h"

#include <QListWidget>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <array>

namespace quon::test {
namespace {

// The least a document needs from its host: a sink for messages, so that opening a recording
// involves no user interface.
class Host final : public IDocumentHost {
public:
    IMessageSink& Messages() override { return messages; }
    NullMessageSink messages;
};

class ChSelectDlgTest : public ::testing::Test {
protected:
    // Analog channels 0 and 3, logic unit 0 with bits 0 and 2 shown, and pulse channel 1.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        Recording6121 spec;
        spec.channels = {0, 3};
        // Channel numbers count from 0, so channel 3 needs a count of four although only two
        // channels are recorded.
        spec.channelCount = 4;
        spec.records = {{1, 2}, {3, 4}};
        spec.logic = {0, 0};
        const std::string path = dir_.filePath("S0001.MEM").toStdString();
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        ASSERT_TRUE(doc_.OnOpenDocument(path));
        CWaveHeadInfo& head = doc_.Header(0);
        // The pulse and logic marks are set in the header after the file is opened, because
        // opening is what fills the header.
        head.PulseCh[1].Saved = 1;
        for (int bit = 0; bit < 4; ++bit)
            head.Logic(0)->LogicCh[static_cast<std::size_t>(bit)].DisplayOn = bit % 2 == 0 ? 1 : 0;
        // All flags start at 1, so every row begins checked and a single cleared flag stands out.
        analog_.fill(1);
        pulse_.fill(1);
        logic_.fill(1);
    }

    // Clicks the real button, so the dialog closes by the same path as for a user. Show the dialog
    // first.
    void Press(CChSelectDlg& dialog, QDialogButtonBox::StandardButton which)
    {
        auto* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->button(which), Qt::LeftButton);
    }

    QTemporaryDir dir_;
    Host host_;
    // Declared after the host it is constructed with, and so destroyed before it.
    CQuonDoc doc_{host_};
    std::array<std::uint8_t, 272> analog_{};
    std::array<std::uint8_t, 16> pulse_{};
    std::array<std::uint8_t, 128> logic_{};
};

TEST_F(ChSelectDlgTest, RowsInBlocksAndOkWritesOnlyTheChangedFlag)
{
    CChSelectDlg dialog;
    ASSERT_EQ(dialog.SetData(&doc_, analog_.data(), pulse_.data(), logic_.data()), 1);
    QListWidget* list = dialog.List();
    // Two analog rows, one pulse row and two logic rows. Pulse rows therefore start at 2 and logic
    // rows at 3.
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(dialog.FirstPulseRow(), 2);
    EXPECT_EQ(dialog.FirstLogicRow(), 3);
    // Each row keeps the index of its flag, not its position: analog 0 and 3, pulse 1, then logic
    // bits 0 and 2.
    const int indexes[] = {0, 3, 1, 0, 2};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(list->item(row)->data(Qt::UserRole).toInt(), indexes[row]) << row;
        EXPECT_EQ(list->item(row)->checkState(), Qt::Checked) << row;
    }
    EXPECT_EQ(list->item(0)->text().toStdString(), doc_.Header(0).GetAnalogChannelName(0, 0, 0));

    dialog.show();
    // Row 1 is analog channel 3, so after OK only analog_[3] may be 0; analog_[1] has no row and
    // must keep its value.
    list->item(1)->setCheckState(Qt::Unchecked);
    Press(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (int i = 0; i < 272; ++i)
        EXPECT_EQ(analog_[static_cast<std::size_t>(i)], i == 3 ? 0 : 1) << i;
    for (auto f : pulse_)
        EXPECT_EQ(f, 1);
    for (auto f : logic_)
        EXPECT_EQ(f, 1);
}

TEST_F(ChSelectDlgTest, CancelLeavesEveryArray)
{
    // These two flags belong to the first row and the last one, row 4, which must therefore open
    // unchecked.
    analog_[0] = 0;
    logic_[2] = 0;
    const auto a = analog_;
    const auto p = pulse_;
    const auto l = logic_;
    CChSelectDlg dialog;
    ASSERT_EQ(dialog.SetData(&doc_, analog_.data(), pulse_.data(), logic_.data()), 1);
    EXPECT_EQ(dialog.List()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.List()->item(4)->checkState(), Qt::Unchecked);
    dialog.show();
    // Every row is checked, so the two cleared flags would turn to 1 if Cancel wrote anything
    // back.
    for (int row = 0; row < dialog.List()->count(); ++row)
        dialog.List()->item(row)->setCheckState(Qt::Checked);
    Press(dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(analog_, a);
    EXPECT_EQ(pulse_, p);
    EXPECT_EQ(logic_, l);
}

TEST_F(ChSelectDlgTest, MissingArrayKeepsNothing)
{
    CChSelectDlg dialog;
    // One missing array, or a missing document, is enough for SetData to return 0 and leave the
    // list without rows.
    EXPECT_EQ(dialog.SetData(&doc_, analog_.data(), nullptr, logic_.data()), 0);
    EXPECT_EQ(dialog.SetData(nullptr, analog_.data(), pulse_.data(), logic_.data()), 0);
    EXPECT_EQ(dialog.List()->count(), 0);
}

TEST_F(ChSelectDlgTest, WithoutPulseChannelsTheLogicBlockFollowsTheAnalogOne)
{
    doc_.Header(0).PulseCh[1].Saved = 0;
    CChSelectDlg dialog;
    ASSERT_EQ(dialog.SetData(&doc_, analog_.data(), pulse_.data(), logic_.data()), 1);
    // An empty pulse block still has a start: both blocks begin at row 2, right after the two
    // analog rows.
    EXPECT_EQ(dialog.FirstPulseRow(), 2);
    EXPECT_EQ(dialog.FirstLogicRow(), 2);
}

}  // namespace
}  // namespace quon::test
