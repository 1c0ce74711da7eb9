/*
 * Runs CQuonApp from start to exit with fakes in place of its main window, document templates,
 * messages and print engine. The fakes handed to the app append text lines to one shared log, so a
 * test can compare what happened and in which order. A test fills a profile, builds the app on it
 * and calls InitInstance, which takes the stored values in. ExitInstance writes settings back, so
 * tests of stored results call it before they read the profile.
 */
#include "app/quon_app.h"

#include "app_fakes.h"
#include "platform/settings_profile.h"
#include "support/recording_builder.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace quon {
namespace {

using test::Log;

class QuonAppTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Returns a path in the temporary folder, with a recording written there only if create is
    // true; with false the path stands for a missing file.
    std::string File(const std::string& name, bool create)
    {
        const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
        if (create)
            test::WriteFile(path, test::Make6121({}).Build());
        return path;
    }

    // The app keeps a pointer to the profile, so a test declares the profile first and the app is
    // destroyed before it.
    std::unique_ptr<CQuonApp> MakeApp(Profile& profile, bool mainFrameLoads = true)
    {
        AppParts parts;
        parts.profile = &profile;
        parts.messages = &m_messages;
        parts.printEngine = &m_print;
        // mainFrameLoads is captured by value because the factory can run after MakeApp has
        // returned.
        parts.createMainFrame = [this, mainFrameLoads](CQuonApp&) {
            return std::make_unique<test::FakeMainFrame>(m_log, mainFrameLoads);
        };
        parts.createTemplates = [this](CQuonApp&) { return test::MakeFakeTemplates(m_log); };
        parts.checkFile = [](const std::string& path) { return FileExists(path) ? 1 : 0; };
        return std::make_unique<CQuonApp>(std::move(parts));
    }

    QTemporaryDir m_dir;
    // Must stay above the two fakes below: members are initialised in order of declaration, and
    // both take the log.
    Log m_log;
    test::FakeMessages m_messages{m_log};
    test::FakePrtGraph m_print{m_log};
};

TEST_F(QuonAppTest, ArgumentsOpenInOrderBeforeTheWindowShows)
{
    MemoryProfile profile;
    const std::string a = File("a.MEM", true), b = File("missing.MEM", false), c = File("c.MEM", true);
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({a, b, c}), CQuonApp::StartResult::Started);
    // The missing second file costs one message and does not stop the third from opening. All
    // opens come before ShowWindow.
    const Log expected = {
        "main LoadFrame",
        "open 0 " + a,
        "open 0 " + b,
        "message Arguments are incorrect.",
        "open 0 " + c,
        "main ShowWindow 1",
        "main RestoreToolDlgs",
        "print Initialize",
    };
    EXPECT_EQ(m_log, expected);
    EXPECT_TRUE(app->IsInitialized());
    // Opened files head the recent list, newest first.
    EXPECT_EQ(app->RecentFileList().Paths(), (std::vector<std::string>{c, a}));
}

TEST_F(QuonAppTest, NoArgumentOpensNothing)
{
    MemoryProfile profile;
    profile.WriteInt("Main", "CmdShow", 3);
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({}), CQuonApp::StartResult::Started);
    EXPECT_EQ(m_log, (Log{"main LoadFrame", "main ShowWindow 3", "main RestoreToolDlgs", "print Initialize"}));
}

TEST_F(QuonAppTest, ShutDownWritesTheSettingsAndStopsThePrintEngineOnce)
{
    MemoryProfile profile;
    profile.WriteInt("Main", "CmdShow", 3);
    profile.WriteInt("Main", "HackMode", 1);
    const std::string a = File("a.MEM", true);
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({a}), CQuonApp::StartResult::Started);
    app->Settings().CsvSaveThinOut = 10;
    // Empties the section after the start has read it, so whatever stands in Main afterwards was
    // written by ExitInstance.
    profile.RemoveSection("Main");
    app->ExitInstance();
    // A second exit must not terminate the print engine again; the count below stays 1.
    app->ExitInstance();
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "print Terminate"), 1);
    EXPECT_EQ(m_log.back(), "print Terminate");
    EXPECT_EQ(profile.GetInt("Save", "CsvSaveThinOut", 0), 10);
    // The fallback 0 differs from the expected -1, so a missing entry would fail here too.
    EXPECT_EQ(profile.GetInt("Main", "FrameType", 0), -1);
    EXPECT_FALSE(profile.HasEntry("Main", "CmdShow"));
    EXPECT_FALSE(profile.HasEntry("Main", "HackMode"));
    EXPECT_EQ(profile.GetString("Recent File List", "File1", ""), a);
}

