/*
 * Builds the texts printed with a graph: zoom, position, edge values, trigger time and interval,
 * document title and channel descriptions. The values come from the print engine, its header and
 * the displayed document, and pass through a few shared number formatters. Analog and pulse
 * variants differ in where they fetch their data and then share the same helper where possible.
 * Header texts are converted from Windows-1252 to UTF-8. Without a header, the texts taken from it
 * are empty and the interval is printed as zero.
 */
#include "print/core/print_value_texts.h"

#include "common/code_page_1252.h"
#include "common/file_path.h"
#include "common/number_text.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "print/core/graph_axis.h"
#include "print/core/prt_graph_core.h"
#include "resources/string_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quon {
namespace {

constexpr int kIdsTrigger = 28011;
constexpr int kIdsInterval = 28015;

std::string Fixed(double value, int decimals, char decimalChar)
{
    char buf[kNumberTextRoom];
    return std::string(buf, WriteFixed(buf, value, decimals, false, decimalChar));
}

// Without a header the answer is false, so Magnification and Position then leave out their factor
// of 1.2.
bool Has24Divisions(const CPrtGraphCore& engine)
{
    return engine.Header() && engine.Header()->WideGrid != 0;
}

// Text of the zoom relative to `reference`. Values between 0 and 1 are printed as a reciprocal:
// 2.5 gives "x2.5" and 0.5 gives "x1/2". With the wide grid 0.5 first becomes 0.6 and gives
// "x1/1.666666667". Negative values are printed directly.
std::string Magnification(const CPrtGraphCore& engine, double zoom, double reference)
{
    double z = zoom / reference;
    if (Has24Divisions(engine))
        z *= 1.2;
    // A zoom of 0 (or a reference of 0) has no reciprocal worth printing.
    if (std::trunc(z) < 1.0 && z > 0.0)
        return "x1/" + FormatTrimmed(1.0 / z);
    return "x" + FormatTrimmed(z);
}

// Maps -1, 0 and 1 to 0%, 50% and 100%. A position of 0.5 gives 75%, or 80% with the wide grid,
// where it is first scaled to 0.6.
std::string Position(const CPrtGraphCore& engine, double position)
{
    double p = position;
    if (Has24Divisions(engine))
        p *= 1.2;
    // Far outside the graph the percentage stops growing, so that it stays an int.
    p = std::clamp(std::isnan(p) ? 0.0 : p, -1e6, 1e6);
    // The clamp keeps the product within 50 million, which fits an int, and NaN counts as 0
    // because converting it to int is undefined. Fractions are dropped towards the middle, so
    // 0.019 still prints as 50%.
    return std::to_string(50 - static_cast<int>(std::trunc(p * -50.0))) + "%";
}

// The mapping is made from both limits and then applied to the chosen one: with scale 0.5 and
// offset 1, an upper limit of 10 gives 6.
std::string EdgeValue(const CPrtGraphCore& engine, int ch, double lower, double upper, bool pulse, bool upperEdge)
{
    const ValueMapping m =
        pulse ? engine.GetPulseValueMapping(ch, lower, upper) : engine.GetAnalogValueMapping(ch, lower, upper);
    const double value = m.scale * (upperEdge ? upper : lower) + m.offset;
    const CWaveHeadInfo* header = engine.Header();
    // Only mode 2 selects exponent notation; other modes, and a missing header, use SI prefixes.
    const int scalingOn = !header ? 0 : pulse ? header->GetPulseScalingOn(0, ch) : header->GetScalingOn(0, ch);
    return scalingOn == 2 ? FormatExpValue(value) : FormatSiValue(value);
}

// A text of the job's header; empty without one.
template <class Query>
std::string FromHeader(const CPrtGraphCore& engine, Query&& query)
{
    return engine.Header() ? Windows1252ToUtf8(query(*engine.Header())) : std::string();
}

}  // namespace

