// The save dialog with conversion options and the batch conversion dialog, driven as a user would.
#include "app/core/convert_options.h"
#include "app/wave_batch_convert_dlg.h"
#include "app/wave_file_save_dlg.h"
#include "platform/int_spin_edit.h"
#include "resources/string_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quon::test {
namespace {

// Stands in for the message box: it keeps each text and answers Ok at once, so no test waits for a
// user. The size of texts tells how many complaints an action caused.
class CountingMessages final : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
    {
        texts.push_back(text);
        return MsgAnswer::Ok;
    }
    std::vector<std::string> texts;
};

// Both ends belong to the range: the tests below take 10000 silently and refuse 0 and 10001.
const std::string kRangeMessage = "Enter any value from 1 to 10000 for thinout count.";

// A request over two analog channels (one of them not in the file) and one logic channel.
CsvConvertInfo Request(std::int32_t first, std::int32_t last, std::int32_t points)
{
    // The length can be given in two ways. With -1 and -1 as the range the expected counts come
    // from points; with 100 and 199 they come from the span, both ends included, so 100 samples
    // even though points is 0.
    CsvConvertInfo info;
    info.RangeFirst = first;
    info.RangeLast = last;
    info.PointCount = points;
    info.ThinOut = 1;
    // The second number decides whether the channel is listed and the third is its selection.
    // Slots left at their defaults, such as logic 0 to 4, must not be listed either.
    info.AnalogSelection[0] = {0, 1, 1, "CH1"};
    info.AnalogSelection[1] = {0, 0, 1, "CH2"};  // not available: not listed, keeps its selection
    info.AnalogSelection[2] = {0, 1, 0, "CH3"};
    info.LogicSelection[5] = {0, 1, 1, "L1-2"};
    return info;
}

