/*
 * Lists the "mem" and "rms" files of one folder, sorts them and works out which files a step
 * opens. UpdateSlidePosition or SetSlideFolder activates the list; PlanStep then computes a step
 * without changing anything, and StepMade has to be given the result for the index and the current
 * file to follow. The fixed file, its flag and the compose count are set together; with the mode
 * they decide whether a step opens one file, a moving group, or a group behind a fixed first file.
 */
#include "app/core/slide_list.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "common/file_path.h"
#include "resources/string_table.h"

namespace quon {

namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentFolder()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

}  // namespace

std::string CSlideList::PathOf(const SlideFile& file) const
{
    // The root already ends in '/'; a doubled slash would also keep the path from matching
    // fixedFile_ in PlanStep.
    return folder_ == "/" ? "/" + file.Name : folder_ + "/" + file.Name;
}

bool CSlideList::ListSlideFiles(const std::string& path, int sortKind, int sortDirection)
{
    std::string folder = path;
    // Stops at one character so that the root "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || !IsDirectory(folder))
        return false;
    if (onListing)
        onListing(true);
    // Used as a scope guard: the deleter reports the end of the listing on each return below,
    // failures included.
    const std::unique_ptr<CSlideList, void (*)(CSlideList*)> done(this, [](CSlideList* list) {
        if (list->onListing)
            list->onListing(false);
    });
    // The old list is gone from here on. folder_ is set again only on success, so after a failure
    // the next UpdateSlidePosition lists the folder anew instead of taking it as listed.
    files_.clear();
    folder_.clear();
    index_ = 0;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        const std::string type = Lower(GetPathExtension(name));
        if (type != "mem" && type != "rms")
            continue;
        // One status read per file: it tells a folder apart and gives the date key.
        struct stat st {};
        // stat follows symbolic links, so a link is dated by its target and a broken one is
        // skipped.
        if (::stat((folder + "/" + name).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        files_.push_back({name, Lower(name), type,
                          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    if (files_.empty())
        return false;
    // readdir promises no order. Sorting by name first, with the exact name deciding between names
    // that differ only in case, gives the stable sort below a settled order for equal keys.
    std::sort(files_.begin(), files_.end(), [](const SlideFile& a, const SlideFile& b) {
        return a.NameKey != b.NameKey ? a.NameKey < b.NameKey : a.Name < b.Name;
    });
    folder_ = folder;
    SortSlideFiles(sortKind, sortDirection);
    return true;
}

// Leaves index_ alone, so it may point to another file afterwards; SelectSlideFile with the
// current name puts it back.
void CSlideList::SortSlideFiles(int sortKind, int sortDirection)
{
    const bool down = sortDirection == SlideSortDescending;
    const auto by = [&](auto key) {
        std::stable_sort(files_.begin(), files_.end(), [&](const SlideFile& a, const SlideFile& b) {
            // Descending swaps the operands instead of reversing the list, so files of equal key
            // keep their order in both directions.
            return down ? key(b) < key(a) : key(a) < key(b);
        });
    };
    switch (sortKind) {
    case SlideSortName: by([](const SlideFile& f) -> const std::string& { return f.NameKey; }); break;
    case SlideSortType: by([](const SlideFile& f) -> const std::string& { return f.TypeKey; }); break;
    case SlideSortDate: by([](const SlideFile& f) { return f.ModifiedNs; }); break;
    default: break;
    }
}

int CSlideList::FindSlideIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

// An unknown name leaves both the index and the current file as they were.
void CSlideList::SelectSlideFile(const std::string& name)
{
    const int i = FindSlideIndex(name);
    if (i < 0)
        return;
    index_ = i;
    current_ = name;
}

bool CSlideList::UpdateSlidePosition(const std::string& path, const std::vector<std::string>& sources, int mode,
                                     int sortKind, int sortDirection)
{
    if (path.empty())
        return false;
    const bool hadEntries = !files_.empty();
    std::string reference = path;
    if (sources.size() >= 2) {
        reference = mode == SlideModeFix ? sources[1] : sources[0];
        fixedFile_ = sources[0];
        fixAvailable_ = true;
        composeCount_ = static_cast<int>(sources.size());
    } else {
        fixedFile_.clear();
        fixAvailable_ = false;
        composeCount_ = 0;
    }
    active_ = true;
    std::string folder = GetPathFolder(reference);
    std::string name = GetPathFileName(reference);
    // A reference without a slash lies in the working directory; one with a slash but no folder
    // part lies in the root.
    if (reference.find('/') == std::string::npos) {
        folder = CurrentFolder();
        name = reference;
    } else if (folder.empty()) {
        folder.assign(1, '/');
    }
    // The folder already listed needs entries to select from; for a new one the result of the
    // listing decides.
    bool select = hadEntries;
    if (folder != folder_)
        select = ListSlideFiles(folder, sortKind, sortDirection);
    if (select)
        SelectSlideFile(name);
    return true;
}

bool CSlideList::SetSlideFolder(const std::string& folder, int sortKind, int sortDirection)
{
    if (folder == folder_)
        return false;
    // Cleared before the listing, so the joined state is gone even when the folder cannot be
    // listed.
    fixedFile_.clear();
    fixAvailable_ = false;
    composeCount_ = 0;
    active_ = true;
    if (!ListSlideFiles(folder, sortKind, sortDirection))
        return false;
    // With -1, a step of 1 lands on the first file, which index 0 would pass over.
    index_ = -1;
    return true;
}

void CSlideList::RelistSlideFolder(int sortKind, int sortDirection)
{
    // Copies, because ListSlideFiles clears folder_ before it reads the folder.
    const std::string folder = folder_;
    const std::string current = current_;
    folder_.clear();
    // On failure the folder name is put back, so a later relist can try it again.
    if (ListSlideFiles(folder, sortKind, sortDirection))
        SelectSlideFile(current);
    else
        folder_ = folder;
}

std::optional<SlideStep> CSlideList::PlanStep(int step, bool absolute, int mode, int composeCount,
                                               IMessageSink& messages) const
{
    const int count = GetCount();
    if (!active_ || count == 0)
        return std::nullopt;
    if (!fixAvailable_) {
        // Clamped at the ends: with 5 files, a step of 4 from index 3 goes to 4, and from index 4
        // it goes nowhere.
        const int t = std::clamp(absolute ? step : index_ + step, 0, count - 1);
        if (t == index_)
            return std::nullopt;
        return SlideStep{t, {PathOf(files_[static_cast<std::size_t>(t)])}};
    }
    const int d = composeCount > 0 ? composeCount : composeCount_;
    if (mode != SlideModeFix) {
        if (d < 1 || d >= count)
            return std::nullopt;
        // A step moves by whole groups but stops where a full group still fits: with 10 files, d 3
        // and index 6, one step gives 9, cut to 7, and opens 7 to 9.
        const int t = std::clamp(absolute ? step : index_ + d * step, 0, count - d);
        if (t == index_)
            return std::nullopt;
        SlideStep out{t, {}};
        for (int i = t; i < t + d; ++i)
            out.Paths.push_back(PathOf(files_[static_cast<std::size_t>(i)]));
        return out;
    }
    // Fix mode: the first source stays; the others move through the list without it.
    const int k = std::max(1, d - 1);
    if (k >= count)
        return std::nullopt;
    std::vector<std::string> list;
    // Becomes the place in the list without the fixed file, one less when that file lies before
    // index_.
    int index = index_;
    for (int i = 0; i < count; ++i) {
        std::string p = PathOf(files_[static_cast<std::size_t>(i)]);
        if (p == fixedFile_) {
            if (i < index_)
                --index;
            continue;
        }
        list.push_back(std::move(p));
    }
    const int n = static_cast<int>(list.size());
    int first = 0;
    int t = 0;
    if (step < 0) {
        // Going back, t is the last of the moving files: from index 5 with k 2, a step of -1 gives
        // 4 and opens entries 3 and 4.
        t = std::clamp(absolute ? step : index + step, 0, std::max(0, n - 1));
        if (t == index)
            return std::nullopt;
        // Near the start t is raised until k files fit: 0 with k 2 becomes 1 and opens entries 0
        // and 1.
        t = std::max(t, k - 1);
        first = t - k + 1;
    } else {
        // Going forward, t is the first of the moving files and each step passes k of them: index
        // 2 with k 2 goes to 4 when n is at least 6.
        t = std::clamp(absolute ? step : index + k * step, 0, std::max(0, n - k));
        if (t == index)
            return std::nullopt;
        first = t;
    }
    if (first < 0 || first + k > n) {
        messages.Show(LoadString(20145), MsgIcon::Warning, MsgButtons::Ok);
        return std::nullopt;
    }
    SlideStep out{t, {fixedFile_}};
    out.Paths.insert(out.Paths.end(), list.begin() + first, list.begin() + first + k);
    return out;
}

void CSlideList::StepMade(const SlideStep& step)
{
    index_ = step.Index;
    // A group leaves its last path as the current file, the one RelistSlideFolder selects again.
    if (!step.Paths.empty())
        current_ = GetPathFileName(step.Paths.back());
}

std::string CSlideList::PositionText() const
{
    if (files_.empty())
        return "---";
    // With index_ at -1 the text reads "0/12" for twelve files.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", index_ + 1, GetCount());
    return text;
}

}  // namespace quon
