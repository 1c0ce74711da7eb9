#pragma once
// The view's channels from its display records: where a shown channel's samples lie for its layout.
#include "document/sample_channel.h"
#include "views/common/core/ch_disp_info.h"

namespace quon {

// An analog record read by the view's layout: first family at record set 0 with word offsets, second
// family by value type with byte offsets. Invalid when the layout and value type give no reader or the
// channel's first value lies outside the area.
SampleChannel MakeAnalogChannel(const SampleArea& area, const CChDispInfo& record);
// A pulse record: big-endian unsigned 16-bit counts at its record set's size, layouts 7, 9 and 11 only.
SampleChannel MakePulseChannel(const SampleArea& area, const CChDispInfo& record);

}  // namespace quon
