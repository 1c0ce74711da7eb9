// The time-axis view's mouse: what lies under a point, its tooltip, the operation modes and the gestures of
// the left button, the wheel and the timers that scroll while a drag holds the pointer at an edge.
#include "views/wave/wave_view_p.h"

#include "common/number_text.h"
#include "common/trim_text.h"
#include "platform/text_codec.h"
#include "views/wave/core/wave_scroll_action.h"
#include "views/common/core/wave_gestures.h"
#include "views/common/core/wave_hit_test.h"

#include <QApplication>
#include <QScrollBar>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quon {

namespace {

// ScrollRemarkRows runs once on the press itself, then this longer pause gives time to let go
// after a single step. timerEvent re-arms the timer with the shorter kRemarkArrowRepeatMs from the
// first tick on.
constexpr int kRemarkArrowFirstDelayMs = 400;
constexpr int kRemarkArrowRepeatMs = 100;
constexpr int kAutoScrollMs = 100;
constexpr std::size_t kToolTipLimit = 4095;

// A tip mixes the recording's texts, in its code page, with positions in the letters of the locale's date
// and time pictures; the recording's are turned into the latter as they are put in.
std::string Shown(const std::string& recordingText) { return DecodeText(recordingText).toStdString(); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Hit testing

WaveHitInput CWaveView::HitInput() const
{
    // The layout and the markers are passed as pointers into the view's own state, the rest as
    // copies. The input is therefore good for one immediate hit test and must not be kept: a later
    // layout change would show through the pointers while the copied rectangles stayed old.
    WaveHitInput in;
    in.layout = &d_->layout_;
    in.markers = &d_->markers_;
    in.imageOriginX = ImageOrigin().x();
    in.imageOriginY = ImageOrigin().y();
    in.operationMode = d_->opMode_.mode;
    in.currentGroup = 0;
    // A comment hands over its group only when bit 0x20 of its style is set; the others get -1.
    // The list keeps the order of Comments().
    for (const auto& c : Comments())
        in.comments.push_back({c->rect, (c->style & 0x20) ? c->group : -1});
    in.graphNamesShown = d_->settings_.graphName && d_->layout_.graphCount > 1;
    for (int g = 0; g < 16; ++g)
        in.graphNameRects[static_cast<std::size_t>(g)] = GraphNameLabelRect(g);
    in.statusBars = d_->statusBars_;
    in.chMarker = d_->settings_.chMarker;
    in.chMarkerAnalog = d_->settings_.chMarkerAnalog;
    in.chMarkerPulse = d_->settings_.chMarkerPulse;
    in.chMarkerLogic = d_->settings_.chMarkerLogic;
    const WaveGroup& group = CurrentGroup();
    for (const DrawOrderEntry& e : BuildDrawOrder(group))
        in.analogDrawOrder.push_back(e.index);
    // The count in the group may be larger than the records that can be held, so it is cut to
    // kMaxPulseRecords before it is used as a loop bound.
    const int pulses = static_cast<int>(std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords));
    for (int i = 0; i < pulses; ++i)
        in.shownPulse.push_back(i);
    in.analogMarkerRects = d_->analogMarkerRects_;
    in.pulseMarkerRects = d_->pulseMarkerRects_;
    in.logicMarkerRects = d_->logicMarkerRects_;
    in.timeAxisTextRect = d_->timeAxisTextRect_;
    in.gaugeType = d_->settings_.gauges[0].type;
    in.gaugeMultiNum = d_->settings_.gauges[0].multiNum;
    in.gaugeMultiWidth = d_->settings_.gageMultiWidth;
    in.remark = d_->settings_.remark;
    // The time bar may not exist, so the pointer is tested before its visibility is asked.
    in.scrollBarVisible = d_->timeBar_ && d_->timeBar_->isVisible();
    return in;
}

// The caller puts hit->x and hit->y in widget coordinates, without taking ImageOrigin off, because
// the origin travels in HitInput. The quon:: prefix is needed: inside the class the plain name
// would find this member and not the free function.
int CWaveView::HitTestPart(WaveHitRecord* hit) const { return quon::HitTestPart(HitInput(), hit); }

// ---------------------------------------------------------------------------------------------------------
// Tooltips

std::string CWaveView::PositionTextOf(std::int64_t sample) const
{
    // The text comes from the first source there is: the document, then the overlay source, then
    // the bare sample number. With a document, notation 0 means date and time and goes through a
    // different call from the other notations.
    const int notation = d_->settings_.timeNotation;
    if (d_->doc_) {
        if (notation != 0)
            return d_->doc_->FormatPositionText(sample, notation, false, false, 0, false);
        // The position is raised to 0 before the cast, since a negative one would wrap round: -5
        // would become 4294967291 as an unsigned 32-bit number.
        return d_->doc_->FormatDateTimeText(static_cast<std::uint32_t>(std::max<std::int64_t>(0, sample)), 2);
    }
    if (const IWaveOverlaySource* source = d_->overlay_)
        return source->PositionText(sample, notation, false, false, false);
    return std::to_string(sample);
}

// The text has one line per shown channel, and each line begins with a line break, so callers
// append it straight after a position text and an empty result leaves no blank line. The check for
// a lost recording comes after the loop because the loss may only come to light while the values
// are read; the whole text is then dropped, not just a line.
std::string CWaveView::GetAnalogValuesText(std::int64_t sample) const
{
    // Nothing is read of a file whose file system does not answer: the read would wait for it.
    if (!d_->doc_ || d_->doc_->FileKnown() == CMappedFile::Known::NotAnswering)
        return {};
    const CWaveHeadInfo& head = d_->doc_->Header(0);
    // A recording with max/min pairs has two values per position. They are read with which 0 and 1
    // and stand side by side, two spaces apart.
    const bool pairs = d_->doc_->HasMaxMinPairs();
    std::string out;
    const WaveGroup& group = CurrentGroup();
    const auto count = std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords);
    for (std::uint32_t i = 0; i < count; ++i) {
        const CChDispInfo& r = group.analog[i];
        if (!r.show)
            continue;
        const auto value = [&](int which) {
            // On an analog channel that the document reports as an FV pulse channel, zero or a
            // negative value is shown as the word "Under" in place of a number.
            const double v = d_->doc_->GetAnalogValue(r.block, r.channel, sample, which, 0);
            if (d_->doc_->IsFvPulseChannel(r.channel) && v <= 0)
                return std::string("Under");
            return FormatWithSiPrefix(v, true, true, 6);
        };
        std::string values = value(0);
        if (pairs)
            values += "  " + value(1);
        const std::string comment = head.GetChannelComment(r.block, r.channel, true);
        out += "\n " + head.GetAnalogChannelName(r.block, r.channel, 0) + " : " + values + " [" +
               Shown(head.GetChannelUnit(r.block, r.channel)) + "]";
        if (!comment.empty())
            out += " (" + Shown(comment) + ")";
    }
    // Values read from a recording changed or lost under the program are not its values.
    return d_->doc_->RecordingLost() ? std::string() : out;
}

