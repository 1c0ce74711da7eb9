#pragma once
// Scroll synchronisation of the application's time-axis and logging views: while Sync Mode is on, a view
// that scrolls hands its first sample, time step and step key to every registered view (itself included),
// and the last values are remembered for views that open later.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace quon {

class IScrollSyncView {
public:
    virtual ~IScrollSyncView() = default;
    // Moves to another view's scroll state; the step is taken only when `stepKey` matches the view's own
    // time tables, -1 keeps the view's step.
    virtual void SyncScrollPosition(std::int64_t firstSample, int step, int stepKey) = 0;
};

class ISyncScrollTarget {
public:
    virtual ~ISyncScrollTarget() = default;
    virtual void SyncScrollTo(std::int64_t index) = 0;
};

class CScrollSync {
public:
    bool IsSyncMode() const { return syncMode_; }
    void SetSyncMode(bool on) { syncMode_ = on; }

    void AddView(IScrollSyncView* view) { Add(waveViews_, view); }
    void RemoveView(IScrollSyncView* view) { Remove(waveViews_, view); }
    void AddLoggingView(ISyncScrollTarget* view) { Add(loggingViews_, view); }
    void RemoveLoggingView(ISyncScrollTarget* view) { Remove(loggingViews_, view); }

    // Only while Sync Mode is on. A view that syncs in turn from inside the walk is not walked again.
    void SyncScrollAllViews(std::int64_t position, int step, int stepKey)
    {
        if (!syncMode_ || walking_)
            return;
        walking_ = true;
        for (IScrollSyncView* v : std::vector<IScrollSyncView*>(waveViews_))
            v->SyncScrollPosition(position, step, stepKey);
        for (ISyncScrollTarget* v : std::vector<ISyncScrollTarget*>(loggingViews_))
            v->SyncScrollTo(position);
        walking_ = false;
        lastPosition_ = position;
        lastStep_ = step;
        lastStepKey_ = stepKey;
    }

    // -1 while nothing was synchronised.
    std::int64_t LastPosition() const { return lastPosition_; }
    int LastStep() const { return lastStep_; }
    int LastStepKey() const { return lastStepKey_; }

private:
    template <class T>
    static void Add(std::vector<T*>& list, T* v)
    {
        if (v && std::find(list.begin(), list.end(), v) == list.end())
            list.push_back(v);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* v)
    {
        list.erase(std::remove(list.begin(), list.end(), v), list.end());
    }

    bool syncMode_ = false;
    bool walking_ = false;
    std::vector<IScrollSyncView*> waveViews_;
    std::vector<ISyncScrollTarget*> loggingViews_;
    std::int64_t lastPosition_ = -1;
    int lastStep_ = -1;
    int lastStepKey_ = -1;
};

}  // namespace quon
