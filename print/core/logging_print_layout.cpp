/*
 * Prints a recording as a table with one block per printed sample: the time at the left, and the
 * channel values wrapped over as many lines as the page width demands. Begin copies the settings
 * and the view, chooses the columns and measures texts to get the rows per page and the page
 * count. It has to succeed before DrawPage, which relies on those numbers, maps its rows to
 * samples through SampleOf, reads the values as text and then draws them. Drawing coordinates
 * start at the top left corner of the area inside the margins.
 */
#include "print/core/logging_print_layout.h"

#include "common/file_path.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "print/core/print_value_texts.h"
#include "print/core/prt_graph_core.h"
#include "resources/string_table.h"

#include <algorithm>
#include <cstdio>

namespace quon {
namespace {

constexpr int kIdsMaximum = 15094;
constexpr int kIdsMinimum = 15096;
constexpr int kIdsAverage = 15091;
constexpr int kIdsDate = 10372;

// The widest text of each time kind, and of a value column's title.
constexpr const char* kTimePatterns[4] = {"0000/00/00 00:00:00.000000000", "-00dd00hh00mm00.000000000ss",
                                          "00000000.000000000", "0000000000"};
constexpr const char* kColumnPattern = "CH00 [WWWWWWW]";

// The notation of the document's position texts for time kinds 1, 2 and 3.
constexpr int kNotations[4] = {PositionDateTime, PositionRelativeTime, PositionSeconds, PositionSampleNumber};

// Rounds up, for a >= 0 and b > 0: 10 columns at 4 a line give 13 / 4 = 3 lines.
int CeilDiv(std::int64_t a, std::int64_t b) { return static_cast<int>((a + b - 1) / b); }

}  // namespace

// Relies on the titles of the four time kinds having consecutive string numbers, 10372 to 10375.
std::string CLoggingPrintLayout::TimeTitle() const { return LoadString(kIdsDate + m_timeKind); }

void CLoggingPrintLayout::BuildColumns(const CPrtGraphCore& core)
{
    m_columns.clear();
    const CWaveHeadInfo& head = m_view.doc->Header(0);
    // A recording whose records hold no pairs reads the same value for every mode: it prints one column.
    const int function = head.GetFunction();
    m_pairMode = !m_view.doc->HasMaxMinPairs() ? 0 : function == 1 ? 1 : function == 2 ? 2 : 0;
    const bool both = m_pairMode != 0 && m_view.both;
    // The third value of a column is the mode that ValueText hands to the document: 0 goes with
    // the maximum title, 1 with the minimum and 2 with the average. Without pairs the mode is 0
    // and the title carries none of these words.
    const auto add = [&](int kind, int channel, const std::string& name, const std::string& unit) {
        const auto title = [&](int word) {
            std::string t = name;
            if (m_pairMode)
                t += " " + LoadString(word);
            if (kind == LoggingPrintAnalog)
                t += " [" + unit + "]";
            return t;
        };
        const bool frequency = kind == LoggingPrintAnalog && m_view.doc->IsFvPulseChannel(channel);
        if (both) {
            m_columns.push_back({kind, channel, 0, title(kIdsMaximum), frequency});
            m_columns.push_back({kind, channel, 1, title(kIdsMinimum), frequency});
        } else {
            m_columns.push_back({kind, channel, m_pairMode ? 2 : 0, title(kIdsAverage), frequency});
        }
    };
    for (int ch = 0; ch < kAnalogSlotCount; ++ch) {
        const AnalogChInfo* a = head.Analog(ch);
        if (a && a->Saved && a->LoggingListed && m_view.analogShown[static_cast<std::size_t>(ch)])
            add(LoggingPrintAnalog, ch, core.GetAnalogChannelName(ch), GetAnalogUnit(core, ch));
    }
    for (int n = 0; n < kLogicChannelCount; ++n) {
        // Four logic channels share a unit: n = 6 is channel 2 of unit 1.
        const LogicUnitInfo* unit = head.Logic(n / 4);
        if (unit && unit->Saved && unit->LogicCh[static_cast<std::size_t>(n % 4)].DisplayOn &&
            m_view.logicShown[static_cast<std::size_t>(n)])
            add(LoggingPrintLogic, n, core.GetLogicChannelName(n), {});
    }
}

void CLoggingPrintLayout::Geometry(const PageSetup& setup)
{
    // Margins are converted at 100 sheet units a step, so a left margin of 10 starts the area at
    // 1000.
    const Rect& m = m_settings.loggingMargin;
    m_area = {m.left * 100, m.top * 100, setup.sheetWidth - m.right * 100, setup.sheetHeight - m.bottom * 100};
}

bool CLoggingPrintLayout::Begin(CPrtGraphCore& core, const LoggingPrintSettings& settings,
                                const LoggingPrintView& view, const PageSetup& setup)
{
    m_settings = settings;
    m_view = view;
    // Cleared before the first return, so a Begin that fails leaves no pages and DrawPage then
    // draws nothing.
    m_pages = m_rowsPerPage = m_linesPerRow = m_columnsPerLine = 0;
    m_rows = 0;
    m_columns.clear();
    if (!m_view.doc)
        return false;
    if (!m_view.formatValue)
        m_view.formatValue = [](double v) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%g", v);
            return std::string(buffer);
        };
    Geometry(setup);
    // An unknown time kind becomes 0, which keeps the lookups in the four-entry tables within
    // range.
    m_timeKind = view.timeKind >= 0 && view.timeKind <= 3 ? view.timeKind : 0;
    m_step = std::max(1, view.interval);
    m_length = m_view.doc->Header(0).DataLength;
    // Rounded up, because sample 0 is always the first row: 1001 samples at a step of 10 give 101
    // rows, the last one showing sample 1000.
    m_rows = (m_length + m_step - 1) / m_step;
    BuildColumns(core);

