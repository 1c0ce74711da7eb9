// Shift and Ctrl clicks on the time-axis view's parts that open a floating tool window of the main frame:
// the marker flags, the wave-status bars, the cursor lines and the channels' CH markers, gauges and remark
// rows. The main frame opens the window; without one these clicks do nothing.
#include "views/wave/wave_view_p.h"

#include "document/tool_dlg_services.h"
#include "ports/tool_dlg_opener.h"
#include "views/common/core/wave_hit_test.h"
#include "views/wave/wave_child_frame.h"

namespace quon {

IToolDlgOpener* CWaveView::ToolDlgOpener() const
{
    CWaveChildFrame* frame = ParentFrame();
    return frame ? dynamic_cast<IToolDlgOpener*>(&frame->FrameHost()) : nullptr;
}

void CWaveView::OpenToolDlg(int index) const
{
    if (IToolDlgOpener* opener = ToolDlgOpener())
        opener->OpenToolDlg(index);
}

// The waveform control on the record at `position` of a kind (0 analog, 1 logic, 2 pulse); a logic row
// stands for its unit's first channel when `unitRow` says so.
void CWaveView::OpenChSetDlgOn(int kind, int position, bool unitRow) const
{
    if (position < 0)
        return;
    const auto at = static_cast<unsigned>(position);
    const CChDispInfo* record = kind == 0 ? AnalogRecordAt(at) : kind == 2 ? PulseRecordAt(at) : LogicRecordAt(at);
    if (!record)
        return;
    const int rowKind = kind == 0 ? ChSetRowAnalog : kind == 2 ? ChSetRowPulse : ChSetRowLogic;
    const int channel = kind == 1 && unitRow ? record->channel & ~3 : record->channel;
    if (IToolDlgOpener* opener = ToolDlgOpener())
        opener->OpenChSetDlg(rowKind, channel);
}

bool CWaveView::OnToolDlgShortcut(int part, const WaveHitRecord& hit, Qt::KeyboardModifiers keys)
{
    const bool shift = keys & Qt::ShiftModifier;
    const bool ctrl = keys & Qt::ControlModifier;
    if (!shift && !ctrl)
        return false;
    switch (part) {
    case kHitUpperMarker:
        if (shift) {
            switch (hit.subKind) {
            case kMarkerTrigger:
            case kMarkerSecondTrigger: OpenToolDlg(ToolDlgInfo); break;
            case kMarkerSectionStart:
            case kMarkerSectionEnd: OpenToolDlg(ToolDlgRngCsr); break;
            case kMarkerSearch:
            case kMarkerTimeCursor: OpenToolDlg(ToolDlgCsr); break;
            default: break;
            }
        } else if (hit.subKind == kMarkerSearch) {
            OpenToolDlg(ToolDlgSrch);
        }
        return true;
    case kHitSideMarker:
        if (!shift || hit.subKind != kMarkerVoltCursor)
            return false;
        OpenToolDlg(ToolDlgVoltCsr);
        return true;
    case kHitWaveStatus:
        if (!shift || hit.subKind != 1)
            return false;
        OpenToolDlg(hit.index == 0 ? ToolDlgCsr : ToolDlgRngCsr);
        return true;
    case kHitCursorLine:
        if (!shift)
            return false;
        OpenToolDlg(hit.extra == 1 ? ToolDlgVoltCsr : ToolDlgCsr);
        return true;
    case kHitChMarker:
        if (!shift || ctrl)
            return false;
        if (hit.subKind >= 0)
            OpenChSetDlgOn(hit.subKind, hit.index, false);
        return true;
    case kHitGauge: {
        if (!shift || ctrl)
            return false;
        const int code = GaugeSlotCodeAt(hit);
        if (code >= 0 && (code >> 16 == 0 || code >> 16 == 2))
            OpenChSetDlgOn(code >> 16, code & 0xFFFF, false);
        return true;
    }
    case kHitRemark: {
        if (hit.subKind != 0 || !shift || ctrl)
            return false;
        const RemarkRows& rows = d_->layout_.remark;
        const int first = rows.scrolls ? rows.firstRow : 0;
        const int i = hit.index + first;
        if (hit.index < 0 || i >= rows.totalRows || i >= first + rows.visibleRows ||
            static_cast<std::size_t>(hit.index) >= d_->remarkRows_.size())
            return true;
        const int code = d_->remarkRows_[static_cast<std::size_t>(hit.index)];
        const int kind = (code & kRemarkRowLogic) ? 1 : (code & kRemarkRowPulse) ? 2 : 0;
        OpenChSetDlgOn(kind, code & 0xFFFF, true);
        return true;
    }
    default: return false;
    }
}

}  // namespace quon
