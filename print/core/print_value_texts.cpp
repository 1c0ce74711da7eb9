#include "print/core/print_value_texts.h"

#include "common/file_path.h"
#include "common/number_text.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "print/core/graph_axis.h"
#include "print/core/prt_graph_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quon {
namespace {

std::string Fixed(double value, int decimals, char decimalChar)
{
    char buf[kNumberTextRoom];
    return std::string(buf, WriteFixed(buf, value, decimals, false, decimalChar));
}

bool Has24Divisions(const CPrtGraphCore& engine)
{
    return engine.Header() && engine.Header()->WideGrid != 0;
}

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

std::string Position(const CPrtGraphCore& engine, double position)
{
    double p = position;
    if (Has24Divisions(engine))
        p *= 1.2;
    // Far outside the graph the percentage stops growing, so that it stays an int.
    p = std::clamp(std::isnan(p) ? 0.0 : p, -1e6, 1e6);
    return std::to_string(50 - static_cast<int>(std::trunc(p * -50.0))) + "%";
}

std::string EdgeValue(double value, int scalingOn)
{
    return scalingOn == 2 ? FormatExpValue(value) : FormatSiValue(value);
}

}  // namespace

std::string FormatTrimmed(double value, char decimalChar)
{
    std::string s = Fixed(value, 9, '.');
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && !std::isalnum(static_cast<unsigned char>(s.back())))
        s.pop_back();
    if (s.empty() || s == "-")
        s += '0';
    std::replace(s.begin(), s.end(), '.', decimalChar);
    return s;
}

std::string FormatSiValue(double value, char decimalChar)
{
    if (value == 0.0)
        return "0";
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
    const ValueMapping m = engine.GetAnalogValueMapping(ch, lower, upper);
    return EdgeValue(m.scale * lower + m.offset, engine.Header() ? engine.Header()->GetScalingOn(0, ch) : 0);
}

std::string FormatAnalogUpperValue(const CPrtGraphCore& engine, int ch, double lower, double upper)
{
    const ValueMapping m = engine.GetAnalogValueMapping(ch, lower, upper);
    return EdgeValue(m.scale * upper + m.offset, engine.Header() ? engine.Header()->GetScalingOn(0, ch) : 0);
}

std::string FormatPulseLowerValue(const CPrtGraphCore& engine, int ch, double lower, double upper)
{
    const ValueMapping m = engine.GetPulseValueMapping(ch, lower, upper);
    return EdgeValue(m.scale * lower + m.offset, engine.Header() ? engine.Header()->GetPulseScalingOn(0, ch) : 0);
}

std::string FormatPulseUpperValue(const CPrtGraphCore& engine, int ch, double lower, double upper)
{
    const ValueMapping m = engine.GetPulseValueMapping(ch, lower, upper);
    return EdgeValue(m.scale * upper + m.offset, engine.Header() ? engine.Header()->GetPulseScalingOn(0, ch) : 0);
}

std::string FormatTriggerDate(const CPrtGraphCore& engine)
{
    if (!engine.Header())
        return {};
    const CivilTime t = engine.Header()->TriggerDateTime.Civil();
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

std::string GetDocumentTitle(const CPrtGraphCore& engine)
{
    const IPrintViewSource* view = engine.GetActiveWaveView();
    if (!view)
        view = engine.GetActiveXyView();
    const CQuonDoc* doc = view ? view->GetDocument() : nullptr;
    return doc ? GetPathFileName(doc->GetPathName()) : std::string();
}

std::string GetAnalogRangeText(const CPrtGraphCore& engine, int ch)
{
    return engine.Header() ? engine.Header()->GetChannelRangeText(0, ch, false) : std::string();
}

std::string GetAnalogUnit(const CPrtGraphCore& engine, int ch)
{
    return engine.Header() ? engine.Header()->GetChannelUnit(0, ch) : std::string();
}

std::string GetAnalogFilterText(const CPrtGraphCore& engine, int ch)
{
    return engine.Header() ? engine.Header()->GetChannelFilterText(0, ch) : std::string();
}

std::string GetAnalogProbeText(const CPrtGraphCore& engine, int ch)
{
    return engine.Header() ? engine.Header()->GetChannelProbeText(0, ch) : std::string();
}

std::string GetPulseRangeText(const CPrtGraphCore& engine, int ch)
{
    return engine.Header() ? engine.Header()->GetPulseRangeText(0, ch) : std::string();
}

std::string GetPulseUnit(const CPrtGraphCore& engine, int ch)
{
    return engine.Header() ? engine.Header()->GetPulseUnit(0, ch) : std::string();
}

std::string GetPulseFilterText(const CPrtGraphCore& engine, int ch)
{
    return engine.Header() ? engine.Header()->GetPulseFilterText(0, ch) : std::string();
}

}  // namespace quon
