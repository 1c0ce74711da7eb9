// The display commands of the time-axis view that its context menus, the main window's menus and keys
// and the frame's toolbar reach: each flips or sets one setting, redraws what it touches and saves the
// "Wave" section. OnViewCommand also takes the cursor, zoom and comment commands, so that every caller has
// one entry point.
#include "views/wave/wave_view.h"

#include "common/profile_values.h"
#include "platform/input_num_dlg.h"
#include "platform/system_helpers.h"
#include "views/wave/caption_strip_pane.h"
#include "views/wave/core/wave_context_menu.h"
#include "views/wave/core/wave_graph_mapping.h"
#include "views/wave/core/wave_resize_tracker.h"
#include "views/wave/wave_child_frame.h"

#include <QGuiApplication>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace quon {

namespace {

bool In(int id, int first, int last) { return id >= first && id <= last; }

// The "&Resize..." commands and the band frame each arms.
struct ResizeCommand {
    int id;
    int tracker;
};
constexpr ResizeCommand kResizeCommands[] = {{kCmdLegendResize, kTrackerRemark},
                                             {33510, kTrackerChMarker},
                                             {33494, kTrackerTimeAxis},
                                             {33715, kTrackerGauge},
                                             {kCmdTitleResize, kTrackerTitle}};

}  // namespace

// Everything the command handlers need of the view's inner state.
class WaveViewCommands {
public:
    explicit WaveViewCommands(CWaveView& v) : v_(v), s_(v.settings_) {}

    bool Run(int id);
    bool Update(int id, CWaveView::CommandState& ui) const;

private:
    void Saved() { v_.SaveViewSettings(); }
    void Relayout()
    {
        v_.UpdateLayout(true, true);
        Saved();
    }
    void Draw(unsigned parts, unsigned copy)
    {
        v_.DrawParts(parts, copy);
        Saved();
    }
    // A colour setting through the picker; false when cancelled.
    bool PickInto(ColorRef& color) { return v_.AskColor(color); }
    bool PickFontInto(LogFont& font) { return v_.AskFont(font); }
    void ToggleFlag(bool& flag, unsigned parts)
    {
        flag = !flag;
        Draw(parts, parts);
    }
    void SetCursorLines(void (*apply)(CursorLineSettings&, int), int value);
    void ShowAll(int kinds, bool show);
    void ToggleChannel(int kind, int channel);
    void ToggleLogicUnit(int unit);
    void DivideGraph(int n);
    void ApplyScheme(int n);
    void ScrollHere();
    void StartAutoScroll(int speedIndex);
    void SetGaugeCount(int n);
    void AskGaugeCount();
    void RemoveEventMarker();
    // Channel menu: the context channel's record, or null when it is missing or past its kind's count.
    CChDispInfo* ContextRecord() const;
    void ChannelCommand(int id);
    void SetChannelColor(ColorRef color);

    CWaveView& v_;
    WaveViewSettings& s_;
};

