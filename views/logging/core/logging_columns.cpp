/*
 * Decides which columns the logging table has and what their headings say. A channel gets a column
 * when its show flag is set and the recording's header lists it; BuildLoggingColumns collects them
 * behind the time column and then fills in the titles. The titles come from string-table templates
 * chosen by column kind and sub kind, completed with the channel's name, unit and comment.
 * LoggingColumnTitle can also be called alone to renew one heading.
 */
#include "views/logging/core/logging_columns.h"

#include "formats/wave_head_info.h"
#include "resources/string_table.h"

namespace quon {
namespace {

// "%s" fields filled in order.
std::string Fill(const std::string& format, std::initializer_list<std::string> args)
{
    std::string out;
    auto it = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (it != args.end())
                out += *it++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Both tables are indexed by LoggingSubKind: maximum, minimum, average, single. Reordering that
// enum would mix up the headings.
constexpr int kAnalogTitles[4] = {15139, 15140, 15141, 15138};
constexpr int kLogicTitles[4] = {15135, 15136, 15135, 15134};

// A recording of pairs gets two neighbouring columns, maximum first, for recState 0, and one
// average column for any other recState. Without pairs recState has no effect. The title stays
// empty until BuildLoggingColumns sets it.
void AddChannel(std::vector<LoggingColumn>& columns, int kind, int channel, bool pairs, int recState)
{
    if (pairs && recState == 0) {
        columns.push_back({channel, kind, LoggingMax, {}});
        columns.push_back({channel, kind, LoggingMin, {}});
    } else {
        columns.push_back({channel, kind, pairs ? LoggingAverage : LoggingSingle, {}});
    }
}

}  // namespace

bool IsLoggingAnalogListed(const CWaveHeadInfo& head, int channel)
{
    const AnalogChInfo* ch = head.Analog(channel);
    return ch && ch->Saved && ch->LoggingListed;
}

bool IsLoggingPulseListed(const CWaveHeadInfo& head, int channel)
{
    const PulseChInfo* ch = head.Pulse(channel);
    return ch && ch->Saved;
}

bool IsLoggingLogicListed(const CWaveHeadInfo& head, int logicChannel)
{
    // Integer division would turn -1 into unit 0 with bit -1, so a negative channel has to be
    // refused before the split.
    if (logicChannel < 0)
        return false;
    // Four logic channels share a unit: channel 6 is bit 2 of unit 1.
    const LogicUnitInfo* unit = head.Logic(logicChannel / 4);
    return unit && unit->Saved && unit->LogicCh[static_cast<std::size_t>(logicChannel % 4)].DisplayOn;
}

std::string GetTimeColumnTitle(int timeAxis)
{
    // Indexed by the notation; the ids are not in ascending order, so they cannot be computed from
    // it.
    constexpr int kIds[4] = {15023, 15022, 15025, 15024};
    return timeAxis >= 0 && timeAxis < 4 ? LoadString(kIds[timeAxis]) : LoadString(15072);
}

// The time column is added unconditionally, so the result is never empty. Analog, pulse and logic
// channels follow in that order, ascending within each group. The loop limits must not exceed the
// sizes of the flag arrays in LoggingShowFlags.
std::vector<LoggingColumn> BuildLoggingColumns(const CWaveHeadInfo& head, const LoggingShowFlags& flags, bool pairs,
                                               int recState, int timeAxis)
{
    std::vector<LoggingColumn> columns;
    columns.push_back({0, LoggingTime, LoggingSingle, {}});
    for (int ch = 0; ch < kAnalogSlotCount; ++ch)
        if (flags.analog[static_cast<std::size_t>(ch)] && IsLoggingAnalogListed(head, ch))
            AddChannel(columns, LoggingAnalog, ch, pairs, recState);
    for (int p = 0; p < kPulseChannelCount; ++p)
        if (flags.pulse[static_cast<std::size_t>(p)] && IsLoggingPulseListed(head, p))
            AddChannel(columns, LoggingPulse, p, pairs, recState);
    for (int n = 0; n < kLogicChannelCount; ++n)
        if (flags.logic[static_cast<std::size_t>(n)] && IsLoggingLogicListed(head, n))
            AddChannel(columns, LoggingLogic, n, pairs, recState);
    for (LoggingColumn& c : columns)
        c.title = LoggingColumnTitle(head, c, timeAxis);
    return columns;
}

std::string LoggingColumnTitle(const CWaveHeadInfo& head, const LoggingColumn& column, int timeAxis)
{
    // An unknown sub kind falls back to single, which keeps the index inside the title tables.
    const int sub = column.sub >= 0 && column.sub < 4 ? column.sub : LoggingSingle;
    switch (column.kind) {
    case LoggingTime: return GetTimeColumnTitle(timeAxis);
    case LoggingAnalog:
        return Fill(LoadString(kAnalogTitles[sub]), {head.GetAnalogChannelName(0, column.channel, 0),
                                                     head.GetChannelUnit(0, column.channel),
                                                     head.GetChannelComment(0, column.channel, true)});
    case LoggingPulse:
        // Pulse channels share the analog templates.
        return Fill(LoadString(kAnalogTitles[sub]), {head.GetPulseChannelName(0, column.channel, 0),
                                                     head.GetPulseUnit(0, column.channel),
                                                     head.GetPulseComment(0, column.channel)});
    case LoggingLogic:
        // Logic channels have no unit, so the template gets just two arguments: name and comment.
        return Fill(LoadString(kLogicTitles[sub]),
                    {head.GetLogicChannelName(0, column.channel / 4, column.channel % 4, 0),
                     head.GetLogicComment(0, column.channel / 4, column.channel % 4)});
    default: return {};
    }
}

}  // namespace quon
