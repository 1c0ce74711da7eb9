// Every way a recording reaches the screen, with real recordings on disk and the program's own document
// templates: the command line, the open dialog driven by keys, a drop on the main window and the
// recent-file menu after a restart; which window kind each recording gets.
#include "app/file_dlg.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "frame_fixture.h"
#include "support/chunk_recording.h"
#include "support/recording_builder.h"

#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace quon::test {
namespace {

// Opens recordings through a started application and checks the windows, messages and recent-file
// entries that result. The base fixture runs the real main window and documents over a temporary
// folder and an in-memory profile: a test writes its files and profile values, calls Start(), acts
// on the window or the application, and compares the outcome. Stop() ends a run but leaves the
// profile, so a test can start again on the same settings. The derived fixture swaps in fake
// templates and a fake main window that write to a shared log, so its tests compare log lines
// where the others look at windows.
class OpenRoutesTest : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body but still run TearDown(), so
    // Stop() has to cope with an application that was never made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    void TearDown() override { Stop(); }

    // The program's parts with its real documents and main window; file dialogs run through `onDialog`.
    CMainFrame* Start(const std::vector<std::string>& arguments = {})
    {
        AppParts parts = ProgramParts(m_profile, m_messages, m_print);
        // Looks at m_onDialog when a dialog runs, not when the program starts, so tests may set it
        // after Start(). With no answer set the dialog counts as cancelled and cannot hold up the
        // run.
        parts.runFileDialog = [this](QFileDialog& dialog) {
            return m_onDialog ? m_onDialog(dialog) : int(QDialog::Rejected);
        };
        // Frame() dereferences m_app, so a failed start must return before it; callers wrap
        // Start() in ASSERT_TRUE to end the test there.
        if (!StartApp(m_app, std::move(parts), arguments))
            return nullptr;
        return Frame();
    }

    // Closes the windows and shuts the application down as the program does.
    void Stop()
    {
        // A test may call Stop() itself and TearDown() calls it again; the second call finds m_app
        // already reset and ends here.
        if (!m_app)
            return;
        if (CMainFrame* frame = Frame()) {
            // Has to be in the profile before frame->close() below, where the main window handles
            // its closing. The value stays in m_profile for a later Start() in the same test.
            m_profile.WriteInt("Main", "ConfirmExit", 0);
            frame->GetMdiArea()->closeAllSubWindows();
            frame->close();
        }
        // Comes after the windows are closed and before the object is destroyed; reset() then lets
        // Start() make a new application.
        m_app->ExitInstance();
        m_app.reset();
    }

    // The cast is unchecked and m_app must be set, so this holds only where the main window really
    // is a CMainFrame. OpenKindTest installs a FakeMainFrame and therefore keeps away from
    // Frame(), Windows() and Stop().
    CMainFrame* Frame() const { return static_cast<CMainFrame*>(m_app->GetMainFrame()); }
    QList<QMdiSubWindow*> Windows() const { return Frame()->GetMdiArea()->subWindowList(); }

    std::string Path(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }
    std::string Recording(const std::string& name, const std::string& function = "MEM")
    {
        return WriteSmallRecording(Path(name), function);
    }

