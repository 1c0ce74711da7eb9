#pragma once
// Where a print job's pages go until every page succeeded. Qt's PDF and CUPS engines cannot take back what
// was drawn, so a job draws into a temporary PDF file and hands it on only at the end: a PDF job's file is
// the program's usual replace-file writer's, synced and renamed into place with the permissions every
// written file gets; a printer job's file, in the program's own folder (JobFolder), is submitted to the
// printer then. Qt's engine never says that a write failed, so it writes into a pipe whose bytes the
// writer writes to the file and checks (CSafeFileWriter::OpenPipe). A job that failed or was cancelled
// leaves nothing behind, and an existing file of the chosen name stays as it was.
#include "document/safe_file_writer.h"

#include <QString>

#include <functional>
#include <string>

class QPainter;
class QPrinter;
class QWidget;

namespace quon {

class IMessageSink;

class CPrintJobOutput {
public:
    // Redirects `printer` into a temporary file beside the PDF it names (beside the file a link leads to),
    // or for a printer in JobFolder().
    explicit CPrintJobOutput(QPrinter& printer);
    // Restores the printer; removes the temporary file unless it was handed on.
    ~CPrintJobOutput();
    CPrintJobOutput(const CPrintJobOutput&) = delete;
    CPrintJobOutput& operator=(const CPrintJobOutput&) = delete;

    // False when no temporary file could be made.
    bool IsReady() const { return !m_engineName.isEmpty(); }
    // Renames the PDF into place, or submits it to the printer. False when that fails, or when a byte the
    // engine wrote did not reach the file.
    bool HandOver();
    // What to tell the user when IsReady() or HandOver() is false, or a write failed: the PDF could not be
    // saved (its path and the reason), or the printer did not get the job (with the reason when its own
    // file failed). Without /proc, that it is missing.
    std::string FailureText() const;
    // Whether a write of the pages drawn so far failed already; asked between pages.
    bool WriteFailed() const;

    // How a printer job is submitted: the printer's name and the file; the default runs "lp".
    static std::function<bool(const QString& printer, const QString& file, int copies)>& Submitter();
    // The folder a printer job's file is written in: the program's own, which a start after a kill sweeps;
    // the temporary folder when it is unset or answers nothing.
    static std::function<std::string()>& JobFolder();

private:
    QPrinter& m_printer;
    QString m_target;  // the PDF file the user chose; empty for a printer
    CSafeFileWriter m_file;  // the PDF's or the printer job's writer, open while pages are drawn
    std::string m_jobPath;   // the printer job's file
    bool m_jobNamed = false;  // the printer job's file has its name and is removed when done
    QString m_printerName;
    int m_format = 0;
    QString m_engineName;  // the name the engine writes by
    std::string m_reason;  // why no page can be written, where the writer's error does not say it
};

// The pages of one job, in full-page mode: begin (which may set the last page), each page with a new
// sheet between them, end. Zero pages print nothing.
struct PrintLoopSteps {
    std::function<bool(QPainter&, int& lastPage)> begin;
    std::function<bool(QPainter&, int page)> page;
    std::function<void(QPainter&)> end;
    // Told before each page is drawn.
    std::function<void(int page)> onPage;
    // Asked once the pages are drawn: false (having told the user) when what they were drawn from can no
    // longer be trusted, and the job is then discarded.
    std::function<bool()> intact;
};

// Runs the loop into `output`; the number of pages printed, or -1 when a page failed (nothing is handed
// on then).
int RunPrintLoop(QPrinter& printer, int firstPage, int lastPage, const PrintLoopSteps& steps);

// A whole job as the user runs it: the loop into a temporary file behind a "Printing" window with Cancel
// over `parent`, handed on only when every page succeeded. Cancel between two pages stops the job with
// "Print processing has been interrupted.", and a file or printer that fails says why through `messages`;
// a write that failed (a full disk) stops the job before the next page.
// `setCancelQuery` gets the window's cancel query for the drawing of a page to poll, and an empty one at
// the end. True when pages were printed and handed on.
bool RunPrintJob(QPrinter& printer, QWidget* parent, int firstPage, int lastPage, PrintLoopSteps steps,
                 IMessageSink* messages, const std::function<void(std::function<bool()>)>& setCancelQuery = {});

}  // namespace quon
