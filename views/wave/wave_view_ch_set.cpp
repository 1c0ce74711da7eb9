// What the Waveform Control reads and writes of the time-axis view: one channel's display record of block 0
// in the current waveform group. The zero position and the zoom factor go to the sibling panes as well.
#include "views/wave/wave_view_p.h"

namespace quon {

bool CWaveView::GetChannelDisplay(int kind, int channel, ChDisplayValues& out) const
{
    return ChannelDisplayOf(kind, channel, out);
}

// The kind picks the setter: 0 is analog, 1 logic and 2 pulse, and any other value changes
// nothing. The leading 0 in each call is the block.
void CWaveView::SetChannelShow(int kind, int channel, std::uint8_t show)
{
    switch (kind) {
    case 0: SetAnalogShow(0, channel, show); break;
    case 1: SetLogicShow(0, channel, show); break;
    case 2: SetPulseShow(0, channel, show); break;
    default: break;
    }
}

void CWaveView::SetChannelColor(int kind, int channel, ColorRef color)
{
    switch (kind) {
    case 0: SetAnalogColor(0, channel, color); break;
    case 1: SetLogicColor(0, channel, color); break;
    case 2: SetPulseColor(0, channel, color); break;
    default: break;
    }
}

void CWaveView::SetChannelScale(int kind, int channel, const ChDisplayValues& v)
{
    // The store comes first and decides whether to go on: if it refuses, neither position nor zoom
    // is set.
    if (!StoreChannelScaleFields(kind, channel, v))
        return;
    // The else does not test for kind 2. Whatever the store call lets through other than 0 is
    // handled as pulse, so that call is the gate on the kind.
    if (kind == 0) {
        SetAnalogPosition(0, channel, v.position);
        SetAnalogZoom(0, channel, v.zoom);
    } else {
        SetPulsePosition(0, channel, v.position);
        SetPulseZoom(0, channel, v.zoom);
    }
}

// Only analog and pulse channels are passed on; kind 1 is ignored without notice, as it is for the
// gauge and the line width below.
void CWaveView::SetChannelGraph(int kind, int channel, int graph)
{
    if (kind == 0)
        SetAnalogGraph(0, channel, graph);
    else if (kind == 2)
        SetPulseGraph(0, channel, graph);
}

void CWaveView::SetChannelGauge(int kind, int channel, std::uint8_t gauge)
{
    if (kind == 0)
        SetAnalogGauge(0, channel, gauge);
    else if (kind == 2)
        SetPulseGauge(0, channel, gauge);
}

void CWaveView::SetChannelLineWidth(int kind, int channel, int width)
{
    if (kind == 0)
        SetAnalogLineWidth(0, channel, width);
    else if (kind == 2)
        SetPulseLineWidth(0, channel, width);
}

int CWaveView::GetChannelDivGraph(int kind, int channel, int k) const
{
    // Logic channels and unknown kinds yield 0 without a lookup.
    return kind == 0 ? GetAnalogDivGraph(0, channel, k) : kind == 2 ? GetPulseDivGraph(0, channel, k) : 0;
}

// Works for the count passed in, not the one in the state, so a caller can ask about a count
// before applying it with ChangeGraphCount.
int CWaveView::GetLogicPositionCountFor(int graphCount) const { return d_->state_.volt.LogicRowsFor(graphCount); }

void CWaveView::ChangeGraphCount(int count, bool refresh)
{
    // The test must precede the cast, since -1 would turn into a huge unsigned count. Zero and
    // negative counts leave the view unchanged.
    if (count >= 1)
        SetGraphCount(static_cast<unsigned>(count), refresh);
}

void CWaveView::ChangeGaugeNumber(int number)
{
    // The number goes in first so that the width calculation and the save both run with the new
    // value in place.
    d_->settings_.gauges[0].multiNum = number;
    RecalcGaugeWidth(false);
    SaveViewSettings();
}

}  // namespace quon
