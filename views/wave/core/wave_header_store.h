#pragma once
// The view's state written back into the recording's header model, where a new pane, a new window of the
// same document and the view-settings files take it from.
#include "views/wave/core/wave_view_state.h"

namespace quon {

class CWaveHeadInfo;

// Time cursors A and B (shown, position, 0), volt cursors A and B (shown, position, channel), the section
// and the search point.
void StoreCursorsToHeader(const WaveViewState& state, CWaveHeadInfo& header);
// The view block: graph count, time step, scroll position and displayed range.
void StoreViewBlockToHeader(const WaveViewState& state, CWaveHeadInfo& header);

}  // namespace quon
