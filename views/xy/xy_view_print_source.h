#pragma once
// The XY view as a print job reads it: besides what every view answers, the plotted range. It has no time
// cursors: both count as shown, at the ends of the range.
#include "views/common/core/wave_print_records.h"

namespace quon {

class CXyView;

class XyViewPrintSource final : public ViewRecordsPrintSource {
public:
    explicit XyViewPrintSource(const CXyView& view);

    bool IsWaveView() const override { return false; }
    std::int64_t GetDisplayFirst() const override;
    std::int64_t GetDisplayLast() const override;
    std::int64_t GetDisplayStartIndex() const override { return GetDisplayFirst(); }
    std::int64_t GetDisplayEndIndex() const override { return GetDisplayLast(); }
    std::int64_t GetTimeCursor(int which) const override { return which == 0 ? GetDisplayFirst() : GetDisplayLast(); }
    bool IsCursorShown(int) const override { return true; }
    void GetTimeZoom(int& numerator, int& denominator) const override { numerator = denominator = 1; }
    int GetTimeNotation() const override { return 0; }
    int GetTimeType() const override { return 0; }

private:
    const CXyView& view_;
};

}  // namespace quon
