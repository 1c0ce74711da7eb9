/*
 * Builds joined documents and steps the slide function through a folder. Sources travel as a list
 * of entries to ComposeAndOpen, which writes them to one temporary file, opens it through the host
 * and registers the result with the slide list. Slide commands lead to OpenSlideFile, which has
 * the slide list plan the step and passes the plan to TakeStep, where the old document closes
 * before the next opens. slideDoc_ is a borrowed pointer shared by these steps, so it is checked
 * with the host before use and dropped when its document closes. Mode and sort order live in the
 * shared settings.
 */
#include "app/core/compose_slide.h"

#include <cstdio>

#include "common/file_path.h"
#include "document/compose_project_file.h"
#include "document/compose_wave_file.h"
#include "resources/string_table.h"

namespace quon {

std::vector<ComposeFileEntry> CComposeSlide::SourcesOf(const CQuonDoc& doc) const
{
    // The list is sized to the maximum first so the document has slots to fill, then cut to the
    // returned count: three sources leave 3 of the 8 slots.
    std::vector<ComposeFileEntry> entries(kComposeFileMax);
    entries.resize(static_cast<std::size_t>(doc.GetComposeFiles(entries)));
    return entries;
}

CQuonDoc* CComposeSlide::ComposeAndOpen(const std::vector<ComposeFileEntry>& entries)
{
    // An empty or overlong list ends here, before any file is created.
    if (entries.empty() || entries.size() > kComposeFileMax)
        return nullptr;
    // One entry needs no temporary file. It returns before composing_ is raised, so the open
    // counts as that of a plain recording.
    if (entries.size() == 1)
        return host_.OpenDocumentFile(entries[0].Path);
    IMessageSink& messages = host_.Messages();
    // The temporary name is built from the first source's title, so the order of the entries
    // matters here too.
    const std::string joined =
        CreateComposeWaveTempFileName(0, GetPathFileTitle(entries[0].Path), "", host_.TempFolder(), messages);
    if (joined.empty())
        return nullptr;
    // A join that fails has removed its claim already, before its message: the name is no longer ours.
    if (!ComposeWaveFiles(joined, entries, messages)) {
        host_.CheckLostRecordings();
        return nullptr;
    }
    composing_ = true;
    CQuonDoc* doc = host_.OpenDocumentFile(joined);
    // Lowered before the result is looked at, so a failed open does not leave the flag set.
    composing_ = false;
    if (!doc) {
        // Nothing will ever close it: it goes at once rather than piling up in the temporary folder.
        std::remove(joined.c_str());
        return nullptr;
    }
    host_.RemoveFirstRecentFile();
    // The sources must be stored before UpdateSlidePosition, which reads them back from the
    // document.
    doc->SetComposeFiles(joined, entries);
    UpdateSlidePosition(doc, joined);
    host_.UpdateToolDlgs(*doc);
    return doc;
}

std::optional<std::vector<ComposeFileEntry>> CComposeSlide::SynthesizeList(CQuonDoc* appendTo,
                                                                           const std::vector<std::string>& selected)
{
    std::vector<ComposeFileEntry> added;
    for (const std::string& path : selected)
        added.push_back({path, 0});
    // With no document to append to, the list starts empty and the selected paths alone pass
    // through the same limit.
    return AppendComposeFiles(appendTo ? SourcesOf(*appendTo) : std::vector<ComposeFileEntry>{}, added,
                              host_.Messages());
}

bool CComposeSlide::ComposeDocuments(CQuonDoc* a, CQuonDoc* b)
{
    // A document cannot be combined with itself: both are closed below, and the second close would
    // hit one already closed.
    if (!a || !b || a == b)
        return false;
    std::vector<ComposeFileEntry> entries = SourcesOf(*a);
    // Checked before any window closes, so a refusal leaves both documents as they were.
    if (entries.size() >= kComposeFileMax) {
        host_.Messages().Show(LoadString(20144), MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    // Sources of b fill the slots left over: 6 from a and 4 from b give 8, and the last two of b
    // are left out.
    for (const ComposeFileEntry& e : SourcesOf(*b))
        if (entries.size() < kComposeFileMax)
            entries.push_back(e);
    // The entries are copies by now. Neither pointer may be used after these calls.
    host_.CloseDocumentFrames(*a);
    host_.CloseDocumentFrames(*b);
    ComposeAndOpen(entries);
    slide_.SetComposeCount(static_cast<int>(entries.size()));
    return true;
}

bool CComposeSlide::RemoveComposeFile(CQuonDoc* doc, int k)
{
    if (!doc || !doc->Synthesized)
        return false;
    std::vector<ComposeFileEntry> entries = SourcesOf(*doc);
    // k counts from 0 in source order; with three sources, 1 removes the middle one.
    if (k < 0 || k >= static_cast<int>(entries.size()))
        return false;
    entries.erase(entries.begin() + k);
    host_.CloseDocumentFrames(*doc);
    ComposeAndOpen(entries);
    slide_.SetComposeCount(static_cast<int>(entries.size()));
    return true;
}

bool CComposeSlide::UpdateSlidePosition(CQuonDoc* doc, const std::string& path)
{
    // Stays empty for a plain recording or a null document, so the slide list then gets the path
    // alone.
    std::vector<std::string> sources;
    if (doc && doc->Synthesized)
        for (const ComposeFileEntry& e : SourcesOf(*doc))
            sources.push_back(e.Path);
    // On refusal slideDoc_ keeps naming the earlier document.
    if (!slide_.UpdateSlidePosition(path, sources, settings_.SlideMode, settings_.SlideSortKind, settings_.SlideSortDir))
        return false;
    slideDoc_ = doc;
    host_.SlidePositionChanged();
    return true;
}

bool CComposeSlide::TakeStep(const SlideStep& step)
{
    // Read before the close below, which can take away the active window. A result of -1 leaves
    // the stored kind unchanged.
    const int kind = host_.GetActiveFrameType();
    if (host_.IsDocumentOpen(slideDoc_))
        host_.CloseDocumentFrames(*slideDoc_);
    if (kind >= 0)
        settings_.FrameType = kind;
    host_.SetSlideOpening(true);
    slide_.StepMade(step);
    if (step.Paths.size() == 1) {
        host_.OpenDocumentFile(step.Paths[0]);
    } else {
        std::vector<ComposeFileEntry> entries;
        for (const std::string& p : step.Paths)
            entries.push_back({p, 0});
        ComposeAndOpen(entries);
    }
    host_.SetSlideOpening(false);
    host_.SlidePositionChanged();
    return true;
}

bool CComposeSlide::OpenSlideFile(int step, bool absolute)
{
    if (!slide_.IsActive())
        return false;
    // The pointer may have outlived its document, so this check has to come before ComposeCount is
    // read through it.
    if (!host_.IsDocumentOpen(slideDoc_))
        slideDoc_ = nullptr;
    const int composeCount = slideDoc_ ? slideDoc_->ComposeCount : 0;
    const auto plan = slide_.PlanStep(step, absolute, settings_.SlideMode, composeCount, host_.Messages());
    return plan && TakeStep(*plan);
}

bool CComposeSlide::SetSlideFolder(const std::string& folder)
{
    if (!slide_.SetSlideFolder(folder, settings_.SlideSortKind, settings_.SlideSortDir))
        return false;
    // With no slide document, the step below plans with a compose count of 0 instead of the old
    // document's group size.
    slideDoc_ = nullptr;
    host_.SlidePositionChanged();
    return OpenSlideFile(0, true);
}

void CComposeSlide::RelistSlideFolder()
{
    slide_.RelistSlideFolder(settings_.SlideSortKind, settings_.SlideSortDir);
    host_.SlidePositionChanged();
}

void CComposeSlide::DocumentClosing(const CQuonDoc* doc)
{
    // Only the addresses are compared; the closing document is not read.
    if (doc == slideDoc_)
        slideDoc_ = nullptr;
}

bool CComposeSlide::OnSlideCommand(int id, bool ctrl)
{
    const int count = slide_.GetCount();
    switch (id) {
    case ID_SLIDE_NEXT_FILE: return OpenSlideFile(+1, false);
    case ID_SLIDE_PREV_FILE: return OpenSlideFile(-1, false);
    case ID_SLIDE_BAR_NEXT: return OpenSlideFile(ctrl ? count : +1, false);
    // A step as long as the list reaches the end from any position: with 12 files, Ctrl asks for
    // -12 here. Begin and End do the same without Ctrl.
    case ID_SLIDE_BAR_PREV: return OpenSlideFile(ctrl ? -count : -1, false);
    case ID_SLIDE_BEGIN: return OpenSlideFile(-count, false);
    case ID_SLIDE_END: return OpenSlideFile(count, false);
    case ID_SLIDE_BAR_UPDATE: RelistSlideFolder(); return true;
    case ID_SLIDE_NORMAL_MODE:
    case ID_SLIDE_FIX_MODE:
        // Without an active list the command still counts as handled, but the mode stays.
        if (slide_.IsActive())
            settings_.SlideMode = id == ID_SLIDE_FIX_MODE ? SlideModeFix : SlideModeNormal;
        return true;
    case ID_SLIDE_SORT_ASCENDING:
    case ID_SLIDE_SORT_DESCENDING:
        settings_.SlideSortDir = id == ID_SLIDE_SORT_DESCENDING ? SlideSortDescending : SlideSortAscending;
        RelistSlideFolder();
        return true;
    default:
        // The stored kind is the id's distance from ID_SLIDE_SORT_NONE, so these ids must stay
        // consecutive and in the order of the sort kinds.
        if (id >= ID_SLIDE_SORT_NONE && id <= ID_SLIDE_SORT_DATE) {
            settings_.SlideSortKind = id - ID_SLIDE_SORT_NONE;
            RelistSlideFolder();
            return true;
        }
        return false;
    }
}

bool CComposeSlide::IsSlideCommandEnabled(int id) const
{
    const bool listed = slide_.IsActive() && slide_.GetCount() > 0;
    switch (id) {
    case ID_SLIDE_NEXT_FILE:
    case ID_SLIDE_BAR_NEXT: return slide_.CanStepForward();
    case ID_SLIDE_PREV_FILE:
    case ID_SLIDE_BAR_PREV: return slide_.CanStepBack();
    case ID_SLIDE_BEGIN:
    case ID_SLIDE_END: return true;
    case ID_SLIDE_NORMAL_MODE:
    case ID_SLIDE_FIX_MODE: return slide_.IsActive() && slide_.IsFixAvailable();
    default: return listed;
    }
}

bool CComposeSlide::IsSlideCommandChecked(int id) const
{
    switch (id) {
    // Any value other than SlideModeFix shows as normal, so exactly one of the two mode items is
    // checked. The sort directions work the same way.
    case ID_SLIDE_NORMAL_MODE: return settings_.SlideMode != SlideModeFix;
    case ID_SLIDE_FIX_MODE: return settings_.SlideMode == SlideModeFix;
    case ID_SLIDE_SORT_ASCENDING: return settings_.SlideSortDir != SlideSortDescending;
    case ID_SLIDE_SORT_DESCENDING: return settings_.SlideSortDir == SlideSortDescending;
    default: return id >= ID_SLIDE_SORT_NONE && id <= ID_SLIDE_SORT_DATE && settings_.SlideSortKind == id - ID_SLIDE_SORT_NONE;
    }
}

}  // namespace quon
