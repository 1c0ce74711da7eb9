// The display commands of the time-axis view that its context menus, the main window's menus and keys
// and the frame's toolbar reach: each flips or sets one setting, redraws what it touches and saves the
// "Wave" section. OnViewCommand also takes the cursor, zoom and comment commands, so that every caller has
// one entry point.
#include "views/wave/wave_view_p.h"

#include "common/profile_values.h"
#include "platform/input_num_dlg.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "views/wave/caption_strip_pane.h"
#include "views/wave/core/wave_context_menu.h"
#include "views/common/core/wave_graph_mapping.h"
#include "views/common/core/wave_resize_tracker.h"
#include "views/wave/wave_child_frame.h"

#include <QGuiApplication>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace quon {

namespace {

// Both ends belong to the range. Callers go on to subtract the first id to get an index, so the
// ids between two ends must stay consecutive and in the order of the values they stand for.
bool In(int id, int first, int last) { return id >= first && id <= last; }

// The "&Resize..." commands and the band frame each arms.
struct ResizeCommand {
    int id;
    // Passed as it is to ResizeTrackerRect and ArmResizeTracker; kTrackerGauge is the one value
    // that Run and Update treat specially.
    int tracker;
};
constexpr ResizeCommand kResizeCommands[] = {{ID_LEGEND_RESIZE, kTrackerRemark},
                                             {ID_CH_MARKER_RESIZE, kTrackerChMarker},
                                             {ID_TIME_RESIZE, kTrackerTimeAxis},
                                             {ID_GAUGE_RESIZE, kTrackerGauge},
                                             {ID_TITLE_RESIZE, kTrackerTitle}};

}  // namespace

// Everything the command handlers need of the view's inner state.
class WaveViewCommands {
public:
    // Built on the spot for a single command, so it keeps nothing between commands. s_ refers to
    // the view's own settings, and a write through it takes effect at once, before anything is
    // drawn or saved.
    explicit WaveViewCommands(CWaveView& v) : v_(v), s_(v.d_->settings_) {}

    // True means that the id belongs to this view, not that something changed: a cancelled picker
    // or a command that does not suit the context channel also returns true. An id that matches
    // nothing here gets the answer of OnCommentCommand.
    bool Run(int id);
    // Fills in the enabled and checked state of a menu item with the same id arithmetic as Run. An
    // offset or base changed in one of the two must be changed in the other, or the check mark
    // lands on the wrong item.
    bool Update(int id, CWaveView::CommandState& ui) const;

private:
    void Saved() { v_.SaveViewSettings(); }
    // For switches that alter how much room a band needs, where drawing the old rectangles again
    // would not be enough. The layout comes first and the settings are saved after it.
    void Relayout()
    {
        v_.UpdateLayout(true, true);
        Saved();
    }
    // Draws and then saves, so it fits changes to the view's settings. The handlers that change
    // channel records call DrawParts directly and do not save the section from here.
    void Draw(unsigned parts, unsigned copy)
    {
        v_.DrawParts(parts, copy);
        Saved();
    }
    // A colour setting through the picker; false when cancelled.
    bool PickInto(ColorRef& color) { return v_.AskColor(color); }
    // On true the font has been written into the argument. Callers that must adjust the result
    // first pass a copy.
    bool PickFontInto(LogFont& font) { return v_.AskFont(font); }
    // Takes the flag by reference, so it also serves flags kept outside the settings, such as the
    // marker switches in markers_. The same mask is used for both arguments of Draw.
    void ToggleFlag(bool& flag, unsigned parts)
    {
        flag = !flag;
        Draw(parts, parts);
    }
    // Applies one change to the time cursor and the voltage cursor alike, so their style, line
    // type and width stay equal. ApplySettings must run before the drawing because the cursor pens
    // are made there.
    void SetCursorLines(void (*apply)(CursorLineSettings&, int), int value);
    // kinds is a bit mask: 1 analog, 2 pulse, 4 logic, so 7 covers them all. These are not the
    // kChAnalog, kChLogic and kChPulse values.
    void ShowAll(int kinds, bool show);
    // channel is a channel number, not a position in the record array. Any kind other than
    // kChAnalog is looked up among the logic records.
    void ToggleChannel(int kind, int channel);
    // Switches the channels of a logic unit together: if at least one is shown all are hidden,
    // otherwise all are shown. With the show flags 1, 0, 0, 1 the first call gives four zeros and
    // the next one four ones.
    void ToggleLogicUnit(int unit);
    void DivideGraph(int n);
    // n counts from 1 and is also the suffix of the profile keys, so scheme 2 reads "Bkg2",
    // "GridEmp2", "GridAux2" and "GridDot2".
    void ApplyScheme(int n);
    void ScrollHere();
    // Starting again while the timer runs only replaces the speed index.
    void StartAutoScroll(int speedIndex);
    void SetGaugeCount(int n);
    void AskGaugeCount();
    void RemoveEventMarker();
    // Channel menu: the context channel's record, or null when it is missing or past its kind's count.
    CChDispInfo* ContextRecord() const;
    // Acts on the channel stored in the view's context when the menu was opened. Returns without
    // any change when that record is gone or when the command does not apply to its kind.
    void ChannelCommand(int id);
    // Colours the context channel, or its whole logic unit while Ctrl is held, and then brings the
    // sibling views and the tool dialogs up to date.
    void SetChannelColor(ColorRef color);

    CWaveView& v_;
    WaveViewSettings& s_;
};

