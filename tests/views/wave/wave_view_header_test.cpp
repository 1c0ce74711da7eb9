// The time-axis window's state through the document's header: closing and reopening through the
// view-settings file, the template commands, the redraw hints and printing.
#include "views/wave/wave_child_frame.h"

#include "document/quon_doc.h"
#include "support/port_fakes.h"
#include "support/recording_builder.h"
#include "support/recording_messages.h"
#include "views/wave/wave_view.h"
#include "common/message_sink.h"
#include "common/profile.h"
#include "print/core/print_view_source.h"
#include "views/wave/core/wave_calc_settings.h"
#include "views/common/core/wave_view_state.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace quon {
namespace {

using test::Recording6121;

// Counts the calls the view makes of a detail-print job and answers as told.
class FakeDetailJob final : public IDetailPrintJob {
public:
    bool IsSinglePage(const DetailPrintInfo&) const override { return singlePage; }
    bool IsSaveToMetaFile() const override { return saveMetaFiles; }
    bool SaveMetaFiles(QPainter*, DetailPrintInfo&, const CWaveHeadInfo&, std::span<const std::uint8_t>, int) override
    {
        // Each step adds a word, so a test can compare the whole sequence, order included.
        calls.push_back("save");
        // Counts as a failed save: PrintTo() then returns false and the text from
        // GetErrorMessage() is shown.
        return false;
    }
    bool BeginPrinting(QPainter*, DetailPrintInfo& info, const CWaveHeadInfo&, int) override
    {
        calls.push_back("begin");
        // Kept as a plain pointer for comparison with the view's PrintSource(); it is good only
        // while that view lives.
        view = info.view;
        // The page count goes back to the caller through `info`; with 3 pages the sequence is
        // begin, three times page, end.
        info.maxPage = pages;
        return true;
    }
    // A null painter with nothing recorded yet means the call came ahead of BeginPrinting(). The
    // flag stays set once raised, and clearing `calls` does not reset it.
    void PrepareDC(QPainter* painter, DetailPrintInfo&) override
    {
        // The printer's orientation must be set before its first page begins.
        if (!painter && calls.empty())
            preparedBeforeFirstPage = true;
    }
    bool PrintGraph(QPainter* painter, DetailPrintInfo&, std::span<const std::uint8_t> samples, const char*) override
    {
        calls.push_back("page");
        // Drawing needs an active painter, so the view must have started its output by the time it
        // asks for a page.
        painter->drawLine(0, 0, 100, 100);
        return !samples.empty();
    }
    void EndPrinting(QPainter*, DetailPrintInfo&) override { calls.push_back("end"); }
    void RefreshDetailPrintSettings() override {}
    bool DoPrintDialog(QPrinter&, const DetailPrintDialogArgs&, QWidget*) override { return false; }
    void SetCancelQuery(std::function<bool()>) override {}
    std::string GetErrorMessage() const override { return error; }

    bool singlePage = false;
    bool saveMetaFiles = false;
    int pages = 3;
    std::string error = "Print processing has been interrupted.";
    std::vector<std::string> calls;
    const IPrintViewSource* view = nullptr;
    bool preparedBeforeFirstPage = false;
};

// One object plays the host of the frame, of the document and of the view. Its public fields are
// the answers, so a test sets them before Open() or a command and afterwards reads what the called
// code stored in them.
class FakeHost final : public IFrameHost, public IDocumentHost, public test::NullWaveViewHost {
public:
    Profile& GetProfile() override { return profile; }
    int GetFrameType() const override { return frameType; }
    void SetFrameType(int type) override { frameType = type; }
    bool IsSlideOpening() const override { return false; }
    CScrollSync& GetScrollSync() override { return sync; }
    bool ComposeDocuments(CQuonDoc*, CQuonDoc*) override { return false; }
    bool RemoveComposeFile(CQuonDoc*, int) override { return false; }
    IMessageSink& Messages() override { return messages; }

