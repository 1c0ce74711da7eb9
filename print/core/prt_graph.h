#pragma once
// The print engine as the application and the main frame use it. The application owns one for its
// lifetime.
#include <cstdint>
#include <span>
#include <string>

class QPainter;

namespace quon {

class CWaveHeadInfo;

// What a detail-print job knows of its pages; the engine sets the page count when the job begins.
struct DetailPrintInfo {
    int minPage = 1;
    int maxPage = 1;
    int currentPage = 1;
    bool preview = false;
};

// The detail print of the active time-axis view: the engine lays out pages from its template and draws the
// document's data on the painter. Every failure leaves its text in GetErrorMessage (empty for an
// interruption in preview).
class IDetailPrintJob {
public:
    virtual ~IDetailPrintJob() = default;
    virtual bool IsSinglePage() const = 0;
    // The user chose in the detail print dialog to save the pages as metafiles instead of printing.
    virtual bool IsSaveToMetaFile() const = 0;
    virtual bool SaveMetaFiles(QPainter* painter, DetailPrintInfo& info, const CWaveHeadInfo& header,
                               std::span<const std::uint8_t> samples, int unused) = 0;
    virtual bool BeginPrinting(QPainter* painter, DetailPrintInfo& info, const CWaveHeadInfo& header, int unused) = 0;
    virtual void PrepareDC(QPainter* painter, DetailPrintInfo& info) = 0;
    virtual bool PrintGraph(QPainter* painter, DetailPrintInfo& info, std::span<const std::uint8_t> samples,
                            int unused) = 0;
    virtual void EndPrinting(QPainter* painter, DetailPrintInfo& info) = 0;
    virtual void RefreshDetailPrintSettings() = 0;
    virtual std::string GetErrorMessage() const = 0;
};

// Modes of the waveform detail print settings.
enum DetailPrintMode : int { DetailPrintNoView = 0, DetailPrintWaveView = 1, DetailPrintXyView = 2 };

class IPrtGraph {
public:
    virtual ~IPrtGraph() = default;
    // Once at the end of start-up: makes the objects of the two print settings dialogs (their windows
    // when first shown) and loads the settings of profile section "Print".
    virtual void Initialize() = 0;
    // Once at exit, only after a complete start-up: saves the settings to section "Print".
    virtual void Terminate() = 0;
    // Opens the modeless waveform detail print settings; false when its window cannot be made (the caller
    // then shows "Failed to create a dialog.").
    virtual bool ShowDetailPrintSettings(int mode) = 0;
    // False while the engine cannot show detail print settings at all: their commands are disabled then.
    virtual bool HasDetailPrintSettings() const { return true; }
};

// Stands in until the print engine exists: it keeps no settings, shows nothing and prints no detail page.
class CStubPrtGraph final : public IPrtGraph, public IDetailPrintJob {
public:
    void Initialize() override {}
    void Terminate() override {}
    bool ShowDetailPrintSettings(int) override { return false; }
    bool HasDetailPrintSettings() const override { return false; }

    bool IsSinglePage() const override { return true; }
    bool IsSaveToMetaFile() const override { return false; }
    bool SaveMetaFiles(QPainter*, DetailPrintInfo&, const CWaveHeadInfo&, std::span<const std::uint8_t>, int) override
    {
        return false;
    }
    bool BeginPrinting(QPainter*, DetailPrintInfo&, const CWaveHeadInfo&, int) override { return false; }
    void PrepareDC(QPainter*, DetailPrintInfo&) override {}
    bool PrintGraph(QPainter*, DetailPrintInfo&, std::span<const std::uint8_t>, int) override { return false; }
    void EndPrinting(QPainter*, DetailPrintInfo&) override {}
    void RefreshDetailPrintSettings() override {}
    std::string GetErrorMessage() const override { return {}; }
};

}  // namespace quon
