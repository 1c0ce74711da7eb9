// The letters a recording holds beyond ASCII ("°" and "µ", bytes B0 and B5 of its code page) in every place
// that shows its title, its comments and its units. They showed as U+FFFD in the time-axis window's caption
// strip, on its gauges and legend, in the logging window's column header and in the tool windows, and an
// edit of the title or of a comment stored what it showed. And beside them the program's own texts (the
// file's name, dates in the locale's pictures), which are UTF-8 and are not decoded as the recording's.
#include "comment_mode_parts.h"
#include "print_job_watch.h"
#include "xy_window_fixture.h"

#include "common/locale.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "print/core/print_settings.h"
#include "print/detail_print_dlg.h"
#include "print/prt_graph.h"
#include "support/context_menu_probe.h"
#include "support/double_click.h"
#include "support/emf_reader.h"
#include "support/modal_dialog.h"
#include "tools/ch_set_dlg.h"
#include "tools/csr_dlg.h"
#include "tools/info_dlg.h"
#include "tools/volt_csr_dlg.h"
#include "views/common/core/wave_hit_test.h"
#include "views/logging/logging_child_frame.h"
#include "views/logging/logging_list_ctrl.h"
#include "views/logging/logging_view.h"
#include "views/wave/caption_strip_pane.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolTip>

#include <functional>
#include <optional>
#include <string>

