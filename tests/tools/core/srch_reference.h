#pragma once
// The waveform search written out from its definitions, as the judge of the engine: each kind of search is
// a plain loop over the indexes of the range, its samples read one at a time through the document's readers,
// with no block reads, code sets, bits or threads. It runs on the calling thread. The hand-worked fixtures
// check it, and the model comparisons check the engine against it, hit, index and condition states.
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/core/srch_thread.h"

namespace quon {

class CQuonDoc;

class SrchReference {
public:
    // `view` may be null: the mode is then searched as set. Neither is owned.
    explicit SrchReference(const CQuonDoc* doc, const ISrchView* view = nullptr) : m_doc(doc), m_view(view) {}

    // The job, set as the engine's is.
    void SetMaxSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end);
    void SetMinSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end);
    void SetPeakSearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end, std::uint32_t filterSamples);
    void SetValleySearch(SrchChannelId channel, std::uint32_t start, std::uint32_t end, std::uint32_t filterSamples);
    void SetLevelSearch(std::uint32_t start, std::uint32_t end, bool andConditions);
    int AddAnalogCondition(SrchCondition* condition);
    int AddPulseCondition(SrchCondition* condition);
    int AddLogicCondition(SrchCondition* condition);

    // The index found; a hit only when Found() is true afterwards.
    std::uint32_t Search();
    bool Found() const { return m_found; }

private:
    // How a channel's samples are read for maximum, minimum, peak and valley.
    enum class Sample { None, Stored16, Signed16, Stored32, Single, Count16 };
    enum List { AnalogList, PulseList, LogicList };

    void Set(SrchMode mode, SrchChannelId channel, std::uint32_t start, std::uint32_t end, std::uint32_t filter);
    SrchMode ModeAsSeen() const;
    Sample SampleOf() const;
    std::vector<double> Samples(Sample sample, std::int64_t from, std::int64_t to, int member) const;
    std::optional<std::int64_t> Extreme(std::int64_t from, std::int64_t to, bool largest) const;
    std::optional<std::int64_t> Turn(std::int64_t from, std::int64_t to, bool peak) const;
    std::optional<std::int64_t> FirstFiring(std::int64_t from, std::int64_t to);
    bool Shown(const SrchCondition& c, List list) const;
    bool Met(const SrchCondition& c, List list, std::int64_t j) const;

    const CQuonDoc* m_doc;
    const ISrchView* m_view;
    SrchMode m_mode = SrchModeNone;
    SrchChannelId m_channel = 0;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    std::uint32_t m_filter = 0;
    bool m_and = false;
    std::vector<SrchCondition*> m_conditions[3];
    bool m_found = false;
};

}  // namespace quon
