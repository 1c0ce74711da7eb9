// View-settings, template and calculation-settings files applied to a recording and then drawn: a
// settings file loaded into the open recording as the Load Settings command does (the views reloaded from
// the header), a template loaded into a time-axis view and an XY view that are set up, a calculation-
// settings file loaded into the time-axis view and run over the recording's first samples; then both
// views drawn into their images on the offscreen platform.
// Input: a kind byte (0 view settings, 1 template, 2 calculation settings; bit 2 checks the settings file
// against the recording first), the settings file, kNextFile, the recording.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>


#include "common/message_sink.h"
#include "common/profile.h"
#include "common/progress_sink.h"
#include "document/file_check.h"
#include "document/quon_doc.h"
#include "fuzz_support.h"
#include "fuzz_document.h"
#include "fuzz_qt_app.h"
#include "tools/core/calc_run.h"
#include "views/wave/wave_view.h"
#include "views/xy/xy_view.h"
#include "views/common/core/wave_view_state.h"
#include "views/wave/core/wave_calc_settings.h"

namespace {

using namespace quon;

const std::vector<Rect>& Screens()
{
    static const std::vector<Rect> screens = {{0, 0, 640, 400}};
    return screens;
}

// The time-axis view set up from the header as a frame's pane does, on a fixed size.
void SetUp(CWaveView& view, CQuonDoc& doc, MemoryProfile& profile)
{
    view.Settings().Load(profile, view.PaletteColors(), 96);
    view.ApplySettings();
    view.resize(640, 400);
    view.AttachDocument(&doc);
    view.OnInitialUpdate();
}

void Draw(CWaveView& view)
{
    WaveClientMetrics metrics;
    metrics.width = 638;
    metrics.height = 398;
    metrics.scrollBarHeight = 16;
    metrics.remarkTextHeight = 14;
    view.UpdateLayoutFor(metrics, false);
    view.DrawParts(kPartAll, 0);
}

// The calculation window's run over at most the first 256 samples, every listed channel.
void Calculate(const CQuonDoc& doc, const CalcSettings& settings, const MemoryProfile& profile)
{
    const CWaveHeadInfo& head = doc.Header(0);
    CalcRunInput input;
    input.doc = &doc;
    input.head = &head;
    input.profile = &profile;
    input.settings = settings;
    input.start = 0;
    input.end = std::min<std::int64_t>(255, std::int64_t{head.DataLength} - 1);
    input.samplingPeriod = head.GetSamplingPeriod();
    input.trigger = head.GetTriggerPosition();
    if (input.end < 0)
        return;
    NullProgressSink progress;
    RunCalculation(input, ListCalcChannels(head, settings), progress, [](const CalcChannelJob&, const CalcResult&) {},
                   std::chrono::milliseconds(1));
}

}  // namespace

QUON_FUZZ_QT_APPLICATION()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A view-settings file is about 100 KiB; drawing costs by the samples shown. A bounded input keeps
    // each run quick.
    if (size < 1 || size > 256 * 1024)
        return 0;
    const int kind = data[0] & 3;
    const bool check = (data[0] & 4) != 0;
    const std::vector<std::span<const std::uint8_t>> parts = fuzz::SplitFiles(std::span(data + 1, size - 1), 2);
    if (parts.size() != 2 || kind == 3)
        return 0;
    const std::string path = fuzz::WriteScratch("rec.MEM", parts[1]);
    static const char* const names[] = {"rec_MEM.HPS", "template.HPT", "set.CAL"};
    const std::string settings = fuzz::WriteScratch(names[kind], parts[0]);
    NullMessageSink quiet;
    if (CheckFile(path, false, quiet) != WaveFileRecording)
        return 0;
    fuzz::QuietHost host;
    CQuonDoc doc(host);
    if (!doc.OnOpenDocument(path))
        return 0;

    MemoryProfile profile;
    CWaveView view(Screens());
    CXyView xy(Screens());
    xy.resize(640, 400);
    switch (kind) {
    case 0:
        // Load Settings: read into the header (checked against the recording when the flag says so), then
        // every view set up from it.
        if (!doc.LoadWaveSettingFile(settings, settings, check))
            return 0;
        SetUp(view, doc, profile);
        xy.AttachDocument(&doc);
        xy.OnInitialUpdate();
        doc.ReloadViewsFromHeader();
        break;
    case 1:
        SetUp(view, doc, profile);
        xy.AttachDocument(&doc);
        xy.OnInitialUpdate();
        if (!view.LoadTemplateFile(settings) && !xy.LoadTemplateFile(settings))
            return 0;
        break;
    default:
        SetUp(view, doc, profile);
        if (!view.LoadCalcSettingsFile(settings))
            return 0;
        Calculate(doc, view.GetCalcSettings(), profile);
        xy.AttachDocument(&doc);
        xy.OnInitialUpdate();
        break;
    }
    Draw(view);
    // The drawing read raw; the envelope it asked for is built here, on this thread (repeatable runs), and
    // the XY view then draws from it as it does once a time-axis window has had it built.
    doc.EnvelopeStore(0)->WaitForBuild();
    xy.DrawParts(kXyPartAll, 0);
    xy.DrawPicture(true);
    xy.AttachDocument(nullptr);
    view.AttachDocument(nullptr);
    return 0;
}