    CPrtDraw& dc = core.Drawer();
    m_titleHeight = dc.GetFontLineHeight(100);
    const int font = dc.AddFont(m_settings.loggingLogFont, m_settings.loggingFontSize, 0);
    if (font < 0)
        return false;
    m_lineHeight = dc.GetFontLineHeight(m_settings.loggingFontSize) + 50;
    // The extra 100 here and in the column width is the 50 left free on each side of a cell when
    // DrawPage places its text.
    m_timeWidth = dc.GetTextExtent(kTimePatterns[m_timeKind], font).cx + 100;
    m_columnWidth = dc.GetTextExtent(kColumnPattern, font).cx + 100;
    const int count = ColumnCount();
    const int areaWidth = m_area.right - m_area.left;
    const int areaHeight = m_area.bottom - m_area.top;
    // An area 18000 wide with a time column of 5000 and value columns of 3000 holds 4 columns a
    // line. With no channel chosen, or no room for one column, the result is not positive and the
    // print has no pages, which counts as success.
    m_columnsPerLine = std::min((areaWidth - m_timeWidth) / m_columnWidth, count);
    if (m_columnsPerLine <= 0) {
        m_columnsPerLine = 0;
        return true;
    }
    m_linesPerRow = CeilDiv(count, m_columnsPerLine);
    // An area too small for one row prints nothing rather than a negative number of pages.
    m_rowsPerPage = std::max(0, (areaHeight - m_titleHeight) / (m_linesPerRow * m_lineHeight + 100) - 1);
    m_pages = m_rowsPerPage > 0 ? static_cast<int>((m_rows + m_rowsPerPage - 1) / m_rowsPerPage) : 0;
    return true;
}

// Sample shown in row i of a page counted from 1, or -1 past the page's rows or the recording's
// end. With 26 rows a page and a step of 10, row 3 of page 2 is (26 + 3) * 10 = 290. The cast
// comes first so that the product is formed in 64 bits.
std::int64_t CLoggingPrintLayout::SampleOf(int page, int i) const
{
    if (page < 1 || i < 0 || i >= m_rowsPerPage)
        return -1;
    const std::int64_t s = (static_cast<std::int64_t>(page - 1) * m_rowsPerPage + i) * m_step;
    return s < m_length ? s : -1;
}

std::string CLoggingPrintLayout::MeasurementText(const CPrtGraphCore& core) const
{
    return FormatTriggerIntervalText(core, m_view.doc);
}

std::string CLoggingPrintLayout::TimeText(std::int64_t sample) const
{
    if (m_timeKind == 0)
        return m_view.doc->FormatLoggingDateTime(static_cast<std::uint32_t>(sample));
    return m_view.doc->FormatLoggingPosition(sample, kNotations[m_timeKind], false, false);
}

std::string CLoggingPrintLayout::ValueText(const LoggingPrintColumn& column, std::int64_t sample) const
{
    const CQuonDoc& doc = *m_view.doc;
    if (column.kind == LoggingPrintLogic)
        return LoadString(doc.GetLogicValueByRecState(column.channel, sample, column.mode) ? 15041 : 15042);
    const double value = doc.GetAnalogValueByRecState(column.channel, sample, column.mode);
    // Only columns marked as frequency in BuildColumns replace zero and negative values by this
    // word; other analog columns print them as numbers.
    if (value <= 0.0 && column.frequency)
        return "Under";
    return m_view.formatValue(value);
}

bool CLoggingPrintLayout::DrawHeader(CPrtGraphCore& core, int page)
{
    CPrtDraw& dc = core.Drawer();
    const int font = dc.AddFont(DefaultPrintFont(-13), 100, 0);
    if (font < 0)
        return false;
    // The page number is drawn against the right edge first, and its width is then taken from the
    // room for the main text. When nothing remains, the heading is complete with the number alone.
    int width = m_area.right - m_area.left;
    if (m_pages > 1) {
        const std::string number = " " + std::to_string(page) + "/" + std::to_string(m_pages);
        dc.DrawText(number, 0, {0, 0, width, m_titleHeight}, kAlignRight | kAlignBottom, font);
        width -= dc.GetTextExtent(number, font).cx;
        if (width <= 0)
            return true;
    }
    std::string text = MeasurementText(core);
    const std::string title = GetPathFileName(m_view.doc->GetPathName());
    // The file name is added only while the measurement text alone still fits. The sum is measured
    // again, and if it is now too wide it starts at the left instead of being centred.
    if (dc.GetTextExtent(text, font).cx < width && !title.empty())
        text += "    < " + title + " >";
    const bool fits = dc.GetTextExtent(text, font).cx < width;
    dc.DrawText(text, 0, {0, 0, width, m_titleHeight}, (fits ? kAlignCentre : kAlignLeft) | kAlignBottom, font);
    return true;
}

