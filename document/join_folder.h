#pragma once
// Where a running program writes its joined files: a folder of its own inside the user's private join
// folder "<temporary folder>/quonview-join-<uid>" (mode 0700, the user's, never a link). A lock held for the
// program's life marks the folder as in use, so that a start can tell what a killed or crashed program left
// (joined files of hundreds of megabytes, and the temporaries beside their names) and remove it, while the
// files of every program still running stay. Nothing outside the private folder is ever removed.
//
// Plain C++.
#include <string>

namespace quon {

class CJoinFolder {
public:
    CJoinFolder() = default;
    ~CJoinFolder() { Close(); }
    CJoinFolder(const CJoinFolder&) = delete;
    CJoinFolder& operator=(const CJoinFolder&) = delete;

    // Removes what programs that no longer run left in the private join folder of `tempFolder`, then makes
    // and locks this program's own folder there. False (and Path() empty) when the private folder cannot be
    // had: one of another user's, or a link, is never used.
    bool Open(const std::string& tempFolder);
    // This program's folder; empty before Open and after Close.
    const std::string& Path() const { return path_; }
    // Removes the joined files still in this program's folder, the folder and its lock.
    void Close();

    // The private join folder of `tempFolder`.
    static std::string PrivateFolderOf(const std::string& tempFolder);
    // Removes the joined files and temporaries of every program folder in `privateFolder` whose lock no
    // running program holds, with the folder. The number of program folders removed.
    static int RemoveStale(const std::string& privateFolder);

private:
    std::string path_;
    int lock_ = -1;
};

}  // namespace quon
