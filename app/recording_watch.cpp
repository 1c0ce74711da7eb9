#include "app/recording_watch.h"

#include "document/quon_doc.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>

namespace quon {
namespace {

// How soon a file is asked again after a word of the system or a change found (two asks this far apart
// that agree have it settled), and how often every file is asked: a stat each, on a thread of its own.
constexpr int kSoonMs = 200;
constexpr int kPollMs = 1000;

std::atomic<int> g_asksRunning{0};

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

}  // namespace

// What an ask's thread hands its answer back through; the watch may be gone by then.
struct CRecordingWatch::Line {
    std::mutex mutex;
    QObject* receiver = nullptr;
    CRecordingWatch* watch = nullptr;
};

struct CRecordingWatch::Asker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
};

std::function<bool(const QString&)>& CRecordingWatch::WatchAllowed()
{
    static std::function<bool(const QString&)> allowed;
    return allowed;
}

std::function<void(const QString&)>& CRecordingWatch::BeforeRearm()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

int CRecordingWatch::AsksRunning()
{
    return g_asksRunning.load();
}

CRecordingWatch::CRecordingWatch() = default;

CRecordingWatch::~CRecordingWatch()
{
    if (line_) {
        const std::lock_guard lock(line_->mutex);
        line_->receiver = nullptr;
        line_->watch = nullptr;
    }
    // An ask held by a file system that does not answer must not hold the program's end.
    for (auto& asker : askers_) {
        if (asker->done->load())
            asker->thread.join();
        else
            asker->thread.detach();
    }
}

void CRecordingWatch::Watch(CQuonDoc& doc)
{
    const QString path = QString::fromStdString(doc.GetSlotPath(0));
    if (path.isEmpty())
        return;
    if (!watcher_) {
        watcher_ = std::make_unique<QFileSystemWatcher>();
        QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, watcher_.get(),
                         [this](const QString& changed) { FileChanged(changed); });
        QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(),
                         [this](const QString& folder) { FolderChanged(folder); });
        soon_ = std::make_unique<QTimer>();
        soon_->setSingleShot(true);
        QObject::connect(soon_.get(), &QTimer::timeout, soon_.get(),
                         [this] { CheckAll(std::exchange(soonPaths_, {})); });
        poll_ = std::make_unique<QTimer>();
        QObject::connect(poll_.get(), &QTimer::timeout, poll_.get(), [this] { CheckAll(Paths()); });
        receiver_ = std::make_unique<QObject>();
        line_ = std::make_shared<Line>();
        line_->receiver = receiver_.get();
        line_->watch = this;
    }
    docs_.push_back({++nextId_, &doc, path, false});
    watcher_->removePath(path);
    Arm(path);
    if (!poll_->isActive())
        poll_->start(kPollMs);
    // Documents open on the name before may be on a file it no longer leads to: each asks its own file.
    // A change between the mapping and the watch has nobody else to tell it.
    Ask(path, false);
}

void CRecordingWatch::Forget(const CQuonDoc& doc)
{
    const auto it = std::find_if(docs_.begin(), docs_.end(), [&doc](const Entry& d) { return d.doc == &doc; });
    if (it == docs_.end())
        return;
    const QString path = it->path;
    docs_.erase(it);
    if (!watcher_)
        return;
    if (std::none_of(docs_.begin(), docs_.end(), [&path](const Entry& d) { return d.path == path; }))
        watcher_->removePath(path);
    const QString folder = FolderOf(path);
    if (std::none_of(docs_.begin(), docs_.end(), [&folder](const Entry& d) { return FolderOf(d.path) == folder; }))
        watcher_->removePath(folder);
    if (docs_.empty())
        poll_->stop();
}

void CRecordingWatch::AskAll()
{
    CheckAll(Paths());
}

