#include "views/xy/core/xy_view_settings.h"

#include "views/common/core/profile_keys.h"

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

using XyKey = ProfileKey<XyViewSettings>;
#define XY_FIELD(member) +[](XyViewSettings& s) -> auto& { return s.member; }

constexpr auto kXySysText = &SystemColors::windowText;
constexpr auto kXySysWindow = &SystemColors::window;
constexpr auto kXySysShadow = &SystemColors::buttonShadow;
constexpr auto kXySysHighlight = &SystemColors::buttonHighlight;
constexpr auto kXySysDarkShadow = &SystemColors::darkShadow;

// Every key of the section in the order Save writes them. The keys the second Y gauge and the Y cursors
// share with the first ones fill the first ones; Load copies them on. The window colour is written only.
const XyKey kXyKeys[] = {
    {"GridType", XY_FIELD(gridType), 15},
    {"GridAuxLineType", XY_FIELD(gridAuxLineTypeH), 0},
    {"Remark", XY_FIELD(remark), 1},
    {"RemarkType", XY_FIELD(remarkType), 0},
    {"RemarkRegionWidth", XY_FIELD(remarkRegionWidth), 120},
    {"GageTypeY", XY_FIELD(gauges[kXyGaugeY].type), 1},
    {"GageTypeX", XY_FIELD(gauges[kXyGaugeX].type), 1},
    {"GageDrawInfo", XY_FIELD(gauges[kXyGaugeY].drawInfo), 15},
    {"GageMultiNumY", XY_FIELD(gauges[kXyGaugeY].multiNum), 2},
    {"GageMultiNumX", XY_FIELD(gauges[kXyGaugeX].multiNum), 2},
    {"GageMultiWidth", XY_FIELD(gauges[kXyGaugeY].multiWidth), 30},
    {"GageMultiHeight", XY_FIELD(gauges[kXyGaugeX].multiHeight), 30},
    {"GageNumStyle", XY_FIELD(gageNumStyle), 0},
    {"GageRegionWidth", XY_FIELD(gageRegionWidth), 68},
    {"GageRegionHeight", XY_FIELD(gageRegionHeight), 50},
    {"CommentStyle", XY_FIELD(comment.style), 12, 0, nullptr, KeyUse::Both, true},
    {"CommentFormat", XY_FIELD(comment.format), 2085, 0, nullptr, KeyUse::Both, true},
    {"CommentDrawKind", XY_FIELD(comment.figureKind), 0},
    {"CommentDrawLineWidth", XY_FIELD(comment.figureWidth), 1},
    {"CommentEllipseFill", XY_FIELD(comment.ellipseFill), 0},
    {"CommentRectFill", XY_FIELD(comment.rectFill), 0},
    {"CommentRectCorner", XY_FIELD(comment.rectCorner), 0},
    {"CommentArrowDir", XY_FIELD(comment.arrowDir), 0},
    {"CommentArrowSide", XY_FIELD(comment.arrowSide), 0},
    {"CommentStarVertex", XY_FIELD(comment.starVertex), 5},
    {"CommentStarDeflate", XY_FIELD(comment.starDeflate), 60},
    {"CommentHexRotate", XY_FIELD(comment.hexRotate), 0},
    {"CommentCrossDeflate", XY_FIELD(comment.crossDeflate), 50},
    {"GraphNamePos", XY_FIELD(graphNamePos), 0},
    // The cursor line look and the title height as well, so that what the next view reads is what was
    // last set.
    {"CsrLineType", XY_FIELD(cursor[0].type), 1},
    {"CsrLineStyle", XY_FIELD(cursor[0].style), 0},
    {"CsrLineWidth", XY_FIELD(cursor[0].width), 1},
    {"TitleHeight", XY_FIELD(titleHeight), 24},

    {"Title", XY_FIELD(title), 1},
    {"TitleBorder", XY_FIELD(titleBorder), 1},
    {"TitleTransparent", XY_FIELD(titleTransparent), 1},
    {"TitleAddSub", XY_FIELD(titleAddSub), 0},
    {"GageDualX", XY_FIELD(gauges[kXyGaugeY2].shown), 1},
    {"GraphName", XY_FIELD(graphName), 1},
    {"GraphNameBorder", XY_FIELD(graphNameBorder), 1},
    {"GraphNameTransparent", XY_FIELD(graphNameTransparent), 1},
    {"GageZeroPosY", XY_FIELD(gauges[kXyGaugeY].zeroPos), 0},
    {"PenChange", XY_FIELD(penChange), 0},
    {"PenChangeOffset", XY_FIELD(penChangeOffset), 1},

    {"WaveBkgColor", XY_FIELD(waveBkgColor), 0, kBlack},
    {"WndBkgColor", XY_FIELD(wndBkgColor), 0, 0, nullptr, KeyUse::WriteOnly},
    {"GridAuxLineColor", XY_FIELD(gridAuxLineColor), 0, kWhite},
    {"GridEmpLineColor", XY_FIELD(gridEmpLineColor), 0, kWhite},
    {"GridDotColor", XY_FIELD(gridDotColor), 0, kWhite},
    {"RemarkTextColor", XY_FIELD(remarkTextColor), 0, 0, kXySysText},
    {"ABCsrLineColor", XY_FIELD(cursor[0].color), 0, Rgb(255, 255, 0)},
    {"TitleTextColor", XY_FIELD(titleTextColor), 0, 0, kXySysText},
    {"TitleBkgColor", XY_FIELD(titleBkgColor), 0, 0, kXySysWindow},
    {"TitleBorderColor1", XY_FIELD(titleBorderColor1), 0, 0, kXySysHighlight},
    {"TitleBorderColor2", XY_FIELD(titleBorderColor2), 0, 0, kXySysDarkShadow},
    {"GageTextColor", XY_FIELD(gageTextColor), 0, 0, kXySysText},
    {"GageLineColor", XY_FIELD(gageLineColor), 0, 0, kXySysText},
    {"CommentTextColor", XY_FIELD(comment.textColor), 0, 0, kXySysText},
    {"CommentBkgColor", XY_FIELD(comment.bkgColor), 0, 0, kXySysWindow},
    {"CommentBorderColor1", XY_FIELD(comment.borderColor1), 0, 0, kXySysShadow},
    {"CommentBorderColor2", XY_FIELD(comment.borderColor2), 0, 0, kXySysHighlight},
    {"CommentDrawColor", XY_FIELD(comment.figureColor), 0, 0, kXySysWindow},
    {"GraphNameTextColor", XY_FIELD(graphNameTextColor), 0, kWhite},
    {"GraphNameBkgColor", XY_FIELD(graphNameBkgColor), 0, kBlack},
    {"GraphNameBorderColor1", XY_FIELD(graphNameBorderColor1), 0, 0, kXySysHighlight},
    {"GraphNameBorderColor2", XY_FIELD(graphNameBorderColor2), 0, 0, kXySysHighlight},

    {"GageFont", XY_FIELD(gageFont), 9},
    {"GageVertFont", XY_FIELD(gageVertFont), 11},
    {"TitleFont", XY_FIELD(titleFont), 11},
    {"RemarkFont", XY_FIELD(remarkFont), 9},
    {"CommentFont", XY_FIELD(comment.font), 9},
    {"GraphNameFont", XY_FIELD(graphNameFont), 9},
};

