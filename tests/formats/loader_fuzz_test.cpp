// Damaged recordings: truncated and bit-flipped variants of the fixtures must load or be refused without
// a read outside the file (the sanitizer build checks every access) and without touching the bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "formats/data_format_table.h"
#include "formats/wave_head_info.h"
#include "support/loader_seeds.h"

namespace quon::test {
namespace {

// The loaded header's claims about the file stay inside it.
void CheckLoaded(const CWaveHeadInfo& h, std::size_t size)
{
    if (h.LoadStatus != 1)
        return;
    EXPECT_LE(h.GetDataOffset(), size);
    EXPECT_GE(h.RecordSize[0], 0);
    EXPECT_LE(h.GetEventMarkCount(), kEventMarkMax);
    EXPECT_LE(h.AnalogChannelCount, static_cast<std::uint32_t>(kAnalogSlotCount));
    EXPECT_LE(h.LogicUnitCount, static_cast<std::uint32_t>(kLogicUnitCount));
    // Formats 2 and 8: every placed run starts inside the file.
    if (h.Format != DataFormat2 && h.Format != DataFormat8)
        return;
    for (std::int32_t p : h.DataPositions) {
        if (p >= 0) {
            EXPECT_LT(h.GetDataOffset() + 2 * static_cast<std::uint64_t>(p), size);
        }
    }
    for (std::int32_t p : h.LogicDataPositions) {
        if (p >= 0) {
            EXPECT_LT(h.GetDataOffset() + 2 * static_cast<std::uint64_t>(p), size);
        }
    }
}

void LoadVariant(CWaveHeadInfo& head, const Bytes& variant)
{
    const Bytes before = variant;
    NullMessageSink quiet;
    head.Serialize(LoadArchive{variant, "fuzz", &quiet});
    ASSERT_EQ(variant, before);
    CheckLoaded(head, variant.size());
    // The format's header rewrite over the loaded header's own bytes stays inside them.
    const DataFormatEntry* entry = head.LoadStatus == 1 ? FindDataFormat(head.Format) : nullptr;
    if (entry && entry->Rewrite) {
        Bytes header(variant.begin(), variant.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(head.GetDataOffset(), variant.size())));
        entry->Rewrite(head, header);
    }
}

TEST(LoaderFuzz, TruncatedFixtures)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    for (const auto& [name, seed] : LoaderSeeds()) {
        SCOPED_TRACE(name);
        // Cuts inside the first block, and on either side of every block boundary.
        std::vector<std::size_t> cuts;
        for (std::size_t n = 0; n < 512; n += 37)
            cuts.push_back(n);
        for (std::size_t b = 512; b <= seed.size(); b += 512)
            cuts.insert(cuts.end(), {b - 1, b, b + 1});
        cuts.push_back(seed.size() - 1);
        for (std::size_t n : cuts) {
            LoadVariant(*head, Bytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(std::min(n, seed.size()))));
            if (HasFatalFailure())
                return;
        }
    }
}

// CI runs a bounded number of variants; QUON_LOADER_FUZZ_ROUNDS asks for more in a local run.
int Rounds()
{
    const char* text = std::getenv("QUON_LOADER_FUZZ_ROUNDS");
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 120;
}

TEST(LoaderFuzz, BitFlippedFixtures)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    std::mt19937 random(20240517);
    for (const auto& [name, seed] : LoaderSeeds()) {
        SCOPED_TRACE(name);
        for (int round = 0; round < Rounds(); ++round) {
            Bytes variant = seed;
            const int flips = 1 + static_cast<int>(random() % 16);
            for (int f = 0; f < flips; ++f) {
                const std::size_t at = random() % variant.size();
                variant[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            }
            // Digits and tag letters are where the loader takes counts and slots from: sometimes set a
            // whole byte to one of them.
            if (round % 3 == 0) {
                const std::size_t at = random() % std::min<std::size_t>(variant.size(), 4096);
                const char choices[] = "0123456789ABFHPVCLEWSZ-_ \xff";
                variant[at] = static_cast<std::uint8_t>(choices[random() % (sizeof choices - 1)]);
            }
            LoadVariant(*head, variant);
            if (HasFatalFailure())
                return;
        }
    }
}

}  // namespace
}  // namespace quon::test
