// Ctrl+C with the metafile format in the running program: the enhanced metafile of a time-axis and of an XY
// window, to a file and to the clipboard, read back record by record and played into an image; and a capture
// to a file that fails.
#include "xy_window_fixture.h"

#include "support/emf_player.h"
#include "support/full_disk.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"

#include <QClipboard>
#include <QFile>
#include <QMimeData>

namespace quon::test {
namespace {

class CaptureMetafileTest : public XyWindowTest {
protected:
    // Ctrl+C in the main window with the metafile format, to `path` or to the clipboard when it is empty.
    QByteArray PressCtrlC(const QString& path, int method = 0)
    {
        m_app->Settings().CaptureDevice = path.isEmpty() ? 0 : 1;
        m_app->Settings().CaptureMethod = method;
        m_app->Settings().CaptureMetaColor = 0;
        m_dialogAnswer = path.toStdString();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(m_frame, Qt::Key_C, Qt::ControlModifier);
        if (path.isEmpty()) {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data ? data->data(QStringLiteral("image/emf")) : QByteArray();
        }
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The program started with the bundled recording in a time-axis window and, from it, an XY window, both
    // drawn; the XY window is the active one.
    void OpenDemoInBothWindows()
    {
        Start();
        const std::string demo = m_dir.filePath("demo.MEM").toStdString();
        ASSERT_TRUE(QFile::copy(QUON_SOURCE_DIR "/samples/demo.MEM", QString::fromStdString(demo)));
        m_wave = qobject_cast<CWaveChildFrame*>(Open(demo, FrameWave));
        ASSERT_TRUE(m_wave);
        CWaveView* waveView = m_wave->GetPaneView(0);
        ASSERT_TRUE(QTest::qWaitFor([waveView] { return waveView->IsImageValid(); }));
        m_xy = PressCtrlX();
        ASSERT_TRUE(m_xy);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_xy->View()->IsImageValid(); }));
    }

    CWaveChildFrame* m_wave = nullptr;
    CXyChildFrame* m_xy = nullptr;
};

// Regression: the metafile of either window was one bitmap of the view's picture, smaller than the frame the
// metafile gives (584 x 407 pixels in a 760 x 410 frame for an XY window). It is the drawing of the whole
// view now: lines and texts, no bitmap, over the frame, with every text of the legend inside it.
TEST_F(CaptureMetafileTest, BothWindowKindsGiveTheirDrawingOverTheWholeFrame)
{
    OpenDemoInBothWindows();
    ASSERT_FALSE(HasFatalFailure());
    CWaveChildFrame* wave = m_wave;
    CWaveView* waveView = wave->GetPaneView(0);
    CXyChildFrame* xy = m_xy;

    const struct {
        const char* name;
        QMdiSubWindow* window;
        QWidget* view;
    } windows[] = {{"time-axis window", wave, waveView}, {"XY window", xy, xy->View()}};
    for (const auto& w : windows) {
        Area()->setActiveSubWindow(w.window);
        // Wide enough for the XY legend's texts at any font: a narrower window cuts them on the screen too.
        w.window->resize(780, 440);
        QCoreApplication::processEvents();
        for (const QString& path : {m_dir.filePath(QStringLiteral("%1.emf").arg(w.name)), QString()}) {
            SCOPED_TRACE(std::string(w.name) + (path.isEmpty() ? " to the clipboard" : " to a file"));
            const ParsedEmf emf = Parse(PressCtrlC(path));
            ASSERT_TRUE(emf.wellFormed);
            ExpectHandlesConsistent(emf);
            EXPECT_TRUE(emf.OfType(emr::kStretchDIBits).empty());
            EXPECT_TRUE(emf.OfType(emr::kAlphaBlend).empty());
            EXPECT_GT(emf.OfType(emr::kPolyPolyline16).size() + emf.OfType(emr::kPolyline16).size(), 10u);
            EXPECT_GT(emf.OfType(emr::kExtTextOutW).size(), 10u);
            // The drawing's bounds are the client's pixels, which the frame gives in 0.01 mm.
            const QRect client(QPoint(0, 0), w.view->size());
            const QRect bounds = emf.RectAt(8);
            EXPECT_EQ(bounds.topLeft(), QPoint(0, 0));
            EXPECT_NEAR(bounds.right(), client.right(), 1);
            EXPECT_NEAR(bounds.bottom(), client.bottom(), 1);
            const PlayedEmf played = PlayEmf(emf);
            EXPECT_NEAR(played.image.width(), client.width(), 1);
            EXPECT_NEAR(played.image.height(), client.height(), 1);
            for (const QRect& text : played.textRects)
                EXPECT_TRUE(client.contains(text)) << text.x() << "," << text.y() << " " << text.width() << "x"
                                                    << text.height();
            // Far smaller than the picture as pixels would be.
            EXPECT_LT(emf.bytes.size(), client.width() * client.height());
        }
    }
}

// Regression: a capture of an XY window to a file that failed (a full disk, another user's link refused)
// removed whatever lay under the name chosen, the user's file too. A failed capture says so and leaves the
// file as it was, in either window and either format.
TEST_F(CaptureMetafileTest, AFailedCaptureToAFileLeavesTheFileAsItWas)
{
    OpenDemoInBothWindows();
    ASSERT_FALSE(HasFatalFailure());
    CWaveChildFrame* wave = m_wave;
    CXyChildFrame* xy = m_xy;
    const QByteArray old(50000, 'o');

    const struct {
        const char* name;
        QMdiSubWindow* window;
        int method;  // 0 metafile, 1 bitmap
    } cases[] = {
        {"time-axis window, metafile", wave, 0},
        {"time-axis window, bitmap", wave, 1},
        {"XY window, metafile", xy, 0},
        {"XY window, bitmap", xy, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Area()->setActiveSubWindow(c.window);
        QCoreApplication::processEvents();
        const QString path = m_dir.filePath(QStringLiteral("old.bmp"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(old), old.size());
        file.close();
        m_messages.texts.clear();
        QByteArray after;
        {
            FullDisk disk(1024);
            ASSERT_TRUE(disk.IsSet());
            after = PressCtrlC(path, c.method);
        }
        EXPECT_EQ(m_messages.texts, std::vector<std::string>{"Failed to produce a hard copy."});
        EXPECT_TRUE(after == old) << after.size() << " bytes under the name";
        const QStringList left = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_EQ(left, (QStringList{QStringLiteral("demo.MEM"), QStringLiteral("old.bmp")})) << left.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace quon::test
