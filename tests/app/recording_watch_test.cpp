// The watch of the open recordings' files, as a user meets it: a recording renamed over while its window
// draws (a storm of End and Home keys) is found every time, also when the rename falls between the
// system's word about the file and the watch being set again on it; and a recording whose file the system
// will not watch (past the user's limit of watches, a file system without them) is still found changed
// within a second or two, with no window drawn or brought to the front. Each time the program says so in a
// box that Enter answers and closes the recording's window.
#include "app/app_wave_child_frame.h"
#include "app/main_frame.h"
#include "app/recording_watch.h"
#include "document/quon_doc.h"
#include "platform/message_box_sink.h"
#include "support/app_fixture.h"
#include "support/lost_recording.h"
#include "support/message_box_answers.h"
#include "support/recording_builder.h"
#include "views/wave/wave_view.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quon::test::recording_watch_tests {

Bytes RecordingOfManyPages()
{
    Recording6121 spec;
    spec.samplesPerDiv = 100;
    spec.timePerDiv = "1s";
    spec.ranges = {"1V", "1V"};
    spec.countsPerDiv = 1000;
    for (int r = 0; r < 40000; ++r) {
        spec.records.push_back({static_cast<std::int16_t>(1000 + r % 3000), static_cast<std::int16_t>(-r % 2000)});
        spec.logic.push_back(static_cast<std::uint8_t>(r & 0xF0));
    }
    return Make6121(spec).Build();
}

// The program with its real message boxes, answered with Enter.
class RecordingWatchTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(Start({}, [this](AppParts& parts) { parts.messages = &boxes; }));
        frame->show();
        app->Settings().FrameType = FrameWave;
    }
    void TearDown() override
    {
        CRecordingWatch::WatchAllowed() = {};
        CRecordingWatch::BeforeRearm() = {};
        AppTest::TearDown();
    }
    // Opens the recording at `path` in a time-axis window and waits for its picture; its document.
    const CQuonDoc* OpenDrawn(const std::string& path, CWaveView*& view)
    {
        view = nullptr;
        if (!app->OpenDocumentFile(path))
            return nullptr;
        auto* window = dynamic_cast<CAppWaveChildFrame*>(WindowOf(path));
        view = window ? window->GetPaneView(0) : nullptr;
        if (!view || !QTest::qWaitFor([v = view] { return v->IsImageValid(); }, 10000))
            return nullptr;
        IOpenDocument* open = DocumentOfWindow(window);
        return open ? open->GetQuonDoc() : nullptr;
    }
    // The recording's window closed after the one box that says it changed, and none is open.
    // `kept`: whether the comments and look placed since the open could be kept (not for a deleted file).
    ::testing::AssertionResult FoundAndToldOnce(const std::string& path, std::size_t toldBefore, bool kept = true)
    {
        if (!QTest::qWaitFor([&] { return !WindowOf(path) && !MessageBoxAnswers::BoxOpen(); }, 8000))
            return ::testing::AssertionFailure() << "its window is still open";
        const std::vector<std::string> told(answers.texts.begin() + static_cast<std::ptrdiff_t>(toldBefore),
                                            answers.texts.end());
        std::string expected = std::string(kRecordingLostText) + "\n\n" + path;
        if (!kept)
            expected += std::string("\n\n") + kLostViewNotKeptText;
        if (told != std::vector<std::string>{expected})
            return ::testing::AssertionFailure() << "told " << ::testing::PrintToString(told);
        return ::testing::AssertionSuccess();
    }

    MessageBoxSink boxes;
    MessageBoxAnswers answers;
};

// Twenty times: a recording renamed over halfway through a storm of End and Home keys in its window, or,
// once the storm is over, moved away and back (its watch goes with the move) and renamed over between the
// system's word about that and the watch being set again, which then watches the new file from the start.
TEST_F(RecordingWatchTest, ARecordingRenamedOverWhileItsWindowDrawsIsFoundEveryTime)
{
    constexpr int kRounds = 20;
    constexpr int kKeys = 24;
    const Bytes bytes = RecordingOfManyPages();
    for (int round = 0; round < kRounds; ++round) {
        const bool beforeRearm = round % 2 == 1;
        SCOPED_TRACE(std::to_string(round) + (beforeRearm ? " renamed over before the watch is set again" : " renamed over in the storm"));
        const std::string path = Path("R" + std::to_string(round) + ".MEM");
        ASSERT_TRUE(WriteFile(path, bytes));
        CWaveView* view = nullptr;
        const CQuonDoc* doc = OpenDrawn(path, view);
        ASSERT_TRUE(doc);
        const std::uint64_t dataOffset = doc->GetDataOffset(0);
        const std::size_t toldBefore = answers.texts.size();

        bool renamed = false;
        // The window closes once the change is told.
        const QPointer<CWaveView> drawn = view;
        for (int key = 0; key < kKeys && drawn; ++key) {
            if (!beforeRearm && key == kKeys / 2)
                renamed = ChangeRecording(ChangedBy::RenamedOver, path, dataOffset);
            QTest::keyClick(drawn, key % 2 == 0 ? Qt::Key_End : Qt::Key_Home);
            QTest::qWait(5);
        }
        if (beforeRearm) {
            ASSERT_TRUE(drawn);
            ASSERT_TRUE(QTest::qWaitFor([&drawn] { return drawn && drawn->IsImageValid(); }, 10000));
            CRecordingWatch::BeforeRearm() = [&](const QString& watched) {
                if (!renamed && watched.toStdString() == path)
                    renamed = ChangeRecording(ChangedBy::RenamedOver, path, dataOffset);
            };
            const std::string away = path + ".away";
            ASSERT_EQ(std::rename(path.c_str(), away.c_str()), 0);
            ASSERT_EQ(std::rename(away.c_str(), path.c_str()), 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return renamed; }, 5000));
        }
        ASSERT_TRUE(renamed);
        EXPECT_TRUE(FoundAndToldOnce(path, toldBefore));
        CRecordingWatch::BeforeRearm() = {};
        EXPECT_EQ(answers.deaf, std::vector<std::string>{});
    }
}

// The system refuses every watch; the recording, left alone in its window, is changed in each way.
TEST_F(RecordingWatchTest, ARecordingTheSystemWillNotWatchIsFoundChangedAllTheSame)
{
    CRecordingWatch::WatchAllowed() = [](const QString&) { return false; };
    const Bytes bytes = RecordingOfManyPages();
    int n = 0;
    for (const ChangedBy by : {ChangedBy::WrittenOverAtItsSize, ChangedBy::CutInLastPage, ChangedBy::RenamedOver,
                               ChangedBy::Deleted}) {
        SCOPED_TRACE(ChangedByName(by));
        const std::string path = Path("U" + std::to_string(++n) + ".MEM");
        ASSERT_TRUE(WriteFile(path, bytes));
        // A change made at once still gives it another modification time.
        ASSERT_TRUE(DateBack(path));
        CWaveView* view = nullptr;
        const CQuonDoc* doc = OpenDrawn(path, view);
        ASSERT_TRUE(doc);
        const std::size_t toldBefore = answers.texts.size();
        // Whatever the opening set going is over before the change.
        QTest::qWait(300);
        ASSERT_TRUE(ChangeRecording(by, path, doc->GetDataOffset(0)));
        // Nothing was placed in it: the message has nothing to say of what could not be kept.
        EXPECT_TRUE(FoundAndToldOnce(path, toldBefore));
    }
}

}  // namespace quon::test::recording_watch_tests
