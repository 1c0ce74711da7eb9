// A recording as the program opens it: the open dialog's header preview, the pre-open check, the document
// open with its header load (or, for the models the check refuses, the header load alone), every sample
// reader and block reader at both ends, the position texts of every notation, a time-axis view and an XY
// view set up from the header and drawn once into their images, a text conversion, the GPS exports and a
// binary extract to scratch files (the extract reopened), and a join of the recording with itself (reopened).
// The input's last byte chooses the conversion's options and which of the costly stages run: the views,
// the conversion, the join, or all three. One stage a run keeps the runs quick; the fuzzer's mutations of
// that byte reach every stage.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>


#include "app/core/wave_file_preview.h"
#include "common/message_sink.h"
#include "common/profile.h"
#include "document/compose_wave_file.h"
#include "document/csv_convert_info.h"
#include "document/file_check.h"
#include "document/quon_doc.h"
#include "document/sample_blocks.h"
#include "formats/load_archive.h"
#include "fuzz_support.h"
#include "fuzz_document.h"
#include "fuzz_qt_app.h"
#include "views/wave/wave_view.h"
#include "views/xy/xy_view.h"
#include "views/common/core/wave_view_state.h"

namespace {

using namespace quon;

// The readers at the first and last samples (a few of each), every channel slot the header lays out.
void ReadSamples(const CQuonDoc& doc)
{
    const CWaveHeadInfo& head = doc.Header(0);
    const std::int64_t length = head.DataLength;
    const std::int64_t indexes[] = {0, 1, 2, length / 2, length - 2, length - 1, length, -1};
    for (const std::int64_t i : indexes) {
        for (int which = 0; which < 2; ++which) {
            for (int ch = 0; ch < kAnalogSlotCount; ++ch) {
                // Format 14's GPS items are placed without being stored channels.
                if (!head.AnalogCh[static_cast<std::size_t>(ch)].Saved && head.ValuePositions[static_cast<std::size_t>(ch)][0] < 0)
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
    const std::int64_t length = head.DataLength;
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
    // Every bit of every unit, read in blocks and where the mapping holds it.
    for (int unit = 0; unit < kLogicUnitCount; ++unit) {
        for (int variant = 0; variant < 8; ++variant) {
            const int bit = variant / 2;
            const int which = variant & 1;
            const LogicBitBlocks blocks(doc, unit, bit, which);
            for (const std::int64_t start : starts) {
                std::array<std::uint8_t, 10> bits{};
                const auto n = static_cast<std::int64_t>(bits.size());
                blocks.Read(start, n, bits.data());
                const std::uint8_t* first = nullptr;
                std::size_t stride = 0;
                int shift = 0;
                const bool stored = blocks.Stored(start, n, first, stride, shift);
                for (std::size_t k = 0; k < bits.size(); ++k) {
                    const int expected = doc.GetLogicBit(0, unit, bit, start + static_cast<std::int64_t>(k), which, 0);
                    QUON_FUZZ_CHECK(bits[k] == expected);
                    QUON_FUZZ_CHECK(!stored || ((first[k * stride] >> shift) & 1) == expected);
                }
            }
        }
    }
}


// The time-axis view as a frame's pane sets it up (default settings, no profile behind it), on a fixed
// screen and size so that the drawing does not depend on the machine, drawn once into its image.
void DrawView(CQuonDoc& doc)
{
    static const std::vector<Rect> screens = {{0, 0, 640, 400}};
    CWaveView view(screens);
    MemoryProfile profile;
    view.Settings().Load(profile, view.PaletteColors(), 96);
    view.ApplySettings();
    view.resize(640, 400);
    view.AttachDocument(&doc);
    view.OnInitialUpdate();
    WaveClientMetrics metrics;
    metrics.width = 638;
    metrics.height = 398;
    metrics.scrollBarHeight = 16;
    metrics.remarkTextHeight = 14;
    view.UpdateLayoutFor(metrics, false);
    view.DrawParts(kPartAll, 0);
    // The drawing read raw; the envelope it asked for is built here, on this thread (repeatable runs), and
    // the XY view then draws from it as it does once a time-axis window has had it built.
    doc.EnvelopeStore(0)->WaitForBuild();
    view.AttachDocument(nullptr);
}

// The XY view of the same recording, its pairs from the header: the picture part by part, then whole as
// for paper.
void DrawXyView(CQuonDoc& doc)
{
    static const std::vector<Rect> screens = {{0, 0, 640, 400}};
    CXyView view(screens);
    view.resize(640, 400);
    view.AttachDocument(&doc);
    view.OnInitialUpdate();
    view.DrawParts(kXyPartAll, 0);
    view.DrawPicture(true);
    view.AttachDocument(nullptr);
}

void Convert(CQuonDoc& doc, const std::string& folder, std::uint8_t choice)
{
    const CWaveHeadInfo& head = doc.Header(0);
    CsvConvertInfo info;
    info.SourcePath = doc.GetSlotPath(0);
    info.OutputPath = folder + "/out.csv";
    // A short range keeps each run quick; where it starts comes from the input.
    info.RangeFirst = choice & 1 ? 0 : std::max<std::int32_t>(0, static_cast<std::int32_t>(head.DataLength) - 64);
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
    // The GPS fixes as NMEA sentences and a KML placemark (data format 14 only).
    doc.DoGpsExport(info, 0, CQuonDoc::GpsExport::Nmea, false);
    doc.DoGpsExport(info, 0, CQuonDoc::GpsExport::Kml, false);
    fuzz::RemoveScratch(info.OutputPath);

    // The extract is a recording of its own that the program opens again.
    info.OutputPath = folder + "/part.MEM";
    if (doc.DoExtractBinaryFile(info, 0, nullptr)) {
        fuzz::QuietHost host;
        CQuonDoc part(host);
        if (part.OnOpenDocument(info.OutputPath))
            ReadSamples(part);
    }
    fuzz::RemoveScratch(info.OutputPath);
}

// The join refuses one file named twice, so the second source is a copy under another name.
void Join(const std::string& path, std::span<const std::uint8_t> bytes, const std::string& folder)
{
    const std::string copy = fuzz::WriteScratch("copy.MEM", bytes);
    const std::string joined = folder + "/joined.MEM";
    const ComposeFileEntry entries[] = {{path, 0}, {copy, 0}};
    NullMessageSink quiet;
    if (ComposeWaveFiles(joined, entries, quiet)) {
        fuzz::QuietHost host;
        CQuonDoc doc(host);
        if (doc.OnOpenDocument(joined))
            ReadSamples(doc);
    }
    fuzz::RemoveScratch(joined);
    fuzz::RemoveScratch(copy);
}

}  // namespace

QUON_FUZZ_QT_APPLICATION()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Past 64 KiB a recording adds samples rather than headers, and every sample is drawn, converted and
    // joined: a bounded input keeps each run quick.
    if (size > 64 * 1024)
        return 0;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string path = fuzz::WriteScratch("rec.MEM", bytes);
    ReadWaveFilePreview(path, "rec.MEM");
    NullMessageSink quiet;
    const bool opens = CheckFile(path, true, quiet) == WaveFileRecording;
    fuzz::QuietHost host;
    CQuonDoc doc(host);
    if (opens ? !doc.OnOpenDocument(path) : !fuzz::LoadRefused(doc, path, bytes))
        return 0;
    ReadBlocks(doc);
    // Neither the open nor the load touches the recording's bytes.
    QUON_FUZZ_CHECK(fuzz::ReadScratch(path) == std::string(bytes.begin(), bytes.end()));
    ReadSamples(doc);
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    const int stages = choice >> 6;  // 0 views, 1 conversion, 2 join, 3 all
    if (opens && (stages == 0 || stages == 3)) {
        DrawView(doc);
        DrawXyView(doc);
    }
    if (stages == 1 || stages == 3)
        Convert(doc, fuzz::ScratchFolder(), choice);
    if (opens && stages >= 2)
        Join(path, bytes, fuzz::ScratchFolder());
    return 0;
}