#undef XY_FIELD

}  // namespace

void XyViewSettings::Load(const Profile& profile, const SystemColors& sys, int dpi)
{
    gauges = {};
    ReadProfileKeys<XyViewSettings>(ProfileSectionReader(profile, kXySection), kXyKeys, *this, sys, dpi);
    gridAuxLineTypeV = gridAuxLineTypeH;
    remarkRegionWidth = Within(remarkRegionWidth, 0, kMaxBandSize, 120);
    titleHeight = Within(titleHeight, 0, kMaxBandSize, 24);
    // One key each for both axes: the Y cursors and the second Y gauge take what the first ones read.
    for (CursorLineSettings& c : cursor)
        c = cursor[0];
    gauges[kXyGaugeY2].multiNum = gauges[kXyGaugeY].multiNum;
    gauges[kXyGaugeY2].type = gauges[kXyGaugeY].type;
    gauges[kXyGaugeY2].multiWidth = gauges[kXyGaugeY].multiWidth;
    gageRegionWidth = Within(gageRegionWidth, kMinRegionSize, kMaxBandSize, 68);
    gageRegionHeight = Within(gageRegionHeight, kMinRegionSize, kMaxBandSize, 50);
    // Counts and row sizes within the limits a header's gauges are held to, so that no band overflows.
    for (XyGaugeSlot& g : gauges) {
        g.multiNum = Within(g.multiNum, 2, 16, 2);
        g.multiWidth = Within(g.multiWidth, 5, 200, 30);
        g.multiHeight = Within(g.multiHeight, 5, 200, 30);
    }
    gageFont.escapement = 0;
    gageVertFont.escapement = 900;  // text rotated 90 degrees
}

void XyViewSettings::Save(Profile& profile) const
{
    ProfileSectionWriter w(profile, kXySection);
    WriteProfileKeys<XyViewSettings>(w, kXyKeys, *this);
}

}  // namespace quon