    // Exactly one window, a time-axis window titled with the file's name, over a loaded document.
    void ExpectOneTimeAxisWindow(const std::string& path)
    {
        const auto windows = Windows();
        // Guards windows[0] below. A failed ASSERT leaves only this helper, not the test that
        // called it.
        ASSERT_EQ(windows.size(), 1);
        auto* child = dynamic_cast<IDocumentFrame*>(windows[0]);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetChildFrame().GetFrameKind(), FrameWave);
        // For a path ending in /A0001.MEM the title must be "Waveform Screen <A0001.MEM>": the
        // file name without its folder.
        EXPECT_EQ(windows[0]->windowTitle().toStdString(), "Waveform Screen <" + GetPathFileName(path) + ">");
        EXPECT_EQ(child->GetDocument().GetPathName(), path);
        EXPECT_EQ(child->GetDocument().GetLoadStatus(), 1);
        // front() of an empty list is undefined, hence the fatal check first. The file just opened
        // must stand at the head of the list.
        ASSERT_FALSE(m_app->RecentFileList().Paths().empty());
        EXPECT_EQ(m_app->RecentFileList().Paths().front(), path);
    }

    // The open dialog answered as a user would.
    std::function<int(QFileDialog&)> TypePath(const std::string& path)
    {
        // Captures the path by value, because the function runs later, when the argument given to
        // TypePath() may be gone.
        return [path](QFileDialog& dialog) {
            // This function stands in for running the dialog, so it has to show the dialog itself
            // before sending keys to it.
            dialog.show();
            // The object name Qt gives the name field of its own file dialog. Without that field
            // there is nothing to type into, and the dialog is answered as cancelled.
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return int(QDialog::Rejected);
            edit->clear();
            // The user goes to the file's folder, types its name and presses Enter.
            dialog.setDirectory(QString::fromStdString(GetPathFolder(path)));
            QTest::keyClicks(edit, QString::fromStdString(GetPathFileName(path)));
            // The key is handled before keyClick() returns, so result() on the next line already
            // holds what Enter led to.
            QTest::keyClick(edit, Qt::Key_Return);
            return dialog.result();
        };
    }

    QTemporaryDir m_dir;
    // Outlives each application made in a test, which is how settings and the recent-file list
    // pass from one Start() to the next.
    MemoryProfile m_profile;
    ScriptedMessages m_messages;
    Log m_log;
    // Is built from m_log, so m_log must stay declared above it: members are initialised in the
    // order of declaration.
    FakePrtGraph m_print{m_log};
    // Declared after the profile, messages, log and print fakes, so that it would be destroyed
    // before them even if no one had reset it.
    std::unique_ptr<CQuonApp> m_app;
    std::function<int(QFileDialog&)> m_onDialog;
};

TEST_F(OpenRoutesTest, CommandLineArgument)
{
    const std::string path = Recording("A0001.MEM");
    ASSERT_TRUE(Start({path}));
    ExpectOneTimeAxisWindow(path);
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(OpenRoutesTest, OpenDialogDrivenByKeys)
{
    const std::string path = Recording("A0002.MEM");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("other"));
    // Points the dialog at a different folder than the recording's. The check of WaveLoadFolder at
    // the end can then pass only if the dialog's last folder was stored, not if the old value was
    // merely kept.
    m_profile.WriteString("Load", "WaveLoadFolder", Path("other"));
    ASSERT_TRUE(Start());
    m_onDialog = TypePath(path);
    Frame()->Action(ID_OPEN_WAVEFORM_FILE)->trigger();
    ExpectOneTimeAxisWindow(path);
    EXPECT_TRUE(m_messages.texts.empty());
    // The dialog's folder and filter are offered again next time.
    EXPECT_EQ(m_app->Settings().WaveLoadFolder, m_dir.path().toStdString());
    EXPECT_EQ(m_app->Settings().WaveLoadFilterIndex, 1);
}

TEST_F(OpenRoutesTest, OpenDialogRefusesAFileThatIsNoRecording)
{
    const std::string path = Path("notes.MEM");
    ASSERT_TRUE(WriteFile(path, Bytes(2048, 'x')));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("other"));
    m_profile.WriteString("Load", "WaveLoadFolder", Path("other"));
    ASSERT_TRUE(Start());
    m_onDialog = TypePath(path);
    m_app->OnFileOpen();
    // Comparing the whole list also rules out a second message. The refused file must leave
    // neither a window nor a recent-file entry.
    EXPECT_EQ(m_messages.texts, std::vector<std::string>{"This file is not a waveform file.\n\n" + path});
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_TRUE(m_app->RecentFileList().Paths().empty());
}

