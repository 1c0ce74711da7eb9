// Regression tests for the texts a new user meets first: message box titles, the About box's caption, a
// folder given as a recording, the time-axis window's status bar and its legend.
#include "program_fixture.h"

#include "app/about_dlg.h"
#include "platform/message_box_sink.h"
#include "support/modal_dialog.h"
#include "platform/screen_font.h"
#include "views/common/wave_status_bar.h"
#include "views/common/core/wave_layout.h"

#include <QDir>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quon {
namespace {

const QString kProgramName = QStringLiteral("TAVIK Quonview for 6121");

class ProgramTextsTest : public test::ProgramFixture {
protected:
    void Start(const std::vector<std::string>& comments = {})
    {
        test::Recording6121 spec;
        spec.countsPerDiv = 3200;
        spec.comments = comments;
        for (int i = 0; i < 500; ++i) {
            spec.records.push_back({static_cast<std::int16_t>(i * 16), static_cast<std::int16_t>(-i * 16)});
            spec.logic.push_back(0);
        }
        StartProgram(test::Make6121(spec).Build());
    }

    // The program's own message boxes, for the test that looks at them.
    MessageBoxSink m_boxes;
    QTimer m_poll;
    std::vector<std::pair<QString, QString>> m_shown;
};

// Message boxes were titled with the binary's name. The program's own box, as it shows it: a folder on the
// command line is no recording, and the start says so.
TEST_F(ProgramTextsTest, MessageBoxesAreTitledWithTheProgramsName)
{
    const std::string folder = m_dir.filePath(QStringLiteral("A0001.MEM")).toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    // Every box is answered as it comes, until the program has ended.
    QObject::connect(&m_poll, &QTimer::timeout, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            m_shown.emplace_back(box->windowTitle(), box->text());
            box->accept();
        }
    });
    m_poll.start(10);
    m_profile.WriteInt("Main", "ConfirmExit", 0);
    AppParts parts = test::ProgramParts(m_profile, m_messages, m_print);
    parts.messages = &m_boxes;
    m_frame = test::StartApp(m_app, std::move(parts), {folder});
    ASSERT_TRUE(m_frame);
    const auto& shown = m_shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, kProgramName);
    EXPECT_TRUE(shown[0].second.startsWith(QStringLiteral("Failed to open the file."))) << shown[0].second.toStdString();
}

// The About box was narrower than its caption, which the title bar then cut.
TEST_F(ProgramTextsTest, AboutBoxIsWideEnoughForItsWholeCaption)
{
    Start();
    QAction* about = m_frame->Action(57664);
    ASSERT_TRUE(about);
    m_frame->UpdateCommandUI();
    int width = 0, needed = 0;
    ASSERT_TRUE(test::WithModalDialog<CAboutDlg>([about] { about->trigger(); }, [&](CAboutDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("About ") + kProgramName);
        QFont bold = dlg.font();
        bold.setBold(true);
        const int bar = dlg.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dlg);
        needed = QFontMetrics(bold).horizontalAdvance(dlg.windowTitle()) + 3 * bar;
        width = dlg.width();
    }));
    EXPECT_GE(width, needed);
}

// A folder opened for reading but failed at the first read, which gave "Failed to load the file." without
// saying which; it cannot be opened as a recording and the one message names it and the reason.
TEST_F(ProgramTextsTest, AFolderGivenAsARecordingIsNamedInTheMessage)
{
    const std::string folder = m_dir.filePath(QStringLiteral("A0001.MEM")).toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    m_frame = test::StartApp(m_app, test::ProgramParts(m_profile, m_messages, m_print), {folder});
    ASSERT_TRUE(m_frame);
    EXPECT_TRUE(m_frame->GetMdiArea()->subWindowList().isEmpty());
    const test::Log expected{"message Failed to open the file.\n\n" + folder + "\n\n" + std::strerror(EISDIR)};
    EXPECT_EQ(test::Log(m_log.begin(), m_log.begin() + std::min<std::size_t>(m_log.size(), 1)), expected);
    for (const std::string& line : m_log)
        EXPECT_NE(line, "message Arguments are incorrect.");
}

// The first pane took all the room the others left, so that a maximised window showed the model far left
// and the other panes far right.
TEST_F(ProgramTextsTest, StatusBarPanesStandSideBySideInAMaximisedWindow)
{
    Start();
    m_frame->resize(1600, 900);
    m_child->showMaximized();
    CWaveStatusBar* bar = m_child->StatusBar();
    ASSERT_TRUE(bar);
    // The bar is laid out at the maximised width once the resizes have been handled.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->width() > 1200; })) << bar->width();
    const int gap = std::max(10, bar->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) + 6);
    EXPECT_LE(bar->PaneRect(0).left(), gap);
    for (int pane = 1; pane < bar->PaneCount(); ++pane) {
        SCOPED_TRACE(pane);
        const QRect before = bar->PaneRect(pane - 1), here = bar->PaneRect(pane);
        EXPECT_LE(here.left() - before.right(), gap);
        EXPECT_GE(here.left(), before.right());
    }
    EXPECT_LT(bar->PaneRect(bar->PaneCount() - 1).right(), bar->width() / 2);
}

// A legend row longer than the band was cut at its end, losing the unit; it loses its middle instead.
TEST_F(ProgramTextsTest, LegendRowsKeepTheirGraphAndUnit)
{
    Start({"Ramp X of the long test bench supply line", "Short"});
    const std::vector<QString>& texts = m_view->RemarkRowTexts();
    const std::vector<int>& codes = m_view->RemarkRowTable();
    ASSERT_EQ(texts.size(), codes.size());
    const auto at = std::find(codes.begin(), codes.end(), 0);
    ASSERT_NE(at, codes.end());
    const QString first = texts[static_cast<std::size_t>(at - codes.begin())];
    EXPECT_TRUE(first.startsWith(QStringLiteral("Ramp X"))) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral("[V]"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QChar(0x2026))) << first.toStdString();
    const Rect& band = m_view->Layout().remarkBand;
    const QFontMetrics fm(FontFromLogFont(m_view->GetLegendLook().font));
    EXPECT_LE(fm.horizontalAdvance(first), band.right - (band.left + m_view->Layout().remark.rowHeight));
    const auto second = std::find(codes.begin(), codes.end(), 1);
    ASSERT_NE(second, codes.end());
    EXPECT_FALSE(texts[static_cast<std::size_t>(second - codes.begin())].contains(QChar(0x2026)));
}

}  // namespace
}  // namespace quon
