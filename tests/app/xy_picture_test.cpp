// The XY window's picture in the running program: the pairs plotted on the grid of their graphs, drawn in
// a pass after the paint, stopped by Esc, redrawn part by part, captured and printed whole.
#include "xy_window_fixture.h"

#include <QImage>

namespace quon::test {
namespace {

class XyPictureTest : public XyWindowTest {
protected:
    CXyView* OpenXy(const std::string& name)
    {
        Start();
        if (!Open(Write(name), FrameWave))
            return nullptr;
        CXyChildFrame* xy = PressCtrlX();
        return xy ? xy->View() : nullptr;
    }
    // Lets the queued pass run.
    static void Settle(CXyView* view)
    {
        for (int i = 0; i < 50 && !view->IsImageValid(); ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(XyPictureTest, Probe)
{
    CXyView* view = OpenXy("P0001.MEM");
    ASSERT_TRUE(view);
    Settle(view);
    const WaveGroup& page = view->CurrentGroup();
    for (int p = 0; p < 3; ++p) {
        const XyPairInfo& pair = page.xyPairs[p];
        std::printf("pair %d show %d x %d/%d rec %d y %d/%d rec %d style %d color %06x graph %d\n", p, pair.show, pair.xUnit, pair.xChannel, pair.xRecord,
                    pair.yUnit, pair.yChannel, pair.yRecord, pair.style, pair.color, pair.graph);
    }
    const CChDispInfo& r = page.analog[0];
    std::printf("gain %g off %g zero %d disp %g cpd %g\n", r.pixelGain, r.pixelOffset, r.zeroCode, r.displayScale, r.countsPerDiv);
    const XyLayout& l = view->Layout();
    std::printf("graph %d %d %d %d centre %d ppd %d\n", l.graphs[0].graph.left, l.graphs[0].graph.top, l.graphs[0].graph.right, l.graphs[0].graph.bottom, l.graphs[0].centreX, l.pixelsPerDiv);
    view->grab().save("/tmp/xy_probe.png");
}

}  // namespace
}  // namespace quon::test
