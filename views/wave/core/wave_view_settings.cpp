/*
 * Loads the display settings of a wave view from the wave section of a profile, writes them back,
 * and copies a chosen part of them from one view to another. A setting survives from Save to Load
 * only when both use the same key. Several members share one key: Load gives the value to each of
 * them, and Save writes it from one representative, such as gauge set 0 or the time cursor. The
 * grid type is kept twice, as a bit mask and as flags, and the two setters keep both in step.
 */
#include "views/wave/core/wave_view_settings.h"

#include "common/color_font.h"
#include "common/profile.h"
#include "common/profile_values.h"
#include "views/wave/core/profile_section.h"

namespace quon {
namespace {

// Fixes the section once, so Load names only the keys.
class Reader : public ProfileSectionReader {
public:
    Reader(const Profile& p) : ProfileSectionReader(p, kWaveSection) {}
};

// The writing counterpart; it needs a non-const profile because Save changes it.
class Writer : public ProfileSectionWriter {
public:
    Writer(Profile& p) : ProfileSectionWriter(p, kWaveSection) {}
};

}  // namespace

// Replaces the mask and derives every flag from it: 5 (binary 101) sets flags 0 and 2 and clears
// the others. Bits beyond the last flag stay in gridType without a flag of their own.
void WaveViewSettings::SetGridType(int bits)
{
    gridType = bits;
    for (int i = 0; i < kGridFlagCount; ++i)
        gridFlags[i] = (bits >> i) & 1;
}

// Changes one flag together with its bit in the mask, so that a later Save writes the change:
// turning bit 1 off takes 15 to 13.
void WaveViewSettings::SetGridFlag(int bit, bool on)
{
    // An index outside the flags is ignored; without this test it would write outside the array.
    if (bit < 0 || bit >= kGridFlagCount)
        return;
    gridFlags[bit] = on;
    if (on)
        gridType |= 1 << bit;
    else
        gridType &= ~(1 << bit);
}

// Fills the settings key by key, each with a fallback value. System colours are the fallback for
// texts, borders and some backgrounds, so these follow the system's colour scheme until a colour
// is stored. timeMag and voltMag are not set here. The steps that depend on values read earlier
// are the notation backup, the gauge width check and the detail flag at the end.
void WaveViewSettings::Load(const Profile& profile, const SystemColors& sys, int dpi)
{
    const Reader r(profile);
    waveBkgColor = r.Color("WaveBkgColor", kBlack);
    graphName = r.Bool("GraphName", true);
    graphNameBorder = r.Bool("GraphNameBorder", true);
    graphNameTransparent = r.Bool("GraphNameTransparent", true);
    graphNameTextColor = r.Color("GraphNameTextColor", kWhite);
    graphNameBkgColor = r.Color("GraphNameBkgColor", kBlack);
    graphNameBorderColor1 = r.Color("GraphNameBorderColor1", sys.buttonHighlight);
    graphNameBorderColor2 = r.Color("GraphNameBorderColor2", sys.buttonHighlight);
    graphNamePos = r.Int("GraphNamePos", 0);
    time = r.Bool("Time", true);
    timeMilliSec = r.Bool("TimeMilliSec", false);
    timeHeight = r.Int("TimeHeight", 30);
    timeType = r.Int("TimeType", 1);
    timeNotation = r.Int("TimeNotation", 2);
    timeNotationBackup = r.Int("TimeNotationBackup", -1);
    // A view of an externally sampled file saved its notation here; the next view returns to it.
    if (timeNotationBackup != -1) {
        // A backup of 3 makes timeNotation 3 whatever TimeNotation held. With the backup back at
        // -1, the next Save clears the key, so the restore happens once unless a new backup is
        // set.
        timeNotation = timeNotationBackup;
        timeNotationBackup = -1;
    }
    timeTextColor = r.Color("TimeTextColor", sys.windowText);
    // Goes through the setter so that the flags match the mask; the fallback 15 sets bits 0 to 3.
    SetGridType(r.Int("GridType", 15));
    // One key serves both directions, so they are equal after every load.
    gridAuxLineTypeH = gridAuxLineTypeV = r.Int("GridAuxLineType", 0);
    gridAuxLineColor = r.Color("GridAuxLineColor", kWhite);
    gridEmpLineColor = r.Color("GridEmpLineColor", kWhite);
    gridDotColor = r.Color("GridDotColor", kWhite);
    remark = r.Bool("Remark", true);
    remarkRegionWidth = r.Int("RemarkRegionWidth", 120);
    remarkType = r.Int("RemarkType", 0);
    remarkTextColor = r.Color("RemarkTextColor", sys.windowText);
    showTimeScrollBar = r.Bool("ShowTimeScrollBar", true);
    zoomMode = r.Bool("ZoomMode", false);
    // Time and volt cursors start from the same keys.
    for (CursorLineSettings* c : {&timeCursor, &voltCursor}) {
        c->color = r.Color("ABCsrLineColor", Rgb(255, 255, 0));
        c->type = r.Int("CsrLineType", 1);
        c->style = r.Int("CsrLineStyle", 0);
        c->width = r.Int("CsrLineWidth", 1);
    }
    waveStatus = r.Bool("WaveStatus", true);
    csrRangeColor = r.Color("CsrRangeColor", Rgb(0, 255, 0));
    saveRangeColor = r.Color("SaveRangeColor", Rgb(0, 0, 255));
    // Every gauge set starts from the same keys; bandShown and mode have no key and are reset on
    // each load.
    for (GaugeSet& g : gauges) {
        g.multiNum = r.Int("GageMultiNum", 2);
        g.type = r.Int("GageType", 1);
        g.drawInfo = r.Int("GageDrawInfo", 15);
        g.bandShown = true;
        g.mode = 1;
    }
    gageNumStyle = r.Int("GageNumStyle", 0);
    gageMultiWidth = r.Int("GageMultiWidth", 30);
    gageRegionWidth = r.Int("GageRegionWidth", 68);
    // A stored width below 10 is replaced by the default, not raised to 10: 9 becomes 68, while 10
    // stays.
    if (gageRegionWidth < 10)
        gageRegionWidth = 68;
    gageZeroPosY = r.Bool("GageZeroPosY", false);
    gageTextColor = r.Color("GageTextColor", sys.windowText);
    gageLineColor = r.Color("GageLineColor", sys.windowText);
    trigMarker = r.Bool("TrigMarker", true);
    saveMarker = r.Bool("SaveMarker", true);
    referLineColor = r.Color("ReferLineColor", Rgb(255, 255, 0));
    eventMark = r.Bool("EventMark", true);
    commentStyle = r.Int("CommentStyle", 12);
    commentFormat = r.Int("CommentFormat", 2085);
    commentDrawKind = r.Int("CommentDrawKind", 0);
    commentDrawLineWidth = r.Int("CommentDrawLineWidth", 1);
    commentTextColor = r.Color("CommentTextColor", sys.windowText);
    commentBkgColor = r.Color("CommentBkgColor", sys.window);
    commentBorderColor1 = r.Color("CommentBorderColor1", sys.buttonShadow);
    commentBorderColor2 = r.Color("CommentBorderColor2", sys.buttonHighlight);
    commentDrawColor = r.Color("CommentDrawColor", sys.window);
    commentEllipseFill = r.Int("CommentEllipseFill", 0);
    commentRectFill = r.Int("CommentRectFill", 0);
    commentRectCorner = r.Int("CommentRectCorner", 0);
    commentArrowDir = r.Int("CommentArrowDir", 0);
    commentArrowSide = r.Int("CommentArrowSide", 0);
    commentStarVertex = r.Int("CommentStarVertex", 5);
    commentStarDeflate = r.Int("CommentStarDeflate", 60);
    commentHexRotate = r.Int("CommentHexRotate", 0);
    commentCrossDeflate = r.Int("CommentCrossDeflate", 50);
    commentFont = r.Font("CommentFont", 11, dpi);
    chMarker = r.Bool("ChMarker", true);
    chMarkerType = r.Int("ChMarkerType", 0);
    chMarkerAnalog = r.Bool("ChMarkerAnalog", true);
    chMarkerPulse = r.Bool("ChMarkerPulse", true);
    chMarkerLogic = r.Bool("ChMarkerLogic", true);
    chMarkerRegionWidth = r.Int("ChMarkerRegionWidth", 49);
    chMarkerTextColor = r.Color("ChMarkerTextColor", sys.windowText);
    chMarkerBorderColor = r.Color("ChMarkerBorderColor", sys.windowText);
    titleTextColor = r.Color("TitleTextColor", sys.windowText);
    titleBkgColor = r.Color("TitleBkgColor", sys.window);
    titleBorderColor1 = r.Color("TitleBorderColor1", sys.buttonHighlight);
    titleBorderColor2 = r.Color("TitleBorderColor2", sys.darkShadow);
    title = r.Bool("Title", true);
    titleBorder = r.Bool("TitleBorder", true);
    titleTransparent = r.Bool("TitleTransparent", true);
    titleAddSub = r.Bool("TitleAddSub", false);
    titleHeight = r.Int("TitleHeight", 24);
    showSubTitle = r.Bool("ShowSubTitle", true);
    enableWaveToolTip = r.Bool("EnableWaveToolTip", false);
    titleFont = r.Font("TitleFont", 11, dpi);
    chMarkerFont = r.Font("ChMarkerFont", 9, dpi);
    timeFont = r.Font("TimeFont", 10, dpi);
    gageFont = r.Font("GageFont", 9, dpi);
    // The angle is forced after reading for both gauge fonts, so an angle stored with either has
    // no effect. The unit is a tenth of a degree.
    gageFont.escapement = 0;
    gageVertFont = r.Font("GageVertFont", 11, dpi);
    gageVertFont.escapement = 900;  // text rotated 90 degrees
    remarkFont = r.Font("RemarkFont", 9, dpi);
    graphNameFont = r.Font("GraphNameFont", 9, dpi);
    // Taken from the system colours on every load, without asking the profile.
    wndBkgColor = sys.buttonFace;
    // Derived last because it needs time and timeType as read above: with their fallbacks, true
    // and 1, it is true, while types 0 and 2 make it false. It is a stored result, so changing
    // time or timeType later does not update it by itself.
    timeDetailLabels = time && timeType != 0 && timeType != 2;
}

// Writes the settings grouped by kind of value: numbers, switches, colours, then fonts. Where Load
// spreads one key over several members, only one of them is written, so differences between them
// are not kept.
void WaveViewSettings::Save(Profile& profile) const
{
    Writer w(profile);
    w.Int("TimeHeight", timeHeight);
    // timeMag and voltMag are written as the object holds them; Load does not fill them, so their
    // values have to be set by other means before Save.
    w.Int("TimeMag", timeMag);
    w.Int("TimeType", timeType);
    w.Int("TimeNotation", timeNotation);
    // Load leaves this at -1, so another value here means a backup was set since; the next Load
    // then puts it in place of the notation.
    w.Int("TimeNotationBackup", timeNotationBackup);
    w.Int("ChMarkerType", chMarkerType);
    w.Int("ChMarkerRegionWidth", chMarkerRegionWidth);
    w.Int("VoltMag", voltMag);
    w.Int("GridType", gridType);
    // The horizontal type stands for both directions; a different vertical type comes back equal
    // to this one.
    w.Int("GridAuxLineType", gridAuxLineTypeH);
    // Written as a number, while Load reads the same key as a switch.
    w.Int("Remark", remark);
    w.Int("RemarkRegionWidth", remarkRegionWidth);
    w.Int("RemarkType", remarkType);
    // Set 0 stands for all gauge sets: after the next Load every set has these three values.
    w.Int("GageType", gauges[0].type);
    w.Int("GageDrawInfo", gauges[0].drawInfo);
    w.Int("GageMultiNum", gauges[0].multiNum);
    w.Int("GageMultiWidth", gageMultiWidth);
    w.Int("GageNumStyle", gageNumStyle);
    w.Int("GageRegionWidth", gageRegionWidth);
    w.Int("CommentStyle", commentStyle);
    w.Int("CommentFormat", commentFormat);
    w.Int("CommentDrawKind", commentDrawKind);
    w.Int("CommentDrawLineWidth", commentDrawLineWidth);
    w.Int("CommentEllipseFill", commentEllipseFill);
    w.Int("CommentRectFill", commentRectFill);
    w.Int("CommentRectCorner", commentRectCorner);
    w.Int("CommentArrowDir", commentArrowDir);
    w.Int("CommentArrowSide", commentArrowSide);
    w.Int("CommentStarVertex", commentStarVertex);
    w.Int("CommentStarDeflate", commentStarDeflate);
    w.Int("CommentHexRotate", commentHexRotate);
    w.Int("CommentCrossDeflate", commentCrossDeflate);
    w.Int("GraphNamePos", graphNamePos);
    w.Int("TitleHeight", titleHeight);
    // The time cursor stands for both kinds of cursor, here and for ABCsrLineColor below; the volt
    // cursor's own style, width and colour are not written.
    w.Int("CsrLineStyle", timeCursor.style);
    w.Int("CsrLineWidth", timeCursor.width);

    w.Bool("Time", time);
    w.Bool("TimeMilliSec", timeMilliSec);
    w.Bool("ChMarker", chMarker);
    w.Bool("ChMarkerAnalog", chMarkerAnalog);
    w.Bool("ChMarkerPulse", chMarkerPulse);
    w.Bool("ChMarkerLogic", chMarkerLogic);
    w.Bool("Title", title);
    w.Bool("TitleBorder", titleBorder);
    w.Bool("TitleTransparent", titleTransparent);
    w.Bool("TitleAddSub", titleAddSub);
    w.Bool("WaveStatus", waveStatus);
    w.Bool("ShowTimeScrollBar", showTimeScrollBar);
    w.Bool("ZoomMode", zoomMode);
    w.Bool("ShowSubTitle", showSubTitle);
    w.Bool("GraphName", graphName);
    w.Bool("GraphNameBorder", graphNameBorder);
    w.Bool("GraphNameTransparent", graphNameTransparent);
    w.Bool("GageZeroPosY", gageZeroPosY);
    w.Bool("EnableWaveToolTip", enableWaveToolTip);
    w.Bool("TrigMarker", trigMarker);
    w.Bool("SaveMarker", saveMarker);
    w.Bool("EventMark", eventMark);

    w.Color("WaveBkgColor", waveBkgColor);
    w.Color("WndBkgColor", wndBkgColor);
    w.Color("TimeTextColor", timeTextColor);
    w.Color("GridAuxLineColor", gridAuxLineColor);
    w.Color("GridEmpLineColor", gridEmpLineColor);
    w.Color("GridDotColor", gridDotColor);
    w.Color("RemarkTextColor", remarkTextColor);
    w.Color("ABCsrLineColor", timeCursor.color);
    w.Color("ReferLineColor", referLineColor);
    w.Color("TitleTextColor", titleTextColor);
    w.Color("TitleBkgColor", titleBkgColor);
    w.Color("TitleBorderColor1", titleBorderColor1);
    w.Color("TitleBorderColor2", titleBorderColor2);
    w.Color("GageTextColor", gageTextColor);
    w.Color("GageLineColor", gageLineColor);
    w.Color("CommentTextColor", commentTextColor);
    w.Color("CommentBkgColor", commentBkgColor);
    w.Color("CommentBorderColor1", commentBorderColor1);
    w.Color("CommentBorderColor2", commentBorderColor2);
    w.Color("CommentDrawColor", commentDrawColor);
    w.Color("ChMarkerTextColor", chMarkerTextColor);
    w.Color("ChMarkerBorderColor", chMarkerBorderColor);
    w.Color("CsrRangeColor", csrRangeColor);
    w.Color("SaveRangeColor", saveRangeColor);
    w.Color("GraphNameTextColor", graphNameTextColor);
    w.Color("GraphNameBkgColor", graphNameBkgColor);
    w.Color("GraphNameBorderColor1", graphNameBorderColor1);
    w.Color("GraphNameBorderColor2", graphNameBorderColor2);

    w.Font("TimeFont", timeFont);
    w.Font("ChMarkerFont", chMarkerFont);
    w.Font("GageFont", gageFont);
    w.Font("GageVertFont", gageVertFont);
    w.Font("TitleFont", titleFont);
    w.Font("RemarkFont", remarkFont);
    w.Font("CommentFont", commentFont);
    w.Font("GraphNameFont", graphNameFont);
}

// Overwrites only the settings listed here and leaves the rest of `to` as it was, such as the
// fonts, the label heights and the title colours. A new setting that should follow the first pane
// has to be added to this list.
void CopyFirstPaneSettings(const WaveViewSettings& from, WaveViewSettings& to)
{
    // Only the line type of each cursor is taken over; colour, style and width stay those of `to`.
    to.timeCursor.type = from.timeCursor.type;
    to.voltCursor.type = from.voltCursor.type;
    to.saveMarker = from.saveMarker;
    // Copies the whole set, including bandShown and mode; the other gauge sets keep their values.
    to.gauges[0] = from.gauges[0];
    to.gageMultiWidth = from.gageMultiWidth;
    to.gageRegionWidth = from.gageRegionWidth;
    to.title = from.title;
    to.time = from.time;
    to.timeMilliSec = from.timeMilliSec;
    to.chMarker = from.chMarker;
    to.eventMark = from.eventMark;
    to.trigMarker = from.trigMarker;
    to.waveStatus = from.waveStatus;
    to.remark = from.remark;
    to.chMarkerAnalog = from.chMarkerAnalog;
    to.chMarkerPulse = from.chMarkerPulse;
    to.chMarkerLogic = from.chMarkerLogic;
    to.showSubTitle = from.showSubTitle;
    to.showTimeScrollBar = from.showTimeScrollBar;
    to.zoomMode = from.zoomMode;
    to.gridAuxLineColor = from.gridAuxLineColor;
    to.gridEmpLineColor = from.gridEmpLineColor;
    to.waveBkgColor = from.waveBkgColor;
}

}  // namespace quon
