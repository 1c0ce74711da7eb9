#include "print/core/detail_print_selection.h"

#include "resources/string_table.h"

#include <algorithm>

namespace quon {
namespace {

constexpr int kIdsHead = 28002;
constexpr int kIdsTail = 28003;
constexpr int kIdsCursorA = 28004;
constexpr int kIdsCursorB = 28005;

}  // namespace

const char* SelectionPointText(int point)
{
    static const std::string texts[] = {LoadString(kIdsHead), LoadString(kIdsCursorA), LoadString(kIdsCursorB),
                                        LoadString(kIdsTail)};
    return point >= 0 && point < 4 ? texts[point].c_str() : "";
}

void CDetailPrintSelection::Load(const PrintSettings& s, const SelectionCursors& cursors)
{
    m_cursors = cursors;
    const SelectionCursors& c = m_cursors;
    m_sectionOffered = c.aShown || c.bShown || (c.noView && !s.useTemplateFile);
    // The shown cursors in the order of their positions.
    std::vector<int> shown;
    const bool bFirst = c.bPosition < c.aPosition;
    for (const int p : bFirst ? std::vector<int>{PointCursorB, PointCursorA} : std::vector<int>{PointCursorA, PointCursorB})
        if (p == PointCursorA ? c.aShown : c.bShown)
            shown.push_back(p);
    m_start = {PointHead};
    m_start.insert(m_start.end(), shown.begin(), shown.end());
    m_end = shown;
    m_end.push_back(PointTail);

    if (s.prtSection == PrintSectionAll)
        m_section = PrintSectionAll;
    else if (s.prtSection == PrintSectionCursors && m_sectionOffered)
        m_section = PrintSectionCursors;
    else
        m_section = PrintSectionDisplay;

    const int earlier = bFirst ? PointCursorB : PointCursorA;
    const int later = bFirst ? PointCursorA : PointCursorB;
    int start = PointHead;
    int end = PointTail;
    switch (s.prtRange) {
    case PrintRangeAToB: start = earlier; end = later; break;
    case PrintRangeHeadToA: end = PointCursorA; break;
    case PrintRangeHeadToB: end = PointCursorB; break;
    case PrintRangeAToTail: start = PointCursorA; break;
    case PrintRangeBToTail: start = PointCursorB; break;
    default: break;
    }
    m_startIndex = IndexOf(m_start, start);
    if (m_startIndex < 0)
        m_startIndex = IndexOf(m_start, PointHead);
    m_endIndex = IndexOf(m_end, end);
    if (m_endIndex < 0)
        m_endIndex = IndexOf(m_end, PointTail);
    m_groupEnabled = !c.noView || s.useTemplateFile;
}

void CDetailPrintSelection::Store(PrintSettings& s) const
{
    if (m_section >= 0 && m_section <= 2)
        s.prtSection = m_section;
    const int f = m_startIndex >= 0 ? m_start[static_cast<std::size_t>(m_startIndex)] : PointHead;
    const int t = m_endIndex >= 0 ? m_end[static_cast<std::size_t>(m_endIndex)] : PointTail;
    // Rows: start Head, Cursor A, Cursor B; columns: end Cursor A, Cursor B, Tail.
    static constexpr int kRange[3][3] = {{PrintRangeHeadToA, PrintRangeHeadToB, PrintRangeNone},
                                         {PrintRangeNone, PrintRangeAToB, PrintRangeAToTail},
                                         {PrintRangeAToB, PrintRangeNone, PrintRangeBToTail}};
    const int range = f >= PointHead && f <= PointCursorB && t >= PointCursorA && t <= PointTail
                          ? kRange[f][t - 1]
                          : PrintRangeBToTail;
    s.prtRange = range;
}

int CDetailPrintSelection::Rank(int point) const
{
    const bool aEarlier = m_cursors.aPosition <= m_cursors.bPosition;
    switch (point) {
    case PointHead: return 0;
    case PointCursorA: return aEarlier ? 1 : 2;
    case PointCursorB: return aEarlier ? 2 : 1;
    default: return 3;
    }
}

int CDetailPrintSelection::IndexOf(const std::vector<int>& list, int point) const
{
    const auto it = std::find(list.begin(), list.end(), point);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void CDetailPrintSelection::SelectSection(int section)
{
    if (section >= 0 && section < SectionCount())
        m_section = section;
}

void CDetailPrintSelection::SelectStart(int index)
{
    if (index < 0 || index >= static_cast<int>(m_start.size()))
        return;
    m_startIndex = index;
    const int start = m_start[static_cast<std::size_t>(index)];
    if (m_endIndex >= 0 && Rank(start) < Rank(m_end[static_cast<std::size_t>(m_endIndex)]))
        return;
    for (const int p : {PointCursorA, PointCursorB, PointTail}) {
        const int at = IndexOf(m_end, p);
        if (at >= 0 && Rank(p) > Rank(start)) {
            m_endIndex = at;
            return;
        }
    }
}

void CDetailPrintSelection::SelectEnd(int index)
{
    if (index < 0 || index >= static_cast<int>(m_end.size()))
        return;
    m_endIndex = index;
    const int end = m_end[static_cast<std::size_t>(index)];
    if (m_startIndex >= 0 && Rank(m_start[static_cast<std::size_t>(m_startIndex)]) < Rank(end))
        return;
    for (const int p : {PointCursorB, PointCursorA, PointHead}) {
        const int at = IndexOf(m_start, p);
        if (at >= 0 && Rank(p) < Rank(end)) {
            m_startIndex = at;
            return;
        }
    }
}

}  // namespace quon
