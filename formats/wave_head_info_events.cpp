/*
 * Keeps a header's bounded list of event marks and lets callers add, find, remove and copy them. A
 * key is either a place in the list or a mark's Id, and lookup and removal share one search for
 * both. NextEventId supplies new Ids; clearing restarts it and copying carries it over.
 */
#include <algorithm>

#include "common/trim_text.h"
#include "formats/wave_head_info.h"

namespace quon {

namespace {

template <typename Marks>
auto FindMark(Marks& marks, int key, bool byPosition) -> decltype(marks.begin())
{
    if (byPosition) {
        if (key < 0 || static_cast<std::size_t>(key) >= marks.size())
            return marks.end();
        return marks.begin() + key;
    }
    return std::find_if(marks.begin(), marks.end(), [key](const EventMark& m) { return m.Id == key; });
}

}  // namespace

int CWaveHeadInfo::AddEventMark(std::uint32_t position, std::int32_t secondValue, std::string_view text, int id)
{
    if (EventMarks.size() >= static_cast<std::size_t>(kEventMarkMax))
        return -1;
    EventMark mark;
    // An id of -1 asks for the next free number; a given id is stored as it is and leaves the
    // counter alone.
    mark.Id = id == -1 ? NextEventId++ : id;
    mark.Position = position;
    mark.Value = secondValue;
    // Cut to the comment field without splitting a two-byte character.
    mark.SetComment(TruncateMbcsText(text, kEventCommentSize));
    EventMarks.push_back(mark);
    return mark.Id;
}

const EventMark* CWaveHeadInfo::GetEventMark(int key, bool byPosition) const
{
    const auto it = FindMark(EventMarks, key, byPosition);
    return it == EventMarks.end() ? nullptr : &*it;
}

// The pointer leads into the list itself, so don't keep it across an add or a removal.
EventMark* CWaveHeadInfo::GetEventMark(int key, bool byPosition)
{
    const auto it = FindMark(EventMarks, key, byPosition);
    return it == EventMarks.end() ? nullptr : &*it;
}

bool CWaveHeadInfo::RemoveEventMark(int key, bool byPosition)
{
    const auto it = FindMark(EventMarks, key, byPosition);
    if (it == EventMarks.end())
        return false;
    EventMarks.erase(it);
    return true;
}

void CWaveHeadInfo::RemoveAllEventMarks()
{
    EventMarks.clear();
    NextEventId = 0;
}

void CWaveHeadInfo::CopyEventMarksTo(CWaveHeadInfo& destination) const
{
    if (&destination == this)
        return;  // clearing first would lose the marks being copied
    destination.RemoveAllEventMarks();
    for (const EventMark& mark : EventMarks) {
        if (destination.AddEventMark(mark.Position, mark.Value, {}, mark.Id) == -1)
            break;
        destination.EventMarks.back().Comment = mark.Comment;
    }
    // Marks added with their own Ids didn't move the destination's counter, so it is set here to
    // keep later Ids from repeating copied ones.
    destination.NextEventId = NextEventId;
}

}  // namespace quon
