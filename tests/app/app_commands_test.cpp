// The application's and the documents' commands as the menus reach them, with real recordings open: the
// hidden switches, the recent lists, printer and page set-up, help, the file-name dialogs; other windows on
// a recording, header edits written back, the GPS map and the synthetic project of a joined recording.
#include "app/doc_template.h"
#include "app/file_dlg.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "document/quon_doc.h"
#include "formats/header_rewriter.h"
#include "formats/journal_record.h"
#include "frame_fixture.h"
#include "ports/wave_view_services.h"
#include "support/full_disk.h"
#include "support/recording_builder.h"
#include "support/scoped_switch.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fstream>
#include <functional>
#include <iterator>

namespace quon::test {
namespace {

// A print engine whose detail-print settings window cannot be made.
class PrintEngine final : public IPrtGraph {
public:
    void Initialize() override {}
    void Terminate() override {}
    // Notes the mode before failing, so a test can read from the list which commands got this far
    // and in what order, although each call reports that no window came up.
    bool ShowDetailPrintSettings(int mode) override
    {
        modes.push_back(mode);
        return false;
    }
    std::vector<int> modes;
};

// A time-axis view that records what it is asked to store into the header.
class RecordingWaveView final : public FakeWaveView {
public:
    // The three overrides write a word and leave the header and view state untouched. A test then
    // compares the whole list, which shows both which parts a command asked for and in what order.
    void StoreSaveRangeToHeader(const CWaveHeadInfo&, HeadViewState&) const override { stored.push_back("range"); }
    void StoreViewSettingsToHeader(CWaveHeadInfo&, HeadViewState&) const override { stored.push_back("settings"); }
    void StoreCursorsToHeader(HeadViewState&) const override { stored.push_back("cursors"); }

    // Mutable because the overridden store functions are const and still have to add to it.
    mutable std::vector<std::string> stored;
};

// Starts the whole application on fakes and runs its commands through the main frame's actions.
// The parts that would reach the user or the system are lambdas bound to the fixture's members, so
// a test scripts an answer by setting a member before Run and reads the outcome from another
// member afterwards. Each test gets its own temporary folder, profile and application.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppParts parts = ProgramParts(m_profile, m_messages, m_print);
        // Looks up m_onDialog when the dialog is run, not when the application starts, so a test
        // can change the answer between two commands. With no handler set, the dialog counts as
        // cancelled.
        parts.runFileDialog = [this](QFileDialog& dialog) {
            return m_onDialog ? m_onDialog(dialog) : int(QDialog::Rejected);
        };
        // Keeps the target instead of opening it and reports success, so no browser starts and the
        // tests can check the exact text.
        parts.openExternal = [this](const std::string& target) {
            m_opened.push_back(target);
            return true;
        };
        parts.runPrinterSetup = [this] {
            ++m_printerSetups;
            return true;
        };
        // The values offered are copied before the answer overwrites them, which lets a test check
        // both directions. Without an answer the data stays as it came and false is returned, as
        // for Cancel.
        parts.runPageSetup = [this](PageSetupData& data) {
            m_pageSetupSeen = data;
            if (m_pageSetupAnswer)
                data = *m_pageSetupAnswer;
            return m_pageSetupAnswer.has_value();
        };
        parts.isShiftDown = [this] { return m_shift; };
        parts.readGpsPosition = [this](const CWaveHeadInfo&) { return m_gps; };
        m_frame = StartApp(m_app, std::move(parts), {});
        ASSERT_TRUE(m_frame);
    }

    // GoogleTest calls this even when an assertion in SetUp has failed, so the frame may still be
    // null here.
    void TearDown() override
    {
        m_profile.WriteInt("Main", "ConfirmExit", 0);
        m_shift = false;
        if (m_frame)
            m_frame->GetMdiArea()->closeAllSubWindows();
        // The application goes here and not with the fixture's members: several members that the
        // lambdas use, such as m_opened and m_onDialog, are declared after m_app and would be
        // destroyed before it.
        m_app.reset();
    }

