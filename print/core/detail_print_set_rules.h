#pragma once
// What the detail print settings window and its advanced dialog show of the print settings, and what their
// choices store back, without the window system: the list positions of layout formats, grid and gauge
// types, the default settings, and which fields each printed part of the advanced dialog edits.
#include "print/core/graph_draw.h"
#include "print/core/print_settings.h"

#include <vector>

namespace quon {

// ---- Waveform Detail Print Settings ----

// Format list of a time-axis print: "1Graph" ... "16Rows"; layout 4 is not offered and shows as the first.
int FormatIndexOfTemplate(int prtTemplate);
int TemplateOfFormatIndex(int index);
// Format list of an XY print: "XY1", "XY2", "XY4" for layouts 9-11.
int XyFormatIndexOfTemplate(int prtTemplateXY);
int TemplateOfXyFormatIndex(int index);

// Grid types of a time-axis print: 0 "OFF", 1 "Standard", 2 "Detail", 3 "Time-axis"; of an XY print 0 "OFF",
// 1 "DEFAULT", 2 "DETAIL". The flags are built from the frame and line styles of the settings.
enum GridType : int { GridTypeOff = 0, GridTypeStandard = 1, GridTypeDetail = 2, GridTypeTimeAxis = 3 };
int GridTypeOfFlag(int gridFlag);
int GridFlagOfType(int type, const PrintSettings& s);
int XyGridTypeOfFlag(int gridFlagXY);
int XyGridFlagOfType(int type, const PrintSettings& s);

// Gauge types: 0 "Upper/Lower", 1 "Detail", 2 "0", 3 "U/L".
enum GaugeType : int { GaugeTypeUpperLower = 0, GaugeTypeDetail = 1, GaugeTypeZero = 2, GaugeTypeZeroTip = 3 };
int GaugeTypeOf(const PrintSettings& s);
void ApplyGaugeType(int type, PrintSettings& s);

// "&Default": every setting of the window back to its first value, except the two pulse channels' colours
// and pen widths, which the window does not show.
void ResetDetailPrintSettings(PrintSettings& s);

// ---- Advanced Settings ----

enum AdvancedPart : int {
    PartAnalogWave = 0,
    PartLogicWave,
    PartXyWave,
    PartGridFrame,
    PartVerticalGrid,
    PartHorizontalGrid,
    PartGridDot,
    PartGridBack,
    PartGauge,
    PartGaugeFont,
    PartTimeAxisFont,
    PartChMarkerFont,
    PartHeaderFont,
    PartChInfoFont,
    PartZeroPosFont,
    PartMarkerFont,
    PartCount
};

// The part codes the part list offers, in order: without the time-axis parts in XY mode, without the XY
// part otherwise.
std::vector<int> AdvancedPartsFor(bool xy);
const char* AdvancedPartText(int part);

// Which check and which channel list a part shows.
enum AdvancedPartCheck : int { CheckNone = 0, CheckEachChannel, CheckEachGraph, CheckObeyWave };
enum AdvancedPartList : int { ListNone = 0, ListAnalog, ListLogic, ListGraph };

// The fields of `s` the controls of one part edit; null where the part has no such attribute (the control
// is disabled then). A grid line type is stored as `solidCode` or `dotCode`.
struct AdvancedPartFields {
    int check = CheckNone;
    int list = ListNone;
    int* width = nullptr;
    int* lineType = nullptr;
    int solidCode = 0;
    int dotCode = 0;
    int* xyLine = nullptr;
    LogFont* font = nullptr;
    int* fontSize = nullptr;
    ColorRef* color = nullptr;
};
AdvancedPartFields AdvancedFieldsOf(int part, PrintSettings& s, int analogCh, int logicCh, int graph);

// The line type list position of a stored grid style: 0 "Solid" for the solid code, else 1 "Dot".
inline int LineTypeIndex(int stored, int solidCode) { return stored == solidCode ? 0 : 1; }
// The XY line style list position: 0 "Dot", 2-9 the markers, anything else 1 "Line".
inline int XyLineIndex(int stored) { return stored == 0 || (stored >= 2 && stored <= 9) ? stored : 1; }

}  // namespace quon