// This works like GetAnalogValuesText and builds lines of the same form, so the two results can be
// joined directly with the analog lines first. Values come from GetPulseChValue, and there is no
// "Under" case.
std::string CWaveView::GetPulseValuesText(std::int64_t sample) const
{
    // Nothing is read of a file whose file system does not answer: the read would wait for it.
    if (!d_->doc_ || d_->doc_->FileKnown() == CMappedFile::Known::NotAnswering)
        return {};
    const CWaveHeadInfo& head = d_->doc_->Header(0);
    const bool pairs = d_->doc_->HasMaxMinPairs();
    std::string out;
    const WaveGroup& group = CurrentGroup();
    const auto count = std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords);
    for (std::uint32_t i = 0; i < count; ++i) {
        const CChDispInfo& r = group.pulse[i];
        if (!r.show)
            continue;
        std::string values = FormatWithSiPrefix(d_->doc_->GetPulseChValue(r.block, r.channel, sample, 0, 0), true, true, 6);
        if (pairs)
            values += "  " + FormatWithSiPrefix(d_->doc_->GetPulseChValue(r.block, r.channel, sample, 1, 0), true, true, 6);
        const std::string comment = head.GetPulseComment(r.block, r.channel);
        out += "\n " + head.GetPulseChannelName(r.block, r.channel, 0) + " : " + values + " [" +
               Shown(head.GetPulseUnit(r.block, r.channel)) + "]";
        if (!comment.empty())
            out += " (" + Shown(comment) + ")";
    }
    // Values read from a recording changed or lost under the program are not its values.
    return d_->doc_->RecordingLost() ? std::string() : out;
}

std::string CWaveView::GetVoltCursorText(int which) const
{
    // The channel of a volt cursor is packed in one number: the block in bits 24 to 31, the
    // channel in the low 16 bits, and the flag kVoltCursorPulseKind telling pulse from analog. A
    // block field of 2 and a low half of 5 name channel 5 of block 2. Without a document the name
    // stays empty and the value is still shown.
    const int packed = GetVoltCursorChannel(which);
    std::string name;
    if (d_->doc_) {
        const int block = (packed >> 24) & 0xFF;
        const int channel = packed & 0xFFFF;
        name = (packed & kVoltCursorPulseKind) ? d_->doc_->Header(0).GetPulseChannelName(block, channel, 0)
                                               : d_->doc_->Header(0).GetAnalogChannelName(block, channel, 0);
    }
    return std::string("Cursor") + static_cast<char>('A' + (which ? 1 : 0)) + " : " + name + " " +
           FormatWithSiPrefix(GetVoltCursorValue(which), true, true, 4);
}

std::string CWaveView::GetCursorToolTip(int which, bool volt, bool withValues) const
{
    // A volt cursor's tip already holds its one value, so withValues has no effect on it.
    if (volt)
        return GetVoltCursorText(which);
    const std::int64_t s = GetTimeCursor(which);
    std::string text = std::string("Cursor") + static_cast<char>('A' + (which ? 1 : 0)) + " : " + PositionTextOf(s);
    if (withValues)
        text += GetAnalogValuesText(s) + GetPulseValuesText(s);
    return text;
}

std::string CWaveView::GetSearchToolTip(bool withValues) const
{
    std::string text = "Search  : " + PositionTextOf(d_->state_.searchPoint);
    if (withValues)
        text += GetAnalogValuesText(d_->state_.searchPoint);
    return text;
}

std::string CWaveView::GetEventMarkToolTip(int mark, bool withValues) const
{
    // The mark is counted from 0 and shown from 1: mark 0 reads "Event Marker1". An unknown mark
    // or a view without a document gives an empty text, which event() turns into no tip.
    if (!d_->doc_)
        return {};
    const EventMark* e = d_->doc_->Header(0).GetEventMark(mark, true);
    if (!e)
        return {};
    std::string text =
        "Event Marker" + std::to_string(mark + 1) + " : " + PositionTextOf(e->Position) + " " + Shown(e->CommentText());
    if (withValues)
        text += GetAnalogValuesText(e->Position);
    return text;
}

// Builds up to two lines, the section and the span between the time cursors. Each has its own
// condition, so the text may hold both, one or neither.
std::string CWaveView::GetWaveStatusToolTip() const
{
    if (!d_->settings_.waveStatus)
        return {};
    std::string section, cursors;
    if (d_->settings_.saveMarker)
        section = "Section Cursor : " + PositionTextOf(d_->state_.sectionStart) + " to " + PositionTextOf(d_->state_.sectionEnd);
    const bool a = IsCursorShown(0), b = IsCursorShown(1);
    if (d_->markers_.timeFlagsDrawn && (a || b) && d_->state_.SampleCount() > 0) {
        // A cursor that is hidden is replaced by the end of the displayed range on its side. With
        // 0 to 999 displayed and only A shown at 500, the span reads 500 to 999; with only B shown
        // at 300 it reads 0 to 300. The swap below covers A standing to the right of B.
        std::int64_t from = a ? GetTimeCursor(0) : d_->state_.displayFirst;
        std::int64_t to = b ? GetTimeCursor(1) : d_->state_.displayLast;
        if (from > to)
            std::swap(from, to);
        cursors = "Time-axis Cursor : " + PositionTextOf(from) + " to " + PositionTextOf(to);
    }
    // The line break goes in only when both lines exist, so a single line has no empty neighbour.
    if (!section.empty() && !cursors.empty())
        return section + "\n" + cursors;
    return section.empty() ? cursors : section;
}

