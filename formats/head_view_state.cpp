/*
 * Sets the starting view state of a recording and guards access to its display range and comment
 * buffers. Ranges are clamped and ordered when set, so reading returns them as stored, with -1
 * meaning none was set. Buffer numbers are checked on each access, and a bad one changes nothing.
 */
#include "formats/head_view_state.h"

#include <algorithm>

namespace quon {

HeadViewState::HeadViewState()
{
    // The time-axis view's volt cursors A and B start at +/- 400.
    Cursors[6].Position = 400;
    Cursors[7].Position = -400;
    CalcSettings.fill(1);
}

void HeadViewState::GetDisplayRange(std::uint32_t dataLength, std::uint32_t& first, std::uint32_t& last) const
{
    // Either end at -1 counts as no range. The stored range is not checked against `dataLength`
    // again.
    if (DisplayRangeFirst != -1 && DisplayRangeLast != -1) {
        first = static_cast<std::uint32_t>(DisplayRangeFirst);
        last = static_cast<std::uint32_t>(DisplayRangeLast);
        return;
    }
    first = 0;
    last = dataLength > 0 ? dataLength - 1 : 0;
}

void HeadViewState::SetDisplayRange(std::uint32_t dataLength, std::uint32_t first, std::uint32_t last)
{
    if (first == kNoRange && last == kNoRange)
        return;
    const std::uint32_t end = dataLength > 0 ? dataLength - 1 : 0;
    // kNoRange is the largest 32-bit value, so this also turns a missing end into the last sample:
    // with 1000 samples, 700 and kNoRange give 700 to 999.
    first = std::min(first, end);
    last = std::min(last, end);
    DisplayRangeFirst = static_cast<std::int32_t>(std::min(first, last));
    DisplayRangeLast = static_cast<std::int32_t>(std::max(first, last));
}

bool HeadViewState::SetWaveCommentBuf(int number, std::span<const std::uint8_t> data)
{
    return SetWaveCommentBuf(number, std::vector<std::uint8_t>(data.begin(), data.end()));
}

bool HeadViewState::SetWaveCommentBuf(int number, std::vector<std::uint8_t>&& data)
{
    if (number < 0 || number >= kCommentBufferCount)
        return false;
    CommentBuffers[static_cast<std::size_t>(number)] = std::move(data);
    return true;
}

void HeadViewState::FreeWaveCommentBuf(int number)
{
    if (number >= 0 && number < kCommentBufferCount)
        CommentBuffers[static_cast<std::size_t>(number)] = {};
}

// The span views the buffer itself, so replacing or freeing that buffer ends its use. A bad number
// looks the same as an empty buffer.
std::span<const std::uint8_t> HeadViewState::GetWaveCommentBuf(int number) const
{
    if (number < 0 || number >= kCommentBufferCount)
        return {};
    return CommentBuffers[static_cast<std::size_t>(number)];
}

}  // namespace quon
