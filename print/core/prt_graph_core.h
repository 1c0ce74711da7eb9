#pragma once
// The print engine without the window system: its settings, the state of one detail-print job, the
// printed stretch and page mapping, and everything the page renderer reads of the recording and of the
// view the job was started from. The Qt engine (print/prt_graph.h) drives it with the printer and the
// metafile devices.
#include "common/message_sink.h"
#include "print/core/block_info.h"
#include "print/core/page_template.h"
#include "print/core/print_job_rules.h"
#include "print/core/print_sample_readers.h"
#include "print/core/print_view_source.h"
#include "print/core/prt_draw.h"
#include "print/core/prt_graph_settings.h"
#include "print/core/template_values.h"

#include <cstdint>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quon {

class CWaveHeadInfo;
class CWaveEnvelope;
class IGraphPageDevice;

// What the set-up of a printed page depends on. Sizes and offsets are in 1/100 mm of the paper as the
// printer holds it.
struct PageSetupInput {
    int colorMode = 0;            // the ColorMode setting
    bool twoColourDevice = false;
    bool metaFile = false;
    bool paperPortrait = true;
    bool templatePortrait = false;
    int width = 0;
    int height = 0;
    int offsetX = 0;              // of the printable area from the paper's corner
    int offsetY = 0;
};

struct PageSetup {
    int colorMode = 0;   // 0 colour, 1 grey, 2 black and white
    int rotation = 0;    // quarter turns
    PlotRect pageRect;
    int sheetWidth = 0;  // the sheet as the template sees it
    int sheetHeight = 0;
};

