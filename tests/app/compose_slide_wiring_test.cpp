// Synthesis and the slide function in the running main window: the position shown, ">>" replacing the
// window, files dropped with Shift joined into one document, the synthesize and project commands with the
// recent project menu, the slide bar's context menus, and joining and removing sources for the views.
#include "app/compose_slide_wiring.h"

#include "app/app_document.h"
#include "app/core/compose_slide.h"
#include "app/doc_template.h"
#include "app/file_dlg.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "platform/input_num_dlg.h"
#include "support/context_menu_probe.h"
#include "support/recording_builder.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QMenu>
#include <QToolBar>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quon {
namespace {

// Drives a whole CQuonApp inside the test process, with fakes for messages and printing and with
// file dialogs answered by code. A test writes recordings into its own temporary folder, builds
// the program, starts it with InitInstance and then sends commands to the main frame by number,
// action, click or drop. Events are processed before results are read back from the open MDI
// windows, the slide position edit, the settings and the shared message log. Commands may close
// documents, so the list of documents is fetched again after them. The tests end by closing the
// frame and then calling ExitInstance.
class ComposeSlideWiringTest : public testing::Test {
protected:
    // Joined files go to a temporary folder of the test's own: tests that run at the same time join
    // sources of the same names.
    void SetUp() override
    {
        // The old value is saved before it is overwritten. qgetenv gives an empty array both for a
        // variable that is not set and for one set to nothing.
        m_oldTemp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("tmp")));
        // This has to happen before MakeApp runs, so that the program's join folder lands under
        // m_dir. Two tests check for paths that begin with tmp/quonview-join- there.
        qputenv("TMPDIR", m_dir.filePath(QStringLiteral("tmp")).toUtf8());
    }
    // The program is a local of the test body, so it is already destroyed when the old temporary
    // folder comes back.
    void TearDown() override
    {
        // An empty saved value is restored as unset. Putting back an empty string would leave
        // TMPDIR defined but pointing nowhere.
        if (m_oldTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTemp);
    }
    // Tests declare the profile before the program, so the profile is destroyed after it. The
    // program also holds a callback into this fixture, so it must not outlive the test body.
    std::unique_ptr<CQuonApp> MakeApp(Profile& profile)
    {
        AppParts parts = test::ProgramParts(profile, m_messages, m_print);
        // The handler is looked up when a dialog runs, not when the program is built, so
        // ChooseFiles can set or change the answer between commands. With no handler set, the
        // dialog counts as cancelled.
        parts.runFileDialog = [this](QFileDialog& dialog) {
            return m_onFileDialog ? m_onFileDialog(dialog) : int(QDialog::Rejected);
        };
        return std::make_unique<CQuonApp>(std::move(parts));
    }
    // Writes a recording of ten records whose first value runs from 0 to 9 and whose second is 0.
    // The bytes are the same whatever the name, so a.mem and c.rms differ in name alone. A name
    // with a subfolder, such as other/x.mem, is used after the test has made that folder.
    std::string Make(const char* name)
    {
        test::Recording6121 spec;
        for (int r = 0; r < 10; ++r)
            spec.records.push_back({static_cast<std::int16_t>(r), 0});
        const std::string path = m_dir.filePath(name).toStdString();
        EXPECT_TRUE(test::WriteFile(path, test::Make6121(spec).Build()));
        return path;
    }
    // subWindowList gives windows in the order they were created, so the last entry is the newest
    // document. Windows that are not document frames are skipped. The pointers belong to the
    // windows and go stale once a command closes one.
    static std::vector<CQuonDoc*> Documents(CMainFrame* frame)
    {
        std::vector<CQuonDoc*> docs;
        for (QMdiSubWindow* child : frame->GetMdiArea()->subWindowList())
            if (auto* f = dynamic_cast<IDocumentFrame*>(child))
                docs.push_back(f->GetDocument().GetQuonDoc());
        return docs;
    }
    // Reads the first ComposeCount entries, in the order in which the sources were joined, so
    // comparing the result checks the order as well as the set.
    static std::vector<std::string> SourcesOf(const CQuonDoc* doc)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < doc->ComposeCount; ++i)
            paths.push_back(doc->ComposeFiles[static_cast<std::size_t>(i)].Path);
        return paths;
    }
    // The dialog accepts the named files of the folder, the synthesis check box as given.
    void ChooseFiles(std::vector<std::string> names, bool append = false)
    {
        // The names and the flag are captured by value because the lambda runs long after this
        // call has returned. It stays installed, so a second synthesize command gets the same
        // answer without another ChooseFiles.
        m_onFileDialog = [this, names, append](QFileDialog& d) {
            d.setDirectory(m_dir.path());
            QStringList quoted;
            for (const std::string& n : names)
                quoted << QStringLiteral("\"%1\"").arg(QString::fromStdString(n));
            // QFileDialog reads several names from one string when each is in quotes and they are
            // parted by spaces: a.mem and b.mem become "a.mem" "b.mem". A single name is passed
            // bare.
            d.selectFile(quoted.size() == 1 ? QString::fromStdString(names[0]) : quoted.join(' '));
            // A dialog of another type has no synthesis check box, so for it the append argument
            // has no effect.
            if (auto* wave = dynamic_cast<CWaveFileLoadDlg*>(&d))
                wave->SynthesizeBox()->setChecked(append);
            ++m_fileDialogs;
            // QFileDialog makes done protected, while QDialog declares it public. The cast gets
            // past the access check, and because done is virtual the dialog's own override still
            // runs.
            static_cast<QDialog&>(d).done(QDialog::Accepted);
            return d.result();
        };
    }
    // The index counts windows in order of creation and is not checked, so that many windows must
    // be open. It matters before an append, which goes to the active document.
    static void Activate(CMainFrame* frame, int index)
    {
        QMdiArea* area = frame->GetMdiArea();
        area->setActiveSubWindow(area->subWindowList()[index]);
    }

    // Declared first and so destroyed last among the members. The folder and what is in it are
    // deleted at that point.
    QTemporaryDir m_dir;
    QByteArray m_oldTemp;
    std::function<int(QFileDialog&)> m_onFileDialog;
    int m_fileDialogs = 0;
    // Must stay above the two fakes, which are initialised with a reference to it. Both write
    // here, so a test looking for messages has to tell them apart by their text.
    test::Log m_log;
    test::FakeMessages m_messages{m_log};
    test::FakePrtGraph m_print{m_log};
};

