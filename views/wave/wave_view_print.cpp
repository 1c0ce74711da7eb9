// The time-axis view's redraw hooks that other windows call, and its printing: the screen image on one
// page, or the detail print through the print engine's job.
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"

#include "views/wave/core/head_info_setup_source.h"
#include "views/wave/core/wave_graph_mapping.h"

#include "print/print_job_output.h"
#include "resources/string_table.h"
#include "print/print_preview_wnd.h"
#include "print/print_progress_dlg.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <span>

namespace quon {

// ---------------------------------------------------------------------------------------------------------
// Redraw hooks

void CWaveView::RefreshView(int hint)
{
    // Hints arrive unsigned: a negative one is as far out of range as 14.
    if (rendering_ || hint < 0 || hint > 13)
        return;
    switch (hint) {
    case 0:
        LayoutGraphs(*this, state_.MappingInput());
        UpdateLayout(true, true);
        break;
    case 1: UpdateLayout(true, true); break;
    case 2: UpdateLayout(false, true); break;
    case 3: DrawParts(0x636, 0x436); break;
    case 4: RecalcGaugeWidth(true); break;
    case 5: DrawParts(kPartRemark, kPartRemark); break;
    case 6: DrawParts(0x626, 0x426); break;
    case 7:
    case 8:
        LayoutGraphs(*this, state_.MappingInput());
        DrawParts(0x226, 0x26);
        break;
    case 9: DrawParts(0x420, 0x420); break;
    case 10: DrawParts(0x424, 0x424); break;
    case 12: DrawParts(0x236, 0x36); break;
    case 13:
        if (doc_) {
            const HeadInfoSetupSource source(doc_->Header(0));
            quon::ApplyHeaderInvertFlags(source, state_.MappingInput(), *this);
        }
        DrawParts(0x206, 0x6);
        break;
    default: break;
    }
}

void CWaveView::RedrawRemark(bool)
{
    // The remark rows are taken afresh each time the band is drawn.
    DrawParts(kPartRemark, kPartRemark);
}

void CWaveView::SetActivePane(bool active)
{
    CWaveBaseView::SetActivePane(active);
    if (IsWaveDCCreated())
        DrawParts(kPartActiveMark, kPartActiveMark);
}

// ---------------------------------------------------------------------------------------------------------
// Printing

namespace {

constexpr int kIdsPrintInterrupted = 28017;

std::span<const std::uint8_t> SamplesOf(const CQuonDoc* doc)
{
    if (!doc || !doc->GetSampleData(0))
        return {};
    return {doc->GetSampleData(0), doc->GetSampleDataSize(0)};
}

// The envelope of the printed samples, once it is ready; taken again for each page, so that a long job
// picks it up when its build ends.
std::shared_ptr<const CWaveEnvelope> EnvelopeOf(const CQuonDoc* doc)
{
    const CEnvelopeStore* store = doc ? doc->EnvelopeStore(0) : nullptr;
    return store ? store->Ready() : nullptr;
}

}  // namespace

bool CWaveView::OnPreparePrinting(QPrinter& printer, PrintInfo& info)
{
    info.horzSizeMm = printer.widthMM();
    info.vertSizeMm = printer.heightMM();
    info.pageRect = QRect(0, 0, printer.width(), printer.height());
    info.twoColourPrinter = printer.colorMode() == QPrinter::GrayScale;
    if (!detailPrint_) {
        info.minPage = info.maxPage = 1;
        return true;
    }
    IDetailPrintJob* job = viewHost_ ? viewHost_->GetDetailPrintJob() : nullptr;
    if (!job || !doc_)
        return false;
    info.detail.printer = &printer;
    info.detail.view = &printSource_;
    info.detail.orientationSet = false;
    info.minPage = 1;
    info.maxPage = job->IsSinglePage(info.detail) ? 1 : 65535;
    info.detail.minPage = info.minPage;
    info.detail.maxPage = info.maxPage;
    info.detail.preview = info.preview;
    info.detail.envelope = EnvelopeOf(doc_);
    if (!job->IsSaveToMetaFile())
        return true;
    // Saving the pages as metafiles replaces the print job. The printer serves only as the metafiles'
    // reference: a painter begun on it would start a job and put out an empty sheet.
    if (!job->SaveMetaFiles(nullptr, info.detail, doc_->Header(0), SamplesOf(doc_), 1)) {
        const std::string text = job->GetErrorMessage();
        if (!text.empty() && messages_)
            messages_->Show(text);
    }
    return false;
}

void CWaveView::OnBeginPrinting(QPainter* painter, PrintInfo& info)
{
    if (detailPrint_) {
        IDetailPrintJob* job = viewHost_ ? viewHost_->GetDetailPrintJob() : nullptr;
        if (job && doc_ && !job->BeginPrinting(painter, info.detail, doc_->Header(0), 1)) {
            const std::string text = job->GetErrorMessage();
            if (!text.empty() && messages_)
                messages_->Show(text);
        }
        info.maxPage = info.detail.maxPage;
        return;
    }
    const ScreenPrintSettings s = viewHost_ ? viewHost_->GetScreenPrintSettings() : ScreenPrintSettings{};
    SetPrintMargins(s.margin.left, s.margin.top, s.margin.right, s.margin.bottom, s.center);
    // A printer of two colours prints in black and white whatever the setting says.
    screenColorType_ = info.twoColourPrinter ? kColorModeMono : s.colorType;
    SetColorMode(screenColorType_);
    DeleteChannelPens(GetWaveGroup());
    CreateChannelPens(GetWaveGroup());
    ApplySettings();
}

void CWaveView::OnPrepareDC(QPainter* painter, PrintInfo& info)
{
    if (!detailPrint_)
        return;
    if (IDetailPrintJob* job = viewHost_ ? viewHost_->GetDetailPrintJob() : nullptr) {
        info.detail.currentPage = info.currentPage;
        job->PrepareDC(painter, info.detail);
    }
}

bool CWaveView::OnPrint(QPainter* painter, PrintInfo& info)
{
    if (detailPrint_) {
        IDetailPrintJob* job = viewHost_ ? viewHost_->GetDetailPrintJob() : nullptr;
        if (!job)
            return false;
        info.detail.envelope = EnvelopeOf(doc_);
        if (!job->PrintGraph(painter, info.detail, SamplesOf(doc_), nullptr)) {
            const std::string text = job->GetErrorMessage();
            if (!text.empty() && messages_)
                messages_->Show(text);
            return false;
        }
        return true;
    }
    PrintPage page;
    page.horzSizeMm = info.horzSizeMm;
    page.vertSizeMm = info.vertSizeMm;
    page.horzRes = info.pageRect.width();
    page.vertRes = info.pageRect.height();
    page.printable = info.pageRect;
    // The fitting measures the picture up to the legend band's right edge; in this view the legend is the
    // remark band, which the base does not know of. Without it the picture had no width and nothing printed.
    const bool legendShown = IsLegendShown();
    const Rect& remark = layout_.remarkBand;
    const bool remarkShown = RemarkShown() && !remark.IsEmpty();
    SetLegendShown(remarkShown);
    if (remarkShown)
        SetLegendBand(QRect(remark.left, remark.top, remark.Width(), remark.Height()), false, 0, 0);
    const bool printed = CalcPrintArea(painter, page);
    SetLegendShown(legendShown);
    return printed;
}

void CWaveView::OnEndPrinting(QPainter* painter, PrintInfo& info)
{
    if (detailPrint_) {
        if (IDetailPrintJob* job = viewHost_ ? viewHost_->GetDetailPrintJob() : nullptr)
            job->EndPrinting(painter, info.detail);
        return;
    }
    screenColorType_ = kColorModeColor;
    SetColorMode(kColorModeColor);
    const ScreenPrintSettings s = viewHost_ ? viewHost_->GetScreenPrintSettings() : ScreenPrintSettings{};
    SetPrintMargins(s.margin.left, s.margin.top, s.margin.right, s.margin.bottom, false);
    DeleteChannelPens(GetWaveGroup());
    CreateChannelPens(GetWaveGroup());
    ApplySettings();
}

void CWaveView::OnEndPrintPreview()
{
    if (detailPrint_)
        if (IDetailPrintJob* job = viewHost_ ? viewHost_->GetDetailPrintJob() : nullptr)
            job->RefreshDetailPrintSettings();
    previewing_ = false;
}

bool CWaveView::PrintTo(QPrinter& printer, bool preview)
{
    PrintInfo info;
    info.preview = preview;
    if (!OnPreparePrinting(printer, info))
        return false;
    // The printer takes its orientation before its first page begins.
    if (detailPrint_) {
        info.currentPage = info.minPage;
        OnPrepareDC(nullptr, info);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    OnBeginPrinting(&painter, info);
    bool printed = false;
    for (int page = info.minPage; page <= info.maxPage; ++page) {
        if (page > info.minPage)
            printer.newPage();
        info.currentPage = page;
        OnPrepareDC(&painter, info);
        if (!OnPrint(&painter, info))
            break;
        printed = true;
    }
    OnEndPrinting(&painter, info);
    painter.end();
    return printed;
}

bool CWaveView::PrintDetailJob(QPrinter& printer)
{
    PrintInfo info;
    if (!OnPreparePrinting(printer, info))
        return false;
    IDetailPrintJob* job = viewHost_ ? viewHost_->GetDetailPrintJob() : nullptr;
    info.currentPage = info.minPage;
    OnPrepareDC(nullptr, info);
    CPrintJobOutput output(printer);
    if (!output.IsReady())
        return false;
    CPrintProgressDlg progress;
    progress.Create(window());
    if (job)
        job->SetCancelQuery([&progress] { return progress.FetchCancel(); });
    // The pages the dialog asked for, within those the job has.
    int first = info.minPage;
    int lastAsked = 0xFFFF;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        lastAsked = printer.toPage() > 0 ? printer.toPage() : lastAsked;
    }
    PrintLoopSteps steps;
    steps.begin = [this, &info, lastAsked](QPainter& painter, int& last) {
        OnBeginPrinting(&painter, info);
        last = std::min(info.maxPage, lastAsked);
        return info.maxPage >= info.minPage;
    };
    steps.onPage = [&progress](int page) { progress.SetPage(page); };
    steps.page = [this, &info, &progress](QPainter& painter, int page) {
        // Cancel between two pages stops the job as Cancel within a page does.
        if (progress.FetchCancel()) {
            if (messages_)
                messages_->Show(LoadString(kIdsPrintInterrupted));
            return false;
        }
        info.currentPage = page;
        OnPrepareDC(&painter, info);
        return OnPrint(&painter, info);
    };
    steps.end = [this, &info](QPainter& painter) { OnEndPrinting(&painter, info); };
    const int printed = RunPrintLoop(printer, first, info.maxPage, steps);
    if (job)
        job->SetCancelQuery({});
    progress.DestroyWindow();
    return printed > 0 && output.HandOver();
}

void CWaveView::OnFilePrint(bool detail)
{
    detailPrint_ = detail;
    QPrinter ownPrinter(QPrinter::HighResolution);
    QPrinter* appPrinter = viewHost_ ? viewHost_->GetAppPrinter() : nullptr;
    QPrinter& printer = appPrinter ? *appPrinter : ownPrinter;
    if (detail) {
        IDetailPrintJob* job = viewHost_ ? viewHost_->GetDetailPrintJob() : nullptr;
        if (!job || !doc_)
            return;
        DetailPrintDialogArgs args;
        args.aShown = printSource_.IsCursorShown(0);
        args.bShown = printSource_.IsCursorShown(1);
        args.aPosition = printSource_.GetTimeCursor(0) - printSource_.GetDisplayFirst();
        args.bPosition = printSource_.GetTimeCursor(1) - printSource_.GetDisplayFirst();
        args.proposedName = QFileInfo(QString::fromStdString(doc_->GetPathName())).completeBaseName().toStdString();
        if (!job->DoPrintDialog(printer, args, this))
            return;
        PrintDetailJob(printer);
        return;
    }
    QPrintDialog dialog(&printer, this);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(printer);
}

void CWaveView::OnFilePrintPreview(bool detail)
{
    detailPrint_ = detail;
    previewing_ = true;
    QPrinter ownPrinter(QPrinter::HighResolution);
    QPrinter* appPrinter = viewHost_ ? viewHost_->GetAppPrinter() : nullptr;
    QPrinter& printer = appPrinter ? *appPrinter : ownPrinter;
    if (!detail) {
        QPrintPreviewDialog dialog(&printer, this);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintTo(*p, true); });
        dialog.exec();
        OnEndPrintPreview();
        return;
    }
    bool print = false;
    {
        PrintInfo info;
        info.preview = true;
        if (!OnPreparePrinting(printer, info)) {
            OnEndPrintPreview();
            return;
        }
        info.currentPage = info.minPage;
        OnPrepareDC(nullptr, info);
        OnBeginPrinting(nullptr, info);
        // Each page is drawn when it is shown, into an image of the printer's page at a screen resolution,
        // measured on the printer so that it shows what the printer will print.
        const auto render = [this, &info, &printer](QImage& image, int page) {
            constexpr int kPreviewDpi = 120;
            const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
            const QSize size(qRound(mm.width() / 25.4 * kPreviewDpi), qRound(mm.height() / 25.4 * kPreviewDpi));
            image = QImage(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            const double scale = static_cast<double>(kPreviewDpi) / std::max(1, printer.resolution());
            painter.scale(scale, scale);
            info.currentPage = page;
            info.detail.preview = true;
            OnPrepareDC(&painter, info);
            return OnPrint(&painter, info);
        };
        if (info.maxPage >= 1) {
            CPrintPreviewWnd window(info.maxPage, render, this);
            if (onPreviewWindow)
                onPreviewWindow(window);
            window.exec();
            print = window.PrintRequested();
        }
        OnEndPrinting(nullptr, info);
    }
    OnEndPrintPreview();
    if (print)
        OnFilePrint(true);
}

}  // namespace quon
