// The detail print of an XY window in the running program, on the real print engine: Ctrl+Shift+P with
// its dialog, Ctrl+Shift+V with the preview window, and "&Meta files..." writing the page as a metafile.
#include "print_job_watch.h"
#include "xy_window_fixture.h"

#include "print/detail_print_dlg.h"
#include "print/print_preview_wnd.h"
#include "print/prt_graph.h"
#include "support/modal_dialog.h"
#include "tests/support/emf_reader.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace quon::test {
namespace {

class XyDetailPrint : public XyWindowTest {
protected:
    IPrtGraph& PrintEngine() override { return m_engine; }
    void SetUp() override
    {
        XyWindowTest::SetUp();
        Start();
        m_engine.Printer().setPageSize(QPageSize(QPageSize::A4));
    }
    // The recording in a waveform window, then its XY window (Ctrl+X), drawn.
    void OpenXy(const Recording6121& spec)
    {
        ASSERT_TRUE(Open(Write("XY0001.MEM", spec), FrameWave));
        CXyChildFrame* xy = PressCtrlX();
        ASSERT_TRUE(xy);
        ASSERT_TRUE(QTest::qWaitFor([xy] { return xy->View()->IsImageValid(); }));
    }
    // The fixture's rising and falling pair, with ranges of 1 V and 2 V a division.
    static Recording6121 Spec()
    {
        Recording6121 spec = XyRecordingSpec();
        spec.ranges = {"1V", "2V"};
        return spec;
    }
    void PressCtrlShift(Qt::Key key)
    {
        // The keys reach the window's commands only while the main window is the active one.
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
        QTest::keyClick(m_frame, key, Qt::ControlModifier | Qt::ShiftModifier);
    }
    CPrtGraph m_engine{m_profile, m_messages};
};

TEST_F(XyDetailPrint, CtrlShiftPPrintsTheXyPageToAPdfChosenInTheDialog)
{
    OpenXy(Spec());
    ASSERT_FALSE(HasFatalFailure());
    const QString pdf = m_dir.filePath("xy.pdf");
    const bool shown = WithModalDialog<CDetailPrintDlg>(
        [this] { PressCtrlShift(Qt::Key_P); },
        [&pdf](CDetailPrintDlg& dialog) {
            // An XY print has no time cursors to choose from.
            EXPECT_FALSE(dialog.SectionList()->isEnabled());
            ChooseDetailPrintPdf(dialog, pdf);
            dialog.accept();
        });
    ASSERT_TRUE(shown);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(m_messages.texts.empty());
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    // The header line of the recording without a page number, and the pair's gauges: CH1 along X over
    // -5..5 DIV of 1 V, CH2 up Y over -5..5 DIV of 2 V.
    for (const char* expected : {"Trigger: 2024-05-17 10:20:30", "Interval: 10us", "< XY0001.MEM >"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    for (const char* gauge : {"CH1:\\s+-5\\b", "CH1:\\s+5\\b", "CH2:\\s+-10\\b", "CH2:\\s+10\\b"})
        EXPECT_TRUE(text.contains(QRegularExpression(gauge))) << gauge << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("1/1")) << text.toStdString();
    // The pair's information lines and the stretch the pairs were composed from.
    EXPECT_TRUE(text.contains(QRegularExpression("XY1\\s+X\\s+CH1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Composite range 0s to \\S+"))) << text.toStdString();
}

TEST_F(XyDetailPrint, CtrlShiftVPreviewsTheOnePageAndItsPrintButtonOpensTheDialog)
{
    OpenXy(Spec());
    ASSERT_FALSE(HasFatalFailure());
    QString pageText;
    std::vector<int> drawn;
    bool blank = true;
    const auto preview = [&] {
        WithModalDialog<CPrintPreviewWnd>([this] { PressCtrlShift(Qt::Key_V); },
                                          [&](CPrintPreviewWnd& window) {
                                              EXPECT_TRUE(ActiveXy()->View()->IsPreviewing());
                                              pageText = window.PageText();
                                              drawn = window.DrawnPages();
                                              const QImage& page = window.PageImage();
                                              for (int y = 0; y < page.height() && blank; y += 2)
                                                  for (int x = 0; x < page.width() && blank; x += 2)
                                                      blank = page.pixel(x, y) == qRgb(255, 255, 255);
                                              window.findChild<QPushButton*>("print")->click();
                                          });
    };
    // "&Print..." closes the preview and starts the print with its dialog, cancelled here.
    const bool dialogShown = WithModalDialog<CDetailPrintDlg>(preview, [](CDetailPrintDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(pageText, "Page 1 / 1");
    EXPECT_EQ(drawn, std::vector<int>{1});
    EXPECT_FALSE(blank);
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(ActiveXy()->View()->IsPreviewing());
    EXPECT_TRUE(m_messages.texts.empty());
}

// Fault: the first Close or Esc while page 1 was drawing was lost (the page is drawn as the preview opens,
// before its loop runs, and its drawing swallowed the input); only a second one closed the preview.
TEST_F(XyDetailPrint, FirstCloseOrEscWhilePageOneDrawsClosesThePreview)
{
    constexpr int kSamples = 400000;
    Recording6121 spec = Spec();
    spec.records.clear();
    spec.logic.assign(kSamples, 0);
    for (int i = 0; i < kSamples; ++i)
        spec.records.push_back({static_cast<std::int16_t>(i % 3000 - 1500), static_cast<std::int16_t>(i % 2000 - 1000)});
    OpenXy(spec);
    ASSERT_FALSE(HasFatalFailure());
    const QString caption = m_frame->windowTitle();
    const auto previewWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<CPrintPreviewWnd*>(w); preview && preview->isVisible())
                return preview;
        return static_cast<CPrintPreviewWnd*>(nullptr);
    };
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Close");
        bool sent = false;
        bool forced = false;
        // While a page draws, the main window's caption asks for Esc to stop it.
        QTimer during;
        during.setInterval(1);
        QObject::connect(&during, &QTimer::timeout, [&] {
            CPrintPreviewWnd* window = previewWindow();
            if (sent || !window || m_frame->windowTitle() == caption)
                return;
            sent = true;
            if (esc)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                QTest::mouseClick(window->findChild<QPushButton*>("close"), Qt::LeftButton);
        });
        // Only ends a preview that the first input left open; it counts from before the preview opens, so it
        // allows for a slow, busy machine (five seconds were once too short there with the sanitizers).
        QTimer safety;
        safety.setSingleShot(true);
        safety.setInterval(60000);
        QObject::connect(&safety, &QTimer::timeout, [&] {
            if (CPrintPreviewWnd* window = previewWindow()) {
                forced = true;
                window->reject();
            }
        });
        during.start();
        safety.start();
        PressCtrlShift(Qt::Key_V);
        during.stop();
        safety.stop();
        ASSERT_TRUE(sent) << "the page was drawn before the input could come";
        EXPECT_FALSE(forced) << "the first one was lost";
        EXPECT_EQ(previewWindow(), nullptr);
        EXPECT_EQ(m_frame->windowTitle(), caption);
    }
}

TEST_F(XyDetailPrint, MetaFilesButtonSavesTheOnePageUnderTheChosenName)
{
    OpenXy(Spec());
    ASSERT_FALSE(HasFatalFailure());
    m_dialogAnswer = m_dir.filePath("xy.emf").toStdString();
    const bool shown = WithModalDialog<CDetailPrintDlg>([this] { PressCtrlShift(Qt::Key_P); },
                                                        [](CDetailPrintDlg& dialog) {
                                                            ASSERT_TRUE(dialog.MetaFilesButton()->isEnabled());
                                                            dialog.MetaFilesButton()->click();
                                                        });
    ASSERT_TRUE(shown);
    // A one-page job takes the name as it was chosen.
    QFile file(QString::fromStdString(m_dialogAnswer));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ParsedEmf emf = Parse(file.readAll());
    ASSERT_TRUE(emf.wellFormed);
    ExpectHandlesConsistent(emf);
    // The frame of the upright built-in XY layout on A4, in 1/100 mm.
    EXPECT_EQ((Rect{emf.I32(24), emf.I32(28), emf.I32(32), emf.I32(36)}), (Rect{0, 0, 21000, 29700}));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("xy(1).emf")));
    EXPECT_TRUE(m_messages.texts.empty());
}

