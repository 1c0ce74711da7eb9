// A print job into a PDF file the user named: a link is written through, a FIFO or a read-only file refused.
#include "print/print_job_output.h"

#include "common/replace_file.h"
#include "tests/support/full_disk.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/recording_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace quon {
namespace {

using test::RecordingMessages;

bool PrintOnePage(const QString& pdf, RecordingMessages& messages)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PrintLoopSteps steps;
    steps.page = [](QPainter& painter, int) {
        painter.drawLine(0, 0, 100, 100);
        return true;
    };
    return RunPrintJob(printer, nullptr, 1, 1, std::move(steps), &messages, {});
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PrintJobOutput, APdfOntoALinkIsWrittenThroughAndOntoAFifoRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkdir(dir.filePath("other")));
    const QString real = dir.filePath("other/real.pdf");
    const QString link = dir.filePath("link.pdf");
    QFile(real).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(real, link));
    RecordingMessages messages;
    ASSERT_TRUE(PrintOnePage(link, messages));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(Read(real).startsWith("%PDF"));
    EXPECT_EQ(QDir(dir.filePath("other")).entryList(QDir::Files), QStringList{"real.pdf"});
    EXPECT_TRUE(messages.texts.empty());

    const QString fifo = dir.filePath("fifo.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString readOnly = dir.filePath("ro.pdf");
    {
        QFile f(readOnly);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ::chmod(QFile::encodeName(readOnly).constData(), 0444);
    for (const QString& refused : {fifo, readOnly}) {
        if (refused == readOnly && ::geteuid() == 0)
            continue;  // the superuser may write anything
        messages.texts.clear();
        EXPECT_FALSE(PrintOnePage(refused, messages)) << refused.toStdString();
        const std::string reason = refused == fifo ? "Not a regular file" : std::strerror(EACCES);
        EXPECT_EQ(messages.texts, std::vector<std::string>{"Failed to save.\n\n" + refused.toStdString() + "\n\n" + reason});
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (::geteuid() != 0) {
        EXPECT_EQ(Read(readOnly), "keep");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
              (QStringList{"fifo.pdf", "link.pdf", "ro.pdf"}));
}

// A print to PDF killed part-way left its temporary file beside the target for good. While the pages are
// drawn no name but the target's own is in the folder (where the folder holds files without a name); the
// PDF engine writes the file through its /proc name. A folder that refuses such files gets a named one.
TEST(PrintJobOutput, NothingIsNamedBesideThePdfWhileItsPagesAreDrawn)
{
    for (const bool unnamed : {true, false}) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(unnamed ? "unnamed" : "named") + (existing ? ", onto a file" : ", a new name"));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString pdf = dir.filePath("out.pdf");
            if (existing) {
                QFile f(pdf);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("old");
                f.close();
                ASSERT_EQ(::chmod(QFile::encodeName(pdf).constData(), 0640), 0);
            }
            const bool holds = unnamed && test::HoldsUnnamedFiles(dir.path().toStdString());
            AllowUnnamedFiles(unnamed);
            QPrinter printer(QPrinter::ScreenResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            std::vector<std::string> whileDrawn;
            PrintLoopSteps steps;
            steps.page = [&](QPainter& painter, int) {
                painter.drawLine(0, 0, 100, 100);
                whileDrawn = test::EntriesOf(dir.path().toStdString());
                return true;
            };
            RecordingMessages messages;
            const bool printed = RunPrintJob(printer, nullptr, 1, 1, std::move(steps), &messages, {});
            AllowUnnamedFiles(true);
            EXPECT_TRUE(printed);
            EXPECT_TRUE(messages.texts.empty());
            EXPECT_EQ(whileDrawn.size(), (existing ? 1u : 0u) + (holds ? 0u : 1u));
            if (holds) {
                EXPECT_EQ(whileDrawn, existing ? std::vector<std::string>{"out.pdf"} : std::vector<std::string>{});
            }
            EXPECT_TRUE(Read(pdf).startsWith("%PDF"));
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"out.pdf"});
            EXPECT_EQ(printer.outputFileName(), pdf);
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(pdf).constData(), &st), 0);
            if (existing) {
                EXPECT_EQ(st.st_mode & 0777, 0640u);
            }
        }
    }
}

// A printer job's file lay in the temporary folder, where a kill left it for good. It lies in the folder the
// program gives it (its own, which the start after a kill sweeps), is whole when the printer gets it, and
// goes once the printer has it.
TEST(PrintJobOutput, APrinterJobsFileLiesInTheProgramsOwnFolderUntilThePrinterHasIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    CPrintJobOutput::JobFolder() = [folder] { return folder; };
    QString submitted;
    QByteArray head;
    std::vector<std::string> whileSubmitted;
    const auto previous = CPrintJobOutput::Submitter();
    CPrintJobOutput::Submitter() = [&](const QString&, const QString& file, int) {
        submitted = file;
        head = Read(file).left(5);
        whileSubmitted = test::EntriesOf(folder);
        return true;
    };
    // A printer job is one without a PDF file's name.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    PrintLoopSteps steps;
    steps.page = [](QPainter& painter, int) {
        painter.drawLine(0, 0, 100, 100);
        return true;
    };
    RecordingMessages messages;
    const bool printed = RunPrintJob(printer, nullptr, 1, 1, std::move(steps), &messages, {});
    CPrintJobOutput::Submitter() = previous;
    CPrintJobOutput::JobFolder() = {};
    EXPECT_TRUE(printed);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(QFileInfo(submitted).absolutePath(), dir.path());
    EXPECT_EQ(head, "%PDF-");
    EXPECT_EQ(whileSubmitted, std::vector<std::string>{QFileInfo(submitted).fileName().toStdString()});
    EXPECT_EQ(test::EntriesOf(folder), std::vector<std::string>{});
}

