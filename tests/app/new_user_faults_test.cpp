// Regression tests for faults a new user meets in the first minutes. Values cut in lists and fields: each
// window is opened through the program's menus on a recording whose values have the longest texts
// (negative values in exponent form, long comments and units), and every visible cell must show its whole
// text. Header rewrites that fail: one message that says what failed, nothing after the main window closed.
#include "app/app_wave_child_frame.h"
#include "app/file_dlg.h"
#include "app/main_frame.h"
#include "app/wave_file_save_dlg.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "frame_fixture.h"
#include "formats/header_journal.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "platform/column_fit.h"
#include "settings/channel_settings_dlg.h"
#include "settings/comment_edit.h"
#include "support/cell_fit.h"
#include "support/modal_dialog.h"
#include "support/recording_builder.h"
#include "tools/calc_dlg.h"
#include "tools/csr_dlg.h"
#include "views/logging/logging_child_frame.h"
#include "views/logging/logging_list_ctrl.h"
#include "views/logging/logging_view.h"
#include "views/wave/wave_view.h"
#include "views/common/core/wave_frame_texts.h"
#include "views/common/wave_status_bar.h"
#include "views/wave/wave_child_frame.h"
#include "support/double_click.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QScreen>
#include <QTreeView>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quon {
namespace {

constexpr int kSamples = 2000;

// Two channels whose values are negative with an exponent: channel 1 swings between -3.2 and -0.0016 V,
// channel 2 reads tens of thousands of a long unit. Long comments; the logic bit toggles.
test::Recording6121 LongTextFixture()
{
    test::Recording6121 spec;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = "10ms";
    spec.countsPerDiv = 3200;
    spec.triggerPosition = 100;
    spec.units = {"V", "V"};
    spec.ranges = {"1V", "50V"};
    spec.comments = {"Mains line 50 Hz", "Pressure tank 2"};
    spec.logicDisplay = "1000";
    spec.logicDisplayCode = 1;
    for (int i = 0; i < kSamples; ++i) {
        spec.records.push_back({static_cast<std::int16_t>(-10240 + (i % 200) * 51),
                                static_cast<std::int16_t>(-30000 + i * 7)});
        spec.logic.push_back(i % 3 ? 0x80 : 0);
    }
    return spec;
}

class CutValuesTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = m_dir.filePath(QStringLiteral("A0001.MEM")).toStdString();
        ASSERT_TRUE(test::WriteFile(path, test::Make6121(LongTextFixture()).Build()));
        AppParts parts = test::RealDocumentParts(m_profile, m_messages, m_print);
        parts.createMainFrame = [](CQuonApp& app) { return std::make_unique<CMainFrame>(app); };
        parts.runChannelSettings = MakeChannelSettingsRunner(m_profile, m_dir.path().toStdString() + "/");
        m_app = std::make_unique<CQuonApp>(std::move(parts));
        ASSERT_EQ(m_app->InitInstance({path}), CQuonApp::StartResult::Started);
        m_frame = static_cast<CMainFrame*>(m_app->GetMainFrame());
        m_child = dynamic_cast<CAppWaveChildFrame*>(m_frame->GetMdiArea()->subWindowList().value(0));
        ASSERT_TRUE(m_child);
        m_view = m_child->GetPaneView(0);
        ASSERT_TRUE(m_view);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->IsImageValid(); }));
        CWaveHeadInfo& head = m_view->Document()->Header(0);
        // Channel 2 scaled to a long unit: values in the tens of thousands.
        head.SetScalingOn(0, 1, 1);
        head.SetScalingUnit(0, 1, "kgf/cm2");
        head.SetScalingRatio(0, 1, -1234.5678);
        head.SetScalingOffset(0, 1, 0.0);
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->close();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
    }
    void Pick(const QString& path) { ASSERT_TRUE(test::PickMenuBarItem(m_frame->menuBar(), path)) << path.toStdString(); }
    // A double click on the right border of the column's header section.
    static void DoubleClickBorder(CColorListCtrl& list, int column)
    {
        QHeaderView* header = list.header();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        test::DoubleClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    }
    // Narrows every column, fits each with a double click on its border and expects nothing cut.
    static void ExpectBordersFit(CColorListCtrl& list)
    {
        for (int c = 0; c < list.GetColumnCount(); ++c)
            list.header()->resizeSection(c, 24);
        EXPECT_FALSE(test::CutCells(list).empty());
        for (int c = list.GetColumnCount() - 1; c >= 0; --c)
            DoubleClickBorder(list, c);
        EXPECT_EQ(test::CutCells(list), std::vector<std::string>{});
    }

    QTemporaryDir m_dir;
    MemoryProfile m_profile;
    test::Log m_log;
    test::FakeMessages m_messages{m_log};
    test::FakePrtGraph m_print{m_log};
    std::unique_ptr<CQuonApp> m_app;
    CMainFrame* m_frame = nullptr;
    CAppWaveChildFrame* m_child = nullptr;
    CWaveView* m_view = nullptr;
};