// Command ids of the view's display commands.
namespace {
constexpr int kRefresh = 32878;
constexpr int kChMarker = 33173;
constexpr int kTimeValue = 33492;
constexpr int kTimeScrollBar = 33508;
constexpr int kSubCaption = 33509;
constexpr int kShowAll = 33161;  // .. 33168: all, analog, pulse, logic; show then hide
constexpr int kHideAllLogic = 33168;
constexpr int kDivideFirst = 33473;  // .. 33488: 1 .. 16 graphs
constexpr int kDivideLast = 33488;
constexpr int kGridIds[kGridFlagCount] = {33100, 33101, 33104, 33105, 33106};
constexpr int kBkgColor = 32871;
constexpr int kGridEmpColor = 32877;
constexpr int kGridAuxColor = 32870;
constexpr int kGridDotColor = 33759;
constexpr int kAnalogToggleFirst = 33180;
constexpr int kAnalogToggleLast = 33243;
constexpr int kLogicToggleFirst = 33250;
constexpr int kLogicToggleLast = 33281;
constexpr int kUnitToggleFirst = 33290;
constexpr int kUnitToggleLast = 33297;
constexpr int kChMarkerTypeFirst = 33511;
constexpr int kChMarkerTypeLast = 33513;
constexpr int kChMarkerAnalog = 32973;
constexpr int kChMarkerPulse = 32974;
constexpr int kChMarkerLogic = 32975;
constexpr int kChMarkerTextColor = 33114;
constexpr int kChMarkerFont = 33172;
constexpr int kTrigMarker = 32965;
constexpr int kSaveMarker = 32966;
constexpr int kEventMarker = 32967;
constexpr int kZeroMarker = 32968;
constexpr int kJumpMarker = 32969;
constexpr int kSearchMarker = 32970;
constexpr int kRemoveEventMarker = 33082;
constexpr int kCsrStyleFirst = 33736;
constexpr int kCsrStyleLast = 33737;
constexpr int kCsrTypeFirst = 33739;
constexpr int kCsrTypeLast = 33740;
constexpr int kCsrWidthFirst = 33743;
constexpr int kCsrWidthLast = 33745;
constexpr int kCsrColor = 33758;
constexpr int kTimeTypeFirst = 32854;
constexpr int kTimeTypeLast = 32857;
constexpr int kNotationFirst = 32837;
constexpr int kNotationLast = 32841;
constexpr int kTimeTextColor = 32872;
constexpr int kTimeFont = 32873;
constexpr int kEnhancedDate = 33822;
constexpr int kGaugeTypeFirst = 32954;
constexpr int kGaugeTypeLast = 32957;
constexpr int kGaugeZero = 33706;
constexpr int kGaugeCounts = 33081;
constexpr int kGaugeGrow = 33726;
constexpr int kGaugeShrink = 33727;
constexpr int kGaugeInfoFirst = 33731;
constexpr int kGaugeInfoLast = 33734;
constexpr int kGaugeNumFirst = 33712;
constexpr int kGaugeNumLast = 33714;
constexpr int kGaugeTextColor = 32869;
constexpr int kGaugeLineColor = 32868;
constexpr int kGaugeFont = 32874;
constexpr int kGaugeVertFont = 32875;
constexpr int kWaveStatus = 33406;
constexpr int kCsrRangeColor = 33407;
constexpr int kSaveRangeColor = 33408;
constexpr int kRemarkTypeFirst = 33053;
constexpr int kRemarkTypeLast = 33055;
constexpr int kTitleProperty = 33080;
constexpr int kScrollHere = 33828;
constexpr int kAutoScrollBack = 33766;
constexpr int kAutoScrollForward = 33767;
constexpr int kLineStyleFirst = 33811;
constexpr int kLineStyleLast = 33812;
constexpr int kSchemeFirst = 33808;
constexpr int kSchemeLast = 33809;
constexpr int kTempMagFirst = 33662;
constexpr int kTempMagLast = 33665;
// Channel menus.
constexpr int kChannelControl = 33622;
constexpr int kShowWaveform = 33575;
constexpr int kShowGauge = 33553;
constexpr int kWaveformColor = 33576;
constexpr int kLogicColor = 33539;
constexpr int kPaletteFirst = 33519;
constexpr int kPaletteLast = 33538;
constexpr int kGraphFirst = 33554;
constexpr int kGraphLast = 33569;
constexpr int kLineWidthFirst = 33570;
constexpr int kLineWidthLast = 33574;
constexpr int kTop = 33659;
constexpr int kPosnFirst = 33623;
constexpr int kPosnLast = 33638;

constexpr int kChAnalog = 0;
constexpr int kChLogic = 1;
constexpr int kChPulse = 2;

bool IsChannelCommand(int id)
{
    return id == kChannelControl || id == kShowWaveform || id == kShowGauge || id == kWaveformColor ||
           id == kLogicColor || id == kTop || In(id, kPaletteFirst, kPaletteLast) || In(id, kGraphFirst, kGraphLast) ||
           In(id, kLineWidthFirst, kLineWidthLast) || In(id, kPosnFirst, kPosnLast);
}

// The colour and font commands: the setting the picker edits and the parts drawn again after OK.
struct ColorCommand {
    int id;
    ColorRef WaveViewSettings::*color;
    unsigned parts;
    unsigned copy;
};
constexpr ColorCommand kColorCommands[] = {
    {kBkgColor, &WaveViewSettings::waveBkgColor, 0x202, 0x202},
    {kGridEmpColor, &WaveViewSettings::gridEmpLineColor, 0x202, 0x202},
    {kGridAuxColor, &WaveViewSettings::gridAuxLineColor, 0x202, 0x202},
    {kGridDotColor, &WaveViewSettings::gridDotColor, 0x202, 0x202},
    {kChMarkerTextColor, &WaveViewSettings::chMarkerTextColor, kPartChMarkers, kPartChMarkers},
    {kTimeTextColor, &WaveViewSettings::timeTextColor, kPartTimeAxis, kPartTimeAxis},
    {kGaugeTextColor, &WaveViewSettings::gageTextColor, kPartGauges, kPartGauges},
    {kGaugeLineColor, &WaveViewSettings::gageLineColor, kPartGauges, kPartGauges},
    {kCsrRangeColor, &WaveViewSettings::csrRangeColor, kPartWaveStatus, kPartWaveStatus},
    {kSaveRangeColor, &WaveViewSettings::saveRangeColor, kPartWaveStatus, kPartWaveStatus},
};
struct FontCommand {
    int id;
    LogFont WaveViewSettings::*font;
    unsigned parts;
};
constexpr FontCommand kFontCommands[] = {
    {kTimeFont, &WaveViewSettings::timeFont, kPartTimeAxis},
    {kGaugeFont, &WaveViewSettings::gageFont, kPartGauges},
};
}  // namespace

