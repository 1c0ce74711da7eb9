// A recording as the program opens it: the pre-open check, the document open with its header load, every
// sample reader at both ends, the position texts of every notation, a text conversion and a binary extract
// to scratch files (the extract reopened), and a join of the recording with itself (reopened). A file of
// a model the check refuses is mapped and loaded directly, so that the readers, conversion and extract of
// the other data formats see it too.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "common/message_sink.h"
#include "document/compose_wave_file.h"
#include "document/csv_convert_info.h"
#include "document/file_check.h"
#include "document/quon_doc.h"
#include "document/sample_blocks.h"
#include "formats/load_archive.h"
#include "fuzz_support.h"

namespace {

using namespace quon;

class QuietHost final : public IDocumentHost {
public:
    IMessageSink& Messages() override { return messages; }
    bool AutoLoadSetting() const override { return false; }
    bool AutoSaveSetting() const override { return false; }
    NullMessageSink messages;
};

// The readers at the first and last samples (a few of each), every channel slot the header lays out.
void ReadSamples(const CQuonDoc& doc)
{
    const CWaveHeadInfo& head = doc.Header(0);
    const std::int64_t length = head.GetDataLength();
    const std::int64_t indexes[] = {0, 1, 2, length / 2, length - 2, length - 1, length, -1};
    for (const std::int64_t i : indexes) {
        for (int which = 0; which < 2; ++which) {
            for (int ch = 0; ch < kAnalogSlotCount; ++ch) {
                if (!head.AnalogCh[static_cast<std::size_t>(ch)].Saved)
                    continue;
                doc.GetAnalogRaw(0, ch, i, which, 0, false, true);
                doc.GetAnalogRaw32(0, ch, i, which, 0);
                doc.GetAnalogRawFloat(0, ch, i, which, 0);
                doc.GetAnalogValue(0, ch, i, which, 0);
            }
            for (int n = 0; n < kPulseChannelCount; ++n)
                doc.GetPulseChRaw(0, n, i, which, 0);
            for (int unit = 0; unit < kLogicUnitCount; ++unit)
                for (int bit = 0; bit < kLogicBitsPerUnit; ++bit)
                    doc.GetLogicBit(0, unit, bit, i, which, 0);
        }
        for (int notation = 0; notation <= 5; ++notation) {
            doc.FormatPositionText(i, notation, false, true, 0, true);
            doc.FormatLoggingPosition(i, notation, false, false);
        }
        const auto u = static_cast<std::uint32_t>(std::max<std::int64_t>(0, i));
        doc.FormatDateTimeText(u, 0);
        doc.FormatLoggingDateTime(u);
    }
}

// The block reader of every stored channel, at both ends, gives what the per-sample reader gives.
void ReadBlocks(const CQuonDoc& doc)
{
    const CWaveHeadInfo& head = doc.Header(0);
    const std::int64_t length = head.GetDataLength();
    const std::int64_t starts[] = {-2, 0, length / 2, length - 5};
    for (int ch = 0; ch < kAnalogSlotCount; ++ch) {
        if (!head.AnalogCh[static_cast<std::size_t>(ch)].Saved)
            continue;
        for (int variant = 0; variant < 8; ++variant) {
            const int which = variant & 1;
            const bool raw = (variant & 2) != 0;
            const bool invertAware = (variant & 4) != 0;
            const AnalogCodeBlocks blocks(doc, ch, which, raw, invertAware);
            for (const std::int64_t start : starts) {
                std::array<std::uint16_t, 10> codes{};
                blocks.Read(start, static_cast<std::int64_t>(codes.size()), codes.data());
                for (std::size_t k = 0; k < codes.size(); ++k)
                    QUON_FUZZ_CHECK(codes[k] == doc.GetAnalogRaw(0, ch, start + static_cast<std::int64_t>(k), which, 0,
                                                                 raw, invertAware));
            }
        }
    }
}

void Convert(CQuonDoc& doc, const std::string& folder, std::uint8_t choice)
{
    const CWaveHeadInfo& head = doc.Header(0);
    CsvConvertInfo info;
    info.SourcePath = doc.GetSlotPath(0);
    info.OutputPath = folder + "/out.csv";
    // A short range keeps each run quick; where it starts comes from the input.
    info.RangeFirst = choice & 1 ? 0 : std::max<std::int32_t>(0, static_cast<std::int32_t>(head.GetDataLength()) - 64);
    info.RangeLast = info.RangeFirst + 63;
    info.ThinOut = 1 + (choice >> 4 & 3);
    info.TimeNotation = choice >> 1 & 3;
    for (int j = 0; j < kAnalogSlotCount; ++j)
        info.AnalogSelection[static_cast<std::size_t>(j)].Selected = head.AnalogCh[static_cast<std::size_t>(j)].Saved;
    for (int k = 0; k < kLogicChannelCount; ++k)
        info.LogicSelection[static_cast<std::size_t>(k)].Selected = head.LogicUnit[static_cast<std::size_t>(k / 4)].Saved;
    for (auto& pulse : info.PulseSelection)
        pulse.Selected = 1;
    doc.DoCsvConvert(info, 0, nullptr, false);
    fuzz::RemoveScratch(info.OutputPath);

    // The extract is a recording of its own that the program opens again.
    info.OutputPath = folder + "/part.MEM";
    if (doc.DoExtractBinaryFile(info, 0, nullptr)) {
        QuietHost host;
        CQuonDoc part(host);
        if (part.OnOpenDocument(info.OutputPath))
            ReadSamples(part);
    }
    fuzz::RemoveScratch(info.OutputPath);
}

void Join(const std::string& path, const std::string& folder)
{
    const std::string joined = folder + "/joined.MEM";
    const ComposeFileEntry entries[] = {{path, 0}, {path, 0}};
    NullMessageSink quiet;
    if (ComposeWaveFiles(joined, entries, quiet)) {
        QuietHost host;
        CQuonDoc doc(host);
        if (doc.OnOpenDocument(joined))
            ReadSamples(doc);
    }
    fuzz::RemoveScratch(joined);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string path = fuzz::WriteScratch("rec.MEM", bytes);
    NullMessageSink quiet;
    if (CheckFile(path, true, quiet) != WaveFileRecording) {
        QuietHost host;
        CQuonDoc doc(host);
        if (!doc.MappingWaveFile(path, 0))
            return 0;
        CWaveHeadInfo& head = doc.Header(0);
        head.Serialize(LoadArchive{bytes, path, nullptr});
        if (head.LoadStatus != 1)
            return 0;
        doc.SetDataOffset(0, head.GetDataOffset());
        ReadSamples(doc);
        Convert(doc, fuzz::ScratchFolder(), size > 0 ? data[size - 1] : 0);
        return 0;
    }
    QuietHost host;
    CQuonDoc doc(host);
    if (!doc.OnOpenDocument(path))
        return 0;
    ReadBlocks(doc);
    // The open never touches the recording's bytes.
    QUON_FUZZ_CHECK(fuzz::ReadScratch(path) == std::string(bytes.begin(), bytes.end()));
    ReadSamples(doc);
    Convert(doc, fuzz::ScratchFolder(), size > 0 ? data[size - 1] : 0);
    Join(path, fuzz::ScratchFolder());
    return 0;
}