// Saving metafiles of more than a million plotted points (shown pairs x samples of the range) would take
// long and fill the disk, so the dialog does not offer it then.
TEST_F(XyDetailPrint, MetaFilesAreOfferedUpToAMillionPlottedPoints)
{
    constexpr int kSamples = 1000001;
    Recording6121 spec = Spec();
    spec.records.assign(kSamples, {16, -16});
    spec.logic.assign(kSamples, 0);
    OpenXy(spec);
    ASSERT_FALSE(HasFatalFailure());
    CXyView* view = ActiveXy()->View();
    int shown = 0;
    for (int p = 0; p < view->GetPairCount(); ++p)
        shown += view->IsPairShown(p) ? 1 : 0;
    ASSERT_EQ(shown, 1);
    const struct {
        int last;
        bool offered;
    } cases[] = {{kSamples - 2, true}, {kSamples - 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        view->OnSetSynthRange(0, c.last);
        bool offered = !c.offered;
        EXPECT_TRUE(WithModalDialog<CDetailPrintDlg>([this] { PressCtrlShift(Qt::Key_P); },
                                                     [&offered](CDetailPrintDlg& dialog) {
                                                         offered = dialog.MetaFilesButton()->isEnabled();
                                                         dialog.reject();
                                                     }));
        EXPECT_EQ(offered, c.offered);
    }
}

}  // namespace
}  // namespace quon::test