// Colour mode, rotation, page rectangle and sheet of a page: a template whose orientation differs from the
// paper's is turned on a printer and laid on the turned sheet in a metafile.
PageSetup ComputePageSetup(const PageSetupInput& in);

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
    // Pages of a waveform print from the template's time-axis blocks; -1 when a reference of the
    // template is invalid or the recording's time base cannot be laid out.
    int CountPages();
    // ---- Page drivers ----
    // Attaches the drawer to the page devices for one page; DetachPage lets its pens and fonts go.
    void AttachPage(IGraphPageDevice* output, IGraphPageDevice* attribute, const PageSetup& setup);
    void DetachPage();
    // The job's mapped samples, from sample 0; every read stays within `size` bytes.
    void SetSamples(const std::uint8_t* data, std::size_t size);
    void SetEnvelope(const CWaveEnvelope* envelope) { m_envelope = envelope; }
    void SetAbortPoller(IPrintAbortPoller* poller) { m_readers.poller = poller; }
    // Draws every block of the template for page `page` (from 1); false at the first failing block, with
    // error 4 for a block that cannot be laid out and the drawer's status otherwise.
    bool DrawPage(int page);
    bool DrawHeaderBlock(int page);
    bool DrawVtGraphBlock(int n, int page);
    bool DrawXyGraphBlock(int n, int page);
    // 1 for REC, 2 for RMS recordings (a maximum/minimum pair per sample), else 0.
    int GetPairMode() const;
    // The mark an XY pair is drawn with: -1 for a line, else the mark number.
    int XyMarkOf(int pair) const;
    CPrtDraw& Drawer() { return m_draw; }
    const PageSetup& CurrentPageSetup() const { return m_pageSetup; }
    // What the drivers drew since the job began: traces from point readers [0] and from maximum/minimum
    // readers only [1], value gauges, and the marks of XY pairs in drawing order.
    struct DrawCounts {
        int pointTraces = 0;
        int rangeTraces = 0;
        int valueGauges = 0;
        std::vector<int> xyMarks;
    };
    DrawCounts GetDrawCounts() const { return {m_drawnTraces[0], m_drawnTraces[1], m_drawnValueGauges, m_lastXyMarks}; }

    // One page per job: a time-axis job fitted to one page, or an XY job without a template file.
    bool IsSinglePage(const IPrintViewSource* view) const;

    int GetError() const { return m_nError; }
    void SetError(int error) { m_nError = error; }
    // After a page failed: without an error yet, the drawer's status says why (resources or aborted).
    void SetErrorFromDrawer();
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
    // How the sample readers find a shown channel's values (none for a channel not shown).
    static ReaderChannelFields FieldsOf(const std::optional<PrintChannelDisplay>& d, bool analog, int zeroCode);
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

    // ---- Block geometry and the printed time axis ----
    // The printer's fonts measure the zero-position comments and the X-gauge rows; without a device the
    // layout assumes a 600 dpi printer and an average glyph half a line wide.
    void SetMeasureDevice(const IGraphPageDevice* device) { m_pMeasure = device; }
    // Line height of a font of `size` tenths of a point, and the width of a text in it, in template units.
    int GetFontLineHeight(int size) const;
    int GetTextWidth(const LogFont& font, int size, std::string_view text) const;

    struct TimeAxis {
        std::int64_t pointsPerDiv = 1;
        std::int64_t firstPoint = 0;   // point of the first printed sample
        std::int64_t lastPoint = 0;
        std::int64_t originPoint = 0;  // point of the trigger sample
        std::int64_t totalDivs = 0;
        std::int64_t blockFirst = 0;   // points shown by the time-axis block laid out last
        std::int64_t blockLast = 0;
    };
    const TimeAxis& GetTimeAxis() const { return m_axis; }

    // First block of block n's COMBINE chain; -1 on a bad reference or a chain that comes back to itself.
    int GetCombineRoot(int n) const;
    // First and last DIV of block n within its chain on a first or a later page. May lower the value-gauge
    // limit until the chain's first block holds a DIV.
    bool GetCombineDivRange(int n, bool firstPage, int& first, int& last);
    // First and last DIV of block n on page `page` (1 = first), counted over the whole print.
    bool GetBlockDivRange(int n, int page, std::int64_t& first, std::int64_t& last);
    // Width of the band left of block n's plot for value gauges and zero-position comments; -1 on failure.
    int GetVtGaugeWidth(int n, bool firstPage);
    int GetZeroPosCommentWidth(bool firstPage) const;
    // Scale factor of the time axis that fits block n's chain on one page, and whether the chain must not
    // be aligned to five DIVs.
    bool GetChainDivCount(int n, double& factor, bool& noFiveDivs);
    // Sets the time axis for block n's chain, or for the view's own time scale with n = -1.
    bool SetupTimeAxis(int n);
    bool IsFiveDivMode() const;
    // Plot area of block n on page `page`; an empty area (no width) when the block shows nothing there.
    bool LayoutVtFrame(int n, int page, PlotArea& area);
    bool LayoutXyFrame(int n, PlotArea& area);
    int GetXGaugeHeight(int n);
    int GetYGaugeWidth(int n);

    // ---- Layout record of a VTGRAPH block ----
    void InitVtBlockInfo(VtBlockInfo& info) const;
    // False on failure; `shown` false when the block has nothing on this page.
    bool LayoutVtBlock(int n, int page, VtBlockInfo& info, bool& shown);
    bool LayoutVtChannels(int n, const PlotArea& area, VtBlockInfo& info) const;
    bool LayoutVtLogic(int n, const PlotArea& area, VtBlockInfo& info) const;
    bool LayoutVtGrid(int n, const PlotArea& area, VtBlockInfo& info) const;
    bool LayoutVtGauges(int n, bool firstPage, const PlotArea* area, VtBlockInfo& info) const;
    bool LayoutVtTimeGauge(int n, const PlotArea& area, VtBlockInfo& info) const;
    // Channels block n shows, in printing order; -1 on failure.
    int GetVtAnalogList(int n, std::span<int> out) const;
    int GetVtPulseList(int n, std::span<int> out) const;
    // Raw values at the low and high edge of the plot's value range (axis 1) or X range (axis 0).
    void GetAnalogRawRange(int ch, const PlotArea& area, int axis, double& low, double& high) const;
    void GetPulseRawRange(int ch, const PlotArea& area, int axis, double& low, double& high) const;
    void SetVtMapping(VtBlockInfo& info) const;

    // ---- Layout record of an XYGRAPH block ----
    void InitXyBlockInfo(XyBlockInfo& info) const;
    bool LayoutXyBlock(int n, XyBlockInfo& info, bool& shown);
    bool LayoutXyChannels(int n, const PlotArea& area, XyBlockInfo& info) const;
    bool LayoutXyGrid(int n, XyBlockInfo& info) const;
    bool LayoutXGauge(int n, const PlotArea* area, XyBlockInfo& info) const;
    bool LayoutYGauge(int n, const PlotArea* area, XyBlockInfo& info) const;
    // Pair numbers block n shows, in drawing order; -1 on failure.
    int GetXyGraphList(int n, std::span<int> out) const;
    // Distinct X (axis 1) or Y (axis 0) channels of the pairs, each kind x 65536 + channel; -1 when `out`
    // is too small.
    int GetXyGaugeChannels(std::span<const int> graphs, std::span<int> out, int axis) const;
    void SetXyMapping(XyBlockInfo& info) const;

    // ---- Annotations of a time-axis block (prt_graph_marks.cpp) ----
    // Each gives 1, or 0 when a pen or font cannot be made (or a sample read was aborted: error 2).
    // Everything above the traces of a time-axis block, in drawing order; false at the first failure.
    bool DrawVtAnnotations(const VtBlockInfo& info, int n, int page);
    int DrawAnalogChMarkers(const VtBlockInfo& info);
    int DrawLogicChMarkers(const VtBlockInfo& info);
    int DrawZeroPosComments(const VtBlockInfo& info, bool firstPage);
    void DrawZeroPosComment(std::string_view text, ColorRef color, const PlotRect& column, int y, int fontHeight,
                            int font);
    int DrawMarks(const VtBlockInfo& info, int n);
    void DrawMark(std::int64_t point, int font, std::string_view letter, ColorRef fill, bool inside);
    int DrawCursorLines(const VtBlockInfo& info);
    int DrawCursorLabels(const VtBlockInfo& info);
    // The print point of an absolute sample, and whether a point lies in the window of the block laid
    // out last (a point at the window's end only when the print ends there).
    std::int64_t PrintPointOfSample(std::int64_t sample) const;
    bool IsInBlockWindow(std::int64_t point) const;
    // Plot x of a print point in the block laid out last.
    int PlotXOfPoint(std::int64_t point) const;
    // The label rectangles placed by the channel markers of the page so far, in plot units of their
    // blocks, with the size of each block's plot.
    struct PlacedLabel {
        PlotRect label;
        PlotSize plot;
        int block = 0;  // counts the blocks of the page that drew labels
    };
    const std::vector<PlacedLabel>& PlacedLabels() const { return m_placedLabelLog; }
    // The value boxes drawn on the page so far, in plot units of their blocks.
    const std::vector<PlotRect>& ValueBoxes() const { return m_valueBoxLog; }

    // ---- Information lines and value boxes (prt_graph_info.cpp) ----
    int DrawVtChInfo(const VtBlockInfo& info, int n);
    void FormatAnalogChInfo(const PlotRect& line, int ch, int font, ColorRef color, double lower, double upper,
                            bool swatch, double gridFactor);
    void FormatPulseChInfo(const PlotRect& line, int ch, int font, ColorRef color, double lower, double upper,
                           bool swatch, double gridFactor);
    int DrawXyChInfo(const XyBlockInfo& info, int n);
    // Width of the title part drawn, or -1 when the title does not fit.
    int FormatXyChInfo(const PlotRect& line, const XyGraphEntry& graph, int font, ColorRef color, bool title,
                       const PlotArea& plot, const GridArgs& grid);
    int DrawXyRangeText(const XyBlockInfo& info);
    int DrawCursorValues(const VtBlockInfo& info, int n);
    // The positions that get value boxes: shown time cursors and event marks in the block window, each
    // once, ascending, the earliest kValueBoxMax.
    std::vector<std::int64_t> GetValueBoxPositions() const;
    std::string FormatValueBoxHeader(std::int64_t sample) const;
    struct ValueChannel {
        int kind = 0;  // 0 analog, 1 pulse, 2 logic
        int channel = 0;
        ColorRef color = 0;  // the channel's printed pen colour
    };
    std::vector<std::string> FormatValueLines(std::int64_t sample, const std::vector<ValueChannel>& channels) const;
    // The measures of one value box's texts, taken once.
    struct ValueBoxText {
        int lineHeight = 0;
        int headerWidth = 0;  // the widest header line
        int valueWidth = 0;   // the widest value
        int nameWidth = 0;
        int unitWidth = 0;
        int lines = 0;        // header and value lines
    };
    PlotRect PlaceValueBox(const ValueBoxText& text, const std::vector<PlotRect>& placed,
                           const std::vector<std::int64_t>& positions, std::size_t index) const;
    void DrawValueTable(const std::vector<std::string>& values, const std::vector<ValueChannel>& channels,
                        const PlotRect& table, const ValueBoxText& text, int font);