TEST_F(ComposeSlideWiringTest, NextFileReplacesTheWindow)
{
    Make("a.mem");
    const std::string b = Make("b.mem");
    const std::string c = Make("c.rms");
    MemoryProfile profile;
    auto app = MakeApp(profile);
    // Only b.mem is opened, but the slide list covers its whole folder. With a.mem before it and
    // c.rms after it, the position reads 2/3.
    ASSERT_EQ(app->InitInstance({b}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "2/3");

    frame->OnCommand(1578);
    QApplication::processEvents();
    auto docs = Documents(frame);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->GetPathName(), c);
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "3/3");
    EXPECT_TRUE(frame->SlidePositionEdit()->isEnabled());
    // Enabled states are brought up to date by this call, so it comes before they are read. On the
    // last file the step forward is off and the step back is on.
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(1578)->isEnabled());
    EXPECT_TRUE(frame->Action(1085)->isEnabled());

    // "File Number..." opens the numbered file.
    frame->runDialog = [](QDialog& dialog) {
        // Any other dialog makes the cast null, and the false result then refuses it. The number
        // counts from 1, so 1 opens a.mem and the position becomes 1/3.
        auto* number = dynamic_cast<CInputNumDlg*>(&dialog);
        if (number)
            number->value = 1;
        return number != nullptr;
    };
    frame->OnCommand(33807);
    QApplication::processEvents();
    docs = Documents(frame);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->GetPathName(), m_dir.filePath("a.mem").toStdString());
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "1/3");

    // "Update" on a folder whose recordings have gone: no position, the edit disabled, no step.
    for (const char* name : {"a.mem", "b.mem", "c.rms"})
        QFile::remove(m_dir.filePath(name));
    frame->OnCommand(1579);
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "---");
    EXPECT_FALSE(frame->SlidePositionEdit()->isEnabled());
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(1578)->isEnabled());
    EXPECT_FALSE(frame->Action(1579)->isEnabled());
    // The drop below needs b.mem and c.rms on disk again. The three were removed to empty the
    // slide list.
    Make("a.mem");
    Make("b.mem");
    Make("c.rms");

    // Dropped with Shift, two recordings join into one new document. (The window of a.mem, whose file was
    // removed and made anew under it, is that of a lost recording and may close meanwhile.)
    frame->OnDropFiles({QString::fromStdString(b), QString::fromStdString(c)}, Qt::ShiftModifier);
    QApplication::processEvents();
    docs = Documents(frame);
    // Looks for the joined document by its flag instead of counting windows, because the window of
    // a.mem may or may not still be open.
    const auto joined = std::find_if(docs.begin(), docs.end(), [](const CQuonDoc* doc) { return doc->Synthesized; });
    ASSERT_NE(joined, docs.end());
    EXPECT_EQ(docs.back(), *joined);
    EXPECT_EQ((*joined)->ComposeCount, 2);
    EXPECT_EQ((*joined)->ComposeFiles[0].Path, b);
    frame->close();
    app->ExitInstance();
}

