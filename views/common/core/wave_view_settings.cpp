/*
 * Ties each key of the profile section to one settings member and its default in a single table,
 * which both reading and writing walk. Load fills the object from the table and then settles the
 * members that depend on others, such as the grid flags, the volt cursor and the further gauge
 * sets. Save does nothing but walk the table, so a member without a row there is not stored. The
 * two grid setters keep the bit mask and its separate flags equal. Copying the first pane's
 * settings works between two objects in memory and leaves the profile alone.
 */
#include "views/common/core/wave_view_settings.h"

#include "common/color_font.h"
#include "common/profile.h"
#include "common/profile_values.h"
#include "views/common/core/profile_keys.h"

namespace quon {
namespace {

using WaveKey = ProfileKey<WaveViewSettings>;
// The unary plus turns the captureless lambda into a plain function pointer, which a constant
// table row can hold. The auto& return type follows the member's own type and keeps the reference,
// so a row reaches the member itself and not a copy.
#define WAVE_FIELD(member) +[](WaveViewSettings& s) -> auto& { return s.member; }

// These are pointers to members, not colours. The table can therefore be constant, while the
// colour comes from the SystemColors object given to Load for that view.
constexpr auto kSysText = &SystemColors::windowText;
constexpr auto kSysWindow = &SystemColors::window;
constexpr auto kSysShadow = &SystemColors::buttonShadow;
constexpr auto kSysHighlight = &SystemColors::buttonHighlight;
constexpr auto kSysDarkShadow = &SystemColors::darkShadow;

// Every key of the section in the order Save writes them; "CsrLineType" is read only, the two
// magnifications and the window colour are written only.
const WaveKey kWaveKeys[] = {
    {"TimeHeight", WAVE_FIELD(timeHeight), 30},
    {"TimeMag", WAVE_FIELD(timeMag), 0, 0, nullptr, KeyUse::WriteOnly},
    {"TimeType", WAVE_FIELD(timeType), 1},
    {"TimeNotation", WAVE_FIELD(timeNotation), 2},
    {"TimeNotationBackup", WAVE_FIELD(timeNotationBackup), -1},
    {"ChMarkerType", WAVE_FIELD(chMarkerType), 0},
    {"ChMarkerRegionWidth", WAVE_FIELD(chMarkerRegionWidth), 49},
    {"VoltMag", WAVE_FIELD(voltMag), 0, 0, nullptr, KeyUse::WriteOnly},
    {"GridType", WAVE_FIELD(gridType), 15},
    {"GridAuxLineType", WAVE_FIELD(gridAuxLineTypeH), 0},
    {"Remark", WAVE_FIELD(remark), 1},
    {"RemarkRegionWidth", WAVE_FIELD(remarkRegionWidth), 120},
    {"RemarkType", WAVE_FIELD(remarkType), 0},
    {"GageType", WAVE_FIELD(gauges[0].type), 1},
    {"GageDrawInfo", WAVE_FIELD(gauges[0].drawInfo), 15},
    {"GageMultiNum", WAVE_FIELD(gauges[0].multiNum), 2},
    {"GageMultiWidth", WAVE_FIELD(gageMultiWidth), 30},
    {"GageNumStyle", WAVE_FIELD(gageNumStyle), 0},
    {"GageRegionWidth", WAVE_FIELD(gageRegionWidth), 68},
    {"CommentStyle", WAVE_FIELD(commentStyle), 12},
    {"CommentFormat", WAVE_FIELD(commentFormat), 2085},
    {"CommentDrawKind", WAVE_FIELD(commentDrawKind), 0},
    {"CommentDrawLineWidth", WAVE_FIELD(commentDrawLineWidth), 1},
    {"CommentEllipseFill", WAVE_FIELD(commentEllipseFill), 0},
    {"CommentRectFill", WAVE_FIELD(commentRectFill), 0},
    {"CommentRectCorner", WAVE_FIELD(commentRectCorner), 0},
    {"CommentArrowDir", WAVE_FIELD(commentArrowDir), 0},
    {"CommentArrowSide", WAVE_FIELD(commentArrowSide), 0},
    {"CommentStarVertex", WAVE_FIELD(commentStarVertex), 5},
    {"CommentStarDeflate", WAVE_FIELD(commentStarDeflate), 60},
    {"CommentHexRotate", WAVE_FIELD(commentHexRotate), 0},
    {"CommentCrossDeflate", WAVE_FIELD(commentCrossDeflate), 50},
    {"GraphNamePos", WAVE_FIELD(graphNamePos), 0},
    {"TitleHeight", WAVE_FIELD(titleHeight), 24},
    {"CsrLineStyle", WAVE_FIELD(timeCursor.style), 0},
    {"CsrLineWidth", WAVE_FIELD(timeCursor.width), 1},
    {"CsrLineType", WAVE_FIELD(timeCursor.type), 1, 0, nullptr, KeyUse::ReadOnly},

    {"Time", WAVE_FIELD(time), 1},
    {"TimeMilliSec", WAVE_FIELD(timeMilliSec), 0},
    {"ChMarker", WAVE_FIELD(chMarker), 1},
    {"ChMarkerAnalog", WAVE_FIELD(chMarkerAnalog), 1},
    {"ChMarkerPulse", WAVE_FIELD(chMarkerPulse), 1},
    {"ChMarkerLogic", WAVE_FIELD(chMarkerLogic), 1},
    {"Title", WAVE_FIELD(title), 1},
    {"TitleBorder", WAVE_FIELD(titleBorder), 1},
    {"TitleTransparent", WAVE_FIELD(titleTransparent), 1},
    {"TitleAddSub", WAVE_FIELD(titleAddSub), 0},
    {"WaveStatus", WAVE_FIELD(waveStatus), 1},
    {"ShowTimeScrollBar", WAVE_FIELD(showTimeScrollBar), 1},
    {"ZoomMode", WAVE_FIELD(zoomMode), 0},
    {"ShowSubTitle", WAVE_FIELD(showSubTitle), 1},
    {"GraphName", WAVE_FIELD(graphName), 1},
    {"GraphNameBorder", WAVE_FIELD(graphNameBorder), 1},
    {"GraphNameTransparent", WAVE_FIELD(graphNameTransparent), 1},
    {"GageZeroPosY", WAVE_FIELD(gageZeroPosY), 0},
    {"EnableWaveToolTip", WAVE_FIELD(enableWaveToolTip), 0},
    {"TrigMarker", WAVE_FIELD(trigMarker), 1},
    {"SaveMarker", WAVE_FIELD(saveMarker), 1},
    {"EventMark", WAVE_FIELD(eventMark), 1},

    {"WaveBkgColor", WAVE_FIELD(waveBkgColor), 0, kBlack},
    {"WndBkgColor", WAVE_FIELD(wndBkgColor), 0, 0, nullptr, KeyUse::WriteOnly},
    {"TimeTextColor", WAVE_FIELD(timeTextColor), 0, 0, kSysText},
    {"GridAuxLineColor", WAVE_FIELD(gridAuxLineColor), 0, kWhite},
    {"GridEmpLineColor", WAVE_FIELD(gridEmpLineColor), 0, kWhite},
    {"GridDotColor", WAVE_FIELD(gridDotColor), 0, kWhite},
    {"RemarkTextColor", WAVE_FIELD(remarkTextColor), 0, 0, kSysText},
    {"ABCsrLineColor", WAVE_FIELD(timeCursor.color), 0, Rgb(255, 255, 0)},
    {"ReferLineColor", WAVE_FIELD(referLineColor), 0, Rgb(255, 255, 0)},
    {"TitleTextColor", WAVE_FIELD(titleTextColor), 0, 0, kSysText},
    {"TitleBkgColor", WAVE_FIELD(titleBkgColor), 0, 0, kSysWindow},
    {"TitleBorderColor1", WAVE_FIELD(titleBorderColor1), 0, 0, kSysHighlight},
    {"TitleBorderColor2", WAVE_FIELD(titleBorderColor2), 0, 0, kSysDarkShadow},
    {"GageTextColor", WAVE_FIELD(gageTextColor), 0, 0, kSysText},
    {"GageLineColor", WAVE_FIELD(gageLineColor), 0, 0, kSysText},
    {"CommentTextColor", WAVE_FIELD(commentTextColor), 0, 0, kSysText},
    {"CommentBkgColor", WAVE_FIELD(commentBkgColor), 0, 0, kSysWindow},
    {"CommentBorderColor1", WAVE_FIELD(commentBorderColor1), 0, 0, kSysShadow},
    {"CommentBorderColor2", WAVE_FIELD(commentBorderColor2), 0, 0, kSysHighlight},
    {"CommentDrawColor", WAVE_FIELD(commentDrawColor), 0, 0, kSysWindow},
    {"ChMarkerTextColor", WAVE_FIELD(chMarkerTextColor), 0, 0, kSysText},
    {"ChMarkerBorderColor", WAVE_FIELD(chMarkerBorderColor), 0, 0, kSysText},
    {"CsrRangeColor", WAVE_FIELD(csrRangeColor), 0, Rgb(0, 255, 0)},
    {"SaveRangeColor", WAVE_FIELD(saveRangeColor), 0, Rgb(0, 0, 255)},
    {"GraphNameTextColor", WAVE_FIELD(graphNameTextColor), 0, kWhite},
    {"GraphNameBkgColor", WAVE_FIELD(graphNameBkgColor), 0, kBlack},
    {"GraphNameBorderColor1", WAVE_FIELD(graphNameBorderColor1), 0, 0, kSysHighlight},
    {"GraphNameBorderColor2", WAVE_FIELD(graphNameBorderColor2), 0, 0, kSysHighlight},

    {"TimeFont", WAVE_FIELD(timeFont), 10},
    {"ChMarkerFont", WAVE_FIELD(chMarkerFont), 9},
    {"GageFont", WAVE_FIELD(gageFont), 9},
    {"GageVertFont", WAVE_FIELD(gageVertFont), 11},
    {"TitleFont", WAVE_FIELD(titleFont), 11},
    {"RemarkFont", WAVE_FIELD(remarkFont), 9},
    {"CommentFont", WAVE_FIELD(commentFont), 11},
    {"GraphNameFont", WAVE_FIELD(graphNameFont), 9},
};

#undef WAVE_FIELD

}  // namespace

// Keeps the whole value in gridType but unpacks just the low five bits into gridFlags; higher bits
// survive in the mask and are saved with it. The default 15 is binary 01111, so flags 0 to 3 are
// set and flag 4 is clear.
void WaveViewSettings::SetGridType(int bits)
{
    gridType = bits;
    for (int i = 0; i < kGridFlagCount; ++i)
        gridFlags[i] = (bits >> i) & 1;
}

// Changes one bit in both forms, so the mask that Save writes agrees with the flags. From 15,
// switching bit 4 on gives 15 | 16 = 31, and switching bit 0 off after that gives 30.
void WaveViewSettings::SetGridFlag(int bit, bool on)
{
    // A bit outside 0 to 4 changes nothing; it would index past gridFlags and, if negative, make
    // the shift undefined.
    if (bit < 0 || bit >= kGridFlagCount)
        return;
    gridFlags[bit] = on;
    if (on)
        gridType |= 1 << bit;
    else
        gridType &= ~(1 << bit);
}

// The table read has to come first, because everything after it corrects or derives from the
// values just read.
void WaveViewSettings::Load(const Profile& profile, const SystemColors& sys, int dpi)
{
    ReadProfileKeys<WaveViewSettings>(ProfileSectionReader(profile, kWaveSection), kWaveKeys, *this, sys, dpi);
    // A view of an externally sampled file saved its notation here; the next view returns to it.
    if (timeNotationBackup != -1) {
        // The backup is used up here. With notation 4 and backup 2 stored, the view starts with 2
        // and the backup returns to -1. The profile is const, so it keeps the old pair until the
        // next Save.
        timeNotation = timeNotationBackup;
        timeNotationBackup = -1;
    }
    // The table wrote gridType directly and not through the setter, so the flags do not match it
    // until this call.
    SetGridType(gridType);
    // One key serves both directions, so the vertical auxiliary lines start with the horizontal
    // type.
    gridAuxLineTypeV = gridAuxLineTypeH;
    // Time and volt cursors start from the same keys.
    voltCursor = timeCursor;
    // The three gauge sets start alike.
    for (GaugeSet& g : gauges) {
        // The loop visits set 0 too, where these three assignments change nothing. The shown flag
        // and the mode have no key, so all three sets get fixed starting values for them.
        g.multiNum = gauges[0].multiNum;
        g.type = gauges[0].type;
        g.drawInfo = gauges[0].drawInfo;
        g.bandShown = true;
        g.mode = 1;
    }
    // A width that is too small falls back to the default instead of rising to the limit: 9
    // becomes 68, while 10 stays.
    if (gageRegionWidth < 10)
        gageRegionWidth = 68;
    // Set after the read, so the direction of both gauge fonts does not depend on what their
    // entries gave. The unit is a tenth of a degree.
    gageFont.escapement = 0;
    gageVertFont.escapement = 900;  // text rotated 90 degrees
    // The key is write-only, so the member takes its value from the system colours here, and Save
    // stores that.
    wndBkgColor = sys.buttonFace;
    // Type 1 gives detail labels, 0 and 2 do not, and an unexpected stored value such as 3 counts
    // as detail. The result is a plain value that does not follow later changes of time or
    // timeType by itself.
    timeDetailLabels = time && timeType != 0 && timeType != 2;
}

// A notation replaced for external sampling is written together with its backup, which is how the
// next Load can return to the earlier one.
void WaveViewSettings::Save(Profile& profile) const
{
    ProfileSectionWriter w(profile, kWaveSection);
    WriteProfileKeys<WaveViewSettings>(w, kWaveKeys, *this);
}

// Copies member by member, so a setting added to the struct stays the new pane's own until it gets
// a line here.
void CopyFirstPaneSettings(const WaveViewSettings& from, WaveViewSettings& to)
{
    // The cursors pass on their line type alone; style, width and colour stay as the new pane read
    // them. The type's key is never written, so a type changed in the first pane could not arrive
    // through the profile.
    to.timeCursor.type = from.timeCursor.type;
    to.voltCursor.type = from.voltCursor.type;
    to.saveMarker = from.saveMarker;
    // Copies the whole set, including the shown flag and the mode, which have no profile key. Sets
    // 1 and 2 belong to the XY view and stay as they are.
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
