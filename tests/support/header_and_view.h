#pragma once
// A recording's header model with the view state beside it in one object, for tests that set up both and
// hand them to code that takes the two (the document keeps them apart).
#include "formats/head_view_state.h"
#include "formats/wave_head_info.h"

namespace quon::test {

struct HeaderAndView : CWaveHeadInfo, HeadViewState {};

}  // namespace quon::test
