#include "print/print_job_output.h"

#include "common/message_sink.h"
#include "common/replace_file.h"
#include "print/print_progress_dlg.h"
#include "resources/string_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryFile>

#include <cstdio>

namespace quon {

std::function<bool(const QString&, const QString&, int)>& CPrintJobOutput::Submitter()
{
    static std::function<bool(const QString&, const QString&, int)> submit =
        [](const QString& printer, const QString& file, int copies) {
            QStringList args;
            if (!printer.isEmpty())
                args << QStringLiteral("-d") << printer;
            args << QStringLiteral("-n") << QString::number(std::max(1, copies)) << file;
            return QProcess::execute(QStringLiteral("lp"), args) == 0;
        };
    return submit;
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
        std::string resolved;
        if (ResolveReplaceTarget(QFile::encodeName(m_target).toStdString(), resolved) != 0)
            return;
        m_renameTo = QFile::decodeName(QByteArray::fromStdString(resolved));
    }
    const QString folder = !m_renameTo.isEmpty() ? QFileInfo(m_renameTo).absolutePath() : QDir::tempPath();
    QTemporaryFile file(folder + QStringLiteral("/.quonprint-XXXXXX.pdf"));
    file.setAutoRemove(false);
    if (!file.open())
        return;
    m_temporary = file.fileName();
    file.close();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_temporary);
}

CPrintJobOutput::~CPrintJobOutput()
{
    if (!m_temporary.isEmpty() && !m_handed)
        QFile::remove(m_temporary);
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
    return LoadString(m_target.isEmpty() ? kIdsPrinterRefused : kIdsFailedToSave);
}

bool CPrintJobOutput::HandOver()
{
    if (m_temporary.isEmpty())
        return false;
    if (!m_target.isEmpty()) {
        // rename() replaces an existing file in one step.
        if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_renameTo).constData()) != 0)
            return false;
        m_handed = true;
        return true;
    }
    const bool submitted = Submitter()(m_printerName, m_temporary, m_printer.copyCount());
    return submitted;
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
    steps.page = [&progress, &drawPage, messages](QPainter& painter, int page) {
        // Cancel between two pages stops the job as Cancel within a page does.
        if (progress.FetchCancel()) {
            if (messages)
                messages->Show(LoadString(kIdsPrintInterrupted));
            return false;
        }
        return drawPage(painter, page);
    };
    const int printed = RunPrintLoop(printer, firstPage, lastPage, steps);
    if (setCancelQuery)
        setCancelQuery({});
    progress.DestroyWindow();
    if (printed <= 0)
        return false;
    if (output.HandOver())
        return true;
    if (messages)
        messages->Show(output.FailureText());
    return false;
}

}  // namespace quon