    // Runs the command as its menu item does; false when the item is disabled.
    bool Run(int id)
    {
        // The enabled state is worked out afresh for the window that is active now; the action
        // could otherwise still hold the state of an earlier one. True means only that the command
        // was triggered: a save that fails with a message also returns true.
        m_frame->UpdateCommandUI();
        QAction* action = m_frame->Action(id);
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
    // An id without an action counts as disabled, just as in Run.
    bool Enabled(int id)
    {
        m_frame->UpdateCommandUI();
        QAction* action = m_frame->Action(id);
        return action && action->isEnabled();
    }

    std::string Path(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }
    // Returns the path of the file written. The function text picks the kind of recording, and
    // tests pass "RMS_REC" or "REC" where the default will not do.
    std::string Recording(const std::string& name, const std::string& function = "MEM")
    {
        return WriteSmallRecording(Path(name), function);
    }
    // Opens the recording in its own window, which becomes the active one.
    IOpenDocument* Open(const std::string& path)
    {
        IOpenDocument* doc = m_app->OpenDocumentFile(path);
        // An EXPECT, because GoogleTest's ASSERT macros work only in functions that return void.
        // Callers therefore check the returned pointer themselves before they use it.
        EXPECT_NE(doc, nullptr);
        // The list is in creation order by default, so its last entry is the window just opened.
        if (doc)
            m_frame->GetMdiArea()->setActiveSubWindow(m_frame->GetMdiArea()->subWindowList().back());
        return doc;
    }
    // A time-axis window over `doc` whose active pane view is `view`, made the active window.
    void ShowWaveView(IOpenDocument& doc, RecordingWaveView& view)
    {
        auto* child = new TestChild(FrameWave);
        child->m_view = &view;
        // The property carries an untyped pointer. It is made from an IOpenDocument*, so code that
        // reads it must cast back to exactly that type; casting to a derived class directly could
        // give a wrong address.
        child->setProperty(kDocumentProperty, QVariant::fromValue(static_cast<void*>(&doc)));
        m_frame->GetMdiArea()->addSubWindow(child);
        child->show();
        m_frame->GetMdiArea()->setActiveSubWindow(child);
    }
    // Kinds come in creation order, whichever window is active, and a window that is no
    // IChildFrame is left out. Expected lists in the tests rely on that order.
    std::vector<int> WindowKinds() const
    {
        std::vector<int> kinds;
        for (QMdiSubWindow* w : m_frame->GetMdiArea()->subWindowList())
            if (auto* frame = dynamic_cast<IChildFrame*>(w))
                kinds.push_back(frame->GetFrameKind());
        return kinds;
    }

    // A file dialog answered as the user would: go to the folder, type the name, press Enter.
    static int TypeName(QFileDialog& dialog, const std::string& path)
    {
        dialog.show();
        dialog.setDirectory(QString::fromStdString(GetPathFolder(path)));
        // This is the object name inside Qt's own file dialog. A native dialog has no such child,
        // and the answer is then a Cancel.
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return QDialog::Rejected;
        // Some dialogs open with a suggested name, such as "shot"; the typed name would otherwise
        // be added to it.
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(GetPathFileName(path)));
        QTest::keyClick(edit, Qt::Key_Return);
        return dialog.result();
    }

    // Declared first and so destroyed last: the folder is deleted with its files only after the
    // other members are gone.
    QTemporaryDir m_dir;
    MemoryProfile m_profile;
    ScriptedMessages m_messages;
    PrintEngine m_print;
    // Stands after the profile, the messages and the print engine that it is started with, so
    // those outlive it.
    std::unique_ptr<CQuonApp> m_app;
    CMainFrame* m_frame = nullptr;
    std::function<int(QFileDialog&)> m_onDialog;
    std::vector<std::string> m_opened;
    int m_printerSetups = 0;
    PageSetupData m_pageSetupSeen;
    std::optional<PageSetupData> m_pageSetupAnswer;
    bool m_shift = false;
    GpsPositionTexts m_gps;
};

// ---- Application commands ----

