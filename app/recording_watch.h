#pragma once
// Watches the files of the open recordings, so that one changed under the program (cut short, written
// over in place, renamed over, deleted) is found when it happens, not when a read faults or a window comes
// to the front: a file cut within its last page reads as zeros without a fault, and one written over at
// its own size shows another recording's samples under the old header. On every word of the system about
// a watched file or its folder the documents open on it ask their file (CQuonDoc::RecordingLost); one that
// changed is marked lost and wakes the application as a fault does (document/mapping_guard.h), which tells
// the user and closes its windows. The program's own header save is no change: the document takes it as
// its own.
// The system's word can miss: a watch set again after a rename may already be on the new file, a watch the
// system refuses (past the user's limit, a file system without them) never speaks, and a network file
// changed on another machine says nothing here. So the files are asked again once their watch is set
// again and a moment after every word, and every open recording's file once a second as well.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QFileSystemWatcher;
class QTimer;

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
    void FolderChanged(const QString& folder);
    // Has the documents on the file ask it; whether one of them is still intact.
    bool Check(const QString& path);
    // Sets the watch on the file the name leads to now, and on its folder; whether the file's watch was
    // set anew.
    bool Arm(const QString& path);
    void ArmFolder(const QString& folder);
    bool Allowed(const QString& path) const;
    // Asks the file once more a moment from now: a word may come before the change it tells of is done.
    void CheckSoon(const QString& path);
    void CheckAll(const QStringList& paths);
    QStringList Paths() const;

    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::unique_ptr<QTimer> soon_;
    std::unique_ptr<QTimer> poll_;
    QStringList soonPaths_;
    std::vector<std::pair<const CQuonDoc*, QString>> docs_;
};

}  // namespace quon