// Every value column was 70 pixels and showed "2....e+00"; neither a wider window nor a double click on a
// border showed the values.
TEST_F(CutValuesTest, ParameterCalculationShowsEveryValueWhole)
{
    Pick(QStringLiteral("&View/&Parameter Calculation"));
    auto* dlg = dynamic_cast<CCalcDlg*>(m_frame->ToolDlg(ToolDlgCalc));
    ASSERT_TRUE(dlg && dlg->IsCreated());
    QTest::mouseClick(dlg->CalcButton(), Qt::LeftButton);
    CColorListCtrl& list = *dlg->List();
    ASSERT_GE(list.GetRowCount(), 2);
    ASSERT_GT(list.GetColumnCount(), 3);
    EXPECT_TRUE(list.GetRowText(0, 1).contains(QLatin1Char('e'))) << list.GetRowText(0, 1).toStdString();
    EXPECT_EQ(test::CutCells(list), std::vector<std::string>{});
    ExpectBordersFit(list);
}

// The CH column cut the channels' comments and the Search column showed "3.2000" for 32.0.
TEST_F(CutValuesTest, TimeAxisCursorShowsChannelsAndSearchValuesWhole)
{
    m_view->SetTimeNotation(PositionSampleNumber, true, true);
    m_view->ShowCursor(0, true, true, true, true);
    m_view->ShowCursor(1, true, true, true, true);
    m_view->SetTimeCursor(0, 300, true, true);
    m_view->SetTimeCursor(1, 1700, true, true);
    m_view->JumpTo(1234, 1);
    Pick(QStringLiteral("&View/Time-axis &Cursor"));
    auto* dlg = dynamic_cast<CCsrDlg*>(m_frame->ToolDlg(ToolDlgCsr));
    ASSERT_TRUE(dlg && dlg->IsCreated());
    CColorListCtrl& list = *dlg->List();
    ASSERT_GE(list.GetRowCount(), 3);
    EXPECT_NE(list.GetRowText(0, 4), QStringLiteral("---"));
    EXPECT_EQ(test::CutCells(list), std::vector<std::string>{});
    // The position fields above the list show their lines whole too.
    const auto cutFields = [dlg] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        std::vector<std::string> cut;
        for (QPlainTextEdit* field : dlg->findChildren<QPlainTextEdit*>()) {
            const QFontMetrics metrics(field->font());
            const int room = field->viewport()->width() - 2 * static_cast<int>(field->document()->documentMargin());
            for (const QString& line : field->toPlainText().split(QLatin1Char('\n')))
                if (metrics.horizontalAdvance(line) > room)
                    cut.push_back(line.toStdString());
        }
        return cut;
    };
    m_view->SetTimeNotation(PositionDateTime, true, true);
    dlg->UpdateValues();
    EXPECT_EQ(cutFields(), std::vector<std::string>{});
    // Units on and the SI format: the texts change and still fit.
    dlg->OnCommand(ID_CSR_FORMAT_SI);
    dlg->OnCommand(ID_CSR_SHOW_UNIT);
    EXPECT_EQ(test::CutCells(list), std::vector<std::string>{});
    ExpectBordersFit(list);
}

