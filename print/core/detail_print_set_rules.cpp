#include "print/core/detail_print_set_rules.h"

#include <algorithm>
#include <array>

namespace quon {
namespace {

constexpr std::array<int, 8> kFormatTemplates = {0, 1, 2, 3, 5, 6, 7, 8};
constexpr int kFirstXyTemplate = 9;
constexpr int kXyTemplateCount = 3;

// GridFlag bits that tell the grid types apart.
constexpr int kGridOffBits = 0x440;
constexpr int kGridNoHorz = 0x400;
constexpr int kGridDots = 0x10000;

// Gauge flag bits: a gauge for every channel, or upper and lower values only.
constexpr int kGaugeEvery = 0x100;
constexpr int kGaugeUpperLower = 0x200;

void SetGaugeBits(PrintSettings& s, bool every)
{
    for (int* flags : {&s.vGaugeFlag, &s.xGaugeFlag, &s.yGaugeFlag}) {
        *flags &= ~(kGaugeEvery | kGaugeUpperLower);
        *flags |= every ? kGaugeEvery : kGaugeUpperLower;
    }
}

}  // namespace

int FormatIndexOfTemplate(int prtTemplate)
{
    const auto* it = std::find(kFormatTemplates.begin(), kFormatTemplates.end(), prtTemplate);
    return it == kFormatTemplates.end() ? 0 : static_cast<int>(it - kFormatTemplates.begin());
}

int TemplateOfFormatIndex(int index)
{
    return index >= 0 && index < static_cast<int>(kFormatTemplates.size()) ? kFormatTemplates[static_cast<std::size_t>(index)] : 0;
}

int XyFormatIndexOfTemplate(int prtTemplateXY)
{
    const int index = prtTemplateXY - kFirstXyTemplate;
    return index >= 0 && index < kXyTemplateCount ? index : 0;
}

int TemplateOfXyFormatIndex(int index)
{
    return kFirstXyTemplate + (index >= 0 && index < kXyTemplateCount ? index : 0);
}

int GridTypeOfFlag(int gridFlag)
{
    if ((gridFlag & kGridOffBits) == kGridOffBits)
        return GridTypeOff;
    if ((gridFlag & (kGridDots | kGridNoHorz)) == 0)
        return GridTypeStandard;
    if (gridFlag & kGridDots)
        return GridTypeDetail;
    return GridTypeTimeAxis;
}

int GridFlagOfType(int type, const PrintSettings& s)
{
    const int standard = s.gridFlagHLine | s.gridFlagVLine | s.gridFlagFrame;
    switch (type) {
    case GridTypeOff: return s.gridFlagFrame | kGridOffBits;
    case GridTypeDetail: return standard | kGridDots;
    case GridTypeTimeAxis: return s.gridFlagVLine | s.gridFlagFrame | kGridNoHorz;
    default: return standard;
    }
}

int XyGridTypeOfFlag(int gridFlagXY)
{
    if ((gridFlagXY & kGridOffBits) == kGridOffBits)
        return GridTypeOff;
    return gridFlagXY & kGridDots ? GridTypeDetail : GridTypeStandard;
}

int XyGridFlagOfType(int type, const PrintSettings& s)
{
    return GridFlagOfType(type == GridTypeTimeAxis ? GridTypeStandard : type, s);
}

int GaugeTypeOf(const PrintSettings& s)
{
    if (s.zeroPosComment)
        return s.addTipGauge ? GaugeTypeZeroTip : GaugeTypeZero;
    return s.vGaugeFlag & kGaugeEvery ? GaugeTypeDetail : GaugeTypeUpperLower;
}

void ApplyGaugeType(int type, PrintSettings& s)
{
    switch (type) {
    case GaugeTypeDetail:
        s.zeroPosComment = false;
        SetGaugeBits(s, true);
        break;
    case GaugeTypeZero:
    case GaugeTypeZeroTip:
        s.zeroPosComment = true;
        s.addTipGauge = type == GaugeTypeZeroTip;
        SetGaugeBits(s, false);
        break;
    default:
        s.zeroPosComment = false;
        SetGaugeBits(s, false);
        break;
    }
}

void ResetDetailPrintSettings(PrintSettings& s)
{
    PrintSettings reset;
    reset.pulseWave = s.pulseWave;
    reset.pulsePenWidth = s.pulsePenWidth;
    s = reset;
}

// ---- Advanced Settings ----

std::vector<int> AdvancedPartsFor(bool xy)
{
    std::vector<int> parts;
    for (int part = 0; part < PartCount; ++part) {
        const bool timeAxisOnly =
            part == PartAnalogWave || part == PartLogicWave || part == PartTimeAxisFont || part == PartChMarkerFont;
        if (xy ? !timeAxisOnly : part != PartXyWave)
            parts.push_back(part);
    }
    return parts;
}

const char* AdvancedPartText(int part)
{
    static constexpr std::array<const char*, PartCount> kTexts = {
        "Analog waveform", "Logic waveform", "XY waveform", "Grid frame", "Vertical grid", "Horizontal grid",
        "Grid dot", "Grid back color", "Gauge", "Gauge font", "Time axis font", "CH marker font", "Header font",
        "CH info. font", "Zero position comment font", "Marker font"};
    return part >= 0 && part < PartCount ? kTexts[static_cast<std::size_t>(part)] : "";
}

AdvancedPartFields AdvancedFieldsOf(int part, PrintSettings& s, int analogCh, int logicCh, int graph)
{
    analogCh = std::clamp(analogCh, 0, kPrintAnalogChCount - 1);
    logicCh = std::clamp(logicCh, 0, kPrintLogicUnitCount - 1);
    graph = std::clamp(graph, 0, kPrintXyPairCount - 1);
    AdvancedPartFields f;
    const auto font = [&f](LogFont& lf, int& size) {
        f.font = &lf;
        f.fontSize = &size;
    };
    switch (part) {
    case PartAnalogWave:
        f.check = CheckEachChannel;
        f.list = ListAnalog;
        f.width = &s.wavePenWidth[static_cast<std::size_t>(analogCh)];
        if (s.fixedWidthColor)
            f.color = &s.wave[static_cast<std::size_t>(analogCh)];
        break;
    case PartLogicWave:
        f.check = CheckEachChannel;
        f.list = ListLogic;
        f.width = &s.logicWavePenWidth[static_cast<std::size_t>(logicCh)];
        if (s.fixedWidthColor)
            f.color = &s.logicWave[static_cast<std::size_t>(logicCh)];
        break;
    case PartXyWave:
        f.check = CheckEachGraph;
        f.list = ListGraph;
        if (s.fixedWidthColorXY) {
            f.width = &s.xyWavePenWidth[static_cast<std::size_t>(graph)];
            f.xyLine = &s.xyLine[static_cast<std::size_t>(graph)];
            f.color = &s.xyWave[static_cast<std::size_t>(graph)];
        }
        break;
    case PartGridFrame:
        f.width = &s.gridFrameWidth;
        f.lineType = &s.gridFlagFrame;
        f.solidCode = 1;
        f.dotCode = 2;
        f.color = &s.gridFrame;
        break;
    case PartVerticalGrid:
    case PartHorizontalGrid: {
        const bool vertical = part == PartVerticalGrid;
        f.width = &s.gridLineWidth;
        f.lineType = vertical ? &s.gridFlagVLine : &s.gridFlagHLine;
        f.solidCode = vertical ? 16 : 256;
        f.dotCode = vertical ? 32 : 512;
        f.color = &s.gridLine;
        break;
    }
    case PartGridDot: f.color = &s.gridDot; break;
    case PartGridBack: f.color = &s.gridBack; break;
    case PartGauge:
        f.width = &s.gaugePenWidth;
        f.color = &s.gaugePen;
        break;
    case PartGaugeFont:
        f.check = CheckObeyWave;
        font(s.gaugeLogFont, s.gaugeFontSize);
        if (!s.gaugeObeyWaveColor)
            f.color = &s.gaugeFont;
        break;
    case PartTimeAxisFont:
        font(s.tGaugeLogFont, s.tGaugeFontSize);
        f.color = &s.tGaugeFont;
        break;
    case PartChMarkerFont: font(s.chMarkerLogFont, s.chMarkerFontSize); break;
    case PartHeaderFont:
        font(s.headerLogFont, s.headerFontSize);
        f.color = &s.headerFont;
        break;
    case PartChInfoFont:
        font(s.chInfoLogFont, s.chInfoFontSize);
        f.color = &s.chInfoFont;
        break;
    case PartZeroPosFont: font(s.zeroPosLogFont, s.zeroPosFontSize); break;
    case PartMarkerFont: font(s.csrValueLogFont, s.csrValueFontSize); break;
    default: break;
    }
    return f;
}

}  // namespace quon
