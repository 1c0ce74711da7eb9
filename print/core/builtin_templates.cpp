/*
 * Turns a table of page geometry into the texts of the default print templates: one time-axis
 * graph, 2 to 16 stacked ones, or one, two or four XY graphs. Orientation, machine family and
 * paper give a group number, the print job gives an index, and the two together pick one text. The
 * whole set is generated at the first request and kept, so later requests are plain lookups. The
 * row order of the geometry table and the numbering of the indexes tie the selecting functions to
 * the generators, so a change to either has to be made on both sides.
 */
#include "print/core/builtin_templates.h"

#include <array>
#include <string>

namespace quon {
namespace {

// Geometry of the multi-graph layouts (index 1-4 and 5-8) for 2, 4, 8 and 16 blocks: block k spans
// top + k x (height + gap) .. + height over the group's x range.
struct StripRows {
    int headerTop;
    int headerBottom;
    int top;
    int height;
    int gap;
    const char* grid;
    const char* gauge;        // TGAUGE and MARK of index 1-4
    // Differs from `gauge` only in the 8- and 16-block rows of the groups that otherwise use
    // OUTSIDE. A strip layout writes TGAUGE in each block, while separate graphs write it in the
    // last block alone.
    const char* stripGauge;   // TGAUGE and MARK of index 5-8
};

// Index 0. `header` and `frame` are complete left,top,right,bottom texts, copied unchanged into
// the template.
struct SingleGraph {
    const char* header;
    const char* frame;
    const char* gauge;  // TGAUGE and MARK
};

// Later frames may refer to an earlier block: the letter names the range shared with it and the
// two numbers give the other one. With frame0 at 1500,5000,20500,24000, "XYGRAPH0,Y,21500,40500"
// keeps 5000 to 24000 vertically and stands to the right.
struct XyLayout {
    const char* header;
    const char* frame0;
    const char* frame1;  // nullptr when the text has fewer blocks
    const char* frame2;
    const char* grid;
    const char* xGauge;
    const char* yGauge;
    // Where there is one, it lies below the last graph, 500 high and as wide as the header.
    const char* dummy;  // nullptr: no DUMMY block
};

// One row per BuiltInTemplateGroup value; the row's position is its only link to that value.
struct GroupLayouts {
    bool portrait;
    // Left and right edge of the strip layouts only. The single-graph and XY frames carry their
    // own numbers, so a change here does not move them.
    int x0;
    int x1;
    SingleGraph single;
    // Rows for 2, 4, 8 and 16 blocks, in that order, because the block count is computed from the
    // row number.
    StripRows strips[4];
    // Layouts with one, two and four graphs, in that order.
    XyLayout xy[3];
};

constexpr const char* kIn = "INSIDE";
constexpr const char* kOut = "OUTSIDE";

// In the order of BuiltInTemplateGroup. 28950 is the A3 portrait width less 750.
const GroupLayouts kGroups[kBuiltInTemplateGroups] = {
    // landscape, other family, A3
    {false, 1000, 41000,
     {"1000,3000,41000,3500", "1000,5000,41000,25000", kOut},
     {{3000, 3500, 5000, 10000, 1000, "1000,1000,1.0,2.0,10,10", kOut, kOut},
      {2500, 3000, 4000, 5000, 1000, "1000,500,1.0,2.0,10,5", kOut, kOut},
      {2000, 2500, 3500, 2500, 500, "1000,250,1.0,2.0,10,2", kOut, kIn},
      {1200, 1700, 2700, 1400, 200, "1000,700,1.0,10.0,10,5", kOut, kIn}},
     {{"6000,300,35000,800", "6000,1000,35000,29000", nullptr, nullptr, "1000,1000,1.0,1.0,10,10", "6,7600",
       "6", nullptr},
      {"1500,1000,40500,1500", "1500,5000,20500,24000", "XYGRAPH0,Y,21500,40500", nullptr,
       "1000,1000,2.0,2.0,10,10", "6,8600", "6", "1500,29000,40500,29500"},
      {"1500,300,40500,800", "1500,1000,20500,15000", "XYGRAPH0,Y,21500,40500", "XYGRAPH0,X,15200,29200",
       "1000,1000,2.0,2.0,10,10", "4,3600", "4", nullptr}}},
    // landscape, other family, not A3
    {false, 2000, 27000,
     {"2000,100,27000,600", "2000,700,27000,20700", kIn},
     {{100, 600, 700, 10000, 100, "1000,1000,1.0,2.0,10,10", kIn, kIn},
      {50, 550, 600, 5000, 100, "1000,500,1.0,2.0,10,5", kIn, kIn},
      {40, 540, 550, 2500, 50, "1000,250,1.0,2.0,10,2", kIn, kIn},
      {200, 700, 750, 1200, 50, "1000,600,1.0,10.0,10,5", kIn, kIn}},
     {{"300,150,29300,650", "300,700,29300,20700", nullptr, nullptr, "1000,1000,1.0,1.0,10,10", "6,INSIDE",
       "6", nullptr},
      {"600,500,29100,1000", "600,1500,14600,20500", "XYGRAPH0,Y,15100,29100", nullptr,
       "1000,1000,2.0,2.0,10,10", "2,8600", "2,3600", nullptr},
      {"600,100,29100,600", "600,700,14600,10700", "XYGRAPH0,Y,15100,29100", "XYGRAPH0,X,10800,20800",
       "1000,1000,2.0,2.0,10,10", "2,INSIDE", "2,3600", nullptr}}},
    // portrait, other family, A3
    {true, 2000, 27000,
     {"2000,9000,27000,9500", "2000,11000,27000,31000", kOut},
     {{700, 1200, 1400, 20000, 200, "1000,1000,1.0,1.0,10,10", kIn, kIn},
      {600, 1100, 1200, 10000, 200, "1000,1000,1.0,2.0,10,10", kIn, kIn},
      {580, 1080, 1100, 5000, 100, "1000,500,1.0,2.0,10,5", kIn, kIn},
      {900, 1400, 1500, 2400, 100, "1000,600,1.0,5.0,10,5", kIn, kIn}},
     {{"300,2000,29300,2500", "300,6500,29300,35500", nullptr, nullptr, "1000,1000,1.0,1.0,10,10", "6,8600",
       "6", "300,40500,29300,41000"},
      {"300,400,29300,900", "300,1000,29300,21000", "XYGRAPH0,X,21500,41500", nullptr,
       "1000,1000,1.0,1.0,10,10", "6,INSIDE", "6", nullptr},
      {"750,2000,28950,2500", "750,6500,14750,20500", "XYGRAPH0,Y,14950,28950", "XYGRAPH0,X,21500,35500",
       "1000,1000,2.0,2.0,10,10", "2,3600", "2,3600", "750,40500,28950,41000"}}},
    // portrait, other family, not A3
    {true, 500, 20500,
     {"500,3000,20500,3500", "500,5000,20500,25000", kOut},
     {{3000, 3500, 5000, 10000, 1000, "1000,1000,1.0,2.0,10,10", kOut, kOut},
      {2500, 3000, 4000, 5000, 1000, "1000,500,1.0,2.0,10,5", kOut, kOut},
      {2000, 2500, 3500, 2500, 500, "1000,250,1.0,2.0,10,2", kOut, kIn},
      {1200, 1700, 2700, 1400, 200, "1000,700,1.0,10.0,10,5", kOut, kIn}},
     {{"1000,1000,20000,1500", "1000,5000,20000,24000", nullptr, nullptr, "1000,1000,2.0,2.0,10,10",
       "6,8600", "6", "1000,29000,20000,29500"},
      {"1000,300,20000,800", "1000,1000,20000,15000", "XYGRAPH0,X,15200,29200", nullptr,
       "1000,1000,2.0,2.0,10,10", "4,3600", "4", nullptr},
      {"900,1000,20100,1500", "900,4500,10400,14000", "XYGRAPH0,Y,10600,20100", "XYGRAPH0,X,15000,24500",
       "500,500,2.0,2.0,5,5", "3,4100", "3,4100", "900,29000,20100,29500"}}},
    // landscape, family A, A3
    {false, 1000, 41000,
     {"1000,3000,41000,3500", "1000,10000,41000,20000", kOut},
     {{3000, 3500, 5000, 10000, 1000, "1000,1000,1.0,1.0,10,10", kOut, kOut},
      {2500, 3000, 4000, 5000, 1000, "1000,500,1.0,1.0,10,5", kOut, kOut},
      {2000, 2500, 3500, 2500, 500, "1000,250,1.0,1.0,10,2", kOut, kIn},
      {1200, 1700, 2700, 1400, 200, "1000,700,1.0,5.0,10,5", kOut, kIn}},
     {{"11000,1000,30000,1500", "11000,5000,30000,24000", nullptr, nullptr, "1000,1000,1.0,1.0,10,10",
       "6,8600", "6", "11000,29000,30000,29500"},
      {"1500,1000,40500,1500", "1500,5000,20500,24000", "XYGRAPH0,Y,21500,40500", nullptr,
       "1000,1000,1.0,1.0,10,10", "6,8600", "6", "1500,29000,40500,29500"},
      {"1500,300,40500,800", "1500,1000,20500,15000", "XYGRAPH0,Y,21500,40500", "XYGRAPH0,X,15200,29200",
       "1000,1000,1.0,1.0,10,10", "4,3600", "4", nullptr}}},
    // landscape, family A, not A3
    {false, 2000, 27000,
     {"2000,4700,27000,5200", "2000,5700,27000,15700", kOut},
     {{100, 600, 700, 10000, 100, "1000,1000,1.0,1.0,10,10", kIn, kIn},
      {50, 550, 600, 5000, 100, "1000,500,1.0,1.0,10,5", kIn, kIn},
      {40, 540, 550, 2500, 50, "1000,250,1.0,1.0,10,2", kIn, kIn},
      {200, 700, 750, 1200, 50, "1000,600,1.0,5.0,10,5", kIn, kIn}},
     {{"5300,400,24300,900", "5300,1000,24300,20000", nullptr, nullptr, "1000,1000,1.0,1.0,10,10", "6,8600",
       "6", nullptr},
      {"600,500,29100,1000", "600,1500,14600,20500", "XYGRAPH0,Y,15100,29100", nullptr,
       "1000,1000,1.0,1.0,10,10", "2,8600", "2,3600", nullptr},
      {"600,100,29100,600", "600,700,14600,10700", "XYGRAPH0,Y,15100,29100", "XYGRAPH0,X,10800,20800",
       "1000,1000,1.0,1.0,10,10", "2,INSIDE", "2,3600", nullptr}}},
    // portrait, family A, A3
    {true, 2000, 27000,
     {"2000,9000,27000,9500", "2000,16000,27000,26000", kOut},
     {{3000, 3500, 10500, 10000, 1000, "1000,1000,1.0,1.0,10,10", kIn, kIn},
      {600, 1100, 1200, 10000, 200, "1000,1000,1.0,1.0,10,10", kIn, kIn},
      {580, 1080, 1100, 5000, 100, "1000,500,1.0,1.0,10,5", kIn, kIn},
      {900, 1400, 1500, 2400, 100, "1000,600,1.0,2.5,10,5", kIn, kIn}},
     {{"5300,2000,24300,2500", "5300,11500,24300,30500", nullptr, nullptr, "1000,1000,1.0,1.0,10,10",
       "6,8600", "6", "5300,40500,24300,41000"},
      {"5300,400,24300,900", "5300,2000,24300,21000", "XYGRAPH0,X,21500,40500", nullptr,
       "1000,1000,1.0,1.0,10,10", "6,8600", "6", nullptr},
      {"750,2000,28950,2500", "750,6500,14750,20500", "XYGRAPH0,Y,14950,28950", "XYGRAPH0,X,21500,35500",
       "1000,1000,1.0,1.0,10,10", "2,3600", "2,3600", "750,40500,28950,41000"}}},
    // portrait, family A, not A3
    {true, 500, 20500,
     {"500,9000,20500,9500", "500,10000,20500,20000", kOut},
     {{3000, 3500, 5000, 10000, 1000, "1000,1000,1.0,1.0,10,10", kOut, kOut},
      {2500, 3000, 4000, 5000, 1000, "1000,500,1.0,1.0,10,5", kOut, kOut},
      {2000, 2500, 3500, 2500, 500, "1000,250,1.0,1.0,10,2", kOut, kIn},
      {1200, 1700, 2700, 1400, 200, "1000,700,1.0,5.0,10,5", kOut, kIn}},
     {{"1000,1000,20000,1500", "1000,5000,20000,24000", nullptr, nullptr, "1000,1000,1.0,1.0,10,10",
       "6,8600", "6", "1000,29000,20000,29500"},
      {"1000,300,20000,800", "1000,1000,20000,15000", "XYGRAPH0,X,15200,29200", nullptr,
       "1000,1000,1.0,1.0,10,10", "4,3600", "4", nullptr},
      {"900,1000,20100,1500", "900,4500,10400,14000", "XYGRAPH0,Y,10600,20100", "XYGRAPH0,X,15000,24500",
       "500,500,1.0,1.0,5,5", "3,4100", "3,4100", "900,29000,20100,29500"}}},
};

// Logic slots of block k in the multi-graph layouts with n blocks.
std::string LogicSlots(int n, int k)
{
    // The slots are shared out in order: two blocks take four each and four blocks take two each,
    // so k = 3 of 4 gives "7,8". With 8 or 16 blocks each has the single slot k + 1.
    if (n == 2)
        return k == 0 ? "1,2,3,4" : "5,6,7,8";
    if (n == 4)
        return std::to_string(2 * k + 1) + "," + std::to_string(2 * k + 2);
    return std::to_string(k + 1);
}

// One template line: keyword, tab, value, newline. The value is not escaped, so it must not
// contain a line break.
void Line(std::string& s, const char* keyword, const std::string& value)
{
    s += keyword;
    s += '\t';
    s += value;
    s += '\n';
}

// Opens a block only; the caller has to append the matching "END" line after the block's last
// entry.
void Begin(std::string& s, const char* name)
{
    s += name;
    s += "\nBEGIN\n";
}

// Starts a template text: the orientation comes first, outside any block, followed by a complete
// HEADER block.
void Head(std::string& s, const GroupLayouts& g, const std::string& headerFrame)
{
    Line(s, "ORIENTATION", g.portrait ? "PORTRAIT" : "LANDSCAPE");
    Begin(s, "HEADER");
    Line(s, "FRAME", headerFrame);
    s += "END\n";
}

std::string Rect(int l, int t, int r, int b)
{
    return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b);
}

// GRAPH and LOGIC are both ALL, so this one block takes everything. The grid is the same in all
// groups; only the frame, the header and the gauge placement vary.
std::string SingleGraphText(const GroupLayouts& g)
{
    std::string s;
    Head(s, g, g.single.header);
    Begin(s, "VTGRAPH");
    Line(s, "FRAME", g.single.frame);
    Line(s, "GRAPH", "ALL");
    Line(s, "GRID", "1000,1000,1.0,1.0,10,10");
    Line(s, "TGAUGE", g.single.gauge);
    Line(s, "LOGIC", "ALL");
    Line(s, "MARK", g.single.gauge);
    s += "END\n";
    return s;
}

// Index 1-4 (separate graphs) and 5-8 (one time axis in strips, chained by COMBINE).
std::string MultiGraphText(const GroupLayouts& g, int row, bool strips)
{
    const StripRows& r = g.strips[row];
    // Row 0 to 3 gives 2, 4, 8 or 16 blocks.
    const int n = 2 << row;
    std::string s;
    Head(s, g, Rect(g.x0, r.headerTop, g.x1, r.headerBottom));
    const char* gauge = strips ? r.stripGauge : r.gauge;
    for (int k = 0; k < n; ++k) {
        // Each block starts one height plus one gap below the previous one. With top 5000, height
        // 10000 and gap 1000, block 0 spans 5000 to 15000 and block 1 spans 16000 to 26000.
        const int top = r.top + k * (r.height + r.gap);
        // Only block 0 states its left and right edge. The others take the X range of VTGRAPH0 and
        // add their own top and bottom, so they stay aligned with it.
        const std::string frame = k == 0 ? Rect(g.x0, top, g.x1, top + r.height)
                                         : "VTGRAPH0,X," + std::to_string(top) + "," +
                                               std::to_string(top + r.height);
        Begin(s, "VTGRAPH");
        // A continuing strip names its direct predecessor, which makes a chain: VTGRAPH2 combines
        // with VTGRAPH1, and that with VTGRAPH0. It has no GRAPH or LOGIC line; only the first
        // strip states those.
        if (strips && k > 0) {
            Line(s, "COMBINE", "VTGRAPH" + std::to_string(k - 1));
            Line(s, "FRAME", frame);
            Line(s, "GRID", r.grid);
            Line(s, "TGAUGE", gauge);
            Line(s, "MARK", gauge);
        } else {
            Line(s, "FRAME", frame);
            Line(s, "GRAPH", strips ? "ALL" : std::to_string(k + 1));
            Line(s, "GRID", r.grid);
            // Separate graphs have the time gauge under the last block alone, whereas the first
            // strip needs its own here because the strips after it write theirs in the branch
            // above.
            if (strips || k == n - 1)
                Line(s, "TGAUGE", gauge);
            Line(s, "LOGIC", LogicSlots(n, k));
            // In this branch the mark goes to the first block only; the strips after it have
            // already written their own.
            if (k == 0)
                Line(s, "MARK", gauge);
        }
        s += "END\n";
    }
    return s;
}

std::string XyText(const GroupLayouts& g, int which)
{
    const XyLayout& x = g.xy[which];
    // Has to agree with the frames of the layout: a block without a frame text would build a
    // std::string from a null pointer, which is undefined behaviour. Layout 0 has only frame0,
    // layout 1 adds frame1, and layout 2 fills all three.
    const int blocks = which == 0 ? 1 : which == 1 ? 2 : 4;
    std::string s;
    Head(s, g, x.header);
    for (int k = 0; k < blocks; ++k) {
        // The fourth block needs no numbers of its own. It names blocks 1 and 2, which in the
        // four-graph layouts stand to the right of block 0 and below it.
        const char* frame = k == 0 ? x.frame0 : k == 1 ? x.frame1 : k == 2 ? x.frame2 : "XYGRAPH1,XYGRAPH2";
        Begin(s, "XYGRAPH");
        Line(s, "FRAME", frame);
        Line(s, "GRAPH", blocks == 1 ? "ALL" : std::to_string(k + 1));
        Line(s, "GRID", x.grid);
        Line(s, "XGAUGE", x.xGauge);
        Line(s, "YGAUGE", x.yGauge);
        s += "END\n";
    }
    if (x.dummy) {
        Begin(s, "DUMMY");
        Line(s, "FRAME", x.dummy);
        s += "END\n";
    }
    return s;
}

using TextTable = std::array<std::array<std::string, kBuiltInTemplatesPerGroup>, kBuiltInTemplateGroups>;

// The table is built on the first call, and C++ makes concurrent first callers wait until it is
// complete. Nothing changes it afterwards, so pointers into its strings stay valid until the
// program's static objects are destroyed.
const TextTable& Texts()
{
    static const TextTable texts = [] {
        TextTable t;
        for (int group = 0; group < kBuiltInTemplateGroups; ++group) {
            const GroupLayouts& g = kGroups[group];
            t[group][0] = SingleGraphText(g);
            for (int row = 0; row < 4; ++row) {
                // Both variants use the same geometry row: row 2, with 8 blocks, fills index 3
                // with separate graphs and index 7 with strips.
                t[group][1 + row] = MultiGraphText(g, row, false);
                t[group][5 + row] = MultiGraphText(g, row, true);
            }
            // The XY texts take index 9 to 11, directly after the strips.
            for (int which = 0; which < 3; ++which)
                t[group][9 + which] = XyText(g, which);
        }
        return t;
    }();
    return texts;
}

}  // namespace