TEST_F(CommandsTest, HiddenSwitchesInvertTheirSettingsAndShowCheckMarks)
{
    AppSettings& s = m_app->Settings();
    // Each row points straight at the setting, so the command's effect is read from the
    // application's own settings and not from the menu alone.
    const struct {
        int id;
        bool* setting;
        bool initial;
    } cases[] = {
        {ID_AUTO_LOAD_SETTING, &s.AutoLoadSetting, true},
        {ID_AUTO_SAVE_SETTING, &s.AutoSaveSetting, true},
        {ID_AUTO_LOAD_CALC_SETTING, &s.AutoLoadCalcSetting, false},
        {ID_RESTORE_GAGE_SETTING, &s.RestoreWaveGageSetting, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(*c.setting, c.initial) << c.id;
        // Two turns show a real toggle: a setting that starts true must be false after the first
        // and true again after the second. A command that only cleared it would pass the first
        // turn and fail the second.
        for (int turn = 1; turn <= 2; ++turn) {
            ASSERT_TRUE(Run(c.id)) << c.id;
            const bool expected = turn == 1 ? !c.initial : c.initial;
            EXPECT_EQ(*c.setting, expected) << c.id;
            // Run refreshes the menu before the trigger, so the check mark needs another refresh
            // to show the new value.
            m_frame->UpdateCommandUI();
            QAction* item = m_frame->Action(c.id);
            EXPECT_TRUE(item->isCheckable()) << c.id;
            EXPECT_EQ(item->isChecked(), expected) << c.id;
        }
    }
}

TEST_F(CommandsTest, ClearingTheRecentListsEmptiesBoth)
{
    // Ten different names go into each list, two more than the eight that the file list keeps.
    for (int i = 0; i < 10; ++i) {
        m_app->RecentFileList().Add("/d/file" + std::to_string(i) + ".MEM");
        m_app->AddRecentProject("/d/project" + std::to_string(i) + ".HPJ");
    }
    ASSERT_EQ(m_app->RecentFileList().Paths().size(), 8u);
    ASSERT_TRUE(Run(ID_CLEAR_MRU_LIST));
    EXPECT_TRUE(m_app->RecentFileList().Paths().empty());
    EXPECT_TRUE(m_app->RecentProjectList().Paths().empty());
    // The profile is checked as well as the lists in memory: after the exit it must hold no first
    // entry for either list, or the names could return at the next start.
    m_app->ExitInstance();
    EXPECT_FALSE(m_profile.HasEntry("Recent File List", "File1"));
    EXPECT_FALSE(m_profile.HasEntry("Recent Project File List", "Project1"));
}

TEST_F(CommandsTest, PageSetupWorksInHundredthsOfAMillimetre)
{
    // Whole millimetres in the settings, so the dialog has to be offered 10 * 100 = 1000 for each
    // side.
    m_app->Settings().Margin = {10, 10, 10, 10};
    m_app->Settings().ColorType = 2;
    // Cancel changes nothing.
    ASSERT_TRUE(Run(ID_PAGE_SETUP));
    EXPECT_EQ(m_pageSetupSeen.marginLeft, 1000);
    EXPECT_EQ(m_pageSetupSeen.marginBottom, 1000);
    EXPECT_EQ(m_pageSetupSeen.colorType, 2);
    EXPECT_EQ(m_app->Settings().Margin, (Rect{10, 10, 10, 10}));

    // Chosen to tell cutting off from rounding: 1555 becomes 15 and 999 becomes 9, where rounding
    // would give 16 and 10. The zero margin and colour type 0 show that zero is taken as a value
    // and not as "unchanged".
    m_pageSetupAnswer = PageSetupData{1555, 999, 2000, 0, 0, true};
    ASSERT_TRUE(Run(ID_PAGE_SETUP));
    EXPECT_EQ(m_app->Settings().Margin, (Rect{15, 9, 20, 0}));
    EXPECT_EQ(m_app->Settings().ColorType, 0);
    EXPECT_TRUE(m_app->Settings().PrintCenter);
}

TEST_F(CommandsTest, PrinterDetailPrintAndHelp)
{
    ASSERT_TRUE(Run(ID_PRINTER_SETUP));
    EXPECT_EQ(m_printerSetups, 1);
    for (int id : {ID_DETAIL_PRINT_SETUP, ID_DETAIL_PRINT_SETUP_WAVE, ID_DETAIL_PRINT_SETUP_XY})
        ASSERT_TRUE(Run(id));
    // Each of the three commands passes its own mode. The print engine refuses them all, which
    // accounts for the first three messages below.
    EXPECT_EQ(m_print.modes, (std::vector<int>{0, 1, 2}));
    // No help file beside the test program.
    ASSERT_TRUE(Run(ID_HELP));
    EXPECT_EQ(m_messages.texts, (std::vector<std::string>{"Failed to create a dialog.", "Failed to create a dialog.",
                                                          "Failed to create a dialog.", "Cannot find the help file."}));
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(CommandsTest, TemplateLoadDialogStoresItsChoices)
{
    const std::string tmpl = Path("settings.hpt");
    // The content does not matter here, since the call under test only asks for a name; the file
    // has to exist so that it can be picked.
    ASSERT_TRUE(WriteFile(tmpl, Bytes(16, 'x')));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("start"));
    // Differs from the folder the template lies in. That separates the two things checked: the
    // dialog starts in the stored folder, and the folder of the chosen file replaces it.
    m_app->Settings().WaveTmplFolder = Path("start");
    QString title;
    m_onDialog = [&](QFileDialog& dialog) {
        auto* templates = dynamic_cast<CTemplateFileDlg*>(&dialog);
        if (!templates)
            return int(QDialog::Rejected);
        // Holds the folder the dialog started in, in spite of its name. It is read before TypeName
        // moves the dialog elsewhere.
        title = templates->directory().absolutePath();
        // Shown before the checks, because a child is visible only in a shown window and its
        // position counts only once the layout has run.
        templates->show();
        // The check box lines up with the file-name label above it.
        auto* label = templates->findChild<QWidget*>(QStringLiteral("fileNameLabel"));
        EXPECT_TRUE(label && label->isVisible());
        if (label) {
            EXPECT_EQ(templates->AutoLoadBox()->mapTo(templates, QPoint()).x(), label->mapTo(templates, QPoint()).x());
            EXPECT_GT(templates->AutoLoadBox()->mapTo(templates, QPoint()).y(), label->mapTo(templates, QPoint()).y());
        }
        EXPECT_EQ(templates->AutoLoadBox()->text().toStdString(), "Auto load this template file.");
        EXPECT_FALSE(templates->AutoLoadBox()->isChecked());
        // On its box: the check box row spans the dialog, its text does not.
        QTest::mouseClick(templates->AutoLoadBox(), Qt::LeftButton, {}, QPoint(6, templates->AutoLoadBox()->height() / 2));
        return TypeName(dialog, tmpl);
    };
    EXPECT_EQ(m_app->AskTemplateLoadFileName({}), tmpl);
    EXPECT_EQ(title.toStdString(), Path("start"));
    // A reference, so the checks after the cancelled dialog read the current settings and not a
    // copy from before it.
    const AppSettings& s = m_app->Settings();
    EXPECT_EQ(s.WaveTmplFolder, m_dir.path().toStdString());
    EXPECT_EQ(s.WaveTmplFilterIndex, 1);
    EXPECT_TRUE(s.AutoLoadWaveTemplateFile);
    EXPECT_EQ(s.WaveTemplateFile, tmpl);

    // Cancel keeps everything.
    m_onDialog = [](QFileDialog&) { return int(QDialog::Rejected); };
    EXPECT_EQ(m_app->AskTemplateLoadFileName({}), "");
    EXPECT_EQ(s.WaveTemplateFile, tmpl);
    EXPECT_TRUE(s.AutoLoadWaveTemplateFile);
}

// The name dialogs of the views and the document: each its filter, extension and overwrite question, and
// each stores its own filter index and folder.
TEST_F(CommandsTest, FileNameServicesKeepTheirOwnFolders)
{
    AppSettings& s = m_app->Settings();
    // The two EMF rows differ in the flag passed to AskEmfFileName: with true, the dialog must not
    // ask before overwriting. They share one filter index and one folder, as the table's pointers
    // show.
    const struct {
        const char* name;
        std::function<std::string(CQuonApp&)> ask;
        const char* filter;
        const char* suffix;
        bool save;
        bool overwriteQuestion;
        int* filterIndex;
        std::string* folder;
    } cases[] = {
        {"shot.emf", [](CQuonApp& a) { return a.AskEmfFileName("shot", false); }, "Enhanced-Format Metafiles(.EMF)", "EMF",
         true, true, &s.MetaSaveFilterIndex, &s.MetaSaveFolder},
        {"shot2.emf", [](CQuonApp& a) { return a.AskEmfFileName("shot", true); }, "Enhanced-Format Metafiles(.EMF)", "EMF",
         true, false, &s.MetaSaveFilterIndex, &s.MetaSaveFolder},
        {"shot.bmp", [](CQuonApp& a) { return a.AskBitmapFileName("shot", false); }, "Windows Bitmap files(.BMP)", "BMP",
         true, true, &s.BitmapSaveFilterIndex, &s.BitmapSaveFolder},
        {"t.hpt", [](CQuonApp& a) { return a.AskTemplateSaveFileName("t"); }, "Template files(.hpt)", "HPT", true, true,
         &s.WaveTmplFilterIndex, &s.WaveTmplFolder},
        {"v.hps", [](CQuonApp& a) { return a.AskWaveSettingFileName(); }, "Waveform Setting files(.hps)", "", false, false,
         &s.WaveSettingFilterIndex, &s.WaveSettingFolder},
    };
    for (const auto& c : cases) {
        // Every case has a folder of its own, and the index and folder are reset below, so a value
        // left by an earlier case that shares the setting cannot make this one pass.
        const QString folder = QString::fromStdString(Path(std::string("in-") + c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const std::string path = (folder + "/" + c.name).toStdString();
        // Only the open dialog gets a file to find. For the save dialogs the name stays free, so
        // no overwrite question comes between Enter and the result.
        if (!c.save) {
            ASSERT_TRUE(WriteFile(path, Bytes(4, 'x')));
        }
        *c.filterIndex = 0;
        *c.folder = Path("");
        m_onDialog = [&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen) << c.name;
            EXPECT_TRUE(dialog.nameFilters().value(0).startsWith(c.filter)) << c.name;
            EXPECT_EQ(dialog.defaultSuffix().toStdString(), c.suffix) << c.name;
            if (c.save) {
                // Qt's option is the negative one: set, it means that no question is asked, hence
                // the inversion.
                EXPECT_EQ(!dialog.testOption(QFileDialog::DontConfirmOverwrite), c.overwriteQuestion) << c.name;
            }
            return TypeName(dialog, path);
        };
        // The typed name comes back unchanged, with its small letters: Qt adds the default suffix
        // only to a name without an extension.
        EXPECT_EQ(c.ask(*m_app), path) << c.name;
        // Filter indexes count from one, so the first filter turns the 0 set above into 1.
        EXPECT_EQ(*c.filterIndex, 1) << c.name;
        EXPECT_EQ(*c.folder, folder.toStdString()) << c.name;
    }
}

TEST_F(CommandsTest, ClosingADocumentsFramesWaitsForTheCurrentCommand)
{
    IOpenDocument* doc = Open(Recording("e.MEM"));
    ASSERT_TRUE(doc);
    // Gives the first document a second window. With the window of the next recording that makes
    // three, two of which have to go.
    ASSERT_TRUE(Run(ID_VIEW_LOGGING));
    ASSERT_TRUE(Open(Recording("f.MEM")));
    ASSERT_EQ(m_frame->GetMdiArea()->subWindowList().size(), 3);
    // Makes sure that the entry found after the call was written by it and not by opening the
    // windows.
    ASSERT_FALSE(m_profile.HasEntry("Wave", "WindowRect"));
    m_app->CloseDocumentFrames(*doc);
    // The time-axis window has stored its placement; the windows close after the command.
    EXPECT_TRUE(m_profile.HasEntry("Wave", "WindowRect"));
    EXPECT_EQ(m_frame->GetMdiArea()->subWindowList().size(), 3);
    // The waiting runs the event loop, which is what lets the postponed closing happen.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_frame->GetMdiArea()->subWindowList().size() == 1; }));
    EXPECT_NE(DocumentOfWindow(m_frame->GetMdiArea()->subWindowList()[0]), nullptr);
    // Only the address of the first document is compared; nothing is read through it once its
    // windows have closed.
    EXPECT_NE(DocumentOfWindow(m_frame->GetMdiArea()->subWindowList()[0]), doc);
}

// ---- Document commands ----

TEST_F(CommandsTest, XyViewIsOnlyForRecordingsWithoutMaxMinPairs)
{
    // The disabled XY command is checked beside three others that stay enabled, so the cause is
    // the kind of recording and not a missing document window.
    IOpenDocument* rms = Open(Recording("rms.MEM", "RMS_REC"));
    ASSERT_TRUE(rms);
    EXPECT_FALSE(Enabled(ID_VIEW_XY));
    EXPECT_TRUE(Enabled(ID_VIEW_WAVE));
    EXPECT_TRUE(Enabled(ID_VIEW_LOGGING));
    EXPECT_TRUE(Enabled(ID_VIEW_FFT));

    IOpenDocument* mem = Open(Recording("mem.MEM"));
    ASSERT_TRUE(mem);
    RecordingWaveView view;
    ShowWaveView(*mem, view);
    ASSERT_TRUE(Run(ID_VIEW_XY));
    // The XY window plots the range of the active time-axis window.
    EXPECT_EQ(view.stored, std::vector<std::string>{"range"});
    // In order of creation: the window of the RMS recording, that of the memory recording, the
    // fake view's window and the new XY window.
    EXPECT_EQ(WindowKinds(), (std::vector<int>{FrameWave, FrameWave, FrameWave, FrameXy}));
    auto* xy = m_frame->GetMdiArea()->subWindowList().back();
    EXPECT_EQ(DocumentOfWindow(xy), mem);
}

TEST_F(CommandsTest, WaveformViewCopiesTheActiveWindowUnlessShiftIsHeld)
{
    IOpenDocument* doc = Open(Recording("a.MEM"));
    ASSERT_TRUE(doc);
    RecordingWaveView view;
    ShowWaveView(*doc, view);
    ASSERT_TRUE(Run(ID_VIEW_WAVE));
    // The new window takes over settings and cursors but not the save range, which only the XY
    // command asks for.
    EXPECT_EQ(view.stored, (std::vector<std::string>{"settings", "cursors"}));

    view.stored.clear();
    // Entry 1 is the fake view's window, after the one Open made. It has to be active again, or an
    // empty list would prove nothing about the Shift key.
    m_frame->GetMdiArea()->setActiveSubWindow(m_frame->GetMdiArea()->subWindowList()[1]);
    m_shift = true;
    ASSERT_TRUE(Run(ID_VIEW_WAVE));
    EXPECT_TRUE(view.stored.empty());
    EXPECT_EQ(WindowKinds(), (std::vector<int>{FrameWave, FrameWave, FrameWave, FrameWave}));
    for (QMdiSubWindow* w : m_frame->GetMdiArea()->subWindowList())
        EXPECT_EQ(DocumentOfWindow(w), doc);

    // Logging and FFT windows on the same recording store nothing.
    m_shift = false;
    ASSERT_TRUE(Run(ID_VIEW_LOGGING));
    ASSERT_TRUE(Run(ID_VIEW_FFT));
    EXPECT_TRUE(view.stored.empty());
    EXPECT_EQ(WindowKinds().back(), FrameFft);
}

TEST_F(CommandsTest, OverwriteOfAReadOnlyRecordingFailsWithThePath)
{
    const std::string path = Recording("ro.MEM");
    IOpenDocument* doc = Open(path);
    ASSERT_TRUE(doc);
    // Made read-only after it was opened, so the command stays enabled and the refusal comes from
    // the save itself.
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_TRUE(Enabled(ID_OVERWRITE));
    EXPECT_FALSE(Enabled(ID_SAVE_PROJECT_FILE));
    // Cancel first: nothing is written.
    m_messages.answers = {MsgAnswer::Cancel};
    ASSERT_TRUE(Run(ID_OVERWRITE));
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], "Overwrite this file?\n\nSave contents\n  Title comment\n  CH comment\n  Scaling setting");
    m_messages.texts.clear();
    ASSERT_TRUE(Run(ID_OVERWRITE));
    // One message, with the path and the system's reason.
    ASSERT_EQ(m_messages.texts.size(), 2u);
    // The reason is taken from strerror, as its wording depends on the system library.
    EXPECT_EQ(m_messages.texts.back(), "Failed to save.\n\n" + path + "\n\n" + std::strerror(EACCES));
}