class SaveDlgTest : public ::testing::Test {
protected:
    // Filter, folder and Info are set before Start, because the tests read the widgets as soon as
    // this returns. A second call in one test replaces the dialog, but messages_ keeps what it has
    // collected.
    void Make(const CsvConvertInfo& info, bool binaryOffered = false, int filterIndex = 1)
    {
        dlg_ = std::make_unique<CWaveFileSaveDlg>(messages_, nullptr);
        dlg_->SetFilter(LoadString(binaryOffered ? IDS_CSV_BINARY_FILTER : IDS_CSV_FILTER));
        dlg_->SetFilterIndex(filterIndex);
        dlg_->SetInitialDir(dir_.path().toStdString());
        dlg_->Info = info;
        dlg_->Start();
    }
    // Selecting all first makes the first key replace the old text. Each key is a change of its
    // own: "10001" passes through 1, 10, 100 and 1000, all in range, and leaves the range only at
    // the last key.
    void Type(const QString& text)
    {
        QLineEdit* edit = dlg_->ThinOutLineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    QString Count() const { return dlg_->CountLabel()->text(); }
    // The index counts from 1, as file dialog filters do, while nameFilters counts from 0.
    // selectNameFilter does not emit filterSelected, which Qt keeps for a user's choice, so the
    // signal is sent by hand.
    void ChooseType(int index)
    {
        dlg_->selectNameFilter(dlg_->nameFilters()[index - 1]);
        emit dlg_->filterSelected(dlg_->selectedNameFilter());
    }

    // Members are destroyed in reverse order, so the dialog goes first, while the message sink it
    // was given and the folder still exist. Keep dlg_ last.
    QTemporaryDir dir_;
    CountingMessages messages_;
    std::unique_ptr<CWaveFileSaveDlg> dlg_;
};

TEST_F(SaveDlgTest, CountFollowsTheIntervalTyped)
{
    Make(Request(-1, -1, 10000));
    EXPECT_EQ(Count(), "Saved data num. : 10000 ");
    Type("3");
    // The count rounds up because the first sample is kept: every third of 10000 means samples 0,
    // 3, ... 9999, which is 3334. An interval of 10000 still leaves sample 0.
    EXPECT_EQ(Count(), "Saved data num. : 3334 ");
    Type("10000");
    EXPECT_EQ(Count(), "Saved data num. : 1 ");
    EXPECT_TRUE(messages_.texts.empty());

    Make(Request(100, 199, 0));
    Type("7");
    // The span 100 to 199 holds 100 samples; taking 0, 7, ... 98 of them gives 15.
    EXPECT_EQ(Count(), "Saved data num. : 15 ");
}

TEST_F(SaveDlgTest, IntervalOutOfRangeToldOncePerChangeAndCountKept)
{
    Make(Request(-1, -1, 10000));
    Type("3");
    ASSERT_EQ(Count(), "Saved data num. : 3334 ");
    Type("0");
    EXPECT_EQ(messages_.texts, std::vector<std::string>{kRangeMessage});
    EXPECT_EQ(Count(), "Saved data num. : 3334 ");
    // The value is still 0, but the text has changed, so a second message is due. The label goes
    // on showing the count of the last valid interval, 3.
    QTest::keyClick(dlg_->ThinOutLineEdit(), Qt::Key_0);  // "00"
    EXPECT_EQ(messages_.texts.size(), 2u);
    EXPECT_EQ(Count(), "Saved data num. : 3334 ");
}

TEST_F(SaveDlgTest, BinaryTypeDisablesEveryOptionAndCountsTheSpan)
{
    Make(Request(100, 199, 0), true);
    Type("7");
    // The fourth type is the binary one. The interval of 7 no longer applies, so the count is the
    // whole span, 199 - 100 + 1 = 100.
    ChooseType(4);
    EXPECT_EQ(Count(), "Saved data num. : 100 ");
    EXPECT_EQ(dlg_->defaultSuffix(), "$_$");
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from the differing widget pointers.
    for (QWidget* w : {static_cast<QWidget*>(dlg_->ThinOutEdit()), static_cast<QWidget*>(dlg_->TimeNotationList()),
                       static_cast<QWidget*>(dlg_->Tabs()), static_cast<QWidget*>(dlg_->AnalogList()),
                       static_cast<QWidget*>(dlg_->LogicList()), static_cast<QWidget*>(dlg_->OpenAfterBox())})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // Going back to a text type must bring back the interval typed earlier, hence 15 again and not
    // 100.
    ChooseType(2);
    EXPECT_TRUE(dlg_->ThinOutEdit()->isEnabled());
    EXPECT_TRUE(dlg_->AnalogList()->isEnabled());
    EXPECT_EQ(Count(), "Saved data num. : 15 ");
    EXPECT_EQ(dlg_->defaultSuffix(), "txt");
}

TEST_F(SaveDlgTest, ListsAvailableChannelsAndReadsTheirChecksBackEvenOnCancel)
{
    Make(Request(-1, -1, 100));
    QListWidget* analog = dlg_->AnalogList();
    ASSERT_EQ(analog->count(), 2);
    EXPECT_EQ(analog->item(0)->text(), "CH1");
    EXPECT_EQ(analog->item(1)->text(), "CH3");
    EXPECT_EQ(analog->item(0)->checkState(), Qt::Checked);
    ASSERT_EQ(dlg_->LogicList()->count(), 1);
    EXPECT_EQ(dlg_->Tabs()->tabText(0), "Analog");
    EXPECT_EQ(dlg_->Tabs()->tabText(1), "Logic");

    analog->item(0)->setCheckState(Qt::Unchecked);
    // Row and channel index differ here: CH2 is not listed, so row 1 is CH3 and its check has to
    // land in AnalogSelection[2]. Writing back by row number would change the wrong channel.
    analog->item(1)->setCheckState(Qt::Checked);
    dlg_->TimeNotationList()->setCurrentIndex(3);
    dlg_->OpenAfterBox()->setChecked(true);
    Type("5");
    // Rejecting must still copy the widgets into Info and OpenAfterConversion; only the result
    // tells the caller that the user cancelled.
    dlg_->done(QDialog::Rejected);
    EXPECT_EQ(dlg_->result(), QDialog::Rejected);
    const CsvConvertInfo& info = dlg_->Info;
    EXPECT_EQ(info.AnalogSelection[0].Selected, 0);
    EXPECT_EQ(info.AnalogSelection[1].Selected, 1);  // unlisted: as it was
    EXPECT_EQ(info.AnalogSelection[2].Selected, 1);
    EXPECT_EQ(info.LogicSelection[5].Selected, 1);
    EXPECT_EQ(info.TimeNotation, 3);
    EXPECT_EQ(info.ThinOut, 5u);
    EXPECT_EQ(dlg_->OpenAfterConversion, 1);
}

TEST_F(SaveDlgTest, LogicOnlyRecordingShowsAnEmptyAnalogTab)
{
    CsvConvertInfo info;
    info.PointCount = 10;
    info.LogicSelection[0] = {0, 1, 1, "L1-1"};
    Make(info);
    EXPECT_EQ(dlg_->AnalogList()->count(), 0);
    // The analog tab stays in front even with nothing to list, so the tab positions do not depend
    // on the recording.
    EXPECT_EQ(dlg_->Tabs()->currentIndex(), 0);
    EXPECT_EQ(dlg_->LogicList()->count(), 1);
}

TEST_F(SaveDlgTest, OkWithIntervalOutOfRangeBecomesCancel)
{
    Make(Request(-1, -1, 100));
    dlg_->selectFile(dir_.filePath("out.csv"));
    Type("10001");
    // Typing the last digit has already produced a message. Clearing it leaves only the one that
    // done shows.
    messages_.texts.clear();
    dlg_->done(QDialog::Accepted);
    // The dialog does not stay open for a correction: Accepted is turned into Rejected. The same
    // dialog then accepts 2 and fills in OutputPath.
    EXPECT_EQ(dlg_->result(), QDialog::Rejected);
    EXPECT_EQ(messages_.texts, std::vector<std::string>{kRangeMessage});

    Type("2");
    dlg_->done(QDialog::Accepted);
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
    EXPECT_EQ(dlg_->Info.OutputPath, dir_.filePath("out.csv").toStdString());
}

TEST_F(SaveDlgTest, OptionsLieBesideTheFileList)
{
    Make(Request(-1, -1, 10000));
    // At least 900 by 500, so that the file list and the options both have room; a larger size
    // hint wins.
    dlg_->resize(dlg_->sizeHint().expandedTo(QSize(900, 500)));
    dlg_->show();
    // Positions and visibility are only meaningful once the window is really on screen, so the
    // test stops here if it never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
    const QImage image = dlg_->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Kept beside the test program for a person to look at.
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath("save_dialog.png")));

    // The file list is the list or the detail view, whichever the dialog shows.
    QWidget* fileList = nullptr;
    // These are the object names QFileDialog gives its own two views. Both exist at once, so
    // visibility decides which one to measure.
    for (const char* name : {"listView", "treeView"}) {
        auto* view = dlg_->findChild<QAbstractItemView*>(QLatin1String(name));
        if (view && view->isVisible())
            fileList = view;
    }
    ASSERT_NE(fileList, nullptr);
    const QRect listRect(fileList->mapTo(dlg_.get(), QPoint(0, 0)), fileList->size());
    const QRect dialogRect = dlg_->rect();
    const QList<QWidget*> options = {dlg_->ThinOutEdit(), dlg_->CountLabel(), dlg_->TimeNotationList(),
                                     dlg_->Tabs(), dlg_->OpenAfterBox()};
    for (QWidget* w : options) {
        // The widgets have different parents, so each rectangle is mapped to dialog coordinates
        // before it is compared.
        const QRect r(w->mapTo(dlg_.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
        EXPECT_TRUE(dialogRect.contains(r)) << w->metaObject()->className();
        EXPECT_FALSE(r.intersects(listRect)) << w->metaObject()->className();
        // QRect::right is the last column inside the rectangle, left + width - 1, so this check
        // alone would allow one shared column; the intersects check covers that case.
        EXPECT_GE(r.left(), listRect.right()) << w->metaObject()->className();
    }
    dlg_->hide();
}

// ---- Batch ----

TEST(BatchDlgTest, StartsFromTheSettingsAndKeepsTheLastChoices)
{
    CountingMessages messages;
    CWaveBatchConvertDlg dlg(messages, nullptr);
    // The list has three rows, so 3 itself is not one of them; BatchFormat has to turn it into the
    // comma-separated entry.
    dlg.OutputFormat = BatchFormat(3);
    dlg.ThinOut = 4;
    dlg.OutputFolder = "/tmp/out";
    dlg.TimeNotation = 2;
    dlg.Start();
    EXPECT_EQ(dlg.FormatList()->currentText(), "CSV(Comma separated)");
    EXPECT_EQ(dlg.FormatList()->count(), 3);
    EXPECT_EQ(dlg.TimeNotationList()->currentText(), "Trigger time");
    EXPECT_EQ(dlg.ThinOutEdit()->text(), "4");
    EXPECT_EQ(dlg.FolderEdit()->text(), "/tmp/out");

    dlg.FormatList()->setCurrentIndex(2);
    dlg.done(QDialog::Rejected);
    EXPECT_EQ(dlg.OutputFormat, 2);  // the caller ignores it after Cancel
}

// The options sit under the file-name and type rows and line up with them: labels with the file-name
// label, fields with the file-name edit (folder and format as wide as it), Browse with the OK button.
TEST(BatchDlgTest, OptionsLineUpUnderTheFileNameRow)
{
    CountingMessages messages;
    CWaveBatchConvertDlg dlg(messages, nullptr);
    QTemporaryDir dir;
    dlg.SetInitialDir(dir.path().toStdString());
    dlg.Start();
    dlg.resize(dlg.sizeHint().expandedTo(QSize(800, 500)));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QImage image = dlg.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath("batch_dialog.png")));

    const auto rect = [&](const QWidget* w) { return QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size()); };
    // Finds the dialog's own widgets by the object names Qt gives them; a name that is not found
    // yields null and is caught by the assertion below.
    const auto child = [&](const char* name) { return dlg.findChild<QWidget*>(QLatin1String(name)); };
    QWidget* nameLabel = child("fileNameLabel");
    QWidget* nameEdit = child("fileNameEdit");
    QWidget* typeCombo = child("fileTypeCombo");
    QPushButton* ok = nullptr;
    // The accept button is recognised by its caption, so a change of that text has to be made here
    // too.
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->text() == "Convert")
            ok = b;
    ASSERT_TRUE(nameLabel && nameEdit && typeCombo && ok);
    const QRect okRect = rect(ok);
    const QRect editRect = rect(nameEdit);
    const int below = rect(typeCombo).bottom();

    // Despite its name this holds the fields. Each field's label is found through QLabel::buddy,
    // so a label without a buddy fails the test.
    const QList<QWidget*> labels = {dlg.ThinOutEdit(), dlg.FolderEdit(), dlg.FormatList(), dlg.TimeNotationList()};
    for (QWidget* field : labels) {
        SCOPED_TRACE(field->metaObject()->className());
        QWidget* label = nullptr;
        for (QLabel* l : dlg.findChildren<QLabel*>())
            if (l->buddy() == field)
                label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(rect(label).left(), rect(nameLabel).left());
        EXPECT_EQ(rect(field).left(), editRect.left());
        EXPECT_GT(rect(field).top(), below);
        EXPECT_TRUE(dlg.rect().contains(rect(field)));
    }
    // Only these two must be as wide as the name edit; the interval and time notation fields may
    // have any width.
    for (QWidget* wide : {static_cast<QWidget*>(dlg.FolderEdit()), static_cast<QWidget*>(dlg.FormatList())})
        EXPECT_EQ(rect(wide).width(), editRect.width());
    const QRect browse = rect(dlg.BrowseButton());
    EXPECT_EQ(browse.left(), okRect.left());
    EXPECT_EQ(browse.width(), okRect.width());
    EXPECT_EQ(browse.height(), okRect.height());
    EXPECT_GT(browse.top(), below);
    dlg.hide();
}