const std::vector<int>& CWaveView::ViewCommandIds()
{
    static const std::vector<int> ids = [] {
        std::vector<int> v = CursorZoomCommandIds();
        const auto range = [&v](int first, int last) {
            for (int id = first; id <= last; ++id)
                v.push_back(id);
        };
        for (int id : {kRefresh, kChMarker, kTimeValue, kTimeScrollBar, kSubCaption, kBkgColor, kGridEmpColor,
                       kGridAuxColor, kGridDotColor, kChMarkerAnalog, kChMarkerPulse, kChMarkerLogic,
                       kChMarkerTextColor, kChMarkerFont, kTrigMarker, kSaveMarker, kEventMarker, kZeroMarker,
                       kJumpMarker, kSearchMarker, kRemoveEventMarker, kCsrColor, kTimeTextColor, kTimeFont,
                       kEnhancedDate, kGaugeZero, kGaugeCounts, kGaugeGrow, kGaugeShrink, kGaugeTextColor,
                       kGaugeLineColor, kGaugeFont, kGaugeVertFont, kWaveStatus, kCsrRangeColor, kSaveRangeColor,
                       kTitleProperty, kScrollHere, kAutoScrollBack, kAutoScrollForward, kCmdCopyFileName,
                       kCmdCopyFilePath, kCmdLegend, kCmdVoltageTooltip, kChannelControl, kShowWaveform,
                       kShowGauge, kWaveformColor, kLogicColor, kTop})
            v.push_back(id);
        for (int id : kGridIds)
            v.push_back(id);
        range(kShowAll, kHideAllLogic);
        range(kDivideFirst, kDivideLast);
        range(kAnalogToggleFirst, kAnalogToggleLast);
        range(kLogicToggleFirst, kLogicToggleLast);
        range(kUnitToggleFirst, kUnitToggleLast);
        range(kChMarkerTypeFirst, kChMarkerTypeLast);
        range(kCsrStyleFirst, kCsrStyleLast);
        range(kCsrTypeFirst, kCsrTypeLast);
        range(kCsrWidthFirst, kCsrWidthLast);
        range(kTimeTypeFirst, kTimeTypeLast);
        range(kNotationFirst, kNotationLast);
        range(kGaugeTypeFirst, kGaugeTypeLast);
        range(kGaugeInfoFirst, kGaugeInfoLast);
        range(kGaugeNumFirst, kGaugeNumLast);
        range(kRemarkTypeFirst, kRemarkTypeLast);
        range(kLineStyleFirst, kLineStyleLast);
        range(kSchemeFirst, kSchemeLast);
        range(kTempMagFirst, kTempMagLast);
        range(kPaletteFirst, kPaletteLast);
        range(kGraphFirst, kGraphLast);
        range(kLineWidthFirst, kLineWidthLast);
        range(kPosnFirst, kPosnLast);
        // The "&Resize..." items of the bands arm their resize frames.
        for (const ResizeCommand& r : kResizeCommands)
            v.push_back(r.id);
        // The title, graph-name, comment and legend commands of the base.
        for (int id : {kCmdTitleComment, kCmdTitleEdit, kCmdTitleTransparent, kCmdTitleBorder, kCmdTitleTextColor,
                       kCmdTitleBkgColor, kCmdTitleBorderColor1, kCmdTitleBorderColor2, kCmdTitleFont,
                       kCmdGraphName, kCmdGraphNameTransparent, kCmdGraphNameBorder,
                       kCmdGraphNameTextColor, kCmdGraphNameBkgColor, kCmdGraphNameBorderColor1,
                       kCmdGraphNameBorderColor2, kCmdGraphNameFont, kCmdCommentFont, kCmdCommentTextColor,
                       kCmdCommentBkgColor, kCmdCommentBorderColor1, kCmdCommentBorderColor2, kCmdCommentLineColor,
                       kCmdCommentBorder, kCmdCommentMultiLine, kCmdCommentTransparent, kCmdCommentProperty,
                       kCmdCommentEdit, kCmdCommentDelete, kCmdLegendTextColor, kCmdLegendFont})
            v.push_back(id);
        range(kCmdGraphNamePosFirst, kCmdGraphNamePosLast);
        return v;
    }();
    return ids;
}

bool CWaveView::IsViewCheckedCommand(int id)
{
    if (IsCheckedCommand(id))
        return true;
    static const std::vector<int> checked = [] {
        std::vector<int> v = {kChMarker, kTimeValue, kTimeScrollBar, kSubCaption, kChMarkerAnalog, kChMarkerPulse,
                              kChMarkerLogic, kTrigMarker, kSaveMarker, kEventMarker, kZeroMarker, kJumpMarker,
                              kSearchMarker, kEnhancedDate, kGaugeZero, kWaveStatus, kCmdLegend, kCmdVoltageTooltip,
                              kShowWaveform, kShowGauge, kCmdTitleComment, kCmdTitleTransparent, kCmdTitleBorder,
                              kCmdGraphName, kCmdGraphNameTransparent, kCmdGraphNameBorder, kCmdCommentBorder,
                              kCmdCommentMultiLine, kCmdCommentTransparent};
        for (int id : kGridIds)
            v.push_back(id);
        return v;
    }();
    return std::find(checked.begin(), checked.end(), id) != checked.end() || In(id, kDivideFirst, kDivideLast) ||
           In(id, kChMarkerTypeFirst, kChMarkerTypeLast) || In(id, kCsrStyleFirst, kCsrStyleLast) ||
           In(id, kCsrTypeFirst, kCsrTypeLast) || In(id, kCsrWidthFirst, kCsrWidthLast) ||
           In(id, kTimeTypeFirst, kTimeTypeLast) || In(id, kNotationFirst, kNotationLast) ||
           In(id, kGaugeTypeFirst, kGaugeTypeLast) || In(id, kGaugeInfoFirst, kGaugeInfoLast) ||
           In(id, kGaugeNumFirst, kGaugeNumLast) || In(id, kRemarkTypeFirst, kRemarkTypeLast) ||
           In(id, kLineStyleFirst, kLineStyleLast) || In(id, kGraphFirst, kGraphLast) ||
           In(id, kLineWidthFirst, kLineWidthLast) || In(id, kPosnFirst, kPosnLast) ||
           In(id, kCmdGraphNamePosFirst, kCmdGraphNamePosLast);
}

bool CWaveView::OnViewCommand(int id)
{
    if (OnCursorZoomCommand(id))
        return true;
    return WaveViewCommands(*this).Run(id);
}

bool CWaveView::OnUpdateViewCommand(int id, CommandState& state) const
{
    if (OnUpdateCursorZoomCommand(id, state)) {
        // Panes follow each other only while the application does not synchronise every view.
        if (id == 33769 && scrollSync_ && scrollSync_->IsSyncMode())
            state.enabled = false;
        return true;
    }
    return WaveViewCommands(const_cast<CWaveView&>(*this)).Update(id, state);
}

// ---------------------------------------------------------------------------------------------------------

