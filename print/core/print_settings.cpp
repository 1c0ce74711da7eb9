/*
 * Moves the print settings between a profile and their records, and hands parts of them to the
 * template choice and the grid drawing. Each record has one list of keys, a visitor template that
 * runs with either Loader or Saver, so a setting added to the list is both read and written. The
 * list passes a pointer to the member, and a default-constructed record supplies the fallback
 * values. Pen widths, margins, gauge counts and font sizes are brought into range only while
 * loading; saving writes the record as it stands. The cursor mirror is read between the two lists
 * and is not written back.
 */
#include "print/core/print_settings.h"

#include "common/color_font.h"
#include "common/profile.h"
#include "common/profile_values.h"
#include "print/core/graph_draw.h"
#include "print/core/select_template.h"

#include <algorithm>
#include <cstdio>

namespace quon {
namespace {

constexpr int kFontWeightNormal = 400;
// Millimetres for each side. Loader::Margin uses this instead of the default record, so it has to
// agree with the 20s that the margin fields start with in the header.
constexpr int kDefaultMargin = 20;

// Key of one element of an array setting: the base name followed by the zero-based index without
// padding, so "Wave" and 12 give "Wave12".
std::string FamilyKey(const char* base, std::size_t index)
{
    // The longest key built from the lists below has 19 characters, such as "LogicWavePenWidth31".
    // A key of more than 63 would be cut by snprintf, and cut keys of one family could become
    // equal.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%d", base, static_cast<int>(index));
    return buf;
}

// Values the program itself never writes outside these ranges, so only a damaged or hand-edited profile
// holds others. Taken as stored they would overflow the printed widths ((w + 1) x 10) and margins
// (margin x 100) and index past the lists of the settings dialogs, so they are brought back inside, and
// font sizes of 0 or less get the default.
int ClampPenWidth(int w) { return std::clamp(w, 0, kPrintPenWidthMax); }
// Each side is limited on its own: a left margin of -5 becomes 0 and a right margin of 250 becomes
// 100, while the others stay. The rectangle is taken by value, so the caller's own is untouched.
Rect ClampMargins(Rect r)
{
    for (int* v : {&r.left, &r.top, &r.right, &r.bottom})
        *v = std::clamp(*v, 0, kPrintMarginMax);
    return r;
}

// Reads one entry per call into the record, with the default taken from a default record.
class Loader {
public:
    Loader(const Profile& p, const std::string& section) : p_(p), section_(section) {}