// Command ids of the view's display commands.
namespace {
// The position in this array is the bit number given to SetGridFlag and the index into gridFlags,
// so the order here must match the order of the flags.
constexpr int kGridIds[kGridFlagCount] = {ID_GRID_HORZ, ID_GRID_HORZ_AUX, ID_GRID_VERT, ID_GRID_VERT_AUX,
                                          ID_GRID_DETAIL_DOT};
// Channel menus.

constexpr int kChAnalog = 0;
// These are the values of context_.channelKind, with logic before pulse. The channel settings
// dialog counts pulse before logic, and ShowAll uses a bit mask, so the numbers must be converted
// between them.
constexpr int kChLogic = 1;
constexpr int kChPulse = 2;

// The commands that need a context channel. Update disables the whole set when ContextRecord finds
// none, and Run hands the set to ChannelCommand.
bool IsChannelCommand(int id)
{
    return id == ID_CHANNEL_CONTROL || id == ID_SHOW_WAVEFORM || id == ID_SHOW_GAUGE || id == ID_WAVEFORM_COLOR ||
           id == ID_COLOR_ETC || id == ID_TOP || In(id, ID_COLOR_SWATCH_FIRST, ID_COLOR_SWATCH_LAST) ||
           In(id, ID_TO_GRAPH_FIRST, ID_TO_GRAPH_LAST) || In(id, ID_LINE_WIDTH_1, ID_LINE_WIDTH_5) ||
           In(id, ID_POSITION_FIRST, ID_POSITION_LAST);
}

// The colour and font commands: the setting the picker edits and the parts drawn again after OK.
struct ColorCommand {
    int id;
    // A pointer to member lets one loop in Run serve every colour: the picker writes straight into
    // the setting that the row names.
    ColorRef WaveViewSettings::*color;
    unsigned parts;
    unsigned copy;
};
// The cursor colour is not in this table because it has to be written to two cursors, which Run
// does in a case of its own.
constexpr ColorCommand kColorCommands[] = {
    {ID_BKG_COLOR, &WaveViewSettings::waveBkgColor, 0x202, 0x202},
    {ID_GRID_EMP_COLOR, &WaveViewSettings::gridEmpLineColor, 0x202, 0x202},
    {ID_GRID_AUX_COLOR, &WaveViewSettings::gridAuxLineColor, 0x202, 0x202},
    {ID_GRID_DOT_COLOR, &WaveViewSettings::gridDotColor, 0x202, 0x202},
    {ID_CH_MARKER_TEXT_COLOR, &WaveViewSettings::chMarkerTextColor, kPartChMarkers, kPartChMarkers},
    {ID_TIME_TEXT_COLOR, &WaveViewSettings::timeTextColor, kPartTimeAxis, kPartTimeAxis},
    {ID_GAUGE_TEXT_COLOR, &WaveViewSettings::gageTextColor, kPartGauges, kPartGauges},
    {ID_GAUGE_LINE_COLOR, &WaveViewSettings::gageLineColor, kPartGauges, kPartGauges},
    {ID_CSR_RANGE_COLOR, &WaveViewSettings::csrRangeColor, kPartWaveStatus, kPartWaveStatus},
    {ID_SAVE_RANGE_COLOR, &WaveViewSettings::saveRangeColor, kPartWaveStatus, kPartWaveStatus},
};
struct FontCommand {
    int id;
    LogFont WaveViewSettings::*font;
    unsigned parts;
};
// Only fonts that need nothing but a redraw belong here. The CH marker font needs its metrics
// computed again and the vertical gauge font needs its escapement set, so both have their own case
// in Run.
constexpr FontCommand kFontCommands[] = {
    {ID_TIME_FONT, &WaveViewSettings::timeFont, kPartTimeAxis},
    {ID_GAUGE_FONT, &WaveViewSettings::gageFont, kPartGauges},
};
}  // namespace

// Built on the first call and kept for the life of the program. Update also searches it to decide
// whether an id it has no test for belongs to the view, so a command of the base must be listed
// here to get its state.
const std::vector<int>& CWaveView::ViewCommandIds()
{
    static const std::vector<int> ids = [] {
        std::vector<int> v = CursorZoomCommandIds();
        // Adds each id from first to last, both included.
        const auto range = [&v](int first, int last) {
            for (int id = first; id <= last; ++id)
                v.push_back(id);
        };
        for (int id : {ID_REFRESH, ID_CH_MARKER, ID_TIME_VALUE, ID_TIME_SCROLL_BAR, ID_SUB_CAPTION, ID_BKG_COLOR,
                       ID_GRID_EMP_COLOR, ID_GRID_AUX_COLOR, ID_GRID_DOT_COLOR, ID_CH_MARKER_ANALOG, ID_CH_MARKER_PULSE,
                       ID_CH_MARKER_LOGIC, ID_CH_MARKER_TEXT_COLOR, ID_CH_MARKER_FONT, ID_TRIG_MARKER, ID_SAVE_MARKER,
                       ID_EVENT_MARKER, ID_ZERO_MARKER, ID_JUMP_MARKER, ID_SEARCH_MARKER, ID_REMOVE_EVENT_MARKER,
                       ID_CSR_COLOR, ID_TIME_TEXT_COLOR, ID_TIME_FONT, ID_ENHANCED_DATE, ID_GAUGE_ZERO, ID_GAUGE_COUNTS,
                       ID_GAUGE_GROW, ID_GAUGE_SHRINK, ID_GAUGE_TEXT_COLOR, ID_GAUGE_LINE_COLOR, ID_GAUGE_FONT,
                       ID_GAUGE_VERT_FONT, ID_WAVE_STATUS, ID_CSR_RANGE_COLOR, ID_SAVE_RANGE_COLOR, ID_TITLE_PROPERTY,
                       ID_SCROLL_HERE, ID_AUTO_SCROLL_BACK, ID_AUTO_SCROLL_FORWARD, ID_COPY_FILE_NAME,
                       ID_COPY_FILE_PATH, ID_LEGEND, ID_VOLTAGE_TOOLTIP, ID_CHANNEL_CONTROL, ID_SHOW_WAVEFORM,
                       ID_SHOW_GAUGE, ID_WAVEFORM_COLOR, ID_COLOR_ETC, ID_TOP})
            v.push_back(id);
        for (int id : kGridIds)
            v.push_back(id);
        range(ID_SHOW_ALL_CH, ID_HIDE_LOGIC_CH);
        range(ID_DIVIDE_1, ID_DIVIDE_16);
        range(ID_ANALOG_TOGGLE_FIRST, ID_ANALOG_TOGGLE_LAST);
        range(ID_LOGIC_TOGGLE_FIRST, ID_LOGIC_TOGGLE_LAST);
        range(ID_UNIT_TOGGLE_FIRST, ID_UNIT_TOGGLE_LAST);
        range(ID_CH_MARKER_NUMBER, ID_CH_MARKER_COMMENT_NUMBER);
        range(ID_CSR_STYLE_NORMAL, ID_CSR_STYLE_CUSTOM);
        range(ID_CSR_LINE_DOT, ID_CSR_LINE_SOLID);
        range(ID_CSR_WIDTH_1, ID_CSR_WIDTH_3);
        range(ID_TIME_TYPE_NONE, ID_TIME_TYPE_MARKER);
        range(ID_TIME_NOTATION_DATE, ID_TIME_NOTATION_NUMBER);
        range(ID_GAUGE_TYPE_NONE, ID_GAUGE_TYPE_MULTIPLE);
        range(ID_GAUGE_INFO_CH_NUMBER, ID_GAUGE_INFO_DIV);
        range(ID_GAUGE_NUM_AUX_UNIT, ID_GAUGE_NUM_EXPONENT);
        range(ID_REMARK_COMMENT, ID_REMARK_SETTINGS);
        range(ID_GRID_LINE_DOT, ID_GRID_LINE_SOLID);
        range(ID_SCHEME_BLACK, ID_SCHEME_WHITE);
        range(ID_TEMP_MAG_X0_5, ID_TEMP_MAG_X2);
        range(ID_COLOR_SWATCH_FIRST, ID_COLOR_SWATCH_LAST);
        range(ID_TO_GRAPH_FIRST, ID_TO_GRAPH_LAST);
        range(ID_LINE_WIDTH_1, ID_LINE_WIDTH_5);
        range(ID_POSITION_FIRST, ID_POSITION_LAST);
        // The "&Resize..." items of the bands arm their resize frames.
        for (const ResizeCommand& r : kResizeCommands)
            v.push_back(r.id);
        // The title, graph-name, comment and legend commands of the base.
        for (int id : {ID_TITLE_COMMENT, ID_TITLE_EDIT, ID_TITLE_TRANSPARENT, ID_TITLE_BORDER, ID_TITLE_TEXT_COLOR,
                       ID_TITLE_BKG_COLOR, ID_TITLE_BORDER_COLOR1, ID_TITLE_BORDER_COLOR2, ID_TITLE_FONT,
                       ID_GRAPH_NAME, ID_GRAPH_NAME_TRANSPARENT, ID_GRAPH_NAME_BORDER,
                       ID_GRAPH_NAME_TEXT_COLOR, ID_GRAPH_NAME_BKG_COLOR, ID_GRAPH_NAME_BORDER_COLOR1,
                       ID_GRAPH_NAME_BORDER_COLOR2, ID_GRAPH_NAME_FONT, ID_COMMENT_FONT, ID_COMMENT_TEXT_COLOR,
                       ID_COMMENT_BKG_COLOR, ID_COMMENT_BORDER_COLOR1, ID_COMMENT_BORDER_COLOR2, ID_COMMENT_LINE_COLOR,
                       ID_COMMENT_BORDER, ID_COMMENT_MULTILINE, ID_COMMENT_TRANSPARENT, ID_COMMENT_PROPERTY,
                       ID_COMMENT_EDIT, ID_COMMENT_DELETE, ID_LEGEND_TEXT_COLOR, ID_LEGEND_FONT})
            v.push_back(id);
        range(ID_GRAPH_NAME_LEFT_TOP, ID_GRAPH_NAME_LOWER_CENTER);
        return v;
    }();
    return ids;
}

