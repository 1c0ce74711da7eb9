/*
 * Checks the dialog that offers the samples found in a program folder's WAVE folder, matched by
 * exact name and size. Each test sets up a temporary program folder before it constructs the
 * dialog, because the rows are then used with no call to rescan. Covered are the listed rows,
 * accepting by double click or OK, and the path handed back.
 */
#include "platform/sample_file_dlg.h"

#include "platform/list_ctrl_ex.h"
#include "support/double_click.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace quon {
namespace {

// A program folder with a "WAVE" folder of sparse files of the given sizes.
struct ProgramFolder {
    QTemporaryDir dir;
    // Initialised from dir, so dir must stay declared before it. The trailing slash is needed
    // because "WAVE/" is appended directly.
    std::string path = dir.path().toStdString() + "/";

    void Make(const std::string& name, long long size)
    {
        // Only this creates the WAVE folder, so a case without files runs with none at all.
        QDir(dir.path()).mkpath("WAVE");
        const std::string file = path + "WAVE/" + name;
        const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // Sets the length without writing any data, which keeps even the 80007680-byte sample
        // quick to make.
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
};

std::vector<std::vector<QString>> Rows(const CListCtrlEx& list)
{
    std::vector<std::vector<QString>> rows;
    for (int r = 0; r < list.topLevelItemCount(); ++r)
        rows.push_back({list.GetItemText(r, 0), list.GetItemText(r, 1), list.GetItemText(r, 2)});
    return rows;
}

TEST(SampleFileDlg, ListsOnlyTheSamplesOfTheExactNameAndSize)
{
    using Files = std::vector<std::pair<std::string, long long>>;
    using Table = std::vector<std::vector<QString>>;
    struct Case {
        const char* what;
        Files files;
        Table rows;
    };
    // The altered SAMPLE1.MEM has 9475 bytes, one short of the 9476 that gets listed, so it is
    // left out and SAMPLE3.REC becomes No. 1: the number counts rows, not samples. The six files
    // are made in reverse to show that row order does not follow creation order.
    const Case cases[] = {
        {"one sample and an altered one",
         {{"SAMPLE3.REC", 857185}, {"SAMPLE1.MEM", 9475}},
         {{"1", "SAMPLE3.REC", "6114 Recorder function data"}}},
        {"all six",
         {{"SAMPLE6.MEM", 80007680}, {"SAMPLE5.MEM", 708228}, {"SAMPLE4.MEM", 168448},
          {"SAMPLE3.REC", 857185}, {"SAMPLE2.MEM", 107178}, {"SAMPLE1.MEM", 9476}},
         {{"1", "SAMPLE1.MEM", "6109 Memory function data"},
          {"2", "SAMPLE2.MEM", "6112-01 Memory function data"},
          {"3", "SAMPLE3.REC", "6114 Recorder function data"},
          {"4", "SAMPLE4.MEM", "6118 The data for XY Composition"},
          {"5", "SAMPLE5.MEM", "6111 32CH Memory function data"},
          {"6", "SAMPLE6.MEM", "6118 Large size data"}}},
        {"names differ in case", {{"sample3.rec", 857185}, {"Sample1.mem", 9476}}, {}},
        {"no WAVE folder", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        for (const auto& [name, size] : c.files)
            folder.Make(name, size);
        CSampleFileDlg dlg(nullptr, folder.path);
        EXPECT_EQ(dlg.windowTitle(), "Open sample waveform file");
        EXPECT_EQ(dlg.GetSampleFolder(), folder.path + "WAVE/");
        const QTreeWidgetItem* header = dlg.List()->headerItem();
        EXPECT_EQ(header->text(0), "No.");
        EXPECT_EQ(header->text(1), "File name");
        EXPECT_EQ(header->text(2), "Contents");
        EXPECT_EQ(Rows(*dlg.List()), c.rows);
        EXPECT_EQ(dlg.OkButton()->isEnabled(), !c.rows.empty());
    }
}

TEST(SampleFileDlg, DoubleClickAcceptsWithThePathOfTheSample)
{
    ProgramFolder folder;
    folder.Make("SAMPLE3.REC", 857185);
    CSampleFileDlg dlg(nullptr, folder.path);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    CListCtrlEx* list = dlg.List();
    // The rectangle is in viewport coordinates, so the mouse events go to the viewport and not to
    // the list itself.
    const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    test::DoubleClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetChosenPath(), folder.path + "WAVE/SAMPLE3.REC");
}

TEST(SampleFileDlg, OkWithoutSelectionStaysAndAVanishedFileGivesAnEmptyPath)
{
    ProgramFolder folder;
    folder.Make("SAMPLE2.MEM", 107178);
    CSampleFileDlg dlg(nullptr, folder.path);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

    dlg.List()->clearSelection();
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());

    dlg.List()->topLevelItem(0)->setSelected(true);
    // The file goes after the list was filled, so its row is still there to accept. The dialog
    // closes as Accepted all the same, so a caller has to check for an empty path as well.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(folder.path + "WAVE/SAMPLE2.MEM")));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetChosenPath(), "");
}

}  // namespace
}  // namespace quon