std::string CWaveView::GetFileListText(bool fullPath) const
{
    if (!d_->doc_)
        return {};
    const auto nameOf = [fullPath](const std::string& path) {
        if (fullPath)
            return path;
        // The bare name is what follows the last '/'. A path without one is returned whole.
        const std::size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    };
    std::array<ComposeFileEntry, 8> entries{};
    // A document that is not composed, or whose list comes back empty, falls through to its own
    // path name. Composed files are numbered from 1, one to a line, and the loop is also bounded
    // by the eight entries of the array in case the returned count is larger.
    const int n = d_->doc_->ComposeCount > 0 ? d_->doc_->GetComposeFiles(entries) : 0;
    if (n <= 0)
        return nameOf(d_->doc_->GetPathName());
    std::string out;
    for (int i = 0; i < n && i < static_cast<int>(entries.size()); ++i) {
        if (i)
            out += "\n";
        out += std::to_string(i + 1) + " : " + nameOf(entries[static_cast<std::size_t>(i)].Path);
    }
    return out;
}

// Rows run through the current group in one sequence: analog channels first, then pulse, then
// logic. With 4 analog and 2 pulse channels, logic position 1 is row 4 + 2 + 1 = 7. Callers must
// add these offsets themselves.
std::string CWaveView::RemarkTextOfRow(int row, int style) const
{
    // The const_cast is there because OverlaySource is not a const method; it is asked only when
    // no overlay source has been set.
    const IWaveOverlaySource* source = d_->overlay_ ? d_->overlay_ : const_cast<CWaveView*>(this)->OverlaySource();
    if (!source)
        return {};
    ChannelRowLabelInput labelInput;
    labelInput.graphCount = d_->layout_.graphCount;
    labelInput.multiSet = d_->state_.facts.MultiSet();
    labelInput.remarkType = d_->settings_.remarkType;
    return Shown(GetChannelRowLabel(*source, CurrentGroup(), labelInput, row, style));
}

// Turns a filled hit record into the tip of the part under the pointer. What index, subKind and
// extra mean depends on hit.type, so a change in what the hit test stores must be matched here and
// in the press handlers. An empty result means no tip.
std::string CWaveView::GetPartToolTipText(const WaveHitRecord& hit) const
{
    const WaveGroup& group = CurrentGroup();
    const int analog = static_cast<int>(group.analogCount);
    const int pulse = static_cast<int>(group.pulseCount);
    switch (hit.type) {
    case kHitGraph: {
        if (!d_->settings_.enableWaveToolTip || d_->state_.SampleCount() == 0)
            return {};
        const StepRatio r = d_->state_.time.Current();
        // The hit is in widget coordinates, so the image origin and the left edge of the graph are
        // both taken off; a point left of the graph counts as its first column.
        const std::int64_t x = std::max(0, hit.x - ImageOrigin().x() - d_->layout_.graph[0].left);
        // The ratio gives numerator samples for denominator pixels. With displayFirst 1000, scroll
        // position 200 and x 10, a ratio of 5 to 1 gives 1200 + 50 = 1250, and 1 to 4 gives 1200 +
        // 10 / 4 = 1202. The 64-bit product keeps long recordings from overflowing, and the lower
        // bound of 1 keeps the division defined.
        const std::int64_t s = std::int64_t{d_->state_.displayFirst} + d_->state_.scrollPosition +
                               std::int64_t{std::max(1, r.numerator)} * x / std::max(1, r.denominator);
        // XToSample is not used here: this position is checked against the displayed range, so
        // that the empty area beyond the last sample gives no tip.
        if (s < d_->state_.displayFirst || s > d_->state_.displayLast)
            return {};
        return PositionTextOf(s) + GetAnalogValuesText(s) + GetPulseValuesText(s);
    }
    case kHitChMarker:
        // The channel kinds are 0 for analog, 2 for pulse and otherwise logic, while the rows run
        // analog, pulse, logic. The offsets follow the row order, not the numbers of the kinds.
        if (hit.subKind == 0)
            return RemarkTextOfRow(hit.index);
        if (hit.subKind == 2)
            return RemarkTextOfRow(analog + hit.index);
        return RemarkTextOfRow(analog + pulse + hit.index);
    case kHitUpperMarker:
        switch (hit.subKind) {
        case kMarkerTrigger:
            return d_->doc_ ? "Trigger : " + d_->doc_->Header(0).GetTriggerDateTimeText(true, true, true) : std::string();
        case kMarkerSecondTrigger:
            return d_->doc_ ? "Post Trigger : " + d_->doc_->Header(0).GetPostTriggerDateTimeText(true, true) : std::string();
        case kMarkerSectionStart: return "Start : " + PositionTextOf(d_->state_.sectionStart);
        case kMarkerSectionEnd: return "End : " + PositionTextOf(d_->state_.sectionEnd);
        case kMarkerJump: return "Jump : " + PositionTextOf(d_->markers_.jumpMarker);
        case kMarkerSearch: return GetSearchToolTip(true);
        case kMarkerTimeCursor: return GetCursorToolTip(hit.index, false, true);
        case kMarkerEvent: return GetEventMarkToolTip(hit.index, true);
        default: return {};
        }
    case kHitSideMarker: return hit.subKind == kMarkerVoltCursor ? GetVoltCursorText(hit.index) : std::string();
    case kHitGauge: {
        const GaugeSlots& gaugeSlots = GetGaugeSlots(hit.index);
        const int column = std::max(0, hit.extra);
        if (static_cast<std::size_t>(column) >= gaugeSlots.size())
            return {};
        // A slot holds the channel kind above bit 16 and the position in the group in the low 16
        // bits; a negative code is an empty slot. With 4 analog channels, code 0x20003 is pulse
        // position 3 and so row 7.
        const int code = gaugeSlots[static_cast<std::size_t>(column)];
        if (code < 0)
            return {};
        const int position = code & 0xFFFF;
        return RemarkTextOfRow((code >> 16) == 2 ? analog + position : position);
    }
    case kHitWaveStatus: return GetWaveStatusToolTip();
    case kHitCursorLine: return GetCursorToolTip(hit.index, hit.extra == 1, true);
    case kHitRemark: {
        // Subkinds other than 0 are the scroll arrows of the band, which have no tip. For a row,
        // hit.index counts from the top of the band as shown, which is how remarkRows_ is indexed.
        if (hit.subKind != 0)
            return {};
        const int shown = static_cast<int>(d_->remarkRows_.size());
        if (hit.index < 0 || hit.index >= shown)
            return {};
        const int code = d_->remarkRows_[static_cast<std::size_t>(hit.index)];
        const int position = code & 0xFFFF;
        // The remark band's rows read as the band shows them: in the current "RemarkType".
        constexpr int kCurrentType = -1;
        if (code & kRemarkRowLogic)
            return RemarkTextOfRow(analog + pulse + position, kCurrentType);
        if (code & kRemarkRowPulse)
            return RemarkTextOfRow(analog + position, kCurrentType);
        return RemarkTextOfRow(position, kCurrentType);
    }
    case kHitTitle: return d_->doc_ ? TrimText(d_->doc_->Header(0).GetTitle()) : std::string();
    case kHitCornerBox: return GetFileListText(true);
    default: return {};
    }
}

