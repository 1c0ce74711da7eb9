#pragma once
// The look and behaviour of the time-axis view, kept in profile section "Wave". Every new view starts from
// the last stored state; SaveViewSettings writes it back right after each change.
#include "common/color.h"
#include "common/log_font.h"
#include "views/common/core/wave_pens.h"

#include <array>

namespace quon {

class Profile;

inline constexpr const char* kWaveSection = "Wave";

// The platform's current system colours, taken when a view is constructed.
struct SystemColors {
    ColorRef windowText = 0;      // index 8
    ColorRef window = kWhite;     // 5
    ColorRef buttonFace = Rgb(240, 240, 240);       // 15
    ColorRef buttonShadow = Rgb(160, 160, 160);     // 16
    ColorRef buttonHighlight = kWhite;              // 20
    ColorRef darkShadow = Rgb(105, 105, 105);       // 21
};

// One of the three gauge sets: 0 the time-axis view's, 1 and 2 the XY view's.
struct GaugeSet {
    int multiNum = 2;
    int type = 1;       // 0 none, 1 upper/lower, 2 detail, 3 multiple
    int drawInfo = 15;  // bit 0 channel number, 1 comment, 2 unit, 3 value per DIV
    bool bandShown = true;
    int mode = 1;
};

// Bits of "GridType" kept also as separate flags.
constexpr int kGridFlagCount = 5;

// What the time-axis and XY views' looks have in common: the graph area, graph names, grid, legend, gauge
// text and title, and their fonts.
struct ViewLookSettings {
    ColorRef waveBkgColor = kBlack;
    bool graphName = true;
    bool graphNameBorder = true;
    bool graphNameTransparent = true;
    ColorRef graphNameTextColor = kWhite;
    ColorRef graphNameBkgColor = kBlack;
    ColorRef graphNameBorderColor1 = 0;
    ColorRef graphNameBorderColor2 = 0;
    int graphNamePos = 0;
    int gridType = 15;
    int gridAuxLineTypeH = 0;  // 0 dotted, otherwise solid
    int gridAuxLineTypeV = 0;
    ColorRef gridAuxLineColor = kWhite;
    ColorRef gridEmpLineColor = kWhite;
    ColorRef gridDotColor = kWhite;
    bool remark = true;
    int remarkRegionWidth = 120;
    int remarkType = 0;
    ColorRef remarkTextColor = 0;
    int gageRegionWidth = 68;
    int gageNumStyle = 0;  // 0 auxiliary unit, 1 floating point, 2 exponential
    ColorRef gageTextColor = 0;
    ColorRef gageLineColor = 0;
    ColorRef titleTextColor = 0;
    ColorRef titleBkgColor = kWhite;
    ColorRef titleBorderColor1 = 0;
    ColorRef titleBorderColor2 = 0;
    bool title = true;
    bool titleBorder = true;
    bool titleTransparent = true;
    bool titleAddSub = false;
    int titleHeight = 24;
    LogFont titleFont;
    LogFont gageFont;
    LogFont gageVertFont;
    LogFont remarkFont;
    LogFont graphNameFont;
    ColorRef wndBkgColor = 0;  // written, never read
};

struct WaveViewSettings : ViewLookSettings {
    bool time = true;
    bool timeMilliSec = false;
    int timeHeight = 30;
    int timeType = 1;      // 0 none, 1 detail, 2 upper/lower
    int timeNotation = 2;  // 0 date, 1 trigger time, 2 seconds, 3 DIV, 4 data number
    int timeNotationBackup = -1;
    ColorRef timeTextColor = 0;
    std::array<bool, kGridFlagCount> gridFlags{true, true, true, true, false};
    bool showTimeScrollBar = true;
    bool zoomMode = false;
    CursorLineSettings timeCursor;
    CursorLineSettings voltCursor;
    bool waveStatus = true;
    ColorRef csrRangeColor = Rgb(0, 255, 0);
    ColorRef saveRangeColor = Rgb(0, 0, 255);
    std::array<GaugeSet, 3> gauges{};
    int gageMultiWidth = 30;
    bool gageZeroPosY = false;
    bool trigMarker = true;
    bool saveMarker = true;
    ColorRef referLineColor = Rgb(255, 255, 0);
    bool eventMark = true;
    int commentStyle = 12;
    int commentFormat = 2085;  // centred both ways, single line, no prefix processing
    int commentDrawKind = 0;
    int commentDrawLineWidth = 1;
    ColorRef commentTextColor = 0;
    ColorRef commentBkgColor = kWhite;
    ColorRef commentBorderColor1 = 0;
    ColorRef commentBorderColor2 = 0;
    ColorRef commentDrawColor = kWhite;
    int commentEllipseFill = 0;
    int commentRectFill = 0;
    int commentRectCorner = 0;
    int commentArrowDir = 0;
    int commentArrowSide = 0;
    int commentStarVertex = 5;
    int commentStarDeflate = 60;
    int commentHexRotate = 0;
    int commentCrossDeflate = 50;
    LogFont commentFont;
    bool chMarker = true;
    int chMarkerType = 0;
    bool chMarkerAnalog = true;
    bool chMarkerPulse = true;
    bool chMarkerLogic = true;
    int chMarkerRegionWidth = 49;
    ColorRef chMarkerTextColor = 0;
    ColorRef chMarkerBorderColor = 0;
    bool showSubTitle = true;
    bool enableWaveToolTip = false;
    LogFont chMarkerFont;
    LogFont timeFont;
    // Written, never read: the view's current steps and the window background of the last view.
    int timeMag = 0;
    int voltMag = 0;
    // Derived after reading: the time axis uses detail labels.
    bool timeDetailLabels = true;

    // Reads every key of the section; a missing entry gives its default (colours from `system`, fonts bold
    // at their point size for `dpi`).
    void Load(const Profile& profile, const SystemColors& system, int dpi);
    // Writes the 94 stored keys in their fixed order. "CsrLineType" is never written.
    void Save(Profile& profile) const;

    // "GridType" and its five flags together.
    void SetGridType(int bits);
    void SetGridFlag(int bit, bool on);
};

// A pane made by splitting takes these of the first pane; the rest of its settings stay as its own
// construction read them from the profile.
void CopyFirstPaneSettings(const WaveViewSettings& from, WaveViewSettings& to);

}  // namespace quon