void CLoggingPrintLayout::DrawBlockFrame(CGraphDC& dc, int top, int pen)
{
    const int right = m_timeWidth + m_columnsPerLine * m_columnWidth;
    const int bottom = top + BlockHeight();
    dc.DrawLine(0, top, right, top, pen);
    dc.DrawLine(right, top, right, bottom);
    dc.DrawLine(right, bottom, 0, bottom);
    dc.DrawLine(0, bottom, 0, top);
    // The line at k = 0 parts the time column from the values; the right edge of the last column
    // is already part of the outer frame.
    for (int k = 0; k < m_columnsPerLine; ++k) {
        const int x = m_timeWidth + k * m_columnWidth;
        dc.DrawLine(x, top, x, bottom);
    }
    // The time column spans every line of the block.
    for (int k = 1; k < m_linesPerRow; ++k)
        dc.DrawLine(m_timeWidth, top + k * m_lineHeight, right, top + k * m_lineHeight);
}

bool CLoggingPrintLayout::DrawPage(CPrtGraphCore& core, int page)
{
    // A page outside the range is not an error. This test also guards the divisions by
    // m_columnsPerLine below, since m_pages is above 0 only when at least one column fits.
    if (!m_view.doc || page < 1 || page > m_pages)
        return true;
    CPrtDraw& dc = core.Drawer();
    PlotArea area;
    area.left = m_area.left;
    area.top = m_area.top;
    area.right = m_area.right;
    area.bottom = m_area.bottom;
    area.xMin = area.yMin = 0.0;
    area.xMax = m_area.right - m_area.left;
    area.yMax = m_area.bottom - m_area.top;
    dc.SetPlotArea(area);
    core.SetError(PrintErrorNone);
    if (!DrawHeader(core, page))
        return false;
    const int font = dc.AddFont(m_settings.loggingLogFont, m_settings.loggingFontSize, 0);
    const int pen = dc.AddPen(0, 0);
    if (font < 0 || pen < 0)
        return false;
    dc.SelectFont(font);

    // Columns fill a line before the next one starts: with 4 a line, column 5 stands second on the
    // second line.
    const auto cell = [this](int c, int top) {
        const int x = m_timeWidth + (c % m_columnsPerLine) * m_columnWidth;
        const int y = top + (c / m_columnsPerLine) * m_lineHeight;
        return PlotRect{x + 50, y, x + m_columnWidth - 50, y + m_lineHeight};
    };
    int top = BlockTop(0);
    DrawBlockFrame(dc, top, pen);
    dc.DrawText(TimeTitle(), 0, {50, top, m_timeWidth - 50, top + BlockHeight()}, kAlignCentre | kAlignMiddle, font);
    for (int c = 0; c < ColumnCount(); ++c)
        dc.DrawText(m_columns[static_cast<std::size_t>(c)].title, 0, cell(c, top), kAlignCentre | kAlignMiddle, font);

    // The last page may hold fewer rows; SampleOf gives -1 from the first row past the end.
    int rows = 0;
    while (rows < m_rowsPerPage && SampleOf(page, rows) >= 0)
        ++rows;
    // The values are read before any is drawn: a recording changed or lost under the program, before the
    // page or while it was read, shows none of them (as its window shows none), and the user is told.
    std::vector<std::string> values;
    if (rows > 0 && m_view.doc->RecordingIntact()) {
        m_view.doc->WillNeedRecords(SampleOf(page, 0), rows, m_step, 1);
        values.reserve(static_cast<std::size_t>(rows) * m_columns.size());
        // Values are stored row by row in column order, and the drawing loop takes them in the
        // same order through `next`.
        for (int i = 0; i < rows; ++i)
            for (const LoggingPrintColumn& column : m_columns)
                values.push_back(ValueText(column, SampleOf(page, i)));
        if (!m_view.doc->RecordingIntact())
            values.clear();
    }
    const unsigned timeAlign = (m_timeKind == 3 ? kAlignRight : kAlignLeft) | kAlignMiddle;
    std::size_t next = 0;
    for (int i = 0; i < rows; ++i) {
        top = BlockTop(i + 1);
        DrawBlockFrame(dc, top, pen);
        dc.DrawText(TimeText(SampleOf(page, i)), 0, {50, top, m_timeWidth - 50, top + BlockHeight()}, timeAlign, font);
        // When the values were dropped, this loop ends at once, and the page still shows its
        // frames and times with empty value cells.
        for (int c = 0; c < ColumnCount() && next < values.size(); ++c)
            dc.DrawText(values[next++], 0, cell(c, top), kAlignRight | kAlignMiddle, font);
    }
    return true;
}

}  // namespace quon
