#include "views/xy/core/xy_view_settings.h"

#include "views/wave/core/profile_section.h"

namespace quon {
namespace {

// Gauge sizes below this come from a damaged profile and fall back to the defaults.
constexpr int kMinRegionSize = 10;
// No band of the view is wider than this; larger stored sizes are damage as well.
constexpr int kMaxBandSize = 4000;

// A stored value outside lo..hi gives the default.
int Within(int value, int lo, int hi, int def)
{
    return value < lo || value > hi ? def : value;
}

}  // namespace

void XyViewSettings::Load(const Profile& profile, const SystemColors& sys, int dpi)
{
    const ProfileSectionReader r(profile, kXySection);
    waveBkgColor = r.Color("WaveBkgColor", kBlack);
    penChange = r.Bool("PenChange", false);
    penChangeOffset = r.Bool("PenChangeOffset", true);
    graphName = r.Bool("GraphName", true);
    graphNameBorder = r.Bool("GraphNameBorder", true);
    graphNameTransparent = r.Bool("GraphNameTransparent", true);
    graphNameTextColor = r.Color("GraphNameTextColor", kWhite);
    graphNameBkgColor = r.Color("GraphNameBkgColor", kBlack);
    graphNameBorderColor1 = r.Color("GraphNameBorderColor1", sys.buttonHighlight);
    graphNameBorderColor2 = r.Color("GraphNameBorderColor2", sys.buttonHighlight);
    graphNamePos = r.Int("GraphNamePos", 0);
    gridType = r.Int("GridType", 15);
    gridAuxLineTypeH = gridAuxLineTypeV = r.Int("GridAuxLineType", 0);
    gridAuxLineColor = r.Color("GridAuxLineColor", kWhite);
    gridEmpLineColor = r.Color("GridEmpLineColor", kWhite);
    gridDotColor = r.Color("GridDotColor", kWhite);
    remark = r.Int("Remark", 1) != 0;
    remarkRegionWidth = Within(r.Int("RemarkRegionWidth", 120), 0, kMaxBandSize, 120);
    remarkType = r.Int("RemarkType", 0);
    remarkTextColor = r.Color("RemarkTextColor", sys.windowText);
    // One key each for both axes: read once per axis, as they were written from the X cursors.
    for (CursorLineSettings& c : cursor)
        c.color = r.Color("ABCsrLineColor", Rgb(255, 255, 0));
    for (CursorLineSettings& c : cursor)
        c.type = r.Int("CsrLineType", 1);
    for (CursorLineSettings& c : cursor)
        c.style = r.Int("CsrLineStyle", 0);
    for (CursorLineSettings& c : cursor)
        c.width = r.Int("CsrLineWidth", 1);
    gauges = {};
    gauges[kXyGaugeY2].shown = r.Int("GageDualX", 1) != 0;
    gauges[kXyGaugeY].multiNum = r.Int("GageMultiNumY", 2);
    gauges[kXyGaugeY2].multiNum = r.Int("GageMultiNumY", 2);
    gauges[kXyGaugeX].multiNum = r.Int("GageMultiNumX", 2);
    gauges[kXyGaugeY].type = r.Int("GageTypeY", 1);
    gauges[kXyGaugeY2].type = r.Int("GageTypeY", 1);
    gauges[kXyGaugeX].type = r.Int("GageTypeX", 1);
    gauges[kXyGaugeY].multiWidth = r.Int("GageMultiWidth", 30);
    gauges[kXyGaugeY2].multiWidth = r.Int("GageMultiWidth", 30);
    gauges[kXyGaugeX].multiHeight = r.Int("GageMultiHeight", 30);
    gageRegionWidth = Within(r.Int("GageRegionWidth", 68), kMinRegionSize, kMaxBandSize, 68);
    gageRegionHeight = Within(r.Int("GageRegionHeight", 50), kMinRegionSize, kMaxBandSize, 50);
    // Counts and row sizes within the limits a header's gauges are held to, so that no band overflows.
    for (XyGaugeSlot& g : gauges) {
        g.multiNum = Within(g.multiNum, 2, 16, 2);
        g.multiWidth = Within(g.multiWidth, 5, 200, 30);
        g.multiHeight = Within(g.multiHeight, 5, 200, 30);
    }
    gageNumStyle = r.Int("GageNumStyle", 0);
    gauges[kXyGaugeY].drawInfo = r.Int("GageDrawInfo", 15);
    gauges[kXyGaugeY].zeroPos = r.Bool("GageZeroPosY", false);
    gageTextColor = r.Color("GageTextColor", sys.windowText);
    gageLineColor = r.Color("GageLineColor", sys.windowText);
    comment.style = static_cast<std::uint32_t>(r.Int("CommentStyle", 12));
    comment.format = static_cast<std::uint32_t>(r.Int("CommentFormat", 2085));
    comment.figureKind = r.Int("CommentDrawKind", 0);
    comment.figureWidth = r.Int("CommentDrawLineWidth", 1);
    comment.textColor = r.Color("CommentTextColor", sys.windowText);
    comment.bkgColor = r.Color("CommentBkgColor", sys.window);
    comment.borderColor1 = r.Color("CommentBorderColor1", sys.buttonShadow);
    comment.borderColor2 = r.Color("CommentBorderColor2", sys.buttonHighlight);
    comment.figureColor = r.Color("CommentDrawColor", sys.window);
    comment.ellipseFill = r.Int("CommentEllipseFill", 0);
    comment.rectFill = r.Int("CommentRectFill", 0);
    comment.rectCorner = r.Int("CommentRectCorner", 0);
    comment.arrowDir = r.Int("CommentArrowDir", 0);
    comment.arrowSide = r.Int("CommentArrowSide", 0);
    comment.starVertex = r.Int("CommentStarVertex", 5);
    comment.starDeflate = r.Int("CommentStarDeflate", 60);
    comment.hexRotate = r.Int("CommentHexRotate", 0);
    comment.crossDeflate = r.Int("CommentCrossDeflate", 50);
    comment.font = r.Font("CommentFont", 9, dpi);
    titleTextColor = r.Color("TitleTextColor", sys.windowText);
    titleBkgColor = r.Color("TitleBkgColor", sys.window);
    titleBorderColor1 = r.Color("TitleBorderColor1", sys.buttonHighlight);
    titleBorderColor2 = r.Color("TitleBorderColor2", sys.darkShadow);
    title = r.Int("Title", 1) != 0;
    titleBorder = r.Int("TitleBorder", 1) != 0;
    titleTransparent = r.Int("TitleTransparent", 1) != 0;
    titleAddSub = r.Int("TitleAddSub", 0) != 0;
    titleHeight = Within(r.Int("TitleHeight", 24), 0, kMaxBandSize, 24);
    titleFont = r.Font("TitleFont", 11, dpi);
    gageFont = r.Font("GageFont", 9, dpi);
    gageFont.escapement = 0;
    gageVertFont = r.Font("GageVertFont", 11, dpi);
    gageVertFont.escapement = 900;  // text rotated 90 degrees
    remarkFont = r.Font("RemarkFont", 9, dpi);
    graphNameFont = r.Font("GraphNameFont", 9, dpi);
}

void XyViewSettings::Save(Profile& profile) const
{
    ProfileSectionWriter w(profile, kXySection);
    w.Int("GridType", gridType);
    w.Int("GridAuxLineType", gridAuxLineTypeH);
    w.Int("Remark", remark ? 1 : 0);
    w.Int("RemarkType", remarkType);
    w.Int("RemarkRegionWidth", remarkRegionWidth);
    w.Int("GageTypeY", gauges[kXyGaugeY].type);
    w.Int("GageTypeX", gauges[kXyGaugeX].type);
    w.Int("GageDrawInfo", gauges[kXyGaugeY].drawInfo);
    w.Int("GageMultiNumY", gauges[kXyGaugeY].multiNum);
    w.Int("GageMultiNumX", gauges[kXyGaugeX].multiNum);
    w.Int("GageMultiWidth", gauges[kXyGaugeY].multiWidth);
    w.Int("GageMultiHeight", gauges[kXyGaugeX].multiHeight);
    w.Int("GageNumStyle", gageNumStyle);
    w.Int("GageRegionWidth", gageRegionWidth);
    w.Int("GageRegionHeight", gageRegionHeight);
    w.Int("CommentStyle", static_cast<int>(comment.style));
    w.Int("CommentFormat", static_cast<int>(comment.format));
    w.Int("CommentDrawKind", comment.figureKind);
    w.Int("CommentDrawLineWidth", comment.figureWidth);
    w.Int("CommentEllipseFill", comment.ellipseFill);
    w.Int("CommentRectFill", comment.rectFill);
    w.Int("CommentRectCorner", comment.rectCorner);
    w.Int("CommentArrowDir", comment.arrowDir);
    w.Int("CommentArrowSide", comment.arrowSide);
    w.Int("CommentStarVertex", comment.starVertex);
    w.Int("CommentStarDeflate", comment.starDeflate);
    w.Int("CommentHexRotate", comment.hexRotate);
    w.Int("CommentCrossDeflate", comment.crossDeflate);
    w.Int("GraphNamePos", graphNamePos);
    // The cursor line look and the title height as well, so that what the next view reads is what was
    // last set.
    w.Int("CsrLineType", cursor[0].type);
    w.Int("CsrLineStyle", cursor[0].style);
    w.Int("CsrLineWidth", cursor[0].width);
    w.Int("TitleHeight", titleHeight);
    w.Bool("Title", title);
    w.Bool("TitleBorder", titleBorder);
    w.Bool("TitleTransparent", titleTransparent);
    w.Bool("TitleAddSub", titleAddSub);
    w.Bool("GageDualX", gauges[kXyGaugeY2].shown);
    w.Bool("GraphName", graphName);
    w.Bool("GraphNameBorder", graphNameBorder);
    w.Bool("GraphNameTransparent", graphNameTransparent);
    w.Bool("GageZeroPosY", gauges[kXyGaugeY].zeroPos);
    w.Bool("PenChange", penChange);
    w.Bool("PenChangeOffset", penChangeOffset);
    w.Color("WaveBkgColor", waveBkgColor);
    w.Color("WndBkgColor", wndBkgColor);
    w.Color("GridAuxLineColor", gridAuxLineColor);
    w.Color("GridEmpLineColor", gridEmpLineColor);
    w.Color("GridDotColor", gridDotColor);
    w.Color("RemarkTextColor", remarkTextColor);
    w.Color("ABCsrLineColor", cursor[0].color);
    w.Color("TitleTextColor", titleTextColor);
    w.Color("TitleBkgColor", titleBkgColor);
    w.Color("TitleBorderColor1", titleBorderColor1);
    w.Color("TitleBorderColor2", titleBorderColor2);
    w.Color("GageTextColor", gageTextColor);
    w.Color("GageLineColor", gageLineColor);
    w.Color("CommentTextColor", comment.textColor);
    w.Color("CommentBkgColor", comment.bkgColor);
    w.Color("CommentBorderColor1", comment.borderColor1);
    w.Color("CommentBorderColor2", comment.borderColor2);
    w.Color("CommentDrawColor", comment.figureColor);
    w.Color("GraphNameTextColor", graphNameTextColor);
    w.Color("GraphNameBkgColor", graphNameBkgColor);
    w.Color("GraphNameBorderColor1", graphNameBorderColor1);
    w.Color("GraphNameBorderColor2", graphNameBorderColor2);
    w.Font("GageFont", gageFont);
    w.Font("GageVertFont", gageVertFont);
    w.Font("TitleFont", titleFont);
    w.Font("RemarkFont", remarkFont);
    w.Font("CommentFont", comment.font);
    w.Font("GraphNameFont", graphNameFont);
}

}  // namespace quon
