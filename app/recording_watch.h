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
// Every ask, and every setting of a watch (which looks the path up), runs on a thread of its own, which
// judges the answer (its descriptor closed first) and hands it back to the interface thread through a
// lock and an eventfd: a file system that stops answering (a network server gone, a
// card reader's daemon stopped) holds that ask, never the windows, and its file is not asked again until
// the ask returns; its windows say so meanwhile and draw nothing new. A change found is judged once the
// file has settled, two asks a moment apart finding it the same, or about two seconds after it was first
// found whatever it does (CMappedFile::Judge): a copy over the recording first cuts it to nothing and
// writes it again, and the very bytes copied over it are no change. Until then nothing of the recording is
// shown, and its windows say that the file is being changed.
#include "document/mapped_file.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;
class QSocketNotifier;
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
    void Watch(CQuonDoc& doc);
    // The document closes.
    void Forget(const CQuonDoc& doc);
    // Asks every watched file now (a window came to the front): a change is told when its answer comes.
    void AskAll();
    // A redraw or a job found the document's file changed, or drew nothing while an ask of it was out:
    // asked again soon, its windows told, and drawn again once it is known whole.
    void Changing(const CQuonDoc* doc);

    // Told when what is known of a document's file changes (being changed, not answering, whole again, lost
    // with its windows about to close), for its windows to say so; whole again after either, they draw
    // again.
    std::function<void(CQuonDoc& doc, CMappedFile::Known known)> onKnownChanged;

    // Tests: asked before the system is asked to watch a path; false has it refused, as past the user's
    // limit of watches or on a file system without them. On the interface thread.
    static std::function<bool(const QString& path)>& WatchAllowed();
    // Tests: runs on the interface thread after the documents on a file were asked on the system's word
    // about it, before its watch is set again.
    static std::function<void(const QString& path)>& BeforeRearm();
    // Tests: how many asks are under way on their threads, in every watch.
    static int AsksRunning();

private:
    struct Entry {
        std::uint64_t id = 0;
        CQuonDoc* doc = nullptr;
        QString path;
        CMappedFile::Known known = CMappedFile::Known::Whole;  // as its windows were last told
        bool redraw = false;  // a window drew nothing while an ask was out
    };
    struct Answer {
        std::uint64_t id = 0;
        CMappedFile::Judged judged = CMappedFile::Judged::Intact;
    };
    struct Line;
    struct Asker;

    void FileChanged(const QString& path);
    void FolderChanged(const QString& folder);
    // Has the documents on the file ask it on a thread of its own, unless an ask of it is under way.
    // `arm`: the watches of the file and its folder that went are set first, on that thread; `rearm`:
    // they are, when they went, once the answer comes.
    void Ask(const QString& path, bool arm, bool rearm);
    void TakeAnswers();
    void Answered(const QString& path, const std::vector<Answer>& answers);
    // Whether a document on the file is not lost (by what is known, without asking).
    bool AnyKept(const QString& path) const;
    void Reap();
    // The watches of the system: what its words name, and their removal (which looks nothing up).
    void ReadEvents();
    bool Watched(const QString& path, bool folder) const;
    void Unwatch(const QString& path, bool folder);
    bool Allowed(const QString& path) const;
    // Asks the file once more a moment from now: a word may come before the change it tells of is done.
    void CheckSoon(const QString& path);
    void CheckAll(const QStringList& paths);
    QStringList Paths() const;
    // Tells onKnownChanged of each document whose file is known otherwise than its windows were told.
    void TellKnown();

    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> soon_;
    std::unique_ptr<QTimer> poll_;
    std::unique_ptr<QTimer> answerCheck_;
    std::unique_ptr<QSocketNotifier> answered_;  // the asks' answers have come back
    std::shared_ptr<Line> line_;
    std::vector<std::unique_ptr<Asker>> askers_;
    QStringList soonPaths_;
    QStringList asking_;
    QStringList rearmAfter_;
    std::vector<Entry> docs_;
    std::uint64_t nextId_ = 0;
};

}  // namespace quon