bool WaveViewCommands::Run(int id)
{
    for (const ResizeCommand& r : kResizeCommands)
        if (r.id == id) {
            // The gauge band has no frame of its own while no gauge is drawn.
            if (r.tracker == kTrackerGauge && s_.gauges[0].type == 0)
                return true;
            const QPoint at(v_.context_.x, v_.context_.y);
            v_.ArmResizeTracker(r.tracker, v_.ResizeTrackerRect(r.tracker, at));
            return true;
        }
    for (const ColorCommand& c : kColorCommands)
        if (c.id == id) {
            if (PickInto(s_.*c.color)) {
                // The background brush and the cursor pens are made from the colours.
                v_.ApplySettings();
                Draw(c.parts, c.copy);
            }
            return true;
        }
    for (const FontCommand& f : kFontCommands)
        if (f.id == id) {
            if (PickFontInto(s_.*f.font))
                Draw(f.parts, f.parts);
            return true;
        }
    switch (id) {
    case kRefresh: v_.RefreshView(1); return true;
    case kChMarker: s_.chMarker = !s_.chMarker; Relayout(); return true;
    case kTimeValue: s_.time = !s_.time; Relayout(); return true;
    case kTimeScrollBar: s_.showTimeScrollBar = !s_.showTimeScrollBar; Relayout(); return true;
    case kSubCaption:
        s_.showSubTitle = !s_.showSubTitle;
        if (CWaveChildFrame* frame = v_.ParentFrame())
            if (CCaptionStripPane* strip = frame->StripOf(&v_))
                strip->ShowCaptionStrip(s_.showSubTitle);
        Saved();
        return true;
    case kCmdLegend: s_.remark = !s_.remark; Relayout(); return true;
    case kCmdVoltageTooltip: s_.enableWaveToolTip = !s_.enableWaveToolTip; Saved(); return true;
    case kCmdCopyFileName: CopyTextToClipboard(QString::fromStdString(v_.GetFileListText(false))); return true;
    case kCmdCopyFilePath: CopyTextToClipboard(QString::fromStdString(v_.GetFileListText(true))); return true;
    case kChMarkerAnalog: ToggleFlag(s_.chMarkerAnalog, kPartChMarkers); return true;
    case kChMarkerPulse: ToggleFlag(s_.chMarkerPulse, kPartChMarkers); return true;
    case kChMarkerLogic: ToggleFlag(s_.chMarkerLogic, kPartChMarkers); return true;
    case kChMarkerFont:
        if (PickFontInto(s_.chMarkerFont)) {
            v_.CalcChMarkerMetrics();
            Draw(kPartChMarkers, kPartChMarkers);
        }
        return true;
    case kTrigMarker: ToggleFlag(s_.trigMarker, kPartUpperMarkers); return true;
    case kSaveMarker:
        s_.saveMarker = !s_.saveMarker;
        v_.DrawParts(kPartWaveStatus, kPartWaveStatus);
        if (v_.doc_) {
            v_.doc_->UpdateSectionDisplays(0);
            v_.doc_->UpdateSectionDisplays(1);
        }
        Draw(kPartUpperMarkers, kPartUpperMarkers);
        return true;
    case kEventMarker: ToggleFlag(s_.eventMark, kPartUpperMarkers); return true;
    case kZeroMarker: ToggleFlag(v_.markers_.referenceShown, kPartSideMarkers); return true;
    case kJumpMarker: ToggleFlag(v_.markers_.jumpShown, kPartUpperMarkers); return true;
    case kSearchMarker:
        v_.state_.searchShown = !v_.state_.searchShown;
        if (v_.doc_)
            v_.doc_->UpdateTimeCursorDisplays(2);
        Draw(kPartUpperMarkers, kPartUpperMarkers);
        return true;
    case kRemoveEventMarker: RemoveEventMarker(); return true;
    case kCsrColor:
        if (PickInto(s_.timeCursor.color)) {
            s_.voltCursor.color = s_.timeCursor.color;
            v_.ApplySettings();
            Draw(0x202, 0x2);
        }
        return true;
    case kEnhancedDate: s_.timeMilliSec = !s_.timeMilliSec; Relayout(); return true;
    case kGaugeZero: ToggleFlag(s_.gageZeroPosY, kPartGauges); return true;
    case kGaugeCounts: AskGaugeCount(); return true;
    case kGaugeGrow:
    case kGaugeShrink:
        if (s_.gauges[0].type == 3) {
            const int n = s_.gauges[0].multiNum;
            SetGaugeCount(id == kGaugeGrow ? GrowGaugeCount(n) : ShrinkGaugeCount(n));
        }
        return true;
    case kGaugeVertFont: {
        LogFont font = s_.gageVertFont;
        if (PickFontInto(font)) {
            font.escapement = 900;
            s_.gageVertFont = font;
            Draw(kPartGauges, kPartGauges);
        }
        return true;
    }
    case kWaveStatus: ToggleFlag(s_.waveStatus, kPartWaveStatus); return true;
    case kCmdTitleEdit: {
        const CWaveHeadInfo* header = v_.doc_ ? &v_.doc_->Header(0) : nullptr;
        v_.BeginTitleEdit(header ? QString::fromStdString(header->GetTitle()) : QString(),
                          header ? header->GetTitleMaxLength() : kTitleEditDefaultLength);
        return true;
    }
    case kTitleProperty: {
        std::string title = v_.doc_ ? v_.doc_->Header(0).GetTitle() : std::string();
        const int limit = v_.doc_ ? v_.doc_->Header(0).GetTitleMaxLength() : kTitleEditDefaultLength;
        if (v_.EditTitleComment(&title, limit))
            v_.SetTitleComment(title, true, true);
        Saved();
        return true;
    }
    case kScrollHere: ScrollHere(); return true;
    case kAutoScrollBack:
    case kAutoScrollForward:
        if (v_.scrollBar_.active)
            StartAutoScroll(id == kAutoScrollBack ? 4 : 9);
        return true;
    default: break;
    }
    if (In(id, kShowAll, kHideAllLogic)) {
        // Pairs of show and hide: all kinds, analog, pulse, logic.
        static constexpr int kKinds[] = {7, 1, 2, 4};
        ShowAll(kKinds[(id - kShowAll) / 2], (id - kShowAll) % 2 == 0);
        return true;
    }
    if (In(id, kDivideFirst, kDivideLast)) {
        DivideGraph(id - kDivideFirst + 1);
        return true;
    }
    for (int bit = 0; bit < kGridFlagCount; ++bit)
        if (id == kGridIds[bit]) {
            s_.SetGridFlag(bit, !s_.gridFlags[static_cast<std::size_t>(bit)]);
            Draw(0x202, 0x2);
            return true;
        }
    if (In(id, kAnalogToggleFirst, kAnalogToggleLast)) {
        ToggleChannel(kChAnalog, id - kAnalogToggleFirst);
        return true;
    }
    if (In(id, kLogicToggleFirst, kLogicToggleLast)) {
        ToggleChannel(kChLogic, id - kLogicToggleFirst);
        return true;
    }
    if (In(id, kUnitToggleFirst, kUnitToggleLast)) {
        ToggleLogicUnit(id - kUnitToggleFirst);
        return true;
    }
    if (In(id, kChMarkerTypeFirst, kChMarkerTypeLast)) {
        s_.chMarkerType = id - kChMarkerTypeFirst;
        Draw(kPartChMarkers, kPartChMarkers);
        return true;
    }
    if (In(id, kCsrStyleFirst, kCsrStyleLast)) {
        if (s_.timeCursor.style != id - kCsrStyleFirst)
            SetCursorLines([](CursorLineSettings& c, int value) { c.style = value; }, id - kCsrStyleFirst);
        return true;
    }
    if (In(id, kCsrTypeFirst, kCsrTypeLast)) {
        SetCursorLines([](CursorLineSettings& c, int value) { c.type = value; }, id - 33738);
        return true;
    }
    if (In(id, kCsrWidthFirst, kCsrWidthLast)) {
        SetCursorLines([](CursorLineSettings& c, int value) { c.width = value; }, id - 33742);
        return true;
    }
    if (In(id, kTimeTypeFirst, kTimeTypeLast)) {
        if (s_.timeType != id - kTimeTypeFirst) {
            s_.timeType = id - kTimeTypeFirst;
            v_.RecalcTimeAxisMargin(true);
            Saved();
        }
        return true;
    }
    if (In(id, kNotationFirst, kNotationLast)) {
        if (s_.timeNotation != id - kNotationFirst) {
            v_.SetTimeNotation(id - kNotationFirst, true, true);
            if (v_.doc_)
                v_.doc_->UpdateToolDlgs(0);
            Saved();
        }
        return true;
    }
    if (In(id, kGaugeTypeFirst, kGaugeTypeLast)) {
        v_.SetGaugeType(id - kGaugeTypeFirst, true);
        return true;
    }
    if (In(id, kGaugeInfoFirst, kGaugeInfoLast)) {
        s_.gauges[0].drawInfo ^= 1 << (id - kGaugeInfoFirst);
        Draw(kPartGauges, kPartGauges);
        return true;
    }
    if (In(id, kGaugeNumFirst, kGaugeNumLast)) {
        s_.gageNumStyle = id - kGaugeNumFirst;
        Draw(kPartGauges, kPartGauges);
        return true;
    }
    if (In(id, kRemarkTypeFirst, kRemarkTypeLast)) {
        if (v_.GetRemarkType() != id - kRemarkTypeFirst) {
            v_.SetRemarkType(id - kRemarkTypeFirst, true, true);
            if (v_.doc_)
                v_.doc_->UpdateToolDlgs(0);
        }
        return true;
    }
    if (In(id, kLineStyleFirst, kLineStyleLast)) {
        s_.gridAuxLineTypeH = s_.gridAuxLineTypeV = id - kLineStyleFirst;
        Draw(0x202, 0x2);
        return true;
    }
    if (In(id, kSchemeFirst, kSchemeLast)) {
        ApplyScheme(id - 33807);
        return true;
    }
    if (In(id, kTempMagFirst, kTempMagLast))
        return true;
    if (IsChannelCommand(id)) {
        ChannelCommand(id);
        return true;
    }
    return v_.OnCommentCommand(id);
}

