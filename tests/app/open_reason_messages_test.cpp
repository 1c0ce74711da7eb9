// What a user is told when a recording or a synthesis does not open, through the routes a user takes: the
// program started on the file, and Alt+O with a synthetic project. One message, with the file and the
// real reason; nothing else after it.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "document/quon_doc.h"
#include "frame_fixture.h"
#include "platform/command_ids.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMenu>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quon::test {
namespace {

class OpenReasons : public AppTest {
protected:
    // Joined files go to a temporary folder of the test's own.
    void SetUp() override
    {
        AppTest::SetUp();
        oldTemp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("tmp")));
        qputenv("TMPDIR", dir.filePath(QStringLiteral("tmp")).toUtf8());
    }
    void TearDown() override
    {
        AppTest::TearDown();
        if (oldTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp);
    }
    // A recording that stores the logic units `units` of `unitCount`; its logic bytes tell records apart.
    std::string Recording(const std::string& name, std::vector<int> units, int unitCount)
    {
        Recording6121 spec;
        spec.logicUnits = std::move(units);
        spec.logicUnitCount = unitCount;
        for (int r = 0; r < 20; ++r) {
            spec.records.push_back({static_cast<std::int16_t>(r * 10), static_cast<std::int16_t>(-r)});
            spec.logic.push_back(static_cast<std::uint8_t>(r * 37 + 5));
        }
        const std::string path = Path(name);
        EXPECT_TRUE(WriteFile(path, Make6121(spec).Build()));
        return path;
    }
    std::string Project(const std::string& name, const std::vector<std::string>& sources)
    {
        std::string text = "[TQUON_PROJECT]\r\n";
        for (const std::string& s : sources)
            text += s + "\r\n";
        const std::string path = Path(name);
        EXPECT_TRUE(WriteFile(path, Bytes(text.begin(), text.end())));
        return path;
    }
    std::vector<CQuonDoc*> Documents() const
    {
        std::vector<CQuonDoc*> docs;
        for (QMdiSubWindow* child : frame->GetMdiArea()->subWindowList())
            if (auto* f = dynamic_cast<IDocumentFrame*>(child))
                docs.push_back(f->GetDocument().GetQuonDoc());
        return docs;
    }

    QByteArray oldTemp;
    std::string chosen;  // what the file dialog answers
};

// A recording with three logic units was "not a waveform file" in a synthesis, and the start added
// "Arguments are incorrect."; a joined file gives each source four logic units now. A fifth one cannot be
// joined, and the message says which file and why.
TEST_F(OpenReasons, SynthesisOfThreeLogicUnitsOpensAndAFifthUnitIsNamedAsTheReason)
{
    const std::string three = Recording("three.mem", {0, 1, 2}, 3);
    const std::string one = Recording("one.mem", {0}, 1);
    ASSERT_TRUE(Start({Project("good.hpj", {three, one})}, [this](AppParts& parts) {
        parts.runFileDialog = [this](QFileDialog& dialog) {
            dialog.setDirectory(dir.path());
            dialog.selectFile(QString::fromStdString(chosen));
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
            return dialog.result();
        };
    }));
    EXPECT_EQ(messages.texts, std::vector<std::string>{});
    std::vector<CQuonDoc*> docs = Documents();
    ASSERT_EQ(docs.size(), 1u);
    ASSERT_TRUE(docs[0]->Synthesized);
    EXPECT_EQ(docs[0]->ComposeCount, 2);
    const CWaveHeadInfo& joined = docs[0]->Header(0);
    const std::vector<bool> saved = {true, true, true, false, true, false};
    for (int u = 0; u < static_cast<int>(saved.size()); ++u)
        EXPECT_EQ(joined.IsLogicUnitSaved(u, 1), saved[static_cast<std::size_t>(u)]) << "unit " << u;
    EXPECT_EQ(joined.GetSavedLogicListText(), "1A 1B 1C 2A");
    // Every bit of the three units and of the second file's unit reads as in its own recording.
    std::unique_ptr<CQuonDoc> source = std::make_unique<CQuonDoc>(*app);
    ASSERT_TRUE(source->OnOpenDocument(three));
    for (int u = 0; u < 3; ++u)
        for (int b = 0; b < 4; ++b)
            for (int r = 0; r < 20; ++r)
                ASSERT_EQ(docs[0]->GetLogicBit(0, u, b, r, 0, 0), source->GetLogicBit(0, u, b, r, 0, 0))
                    << "unit " << u << " bit " << b << " record " << r;
    source->OnCloseDocument();

    // Alt+O with a project whose second file stores its fifth logic unit.
    const std::string five = Recording("five.mem", {0, 4}, 5);
    chosen = "bad.hpj";
    Project(chosen, {one, five});
    messages.texts.clear();
    QTest::keyClick(frame, Qt::Key_O, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"Waveform file with logic units beyond the fourth cannot be synthesized.\n\n" + five});
    EXPECT_EQ(Documents().size(), 1u);
}