TEST_F(ComposeSlideWiringTest, SynthesizeCommandJoinsTheChosenFilesOrAppendsToTheActiveDocument)
{
    // The dialog's check box decides the outcome. Left clear, the chosen files make a new
    // document; ticked, they are added after the sources of the active one.
    const std::string a = Make("a.mem"), b = Make("b.mem"), c = Make("c.mem");
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());

    ChooseFiles({"a.mem", "b.mem"});
    frame->OnCommand(33789);
    QApplication::processEvents();
    auto docs = Documents(frame);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(SourcesOf(docs[0]), (std::vector<std::string>{a, b}));
    EXPECT_EQ(app->Settings().WaveLoadFolder, m_dir.path().toStdString());

    // Appended to the active joined document: one document of three sources, the old window gone.
    Activate(frame, 0);
    ChooseFiles({"c.mem"}, true);
    frame->OnCommand(33789);
    QApplication::processEvents();
    // The append closed the old document and opened another, so the earlier pointer must not be
    // used any more.
    docs = Documents(frame);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(SourcesOf(docs[0]), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(app->Settings().WaveComposeAppend, 1);

    // Past eight: the message, nothing opens or closes, the dialog's choices are not kept.
    std::vector<std::string> six;
    // Six more on top of the three already joined make nine, one past the limit of eight.
    for (int i = 0; i < 6; ++i)
        six.push_back(std::string("s") + std::to_string(i) + ".mem");
    for (const std::string& n : six)
        Make(n.c_str());
    Activate(frame, 0);
    // A marker that differs from the folder the dialog will choose. If the settings were stored
    // before the count was checked, it would be overwritten with the test folder.
    app->Settings().WaveLoadFolder = "/elsewhere";
    ChooseFiles(six, true);
    frame->OnCommand(33789);
    QApplication::processEvents();
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ(m_log.back(), "message The number that can be maximum synthesized is exceeded.\n\n"
                            "It is possible to synthesize it up to eight files or less. ");
    docs = Documents(frame);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->ComposeCount, 3);
    EXPECT_EQ(app->Settings().WaveLoadFolder, "/elsewhere");

    // The joined files of the documents closed went with them; the last one goes with its window. They
    // lie in the program's own folder inside the temporary folder, beside its lock.
    const QDir temp(QString::fromStdString(app->JoinFolder()));
    EXPECT_TRUE(temp.path().startsWith(m_dir.filePath(QStringLiteral("tmp/quonview-join-")))) << temp.path().toStdString();
    // Two joins have succeeded by now, yet one joined file is left, which shows that closing the
    // first joined document removed its file.
    EXPECT_EQ(temp.entryList(QDir::Files), (QStringList{"a_LINK_0001", "lock"}));
    frame->GetMdiArea()->closeAllSubWindows();
    // Closing the windows leaves their deletion pending, and processEvents alone need not carry it
    // out here. Sending the deferred deletes destroys the documents at once, so their joined files
    // are gone before the folder is listed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(temp.entryList(QDir::Files), QStringList{"lock"});
    frame->close();
    app->ExitInstance();
}