// Writes nine decimals and strips what is not needed: 2.5 goes from "2.500000000" to "2.5", and
// 100 loses its decimals and then the mark. The mark stops the stripping, so the zeros of 100
// itself stay.
std::string FormatTrimmed(double value, char decimalChar)
{
    std::string s = Fixed(value, 9, '.');
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    // Drops a decimal mark left at the end. The cast matters because isalnum is undefined for
    // negative char values.
    if (!s.empty() && !std::isalnum(static_cast<unsigned char>(s.back())))
        s.pop_back();
    // Puts a digit back if the trimming left nothing or only a sign.
    if (s.empty() || s == "-")
        s += '0';
    // Swapped last, so the trimming works on a dot whichever mark is asked for.
    std::replace(s.begin(), s.end(), '.', decimalChar);
    return s;
}

std::string FormatSiValue(double value, char decimalChar)
{
    // Zero has no magnitude to choose a prefix by. Negative zero compares equal as well and prints
    // without a sign.
    if (value == 0.0)
        return "0";
    // The prefix is chosen by magnitude, so 1500 and -1500 get the same one; the sign returns when
    // the value itself is scaled. The decimals are then worked out from the scaled number, not the
    // original.
    const SiScale si = ChooseSiScale(std::fabs(value));
    const double m = value * si.scale;
    const int decimals = CapDecimals(NeededDecimals(m), std::fabs(m));
    return Fixed(m, decimals, decimalChar).append(PrintedSiPrefix(si.index));
}

std::string FormatExpValue(double value, char decimalChar)
{
    char buf[kNumberTextRoom];
    return std::string(buf, WriteExponent(buf, value, true, 4, decimalChar));
}

std::string FormatAnalogMagnification(const CPrtGraphCore& engine, int ch, double reference)
{
    return Magnification(engine, engine.GetZoomFactor(ch), reference);
}

// A channel without a display entry uses the zoom of a default PrintChannelDisplay, so a text is
// still produced.
std::string FormatPulseMagnification(const CPrtGraphCore& engine, int ch, double reference)
{
    return Magnification(engine, engine.FindPulseDisplay(ch).value_or(PrintChannelDisplay{}).zoom, reference);
}

std::string FormatAnalogPosition(const CPrtGraphCore& engine, int ch)
{
    return Position(engine, engine.FindAnalogDisplay(ch).value_or(PrintChannelDisplay{}).position);
}

std::string FormatPulsePosition(const CPrtGraphCore& engine, int ch)
{
    return Position(engine, engine.FindPulseDisplay(ch).value_or(PrintChannelDisplay{}).position);
}

// Difference of the two mapped limits, in which the offset cancels: scale 2 over -5 to 5 gives 20.
// The result keeps its sign, and SI notation is used whatever the channel's scaling mode. The unit
// follows the prefix directly.
std::string FormatAnalogFullScale(const CPrtGraphCore& engine, int ch, double lower, double upper)
{
    const ValueMapping m = engine.GetAnalogValueMapping(ch, lower, upper);
    return FormatSiValue((m.scale * upper + m.offset) - (m.scale * lower + m.offset)) + GetAnalogUnit(engine, ch);
}

std::string FormatPulseFullScale(const CPrtGraphCore& engine, int ch, double lower, double upper)
{
    const ValueMapping m = engine.GetPulseValueMapping(ch, lower, upper);
    return FormatSiValue((m.scale * upper + m.offset) - (m.scale * lower + m.offset)) + GetPulseUnit(engine, ch);
}

std::string FormatAnalogLowerValue(const CPrtGraphCore& engine, int ch, double lower, double upper)
{
    // The flags are `pulse` and `upperEdge`, in that order; the next three functions differ only
    // in them.
    return EdgeValue(engine, ch, lower, upper, false, false);
}

std::string FormatAnalogUpperValue(const CPrtGraphCore& engine, int ch, double lower, double upper)
{
    return EdgeValue(engine, ch, lower, upper, false, true);
}

std::string FormatPulseLowerValue(const CPrtGraphCore& engine, int ch, double lower, double upper)
{
    return EdgeValue(engine, ch, lower, upper, true, false);
}

std::string FormatPulseUpperValue(const CPrtGraphCore& engine, int ch, double lower, double upper)
{
    return EdgeValue(engine, ch, lower, upper, true, true);
}

