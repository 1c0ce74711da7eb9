#pragma once
// The print engine without the window system: its settings, the state of one detail-print job, the
// printed stretch and page mapping, and everything the page renderer reads of the recording and of the
// view the job was started from. The Qt engine (print/prt_graph.h) drives it with the printer and the
// metafile devices.
#include "common/message_sink.h"
#include "print/core/page_template.h"
#include "print/core/print_job_rules.h"
#include "print/core/print_view_source.h"
#include "print/core/prt_graph_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quon {

class CWaveHeadInfo;

// The kind of job a view starts: it picks the template index setting.
enum PrintJobKind : int { PrintJobWave = 1, PrintJobXy = 2 };

// Pen-up marks of a header: at most this many, addressed modulo this count.
inline constexpr int kPenUpMarkMax = 1000;

class CPrtGraphCore {
public:
    CPrtGraphCore();

    PrtGraphSettings& Store() { return m_store; }
    const PrtGraphSettings& Store() const { return m_store; }
    PrintSettings& Settings() { return *m_store.GetPrintSettings(); }
    const PrintSettings& Settings() const { return *m_store.GetPrintSettings(); }

    // ---- The job ----
    struct JobStart {
        const CWaveHeadInfo* header = nullptr;
        const IPrintViewSource* view = nullptr;  // the view that starts the job; it stays bound to it
        int kind = PrintJobWave;
        bool paperA3 = false;
    };
    // Binds the job, checks the print range against the cursors, selects and analyses the template and
    // counts the pages. False with the error set (0, 1 or 3 from the template choice, 4 for a template that
    // cannot be used); `pageCount` is then 0.
    bool BeginJob(const JobStart& start, IMessageSink& messages, int& pageCount);
    // The recording and the view the job reads; BeginJob binds them, ResetJob lets them go.
    void Bind(const CWaveHeadInfo* header, const IPrintViewSource* view);
    // Frees the template and returns to idle.
    void EndJob();
    // Back to idle; the settings, the cursor-value mirror and the last union rectangle stay.
    void ResetJob();
    bool HasTemplate() const { return m_template.HasText(); }
    const CPageTemplate& Template() const { return m_template; }
    bool IsPortraitTemplate() const { return m_template.IsPortraitTemplate(); }
    int PageCount() const { return m_nPages; }
    // Pages of the laid-out job; the page layout refines this.
    int CountPages() const;
    // Draws the current page; the page drivers fill this in.
    bool DrawPage() { return true; }

    // One page per job: a time-axis job fitted to one page, or an XY job without a template file.
    bool IsSinglePage(const IPrintViewSource* view) const;

    int GetError() const { return m_nError; }
    void SetError(int error) { m_nError = error; }
    // The text the calling view shows; empty for the silent errors and for an abort in preview.
    std::string GetErrorMessage() const;
    bool IsPreview() const { return m_bPreview; }
    void SetPreview(bool preview) { m_bPreview = preview; }
    bool IsDecimalComma() const { return m_bDecimalComma; }

    // ---- Metafiles ----
    void SetMetaFileName(const std::string& base);
    bool IsSaveToMetaFile() const { return m_bSaveMetaFile; }
    const std::string& MetaFileBase() const { return m_strMetaFileBase; }

    // ---- Printed cursor values, as the time-axis cursor window sets them ----
    void SetValFormat(int format) { m_store.SetValFormat(format); }
    void SetRecState(int state) { m_store.SetRecState(state); }
    void SetShowUnit(int show) { m_store.SetShowUnit(show); }

    // ---- Printed channel names ----
    std::string GetAnalogChannelName(int n) const;
    std::string GetPulseChannelName(int n) const;
    std::string GetLogicChannelName(int n) const;

    // ---- Pen-up marks of XY traces ----
    void SetPenUpMarks(std::vector<std::int64_t> marks);
    void SeekPenUpMark(std::int64_t n);
    bool IsPenUpAt(std::int64_t n);

    // ---- Printed stretch ----
    void ValidatePrintRange();
    std::int64_t GetPrintPointCount() const;
    // First printed sample, relative to the display range.
    std::int64_t GetPrintFirstPoint() const;
    // Start-trigger position minus the first printed sample.
    std::int64_t GetPrintStartPoint() const;

    // ---- Page geometry ----
    void SetSheetSize(int width, int height);
    void SetKeepAspect(bool keep) { m_keepAspect = keep; }
    PageMapping Mapping() const;
    PageMapping::Point PageToDevice(int x, int y) const { return Mapping().PageToDevice(x, y); }
    Rect PageRectToDevice(const Rect& r) const { return Mapping().PageRectToDevice(r); }
    int PageWidthToDevice(int dx) const { return Mapping().PageWidthToDevice(dx); }
    int PageHeightToDevice(int dy) const { return Mapping().PageHeightToDevice(dy); }

    // ---- Renderer data access ----
    const CWaveHeadInfo* Header() const { return m_pHeader; }
    const IPrintViewSource* View() const { return m_pView; }
    const IPrintViewSource* GetActiveWaveView() const;
    const IPrintViewSource* GetActiveXyView() const;
    // The document of the job's view; null without one.
    CQuonDoc* GetActiveDocument() const { return m_pView ? m_pView->GetDocument() : nullptr; }
    int GetSampleKind() const;
    std::optional<PrintChannelDisplay> FindAnalogDisplay(int ch) const;
    std::optional<PrintChannelDisplay> FindPulseDisplay(int ch) const;
    std::optional<PrintChannelDisplay> FindLogicDisplay(int ch) const;
    double GetCountsPerDiv(int ch) const;
    double GetZoomFactor(int ch) const;
    double GetSecondScale(int ch) const;
    int GetZeroCode(int ch) const;
    double GetZeroAdjust(int ch) const;
    int GetPulseZeroCode(int ch) const;
    double GetPulseZeroAdjust(int ch) const;
    ValueMapping GetAnalogValueMapping(int ch, double lower, double upper) const;
    ValueMapping GetPulseValueMapping(int ch, double lower, double upper) const;
    int GetLogicSlot(int ch) const;
    std::string GetAnalogComment(int ch) const;
    std::string GetPulseComment(int ch) const;
    std::string GetLogicComment(int ch) const;
    std::optional<PrintXyPair> GetXyPairRecord(int n) const;
    ColorRef GetXyPairColor(int n) const;

private:
    int MachineType() const;
    PrintStretch Stretch() const;

    PrtGraphSettings m_store;
    CPageTemplate m_template;
    const CWaveHeadInfo* m_pHeader = nullptr;
    const IPrintViewSource* m_pView = nullptr;
    int m_nError = PrintErrorNone;
    int m_nPages = 0;
    int m_sheetWidth = 0;
    int m_sheetHeight = 0;
    bool m_keepAspect = false;
    Rect m_rcUnion;
    bool m_bPreview = false;
    bool m_bDecimalComma = false;
    std::vector<std::int64_t> m_penUpMarks;
    int m_nPenUpCursor = 0;
    bool m_bSaveMetaFile = false;
    std::string m_strMetaFileBase;
};

}  // namespace quon
