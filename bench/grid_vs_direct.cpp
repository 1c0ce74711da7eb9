// Time per frame of a full dotted grid drawn through the painter adapter, against writing the same
// pixels straight into the scanlines.
#include "bench_result.h"
#include "common/draw_primitives.h"
#include "platform/painter_draw_sink.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Draws the same frame two ways, as 16 graphs of 20 dotted lines each: through quon's line
// functions on a QPainter-backed sink, and by setting pixels in the image memory. Both benchmarks
// take their coordinates from one shared generator, so they walk identical lines. Each leaves its
// mean seconds per frame in a global, and the report divides one by the other. Registration order
// therefore matters: the report has to come after both.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCols = 4;
constexpr int kRows = 4;
constexpr int kLines = 10;
constexpr quon::ColorRef kGridColor = quon::Rgb(128, 128, 128);

struct Graph {
    int left, top, right, bottom;
};

// The callbacks get inclusive end points, hence the - 1 on right and bottom. A graph is 480 x 270,
// so the second one in the top row spans x 480 to 959.
template <typename H, typename V>
void ForEachGridLine(H horizontal, V vertical)
{
    const int w = kWidth / kCols;
    const int h = kHeight / kRows;
    for (int gy = 0; gy < kRows; ++gy)
        for (int gx = 0; gx < kCols; ++gx) {
            const Graph g{gx * w, gy * h, gx * w + w, gy * h + h};
            for (int i = 0; i < kLines; ++i) {
                // Multiplying before dividing keeps integer rounding from adding up. Rows step by
                // 27 and columns by 48, and i stops at 9, so no line falls on the right or bottom
                // edge.
                horizontal(g.left, g.right - 1, g.top + i * h / kLines);
                vertical(g.left + i * w / kLines, g.top, g.bottom - 1);
            }
        }
}

double g_adapterSeconds = 0;
double g_directSeconds = 0;

void GridThroughAdapter(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QPainter painter(&image);
        quon::PainterDrawSink sink(painter);
        ForEachGridLine([&](int x1, int x2, int y) { quon::DrawDotHLine(sink, x1, x2, y, kGridColor, 0); },
                        [&](int x, int y1, int y2) { quon::DrawDotVLine(sink, x, y1, y2, kGridColor, 0); });
        // Ended inside the loop so that the painter's finishing work counts towards the frame.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        ++frames;
    }
    // The library may call this function several times with growing iteration counts; each call
    // overwrites the figure, so the last one stands.
    g_adapterSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void GridDirect(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb rgb = qRgb(128, 128, 128);
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        ForEachGridLine(
            [&](int x1, int x2, int y) {
                auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
                // Bit 1 of the absolute coordinate gives two pixels off, two on: x = 0 and 1 are
                // skipped, 2 and 3 are set.
                for (int x = x1; x <= x2; ++x)
                    if (x & 2)
                        line[x] = rgb;
            },
            [&](int x, int y1, int y2) {
                for (int y = y1; y <= y2; ++y)
                    if (y & 2)
                        reinterpret_cast<QRgb*>(bits + y * stride)[x] = rgb;
            });
        benchmark::DoNotOptimize(image.constBits());
        ++frames;
    }
    g_directSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

// Runs last, once both figures are in.
void Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    bench::ReportNote("grid frame: adapter " + std::to_string(g_adapterSeconds * 1e6) + " us, direct " +
                      std::to_string(g_directSeconds * 1e6) + " us");
    // Zero means the direct benchmark has not run, for instance under a name filter, and there is
    // nothing to divide by.
    if (g_directSeconds > 0)
        bench::ReportResult("grid-vs-direct", g_adapterSeconds / g_directSeconds,
                            bench::Microseconds(g_adapterSeconds, "a 1920 x 1080 dotted grid through the painter adapter, mean a frame"),
                            bench::Microseconds(g_directSeconds, "the same pixels written straight into the scanlines, mean a frame"),
                            bench::NoGoal());
}

BENCHMARK(GridThroughAdapter)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridDirect)->Unit(benchmark::kMicrosecond);
// The fixed count stops the library from repeating the function to find one, which would report
// the result again.
BENCHMARK(Report)->Iterations(1);

}  // namespace
