#include "app/recording_watch.h"

#include "document/quon_doc.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>

#include <algorithm>

namespace quon {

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
    }
    // Documents open on the name before may be on a file it no longer leads to: each asks its own file,
    // and the watch moves to this document's.
    FileChanged(path);
    docs_.emplace_back(&doc, path);
    watcher_->removePath(path);
    Arm(path);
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
    if (watcher_ && std::none_of(docs_.begin(), docs_.end(), [&path](const auto& d) { return d.second == path; }))
        watcher_->removePath(path);
}

void CRecordingWatch::FileChanged(const QString& path)
{
    bool intact = false;
    for (const auto& [doc, watched] : docs_)
        if (watched == path && !doc->RecordingLost())
            intact = true;
    // The watch goes with a file renamed away or deleted; a name that leads to the same file again (moved
    // away and back) is watched again.
    if (!intact)
        return;
    if (BeforeRearm())
        BeforeRearm()(path);
    Arm(path);
}

void CRecordingWatch::Arm(const QString& path)
{
    if (!watcher_->files().contains(path) && (!WatchAllowed() || WatchAllowed()(path)))
        watcher_->addPath(path);
}

}  // namespace quon
