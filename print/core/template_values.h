#pragma once
// Readers of the keyword values of page-layout templates. Each takes the value as the template reader
// returns it (the text after the keyword, trimmed) and knows nothing of blocks or pages.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace quon {

// Remove leading, or trailing, blanks and tabs in place (only those two: a template line has no other
// white space left once its line end is cut off).
void TrimLeft(std::string& text);
void TrimRight(std::string& text);
std::string_view TrimBlanksTabs(std::string_view text);

// GRAPH lists: "ALL" (the whole value) gives 0 numbers; otherwise the pieces between commas, each read as
// a leading decimal integer (no digits give 0). Returns the count, or -1 when there are more pieces than
// `out` holds or the value is empty.
int ParseNumberList(std::string_view text, std::span<int> out);

// A GRAPH value read by ParseNumberList: every graph for "ALL", else up to 64 graph numbers.
struct GraphSelection {
    std::array<int, 64> graphs{};
    int count = -1;  // -1 for a missing or unreadable value
    // False for an empty value or one of more than 64 numbers.
    bool Read(std::string_view value);
    bool Contains(int graph) const;
};

// LOGIC lists: as ParseNumberList, and a piece containing "LOW" sets `lowHigh` to -1, else one containing
// "HIGH" to +1 (0 otherwise). LOW or HIGH together with more than one piece is an error (-1).
int ParseLogicArgs(std::string_view text, std::span<int> out, int& lowHigh);

struct GridArgs {
    int xPitch = 0;  // 1/100 mm
    int yPitch = 0;
    double fx = 0.0;  // value of one grid column / row
    double fy = 0.0;
    int nx = 0;
    int ny = 0;
};

// GRID: "xpitch,ypitch,fx,fy,nx,ny"; commas and blanks both separate. `decimalChar` is the user's decimal
// separator: a '.' in the value is read as that separator, so "1.5" stays 1.5 whatever the locale. With
// `twentyFourDivisions` (the recording's 24-division flag) fy, and fx too when `xyGraph`, are taken 1.2
// times. False when the six values cannot be read, a pitch is not positive, fy is 0, or fx is 0 in an XY
// graph.
bool ParseGridArgs(std::string_view text, char decimalChar, bool xyGraph, bool twentyFourDivisions,
                   GridArgs& out);

// MARK and TGAUGE: true (inside) unless the value contains "OUTSIDE" and not "INSIDE".
bool ParseInsideOutside(std::string_view text);

// COMBINE: the block number after a leading "VTGRAPH" (blanks and tabs may come between), or -1 unless
// the text starts with "VTGRAPH" and the number is a VTGRAPH block number below `vtBlockCount`.
int ParseVtGraphRef(std::string_view text, int vtBlockCount);

struct XGaugeArgs {
    int count = 64;
    bool inside = true;
    int distance = 0;  // 1/100 mm below the plot when not inside
};
// XGAUGE "n,WORD": WORD containing "INSIDE" puts the gauges inside, any other word is a distance. An empty
// value keeps the defaults (inside, 64). False when a non-empty value lacks either field.
bool ParseXGaugeArgs(std::string_view text, XGaugeArgs& out);

struct YGaugeArgs {
    int count = 64;
    bool hasDistance = false;
    int distance = 0;
};
// YGAUGE "n" or "n,d". An empty value keeps the defaults (64, no distance). False when a non-empty value
// does not start with a number.
bool ParseYGaugeArgs(std::string_view text, YGaugeArgs& out);

namespace template_scan {

// sscanf-like reading of blank-separated fields ("%d", "%s", "%f"), without the C library's locale and
// without its undefined behaviour on overflow: an integer that does not fit fails to read.
class FieldReader {
public:
    explicit FieldReader(std::string_view text, char decimalChar = '.') : text_(text), radix_(decimalChar) {}
    bool Int(int& value);
    bool Word(std::string& value);
    bool Float(float& value);

private:
    void SkipWhite();
    std::string_view text_;
    std::size_t pos_ = 0;
    char radix_;
};

// atoi: leading white space, an optional sign and the digits that follow; no digits give 0. Values that
// do not fit are held at the nearest int limit.
int LeadingInt(std::string_view text);

}  // namespace template_scan

}  // namespace quon
