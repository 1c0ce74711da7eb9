#pragma once
// What the overlays of the time-axis view (gauges, time axis, CH markers, remark band) read of the
// recording besides its samples: channel texts, physical values, position texts and the trigger. The
// view makes one over its document; tests give a fake.
#include "views/common/core/channel_row_label.h"

#include <cstdint>
#include <string>

namespace quon {

class IWaveOverlaySource : public IChannelLabelSource {
public:
    // Physical value of a channel `divisions` from its zero line.
    virtual double AnalogDivToPhysical(int block, int channel, double divisions) const = 0;
    virtual double PulseDivToPhysical(int block, int channel, double divisions) const = 0;
    // The text of a sample position; `index` counts from the trigger when `triggerRelative`.
    virtual std::string PositionText(std::int64_t index, int notation, bool triggerRelative, bool lineBreak,
                                     bool fraction) const = 0;
    // The header's text field after the title.
    virtual std::string InPlaceEditText() const = 0;
    // The trigger's sample index in the record.
    virtual std::int64_t TriggerSample() const = 0;
};

}  // namespace quon