std::string FormatTriggerDate(const CPrtGraphCore& engine)
{
    if (!engine.Header())
        return {};
    const CivilTime t = engine.Header()->TriggerDateTime.Civil();
    // Large enough for three ints of 11 characters with their separators and the terminator.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d", t.year, t.month, t.day);
    return buf;
}

std::string FormatTriggerTime(const CPrtGraphCore& engine)
{
    if (!engine.Header())
        return {};
    const CivilTime t = engine.Header()->TriggerDateTime.Civil();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::string FormatTriggerIntervalText(const CPrtGraphCore& engine, const CQuonDoc* doc)
{
    const char dec = engine.IsDecimalComma() ? ',' : '.';
    // Without a header the date and time are empty, but the label and the spaces remain.
    std::string text = LoadString(kIdsTrigger) + " " + FormatTriggerDate(engine) + " " + FormatTriggerTime(engine);
    if (doc) {
        // The fraction of the second after the time, from its decimal mark on; nothing when whole.
        const std::string fraction = FormatTrimmed(doc->GetTriggerTimeFraction(), dec);
        // A fraction of 0.25 adds ".25" to the time. The search needs the same mark that
        // FormatTrimmed was given, or the fraction would be lost.
        const std::size_t mark = fraction.find(dec);
        if (mark != std::string::npos)
            text += fraction.substr(mark);
    }
    text += "    " + LoadString(kIdsInterval) + " ";
    const CWaveHeadInfo* header = engine.Header();
    // Function 3 prints the header's time-per-division text; the others print the sampling
    // interval in seconds. Without a header this gives "0s".
    if (header && header->GetFunction() == 3)
        text += Windows1252ToUtf8(header->GetTimeDivText());
    else
        text += FormatSiValue(header ? header->GetSamplingInterval() : 0.0, dec) + "s";
    return text;
}

// The waveform view takes precedence over the XY view, which is asked only when there is no
// waveform view, not when that view lacks a document. Without a view or a document the title is
// empty.
std::string GetDocumentTitle(const CPrtGraphCore& engine)
{
    const IPrintViewSource* view = engine.GetActiveWaveView();
    if (!view)
        view = engine.GetActiveXyView();
    const CQuonDoc* doc = view ? view->GetDocument() : nullptr;
    return doc ? GetPathFileName(doc->GetPathName()) : std::string();
}

// This and the channel texts below differ only in the header query they hand to FromHeader, which
// does not run it when there is no header.
std::string GetAnalogRangeText(const CPrtGraphCore& engine, int ch)
{
    return FromHeader(engine, [ch](const CWaveHeadInfo& h) { return h.GetChannelRangeText(0, ch, false); });
}

std::string GetAnalogUnit(const CPrtGraphCore& engine, int ch)
{
    return FromHeader(engine, [ch](const CWaveHeadInfo& h) { return h.GetChannelUnit(0, ch); });
}

std::string GetAnalogFilterText(const CPrtGraphCore& engine, int ch)
{
    return FromHeader(engine, [ch](const CWaveHeadInfo& h) { return h.GetChannelFilterText(0, ch); });
}

std::string GetAnalogProbeText(const CPrtGraphCore& engine, int ch)
{
    return FromHeader(engine, [ch](const CWaveHeadInfo& h) { return h.GetChannelProbeText(0, ch); });
}

std::string GetPulseRangeText(const CPrtGraphCore& engine, int ch)
{
    return FromHeader(engine, [ch](const CWaveHeadInfo& h) { return h.GetPulseRangeText(0, ch); });
}

std::string GetPulseUnit(const CPrtGraphCore& engine, int ch)
{
    return FromHeader(engine, [ch](const CWaveHeadInfo& h) { return h.GetPulseUnit(0, ch); });
}

std::string GetPulseFilterText(const CPrtGraphCore& engine, int ch)
{
    return FromHeader(engine, [ch](const CWaveHeadInfo& h) { return h.GetPulseFilterText(0, ch); });
}

}  // namespace quon
