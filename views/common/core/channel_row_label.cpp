/*
 * Builds the text that names one channel row. The row number runs through the analog, pulse and
 * logic records in that order; the record found supplies the indices for asking the source for
 * comment, setting, name and unit. The style then picks which of these parts are joined, and a
 * graph number goes in front when there are several graphs.
 */
#include "views/common/core/channel_row_label.h"

#include <algorithm>
#include <cstdint>

namespace quon {

namespace {

// Strips spaces only, not tabs; a text of nothing but spaces becomes empty.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct RowTexts {
    std::string comment, setting, bracket;
};

std::string Compose(const RowTexts& t, int style)
{
    switch (style) {
    case kRowLabelComment: return t.comment + t.bracket;
    case kRowLabelSetting: return t.setting + t.bracket;
    case kRowLabelFull: return t.setting + " " + t.comment + t.bracket;
    default: return t.bracket;
    }
}

// Block and channel count from zero but are shown from one: block 0, channel 2 and unit V give
// "(M1:CH3)[V]" with multiSet.
std::string Bracket(bool multiSet, int block, int channel, const std::string& name, const std::string& unit)
{
    if (multiSet)
        return "(M" + std::to_string(block + 1) + ":CH" + std::to_string(channel + 1) + ")[" + unit + "]";
    return "(" + name + ")[" + unit + "]";
}

}  // namespace

std::string GetChannelRowLabel(const IChannelLabelSource& source, const WaveGroup& group,
                               const ChannelRowLabelInput& input, int row, int style)
{
    if (style == -1)
        style = input.remarkType;
    // Counts are capped at the record limits so that a row can't index past the arrays, and
    // widened to signed 64 bits for the comparisons with row.
    const auto analog = static_cast<std::int64_t>(std::min<std::uint32_t>(group.analogCount, kMaxAnalogRecords));
    const auto pulse = static_cast<std::int64_t>(std::min<std::uint32_t>(group.pulseCount, kMaxPulseRecords));
    const auto logic = static_cast<std::int64_t>(std::min<std::uint32_t>(group.logicCount, kMaxLogicRecords));
    if (row < 0 || row >= analog + pulse + logic)
        return {};

    const CChDispInfo* record = nullptr;
    RowTexts t;
    if (row < analog) {
        record = &group.analog[static_cast<std::size_t>(row)];
        const int b = record->block, c = record->channel;
        t.comment = Trimmed(source.AnalogComment(b, c, style != kRowLabelFull));
        t.setting = source.AnalogSettingText(b, c);
        t.bracket = Bracket(input.multiSet, b, c, source.AnalogName(b, c), Trimmed(source.AnalogUnit(b, c)));
    } else if (row < analog + pulse) {
        record = &group.pulse[static_cast<std::size_t>(row - analog)];
        const int b = record->block, c = record->channel;
        t.comment = Trimmed(source.PulseComment(b, c));
        t.setting = source.PulseSettingText(b, c);
        t.bracket = Bracket(input.multiSet, b, c, source.PulseName(b, c), Trimmed(source.PulseUnit(b, c)));
    } else {
        // With 4 analog and 2 pulse rows, row 5 is pulse record 1 and row 6 is logic record 0.
        record = &group.logic[static_cast<std::size_t>(row - analog - pulse)];
        // Four bits make a unit: channel 6 is unit 1, bit 2, shown as "LB3" with multiSet. Logic
        // rows have no setting text and no unit bracket.
        const int b = record->block, unit = record->channel / 4, bit = record->channel % 4;
        t.comment = Trimmed(source.LogicComment(b, unit, bit));
        if (input.multiSet)
            t.bracket = "(M" + std::to_string(b + 1) + ":L" + static_cast<char>('A' + unit) + std::to_string(bit + 1) + ")";
        else
            t.bracket = "(" + source.LogicName(b, unit, bit) + ")";
    }
    std::string text = Compose(t, style);
    if (input.graphCount > 1)
        text = "G" + std::to_string(record->graph + 1) + " " + text;
    return text;
}

}  // namespace quon
