#pragma once
// The XY view's state that comes from the recording's header: the data description, divide layout,
// display range, pen-up list, cursors and the pair pages (kept in the display records' waveform groups,
// one page per group), with the set-up from the header and the write-back into it.
#include "views/common/core/wave_display_records.h"
#include "views/xy/core/xy_view_settings.h"

#include <array>
#include <cstdint>
#include <string>

namespace quon {

class CWaveHeadInfo;
struct HeadViewState;
class IWaveScaling;

inline constexpr int kXyPages = 16;
inline constexpr int kXyGraphMaxCount = 16;
inline constexpr int kXyPenUpMax = 1000;
inline constexpr int kXyOperationNone = 16;
// The operation mode that places and edits comments.
inline constexpr int kXyOperationComment = 4;
// Cursor modes, the same for both axes.
inline constexpr int kXyModeVolt = 0;
inline constexpr int kXyModeTrace = 1;
inline constexpr int kXyModeHidden = 2;
// Header cursor entries of the X side (volt A, B, trace A, B); the Y side's are 6 further on.
inline constexpr int kXyHeaderCursorX = 12;
inline constexpr int kXyHeaderCursorY = 18;

struct XyCursor {
    bool shown = false;
    int position = 0;
    int pair = 0;  // the pair the cursor follows
};

struct XyViewState {
    // Data description, copied from the header at set-up.
    std::uint32_t sampleCount = 0;
    int sampleLayout = 0;
    bool wideSamples = false;
    std::int64_t origin = 0;  // the start trigger, subtracted in range texts
    bool multiFile = false;
    bool externalSampling = false;
    double samplingInterval = 0.0;
    std::array<std::int32_t, 4> recordSizes{};
    int divisions = 10;
    int emphasisPhase = 0;

    // Divide layout: graphs are numbered row by row.
    int rows = 1;
    int columns = 1;
    int layoutIndex = 0;
    int graphCount = 1;

    std::uint32_t rangeFirst = 0;
    std::uint32_t rangeLast = 0;

    int penUpCount = 0;
    std::array<std::int64_t, kXyPenUpMax> penUps{};

    // [axis 0 X, 1 Y][mode volt, trace, hidden][letter A, B]; both axes always hold the same mode.
    std::array<int, 2> cursorMode{kXyModeHidden, kXyModeHidden};
    std::array<std::array<std::array<XyCursor, 2>, 3>, 2> cursors{};
    int operationMode = kXyOperationNone;

    bool jumpMarker = false;
    bool searchMarker = false;
    bool zeroMarker = true;

    // Per page: the drawing order (pair index, order key), larger keys first.
    std::array<std::array<DrawOrderEntry, kXyPairsPerPage>, kXyPages> order{};

    int chSetRow = -1;
    int allPairsStyle = -1;

    XyViewState();
    // 4 x rows + columns - 5.
    static int LayoutIndexOf(int rows, int columns) { return 4 * rows + columns - 5; }
};

struct XySetupOptions {
    int fileCount = 1;            // the document's source files
    bool restoreGauges = false;   // the application's "RestoreWaveGageSetting"
    const IWaveScaling* scaling = nullptr;
};

// Sets the view up from header slot 0's header and the view state beside it. The channels' zoom and position
// in this view survive.
void SetupXyViewFromHeader(const CWaveHeadInfo& header, const HeadViewState& view, const XySetupOptions& options,
                           XyViewState& state, XyViewSettings& settings, WaveDisplayRecords& records);

// Pixel gain and offset of every display record of every page from its zoom, position and scale.
void RecomputeXyChannelScales(XyViewState& state, WaveDisplayRecords& records);

// Layout code, range and gauge record 1 into the view state; the channels' display settings and every
// page's pairs into the header's records they came from. The layout's validity mark stays as it is.
void StoreXyGraphSettingsToHeader(const XyViewState& state, const XyViewSettings& settings,
                                  const WaveDisplayRecords& records, CWaveHeadInfo& header, HeadViewState& view);
// The cursor mode and the volt and trace cursors of both axes.
void StoreXyCursorSettingsToHeader(const XyViewState& state, HeadViewState& view);

// "%s to %s " of the display range relative to the origin: times, or "(n)" sample numbers with external
// sampling.
std::string ComposeXyRangeText(const XyViewState& state);

// ---- Pages of pairs ----
// Rebuilds page p's order list from its pairs' keys, larger keys first.
void BuildPairOrder(XyViewState& state, const WaveGroup& page, int p);
// Sorts page p's order and renumbers the keys count - 1 - position into the pairs.
void SortPairOrder(XyViewState& state, WaveGroup& page, int p);
// The pair's key becomes -1 and the order is renumbered, so that it is drawn last (key 0); nothing for a
// pair at or beyond the page's count.
bool BringPairToTop(XyViewState& state, WaveGroup& page, int p, int pair);
// Index of the page's record of a channel (kind 0 analog, 1 pulse); -1 when the page has none.
int FindPageRecord(const WaveGroup& page, int kind, int unit, int channel);

// Divide layout rows x columns (1-4 each); false when they are out of range or already current. With
// `move` every pair of every page takes its graph of the new layout.
bool SetDivideGraph(XyViewState& state, WaveDisplayRecords& records, int rows, int columns, bool move);

}  // namespace quon