// A machine type not listed belongs to the other family. The choice changes the geometry: in
// family A the single graph is 10000 high instead of 20000, on the same paper.
bool TemplateFamilyA(int machineType)
{
    switch (machineType) {
    case 0:
    case 1:
    case 4:
    case 12:
    case 15:
    case 17: return true;
    default: return false;
    }
}

// The weights 4, 2 and 1 reproduce the row order of kGroups. Portrait, family A and A3 give 4 + 2
// + 0 = 6, the seventh row.
BuiltInTemplateGroup GetBuiltInTemplateGroup(bool portrait, bool familyA, bool paperA3)
{
    return static_cast<BuiltInTemplateGroup>((familyA ? 4 : 0) + (portrait ? 2 : 0) + (paperA3 ? 0 : 1));
}

// The template number is used as it is, without an offset for XY jobs, so those reach the XY texts
// with 9 to 11. Another job kind, or a number out of range, gives 0, the single time-axis graph.
int BuiltInTemplateIndex(int jobKind, int prtTemplate, int prtTemplateXY)
{
    const int index = jobKind == 1 ? prtTemplate : jobKind == 2 ? prtTemplateXY : 0;
    return index >= 0 && index < kBuiltInTemplatesPerGroup ? index : 0;
}

// The result belongs to the shared table, so the caller must not free it. Group and index fall
// back to 0 independently: a bad group with index 3 still yields text 3, from the landscape A3 row
// of the other family.
const char* GetBuiltInTemplate(BuiltInTemplateGroup group, int index)
{
    const int g = group >= 0 && group < kBuiltInTemplateGroups ? group : 0;
    const int i = index >= 0 && index < kBuiltInTemplatesPerGroup ? index : 0;
    return Texts()[g][i].c_str();
}

}  // namespace quon
