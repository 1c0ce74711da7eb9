/*
 * Answers a print job's queries from public fields, so a test sets a field and the next query sees
 * it. Channels and XY pairs exist by having an entry in a map. Unless changed, it is a wave view
 * over samples 0 to 999, with both time cursors shown at 0 and both volt cursors hidden.
 */
#pragma once
// A view as a print job reads it, with every value set by the test.
#include "print/core/print_view_source.h"

#include <map>

namespace quon::test {

class FakePrintView final : public IPrintViewSource {
public:
    bool IsWaveView() const override { return waveView; }
    CQuonDoc* GetDocument() const override { return doc; }
    std::optional<PrintChannelDisplay> FindAnalogDisplay(int ch) const override { return Find(analog, ch); }
    std::optional<PrintChannelDisplay> FindPulseDisplay(int ch) const override { return Find(pulse, ch); }
    std::optional<PrintChannelDisplay> FindLogicDisplay(int ch) const override { return Find(logic, ch); }
    std::int64_t GetDisplayFirst() const override { return first; }
    std::int64_t GetDisplayLast() const override { return last; }
    std::int64_t GetDisplayStartIndex() const override { return screenFirst; }
    std::int64_t GetDisplayEndIndex() const override { return screenLast; }
    // Zero selects cursor A and every other number cursor B, without a range check; the three
    // cursor queries below choose the same way.
    std::int64_t GetTimeCursor(int which) const override { return which == 0 ? a : b; }
    bool IsCursorShown(int which) const override { return which == 0 ? aShown : bShown; }
    std::int64_t GetVoltCursor(int which) const override { return which == 0 ? voltA : voltB; }
    bool IsVoltCursorShown(int which) const override { return which == 0 ? voltAShown : voltBShown; }
    void GetTimeZoom(int& numerator, int& denominator) const override
    {
        numerator = zoomNumerator;
        denominator = zoomDenominator;
    }
    int GetTimeNotation() const override { return timeNotation; }
    int GetTimeType() const override { return timeType; }
    std::array<std::int32_t, 4> GetRecordSizes() const override { return recordSizes; }
    std::optional<PrintXyPair> GetXyPair(int n) const override
    {
        const auto it = pairs.find(n);
        return it == pairs.end() ? std::nullopt : std::optional<PrintXyPair>(it->second);
    }

    bool waveView = true;
    // These two do not move the screen pair below: with last set to 4999, screenLast stays 999.
    std::int64_t first = 0, last = 999;
    std::int64_t screenFirst = 0, screenLast = 999;
    std::int64_t a = 0, b = 0;
    bool aShown = true, bShown = true;
    std::int64_t voltA = 0, voltB = 0;
    bool voltAShown = false, voltBShown = false;
    // Not owned: a test that sets it keeps the document alive while the view is in use.
    CQuonDoc* doc = nullptr;
    int zoomNumerator = 1, zoomDenominator = 1;
    int timeNotation = 0;
    int timeType = 1;
    std::array<std::int32_t, 4> recordSizes{};
    std::map<int, PrintChannelDisplay> analog, pulse, logic;
    std::map<int, PrintXyPair> pairs;

private:
    // Uses find because indexing could add an entry and does not work on a const map. The result
    // is a copy, so later changes to the map do not reach it; a missing channel gives an empty
    // optional.
    static std::optional<PrintChannelDisplay> Find(const std::map<int, PrintChannelDisplay>& m, int ch)
    {
        const auto it = m.find(ch);
        return it == m.end() ? std::nullopt : std::optional<PrintChannelDisplay>(it->second);
    }
};

}  // namespace quon::test
