// The time-axis view's redraw hooks that other windows call, and its printing: the screen image on one
// page, or the detail print through the print engine's job.
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view_p.h"

#include "views/common/core/head_info_setup_source.h"
#include "views/common/core/wave_graph_mapping.h"

#include "document/quon_doc.h"
#include "print/core/prt_graph_core.h"
#include "print/detail_print_run.h"
#include "print/print_job_output.h"
#include "print/print_preview_wnd.h"
#include "print/wave_print_dlg.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace quon {

// ---------------------------------------------------------------------------------------------------------
// Redraw hooks

void CWaveView::RefreshView(int hint)
{
    // Hints arrive unsigned: a negative one is as far out of range as 14.
    if (d_->rendering_ || hint < 0 || hint > 13)
        return;
    switch (hint) {
    case 0:
        LayoutGraphs(*this, d_->state_.MappingInput());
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
        LayoutGraphs(*this, d_->state_.MappingInput());
        DrawParts(0x226, 0x26);
        break;
    case 9: DrawParts(0x420, 0x420); break;
    case 10: DrawParts(0x424, 0x424); break;
    case 12: DrawParts(0x236, 0x36); break;
    case 13:
        if (d_->doc_) {
            const HeadInfoSetupSource source(d_->doc_->Header(0), d_->doc_->ViewState());
            quon::ApplyHeaderInvertFlags(source, d_->state_.MappingInput(), *this);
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

CDetailPrintRun CWaveView::DetailRun()
{
    IDetailPrintJob* job = d_->viewHost_ ? d_->viewHost_->GetDetailPrintJob() : nullptr;
    // The envelope of the printed samples, once it is ready: taken again for each step, so that a long job
    // printed page by page picks it up when its build ends.
    const CEnvelopeStore* store = d_->doc_ ? d_->doc_->EnvelopeStore(0) : nullptr;
    return CDetailPrintRun({.job = job, .view = &d_->printSource_, .kind = PrintJobWave, .messages = d_->messages_,
                            .envelope = store ? store->Ready() : nullptr});
}

bool CWaveView::OnPreparePrinting(QPrinter& printer, PrintInfo& info)
{
    info.horzSizeMm = printer.widthMM();
    info.vertSizeMm = printer.heightMM();
    info.pageRect = QRect(0, 0, printer.width(), printer.height());
    info.twoColourPrinter = printer.colorMode() == QPrinter::GrayScale;
    if (!d_->detailPrint_) {
        info.minPage = info.maxPage = 1;
        return true;
    }
    if (!DetailRun().Prepare(printer, info.detail, info.preview))
        return false;
    info.minPage = info.detail.minPage;
    info.maxPage = info.detail.maxPage;
    return true;
}

void CWaveView::OnBeginPrinting(QPainter* painter, PrintInfo& info)
{
    if (d_->detailPrint_) {
        DetailRun().Begin(painter, info.detail);
        info.maxPage = info.detail.maxPage;
        return;
    }
    const ScreenPrintSettings s = d_->viewHost_ ? d_->viewHost_->GetScreenPrintSettings() : ScreenPrintSettings{};
    SetPrintMargins(s.margin.left, s.margin.top, s.margin.right, s.margin.bottom, s.center);
    // A printer of two colours prints in black and white whatever the setting says.
    d_->screenColorType_ = info.twoColourPrinter ? kColorModeMono : s.colorType;
    SetColorMode(d_->screenColorType_);
    DeleteChannelPens(GetWaveGroup());
    CreateChannelPens(GetWaveGroup());
    ApplySettings();
}

void CWaveView::OnPrepareDC(QPainter* painter, PrintInfo& info)
{
    if (!d_->detailPrint_)
        return;
    info.detail.currentPage = info.currentPage;
    DetailRun().PrepareDC(painter, info.detail);
}

bool CWaveView::OnPrint(QPainter* painter, PrintInfo& info)
{
    if (d_->detailPrint_)
        return DetailRun().PrintPage(painter, info.detail);
    PrintPage page;
    page.horzSizeMm = info.horzSizeMm;
    page.vertSizeMm = info.vertSizeMm;
    page.horzRes = info.pageRect.width();
    page.vertRes = info.pageRect.height();
    page.printable = info.pageRect;
    // The fitting measures the picture up to the legend band's right edge; in this view the legend is the
    // remark band, which the base does not know of. Without it the picture had no width and nothing printed.
    const bool legendShown = IsLegendShown();
    const Rect& remark = d_->layout_.remarkBand;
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
    if (d_->detailPrint_) {
        DetailRun().End(painter, info.detail);
        return;
    }
    d_->screenColorType_ = kColorModeColor;
    SetColorMode(kColorModeColor);
    const ScreenPrintSettings s = d_->viewHost_ ? d_->viewHost_->GetScreenPrintSettings() : ScreenPrintSettings{};
    SetPrintMargins(s.margin.left, s.margin.top, s.margin.right, s.margin.bottom, false);
    DeleteChannelPens(GetWaveGroup());
    CreateChannelPens(GetWaveGroup());
    ApplySettings();
}

void CWaveView::OnEndPrintPreview()
{
    if (d_->detailPrint_)
        DetailRun().EndPreview();
    d_->previewing_ = false;
}

bool CWaveView::PrintTo(QPrinter& printer, bool preview)
{
    PrintInfo info;
    info.preview = preview;
    if (!OnPreparePrinting(printer, info))
        return false;
    // The printer takes its orientation before its first page begins.
    if (d_->detailPrint_) {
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

void CWaveView::OnFilePrint(bool detail)
{
    // What is being typed into an in-place edit is part of the picture that is printed.
    CommitOpenEdits();
    d_->detailPrint_ = detail;
    QPrinter ownPrinter(QPrinter::HighResolution);
    QPrinter* appPrinter = d_->viewHost_ ? d_->viewHost_->GetAppPrinter() : nullptr;
    QPrinter& printer = appPrinter ? *appPrinter : ownPrinter;
    if (IDetailPrintJob* job = d_->viewHost_ ? d_->viewHost_->GetDetailPrintJob() : nullptr)
        job->CloseDetailPrintSettings();
    if (detail) {
        if (!d_->doc_)
            return;
        DetailPrintDialogArgs args;
        args.aShown = d_->printSource_.IsCursorShown(0);
        args.bShown = d_->printSource_.IsCursorShown(1);
        args.aPosition = d_->printSource_.GetTimeCursor(0) - d_->printSource_.GetDisplayFirst();
        args.bPosition = d_->printSource_.GetTimeCursor(1) - d_->printSource_.GetDisplayFirst();
        args.proposedName = QFileInfo(QString::fromStdString(d_->doc_->GetPathName())).completeBaseName().toStdString();
        DetailRun().RunPrintCommand(printer, args, this);
        return;
    }
    CWavePrintDlg dialog(&printer, this, d_->messages_);
    if (runDialog ? !runDialog(dialog) : dialog.exec() != QDialog::Accepted)
        return;
    // The screen image on one sheet, through the same job as a detail print: the margins are the screen
    // print's own, measured from the sheet's edges.
    printer.setFullPage(true);
    PrintInfo info;
    if (!OnPreparePrinting(printer, info))
        return;
    PrintLoopSteps steps;
    steps.begin = [this, &info](QPainter& painter, int&) {
        OnBeginPrinting(&painter, info);
        return true;
    };
    steps.page = [this, &info](QPainter& painter, int page) {
        info.currentPage = page;
        return OnPrint(&painter, info);
    };
    steps.end = [this, &info](QPainter& painter) { OnEndPrinting(&painter, info); };
    steps.intact = [this] { return !d_->doc_ || d_->doc_->RecordingIntact(); };
    RunPrintJob(printer, this, 1, 1, std::move(steps), d_->messages_);
}

void CWaveView::OnFilePrintPreview(bool detail)
{
    // What is being typed into an in-place edit is part of the picture that is printed.
    CommitOpenEdits();
    d_->detailPrint_ = detail;
    d_->previewing_ = true;
    QPrinter ownPrinter(QPrinter::HighResolution);
    QPrinter* appPrinter = d_->viewHost_ ? d_->viewHost_->GetAppPrinter() : nullptr;
    QPrinter& printer = appPrinter ? *appPrinter : ownPrinter;
    bool print = false;
    if (detail) {
        print = DetailRun().Preview(printer, this, onPreviewWindow);
    } else {
        // The one sheet of a screen print, drawn at the preview's resolution as the printer would place it.
        printer.setFullPage(true);
        PrintInfo info;
        info.preview = true;
        OnPreparePrinting(printer, info);
        OnBeginPrinting(nullptr, info);
        const QRect sheet = info.pageRect;
        const auto render = [this, &info, &printer, sheet](QImage& image, int page) {
            image = CPrintPreviewWnd::BlankPage(printer, true);
            QPainter painter(&image);
            info.currentPage = page;
            info.pageRect = CPrintPreviewWnd::ToPreview(sheet, printer);
            return OnPrint(&painter, info);
        };
        CPrintPreviewWnd window(1, render, this);
        if (onPreviewWindow)
            onPreviewWindow(window);
        window.exec();
        print = window.PrintRequested();
        OnEndPrinting(nullptr, info);
    }
    OnEndPrintPreview();
    if (print)
        OnFilePrint(detail);
}

}  // namespace quon