// Tells whether a command can carry a check mark at all, whatever its present state. Update uses
// it for the base's commands, to decide whether the checked state they report is passed on.
bool CWaveView::IsViewCheckedCommand(int id)
{
    if (IsCheckedCommand(id))
        return true;
    static const std::vector<int> checked = [] {
        std::vector<int> v = {ID_CH_MARKER, ID_TIME_VALUE, ID_TIME_SCROLL_BAR, ID_SUB_CAPTION, ID_CH_MARKER_ANALOG,
                              ID_CH_MARKER_PULSE, ID_CH_MARKER_LOGIC, ID_TRIG_MARKER, ID_SAVE_MARKER, ID_EVENT_MARKER,
                              ID_ZERO_MARKER, ID_JUMP_MARKER, ID_SEARCH_MARKER, ID_ENHANCED_DATE, ID_GAUGE_ZERO,
                              ID_WAVE_STATUS, ID_LEGEND, ID_VOLTAGE_TOOLTIP, ID_SHOW_WAVEFORM, ID_SHOW_GAUGE,
                              ID_TITLE_COMMENT, ID_TITLE_TRANSPARENT, ID_TITLE_BORDER, ID_GRAPH_NAME,
                              ID_GRAPH_NAME_TRANSPARENT, ID_GRAPH_NAME_BORDER, ID_COMMENT_BORDER, ID_COMMENT_MULTILINE,
                              ID_COMMENT_TRANSPARENT};
        for (int id : kGridIds)
            v.push_back(id);
        return v;
    }();
    return std::find(checked.begin(), checked.end(), id) != checked.end() || In(id, ID_DIVIDE_1, ID_DIVIDE_16) ||
           In(id, ID_CH_MARKER_NUMBER, ID_CH_MARKER_COMMENT_NUMBER) ||
           In(id, ID_CSR_STYLE_NORMAL, ID_CSR_STYLE_CUSTOM) || In(id, ID_CSR_LINE_DOT, ID_CSR_LINE_SOLID) ||
           In(id, ID_CSR_WIDTH_1, ID_CSR_WIDTH_3) || In(id, ID_TIME_TYPE_NONE, ID_TIME_TYPE_MARKER) ||
           In(id, ID_TIME_NOTATION_DATE, ID_TIME_NOTATION_NUMBER) ||
           In(id, ID_GAUGE_TYPE_NONE, ID_GAUGE_TYPE_MULTIPLE) || In(id, ID_GAUGE_INFO_CH_NUMBER, ID_GAUGE_INFO_DIV) ||
           In(id, ID_GAUGE_NUM_AUX_UNIT, ID_GAUGE_NUM_EXPONENT) || In(id, ID_REMARK_COMMENT, ID_REMARK_SETTINGS) ||
           In(id, ID_GRID_LINE_DOT, ID_GRID_LINE_SOLID) || In(id, ID_TO_GRAPH_FIRST, ID_TO_GRAPH_LAST) ||
           In(id, ID_LINE_WIDTH_1, ID_LINE_WIDTH_5) || In(id, ID_POSITION_FIRST, ID_POSITION_LAST) ||
           In(id, ID_GRAPH_NAME_LEFT_TOP, ID_GRAPH_NAME_LOWER_CENTER);
}

// The cursor and zoom commands get the id first; WaveViewCommands sees it only when they decline.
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
        if (id == ID_ZOOM_MODE && d_->scrollSync_ && d_->scrollSync_->IsSyncMode())
            state.enabled = false;
        return true;
    }
    // WaveViewCommands holds a non-const view because Run needs one. Update itself assigns to
    // nothing but the state it was given, which is what makes this cast acceptable in a const
    // method.
    return WaveViewCommands(const_cast<CWaveView&>(*this)).Update(id, state);
}

// ---------------------------------------------------------------------------------------------------------

