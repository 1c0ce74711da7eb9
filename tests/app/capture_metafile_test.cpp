// Ctrl+C with the metafile format in the running program: the enhanced metafile of a time-axis and of an XY
// window, to a file and to the clipboard, read back record by record and played into an image.
#include "xy_window_fixture.h"

#include "support/emf_player.h"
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
    QByteArray PressCtrlC(const QString& path)
    {
        m_app->Settings().CaptureDevice = path.isEmpty() ? 0 : 1;
        m_app->Settings().CaptureMethod = 0;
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
};

// Regression: the metafile of either window was one bitmap of the view's picture, smaller than the frame the
// metafile gives (584 x 407 pixels in a 760 x 410 frame for an XY window). It is the drawing of the whole
// view now: lines and texts, no bitmap, over the frame, with every text of the legend inside it.
TEST_F(CaptureMetafileTest, BothWindowKindsGiveTheirDrawingOverTheWholeFrame)
{
    Start();
    const std::string demo = m_dir.filePath("demo.MEM").toStdString();
    ASSERT_TRUE(QFile::copy(QUON_SOURCE_DIR "/samples/demo.MEM", QString::fromStdString(demo)));
    auto* wave = qobject_cast<CWaveChildFrame*>(Open(demo, FrameWave));
    ASSERT_TRUE(wave);
    CWaveView* waveView = wave->GetPaneView(0);
    ASSERT_TRUE(QTest::qWaitFor([waveView] { return waveView->IsImageValid(); }));
    CXyChildFrame* xy = PressCtrlX();
    ASSERT_TRUE(xy);
    ASSERT_TRUE(QTest::qWaitFor([xy] { return xy->View()->IsImageValid(); }));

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

}  // namespace
}  // namespace quon::test