bool WaveViewCommands::Update(int id, CWaveView::CommandState& ui) const
{
    ui = {};
    const auto check = [&ui](bool on) {
        ui.checkable = true;
        ui.checked = on;
    };
    const WaveViewState& st = v_.state_;
    const auto inDisplay = [&st](std::int64_t p) {
        return st.SampleCount() > 0 && p >= st.displayFirst && p <= st.displayLast;
    };
    const int gaugeType = s_.gauges[0].type;
    const bool custom = s_.timeCursor.style == 1;
    for (const ResizeCommand& r : kResizeCommands)
        if (r.id == id) {
            ui.enabled = r.tracker != kTrackerGauge || gaugeType != 0;
            return true;
        }
    switch (id) {
    case kChMarker: check(s_.chMarker); return true;
    case kTimeValue: check(s_.time); return true;
    case kTimeScrollBar: check(s_.showTimeScrollBar); return true;
    case kSubCaption: check(s_.showSubTitle); return true;
    case kCmdLegend: check(s_.remark); return true;
    case kCmdVoltageTooltip: check(s_.enableWaveToolTip); return true;
    case kChMarkerAnalog: check(s_.chMarkerAnalog); return true;
    case kChMarkerPulse: check(s_.chMarkerPulse); return true;
    case kChMarkerLogic: check(s_.chMarkerLogic); return true;
    case kTrigMarker:
        ui.enabled = (st.facts.hasStartTrigger && inDisplay(static_cast<std::uint32_t>(st.facts.startTrigger))) ||
                     (st.facts.hasPostTrigger && inDisplay(static_cast<std::uint32_t>(st.facts.postTrigger)));
        check(s_.trigMarker);
        return true;
    case kSaveMarker: check(s_.saveMarker); return true;
    case kEventMarker:
        ui.enabled = v_.doc_ && v_.doc_->Header(0).GetEventMarkCount() > 0;
        check(s_.eventMark);
        return true;
    case kZeroMarker: check(v_.markers_.referenceShown); return true;
    case kJumpMarker: check(v_.markers_.jumpShown); return true;
    case kSearchMarker:
        ui.enabled = inDisplay(st.searchPoint);
        check(st.searchShown);
        return true;
    case kCsrColor: ui.enabled = custom; return true;
    case kEnhancedDate: check(s_.timeMilliSec); return true;
    case kGaugeZero: check(s_.gageZeroPosY); return true;
    case kGaugeCounts: ui.enabled = gaugeType == 3; return true;
    case kWaveStatus: check(s_.waveStatus); return true;
    case kScrollHere: ui.enabled = v_.scrollBar_.active && v_.timeBar_ && v_.timeBar_->isVisible(); return true;
    case kAutoScrollBack:
    case kAutoScrollForward: ui.enabled = v_.scrollBar_.active; return true;
    default: break;
    }
    for (int bit = 0; bit < kGridFlagCount; ++bit)
        if (id == kGridIds[bit]) {
            check(s_.gridFlags[static_cast<std::size_t>(bit)]);
            return true;
        }
    if (In(id, kDivideFirst, kDivideLast)) {
        check(id - kDivideFirst + 1 == st.graphCount);
        return true;
    }
    if (In(id, kChMarkerTypeFirst, kChMarkerTypeLast)) {
        check(s_.chMarkerType == id - kChMarkerTypeFirst);
        return true;
    }
    if (In(id, kCsrStyleFirst, kCsrStyleLast)) {
        check(s_.timeCursor.style == id - kCsrStyleFirst);
        return true;
    }
    if (In(id, kCsrTypeFirst, kCsrTypeLast)) {
        ui.enabled = custom;
        check(s_.timeCursor.type == id - 33738);
        return true;
    }
    if (In(id, kCsrWidthFirst, kCsrWidthLast)) {
        ui.enabled = custom;
        check(s_.timeCursor.width == id - 33742);
        return true;
    }
    if (In(id, kTimeTypeFirst, kTimeTypeLast)) {
        check(s_.timeType == id - kTimeTypeFirst);
        return true;
    }
    if (In(id, kNotationFirst, kNotationLast)) {
        ui.enabled = !st.facts.externalSampling || id == kNotationLast;
        check(s_.timeNotation == id - kNotationFirst);
        return true;
    }
    if (In(id, kGaugeTypeFirst, kGaugeTypeLast)) {
        check(gaugeType == id - kGaugeTypeFirst);
        return true;
    }
    if (In(id, kGaugeInfoFirst, kGaugeInfoLast)) {
        ui.enabled = gaugeType != 0 && !(id == kGaugeInfoLast && gaugeType == 3);
        check((s_.gauges[0].drawInfo >> (id - kGaugeInfoFirst)) & 1);
        return true;
    }
    if (In(id, kGaugeNumFirst, kGaugeNumLast)) {
        check(s_.gageNumStyle == id - kGaugeNumFirst);
        return true;
    }
    if (In(id, kRemarkTypeFirst, kRemarkTypeLast)) {
        check(v_.GetRemarkType() == id - kRemarkTypeFirst);
        return true;
    }
    if (In(id, kLineStyleFirst, kLineStyleLast)) {
        check((s_.gridAuxLineTypeH != 0 ? 1 : 0) == id - kLineStyleFirst);
        return true;
    }
    if (IsChannelCommand(id)) {
        const CChDispInfo* r = ContextRecord();
        const int kind = v_.context_.channelKind;
        ui.enabled = r != nullptr;
        if (!r)
            return true;
        const bool scaled = kind == kChAnalog || kind == kChPulse;
        if (id == kShowWaveform)
            check(r->show != 0);
        else if (id == kShowGauge) {
            ui.enabled = scaled;
            check(scaled && r->gauge != 0);
        } else if (In(id, kGraphFirst, kGraphLast))
            check(id - kGraphFirst == (kind == kChLogic ? v_.GetLogicGraph(0, r->channel / 4) : r->graph));
        else if (In(id, kLineWidthFirst, kLineWidthLast)) {
            ui.enabled = scaled;
            check(scaled && r->lineWidth == id - 33569);
        } else if (In(id, kPosnFirst, kPosnLast)) {
            ui.enabled = kind == kChLogic;
            check(ui.enabled && v_.GetLogicPosition(0, r->channel / 4) == id - kPosnFirst);
        } else if (id == kTop)
            ui.enabled = kind == kChAnalog;
        else if (id == kWaveformColor)
            ui.enabled = scaled;
        else if (id == kLogicColor)
            ui.enabled = kind == kChLogic;
        return true;
    }
    if (std::find(CWaveView::ViewCommandIds().begin(), CWaveView::ViewCommandIds().end(), id) ==
        CWaveView::ViewCommandIds().end())
        return false;
    // The base's commands tell their own state; the rest are always enabled.
    const CommandState base = v_.CommentCommandState(id);
    ui.enabled = base.enabled;
    if (CWaveView::IsViewCheckedCommand(id) || In(id, kCmdGraphNamePosFirst, kCmdGraphNamePosLast))
        check(base.checked);
    return true;
}

