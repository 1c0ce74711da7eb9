// The print engine with a real printer (writing PDF) and real metafiles on disk.
#include "print/prt_graph.h"

#include "common/profile.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "tests/print/core/fake_print_view.h"
#include "print/print_progress_dlg.h"
#include "tests/support/emf_reader.h"
#include "tests/support/recording_builder.h"
#include "tests/support/recording_messages.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace quon {
namespace {

using test::FakePrintView;
using test::RecordingMessages;

// The frame of a metafile's header, in 1/100 mm: left, top, right, bottom.
Rect FrameOf(const QString& path)
{
    // Yields an empty rectangle for a file that cannot be opened or is too short, so a comparison
    // with a real frame fails instead of reading past the data.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    // The frame is four 32-bit integers at byte offset 24 of the metafile header, so it ends at
    // byte 40. Anything shorter cannot hold it.
    if (b.size() < 40)
        return {};
    std::int32_t v[4];
    // The copy takes the integers in the host's byte order, which matches the file's on a
    // little-endian machine.
    std::memcpy(v, b.constData() + 24, sizeof v);
    return {v[0], v[1], v[2], v[3]};
}

// Shared set-up for the printing tests: a real engine on an in-memory profile, a printer that
// writes out.pdf into a temporary folder, and a header read from a generated recording. The
// profile and the messages are declared before the engine because it is constructed from them, and
// members are built in that order and destroyed in reverse.
class PrtGraphTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A recording with a time base: a job's pages are counted from its points per DIV.
        bytes = test::Make6121(test::Recording6121{}).Build();
        // The header is read from the member `bytes`, which stays alive for the whole test. A
        // failed ASSERT here keeps the test body from running at all.
        header.Serialize(LoadArchive{bytes, "x", nullptr});
        ASSERT_EQ(header.LoadStatus, 1);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("out.pdf"));
        engine.Initialize();
        info.printer = &printer;
        info.view = &view;
        // An upper limit that BeginPrinting replaces with the real page count; the tests that
        // count pages rely on it starting out high.
        info.maxPage = 65535;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    MemoryProfile profile;
    RecordingMessages messages;
    CPrtGraph engine{profile, messages};
    QPrinter printer{QPrinter::HighResolution};
    QTemporaryDir dir;
    FakePrintView view;
    DetailPrintInfo info;
    test::Bytes bytes;
    CWaveHeadInfo header;
};

TEST_F(PrtGraphTest, PrintGraphWithoutAJobDrawsNothing)
{
    // BeginPrinting has not been called, so there is no job. The null painter does no harm because
    // nothing is drawn, and the call still counts as a success with no error text.
    EXPECT_TRUE(engine.PrintGraph(nullptr, info, {}, nullptr));
    EXPECT_EQ(engine.GetErrorMessage(), "");
}

TEST_F(PrtGraphTest, XyJobWithoutTemplateFileHasOnePage)
{
    FakePrintView xy;
    // The view decides the kind of page: with waveView off the job is an X-Y one, which
    // IsSinglePage reports even before the job begins.
    xy.waveView = false;
    info.view = &xy;
    EXPECT_TRUE(engine.IsSinglePage(info));
    ASSERT_TRUE(engine.BeginPrinting(nullptr, info, header, PrintJobXy));
    EXPECT_EQ(info.maxPage, 1);
    EXPECT_TRUE(engine.PrintGraph(nullptr, info, {}, nullptr));
    engine.EndPrinting(nullptr, info);
    // After the job has ended, the engine must hold no template.
    EXPECT_FALSE(engine.Core().HasTemplate());
}

TEST_F(PrtGraphTest, TemplateFillsTheSheetInsideTheMargins)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Paper and orientation have to be settled before PrepareDC, which passes the orientation on
    // to the printer.
    engine.Core().Settings().portrait = false;
    engine.PrepareDC(nullptr, info);
    ASSERT_TRUE(engine.BeginPrinting(nullptr, info, header, PrintJobWave));
    const Rect u = engine.Core().Template().UnionRect();
    // In 1/100 mm, landscape A4 is 29700 by 21000. Margins of 20 mm take 2000 off each side, which
    // leaves 2000 to 27700 across and 2000 to 19000 down.
    EXPECT_EQ(engine.Core().PageRectToDevice(u), (Rect{2000, 2000, 27700, 19000}));
    engine.EndPrinting(nullptr, info);
}

