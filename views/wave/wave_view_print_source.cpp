/*
 * Lets a print job read the time-axis view's current state by forwarding its questions to the
 * view. Nothing is copied here, so a change in the view between two calls shows in the next
 * answer, and the view must outlive this object.
 */
#include "views/wave/wave_view_print_source.h"

#include "views/wave/wave_view.h"
#include "views/common/core/wave_view_state.h"

namespace quon {

WaveViewPrintSource::WaveViewPrintSource(const CWaveView& view) : ViewRecordsPrintSource(view, view), view_(view) {}

// The print command subtracts this from the cursor positions: with a first sample of 1000, a
// cursor at 1500 is passed to the dialog as 500.
std::int64_t WaveViewPrintSource::GetDisplayFirst() const { return view_.GetRecordRange().first; }

std::int64_t WaveViewPrintSource::GetDisplayLast() const { return view_.GetRecordRange().last; }

std::int64_t WaveViewPrintSource::GetDisplayStartIndex() const { return view_.GetDisplayStartIndex(); }

// Follows the scroll position, whereas GetDisplayLast reads the end of the record range.
std::int64_t WaveViewPrintSource::GetDisplayEndIndex() const { return view_.GetDisplayEndIndex(); }

std::int64_t WaveViewPrintSource::GetTimeCursor(int which) const { return view_.GetTimeCursor(which); }

bool WaveViewPrintSource::IsCursorShown(int which) const { return view_.IsCursorShown(which); }

std::int64_t WaveViewPrintSource::GetVoltCursor(int which) const { return view_.GetVoltCursor(which); }

bool WaveViewPrintSource::IsVoltCursorShown(int which) const { return view_.IsVoltCursorShown(which); }

void WaveViewPrintSource::GetTimeZoom(int& numerator, int& denominator) const
{
    // Read once, so that both halves belong to the same zoom step.
    const StepRatio r = view_.State().time.Current();
    numerator = r.numerator;
    denominator = r.denominator;
}

int WaveViewPrintSource::GetTimeNotation() const { return view_.GetTimeNotation(); }

int WaveViewPrintSource::GetTimeType() const { return view_.GetTimeType(); }

}  // namespace quon
