#pragma once
// Labels of the channel rows of a waveform group, as the remark band and the tooltips show them: analog
// rows first, then pulse rows, then logic rows.
#include "views/common/core/wave_group.h"

#include <string>

namespace quon {

// The header texts a row label is made of; `block` is the record set, logic channels are unit and bit.
class IChannelLabelSource {
public:
    virtual ~IChannelLabelSource() = default;
    // `fallback`: the file's own comment while the user's is empty.
    virtual std::string AnalogComment(int block, int channel, bool fallback) const = 0;
    virtual std::string AnalogUnit(int block, int channel) const = 0;
    virtual std::string AnalogSettingText(int block, int channel) const = 0;
    virtual std::string AnalogName(int block, int channel) const = 0;
    virtual std::string PulseComment(int block, int channel) const = 0;
    virtual std::string PulseUnit(int block, int channel) const = 0;
    virtual std::string PulseSettingText(int block, int channel) const = 0;
    virtual std::string PulseName(int block, int channel) const = 0;
    virtual std::string LogicComment(int block, int unit, int bit) const = 0;
    virtual std::string LogicName(int block, int unit, int bit) const = 0;
};

enum ChannelRowLabelStyle {
    kRowLabelComment = 0,     // comment and bracket
    kRowLabelNumber = 1,      // bracket only (as every style not listed)
    kRowLabelSetting = 2,     // setting text and bracket
    kRowLabelFull = 3,        // setting text, comment and bracket
};

struct ChannelRowLabelInput {
    int graphCount = 1;     // above 1 the label starts with the row's graph, "G%d"
    bool multiSet = false;  // the recording holds more than one record set: brackets name set and channel
    int remarkType = 0;     // what style -1 stands for
};

// The label of `row` in `group`; "" for a row outside the group's records.
std::string GetChannelRowLabel(const IChannelLabelSource& source, const WaveGroup& group,
                               const ChannelRowLabelInput& input, int row, int style);

}  // namespace quon
