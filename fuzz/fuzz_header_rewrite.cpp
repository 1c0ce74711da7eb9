// The in-place header rewrite of a damaged recording, with its oracle: the file's size and sample bytes
// never change, a refused rewrite leaves the file as it was, an accepted one reopens with the same layout
// and leaves no journal behind.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/message_sink.h"
#include "formats/header_journal.h"
#include "formats/header_rewriter.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "fuzz_support.h"

namespace {

using namespace quon;

std::unique_ptr<CWaveHeadInfo> Load(std::span<const std::uint8_t> bytes)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    NullMessageSink quiet;
    head->Serialize(LoadArchive{bytes, "rec.MEM", &quiet});
    return head;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    std::unique_ptr<CWaveHeadInfo> head = Load(bytes);
    if (head->LoadStatus != 1)
        return 0;
    const std::string path = fuzz::WriteScratch("rec.MEM", bytes);
    const std::string before(bytes.begin(), bytes.end());
    HeaderFingerprint fingerprint = TakeHeaderFingerprint(*head, bytes);

    // The edits a user makes in the header dialogs, with texts from the input's last bytes.
    const std::string tail(before.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(size, 48)), before.end());
    head->Title = tail;
    AnalogChInfo& ch = head->AnalogCh[0];
    ch.ScalingOn = 2;
    ch.ScalingRatio = 2.5;
    ch.ScalingOffset = -1.0;
    ch.ScalingUnit = tail.substr(0, 8);
    ch.Comment = tail;

    NullMessageSink quiet;
    const bool rewritten = RewriteWaveFileHeader(*head, path, fingerprint, &quiet);
    const std::string after = fuzz::ReadScratch(path);
    QUON_FUZZ_CHECK(after.size() == before.size());
    QUON_FUZZ_CHECK(!fuzz::ReadScratch(HeaderJournalPath(path)).size());
    if (!rewritten) {
        QUON_FUZZ_CHECK(after == before);
        return 0;
    }
    const std::size_t dataOffset = std::min<std::size_t>(head->GetDataOffset(), size);
    QUON_FUZZ_CHECK(after.compare(dataOffset, std::string::npos, before, dataOffset, std::string::npos) == 0);
    const std::span<const std::uint8_t> reread(reinterpret_cast<const std::uint8_t*>(after.data()), after.size());
    std::unique_ptr<CWaveHeadInfo> again = Load(reread);
    QUON_FUZZ_CHECK(again->LoadStatus == 1);
    QUON_FUZZ_CHECK(again->GetDataOffset() == head->GetDataOffset());
    QUON_FUZZ_CHECK(again->DataLength == head->DataLength);
    QUON_FUZZ_CHECK(again->RecordSize[0] == head->RecordSize[0]);
    QUON_FUZZ_CHECK(again->Format == head->Format);
    QUON_FUZZ_CHECK(again->AnalogChannelCount == head->AnalogChannelCount);
    QUON_FUZZ_CHECK(again->LogicUnitCount == head->LogicUnitCount);
    return 0;
}
