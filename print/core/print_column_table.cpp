#include "print/core/print_column_table.h"

#include "document/wave_envelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quon {

int CPrintColumnTable::Add(const ContextChannel& c)
{
    if (!c.channel.valid || !c.channel.Is16Bit())
        return -1;
    m_channels.push_back(c.channel);
    m_zeroSub.push_back(c.zeroSub);
    m_plain.push_back(c.plain);
    m_ready = false;
    return static_cast<int>(m_channels.size()) - 1;
}

int CPrintColumnTable::ReduceThreads(std::int64_t samples, std::size_t columns)
{
    return CColumnReducer::ThreadsFor(samples, columns);
}

bool CPrintColumnTable::Build(const CGraphDC& dc, double firstX, double step, SampleReaderContext* ctx)
{
    m_ready = false;
    const PlotArea& a = dc.CurrentPlotArea();
    const int pixels = dc.PlotPixelsAlong(true);
    m_geometry = {a.xMin, a.xMax, firstX, step, pixels};
    if (m_channels.empty() || pixels <= 0 || !(step > 0.0))
        return false;
    std::int64_t count = 0;
    for (const SampleChannel& ch : m_channels)
        count = std::max(count, ch.count);
    // Pixel p starts at the first sample at or right of its left edge; the last ends after the last
    // sample at or left of x max.
    const double perPixel = (a.xMax - a.xMin) / pixels;
    m_starts.assign(static_cast<std::size_t>(pixels) + 1, 0);
    std::int64_t prev = 0;
    for (int p = 0; p <= pixels; ++p) {
        double s;
        if (p < pixels)
            s = std::ceil((std::min(a.xMin + p * perPixel, a.xMax) - firstX) / step);
        else
            s = std::floor((a.xMax - firstX) / step) + 1.0;
        const std::int64_t v = s < 0.0 ? 0 : s > static_cast<double>(count) ? count : static_cast<std::int64_t>(s);
        prev = std::max(prev, v);
        m_starts[static_cast<std::size_t>(p)] = prev;
    }
    std::vector<ColumnRun> runs(static_cast<std::size_t>(pixels));
    for (int p = 0; p < pixels; ++p)
        runs[static_cast<std::size_t>(p)] = {m_starts[static_cast<std::size_t>(p)],
                                             m_starts[static_cast<std::size_t>(p) + 1] - m_starts[static_cast<std::size_t>(p)]};
    m_table.assign(m_channels.size() * runs.size(), RunExtremes{});
    // Long pages are reduced over the cores; a ready envelope leaves only the ends of each column to read
    // raw, which one thread does.
    const bool raw = !(m_envelope && m_envelope->IsReady());
    const int threads = raw ? ReduceThreads(m_starts.back() - m_starts.front(), runs.size()) : 1;
    // The poller lets the window's events through each time it is asked, which costs more than reducing a
    // narrow column: it is asked at the first column and then once every few this thread reduces (a
    // stretch of them a call when the cores share the page).
    constexpr int kPollColumns = 16;
    const int columnsPerCall = threads == 1 ? 1 : static_cast<int>(CColumnReducer::kStretchColumns);
    int sincePoll = kPollColumns;
    auto abort = [ctx, &sincePoll, columnsPerCall]() {
        if ((sincePoll += columnsPerCall) < kPollColumns)
            return false;
        sincePoll = 0;
        if (!ctx || !ctx->poller || !ctx->poller->PollAbort())
            return false;
        if (ctx->hookArgument == 1 && ctx->drawer)
            ctx->drawer->Abort();
        else
            ctx->aborted = 1;
        return true;
    };
    // The cores take short stretches of columns in turn, so that a thread held back on a busy machine
    // leaves its share to the others; only this thread asks the poller (it may let events through),
    // between its stretches, the others stop with it.
    const CColumnReducer reducer(m_channels);
    m_ready = threads == 1 ? reducer.Reduce(runs, m_envelope, m_table, abort) == runs.size()
                           : reducer.ReduceOnCores(runs, m_envelope, m_table, abort, threads) == runs.size();
    return m_ready;
}

