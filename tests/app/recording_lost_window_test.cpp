// A recording lost under the running program (cut short on disk, or unreadable as a pulled-out card is)
// while its time-axis window shows it: End in that window reads where it was lost. The program goes on,
// says once which file changed or can no longer be read, and closes that recording's windows; another
// recording's window stays.
#include "app/app_wave_child_frame.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "document/quon_doc.h"
#include "support/app_fixture.h"
#include "support/lost_recording.h"
#include "support/recording_builder.h"
#include "views/wave/wave_view.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace quon::test {
namespace {

constexpr int kRecords = 40000;  // many pages, far past the first screen

Bytes LongRecording()
{
    Recording6121 spec;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = "1s";
    spec.ranges = {"1V", "1V"};
    spec.countsPerDiv = 1000;
    for (int r = 0; r < kRecords; ++r) {
        spec.records.push_back({static_cast<std::int16_t>(1000 + r % 3000), static_cast<std::int16_t>(-r % 2000)});
        spec.logic.push_back(static_cast<std::uint8_t>(r & 0xF0));
    }
    return Make6121(spec).Build();
}

class RecordingLostWindowTest : public AppTest, public testing::WithParamInterface<LostBy> {
protected:
    // The open documents, by their windows.
    std::vector<const CQuonDoc*> OpenDocs() const
    {
        std::vector<const CQuonDoc*> docs;
        for (QMdiSubWindow* window : frame->GetMdiArea()->subWindowList())
            if (IOpenDocument* open = DocumentOfWindow(window); open && open->GetQuonDoc())
                docs.push_back(open->GetQuonDoc());
        return docs;
    }
    CAppWaveChildFrame* WindowOf(const std::string& path) const
    {
        for (QMdiSubWindow* window : frame->GetMdiArea()->subWindowList())
            if (IOpenDocument* open = DocumentOfWindow(window); open && open->GetPathName() == path)
                return dynamic_cast<CAppWaveChildFrame*>(window);
        return nullptr;
    }
};

TEST_P(RecordingLostWindowTest, EndInItsTimeAxisWindowToldOnceAndOnlyItsWindowsClose)
{
    const std::string lostPath = Path("A.MEM");
    const std::string keptPath = Path("B.MEM");
    ASSERT_TRUE(WriteFile(lostPath, LongRecording()));
    ASSERT_TRUE(WriteFile(keptPath, LongRecording()));
    ASSERT_TRUE(Start({lostPath, keptPath}));
    frame->show();
    CAppWaveChildFrame* lostWindow = WindowOf(lostPath);
    ASSERT_TRUE(lostWindow && WindowOf(keptPath));
    frame->GetMdiArea()->setActiveSubWindow(lostWindow);
    CWaveView* view = lostWindow->GetPaneView(0);
    ASSERT_TRUE(view);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    const CQuonDoc* lost = view->GetDocument();
    ASSERT_TRUE(lost);
    ASSERT_TRUE(messages.texts.empty());

    ASSERT_TRUE(LoseRecording(GetParam(), lostPath, lost->GetDataOffset(0), std::filesystem::file_size(lostPath),
                              lost->GetSampleData(0) - lost->GetDataOffset(0)));
    QTest::keyClick(view, Qt::Key_End);

    QTRY_VERIFY_WITH_TIMEOUT(!WindowOf(lostPath), 10000);
    EXPECT_EQ(messages.texts, std::vector<std::string>{std::string(kRecordingLostText) + "\n\n" + lostPath});
    const std::vector<const CQuonDoc*> open = OpenDocs();
    EXPECT_EQ(std::count(open.begin(), open.end(), lost), 0);
    EXPECT_TRUE(WindowOf(keptPath));
    // Nothing more is said of it later.
    QTest::qWait(300);
    EXPECT_EQ(messages.texts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, RecordingLostWindowTest,
                         testing::Values(LostBy::CutToHeader, LostBy::CutInData, LostBy::Unreadable),
                         [](const auto& info) {
                             std::string name = LostByName(info.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace quon::test
