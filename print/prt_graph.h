#pragma once
// The application's print engine: one for the life of the program. It owns the print settings (loaded at
// start, saved at exit), the application's printer, and the detail-print jobs of the time-axis view:
// printed, previewed, or saved as one metafile per page.
#include "common/message_sink.h"
#include "common/profile.h"
#include "print/core/prt_graph.h"
#include "print/core/prt_graph_core.h"

#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QPrinter;

namespace quon {

class CDetailPrintDlg;
class CDetailPrintSetDlg;
class CLoggingPrint;
class CEmfPaintDevice;
class CPaintDeviceMeasure;

class CPrtGraph final : public IPrtGraph, public IDetailPrintJob {
public:
    CPrtGraph(Profile& profile, IMessageSink& messages);
    ~CPrtGraph() override;
    CPrtGraph(const CPrtGraph&) = delete;
    CPrtGraph& operator=(const CPrtGraph&) = delete;

    // ---- IPrtGraph ----
    void Initialize() override;
    void Terminate() override;
    bool ShowDetailPrintSettings(int mode) override;
    bool HasDetailPrintSettings() const override { return m_initialized; }
    QPrinter* GetPrinter() override { return &Printer(); }
    void SetValFormat(int format) override { m_core.SetValFormat(format); }
    void SetRecState(int state) override { m_core.SetRecState(state); }
    void SetShowUnit(int show) override { m_core.SetShowUnit(show); }

    // ---- IDetailPrintJob ----
    bool IsSinglePage(const DetailPrintInfo& info) const override;
    bool IsSaveToMetaFile() const override { return m_core.IsSaveToMetaFile(); }
    bool SaveMetaFiles(QPainter* painter, DetailPrintInfo& info, const CWaveHeadInfo& header,
                       std::span<const std::uint8_t> samples, int jobKind) override;
    bool BeginPrinting(QPainter* painter, DetailPrintInfo& info, const CWaveHeadInfo& header, int jobKind) override;
    void PrepareDC(QPainter* painter, DetailPrintInfo& info) override;
    bool PrintGraph(QPainter* painter, DetailPrintInfo& info, std::span<const std::uint8_t> samples,
                    const char* metaFileName) override;
    void EndPrinting(QPainter* painter, DetailPrintInfo& info) override;
    void RefreshDetailPrintSettings() override;
    void CloseDetailPrintSettings() override;
    bool DoPrintDialog(QPrinter& printer, const DetailPrintDialogArgs& args, QWidget* parent) override;
    void SetCancelQuery(std::function<bool()> cancelled) override { m_cancelQuery = std::move(cancelled); }
    std::string GetErrorMessage() const override;
    std::string GetMetaFilesNote() const override;

    // The "Meta files..." choice of the detail print dialog: the next job saves its pages under `base`.
    void SetMetaFileName(const std::string& base) { m_core.SetMetaFileName(base); }
    // How "&Meta files..." asks for the base name, proposing a name; empty when cancelled.
    void SetAskMetaFileName(std::function<std::string(const std::string&)> ask) { m_askMetaFileName = std::move(ask); }
    // Told of each detail print dialog before it is shown.
    std::function<void(CDetailPrintDlg&)> onDetailPrintDialog;

    // What the settings windows need of the program around the engine.
    struct SettingsHost {
        // The main window's detail print, its preview and its printer set-up.
        std::function<void()> print;
        std::function<void()> preview;
        std::function<void()> printerSetup;
        // The cursors of the active time-axis view; false without one.
        std::function<bool(bool& aShown, bool& bShown, long long& aPosition, long long& bPosition)> waveCursors;
        // The analog channels of the active recording, number and name.
        std::function<std::vector<std::pair<int, std::string>>()> analogChannels;
    };
    void SetSettingsHost(SettingsHost host) { m_host = std::move(host); }

    // The settings window's buttons.
    void DoPrinterSetup();
    void DoPrint();
    void DoPrintPreview();
    void SetPrintSettings(const PrintSettings& settings) { m_core.Store().SetPrintSettings(settings); }
    CDetailPrintSetDlg* DetailPrintSettingsWindow() const;
    // Where the advanced dialog keeps its own choices.
    Profile* AdvancedDialogProfile() { return &m_profile; }
    std::vector<std::pair<int, std::string>> AnalogChannelNames() const
    {
        return m_host.analogChannels ? m_host.analogChannels() : std::vector<std::pair<int, std::string>>{};
    }

    CPrtGraphCore& Core() { return m_core; }
    const CPrtGraphCore& Core() const { return m_core; }
    // The application's printer, in high resolution: printer set-up, page set-up, screen and detail prints
    // and the reference of saved metafiles.
    QPrinter& Printer();

    // The printing of logging windows and its settings window.
    CLoggingPrint& LoggingPrint();

    // The metafile frame (1/100 mm) of the page being saved; empty when no metafile is open.
    QRect MetaFileFrameOfPage() const { return m_metaFrame; }

private:
    static bool IsA3(const QPrinter* printer);
    void EnsureDetailPrintSettings();
    PageSetup PageSetupFor(const DetailPrintInfo& info, bool metaFile) const;
    void DiscardMetaFile();
    bool OpenMetaFile(const DetailPrintInfo& info, const char* name);
    // Ends the open metafile and writes it; false when that fails (its text in m_metaWriteFailure). True
    // when none is open.
    bool CloseMetaFile();
    // The size of page `page`'s metafile, drawn and not written; 0 when it could not be drawn.
    std::uint64_t MeasureMetaFilePage(QPainter* painter, DetailPrintInfo& info, std::span<const std::uint8_t> samples,
                                      int page, const std::string& name);

    Profile& m_profile;
    IMessageSink& m_messages;
    CPrtGraphCore m_core;
    std::unique_ptr<QPrinter> m_printer;
    // Measures the layout's texts on the job's printer.
    std::unique_ptr<CPaintDeviceMeasure> m_measure;
    // The painter the current page is drawn on: the printer's or preview's, or the open metafile's.
    QPainter* m_target = nullptr;
    std::unique_ptr<CEmfPaintDevice> m_metaFile;
    std::unique_ptr<QPainter> m_metaPainter;
    std::string m_metaPath;
    // Why the last metafile could not be written, with its file or folder; empty when none failed.
    std::string m_metaWriteFailure;
    // The pages of the last metafile export saved under another name than their own: own, then taken.
    std::vector<std::pair<std::string, std::string>> m_renamedPages;
    std::function<bool()> m_cancelQuery;
    std::function<std::string(const std::string&)> m_askMetaFileName;
    QRect m_metaFrame;
    SettingsHost m_host;
    // Shown over the main window, whose end takes the window with it; made again when needed.
    QPointer<CDetailPrintSetDlg> m_detailSetDlg;
    bool m_initialized = false;
    std::unique_ptr<CLoggingPrint> m_loggingPrint;
};

}  // namespace quon
