#include "app/recording_watch.h"

#include "document/quon_doc.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace quon {
namespace {

// How soon a file is asked again after a word of the system, and how often every file is asked: a stat
// each, cheap beside a window's draw.
constexpr int kSoonMs = 200;
constexpr int kPollMs = 1000;

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

}  // namespace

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

CRecordingWatch::CRecordingWatch() = default;

CRecordingWatch::~CRecordingWatch() = default;

void CRecordingWatch::Watch(const CQuonDoc& doc)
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
    }
    // Documents open on the name before may be on a file it no longer leads to: each asks its own file,
    // and the watch moves to this document's.
    Check(path);
    docs_.emplace_back(&doc, path);
    watcher_->removePath(path);
    Arm(path);
    if (!poll_->isActive())
        poll_->start(kPollMs);
    // A change between the mapping and the watch has nobody to tell it.
    doc.RecordingLost();
}

void CRecordingWatch::Forget(const CQuonDoc& doc)
{
    const auto it = std::find_if(docs_.begin(), docs_.end(), [&doc](const auto& d) { return d.first == &doc; });
    if (it == docs_.end())
        return;
    const QString path = it->second;
    docs_.erase(it);
    if (!watcher_)
        return;
    if (std::none_of(docs_.begin(), docs_.end(), [&path](const auto& d) { return d.second == path; }))
        watcher_->removePath(path);
    const QString folder = FolderOf(path);
    if (std::none_of(docs_.begin(), docs_.end(), [&folder](const auto& d) { return FolderOf(d.second) == folder; }))
        watcher_->removePath(folder);
    if (docs_.empty())
        poll_->stop();
}

bool CRecordingWatch::Check(const QString& path)
{
    bool intact = false;
    for (const auto& [doc, watched] : docs_)
        if (watched == path && !doc->RecordingLost())
            intact = true;
    return intact;
}

void CRecordingWatch::FileChanged(const QString& path)
{
    // The watch goes with a file renamed away or deleted; a name that leads to the same file again (moved
    // away and back) is watched again.
    if (!Check(path))
        return;
    if (BeforeRearm())
        BeforeRearm()(path);
    // A watch set anew is on the file the name leads to then: one renamed over it after the check above
    // would never be spoken of.
    if (Arm(path))
        Check(path);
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
        Check(path);
}

QStringList CRecordingWatch::Paths() const
{
    QStringList paths;
    for (const auto& d : docs_)
        if (!paths.contains(d.second))
            paths.push_back(d.second);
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
    if (std::any_of(docs_.begin(), docs_.end(), [&folder](const auto& d) { return FolderOf(d.second) == folder; }) &&
        !watcher_->directories().contains(folder) && Allowed(folder))
        watcher_->addPath(folder);
}

}  // namespace quon