TEST(BatchDlgTest, BrowseTakesThePickedFolderAndCancelKeepsTheOld)
{
    CountingMessages messages;
    CWaveBatchConvertDlg dlg(messages, nullptr);
    dlg.OutputFolder = "/old";
    dlg.Start();
    std::string asked;
    std::string answer = "/new";
    // Replaces the folder picker, so no second dialog opens. Capturing answer by reference lets
    // the test change the reply between clicks.
    dlg.browseForFolder = [&](QWidget*, const std::string& title, const std::string& initial) {
        // Joining title and start folder lets one comparison check both.
        asked = title + "|" + initial;
        return answer;
    };
    QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(asked, "Please select the output folder.|/old");
    EXPECT_EQ(dlg.FolderEdit()->text(), "/new");
    // An emptied answer plays the cancelled picker; the edit must keep "/new" from the first
    // click.
    answer.clear();
    QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.FolderEdit()->text(), "/new");
}

TEST(BatchDlgTest, IntervalCheckedAtOk)
{
    struct Case {
        const char* text;
        int result;
    };
    for (const Case c : {Case{"10000", QDialog::Accepted}, Case{"10001", QDialog::Rejected}, Case{"0", QDialog::Rejected}}) {
        // A new sink and dialog for each case, so the message count starts at zero.
        CountingMessages messages;
        CWaveBatchConvertDlg dlg(messages, nullptr);
        dlg.Start();
        // setText puts the whole text in as one change, without going through the digits one by
        // one.
        dlg.ThinOutEdit()->findChild<QLineEdit*>()->setText(c.text);
        dlg.done(QDialog::Accepted);
        EXPECT_EQ(dlg.result(), c.result) << c.text;
        // A bad interval gives one message over both the change and done. The save dialog differs:
        // it complains at the change and again at done.
        EXPECT_EQ(messages.texts.size(), c.result == QDialog::Accepted ? 0u : 1u) << c.text;
    }
}

}  // namespace
}  // namespace quon::test
