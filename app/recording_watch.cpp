#include "app/recording_watch.h"

#include "document/quon_doc.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace quon {
namespace {

// How soon a file is asked again after a word of the system or a change found (two asks this far apart
// that agree have it settled), and how often every file is asked: a stat each, on a thread of its own.
constexpr int kSoonMs = CMappedFile::kSettleMs;
constexpr int kPollMs = 1000;

// What the system tells of a watched file and of its folder (a file renamed over the name, or removed).
constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;
// After these the watch is on no name of the file (or it went): it is set again on the name.
constexpr std::uint32_t kWatchGone = IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED;

std::atomic<int> g_asksRunning{0};

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

}  // namespace

// What an ask's thread hands its answer back through and records the watches it set in; the watch may
// be gone by then. The system's watches live as long as it: an ask may still set one after the watch went.
struct CRecordingWatch::Line {
    ~Line()
    {
        if (inotify >= 0)
            ::close(inotify);
        if (wake >= 0)
            ::close(wake);
    }
    std::mutex mutex;
    bool open = true;  // false once the watch is gone
    int inotify = -1;  // set before the first ask, then only read
    // The answers come back through `answers` and a byte on `wake`, which the interface thread waits on:
    // nothing but the mutex and the descriptor passes between the threads.
    int wake = -1;
    std::vector<std::pair<QString, std::vector<Answer>>> answers;
    // The system's watches: the paths of the files each is on, and the folder.
    std::map<int, QStringList> files;
    std::map<int, QString> folders;

