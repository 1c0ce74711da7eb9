/*
 * Drives the wave view's captures end to end and inspects what arrives in files and on the
 * clipboard. CaptureFixture builds a shown view over synthetic samples, and each test captures
 * from it and then parses the bytes, replays the metafile or compares pixels with the view's own
 * image. An empty path sends a capture to the clipboard, any other path to a file. The tests also
 * check the state a capture must give back: the colour mode and, for metafiles, the absence of an
 * open metafile context. The clipboard is shared by the whole process, so the tests that read it
 * clear it first.
 */
#include "platform/emf_paint_device.h"
#include "support/emf_player.h"
#include "support/recording_messages.h"
#include "views/common/core/bare_settings.h"
#include "views/common/core/fake_setup_source.h"
#include "views/wave/wave_view.h"
#include "ports/capture_services.h"
#include "views/common/core/wave_view_state.h"
#include "views/wave/core/wave_sample_source.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace quon {
namespace {

const std::vector<Rect> kScreen = {{0, 0, 1920, 1080}};

// Assembles the value from the highest byte down, so the result does not depend on the host's byte
// order: 36 5F 00 00 gives 0x5F36 = 24374. There is no range check here; callers first assert that
// the array is long enough.
std::uint32_t Le32(const QByteArray& b, qsizetype at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// A file that cannot be opened reads as an empty array, which the size assertions of the callers
// then reject.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A shown view over two coloured sine channels in one graph, laid out in a client of width x height.
struct CaptureFixture {
    // Members are initialised in the order they are declared, so width and height come first and
    // bytes must stay ahead of source, which takes its address. The view is declared last and
    // therefore destroyed first, before the source and the sink it was given pointers to.
    explicit CaptureFixture(int width = 101, int height = 80)
        : width(width), height(height), bytes(static_cast<std::size_t>(kSamples * 4)), source(bytes.data(), bytes.size()),
          view(kScreen)
    {
        for (int s = 0; s < kSamples; ++s)
            for (int c = 0; c < 2; ++c) {
                // The second channel runs one radian ahead, which keeps the two traces apart. Each
                // sample takes 4 bytes, one big-endian 16-bit word per channel: for s = 0 and c =
                // 1 the value is 9000 x sin(1) = 7573 = 0x1D95, stored as 1D at byte 2 and 95 at
                // byte 3. The cast to unsigned keeps the shift well defined for negative values.
                const int v = static_cast<int>(std::lround(9000 * std::sin(s * 0.07 + c)));
                bytes[static_cast<std::size_t>(s * 4 + c * 2)] = static_cast<std::uint8_t>(static_cast<unsigned>(v) >> 8);
                bytes[static_cast<std::size_t>(s * 4 + c * 2 + 1)] = static_cast<std::uint8_t>(v);
            }
        header.facts.file.dataCount = kSamples;
        header.facts.file.storedPointCount = kSamples;
        header.facts.file.dataFormat = 1;
        // Must agree with the 4 bytes per sample written above.
        header.facts.file.recordSizes = {4, 4, 4, 4};
        header.facts.graphCount = 1;
        header.facts.verticalDivisions = 10;
        for (int c = 0; c < 2; ++c) {
            CChDispInfo r;
            r.show = 1;
            r.recorded = 1;
            r.dataOffset = {c, 0};
            // The peak of 9000 is about 2.8 divisions at this scale, so at zoom 1 the sine stays
            // well inside the 10 vertical divisions.
            r.countsPerDiv = 3200;
            r.zoom = 1.0;
            r.displayScale = 1.0;
            r.color = c == 0 ? Rgb(255, 255, 0) : Rgb(255, 0, 255);
            r.lineWidth = 1;
            r.drawOrderKey = c;
            r.graph = 0;
            header.analogRecords[{0, c}] = r;
            header.groups[0].analog.push_back(c);
        }
        view.Settings() = test::BareSettings();
        view.SetupFromHeader(header, {});
        view.SetSampleSource(&source);
        view.SetMessageSink(&sink);
        view.SetDocumentPath("/data/run 07.mem");
        // The widget is the client: the layout takes the area inside the 1-pixel frame.
        view.resize(width, height);
        view.show();
        // Delivers the pending resize and show events first, so that the explicit layout below is
        // applied after them.
        QCoreApplication::processEvents();
        WaveClientMetrics m;
        m.width = width - 2;
        m.height = height - 2;
        // Fixed heights keep the layout independent of the platform's style and fonts.
        m.scrollBarHeight = 17;
        m.remarkTextHeight = 14;
        view.UpdateLayoutFor(m, false);
        view.DrawParts(kPartAll, kPartAll);
    }

    static constexpr int kSamples = 400;
    int width;
    int height;
    std::vector<std::uint8_t> bytes;
    SampleBytes source;
    test::FakeSetupSource header;
    test::RecordingMessages sink;
    CWaveView view;
};

// Black and white count as grey too, since their three components are equal.
bool IsGray(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// Every colour a metafile draws with: its pens, brushes, text colours and pixels.
std::vector<QRgb> ColoursOf(const test::ParsedEmf& emf)
{
    std::vector<QRgb> out;
    // A colour reference holds red in its lowest byte, the reverse of QRgb: 0x0000FFFF becomes
    // qRgb(255, 255, 0), yellow.
    const auto add = [&](std::uint32_t ref) { out.push_back(qRgb(ref & 0xFF, ref >> 8 & 0xFF, ref >> 16 & 0xFF)); };
    for (const test::EmfRecord& r : emf.records) {
        // The first 8 bytes of a metafile record are its type and size; the offsets below count
        // from the data after them.
        const std::size_t a = r.offset + 8;
        switch (r.type) {
        // The colour follows the pen's handle, style and two-part width: 4 + 4 + 8 = 16 bytes. The
        // other record types differ only in how much precedes the colour.
        case emr::kCreatePen: add(emf.U32(a + 16)); break;
        case emr::kExtCreatePen: add(emf.U32(a + 32)); break;
        case emr::kCreateBrushIndirect: add(emf.U32(a + 8)); break;
        case emr::kSetTextColor: add(emf.U32(a)); break;
        case emr::kSetPixelV: add(emf.U32(a + 8)); break;
        default: break;
        }
    }
    return out;
}

TEST(WaveCapture, BitmapFileIsBottomUpWithPaddedRowsOfTheScreenPixels)
{
    CaptureFixture f(101, 80);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.bmp"));
    ASSERT_TRUE(f.view.CaptureToBitmap(path));
    const QByteArray file = ReadAll(path);
    const int rowSize = 304;  // 101 x 3 = 303, rounded up to a multiple of 4
    ASSERT_EQ(file.size(), 54 + rowSize * 80);
    // File header and BITMAPINFOHEADER, byte for byte.
    QByteArray expected(54, '\0');
    const unsigned char head[] = {'B', 'M', 0x36, 0x5F, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // 54 + 304 x 80 = 24374
                                  40, 0, 0, 0, 101, 0, 0, 0, 80, 0, 0, 0, 1, 0, 24, 0};
    // The listed values fill the first 30 bytes. The other 24, from the compression field to the
    // palette counts, must be zero and keep the fill from above.
    std::memcpy(expected.data(), head, sizeof head);
    EXPECT_EQ(file.left(54).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    for (int y = 0; y < 80; ++y)
        EXPECT_EQ(file.mid(54 + y * rowSize + 303, 1), QByteArray(1, '\0')) << "padding of row " << y;

    // Inside the frame the window shows the view's image; the file holds those pixels, bottom row first.
    const QImage& image = f.view.WaveImage();
    // The image does not start at the widget's corner, so window coordinates need this offset
    // subtracted before they address an image pixel.
    const QPoint origin = CWaveView::ImageOrigin();
    int compared = 0, differing = 0;
    for (int y = 1; y < 79; ++y)
        for (int x = 1; x < 100; ++x) {
            // Window row y is stored as row 79 - y: the pixel at (1, 1) starts at 54 + 78 x 304 +
            // 3 = 23769. The three bytes are in the order blue, green, red.
            const qsizetype p = 54 + static_cast<qsizetype>(79 - y) * rowSize + x * 3;
            const QRgb got = qRgb(static_cast<std::uint8_t>(file[p + 2]), static_cast<std::uint8_t>(file[p + 1]),
                                  static_cast<std::uint8_t>(file[p]));
            ++compared;
            // The image's alpha byte is replaced by 0xFF, because qRgb() yields opaque colours and
            // only the visible components matter. Counting the differences gives one message
            // instead of one per pixel.
            differing += got != (image.pixel(x - origin.x(), y - origin.y()) & 0xFFFFFF) + 0xFF000000u;
        }
    EXPECT_EQ(differing, 0) << "of " << compared;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary file left
}

TEST(WaveCapture, MetafileInGrayDrawsGreyAndLeavesTheViewInColour)
{
    CaptureFixture f;
    QTemporaryDir dir;
    const QString colourPath = dir.filePath(QStringLiteral("colour.emf"));
    const QString grayPath = dir.filePath(QStringLiteral("gray.emf"));
    ASSERT_TRUE(f.view.CaptureInColorMode(colourPath, kColorModeColor));
    ASSERT_TRUE(f.view.CaptureInColorMode(grayPath, kColorModeGray));
    // The grey capture switches the mode only for its own drawing; a mode left behind would turn
    // the screen grey as well.
    EXPECT_EQ(f.view.GetColorMode(), kColorModeColor);
    EXPECT_FALSE(f.view.HasMetaFileDC());
    EXPECT_FALSE(f.view.IsDrawingMetafile());

    const QByteArray gray = ReadAll(grayPath);
    ASSERT_GE(gray.size(), 108);
    EXPECT_EQ(Le32(gray, 0), emr::kHeader);
    EXPECT_EQ(Le32(gray, 40), 0x464D4520u);
    // Offset 48 of the header holds the length of the whole metafile, so a truncated file or a
    // length never filled in shows up here.
    EXPECT_EQ(Le32(gray, 48), static_cast<std::uint32_t>(gray.size()));
    // The frame is the client's size in 0.01 mm by the screen's millimetres per pixel.
    EXPECT_GT(static_cast<std::int32_t>(Le32(gray, 32)), 0);

    const std::vector<QRgb> colours = ColoursOf(test::Parse(ReadAll(colourPath)));
    const std::vector<QRgb> grays = ColoursOf(test::Parse(gray));
    // An empty list would satisfy the check for non-grey colours below without testing anything.
    ASSERT_FALSE(grays.empty());
    // The colour capture draws the yellow and magenta traces; the grey one nothing but greys.
    EXPECT_GT(std::count(colours.begin(), colours.end(), qRgb(255, 255, 0)), 0);
    // The colour capture is the control: it shows that ColoursOf() does find the trace colours
    // when they are present, which gives the zero count for grey its meaning.
    EXPECT_GT(std::count(colours.begin(), colours.end(), qRgb(255, 0, 255)), 0);
    EXPECT_EQ(std::count_if(grays.begin(), grays.end(), [](QRgb c) { return !IsGray(c); }), 0);

    // The screen is drawn in colour again afterwards.
    f.view.DrawParts(kPartAll, kPartAll);
    int yellow = 0;
    const QImage& image = f.view.WaveImage();
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            yellow += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFF00;
    EXPECT_GT(yellow, 10);
}

// Regression: a metafile capture held the view as one bitmap the size of its picture, smaller than the
// metafile's frame. It is the view's drawing now, lines, fills and texts over the whole frame, which a player
// draws as the view draws its picture for paper (the PNG beside it on the clipboard).
TEST(WaveCapture, MetafileIsTheViewDrawnAsLinesAndTextsOverItsWholeFrame)
{
    CaptureFixture f(300, 160);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    ASSERT_TRUE(f.view.CaptureInColorMode(QString(), kColorModeColor));
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    const test::ParsedEmf emf = test::Parse(data->data(QStringLiteral("image/emf")));
    // The record lookups and the replay below rely on a complete parse, so a malformed metafile
    // ends the test here.
    ASSERT_TRUE(emf.wellFormed);
    test::ExpectHandlesConsistent(emf);
    // Neither kind of bitmap record may occur, so the picture has to consist of drawing commands.
    EXPECT_TRUE(emf.OfType(emr::kStretchDIBits).empty());
    EXPECT_TRUE(emf.OfType(emr::kAlphaBlend).empty());
    // Either kind of polyline record will do, as the test does not prescribe how the lines are
    // grouped.
    EXPECT_FALSE(emf.OfType(emr::kPolyPolyline16).empty() && emf.OfType(emr::kPolyline16).empty());
    EXPECT_FALSE(emf.OfType(emr::kExtTextOutW).empty());
    // What is drawn covers the client, the frame's pixels, and no text reaches past it.
    const QRect client(0, 0, 300, 160);
    // The bounds rectangle follows the type and size fields of the header. Its far edges may be
    // one pixel off, but the top left corner must match exactly.
    const QRect bounds = emf.RectAt(8);
    EXPECT_EQ(bounds.topLeft(), QPoint(0, 0));
    EXPECT_NEAR(bounds.right(), client.right(), 1);
    EXPECT_NEAR(bounds.bottom(), client.bottom(), 1);
    const test::PlayedEmf played = test::PlayEmf(emf);
    EXPECT_NEAR(played.image.width(), client.width(), 1);
    EXPECT_NEAR(played.image.height(), client.height(), 1);
    for (const QRect& text : played.textRects)
        EXPECT_TRUE(client.contains(text)) << text.x() << "," << text.y() << " " << text.width() << "x" << text.height();

    // The grid and both traces land on the pixels of the picture for paper.
    const QImage paper =
        QImage::fromData(data->data(QStringLiteral("image/png")), "PNG").convertToFormat(QImage::Format_RGB32);
    // Equal sizes let both pictures be addressed with the same coordinates; the check below does
    // the same for the graph area in the replayed image.
    ASSERT_EQ(paper.size(), client.size());
    const Rect graph = f.view.Layout().graph[0];
    ASSERT_TRUE(played.image.rect().contains(QRect(graph.left, graph.top, graph.Width(), graph.Height())));
    int compared = 0, differing = 0, traced = 0;
    for (int y = graph.top; y < graph.bottom; ++y)
        for (int x = graph.left; x < graph.right; ++x) {
            ++compared;
            differing += played.image.pixel(x, y) != paper.pixel(x, y);
            // Counts the yellow trace in the paper picture, so that two equally blank graphs
            // cannot pass as a match.
            traced += (paper.pixel(x, y) & 0xFFFFFF) == 0xFFFF00;
        }
    EXPECT_GT(traced, 100);
    EXPECT_EQ(differing, 0) << "of " << compared;
}

TEST(WaveCapture, ClipboardTakesTheMetafileOrTheBitmap)
{
    CaptureFixture f;
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->clear();
    // The empty path selects the clipboard, so the bytes checked below come from its image/emf
    // format.
    ASSERT_TRUE(f.view.CaptureToMetaFile(QString()));
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray emf = data->data(QStringLiteral("image/emf"));
    ASSERT_GE(emf.size(), 108);
    EXPECT_EQ(Le32(emf, 40), 0x464D4520u);
    EXPECT_EQ(Le32(emf, 48), static_cast<std::uint32_t>(emf.size()));
    EXPECT_FALSE(f.view.HasMetaFileDC());

    ASSERT_TRUE(f.view.CaptureToBitmap(QString()));
    const QImage shot = clipboard->image();
    // The bitmap covers the whole widget including its frame, 101 x 80, not just the area inside
    // it.
    ASSERT_EQ(shot.size(), QSize(f.width, f.height));
    const QPoint origin = CWaveView::ImageOrigin();
    EXPECT_EQ(shot.pixel(30, 30) & 0xFFFFFF, f.view.WaveImage().pixel(30 - origin.x(), 30 - origin.y()) & 0xFFFFFF);
}

// Covers two different failures: a folder that is not there, and a name that cannot be replaced by
// a file because a folder holds it. Both captures must return false, and the view must come out in
// the same state as after a success.
TEST(WaveCapture, FailedWritesReportFalseAndLeaveNothingBehind)
{
    CaptureFixture f;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    // A folder that does not exist, and a target name a folder already holds.
    const std::pair<QString, QString> cases[] = {
        {dir.filePath(QStringLiteral("missing/shot.bmp")), dir.filePath(QStringLiteral("missing/shot.emf"))},
        {dir.filePath(QStringLiteral("taken")), dir.filePath(QStringLiteral("taken"))},
    };
    for (const auto& [bmp, emf] : cases) {
        SCOPED_TRACE(bmp.toStdString());
        EXPECT_FALSE(f.view.CaptureToBitmap(bmp));
        EXPECT_FALSE(f.view.CaptureInColorMode(emf, kColorModeGray));
        // The failed capture was a grey one, so this shows that the mode is restored on the
        // failure path too.
        EXPECT_EQ(f.view.GetColorMode(), kColorModeColor);
        EXPECT_FALSE(f.view.HasMetaFileDC());
    }
    // The listing must hold the one folder made above: no partly written or temporary file, and no
    // "missing" folder created on the way.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("taken")});
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("taken"))).isEmpty());
}

// The application's side of the capture command: settings as given, and scripted save dialogs.
class FakeCaptureHost final : public ICaptureHost {
public:
    CaptureSettings settings;
    // Returned by both save dialogs; an empty string stands for a cancelled one.
    std::string answer;
    std::vector<std::string> asked;  // "emf title" or "bmp title"
    CaptureSettings GetCaptureSettings() const override { return settings; }
    std::string AskEmfFileName(const std::string& title) override
    {
        asked.push_back("emf " + title);
        return answer;
    }
    std::string AskBitmapFileName(const std::string& title) override
    {
        asked.push_back("bmp " + title);
        return answer;
    }
};

// Runs the command through each destination and format, with a cancelled dialog and an unwritable
// path as the exceptions. The settings are output, format and colour: {1, 0, 1} asks for a file, a
// metafile and grey. The suggested title "run 07" is the document path /data/run 07.mem without
// folder and extension.
TEST(WaveCapture, CommandFollowsTheCaptureSettings)
{
    QTemporaryDir dir;
    const std::string good = dir.filePath(QStringLiteral("out")).toStdString();
    const std::string bad = dir.filePath(QStringLiteral("no/out")).toStdString();
    struct Case {
        const char* name;
        CaptureSettings settings;
        std::string answer;
        std::vector<std::string> asked;
        const char* clipboardFormat;  // null: the clipboard is left alone
        bool fileWritten;
        bool failureShown;
    } cases[] = {
        {"metafile to clipboard", {0, 0, 2}, "", {}, "image/emf", false, false},
        {"bitmap to clipboard", {0, 1, 0}, "", {}, "application/x-qt-image", false, false},
        {"metafile file cancelled", {1, 0, 1}, "", {"emf run 07"}, nullptr, false, false},
        {"bitmap file", {1, 1, 0}, good + ".bmp", {"bmp run 07"}, nullptr, true, false},
        {"grey metafile file", {1, 0, 1}, good + ".emf", {"emf run 07"}, nullptr, true, false},
        {"unwritable metafile", {1, 0, 2}, bad + ".emf", {"emf run 07"}, nullptr, false, true},
    };
    // One view serves all the cases, so a mode or context left behind by one capture would disturb
    // the next.
    CaptureFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clipboard and the recorded messages outlive a case; without clearing them, an
        // earlier result could pass for this one's.
        QGuiApplication::clipboard()->clear();
        f.sink.texts.clear();
        FakeCaptureHost host;
        host.settings = c.settings;
        host.answer = c.answer;
        f.view.OnCapture(host);
        EXPECT_EQ(host.asked, c.asked);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const bool onClipboard = data && !data->formats().isEmpty();
        EXPECT_EQ(onClipboard, c.clipboardFormat != nullptr);
        if (c.clipboardFormat && data) {
            EXPECT_TRUE(data->hasFormat(QString::fromLatin1(c.clipboardFormat))) << data->formats().join(' ').toStdString();
        }
        // Clipboard captures and the cancelled dialog have no file name to look for.
        if (!c.answer.empty()) {
            EXPECT_EQ(QFile::exists(QString::fromStdString(c.answer)), c.fileWritten);
        }
        // Exactly one message is expected for the unwritable path. Cancelling is not a failure and
        // must stay silent.
        EXPECT_EQ(f.sink.texts, c.failureShown ? std::vector<std::string>{"Failed to produce a hard copy."}
                                               : std::vector<std::string>{});
        EXPECT_EQ(f.view.GetColorMode(), kColorModeColor);
    }
}

}  // namespace
}  // namespace quon