namespace quon::test {
namespace {

// The recording's bytes and the letters they stand for.
const std::string kLettersTitle = "Deg\xB0" "C \xB5s test";
const std::string kLettersComment = "Sine 50 Hz\xB0";
// The literal is split because a hex escape takes in all hex digits that follow it: "\xB0C" would
// be one escape too large for a char. The title is split for the same reason before its "C", while
// "\xB5s" needs no split, as s is no hex digit.
const std::string kLettersUnit = "\xB0" "C";
const QString kLettersShownTitle = QStringLiteral("Deg\u00B0C \u00B5s test");
const QString kLettersShownComment = QStringLiteral("Sine 50 Hz\u00B0");
const QString kLettersShownUnit = QStringLiteral("\u00B0C");
// What Qt's UTF-8 decoder puts in place of bytes that are not valid UTF-8. B0 and B5 standing
// alone are such bytes, so this character in a shown text means that the recording's bytes were
// decoded as UTF-8.
const QChar kLettersReplacement(0xFFFD);

// Two channels of the fixture; channel 1 is scaled to the unit, as the recorder stores a scaling.
Bytes LettersRecording()
{
    Recording6121 spec = XyRecordingSpec();
    spec.title = kLettersTitle;
    spec.comments = {kLettersComment, "Ramp \xB5"};
    spec.units = {kLettersUnit, "V"};
    RecordingBuilder rec = Make6121(spec);
    // The spec filled in above sets no scaling, so the block is patched after Make6121 has laid it
    // out. The patch must come before Build, which returns the bytes.
    rec.Block(rec.IndexOf("HPV6121_11")).Byte(30, 1).BeFloat(36, 1.0f);
    return rec.Build();
}

// Helpers that work the program through its menus, keys and tool tip events and return what it
// then shows. They use the running program's main window, so Start comes before any of them.
class RecordingLetters : public XyWindowTest {
protected:
    // Writes the recording under the test folder and opens it in a time-axis window. The name is
    // UTF-8 and may hold a subfolder, which ProgramLetters makes beforehand. The checks are EXPECT
    // because gtest's ASSERT cannot be used in a function that returns a value; callers must
    // therefore test the result for null.
    CWaveChildFrame* OpenLetters(const char* name)
    {
        const std::string path = m_dir.filePath(QString::fromUtf8(name)).toStdString();
        EXPECT_TRUE(WriteFile(path, LettersRecording()));
        auto* wave = qobject_cast<CWaveChildFrame*>(Open(path, FrameWave));
        EXPECT_TRUE(wave);
        if (!wave)
            return nullptr;
        CWaveView* view = wave->GetPaneView(0);
        // Callers go on to read the layout and point at places in the drawing, so the window is
        // handed out once its image is there.
        EXPECT_TRUE(QTest::qWaitFor([view] { return view->IsImageValid(); }));
        return wave;
    }
    // The item and the index must name the same tool window: the first opens it, the second
    // fetches it. Callers cast the result with dynamic_cast, which turns a null or a window of
    // another type into null.
    QWidget* ToolWindow(const QString& item, int index)
    {
        EXPECT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&View/") + item));
        return m_frame->ToolDlg(index);
    }
    // The texts of the active window's drawing, one a line, as Ctrl+C captures it into a metafile.
    QString CapturedTexts()
    {
        const QString path = m_dir.filePath(QStringLiteral("letters.emf"));
        // The drawing is captured more than once under the same name. With the old file gone, a
        // capture that writes nothing gives an empty text instead of the previous one's.
        QFile::remove(path);
        m_app->Settings().CaptureDevice = 1;
        m_app->Settings().CaptureMethod = 0;
        m_app->Settings().CaptureMetaColor = 0;
        // Device 1 with method 0 asks for a file name in a file dialog, so the answer has to be in
        // place before the key is pressed.
        m_dialogAnswer = path.toStdString();
        QTest::keyClick(m_frame, Qt::Key_C, Qt::ControlModifier);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return TextsOf(Parse(file.readAll()));
    }
    // The tool tip over the legend's first row.
    static QString LegendTip(CWaveView& view)
    {
        // Goes down the band one pixel at a time, 30 pixels in from its left edge, until the
        // view's own hit test reports the first row, so no row height is assumed here. The tool
        // tip event is then sent directly, without waiting for a hover. A band without such a row
        // gives an empty text.
        const Rect band = view.Layout().remarkBand;
        for (int y = band.top; y < band.bottom; ++y) {
            WaveHitRecord hit;
            // Layout rectangles count from the drawn image's corner, while hit tests and events
            // take the view's coordinates; ImageOrigin is the step between them.
            const QPoint at = QPoint(band.left + 30, y) + CWaveView::ImageOrigin();
            hit.x = at.x();
            hit.y = at.y();
            if (view.HitTestPart(&hit) == kHitRemark && hit.subKind == 0 && hit.index == 0) {
                QHelpEvent help(QEvent::ToolTip, at, view.mapToGlobal(at));
                QApplication::sendEvent(&view, &help);
                return QToolTip::text();
            }
        }
        return {};
    }
};

TEST_F(RecordingLetters, ShowAsTheRecordingHoldsThemInEveryPlace)
{
    // The volt cursor window's entry below expects the unit on a second line of its field, so the
    // setting that shows it is stored before the program starts.
    m_profile.WriteInt("VoltCsrDlg", "ShowUnit", 1);
    Start();
    CWaveChildFrame* wave = OpenLetters("D0001.MEM");
    ASSERT_TRUE(wave);
    CWaveView* view = wave->GetPaneView(0);
    // The document must still hold the raw byte B0. What the places below show is then their own
    // decoding, not a text converted on loading.
    ASSERT_EQ(view->GetDocument()->Header(0).GetChannelUnit(0, 0), kLettersUnit);
    // Reads "CH1[°C]:Sine 50 Hz°": the channel, its unit and its comment in one text, as the
    // cursor window, the Waveform Control and the logging window show it.
    const QString row = QStringLiteral("CH1[") + kLettersShownUnit + QStringLiteral("]:") + kLettersShownComment;
    struct Place {
        const char* name;
        // Run when the loop below reaches the entry, not when the table is built, so each one
        // finds the windows that the entries before it opened.
        std::function<QString()> shown;
        QString expected;
    };
    // The order matters. The Waveform Info title is read from the window that the channel's entry
    // opened, the logging entries need the time-axis window active again after the XY window, and
    // the logging copy works on the window that the column header's entry opened. A window that is
    // missing gives an empty text, which fails the check instead of crashing.
    const Place places[] = {
        {"the caption strip", [&] { return wave->StripOf(view)->CaptionText(); },
         QLatin1Char('<') + kLettersShownTitle + QLatin1Char('>')},
        {"the drawing's gauge labels", [&] { return CapturedTexts(); }, kLettersShownComment},
        {"the drawing's gauge units", [&] { return CapturedTexts(); }, QStringLiteral("\n[") + kLettersShownUnit + QStringLiteral("]\n")},
        {"the legend's tool tip", [&] { return LegendTip(*view); }, kLettersShownComment},
        {"Waveform Info's channel", [&] {
             auto* info = dynamic_cast<CInfoDlg*>(ToolWindow(QStringLiteral("Waveform &Info"), ToolDlgInfo));
             return info ? info->List(CInfoDlg::TabAnalog)->GetRowText(0, 0) + QLatin1Char(' ') +
                               info->List(CInfoDlg::TabAnalog)->GetRowText(0, 1)
                         : QString();
         }, QStringLiteral("CH1[") + kLettersShownUnit + QStringLiteral("] ") + kLettersShownComment},
        {"Waveform Info's title", [&] {
             auto* info = dynamic_cast<CInfoDlg*>(m_frame->ToolDlg(ToolDlgInfo));
             const CColorListCtrl* status = info ? info->List(CInfoDlg::TabStatus) : nullptr;
             QString all;
             // The second column of all rows is joined, so the check does not depend on which row
             // holds the title.
             for (int r = 0; status && r < status->GetRowCount(); ++r)
                 all += status->GetRowText(r, 1) + QLatin1Char('\n');
             return all;
         }, kLettersShownTitle},
        {"the time-axis cursor window's row", [&] {
             auto* csr = dynamic_cast<CCsrDlg*>(ToolWindow(QStringLiteral("Time-axis &Cursor"), ToolDlgCsr));
             return csr ? csr->List()->GetRowText(0, 0) : QString();
         }, row},
        {"the volt cursor window's unit", [&] {
             auto* volt = dynamic_cast<CVoltCsrDlg*>(ToolWindow(QStringLiteral("&Volt Cursor"), ToolDlgVoltCsr));
             // FieldText gives a std::string, which fromStdString decodes as UTF-8. The field must
             // therefore already hold the unit converted: a raw B0 would come out as U+FFFD here.
             return volt ? QString::fromStdString(volt->FieldText(0)) : QString();
         }, QStringLiteral("\r\n") + kLettersShownUnit},
        {"the Waveform Control's row", [&] {
             auto* control = dynamic_cast<CChSetDlg*>(ToolWindow(QStringLiteral("W&aveform Control"), ToolDlgChSet));
             return control ? control->ChannelList()->GetRowText(0, 0) : QString();
         }, row},
        {"the XY window's tool tip over the title", [&] {
             wave->setFocus();
             QTest::keyClick(m_frame, Qt::Key_X, Qt::ControlModifier);
             CXyChildFrame* xy = ActiveXy();
             if (!xy)
                 return QString();
             CXyView* plot = xy->View();
             const Rect title = plot->Layout().title;
             const QPoint at = QPoint((title.left + title.right) / 2, (title.top + title.bottom) / 2) + CXyView::ImageOrigin();
             QHelpEvent help(QEvent::ToolTip, at, plot->mapToGlobal(at));
             QApplication::sendEvent(plot, &help);
             const QString tip = QToolTip::text();
             // The Logging View item that comes next is to be picked with the time-axis window
             // active, not the XY window just opened.
             Area()->setActiveSubWindow(wave);
             return tip;
         }, kLettersShownTitle},
        {"the logging window's column header", [&] {
             EXPECT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&View/&Logging View")));
             auto* logging = qobject_cast<CLoggingChildFrame*>(Area()->currentSubWindow());
             const CLoggingListCtrl* list = logging ? logging->View()->List() : nullptr;
             QString all;
             for (int c = 0; list && c < list->ColumnCount(); ++c)
                 all += list->Header()->model()->headerData(c, Qt::Horizontal).toString() + QLatin1Char('\n');
             return all;
         }, row},
        {"the logging window's copy", [&] {
             auto* logging = qobject_cast<CLoggingChildFrame*>(Area()->currentSubWindow());
             CLoggingListCtrl* list = logging ? logging->View()->List() : nullptr;
             if (!list)
                 return QString();
             // Emptied first, so that a copy that does nothing cannot pass on what was there
             // before. The expected text is a column header, so the copy has to carry the headers
             // besides the selected rows.
             QGuiApplication::clipboard()->clear();
             list->setFocus();
             list->SelectRange(0, 1);
             QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
             return QGuiApplication::clipboard()->text();
         }, row},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // Called once and kept, because a call opens windows, presses keys or moves the
        // activation.
        const QString shown = place.shown();
        EXPECT_TRUE(shown.contains(place.expected)) << shown.toStdString();
        // Covers the rest of the text, beyond the part looked for above. It would pass on an empty
        // text, so it does not replace the first check.
        EXPECT_FALSE(shown.contains(kLettersReplacement)) << shown.toStdString();
    }
}

// The title's in-place edit and the Waveform Control's comment edit showed U+FFFD for the letters and stored
// what they showed, UTF-8 or "?", in the recording's header: both show and keep the recording's bytes.
TEST_F(RecordingLetters, EditsKeepTheRecordingsLetters)
{
    Start();
    CWaveChildFrame* wave = OpenLetters("E0001.MEM");
    ASSERT_TRUE(wave);
    CWaveView* view = wave->GetPaneView(0);
    CWaveHeadInfo& head = view->GetDocument()->Header(0);

    const Rect title = view->Layout().titleBand;
    ASSERT_FALSE(title.IsEmpty());
    DoubleClick(view, Qt::LeftButton, Qt::NoModifier,
                QPoint((title.left + title.right) / 2, (title.top + title.bottom) / 2) + CWaveView::ImageOrigin());
    QLineEdit* edit = view->TitleEdit();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), kLettersShownTitle);
    // End drops any selection and puts the caret behind the last letter, so the typed text is
    // added to the title rather than replacing it.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral(" 2\u00B5"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The typed letter must reach the header as the single byte B5. UTF-8 would have stored C2 B5
    // and a failed conversion "?", and either would make the strings differ.
    EXPECT_EQ(head.GetTitle(), kLettersTitle + " 2\xB5");

