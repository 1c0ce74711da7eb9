// The XY view's commands, from its window's menus and keys and from its context menus: operation and
// cursor modes, cursor looks, markers, divide layout, grid, colours and schemes, gauges, remark, title,
// the pair commands, pen change, refresh, file names, capture and printing.
#include "views/xy/xy_view.h"

#include "common/color_menu_colors.h"
#include "common/message_sink.h"
#include "common/profile.h"
#include "common/profile_values.h"
#include "document/quon_doc.h"
#include "document/tool_dlg_services.h"
#include "platform/input_num_dlg.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "ports/capture_services.h"
#include "ports/tool_dlg_opener.h"
#include "print/core/prt_graph.h"
#include "print/core/prt_graph_core.h"
#include "print/detail_print_run.h"
#include "print/print_job_output.h"
#include "print/print_preview_wnd.h"
#include "print/wave_print_dlg.h"
#include "views/common/core/wave_gestures.h"
#include "views/xy/xy_child_frame.h"

#include <QLineEdit>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <filesystem>

namespace quon {
namespace {
// The distance from ID_DIVIDE_1 encodes the layout: rows are offset / 4 + 1 and columns offset % 4
// + 1. An offset of 5 gives 5 / 4 + 1 = 2 rows and 5 % 4 + 1 = 2 columns, so the ids must keep
// their spacing of four per row.
constexpr int kLayouts[] = {ID_DIVIDE_1, ID_DIVIDE_2, ID_DIVIDE_5, ID_DIVIDE_6};
// A command's position here is its bit number in settings_.gridType, for the check mark as well as
// for the toggle. Reordering the entries would make each command flip another grid flag.
constexpr int kGridCommands[] = {ID_GRID_HORZ, ID_GRID_HORZ_AUX, ID_GRID_VERT, ID_GRID_VERT_AUX, ID_GRID_DETAIL_DOT};

// What a change of cursor mode touches; the caller adds the graphs.
constexpr unsigned kCursorParts = kXyPartUpperMarkers | kXyPartSideMarkers | kXyPartCursorLines;
// What a change to the pairs' visibility or colour can alter. The marker bands and the title do
// not depend on it and keep their picture.
constexpr unsigned kPairParts = kXyPartGraphs | kXyPartXGauges | kXyPartYGauges | kXyPartCursorLines | kXyPartRemark;

// Both ends count as inside, so a pair of bounds works as a command group only while the ids
// between them are consecutive and belong together.
bool In(int id, int first, int last) { return id >= first && id <= last; }

// Gives 0, the text comment kind, for ID_MODE_COMMENT but also for ids that have nothing to do
// with comments. Callers therefore test for one of the three comment mode commands first.
int CommentKindOfCommand(int id)
{
    return id == ID_MODE_ARROW_COMMENT ? kCommentModeArrow : id == ID_MODE_PLAIN_COMMENT ? kCommentModeOther : 0;
}

// The list decides whether an id belongs to this view: an id that is neither listed nor handled by
// a branch of OnUpdateXyCommand is passed to the comment commands. A new command needs an entry
// here, a branch in OnXyCommand and, if it has no check mark, an entry in IsXyCheckedCommand.
std::vector<int> MakeCommandIds()
{
    std::vector<int> ids = {ID_MODE_CURSOR_A, ID_MODE_CURSOR_B, ID_MODE_COMMENT, ID_MODE_ARROW_COMMENT,
                            ID_MODE_PLAIN_COMMENT, ID_X_GAUGE_RESIZE, ID_Y_GAUGE_RESIZE, ID_TITLE_RESIZE,
                            ID_LEGEND_RESIZE, ID_XY_VOLT_CURSORS, ID_XY_TRACE_CURSORS, ID_XY_HIDE_CURSORS,
                            ID_CSR_STYLE_NORMAL, ID_CSR_STYLE_CUSTOM, ID_CSR_LINE_DOT, ID_CSR_LINE_SOLID, ID_CSR_COLOR,
                            ID_ZERO_MARKER, ID_JUMP_MARKER, ID_SEARCH_MARKER, ID_GRID_LINE_DOT, ID_GRID_LINE_SOLID,
                            ID_BKG_COLOR, ID_GRID_EMP_COLOR, ID_GRID_AUX_COLOR, ID_GRID_DOT_COLOR, ID_SCHEME_BLACK,
                            ID_SCHEME_WHITE, ID_XY_ALL_DOT, ID_XY_ALL_LINE, ID_SHOW_ALL_CH, ID_HIDE_ALL_CH,
                            ID_X_GAUGE_COUNTS, ID_Y_GAUGE_COUNTS, ID_Y_GAUGE_DUAL, ID_GAUGE_ZERO, ID_GAUGE_GROW,
                            ID_GAUGE_SHRINK, ID_GAUGE_TEXT_COLOR, ID_GAUGE_FONT, ID_GAUGE_VERT_FONT, ID_TITLE_EDIT,
                            ID_TITLE_PROPERTY, ID_CHANNEL_CONTROL, ID_SHOW_WAVEFORM, ID_PAIR_X_GAUGE, ID_PAIR_Y_GAUGE,
                            ID_WAVEFORM_COLOR, ID_COLOR_ETC, ID_TOP, ID_PEN_CHANGE, ID_REFRESH, ID_COPY_FILE_NAME,
                            ID_COPY_FILE_PATH};
    // Adds both ends and everything between them, so the two constants of each call must enclose
    // one unbroken run of ids.
    const auto range = [&ids](int first, int last) {
        for (int id = first; id <= last; ++id)
            ids.push_back(id);
    };
    range(ID_XY_X_CURSOR_A, ID_XY_Y_CURSOR_B);
    range(ID_CSR_WIDTH_1, ID_CSR_WIDTH_3);
    range(ID_REMARK_COMMENT, ID_REMARK_SETTINGS);
    range(ID_X_GAUGE_NONE, ID_X_GAUGE_MULTIPLE);
    range(ID_Y_GAUGE_NONE, ID_Y_GAUGE_MULTIPLE);
    range(ID_GAUGE_NUM_AUX_UNIT, ID_GAUGE_NUM_EXPONENT);
    range(ID_GAUGE_INFO_CH_NUMBER, ID_GAUGE_INFO_DIV);
    range(ID_COLOR_SWATCH_FIRST, ID_COLOR_SWATCH_LAST);
    range(ID_TO_GRAPH_FIRST, ID_TO_GRAPH_LAST);
    range(ID_LINE_WIDTH_1, ID_LINE_WIDTH_5);
    range(ID_PAIR_STYLE_DOT, ID_PAIR_STYLE_MARKER_8);
    ids.insert(ids.end(), std::begin(kLayouts), std::end(kLayouts));
    ids.insert(ids.end(), std::begin(kGridCommands), std::end(kGridCommands));
    return ids;
}

}  // namespace

// The list is built at the first call and kept for the rest of the program, so the returned
// reference stays valid and lookups do not build it again.
const std::vector<int>& CXyView::XyCommandIds()
{
    static const std::vector<int> ids = MakeCommandIds();
    return ids;
}

// Tells whether a command can carry a check mark, not whether it is checked now. Ids outside the
// list are left to the comment commands. Listed ids count as checkable unless they are named as
// exceptions, so a new plain action has to be added to the exceptions too.
bool CXyView::IsXyCheckedCommand(int id)
{
    if (std::find(XyCommandIds().begin(), XyCommandIds().end(), id) == XyCommandIds().end())
        return IsCommentCommandChecked(id);
    // The range from ID_COLOR_SWATCH_FIRST to ID_COLOR_ETC takes in the swatches and the free
    // colour choice together, which relies on ID_COLOR_ETC following the swatches.
    const bool unchecked = id == ID_CSR_COLOR || id == ID_BKG_COLOR || id == ID_GRID_EMP_COLOR ||
                           id == ID_GRID_AUX_COLOR || id == ID_GRID_DOT_COLOR || id == ID_SCHEME_BLACK ||
                           id == ID_SCHEME_WHITE || id == ID_SHOW_ALL_CH || id == ID_HIDE_ALL_CH ||
                           id == ID_X_GAUGE_RESIZE || id == ID_Y_GAUGE_RESIZE || id == ID_TITLE_RESIZE ||
                           id == ID_LEGEND_RESIZE || id == ID_X_GAUGE_COUNTS || id == ID_Y_GAUGE_COUNTS ||
                           id == ID_GAUGE_GROW || id == ID_GAUGE_SHRINK || id == ID_GAUGE_TEXT_COLOR ||
                           id == ID_GAUGE_FONT || id == ID_GAUGE_VERT_FONT || id == ID_TITLE_EDIT ||
                           id == ID_TITLE_PROPERTY || id == ID_CHANNEL_CONTROL || id == ID_WAVEFORM_COLOR ||
                           In(id, ID_COLOR_SWATCH_FIRST, ID_COLOR_ETC) || id == ID_TOP || id == ID_REFRESH ||
                           id == ID_COPY_FILE_NAME || id == ID_COPY_FILE_PATH;
    return !unchecked;
}

// The target is set apart from the command that uses it, so the pair is checked against the
// current pair count at the time of use. With four pairs, 0 to 3 pass and -1 or 4 fail.
bool CXyView::PairTargetValid() const { return menuKind_ == 3 && menuPair_ >= 0 && menuPair_ < GetPairCount(); }

// Scheme 1 is a black background with white lines; any other number falls back to white with black
// lines. The number also ends the profile keys, so scheme 2 reads "Bkg2", "GridEmp2", "GridAux2"
// and "GridDot2".
void CXyView::ApplyColorScheme(int scheme)
{
    const bool black = scheme == 1;
    const ColorRef back = black ? kBlack : kWhite, line = black ? kWhite : kBlack;
    const std::string n = std::to_string(scheme);
    // Lets the profile's "Scheme" section override the built-in colours. Without a profile the
    // built-in colour is taken directly, so a scheme also works before LoadSettings was called.
    const auto read = [this](const std::string& key, ColorRef def) {
        return profile_ ? GetProfileColor(*profile_, "Scheme", key, def) : def;
    };
    settings_.waveBkgColor = read("Bkg" + n, back);
    settings_.gridEmpLineColor = read("GridEmp" + n, line);
    settings_.gridAuxLineColor = read("GridAux" + n, line);
    settings_.gridDotColor = read("GridDot" + n, line);
    // The pens are brought up to the new colours before the redraw, which would otherwise still
    // use the old ones. Colours move nothing, so the layout is not computed again.
    ApplyPens();
    UpdateLayout(false, true);
}

// Asks for the number of values on a Multiple gauge, for Y when `y` is true, else for X.
// Cancelling, a number outside 2 to 16 or the present number leaves the gauge alone and saves a
// relayout.
void CXyView::OnGaugeCounts(bool y)
{
    CInputNumDlg dlg(this);
    dlg.caption = QStringLiteral("Gauge Counts.");
    dlg.minimum = 2;
    dlg.maximum = 16;
    dlg.value = GetGaugeMultiNum(y);
    dlg.SetMessageSink(messages_);
    // runDialog, when set, stands in for the modal loop and may hand back a value the dialog
    // itself never checked. That is why the limits are tested again below.
    const bool ok = runDialog ? runDialog(dlg) : dlg.exec() == QDialog::Accepted;
    if (ok && dlg.value >= dlg.minimum && dlg.value <= dlg.maximum && dlg.value != GetGaugeMultiNum(y))
        SetGaugeMultiNum(y, dlg.value, true);
}

// Fills `s` for the menus and also decides for OnXyCommand whether a command may run. Each path
// returns true, so callers have to read the answer from s.enabled and s.checked, not from the
// result.
bool CXyView::OnUpdateXyCommand(int id, CommandState& s) const
{
    // Clears what a reused state object may still hold. Many branches set just one of the two
    // fields and rely on the default of the other.
    s = {};
    const int mode = GetCursorMode();
    const auto& gx = settings_.gauges[kXyGaugeX];
    const auto& gy = settings_.gauges[kXyGaugeY];
    if (id == ID_MODE_CURSOR_A || id == ID_MODE_CURSOR_B) {
        // Cursor operations exist in volt mode only. Operation modes 0 and 1 stand for cursors A
        // and B, so the id's offset can be compared with the mode directly.
        s.enabled = mode == kXyModeVolt;
        s.checked = s.enabled && state_.operationMode == id - ID_MODE_CURSOR_A;
    } else if (id == ID_MODE_COMMENT || id == ID_MODE_ARROW_COMMENT || id == ID_MODE_PLAIN_COMMENT) {
        s.checked = state_.operationMode == kXyOperationComment && commentKind_ == CommentKindOfCommand(id);
    } else if (id == ID_X_GAUGE_RESIZE || id == ID_Y_GAUGE_RESIZE) {
        s.enabled = (id == ID_Y_GAUGE_RESIZE ? gy : gx).type != kXyGaugeNone;
    } else if (id == ID_TITLE_RESIZE) {
        s.enabled = settings_.title;
    } else if (id == ID_LEGEND_RESIZE) {
        s.enabled = settings_.remark;
    } else if (id == ID_XY_VOLT_CURSORS || id == ID_XY_TRACE_CURSORS || id == ID_XY_HIDE_CURSORS) {
        s.checked = mode == (id == ID_XY_VOLT_CURSORS ? 0 : id == ID_XY_TRACE_CURSORS ? 1 : 2);
    } else if (In(id, ID_XY_X_CURSOR_A, ID_XY_Y_CURSOR_B)) {
        s.enabled = mode != kXyModeHidden;
        // The four ids run through the cursors of the X axis, then those of the Y axis: offset / 2
        // is the axis and offset & 1 the cursor. Offset 2 gives axis 1, cursor 0, which is cursor
        // A of Y.
        s.checked = s.enabled && IsCursorShown((id - ID_XY_X_CURSOR_A) / 2, (id - ID_XY_X_CURSOR_A) & 1);
    } else if (id == ID_CSR_STYLE_NORMAL || id == ID_CSR_STYLE_CUSTOM) {
        // The first cursor answers for both, because OnXyCommand writes style, type, width and
        // colour to both cursors alike.
        s.checked = settings_.cursor[0].style == id - ID_CSR_STYLE_NORMAL;
    } else if (id == ID_CSR_LINE_DOT || id == ID_CSR_LINE_SOLID) {
        // Line type and width can be chosen in the custom style (1) only. Their stored numbers
        // start at 1, hence the + 1 on the id offsets.
        s.enabled = settings_.cursor[0].style == 1;
        s.checked = settings_.cursor[0].type == id - ID_CSR_LINE_DOT + 1;
    } else if (In(id, ID_CSR_WIDTH_1, ID_CSR_WIDTH_3)) {
        s.enabled = settings_.cursor[0].style == 1;
        s.checked = settings_.cursor[0].width == id - ID_CSR_WIDTH_1 + 1;
    } else if (id == ID_ZERO_MARKER) {
        s.checked = state_.zeroMarker;
    } else if (id == ID_JUMP_MARKER) {
        s.checked = state_.jumpMarker;
    } else if (id == ID_SEARCH_MARKER) {
        s.checked = state_.searchMarker;
    } else if (std::find(std::begin(kLayouts), std::end(kLayouts), id) != std::end(kLayouts)) {
        s.checked = state_.rows == (id - ID_DIVIDE_1) / 4 + 1 && state_.columns == (id - ID_DIVIDE_1) % 4 + 1;
    } else if (const auto* g = std::find(std::begin(kGridCommands), std::end(kGridCommands), id); g != std::end(kGridCommands)) {
        // Tests the bit given by the command's place in kGridCommands; the fourth entry, index 3,
        // tests mask 8.
        s.checked = settings_.gridType & (1 << (g - std::begin(kGridCommands)));
    } else if (id == ID_GRID_LINE_DOT || id == ID_GRID_LINE_SOLID) {
        // The horizontal type answers for both directions, and any value other than 0 counts as
        // solid.
        s.checked = (settings_.gridAuxLineTypeH != 0) == (id == ID_GRID_LINE_SOLID);
    } else if (id == ID_XY_ALL_DOT || id == ID_XY_ALL_LINE) {
        // Compares the remembered all-pairs style and does not look at the styles of the single
        // pairs.
        s.checked = state_.allPairsStyle == id - ID_XY_ALL_DOT;
    } else if (In(id, ID_REMARK_COMMENT, ID_REMARK_SETTINGS)) {
        s.checked = settings_.remarkType == id - ID_REMARK_COMMENT;
    } else if (In(id, ID_X_GAUGE_NONE, ID_X_GAUGE_MULTIPLE)) {
        s.checked = gx.type == id - ID_X_GAUGE_NONE;
    } else if (In(id, ID_Y_GAUGE_NONE, ID_Y_GAUGE_MULTIPLE)) {
        s.checked = gy.type == id - ID_Y_GAUGE_NONE;
    } else if (id == ID_Y_GAUGE_DUAL) {
        s.checked = IsDualYGauge();
    } else if (id == ID_GAUGE_ZERO) {
        s.checked = gy.zeroPos;
    } else if (In(id, ID_GAUGE_NUM_AUX_UNIT, ID_GAUGE_NUM_EXPONENT)) {
        s.checked = settings_.gageNumStyle == id - ID_GAUGE_NUM_AUX_UNIT;
    } else if (In(id, ID_GAUGE_INFO_CH_NUMBER, ID_GAUGE_INFO_DIV)) {
        const bool anyGauge = gx.type != kXyGaugeNone || gy.type != kXyGaugeNone;
        const auto scaled = [](int t) { return t == kXyGaugeUpperLower || t == kXyGaugeDetail; };
        // The division item needs a gauge of the upper/lower or detail type on at least one axis,
        // while the other items need just any visible gauge. The check mark is read from the Y
        // gauge alone.
        s.enabled = id == ID_GAUGE_INFO_DIV ? scaled(gx.type) || scaled(gy.type) : anyGauge;
        s.checked = settings_.gauges[kXyGaugeY].drawInfo & (1 << (id - ID_GAUGE_INFO_CH_NUMBER));
    } else if (id == ID_X_GAUGE_COUNTS) {
        s.enabled = gx.type == kXyGaugeMultiple;
    } else if (id == ID_Y_GAUGE_COUNTS || id == ID_GAUGE_GROW || id == ID_GAUGE_SHRINK) {
        s.enabled = gy.type == kXyGaugeMultiple;
    } else if (id == ID_PEN_CHANGE) {
        s.enabled = state_.wideSamples && state_.penUpCount > 0;
        s.checked = settings_.penChange;
    } else if (id == ID_CHANNEL_CONTROL || id == ID_SHOW_WAVEFORM || id == ID_PAIR_X_GAUGE || id == ID_PAIR_Y_GAUGE ||
               id == ID_WAVEFORM_COLOR || In(id, ID_COLOR_SWATCH_FIRST, ID_COLOR_ETC) ||
               In(id, ID_TO_GRAPH_FIRST, ID_TO_GRAPH_LAST) || In(id, ID_LINE_WIDTH_1, ID_LINE_WIDTH_5) ||
               In(id, ID_PAIR_STYLE_DOT, ID_PAIR_STYLE_MARKER_8) || id == ID_TOP) {
        // These commands act on the pair stored by SetMenuTarget. Without a valid one they are
        // disabled, and the early return keeps menuPair_ from reaching the pair getters as a bad
        // index.
        s.enabled = PairTargetValid();
        if (!s.enabled)
            return true;
        const int p = menuPair_;
        if (id == ID_SHOW_WAVEFORM)
            s.checked = IsPairShown(p);
        else if (id == ID_PAIR_X_GAUGE || id == ID_PAIR_Y_GAUGE)
            s.checked = GetPairGaugeShown(p, id - ID_PAIR_X_GAUGE);
        else if (In(id, ID_TO_GRAPH_FIRST, ID_TO_GRAPH_LAST))
            s.checked = GetPairGraph(p) == id - ID_TO_GRAPH_FIRST;
        else if (In(id, ID_LINE_WIDTH_1, ID_LINE_WIDTH_5))
            s.checked = GetPairWidth(p) == id - ID_LINE_WIDTH_1 + 1;
        else if (In(id, ID_PAIR_STYLE_DOT, ID_PAIR_STYLE_MARKER_8))
            s.checked = GetPairStyle(p) == id - ID_PAIR_STYLE_DOT;
    } else if (std::find(XyCommandIds().begin(), XyCommandIds().end(), id) == XyCommandIds().end()) {
        // Reached by ids that have no branch above and are not in the list. Listed ids without a
        // branch, such as ID_REFRESH or the colour commands, skip this and keep the default state.
        const CommandState base = CommentCommandState(id);
        s = base;
        return true;
    }
    return true;
}

// Runs a command after checking its state through OnUpdateXyCommand, so keys and menus obey the
// same rules. False means the command was disabled or the comment commands did not take it; a
// cancelled dialog or an unchanged choice still returns true.
bool CXyView::OnXyCommand(int id)
{
    CommandState s;
    OnUpdateXyCommand(id, s);
    if (!s.enabled)
        return false;
    const auto save = [this] { SaveViewSettings(); };
    const auto redraw = [this](unsigned parts) { DrawParts(parts, parts); };
    // The dialog works on a copy, so a cancelled choice leaves the setting as it was. The result
    // tells the caller whether there is anything to redraw and save.
    const auto pickInto = [this](ColorRef& target) {
        ColorRef c = target;
        if (!AskColor(c))
            return false;
        target = c;
        return true;
    };
    if (id == ID_MODE_CURSOR_A || id == ID_MODE_CURSOR_B) {
        // Choosing the active cursor operation again ends it, while choosing the other one
        // switches over: with mode 0 active, A leads to none and B to 1.
        const int op = id - ID_MODE_CURSOR_A;
        SetOperationMode(state_.operationMode == op ? kXyOperationNone : op, 0);
    } else if (id == ID_MODE_COMMENT || id == ID_MODE_ARROW_COMMENT || id == ID_MODE_PLAIN_COMMENT) {
        // The same mode again turns it off, whichever comment kind it had.
        SetOperationMode(state_.operationMode == kXyOperationComment ? kXyOperationNone : kXyOperationComment,
                         CommentKindOfCommand(id));
    } else if (id == ID_X_GAUGE_RESIZE || id == ID_Y_GAUGE_RESIZE) {
        ArmTracker(kXyTrackerGauge, id == ID_Y_GAUGE_RESIZE);
    } else if (id == ID_TITLE_RESIZE) {
        ArmTracker(kXyTrackerTitle);
    } else if (id == ID_LEGEND_RESIZE) {
        ArmTracker(kXyTrackerRemark);
    } else if (id == ID_XY_VOLT_CURSORS || id == ID_XY_TRACE_CURSORS || id == ID_XY_HIDE_CURSORS) {
        const int mode = id == ID_XY_VOLT_CURSORS ? 0 : id == ID_XY_TRACE_CURSORS ? 1 : 2;
        if (mode == GetCursorMode())
            return true;
        // Both axes get the same mode. Choosing the current mode has already returned above, which
        // spares a plot of the whole range.
        state_.cursorMode = {mode, mode};
        // Operations 0 and 1 place volt cursors and are offered in volt mode alone, so they end
        // with the mode change. Comment mode is left running.
        if (state_.operationMode == 0 || state_.operationMode == 1)
            state_.operationMode = kXyOperationNone;
        // The positions are brought into range for the new mode before anything is drawn from
        // them.
        ClampCursorPositions();
        redraw(kCursorParts | kXyPartGraphs);
        if (doc_)
            doc_->UpdateXyCsrDlg();
    } else if (In(id, ID_XY_X_CURSOR_A, ID_XY_Y_CURSOR_B)) {
        const int axis = (id - ID_XY_X_CURSOR_A) / 2, cursor = (id - ID_XY_X_CURSOR_A) & 1;
        ShowCursor(axis, cursor, !IsCursorShown(axis, cursor), true, true);
        if (doc_)
            doc_->UpdateTimeCursorDisplays(cursor);
    } else if (id == ID_CSR_STYLE_NORMAL || id == ID_CSR_STYLE_CUSTOM || id == ID_CSR_LINE_DOT ||
               id == ID_CSR_LINE_SOLID || In(id, ID_CSR_WIDTH_1, ID_CSR_WIDTH_3) || id == ID_CSR_COLOR) {
        // Writes to both cursors, which is what lets the menu state look at the first one only.
        // ID_CSR_COLOR passes through the loop without effect and is handled after it, so that its
        // dialog opens once.
        for (CursorLineSettings& c : settings_.cursor) {
            if (id == ID_CSR_STYLE_NORMAL || id == ID_CSR_STYLE_CUSTOM)
                c.style = id - ID_CSR_STYLE_NORMAL;
            else if (id == ID_CSR_LINE_DOT || id == ID_CSR_LINE_SOLID)
                c.type = id - ID_CSR_LINE_DOT + 1;
            else if (In(id, ID_CSR_WIDTH_1, ID_CSR_WIDTH_3))
                c.width = id - ID_CSR_WIDTH_1 + 1;
        }
        if (id == ID_CSR_COLOR) {
            ColorRef c = settings_.cursor[0].color;
            if (!AskColor(c))
                return true;
            settings_.cursor[0].color = settings_.cursor[1].color = c;
        }
        ApplyPens();
        redraw(kXyPartGraphs | kXyPartCursorLines);
        if (id == ID_CSR_COLOR)
            save();
    } else if (id == ID_ZERO_MARKER) {
        // The zero marker lies in the side band, the jump and search markers in the upper one, so
        // each toggle redraws just its own band.
        state_.zeroMarker = !state_.zeroMarker;
        redraw(kXyPartSideMarkers);
    } else if (id == ID_JUMP_MARKER) {
        state_.jumpMarker = !state_.jumpMarker;
        redraw(kXyPartUpperMarkers);
    } else if (id == ID_SEARCH_MARKER) {
        state_.searchMarker = !state_.searchMarker;
        if (doc_)
            doc_->UpdateTimeCursorDisplays(2);
        redraw(kXyPartUpperMarkers);
    } else if (std::find(std::begin(kLayouts), std::end(kLayouts), id) != std::end(kLayouts)) {
        SetDivideGraph((id - ID_DIVIDE_1) / 4 + 1, (id - ID_DIVIDE_1) % 4 + 1, true);
    } else if (const auto* g = std::find(std::begin(kGridCommands), std::end(kGridCommands), id); g != std::end(kGridCommands)) {
        // Flips one grid flag and keeps the rest: with gridType 5, the command at index 2 gives 5
        // ^ 4 = 1, and a second time 5 again.
        settings_.gridType ^= 1 << (g - std::begin(kGridCommands));
        redraw(kXyPartGraphs);
        save();
    } else if (id == ID_GRID_LINE_DOT || id == ID_GRID_LINE_SOLID) {
        // Stores 0 for dotted lines, the value the check mark tests for, and sets both directions
        // together.
        settings_.gridAuxLineTypeH = settings_.gridAuxLineTypeV = id - ID_GRID_LINE_DOT;
        redraw(kXyPartGraphs);
        save();
    } else if (id == ID_BKG_COLOR || id == ID_GRID_EMP_COLOR || id == ID_GRID_AUX_COLOR || id == ID_GRID_DOT_COLOR) {
        // Bound as a reference so that pickInto writes straight into the chosen setting. A
        // cancelled dialog returns before the pens, the redraw and the save.
        ColorRef& target = id == ID_BKG_COLOR     ? settings_.waveBkgColor
                           : id == ID_GRID_EMP_COLOR ? settings_.gridEmpLineColor
                           : id == ID_GRID_AUX_COLOR ? settings_.gridAuxLineColor
                                                 : settings_.gridDotColor;
        if (!pickInto(target))
            return true;
        ApplyPens();
        UpdateLayout(false, true);
        save();
    } else if (id == ID_SCHEME_BLACK || id == ID_SCHEME_WHITE) {
        ApplyColorScheme(id == ID_SCHEME_BLACK ? 1 : 2);
    } else if (id == ID_XY_ALL_DOT || id == ID_XY_ALL_LINE) {
        // Remembered for the menu's check mark. The loop gives the style to hidden pairs as well,
        // so they already have it when they are shown again.
        state_.allPairsStyle = id - ID_XY_ALL_DOT;
        for (int p = 0; p < GetPairCount(); ++p)
            SetPairStyle(p, id - ID_XY_ALL_DOT);
        redraw(kXyPartGraphs);
    } else if (id == ID_SHOW_ALL_CH || id == ID_HIDE_ALL_CH) {
        for (int p = 0; p < GetPairCount(); ++p)
            SetPairShown(p, id == ID_SHOW_ALL_CH);
        redraw(kPairParts);
        if (doc_)
            doc_->UpdateToolDlgs(2);
    } else if (In(id, ID_REMARK_COMMENT, ID_REMARK_SETTINGS)) {
        settings_.remarkType = id - ID_REMARK_COMMENT;
        redraw(kXyPartRemark);
        save();
        if (doc_)
            doc_->UpdateToolDlgs(0);
    } else if (In(id, ID_X_GAUGE_NONE, ID_X_GAUGE_MULTIPLE)) {
        SetGaugeType(false, id - ID_X_GAUGE_NONE, true);
    } else if (In(id, ID_Y_GAUGE_NONE, ID_Y_GAUGE_MULTIPLE)) {
        SetGaugeType(true, id - ID_Y_GAUGE_NONE, true);
    } else if (id == ID_Y_GAUGE_DUAL) {
        SetDualYGauge(!IsDualYGauge(), true);
    } else if (id == ID_GAUGE_ZERO) {
        // The new value is worked out once from the Y gauge and then written to all slots.
        // Toggling each slot by itself would keep slots apart that had different values before.
        const bool on = !settings_.gauges[kXyGaugeY].zeroPos;
        for (XyGaugeSlot& g : settings_.gauges)
            g.zeroPos = on;
        redraw(kXyPartXGauges | kXyPartYGauges);
        save();
    } else if (In(id, ID_GAUGE_NUM_AUX_UNIT, ID_GAUGE_NUM_EXPONENT)) {
        settings_.gageNumStyle = id - ID_GAUGE_NUM_AUX_UNIT;
        redraw(kXyPartXGauges | kXyPartYGauges);
        save();
    } else if (In(id, ID_GAUGE_INFO_CH_NUMBER, ID_GAUGE_INFO_DIV)) {
        for (XyGaugeSlot& g : settings_.gauges)
            g.drawInfo ^= 1 << (id - ID_GAUGE_INFO_CH_NUMBER);
        redraw(kXyPartXGauges | kXyPartYGauges);
        save();
    } else if (id == ID_X_GAUGE_COUNTS || id == ID_Y_GAUGE_COUNTS) {
        OnGaugeCounts(id == ID_Y_GAUGE_COUNTS);
    } else if (id == ID_GAUGE_GROW || id == ID_GAUGE_SHRINK) {
        const int n = GetGaugeMultiNum(true);
        // Steps by one within the same limits of 2 and 16 as the count dialog. At 16, growing
        // gives 16 again, and the comparison below then skips the relayout.
        const int next = id == ID_GAUGE_GROW ? std::min(16, n + 1) : std::max(2, n - 1);
        if (next != n)
            SetGaugeMultiNum(true, next, true);
    } else if (id == ID_GAUGE_TEXT_COLOR) {
        if (!pickInto(settings_.gageTextColor))
            return true;
        redraw(kXyPartXGauges | kXyPartYGauges);
        save();
    } else if (id == ID_GAUGE_FONT || id == ID_GAUGE_VERT_FONT) {
        LogFont& font = id == ID_GAUGE_FONT ? settings_.gageFont : settings_.gageVertFont;
        LogFont f = font;
        if (!AskFont(f))
            return true;
        // The escapement is in tenths of a degree, so 900 turns the text by 90 degrees. It is set
        // after the dialog so that the vertical font stays upright whatever font was picked.
        if (id == ID_GAUGE_VERT_FONT)
            f.escapement = 900;
        font = f;
        redraw(id == ID_GAUGE_FONT ? kXyPartXGauges | kXyPartYGauges : kXyPartYGauges);
        save();
    } else if (id == ID_TITLE_EDIT) {
        // An empty title band leaves no place for the edit box.
        if (!doc_ || layout_.title.IsEmpty())
            return true;
        const CWaveHeadInfo& header = doc_->Header(0);
        // The box is placed only if the edit really began. The title band is measured within the
        // image, so it is moved by ImageOrigin to window coordinates: a band at 0, 0 puts the box
        // at 1, 1.
        if (BeginTitleEdit(DecodeText(header.GetTitle()), header.GetTitleMaxLength()))
            if (QWidget* edit = TitleEdit())
                edit->setGeometry(QRect(layout_.title.left, layout_.title.top, layout_.title.Width(), layout_.title.Height())
                                      .translated(ImageOrigin()));
    } else if (id == ID_TITLE_PROPERTY) {
        if (!doc_)
            return true;
        // The dialog edits a copy; the document gets the new text through SetTitle, and only after
        // the dialog was accepted.
        std::string title = doc_->Header(0).GetTitle();
        if (EditTitleComment(&title, doc_->Header(0).GetTitleMaxLength()))
            SetTitle(title, true, true);
    } else if (id == ID_CHANNEL_CONTROL) {
        if (IToolDlgOpener* opener = ToolDlgOpener())
            opener->OpenChSetDlg(ChSetRowXy, menuPair_);
    } else if (id == ID_SHOW_WAVEFORM) {
        TogglePairShown(menuPair_);
    } else if (id == ID_PAIR_X_GAUGE || id == ID_PAIR_Y_GAUGE) {
        const int axis = id - ID_PAIR_X_GAUGE;
        SetPairGaugeShown(menuPair_, axis, !GetPairGaugeShown(menuPair_, axis));
        redraw(axis == 0 ? kXyPartXGauges : kXyPartYGauges);
    } else if (id == ID_WAVEFORM_COLOR || In(id, ID_COLOR_SWATCH_FIRST, ID_COLOR_ETC)) {
        // A swatch takes its colour from the menu's table by id offset, so the table must have an
        // entry for each swatch id. The other two commands open the colour dialog with the pair's
        // present colour.
        ColorRef c = GetPairColor(menuPair_);
        if (In(id, ID_COLOR_SWATCH_FIRST, ID_COLOR_SWATCH_LAST))
            c = ColorMenuColors[static_cast<std::size_t>(id - ID_COLOR_SWATCH_FIRST)];
        else if (!AskColor(c))
            return true;
        // Picking the colour the pair already has would otherwise cost a full plot.
        if (c == GetPairColor(menuPair_))
            return true;
        SetPairColor(menuPair_, c);
        redraw(kPairParts);
        if (doc_)
            doc_->UpdateToolDlgs(7);
    } else if (In(id, ID_TO_GRAPH_FIRST, ID_TO_GRAPH_LAST)) {
        SetPairGraph(menuPair_, id - ID_TO_GRAPH_FIRST);
        UpdateLayout(false, true);
        if (doc_)
            doc_->UpdateToolDlgs(2);
    } else if (In(id, ID_LINE_WIDTH_1, ID_LINE_WIDTH_5)) {
        SetPairWidth(menuPair_, id - ID_LINE_WIDTH_1 + 1);
        redraw(kXyPartGraphs);
    } else if (In(id, ID_PAIR_STYLE_DOT, ID_PAIR_STYLE_MARKER_8)) {
        SetPairStyle(menuPair_, id - ID_PAIR_STYLE_DOT);
        redraw(kXyPartGraphs);
    } else if (id == ID_TOP) {
        BringPairToTop(menuPair_, true);
    } else if (id == ID_PEN_CHANGE) {
        settings_.penChange = !settings_.penChange;
        redraw(kXyPartGraphs);
    } else if (id == ID_REFRESH) {
        UpdateLayout(true, true);
    } else if (id == ID_COPY_FILE_NAME || id == ID_COPY_FILE_PATH) {
        CopyTextToClipboard(QString::fromStdString(GetFileListText(id == ID_COPY_FILE_PATH)));
    } else {
        // The comment commands report for themselves whether they took the id, and the command
        // state refresh below is not run for them.
        return OnCommentCommand(id);
    }
    // Brings the frame's check marks and enabled states up to date after the change. The early
    // returns above skip it because they leave the view as it was.
    if (CXyChildFrame* frame = ParentFrame())
        frame->UpdateCommandUI();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Capture and printing

void CXyView::OnCapture(ICaptureHost& host)
{
    // Method 0 makes a metafile, other methods a bitmap. A device other than 0 asks for a file,
    // proposing the recording's name without folder and extension; with device 0 the path stays
    // empty.
    const CaptureSettings settings = host.GetCaptureSettings();
    const bool metafile = settings.method == 0;
    std::string path;
    if (settings.device != 0) {
        const std::string title = doc_ ? std::filesystem::path(doc_->GetPathName()).stem().string() : std::string();
        path = metafile ? host.AskEmfFileName(title) : host.AskBitmapFileName(title);
        // An empty name means the file dialog was cancelled, so the capture ends without a
        // message.
        if (path.empty())
            return;
    }
    const QString target = QString::fromStdString(path);
    bool done = false;
    if (metafile) {
        done = CaptureWithColorMode(target, settings.metaColor);
    } else {
        if (!path.empty())
            update();
        done = CaptureToBitmap(target);
    }
    // A recording lost under the capture was told of already. A failed write leaves nothing of its own
    // behind and the file chosen as it was.
    if (!done && !(doc_ && doc_->RecordingLostFlag()) && messages_)
        messages_->Show(kCaptureFailedText);
}

// Builds a new run for each command. It points to printSource_, a member of this view, so it must
// not outlive the view. Without a host the job is null.
CDetailPrintRun CXyView::DetailRun()
{
    IDetailPrintJob* job = host_ ? host_->GetDetailPrintJob() : nullptr;
    return CDetailPrintRun({.job = job, .view = &printSource_, .kind = PrintJobXy, .messages = messages_, .envelope = nullptr});
}

// Fits the screen picture into `sheet` for printing as well as for the preview. Margins, centring
// and colour mode are settings of the view itself, so they are put in place for this one call and
// reset before it returns.
bool CXyView::PrintScreenImage(QPainter& painter, const QPrinter& printer, const QRect& sheet)
{
    const ScreenPrintSettings s = host_ ? host_->GetScreenPrintSettings() : ScreenPrintSettings{};
    SetPrintMargins(s.margin.left, s.margin.top, s.margin.right, s.margin.bottom, s.center);
    // A printer set to greyscale overrides the colour choice of the print settings.
    const int mode = printer.colorMode() == QPrinter::GrayScale ? kColorModeMono : s.colorType;
    SetColorMode(mode);
    // The pens depend on the colour mode, so they are refreshed after each change of it, here and
    // again after the reset below.
    ApplyPens();
    PrintPage page;
    // The size in millimetres comes from the printer and the pixels from the sheet, so a reduced
    // preview keeps the proportions of the paper: 210 mm on 840 pixels are 4 pixels per mm.
    page.horzSizeMm = printer.widthMM();
    page.vertSizeMm = printer.heightMM();
    page.horzRes = sheet.width();
    page.vertRes = sheet.height();
    page.printable = sheet;
    // The result is kept rather than returned at once, so that the view goes back to screen
    // colours on failure too.
    const bool printed = CalcPrintArea(&painter, page);
    SetColorMode(kColorModeColor);
    SetPrintMargins(s.margin.left, s.margin.top, s.margin.right, s.margin.bottom, false);
    ApplyPens();
    return printed;
}

void CXyView::OnFilePrint(bool detail)
{
    // What is being typed into an in-place edit is part of the picture that is printed.
    CommitOpenEdits();
    detailPrint_ = detail;
    QPrinter ownPrinter(QPrinter::HighResolution);
    QPrinter* appPrinter = host_ ? host_->GetAppPrinter() : nullptr;
    // The host's printer is preferred because it carries the settings shared by the application.
    // The local one stands in when there is none and lives until this call ends.
    QPrinter& printer = appPrinter ? *appPrinter : ownPrinter;
    // An open settings window of the detail print is closed before a new print starts, also for a
    // screen print.
    if (IDetailPrintJob* job = host_ ? host_->GetDetailPrintJob() : nullptr)
        job->CloseDetailPrintSettings();
    if (detail) {
        if (!doc_)
            return;
        // No time cursors: the selection is the whole range. Metafiles of very many points would take too
        // long and grow too large, so they are offered only below a bound.
        DetailPrintDialogArgs args;
        args.waveView = false;
        int shown = 0;
        for (int p = 0; p < GetPairCount(); ++p)
            shown += IsPairShown(p) ? 1 : 0;
        // Both ends of the range are plotted, hence the + 1: samples 0 to 999 are 1000.
        const std::int64_t samples = state_.rangeLast - state_.rangeFirst + 1;
        // Multiplied in 64 bits, since many pairs over a long range can exceed 32. Four shown
        // pairs of 250000 samples make exactly 1000000 and are still allowed.
        args.metaFilesAllowed = static_cast<std::int64_t>(shown) * samples <= kMetaFilePointLimit;
        args.proposedName = std::filesystem::path(doc_->GetPathName()).stem().string();
        DetailRun().RunPrintCommand(printer, args, this);
        return;
    }
    CWavePrintDlg dialog(&printer, this, messages_);
    // Both arms mean "not accepted": the hook returns true for OK and is negated, while the real
    // dialog's result is compared with Accepted.
    if (runDialog ? !runDialog(dialog) : dialog.exec() != QDialog::Accepted)
        return;
    // The screen image on one sheet, through the same job as a detail print.
    printer.setFullPage(true);
    PrintLoopSteps steps;
    // The step holds the printer by reference, which may be the local one above, so it must not be
    // kept beyond this call.
    steps.page = [this, &printer](QPainter& painter, int) {
        return PrintScreenImage(painter, printer, QRect(0, 0, printer.width(), printer.height()));
    };
    // Lets the job ask whether the recording is still whole; a view without a document counts as
    // intact.
    steps.intact = [this] { return !doc_ || doc_->RecordingIntact(); };
    RunPrintJob(printer, this, 1, 1, std::move(steps), messages_);
}

void CXyView::OnFilePrintPreview(bool detail)
{
    // What is being typed into an in-place edit is part of the picture that is printed.
    CommitOpenEdits();
    detailPrint_ = detail;
    // Held for as long as the preview is open, so that IsPreviewing answers true to whatever asks
    // during it.
    previewing_ = true;
    QPrinter ownPrinter(QPrinter::HighResolution);
    QPrinter* appPrinter = host_ ? host_->GetAppPrinter() : nullptr;
    QPrinter& printer = appPrinter ? *appPrinter : ownPrinter;
    bool print = false;
    if (detail) {
        // Kept in a variable because EndPreview has to reach the same run that showed the preview.
        // It is called whether or not printing was requested.
        CDetailPrintRun run = DetailRun();
        print = run.Preview(printer, this);
        run.EndPreview();
    } else {
        printer.setFullPage(true);
        // The full paper is converted to preview pixels once; the page callback below keeps its
        // own copy of the rectangle.
        const QRect sheet = CPrintPreviewWnd::ToPreview(QRect(0, 0, printer.width(), printer.height()), printer);
        // Each page image starts as blank paper and gets the picture through the same routine as
        // the real print, so the preview shows the same margins and colours.
        CPrintPreviewWnd window(1, [this, &printer, sheet](QImage& image, int) {
            image = CPrintPreviewWnd::BlankPage(printer, true);
            QPainter painter(&image);
            return PrintScreenImage(painter, printer, sheet);
        }, this);
        window.exec();
        print = window.PrintRequested();
    }
    previewing_ = false;
    // Printing starts after previewing_ is cleared and the preview window is gone. It takes the
    // normal print command, so its dialog still appears and can be cancelled.
    if (print)
        OnFilePrint(detail);
}

}  // namespace quon
