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

struct CursorEntry {
    std::uint8_t Shown = 0;
    std::int32_t Position = 0;
    std::int32_t Value = 0;
};

struct GaugeItem {
    std::uint8_t Flag1 = 0;
    std::uint8_t Flag2 = 0;
    std::array<std::int32_t, 8> Values = {0, 0, 0, 0, 0, 0, 0, 15};
};

struct GaugeRecord {
    std::uint8_t Present = 0;
    std::array<GaugeItem, 3> Gauges{};
    std::int32_t Value1 = 0;
    std::uint8_t Flag = 0;
    std::int32_t Value2 = 0;
    std::int32_t Value3 = 0;
};

struct SearchEntry {
    std::int32_t Value1 = 0;
    std::uint8_t Flag1 = 0;
    std::int32_t Value2 = 0;
    std::array<double, 3> Levels{};
    std::int32_t Value3 = 0;
    std::int32_t Value4 = 0;
    std::uint8_t Flag2 = 0;
};

struct CalcEntry {
    std::uint8_t Enabled = 1;
    double Value1 = 0.0;
    double Value2 = 10.0;
    std::int32_t Value3 = 0;
    std::int32_t Value4 = 0;
};

struct LogicCalcEntry {
    std::uint8_t Enabled = 1;
    std::int32_t Value1 = 0;
    std::int32_t Value2 = 0;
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
