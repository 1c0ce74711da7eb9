// Only the thread of its own takes the signals that end the program from outside (SIGTERM, SIGHUP,
// SIGINT); every other thread blocks them, also each thread a job starts. Looked at as the system shows
// them (each thread's SigBlk in /proc) while the program converts a recording to CSV and while it joins two
// recordings, both run from its keys: a worker that unblocked them would take a signal the window thread
// is to hear of, and hold it while it sits in a call the system does not interrupt.
// The program blocks them from the first line of main, before any thread starts; here the test's own
// thread does it before the program starts, and the threads the test process had before are left out.
#include "app/convert_commands.h"
#include "app/end_signals.h"
#include "app/file_dlg.h"
#include "app/main_frame.h"
#include "app/wave_file_save_dlg.h"
#include "common/end_signal_mask.h"
#include "common/program_end.h"
#include "support/app_fixture.h"
#include "support/recording_builder.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace quon::test::end_signal_threads_tests {

// The threads of this process by their ids.
std::set<std::string> Tasks()
{
    std::set<std::string> tasks;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
        tasks.insert(entry.path().filename().string());
    return tasks;
}

// A thread's name and blocked signals; false when it has ended meanwhile. A thread that is being reaped
// has let go of the process's signal state, and the system then reports every signal set of it empty
// (and no threads): that is no mask it had.
bool ReadThread(const std::string& task, std::string& name, std::uint64_t& blocked)
{
    std::ifstream status("/proc/self/task/" + task + "/status");
    bool haveName = false, haveBlocked = false, reaped = true;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Name:\t")) {
            name = line.substr(6);
            haveName = true;
        } else if (line.starts_with("SigBlk:\t")) {
            std::istringstream(line.substr(8)) >> std::hex >> blocked;
            haveBlocked = true;
        } else if (line.starts_with("Threads:\t")) {
            reaped = line.substr(9).find_first_not_of("0\t ") == std::string::npos;
        }
    }
    return haveName && haveBlocked && !reaped;
}

bool BlocksEndSignals(std::uint64_t blocked)
{
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        if ((blocked & (std::uint64_t{1} << (number - 1))) == 0)
            return false;
    return true;
}

// Looks at every thread the program may have started, over and over, until it is stopped.
class ThreadWatch {
public:
    enum Phase { Idle, Converting, Joining };
    struct Seen {
        std::string name;
        bool takesEndSignals = false;
        std::set<int> phases;
    };

    explicit ThreadWatch(std::set<std::string> leftOut) : leftOut_(std::move(leftOut))
    {
        thread_ = std::thread([this] {
            self_ = std::to_string(::syscall(SYS_gettid));
            while (!stop_) {
                Look();
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    }
    ~ThreadWatch() { Stop(); }
    ThreadWatch(const ThreadWatch&) = delete;
    ThreadWatch& operator=(const ThreadWatch&) = delete;

    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::atomic<int> phase{Idle};
    // Once stopped.
    const std::map<std::string, Seen>& SeenThreads() const { return seen_; }
    const std::string& Self() const { return self_; }

private:
    void Look()
    {
        const int now = phase;
        for (const std::string& task : Tasks()) {
            if (leftOut_.contains(task))
                continue;
            std::string name;
            std::uint64_t blocked = 0;
            if (!ReadThread(task, name, blocked))
                continue;
            Seen& seen = seen_[task];
            seen.name = name;
            seen.takesEndSignals = seen.takesEndSignals || !BlocksEndSignals(blocked);
            seen.phases.insert(now);
        }
    }

    const std::set<std::string> leftOut_;
    std::map<std::string, Seen> seen_;
    std::string self_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

Bytes LongRecording(int records)
{
    Recording6121 spec;
    spec.ranges = {"1V", "1V"};
    for (int r = 0; r < records; ++r) {
        spec.records.push_back({static_cast<std::int16_t>(r % 3000), static_cast<std::int16_t>(-r % 2000)});
        spec.logic.push_back(static_cast<std::uint8_t>(r & 0xF0));
    }
    return Make6121(spec).Build();
}

class EndSignalThreadsTest : public AppTest {};

TEST_F(EndSignalThreadsTest, OnlyTheTakingThreadGetsThemWhileTheProgramConvertsAndJoins)
{
    constexpr int kRecords = 1500000;
    const std::string a = Path("A.MEM");
    const std::string b = Path("B.MEM");
    const Bytes bytes = LongRecording(kRecords);
    ASSERT_TRUE(WriteFile(a, bytes));
    ASSERT_TRUE(WriteFile(b, bytes));

    // The threads the test process had before the program: the test's, not the program's. Its own thread
    // blocks the signals as main does.
    std::set<std::string> before = Tasks();
    const std::string mainThread = std::to_string(::getpid());
    before.erase(mainThread);
    std::optional<EndSignalsHeld> held(std::in_place);
    std::optional<CEndSignals> endSignals(std::in_place, [](int) {});
    ThreadWatch watch(before);

    ASSERT_TRUE(Start({a}, [this](AppParts& parts) {
        parts.runFileDialog = [this](QFileDialog& d) {
            d.setDirectory(dir.path());
            d.selectFile(QStringLiteral("\"A.MEM\" \"B.MEM\""));
            if (auto* wave = dynamic_cast<CWaveFileLoadDlg*>(&d))
                wave->SynthesizeBox()->setChecked(false);  // a new join
            static_cast<QDialog&>(d).done(QDialog::Accepted);
            return d.result();
        };
    }));
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QCoreApplication::processEvents();

    // Ctrl+S: the recording to CSV.
    const std::string csv = Path("A.CSV");
    app->ConvertCommands()->runFileDialog = [&csv](QFileDialog& d) {
        auto& save = static_cast<CWaveFileSaveDlg&>(d);
        save.selectNameFilter(save.nameFilters()[0]);
        emit save.filterSelected(save.selectedNameFilter());
        save.selectFile(QString::fromStdString(csv));
        save.done(QDialog::Accepted);
        return save.result();
    };
    watch.phase = ThreadWatch::Converting;
    QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(csv) && !LongWorkRunning(); }, 60000));
    // Ctrl+Shift+O: A and B joined into a window of their own.
    watch.phase = ThreadWatch::Joining;
    const int windows = static_cast<int>(frame->GetMdiArea()->subWindowList().size());
    QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetMdiArea()->subWindowList().size() > windows; }, 60000));
    watch.phase = ThreadWatch::Idle;
    watch.Stop();

    // Exactly one thread takes them: the one named for it.
    std::vector<std::string> taking;
    std::string taker = "none";
    std::map<int, int> workers;
    for (const auto& [task, seen] : watch.SeenThreads()) {
        if (seen.takesEndSignals)
            taking.push_back(seen.name + " (" + task + ")");
        if (seen.name == kTakerThreadName)
            taker = task;
        else if (task != mainThread && task != watch.Self())
            for (const int phase : seen.phases)
                ++workers[phase];
    }
    EXPECT_EQ(taking, std::vector<std::string>{std::string(kTakerThreadName) + " (" + taker + ")"});
    // The look saw the jobs' threads at work.
    EXPECT_GT(workers[ThreadWatch::Converting], 0);
    EXPECT_GT(workers[ThreadWatch::Joining], 0);
    endSignals.reset();
    held.reset();
}

}  // namespace quon::test::end_signal_threads_tests
