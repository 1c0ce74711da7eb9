#pragma once
// The view state of one recording, kept beside its header model: what the views show of it (display
// ranges, cursors, sections, gauges, search and calculation settings, the in-place caption, the view
// comment buffers). The view-settings files and templates move it to and from disk; the header model
// holds only what the recording's file says.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/channel_counts.h"

namespace quon {

inline constexpr std::uint32_t kNoRange = 0xFFFFFFFFu;  // SetDisplayRange: this end not given
inline constexpr int kPenUpMax = 1000;
inline constexpr int kInPlaceEditMaxLength = 20;
inline constexpr int kCommentBufferCount = 4;
inline constexpr int kCursorEntryCount = 48;
inline constexpr int kGaugeRecordCount = 4;
inline constexpr int kCalcSettingCount = 30;

// The records below are named by what the views keep in them; the view-settings file's reader and writer
// hold their layout on disk (WaveView, Search and Measure blocks).

struct CursorEntry {
    std::uint8_t Shown = 0;
    std::int32_t Position = 0;
    // The channel a volt cursor measures; the pair an XY cursor follows.
    std::int32_t ChannelOrPair = 0;
};

// One gauge of a view: the time-axis view keeps gauge 0 of record 0, the XY view gauges 0-2 of record 1.
struct GaugeItem {
    std::uint8_t BandShown = 0;
    std::uint8_t ZeroPosY = 0;
    std::int32_t Type = 0;
    std::int32_t Mode = 0;    // the time-axis view's; the XY view keeps it as read
    std::int32_t Spare = 0;   // read by no view; the XY view keeps it as read
    std::int32_t MultiNum = 0;
    std::int32_t MultiWidth = 0;
    std::int32_t MultiHeight = 0;  // the XY view's
    std::int32_t BandWidth = 0;
    std::int32_t DrawInfo = 15;  // the label bits
};

struct GaugeRecord {
    std::uint8_t Present = 0;
    std::array<GaugeItem, 3> Gauges{};
    std::int32_t NumberStyle = 0;
    std::uint8_t SpareFlag = 0;  // read by no view; the XY view keeps it as read
    std::int32_t TextColor = 0;
    std::int32_t LineColor = 0;
};

// A level condition of the search (SrchCondition): its fields up to the armed flag, in their order.
struct SearchEntry {
    std::int32_t Channel = 0;
    std::uint8_t Enabled = 0;
    std::int32_t Method = 0;
    double Level = 0.0;
    double Upper = 0.0;
    double Lower = 0.0;
    std::int32_t Duration = 0;
    std::int32_t Pattern = 0;
    std::uint8_t Armed = 0;
};

// A channel's calculation settings (CalcChannelSetting).
struct CalcEntry {
    std::uint8_t Enabled = 1;
    double Level = 0.0;
    double RiseFallPercent = 10.0;
    std::int32_t Slope = 0;
    std::int32_t Filter = 0;
};

struct LogicCalcEntry {
    std::uint8_t Enabled = 1;
    std::int32_t Slope = 0;
    std::int32_t Filter = 0;
};

struct HeadViewState {
    HeadViewState();

    // The XY views' display range; without one set, the whole recording of `dataLength` samples.
    void GetDisplayRange(std::uint32_t dataLength, std::uint32_t& first, std::uint32_t& last) const;
    // Both ends within the recording, in order; kNoRange for both changes nothing,
    // for one end stands for the last sample.
    void SetDisplayRange(std::uint32_t dataLength, std::uint32_t first, std::uint32_t last);
    void SetInPlaceEditText(const std::string& text) { InPlaceEditText = text; }
    const std::string& GetInPlaceEditText() const { return InPlaceEditText; }

    // View comment buffers handed over for the view-settings file.
    bool SetWaveCommentBuf(int number, std::span<const std::uint8_t> data);
    bool SetWaveCommentBuf(int number, std::vector<std::uint8_t>&& data);
    void FreeWaveCommentBuf(int number);
    std::span<const std::uint8_t> GetWaveCommentBuf(int number) const;

    std::int32_t ViewSettingsByte = 0;
    std::int32_t WaveGraphCount = 1;
    std::int32_t WaveMagnificationStep = -1;
    std::int32_t WaveScrollPosition = -1;
    // The time-axis view's shown samples; a chunked recording's sheet gives them at the load.
    std::int32_t WaveFirstSample = -1;
    std::int32_t WaveLastSample = -1;
    std::int32_t XyGraphLayout = 0;
    // Set when a view-settings file (not a template) supplied XyGraphLayout.
    std::uint8_t XyLayoutValid = 0;
    std::int32_t DisplayRangeFirst = -1;
    std::int32_t DisplayRangeLast = -1;
    std::int32_t XyCursorMode = 2;  // 0 volt, 1 trace, 2 hidden
    // Pen-up marks of XY plots: sample positions in the recorder's order; no loader fills them yet.
    std::int32_t PenUpCount = 0;
    std::array<std::int64_t, kPenUpMax> PenUpPositions{};
    std::array<CursorEntry, kCursorEntryCount> Cursors{};
    std::int32_t SectionStart = -1;
    std::int32_t SectionEnd = -1;
    std::int32_t SearchPoint = -1;
    std::array<GaugeRecord, kGaugeRecordCount> Gauges{};
    std::array<SearchEntry, kAnalogSlotCount> AnalogSearch{};
    std::array<SearchEntry, kPulseChannelCount> PulseSearch{};
    std::array<SearchEntry, kLogicChannelCount> LogicSearch{};
    std::array<std::uint8_t, kCalcSettingCount> CalcSettings{};
    std::array<CalcEntry, kAnalogSlotCount> AnalogCalc{};
    std::array<CalcEntry, kPulseChannelCount> PulseCalc{};
    std::array<LogicCalcEntry, kLogicChannelCount> LogicCalc{};
    std::string InPlaceEditText;
    std::array<std::vector<std::uint8_t>, kCommentBufferCount> CommentBuffers{};
    std::uint8_t SettingsLoaded = 0;  // a view-settings file (not a template) was read into this state
};

}  // namespace quon