    auto* control = dynamic_cast<CChSetDlg*>(ToolWindow(QStringLiteral("W&aveform Control"), ToolDlgChSet));
    ASSERT_TRUE(control && control->IsCreated());
    CColorListCtrl* list = control->ChannelList();
    // Lets pending events of the newly opened window run before a row's place in it is read.
    QCoreApplication::processEvents();
    const QPoint at = list->visualRect(list->model()->index(0, 2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(ContextClick(list->viewport(), at, Qt::NoModifier, QStringLiteral("&Edit Comment")).picked);
    QLineEdit* line = list->LabelEdit();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), kLettersShownComment);
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, QStringLiteral("\u00B5"));
    QTest::keyClick(line, Qt::Key_Return);
    // The same round trip as the title's: byte B0 shown as a letter, a letter typed, byte B5
    // stored behind it. The list's row is then read again, to see that it shows the stored bytes
    // decoded.
    EXPECT_EQ(head.GetChannelComment(0, 0, false), kLettersComment + "\xB5");
    EXPECT_EQ(list->GetRowText(0, 0), QStringLiteral("CH1[") + kLettersShownUnit + QStringLiteral("]:") +
                                          kLettersShownComment + QStringLiteral("\u00B5"));
}

// The program's own texts beside the recording's: the file's name and path, UTF-8 as the system gives
// them, and dates in the locale's pictures. The printed page took them for texts in the recording's code
// page ("GrÃ¶ÃŸe.MEM"), and so did the XY window's copies of the file's name and path.
class ProgramLetters : public RecordingLetters {
protected:
    // Held as UTF-8, which FilePath and OpenLetters decode again. Its folder part must match the
    // one SetUp makes.
    static constexpr const char* kFile = "Pr\u00FCfung/Gr\u00F6\u00DFe.MEM";

