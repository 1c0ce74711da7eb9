#pragma once
// View settings with the title, time axis, scroll bar, CH markers and remark band off and no gauges: the
// graphs fill the client.
#include "views/common/core/wave_view_settings.h"

namespace quon::test {

inline WaveViewSettings BareSettings()
{
    WaveViewSettings s;
    s.title = false;
    s.time = false;
    s.showTimeScrollBar = false;
    s.chMarker = false;
    s.remark = false;
    s.gauges[0].type = 0;
    return s;
}

}  // namespace quon::test
