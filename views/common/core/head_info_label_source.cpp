/*
 * Answers every label text request by asking the header model again at each call. Nothing is
 * cached here, so a label built later follows whatever the header then returns, and the calls need
 * no order.
 */
#include "views/common/core/head_info_label_source.h"

#include "formats/wave_head_info.h"

namespace quon {

std::string HeadInfoLabelSource::AnalogComment(int block, int channel, bool fallback) const
{
    // The choice between the user's comment and the file's own is left to the header; the flag
    // only passes through.
    return header_.GetChannelComment(block, channel, fallback);
}
std::string HeadInfoLabelSource::AnalogUnit(int block, int channel) const { return header_.GetChannelUnit(block, channel); }
std::string HeadInfoLabelSource::AnalogSettingText(int block, int channel) const
{
    return header_.GetChannelSettingText(block, channel);
}
std::string HeadInfoLabelSource::AnalogName(int block, int channel) const
{
    // The last argument is fixed at 0 here, as in the pulse and logic name calls, since the label
    // interface has no parameter for it.
    return header_.GetAnalogChannelName(block, channel, 0);
}
std::string HeadInfoLabelSource::PulseComment(int block, int channel) const { return header_.GetPulseComment(block, channel); }
std::string HeadInfoLabelSource::PulseUnit(int block, int channel) const { return header_.GetPulseUnit(block, channel); }
std::string HeadInfoLabelSource::PulseSettingText(int block, int channel) const
{
    return header_.GetPulseSettingText(block, channel);
}
std::string HeadInfoLabelSource::PulseName(int block, int channel) const
{
    return header_.GetPulseChannelName(block, channel, 0);
}
std::string HeadInfoLabelSource::LogicComment(int block, int unit, int bit) const
{
    return header_.GetLogicComment(block, unit, bit);
}
std::string HeadInfoLabelSource::LogicName(int block, int unit, int bit) const
{
    return header_.GetLogicChannelName(block, unit, bit, 0);
}

}  // namespace quon