// A temporary-folder cleaner removes the join folder while a joined document is open: its window closes
// without a word about the file already gone, and the next join makes the folder again (the user's own,
// private, locked) and opens. A joined file that cannot be removed is reported with its path.
TEST_F(ComposeSlideWiringTest, AJoinFolderRemovedWhileTheProgramRunsIsMadeAgain)
{
    namespace fs = std::filesystem;
    Make("a.mem");
    Make("b.mem");
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());
    QAction* synthesize = frame->Action(33789);
    ASSERT_NE(synthesize, nullptr);
    EXPECT_EQ(synthesize->text(), QStringLiteral("Synthesize Wavefor&m Files..."));
    // Counts just the entries that begin with "message ", since the log is shared with the print
    // fake.
    const auto messages = [this] {
        return std::count_if(m_log.begin(), m_log.end(), [](const std::string& l) { return l.starts_with("message "); });
    };
    const auto closeAll = [frame] {
        frame->GetMdiArea()->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The folder name ends in the effective user id, so for user 1000 it is
    // tmp/quonview-join-1000.
    const std::string privateFolder = m_dir.filePath(QStringLiteral("tmp/quonview-join-%1").arg(::geteuid())).toStdString();

    ChooseFiles({"a.mem", "b.mem"});
    synthesize->trigger();
    QApplication::processEvents();
    ASSERT_EQ(Documents(frame).size(), 1u);
    const std::string first = Documents(frame)[0]->JoinedFilePath;
    // The slash is part of the check: without it a neighbouring folder whose name merely begins
    // the same way would pass.
    ASSERT_TRUE(first.starts_with(privateFolder + "/")) << first;
    fs::remove_all(privateFolder);
    closeAll();
    // The streamed m_log.back() is evaluated only when the check fails. At that point at least one
    // message exists, so it is not called on an empty log.
    EXPECT_EQ(messages(), 0) << m_log.back();

    // The answer set by ChooseFiles is still in place, so the same two files are joined again.
    synthesize->trigger();
    QApplication::processEvents();
    auto docs = Documents(frame);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(messages(), 0) << m_log.back();
    EXPECT_TRUE(docs[0]->Synthesized);
    const std::string second = docs[0]->JoinedFilePath;
    EXPECT_TRUE(second.starts_with(privateFolder + "/")) << second;
    ASSERT_TRUE(fs::exists(second));
    // Checks both the per-user folder and the folder that directly holds the joined file.
    for (const std::string& folder : {privateFolder, fs::path(second).parent_path().string()}) {
        struct stat st {};
        // lstat does not follow links, so a symbolic link put in place of the folder would fail
        // the directory test instead of passing for its target.
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700) << folder;
    }
    QFile lock(QString::fromStdString(fs::path(second).parent_path().string() + "/lock"));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    // A flock lock belongs to the open file description, not to the process. This second open of
    // the file therefore conflicts with the program's own lock, and LOCK_NB makes the call fail at
    // once instead of waiting.
    EXPECT_NE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0) << "the folder is not locked";
    lock.close();

    // Its name taken by a folder that holds something: that failure is shown with the path.
    fs::remove(second);
    // A directory with something in it cannot be deleted by a plain remove, so the clean-up on
    // closing has to fail. An empty one might still be removed.
    fs::create_directories(second + "/kept");
    closeAll();
    // The count was 0 until here, so the one message comes from this close.
    ASSERT_EQ(messages(), 1);
    EXPECT_TRUE(m_log.back().starts_with("message ")) << m_log.back();
    EXPECT_TRUE(m_log.back().ends_with("\n\n" + second)) << m_log.back();
    fs::remove_all(second);
    frame->close();
    app->ExitInstance();
}

