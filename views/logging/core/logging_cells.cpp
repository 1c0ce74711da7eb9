/*
 * Turns samples of a recording into the cell texts of the logging table and picks the icon of a
 * row. Setup has to run before ReadRows: it decides for each column whether its codes can be
 * summed in a shared walk over the records or must be fetched one sample at a time. ReadRows then
 * maps rows to samples through the row range, reads, averages if asked and formats. The plans,
 * slots and sums built by Setup belong together and are indexed by one another.
 */
#include "views/logging/core/logging_cells.h"

#include "common/number_text.h"
#include "resources/string_table.h"

#include <algorithm>

namespace quon {

std::string FormatLoggingValue(double value, int valFormat)
{
    switch (valFormat) {
    case 1: return FormatExponent(value, false, 6);
    case 2: return FormatFixed(value, 8, true);
    default: return FormatWithSiPrefix(value, false, false, 5);
    }
}

// The tests run from lowest to highest priority and a later match overwrites an earlier one. With
// a reference view, a sample that is both start trigger and cursor A goes from 5 to 0, and to 7 if
// it is the search point as well. Without a reference view only the two trigger icons are
// possible.
int LoggingRowIcon(const LoggingRowMarks& m, std::int64_t c)
{
    int icon = -1;
    if (!m.iconShow)
        return icon;
    if (m.startTrigger >= 0 && c == m.startTrigger)
        icon = 5;
    if (m.postTrigger >= 0 && c == m.postTrigger)
        icon = 8;
    if (!m.reference)
        return icon;
    // When the section starts and ends on the same sample, the start icon is the one kept.
    if (c == m.sectionStart)
        icon = 3;
    else if (c == m.sectionEnd)
        icon = 4;
    // The binary search relies on eventMarks being in ascending order.
    if (std::binary_search(m.eventMarks.begin(), m.eventMarks.end(), c))
        icon = 2;
    if (m.cursorA >= 0 && c == m.cursorA)
        icon = 0;
    else if (m.cursorB >= 0 && c == m.cursorB)
        icon = 1;
    if (m.searchPoint >= 0 && c == m.searchPoint)
        icon = 7;
    return icon;
}

void CLoggingCellReader::Setup(std::vector<LoggingColumn> columns, const LoggingRowRange& range,
                               const LoggingCellOptions& options)
{
    columns_ = std::move(columns);
    range_ = range;
    options_ = options;
    plans_.assign(columns_.size(), ValuePlan{});
    slots_.clear();
    const bool pairs = doc_.HasMaxMinPairs();
    // Returns the index of the new slot, which is also its index in sums_, or -1 when the document
    // has no record slot for the channel.
    const auto addSlot = [&](int channel, int which) {
        CQuonDoc::RecordCodeSlot slot;
        if (!doc_.GetAnalogCodeSlot(channel, which, slot))
            return -1;
        slots_.push_back(slot);
        return static_cast<int>(slots_.size()) - 1;
    };
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const LoggingColumn& c = columns_[i];
        ValuePlan& plan = plans_[i];
        // LoggingSingle is 3 and is read as mode 0, the same mode as the maximum; the other sub
        // kinds serve as the mode directly.
        plan.mode = c.sub == LoggingSingle ? 0 : c.sub;
        if (c.kind != LoggingAnalog)
            continue;
        plan.fv = doc_.IsFvPulseChannel(c.channel);
        // The average of a pair needs both members. If either slot is refused, slot0 ends as -1
        // and the column goes through the sample-by-sample reader instead of showing half a pair.
        if (pairs && c.sub == LoggingAverage) {
            plan.slot0 = addSlot(c.channel, 0);
            plan.slot1 = plan.slot0 < 0 ? -1 : addSlot(c.channel, 1);
            if (plan.slot1 < 0)
                plan.slot0 = -1;
        } else {
            // Member 1 of a pair is the minimum. Maximum columns, and columns of a recording
            // without pairs, use member 0.
            plan.slot0 = addSlot(c.channel, pairs && c.sub == LoggingMin ? 1 : 0);
        }
    }
    // SumRecordCodes gets slots_ and sums_ side by side, so their sizes must agree.
    sums_.assign(slots_.size(), 0);
}