// ---------------------------------------------------------------------------------------------------------

void WaveViewCommands::SetCursorLines(void (*apply)(CursorLineSettings&, int), int value)
{
    apply(s_.timeCursor, value);
    apply(s_.voltCursor, value);
    v_.ApplySettings();
    Draw(0x202, 0x2);
}

void WaveViewCommands::ShowAll(int kinds, bool show)
{
    WaveGroup& g = v_.CurrentGroup();
    const std::uint8_t value = show ? 1 : 0;
    bool changed = false;
    const auto apply = [&](CChDispInfo& r, bool needsRecorded) {
        if ((needsRecorded && !r.recorded) || r.show == value)
            return;
        r.show = value;
        changed = true;
    };
    if (kinds & 1)
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(g.analogCount, kMaxAnalogRecords); ++i)
            apply(g.analog[i], true);
    if (kinds & 2)
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(g.pulseCount, kMaxPulseRecords); ++i)
            apply(g.pulse[i], false);
    if (kinds & 4)
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(g.logicCount, kMaxLogicRecords); ++i)
            apply(g.logic[i], true);
    if (!changed)
        return;
    v_.DrawParts(0x626, 0x426);
    if (v_.doc_)
        v_.doc_->UpdateToolDlgs(1);
}

void WaveViewCommands::ToggleChannel(int kind, int channel)
{
    const int position = kind == kChAnalog ? v_.FindAnalogIndex(0, channel) : v_.FindLogicIndex(0, channel);
    if (position < 0)
        return;
    WaveGroup& g = v_.CurrentGroup();
    CChDispInfo& r = kind == kChAnalog ? g.analog[static_cast<std::size_t>(position)]
                                         : g.logic[static_cast<std::size_t>(position)];
    r.show = r.show ? 0 : 1;
    if (kind == kChAnalog)
        v_.DrawParts(0x626, 0x426);
    else
        v_.DrawParts(0x606, 0x406);
    if (v_.doc_)
        v_.doc_->UpdateToolDlgs(1);
}