    // Loading and saving answer with the same path, so a template saved from one document is the
    // one loaded into the next. An empty path stands for a cancelled dialog.
    std::string AskTemplateLoadFileName(const std::string&) override { return templatePath; }
    std::string AskTemplateSaveFileName(const std::string&) override { return templatePath; }
    bool GetAutoLoadCalcSetting() const override { return autoLoadCalc; }
    std::string GetAutoLoadCalcFileName() const override { return calcFile; }
    // Empties the name the test itself had set, which lets the test see that the file was given
    // up.
    void ClearAutoLoadCalcFile() override { calcFile.clear(); }
    bool GetAutoLoadWaveTemplate() const override { return autoLoadTemplate; }
    void SetAutoLoadWaveTemplate(bool on) override { autoLoadTemplate = on; }
    std::string GetWaveTemplateFile() const override { return templateFile; }
    void SetWaveTemplateFile(const std::string& file) override { templateFile = file; }
    bool GetRestoreWaveGageSetting() const override { return restoreGauges; }
    bool IsShiftKeyDown() const override { return shift; }
    ScreenPrintSettings GetScreenPrintSettings() const override { return {{10, 10, 10, 10}, 0, true}; }
    IDetailPrintJob* GetDetailPrintJob() override { return &detail; }

    MemoryProfile profile;
    int frameType = -1;
    CScrollSync sync;
    test::RecordingMessages messages;
    std::string templatePath;
    bool autoLoadCalc = false;
    std::string calcFile;
    bool autoLoadTemplate = false;
    std::string templateFile;
    bool restoreGauges = false;
    bool shift = false;
    FakeDetailJob detail;
};

Recording6121 Fixture(int samples)
{
    Recording6121 rec;
    rec.samplesPerDiv = 100;
    rec.timePerDiv = "10ms";
    rec.countsPerDiv = 3200;
    for (int i = 0; i < samples; ++i) {
        // The first channel is a sawtooth of 200 samples: i = 0 gives -4000, i = 199 gives 3960
        // and i = 200 starts again at -4000. The second stays at -6000.
        rec.records.push_back({static_cast<std::int16_t>((i % 200) * 40 - 4000), -6000});
        // One logic word goes with each record, so both lists keep the same length.
        rec.logic.push_back(0);
    }
    return rec;
}

// Collects the regions the view repaints.
class PaintSpy final : public QObject {
public:
    // Regions are joined, since one refresh may arrive as several paint events. Returning false
    // lets the view go on and paint.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

class WaveHeaderTest : public testing::Test {
protected:
    // `doc` is set only in the window that opened the document; further windows of it leave `doc`
    // empty. `frame` turns null by itself when the frame is deleted, so TearDown() may delete it
    // either way. `view` has no such guard and must not be used once its frame is gone.
    struct Window {
        std::unique_ptr<CQuonDoc> doc;
        QPointer<CWaveChildFrame> frame;
        CWaveView* view = nullptr;
    };

