#include "platform/worker_progress.h"

#include "common/program_end.h"
#include "common/worker_thread.h"
#include "platform/progress_dlg.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace quon {

MsgAnswer CUiThreadMessages::Show(const std::string& text, MsgIcon icon, MsgButtons buttons)
{
    ++m_shown;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return m_target.Show(text, icon, buttons);
    // The asking thread waits while the user-interface thread shows the box and takes the answer.
    MsgAnswer answer = MsgAnswer::Cancel;
    QMetaObject::invokeMethod(
        app, [&] { answer = m_target.Show(text, icon, buttons); }, Qt::BlockingQueuedConnection);
    return answer;
}

// ---- The reports of the job ----

void CWorkerProgress::Bridge::Push(Op op)
{
    std::lock_guard lock(mutex);
    ops.push_back(std::move(op));
}

void CWorkerProgress::Bridge::SetStatusText(const std::string& text)
{
    Push({Op::Status, 0, 0, text});
}

void CWorkerProgress::Bridge::SetDetailText(const std::string& text)
{
    Push({Op::Detail, 0, 0, text});
}

void CWorkerProgress::Bridge::SetRange(int lower, int upper)
{
    Push({Op::Range, lower, upper, {}});
}

void CWorkerProgress::Bridge::SetPos(int position)
{
    Push({Op::Pos, position, 0, {}});
}

void CWorkerProgress::Bridge::StepIt()
{
    // Steps between two polls go over as one count.
    std::lock_guard lock(mutex);
    if (!ops.empty() && ops.back().kind == Op::Steps)
        ++ops.back().a;
    else
        ops.push_back({Op::Steps, 1, 0, {}});
}

bool CWorkerProgress::Bridge::FetchCancel()
{
    // The program ending from outside is seen at the job's next check, not at the window's next poll.
    return cancelled.exchange(false) || ProgramEnding();
}

std::vector<CWorkerProgress::Bridge::Op> CWorkerProgress::Bridge::Take()
{
    std::lock_guard lock(mutex);
    std::vector<Op> taken;
    taken.swap(ops);
    return taken;
}

// ---- The window's side ----

CWorkerProgress::CWorkerProgress(CProgressDlg& dialog) : m_dialog(dialog)
{
    // A click on Cancel reaches the job's next check at once, not at the next poll.
    if (auto* cancel = m_dialog.findChild<QAbstractButton*>(QStringLiteral("cancel")))
        m_cancelClicked = QObject::connect(cancel, &QAbstractButton::clicked, [this] { Poll(); });
}

CWorkerProgress::~CWorkerProgress()
{
    QObject::disconnect(m_cancelClicked);
    End();
}

void CWorkerProgress::Begin(QWidget* owner)
{
    if (m_begun)
        return;
    m_begun = true;
    m_bridge.Take();
    m_bridge.cancelled = false;
    m_dialog.FetchCancel();
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_dialog.Create(owner);
}

void CWorkerProgress::End()
{
    if (!m_begun)
        return;
    m_begun = false;
    Poll();
    m_dialog.DestroyWindow();
    m_dialog.setWindowModality(Qt::NonModal);
}

void CWorkerProgress::Poll()
{
    for (const Bridge::Op& op : m_bridge.Take()) {
        switch (op.kind) {
        case Bridge::Op::Status: m_dialog.SetStatusText(op.text); break;
        case Bridge::Op::Detail: m_dialog.SetDetailText(op.text); break;
        case Bridge::Op::Range: m_dialog.SetRange(op.a, op.b); break;
        case Bridge::Op::Pos: m_dialog.SetPos(op.a); break;
        case Bridge::Op::Steps:
            for (int i = 0; i < op.a; ++i)
                m_dialog.StepIt();
            break;
        }
    }
    if (m_dialog.FetchCancel())
        m_bridge.cancelled = true;
}

namespace {

class JobThread final : public CWorkerThread {
public:
    JobThread(const std::function<bool()>& job, QEventLoop& loop) : m_job(job), m_loop(loop) {}
    ~JobThread() override { Join(); }
    bool result = false;
    std::atomic<bool> done{false};

protected:
    void Execute() override
    {
        struct Wake {
            JobThread& self;
            // Runs also when the job throws: the window's loop must end either way.
            ~Wake()
            {
                self.done = true;
                QMetaObject::invokeMethod(&self.m_loop, [l = &self.m_loop] { l->quit(); }, Qt::QueuedConnection);
            }
        } wake{*this};
        result = m_job();
    }

private:
    const std::function<bool()>& m_job;
    QEventLoop& m_loop;
};

}  // namespace

bool CWorkerProgress::Run(const std::function<bool()>& job)
{
    QEventLoop loop;
    JobThread thread(job, loop);
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [this] { Poll(); });
    if (!thread.Start())
        return false;
    poll.start();
    // The job's end is posted to this loop; it is taken even when it came before the loop ran.
    while (!thread.done)
        loop.exec();
    poll.stop();
    thread.Join();
    Poll();
    return !thread.Failed() && thread.result;
}

}  // namespace quon