TEST_F(ComposeSlideWiringTest, ProjectFilesOpenFromTheCommandTheOpenRouteAndTheRecentMenu)
{
    const std::string a = Make("a.mem"), b = Make("b.mem");
    const std::string project = m_dir.filePath("p.hpj").toStdString();
    // The project text is a header line followed by one path per line, with CRLF endings. A tab
    // and a number after a path give that source's offset, so the second source is expected with
    // an Offset of -2 below.
    const std::string text = "[TQUON_PROJECT]\r\n" + a + "\r\n" + b + "\t-2\r\n";
    ASSERT_TRUE(test::WriteFile(project, test::Bytes(text.begin(), text.end())));
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());

    ChooseFiles({"p.hpj"});
    frame->OnCommand(33772);
    QApplication::processEvents();
    auto docs = Documents(frame);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(SourcesOf(docs[0]), (std::vector<std::string>{a, b}));
    EXPECT_EQ(docs[0]->ComposeFiles[1].Offset, -2);
    EXPECT_EQ(app->RecentProjectList().Paths(), std::vector<std::string>{project});
    EXPECT_EQ(app->Settings().ProjectFileLoadFolder, m_dir.path().toStdString());

    // The open route takes a project file as a synthesis; of nine recordings the first eight, after the
    // message.
    std::string nine = "[TQUON_PROJECT]\r\n";
    std::vector<std::string> eight;
    for (int i = 0; i < 9; ++i) {
        const std::string path = Make(("n" + std::to_string(i) + ".mem").c_str());
        nine += path + "\r\n";
        if (i < 8)
            eight.push_back(path);
    }
    const std::string big = m_dir.filePath("nine.hpj").toStdString();
    ASSERT_TRUE(test::WriteFile(big, test::Bytes(nine.begin(), nine.end())));
    // Emptied so that the whole log can be compared with the single message expected next.
    m_log.clear();
    IOpenDocument* opened = app->OpenDocumentFile(big);
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened->GetQuonDoc(), nullptr);
    EXPECT_EQ(SourcesOf(opened->GetQuonDoc()), eight);
    EXPECT_EQ(m_log, std::vector<std::string>{"message It reached the number that was able to be maximum synthesized.\n"
                                              "The following waveform files are not synthesized."});
    // The newest project comes first.
    EXPECT_EQ(app->RecentProjectList().Paths(), (std::vector<std::string>{big, project}));
    // Takes nine.hpj out again, so that p.hpj is first in the list and becomes the menu's first
    // entry.
    app->RecentProjectList().Remove(0);

    // The File menu lists it; a project whose sources are gone leaves the list.
    QMenu* file = frame->TopMenu(QStringLiteral("&File"));
    // The menu is never shown here, so the signal is raised by hand to make the program refresh
    // the recent entries.
    emit file->aboutToShow();
    QAction* first = frame->Action(33773);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(first->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(first->text().endsWith(QStringLiteral("p.hpj")));
    // One missing source is enough: a.mem is still there, yet choosing the project drops it from
    // the list.
    std::filesystem::remove(b);
    frame->OnCommand(33773);
    EXPECT_TRUE(app->RecentProjectList().Paths().empty());
    // The entry is refreshed again before it is checked. The same action is reused for the empty
    // list, now disabled and with its placeholder text.
    emit file->aboutToShow();
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->text(), QStringLiteral("Recent Synthetic Project Files"));
    frame->close();
    app->ExitInstance();
}

TEST_F(ComposeSlideWiringTest, SlideBarContextMenusAndTheOpeningFlag)
{
    Make("a.mem");
    const std::string b = Make("b.mem");
    Make("c.rms");
    MemoryProfile profile;
    auto app = MakeApp(profile);
    std::vector<bool> opening;
    // Installed before InitInstance so that the first opening is recorded too. Opening b.mem at
    // the start gives false, and the later step gives true.
    app->onDocumentOpened = [&opening, &app](const IOpenDocument&) { opening.push_back(app->IsSlideOpening()); };
    ASSERT_EQ(app->InitInstance({b}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());
    // Stands in for the keyboard. The callback reads this variable on each call, so assigning to
    // it later changes which keys seem to be held.
    Qt::KeyboardModifiers keys;
    frame->keyState = [&keys] { return keys; };

    // A step opens its file with the flag set, so the new window stands where the old one stood.
    frame->OnCommand(1578);
    QApplication::processEvents();
    EXPECT_EQ(opening, (std::vector<bool>{false, true}));
    EXPECT_FALSE(app->IsSlideOpening());

    QToolBar* bar = frame->SlideBar();
    auto* menu = frame->findChild<QMenu*>(QStringLiteral("slideBarMenu"));
    auto* sortMenu = frame->findChild<QMenu*>(QStringLiteral("slideSortMenu"));
    ASSERT_TRUE(menu && sortMenu);
    // The event carries the same point twice, in the bar's own coordinates and in global ones. It
    // is sent once without Ctrl and once with it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), bar->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(bar, &click);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(sortMenu->isVisible());
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    // The empty string is the separator, whose action has no text.
    EXPECT_EQ(texts, (QStringList{"No&rmal Mode", "&Fix Mode", "", "&Browse Folder...", "File &Number..."}));
    // Modes only for a joined document.
    EXPECT_FALSE(frame->Action(33806)->isEnabled());
    menu->close();

    keys = Qt::ControlModifier;
    QApplication::sendEvent(bar, &click);
    EXPECT_TRUE(sortMenu->isVisible());
    QMenu* sort = sortMenu->actions().front()->menu();
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sortMenu->actions().front()->text(), "&Sort");
    sort->actions()[2]->trigger();  // "&Type"
    EXPECT_EQ(app->Settings().SlideSortKind, 2);
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(33815)->isChecked());
    EXPECT_FALSE(frame->Action(33814)->isChecked());
    // MEM before RMS: c.rms, the open file, is still the last.
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "3/3");
    sortMenu->close();
    frame->close();
    app->ExitInstance();
}