bool WaveViewCommands::Run(int id)
{
    // The tables are tried before the switch, and the id ranges after it. Each branch returns, so
    // an id is handled once, by the first test that matches.
    for (const ResizeCommand& r : kResizeCommands)
        if (r.id == id) {
            // The gauge band has no frame of its own while no gauge is drawn.
            if (r.tracker == kTrackerGauge && s_.gauges[0].type == 0)
                return true;
            const QPoint at(v_.d_->context_.x, v_.d_->context_.y);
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
            // Unlike the colours, these fonts need no ApplySettings before the redraw.
            if (PickFontInto(s_.*f.font))
                Draw(f.parts, f.parts);
            return true;
        }
    switch (id) {
    case ID_REFRESH: v_.RefreshView(1); return true;
    case ID_CH_MARKER: s_.chMarker = !s_.chMarker; Relayout(); return true;
    case ID_TIME_VALUE: s_.time = !s_.time; Relayout(); return true;
    case ID_TIME_SCROLL_BAR: s_.showTimeScrollBar = !s_.showTimeScrollBar; Relayout(); return true;
    case ID_SUB_CAPTION:
        // The caption strip belongs to the frame and not to the view's own layout, so it is
        // switched there and no Relayout follows. Without a frame or a strip the setting is still
        // changed and saved.
        s_.showSubTitle = !s_.showSubTitle;
        if (CWaveChildFrame* frame = v_.ParentFrame())
            if (CCaptionStripPane* strip = frame->StripOf(&v_))
                strip->ShowCaptionStrip(s_.showSubTitle);
        Saved();
        return true;
    case ID_LEGEND: s_.remark = !s_.remark; Relayout(); return true;
    case ID_VOLTAGE_TOOLTIP: s_.enableWaveToolTip = !s_.enableWaveToolTip; Saved(); return true;
    case ID_COPY_FILE_NAME: CopyTextToClipboard(QString::fromStdString(v_.GetFileListText(false))); return true;
    case ID_COPY_FILE_PATH: CopyTextToClipboard(QString::fromStdString(v_.GetFileListText(true))); return true;
    case ID_CH_MARKER_ANALOG: ToggleFlag(s_.chMarkerAnalog, kPartChMarkers); return true;
    case ID_CH_MARKER_PULSE: ToggleFlag(s_.chMarkerPulse, kPartChMarkers); return true;
    case ID_CH_MARKER_LOGIC: ToggleFlag(s_.chMarkerLogic, kPartChMarkers); return true;
    case ID_CH_MARKER_FONT:
        if (PickFontInto(s_.chMarkerFont)) {
            // Must come before the drawing, as the sizes worked out from the old font would
            // otherwise be used with the new one.
            v_.CalcChMarkerMetrics();
            Draw(kPartChMarkers, kPartChMarkers);
        }
        return true;
    case ID_TRIG_MARKER: ToggleFlag(s_.trigMarker, kPartUpperMarkers); return true;
    case ID_SAVE_MARKER:
        s_.saveMarker = !s_.saveMarker;
        // Two separate bands depend on this flag. The first is drawn without saving and the Draw
        // at the end saves, so the section is written once for the whole command.
        v_.DrawParts(kPartWaveStatus, kPartWaveStatus);
        if (v_.d_->doc_) {
            v_.d_->doc_->UpdateSectionDisplays(0);
            v_.d_->doc_->UpdateSectionDisplays(1);
        }
        Draw(kPartUpperMarkers, kPartUpperMarkers);
        return true;
    case ID_EVENT_MARKER: ToggleFlag(s_.eventMark, kPartUpperMarkers); return true;
    // This flag and the jump marker's live in markers_, next to the marker data, and not in the
    // settings.
    case ID_ZERO_MARKER: ToggleFlag(v_.d_->markers_.referenceShown, kPartSideMarkers); return true;
    case ID_JUMP_MARKER: ToggleFlag(v_.d_->markers_.jumpShown, kPartUpperMarkers); return true;
    case ID_SEARCH_MARKER:
        v_.d_->state_.searchShown = !v_.d_->state_.searchShown;
        if (v_.d_->doc_)
            v_.d_->doc_->UpdateTimeCursorDisplays(2);
        Draw(kPartUpperMarkers, kPartUpperMarkers);
        return true;
    case ID_REMOVE_EVENT_MARKER: RemoveEventMarker(); return true;
    case ID_CSR_COLOR:
        // The picker edits the time cursor's colour, which is then copied so that both cursors
        // keep the same one. A cancel leaves both as they were.
        if (PickInto(s_.timeCursor.color)) {
            s_.voltCursor.color = s_.timeCursor.color;
            v_.ApplySettings();
            Draw(0x202, 0x2);
        }
        return true;
    case ID_ENHANCED_DATE: s_.timeMilliSec = !s_.timeMilliSec; Relayout(); return true;
    case ID_GAUGE_ZERO: ToggleFlag(s_.gageZeroPosY, kPartGauges); return true;
    case ID_GAUGE_COUNTS: AskGaugeCount(); return true;
    case ID_GAUGE_GROW:
    case ID_GAUGE_SHRINK:
        // The count is stepped only for gauge type 3, the same type for which Update enables the
        // count dialog. For the other types the command is accepted and does nothing.
        if (s_.gauges[0].type == 3) {
            const int n = s_.gauges[0].multiNum;
            SetGaugeCount(id == ID_GAUGE_GROW ? GrowGaugeCount(n) : ShrinkGaugeCount(n));
        }
        return true;
    case ID_GAUGE_VERT_FONT: {
        // The picker works on a copy, so the setting never holds a font without the rotation.
        LogFont font = s_.gageVertFont;
        if (PickFontInto(font)) {
            // Escapement is in tenths of a degree, so 900 turns the text by 90 degrees. It is set
            // after the pick so that the text stays vertical whatever the dialog returned.
            font.escapement = 900;
            s_.gageVertFont = font;
            Draw(kPartGauges, kPartGauges);
        }
        return true;
    }
    case ID_WAVE_STATUS: ToggleFlag(s_.waveStatus, kPartWaveStatus); return true;
    case ID_TITLE_EDIT: {
        // Without a document the editor opens with an empty text and the default length limit.
        const CWaveHeadInfo* header = v_.d_->doc_ ? &v_.d_->doc_->Header(0) : nullptr;
        v_.BeginTitleEdit(header ? DecodeText(header->GetTitle()) : QString(),
                          header ? header->GetTitleMaxLength() : kTitleEditDefaultLength);
        return true;
    }
    case ID_TITLE_PROPERTY: {
        // Edited as a local copy; the title is set only when the dialog is accepted, while the
        // settings are saved in either case.
        std::string title = v_.d_->doc_ ? v_.d_->doc_->Header(0).GetTitle() : std::string();
        const int limit = v_.d_->doc_ ? v_.d_->doc_->Header(0).GetTitleMaxLength() : kTitleEditDefaultLength;
        if (v_.EditTitleComment(&title, limit))
            v_.SetTitleComment(title, true, true);
        Saved();
        return true;
    }
    case ID_SCROLL_HERE: ScrollHere(); return true;
    case ID_AUTO_SCROLL_BACK:
    case ID_AUTO_SCROLL_FORWARD:
        // Direction and speed travel in one index: 4 for back, 9 for forward.
        if (v_.d_->scrollBar_.active)
            StartAutoScroll(id == ID_AUTO_SCROLL_BACK ? 4 : 9);
        return true;
    default: break;
    }
    if (In(id, ID_SHOW_ALL_CH, ID_HIDE_LOGIC_CH)) {
        // Pairs of show and hide: all kinds, analog, pulse, logic.
        static constexpr int kKinds[] = {7, 1, 2, 4};
        // The offset from the first id holds both answers: half of it picks the kind and its
        // parity picks show or hide. Offset 5 gives kKinds[2], which is 2 for pulse, and 5 % 2 =
        // 1, so the pulse channels are hidden.
        ShowAll(kKinds[(id - ID_SHOW_ALL_CH) / 2], (id - ID_SHOW_ALL_CH) % 2 == 0);
        return true;
    }
    if (In(id, ID_DIVIDE_1, ID_DIVIDE_16)) {
        // The ids start at offset 0 but graphs are counted from 1, so the fourth id, offset 3,
        // asks for 4 graphs.
        DivideGraph(id - ID_DIVIDE_1 + 1);
        return true;
    }
    for (int bit = 0; bit < kGridFlagCount; ++bit)
        if (id == kGridIds[bit]) {
            s_.SetGridFlag(bit, !s_.gridFlags[static_cast<std::size_t>(bit)]);
            Draw(0x202, 0x2);
            return true;
        }
    if (In(id, ID_ANALOG_TOGGLE_FIRST, ID_ANALOG_TOGGLE_LAST)) {
        ToggleChannel(kChAnalog, id - ID_ANALOG_TOGGLE_FIRST);
        return true;
    }
    if (In(id, ID_LOGIC_TOGGLE_FIRST, ID_LOGIC_TOGGLE_LAST)) {
        ToggleChannel(kChLogic, id - ID_LOGIC_TOGGLE_FIRST);
        return true;
    }
    if (In(id, ID_UNIT_TOGGLE_FIRST, ID_UNIT_TOGGLE_LAST)) {
        ToggleLogicUnit(id - ID_UNIT_TOGGLE_FIRST);
        return true;
    }
    if (In(id, ID_CH_MARKER_NUMBER, ID_CH_MARKER_COMMENT_NUMBER)) {
        s_.chMarkerType = id - ID_CH_MARKER_NUMBER;
        Draw(kPartChMarkers, kPartChMarkers);
        return true;
    }
    if (In(id, ID_CSR_STYLE_NORMAL, ID_CSR_STYLE_CUSTOM)) {
        // Choosing the style that is already set would only rebuild the pens and redraw for
        // nothing.
        if (s_.timeCursor.style != id - ID_CSR_STYLE_NORMAL)
            SetCursorLines([](CursorLineSettings& c, int value) { c.style = value; }, id - ID_CSR_STYLE_NORMAL);
        return true;
    }
    if (In(id, ID_CSR_LINE_DOT, ID_CSR_LINE_SOLID)) {
        // Line types and widths are stored from 1, hence the added 1: the first menu item has
        // offset 0 and stores 1. Update adds the same 1 when it compares.
        SetCursorLines([](CursorLineSettings& c, int value) { c.type = value; }, id - ID_CSR_LINE_DOT + 1);
        return true;
    }
    if (In(id, ID_CSR_WIDTH_1, ID_CSR_WIDTH_3)) {
        SetCursorLines([](CursorLineSettings& c, int value) { c.width = value; }, id - ID_CSR_WIDTH_1 + 1);
        return true;
    }
    if (In(id, ID_TIME_TYPE_NONE, ID_TIME_TYPE_MARKER)) {
        if (s_.timeType != id - ID_TIME_TYPE_NONE) {
            s_.timeType = id - ID_TIME_TYPE_NONE;
            // The margin is worked out again because the type of the axis text decides the room it
            // takes.
            v_.RecalcTimeAxisMargin(true);
            Saved();
        }
        return true;
    }
    if (In(id, ID_TIME_NOTATION_DATE, ID_TIME_NOTATION_NUMBER)) {
        if (s_.timeNotation != id - ID_TIME_NOTATION_DATE) {
            v_.SetTimeNotation(id - ID_TIME_NOTATION_DATE, true, true);
            if (v_.d_->doc_)
                v_.d_->doc_->UpdateToolDlgs(0);
            Saved();
        }
        return true;
    }
    if (In(id, ID_GAUGE_TYPE_NONE, ID_GAUGE_TYPE_MULTIPLE)) {
        v_.SetGaugeType(id - ID_GAUGE_TYPE_NONE, true);
        return true;
    }
    if (In(id, ID_GAUGE_INFO_CH_NUMBER, ID_GAUGE_INFO_DIV)) {
        // Each item owns one bit and the exclusive or flips that bit alone. With drawInfo at 5,
        // offset 2 gives the mask 4 and leaves 1; choosing it again gives 5.
        s_.gauges[0].drawInfo ^= 1 << (id - ID_GAUGE_INFO_CH_NUMBER);
        Draw(kPartGauges, kPartGauges);
        return true;
    }
    if (In(id, ID_GAUGE_NUM_AUX_UNIT, ID_GAUGE_NUM_EXPONENT)) {
        s_.gageNumStyle = id - ID_GAUGE_NUM_AUX_UNIT;
        Draw(kPartGauges, kPartGauges);
        return true;
    }
    if (In(id, ID_REMARK_COMMENT, ID_REMARK_SETTINGS)) {
        if (v_.GetRemarkType() != id - ID_REMARK_COMMENT) {
            v_.SetRemarkType(id - ID_REMARK_COMMENT, true, true);
            if (v_.d_->doc_)
                v_.d_->doc_->UpdateToolDlgs(0);
        }
        return true;
    }
    if (In(id, ID_GRID_LINE_DOT, ID_GRID_LINE_SOLID)) {
        // One menu choice governs the horizontal and the vertical auxiliary lines, which is why
        // Update needs to look at only one of the two fields.
        s_.gridAuxLineTypeH = s_.gridAuxLineTypeV = id - ID_GRID_LINE_DOT;
        Draw(0x202, 0x2);
        return true;
    }
    if (In(id, ID_SCHEME_BLACK, ID_SCHEME_WHITE)) {
        ApplyScheme(id - ID_SCHEME_BLACK + 1);
        return true;
    }
    if (In(id, ID_TEMP_MAG_X0_5, ID_TEMP_MAG_X2))
        return true;
    if (IsChannelCommand(id)) {
        ChannelCommand(id);
        return true;
    }
    // The base is asked last, and its answer decides whether the id counts as known.
    return v_.OnCommentCommand(id);
}