// "row,column: text" of every cut cell of the logging rows in view, as the list last painted them.
std::vector<std::string> CutLoggingCells(CLoggingListCtrl& list)
{
    list.viewport()->grab();  // paints the rows as the screen would
    std::vector<std::string> cut;
    const QFontMetrics metrics(list.font());
    const std::int64_t last = std::min<std::int64_t>(list.ItemCount(), list.TopRow() + list.RowsPerPage());
    for (std::int64_t row = list.TopRow(); row < last; ++row) {
        const std::vector<std::string> texts = list.RowTexts(row);
        for (int c = 0; c < list.ColumnCount() && c < static_cast<int>(texts.size()); ++c) {
            const QString text = QString::fromStdString(texts[static_cast<std::size_t>(c)]);
            if (metrics.horizontalAdvance(text) > CLoggingListCtrl::CellTextRoom(list.ColumnWidth(c), c == 0))
                cut.push_back(std::to_string(row) + "," + std::to_string(c) + ": " + text.toStdString());
        }
    }
    return cut;
}

// The Date column showed "17 May 20..." in every row, so that the time, the only part that differs between
// rows, never showed.
TEST_F(CutValuesTest, LoggingWindowShowsDatesAndValuesWhole)
{
    QTest::keyClick(m_frame, Qt::Key_L, Qt::ControlModifier);
    QCoreApplication::processEvents();
    auto* logging = qobject_cast<CLoggingChildFrame*>(m_frame->GetMdiArea()->currentSubWindow());
    ASSERT_TRUE(logging);
    CLoggingListCtrl& list = *logging->View()->List();
    ASSERT_GT(list.ItemCount(), 100);
    ASSERT_EQ(list.ColumnTitle(0), "Date");
    const std::vector<std::string> first = list.RowTexts(list.TopRow());
    ASSERT_GE(first.size(), 3u);
    EXPECT_NE(first[0].find(':'), std::string::npos) << first[0];
    EXPECT_EQ(CutLoggingCells(list), std::vector<std::string>{});

    // A column the user narrows stays so; a double click on its border fits it to the rows in view.
    QHeaderView& header = *list.Header();
    for (int c = 0; c < 3; ++c)
        header.resizeSection(c, 30);
    EXPECT_FALSE(CutLoggingCells(list).empty());
    for (int c = 2; c >= 0; --c) {
        const int x = header.sectionViewportPosition(c) + header.sectionSize(c) - 1;
        test::DoubleClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header.height() / 2));
    }
    EXPECT_EQ(CutLoggingCells(list), std::vector<std::string>{});
}

// Every visible line edit of `dialog` whose text does not fit its room.
std::vector<std::string> CutEdits(QWidget& dialog)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::vector<std::string> cut;
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->fontMetrics().horizontalAdvance(edit->text()) > LineEditTextRoom(*edit))
            cut.push_back(edit->text().toStdString());
    return cut;
}

// The Comment field showed "ne 50 Hz" and EU/V "+0.0000E+0".
TEST_F(CutValuesTest, ChannelSettingsShowCommentsUnitsAndFactorsWhole)
{
    bool checked = false;
    const bool opened = test::WithModalDialog<CChannelSettingsDlg>(
        [this] { Pick(QStringLiteral("&Settings/C&H Settings...")); },
        [&](CChannelSettingsDlg& dlg) {
            QCoreApplication::processEvents();
            EXPECT_EQ(dlg.CommentEdit(0)->text(), QStringLiteral("Mains line 50 Hz"));
            EXPECT_EQ(CutEdits(dlg), std::vector<std::string>{});
            checked = true;
            dlg.reject();
        });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(checked);
}

