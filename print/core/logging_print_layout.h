#pragma once
// The printout of a logging window: a value table of the whole recording, one row per sample at the
// window's thinning interval, a time column and one column per shown analog and logic channel (two on a
// recording of maximum/minimum pairs printed with both values). Rows that do not fit beside the time
// column wrap onto further lines of the same row block. Any page is drawn from its number alone.
#include "print/core/graph_dc.h"
#include "print/core/print_settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quon {

class CPrtGraphCore;
class CQuonDoc;
struct PageSetup;

// What the printout takes of the logging window at the start of a job.
struct LoggingPrintView {
    const CQuonDoc* doc = nullptr;
    int timeKind = 0;   // 0 date, 1 trigger time, 2 seconds, 3 points (any other value counts as 0)
    int valFormat = 0;  // the window's number form
    int interval = 0;   // thinning interval in samples; 0 = every sample
    // Maximum and minimum columns: the MAX/MIN tab is chosen, or the recording has no pairs.
    bool both = true;
    std::array<std::uint8_t, 272> analogShown{};
    std::array<std::uint8_t, 128> logicShown{};  // unit x 4 + bit
    // The window's own text of a value; a plain "%g" without one.
    std::function<std::string(double)> formatValue;
};

enum LoggingPrintColumnKind : int { LoggingPrintAnalog = 1, LoggingPrintLogic = 2 };

struct LoggingPrintColumn {
    int kind = LoggingPrintAnalog;
    int channel = 0;
    int mode = 0;  // value mode of the document's readers: 0 maximum, 1 minimum, 2 mean
    std::string title;
    bool frequency = false;  // an analog channel of a frequency input: values at or below 0 print "Under"
};

class CLoggingPrintLayout {
public:
    // Page geometry and table layout on the drawer of `core`, which must be attached to the page device
    // (it measures the texts). False when the table font cannot be made.
    bool Begin(CPrtGraphCore& core, const LoggingPrintSettings& settings, const LoggingPrintView& view,
               const PageSetup& setup);
    // Draws page `page` (from 1) on the attached drawer; false on a drawing failure. A recording changed or
    // lost under the program gets its frames, titles and times but no value.
    bool DrawPage(CPrtGraphCore& core, int page);
    void End() { m_view = {}; }

    int PageCount() const { return m_pages; }
    std::int64_t RowCount() const { return m_rows; }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    int ColumnsPerLine() const { return m_columnsPerLine; }
    int LinesPerRow() const { return m_linesPerRow; }
    int RowsPerPage() const { return m_rowsPerPage; }
    int TimeWidth() const { return m_timeWidth; }
    int ColumnWidth() const { return m_columnWidth; }
    int LineHeight() const { return m_lineHeight; }
    int TitleHeight() const { return m_titleHeight; }
    // The area inside the margins, in page units.
    const PlotRect& Area() const { return m_area; }
    int PairMode() const { return m_pairMode; }
    const std::vector<LoggingPrintColumn>& Columns() const { return m_columns; }
    // The title of the time column by the time kind: "Date", "Time", "Sec" or "Point".
    std::string TimeTitle() const;
    // "Trigger: <date> <time>[.fraction]    Interval: <interval>" of the page header.
    std::string MeasurementText(const CPrtGraphCore& core) const;
    // The sample row i of page p stands for; -1 when the page has no such row.
    std::int64_t SampleOf(int page, int i) const;
    // y of row block r (0 the titles) and the height of a block.
    int BlockTop(int r) const { return m_titleHeight + 100 + r * (m_linesPerRow * m_lineHeight + 100); }
    int BlockHeight() const { return m_linesPerRow * m_lineHeight; }

private:
    void BuildColumns(const CPrtGraphCore& core);
    void Geometry(const PageSetup& setup);
    bool DrawHeader(CPrtGraphCore& core, int page);
    void DrawBlockFrame(CGraphDC& dc, int top, int pen);
    std::string TimeText(std::int64_t sample) const;
    std::string ValueText(const LoggingPrintColumn& column, std::int64_t sample) const;

    LoggingPrintSettings m_settings;
    LoggingPrintView m_view;
    std::vector<LoggingPrintColumn> m_columns;
    PlotRect m_area;
    int m_pairMode = 0;
    int m_timeKind = 0;
    int m_step = 1;
    std::int64_t m_length = 0;
    std::int64_t m_rows = 0;
    int m_titleHeight = 0;
    int m_lineHeight = 0;
    int m_timeWidth = 0;
    int m_columnWidth = 0;
    int m_columnsPerLine = 0;
    int m_linesPerRow = 0;
    int m_rowsPerPage = 0;
    int m_pages = 0;
};

}  // namespace quon
