// Sync Mode of the application: the command's check mark, the views moved when it is switched on, and the
// mode kept from one run to the next.
#include "frame_fixture.h"

#include <QAction>

namespace quon::test {
namespace {

class LoggingProbe final : public ISyncScrollTarget {
public:
    void SyncScrollTo(std::int64_t index) override { rows.push_back(index); }
    std::vector<std::int64_t> rows;
};

class ScrollSyncTest : public FrameTest {};

TEST_F(ScrollSyncTest, SwitchedOnEveryViewFollowsTheActiveTimeAxisView)
{
    ASSERT_TRUE(Start());
    FakeWaveView active, other;
    active.displayStart = 250;
    active.magnification = 7;
    LoggingProbe logging;
    CScrollSync& sync = app->GetScrollSync();
    sync.AddView(&active);
    sync.AddView(&other);
    sync.AddLoggingView(&logging);
    static_cast<TestChild*>(AddChild(FrameWave))->m_view = &active;

    // Off: a view that scrolls moves nothing.
    app->SyncScrollAllViews(10, 3, 4);
    EXPECT_TRUE(other.synced.empty());

    frame->OnCommand(ID_SYNC_MODE);
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(ID_SYNC_MODE)->isChecked());
    // Key -1: every view goes to the active view's first sample and keeps its magnification.
    const FakeWaveView::Sync expected{250, 7, -1};
    EXPECT_EQ(active.synced, std::vector<FakeWaveView::Sync>{expected});
    EXPECT_EQ(other.synced, std::vector<FakeWaveView::Sync>{expected});
    EXPECT_EQ(logging.rows, std::vector<std::int64_t>{250});
    EXPECT_EQ(sync.LastPosition(), 250);
    EXPECT_EQ(sync.LastStep(), 7);
    EXPECT_EQ(sync.LastStepKey(), -1);

    // A view that scrolls in Sync Mode moves the others, itself included.
    app->SyncScrollAllViews(400, 5, 2);
    EXPECT_EQ(other.synced.back(), (FakeWaveView::Sync{400, 5, 2}));
    EXPECT_EQ(logging.rows.back(), 400);

    // Off again: nothing moves.
    frame->OnCommand(ID_SYNC_MODE);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(ID_SYNC_MODE)->isChecked());
    const std::size_t calls = other.synced.size();
    app->SyncScrollAllViews(600, 5, 2);
    sync.SyncScrollAllViews(600, 5, 2);
    EXPECT_EQ(other.synced.size(), calls);
    sync.RemoveView(&active);
    sync.RemoveView(&other);
    sync.RemoveLoggingView(&logging);
}

TEST_F(ScrollSyncTest, WithoutATimeAxisViewTheViewsGoToTheStart)
{
    ASSERT_TRUE(Start());
    FakeWaveView view;
    app->GetScrollSync().AddView(&view);
    AddChild(FrameLogging);
    frame->OnCommand(ID_SYNC_MODE);
    EXPECT_EQ(view.synced, std::vector<FakeWaveView::Sync>{(FakeWaveView::Sync{0, 0, -1})});
    app->GetScrollSync().RemoveView(&view);
}

TEST_F(ScrollSyncTest, ModeIsKeptForTheNextRun)
{
    ASSERT_TRUE(Start());
    frame->OnCommand(ID_SYNC_MODE);
    frame->close();
    app->ExitInstance();
    EXPECT_EQ(profile.GetInt("Main", "ScrollSyncMode", 0), 1);
    app.reset();
    frame = nullptr;

    // The views reach the synchronisation directly: it is on from the start.
    ASSERT_TRUE(Start());
    FakeWaveView a, b;
    app->GetScrollSync().AddView(&a);
    app->GetScrollSync().AddView(&b);
    app->GetScrollSync().SyncScrollAllViews(30, 2, 1);
    EXPECT_EQ(b.synced, std::vector<FakeWaveView::Sync>{(FakeWaveView::Sync{30, 2, 1})});
    app->GetScrollSync().RemoveView(&a);
    app->GetScrollSync().RemoveView(&b);
}

}  // namespace
}  // namespace quon::test