bool WaveViewCommands::Update(int id, CWaveView::CommandState& ui) const
{
    // Clears whatever the caller left in the state, so a branch that sets only the check mark
    // relies on the defaults for the rest.
    ui = {};
    // Sets checkable even when the item is off, so that it can be shown as an unchecked item and
    // not as a plain one.
    const auto check = [&ui](bool on) {
        ui.checkable = true;
        ui.checked = on;
    };
    const WaveViewState& st = v_.d_->state_;
    // Both ends of the displayed range count as inside: with 100 to 199 displayed, 199 is in and
    // 200 is not. Without samples nothing is inside, whatever the range fields hold.
    const auto inDisplay = [&st](std::int64_t p) {
        return st.SampleCount() > 0 && p >= st.displayFirst && p <= st.displayLast;
    };
    const int gaugeType = s_.gauges[0].type;
    // Colour, line type and width of the cursors can be chosen only in style 1; in the other
    // styles those items are disabled but still show the stored values.
    const bool custom = s_.timeCursor.style == 1;
    for (const ResizeCommand& r : kResizeCommands)
        if (r.id == id) {
            ui.enabled = r.tracker != kTrackerGauge || gaugeType != 0;
            return true;
        }
    switch (id) {
    case ID_CH_MARKER: check(s_.chMarker); return true;
    case ID_TIME_VALUE: check(s_.time); return true;
    case ID_TIME_SCROLL_BAR: check(s_.showTimeScrollBar); return true;
    case ID_SUB_CAPTION: check(s_.showSubTitle); return true;
    case ID_LEGEND: check(s_.remark); return true;
    case ID_VOLTAGE_TOOLTIP: check(s_.enableWaveToolTip); return true;
    case ID_CH_MARKER_ANALOG: check(s_.chMarkerAnalog); return true;
    case ID_CH_MARKER_PULSE: check(s_.chMarkerPulse); return true;
    case ID_CH_MARKER_LOGIC: check(s_.chMarkerLogic); return true;
    case ID_TRIG_MARKER:
        // One visible trigger, start or post, is enough. Going through an unsigned 32-bit value
        // before the 64-bit parameter means that a position cannot arrive there as a negative
        // number.
        ui.enabled = (st.facts.hasStartTrigger && inDisplay(static_cast<std::uint32_t>(st.facts.startTrigger))) ||
                     (st.facts.hasPostTrigger && inDisplay(static_cast<std::uint32_t>(st.facts.postTrigger)));
        check(s_.trigMarker);
        return true;
    case ID_SAVE_MARKER: check(s_.saveMarker); return true;
    case ID_EVENT_MARKER:
        // The item is disabled without event marks, but its check mark still shows the setting.
        ui.enabled = v_.d_->doc_ && v_.d_->doc_->Header(0).GetEventMarkCount() > 0;
        check(s_.eventMark);
        return true;
    case ID_ZERO_MARKER: check(v_.d_->markers_.referenceShown); return true;
    case ID_JUMP_MARKER: check(v_.d_->markers_.jumpShown); return true;
    case ID_SEARCH_MARKER:
        ui.enabled = inDisplay(st.searchPoint);
        check(st.searchShown);
        return true;
    case ID_CSR_COLOR: ui.enabled = custom; return true;
    case ID_ENHANCED_DATE: check(s_.timeMilliSec); return true;
    case ID_GAUGE_ZERO: check(s_.gageZeroPosY); return true;
    case ID_GAUGE_COUNTS: ui.enabled = gaugeType == 3; return true;
    case ID_WAVE_STATUS: check(s_.waveStatus); return true;
    // The same conditions on the bar that ScrollHere tests again before it jumps.
    case ID_SCROLL_HERE: ui.enabled = v_.d_->scrollBar_.active && v_.d_->timeBar_ && v_.d_->timeBar_->isVisible(); return true;
    case ID_AUTO_SCROLL_BACK:
    case ID_AUTO_SCROLL_FORWARD: ui.enabled = v_.d_->scrollBar_.active; return true;
    default: break;
    }
    for (int bit = 0; bit < kGridFlagCount; ++bit)
        if (id == kGridIds[bit]) {
            check(s_.gridFlags[static_cast<std::size_t>(bit)]);
            return true;
        }
    if (In(id, ID_DIVIDE_1, ID_DIVIDE_16)) {
        check(id - ID_DIVIDE_1 + 1 == st.graphCount);
        return true;
    }
    if (In(id, ID_CH_MARKER_NUMBER, ID_CH_MARKER_COMMENT_NUMBER)) {
        check(s_.chMarkerType == id - ID_CH_MARKER_NUMBER);
        return true;
    }
    if (In(id, ID_CSR_STYLE_NORMAL, ID_CSR_STYLE_CUSTOM)) {
        check(s_.timeCursor.style == id - ID_CSR_STYLE_NORMAL);
        return true;
    }
    if (In(id, ID_CSR_LINE_DOT, ID_CSR_LINE_SOLID)) {
        ui.enabled = custom;
        check(s_.timeCursor.type == id - ID_CSR_LINE_DOT + 1);
        return true;
    }
    if (In(id, ID_CSR_WIDTH_1, ID_CSR_WIDTH_3)) {
        ui.enabled = custom;
        check(s_.timeCursor.width == id - ID_CSR_WIDTH_1 + 1);
        return true;
    }
    if (In(id, ID_TIME_TYPE_NONE, ID_TIME_TYPE_MARKER)) {
        check(s_.timeType == id - ID_TIME_TYPE_NONE);
        return true;
    }
    if (In(id, ID_TIME_NOTATION_DATE, ID_TIME_NOTATION_NUMBER)) {
        // With external sampling the number notation is the only one left enabled.
        ui.enabled = !st.facts.externalSampling || id == ID_TIME_NOTATION_NUMBER;
        check(s_.timeNotation == id - ID_TIME_NOTATION_DATE);
        return true;
    }
    if (In(id, ID_GAUGE_TYPE_NONE, ID_GAUGE_TYPE_MULTIPLE)) {
        check(gaugeType == id - ID_GAUGE_TYPE_NONE);
        return true;
    }
    if (In(id, ID_GAUGE_INFO_CH_NUMBER, ID_GAUGE_INFO_DIV)) {
        // Nothing can be chosen while no gauge is drawn, and the last item of the range is also
        // disabled for gauge type 3.
        ui.enabled = gaugeType != 0 && !(id == ID_GAUGE_INFO_DIV && gaugeType == 3);
        // Reads the bit that Run flips: with drawInfo at 5, offsets 0 and 2 are checked and offset
        // 1 is not.
        check((s_.gauges[0].drawInfo >> (id - ID_GAUGE_INFO_CH_NUMBER)) & 1);
        return true;
    }
    if (In(id, ID_GAUGE_NUM_AUX_UNIT, ID_GAUGE_NUM_EXPONENT)) {
        check(s_.gageNumStyle == id - ID_GAUGE_NUM_AUX_UNIT);
        return true;
    }
    if (In(id, ID_REMARK_COMMENT, ID_REMARK_SETTINGS)) {
        check(v_.GetRemarkType() == id - ID_REMARK_COMMENT);
        return true;
    }
    if (In(id, ID_GRID_LINE_DOT, ID_GRID_LINE_SOLID)) {
        // Any line type other than 0 marks the item at offset 1, so exactly one of the two is
        // checked.
        check((s_.gridAuxLineTypeH != 0 ? 1 : 0) == id - ID_GRID_LINE_DOT);
        return true;
    }
    if (IsChannelCommand(id)) {
        const CChDispInfo* r = ContextRecord();
        const int kind = v_.d_->context_.channelKind;
        // Without a record the item is disabled, yet the result is still true because the id is
        // known.
        ui.enabled = r != nullptr;
        if (!r)
            return true;
        // Analog and pulse records carry the gauge, line width and waveform colour handled here.
        // For a logic channel those items are disabled and unchecked.
        const bool scaled = kind == kChAnalog || kind == kChPulse;
        if (id == ID_SHOW_WAVEFORM)
            check(r->show != 0);
        else if (id == ID_SHOW_GAUGE) {
            ui.enabled = scaled;
            check(scaled && r->gauge != 0);
        } else if (In(id, ID_TO_GRAPH_FIRST, ID_TO_GRAPH_LAST))
            check(id - ID_TO_GRAPH_FIRST == (kind == kChLogic ? v_.GetLogicGraph(0, r->channel / 4) : r->graph));
        else if (In(id, ID_LINE_WIDTH_1, ID_LINE_WIDTH_5)) {
            ui.enabled = scaled;
            check(scaled && r->lineWidth == id - ID_LINE_WIDTH_1 + 1);
        } else if (In(id, ID_POSITION_FIRST, ID_POSITION_LAST)) {
            // Only logic channels have a choice of positions, and it is held per unit of four
            // channels: channel 6 belongs to unit 6 / 4 = 1.
            ui.enabled = kind == kChLogic;
            check(ui.enabled && v_.GetLogicPosition(0, r->channel / 4) == id - ID_POSITION_FIRST);
        } else if (id == ID_TOP)
            ui.enabled = kind == kChAnalog;
        else if (id == ID_WAVEFORM_COLOR)
            ui.enabled = scaled;
        else if (id == ID_COLOR_ETC)
            ui.enabled = kind == kChLogic;
        return true;
    }
    if (std::find(CWaveView::ViewCommandIds().begin(), CWaveView::ViewCommandIds().end(), id) ==
        CWaveView::ViewCommandIds().end())
        return false;
    // The base's commands tell their own state; the rest are always enabled.
    const CommandState base = v_.CommentCommandState(id);
    ui.enabled = base.enabled;
    if (CWaveView::IsViewCheckedCommand(id) || In(id, ID_GRAPH_NAME_LEFT_TOP, ID_GRAPH_NAME_LOWER_CENTER))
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
    // Changes a record only if its flag differs, and notes that something changed. Analog and
    // logic channels that were not recorded are passed over; pulse channels are switched without
    // that test.
    const auto apply = [&](CChDispInfo& r, bool needsRecorded) {
        if ((needsRecorded && !r.recorded) || r.show == value)
            return;
        r.show = value;
        changed = true;
    };
    // Each count is limited to the size of its array, so a larger count in the group cannot lead
    // the loop past the end.
    if (kinds & 1)
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(g.analogCount, kMaxAnalogRecords); ++i)
            apply(g.analog[i], true);
    if (kinds & 2)
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(g.pulseCount, kMaxPulseRecords); ++i)
            apply(g.pulse[i], false);
    if (kinds & 4)
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(g.logicCount, kMaxLogicRecords); ++i)
            apply(g.logic[i], true);
    // Showing what is already shown costs no redraw and no update of the dialogs.
    if (!changed)
        return;
    v_.DrawParts(0x626, 0x426);
    if (v_.d_->doc_)
        v_.d_->doc_->UpdateToolDlgs(1);
}

