#pragma once
// The slide function's list: the recordings ("*.MEM" and "*.RMS") of one folder in a chosen order, the
// place of the file shown last, and where a step goes from there - to the next file, or for a joined
// recording to the next group of files (all of them moving, or all but the first one in fix mode).
//
// Plain C++: the application opens and closes the windows; this class decides which files.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/message_sink.h"

namespace quon {

enum SlideSortKind : int { SlideSortNone = 0, SlideSortName = 1, SlideSortType = 2, SlideSortDate = 3 };
enum SlideSortDirection : int { SlideSortAscending = 0, SlideSortDescending = 1 };
enum SlideModeKind : int { SlideModeNormal = 0, SlideModeFix = 1 };

// One file of a listed folder with the keys it is sorted by, read once when the folder is listed.
struct SlideFile {
    std::string Name;
    std::string NameKey;       // the name in lower case
    std::string TypeKey;       // the extension in lower case
    std::int64_t ModifiedNs = 0;
};

// What a step opens: one path (a plain recording) or the sources of a synthesis.
struct SlideStep {
    int Index = 0;
    std::vector<std::string> Paths;
};

class CSlideList {
public:
    // Lists the folder (a trailing "/" is removed) and sorts it. False, with nothing changed, when the
    // folder does not exist; false with an empty list when it holds no recording. The files come in the
    // order of their names ignoring case, which a sort keeps for equal keys.
    bool ListSlideFiles(const std::string& folder, int sortKind, int sortDirection);
    // Sorts the listed files by name, type (extension) or modification time, keeping the order of files
    // of equal key; kind 0 leaves the listing order.
    void SortSlideFiles(int sortKind, int sortDirection);
    // Index of the file of that name (exact comparison), or -1.
    int FindSlideIndex(const std::string& name) const;
    void SelectSlideFile(const std::string& name);

    // Registers an opened recording, or a joined one whose sources are `sources` (two or more), as the
    // current file: in fix mode the second source is the reference, else the first. A folder other than
    // the listed one is listed anew. False without a path.
    bool UpdateSlidePosition(const std::string& path, const std::vector<std::string>& sources, int mode,
                             int sortKind, int sortDirection);
    // A folder chosen by the user: listed, with no current file (index -1). False when it is the listed
    // folder already or cannot be listed.
    bool SetSlideFolder(const std::string& folder, int sortKind, int sortDirection);
    // Lists the folder again and selects the current file once more.
    void RelistSlideFolder(int sortKind, int sortDirection);

    // Where a step of `step` files (to index `step` when `absolute`) goes; nothing when it would not move.
    // `composeCount` is the joined document's number of sources (0 when it is gone: the remembered one
    // serves). Fix mode keeps the first source and moves the others; when the list runs out, message
    // 20145 and nothing.
    std::optional<SlideStep> PlanStep(int step, bool absolute, int mode, int composeCount, IMessageSink& messages) const;
    // Takes the step as made: the index and the current file follow it.
    void StepMade(const SlideStep& step);

    bool IsActive() const { return active_; }
    int GetCount() const { return static_cast<int>(files_.size()); }
    int GetIndex() const { return index_; }
    const std::string& GetSlideFolder() const { return folder_; }
    const std::vector<SlideFile>& Files() const { return files_; }
    const std::string& GetCurrentFile() const { return current_; }
    bool IsFixAvailable() const { return fixAvailable_; }
    const std::string& GetFixedFile() const { return fixedFile_; }
    int GetComposeCount() const { return composeCount_; }
    void SetComposeCount(int count) { composeCount_ = count; }
    // "index/count" for the slide bar, or "---" for an empty list.
    std::string PositionText() const;

    // Told true before a folder is read and false after it (the application shows the wait cursor).
    std::function<void(bool busy)> onListing;
    // The step commands' enabled states.
    bool CanStepBack() const { return active_ && !files_.empty() && index_ > 0; }
    bool CanStepForward() const { return active_ && !files_.empty() && index_ < GetCount() - 1; }

private:
    std::string PathOf(const SlideFile& file) const;

    bool active_ = false;
    std::string folder_;
    std::vector<SlideFile> files_;
    int index_ = 0;
    std::string current_;
    bool fixAvailable_ = false;
    std::string fixedFile_;
    int composeCount_ = 0;
};

}  // namespace quon