// A tooltip request is answered here in full and true is returned even without a text, so the base
// class does not see it. An empty text also hides a tip left over from the previous position.
// Focus changes are only observed and still go on to the base class.
bool CWaveView::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        WaveHitRecord hit;
        hit.x = help->pos().x();
        hit.y = help->pos().y();
        std::string text = HitTestPart(&hit) == kHitNone ? std::string() : GetPartToolTipText(hit);
        if (text.size() > kToolTipLimit)
            text.resize(kToolTipLimit);
        if (text.empty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            // Each pointer position is a tool of its own, so the tip follows the pointer.
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), this,
                               QRect(help->pos() - QPoint(1, 1), QSize(3, 3)));
        }
        return true;
    }
    if (e->type() == QEvent::FocusIn && d_->doc_) {
        // The frame has made this the active pane; the MDI area activates the window only after the focus
        // change, and the tool windows follow the active window's view.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The call runs later from the event queue, so the document is tested again: the
                // view may have lost it by then. If the view itself is destroyed first, Qt drops
                // the call, because the view is its context object.
                if (d_->doc_)
                    d_->doc_->UpdateToolDlgs(8);
            },
            Qt::QueuedConnection);
    } else if (e->type() == QEvent::FocusOut && IsActivePane()) {
        // Focus going to another pane of this frame takes the active-pane flag with it.
        auto* next = qobject_cast<CWaveView*>(QApplication::focusWidget());
        // Focus that goes to a tool window, a menu or another frame leaves the flag alone, so this
        // pane stays the active one of its frame.
        if (next && next != this && next->ParentFrame() == ParentFrame())
            SetActivePane(false);
    }
    return CWaveBaseView::event(e);
}

// ---------------------------------------------------------------------------------------------------------
// Operation modes

void CWaveView::SetOperationMode(int mode, int kind)
{
    // The old mode is kept because the next line overwrites it and the tests below need both.
    // Leaving comment mode has to end what was begun in it: a running gesture is cancelled, while
    // text being edited is committed before its editor is closed, so it is kept.
    const int old = d_->opMode_.mode;
    d_->opMode_ = {mode, kind};
    if (old == kModeComment && mode != kModeComment)
        CancelCommentGesture();
    if (old == kModeComment && mode != kModeComment && CommentEdit()) {
        CommitCommentEdit(CurrentComment());
        EndCommentEdit();
    }
    // The current comment's frame shows in comment mode only.
    if ((old == kModeComment) != (mode == kModeComment))
        update();
}

bool CWaveView::OnOperationModeCommand(int id)
{
    // The false result tells the caller that the command is not a mode command and is still to be
    // handled. Otherwise the next state is worked out from the current one and set through
    // SetOperationMode, which does the clean-up on leaving comment mode.
    if (!IsOperationModeCommand(id))
        return false;
    const OperationModeState next = ApplyModeCommand(id, d_->opMode_);
    SetOperationMode(next.mode, next.commentKind);
    return true;
}

void CWaveView::OnUpdateOperationModeCommand(int id, CommandState& state) const
{
    state.enabled = true;
    state.checkable = true;
    state.checked = IsModeCommandChecked(id, d_->opMode_);
}

// ---------------------------------------------------------------------------------------------------------
// Positions under the pointer (image coordinates)

SampleAxis CWaveView::Axis() const
{
    // Describes the mapping between columns and samples at this moment: it depends on the scroll
    // position, the magnification and the layout, so it is made anew for each conversion. The last
    // sample is the end of the displayed range, not of the visible part. With 10 divisions of 50
    // pixels there are 500 columns.
    SampleAxis a;
    a.first = std::int64_t{d_->state_.displayFirst} + d_->state_.scrollPosition;
    a.rangeLast = d_->state_.displayLast;
    a.ratio = d_->state_.time.Current();
    a.columns = std::int64_t{d_->layout_.pixelsPerTimeDiv} * d_->layout_.timeDivisions;
    a.left = d_->layout_.graph[0].left;
    return a;
}

std::int64_t CWaveView::XToSample(int x) const { return quon::XToSample(Axis(), x); }
int CWaveView::SampleToX(std::int64_t sample) const { return quon::SampleToX(Axis(), sample); }

int CWaveView::YToVoltCursor(int y, int graph) const
{
    // The graph number is clamped, so a value outside the range maps to the nearest graph and does
    // not read past the layout's array.
    const Rect& g = d_->layout_.graph[static_cast<std::size_t>(std::clamp(graph, 0, kGraphCountLimit - 1))];
    return quon::YToVoltCursor(y, g, d_->layout_.voltDivisions, d_->layout_.pixelsPerVoltDiv,
                               d_->state_.MappingInput().scaleRatio);
}

// The phase tells where in a drag the call comes: 0 at the press, 1 for a move, 2 at the release.
// A move to the same sample returns before it redraws or informs others, but phases 0 and 2 go
// through even when nothing has changed.
void CWaveView::MoveSectionCursor(int which, std::int64_t sample, bool, int phase, bool redraw, bool propagate)
{
    std::int64_t& cursor = which ? d_->state_.sectionEnd : d_->state_.sectionStart;
    if (phase == 1 && cursor == sample)
        return;
    cursor = sample;
    // The two ends are put in order only when the drag is over. While it lasts, one end may be
    // pulled past the other and the handle under the pointer keeps its identity.
    if (phase == 2 || phase == 3)
        d_->state_.NormaliseSection();
    if (redraw)
        DrawParts(kPartUpperMarkers | kPartWaveStatus, kPartUpperMarkers | kPartWaveStatus | kPartGraphs);
    // Sibling panes are called with propagate false; otherwise they would call back here without
    // end.
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->MoveSectionCursor(which, sample, true, phase, redraw, false);
    if (d_->doc_)
        d_->doc_->UpdateSectionDisplays(0);
}

bool CWaveView::AddEventMarker(std::uint32_t sample, bool redraw, bool propagate, bool allViews)
{
    // One header holds the marks for every pane and view, so one press adds one mark.
    if (!d_->doc_ || d_->doc_->Header(0).AddEventMark(sample, 0, std::string_view()) < 0)
        return false;
    const auto reload = [](CWaveView* v) { v->DrawParts(kPartUpperMarkers, kPartUpperMarkers); };
    if (redraw)
        reload(this);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            reload(pane);
    // Goes through the first four wave views of the document. A slot that is empty or holds
    // another kind of view gives a null pointer and is skipped, and so is this view, which the
    // redraw flag covers.
    if (allViews)
        for (int n = 0; n < 4; ++n)
            if (auto* view = dynamic_cast<CWaveView*>(d_->doc_->FindView(DocViewWave, n)); view && view != this)
                reload(view);
    return true;
}

