#include "print/print_job_output.h"

#include "common/end_signal_mask.h"
#include "common/message_sink.h"
#include "common/program_end.h"
#include "common/replace_file.h"
#include "print/print_progress_dlg.h"
#include "resources/string_table.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quon {
namespace {

constexpr char kNoProcText[] = "The system has no /proc, through which the program writes a printout.";

}  // namespace

std::function<bool(const QString&, const QString&, int)>& CPrintJobOutput::Submitter()
{
    static std::function<bool(const QString&, const QString&, int)> submit =
        [](const QString& printer, const QString& file, int copies) {
            QStringList args;
            if (!printer.isEmpty())
                args << QStringLiteral("-d") << printer;
            args << QStringLiteral("-n") << QString::number(std::max(1, copies)) << file;
            const StartingProgramMask mask;
            return QProcess::execute(QStringLiteral("lp"), args) == 0;
        };
    return submit;
}

std::function<std::string()>& CPrintJobOutput::JobFolder()
{
    static std::function<std::string()> folder;
    return folder;
}

CPrintJobOutput::CPrintJobOutput(QPrinter& printer) : m_printer(printer)
{
    m_format = static_cast<int>(printer.outputFormat());
    m_printerName = printer.printerName();
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    if (pdf)
        m_target = printer.outputFileName();
    if (!m_target.isEmpty()) {
        // A link the user chose is written through and stays; a FIFO, a folder or a read-only file is
        // refused before a page is drawn.
        if (!m_file.Open(QFile::encodeName(m_target).toStdString()))
            return;
    } else {
        // A name of its own, claimed as it is picked.
        std::string folder = JobFolder() ? JobFolder()() : std::string();
        if (folder.empty())
            folder = QFile::encodeName(QDir::tempPath()).toStdString();
        constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int tries = 0; tries < 16; ++tries) {
            std::string name = "/.quonprint-";
            for (int i = 0; i < 6; ++i)
                name += kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))];
            m_jobPath = folder + name + ".pdf";
            if (m_file.Open(m_jobPath, CSafeFileWriter::Target::Exclusive) || m_file.Error() != EEXIST)
                break;
        }
    }
    m_engineName = QFile::decodeName(QByteArray::fromStdString(m_file.OpenPipe()));
    if (m_engineName.isEmpty()) {
        // The pipe is named through /proc, which a container or a chroot may lack: that is the reason then,
        // not the error the writer kept.
        if (::access("/proc/self/fd", X_OK) != 0)
            m_reason = "/proc/self/fd: " + std::string(std::strerror(errno)) + "\n" + kNoProcText;
        return;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_engineName);
}

CPrintJobOutput::~CPrintJobOutput()
{
    // The writer removes its own file until it is named.
    if (m_jobNamed)
        ::unlink(m_jobPath.c_str());
    if (m_format == static_cast<int>(QPrinter::NativeFormat)) {
        m_printer.setOutputFileName(QString());
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(m_printerName);
    } else {
        m_printer.setOutputFileName(m_target);
    }
}

std::string CPrintJobOutput::FailureText() const
{
    constexpr int kIdsFailedToSave = 20120;
    constexpr int kIdsPrinterRefused = 28090;
    std::string reason = m_reason;
    if (reason.empty())
        reason = m_file.Error() != 0 ? WriteFailureReason(m_file.Failure()) : WriteFailureReason(m_file.PipeError());
    // A printer job's own file that failed is no printer's refusal: the reason goes with the message.
    if (m_target.isEmpty())
        return reason.empty() ? LoadString(kIdsPrinterRefused) : LoadString(kIdsPrinterRefused) + "\n\n" + reason;
    return WriteFailureText(LoadString(kIdsFailedToSave), m_target.toStdString(), reason);
}

bool CPrintJobOutput::WriteFailed() const { return m_file.PipeError() != 0; }

bool CPrintJobOutput::HandOver()
{
    if (!IsReady() || !m_file.Commit())
        return false;
    if (!m_target.isEmpty())
        return true;
    m_jobNamed = true;
    return Submitter()(m_printerName, QFile::decodeName(QByteArray::fromStdString(m_jobPath)), m_printer.copyCount());
}

int RunPrintLoop(QPrinter& printer, int firstPage, int lastPage, const PrintLoopSteps& steps)
{
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    int last = lastPage;
    if (steps.begin && !steps.begin(painter, last)) {
        painter.end();
        return -1;
    }
    int printed = 0;
    bool failed = false;
    for (int page = firstPage; page <= last; ++page) {
        if (page > firstPage)
            printer.newPage();
        if (steps.onPage)
            steps.onPage(page);
        if (!steps.page(painter, page)) {
            failed = true;
            break;
        }
        ++printed;
    }
    if (steps.end)
        steps.end(painter);
    painter.end();
    return failed ? -1 : printed;
}

bool RunPrintJob(QPrinter& printer, QWidget* parent, int firstPage, int lastPage, PrintLoopSteps steps,
                 IMessageSink* messages, const std::function<void(std::function<bool()>)>& setCancelQuery)
{
    constexpr int kIdsPrintInterrupted = 28017;
    CPrintJobOutput output(printer);
    if (!output.IsReady()) {
        if (messages)
            messages->Show(output.FailureText());
        return false;
    }
    CPrintProgressDlg progress;
    progress.Create(parent);
    if (setCancelQuery)
        setCancelQuery([&progress] { return progress.FetchCancel(); });
    steps.onPage = [&progress](int page) { progress.SetPage(page); };
    const auto drawPage = std::move(steps.page);
    bool writeFailed = false;
    steps.page = [&progress, &drawPage, &steps, &output, &writeFailed, messages](QPainter& painter, int page) {
        // Cancel between two pages stops the job as Cancel within a page does.
        if (progress.FetchCancel()) {
            // The end of the program stops a print as Cancel does, without telling anyone.
            if (messages && !ProgramEnding())
                messages->Show(LoadString(kIdsPrintInterrupted));
            return false;
        }
        // A file that could not take a page written already (a full disk, a pulled card) takes none of the
        // rest: the job stops there, and says why once its window is gone.
        if (output.WriteFailed()) {
            writeFailed = true;
            return false;
        }
        // So does a source lost under the job (its user told), rather than drawing the pages left from it.
        if (steps.intact && !steps.intact())
            return false;
        return drawPage(painter, page);
    };
    const int printed = RunPrintLoop(printer, firstPage, lastPage, steps);
    if (setCancelQuery)
        setCancelQuery({});
    progress.DestroyWindow();
    if (writeFailed) {
        if (messages)
            messages->Show(output.FailureText());
        return false;
    }
    if (printed <= 0)
        return false;
    if (steps.intact && !steps.intact())
        return false;
    if (output.HandOver())
        return true;
    if (messages)
        messages->Show(output.FailureText());
    return false;
}

}  // namespace quon
