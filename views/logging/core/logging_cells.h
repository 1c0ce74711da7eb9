#pragma once
// The texts of the logging table's rows: the time column in its notation and the channels' values, read
// straight from the recording for the rows asked for and nothing else; empty texts for a recording that
// changed or was lost under the program.
#include "document/quon_doc.h"
#include "views/logging/core/logging_columns.h"
#include "views/logging/core/logging_rows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quon {

// What the table asks of its rows. The table reads rows only through it, so tests can count the reads.
class ILoggingRowSource {
public:
    virtual ~ILoggingRowSource() = default;
    // The cell texts of rows first .. first + count - 1, row after row, one text per column.
    virtual void ReadRows(std::int64_t first, int count, std::vector<std::string>& texts) = 0;
};

struct LoggingCellOptions {
    int timeAxis = 0;   // 0 date, 1 trigger time, 2 second, 3 point
    int valFormat = 0;  // 0 SI prefix, 1 exponent, 2 fixed
    bool mean = false;  // the mean over the thinning interval
};

// A value in the number form: 1 exponent with 6 digits, 2 "%+.8f", otherwise with an SI prefix.
std::string FormatLoggingValue(double value, int valFormat);

// The recording's marks a row's icon comes from; -1 for a mark that does not exist.
struct LoggingRowMarks {
    bool iconShow = true;
    std::int64_t startTrigger = -1;
    std::int64_t postTrigger = -1;
    bool reference = false;  // the rest only with a reference view
    std::int64_t sectionStart = -1;
    std::int64_t sectionEnd = -1;
    std::vector<std::int64_t> eventMarks;  // sorted
    std::int64_t cursorA = -1;             // -1 when hidden
    std::int64_t cursorB = -1;
    std::int64_t searchPoint = -1;
};
// The image-list index of the row standing for sample `c` (later matches win); -1 for none.
int LoggingRowIcon(const LoggingRowMarks& marks, std::int64_t c);

class CLoggingCellReader final : public ILoggingRowSource {
public:
    explicit CLoggingCellReader(const CQuonDoc& doc) : doc_(doc) {}
    void Setup(std::vector<LoggingColumn> columns, const LoggingRowRange& range, const LoggingCellOptions& options);
    void ReadRows(std::int64_t first, int count, std::vector<std::string>& texts) override;

private:
    std::string TimeText(std::int64_t c) const;

    // Where a value column's codes are read: its code slots in the walk (-1: through the document's
    // reader, one sample at a time, for formats without a record walk).
    struct ValuePlan {
        int slot0 = -1;
        int slot1 = -1;  // the second member for the mean of a pair
        int mode = 0;
        bool fv = false;
    };

    const CQuonDoc& doc_;
    std::vector<LoggingColumn> columns_;
    std::vector<ValuePlan> plans_;
    std::vector<CQuonDoc::RecordCodeSlot> slots_;
    LoggingRowRange range_;
    LoggingCellOptions options_;
    std::vector<std::int64_t> sums_;
};

}  // namespace quon
