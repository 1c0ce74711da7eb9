// The XY view's commands, from its window's menus and keys and from its context menus: operation and
// cursor modes, cursor looks, markers, divide layout, grid, colours and schemes, gauges, remark, title,
// the pair commands, pen change, refresh, file names, capture and printing.
#include "views/xy/xy_view.h"

#include "common/message_sink.h"
#include "common/profile.h"
#include "common/profile_values.h"
#include "platform/input_num_dlg.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "print/core/prt_graph.h"
#include "print/core/prt_graph_core.h"
#include "print/detail_print_run.h"
#include "print/print_job_output.h"
#include "print/print_preview_wnd.h"
#include "print/wave_print_dlg.h"
#include "document/tool_dlg_services.h"
#include "views/core/tool_dlg_opener.h"
#include "common/color_menu_colors.h"
#include "views/core/capture_services.h"
#include "views/wave/core/wave_gestures.h"
#include "views/xy/xy_child_frame.h"

#include <QLineEdit>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <filesystem>

namespace quon {
namespace {

constexpr int kOpCursorA = 32826, kOpCursorB = 32827;
constexpr int kOpComment = 32831, kOpArrowComment = 32834, kOpPlainComment = 32836;
constexpr int kXGaugeResize = 33717, kYGaugeResize = 33718;
constexpr int kModeVoltCmd = 33444, kModeTraceCmd = 33443, kModeHiddenCmd = 33442;
constexpr int kCursorShowFirst = 33438, kCursorShowLast = 33441;
constexpr int kCursorNormal = 33736, kCursorCustom = 33737;
constexpr int kCursorDot = 33739, kCursorSolid = 33740;
constexpr int kCursorWidth1 = 33743, kCursorWidth3 = 33745;
constexpr int kCursorColor = 33758;
constexpr int kZeroMarker = 32968, kJumpMarker = 32969, kSearchMarker = 32970;
constexpr int kLayouts[] = {33473, 33474, 33477, 33478};
constexpr int kGridCommands[] = {33100, 33101, 33104, 33105, 33106};
constexpr int kGridDot = 33811, kGridSolid = 33812;
constexpr int kBackground = 32871, kGridEmpColor = 32877, kGridAuxColor = 32870, kGridDotColor = 33759;
constexpr int kSchemeBlack = 33808, kSchemeWhite = 33809;
constexpr int kAllDot = 33489, kAllLine = 33490;
constexpr int kShowAll = 33161, kHideAll = 33162;
constexpr int kRemarkComment = 33053, kRemarkSettings = 33055;
constexpr int kXGaugeNone = 33461, kXGaugeMultiple = 33464, kXGaugeCounts = 33465;
constexpr int kYGaugeNone = 33466, kYGaugeMultiple = 33469, kYGaugeCounts = 33470;
constexpr int kDual = 33471;
constexpr int kGaugeZero = 33706;
constexpr int kNumStyleFirst = 33712, kNumStyleLast = 33714;
constexpr int kDrawInfoFirst = 33731, kDrawInfoLast = 33734;
constexpr int kGaugeUp = 33726, kGaugeDown = 33727;
constexpr int kGaugeTextColor = 32869, kGaugeFont = 32874, kGaugeVertFont = 32875;
constexpr int kTitleProperty = 33080;
constexpr int kPairChSet = 33622, kPairShow = 33575, kPairXGauge = 33620, kPairYGauge = 33621, kPairColor = 33576;
constexpr int kSwatchFirst = 33519, kSwatchLast = 33538, kSwatchEtc = 33539;
constexpr int kPairGraphFirst = 33554, kPairGraphLast = 33569;
constexpr int kPairWidthFirst = 33570, kPairWidthLast = 33574;
constexpr int kPairStyleFirst = 33610, kPairStyleLast = 33619;
constexpr int kPairTop = 33659;
constexpr int kPenChange = 33824;
constexpr int kRefresh = 32878;
constexpr int kCopyName = 33591, kCopyPath = 33590;

constexpr unsigned kCursorParts = kXyPartUpperMarkers | kXyPartSideMarkers | kXyPartCursorLines;
constexpr unsigned kPairParts = kXyPartGraphs | kXyPartXGauges | kXyPartYGauges | kXyPartCursorLines | kXyPartRemark;

bool In(int id, int first, int last) { return id >= first && id <= last; }

int CommentKindOfCommand(int id)
{
    return id == kOpArrowComment ? kCommentModeArrow : id == kOpPlainComment ? kCommentModeOther : 0;
}

std::vector<int> MakeCommandIds()
{
    std::vector<int> ids = {kOpCursorA, kOpCursorB, kOpComment, kOpArrowComment, kOpPlainComment, kXGaugeResize,
                            kYGaugeResize, kCmdTitleResize, kCmdLegendResize, kModeVoltCmd, kModeTraceCmd, kModeHiddenCmd, kCursorNormal,
                            kCursorCustom, kCursorDot, kCursorSolid, kCursorColor, kZeroMarker, kJumpMarker,
                            kSearchMarker, kGridDot, kGridSolid, kBackground, kGridEmpColor, kGridAuxColor,
                            kGridDotColor, kSchemeBlack, kSchemeWhite, kAllDot, kAllLine, kShowAll, kHideAll,
                            kXGaugeCounts, kYGaugeCounts, kDual, kGaugeZero, kGaugeUp, kGaugeDown, kGaugeTextColor,
                            kGaugeFont, kGaugeVertFont, kCmdTitleEdit, kTitleProperty, kPairChSet, kPairShow,
                            kPairXGauge, kPairYGauge, kPairColor, kSwatchEtc, kPairTop, kPenChange, kRefresh,
                            kCopyName, kCopyPath};
    const auto range = [&ids](int first, int last) {
        for (int id = first; id <= last; ++id)
            ids.push_back(id);
    };
    range(kCursorShowFirst, kCursorShowLast);
    range(kCursorWidth1, kCursorWidth3);
    range(kRemarkComment, kRemarkSettings);
    range(kXGaugeNone, kXGaugeMultiple);
    range(kYGaugeNone, kYGaugeMultiple);
    range(kNumStyleFirst, kNumStyleLast);
    range(kDrawInfoFirst, kDrawInfoLast);
    range(kSwatchFirst, kSwatchLast);
    range(kPairGraphFirst, kPairGraphLast);
    range(kPairWidthFirst, kPairWidthLast);
    range(kPairStyleFirst, kPairStyleLast);
    ids.insert(ids.end(), std::begin(kLayouts), std::end(kLayouts));
    ids.insert(ids.end(), std::begin(kGridCommands), std::end(kGridCommands));
    return ids;
}

}  // namespace

const std::vector<int>& CXyView::XyCommandIds()
{
    static const std::vector<int> ids = MakeCommandIds();
    return ids;
}

bool CXyView::IsXyCheckedCommand(int id)
{
    if (std::find(XyCommandIds().begin(), XyCommandIds().end(), id) == XyCommandIds().end())
        return IsCommentCommandChecked(id);
    const bool unchecked = id == kCursorColor || id == kBackground || id == kGridEmpColor || id == kGridAuxColor ||
                           id == kGridDotColor || id == kSchemeBlack || id == kSchemeWhite || id == kShowAll ||
                           id == kHideAll || id == kXGaugeResize || id == kYGaugeResize || id == kCmdTitleResize ||
                           id == kCmdLegendResize || id == kXGaugeCounts || id == kYGaugeCounts || id == kGaugeUp ||
                           id == kGaugeDown || id == kGaugeTextColor || id == kGaugeFont || id == kGaugeVertFont ||
                           id == kCmdTitleEdit || id == kTitleProperty || id == kPairChSet || id == kPairColor ||
                           In(id, kSwatchFirst, kSwatchEtc) || id == kPairTop || id == kRefresh || id == kCopyName ||
                           id == kCopyPath;
    return !unchecked;
}

bool CXyView::PairTargetValid() const { return menuKind_ == 3 && menuPair_ >= 0 && menuPair_ < GetPairCount(); }

void CXyView::ApplyColorScheme(int scheme)
{
    const bool black = scheme == 1;
    const ColorRef back = black ? kBlack : kWhite, line = black ? kWhite : kBlack;
    const std::string n = std::to_string(scheme);
    const auto read = [this](const std::string& key, ColorRef def) {
        return profile_ ? GetProfileColor(*profile_, "Scheme", key, def) : def;
    };
    settings_.waveBkgColor = read("Bkg" + n, back);
    settings_.gridEmpLineColor = read("GridEmp" + n, line);
    settings_.gridAuxLineColor = read("GridAux" + n, line);
    settings_.gridDotColor = read("GridDot" + n, line);
    ApplyPens();
    UpdateLayout(false, true);
}

void CXyView::OnGaugeCounts(bool y)
{
    CInputNumDlg dlg(this);
    dlg.caption = QStringLiteral("Gauge Counts.");
    dlg.minimum = 2;
    dlg.maximum = 16;
    dlg.value = GetGaugeMultiNum(y);
    dlg.SetMessageSink(messages_);
    const bool ok = runDialog ? runDialog(dlg) : dlg.exec() == QDialog::Accepted;
    if (ok && dlg.value >= dlg.minimum && dlg.value <= dlg.maximum && dlg.value != GetGaugeMultiNum(y))
        SetGaugeMultiNum(y, dlg.value, true);
}

bool CXyView::OnUpdateXyCommand(int id, CommandState& s) const
{
    s = {};
    const int mode = GetCursorMode();
    const auto& gx = settings_.gauges[kXyGaugeX];
    const auto& gy = settings_.gauges[kXyGaugeY];
    if (id == kOpCursorA || id == kOpCursorB) {
        s.enabled = mode == kXyModeVolt;
        s.checked = s.enabled && state_.operationMode == id - kOpCursorA;
    } else if (id == kOpComment || id == kOpArrowComment || id == kOpPlainComment) {
        s.checked = state_.operationMode == kXyOperationComment && commentKind_ == CommentKindOfCommand(id);
    } else if (id == kXGaugeResize || id == kYGaugeResize) {
        s.enabled = (id == kYGaugeResize ? gy : gx).type != kXyGaugeNone;
    } else if (id == kCmdTitleResize) {
        s.enabled = settings_.title;
    } else if (id == kCmdLegendResize) {
        s.enabled = settings_.remark;
    } else if (id == kModeVoltCmd || id == kModeTraceCmd || id == kModeHiddenCmd) {
        s.checked = mode == (id == kModeVoltCmd ? 0 : id == kModeTraceCmd ? 1 : 2);
    } else if (In(id, kCursorShowFirst, kCursorShowLast)) {
        s.enabled = mode != kXyModeHidden;
        s.checked = s.enabled && IsCursorShown((id - kCursorShowFirst) / 2, (id - kCursorShowFirst) & 1);
    } else if (id == kCursorNormal || id == kCursorCustom) {
        s.checked = settings_.cursor[0].style == id - kCursorNormal;
    } else if (id == kCursorDot || id == kCursorSolid) {
        s.enabled = settings_.cursor[0].style == 1;
        s.checked = settings_.cursor[0].type == id - 33738;
    } else if (In(id, kCursorWidth1, kCursorWidth3)) {
        s.enabled = settings_.cursor[0].style == 1;
        s.checked = settings_.cursor[0].width == id - kCursorWidth1 + 1;
    } else if (id == kZeroMarker) {
        s.checked = state_.zeroMarker;
    } else if (id == kJumpMarker) {
        s.checked = state_.jumpMarker;
    } else if (id == kSearchMarker) {
        s.checked = state_.searchMarker;
    } else if (std::find(std::begin(kLayouts), std::end(kLayouts), id) != std::end(kLayouts)) {
        s.checked = state_.rows == (id - 33473) / 4 + 1 && state_.columns == (id - 33473) % 4 + 1;
    } else if (const auto* g = std::find(std::begin(kGridCommands), std::end(kGridCommands), id); g != std::end(kGridCommands)) {
        s.checked = settings_.gridType & (1 << (g - std::begin(kGridCommands)));
    } else if (id == kGridDot || id == kGridSolid) {
        s.checked = (settings_.gridAuxLineTypeH != 0) == (id == kGridSolid);
    } else if (id == kAllDot || id == kAllLine) {
        s.checked = state_.allPairsStyle == id - kAllDot;
    } else if (In(id, kRemarkComment, kRemarkSettings)) {
        s.checked = settings_.remarkType == id - kRemarkComment;
    } else if (In(id, kXGaugeNone, kXGaugeMultiple)) {
        s.checked = gx.type == id - kXGaugeNone;
    } else if (In(id, kYGaugeNone, kYGaugeMultiple)) {
        s.checked = gy.type == id - kYGaugeNone;
    } else if (id == kDual) {
        s.checked = IsDualYGauge();
    } else if (id == kGaugeZero) {
        s.checked = gy.zeroPos;
    } else if (In(id, kNumStyleFirst, kNumStyleLast)) {
        s.checked = settings_.gageNumStyle == id - kNumStyleFirst;
    } else if (In(id, kDrawInfoFirst, kDrawInfoLast)) {
        const bool anyGauge = gx.type != kXyGaugeNone || gy.type != kXyGaugeNone;
        const auto scaled = [](int t) { return t == kXyGaugeUpperLower || t == kXyGaugeDetail; };
        s.enabled = id == kDrawInfoLast ? scaled(gx.type) || scaled(gy.type) : anyGauge;
        s.checked = settings_.gauges[kXyGaugeY].drawInfo & (1 << (id - kDrawInfoFirst));
    } else if (id == kXGaugeCounts) {
        s.enabled = gx.type == kXyGaugeMultiple;
    } else if (id == kYGaugeCounts || id == kGaugeUp || id == kGaugeDown) {
        s.enabled = gy.type == kXyGaugeMultiple;
    } else if (id == kPenChange) {
        s.enabled = state_.wideSamples && state_.penUpCount > 0;
        s.checked = settings_.penChange;
    } else if (id == kPairChSet || id == kPairShow || id == kPairXGauge || id == kPairYGauge || id == kPairColor ||
               In(id, kSwatchFirst, kSwatchEtc) || In(id, kPairGraphFirst, kPairGraphLast) ||
               In(id, kPairWidthFirst, kPairWidthLast) || In(id, kPairStyleFirst, kPairStyleLast) || id == kPairTop) {
        s.enabled = PairTargetValid();
        if (!s.enabled)
            return true;
        const int p = menuPair_;
        if (id == kPairShow)
            s.checked = IsPairShown(p);
        else if (id == kPairXGauge || id == kPairYGauge)
            s.checked = GetPairGaugeShown(p, id - kPairXGauge);
        else if (In(id, kPairGraphFirst, kPairGraphLast))
            s.checked = GetPairGraph(p) == id - kPairGraphFirst;
        else if (In(id, kPairWidthFirst, kPairWidthLast))
            s.checked = GetPairWidth(p) == id - 33569;
        else if (In(id, kPairStyleFirst, kPairStyleLast))
            s.checked = GetPairStyle(p) == id - kPairStyleFirst;
    } else if (std::find(XyCommandIds().begin(), XyCommandIds().end(), id) == XyCommandIds().end()) {
        const CommandState base = CommentCommandState(id);
        s = base;
        return true;
    }
    return true;
}

bool CXyView::OnXyCommand(int id)
{
    CommandState s;
    OnUpdateXyCommand(id, s);
    if (!s.enabled)
        return false;
    const auto save = [this] { SaveViewSettings(); };
    const auto redraw = [this](unsigned parts) { DrawParts(parts, parts); };
    const auto pickInto = [this](ColorRef& target) {
        ColorRef c = target;
        if (!AskColor(c))
            return false;
        target = c;
        return true;
    };
    if (id == kOpCursorA || id == kOpCursorB) {
        const int op = id - kOpCursorA;
        SetOperationMode(state_.operationMode == op ? kXyOperationNone : op, 0);
    } else if (id == kOpComment || id == kOpArrowComment || id == kOpPlainComment) {
        // The same mode again turns it off, whichever comment kind it had.
        SetOperationMode(state_.operationMode == kXyOperationComment ? kXyOperationNone : kXyOperationComment,
                         CommentKindOfCommand(id));
    } else if (id == kXGaugeResize || id == kYGaugeResize) {
        ArmTracker(kXyTrackerGauge, id == kYGaugeResize);
    } else if (id == kCmdTitleResize) {
        ArmTracker(kXyTrackerTitle);
    } else if (id == kCmdLegendResize) {
        ArmTracker(kXyTrackerRemark);
    } else if (id == kModeVoltCmd || id == kModeTraceCmd || id == kModeHiddenCmd) {
        const int mode = id == kModeVoltCmd ? 0 : id == kModeTraceCmd ? 1 : 2;
        if (mode == GetCursorMode())
            return true;
        state_.cursorMode = {mode, mode};
        if (state_.operationMode == 0 || state_.operationMode == 1)
            state_.operationMode = kXyOperationNone;
        ClampCursorPositions();
        redraw(kCursorParts | kXyPartGraphs);
        if (doc_)
            doc_->UpdateXyCsrDlg();
    } else if (In(id, kCursorShowFirst, kCursorShowLast)) {
        const int axis = (id - kCursorShowFirst) / 2, cursor = (id - kCursorShowFirst) & 1;
        ShowCursor(axis, cursor, !IsCursorShown(axis, cursor), true, true);
        if (doc_)
            doc_->UpdateTimeCursorDisplays(cursor);
    } else if (id == kCursorNormal || id == kCursorCustom || id == kCursorDot || id == kCursorSolid ||
               In(id, kCursorWidth1, kCursorWidth3) || id == kCursorColor) {
        for (CursorLineSettings& c : settings_.cursor) {
            if (id == kCursorNormal || id == kCursorCustom)
                c.style = id - kCursorNormal;
            else if (id == kCursorDot || id == kCursorSolid)
                c.type = id - 33738;
            else if (In(id, kCursorWidth1, kCursorWidth3))
                c.width = id - kCursorWidth1 + 1;
        }
        if (id == kCursorColor) {
            ColorRef c = settings_.cursor[0].color;
            if (!AskColor(c))
                return true;
            settings_.cursor[0].color = settings_.cursor[1].color = c;
        }
        ApplyPens();
        redraw(kXyPartGraphs | kXyPartCursorLines);
        if (id == kCursorColor)
            save();
    } else if (id == kZeroMarker) {
        state_.zeroMarker = !state_.zeroMarker;
        redraw(kXyPartSideMarkers);
    } else if (id == kJumpMarker) {
        state_.jumpMarker = !state_.jumpMarker;
        redraw(kXyPartUpperMarkers);
    } else if (id == kSearchMarker) {
        state_.searchMarker = !state_.searchMarker;
        if (doc_)
            doc_->UpdateTimeCursorDisplays(2);
        redraw(kXyPartUpperMarkers);
    } else if (std::find(std::begin(kLayouts), std::end(kLayouts), id) != std::end(kLayouts)) {
        SetDivideGraph((id - 33473) / 4 + 1, (id - 33473) % 4 + 1, true);
    } else if (const auto* g = std::find(std::begin(kGridCommands), std::end(kGridCommands), id); g != std::end(kGridCommands)) {
        settings_.gridType ^= 1 << (g - std::begin(kGridCommands));
        redraw(kXyPartGraphs);
        save();
    } else if (id == kGridDot || id == kGridSolid) {
        settings_.gridAuxLineTypeH = settings_.gridAuxLineTypeV = id - kGridDot;
        redraw(kXyPartGraphs);
        save();
    } else if (id == kBackground || id == kGridEmpColor || id == kGridAuxColor || id == kGridDotColor) {
        ColorRef& target = id == kBackground     ? settings_.waveBkgColor
                           : id == kGridEmpColor ? settings_.gridEmpLineColor
                           : id == kGridAuxColor ? settings_.gridAuxLineColor
                                                 : settings_.gridDotColor;
        if (!pickInto(target))
            return true;
        ApplyPens();
        UpdateLayout(false, true);
        save();
    } else if (id == kSchemeBlack || id == kSchemeWhite) {
        ApplyColorScheme(id == kSchemeBlack ? 1 : 2);
    } else if (id == kAllDot || id == kAllLine) {
        state_.allPairsStyle = id - kAllDot;
        for (int p = 0; p < GetPairCount(); ++p)
            SetPairStyle(p, id - kAllDot);
        redraw(kXyPartGraphs);
    } else if (id == kShowAll || id == kHideAll) {
        for (int p = 0; p < GetPairCount(); ++p)
            SetPairShown(p, id == kShowAll);
        redraw(kPairParts);
        if (doc_)
            doc_->UpdateToolDlgs(2);
    } else if (In(id, kRemarkComment, kRemarkSettings)) {
        settings_.remarkType = id - kRemarkComment;
        redraw(kXyPartRemark);
        save();
        if (doc_)
            doc_->UpdateToolDlgs(0);
    } else if (In(id, kXGaugeNone, kXGaugeMultiple)) {
        SetGaugeType(false, id - kXGaugeNone, true);
    } else if (In(id, kYGaugeNone, kYGaugeMultiple)) {
        SetGaugeType(true, id - kYGaugeNone, true);
    } else if (id == kDual) {
        SetDualYGauge(!IsDualYGauge(), true);
    } else if (id == kGaugeZero) {
        const bool on = !settings_.gauges[kXyGaugeY].zeroPos;
        for (XyGaugeSlot& g : settings_.gauges)
            g.zeroPos = on;
        redraw(kXyPartXGauges | kXyPartYGauges);
        save();
    } else if (In(id, kNumStyleFirst, kNumStyleLast)) {
        settings_.gageNumStyle = id - kNumStyleFirst;
        redraw(kXyPartXGauges | kXyPartYGauges);
        save();
    } else if (In(id, kDrawInfoFirst, kDrawInfoLast)) {
        for (XyGaugeSlot& g : settings_.gauges)
            g.drawInfo ^= 1 << (id - kDrawInfoFirst);
        redraw(kXyPartXGauges | kXyPartYGauges);
        save();
    } else if (id == kXGaugeCounts || id == kYGaugeCounts) {
        OnGaugeCounts(id == kYGaugeCounts);
    } else if (id == kGaugeUp || id == kGaugeDown) {
        const int n = GetGaugeMultiNum(true);
        const int next = id == kGaugeUp ? std::min(16, n + 1) : std::max(2, n - 1);
        if (next != n)
            SetGaugeMultiNum(true, next, true);
    } else if (id == kGaugeTextColor) {
        if (!pickInto(settings_.gageTextColor))
            return true;
        redraw(kXyPartXGauges | kXyPartYGauges);
        save();
    } else if (id == kGaugeFont || id == kGaugeVertFont) {
        LogFont& font = id == kGaugeFont ? settings_.gageFont : settings_.gageVertFont;
        LogFont f = font;
        if (!AskFont(f))
            return true;
        if (id == kGaugeVertFont)
            f.escapement = 900;
        font = f;
        redraw(id == kGaugeFont ? kXyPartXGauges | kXyPartYGauges : kXyPartYGauges);
        save();
    } else if (id == kCmdTitleEdit) {
        if (!doc_ || layout_.title.IsEmpty())
            return true;
        const CWaveHeadInfo& header = doc_->Header(0);
        if (BeginTitleEdit(DecodeText(header.GetTitle()), header.GetTitleMaxLength()))
            if (QWidget* edit = TitleEdit())
                edit->setGeometry(QRect(layout_.title.left, layout_.title.top, layout_.title.Width(), layout_.title.Height())
                                      .translated(ImageOrigin()));
    } else if (id == kTitleProperty) {
        if (!doc_)
            return true;
        std::string title = doc_->Header(0).GetTitle();
        if (EditTitleComment(&title, doc_->Header(0).GetTitleMaxLength()))
            SetTitle(title, true, true);
    } else if (id == kPairChSet) {
        if (IToolDlgOpener* opener = ToolDlgOpener())
            opener->OpenChSetDlg(ChSetRowXy, menuPair_);
    } else if (id == kPairShow) {
        TogglePairShown(menuPair_);
    } else if (id == kPairXGauge || id == kPairYGauge) {
        const int axis = id - kPairXGauge;
        SetPairGaugeShown(menuPair_, axis, !GetPairGaugeShown(menuPair_, axis));
        redraw(axis == 0 ? kXyPartXGauges : kXyPartYGauges);
    } else if (id == kPairColor || In(id, kSwatchFirst, kSwatchEtc)) {
        ColorRef c = GetPairColor(menuPair_);
        if (In(id, kSwatchFirst, kSwatchLast))
            c = ColorMenuColors[static_cast<std::size_t>(id - kSwatchFirst)];
        else if (!AskColor(c))
            return true;
        if (c == GetPairColor(menuPair_))
            return true;
        SetPairColor(menuPair_, c);
        redraw(kPairParts);
        if (doc_)
            doc_->UpdateToolDlgs(7);
    } else if (In(id, kPairGraphFirst, kPairGraphLast)) {
        SetPairGraph(menuPair_, id - kPairGraphFirst);
        UpdateLayout(false, true);
        if (doc_)
            doc_->UpdateToolDlgs(2);
    } else if (In(id, kPairWidthFirst, kPairWidthLast)) {
        SetPairWidth(menuPair_, id - 33569);
        redraw(kXyPartGraphs);
    } else if (In(id, kPairStyleFirst, kPairStyleLast)) {
        SetPairStyle(menuPair_, id - kPairStyleFirst);
        redraw(kXyPartGraphs);
    } else if (id == kPairTop) {
        BringPairToTop(menuPair_, true);
    } else if (id == kPenChange) {
        settings_.penChange = !settings_.penChange;
        redraw(kXyPartGraphs);
    } else if (id == kRefresh) {
        UpdateLayout(true, true);
    } else if (id == kCopyName || id == kCopyPath) {
        CopyTextToClipboard(DecodeText(GetFileListText(id == kCopyPath)));
    } else {
        return OnCommentCommand(id);
    }
    if (CXyChildFrame* frame = ParentFrame())
        frame->UpdateCommandUI();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Capture and printing

void CXyView::OnCapture(ICaptureHost& host)
{
    const CaptureSettings settings = host.GetCaptureSettings();
    const bool metafile = settings.method == 0;
    std::string path;
    if (settings.device != 0) {
        const std::string title = doc_ ? std::filesystem::path(doc_->GetPathName()).stem().string() : std::string();
        path = metafile ? host.AskEmfFileName(title) : host.AskBitmapFileName(title);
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
    if (!done) {
        if (!path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::path(path), ignored);
        }
        if (messages_)
            messages_->Show(kCaptureFailedText);
    }
}

CDetailPrintRun CXyView::DetailRun()
{
    IDetailPrintJob* job = host_ ? host_->GetDetailPrintJob() : nullptr;
    return CDetailPrintRun({.job = job, .view = &printSource_, .kind = PrintJobXy, .messages = messages_, .envelope = nullptr});
}

bool CXyView::PrintScreenImage(QPainter& painter, const QPrinter& printer, const QRect& sheet)
{
    const ScreenPrintSettings s = host_ ? host_->GetScreenPrintSettings() : ScreenPrintSettings{};
    SetPrintMargins(s.margin.left, s.margin.top, s.margin.right, s.margin.bottom, s.center);
    const int mode = printer.colorMode() == QPrinter::GrayScale ? kColorModeMono : s.colorType;
    SetColorMode(mode);
    ApplyPens();
    PrintPage page;
    page.horzSizeMm = printer.widthMM();
    page.vertSizeMm = printer.heightMM();
    page.horzRes = sheet.width();
    page.vertRes = sheet.height();
    page.printable = sheet;
    const bool printed = CalcPrintArea(&painter, page);
    SetColorMode(kColorModeColor);
    SetPrintMargins(s.margin.left, s.margin.top, s.margin.right, s.margin.bottom, false);
    ApplyPens();
    return printed;
}

void CXyView::OnFilePrint(bool detail)
{
    detailPrint_ = detail;
    QPrinter ownPrinter(QPrinter::HighResolution);
    QPrinter* appPrinter = host_ ? host_->GetAppPrinter() : nullptr;
    QPrinter& printer = appPrinter ? *appPrinter : ownPrinter;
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
        const std::int64_t samples = state_.rangeLast - state_.rangeFirst + 1;
        args.metaFilesAllowed = static_cast<std::int64_t>(shown) * samples <= kMetaFilePointLimit;
        args.proposedName = std::filesystem::path(doc_->GetPathName()).stem().string();
        DetailRun().RunPrintCommand(printer, args, this);
        return;
    }
    CWavePrintDlg dialog(&printer, this);
    if (runDialog ? !runDialog(dialog) : dialog.exec() != QDialog::Accepted)
        return;
    // The screen image on one sheet, through the same job as a detail print.
    printer.setFullPage(true);
    PrintLoopSteps steps;
    steps.page = [this, &printer](QPainter& painter, int) {
        return PrintScreenImage(painter, printer, QRect(0, 0, printer.width(), printer.height()));
    };
    RunPrintJob(printer, this, 1, 1, std::move(steps), messages_);
}

void CXyView::OnFilePrintPreview(bool detail)
{
    detailPrint_ = detail;
    previewing_ = true;
    QPrinter ownPrinter(QPrinter::HighResolution);
    QPrinter* appPrinter = host_ ? host_->GetAppPrinter() : nullptr;
    QPrinter& printer = appPrinter ? *appPrinter : ownPrinter;
    bool print = false;
    if (detail) {
        CDetailPrintRun run = DetailRun();
        print = run.Preview(printer, this);
        run.EndPreview();
    } else {
        printer.setFullPage(true);
        const QRect sheet = CPrintPreviewWnd::ToPreview(QRect(0, 0, printer.width(), printer.height()), printer);
        CPrintPreviewWnd window(1, [this, &printer, sheet](QImage& image, int) {
            image = CPrintPreviewWnd::BlankPage(printer, true);
            QPainter painter(&image);
            return PrintScreenImage(painter, printer, sheet);
        }, this);
        window.exec();
        print = window.PrintRequested();
    }
    previewing_ = false;
    if (print)
        OnFilePrint(detail);
}

}  // namespace quon