private:
    // Whether value gauges and zero-position comments are printed on a first or a later page.
    bool GaugesOnPage(bool firstPage) const;
    bool XyGaugesOn() const;
    bool IsTwentyFourDivisions() const;
    int HeaderPointsPerDiv() const;
    // The highest-numbered block of n's chain; -1 on a bad reference.
    int GetChainLastBlock(int n) const;
    bool CombineDivRange(int n, bool firstPage, int& first, int& last, int depth);
    int GetVtChannelList(int n, std::span<int> out, bool pulse, int depth) const;
    int DivsInWidth(std::int64_t width) const;
    bool ReadVtGrid(int n, GridArgs& grid) const;
    bool GetVtChannelLists(int n, std::span<int> analog, std::span<int> pulse, int& na, int& np) const;
    // The distinct X (axis 1) or Y (axis 0) channels of XY block n's pairs; -1 on failure.
    int GetXyBlockGaugeChannels(int n, int axis, std::span<int> out) const;
    void InitGridSpec(GridSpec& grid, int flags) const;
    void MapPlotArea(PlotArea& area) const;
    // The band's lengths to page units: across a vertical band's gauges (value and Y gauges) as widths,
    // across a horizontal one's (X gauges) as heights.
    void MapGaugeBand(GaugeBand& band, bool vertical) const;
    // Empties a gauge band and gives it the plot area and the grid's ticks along the gauges' axis; `lo` and
    // `hi` get the edge values of that axis (-1 and 1 without a plot area).
    static void BeginGaugeBand(GaugeBand& band, const PlotArea* area, const GridSpec& grid, bool vertical,
                               double& lo, double& hi);
    bool ReadXyGrid(int n, GridArgs& grid) const;
    void ResetLayoutCaches();
    // What the layout asks of the template's VTGRAPH blocks again and again, read once per job.
    struct VtBlockTables {
        bool built = false;
        std::vector<TemplateRect> frames;
        std::vector<int> combineRef;   // kNoCombine, -1 for a bad reference, else the block continued
        std::vector<int> combineRoot;  // -1 for a bad reference or a ring
        std::vector<int> frameRoot;
    };
    static constexpr int kNoCombine = -2;
    const VtBlockTables& Tables() const;

    int MachineType() const;
    PrintStretch Stretch() const;
    // "Trigger: ... Interval: ..." of the header line; `failed` when the fitted time axis cannot be set.
    std::string BuildMeasurementText(bool& failed);
    void SetBlockReaders(bool withLogic);
    GaugeSpec GaugeSpecOf(const GaugeBand& band, const GaugeEntry& e, bool vertical, int shift) const;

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
    const IGraphPageDevice* m_pMeasure = nullptr;
    TimeAxis m_axis;
    std::array<std::array<VtBlockCacheEntry, kVtBlockMax>, 2> m_vtCache;  // first page, later pages
    mutable VtBlockTables m_tables;
    CPrtDraw m_draw;
    SampleReaderContext m_readers;
    PageSetup m_pageSetup;
    int m_zeroPosFont = -1;
    const CWaveEnvelope* m_envelope = nullptr;
    int m_drawnTraces[2] = {0, 0};
    int m_drawnValueGauges = 0;
    std::vector<int> m_lastXyMarks;
    std::vector<PlacedLabel> m_placedLabelLog;
    int m_labelBlocks = 0;
    std::vector<PlotRect> m_valueBoxLog;
    // One information line of an analog (kind 0) or pulse channel.
    void FormatChInfoLine(int kind, const PlotRect& line, int ch, int font, ColorRef color, double lower,
                          double upper, bool swatch, double gridFactor);
    // Makes block `plot` current and gives the information font; -1 when it cannot be made.
    int InfoFont(const PlotArea& plot);
};

// Value boxes of one block keep at most this many positions.
inline constexpr int kValueBoxMax = 20;

// A zero-position comment (UTF-8) in at most two lines: one of more than 20 characters (40 for the wide
// family) is cut after its 19th (39th) character.
std::pair<std::string, std::string> SplitComment(std::string_view text, bool wide);

// A number of a printed value box in the cursor window's format: 0 "%6e", 1 "%.8f", else SI-prefixed;
// "Under" for a frequency input at 0 or below.
std::string FormatValueBoxNumber(double value, int valFormat, bool frequencyInput, char decimalChar);

}  // namespace quon