std::string CLoggingCellReader::TimeText(std::int64_t c) const
{
    switch (options_.timeAxis) {
    case 0: return doc_.FormatLoggingDateTime(static_cast<std::uint32_t>(c));
    case 1: return doc_.FormatLoggingPosition(c, PositionRelativeTime, false, false);
    case 2: return doc_.FormatLoggingPosition(c, PositionSeconds, false, false);
    case 3: return doc_.FormatLoggingPosition(c, PositionSampleNumber, false, false);
    default: return LoadString(15072);
    }
}

// Fills texts row after row, with cell i of row k at k * columns + i. The vector gets its full
// size before any early return, so a caller can index it even when nothing was read; a negative
// count gives an empty vector.
void CLoggingCellReader::ReadRows(std::int64_t first, int count, std::vector<std::string>& texts)
{
    const std::size_t columns = columns_.size();
    texts.assign(static_cast<std::size_t>(std::max(count, 0)) * columns, std::string());
    // Nothing is read of a file whose file system does not answer: the read would wait for it.
    if (doc_.FileKnown() == CMappedFile::Known::NotAnswering)
        return;
    // An interval of 0 or 1 keeps every sample, so there is nothing to average.
    const bool mean = options_.mean && range_.interval > 1;
    if (count > 0)
        doc_.WillNeedRecords(range_.SampleOfRow(first), count, range_.Step(), mean ? range_.Step() : 1);
    for (int k = 0; k < count; ++k) {
        const std::int64_t row = first + k;
        const std::int64_t c = range_.SampleOfRow(row);
        const std::int64_t n = mean ? range_.MeanSpan(row) : 1;
        // One walk over the row's records for every column that has a record slot.
        std::fill(sums_.begin(), sums_.end(), 0);
        // The result is the number of records summed and serves as the divisor below, in place of
        // n.
        const std::int64_t read = slots_.empty() ? 0 : doc_.SumRecordCodes(c, n, slots_, sums_);
        std::string* out = texts.data() + static_cast<std::size_t>(k) * columns;
        for (std::size_t i = 0; i < columns; ++i) {
            const LoggingColumn& col = columns_[i];
            const ValuePlan& plan = plans_[i];
            double value = 0.0;
            switch (col.kind) {
            case LoggingTime: out[i] = TimeText(c); continue;
            case LoggingLogic:
                // A logic state is not averaged: the row shows the state at its first sample, with
                // the mean option too.
                out[i] = LoadString(doc_.GetLogicValueByRecState(col.channel, c, col.sub) ? 15041 : 15042);
                continue;
            case LoggingAnalog:
                if (plan.slot0 >= 0) {
                    // With no record read the value stays 0.0, which also avoids a division by
                    // zero.
                    if (read > 0) {
                        double code = static_cast<double>(sums_[static_cast<std::size_t>(plan.slot0)]);
                        double members = 1.0;
                        if (plan.slot1 >= 0) {
                            code += static_cast<double>(sums_[static_cast<std::size_t>(plan.slot1)]);
                            members = 2.0;
                        }
                        // The codes are averaged first and converted once. Sums of 300 and 100
                        // over 4 records of a pair give 400 / (2 * 4) = 50, and that code is
                        // turned into the physical value.
                        value = doc_.RawToPhysical(0, col.channel, code / (members * static_cast<double>(read)), 0,
                                                   false, false, false);
                    }
                } else {
                    // Here physical values are averaged, not codes. MeanSpan returns at least 1,
                    // so the division by n is defined.
                    for (std::int64_t j = 0; j < n; ++j)
                        value += doc_.GetAnalogValueByRecState(col.channel, c + j, plan.mode);
                    value /= static_cast<double>(n);
                }
                // On an FV pulse channel a value of zero or less becomes the word "Under" in place
                // of a number.
                out[i] = plan.fv && value <= 0.0 ? std::string("Under") : FormatLoggingValue(value, options_.valFormat);
                continue;
            case LoggingPulse:
                for (std::int64_t j = 0; j < n; ++j)
                    value += doc_.GetPulseChValueByRecState(col.channel, c + j, plan.mode);
                out[i] = FormatLoggingValue(value / static_cast<double>(n), options_.valFormat);
                continue;
            default: continue;
            }
        }
    }
    // Rows read from a recording changed or lost under the program are not its values: none is shown,
    // also in the moment before its windows close.
    if (count > 0 && doc_.RecordingLost())
        std::fill(texts.begin(), texts.end(), std::string());
}

}  // namespace quon
