/*
 * Answers the set-up code's questions from plain containers that a test fills in directly. Channel
 * counts and lookups come from a group's key lists, while display records come from maps keyed by
 * set and channel. Record reads also log the graph count they were given, so a test can check what
 * was asked for.
 */
#pragma once
// A header for the set-up tests: per-group channel keys and the records the header stores for them.
#include "views/common/core/wave_view_setup.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace quon::test {

class FakeSetupSource : public IWaveSetupSource {
public:
    struct Group {
        // Set 1, channel 6 is stored as 65536 + 6 = 65542.
        std::vector<int> analog, pulse, logic;  // keys set << 16 | channel
        // Set by the test on its own; it is not derived from `logic`.
        int shownLogic = 0;
    };
    WaveSetupFacts facts;
    std::array<Group, 16> groups{};
    std::map<std::pair<int, int>, CChDispInfo> analogRecords, pulseRecords, logicRecords;  // (set, channel)
    // Mutable because the read methods that append to it are const.
    mutable std::vector<int> readGraphCounts;
    std::vector<std::pair<int, int>> inverted;  // (set, channel)

    WaveSetupFacts Facts() const override { return facts; }
    int CountGraphAnalogChannels(int g) const override { return static_cast<int>(groups[Index(g)].analog.size()); }
    int CountGraphPulseChannels(int g) const override { return static_cast<int>(groups[Index(g)].pulse.size()); }
    int CountGraphLogicChannels(int g) const override { return static_cast<int>(groups[Index(g)].logic.size()); }
    int CountGraphShownLogicChannels(int g) const override { return groups[Index(g)].shownLogic; }
    int FindGraphAnalogChannel(int g, int n) const override { return At(groups[Index(g)].analog, n); }
    int FindGraphPulseChannel(int g, int n) const override { return At(groups[Index(g)].pulse, n); }
    int FindGraphLogicChannel(int g, int n) const override { return At(groups[Index(g)].logic, n); }
    void ReadAnalogRecord(int set, int ch, int graphCount, CChDispInfo& r) const override
    {
        Read(analogRecords, set, ch, graphCount, r);
    }
    void ReadPulseRecord(int set, int ch, int graphCount, CChDispInfo& r) const override
    {
        Read(pulseRecords, set, ch, graphCount, r);
    }
    void ReadLogicRecord(int set, int unit, int bit, int graphCount, CChDispInfo& r) const override
    {
        // Logic records use one flat channel number: unit 1, bit 2 is found under 6.
        Read(logicRecords, set, unit * 4 + bit, graphCount, r);
    }

    bool IsInverted(int set, int ch) const override
    {
        return std::find(inverted.begin(), inverted.end(), std::make_pair(set, ch)) != inverted.end();
    }

private:
    // The group number is not range-checked, so callers must pass 0 to 15.
    static std::size_t Index(int g) { return static_cast<std::size_t>(g); }
    static int At(const std::vector<int>& keys, int n)
    {
        // A position outside the list gives -1, which no valid key equals.
        return n >= 0 && n < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(n)] : -1;
    }
    void Read(const std::map<std::pair<int, int>, CChDispInfo>& m, int set, int ch, int graphCount,
              CChDispInfo& r) const
    {
        // Logged before the lookup, so reads that find no record count too. In that case `r` keeps
        // what the caller put in it.
        readGraphCounts.push_back(graphCount);
        const auto it = m.find({set, ch});
        if (it != m.end())
            r = it->second;
    }
};

}  // namespace quon::test
