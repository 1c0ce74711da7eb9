/*
 * Makes recordings as byte vectors and puts them behind slot 0 of a document. The bytes are
 * written to a file and mapped; only then are the header and the data offset set, either by hand
 * or from a header parsed out of the same bytes. The host's header loader, the export selection
 * and the damaged copies serve tests that start from such bytes.
 */
#include "document_fixture.h"

#include <algorithm>
#include <random>

#include "formats/header_cells.h"

namespace quon::test {

void TestHost::LoadHeader(const LoadArchive& archive, CWaveHeadInfo& head)
{
    // Recorded before the branch, so loads through either loader are counted.
    loadHackModes.push_back(archive.HackMode);
    if (!layout) {
        IDocumentHost::LoadHeader(archive, head);
        return;
    }
    head.Init();
    const auto file = archive.Bytes;
    // A file shorter than one block leaves the header as Init made it: `layout` is not called and
    // LoadStatus is not set to 1.
    if (file.size() < static_cast<std::size_t>(kBlockSize))
        return;
    const auto first = file.first(kBlockSize);
    head.Blocks.Store(BlockGroup::First, 0, first);
    head.Format = DataFormat1;
    head.DataLength = static_cast<std::uint32_t>(GetCellInt(first, 6));
    // Runs after Format and DataLength are set, so a test can replace both; a LoadStatus it sets
    // is overwritten below.
    layout(head);
    head.LoadStatus = 1;
}

Bytes Small6121(int samples)
{
    Recording6121 spec;
    for (int k = 0; k < samples; ++k) {
        // The values fit 16 bits up to k = 3276; the logic byte wraps to 0 at k = 96.
        spec.records.push_back({static_cast<std::int16_t>(10 * k), static_cast<std::int16_t>(-10 * k)});
        spec.logic.push_back(static_cast<std::uint8_t>(0xA0 + k));
    }
    return Make6121(spec).Build();
}

Bytes OneBlock6121(int dataLength, const Bytes& records)
{
    RecordingBuilder rec;
    rec.First("HW").Cell(2, "6121").Cell(4, "MEM").Cell(6, dataLength).Cell(7, "26-12-01").Cell(8, "10:20:30");
    rec.Data(records);
    return rec.Build();
}

Bytes Words(std::initializer_list<std::uint16_t> words)
{
    Bytes out;
    for (std::uint16_t w : words) {
        out.push_back(static_cast<std::uint8_t>(w >> 8));
        out.push_back(static_cast<std::uint8_t>(w & 0xFF));
    }
    return out;
}

void MappedDocumentTest::Map(const Bytes& records, int dataLength)
{
    path_ = dir_.Path("r.mem");
    // A failed ASSERT returns from this function only; the calling test runs on unless it checks
    // for a fatal failure.
    ASSERT_TRUE(WriteFile(path_, OneBlock6121(dataLength, records)));
    ASSERT_TRUE(doc_.MappingWaveFile(path_, 0));
    doc_.SetDataOffset(0, kBlockSize);
    head().Format = DataFormat1;
    head().DataLength = static_cast<std::uint32_t>(dataLength);
}

void SelectStored(const CWaveHeadInfo& head, CsvConvertInfo& info)
{
    for (int j = 0; j < kAnalogSlotCount; ++j)
        info.AnalogSelection[static_cast<std::size_t>(j)].Selected = head.AnalogCh[static_cast<std::size_t>(j)].Saved;
    // Four channels share a unit: channels 4 to 7 follow LogicUnit[1].
    for (int k = 0; k < kLogicChannelCount; ++k)
        info.LogicSelection[static_cast<std::size_t>(k)].Selected = head.LogicUnit[static_cast<std::size_t>(k / 4)].Saved;
}

void MapAndLoad(CQuonDoc& doc, const std::string& path, const Bytes& file)
{
    ASSERT_TRUE(WriteFile(path, file));
    ASSERT_TRUE(doc.MappingWaveFile(path, 0));
    CWaveHeadInfo& head = doc.Header(0);
    head.Serialize(LoadArchive{file, path, nullptr});
    doc.SetDataOffset(0, head.GetDataOffset());
}

std::vector<Bytes> DamagedCopies(const Bytes& recording, std::size_t tail, std::size_t cutStep, int flips, unsigned seed)
{
    std::vector<Bytes> files;
    if (recording.empty())
        return files;
    // 1000 bytes with a tail of 100 and a step of 40 are cut to 900, 940 and 980. A tail beyond
    // the size starts at an empty copy, and a step of 0 counts as 1 so that the loop ends.
    for (std::size_t cut = recording.size() - std::min(tail, recording.size()); cut < recording.size(); cut += std::max<std::size_t>(cutStep, 1))
        files.emplace_back(recording.begin(), recording.begin() + static_cast<std::ptrdiff_t>(cut));
    std::mt19937 rng(seed);
    for (int k = 0; k < flips; ++k) {
        Bytes flipped = recording;
        // The standard fixes the output of mt19937 but not that of its distributions, so plain
        // remainders keep a seed's flips the same with every library.
        flipped[rng() % flipped.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        files.push_back(flipped);
    }
    return files;
}

}  // namespace quon::test
