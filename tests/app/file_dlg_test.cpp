// The open dialog of waveform files as the user sees it: its filters, the header preview of the file the
// user moves to, the synthesis check box, and a picture of the dialog with its preview below the standard
// controls.
#include "app/file_dlg.h"

#include "common/file_path.h"
#include "resources/string_table.h"
#include "support/recording_builder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quon::test {
namespace {

class WaveFileLoadDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string Path(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }

    // The first two header blocks of a recorder file with the cells the preview shows.
    std::string Head(const std::string& name, const char* tag, const char* model, const std::string& analog,
                     const std::string& logic, const std::string& title = "Line A")
    {
        BlockBuilder first(tag);
        first.Cell(2, model).Cell(4, "MEM").Cell(5, "20s").Cell(6, "4000").Cell(7, "24-05-17").Cell(8, "10:20:30")
            .Cell(11, "2ms").Cell(12, "5ms").Cell(29, title).Cell(34, analog).Cell(39, logic);
        Bytes bytes = first.bytes();
        const BlockBuilder second("HC");
        bytes.insert(bytes.end(), second.bytes().begin(), second.bytes().end());
        const std::string path = Path(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }

    // The value texts of the preview, by their labels.
    std::string Value(CWaveFileLoadDlg& dialog, const char* label)
    {
        auto* value = dialog.findChild<QLabel*>(QStringLiteral("preview ") + QLatin1String(label));
        return value ? value->text().toStdString() : "<none>";
    }

    // The list of files the dialog shows now: its detail view or its list view.
    static QAbstractItemView* FileView(QFileDialog& dialog)
    {
        for (const char* name : {"treeView", "listView"})
            if (auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name)); view && view->isVisible())
                return view;
        return nullptr;
    }

    // Makes the file's entry the current one in the dialog's list, as a click does, once the folder has been
    // read.
    static bool MoveTo(CWaveFileLoadDlg& dialog, const std::string& path)
    {
        dialog.setDirectory(QString::fromStdString(GetPathFolder(path)));
        QAbstractItemView* list = FileView(dialog);
        auto* model = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
        if (!model)
            return false;
        const QString target = QString::fromStdString(path);
        QModelIndex index;
        const bool listed = QTest::qWaitFor(
            [&] {
                index = model->index(target);
                return index.isValid() && list->visualRect(index).isValid();
            });
        if (!listed)
            return false;
        list->setCurrentIndex(index);
        return dialog.GetSelectedPath() == path;
    }

    QTemporaryDir m_dir;
};

TEST_F(WaveFileLoadDlgTest, FilterStringBecomesTwoNameFiltersWithTheirTexts)
{
    CWaveFileLoadDlg dialog(LoadString(20400), nullptr);
    ASSERT_EQ(dialog.nameFilters().size(), 2);
    EXPECT_TRUE(dialog.nameFilters()[0].startsWith("Waveform files(.mem; ,rec; ,rms ,pow)"));
    EXPECT_TRUE(dialog.nameFilters()[1].startsWith("All files(*.*)"));
    // The profile's 1-based index, both ways; 0 (never chosen) gives the first.
    for (const auto& [set, got] : {std::pair{2, 2}, std::pair{1, 1}, std::pair{0, 1}, std::pair{7, 1}}) {
        dialog.SetFilterIndex(set);
        EXPECT_EQ(dialog.GetFilterIndex(), got) << set;
    }
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
}

TEST_F(WaveFileLoadDlgTest, PreviewFollowsTheSelectedFile)
{
    const std::string good = Head("A0001.MEM", "HIRMMS", "6121", "1010000000000000", "0110");
    const std::string wide = Head("A0002.MEM", "HW", "6121", std::string(16, '0') + "1" + std::string(15, '0'), "1");
    const std::string hx = Head("A0003.MEM", "HX", "6121", "1", "1");
    const std::string other = Head("A0004.MEM", "HW", "6122", "1", "1");
    const std::string small = Path("A0005.MEM");
    ASSERT_TRUE(WriteFile(small, Bytes(100, 'H')));
    CWaveFileLoadDlg dialog(LoadString(20400), nullptr);
    dialog.show();

    ASSERT_TRUE(MoveTo(dialog, good));
    EXPECT_EQ(dialog.PreviewBox()->title().toStdString(), "A0001.MEM");
    EXPECT_EQ(Value(dialog, "Title"), " Line A");
    EXPECT_EQ(Value(dialog, "Machine"), "6121 ");
    EXPECT_EQ(Value(dialog, "Function"), "MEM ");
    EXPECT_EQ(Value(dialog, "Shot"), "20s ");
    EXPECT_EQ(Value(dialog, "(DATA num)"), "(4000) ");
    EXPECT_EQ(Value(dialog, "Time/DIV"), "2ms ");
    EXPECT_EQ(Value(dialog, "(Sampling)"), "(5ms) ");
    EXPECT_EQ(Value(dialog, "Trigger date"), "24-05-17 ");
    EXPECT_EQ(Value(dialog, "Trigger time"), "10:20:30 ");
    EXPECT_EQ(Value(dialog, "Saved CH: Analog 1"), " 1,3");
    EXPECT_EQ(Value(dialog, "Analog 2"), "");
    EXPECT_EQ(Value(dialog, "Logic"), " B,C");

    ASSERT_TRUE(MoveTo(dialog, wide));
    EXPECT_EQ(Value(dialog, "Saved CH: Analog 1"), "");
    EXPECT_EQ(Value(dialog, "Analog 2"), " 17");

    // Files that are not previewed leave every value at "---", also after a previewed one.
    for (const std::string& path : {hx, other, small}) {
        ASSERT_TRUE(MoveTo(dialog, good));
        ASSERT_TRUE(MoveTo(dialog, path)) << path;
        for (const char* label : {"Machine", "Function", "Shot", "(DATA num)", "Time/DIV", "(Sampling)", "Trigger date",
                                  "Trigger time"})
            EXPECT_EQ(Value(dialog, label), "---") << path << " " << label;
        EXPECT_EQ(Value(dialog, "Title"), "") << path;
        EXPECT_EQ(Value(dialog, "Saved CH: Analog 1"), "") << path;
        EXPECT_EQ(dialog.PreviewBox()->title().toStdString(), "") << path;
    }
}