void CWaveView::ScrollRemarkRows(int direction, bool page, bool toEnd)
{
    RemarkRows& rows = d_->layout_.remark;
    // The direction is stored even when the rows cannot move further, because the repeat timer
    // reads it from here. Direction 1 goes towards the first row, the other towards the last.
    d_->remarkArrowDirection_ = direction;
    const int step = page ? std::max(1, rows.visibleRows) : 1;
    int first = rows.firstRow;
    if (toEnd)
        first = direction == 1 ? 0 : rows.highestFirstRow;
    else
        first += direction == 1 ? -step : step;
    // A page may overshoot and is brought back: from row 3 with 8 visible rows, a page towards the
    // start gives -5 and ends at 0. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp does not allow.
    first = std::clamp(first, 0, std::max(0, rows.highestFirstRow));
    if (first == rows.firstRow)
        return;
    rows.firstRow = first;
    DrawParts(kPartRemark, kPartRemark);
}

// ---------------------------------------------------------------------------------------------------------
// Gestures

void CWaveView::TimeCursorGesture(int which, int x)
{
    // The cursor number doubles as the drag kind, so kDragTimeCursorA and kDragTimeCursorB must
    // stay 0 and 1; MoveDrag turns the kind back into the cursor in the same way. The cursor is
    // shown even if it already stands at the pressed sample, and only a real change is set and
    // reported.
    SetDragState(which, 0);
    const std::int64_t s = XToSample(x);
    ShowCursor(which, true, true, true, true);
    if (GetTimeCursor(which) != s) {
        SetTimeCursor(which, s, true, true);
        if (d_->doc_)
            d_->doc_->UpdateTimeCursorDisplays(which);
    }
}

void CWaveView::VoltCursorGesture(int which, int graph, int y)
{
    // The graph is kept as the drag value, so MoveDrag goes on measuring against the graph where
    // the drag began even when the pointer passes over another.
    SetDragState(kDragVoltCursorA + which, graph);
    const int v = YToVoltCursor(y, graph);
    ShowVoltCursor(which, true, true, true, true);
    if (GetVoltCursor(which) != v)
        SetVoltCursor(which, v, true, true);
}

void CWaveView::SectionGesture(int which, int x)
{
    SetDragState(kDragSectionStart + which, 0);
    // Setting a section end by hand also turns the section marker on, which GetWaveStatusToolTip
    // needs before it gives the section's line.
    d_->settings_.saveMarker = true;
    MoveSectionCursor(which, XToSample(x), true, 0, true, true);
}

void CWaveView::OnGraphPress(const WaveHitRecord& hit, int x, int y, Qt::KeyboardModifiers keys)
{
    const bool shift = keys & Qt::ShiftModifier;
    const bool ctrl = keys & Qt::ControlModifier;
    switch (d_->opMode_.mode) {
    case kModeCursorA:
    case kModeCursorB:
        // The mode number is passed on as the cursor number, so kModeCursorA and kModeCursorB must
        // equal 0 and 1.
        if (shift)
            VoltCursorGesture(d_->opMode_.mode, hit.index, y);
        else
            TimeCursorGesture(d_->opMode_.mode, x);
        return;
    case kModeSectionStart:
    case kModeSectionEnd: SectionGesture(d_->opMode_.mode - kModeSectionStart, x); return;
    case kModeEventMarker: AddEventMarker(static_cast<std::uint32_t>(XToSample(x)), true, true, true); return;
    case kModeZoom: {
        // The sample under the pointer is taken before the magnification changes and passed on as
        // an offset from displayFirst: sample 1250 with displayFirst 1000 gives 250.
        const std::int64_t s = XToSample(x);
        const int step = ZoomModeStep(d_->state_.time, shift);
        if (step == d_->state_.time.step)
            return;
        SetTimeMagnification(step, s - d_->state_.displayFirst, true);
        const int nx = SampleToX(s);
        // After the zoom the same sample may lie in another column, so the pointer is moved to it
        // and repeated clicks keep zooming on one spot. A result of -1 means the sample has no
        // column, and the pointer stays. The origin is added back because mapToGlobal expects
        // widget coordinates.
        if (nx != -1)
            QCursor::setPos(mapToGlobal(QPoint(nx, y) + ImageOrigin()));
        return;
    }
    case kModePan: return;
    default: break;
    }
    // Qt does not tell the left and right modifier keys apart, so Shift stands for A and Ctrl for B.
    if (shift)
        TimeCursorGesture(0, x);
    else if (ctrl)
        TimeCursorGesture(1, x);
    else if (d_->scrollBar_.active) {
        SetDragState(kDragPan, 0);
        d_->lastPan_ = QPoint(x, y);
    }
}

void CWaveView::OnUpperMarkerPress(const WaveHitRecord& hit, Qt::KeyboardModifiers keys)
{
    if (keys & (Qt::ShiftModifier | Qt::ControlModifier))
        return;  // the tool-window shortcuts belong to the main frame
    switch (hit.subKind) {
    case kMarkerSectionStart:
    case kMarkerSectionEnd: {
        const int which = hit.subKind - kMarkerSectionStart;
        SetDragState(kDragSectionStart + which, 0);
        // The end is moved to where it already stands. Phase 0 does not take the early return, so
        // the press redraws the markers and informs the other displays without changing the
        // position.
        MoveSectionCursor(which, which ? d_->state_.sectionEnd : d_->state_.sectionStart, true, 0, true, true);
        return;
    }
    case kMarkerTimeCursor: SetDragState(hit.index, 0); return;
    default: return;
    }
}

void CWaveView::OnChMarkerPress(const WaveHitRecord& hit, int x, int y, Qt::KeyboardModifiers keys)
{
    if (hit.subKind < 0 || hit.index < 0 || !(keys & Qt::ControlModifier))
        return;
    BeginChannelDrag(hit.subKind, hit.index, (keys & Qt::ShiftModifier) ? 1 : 3, x, y);
}