    // The template on the record type lets one loader serve both the detail and the logging
    // record. The member pointer picks the field in `rec` and its default in `def`. The number is
    // stored unchecked, so code that uses such a field must cope with any int.
    template <class R>
    void Int(const char* key, R& rec, const R& def, int R::*m)
    {
        rec.*m = p_.GetInt(section_, key, def.*m);
    }
    template <class R>
    void Bool(const char* key, R& rec, const R& def, bool R::*m)
    {
        rec.*m = GetProfileBool(p_, section_, key, def.*m);
    }
    template <class R>
    void Color(const char* key, R& rec, const R& def, ColorRef R::*m)
    {
        rec.*m = GetProfileColor(p_, section_, key, def.*m);
    }
    // The default record is not consulted: a missing text becomes empty, which is also how
    // templateFilePath, the one text in the lists, starts.
    template <class R>
    void Text(const char* key, R& rec, const R&, std::string R::*m)
    {
        rec.*m = p_.GetString(section_, key, {});
    }
    template <class R>
    void Margin(const char* key, R& rec, const R&, Rect R::*m)
    {
        Rect r;
        // On failure all four sides are replaced together, so a partly read rectangle is not mixed
        // with defaults. The result is clamped in either case.
        if (!GetProfileRect(p_, section_, key, r))
            r = {kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
        rec.*m = ClampMargins(r);
    }
    // Only a whole font record is taken: a shorter one would mix stored and default fields, a longer one
    // is not a font this program wrote.
    template <class R>
    void Font(const char* key, R& rec, const R& def, LogFont R::*m)
    {
        // A missing entry and one of the wrong length both end at the default font. The length is
        // compared before FromBytes is given the data.
        const auto bytes = p_.GetBinary(section_, key);
        if (bytes && bytes->size() == LogFont::kSize) {
            LogFont f;
            f.FromBytes(bytes->data(), bytes->size());
            rec.*m = f;
        } else {
            rec.*m = def.*m;
        }
    }
    // Sizes become line heights that the layout divides by; a size of zero or less is no size.
    template <class R>
    void FontSize(const char* key, R& rec, const R& def, int R::*m)
    {
        // A stored HeaderFontSize of 0 or -5 gives its default of 100. There is no upper limit
        // here.
        const int v = p_.GetInt(section_, key, def.*m);
        rec.*m = v > 0 ? v : def.*m;
    }
    template <class R>
    void PenWidth(const char* key, R& rec, const R& def, int R::*m)
    {
        // A stored width of 9 becomes 4 and -1 becomes 0; the nearest valid width is taken, not
        // the default.
        rec.*m = ClampPenWidth(p_.GetInt(section_, key, def.*m));
    }
    // A gauge count limits a list of gauges taken from its end; a negative one would reach before it.
    template <class R>
    void Count(const char* key, R& rec, const R& def, int R::*m, int max)
    {
        // With a limit of 16, a stored count of 40 becomes 16 and -1 becomes 0.
        rec.*m = std::clamp(p_.GetInt(section_, key, def.*m), 0, max);
    }
    // N is deduced from the array member, so the number of keys follows the array's size: `wave`
    // is read from Wave0 to Wave271. Each missing element falls back to the default of the same
    // index. The parentheses around rec.*m are needed because [] binds tighter than .* does.
    template <class R, std::size_t N>
    void ColorFamily(const char* base, R& rec, const R& def, std::array<ColorRef, N> R::*m)
    {
        for (std::size_t i = 0; i < N; ++i)
            (rec.*m)[i] = GetProfileColor(p_, section_, FamilyKey(base, i), (def.*m)[i]);
    }
    template <class R, std::size_t N>
    void PenWidthFamily(const char* base, R& rec, const R& def, std::array<int, N> R::*m)
    {
        for (std::size_t i = 0; i < N; ++i)
            (rec.*m)[i] = ClampPenWidth(p_.GetInt(section_, FamilyKey(base, i), (def.*m)[i]));
    }
    // Differs from PenWidthFamily in that nothing is clamped; the elements are stored as read.
    template <class R, std::size_t N>
    void IntFamily(const char* base, R& rec, const R& def, std::array<int, N> R::*m)
    {
        for (std::size_t i = 0; i < N; ++i)
            (rec.*m)[i] = p_.GetInt(section_, FamilyKey(base, i), (def.*m)[i]);
    }
    // One stored marker setting serves analog and pulse traces.
    void ChMarker(const char* key, PrintSettings& rec, const PrintSettings& def)
    {
        // Both fields take the analog default when the key is missing, and whatever pulseChMarker
        // held before is overwritten on every load.
        rec.analogChMarker = rec.pulseChMarker = p_.GetInt(section_, key, def.analogChMarker);
    }

private:
    const Profile& p_;
    // Held by reference, so the string must outlive the loader. Passing kPrintSection directly
    // would bind this to a temporary that is gone after construction; the callers keep a named
    // string instead.
    const std::string& section_;
};

// Counterpart of Loader: the method names and argument lists must stay in step, because the key
// lists call both through the same template code. The default record and the count limit are
// accepted only to match those calls and have no effect on what is written. Values equal to their
// defaults are written too.
class Saver {
public:
    Saver(Profile& p, const std::string& section) : p_(p), section_(section) {}