TEST_F(ComposeSlideWiringTest, ChosenFolderOpensItsFirstRecording)
{
    const std::string a = Make("a.mem");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("other")));
    const std::string x = Make("other/x.mem");
    Make("other/y.rms");
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({a}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());
    std::string title;
    // The picker is pointed at the subfolder and the subfolder itself is selected, so the answer
    // is a folder and not a file. Other dialogs are refused.
    frame->runDialog = [this, &title](QDialog& dialog) {
        auto* picker = dynamic_cast<QFileDialog*>(&dialog);
        if (!picker)
            return false;
        title = picker->windowTitle().toStdString();
        picker->setDirectory(m_dir.filePath(QStringLiteral("other")));
        picker->selectFile(m_dir.filePath(QStringLiteral("other")));
        return true;
    };
    frame->OnCommand(33804);
    QApplication::processEvents();
    EXPECT_EQ(title, "Please select the folder that retrieves a waveform file of the slide function. ");
    const auto docs = Documents(frame);
    // Browsing to a folder adds a window beside a.mem, unlike a step, which replaces the window.
    // The new one is last, and its list holds x.mem and y.rms, hence 1/2.
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[1]->GetPathName(), x);
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "1/2");
    frame->close();
    app->ExitInstance();
}

TEST_F(ComposeSlideWiringTest, ViewsJoinDocumentsAndRemoveSourcesThroughTheApplication)
{
    const std::string a = Make("a.mem"), b = Make("b.mem");
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({a, b}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());
    IFrameHost& host = *app;
    auto docs = Documents(frame);
    ASSERT_EQ(docs.size(), 2u);
    // The first argument's sources come first, giving a and then b. Both single windows are gone
    // afterwards, leaving the joined one.
    ASSERT_TRUE(host.ComposeDocuments(docs[0], docs[1]));
    QApplication::processEvents();
    docs = Documents(frame);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(SourcesOf(docs[0]), (std::vector<std::string>{a, b}));

    // Removing source 1 of two opens source 0 as a plain recording.
    ASSERT_TRUE(host.RemoveComposeFile(docs[0], 1));
    QApplication::processEvents();
    docs = Documents(frame);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_FALSE(docs[0]->Synthesized);
    EXPECT_EQ(docs[0]->GetPathName(), a);
    // A plain recording has no source to take away, so the call refuses and returns false.
    EXPECT_FALSE(host.RemoveComposeFile(docs[0], 0));
    frame->close();
    app->ExitInstance();
}