// Recordings of data formats 2, 8, 11, 13 and 14 load in the header model, but this program opens the 6121
// only: the open command, by its key and by its File menu item, refuses them with the model, and no window
// opens.
TEST_F(OpenRoutesTest, CtrlORefusesRecordingsOfOtherModels)
{
    Recording6118 tagged;
    tagged.runs = {{1, 2}, {3, 4}};
    Recording6110 fixed;
    fixed.Text(17, "MEM").Text(83, "2").Text(110, "1").Text(116, "1").Words({1, 2});
    // Chunked recordings load, but the program does not open them.
    ChunkRecording chunked6120 = SampleChunkRecording();
    // The same sample as the A0005.MEM row apart from the model, so the two rows differ only in
    // the model the message has to name.
    chunked6120.model = "6120";
    // Each row gives a file name, its bytes and the model text that must end the refusal; the
    // fixed-format row expects the joint name "6110/6113".
    const struct {
        const char* name;
        Bytes bytes;
        const char* model;
    } cases[] = {{"A0001.MEM", Make6118(tagged).Build(), "6118"},
                 {"A0002.MEM", fixed.bytes(), "6110/6113"},
                 {"A0003.MEM", Make6117({}).Build(), "6117"},
                 {"A0004.MEM", MakeVX6123({}).Build(), "VX6123"},
                 {"A0005.MEM", MakeChunkRecording(SampleChunkRecording()), "6119"},
                 {"A0006.MEM", MakeChunkRecording(chunked6120), "6120"},
                 {"A0007.MEM", [] {
                     // The spec needs fields set before the file is built, so a lambda called on
                     // the spot does it inside the initialiser.
                     RecordingVX6122 spec;
                     spec.data = Bytes(2, 0);
                     spec.dataLength = 1;
                     return MakeVX6122(spec).Build();
                 }(), "VX6122"}};
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("other"));
    m_profile.WriteString("Load", "WaveLoadFolder", Path("other"));
    ASSERT_TRUE(Start());
    Frame()->activateWindow();
    // Qt fires a window's shortcuts only while that window is active, so Ctrl+O would be lost
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QAction* openItem = nullptr;
    for (QAction* top : Frame()->menuBar()->actions()) {
        if (top->text() != "&File" || !top->menu())
            continue;
        // The menu is never popped up here, so the signal is sent by hand to let anything
        // connected to it bring the items up to date before the search.
        emit top->menu()->aboutToShow();
        for (QAction* a : top->menu()->actions())
            if (a->data().toInt() == 57601)
                openItem = a;
    }
    // The item was found by its data value, not its caption; a changed caption therefore fails at
    // the next check and not here.
    ASSERT_NE(openItem, nullptr);
    EXPECT_EQ(openItem->text(), "&Open Waveform File...");
    for (const auto& c : cases) {
        const std::string path = Path(c.name);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        // Seven files by two routes make fourteen attempts. The messages are cleared before each
        // one, so the comparison demands exactly one refusal per attempt.
        for (bool byMenu : {false, true}) {
            m_messages.texts.clear();
            m_onDialog = TypePath(path);
            if (byMenu)
                openItem->trigger();
            else
                QTest::keyClick(Frame(), Qt::Key_O, Qt::ControlModifier);
            EXPECT_EQ(m_messages.texts, std::vector<std::string>{std::string("This model is unsupported.\n\n") + c.model})
                << c.name << (byMenu ? " by the menu" : " by Ctrl+O");
            EXPECT_TRUE(Windows().isEmpty()) << c.name;
        }
    }
    EXPECT_TRUE(m_app->RecentFileList().Paths().empty());
}

TEST_F(OpenRoutesTest, DropWithoutModifierOnTheMainWindow)
{
    const std::string path = Recording("A0003.MEM");
    CMainFrame* frame = Start();
    ASSERT_TRUE(frame);
    // The events keep only a pointer to this object, so it must live until both have been
    // delivered.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint at = frame->rect().center();
    // A drop normally follows an accepted drag-enter, so that event is sent and checked first.
    // Both are delivered synchronously, and the window can be checked straight after the drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    ExpectOneTimeAxisWindow(path);
}

