/*
 * Works out the numbers and names a print job needs from plain arguments; nothing is kept between
 * calls, and only MakeMetaFileName looks at the disk. ValidatePrintRange yields a range in the
 * form GetPrintStretch takes, which turns it into a first sample and a count. In PageMapping every
 * conversion goes through PageToDevice, which places a point inside the rectangle TargetArea
 * computes. The other functions choose a reader family, a value scale, a logic slot, a paper frame
 * and file names.
 */
#include "print/core/print_job_rules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

namespace quon {

int ValidatePrintRange(int prtRange, bool aShown, bool bShown)
{
    if (aShown && bShown)
        return prtRange;
    if (!aShown && !bShown)
        return PrintRangeNone;
    switch (prtRange) {
    // Exactly one cursor is shown by now, so the range between both becomes A to the end or the
    // start to B.
    case PrintRangeAToB: return aShown ? PrintRangeAToTail : PrintRangeHeadToB;
    case PrintRangeHeadToA:
    case PrintRangeAToTail: return aShown ? prtRange : PrintRangeNone;
    case PrintRangeHeadToB:
    case PrintRangeBToTail: return bShown ? prtRange : PrintRangeNone;
    default: return prtRange;
    }
}

PrintStretch GetPrintStretch(const PrintStretchInput& in)
{
    const std::int64_t n = in.count;
    switch (in.prtSection) {
    case PrintSectionDisplay:
        if (!in.hasScreen)
            return {0, n};
        // The last sample on the screen is printed too: a screen from 100 to 199 gives 100
        // samples.
        return {in.screenFirst, in.screenLast - in.screenFirst + 1};
    case PrintSectionCursors:
        switch (in.prtRange) {
        // The cursors may stand in either order and both end samples count: a = 10 and b = 4 give
        // first 4 and count 7.
        case PrintRangeAToB: return {std::min(in.a, in.b), std::llabs(in.a - in.b) + 1};
        case PrintRangeHeadToA: return {0, in.a + 1};
        case PrintRangeHeadToB: return {0, in.b + 1};
        case PrintRangeAToTail: return {in.a, n - in.a};
        case PrintRangeBToTail: return {in.b, n - in.b};
        default: return {0, n};
        }
    default: return {0, n};
    }
}

Rect PageMapping::TargetArea() const
{
    Rect area{margin.left * 100, margin.top * 100, sheetWidth - margin.right * 100,
              sheetHeight - margin.bottom * 100};
    if (!keepAspect)
        return area;
    const double w = area.Width();
    const double h = area.Height();
    const double uw = unionRect.Width();
    const double uh = unionRect.Height();
    if (uw <= 0 || uh <= 0)
        return area;
    // The smaller ratio limits the uniform scale. An area of 19000 x 27700 and a union of 20000 x
    // 10000 give 0.95 across and 2.77 down, so the width stays full, the height becomes 9500 and
    // the top moves down by 9100.
    if (!(h / uh > w / uw)) {
        const int width = static_cast<int>(uw * h / uh);
        area.left += (area.Width() - width) / 2;
        area.right = area.left + width;
    } else {
        const int height = static_cast<int>(uh * w / uw);
        area.top += (area.Height() - height) / 2;
        area.bottom = area.top + height;
    }
    return area;
}

PageMapping::Point PageMapping::PageToDevice(int x, int y) const
{
    const Rect area = TargetArea();
    const double uw = unionRect.Width();
    const double uh = unionRect.Height();
    // A template always has a non-empty union before a page is drawn; an empty one maps to the corner
    // instead of dividing by zero.
    const double fx = uw != 0 ? (x - unionRect.left) / uw : 0.0;
    const double fy = uh != 0 ? (y - unionRect.top) / uh : 0.0;
    // Lengths of a template's own making can lie far off the sheet; they stay ints.
    const auto toInt = [](double v, int origin) {
        // The clamp works on the double, before the cast, because converting a double outside the
        // range of int is undefined.
        return static_cast<int>(std::clamp(std::trunc(v) + origin, double{INT_MIN}, double{INT_MAX}));
    };
    return {toInt(area.Width() * fx, area.left), toInt(area.Height() * fy, area.top)};
}

Rect PageMapping::PageRectToDevice(const Rect& r) const
{
    // Both corners go through the same mapping, so rectangles that share an edge on the template
    // share it on the sheet.
    const Point tl = PageToDevice(r.left, r.top);
    const Point br = PageToDevice(r.right, r.bottom);
    return {tl.x, tl.y, br.x, br.y};
}

namespace {

int Difference(int a, int b)
{
    // Points clamped to opposite ends of int differ by more than an int holds, hence the 64-bit
    // subtraction.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) - b, INT_MIN, INT_MAX));
}

}  // namespace

int PageMapping::PageWidthToDevice(int dx) const { return Difference(PageToDevice(dx, 0).x, PageToDevice(0, 0).x); }

int PageMapping::PageHeightToDevice(int dy) const { return Difference(PageToDevice(0, dy).y, PageToDevice(0, 0).y); }

int SampleReaderFamily(int machineType, int sampleLayout)
{
    switch (machineType) {
    case 14: return 3;
    case 16: return 4;
    case 17: return 6;
    case 18: return 7;
    default: break;
    }
    switch (sampleLayout) {
    case 5:
    case 6: return 1;
    case 2:
    case 3: return 2;
    case 4: return 5;
    default: return 0;
    }
}

namespace {

// The mapping is printed as text with a fixed number of decimals; rounding it the same way here keeps
// gauges and edge values from showing noise such as 0.49999999999.
double RoundDecimals(double value, int decimals)
{
    // The largest double has 309 digits before the point, so with sign, point and ten decimals it
    // fits.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return std::strtod(buf, nullptr);
}

bool ZeroCodeAdds(int machineType)
{
    return machineType == 14 || machineType == 16 || machineType == 17 || machineType == 18;
}

}  // namespace

ValueMapping ChannelValueMapping(const std::optional<PrintChannelDisplay>& record, const ValueMappingInput& in)
{
    const PrintChannelDisplay d = record.value_or(PrintChannelDisplay{});
    const double z = d.zoom;
    // With lower -5, upper 5, zoom 2, position 1, 2 units per division and no unit offset, the
    // shift is 10 / 2 / 2 = 2.5 divisions, so centre starts at -5.
    double centre = -((in.upper - in.lower) / 2 / z * d.position) * d.unitsPerDiv + d.unitOffset;
    if (ZeroCodeAdds(in.machineType)) {
        const double code = in.unsignedZeroCode ? static_cast<double>(static_cast<std::uint32_t>(d.zeroCode))
                                                : static_cast<double>(d.zeroCode);
        centre += in.convertRatio * (code + d.zeroAdjust);
    } else {
        centre -= in.convertRatio * d.zeroCode;
    }
    ValueMapping m;
    m.scale = RoundDecimals(d.unitsPerDiv / z * in.scalingRatio, 10);
    // User scaling applies to the finished physical value: its factor multiplies scale and centre
    // alike, its offset is added once.
    m.offset = RoundDecimals(in.scalingRatio * centre + in.scalingOffset, 9);
    return m;
}

int LogicSlot(const std::optional<PrintChannelDisplay>& record, int channel, int prtTemplate, int machineType)
{
    const int unit = channel / 4;
    // Without a record or a built-in template the units fill eight slots in turn: channel 37 is in
    // unit 9 and gets slot 2.
    if (!record || prtTemplate > 8 || prtTemplate < 0)
        return unit % 8 + 1;
    const auto G = [&](int n) { return record->divGraph[static_cast<std::size_t>(n - 1)]; };
    const auto S = [&](int n) { return record->divPosition[static_cast<std::size_t>(n - 1)]; };
    if (machineType == 18 && channel >= 16) {
        // Each unit keeps its place k within a group of four, and a position above 1 counts as 1.
        // Channel 20 is unit 5, so k is 1, and in the default case S(1) = 3 gives 4 + 1 + 1 = 6.
        const int k = unit % 4;
        const auto min1 = [](int x) { return std::min(x, 1); };
        switch (prtTemplate) {
        case 1: return (G(2) + min1(S(2))) * 4 + k + 1;
        case 2: return G(4) * 2 + min1(S(4)) * 4 + k + 1;
        case 3: return G(8) + k + 1;
        case 4: return G(16) + k + 1;
        default: return min1(S(1)) * 4 + k + 1;
        }
    }
    switch (prtTemplate) {
    case 0:
        // Positions 0, 1, 2 and 3 give slots 1, 3, 6 and 8.
        if (machineType == 15)
            return 2 * S(1) + 1 + (S(1) >= 2 ? 1 : 0);
        return S(1) + 1;
    case 1: return G(2) * 4 + S(2) + 1;
    case 2: return G(4) * 2 + S(4) + 1;
    case 3: return G(8) + 1;
    case 4: return G(16) + 1;
    default: return S(1) + 1;
    }
}

Rect MetaFileFrame(bool portraitTemplate, bool paperA3)
{
    const int shortSide = paperA3 ? 29700 : 21000;
    const int longSide = paperA3 ? 42000 : 29700;
    return portraitTemplate ? Rect{0, 0, shortSide, longSide} : Rect{0, 0, longSide, shortSide};
}

std::string ApproximateSizeText(std::uint64_t bytes)
{
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // The rounded value is tested, so 1023.6 KB becomes 1 MB and not 1024 KB; the second test
    // keeps the index inside kUnits.
    while (std::llround(value) >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    return std::to_string(std::max<long long>(1, std::llround(value))) + " " + kUnits[unit];
}

std::string MakeMetaFileName(const std::string& base)
{
    for (long long i = 0;; ++i) {
        const std::string candidate = (i == 0 ? base : base + "_" + std::to_string(i)) + ".emf";
        // A link, live or leading nowhere, takes its name: it could lead the write elsewhere.
        std::error_code ec;
        // With ec a failed lookup does not throw. Nothing is created here, so the same name comes
        // back until something is written under it.
        const auto status = std::filesystem::symlink_status(candidate, ec);
        if (!std::filesystem::exists(status) || std::filesystem::is_directory(status))
            return candidate;
    }
}

std::string CutMetaFileExtension(const std::string& base)
{
    const std::size_t slash = base.find_last_of('/');
    const std::size_t dot = base.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return base;
    // Only the last extension goes: plot.v2.emf becomes plot.v2.
    return base.substr(0, dot);
}

std::string MetaFilePageName(const std::string& base, int page, bool singlePage)
{
    return singlePage ? base : base + "(" + std::to_string(page) + ")";
}

}  // namespace quon