    void SetUp() override
    {
        path = dir.filePath("A0001.MEM").toStdString();
        // A failed assertion in SetUp() keeps the test body from running without its recording.
        ASSERT_TRUE(test::WriteFile(path, test::Make6121(Fixture(3000)).Build()));
        area.resize(1200, 900);
        area.show();
    }
    void TearDown() override
    {
        // Every window goes before any document it shows.
        for (Window& w : windows)
            delete w.frame.data();
        // This needs a second pass because windows can share a document: freeing it along with its
        // own frame would pull it from under the other one.
        for (Window& w : windows)
            w.doc.reset();
    }
    // A new document, or a further window of `shown`.
    Window& Open(const std::string& settingsFile = {}, CQuonDoc* shown = nullptr)
    {
        Window& w = windows.emplace_back();
        if (!shown) {
            w.doc = std::make_unique<CQuonDoc>(host);
            // ASSERT macros need a function returning void, so failures in here are only recorded
            // and the caller still gets a window.
            EXPECT_TRUE(w.doc->OnOpenDocument(path));
            shown = w.doc.get();
        }
        if (!settingsFile.empty()) {
            // The settings have to be in the document before the frame is made, because the new
            // view takes its state from the header while it is set up.
            EXPECT_TRUE(shown->LoadWaveSettingFile(settingsFile, {}, false));
        }
        w.frame = new CWaveChildFrame(host, *shown, nullptr, &host.messages);
        area.addSubWindow(w.frame);
        w.frame->resize(900, 700);
        w.frame->InitialUpdateFrame();
        w.frame->ActivateFrame();
        area.setActiveSubWindow(w.frame);
        w.view = w.frame->GetPaneView(0);
        // The image becomes valid while events are processed, so wait for it; a caller may then
        // read rectangles, repaint or print.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.view->IsImageValid(); }));
        return w;
    }
    // Moves some of everything the header keeps away from what a fresh window shows.
    static void Change(CWaveView& view)
    {
        view.SetTimeCursor(0, 1234, false, false);
        view.ShowCursor(0, true, false, false, false);
        // Given backwards on purpose: ExpectChanged() looks for the ordered section, 100 to 900.
        view.SetSectionCursor(900, 100, false, false);
        // One step up from the current magnification, so the caller has to read the result
        // afterwards and hand it to ExpectChanged().
        view.SetTimeMagnification(view.GetTimeMagnification() + 1, -1, false);
        view.SetGaugeType(3, true);
        view.SetAnalogColorAt(0, Rgb(12, 34, 56));
        view.PlaceNewComment(10, 10, 60, 40, 0, 7, 0, 0, 1, 2);
        // Placing a comment makes it the current one, so its text can be filled in right away.
        view.CurrentComment()->text = "kept";
    }
    static void ExpectChanged(const CWaveView& view, int step)
    {
        EXPECT_EQ(view.GetTimeCursor(0), 1234);
        EXPECT_TRUE(view.IsCursorShown(0));
        EXPECT_EQ(view.State().sectionStart, 100);
        EXPECT_EQ(view.State().sectionEnd, 900);
        EXPECT_EQ(view.GetTimeMagnification(), step);
        EXPECT_EQ(view.GetGaugeType(), 3);
        EXPECT_EQ(view.GetAnalogColorAt(0), Rgb(12, 34, 56));
        // Leaves only this helper when it fails, which keeps GetCommentAt(0) from being read out
        // of an empty list; the calling test goes on.
        ASSERT_EQ(view.Comments().size(), 1u);
        EXPECT_EQ(view.GetCommentAt(0)->text, "kept");
    }

    QTemporaryDir dir;
    FakeHost host;
    QMdiArea area;
    std::string path;
    std::deque<Window> windows;  // references stay valid as windows open
};

TEST_F(WaveHeaderTest, CursorsZoomAndCommentsSurviveCloseAndReopenThroughTheSettingsFile)
{
    Window& first = Open();
    Change(*first.view);
    // Read before the close, after which the view may no longer exist.
    const int step = first.view->GetTimeMagnification();
    const std::string hps = dir.filePath("A0001.HPS").toStdString();
    first.frame->close();  // the frame stores the active pane into the header
    // The document is owned by the window entry and not by the frame, so its header can still be
    // written after the close.
    ASSERT_TRUE(first.doc->SaveWaveSettingFile(hps));

    // This makes a new document from the same recording, so the changed state can reach it only
    // through the settings file.
    Window& second = Open(hps);
    ExpectChanged(*second.view, step);
    EXPECT_TRUE(host.messages.texts.empty());
}

TEST_F(WaveHeaderTest, TemplateSavedFromOneDocumentLoadsIntoAnother)
{
    host.templatePath = dir.filePath("look.HPT").toStdString();
    Window& a = Open();
    a.view->SetGaugeType(3, true);
    a.view->SetAnalogColorAt(0, Rgb(12, 34, 56));
    a.view->OnTemplateSave();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(host.templatePath)));

