#pragma once
// The sample range of a display-range dialog: start and end indexes of a record, shown relative to a base
// (minus the trigger position, so the trigger sample shows as 0), with the time of each index, the limits of
// the record and the reading of what the user typed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quon {

// The text as a whole number (an optional sign and digits) of 64 bits, saturating at the int64 limits;
// nothing for any other text ("12abc", "1.5", "1,5", an empty text), which is never read in part.
std::optional<std::int64_t> ReadWholeNumber(std::string_view text);

struct SampleRangeEdit {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int64_t base = 0;
    bool noTime = false;
    double secondsPerSample = 1.0;

    // The index as shown: index plus base.
    std::string IndexText(std::int32_t index) const;
    // A blank and the time of the index, or a blank and "(n)" when the record has no time.
    std::string TimeText(std::int32_t index) const;
    // "Selection range : <time> (<n>) to <time> (<n>)" of the record's limits.
    std::string RangeLine() const;

    // A shown number as an index, clamped to minimum..maximum.
    std::int32_t IndexOf(std::int64_t shown) const;
    // Typing: a numeric text sets that index; false, nothing changed, for any other text.
    bool SetFromText(bool isStart, std::string_view text);
    // An up-down step: adds the step, clamped.
    void Step(bool isStart, int delta);
    void Reset();

    enum class Check { NotNumeric, Corrected, Accepted };
    // Reads both texts: NotNumeric changes nothing; otherwise the indexes are clamped and put in order, and
    // Corrected tells that a value was out of the record or the two were reversed.
    Check Validate(std::string_view startText, std::string_view endText);
};

}  // namespace quon
