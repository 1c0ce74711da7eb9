#pragma once
// The display records a print job reads: always those of waveform group 0, whatever group the view
// shows, found by channel number alone (logic: unit x 4 + bit); the first match wins.
#include "ports/wave_view_services.h"
#include "print/core/print_view_source.h"
#include "views/common/core/wave_display_records.h"

#include <optional>

namespace quon {

std::optional<PrintChannelDisplay> FindPrintAnalogDisplay(const WaveDisplayRecords& records, int channel);
std::optional<PrintChannelDisplay> FindPrintPulseDisplay(const WaveDisplayRecords& records, int channel);
std::optional<PrintChannelDisplay> FindPrintLogicDisplay(const WaveDisplayRecords& records, int channel);
// Pair n of group 0's pair page; none outside 0-15.
std::optional<PrintXyPair> PrintXyPairOf(const WaveDisplayRecords& records, int n);

// What a time-axis and an XY view answer alike: the document, the display records of group 0, the pairs
// of the first pair page and the record sizes of the document's first file.
class ViewRecordsPrintSource : public IPrintViewSource {
public:
    ViewRecordsPrintSource(const WaveDisplayRecords& records, const IWaveBaseView& view)
        : records_(records), view_(view)
    {
    }

    CQuonDoc* GetDocument() const override { return view_.GetDocument(); }
    std::optional<PrintChannelDisplay> FindAnalogDisplay(int channel) const override;
    std::optional<PrintChannelDisplay> FindPulseDisplay(int channel) const override;
    std::optional<PrintChannelDisplay> FindLogicDisplay(int channel) const override;
    std::array<std::int32_t, 4> GetRecordSizes() const override;
    std::optional<PrintXyPair> GetXyPair(int n) const override;

private:
    const WaveDisplayRecords& records_;
    const IWaveBaseView& view_;
};

}  // namespace quon