void WaveViewCommands::ToggleChannel(int kind, int channel)
{
    // Turns the channel number into a position in the record array; a negative result means that
    // the group has no such channel, and nothing happens.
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
    if (v_.d_->doc_)
        v_.d_->doc_->UpdateToolDlgs(1);
}

void WaveViewCommands::ToggleLogicUnit(int unit)
{
    const std::vector<int> positions = v_.LogicUnitPositions(0, unit);
    // A unit without records in the group is ignored.
    if (positions.empty())
        return;
    WaveGroup& g = v_.CurrentGroup();
    // The state of the whole unit is settled before any flag is written. Deciding inside the
    // second loop would let the first change affect the channels after it.
    bool anyShown = false;
    for (int p : positions)
        anyShown = anyShown || g.logic[static_cast<std::size_t>(p)].show;
    for (int p : positions)
        g.logic[static_cast<std::size_t>(p)].show = anyShown ? 0 : 1;
    v_.DrawParts(0x606, 0x406);
    if (v_.d_->doc_)
        v_.d_->doc_->UpdateToolDlgs(1);
}

void WaveViewCommands::DivideGraph(int n)
{
    // The limits are tested before the cast to unsigned below, and the present count is refused to
    // avoid needless work.
    if (n < 1 || n > kGraphCountLimit || n == v_.d_->state_.graphCount)
        return;
    v_.SetGraphCount(static_cast<unsigned>(n), true);
}