void CRecordingWatch::Ask(const QString& path, bool rearm)
{
    if (rearm && !rearmAfter_.contains(path))
        rearmAfter_.push_back(path);
    if (asking_.contains(path))
        return;
    // The descriptors and copies the asks take are had here without asking the file system anything.
    std::vector<std::pair<std::uint64_t, CMappedFile::FileAsk>> asks;
    for (const Entry& d : docs_)
        if (d.path == path)
            asks.emplace_back(d.id, d.doc->PrepareFileAsk());
    if (asks.empty())
        return;
    Reap();
    auto asker = std::make_unique<Asker>();
    ++g_asksRunning;
    try {
        asker->thread = std::thread([line = line_, path, asks = std::move(asks), done = asker->done]() mutable {
            std::vector<Answer> answers;
            for (const auto& [id, ask] : asks)
                answers.push_back({id, ask.Run()});
            asks.clear();  // the descriptors close here too: a close may wait on the file system as well
            {
                const std::lock_guard lock(line->mutex);
                if (line->receiver) {
                    CRecordingWatch* watch = line->watch;
                    QMetaObject::invokeMethod(
                        line->receiver, [watch, path, answers] { watch->Answered(path, answers); },
                        Qt::QueuedConnection);
                }
            }
            --g_asksRunning;
            done->store(true);
        });
    } catch (const std::system_error&) {
        --g_asksRunning;
        return;  // no thread to be had now: asked again at the next turn
    }
    asking_.push_back(path);
    askers_.push_back(std::move(asker));
}

void CRecordingWatch::Answered(const QString& path, const std::vector<Answer>& answers)
{
    asking_.removeAll(path);
    bool unsettled = false;
    for (const Answer& a : answers) {
        const auto it = std::find_if(docs_.begin(), docs_.end(), [&a](const Entry& d) { return d.id == a.id; });
        if (it == docs_.end())
            continue;
        const CMappedFile::Judged judged = it->doc->JudgeFileAnswer(a.answer);
        unsettled = unsettled || judged == CMappedFile::Judged::Unsettled;
        // The same bytes after all: what its windows drew meanwhile, they draw again.
        if (std::exchange(it->unsettled, judged == CMappedFile::Judged::Unsettled) &&
            judged == CMappedFile::Judged::Intact)
            it->doc->OnChannelScalingChanged();
    }
    if (unsettled)
        CheckSoon(path);
    if (!rearmAfter_.contains(path))
        return;
    rearmAfter_.removeAll(path);
    // The watch goes with a file renamed away or deleted; a name that leads to the same file again (moved
    // away and back) is watched again.
    if (!AnyKept(path))
        return;
    if (BeforeRearm())
        BeforeRearm()(path);
    // A watch set anew is on the file the name leads to then: one renamed over it after the ask above
    // would never be spoken of.
    if (Arm(path))
        Ask(path, false);
}

bool CRecordingWatch::AnyKept(const QString& path) const
{
    return std::any_of(docs_.begin(), docs_.end(),
                       [&path](const Entry& d) { return d.path == path && !d.doc->RecordingLostFlag(); });
}

void CRecordingWatch::Reap()
{
    std::erase_if(askers_, [](const std::unique_ptr<Asker>& asker) {
        if (!asker->done->load())
            return false;
        asker->thread.join();
        return true;
    });
}

void CRecordingWatch::FileChanged(const QString& path)
{
    Ask(path, true);
    CheckSoon(path);
}

void CRecordingWatch::FolderChanged(const QString& folder)
{
    // A file renamed into the folder over a recording's name, or the name removed.
    for (const QString& path : Paths())
        if (FolderOf(path) == folder)
            FileChanged(path);
    if (!watcher_->directories().contains(folder))
        ArmFolder(folder);
}

void CRecordingWatch::CheckSoon(const QString& path)
{
    if (!soonPaths_.contains(path))
        soonPaths_.push_back(path);
    if (!soon_->isActive())
        soon_->start(kSoonMs);
}

void CRecordingWatch::CheckAll(const QStringList& paths)
{
    // Only asked: a watch refused once is not asked for again each time (the system says so on the
    // program's output every time it refuses).
    for (const QString& path : paths)
        Ask(path, false);
}

QStringList CRecordingWatch::Paths() const
{
    QStringList paths;
    for (const Entry& d : docs_)
        if (!paths.contains(d.path))
            paths.push_back(d.path);
    return paths;
}

bool CRecordingWatch::Allowed(const QString& path) const
{
    return !WatchAllowed() || WatchAllowed()(path);
}

bool CRecordingWatch::Arm(const QString& path)
{
    ArmFolder(FolderOf(path));
    return !watcher_->files().contains(path) && Allowed(path) && watcher_->addPath(path);
}

void CRecordingWatch::ArmFolder(const QString& folder)
{
    if (std::any_of(docs_.begin(), docs_.end(), [&folder](const Entry& d) { return FolderOf(d.path) == folder; }) &&
        !watcher_->directories().contains(folder) && Allowed(folder))
        watcher_->addPath(folder);
}

}  // namespace quon