void WaveViewCommands::ToggleLogicUnit(int unit)
{
    const std::vector<int> positions = v_.LogicUnitPositions(0, unit);
    if (positions.empty())
        return;
    WaveGroup& g = v_.CurrentGroup();
    bool anyShown = false;
    for (int p : positions)
        anyShown = anyShown || g.logic[static_cast<std::size_t>(p)].show;
    for (int p : positions)
        g.logic[static_cast<std::size_t>(p)].show = anyShown ? 0 : 1;
    v_.DrawParts(0x606, 0x406);
    if (v_.doc_)
        v_.doc_->UpdateToolDlgs(1);
}

void WaveViewCommands::DivideGraph(int n)
{
    if (n < 1 || n > kGraphCountLimit || n == v_.state_.graphCount)
        return;
    v_.SetGraphCount(static_cast<unsigned>(n), true);
}

void WaveViewCommands::ApplyScheme(int n)
{
    // Only read: the scheme's colours go into the view, the "Scheme" section stays as the user left it.
    const ColorScheme d = DefaultColorScheme(n);
    const auto read = [this, n](const char* key, ColorRef fallback) {
        return v_.profile_ ? GetProfileColor(*v_.profile_, "Scheme", key + std::to_string(n), fallback) : fallback;
    };
    s_.waveBkgColor = read("Bkg", d.background);
    s_.gridEmpLineColor = read("GridEmp", d.gridEmp);
    s_.gridAuxLineColor = read("GridAux", d.gridAux);
    s_.gridDotColor = read("GridDot", d.gridDot);
    v_.ApplySettings();
    v_.DrawParts(0x202, 0x202);
}

void WaveViewCommands::ScrollHere()
{
    QScrollBar* bar = v_.timeBar_;
    if (v_.context_.part != kHitScrollBar || !v_.scrollBar_.active || !bar || !bar->isVisible())
        return;
    const QRect r = bar->geometry();
    const int arrow = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    const WaveViewState& st = v_.state_;
    v_.JumpTo(ScrollHereSample(v_.context_.x, r.left(), r.left() + r.width(), arrow, st.displayFirst, st.displayLast),
              0);
}

void WaveViewCommands::StartAutoScroll(int speedIndex)
{
    v_.autoScroll_ = 1;
    v_.autoScrollSpeed_ = speedIndex;
    if (!v_.autoScrollTimer_)
        v_.autoScrollTimer_ = v_.startTimer(100);
}

void WaveViewCommands::SetGaugeCount(int n)
{
    if (n == s_.gauges[0].multiNum)
        return;
    s_.gauges[0].multiNum = n;
    v_.RecalcGaugeWidth(true);
    Saved();
}

void WaveViewCommands::AskGaugeCount()
{
    CInputNumDlg dlg(&v_);
    dlg.caption = QStringLiteral("Gauge Counts.");
    dlg.minimum = 2;
    dlg.maximum = 16;
    dlg.value = s_.gauges[0].multiNum;
    dlg.SetMessageSink(v_.messages_);
    const bool ok = v_.runDialog ? v_.runDialog(dlg) : dlg.exec() == QDialog::Accepted;
    if (ok && dlg.value >= dlg.minimum && dlg.value <= dlg.maximum)
        SetGaugeCount(dlg.value);
}

