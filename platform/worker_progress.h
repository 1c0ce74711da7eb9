#pragma once
// Long file work on a worker thread behind the progress window. The job reports to a progress sink and
// asks its questions through a message sink from its own thread; both hand over to the user-interface
// thread, which keeps the window (and every other window) painting and ticking while the job runs. The
// progress window is application-modal meanwhile, so no command can close the document under the job.
#include "common/message_sink.h"
#include "common/progress_sink.h"

#include <QMetaObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class QWidget;

namespace quon {

class CProgressDlg;

// Messages shown on the user-interface thread whichever thread asks; a worker waits for the answer.
class CUiThreadMessages final : public IMessageSink {
public:
    explicit CUiThreadMessages(IMessageSink& target) : m_target(target) {}
    MsgAnswer Show(const std::string& text, MsgIcon icon = MsgIcon::Warning,
                   MsgButtons buttons = MsgButtons::Ok) override;
    // Messages shown so far: whether an operation has told the user something of its own.
    int Shown() const { return m_shown.load(); }

private:
    IMessageSink& m_target;
    std::atomic<int> m_shown{0};
};

class CWorkerProgress final {
public:
    explicit CWorkerProgress(CProgressDlg& dialog);
    ~CWorkerProgress();
    CWorkerProgress(const CWorkerProgress&) = delete;
    CWorkerProgress& operator=(const CWorkerProgress&) = delete;

    // Shows the window application-modal over `owner` (several jobs may run under one showing).
    void Begin(QWidget* owner);
    // Hides it again.
    void End();

    // The sink the job reports to from its thread: bars and texts reach the window at its next poll; a
    // Cancel pressed in the window is answered by the job's next FetchCancel.
    IProgressSink& Sink() { return m_bridge; }

    // Runs `job` on a worker thread and returns its result; false when it could not start or ended by an
    // exception. Events of every window are processed until it ends.
    bool Run(const std::function<bool()>& job);

    // How often the window takes over the job's progress and looks for Cancel.
    static constexpr int kPollMs = 50;

private:
    class Bridge final : public IProgressSink {
    public:
        void SetStatusText(const std::string& text) override;
        void SetDetailText(const std::string& text) override;
        void SetRange(int lower, int upper) override;
        void SetPos(int position) override;
        void StepIt() override;
        bool FetchCancel() override;

        struct Op {
            enum Kind { Status, Detail, Range, Pos, Steps } kind;
            int a = 0;
            int b = 0;
            std::string text;
        };
        // Called on the user-interface thread: the reports since the last call, in order.
        std::vector<Op> Take();

        std::atomic<bool> cancelled{false};

    private:
        void Push(Op op);
        std::mutex mutex;
        std::vector<Op> ops;
    };

    void Poll();

    CProgressDlg& m_dialog;
    Bridge m_bridge;
    bool m_begun = false;
    QMetaObject::Connection m_cancelClicked;
};

}  // namespace quon
