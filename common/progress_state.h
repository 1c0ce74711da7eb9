#pragma once
// What a progress bar keeps apart from its widget: range, step and position, and the percent text shown
// beside it.
#include <string>

namespace quon {

class ProgressState {
public:
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    int Step() const { return m_step; }
    int Pos() const { return m_pos; }

    void SetRange(int lower, int upper);
    void SetStep(int step) { m_step = step; }
    // The bar never leaves its range; the percent text is computed from the position as given.
    void SetPos(int position);
    // Moves by the step and returns the position the percent text is shown for (previous + step). Past the
    // upper bound the bar starts again from the lower one.
    int StepIt();
    // Moves by `delta` and returns the position the percent text is shown for.
    int OffsetPos(int delta);

    // "33%" for position 1 of 0..3: the whole percent, truncated; 100 stays 100, anything else is taken
    // modulo 100 so that positions past the range wrap. An empty range counts as a range of 1.
    static std::string PercentText(int position, int lower, int upper);
    std::string PercentText(int position) const { return PercentText(position, m_lower, m_upper); }

private:
    int Clamp(int position) const;

    int m_upper = 100;
    int m_lower = 0;
    int m_step = 1;
    int m_pos = 0;
};

}  // namespace quon
