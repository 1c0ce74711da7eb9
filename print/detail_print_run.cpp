#include "print/detail_print_run.h"

#include "common/message_sink.h"
#include "document/quon_doc.h"
#include "print/core/print_job_rules.h"
#include "print/core/print_view_source.h"
#include "print/print_job_output.h"
#include "print/print_preview_wnd.h"
#include "resources/string_table.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace quon {
namespace {

constexpr int kIdsPrintCut = 28091;

}  // namespace

CDetailPrintRun::CDetailPrintRun(const DetailPrintSource& source) : m_source(source)
{
    const CQuonDoc* doc = source.view ? source.view->GetDocument() : nullptr;
    if (!doc)
        return;
    m_header = &doc->Header(0);
    if (doc->GetSampleData(0))
        m_samples = {doc->GetSampleData(0), doc->GetSampleDataSize(0)};
}

bool CDetailPrintRun::RecordingIntact() const
{
    const CQuonDoc* doc = m_source.view ? m_source.view->GetDocument() : nullptr;
    return !doc || doc->RecordingIntact();
}

void CDetailPrintRun::ReportError() const
{
    const std::string text = m_source.job->GetErrorMessage();
    if (!text.empty() && m_source.messages)
        m_source.messages->Show(text);
}

bool CDetailPrintRun::Prepare(QPrinter& printer, DetailPrintInfo& info, bool preview)
{
    if (!IsReady())
        return false;
    IDetailPrintJob& job = *m_source.job;
    info.printer = &printer;
    info.view = m_source.view;
    info.envelope = m_source.envelope;
    info.orientationSet = false;
    info.preview = preview;
    info.minPage = 1;
    info.maxPage = job.IsSinglePage(info) ? 1 : kLastDialogPage;
    if (!job.IsSaveToMetaFile())
        return true;
    // Saving the pages as metafiles replaces the print job. The printer serves only as the metafiles'
    // reference: a painter begun on it would start a job and put out an empty sheet.
    // One message at the end: why the export stopped, if it did, and which pages took other names.
    std::string text = job.SaveMetaFiles(nullptr, info, *m_header, m_samples, m_source.kind) ? std::string()
                                                                                              : job.GetErrorMessage();
    if (const std::string note = job.GetMetaFilesNote(); !note.empty())
        text += (text.empty() ? "" : "\n\n") + note;
    if (!text.empty() && m_source.messages)
        m_source.messages->Show(text);
    return false;
}

bool CDetailPrintRun::Begin(QPainter* painter, DetailPrintInfo& info)
{
    if (!IsReady())
        return false;
    if (m_source.job->BeginPrinting(painter, info, *m_header, m_source.kind))
        return true;
    ReportError();
    return false;
}

void CDetailPrintRun::PrepareDC(QPainter* painter, DetailPrintInfo& info)
{
    if (m_source.job)
        m_source.job->PrepareDC(painter, info);
}

bool CDetailPrintRun::PrintPage(QPainter* painter, DetailPrintInfo& info)
{
    if (!m_source.job)
        return false;
    info.envelope = m_source.envelope;
    if (m_source.job->PrintGraph(painter, info, m_samples, nullptr))
        return true;
    ReportError();
    return false;
}

void CDetailPrintRun::End(QPainter* painter, DetailPrintInfo& info)
{
    if (m_source.job)
        m_source.job->EndPrinting(painter, info);
}

void CDetailPrintRun::EndPreview()
{
    if (m_source.job)
        m_source.job->RefreshDetailPrintSettings();
}

bool CDetailPrintRun::RunPrintCommand(QPrinter& printer, const DetailPrintDialogArgs& args, QWidget* parent)
{
    if (!IsReady() || !m_source.job->DoPrintDialog(printer, args, parent))
        return false;
    return PrintPages(printer, parent);
}

bool CDetailPrintRun::PrintPages(QPrinter& printer, QWidget* parent)
{
    DetailPrintInfo info;
    if (!Prepare(printer, info, false))
        return false;
    // The printer takes its orientation before its first page begins.
    info.currentPage = info.minPage;
    PrepareDC(nullptr, info);
    IDetailPrintJob& job = *m_source.job;
    // The pages the dialog asked for, within those the job has. "All" stops at the dialog's last page number:
    // a job the engine counts longer says so before its first page, and Cancel there prints nothing.
    int first = info.minPage;
    int lastAsked = kLastDialogPage;
    const bool all = printer.printRange() != QPrinter::PageRange || printer.fromPage() <= 0;
    if (!all) {
        first = std::max(first, printer.fromPage());
        lastAsked = printer.toPage() > 0 ? printer.toPage() : lastAsked;
    }
    PrintLoopSteps steps;
    steps.begin = [this, &info, lastAsked, all](QPainter& painter, int& last) {
        if (!Begin(&painter, info))
            return false;
        last = std::min(info.maxPage, lastAsked);
        if (all && info.maxPage > lastAsked && m_source.messages &&
            m_source.messages->Show(FormatString(kIdsPrintCut, info.maxPage, lastAsked), MsgIcon::Warning,
                                    MsgButtons::OkCancel) != MsgAnswer::Ok) {
            End(&painter, info);
            return false;
        }
        return info.maxPage >= info.minPage;
    };
    steps.page = [this, &info](QPainter& painter, int page) {
        info.currentPage = page;
        PrepareDC(&painter, info);
        return PrintPage(&painter, info);
    };
    steps.end = [this, &info](QPainter& painter) { End(&painter, info); };
    steps.intact = [this] { return RecordingIntact(); };
    return RunPrintJob(printer, parent, first, info.maxPage, std::move(steps), m_source.messages,
                       [&job](std::function<bool()> cancelled) { job.SetCancelQuery(std::move(cancelled)); });
}

bool CDetailPrintRun::Preview(QPrinter& printer, QWidget* parent, const std::function<void(CPrintPreviewWnd&)>& onWindow)
{
    DetailPrintInfo info;
    if (!Prepare(printer, info, true))
        return false;
    info.currentPage = info.minPage;
    PrepareDC(nullptr, info);
    if (!Begin(nullptr, info)) {
        End(nullptr, info);
        return false;
    }
    // Each page is drawn when it is shown, into an image of the printer's page at a screen resolution,
    // measured on the printer so that it shows what the printer will print.
    // A recording changed or lost under the program since the preview opened (found by its file before the
    // page, or by a read while it was drawn) leaves the page a blank sheet, as its windows show no traces,
    // and the user is told once the preview closes.
    const auto render = [this, &info, &printer](QImage& image, int page) {
        if (!RecordingIntact()) {
            image = CPrintPreviewWnd::BlankPage(printer);
            return true;
        }
        QPainter painter;
        BeginPreviewPage(image, painter, printer);
        info.currentPage = page;
        info.preview = true;
        PrepareDC(&painter, info);
        const bool drawn = PrintPage(&painter, info);
        painter.end();
        if (!RecordingIntact()) {
            image = CPrintPreviewWnd::BlankPage(printer);
            return true;
        }
        return drawn;
    };
    bool print = false;
    if (info.maxPage >= 1) {
        CPrintPreviewWnd window(info.maxPage, render, parent);
        if (onWindow)
            onWindow(window);
        window.exec();
        print = window.PrintRequested();
    }
    End(nullptr, info);
    return print && RecordingIntact();
}

}  // namespace quon