    // Gives the program this fixture's engine, so that a test can set the print settings and the
    // printer directly before it prints.
    IPrtGraph& PrintEngine() override { return m_engine; }
    void SetUp() override
    {
        RecordingLetters::SetUp();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Pr\u00FCfung")));
        Start();
        // The program takes the user's regional settings as it starts; the test's are fixed from here on.
        m_locale.emplace(MakeLocale('.', "H'\u6642'mm'\u5206'ss'\u79D2'", "yyyy'\u5E74'MM'\u6708'dd'\u65E5'"));
        m_wave = OpenLetters(kFile);
        ASSERT_TRUE(m_wave);
    }
    QString FilePath() const { return m_dir.filePath(QString::fromUtf8(kFile)); }
    // An ASSERT leaves just the function it stands in, so callers wrap this one in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void ActivateMainWindow()
    {
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    }
    // The texts of the detail print's first page as "&Meta files..." of its dialog saves it, run together.
    QString PrintedPageTexts()
    {
        // A test prints several times into the same folder. Pages left from the print before would
        // end the wait below at once and be read as the new ones.
        const QDir dir(m_dir.path());
        for (const QString& old : dir.entryList({QStringLiteral("page*.emf")}))
            QFile::remove(dir.filePath(old));
        m_dialogAnswer = dir.filePath(QStringLiteral("page.emf")).toStdString();
        const bool shown = WithModalDialog<CDetailPrintDlg>(
            [this] { EXPECT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&File/Waveform &Detail Print/&Print..."))); },
            [](CDetailPrintDlg& dialog) { dialog.MetaFilesButton()->click(); });
        EXPECT_TRUE(shown);
        QStringList pages;
        // The saved pages get names that begin with "page", so the wait is for the first file of
        // that pattern. entryList sorts by name, and the first name is the page that is read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !(pages = dir.entryList({QStringLiteral("page*.emf")})).isEmpty(); }));
        QFile file(dir.filePath(pages.value(0)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Joined without line breaks, so that a text drawn in several pieces is still found whole.
        return TextsOf(Parse(file.readAll()), QString());
    }

    CPrtGraph m_engine{m_profile, m_messages};
    // Optional because the locale must be set after Start, while a plain member would be set
    // before SetUp even runs.
    std::optional<ScopedLocale> m_locale;
    CWaveChildFrame* m_wave = nullptr;
};

// Both in one page: the header with the title or with the file's name, the channel's comment at its
// marker, its unit in its information line, and a cursor's value box with its date and time.
TEST_F(ProgramLetters, APrintedPageShowsTheFileNameAndTheDatesBesideTheRecordingsLetters)
{
    CWaveView* view = m_wave->GetPaneView(0);
    view->SetTimeNotation(PositionDateTime, true, true);
    view->SetTimeCursor(0, 50, true, true);
    view->ShowCursor(0, true, true, true, true);
    // A reference into the engine's own store, so the header set in each round of the loop below
    // applies to the next print.
    PrintSettings& s = *m_engine.Core().Store().GetPrintSettings();
    s.prtTemplate = 0;
    s.fit1Page = true;
    s.chInfo = true;
    s.analogChMarker = 2;
    s.markerValue = 1;
    // The date and time pictures set in SetUp, one after the other with a space between. MM gives
    // "05" with its leading zero; H would give an hour below ten without one.
    const QString date = QStringLiteral("2024\u5E7405\u670817\u65E5 10\u664220\u520630\u79D2");
    const struct {
        int header;
        QString shown;
    } headers[] = {
        {1, QStringLiteral("[ ") + kLettersShownTitle + QStringLiteral(" ]")},
        {2, QStringLiteral("< Gr\u00F6\u00DFe.MEM >")},
    };
    for (const auto& h : headers) {
        SCOPED_TRACE(h.header);
        s.prtHeader = h.header;
        const QString page = PrintedPageTexts();
        // A file name read in the recording's code page turns into other letters, not into U+FFFD,
        // so this search for the exact text is what finds it.
        for (const QString& expected : {h.shown, kLettersShownComment, QStringLiteral("[ ") + kLettersShownUnit, date})
            EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << "\n" << page.toStdString();
        EXPECT_FALSE(page.contains(kLettersReplacement)) << page.toStdString();
    }
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(ProgramLetters, ALoggingPrintShowsTheFileNameBesideTheRecordingsUnit)
{
    ASSERT_TRUE(PickMenuBarItem(m_frame->menuBar(), QStringLiteral("&View/&Logging View")));
    auto* logging = qobject_cast<CLoggingChildFrame*>(Area()->currentSubWindow());
    ASSERT_TRUE(logging);
    // Stands in for the user's OK in the print dialog. Any other dialog gets false, so it is not
    // accepted by mistake.
    logging->View()->runDialog = [](QDialog& dialog) { return qobject_cast<QPrintDialog*>(&dialog) != nullptr; };
    QPrinter& printer = m_engine.Printer();
    // The printer is set to a PDF file before the key is pressed, since the accepted dialog is not
    // shown and chooses nothing itself.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(QStringLiteral("table.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_NO_FATAL_FAILURE(ActivateMainWindow());
    QTest::keyClick(m_frame, Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&pdf] { return QFile::exists(pdf); }));
    EXPECT_TRUE(m_messages.texts.empty());
    const QString page = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                             QStringLiteral("1"), pdf, QStringLiteral("-")});
    for (const QString& expected : {QStringLiteral("Gr\u00F6\u00DFe.MEM"), QLatin1Char('[') + kLettersShownUnit + QLatin1Char(']')})
        EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << "\n" << page.toStdString();
}

