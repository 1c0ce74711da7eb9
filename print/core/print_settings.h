#pragma once
// The settings of detail prints and of logging prints, kept in profile section "Print". The print engine
// loads them once at start-up and saves them once at exit; dialogs work on copies.
#include "common/color.h"
#include "common/log_font.h"
#include "common/rect.h"

#include <array>
#include <string>

namespace quon {

class Profile;
struct TemplateSelection;
struct GridSpec;

inline constexpr const char* kPrintSection = "Print";
// The time-axis cursor window's section, read for the printed value format.
inline constexpr const char* kCsrDlgSection = "CsrDlg";

inline constexpr int kPrintAnalogChCount = 272;
inline constexpr int kPrintPulseChCount = 2;
inline constexpr int kPrintLogicUnitCount = 32;
inline constexpr int kPrintXyPairCount = 16;

// Pen widths are indexes of 0.1 mm .. 0.5 mm.
inline constexpr int kPrintPenWidthMax = 4;
// Margins in mm, as far as the settings windows let them go.
inline constexpr int kPrintMarginMax = 100;
inline constexpr int kMaxVGaugeCountLimit = 16;
inline constexpr int kMaxXyGaugeCountLimit = 6;

// Every print font starts from the program's default font of the given height and normal weight.
LogFont DefaultPrintFont(int height);

namespace detail {
template <class T, std::size_t N>
constexpr std::array<T, N> Filled(T value)
{
    std::array<T, N> a{};
    a.fill(value);
    return a;
}
}  // namespace detail

struct PrintSettings {
    int prtSection = 0;      // 0 shown range, 1 whole record, 2 cursor section
    int prtRange = 0;        // cursor section: 1 A-B, 2 head-A, 3 head-B, 4 A-tail, 5 B-tail
    int prtTemplate = 0;     // built-in time-axis layout
    int prtTemplateXY = 9;   // built-in XY layout
    bool portrait = true;
    bool useTemplateFile = false;
    std::string templateFilePath;
    int colorMode = 0;       // 0 colour, 1 greyscale, 2 black and white
    bool fit1Page = false;
    bool multiplesOf5Div = false;
    bool oneCmGrid = false;  // "1cmGrid"
    Rect margin{20, 20, 20, 20};  // mm
    int prtHeader = 2;
    LogFont headerLogFont = DefaultPrintFont(-13);
    int headerFontSize = 100;  // 0.1 pt
    ColorRef headerFont = 0;
    bool fixedWidthColor = false;
    bool fixedWidthColorXY = false;

    std::array<ColorRef, kPrintAnalogChCount> wave{};
    std::array<ColorRef, kPrintPulseChCount> pulseWave{};
    std::array<ColorRef, kPrintLogicUnitCount> logicWave{};
    std::array<ColorRef, kPrintXyPairCount> xyWave{};
    std::array<int, kPrintAnalogChCount> wavePenWidth{};
    std::array<int, kPrintPulseChCount> pulsePenWidth{};
    std::array<int, kPrintLogicUnitCount> logicWavePenWidth{};
    std::array<int, kPrintXyPairCount> xyWavePenWidth{};
    // 0 dots, 1 line, 2-9 markers 1-8.
    std::array<int, kPrintXyPairCount> xyLine = detail::Filled<int, kPrintXyPairCount>(1);

    int gridFlag = 0x221;
    int gridFlagXY = 0x221;
    int gridFlagFrame = 1;
    int gridFlagVLine = 0x20;
    int gridFlagHLine = 0x200;
    ColorRef gridBack = Rgb(255, 255, 255);
    int gridFrameWidth = 0;
    ColorRef gridFrame = 0;
    int gridLineWidth = 0;
    ColorRef gridLine = 0;
    ColorRef gridDot = 0;
    int gaugeAddition = 1;  // 0 all pages, 1 first page, 2 none
    bool gaugeOn = true;
    bool gaugeObeyWaveColor = true;
    int maxVGaugeCount = 2;
    int maxXYGaugeCount = 2;
    bool zeroPosComment = false;
    LogFont zeroPosLogFont = DefaultPrintFont(-11);
    int zeroPosFontSize = 80;
    ColorRef zeroPosFont = 0;
    bool addTipGauge = false;
    int vGaugeFlag = 0x21221;
    int tGaugeFlag = 0x1100148;
    int xGaugeFlag = 0x21228;
    int yGaugeFlag = 0x21221;
    int gaugePenWidth = 0;
    ColorRef gaugePen = 0;
    LogFont gaugeLogFont = DefaultPrintFont(-8);
    LogFont tGaugeLogFont = DefaultPrintFont(-8);
    int gaugeFontSize = 60;
    int tGaugeFontSize = 60;
    int vGaugeFontDirection = 3;  // quarter turns 0-3
    int tGaugeFontDirection = 0;
    int xGaugeFontDirection = 0;
    int yGaugeFontDirection = 0;
    ColorRef gaugeFont = 0;
    ColorRef tGaugeFont = 0;
    int analogChMarker = 1;  // 0 none, 1 channel number, 2 comment
    int pulseChMarker = 1;   // follows AnalogChMarker; not stored on its own
    int logicChMarker = 1;
    LogFont chMarkerLogFont = DefaultPrintFont(-8);
    int chMarkerFontSize = 60;
    bool chInfo = true;
    LogFont chInfoLogFont = DefaultPrintFont(-11);
    int chInfoFontSize = 80;
    ColorRef chInfoFont = 0;
    int markerValue = 1;  // 0 off, 1 time cursors, 2 event marks, other both
    LogFont csrValueLogFont = DefaultPrintFont(-8);
    int csrValueFontSize = 60;

    // The parts of a template choice that come from these settings; the printer's paper and the
    // recording's instrument type are the caller's.
    void FillTemplateSelection(TemplateSelection& selection) const;

    friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

struct LoggingPrintSettings {
    bool loggingPortrait = true;
    LogFont loggingLogFont = DefaultPrintFont(-8);
    int loggingFontSize = 60;  // 0.1 pt
    Rect loggingMargin{20, 20, 20, 20};  // mm

    friend bool operator==(const LoggingPrintSettings&, const LoggingPrintSettings&) = default;
};

// The printed value settings that follow the time-axis cursor window.
struct CursorValueMirror {
    int valFormat = 0;
    int recState = 0;
    bool showUnit = false;

    friend bool operator==(const CursorValueMirror&, const CursorValueMirror&) = default;
};

// Reads every setting; a missing or unusable entry gives the default.
void LoadPrintSettings(const Profile& profile, PrintSettings& settings, LoggingPrintSettings& logSettings,
                       CursorValueMirror& mirror);
// Writes both records back; the cursor window keeps its own section, so the mirror is not written.
void SavePrintSettings(Profile& profile, const PrintSettings& settings, const LoggingPrintSettings& logSettings);

// The printed grid of a graph from the settings: pens, dashes and colours, with `flags` as its style.
void InitGridSpecFrom(const PrintSettings& s, GridSpec& grid, int flags);

}  // namespace quon
