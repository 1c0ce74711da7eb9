#pragma once
// The display records a print job reads: always those of waveform group 0, whatever group the view
// shows, found by channel number alone (logic: unit x 4 + bit); the first match wins.
#include "print/core/print_view_source.h"
#include "views/wave/core/wave_display_records.h"

#include <optional>

namespace quon {

std::optional<PrintChannelDisplay> FindPrintAnalogDisplay(const WaveDisplayRecords& records, int channel);
std::optional<PrintChannelDisplay> FindPrintPulseDisplay(const WaveDisplayRecords& records, int channel);
std::optional<PrintChannelDisplay> FindPrintLogicDisplay(const WaveDisplayRecords& records, int channel);
// Pair n of group 0's pair page; none outside 0-15.
std::optional<PrintXyPair> PrintXyPairOf(const WaveDisplayRecords& records, int n);

}  // namespace quon
