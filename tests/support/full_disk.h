#pragma once
// A full disk for the tests: while a FullDisk lives, writes of this process past `bytes` of a file fail
// with EFBIG (SIGXFSZ ignored), which the program counts as a full disk; it holds for root too.
#include <sys/resource.h>

#include <csignal>

namespace quon::test {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) : previous_(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool IsSet() const { return set_; }

private:
    void (*previous_)(int);
    rlimit saved_{};
    bool set_ = false;
};

}  // namespace quon::test