// Where a print's pages go in the two kinds of job: a PDF file the user named, or a printer, whose job file
// lies in the program's folder until "lp" (a stand-in here) takes it.
class PrintTarget : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("out.pdf");
        const std::string folder = dir.path().toStdString();
        CPrintJobOutput::JobFolder() = [folder] { return folder; };
        submitter = CPrintJobOutput::Submitter();
        CPrintJobOutput::Submitter() = [this](const QString&, const QString&, int) {
            ++submitted;
            return true;
        };
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Pdf() ? pdf : QString());
    }
    void TearDown() override
    {
        CPrintJobOutput::Submitter() = submitter;
        CPrintJobOutput::JobFolder() = {};
    }
    static bool Pdf() { return GetParam(); }
    // What the user is told when the pages could not be written, for the reason given.
    std::string Failure(const std::string& reason) const
    {
        return Pdf() ? "Failed to save.\n\n" + pdf.toStdString() + "\n\n" + reason
                     : "Failed to send the printout to the printer.\n\n" + reason;
    }

    QTemporaryDir dir;
    QString pdf;
    QPrinter printer{QPrinter::ScreenResolution};
    int submitted = 0;
    std::function<bool(const QString&, const QString&, int)> submitter;
};

// A long print onto a full disk (or a pulled card) drew every page after the first failed write and only
// then said so: minutes for a long recording. The job stops within the few pages the pipe still held when
// a write failed, says so as before, and leaves nothing behind.
TEST_P(PrintTarget, AFullDiskStopsThePrintAtTheFirstFailedWrite)
{
    constexpr int kPages = 1000;
    int drawn = 0;
    PrintLoopSteps steps;
    // Lines no two pages share, so that a page's stream does not shrink to nothing.
    steps.page = [&drawn](QPainter& painter, int page) {
        ++drawn;
        std::uint32_t seed = static_cast<std::uint32_t>(page) * 2654435761u;
        for (int i = 0; i < 100; ++i) {
            seed = seed * 1664525u + 1013904223u;
            painter.drawLine(static_cast<int>(seed % 500), static_cast<int>((seed >> 9) % 700),
                             static_cast<int>((seed >> 3) % 500), static_cast<int>((seed >> 17) % 700));
        }
        return true;
    };
    RecordingMessages messages;
    bool printed = true;
    {
        const test::FullDisk full(16 * 1024);
        ASSERT_TRUE(full.IsSet());
        printed = RunPrintJob(printer, nullptr, 1, kPages, std::move(steps), &messages, {});
    }
    EXPECT_FALSE(printed);
    EXPECT_EQ(messages.texts, std::vector<std::string>{Failure(std::strerror(EFBIG))});
    EXPECT_GE(drawn, 2);
    // The pages the pipe and the engine still held when the write failed, and no more.
    EXPECT_LT(drawn, 100);
    EXPECT_EQ(submitted, 0);
    EXPECT_EQ(test::EntriesOf(dir.path().toStdString()), std::vector<std::string>{});
}

// Without /proc (a container or a chroot without it) no print can be written, and a printer job said that
// the printer refused it; a PDF named an error of no file the user knows. Both say that /proc is missing.
// The program runs in a mount namespace of its own, with an empty file system over /proc.
TEST_P(PrintTarget, WithoutProcThePrintSaysSo)
{
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(result[0]);
        std::string out;
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
            out = std::string("skip:") + std::strerror(errno);
        } else {
            PrintLoopSteps steps;
            steps.page = [](QPainter&, int) { return true; };
            RecordingMessages messages;
            out = RunPrintJob(printer, nullptr, 1, 1, std::move(steps), &messages, {}) ? "printed" : "";
            for (const std::string& text : messages.texts)
                out += "text:" + text;
        }
        const ssize_t written = ::write(result[1], out.data(), out.size());
        ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(result[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t got; (got = ::read(result[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        ASSERT_GT(got, 0);
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(result[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (out.rfind("skip:", 0) == 0)
        GTEST_SKIP() << "no mount namespace with an empty /proc can be had here: " << out.substr(5);
    EXPECT_EQ(out, "text:" + Failure("/proc/self/fd: " + std::string(std::strerror(ENOENT)) +
                                     "\nThe system has no /proc, through which the program writes a printout."));
    EXPECT_EQ(submitted, 0);
    EXPECT_EQ(test::EntriesOf(dir.path().toStdString()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Targets, PrintTarget, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Pdf" : "Printer"); });

}  // namespace
}  // namespace quon
