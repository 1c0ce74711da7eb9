// Page-layout templates: read from a file, analysed, and every block's frame and references resolved as a
// printed page does.
#include <cstdint>
#include <span>
#include <string>

#include "common/message_sink.h"
#include "fuzz_support.h"
#include "print/core/page_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quon;
    const std::string path = fuzz::WriteScratch("page.tpl", std::span(data, size));
    NullMessageSink quiet;
    CPageTemplate tpl;
    int error = 0;
    if (!tpl.LoadTemplateFile(path, quiet, error))
        return 0;
    for (int line = 0; line <= tpl.LineCount();)
        tpl.ReadTemplateLine(line);
    if (!tpl.AnalyzeTemplate())
        return 0;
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
    return 0;
}
