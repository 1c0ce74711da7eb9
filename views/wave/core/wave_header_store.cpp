/*
 * Copies the cursors, section, search point and view block from the view state into the header,
 * replacing what those fields held. The two store functions write different fields and do not
 * depend on each other's order.
 */
#include "views/wave/core/wave_header_store.h"

#include "formats/wave_head_info.h"
#include "views/wave/core/head_info_setup_source.h"

#include <algorithm>
#include <limits>

namespace quon {
namespace {

std::int32_t Clamp32(std::int64_t v)
{
    // Saturates instead of wrapping: 3000000000 is stored as 2147483647, not as a negative number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void StoreCursorsToHeader(const WaveViewState& state, CWaveHeadInfo& header)
{
    for (int c = 0; c < 2; ++c) {
        const WaveCursor& t = state.timeCursors[static_cast<std::size_t>(c)];
        header.Cursors[static_cast<std::size_t>(kHeaderTimeCursorEntry + c)] = {static_cast<std::uint8_t>(t.shown),
                                                                               Clamp32(t.position), 0};
        const WaveCursor& v = state.voltCursors[static_cast<std::size_t>(c)];
        header.Cursors[static_cast<std::size_t>(kHeaderVoltCursorEntry + c)] = {static_cast<std::uint8_t>(v.shown),
                                                                               Clamp32(v.position), v.channel};
    }
    header.SectionStart = Clamp32(state.sectionStart);
    header.SectionEnd = Clamp32(state.sectionEnd);
    header.SearchPoint = Clamp32(state.searchPoint);
}

void StoreViewBlockToHeader(const WaveViewState& state, CWaveHeadInfo& header)
{
    header.WaveGraphCount = state.graphCount;
    header.WaveMagnificationStep = state.time.step;
    header.WaveScrollPosition = Clamp32(state.scrollPosition);
    // Converted without a limit, unlike the scroll position: 0xFFFFFFFF is stored as -1, and
    // converting back to unsigned restores it, where Clamp32 would lose it.
    header.WaveFirstSample = static_cast<std::int32_t>(state.displayFirst);
    header.WaveLastSample = static_cast<std::int32_t>(state.displayLast);
}

}  // namespace quon
