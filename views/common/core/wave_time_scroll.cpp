/*
 * Converts between scroll positions, sample indices and scroll bar values. A position counts
 * samples from the start of the displayed record; DisplayStartIndex and DisplayEndIndex add
 * firstSample, whereas IsIndexOnScreen expects an index without it. The ratio's numerator over its
 * denominator gives the samples per pixel column. Sums run in 64 bits and are narrowed at the end.
 */
#include "views/common/core/wave_time_scroll.h"

#include <algorithm>
#include <limits>

namespace quon {

namespace {

constexpr std::int64_t kBarLimit = std::numeric_limits<int>::max();

std::int64_t Numerator(const TimeScrollFrame& f)
{
    // Raised to at least 1, as is the denominator, because both are used as divisors.
    return std::max(1, f.ratio.numerator);
}

std::int64_t Denominator(const TimeScrollFrame& f)
{
    return std::max(1, f.ratio.denominator);
}

}  // namespace

std::int64_t TimeScrollFrame::Columns() const
{
    return static_cast<std::int64_t>(pixelsPerTimeDiv) * timeDivisions;
}

std::int64_t TimeScrollFrame::SamplesPerScreen() const
{
    // Multiplies before dividing to keep the fraction: 500 columns at ratio 2/1 give 501 * 2 =
    // 1002 samples, and at 1/3 they give 167.
    return (Columns() + 1) * Numerator(*this) / Denominator(*this);
}

std::int64_t ClampScrollPosition(const TimeScrollFrame& f, std::int64_t position, bool toEnd)
{
    const std::int64_t n = f.sampleCount;
    const std::int64_t s = f.SamplesPerScreen();
    if (toEnd)
        return n > s ? std::max<std::int64_t>(n - s - 1, 0) : 0;
    if (n < s)
        return 0;
    const std::int64_t num = Numerator(f);
    // Rounds the end up to a whole step of the numerator. With 10001 samples, 1002 on screen and a
    // numerator of 2, 8999 becomes 9000; a position of 9500 lies past that and is set to 8998.
    const std::int64_t end = (n - s + num - 1) / num * num;
    if (position < 0 || position > end)
        position = end - num;
    // Data exactly one screen long has end 0: the step back must not go below the first sample.
    return std::max<std::int64_t>(position, 0);
}

std::int64_t CentredScrollPosition(const TimeScrollFrame& f, std::int64_t centreSample)
{
    const std::int64_t n = f.sampleCount;
    // Callers must test for -1, which means the sample is outside the record; an empty record
    // gives it for any sample.
    if (centreSample < 0 || centreSample > n - 1)
        return -1;
    const std::int64_t s = f.SamplesPerScreen();
    const std::int64_t upper = std::max<std::int64_t>(n - s - 1, 0);
    return std::clamp<std::int64_t>(centreSample - s / 2, 0, upper);
}

std::uint32_t DisplayStartIndex(const TimeScrollFrame& f, std::int64_t position)
{
    return static_cast<std::uint32_t>(f.firstSample + position);
}

std::uint32_t DisplayEndIndex(const TimeScrollFrame& f, std::int64_t position)
{
    const std::int64_t last = static_cast<std::int64_t>(f.firstSample) + f.sampleCount - 1;
    const std::int64_t end = static_cast<std::int64_t>(f.firstSample) + position + f.SamplesPerScreen();
    // With no samples and firstSample 0, `last` is -1; the floor of 0 keeps it from wrapping to a
    // huge unsigned index.
    return static_cast<std::uint32_t>(std::max<std::int64_t>(std::min(last, end), 0));
}

bool IsIndexOnScreen(const TimeScrollFrame& f, std::int64_t position, std::uint32_t index)
{
    // The empty test comes first so that 1 is not subtracted from a count of 0.
    if (f.sampleCount == 0 || index > f.sampleCount - 1)
        return false;
    return position <= index && index <= position + f.SamplesPerScreen();
}

int TimeScrollBarState::PositionToBar(std::int64_t position) const
{
    // Rounds down, so a round trip through the bar can lose up to factor - 1 samples: with factor
    // 2, position 7 gives bar value 3 and comes back as 6.
    return static_cast<int>(std::clamp<std::int64_t>(position / factor, 0, kBarLimit));
}

std::int64_t TimeScrollBarState::BarToPosition(int barValue) const
{
    return static_cast<std::int64_t>(barValue) * factor;
}

TimeScrollBarState TimeScrollBarFor(const TimeScrollFrame& f, std::int64_t position, bool showBar)
{
    TimeScrollBarState b;
    const std::int64_t n = f.sampleCount;
    const std::int64_t columns = f.Columns();
    // A record of 0 or 1 samples has nothing to scroll.
    if (n <= 1 || (n - 1) / Numerator(f) * Denominator(f) <= columns + 1)
        return b;
    b.active = true;
    b.visible = showBar;
    const std::int64_t range = n - 2;
    // Rounds up so that the maximum fits an int: a range of 4294967293 gives factor 2 and maximum
    // 2147483646.
    b.factor = range > kBarLimit ? (range + kBarLimit - 1) / kBarLimit : 1;
    b.maximum = static_cast<int>(range / b.factor);
    // The page is in bar units like the maximum, and at least 1 even when the division gives 0.
    b.page = static_cast<int>(std::clamp<std::int64_t>(columns * Numerator(f) / Denominator(f) / b.factor, 1, kBarLimit));
    b.value = b.PositionToBar(position);
    return b;
}

}  // namespace quon