template <class Before>
std::size_t CPrintColumnTable::PartitionFrom(std::size_t n, std::size_t guess, Before before) const
{
    const auto& v = m_starts;
    if (guess <= n && (guess == 0 || before(v[guess - 1])) && (guess == n || !before(v[guess])))
        return guess;
    return static_cast<std::size_t>(std::partition_point(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n), before) - v.begin());
}

void CPrintColumnTable::MinMax(int member, std::int64_t first, std::int64_t last, double& mn, double& mx) const
{
    mn = mx = 0.0;
    if (member < 0 || member >= MemberCount() || first > last)
        return;
    const SampleChannel& ch = m_channels[static_cast<std::size_t>(member)];
    if (last >= ch.count) {
        // The run reaches samples cut short by the end of the recording.
        if (const SampleMinMax& plain = m_plain[static_cast<std::size_t>(member)])
            plain(first, last, mn, mx);
        return;
    }
    bool any = false;
    double hi = -std::numeric_limits<double>::infinity();
    double lo = std::numeric_limits<double>::infinity();
    auto raw = [&](std::int64_t s, std::int64_t e) {
        if (s > e)
            return;
        const RunExtremes r = ReadRun(ch, s, e - s + 1);
        any = true;
        hi = std::max(hi, r.max);
        lo = std::min(lo, r.min);
    };
    const int columns = ColumnCount();
    if (columns > 0) {
        // Whole pixel columns inside [first, last] come from the table, the ends outside them raw.
        const auto cols = static_cast<std::size_t>(columns);
        const auto p = static_cast<int>(PartitionFrom(cols, m_nextColumn, [first](std::int64_t s) { return s < first; }));
        const auto after = PartitionFrom(cols + 1, static_cast<std::size_t>(p) + 2,
                                         [last](std::int64_t s) { return s <= last + 1; });
        const int q = static_cast<int>(after) - 2;
        m_nextColumn = after > 0 ? after - 1 : 0;
        if (p <= q && p < columns) {
            const std::size_t base = static_cast<std::size_t>(member) * static_cast<std::size_t>(columns);
            for (int c = p; c <= q; ++c) {
                if (m_starts[static_cast<std::size_t>(c) + 1] == m_starts[static_cast<std::size_t>(c)])
                    continue;
                const RunExtremes& r = m_table[base + static_cast<std::size_t>(c)];
                any = true;
                hi = std::max(hi, r.max);
                lo = std::min(lo, r.min);
            }
            raw(first, m_starts[static_cast<std::size_t>(p)] - 1);
            raw(m_starts[static_cast<std::size_t>(q) + 1], last);
        } else {
            raw(first, last);
        }
    } else {
        raw(first, last);
    }
    if (!any)
        return;
    const double zero = m_zeroSub[static_cast<std::size_t>(member)];
    mn = lo - zero;
    mx = hi - zero;
}

SampleMinMax CPrintColumnTable::Reader(int member, const CGraphDC& dc, double firstX, double step,
                                       SampleReaderContext& ctx)
{
    return [this, member, &dc, firstX, step, &ctx](std::int64_t first, std::int64_t last, double& mn, double& mx) {
        mn = mx = 0.0;
        if (first < 0 || last > ctx.lastIndex || first > last)
            return;
        PrintReaderHook(ctx);
        const PlotArea& a = dc.CurrentPlotArea();
        const Geometry now{a.xMin, a.xMax, firstX, step, dc.PlotPixelsAlong(true)};
        if ((!m_ready || !(m_geometry == now)) && !Build(dc, firstX, step, &ctx))
            return;
        MinMax(member, first, last, mn, mx);
    };
}

}  // namespace quon
