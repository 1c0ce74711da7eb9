// The GPS position command as a user reaches it: a double click on pane 4 of a time-axis window's status
// bar. Recordings of the GPS recorder are refused on opening, so the window shows a 6121 recording and
// the test loads the GPS recorder's header into its document the way the loader reads any header.
#include "app/core/command_ids.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "frame_fixture.h"
#include "print/prt_graph.h"
#include "support/recording_messages.h"
#include "views/common/wave_status_bar.h"
#include "support/double_click.h"

#include <QTemporaryDir>

namespace quon::test {
namespace {

class GpsPositionCommand : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(Start({}, [this](AppParts& parts) {
            parts.openExternal = [this](const std::string& target) {
                opened.push_back(target);
                return true;
            };
        }));
    }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = Path(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }

    void DoubleClickGpsPane()
    {
        QMdiSubWindow* window = frame->GetMdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        auto* bar = window->findChild<CWaveStatusBar*>();
        ASSERT_NE(bar, nullptr);
        test::DoubleClick(bar, Qt::LeftButton, {}, bar->PaneRect(4).center());
        QCoreApplication::processEvents();
    }

    std::vector<std::string> opened;
};

TEST_F(GpsPositionCommand, DoubleClickOnTheGpsPaneOpensTheMapOfTheFirstPosition)
{
    IOpenDocument* doc = app->OpenDocumentFile(Write("A0001.MEM", [] {
        Recording6121 spec;
        spec.records = {{1, 2}};
        spec.logic = {0};
        return Make6121(spec).Build();
    }()));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->GetMdiArea()->activeSubWindow() != nullptr; }));

    // A 6121 recording has no GPS block: nothing happens.
    DoubleClickGpsPane();
    EXPECT_TRUE(opened.empty());

    RecordingVX6122 spec;
    spec.gpsFix = "1";
    spec.gpsLatitude = "35.123456";
    spec.gpsLongitude = "138.5";
    const Bytes gps = MakeVX6122(spec).Build();
    CWaveHeadInfo& head = doc->GetQuonDoc()->Header(0);
    head.Serialize(LoadArchive{gps, "/data/gps.MEM", nullptr});
    ASSERT_EQ(head.LoadStatus, 1);
    DoubleClickGpsPane();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("/maps/api/staticmap?center=35.123456,138.500000&zoom=17"), std::string::npos) << opened[0];
    EXPECT_NE(opened[0].find("label:T%7C35.123456,138.500000&"), std::string::npos) << opened[0];
    EXPECT_TRUE(messages.texts.empty());
}

}  // namespace
}  // namespace quon::test
