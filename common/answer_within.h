#pragma once
// An ask of a file system that may not answer (a share that hangs, a card whose daemon stopped), run on a
// thread of its own and waited for a bounded time: the asker goes on without the answer, which the thread
// hands to `drop` once it comes.
#include "common/repeatable_runs.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace quon {

// `ask`'s answer, or nothing where it did not come within `wait`; a late answer goes to `drop` (to close a
// descriptor, say) on the asking thread. Where no thread can be had, or the run must be repeatable, `ask`
// runs here.
template <typename T>
std::optional<T> AnswerWithin(std::function<T()> ask, std::chrono::milliseconds wait, std::function<void(T)> drop = {})
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<T> answer;
        bool abandoned = false;
    };
    if (RepeatableRuns())
        return ask();
    auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, ask, drop] {
            T answer = ask();
            std::unique_lock lock(shared->mutex);
            if (shared->abandoned) {
                lock.unlock();
                if (drop)
                    drop(std::move(answer));
                return;
            }
            shared->answer = std::move(answer);
            shared->answered.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return ask();
    }
    std::unique_lock lock(shared->mutex);
    if (!shared->answered.wait_for(lock, wait, [&shared] { return shared->answer.has_value(); })) {
        shared->abandoned = true;
        return std::nullopt;
    }
    return std::move(shared->answer);
}

}  // namespace quon