void WaveViewCommands::ApplyScheme(int n)
{
    // Only read: the scheme's colours go into the view, the "Scheme" section stays as the user left it.
    const ColorScheme d = DefaultColorScheme(n);
    // The scheme's built-in colour is the fallback, and it is used directly when the view has no
    // profile.
    const auto read = [this, n](const char* key, ColorRef fallback) {
        return v_.d_->profile_ ? GetProfileColor(*v_.d_->profile_, "Scheme", key + std::to_string(n), fallback) : fallback;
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
    QScrollBar* bar = v_.d_->timeBar_;
    // Runs only if the menu was opened on the scroll bar, since the x position of the context is
    // taken as a point on that bar.
    if (v_.d_->context_.part != kHitScrollBar || !v_.d_->scrollBar_.active || !bar || !bar->isVisible())
        return;
    const QRect r = bar->geometry();
    const int arrow = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    const WaveViewState& st = v_.d_->state_;
    // The right end is left plus width, one past the last pixel, because QRect::right() is one
    // less: a bar at 10 with width 200 spans 10 to 210 here. The arrow length is passed along with
    // the two ends and the displayed range.
    v_.JumpTo(ScrollHereSample(v_.d_->context_.x, r.left(), r.left() + r.width(), arrow, st.displayFirst, st.displayLast),
              0);
}

void WaveViewCommands::StartAutoScroll(int speedIndex)
{
    v_.d_->autoScroll_ = 1;
    v_.d_->autoScrollSpeed_ = speedIndex;
    // One timer is enough: it is started only when none is running, with a period of 100 ms.
    if (!v_.d_->autoScrollTimer_)
        v_.d_->autoScrollTimer_ = v_.startTimer(100);
}

void WaveViewCommands::SetGaugeCount(int n)
{
    if (n == s_.gauges[0].multiNum)
        return;
    s_.gauges[0].multiNum = n;
    // The number of gauges changes the width of their band, so the width has to be worked out
    // again and a plain redraw would not do.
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
    dlg.SetMessageSink(v_.d_->messages_);
    // When runDialog is set it takes the place of the modal exec, and its result counts as the
    // answer.
    const bool ok = v_.runDialog ? v_.runDialog(dlg) : dlg.exec() == QDialog::Accepted;
    // The value is tested against the limits once more, so one outside 2 to 16 is dropped even if
    // the dialog was accepted.
    if (ok && dlg.value >= dlg.minimum && dlg.value <= dlg.maximum)
        SetGaugeCount(dlg.value);
}

void WaveViewCommands::RemoveEventMarker()
{
    const int position = v_.d_->context_.eventMark;
    // The position was stored when the menu was opened, so it is checked against the present
    // number of marks before it is used.
    if (!v_.d_->doc_ || position < 0 || position >= v_.d_->doc_->Header(0).GetEventMarkCount())
        return;
    v_.d_->doc_->Header(0).RemoveEventMark(position, true);
    // After the removal the stored position would name another mark or none. With -1 a repeated
    // command finds nothing to remove.
    v_.d_->context_.eventMark = -1;
    v_.ReloadEventMarkers(false, -1, true, true, true);
}

CChDispInfo* WaveViewCommands::ContextRecord() const
{
    WaveGroup& g = v_.CurrentGroup();
    const int p = v_.d_->context_.channelPosition;
    if (p < 0)
        return nullptr;
    // Limits the position by the count of the group and by the size of the array. If the count
    // said 10 for an array of 8, position 9 would still give null.
    const auto at = [p](auto& records, std::uint32_t count) -> CChDispInfo* {
        return static_cast<std::uint32_t>(p) < std::min<std::uint32_t>(count, static_cast<std::uint32_t>(records.size()))
                   ? &records[static_cast<std::size_t>(p)]
                   : nullptr;
    };
    switch (v_.d_->context_.channelKind) {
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
    const int kind = v_.d_->context_.channelKind;
    const auto position = static_cast<unsigned>(v_.d_->context_.channelPosition);
    const bool scaled = kind == kChAnalog || kind == kChPulse;
    // For changes that show in the graphs and in the bands around them; the hint is handed on to
    // the tool dialogs.
    const auto changedDisplay = [this](int hint) {
        v_.DrawParts(0x626, 0x426);
        if (v_.d_->doc_)
            v_.d_->doc_->UpdateToolDlgs(hint);
    };
    if (id == ID_CHANNEL_CONTROL) {
        // The dialog numbers the kinds as analog 0, pulse 1, logic 2, so logic and pulse change
        // places against channelKind.
        if (v_.d_->viewHost_)
            v_.d_->viewHost_->ShowChSetDlg(kind == kChAnalog ? 0 : kind == kChPulse ? 1 : 2, r->channel);
        return;
    }
    if (id == ID_SHOW_WAVEFORM) {
        r->show = r->show ? 0 : 1;
        changedDisplay(1);
        return;
    }
    if (id == ID_SHOW_GAUGE) {
        if (!scaled)
            return;
        r->gauge = r->gauge ? 0 : 1;
        // The gauge flag does not affect the curves, so only the gauges are drawn again.
        v_.DrawParts(kPartGauges, kPartGauges);
        if (v_.d_->doc_)
            v_.d_->doc_->UpdateToolDlgs(6);
        return;
    }
    if (id == ID_WAVEFORM_COLOR || id == ID_COLOR_ETC) {
        // Each of the two ids serves one family: the waveform colour analog and pulse, the other
        // one logic. For a logic channel the waveform colour gives true != false and is refused.
        if ((id == ID_WAVEFORM_COLOR) != scaled)
            return;
        // A copy is edited because SetChannelColor compares the new colour with the one in the
        // record and does nothing if they are equal.
        ColorRef color = r->color;
        if (PickInto(color))
            SetChannelColor(color);
        return;
    }
    if (In(id, ID_COLOR_SWATCH_FIRST, ID_COLOR_SWATCH_LAST)) {
        // The swatch ids index the palette directly, so the palette needs an entry for each id of
        // the range.
        SetChannelColor(ChannelColorPalette()[static_cast<std::size_t>(id - ID_COLOR_SWATCH_FIRST)]);
        return;
    }
    if (In(id, ID_TO_GRAPH_FIRST, ID_TO_GRAPH_LAST)) {
        const int graph = id - ID_TO_GRAPH_FIRST;
        if (kind == kChLogic) {
            // A logic channel moves with its whole unit, so the graph of the unit is compared and
            // set, not that of the record.
            if (v_.GetLogicGraph(0, r->channel / 4) == graph)
                return;
            v_.SetLogicGraph(0, r->channel / 4, graph);
        } else {
            if (r->graph == graph)
                return;
            kind == kChAnalog ? v_.SetAnalogGraphAt(position, graph) : v_.SetPulseGraphAt(position, graph);
        }
        // The graphs must be laid out with the new assignment before they are drawn.
        LayoutGraphs(v_, v_.d_->state_.MappingInput());
        changedDisplay(1);
        return;
    }
    if (In(id, ID_LINE_WIDTH_1, ID_LINE_WIDTH_5)) {
        if (!scaled)
            return;
        kind == kChAnalog ? v_.SetAnalogLineWidthAt(position, id - ID_LINE_WIDTH_1 + 1)
                            : v_.SetPulseLineWidthAt(position, id - ID_LINE_WIDTH_1 + 1);
        v_.DrawParts(kPartGraphs, kPartGraphs);
        return;
    }
    if (id == ID_TOP) {
        if (kind == kChAnalog)
            v_.BringChannelToFrontAt(position, true);
        return;
    }
    if (In(id, ID_POSITION_FIRST, ID_POSITION_LAST) && kind == kChLogic) {
        int p = id - ID_POSITION_FIRST;
        // For this format the menu index is first converted to a stacked position, which depends
        // on how many positions there are. The comparison below must use the converted value,
        // since that is what gets stored.
        if (v_.d_->state_.facts.CalcFormat())
            p = CWaveHeadInfo::GetStackedZeroPosition(static_cast<std::uint32_t>(v_.GetLogicPositionCount()),
                                                      static_cast<std::uint32_t>(p));
        const int unit = r->channel / 4;
        if (p == v_.GetLogicPosition(0, unit))
            return;
        v_.SetLogicPosition(0, unit, p);
        LayoutGraphs(v_, v_.d_->state_.MappingInput());
        changedDisplay(1);
    }
}

void WaveViewCommands::SetChannelColor(ColorRef color)
{
    CChDispInfo* r = ContextRecord();
    if (!r)
        return;
    const int kind = v_.d_->context_.channelKind;
    const auto position = static_cast<unsigned>(v_.d_->context_.channelPosition);
    // Asks for the present state of the keys and not the one at the last event, which matters
    // after a modal colour dialog. keyState takes its place when it is set.
    const Qt::KeyboardModifiers keys = v_.keyState ? v_.keyState() : QGuiApplication::queryKeyboardModifiers();
    if (kind == kChLogic && (keys & Qt::ControlModifier)) {
        // The whole unit takes the colour, even channels that have it already.
        for (const int p : v_.LogicUnitPositions(0, r->channel / 4))
            v_.SetLogicColorAtPanes(static_cast<unsigned>(p), color, true);
    } else {
        // Picking the colour the channel already has ends here, without a redraw or a refresh of
        // the other views.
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
    // Comes after the colour is set, so the siblings and the dialogs pick up the new one.
    v_.RefreshSiblingViews(6);
    if (v_.d_->doc_)
        v_.d_->doc_->UpdateToolDlgs(6);
}

}  // namespace quon
