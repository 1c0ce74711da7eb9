#pragma once
// The Selection group of the detail print dialog without the window system: which part of the recording
// is printed, and for a section its start and end points, offered by the cursors the view shows.
#include "print/core/print_job_rules.h"
#include "print/core/print_settings.h"

#include <vector>

namespace quon {

// Point codes of the start and end lists.
enum SelectionPoint : int { PointHead = 0, PointCursorA = 1, PointCursorB = 2, PointTail = 3 };

// What the dialog knows of the view it prints.
struct SelectionCursors {
    bool noView = true;  // no time-axis view: an XY print
    bool aShown = true;
    bool bShown = true;
    long long aPosition = 0;
    long long bPosition = 1;
};

class CDetailPrintSelection {
public:
    // Fills the lists and picks their items from `settings`' PrtSection and PrtRange.
    void Load(const PrintSettings& settings, const SelectionCursors& cursors);
    // PrtSection and PrtRange of the chosen items into `settings`.
    void Store(PrintSettings& settings) const;

    // Section list: 0 "Display", 1 "All", 2 "Section" (when offered).
    int SectionCount() const { return m_sectionOffered ? 3 : 2; }
    const std::vector<int>& StartPoints() const { return m_start; }
    const std::vector<int>& EndPoints() const { return m_end; }
    int Section() const { return m_section; }
    int Start() const { return m_startIndex; }  // list positions, -1 for none
    int End() const { return m_endIndex; }
    // Whether the section list, and the start and end lists, can be used.
    bool SectionEnabled() const { return m_groupEnabled; }
    bool RangeEnabled() const { return m_groupEnabled && m_section == PrintSectionCursors; }

    void SelectSection(int section);
    // A changed start moves the end behind it, a changed end moves the start before it.
    void SelectStart(int index);
    void SelectEnd(int index);

private:
    int Rank(int point) const;
    int IndexOf(const std::vector<int>& list, int point) const;

    SelectionCursors m_cursors;
    bool m_sectionOffered = false;
    bool m_groupEnabled = true;
    std::vector<int> m_start;
    std::vector<int> m_end;
    int m_section = 0;
    int m_startIndex = -1;
    int m_endIndex = -1;
};

// The text of a point code in the start and end lists.
const char* SelectionPointText(int point);

}  // namespace quon
