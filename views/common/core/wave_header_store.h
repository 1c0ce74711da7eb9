#pragma once
// The view's state written back into the recording's header model and the view state beside it, where a new pane, a new window of the
// same document and the view-settings files take it from.
#include "views/common/core/wave_display_records.h"
#include "views/common/core/wave_view_settings.h"
#include "views/common/core/wave_view_state.h"

#include <cstdint>
#include <string>

namespace quon {

class CWaveHeadInfo;
struct HeadViewState;

// Time cursors A and B (shown, position, 0), volt cursors A and B (shown, position, channel), the section
// and the search point.
void StoreCursorsToHeader(const WaveViewState& state, HeadViewState& view);
// The view block: graph count, time step, scroll position and displayed range.
void StoreViewBlockToHeader(const WaveViewState& state, HeadViewState& view);
// Gauge set 0 with its looks into the gauge block, which is then marked valid. What the view does not keep
// (the unused values and the record's own flag) stays as the header has it.
void StoreGaugeBlockToHeader(const WaveViewState& state, const WaveViewSettings& settings, HeadViewState& view);
// The display records of all 16 groups back into the channel records, so the header holds every group's
// settings. A record whose channel the header does not have is skipped.
void StoreDisplayRecordsToHeader(const WaveDisplayRecords& records, int graphCount, CWaveHeadInfo& header);
// View block, gauge block, display records and logic size. The view block's valid flag is left alone: only
// a settings or template file marks it.
void StoreViewSettingsToHeader(const WaveViewState& state, const WaveViewSettings& settings,
                               const WaveDisplayRecords& records, CWaveHeadInfo& header, HeadViewState& view);
// The range an XY window is to show: the section while its markers are shown, else the displayed range.
// Both ends stay within the recording of `dataLength` samples.
void StoreSaveRangeToHeader(const WaveViewState& state, bool sectionShown, std::uint32_t dataLength,
                            HeadViewState& view);

// The section as the section-cursor setter stores it: in order and inside the displayed range.
void SetSectionRange(WaveViewState& state, std::uint32_t start, std::uint32_t end);

// The status bar's range text, "<first> to <last> ": sample numbers relative to the start trigger for
// external sampling, else times relative to it.
std::string ComposeRangeText(const WaveViewState& state, double samplingInterval);
// One end of a range text: the time from the trigger, or "(n)" with external sampling.
std::string RangeEndText(std::int64_t offset, bool external, double samplingInterval);

}  // namespace quon
