/*
 * Holds the state of one print job and answers what the renderer asks about it. BeginJob binds the
 * recording's header and the view, picks and analyses a template and counts the pages; a failure
 * leaves its code for GetErrorMessage, and EndJob puts everything back to the idle state. In
 * between, ranges, value mappings, names and colours are worked out anew on each call from the
 * header, the view and the settings, with fallbacks when header or view is absent. Header and view
 * are held by pointer only, so the caller has to keep both alive until the job ends.
 */
#include "print/core/prt_graph_core.h"

#include "common/code_page_1252.h"
#include "common/locale.h"
#include "common/trim_text.h"
#include "formats/wave_head_info.h"
#include "print/core/builtin_templates.h"
#include "print/core/select_template.h"
#include "resources/string_table.h"


namespace quon {
namespace {

constexpr int kIdsMemoryException = 28016;
constexpr int kIdsPrintInterrupted = 28017;
constexpr int kIdsFileAccessError = 28018;
constexpr int kIdsMetaFileFailed = 28021;

// Used when there is no header to name the units: 0 gives "A", 25 "Z" and 26 "U27".
std::string LogicUnitLetter(int unit)
{
    if (unit >= 0 && unit < 26)
        return std::string(1, static_cast<char>('A' + unit));
    // Beyond the letters: the unit's number, so that two units never share a name.
    return "U" + std::to_string(unit + 1);
}

}  // namespace

CPrtGraphCore::CPrtGraphCore() { ResetJob(); }

// ---------------------------------------------------------------------------------------------------------
// The job

bool CPrtGraphCore::BeginJob(const JobStart& start, IMessageSink& messages, int& pageCount)
{
    // Set first so that every failing return leaves the caller with 0 pages.
    pageCount = 0;
    // The steps below depend on this: the range check asks the view for its cursors, and the
    // template selection needs the header's machine type.
    Bind(start.header, start.view);
    ValidatePrintRange();

    TemplateSelection selection;
    Settings().FillTemplateSelection(selection);
    selection.machineType = MachineType();
    selection.paperSize = start.paperA3 ? kPaperSizeA3 : 0;
    int error = PrintErrorNone;
    if (!SelectTemplate(m_template, selection, start.kind, messages, error)) {
        m_nError = error;
        return false;
    }
    if (!m_template.AnalyzeTemplate()) {
        m_nError = PrintErrorTemplate;
        return false;
    }
    m_rcUnion = m_template.UnionRect();
    // The cached layout has to go before the pages are counted, since the template has just
    // changed.
    ResetLayoutCaches();
    m_nPages = CountPages();
    // A negative count is the sign of a template that cannot be divided into pages; it is reported
    // like a failed analysis.
    if (m_nPages < 0) {
        m_nError = PrintErrorTemplate;
        return false;
    }
    pageCount = m_nPages;
    return true;
}

void CPrtGraphCore::Bind(const CWaveHeadInfo* header, const IPrintViewSource* view)
{
    m_pHeader = header;
    m_pView = view;
}

// Also clears the error code and the preview flag, so GetErrorMessage has to be asked before this.
void CPrtGraphCore::EndJob()
{
    m_template.Clear();
    ResetJob();
}

void CPrtGraphCore::ResetJob()
{
    m_pHeader = nullptr;
    m_pView = nullptr;
    m_nError = PrintErrorNone;
    m_template.Clear();
    m_nPages = 0;
    m_sheetWidth = m_sheetHeight = 0;
    m_keepAspect = false;
    m_bPreview = false;
    // Read again at each reset, so a changed decimal symbol of the user takes effect with the next
    // job.
    m_bDecimalComma = LocaleDecimalChar() == ',';
    m_penUpMarks.clear();
    m_nPenUpCursor = 0;
    m_bSaveMetaFile = false;
    m_strMetaFileBase.clear();
    m_pMeasure = nullptr;
    m_axis = {};
    ResetLayoutCaches();
    // The reader context forgets the recording and the channels; its poller stays with the job's owner.
    IPrintAbortPoller* poller = m_readers.poller;
    // The poller is saved before and put back after this assignment, which would otherwise cut the
    // link to the owner's cancel check.
    m_readers = SampleReaderContext{};
    m_readers.poller = poller;
    m_drawnTraces[0] = m_drawnTraces[1] = 0;
    m_drawnValueGauges = 0;
    m_lastXyMarks.clear();
}

// A time-axis view follows the fit-to-page setting alone. Anything else, including no view, is
// also a single page whenever no template file is used.
bool CPrtGraphCore::IsSinglePage(const IPrintViewSource* view) const
{
    const PrintSettings& s = Settings();
    if (view && view->IsWaveView())
        return s.fit1Page;
    return !s.useTemplateFile || s.fit1Page;
}

std::string CPrtGraphCore::GetErrorMessage() const
{
    switch (m_nError) {
    case PrintErrorMemory: return LoadString(kIdsMemoryException);
    case PrintErrorAborted: return m_bPreview ? std::string() : LoadString(kIdsPrintInterrupted);
    case PrintErrorFileAccess: return LoadString(kIdsFileAccessError);
    case PrintErrorMetaFile: return LoadString(kIdsMetaFileFailed);
    default: return {};
    }
}

// The flag is set even for an empty base name and stays set until the job is reset.
void CPrtGraphCore::SetMetaFileName(const std::string& base)
{
    m_strMetaFileBase = base;
    m_bSaveMetaFile = true;
}

// ---------------------------------------------------------------------------------------------------------
// Printed channel names and pen-up marks

std::string CPrtGraphCore::GetAnalogChannelName(int n) const
{
    // The header's name is returned as it is, even when empty; only a missing header gives "CH1"
    // for channel 0.
    if (m_pHeader)
        return m_pHeader->GetAnalogChannelName(0, n, 0);
    return "CH" + std::to_string(n + 1);
}

std::string CPrtGraphCore::GetPulseChannelName(int n) const
{
    // A recording without pulse inputs names none; a pulse channel shown anyway keeps a printable name.
    std::string name = m_pHeader ? m_pHeader->GetPulseChannelName(0, n, 0) : std::string();
    return name.empty() ? "P" + std::to_string(n + 1) : name;
}

// Channels count four to a unit: 6 is unit 1, input 2, printed as "B3" without a header.
std::string CPrtGraphCore::GetLogicChannelName(int n) const
{
    const int unit = n / 4;
    const std::string name = m_pHeader ? m_pHeader->GetLogicUnitName(0, unit, 1) : LogicUnitLetter(unit);
    return name + std::to_string(n % 4 + 1);
}

// The marks have to be in ascending order, because the cursor only moves forward through them.
// Those beyond kPenUpMarkMax are dropped from the end.
void CPrtGraphCore::SetPenUpMarks(std::vector<std::int64_t> marks)
{
    if (marks.size() > static_cast<std::size_t>(kPenUpMarkMax))
        marks.resize(kPenUpMarkMax);
    m_penUpMarks = std::move(marks);
    m_nPenUpCursor = 0;
}

// Puts the cursor on the first mark at or after sample n, or behind the last one when there is
// none. For marks 10, 50 and 90, seeking 50 gives cursor 1.
void CPrtGraphCore::SeekPenUpMark(std::int64_t n)
{
    if (!m_pHeader)
        return;
    int i = 0;
    const int count = static_cast<int>(m_penUpMarks.size());
    while (i < count && m_penUpMarks[static_cast<std::size_t>(i)] < n)
        ++i;
    m_nPenUpCursor = i;
}

// Compares n with the mark at the cursor only, and a hit uses that mark up. Samples therefore have
// to be asked in ascending order from the sought one: a mark that is passed over, or a second mark
// at the same sample, holds the cursor and hides the later ones until the next seek.
bool CPrtGraphCore::IsPenUpAt(std::int64_t n)
{
    if (!m_pHeader || m_penUpMarks.empty())
        return false;
    // A cursor at kPenUpMarkMax wraps to the first mark; in a shorter list, a cursor behind the
    // last mark is caught by the size test below.
    const auto at = static_cast<std::size_t>(m_nPenUpCursor % kPenUpMarkMax);
    if (at >= m_penUpMarks.size() || m_penUpMarks[at] != n)
        return false;
    ++m_nPenUpCursor;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Printed stretch and page geometry

void CPrtGraphCore::ValidatePrintRange()
{
    const IPrintViewSource* view = GetActiveWaveView();
    PrintSettings& s = Settings();
    // Only a print between cursors depends on which cursors are shown; other sections and XY views
    // keep their range setting.
    if (!view || s.prtSection != PrintSectionCursors)
        return;
    // The result is written back to the settings, so it outlasts the job. The qualifier is needed
    // because the member of the same name hides the free function.
    s.prtRange = quon::ValidatePrintRange(s.prtRange, view->IsCursorShown(0), view->IsCursorShown(1));
}

// Positions are passed relative to the view's first display sample. For a display range of 1000 to
// 4999 the count is 4000, and a cursor at sample 1500 becomes 500. Without a time-axis view the
// stretch is chosen from the whole recording, or from 0 samples without a header.
PrintStretch CPrtGraphCore::Stretch() const
{
    PrintStretchInput in;
    in.prtSection = Settings().prtSection;
    in.prtRange = Settings().prtRange;
    if (const IPrintViewSource* view = GetActiveWaveView()) {
        const std::int64_t first = view->GetDisplayFirst();
        in.count = view->GetDisplayLast() - first + 1;
        in.a = view->GetTimeCursor(0) - first;
        in.b = view->GetTimeCursor(1) - first;
        in.screenFirst = view->GetDisplayStartIndex() - first;
        in.screenLast = view->GetDisplayEndIndex() - first;
        in.hasScreen = true;
    } else {
        in.count = m_pHeader ? m_pHeader->DataLength : 0;
    }
    return GetPrintStretch(in);
}

std::int64_t CPrtGraphCore::GetPrintPointCount() const { return Stretch().count; }

std::int64_t CPrtGraphCore::GetPrintFirstPoint() const { return Stretch().first; }

// The trigger's place counted from the first printed sample, negative when it lies before it. With
// the trigger at 3000, the display starting at 1000 and the stretch at 500 within it, the result
// is 1500.
std::int64_t CPrtGraphCore::GetPrintStartPoint() const
{
    std::int64_t trigger = m_pHeader ? m_pHeader->GetTriggerPosition() : 0;
    if (const IPrintViewSource* view = GetActiveWaveView())
        trigger -= view->GetDisplayFirst();
    return trigger - Stretch().first;
}

void CPrtGraphCore::SetSheetSize(int width, int height)
{
    m_sheetWidth = width;
    m_sheetHeight = height;
}

// Needs the sheet size from SetSheetSize and the union rectangle from BeginJob; after a reset the
// sheet measures 0 by 0.
PageMapping CPrtGraphCore::Mapping() const
{
    PageMapping m;
    m.sheetWidth = m_sheetWidth;
    m.sheetHeight = m_sheetHeight;
    m.margin = Settings().margin;
    m.unionRect = m_rcUnion;
    m.keepAspect = m_keepAspect;
    return m;
}

// ---------------------------------------------------------------------------------------------------------
// Renderer data access

const IPrintViewSource* CPrtGraphCore::GetActiveWaveView() const
{
    // Null for an XY view as well as for none, so callers use one test for both; at most one of
    // this and GetActiveXyView gives a view.
    return m_pView && m_pView->IsWaveView() ? m_pView : nullptr;
}

const IPrintViewSource* CPrtGraphCore::GetActiveXyView() const
{
    return m_pView && !m_pView->IsWaveView() ? m_pView : nullptr;
}

int CPrtGraphCore::MachineType() const { return m_pHeader ? m_pHeader->GetMachineType() : 0; }

int CPrtGraphCore::GetSampleKind() const
{
    return m_pHeader ? SampleReaderFamily(m_pHeader->GetMachineType(), m_pHeader->GetSampleLayout()) : 0;
}

std::optional<PrintChannelDisplay> CPrtGraphCore::FindAnalogDisplay(int ch) const
{
    return m_pView ? m_pView->FindAnalogDisplay(ch) : std::nullopt;
}

std::optional<PrintChannelDisplay> CPrtGraphCore::FindPulseDisplay(int ch) const
{
    return m_pView ? m_pView->FindPulseDisplay(ch) : std::nullopt;
}

std::optional<PrintChannelDisplay> CPrtGraphCore::FindLogicDisplay(int ch) const
{
    return m_pView ? m_pView->FindLogicDisplay(ch) : std::nullopt;
}

// A channel without a record gets the defaults of PrintChannelDisplay: 80 counts per division,
// zoom and second scale 1, zero code and adjustment 0.
double CPrtGraphCore::GetCountsPerDiv(int ch) const { return FindAnalogDisplay(ch).value_or(PrintChannelDisplay{}).countsPerDiv; }
double CPrtGraphCore::GetZoomFactor(int ch) const { return FindAnalogDisplay(ch).value_or(PrintChannelDisplay{}).zoom; }
double CPrtGraphCore::GetSecondScale(int ch) const { return FindAnalogDisplay(ch).value_or(PrintChannelDisplay{}).secondScale; }
int CPrtGraphCore::GetZeroCode(int ch) const { return FindAnalogDisplay(ch).value_or(PrintChannelDisplay{}).zeroCode; }
double CPrtGraphCore::GetZeroAdjust(int ch) const { return FindAnalogDisplay(ch).value_or(PrintChannelDisplay{}).zeroAdjust; }
int CPrtGraphCore::GetPulseZeroCode(int ch) const { return FindPulseDisplay(ch).value_or(PrintChannelDisplay{}).zeroCode; }
double CPrtGraphCore::GetPulseZeroAdjust(int ch) const { return FindPulseDisplay(ch).value_or(PrintChannelDisplay{}).zeroAdjust; }

ValueMapping CPrtGraphCore::GetAnalogValueMapping(int ch, double lower, double upper) const
{
    ValueMappingInput in;
    in.lower = lower;
    in.upper = upper;
    in.machineType = MachineType();
    const int family = GetSampleKind();
    in.unsignedZeroCode = family == 4 || family == 7;
    // Without a header the ratios and offset keep the defaults of ValueMappingInput.
    if (m_pHeader) {
        in.convertRatio = m_pHeader->GetConvertRatio(0, ch);
        in.scalingRatio = m_pHeader->GetScalingRatio(0, ch);
        in.scalingOffset = m_pHeader->GetScalingOffset(0, ch);
    }
    return ChannelValueMapping(FindAnalogDisplay(ch), in);
}

ValueMapping CPrtGraphCore::GetPulseValueMapping(int ch, double lower, double upper) const
{
    ValueMappingInput in;
    in.lower = lower;
    in.upper = upper;
    in.machineType = MachineType();
    if (m_pHeader) {
        in.convertRatio = m_pHeader->GetPulseConvertRatio(0, ch);
        // Unlike for analog channels, ratio and offset count only while the channel's scaling is
        // switched on; otherwise the input's defaults stay.
        if (m_pHeader->GetPulseScalingOn(0, ch) != 0) {
            in.scalingRatio = m_pHeader->GetPulseScalingRatio(0, ch);
            in.scalingOffset = m_pHeader->GetPulseScalingOffset(0, ch);
        }
    }
    return ChannelValueMapping(FindPulseDisplay(ch), in);
}

int CPrtGraphCore::GetLogicSlot(int ch) const
{
    return LogicSlot(FindLogicDisplay(ch), ch, Settings().prtTemplate, MachineType());
}

std::string CPrtGraphCore::GetAnalogComment(int ch) const
{
    // Trimmed while still in the recording's code page, then converted to UTF-8.
    return m_pHeader ? Windows1252ToUtf8(TrimText(m_pHeader->GetChannelComment(0, ch, true))) : std::string();
}

std::string CPrtGraphCore::GetPulseComment(int ch) const
{
    return m_pHeader ? Windows1252ToUtf8(TrimText(m_pHeader->GetPulseComment(0, ch))) : std::string();
}

std::string CPrtGraphCore::GetLogicComment(int ch) const
{
    // Logic comments are stored by unit and input: channel 9 is unit 2, input 1.
    return m_pHeader ? Windows1252ToUtf8(TrimText(m_pHeader->GetLogicComment(0, ch / 4, ch % 4))) : std::string();
}

std::optional<PrintXyPair> CPrtGraphCore::GetXyPairRecord(int n) const
{
    const IPrintViewSource* xy = GetActiveXyView();
    // A time-axis view has no pairs, so it ends here with the numbers out of range.
    if (!xy || n < 0 || n >= kPrintXyPairCount)
        return std::nullopt;
    return xy->GetXyPair(n);
}

ColorRef CPrtGraphCore::GetXyPairColor(int n) const
{
    // Has to precede the palette access below, which indexes with n directly.
    if (n < 0 || n >= kPrintXyPairCount)
        return 0;
    // The fixed palette applies even when the view has no such pair.
    if (Settings().fixedWidthColorXY)
        return Settings().xyWave[static_cast<std::size_t>(n)];
    const std::optional<PrintXyPair> pair = GetXyPairRecord(n);
    if (!pair)
        return 0;
    // Pure white would vanish on white paper, so it prints as light grey; every other colour is
    // kept.
    return pair->color == Rgb(255, 255, 255) ? Rgb(224, 224, 224) : pair->color;
}

}  // namespace quon