TEST_F(OpenRoutesTest, RecentFileMenuItemAfterARestart)
{
    const std::string older = Recording("A0004.MEM"), newer = Recording("A0005.MEM");
    // Arguments are opened in order, so the newer file ends up at the head of the recent list.
    ASSERT_TRUE(Start({older, newer}));
    Stop();
    // Limits the final check for messages to the second run.
    m_messages.texts.clear();

    CMainFrame* frame = Start();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Windows().isEmpty());
    QMenu* file = frame->TopMenu(QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    // Newest first: the second item is the older file.
    QAction* second = frame->Action(ID_FILE_MRU_FILE1 + 1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(file->actions().contains(second));
    EXPECT_EQ(second->text().toStdString(), "&2 " + older);
    EXPECT_TRUE(second->isEnabled());
    second->trigger();
    ExpectOneTimeAxisWindow(older);
    // Opening the second entry moves it to the front: {newer, older} becomes {older, newer}, with
    // no duplicate.
    EXPECT_EQ(m_app->RecentFileList().Paths(), (std::vector<std::string>{older, newer}));
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(OpenRoutesTest, SamePathTwiceGivesTwoDocuments)
{
    const std::string path = Recording("A0006.MEM");
    ASSERT_TRUE(Start());
    IOpenDocument* first = m_app->OpenDocumentFile(path);
    IOpenDocument* second = m_app->OpenDocumentFile(path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(Windows().size(), 2);
    // Two documents are open, yet the path is listed once.
    EXPECT_EQ(m_app->RecentFileList().Paths(), std::vector<std::string>{path});
}

// The kind each recording is opened in, through the program's templates (the document itself opens only
// "MEM" and "RMS_REC" recordings of the 6121).
TEST_F(OpenRoutesTest, WindowKindOfRealRecordings)
{
    const std::string mem = Recording("B0001.MEM"), rms = Recording("B0002.MEM", "RMS_REC");
    ASSERT_TRUE(Start());
    // frameType is the preference set before opening, kind the window expected. An XY preference
    // holds for the MEM recording but gives a time-axis window for RMS_REC, while a logging
    // preference holds for RMS_REC.
    const struct {
        int frameType;
        std::string path;
        int kind;
    } cases[] = {
        {FrameXy, mem, FrameXy},
        {FrameXy, rms, FrameWave},
        {FrameFft, rms, FrameWave},
        {FrameLogging, rms, FrameLogging},
        {FrameNone, mem, FrameWave},
    };
    for (const auto& c : cases) {
        m_app->Settings().FrameType = c.frameType;
        IOpenDocument* doc = m_app->OpenDocumentFile(c.path);
        ASSERT_NE(doc, nullptr) << c.path;
        // Windows of earlier rows stay open; the list is in creation order, so the last one
        // belongs to this row. The comparison with doc below confirms it.
        auto* child = dynamic_cast<IDocumentFrame*>(Frame()->GetMdiArea()->subWindowList().back());
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(&child->GetDocument(), doc);
        EXPECT_EQ(child->GetChildFrame().GetFrameKind(), c.kind) << c.frameType << " " << c.path;
    }
}

// Every window of the program shows a recording: the templates make none, of any kind, for a document that
// has no recording behind it.
TEST_F(OpenRoutesTest, NoWindowForADocumentWithoutARecording)
{
    const std::string path = Recording("B0004.MEM");
    ASSERT_TRUE(Start());
    for (int kind : {FrameWave, FrameLogging, FrameXy, FrameFft}) {
        SCOPED_TRACE(kind);
        // The file on disk is a real recording and only the document made for it is a fake, so a
        // null result cannot come from a missing file.
        CDocTemplate docTemplate(*m_app, kind, 91 + kind,
                                 [](const std::string& p) { return std::make_shared<FakeDocument>(p); });
        EXPECT_EQ(docTemplate.OpenDocumentFile(path), nullptr);
        EXPECT_TRUE(Windows().isEmpty());
    }
}

TEST_F(OpenRoutesTest, ClosingAWindowChoosesTheNextKindExceptFft)
{
    const std::string path = Recording("B0003.MEM");
    ASSERT_TRUE(Start());
    const struct {
        int kindBefore;
        int windowKind;
        int kindAfter;
    } cases[] = {
        {FrameNone, FrameXy, FrameXy},
        {FrameWave, FrameLogging, FrameLogging},
        {FrameXy, FrameWave, FrameWave},
        {FrameXy, FrameFft, FrameXy},
        {FrameNone, FrameFft, FrameNone},
    };
    for (const auto& c : cases) {
        m_app->Settings().FrameType = c.windowKind;
        IOpenDocument* doc = m_app->OpenDocumentFile(path);
        ASSERT_NE(doc, nullptr);
        // FrameType serves twice: first it selects the kind of window to open, then it is
        // overwritten so that the effect of closing shows. With XY set, closing a time-axis window
        // changes it to FrameWave, but closing an FFT window leaves it at XY.
        m_app->Settings().FrameType = c.kindBefore;
        QMdiSubWindow* window = Windows().back();
        window->close();
        EXPECT_EQ(m_app->Settings().FrameType, c.kindAfter) << c.windowKind;
    }
}

// Files that tell the kind themselves, through stand-in templates that log which one is asked.
class OpenKindTest : public OpenRoutesTest {
protected:
    void StartWithFakeTemplates()
    {
        AppParts parts;
        parts.profile = &m_profile;
        parts.messages = &m_messages;
        parts.printEngine = &m_print;
        parts.createMainFrame = [this](CQuonApp&) { return std::make_unique<FakeMainFrame>(m_log, true); };
        parts.createTemplates = [this](CQuonApp&) { return MakeFakeTemplates(m_log); };
        m_app = std::make_unique<CQuonApp>(std::move(parts));
        // Replaces the joining of a project's files: it logs each path with its offset and returns
        // null, so each project opened in these tests fails to join.
        m_app->composeAndOpen = [this](const std::vector<ComposeFileEntry>& files) -> IOpenDocument* {
            std::string line = "compose";
            for (const ComposeFileEntry& f : files)
                line += " " + f.Path + " " + std::to_string(f.Offset);
            m_log.push_back(line);
            return nullptr;
        };
        ASSERT_EQ(m_app->InitInstance({}), CQuonApp::StartResult::Started);
        // Drops what the start itself logged, since the tests compare the whole log.
        m_log.clear();
    }
    // Stop() would treat the fake main window as a CMainFrame, so the application is simply
    // destroyed.
    void TearDown() override { m_app.reset(); }

    // The first header block of a recorder file with the function (cell 4) and the mode (cell 15).
    std::string HeadOnly(const std::string& name, const std::string& function, const std::string& mode = {})
    {
        RecordingBuilder rec;
        rec.First("HW").Cell(2, "6121").Cell(4, function).Cell(15, mode);
        const std::string path = Path(name);
        // A fatal assertion is allowed only in functions returning void, so this one is non-fatal.
        EXPECT_TRUE(WriteFile(path, rec.Build()));
        return path;
    }
};

TEST_F(OpenKindTest, FunctionTextAndPreferenceChooseTheTemplate)
{
    StartWithFakeTemplates();
    // b.MEM and c.MEM share their extension with a.MEM but carry other functions; under an XY
    // preference only a.MEM opens as XY, so the function text decides and not the extension.
    const std::string mem = HeadOnly("a.MEM", "MEM"), rec = HeadOnly("a.REC", "REC"), rms = HeadOnly("a.RMS", "RMS"),
                      rmsRec = HeadOnly("b.MEM", "RMS_REC"), fft = HeadOnly("a.FFT", "FFT"), xyc = HeadOnly("a.XYC", "XYC"),
                      envelope = HeadOnly("c.MEM", "REALTIME", "ENVELOPE");
    // FFT and XYC files override whatever is preferred. For the others the logging preference is
    // kept for REC, XY is kept for MEM alone, and no preference gives a time-axis window.
    const struct {
        int frameType;
        std::string path;
        int kind;
    } cases[] = {
        {FrameXy, mem, FrameXy},         {FrameXy, rec, FrameWave},      {FrameXy, rms, FrameWave},
        {FrameXy, rmsRec, FrameWave},    {FrameFft, rmsRec, FrameWave},  {FrameLogging, rec, FrameLogging},
        {FrameNone, fft, FrameFft},      {FrameLogging, fft, FrameFft},  {FrameNone, xyc, FrameXy},
        {FrameFft, xyc, FrameXy},        {FrameXy, envelope, FrameWave}, {FrameNone, mem, FrameWave},
    };
    for (const auto& c : cases) {
        m_app->Settings().FrameType = c.frameType;
        m_log.clear();
        m_app->OpenDocumentFile(c.path);
        EXPECT_EQ(m_log, Log{"open " + std::to_string(c.kind) + " " + c.path}) << c.frameType << " " << c.path;
    }
}

TEST_F(OpenKindTest, ProjectFilesByExtensionOnlyWhenNoFunctionReads)
{
    StartWithFakeTemplates();
    const std::string project = Path("set.hpj"), empty = Path("empty.HPJ");
    // A tab separates a path from its offset. The first line has none and is logged with 0, the
    // second with 120.
    const std::string text = "[TQUON_PROJECT]\r\n/d/a.MEM\r\n/d/b.MEM\t120\r\n";
    ASSERT_TRUE(WriteFile(project, Bytes(text.begin(), text.end())));
    const std::string tagOnly = "[TQUON_PROJECT]\r\n";
    ASSERT_TRUE(WriteFile(empty, Bytes(tagOnly.begin(), tagOnly.end())));
    // Has the project extension but a readable function, so it must go to a template and not to
    // the composing hook.
    const std::string recording = HeadOnly("real.HPJ", "MEM");
    EXPECT_EQ(m_app->OpenDocumentFile(project), nullptr);
    EXPECT_EQ(m_app->OpenDocumentFile(empty), nullptr);
    m_app->OpenDocumentFile(recording);
    // The project with no sources leaves no line at all: the hook is not called and no template is
    // asked.
    EXPECT_EQ(m_log, (Log{"compose /d/a.MEM 0 /d/b.MEM 120", "open 0 " + recording}));
    // A project that gave sources is listed even though its join failed; one without sources is not.
    EXPECT_EQ(m_app->RecentProjectList().Paths(), std::vector<std::string>{project});
}

TEST_F(OpenKindTest, FurtherWindowThatCannotBeMadeIsReported)
{
    StartWithFakeTemplates();
    FakeDocument doc("/d/a.MEM");
    EXPECT_EQ(m_app->OpenNewFrame(FrameLogging, doc, nullptr), nullptr);
    EXPECT_EQ(m_app->OpenNewFrame(7, doc, nullptr), nullptr);
    // Only the first call reaches a template, which returns no window; kind 7 has none to ask.
    // Both still end in the same message.
    EXPECT_EQ(m_log, (Log{"frame 1 /d/a.MEM"}));
    EXPECT_EQ(m_messages.texts, (std::vector<std::string>{"Cannot create new frame window.", "Cannot create new frame window."}));
    EXPECT_EQ(m_messages.icons, (std::vector<MsgIcon>{MsgIcon::None, MsgIcon::None}));
}

TEST_F(OpenKindTest, ImageListsByKind)
{
    StartWithFakeTemplates();
    const std::vector<int> kind0 = {132, 133, 232, 134, 135, 162, 163, 400, 447};
    EXPECT_EQ(m_app->GetImageList(0).resourceIds, kind0);
    // Kinds without a list of their own, here 5 and -1, get that of kind 0.
    EXPECT_EQ(m_app->GetImageList(5).resourceIds, kind0);
    EXPECT_EQ(m_app->GetImageList(-1).resourceIds, kind0);
    EXPECT_EQ(m_app->GetImageList(1).resourceIds.size(), 20u);
    EXPECT_EQ(m_app->GetImageList(1).resourceIds.back(), 251);
    EXPECT_EQ(m_app->GetImageList(2).resourceIds, (std::vector<int>{408, 409}));
    EXPECT_EQ(m_app->GetImageList(2).iconSize, QSize(32, 32));
    EXPECT_EQ(m_app->GetImageList(5).iconSize, QSize(16, 16));
}

}  // namespace
}  // namespace quon::test
