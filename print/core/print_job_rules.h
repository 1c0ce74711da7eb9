#pragma once
// The rules of a detail-print job that need no engine state: which stretch of samples is printed, how
// template coordinates land on the sheet, which sample readers fit the recording, and the names and frames
// of saved metafiles.
#include "common/rect.h"
#include "print/core/print_view_source.h"

#include <cstdint>
#include <string>

namespace quon {

// PrtSection values.
enum PrintSection : int { PrintSectionDisplay = 0, PrintSectionAll = 1, PrintSectionCursors = 2 };
// PrtRange values, used with PrintSectionCursors.
enum PrintRangeKind : int {
    PrintRangeNone = 0,
    PrintRangeAToB = 1,
    PrintRangeHeadToA = 2,
    PrintRangeHeadToB = 3,
    PrintRangeAToTail = 4,
    PrintRangeBToTail = 5,
};

// PrtRange corrected against the cursors that are shown: a range whose cursor is hidden falls back to
// the range of the other cursor, or to none.
int ValidatePrintRange(int prtRange, bool aShown, bool bShown);

// What the printed stretch is computed from. Sample positions are relative to the first sample of the
// display range; without a time-axis view the display range is the whole record and a, b are 0.
struct PrintStretchInput {
    int prtSection = 0;
    int prtRange = 0;
    std::int64_t count = 0;        // N: samples of the display range
    std::int64_t a = 0;            // cursor A
    std::int64_t b = 0;            // cursor B
    std::int64_t screenFirst = 0;  // first and last sample on the screen
    std::int64_t screenLast = 0;
    bool hasScreen = false;        // a time-axis view: the Display section prints the screen
};

struct PrintStretch {
    std::int64_t first = 0;  // first printed sample, relative to the display range
    std::int64_t count = 0;  // samples printed
};

PrintStretch GetPrintStretch(const PrintStretchInput& in);

// Template point (1/100 mm) to sheet point (1/100 mm from the sheet's top-left corner, y down): the union
// of the template's frames fills the sheet less the margins (mm), stretched in x and y, or with
// `keepAspect` scaled uniformly and centred.
struct PageMapping {
    int sheetWidth = 0;
    int sheetHeight = 0;
    Rect margin;  // mm
    Rect unionRect;
    bool keepAspect = false;

    struct Point {
        int x = 0;
        int y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    Point PageToDevice(int x, int y) const;
    Rect PageRectToDevice(const Rect& r) const;
    int PageWidthToDevice(int dx) const;
    int PageHeightToDevice(int dy) const;

private:
    Rect TargetArea() const;
};

// The sample-reader family 0-7 of a recording: fixed for some instrument types, else by sample layout.
int SampleReaderFamily(int machineType, int sampleLayout);

// Physical value = scale x division coordinate + offset, for a graph from `lower` to `upper` divisions.
struct ValueMapping {
    double scale = 1.0;
    double offset = 0.0;
};

// What turns a channel's division coordinate into its physical value besides its display record.
struct ValueMappingInput {
    double lower = 0.0;
    double upper = 0.0;
    int machineType = 0;
    double convertRatio = 1.0;  // the header's value per raw code
    bool unsignedZeroCode = false;  // the sample readers take the zero code as unsigned
    double scalingRatio = 1.0;  // effective user scaling: 1 and 0 when it is off
    double scalingOffset = 0.0;
};

// The mapping of a channel without a display record uses the record's defaults. Scale and offset are
// rounded to 10 and 9 decimals, as they are printed.
ValueMapping ChannelValueMapping(const std::optional<PrintChannelDisplay>& record, const ValueMappingInput& in);

// The slot (1..) of logic channel `channel` (unit x 4 + bit) in the built-in layout `prtTemplate`, matched
// against the LOGIC lists of the template's blocks.
int LogicSlot(const std::optional<PrintChannelDisplay>& record, int channel, int prtTemplate, int machineType);

// The last page number the detail print dialog offers. A print of "All" stops there, and a job of more pages
// says so before its first page; so does a save of more metafiles than that.
inline constexpr int kLastDialogPage = 65535;

// `bytes` as a text of about its size: "194 KB", "462 GB", a whole number in the largest unit of 1024 that
// leaves at least one (1 KB at the least).
std::string ApproximateSizeText(std::uint64_t bytes);

// The metafile frame in 1/100 mm: the template's orientation on A3 paper, else on A4.
Rect MetaFileFrame(bool portraitTemplate, bool paperA3);

// The first of base.emf, base_1.emf, base_2.emf, ... under which nothing lies: no file and no symbolic link,
// also none that leads nowhere (a folder of that name does not count; the write then says why it fails).
std::string MakeMetaFileName(const std::string& base);
// The base with the extension of its last path component cut off; a dot in a folder name stays.
std::string CutMetaFileExtension(const std::string& base);
// The name of page `page` before MakeMetaFileName: the base alone for a one-page job, else "base(page)".
std::string MetaFilePageName(const std::string& base, int page, bool singlePage);

}  // namespace quon
