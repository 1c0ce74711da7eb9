#pragma once
// The print engine as the application and the main frame use it. The application owns one for its
// lifetime.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class QPainter;
class QPrinter;
class QWidget;

namespace quon {

class CWaveEnvelope;
class CWaveHeadInfo;
class IPrintViewSource;

// What a detail-print job knows of its pages; the engine sets the page count when the job begins.
struct DetailPrintInfo {
    int minPage = 1;
    int maxPage = 1;
    int currentPage = 1;
    bool preview = false;
    // The printer of the job (also the reference of saved metafiles) and the view that started it; the
    // job reads every display setting from that view, never from whichever view is active later.
    QPrinter* printer = nullptr;
    const IPrintViewSource* view = nullptr;
    // Set once the printer's orientation was set for this job.
    bool orientationSet = false;
    // The recording's min/max envelope when it is ready: the page's reductions take whole blocks from it.
    std::shared_ptr<const CWaveEnvelope> envelope;
};

// What the detail print dialog shows of the view that prints.
struct DetailPrintDialogArgs {
    bool waveView = true;
    bool aShown = true;
    bool bShown = true;
    long long aPosition = 0;  // cursor positions from the start of the view's range
    long long bPosition = 1;
    bool metaFilesAllowed = true;
    std::string proposedName;  // for metafiles: the document's file name without folder and extension
};

// The detail print of a time-axis or XY view: the engine lays out pages from its template and draws the
// document's data on the painter. Every failure leaves its text in GetErrorMessage (empty for an
// interruption in preview and for an unusable template). `jobKind` is 1 for a time-axis view, 2 for XY.
class IDetailPrintJob {
public:
    virtual ~IDetailPrintJob() = default;
    virtual bool IsSinglePage(const DetailPrintInfo& info) const = 0;
    // The user chose in the detail print dialog to save the pages as metafiles instead of printing.
    virtual bool IsSaveToMetaFile() const = 0;
    virtual bool SaveMetaFiles(QPainter* painter, DetailPrintInfo& info, const CWaveHeadInfo& header,
                               std::span<const std::uint8_t> samples, int jobKind) = 0;
    virtual bool BeginPrinting(QPainter* painter, DetailPrintInfo& info, const CWaveHeadInfo& header, int jobKind) = 0;
    // Sets the printer's orientation from the settings; the first call of a job does it, before the
    // printer starts its first page.
    virtual void PrepareDC(QPainter* painter, DetailPrintInfo& info) = 0;
    // `metaFileName` is null when printing.
    virtual bool PrintGraph(QPainter* painter, DetailPrintInfo& info, std::span<const std::uint8_t> samples,
                            const char* metaFileName) = 0;
    virtual void EndPrinting(QPainter* painter, DetailPrintInfo& info) = 0;
    virtual void RefreshDetailPrintSettings() = 0;
    // The views close the detail print settings window before their own print commands.
    virtual void CloseDetailPrintSettings() {}
    // The detail print dialog on `printer`; true when the user accepted it (or chose metafiles).
    virtual bool DoPrintDialog(QPrinter& printer, const DetailPrintDialogArgs& args, QWidget* parent) = 0;
    // What the job's drawing asks to learn whether its progress window was cancelled; empty for none.
    virtual void SetCancelQuery(std::function<bool()> cancelled) = 0;
    virtual std::string GetErrorMessage() const = 0;
    // After SaveMetaFiles, saved or not: which pages went under other names than their own (a file or a
    // link held theirs), for the end of the export; empty when none did.
    virtual std::string GetMetaFilesNote() const { return {}; }
};

// Modes of the waveform detail print settings.
enum DetailPrintMode : int { DetailPrintNoView = 0, DetailPrintWaveView = 1, DetailPrintXyView = 2 };

// The printed cursor values follow the time-axis cursor window's settings.
class ICursorValuePrint {
public:
    virtual ~ICursorValuePrint() = default;
    // 0 exponential, 1 floating point, 2 auxiliary unit.
    virtual void SetValFormat(int) {}
    // 1 average, 0 maximum and minimum.
    virtual void SetRecState(int) {}
    virtual void SetShowUnit(int) {}
};

class IPrtGraph : public ICursorValuePrint {
public:
    ~IPrtGraph() override = default;
    // Once at the end of start-up: makes the objects of the two print settings dialogs (their windows
    // when first shown) and loads the settings of profile section "Print".
    virtual void Initialize() = 0;
    // Once at exit, only after a complete start-up: saves the settings to section "Print".
    virtual void Terminate() = 0;
    // Opens the modeless waveform detail print settings; false when its window cannot be made (the caller
    // then shows "Failed to create a dialog.").
    virtual bool ShowDetailPrintSettings(int mode) = 0;
    // The application's printer: printer and page set-up, screen and detail prints, and the reference of
    // saved metafiles. Null for an engine without one; callers then use a printer of their own.
    virtual QPrinter* GetPrinter() { return nullptr; }
    // False while the engine cannot show detail print settings at all: their commands are disabled then.
    virtual bool HasDetailPrintSettings() const { return true; }
};

}  // namespace quon