// Each command of the slide list reached as a user does: the slide bar's buttons clicked, and the items of
// its context menu (Ctrl held: the sort menu) picked after a right-click on the bar.
TEST_F(ComposeSlideWiringTest, EachSlideCommandIsReachedOnTheSlideBar)
{
    Make("a.mem");
    const std::string b = Make("b.mem");
    const std::string c = Make("c.rms");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("other")));
    const std::string x = Make("other/x.mem");
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({b}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());
    Qt::KeyboardModifiers keys;
    frame->keyState = [&keys] { return keys; };
    QToolBar* bar = frame->SlideBar();
    // The states are refreshed first because a click on a disabled button would do nothing. A
    // failed ASSERT leaves just this lambda, so the test itself goes on after it.
    const auto click = [frame, bar](int id) {
        frame->UpdateCommandUI();
        QWidget* button = bar->widgetForAction(frame->Action(id));
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    };
    auto* label = bar->findChild<QLabel*>(QStringLiteral("slideLabel"));
    ASSERT_TRUE(label);
    const auto pick = [label](Qt::KeyboardModifiers held, const QString& item) {
        return test::ContextClick(label, label->rect().center(), held, item).picked;
    };
    const auto checked = [frame](int id) {
        frame->UpdateCommandUI();
        return frame->Action(id)->isChecked();
    };
    // Takes the newest window, not the one Qt calls active, and needs at least one document open
    // because back() on an empty vector is undefined.
    const auto active = [frame] { return Documents(frame).back()->GetPathName(); };
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "2/3");

    click(1578);  // ">>"
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "3/3");
    EXPECT_EQ(active(), c);
    click(1085);  // "<<"
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "2/3");
    EXPECT_EQ(active(), b);
    // The new file comes after b.mem in the list, so once the folder is read again the position
    // stays 2 while the total grows to 4.
    Make("d.mem");
    click(1579);  // "Update"
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "2/4");

    frame->runDialog = [](QDialog& dialog) {
        auto* number = dynamic_cast<CInputNumDlg*>(&dialog);
        if (number)
            number->value = 1;
        return number != nullptr;
    };
    ASSERT_TRUE(pick(Qt::NoModifier, QStringLiteral("File &Number...")));
    QApplication::processEvents();
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "1/4");
    EXPECT_EQ(active(), m_dir.filePath("a.mem").toStdString());

    // Sorted by type: MEM before RMS, so c.rms comes last.
    const struct {
        // The text is the path through the sort menu and the number is the command that must be
        // checked after the pick. "&None" has to stay last, because the check after the loop
        // expects a sort kind of 0.
        const char* item;
        int id;
    } sorts[] = {
        {"&Sort > &Type", 33815}, {"&Sort > D&escending", 33821}, {"&Sort > &Ascending", 33820},
        {"&Sort > Na&me", 33814}, {"&Sort > &Date", 33816},       {"&Sort > &None", 33813},
    };
    // Ctrl is given in two places: to the frame's key state here and to the simulated click below.
    // The two must agree for the sort menu to be the one picked from.
    keys = Qt::ControlModifier;
    for (const auto& s : sorts) {
        SCOPED_TRACE(s.item);
        ASSERT_TRUE(pick(Qt::ControlModifier, QString::fromLatin1(s.item)));
        EXPECT_TRUE(checked(s.id));
    }
    EXPECT_EQ(app->Settings().SlideSortKind, 0);
    // Releases Ctrl again, since the picks that follow are from the ordinary menu.
    keys = {};

    // The modes, for a joined document.
    frame->OnDropFiles({QString::fromStdString(b), QString::fromStdString(c)}, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_TRUE(Documents(frame).back()->Synthesized);
    frame->UpdateCommandUI();
    ASSERT_TRUE(pick(Qt::NoModifier, QStringLiteral("&Fix Mode")));
    EXPECT_TRUE(checked(ID_SLIDE_FIX_MODE));
    ASSERT_TRUE(pick(Qt::NoModifier, QStringLiteral("No&rmal Mode")));
    EXPECT_TRUE(checked(ID_SLIDE_NORMAL_MODE));

    std::string title;
    frame->runDialog = [this, &title](QDialog& dialog) {
        auto* picker = dynamic_cast<QFileDialog*>(&dialog);
        if (!picker)
            return false;
        title = picker->windowTitle().toStdString();
        picker->setDirectory(m_dir.filePath(QStringLiteral("other")));
        picker->selectFile(m_dir.filePath(QStringLiteral("other")));
        return true;
    };
    ASSERT_TRUE(pick(Qt::NoModifier, QStringLiteral("&Browse Folder...")));
    QApplication::processEvents();
    EXPECT_FALSE(title.empty());
    // The chosen folder holds x.mem alone, so it opens as 1/1.
    EXPECT_EQ(active(), x);
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "1/1");
    frame->close();
    app->ExitInstance();
}

}  // namespace
}  // namespace quon

