#include "print/core/print_column_table.h"

#include "common/usable_cores.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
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
    constexpr std::int64_t kLeastSamples = std::int64_t{1} << 20;
    return static_cast<int>(std::clamp<std::int64_t>(
        std::min<std::int64_t>(samples / kLeastSamples, static_cast<std::int64_t>(columns) / 64), 1,
        std::clamp(UsableCores(), 1u, 8u)));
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
    // The poller lets the window's events through each time it is asked, which costs more than reducing a
    // narrow column: it is asked at the first column and then once every few.
    constexpr int kPollColumns = 16;
    int sincePoll = kPollColumns;
    auto abort = [ctx, &sincePoll]() {
        if (++sincePoll < kPollColumns)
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
    // Long pages are reduced over the cores, a stretch of columns each; only this thread asks the poller
    // (it may let events through), the others stop with it.
    const int threads = ReduceThreads(m_starts.back() - m_starts.front(), runs.size());
    if (threads == 1) {
        const CColumnReducer reducer(m_channels);
        m_ready = reducer.Reduce(runs, m_envelope, m_table, abort) == runs.size();
        return m_ready;
    }
    const std::size_t columns = runs.size();
    const std::size_t members = m_channels.size();
    std::atomic<bool> stop{false};
    std::vector<std::vector<RunExtremes>> tables(static_cast<std::size_t>(threads));
    std::vector<std::size_t> done(static_cast<std::size_t>(threads), 0);
    const auto part = [&](int t) {
        const std::size_t a = columns * static_cast<std::size_t>(t) / static_cast<std::size_t>(threads);
        const std::size_t b = columns * static_cast<std::size_t>(t + 1) / static_cast<std::size_t>(threads);
        auto& table = tables[static_cast<std::size_t>(t)];
        table.assign(members * (b - a), RunExtremes{});
        const CColumnReducer reducer(m_channels);
        const std::function<bool()> stopped = t == 0 ? std::function<bool()>([&] {
            if (abort()) {
                stop = true;
                return true;
            }
            return stop.load();
        })
                                                      : std::function<bool()>([&] { return stop.load(); });
        done[static_cast<std::size_t>(t)] =
            reducer.Reduce(std::span<const ColumnRun>(runs).subspan(a, b - a), m_envelope, table, stopped) == b - a;
        for (std::size_t c = 0; c < members; ++c)
            std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(c * (b - a)), b - a,
                        m_table.begin() + static_cast<std::ptrdiff_t>(c * columns + a));
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(part, t);
    part(0);
    for (std::thread& w : workers)
        w.join();
    m_ready = std::all_of(done.begin(), done.end(), [](std::size_t d) { return d != 0; });
    return m_ready;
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
        const auto begin = m_starts.begin();
        const auto p = static_cast<int>(std::lower_bound(begin, begin + columns, first) - begin);
        const auto q = static_cast<int>(std::upper_bound(begin, m_starts.end(), last + 1) - begin) - 2;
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
