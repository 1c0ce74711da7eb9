/*
 * Checks the capture settings dialog and the capture command, first on the FrameTest fixture, then
 * in a whole CQuonApp with a recording open. The application tests copy the sample, start the
 * program on it and wait until the pane's picture is valid. They then write the capture settings
 * directly, trigger the command and read the clipboard. The clipboard is shared by the whole
 * process, so it is cleared before each capture; otherwise an earlier result could satisfy a
 * check. Each of these tests ends by closing the frame and calling ExitInstance.
 */
#include "app/app_wave_child_frame.h"
#include "frame_fixture.h"
#include "views/wave/wave_capture_dlg.h"
#include "views/wave/wave_view.h"
#include "views/common/core/wave_layout.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>

namespace quon::test {
namespace {

using CaptureCommands = FrameTest;

// Runs the dialog twice with the same clicks, rejected first and accepted second, so that the
// stored change can only come from OK.
TEST_F(CaptureCommands, SettingsDialogStartsFromTheApplicationAndStoresOnOk)
{
    ASSERT_TRUE(Start());
    AppSettings& s = app->Settings();
    s.CaptureDevice = 1;
    s.CaptureMethod = 0;
    s.CaptureMetaColor = 2;
    bool accept = false;
    std::vector<int> shown;
    // Returning false for a dialog of another type leaves `shown` empty, which the first check
    // would report.
    onDialog = [&](QDialog& dialog) {
        auto* dlg = dynamic_cast<CWaveCaptureDlg*>(&dialog);
        if (!dlg)
            return false;
        // Read before the buttons are touched, so these are the values the dialog was opened with.
        shown = {dlg->m_output, dlg->m_format, dlg->m_color};
        dlg->show();
        dlg->ClipboardButton()->setChecked(true);
        dlg->BitmapButton()->setChecked(true);
        if (accept)
            dlg->accept();
        else
            dlg->reject();
        return accept;
    };
    frame->OnCommand(ID_CAPTURE_SETTINGS);
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 2}));
    // Cancel leaves the settings at {1, 0, 2} although both buttons were switched in the dialog.
    EXPECT_EQ(std::vector<int>({s.CaptureDevice, s.CaptureMethod, s.CaptureMetaColor}), (std::vector<int>{1, 0, 2}));

    accept = true;
    frame->OnCommand(ID_CAPTURE_SETTINGS);
    // Clipboard is stored as device 0 and bitmap as method 1; the colour was not touched and stays
    // 2.
    EXPECT_EQ(std::vector<int>({s.CaptureDevice, s.CaptureMethod, s.CaptureMetaColor}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dialogs, (std::vector<std::string>{"quon::CWaveCaptureDlg", "quon::CWaveCaptureDlg"}));
}

TEST_F(CaptureCommands, CaptureNeedsAnActiveTimeAxisView)
{
    ASSERT_TRUE(Start());
    frame->UpdateCommandUI();
    // 32959 is the capture command, which the tests below run through OnCommand. The pointer is
    // checked first because the next lines dereference it.
    ASSERT_NE(frame->Action(32959), nullptr);
    EXPECT_FALSE(frame->Action(32959)->isEnabled());
    AddChild(FrameXy);
    EXPECT_FALSE(frame->Action(32959)->isEnabled());
}