// "Copy &File Name" and "Copy File &Path" of the file name corner, in the time-axis and the XY window.
TEST_F(ProgramLetters, TheFileNameCornerCopiesTheNameAndThePathAsTheSystemGivesThem)
{
    // Taken before Ctrl+X, which makes the XY window the current one.
    QMdiSubWindow* waveWindow = Area()->currentSubWindow();
    CXyChildFrame* xy = PressCtrlX();
    ASSERT_TRUE(xy);
    ASSERT_TRUE(QTest::qWaitFor([xy] { return xy->View()->IsImageValid(); }));
    const struct {
        const char* window;
        QMdiSubWindow* frame;
        // Opens the context menu three pixels inside the image's top left corner and picks the
        // item. The result tells which menu came up and whether the item was picked.
        std::function<ShownPopup(const QString&)> pick;
    } windows[] = {
        {"time-axis", waveWindow,
         [this](const QString& item) {
             return RightClick(m_wave->GetPaneView(0), CWaveView::ImageOrigin() + QPoint(3, 3), Qt::NoModifier, item);
         }},
        {"XY", xy,
         [xy](const QString& item) {
             return ContextClick(xy->View(), CXyView::ImageOrigin() + QPoint(3, 3), Qt::NoModifier, item);
         }},
    };
    const struct {
        QString item;
        QString copied;
    } items[] = {
        {QStringLiteral("Copy &File Name"), QStringLiteral("Gr\u00F6\u00DFe.MEM")},
        {QStringLiteral("Copy File &Path"), FilePath()},
    };
    for (const auto& w : windows) {
        Area()->setActiveSubWindow(w.frame);
        for (const auto& i : items) {
            SCOPED_TRACE(std::string(w.window) + " " + i.item.toStdString());
            // Each copy starts from an empty clipboard, so the text compared below comes from this
            // pick.
            QGuiApplication::clipboard()->clear();
            const ShownPopup shown = w.pick(i.item);
            // Makes sure that the menu is the file name corner's and not that of another part of
            // the window.
            EXPECT_EQ(shown.name, QStringLiteral("__PATH_NAME__"));
            EXPECT_TRUE(shown.picked);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), i.copied);
        }
    }
}

}  // namespace
}  // namespace quon::test
