// The columns of the program's file dialogs' detail lists. A column the user widened or narrowed by its
// border was set back at the next scroll, sort or resize of the list; and the detail print's "Meta files"
// dialog cut the Date Modified column at the list's edge as it opened.
#include "frame_fixture.h"
#include "print/detail_print_dlg.h"
#include "support/app_fixture.h"
#include "support/modal_dialog.h"
#include "support/recording_builder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

namespace quon::test {
namespace {

constexpr int kDateColumn = 3;

class FileDialogColumns : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        profile.WriteInt("Main", "ConfirmExit", 0);
        ASSERT_TRUE(Start({WriteSmallRecording(Path("A0001.MEM"))}));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        // More files than the list shows at once.
        for (int i = 0; i < 40; ++i) {
            QFile f(dir.filePath(QStringLiteral("F%1.MEM").arg(i, 2, 10, QLatin1Char('0'))));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(100 + i * 1000, 'x'));
        }
    }
    void Pick(const QString& path) { ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), path)) << path.toStdString(); }

    // The dialog's list on this test's folder, every file shown with its size and date; null when it did
    // not come.
    QTreeView* FilledList(QFileDialog& dlg)
    {
        auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree)
            return nullptr;
        dlg.setViewMode(QFileDialog::Detail);
        dlg.setDirectory(dir.path());
        dlg.setNameFilter(QStringLiteral("*"));
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        if (!model)
            return nullptr;
        const auto filled = [&] {
            const QModelIndex root = tree->rootIndex();
            if (model->rowCount(root) < 41)
                return false;
            for (int r = 0; r < model->rowCount(root); ++r)
                if (model->index(r, kDateColumn, root).data().toString().isEmpty())
                    return false;
            return true;
        };
        if (!QTest::qWaitFor(filled))
            return nullptr;
        QTest::qWait(50);  // the fit after the last texts
        return tree;
    }

    // The dates in view that their column cuts, or with `inView` the list's edge.
    static std::vector<std::string> CutDates(QTreeView& tree, bool inView)
    {
        QCoreApplication::processEvents();
        const auto* model = tree.model();
        const QModelIndex root = tree.rootIndex();
        const int margin = tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1;
        const QFontMetrics metrics(tree.font());
        std::vector<std::string> cut;
        for (int r = 0; r < model->rowCount(root); ++r) {
            const QModelIndex index = model->index(r, kDateColumn, root);
            const QRect rect = tree.visualRect(index);
            if (rect.bottom() < 0 || rect.top() >= tree.viewport()->height())
                continue;
            const QString text = index.data().toString();
            if (metrics.horizontalAdvance(text) > rect.width() - 2 * margin ||
                (inView && (rect.left() < 0 || rect.right() >= tree.viewport()->width())))
                cut.push_back(text.toStdString());
        }
        return cut;
    }

    // Drags the right border of `section`'s header by `dx` pixels, as a user sizes a column.
    static void DragBorder(QHeaderView& header, int section, int dx)
    {
        QWidget* at = header.viewport();
        const QPoint from(header.sectionViewportPosition(section) + header.sectionSize(section) - 1, header.height() / 2);
        QTest::mousePress(at, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(at, from + QPoint(dx / 2, 0));
        QTest::mouseMove(at, from + QPoint(dx, 0));
        QTest::mouseRelease(at, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    }
};

// Widened or narrowed by its border, the Size or the date column keeps its width while the list scrolls,
// is sorted and is resized with its dialog; the columns the user did not size are still fitted.
TEST_F(FileDialogColumns, AColumnTheUserSizedStaysAsTheUserLeftIt)
{
    struct Sizing {
        const char* name;
        int section;
        int dx;
    };
    const Sizing sizings[] = {
        {"the sizes widened", 1, 60},
        {"the sizes narrowed", 1, -15},
        {"the dates widened", kDateColumn, 80},
    };
    struct Change {
        const char* name;
        std::function<void(QFileDialog&, QTreeView&)> run;
    };
    const Change changes[] = {
        {"scrolled", [](QFileDialog&, QTreeView& tree) {
             tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum());
         }},
        {"sorted by name",
         [](QFileDialog&, QTreeView& tree) {
             QHeaderView* header = tree.header();
             const QPoint middle(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
             QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
         }},
        {"made wider", [](QFileDialog& dlg, QTreeView&) { dlg.resize(dlg.width() + 120, dlg.height()); }},
        {"made narrower", [](QFileDialog& dlg, QTreeView&) { dlg.resize(dlg.width() - 60, dlg.height()); }},
    };
    for (const Sizing& sizing : sizings) {
        SCOPED_TRACE(sizing.name);
        bool checked = false;
        const bool opened = WithModalDialog<QFileDialog>(
            [this] { Pick(QStringLiteral("&File/&Convert All...")); },
            [&](QFileDialog& dlg) {
                QTreeView* tree = FilledList(dlg);
                ASSERT_TRUE(tree);
                ASSERT_GT(tree->verticalScrollBar()->maximum(), 0);
                QHeaderView* header = tree->header();
                const int fitted = header->sectionSize(sizing.section);
                DragBorder(*header, sizing.section, sizing.dx);
                const int sized = header->sectionSize(sizing.section);
                ASSERT_EQ(sized, fitted + sizing.dx) << "the drag did not size the column";
                for (const Change& change : changes) {
                    SCOPED_TRACE(change.name);
                    change.run(dlg, *tree);
                    QTest::qWait(50);
                    EXPECT_EQ(header->sectionSize(sizing.section), sized);
                }
                // A column the user left alone is still as wide as its texts.
                const int untouched = sizing.section == 1 ? 2 : 1;
                EXPECT_GE(header->sectionSize(untouched), static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(untouched));
                checked = true;
                dlg.reject();
            });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(checked);
    }
}

// Detail Print > "Meta files...": its save dialog shows every date whole and in view as it opens (grown as
// far as the screen allows), as the conversion dialogs do, also beside names that take much of the list.
TEST_F(FileDialogColumns, TheMetaFilesDialogShowsTheDatesWhole)
{
    for (int i = 0; i < 3; ++i) {
        QFile f(dir.filePath(QStringLiteral("Bearing run %1 at full load, second shift.MEM").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    bool checked = false;
    const bool printOpened = WithModalDialog<CDetailPrintDlg>(
        [this] { Pick(QStringLiteral("&File/Waveform &Detail Print/&Print...")); },
        [&](CDetailPrintDlg& print) {
            ASSERT_TRUE(print.MetaFilesButton()->isEnabled());
            const bool opened = WithModalDialog<QFileDialog>(
                [&print] { print.MetaFilesButton()->click(); },
                [&](QFileDialog& dlg) {
                    QTreeView* tree = FilledList(dlg);
                    ASSERT_TRUE(tree);
                    const QScreen* screen = dlg.screen();
                    ASSERT_TRUE(screen);
                    const auto roomy = [&] { return dlg.frameGeometry().width() < screen->availableGeometry().width(); };
                    EXPECT_TRUE(QTest::qWaitFor([&] { return CutDates(*tree, roomy()).empty(); }))
                        << testing::PrintToString(CutDates(*tree, roomy()));
                    checked = true;
                    dlg.reject();
                });
            EXPECT_TRUE(opened);
            print.reject();
        });
    EXPECT_TRUE(printOpened);
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace quon::test