// An index out of range, a column beyond the slots and an empty slot all give a negative result,
// so one test covers them. Make that test before the code is split into kind and position.
int CWaveView::GaugeSlotCodeAt(const WaveHitRecord& hit) const
{
    if (hit.index < 0 || hit.index >= kGraphCountLimit)
        return -1;
    const GaugeSlots& gaugeSlots = GetGaugeSlots(hit.index);
    const auto column = static_cast<std::size_t>(std::max(0, hit.extra));
    return column < gaugeSlots.size() ? gaugeSlots[column] : -1;
}

void CWaveView::OnGaugePress(const WaveHitRecord& hit, int x, int y, Qt::KeyboardModifiers keys)
{
    if (!(keys & Qt::ControlModifier))
        return;
    const bool shift = keys & Qt::ShiftModifier;
    // With Shift the press is ignored unless there are at least two graphs.
    if (shift && d_->state_.graphCount < 2)
        return;
    const int code = GaugeSlotCodeAt(hit);
    if (code < 0)
        return;
    BeginChannelDrag(code >> 16, code & 0xFFFF, shift ? 1 : 3, x, y);
}

void CWaveView::OnCursorLinePress(const WaveHitRecord& hit, int x, int y, Qt::KeyboardModifiers keys)
{
    if (keys & Qt::ShiftModifier)
        return;  // tool windows
    const int k = hit.index ? 1 : 0;
    // Here extra is 0 for a time cursor, with the drag value left at 0, and otherwise a volt
    // cursor whose graph is in subKind. Unlike the gestures on the graph, nothing has to be shown
    // first: the line was hit, so it is visible.
    if (hit.extra == 0) {
        SetDragState(k, 0);
        const std::int64_t s = XToSample(x);
        if (GetTimeCursor(k) != s) {
            SetTimeCursor(k, s, true, true);
            if (d_->doc_)
                d_->doc_->UpdateTimeCursorDisplays(k);
        }
    } else {
        SetDragState(kDragVoltCursorA + k, hit.subKind);
        const int v = YToVoltCursor(y, hit.subKind);
        if (GetVoltCursor(k) != v)
            SetVoltCursor(k, v, true, true);
    }
}

void CWaveView::OnRemarkPress(const WaveHitRecord& hit, Qt::KeyboardModifiers keys)
{
    if (hit.subKind == 1 || hit.subKind == 2) {
        // The subkind of an arrow is the scroll direction itself. Shift scrolls by a page and Ctrl
        // goes to the end; the first step is taken at once.
        ScrollRemarkRows(hit.subKind, keys & Qt::ShiftModifier, keys & Qt::ControlModifier);
        d_->remarkArrowHeld_ = true;
        // With the mouse grabbed, the release arrives here even when the pointer has left the
        // view; mouseReleaseEvent gives the grab back and stops the timer. A timer still running
        // is stopped first, since its id is about to be overwritten and it could not be stopped
        // afterwards.
        grabMouse();
        if (d_->remarkTimer_)
            killTimer(d_->remarkTimer_);
        d_->remarkTimer_ = startTimer(kRemarkArrowFirstDelayMs);
        return;
    }
    if (keys & (Qt::ShiftModifier | Qt::ControlModifier))
        return;
    const RemarkRows& rows = d_->layout_.remark;
    const int first = rows.scrolls ? rows.firstRow : 0;
    // The index counts from the top visible row, and i is the row among all of them: index 2 with
    // first row 5 is row 7. It serves only for the range checks; the row's code is looked up by
    // hit.index, as remarkRows_ starts at the visible top.
    const int i = hit.index + first;
    if (hit.index < 0 || i >= rows.totalRows || i >= first + rows.visibleRows)
        return;
    WaveGroup& group = CurrentGroup();
    const int analog = static_cast<int>(std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords));
    const int pulse = static_cast<int>(std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords));
    if (static_cast<std::size_t>(hit.index) >= d_->remarkRows_.size())
        return;
    const int code = d_->remarkRows_[static_cast<std::size_t>(hit.index)];
    const int position = code & 0xFFFF;
    // The code gives the kind by its flags and the position in its low 16 bits. A position beyond
    // the group's count leaves the pointer null and the press does nothing.
    CChDispInfo* record = nullptr;
    if (code & kRemarkRowLogic)
        record = position < static_cast<int>(group.logicCount) ? &group.logic[static_cast<std::size_t>(position)] : nullptr;
    else if (code & kRemarkRowPulse)
        record = position < pulse ? &group.pulse[static_cast<std::size_t>(position)] : nullptr;
    else
        record = position < analog ? &group.analog[static_cast<std::size_t>(position)] : nullptr;
    if (!record)
        return;
    record->show = record->show ? 0 : 1;
    if (code & kRemarkRowLogic)
        DrawParts(0x606, 0x406);
    else
        DrawParts(0x626, 0x426);
    if (d_->doc_)
        d_->doc_->UpdateToolDlgs(1);
}

// The order of the tests decides who gets the press: auto-scroll, open editors, the resize frame,
// comment mode, Alt for dragging the document, the tool-window shortcuts and last the part that
// was hit. The hit record stays in widget coordinates, while x and y are image coordinates, as the
// handlers expect.
void CWaveView::mousePressEvent(QMouseEvent* event)
{
    if (d_->autoScroll_) {
        // While auto-scroll runs the first click only stops it.
        StopAutoScroll();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        CWaveBaseView::mousePressEvent(event);
        return;
    }
    WaveHitRecord hit;
    hit.x = event->position().toPoint().x();
    hit.y = event->position().toPoint().y();
    const int x = hit.x - ImageOrigin().x();
    const int y = hit.y - ImageOrigin().y();
    const int part = HitTestPart(&hit);
    const Qt::KeyboardModifiers keys = event->modifiers();
    // A press with an in-place editor open commits that editor and does nothing else, so the click
    // that closes it cannot also move a cursor or start a drag.
    if (TitleEdit()) {
        CommitTitleEdit();
        return;
    }
    if (ValueEdit()) {
        CommitValueEdit();
        return;
    }
    if (TimeCaptionEdit()) {
        CommitTimeCaptionEdit();
        return;
    }
    if (OnTrackerPress(part, hit, x, y))
        return;
    if (d_->opMode_.mode == kModeComment) {
        OnCommentPress(hit.type == kHitComment ? hit.index : -1, x, y, d_->opMode_.commentKind);
        return;
    }
    if (keys & Qt::AltModifier) {
        BeginDocumentDrag();
        return;
    }
    if (OnToolDlgShortcut(part, hit, keys))
        return;
    switch (part) {
    case kHitGraph: OnGraphPress(hit, x, y, keys); break;
    case kHitChMarker: OnChMarkerPress(hit, x, y, keys); break;
    case kHitUpperMarker: OnUpperMarkerPress(hit, keys); break;
    case kHitSideMarker:
        // The press only records the drag and its graph, so the marker does not jump to the
        // pointer; the value changes in MoveDrag, on a move or at the release.
        if (!(keys & Qt::ShiftModifier) && hit.subKind == kMarkerVoltCursor)
            SetDragState(kDragVoltCursorA + hit.index, hit.extra);
        break;
    case kHitGauge: OnGaugePress(hit, x, y, keys); break;
    case kHitCursorLine: OnCursorLinePress(hit, x, y, keys); break;
    case kHitRemark: OnRemarkPress(hit, keys); break;
    default: break;
    }
}

