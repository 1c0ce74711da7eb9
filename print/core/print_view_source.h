#pragma once
// What the print engine reads of the view a job was started from. The engine never keeps a copy of a
// display setting: every page asks again, so a preview shows the view as it is. Display records always
// come from waveform group 0, whatever group the view shows.
#include "common/color.h"

#include <array>
#include <cstdint>
#include <optional>

namespace quon {

class CQuonDoc;

inline constexpr int kPrintDivisionCounts = 16;

// The parts of one channel's display record that printing uses.
struct PrintChannelDisplay {
    bool shown = false;
    ColorRef color = 0;
    int lineWidth = 0;
    int graph = 0;
    double countsPerDiv = 80.0;
    double zoom = 1.0;
    double secondScale = 1.0;
    double position = 0.0;     // zero line relative to the half height, -1..1
    double unitsPerDiv = 1.0;
    double unitOffset = 0.0;
    int zeroCode = 0;
    double zeroAdjust = 0.0;
    // Where the channel's samples lie: first and second value of a maximum/minimum pair, the record set,
    // the value type, and the mask and shift of masked values; the bit of a logic channel.
    std::array<int, 2> dataOffset{};
    int sampleSet = 0;
    int valueType = 0;
    std::uint32_t mask = 0;
    int shift = 0;
    int logicBit = 0;
    int drawOrderKey = 0;  // higher keys are printed first
    bool inverted = false;
    bool variable = false;  // shown between upper and lower limits rather than by zoom and position
    // Entry n-1: the graph, and a logic unit's stacking position, under a division into n graphs.
    std::array<int, kPrintDivisionCounts> divGraph{};
    std::array<int, kPrintDivisionCounts> divPosition{};
};

// One XY pair of the first pair page.
struct PrintXyPair {
    bool shown = false;
    int xKind = 0;
    int xChannel = 0;
    int yKind = 0;
    int yChannel = 0;
    ColorRef color = 0;
    int lineWidth = 0;
    int lineStyle = 0;
    int orderKey = 0;  // higher keys are printed first
    // The pair's graph (from 0) under each divide layout, indexed by 4 x rows + columns - 5.
    std::array<int, kPrintDivisionCounts> graphByLayout{};
};

class IPrintViewSource {
public:
    virtual ~IPrintViewSource() = default;

    // A time-axis view; false for an XY view.
    virtual bool IsWaveView() const = 0;
    // The document the view shows; null for none.
    virtual CQuonDoc* GetDocument() const = 0;

    // Display records of waveform group 0 by channel number (logic: unit x 4 + bit); none when the group
    // has no record of that channel.
    virtual std::optional<PrintChannelDisplay> FindAnalogDisplay(int channel) const = 0;
    virtual std::optional<PrintChannelDisplay> FindPulseDisplay(int channel) const = 0;
    virtual std::optional<PrintChannelDisplay> FindLogicDisplay(int channel) const = 0;

    // First and last sample of the display range the view is limited to.
    virtual std::int64_t GetDisplayFirst() const = 0;
    virtual std::int64_t GetDisplayLast() const = 0;
    // First and last sample on the screen; the last is limited to the display range.
    virtual std::int64_t GetDisplayStartIndex() const = 0;
    virtual std::int64_t GetDisplayEndIndex() const = 0;
    // Time cursors A (0) and B (1) of the current cursor set, as absolute samples.
    virtual std::int64_t GetTimeCursor(int which) const = 0;
    virtual bool IsCursorShown(int which) const = 0;
    // Volt cursors A (0) and B (1), in hundredths of a division; views without them show none.
    virtual std::int64_t GetVoltCursor(int) const { return 0; }
    virtual bool IsVoltCursorShown(int) const { return false; }
    // Samples per pixel column of the current time magnification: numerator / denominator.
    virtual void GetTimeZoom(int& numerator, int& denominator) const = 0;
    virtual int GetTimeNotation() const = 0;
    // "TimeType" of a time-axis view: 0 no time axis, 1 times, 2 the header's caption.
    virtual int GetTimeType() const { return 1; }
    // Bytes of one sample record of each record set of the document's first file.
    virtual std::array<std::int32_t, 4> GetRecordSizes() const = 0;

    // Pair n (0-15) of the first pair page; none for an XY-less view or n out of range.
    virtual std::optional<PrintXyPair> GetXyPair(int n) const = 0;
};

}  // namespace quon
