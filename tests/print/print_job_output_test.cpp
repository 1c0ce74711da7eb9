// A print job into a PDF file the user named: a link is written through, a FIFO or a read-only file refused.
#include "print/print_job_output.h"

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
        EXPECT_EQ(messages.texts, std::vector<std::string>{"Failed to save."}) << refused.toStdString();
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

}  // namespace
}  // namespace quon