// Applies a pointer position to the running drag. It is called for moves, by the edge-scroll timer
// with an unmoved pointer, and at the release of a cursor drag, so it must give the same result
// when repeated with the same point.
void CWaveView::MoveDrag(int x, int y)
{
    const int kind = d_->markers_.dragKind;
    const Rect& g0 = d_->layout_.graph[0];
    switch (kind) {
    case kDragTimeCursorA:
    case kDragTimeCursorB: {
        const std::int64_t s = XToSample(x);
        if (s != GetTimeCursor(kind)) {
            SetTimeCursor(kind, s, true, true);
            if (d_->doc_)
                d_->doc_->UpdateTimeCursorDisplays(kind);
        }
        break;
    }
    case kDragSectionStart:
    case kDragSectionEnd:
        // While dragging, a section end follows only between the left and right edges of the
        // graph; outside them it stays at its last place.
        if (x >= g0.left && x <= g0.right)
            MoveSectionCursor(kind - kDragSectionStart, XToSample(x), true, 1, true, true);
        break;
    case kDragPan:
        // The last point moves on only when the scroll was carried out. A refused movement is thus
        // kept and added to the next: from x 300, a move to 290 asks for 10 pixels, and if that is
        // refused, a move to 285 asks for 15.
        if (d_->scrollBar_.active && x >= g0.left && x <= g0.right && ScrollTimeAxis(d_->lastPan_.x() - x))
            d_->lastPan_ = QPoint(x, y);
        break;
    case kDragVoltCursorA:
    case kDragVoltCursorB: {
        const int k = kind - kDragVoltCursorA;
        const int v = YToVoltCursor(y, d_->markers_.dragValue);
        if (v != GetVoltCursor(k))
            SetVoltCursor(k, v, true, true);
        break;
    }
    case kDragChannel: TrackChannelDrag(x, y, false); break;
    default: break;
    }
}

void CWaveView::mouseMoveEvent(QMouseEvent* event)
{
    // The hover point is kept in widget coordinates, and before any of the early returns, so it is
    // up to date during comment and resize drags as well.
    d_->hoverPoint_ = event->position().toPoint();
    const QPoint p = d_->hoverPoint_ - ImageOrigin();
    if (TrackCommentGesture(p, d_->opMode_.commentKind))
        return;
    if (d_->trackerDrag_.active) {
        TrackResizeFrame(p);
        return;
    }
    // The button state is tested too: a drag kind left set with the left button up moves nothing,
    // and only the pointer shape is updated.
    if (d_->markers_.dragKind != kDragNone && (event->buttons() & Qt::LeftButton))
        MoveDrag(p.x(), p.y());
    else
        UpdatePointerShape(event->position().toPoint(), event->modifiers());
    CWaveBaseView::mouseMoveEvent(event);
}

void CWaveView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint() - ImageOrigin();
    if (event->button() == Qt::RightButton) {
        const int kind = d_->markers_.dragKind;
        // A right release during a section drag completes it with phase 2, which puts the ends in
        // order. The drag state is cleared before the context menu opens, so the menu does not
        // start with a cursor still attached to the pointer.
        if (kind == kDragSectionStart || kind == kDragSectionEnd)
            MoveSectionCursor(kind - kDragSectionStart, XToSample(p.x()), true, 2, true, true);
        if (kind <= kDragVoltCursorB)
            SetDragState(kDragNone, 0);
        CWaveBaseView::mouseReleaseEvent(event);
        OnContextMenu(event->position().toPoint(), event->modifiers(), event->buttons(), false);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        CWaveBaseView::mouseReleaseEvent(event);
        return;
    }
    // The grab and the timer of a remark arrow are released before the tests below, which may
    // return early and would otherwise leave the mouse captured.
    if (d_->remarkArrowHeld_) {
        releaseMouse();
        if (d_->remarkTimer_)
            killTimer(d_->remarkTimer_);
        d_->remarkTimer_ = 0;
        d_->remarkArrowHeld_ = false;
    }
    if (EndCommentGesture(p, d_->opMode_.commentKind))
        return;
    if (d_->trackerDrag_.active) {
        EndResizeFrameDrag(p);
        return;
    }
    // The kind is copied first because it is needed after the calls below and decides whether the
    // drag state is cleared at the end.
    const int kind = d_->markers_.dragKind;
    if (kind == kDragDocument && EndDocumentDrag(event->globalPosition().toPoint()))
        return;  // the documents were joined or split: this view may be gone
    switch (kind) {
    case kDragTimeCursorA:
    case kDragTimeCursorB:
    case kDragVoltCursorA:
    case kDragVoltCursorB: MoveDrag(p.x(), p.y()); break;
    case kDragSectionStart:
    // The release uses phase 2 and not MoveDrag: a phase 1 call at an unchanged sample would
    // return at once, and the two ends would not be put in order.
    case kDragSectionEnd: MoveSectionCursor(kind - kDragSectionStart, XToSample(p.x()), true, 2, true, true); break;
    case kDragChannel: TrackChannelDrag(p.x(), p.y(), true); break;
    default: break;
    }
    if (kind != kDragNone)
        SetDragState(kDragNone, 0);
    CWaveBaseView::mouseReleaseEvent(event);
}