// The open dialog's Size and Date columns cut their texts, and the preview below left the list three rows;
// the conversion dialogs' Date Modified column cut the middle out of the time.
TEST_F(CutValuesTest, FileDialogsShowSizesAndDatesWhole)
{
    // Files enough to fill the list, of sizes from bytes to hundreds of kilobytes.
    for (int i = 0; i < 12; ++i) {
        QFile f(m_dir.filePath(QStringLiteral("B%1.MEM").arg(i, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(i * 37000 + 5, 'x'));
    }
    const struct {
        const char* item;
        bool severalRows;  // the open dialog's preview lies below its list
    } dialogs[] = {{"&File/&Open Waveform File...", true},
                   {"&File/&Convert All...", false},
                   {"&File/B&atch Conversion...", false}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.item);
        bool checked = false;
        const bool opened = test::WithModalDialog<QFileDialog>(
            [&] { Pick(QString::fromLatin1(d.item)); },
            [&](QFileDialog& dlg) {
                auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
                ASSERT_TRUE(tree);
                // The dialog's first widths are guesses that at some fonts are narrower than the sizes and
                // dates; halved here, the columns must grow to their texts.
                for (int c : {1, 3})
                    tree->header()->resizeSection(c, tree->header()->sectionSize(c) / 2);
                dlg.setDirectory(m_dir.path());
                dlg.setViewMode(QFileDialog::Detail);
                // Every file, whatever the dialog's types.
                dlg.setNameFilter(QStringLiteral("*"));
                auto* model = qobject_cast<QFileSystemModel*>(tree->model());
                ASSERT_TRUE(model);
                const QModelIndex root = tree->rootIndex();
                ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= 13; }));
                // Sizes and dates arrive after the names.
                ASSERT_TRUE(QTest::qWaitFor([&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    for (int r = 0; r < model->rowCount(root); ++r)
                        if (model->index(r, 3, root).data().toString().isEmpty())
                            return false;
                    return true;
                }));
                const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
                const QFontMetrics metrics(tree->font());
                const auto cutTexts = [&] {
                    std::vector<std::string> cut;
                    for (int r = 0; r < model->rowCount(root); ++r)
                        for (int c : {1, 3}) {
                            const QModelIndex index = model->index(r, c, root);
                            const QRect rect = tree->visualRect(index);
                            // Rows scrolled out of sight are measured when they come into it; a column
                            // beside the list's visible part is measured as it is.
                            if (rect.bottom() < 0 || rect.top() >= tree->viewport()->height())
                                continue;
                            const QString text = index.data().toString();
                            if (metrics.horizontalAdvance(text) > rect.width() - 2 * margin)
                                cut.push_back(text.toStdString());
                        }
                    return cut;
                };
                // The columns widen once the texts are there.
                EXPECT_TRUE(QTest::qWaitFor([&] { return cutTexts().empty(); })) << testing::PrintToString(cutTexts());
                if (d.severalRows) {
                    const int rowHeight = tree->visualRect(model->index(0, 0, root)).height();
                    ASSERT_GT(rowHeight, 0);
                    EXPECT_GE(tree->viewport()->height() / rowHeight, 8) << tree->viewport()->height();
                }
                checked = true;
                dlg.reject();
            });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(checked);
    }
}

