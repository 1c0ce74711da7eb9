// Recordings named as long as their folder allows, as a recorder's memory card may hold them.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "frame_fixture.h"
#include "support/app_fixture.h"
#include "support/context_menu_probe.h"
#include "views/common/core/wave_layout.h"
#include "views/wave/wave_view.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quon::test {
namespace {

class LongNameTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(Start({}, [this](AppParts& parts) {
            parts.runFileDialog = [this](QFileDialog& dialog) {
                dialog.selectFile(QString::fromStdString(m_open));
                return int(QDialog::Accepted);
            };
        }));
    }

    void Pick(const QString& path) { ASSERT_TRUE(PickMenuBarItem(frame->menuBar(), path)) << path.toStdString(); }

    // Opens the recording by the open command; its window's view, drawn.
    CWaveView* OpenByMenu(const std::string& path)
    {
        m_open = path;
        Pick(QStringLiteral("&File/&Open Waveform File..."));
        CWaveView* view = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            view = dynamic_cast<CWaveView*>(frame->GetActiveWaveView());
            return view && view->IsImageValid();
        }));
        return view;
    }

    // Window > Close All; the documents go once their windows have.
    void CloseAll()
    {
        Pick(QStringLiteral("&Window/Close A&ll"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame->GetMdiArea()->subWindowList().isEmpty(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::string m_open;
};

// Closing a recording named 252-255 bytes said "File name too long" for its view-settings file (the name
// and four bytes more), and the graphs the user had divided were one again at the next open.
TEST_F(LongNameTest, ViewSettingsOfARecordingNamedAsLongAsTheFolderAllowsComeBack)
{
    Recording6121 spec;
    for (int i = 0; i < 3000; ++i) {
        spec.records.push_back({static_cast<std::int16_t>((i % 200) * 40 - 4000), -6000});
        spec.logic.push_back(0);
    }
    for (const std::size_t length : {252, 255}) {
        SCOPED_TRACE(length);
        const std::string path = Path(std::string(length - 4, 'n') + ".MEM");
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        messages.texts.clear();

        CWaveView* view = OpenByMenu(path);
        ASSERT_TRUE(view);
        ASSERT_EQ(view->GetGraphCount(), 1);
        const Rect& g = view->Layout().graph[0];
        const QPoint graph = QPoint(g.left + 30, g.top + 10) + CWaveView::ImageOrigin();
        ASSERT_TRUE(RightClick(view, graph, Qt::NoModifier, QStringLiteral("&Divide Graph > 3Graphs")).picked);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->GetGraphCount() == 3; }));

        ASSERT_NO_FATAL_FAILURE(CloseAll());
        EXPECT_EQ(messages.texts, std::vector<std::string>{});

        view = OpenByMenu(path);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->GetGraphCount(), 3);
        ASSERT_NO_FATAL_FAILURE(CloseAll());
        EXPECT_EQ(messages.texts, std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace quon::test
