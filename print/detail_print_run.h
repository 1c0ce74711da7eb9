#pragma once
// One detail print of a time-axis or XY window through the print engine's job: the framework's steps
// (prepare, begin, each page, end), and the three ways a user runs them: the print after the detail print
// dialog (pages into a temporary file behind a "Printing" window, handed on only when every page
// succeeded), the page-by-page preview, and the metafiles the dialog can ask for instead. Every error the
// job reports is shown through the message sink, and only when its text is not empty.
#include "print/core/prt_graph.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class QPainter;
class QPrinter;
class QWidget;

namespace quon {

class CPrintPreviewWnd;
class CWaveHeadInfo;
class IMessageSink;
class IPrintViewSource;

// What a window hands to its detail print: the engine's job, the window as the job reads it (the job
// prints the first file of its document), the job kind and where errors are shown.
struct DetailPrintSource {
    IDetailPrintJob* job = nullptr;
    const IPrintViewSource* view = nullptr;
    int kind = 1;  // 1 time-axis, 2 XY
    IMessageSink* messages = nullptr;
    // The recording's min/max envelope when it is ready.
    std::shared_ptr<const CWaveEnvelope> envelope;
};

class CDetailPrintRun {
public:
    explicit CDetailPrintRun(const DetailPrintSource& source);

    // False without a job or a document: nothing can be printed then.
    bool IsReady() const { return m_source.job && m_header; }

    // ---- The framework's steps. Prepare fills `info` for `printer`; it returns false when the job does
    // not go on: without a job, or when the dialog asked for metafiles, which it saves there and then.
    bool Prepare(QPrinter& printer, DetailPrintInfo& info, bool preview);
    bool Begin(QPainter* painter, DetailPrintInfo& info);
    // Turns the printer before its first page; later calls change nothing.
    void PrepareDC(QPainter* painter, DetailPrintInfo& info);
    bool PrintPage(QPainter* painter, DetailPrintInfo& info);
    void End(QPainter* painter, DetailPrintInfo& info);
    // After a preview closed: the settings window comes back.
    void EndPreview();

    // ---- What a user runs.
    // The detail print dialog on `printer`, then the pages; false when nothing was printed.
    bool RunPrintCommand(QPrinter& printer, const DetailPrintDialogArgs& args, QWidget* parent);
    // The pages after the dialog was accepted; false when nothing was printed or handed on.
    bool PrintPages(QPrinter& printer, QWidget* parent);
    // The preview window, drawing each page when it is shown (a blank sheet once the recording changed or
    // was lost under it); true when its "&Print..." closed it.
    bool Preview(QPrinter& printer, QWidget* parent, const std::function<void(CPrintPreviewWnd&)>& onWindow = {});

private:
    void ReportError() const;
    // False, once the user is told, when the recording was lost under the job (pages drawn from it are
    // not its values).
    bool RecordingIntact() const;

    DetailPrintSource m_source;
    const CWaveHeadInfo* m_header = nullptr;
    std::span<const std::uint8_t> m_samples;
};

}  // namespace quon