void WaveViewCommands::RemoveEventMarker()
{
    const int position = v_.context_.eventMark;
    if (!v_.doc_ || position < 0 || position >= v_.doc_->Header(0).GetEventMarkCount())
        return;
    v_.doc_->Header(0).RemoveEventMark(position, true);
    v_.context_.eventMark = -1;
    v_.ReloadEventMarkers(false, -1, true, true, true);
}

CChDispInfo* WaveViewCommands::ContextRecord() const
{
    WaveGroup& g = v_.CurrentGroup();
    const int p = v_.context_.channelPosition;
    if (p < 0)
        return nullptr;
    const auto at = [p](auto& records, std::uint32_t count) -> CChDispInfo* {
        return static_cast<std::uint32_t>(p) < std::min<std::uint32_t>(count, static_cast<std::uint32_t>(records.size()))
                   ? &records[static_cast<std::size_t>(p)]
                   : nullptr;
    };
    switch (v_.context_.channelKind) {
    case kChAnalog: return at(g.analog, g.analogCount);
    case kChPulse: return at(g.pulse, g.pulseCount);
    case kChLogic: return at(g.logic, g.logicCount);
    default: return nullptr;
    }
}

void WaveViewCommands::ChannelCommand(int id)
{
    CChDispInfo* r = ContextRecord();
    if (!r)
        return;
    const int kind = v_.context_.channelKind;
    const auto position = static_cast<unsigned>(v_.context_.channelPosition);
    const bool scaled = kind == kChAnalog || kind == kChPulse;
    const auto changedDisplay = [this](int hint) {
        v_.DrawParts(0x626, 0x426);
        if (v_.doc_)
            v_.doc_->UpdateToolDlgs(hint);
    };
    if (id == kChannelControl) {
        if (v_.viewHost_)
            v_.viewHost_->ShowChSetDlg(kind == kChAnalog ? 0 : kind == kChPulse ? 1 : 2, r->channel);
        return;
    }
    if (id == kShowWaveform) {
        r->show = r->show ? 0 : 1;
        changedDisplay(1);
        return;
    }
    if (id == kShowGauge) {
        if (!scaled)
            return;
        r->gauge = r->gauge ? 0 : 1;
        v_.DrawParts(kPartGauges, kPartGauges);
        if (v_.doc_)
            v_.doc_->UpdateToolDlgs(6);
        return;
    }
    if (id == kWaveformColor || id == kLogicColor) {
        if ((id == kWaveformColor) != scaled)
            return;
        ColorRef color = r->color;
        if (PickInto(color))
            SetChannelColor(color);
        return;
    }
    if (In(id, kPaletteFirst, kPaletteLast)) {
        SetChannelColor(ChannelColorPalette()[static_cast<std::size_t>(id - kPaletteFirst)]);
        return;
    }
    if (In(id, kGraphFirst, kGraphLast)) {
        const int graph = id - kGraphFirst;
        if (kind == kChLogic) {
            if (v_.GetLogicGraph(0, r->channel / 4) == graph)
                return;
            v_.SetLogicGraph(0, r->channel / 4, graph);
        } else {
            if (r->graph == graph)
                return;
            kind == kChAnalog ? v_.SetAnalogGraphAt(position, graph) : v_.SetPulseGraphAt(position, graph);
        }
        LayoutGraphs(v_, v_.state_.MappingInput());
        changedDisplay(1);
        return;
    }
    if (In(id, kLineWidthFirst, kLineWidthLast)) {
        if (!scaled)
            return;
        kind == kChAnalog ? v_.SetAnalogLineWidthAt(position, id - 33569)
                            : v_.SetPulseLineWidthAt(position, id - 33569);
        v_.DrawParts(kPartGraphs, kPartGraphs);
        return;
    }
    if (id == kTop) {
        if (kind == kChAnalog)
            v_.BringChannelToFrontAt(position, true);
        return;
    }
    if (In(id, kPosnFirst, kPosnLast) && kind == kChLogic) {
        int p = id - kPosnFirst;
        if (v_.state_.facts.CalcFormat())
            p = CWaveHeadInfo::GetStackedZeroPosition(static_cast<std::uint32_t>(v_.GetLogicPositionCount()),
                                                      static_cast<std::uint32_t>(p));
        const int unit = r->channel / 4;
        if (p == v_.GetLogicPosition(0, unit))
            return;
        v_.SetLogicPosition(0, unit, p);
        LayoutGraphs(v_, v_.state_.MappingInput());
        changedDisplay(1);
    }
}

void WaveViewCommands::SetChannelColor(ColorRef color)
{
    CChDispInfo* r = ContextRecord();
    if (!r)
        return;
    const int kind = v_.context_.channelKind;
    const auto position = static_cast<unsigned>(v_.context_.channelPosition);
    const Qt::KeyboardModifiers keys = v_.keyState ? v_.keyState() : QGuiApplication::queryKeyboardModifiers();
    if (kind == kChLogic && (keys & Qt::ControlModifier)) {
        // The whole unit takes the colour, even channels that have it already.
        for (const int p : v_.LogicUnitPositions(0, r->channel / 4))
            v_.SetLogicColorAtPanes(static_cast<unsigned>(p), color, true);
    } else {
        if (r->color == color)
            return;
        if (kind == kChAnalog)
            v_.SetAnalogColorAtPanes(position, color, true);
        else if (kind == kChPulse)
            v_.SetPulseColorAtPanes(position, color, true);
        else
            v_.SetLogicColorAtPanes(position, color, true);
    }
    v_.DrawParts(0x626, 0x426);
    v_.RefreshSiblingViews(6);
    if (v_.doc_)
        v_.doc_->UpdateToolDlgs(6);
}

}  // namespace quon
