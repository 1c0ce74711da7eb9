// The XY view's settings dialogs: the plotted range and the graph settings.
#include "views/xy/xy_view.h"

#include "formats/wave_head_info.h"
#include "settings/xy_graph_set_dlg.h"
#include "settings/xy_synth_range_dlg.h"

namespace quon {

void CXyView::OnSynthRangeSettings()
{
    if (!doc_)
        return;
    const CWaveHeadInfo& header = doc_->Header(0);
    // Shift is read as the command starts, before the dialog takes the keyboard.
    const bool preview = header.GetFunction() == FunctionXyc || (host_ && host_->IsShiftKeyDown());
    CXySynthRangeDlg dlg(this);
    dlg.range.start = static_cast<std::int32_t>(state_.rangeFirst);
    dlg.range.end = static_cast<std::int32_t>(state_.rangeLast);
    dlg.range.minimum = 0;
    dlg.range.maximum = static_cast<std::int32_t>(state_.sampleCount ? state_.sampleCount - 1 : 0);
    dlg.range.base = -header.GetTriggerPosition();
    dlg.range.noTime = header.IsExternalSampling();
    dlg.range.secondsPerSample = header.GetSamplingInterval();
    dlg.SetOwnerView(this, this);
    dlg.SetPreview(preview);
    dlg.SetMessageSink(messages_);
    dlg.SetClock(dialogClock_);
    if (dlg.exec() == QDialog::Accepted)
        OnSetSynthRange(dlg.range.start, dlg.range.end);
}

void CXyView::OnGraphSettings()
{
    if (!doc_)
        return;
    CXyGraphSetDlg dlg(*this, this);
    dlg.SetMessageSink(messages_);
    dlg.exec();
}

}  // namespace quon
