/*
 * Computes marker shapes, positions and labels, and the list of remark rows, as plain values
 * without drawing anything. CalcChMarkerMetrics builds three outlines from the font and column
 * sizes, and PlaceChMarker picks one for a row and shifts it into the column. The metrics depend
 * on no row, so one result serves many markers.
 */
#include "views/wave/core/wave_ch_markers.h"

#include <algorithm>
#include <cmath>

namespace quon {

ChMarkerMetrics CalcChMarkerMetrics(int textHeight, int regionWidth)
{
    ChMarkerMetrics m;
    const int h = std::abs(textHeight) + 4;
    const int w = regionWidth - 2;
    // The tip takes about four fifths of the height: a text height of 12 gives h = 16 and e =
    // trunc(12.8) - 1 = 11.
    const int e = static_cast<int>(std::trunc(h * 0.8)) - 1;
    m.height = h;
    m.width = w;
    m.tip = e;
    m.outlines[0] = {{{0, 0}, {e, h / 2}, {e, h}, {w - 1, h}, {w - 1, 0}}};
    m.outlines[1] = {{{0, 0}, {e, -h / 2}, {w - 1, -h / 2}, {w - 1, h / 2}, {e, h / 2}}};
    m.outlines[2] = {{{0, 0}, {e, -h / 2}, {e, -h}, {w - 1, -h}, {w - 1, 0}}};
    return m;
}

ChMarkerPlacement PlaceChMarker(const ChMarkerMetrics& m, const Rect& column, int row)
{
    ChMarkerPlacement p;
    if (row < column.top - 2 || row > column.bottom + 2)
        return p;
    p.drawn = true;
    const int h = m.height;
    // Near an end of the column the body hangs to the inner side of the row so that it stays in
    // view. With a column from 100 to 300 and h = 16, row 105 takes outline 0, row 290 outline 2
    // and row 200 outline 1. The top is tested first, so it wins in a column too short for both.
    if (row + 2 >= column.top && row + 2 <= column.top + h)
        p.outline = 0;
    else if (row - 2 >= column.bottom - h && row - 2 <= column.bottom)
        p.outline = 2;
    else
        p.outline = 1;
    for (std::size_t i = 0; i < p.points.size(); ++i)
        p.points[i] = {column.left + m.outlines[static_cast<std::size_t>(p.outline)][i].x,
                       row + m.outlines[static_cast<std::size_t>(p.outline)][i].y};
    // Moves the rectangle's top from the row to the top of the chosen outline.
    const int dy = p.outline == 0 ? 0 : p.outline == 1 ? -h / 2 : -h;
    p.rect = {column.left, row + dy, column.left + m.width - 1, row + dy + h - 1};
    p.labelRect = {p.rect.left + 1 + static_cast<int>(std::trunc(0.8 * h)), p.rect.top + 2, p.rect.right - 1,
                   p.rect.bottom - 1};
    return p;
}

std::string ChMarkerLabel(int type, const std::string& name, const std::string& comment)
{
    switch (type) {
    case kChMarkerLabelCommentOrName: return comment.empty() ? name : comment;
    case kChMarkerLabelCommentAndName: return comment + "(" + name + ")";
    default: return name;
    }
}

std::string ChMarkerChannelName(int block, int channel)
{
    return std::to_string(block + 1) + ":CH" + std::to_string(channel + 1);
}

std::string ChMarkerLogicName(int block, int unit, int bit)
{
    // Indices count from 0 and the text from 1: block 0, unit 1, bit 2 gives "1:LB3".
    return std::to_string(block + 1) + ":L" + static_cast<char>('A' + unit) + std::to_string(bit + 1);
}

std::vector<int> RemarkRowCodes(const WaveGroup& group, int firstRow, int visibleRows)
{
    std::vector<int> all;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords); ++i)
        all.push_back(static_cast<int>(i));
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords); ++i)
        all.push_back(static_cast<int>(i) | kRemarkRowPulse);
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(group.logicCount, kMaxLogicRecords); ++i)
        all.push_back(static_cast<int>(i) | kRemarkRowLogic);
    std::vector<int> rows;
    // A negative first row starts at row 0 and still yields up to visibleRows codes. With 2
    // analog, 1 pulse and 1 logic record, first row 1 and 2 visible rows, the result is 1 and
    // 0x10000.
    for (int r = std::max(0, firstRow); r < static_cast<int>(all.size()) && static_cast<int>(rows.size()) < visibleRows;
         ++r)
        rows.push_back(all[static_cast<std::size_t>(r)]);
    return rows;
}

}  // namespace quon