// The conversion dialogs' Date Modified column, the list's last, was cut at the dialogs' opening size
// ("16 Dec 2026 00:3"): the list was narrower than its columns, the names' column alone wider than it. Each
// date is whole and in view as the dialog opens (grown as far as the screen allows) and when it is made
// wider; made narrower than its columns, the list scrolls and its dates stay whole.
TEST_F(CutValuesTest, ConversionDialogsShowDatesWholeAtAnySize)
{
    for (int i = 0; i < 3; ++i) {
        QFile f(m_dir.filePath(QStringLiteral("C%1.MEM").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
    }
    for (const char* item : {"&File/&Convert All...", "&File/B&atch Conversion..."}) {
        SCOPED_TRACE(item);
        bool checked = false;
        const bool opened = test::WithModalDialog<QFileDialog>(
            [&] { Pick(QString::fromLatin1(item)); },
            [&](QFileDialog& dlg) {
                auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
                ASSERT_TRUE(tree);
                dlg.setDirectory(m_dir.path());
                dlg.setNameFilter(QStringLiteral("*"));
                auto* model = qobject_cast<QFileSystemModel*>(tree->model());
                ASSERT_TRUE(model);
                const QModelIndex root = tree->rootIndex();
                ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= 4; }));
                ASSERT_TRUE(QTest::qWaitFor([&] {
                    for (int r = 0; r < model->rowCount(root); ++r)
                        if (model->index(r, 3, root).data().toString().isEmpty())
                            return false;
                    return true;
                }));
                const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
                const QFontMetrics metrics(tree->font());
                // The dates cut by their column, or with `inView` by the list's edge.
                const auto cutDates = [&](bool inView) {
                    QCoreApplication::processEvents();
                    std::vector<std::string> cut;
                    for (int r = 0; r < model->rowCount(root); ++r) {
                        const QModelIndex index = model->index(r, 3, root);
                        const QRect rect = tree->visualRect(index);
                        if (rect.bottom() < 0 || rect.top() >= tree->viewport()->height())
                            continue;
                        const QString text = index.data().toString();
                        if (metrics.horizontalAdvance(text) > rect.width() - 2 * margin ||
                            (inView && (rect.left() < 0 || rect.right() >= tree->viewport()->width())))
                            cut.push_back(text.toStdString());
                    }
                    return cut;
                };
                // In view unless the dialog, grown to the screen's width, still gives the list too little.
                const QScreen* screen = dlg.screen();
                ASSERT_TRUE(screen);
                const auto roomy = [&] { return dlg.frameGeometry().width() < screen->availableGeometry().width(); };
                EXPECT_TRUE(QTest::qWaitFor([&] { return cutDates(roomy()).empty(); })) << testing::PrintToString(cutDates(roomy()));
                const QSize opening = dlg.size();
                dlg.resize(dlg.minimumSizeHint().width(), opening.height());
                EXPECT_TRUE(QTest::qWaitFor([&] { return cutDates(false).empty(); })) << dlg.width();
                dlg.resize(opening.width() + 300, opening.height());
                EXPECT_TRUE(QTest::qWaitFor([&] { return cutDates(roomy()).empty(); })) << dlg.width();
                checked = true;
                dlg.reject();
            });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(checked);
    }
}

// Every combo box of a dialog shows each of its items whole when chosen.
std::vector<std::string> CutComboItems(QWidget& dialog)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::vector<std::string> cut;
    for (QComboBox* combo : dialog.findChildren<QComboBox*>()) {
        // The folder list shows paths of any length; its items are not values.
        if (!combo->isVisible() || combo->objectName() == QLatin1String("lookInCombo"))
            continue;
        const QFontMetrics metrics(combo->font());
        for (int i = 0; i < combo->count(); ++i)
            if (metrics.horizontalAdvance(combo->itemText(i)) > ComboTextRoom(*combo))
                cut.push_back(combo->itemText(i).toStdString());
    }
    return cut;
}

// The Convert All dialog's type list showed "CSV(Comma sepa".
TEST_F(CutValuesTest, ConvertAllShowsItsFileTypesWhole)
{
    bool checked = false;
    const bool opened = test::WithModalDialog<CWaveFileSaveDlg>(
        [this] { Pick(QStringLiteral("&File/&Convert All...")); },
        [&](CWaveFileSaveDlg& dlg) {
            QCoreApplication::processEvents();
            auto* types = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_TRUE(types);
            EXPECT_GE(types->count(), 3);
            EXPECT_EQ(CutComboItems(dlg), std::vector<std::string>{});
            checked = true;
            dlg.reject();
        });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(checked);
}

