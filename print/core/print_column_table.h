#pragma once
// One pass over the interleaved records for every reduced analog and pulse trace of a printed block that
// shares its plot area and step: the extremes of each trace per device-pixel column, read with the column
// reducer. A trace drawn with wider columns combines its pixel columns; whatever run a reader asks for,
// the answer equals reading that run sample by sample.
#include "document/column_reducer.h"
#include "print/core/graph_dc.h"
#include "print/core/print_sample_readers.h"

#include <cstdint>
#include <vector>

namespace quon {

class CWaveEnvelope;

class CPrintColumnTable {
public:
    // The recording's envelope, when one is ready, answers whole blocks of samples.
    explicit CPrintColumnTable(const CWaveEnvelope* envelope = nullptr) : m_envelope(envelope) {}

    // A trace's channel (from ChannelFromContext); its member number, or -1 for a channel that cannot be
    // read with the others (its trace keeps its plain reader).
    int Add(const ContextChannel& channel);
    int MemberCount() const { return static_cast<int>(m_channels.size()); }

    // The minimum/maximum reader of a member. On its first call for a plot geometry it reduces every
    // member over the device-pixel columns of `dc`'s current plot area, asking the context's poller once
    // per column. The reader counts as one reader call per run, as the plain one does. The table, `dc` and
    // `ctx` outlive the reader.
    SampleMinMax Reader(int member, const CGraphDC& dc, double firstX, double step, SampleReaderContext& ctx);

    // Reduces every member over the pixel columns of `dc`'s plot area; false when stopped.
    bool Build(const CGraphDC& dc, double firstX, double step, SampleReaderContext* ctx);
    // Extremes of a member over samples [first, last] from the table (partial columns read raw).
    void MinMax(int member, std::int64_t first, std::int64_t last, double& mn, double& mx) const;
    // Columns reduced by the last Build; 0 while none is ready.
    int ColumnCount() const { return m_ready ? static_cast<int>(m_starts.size()) - 1 : 0; }
    // Threads a Build of `samples` samples read raw over `columns` columns reduces on.
    static int ReduceThreads(std::int64_t samples, std::size_t columns);

private:
    struct Geometry {
        double xMin = 0.0, xMax = 0.0, firstX = 0.0, step = 0.0;
        int pixels = 0;
        bool operator==(const Geometry&) const = default;
    };

    // The point of m_starts[0, n) where `before` turns false, tried first at `guess`: a trace asks for
    // its runs from left to right, so the guess taken from the last run nearly always holds and the
    // searches over the page's columns are skipped.
    template <class Before>
    std::size_t PartitionFrom(std::size_t n, std::size_t guess, Before before) const;

    const CWaveEnvelope* m_envelope;
    std::vector<SampleChannel> m_channels;
    std::vector<double> m_zeroSub;
    std::vector<SampleMinMax> m_plain;
    // Pixel column p holds samples [m_starts[p], m_starts[p + 1]).
    std::vector<std::int64_t> m_starts;
    std::vector<RunExtremes> m_table;  // member-major
    Geometry m_geometry;
    bool m_ready = false;
    // The column the next run likely starts at (a guess only; the readers run on one thread).
    mutable std::size_t m_nextColumn = 0;
};

}  // namespace quon