    // A separate document that shares no header with the first, so the look can come only from the
    // template file.
    Window& b = Open();
    // Unstored changes of the receiving view go into the header first, so the template does not lose
    // what it does not hold.
    b.view->SetTimeCursor(0, 777, false, false);
    b.view->ShowCursor(0, true, false, false, false);
    b.view->OnTemplateLoad();
    EXPECT_EQ(b.view->GetGaugeType(), 3);
    EXPECT_EQ(b.view->GetAnalogColorAt(0), Rgb(12, 34, 56));
    EXPECT_EQ(b.view->GetTimeCursor(0), 777);
    EXPECT_TRUE(b.view->IsCursorShown(0));
    EXPECT_TRUE(b.view->IsImageValid());

    // A cancelled dialog changes nothing.
    host.templatePath.clear();
    // Differs from the template's 3, so a load that went ahead in spite of the empty path would
    // show.
    b.view->SetGaugeType(1, true);
    b.view->OnTemplateLoad();
    EXPECT_EQ(b.view->GetGaugeType(), 1);
}

TEST_F(WaveHeaderTest, CalculationSettingsFileLoadsWhenTheDocumentOpensAndOutlivesTheHeaderCopy)
{
    // An unreadable file is reported and forgotten.
    host.autoLoadCalc = true;
    // No such file is ever written, so the load during Open() has to fail.
    host.calcFile = dir.filePath("none.cal").toStdString();
    Window& w = Open();
    EXPECT_TRUE(host.calcFile.empty());
    ASSERT_EQ(host.messages.texts.size(), 1u);
    EXPECT_EQ(host.messages.texts[0], kCalcSetFileMissingText);
    EXPECT_FALSE(w.view->IsCalcSettingsLoaded());

    // A readable one replaces the header's copy.
    CalcSettings wanted;
    wanted.Analog[3].Level = 4.5;
    // The failed load emptied the name, so it is set again; autoLoadCalc is still on.
    host.calcFile = dir.filePath("good.cal").toStdString();
    // A sink of its own for the save leaves host.messages to the windows under test.
    test::RecordingMessages saveMessages;
    ASSERT_TRUE(SaveCalcSettings(wanted, host.calcFile, saveMessages));
    Window& v = Open();
    EXPECT_TRUE(v.view->IsCalcSettingsLoaded());
    EXPECT_EQ(v.view->GetCalcSettings().Analog[3].Level, 4.5);
    // Runs the setup from the header once more, now that the view already holds the file's
    // settings.
    v.view->SetupViewFromHeader();
    EXPECT_EQ(v.view->GetCalcSettings().Analog[3].Level, 4.5) << "the header's copy must not replace a file's";
}

TEST_F(WaveHeaderTest, RemovingAnEventMarkClearsTheSelectionInEveryViewOfTheDocument)
{
    Window& a = Open();
    // The second window shows the first one's document but has a view, and so a selection, of its
    // own.
    Window& b = Open({}, a.doc.get());
    a.view->SetSelectedEventMark(0, false);
    b.view->SetSelectedEventMark(0, false);

    a.view->ReloadEventMarkers(true, 5, true, false, true);  // an insertion keeps the selections
    EXPECT_EQ(a.view->GetSelectedEventMark(), 0);
    EXPECT_EQ(b.view->GetSelectedEventMark(), 0);
    // Asked of one view only, with false for a removal; the selection must drop to -1 in both.
    a.view->ReloadEventMarkers(false, 5, true, false, true);
    EXPECT_EQ(a.view->GetSelectedEventMark(), -1);
    EXPECT_EQ(b.view->GetSelectedEventMark(), -1);
}