// Ctrl+C in an opened recording's window: the active pane goes to the clipboard in the chosen format.
TEST(CaptureCommand, CapturesTheActivePaneToTheClipboard)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("demo.MEM").toStdString();
    ASSERT_TRUE(QFile::copy(QUON_SOURCE_DIR "/samples/demo.MEM", QString::fromStdString(path)));
    // The profile, the log and the two fakes are declared before the application, so they are
    // destroyed after it.
    MemoryProfile profile;
    Log log;
    FakeMessages messages{log};
    FakePrtGraph print{log};
    AppParts parts = ProgramParts(profile, messages, print);
    CQuonApp app(std::move(parts));
    ASSERT_EQ(app.InitInstance({path}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app.GetMainFrame());
    // value(0) gives null when no window was opened, which the assertion below reports instead of
    // an index out of range.
    auto* child = dynamic_cast<CAppWaveChildFrame*>(frame->GetMdiArea()->subWindowList().value(0));
    ASSERT_TRUE(child);
    CWaveView* view = child->GetPaneView(0);
    // The picture may not be ready when InitInstance returns; waiting here keeps the captures
    // below from running before it is.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(32959)->isEnabled());

    QClipboard* clipboard = QGuiApplication::clipboard();
    app.Settings().CaptureDevice = 0;
    app.Settings().CaptureMethod = 1;
    clipboard->clear();
    frame->OnCommand(32959);
    EXPECT_EQ(clipboard->image().size(), view->size());

    app.Settings().CaptureMethod = 0;
    app.Settings().CaptureMetaColor = 1;
    clipboard->clear();
    frame->OnCommand(32959);
    ASSERT_NE(clipboard->mimeData(), nullptr);
    // An enhanced metafile starts with its header record, whose type 1 is stored as four
    // little-endian bytes. The explicit length 4 is needed because the literal contains zeros.
    EXPECT_TRUE(clipboard->mimeData()->data(QStringLiteral("image/emf")).startsWith(QByteArray("\x01\0\0\0", 4)));
    // The metafile colour setting of 1 must not remain in the window: its own colour mode still
    // reads 0 after the capture.
    EXPECT_EQ(view->GetColorMode(), 0);
    // Compared before the frame closes, so that shut-down entries are not part of it; a message
    // box would have added a "message" entry.
    EXPECT_EQ(log, Log{"print Initialize"});  // no message
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

// Regression: a metafile capture gave the clipboard only the metafile, which few programs here can paste. Ctrl+C
// in the window gives the same picture as PNG and SVG beside it; a bitmap capture stays a bitmap.
TEST(CaptureCommand, CtrlCGivesTheMetafileWithThePictureAsPngAndSvg)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("demo.MEM").toStdString();
    ASSERT_TRUE(QFile::copy(QUON_SOURCE_DIR "/samples/demo.MEM", QString::fromStdString(path)));
    MemoryProfile profile;
    Log log;
    FakeMessages messages{log};
    FakePrtGraph print{log};
    CQuonApp app(ProgramParts(profile, messages, print));
    ASSERT_EQ(app.InitInstance({path}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app.GetMainFrame());
    auto* child = dynamic_cast<CAppWaveChildFrame*>(frame->GetMdiArea()->subWindowList().value(0));
    ASSERT_TRUE(child);
    CWaveView* view = child->GetPaneView(0);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
    QClipboard* clipboard = QGuiApplication::clipboard();
    app.Settings().CaptureDevice = 0;
    app.Settings().CaptureMethod = 0;
    app.Settings().CaptureMetaColor = 0;
    clipboard->clear();
    // Goes through the keyboard shortcut, where the test above calls OnCommand directly.
    QTest::keyClick(frame, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->data(QStringLiteral("image/emf")).startsWith(QByteArray("\x01\0\0\0", 4)));

    // Naming the format makes the load fail if the bytes under image/png are anything else.
    const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), view->size());
    // The waveform area is drawn, not left blank: the graph's background colour covers much of it.
    const Rect graph = view->Layout().graph[0];
    // Two pixels in from the graph's corner, to sample its inside and not its edge.
    const QColor background = png.pixelColor(graph.left + 2, graph.top + 2);
    EXPECT_NE(background, QColor(Qt::white));

    // Read back through the image plug-in, as another program would.
    QByteArray svgBytes = data->data(QStringLiteral("image/svg+xml"));
    // The buffer refers to svgBytes without copying it, so the array must outlive the reader.
    // QImageReader opens the buffer itself.
    QBuffer svgFile(&svgBytes);
    QImageReader svg(&svgFile, "SVG");
    ASSERT_TRUE(svg.canRead());
    // Its box is the window's client area in pixels, whatever the readers make of millimetres.
    const QSize box = svg.size();
    EXPECT_NEAR(double(box.width()) / box.height(), double(view->width()) / view->height(), 0.01);
    // Rendered at the view's size so that each pixel has its counterpart in the PNG. Both images
    // are brought to RGB32 so that equal colours compare equal.
    svg.setScaledSize(view->size());
    svg.setBackgroundColor(Qt::white);
    const QImage fromSvg = svg.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(fromSvg.size(), view->size());
    // The same picture: apart from the edges of texts, the SVG draws what the PNG holds.
    const QImage a = png.convertToFormat(QImage::Format_RGB32);
    qsizetype same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            same += a.pixel(x, y) == fromSvg.pixel(x, y) ? 1 : 0;
    // At least 95 in 100 pixels must match, and strictly more: for 800 x 400 that is over 304000
    // of 320000. Multiplying before dividing keeps the integer arithmetic exact enough.
    EXPECT_GT(same, qsizetype{95} * a.width() * a.height() / 100);

    app.Settings().CaptureMethod = 1;
    clipboard->clear();
    QTest::keyClick(frame, Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_EQ(clipboard->image().size(), view->size());
    // The clipboard was cleared after the metafile capture, so a metafile found here would come
    // from the bitmap capture itself.
    EXPECT_FALSE(clipboard->mimeData()->hasFormat(QStringLiteral("image/emf")));
    EXPECT_EQ(log, Log{"print Initialize"});
    EXPECT_TRUE(frame->close());
    app.ExitInstance();
}

}  // namespace
}  // namespace quon::test
