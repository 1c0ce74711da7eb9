#pragma once
// Dates and spans as the recorders' headers and the program's files count them: days since 1899-12-30
// (fraction = time of day), with a validity status for dates that were never set or could not be read.

namespace quon {

struct OleDateTime {
    double Days = 0.0;
    bool Valid = false;

    friend bool operator==(const OleDateTime&, const OleDateTime&) = default;
};

struct OleTimeSpan {
    double Days = 0.0;

    friend bool operator==(const OleTimeSpan&, const OleTimeSpan&) = default;
};

}  // namespace quon
