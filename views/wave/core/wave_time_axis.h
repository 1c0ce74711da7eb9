#pragma once
// Where the time-axis labels of the time-axis view go: labels on every fifth vertical grid line counted
// from the trigger, or the two ends of the graphs with the time per division between them.
#include "common/rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quon {

struct TimeAxisInput {
    int graphLeft = 0;
    int graphRight = 0;
    int top = 0;     // of the time-axis band
    int height = 0;  // "TimeHeight"
    int pixelsPerTimeDiv = 20;
    int timeDivisions = 5;
    int numerator = 1;  // samples per pixel = numerator / denominator
    int denominator = 1;
    std::int64_t first = 0;   // first sample of the displayed range
    std::int64_t scroll = 0;  // scroll position
    std::int64_t trigger = 0;
};

// One label: the sample index (counted from the trigger for grid labels) and its text rectangle.
struct TimeAxisLabel {
    std::int64_t index = 0;
    Rect rect;
    friend bool operator==(const TimeAxisLabel&, const TimeAxisLabel&) = default;
};

// Up to 20 labels on the grid lines of every fifth division within the graph's columns, centred on them.
// A step that comes to less than one sample or a zero division width gives none.
std::vector<TimeAxisLabel> GridTimeLabels(const TimeAxisInput& in);

// The two ends: the left edge's and the right edge's absolute sample index, left- and right-aligned, and
// the room between them for the time per division (empty when 10 pixels or less remain).
struct TimeAxisEnds {
    TimeAxisLabel left;
    TimeAxisLabel right;
    Rect middle;
};
TimeAxisEnds EndTimeLabels(const TimeAxisInput& in);

// "%s (%s/DIV)" of the header's text after the title and the name of the current time step.
std::string TimeAxisMiddleText(const std::string& editText, const std::string& stepName);

}  // namespace quon