TEST_F(PrtGraphTest, OrientationIsSetOncePerJob)
{
    engine.Core().Settings().portrait = false;
    engine.PrepareDC(nullptr, info);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // The setting changes in mid-job, but `info` has already been through PrepareDC once, so the
    // printer must stay in landscape.
    engine.Core().Settings().portrait = true;
    engine.PrepareDC(nullptr, info);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    DetailPrintInfo next = info;
    // The copy carries over the mark that the orientation is set. Clearing it makes `next` stand
    // for a new job, and only then does the portrait setting reach the printer.
    next.orientationSet = false;
    engine.PrepareDC(nullptr, next);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(PrtGraphTest, MetafileFrameFollowsTemplateAndPaper)
{
    // Frames are in 1/100 mm. Letter paper gives the same frame as A4, 29700 by 21000, while A3
    // gives 42000 by 29700, with the sides swapped in portrait.
    const struct {
        bool portrait;
        QPageSize::PageSizeId paper;
        Rect frame;
    } rows[] = {
        {false, QPageSize::A4, {0, 0, 29700, 21000}},
        {false, QPageSize::Letter, {0, 0, 29700, 21000}},
        {false, QPageSize::A3, {0, 0, 42000, 29700}},
        {true, QPageSize::A3, {0, 0, 29700, 42000}},
    };
    engine.Core().Settings().fit1Page = true;  // one page: the base name alone
    int n = 0;
    for (const auto& r : rows) {
        // Each round gets its own name, page0 to page3, so no earlier file is in the way and the
        // frame read back is the one just written.
        const QString name = QString("page%1").arg(n++);
        engine.Core().Settings().portrait = r.portrait;  // picks the built-in layouts of that orientation
        printer.setPageSize(QPageSize(r.paper));
        // The name has to be given again before each run, because a finished run clears the
        // request.
        engine.SetMetaFileName(Path(name + ".emf").toStdString());
        ASSERT_TRUE(engine.SaveMetaFiles(nullptr, info, header, {}, PrintJobWave)) << engine.GetErrorMessage();
        EXPECT_EQ(FrameOf(Path(name + ".emf")), r.frame) << name.toStdString();
        // The request ends with the run.
        EXPECT_FALSE(engine.IsSaveToMetaFile());
    }
}

TEST_F(PrtGraphTest, MetafilesAreNamedPerPageAndNeverOverwritten)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    const std::string base = Path("out/wave.emf").toStdString();

    engine.SetMetaFileName(base);  // a time-axis job not fitted to one page: names carry the page
    ASSERT_TRUE(engine.SaveMetaFiles(nullptr, info, header, {}, PrintJobWave));
    EXPECT_TRUE(QFile::exists(Path("out/wave(1).emf")));

    engine.Core().Settings().fit1Page = true;
    // The same base name is saved twice. The first run finds wave.emf free, since the earlier file
    // is called wave(1).emf; the second finds it taken and moves on to wave_1.emf.
    for (const char* expected : {"out/wave.emf", "out/wave_1.emf"}) {
        engine.SetMetaFileName(base);
        ASSERT_TRUE(engine.SaveMetaFiles(nullptr, info, header, {}, PrintJobWave));
        EXPECT_TRUE(QFile::exists(Path(expected))) << expected;
    }
}

