/*
 * Turns the keyword values of page-layout templates into numbers and flags. Graph and logic lists
 * are split at commas and read leniently by LeadingInt, whereas grid and gauge values have their
 * commas turned into blanks and go through a FieldReader, which keeps a position in the text and
 * fails on a field it cannot read. The grid and gauge parsers fill a local record and assign it
 * last, so a failed parse leaves the caller's record as it was.
 */
#include "print/core/template_values.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace quon {
namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

bool IsScanWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

std::string CommasToBlanks(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c == ',')
            c = ' ';
    return s;
}

}  // namespace

void TrimLeft(std::string& text)
{
    std::size_t n = 0;
    while (n < text.size() && IsBlankOrTab(text[n]))
        ++n;
    text.erase(0, n);
}

void TrimRight(std::string& text)
{
    std::size_t n = text.size();
    while (n > 0 && IsBlankOrTab(text[n - 1]))
        --n;
    text.resize(n);
}

std::string_view TrimBlanksTabs(std::string_view text)
{
    while (!text.empty() && IsBlankOrTab(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrTab(text.back()))
        text.remove_suffix(1);
    return text;
}

namespace template_scan {

int LeadingInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsScanWhite(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at INT_MAX + 1 so that a long run of digits cannot overflow, while -2147483648
        // still comes out exactly; a positive value is brought down to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

void FieldReader::SkipWhite()
{
    while (pos_ < text_.size() && IsScanWhite(text_[pos_]))
        ++pos_;
}

// A failed read leaves `value` alone and moves no further than the white space, so a caller can
// treat the field as absent, as ParseYGaugeArgs does with its distance.
bool FieldReader::Int(int& value)
{
    SkipWhite();
    std::size_t i = pos_;
    bool negative = false;
    if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) {
        negative = text_[i] == '-';
        ++i;
    }
    if (i >= text_.size() || !IsDigit(text_[i]))
        return false;
    long long v = 0;
    for (; i < text_.size() && IsDigit(text_[i]); ++i) {
        v = v * 10 + (text_[i] - '0');
        // One past INT_MAX is let through until the sign is applied, because INT_MIN needs it.
        if (v > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    value = static_cast<int>(v);
    pos_ = i;
    return true;
}

bool FieldReader::Word(std::string& value)
{
    SkipWhite();
    std::size_t end = pos_;
    while (end < text_.size() && !IsScanWhite(text_[end]))
        ++end;
    if (end == pos_)
        return false;
    value.assign(text_.substr(pos_, end - pos_));
    pos_ = end;
    return true;
}

bool FieldReader::Float(float& value)
{
    SkipWhite();
    // from_chars knows only '.' as the radix and no leading '+'; give it the user's separator as '.' and
    // stop it at any other '.'.
    std::string rest(text_.substr(pos_));
    std::size_t skip = 0;
    if (!rest.empty() && rest[0] == '+') {
        // Once the '+' is skipped, from_chars would accept the '-' of "+-5".
        if (rest.size() > 1 && rest[1] == '-')
            return false;
        skip = 1;
    }
    // With ',' as the separator "1,5.2" becomes "1.5#2", which reads as 1.5 and stops at the '#'.
    for (std::size_t i = skip; i < rest.size(); ++i) {
        if (rest[i] == radix_)
            rest[i] = '.';
        else if (rest[i] == '.')
            rest[i] = '#';
    }
    float v = 0.0f;
    const char* first = rest.data() + skip;
    auto [ptr, ec] = std::from_chars(first, rest.data() + rest.size(), v, std::chars_format::general);
    if (ec == std::errc::invalid_argument || ptr == first)
        return false;
    // Out of range reads as sscanf would give it: saturated, which from_chars leaves to us. "inf" and "nan"
    // are no number of a layout, whose arithmetic has no answer for them.
    if (ec == std::errc::result_out_of_range || !std::isfinite(v))
        return false;
    value = v;
    // Characters were replaced one for one, so an offset in the copy holds in the text too;
    // counting from the copy's start includes a skipped '+'.
    pos_ += static_cast<std::size_t>(ptr - rest.data());
    return true;
}

}  // namespace template_scan

namespace {

// Splits at commas and reads each piece as a leading integer. Returns the number of pieces, or -1 when
// they do not fit in `out`.
int ReadCommaPieces(std::string_view text, std::span<int> out, int* lowHigh)
{
    int count = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        std::string_view piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                    : comma - start);
        // Tested before the write, so a list that is too long fails with `out` full but not
        // overrun. Empty pieces count: "1,,3" gives 1, 0, 3 and "5," gives 5, 0.
        if (static_cast<std::size_t>(count) >= out.size())
            return -1;
        out[count++] = template_scan::LeadingInt(piece);
        if (lowHigh) {
            if (Contains(piece, "LOW"))
                *lowHigh = -1;
            else if (Contains(piece, "HIGH"))
                *lowHigh = 1;
        }
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return count;
}

}  // namespace

// A count of 0 can stand for ALL because other non-empty text yields at least one piece. ALL must
// be the whole value; "ALL,2" is read as the numbers 0 and 2.
int ParseNumberList(std::string_view text, std::span<int> out)
{
    if (text == "ALL")
        return 0;
    if (text.empty())
        return -1;
    return ReadCommaPieces(text, out, nullptr);
}

bool GraphSelection::Read(std::string_view value)
{
    count = value.empty() ? -1 : ParseNumberList(value, graphs);
    return count >= 0;
}

bool GraphSelection::Contains(int graph) const
{
    // Just the first `count` numbers are compared, as the rest of the array was not read; a failed
    // read, count -1, matches no graph.
    return count == 0 || (count > 0 && std::find(graphs.begin(), graphs.begin() + count, graph) != graphs.begin() + count);
}

int ParseLogicArgs(std::string_view text, std::span<int> out, int& lowHigh)
{
    lowHigh = 0;
    if (text == "ALL")
        return 0;
    if (text.empty())
        return -1;
    int count = ReadCommaPieces(text, out, &lowHigh);
    if (count < 0 || (lowHigh != 0 && count > 1))
        return -1;
    return count;
}

bool ParseGridArgs(std::string_view text, char decimalChar, bool xyGraph, bool twentyFourDivisions,
                   GridArgs& out)
{
    // The commas go first: with ',' as the decimal separator, doing this after the change of '.'
    // would split 2.5 into two fields.
    std::string s = CommasToBlanks(text);
    if (decimalChar != '.')
        for (char& c : s)
            if (c == '.')
                c = decimalChar;
    template_scan::FieldReader in(s, decimalChar);
    GridArgs g;
    float fx = 0.0f;
    float fy = 0.0f;
    if (!in.Int(g.xPitch) || !in.Int(g.yPitch) || !in.Float(fx) || !in.Float(fy) || !in.Int(g.nx) ||
        !in.Int(g.ny))
        return false;
    // The layout divides by the pitches and by the value of a grid row (and of a column in an XY graph).
    if (g.xPitch <= 0 || g.yPitch <= 0 || fy == 0.0f || (xyGraph && fx == 0.0f))
        return false;
    g.fx = fx;
    g.fy = fy;
    if (twentyFourDivisions) {
        g.fy *= 1.2;
        if (xyGraph)
            g.fx *= 1.2;
    }
    out = g;
    return true;
}

bool ParseInsideOutside(std::string_view text)
{
    return !(Contains(text, "OUTSIDE") && !Contains(text, "INSIDE"));
}

int ParseVtGraphRef(std::string_view text, int vtBlockCount)
{
    constexpr std::string_view kName = "VTGRAPH";
    if (!text.starts_with(kName))
        return -1;
    std::string_view rest = text.substr(kName.size());
    while (!rest.empty() && IsBlankOrTab(rest.front()))
        rest.remove_prefix(1);
    // A number is required: a bare "VTGRAPH" names no block.
    if (rest.empty() || !IsDigit(rest.front()))
        return -1;
    // A digit comes first, so the number is not negative, and one too large is held at INT_MAX,
    // which no block count exceeds. With 3 blocks "VTGRAPH 2" gives 2 and "VTGRAPH 3" gives -1.
    int n = template_scan::LeadingInt(rest);
    return n >= 0 && n < vtBlockCount ? n : -1;
}

bool ParseXGaugeArgs(std::string_view text, XGaugeArgs& out)
{
    XGaugeArgs x;
    text = TrimBlanksTabs(text);
    if (!text.empty()) {
        std::string s = CommasToBlanks(text);
        template_scan::FieldReader in(s);
        std::string word;
        if (!in.Int(x.count) || !in.Word(word))
            return false;
        if (Contains(word, "INSIDE")) {
            x.inside = true;
        } else {
            x.inside = false;
            // A word without leading digits is no error here: "4,1500" gives a distance of 1500,
            // "4,OUTSIDE" gives 0.
            x.distance = template_scan::LeadingInt(word);
        }
    }
    out = x;
    return true;
}

bool ParseYGaugeArgs(std::string_view text, YGaugeArgs& out)
{
    YGaugeArgs y;
    text = TrimBlanksTabs(text);
    if (!text.empty()) {
        std::string s = CommasToBlanks(text);
        template_scan::FieldReader in(s);
        if (!in.Int(y.count))
            return false;
        // The second number is optional: "4,800" sets both fields, "4" leaves the distance at 0
        // and hasDistance false.
        y.hasDistance = in.Int(y.distance);
    }
    out = y;
    return true;
}

}  // namespace quon