// A header save refused because the recording changed on disk since it was opened said only "Failed to
// save."; it says why, as every other save failure does, and the file stays as the change left it.
TEST_F(CommandsTest, OverwriteOfARecordingChangedOnDiskSaysItChanged)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
    };
    // The two cases differ in what stays the same: after a rename another file stands under the
    // path, while writing in place keeps the file and changes its content.
    const Case cases[] = {
        {"replaced by a rename",
         [this](const std::string& path) {
             const std::string other = Recording("other.REC", "REC");
             ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         }},
        {"written over in place",
         [](const std::string& path) {
             // Opened for reading and writing together, which keeps the content; writing alone
             // would empty the file first. One byte at offset 812 is replaced, and the stream
             // closes at the end of the lambda, before the save runs.
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(512 + 300);
             f.put('!');
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Recording("changed" + std::to_string(++n) + ".MEM");
        IOpenDocument* doc = Open(path);
        ASSERT_TRUE(doc);
        doc->GetQuonDoc()->Header(0).Title = "NEW";
        c.change(path);
        // Read after the change and before the save, so the comparison at the end shows that the
        // refused save wrote nothing over it.
        std::ifstream in(path, std::ios::binary);
        const std::string before{std::istreambuf_iterator<char>(in), {}};
        m_messages.texts.clear();
        ASSERT_TRUE(Run(ID_OVERWRITE));
        ASSERT_EQ(m_messages.texts.size(), 2u);  // the question, then the refusal
        EXPECT_EQ(m_messages.texts.back(), "Failed to save.\n\n" + path + "\n\nThe file has changed since it was opened.");
        std::ifstream after(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);
    }
}

// A header save of a recording with a second name, while the journal record's lock is held elsewhere: its
// undo journal was found, had the save been cut short, only by the name saved through. The save completes
// and says so.
TEST_F(CommandsTest, OverwriteOfARecordingWithASecondNameSaysWhenItsJournalCouldNotBeRecorded)
{
    const std::string folder = Path("state");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The record lies in the test's own folder, which makes the lock file opened below the one
    // that the save comes up against.
    const test::ScopedSwitch<std::string> record{SetJournalRecordPath, folder + "/header-journals"};
    // Limits how long the save waits for a lock that is let go only after the command has
    // returned.
    const test::ScopedSwitch<int> wait{SetJournalRecordLockWait, 100};
    const int lock = ::open((folder + "/header-journals.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    // Zeroed, so start and length are 0, which with SEEK_SET locks from the first byte to the end
    // however long the file gets. Open file description locks also require l_pid to be 0.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // This lock belongs to the open file description and not to the process, so it also blocks the
    // save, which runs in this same process. An ordinary F_SETLK lock would not conflict with it.
    ASSERT_EQ(::fcntl(lock, F_OFD_SETLK, &whole), 0);
    const std::string path = Recording("linked.MEM");
    // A hard link: both names lead to the same file, whose link count is now 2.
    ASSERT_EQ(::link(path.c_str(), Path("second.MEM").c_str()), 0);
    IOpenDocument* doc = Open(path);
    ASSERT_TRUE(doc);
    doc->GetQuonDoc()->Header(0).Title = "NEW";
    m_messages.texts.clear();
    ASSERT_TRUE(Run(ID_OVERWRITE));
    ::close(lock);
    ASSERT_EQ(m_messages.texts.size(), 2u);  // the question, then the word on the journal
    EXPECT_EQ(m_messages.texts.back(), path + "\n\n" + kJournalNotRecordedText);
}

TEST_F(CommandsTest, JoinedDocumentWritesItsProjectFileInsteadOfOverwriting)
{
    IOpenDocument* doc = Open(Recording("joined.MEM"));
    ASSERT_TRUE(doc);
    CQuonDoc& quon = *doc->GetQuonDoc();
    // The document is made a joined one by hand; the three source paths need not exist, since the
    // project file only lists them.
    quon.Synthesized = 1;
    quon.ComposeFiles[0] = {"/data/one.MEM", 0};
    quon.ComposeFiles[1] = {"/data/two.MEM", 120};
    quon.ComposeFiles[2] = {"/data/three.MEM", -40};
    EXPECT_FALSE(Enabled(ID_OVERWRITE));
    EXPECT_TRUE(Enabled(ID_SAVE_PROJECT_FILE));

    const std::string project = Path("set.HPJ");
    m_onDialog = [&](QFileDialog& dialog) { return TypeName(dialog, project); };
    ASSERT_TRUE(Run(ID_SAVE_PROJECT_FILE));
    std::ifstream in(project, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An offset of 0 is left out together with its tab, while 120 and -40 follow theirs. The file
    // is read in binary so that the CR LF line ends are compared as written.
    EXPECT_EQ(text, "[TQUON_PROJECT]\r\n/data/one.MEM\r\n/data/two.MEM\t120\r\n/data/three.MEM\t-40\r\n");
    EXPECT_EQ(m_app->RecentProjectList().Paths(), std::vector<std::string>{project});
    EXPECT_EQ(m_app->Settings().ProjectFileSaveFolder, m_dir.path().toStdString());
    EXPECT_TRUE(m_messages.texts.empty());
    // Put back before TearDown closes the document's window.
    quon.Synthesized = 0;
}

// A project file the disk had no room for showed the system's text alone ("No space left on device"),
// without saying that it was not saved or where, and its name then stood in the recent projects list.
TEST_F(CommandsTest, AProjectFileTheDiskHasNoRoomForIsNotSavedAndNotListed)
{
    IOpenDocument* doc = Open(Recording("joined.MEM"));
    ASSERT_TRUE(doc);
    CQuonDoc& quon = *doc->GetQuonDoc();
    quon.Synthesized = 1;
    quon.ComposeFiles[0] = {"/data/one.MEM", 0};
    quon.ComposeFiles[1] = {"/data/two.MEM", 120};

    const std::string project = Path("set.HPJ");
    m_onDialog = [&](QFileDialog& dialog) { return TypeName(dialog, project); };
    {
        // The limit holds only inside this block, so the checks below run with normal writing
        // restored.
        const FullDisk full(8);
        ASSERT_TRUE(full.IsSet());
        ASSERT_TRUE(Run(ID_SAVE_PROJECT_FILE));
    }
    // The simulated shortage reaches the save as EFBIG, so that is the reason expected in the
    // message.
    EXPECT_EQ(m_messages.texts, std::vector<std::string>{"Failed to save.\n\n" + project + "\n\n" + std::strerror(EFBIG)});
    // No partly written file may stay behind under the chosen name.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(project)));
    EXPECT_TRUE(m_app->RecentProjectList().Paths().empty());
    quon.Synthesized = 0;
}

TEST_F(CommandsTest, GpsPositionOpensTheMapOnlyWithAValidFix)
{
    ASSERT_TRUE(Open(Recording("gps.MEM")));
    // The fix is compared as text: only "1" opens the map, and "1 " with a space after it, which
    // would still read as the number 1, does not.
    const struct {
        GpsPositionTexts gps;
        bool opens;
    } cases[] = {
        {{"1", "35.123456", "138.5"}, true},
        {{"0", "35.123456", "138.5"}, false},
        {{"", "35.123456", "138.5"}, false},
        {{"1 ", "35.123456", "138.5"}, false},
    };
    for (const auto& c : cases) {
        m_opened.clear();
        m_gps = c.gps;
        // The command stays enabled without a fix and then simply opens nothing; the check after
        // the loop shows that it gives no message either.
        ASSERT_TRUE(Run(ID_SHOW_GPS_POSITION));
        ASSERT_EQ(m_opened.size(), c.opens ? 1u : 0u) << c.gps.fix;
        if (c.opens) {
            // The position is written out again with six decimals, so "138.5" becomes 138.500000.
            // In the label, %7C is the encoded vertical bar.
            EXPECT_NE(m_opened[0].find("/maps/api/staticmap?center=35.123456,138.500000&zoom=17"), std::string::npos);
            EXPECT_NE(m_opened[0].find("label:T%7C35.123456,138.500000"), std::string::npos);
        }
    }
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(CommandsTest, ViewSettingsFileThatCannotBeReadIsReportedWithItsPath)
{
    ASSERT_TRUE(Open(Recording("c.MEM")));
    // An empty file gives the reader nothing to apply.
    const std::string settings = Path("empty.hps");
    ASSERT_TRUE(WriteFile(settings, Bytes{}));
    m_onDialog = [&](QFileDialog& dialog) { return TypeName(dialog, settings); };
    ASSERT_TRUE(Run(ID_LOAD_WAVE_SETTING));
    EXPECT_EQ(m_messages.texts, std::vector<std::string>{"Failed to open the file.\n\n" + settings});
    // The folder is remembered from the choice in the dialog, even though reading the file failed.
    EXPECT_EQ(m_app->Settings().WaveSettingFolder, m_dir.path().toStdString());
}

TEST_F(CommandsTest, LoadedViewSettingsFileSetsTheViewsUpAgain)
{
    IOpenDocument* doc = Open(Recording("d.MEM"));
    ASSERT_TRUE(doc);
    CQuonDoc& quon = *doc->GetQuonDoc();
    const std::string settings = Path("kept.hps");
    // Saved by the same document, so the file is certain to suit the recording it is loaded into.
    ASSERT_TRUE(quon.SaveWaveSettingFile(settings));
    ASSERT_TRUE(QFile::exists(QString::fromStdString(settings)));
    struct ResetLog final : IDocView {
        int GetDocViewKind() const override { return DocViewWave; }
        const void* GetParentFrame() const override { return nullptr; }
        bool IsActivePane() const override { return false; }
        void ResetFromHeader(int first, bool relayout, bool redraw) override
        {
            // Packs the three arguments into one text, a flag giving 0 or 1. The "011" expected
            // below is a reset from 0 with both relayout and redraw set, and a single entry means
            // a single call.
            calls.push_back(std::to_string(first) + std::to_string(relayout) + std::to_string(redraw));
        }
        std::vector<std::string> calls;
    } view;
    quon.AddView(&view);
    m_onDialog = [&](QFileDialog& dialog) { return TypeName(dialog, settings); };
    ASSERT_TRUE(Run(ID_LOAD_WAVE_SETTING));
    // The document was given the address of a local object and outlives the test body, so the view
    // is taken out before it goes.
    quon.RemoveView(&view);
    EXPECT_EQ(view.calls, std::vector<std::string>{"011"});
    EXPECT_TRUE(m_messages.texts.empty());
}

TEST_F(CommandsTest, DocumentCommandsNeedADocumentWindow)
{
    // No recording is open here, so there is no document window to act on. Opening a file needs
    // none and stays enabled.
    for (int id : {ID_VIEW_WAVE, ID_VIEW_XY, ID_OVERWRITE, ID_SAVE_PROJECT_FILE, ID_SHOW_GPS_POSITION})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_OPEN_WAVEFORM_FILE));
}

}  // namespace
}  // namespace quon::test