// The start on that project says so once, without "Arguments are incorrect." after it.
TEST_F(OpenReasons, AStartOnAProjectThatCannotBeJoinedSaysWhyOnce)
{
    const std::string five = Recording("five.mem", {0, 4}, 5);
    const std::string one = Recording("one.mem", {0}, 1);
    ASSERT_TRUE(Start({Project("bad.hpj", {one, five})}));
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"Waveform file with logic units beyond the fourth cannot be synthesized.\n\n" + five});
    EXPECT_TRUE(Documents().empty());
}

// A recording the user may not read gave "Failed to open the file." and then "Arguments are incorrect.",
// without a reason. Files whose open fails with the system's reason: one that denies reading (only for a
// user the system holds to it) and a link that leads round in a circle.
TEST_F(OpenReasons, AStartOnAnUnreadableRecordingNamesItAndTheSystemsReason)
{
    struct Case {
        std::string path;
        int error;
    };
    std::vector<Case> cases;
    if (::geteuid() != 0) {
        const std::string denied = Recording("denied.mem", {0}, 1);
        ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(denied), QFileDevice::WriteOwner));
        cases.push_back({denied, EACCES});
    }
    const std::string loop = Path("loop.mem");
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    cases.push_back({loop, ELOOP});
    std::vector<std::string> paths;
    for (const Case& c : cases)
        paths.push_back(c.path);

    ASSERT_TRUE(Start(paths));
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back("Failed to open the file.\n\n" + c.path + "\n\n" + std::strerror(c.error));
    EXPECT_EQ(messages.texts, expected);
    EXPECT_TRUE(Documents().empty());
}

// Sets the program's current folder for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : m_old(QDir::currentPath()) { EXPECT_TRUE(QDir::setCurrent(folder)); }
    ~CurrentFolder() { QDir::setCurrent(m_old); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString m_old;
};

// A project given on the command line by a relative path went into the recent list relative; chosen from the
// list by a start in another folder it was "not found", without a path. It is listed by its whole path now,
// and one that is gone is named with the reason.
TEST_F(OpenReasons, AProjectGivenByARelativePathIsListedByItsWholePath)
{
    const std::string project = Project("p.hpj", {Recording("a.mem", {0}, 1), Recording("b.mem", {0}, 1)});
    {
        CurrentFolder here(dir.path());
        ASSERT_TRUE(Start({"p.hpj"}));
    }
    EXPECT_EQ(messages.texts, std::vector<std::string>{});
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_EQ(app->RecentProjectList().Paths(), std::vector<std::string>{project});
    // The program ends: its windows are gone before Exit writes the lists.
    frame->GetMdiArea()->closeAllSubWindows();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app->ExitInstance();
    StopApp(app, frame, profile);
    frame = nullptr;

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
    CurrentFolder elsewhere(dir.filePath(QStringLiteral("elsewhere")));
    ASSERT_TRUE(Start({}));
    const auto chooseFirstRecentProject = [this] {
        QMenu* file = frame->TopMenu(QStringLiteral("&File"));
        ASSERT_TRUE(file);
        emit file->aboutToShow();
        QAction* first = frame->Action(ID_PROJECT_MRU_FIRST);
        ASSERT_TRUE(first && first->isEnabled());
        first->trigger();
        QApplication::processEvents();
    };
    chooseFirstRecentProject();
    EXPECT_EQ(messages.texts, std::vector<std::string>{});
    EXPECT_EQ(Documents().size(), 1u);

    ASSERT_TRUE(QFile::remove(QString::fromStdString(project)));
    chooseFirstRecentProject();
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Cannot find the synthetic project file.\n\n" + project +
                                                       "\n\n" + std::strerror(ENOENT)});
    EXPECT_TRUE(app->RecentProjectList().Paths().empty());
}

}  // namespace
}  // namespace quon::test
