// Detail Print > "Meta files..." into a folder where another user's links lie under some page names. The
// pages beside live links went under other names without a word, and at a link that leads nowhere the
// export stopped with "Operation not permitted", the pages after it not written. A link, live or leading
// nowhere, takes its page's name as a file does, and the end of the export says which pages went under other
// names; a link put under a page's name after it was chosen is refused, naming the link and its owner.
#include "common/replace_file.h"
#include "print/print_progress_dlg.h"
#include "print/prt_graph.h"
#include "print_job_watch.h"
#include "support/app_fixture.h"
#include "support/recording_builder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace quon::test {
namespace {

class MetafilesBesideLinks : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's can be made only by root";
        // The logic bits shown, whose traces read enough on a page for its drawing to let events through.
        Recording6121 spec = RampsOverSeveralPages();
        spec.logicDisplay = std::string(24, '1');
        spec.logicDisplayCode = 1;
        const std::string recording = Path("R0001.MEM");
        ASSERT_TRUE(WriteFile(recording, Make6121(spec).Build()));
        ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
        ASSERT_TRUE(Start({}, [this](AppParts& parts) {
            parts.runFileDialog = [this](QFileDialog& dialog) {
                dialog.setDirectory(dir.filePath("out"));
                dialog.selectFile(QStringLiteral("wave.emf"));
                return int(QDialog::Accepted);
            };
        }));
        frame->show();
        app->Settings().FrameType = FrameWave;
        ASSERT_TRUE(app->OpenDocumentFile(recording));
        QCoreApplication::processEvents();
        PrintAllIntoPdf(printEngine, dir.filePath("out.pdf"));
    }

    std::string Out(const std::string& name) const { return Path("out/" + name); }

    // A link of user 4242 under `name` in the export's folder, leading to `target`.
    void PlantLink(const std::string& name, const std::string& target) const
    {
        ASSERT_EQ(::symlink(target.c_str(), Out(name).c_str()), 0);
        ASSERT_EQ(::lchown(Out(name).c_str(), 4242, 4243), 0);
    }

    // The export's folder as names, sorted.
    QStringList Written() const
    {
        return QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                                   QDir::Name);
    }

    static bool IsLink(const std::string& path)
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
};

TEST_F(MetafilesBesideLinks, PagesUnderLinksTakeOtherNamesAndTheEndSaysWhich)
{
    const std::string theirs = Path("theirs.emf");
    ASSERT_TRUE(WriteFile(theirs, Bytes{'t', 'h', 'e', 'i', 'r', 's'}));
    ASSERT_EQ(::chown(theirs.c_str(), 4242, 4243), 0);
    PlantLink("wave(2).emf", theirs);
    PlantLink("wave(3).emf", Path("nowhere.emf"));
    ASSERT_FALSE(HasFatalFailure());

    SaveDetailMetaFiles(frame);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(messages.texts, std::vector<std::string>{"A file or a link lay under the names of these pages; they were "
                                                       "saved under other names:\n\nwave(2).emf as wave(2)_1.emf\n"
                                                       "wave(3).emf as wave(3)_1.emf"});
    // Every page is written, the links and what they lead to as they were.
    const QStringList written = Written();
    ASSERT_GE(written.size(), 5) << written.join(' ').toStdString();
    for (int page = 1; page <= written.size() - 2; ++page) {
        const std::string own = "wave(" + std::to_string(page) + ").emf";
        const std::string name = page == 2 || page == 3 ? "wave(" + std::to_string(page) + ")_1.emf" : own;
        EXPECT_TRUE(written.contains(QString::fromStdString(name))) << name << " in " << written.join(' ').toStdString();
    }
    EXPECT_TRUE(IsLink(Out("wave(2).emf")));
    EXPECT_TRUE(IsLink(Out("wave(3).emf")));
    QFile file(QString::fromStdString(theirs));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("theirs"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("nowhere.emf"))));
}

// A link put under page 3's name once the export chose it, while the page is drawn: the write refuses it and
// says whose it is; the pages before it stay.
TEST_F(MetafilesBesideLinks, ALinkUnderAChosenNameIsRefusedNamingItsOwner)
{
    const std::string link = Out("wave(3).emf");
    // Page 3's progress text comes once before its name is chosen and again while the page is drawn.
    int seenOnPage3 = 0;
    bool planted = false;
    QObject probes;
    std::function<void()> probe = [&] {
        QMetaObject::invokeMethod(
            &probes,
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* progress = qobject_cast<CEmfProgressDlg*>(w);
                        progress && progress->isVisible() && progress->Text().endsWith(QStringLiteral(" 3")) &&
                        ++seenOnPage3 == 2) {
                        planted = ::symlink(Path("nowhere.emf").c_str(), link.c_str()) == 0 &&
                                  ::lchown(link.c_str(), 4242, 4243) == 0;
                    }
                if (!planted)
                    probe();
            },
            Qt::QueuedConnection);
    };
    probe();

    SaveDetailMetaFiles(frame);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(planted) << "page 3 was not seen while it was drawn";

    // "The name is a symbolic link of another user's (uid 4242), neither followed nor replaced: <link>"
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Failed to save.\n\n" + link + "\n\n" +
                                                       WriteFailureReason(WriteError::OthersLink(link, 4242))});
    EXPECT_EQ(Written(), (QStringList{"wave(1).emf", "wave(2).emf", "wave(3).emf"}));
    EXPECT_TRUE(IsLink(link));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("nowhere.emf"))));
}

}  // namespace
}  // namespace quon::test
