#pragma once
// Milliseconds of a monotonic clock. Timers that act on elapsed time (a preview after a pause in typing, the
// acceleration of a held spin button) read it through this interface so that tests can set the time.
#include <chrono>
#include <cstdint>

namespace quon {

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::int64_t NowMs() const = 0;
};

class SteadyClock final : public IClock {
public:
    std::int64_t NowMs() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static const IClock& Instance()
    {
        static const SteadyClock clock;
        return clock;
    }
};

}  // namespace quon
