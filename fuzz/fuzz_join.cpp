// Joins of recordings that may differ in model, channels, time base, function and length: two to eight
// files joined at the offsets the input gives. A refused join leaves no file behind and no source changes;
// an accepted one opens as a recording whose samples, position texts and trigger are read at both ends, and
// in which every source's stored channels read that source's names and samples in its own slots.
// Input: one offset byte per file, then the files, each after kNextFile.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "common/fnv_hash.h"
#include "common/message_sink.h"
#include "document/compose_wave_file.h"
#include "document/file_check.h"
#include "document/quon_doc.h"
#include "fuzz_support.h"
#include "fuzz_document.h"

namespace {

using namespace quon;

void ReadEnds(const CQuonDoc& doc)
{
    const CWaveHeadInfo& head = doc.Header(0);
    const std::int64_t length = head.DataLength;
    for (const std::int64_t i : {std::int64_t{0}, length / 2, length - 1, length}) {
        for (int ch = 0; ch < kAnalogSlotCount; ++ch) {
            if (!head.AnalogCh[static_cast<std::size_t>(ch)].Saved)
                continue;
            doc.GetAnalogRaw(0, ch, i, 0, 0, false, true);
            doc.GetAnalogValue(0, ch, i, 1, 0);
        }
        for (int unit = 0; unit < kLogicUnitCount; ++unit)
            doc.GetLogicBit(0, unit, 0, i, 0, 0);
        doc.FormatPositionText(i, 1, true, false);
        doc.FormatDateTimeText(static_cast<std::uint32_t>(std::max<std::int64_t>(0, i)), 0);
    }
}

// Every stored channel of every source reads, in its own slots of the joined file, the samples of the
// source itself, moved by the source's trigger and offset against the earliest one; names go with them.
void CheckSourcesInTheirSlots(const CQuonDoc& joined, std::span<const ComposeFileEntry> entries,
                              std::span<const std::int64_t> triggers)
{
    const CWaveHeadInfo& jh = joined.Header(0);
    QUON_FUZZ_CHECK(jh.JoinedFileCount == static_cast<int>(entries.size()));
    const std::int64_t earliest = *std::min_element(triggers.begin(), triggers.end());
    const auto length = static_cast<std::int64_t>(jh.DataLength);
    const int stride = jh.Blocks.JoinedChannelStride;
    fuzz::QuietHost host;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        CQuonDoc source(host);
        QUON_FUZZ_CHECK(source.OnOpenDocument(entries[k].Path));
        const CWaveHeadInfo& sh = source.Header(0);
        const std::int64_t shift = triggers[k] - earliest;
        for (int c = 0; c < stride; ++c) {
            const int slot = static_cast<int>(k) * stride + c;
            QUON_FUZZ_CHECK(jh.IsAnalogChannelSaved(slot) == sh.IsAnalogChannelSaved(c));
            if (!sh.IsAnalogChannelSaved(c))
                continue;
            QUON_FUZZ_CHECK(jh.AnalogCh[static_cast<std::size_t>(slot)].Comment ==
                            sh.AnalogCh[static_cast<std::size_t>(c)].Comment);
            for (const std::int64_t r : {std::int64_t{0}, length / 2, length - 1})
                if (r >= 0 && r < length)
                    QUON_FUZZ_CHECK(joined.GetAnalogRaw(0, slot, r, 0, 0, true, false) ==
                                    source.GetAnalogRaw(0, c, r + shift, 0, 0, true, false));
        }
        source.OnCloseDocument();
    }
}

// What a folder holds, alike in whichever order the file system lists it: the number of its names and the
// sum of their hashes. A sorted listing would take the sort's branches of that order, which another file
// system or kernel lists otherwise, and the fuzzer would follow them.
struct Holding {
    std::size_t Names = 0;
    std::uint64_t HashSum = 0;
    bool operator==(const Holding&) const = default;
};

Holding Listing(const std::string& folder)
{
    Holding held;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++held.Names;
        held.HashSum += Fnv1a64(entry.path().filename().string());
    }
    return held;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A bounded input keeps each run quick: the join copies every sample.
    if (size > 64 * 1024)
        return 0;
    std::vector<std::span<const std::uint8_t>> parts = fuzz::SplitFiles(std::span(data, size), 10);
    if (parts.size() < 3)
        return 0;
    const std::span<const std::uint8_t> offsets = parts.front();
    parts.erase(parts.begin());
    const std::string folder = fuzz::ScratchFolder() + "/join";
    std::error_code e;
    std::filesystem::remove_all(folder, e);
    std::filesystem::create_directories(folder);

    std::vector<ComposeFileEntry> entries;
    std::vector<std::string> sources;
    std::vector<std::int64_t> triggers;  // each source's trigger position and offset, as the join aligns them
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string name = "join/S" + std::to_string(i) + ".MEM";
        const std::string path = fuzz::WriteScratch(name, parts[i]);
        sources.push_back(std::string(parts[i].begin(), parts[i].end()));
        // Offsets of -64 .. 63 samples; the first byte's top bit names one file twice.
        const std::int32_t offset = i < offsets.size() ? static_cast<std::int8_t>(offsets[i]) / 2 : 0;
        entries.push_back({path, offset});
        const std::span<const std::uint8_t> first = parts[i].first(std::min<std::size_t>(parts[i].size(), 512));
        triggers.push_back(ComposeAlignmentPosition(first, offset));
    }
    if (!offsets.empty() && (offsets[0] & 0x80) && entries.size() > 1)
        entries.back().Path = entries.front().Path;
    const Holding before = Listing(folder);

    const std::string joined = folder + "/joined.MEM";
    NullMessageSink quiet;
    const bool ok = ComposeWaveFiles(joined, entries, quiet);
    // The sources are only read.
    for (std::size_t i = 0; i < parts.size(); ++i)
        QUON_FUZZ_CHECK(fuzz::ReadScratch(folder + "/S" + std::to_string(i) + ".MEM") == sources[i]);
    if (!ok) {
        // Nothing is left behind: neither the file nor its temporary.
        QUON_FUZZ_CHECK(Listing(folder) == before);
        return 0;
    }
    // What the join wrote the program opens, as the join command does next.
    fuzz::QuietHost host;
    CQuonDoc doc(host);
    QUON_FUZZ_CHECK(CheckFile(joined, false, quiet) == WaveFileRecording && doc.OnOpenDocument(joined));
    ReadEnds(doc);
    CheckSourcesInTheirSlots(doc, entries, triggers);
    return 0;
}