void CWaveView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CWaveBaseView::mouseDoubleClickEvent(event);
        return;
    }
    const Qt::KeyboardModifiers keys = event->modifiers();
    const bool shift = keys & Qt::ShiftModifier;
    const bool ctrl = keys & Qt::ControlModifier;
    WaveHitRecord hit;
    hit.x = event->position().toPoint().x();
    hit.y = event->position().toPoint().y();
    const int part = HitTestPart(&hit);
    if (d_->opMode_.mode == kModeComment) {
        // Only the comment that is already current reacts. The last test is needed because an
        // index without a comment and no current comment could otherwise compare equal as two null
        // pointers.
        if (part == kHitComment && GetCommentAt(hit.index) == CurrentComment() && CurrentComment()) {
            if (shift)
                DoWaveCommentProperty(CurrentComment());
            else
                BeginCommentEdit(CurrentComment());
        }
        return;
    }
    switch (part) {
    case kHitTimeAxis:
        if (shift) {
            // Shift steps the notation round 0, 1, 2, 3, 4 and back to 0. A stored value outside
            // that range starts again at 1.
            const int n = d_->settings_.timeNotation;
            d_->settings_.timeNotation = (n >= 0 && n <= 3) ? n + 1 : (n == 4 ? 0 : 1);
            DrawParts(kPartTimeAxis, kPartTimeAxis);
            SaveViewSettings();
        } else if (ctrl) {
            // Ctrl switches between types 1 and 2; a value other than 1 becomes 1. The margin of
            // the time axis is worked out again, as the texts on it change.
            d_->settings_.timeType = d_->settings_.timeType == 1 ? 2 : 1;
            RecalcTimeAxisMargin(true);
            SaveViewSettings();
        } else if (hit.subKind == 0) {
            BeginTimeCaptionEdit();
        }
        break;
    case kHitGauge: BeginGaugeLimitEdit(hit, keys); break;
    case kHitRemark:
        if (ctrl) {
            // The type goes round 0, 1, 2 and back to 0.
            SetRemarkType((d_->settings_.remarkType + 1) % 3, true, true);
            SaveViewSettings();
        }
        break;
    case kHitTitle:
        if (!d_->doc_ || ctrl)
            break;
        if (!shift) {
            // The in-place editor gets the title decoded from the recording's code page, while the
            // dialog below works on the stored text. The dialog's result is taken over only when
            // it returns true.
            BeginTitleEdit(DecodeText(d_->doc_->Header(0).GetTitle()), d_->doc_->Header(0).GetTitleMaxLength());
        } else {
            std::string title = d_->doc_->Header(0).GetTitle();
            if (EditTitleComment(&title, d_->doc_->Header(0).GetTitleMaxLength()))
                SetTitleComment(title, true, true);
        }
        break;
    default: break;
    }
}

void CWaveView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    const Qt::KeyboardModifiers keys = event->modifiers();
    const Qt::MouseButtons buttons = event->buttons();
    // The wheel does one of three things, and the modifiers and buttons must match exactly: alone
    // it scrolls by a line, or changes the speed while auto-scroll runs; with Ctrl it zooms; with
    // the left button held it starts auto-scroll. Other combinations are swallowed.
    if (keys == Qt::NoModifier && buttons == Qt::NoButton) {
        if (!d_->autoScroll_) {
            if (d_->scrollBar_.active)
                OnHScroll(delta > 0 ? kScrollLineLeft : kScrollLineRight);
        } else if (d_->scrollBar_.active) {
            d_->autoScrollSpeed_ = AutoScrollSpeedAfterWheel(d_->autoScrollSpeed_, delta);
        }
    } else if (keys == Qt::ControlModifier && buttons == Qt::NoButton && !d_->autoScroll_) {
        // One wheel event changes the magnification by one step whatever its delta, held between
        // the lowest and highest step. At a limit the step is unchanged and nothing is redrawn.
        const int step = std::clamp(d_->state_.time.step + (delta > 0 ? 1 : -1), d_->state_.time.lowest, d_->state_.time.highest);
        if (step != d_->state_.time.step)
            SetTimeMagnification(step, -1, true);
    } else if (keys == Qt::NoModifier && buttons == Qt::LeftButton && d_->scrollBar_.active) {
        d_->autoScroll_ = 1;
        d_->autoScrollSpeed_ = delta > 0 ? kAutoScrollStartBack : kAutoScrollStartForward;
        // Turning the wheel again with the button held resets the speed and direction but keeps
        // the running timer, so there is never a second one.
        if (!d_->autoScrollTimer_)
            d_->autoScrollTimer_ = startTimer(kAutoScrollMs);
    }
    event->accept();
}

// The id is set back to 0 because timerEvent and the start in wheelEvent take 0 to mean that no
// timer runs. Calling this with auto-scroll already stopped does no harm.
void CWaveView::StopAutoScroll()
{
    if (d_->autoScrollTimer_)
        killTimer(d_->autoScrollTimer_);
    d_->autoScrollTimer_ = 0;
    d_->autoScroll_ = 0;
}

void CWaveView::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id == d_->dragTimer_ && d_->dragTimer_) {
        if (!d_->scrollBar_.active)
            return;
        // The pointer is asked for directly, since no move events arrive while it rests at the
        // edge.
        const QPoint p = mapFromGlobal(QCursor::pos()) - ImageOrigin();
        const int pixels = EdgeScrollPixels(p.x(), d_->layout_.graph[0].left, d_->layout_.graph[0].right,
                                            d_->markers_.dragKind == kDragPan);
        // After a scroll another sample lies under the unmoved pointer, so the drag is applied
        // again at the same point; this is what carries a cursor along with the scrolling.
        if (pixels != 0 && ScrollTimeAxis(pixels))
            MoveDrag(p.x(), p.y());
        return;
    }
    if (id == d_->remarkTimer_ && d_->remarkTimer_) {
        // Repeats go by single rows, even if the press itself moved by a page or to the end.
        ScrollRemarkRows(d_->remarkArrowDirection_, false, false);
        killTimer(d_->remarkTimer_);
        d_->remarkTimer_ = startTimer(kRemarkArrowRepeatMs);
        return;
    }
    if (id == d_->autoScrollTimer_ && d_->autoScrollTimer_) {
        const int speed = kAutoScrollSpeeds[static_cast<std::size_t>(std::clamp(d_->autoScrollSpeed_, 0, 13))];
        // The table's speed is multiplied by the pixels of the ratio, so it counts in samples and
        // not in pixels. At 1 sample to 4 pixels, speed 2 scrolls 8 pixels, which is 2 samples.
        // The product is made in 64 bits and clamped before the cast to int.
        const std::int64_t pixels = std::int64_t{std::max(1, d_->state_.time.Current().denominator)} * speed;
        // When the axis does not scroll, auto-scroll ends by itself and its timer does not go on
        // ticking.
        if (!ScrollTimeAxis(static_cast<int>(std::clamp<std::int64_t>(pixels, -0x40000000, 0x40000000))))
            StopAutoScroll();
        return;
    }
    CWaveBaseView::timerEvent(event);
}

}  // namespace quon
