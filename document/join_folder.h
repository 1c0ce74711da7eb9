#pragma once
// Where a running program writes its joined files: a folder of its own inside the user's private join
// folder "<temporary folder>/quonview-join-<uid>" (mode 0700, the user's, never a link). A lock held for the
// program's life marks the folder as in use, so that a start can tell what a killed or crashed program left
// (joined files of hundreds of megabytes, the temporaries beside their names, printer jobs' files) and remove
// it, while the files of every program still running stay. Outside the private folder a start removes only
// what its writer's lock shows a killed program left under a temporary name (SweepTemporaries), in the
// folders that program recorded.
//
// The temporary folder may be one that others write and that is not sticky: the private folder is opened
// once, checked through its descriptor, and every later step is taken relative to that descriptor, so a
// name swapped for a link meanwhile leads nowhere. Where the name is held by something not the user's own
// (anyone may set one up in advance for every uid), the program uses a fallback private folder of its
// own, "quonview-join-<uid>-XXXXXX", which every start considers as well.
//
// Plain C++.
#include <mutex>
#include <string>
#include <vector>

namespace quon {

class CJoinFolder {
public:
    CJoinFolder() = default;
    ~CJoinFolder() { Close(); }
    CJoinFolder(const CJoinFolder&) = delete;
    CJoinFolder& operator=(const CJoinFolder&) = delete;

    // Removes what programs that no longer run left in the private join folders of `tempFolder`, then makes
    // and locks this program's own folder there. False (and Path() empty) when no private folder can be
    // had at all.
    bool Open(const std::string& tempFolder);
    // This program's folder; empty before Open and after Close.
    const std::string& Path() const { return path_; }
    // This program's folder, made again (owned, 0700, locked) when it has gone or its name no longer leads
    // to it, as when a temporary-folder cleaner removed it; empty when none can be had.
    const std::string& Current();
    // Removes the joined files still in this program's folder, the folder and its lock.
    void Close();
    // The folders that the programs whose folders Open removed had noted (RememberTemporaryFolder), for the
    // start to put back what was written in place there; each once.
    std::vector<std::string> TakeFoldersOfDeadRuns();
    // Notes in this program's folder a folder where it writes files under temporary names, so that the
    // start after a kill sweeps it (SweepTemporaries) as it removes the folder. Any thread.
    void RememberTemporaryFolder(const std::string& folder);

    // The private join folder of `tempFolder`.
    static std::string PrivateFolderOf(const std::string& tempFolder);

    // Called once the private folder is opened and checked, before anything is done in it: a test swaps
    // its name for a link there.
    static void SetTestProbe(void (*probe)(const std::string& privateFolder));
    // A test stands in for a file system that keeps no owner or permissions (FAT, exFAT): every folder
    // looks open to others, and closing it to them fails.
    static void SetTestNoPermissions(bool on);

private:
    bool Make();
    // Writes `folder` into the record of this program's folder.
    void Record(const std::string& folder);
    bool Settle(int privateFd, const std::string& privatePath);
    // Lets go of the folder without removing anything.
    void Release();

    std::string temp_;      // the temporary folder Open was given
    std::string path_;
    int privateFd_ = -1;    // the private folder this program's folder is in
    int folderFd_ = -1;     // this program's folder
    int lock_ = -1;
    std::string name_;      // this program's folder's name in the private folder
    std::string fallback_;  // the fallback private folder's name in the temporary folder, when one is used
    std::mutex mutex_;      // RememberTemporaryFolder against the folder made anew
    std::vector<std::string> remembered_;
    std::vector<std::string> deadRunFolders_;
};

}  // namespace quon
