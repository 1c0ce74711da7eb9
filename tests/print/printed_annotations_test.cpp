// Channel labels of a printed page measured with the machine's real fonts: whatever their size, they stay
// inside their plot and clear of each other.
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "print/core/prt_graph_core.h"
#include "print/painter_page_device.h"
#include "tests/print/core/fake_print_view.h"
#include "tests/support/recording_builder.h"
#include "tests/support/recording_messages.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace quon {
namespace {

// Draws one page of a made-up two-channel recording into an image and checks the label rectangles
// that the graph core reports, not the pixels. The same bytes give the header for BeginJob and the
// samples for drawing. The page is attached, drawn and detached between BeginJob and EndJob, and
// the labels are copied out while it is still attached.
TEST(PrintedAnnotations, LabelsOfLayoutFiveStayInsideThePlotAndApart)
{
    // Two channels close together, so that their labels compete for the same height.
    test::Recording6121 spec;
    spec.channels = {0, 1};
    for (int i = 0; i < 3000; ++i) {
        // The second channel runs 40 above the first at every sample. A period is about 942
        // samples, so the 3000 records hold a little over three.
        const auto v = static_cast<std::int16_t>(std::lround(800 * std::sin(i / 150.0)));
        spec.records.push_back({v, static_cast<std::int16_t>(v + 40)});
    }
    spec.logic.assign(1, 0);
    const test::Bytes bytes = test::Make6121(spec).Build();
    CWaveHeadInfo header;
    header.Serialize(LoadArchive{bytes, "x", nullptr});
    ASSERT_EQ(header.LoadStatus, 1);

    test::FakePrintView view;
    view.last = 2999;
    view.screenLast = 2999;
    view.aShown = view.bShown = false;
    for (int ch = 0; ch < 2; ++ch) {
        PrintChannelDisplay d;
        d.shown = true;
        d.drawOrderKey = ch;
        d.dataOffset = {ch, ch};
        d.color = ch == 0 ? Rgb(255, 0, 0) : Rgb(0, 0, 255);
        view.analog[ch] = d;
    }

    CPrtGraphCore core;
    PrintSettings& s = core.Settings();
    s.useTemplateFile = false;
    s.prtTemplate = 5;
    s.portrait = false;
    s.prtSection = PrintSectionAll;
    s.analogChMarker = 1;
    s.chInfo = true;
    test::RecordingMessages messages;
    CPrtGraphCore::JobStart start;
    start.header = &header;
    start.view = &view;
    int pages = 0;
    ASSERT_TRUE(core.BeginJob(start, messages, pages));

    // 297 mm at 300 dpi are 3508 pixels and 210 mm are 2480.
    QImage image(3508, 2480, QImage::Format_RGB32);  // A4 landscape at 300 dpi
    image.setDotsPerMeterX(static_cast<int>(std::lround(300 / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(300 / 0.0254)));
    image.fill(Qt::white);
    std::vector<CPrtGraphCore::PlacedLabel> labels;
    {
        QPainter painter(&image);
        CPainterPageDevice device(painter);
        PageSetup setup;
        setup.pageRect = {0, 0, 29700, 21000};
        setup.sheetWidth = 29700;
        setup.sheetHeight = 21000;
        core.AttachPage(&device, nullptr, setup);
        core.SetMeasureDevice(&device);
        core.SetSamples(bytes.data(), bytes.size());
        ASSERT_TRUE(core.DrawPage(1));
        labels = core.PlacedLabels();
        core.DetachPage();
    }
    core.EndJob();
    // With fewer than two labels the comparison of pairs would pass without comparing anything.
    ASSERT_GE(labels.size(), 2u);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const PlotRect& r = labels[i].label;
        EXPECT_GT(r.right, r.left);
        EXPECT_GT(r.bottom, r.top);
        // Labels are measured from the corner of their own plot, so the limits are 0 and the
        // plot's cx and cy.
        EXPECT_GE(r.left, 0) << i;
        EXPECT_GE(r.top, 0) << i;
        EXPECT_LE(r.right, labels[i].plot.cx) << i;
        EXPECT_LE(r.bottom, labels[i].plot.cy) << i;
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const PlotRect& o = labels[j].label;
            // Only labels of one block are compared, as their positions share an origin. Two
            // rectangles overlap when each starts before the other ends in both directions; the
            // strict signs let labels touch.
            if (labels[i].block == labels[j].block)
                EXPECT_FALSE(r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom) << i << " " << j;
        }
    }
}

}  // namespace
}  // namespace quon
