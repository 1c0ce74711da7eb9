// Page-layout templates: read from a file, analysed, every block's frame and references resolved, and the
// pages laid out over a small recording as a print job does: page count, time axis, and the layout record
// of every time-axis and XY block on the first pages.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "common/message_sink.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "fuzz_support.h"
#include "print/core/page_template.h"
#include "print/core/prt_graph_core.h"
#include "tests/print/core/fake_print_view.h"
#include "tests/support/recording_builder.h"

namespace {

using namespace quon;

// Both statics are built on the first call and then shared by every input, so a run pays only for
// its template. The bytes must be declared before the header, which is parsed from them. Callers
// get a const reference, since a change here would carry over into later inputs.
const CWaveHeadInfo& Recording()
{
    static const test::Bytes bytes = [] {
        test::Recording6121 spec;
        spec.samplesPerDiv = 20;
        spec.triggerPosition = 37;
        spec.dataLength = 5000;
        return test::Make6121(spec).Build();
    }();
    static const CWaveHeadInfo header = [] {
        CWaveHeadInfo h;
        h.Serialize(LoadArchive{bytes, "fuzz", nullptr});
        return h;
    }();
    return header;
}

// The range 0 to 4999 covers exactly the 5000 samples of Recording(), and the screen range lies
// inside it; change dataLength and these limits together.
test::FakePrintView MakeView(bool wave)
{
    test::FakePrintView view;
    view.waveView = wave;
    view.first = 0;
    view.last = 4999;
    view.screenFirst = 100;
    view.screenLast = 3999;
    for (int ch = 0; ch < 4; ++ch) {
        PrintChannelDisplay d;
        d.shown = true;
        d.drawOrderKey = ch;
        d.divGraph.fill(ch);
        d.divPosition.fill(ch);
        view.analog[ch] = d;
        view.pulse[ch] = d;
        // The logic keys are spaced by five: channels 0 to 3 fill entries 0, 5, 10 and 15.
        view.logic[ch * 5] = d;
    }
    for (int p = 0; p < 3; ++p) {
        PrintXyPair pair;
        pair.shown = true;
        pair.xChannel = p;
        pair.yKind = p % 2;
        // Counting down from 3 keeps the two channel numbers of a pair different: the pairs are 0
        // and 3, 1 and 2, 2 and 1, with yKind 0, 1, 0.
        pair.yChannel = 3 - p;
        pair.orderKey = p;
        pair.graphByLayout.fill(p);
        view.pairs[p] = pair;
    }
    return view;
}

// The settings a job reads while laying out, picked by the input's last byte.
void PickSettings(PrintSettings& s, std::uint8_t bits)
{
    s.useTemplateFile = true;
    s.prtSection = PrintSectionDisplay;
    s.fit1Page = bits & 1;
    s.multiplesOf5Div = bits & 2;
    s.prtTemplate = bits & 4 ? 6 : 1;
    s.prtTemplateXY = bits & 8 ? 11 : 10;
    if (bits & 16) {
        s.vGaugeFlag |= 0x100;
        s.xGaugeFlag |= 0x100;
        s.yGaugeFlag |= 0x100;
    }
    s.zeroPosComment = bits & 32;
    s.addTipGauge = bits & 64;
    s.fixedWidthColor = bits & 128;
    // This reuses the bits of the flags above, so it does not vary independently of them: 21 sets
    // bits 1, 4 and 16 and always gives 0 here.
    s.gaugeAddition = bits % 3;
    s.maxVGaugeCount = 2;
}

// Runs one whole job of the given kind. The settings, template path included, have to be in place
// before BeginJob, and the view must outlive the job because start holds only its address.
void LayOut(const std::string& path, std::uint8_t bits, int kind)
{
    const test::FakePrintView view = MakeView(kind == PrintJobWave);
    CPrtGraphCore core;
    PickSettings(core.Settings(), bits);
    core.Settings().templateFilePath = path;
    NullMessageSink quiet;
    CPrtGraphCore::JobStart start;
    start.header = &Recording();
    start.view = &view;
    start.kind = kind;
    int pages = 0;
    if (!core.BeginJob(start, quiet, pages))
        return;
    QUON_FUZZ_CHECK(pages >= 1);
    core.SetSheetSize(29700, 21000);
    const CPageTemplate& tpl = core.Template();
    // Three pages at most, so a template that yields a huge page count cannot stall the run.
    for (int page = 1; page <= std::min(pages, 3); ++page) {
        for (int n = 0; n < tpl.VtBlockCount(); ++n) {
            VtBlockInfo info;
            core.InitVtBlockInfo(info);
            bool shown = false;
            // A layout may succeed for a block that is not shown; the limits are checked and the
            // mapping set only when both hold.
            if (core.LayoutVtBlock(n, page, info, shown) && shown) {
                QUON_FUZZ_CHECK(info.channels.size() <= kVtChannelEntryMax);
                QUON_FUZZ_CHECK(info.logic.traces.size() <= kLogicTraceEntryMax);
                QUON_FUZZ_CHECK(info.gauges.entries.size() <= kGaugeEntryMax);
                core.SetVtMapping(info);
            }
        }
    }
    for (int n = 0; n < tpl.XyBlockCount(); ++n) {
        XyBlockInfo info;
        core.InitXyBlockInfo(info);
        bool shown = false;
        if (core.LayoutXyBlock(n, info, shown) && shown) {
            QUON_FUZZ_CHECK(info.xGauges.entries.size() <= kGaugeEntryMax);
            QUON_FUZZ_CHECK(info.yGauges.entries.size() <= kGaugeEntryMax);
            core.SetXyMapping(info);
        }
    }
    core.EndJob();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteScratch("page.tpl", std::span(data, size));
    NullMessageSink quiet;
    CPageTemplate tpl;
    int error = 0;
    if (!tpl.LoadTemplateFile(path, quiet, error))
        return 0;
    // The loop has no step of its own and relies on ReadTemplateLine to advance line. With <=,
    // even a LineCount of 0 gets one read.
    for (int line = 0; line <= tpl.LineCount();)
        tpl.ReadTemplateLine(line);
    if (!tpl.AnalyzeTemplate())
        return 0;
    // The results of these lookups are dropped: the calls are made only to run the code on
    // whatever the template holds.
    tpl.GetBlockValue("HEADER", 0, "FRAME");
    for (int n = 0; n < tpl.VtBlockCount(); ++n) {
        tpl.GetBlockFrame("VTGRAPH", n);
        tpl.GetVtFrameRoot(n);
        tpl.ParseVtGraphRef(tpl.GetBlockValue("VTGRAPH", n, "COMBINE"));
    }
    for (int n = 0; n < tpl.XyBlockCount(); ++n) {
        tpl.GetBlockFrame("XYGRAPH", n);
        tpl.GetXyFrameRoot(n, 0);
        tpl.GetXyFrameRoot(n, 1);
    }
    for (int n = 0; n < tpl.DummyBlockCount(); ++n)
        tpl.GetBlockFrame("DUMMY", n);
    // The byte stays part of the template too. A file ending in a newline (10) sets
    // multiplesOf5Div, picks XY template 11 and gives a gaugeAddition of 1.
    const std::uint8_t bits = size > 0 ? data[size - 1] : 0;
    LayOut(path, bits, PrintJobWave);
    LayOut(path, bits, PrintJobXy);
    return 0;
}