    // Sets the watch on what `path` (a file, or a folder) leads to now and notes it. Looks the path up:
    // never on the interface thread.
    void Arm(const QString& path, bool folder)
    {
        CMappedFile::CallBefore(path.toStdString(), CMappedFile::FileCall::Watch);
        const int wd = ::inotify_add_watch(inotify, QFile::encodeName(path).constData(), folder ? kFolderEvents : kFileEvents);
        if (wd < 0)
            return;
        const std::lock_guard lock(mutex);
        if (folder) {
            folders[wd] = path;
        } else if (!files[wd].contains(path)) {
            files[wd].push_back(path);
        }
    }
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
    notifier_.reset();
    answered_.reset();
    if (line_) {
        const std::lock_guard lock(line_->mutex);
        line_->open = false;
        line_->answers.clear();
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
    if (!line_) {
        soon_ = std::make_unique<QTimer>();
        soon_->setSingleShot(true);
        QObject::connect(soon_.get(), &QTimer::timeout, soon_.get(),
                         [this] { CheckAll(std::exchange(soonPaths_, {})); });
        poll_ = std::make_unique<QTimer>();
        QObject::connect(poll_.get(), &QTimer::timeout, poll_.get(), [this] {
            // Without a descriptor to wait on, the answers are taken here.
            if (line_->wake < 0)
                TakeAnswers();
            TellKnown();
            CheckAll(Paths());
        });
        answerCheck_ = std::make_unique<QTimer>();
        answerCheck_->setSingleShot(true);
        QObject::connect(answerCheck_.get(), &QTimer::timeout, answerCheck_.get(), [this] { TellKnown(); });
        line_ = std::make_shared<Line>();
        line_->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (line_->wake >= 0) {
            answered_ = std::make_unique<QSocketNotifier>(line_->wake, QSocketNotifier::Read);
            QObject::connect(answered_.get(), &QSocketNotifier::activated, answered_.get(), [this] { TakeAnswers(); });
        }
        line_->inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (line_->inotify >= 0) {
            notifier_ = std::make_unique<QSocketNotifier>(line_->inotify, QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { ReadEvents(); });
        }
    }
    docs_.push_back({++nextId_, &doc, path, CMappedFile::Known::Whole});
    // Documents open on the name before may be on a file it no longer leads to: the watch goes onto the
    // file it leads to now, and each asks its own file. A change between the mapping and the watch has
    // nobody else to tell it.
    Unwatch(path, false);
    if (!poll_->isActive())
        poll_->start(kPollMs);
    Ask(path, true, false);
}

void CRecordingWatch::Forget(const CQuonDoc& doc)
{
    const auto it = std::find_if(docs_.begin(), docs_.end(), [&doc](const Entry& d) { return d.doc == &doc; });
    if (it == docs_.end())
        return;
    const QString path = it->path;
    docs_.erase(it);
    if (std::none_of(docs_.begin(), docs_.end(), [&path](const Entry& d) { return d.path == path; }))
        Unwatch(path, false);
    const QString folder = FolderOf(path);
    if (std::none_of(docs_.begin(), docs_.end(), [&folder](const Entry& d) { return FolderOf(d.path) == folder; }))
        Unwatch(folder, true);
    if (docs_.empty() && poll_)
        poll_->stop();
}

void CRecordingWatch::AskAll()
{
    CheckAll(Paths());
}

void CRecordingWatch::Changing(const CQuonDoc* doc)
{
    for (Entry& d : docs_)
        if (d.doc == doc) {
            d.redraw = true;
            CheckSoon(d.path);
        }
    TellKnown();
}

void CRecordingWatch::Ask(const QString& path, bool arm, bool rearm)
{
    if (asking_.contains(path)) {
        // Set once the ask under way has come back.
        if ((arm || rearm) && !rearmAfter_.contains(path))
            rearmAfter_.push_back(path);
        return;
    }
    if (rearm && !rearmAfter_.contains(path))
        rearmAfter_.push_back(path);
    // The descriptors and copies the asks take are had here without asking the file system anything.
    std::vector<std::pair<std::uint64_t, CMappedFile::FileAsk>> asks;
    for (const Entry& d : docs_)
        if (d.path == path)
            asks.emplace_back(d.id, d.doc->PrepareFileAsk());
    if (asks.empty())
        return;
    const QString folder = FolderOf(path);
    const bool armFile = arm && line_->inotify >= 0 && !Watched(path, false) && Allowed(path);
    const bool armFolder = arm && line_->inotify >= 0 && !Watched(folder, true) && Allowed(folder);
    Reap();
    auto asker = std::make_unique<Asker>();
    ++g_asksRunning;
    try {
        asker->thread = std::thread([line = line_, path, folder, armFile, armFolder, asks = std::move(asks),
                                     done = asker->done]() mutable {
            // A watch set anew is on the file the name leads to then: one renamed over it after the asks
            // below would never be spoken of.
            if (armFolder)
                line->Arm(folder, true);
            if (armFile)
                line->Arm(path, false);
            // Each is judged here as it comes back, its descriptor closed first (a close may wait on the file
            // system as well): what a window takes as the file's last answer is known at once.
            std::vector<Answer> answers;
            for (const auto& [id, ask] : asks)
                answers.push_back({id, ask.RunAndJudge()});
            asks.clear();
            {
                const std::lock_guard lock(line->mutex);
                if (line->open) {
                    line->answers.emplace_back(path, std::move(answers));
                    const std::uint64_t one = 1;
                    [[maybe_unused]] const ssize_t n = ::write(line->wake, &one, sizeof one);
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
    // Its windows say so when it has not come back in time.
    if (!answerCheck_->isActive())
        answerCheck_->start(CMappedFile::kAnswerMs + 50);
}

void CRecordingWatch::TakeAnswers()
{
    std::uint64_t count = 0;
    if (line_->wake >= 0 && ::read(line_->wake, &count, sizeof count) < 0)
        count = 0;  // woken by an earlier byte: nothing more to read
    std::vector<std::pair<QString, std::vector<Answer>>> taken;
    {
        const std::lock_guard lock(line_->mutex);
        taken.swap(line_->answers);
    }
    for (const auto& [path, answers] : taken)
        Answered(path, answers);
}

void CRecordingWatch::Answered(const QString& path, const std::vector<Answer>& answers)
{
    asking_.removeAll(path);
    const bool unsettled = std::any_of(answers.begin(), answers.end(), [this](const Answer& a) {
        return a.judged == CMappedFile::Judged::Unsettled &&
               std::any_of(docs_.begin(), docs_.end(), [&a](const Entry& d) { return d.id == a.id; });
    });
    if (unsettled)
        CheckSoon(path);
    TellKnown();
    // A watch an ask set after its documents closed goes, and so does its folder's when no other document
    // is in that folder.
    if (std::none_of(docs_.begin(), docs_.end(), [&path](const Entry& d) { return d.path == path; })) {
        Unwatch(path, false);
        const QString folder = FolderOf(path);
        if (std::none_of(docs_.begin(), docs_.end(), [&folder](const Entry& d) { return FolderOf(d.path) == folder; }))
            Unwatch(folder, true);
        rearmAfter_.removeAll(path);
        return;
    }
    if (!rearmAfter_.contains(path))
        return;
    rearmAfter_.removeAll(path);
    // The watch goes with a file renamed away or deleted; a name that leads to the same file again (moved
    // away and back) is watched again.
    if (!AnyKept(path) || (Watched(path, false) && Watched(FolderOf(path), true)))
        return;
    if (BeforeRearm())
        BeforeRearm()(path);
    Ask(path, true, false);
}

void CRecordingWatch::TellKnown()
{
    for (Entry& d : docs_) {
        const CMappedFile::Known known = d.doc->FileKnown();
        // A window that drew nothing while its ask was out draws again once it is back.
        const bool redraw = d.redraw && known == CMappedFile::Known::Whole && !asking_.contains(d.path);
        if (known == d.known && !redraw)
            continue;
        if (known != CMappedFile::Known::Changing && known != CMappedFile::Known::NotAnswering)
            d.redraw = false;
        d.known = known;
        if (onKnownChanged)
            onKnownChanged(*d.doc, known);
    }
}

bool CRecordingWatch::AnyKept(const QString& path) const
{
    return std::any_of(docs_.begin(), docs_.end(),
                       [&path](const Entry& d) { return d.path == path && !d.doc->RecordingMarkedLost(); });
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

void CRecordingWatch::ReadEvents()
{
    QStringList files;
    QStringList folders;
    bool overflow = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(line_->inotify, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(n);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                overflow = true;
                continue;
            }
            const std::lock_guard lock(line_->mutex);
            const bool gone = (event->mask & kWatchGone) != 0;
            if (const auto file = line_->files.find(event->wd); file != line_->files.end()) {
                for (const QString& path : file->second)
                    if (!files.contains(path))
                        files.push_back(path);
                if (gone) {
                    ::inotify_rm_watch(line_->inotify, event->wd);
                    line_->files.erase(file);
                }
            } else if (const auto folder = line_->folders.find(event->wd); folder != line_->folders.end()) {
                if (!folders.contains(folder->second))
                    folders.push_back(folder->second);
                if (gone) {
                    ::inotify_rm_watch(line_->inotify, event->wd);
                    line_->folders.erase(folder);
                }
            }
        }
    }
    if (overflow)
        files = Paths();
    for (const QString& path : files)
        FileChanged(path);
    for (const QString& folder : folders)
        FolderChanged(folder);
}

bool CRecordingWatch::Watched(const QString& path, bool folder) const
{
    const std::lock_guard lock(line_->mutex);
    if (folder)
        return std::any_of(line_->folders.begin(), line_->folders.end(),
                           [&path](const auto& watch) { return watch.second == path; });
    return std::any_of(line_->files.begin(), line_->files.end(),
                       [&path](const auto& watch) { return watch.second.contains(path); });
}

void CRecordingWatch::Unwatch(const QString& path, bool folder)
{
    if (!line_)
        return;
    const std::lock_guard lock(line_->mutex);
    if (folder) {
        std::erase_if(line_->folders, [this, &path](const auto& watch) {
            if (watch.second != path)
                return false;
            ::inotify_rm_watch(line_->inotify, watch.first);
            return true;
        });
        return;
    }
    for (auto watch = line_->files.begin(); watch != line_->files.end();) {
        watch->second.removeAll(path);
        if (!watch->second.isEmpty()) {
            ++watch;
            continue;
        }
        ::inotify_rm_watch(line_->inotify, watch->first);
        watch = line_->files.erase(watch);
    }
}

void CRecordingWatch::FileChanged(const QString& path)
{
    Ask(path, false, true);
    CheckSoon(path);
}

void CRecordingWatch::FolderChanged(const QString& folder)
{
    // A file renamed into the folder over a recording's name, or the name removed.
    for (const QString& path : Paths())
        if (FolderOf(path) == folder)
            FileChanged(path);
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
    // Only asked: a watch refused once is not asked for again each time.
    for (const QString& path : paths)
        Ask(path, false, false);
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

}  // namespace quon
