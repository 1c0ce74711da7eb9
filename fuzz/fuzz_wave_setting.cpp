// View-settings and template files (HPS/HPT): checked against and read into the header of a recording,
// then the file the writer makes of that header read back into a fresh header, whose file must come out
// the same (the round trip in memory, through the images the writer and the reader use).
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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
    // The reader takes at most kSettingFileMaxSize bytes; longer inputs only repeat what those reach.
    if (size > kSettingFileMaxSize)
        return 0;
    const std::string path = fuzz::WriteScratch("rec_MEM.HPS", std::span(data, size));
    NullMessageSink quiet;
    // Set up once: the headers and the images of the round trip are reused input after input, so that a
    // run allocates no large buffers of its own.
    static CWaveHeadInfo head, fresh;
    static HeadViewState view, freshView;
    static std::vector<std::uint8_t> saved(kSettingFileMaxSize), again(kSettingFileMaxSize);
    for (const bool isTemplate : {false, true}) {
        head = Pristine();
        view = HeadViewState{};
        CheckWaveSettingFile(head, path, quiet);
        if (!ReadWaveSettingFile(head, view, path, isTemplate, quiet))
            continue;
        // A template never marks the XY layout; neither kind touches the pen-up list.
        QUON_FUZZ_CHECK(!isTemplate || view.XyLayoutValid == 0);
        QUON_FUZZ_CHECK(view.PenUpCount == 0);
        // What the writer would write, read back into a fresh header, written again: the same bytes.
        const int n = PrepareFileBuffer(head, view, saved, isTemplate);
        QUON_FUZZ_CHECK(n > 0);
        fresh = Pristine();
        freshView = HeadViewState{};
        ExtractFileBuffer(fresh, freshView, std::span(saved).first(static_cast<std::size_t>(n)), isTemplate);
        const int m = PrepareFileBuffer(fresh, freshView, again, isTemplate);
        QUON_FUZZ_CHECK(m == n && std::equal(saved.begin(), saved.begin() + n, again.begin()));
    }
    return 0;
}
