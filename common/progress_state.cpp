/*
 * Moves a position within a range, clamping what is kept while handing back the unclamped position
 * for the percent text. Sums are made in long long, so large steps cannot overflow.
 */
#include "common/progress_state.h"

#include <algorithm>
#include <cstdint>

namespace quon {

void ProgressState::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_pos = Clamp(m_pos);
}

int ProgressState::Clamp(int position) const
{
    const int lo = std::min(m_lower, m_upper);
    const int hi = std::max(m_lower, m_upper);
    // std::clamp needs ordered bounds, and a range may be given reversed.
    return std::clamp(position, lo, hi);
}

void ProgressState::SetPos(int position) { m_pos = Clamp(position); }

int ProgressState::StepIt()
{
    const long long shown = static_cast<long long>(m_pos) + m_step;
    long long next = shown;
    // With 0..100, position 95 and step 10, the bar goes to 5 and 105 is returned. Landing exactly
    // on 100 stays there.
    if (next > m_upper && m_upper > m_lower)
        next = m_lower + (next - m_upper) % (static_cast<long long>(m_upper) - m_lower);
    m_pos = Clamp(static_cast<int>(std::clamp<long long>(next, INT32_MIN, INT32_MAX)));
    return static_cast<int>(std::clamp<long long>(shown, INT32_MIN, INT32_MAX));
}

int ProgressState::OffsetPos(int delta)
{
    const long long shown = static_cast<long long>(m_pos) + delta;
    const int s = static_cast<int>(std::clamp<long long>(shown, INT32_MIN, INT32_MAX));
    m_pos = Clamp(s);
    return s;
}

std::string ProgressState::PercentText(int position, int lower, int upper)
{
    double range = static_cast<double>(upper) - lower;
    if (range == 0)
        range = 1;
    const double pc = (static_cast<double>(position) - lower) / range * 100.0;
    // Out-of-range doubles must not reach the integer conversion.
    const long long percent = static_cast<long long>(std::clamp(pc, -1e15, 1e15));
    // 105 shows as "5%" and 200 as "0%".
    const long long shown = percent == 100 ? 100 : percent % 100;
    return std::to_string(shown) + "%";
}

}  // namespace quon
