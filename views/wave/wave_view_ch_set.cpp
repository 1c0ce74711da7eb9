// What the Waveform Control reads and writes of the time-axis view: one channel's display record of block 0
// in the current waveform group. The zero position and the zoom factor go to the sibling panes as well.
#include "views/wave/wave_view.h"

namespace quon {

bool CWaveView::GetChannelDisplay(int kind, int channel, ChDisplayValues& out) const
{
    return ChannelDisplayOf(kind, channel, out);
}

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
    if (kind != 0 && kind != 2)
        return;
    CChDispInfo* r = kind == 0 ? AnalogRecord(0, channel) : PulseRecord(0, channel);
    if (!r)
        return;
    r->zoomIndex = v.zoomIndex;
    r->positionPercent = v.positionPercent;
    r->variable = v.variable;
    r->variableZoom = v.variableZoom;
    r->variablePosition = v.variablePosition;
    r->upper[0] = v.upper;
    r->lower[0] = v.lower;
    if (kind == 0) {
        SetAnalogPosition(0, channel, v.position);
        SetAnalogZoom(0, channel, v.zoom);
    } else {
        SetPulsePosition(0, channel, v.position);
        SetPulseZoom(0, channel, v.zoom);
    }
}

}  // namespace quon