// A title with letters of the recording's code page beyond ASCII (bytes B0 and B5) showed them as U+FFFD.
TEST_F(WaveFileLoadDlgTest, PreviewShowsTheTitlesLettersAsTheRecordingHoldsThem)
{
    const std::string path = Head("A0001.MEM", "HW", "6121", "1", "1", "Deg\xB0" "C \xB5s");
    CWaveFileLoadDlg dialog(LoadString(20400), nullptr);
    dialog.show();
    ASSERT_TRUE(MoveTo(dialog, path));
    EXPECT_EQ(QString::fromStdString(Value(dialog, "Title")), QStringLiteral(" Deg\u00B0C \u00B5s"));
}

TEST_F(WaveFileLoadDlgTest, FolderLeavesThePreviewCleared)
{
    const std::string good = Head("A0001.MEM", "HW", "6121", "1", "1");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
    CWaveFileLoadDlg dialog(LoadString(20400), nullptr);
    dialog.SetFilterIndex(2);
    dialog.show();
    ASSERT_TRUE(MoveTo(dialog, good));
    ASSERT_TRUE(MoveTo(dialog, Path("sub")));
    EXPECT_EQ(Value(dialog, "Machine"), "---");
    EXPECT_EQ(Value(dialog, "Trigger time"), "---");
}

TEST_F(WaveFileLoadDlgTest, SynthesisCheckBoxOnlyWhenTheCallerAllowsIt)
{
    {
        CWaveFileLoadDlg dialog(LoadString(20400), nullptr);
        dialog.SetSynthesizeCheck(1);
        dialog.show();
        EXPECT_FALSE(dialog.SynthesizeBox()->isEnabled());
        QTest::mouseClick(dialog.SynthesizeBox(), Qt::LeftButton, {}, QPoint(6, dialog.SynthesizeBox()->height() / 2));
        dialog.reject();
        EXPECT_EQ(dialog.GetSynthesizeCheck(), 1);
    }
    {
        CWaveFileLoadDlg dialog(LoadString(20400), nullptr);
        dialog.SetSynthesisAllowed(true);
        dialog.show();
        ASSERT_TRUE(dialog.SynthesizeBox()->isEnabled());
        EXPECT_EQ(dialog.SynthesizeBox()->text().toStdString(), "Synthesize with displayed waveform file (Max. 8 files)");
        QTest::mouseClick(dialog.SynthesizeBox(), Qt::LeftButton, {}, QPoint(6, dialog.SynthesizeBox()->height() / 2));
        dialog.reject();
        EXPECT_EQ(dialog.GetSynthesizeCheck(), 1);
    }
}

// The dialog as the user sees it, offscreen: the preview sits below the list and the name field.
TEST_F(WaveFileLoadDlgTest, PictureShowsThePreviewBelowTheStandardControls)
{
    const std::string good = Head("A0001.MEM", "HIRMMS", "6121", "1100100000000000", "0110");
    CWaveFileLoadDlg dialog(LoadString(20400), nullptr);
    dialog.resize(720, 640);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(MoveTo(dialog, good));

    QAbstractItemView* list = FileView(dialog);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(list && name);
    const auto topIn = [&](QWidget* w) { return w->mapTo(&dialog, QPoint(0, 0)).y(); };
    const auto bottomIn = [&](QWidget* w) { return topIn(w) + w->height(); };
    QGroupBox* box = dialog.PreviewBox();
    EXPECT_TRUE(box->isVisible());
    EXPECT_GE(topIn(box), bottomIn(list));
    EXPECT_GE(topIn(box), bottomIn(name));
    EXPECT_GE(topIn(dialog.SynthesizeBox()), bottomIn(box));
    EXPECT_LE(bottomIn(dialog.SynthesizeBox()), dialog.height());

    const QImage picture = dialog.grab().toImage();
    // Kept beside the test program for a person to look at.
    const QString png = QDir(QCoreApplication::applicationDirPath()).filePath("open_dialog.png");
    ASSERT_TRUE(picture.save(png));
    EXPECT_EQ(QImage(png).size(), picture.size());
    EXPECT_EQ(Value(dialog, "Saved CH: Analog 1"), " 1,2,5");
    EXPECT_EQ(Value(dialog, "Logic"), " B,C");
    EXPECT_EQ(box->title().toStdString(), "A0001.MEM");
}

}  // namespace
}  // namespace quon::test