// Save Waveform File where the header could not be written said "Failed to open the file." although the
// file opened, and at quit a second box stood alone on the screen after the main window had gone.
TEST_F(CutValuesTest, HeaderWriteFailureIsToldOnceWithItsReasonAndNothingAfterQuit)
{
    const std::string path = m_dir.filePath(QStringLiteral("A0001.MEM")).toStdString();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    m_view->Document()->Header(0).Title = "EDITED";
    // Nothing can be written beside the recording: where the journal (under each name it may take) and the
    // settings file go stand folders that are not empty.
    const std::string journal = HeaderJournalPath(path);
    const std::string stem = journal.substr(0, journal.size() - std::string_view(".hdrjournal").size());
    for (const std::string& blocked : {journal, stem + ".1.hdrjournal", stem + ".2.hdrjournal", stem + ".3.hdrjournal",
                                       stem + ".4.hdrjournal", m_view->Document()->GetSettingsFileName()}) {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(blocked)));
        QFile keep(QString::fromStdString(blocked + "/keep"));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    }
    m_log.clear();
    Pick(QStringLiteral("&File/Save &Waveform File"));
    // The question, then one message: what failed, where, and the system's reason.
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_EQ(m_log[0].rfind("message Overwrite this file?", 0), 0u) << m_log[0];
    EXPECT_EQ(m_log[1].rfind("message Failed to save.\n\n" + path + "\n\n", 0), 0u) << m_log[1];
    EXPECT_GT(m_log[1].size(), std::string("message Failed to save.\n\n\n\n").size() + path.size());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // Quit: the settings file cannot be written either. One box says so, naming it, while the main window
    // is still there; none comes once it has gone.
    const std::string settings = m_view->Document()->GetSettingsFileName();
    m_log.clear();
    m_frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    std::vector<std::string> failed;
    for (const std::string& line : m_log)
        if (line.find("Failed") != std::string::npos)
            failed.push_back(line);
    ASSERT_EQ(failed.size(), 1u) << testing::PrintToString(m_log);
    EXPECT_EQ(failed[0].rfind(std::string("message ") + kViewSettingNotWrittenText + "\n\nFailed to open the file.\n\n" +
                                  settings + "\n\n",
                              0),
              0u)
        << failed[0];
    m_frame = nullptr;
}

// Each pane of a frame's status bar within the frame: a bar wider than its window is cut by it.
void ExpectPanesInside(const QWidget& frame, const CStatusBarEx& bar)
{
    for (int i = 0; i < bar.PaneCount(); ++i)
        EXPECT_LT(bar.mapTo(&frame, bar.PaneRect(i).topRight()).x(), frame.width()) << bar.PaneText(i).toStdString();
}

// The displayed range was fitted to its text before its icon was set, and the icon pushed the text's end
// out of the pane: "0s to 999.9m" on the first open of a recording.
TEST_F(CutValuesTest, StatusPanesShowTheirTextsWhole)
{
    CWaveStatusBar* bar = m_child->StatusBar();
    const QFontMetrics metrics(bar->font());
    for (int i = 0; i < bar->PaneCount(); ++i) {
        const QString text = bar->PaneText(i);
        const int icon = bar->PaneIconNumber(i) != kStatusNoIcon ? CStatusBarEx::kIconSpace : 0;
        EXPECT_GE(bar->PaneRect(i).width(), metrics.horizontalAdvance(text) + icon) << text.toStdString();
    }
}

// A new window took three quarters of the main window's area whatever its status bar held: with the
// desktop's own fonts the displayed range, the last pane, ran past the window's edge on the first open.
TEST_F(CutValuesTest, NewWindowShowsEveryStatusPaneWhole)
{
    // What the panes need side by side, then a main window whose area is a little wider than that.
    const int need = m_child->StatusBar()->minimumSizeHint().width();
    m_child->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_profile.RemoveEntry("Wave", "WindowRect");
    QMdiArea* area = m_frame->GetMdiArea();
    m_frame->resize(m_frame->width() + need + 60 - area->viewport()->width(), m_frame->height());
    QCoreApplication::processEvents();
    ASSERT_LT(area->viewport()->width() * 3 / 4, need);

    ASSERT_TRUE(m_app->OpenDocumentFile(m_dir.filePath(QStringLiteral("A0001.MEM")).toStdString()));
    auto* child = dynamic_cast<CAppWaveChildFrame*>(area->activeSubWindow());
    ASSERT_TRUE(child);
    CWaveView* view = child->GetPaneView(0);
    ASSERT_TRUE(view);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    EXPECT_LE(child->geometry().right(), area->viewport()->width() - 1);
    ExpectPanesInside(*child, *child->StatusBar());

    // The table's window: its last pane names the time-axis window it follows.
    QTest::keyClick(m_frame, Qt::Key_L, Qt::ControlModifier);
    QCoreApplication::processEvents();
    auto* logging = qobject_cast<CLoggingChildFrame*>(area->currentSubWindow());
    ASSERT_TRUE(logging);
    ExpectPanesInside(*logging, *logging->StatusBar());
}

}  // namespace
}  // namespace quon