TEST_F(WaveHeaderTest, RefreshHintsRedrawTheirParts)
{
    Window& w = Open();
    CWaveView& view = *w.view;
    PaintSpy spy;
    view.installEventFilter(&spy);
    // The expected values are bit masks for CopyRegion(). Hint 6, for example, asks for 0x426,
    // which is hint 7's 0x26 together with hint 5's 0x400.
    const struct {
        int hint;
        unsigned transfer;  // 0: nothing
    } cases[] = {
        {3, 0x436}, {5, 0x400}, {6, 0x426}, {7, 0x26}, {8, 0x26}, {9, 0x420},
        {10, 0x424}, {11, 0}, {12, 0x36}, {13, 0x6}, {14, 0}, {-1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        QCoreApplication::processEvents();  // the last case's paints land before the spy starts afresh
        spy.painted = QRegion();
        view.RefreshView(c.hint);
        // No events are processed between the refresh and this check, so the painting must happen
        // inside RefreshView(). The regions must be equal, so painting too much fails just as
        // painting too little does.
        EXPECT_EQ(spy.painted, c.transfer ? view.CopyRegion(c.transfer) : QRegion());
        EXPECT_TRUE(view.IsImageValid());
    }
    // The layout hints draw the whole view.
    for (const int hint : {0, 1, 2}) {
        SCOPED_TRACE(hint);
        spy.painted = QRegion();
        view.RefreshView(hint);
        // These paints may come later through the event loop, hence the wait. Covering the view is
        // enough here, and a border of one pixel is left out of the demand.
        EXPECT_TRUE(QTest::qWaitFor([&] { return spy.painted.contains(view.rect().adjusted(1, 1, -1, -1)); }))
            << spy.painted.boundingRect().width();
    }
    view.removeEventFilter(&spy);
}

TEST_F(WaveHeaderTest, ScreenPrintPutsTheImageOnOnePdfPage)
{
    Window& w = Open();
    const QString pdf = dir.filePath("screen.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // False chooses the screen image; true would hand the work to the detail-print job.
    w.view->SetDetailPrint(false);
    ASSERT_TRUE(w.view->PrintTo(printer));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The line end is part of the search text, so that the page tree's "/Type /Pages" is not
    // counted as a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1) << bytes.size();
    EXPECT_GT(bytes.size(), 2000);
    EXPECT_EQ(w.view->GetColorMode(), kColorModeColor) << "the screen's colours come back";
}

TEST_F(WaveHeaderTest, DetailPrintGoesToThePrintEngine)
{
    Window& w = Open();
    w.view->SetDetailPrint(true);
    // The order matters for the checks after the loop: the metafile case comes last, so its error
    // text is still in host.messages and saveMetaFiles is still true.
    const struct {
        const char* name;
        bool saveMetaFiles;
        std::vector<std::string> calls;
        bool printed;
    } cases[] = {
        {"pages", false, {"begin", "page", "page", "page", "end"}, true},
        {"metafiles instead", true, {"save"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the comparison covers one print only.
        host.detail.calls.clear();
        host.messages.texts.clear();
        host.detail.saveMetaFiles = c.saveMetaFiles;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Each case has its own file name, so a file left by the first cannot pass for output of
        // the second.
        const QString output = dir.filePath(QString::fromLatin1(c.name) + ".pdf");
        printer.setOutputFileName(output);
        EXPECT_EQ(w.view->PrintTo(printer), c.printed);
        EXPECT_EQ(host.detail.calls, c.calls);
        // Saving metafiles puts nothing out on the printer, not even an empty sheet.
        EXPECT_EQ(QFile::exists(output), c.printed);
    }
    // The job reads the view that started it, and turned the printer before its first page.
    ASSERT_EQ(host.detail.view, &w.view->PrintSource());
    EXPECT_EQ(host.detail.view->GetDocument(), w.view->GetDocument());
    EXPECT_TRUE(host.detail.preparedBeforeFirstPage);
    // A metafile save that fails shows the engine's text; an empty text shows nothing.
    EXPECT_EQ(host.messages.texts, std::vector<std::string>{host.detail.error});
    // saveMetaFiles is still on from the last case, so the next print fails in the same way, this
    // time without a text to show.
    host.detail.error.clear();
    host.messages.texts.clear();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("detail.pdf"));
    EXPECT_FALSE(w.view->PrintTo(printer));
    EXPECT_TRUE(host.messages.texts.empty());
}

}  // namespace
}  // namespace quon