TEST_F(PrtGraphTest, MetafileFailuresKeepTheirError)
{
    // A folder that does not exist cannot take the file: the text names the file and why.
    engine.SetMetaFileName(Path("missing/wave.emf").toStdString());
    // The job is not fitted to one page, so the name in the error text already carries the page
    // number, wave(1).emf, although the caller asked for wave.emf.
    EXPECT_FALSE(engine.SaveMetaFiles(nullptr, info, header, {}, PrintJobWave));
    EXPECT_EQ(engine.GetErrorMessage(),
              "Failed to save.\n\n" + Path("missing/wave(1).emf").toStdString() + "\n\n" + std::strerror(ENOENT));

    // A template file too large to be one: the job never begins, and the caller can still say why.
    QFile big(Path("big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // This makes 71,680 bytes of plain filler.
    big.write(QByteArray(70 * 1024, 'x'));
    big.close();
    engine.Core().Settings().useTemplateFile = true;
    engine.Core().Settings().templateFilePath = Path("big.txt").toStdString();
    engine.SetMetaFileName(Path("wave.emf").toStdString());
    EXPECT_FALSE(engine.SaveMetaFiles(nullptr, info, header, {}, PrintJobWave));
    EXPECT_EQ(engine.GetErrorMessage(), "File access error");
    // A run that fails before its first page ends the request too, so a later print does not turn
    // into a metafile by accident.
    EXPECT_FALSE(engine.IsSaveToMetaFile());
    EXPECT_FALSE(QFile::exists(Path("wave.emf")));
}

// A recording of `samples` samples of one channel; the view shows all of it.
class PrtGraphPages : public PrtGraphTest {
protected:
    // Replaces the fixture's recording and prepares the printer for landscape A4. Call it before
    // BeginPrinting and before taking Samples(), since it rebuilds both the header and the bytes.
    void Record(long long samples)
    {
        test::Recording6121 spec;
        spec.channels = {0};
        // A sawtooth that repeats every 400 samples: sample 0 is -200, sample 399 is 199 and
        // sample 400 is -200 again.
        for (long long i = 0; i < samples; ++i)
            spec.records.push_back({static_cast<std::int16_t>(i % 400 - 200)});
        spec.logic = {0};
        bytes = test::Make6121(spec).Build();
        // SetUp has already filled the header from another recording, so reading starts from a
        // fresh one.
        header = CWaveHeadInfo{};
        header.Serialize(LoadArchive{bytes, "x", nullptr});
        ASSERT_EQ(header.LoadStatus, 1);
        view.first = 0;
        // The last position is inclusive: 1000 samples run from 0 to 999.
        view.last = samples - 1;
        PrintChannelDisplay d;
        d.shown = true;
        view.analog[0] = d;
        engine.Core().Settings().prtSection = PrintSectionAll;
        engine.Core().Settings().portrait = false;
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Comes after the orientation and the paper size, because the orientation is taken only
        // once for this `info`.
        engine.PrepareDC(nullptr, info);
    }
    // Everything from the header's data offset to the end of the recording. The span points into
    // `bytes` without copying, so it is valid only until Record builds another recording.
    std::span<const std::uint8_t> Samples() const
    {
        const std::size_t at = header.GetDataOffset();
        return {bytes.data() + at, bytes.size() - at};
    }
};

TEST_F(PrtGraphPages, MetafilesOfEveryPageAndACancelThatKeepsOnlyWholePages)
{
    Record(1000);
    // This job is begun and ended without drawing, just to learn that 1000 samples make three
    // pages.
    ASSERT_TRUE(engine.BeginPrinting(nullptr, info, header, PrintJobWave));
    ASSERT_EQ(info.maxPage, 3);
    engine.EndPrinting(nullptr, info);
    // BeginPrinting has lowered the limit to 3. Putting it back lets the metafile run count the
    // pages for itself.
    info.maxPage = 65535;
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    const std::string base = Path("out/wave.emf").toStdString();
    engine.SetMetaFileName(base);
    ASSERT_TRUE(engine.SaveMetaFiles(nullptr, info, header, Samples(), PrintJobWave)) << engine.GetErrorMessage();
    for (const char* name : {"out/wave(1).emf", "out/wave(2).emf", "out/wave(3).emf"}) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const test::ParsedEmf emf = test::Parse(f.readAll());
        test::ExpectHandlesConsistent(emf);
        EXPECT_EQ(FrameOf(Path(name)), (Rect{0, 0, 29700, 21000})) << name;
    }
    EXPECT_FALSE(QFile::exists(Path("out/wave(4).emf")));

    // Enter in the progress window while page 2 is saved cancels it.
    ASSERT_TRUE(QDir(dir.path()).mkdir("cut"));
    QString shown;
    QTimer poll;
    // A zero interval fires whenever events are processed, so the poll gets its turn while
    // SaveMetaFiles is still running and this function is blocked in it.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        // Waiting for the text of page 2 guarantees that page 1 is already finished when the key
        // arrives. The caption is kept in `shown` for checking after the run.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CEmfProgressDlg*>(w); p && p->isVisible() && p->Text() == "Saving page 2") {
                shown = p->windowTitle();
                QTest::keyClick(p, Qt::Key_Return);
            }
    });
    poll.start();
    engine.SetMetaFileName(Path("cut/wave.emf").toStdString());
    EXPECT_FALSE(engine.SaveMetaFiles(nullptr, info, header, Samples(), PrintJobWave));
    poll.stop();
    EXPECT_EQ(shown, "Enhanced-Format Metafile");
    // Unlike a cancelled preview, a cancelled metafile run has a text to show as well as the error
    // code.
    EXPECT_EQ(engine.Core().GetError(), PrintErrorAborted);
    EXPECT_EQ(engine.GetErrorMessage(), "Print processing has been interrupted.");
    // The finished page 1 stays and must parse as a complete metafile. The interrupted page 2
    // leaves no file behind, and page 3 has none either.
    QFile first(Path("cut/wave(1).emf"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    test::ExpectHandlesConsistent(test::Parse(first.readAll()));
    EXPECT_FALSE(QFile::exists(Path("cut/wave(2).emf")));
    EXPECT_FALSE(QFile::exists(Path("cut/wave(3).emf")));
}

TEST_F(PrtGraphPages, EscStopsAPreviewPageSilentlyAndTheCaptionComesBack)
{
    Record(2000);
    QMainWindow main;
    main.setWindowTitle("Quonview");
    main.show();
    // Preview mode is what puts the Esc hint in the caption and keeps an abort silent.
    info.preview = true;
    ASSERT_TRUE(engine.BeginPrinting(nullptr, info, header, PrintJobWave));
    QImage image(1200, 850, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QString during;
    // PrintGraph blocks this function, so the caption can only be read by a timer that fires while
    // the drawing processes events.
    QTimer::singleShot(0, &main, [&main, &during] { during = main.windowTitle(); });
    // Queued before the drawing starts and delivered during it. The event must come from `new`,
    // because the queue takes ownership and deletes it.
    QCoreApplication::postEvent(&main, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    info.currentPage = 1;
    EXPECT_FALSE(engine.PrintGraph(&painter, info, Samples(), nullptr));
    EXPECT_EQ(engine.Core().GetError(), PrintErrorAborted);
    // The abort shows in the error code alone; the text stays empty, so there is nothing to report
    // to the user.
    EXPECT_EQ(engine.GetErrorMessage(), "");
    EXPECT_EQ(during, "Quonview - Press Esc key to abort waveform drawing.");
    EXPECT_EQ(main.windowTitle(), "Quonview");
    engine.EndPrinting(nullptr, info);
}

// Compressing a page of traces at zlib's default level took two thirds of a print to PDF: every stream of a
// printed PDF is compressed at the fastest level, and still reads back.
TEST_F(PrtGraphPages, PdfStreamsAreCompressedAtTheFastestLevel)
{
    Record(4000);
    ASSERT_TRUE(engine.BeginPrinting(nullptr, info, header, PrintJobWave));
    {
        // The painter lives in its own block: its destructor ends the painting and completes the
        // PDF, which must happen before the file is read back.
        QPainter painter(&printer);
        info.currentPage = 1;
        ASSERT_TRUE(engine.PrintGraph(&painter, info, Samples(), nullptr)) << engine.GetErrorMessage();
    }
    engine.EndPrinting(nullptr, info);
    QFile file(Path("out.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    int streams = 0;
    for (qsizetype at = pdf.indexOf("/FlateDecode"); at >= 0; at = pdf.indexOf("/FlateDecode", at + 1)) {
        // Skips the seven characters of the keyword and its line break. If the keyword is not
        // found, -1 + 7 gives 6, which the first check below catches.
        const qsizetype data = pdf.indexOf("stream\n", at) + 7;
        const qsizetype end = pdf.indexOf("endstream", data);
        ASSERT_GT(data, 6);
        ASSERT_GT(end, data + 2);
        // A zlib stream's second byte holds the level it was made with in its top two bits: 0 the fastest.
        const auto flags = static_cast<unsigned char>(pdf[data + 1]);
        // For example, a second byte of 0x01 gives 0, while 0x9C, which zlib writes at its default
        // level, gives 2.
        EXPECT_EQ(flags >> 6, 0) << "stream at " << data;
        // The four bytes in front are the expected size, most significant first: 0x7FFF0000 is a
        // little under 2 GiB.
        QByteArray sized = QByteArray(4, '\0') + pdf.mid(data, end - data);
        sized[0] = static_cast<char>(0x7f);  // qUncompress reads the expected size first: a generous one
        sized[1] = static_cast<char>(0xff);
        EXPECT_FALSE(qUncompress(sized).isEmpty()) << "stream at " << data;
        ++streams;
    }
    // Without this the test would pass even if the loop had found no stream at all.
    EXPECT_GT(streams, 0);
}

TEST_F(PrtGraphTest, SettingsAreLoadedAtStartAndSavedAtExit)
{
    MemoryProfile stored;
    // Only this entry is stored beforehand, so every other value found after Terminate was written
    // by the engine.
    stored.WriteInt("Print", "PrtTemplate", 3);
    CPrtGraph other(stored, messages);
    other.Initialize();
    EXPECT_EQ(other.Core().Settings().prtTemplate, 3);
    // Changes a value that must not reach the profile under either section checked below.
    other.SetValFormat(1);
    other.Terminate();
    EXPECT_EQ(stored.GetInt("Print", "PrtTemplate", -1), 3);
    // Nothing was stored for the X-Y template, so 9 is the engine's own default written out. A
    // missing entry would give -1.
    EXPECT_EQ(stored.GetInt("Print", "PrtTemplateXY", -1), 9);
    EXPECT_EQ(stored.GetString("Print", "Margin", ""), "20 20 20 20");
    EXPECT_FALSE(stored.HasEntry("Print", "ValFormat"));
    EXPECT_FALSE(stored.HasEntry("CsrDlg", "ValFormat"));
}

}  // namespace
}  // namespace quon
