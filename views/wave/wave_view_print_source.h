#pragma once
// The time-axis view as a print job reads it: cursors, ranges, time zoom and the display records of
// waveform group 0.
#include "print/core/print_view_source.h"

namespace quon {

class CWaveView;

class WaveViewPrintSource final : public IPrintViewSource {
public:
    explicit WaveViewPrintSource(const CWaveView& view) : view_(view) {}

    bool IsWaveView() const override { return true; }
    CQuonDoc* GetDocument() const override;
    std::optional<PrintChannelDisplay> FindAnalogDisplay(int channel) const override;
    std::optional<PrintChannelDisplay> FindPulseDisplay(int channel) const override;
    std::optional<PrintChannelDisplay> FindLogicDisplay(int channel) const override;
    std::int64_t GetDisplayFirst() const override;
    std::int64_t GetDisplayLast() const override;
    std::int64_t GetDisplayStartIndex() const override;
    std::int64_t GetDisplayEndIndex() const override;
    std::int64_t GetTimeCursor(int which) const override;
    bool IsCursorShown(int which) const override;
    std::int64_t GetVoltCursor(int which) const override;
    bool IsVoltCursorShown(int which) const override;
    void GetTimeZoom(int& numerator, int& denominator) const override;
    int GetTimeNotation() const override;
    int GetTimeType() const override;
    std::array<std::int32_t, 4> GetRecordSizes() const override;
    std::optional<PrintXyPair> GetXyPair(int n) const override;

private:
    const CWaveView& view_;
};

}  // namespace quon
