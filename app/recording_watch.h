#pragma once
// Watches the files of the open recordings, so that one changed under the program (cut short, written
// over in place, renamed over, deleted) is found when it happens, not when a read faults or a window comes
// to the front: a file cut within its last page reads as zeros without a fault, and one written over at
// its own size shows another recording's samples under the old header. On every word of the system about
// a watched file the documents open on it ask their file (CQuonDoc::RecordingLost); one that changed is
// marked lost and wakes the application as a fault does (document/mapping_guard.h), which tells the user
// and closes its windows. The program's own header save is no change: the document takes it as its own.
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QFileSystemWatcher;

namespace quon {

class CQuonDoc;

class CRecordingWatch {
public:
    CRecordingWatch();
    ~CRecordingWatch();
    CRecordingWatch(const CRecordingWatch&) = delete;
    CRecordingWatch& operator=(const CRecordingWatch&) = delete;

    // The document's file is watched from now on until Forget; a change since it was mapped is found at once.
    void Watch(const CQuonDoc& doc);
    // The document closes.
    void Forget(const CQuonDoc& doc);

    // Tests: asked before the system is asked to watch a path; false has it refused, as past the user's
    // limit of watches or on a file system without them.
    static std::function<bool(const QString& path)>& WatchAllowed();
    // Tests: runs after the documents on a file were asked on the system's word about it, before its watch
    // is set again.
    static std::function<void(const QString& path)>& BeforeRearm();

private:
    void FileChanged(const QString& path);
    // Sets the watch on the file the name leads to now.
    void Arm(const QString& path);

    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::vector<std::pair<const CQuonDoc*, QString>> docs_;
};

}  // namespace quon
