#pragma once
// The time-axis view as a print job reads it: cursors, ranges, time zoom and the display records of
// waveform group 0.
#include "views/common/core/wave_print_records.h"

namespace quon {

class CWaveView;

class WaveViewPrintSource final : public ViewRecordsPrintSource {
public:
    explicit WaveViewPrintSource(const CWaveView& view);

    bool IsWaveView() const override { return true; }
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

private:
    const CWaveView& view_;
};

}  // namespace quon
