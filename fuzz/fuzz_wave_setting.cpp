// View-settings and template files (HPS/HPT): read into the header of a recording, then written and read
// back into a fresh header, whose file must come out the same.
#include <cstdint>
#include <span>
#include <string>

#include "common/message_sink.h"
#include "document/wave_setting_file.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "fuzz_support.h"
#include "support/recording_builder.h"

namespace {

using namespace quon;

// The header of the recording the settings belong to (two of eight channels and a logic unit), loaded
// once; each input starts from a copy, which reuses the copy's storage.
const CWaveHeadInfo& Pristine()
{
    static const CWaveHeadInfo* head = [] {
        test::Recording6121 spec;
        spec.channelCount = 8;
        spec.channels = {0, 3};
        spec.records = {{1, 2}, {3, 4}};
        spec.logic = {1, 2};
        static const test::Bytes bytes = test::Make6121(spec).Build();
        auto* loaded = new CWaveHeadInfo;
        NullMessageSink quiet;
        loaded->Serialize(LoadArchive{bytes, "rec.MEM", &quiet});
        return loaded;
    }();
    return *head;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteScratch("rec_MEM.HPS", std::span(data, size));
    const std::string saved = fuzz::ScratchFolder() + "/saved.HPS";
    const std::string again = fuzz::ScratchFolder() + "/again.HPS";
    NullMessageSink quiet;
    static CWaveHeadInfo head, fresh;
    for (const bool isTemplate : {false, true}) {
        head = Pristine();
        CheckWaveSettingFile(head, path, quiet);
        if (!ReadWaveSettingFile(head, path, isTemplate, quiet))
            continue;
        // A template never marks the XY layout; neither kind touches the pen-up list.
        QUON_FUZZ_CHECK(!isTemplate || head.XyLayoutValid == 0);
        QUON_FUZZ_CHECK(head.PenUpCount == 0);
        QUON_FUZZ_CHECK(WriteWaveSettingFile(head, saved, isTemplate, quiet));
        fresh = Pristine();
        QUON_FUZZ_CHECK(ReadWaveSettingFile(fresh, saved, isTemplate, quiet));
        QUON_FUZZ_CHECK(WriteWaveSettingFile(fresh, again, isTemplate, quiet));
        QUON_FUZZ_CHECK(fuzz::ReadScratch(saved) == fuzz::ReadScratch(again));
    }
    return 0;
}
