// A print job into a PDF file the user named: a link is written through, a FIFO or a read-only file refused.
#include "print/print_job_output.h"

#include "common/replace_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/recording_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

}  // namespace
}  // namespace quon