TEST_F(QuonAppTest, FailedMainFrameEndsTheStartAndWritesNothing)
{
    MemoryProfile profile;
    const std::string a = File("a.MEM", true);
    auto app = MakeApp(profile, false);
    EXPECT_EQ(app->InitInstance({a}), CQuonApp::StartResult::Failed);
    // Exit after a failed start must leave the profile untouched and log no print Terminate, since
    // print Initialize was never reached.
    app->ExitInstance();
    EXPECT_EQ(m_log, (Log{"main LoadFrame", "message Failed to create a main frame."}));
    EXPECT_FALSE(profile.HasEntry("Main", "FrameType"));
    EXPECT_FALSE(profile.HasEntry("Save", "CsvSaveThinOut"));
    EXPECT_FALSE(profile.HasEntry("Recent File List", "File1"));
}

TEST_F(QuonAppTest, ClosedFramesChooseTheKindOfTheNextWindow)
{
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({}), CQuonApp::StartResult::Started);
    test::FakeXyFrame xy(*app);
    test::FakeFftFrame fft;
    xy.Close();
    // The FFT frame closes last, yet the kind left by the XY frame stays: the next file opens as
    // 2, and 2 is stored at exit.
    fft.Close();
    const std::string a = File("a.MEM", true);
    ASSERT_TRUE(app->OpenDocumentFile(a));
    EXPECT_EQ(m_log.back(), "open 2 " + a);
    app->ExitInstance();
    EXPECT_EQ(profile.GetInt("Main", "FrameType", -1), 2);
}

TEST_F(QuonAppTest, HandedOverRequestsRaiseAndPassTheirFileToTheMainWindow)
{
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({}), CQuonApp::StartResult::Started);
    // Drops the lines of the start, so the comparison covers the three requests alone.
    m_log.clear();
    const std::string a = File("a.MEM", true), missing = File("gone.MEM", false);
    app->OnInstanceRequest({});
    // A missing file is still passed on to the main window; only the empty request stops at
    // raising it.
    app->OnInstanceRequest({missing});
    app->OnInstanceRequest({a});
    EXPECT_EQ(m_log, (Log{"main BringToFront", "main BringToFront", "main OnCopyData 1 " + missing,
                          "main BringToFront", "main OnCopyData 1 " + a}));
}

TEST_F(QuonAppTest, CsvSeparatorFollowsTheSaveFormat)
{
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({}), CQuonApp::StartResult::Started);
    // Asked of the app instead of written as a fixed character, so formats 0 and 3 are checked
    // against whatever separator it reports.
    const char list = app->GetListSeparator();
    const struct {
        int format;
        char expected;
    } cases[] = {{0, list}, {1, ' '}, {2, '\t'}, {3, list}};
    for (const auto& c : cases) {
        app->Settings().CsvSaveFormat = c.format;
        EXPECT_EQ(app->GetCsvSeparator(), c.expected) << c.format;
    }
    // Ends the first app before the loop builds others, so no two exist at once.
    app.reset();

    // The stored format gives the separator of the conversions from the start on.
    for (const auto& c : cases) {
        MemoryProfile stored;
        stored.WriteInt("Save", "CsvSaveFormat", c.format);
        auto started = MakeApp(stored);
        ASSERT_EQ(started->InitInstance({}), CQuonApp::StartResult::Started);
        EXPECT_EQ(started->GetCsvSeparator(), c.expected) << c.format;
    }
}

TEST_F(QuonAppTest, HeaderLoadsTakeTheStoredHackMode)
{
    // Both values are tried because an app that ignored the entry and gave a constant answer would
    // fail one of the rounds.
    for (const int stored : {0, 1}) {
        MemoryProfile profile;
        profile.WriteInt("Main", "HackMode", stored);
        auto app = MakeApp(profile);
        ASSERT_EQ(app->InitInstance({}), CQuonApp::StartResult::Started);
        EXPECT_EQ(app->HackMode(), stored != 0);
    }
}

// Through the real settings file, kept in a temporary folder instead of the user's profile.
TEST_F(QuonAppTest, SettingsSurviveARestart)
{
    // Must come before the first profile is made: setPath does not affect QSettings objects that
    // already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    {
        SettingsProfile profile("Quonview for 6121 English");
        auto app = MakeApp(profile);
        ASSERT_EQ(app->InitInstance({}), CQuonApp::StartResult::Started);
        app->Settings().WaveSettingFilterIndex = 3;
        app->Settings().CustomColor[4] = Rgb(10, 20, 30);
        app->Settings().Margin = {1, 2, 3, 4};
        app->ExitInstance();
        // Follows ExitInstance, which puts the settings into the profile; syncing earlier would
        // miss them.
        profile.Sync();
    }
    // A new profile under the same name, so the values below come from storage and not from the
    // first app's memory.
    SettingsProfile profile("Quonview for 6121 English");
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({}), CQuonApp::StartResult::Started);
    EXPECT_EQ(app->Settings().WaveSettingFilterIndex, 3);
    EXPECT_EQ(app->Settings().CustomColor[4], Rgb(10, 20, 30));
    // The neighbour of the changed colour was never set and reads back white, which shows that
    // only entry 4 changed.
    EXPECT_EQ(app->Settings().CustomColor[5], Rgb(255, 255, 255));
    EXPECT_EQ(app->Settings().Margin, (Rect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace quon