    template <class R>
    void Int(const char* key, const R& rec, const R&, int R::*m)
    {
        p_.WriteInt(section_, key, rec.*m);
    }
    template <class R>
    void Bool(const char* key, const R& rec, const R&, bool R::*m)
    {
        WriteProfileBool(p_, section_, key, rec.*m);
    }
    template <class R>
    void Color(const char* key, const R& rec, const R&, ColorRef R::*m)
    {
        WriteProfileColor(p_, section_, key, rec.*m);
    }
    template <class R>
    void Text(const char* key, const R& rec, const R&, std::string R::*m)
    {
        p_.WriteString(section_, key, rec.*m);
    }
    template <class R>
    void Margin(const char* key, const R& rec, const R&, Rect R::*m)
    {
        WriteProfileRect(p_, section_, key, rec.*m);
    }
    // Loader::Font accepts the entry again only if exactly LogFont::kSize bytes come back.
    template <class R>
    void Font(const char* key, const R& rec, const R&, LogFont R::*m)
    {
        WriteProfileLogFont(p_, section_, key, rec.*m);
    }
    // FontSize, PenWidth and Count have rules of their own only while loading, so here they
    // forward to Int.
    template <class R>
    void FontSize(const char* key, const R& rec, const R& def, int R::*m)
    {
        Int(key, rec, def, m);
    }
    template <class R>
    void PenWidth(const char* key, const R& rec, const R& def, int R::*m)
    {
        Int(key, rec, def, m);
    }
    template <class R>
    void Count(const char* key, const R& rec, const R& def, int R::*m, int)
    {
        Int(key, rec, def, m);
    }
    template <class R, std::size_t N>
    void ColorFamily(const char* base, const R& rec, const R&, std::array<ColorRef, N> R::*m)
    {
        for (std::size_t i = 0; i < N; ++i)
            WriteProfileColor(p_, section_, FamilyKey(base, i), (rec.*m)[i]);
    }
    template <class R, std::size_t N>
    void PenWidthFamily(const char* base, const R& rec, const R& def, std::array<int, N> R::*m)
    {
        IntFamily(base, rec, def, m);
    }
    template <class R, std::size_t N>
    void IntFamily(const char* base, const R& rec, const R&, std::array<int, N> R::*m)
    {
        for (std::size_t i = 0; i < N; ++i)
            p_.WriteInt(section_, FamilyKey(base, i), (rec.*m)[i]);
    }
    // Only the analog field is stored. A pulseChMarker that differs from it does not survive a
    // save and a load.
    void ChMarker(const char* key, const PrintSettings& rec, const PrintSettings&)
    {
        p_.WriteInt(section_, key, rec.analogChMarker);
    }

private:
    Profile& p_;
    const std::string& section_;
};

// The keys of section "Print" in the order they are read and written. `S` is PrintSettings or its
// const form, so that loading and saving share this one list.
template <class V, class S>
void VisitPrintKeys(V& v, S& s)
{
    using P = PrintSettings;
    // Passed as the default to every call. Being static, its large arrays and its fonts are built
    // once per instantiation, on the first use, and not on every load or save.
    static const P d;
    // The strings are the names stored in the profile. Renaming one makes existing profiles fall
    // back to the default for that setting, while fields can be renamed freely.
    v.Int("PrtSection", s, d, &P::prtSection);
    v.Int("PrtRange", s, d, &P::prtRange);
    v.Int("PrtTemplate", s, d, &P::prtTemplate);
    v.Int("PrtTemplateXY", s, d, &P::prtTemplateXY);
    v.Bool("Portrait", s, d, &P::portrait);
    v.Bool("UseTemplateFile", s, d, &P::useTemplateFile);
    v.Text("TemplateFilePath", s, d, &P::templateFilePath);
    v.Int("ColorMode", s, d, &P::colorMode);
    v.Bool("Fit1Page", s, d, &P::fit1Page);
    v.Bool("MultiplesOf5Div", s, d, &P::multiplesOf5Div);
    v.Bool("1cmGrid", s, d, &P::oneCmGrid);
    v.Margin("Margin", s, d, &P::margin);
    v.Int("PrtHeader", s, d, &P::prtHeader);
    v.Font("HeaderLogFont", s, d, &P::headerLogFont);
    v.FontSize("HeaderFontSize", s, d, &P::headerFontSize);
    // The keys ending in "Font" without "Log" hold text colours; the font itself is under the
    // matching "LogFont" key.
    v.Color("HeaderFont", s, d, &P::headerFont);
    v.Bool("FixedWidthColor", s, d, &P::fixedWidthColor);
    v.Bool("FixedWidthColorXY", s, d, &P::fixedWidthColorXY);
    v.Int("GridFlag", s, d, &P::gridFlag);
    v.Int("GridFlagXY", s, d, &P::gridFlagXY);
    v.Int("GridFlagFrame", s, d, &P::gridFlagFrame);
    v.Int("GridFlagVLine", s, d, &P::gridFlagVLine);
    v.Int("GridFlagHLine", s, d, &P::gridFlagHLine);
    v.Color("GridBack", s, d, &P::gridBack);
    v.PenWidth("GridFrameWidth", s, d, &P::gridFrameWidth);
    v.Color("GridFrame", s, d, &P::gridFrame);
    v.PenWidth("GridLineWidth", s, d, &P::gridLineWidth);
    v.Color("GridLine", s, d, &P::gridLine);
    v.Color("GridDot", s, d, &P::gridDot);
    v.Int("GaugeAddition", s, d, &P::gaugeAddition);
    v.Bool("GaugeOn", s, d, &P::gaugeOn);
    v.Bool("GaugeObeyWaveColor", s, d, &P::gaugeObeyWaveColor);
    v.Count("MaxVGaugeCount", s, d, &P::maxVGaugeCount, kMaxVGaugeCountLimit);
    v.Count("MaxXYGaugeCount", s, d, &P::maxXYGaugeCount, kMaxXyGaugeCountLimit);
    v.Bool("ZeroPosComment", s, d, &P::zeroPosComment);
    v.Font("ZeroPosLogFont", s, d, &P::zeroPosLogFont);
    v.FontSize("ZeroPosFontSize", s, d, &P::zeroPosFontSize);
    v.Color("ZeroPosFont", s, d, &P::zeroPosFont);
    v.Bool("AddTipGauge", s, d, &P::addTipGauge);
    v.Int("VGaugeFlag", s, d, &P::vGaugeFlag);
    v.Int("TGaugeFlag", s, d, &P::tGaugeFlag);
    v.Int("XGaugeFlag", s, d, &P::xGaugeFlag);
    v.Int("YGaugeFlag", s, d, &P::yGaugeFlag);
    v.PenWidth("GaugePenWidth", s, d, &P::gaugePenWidth);
    v.Color("GaugePen", s, d, &P::gaugePen);
    v.Font("GaugeLogFont", s, d, &P::gaugeLogFont);
    v.Font("TGaugeLogFont", s, d, &P::tGaugeLogFont);
    v.FontSize("GaugeFontSize", s, d, &P::gaugeFontSize);
    v.FontSize("TGaugeFontSize", s, d, &P::tGaugeFontSize);
    v.Int("VGaugeFontDirection", s, d, &P::vGaugeFontDirection);
    v.Int("TGaugeFontDirection", s, d, &P::tGaugeFontDirection);
    v.Int("XGaugeFontDirection", s, d, &P::xGaugeFontDirection);
    v.Int("YGaugeFontDirection", s, d, &P::yGaugeFontDirection);
    v.Color("GaugeFont", s, d, &P::gaugeFont);
    v.Color("TGaugeFont", s, d, &P::tGaugeFont);
    // Takes no member pointer because loading fills two fields from this one key.
    v.ChMarker("AnalogChMarker", s, d);
    v.Int("LogicChMarker", s, d, &P::logicChMarker);
    v.Font("ChMarkerLogFont", s, d, &P::chMarkerLogFont);
    v.FontSize("ChMarkerFontSize", s, d, &P::chMarkerFontSize);
    v.Bool("ChInfo", s, d, &P::chInfo);
    v.Font("ChInfoLogFont", s, d, &P::chInfoLogFont);
    v.FontSize("ChInfoFontSize", s, d, &P::chInfoFontSize);
    v.Color("ChInfoFont", s, d, &P::chInfoFont);
    v.Font("CsrValueLogFont", s, d, &P::csrValueLogFont);
    v.FontSize("CsrValueFontSize", s, d, &P::csrValueFontSize);
    // Each family line stands for one entry per array element, so Wave and WavePenWidth cover 272
    // keys each. Enlarging an array adds keys at its end and leaves the existing ones valid.
    v.ColorFamily("Wave", s, d, &P::wave);
    v.ColorFamily("PulseWave", s, d, &P::pulseWave);
    v.ColorFamily("LogicWave", s, d, &P::logicWave);
    v.ColorFamily("XYWave", s, d, &P::xyWave);
    v.PenWidthFamily("WavePenWidth", s, d, &P::wavePenWidth);
    v.PenWidthFamily("PulsePenWidth", s, d, &P::pulsePenWidth);
    v.PenWidthFamily("LogicWavePenWidth", s, d, &P::logicWavePenWidth);
    v.PenWidthFamily("XYWavePenWidth", s, d, &P::xyWavePenWidth);
    v.IntFamily("XYLine", s, d, &P::xyLine);
    v.Int("MarkerValue", s, d, &P::markerValue);  // kept as stored: any other value means both
}

// Follows the same pattern for the logging record. Its keys share the section with the detail
// keys, and the "Logging" prefix keeps them apart from names such as "Portrait" and "Margin".
template <class V, class S>
void VisitLoggingKeys(V& v, S& s)
{
    using L = LoggingPrintSettings;
    static const L d;
    v.Bool("LoggingPortrait", s, d, &L::loggingPortrait);
    v.Font("LoggingLogFont", s, d, &L::loggingLogFont);
    v.FontSize("LoggingFontSize", s, d, &L::loggingFontSize);
    v.Margin("LoggingMargin", s, d, &L::loggingMargin);
}

}  // namespace

// Also runs whenever a settings record is default-constructed, since the font fields in the header
// are initialised through it.
LogFont DefaultPrintFont(int height)
{
    LogFont f;
    InitLogFont(f, height, kFontWeightNormal);
    return f;
}

// Assigns just these five fields; the others in `selection` keep what the caller put there, so
// they can be set before or after this call.
void PrintSettings::FillTemplateSelection(TemplateSelection& selection) const
{
    selection.useTemplateFile = useTemplateFile;
    selection.templateFilePath = templateFilePath;
    selection.prtTemplate = prtTemplate;
    selection.prtTemplateXY = prtTemplateXY;
    selection.portrait = portrait;
}

void LoadPrintSettings(const Profile& profile, PrintSettings& settings, LoggingPrintSettings& logSettings,
                       CursorValueMirror& mirror)
{
    const std::string section = kPrintSection;
    Loader loader(profile, section);
    VisitPrintKeys(loader, settings);
    // The mirrors sit between the detail and the logging keys in the reading order.
    mirror.valFormat = profile.GetInt(kCsrDlgSection, "ValFormat", 0);
    // The mirror is read directly because the loader is tied to the "Print" section. Missing
    // entries give 0 or false, the same values a new mirror starts with.
    mirror.recState = profile.GetInt(kCsrDlgSection, "RecState", 0);
    mirror.showUnit = GetProfileBool(profile, kCsrDlgSection, "ShowUnit", false);
    VisitLoggingKeys(loader, logSettings);
}

void SavePrintSettings(Profile& profile, const PrintSettings& settings, const LoggingPrintSettings& logSettings)
{
    const std::string section = kPrintSection;
    Saver saver(profile, section);
    VisitPrintKeys(saver, settings);
    VisitLoggingKeys(saver, logSettings);
}

// The style comes from `flags` alone; none of the grid flag fields in `s` is read, so the caller
// has to pass the one that suits its graph.
void InitGridSpecFrom(const PrintSettings& s, GridSpec& g, int flags)
{
    g.flags = static_cast<std::uint32_t>(flags);
    g.background = s.gridBack;
    // The setting is an index from 0 to 4 once loaded, so index 3 gives a width of 30.
    g.frameWidth = s.gridFrameWidth * 10;
    // Dash and gap are fixed, not settings, and the frame and the inner grid lines use the same
    // pair.
    g.frameDash = 15;
    g.frameGap = 25;
    g.frameColor = s.gridFrame;
    g.gridWidth = s.gridLineWidth * 10;
    g.gridDash = 15;
    g.gridGap = 25;
    g.gridColor = s.gridLine;
    g.dotColor = s.gridDot;
}

}  // namespace quon
